/*
 * Builds the Constants window, which edits a copy of the folder's settings on tabbed pages, and
 * the shared helpers it uses: number grid cells, the settings button bar and settings grids. The
 * constructor builds every page, then fillPages copies the settings record into the widgets.
 * readPages copies every widget back into the copy, and saveConstants passes that copy to
 * SaveConstants before closing. The carat grid has its own fill and read pair, so Calc Prices can
 * run on the carat values being edited and show its results in place. The carat and retail pages
 * are built and filled even when gold accounting hides their tabs, so reading never meets a
 * missing widget.
 */
#include "CurInpF.h"

#include "FormStyle.h"
#include "LangDicF.h"
#include "WorkBitBtn.h"
#include "accounts/ui/AccEdit.h"
#include "shell/Constants.h"
#include "shell/Rights.h"
#include "store/Codecs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QDoubleValidator>
#include <QFormLayout>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace orv {

// ---- number cells ------------------------------------------------------------------

TNumberDelegate::TNumberDelegate(int decimals, QObject *parent, double minimum, double maximum)
    : LeftToRightDelegate(parent, Qt::AlignRight)
    , m_decimals(decimals)
    , m_min(minimum)
    , m_max(maximum)
{
}

// The locale argument is ignored. QString::number always formats in the C locale, so 1234.5 with 2
// decimals shows as "1234.50", with a '.' point and no group separators.
QString TNumberDelegate::displayText(const QVariant &value, const QLocale &) const
{
    // A cell with no data, or with an empty string, stays blank instead of showing 0.
    if (!value.isValid() || value.toString().isEmpty())
        return QString();
    return QString::number(value.toDouble(), 'f', m_decimals);
}

QWidget *TNumberDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &) const
{
    auto *e = new QLineEdit(parent);
    // Typing is limited to [m_min, m_max] with at most m_decimals digits after the point. The
    // validator is a child of the editor, so it is deleted with it.
    auto *v = new QDoubleValidator(m_min, m_max, m_decimals, e);
    // The C locale makes '.' the decimal point whatever the user's locale, matching the parse in
    // setModelData. Standard notation rejects exponent forms such as 1e5.
    v->setLocale(QLocale::c());
    v->setNotation(QDoubleValidator::StandardNotation);
    e->setValidator(v);
    e->setFrame(false);
    e->setLayoutDirection(Qt::LeftToRight);
    e->setAlignment(Qt::AlignRight);
    return e;
}

void TNumberDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    // The editor opens with the display text, so a value with more digits than m_decimals opens
    // rounded. For example, 1.23456 with 2 decimals opens as "1.23", and committing stores 1.23.
    static_cast<QLineEdit *>(editor)->setText(displayText(index.data(Qt::EditRole), QLocale::c()));
}

void TNumberDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    const QString text = static_cast<QLineEdit *>(editor)->text().trimmed();
    bool ok = false;
    // Text that does not parse, including an empty field, is stored as 0.0, so clearing a cell
    // writes zero rather than an empty value.
    const double v = QLocale::c().toDouble(text, &ok);
    model->setData(index, ok ? v : 0.0, Qt::EditRole);
}

void showDictionaryEditor(Shell &shell, QWidget *parent)
{
    // One dictionary window is tracked for the whole run. The QPointer turns null when the
    // WA_DeleteOnClose window is deleted, so the next call builds a fresh one.
    static QPointer<TLangDicF> open;
    if (open) {
        open->raise();
        open->activateWindow();
        return;
    }
    auto *w = new TLangDicF(shell, parent);
    w->setAttribute(Qt::WA_DeleteOnClose);
    open = w;
    w->show();
}

