#include "Audit.h"

#include "store/DataFolder.h"
#include "store/Database.h"

#include <QSqlError>
#include <QSqlQuery>

namespace orv {

namespace {

constexpr int kBatch = 20000;

QString table(Database &db) { return db.quote(QLatin1String(DataFolder::kAuditTable)); }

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
            after = r.seq;
            ++n;
            if (!each(r))
                return true;
        }
        q.finish();
        if (n < kBatch)
            return true;
    }
}

} // namespace

// ---- reading ----------------------------------------------------------------------------

bool VerifyAudit(Database &db, AuditVerdict *v, QString *error)
{
    *v = AuditVerdict();
    if (!db.tableExists(QLatin1String(DataFolder::kAuditTable)))
        return true;
    int prevSeq = 0;
    QString prevHash;
    const bool walked = walk(db, QString(), {},
                [&](const AuditRow &r) {
                    ++v->rows;
                    QString problem;
                    if (auditRowHash(r) != r.hash)
                        problem = QStringLiteral("row %1 was changed: its hash does not match its content").arg(r.seq);
                    else if (r.prevHash != prevHash)
                        problem = prevSeq == 0
                                      ? QStringLiteral("row %1 does not start the chain: a row before it was removed, "
                                                       "or it was inserted")
                                            .arg(r.seq)
                                      : QStringLiteral("row %1 does not follow row %2: a row between them was removed, "
                                                       "or it was inserted")
                                            .arg(r.seq)
                                            .arg(prevSeq);
                    else if (r.seq != prevSeq + 1)
                        problem = QStringLiteral("row %1 follows row %2: the rows between them were removed")
                                      .arg(r.seq)
                                      .arg(prevSeq);
                    if (!problem.isEmpty()) {
                        v->intact = false;
                        v->badSeq = r.seq;
                        v->problem = problem;
                        return false;
                    }
                    prevSeq = r.seq;
                    prevHash = r.hash;
                    return true;
                },
                error);
    if (!walked || !v->intact)
        return walked;
    // The chain holds up to its last row; the head says whether that row is
    // the newest one written.
    AuditHead head;
    if (!ReadAuditHead(db, &head, error))
        return false;
    QString problem;
    int bad = 0;
    if (!head.known)
        return true;
    if (head.damaged) {
        bad = prevSeq;
        problem = QStringLiteral("the record of the newest row written was changed");
    } else if (prevSeq < head.seq) {
        bad = prevSeq + 1;
        problem = bad == head.seq
                      ? QStringLiteral("row %1 was removed: it was the newest row written").arg(bad)
                      : QStringLiteral("row %1 and the %2 rows after it were removed: the newest row written was row %3")
                            .arg(bad)
                            .arg(head.seq - bad)
                            .arg(head.seq);
    } else if (prevSeq > head.seq) {
        bad = head.seq + 1;
        problem = QStringLiteral("row %1 was inserted: the newest row written was row %2").arg(bad).arg(head.seq);
    } else if (prevHash != head.hash) {
        bad = prevSeq;
        problem = QStringLiteral("row %1 was replaced: it is not the newest row written").arg(bad);
    }
    if (!problem.isEmpty()) {
        v->intact = false;
        v->badSeq = bad;
        v->problem = problem;
    }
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
    return walk(db, where.join(QStringLiteral(" AND ")), binds, each, error);
}

} // namespace orv
