/*
 * Works out the costs and sale prices of stored products, keeps product rows read within a
 * transaction, saves products with their search row and package lists, and derives moving average
 * costs of stone items and products from invoice lines, ending in a stock valuation. ReadProduct
 * and ForEachPricedProduct both feed stored rows plus stone lines through computeProduct, which
 * takes its rates, card prices and item costs from a PriceLookups; the streaming variant fills
 * those lookups beforehand. ProductReads keeps rows for the current transaction only: a write
 * wrapped in OneProductWrite drops just that product's kept copy, while any other change of a
 * table's stamp drops them all. LineStream statements are lent from LineQueries, and ItemCostLines
 * must be asked for items in ascending order.
 */
#include "ProductCost.h"

#include "InvoiceRecords.h"
#include "Numbers.h"
#include "StockCards.h"
#include "StockCursors.h"
#include "store/Prompt.h"
#include "store/RecordBinding.h"
#include "store/NativeScan.h"

#include <QHash>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>

#include <array>
#include <map>
#include <memory>

namespace orv {

namespace {

// Name of the key column read back from the products cursor once a row is posted, which gives a
// new row its sequence.
const QString kSeq = QStringLiteral("Seq");

// What pricing a product looks up: today's rates, stone cards and item
// costs. Read as asked for one product; read ahead for a stream of
// products, whose rows come while no other query may run.
class PriceLookups {
public:
    // Holds the books by reference, so a PriceLookups must not outlive them; nothing is read until
    // asked.
    explicit PriceLookups(Books &books)
        : m_books(books)
    {
    }

    // Today's rates, and the cards and costs of these stone items.
    void readAhead(const QSet<int> &stoneItems)
    {
        // Once these rates are held, rateToday answers from them instead of calling RateAtDate for
        // each currency.
        m_rates = books().settings().RatesAtDate(books().db(), books().today());
        m_ratesAhead = true;
        const ConstantsBlock &block = books().settings().block;
        // Fills just the caches that priceStones will consult under the same two options; as every
        // stone line's item is passed in, a streamed product finds all its lookups cached.
        const bool fromCard = block.option(OptionFlag::ReadDiamondCostFromCard);
        const bool realCost = block.option(OptionFlag::RealCostForDiamondsInProducts);
        for (int seq : stoneItems) {
            // Lines with no stone item (DiamSeq 0) are never looked up by priceStones either.
            if (seq == 0)
                continue;
            if (fromCard)
                cardPrice(seq);
            if (realCost)
                itemCost(seq);
        }
    }