void addSettingsButtons(TDefForm *window, QHBoxLayout *bar, TWorkBitBtn **ok, TWorkBitBtn **dictionary)
{
    *ok = new TWorkBitBtn(TWorkBtnType::btOk, window);
    (*ok)->setObjectName(QStringLiteral("OkB"));
    auto *exit = new TWorkBitBtn(TWorkBtnType::btClose, window);
    exit->setObjectName(QStringLiteral("ExitB"));
    *dictionary = new TWorkBitBtn(TWorkBtnType::btCustom, window);
    (*dictionary)->setObjectName(QStringLiteral("DictionaryB"));
    (*dictionary)->setText(QStringLiteral("Dictionary"));
    // With auto-default off, a focused button does not become the one that Enter presses while the
    // user types in grids and edits.
    for (TWorkBitBtn *b : {*ok, exit, *dictionary})
        b->setAutoDefault(false);
    bar->addWidget(*dictionary);
    bar->addStretch();
    bar->addWidget(*ok);
    bar->addWidget(exit);
    // The window is the connection's context, so the connection ends with the window. The editor
    // opened from here is the window's child.
    QObject::connect(*dictionary, &QPushButton::clicked, window,
                     [window] { showDictionaryEditor(window->shell(), window); });
}

QTableWidget *settingsGrid(QWidget *parent, const char *name, int rows, const QStringList &headings)
{
    // The column count comes from the headings, and the row count is fixed here. Only the store
    // grid is resized later, by setStoreRows.
    auto *g = new QTableWidget(rows, int(headings.size()), parent);
    g->setObjectName(QString::fromLatin1(name));
    g->setHorizontalHeaderLabels(headings);
    g->setAlternatingRowColors(true);
    g->verticalHeader()->setDefaultSectionSize(22);
    g->horizontalHeader()->setStretchLastSection(true);
    return g;
}

namespace {

QTableWidgetItem *textItem(const QString &text)
{
    // A plain text item. The grid takes ownership once it is placed with setItem.
    return new QTableWidgetItem(text);
}

QTableWidgetItem *numberItem(double v)
{
    auto *item = new QTableWidgetItem;
    // The double is stored under EditRole, so TNumberDelegate and cellNumber read it as a number
    // rather than as text.
    item->setData(Qt::EditRole, v);
    return item;
}

QString cellText(const QTableWidget *g, int row, int col)
{
    const QTableWidgetItem *item = g->item(row, col);
    // A missing item reads as an empty string. Surrounding spaces are dropped.
    return item ? item->text().trimmed() : QString();
}

double cellNumber(const QTableWidget *g, int row, int col)
{
    const QTableWidgetItem *item = g->item(row, col);
    // A missing item, or data that does not convert, reads as 0.0.
    return item ? item->data(Qt::EditRole).toDouble() : 0.0;
}

QDoubleSpinBox *percentBox(QWidget *parent, const QString &name, int decimals = 2)
{
    auto *b = new QDoubleSpinBox(parent);
    b->setObjectName(name);
    b->setDecimals(decimals);
    // The wide range keeps QDoubleSpinBox's default limits from clipping stored values, and
    // negative percentages are allowed.
    b->setRange(-1e9, 1e9);
    b->setLayoutDirection(Qt::LeftToRight);
    return b;
}

// Column indexes of the currency grid. Their order must match the headings in buildCurrencyPage,
// and CaratCol must likewise match buildCaratsPage.
enum CurCol { CurName, CurDecimal, CurSymbol, CurBeginRate };
enum CaratCol { CaratName, CaratCount, CaratStart, CaratPurchase, CaratSale, CaratMain };

} // namespace

// ---- the window ---------------------------------------------------------------------------

