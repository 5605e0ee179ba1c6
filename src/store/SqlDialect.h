#pragma once

#include "TableDef.h"

#include <QStringList>
#include <QVariant>

namespace orv {

enum class Backend { SQLite, PostgreSQL };

// The pieces of SQL that differ between SQLite and PostgreSQL: column types
// with their defaults and case rules, how values bind, how a copied column
// changes type, the write lock, how an insert gives back its key, and the
// catalogue queries. The store builds every statement from dictionaries and
// takes only these pieces from here.
class SqlDialect {
public:
    static const SqlDialect &of(Backend backend);
    virtual ~SqlDialect() = default;

    virtual Backend backend() const = 0;

    // Both backends take double-quoted identifiers and keep their case.
    static QString quote(const QString &ident);

    // ---- columns and values ----
    // A field's column: type, NOT NULL default, and the case rule of a
    // string that takes part in a case-insensitive index.
    virtual QString columnType(const FieldDef &f, bool caseInsensitive) const = 0;
    // The text columns of the stored dictionary.
    virtual QString textType() const = 0;
    // The expression that copies `column` (of field `from`) into field `to`
    // when a table is restructured.
    virtual QString convert(const QString &column, const FieldDef &from, const FieldDef &to) const = 0;

    // Values as they bind: cut to width, sized, never NULL.
    QVariant toSql(const FieldDef &f, const QVariant &v) const;
    // Values as the program sees them: bool, int, double (date-times as day
    // counts), QString, QByteArray of its exact size.
    static QVariant fromSql(const FieldDef &f, const QVariant &v);
    // A new record's value of a field.
    static QVariant defaultValue(const FieldDef &f);

    // ---- writing ----
    // The statements that start a save's transaction and take the data
    // folder's write lock, in order.
    virtual QStringList beginWrite() const = 0;
    // True when INSERT ... RETURNING gives back the AutoInc key; else the
    // driver's last insert id does.
    virtual bool insertReturnsKey() const = 0;
    // Makes the next AutoInc key follow the largest stored one after keys
    // were written by hand; binds the quoted table and the field name.
    // Empty when the backend does so by itself.
    virtual QString followKeys(const QString &quotedTable, const QString &quotedField) const = 0;
    // True when changes up a parent chain go in one recursive statement.
    virtual bool chainInOneStatement() const = 0;

    // ---- catalogue ----
    // One row when the table bound to it exists.
    virtual QString tableExistsQuery() const = 0;
    // The name of every table in the store.
    virtual QString tablesQuery() const = 0;

protected:
    virtual QVariant boolValue(bool b) const = 0;
};

} // namespace orv
