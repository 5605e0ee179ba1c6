#include "Database.h"

#include "Codecs.h"

#include <QAtomicInt>
#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QSettings>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <cmath>
#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace orv {

namespace {

QAtomicInt g_connectionCounter;

QString sqlError(const QSqlQuery &q)
{
    return q.lastError().text().trimmed();
}

} // namespace

bool ConnectionInfo::forFolder(const QString &folder, ConnectionInfo *out, QString *error)
{
    const QDir dir(folder);
    const QString connFile = dir.filePath(QLatin1String(kConnectionFileName));
    ConnectionInfo info;
    if (!QFileInfo::exists(connFile)) {
        info.backend = Backend::SQLite;
        info.sqliteFile = dir.filePath(QLatin1String(kSqliteFileName));
        *out = info;
        return true;
    }
    QSettings s(connFile, QSettings::IniFormat);
    if (s.status() != QSettings::NoError) {
        if (error)
            *error = QStringLiteral("Cannot read the connection file %1").arg(QDir::toNativeSeparators(connFile));
        return false;
    }
    s.beginGroup(QStringLiteral("PostgreSQL"));
    info.backend = Backend::PostgreSQL;
    info.host = s.value(QStringLiteral("host"), QStringLiteral("localhost")).toString();
    bool ok = true;
    info.port = s.value(QStringLiteral("port"), 5432).toInt(&ok);
    info.database = s.value(QStringLiteral("database")).toString();
    info.schema = s.value(QStringLiteral("schema")).toString();
    info.user = s.value(QStringLiteral("user")).toString();
    s.endGroup();
    if (!ok || info.port <= 0 || info.port > 65535 || info.database.isEmpty() || info.schema.isEmpty()) {
        if (error)
            *error = QStringLiteral("The connection file %1 must name a port, a database and a schema")
                         .arg(QDir::toNativeSeparators(connFile));
        return false;
    }
    *out = info;
    return true;
}

bool ConnectionInfo::writeConnectionFile(const QString &folder, QString *error) const
{
    const QString connFile = QDir(folder).filePath(QLatin1String(kConnectionFileName));
    QSettings s(connFile, QSettings::IniFormat);
    s.beginGroup(QStringLiteral("PostgreSQL"));
    s.setValue(QStringLiteral("host"), host);
    s.setValue(QStringLiteral("port"), port);
    s.setValue(QStringLiteral("database"), database);
    s.setValue(QStringLiteral("schema"), schema);
    s.setValue(QStringLiteral("user"), user);
    s.endGroup();
    s.sync();
    if (s.status() != QSettings::NoError) {
        if (error)
            *error = QStringLiteral("Cannot write %1").arg(QDir::toNativeSeparators(connFile));
        return false;
    }
    return true;
}

Database::Database() = default;

Database::~Database()
{
    close();
}