TCurInpF::TCurInpF(Shell &shell, QWidget *parent)
    : TDefForm(shell, parent)
    , m_work(shell.books.settings())
{
    setObjectName(QStringLiteral("CurInpF"));
    setWindowTitle(QStringLiteral("Constants"));

    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("PageControl"));
    // Read once, so the set of tabs is fixed for the life of the window.
    const bool gold = !m_work.block.disableGoldAccounting();
    // Every page is recorded in m_pageOf before its tab is added. A page that is never added stays
    // absent from the hash, and page() checks the tab widget as well.
    auto add = [this](Page p, QWidget *w, const char *caption) {
        m_pageOf.insert(int(p), w);
        m_pages->addTab(w, QString::fromLatin1(caption));
    };
    add(Page::Currency, buildCurrencyPage(), "Currency");
    add(Page::Accounts, buildAccountsPage(), "Accounts");
    add(Page::Stores, buildStoresPage(), "Stores");
    add(Page::Options, buildOptionsPage(), "&Options");
    // Built before the test because fillPages, readPages and the m_calc connection below use this
    // page's widgets whether or not its tab is shown.
    QWidget *carats = buildCaratsPage();
    if (gold)
        add(Page::GoldCarats, carats, "Gold Carats");
    add(Page::Watches, buildWatchesPage(), "Watches");
    QWidget *retail = buildRetailPage();
    if (gold)
        add(Page::RetailPrice, retail, "Retail Price");
    // Pages left out still hold the values, so OK writes them back unchanged.
    if (!gold) {
        // The untabbed pages were created without a parent. Reparenting makes the window delete
        // them, and hiding keeps them from drawing over the window.
        carats->setParent(this);
        carats->hide();
        retail->setParent(this);
        retail->hide();
    }

    QHBoxLayout *bar = nullptr;
    // newButtonBar sets bar, which addSettingsButtons needs, so this call must come first.
    QFrame *bottom = newButtonBar(&bar);
    addSettingsButtons(this, bar, &m_ok, &m_dictionary);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_pages, 1);
    layout->addWidget(bottom);
    resize(820, 560);

    connect(m_ok, &QPushButton::clicked, this, &TCurInpF::saveConstants);
    // m_calc exists only because buildCaratsPage has already run.
    connect(m_calc, &QPushButton::clicked, this, &TCurInpF::calcPrices);

    // Filling comes after every page is built, and applyLanguage runs last, once every widget and
    // item exists.
    fillPages();
    applyLanguage();
}

TCurInpF *TCurInpF::showConstants(Shell &shell, Page page)
{
    // Returns nullptr without opening anything when no books are open or the user lacks the
    // Constants right.
    if (!shell.books.isOpen() || !shell.books.hasRight(right::Constants))
        return nullptr;
    return showSingleWindow<TCurInpF>(shell, [&shell, page] {
        auto *w = new TCurInpF(shell);
        // The page is chosen inside the factory lambda, when the window is built. A page left out
        // makes page() return nullptr, so the first tab stays current.
        if (QWidget *p = w->page(page))
            w->pages()->setCurrentWidget(p);
        return w;
    });
}

QWidget *TCurInpF::page(Page p) const
{
    QWidget *w = m_pageOf.value(int(p));
    // The tab widget must also hold the page, so a page that was built but never given a tab gives
    // nullptr.
    return w && m_pages->indexOf(w) >= 0 ? w : nullptr;
}

QWidget *TCurInpF::buildCurrencyPage()
{
    auto *page = new QWidget;
    // One row for each currency slot, so fillPages and readPages can index rows by slot number.
    m_currencies = settingsGrid(page, "CurrencyTbl", ConstantsBlock::kCurrencyCount,
                            {QStringLiteral("Currency"), QStringLiteral("Decimal"), QStringLiteral("Symbol"),
                             QStringLiteral("Begining Rate")});
    // Decimals are whole numbers from 0 to kMaxCurrencyDecimals. The beginning rate allows 7
    // decimals, has no negative values and uses the default upper limit.
    m_currencies->setItemDelegateForColumn(CurDecimal, new TNumberDelegate(0, m_currencies, 0, ConstantsBlock::kMaxCurrencyDecimals));
    m_currencies->setItemDelegateForColumn(CurBeginRate, new TNumberDelegate(7, m_currencies, 0));
    m_currencies->setColumnWidth(CurName, 250);
    m_currencies->setColumnWidth(CurSymbol, 90);
    (new QVBoxLayout(page))->addWidget(m_currencies);
    return page;
}

