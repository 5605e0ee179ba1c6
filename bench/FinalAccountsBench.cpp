// The final accounts and the items inventory on a book of 100,000 products
// in stock and a generated chart with a year of entries: the balance sheet
// (which runs the product cost, trading and profit and loss sections and
// the stock valuation) and the inventory of every product, each filled as
// the report window fills it, without the widgets.

#include "BenchSupport.h"
#include "posting/Posting.h"
#include "posting/StockCardStore.h"
#include "posting/StockRecords.h"
#include "reports/FinalAccounts.h"
#include "reports/ItemsInventory.h"
#include "reports/NordaRep.h"
#include "store/Cursor.h"
#include "synthetic/SyntheticBooks.h"

#include <chrono>

namespace orv {
namespace {

// Times the balance sheet and the items inventory on one book per backend, made once by bookFor
// and kept in g_books. makeBook generates 1,000 accounts with 20,000 entries through
// GenerateBooks. It then inserts 100,000 products, each with an inventory quantity of one, in ten
// transactions. Each case declares a fresh report without timing it and times only the fill. A
// case skips when the result shows the products were not seen: no ready gold weight for the
// balance sheet, or a piece count other than 100,000 for the inventory.
constexpr int kProducts = 100000;
constexpr int kBatch = 10000;

std::map<Backend, std::unique_ptr<BenchFolder>> g_books;

// The chart and entries through the posting code; the products straight
// through the cursor, kBatch per transaction.
bool makeBook(Books &books, QString *error)
{
    GenerateOptions options;
    options.accounts = 1000;
    options.entries = 20000;
    GenerateResult result;
    // loadSettings runs after GenerateBooks and before NewProductRecord reads the book.
    if (!GenerateBooks(books, options, &result, error) || !books.loadSettings(false, error))
        return false;
    Cursor prd(books.db(), QStringLiteral("FilePrd"));
    if (!prd.open()) {
        *error = QStringLiteral("cannot open the products");
        return false;
    }
    // Every product starts from this record: one piece with weight 4.5 and carat 1.
    TProdRec base = NewProductRecord(books);
    base.Kind = int(TProdKind::pkGold);
    base.Carat = 1;
    base.Weight = base.GoldWeight = 4.5;
    base.GHGoldLess = 1;
    base.Handcraft = 40;
    base.InvQty = 1;
    // kProducts / kBatch gives 10 units, each committing 10,000 inserts.
    for (int start = 0; start < kProducts; start += kBatch) {
        PostingUnit unit(books);
        if (unit.begin() != SaveStart::Started) {
            *error = QStringLiteral("cannot start a transaction");
            return false;
        }
        for (int i = start; i < start + kBatch; ++i) {
            TProdRec p = base;
            // Codes are zero-padded to six digits: i = 42 gives P000042.
            p.Code = QStringLiteral("P%1").arg(i, 6, 10, QLatin1Char('0'));
            // One product in three is gold (i = 0, 3, 6, ...); the rest are diamond.
            p.Kind = i % 3 == 0 ? int(TProdKind::pkGold) : int(TProdKind::pkDiamond);
            // Any failure returns at once, with the cursor's error in the message.
            if (!prd.insert() || !productToCursor(p, prd) || !prd.post()) {
                *error = QStringLiteral("cannot insert a product: %1").arg(prd.lastError());
                return false;
            }
        }
        if (!unit.commit()) {
            *error = QStringLiteral("cannot commit");
            return false;
        }
    }
    return true;
}

BenchFolder *bookFor(benchmark::State &state, Backend backend)
{
    auto &slot = g_books[backend];
    if (!slot) {
        auto b = std::make_unique<BenchFolder>(backend);
        QString err;
        // The book is built before the first timed case and reused by both cases.
        if (!b->prepare(&err) || !b->open(&err) || !makeBook(b->books(), &err)) {
            skip(state, QStringLiteral("%1: %2").arg(QLatin1String(backendName(backend)), err));
            return nullptr;
        }
        slot = std::move(b);
    }
    return slot.get();
}

void BalanceSheet(benchmark::State &state, Backend backend)
{
    BenchFolder *b = bookFor(state, backend);
    if (!b)
        return;
    Books &books = b->books();
    FinalAccountsCriteria c;
    FinalAccountsDefaults(books, &c);
    std::vector<double> times;
    for (auto _ : state) {
        TNordaRep rep;
        // Declared outside the timed span; only FillFinalAccounts is measured.
        DeclareFinalAccounts(books, c, &rep);
        const auto start = std::chrono::steady_clock::now();
        const FinalAccountsResult r = FillFinalAccounts(books, c, &rep);
        times.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
        if (r.stock.ReadyGoldWeight == 0) {
            skip(state, QStringLiteral("the valuation found no products"));
            break;
        }
    }
    latencyCounters(state, times);
}

void Inventory(benchmark::State &state, Backend backend)
{
    BenchFolder *b = bookFor(state, backend);
    if (!b)
        return;
    Books &books = b->books();
    InventoryCriteria c;
    std::vector<double> times;
    for (auto _ : state) {
        TNordaRep rep;
        DeclareInventory(books, c, &rep);
        const auto start = std::chrono::steady_clock::now();
        const InventoryTotals t = FillInventory(books, c, &rep);
        times.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
        // Each product carries InvQty 1, so the inventory must count exactly kProducts pieces.
        if (t.quantity != kProducts) {
            skip(state, QStringLiteral("the inventory counted %1 pieces").arg(t.quantity));
            break;
        }
    }
    latencyCounters(state, times);
}

void registerAll()
{
    for (Backend b : {Backend::SQLite, Backend::PostgreSQL}) {
        const std::string suffix = std::string("/") + backendName(b);
        benchmark::RegisterBenchmark(("BalanceSheet" + suffix).c_str(), BalanceSheet, b)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(3)
            ->UseRealTime();
        benchmark::RegisterBenchmark(("ItemsInventory" + suffix).c_str(), Inventory, b)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(3)
            ->UseRealTime();
    }
}

} // namespace
} // namespace orv

int main(int argc, char **argv)
{
    // Clearing g_books in the release callback closes the books while the application still
    // exists.
    return orv::runBenchmarks(argc, argv, orv::registerAll, [] { orv::g_books.clear(); });
}