bool Database::open(const ConnectionInfo &info, QString *error)
{
    close();
    m_info = info;
    m_connectionName = QStringLiteral("orvanel-%1").arg(g_connectionCounter.fetchAndAddRelaxed(1));
    auto failOpen = [&](const QString &msg) {
        if (error)
            *error = msg;
        close();
        return false;
    };

    if (info.backend == Backend::SQLite) {
        const QFileInfo fi(info.sqliteFile);
        if (fi.exists() && !fi.isFile())
            return failOpen(QStringLiteral("%1 is not a database file").arg(QDir::toNativeSeparators(info.sqliteFile)));
#ifdef __GLIBC__
        // SQLite frees its statement journal after every write in a
        // transaction; at the default threshold glibc hands that memory back
        // to the system each time, which cost a third of a posting's time.
        mallopt(M_TRIM_THRESHOLD, 8 * 1024 * 1024);
#endif
        m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connectionName);
        m_db.setDatabaseName(info.sqliteFile);
        m_db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=30000"));
        if (!m_db.open())
            return failOpen(QStringLiteral("Cannot open %1: %2")
                                .arg(QDir::toNativeSeparators(info.sqliteFile), m_db.lastError().text()));
        m_open = true;
        // Reading the schema is the first thing that fails on a file that is
        // not a database or is damaged; nothing has been written by then.
        QSqlQuery q(m_db);
        if (!q.exec(QStringLiteral("SELECT count(*) FROM sqlite_master")))
            return failOpen(QStringLiteral("%1 is damaged or is not a database: %2")
                                .arg(QDir::toNativeSeparators(info.sqliteFile), sqlError(q)));
        q.finish();
        QString ignored;
        exec(QStringLiteral("PRAGMA journal_mode=WAL"), &ignored);
        exec(QStringLiteral("PRAGMA synchronous=FULL"), &ignored);
        return true;
    }

    m_db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), m_connectionName);
    m_db.setHostName(info.host);
    m_db.setPort(info.port);
    m_db.setDatabaseName(info.database);
    m_db.setUserName(info.user);
    if (!m_db.open())
        return failOpen(QStringLiteral("Cannot connect to the PostgreSQL server %1:%2, database %3: %4")
                            .arg(info.host)
                            .arg(info.port)
                            .arg(info.database, m_db.lastError().text()));
    m_open = true;
    QString err;
    if (!exec(QStringLiteral("SET client_min_messages TO warning"), &err)
        || !exec(QStringLiteral("CREATE SCHEMA IF NOT EXISTS %1").arg(quote(info.schema)), &err)
        || !exec(QStringLiteral("SET search_path TO %1").arg(quote(info.schema)), &err))
        return failOpen(QStringLiteral("Cannot use the schema %1: %2").arg(info.schema, err));
    // Case-insensitive keys: a unique index refuses case variants.
    if (!exec(QStringLiteral("CREATE COLLATION IF NOT EXISTS %1.orvanel_ci "
                             "(provider = icu, locale = 'und-u-ks-level2', deterministic = false)")
                  .arg(quote(info.schema)),
              &err))
        return failOpen(QStringLiteral("The PostgreSQL server has no ICU collations: %1").arg(err));
    return true;
}

void Database::close()
{
    if (m_open && m_inTransaction)
        rollback();
    m_inTransaction = false;
    m_open = false;
    m_prepared.clear();
    if (m_db.isValid()) {
        m_db.close();
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_connectionName);
    }
    m_generation.clear();
    m_dictionaries.clear();
}

bool Database::exec(const QString &sql, QString *error, const QVariantList &binds)
{
    QSqlQuery q(m_db);
    bool ok;
    if (binds.isEmpty()) {
        ok = q.exec(sql);
    } else {
        ok = q.prepare(sql);
        for (const QVariant &b : binds)
            q.addBindValue(b);
        ok = ok && q.exec();
    }
    if (!ok && error)
        *error = sqlError(q);
    return ok;
}

QSqlQuery *Database::preparedQuery(const QString &sql, QString *error)
{
    auto it = m_prepared.find(sql);
    if (it == m_prepared.end()) {
        auto q = std::make_unique<QSqlQuery>(m_db);
        q->setForwardOnly(true);
        if (!q->prepare(sql)) {
            if (error)
                *error = sqlError(*q);
            return nullptr;
        }
        it = m_prepared.emplace(sql, std::move(q)).first;
    }
    return it->second.get();
}

bool Database::queryRow(const QString &sql, const QVariantList &binds, QVariantList *row, QString *error)
{
    row->clear();
    QSqlQuery *q = preparedQuery(sql, error);
    if (!q)
        return false;
    for (int i = 0; i < binds.size(); ++i)
        q->bindValue(i, binds[i]);
    if (!q->exec()) {
        if (error)
            *error = sqlError(*q);
        q->finish();
        return false;
    }
    if (q->next())
        for (int i = 0, n = q->record().count(); i < n; ++i)
            *row << q->value(i);
    q->finish();
    return true;
}

