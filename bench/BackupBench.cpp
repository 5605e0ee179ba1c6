// Backup and restore of a large book on each backend: 1,000,000 entry
// lines and 100,000 products, the backup taken while another process keeps
// posting entries, the restore put into a second folder of the same backend.

#include "BenchSupport.h"
#include "admin/Backup.h"
#include "posting/PostingRecords.h"
#include "store/Allocator.h"
#include "store/Cursor.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>

namespace orv {
namespace {

// Measures backup and restore of one large book per backend. bookFor builds the book once:
// orvanel-cli generates it, then fill pads it with 1,000,000 entry lines and 100,000 products. The
// book is kept in g_books together with a temporary folder for the archive. Backup times
// WriteBackup while a Writer process posts entries into the same folder, and reports how many
// entries it posted meanwhile. Restore reads that archive into a fresh folder, writing the archive
// first when Backup has not run. main reopens each book before clearing g_books so its schema is
// dropped while the application lives.
constexpr int kLines = 1000000;
constexpr int kProducts = 100000;

// Everything one backend's cases share: the book's folder, the folder that holds the archive and
// the writer's stop file, and the archive's path inside it.
struct BigBook {
    std::unique_ptr<BenchFolder> folder;
    std::unique_ptr<QTemporaryDir> out;
    QString archive;
    QStringList accounts; // two partial accounts' codes, for the writer
};

std::map<Backend, std::unique_ptr<BigBook>> g_books;

// A small book through the program (accounts and entries that balance),
// then lines and products written in bulk by the server itself: what is
// timed is the archive, not how the book was made.
bool fill(Database &db, QString *error)
{
    const bool pg = db.backend() == Backend::PostgreSQL;
    // PostgreSQL numbers rows with generate_series, SQLite with a recursive CTE named n. Either
    // way the single ? is the upper bound, bound to kLines or kProducts, so i runs from 1 to that
    // count.
    const QString numbers = pg ? QStringLiteral("generate_series(1, ?) AS n(i)") : QStringLiteral("n");
    const QString with = pg ? QString()
                            : QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) ");
    // Lines pair up by i / 2 into entry numbers: i = 2 and 3 share 10000001, while i = 1 stands
    // alone at 10000000. Lines alternate debit and credit by parity and cycle through accounts 1
    // to 50.
    const QString lines = with
                          + QStringLiteral("INSERT INTO \"FileEnt\" (\"EntryNum\", \"Date\", \"Amount\", \"Debit\", "
                                           "\"Account\", \"Description\", \"Currency\", \"Rate\") "
                                           "SELECT 10000000 + i / 2, 46023 + i % 365, i % 1000 + 0.25, i % 2 = 0, "
                                           "1 + i % 50, 'Bulk line ' || i, 0, 1 FROM %1")
                                .arg(numbers);
    // Products get codes B1 to B100000 and bar codes BC1 onward, all flagged Sold and Deleted.
    const QString products = with
                             + QStringLiteral("INSERT INTO \"FilePrd\" (\"Code\", \"Name\", \"Kind\", \"Carat\", "
                                              "\"Weight\", \"Sold\", \"Deleted\", \"BarCode\") "
                                              "SELECT 'B' || i, 'Piece ' || i, 1, 1, 4.5, TRUE, TRUE, 'BC' || i FROM %1")
                                   .arg(numbers);
    // Both inserts commit as one transaction, and analyze runs after it. The && chain stops at the
    // first failing step, leaving that step's message in error.
    return db.startTransaction(error) && db.exec(lines, error, {kLines}) && db.exec(products, error, {kProducts})
           && db.commit(error) && db.analyze(error);
}

BigBook *bookFor(benchmark::State &state, Backend backend)
{
    auto &slot = g_books[backend];
    if (slot)
        return slot.get();
    auto b = std::make_unique<BigBook>();
    b->folder = std::make_unique<BenchFolder>(backend);
    b->out = std::make_unique<QTemporaryDir>();
    b->archive = b->out->filePath(QStringLiteral("big.zip"));
    QString err;
    // 200 accounts and 200 entries come from orvanel-cli in its own process; only then is the
    // folder opened and filled.
    if (!b->folder->prepare(&err) || !generate(b->folder->path(), 200, 200, &err) || !b->folder->open(&err)
        || !fill(b->folder->books().db(), &err)) {
        skip(state, QStringLiteral("%1: %2").arg(QLatin1String(backendName(backend)), err));
        return nullptr;
    }
    // The first two partial accounts in cursor order are kept for the writer's entry.
    Cursor c(b->folder->books().db(), QStringLiteral("FileAcc"));
    if (c.open())
        for (bool on = c.first(); on && b->accounts.size() < 2; on = c.next())
            if (c.asInt(QStringLiteral("Kind")) == int(AccountKind::Partial))
                b->accounts << c.asString(QStringLiteral("Code"));
    // The writer's stations hold their own connections.
    b->folder->books().close();
    slot = std::move(b);
    return slot.get();
}

// Another process posting one entry after another until stopped.
class Writer {
public:
    // Starts a bash loop in which $0 is orvanel-cli, $1 the folder, $2 the entry JSON and $3 the
    // stop file. Until the stop file exists, the loop posts the entry from standard input and
    // counts each successful post. It prints the count when it exits.
    bool start(const QString &folder, const QStringList &accounts, const QString &stopFile)
    {
        m_stop = stopFile;
        // Two lines of amount 10, a debit on the first account and a credit on the second, dated
        // today.
        const QString entry = QStringLiteral(R"({"document":"entry","Date":"%1","lines":[)"
                                             R"({"Account":"%2","Debit":true,"Amount":10},)"
                                             R"({"Account":"%3","Debit":false,"Amount":10}]})")
                                  .arg(QDate::currentDate().toString(Qt::ISODate), accounts.value(0), accounts.value(1));
        m_p.start(QStringLiteral("bash"),
                  {QStringLiteral("-c"),
                   QStringLiteral("n=0; while [ ! -e \"$3\" ]; do \"$0\" post \"$1\" - <<<\"$2\" >/dev/null && n=$((n+1)); "
                                  "done; echo $n"),
                   QCoreApplication::applicationDirPath() + QStringLiteral("/orvanel-cli"), folder, entry, stopFile});
        // Returns as soon as the process has started; posting then runs alongside whatever the
        // caller does.
        return m_p.waitForStarted();
    }
    // The entries it posted.
    int stop()
    {
        // Creating the empty stop file ends the loop after its current post; the wait is capped at
        // 60 seconds.
        QFile(m_stop).open(QIODevice::WriteOnly);
        m_p.waitForFinished(60000);
        QFile::remove(m_stop);
        // The count bash echoed, or 0 when nothing was printed.
        return m_p.readAllStandardOutput().trimmed().toInt();
    }

private:
    QProcess m_p;
    QString m_stop;
};

void Backup(benchmark::State &state, Backend backend)
{
    BigBook *b = bookFor(state, backend);
    if (!b)
        return;
    Writer writer;
    // The writer runs through the whole loop, so every timed backup is taken while entries are
    // being posted.
    if (!writer.start(b->folder->path(), b->accounts, b->out->filePath(QStringLiteral("stop")))) {
        skip(state, QStringLiteral("the writer did not start"));
        return;
    }
    ScriptedPrompt prompt;
    BackupManifest m;
    for (auto _ : state) {
        // Each iteration writes to the same archive path, so m ends up describing the last backup.
        if (!WriteBackup(prompt, b->folder->path(), b->archive, BackupOptions(), &m)) {
            skip(state, prompt.allTexts().join(QLatin1Char(' ')));
            break;
        }
    }
    state.counters["posted_meanwhile"] = writer.stop();
    state.counters["rows"] = double(m.rows());
    // Sizes in MB are bytes divided by 1024 squared. The peak RSS below is this process's own, not
    // the writer's.
    state.counters["archive_mb"] = double(QFileInfo(b->archive).size()) / (1024.0 * 1024.0);
    state.counters["tables_mb"] = double(m.tablesSize) / (1024.0 * 1024.0);
    state.counters["peak_rss_mb"] = peakRssMb();
}

void Restore(benchmark::State &state, Backend backend)
{
    BigBook *b = bookFor(state, backend);
    if (!b)
        return;
    ScriptedPrompt prompt;
    // When Restore runs on its own, an archive is written here first, outside the timed loop.
    if (!QFileInfo::exists(b->archive) && !WriteBackup(prompt, b->folder->path(), b->archive, BackupOptions())) {
        skip(state, prompt.allTexts().join(QLatin1Char(' ')));
        return;
    }
    BenchFolder target(backend);
    QString err;
    // Preparing and opening creates the target's file or schema. The books are closed again before
    // the restores write into the folder by path.
    if (!target.prepare(&err) || !target.open(&err)) {
        skip(state, err);
        return;
    }
    target.books().close();
    for (auto _ : state) {
        // A fresh RestoreSource each iteration opens the archive again, so each timed restore
        // includes reading it.
        RestoreSource source;
        if (!source.open(prompt, b->archive, {}) || !source.restoreInto(prompt, target.path(), QStringLiteral("bench"))) {
            skip(state, prompt.allTexts().join(QLatin1Char(' ')));
            break;
        }
    }
    state.counters["peak_rss_mb"] = peakRssMb();
    // The schema is dropped through an open folder.
    target.open(&err);
}

void registerAll()
{
    // PostgreSQL is registered even without a configured server; BenchFolder::prepare then fails
    // and the case is skipped with that message.
    for (Backend backend : {Backend::SQLite, Backend::PostgreSQL}) {
        const std::string suffix = std::string("/") + backendName(backend);
        benchmark::RegisterBenchmark(("Backup" + suffix).c_str(), Backup, backend)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(2)
            ->UseRealTime();
        benchmark::RegisterBenchmark(("Restore" + suffix).c_str(), Restore, backend)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(2)
            ->UseRealTime();
    }
}

} // namespace
} // namespace orv

int main(int argc, char **argv)
{
    // Follows the same sequence as runBenchmarks, with the g_books clean-up below in place of a
    // release callback.
    orv::tuneAllocator();
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    orv::registerAll();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Connections and schemas go while the application lives.
    for (auto &[backend, book] : orv::g_books)
        if (book && book->folder) {
            QString err;
            // release() drops a PostgreSQL schema only while the books are open, and bookFor
            // closed them, so each is opened again first.
            book->folder->open(&err);
        }
    orv::g_books.clear();
    return 0;
}
