/*
 * Builds the two journal report windows on TCashReportForm: the entries report and the daily
 * report. Each constructor lays out the criteria widgets, registers the row popup actions and
 * installs an OnPrepare callback that fills the report from m_running rather than from the live
 * widgets. display() reads the widgets into a criteria struct, declares the report, copies the
 * criteria into m_running and then calls execute(), so the fill uses the criteria that were just
 * declared. showEvent sets the defaults only on the first show, guarded by m_defaultsSet. rowData
 * turns a report line's text into the RowData the base form uses for its row actions.
 */
#include "JournalReportsF.h"

#include "ReportCriteria.h"
#include "shell/Rights.h"
#include "shell/ui/FormStyle.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QSpinBox>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace orv {

namespace {

// The range is set before the value so that a value such as 999999999 is not clamped to QSpinBox's
// default maximum of 99.
QSpinBox *numberBox(QWidget *parent, const char *name, int value)
{
    auto *e = new QSpinBox(parent);
    e->setObjectName(QLatin1String(name));
    e->setRange(1, 999999999);
    e->setValue(value);
    return e;
}

// The currency names, then the entry's own currency as the default.
QComboBox *currencyChoice(TDefForm *form, Books &books)
{
    auto *c = new QComboBox(form);
    c->setObjectName(QStringLiteral("CurrencyC"));
    const ConstantsBlock &block = books.settings().block;
    // The loop stops at the first empty name, so no currency after a gap is offered. Each item's
    // data is its currency index.
    for (int i = 0; i < ConstantsBlock::kCurrencyCount; ++i) {
        const QString name = block.currencyName(i);
        if (name.isEmpty())
            break;
        c->addItem(name, i);
    }
    // The last item carries -1 as its data, and criteria() passes that on as the currency. It
    // becomes the default because it is the last index.
    c->addItem(books.tr(QStringLiteral("Entry Currency")), -1);
    c->setCurrentIndex(c->count() - 1);
    style::setTag(c, style::kTagUntranslatedItems);
    return c;
}

// These are the row popup captions with the RowAction each one triggers. The daily form appends
// Item Card to this list.
QVector<QPair<QString, TCashReportForm::RowAction>> journalActions()
{
    return {{QStringLiteral("Entry"), TCashReportForm::raEntry},
            {QStringLiteral("Account Card"), TCashReportForm::raAccountCard},
            {QStringLiteral("Statement Of Account"), TCashReportForm::raStatement},
            {QStringLiteral("Movement"), TCashReportForm::raMovement}};
}

} // namespace

TEntryRepF::TEntryRepF(Shell &shell, QWidget *parent)
    : TCashReportForm(shell, parent)
{
    setObjectName(QStringLiteral("EntryRepF"));
    setWindowTitle(QStringLiteral("Entries Report"));
    auto *root = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    root->addLayout(form);
    m_sort = new QComboBox(this);
    m_sort->setObjectName(QStringLiteral("SortC"));
    m_sort->addItems({QStringLiteral("Date"), QStringLiteral("Num")});
    form->addRow(new QLabel(QStringLiteral("Sort By"), this), m_sort);

    // Page 0 holds the date range and page 1 the number range, matching the sort combo's Date and
    // Num items, because the combo's index is fed straight to setCurrentIndex.
    m_pages = new QStackedWidget(this);
    auto *datePage = new QWidget(m_pages);
    auto *dates = new QFormLayout(datePage);
    m_begin = criteriaDateEdit(datePage, "BeginD");
    m_end = criteriaDateEdit(datePage, "EndD");
    dates->addRow(new QLabel(QStringLiteral("Begin Date :"), datePage), m_begin);
    dates->addRow(new QLabel(QStringLiteral("End Date :"), datePage), m_end);
    auto *numPage = new QWidget(m_pages);
    auto *nums = new QFormLayout(numPage);
    m_beginNum = numberBox(numPage, "BeginNumE", 1);
    // The end number starts at the top of the range, so the number page covers every entry until
    // it is edited.
    m_endNum = numberBox(numPage, "EndNumE", 999999999);
    nums->addRow(new QLabel(QStringLiteral("Begin Num :"), numPage), m_beginNum);
    nums->addRow(new QLabel(QStringLiteral("End Num :"), numPage), m_endNum);
    m_pages->addWidget(datePage);
    m_pages->addWidget(numPage);
    form->addRow(m_pages);

    m_currency = currencyChoice(this, books());
    form->addRow(new QLabel(QStringLiteral("Currency :"), this), m_currency);
    m_accountNumber = new QCheckBox(QStringLiteral("Show Account Number"), this);
    m_accountNumber->setObjectName(QStringLiteral("AccountNumberC"));
    form->addRow(QString(), m_accountNumber);
    m_fields = criteriaCheckList(this, "FieldsL", entriesFieldCaptions());
    root->addWidget(m_fields, 1);
    addDisplayBar(root);

    connect(m_sort, &QComboBox::currentIndexChanged, m_pages, &QStackedWidget::setCurrentIndex);
    setRowActions(kJournalLineMenu, journalActions());
    // The fill reads m_running, which display() sets, and not the widgets, so edits made after
    // Display do not reach it.
    report().OnPrepare = [this](TNordaRep &r) { FillEntries(books(), m_running, &r); };
    applyLanguage();
    resize(460, 460);
}

