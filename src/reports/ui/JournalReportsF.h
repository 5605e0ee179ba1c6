/*
 * Declares the two journal report windows. Each is a TCashReportForm holding its own criteria
 * widgets, which accessors expose, and an m_running copy of the criteria passed on its last
 * successful display(). m_defaultsSet makes the first-show defaults run once, and rowData maps a
 * report line to the data the base form's row actions need.
 */
#pragma once

#include "CashReportForm.h"
#include "reports/DailyReport.h"
#include "reports/EntriesReport.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QListWidget;
class QSpinBox;
class QStackedWidget;

namespace orv {

// "Entries Report": journal lines by date or entry number, with totals.
class TEntryRepF : public TCashReportForm {
    Q_OBJECT
public:
    TEntryRepF(Shell &shell, QWidget *parent = nullptr);
    static TEntryRepF *open(Shell &shell); // right 4

    EntriesCriteria criteria() const;
    bool display() override;

    QComboBox *sortBox() const { return m_sort; }
    QDateEdit *beginEdit() const { return m_begin; }
    QDateEdit *endEdit() const { return m_end; }
    QSpinBox *beginNumEdit() const { return m_beginNum; }
    QSpinBox *endNumEdit() const { return m_endNum; }
    QComboBox *currencyBox() const { return m_currency; }
    QCheckBox *accountNumberBox() const { return m_accountNumber; }
    QListWidget *fieldsList() const { return m_fields; }

protected:
    void showEvent(QShowEvent *event) override;
    RowData rowData(const QString &lineText) const override;

private:
    // Index 0 is Date and index 1 is Num. This combo also drives m_pages.
    QComboBox *m_sort = nullptr;
    // Page 0 holds the date edits and page 1 the number boxes. It has no accessor.
    QStackedWidget *m_pages = nullptr;
    QDateEdit *m_begin = nullptr;
    QDateEdit *m_end = nullptr;
    QSpinBox *m_beginNum = nullptr;
    QSpinBox *m_endNum = nullptr;
    QComboBox *m_currency = nullptr;
    QCheckBox *m_accountNumber = nullptr;
    QListWidget *m_fields = nullptr;
    // Set on the first showEvent so that the defaults and check lists load once.
    bool m_defaultsSet = false;
    // The criteria last declared, which the OnPrepare fill reads.
    EntriesCriteria m_running;
};

// "Daily Report": every journal line of one day with the documents' items.
class TDailyRepF : public TCashReportForm {
    Q_OBJECT
public:
    TDailyRepF(Shell &shell, QWidget *parent = nullptr);
    static TDailyRepF *open(Shell &shell); // right 20

    DailyCriteria criteria() const;
    bool display() override;

    QDateEdit *dateEdit() const { return m_date; }
    QCheckBox *hideMovementBox() const { return m_hide; }
    QListWidget *optionsList() const { return m_options; }

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    RowData rowData(const QString &lineText) const override;

private:
    // Starts at the books' today.
    QDateEdit *m_date = nullptr;
    QCheckBox *m_hide = nullptr;
    QListWidget *m_options = nullptr;
    bool m_defaultsSet = false;
    // The criteria last declared, which the OnPrepare fill reads.
    DailyCriteria m_running;
};

} // namespace orv
