// What the stock documents cost on each backend: a ten-line sales invoice of
// products saved, modified and deleted, one per transaction, on a generated
// book with stock; and the cost of an item and of a product that have
// 10,000 invoice lines each.

#include "BenchSupport.h"
#include "invoices/Invoice.h"
#include "posting/Posting.h"
#include "posting/ProductCost.h"
#include "posting/StockCardStore.h"
#include "posting/StockCards.h"
#include "synthetic/SyntheticBooks.h"
#include "store/Cursor.h"

#include <chrono>

namespace orv {
namespace {

// It also sizes the stock: 200 invoices of 10 lines each need 2,000 single pieces, which bookFor
// checks.
constexpr int kTimedInvoices = 200; // saved, then modified, then deleted, one per transaction
constexpr int kLinesPerInvoice = 10;
// 10,000 lines at 100 per invoice gives 100 invoices for the item and 100 for the product.
constexpr int kCostLines = 10000;  // invoice lines of the item and of the product that are costed
constexpr int kCostLinesPerInvoice = 100;

// The sold information is changed, as a clerk answering "Yes to all" does.
class YesToAllPrompt : public ScriptedPrompt {
public:
    // Every "to all" question gets YesToAll, so no timed save waits on an answer.
    AllAnswer choiceToAll(const QString &) override { return AllAnswer::YesToAll; }
};

// State for one backend, built once by bookFor and shared by every stock benchmark of that
// backend.
struct StockBook {
    // Declared before folder, so it is destroyed after it: books.setPrompt holds it for as long as
    // the books live.
    YesToAllPrompt prompt; // outlives the books
    std::unique_ptr<BenchFolder> folder;
    // pieces, weights and stores run in parallel. Index k of each describes the same piece.
    QVector<int> pieces; // products in stock, single pieces
    QVector<double> weights;
    QVector<int> stores;
    // Filled by SaveSales, read by ModifySales and DeleteSales, and emptied by DeleteSales.
    QVector<int> invoices; // sales invoices the save benchmark stored
    int customer = 0;
    int costItem = 0;
    int costProduct = 0;
};

std::map<Backend, std::unique_ptr<StockBook>> g_books;

// The item and the product with kCostLines lines each, written straight to
// the invoice tables: their cost is what is timed, not how the lines came.
bool addCostLines(Books &books, StockBook &b, QString *error)
{
    // The item and product cards are stored first. Their Seq values, read from the records after
    // the stores, link the invoice lines written below.
    TDiamondRec d;
    d.Code = QStringLiteral("BENCHD");
    d.Name = QStringLiteral("Costed diamond");
    d.Price = 1000;
    TProdRec p = NewProductRecord(books);
    p.Code = QStringLiteral("BENCHP");
    p.Name = QStringLiteral("Costed pieces");
    p.Kind = int(TProdKind::pkDiamond);
    p.Multi = true;
    p.Weight = 5;
    if (!StoreItemCard(books, d, false) || !StoreProductCard(books, p, false)) {
        *error = QStringLiteral("cannot add the costed item and product");
        return false;
    }
    b.costItem = d.Seq;
    b.costProduct = p.Seq;
    // A fixed seed gives the same quantities, weights, prices and stores on every run and backend.
    QRandomGenerator rng(7);
    const QDate start(books.today().year(), 1, 1);
    // Invoices take these kinds in pairs, by inv / 2 % 5. For example, inv 4 (item) and inv 5
    // (product) both take index 2, a purchase.
    const int kinds[] = {int(InvoiceKind::Purchase), int(InvoiceKind::Sales), int(InvoiceKind::Purchase),
                         int(InvoiceKind::SalesReturn), int(InvoiceKind::Sales)};
    // One posting unit covers every header and line written below and is committed once at the
    // end.
    PostingUnit unit(books);
    if (unit.begin() != SaveStart::Started) {
        *error = QStringLiteral("cannot start a save");
        return false;
    }
    Cursor h(books.db(), QStringLiteral("FileInvH"));
    Cursor l(books.db(), QStringLiteral("FileInvD"));
    if (!h.open() || !l.open()) {
        *error = QStringLiteral("cannot open the invoice tables");
        return false;
    }
    // 2 * 10,000 / 100 = 200 invoices. Even numbers carry the item and odd numbers the product,
    // 100 lines each.
    for (int inv = 0; inv < 2 * kCostLines / kCostLinesPerInvoice; ++inv) {
        const bool item = inv % 2 == 0;
        TInvHeadRec head;
        head.Kind = kinds[inv / 2 % 5];
        head.Num = 100000 + inv;
        // Dates spread over the year from 1 January. Invoice 199 lands 199 * 360 / 200 = 358 days
        // in.
        head.Date = toDateTimeDouble(start.addDays(inv * 360 / (2 * kCostLines / kCostLinesPerInvoice)));
        head.ItemsType = item ? int(InvItemsType::Diamond) : int(InvItemsType::Product);
        head.Rate = head.Rate2 = 1;
        if (!h.insert() || !invoiceHeadToCursor(head, h) || !h.post()) {
            *error = h.lastError();
            return false;
        }
        for (int i = 0; i < kCostLinesPerInvoice; ++i) {
            TInvLineRec line;
            line.Kind = head.Kind;
            line.Num = head.Num;
            line.Date = head.Date;
            // The header's Seq is read after its post, so every line points at the header just
            // stored.
            line.InvSeq = h.asInt(QStringLiteral("Seq"));
            line.AType = head.ItemsType;
            line.ProdSeq = item ? b.costItem : b.costProduct;
            // An item line is one stone with a weight from 0.1 to just under 1.1. A product line
            // is 1 to 5 pieces weighing 5 each, so 3 pieces weigh 15. Prices run from 500 to 1499
            // and stores from 0 to 2.
            line.Qty = item ? 1 : 1 + int(rng.bounded(5u));
            line.Weight = item ? 0.1 + rng.generateDouble() : p.Weight * line.Qty;
            line.Price = 500 + rng.bounded(1000u);
            line.Rate = 1;
            line.Store = int(rng.bounded(3u));
            line.ToStore = -1;
            if (!l.insert() || !invoiceLineToCursor(line, l) || !l.post()) {
                *error = l.lastError();
                return false;
            }
        }
    }
    if (!unit.commit()) {
        *error = QStringLiteral("cannot commit the cost lines");
        return false;
    }
    return true;
}

// A generated book with stock, made once per backend and run: a chart,
// a year of entries, and pieces enough for every timed invoice.
StockBook *bookFor(benchmark::State &state, Backend backend)
{
    // A reference into the map. It is set only on success, so a failed build leaves it empty and
    // the next benchmark tries again.
    auto &slot = g_books[backend];
    if (slot)
        return slot.get();
    auto b = std::make_unique<StockBook>();
    b->folder = std::make_unique<BenchFolder>(backend);
    QString err;
    // Preparing comes before opening; a failure stops the rest and carries its message in err.
    bool ok = b->folder->prepare(&err) && b->folder->open(&err);
    Books &books = b->folder->books();
    if (ok) {
        books.setPrompt(b->prompt);
        GenerateOptions o;
        o.accounts = 500;
        o.entries = 1000;
        o.stock.goldCards = 30;
        o.stock.itemCards = 40;
        // 2,600 products are asked for, but only some pass the piece filter below, so the count is
        // checked again after.
        o.stock.products = kTimedInvoices * kLinesPerInvoice + 600;
        o.stock.documents = 300;
        GenerateResult r;
        ok = GenerateBooks(books, o, &r, &err) && addCostLines(books, *b, &err);
    }
    if (ok) {
        Cursor c(books.db(), QStringLiteral("FilePrd"));
        for (bool on = c.open() && c.first(); on; on = c.next()) {
            const TProdRec p = productFromCursor(c);
            // Only single, sold, non-multi products are taken, so each timed line sells one whole
            // piece.
            if (p.InvQty == 1 && p.Sold && !p.Multi) {
                b->pieces << p.Seq;
                b->weights << p.Weight;
            }
        }
        // Each piece is sold from the store that holds it.
        for (int seq : std::as_const(b->pieces)) {
            TProdStock stock;
            int store = 0;
            // The store is the first of 0 and 1 with positive quantity, otherwise 2. Quantities of
            // 0 and 0 give store 2, and an unreadable stock gives store 0.
            if (ReadProductStock(books, seq, &stock))
                while (store < 2 && stock.Qty.at(store) <= 0)
                    ++store;
            b->stores << store;
        }
        Cursor a(books.db(), QStringLiteral("FileAcc"), QStringLiteral("CodeIdx"));
        // The customer is the account found under this code on CodeIdx; without it every benchmark
        // skips.
        ok = a.open() && a.findKey({QStringLiteral("71001")});
        if (ok)
            b->customer = a.asInt(QStringLiteral("Seq"));
        else
            err = QStringLiteral("no customer account");
    }
    // Fewer pieces than 200 * 10 would make SaveSales sell a piece twice, so the book is refused.
    if (ok && b->pieces.size() < kTimedInvoices * kLinesPerInvoice) {
        ok = false;
        err = QStringLiteral("only %1 pieces in stock").arg(b->pieces.size());
    }
    if (!ok) {
        skip(state, QStringLiteral("%1: %2").arg(QLatin1String(backendName(backend)), err));
        return nullptr;
    }
    slot = std::move(b);
    return slot.get();
}

// Built fresh for each invoice. NextInvoiceNumber supplies the number, and the accounts come from
// the books' defaults.
TInvHeadRec salesHead(Books &books, int customer)
{
    TInvHeadRec h;
    h.Kind = int(InvoiceKind::Sales);
    h.ItemsType = int(InvItemsType::Product);
    h.Num = NextInvoiceNumber(books, h.Kind);
    h.Date = toDateTimeDouble(books.today());
    h.Rate = h.Rate2 = 1;
    h.AccSeq = customer;
    h.InvAcc = DefaultInvoiceAccount(books, h.Kind, h.ItemsType);
    const ConstantsBlock &block = books.settings().block;
    h.CashAcc = block.defaultAccount(DefaultAccount::Cash);
    h.DisAcc = block.defaultAccount(DefaultAccount::SalesDiscount);
    h.GDis_Acc = block.defaultAccount(DefaultAccount::GoldDiscount);
    h.WDis_Acc = block.defaultAccount(DefaultAccount::WageDiscount);
    return h;
}

void SaveSales(benchmark::State &state, Backend backend)
{
    StockBook *b = bookFor(state, backend);
    if (!b)
        return;
    Books &books = b->folder->books();
    // The list starts empty, so a repeated run collects only the invoices it saved.
    b->invoices.clear();
    int next = 0;
    std::vector<double> times;
    for (auto _ : state) {
        TInvHeadRec h = salesHead(books, b->customer);
        QVector<TInvLineRec> lines;
        for (int i = 0; i < kLinesPerInvoice; ++i) {
            TInvLineRec l;
            // Rotates through the pieces. With exactly 2,000 pieces, the 200 invoices of 10 lines
            // sell each piece once.
            const int k = next++ % int(b->pieces.size());
            l.ProdSeq = b->pieces[k];
            l.Qty = 1;
            l.Weight = b->weights[k];
            l.Price = 1500 + i;
            l.GramPrice = 66.94;
            l.Store = b->stores[k];
            l.ToStore = -1;
            lines << l;
        }
        // Only SaveInvoice is timed; building the header and lines happens before the clock
        // starts.
        const auto start = std::chrono::steady_clock::now();
        if (!SaveInvoice(books, h, lines, {}, false)) {
            skip(state, QStringLiteral("a sales invoice could not be saved"));
            break;
        }
        times.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
        // h.Seq is read after the save, and the later benchmarks look each invoice up by it.
        b->invoices << h.Seq;
    }
    state.SetItemsProcessed(state.iterations());
    latencyCounters(state, times);
}

void ModifySales(benchmark::State &state, Backend backend)
{
    StockBook *b = bookFor(state, backend);
    if (!b)
        return;
    // Each iteration needs its own saved invoice, so fewer stored invoices than iterations means
    // SaveSales has not run on this book.
    if (b->invoices.size() < int(state.max_iterations)) {
        skip(state, QStringLiteral("run SaveSales first"));
        return;
    }
    Books &books = b->folder->books();
    int next = 0;
    std::vector<double> times;
    for (auto _ : state) {
        // Unlike the save, the timed part here includes reading the header and lines back.
        const auto start = std::chrono::steady_clock::now();
        TInvHeadRec h;
        bool ok = ReadInvoiceHeader(books, b->invoices[next++], &h);
        if (ok) {
            QVector<TInvLineRec> lines = ReadInvoiceLines(books, h);
            for (TInvLineRec &l : lines)
                l.Price += 10;
            // Saved over with true as the last argument, where SaveSales passes false; each line's
            // price goes up by 10.
            ok = SaveInvoice(books, h, lines, {}, true);
        }
        if (!ok) {
            skip(state, QStringLiteral("a sales invoice could not be modified"));
            break;
        }
        times.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
    }
    state.SetItemsProcessed(state.iterations());
    latencyCounters(state, times);
}

void DeleteSales(benchmark::State &state, Backend backend)
{
    StockBook *b = bookFor(state, backend);
    if (!b)
        return;
    if (b->invoices.size() < int(state.max_iterations)) {
        skip(state, QStringLiteral("run SaveSales first"));
        return;
    }
    Books &books = b->folder->books();
    int next = 0;
    std::vector<double> times;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        if (!DeleteInvoice(books, b->invoices[next++])) {
            skip(state, QStringLiteral("a sales invoice could not be deleted"));
            break;
        }
        times.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
    }
    // Emptied so that ModifySales and DeleteSales skip until SaveSales stores invoices again.
    b->invoices.clear();
    state.SetItemsProcessed(state.iterations());
    latencyCounters(state, times);
}

void CostOf(benchmark::State &state, Backend backend, bool product)
{
    StockBook *b = bookFor(state, backend);
    if (!b)
        return;
    Books &books = b->folder->books();
    // The cost lines are dated from 1 January of this year, so an end of 31 December takes in all
    // of them.
    const QDate end(books.today().year(), 12, 31);
    const double before = currentRssMb();
    double cost = 0;
    for (auto _ : state) {
        cost = product ? ProductCost(books, b->costProduct, 0, end) : ItemCostAt(books, b->costItem, end);
        benchmark::DoNotOptimize(cost);
    }
    // A zero cost means no line was costed, so the timing is flagged as skipped.
    if (cost == 0)
        skip(state, QStringLiteral("the cost came out 0"));
    state.counters["lines"] = kCostLines;
    state.counters["rss_before_mb"] = before;
    state.counters["peak_rss_mb"] = peakRssMb();
    // A rate counter: 10,000 lines times the iterations, divided by the run's time.
    state.counters["lines_per_s"] =
        benchmark::Counter(double(kCostLines) * double(state.iterations()), benchmark::Counter::kIsRate);
}

void registerAll()
{
    for (Backend b : {Backend::SQLite, Backend::PostgreSQL}) {
        const std::string suffix = std::string("/") + backendName(b);
        using Fn = void (*)(benchmark::State &, Backend);
        // Registered in this order so that ModifySales and DeleteSales find the invoices SaveSales
        // stored before them.
        const std::pair<const char *, Fn> timed[] = {
            {"SaveSalesInvoice", SaveSales}, {"ModifySalesInvoice", ModifySales}, {"DeleteSalesInvoice", DeleteSales}};
        for (const auto &[name, fn] : timed)
            benchmark::RegisterBenchmark((name + suffix).c_str(), fn, b)
                ->Unit(benchmark::kMicrosecond)
                ->Iterations(kTimedInvoices)
                ->UseRealTime();
        // The extra bool picks the item (false) or the product (true) for CostOf.
        benchmark::RegisterBenchmark(("ItemCostAt" + suffix).c_str(), CostOf, b, false)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
        benchmark::RegisterBenchmark(("ProductCost" + suffix).c_str(), CostOf, b, true)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
    }
}

} // namespace
} // namespace orv

int main(int argc, char **argv)
{
    return orv::runBenchmarks(argc, argv, orv::registerAll, [] { orv::g_books.clear(); });
}