// Returns nullptr without building anything when requireRight refuses right 4. Otherwise it shows
// a new form parented to the main window.
TEntryRepF *TEntryRepF::open(Shell &shell)
{
    if (!requireRight(shell.books, 4))
        return nullptr;
    auto *f = new TEntryRepF(shell, shell.mainWindow);
    f->show();
    return f;
}

// Defaults are applied only once, on the first show. Later shows keep whatever the user has set.
void TEntryRepF::showEvent(QShowEvent *event)
{
    TCashReportForm::showEvent(event);
    if (m_defaultsSet)
        return;
    m_defaultsSet = true;
    loadCheckLists();
    EntriesCriteria c;
    EntriesDefaults(books(), &c);
    m_begin->setDate(c.begin);
    m_end->setDate(c.end);
    const QString section = QStringLiteral("TEntryRepF");
    // A remembered SortBy of "1" selects Num. Any other stored text, including the default "0",
    // selects Date. Changing the index also switches the page through the connection made in the
    // constructor.
    m_sort->setCurrentIndex(rememberedValue(shell(), section, QStringLiteral("SortBy"), QStringLiteral("0")) ==
                                    QLatin1String("1")
                                ? 1
                                : 0);
    // Only the exact text "True" checks the box.
    m_accountNumber->setChecked(rememberedValue(shell(), section, QStringLiteral("ShowAccountNumber"),
                                                QStringLiteral("False")) == QLatin1String("True"));
}

// Both the date range and the number range are always filled, whichever page is showing. byDate
// tells the report which range applies.
EntriesCriteria TEntryRepF::criteria() const
{
    EntriesCriteria c;
    c.byDate = m_sort->currentIndex() == 0;
    c.begin = m_begin->date();
    c.end = m_end->date();
    c.beginNum = m_beginNum->value();
    c.endNum = m_endNum->value();
    // Either -1 for the entry's own currency or a currency index.
    c.currency = m_currency->currentData().toInt();
    c.accountNumber = m_accountNumber->isChecked();
    readCheckList(m_fields, &c.fields);
    return c;
}

// Settings are remembered before validation, so a refused request still keeps the sort, checkbox
// and check list choices.
bool TEntryRepF::display()
{
    saveCheckLists();
    const QString section = QStringLiteral("TEntryRepF");
    // Stores "0" or "1", the same text that showEvent compares against.
    rememberValue(shell(), section, QStringLiteral("SortBy"), QString::number(m_sort->currentIndex()));
    rememberValue(shell(), section, QStringLiteral("ShowAccountNumber"),
                  m_accountNumber->isChecked() ? QStringLiteral("True") : QStringLiteral("False"));
    const EntriesCriteria c = criteria();
    // A non-empty refusal is shown as an error, and the method returns false without declaring or
    // running a report.
    if (const QString refusal = EntriesRefusal(books(), c); !refusal.isEmpty()) {
        prompt().error(refusal);
        return false;
    }
    report().Arabic = arabic();
    DeclareEntries(books(), c, &report());
    // m_running is assigned after the declaration and before execute(), so the OnPrepare fill sees
    // these criteria.
    m_running = c;
    execute();
    return true;
}