QWidget *TCurInpF::buildAccountsPage()
{
    auto *page = new QWidget;
    m_accounts = settingsGrid(page, "AccountsTbl", kNamedDefaultAccounts, {QStringLiteral("Name"), QStringLiteral("Account")});
    auto *cell = new TOvcTCAccNum(shell(), m_accounts);
    cell->prototype().setShowCode(false); // chosen by account number
    cell->prototype().setShowName(true);
    cell->prototype().setAccType(TAccType(atPartial));
    // Column 1 edits the account through the account cell, which reads and writes the account
    // number under EditRole. Column 0 is made read-only in fillPages.
    m_accounts->setItemDelegateForColumn(1, cell);
    m_accounts->setColumnWidth(0, 280);
    (new QVBoxLayout(page))->addWidget(m_accounts);
    return page;
}

QWidget *TCurInpF::buildStoresPage()
{
    auto *page = new QWidget;
    m_storesCount = new QSpinBox(page);
    m_storesCount->setObjectName(QStringLiteral("StoresCountE"));
    // The grid starts with no rows. setStoreRows sizes it from this spin box on every change,
    // within 0 to kStoreCount.
    m_storesCount->setRange(0, ConstantsBlock::kStoreCount);
    m_stores = settingsGrid(page, "StoresTbl", 0, {QStringLiteral("Name")});
    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Stores Count :"), page));
    top->addWidget(m_storesCount);
    top->addStretch();
    auto *l = new QVBoxLayout(page);
    l->addLayout(top);
    l->addWidget(m_stores, 1);
    connect(m_storesCount, qOverload<int>(&QSpinBox::valueChanged), this, &TCurInpF::setStoreRows);
    return page;
}

void TCurInpF::setStoreRows(int count)
{
    // Growing fills only the new rows from the copy's stored names, and shrinking drops rows along
    // with their edits. Because m_work changes only in readPages, going from 5 to 3 and back to 5
    // brings back the saved names in rows 3 and 4, not the edits.
    const int before = m_stores->rowCount();
    m_stores->setRowCount(count);
    for (int r = before; r < count; ++r)
        m_stores->setItem(r, 0, textItem(m_work.block.storeName(r)));
}

QWidget *TCurInpF::buildOptionsPage()
{
    auto *page = new QWidget;
    auto *flags = new QVBoxLayout;
    // One checkbox per OptionFlag, from 0 through ClearProductTypeAfterSave inclusive. Each is
    // keyed by its flag index, and fillPages, readPages and optionBox use that index.
    for (int i = 0; i <= int(OptionFlag::ClearProductTypeAfterSave); ++i) {
        auto *box = new QCheckBox(optionFlagCaption(OptionFlag(i)), page);
        box->setObjectName(QStringLiteral("OptionC%1").arg(i));
        m_flags.insert(i, box);
        flags->addWidget(box);
    }
    m_findWith = new QComboBox(page);
    m_findWith->setObjectName(QStringLiteral("FindWithE"));
    // Index 0 is F5 and index 1 is F3. FindWith 1 maps to index 1, and any other value maps to
    // index 0.
    m_findWith->addItems({QStringLiteral("F5"), QStringLiteral("F3")});
    style::setTag(m_findWith, style::kTagUntranslatedItems);
    m_statementStart = new QDateEdit(page);
    m_statementStart->setObjectName(QStringLiteral("StatementStartE"));
    m_statementStart->setCalendarPopup(true);
    m_useStatementStart = new QCheckBox(QStringLiteral("Use statement start"), page);
    m_useStatementStart->setObjectName(QStringLiteral("UseStatementStartC"));
    m_roundingCost = new QCheckBox(QStringLiteral("Rounding cost"), page);
    m_roundingCost->setObjectName(QStringLiteral("RoundingCostC"));
    // Closing a period is the administrator's: the Users right.
    m_closed = new QCheckBox(QStringLiteral("Books closed up to"), page);
    m_closed->setObjectName(QStringLiteral("ClosedC"));
    m_closedUpTo = new QDateEdit(page);
    m_closedUpTo->setObjectName(QStringLiteral("ClosedUpToE"));
    m_closedUpTo->setCalendarPopup(true);
    m_closedUpTo->setDisplayFormat(QStringLiteral("dd-MM-yyyy"));
    // The right is read once, when the page is built.
    const bool mayClose = books().hasRight(right::Users);
    m_closed->setEnabled(mayClose);
    // Starts disabled. fillPages runs after the toggled connection below, so checking m_closed
    // from a stored date enables the editor, but only for a user with the Users right.
    m_closedUpTo->setEnabled(false);
    connect(m_closed, &QCheckBox::toggled, m_closedUpTo, [this, mayClose](bool on) { m_closedUpTo->setEnabled(on && mayClose); });

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Find With :"), m_findWith);
    form->addRow(QStringLiteral("Statement Start :"), m_statementStart);
    form->addRow(QString(), m_useStatementStart);
    form->addRow(QString(), m_roundingCost);
    form->addRow(m_closed, m_closedUpTo);
    auto *l = new QHBoxLayout(page);
    l->addLayout(flags);
    l->addSpacing(20);
    l->addLayout(form);
    l->addStretch();
    return page;
}

