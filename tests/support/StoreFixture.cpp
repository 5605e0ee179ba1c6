/*
 * Gives each test a fresh data folder, on SQLite or on the PostgreSQL server that the ORVANEL_PG_*
 * environment variables name. SetUp makes a temporary directory and prepares its "books" folder.
 * On PostgreSQL, prepareFolder writes a connection file naming a new random schema and records it,
 * so TearDown drops it along with any databases that copyNewFolder created. copyNewFolder fills a
 * folder from a template that NewFolderTemplate builds once per program: a copied SQLite file, or
 * on PostgreSQL a CREATE DATABASE from the template database. Every server statement goes through
 * one kept connection, "fixture-server", which a post routine closes when the application ends.
 */
#include "StoreFixture.h"

#include "store/DataFolder.h"
#include "store/Prompt.h"
#include "store/Schema.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

namespace orv::test {

namespace {

// PostgreSQL cases run only when a port is set; host, user and database all have defaults.
bool pgConfigured()
{
    return !qEnvironmentVariableIsEmpty("ORVANEL_PG_PORT");
}

// Points at the server's default database with no schema set; callers fill in the schema or
// replace the database.
ConnectionInfo pgServer()
{
    ConnectionInfo c;
    c.backend = Backend::PostgreSQL;
    c.host = qEnvironmentVariable("ORVANEL_PG_HOST", QStringLiteral("127.0.0.1"));
    c.port = qEnvironmentVariableIntValue("ORVANEL_PG_PORT");
    c.user = qEnvironmentVariable("ORVANEL_PG_USER", QStringLiteral("orvanel"));
    c.database = qEnvironmentVariable("ORVANEL_PG_DATABASE", QStringLiteral("orvanel_test"));
    return c;
}

// Runs at application shutdown, registered by onServer, so the kept connection is closed and its
// name released while the SQL driver is still loaded.
void closeServerConnection()
{
    QSqlDatabase::database(QStringLiteral("fixture-server"), false).close();
    QSqlDatabase::removeDatabase(QStringLiteral("fixture-server"));
}

// Runs statements on the server's own database, through one connection the
// program keeps; false with *error on the first that fails. *found tells
// whether the last one returned a row.
bool onServer(const QStringList &statements, QString *error = nullptr, bool *found = nullptr)
{
    const QString name = QStringLiteral("fixture-server");
    // Passing false only looks the connection up; it is invalid until the first call adds it,
    // which is also the only time the cleanup is registered.
    QSqlDatabase db = QSqlDatabase::database(name, false);
    if (!db.isValid()) {
        const ConnectionInfo c = pgServer();
        db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
        db.setHostName(c.host);
        db.setPort(c.port);
        db.setUserName(c.user);
        db.setDatabaseName(c.database);
        qAddPostRoutine(closeServerConnection);
    }
    if (!db.isOpen()) {
        if (!db.open()) {
            if (error)
                *error = db.lastError().text();
            return false;
        }
        // Runs once per opening, so notices such as those from DROP ... IF EXISTS on a missing
        // object are not printed.
        QSqlQuery(db).exec(QStringLiteral("SET client_min_messages TO warning"));
    }
    QSqlQuery q(db);
    for (const QString &s : statements) {
        if (!q.exec(s)) {
            if (error)
                *error = s + QStringLiteral(": ") + q.lastError().text();
            return false;
        }
        // Overwritten on each statement, so only the last one counts; a statement that is not a
        // SELECT leaves it false.
        if (found)
            *found = q.isSelect() && q.next();
    }
    return true;
}

// All drops go in one call; CASCADE removes the tables inside each schema too.
void dropSchemas(const QStringList &schemas)
{
    QStringList drops;
    for (const QString &s : schemas)
        drops << QStringLiteral("DROP SCHEMA IF EXISTS \"%1\" CASCADE").arg(s);
    if (!drops.isEmpty())
        onServer(drops);
}

// The process id and a random number below 1000000 keep names apart across test programs sharing
// one server, and n keeps them apart within one fixture: prefix "books", pid 4242, random 517 and
// n 1 give "books_4242_517_1".
QString uniqueName(const char *prefix, int n)
{
    return QStringLiteral("%1_%2_%3_%4")
        .arg(QLatin1String(prefix))
        .arg(QCoreApplication::applicationPid())
        .arg(QRandomGenerator::global()->generate() % 1000000)
        .arg(n);
}

// A new data folder of each backend, created once per test program by
// opening an empty folder: every table, empty. On PostgreSQL it is a
// database of its own that each case's database is created from.
class NewFolderTemplate {
public:
    static NewFolderTemplate &of(Backend backend)
    {
        // Both statics are built on the first call for either backend; their temporary directories
        // last until the program exits.
        static NewFolderTemplate sqlite(Backend::SQLite), pg(Backend::PostgreSQL);
        return backend == Backend::SQLite ? sqlite : pg;
    }

