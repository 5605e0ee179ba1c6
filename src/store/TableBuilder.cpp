/*
 * Creates, restructures and drops store tables from TableDef dictionaries, and keeps one row per
 * table in the dictionary table (TableName, Dict) in step with the SQL schema. Each public change
 * runs inside a UnitOfWork. It joins a transaction the caller already runs, or opens its own,
 * which is left uncommitted on failure for the UnitOfWork destructor to roll back. The SQL text is
 * built here, while column types, column conversions and key following come from the database's
 * dialect. After a successful commit the table name is passed to touch.
 */
#include "TableBuilder.h"

#include "Database.h"
#include "UnitOfWork.h"

namespace orv {

namespace {

// Stores the message only when the caller asked for one, and returns false so that a failure can
// be reported in a single return statement.
bool failWith(QString *error, const QString &message)
{
    if (error)
        *error = message;
    return false;
}

QString dictionaryTable()
{
    return SqlDialect::quote(QLatin1String(Database::kDictionaryTable));
}

} // namespace

// The steps are chained with &&, so the first failure stops the rest. The dictionary table is
// created on demand before its first row is written. Returns 1 before any transaction starts when
// the table already exists, and 2 when any later step fails.
int TableBuilder::create(const TableDef &def, QString *error)
{
    m_db.forgetTable(def.name);
    if (m_db.tableExists(def.name)) {
        failWith(error, QStringLiteral("the table %1 exists already").arg(def.name));
        return 1;
    }
    UnitOfWork work(m_db);
    const bool ok = work.begin(error) && ensureDictionaryTable(error) && createTableSql(def, def.name, error)
                    && createIndexesSql(def, error) && writeDictionary(def, error) && work.commit(error);
    if (!ok)
        return 2;
    m_db.touch(def.name);
    return 0;
}

// Builds the new layout in a table with a "__new" suffix, copies the mapped fields into it, drops
// the old table and renames the new one into its place. Fields the map leaves out take their
// column's default. An empty map copies no rows.
bool TableBuilder::restructure(const TableDef &def, const QStringList &fieldMap, QString *error)
{
    m_db.forgetTable(def.name);
    QStringList targets, sources;
    if (!copyExpressions(def, fieldMap, &targets, &sources, error))
        return false;
    const QString table = m_db.quote(def.name);
    const QString tmp = m_db.quote(def.name + QStringLiteral("__new"));
    UnitOfWork work(m_db);
    bool ok = work.begin(error) && createTableSql(def, def.name + QStringLiteral("__new"), error);
    if (ok && !targets.isEmpty())
        ok = m_db.exec(QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM %4")
                           .arg(tmp, targets.join(QLatin1String(", ")), sources.join(QLatin1String(", ")), table),
                       error);
    ok = ok && m_db.exec(QStringLiteral("DROP TABLE %1").arg(table), error);
    ok = ok && m_db.exec(QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(tmp, table), error);
    // Indexes are made only after the rename, because createIndexesSql names them and targets them
    // through def.name. Dropping the old table has already freed those index names.
    ok = ok && createIndexesSql(def, error) && writeDictionary(def, error);
    const int ai = def.autoIncField();
    if (ok && ai >= 0) {
        // Values were copied with their keys: the next key follows the largest.
        const QString follow = m_db.dialect().followKeys(table, m_db.quote(def.fields[ai].name));
        if (!follow.isEmpty())
            ok = m_db.exec(follow, error, {table, def.fields[ai].name});
    }
    if (!ok || !work.commit(error))
        return false;
    m_db.touch(def.name);
    return true;
}

bool TableBuilder::drop(const QString &table, QString *error)
{
    m_db.forgetTable(table);
    UnitOfWork work(m_db);
    bool ok = work.begin(error) && m_db.exec(QStringLiteral("DROP TABLE IF EXISTS %1").arg(m_db.quote(table)), error);
    // A store whose dictionary table was never made has no row to delete, and this check keeps the
    // DELETE from failing there.
    if (ok && m_db.tableExists(QLatin1String(Database::kDictionaryTable)))
        ok = m_db.exec(QStringLiteral("DELETE FROM %1 WHERE %2 = ?")
                           .arg(dictionaryTable(), m_db.quote(QStringLiteral("TableName"))),
                       error, {table});
    if (!ok || !work.commit(error))
        return false;
    m_db.touch(table);
    return true;
}

bool TableBuilder::dropIndexes(const TableDef &def, QString *error)
{
    // Index names are the table name, an underscore and the index name, as createIndexesSql builds
    // them. IF EXISTS lets an index that is already gone pass. No transaction of its own is opened
    // here.
    for (const IndexDef &idx : def.indexes)
        if (!m_db.exec(QStringLiteral("DROP INDEX IF EXISTS %1").arg(m_db.quote(def.name + QLatin1Char('_') + idx.name)),
                       error))
            return false;
    m_db.forgetTable(def.name);
    return true;
}

bool TableBuilder::copyExpressions(const TableDef &def, const QStringList &fieldMap, QStringList *targets,
                                   QStringList *sources, QString *error)
{
    TableDef stored;
    if (!m_db.readStoredDictionary(def.name, &stored, error))
        return false;
    for (const QString &line : fieldMap) {
        // The test eq > 0 rejects lines without '=' and lines with an empty new name. Both names
        // are looked up case-insensitively: the new one in def, the old one in the stored
        // dictionary. Example: "Total=Amount" adds the quoted Total as a target and, as its
        // source, the dialect's conversion of the stored Amount column to Total's type.
        const int eq = line.indexOf(QLatin1Char('='));
        const int nf = eq > 0 ? def.fieldIndex(line.left(eq).trimmed()) : -1;
        const FieldDef *of = eq > 0 ? stored.field(line.mid(eq + 1).trimmed()) : nullptr;
        if (nf < 0 || !of)
            return failWith(error, QStringLiteral("bad field map line: %1").arg(line));
        const FieldDef &f = def.fields[nf];
        *targets << m_db.quote(f.name);
        *sources << m_db.dialect().convert(m_db.quote(of->name), *of, f);
    }
    return true;
}

bool TableBuilder::ensureDictionaryTable(QString *error)
{
    // TableName is the primary key, so each table has at most one dictionary row. For that reason
    // writeDictionary deletes before it inserts.
    return m_db.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (%2 %3 PRIMARY KEY, %4 %3 NOT NULL)")
                         .arg(dictionaryTable(), m_db.quote(QStringLiteral("TableName")), m_db.dialect().textType(),
                              m_db.quote(QStringLiteral("Dict"))),
                     error);
}

