/*
 * Generates stock data in the books: gold cards, diamond and platinum item cards, product pieces,
 * an opening stock invoice, then a year of invoices, transfers, payments and workshop documents,
 * all saved through the books' own save and posting calls. GenerateStock checks the sizes and runs
 * a StockGenerator, whose run() swaps in a scripted prompt and then calls accounts, cards,
 * opening, documents and workshop in that order, stopping at the first failure. Each step needs
 * what the one before left: the default accounts and customer and supplier lists from accounts(),
 * the cards and pieces from cards(), the opening stock. The generator keeps its own per-store
 * mirror of gold, item and piece stock, so that outgoing lines are sized from what it has put in.
 * Every random choice draws from one generator seeded from the caller's seed.
 */
#include "SyntheticStock.h"

#include "accounts/AccountSave.h"
#include "invoices/Invoice.h"
#include "posting/AccountBalances.h"
#include "posting/Numbers.h"
#include "posting/Payment.h"
#include "posting/Posting.h"
#include "posting/PostingRecords.h"
#include "posting/ProductCost.h"
#include "posting/StockCardStore.h"
#include "posting/StockCards.h"
#include "shell/Books.h"
#include "store/Codecs.h"
#include "store/Cursor.h"
#include "store/Prompt.h"
#include "workshop/Workshop.h"

#include <QRandomGenerator>
#include <QVector>

#include <array>

namespace orv {

namespace {

// Store indices run 0 to 2; they index the stock arrays of Gold and Item and are written as the
// lines' Store and ToStore.
constexpr int kStores = 3;
// Customer accounts get codes 71001 to 71020, and supplier accounts 72001 to 72008.
constexpr int kCustomers = 20;
constexpr int kSuppliers = 8;
// Opening lines are split into stock invoices of at most this many lines; 250 gold cards, for
// example, give invoices of 100, 100 and 50 lines.
constexpr int kLinesPerStockInvoice = 100;

// Answers the saves' questions: the sold information is always changed;
// any other question is declined, so an unexpected one cannot change data.
class GeneratorPrompt : public ScriptedPrompt {
public:
    // Every "to all" choice gets YesToAll, whatever its text; single yes/no answers come from
    // queueChoice in workshopRound.
    AllAnswer choiceToAll(const QString &text) override
    {
        Q_UNUSED(text);
        return AllAnswer::YesToAll;
    }
    // The last Error text the scripted prompt recorded, or empty when there was none; fail()
    // appends it to its own message.
    QString lastError() const
    {
        const QStringList errors = texts(Kind::Error);
        return errors.isEmpty() ? QString() : errors.last();
    }
};

// Installs the generator's prompt for the whole of run() and puts the books' previous prompt back
// when run() returns, on success or failure alike.
class PromptSwap {
public:
    PromptSwap(Books &books, Prompt &prompt)
        : m_books(books)
        , m_old(books.prompt())
    {
        books.setPrompt(prompt);
    }
    ~PromptSwap() { m_books.setPrompt(m_old); }

private:
    Books &m_books;
    Prompt &m_old;
};

// The generator's view of one gold card: its saved Seq, its carat index (0 to 2) and the grams it
// believes each store holds.
struct Gold {
    int seq = 0;
    int karat = 0;
    std::array<double, kStores> stock{};
};

// The generator's view of a diamond or platinum card: the card price per weight unit and the
// weight it believes each store holds.
struct Item {
    int seq = 0;
    bool stone = false;
    double price = 0;
    std::array<double, kStores> stock{};
};

// One product piece, always a single unit; store and inStock follow it through purchases, sales,
// returns and transfers.
struct Piece {
    int seq = 0;
    int karat = 0;
    double weight = 0;
    double price = 0; // what it is sold for
    double cost = 0;  // what it is bought for
    int store = 0;
    bool inStock = false;
};

class StockGenerator {
public:
    // The options, progress callback and result are held by reference, so they must outlive the
    // generator, as GenerateStock's locals do. The seed is mixed before use, and m_start is the
    // first of January of the given year.
    StockGenerator(Books &books, const GenerateStockOptions &o, quint32 seed, int year, GenerateStockResult &r,
                   const std::function<void(qint64, qint64)> &progress)
        : m_books(books)
        , m_options(o)
        , m_progress(progress)
        , m_result(r)
        , m_rng(seed * 2654435761u + 0x5EED)
        , m_start(year, 1, 1)
    {
    }

    bool run(QString *error);

private:
    // Writes *error, so error must not be null, adding the prompt's last error when there is one;
    // returns false so callers can end with return fail(...).
    bool fail(QString *error, const QString &what)
    {
        const QString why = m_prompt.lastError();
        *error = why.isEmpty() ? what : QStringLiteral("%1: %2").arg(what, why);
        return false;
    }
    // A uniform value between from and to, rounded; with a draw of 0.5, between(2, 40) gives
    // 21.00.
    double between(double from, double to, int decimals = 2)
    {
        return RoundTo(decimals, from + m_rng.generateDouble() * (to - from));
    }
    // A value from 0 to n - 1; callers pass a constant or the size of a list they have checked is
    // not empty.
    int pick(int n) { return int(m_rng.bounded(quint32(n))); }
    // Both draw from lists that accounts() fills, so they may only be used after it has run.
    int customer() { return m_customers[pick(int(m_customers.size()))]; }
    int supplier() { return m_suppliers[pick(int(m_suppliers.size()))]; }
    // Reads the account slot that accounts() filled and saved in the settings block.
    int def(DefaultAccount a) const { return m_books.settings().block.defaultAccount(a); }

