/*
 * Implements three stock report windows on the TCashReportForm base: Items Inventory, Gold
 * Inventory and the gold or diamond list window. Each builds its criteria widgets in the
 * constructor and sets the report's OnPrepare to a fill that reads m_running. On Display each
 * reads its widgets into a criteria value and stores it in m_running before showing the report,
 * through displayReport or, in the list window, the same steps written out. Items Inventory hides
 * and shows its kind, type, brand and carat rows as the items and kind choices change, and adds
 * the store names to its store list after translation.
 */
#include "InventoryReportsF.h"

#include "MovementReportsF.h"
#include "NordaRepF.h"
#include "ReportCriteria.h"
#include "accounts/ui/ProdEdit.h"
#include "posting/Entries.h"
#include "posting/OpenDocument.h"
#include "posting/StockRecords.h"
#include "reports/ReportText.h"
#include "shell/Rights.h"
#include "shell/Translator.h"
#include "shell/ui/FormStyle.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace orv {

namespace {

// The list takes the spare height below its caption.
QVBoxLayout *labelled(QWidget *parent, const QString &caption, QWidget *list)
{
    auto *box = new QVBoxLayout;
    box->addWidget(new QLabel(caption, parent));
    box->addWidget(list, 1);
    return box;
}

} // namespace

// ---- Items Inventory ----------------------------------------------------------

TStoresReportF::TStoresReportF(Shell &shell, QWidget *parent)
    : TCashReportForm(shell, parent)
{
    setObjectName(QStringLiteral("StoresReportF"));
    setWindowTitle(QStringLiteral("Items Inventory"));
    auto *root = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    root->addLayout(top, 1);
    auto *form = new QFormLayout;
    top->addLayout(form, 3);

    m_items = new QComboBox(this);
    m_items->setObjectName(QStringLiteral("ItemsC"));
    m_items->addItems(inventoryItemCaptions());
    // Starts on products; the signals are connected later, so followItems is called by hand below
    // to match the rows to this choice.
    m_items->setCurrentIndex(int(InventoryItems::Product));
    form->addRow(new QLabel(QStringLiteral("Items :"), this), m_items);
    m_code = new TProdEdit(shell, this);
    m_code->setObjectName(QStringLiteral("CodeE"));
    m_code->setAllowInactive(true);
    m_code->setMaxLength(9);
    form->addRow(new QLabel(QStringLiteral("Code :"), this), m_code);
    const DateRangeEdits dates = addDateRange(form, this);
    m_begin = dates.begin;
    m_end = dates.end;
    m_currency = new QComboBox(this);
    m_currency->setObjectName(QStringLiteral("CurrencyC"));
    // Adds names in order up to the first empty one, at most 160, so the combo index equals the
    // currency index that criteria() stores.
    for (int i = 0; i < 160; ++i) {
        const QString name = books().settings().block.currencyName(i);
        if (name.isEmpty())
            break;
        m_currency->addItem(name);
    }
    // Tagged so the language pass leaves the currency names as they are.
    style::setTag(m_currency, style::kTagUntranslatedItems);
    form->addRow(new QLabel(QStringLiteral("Currency :"), this), m_currency);
    m_kind = stockui::kindCombo(this, "KindC");
    m_kindL = new QLabel(QStringLiteral("Kind :"), this);
    form->addRow(m_kindL, m_kind);
    m_type = productClassCombo(books(), this, "TypeC");
    m_typeL = new QLabel(QStringLiteral("Type :"), this);
    form->addRow(m_typeL, m_type);
    m_brand = new QComboBox(this);
    m_brand->setObjectName(QStringLiteral("BrandC"));
    // Brands as the product card stores them: 0 none, then list index + 1.
    m_brand->addItem(QString(), 0);
    const ConstantsBlock &block = books().settings().block;
    // Empty names are skipped but keep their i + 1 data, so a gap doesn't shift the stored values;
    // e.g. names at 0 and 2 get data 1 and 3.
    for (int i = 0; i < 49; ++i)
        if (!block.watchTypeName(i).isEmpty())
            m_brand->addItem(block.watchTypeName(i), i + 1);
    m_brand->addItem(t(QStringLiteral("All")), kAllChoice);
    // "All" is added last and selected, so the brand filter starts at every brand.
    m_brand->setCurrentIndex(m_brand->count() - 1);
    style::setTag(m_brand, style::kTagUntranslatedItems);
    m_brandL = new QLabel(QStringLiteral("Brand :"), this);
    form->addRow(m_brandL, m_brand);
    m_carat = stockui::caratCombo(books(), this, "CaratC");
    m_caratL = new QLabel(QStringLiteral("Carat :"), this);
    form->addRow(m_caratL, m_carat);

    // The store choice is made afresh each time: it is not remembered. The
    // store names join it after the translation, as they are names.
    m_stores = criteriaCheckList(this, "StoresL", {QStringLiteral("All Stores")});
    style::setTag(m_stores, style::kTagUntranslatedItems);
    top->addLayout(labelled(this, QStringLiteral("Stores"), m_stores), 2);
    auto *lists = new QVBoxLayout;
    top->addLayout(lists, 2);
    m_prices = criteriaCheckList(this, "PriceL", inventoryPriceCaptions());
    m_prices->setMaximumHeight(70);
    lists->addLayout(labelled(this, QStringLiteral("Prices"), m_prices));
    m_options = criteriaCheckList(this, "OptionsL", inventoryOptionCaptions());
    lists->addLayout(labelled(this, QStringLiteral("Options"), m_options), 1);
    addDisplayBar(root);

    // A change of items reruns followItems, which also calls followKind, so the rows stay in step
    // with both combos.
    connect(m_items, &QComboBox::currentIndexChanged, this, &TStoresReportF::followItems);
    connect(m_kind, &QComboBox::currentIndexChanged, this, &TStoresReportF::followKind);
    followItems();
    // A double click opens the product movement for the code in the first cell of the current row;
    // the range check skips it when no row is selected.
    report().OnDblClick = [this](TNordaRep &r) {
        if (r.CurrentLine >= 0 && r.CurrentLine < r.lineCount())
            openProductMovement(this->shell(), reportCell(r.lines()[r.CurrentLine].Text, 0));
    };
    report().OnPrepare = [this](TNordaRep &r) { FillInventory(books(), m_running, &r); };
    applyLanguage();
    // Runs after applyLanguage, so store names are not translated; each copies item 0's flags to
    // be checkable like "All Stores", and starts unchecked.
    for (const QString &store : inventoryStoreNames(books())) {
        auto *item = new QListWidgetItem(store, m_stores);
        item->setFlags(m_stores->item(0)->flags());
        item->setCheckState(Qt::Unchecked);
    }
    resize(760, 420);
}

