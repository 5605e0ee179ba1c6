#pragma once

#include "TableDef.h"

#include <QHash>
#include <QString>
#include <QVariant>
#include <QVector>

struct sqlite3;
struct sqlite3_stmt;

namespace orv {

// The reads cursors repeat, run on SQLite's own statements over the handle
// Qt's driver holds. The query layer describes every column of a result
// afresh on each run, which for a wide row costs more than the read: here a
// statement is prepared once and its values come straight out, converted to
// the variants the query layer would give and then as fromSql converts them.
class LiteStatements {
public:
    explicit LiteStatements(sqlite3 *db)
        : m_db(db)
    {
    }
    ~LiteStatements() { clear(); }
    LiteStatements(const LiteStatements &) = delete;
    LiteStatements &operator=(const LiteStatements &) = delete;

    // Every row of sql with binds bound as the query layer binds them; the
    // columns are fields, in order. False with *error.
    bool read(const QString &sql, const QVariantList &binds, const QVector<FieldDef> &fields,
              QVector<QVector<QVariant>> *rows, QString *error);
    // Finalizes every statement: before the connection closes, or after a
    // table's structure changed.
    void clear();

private:
    sqlite3 *m_db;
    QHash<QString, sqlite3_stmt *> m_statements;
};

} // namespace orv