QWidget *TCurInpF::buildCaratsPage()
{
    auto *page = new QWidget;
    m_carats = settingsGrid(page, "CaratTbl", ConstantsBlock::kCaratCount,
                        {QStringLiteral("Carat"), QStringLiteral("Count"), QStringLiteral("Start Price"),
                         QStringLiteral("Purchase Price"), QStringLiteral("Sale Price"), QStringLiteral("Main")});
    // The decimals of currency slot 0 are taken once, when the page is built. Later edits on the
    // Currency page do not change these delegates.
    const int priceDecimals = m_work.CurrencyDecimals(0);
    // The Count column, stored as the carat factor, takes 2 decimals with no negatives.
    m_carats->setItemDelegateForColumn(CaratCount, new TNumberDelegate(2, m_carats, 0));
    for (int c : {CaratStart, CaratPurchase, CaratSale})
        m_carats->setItemDelegateForColumn(c, new TNumberDelegate(priceDecimals, m_carats, 0));
    m_defCarat = new QComboBox(page);
    m_defCarat->setObjectName(QStringLiteral("DefCaratE"));
    style::setTag(m_defCarat, style::kTagUntranslatedItems);
    m_goldCurrency = new QComboBox(page);
    m_goldCurrency->setObjectName(QStringLiteral("GoldCurrencyE"));
    style::setTag(m_goldCurrency, style::kTagUntranslatedItems);
    m_locked = new QCheckBox(QStringLiteral("Show at startup"), page);
    m_locked->setObjectName(QStringLiteral("LockedC"));
    m_rounding = new QCheckBox(QStringLiteral("Rounding"), page);
    m_rounding->setObjectName(QStringLiteral("RoundingC"));
    m_calc = new TWorkBitBtn(TWorkBtnType::btCustom, page);
    m_calc->setObjectName(QStringLiteral("CalcPricesB"));
    m_calc->setText(QStringLiteral("Calc Prices"));
    m_calc->setAutoDefault(false);

    auto *side = new QGridLayout;
    side->addWidget(new QLabel(QStringLiteral("Default Carat :"), page), 0, 0);
    side->addWidget(m_defCarat, 0, 1);
    side->addWidget(new QLabel(QStringLiteral("Gold Currency :"), page), 1, 0);
    side->addWidget(m_goldCurrency, 1, 1);
    side->addWidget(m_locked, 2, 0, 1, 2);
    side->addWidget(m_rounding, 3, 0, 1, 2);
    side->addWidget(m_calc, 4, 0, 1, 2);
    side->setRowStretch(5, 1);
    auto *l = new QHBoxLayout(page);
    l->addWidget(m_carats, 1);
    l->addLayout(side);
    // A new factor or name changes the default carat's list.
    connect(m_carats, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *item) {
        // The list holds only rows with a nonzero count, and each item's data is the row index.
        // The previous choice is kept by its data. For example, if row 3 was the default and its
        // count is set to 0, row 3 leaves the list and the first remaining row is chosen.
        if (item->column() == CaratName || item->column() == CaratCount) {
            const int keep = m_defCarat->currentData().toInt();
            m_defCarat->clear();
            for (int i = 0; i < ConstantsBlock::kCaratCount; ++i)
                if (cellNumber(m_carats, i, CaratCount) != 0)
                    m_defCarat->addItem(cellText(m_carats, i, CaratName), i);
            // findData gives -1 when the old row has left the list, and max turns that into the
            // first item.
            m_defCarat->setCurrentIndex(std::max(0, m_defCarat->findData(keep)));
        }
    });
    return page;
}

