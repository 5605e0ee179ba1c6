#pragma once

#include "workshop/Workshop.h"
#include "shell/ui/LangForm.h"
#include "WorkshopForm.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QTableWidget;

namespace orv {

class TAccEdit;
class TProdEdit;

// "Setting information": the stones of a diamond product given to a setter,
// returned and broken, over the stones-out core (SaveStonesOut).
class TStonesOutF : public TWorkshopForm {
    Q_OBJECT
public:
    // The grid's columns.
    enum Column { ColCode, ColQty, ColWeight, ColCost, ColReturnQty, ColReturnWeight, ColBrokenQty,
                  ColBrokenWeight, ColSetFees, ColTotal, ColSetter, ColOld, ColCount };

    explicit TStonesOutF(Shell &shell, QWidget *parent = nullptr);

    // Needs the Stones Out right; a new window, on the product of that code
    // when given.
    static TStonesOutF *open(Shell &shell, const QString &code = QString());

    void clearWindow();
    void codeExit();
    bool save();
    bool post();
    bool navigate(RecordMove move) override;
    void showProduct(int seq);
    // A cell edited: the line's derived values and the totals.
    void cellEdited(int row, int column);

    StonesOutHeader header() const;
    QVector<TProdDmdRec> lines() const { return m_lines; }
    const TProdRec &loaded() const { return m_loaded; }

    QLineEdit *codeEdit() const { return m_code; }
    QCheckBox *productCheck() const { return m_product; }
    TAccEdit *setterEdit() const { return m_setter; }
    TProdEdit *brokenEdit() const { return m_broken; }
    QTableWidget *grid() const { return m_grid; }
    QLabel *wageTotal() const { return m_wageTotal; }
    QLabel *weightTotal() const { return m_weightTotal; }
    QLabel *countTotal() const { return m_countTotal; }
    TWorkBitBtn *entryButton() const { return m_bar.entry; }

protected:
    bool enterMovesFocus() const override;

private:
    void showLines();
    void showTotals();
    void setCell(int row, int column, const QString &text, bool editable);

    QCheckBox *m_product = nullptr;
    QLineEdit *m_code = nullptr;
    QLineEdit *m_weight = nullptr;
    QDateEdit *m_date = nullptr;
    QLineEdit *m_remarks = nullptr;
    TAccEdit *m_setter = nullptr;
    QComboBox *m_currency = nullptr;
    QDoubleSpinBox *m_rate = nullptr;
    QComboBox *m_store = nullptr;
    TProdEdit *m_broken = nullptr;
    QLabel *m_fees = nullptr;
    QLabel *m_feesL = nullptr;
    QTableWidget *m_grid = nullptr;
    QLabel *m_wageTotal = nullptr;
    QLabel *m_weightTotal = nullptr;
    QLabel *m_countTotal = nullptr;
    QLabel *m_brokenTotal = nullptr;
    workshop_ui::CommandBar m_bar;
    TProdRec m_loaded; // Seq 0: nothing loaded
    QVector<TProdDmdRec> m_lines;
    bool m_filling = false;
};

void registerStonesOutWindow(Shell &shell);

} // namespace orv
