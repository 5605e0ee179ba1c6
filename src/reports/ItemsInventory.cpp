/*
 * Builds the Items Inventory report: gold, diamond or product items with their balances in the
 * chosen stores, optional per-store columns and a closing totals row. DeclareInventory sets the
 * columns, then FillInventory creates one InventoryFill that takes either the single item in the
 * criteria or every card of the table and writes one row per kept item. For products, all stock
 * quantities are read in one scan before the priced products stream in, and only products add to
 * the totals. Both functions share the column indexes cCode to cFixed, and store columns follow
 * cFixed.
 */
#include "ItemsInventory.h"

#include "NordaRep.h"
#include "ReportText.h"
#include "posting/Entries.h"
#include "posting/Numbers.h"
#include "posting/ProductCost.h"
#include "posting/StockCards.h"
#include "shell/Books.h"
#include "shell/BooksTables.h"
#include "store/Cursor.h"
#include "store/Codecs.h"
#include "store/NativeScan.h"

#include <algorithm>
#include <cmath>

namespace orv {

QStringList inventoryItemCaptions()
{
    return {QStringLiteral("Gold"), QStringLiteral("Diamond"), QStringLiteral("Product"), QStringLiteral("Under Const.")};
}

QStringList inventoryOptionCaptions()
{
    return {QStringLiteral("Description"), QStringLiteral("Stores Details"), QStringLiteral("Unavailable Items"),
            QStringLiteral("Total of Items"), QStringLiteral("Quantites"),    QStringLiteral("Reference"),
            QStringLiteral("BarCode"),     QStringLiteral("Type")};
}

QStringList inventoryPriceCaptions()
{
    return {QStringLiteral("Cost"), QStringLiteral("Whole Price"), QStringLiteral("Retail Price")};
}

QStringList inventoryStoreNames(Books &books)
{
    QStringList names;
    // A report holds at most 31 columns: ten of them are the item's.
    const int count = std::clamp(books.settings().StoresCount, 0, TNordaRep::kMaxCols - 10);
    for (int i = 0; i < count; ++i)
        names << books.settings().block.storeName(i);
    return names;
}

namespace {

// cFixed, 10, is the count of item columns and matches the ten fixed titles in DeclareInventory,
// so store s lands in column cFixed + s.
enum { cCode, cDescription, cBarCode, cType, cReference, cCost, cWhole, cRetail, cBalance, cTotal, cFixed };

// Fills one report from the criteria; it keeps references to the books, criteria and report, so
// these must outlive it.
class InventoryFill {
public:
    InventoryFill(Books &books, const InventoryCriteria &c, TNordaRep &rep)
        : m_books(books), m_c(c), m_rep(rep), m_stores(int(inventoryStoreNames(books).size()))
    {
        m_wd = books.settings().workWeightDecimals();
        // -1 selects the settings' product cost currency; the row and total values are converted
        // into this currency.
        m_currency = c.currency < 0 ? books.settings().ProdCostCur : c.currency;
        // Without any bound all four dates stay 0, so kept() finds m_from <= m_first and m_to >=
        // m_last and applies no date filter.
        if (c.begin.isValid() || c.end.isValid()) {
            QDate first, last;
            RefreshBooksDates(books, &first, &last);
            m_first = toDateTimeDouble(first);
            m_last = toDateTimeDouble(last);
            // An open bound falls back to the books' first or last date.
            m_from = c.begin.isValid() ? toDateTimeDouble(c.begin) : m_first;
            m_to = c.end.isValid() ? toDateTimeDouble(c.end) : m_last;
        }
    }

