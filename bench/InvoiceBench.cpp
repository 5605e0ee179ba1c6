// The sales counter on each backend: a keyed ten-line invoice saved through
// the window's model against the same invoice saved by the core alone; the
// window's model started and loaded with an invoice of 100 lines; the
// invoice list filled from 100,000 invoices.

#include "BenchSupport.h"
#include "invoices/Invoice.h"
#include "invoices/InvoiceInput.h"
#include "invoices/InvoiceList.h"
#include "posting/AccountBalances.h"
#include "posting/Posting.h"
#include "posting/Stock.h"
#include "reports/NordaRep.h"
#include "store/Codecs.h"
#include "store/Cursor.h"
#include "synthetic/SyntheticBooks.h"

#include <QCoreApplication>

#include <chrono>

namespace orv {
namespace {

constexpr int kListInvoices = 100000;
constexpr int kLines = 10;
constexpr int kLoadLines = 100;

// Built once per backend by bookFor and then shared by every benchmark in the run, so the
// generated books, the gold cards, the large invoice and the 100,000 list headers are each made at
// most once per backend.
struct CounterBook {
    std::unique_ptr<BenchFolder> folder;
    // Seq of the first partial account found in the generated chart; every invoice here, keyed or
    // written directly, uses it as its account.
    int customer = 0;
    QVector<int> cards; // gold cards
    int bigInvoice = 0; // Seq of the invoice of kLoadLines lines
    // Set only after addListInvoices has committed, so the 100,000 headers go in once per backend
    // no matter how many times BM_InvoiceListFill runs.
    bool listed = false;
};

// Holds one book per backend; main clears it after the benchmarks finish, which is before the
// QCoreApplication on main's stack is destroyed.
std::map<Backend, std::unique_ptr<CounterBook>> g_books;

// Microseconds from since to now as a double, the unit each timed loop below pushes into its times
// vector for latencyCounters.
double elapsedUs(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - since).count();
}

// Returns the cached book when one exists. Otherwise it builds one: the first failing step calls
// skip and returns nullptr without filling the slot, so the next benchmark on that backend tries
// the whole build again.
CounterBook *bookFor(benchmark::State &state, Backend backend)
{
    auto &slot = g_books[backend];
    if (slot)
        return slot.get();
    auto b = std::make_unique<CounterBook>();
    b->folder = std::make_unique<BenchFolder>(backend);
    QString err;
    // Order matters: the folder is prepared, the books are generated into its path, and only then
    // is the folder opened. The || chain stops at the first step that fails, and err holds that
    // step's message.
    if (!b->folder->prepare(&err) || !generate(b->folder->path(), 50, 10, &err) || !b->folder->open(&err)) {
        skip(state, err);
        return nullptr;
    }
    Books &books = b->folder->books();
    // Two partial accounts of the generated chart: the supplier and the
    // purchase account.
    QVector<int> partial;
    // Reads Seq 1 to 999 and stops as soon as two partial accounts are found; a Seq that
    // ReadAccount cannot read is simply passed over.
    for (int seq = 1; seq < 1000 && partial.size() < 2; ++seq) {
        TAccRec a;
        if (ReadAccount(books, seq, &a) && a.Kind == int(AccountKind::Partial))
            partial << seq;
    }
    if (partial.size() < 2) {
        skip(state, QStringLiteral("the generated chart has no two partial accounts"));
        return nullptr;
    }
    b->customer = partial[0];
    // The second partial account becomes the default for gold purchases, while the first is kept
    // as the invoice account.
    books.settings().block.setDefaultAccount(DefaultAccount::PurchaseGold, partial[1]);
    // All kLoadLines gold cards are saved in one transaction. Codes are zero-padded to three
    // digits, so i = 7 gives BG007 and i = 99 gives BG099.
    PostingUnit unit(books);
    if (unit.begin() != SaveStart::Started) {
        skip(state, QStringLiteral("cannot start a save"));
        return nullptr;
    }
    for (int i = 0; i < kLoadLines; ++i) {
        TGoldRec g;
        g.Code = QStringLiteral("BG%1").arg(i, 3, 10, QLatin1Char('0'));
        g.Name = g.Code;
        g.Karat = 1;
        if (!SaveGold(books, g, 0, false)) {
            skip(state, QStringLiteral("cannot add the gold cards"));
            return nullptr;
        }
        // cards[i] is the card saved in step i, so cards[0..9] supply the keyed invoices and all
        // 100 supply the large invoice.
        b->cards << g.Seq;
    }
    if (!unit.commit()) {
        skip(state, QStringLiteral("cannot store the gold cards"));
        return nullptr;
    }
    // The slot is filled only when every step has succeeded, so a failed build never leaves a
    // half-made book in the cache.
    slot = std::move(b);
    return slot.get();
}

// A purchase of gold: the account must be a partial one of the books.
TInvHeadRec purchaseHead(Books &books, const CounterBook &b)
{
    // Kind, ItemsType and Date are set before SetNewInvoiceDefaults. AccSeq is set after it, so
    // the account chosen here wins over anything the defaults wrote.
    TInvHeadRec h;
    h.Kind = int(InvoiceKind::Purchase);
    h.ItemsType = int(InvItemsType::Gold);
    h.Date = toDateTimeDouble(books.today());
    SetNewInvoiceDefaults(books, h);
    h.AccSeq = b.customer;
    return h;
}

// Both paths build the same ten lines: card i, weight 2 + i (2 up to 11), price 60. The clock
// starts only after the lines are built, so it measures the save alone: add() on the model path,
// SaveInvoice on the core path. Each iteration adds one more invoice to the same books.
void BM_KeyedInvoiceSave(benchmark::State &state, Backend backend, bool throughModel)
{
    CounterBook *b = bookFor(state, backend);
    if (!b)
        return;
    Books &books = b->folder->books();
    std::vector<double> times;
    for (auto _ : state) {
        if (throughModel) {
            InvoiceInput input(books);
            // The model is given the kind, then started, then given the items type and the
            // account, and only then are cells keyed.
            input.setKind(int(InvoiceKind::Purchase));
            input.startNew();
            input.setItemsType(int(InvItemsType::Gold));
            input.setAccount(b->customer);
            for (int i = 0; i < kLines; ++i) {
                input.setCell(InvSide::Main, i, InvColumn::Code, b->cards[i]);
                // Weight and price are given as text, the way a cell receives them when keyed,
                // while the code cell gets the card's Seq.
                input.setCell(InvSide::Main, i, InvColumn::Weight, QStringLiteral("%1").arg(2 + i));
                input.setCell(InvSide::Main, i, InvColumn::Price, QStringLiteral("60"));
            }
            const auto t0 = std::chrono::steady_clock::now();
            if (!input.add()) {
                skip(state, QStringLiteral("the model refused the invoice"));
                return;
            }
            times.push_back(elapsedUs(t0));
        } else {
            TInvHeadRec h = purchaseHead(books, *b);
            QVector<TInvLineRec> lines;
            for (int i = 0; i < kLines; ++i) {
                TInvLineRec l;
                l.ProdSeq = b->cards[i];
                l.Qty = 1;
                l.Weight = 2 + i;
                l.Price = 60;
                l.ToStore = -1;
                lines << l;
            }
            const auto t0 = std::chrono::steady_clock::now();
            if (!SaveInvoice(books, h, lines, {}, false, InvoiceNumbering::Proposed)) {
                skip(state, QStringLiteral("the core refused the invoice"));
                return;
            }
            times.push_back(elapsedUs(t0));
        }
    }
    latencyCounters(state, times);
}

// The 100-line invoice is saved once per backend, and its Seq is kept in bigInvoice. Each
// iteration then times building a fresh InvoiceInput, startNew and load, so construction is part
// of the figure.
void BM_LoadInvoice(benchmark::State &state, Backend backend)
{
    CounterBook *b = bookFor(state, backend);
    if (!b)
        return;
    Books &books = b->folder->books();
    if (b->bigInvoice == 0) {
        TInvHeadRec h = purchaseHead(books, *b);
        QVector<TInvLineRec> lines;
        for (int i = 0; i < kLoadLines; ++i) {
            TInvLineRec l;
            l.ProdSeq = b->cards[i];
            l.Qty = 1;
            l.Weight = 1;
            l.Price = 60;
            l.ToStore = -1;
            lines << l;
        }
        if (!SaveInvoice(books, h, lines, {}, false, InvoiceNumbering::Proposed)) {
            skip(state, QStringLiteral("cannot store the invoice of 100 lines"));
            return;
        }
        // Read from h after SaveInvoice; zero would cause the invoice to be saved again on the
        // next call.
        b->bigInvoice = h.Seq;
    }
    std::vector<double> times;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        InvoiceInput w(books);
        w.startNew();
        if (!w.load(b->bigInvoice)) {
            skip(state, QStringLiteral("the window did not load the invoice"));
            return;
        }
        times.push_back(elapsedUs(t0));
    }
    latencyCounters(state, times);
}