bool Database::changeFields(const QString &table, const QString &keyField, int key,
                            const QVector<FieldChange> &changes, QVector<QPair<int, int>> *changed,
                            const QString &parentField, QString *error)
{
    auto failWith = [&](const QString &msg) {
        if (error)
            *error = msg;
        return false;
    };
    if (changed)
        changed->clear();
    TableDef def;
    if (!dictionary(table, &def))
        return failWith(QStringLiteral("Unknown table %1").arg(table));
    auto isInteger = [&](const QString &f) {
        const FieldDef *fd = def.field(f);
        return fd && (fd->type == FieldType::Int32 || fd->type == FieldType::AutoInc || fd->type == FieldType::Byte);
    };
    if (!isInteger(keyField) || (!parentField.isEmpty() && !isInteger(parentField)))
        return failWith(QStringLiteral("%1 has no integer field %2").arg(table, parentField.isEmpty() ? keyField : parentField));
    if (changes.isEmpty())
        return failWith(QStringLiteral("No field to change in %1").arg(table));

    // Names come from the dictionary, values are bound: nothing typed by a
    // user reaches the statement's text.
    QStringList sets;
    QVariantList binds;
    QSet<QString> seen;
    for (const FieldChange &c : changes) {
        const FieldDef *fd = def.field(c.field);
        if (!fd || fd->isString() || fd->isBinary())
            return failWith(QStringLiteral("%1 has no numeric field %2").arg(table, c.field));
        if (seen.contains(fd->name))
            return failWith(QStringLiteral("%1 is changed twice in one statement").arg(fd->name));
        seen.insert(fd->name);
        if (!c.whenField.isEmpty() && !def.field(c.whenField))
            return failWith(QStringLiteral("%1 has no field %2").arg(table, c.whenField));
        if (c.decimals > 12)
            return failWith(QStringLiteral("Cannot round %1 to %2 decimals").arg(c.field).arg(c.decimals));
        const QString col = quote(fd->name);
        QString expr;
        QVariantList exprBinds;
        if (c.op == FieldChange::Op::Set) {
            expr = QStringLiteral("?");
            exprBinds << toSql(*fd, c.value);
        } else if (c.decimals < 0) {
            expr = QStringLiteral("%1 + ?").arg(col);
            exprBinds << c.value;
        } else {
            // Scaled to whole units, rounded, scaled back: the quotient of a
            // whole number by a power of ten is the nearest double to the
            // decimal value, the same on both backends.
            const double scale = std::pow(10.0, c.decimals);
            expr = QStringLiteral("round((%1 + ?) * ?) / ?").arg(col);
            exprBinds << c.value << scale << scale;
        }
        if (!c.whenField.isEmpty()) {
            const FieldDef *wf = def.field(c.whenField);
            expr = QStringLiteral("CASE WHEN %1 = ? THEN %2 ELSE %3 END").arg(quote(wf->name), expr, col);
            exprBinds.prepend(toSql(*wf, c.whenValue));
        }
        sets << col + QStringLiteral(" = ") + expr;
        binds << exprBinds;
    }

    const QString k = quote(def.field(keyField)->name);
    const QString parent = parentField.isEmpty() ? QStringLiteral("0") : quote(def.field(parentField)->name);
    const QString t = quote(def.name);
    // PostgreSQL walks the chain in one statement, saving the round trips.
    // SQLite goes a row at a time: in process there is no round trip, and
    // its recursive query would build temporary tables on every call.
    const bool oneStatement = !parentField.isEmpty() && m_info.backend == Backend::PostgreSQL;
    QString sql;
    if (!oneStatement) {
        sql = QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ? RETURNING %3, %4")
                  .arg(t, sets.join(QLatin1String(", ")), k, parent);
    } else {
        // UNION drops a row met twice, so a loop in the links ends.
        sql = QStringLiteral("WITH RECURSIVE orv_chain(k) AS (SELECT CAST(? AS integer) UNION "
                             "SELECT r.%3 FROM %1 r JOIN orv_chain ON r.%2 = orv_chain.k WHERE r.%3 <> 0) "
                             "UPDATE %1 SET %4 WHERE %2 IN (SELECT k FROM orv_chain) RETURNING %2, %3")
                  .arg(t, k, parent, sets.join(QLatin1String(", ")));
    }
    QString err;
    QSqlQuery *q = preparedQuery(sql, &err);
    if (!q)
        return failWith(err);
    const auto run = [&](int rowKey, QVector<QPair<int, int>> *rows) {
        const int keyAt = oneStatement ? 0 : int(binds.size());
        for (int i = 0; i < binds.size(); ++i)
            q->bindValue(oneStatement ? i + 1 : i, binds[i]);
        q->bindValue(keyAt, rowKey);
        if (!q->exec()) {
            err = sqlError(*q);
            q->finish();
            return false;
        }
        while (q->next())
            rows->append({q->value(0).toInt(), q->value(1).toInt()});
        q->finish();
        return true;
    };
    QVector<QPair<int, int>> rows;
    if (oneStatement || parentField.isEmpty()) {
        if (!run(key, &rows))
            return failWith(err);
    } else {
        QSet<int> visited;
        for (int at = key; at != 0 && !visited.contains(at);) {
            visited.insert(at);
            const qsizetype before = rows.size();
            if (!run(at, &rows))
                return failWith(err);
            if (rows.size() == before)
                break; // no such row: the chain ends here
            at = rows.last().second;
        }
    }
    if (changed)
        *changed = rows;
    touch(def.name);
    return true;
}

