// What the posting engine costs on each backend: one document (a two-line
// entry) per save transaction on a four-level chart, deleting entries, and
// the full balance rebuild of a large book.

#include "posting/AccountBalances.h"
#include "posting/Entries.h"
#include "posting/Posting.h"
#include "posting/SyntheticBooks.h"
#include "shell/Books.h"
#include "shell/Prompt.h"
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
constexpr double kLinesPerEntry = 2.15; // what the generator writes on average

const char *backendName(Backend b)
{
    return b == Backend::SQLite ? "SQLite" : "PostgreSQL";
}

void skip(benchmark::State &state, const QString &message)
{
    state.SkipWithError(message.toUtf8().constData());
}

double peakRssMb()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_maxrss) / 1024.0; // kilobytes on Linux
}

double currentRssMb()
{
    QFile f(QStringLiteral("/proc/self/statm"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> parts = f.readAll().split(' ');
    return parts.size() > 1 ? double(parts[1].toLongLong()) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0) : 0;
}

// Per-iteration wall times in microseconds, summarized as counters.
void latencyCounters(benchmark::State &state, std::vector<double> times)
{
    if (times.empty())
        return;
    std::sort(times.begin(), times.end());
    state.counters["median_us"] = times[times.size() / 2];
    state.counters["p95_us"] = times[std::min(times.size() - 1, times.size() * 95 / 100)];
}

// One data folder per backend and size: a PostgreSQL schema or a SQLite
// file in a temporary folder, dropped at the end.
class BenchFolder {
public:
    explicit BenchFolder(Backend backend)
        : m_backend(backend)
        , m_books(m_prompt)
    {
    }
    ~BenchFolder() { release(); }

    bool prepare(QString *error);
    Books &books() { return m_books; }
    const QString &path() const { return m_path; }
    bool open(QString *error)
    {
        if (!m_books.open(m_path, error) || !m_books.loadSettings(false, error))
            return false;
        m_books.setUser(QStringLiteral("bench"), fullPermissions());
        return true;
    }
    void release();

private:
    Backend m_backend;
    ScriptedPrompt m_prompt;
    Books m_books;
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_path;
    QString m_schema;
};

bool BenchFolder::prepare(QString *error)
{
    const QString base = qEnvironmentVariable("ORVANEL_BENCH_DIR", QDir::tempPath());
    m_dir = std::make_unique<QTemporaryDir>(QDir(base).filePath(QStringLiteral("orvanel-posting-XXXXXX")));
    if (!m_dir->isValid()) {
        *error = QStringLiteral("cannot make a folder in %1").arg(base);
        return false;
    }
    m_path = m_dir->path();
    if (m_backend == Backend::PostgreSQL) {
        if (qEnvironmentVariableIsEmpty("ORVANEL_PG_PORT")) {
            *error = QStringLiteral("no PostgreSQL server configured (set ORVANEL_PG_HOST, ORVANEL_PG_PORT, "
                                    "ORVANEL_PG_USER, ORVANEL_PG_DATABASE)");
            return false;
        }
        ConnectionInfo c;
        c.backend = Backend::PostgreSQL;
        c.host = qEnvironmentVariable("ORVANEL_PG_HOST", QStringLiteral("127.0.0.1"));
        c.port = qEnvironmentVariableIntValue("ORVANEL_PG_PORT");
        c.user = qEnvironmentVariable("ORVANEL_PG_USER", QStringLiteral("orvanel"));
        c.database = qEnvironmentVariable("ORVANEL_PG_DATABASE", QStringLiteral("orvanel_test"));
        c.schema = QStringLiteral("pbench_%1_%2")
                       .arg(QCoreApplication::applicationPid())
                       .arg(QRandomGenerator::global()->bounded(1000000));
        m_schema = c.schema;
        if (!c.writeConnectionFile(m_path, error))
            return false;
    }
    return true;
}

void BenchFolder::release()
{
    if (m_books.isOpen() && !m_schema.isEmpty()) {
        QString err;
        m_books.db().exec(QStringLiteral("DROP SCHEMA IF EXISTS %1 CASCADE").arg(m_books.db().quote(m_schema)), &err);
    }
    m_books.close();
    m_dir.reset();
}

// Synthetic books written by orvanel-cli in a process of its own, so that
// their making weighs neither on the timings nor on this process's peak memory.
bool generate(const QString &folder, int accounts, int entries, QString *error)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(QCoreApplication::applicationDirPath() + QStringLiteral("/orvanel-cli"),
            {QStringLiteral("generate"), folder, QStringLiteral("--accounts"), QString::number(accounts),
             QStringLiteral("--entries"), QString::number(entries)});
    if (!p.waitForStarted() || !p.waitForFinished(-1) || p.exitCode() != 0) {
        *error = QStringLiteral("orvanel-cli generate failed: %1").arg(QString::fromUtf8(p.readAllStandardOutput()));
        return false;
    }
    return true;
}

