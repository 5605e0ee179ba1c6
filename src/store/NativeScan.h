#pragma once

#include <QSqlDriver>
#include <QString>
#include <QStringList>

#include <functional>
#include <initializer_list>

namespace orv {

class Database;

// The driver's own connection handle (sqlite3*, PGconn*), by the type name
// Qt registered it under; nullptr on another driver.
template <typename T>
T *nativeHandle(const QSqlDriver *driver, std::initializer_list<const char *> typeNames)
{
    const QVariant v = driver->handle();
    for (const char *name : typeNames)
        if (v.isValid() && qstrcmp(v.typeName(), name) == 0)
            return *static_cast<T *const *>(v.constData());
    return nullptr;
}

// Streams numeric fields (booleans as 0 and 1) of every row of a table in
// the order of `orderBy`, through the database's own library: SQLite's
// statement on the handle Qt's driver holds, a binary COPY on PostgreSQL's.
// Only the named fields travel, as doubles, without a variant per value.
// Runs on the caller's connection, inside its transaction when one is open.
// row(values) gets the fields in the order named and must not use the
// connection (the server is still streaming); false stops the scan
// (then the result is false with *error empty).
bool scanNumbers(Database &db, const QString &table, const QStringList &fields, const QString &orderBy,
                 const std::function<bool(const double *values)> &row, QString *error);

} // namespace orv
