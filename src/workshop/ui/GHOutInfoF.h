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

namespace orv {

class TAccEdit;

// "Create Gold Item": pieces under construction handed in by a goldsmith
// (or going out to a customer), over the hand-out core
// (StoreWorkshopPiece, PostWorkshopPiece, DeleteWorkshopPiece).
class TGHOutInfoF : public TWorkshopForm {
    Q_OBJECT
public:
    explicit TGHOutInfoF(Shell &shell, QWidget *parent = nullptr);

    // Needs the "Create Gold Item" right; a new window, on the piece of
    // that code when given.
    static TGHOutInfoF *open(Shell &shell, const QString &code = QString());

    void newPiece();
    bool addPiece();
    bool modifyPiece();
    bool deletePiece();
    bool postPiece();
    // "Remove", shown by the unlock key: withdraws the loaded piece from the
    // workshop list and hides again.
    bool removePiece();
    bool navigate(RecordMove move) override;
    // Leaving the code field.
    void codeExit();
    void autoCode();
    void showPiece(int seq);

    TProdRec gather() const;
    const TProdRec &loaded() const { return m_loaded; }

    QLineEdit *codeEdit() const { return m_code; }
    QCheckBox *productCheck() const { return m_product; }
    QLineEdit *nameEdit() const { return m_name; }
    QComboBox *kindBox() const { return m_kind; }
    QComboBox *caratBox() const { return m_carat; }
    TAccEdit *workerEdit() const { return m_worker; }
    QDateEdit *dateEdit() const { return m_date; }
    QComboBox *moveKindBox() const { return m_moveKind; }
    TAccEdit *customerEdit() const { return m_customer; }
    QDoubleSpinBox *weightEdit() const { return m_weight; }
    QDoubleSpinBox *lossEdit() const { return m_loss; }
    QDoubleSpinBox *requiredEdit() const { return m_required; }
    QDoubleSpinBox *totalWageEdit() const { return m_totalWage; }
    QDoubleSpinBox *gramWageEdit() const { return m_gramWage; }
    QCheckBox *createEntryCheck() const { return m_createEntry; }
    TWorkBitBtn *postButton() const { return m_bar.post; }
    TWorkBitBtn *entryButton() const { return m_bar.entry; }
    TWorkBitBtn *removeButton() const { return m_removeB; }

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    HandOutFigures figures() const;
    void showFigures(const HandOutFigures &f);
    void applyVisibility();

    QCheckBox *m_product = nullptr;
    QLineEdit *m_code = nullptr;
    QComboBox *m_type = nullptr;
    QLineEdit *m_name = nullptr;
    QComboBox *m_kind = nullptr;
    QComboBox *m_carat = nullptr;
    QLabel *m_caratL = nullptr;
    TAccEdit *m_worker = nullptr;
    QDateEdit *m_date = nullptr;
    QComboBox *m_currency = nullptr;
    QDoubleSpinBox *m_rate = nullptr;
    QComboBox *m_store = nullptr;
    QLabel *m_storeL = nullptr;
    QComboBox *m_moveKind = nullptr;
    TAccEdit *m_customer = nullptr;
    QLabel *m_customerL = nullptr;
    QDoubleSpinBox *m_weight = nullptr;
    QDoubleSpinBox *m_loss = nullptr;
    QDoubleSpinBox *m_required = nullptr;
    QDoubleSpinBox *m_totalWage = nullptr;
    QDoubleSpinBox *m_gramWage = nullptr;
    QLineEdit *m_remarks = nullptr;
    QCheckBox *m_createEntry = nullptr;
    workshop_ui::CommandBar m_bar;
    TWorkBitBtn *m_autoCode = nullptr;
    TWorkBitBtn *m_removeB = nullptr;
    TProdRec m_loaded; // Seq 0: a new piece
};

// Report rows open pieces by their code.
void registerGHOutWindow(Shell &shell);

} // namespace orv