    double rateToday(int cur)
    {
        // Before readAhead, each call goes to RateAtDate for today.
        return m_ratesAhead ? m_rates.rate(cur) : RateAtDate(m_books, cur, m_books.today());
    }
    // The card's Price; 0 when the card cannot be read.
    double cardPrice(int seq)
    {
        // Cached per item, including the 0 for an unreadable card, so a failed read is not
        // retried.
        auto it = m_cardPrices.constFind(seq);
        if (it != m_cardPrices.cend())
            return *it;
        TDiamondRec card;
        return *m_cardPrices.insert(seq, ReadDiamond(m_books, seq, &card) ? card.Price : 0);
    }
    double itemCost(int seq)
    {
        auto it = m_itemCosts.constFind(seq);
        if (it != m_itemCosts.cend())
            return *it;
        // The item's average cost as of today, 0 when its card is unreadable or its lines fail;
        // cached like the card price.
        return *m_itemCosts.insert(seq, ItemCostAt(m_books, seq, m_books.today()));
    }
    Books &books() { return m_books; }

private:
    Books &m_books;
    bool m_ratesAhead = false;
    Settings::DayRates m_rates;
    QHash<int, double> m_cardPrices, m_itemCosts;
};

// A value in currency `from` converted into `to` at today's rates.
double convertToday(PriceLookups &look, double value, int from, int to)
{
    // The same currency needs no rates at all.
    if (from == to)
        return value;
    // SafeDivide takes the divisor first, so this is value × rate(from) / rate(to): e.g. 100 at a
    // rate of 3 into a currency at 1.5 gives 200.
    return SafeDivide(look.rateToday(to), look.rateToday(from) * value);
}

// The gold value of a gold product: with "Gold Loss for Gold Items" the loss
// factor counts.
double goldProductValue(const Books &books, const TProdRec &p)
{
    // E.g. a price of 50 per weight unit and 10 units give 500; with the option on and a loss
    // factor of 1.1 the value is 550.
    const double g = p.Price * p.GoldWeight;
    return books.settings().block.goldLossForGoldItems() ? g * p.GHGoldLess : g;
}

// Reprices each stone line and totals them into DiamTotal as the sum of Price × Weight. With both
// options on, the item's average cost wins over the card price, being applied second; a looked-up
// 0 leaves the line's stored Price and Cost.
void priceStones(PriceLookups &look, TProdRec &p)
{
    const ConstantsBlock &block = look.books().settings().block;
    const bool fromCard = block.option(OptionFlag::ReadDiamondCostFromCard);
    const bool realCost = block.option(OptionFlag::RealCostForDiamondsInProducts);
    double total = 0;
    for (TProdDmdRec &s : p.Stones) {
        if (fromCard && s.DiamSeq != 0) {
            const double price = look.cardPrice(s.DiamSeq);
            if (price != 0)
                s.Price = s.Cost = price;
        }
        if (realCost && s.DiamSeq != 0) {
            const double c = look.itemCost(s.DiamSeq);
            if (c != 0)
                s.Price = s.Cost = c;
        }
        total += s.Price * s.Weight;
    }
    p.DiamTotal = total;
}

// The stored fields computeProduct reads, besides the stones.
const QStringList &pricedFields()
{
    // Built once; ForEachPricedProduct copies it and appends the caller's extra fields, so every
    // value computeProduct reads is present in a streamed row.
    static const QStringList names = {
        QStringLiteral("Seq"),        QStringLiteral("Kind"),      QStringLiteral("Carat"),
        QStringLiteral("Sold"),       QStringLiteral("UndCons"),   QStringLiteral("Weight"),
        QStringLiteral("GHOldWeight"), QStringLiteral("GHGoldLess"), QStringLiteral("Settings"),
        QStringLiteral("Handcraft"),  QStringLiteral("Polish"),    QStringLiteral("Others"),
        QStringLiteral("Tax"),        QStringLiteral("DiamTotal"), QStringLiteral("CostCur"),
        QStringLiteral("GoldLoss2"),  QStringLiteral("Price"),     QStringLiteral("GoldPrice2"),
        QStringLiteral("CostType"),   QStringLiteral("Weight2"),   QStringLiteral("SetGemsRate"),
        QStringLiteral("GHRate"),     QStringLiteral("Cost"),      QStringLiteral("PriceType"),
        QStringLiteral("Retail"),     QStringLiteral("WageSale"),  QStringLiteral("InvQty")};
    return names;
}

// Fills the derived fields of a product read as stored: GoldWeight, ExtrasTotal, DiamRate and,
// unless the cost rule is Fixed, Cost, then WholePrice and Retail. In-stock pieces are also
// repriced at today's gold price and stone costs; others keep their stored Price, GoldPrice2 and
// stone prices. It uses the stones already in p.Stones and writes its results back into p.
void computeProduct(PriceLookups &look, TProdRec &p)
{
    Books &books = look.books();
    const Settings &st = books.settings();
    const ConstantsBlock &block = st.block;
    const QDate today = books.today();

    // Stones are repriced only for pieces in stock, and before DiamTotal is used below.
    if (p.inStock())
        priceStones(look, p);

    // Gold weight. Watches, templates and products keep their gold weight in
    // Weight, which SaveProduct writes back, so reading and saving an
    // unchanged piece leaves Weight and GHOldWeight as they were.
    p.GoldWeight = ProductGoldWeight(books, p);
    // For gold pieces the stones stay out of ExtrasTotal; for every other kind their total is
    // added in the product cost currency.
    p.ExtrasTotal = p.Settings + p.Handcraft + p.Polish + p.Others + p.Tax;
    if (!p.isKind(TProdKind::pkGold))
        p.ExtrasTotal += convertToday(look, p.DiamTotal, st.DiamCur, st.ProdCostCur);

    // A negative currency is taken as 0, and a zero second loss factor as 1, a neutral factor in
    // the Weight2 cost term.
    if (p.CostCur < 0)
        p.CostCur = 0;
    if (p.GoldLoss2 == 0)
        p.GoldLoss2 = 1;

    if (p.inStock()) {
        // Today's sale price of the carat, in the piece's cost currency.
        p.Price = GoldPriceAt(books, 2, p.Carat, today);
        // E.g. a gold price of 60 in a gold currency at rate 3, for a piece costed in a currency
        // at rate 1, becomes 180.
        const int goldCur = block.goldCurrency();
        if (p.CostCur != goldCur)
            p.Price *= SafeDivide(look.rateToday(p.CostCur), look.rateToday(goldCur));
        // The second gold price adds the chain price, and prices the Weight2 part of the cost
        // below.
        p.GoldPrice2 = p.Price + block.chainPrice();
    }

    // A stored zero loss factor falls back to the general gold loss setting.
    if (p.GHGoldLess == 0)
        p.GHGoldLess = st.GoldLoss;
    p.DiamRate = block.currencyRate(st.DiamCur);

    // The stone total in the piece's own cost currency, while ExtrasTotal above used the product
    // cost currency.
    const double stones = convertToday(look, p.DiamTotal, st.DiamCur, p.CostCur);
    if (p.CostType != int(CostRule::Fixed)) {
        if (p.isKind(TProdKind::pkDiamond) || p.isKind(TProdKind::pkWatch)) {
            // E.g. Price 50, GoldWeight 10 and GHGoldLess 1.1 give 550; Weight2 2 at GoldLoss2 1
            // and GoldPrice2 55 add 110; with Settings 20, Handcraft 30, Polish 5 and stones 300
            // in one currency the cost is 1015.
            double cost = p.Price * p.GoldWeight * p.GHGoldLess + p.Weight2 * p.GoldLoss2 * p.GoldPrice2;
            // Settings and Handcraft are scaled by their own rates only when the piece's cost
            // currency differs from a set product cost currency.
            if (p.CostCur != st.ProdCostCur && st.ProdCostCur != 0)
                cost += p.Settings * p.SetGemsRate + p.Handcraft * p.GHRate;
            else
                cost += p.Settings + p.Handcraft;
            p.Cost = cost + p.Polish + p.Others + p.Tax + stones;
        } else if (p.isKind(TProdKind::pkGold)) {
            p.Cost = p.Handcraft + p.Others + goldProductValue(books, p);
        } else {
            // Kinds other than diamond, watch and gold get a cost of 0 unless their cost is Fixed.
            p.Cost = 0;
        }
    }
    // Applies to Fixed costs too; halves go to the even whole number, so 1014.5 becomes 1014.
    if (block.roundingCost())
        p.Cost = RoundTo(0, p.Cost, Halves::ToEven);

    // Stays 0 for kinds without a wholesale rule; the Retail of an out-of-stock piece or a Fixed
    // price type keeps its stored value.
    p.WholePrice = 0;
    if (p.isKind(TProdKind::pkDiamond) || p.isKind(TProdKind::pkWatch)) {
        p.WholePrice = RoundTo(0, p.Cost * st.WholeP, Halves::ToEven);
        if (p.inStock() && p.PriceType != int(CostRule::Fixed))
            p.Retail = RoundTo(0, p.Cost * st.RetailP, Halves::ToEven);
    } else if (p.isKind(TProdKind::pkGold)) {
        const double g = goldProductValue(books, p);
        const double wages = p.Handcraft + p.Others;
        // Only a Calculated price type recomputes the wage sale and the wholesale price; otherwise
        // the stored WageSale feeds Retail and WholePrice stays 0.
        if (p.PriceType == int(CostRule::Calculated)) {
            p.WageSale = wages * st.GoldRetPerAdd;
            p.WholePrice = wages * st.GoldWhoPerAdd + g;
        }
        p.Retail = p.WageSale + g;
    }
}

} // namespace

// Reads a product's stone lines through the stones cursor's key range and keeps at most
// kMaxProductStones; an unopened cursor gives an empty list. The range is cancelled before
// returning, whatever the number of lines read.
QVector<TProdDmdRec> ReadProductStones(Books &books, int prodSeq)
{
    QVector<TProdDmdRec> out;
    Cursor &c = books.extension<StockCursors>().stones();
    if (!c.isOpen())
        return out;
    for (bool on = c.setRange({prodSeq}, {prodSeq}); on && out.size() < kMaxProductStones; on = c.next())
        out << stoneFromCursor(c);
    c.cancelRange();
    return out;
}

// For diamond pieces the gold weight is the stored GHOldWeight or, when that is 0, Weight over the
// general gold loss rounded to 2 places: Weight 11 with a loss of 1.1 gives 10.00. Every other
// kind uses Weight itself, as saveProduct stores it.
double ProductGoldWeight(const Books &books, const TProdRec &p)
{
    if (p.isKind(TProdKind::pkDiamond))
        return p.GHOldWeight != 0 ? p.GHOldWeight : RoundTo(2, SafeDivide(books.settings().GoldLoss, p.Weight));
    return p.Weight;
}

namespace {

// Products as stored, read inside the current transaction. While a
// transaction runs no other station writes the books, so a row stays as read
// until this connection writes the products, and a product's stones until
// it writes the stones: a save reads each of its pieces several times.
class ProductReads : public Books::Extension {
public:
    explicit ProductReads(Books &books)
        : m_db(books.db())
    {
    }