bool Database::startTransaction(QString *error)
{
    if (m_inTransaction) {
        if (error)
            *error = QStringLiteral("A transaction is already active");
        return false;
    }
    QString err;
    if (m_info.backend == Backend::SQLite) {
        // IMMEDIATE takes the write lock now, so two stations queue here
        // instead of failing half-way through a save.
        if (!exec(QStringLiteral("BEGIN IMMEDIATE"), &err)) {
            if (error)
                *error = err;
            return false;
        }
    } else {
        if (!exec(QStringLiteral("BEGIN"), &err)
            || !exec(QStringLiteral("SELECT pg_advisory_xact_lock(hashtext(current_schema()))"), &err)) {
            exec(QStringLiteral("ROLLBACK"));
            if (error)
                *error = err;
            return false;
        }
    }
    m_inTransaction = true;
    return true;
}

bool Database::commit(QString *error)
{
    if (!m_inTransaction) {
        if (error)
            *error = QStringLiteral("No transaction is active");
        return false;
    }
    QString err;
    if (!exec(QStringLiteral("COMMIT"), &err)) {
        rollback();
        if (error)
            *error = err;
        return false;
    }
    m_inTransaction = false;
    return true;
}

bool Database::rollback()
{
    if (!m_inTransaction)
        return false;
    m_inTransaction = false;
    const bool ok = exec(QStringLiteral("ROLLBACK"));
    // Buffered rows may hold values that were never committed.
    for (auto it = m_generation.begin(); it != m_generation.end(); ++it)
        ++it.value();
    m_dictionaries.clear();
    return ok;
}

QString Database::quote(const QString &ident) const
{
    QString s = ident;
    s.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + s + QLatin1Char('"');
}

QString Database::columnType(const TableDef &def, int fi) const
{
    const FieldDef &f = def.fields[fi];
    const bool pg = m_info.backend == Backend::PostgreSQL;
    const bool ci = def.fieldIsCaseInsensitive(fi);
    switch (f.type) {
    case FieldType::AutoInc:
        return pg ? QStringLiteral("integer GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY")
                  : QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT");
    case FieldType::Boolean:
        return pg ? QStringLiteral("boolean NOT NULL DEFAULT false") : QStringLiteral("INTEGER NOT NULL DEFAULT 0");
    case FieldType::Byte:
        return pg ? QStringLiteral("smallint NOT NULL DEFAULT 0") : QStringLiteral("INTEGER NOT NULL DEFAULT 0");
    case FieldType::Int32:
        return pg ? QStringLiteral("integer NOT NULL DEFAULT 0") : QStringLiteral("INTEGER NOT NULL DEFAULT 0");
    case FieldType::Double:
    case FieldType::DateTime:
        return pg ? QStringLiteral("double precision NOT NULL DEFAULT 0") : QStringLiteral("REAL NOT NULL DEFAULT 0");
    case FieldType::ShortString:
    case FieldType::WideString:
        if (pg)
            return QStringLiteral("varchar(%1) %2NOT NULL DEFAULT ''")
                .arg(f.size)
                .arg(ci ? QStringLiteral("COLLATE orvanel_ci ") : QString());
        return QStringLiteral("TEXT %1NOT NULL DEFAULT ''").arg(ci ? QStringLiteral("COLLATE NOCASE ") : QString());
    case FieldType::ByteArray:
    case FieldType::Blob:
    case FieldType::BlobGraphic:
        return pg ? QStringLiteral("bytea NOT NULL DEFAULT ''::bytea") : QStringLiteral("BLOB NOT NULL DEFAULT x''");
    }
    return QString();
}

QVariant Database::defaultValue(const FieldDef &f) const
{
    switch (f.type) {
    case FieldType::Boolean:
        return false;
    case FieldType::Byte:
    case FieldType::Int32:
    case FieldType::AutoInc:
        return 0;
    case FieldType::Double:
    case FieldType::DateTime:
        return 0.0;
    case FieldType::ShortString:
    case FieldType::WideString:
        return QString();
    case FieldType::ByteArray:
        return QByteArray(f.size, '\0');
    case FieldType::Blob:
    case FieldType::BlobGraphic:
        return QByteArray();
    }
    return QVariant();
}

