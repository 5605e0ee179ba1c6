/*
 * Declares the Account Balance Report form: the widgets behind its criteria, reachable through
 * getters, a first-show flag and the criteria kept for the report fill. criteria() reads the
 * widgets, display() runs the report with them, and rowData gives the row actions the account of a
 * line.
 */
#pragma once

#include "CashReportForm.h"
#include "reports/AccountBalanceReport.h"

// Forward declarations are enough here, as the class holds only pointers to these widgets.
class QComboBox;
class QDateEdit;
class QDoubleSpinBox;
class QListWidget;

namespace orv {

class TAccEdit;

// "Account Balance Report": the partial accounts under a main account with
// their balance, last payment and last invoice.
class TCustReportF : public TCashReportForm {
    Q_OBJECT
public:
    explicit TCustReportF(Shell &shell, QWidget *parent = nullptr);
    static TCustReportF *open(Shell &shell); // right 121

    AccountBalanceCriteria criteria() const;
    bool display() override;

    TAccEdit *accountEdit() const { return m_account; }
    QComboBox *kindBox() const { return m_kind; }
    QDateEdit *paymentBeforeEdit() const { return m_paidBefore; }
    QDateEdit *invoiceBeforeEdit() const { return m_boughtBefore; }
    QDoubleSpinBox *paymentLessEdit() const { return m_paymentLess; }
    QDoubleSpinBox *paymentMoreEdit() const { return m_paymentMore; }
    QDoubleSpinBox *invoiceLessEdit() const { return m_invoiceLess; }
    QDoubleSpinBox *invoiceMoreEdit() const { return m_invoiceMore; }
    QListWidget *displayList() const { return m_display; }

protected:
    void showEvent(QShowEvent *event) override;
    RowData rowData(const QString &lineText) const override;

private:
    TAccEdit *m_account = nullptr;
    QComboBox *m_kind = nullptr;
    QDateEdit *m_paidBefore = nullptr;
    QDateEdit *m_boughtBefore = nullptr;
    QDoubleSpinBox *m_paymentLess = nullptr;
    QDoubleSpinBox *m_paymentMore = nullptr;
    QDoubleSpinBox *m_invoiceLess = nullptr;
    QDoubleSpinBox *m_invoiceMore = nullptr;
    QListWidget *m_display = nullptr;
    // Set on the first showEvent, so defaults and saved checklists load once per window.
    bool m_defaultsSet = false;
    // The criteria of the last accepted Display; the report's fill reads these, not the widgets.
    AccountBalanceCriteria m_running;
};

} // namespace orv