TStoresReportF *TStoresReportF::open(Shell &shell)
{
    return openReportWindow<TStoresReportF>(shell, 119);
}

void TStoresReportF::followItems()
{
    static const TProdEditType types[] = {TProdEditType::petGold, TProdEditType::petDiamond,
                                          TProdEditType::petProduct, TProdEditType::petProdUnd};
    // Clamped so that an index of -1 cannot read outside the four-entry types table.
    const int items = std::clamp(m_items->currentIndex(), 0, 3);
    // Cleared before the type changes, so a code chosen for another kind of item is not kept.
    m_code->clearItem();
    m_code->setProdEditType(types[items]);
    m_code->setUndCons(items == int(InventoryItems::UnderConstruction));
    // Products and pieces under construction share the kind, type and brand rows; the carat row
    // hides only for diamonds.
    const bool products = items == int(InventoryItems::Product) || items == int(InventoryItems::UnderConstruction);
    m_caratL->setVisible(items != int(InventoryItems::Diamond));
    m_carat->setVisible(items != int(InventoryItems::Diamond));
    m_kindL->setVisible(products);
    m_kind->setVisible(products);
    followKind();
}

void TStoresReportF::followKind()
{
    const int items = m_items->currentIndex();
    const bool products = items == int(InventoryItems::Product) || items == int(InventoryItems::UnderConstruction);
    // A watch shows the brand row instead of the type row; outside products both are hidden.
    const bool watch = stockui::choice(m_kind) == int(TProdKind::pkWatch);
    m_typeL->setVisible(products && !watch);
    m_type->setVisible(products && !watch);
    m_brandL->setVisible(products && watch);
    m_brand->setVisible(products && watch);
}