    // Drops the template database while the application still runs.
    static void dropDatabase()
    {
        NewFolderTemplate &pg = of(Backend::PostgreSQL);
        // Clearing the name afterwards makes a second call do nothing.
        if (!pg.m_database.isEmpty())
            onServer({QStringLiteral("DROP DATABASE IF EXISTS \"%1\" WITH (FORCE)").arg(pg.m_database)});
        pg.m_database.clear();
    }

    // Makes the template on first use; false with *error when it cannot be made.
    bool ready(QString *error)
    {
        if (!m_made) {
            // Set before make runs, so a failure is kept in m_error and handed to every later
            // caller without trying again.
            m_made = true;
            m_error.clear();
            if (!make(&m_error))
                m_error = QStringLiteral("cannot make the new data folder to copy: ") + m_error;
        }
        if (!m_error.isEmpty())
            *error = m_error;
        return m_error.isEmpty();
    }
    QString sqliteFile() const { return m_dir.filePath(QLatin1String(ConnectionInfo::kSqliteFileName)); }
    const QString &database() const { return m_database; }
    // The template and every copy use this one schema name, because a database created from a
    // template keeps its schemas unchanged.
    static QString schema() { return QStringLiteral("books"); }

private:
    explicit NewFolderTemplate(Backend backend)
        : m_backend(backend)
    {
    }

    bool make(QString *error)
    {
        if (!m_dir.isValid()) {
            *error = m_dir.errorString();
            return false;
        }
        if (m_backend == Backend::PostgreSQL) {
            m_database = uniqueName("template", 0);
            if (!onServer({QStringLiteral("CREATE DATABASE \"%1\"").arg(m_database)}, error)) {
                m_database.clear();
                return false;
            }
            // Registered only after the database exists, so the drop runs while the SQL driver can
            // still connect.
            qAddPostRoutine(dropDatabase);
            ConnectionInfo c = pgServer();
            c.database = m_database;
            c.schema = schema();
            // Writing the connection file into the temporary directory makes the DataFolder::open
            // below create the tables in the template database.
            if (!c.writeConnectionFile(m_dir.path(), error))
                return false;
        }
        ScriptedPrompt prompt;
        DataFolder folder(prompt);
        if (!folder.open(m_dir.path(), error))
            return false;
        // Closed at once: PostgreSQL refuses to copy a template database while other sessions are
        // connected to it.
        folder.close();
        return true;
    }