std::map<std::pair<Backend, int>, std::unique_ptr<BenchFolder>> g_folders;

// A folder of `entries` generated entries on `accounts` accounts, made once per run.
BenchFolder *booksFor(benchmark::State &state, Backend backend, int accounts, int entries)
{
    auto &slot = g_folders[{backend, entries}];
    if (!slot) {
        auto f = std::make_unique<BenchFolder>(backend);
        QString err;
        if (!f->prepare(&err) || !generate(f->path(), accounts, entries, &err) || !f->open(&err)) {
            skip(state, QStringLiteral("%1: %2").arg(QLatin1String(backendName(backend)), err));
            return nullptr;
        }
        slot = std::move(f);
    }
    return slot.get();
}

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

bool postEntry(Books &books, int debit, int credit, double amount)
{
    PostingUnit unit(books);
    if (unit.begin() != SaveStart::Started)
        return false;
    const int n = NewEntryNumber(books);
    TEntryRec a = cashLine(debit, true, amount), b = cashLine(credit, false, amount);
    a.EntryNum = b.EntryNum = n;
    return n != 0 && PostEntryLine(books, a) && PostEntryLine(books, b) && unit.commit();
}

void PostEntry(benchmark::State &state, Backend backend)
{
    BenchFolder *f = booksFor(state, backend, kChartAccounts, 1);
    if (!f)
        return;
    Books &books = f->books();
    const QVector<int> accounts = partialAccounts(books);
    QRandomGenerator rng(42);
    std::vector<double> times;
    for (auto _ : state) {
        const int a = accounts[int(rng.bounded(quint32(accounts.size())))];
        const int b = accounts[int(rng.bounded(quint32(accounts.size())))];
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
    BenchFolder *f = booksFor(state, backend, kChartAccounts, kTimedEntries + 1);
    if (!f)
        return;
    Books &books = f->books();
    int next = 2;
    std::vector<double> times;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        PostingUnit unit(books);
        if (unit.begin() != SaveStart::Started || !orv::DeleteEntry(books, next++, false) || !unit.commit()) {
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
    BenchFolder *f = booksFor(state, backend, kChartAccounts * 10, int(double(lines) / kLinesPerEntry));
    if (!f)
        return;
    Books &books = f->books();
    const double before = currentRssMb();
    RebuildResult r;
    for (auto _ : state) {
        PostingUnit unit(books);
        QString err;
        bool ok = unit.begin() == SaveStart::Started;
        if (ok && !lineByLine) {
            ok = RebuildAccountBalances(books, &r, &err);
        } else if (ok) {
            Cursor accounts(books.db(), QStringLiteral("FileAcc"));
            QVector<int> all;
            for (bool on = accounts.open() && accounts.first(); on; on = accounts.next())
                all << accounts.asInt(QStringLiteral("Seq"));
            for (int seq : std::as_const(all))
                ok = ok && ClearAccountBalances(books, seq);
            Cursor c(books.db(), QStringLiteral("FileEnt"));
            r.lines = 0;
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
            skip(state, QStringLiteral("the rebuild failed: %1").arg(err));
            break;
        }
    }
    state.counters["lines"] = double(r.lines);
    state.counters["lines_per_s"] = benchmark::Counter(double(r.lines) * double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["rss_before_mb"] = before;
    state.counters["peak_rss_mb"] = peakRssMb();
}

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
        benchmark::RegisterBenchmark(("Rebuild" + suffix).c_str(), Rebuild, b, false)
            ->Arg(100000)
            ->Arg(big)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1)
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

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    orv::registerAll();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Connections and schemas go while the application lives.
    orv::g_folders.clear();
    return 0;
}
