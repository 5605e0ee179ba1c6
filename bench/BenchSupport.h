#pragma once

// What the benchmark programs share: a throw-away data folder per backend,
// books made by orvanel-cli generate, and latency counters.

#include "shell/Books.h"
#include "store/Prompt.h"
#include "shell/Rights.h"
#include "store/Allocator.h"
#include "store/Database.h"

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
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace orv {

inline const char *backendName(Backend b)
{
    return b == Backend::SQLite ? "SQLite" : "PostgreSQL";
}

inline void skip(benchmark::State &state, const QString &message)
{
    state.SkipWithError(message.toUtf8().constData());
}

inline double peakRssMb()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_maxrss) / 1024.0; // kilobytes on Linux
}

inline double currentRssMb()
{
    QFile f(QStringLiteral("/proc/self/statm"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> parts = f.readAll().split(' ');
    return parts.size() > 1 ? double(parts[1].toLongLong()) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0) : 0;
}

// Per-iteration wall times in microseconds, summarized as counters: median,
// p95 and p99.
inline void latencyCounters(benchmark::State &state, std::vector<double> times)
{
    if (times.empty())
        return;
    std::sort(times.begin(), times.end());
    state.counters["median_us"] = times[times.size() / 2];
    state.counters["p95_us"] = times[std::min(times.size() - 1, times.size() * 95 / 100)];
    state.counters["p99_us"] = times[std::min(times.size() - 1, times.size() * 99 / 100)];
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

inline bool BenchFolder::prepare(QString *error)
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

inline void BenchFolder::release()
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
inline bool generate(const QString &folder, int accounts, int entries, QString *error)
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

inline std::map<std::pair<Backend, int>, std::unique_ptr<BenchFolder>> g_folders;

// A folder of `entries` generated entries on `accounts` accounts, made once per run.
inline BenchFolder *booksFor(benchmark::State &state, Backend backend, int accounts, int entries)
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

// A benchmark program's main. `release` drops what a program keeps between
// cases: connections and PostgreSQL schemas go while the application lives.
template <class App = QCoreApplication>
int runBenchmarks(int argc, char **argv, void (*registerAll)(), const std::function<void()> &release = {})
{
    tuneAllocator();
    App app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    registerAll();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (release)
        release();
    g_folders.clear();
    return 0;
}

} // namespace orv
