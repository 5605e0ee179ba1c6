/*
 * Builds and runs the Account Balance Report window: an account picker, a balance side, two
 * last-before dates, payment and invoice amount bounds and a checklist of the fields to show.
 * display() saves the checklists, reads the widgets into an AccountBalanceCriteria and passes it,
 * with its refusal text and the column declaration, to displayReport, which stores it in
 * m_running. The report's OnPrepare fill then reads m_running, not the live widgets, so later
 * edits don't change a report being refreshed. Each row carries its account in its first hidden
 * field, which the Account Card and Account Statement actions and the double click use.
 */
#include "CustReportF.h"

#include "NordaRepF.h"
#include "ReportCriteria.h"
#include "accounts/ui/AccEdit.h"
#include "reports/ReportText.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <tuple>

namespace orv {

namespace {
// A group of "Less than :" and "More than :".
QGroupBox *boundsGroup(QWidget *parent, const QString &caption, const char *name, QDoubleSpinBox **less,
                       QDoubleSpinBox **more)
{
    // The group owns both spin boxes and their form layout; the caller only gets the two pointers
    // back through less and more.
    auto *group = new QGroupBox(caption, parent);
    auto *form = new QFormLayout(group);
    // Object names are name plus LessE or MoreE, e.g. "Payment" gives PaymentLessE and
    // PaymentMoreE, so every bound has its own name; both range from 0 to 999999999 with two
    // decimals.
    for (auto [edit, label, suffix] : {std::tuple{less, "Less than :", "LessE"}, std::tuple{more, "More than :", "MoreE"}}) {
        *edit = new QDoubleSpinBox(group);
        (*edit)->setObjectName(QLatin1String(name) + QLatin1String(suffix));
        (*edit)->setRange(0, 999999999);
        (*edit)->setDecimals(2);
        form->addRow(new QLabel(QLatin1String(label), group), *edit);
    }
    return group;
}
} // namespace

TCustReportF::TCustReportF(Shell &shell, QWidget *parent)
    : TCashReportForm(shell, parent)
{
    setObjectName(QStringLiteral("CustReportF"));
    setWindowTitle(QStringLiteral("Account Balance Report"));
    auto *root = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    root->addLayout(top, 1);
    auto *left = new QVBoxLayout;
    top->addLayout(left, 2);
    auto *form = new QFormLayout;
    left->addLayout(form);
    m_account = new TAccEdit(shell, this);
    m_account->setObjectName(QStringLiteral("AccountE"));
    m_account->setAccType(TAccType(atMain));
    m_account->setAllowInactive(true);
    form->addRow(new QLabel(QStringLiteral("Account :"), this), m_account);
    m_kind = new QComboBox(this);
    m_kind->setObjectName(QStringLiteral("KindC"));
    m_kind->addItems(balanceSideCaptions());
    form->addRow(new QLabel(QStringLiteral("Kind :"), this), m_kind);
    m_paidBefore = criteriaDateEdit(this, "PaymentBeforeD");
    form->addRow(new QLabel(QStringLiteral("Last payment before :"), this), m_paidBefore);
    m_boughtBefore = criteriaDateEdit(this, "InvoiceBeforeD");
    form->addRow(new QLabel(QStringLiteral("Last invoice before :"), this), m_boughtBefore);
    left->addWidget(boundsGroup(this, QStringLiteral("Last payment amount"), "Payment", &m_paymentLess, &m_paymentMore));
    left->addWidget(boundsGroup(this, QStringLiteral("Last invoice amount"), "Invoice", &m_invoiceLess, &m_invoiceMore));
    m_display = criteriaCheckList(this, "DisplayL", accountBalanceFieldCaptions());
    top->addWidget(m_display, 1);
    addDisplayBar(root);

    setRowActions(kAccountBalanceMenu, {{QStringLiteral("Account Card"), raAccountCard},
                                        {QStringLiteral("Account Statement"), raStatement}});
    setDoubleClick(raStatement);
    // The fill uses m_running, which only an accepted Display sets.
    report().OnPrepare = [this](TNordaRep &r) { FillAccountBalances(books(), m_running, &r); };
    applyLanguage();
    resize(560, 420);
}

TCustReportF *TCustReportF::open(Shell &shell)
{
    return openReportWindow<TCustReportF>(shell, 121);
}

void TCustReportF::showEvent(QShowEvent *event)
{
    TCashReportForm::showEvent(event);
    // Defaults are applied only on the first show, so hiding and showing the window again keeps
    // the user's choices.
    if (m_defaultsSet)
        return;
    m_defaultsSet = true;
    loadCheckLists();
    AccountBalanceCriteria c;
    // Only the two dates are taken from the defaults; the other fields of c are dropped.
    AccountBalanceDefaults(books(), &c);
    m_paidBefore->setDate(c.lastPaymentBefore);
    m_boughtBefore->setDate(c.lastInvoiceBefore);
}

AccountBalanceCriteria TCustReportF::criteria() const
{
    AccountBalanceCriteria c;
    // A negative account from the picker, e.g. -1, becomes 0.
    c.account = std::max(m_account->account(), 0);
    // Clamped to the indexes 0 to 2, so -1 with nothing selected reads as the first side.
    c.side = BalanceSide(std::clamp(m_kind->currentIndex(), 0, 2));
    c.lastPaymentBefore = m_paidBefore->date();
    c.lastInvoiceBefore = m_boughtBefore->date();
    c.payment = {m_paymentLess->value(), m_paymentMore->value()};
    c.invoice = {m_invoiceLess->value(), m_invoiceMore->value()};
    readCheckList(m_display, &c.fields);
    return c;
}

bool TCustReportF::display()
{
    // Saved before the criteria are read, so the checked fields are kept even when the report is
    // then refused.
    saveCheckLists();
    const AccountBalanceCriteria c = criteria();
    return displayReport(c, AccountBalanceRefusal(books(), c), DeclareAccountBalances, &m_running);
}

TCashReportForm::RowData TCustReportF::rowData(const QString &lineText) const
{
    RowData d;
    // A missing or non-numeric first hidden field gives 0, which the Account Card action ignores.
    d.account = reportHidden(lineText).value(0).toInt();
    return d;
}

} // namespace orv