    Backend m_backend;
    QTemporaryDir m_dir;
    QString m_database;
    bool m_made = false;
    QString m_error;
};

} // namespace

// The name becomes the case's suffix, so parameterised cases read ".../SQLite" and
// ".../PostgreSQL".
std::string backendName(const ::testing::TestParamInfo<Backend> &info)
{
    return info.param == Backend::SQLite ? "SQLite" : "PostgreSQL";
}

void StoreFixture::SetUp()
{
    if (backend() == Backend::PostgreSQL && !pgConfigured()) {
        // FAIL() returns from SetUp, so with ORVANEL_REQUIRE_PG set the case fails instead of
        // being skipped.
        if (qEnvironmentVariableIsSet("ORVANEL_REQUIRE_PG"))
            FAIL() << "ORVANEL_REQUIRE_PG is set but no PostgreSQL server is configured";
        GTEST_SKIP() << "no PostgreSQL server configured (ORVANEL_PG_PORT)";
    }
    m_dir = std::make_unique<QTemporaryDir>();
    ASSERT_TRUE(m_dir->isValid());
    // The returned path is not kept; folder() rebuilds the same "books" path.
    prepareFolder(m_dir->filePath(QStringLiteral("books")));
}

void StoreFixture::TearDown()
{
    // Closed first so that the test's own session does not hold the schema while it is dropped. On
    // SQLite both lists are empty and the server is never contacted.
    m_db.close();
    dropSchemas(m_schemas);
    QStringList drops;
    for (const QString &d : std::as_const(m_databases))
        drops << QStringLiteral("DROP DATABASE IF EXISTS \"%1\" WITH (FORCE)").arg(d);
    if (!drops.isEmpty())
        onServer(drops);
}

void StoreFixture::copyNewFolder()
{
    // A folder that holds tables already keeps them.
    const ConnectionInfo current = info();
    QString err;
    if (backend() == Backend::SQLite) {
        // A file that already exists means the folder was opened before; QFile::copy would not
        // overwrite it anyway.
        if (QFile::exists(current.sqliteFile))
            return;
    } else {
        // prepareFolder's connection file names the server's default database, so any other
        // database means this method already rewrote the file.
        if (current.database != pgServer().database)
            return; // copied before
        bool found = false;
        ASSERT_TRUE(onServer({QStringLiteral("SELECT 1 FROM pg_namespace WHERE nspname = '%1'").arg(current.schema)},
                             &err, &found))
            << err.toStdString();
        if (found)
            return;
    }
    NewFolderTemplate &made = NewFolderTemplate::of(backend());
    ASSERT_TRUE(made.ready(&err)) << err.toStdString();
    if (backend() == Backend::SQLite) {
        ASSERT_TRUE(QFile::copy(made.sqliteFile(), current.sqliteFile)) << current.sqliteFile.toStdString();
        return;
    }
    ConnectionInfo c = pgServer();
    // The count of databases made so far keeps several copies within one test apart.
    c.database = uniqueName("books", int(m_databases.size()));
    c.schema = NewFolderTemplate::schema();
    // A small template copies faster as files than block by block through the log.
    const QString create = QStringLiteral("CREATE DATABASE \"%1\" TEMPLATE \"%2\" STRATEGY FILE_COPY");
    ASSERT_TRUE(onServer({create.arg(c.database, made.database())}, &err)) << err.toStdString();
    // Recorded before the connection file is written, so TearDown drops the database even if the
    // write fails.
    m_databases << c.database;
    // Replaces the connection file that prepareFolder wrote for folder() only; its random schema
    // stays in m_schemas, where DROP ... IF EXISTS handles it. Folders from makeFolder are not
    // copied here.
    ASSERT_TRUE(c.writeConnectionFile(folder(), &err)) << err.toStdString();
}

QString StoreFixture::prepareFolder(const QString &path)
{
    QDir().mkpath(path);
    if (backend() == Backend::PostgreSQL) {
        ConnectionInfo c = pgServer();
        // With pid 4242, random 517 and m_folders 0 this gives "t_4242_517_0"; makeFolder raises
        // m_folders first, so the suffixes differ.
        c.schema = QStringLiteral("t_%1_%2_%3")
                       .arg(QCoreApplication::applicationPid())
                       .arg(QRandomGenerator::global()->generate() % 1000000)
                       .arg(m_folders);
        m_schemas << c.schema;
        QString err;
        // EXPECT rather than ASSERT, because ASSERT_* can only be used in functions that return
        // void.
        EXPECT_TRUE(c.writeConnectionFile(path, &err)) << err.toStdString();
    }
    // Absolute and ending in a separator, the same form that folder() returns.
    return QDir(path).absolutePath() + QLatin1Char('/');
}

QString StoreFixture::folder() const
{
    return m_dir->filePath(QStringLiteral("books")) + QLatin1Char('/');
}

QString StoreFixture::makeFolder()
{
    ++m_folders;
    // The first call makes "books2" with schema suffix 1; the main folder is "books" with suffix
    // 0.
    return prepareFolder(m_dir->filePath(QStringLiteral("books%1").arg(m_folders + 1)));
}

ConnectionInfo StoreFixture::info(const QString &f) const
{
    ConnectionInfo c;
    QString err;
    // On failure the case is marked failed and a default ConnectionInfo is returned.
    EXPECT_TRUE(ConnectionInfo::forFolder(f, &c, &err)) << err.toStdString();
    return c;
}

void StoreFixture::openDb()
{
    QString err;
    ASSERT_TRUE(m_db.open(info(), &err)) << err.toStdString();
}

void StoreFixture::createTables(const QStringList &tables)
{
    for (const QString &t : tables) {
        const TableDef *def = tableDef(t);
        // Stops at the first unknown table or failed create; createTable reports success as 0.
        ASSERT_NE(def, nullptr) << t.toStdString();
        QString err;
        ASSERT_EQ(m_db.createTable(*def, &err), 0) << t.toStdString() << ": " << err.toStdString();
    }
}

} // namespace orv::test