    InventoryTotals run()
    {
        m_rep.ClearLines();
        // "Under Const." lists no items, only the totals row when that option is on.
        switch (m_c.items) {
        case InventoryItems::Gold: each(QStringLiteral("FileGld"), [this](int seq) { gold(seq); }); break;
        case InventoryItems::Diamond: each(QStringLiteral("FileDmd"), [this](int seq) { diamond(seq); }); break;
        case InventoryItems::Product: products(); break;
        case InventoryItems::UnderConstruction: break;
        }
        // Gold and diamond items never add to m_t, so their totals row shows zeros.
        QStringList cells = blank();
        cells[cBalance] = reportMoney(m_t.quantity, 0);
        cells[cTotal] = reportMoney(m_t.value, CurrencyDecimals(m_books, m_currency));
        if (m_c.options[ioTotalOfItems])
            m_rep.AddLine(reportRow(cells), lkHighlight, 0, 9);
        m_rep.flushLines();
        return m_t;
    }

private:
    QStringList blank() const { return QStringList(cFixed + m_stores); }
    // A store past the end of the criteria's list counts as unchecked.
    bool checked(int store) const { return store < m_c.stores.size() && m_c.stores[store]; }
    // The balance in the chosen stores: overall with "All Stores", else the
    // checked stores' sum.
    double inStores(double overall, const StoreArray &perStore) const
    {
        // For example, with stores 0 and 2 checked and balances 3, 1 and 4, the sum is 3 + 4 = 7.
        if (m_c.allStores)
            return overall;
        double sum = 0;
        for (int s = 0; s < m_stores; ++s)
            if (checked(s))
                sum += perStore.at(s);
        return sum;
    }
    // What "Unavailable Items" leaves out: nothing in the chosen stores.
    bool listed(double balance) const { return balance != 0 || m_c.options[ioUnavailable]; }
    // Gold applies this through its karat, products through Carat; diamonds skip it.
    bool caratKept(int carat) const { return m_c.carat == kAllChoice || carat == m_c.carat; }
    // The filters a stored product passes, before it is priced.
    bool kept(const TProdRec &p) const
    {
        if (m_c.kind != kAllChoice && p.Kind != m_c.kind)
            return false;
        // For the kind "Watch" the brand filters instead of the class; class 0 and brand
        // kAllChoice let anything pass.
        if (m_c.kind == int(TProdKind::pkWatch) ? m_c.watchBrand != kAllChoice && p.WatchBrand != m_c.watchBrand
                                                 : m_c.productClass != 0 && p.Type != m_c.productClass)
            return false;
        if (!caratKept(p.Carat))
            return false;
        // A period that covers the books' whole span keeps every product without looking at its
        // date.
        if (m_from <= m_first && m_to >= m_last)
            return true;
        // An input date of 5.75 counts as day 5; a date outside the books' span is moved to the
        // first or last day before the comparison.
        const double day = std::clamp(std::floor(p.InputDate), m_first, m_last);
        return day >= m_from && day <= m_to;
    }
    void storeCells(QStringList &cells, const StoreArray &perStore, int decimals) const
    {
        // With "Stores Details" off, the store cells stay empty.
        if (!m_c.options[ioStoresDetails])
            return;
        for (int s = 0; s < m_stores; ++s)
            cells[cFixed + s] = reportMoney(perStore.at(s), decimals);
    }

    template <typename F>
    void each(const QString &table, F row)
    {
        // A chosen item is passed on by its Seq without scanning the table.
        if (m_c.item != 0) {
            row(m_c.item);
            return;
        }
        // Cards are visited in CodeIdx order; if the table cannot open, no rows are added.
        Cursor cards(m_books.db(), table, QStringLiteral("CodeIdx"));
        if (!cards.open())
            return;
        for (bool on = cards.first(); on && !m_rep.Stopped(); on = cards.next())
            row(cards.asInt(QStringLiteral("Seq")));
    }

    void add(const QStringList &cells, int color = 0)
    {
        m_rep.AddLine(reportRow(cells), lkOrdinary, 0, color);
        // Lines are flushed every 256 rows, except while products stream, when they wait until the
        // end.
        if (!m_streaming && m_rep.lineCount() % 256 == 0)
            m_rep.flushLines();
    }

    void gold(int seq)
    {
        TGoldRec g;
        if (!ReadGold(m_books, seq, &g))
            return; // an item that cannot be read is skipped
        // The balance is the gold weight, overall or summed over the checked stores.
        const double balance = inStores(g.WeightCur, g.WeightInvCur);
        if (!caratKept(g.Karat) || !listed(balance))
            return;
        QStringList cells = blank();
        cells[cCode] = g.Code;
        cells[cDescription] = g.Name;
        cells[cBalance] = reportMoney(balance, m_wd);
        storeCells(cells, g.WeightInvCur, m_wd);
        add(cells);
        // Each gold item gets two more rows: wage per store, in the decimals of the product cost
        // currency, and piece counts with no decimals. Both rows are added even when store details
        // leave them empty.
        QStringList wage = blank(), qty = blank();
        storeCells(wage, g.WageInvCur, CurrencyDecimals(m_books, m_books.settings().ProdCostCur));
        storeCells(qty, g.QtyInvCur, 0);
        add(wage);
        add(qty);
    }

