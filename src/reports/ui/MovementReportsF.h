#pragma once

#include "CashReportForm.h"
#include "reports/ItemMovement.h"
#include "reports/ProductMovement.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QDoubleSpinBox;
class QListWidget;

namespace orv {

class TAccEdit;
class TProdEdit;

// "Gold Movement" and "Diamond Movement": one window in two modes.
class TDiamMoveF : public TCashReportForm {
    Q_OBJECT
public:
    TDiamMoveF(Shell &shell, bool gold, QWidget *parent = nullptr);
    // Right 84 (gold) or 91 (diamond); a new window each time, on the item
    // when one is given.
    static TDiamMoveF *open(Shell &shell, bool gold, int item = 0);

    ItemMovementCriteria criteria() const;
    bool display() override;

    TProdEdit *codeEdit() const { return m_code; }
    TAccEdit *accountEdit() const { return m_account; }
    QDateEdit *beginEdit() const { return m_begin; }
    QDateEdit *endEdit() const { return m_end; }
    QListWidget *movesList() const { return m_moves; }

protected:
    void showEvent(QShowEvent *event) override;
    RowData rowData(const QString &lineText) const override;

private:
    bool m_gold;
    TProdEdit *m_code = nullptr;
    TAccEdit *m_account = nullptr;
    QDateEdit *m_begin = nullptr;
    QDateEdit *m_end = nullptr;
    QListWidget *m_moves = nullptr;
    QListWidget *m_display = nullptr;
    bool m_defaultsSet = false;
    ItemMovementCriteria m_running;
};

// "Products Movement".
class TProdMoveRepF : public TCashReportForm {
    Q_OBJECT
public:
    explicit TProdMoveRepF(Shell &shell, QWidget *parent = nullptr);
    // Right 95; a new window each time, on the product when one is given.
    static TProdMoveRepF *open(Shell &shell, int product = 0);

    ProductMovementCriteria criteria() const;
    bool display() override;

    TProdEdit *productEdit() const { return m_product; }
    QComboBox *kindBox() const { return m_kind; }
    QListWidget *instructionsList() const { return m_instructions; }
    QListWidget *movesList() const { return m_moves; }
    QListWidget *displayList() const { return m_display; }

protected:
    void showEvent(QShowEvent *event) override;
    RowData rowData(const QString &lineText) const override;

private:
    QComboBox *m_kind = nullptr;
    QComboBox *m_type = nullptr;
    QComboBox *m_carat = nullptr;
    QCheckBox *m_weightOn = nullptr;
    QDoubleSpinBox *m_weightFrom = nullptr;
    QDoubleSpinBox *m_weightTo = nullptr;
    QComboBox *m_sold = nullptr;
    QComboBox *m_deleted = nullptr;
    TAccEdit *m_account = nullptr;
    TProdEdit *m_product = nullptr;
    QDateEdit *m_begin = nullptr;
    QDateEdit *m_end = nullptr;
    QCheckBox *m_priceOn = nullptr;
    QDoubleSpinBox *m_priceFrom = nullptr;
    QDoubleSpinBox *m_priceTo = nullptr;
    QCheckBox *m_inputOn = nullptr;
    QDateEdit *m_inputBegin = nullptr;
    QDateEdit *m_inputEnd = nullptr;
    QListWidget *m_instructions = nullptr;
    QListWidget *m_moves = nullptr;
    QListWidget *m_display = nullptr;
    bool m_defaultsSet = false;
    ProductMovementCriteria m_running;
};

// The product movement of the finished product with this code; nothing
// when no product has it.
void openProductMovement(Shell &shell, const QString &code);

// Lets the item editors' "Item Movement" and report rows open the movements.
void registerMovementWindows(Shell &shell);

// Pieces the product report windows share.
namespace stockui {
// A check list whose first item ("All ...") disables the others while checked.
void followAllItem(QListWidget *list);
// The product kinds and "All"; the carats and "All"; "Yes", "No", "Both".
QComboBox *kindCombo(QWidget *parent, const char *name);
QComboBox *caratCombo(Books &books, QWidget *parent, const char *name);
// The product classes, first an empty choice for any.
QComboBox *typeCombo(Books &books, QWidget *parent, const char *name);
// Two values with a check box that enables them.
QWidget *rangeRow(QWidget *parent, const char *name, QCheckBox **on, QDoubleSpinBox **from, QDoubleSpinBox **to);
// The combo's choice: its data, kAllChoice for "All".
int choice(const QComboBox *box);
} // namespace stockui

} // namespace orv