// Values as the program sees them: bool, int, double (date-times as day
// counts), QString cut to its width, QByteArray of its exact size.
QVariant Database::fromSql(const FieldDef &f, const QVariant &v) const
{
    switch (f.type) {
    case FieldType::Boolean:
        return v.toBool();
    case FieldType::Byte:
    case FieldType::Int32:
    case FieldType::AutoInc:
        return v.toInt();
    case FieldType::Double:
    case FieldType::DateTime:
        return v.toDouble();
    case FieldType::ShortString:
    case FieldType::WideString:
        return v.toString();
    case FieldType::ByteArray: {
        QByteArray b = v.toByteArray();
        if (b.size() != f.size)
            b.resize(f.size, '\0');
        return b;
    }
    case FieldType::Blob:
    case FieldType::BlobGraphic:
        return v.toByteArray();
    }
    return v;
}

QVariant Database::toSql(const FieldDef &f, const QVariant &v) const
{
    const bool pg = m_info.backend == Backend::PostgreSQL;
    switch (f.type) {
    case FieldType::Boolean: {
        const bool b = v.toBool();
        return pg ? QVariant(b) : QVariant(b ? 1 : 0);
    }
    case FieldType::Byte:
        return int(quint8(v.toLongLong()));
    case FieldType::Int32:
    case FieldType::AutoInc:
        return int(qint32(v.toLongLong()));
    case FieldType::Double:
        return v.toDouble();
    case FieldType::DateTime:
        if (v.typeId() == QMetaType::QDateTime)
            return toDateTimeDouble(v.toDateTime());
        if (v.typeId() == QMetaType::QDate)
            return toDateTimeDouble(v.toDate());
        return v.toDouble();
    case FieldType::ShortString:
    case FieldType::WideString: {
        // A null string would bind as NULL.
        const QString s = v.toString().left(f.size);
        return s.isNull() ? QStringLiteral("") : s;
    }
    case FieldType::ByteArray: {
        QByteArray b = v.toByteArray();
        b.resize(f.size, '\0');
        return b;
    }
    case FieldType::Blob:
    case FieldType::BlobGraphic: {
        const QByteArray b = v.toByteArray();
        return b.isNull() ? QByteArray("", 0) : b;
    }
    }
    return v;
}

bool Database::ensureDictionaryTable(QString *error)
{
    return exec(QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (%2 %3 PRIMARY KEY, %4 %3 NOT NULL)")
                    .arg(quote(QLatin1String(kDictionaryTable)), quote(QStringLiteral("TableName")),
                         m_info.backend == Backend::PostgreSQL ? QStringLiteral("text") : QStringLiteral("TEXT"),
                         quote(QStringLiteral("Dict"))),
                error);
}

QStringList Database::tables()
{
    QStringList out;
    QSqlQuery q(m_db);
    if (!tableExists(QLatin1String(kDictionaryTable)))
        return out;
    if (q.exec(QStringLiteral("SELECT %1 FROM %2 ORDER BY 1")
                   .arg(quote(QStringLiteral("TableName")), quote(QLatin1String(kDictionaryTable)))))
        while (q.next())
            out << q.value(0).toString();
    return out;
}

bool Database::tableExists(const QString &table)
{
    QSqlQuery q(m_db);
    if (m_info.backend == Backend::SQLite) {
        q.prepare(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?"));
        q.addBindValue(table);
    } else {
        q.prepare(QStringLiteral(
            "SELECT 1 FROM information_schema.tables WHERE table_schema = current_schema() AND table_name = ?"));
        q.addBindValue(table);
    }
    return q.exec() && q.next();
}

bool Database::holdsForeignTables(QString *error)
{
    QSqlQuery q(m_db);
    const bool ok = m_info.backend == Backend::SQLite
                        ? q.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' "
                                                "AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\'"))
                        : q.exec(QStringLiteral("SELECT table_name FROM information_schema.tables "
                                                "WHERE table_schema = current_schema()"));
    if (!ok) {
        if (error)
            *error = sqlError(q);
        return true;
    }
    QStringList found;
    while (q.next())
        found << q.value(0).toString();
    q.finish();
    if (found.isEmpty())
        return false;
    if (!found.contains(QLatin1String(kDictionaryTable))) {
        if (error)
            *error = QStringLiteral("it holds tables of another program (%1)").arg(found.mid(0, 3).join(QLatin1String(", ")));
        return true;
    }
    return false;
}