    void diamond(int seq)
    {
        TDiamondRec d;
        if (!ReadDiamond(m_books, seq, &d))
            return;
        const double balance = inStores(d.CurBal, d.Inventory);
        if (!listed(balance))
            return;
        QStringList cells = blank();
        cells[cCode] = d.Code;
        cells[cDescription] = d.Name;
        cells[cType] = ShapeName(m_books, d.Type);
        cells[cBalance] = reportMoney(balance, m_wd);
        storeCells(cells, d.Inventory, m_wd);
        add(cells);
    }

    void products()
    {
        const Settings &st = m_books.settings();
        const QDate today = m_books.today();
        // r = costRate / rate of the product's cost currency: with costRate 2 and a product rate
        // 4, r is 0.5, so a cost of 100 is shown as 50.
        const double costRate = RateAtDate(m_books, m_currency, today);
        // Rates and decimals of the cost currencies, looked up before any
        // product streams.
        const Settings::DayRates rates = st.RatesAtDate(m_books.db(), today);
        const QHash<int, QString> classes = ProductClassNames(m_books);
        auto product = [&](const TProdRec &p, const StoreArray &qty) {
            const double r = p.CostCur == m_currency ? 1 : SafeDivide(costRate, rates.rate(p.CostCur));
            // The prices keep the decimals of the product's own cost currency, not those of the
            // report currency.
            const int d = CurrencyDecimals(m_books, p.CostCur);
            const double balance = inStores(p.InvQty, qty);
            QStringList cells = blank();
            cells[cCode] = p.Code;
            cells[cDescription] = p.Name;
            cells[cBarCode] = p.BarCode;
            cells[cType] = p.Type != 0 ? classes.value(p.Type) : QString();
            cells[cReference] = p.Ref;
            cells[cCost] = reportMoney(p.Cost * r, d);
            cells[cWhole] = reportMoney(p.WholePrice * r, d);
            cells[cRetail] = reportMoney(p.Retail * r, d);
            cells[cBalance] = reportMoney(balance, m_wd);
            // The row total is the converted cost times the balance in the chosen stores.
            cells[cTotal] = reportMoney(p.Cost * r * balance, d);
            storeCells(cells, qty, 0);
            add(cells, 2);
            // The closing totals add the overall InvQty, whatever stores are chosen.
            m_t.quantity += p.InvQty;
            m_t.value += p.InvQty * p.Cost * r;
        };
        // Decides whether a product gets a row: first the criteria filters, then availability,
        // which is either every product, a nonzero overall quantity with "All Stores", or a
        // nonzero quantity in at least one checked store.
        auto held = [&](const TProdRec &p, const StoreArray &qty) {
            if (!kept(p))
                return false;
            if (m_c.options[ioUnavailable])
                return true;
            if (m_c.allStores)
                return p.InvQty != 0;
            for (int s = 0; s < m_stores; ++s)
                if (checked(s) && qty.at(s) != 0)
                    return true;
            return false;
        };
        // A single product is skipped when it cannot be read, is under construction, or has no
        // stock record.
        if (m_c.item != 0) {
            TProdRec p;
            TProdStock stock;
            if (ReadProduct(m_books, &p, m_c.item) && !p.UndCons && ReadProductStock(m_books, m_c.item, &stock)
                && held(p, stock.Qty))
                product(p, stock.Qty);
            return;
        }
        // The per-store quantities of the stores shown, in one read.
        QHash<int, QByteArray> stock;
        ScanQuery q;
        q.table = QStringLiteral("FilePrdInv");
        q.index = QStringLiteral("ProdIdx");
        q.fields = {QStringLiteral("ProdSeq"), QStringLiteral("Qty")};
        // Each store takes 8 bytes of Qty, so left(shown) keeps only the stores the window shows.
        const qsizetype shown = qsizetype(m_stores) * 8;
        QString error;
        if (!scanRows(
                m_books.db(), q,
                [&](const ScanRow &row) {
                    // Keyed by ProdSeq; a later row with the same key replaces the earlier one.
                    stock.insert(row.integer(0), row.bytes(1).left(shown));
                    return true;
                },
                &error)) {
            // If the scan fails, no products are listed and the totals stay zero.
            qWarning("Cannot read the products' stock: %s", qPrintable(error));
            return;
        }
        // The rows wait in the report until the products have come: a
        // window shown them could read the database meanwhile.
        m_streaming = true;
        ForEachPricedProduct(
            m_books, false, QStringLiteral("CodeIdx"),
            {QStringLiteral("Code"), QStringLiteral("Name"), QStringLiteral("BarCode"), QStringLiteral("Type"),
             QStringLiteral("Ref"), QStringLiteral("Kind"), QStringLiteral("WatchBrand"), QStringLiteral("Carat"),
             QStringLiteral("InputDate")},
            [&](const TProdRec &p) { return held(p, StoreArray::fromBytes(stock.value(p.Seq))); },
            [&](const TProdRec &p) {
                product(p, StoreArray::fromBytes(stock.value(p.Seq)));
                // Returning false ends the stream when the user stops the report.
                return !m_rep.Stopped();
            });
        m_streaming = false;
    }