// Only the entry number, account and line sequence are taken from the journal line. All other
// RowData fields stay at their defaults.
TCashReportForm::RowData TEntryRepF::rowData(const QString &lineText) const
{
    const JournalRowData j = JournalRowDataOf(lineText);
    RowData d;
    d.entryNum = j.entryNum;
    d.account = j.account;
    d.lineSeq = j.lineSeq;
    return d;
}

TDailyRepF::TDailyRepF(Shell &shell, QWidget *parent)
    : TCashReportForm(shell, parent)
{
    setObjectName(QStringLiteral("DailyRepF"));
    setWindowTitle(QStringLiteral("Daily Report"));
    auto *root = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    root->addLayout(form);
    // The date starts at the books' today.
    m_date = criteriaDateEdit(this, "DateD", books().today());
    form->addRow(new QLabel(QStringLiteral("Date :"), this), m_date);
    m_hide = new QCheckBox(QStringLiteral("Hide Movement Entry"), this);
    m_hide->setObjectName(QStringLiteral("HideMovementC"));
    form->addRow(QString(), m_hide);
    m_options = criteriaCheckList(this, "OptionsL", dailyOptionCaptions());
    root->addWidget(m_options, 1);
    addDisplayBar(root);

    // Uses the journal actions plus Item Card, which depends on the item fields that rowData
    // fills.
    QVector<QPair<QString, RowAction>> actions = journalActions();
    actions.append({QStringLiteral("Item Card"), raItemCard});
    setRowActions(kJournalLineMenu, actions);
    report().OnPrepare = [this](TNordaRep &r) { FillDaily(books(), m_running, &r); };
    applyLanguage();
    resize(420, 360);
}

// Returns nullptr when right 20 is refused.
TDailyRepF *TDailyRepF::open(Shell &shell)
{
    if (!requireRight(shell.books, 20))
        return nullptr;
    auto *f = new TDailyRepF(shell, shell.mainWindow);
    f->show();
    return f;
}

// Focus goes to the date so that pressing Enter at once runs the report through keyPressEvent.
void TDailyRepF::showEvent(QShowEvent *event)
{
    TCashReportForm::showEvent(event);
    if (m_defaultsSet)
        return;
    m_defaultsSet = true;
    loadCheckLists();
    m_date->setFocus();
}

// Return or Enter while the date edit has focus runs display() and consumes the key. Any other
// key, or Enter elsewhere, goes to the base form.
void TDailyRepF::keyPressEvent(QKeyEvent *event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && m_date->hasFocus()) {
        display();
        return;
    }
    TCashReportForm::keyPressEvent(event);
}

DailyCriteria TDailyRepF::criteria() const
{
    DailyCriteria c;
    c.date = m_date->date();
    c.hideMovement = m_hide->isChecked();
    readCheckList(m_options, &c.options);
    return c;
}

// There is no refusal check and no remembered sort here, so the method always returns true.
bool TDailyRepF::display()
{
    saveCheckLists();
    const DailyCriteria c = criteria();
    report().Arabic = arabic();
    DeclareDaily(books(), c, &report());
    m_running = c;
    execute();
    return true;
}

// Parses the line twice: once for the journal fields and once for the item reference, so that Item
// Card has a kind and a code to open.
TCashReportForm::RowData TDailyRepF::rowData(const QString &lineText) const
{
    const JournalRowData j = JournalRowDataOf(lineText);
    const DailyItemRef item = DailyItemRefOf(lineText);
    RowData d;
    d.entryNum = j.entryNum;
    d.account = j.account;
    d.lineSeq = j.lineSeq;
    d.itemKind = item.kind;
    d.itemCode = item.code;
    return d;
}

} // namespace orv
