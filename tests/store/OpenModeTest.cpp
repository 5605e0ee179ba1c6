/*
 * Tests how Database::open and DataFolder::open behave under each OpenMode. Existing and ReadOnly
 * never make a store where there is none, a store this program did not make is refused in every
 * mode, an empty SQLite file counts as no store, and a ReadOnly store reads but refuses writes.
 * RecordingPrompt stands in for the user: it agrees to every question and keeps error and warning
 * texts. snapshot renders the store as text before and after each attempt, so an unchanged
 * snapshot shows that a refused open wrote nothing.
 */
#include "store/DataFolder.h"
#include "store/Database.h"
#include "store/Prompt.h"
#include "store/SaveGuard.h"
#include "support/StoreFixture.h"
#include "support/StoreSnapshot.h"

#include <QFile>
#include <QSqlQuery>

namespace orv {
namespace {

// Says yes to every question and keeps what it was told.
class RecordingPrompt : public Prompt {
public:
    void error(const QString &text) override { errors << text; }
    // Warnings go into the same list as errors, so a test sees every message shown.
    void warning(const QString &text) override { errors << text; }
    void information(const QString &) override {}
    bool question(const QString &) override { return true; }
    bool confirmation(const QString &) override { return true; }
    // Text and password requests are declined, so no test can go on by typing an answer.
    bool input(const QString &, const QString &, QString *) override { return false; }
    bool password(const QString &, const QString &, QString *) override { return false; }
    QStringList errors;
};

class OpenModeTest : public test::StoreFixture {
protected:
    QString snapshot(const QString &dataFolder) { return test::storeSnapshot(info(dataFolder), dataFolder); }

    RecordingPrompt m_prompt;
};

TEST_P(OpenModeTest, OnlyCreateMakesAStoreWhereThereIsNone)
{
    const QString before = snapshot(folder());
    for (OpenMode mode : {OpenMode::Existing, OpenMode::ReadOnly}) {
        Database db;
        QString err;
        // Both the low-level open and the DataFolder open must fail, flag the store as missing and
        // point to init.
        EXPECT_FALSE(db.open(info(), mode, &err));
        EXPECT_TRUE(db.missingStore());
        EXPECT_TRUE(err.contains(QStringLiteral("holds no data folder (run init first)"))) << err.toStdString();
        DataFolder df(m_prompt);
        DataFolder::Options options;
        options.mode = mode;
        EXPECT_FALSE(df.open(folder(), options, &err));
        EXPECT_EQ(snapshot(folder()), before) << "mode " << int(mode);
    }
    DataFolder df(m_prompt);
    QString err;
    // An open without options creates the store. After that, both restricted modes open it, and
    // only ReadOnly reports read-only.
    ASSERT_TRUE(df.open(folder(), &err)) << err.toStdString();
    df.close();
    for (OpenMode mode : {OpenMode::Existing, OpenMode::ReadOnly}) {
        DataFolder again(m_prompt);
        DataFolder::Options options;
        options.mode = mode;
        EXPECT_TRUE(again.open(folder(), options, &err)) << err.toStdString();
        EXPECT_EQ(again.db().isReadOnly(), mode == OpenMode::ReadOnly);
    }
}

TEST_P(OpenModeTest, AStoreOfAnotherProgramIsLeftExactlyAsItWas)
{
    {
        // Written the way another program would: no WAL, no collation.
        ConnectionInfo c = info();
        // On SQLite the file is written through a separate Qt connection. On the other backend,
        // the program's own collation is dropped so the store lacks it.
        if (c.backend == Backend::SQLite) {
            QSqlDatabase raw = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("foreign"));
            raw.setDatabaseName(c.sqliteFile);
            ASSERT_TRUE(raw.open());
            QSqlQuery(raw).exec(QStringLiteral("CREATE TABLE customers (id integer, name text)"));
            QSqlQuery(raw).exec(QStringLiteral("INSERT INTO customers VALUES (1, 'x')"));
            raw.close();
        } else {
            openDb();
            ASSERT_TRUE(m_db.exec(QStringLiteral("DROP COLLATION IF EXISTS orvanel_ci")));
            ASSERT_TRUE(m_db.exec(QStringLiteral("CREATE TABLE customers (id integer, name text)")));
            m_db.close();
        }
        // removeDatabase comes after the QSqlDatabase handle has gone out of scope, because Qt
        // warns when a connection is removed while a handle still uses it.
        QSqlDatabase::removeDatabase(QStringLiteral("foreign"));
    }
    const QString before = snapshot(folder());
    // Even Create must refuse, and the snapshot must stay identical in each mode.
    for (OpenMode mode : {OpenMode::Create, OpenMode::Existing, OpenMode::ReadOnly}) {
        DataFolder df(m_prompt);
        DataFolder::Options options;
        options.mode = mode;
        QString err;
        EXPECT_FALSE(df.open(folder(), options, &err));
        EXPECT_TRUE(err.contains(QStringLiteral("is not an Orvanel data folder"))) << err.toStdString();
        EXPECT_EQ(snapshot(folder()), before) << "mode " << int(mode);
    }
    if (backend() == Backend::SQLite) {
        QSqlDatabase raw = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("journal"));
        raw.setDatabaseName(info().sqliteFile);
        ASSERT_TRUE(raw.open());
        QSqlQuery q(raw);
        // The journal mode still reads "delete", so no open attempt switched the foreign file's
        // journal mode.
        ASSERT_TRUE(q.exec(QStringLiteral("PRAGMA journal_mode")) && q.next());
        EXPECT_EQ(q.value(0).toString(), QStringLiteral("delete"));
        q.finish();
        raw.close();
        // The handle is reset before removeDatabase, for the same reason as above.
        raw = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("journal"));
    }
}

