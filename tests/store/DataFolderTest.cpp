/*
 * Tests DataFolder opening a folder: an empty folder gets every table with its exact dictionary, a
 * trailing separator makes no difference, tables whose stored dictionary differs are upgraded only
 * after a confirmation and keep their same-named fields, a declined upgrade leaves the table as
 * stored, and paths that are not folders and stores of other programs are refused without being
 * changed. Sample data is offered only in a new folder. A ScriptedPrompt answers each question
 * from the queue filled by queueAnswer and records what was asked. The upgrade tests first build
 * an older store through the fixture's m_db and restructureTable, close it, and then open the
 * folder with DataFolder.
 */
#include "store/Prompt.h"
#include "store/DataFolder.h"
#include "store/Schema.h"
#include "store/Settings.h"
#include "support/StoreFixture.h"
#include "support/StoreSnapshot.h"

#include <QDir>
#include <QFile>

namespace orv {
namespace {

class DataFolderTest : public test::StoreFixture {
protected:
    // One prompt shared by every DataFolder a test opens; clear resets it between opens.
    ScriptedPrompt m_prompt;
};

// A dictionary as an older program version wrote it: without `Private`,
// with a field that has gone since, and `Name` narrower.
TableDef olderFileAcc()
{
    // This relies on the dictionary order: Private must be the last field and Name must sit at
    // index 5.
    TableDef d = *tableDef(QStringLiteral("FileAcc"));
    d.fields.removeLast(); // Private
    d.fields.append(FieldDef{QStringLiteral("OldField"), FieldType::Int32, 0});
    d.fields[5].size = 30; // Name
    return d;
}

TEST_P(DataFolderTest, EmptyFolderGetsEveryTableWithItsExactDictionary)
{
    DataFolder df(m_prompt);
    QString err;
    ASSERT_TRUE(df.open(folder(), &err)) << err.toStdString();
    EXPECT_TRUE(df.isOpen());
    EXPECT_TRUE(m_prompt.entries().isEmpty()) << "nothing to ask in a new folder without samples";
    QStringList expected = DataFolder::openingOrder();
    QStringList actual = df.db().tables();
    expected.sort();
    actual.sort();
    EXPECT_EQ(actual, expected);
    // The sorted lists being equal, with counts matching allTableDefs, means openingOrder names
    // each table exactly once.
    EXPECT_EQ(expected.size(), allTableDefs().size());
    for (const TableDef &def : allTableDefs()) {
        TableDef stored;
        ASSERT_TRUE(df.db().readStoredDictionary(def.name, &stored)) << def.name.toStdString();
        // Each stored dictionary must equal the program's definition, and each table starts empty.
        EXPECT_EQ(stored, def) << def.name.toStdString();
        EXPECT_EQ(df.db().rowCount(def.name), 0);
    }
    // Standing cursors, with their fixed ranges and masters.
    ASSERT_NE(df.cursor(QStringLiteral("FilePrd"), QStringLiteral("CodeIdx"), QStringLiteral("UndCons1")), nullptr);
    ASSERT_NE(df.cursor(QStringLiteral("FileSCh"), QStringLiteral("NumIdx"), QStringLiteral("AType4")), nullptr);
    // A name with no standing cursor gives nullptr, not a new cursor.
    EXPECT_EQ(df.cursor(QStringLiteral("FileSCh"), QStringLiteral("NumIdx"), QStringLiteral("AType5")), nullptr);
    df.close();
    EXPECT_FALSE(df.isOpen());
}

TEST_P(DataFolderTest, PathWithOrWithoutTrailingSeparatorOpensTheSameFolder)
{
    QString path = folder();
    // folder() ends in a separator; it is removed here, and dataPath is expected to put it back.
    path.chop(1);
    {
        // This DataFolder is destroyed at the closing brace before the same folder is reopened
        // with the separator added; one row proves it is the same store.
        DataFolder df(m_prompt);
        QString err;
        ASSERT_TRUE(df.open(path, &err)) << err.toStdString();
        EXPECT_EQ(df.dataPath(), folder());
        Cursor *acc = df.cursor(QStringLiteral("FileAcc"), QStringLiteral("SeqIdx"));
        ASSERT_TRUE(acc->insert());
        acc->setValue(QStringLiteral("Code"), QStringLiteral("1101"));
        ASSERT_TRUE(acc->post());
    }
    DataFolder df(m_prompt);
    QString err;
    ASSERT_TRUE(df.open(path + QLatin1Char('/'), &err)) << err.toStdString();
    EXPECT_EQ(df.db().rowCount(QStringLiteral("FileAcc")), 1);
    EXPECT_TRUE(m_prompt.entries().isEmpty());
}

TEST_P(DataFolderTest, UpgradeAsksOncePerChangedTableAndKeepsSameNamedFields)
{
    openDb();
    // Build an older folder: FileAcc and FileUsr with older dictionaries.
    {
        DataFolder df(m_prompt);
        QString err;
        ASSERT_TRUE(df.open(folder(), &err)) << err.toStdString();
    }
    TableDef oldAcc = olderFileAcc();
    TableDef oldUsr = *tableDef(QStringLiteral("FileUsr"));
    oldUsr.fields.removeLast(); // SecurityLevel
    QString err;
    // Each entry maps a kept field onto itself, e.g. "Code=Code"; OldField has no counterpart in
    // the current table, so it is left out.
    QStringList accMap, usrMap;
    for (const FieldDef &f : oldAcc.fields)
        if (f.name != QLatin1String("OldField"))
            accMap << f.name + QLatin1Char('=') + f.name;
    for (const FieldDef &f : oldUsr.fields)
        usrMap << f.name + QLatin1Char('=') + f.name;
    ASSERT_TRUE(m_db.restructureTable(oldAcc, accMap, &err)) << err.toStdString();
    ASSERT_TRUE(m_db.restructureTable(oldUsr, usrMap, &err)) << err.toStdString();
    {
        Cursor acc(m_db, QStringLiteral("FileAcc"));
        ASSERT_TRUE(acc.open());
        EXPECT_EQ(acc.def(), oldAcc);
        // Rows are written under the old dictionary, including OldField and a 2-byte Subs.
        for (int i = 1; i <= 3; ++i) {
            ASSERT_TRUE(acc.insert());
            acc.setValue(QStringLiteral("Code"), QString::number(1100 + i));
            acc.setValue(QStringLiteral("Num"), i);
            acc.setValue(QStringLiteral("Name"), QStringLiteral("Cash %1").arg(i));
            acc.setValue(QStringLiteral("cbCash"), 10.5 * i);
            acc.setValue(QStringLiteral("OldField"), 7);
            acc.setValue(QStringLiteral("Subs"), QByteArray("\x05\x00", 2));
            ASSERT_TRUE(acc.post()) << acc.lastError().toStdString();
        }
    }
    // m_db is closed before DataFolder opens the folder itself.
    m_db.close();

    // One yes answer per changed table; exactly two confirmations are expected.
    m_prompt.queueAnswer(true);
    m_prompt.queueAnswer(true);
    DataFolder df(m_prompt);
    ASSERT_TRUE(df.open(folder(), &err)) << err.toStdString();
    EXPECT_EQ(m_prompt.texts(ScriptedPrompt::Kind::Confirmation),
              QStringList(2, QStringLiteral("There is upgrade for database, Are you sure ?")));
    TableDef stored;
    ASSERT_TRUE(df.db().readStoredDictionary(QStringLiteral("FileAcc"), &stored));
    EXPECT_EQ(stored, *tableDef(QStringLiteral("FileAcc")));
    Cursor acc(df.db(), QStringLiteral("FileAcc"), QStringLiteral("CodeIdx"));
    ASSERT_TRUE(acc.open());
    int n = 0;
    for (bool ok = acc.first(); ok; ok = acc.next()) {
        ++n;
        // Same-named fields are copied, Subs keeping its first bytes, while the new Private reads
        // 0 and OldField no longer exists.
        EXPECT_EQ(acc.asString(QStringLiteral("Code")), QString::number(1100 + n));
        EXPECT_EQ(acc.asString(QStringLiteral("Name")), QStringLiteral("Cash %1").arg(n));
        EXPECT_EQ(acc.asDouble(QStringLiteral("cbCash")), 10.5 * n);
        EXPECT_EQ(acc.asBytes(QStringLiteral("Subs")).left(2), QByteArray("\x05\x00", 2));
        EXPECT_EQ(acc.asInt(QStringLiteral("Private")), 0);
        EXPECT_LT(acc.fieldIndex(QStringLiteral("OldField")), 0) << "the field has gone";
    }
    EXPECT_EQ(n, 3);
    // Automatic keys go on after the copied ones.
    ASSERT_TRUE(acc.insert());
    acc.setValue(QStringLiteral("Code"), QStringLiteral("2000"));
    acc.setValue(QStringLiteral("Num"), 99);
    ASSERT_TRUE(acc.post()) << acc.lastError().toStdString();
    // The copied rows hold Seq 1 to 3, so the next automatic key is 4.
    EXPECT_EQ(acc.asInt(QStringLiteral("Seq")), 4);
    df.close();

    // Opened again: nothing left to upgrade.
    m_prompt.clear();
    // Reopening asks nothing: the stored dictionaries now match.
    ASSERT_TRUE(df.open(folder(), &err)) << err.toStdString();
    EXPECT_TRUE(m_prompt.entries().isEmpty());
}

TEST_P(DataFolderTest, DeclinedUpgradeUsesTheTableAsStored)
{
    openDb();
    {
        DataFolder df(m_prompt);
        QString err;
        ASSERT_TRUE(df.open(folder(), &err)) << err.toStdString();
    }
    const TableDef oldAcc = olderFileAcc();
    QStringList map;
    for (const FieldDef &f : oldAcc.fields)
        if (f.name != QLatin1String("OldField"))
            map << f.name + QLatin1Char('=') + f.name;
    QString err;
    ASSERT_TRUE(m_db.restructureTable(oldAcc, map, &err)) << err.toStdString();
    m_db.close();

    // A single "no" answer; open still succeeds and the table keeps its older dictionary.
    m_prompt.queueAnswer(false);
    DataFolder df(m_prompt);
    ASSERT_TRUE(df.open(folder(), &err)) << "a declined upgrade is not a failure: " << err.toStdString();
    EXPECT_EQ(m_prompt.texts(ScriptedPrompt::Kind::Confirmation).size(), 1);
    Cursor *acc = df.cursor(QStringLiteral("FileAcc"), QStringLiteral("CodeIdx"));
    ASSERT_NE(acc, nullptr);
    ASSERT_TRUE(acc->insert());
    acc->setValue(QStringLiteral("Code"), QStringLiteral("1"));
    // OldField exists in the stored table and Private does not; the failed setValue makes the next
    // post fail with its error, and the post after that succeeds.
    EXPECT_TRUE(acc->setValue(QStringLiteral("OldField"), 3));
    EXPECT_FALSE(acc->setValue(QStringLiteral("Private"), 1));
    EXPECT_FALSE(acc->post()) << "a field the stored table lacks refuses the record";
    EXPECT_EQ(acc->lastError(), QStringLiteral("Unknown field FileAcc.Private"));
    ASSERT_TRUE(acc->post()) << acc->lastError().toStdString();
    EXPECT_EQ(acc->asInt(QStringLiteral("OldField")), 3);
}

TEST_P(DataFolderTest, PathThatIsNotAFolderFailsClearly)
{
    // The file's content is read back afterwards to show the failed open did not overwrite it.
    QFile file(m_dir->filePath(QStringLiteral("plain.txt")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("keep me");
    file.close();
    DataFolder df(m_prompt);
    QString err;
    EXPECT_FALSE(df.open(file.fileName(), &err));
    EXPECT_TRUE(err.contains(QStringLiteral("is not a folder"))) << err.toStdString();
    EXPECT_FALSE(df.isOpen());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("keep me"));

    // A missing path is reported and is not created.
    EXPECT_FALSE(df.open(m_dir->filePath(QStringLiteral("missing")), &err));
    EXPECT_TRUE(err.contains(QStringLiteral("does not exist"))) << err.toStdString();
    EXPECT_FALSE(QDir(m_dir->filePath(QStringLiteral("missing"))).exists());
}

TEST_P(DataFolderTest, StoreOfAnotherProgramIsRefusedAndLeftAlone)
{
    openDb();
    // A foreign table is created directly, and snapshots taken before and after the refused open
    // must match.
    ASSERT_TRUE(m_db.exec(QStringLiteral("CREATE TABLE customers (id integer, name text)")));
    ASSERT_TRUE(m_db.exec(QStringLiteral("INSERT INTO customers VALUES (1, 'x')")));
    m_db.close();
    const QString before = test::storeSnapshot(info(), folder());
    DataFolder df(m_prompt);
    QString err;
    EXPECT_FALSE(df.open(folder(), &err));
    EXPECT_TRUE(err.contains(QStringLiteral("is not an Orvanel data folder"))) << err.toStdString();
    // Our store refuses to open it now; what is there shows it was left alone.
    EXPECT_EQ(test::storeSnapshot(info(), folder()), before);
    // On PostgreSQL the snapshot is also checked to show the foreign table and none of this
    // program's tables.
    if (backend() == Backend::PostgreSQL) {
        EXPECT_TRUE(before.contains(QStringLiteral("table customers"))) << before.toStdString();
        EXPECT_FALSE(before.contains(QStringLiteral("table FileAcc"))) << before.toStdString();
    }
}

TEST_P(DataFolderTest, SamplesAreOfferedInANewFolderOnly)
{
    QTemporaryDir program;
    // A program folder with a Samples copy; options.programFolder points DataFolder at it.
    ASSERT_TRUE(QDir().mkpath(program.filePath(QStringLiteral("Samples"))));
    const QDir shipped(QStringLiteral(ORVANEL_SOURCE_DIR "/data/Samples"));
    for (const QString &f : shipped.entryList(QDir::Files))
        ASSERT_TRUE(QFile::copy(shipped.filePath(f), program.filePath(QStringLiteral("Samples/") + f)));
    DataFolder::Options options;
    options.programFolder = program.path();
    const QString question = QStringLiteral("Do you want to get sample chart of account ?");

    // Declined: an empty chart and no settings.
    const QString declined = makeFolder();
    m_prompt.queueAnswer(false);
    DataFolder df(m_prompt);
    QString err;
    ASSERT_TRUE(df.open(declined, options, &err)) << err.toStdString();
    EXPECT_EQ(m_prompt.texts(ScriptedPrompt::Kind::Question), QStringList{question});
    EXPECT_EQ(df.db().rowCount(QStringLiteral("FileAcc")), 0);
    EXPECT_EQ(df.db().rowCount(QStringLiteral("FileDefs")), 0);
    df.close();

    // Accepted: accounts, their search copy, shapes, classes and settings
    // that point at the sample accounts.
    m_prompt.clear();
    m_prompt.queueAnswer(true);
    ASSERT_TRUE(df.open(folder(), options, &err)) << err.toStdString();
    // Accepting loads more than 50 accounts, one FileAccHlp row per account and a single FileDefs
    // row; the default cash account in settings must be a sample account of Kind 1.
    const qint64 accounts = df.db().rowCount(QStringLiteral("FileAcc"));
    EXPECT_GT(accounts, 50);
    EXPECT_EQ(df.db().rowCount(QStringLiteral("FileAccHlp")), accounts);
    EXPECT_GT(df.db().rowCount(QStringLiteral("FileDiamShape")), 0);
    EXPECT_GT(df.db().rowCount(QStringLiteral("FileProdClass")), 0);
    EXPECT_EQ(df.db().rowCount(QStringLiteral("FileDefs")), 1);
    Settings settings;
    ASSERT_TRUE(settings.load(df.db(), df.dataPath(), &err)) << err.toStdString();
    const int cash = settings.block.defaultAccount(DefaultAccount::Cash);
    Cursor acc(df.db(), QStringLiteral("FileAcc"));
    ASSERT_TRUE(acc.open());
    ASSERT_TRUE(acc.findKey({cash}));
    EXPECT_EQ(acc.asInt(QStringLiteral("Kind")), 1);
    df.close();

    // Opened again: nothing is offered.
    m_prompt.clear();
    // Reopening offers nothing and keeps the same number of accounts.
    ASSERT_TRUE(df.open(folder(), options, &err)) << err.toStdString();
    EXPECT_TRUE(m_prompt.entries().isEmpty());
    EXPECT_EQ(df.db().rowCount(QStringLiteral("FileAcc")), accounts);
}

ORV_BOTH_BACKENDS(DataFolderTest);

// Files that are not databases: SQLite only, since a server schema has no file.
TEST(DataFolderFileTest, DamagedOrForeignDatabaseFileIsNeverOverwritten)
{
    // One case is plain text; the other starts with the SQLite file header followed by filler
    // bytes.
    const QByteArray cases[] = {
        QByteArray("this is not a database at all, just some text that is long enough"),
        QByteArray("SQLite format 3\0", 16) + QByteArray(4000, '\xAB'),
    };
    for (const QByteArray &content : cases) {
        QTemporaryDir dir;
        // The file takes the name the SQLite backend uses, so DataFolder tries to open it.
        QFile db(dir.filePath(QLatin1String(ConnectionInfo::kSqliteFileName)));
        ASSERT_TRUE(db.open(QIODevice::WriteOnly));
        db.write(content);
        db.close();
        ScriptedPrompt prompt;
        DataFolder df(prompt);
        QString err;
        EXPECT_FALSE(df.open(dir.path(), &err));
        EXPECT_FALSE(err.isEmpty());
        df.close();
        ASSERT_TRUE(db.open(QIODevice::ReadOnly));
        // Both cases must fail with a message and leave the file's bytes as written.
        EXPECT_EQ(db.readAll(), content);
    }
}

} // namespace
} // namespace orv
