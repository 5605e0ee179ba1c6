/*
 * Copies table rows between two stores by the fields both dictionaries share. copyRows reads the
 * source with one SELECT, or through a server cursor fetched in slices when the source is not
 * SQLite. It converts each value unless an SQLite target can take it as read, and gathers the rows
 * into multi-row INSERTs that are written when a batch is full and once more at the end.
 * copyAttached does the same copy on one SQLite connection as a single INSERT ... SELECT, with
 * per-field conversions written in SQL. Both touch the target table only after the copy succeeds.
 */
#include "TableCopy.h"

#include "store/Database.h"

#include <QSqlError>
#include <QSqlQuery>

#include <memory>

namespace orv::tablecopy {

namespace {

// Rows per INSERT: enough to spread the statement's cost, few enough to
// stay far below either backend's limit on bound values.
int batchRows(int columns)
{
    // Example: 20 columns give 300 rows, which is 6000 bound values. 5 columns would give 1200
    // rows and are held to 500. More than 6000 columns still give 1 row.
    return qBound(1, 6000 / qMax(1, columns), 500);
}

QString insertSql(Database &to, const QString &table, const QStringList &fields, int rows)
{
    QStringList cols;
    for (const QString &f : fields)
        cols << to.quote(f);
    // One parenthesised group of placeholders per row, repeated rows times. For example, 3 fields
    // and 2 rows give VALUES (?,?,?),(?,?,?).
    const QString one = QLatin1Char('(') + QStringList(fields.size(), QStringLiteral("?")).join(QLatin1Char(','))
                        + QLatin1Char(')');
    return QStringLiteral("INSERT INTO %1 (%2) VALUES %3")
        .arg(to.quote(table), cols.join(QStringLiteral(", ")), QStringList(rows, one).join(QLatin1Char(',')));
}

bool failWith(QString *error, const QString &text)
{
    if (error)
        *error = text;
    return false;
}

} // namespace

// The list is empty when the tables share no field, and both copies then succeed with nothing
// written.
QStringList sharedFields(const TableDef &fromDef, const TableDef &toDef)
{
    QStringList out;
    for (const FieldDef &f : toDef.fields)
        if (fromDef.field(f.name))
            out << f.name;
    return out;
}

bool copyRows(Database &from, const TableDef &fromDef, Database &to, const TableDef &toDef,
              const std::function<bool(qint64)> &progress, qint64 *rows, QString *error)
{
    *rows = 0;
    const QStringList fields = sharedFields(fromDef, toDef);
    if (fields.isEmpty())
        return true;
    QVector<const FieldDef *> src, dst;
    // SQLite takes any value of a field that did not change as it was read.
    QVector<bool> asRead;
    QStringList cols;
    for (const QString &f : fields) {
        src << fromDef.field(f);
        dst << toDef.field(f);
        // The raw value is kept only when the target is SQLite and both field definitions compare
        // equal. Any other pair goes through SqlDialect::fromSql for the source field and then the
        // target's toSql.
        asRead << (to.backend() == Backend::SQLite && *src.last() == *dst.last());
        cols << from.quote(src.last()->name);
    }
    const QString select = QStringLiteral("SELECT %1 FROM %2").arg(cols.join(QStringLiteral(", ")), from.quote(fromDef.name));
    const int n = int(fields.size());
    const int batch = batchRows(n);

    // Made on the first full batch: a small table pays for no large statement.
    std::unique_ptr<QSqlQuery> full;
    QVector<QVariant> pending;
    pending.reserve(batch * n);
    // flush(false) writes only a full batch, while flush(true) also writes the rows left at the
    // end. Full batches reuse one prepared statement, and a shorter tail gets a statement of its
    // own size that is dropped after use. Values are bound by position, row after row, in the
    // order they were read.
    auto flush = [&](bool tail) {
        const int count = int(pending.size()) / n;
        if (count == 0)
            return true;
        if (count < batch && !tail)
            return true;
        std::unique_ptr<QSqlQuery> part;
        std::unique_ptr<QSqlQuery> &made = count == batch ? full : part;
        if (!made) {
            made = std::make_unique<QSqlQuery>(to.sql());
            if (!made->prepare(insertSql(to, toDef.name, fields, count)))
                return failWith(error, made->lastError().text());
        }
        QSqlQuery *q = made.get();
        for (int i = 0; i < pending.size(); ++i)
            q->bindValue(i, pending[i]);
        if (!q->exec())
            return failWith(error, QStringLiteral("%1: %2").arg(toDef.name, q->lastError().text()));
        *rows += count;
        pending.clear();
        // progress sees the running total once per written batch. A false answer ends the copy
        // with the error "stopped".
        if (progress && !progress(*rows))
            return failWith(error, QStringLiteral("stopped"));
        return true;
    };
    qint64 read = 0;
    auto take = [&](QSqlQuery &q) {
        while (q.next()) {
            ++read;
            for (int i = 0; i < n; ++i)
                pending << (asRead[i] ? q.value(i) : to.toSql(*dst[i], SqlDialect::fromSql(*src[i], q.value(i))));
            if (pending.size() >= batch * n && !flush(false))
                return false;
        }
        return true;
    };

    QSqlQuery q(from.sql());
    // Forward-only keeps the driver from caching rows so that it can go back.
    q.setForwardOnly(true);
    if (from.backend() == Backend::SQLite) {
        if (!q.exec(select))
            return failWith(error, QStringLiteral("%1: %2").arg(fromDef.name, q.lastError().text()));
        if (!take(q))
            return false;
    } else {
        // The driver would hold a whole result in memory: a cursor hands
        // it over a slice at a time, inside the caller's transaction.
        if (!q.exec(QStringLiteral("DECLARE orv_copy NO SCROLL CURSOR FOR ") + select))
            return failWith(error, QStringLiteral("%1: %2").arg(fromDef.name, q.lastError().text()));
        bool ok = true;
        for (;;) {
            // Each FETCH replaces the query's result with up to 5000 rows for take to read. A
            // fetch that adds nothing to the read count ends the loop.
            if (!q.exec(QStringLiteral("FETCH FORWARD 5000 FROM orv_copy"))) {
                ok = failWith(error, QStringLiteral("%1: %2").arg(fromDef.name, q.lastError().text()));
                break;
            }
            const qint64 before = read;
            if (!take(q)) {
                ok = false;
                break;
            }
            if (read == before)
                break;
        }
        // The cursor is closed on every way out of the loop, using a query object of its own.
        QSqlQuery(from.sql()).exec(QStringLiteral("CLOSE orv_copy"));
        if (!ok)
            return false;
    }
    if (!flush(true))
        return false;
    // The target is touched only after the final flush succeeded.
    to.touch(toDef.name);
    return true;
}

bool copyAttached(Database &db, const QString &fromSchema, const TableDef &fromDef, const QString &toSchema,
                  const TableDef &toDef, QString *error)
{
    const QStringList fields = sharedFields(fromDef, toDef);
    if (fields.isEmpty())
        return true;
    QStringList targets, sources;
    for (const QString &f : fields) {
        const FieldDef *a = fromDef.field(f);
        const FieldDef *b = toDef.field(f);
        targets << db.quote(b->name);
        // The dialect wraps the quoted source column in an SQL conversion, so values are converted
        // by the database and never pass through the program.
        sources << db.dialect().convert(db.quote(a->name), *a, *b);
    }
    const QString sql = QStringLiteral("INSERT INTO %1.%2 (%3) SELECT %4 FROM %5.%6")
                            .arg(db.quote(toSchema), db.quote(toDef.name), targets.join(QStringLiteral(", ")),
                                 sources.join(QStringLiteral(", ")), db.quote(fromSchema), db.quote(fromDef.name));
    QString err;
    // A failure names the target table before the database's message.
    if (!db.exec(sql, &err))
        return failWith(error, QStringLiteral("%1: %2").arg(toDef.name, err));
    db.touch(toDef.name);
    return true;
}

} // namespace orv::tablecopy