// 100,000 headers written straight to FileInvH: the fill is timed, not how
// the invoices came.
bool addListInvoices(Books &books, const CounterBook &b, QString *error)
{
    // All 100,000 inserts run in one transaction through a raw cursor. If any insert fails, the
    // function returns that cursor's error and commit is never called.
    PostingUnit unit(books);
    if (unit.begin() != SaveStart::Started) {
        *error = QStringLiteral("cannot start a save");
        return false;
    }
    Cursor c(books.db(), QStringLiteral("FileInvH"));
    if (!c.open()) {
        *error = QStringLiteral("cannot open FileInvH");
        return false;
    }
    const QDate start(books.today().year(), 1, 1);
    for (int i = 0; i < kListInvoices; ++i) {
        TInvHeadRec h;
        // Kind cycles 0 to 8 and Num runs from 100000 to 199999. Dates fall within the first 360
        // days of the current year (i = 365 gives day 5), so every header lies inside the year the
        // list asks for. AccName takes 500 distinct values and Net runs from 100 to 1099.
        h.Kind = i % 9;
        h.Num = 100000 + i;
        h.Date = toDateTimeDouble(start.addDays(i % 360));
        h.AccSeq = b.customer;
        h.AccName = QStringLiteral("Customer %1").arg(i % 500);
        h.Rate = 1;
        h.Net = 100 + i % 1000;
        if (!c.insert() || !invoiceHeadToCursor(h, c) || !c.post()) {
            *error = c.lastError();
            return false;
        }
    }
    return unit.commit();
}

