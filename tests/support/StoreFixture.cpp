#include "StoreFixture.h"

#include "store/Schema.h"

#include <QCoreApplication>
#include <QDir>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlQuery>

namespace orv::test {

namespace {

bool pgConfigured()
{
    return !qEnvironmentVariableIsEmpty("ORVANEL_PG_PORT");
}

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

void dropSchemas(const QStringList &schemas)
{
    if (schemas.isEmpty())
        return;
    const ConnectionInfo c = pgServer();
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("fixture-drop"));
        db.setHostName(c.host);
        db.setPort(c.port);
        db.setUserName(c.user);
        db.setDatabaseName(c.database);
        if (db.open()) {
            QSqlQuery q(db);
            q.exec(QStringLiteral("SET client_min_messages TO warning"));
            for (const QString &s : schemas)
                q.exec(QStringLiteral("DROP SCHEMA IF EXISTS \"%1\" CASCADE").arg(s));
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("fixture-drop"));
}

} // namespace

std::string backendName(const ::testing::TestParamInfo<Backend> &info)
{
    return info.param == Backend::SQLite ? "SQLite" : "PostgreSQL";
}

void StoreFixture::SetUp()
{
    if (backend() == Backend::PostgreSQL && !pgConfigured()) {
        if (qEnvironmentVariableIsSet("ORVANEL_REQUIRE_PG"))
            FAIL() << "ORVANEL_REQUIRE_PG is set but no PostgreSQL server is configured";
        GTEST_SKIP() << "no PostgreSQL server configured (ORVANEL_PG_PORT)";
    }
    m_dir = std::make_unique<QTemporaryDir>();
    ASSERT_TRUE(m_dir->isValid());
    prepareFolder(m_dir->filePath(QStringLiteral("books")));
}

void StoreFixture::TearDown()
{
    m_db.close();
    dropSchemas(m_schemas);
}

QString StoreFixture::prepareFolder(const QString &path)
{
    QDir().mkpath(path);
    if (backend() == Backend::PostgreSQL) {
        ConnectionInfo c = pgServer();
        c.schema = QStringLiteral("t_%1_%2_%3")
                       .arg(QCoreApplication::applicationPid())
                       .arg(QRandomGenerator::global()->generate() % 1000000)
                       .arg(m_folders);
        m_schemas << c.schema;
        QString err;
        EXPECT_TRUE(c.writeConnectionFile(path, &err)) << err.toStdString();
    }
    return QDir(path).absolutePath() + QLatin1Char('/');
}

QString StoreFixture::folder() const
{
    return m_dir->filePath(QStringLiteral("books")) + QLatin1Char('/');
}

QString StoreFixture::makeFolder()
{
    ++m_folders;
    return prepareFolder(m_dir->filePath(QStringLiteral("books%1").arg(m_folders + 1)));
}

ConnectionInfo StoreFixture::info(const QString &f) const
{
    ConnectionInfo c;
    QString err;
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
        ASSERT_NE(def, nullptr) << t.toStdString();
        QString err;
        ASSERT_EQ(m_db.createTable(*def, &err), 0) << t.toStdString() << ": " << err.toStdString();
    }
}

} // namespace orv::test
