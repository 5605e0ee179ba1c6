#pragma once

#include "store/TableDef.h"

#include <QString>
#include <functional>

namespace orv {

class Database;

// Copies the rows of one table into the same-named table of another store,
// field by field by name, inside transactions the caller holds on both:
// fields the source lacks keep their defaults, fields the target lacks are
// left behind, values are cut to the target's sizes. Table and field names
// come from dictionaries and are quoted; every value is bound.
namespace tablecopy {

// Rows go through the program in batches: between any two stores.
// progress(rows copied so far) false stops; *rows receives the count.
bool copyRows(Database &from, const TableDef &fromDef, Database &to, const TableDef &toDef,
              const std::function<bool(qint64)> &progress, qint64 *rows, QString *error);

// One SQLite connection that holds both tables (one of them in an attached
// database): a single INSERT ... SELECT.
bool copyAttached(Database &db, const QString &fromSchema, const TableDef &fromDef, const QString &toSchema,
                  const TableDef &toDef, QString *error);

// The fields both dictionaries hold, in the target's order.
QStringList sharedFields(const TableDef &fromDef, const TableDef &toDef);

} // namespace tablecopy
} // namespace orv
