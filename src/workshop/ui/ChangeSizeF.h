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
class QSpinBox;

namespace orv {

class TAccEdit;
class TProdEdit;

// "Change Size", "Polish", "Expense", "Repair..." and "Priantage": one
// window whose caption and fields follow the operation, over the workshop
// record core (SaveWorkshopRecord, DeleteWorkshopRecord).
class TChangeSizeF : public TWorkshopForm {
    Q_OBJECT
public:
    TChangeSizeF(Shell &shell, int aType, QWidget *parent = nullptr);

    // Needs the operation's open right; a new window on a new record, then
    // on the record of that number when num is above 0.
    static TChangeSizeF *open(Shell &shell, int aType, int num = 0);

    int operation() const { return m_aType; }
    void newRecord();
    bool addRecord();
    bool modifyRecord();
    bool deleteRecord();
    bool navigate(RecordMove move) override;
    void showRecord(int seq);
    void numberExit();
    void productChanged();

    TSChRec gather() const;
    const TSChRec &loaded() const { return m_loaded; }

    QSpinBox *numberEdit() const { return m_num; }
    QDateEdit *dateEdit() const { return m_date; }
    TProdEdit *productEdit() const { return m_product; }
    QDoubleSpinBox *beforeEdit() const { return m_before; }
    QDoubleSpinBox *afterEdit() const { return m_after; }
    QDoubleSpinBox *wageEdit() const { return m_wage; }
    QComboBox *currencyBox() const { return m_currency; }
    QDoubleSpinBox *rateEdit() const { return m_rate; }
    TAccEdit *workerEdit() const { return m_worker; }
    TAccEdit *customerEdit() const { return m_customer; }
    QDoubleSpinBox *customerWageEdit() const { return m_custWage; }
    QComboBox *caratBox() const { return m_carat; }
    TProdEdit *goldItemEdit() const { return m_goldItem; }
    QLineEdit *remarksEdit() const { return m_remarks; }
    TWorkBitBtn *entryButton() const { return m_bar.entry; }

private:
    void currencyChanged();
    void applyVisibility();

    int m_aType = 0;
    QSpinBox *m_num = nullptr;
    QDateEdit *m_date = nullptr;
    QCheckBox *m_underConstruction = nullptr;
    TProdEdit *m_product = nullptr;
    QLabel *m_productL = nullptr;
    QDoubleSpinBox *m_before = nullptr;
    QLabel *m_beforeL = nullptr;
    QDoubleSpinBox *m_after = nullptr;
    QLabel *m_afterL = nullptr;
    QDoubleSpinBox *m_wage = nullptr;
    QComboBox *m_currency = nullptr;
    QDoubleSpinBox *m_rate = nullptr;
    QDoubleSpinBox *m_prodRate = nullptr;
    QLabel *m_prodRateL = nullptr;
    TAccEdit *m_worker = nullptr;
    TAccEdit *m_customer = nullptr;
    QLabel *m_customerL = nullptr;
    QDoubleSpinBox *m_custWage = nullptr;
    QLabel *m_custWageL = nullptr;
    QComboBox *m_carat = nullptr;
    QLabel *m_caratL = nullptr;
    TProdEdit *m_goldItem = nullptr;
    QLabel *m_goldItemL = nullptr;
    QComboBox *m_store = nullptr;
    QLabel *m_storeL = nullptr;
    QLineEdit *m_remarks = nullptr;
    workshop_ui::CommandBar m_bar;
    TSChRec m_loaded; // Seq 0: a new record
};

// Report rows open workshop records (by Seq) in the window of their type.
void registerWorkshopWindows(Shell &shell);

} // namespace orv
