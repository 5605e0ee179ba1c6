/*
 * Builds the statement-of-account criteria window and runs the statement report from it. The
 * constructor lays out the account, kind, date, currency and check-list controls, and wires each
 * combo or option change to followCurrency or enableColumns, so the second currency and the
 * simple-column list keep tracking the other criteria. Defaults are applied once, on first show.
 * display() reads the controls through criteria(), validates them, declares the report and keeps
 * the result in m_running. The report's OnPrepare fill and the row menu actions read m_running, so
 * rows act on the criteria that produced them even if the controls have since been edited.
 */
#include "AccStateF.h"

#include "NordaRepF.h"
#include "ReportCriteria.h"
#include "accounts/ui/AccEdit.h"
#include "accounts/ui/AccPostF.h"
#include "accounts/ui/EntryF.h"
#include "posting/OpenDocument.h"
#include "reports/StatementDocument.h"
#include "shell/Rights.h"
#include "shell/ui/FormStyle.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace orv {

namespace {

// Row popup and double-click actions; raPostAccount uses only the running account, while the other
// two need a valid current row.
enum RowAction { raEntry, raMovement, raPostAccount };

} // namespace

TAccStateF::TAccStateF(Shell &shell, QWidget *parent)
    : TDefForm(shell, parent)
{
    setObjectName(QStringLiteral("AccStateF"));
    setWindowTitle(QStringLiteral("Statement Of Account"));
    setAttribute(Qt::WA_DeleteOnClose);

    auto *root = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    root->addLayout(form);

    m_account = new TAccEdit(shell, this);
    m_account->setObjectName(QStringLiteral("AccountE"));
    m_account->setAllowInactive(false);
    form->addRow(new QLabel(QStringLiteral("Account :"), this), m_account);

    m_kind = new QComboBox(this);
    m_kind->setObjectName(QStringLiteral("KindC"));
    // Index 0 is simple and 1 is detailed; criteria() tests for index 1, and the stacked pages are
    // added in the same order.
    m_kind->addItems({QStringLiteral("Simple"), QStringLiteral("Detailed")});
    form->addRow(new QLabel(QStringLiteral("Kind :"), this), m_kind);

    m_begin = criteriaDateEdit(this, "BeginD");
    m_end = criteriaDateEdit(this, "EndD");
    form->addRow(new QLabel(QStringLiteral("Begin Date :"), this), m_begin);
    form->addRow(new QLabel(QStringLiteral("End Date :"), this), m_end);

    // Currency names are the folder's own: they are not translated.
    m_currency = new QComboBox(this);
    m_currency->setObjectName(QStringLiteral("CurrencyC"));
    m_currency2 = new QComboBox(this);
    m_currency2->setObjectName(QStringLiteral("Currency2C"));
    const ConstantsBlock &block = books().settings().block;
    // Named currencies stop at the first empty name. Each item's data is its currency index, and
    // the appended sentinel items carry kAccountCurrency or kEntryCurrency, so criteria() reads
    // item data rather than positions.
    for (int i = 0; i < ConstantsBlock::kCurrencyCount; ++i) {
        const QString name = block.currencyName(i);
        if (name.isEmpty())
            break;
        m_currency->addItem(name, i);
        m_currency2->addItem(name, i);
        ++m_currencyCount;
    }
    m_currency->addItem(t(QStringLiteral("Account Currency")), kAccountCurrency);
    m_currency2->addItem(t(QStringLiteral("Entry Currency")), kEntryCurrency);
    style::setTag(m_currency, style::kTagUntranslatedItems);
    style::setTag(m_currency2, style::kTagUntranslatedItems);
    form->addRow(new QLabel(QStringLiteral("Currency :"), this), m_currency);
    form->addRow(new QLabel(QStringLiteral("Currency 2 :"), this), m_currency2);

    auto *lists = new QHBoxLayout;
    m_options = criteriaCheckList(this, "OptionsL", statementOptionCaptions());
    m_simple = criteriaCheckList(this, "SimpleL", simpleColumnCaptions());
    m_detailed = criteriaCheckList(this, "DetailedL", detailedColumnCaptions());
    m_pages = new QStackedWidget(this);
    // Page order matches the kind combo's indices, so the kind's index can be passed straight to
    // setCurrentIndex.
    m_pages->addWidget(m_simple);
    m_pages->addWidget(m_detailed);
    lists->addWidget(m_options);
    lists->addWidget(m_pages);
    root->addLayout(lists, 1);

    root->addWidget(newDisplayBar([this] { display(); }));
    // A kind change also reruns followCurrency, because the whole criteria, the kind included,
    // feed StatementCurrency2Enabled and SimpleColumnEnabled.
    connect(m_kind, &QComboBox::currentIndexChanged, this, [this](int kind) {
        m_pages->setCurrentIndex(kind);
        followCurrency();
    });
    connect(m_currency, &QComboBox::currentIndexChanged, this, [this] { followCurrency(); });
    connect(m_currency2, &QComboBox::currentIndexChanged, this, [this] { enableColumns(); });
    connect(m_options, &QListWidget::itemChanged, this, [this] { enableColumns(); });

    // The report window shares m_rep with this form; the fill reads m_running, not the live
    // controls.
    m_reportF = new TNordaRepF(shell, m_rep, this);
    m_rowMenu = new QMenu(m_reportF);
    m_rowMenu->addAction(t(QStringLiteral("Entry")), this, [this] { rowAction(raEntry); });
    m_rowMenu->addAction(t(QStringLiteral("Movement")), this, [this] { rowAction(raMovement); });
    m_rowMenu->addAction(t(QStringLiteral("Post Account")), this, [this] { rowAction(raPostAccount); });
    m_reportF->setLineMenu(kStatementMenu, m_rowMenu);
    m_rep.OnPrepare = [this](TNordaRep &r) { FillStatement(books(), m_running, &r); };
    m_rep.OnDblClick = [this](TNordaRep &) { rowAction(raEntry); };

    applyLanguage();
    resize(560, 460);
}