TEST_P(OpenModeTest, AnEmptyFileIsNoStoreButCreateFillsIt)
{
    if (backend() != Backend::SQLite)
        GTEST_SKIP() << "a file of its own is SQLite's";
    // Opening write-only creates a zero-byte file where the store file belongs.
    QFile empty(info().sqliteFile);
    ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    empty.close();
    for (OpenMode mode : {OpenMode::Existing, OpenMode::ReadOnly}) {
        DataFolder df(m_prompt);
        DataFolder::Options options;
        options.mode = mode;
        QString err;
        EXPECT_FALSE(df.open(folder(), options, &err));
        EXPECT_TRUE(err.contains(QStringLiteral("holds no data folder"))) << err.toStdString();
        // A refused open must not write even a header into the empty file.
        EXPECT_EQ(QFileInfo(info().sqliteFile).size(), 0);
    }
    DataFolder df(m_prompt);
    QString err;
    // An open without options, which creates a store, fills the empty file.
    EXPECT_TRUE(df.open(folder(), &err)) << err.toStdString();
}

TEST_P(OpenModeTest, AReadOnlyStoreReadsAndRefusesEverySave)
{
    {
        // The inner block ends this DataFolder before the snapshot, so the read-only open below
        // finds the row written here.
        DataFolder df(m_prompt);
        QString err;
        ASSERT_TRUE(df.open(folder(), &err)) << err.toStdString();
        ASSERT_TRUE(df.db().exec(QStringLiteral("INSERT INTO \"FileCur\" (\"Seq\", \"EName\") VALUES (1, 'Dollar')"), &err))
            << err.toStdString();
    }
    const QString before = snapshot(folder());
    DataFolder df(m_prompt);
    DataFolder::Options options;
    options.mode = OpenMode::ReadOnly;
    QString err;
    ASSERT_TRUE(df.open(folder(), options, &err)) << err.toStdString();
    EXPECT_EQ(df.db().rowCount(QStringLiteral("FileCur")), 1);
    EXPECT_FALSE(df.db().startTransaction(&err));
    // The refused transaction reports Database::kReadOnlyMessage exactly.
    EXPECT_EQ(err, QLatin1String(Database::kReadOnlyMessage));
    EXPECT_EQ(beginSave(df.db(), m_prompt), SaveStart::Failed);
    // beginSave shows the read-only message once through the prompt and reports Failed.
    EXPECT_EQ(m_prompt.errors, QStringList{QLatin1String(Database::kReadOnlyMessage)});
    // A write that bypasses the save guard is refused by the store itself.
    EXPECT_FALSE(df.db().exec(QStringLiteral("DELETE FROM \"FileCur\""), &err));
    df.close();
    // Compared after close, so any file change made while the store was open is caught.
    EXPECT_EQ(snapshot(folder()).toStdString(), before.toStdString());
}

ORV_BOTH_BACKENDS(OpenModeTest);

} // namespace
} // namespace orv
