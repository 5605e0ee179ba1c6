#pragma once

#include "store/TableDef.h"

#include <QString>
#include <functional>

namespace orv {

class Database;

// Whole tables between a PostgreSQL store and an SQLite file at the speed of
// the two libraries: the server's COPY on one side, SQLite's own prepared
// statement on the other, on the connections (and inside the transactions)
// the caller holds. Only fields of the same type on both sides go this way;
// tablecopy::copyRows takes the rest.
namespace bulkcopy {

// True when every field both tables hold has the same type on both sides
// (string and byte sizes may differ: values are cut to the target's).
bool sameTypes(const TableDef &fromDef, const TableDef &toDef);

// PostgreSQL table -> SQLite table of the same dictionary.
// progress(rows copied) false stops at the end of the table.
bool fromServer(Database &from, const TableDef &def, Database &to, const std::function<bool(qint64)> &progress,
                qint64 *rows, QString *error);

// SQLite table -> PostgreSQL table, field by field by name.
bool toServer(Database &from, const TableDef &fromDef, Database &to, const TableDef &toDef,
              const std::function<bool(qint64)> &progress, qint64 *rows, QString *error);

} // namespace bulkcopy
} // namespace orv