QWidget *TCurInpF::buildWatchesPage()
{
    auto *page = new QWidget;
    // One row per watch type slot.
    m_watches = settingsGrid(page, "WatchesTbl", ConstantsBlock::kTypeListCount, {QStringLiteral("Name")});
    (new QVBoxLayout(page))->addWidget(m_watches);
    return page;
}

QWidget *TCurInpF::buildRetailPage()
{
    auto *page = new QWidget;
    auto *g = new QGridLayout(page);
    g->addWidget(new QLabel(QStringLiteral("Retail %"), page), 0, 1);
    g->addWidget(new QLabel(QStringLiteral("Wholesale %"), page), 0, 2);
    const char *rows[] = {"Diamond Product", "Watches", "Gold Product"};
    for (int r = 0; r < 3; ++r) {
        g->addWidget(new QLabel(QString::fromLatin1(rows[r]), page), r + 1, 0);
        for (int c = 0; c < 2; ++c) {
            // Indexes run row by row. For example, Gold Product wholesale is r = 2, c = 1, so i =
            // 5. Index 6 is the chain price added below.
            const int i = r * 2 + c;
            m_retail.insert(i, percentBox(page, QStringLiteral("RetailE%1").arg(i)));
            g->addWidget(m_retail.value(i), r + 1, c + 1);
        }
    }
    g->addWidget(new QLabel(QStringLiteral("Chain Price +:"), page), 4, 0);
    // The chain price uses the decimals of currency slot 0. The percentages keep the default of 2.
    m_retail.insert(6, percentBox(page, QStringLiteral("ChainPriceE"), m_work.CurrencyDecimals(0)));
    g->addWidget(m_retail.value(6), 4, 1);
    g->setColumnStretch(3, 1);
    g->setRowStretch(5, 1);
    return page;
}

// ---- filling and reading --------------------------------------------------------------------

