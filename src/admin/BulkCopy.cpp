/*
 * Copies whole tables between a PostgreSQL connection and an SQLite connection by working on their
 * native handles, taken from the Qt drivers the caller's Database objects hold. fromServer reads
 * the server's COPY TO STDOUT text, splits each row at tabs, undoes the COPY escapes and binds the
 * fields to one prepared SQLite INSERT. toServer does the reverse: it steps one SQLite SELECT,
 * writes each row as COPY text and sends it in batches of about a megabyte through COPY FROM
 * STDIN. Both report progress every kProgressRows rows and read every remaining COPY result, so
 * the PostgreSQL connection can take the next statement after a failure or a stop.
 */
#include "BulkCopy.h"

#include "TableCopy.h"
#include "store/Database.h"
#include "store/NativeScan.h"

#include <QSqlDriver>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <memory>

#include <libpq-fe.h>
#include <sqlite3.h>

namespace orv::bulkcopy {

namespace {

// Rows between two progress calls in either direction.
constexpr qint64 kProgressRows = 10000;
// toServer collects COPY text up to this many bytes (1 MiB) before handing it to PQputCopyData;
// the buffer reserves a little more because a row is appended whole before the size is checked.
constexpr qsizetype kSendBytes = 1 << 20;

// Stores text in *error when the caller passed one and always returns false, so a failure can be
// reported and returned in one statement.
bool failWith(QString *error, const QString &text)
{
    if (error)
        *error = text;
    return false;
}

// Looks up the driver's native handle as T*, accepting any of the given handle type names.
template <typename T>
T *handleOf(Database &db, std::initializer_list<const char *> typeNames)
{
    return nativeHandle<T>(db.sql().driver(), typeNames);
}

// Message for a table whose two connections did not both give the expected native handle; it names
// each driver's handle type so the wrong backend can be seen.
QString noHandle(const QString &table, Database &from, Database &to)
{
    return QStringLiteral("No connection to copy %1 through (%2, %3)")
        .arg(table, QLatin1String(from.sql().driver()->handle().typeName()),
             QLatin1String(to.sql().driver()->handle().typeName()));
}

// Finalizes the SQLite statement when the scope ends, on every early return as well.
struct Statement {
    sqlite3_stmt *stmt = nullptr;
    ~Statement() { sqlite3_finalize(stmt); }
};

// Clears the PostgreSQL result when the scope ends.
struct Result {
    PGresult *r = nullptr;
    explicit Result(PGresult *p)
        : r(p)
    {
    }
    ~Result() { PQclear(r); }
};

// The rest of a COPY's results; the first failure stays in *failure.
bool finishCopy(PGconn *pg, QString *failure)
{
    while (PGresult *r = PQgetResult(pg)) {
        // Only the first failing result's message is kept; a message set before the call (a stop
        // or a local error) also wins over the server's.
        if (PQresultStatus(r) != PGRES_COMMAND_OK && failure->isEmpty())
            *failure = QString::fromUtf8(PQresultErrorMessage(r)).trimmed();
        PQclear(r);
    }
    return failure->isEmpty();
}

// Value of one hex digit in either case, or -1 when c is not a hex digit.
int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// One field of COPY's text form, its backslash sequences undone.
void unescape(const char *p, const char *end, QByteArray *out)
{
    out->clear();
    while (p < end) {
        const char c = *p++;
        if (c != '\\' || p == end) {
            out->append(c);
            continue;
        }
        const char e = *p++;
        switch (e) {
        case 'b': out->append('\b'); break;
        case 'f': out->append('\f'); break;
        case 'n': out->append('\n'); break;
        case 'r': out->append('\r'); break;
        case 't': out->append('\t'); break;
        case 'v': out->append('\v'); break;
        // \x takes at most two hex digits, so "\x41z" gives the byte 0x41 followed by 'z'.
        case 'x': {
            int v = 0, n = 0;
            while (n < 2 && p < end && hexValue(*p) >= 0)
                v = v * 16 + hexValue(*p++), ++n;
            out->append(char(v));
            break;
        }
        default:
            // An octal escape takes one to three digits: "\101" gives the byte 65.
            if (e >= '0' && e <= '7') {
                int v = e - '0', n = 1;
                while (n < 3 && p < end && *p >= '0' && *p <= '7')
                    v = v * 8 + (*p++ - '0'), ++n;
                out->append(char(v));
            } else {
                // Any other escaped character stands for itself, which covers the doubled
                // backslash "\\".
                out->append(e);
            }
        }
    }
}

// Binds one COPY text field, the bytes [p, end), to parameter `at` of the INSERT, converting it by
// the field's dictionary type; false when SQLite refuses the bind or the type is not handled.
bool bindField(sqlite3_stmt *stmt, int at, const FieldDef &f, const char *p, const char *end, QByteArray &scratch)
{
    switch (f.type) {
    case FieldType::Boolean:
        // PostgreSQL writes booleans as 't' or 'f'; anything other than a leading 't', an empty
        // field included, binds 0.
        return sqlite3_bind_int(stmt, at, p < end && *p == 't' ? 1 : 0) == SQLITE_OK;
    case FieldType::Byte:
    case FieldType::Int32:
    case FieldType::AutoInc:
    case FieldType::Double:
    case FieldType::DateTime: {
        char number[64];
        // The number is copied into a terminated buffer because the field is not terminated inside
        // the COPY row; a field longer than 63 characters is cut.
        const size_t n = std::min<size_t>(size_t(end - p), sizeof number - 1);
        memcpy(number, p, n);
        number[n] = '\0';
        // Dates are stored as doubles, so they take the same path as Double.
        if (f.type == FieldType::Double || f.type == FieldType::DateTime)
            return sqlite3_bind_double(stmt, at, std::strtod(number, nullptr)) == SQLITE_OK;
        return sqlite3_bind_int64(stmt, at, std::strtoll(number, nullptr, 10)) == SQLITE_OK;
    }
    case FieldType::ShortString:
    case FieldType::WideString:
        unescape(p, end, &scratch);
        // SQLITE_TRANSIENT makes SQLite copy the text, so scratch can be reused for the next
        // field.
        return sqlite3_bind_text(stmt, at, scratch.constData(), int(scratch.size()), SQLITE_TRANSIENT) == SQLITE_OK;
    case FieldType::ByteArray:
    case FieldType::Blob:
    case FieldType::BlobGraphic: {
        // bytea as the connection writes it (hex or escape form).
        unescape(p, end, &scratch);
        size_t n = 0;
        // The COPY escapes are undone first, then PQunescapeBytea decodes the bytea text into raw
        // bytes, which it allocates.
        unsigned char *bytes = PQunescapeBytea(reinterpret_cast<const unsigned char *>(scratch.constData()), &n);
        if (!bytes)
            return false;
        // SQLite copies the blob here, so the bytes can be freed right after the bind.
        const bool ok = sqlite3_bind_blob(stmt, at, bytes, int(n), SQLITE_TRANSIENT) == SQLITE_OK;
        PQfreemem(bytes);
        return ok;
    }
    }
    return false;
}

// Escapes the characters that COPY's text form uses as escape, column and row separators.
void appendEscaped(QByteArray *line, const char *p, qsizetype n)
{
    for (qsizetype i = 0; i < n; ++i) {
        const char c = p[i];
        switch (c) {
        case '\\': line->append("\\\\"); break;
        case '\t': line->append("\\t"); break;
        case '\n': line->append("\\n"); break;
        case '\r': line->append("\\r"); break;
        default: line->append(c);
        }
    }
}

// Writes a double in a form the server reads back: NaN and the infinities by the words PostgreSQL
// accepts, every other value as digits.
void appendDouble(QByteArray *line, double d)
{
    if (std::isnan(d)) {
        line->append("NaN");
    } else if (std::isinf(d)) {
        line->append(d < 0 ? "-Infinity" : "Infinity");
    } else {
        // The shortest text that reads back as the same double.
        char buf[32];
        const auto r = std::to_chars(buf, buf + sizeof buf, d);
        line->append(buf, r.ptr - buf);
    }
}

// Writes SQLite column col of the current row as one COPY text field of the target field `to`,
// narrowing the value to the target's type and size.
void appendField(QByteArray *line, sqlite3_stmt *row, int col, const FieldDef &from, const FieldDef &to)
{
    switch (to.type) {
    case FieldType::Boolean:
        line->append(sqlite3_column_int64(row, col) != 0 ? 't' : 'f');
        return;
    case FieldType::Byte:
        // Only the low byte is kept: 300 is written as 44.
        line->append(QByteArray::number(int(quint8(sqlite3_column_int64(row, col)))));
        return;
    case FieldType::Int32:
    case FieldType::AutoInc:
        // The value is cut to 32 bits before it is written.
        line->append(QByteArray::number(int(qint32(sqlite3_column_int64(row, col)))));
        return;
    case FieldType::Double:
    case FieldType::DateTime:
        appendDouble(line, sqlite3_column_double(row, col));
        return;
    case FieldType::ShortString:
    case FieldType::WideString: {
        const char *text = reinterpret_cast<const char *>(sqlite3_column_text(row, col));
        const int n = sqlite3_column_bytes(row, col);
        // A target at least as wide as the source takes the text as it is; a narrower one is cut
        // to to.size characters, counted on the decoded string so that no UTF-8 sequence is split.
        if (to.size >= from.size) {
            appendEscaped(line, text, n);
        } else {
            const QByteArray cut = QString::fromUtf8(text, n).left(to.size).toUtf8();
            appendEscaped(line, cut.constData(), cut.size());
        }
        return;
    }
    case FieldType::ByteArray:
    case FieldType::Blob:
    case FieldType::BlobGraphic: {
        QByteArray bytes(static_cast<const char *>(sqlite3_column_blob(row, col)), sqlite3_column_bytes(row, col));
        // A fixed-size byte field is padded with zero bytes or cut to exactly to.size bytes.
        if (to.type == FieldType::ByteArray)
            bytes.resize(to.size, '\0');
        // The doubled backslash becomes one backslash once COPY unescapes it, so the server reads
        // "\x" followed by hex, the bytea hex form: bytes 0x01 0xFF are sent as \\x01ff.
        line->append("\\\\x");
        line->append(bytes.toHex());
        return;
    }
    }
}

} // namespace

// Only fields present in both tables by name are compared; a field held by one side only does not
// affect the answer.
bool sameTypes(const TableDef &fromDef, const TableDef &toDef)
{
    for (const QString &name : tablecopy::sharedFields(fromDef, toDef))
        if (fromDef.field(name)->type != toDef.field(name)->type)
            return false;
    return true;
}

// *rows counts the rows read from the server, including a row whose insert failed; on a stop the
// function returns false but the rows already inserted stay in the caller's transaction.
bool fromServer(Database &from, const TableDef &def, Database &to, const std::function<bool(qint64)> &progress,
                qint64 *rows, QString *error)
{
    *rows = 0;
    PGconn *pg = handleOf<PGconn>(from, {"pg_conn*", "PGconn*"});
    sqlite3 *lite = handleOf<sqlite3>(to, {"sqlite3*"});
    if (!pg || !lite)
        return failWith(error, noHandle(def.name, from, to));
    // Every dictionary field is copied, under the same name on both connections.
    QStringList cols;
    for (const FieldDef &f : def.fields)
        cols << from.quote(f.name);
    const QString list = cols.join(QStringLiteral(", "));
    Statement insert;
    const QByteArray insertSql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                     .arg(to.quote(def.name), list,
                                          QStringList(cols.size(), QStringLiteral("?")).join(QLatin1Char(',')))
                                     .toUtf8();
    // The INSERT is prepared before the COPY starts, so a failure here returns while no COPY is
    // open on the server.
    if (sqlite3_prepare_v2(lite, insertSql.constData(), int(insertSql.size()), &insert.stmt, nullptr) != SQLITE_OK)
        return failWith(error, QString::fromUtf8(sqlite3_errmsg(lite)));
    const QByteArray copy =
        QStringLiteral("COPY %1 (%2) TO STDOUT").arg(from.quote(def.name), list).toUtf8();
    {
        Result r(PQexec(pg, copy.constData()));
        // Anything but COPY_OUT means the server refused the COPY, so no rows will follow.
        if (PQresultStatus(r.r) != PGRES_COPY_OUT)
            return failWith(error, QString::fromUtf8(PQerrorMessage(pg)).trimmed());
    }
    QString failure;
    bool stopped = false;
    QByteArray scratch;
    char *buf = nullptr;
    int len = 0;
    // Every row is read, even after a failure, so the connection is left
    // ready for the next statement.
    while ((len = PQgetCopyData(pg, &buf, 0)) > 0) {
        if (failure.isEmpty() && !stopped) {
            const char *p = buf;
            // Each row ends with a newline, which is dropped so the last field ends at the row's
            // end.
            const char *end = buf + len - (buf[len - 1] == '\n' ? 1 : 0);
            for (int i = 0; i < def.fields.size(); ++i) {
                const char *start = p;
                // Fields are split at tabs in dictionary order; tabs inside a value arrive
                // escaped, so they never split a field.
                while (p < end && *p != '\t')
                    ++p;
                if (!bindField(insert.stmt, i + 1, def.fields[i], start, p, scratch))
                    failure = QString::fromUtf8(sqlite3_errmsg(lite));
                ++p;
            }
            if (failure.isEmpty() && sqlite3_step(insert.stmt) != SQLITE_DONE)
                failure = QStringLiteral("%1: %2").arg(def.name, QString::fromUtf8(sqlite3_errmsg(lite)));
            // The statement is reset after every row, failed or not, so the next row can be bound.
            sqlite3_reset(insert.stmt);
            // A stop keeps draining the rows but inserts no more of them.
            if (++*rows % kProgressRows == 0 && progress && !progress(*rows))
                stopped = true;
        }
        PQfreemem(buf);
    }
    // PQgetCopyData returns -1 at the normal end of the data and -2 on a failure.
    if (len == -2 && failure.isEmpty())
        failure = QString::fromUtf8(PQerrorMessage(pg)).trimmed();
    if (!finishCopy(pg, &failure))
        return failWith(error, failure);
    to.touch(def.name);
    // The final progress call reports the full count and can still turn the result into a stop.
    return !stopped && (!progress || progress(*rows));
}

bool toServer(Database &from, const TableDef &fromDef, Database &to, const TableDef &toDef,
              const std::function<bool(qint64)> &progress, qint64 *rows, QString *error)
{
    *rows = 0;
    sqlite3 *lite = handleOf<sqlite3>(from, {"sqlite3*"});
    PGconn *pg = handleOf<PGconn>(to, {"pg_conn*", "PGconn*"});
    if (!pg || !lite)
        return failWith(error, noHandle(toDef.name, from, to));
    // Only the fields both tables hold are sent, matched by name; the target's other fields get
    // the server's defaults.
    const QStringList fields = tablecopy::sharedFields(fromDef, toDef);
    if (fields.isEmpty())
        return true;
    QStringList src, dst;
    QVector<const FieldDef *> fromF, toF;
    for (const QString &f : fields) {
        fromF << fromDef.field(f);
        toF << toDef.field(f);
        src << from.quote(fromF.last()->name);
        dst << to.quote(toF.last()->name);
    }
    Statement select;
    const QByteArray selectSql =
        QStringLiteral("SELECT %1 FROM %2").arg(src.join(QStringLiteral(", ")), from.quote(fromDef.name)).toUtf8();
    if (sqlite3_prepare_v2(lite, selectSql.constData(), int(selectSql.size()), &select.stmt, nullptr) != SQLITE_OK)
        return failWith(error, QString::fromUtf8(sqlite3_errmsg(lite)));
    const QByteArray copy =
        QStringLiteral("COPY %1 (%2) FROM STDIN").arg(to.quote(toDef.name), dst.join(QStringLiteral(", "))).toUtf8();
    {
        Result r(PQexec(pg, copy.constData()));
        if (PQresultStatus(r.r) != PGRES_COPY_IN)
            return failWith(error, QString::fromUtf8(PQerrorMessage(pg)).trimmed());
    }
    QString failure;
    QByteArray out;
    out.reserve(kSendBytes + 4096);
    // Sends and empties the buffer; a failed send is kept as the failure, which ends the row loop.
    auto send = [&] {
        if (!out.isEmpty() && PQputCopyData(pg, out.constData(), int(out.size())) != 1)
            failure = QString::fromUtf8(PQerrorMessage(pg)).trimmed();
        out.clear();
        return failure.isEmpty();
    };
    int step = SQLITE_ROW;
    // A failure, a stop included, ends the loop before the next row is read.
    while (failure.isEmpty() && (step = sqlite3_step(select.stmt)) == SQLITE_ROW) {
        for (int i = 0; i < fields.size(); ++i) {
            if (i > 0)
                out.append('\t');
            appendField(&out, select.stmt, i, *fromF[i], *toF[i]);
        }
        out.append('\n');
        if (out.size() >= kSendBytes)
            send();
        if (++*rows % kProgressRows == 0 && progress && !progress(*rows))
            failure = QStringLiteral("stopped");
    }
    // Any step result other than SQLITE_DONE at the end means SQLite failed while reading rows.
    if (failure.isEmpty() && step != SQLITE_DONE)
        failure = QString::fromUtf8(sqlite3_errmsg(lite));
    if (failure.isEmpty())
        send();
    // A COPY ended with a message is undone by the server.
    const QByteArray why = failure.toUtf8();
    if (PQputCopyEnd(pg, failure.isEmpty() ? nullptr : why.constData()) != 1 && failure.isEmpty())
        failure = QString::fromUtf8(PQerrorMessage(pg)).trimmed();
    if (!finishCopy(pg, &failure))
        return failWith(error, failure);
    to.touch(toDef.name);
    // Unlike fromServer, a stop always reaches this point as a failure, so only the final progress
    // call can still stop here.
    return !progress || progress(*rows);
}

} // namespace orv::bulkcopy