    // The stored product, without its stones; nullptr when not kept.
    const TProdRec *row(int seq)
    {
        // Refreshing first means a row kept before a counted write, or in another transaction, is
        // never returned.
        refresh();
        auto it = m_rows.constFind(seq);
        // Points into the hash, so it stays valid only until the next call that may change the
        // cache.
        return it == m_rows.constEnd() ? nullptr : &it.value();
    }
    const QVector<TProdDmdRec> *stones(int seq)
    {
        refresh();
        auto it = m_stones.constFind(seq);
        return it == m_stones.constEnd() ? nullptr : &it.value();
    }
    // Outside a transaction nothing is kept, since refresh would drop it on the next call anyway.
    void keep(const TProdRec &p)
    {
        refresh();
        if (m_db.inTransaction()) {
            m_rows.insert(p.Seq, p);
            m_stones.insert(p.Seq, p.Stones);
        }
    }

    // Around writes of one product's rows: the others stay as read.
    bool currentNow()
    {
        refresh();
        return m_db.inTransaction();
    }
    void wroteOne(int seq, bool wasCurrent)
    {
        // The written product is always dropped, whatever the stamps.
        m_rows.remove(seq);
        // Most such writes leave the stones alone.
        if (stamp(kStones) != m_stoneStamp)
            m_stones.remove(seq);
        // Adopting the new stamps keeps the other products, which the next refresh would otherwise
        // drop on the changed generation; this is done only when the cache was current before the
        // write, since otherwise it may hold stale rows.
        if (wasCurrent && m_db.inTransaction()) {
            m_rowStamp = stamp(kProducts);
            m_stoneStamp = stamp(kStones);
        }
    }

private:
    static constexpr const char *kProducts = "FilePrd";
    static constexpr const char *kStones = "FilePrdDmd";
    using Stamp = std::array<quint64, 2>;
    // Pairs the transaction serial (0 outside one) with the table's generation, so a new
    // transaction or any write counted in the generation changes the stamp.
    Stamp stamp(const char *table) const
    {
        return {m_db.inTransaction() ? m_db.transactionSerial() : 0, m_db.generation(QLatin1String(table))};
    }
    // Drops what a write since, or the end of the transaction, made stale.
    void refresh()
    {
        // Outside a transaction both caches are cleared on every call.
        if (const Stamp now = stamp(kProducts); now != m_rowStamp || !m_db.inTransaction()) {
            m_rows.clear();
            m_rowStamp = now;
        }
        if (const Stamp now = stamp(kStones); now != m_stoneStamp || !m_db.inTransaction()) {
            m_stones.clear();
            m_stoneStamp = now;
        }
    }