bool TableBuilder::createTableSql(const TableDef &def, const QString &sqlName, QString *error)
{
    QStringList cols;
    for (int i = 0; i < def.fields.size(); ++i)
        cols << m_db.quote(def.fields[i].name) + QLatin1Char(' ') + m_db.columnType(def, i);
    return m_db.exec(QStringLiteral("CREATE TABLE %1 (%2)").arg(m_db.quote(sqlName), cols.join(QLatin1String(", "))),
                     error);
}

bool TableBuilder::createIndexesSql(const TableDef &def, QString *error)
{
    for (const IndexDef &idx : def.indexes) {
        // Example: a non-unique index on Name in a table whose row key is ID is created on (Name,
        // ID). A row-key field already present, in any case, is not added twice. Unique indexes
        // keep only their own keys.
        QStringList keys = idx.keys;
        // Cursors walk a non-unique index in key and row-key order: the
        // stored index holds both, so a range streams without sorting.
        if (!idx.unique)
            for (const QString &k : def.rowKey())
                if (!keys.contains(k, Qt::CaseInsensitive))
                    keys << k;
        for (QString &k : keys)
            k = m_db.quote(k) + (idx.descending ? QLatin1String(" DESC") : QLatin1String(""));
        const QString sql = QStringLiteral("CREATE %1INDEX %2 ON %3 (%4)")
                                .arg(idx.unique ? QStringLiteral("UNIQUE ") : QString(),
                                     m_db.quote(def.name + QLatin1Char('_') + idx.name), m_db.quote(def.name),
                                     keys.join(QLatin1String(", ")));
        if (!m_db.exec(sql, error))
            return false;
    }
    return true;
}

bool TableBuilder::writeDictionary(const TableDef &def, QString *error)
{
    m_db.forgetTable(def.name);
    const QString name = m_db.quote(QStringLiteral("TableName"));
    // Deleting and then inserting replaces the row. An insert alone would clash with the TableName
    // primary key whenever a row already exists.
    if (!m_db.exec(QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(dictionaryTable(), name), error, {def.name}))
        return false;
    return m_db.exec(QStringLiteral("INSERT INTO %1 (%2, %3) VALUES (?, ?)")
                         .arg(dictionaryTable(), name, m_db.quote(QStringLiteral("Dict"))),
                     error, {def.name, def.serialize()});
}

} // namespace orv
