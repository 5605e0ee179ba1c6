/*
 * Builds the payments report window and the account list window on TCashReportForm. Both follow
 * the same cycle: the constructor lays out the criteria widgets, criteria() reads them into a
 * struct, and display() declares and executes the report. They differ in how the fill receives its
 * criteria. The payments form installs a new OnPrepare in every display() with the criteria
 * captured by value. The account list installs one callback in its constructor that reads
 * m_running, which display() updates. Only the payments form checks a refusal, saves check lists
 * and sets default dates on the first show.
 */
#include "ListReportsF.h"

#include "ReportCriteria.h"
#include "accounts/Inquiry.h"
#include "accounts/ui/AccEdit.h"
#include "accounts/ui/ProdEdit.h"
#include "shell/Rights.h"
#include "shell/ui/FormStyle.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QSpinBox>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace orv {

TPayRepF::TPayRepF(Shell &shell, QWidget *parent)
    : TCashReportForm(shell, parent)
{
    setObjectName(QStringLiteral("PayRepF"));
    setWindowTitle(QStringLiteral("Payments Report"));
    auto *root = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    root->addLayout(form);
    m_kind = new QComboBox(this);
    m_kind->setObjectName(QStringLiteral("KindC"));
    m_kind->addItems(paymentsKindCaptions());
    // The index is set from PaymentsKind::Both, and criteria() casts the index back, so the
    // caption order has to follow the enum.
    m_kind->setCurrentIndex(int(PaymentsKind::Both));
    form->addRow(new QLabel(QStringLiteral("Kind :"), this), m_kind);
    m_account = new TAccEdit(shell, this);
    m_account->setObjectName(QStringLiteral("AccountE"));
    m_account->setAccType(TAccType(atPartial));
    form->addRow(new QLabel(QStringLiteral("Account :"), this), m_account);
    m_currency = new QComboBox(this);
    m_currency->setObjectName(QStringLiteral("CurrencyC"));
    const ConstantsBlock &block = books().settings().block;
    // The loop stops at the first empty currency name. Each item's data is its currency index.
    for (int i = 0; i < ConstantsBlock::kCurrencyCount; ++i) {
        const QString name = block.currencyName(i);
        if (name.isEmpty())
            break;
        m_currency->addItem(name, i);
    }
    // The last item carries kPaymentsEntryCurrency as its data and is selected by default.
    m_currency->addItem(t(QStringLiteral("Entry Currency")), kPaymentsEntryCurrency);
    m_currency->setCurrentIndex(m_currency->count() - 1);
    style::setTag(m_currency, style::kTagUntranslatedItems);
    form->addRow(new QLabel(QStringLiteral("Currency :"), this), m_currency);
    m_goldItem = new TProdEdit(shell, this);
    m_goldItem->setObjectName(QStringLiteral("GoldItemE"));
    m_goldItem->setProdEditType(TProdEditType::petGold);
    auto *goldL = new QLabel(QStringLiteral("Gold Item :"), this);
    form->addRow(goldL, m_goldItem);
    // When gold accounting is disabled the row is hidden, and criteria() then sends 0 as the gold
    // item whatever the edit holds.
    if (block.disableGoldAccounting()) {
        goldL->hide();
        m_goldItem->hide();
    }
    m_sort = new QComboBox(this);
    m_sort->setObjectName(QStringLiteral("SortC"));
    m_sort->addItems({QStringLiteral("Date"), QStringLiteral("Num")});
    form->addRow(new QLabel(QStringLiteral("Sort By"), this), m_sort);
    // The stack is not kept as a member. The sort connection below is the only thing that switches
    // its pages.
    auto *pages = new QStackedWidget(this);
    auto *datePage = new QWidget(pages);
    auto *dates = new QFormLayout(datePage);
    m_begin = criteriaDateEdit(datePage, "BeginD");
    m_end = criteriaDateEdit(datePage, "EndD");
    dates->addRow(new QLabel(QStringLiteral("Begin Date :"), datePage), m_begin);
    dates->addRow(new QLabel(QStringLiteral("End Date :"), datePage), m_end);
    auto *numPage = new QWidget(pages);
    auto *nums = new QFormLayout(numPage);
    m_beginNum = new QSpinBox(numPage);
    m_beginNum->setObjectName(QStringLiteral("BeginNumE"));
    m_beginNum->setRange(1, 999999999);
    m_endNum = new QSpinBox(numPage);
    m_endNum->setObjectName(QStringLiteral("EndNumE"));
    m_endNum->setRange(1, 999999999);
    // The range is set before this value so that 999999999 is not clamped to QSpinBox's default
    // maximum of 99.
    m_endNum->setValue(999999999);
    nums->addRow(new QLabel(QStringLiteral("Begin Num :"), numPage), m_beginNum);
    nums->addRow(new QLabel(QStringLiteral("End Num :"), numPage), m_endNum);
    pages->addWidget(datePage);
    pages->addWidget(numPage);
    form->addRow(pages);
    connect(m_sort, &QComboBox::currentIndexChanged, pages, &QStackedWidget::setCurrentIndex);

    m_from = new QDoubleSpinBox(this);
    m_from->setObjectName(QStringLiteral("AmountFromE"));
    m_to = new QDoubleSpinBox(this);
    m_to->setObjectName(QStringLiteral("AmountToE"));
    // The range is set before the values below so that 999999999.00 is not clamped to
    // QDoubleSpinBox's default maximum of 99.99.
    for (QDoubleSpinBox *b : {m_from, m_to}) {
        b->setDecimals(2);
        b->setRange(0, 999999999.00);
    }
    m_from->setValue(1.00);
    m_to->setValue(999999999.00);
    auto *amounts = new QWidget(this);
    auto *amountsL = new QHBoxLayout(amounts);
    amountsL->setContentsMargins(0, 0, 0, 0);
    amountsL->addWidget(new QLabel(QStringLiteral("Between :"), amounts));
    amountsL->addWidget(m_from);
    amountsL->addWidget(new QLabel(QStringLiteral("And :"), amounts));
    amountsL->addWidget(m_to);
    form->addRow(new QLabel(QStringLiteral("Amount"), this), amounts);
    m_fields = criteriaCheckList(this, "FieldsL", paymentsFieldCaptions());
    root->addWidget(m_fields, 1);
    addDisplayBar(root);

    // Each caption maps to the RowAction the base form runs for the clicked line, using the data
    // from rowData.
    setRowActions(kPaymentsMenu, {{QStringLiteral("Entry"), raEntry},
                                  {QStringLiteral("Movement"), raMovement},
                                  {QStringLiteral("Account Statement"), raStatement},
                                  {QStringLiteral("Post Account"), raPostAccount}});
    applyLanguage();
    resize(480, 560);
}