    Database &m_db;
    Stamp m_rowStamp{}, m_stoneStamp{};
    QHash<int, TProdRec> m_rows;
    QHash<int, QVector<TProdDmdRec>> m_stones;
};

} // namespace

// Records whether the read cache is current before the product's rows change; with seq 0, as for a
// new product, no kept row matches.
OneProductWrite::OneProductWrite(Books &books, int seq)
    : m_books(books)
    , m_seq(seq)
    , m_wasCurrent(books.extension<ProductReads>().currentNow())
{
}

// Runs at scope end, after the writes, so the object must live across all of the product's writes.
OneProductWrite::~OneProductWrite()
{
    m_books.extension<ProductReads>().wroteOne(m_seq, m_wasCurrent);
}

// Returns false, leaving rec untouched, when the product is neither kept nor found. The stored row
// and stones are kept before pricing, so the cache holds unpriced values, and each read prices
// afresh with its own lookups, reading rates as needed.
bool ReadProduct(Books &books, TProdRec *rec, int seq)
{
    ProductReads &reads = books.extension<ProductReads>();
    TProdRec p;
    if (const TProdRec *kept = reads.row(seq)) {
        p = *kept;
    } else {
        Cursor &c = books.extension<StockCursors>().products();
        if (!c.isOpen() || !c.findKey({seq}))
            return false;
        p = productFromCursor(c);
    }
    if (const QVector<TProdDmdRec> *kept = reads.stones(seq))
        p.Stones = *kept;
    else
        p.Stones = ReadProductStones(books, seq);
    reads.keep(p);
    PriceLookups look(books);
    computeProduct(look, p);
    *rec = p;
    return true;
}

namespace {

bool saveProduct(Books &books, TProdRec &rec, int seq, bool modify, bool packages, bool costed);

} // namespace

// Streams the products of one UndCons state in the given index order, prices each like ReadProduct
// and hands it to f, whose result goes back to the scan. wanted sees the stored row before stones
// or pricing, so a rejected row is never priced.
bool ForEachPricedProduct(Books &books, bool underConstruction, const QString &index, const QStringList &fields,
                          const std::function<bool(const TProdRec &)> &wanted,
                          const std::function<bool(const TProdRec &)> &f)
{
    Database &db = books.db();
    QString error;
    // Every stone line in one read, at most kMaxProductStones a product as
    // ReadProductStones keeps them.
    QHash<int, QVector<TProdDmdRec>> stones;
    QSet<int> stoneItems;
    ScanQuery sq;
    sq.table = QStringLiteral("FilePrdDmd");
    sq.index = QStringLiteral("LinkIdx");
    sq.fields = {QStringLiteral("ProdSeq"), QStringLiteral("DiamSeq"), QStringLiteral("Price"),
                 QStringLiteral("Weight"), QStringLiteral("Cost")};
    // All stone lines are read before the product stream opens; each product then takes its list
    // from this hash.
    const bool stonesRead = scanRecords<TProdDmdRec>(
        db, bindingOf<TProdDmdRec>(), sq, TProdDmdRec(),
        [&](const TProdDmdRec &st) {
            QVector<TProdDmdRec> &list = stones[st.ProdSeq];
            if (list.size() < kMaxProductStones)
                list << st;
            // Items are gathered from every line, including those beyond the cap and 0; readAhead
            // skips 0.
            stoneItems.insert(st.DiamSeq);
            return true;
        },
        &error);
    if (!stonesRead) {
        qWarning("Cannot read the stone lines: %s", qPrintable(error));
        return false;
    }
    PriceLookups look(books);
    // Card prices and item costs are looked up now, while no stream is open.
    look.readAhead(stoneItems);

    // Caller fields not already priced are appended once each.
    QStringList names = pricedFields();
    for (const QString &n : fields)
        if (!names.contains(n))
            names << n;
    ScanQuery pq;
    pq.table = QStringLiteral("FilePrd");
    pq.index = index;
    pq.fields = names;
    // The flag is bound as a parameter against the UndCons column.
    pq.where = db.quote(QStringLiteral("UndCons")) + QStringLiteral(" = ?");
    pq.binds = {underConstruction};
    const bool read = scanRecords<TProdRec>(
        db, bindingOf<TProdRec>(), pq, TProdRec(),
        [&](const TProdRec &stored) {
            if (wanted && !wanted(stored))
                return true;
            TProdRec p = stored;
            // A product with no stone lines gets an empty list.
            p.Stones = stones.value(p.Seq);
            computeProduct(look, p);
            return f(p);
        },
        &error);
    // A scan that returns false without error text is not reported.
    if (!read && !error.isEmpty())
        qWarning("Cannot read the products: %s", qPrintable(error));
    return read;
}

// Saves the record as entered, without pricing it.
bool SaveProduct(Books &books, TProdRec &rec, int seq, bool modify, bool packages)
{
    return saveProduct(books, rec, seq, modify, packages, false);
}

// Prices the record before saving and always modifies the row at rec.Seq, leaving packages alone.
bool SaveProductCosted(Books &books, TProdRec &rec)
{
    return saveProduct(books, rec, rec.Seq, true, false, true);
}

namespace {

bool saveProduct(Books &books, TProdRec &rec, int seq, bool modify, bool packages, bool costed)
{
    // The checks of Carat, type and code come first and prompt the user; nothing is written when
    // one fails.
    if (rec.Carat == -1) {
        books.prompt().error(books.tr(QStringLiteral("Please choose Carat")));
        return false;
    }
    if (rec.Type == -1) {
        books.prompt().error(books.tr(QStringLiteral("Please choose type")));
        return false;
    }
    if (rec.Code.trimmed().isEmpty()) {
        books.prompt().error(books.tr(QStringLiteral("Please insert Code.")));
        return false;
    }
    StockCursors &sc = books.extension<StockCursors>();
    Cursor &c = sc.products();
    if (!c.isOpen())
        return false;
    // Wraps every write below; a new product passes seq 0, as it has no kept row yet.
    const OneProductWrite write(books, modify ? seq : 0);
    int oldGHQty = 0;
    if (modify) {
        if (!c.findKey({seq}))
            return false;
        // The stored workshop quantity, used below to move InvQty.
        oldGHQty = c.asInt(QStringLiteral("GHQty"));
        // With packages, the product leaves its stored package first; the product is then found
        // again before editing.
        if (packages && !RemoveProductFromPackage(books, seq, c.asInt(QStringLiteral("PackSeq"))))
            return false;
        if (!c.findKey({seq}) || !c.edit())
            return false;
    } else if (!c.insert()) {
        return false;
    }

    // Negative kinds and currencies become 0, and a currency of 0 sets its rate to 1.
    for (int *v : {&rec.Kind, &rec.GHCur, &rec.CostCur, &rec.SetGemsCur, &rec.SoldCur})
        *v = qMax(0, *v);
    if (rec.GHCur == 0)
        rec.GHRate = 1;
    if (rec.SetGemsCur == 0)
        rec.SetGemsRate = 1;
    if (rec.isKind(TProdKind::pkWatch))
        rec.Type = 0;
    // Diamond pieces store their gold weight in GHOldWeight and, if Weight is empty, set Weight to
    // gold weight times loss: 10 × 1.1 gives 11, which ProductGoldWeight turns back into 10.00
    // when GHOldWeight is 0. Other kinds store the gold weight in Weight.
    if (rec.isKind(TProdKind::pkDiamond)) {
        rec.GHOldWeight = rec.GoldWeight;
        if (rec.Weight == 0)
            rec.Weight = rec.GoldWeight * rec.GHGoldLess;
    } else {
        rec.Weight = rec.GoldWeight;
    }
    // Worked out from the normalised weights, as a read of the stored row.
    if (costed) {
        PriceLookups look(books);
        computeProduct(look, rec);
    }
    // A change of the workshop quantity moves the stock quantity with it.
    rec.InvQty = rec.InvQty + rec.GHQty - oldGHQty;
    // The workshop entry is cleared unless GHCrEntry is set.
    if (!rec.GHCrEntry)
        rec.GHEntry = 0;
    if (!PostWrittenRow(c, productToCursor(rec, c)))
        return false;
    // Read back after posting, so a new row's Seq reaches the help row, the package and the
    // caller.
    rec.Seq = c.asInt(kSeq);

    Cursor &hlp = sc.productHelp();
    // The search help row is edited when one exists for the Seq, and inserted otherwise.
    if (!hlp.isOpen() || (hlp.findKey({rec.Seq}) ? !hlp.edit() : !hlp.insert()))
        return false;
    if (!PostWrittenRow(hlp, productSearchBinding().write(rec, hlp)))
        return false;
    // With packages, the product joins rec.PackSeq; a failure here leaves the product rows already
    // posted.
    return !packages || AddProductToPackage(books, rec.Seq, rec.PackSeq);
}

} // namespace

// ---- packages -----------------------------------------------------------

namespace {

// Applies change to the package's item and quantity lists and posts them. A packSeq of 0, a
// missing package or a change that returns false all report success without writing; an unopened
// cursor, a failed encode or edit, or a failed post return false.
bool changePackage(Books &books, int packSeq, const std::function<bool(PackList &)> &change)
{
    if (packSeq == 0)
        return true;
    Cursor &c = books.extension<StockCursors>().packages();
    if (!c.isOpen())
        return false;
    if (!c.findKey({packSeq}))
        return true;
    // Items and Qty are parallel lists held as bytes in two columns.
    PackList list = PackList::decode(c.asBytes(QStringLiteral("Items")), c.asBytes(QStringLiteral("Qty")));
    if (!change(list))
        return true;
    QByteArray items, qty;
    if (!list.encode(&items, &qty) || !c.edit())
        return false;
    c.setValue(QStringLiteral("Items"), items);
    c.setValue(QStringLiteral("Qty"), qty);
    return PostStockRow(c);
}

} // namespace

bool AddProductToPackage(Books &books, int prodSeq, int packSeq)
{
    return changePackage(books, packSeq, [prodSeq](PackList &l) {
        // A product already in the package, or a full package, is left as is and still reports
        // success.
        if (l.items.contains(prodSeq) || l.items.size() >= PackList::kMaxItems)
            return false;
        l.items << prodSeq;
        // Each new entry's quantity starts at 0, keeping the two lists the same length.
        l.qty << 0;
        return true;
    });
}

bool RemoveProductFromPackage(Books &books, int prodSeq, int packSeq)
{
    return changePackage(books, packSeq, [prodSeq](PackList &l) {
        // An absent product changes nothing and reports success; otherwise the item and its
        // quantity are removed at the same index.
        const int i = int(l.items.indexOf(prodSeq));
        if (i < 0)
            return false;
        l.items.remove(i);
        l.qty.remove(i);
        return true;
    });
}

// ---- average costs ------------------------------------------------------

namespace {

// Means no item filter in LineStream, and all items in order in ItemCostLines.
constexpr int kEveryItem = -1;

// One streamed query over the invoice lines of one items type, through the
// lines' item index: of one item, or of every item (kEveryItem) in item
// order. The header's key comes along (null when the header is missing and
// the line cannot be read).
// Statements of the line streams, prepared once per open folder: a save
// costs each of its pieces, twice. One in use is not lent again, so a
// stream opened inside another's loop gets a statement of its own.
class LineQueries : public Books::Extension {
public:
    explicit LineQueries(Books &books)
        : m_db(books.db().sql())
    {
    }
    // nullptr when the statement is in use or does not prepare.
    QSqlQuery *take(const QString &sql)
    {
        // Statements are keyed by their full SQL text. A failed prepare is not stored, so the next
        // take tries again.
        auto it = m_queries.find(sql);
        if (it == m_queries.end()) {
            auto q = std::make_unique<QSqlQuery>(m_db);
            q->setForwardOnly(true);
            if (!q->prepare(sql))
                return nullptr;
            it = m_queries.emplace(sql, Slot{std::move(q), false}).first;
        } else if (it->second.busy) {
            return nullptr;
        }
        it->second.busy = true;
        return it->second.query.get();
    }
    // Frees the slot holding q; a pointer not lent from here changes nothing.
    void give(QSqlQuery *q)
    {
        for (auto &[sql, slot] : m_queries)
            if (slot.query.get() == q)
                slot.busy = false;
    }

private:
    struct Slot {
        std::unique_ptr<QSqlQuery> query;
        bool busy = false;
    };
    QSqlDatabase m_db;
    std::map<QString, Slot> m_queries; // a few shapes, fixed by the code
};

class LineStream {
public:
    // Selects the given line fields, an optional extra column expression, then the line's ProdSeq
    // and the header's Seq, which prodSeq and readable read by position from the end. leadingBinds
    // bind first, for placeholders in the extra column, which come before the WHERE clause.
    LineStream(Books &books, const QStringList &fields, const QString &extraColumn, int aType, int item,
               const QDate &date, bool lastFirstWithinDate, const QVariantList &leadingBinds = {})
        : m_books(books)
    {
        Database &db = books.db();
        const auto col = [&](const char *f) { return QStringLiteral("d.") + db.quote(QLatin1String(f)); };
        QStringList columns;
        for (const QString &f : fields)
            columns << QStringLiteral("d.") + db.quote(f);
        if (!extraColumn.isEmpty())
            columns << extraColumn;
        columns << col("ProdSeq") << QStringLiteral("h.") + db.quote(QStringLiteral("Seq"));
        // Date < the next day keeps every line dated on `date`, whatever its time: a date of the
        // 5th binds the 6th at midnight.
        QString where = col("AType") + QStringLiteral(" = ? AND ") + col("Date") + QStringLiteral(" < ?");
        QVariantList binds = leadingBinds;
        binds << aType << toDateTimeDouble(date.addDays(1));
        if (item != kEveryItem) {
            where += QStringLiteral(" AND ") + col("ProdSeq") + QStringLiteral(" = ?");
            binds << item;
        }
        // DESC applies to the line Seq only, so items and dates ascend while the lines within one
        // date come last first.
        const QString order = col("ProdSeq") + QStringLiteral(", ") + col("Date") + QStringLiteral(", ") + col("Seq")
                              + (lastFirstWithinDate ? QStringLiteral(" DESC") : QString());
        const QString sql = QStringLiteral("SELECT %1 FROM %2 d LEFT JOIN %3 h ON h.%4 = %5 WHERE %6 ORDER BY %7")
                                .arg(columns.join(QLatin1String(", ")), db.quote(QStringLiteral("FileInvD")),
                                     db.quote(QStringLiteral("FileInvH")), db.quote(QStringLiteral("Seq")),
                                     col("InvSeq"), where, order);
        m_columns = int(columns.size());
        // A statement already lent out, as to an outer stream still reading, is not shared; this
        // stream then prepares one of its own, dropped along with it.
        m_q = books.extension<LineQueries>().take(sql);
        m_lent = m_q != nullptr;
        m_ok = m_lent;
        if (!m_q) {
            m_own = std::make_unique<QSqlQuery>(db.sql());
            m_own->setForwardOnly(true);
            m_ok = m_own->prepare(sql);
            m_q = m_own.get();
        }
        // Binds go by position in SQL order: leading binds, then AType, the date limit and the
        // item.
        for (int i = 0; m_ok && i < binds.size(); ++i)
            m_q->bindValue(i, binds[i]);
        m_ok = m_ok && m_q->exec();
        if (!m_ok)
            qWarning("Cannot read invoice lines: %s", qPrintable(m_q->lastError().text()));
    }
    ~LineStream()
    {
        // Finishing releases the result set before a lent statement is given back, so it can be
        // taken again.
        m_q->finish();
        if (m_lent)
            m_books.extension<LineQueries>().give(m_q);
    }
    LineStream(const LineStream &) = delete;
    LineStream &operator=(const LineStream &) = delete;
    bool ok() const { return m_ok; }
    // A stream that failed to prepare or run yields no rows.
    bool next() { return m_ok && m_q->next(); }
    QVariant value(int i) const { return m_q->value(i); }
    int prodSeq() const { return m_q->value(m_columns - 2).toInt(); }
    bool readable() const { return !m_q->value(m_columns - 1).isNull(); }

private:
    Books &m_books;
    QSqlQuery *m_q = nullptr;
    std::unique_ptr<QSqlQuery> m_own;
    bool m_lent = false;
    int m_columns = 0;
    bool m_ok = false;
};

// One invoice line for averageCost: its kind, weight, and price in the diamond currency.
struct CostLine {
    int kind;
    double w, p;
};

// The item lines of a diamond/metal item in the order the average takes
// them: by date, and within a date in the reverse of the index order.
class ItemCostLines {
public:
    // Streams Diamond-type lines up to date, last first within a date, with the day's
    // diamond-currency rate from FileCurMv as a sixth column. m_diamCur is bound into that column,
    // so it must stay declared before m_lines.
    ItemCostLines(Books &books, int item, const QDate &date)
        : m_diamCur(books.settings().DiamCur)
        , m_lines(books, {QStringLiteral("Kind"), QStringLiteral("Weight"), QStringLiteral("Price"),
                          QStringLiteral("Cur"), QStringLiteral("Rate")},
                  rateColumn(books), int(InvItemsType::Diamond), item, date, true, {m_diamCur})
    {
        // Used when a line's date has no rate or a rate of 0; a currency rate of 0 itself falls
        // back to 1.
        m_fallbackRate = qAbs(books.settings().block.currencyRate(m_diamCur));
        if (m_fallbackRate == 0)
            m_fallbackRate = 1;
        // The first row is fetched here, so linesOf always starts on the next unread row.
        m_more = m_lines.next();
    }
    bool ok() const { return m_lines.ok(); }
    // The lines of `item`; lines of items before it are passed over.
    QVector<CostLine> linesOf(int item)
    {
        QVector<CostLine> out;
        // Stops at the first row of a later item, which is kept for the next call, so items must
        // be asked for in ascending order; a lower item than before gets nothing.
        for (; m_more && m_lines.prodSeq() <= item; m_more = m_lines.next()) {
            if (m_lines.prodSeq() < item || !m_lines.readable())
                continue;
            double p = m_lines.value(2).toDouble();
            if (m_lines.value(3).toInt() != m_diamCur) {
                // The diamond currency's rate on the line's date, else its current rate.
                double r = m_lines.value(5).toDouble();
                if (m_lines.value(5).isNull() || r == 0)
                    r = m_fallbackRate;
                // E.g. a price of 100 with a line rate of 3 against a day rate of 1.5 becomes 200
                // in the diamond currency.
                p = p * m_lines.value(4).toDouble() / r;
            }
            out << CostLine{m_lines.value(0).toInt(), m_lines.value(1).toDouble(), p};
        }
        return out;
    }

private:
    static QString rateColumn(Books &books)
    {
        Database &db = books.db();
        // Matches FileCurMv rows by currency and by the line's own date; the ? binds to m_diamCur.
        return QStringLiteral("(SELECT m.%1 FROM %2 m WHERE m.%3 = ? AND m.%4 = d.%4)")
            .arg(db.quote(QStringLiteral("Price")), db.quote(QStringLiteral("FileCurMv")),
                 db.quote(QStringLiteral("CurIdx")), db.quote(QStringLiteral("Date")));
    }

