/*
 * Runs reads straight through the SQLite C interface on a connection's handle, keeping each
 * prepared statement keyed by its text so a repeated read skips preparing. Values are bound and
 * columns read as Qt's SQLite driver does, then converted per field with SqlDialect::fromSql, so
 * rows match those read through QSqlQuery. Kept statements live until clear finalizes them all,
 * which read also does when the set is full.
 */
#include "LiteStatements.h"

#include "SqlDialect.h"

#include <QByteArray>
#include <QDateTime>
#include <QTime>

#include <sqlite3.h>

namespace orv {

namespace {

// Statements kept per connection; searches that vary their conditions
// would otherwise grow the set without end.
constexpr int kKeptStatements = 256;

// A variant holding a null string, byte array, date-time, date or time counts as null too, so it
// binds as SQL NULL rather than as empty text or an empty blob.
bool isNullValue(const QVariant &v)
{
    if (v.isNull())
        return true;
    switch (v.typeId()) {
    case QMetaType::QString: return v.toString().isNull();
    case QMetaType::QByteArray: return v.toByteArray().isNull();
    case QMetaType::QDateTime: return v.toDateTime().isNull();
    case QMetaType::QDate: return v.toDate().isNull();
    case QMetaType::QTime: return v.toTime().isNull();
    default: return false;
    }
}

int bindText(sqlite3_stmt *stmt, int at, const QString &s)
{
    // The length is in bytes: 3 QChars make 6. SQLITE_TRANSIENT has SQLite copy the text, which
    // lives only as long as s.
    return sqlite3_bind_text16(stmt, at, s.constData(), int(s.size() * sizeof(QChar)), SQLITE_TRANSIENT);
}

// As Qt's SQLite driver binds a value, so a comparison meets the same
// affinity on either path.
int bindValue(sqlite3_stmt *stmt, int at, const QVariant &v)
{
    if (isNullValue(v))
        return sqlite3_bind_null(stmt, at);
    switch (v.typeId()) {
    case QMetaType::QByteArray: {
        const QByteArray b = v.toByteArray();
        return sqlite3_bind_blob(stmt, at, b.constData(), int(b.size()), SQLITE_TRANSIENT);
    }
    case QMetaType::Int:
    case QMetaType::Bool: return sqlite3_bind_int(stmt, at, v.toInt());
    case QMetaType::Double: return sqlite3_bind_double(stmt, at, v.toDouble());
    // UInt goes to int64 so values above the int range keep their value.
    case QMetaType::UInt:
    case QMetaType::LongLong: return sqlite3_bind_int64(stmt, at, v.toLongLong());
    case QMetaType::QDateTime: return bindText(stmt, at, v.toDateTime().toString(Qt::ISODateWithMs));
    case QMetaType::QTime: return bindText(stmt, at, v.toTime().toString(QStringLiteral("hh:mm:ss.zzz")));
    default: return bindText(stmt, at, v.toString());
    }
}

// The variant Qt's driver makes of a column.
QVariant columnValue(sqlite3_stmt *stmt, int i)
{
    switch (sqlite3_column_type(stmt, i)) {
    case SQLITE_INTEGER: return QVariant(qint64(sqlite3_column_int64(stmt, i)));
    case SQLITE_FLOAT: return QVariant(sqlite3_column_double(stmt, i));
    case SQLITE_NULL: return QVariant();
    case SQLITE_BLOB:
        return QVariant(QByteArray(static_cast<const char *>(sqlite3_column_blob(stmt, i)), sqlite3_column_bytes(stmt, i)));
    default:
        return QVariant(QString(reinterpret_cast<const QChar *>(sqlite3_column_text16(stmt, i)),
                                sqlite3_column_bytes16(stmt, i) / int(sizeof(QChar))));
    }
}

} // namespace

bool LiteStatements::read(const QString &sql, const QVariantList &binds, const QVector<FieldDef> &fields,
                          QVector<QVector<QVariant>> *rows, QString *error)
{
    rows->clear();
    auto fail = [&] {
        if (error)
            *error = QString::fromUtf8(sqlite3_errmsg(m_db));
        return false;
    };
    // A new statement is prepared with SQLITE_PREPARE_PERSISTENT since it will run again; on
    // failure finalize frees anything partly made and nothing is kept.
    sqlite3_stmt *stmt = m_statements.value(sql);
    if (!stmt) {
        if (m_statements.size() >= kKeptStatements)
            clear();
        if (sqlite3_prepare16_v3(m_db, sql.constData(), int(sql.size() * sizeof(QChar)), SQLITE_PREPARE_PERSISTENT,
                                 &stmt, nullptr)
            != SQLITE_OK) {
            sqlite3_finalize(stmt);
            return fail();
        }
        m_statements.insert(sql, stmt);
    }
    // Checked before any bind, so a mismatch leaves the kept statement untouched.
    const int columns = sqlite3_column_count(stmt);
    if (columns != int(fields.size())) {
        if (error)
            *error = QStringLiteral("The read returns %1 columns, not %2").arg(columns).arg(fields.size());
        return false;
    }
    // SQLite numbers parameters from 1.
    for (int i = 0; i < binds.size(); ++i)
        if (bindValue(stmt, i + 1, binds[i]) != SQLITE_OK) {
            sqlite3_reset(stmt);
            return fail();
        }
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        QVector<QVariant> row(columns);
        for (int i = 0; i < columns; ++i)
            row[i] = SqlDialect::fromSql(fields[i], columnValue(stmt, i));
        rows->append(std::move(row));
    }
    // fail() reads the message before the reset, while it still describes the failed step. Reset
    // and cleared bindings ready the kept statement for its next run on both paths; rows from a
    // read that failed midway are dropped.
    const bool ok = rc == SQLITE_DONE;
    if (!ok)
        fail();
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    if (!ok)
        rows->clear();
    return ok;
}

void LiteStatements::clear()
{
    for (sqlite3_stmt *stmt : std::as_const(m_statements))
        sqlite3_finalize(stmt);
    m_statements.clear();
}

} // namespace orv
