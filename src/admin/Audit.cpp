/*
 * Reads the audit trail. A batched walk over the audit table, in Seq order, serves both the
 * filtered listing (ReadAudit) and the chain check (VerifyAudit). VerifyAudit passes every row
 * through ChainWalk. ChainWalk rebuilds each row's hash, checks its link to the row before it and
 * the step in Seq, and at the end compares the last row with the stored record of the newest row
 * written. On SQLite with a native handle the check reads fields as raw text through SQLite's C
 * API; otherwise it uses the batched walk. A broken chain is reported in the verdict, not as a
 * false result.
 */
#include "Audit.h"

#include "store/DataFolder.h"
#include "store/Database.h"
#include "store/NativeScan.h"

#include <QSqlError>
#include <QSqlQuery>

#include <sqlite3.h>

namespace orv {

namespace {

// Rows fetched per query. A batch shorter than this ends the walk, so 45000 rows take three
// queries: 20000, 20000 and 5000.
constexpr int kBatch = 20000;

QString table(Database &db) { return db.quote(QLatin1String(DataFolder::kAuditTable)); }

// Reads the columns by position, in the order auditColumns gives them: Seq, Time, Station,
// UserName, Action, Kind, Number, Summary, PrevHash, Hash.
AuditRow rowOf(const QSqlQuery &q)
{
    AuditRow r;
    r.seq = q.value(0).toInt();
    r.time = q.value(1).toString();
    r.station = q.value(2).toString();
    r.user = q.value(3).toString();
    r.action = q.value(4).toInt();
    r.kind = q.value(5).toString();
    r.number = q.value(6).toString();
    r.summary = q.value(7).toString();
    r.prevHash = q.value(8).toString();
    r.hash = q.value(9).toString();
    return r;
}

// Rows after `afterSeq` in Seq order, a batch at a time, so a long trail is
// never held whole; `where` narrows them further.
bool walk(Database &db, const QString &where, const QVariantList &binds,
          const std::function<bool(const AuditRow &)> &each, QString *error)
{
    // Keyset paging: each query starts after the last Seq seen instead of using an offset. %3
    // appears twice, and the second arg call fills %5 with the batch size. The extra filter's
    // placeholders come after the Seq one, so its binds start at index 1.
    const QString sql = QStringLiteral("SELECT %1 FROM %2 WHERE %3 > ?%4 ORDER BY %3 LIMIT %5")
                            .arg(auditColumns(db), table(db), db.quote(QStringLiteral("Seq")),
                                 where.isEmpty() ? QString() : QStringLiteral(" AND ") + where)
                            .arg(kBatch);
    QSqlQuery q(db.sql());
    q.setForwardOnly(true);
    if (!q.prepare(sql)) {
        if (error)
            *error = q.lastError().text();
        return false;
    }
    // Starts at 0, so rows with a Seq of 0 or below are never read.
    int after = 0;
    for (;;) {
        q.bindValue(0, after);
        for (int i = 0; i < binds.size(); ++i)
            q.bindValue(i + 1, binds[i]);
        if (!q.exec()) {
            if (error)
                *error = q.lastError().text();
            return false;
        }
        int n = 0;
        while (q.next()) {
            const AuditRow r = rowOf(q);
            // The last Seq of this batch becomes the lower bound of the next query.
            after = r.seq;
            ++n;
            // The callback stops the walk by returning false; that is not an error, so the result
            // is true.
            if (!each(r))
                return true;
        }
        // Releases the result set before the statement is bound and run again.
        q.finish();
        // A full batch may be followed by more rows; when the rows are an exact multiple of
        // kBatch, one last query returns nothing.
        if (n < kBatch)
            return true;
    }
}

} // namespace

// ---- reading ----------------------------------------------------------------------------

namespace {

// The rows in Seq order, each checked against its own content and the row
// before it; at the end the record of the newest row written.
class ChainWalk {
public:
    // The verdict is written in place. It must outlive the walk and start from its defaults, which
    // VerifyAudit sees to.
    explicit ChainWalk(AuditVerdict *v)
        : m_v(v)
    {
    }
    // False when the row breaks the chain; the verdict says where.
    bool row(int seq, QByteArrayView prevHash, QByteArrayView hash, QByteArrayView rebuilt)
    {
        // Counted before the checks, so a row that breaks the chain is included in the count.
        ++m_v->rows;
        QString problem;
        // Checked in this order: content against the row's own hash, then its link to the previous
        // hash, then the Seq step. While m_prevSeq is 0 (the first row) a bad link is reported as
        // a bad start. Example: rows 1, 2 and 4, where row 4 links to row 2's hash, give "row 4
        // follows row 2".
        if (rebuilt != hash)
            problem = QStringLiteral("row %1 was changed: its hash does not match its content").arg(seq);
        else if (prevHash != QByteArrayView(m_prevHash))
            problem = m_prevSeq == 0
                          ? QStringLiteral("row %1 does not start the chain: a row before it was removed, "
                                           "or it was inserted")
                                .arg(seq)
                          : QStringLiteral("row %1 does not follow row %2: a row between them was removed, "
                                           "or it was inserted")
                                .arg(seq)
                                .arg(m_prevSeq);
        else if (seq != m_prevSeq + 1)
            problem = QStringLiteral("row %1 follows row %2: the rows between them were removed").arg(seq).arg(m_prevSeq);
        if (!problem.isEmpty())
            return broken(seq, problem);
        // Kept only after the row passes; after a break the walk reads nothing more.
        m_prevSeq = seq;
        m_prevHash = hash.toByteArray();
        return true;
    }
    void end(const AuditHead &head)
    {
        // Runs once, after the last row. It is skipped when a row already broke the chain or when
        // there is no record of the newest row.
        if (!m_v->intact || !head.known)
            return;
        // Walked to 7 with a record of 10 gives "row 8 and the 2 rows after it were removed" (10 -
        // 7 - 1 = 2). An empty table with a record of 5 points at row 1. Walked to 12 with a
        // record of 10 names row 11 as inserted. A matching Seq with a different hash means the
        // last row was replaced.
        if (head.damaged)
            broken(m_prevSeq, QStringLiteral("the record of the newest row written was changed"));
        else if (m_prevSeq < head.seq)
            broken(m_prevSeq + 1,
                   m_prevSeq + 1 == head.seq
                       ? QStringLiteral("row %1 was removed: it was the newest row written").arg(head.seq)
                       : QStringLiteral("row %1 and the %2 rows after it were removed: the newest row written was row %3")
                             .arg(m_prevSeq + 1)
                             .arg(head.seq - m_prevSeq - 1)
                             .arg(head.seq));
        else if (m_prevSeq > head.seq)
            broken(head.seq + 1,
                   QStringLiteral("row %1 was inserted: the newest row written was row %2").arg(head.seq + 1).arg(head.seq));
        else if (m_prevHash != head.hash.toLatin1())
            broken(m_prevSeq, QStringLiteral("row %1 was replaced: it is not the newest row written").arg(m_prevSeq));
    }

private:
    // Records the first failure and returns false, so row() can hand it straight back to the walk.
    bool broken(int seq, const QString &problem)
    {
        m_v->intact = false;
        m_v->badSeq = seq;
        m_v->problem = problem;
        return false;
    }

