// What the store costs on each backend through the cursor, as the program
// uses it: keyed lookups, a long statement scan, and single-line saves.

#include "store/Allocator.h"
#include "store/Cursor.h"
#include "store/Database.h"
#include "store/Schema.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <array>
#include <functional>
#include <memory>

namespace orv {
namespace {

// Lookup keys are drawn from 1 to this count, matching the account numbers that ensureAccounts
// writes.
constexpr int kAccounts = 10000;
constexpr int kScanLines = 100000;
// Set-up commits every 10,000 rows, so the 100,000 scan lines take 10 transactions.
constexpr int kSetupBatch = 10000; // rows per set-up transaction
constexpr int kScanAccount = 1;
// Lines saved one by one go to another account, so the scan keeps its size.
constexpr int kWriteAccount = 2;

const QString kFileAcc = QStringLiteral("FileAcc");
const QString kFileEnt = QStringLiteral("FileEnt");

// Any backend other than SQLite is named PostgreSQL.
const char *backendName(Backend b)
{
    return b == Backend::SQLite ? "SQLite" : "PostgreSQL";
}

// The message is passed as UTF-8, since SkipWithError takes a C string.
void skip(benchmark::State &state, const QString &message)
{
    state.SkipWithError(message.toUtf8().constData());
}

// Zero-padded to five digits, so 42 gives "A00042" and 10000 gives "A10000".
QString accountCode(int n)
{
    return QStringLiteral("A%1").arg(n, 5, 10, QLatin1Char('0'));
}

void setAccount(Cursor &c, int n)
{
    c.setValue(QStringLiteral("Code"), accountCode(n));
    c.setValue(QStringLiteral("Num"), n);
    c.setValue(QStringLiteral("Name"), QStringLiteral("Account %1").arg(n));
}

// Fields are derived from n, so each run writes the same rows. n = 1000 gives 1000 % 366 = 268
// days after 1 January 2024, an amount of 10 + 1000 % 997 = 13, and a debit because n is even.
void setLine(Cursor &c, int account, int n)
{
    c.setValue(QStringLiteral("EntryNum"), n);
    c.setValue(QStringLiteral("Date"), QDate(2024, 1, 1).addDays(n % 366));
    c.setValue(QStringLiteral("Amount"), 10.0 + n % 997);
    c.setValue(QStringLiteral("Debit"), n % 2 == 0);
    c.setValue(QStringLiteral("Account"), account);
    c.setValue(QStringLiteral("Description"), QStringLiteral("Line %1").arg(n));
    c.setValue(QStringLiteral("Currency"), 1);
    c.setValue(QStringLiteral("Rate"), 1.0);
}

// One data folder per backend, filled on first use and kept for every
// benchmark of that backend: the library calls a benchmark several times
// while it sizes the run, and set-up must never be timed.
class BenchBooks {
public:
    explicit BenchBooks(Backend backend)
        : m_backend(backend)
    {
    }
    ~BenchBooks() { release(); }

    // Each returns false, with the benchmark skipped, when the data cannot be had.
    bool open(benchmark::State &state);
    // Each of these fills its table once per open folder, after open has succeeded.
    bool ensureAccounts(benchmark::State &state);
    bool ensureScanLines(benchmark::State &state);

    Database &db() { return m_db; }
    void release();

private:
    bool prepareFolder(ConnectionInfo *info, QString *error);
    bool fill(const QString &table, int count, const std::function<void(Cursor &, int)> &setFields, QString *error);
    bool failed(benchmark::State &state, const QString &error);