void TStoresReportF::showEvent(QShowEvent *event)
{
    TCashReportForm::showEvent(event);
    if (m_defaultsSet)
        return;
    m_defaultsSet = true;
    // The general load comes first; the options are then set again below with their own defaults.
    loadCheckLists();
    // "Unavailable Items" stays off until a choice is kept: it can list every
    // piece ever sold.
    QVector<bool> defaults(m_options->count(), true);
    defaults[ioUnavailable] = false;
    // With these defaults, a first run checks every option but "Unavailable Items"; the states are
    // then copied one to one into the list.
    const QVector<bool> states =
        loadCheckList(shell().checkListFile(), formClassName(), m_options->objectName(), defaults);
    for (int i = 0; i < m_options->count(); ++i)
        m_options->item(i)->setCheckState(states[i] ? Qt::Checked : Qt::Unchecked);
    QDate first, last;
    // The date range starts at the books' first and last dates.
    RefreshBooksDates(books(), &first, &last);
    m_begin->setDate(first);
    m_end->setDate(last);
    // The stored product cost currency is clamped into the combo, e.g. 5 with three currencies
    // selects index 2.
    m_currency->setCurrentIndex(std::clamp(books().settings().ProdCostCur, 0, int(m_currency->count()) - 1));
    m_type->setCurrentIndex(0);
}

InventoryCriteria TStoresReportF::criteria() const
{
    InventoryCriteria c;
    c.items = InventoryItems(std::clamp(m_items->currentIndex(), 0, 3));
    c.item = m_code->item();
    // Item 0 is "All Stores"; c.stores holds one flag per store from item 1 on, in list order.
    c.allStores = m_stores->item(0)->checkState() == Qt::Checked;
    c.stores.clear();
    for (int i = 1; i < m_stores->count(); ++i)
        c.stores << (m_stores->item(i)->checkState() == Qt::Checked);
    readCheckList(m_prices, &c.prices);
    readCheckList(m_options, &c.options);
    c.begin = m_begin->date();
    c.end = m_end->date();
    // -1, with nothing chosen, becomes currency 0.
    c.currency = std::max(0, m_currency->currentIndex());
    c.kind = stockui::choice(m_kind);
    c.productClass = productClassChoice(m_type);
    c.watchBrand = stockui::choice(m_brand);
    c.carat = stockui::choice(m_carat);
    return c;
}

bool TStoresReportF::display()
{
    // No store at all means every store.
    const InventoryCriteria probe = criteria();
    // Checks "All Stores" in the list itself, so the user sees it and the second read below has
    // allStores set.
    if (!probe.allStores && !probe.stores.contains(true))
        m_stores->item(0)->setCheckState(Qt::Checked);
    saveCheckLists();
    // Read a second time because the store list may have just changed.
    const InventoryCriteria c = criteria();
    return displayReport(c, InventoryRefusal(books(), c), DeclareInventory, &m_running);
}

// ---- Gold Inventory -------------------------------------------------------------

TGoldInventoryF::TGoldInventoryF(Shell &shell, QWidget *parent)
    : TCashReportForm(shell, parent)
{
    setObjectName(QStringLiteral("GoldInventoryF"));
    setWindowTitle(QStringLiteral("Gold Inventory"));
    auto *root = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    root->addLayout(form);
    m_type = productClassCombo(books(), this, "TypeC");
    form->addRow(new QLabel(QStringLiteral("Type :"), this), m_type);
    // The stretch keeps the combo at the top when the window grows.
    root->addStretch();
    addDisplayBar(root);
    report().OnPrepare = [this](TNordaRep &r) { FillGoldInventory(books(), m_running, &r); };
    applyLanguage();
    resize(360, 130);
}

TGoldInventoryF *TGoldInventoryF::open(Shell &shell)
{
    return openReportWindow<TGoldInventoryF>(shell, 76);
}

void TGoldInventoryF::showEvent(QShowEvent *event)
{
    TCashReportForm::showEvent(event);
    // The type goes back to the first entry on every show, not only the first one.
    m_type->setCurrentIndex(0);
}

GoldInventoryCriteria TGoldInventoryF::criteria() const
{
    GoldInventoryCriteria c;
    c.productClass = productClassChoice(m_type);
    return c;
}

bool TGoldInventoryF::display()
{
    // This report has no refusal, so an empty one is passed.
    return displayReport(criteria(), QString(), DeclareGoldInventory, &m_running);
}

// ---- Gold List / Items List -------------------------------------------------------