    AuditVerdict *m_v;
    int m_prevSeq = 0;
    QByteArray m_prevHash;
};

// SQLite's own statement: the text of each field straight into the hash,
// without a variant or a QString per value.
bool walkSqlite(sqlite3 *lite, Database &db, ChainWalk &chain, QString *error)
{
    const QByteArray sql = QStringLiteral("SELECT %1 FROM %2 ORDER BY %3")
                               .arg(auditColumns(db), table(db), db.quote(QStringLiteral("Seq")))
                               .toUtf8();
    sqlite3_stmt *stmt = nullptr;
    if (sqlite3_prepare_v2(lite, sql.constData(), int(sql.size()), &stmt, nullptr) != SQLITE_OK) {
        if (error)
            *error = QString::fromUtf8(sqlite3_errmsg(lite));
        return false;
    }
    auto text = [stmt](int i) {
        const auto *p = reinterpret_cast<const char *>(sqlite3_column_text(stmt, i));
        // A NULL field gives a null pointer and an empty view.
        return QByteArrayView(p, p ? sqlite3_column_bytes(stmt, i) : 0);
    };
    AuditRowHasher hasher;
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        // Seq, Time, Station, UserName, Action, Kind, Number, Summary, PrevHash; then Hash.
        for (int i = 0; i < 9; ++i)
            hasher.add(text(i));
        // Column 8 is the stored PrevHash and column 9 the stored Hash; the rebuilt hash covers
        // fields 0 to 8 only.
        if (!chain.row(sqlite3_column_int(stmt, 0), text(8), text(9), hasher.hex())) {
            // A chain break ends the loop as if it were the last row, so it is not reported as an
            // SQLite error; the verdict carries it.
            rc = SQLITE_DONE;
            break;
        }
    }
    // Any other step result is a read failure.
    const bool ok = rc == SQLITE_DONE;
    if (!ok && error)
        *error = QString::fromUtf8(sqlite3_errmsg(lite));
    // Finalized on every path once prepare has succeeded.
    sqlite3_finalize(stmt);
    return ok;
}

} // namespace

