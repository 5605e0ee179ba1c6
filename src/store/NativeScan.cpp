#include "NativeScan.h"

#include "Database.h"

#include <QSqlError>
#include <QSqlQuery>

#include <cstring>
#include <vector>

#include <libpq-fe.h>
#include <sqlite3.h>

namespace orv {

namespace {

bool failWith(QString *error, const QString &text)
{
    if (error)
        *error = text;
    return false;
}

bool scanSqlite(sqlite3 *lite, const QByteArray &sql, int columns, const std::function<bool(const double *)> &row,
                QString *error)
{
    sqlite3_stmt *stmt = nullptr;
    if (sqlite3_prepare_v2(lite, sql.constData(), int(sql.size()), &stmt, nullptr) != SQLITE_OK)
        return failWith(error, QString::fromUtf8(sqlite3_errmsg(lite)));
    std::vector<double> values = std::vector<double>(size_t(columns));
    int rc;
    bool stopped = false;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        for (int i = 0; i < columns; ++i)
            values[size_t(i)] = sqlite3_column_double(stmt, i);
        if (!row(values.data())) {
            stopped = true;
            break;
        }
    }
    const bool ok = stopped || rc == SQLITE_DONE;
    if (!ok)
        failWith(error, QString::fromUtf8(sqlite3_errmsg(lite)));
    sqlite3_finalize(stmt);
    if (stopped && error)
        error->clear();
    return ok && !stopped;
}

quint32 be32(const char *p)
{
    const auto *u = reinterpret_cast<const unsigned char *>(p);
    return quint32(u[0]) << 24 | quint32(u[1]) << 16 | quint32(u[2]) << 8 | quint32(u[3]);
}

double beDouble(const char *p)
{
    const quint64 bits = quint64(be32(p)) << 32 | be32(p + 4);
    double d;
    std::memcpy(&d, &bits, sizeof d);
    return d;
}

// COPY ... (FORMAT binary): a signature, flags and a header extension before
// the first row; then per row a 16-bit field count and each field as a
// 32-bit length and its bytes (float8 here); a count of -1 ends the data.
bool scanServer(PGconn *pg, const QByteArray &sql, int columns, const std::function<bool(const double *)> &row,
                QString *error)
{
    {
        PGresult *r = PQexec(pg, sql.constData());
        const bool copying = PQresultStatus(r) == PGRES_COPY_OUT;
        PQclear(r);
        if (!copying)
            return failWith(error, QString::fromUtf8(PQerrorMessage(pg)).trimmed());
    }
    static const char kSignature[] = "PGCOPY\n\377\r\n";
    std::vector<double> values = std::vector<double>(size_t(columns));
    QString failure;
    bool stopped = false, header = true;
    char *buf = nullptr;
    int len = 0;
    // Every message is taken, even after a stop, so the connection is left
    // ready for the next statement.
    while ((len = PQgetCopyData(pg, &buf, 0)) > 0) {
        const char *p = buf;
        const char *end = buf + len;
        if (header) {
            header = false;
            if (len < 19 || std::memcmp(p, kSignature, 11) != 0) {
                failure = QStringLiteral("Unexpected COPY header");
            } else {
                p += 15;
                p += 4 + be32(p);
            }
        }
        while (failure.isEmpty() && !stopped && p + 2 <= end) {
            const qint16 n = qint16(quint16(quint8(p[0])) << 8 | quint8(p[1]));
            p += 2;
            if (n == -1)
                break;
            if (n != columns) {
                failure = QStringLiteral("Unexpected COPY row of %1 fields").arg(n);
                break;
            }
            for (int i = 0; i < columns; ++i) {
                if (p + 4 > end) {
                    failure = QStringLiteral("Truncated COPY row");
                    break;
                }
                const qint32 size = qint32(be32(p));
                p += 4;
                if (size == -1) {
                    values[size_t(i)] = 0;
                } else if (size == 8 && p + 8 <= end) {
                    values[size_t(i)] = beDouble(p);
                    p += 8;
                } else {
                    failure = QStringLiteral("Unexpected COPY field of %1 bytes").arg(size);
                    break;
                }
            }
            if (failure.isEmpty() && !row(values.data()))
                stopped = true;
        }
        PQfreemem(buf);
    }
    if (len == -2 && failure.isEmpty())
        failure = QString::fromUtf8(PQerrorMessage(pg)).trimmed();
    while (PGresult *r = PQgetResult(pg)) {
        if (PQresultStatus(r) != PGRES_COMMAND_OK && failure.isEmpty())
            failure = QString::fromUtf8(PQresultErrorMessage(r)).trimmed();
        PQclear(r);
    }
    if (!failure.isEmpty())
        return failWith(error, failure);
    if (stopped && error)
        error->clear();
    return !stopped;
}

} // namespace

bool scanNumbers(Database &db, const QString &table, const QStringList &fields, const QString &orderBy,
                 const std::function<bool(const double *values)> &row, QString *error)
{
    TableDef def;
    if (!db.dictionary(table, &def))
        return failWith(error, QStringLiteral("No table %1").arg(table));
    const bool server = db.backend() == Backend::PostgreSQL;
    QStringList cols;
    for (const QString &name : fields) {
        const int at = def.fieldIndex(name);
        if (at < 0)
            return failWith(error, QStringLiteral("No field %1 in %2").arg(name, table));
        const QString q = db.quote(name);
        // The server sends every field as float8, so one decoder serves.
        cols << (!server ? q : def.fields[at].type == FieldType::Boolean ? QStringLiteral("%1::int::float8").arg(q)
                                                                        : QStringLiteral("%1::float8").arg(q));
    }
    if (def.fieldIndex(orderBy) < 0)
        return failWith(error, QStringLiteral("No field %1 in %2").arg(orderBy, table));
    const QString select = QStringLiteral("SELECT %1 FROM %2 ORDER BY %3")
                               .arg(cols.join(QStringLiteral(", ")), db.quote(table), db.quote(orderBy));
    if (server) {
        if (PGconn *pg = nativeHandle<PGconn>(db.sql().driver(), {"pg_conn*", "PGconn*"}))
            return scanServer(pg, QStringLiteral("COPY (%1) TO STDOUT (FORMAT binary)").arg(select).toUtf8(),
                              int(fields.size()), row, error);
    } else if (sqlite3 *lite = nativeHandle<sqlite3>(db.sql().driver(), {"sqlite3*"})) {
        return scanSqlite(lite, select.toUtf8(), int(fields.size()), row, error);
    }
    // Another driver build: the query layer, slower but the same values.
    QSqlQuery q(db.sql());
    q.setForwardOnly(true);
    if (!q.exec(select))
        return failWith(error, q.lastError().text());
    std::vector<double> values(size_t(fields.size()));
    while (q.next()) {
        for (int i = 0; i < int(fields.size()); ++i)
            values[size_t(i)] = q.value(i).toDouble();
        if (!row(values.data())) {
            if (error)
                error->clear();
            return false;
        }
    }
    return q.lastError().isValid() ? failWith(error, q.lastError().text()) : true;
}

} // namespace orv