    int m_diamCur;
    LineStream m_lines;
    double m_fallbackRate = 1;
    bool m_more = false;
};

// Runs a moving average over the lines from an opening balance b and cost c. Kinds 0, 4 and 102
// add weight at their price; kind 1 takes weight out at its price; kinds 2, 5 and 101 take weight
// out, and kind 3 adds it, at the running cost; other kinds change nothing. E.g. 10 held at 50 and
// a kind 0 line of 5 at 80 give (500 + 400) / 15 = 60.
double averageCost(double begBal, double costOpen, double price, const QVector<CostLine> &lines)
{
    double b = begBal;
    double c = costOpen;
    // Stock-invoice lines count as lines here; they already set the opening values.
    if ((costOpen == 0 && begBal != 0) || lines.isEmpty())
        c = price;
    for (const CostLine &l : lines) {
        switch (l.kind) {
        case 0:
        case 4:
        case 102: {
            const double v = b * c;
            b += l.w;
            // A balance that reaches 0 leaves the cost as it was; qAbs keeps the cost positive
            // when the balance goes negative.
            if (b != 0)
                c = qAbs((v + l.w * l.p) / b);
            break;
        }
        case 1: {
            const double v = b * c;
            b -= l.w;
            if (b != 0)
                c = qAbs((v - l.w * l.p) / b);
            break;
        }
        case 2:
        case 5:
        case 101:
            b -= l.w;
            break;
        case 3:
            b += l.w;
            break;
        default: // stock invoices, transfers
            break;
        }
    }
    return c;
}

} // namespace

// Gives 0 when the card cannot be read or the line stream fails; with no lines the card's price is
// returned.
double ItemCostAt(Books &books, int item, const QDate &date)
{
    TDiamondRec card;
    if (!ReadDiamond(books, item, &card))
        return 0;
    // A single item, so one linesOf call takes all of its lines.
    ItemCostLines lines(books, item, date);
    const QVector<CostLine> list = lines.linesOf(item);
    return lines.ok() ? averageCost(card.BegBal, card.CostOpen, card.Price, list) : 0;
}

double ProductCost(Books &books, int product, int cur, const QDate &date)
{
    TProdRec p;
    if (!ReadProduct(books, &p, product))
        books.prompt().error(books.tr(QStringLiteral("Error in read record.")));
    const QDate today = books.today();
    // Fixed costs are only converted into cur at today's rates; other products average their
    // Product-type invoice lines up to date, in ascending order, starting from Cost × SoldRate.
    if (p.CostType == int(CostRule::Fixed)) {
        if (p.CostCur == cur)
            return p.Cost;
        return p.Cost * SafeDivide(RateAtDate(books, cur, today), RateAtDate(books, p.CostCur, today));
    }
    const bool gold = p.isKind(TProdKind::pkGold);
    LineStream lines(books, {QStringLiteral("Kind"), QStringLiteral("Qty"), QStringLiteral("Price"),
                             QStringLiteral("TotWage"), QStringLiteral("Rate")},
                     QString(), int(InvItemsType::Product), product, date, false);
    double a = 0;
    double m = p.Cost * p.SoldRate;
    while (lines.next()) {
        // The averaging stops at the first line with no header.
        if (!lines.readable())
            break;
        const int kind = lines.value(0).toInt();
        const double q = lines.value(1).toInt();
        // Gold lines are valued by their total wage, others by price × quantity, each times the
        // line's rate.
        const double v = (gold ? lines.value(3).toDouble() : lines.value(2).toDouble() * q) * lines.value(4).toDouble();
        switch (kind) {
        case 0:
        case 4:
        case 6:
            if (m != 0) {
                // E.g. 10 held at 50 and 5 bought for a line value of 400 give (400 + 500) / 15 =
                // 60, now over 15 pieces.
                m = SafeDivide(a + q, v + a * m);
                a += q;
            } else {
                // With no running cost, the line sets it outright as value over quantity.
                m = SafeDivide(q, v);
                a = q;
            }
            break;
        case 1:
        case 2:
        case 5:
        case 7:
            // These kinds only lower the quantity; the average cost is kept.
            a -= q;
            break;
        case 3:
            a += q;
            break;
        default:
            break;
        }
    }
    // The result is converted at the rate on date, unlike the Fixed case, which uses today's rate.
    return SafeDivide(RateAtDate(books, cur, date), m);
}

// ---- stock valuation ----------------------------------------------------

TStockValues StockValuation(Books &books, const QDate &date, double goldPrice, double factor, int cur,
                            double multiplier)
{
    // Totals scrap, item, work-in-progress and ready stock as weights and values; the sums are
    // rounded and scaled by multiplier only at the end.
    TStockValues v;
    const Settings &st = books.settings();
    const int wd = st.workWeightDecimals();
    Database &db = books.db();

    // The gold and item cards in two streamed reads of the fields valued.
    QString error;
    ScanQuery gq;
    gq.table = QStringLiteral("FileGld");
    gq.fields = {QStringLiteral("Karat"), QStringLiteral("WeightCur"), QStringLiteral("Kind"), QStringLiteral("WageCur")};
    const bool goldRead = scanRecords<TGoldRec>(
        db, bindingOf<TGoldRec>(), gq, TGoldRec(),
        [&](const TGoldRec &g) {
            // Weight in pure-gold terms: the carat factor times the rounded weight, over factor;
            // only the stock and product gold kinds count.
            const double u = CaratFactor(books, g.Karat) * RoundTo(wd, g.WeightCur) / factor;
            if (g.Kind == int(GoldItemKind::StockItem)) {
                v.ScrapGoldWeight += u;
            } else if (g.Kind == int(GoldItemKind::ProductItem)) {
                v.ItemGoldWage += g.WageCur;
                // Item gold weight is rounded per card, while scrap weight is rounded only in the
                // final total.
                v.ItemGoldWeight += RoundTo(wd, u);
            }
            return true;
        },
        &error);
    if (!goldRead)
        qWarning("Cannot read the gold cards: %s", qPrintable(error));

    // The cards first, as their lines' query cannot run while they stream;
    // every card's lines then come from one query, in card order.
    QVector<TDiamondRec> cards;
    ScanQuery iq;
    iq.table = QStringLiteral("FileDmd");
    iq.fields = {QStringLiteral("Seq"), QStringLiteral("CurBal"), QStringLiteral("BegBal"), QStringLiteral("CostOpen"),
                 QStringLiteral("Price")};
    if (!scanRecords<TDiamondRec>(
            db, bindingOf<TDiamondRec>(), iq, TDiamondRec(),
            [&](const TDiamondRec &card) {
                cards << card;
                return true;
            },
            &error))
        qWarning("Cannot read the item cards: %s", qPrintable(error));
    // Opened only after the card scan has finished; linesOf needs the cards in ascending Seq, as
    // it passes over lines of lower items for good.
    ItemCostLines itemLines(books, kEveryItem, date);
    for (const TDiamondRec &card : std::as_const(cards)) {
        const double bal = RoundTo(wd, card.CurBal);
        // Each card's average cost times its current balance adds to the stones value.
        const double cost = averageCost(RoundTo(wd, card.BegBal), card.CostOpen, card.Price, itemLines.linesOf(card.Seq));
        v.StonesWeight += bal;
        v.StonesValue += cost * bal;
    }

    // The products in two streamed reads in KindIdx1 order, their rates read
    // before; the warnings wait until the rows have come.
    const Settings::DayRates rates = st.RatesAtDate(db, date);
    QStringList warnings;
    ForEachPricedProduct(books, true, QStringLiteral("KindIdx1"), {}, {}, [&](const TProdRec &p) {
        v.WorkGoldWeight += CaratFactor(books, p.Carat) * p.GoldWeight * p.GHGoldLess / factor;
        // One "Check" warning is queued for each piece whose cost currency is not the product cost
        // currency.
        if (p.CostCur != st.ProdCostCur)
            warnings << QStringLiteral("Check");
        v.WorkWages += p.Handcraft + p.Settings + p.Polish + p.Others;
        double stones = 0;
        for (const TProdDmdRec &s : p.Stones)
            stones += s.Price * s.Weight;
        // The priced stone lines' value, times the stock quantity.
        v.WorkStonesValue += p.InvQty * stones;
        return true;
    });
    ForEachPricedProduct(
        books, false, QStringLiteral("KindIdx1"), {}, [](const TProdRec &p) { return p.InvQty != 0; },
        [&](const TProdRec &p) {
            // x converts from the piece's cost currency into cur; a cur of 0 takes the cost
            // currency's rate alone.
            double x = 1;
            if (p.CostCur != cur)
                x = cur == 0 ? rates.rate(p.CostCur) : SafeDivide(rates.rate(cur), rates.rate(p.CostCur));
            const double caratFactor = CaratFactor(books, p.Carat);
            if (p.isKind(TProdKind::pkGold)) {
                v.ReadyGoldWeight += p.InvQty * caratFactor * RoundTo(wd, p.GoldWeight) / factor;
                v.ReadyCost += p.InvQty * p.Handcraft;
            } else if (p.CostType != int(CostRule::Calculated)) {
                if (cur != 0 && rates.rate(cur) == 0)
                    warnings << QStringLiteral("Check Currency Rate");
                v.FixedCostValue += p.InvQty * p.Cost * x;
            } else {
                // Calculated pieces split into gold weight k and the cost left after the gold
                // value g, so their gold is valued at goldPrice below rather than at cost.
                const double k = RoundTo(wd, p.GoldWeight * p.GHGoldLess) + RoundTo(wd, p.Weight2 * p.GoldLoss2);
                const double g = p.GoldWeight * p.GHGoldLess * p.Price + p.Weight2 * p.GoldLoss2 * p.GoldPrice2;
                v.ReadyGoldWeight += p.InvQty * k * caratFactor / factor;
                v.ReadyCost += p.InvQty * (p.Cost - g) * x;
            }
            return true;
        });
    for (const QString &w : std::as_const(warnings))
        books.prompt().warning(books.tr(w));

    // Values round to their currency's decimals and gold weights to 2 places before pricing, and
    // all scale by multiplier: a scrap weight of 12.346 at a gold price of 60 gives 12.35 × 60 =
    // 741.
    const int diamDecimals = CurrencyDecimals(books, st.DiamCur);
    const int costDecimals = CurrencyDecimals(books, st.ProdCostCur);
    v.WorkStonesValue = RoundTo(diamDecimals, v.WorkStonesValue) * multiplier;
    v.StonesValue = RoundTo(diamDecimals, v.StonesValue) * multiplier;
    v.WorkWages = RoundTo(costDecimals, v.WorkWages) * multiplier;
    v.ItemGoldWage = RoundTo(costDecimals, v.ItemGoldWage) * multiplier;
    v.ReadyCost = RoundTo(costDecimals, v.ReadyCost) * multiplier;
    v.FixedCostValue = RoundTo(costDecimals, v.FixedCostValue) * multiplier;
    v.ScrapGoldValue = RoundTo(2, v.ScrapGoldWeight) * goldPrice * multiplier;
    v.WorkGoldValue = RoundTo(2, v.WorkGoldWeight) * goldPrice * multiplier;
    v.ItemGoldValue = RoundTo(2, v.ItemGoldWeight) * goldPrice * multiplier;
    v.ReadyGoldValue = RoundTo(2, v.ReadyGoldWeight) * goldPrice * multiplier;
    return v;
}

} // namespace orv