bool Database::readStoredDictionary(const QString &table, TableDef *out, QString *error)
{
    if (!tableExists(QLatin1String(kDictionaryTable))) {
        if (error)
            *error = QStringLiteral("no table dictionary is stored");
        return false;
    }
    QSqlQuery q(m_db);
    q.prepare(QStringLiteral("SELECT %1, %2 FROM %3 WHERE %2 = ?")
                  .arg(quote(QStringLiteral("Dict")), quote(QStringLiteral("TableName")),
                       quote(QLatin1String(kDictionaryTable))));
    q.addBindValue(table);
    if (!q.exec() || !q.next()) {
        if (error)
            *error = QStringLiteral("the table %1 has no stored dictionary").arg(table);
        return false;
    }
    if (!TableDef::deserialize(q.value(1).toString(), q.value(0).toString(), out)) {
        if (error)
            *error = QStringLiteral("the stored dictionary of %1 is damaged").arg(table);
        return false;
    }
    return true;
}

bool Database::dictionary(const QString &table, TableDef *out)
{
    const QString key = table.toLower();
    auto it = m_dictionaries.constFind(key);
    if (it == m_dictionaries.constEnd()) {
        TableDef d;
        if (!readStoredDictionary(table, &d))
            return false;
        it = m_dictionaries.insert(key, d);
    }
    *out = it.value();
    return true;
}

bool Database::writeDictionary(const TableDef &def, QString *error)
{
    m_dictionaries.remove(def.name.toLower());
    if (!exec(QStringLiteral("DELETE FROM %1 WHERE %2 = ?")
                  .arg(quote(QLatin1String(kDictionaryTable)), quote(QStringLiteral("TableName"))),
              error, {def.name}))
        return false;
    return exec(QStringLiteral("INSERT INTO %1 (%2, %3) VALUES (?, ?)")
                    .arg(quote(QLatin1String(kDictionaryTable)), quote(QStringLiteral("TableName")),
                         quote(QStringLiteral("Dict"))),
                error, {def.name, def.serialize()});
}

bool Database::createTableSql(const TableDef &def, const QString &sqlName, QString *error)
{
    QStringList cols;
    for (int i = 0; i < def.fields.size(); ++i)
        cols << quote(def.fields[i].name) + QLatin1Char(' ') + columnType(def, i);
    return exec(QStringLiteral("CREATE TABLE %1 (%2)").arg(quote(sqlName), cols.join(QLatin1String(", "))), error);
}

bool Database::createIndexesSql(const TableDef &def, QString *error)
{
    for (const IndexDef &idx : def.indexes) {
        QStringList keys = idx.keys;
        // Cursors walk a non-unique index in key and row-key order: the
        // stored index holds both, so a range streams without sorting.
        if (!idx.unique)
            for (const QString &k : def.rowKey())
                if (!keys.contains(k, Qt::CaseInsensitive))
                    keys << k;
        for (QString &k : keys)
            k = quote(k) + (idx.descending ? QLatin1String(" DESC") : QLatin1String(""));
        const QString sql = QStringLiteral("CREATE %1INDEX %2 ON %3 (%4)")
                                .arg(idx.unique ? QStringLiteral("UNIQUE ") : QString(),
                                     quote(def.name + QLatin1Char('_') + idx.name), quote(def.name),
                                     keys.join(QLatin1String(", ")));
        if (!exec(sql, error))
            return false;
    }
    return true;
}

int Database::createTable(const TableDef &def, QString *error)
{
    m_prepared.clear();
    if (tableExists(def.name)) {
        if (error)
            *error = QStringLiteral("the table %1 exists already").arg(def.name);
        return 1;
    }
    const bool own = !m_inTransaction;
    if (own && !startTransaction(error))
        return 2;
    const bool ok = ensureDictionaryTable(error) && createTableSql(def, def.name, error)
                    && createIndexesSql(def, error) && writeDictionary(def, error);
    if (!ok) {
        if (own)
            rollback();
        return 2;
    }
    if (own && !commit(error))
        return 2;
    touch(def.name);
    return 0;
}

