// The product card on a book of 100,000 products: opening the card on a
// product with 20 stone lines (reading it, pricing it at today's values and
// building the card's grids and figures), and moving to the next card in
// the card's order. Both run as the window runs them, without the widgets.

#include "BenchSupport.h"
#include "posting/Posting.h"
#include "posting/StockCardStore.h"
#include "posting/StockCards.h"
#include "posting/StockRecords.h"
#include "products/ProductCard.h"
#include "shell/CardTable.h"
#include "store/Cursor.h"
#include "synthetic/SyntheticBooks.h"

#include <chrono>

namespace orv {
namespace {

// With these values one product in every 100 carries stones, and the book is written in 10
// transactions of kBatch products each. The kTimed iterations walk only the first 300
// stone-carrying products.
constexpr int kProducts = 100000;
constexpr int kWithStones = 1000; // the products the timings walk
constexpr int kStonesEach = 20;
constexpr int kItems = 20;
constexpr int kBatch = 10000;
constexpr int kTimed = 300;

struct CardBook {
    std::unique_ptr<BenchFolder> folder;
    // timed gets an entry for product 0, but before does not, so before is one shorter. before[j]
    // is the code just ahead of timed[j + 1]: for product 100 that is P000099.
    QVector<int> timed; // products with stones, in code order
    QStringList before; // the code just before each of them
};

std::map<Backend, std::unique_ptr<CardBook>> g_books;

// Zero-padded to six digits, so 42 becomes P000042 and 99999 still fits. Text order on Code
// therefore matches numeric order.
QString productCode(int i) { return QStringLiteral("P%1").arg(i, 6, 10, QLatin1Char('0')); }

// Products written straight through the cursor, kBatch per transaction:
// what is timed is the card, not how the book was made.
bool makeBook(Books &books, CardBook &b, QString *error)
{
    // Settings are installed and reloaded before any card or product record is made.
    if (!InstallSyntheticSettings(books, error) || !books.loadSettings(false, error))
        return false;
    QVector<int> items;
    // Twenty item cards. Print names cycle S0 to S6, classes cycle 0 to 2, and prices run from 500
    // to 690.
    for (int i = 0; i < kItems; ++i) {
        TDiamondRec d;
        d.Code = QStringLiteral("IT%1").arg(i);
        d.PrintName = QStringLiteral("S%1").arg(i % 7);
        d.Class = i % 3;
        d.Price = 500 + 10 * i;
        if (!StoreItemCard(books, d, false)) {
            *error = QStringLiteral("cannot store an item card");
            return false;
        }
        items << d.Seq;
    }
    Cursor prd(books.db(), QStringLiteral("FilePrd"));
    Cursor stones(books.db(), QStringLiteral("FilePrdDmd"));
    if (!prd.open() || !stones.open()) {
        *error = QStringLiteral("cannot open the product tables");
        return false;
    }
    // Every hundredth product carries stones, spread over the whole book.
    const int every = kProducts / kWithStones;
    // Built once; each product is a copy of it with only its code and name changed.
    TProdRec base = NewProductRecord(books);
    base.Kind = int(TProdKind::pkDiamond);
    base.Type = 0;
    base.Carat = 1;
    base.Weight = base.GoldWeight = base.GHOldWeight = 4.5;
    base.GHGoldLess = 1.1;
    base.Handcraft = 40;
    base.InvQty = 1;
    for (int start = 0; start < kProducts; start += kBatch) {
        PostingUnit unit(books);
        if (unit.begin() != SaveStart::Started) {
            *error = QStringLiteral("cannot start a transaction");
            return false;
        }
        for (int i = start; i < start + kBatch; ++i) {
            TProdRec p = base;
            p.Code = productCode(i);
            p.Name = QStringLiteral("Piece %1").arg(i);
            if (!prd.insert() || !productToCursor(p, prd) || !prd.post()) {
                *error = QStringLiteral("cannot insert a product: %1").arg(prd.lastError());
                return false;
            }
            if (i % every != 0)
                continue;
            // Read back from the cursor once post has succeeded, and used for the stone lines that
            // follow.
            const int seq = prd.asInt(QStringLiteral("Seq"));
            b.timed << seq;
            if (i > 0)
                b.before << productCode(i - 1);
            for (int k = 0; k < kStonesEach; ++k) {
                TProdDmdRec s;
                s.ProdSeq = seq;
                // With k running 0 to 19 over 20 item cards, each product uses every card once,
                // rotated by i.
                s.DiamSeq = items[(i + k) % kItems];
                s.Qty = 1 + k % 4;
                s.Weight = 0.05 + 0.01 * k;
                s.Price = s.Cost = 800;
                s.OldDiam = true;
                if (!stones.insert() || !stoneToCursor(s, stones) || !stones.post()) {
                    *error = QStringLiteral("cannot insert a stone: %1").arg(stones.lastError());
                    return false;
                }
            }
        }
        if (!unit.commit()) {
            *error = QStringLiteral("cannot commit");
            return false;
        }
    }
    return true;
}

// Prepares and opens the folder, then writes the book. A failure leaves the slot empty so the next
// call tries again, and the skip message names the backend.
CardBook *bookFor(benchmark::State &state, Backend backend)
{
    auto &slot = g_books[backend];
    if (!slot) {
        auto b = std::make_unique<CardBook>();
        b->folder = std::make_unique<BenchFolder>(backend);
        QString err;
        if (!b->folder->prepare(&err) || !b->folder->open(&err) || !makeBook(b->folder->books(), *b, &err)) {
            skip(state, QStringLiteral("%1: %2").arg(QLatin1String(backendName(backend)), err));
            return nullptr;
        }
        slot = std::move(b);
    }
    return slot.get();
}

void OpenCard(benchmark::State &state, Backend backend)
{
    CardBook *b = bookFor(state, backend);
    if (!b)
        return;
    Books &books = b->folder->books();
    // One card object is reused across all iterations, as a window reloading on the same card
    // would.
    ProductCard card(books);
    std::vector<double> times;
    int next = 0;
    for (auto _ : state) {
        // The modulo wraps the index, but with kTimed below the 1000 stone-carrying products, each
        // iteration loads a different one.
        const int seq = b->timed[next++ % b->timed.size()];
        const auto start = std::chrono::steady_clock::now();
        if (!card.load(seq)) {
            skip(state, QStringLiteral("a product could not be read"));
            break;
        }
        // The label text is built inside the timed span. DoNotOptimize runs after the clock is
        // read, so it does not count toward the time.
        const QStringList label = card.labelTexts();
        times.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
        benchmark::DoNotOptimize(label);
        // Checked after timing. A product that does not show all 20 stone lines ends the run
        // instead of recording a lighter load.
        if (card.stones.size() != kStonesEach) {
            skip(state, QStringLiteral("the product has %1 stone lines").arg(card.stones.size()));
            break;
        }
    }
    latencyCounters(state, times);
}

// Next from a product with stones to its neighbour in the card's order,
// and that neighbour loaded.
void NextCard(benchmark::State &state, Backend backend)
{
    CardBook *b = bookFor(state, backend);
    if (!b)
        return;
    Books &books = b->folder->books();
    ProductCard card(books);
    // Cards are ordered on FilePrd by Code, the same order productCode's padding gives.
    CardTable table(books, QStringLiteral("FilePrd"), QStringLiteral("Code"), QStringLiteral("CodeFileIdx"));
    if (!table.open()) {
        skip(state, QStringLiteral("cannot open the products"));
        return;
    }
    std::vector<double> times;
    int next = 0;
    for (auto _ : state) {
        // From the card before, so the card reached carries the stones.
        const QString shown = b->before[next++ % b->before.size()];
        const auto start = std::chrono::steady_clock::now();
        // Moving Next from before[j] lands on the stone-carrying product that follows it. The
        // timed span covers both the move and the load of that product.
        if (!table.move(CardTable::Move::Next, shown) || !card.load(table.currentSeq())) {
            skip(state, QStringLiteral("cannot move to the next card"));
            break;
        }
        times.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
        if (card.stones.size() != kStonesEach) {
            skip(state, QStringLiteral("the card reached has %1 stone lines").arg(card.stones.size()));
            break;
        }
    }
    latencyCounters(state, times);
}

void registerAll()
{
    for (Backend b : {Backend::SQLite, Backend::PostgreSQL}) {
        const std::string suffix = std::string("/") + backendName(b);
        // Each backend gets both card benchmarks, each run kTimed times and timed on wall clock.
        benchmark::RegisterBenchmark(("OpenProductCard" + suffix).c_str(), OpenCard, b)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(kTimed)
            ->UseRealTime();
        benchmark::RegisterBenchmark(("NextProductCard" + suffix).c_str(), NextCard, b)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(kTimed)
            ->UseRealTime();
    }
}

} // namespace
} // namespace orv

int main(int argc, char **argv)
{
    // The teardown lambda clears the cached books when the benchmark run ends.
    return orv::runBenchmarks(argc, argv, orv::registerAll, [] { orv::g_books.clear(); });
}