    Books &m_books;
    const InventoryCriteria &m_c;
    TNordaRep &m_rep;
    // The number of store names from inventoryStoreNames, which is also the size of each row's
    // store part.
    int m_stores = 0;
    // Weight decimals from the settings, used for balances.
    int m_wd = 2;
    int m_currency = 0;
    // The period's bounds and the books' span, as stored dates.
    double m_from = 0, m_to = 0, m_first = 0, m_last = 0;
    bool m_streaming = false;
    InventoryTotals m_t;
};

} // namespace

QString InventoryRefusal(Books &books, const InventoryCriteria &c)
{
    // A period with an open end is never refused.
    if (!c.begin.isValid() || !c.end.isValid())
        return QString(); // an open end
    return reportRangeRefusal(books, true, c.begin, c.end, 0, 0);
}

void DeclareInventory(Books &books, const InventoryCriteria &c, TNordaRep *rep)
{
    const QStringList stores = inventoryStoreNames(books);
    const bool details = c.options[ioStoresDetails];
    // Store columns exist only with "Stores Details"; otherwise the report keeps the ten item
    // columns.
    rep->setColCount(cFixed + (details ? int(stores.size()) : 0));
    QStringList titles = {QStringLiteral("Item Code"), QStringLiteral("Description"), QStringLiteral("BarCode"),
                          QStringLiteral("Type"),      QStringLiteral("Reference"),   QStringLiteral("Cost"),
                          QStringLiteral("Whole"),     QStringLiteral("Retail"),      QStringLiteral("Balance"),
                          QStringLiteral("Total")};
    QVector<int> widths = {25, 100, 15, 50, 50, 10, 10, 10, 10, 10};
    QVector<int> kinds = {0, 0, 0, 0, 0, 2, 2, 2, 2, 2};
    QVector<int> aligns = {0, 1, 2, 2, 2, 1, 1, 1, 2, 1};
    // Code and Total are always shown, and the Balance column follows the "Quantities" option.
    QVector<bool> visible = {true,           c.options[ioDescription], c.options[ioBarCode], c.options[ioType],
                             c.options[ioReference], c.prices[0],      c.prices[1],          c.prices[2],
                             c.options[ioQuantities], true};
    if (details) {
        for (int s = 0; s < stores.size(); ++s) {
            titles << stores[s];
            widths << 10;
            kinds << 2;
            aligns << 2;
            // Each store column is visible only when that store is checked, even with "All
            // Stores".
            visible << (s < c.stores.size() && c.stores[s]);
        }
    }
    rep->SetColTitles(titles);
    rep->SetColWidths(widths);
    rep->SetColKinds(kinds);
    rep->SetColVisible(visible);
    rep->SetColAligns(aligns);
    rep->PrepareColumns();
    rep->AddTitle(books.tr(QStringLiteral("Inventory")));
}

InventoryTotals FillInventory(Books &books, const InventoryCriteria &c, TNordaRep *rep)
{
    // The fill object lives only for this one run.
    return InventoryFill(books, c, *rep).run();
}

} // namespace orv
