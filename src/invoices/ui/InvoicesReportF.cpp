/*
 * Collects criteria for listing stored invoices and runs them as a report. display() reads the
 * widgets into criteria() and lets DeclareInvoiceList set up the report. It then copies the
 * criteria into m_running and executes the report window. The report's OnPrepare callback fills
 * rows from m_running, not from the widgets, so the rows match the last display even if the form
 * is edited later. A double-click on a row reaches openRow() through OnDblClick. Default dates,
 * the currency and the check lists are loaded on the first show only.
 */
#include "InvoicesReportF.h"

#include "InvoiceF.h"
#include "accounts/ui/AccEdit.h"
#include "posting/OpenDocument.h"
#include "reports/ui/NordaRepF.h"
#include "shell/Rights.h"
#include "shell/ui/FormStyle.h"
#include "store/ConstantsBlock.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QVBoxLayout>

namespace orv {

namespace {

// Builds a date editor with a day-month-year format and a calendar popup.
QDateEdit *dateEdit(QWidget *parent, const char *name)
{
    auto *e = new QDateEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setDisplayFormat(QStringLiteral("dd-MM-yyyy"));
    e->setCalendarPopup(true);
    return e;
}

// The validator allows 0 to 999999999, but the text can still be empty, which toInt reads as 0.
QLineEdit *numberEdit(QWidget *parent, const char *name, int value)
{
    auto *e = new QLineEdit(QString::number(value), parent);
    e->setObjectName(QLatin1String(name));
    e->setValidator(new QIntValidator(0, 999999999, e));
    style::setTag(e, style::kTagLeftToRight1);
    return e;
}

} // namespace

TInvoicesReportF::TInvoicesReportF(Shell &shell, QWidget *parent)
    : TDefForm(shell, parent)
{
    setObjectName(QStringLiteral("InvoicesReportF"));
    setWindowTitle(QStringLiteral("Invoices Report"));
    setAttribute(Qt::WA_DeleteOnClose);

    auto *root = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    root->addLayout(form);
    m_account = new TAccEdit(shell, this);
    m_account->setObjectName(QStringLiteral("AccountE"));
    m_account->setShowName(true);
    form->addRow(new QLabel(QStringLiteral("Account :"), this), m_account);
    // Currency names are the folder's own: they are not translated.
    m_currency = new QComboBox(this);
    m_currency->setObjectName(QStringLiteral("CurrencyC"));
    style::setTag(m_currency, style::kTagUntranslatedItems);
    const ConstantsBlock &block = books().settings().block;
    // Listing stops at the first empty currency name, so names after a gap are not offered; each
    // item's data is the currency index.
    for (int i = 0; i < ConstantsBlock::kCurrencyCount; ++i) {
        const QString name = block.currencyName(i);
        if (name.isEmpty())
            break;
        m_currency->addItem(name, i);
    }
    // Added last, so showEvent can select it by the last index.
    m_currency->addItem(t(QStringLiteral("Invoice Currency")), kInvoiceCurrency);
    form->addRow(new QLabel(QStringLiteral("Currency :"), this), m_currency);

    auto *sort = new QGroupBox(QStringLiteral("Sort By"), this);
    sort->setObjectName(QStringLiteral("SortByG"));
    auto *sl = new QHBoxLayout(sort);
    m_byDate = new QRadioButton(QStringLiteral("Date"), sort);
    m_byDate->setObjectName(QStringLiteral("ByDateR"));
    m_byDate->setChecked(true);
    m_byNum = new QRadioButton(QStringLiteral("Num"), sort);
    m_byNum->setObjectName(QStringLiteral("ByNumR"));
    sl->addWidget(m_byDate);
    sl->addWidget(m_byNum);
    form->addRow(sort);

    // Both the date and the number panels are in the layout; followSort shows only the one that
    // matches the sort choice.
    m_dates = new QWidget(this);
    auto *dl = new QFormLayout(m_dates);
    dl->setContentsMargins(0, 0, 0, 0);
    m_begin = dateEdit(m_dates, "BeginD");
    m_end = dateEdit(m_dates, "EndD");
    dl->addRow(new QLabel(QStringLiteral("Begin Date :"), m_dates), m_begin);
    dl->addRow(new QLabel(QStringLiteral("End Date :"), m_dates), m_end);
    m_numbers = new QWidget(this);
    auto *nl = new QFormLayout(m_numbers);
    nl->setContentsMargins(0, 0, 0, 0);
    m_beginNum = numberEdit(m_numbers, "BeginNumE", 1);
    // The defaults 1 and 999999999 cover the whole range the validator accepts.
    m_endNum = numberEdit(m_numbers, "EndNumE", 999999999);
    nl->addRow(new QLabel(QStringLiteral("Begin Num :"), m_numbers), m_beginNum);
    nl->addRow(new QLabel(QStringLiteral("End Num :"), m_numbers), m_endNum);
    root->addWidget(m_dates);
    root->addWidget(m_numbers);

    m_kinds = new QListWidget(this);
    m_kinds->setObjectName(QStringLiteral("KindL"));
    for (const QString &text : invoiceListKindCaptions()) {
        auto *item = new QListWidgetItem(text, m_kinds);
        // Each invoice kind is a checkable item, and all start checked.
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
        item->setCheckState(Qt::Checked);
    }
    root->addWidget(m_kinds, 1);
    m_showName = new QCheckBox(QStringLiteral("Show Name"), this);
    m_showName->setObjectName(QStringLiteral("ShowNameC"));
    m_showRemarks = new QCheckBox(QStringLiteral("Show Remarks"), this);
    m_showRemarks->setObjectName(QStringLiteral("ShowRemarksC"));
    auto *checks = new QHBoxLayout;
    checks->addWidget(m_showName);
    checks->addWidget(m_showRemarks);
    checks->addStretch();
    root->addLayout(checks);

    root->addWidget(newDisplayBar([this] { display(); }));
    // toggled fires both when Num is checked and when it is unchecked, since the two radio buttons
    // in the group box exclude each other.
    connect(m_byNum, &QRadioButton::toggled, this, [this] { followSort(); });

    m_reportF = new TNordaRepF(shell, m_rep, this);
    // Fills from m_running, the criteria saved by the last display(), not from the current
    // widgets.
    m_rep.OnPrepare = [this](TNordaRep &r) { FillInvoiceList(books(), m_running, &r); };
    m_rep.OnDblClick = [this](TNordaRep &) { openRow(); };
    applyLanguage();
    // Called once so the first layout matches the default Date choice.
    followSort();
    resize(460, 560);
}

TInvoicesReportF::~TInvoicesReportF()
{
    // Stops the report before the members go away, since its callbacks capture this form.
    m_rep.stop();
}

TInvoicesReportF *TInvoicesReportF::open(Shell &shell)
{
    // Returns nullptr when the right is refused; otherwise the window is parented to the main
    // window and deletes itself on close.
    if (!requireRight(shell.books, right::InvoicesList))
        return nullptr;
    auto *f = new TInvoicesReportF(shell, shell.mainWindow);
    f->show();
    return f;
}

void TInvoicesReportF::showEvent(QShowEvent *event)
{
    TDefForm::showEvent(event);
    // Defaults are applied on the first show only, so hiding and showing the form again keeps what
    // the user entered.
    if (m_defaultsSet)
        return;
    m_defaultsSet = true;
    loadCheckLists();
    InvoiceListCriteria c;
    InvoiceListDefaults(books(), &c);
    m_begin->setDate(c.begin);
    m_end->setDate(c.end);
    m_currency->setCurrentIndex(m_currency->count() - 1); // "Invoice Currency"
}

void TInvoicesReportF::followSort()
{
    m_dates->setVisible(!m_byNum->isChecked());
    m_numbers->setVisible(m_byNum->isChecked());
}

InvoiceListCriteria TInvoicesReportF::criteria() const
{
    InvoiceListCriteria c;
    // Any non-positive account is stored as 0.
    c.account = m_account->account() > 0 ? m_account->account() : 0;
    c.currency = m_currency->currentData().toInt();
    c.byNumber = m_byNum->isChecked();
    c.begin = m_begin->date();
    c.end = m_end->date();
    c.beginNum = m_beginNum->text().toInt();
    c.endNum = m_endNum->text().toInt();
    // Limited by both the list size and kInvoiceListKinds, so the kinds array is never indexed
    // past its end.
    for (int i = 0; i < m_kinds->count() && i < kInvoiceListKinds; ++i)
        c.kinds[size_t(i)] = m_kinds->item(i)->checkState() == Qt::Checked;
    c.showName = m_showName->isChecked();
    c.showRemarks = m_showRemarks->isChecked();
    return c;
}

bool TInvoicesReportF::display()
{
    InvoiceListCriteria c = criteria();
    m_rep.Arabic = arabic();
    DeclareInvoiceList(books(), &c, &m_rep);
    // DeclareInvoiceList gets c by pointer and may change it; if kinds[0] is set afterwards, the
    // first item is shown checked again.
    if (c.kinds[0])
        m_kinds->item(0)->setCheckState(Qt::Checked);
    saveCheckLists();
    // Copied after DeclareInvoiceList, so OnPrepare fills with the criteria as that call left
    // them.
    m_running = c;
    m_reportF->Execute(this);
    return true;
}

void TInvoicesReportF::openRow()
{
    const int line = m_rep.CurrentLine;
    // An out-of-range current line, such as -1, opens nothing.
    if (line < 0 || line >= m_rep.lineCount())
        return;
    // The invoice seq is read from the row's text; a result of 0 opens nothing.
    const int seq = InvoiceListRowSeq(m_rep.lines()[line].Text);
    if (seq != 0)
        OpenDocument(books(), int(DocumentKind::Invoice), seq);
}

} // namespace orv
