#pragma once

#include "TableDef.h"

#include <QStringList>

namespace orv {

class Database;

// Makes the SQL tables, their indexes and their stored dictionaries from
// dictionaries, each change in the caller's transaction or one of its own,
// so a failure leaves the store as it was.
class TableBuilder {
public:
    explicit TableBuilder(Database &db)
        : m_db(db)
    {
    }

    // 0 on success, 1 when the table exists, 2 on an SQL failure.
    int create(const TableDef &def, QString *error);
    // fieldMap: one "NewName=StoredName" line per kept field.
    bool restructure(const TableDef &def, const QStringList &fieldMap, QString *error);
    bool drop(const QString &table, QString *error);
    // A table's indexes away and back, in the caller's transaction: many
    // rows go in faster without them and the indexes build sorted after.
    bool dropIndexes(const TableDef &def, QString *error);
    bool createIndexes(const TableDef &def, QString *error) { return createIndexesSql(def, error); }

private:
    bool ensureDictionaryTable(QString *error);
    bool createTableSql(const TableDef &def, const QString &sqlName, QString *error);
    bool createIndexesSql(const TableDef &def, QString *error);
    bool writeDictionary(const TableDef &def, QString *error);
    bool copyExpressions(const TableDef &def, const QStringList &fieldMap, QStringList *targets,
                         QStringList *sources, QString *error);

    Database &m_db;
};

} // namespace orv