// Returns nullptr when right 10 is refused.
TPayRepF *TPayRepF::open(Shell &shell)
{
    if (!requireRight(shell.books, 10))
        return nullptr;
    auto *f = new TPayRepF(shell, shell.mainWindow);
    f->show();
    return f;
}

// Runs once. Only the date range comes from PaymentsDefaults; the other widgets keep their
// constructor values.
void TPayRepF::showEvent(QShowEvent *event)
{
    TCashReportForm::showEvent(event);
    if (m_defaultsSet)
        return;
    m_defaultsSet = true;
    loadCheckLists();
    PaymentsCriteria c;
    PaymentsDefaults(books(), &c);
    m_begin->setDate(c.begin);
    m_end->setDate(c.end);
}

PaymentsCriteria TPayRepF::criteria() const
{
    PaymentsCriteria c;
    c.kind = PaymentsKind(m_kind->currentIndex());
    // A negative account() becomes 0.
    c.account = std::max(0, m_account->account());
    c.currency = m_currency->currentData().toInt();
    // A hidden gold row gives 0 even when an item was chosen earlier.
    c.goldItem = m_goldItem->isHidden() ? 0 : m_goldItem->item();
    c.byDate = m_sort->currentIndex() == 0;
    c.begin = m_begin->date();
    c.end = m_end->date();
    c.beginNum = m_beginNum->value();
    c.endNum = m_endNum->value();
    c.amountFrom = m_from->value();
    c.amountTo = m_to->value();
    readCheckList(m_fields, &c.fields);
    return c;
}