bool VerifyAudit(Database &db, AuditVerdict *v, QString *error)
{
    *v = AuditVerdict();
    // No audit table gives the default verdict (intact, no rows) and success.
    if (!db.tableExists(QLatin1String(DataFolder::kAuditTable)))
        return true;
    ChainWalk chain(v);
    bool walked;
    // The native handle is asked for only on SQLite; if none comes back, the Qt walk below is
    // used.
    if (sqlite3 *lite = db.backend() == Backend::SQLite ? nativeHandle<sqlite3>(db.sql().driver(), {"sqlite3*"}) : nullptr) {
        walked = walkSqlite(lite, db, chain, error);
    } else {
        walked = walk(db, QString(), {},
                      [&](const AuditRow &r) {
                          // Each row's hash is rebuilt by auditRowHash from the values read back.
                          return chain.row(r.seq, r.prevHash.toLatin1(), r.hash.toLatin1(), auditRowHash(r).toLatin1());
                      },
                      error);
    }
    // A read failure returns false. A broken chain returns true with the verdict saying where, and
    // the newest-row record is then not read.
    if (!walked || !v->intact)
        return walked;
    AuditHead head;
    if (!ReadAuditHead(db, &head, error))
        return false;
    chain.end(head);
    return true;
}

bool ReadAudit(Database &db, const AuditFilter &f, const std::function<bool(const AuditRow &)> &each, QString *error)
{
    if (!db.tableExists(QLatin1String(DataFolder::kAuditTable)))
        return true;
    QStringList where;
    QVariantList binds;
    if (f.from.isValid()) {
        where << db.quote(QStringLiteral("Time")) + QStringLiteral(" >= ?");
        binds << f.from.toString(Qt::ISODate);
    }
    if (f.to.isValid()) {
        where << db.quote(QStringLiteral("Time")) + QStringLiteral(" < ?");
        // Time is compared as ISO text. The upper bound is the day after `to`, so any time on the
        // `to` day, which begins with that day's text, sorts below it.
        binds << f.to.addDays(1).toString(Qt::ISODate);
    }
    if (!f.user.isEmpty()) {
        where << QStringLiteral("lower(%1) = lower(?)").arg(db.quote(QStringLiteral("UserName")));
        binds << f.user;
    }
    if (!f.kind.isEmpty()) {
        where << QStringLiteral("lower(%1) = lower(?)").arg(db.quote(QStringLiteral("Kind")));
        binds << f.kind;
    }
    // With no filter the join is empty, and walk adds no AND clause.
    return walk(db, where.join(QStringLiteral(" AND ")), binds, each, error);
}

} // namespace orv