bool Database::restructureTable(const TableDef &def, const QStringList &fieldMap, QString *error)
{
    m_prepared.clear();
    TableDef stored;
    if (!readStoredDictionary(def.name, &stored, error))
        return false;
    const bool pg = m_info.backend == Backend::PostgreSQL;
    QStringList targets, sources;
    for (const QString &line : fieldMap) {
        const int eq = line.indexOf(QLatin1Char('='));
        if (eq <= 0) {
            if (error)
                *error = QStringLiteral("bad field map line: %1").arg(line);
            return false;
        }
        const QString newName = line.left(eq).trimmed();
        const QString oldName = line.mid(eq + 1).trimmed();
        const int nf = def.fieldIndex(newName);
        const FieldDef *of = stored.field(oldName);
        if (nf < 0 || !of) {
            if (error)
                *error = QStringLiteral("bad field map line: %1").arg(line);
            return false;
        }
        const FieldDef &f = def.fields[nf];
        QString expr = quote(of->name);
        if (f.type != of->type || f.size < of->size) {
            if (f.isString())
                expr = pg ? QStringLiteral("CAST(%1 AS varchar(%2))").arg(expr).arg(f.size)
                          : QStringLiteral("substr(%1, 1, %2)").arg(expr).arg(f.size);
            else if (f.type == FieldType::ByteArray)
                expr = pg ? QStringLiteral("substring(%1 from 1 for %2)").arg(expr).arg(f.size)
                          : QStringLiteral("substr(%1, 1, %2)").arg(expr).arg(f.size);
            else if (pg) {
                const QString t = columnType(def, nf);
                expr = QStringLiteral("CAST(%1 AS %2)").arg(expr, t.section(QLatin1Char(' '), 0, 0));
                if (f.type == FieldType::Boolean && of->type != FieldType::Boolean)
                    expr = QStringLiteral("(%1 <> 0)").arg(quote(of->name));
                else if (of->type == FieldType::Boolean && f.type != FieldType::Boolean)
                    expr = QStringLiteral("CAST(CAST(%1 AS integer) AS %2)")
                               .arg(quote(of->name), t.section(QLatin1Char(' '), 0, 0));
            }
        }
        targets << quote(f.name);
        sources << expr;
    }
    const QString tmp = def.name + QStringLiteral("__new");
    const bool own = !m_inTransaction;
    if (own && !startTransaction(error))
        return false;
    bool ok = createTableSql(def, tmp, error);
    if (ok && !targets.isEmpty())
        ok = exec(QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM %4")
                      .arg(quote(tmp), targets.join(QLatin1String(", ")), sources.join(QLatin1String(", ")),
                           quote(def.name)),
                  error);
    ok = ok && exec(QStringLiteral("DROP TABLE %1").arg(quote(def.name)), error);
    ok = ok && exec(QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(quote(tmp), quote(def.name)), error);
    ok = ok && createIndexesSql(def, error) && writeDictionary(def, error);
    const int ai = def.autoIncField();
    if (ok && pg && ai >= 0) {
        // Values were copied with their keys: the next key follows the largest.
        ok = exec(QStringLiteral("SELECT setval(pg_get_serial_sequence(?, ?), "
                                 "(SELECT coalesce(max(%1), 0) + 1 FROM %2), false)")
                      .arg(quote(def.fields[ai].name), quote(def.name)),
                  error, {quote(def.name), def.fields[ai].name});
    }
    if (!ok) {
        if (own)
            rollback();
        return false;
    }
    if (own && !commit(error))
        return false;
    touch(def.name);
    return true;
}

bool Database::dropTable(const QString &table, QString *error)
{
    m_prepared.clear();
    const bool own = !m_inTransaction;
    if (own && !startTransaction(error))
        return false;
    m_dictionaries.remove(table.toLower());
    bool ok = exec(QStringLiteral("DROP TABLE IF EXISTS %1").arg(quote(table)), error);
    if (ok && tableExists(QLatin1String(kDictionaryTable)))
        ok = exec(QStringLiteral("DELETE FROM %1 WHERE %2 = ?")
                      .arg(quote(QLatin1String(kDictionaryTable)), quote(QStringLiteral("TableName"))),
                  error, {table});
    if (!ok) {
        if (own)
            rollback();
        return false;
    }
    if (own && !commit(error))
        return false;
    touch(table);
    return true;
}

bool Database::analyze(QString *error)
{
    return exec(QStringLiteral("ANALYZE"), error);
}

qint64 Database::rowCount(const QString &table)
{
    QSqlQuery q(m_db);
    if (q.exec(QStringLiteral("SELECT count(*) FROM %1").arg(quote(table))) && q.next())
        return q.value(0).toLongLong();
    return -1;
}

} // namespace orv
