// What the audit trail costs: the row a document save appends inside its
// transaction, and
// verifying a chain of 1,000,000 rows written straight to the table.

#include "BenchSupport.h"
#include "admin/Audit.h"

#include <QSqlQuery>

#include <chrono>

namespace orv {
namespace {

// Times two costs of the audit trail on each configured backend: appending one audit row inside an
// open transaction, and walking a chain of 1,000,000 rows with VerifyAudit. Both cases share one
// folder per backend. folderFor makes it on first use and keeps it in g_auditFolders until main's
// release lambda clears it. Verify continues the chain from whatever rows AppendRow left, so the
// chain stays whole whichever case runs first. It then points the head record at the newest row
// before the chain is walked.
constexpr int kTimedSaves = 500;
constexpr int kChainRows = 1000000;
constexpr int kInsertBatch = 10000;

// Keyed by backend. operator[] creates an empty entry, which stays empty when making the folder
// fails, so a later case tries again.
std::map<Backend, std::unique_ptr<BenchFolder>> g_auditFolders;

BenchFolder *folderFor(benchmark::State &state, Backend backend)
{
    auto &f = g_auditFolders[backend];
    if (!f) {
        auto made = std::make_unique<BenchFolder>(backend);
        QString error;
        // On failure `made` is destroyed here, and its release() closes the books and removes the
        // temporary folder.
        if (!made->prepare(&error) || !made->open(&error)) {
            skip(state, error);
            return nullptr;
        }
        f = std::move(made);
    }
    return f.get();
}

// Wall time from a to b in microseconds, as a fraction: 12.5 means twelve and a half microseconds.
double micros(std::chrono::steady_clock::time_point a, std::chrono::steady_clock::time_point b)
{
    return std::chrono::duration<double, std::micro>(b - a).count();
}

// The append alone, inside an open save transaction: what the trail adds
// to every save.
void AppendRow(benchmark::State &state, Backend backend)
{
    BenchFolder *f = folderFor(state, backend);
    if (!f)
        return;
    Database &db = f->books().db();
    std::vector<double> times;
    const AuditChange change{AuditAction::Modify, QLatin1String(audit::kPayment), QStringLiteral("Payment 12"),
                             QStringLiteral("Date 2026-03-01 -> 2026-03-02; Amount 25 -> 30")};
    for (auto _ : state) {
        // The transaction starts and commits outside t0..t1, so each sample holds only the append,
        // as a save pays it inside its own transaction.
        if (!db.startTransaction()) {
            skip(state, QStringLiteral("cannot start a transaction"));
            return;
        }
        const auto t0 = std::chrono::steady_clock::now();
        const bool ok = AppendAudit(db, QStringLiteral("bench"), change);
        const auto t1 = std::chrono::steady_clock::now();
        if (!ok || !db.commit()) {
            skip(state, QStringLiteral("cannot append the row"));
            return;
        }
        // Only successful appends are recorded; latencyCounters turns the samples into median, p95
        // and p99.
        times.push_back(micros(t0, t1));
    }
    latencyCounters(state, times);
}

// 1,000,000 chained rows in batches, then one walk of the chain.
void Verify(benchmark::State &state, Backend backend)
{
    BenchFolder *f = folderFor(state, backend);
    if (!f)
        return;
    Database &db = f->books().db();
    AuditVerdict v;
    QString error;
    // The chain is checked before anything is added, because new rows are hashed on top of the
    // existing tail and a broken tail would make the final walk fail.
    if (!VerifyAudit(db, &v, &error) || !v.intact) {
        skip(state, QStringLiteral("the chain does not hold before the rows are added"));
        return;
    }
    // Set-up: the rows the other benchmarks left are followed by the rest.
    QVariantList last;
    db.queryRow(QStringLiteral("SELECT \"Seq\", \"Hash\" FROM %1 ORDER BY \"Seq\" DESC LIMIT 1")
                    .arg(db.quote(QStringLiteral("FileAudit"))),
                {}, &last);
    AuditRow r;
    // An empty table starts the chain at Seq 0 with an empty previous hash, so the first added row
    // gets Seq 1.
    r.seq = last.isEmpty() ? 0 : last[0].toInt();
    r.prevHash = last.isEmpty() ? QString() : last[1].toString();
    r.station = QStringLiteral("bench");
    r.user = QStringLiteral("bench");
    r.kind = QLatin1String(audit::kInvoice);
    // Counting from v.rows tops the table up to kChainRows in total. With 500 rows already
    // present, 999,500 are added in 100 batches, and the last batch holds 9,500.
    for (int done = int(v.rows); done < kChainRows;) {
        if (!db.startTransaction(&error)) {
            skip(state, error);
            return;
        }
        QSqlQuery q(db.sql());
        q.prepare(QStringLiteral("INSERT INTO %1 (\"Seq\", \"Time\", \"Station\", \"UserName\", \"Action\", \"Kind\", "
                                 "\"Number\", \"Summary\", \"PrevHash\", \"Hash\") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
                      .arg(db.quote(QStringLiteral("FileAudit"))));
        // One list per column, in the INSERT's column order, so execBatch binds every row of the
        // batch at once.
        QVariantList cols[10];
        for (int i = 0; i < kInsertBatch && done < kChainRows; ++i, ++done) {
            ++r.seq;
            r.time = QStringLiteral("2026-03-01T10:00:00.000Z");
            // Action cycles 0, 1, 2 by Seq, and the summary's Net is Seq modulo 997, so rows
            // differ without any randomness.
            r.action = r.seq % 3;
            r.number = QStringLiteral("Sales %1").arg(r.seq);
            r.summary = QStringLiteral("Date 2026-03-01; Net %1; Lines 10 weight 15").arg(r.seq % 997);
            // The hash is computed from r once all its fields are set. It then becomes the next
            // row's prevHash, which is the link VerifyAudit walks.
            r.hash = auditRowHash(r);
            const QVariant values[10] = {r.seq,    r.time,   r.station, r.user,     r.action,
                                         r.kind,   r.number, r.summary, r.prevHash, r.hash};
            for (int c = 0; c < 10; ++c)
                cols[c] << values[c];
            r.prevHash = r.hash;
        }
        for (int c = 0; c < 10; ++c)
            q.addBindValue(cols[c]);
        if (!q.execBatch() || !db.commit(&error)) {
            skip(state, QStringLiteral("cannot add the rows"));
            return;
        }
    }
    // Rows written straight to the table: the record of the newest row follows them.
    if (!db.exec(QStringLiteral("UPDATE %1 SET \"Value\" = ? WHERE \"Name\" = 'AuditHead'")
                     .arg(db.quote(QStringLiteral("FileSecurity"))),
                 &error, {QStringLiteral("%1 %2").arg(r.seq).arg(r.prevHash)})) {
        skip(state, error);
        return;
    }
    db.touch(QStringLiteral("FileSecurity"));
    db.analyze();
    // Runs once (Iterations(1)); only this walk is timed, not the set-up above.
    for (auto _ : state) {
        if (!VerifyAudit(db, &v, &error) || !v.intact) {
            skip(state, QStringLiteral("the chain does not hold: %1").arg(v.problem + error));
            return;
        }
    }
    // Taken from the last walk, so it reports the chain length actually verified.
    state.counters["rows"] = double(v.rows);
}

void registerAll()
{
    for (Backend b : {Backend::SQLite, Backend::PostgreSQL}) {
        // PostgreSQL cases are registered only when a server port is configured; SQLite always
        // runs.
        if (b == Backend::PostgreSQL && qEnvironmentVariableIsEmpty("ORVANEL_PG_PORT"))
            continue;
        const std::string suffix = std::string("/") + backendName(b);
        benchmark::RegisterBenchmark(("AuditAppend" + suffix).c_str(), AppendRow, b)
            ->Unit(benchmark::kMicrosecond)
            ->Iterations(kTimedSaves)
            ->UseRealTime();
        benchmark::RegisterBenchmark(("AuditVerify1M" + suffix).c_str(), Verify, b)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1)
            ->UseRealTime();
    }
}

} // namespace
} // namespace orv

int main(int argc, char **argv)
{
    // The lambda runs after the benchmarks while the application still exists, so each folder's
    // destructor can still drop its PostgreSQL schema.
    return orv::runBenchmarks(argc, argv, orv::registerAll, [] { orv::g_auditFolders.clear(); });
}