void BM_InvoiceListFill(benchmark::State &state, Backend backend)
{
    CounterBook *b = bookFor(state, backend);
    if (!b)
        return;
    Books &books = b->folder->books();
    if (!b->listed) {
        QString err;
        if (!addListInvoices(books, *b, &err)) {
            skip(state, err);
            return;
        }
        b->listed = true;
    }
    // The range starts on the first day of the current year and ends one year later, which covers
    // every header addListInvoices wrote.
    InvoiceListCriteria c;
    c.begin = QDate(books.today().year(), 1, 1);
    c.end = c.begin.addYears(1);
    c.showName = c.showRemarks = true;
    std::vector<double> times;
    for (auto _ : state) {
        // Each iteration creates a new report and times both the declare and fill steps. The rows
        // counter shows the line count of the last fill.
        const auto t0 = std::chrono::steady_clock::now();
        TNordaRep rep;
        DeclareInvoiceList(books, &c, &rep);
        FillInvoiceList(books, c, &rep);
        times.push_back(elapsedUs(t0));
        state.counters["rows"] = rep.lineCount();
    }
    latencyCounters(state, times);
}

} // namespace
} // namespace orv

// The application object is created before anything is registered or run. Each backend gets four
// benchmarks with fixed iteration counts: 30 saves per path, 10 loads and 3 list fills.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    using orv::Backend;
    for (Backend b : {Backend::SQLite, Backend::PostgreSQL}) {
        const std::string name = orv::backendName(b);
        benchmark::RegisterBenchmark(("KeyedInvoiceSave/core/" + name).c_str(), orv::BM_KeyedInvoiceSave, b, false)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(30);
        benchmark::RegisterBenchmark(("KeyedInvoiceSave/window-model/" + name).c_str(), orv::BM_KeyedInvoiceSave, b,
                                     true)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(30);
        benchmark::RegisterBenchmark(("LoadInvoice100Lines/" + name).c_str(), orv::BM_LoadInvoice, b)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(10);
        benchmark::RegisterBenchmark(("InvoiceList100000/" + name).c_str(), orv::BM_InvoiceListFill, b)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(3);
    }
    // Initialize comes after all registrations, so command-line filters apply to the benchmarks
    // registered above.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    orv::g_books.clear();
    return 0;
}
