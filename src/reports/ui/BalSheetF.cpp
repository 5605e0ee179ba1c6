/*
 * Two report criteria windows, Final Accounts and Stock Report, both built on TCashReportForm,
 * which supplies the display bar, the report object and execute(). Each constructor lays out its
 * controls and points the report's OnPrepare at the matching Fill function with m_running.
 * display() copies the controls into m_running via criteria(), declares the report and executes
 * it. Defaults come once, on the first show, from the matching Defaults function. A carat change
 * resets the gold price from the books, except while defaults load, when a signal blocker keeps
 * the default price.
 */
#include "BalSheetF.h"

#include "NordaRepF.h"
#include "ReportCriteria.h"
#include "posting/Numbers.h"
#include "reports/ReportText.h"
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
#include <QVBoxLayout>

namespace orv {

namespace {
// Right numbers passed to requireRight by the two open() functions.
constexpr int kFinalAccountsRight = 22;
constexpr int kStockReportRight = 123;

// Amounts have two decimals and run from 0 to 1e12, so negative amounts cannot be entered.
QDoubleSpinBox *amountEdit(QWidget *parent, const char *name)
{
    auto *e = new QDoubleSpinBox(parent);
    e->setObjectName(QLatin1String(name));
    e->setDecimals(2);
    e->setRange(0, 1e12);
    return e;
}

// criteria() uses the combo's index as the carat, so item order must match the carat numbering
// reportCaratItems produces.
QComboBox *caratCombo(Books &books, QWidget *parent)
{
    auto *c = new QComboBox(parent);
    c->setObjectName(QStringLiteral("CaratC"));
    c->addItems(reportCaratItems(books));
    style::setTag(c, style::kTagUntranslatedItems);
    return c;
}
} // namespace

TBalSheetF::TBalSheetF(Shell &shell, QWidget *parent) : TCashReportForm(shell, parent)
{
    setObjectName(QStringLiteral("BalSheetF"));
    setWindowTitle(QStringLiteral("Final Accounts"));
    auto *root = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    root->addLayout(top, 1);

    m_sections = new QListWidget(this);
    m_sections->setObjectName(QStringLiteral("AccListE"));
    // criteria() clamps the current row to 0..4, so no selection (row -1) reads as section 0.
    m_sections->addItems(finalSectionCaptions());
    m_sections->setSelectionMode(QAbstractItemView::SingleSelection);
    top->addWidget(m_sections);

    auto *right = new QVBoxLayout;
    top->addLayout(right);
    right->addWidget(new QLabel(QStringLiteral("Accounts"), this));
    m_options = criteriaCheckList(this, "DispOptE", finalOptionCaptions());
    right->addWidget(m_options);

    auto *form = new QFormLayout;
    root->addLayout(form);
    m_level = new QSpinBox(this);
    m_level->setObjectName(QStringLiteral("LevelE"));
    m_level->setRange(0, 1000);
    form->addRow(new QLabel(QStringLiteral("Level :"), this), m_level);
    m_carat = caratCombo(books(), this);
    auto *caratL = new QLabel(QStringLiteral("Carat :"), this);
    form->addRow(caratL, m_carat);
    m_goldPrice = amountEdit(this, "GoldPriceE");
    auto *priceL = new QLabel(QStringLiteral("Gold Price :"), this);
    form->addRow(priceL, m_goldPrice);
    m_diamondRate = amountEdit(this, "DiamondRateE");
    auto *rateL = new QLabel(QStringLiteral("Diamond Rate :"), this);
    form->addRow(rateL, m_diamondRate);
    // The books' span: the title line and the valuation date.
    m_begin = criteriaDateEdit(this, "BeginD");
    m_end = criteriaDateEdit(this, "EndD");
    // Hidden but still set by the defaults and read by criteria(), so the span reaches the report.
    m_begin->hide();
    m_end->hide();

    // With gold accounting disabled, these rows are hidden and the window is made shorter, but
    // criteria() still reads their values.
    if (books().settings().block.disableGoldAccounting()) {
        for (QWidget *w : std::initializer_list<QWidget *>{caratL, m_carat, priceL, m_goldPrice, rateL, m_diamondRate})
            w->hide();
    }

    addDisplayBar(root);
    // std::max maps an empty combo's index -1 to carat 0 before the price lookup.
    connect(m_carat, &QComboBox::currentIndexChanged, this,
            [this](int carat) { m_goldPrice->setValue(FinalAccountsGoldPrice(books(), std::max(carat, 0))); });
    // rowData below supplies the account these row actions use.
    setRowActions(kFinalAccountsMenu, {{QStringLiteral("Account Card"), raAccountCard},
                                       {QStringLiteral("Account Statement"), raStatement}});
    report().OnPrepare = [this](TNordaRep &r) { FillFinalAccounts(books(), m_running, &r); };
    applyLanguage();
    resize(460, books().settings().block.disableGoldAccounting() ? 196 : 360);
}

TBalSheetF *TBalSheetF::open(Shell &shell)
{
    if (!requireRight(shell.books, kFinalAccountsRight))
        return nullptr;
    auto *f = new TBalSheetF(shell, shell.mainWindow);
    f->show();
    return f;
}

void TBalSheetF::showEvent(QShowEvent *event)
{
    TCashReportForm::showEvent(event);
    if (m_defaultsSet)
        return;
    m_defaultsSet = true;
    loadCheckLists();
    FinalAccountsCriteria c;
    FinalAccountsDefaults(books(), &c);
    m_sections->setCurrentRow(int(c.section));
    m_begin->setDate(c.begin);
    m_end->setDate(c.end);
    // Blocks the carat signal so that setting the default carat does not overwrite the default
    // gold price with one recomputed from the books.
    const QSignalBlocker block(m_carat);
    m_carat->setCurrentIndex(c.carat);
    m_goldPrice->setValue(c.goldPrice);
    m_diamondRate->setValue(c.diamondRate);
    m_sections->setFocus();
}

FinalAccountsCriteria TBalSheetF::criteria() const
{
    FinalAccountsCriteria c;
    c.section = FinalSection(std::clamp(m_sections->currentRow(), 0, 4));
    // Both options start true; the list's first and second entries map to partial and closed
    // accounts, in that order.
    std::array<bool, 2> options{true, true};
    readCheckList(m_options, &options);
    c.partialAccounts = options[0];
    c.closedAccounts = options[1];
    c.level = m_level->value();
    c.carat = std::max(m_carat->currentIndex(), 0);
    c.goldPrice = m_goldPrice->value();
    c.diamondRate = m_diamondRate->value();
    c.begin = m_begin->date();
    c.end = m_end->date();
    return c;
}

bool TBalSheetF::display()
{
    saveCheckLists();
    m_running = criteria();
    // No refusal check here, unlike the statement window, so display always returns true.
    DeclareFinalAccounts(books(), m_running, &report());
    execute();
    return true;
}

TCashReportForm::RowData TBalSheetF::rowData(const QString &lineText) const
{
    RowData d;
    // The account is hidden field 1 of the row text; a missing or non-numeric field gives account
    // 0.
    d.account = reportHidden(lineText).value(1).toInt();
    return d;
}

TStockRepF::TStockRepF(Shell &shell, QWidget *parent) : TCashReportForm(shell, parent)
{
    setObjectName(QStringLiteral("StockRepF"));
    setWindowTitle(QStringLiteral("Stock Report"));
    auto *root = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    root->addLayout(form);
    m_begin = criteriaDateEdit(this, "BeginD");
    m_end = criteriaDateEdit(this, "EndD");
    form->addRow(new QLabel(QStringLiteral("Begin Date :"), this), m_begin);
    form->addRow(new QLabel(QStringLiteral("End Date :"), this), m_end);
    m_goldPrice = amountEdit(this, "GoldPriceE");
    form->addRow(new QLabel(QStringLiteral("Gold Price :"), this), m_goldPrice);
    m_diamondRate = amountEdit(this, "DiamondRateE");
    form->addRow(new QLabel(QStringLiteral("Diamond Rate :"), this), m_diamondRate);
    m_carat = caratCombo(books(), this);
    form->addRow(new QLabel(QStringLiteral("Carat :"), this), m_carat);
    m_currency = new QComboBox(this);
    m_currency->setObjectName(QStringLiteral("CurrencyC"));
    // At most 160 currencies are listed, stopping at the first empty name; the item's position is
    // the currency index that criteria() returns.
    for (int i = 0; i < 160; ++i) {
        const QString name = books().settings().block.currencyName(i);
        if (name.isEmpty())
            break;
        m_currency->addItem(name);
    }
    style::setTag(m_currency, style::kTagUntranslatedItems);
    form->addRow(new QLabel(QStringLiteral("Currency :"), this), m_currency);
    addDisplayBar(root);
    connect(m_carat, &QComboBox::currentIndexChanged, this,
            [this](int carat) { m_goldPrice->setValue(StockReportGoldPrice(books(), std::max(carat, 0))); });
    report().OnPrepare = [this](TNordaRep &r) { FillStockReport(books(), m_running, &r); };
    applyLanguage();
    resize(420, 300);
}

TStockRepF *TStockRepF::open(Shell &shell)
{
    if (!requireRight(shell.books, kStockReportRight))
        return nullptr;
    auto *f = new TStockRepF(shell, shell.mainWindow);
    f->show();
    return f;
}

void TStockRepF::showEvent(QShowEvent *event)
{
    TCashReportForm::showEvent(event);
    if (m_defaultsSet)
        return;
    m_defaultsSet = true;
    StockReportCriteria c;
    StockReportDefaults(books(), &c);
    m_begin->setDate(c.begin);
    m_end->setDate(c.end);
    const QSignalBlocker block(m_carat);
    m_carat->setCurrentIndex(c.carat);
    m_goldPrice->setValue(c.goldPrice);
    m_diamondRate->setValue(c.diamondRate);
    // If this index leaves no selection, criteria() maps the resulting -1 to currency 0.
    m_currency->setCurrentIndex(c.currency);
}

StockReportCriteria TStockRepF::criteria() const
{
    StockReportCriteria c;
    c.begin = m_begin->date();
    c.end = m_end->date();
    c.goldPrice = m_goldPrice->value();
    c.diamondRate = m_diamondRate->value();
    c.carat = std::max(m_carat->currentIndex(), 0);
    c.currency = std::max(m_currency->currentIndex(), 0);
    return c;
}

bool TStockRepF::display()
{
    // No check lists here, so unlike the final accounts window nothing is saved first.
    m_running = criteria();
    DeclareStockReport(books(), m_running, &report());
    execute();
    return true;
}

} // namespace orv