    bool accounts(QString *error);
    bool cards(QString *error);
    bool newPiece(bool diamond, QString *error);
    bool opening(QString *error);
    bool documents(QString *error);

    TInvHeadRec head(InvoiceKind kind, InvItemsType items, int account, double date);
    static TInvLineRec line(int item, double weight, double price, int qty, int store);
    bool save(TInvHeadRec &h, const QVector<TInvLineRec> &lines, QString *error);

    bool productSale(double date, QString *error);
    bool productPurchase(double date, QString *error);
    bool productReturn(double date, QString *error);
    bool goldInvoice(InvoiceKind kind, double date, QString *error);
    bool diamondInvoice(InvoiceKind kind, double date, QString *error);
    bool transfer(double date, QString *error);
    bool payment(int type, bool gold, double date, QString *error);
    bool workshop(QString *error);
    bool workshopRound(int round, double date, QString *error);

    // The carat's sale price per gram, set as GramPrice on product sale and return lines.
    double goldPrice(int karat) const { return m_books.settings().block.carat(karat).salePrice; }

    Books &m_books;
    const GenerateStockOptions &m_options;
    const std::function<void(qint64, qint64)> &m_progress;
    GenerateStockResult &m_result;
    QRandomGenerator m_rng;
    QDate m_start;
    GeneratorPrompt m_prompt;
    QVector<int> m_customers, m_suppliers;
    // The generated cash default account, set in accounts() and used as the cash account of
    // invoices and cash payments.
    int m_cash = 0;
    QVector<Gold> m_gold;
    QVector<Item> m_items;
    // Grows with each newPiece, so a piece's index here stays the same for the whole run.
    QVector<Piece> m_pieces;
};

// Saves every account in one posting transaction, then adjusts and saves the settings. The five
// main accounts are chained: each is added only when the one before returned a Seq, so the first
// failure leaves suppliers at 0 and a single check reports it.
bool StockGenerator::accounts(QString *error)
{
    PostingUnit unit(m_books);
    if (unit.begin() != SaveStart::Started)
        return fail(error, QStringLiteral("Cannot start a save"));
    // Returns the Seq that StoreAccount left in the record, or 0 on failure; Num is the code read
    // as a number, and only partial accounts are counted.
    auto add = [&](const QString &code, int father, int postTo, AccountKind kind, const QString &name) {
        TAccRec a;
        a.Code = code;
        a.Num = code.toInt();
        a.Kind = int(kind);
        a.Father = father;
        a.PostTo = postTo;
        a.Carat = 1;
        a.Name = name;
        if (!StoreAccount(unit, a))
            return 0;
        if (kind == AccountKind::Partial)
            ++m_result.accounts;
        return a.Seq;
    };
    const int trading = add(QStringLiteral("6"), 0, 0, AccountKind::Main, QStringLiteral("Stock trading"));
    const int defaults = trading ? add(QStringLiteral("61"), trading, 0, AccountKind::Main,
                                       QStringLiteral("Invoice accounts"))
                                 : 0;
    const int people = defaults ? add(QStringLiteral("7"), 0, 2, AccountKind::Main,
                                      QStringLiteral("Customers and suppliers"))
                                : 0;
    const int customers = people ? add(QStringLiteral("71"), people, 2, AccountKind::Main, QStringLiteral("Customers"))
                                 : 0;
    const int suppliers = customers ? add(QStringLiteral("72"), people, 2, AccountKind::Main,
                                          QStringLiteral("Suppliers"))
                                    : 0;
    if (!suppliers)
        return fail(error, QStringLiteral("Cannot save the stock accounts"));
    ConstantsBlock &block = m_books.settings().block;
    // One partial account per named default account, coded 61001, 61002 and so on, whose Seq goes
    // into the settings slot so that head() and DefaultInvoiceAccount find it.
    for (int slot = 0; slot < kNamedDefaultAccounts; ++slot) {
        const int seq = add(QStringLiteral("61%1").arg(slot + 1, 3, 10, QLatin1Char('0')), defaults, 0,
                            AccountKind::Partial, defaultAccountCaption(DefaultAccount(slot)));
        if (!seq)
            return fail(error, QStringLiteral("Cannot save the stock accounts"));
        block.setDefaultAccountAt(slot, seq);
    }
    // Read only after the slots have been set, so it is the cash account generated just above.
    m_cash = block.defaultAccount(DefaultAccount::Cash);
    for (int i = 1; i <= kCustomers; ++i) {
        const int seq = add(QStringLiteral("71%1").arg(i, 3, 10, QLatin1Char('0')), customers, 2,
                            AccountKind::Partial, QStringLiteral("Customer %1").arg(i));
        if (!seq)
            return fail(error, QStringLiteral("Cannot save the stock accounts"));
        m_customers << seq;
    }
    for (int i = 1; i <= kSuppliers; ++i) {
        const int seq = add(QStringLiteral("72%1").arg(i, 3, 10, QLatin1Char('0')), suppliers, 2,
                            AccountKind::Partial, QStringLiteral("Supplier %1").arg(i));
        if (!seq)
            return fail(error, QStringLiteral("Cannot save the stock accounts"));
        m_suppliers << seq;
    }
    if (!unit.commit())
        return fail(error, QStringLiteral("Cannot commit the stock accounts"));

    // Raises the number of stores to at least three without lowering a larger one; only empty
    // store names are filled in.
    Settings &s = m_books.settings();
    s.StoresCount = std::max(s.StoresCount, kStores);
    // Gold is weighed to the hundredth of a gram.
    if (block.weightDecimals() < 2)
        block.setWeightDecimals(2);
    for (int st = 0; st < kStores; ++st)
        if (block.storeName(st).isEmpty())
            block.setStoreName(st, QStringLiteral("Store %1").arg(st + 1));
    // The block was changed in memory above; this saves the default accounts, weight decimals and
    // store names.
    if (!m_books.saveSettings())
        return fail(error, QStringLiteral("Cannot save the settings"));
    return true;
}

// Gold cards cycle through carats 0, 1, 2, so five cards get 0, 1, 2, 0, 1. Every fourth item card
// (i = 3, 7, ...) is platinum and the others are diamonds, and every third product (i = 2, 5, ...)
// is asked to be a diamond piece.
bool StockGenerator::cards(QString *error)
{
    for (int i = 0; i < m_options.goldCards; ++i) {
        TGoldRec g;
        g.Code = QStringLiteral("G%1").arg(i + 1, 4, 10, QLatin1Char('0'));
        g.Karat = i % 3;
        g.Kind = int(GoldItemKind::StockItem);
        g.Name = QStringLiteral("Gold %1 carat %2").arg(i + 1).arg(m_books.settings().block.carat(g.Karat).name);
        if (!StoreGoldCard(m_books, g, false))
            return fail(error, QStringLiteral("Cannot save the gold card %1").arg(g.Code));
        // Uses the Seq as StoreGoldCard left it in the record; the mirror starts with no stock in
        // any store.
        m_gold << Gold{g.Seq, g.Karat, {}};
        ++m_result.goldCards;
    }
    for (int i = 0; i < m_options.itemCards; ++i) {
        TDiamondRec d;
        // Three diamonds to one metal.
        const bool stone = i % 4 != 3;
        d.Code = QStringLiteral("D%1").arg(i + 1, 4, 10, QLatin1Char('0'));
        d.Class = int(stone ? ItemClass::Diamond : ItemClass::Platinum);
        d.Stone = stone;
        d.Name = stone ? QStringLiteral("Diamond %1").arg(i + 1) : QStringLiteral("Platinum %1").arg(i + 1);
        d.Price = stone ? between(300, 3000) : between(20, 40);
        if (!StoreItemCard(m_books, d, false))
            return fail(error, QStringLiteral("Cannot save the item card %1").arg(d.Code));
        m_items << Item{d.Seq, stone, d.Price, {}};
        ++m_result.itemCards;
    }
    for (int i = 0; i < m_options.products; ++i)
        if (!newPiece(i % 3 == 2, error))
            return false;
    return true;
}

// A gold piece, or a diamond piece with one to three stones, not yet in stock.
bool StockGenerator::newPiece(bool diamond, QString *error)
{
    QVector<int> stones;
    for (int i = 0; i < m_items.size(); ++i)
        if (m_items[i].stone)
            stones << i;
    // With no stone cards a diamond piece cannot get stones, so it becomes a gold piece.
    diamond = diamond && !stones.isEmpty();
    TProdRec p = NewProductRecord(m_books);
    // Codes follow the number of pieces so far, so the first piece is P00001.
    p.Code = QStringLiteral("P%1").arg(m_pieces.size() + 1, 5, 10, QLatin1Char('0'));
    p.Kind = int(diamond ? TProdKind::pkDiamond : TProdKind::pkGold);
    p.Carat = pick(3);
    p.Weight = between(2, 40);
    p.GoldWeight = p.Weight;
    p.Handcraft = between(5, 60);
    p.Name = QStringLiteral("%1 piece %2").arg(diamond ? QStringLiteral("Diamond") : QStringLiteral("Gold")).arg(p.Code);
    if (!StoreProductCard(m_books, p, false))
        return fail(error, QStringLiteral("Cannot save the product %1").arg(p.Code));
    double stonesValue = 0;
    // The stones go in a separate posting transaction after the product card is saved, as rows of
    // FilePrdDmd pointing to the product's Seq.
    if (diamond) {
        PostingUnit unit(m_books);
        if (unit.begin() != SaveStart::Started)
            return fail(error, QStringLiteral("Cannot start a save"));
        Cursor c(m_books.db(), QStringLiteral("FilePrdDmd"));
        if (!c.open())
            return fail(error, QStringLiteral("Cannot open the stones"));
        // One to three stone lines, each of one to four stones from a random stone card, priced
        // and costed at the card price.
        const int n = 1 + pick(3);
        for (int i = 0; i < n; ++i) {
            const Item &item = m_items[stones[pick(int(stones.size()))]];
            TProdDmdRec s;
            s.ProdSeq = p.Seq;
            s.DiamSeq = item.seq;
            s.Weight = between(0.05, 1.5);
            s.Qty = 1 + pick(4);
            s.Price = s.Cost = item.price;
            s.Date = p.InputDate;
            // Adds weight times price to the piece's cost; with 0.5 at 1000 that is 500.
            stonesValue += s.Weight * s.Price;
            // The row is inserted, then filled from the record and posted; a failure in either
            // ends the generation.
            if (!c.insert())
                return fail(error, QStringLiteral("Cannot add a stone"));
            if (!stoneToCursor(s, c) || !c.post())
                return fail(error, QStringLiteral("Cannot save a stone: %1").arg(c.lastError()));
        }
        if (!unit.commit())
            return fail(error, QStringLiteral("Cannot commit the stones"));
    }
    Piece piece;
    piece.seq = p.Seq;
    piece.karat = p.Carat;
    piece.weight = p.Weight;
    // Cost is weight at the carat's purchase price plus handcraft plus stones; 10 g at 60 plus 20
    // handcraft and no stones gives 620, sold at 1.25 times, 775.
    piece.cost = RoundTo(2, p.Weight * m_books.settings().block.carat(p.Carat).purchasePrice + p.Handcraft
                                + stonesValue);
    piece.price = RoundTo(2, piece.cost * 1.25);
    // The piece is given a store but is not in stock until an opening or purchase invoice holding
    // it is saved.
    piece.store = pick(kStores);
    m_pieces << piece;
    ++m_result.products;
    return true;
}

// Numbers the invoice with the next number for its kind, at rate 1 and the default carat. Only
// kinds with an entry get a party account, invoice, cash and discount accounts; purchases and
// purchase returns take the purchase discount account, all others the sales one.
TInvHeadRec StockGenerator::head(InvoiceKind kind, InvItemsType items, int account, double date)
{
    TInvHeadRec h;
    h.Kind = int(kind);
    h.ItemsType = int(items);
    h.Num = NextInvoiceNumber(m_books, h.Kind);
    h.Date = date;
    h.Rate = 1;
    h.Rate2 = 1;
    h.Carat = m_books.settings().DefCarat;
    if (InvoiceHasEntry(h.Kind)) {
        h.AccSeq = account;
        TAccRec acc;
        if (ReadAccount(m_books, account, &acc))
            h.AccName = acc.Name;
        // Chosen from the invoice kind and items type, so gold, diamond and product invoices each
        // post to their own invoice account.
        h.InvAcc = DefaultInvoiceAccount(m_books, h.Kind, h.ItemsType);
        h.CashAcc = m_cash;
        h.GDis_Acc = def(DefaultAccount::GoldDiscount);
        h.WDis_Acc = def(DefaultAccount::WageDiscount);
        h.DisAcc = kind == InvoiceKind::Purchase || kind == InvoiceKind::PurchaseReturn
                       ? def(DefaultAccount::PurchaseDiscount)
                       : def(DefaultAccount::SalesDiscount);
        // A third of the invoices are paid in cash.
        h.PayType = pick(3) == 0 ? int(PayType::Cash) : int(PayType::Credit);
    }
    h.Remarks = QStringLiteral("Generated");
    return h;
}

// ToStore -1 marks a line that moves no stock between stores; transfer() sets it to the target
// store.
TInvLineRec StockGenerator::line(int item, double weight, double price, int qty, int store)
{
    TInvLineRec l;
    l.ProdSeq = item;
    l.Weight = weight;
    l.Price = price;
    l.Qty = qty;
    l.Store = store;
    l.ToStore = -1;
    return l;
}

// Counts the invoice under its kind and adds its lines only after the save succeeds.
bool StockGenerator::save(TInvHeadRec &h, const QVector<TInvLineRec> &lines, QString *error)
{
    if (!SaveInvoice(m_books, h, lines, {}, false))
        return fail(error, QStringLiteral("Cannot save %1 invoice %2").arg(InvoiceKindName(h.Kind)).arg(h.Num));
    ++m_result.invoices[h.Kind];
    m_result.invoiceLines += lines.size();
    return true;
}

// Dated the first of January; documents() starts one day later, so the opening stock comes before
// every movement. Gold, item and product lines go in separate invoices, since an invoice has one
// items type.
bool StockGenerator::opening(QString *error)
{
    const double date = toDateTimeDouble(m_start);
    // Saves nothing for an empty list and clears the lines even when the save fails.
    auto flush = [&](InvItemsType items, QVector<TInvLineRec> &lines) {
        if (lines.isEmpty())
            return true;
        TInvHeadRec h = head(InvoiceKind::StockInvoice, items, 0, date);
        h.Remarks = QStringLiteral("Opening stock");
        const bool ok = save(h, lines, error);
        lines.clear();
        return ok;
    };
    // One line per card: a stock invoice line sets the card's opening balance.
    QVector<TInvLineRec> lines;
    for (int i = 0; i < m_gold.size(); ++i) {
        Gold &g = m_gold[i];
        const int store = i % kStores;
        const double weight = between(200, 2000);
        TInvLineRec l = line(g.seq, weight, m_books.settings().block.carat(g.karat).purchasePrice, 1 + pick(50), store);
        lines << l;
        // The mirror is filled before the save; a failed save ends the whole run, so a mirror that
        // is ahead of the books is never used.
        g.stock[store] += weight;
        if (lines.size() == kLinesPerStockInvoice && !flush(InvItemsType::Gold, lines))
            return false;
    }
    if (!flush(InvItemsType::Gold, lines))
        return false;
    for (int i = 0; i < m_items.size(); ++i) {
        Item &d = m_items[i];
        const int store = i % kStores;
        const double weight = d.stone ? between(20, 200) : between(100, 1000);
        // Items enter at nine tenths of their card price, and platinum in larger weights than
        // stones.
        lines << line(d.seq, weight, RoundTo(2, d.price * 0.9), 1, store);
        d.stock[store] += weight;
        if (lines.size() == kLinesPerStockInvoice && !flush(InvItemsType::Diamond, lines))
            return false;
    }
    if (!flush(InvItemsType::Diamond, lines))
        return false;
    for (Piece &p : m_pieces) {
        lines << line(p.seq, p.weight, p.cost, 1, p.store);
        p.inStock = true;
        if (lines.size() == kLinesPerStockInvoice && !flush(InvItemsType::Product, lines))
            return false;
    }
    return flush(InvItemsType::Product, lines);
}

// Sells one to five different pieces that are in stock, each at between 95% and 105% of its price.
// With none in stock it buys new pieces instead.
bool StockGenerator::productSale(double date, QString *error)
{
    QVector<int> inStock;
    for (int i = 0; i < m_pieces.size(); ++i)
        if (m_pieces[i].inStock)
            inStock << i;
    if (inStock.isEmpty())
        return productPurchase(date, error);
    const int n = std::min<int>(1 + pick(5), int(inStock.size()));
    QVector<TInvLineRec> lines;
    QVector<int> sold;
    for (int i = 0; i < n; ++i) {
        const int k = pick(int(inStock.size()));
        const int index = inStock[k];
        // Removing the chosen index keeps one piece from being sold twice on the same invoice.
        inStock.remove(k);
        const Piece &p = m_pieces[index];
        TInvLineRec l = line(p.seq, p.weight, RoundTo(2, p.price * (0.95 + m_rng.generateDouble() * 0.1)), 1, p.store);
        l.GramPrice = goldPrice(p.karat);
        lines << l;
        sold << index;
    }
    TInvHeadRec h = head(InvoiceKind::Sales, InvItemsType::Product, customer(), date);
    if (!save(h, lines, error))
        return false;
    // Marked sold only after the invoice is saved.
    for (int i : sold)
        m_pieces[i].inStock = false;
    return true;
}

// Creates one to five new pieces, each a diamond piece one time in three, and buys them from a
// supplier at their cost; they are marked in stock once the invoice is saved.
bool StockGenerator::productPurchase(double date, QString *error)
{
    const int first = int(m_pieces.size());
    const int n = 1 + pick(5);
    for (int i = 0; i < n; ++i)
        if (!newPiece(pick(3) == 0, error))
            return false;
    QVector<TInvLineRec> lines;
    for (int i = first; i < m_pieces.size(); ++i) {
        const Piece &p = m_pieces[i];
        TInvLineRec l = line(p.seq, p.weight, p.cost, 1, p.store);
        l.GramPrice = m_books.settings().block.carat(p.karat).purchasePrice;
        lines << l;
    }
    TInvHeadRec h = head(InvoiceKind::Purchase, InvItemsType::Product, supplier(), date);
    if (!save(h, lines, error))
        return false;
    for (int i = first; i < m_pieces.size(); ++i)
        m_pieces[i].inStock = true;
    return true;
}

// Takes back one sold piece, possibly into another store than the one it left. With no sold piece
// it makes a sale instead, which itself turns into a purchase when nothing is in stock.
bool StockGenerator::productReturn(double date, QString *error)
{
    QVector<int> sold;
    for (int i = 0; i < m_pieces.size(); ++i)
        if (!m_pieces[i].inStock)
            sold << i;
    if (sold.isEmpty())
        return productSale(date, error);
    Piece &p = m_pieces[sold[pick(int(sold.size()))]];
    p.store = pick(kStores);
    TInvLineRec l = line(p.seq, p.weight, p.price, 1, p.store);
    l.GramPrice = goldPrice(p.karat);
    TInvHeadRec h = head(InvoiceKind::SalesReturn, InvItemsType::Product, customer(), date);
    if (!save(h, {l}, error))
        return false;
    p.inStock = true;
    return true;
}

// Purchases bring gold in; sales and purchase returns take at most a tenth
// of what a store holds, so stock never goes below zero.
bool StockGenerator::goldInvoice(InvoiceKind kind, double date, QString *error)
{
    if (m_gold.isEmpty())
        return true;
    const bool in = kind == InvoiceKind::Purchase;
    QVector<TInvLineRec> lines;
    const int n = 1 + pick(3);
    for (int i = 0; i < n; ++i) {
        const int g = pick(int(m_gold.size()));
        const int store = pick(kStores);
        // An outgoing weight is a random share of up to a tenth of the store's stock; 500 g with a
        // draw of 0.4 gives 20.00 g. An empty store gives 0 and the line is skipped.
        const double weight = in ? between(10, 300) : RoundTo(2, m_gold[g].stock[store] * m_rng.generateDouble() / 10);
        if (weight <= 0)
            continue;
        const CaratRecord carat = m_books.settings().block.carat(m_gold[g].karat);
        TInvLineRec l = line(m_gold[g].seq, weight, in ? carat.purchasePrice : carat.salePrice, 1, store);
        l.GramPrice = l.Price;
        // A total wage of up to two per gram of the line's weight.
        l.TotWage = between(0, weight * 2);
        lines << l;
        // Rounded to six decimals so repeated additions and subtractions do not drift away from
        // the saved weights.
        m_gold[g].stock[store] = RoundTo(6, m_gold[g].stock[store] + (in ? weight : -weight));
    }
    // When every drawn store was empty no invoice is saved, and this counts as success.
    if (lines.isEmpty())
        return true;
    const bool sale = kind == InvoiceKind::Sales;
    // Only sales go to a customer; purchases and purchase returns are with a supplier.
    TInvHeadRec h = head(kind, InvItemsType::Gold, sale ? customer() : supplier(), date);
    return save(h, lines, error);
}

// Works as goldInvoice does, with purchases at 0.9 and sales at 1.2 times the card price, and
// sales capped at a tenth of the store's stock.
bool StockGenerator::diamondInvoice(InvoiceKind kind, double date, QString *error)
{
    if (m_items.isEmpty())
        return true;
    const bool in = kind == InvoiceKind::Purchase;
    QVector<TInvLineRec> lines;
    const int n = 1 + pick(3);
    for (int i = 0; i < n; ++i) {
        Item &d = m_items[pick(int(m_items.size()))];
        const int store = pick(kStores);
        const double weight = in ? between(1, 50) : RoundTo(2, d.stock[store] * m_rng.generateDouble() / 10);
        if (weight <= 0)
            continue;
        lines << line(d.seq, weight, RoundTo(2, d.price * (in ? 0.9 : 1.2)), 1, store);
        d.stock[store] = RoundTo(6, d.stock[store] + (in ? weight : -weight));
    }
    if (lines.isEmpty())
        return true;
    TInvHeadRec h = head(kind, InvItemsType::Diamond, in ? supplier() : customer(), date);
    return save(h, lines, error);
}

// Half the time, and only when there are gold cards, moves up to a quarter of a store's gold to
// another store; otherwise moves in-stock pieces whole. No invoice is saved when no line was made.
bool StockGenerator::transfer(double date, QString *error)
{
    QVector<TInvLineRec> lines;
    InvItemsType items = InvItemsType::Gold;
    if (pick(2) == 0 && !m_gold.isEmpty()) {
        for (int i = 0, n = 1 + pick(3); i < n; ++i) {
            Gold &g = m_gold[pick(int(m_gold.size()))];
            const int from = pick(kStores);
            // Adds 1 or 2 to the source store, modulo three, so the target always differs; from 2
            // with pick 0 gives store 0.
            const int to = (from + 1 + pick(kStores - 1)) % kStores;
            const double weight = RoundTo(2, g.stock[from] * m_rng.generateDouble() / 4);
            if (weight <= 0)
                continue;
            // Gold transfer lines carry no price and a quantity of 0.
            TInvLineRec l = line(g.seq, weight, 0, 0, from);
            l.ToStore = to;
            lines << l;
            g.stock[from] = RoundTo(6, g.stock[from] - weight);
            g.stock[to] = RoundTo(6, g.stock[to] + weight);
        }
    } else {
        items = InvItemsType::Product;
        for (int i = 0, n = 1 + pick(5); i < n && !m_pieces.isEmpty(); ++i) {
            Piece &p = m_pieces[pick(int(m_pieces.size()))];
            bool listed = false;
            for (const TInvLineRec &l : std::as_const(lines))
                listed = listed || l.ProdSeq == p.seq;
            // Sold pieces are skipped, and so is a piece already on this transfer, which would
            // otherwise be moved twice from a store it no longer holds.
            if (!p.inStock || listed)
                continue;
            const int to = (p.store + 1 + pick(kStores - 1)) % kStores;
            TInvLineRec l = line(p.seq, p.weight, 0, 1, p.store);
            l.ToStore = to;
            lines << l;
            p.store = to;
        }
    }
    if (lines.isEmpty())
        return true;
    TInvHeadRec h = head(InvoiceKind::Transfer, items, 0, date);
    return save(h, lines, error);
}

// A receipt comes from a customer and a payment goes to a supplier. A gold receipt brings scrap
// gold of a random card's carat into a random store; any other is a cash amount. Each payment is
// saved and committed in its own posting transaction.
bool StockGenerator::payment(int type, bool gold, double date, QString *error)
{
    TPayRec p;
    p.AType = type;
    p.Num = NextPaymentNumber(m_books, type);
    p.Date = date;
    p.Account = type == int(PaymentType::ReceiptFrom) ? customer() : supplier();
    p.Rate = 1;
    p.Description = type == int(PaymentType::ReceiptFrom) ? QStringLiteral("Generated receipt")
                                                          : QStringLiteral("Generated payment");
    if (gold && !m_gold.isEmpty()) {
        // Scrap gold a customer brings in.
        Gold &g = m_gold[pick(int(m_gold.size()))];
        p.Kind = true;
        p.GoldSeq = g.seq;
        p.Store = pick(kStores);
        p.Weight = between(1, 50);
        p.Carat = m_books.settings().block.caratFactor(g.karat);
        // The scrap gold is added to the mirror, so later sales and transfers can take it out.
        g.stock[p.Store] = RoundTo(6, g.stock[p.Store] + p.Weight);
    } else {
        p.CashAcc = m_cash;
        p.Amount = between(100, 20000);
    }
    PostingUnit unit(m_books);
    if (unit.begin() != SaveStart::Started)
        return fail(error, QStringLiteral("Cannot start a save"));
    if (!SavePayment(unit, p, false, 0) || !unit.commit())
        return fail(error, QStringLiteral("Cannot save payment %1").arg(p.Num));
    ++m_result.payments;
    if (p.Kind)
        ++m_result.goldPayments;
    return true;
}

// Spreads the documents evenly over the days after the opening day and picks each kind by a draw
// from 0 to 99: 30% product sales, 10% purchases, 5% returns, 10% gold sales, 6% gold purchases,
// 4% gold purchase returns, 5% diamond purchases, 4% diamond sales, 6% transfers, 10% cash
// receipts, 7% cash payments and 3% gold receipts.
bool StockGenerator::documents(QString *error)
{
    const int total = m_options.documents;
    // After the opening day, in date order.
    const int days = m_start.daysInYear() - 1;
    for (int i = 0; i < total; ++i) {
        // Day 1 + i * days / total, counted in 64 bits so the product cannot overflow; in a
        // 365-day year with 1000 documents, i = 500 falls on day 183, the third of July, and the
        // last document on the 31st of December at the latest.
        const double date = toDateTimeDouble(m_start.addDays(1 + qint64(i) * days / total));
        const int r = pick(100);
        bool ok = true;
        if (r < 30)
            ok = productSale(date, error);
        else if (r < 40)
            ok = productPurchase(date, error);
        else if (r < 45)
            ok = productReturn(date, error);
        else if (r < 55)
            ok = goldInvoice(InvoiceKind::Sales, date, error);
        else if (r < 61)
            ok = goldInvoice(InvoiceKind::Purchase, date, error);
        else if (r < 65)
            ok = goldInvoice(InvoiceKind::PurchaseReturn, date, error);
        else if (r < 70)
            ok = diamondInvoice(InvoiceKind::Purchase, date, error);
        else if (r < 74)
            ok = diamondInvoice(InvoiceKind::Sales, date, error);
        else if (r < 80)
            ok = transfer(date, error);
        else if (r < 90)
            ok = payment(int(PaymentType::ReceiptFrom), false, date, error);
        else if (r < 97)
            ok = payment(int(PaymentType::PaymentTo), false, date, error);
        else
            ok = payment(int(PaymentType::ReceiptFrom), true, date, error);
        if (!ok)
            return false;
        // Reports every hundred documents and once at the end.
        if (m_progress && ((i + 1) % 100 == 0 || i + 1 == total))
            m_progress(i + 1, total);
    }
    return true;
}

// After the invoices and payments, so that they stay as they were: one
// round of every workshop document per 25 documents.
bool StockGenerator::workshop(QString *error)
{
    if (m_options.documents <= 0)
        return true;
    // One round per 25 documents, at least one; 1000 documents give 40 rounds, spread over the
    // year as documents are.
    const int rounds = std::max(1, m_options.documents / 25);
    const int days = m_start.daysInYear() - 1;
    for (int i = 0; i < rounds; ++i)
        if (!workshopRound(i, toDateTimeDouble(m_start.addDays(1 + qint64(i) * days / rounds)), error))
            return false;
    return true;
}

// A gold piece handed in and posted, then resized, repaired, charged an
// expense and given a chain; a diamond piece with its stones set, posted and
// polished; gold given out for plating.
bool StockGenerator::workshopRound(int round, double date, QString *error)
{
    // Counts a workshop document and returns true, so it can close a save condition and count only
    // after the save succeeds.
    auto count = [&] {
        ++m_result.workshopDocuments;
        return true;
    };
    const int smith = supplier();
    TProdRec g = NewWorkshopPiece(m_books);
    g.Code = QStringLiteral("WG%1").arg(round + 1, 4, 10, QLatin1Char('0'));
    g.Name = QStringLiteral("Workshop gold %1").arg(round + 1);
    g.Kind = int(TProdKind::pkGold);
    g.Carat = pick(3);
    g.GoldWeight = between(5, 30);
    g.GHGoldLess = between(1.01, 1.08, 4);
    g.Handcraft = between(50, 300);
    g.GHWorkerSeq = smith;
    g.GHDate = date;
    if (!StoreWorkshopPiece(m_books, g, false, TProdRec()) || !count())
        return fail(error, QStringLiteral("Cannot save the workshop piece %1").arg(g.Code));
    TProdRec stored;
    // Queues a Yes for the question the posting may ask, since the prompt declines any unanswered
    // one.
    m_prompt.queueChoice(Prompt::Answer::Yes);
    if (!ReadProduct(m_books, &stored, g.Seq) || !PostWorkshopPiece(m_books, stored, stored))
        return fail(error, QStringLiteral("Cannot post the workshop piece %1").arg(g.Code));

    TProdRec d = NewWorkshopPiece(m_books);
    d.Code = QStringLiteral("WD%1").arg(round + 1, 4, 10, QLatin1Char('0'));
    d.Name = QStringLiteral("Workshop diamond %1").arg(round + 1);
    d.Kind = int(TProdKind::pkDiamond);
    d.Carat = pick(3);
    d.GoldWeight = between(2, 8);
    d.GHGoldLess = between(1.01, 1.08, 4);
    d.Handcraft = between(20, 100);
    d.GHWorkerSeq = smith;
    d.GHDate = date;
    if (!StoreWorkshopPiece(m_books, d, false, TProdRec()) || !count())
        return fail(error, QStringLiteral("Cannot save the workshop piece %1").arg(d.Code));
    QVector<TProdDmdRec> lines;
    // At most four tries for at most two stone lines, taken only from stone cards holding at least
    // 0.5 in store 0; with no such card the stones are set with no lines.
    for (int tries = 0; tries < 4 && lines.size() < 2 && !m_items.isEmpty(); ++tries) {
        Item &item = m_items[pick(int(m_items.size()))];
        if (!item.stone || item.stock[0] < 0.5)
            continue;
        TProdDmdRec l;
        l.DiamSeq = item.seq;
        l.OldQty = 2 + pick(8);
        l.OldWeight = RoundTo(2, 0.02 * l.OldQty);
        l.BrokQty = pick(2);
        l.Price = item.price;
        l.SetPrice = between(2, 10);
        l.Calc = true;
        // Fills the line's Weight from the other values, and that weight is taken from store 0 in
        // the mirror.
        FillReturnWeight(m_books, l);
        item.stock[0] -= l.Weight;
        lines << l;
    }
    StonesOutHeader h;
    h.ProdSeq = d.Seq;
    h.SetterSeq = supplier();
    h.SetGemsDate = date;
    h.SetGemsCur = d.SetGemsCur;
    h.SetGemsRate = d.SetGemsRate;
    m_prompt.queueChoice(Prompt::Answer::Yes);
    if (!SaveStonesOut(m_books, h, lines, true) || !count())
        return fail(error, QStringLiteral("Cannot set the stones of %1").arg(d.Code));

    // Saves one workshop record by the smith, always at the gold piece's carat, even for the
    // diamond piece's polish.
    auto operation = [&](WorkshopOperation op, int product, double before, double after, double wage, int cust,
                         double custWage) {
        TSChRec r = NewWorkshopRecord(m_books, int(op));
        r.Date = date;
        r.ItemSeq = product;
        r.BefChange = before;
        r.AftChange = after;
        r.Wage = wage;
        r.AccSeq = smith;
        r.Carat = g.Carat;
        r.Cust = cust;
        r.CustWage = custWage;
        return SaveWorkshopRecord(m_books, r, false) && count();
    };
    const double weight = RoundTo(2, g.GoldWeight);
    // Chained with ||, so the first failing operation stops the rest; only the repair has a
    // customer and a customer wage.
    if (!operation(WorkshopOperation::ChangeSize, g.Seq, weight, weight + between(0.1, 1), between(5, 30), 0, 0)
        || !operation(WorkshopOperation::Polish, d.Seq, 0, 0, between(5, 20), 0, 0)
        || !operation(WorkshopOperation::Expense, g.Seq, 0, 0, between(5, 20), 0, 0)
        || !operation(WorkshopOperation::Repair, g.Seq, 0, 0, between(5, 20), customer(), between(10, 40))
        || !operation(WorkshopOperation::Priantage, 0, between(1, 3), 0, 0, 0, 0))
        return fail(error, QStringLiteral("Cannot save a workshop operation of round %1").arg(round + 1));

    // Merges a little gold from the first gold card of the gold piece's carat into that piece; at
    // most one merge, none when no card has that carat.
    for (const Gold &card : std::as_const(m_gold)) {
        if (card.karat != g.Carat)
            continue;
        TMrgeRec m = NewMergeRecord(m_books);
        m.Date = date;
        m.Source = card.seq;
        m.Destination = g.Seq;
        m.SrcWeight = between(1, 3);
        m.Wage = between(5, 15);
        m.WorkerCode = smith;
        if (!SaveMerge(m_books, m, false) || !count())
            return fail(error, QStringLiteral("Cannot save the merge of round %1").arg(round + 1));
        break;
    }
    return true;
}

bool StockGenerator::run(QString *error)
{
    PromptSwap swap(m_books, m_prompt);
    // Each step needs what the one before saved, and && stops at the first failure, leaving in the
    // books what was already committed.
    return accounts(error) && cards(error) && opening(error) && documents(error) && workshop(error);
}

} // namespace

// Checks the sizes before touching the books, and takes the books' current year when year is 0 or
// less. The counts are copied to result even when a step fails, so the caller sees what was made
// before the failure; result may be null.
bool GenerateStock(Books &books, const GenerateStockOptions &options, quint32 seed, int year,
                   GenerateStockResult *result, QString *error, const std::function<void(qint64, qint64)> &progress)
{
    GenerateStockResult r;
    if (options.goldCards < 0 || options.itemCards < 0 || options.products < 0 || options.documents < 0) {
        *error = QStringLiteral("The stock sizes cannot be negative");
        return false;
    }
    StockGenerator g(books, options, seed, year > 0 ? year : books.today().year(), r, progress);
    const bool ok = g.run(error);
    if (result)
        *result = r;
    return ok;
}

} // namespace orv
