// What the posting engine costs on each backend: one document (a two-line
// entry) per save transaction on a four-level chart, deleting entries, and
// the full balance rebuild of a large book.

#include "BenchSupport.h"
#include "admin/FileCheck.h"
#include "posting/AccountBalances.h"
#include "posting/Entries.h"
#include "posting/Posting.h"
#include "synthetic/SyntheticBooks.h"
#include "shell/Books.h"
#include "store/Prompt.h"
#include "shell/Rights.h"
#include "store/Cursor.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <map>
#include <memory>
#include <vector>

namespace orv {
namespace {

constexpr int kChartAccounts = 1000; // partial accounts; with the main ones, four levels
constexpr int kTimedEntries = 2000;  // entries posted, and entries deleted, one per transaction
// Turns a requested line count into an entry count for booksFor: 100,000 lines / 2.15 gives 46511
// entries after truncation.
constexpr double kLinesPerEntry = 2.15; // what the generator writes on average

// Scans every FileAcc row in cursor order and keeps the Seq of each partial account. If the cursor
// does not open, the result is empty.
QVector<int> partialAccounts(Books &books)
{
    QVector<int> out;
    Cursor c(books.db(), QStringLiteral("FileAcc"));
    if (c.open())
        for (bool on = c.first(); on; on = c.next())
            if (c.asInt(QStringLiteral("Kind")) == int(AccountKind::Partial))
                out << c.asInt(QStringLiteral("Seq"));
    return out;
}

// Every line gets the same fixed date and a rate of 1, so only account, side and amount change.
TEntryRec cashLine(int account, bool debit, double amount)
{
    TEntryRec l;
    l.Account = account;
    l.Debit = debit;
    l.Amount = amount;
    l.Rate = 1;
    l.Date = toDateTimeDouble(QDate(2026, 5, 1));
    return l;
}

// One entry per transaction: a debit and a credit of the same amount under one new number. n != 0
// is tested first, so a zero number stops the chain before either line posts. Any failure returns
// false without committing.
bool postEntry(Books &books, int debit, int credit, double amount)
{
    PostingUnit unit(books);
    if (unit.begin() != SaveStart::Started)
        return false;
    const int n = NewEntryNumber(books);
    TEntryRec a = cashLine(debit, true, amount), b = cashLine(credit, false, amount);
    a.EntryNum = b.EntryNum = n;
    return n != 0 && PostEntryLine(unit, a) && PostEntryLine(unit, b) && unit.commit();
}

void PostEntry(benchmark::State &state, Backend backend)
{
    BenchFolder *f = booksFor(state, backend, kChartAccounts, 1);
    if (!f)
        return;
    Books &books = f->books();
    const QVector<int> accounts = partialAccounts(books);
    // The fixed seed makes every run pick the same sequence of account pairs. The two picks are
    // independent, so a and b can be the same account.
    QRandomGenerator rng(42);
    std::vector<double> times;
    for (auto _ : state) {
        const int a = accounts[int(rng.bounded(quint32(accounts.size())))];
        const int b = accounts[int(rng.bounded(quint32(accounts.size())))];
        // The clock starts after the accounts are chosen and covers the whole transaction, from
        // begin to commit.
        const auto start = std::chrono::steady_clock::now();
        if (!postEntry(books, a, b, 12.34)) {
            skip(state, QStringLiteral("a posting failed"));
            break;
        }
        times.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
    }
    state.SetItemsProcessed(state.iterations());
    latencyCounters(state, times);
}

void DeleteEntry(benchmark::State &state, Backend backend)
{
    // The book gets kTimedEntries + 1 entries. The iterations delete numbers 2 up to kTimedEntries
    // + 1, one per transaction, and number 1 is never deleted here.
    BenchFolder *f = booksFor(state, backend, kChartAccounts, kTimedEntries + 1);
    if (!f)
        return;
    Books &books = f->books();
    int next = 2;
    std::vector<double> times;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        PostingUnit unit(books);
        // Qualified so the call reaches the posting function in orv and not this benchmark, which
        // shares its name. next++ moves on even when the delete fails, which is why the message
        // shows next - 1.
        if (unit.begin() != SaveStart::Started || !orv::DeleteEntry(unit, next++, false) || !unit.commit()) {
            skip(state, QStringLiteral("entry %1 could not be deleted").arg(next - 1));
            break;
        }
        times.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
    }
    state.SetItemsProcessed(state.iterations());
    latencyCounters(state, times);
}

// Clear every account, repost every line: in memory and written once per
// account (RebuildAccountBalances), or line by line through
// ChangeAccountBalance as documents post.
void Rebuild(benchmark::State &state, Backend backend, bool lineByLine)
{
    const qint64 lines = state.range(0);
    // With ten times the chart accounts, that is 10,000 accounts. For 100,000 lines the book gets
    // 100000 / 2.15, which is 46511 entries.
    BenchFolder *f = booksFor(state, backend, kChartAccounts * 10, int(double(lines) / kLinesPerEntry));
    if (!f)
        return;
    Books &books = f->books();
    // Taken after the book is ready and before the first rebuild, so rss_before_mb excludes the
    // rebuild itself.
    const double before = currentRssMb();
    RebuildResult r;
    for (auto _ : state) {
        PostingUnit unit(books);
        QString err;
        bool ok = unit.begin() == SaveStart::Started;
        if (ok && !lineByLine) {
            ok = RebuildAccountBalances(books, &r, &err);
        } else if (ok) {
            // All account Seqs are read before any account is cleared. Clearing covers every
            // account in FileAcc, not only the partial ones, and the ok && chain stops clearing at
            // the first failure.
            Cursor accounts(books.db(), QStringLiteral("FileAcc"));
            QVector<int> all;
            for (bool on = accounts.open() && accounts.first(); on; on = accounts.next())
                all << accounts.asInt(QStringLiteral("Seq"));
            for (int seq : std::as_const(all))
                ok = ok && ClearAccountBalances(books, seq);
            Cursor c(books.db(), QStringLiteral("FileEnt"));
            r.lines = 0;
            // Walks every FileEnt row until one fails. Gold lines pass currency 0 and the amount
            // multiplied by MoveCarat; other lines pass their own currency and plain amount.
            // r.lines also counts the line that failed.
            for (bool on = ok && c.open() && c.first(); on && ok; on = c.next()) {
                const TEntryRec l = entryFromCursor(c);
                ok = l.isGold() ? ChangeAccountBalance(books, l.Account, 0, true, l.MoveCarat, l.EntryNum == 1, false,
                                                       l.Debit, l.Rate, l.Amount * l.MoveCarat)
                                : ChangeAccountBalance(books, l.Account, l.Currency, true, 0, l.EntryNum == 1, true,
                                                       l.Debit, l.Rate, l.Amount);
                ++r.lines;
            }
        }
        if (!ok || !unit.commit()) {
            // On the line-by-line path err is never filled, so the message then ends with an empty
            // reason.
            skip(state, QStringLiteral("the rebuild failed: %1").arg(err));
            break;
        }
    }
    state.counters["lines"] = double(r.lines);
    // kIsRate divides by elapsed time, so lines times iterations gives lines per second across the
    // whole run.
    state.counters["lines_per_s"] = benchmark::Counter(double(r.lines) * double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["rss_before_mb"] = before;
    state.counters["peak_rss_mb"] = peakRssMb();
}

// The account-balance check of the file check: the rebuild compared with
// the stored balances, in one transaction that writes only its audit row.
void CheckAccountBalances(benchmark::State &state, Backend backend)
{
    const qint64 lines = state.range(0);
    BenchFolder *f = booksFor(state, backend, kChartAccounts * 10, int(double(lines) / kLinesPerEntry));
    if (!f)
        return;
    Books &books = f->books();
    const double before = currentRssMb();
    for (auto _ : state) {
        FileCheckReport report;
        // The benchmark also fails if the check reports any finding, so a figure is recorded only
        // when the stored balances agree with the rebuild.
        if (!RunFileCheck(books, CheckAction::Account, {}, &report) || !report.findings.isEmpty()) {
            skip(state, QStringLiteral("the check failed: %1").arg(report.summary()));
            break;
        }
    }
    state.counters["rss_before_mb"] = before;
    state.counters["peak_rss_mb"] = peakRssMb();
}

// The same check on a book whose million lines are written by one INSERT
// ... SELECT and whose balances come from the rebuild: the check reads the
// same rows, and the book is ready in seconds instead of the half hour
// posting them takes, so the figure can be taken on a quiet machine.
void CheckAccountBalancesBulk(benchmark::State &state, Backend backend)
{
    const qint64 lines = state.range(0);
    // Only 100 entries are generated here; the bulk of the lines comes from the INSERT below.
    BenchFolder *f = booksFor(state, backend, kChartAccounts * 10, 100);
    if (!f)
        return;
    Books &books = f->books();
    Database &db = books.db();
    // Static, so the million lines go in once per backend per process, even if this benchmark is
    // run again.
    static std::map<Backend, bool> filled;
    if (!filled[backend]) {
        const QVector<int> partials = partialAccounts(books);
        // Each entry a debit and a credit of the same amount, on two of the
        // first hundred partial accounts.
        const int spread = int(std::min<qsizetype>(100, partials.size()));
        QString account = QStringLiteral("CASE (n / 2 + n %% 2) %% %1").arg(spread);
        for (int i = 0; i < spread; ++i)
            account += QStringLiteral(" WHEN %1 THEN %2").arg(i).arg(partials[i]);
        account += QStringLiteral(" END");
        const QString cols = QStringList{db.quote(QStringLiteral("EntryNum")), db.quote(QStringLiteral("Date")),
                                         db.quote(QStringLiteral("Amount")),   db.quote(QStringLiteral("Debit")),
                                         db.quote(QStringLiteral("Account")),  db.quote(QStringLiteral("Currency")),
                                         db.quote(QStringLiteral("Description")), db.quote(QStringLiteral("Rate"))}
                                 .join(QStringLiteral(", "));
        // Both lines of a pair share EntryNum k + 1000000 and Amount 10 + k % 997. Debit is true
        // for even n. Each 3000 consecutive lines share a date offset, so a million lines span
        // offsets 0 to 333.
        const QString values = (QStringLiteral("n / 2 + 1000000, %1 + (n / 3000), 10 + ((n / 2) %% 997), (n %% 2 = 0), ") +
                                account + QStringLiteral(", 0, 'Line', 1"))
                                   .arg(QString::number(toDateTimeDouble(QDate(2026, 1, 1)), 'f', 0))
                                   .replace(QStringLiteral("%%"), QStringLiteral("%"));
        const QString sql =
            db.backend() == Backend::PostgreSQL
                ? QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM generate_series(0, %4) AS g(n)")
                      .arg(db.quote(QStringLiteral("FileEnt")), cols, values)
                      .arg(lines - 1)
                : QStringLiteral("INSERT INTO %1 (%2) WITH RECURSIVE g(n) AS (SELECT 0 UNION ALL SELECT n + 1 FROM g "
                                 "WHERE n < %4) SELECT %3 FROM g")
                      .arg(db.quote(QStringLiteral("FileEnt")), cols, values)
                      .arg(lines - 1);
        PostingUnit unit(books);
        QString err;
        RebuildResult r;
        // The insert and the rebuild commit together, so the stored balances are built from
        // exactly these lines, which is why the check below expects no findings.
        if (unit.begin() != SaveStart::Started || !db.exec(sql, &err) || !RebuildAccountBalances(books, &r, &err) ||
            !unit.commit()) {
            skip(state, QStringLiteral("cannot write the lines: %1").arg(err));
            return;
        }
        // ANALYZE runs on PostgreSQL only, and its result is not checked.
        if (db.backend() == Backend::PostgreSQL)
            db.exec(QStringLiteral("ANALYZE %1").arg(db.quote(QStringLiteral("FileEnt"))), &err);
        filled[backend] = true;
    }
    for (auto _ : state) {
        FileCheckReport report;
        if (!RunFileCheck(books, CheckAction::Account, {}, &report) || !report.findings.isEmpty()) {
            skip(state, QStringLiteral("the check failed: %1").arg(report.summary()));
            break;
        }
    }
    state.counters["peak_rss_mb"] = peakRssMb();
}

// Any positive value in the environment variable replaces the million lines used by Rebuild's
// large size and by CheckAccountBalances. CheckAccountBalancesBulk always uses one million.
void registerAll()
{
    // Wall time throughout: the server and the disk work outside this
    // process's CPU time.
    const qint64 big = qEnvironmentVariableIntValue("ORVANEL_BENCH_BIG_LINES") > 0
                           ? qEnvironmentVariableIntValue("ORVANEL_BENCH_BIG_LINES")
                           : 1000000;
    for (Backend b : {Backend::SQLite, Backend::PostgreSQL}) {
        const std::string suffix = std::string("/") + backendName(b);
        benchmark::RegisterBenchmark(("PostEntry" + suffix).c_str(), PostEntry, b)
            ->Unit(benchmark::kMicrosecond)
            ->Iterations(kTimedEntries)
            ->UseRealTime();
        benchmark::RegisterBenchmark(("DeleteEntry" + suffix).c_str(), DeleteEntry, b)
            ->Unit(benchmark::kMicrosecond)
            ->Iterations(kTimedEntries)
            ->UseRealTime();
        // Two sizes: 100,000 lines and the large one. Each gets a single iteration, because the
        // book is rebuilt in full every time.
        benchmark::RegisterBenchmark(("Rebuild" + suffix).c_str(), Rebuild, b, false)
            ->Arg(100000)
            ->Arg(big)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1)
            ->UseRealTime();
        benchmark::RegisterBenchmark(("CheckAccountBalances" + suffix).c_str(), CheckAccountBalances, b)
            ->Arg(big)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1)
            ->UseRealTime();
        benchmark::RegisterBenchmark(("CheckAccountBalancesBulk" + suffix).c_str(), CheckAccountBalancesBulk, b)
            ->Arg(1000000)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(3)
            ->UseRealTime();
        // On PostgreSQL every update inside the one transaction leaves the
        // fathers' rows another version to step over: the time grows with
        // the square of the lines, so the large size runs on SQLite only.
        auto *lineByLine = benchmark::RegisterBenchmark(("RebuildLineByLine" + suffix).c_str(), Rebuild, b, true)
                               ->Arg(10000)
                               ->Arg(20000)
                               ->Unit(benchmark::kMillisecond)
                               ->Iterations(1)
                               ->UseRealTime();
        if (b == Backend::SQLite)
            lineByLine->Arg(100000);
    }
}

} // namespace
} // namespace orv

// Unlike the other two benchmark files, this one passes no teardown to runBenchmarks.
int main(int argc, char **argv)
{
    return orv::runBenchmarks(argc, argv, orv::registerAll);
}
