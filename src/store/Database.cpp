/*
 * Wraps one Qt SQL connection to either a SQLite file in the data folder or a PostgreSQL schema
 * named by a connection file. ConnectionInfo::forFolder chooses the backend, and open() validates
 * that the store belongs to this program and sets read-only, journal and collation modes.
 * Statements are cached by their SQL text in m_prepared. Table existence and stored dictionaries
 * are cached in lower-case maps; forgetTable and rollback invalidate them, and close clears them.
 * Writes run inside startTransaction/commit/rollback, and rollback bumps every generation counter
 * so buffered rows can be seen as stale. readRows uses a direct sqlite3 reader when the driver
 * exposes one.
 */
#include "Database.h"

#include "LiteStatements.h"
#include "NativeScan.h"
#include "TableBuilder.h"

#include <QAtomicInt>
#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QSettings>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QUrl>

#include <cmath>

#include <sqlite3.h>

namespace orv {

namespace {

// Gives every open a distinct Qt connection name, so several Database objects can hold connections
// at once in Qt's global registry.
QAtomicInt g_connectionCounter;

QString sqlError(const QSqlQuery &q)
{
    return q.lastError().text().trimmed();
}

} // namespace

// With no connection file in the folder, the store is the SQLite file beside it and nothing is
// read. With one, the PostgreSQL group is read: host defaults to "localhost" and port to 5432, and
// user may be empty.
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
    // A port that is not a whole number sets ok to false. The port must be 1 to 65535, and both
    // database and schema must be non-empty; for example, "port=abc" or a missing schema is
    // refused.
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
    // sync() forces the write now, so a failure to write shows up in status() before returning.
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

namespace {

// A folder that cannot be written (an archive disc, no write permission)
// cannot take SQLite's shared-memory and journal files either.
bool writableFile(const QFileInfo &file)
{
    // The directory must be writable for SQLite's side files even when the store file itself is
    // writable. A file that does not exist yet needs only the directory.
    const QFileInfo dir(file.absolutePath());
    return dir.isWritable() && (!file.exists() || file.isWritable());
}

QString sqliteUri(const QString &file, bool immutable)
{
    // The absolute path becomes a fully encoded file URL, so spaces and other special characters
    // survive being read as a URI.
    QString uri = QUrl::fromLocalFile(QFileInfo(file).absoluteFilePath()).toString(QUrl::FullyEncoded);
    if (immutable)
        uri += QStringLiteral("?immutable=1");
    return uri;
}

} // namespace

// Returns false with *error on failure and closes whatever it had opened. m_missingStore is reset
// at the start and set only when the folder holds no store, so that case can be told apart from
// other failures.
bool Database::open(const ConnectionInfo &info, OpenMode mode, QString *error)
{
    close();
    m_missingStore = false;
    m_info = info;
    m_dialect = &SqlDialect::of(info.backend);
    // The atomic counter yields "orvanel-0", "orvanel-1" and so on, so reopening never reuses a
    // name still registered with Qt.
    m_connectionName = QStringLiteral("orvanel-%1").arg(g_connectionCounter.fetchAndAddRelaxed(1));
    auto failOpen = [&](const QString &msg) {
        if (error)
            *error = msg;
        close();
        return false;
    };
    const QString noData = QStringLiteral("%1 holds no data folder (run init first)");
    // The flag is set after failOpen has closed the connection; close() does not touch it, so it
    // stays set.
    auto noStore = [&](const QString &where) {
        failOpen(noData.arg(where));
        m_missingStore = true;
        return false;
    };

    if (info.backend == Backend::SQLite) {
        const QString shown = QDir::toNativeSeparators(info.sqliteFile);
        const QFileInfo fi(info.sqliteFile);
        if (fi.exists() && !fi.isFile())
            return failOpen(QStringLiteral("%1 is not a database file").arg(shown));
        // An empty file is what a failed copy or a touch leaves: not a store
        // to fill unless asked to create one.
        if (mode != OpenMode::Create && (!fi.exists() || fi.size() == 0))
            return noStore(shown);
        // Read-only follows either the requested mode or a folder that cannot be written. Only the
        // second case opens the file as immutable, so a read-only open of a writable store still
        // sees other writers.
        const bool writable = writableFile(fi);
        if (mode == OpenMode::Create && !writable)
            return failOpen(QStringLiteral("Cannot create the data folder: %1 cannot be written").arg(shown));
        m_readOnly = mode == OpenMode::ReadOnly || !writable;
        m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connectionName);
        if (m_readOnly) {
            // Immutable where nothing can be written: SQLite then needs no
            // lock or shared-memory file beside the store.
            m_db.setDatabaseName(sqliteUri(info.sqliteFile, !writable));
            // A busy timeout of 30000 ms makes a locked store wait up to 30 seconds before a
            // statement fails.
            m_db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=30000"));
        } else {
            m_db.setDatabaseName(info.sqliteFile);
            m_db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=30000"));
        }
        if (!m_db.open())
            return failOpen(QStringLiteral("Cannot open %1: %2").arg(shown, m_db.lastError().text()));
        m_open = true;
        // Reading the schema is the first thing that fails on a file that is
        // not a database or is damaged; nothing has been written by then.
        QSqlQuery q(m_db);
        if (!q.exec(QStringLiteral("SELECT count(*) FROM sqlite_master")))
            return failOpen(QStringLiteral("%1 is damaged or is not a database: %2").arg(shown, sqlError(q)));
        q.finish();
        QString err;
        // A store with tables but no dictionary table is refused before anything is written. An
        // empty one passes, so Create can fill it.
        if (holdsForeignTables(&err))
            return failOpen(QStringLiteral("%1 is not an Orvanel data folder: %2").arg(shown, err));
        // Outside Create, a valid but empty database is reported as a missing store rather than
        // being filled.
        if (mode != OpenMode::Create && !tableExists(QLatin1String(kDictionaryTable)))
            return noStore(shown);
        if (!m_readOnly) {
            QString ignored;
            // Journal and sync settings are applied only to writable stores. A failure here is
            // ignored, and the connection stays usable in SQLite's default mode.
            exec(QStringLiteral("PRAGMA journal_mode=WAL"), &ignored);
            exec(QStringLiteral("PRAGMA synchronous=FULL"), &ignored);
        }
        return true;
    }