TGoldListF::TGoldListF(Shell &shell, bool gold, QWidget *parent)
    : TCashReportForm(shell, parent)
    , m_gold(gold)
{
    setObjectName(QStringLiteral("GoldListF"));
    setWindowTitle(gold ? QStringLiteral("Gold List") : QStringLiteral("Diamond List"));
    auto *root = new QVBoxLayout(this);
    // Each mode remembers its own options.
    m_options = criteriaCheckList(this, gold ? "GoldOptionsL" : "ItemOptionsL",
                                  gold ? goldListOptionCaptions() : itemsListOptionCaptions());
    root->addWidget(m_options, 1);
    // Only the item mode has a shape combo; in gold mode m_type stays nullptr, which criteria()
    // checks.
    if (!gold) {
        auto *form = new QFormLayout;
        m_type = namedListCombo(books(), this, "TypeC", QStringLiteral("FileDiamShape"));
        form->addRow(new QLabel(QStringLiteral("Type :"), this), m_type);
        root->addLayout(form);
    }
    addDisplayBar(root);

    const int menu = gold ? kGoldListMenu : kItemsListMenu;
    setRowActions(menu, {{gold ? QStringLiteral("Gold Card") : QStringLiteral("Diamond Card"), raItemCard}});
    addLineAction(menu, gold ? QStringLiteral("Gold Movement") : QStringLiteral("Diamond Movement"),
                  [this](const QString &text) {
                      // The movement uses the first hidden field as a sequence; 0 or a missing
                      // field opens nothing.
                      const int seq = reportHidden(text).value(0).toInt();
                      if (seq > 0)
                          TDiamMoveF::open(this->shell(), m_gold, seq);
                  });
    // One handler serves both modes and picks the fill by m_gold when the report fills.
    report().OnPrepare = [this](TNordaRep &r) {
        if (m_gold)
            FillGoldList(books(), m_running, &r);
        else
            FillItemsList(books(), m_running, &r);
    };
    applyLanguage();
    resize(340, 200);
    // Restores the geometry that hideEvent saved as Base64; on first use the value is empty and
    // the size set above stays.
    const QByteArray placement =
        QByteArray::fromBase64(rememberedValue(shell, formClassName(), QStringLiteral("Placement"), QString()).toLatin1());
    if (!placement.isEmpty())
        restoreGeometry(placement);
}

TGoldListF *TGoldListF::open(Shell &shell, bool gold)
{
    // The mode is passed on to the constructor between shell and the parent.
    return openReportWindow<TGoldListF>(shell, gold ? 83 : 90, gold);
}

void TGoldListF::showEvent(QShowEvent *event)
{
    TCashReportForm::showEvent(event);
    if (m_defaultsSet)
        return;
    m_defaultsSet = true;
    loadCheckLists();
}

void TGoldListF::hideEvent(QHideEvent *event)
{
    // Saved on every hide, before the base handler runs, so the next window opens with this
    // geometry.
    rememberValue(shell(), formClassName(), QStringLiteral("Placement"), QString::fromLatin1(saveGeometry().toBase64()));
    TCashReportForm::hideEvent(event);
}

StockListCriteria TGoldListF::criteria() const
{
    StockListCriteria c;
    std::array<bool, 2> options{true, true};
    readCheckList(m_options, &options);
    c.notAvailable = options[0];
    // Products are shown only in gold mode; in item mode this is false whatever the second option
    // says.
    c.showProducts = m_gold && options[1];
    if (m_type)
        c.shape = m_type->currentData().toInt();
    return c;
}

bool TGoldListF::display()
{
    saveCheckLists();
    // The same steps as displayReport, without a refusal, since these declare functions take no
    // criteria.
    m_running = criteria();
    report().Arabic = arabic();
    if (m_gold)
        DeclareGoldList(books(), &report());
    else
        DeclareItemsList(books(), &report());
    execute();
    return true;
}

TCashReportForm::RowData TGoldListF::rowData(const QString &lineText) const
{
    RowData d;
    // The first cell is the card code; the kind follows the mode, so raItemCard opens a gold card
    // or an item card.
    d.itemKind = int(m_gold ? DocumentKind::GoldCard : DocumentKind::ItemCard);
    d.itemCode = reportCell(lineText, 0);
    return d;
}

} // namespace orv