void TCurInpF::fillPages()
{
    const ConstantsBlock &b = m_work.block;
    for (int i = 0; i < ConstantsBlock::kCurrencyCount; ++i) {
        const CurrencyRecord c = b.currency(i);
        m_currencies->setItem(i, CurName, textItem(c.name));
        // Decimals and rate are stored as numbers, so the number delegates and cellNumber read
        // them.
        m_currencies->setItem(i, CurDecimal, numberItem(c.decimals));
        m_currencies->setItem(i, CurSymbol, textItem(c.symbol));
        m_currencies->setItem(i, CurBeginRate, numberItem(c.beginRate));
    }
    for (int i = 0; i < kNamedDefaultAccounts; ++i) {
        auto *caption = textItem(t(defaultAccountCaption(DefaultAccount(i))));
        // The caption can only be enabled, so it is neither editable nor selectable.
        caption->setFlags(Qt::ItemIsEnabled);
        m_accounts->setItem(i, 0, caption);
        auto *acc = new QTableWidgetItem;
        acc->setData(Qt::EditRole, b.defaultAccountAt(i));
        m_accounts->setItem(i, 1, acc);
    }
    // Emptying the grid first makes setStoreRows treat every row as new and refill it from the
    // copy.
    m_stores->setRowCount(0);
    // If the value changes, valueChanged has already filled the rows, and the explicit call then
    // adds nothing. With a count of 4, the signal fills rows 0 to 3, and the call finds 4 rows
    // already there.
    m_storesCount->setValue(std::clamp(m_work.StoresCount, 0, int(ConstantsBlock::kStoreCount)));
    setStoreRows(m_storesCount->value());
    for (auto it = m_flags.begin(); it != m_flags.end(); ++it)
        it.value()->setChecked(b.optionAt(it.key()));
    m_findWith->setCurrentIndex(m_work.FindWith == 1 ? 1 : 0);
    const double start = b.statementStart();
    // A zero start counts as unset and shows today's date. readPages always writes the shown date,
    // so pressing OK stores today's date.
    m_statementStart->setDate(start != 0 ? dateFromDouble(start) : books().today());
    m_useStatementStart->setChecked(b.useStatementStart());
    m_roundingCost->setChecked(b.roundingCost());
    // An invalid date means no closed period: the box is unchecked and the editor shows today's
    // date.
    m_closed->setChecked(m_work.ClosedUpTo.isValid());
    m_closedUpTo->setDate(m_work.ClosedUpTo.isValid() ? m_work.ClosedUpTo : books().today());
    fillCarats();
    m_goldCurrency->clear();
    // Only named currency slots are offered, with the slot index as data. A gold currency whose
    // slot has no name falls back to the first item.
    for (int i = 0; i < ConstantsBlock::kCurrencyCount; ++i)
        if (!b.currencyName(i).isEmpty())
            m_goldCurrency->addItem(b.currencyName(i), i);
    m_goldCurrency->setCurrentIndex(std::max(0, m_goldCurrency->findData(b.goldCurrency())));
    m_locked->setChecked(m_work.Locked);
    m_rounding->setChecked(b.rounding());
    for (int i = 0; i < ConstantsBlock::kTypeListCount; ++i)
        m_watches->setItem(i, 0, textItem(b.watchTypeName(i)));
    // This order is the retail box index order, 0 to 6.
    const double retail[] = {m_work.RetailP,       m_work.WholeP,        m_work.WRetailPer, m_work.WWholePer,
                             m_work.GoldRetPerAdd, m_work.GoldWhoPerAdd, b.chainPrice()};
    for (int i = 0; i < 7; ++i)
        m_retail.value(i)->setValue(retail[i]);
}

void TCurInpF::fillCarats()
{
    // The blocker stops itemChanged while every cell is replaced, so the default-carat handler
    // does not rebuild the list for each cell. It is released when the function returns.
    const QSignalBlocker block(m_carats);
    const ConstantsBlock &b = m_work.block;
    m_defCarat->clear();
    for (int i = 0; i < ConstantsBlock::kCaratCount; ++i) {
        const CaratRecord c = b.carat(i);
        m_carats->setItem(i, CaratName, textItem(c.name));
        m_carats->setItem(i, CaratCount, numberItem(c.factor));
        m_carats->setItem(i, CaratStart, numberItem(c.startPrice));
        m_carats->setItem(i, CaratPurchase, numberItem(c.purchasePrice));
        m_carats->setItem(i, CaratSale, numberItem(c.salePrice));
        auto *main = new QTableWidgetItem;
        // The Main column is only a checkbox, and its text is not editable.
        main->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        main->setCheckState(c.main ? Qt::Checked : Qt::Unchecked);
        m_carats->setItem(i, CaratMain, main);
        // A zero factor leaves the row out of the default carat list, the same rule the
        // itemChanged handler uses.
        if (c.factor != 0)
            m_defCarat->addItem(c.name, i);
    }
    // A DefCarat that is not in the list falls back to the first item.
    m_defCarat->setCurrentIndex(std::max(0, m_defCarat->findData(m_work.DefCarat)));
}