    const QString shown = QStringLiteral("The schema %1").arg(info.schema);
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
    // Read-only here comes only from the mode. Unlike SQLite, writability of the server is not
    // probed.
    m_readOnly = mode == OpenMode::ReadOnly;
    QString err;
    QVariantList row;
    // Server notices below warning level, such as those from IF NOT EXISTS, are suppressed for
    // this session.
    if (!exec(QStringLiteral("SET client_min_messages TO warning"), &err)
        || !queryRow(QStringLiteral("SELECT count(*) FROM pg_namespace WHERE nspname = ?"), {info.schema}, &row, &err))
        return failOpen(QStringLiteral("Cannot use the schema %1: %2").arg(info.schema, err));
    // A missing schema is created only in Create mode. Otherwise it is reported as a missing
    // store.
    if (row.value(0).toInt() == 0) {
        if (mode != OpenMode::Create)
            return noStore(shown);
        if (!exec(QStringLiteral("CREATE SCHEMA IF NOT EXISTS %1").arg(quote(info.schema)), &err))
            return failOpen(QStringLiteral("Cannot use the schema %1: %2").arg(info.schema, err));
    }
    // Unqualified table names in later statements resolve inside the chosen schema.
    if (!exec(QStringLiteral("SET search_path TO %1").arg(quote(info.schema)), &err))
        return failOpen(QStringLiteral("Cannot use the schema %1: %2").arg(info.schema, err));
    if (holdsForeignTables(&err))
        return failOpen(QStringLiteral("%1 is not an Orvanel data folder: %2").arg(shown, err));
    if (mode != OpenMode::Create && !tableExists(QLatin1String(kDictionaryTable)))
        return noStore(shown);
    // A read-only session returns before the collation step, since it could not create one.
    if (m_readOnly) {
        if (!exec(QStringLiteral("SET SESSION CHARACTERISTICS AS TRANSACTION READ ONLY"), &err))
            return failOpen(QStringLiteral("Cannot use the schema %1: %2").arg(info.schema, err));
        return true;
    }
    // Case-insensitive keys: a unique index refuses case variants.
    if (!queryRow(QStringLiteral("SELECT count(*) FROM pg_collation c JOIN pg_namespace n ON n.oid = c.collnamespace "
                                 "WHERE n.nspname = ? AND c.collname = 'orvanel_ci'"),
                  {info.schema}, &row, &err))
        return failOpen(QStringLiteral("Cannot use the schema %1: %2").arg(info.schema, err));
    if (row.value(0).toInt() == 0
        && !exec(QStringLiteral("CREATE COLLATION IF NOT EXISTS %1.orvanel_ci "
                                "(provider = icu, locale = 'und-u-ks-level2', deterministic = false)")
                     .arg(quote(info.schema)),
                 &err))
        return failOpen(QStringLiteral("The PostgreSQL server has no ICU collations: %1").arg(err));
    return true;
}

// Safe to call repeatedly. Each member is reset, so a following open() starts from an empty state.
void Database::close()
{
    if (m_open && m_inTransaction)
        rollback();
    m_inTransaction = false;
    m_open = false;
    m_readOnly = false;
    m_prepared.clear();
    // Open statements would keep SQLite from closing the connection.
    m_lite.reset();
    m_liteLooked = false;
    // The handle is replaced by an empty one before removeDatabase, so no QSqlDatabase copy still
    // refers to the named connection when it is removed.
    if (m_db.isValid()) {
        m_db.close();
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_connectionName);
    }
    m_generation.clear();
    m_dictionaries.clear();
    m_knownTables.clear();
}

