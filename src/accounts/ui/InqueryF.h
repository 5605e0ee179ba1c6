#pragma once

#include "accounts/Inquiry.h"
#include "shell/ui/LangForm.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QRadioButton;
class QStackedWidget;
class QTreeWidget;
class QTreeWidgetItem;

namespace orv {

class TWorkBitBtn;

// The search window ("Information"): a criteria page, then the sorted list
// of what a filtered scan finds. Modal; created for each search. Its
// placement is kept in "history.ini", section "Inquery".
class TInqueryF : public TDefForm {
    Q_OBJECT
public:
    // startAtOnce: opened by a key or by leaving an editor, so the scan runs
    // as soon as the window shows, and a scan that finds nothing closes it.
    TInqueryF(Shell &shell, const InquiryCriteria &criteria, bool multiSelect, bool startAtOnce,
              QWidget *parent = nullptr);
    ~TInqueryF() override;

    // Runs the window; the chosen rows (several only with multiSelect), or
    // none after Cancel, Esc or an empty scan.
    static QVector<InquiryRow> choose(Shell &shell, const InquiryCriteria &criteria, bool multiSelect,
                                      bool startAtOnce, QWidget *parent = nullptr);

    QVector<InquiryRow> chosen() const { return m_chosen; }
    bool inResults() const;
    bool scanning() const { return m_scanning; }
    // The criteria as the page shows them.
    InquiryCriteria criteriaOnScreen() const;

    // OK: from the criteria, the scan; from the results, the choice.
    void okClick();
    // F6 while the scan runs.
    void stopScan();
    // Ctrl+A / F5 and Ctrl+T in a multi-select list.
    void selectAll();
    void invertSelection();

    QLineEdit *codeEdit() const { return m_codeE; }
    QLineEdit *nameEdit() const { return m_nameE; }
    QTreeWidget *resultList() const { return m_list; }
    QLabel *countLabel() const { return m_countL; }
    QComboBox *typeCombo() const { return m_typeC; }

    static constexpr const char *kHistoryFile = "history.ini";
    static constexpr const char *kHistorySection = "Inquery";

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

public slots:
    void done(int result) override;

private:
    void buildCriteria();
    void buildResults();
    void runScan();
    void chooseRows();
    void updateCount();
    void loadPlacement();
    void savePlacement();
    void fitColumns();
    QList<QTreeWidgetItem *> rowsChosen() const;

    InquiryCriteria m_criteria;
    bool m_multi;
    bool m_startAtOnce;
    bool m_started = false;
    bool m_scanning = false;
    bool m_stopRequested = false;
    bool m_kindsSaved = false;
    QVector<InquiryRow> m_chosen;

    QStackedWidget *m_pages = nullptr;
    QLineEdit *m_codeE = nullptr;
    QLineEdit *m_nameE = nullptr;
    QRadioButton *m_codeBegin = nullptr;
    QRadioButton *m_codeContain = nullptr;
    QRadioButton *m_nameBegin = nullptr;
    QRadioButton *m_nameContain = nullptr;
    QRadioButton *m_withCode = nullptr;
    QRadioButton *m_withNumber = nullptr;
    QComboBox *m_typeC = nullptr;
    QListWidget *m_accKinds = nullptr;
    QListWidget *m_prodKinds = nullptr;
    QCheckBox *m_inactive = nullptr;
    QCheckBox *m_sets = nullptr;
    QTreeWidget *m_list = nullptr;
    QLabel *m_countL = nullptr;
    TWorkBitBtn *m_ok = nullptr;
    TWorkBitBtn *m_cancel = nullptr;
};

} // namespace orv