void TCurInpF::readCarats()
{
    ConstantsBlock &b = m_work.block;
    for (int i = 0; i < ConstantsBlock::kCaratCount; ++i) {
        // Each row is rebuilt from the grid into a new record. Missing items give an empty name,
        // zero numbers and an unchecked Main.
        CaratRecord c;
        c.name = cellText(m_carats, i, CaratName);
        c.factor = cellNumber(m_carats, i, CaratCount);
        c.startPrice = cellNumber(m_carats, i, CaratStart);
        c.purchasePrice = cellNumber(m_carats, i, CaratPurchase);
        c.salePrice = cellNumber(m_carats, i, CaratSale);
        c.main = m_carats->item(i, CaratMain) && m_carats->item(i, CaratMain)->checkState() == Qt::Checked;
        b.setCarat(i, c);
    }
    // An empty list, where every count is zero, leaves DefCarat as it was.
    if (m_defCarat->currentIndex() >= 0)
        m_work.DefCarat = m_defCarat->currentData().toInt();
    b.setRounding(m_rounding->isChecked());
}

void TCurInpF::readPages()
{
    // Writes every page into the copy, including the untabbed gold pages, and saves nothing.
    ConstantsBlock &b = m_work.block;
    for (int i = 0; i < ConstantsBlock::kCurrencyCount; ++i)
        SetTypedCurrency(b, i, cellText(m_currencies, i, CurName), cellNumber(m_currencies, i, CurDecimal),
                         cellText(m_currencies, i, CurSymbol), cellNumber(m_currencies, i, CurBeginRate));
    for (int i = 0; i < kNamedDefaultAccounts; ++i)
        b.setDefaultAccountAt(i, m_accounts->item(i, 1)->data(Qt::EditRole).toInt());
    m_work.StoresCount = m_storesCount->value();
    // Only rows now in the grid are written. Store slots beyond the count keep the names already
    // in the copy.
    for (int i = 0; i < m_stores->rowCount(); ++i)
        b.setStoreName(i, cellText(m_stores, i, 0));
    for (auto it = m_flags.begin(); it != m_flags.end(); ++it)
        b.setOptionAt(it.key(), it.value()->isChecked());
    m_work.FindWith = m_findWith->currentIndex() == 1 ? 1 : 0;
    b.setStatementStart(toDateTimeDouble(m_statementStart->date()));
    b.setUseStatementStart(m_useStatementStart->isChecked());
    b.setRoundingCost(m_roundingCost->isChecked());
    // Without the Users right the checkbox is disabled, and the copy keeps the closed date it was
    // loaded with.
    if (books().hasRight(right::Users))
        m_work.ClosedUpTo = m_closed->isChecked() ? m_closedUpTo->date() : QDate();
    readCarats();
    // An empty gold currency list leaves the stored gold currency unchanged.
    if (m_goldCurrency->currentIndex() >= 0)
        b.setGoldCurrency(m_goldCurrency->currentData().toInt());
    m_work.Locked = m_locked->isChecked();
    for (int i = 0; i < ConstantsBlock::kTypeListCount; ++i)
        b.setWatchTypeName(i, cellText(m_watches, i, 0));
    m_work.RetailP = m_retail.value(0)->value();
    m_work.WholeP = m_retail.value(1)->value();
    m_work.WRetailPer = m_retail.value(2)->value();
    m_work.WWholePer = m_retail.value(3)->value();
    m_work.GoldRetPerAdd = m_retail.value(4)->value();
    m_work.GoldWhoPerAdd = m_retail.value(5)->value();
    b.setChainPrice(m_retail.value(6)->value());
}

bool TCurInpF::calcPrices()
{
    // Only the carat page is read first. Edits on other pages stay in their widgets until
    // readPages.
    readCarats();
    if (!m_work.CalcPrices(prompt()))
        return false;
    // On success the grid is refilled from the copy, so the calculated prices replace what was
    // typed. The default carat survives because readCarats has just stored it. On failure the grid
    // is left as it is.
    fillCarats();
    return true;
}

bool TCurInpF::saveConstants()
{
    // On failure the window stays open. The copy already holds the values read from the pages.
    readPages();
    if (!SaveConstants(books(), m_work))
        return false;
    accept();
    return true;
}

} // namespace orv