    Backend m_backend;
    std::unique_ptr<QTemporaryDir> m_dir;
    Database m_db;
    // Taken from the connection info on open. release drops the schema only when this is
    // non-empty.
    QString m_schema;
    QString m_error; // once set-up failed, every later benchmark skips with it
    // Fill flags that release resets, so a reopened folder is filled again.
    bool m_accounts = false;
    bool m_scanLines = false;
};

// The message is kept with the backend name in front, so every later open skips with it at once.
// The return is always false, which lets callers write return failed(...).
bool BenchBooks::failed(benchmark::State &state, const QString &error)
{
    m_error = QStringLiteral("%1: %2").arg(QLatin1String(backendName(m_backend)), error);
    skip(state, m_error);
    return false;
}

// Both backends get a fresh temporary folder. For PostgreSQL a connection file is written into it
// first, and forFolder then reads the folder's settings into info.
bool BenchBooks::prepareFolder(ConnectionInfo *info, QString *error)
{
    // ORVANEL_BENCH_DIR puts the SQLite file on the disk to be measured.
    const QString base = qEnvironmentVariable("ORVANEL_BENCH_DIR", QDir::tempPath());
    m_dir = std::make_unique<QTemporaryDir>(QDir(base).filePath(QStringLiteral("orvanel-bench-XXXXXX")));
    if (!m_dir->isValid()) {
        *error = QStringLiteral("cannot make a folder in %1").arg(base);
        return false;
    }
    const QString folder = m_dir->path();
    if (m_backend == Backend::PostgreSQL) {
        ConnectionInfo c;
        c.backend = Backend::PostgreSQL;
        c.host = qEnvironmentVariable("ORVANEL_PG_HOST", QStringLiteral("127.0.0.1"));
        // It is 0 when unset, but open refuses PostgreSQL before this when ORVANEL_PG_PORT is
        // empty.
        c.port = qEnvironmentVariableIntValue("ORVANEL_PG_PORT");
        c.user = qEnvironmentVariable("ORVANEL_PG_USER", QStringLiteral("orvanel"));
        c.database = qEnvironmentVariable("ORVANEL_PG_DATABASE", QStringLiteral("orvanel_test"));
        // The schema name joins the process id and a random number below 1,000,000, so runs with
        // different processes or draws use different schemas.
        c.schema = QStringLiteral("bench_%1_%2")
                       .arg(QCoreApplication::applicationPid())
                       .arg(QRandomGenerator::global()->bounded(1000000));
        if (!c.writeConnectionFile(folder, error))
            return false;
    }
    return ConnectionInfo::forFolder(folder, info, error);
}

bool BenchBooks::open(benchmark::State &state)
{
    // A recorded failure is checked before the open state, so a backend that failed once never
    // retries.
    if (!m_error.isEmpty()) {
        skip(state, m_error);
        return false;
    }
    if (m_db.isOpen())
        return true;
    if (m_backend == Backend::PostgreSQL && qEnvironmentVariableIsEmpty("ORVANEL_PG_PORT"))
        return failed(state, QStringLiteral("no PostgreSQL server configured "
                                            "(set ORVANEL_PG_HOST, ORVANEL_PG_PORT, ORVANEL_PG_USER, ORVANEL_PG_DATABASE)"));
    ConnectionInfo info;
    QString err;
    if (!prepareFolder(&info, &err))
        return failed(state, err);
    if (!m_db.open(info, &err))
        return failed(state, err);
    m_schema = info.schema;
    for (const QString &table : {kFileAcc, kFileEnt}) {
        // Any non-zero result counts as failure.
        if (m_db.createTable(*tableDef(table), &err) != 0)
            return failed(state, err);
    }
    return true;
}

// Rows go in batches of kSetupBatch, each its own transaction. For 25,000 rows it commits after
// rows 10,000, 20,000 and 25,000. setFields gets the zero-based index. An insert or post failure
// rolls back the open batch.
bool BenchBooks::fill(const QString &table, int count, const std::function<void(Cursor &, int)> &setFields,
                      QString *error)
{
    Cursor c(m_db, table);
    if (!c.open()) {
        *error = c.lastError();
        return false;
    }
    for (int i = 0; i < count; ++i) {
        if (i % kSetupBatch == 0 && !m_db.startTransaction(error))
            return false;
        if (!c.insert()) {
            *error = c.lastError();
            m_db.rollback();
            return false;
        }
        setFields(c, i);
        if (!c.post()) {
            *error = c.lastError();
            m_db.rollback();
            return false;
        }
        if ((i + 1 == count || (i + 1) % kSetupBatch == 0) && !m_db.commit(error))
            return false;
    }
    return true;
}

bool BenchBooks::ensureAccounts(benchmark::State &state)
{
    if (!open(state))
        return false;
    if (m_accounts)
        return true;
    QString err;
    // Account numbers start at 1, so they match the keys KeyedLookup draws.
    if (!fill(kFileAcc, kAccounts, [](Cursor &c, int i) { setAccount(c, i + 1); }, &err))
        return failed(state, err);
    m_accounts = true;
    return true;
}

bool BenchBooks::ensureScanLines(benchmark::State &state)
{
    if (!open(state))
        return false;
    if (m_scanLines)
        return true;
    QString err;
    if (!fill(kFileEnt, kScanLines, [](Cursor &c, int i) { setLine(c, kScanAccount, i + 1); }, &err))
        return failed(state, err);
    m_scanLines = true;
    return true;
}

void BenchBooks::release()
{
    // Only a PostgreSQL run has a schema recorded; it is dropped with everything in it before the
    // connection closes.
    if (m_db.isOpen() && !m_schema.isEmpty()) {
        // The store has no call that removes a whole schema; only the one
        // this run made is dropped.
        QString err;
        if (!m_db.exec(QStringLiteral("DROP SCHEMA IF EXISTS %1 CASCADE").arg(m_db.quote(m_schema)), &err))
            qWarning("Cannot drop the benchmark schema %s: %s", qPrintable(m_schema), qPrintable(err));
    }
    m_db.close();
    m_schema.clear();
    // Removing the temporary folder deletes the SQLite file or connection file with it.
    m_dir.reset();
    m_accounts = m_scanLines = false;
}

// Slot 0 is SQLite and slot 1 any other backend; each is made on first use.
std::array<std::unique_ptr<BenchBooks>, 2> g_books;

BenchBooks &booksFor(Backend b)
{
    std::unique_ptr<BenchBooks> &books = g_books[b == Backend::SQLite ? 0 : 1];
    if (!books)
        books = std::make_unique<BenchBooks>(b);
    return *books;
}

void KeyedLookup(benchmark::State &state, Backend backend)
{
    BenchBooks &books = booksFor(backend);
    if (!books.ensureAccounts(state))
        return;
    Cursor byCode(books.db(), kFileAcc, QStringLiteral("CodeIdx"));
    if (!byCode.open())
        return skip(state, byCode.lastError());
    // Keys drawn before the loop, so it times the lookup alone.
    constexpr int kKeys = 4096;
    // A fixed seed draws the same keys on every run and backend.
    QRandomGenerator rng(20240101);
    QVector<QVariantList> keys;
    QVector<int> nums;
    for (int i = 0; i < kKeys; ++i) {
        const int n = int(rng.bounded(kAccounts)) + 1;
        keys << QVariantList{accountCode(n)};
        nums << n;
    }
    const int numField = byCode.fieldIndex(QStringLiteral("Num"));
    int k = 0;
    for (auto _ : state) {
        const int i = k++ % kKeys;
        // Finding a key is not enough: the row's Num must match the number the key was built from,
        // so a wrong row is caught too.
        if (!byCode.findKey(keys[i]) || byCode.value(numField).toInt() != nums[i]) {
            skip(state, QStringLiteral("account %1 not found").arg(nums[i]));
            break;
        }
    }
    state.SetItemsProcessed(state.iterations());
}

void RangeScan(benchmark::State &state, Backend backend)
{
    BenchBooks &books = booksFor(backend);
    if (!books.ensureScanLines(state))
        return;
    Cursor lines(books.db(), kFileEnt, QStringLiteral("StatementIdx1"));
    if (!lines.open())
        return skip(state, lines.lastError());
    const QVariantList account{kScanAccount};
    const int dateField = lines.fieldIndex(QStringLiteral("Date"));
    const int amountField = lines.fieldIndex(QStringLiteral("Amount"));
    for (auto _ : state) {
        int rows = 0;
        double sum = 0;
        // setRange with the same account at both ends bounds the scan on StatementIdx1 to that one
        // account's lines.
        for (bool on = lines.setRange(account, account); on; on = lines.next()) {
            sum += lines.value(amountField).toDouble() + lines.value(dateField).toDouble();
            ++rows;
        }
        // The sum reads both fields of every row and is kept alive, so the reads are not dropped.
        benchmark::DoNotOptimize(sum);
        // Exactly 100,000 rows are expected. The single-row benchmark writes to kWriteAccount, so
        // it never grows this count.
        if (rows != kScanLines) {
            skip(state, QStringLiteral("the scan saw %1 lines, not %2").arg(rows).arg(kScanLines));
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * kScanLines);
}

void SingleRowTransaction(benchmark::State &state, Backend backend)
{
    BenchBooks &books = booksFor(backend);
    // Only the tables are needed here, not the filled rows.
    if (!books.open(state))
        return;
    Database &db = books.db();
    Cursor lines(db, kFileEnt);
    if (!lines.open())
        return skip(state, lines.lastError());
    // Entry numbers continue from 100,001 on, after the scan lines.
    int n = kScanLines;
    QString err;
    for (auto _ : state) {
        // One transaction per row, so each iteration pays a full commit.
        if (!db.startTransaction(&err)) {
            skip(state, err);
            break;
        }
        lines.insert();
        setLine(lines, kWriteAccount, ++n);
        if (!lines.post()) {
            db.rollback();
            skip(state, lines.lastError());
            break;
        }
        if (!db.commit(&err)) {
            skip(state, err);
            break;
        }
    }
    state.SetItemsProcessed(state.iterations());
}

void registerAll()
{
    // Wall time throughout: the PostgreSQL server and the disk work outside
    // this process's CPU time, and rows/s must count them.
    for (Backend b : {Backend::SQLite, Backend::PostgreSQL}) {
        const std::string suffix = std::string("/") + backendName(b);
        benchmark::RegisterBenchmark(("KeyedLookup" + suffix).c_str(), KeyedLookup, b)
            ->Unit(benchmark::kMicrosecond)
            ->UseRealTime();
        benchmark::RegisterBenchmark(("RangeScan" + suffix).c_str(), RangeScan, b)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
        benchmark::RegisterBenchmark(("SingleRowTransaction" + suffix).c_str(), SingleRowTransaction, b)
            ->Unit(benchmark::kMicrosecond)
            ->Iterations(10000)
            ->UseRealTime();
    }
}

} // namespace
} // namespace orv

int main(int argc, char **argv)
{
    // The allocator is tuned before any Qt or benchmark object allocates.
    orv::tuneAllocator();
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // Arguments the library did not consume end the run with status 1.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    orv::registerAll();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Connections and the PostgreSQL schemas go while the application lives.
    for (auto &books : orv::g_books)
        books.reset();
    // Reached only after every backend's folder, connection and schema has been released.
    return 0;
}