// Check lists are saved before validation, so they persist even when the request is refused.
bool TPayRepF::display()
{
    saveCheckLists();
    const PaymentsCriteria c = criteria();
    if (const QString refusal = PaymentsRefusal(books(), c); !refusal.isEmpty()) {
        prompt().error(refusal);
        return false;
    }
    report().Arabic = arabic();
    DeclarePayments(books(), c, &report());
    // Captures c by value and replaces any earlier callback, so the fill uses exactly these
    // criteria without an m_running member.
    report().OnPrepare = [this, c](TNordaRep &r) { FillPayments(books(), c, &r); };
    execute();
    return true;
}

// Fills the entry number, account and payment sequence from the payment line. All other fields
// stay at their defaults.
TCashReportForm::RowData TPayRepF::rowData(const QString &lineText) const
{
    const PaymentRowData p = PaymentRowDataOf(lineText);
    RowData d;
    d.entryNum = p.entryNum;
    d.account = p.account;
    d.paySeq = p.paySeq;
    return d;
}

TAccListF::TAccListF(Shell &shell, QWidget *parent)
    : TCashReportForm(shell, parent)
{
    setObjectName(QStringLiteral("AccListF"));
    setWindowTitle(QStringLiteral("Account List"));
    auto *root = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    root->addLayout(form);
    m_type = new QComboBox(this);
    m_type->setObjectName(QStringLiteral("TypeC"));
    m_type->addItems(accountTypeNames());
    // All is appended after the account type names. Setting kAllAccountTypes as the index selects
    // All only when it equals the number of names.
    m_type->addItem(QStringLiteral("All"));
    m_type->setCurrentIndex(kAllAccountTypes);
    form->addRow(new QLabel(QStringLiteral("Type :"), this), m_type);
    m_size = new QSpinBox(this);
    m_size->setObjectName(QStringLiteral("SizeE"));
    m_size->setRange(0, 1000000);
    form->addRow(new QLabel(QStringLiteral("Size :"), this), m_size);
    // Only accounts of type atMain are offered here.
    m_account = new TAccEdit(shell, this);
    m_account->setObjectName(QStringLiteral("AccountE"));
    m_account->setAccType(TAccType(atMain));
    form->addRow(new QLabel(QStringLiteral("Account :"), this), m_account);
    root->addStretch(1);
    addDisplayBar(root);
    // Reads m_running, which display() sets just before execute().
    report().OnPrepare = [this](TNordaRep &r) { FillAccountList(books(), m_running, &r); };
    applyLanguage();
    resize(420, 220);
}

// Returns nullptr when right 16 is refused.
TAccListF *TAccListF::open(Shell &shell)
{
    if (!requireRight(shell.books, 16))
        return nullptr;
    auto *f = new TAccListF(shell, shell.mainWindow);
    f->show();
    return f;
}

AccountListCriteria TAccListF::criteria() const
{
    AccountListCriteria c;
    c.type = m_type->currentIndex();
    c.size = m_size->value();
    // A negative account() becomes 0.
    c.account = std::max(0, m_account->account());
    return c;
}

// There is no refusal check and no check list here, so the method always returns true.
bool TAccListF::display()
{
    const AccountListCriteria c = criteria();
    report().Arabic = arabic();
    DeclareAccountList(books(), c, &report());
    m_running = c;
    execute();
    return true;
}

} // namespace orv
