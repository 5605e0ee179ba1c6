// The cash and accounting reports and the cash box on large books: the trial
// balance of a 10,000-account chart, the entries report over 1,000,000 lines
// (first rows and the whole fill), and saving one cash box row.

#include "BenchSupport.h"
#include "accounts/CashBox.h"
#include "reports/EntriesReport.h"
#include "reports/NordaRep.h"
#include "reports/TrialBalance.h"
#include "store/Allocator.h"
#include "store/Codecs.h"
#include "store/Database.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QVariantList>

namespace orv {
namespace {

// Times three things on each backend: the trial balance over a generated chart of 10,000 accounts
// and 2,000 entries, the entries report over 1,000,000 lines, and saving one cash box row. The
// report cases fill a TNordaRep as the report window would. lineBooksFor writes the lines once per
// backend into a small generated book. The same book serves the cash box saves, so both cases use
// its two partial accounts. main runs under an offscreen QGuiApplication unless a platform is
// already set.
constexpr int kChartAccounts = 10000;
constexpr int kChartEntries = 2000;
constexpr int kLines = 1000000;

// The 1,000,000 lines go in by one INSERT ... SELECT over generated numbers:
// the report reads lines only, so they need no posting.
bool insertLines(Database &db, int account, int tow, QString *error)
{
    // Column names go through db.quote, so one list serves both backends.
    const QString cols = QStringList{db.quote(QStringLiteral("EntryNum")), db.quote(QStringLiteral("Date")),
                                     db.quote(QStringLiteral("Amount")),   db.quote(QStringLiteral("Debit")),
                                     db.quote(QStringLiteral("Account")),  db.quote(QStringLiteral("Tow")),
                                     db.quote(QStringLiteral("Description")), db.quote(QStringLiteral("Rate"))}
                             .join(QStringLiteral(", "));
    const double first = toDateTimeDouble(QDate(2025, 1, 1));
    // Each pair of lines shares an entry number: n = 0 and 1 give 2, and n = 999998 and 999999
    // give 500001. The date value grows by one every 2800 lines, reaching first + 357. Amounts run
    // from 10 to 1006. Even lines are debits on `account` with `tow` as counterpart; odd lines are
    // credits with the two swapped.
    const QString values = QStringLiteral("n / 2 + 2, %1 + (n / 2800), 10 + (n %% 997), (n %% 2 = 0), "
                                          "CASE WHEN n %% 2 = 0 THEN %2 ELSE %3 END, "
                                          "CASE WHEN n %% 2 = 0 THEN %3 ELSE %2 END, 'Line', 1")
                               .arg(QString::number(first, 'f', 0))
                               .arg(account)
                               .arg(tow)
                               .replace(QStringLiteral("%%"), QStringLiteral("%"));
    QString sql;
    // Both forms produce n from 0 to kLines - 1, which is 1,000,000 values, in a single statement.
    if (db.backend() == Backend::PostgreSQL)
        sql = QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM generate_series(0, %4) AS g(n)")
                  .arg(db.quote(QStringLiteral("FileEnt")), cols, values)
                  .arg(kLines - 1);
    else
        sql = QStringLiteral("INSERT INTO %1 (%2) WITH RECURSIVE g(n) AS (SELECT 0 UNION ALL SELECT n + 1 FROM g "
                             "WHERE n < %4) SELECT %3 FROM g")
                  .arg(db.quote(QStringLiteral("FileEnt")), cols, values)
                  .arg(kLines - 1);
    return db.exec(sql, error);
}

// Two partial accounts of generated books.
bool twoPartials(Database &db, int *a, int *b, QString *error)
{
    QVariantList row;
    // MIN and MAX of Seq over Kind 1 accounts. With no such account both are NULL, and toInt gives
    // 0.
    if (!db.queryRow(QStringLiteral("SELECT MIN(%1), MAX(%1) FROM %2 WHERE %3 = 1")
                         .arg(db.quote(QStringLiteral("Seq")), db.quote(QStringLiteral("FileAcc")),
                              db.quote(QStringLiteral("Kind"))),
                     {}, &row, error) ||
        row.size() < 2)
        return false;
    *a = row[0].toInt();
    *b = row[1].toInt();
    // Fails when there is no partial account (0) or only one (MIN equals MAX), because the lines
    // need two distinct accounts.
    return *a != 0 && *a != *b;
}

// The folder pointer points into g_folders, which owns the folder; account and tow are the two Seq
// values used by the lines and the cash rows.
struct LineBooks {
    BenchFolder *folder = nullptr;
    int account = 0, tow = 0;
};
std::map<Backend, LineBooks> g_lineBooks;

LineBooks *lineBooksFor(benchmark::State &state, Backend backend)
{
    LineBooks &lb = g_lineBooks[backend];
    if (lb.folder)
        return &lb;
    // 20 accounts and 10 entries. g_folders is keyed by backend and entry count, so this folder is
    // not the trial balance one.
    BenchFolder *f = booksFor(state, backend, 20, 10);
    if (!f)
        return nullptr;
    QString err;
    if (!twoPartials(f->books().db(), &lb.account, &lb.tow, &err) ||
        !insertLines(f->books().db(), lb.account, lb.tow, &err)) {
        skip(state, QStringLiteral("cannot write the lines: %1").arg(err));
        return nullptr;
    }
    lb.folder = f;
    return &lb;
}

void BM_TrialBalance(benchmark::State &state, Backend backend)
{
    BenchFolder *f = booksFor(state, backend, kChartAccounts, kChartEntries);
    if (!f)
        return;
    Books &books = f->books();
    TrialBalanceCriteria c;
    TrialBalanceDefaults(books, &c);
    TNordaRep rep;
    std::vector<double> times;
    for (auto _ : state) {
        QElapsedTimer t;
        // Declaring and filling are both timed, in microseconds.
        t.start();
        DeclareTrialBalance(books, c, &rep);
        FillTrialBalance(books, c, &rep);
        times.push_back(double(t.nsecsElapsed()) / 1000.0);
    }
    latencyCounters(state, times);
    // Taken from the last iteration's report.
    state.counters["report_lines"] = double(rep.lineCount());
}

void BM_EntriesReport(benchmark::State &state, Backend backend)
{
    LineBooks *lb = lineBooksFor(state, backend);
    if (!lb)
        return;
    Books &books = lb->folder->books();
    EntriesCriteria c;
    EntriesDefaults(books, &c);
    // The range is set explicitly, starting on the day insertLines dates its first line from.
    c.begin = QDate(2025, 1, 1);
    c.end = QDate(2026, 12, 31);
    TNordaRep rep;
    QElapsedTimer t;
    double firstRows = -1;
    std::vector<double> firsts;
    // Records the milliseconds from t.start() to the first time the report adds lines. firstRows
    // is reset to -1 before each fill, so the guard fires again in every iteration.
    rep.OnLinesAdded = [&](TNordaRep &) {
        if (firstRows < 0)
            firstRows = double(t.nsecsElapsed()) / 1e6;
    };
    for (auto _ : state) {
        firstRows = -1;
        t.start();
        DeclareEntries(books, c, &rep);
        FillEntries(books, c, &rep);
        // Stays -1 when the report never adds lines.
        firsts.push_back(firstRows);
    }
    std::sort(firsts.begin(), firsts.end());
    // Median of the per-iteration first-row times. With Iterations(2) the index is 1, the larger
    // of the two.
    state.counters["first_rows_ms"] = firsts[firsts.size() / 2];
    state.counters["report_lines"] = double(rep.lineCount());
    // Peak RSS covers the whole process, including inserting the lines during set-up.
    state.counters["peak_rss_mb"] = peakRssMb();
}

void BM_CashBoxRowSave(benchmark::State &state, Backend backend)
{
    LineBooks *lb = lineBooksFor(state, backend);
    if (!lb)
        return;
    Books &books = lb->folder->books();
    std::vector<double> times;
    // Inward cycles from 10 to 59, so successive rows differ.
    int i = 0;
    for (auto _ : state) {
        TCashRow row;
        row.CashAccount = lb->account;
        row.Account = lb->tow;
        row.Date = toDateTimeDouble(QDate(2026, 6, 15));
        row.Inward = 10 + (i++ % 50);
        row.Description = QStringLiteral("Sale");
        // Only SaveCashRow is timed, not building the row.
        QElapsedTimer t;
        t.start();
        if (SaveCashRow(books, row, true) != CashRowSave::Saved) {
            skip(state, QStringLiteral("the row was not saved"));
            return;
        }
        times.push_back(double(t.nsecsElapsed()) / 1000.0);
    }
    latencyCounters(state, times);
}

void registerAll()
{
    // PostgreSQL cases are registered even without a server; BenchFolder::prepare then fails and
    // they are skipped.
    for (Backend b : {Backend::SQLite, Backend::PostgreSQL}) {
        const std::string name = backendName(b);
        benchmark::RegisterBenchmark(("TrialBalance10kAccounts/" + name).c_str(), BM_TrialBalance, b)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime()
            ->Iterations(5);
        benchmark::RegisterBenchmark(("EntriesReport1MLines/" + name).c_str(), BM_EntriesReport, b)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime()
            ->Iterations(2);
        benchmark::RegisterBenchmark(("CashBoxRowSave/" + name).c_str(), BM_CashBoxRowSave, b)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime()
            ->Iterations(200);
    }
}

} // namespace
} // namespace orv

int main(int argc, char **argv)
{
    orv::tuneAllocator();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    orv::registerAll();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // g_lineBooks only points into g_folders, so it is cleared first. The folders then close and
    // drop their schemas while app still exists.
    orv::g_lineBooks.clear();
    orv::g_folders.clear();
    return 0;
}
