/*
 * Streams table rows to a callback without going through Qt's query layer. The native connection
 * handle is taken from Qt's driver. SQLite statements are stepped directly, while PostgreSQL rows
 * come through libpq, either as a binary COPY (scanNumbers) or in single-row mode with binary
 * results (scanRows). Both public entry points first check the table and fields against the
 * dictionary, then build one SELECT with quoted names and, on PostgreSQL, float8 casts. If neither
 * native handle is found, the same SELECT runs through QSqlQuery. Every reader returns false with
 * the error cleared when the callback stops it, false with a message on failure, and true only
 * when all rows were read.
 */
#include "NativeScan.h"

#include "Database.h"
#include "KeysetSql.h"

#include <QSqlError>
#include <QSqlQuery>

#include <cstring>
#include <vector>

#include <libpq-fe.h>
#include <sqlite3.h>

namespace orv {

namespace {

// Sets the text only when the caller passed an error pointer, and returns false so that each
// failure path can return its result in one statement.
bool failWith(QString *error, const QString &text)
{
    if (error)
        *error = text;
    return false;
}

// Reads each column with sqlite3_column_double, so SQLite converts integers and numeric text
// itself and a NULL reads as 0. A stop by the callback still counts as ok, so no SQLite message is
// written; the error is then cleared after finalizing.
bool scanSqlite(sqlite3 *lite, const QByteArray &sql, int columns, const std::function<bool(const double *)> &row,
                QString *error)
{
    sqlite3_stmt *stmt = nullptr;
    if (sqlite3_prepare_v2(lite, sql.constData(), int(sql.size()), &stmt, nullptr) != SQLITE_OK)
        return failWith(error, QString::fromUtf8(sqlite3_errmsg(lite)));
    // One buffer serves every row; row gets a pointer into it that is valid only during that call.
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
    // rc means something only when the loop ended by itself: SQLITE_DONE means all rows were read,
    // and any other code is a step error.
    const bool ok = stopped || rc == SQLITE_DONE;
    if (!ok)
        failWith(error, QString::fromUtf8(sqlite3_errmsg(lite)));
    sqlite3_finalize(stmt);
    if (stopped && error)
        error->clear();
    return ok && !stopped;
}

// Reads four bytes as a big-endian unsigned number, the byte order COPY's binary format uses; for
// example, bytes 00 00 01 02 give 258.
quint32 be32(const char *p)
{
    const auto *u = reinterpret_cast<const unsigned char *>(p);
    return quint32(u[0]) << 24 | quint32(u[1]) << 16 | quint32(u[2]) << 8 | quint32(u[3]);
}

// Joins two big-endian halves into the 64 bits of a float8 and copies them into a double with
// memcpy rather than a pointer cast.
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
        // The COPY_OUT status means the server has started sending data; any other status means
        // the statement failed or did not start a copy.
        PGresult *r = PQexec(pg, sql.constData());
        const bool copying = PQresultStatus(r) == PGRES_COPY_OUT;
        PQclear(r);
        if (!copying)
            return failWith(error, QString::fromUtf8(PQerrorMessage(pg)).trimmed());
    }
    // Only 11 bytes are compared, the signature's own length, so the array's terminator plays no
    // part.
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
            // 19 bytes is the least a header can take: 11 for the signature, 4 for the flags and 4
            // for the extension length.
            if (len < 19 || std::memcmp(p, kSignature, 11) != 0) {
                failure = QStringLiteral("Unexpected COPY header");
            } else {
                // Skips the signature and the flags word, then the extension length and as many
                // bytes as it gives, so p lands on the first row's field count in the same buffer.
                p += 15;
                p += 4 + be32(p);
            }
        }
        // Reads as many rows as the buffer holds, and ends at the buffer's end, at a failure or at
        // a stop.
        while (failure.isEmpty() && !stopped && p + 2 <= end) {
            // The count is a signed big-endian 16-bit number, so the trailer's two 0xFF bytes read
            // as -1.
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
    // PQgetCopyData returns -2 on a read error; -1, the end of the copy, leaves the loop without
    // setting a message.
    if (len == -2 && failure.isEmpty())
        failure = QString::fromUtf8(PQerrorMessage(pg)).trimmed();
    // The COPY command's own result follows the data. Draining every result leaves the connection
    // idle, and any status other than COMMAND_OK carries the server's error.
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

// A friend of ScanRow, and the only way the readers here reach its cells to fill them in place.
struct ScanRowWriter {
    static std::vector<ScanRow::Cell> &cells(ScanRow &r) { return r.m_cells; }
};

namespace {

// A bound value as SQLite takes it: whole numbers as integers.
bool isWhole(const QVariant &v)
{
    // Bool counts as whole, so true binds as 1, while a double such as 3.0 is still bound as a
    // double.
    switch (v.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return true;
    default:
        return false;
    }
}

// The kind of each scanned column.
enum class ColumnKind { Number, Text, Bytes };

// Works like scanSqlite but binds the values first and refills one reusable ScanRow on each step.
// Text and blob cells point into SQLite's own buffers, which the next step or the finalize
// invalidates, so row must copy anything it keeps.
bool rowsSqlite(sqlite3 *lite, const QByteArray &sql, const QVariantList &binds, const QVector<ColumnKind> &kinds,
                const QVector<int> &fixed, const std::function<bool(const ScanRow &)> &row, QString *error)
{
    sqlite3_stmt *stmt = nullptr;
    if (sqlite3_prepare_v2(lite, sql.constData(), int(sql.size()), &stmt, nullptr) != SQLITE_OK)
        return failWith(error, QString::fromUtf8(sqlite3_errmsg(lite)));
    // SQLite numbers its parameters from 1, so bind i goes to position i + 1.
    for (int i = 0; i < binds.size(); ++i) {
        const QVariant &v = binds[i];
        const int rc = isWhole(v) ? sqlite3_bind_int64(stmt, i + 1, v.toLongLong())
                                  : sqlite3_bind_double(stmt, i + 1, v.toDouble());
        if (rc != SQLITE_OK) {
            sqlite3_finalize(stmt);
            return failWith(error, QString::fromUtf8(sqlite3_errmsg(lite)));
        }
    }
    const int columns = int(kinds.size());
    ScanRow r;
    std::vector<ScanRow::Cell> &cells = ScanRowWriter::cells(r);
    cells.resize(size_t(columns));
    // The fixed sizes are the same for every row, so they are set once; the other cell members are
    // overwritten on each step.
    for (int i = 0; i < columns; ++i)
        cells[size_t(i)].fixed = fixed[i];
    int rc;
    bool stopped = false;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        for (int i = 0; i < columns; ++i) {
            ScanRow::Cell &c = cells[size_t(i)];
            c.null = sqlite3_column_type(stmt, i) == SQLITE_NULL;
            if (kinds[i] == ColumnKind::Text) {
                c.text = reinterpret_cast<const char *>(sqlite3_column_text(stmt, i));
                // A NULL value, or a zero-length blob, gives a null pointer, and its size is then
                // taken as 0 without asking SQLite.
                c.size = c.text ? sqlite3_column_bytes(stmt, i) : 0;
            } else if (kinds[i] == ColumnKind::Bytes) {
                c.text = static_cast<const char *>(sqlite3_column_blob(stmt, i));
                c.size = c.text ? sqlite3_column_bytes(stmt, i) : 0;
            } else {
                c.number = sqlite3_column_double(stmt, i);
            }
        }
        if (!row(r)) {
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

// One row at a time (libpq's single-row mode), every value in binary: the
// numbers arrive as float8, the texts as their UTF-8 bytes, bytea as is.
bool rowsServer(PGconn *pg, const QByteArray &sql, const QVariantList &binds, const QVector<ColumnKind> &kinds,
                const QVector<int> &fixed, const std::function<bool(const ScanRow &)> &row, QString *error)
{
    // Each bind travels as text, since paramFormats is null. Whole numbers are written in decimal,
    // and other numbers with 17 significant digits so the double comes back exactly; for example,
    // 0.1 is sent as 0.10000000000000001.
    std::vector<QByteArray> values;
    std::vector<const char *> pointers;
    for (const QVariant &v : binds)
        values.push_back(isWhole(v) ? QByteArray::number(v.toLongLong()) : QByteArray::number(v.toDouble(), 'g', 17));
    for (const QByteArray &v : values)
        pointers.push_back(v.constData());
    // What the query layer left unread of its last statement goes first, as
    // PQexec would drop it.
    while (PGresult *rest = PQgetResult(pg))
        PQclear(rest);
    // Result format 1 asks for binary values. Single-row mode must be set right after sending,
    // before any result is read, and a failure of either call still drains the results before
    // returning.
    if (!PQsendQueryParams(pg, sql.constData(), int(pointers.size()), nullptr, pointers.data(), nullptr, nullptr, 1)
        || !PQsetSingleRowMode(pg)) {
        const QString text = QString::fromUtf8(PQerrorMessage(pg)).trimmed();
        while (PGresult *rest = PQgetResult(pg))
            PQclear(rest);
        return failWith(error, text);
    }
    const int columns = int(kinds.size());
    ScanRow r;
    std::vector<ScanRow::Cell> &cells = ScanRowWriter::cells(r);
    cells.resize(size_t(columns));
    for (int i = 0; i < columns; ++i)
        cells[size_t(i)].fixed = fixed[i];
    QString failure;
    bool stopped = false;
    // Each row arrives as its own SINGLE_TUPLE result, and a zero-row TUPLES_OK ends the set. The
    // loop runs until PQgetResult returns null, so every result is cleared even after a stop or a
    // failure.
    while (PGresult *res = PQgetResult(pg)) {
        const ExecStatusType status = PQresultStatus(res);
        if (status == PGRES_SINGLE_TUPLE && !stopped && failure.isEmpty()) {
            // A wrong field count is recorded once; later results are still fetched and cleared,
            // but no longer decoded.
            if (PQnfields(res) != columns) {
                failure = QStringLiteral("Unexpected row of %1 fields").arg(PQnfields(res));
            } else {
                for (int i = 0; i < columns && failure.isEmpty(); ++i) {
                    ScanRow::Cell &c = cells[size_t(i)];
                    c.null = PQgetisnull(res, 0, i);
                    // For a NULL, libpq gives an empty value of length 0, so a NULL text or bytes
                    // cell comes out empty.
                    const char *v = PQgetvalue(res, 0, i);
                    const int size = PQgetlength(res, 0, i);
                    if (kinds[i] != ColumnKind::Number) {
                        // The pointer points into res, which stays alive until the PQclear below,
                        // so the text is valid only while row runs.
                        c.text = v;
                        c.size = c.null ? 0 : size;
                    } else if (c.null) {
                        c.number = 0;
                    } else if (size == 8) {
                        c.number = beDouble(v);
                    } else {
                        failure = QStringLiteral("Unexpected field of %1 bytes").arg(size);
                    }
                }
                // After a stop the rest is read and dropped, so the
                // connection is left ready for the next statement: a
                // cancel could fail the caller's transaction, or reach
                // the statement after this one.
                if (failure.isEmpty() && !row(r))
                    stopped = true;
            }
        } else if (status != PGRES_SINGLE_TUPLE && status != PGRES_TUPLES_OK && !stopped && failure.isEmpty()) {
            // Any other status, such as a fatal error, stops the decoding; its message is returned
            // once the results have been drained.
            failure = QString::fromUtf8(PQresultErrorMessage(res)).trimmed();
        }
        PQclear(res);
    }
    if (!failure.isEmpty())
        return failWith(error, failure);
    if (stopped && error)
        error->clear();
    return !stopped;
}

} // namespace

namespace {

// A number the server sends as float8. The cast is named apart from the
// field: under the field's own name, ORDER BY would sort by the cast value
// instead of reading the table's index, and sort every row first.
QString serverNumber(const QString &quoted, const FieldDef &f, int at)
{
    // For a field at column 2 whose quoted name is q, this gives q::float8 AS orv_n2. A Boolean
    // goes through int first, which gives 0 or 1, because PostgreSQL casts boolean to integer but
    // not to float8.
    return (f.type == FieldType::Boolean ? QStringLiteral("%1::int::float8") : QStringLiteral("%1::float8")).arg(quoted) +
           QStringLiteral(" AS orv_n%1").arg(at);
}

} // namespace

// Checks the table, index and fields against the dictionary before any SQL runs, so a bad name
// fails early. It then builds one SELECT with optional WHERE and ORDER BY and runs it through
// libpq, SQLite or, failing both, QSqlQuery.
bool scanRows(Database &db, const ScanQuery &query, const std::function<bool(const ScanRow &row)> &row,
              QString *error)
{
    TableDef def;
    if (!db.dictionary(query.table, &def))
        return failWith(error, QStringLiteral("No table %1").arg(query.table));
    const IndexDef *index = def.index(query.index);
    // The index is needed only when orderBy is empty; a query with orderBy set may name an index
    // that does not exist.
    if (!index && query.orderBy.isEmpty())
        return failWith(error, QStringLiteral("No index %1 on %2").arg(query.index, query.table));
    const bool server = db.backend() == Backend::PostgreSQL;
    QStringList cols;
    QVector<ColumnKind> kinds;
    QVector<int> fixed;
    for (const QString &name : query.fields) {
        const FieldDef *f = def.field(name);
        if (!f)
            return failWith(error, QStringLiteral("No field %1 in %2").arg(name, query.table));
        const QString q = db.quote(name);
        // The kind decides how each column is decoded: strings as UTF-8 text, binary fields as
        // bytes, and everything else as a number.
        kinds << (f->isString() ? ColumnKind::Text : f->isBinary() ? ColumnKind::Bytes : ColumnKind::Number);
        // Only ByteArray fields get a fixed size, which ScanRow::bytes pads or cuts the value to;
        // every other field gets 0, meaning no resizing.
        fixed << (f->type == FieldType::ByteArray ? f->size : 0);
        // The server sends every number as float8, so one decoder serves.
        cols << (!server || kinds.last() != ColumnKind::Number ? q : serverNumber(q, *f, int(cols.size())));
    }
    // The order a cursor on the index reads in.
    QStringList order;
    if (!query.orderBy.isEmpty()) {
        order << query.orderBy;
    } else {
        // KeysetSql gives the index's key fields in the order a cursor on that index sorts them;
        // each one is quoted and gets DESC when the index is descending.
        KeysetSql keyset(def);
        keyset.setIndex(SqlDialect::of(db.backend()), *index);
        for (const QString &f : keyset.order())
            order << db.quote(f) + (index->descending ? QStringLiteral(" DESC") : QString());
    }
    QString select = QStringLiteral("SELECT %1 FROM %2").arg(cols.join(QStringLiteral(", ")), db.quote(query.table));
    if (!query.where.isEmpty())
        select += QStringLiteral(" WHERE ") + query.where;
    select += QStringLiteral(" ORDER BY ") + order.join(QStringLiteral(", "));
    if (server) {
        if (PGconn *pg = nativeHandle<PGconn>(db.sql().driver(), {"pg_conn*", "PGconn*"})) {
            // libpq numbers its placeholders; names are quoted, so a ? is always one.
            QString numbered = select;
            // For example, WHERE a > ? AND b < ? becomes WHERE a > $1 AND b < $2. The search index
            // is moved past each inserted mark so the search resumes after it.
            int n = 0;
            for (qsizetype at = numbered.indexOf(QLatin1Char('?')); at >= 0;
                 at = numbered.indexOf(QLatin1Char('?'), at)) {
                const QString mark = QStringLiteral("$%1").arg(++n);
                numbered.replace(at, 1, mark);
                at += mark.size();
            }
            return rowsServer(pg, numbered.toUtf8(), query.binds, kinds, fixed, row, error);
        }
    } else if (sqlite3 *lite = nativeHandle<sqlite3>(db.sql().driver(), {"sqlite3*"})) {
        return rowsSqlite(lite, select.toUtf8(), query.binds, kinds, fixed, row, error);
    }
    // Another driver build: the query layer, slower but the same values.
    QSqlQuery q(db.sql());
    // Forward-only, so the query layer does not keep the rows it has already returned.
    q.setForwardOnly(true);
    if (!q.prepare(select))
        return failWith(error, q.lastError().text());
    for (const QVariant &b : query.binds)
        q.addBindValue(b);
    if (!q.exec())
        return failWith(error, q.lastError().text());
    ScanRow r;
    std::vector<ScanRow::Cell> &cells = ScanRowWriter::cells(r);
    cells.resize(size_t(kinds.size()));
    for (int i = 0; i < int(kinds.size()); ++i)
        cells[size_t(i)].fixed = fixed[i];
    // One byte array per column keeps each value's bytes alive until the next row, since a cell
    // only points at them.
    std::vector<QByteArray> utf8(size_t(kinds.size()));
    while (q.next()) {
        for (int i = 0; i < int(kinds.size()); ++i) {
            ScanRow::Cell &c = cells[size_t(i)];
            const QVariant v = q.value(i);
            c.null = v.isNull();
            if (kinds[i] != ColumnKind::Number) {
                utf8[size_t(i)] = kinds[i] == ColumnKind::Text ? v.toString().toUtf8() : v.toByteArray();
                c.text = utf8[size_t(i)].constData();
                c.size = int(utf8[size_t(i)].size());
            } else {
                c.number = v.toDouble();
            }
        }
        if (!row(r)) {
            if (error)
                error->clear();
            return false;
        }
    }
    // next() also returns false on an error, so lastError tells a read failure apart from the end
    // of the rows.
    return q.lastError().isValid() ? failWith(error, q.lastError().text()) : true;
}

// Checks that every field and orderBy exist in the table, then selects the fields ordered by
// orderBy alone, with no WHERE clause; on PostgreSQL the SELECT is wrapped in a binary COPY.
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
        cols << (!server ? q : serverNumber(q, def.fields[at], int(cols.size())));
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