// An unprepared one-off statement. With binds, values attach positionally in order. *error gets
// the driver's message only on failure.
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

// Statements are cached by exact SQL text and kept forward-only. A failed prepare is not cached,
// so the next call tries again. The returned pointer stays valid until the cache is cleared by
// close() or forgetTable().
QSqlQuery *Database::prepared(const QString &sql, QString *error)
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

// Binds positionally by index, so binds must match the placeholders in order. On success the
// caller must finish() the returned query before the same SQL is executed again.
QSqlQuery *Database::executed(const QString &sql, const QVariantList &binds, QString *error)
{
    QSqlQuery *q = prepared(sql, error);
    if (!q)
        return nullptr;
    for (int i = 0; i < binds.size(); ++i)
        q->bindValue(i, binds[i]);
    if (!q->exec()) {
        if (error)
            *error = sqlError(*q);
        q->finish();
        return nullptr;
    }
    return q;
}

bool Database::readRows(const QString &sql, const QVariantList &binds, const QVector<FieldDef> &fields,
                        QVector<QVector<QVariant>> *rows, QString *error)
{
    // The native handle is looked for once per open, and close() resets the flag. When the SQLite
    // driver exposes its sqlite3 handle, all later reads go through LiteStatements instead of
    // QSqlQuery.
    if (!m_liteLooked && m_open) {
        m_liteLooked = true;
        if (backend() == Backend::SQLite)
            if (sqlite3 *lite = nativeHandle<sqlite3>(m_db.driver(), {"sqlite3*"}))
                m_lite = std::make_unique<LiteStatements>(lite);
    }
    if (m_lite)
        return m_lite->read(sql, binds, fields, rows, error);
    rows->clear();
    QSqlQuery *q = executed(sql, binds, error);
    if (!q)
        return false;
    while (q->next()) {
        // Each row is as wide as fields, and column i is converted through fields[i]. The SELECT
        // must therefore list its columns in the same order as fields.
        QVector<QVariant> row(fields.size());
        for (int i = 0; i < row.size(); ++i)
            row[i] = fromSql(fields[i], q->value(i));
        rows->append(std::move(row));
    }
    // An error during next() ends the loop like the end of the data, so it is detected afterwards
    // through lastError().
    const bool ok = !q->lastError().isValid();
    if (!ok && error)
        *error = sqlError(*q);
    q->finish();
    return ok;
}

// Only the first row is returned. No row gives an empty list and still counts as success, so
// callers such as row.value(0).toInt() read 0.
bool Database::queryRow(const QString &sql, const QVariantList &binds, QVariantList *row, QString *error)
{
    row->clear();
    QSqlQuery *q = executed(sql, binds, error);
    if (!q)
        return false;
    if (q->next())
        for (int i = 0, n = q->record().count(); i < n; ++i)
            *row << q->value(i);
    q->finish();
    return true;
}

