/*
 * Declares the merge window: the operations its command bar and field signals call, and accessors
 * that hand out its widgets and the loaded record to other code.
 */
#pragma once

#include "workshop/Workshop.h"
#include "shell/ui/LangForm.h"
#include "WorkshopForm.h"

class QComboBox;
class QDateEdit;
class QDoubleSpinBox;
class QLineEdit;
class QSpinBox;

namespace orv {

class TAccEdit;
class TProdEdit;

// "Merge...": gold from a gold item card added to a product's second gold
// line, over the merge core (SaveMerge, DeleteMerge).
class TMergeProdF : public TWorkshopForm {
    Q_OBJECT
public:
    // Builds every widget and starts on a fresh merge.
    explicit TMergeProdF(Shell &shell, QWidget *parent = nullptr);

    // Needs the Merge right; a new window, then on merge number num.
    static TMergeProdF *open(Shell &shell, int num = 0);

    // Clears the form to a new merge with the next free number and today's date.
    void newMerge();
    bool addMerge();
    bool modifyMerge();
    bool deleteMerge();
    bool navigate(RecordMove move) override;
    // Loads the merge with that seq; an unreadable seq changes nothing.
    void showMerge(int seq);
    void numberExit();
    void sourceChanged();
    void weightExit();
    void destinationChanged();

    // Builds a record from the widgets on top of the loaded merge.
    TMrgeRec gather() const;
    const TMrgeRec &loaded() const { return m_loaded; }

    QSpinBox *numberEdit() const { return m_num; }
    QDateEdit *dateEdit() const { return m_date; }
    TProdEdit *sourceEdit() const { return m_source; }
    QDoubleSpinBox *weightEdit() const { return m_weight; }
    TProdEdit *destinationEdit() const { return m_dest; }
    QDoubleSpinBox *destinationWeightEdit() const { return m_destWeight; }
    QDoubleSpinBox *newWeightEdit() const { return m_newWeight; }
    QDoubleSpinBox *wageEdit() const { return m_wage; }
    TAccEdit *workerEdit() const { return m_worker; }
    TWorkBitBtn *entryButton() const { return m_bar.entry; }

private:
    // Sets entry, modify and remove buttons and the weight field's lock from m_loaded and the
    // source.
    void refreshButtons();

    QSpinBox *m_num = nullptr;
    QComboBox *m_kind = nullptr;
    QDateEdit *m_date = nullptr;
    QComboBox *m_currency = nullptr;
    QDoubleSpinBox *m_rate = nullptr;
    QComboBox *m_store = nullptr;
    TProdEdit *m_source = nullptr;
    QDoubleSpinBox *m_weight = nullptr;
    TProdEdit *m_dest = nullptr;
    QDoubleSpinBox *m_destWeight = nullptr;
    // New weight: source weight plus destination weight, read-only.
    QDoubleSpinBox *m_newWeight = nullptr;
    QDoubleSpinBox *m_wage = nullptr;
    TAccEdit *m_worker = nullptr;
    QLineEdit *m_remarks = nullptr;
    workshop_ui::CommandBar m_bar;
    // Last merge read from the books; Seq 0 while the form holds a new merge.
    TMrgeRec m_loaded;
};

// Report rows and entries open merges.
void registerMergeWindow(Shell &shell);

} // namespace orv