TAccStateF::~TAccStateF()
{
    // The report's callbacks capture this, so it is stopped in the destructor body, before the
    // form's members go.
    m_rep.stop();
}

TAccStateF *TAccStateF::open(Shell &shell, int account)
{
    // Without the statement right no window is made and callers get nullptr.
    if (!requireRight(shell.books, right::StatementOfAccount))
        return nullptr;
    auto *f = new TAccStateF(shell, shell.mainWindow);
    // An account of zero or less leaves the account field as it is.
    if (account > 0)
        f->setAccount(account);
    f->show();
    return f;
}

void TAccStateF::setAccount(int seq)
{
    m_account->setAccount(seq);
}

void TAccStateF::showEvent(QShowEvent *event)
{
    TDefForm::showEvent(event);
    // Defaults apply on the first show only, so hiding and reshowing keeps the user's edits.
    if (m_defaultsSet)
        return;
    m_defaultsSet = true;
    loadCheckLists();
    StatementCriteria c;
    StatementDefaults(books(), &c);
    m_begin->setDate(c.begin);
    m_end->setDate(c.end);
    m_kind->setCurrentIndex(0);
    // The last item is the "Account Currency" sentinel, appended after the named currencies.
    m_currency->setCurrentIndex(m_currency->count() - 1); // "Account Currency"
    m_currency2->setCurrentIndex(0);                       // the main currency
    // Called explicitly, since setCurrentIndex emits no change signal when the index is already
    // the one set.
    followCurrency();
}

StatementCriteria TAccStateF::criteria() const
{
    StatementCriteria c;
    // An empty or unset account reads as 0, which StatementRefusal can then refuse.
    c.account = m_account->account() > 0 ? m_account->account() : 0;
    c.detailed = m_kind->currentIndex() == 1;
    c.begin = m_begin->date();
    c.end = m_end->date();
    c.currency = m_currency->currentData().toInt();
    c.currency2 = m_currency2->currentData().toInt();
    readCheckList(m_options, &c.options);
    readCheckList(m_simple, &c.simple);
    readCheckList(m_detailed, &c.details);
    return c;
}