// Updates one row, or a chain of rows linked through parentField, and reports each changed (key,
// parent) pair in *changed. With parentField empty, parent is the literal 0, so each pair is (key,
// 0).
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
    // Only Int32, AutoInc and Byte fields may serve as the key or parent link, since both are
    // bound and compared as int.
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
        // At most 12 decimals, where the scale 10^12 is still a whole number a double holds
        // exactly. A negative decimals value means add without rounding.
        if (c.decimals > 12)
            return failWith(QStringLiteral("Cannot round %1 to %2 decimals").arg(c.field).arg(c.decimals));
        const QString col = quote(fd->name);
        QString expr;
        QVariantList exprBinds;
        // Bind order per change: the when-value if any, then the value, then the scale twice when
        // rounding. For example, "add 0.5 rounded to 2 decimals when Kind = 1" binds (1, 0.5,
        // 100.0, 100.0) to "CASE WHEN Kind = ? THEN round((col + ?) * ?) / ? ELSE col END".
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
            // For example, col = 3.14159 plus 0 at 2 decimals gives round(314.159) / 100 = 3.14.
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
    // The single recursive statement is used only for a chain and only where the dialect supports
    // it. Otherwise each link is updated by its own UPDATE in the loop below.
    const bool oneStatement = !parentField.isEmpty() && m_dialect->chainInOneStatement();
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
    QSqlQuery *q = prepared(sql, &err);
    if (!q)
        return failWith(err);
    const auto run = [&](int rowKey, QVector<QPair<int, int>> *rows) {
        // The recursive statement's first placeholder is the starting key, so the SET values shift
        // one place right. In the plain UPDATE the key follows all SET values. With five SET
        // binds, the key goes at index 5 in the plain form, or at 0 with the SET values at 1 to 5
        // in the chained form.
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
    // One run covers a single-row change and the whole chain in the recursive form.
    if (oneStatement || parentField.isEmpty()) {
        if (!run(key, &rows))
            return failWith(err);
    } else {
        QSet<int> visited;
        // Follows parent links one row at a time. For key 7 with parent 3, and 3 with parent 0, it
        // updates 7, then 3, then stops at 0. A repeated key also stops the loop, so a cycle in
        // the links ends.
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

// Only one transaction at a time, and none on a read-only store. The dialect supplies the
// statements that begin a write. ROLLBACK is sent only when an earlier one of them already
// succeeded.
bool Database::startTransaction(QString *error)
{
    if (m_inTransaction) {
        if (error)
            *error = QStringLiteral("A transaction is already active");
        return false;
    }
    if (m_readOnly) {
        if (error)
            *error = QLatin1String(kReadOnlyMessage);
        return false;
    }
    const QStringList statements = m_dialect->beginWrite();
    for (int i = 0; i < statements.size(); ++i) {
        QString err;
        if (!exec(statements[i], &err)) {
            if (i > 0)
                exec(QStringLiteral("ROLLBACK"));
            if (error)
                *error = err;
            return false;
        }
    }
    m_inTransaction = true;
    // Counts every transaction begun on this object; it is never reset by close().
    ++m_transactionSerial;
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
    // A failed COMMIT is rolled back here, so the caches are dropped as well and the transaction
    // is over whichever way it ends.
    if (!exec(QStringLiteral("COMMIT"), &err)) {
        rollback();
        if (error)
            *error = err;
        return false;
    }
    m_inTransaction = false;
    return true;
}

// Returns false when no transaction is active. The flag is cleared before the statement, so even a
// failed ROLLBACK leaves no transaction marked active.
bool Database::rollback()
{
    if (!m_inTransaction)
        return false;
    m_inTransaction = false;
    const bool ok = exec(QStringLiteral("ROLLBACK"));
    // Buffered rows may hold values that were never committed.
    for (auto it = m_generation.begin(); it != m_generation.end(); ++it)
        ++it.value();
    // Dictionaries read inside the transaction may describe restructures that were just undone.
    m_dictionaries.clear();
    // A table created in the transaction is gone again.
    m_knownTables.clear();
    return ok;
}

// Lists the table names recorded in the dictionary table, sorted, rather than those in the
// database catalogue. With no dictionary table, the list is empty.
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

// Asked by every cursor that opens: a table once seen stays known until
// this connection changes or drops it, or rolls back.
bool Database::tableExists(const QString &table)
{
    // Names are compared lower-cased. Only positive answers are cached, so a table created later
    // by another path is still found.
    const QString key = table.toLower();
    if (m_knownTables.contains(key))
        return true;
    QSqlQuery *q = prepared(m_dialect->tableExistsQuery());
    if (!q)
        return false;
    q->bindValue(0, table);
    const bool found = q->exec() && q->next();
    q->finish();
    if (found)
        m_knownTables.insert(key);
    return found;
}

// Also returns true when the catalogue cannot be listed, so open() refuses the store then too. An
// empty database returns false, and a non-empty one without the dictionary table names up to three
// of its tables.
bool Database::holdsForeignTables(QString *error)
{
    QSqlQuery q(m_db);
    if (!q.exec(m_dialect->tablesQuery())) {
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
    // Matches the table name exactly as bound. Column 0 is the serialized definition and column 1
    // the stored name; they are passed to deserialize in reverse order.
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

// Caches by lower-cased name and hands out a copy. The cache is dropped on rollback, by
// forgetTable and on close.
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

int Database::createTable(const TableDef &def, QString *error)
{
    return TableBuilder(*this).create(def, error);
}

bool Database::restructureTable(const TableDef &def, const QStringList &fieldMap, QString *error)
{
    return TableBuilder(*this).restructure(def, fieldMap, error);
}

bool Database::dropTable(const QString &table, QString *error)
{
    return TableBuilder(*this).drop(table, error);
}

// Every cached statement is dropped, not only those for this table, because the cache is keyed by
// SQL text alone.
void Database::forgetTable(const QString &table)
{
    m_prepared.clear();
    if (m_lite)
        m_lite->clear();
    m_knownTables.remove(table.toLower());
    m_dictionaries.remove(table.toLower());
}

bool Database::analyze(QString *error)
{
    return exec(QStringLiteral("ANALYZE"), error);
}

// Returns -1 when the count fails, for example when the table does not exist.
qint64 Database::rowCount(const QString &table)
{
    QSqlQuery q(m_db);
    if (q.exec(QStringLiteral("SELECT count(*) FROM %1").arg(quote(table))) && q.next())
        return q.value(0).toLongLong();
    return -1;
}

} // namespace orv