void TAccStateF::followCurrency()
{
    const StatementCriteria c = criteria();
    // When the second currency is not free, it follows the first: "Account Currency" maps to
    // "Entry Currency", and named currency 2 selects the item whose data is 2. If no item matches,
    // the selection stays.
    const bool free = StatementCurrency2Enabled(c);
    m_currency2->setEnabled(free);
    if (!free) {
        const int follow = c.currency == kAccountCurrency ? kEntryCurrency : c.currency;
        const int at = m_currency2->findData(follow);
        if (at >= 0)
            m_currency2->setCurrentIndex(at);
    }
    enableColumns();
}

void TAccStateF::enableColumns()
{
    const StatementCriteria c = criteria();
    // Only the simple list is gated; the item at position i stands for SimpleColumn(i).
    for (int i = 0; i < m_simple->count(); ++i) {
        QListWidgetItem *item = m_simple->item(i);
        const bool on = SimpleColumnEnabled(c, SimpleColumn(i));
        // Only the enabled flag changes and the check state is kept, which is why display() clears
        // disabled columns itself.
        item->setFlags(on ? item->flags() | Qt::ItemIsEnabled : item->flags() & ~Qt::ItemIsEnabled);
    }
}

bool TAccStateF::display()
{
    // Check-list states are saved before validation, so they are kept even when the display is
    // refused.
    saveCheckLists();
    StatementCriteria c = criteria();
    const QString refusal = StatementRefusal(books(), c);
    if (!refusal.isEmpty()) {
        prompt().error(refusal);
        m_account->setFocus();
        return false;
    }
    // Equal begin and end dates pass; only an end strictly before the begin is refused.
    if (c.end < c.begin) {
        prompt().error(t(QStringLiteral("The end date is before the begin date.")));
        return false;
    }
    // Columns the lists have disabled do not show.
    for (int i = 0; i < scCount; ++i)
        if (!(m_simple->item(i)->flags() & Qt::ItemIsEnabled))
            c.simple[size_t(i)] = false;
    m_rep.Arabic = arabic();
    // DeclareStatement takes c by pointer and can refuse. m_running changes only after it
    // succeeds, so a refusal leaves the previous report's rows on their own criteria.
    if (!DeclareStatement(books(), &c, &m_rep))
        return false;
    m_running = c;
    // The menu's parent is the report window, so its direction is set from this form's direction
    // on each display.
    m_rowMenu->setLayoutDirection(layoutDirection());
    m_reportF->Execute(this);
    return true;
}

void TAccStateF::rowAction(int what)
{
    if (what == raPostAccount) {
        TAccPostF::open(shell(), m_running.account);
        return;
    }
    // With no current row, or one past the end, nothing happens.
    const int line = m_rep.CurrentLine;
    if (line < 0 || line >= m_rep.lineCount())
        return;
    const StatementRowSource src = StatementRowSourceOf(m_rep.lines()[line].Text);
    if (!src.valid)
        return;
    switch (what) {
    case raEntry:
        // An entry number of 0 means the row has no entry, so nothing opens.
        if (src.entryNum != 0)
            TEntryF::openEntry(shell(), src.entryNum);
        return;
    case raMovement:
        OpenStatementMovement(books(), src);
        return;

    default:
        return;
    }
}

void TAccStateF::keyPressEvent(QKeyEvent *event)
{
    // Ctrl+Enter runs the display; a plain Enter moves focus forward, and Shift+Enter moves it
    // backward.
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && (event->modifiers() & Qt::ControlModifier)) {
        display();
        return;
    }
    if (enter) {
        focusNextPrevChild(!(event->modifiers() & Qt::ShiftModifier));
        return;
    }
    TDefForm::keyPressEvent(event);
}

void registerStatementWindow(Shell &shell)
{
    // The opener captures shell by reference, so shell must outlive the books' registration. A key
    // that does not convert to an int gives 0, which opens the window with no account.
    SetDocumentOpener(shell.books, DocumentKind::AccountStatement,
                      [&shell](const QVariant &key) { TAccStateF::open(shell, key.toInt()); });
}

} // namespace orv
