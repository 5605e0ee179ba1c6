/*
 * Exercises the command-line backup and restore of a books folder, and the library calls behind
 * them, on both database backends. The fixture wraps the CLI backup and restore commands, sending
 * a password on stdin when one is given. It reads folders back through read-only connections as
 * sorted, backend-neutral rows, so folders on SQLite and PostgreSQL compare equal. Tests post
 * entries, take an archive, change the folder and restore, then compare tables and audit rows.
 * Refused, stopped and killed restores must leave a hash of the whole folder unchanged. Separate
 * tests cover the archive file names and the manifest's refusal rules.
 */
#include "admin/Audit.h"
#include "admin/Backup.h"
#include "admin/ZipArchive.h"
#include "posting/AccountBalances.h"
#include "support/CliBooksFixture.h"
#include "support/StoreSnapshot.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QSqlQuery>
#include <QThread>

#include <csignal>
#include <ostream>
#include <sys/wait.h>
#include <unistd.h>

// Readable values in failure messages.
inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace orv {
namespace {

using test::CliRun;
using test::runCli;

// One entry with three lines: a debit of 75 against credits of 25.5 and 49.5, which sum to 75, so
// it balances. Each post adds three FileEnt rows, which is why line counts below are checked as
// multiples of 3.
const QByteArray kEntry = R"({"document":"entry","Date":"2026-03-01","lines":[)"
                          R"({"Account":"110101","Debit":true,"Amount":75},)"
                          R"({"Account":"210101","Debit":false,"Amount":25.5},)"
                          R"({"Account":"210101","Debit":false,"Amount":49.5}]})";

// Returns the Latin-1 text unchanged; turns the message constants into QStrings to search the CLI
// output for.
QString tr(const char *text) { return QString::fromLatin1(text); }

class BackupTest : public test::CliBooksFixture {
protected:
    // With a password, --password-stdin is added and the password plus a newline is sent on stdin;
    // without one, no input is sent at all.
    CliRun backup(const QString &from, const QString &archive, const QByteArray &password = {})
    {
        QStringList args = {QStringLiteral("backup"), from, QStringLiteral("--out"), archive};
        if (!password.isEmpty())
            args << QStringLiteral("--password-stdin");
        return runCli(args, password.isEmpty() ? QByteArray() : password + '\n');
    }
    // --yes answers the confirmation, so the restore runs unattended; the password is handled as
    // in backup().
    CliRun restore(const QString &into, const QString &archive, const QByteArray &password = {})
    {
        QStringList args = {QStringLiteral("restore"), into, archive, QStringLiteral("--yes")};
        if (!password.isEmpty())
            args << QStringLiteral("--password-stdin");
        return runCli(args, password.isEmpty() ? QByteArray() : password + '\n');
    }
    // Archives live in the test's directory, outside the data folder, so a restore does not touch
    // them.
    QString archive(const char *name) const { return m_dir->filePath(QLatin1String(name)); }

    // A table's rows, values as the program reads them (so the two backends
    // compare), sorted.
    static QStringList rowsOf(Database &db, const QString &table)
    {
        // The dictionary gives the field list; its order fixes the order of cells in each row.
        TableDef def;
        EXPECT_TRUE(db.dictionary(table, &def)) << table.toStdString();
        QSqlQuery q(db.sql());
        EXPECT_TRUE(q.exec(QStringLiteral("SELECT * FROM %1").arg(db.quote(table))));
        QStringList rows;
        while (q.next()) {
            QStringList cells;
            for (const FieldDef &f : def.fields) {
                // Going through SqlDialect::fromSql per field makes a value read the same
                // whichever backend stored it, and binary fields become hex so they join as text.
                const QVariant v = SqlDialect::fromSql(f, q.value(f.name));
                cells << (f.isBinary() ? QString::fromLatin1(v.toByteArray().toHex()) : v.toString());
            }
            // A row is its cells joined by '|', e.g. a FileProdImg row becomes "1|" followed by
            // the image bytes in hex.
            rows << cells.join(QLatin1Char('|'));
        }
        // Sorting removes any dependence on the order in which a backend returns rows.
        rows.sort();
        return rows;
    }
    // Every table of a folder; `skip` leaves tables out.
    static QMap<QString, QStringList> tablesOf(const QString &folder, const QStringList &skip = {})
    {
        QMap<QString, QStringList> out;
        ConnectionInfo c;
        QString err;
        Database db;
        // Opened read-only, so reading a folder for comparison does not write to it.
        EXPECT_TRUE(ConnectionInfo::forFolder(folder, &c, &err) && db.open(c, OpenMode::ReadOnly, &err))
            << err.toStdString();
        for (const QString &t : db.tables())
            if (!skip.contains(t))
                out.insert(t, rowsOf(db, t));
        // The record of the trail's newest row goes with the trail.
        if (skip.contains(QStringLiteral("FileAudit")))
            out[QStringLiteral("FileSecurity")].removeIf(
                [](const QString &row) { return row.section(QLatin1Char('|'), 1, 1) == QLatin1String("AuditHead"); });
        return out;
    }
    // What must not change when a restore is refused or fails.
    QString state(const QString &folder) const
    {
        // FileAudit is not skipped here, so a refused restore that added an audit row would also
        // change the state.
        const QMap<QString, QStringList> t = tablesOf(folder);
        QCryptographicHash h(QCryptographicHash::Sha1);
        for (auto it = t.begin(); it != t.end(); ++it)
            h.addData((it.key() + it.value().join(QLatin1Char('\n'))).toUtf8());
        // The store snapshot of the folder is prefixed to the hash, so one string comparison
        // catches a change to either the rows or the store.
        return test::storeSnapshot(info(folder), folder) + QLatin1Char(' ') + QString::fromLatin1(h.result().toHex());
    }
    // Counts the FileEnt rows of the folder as tablesOf reads them.
    int entries(const QString &folder) { return int(tablesOf(folder).value(QStringLiteral("FileEnt")).size()); }

    // No half document: each entry's lines balance, and the balances stored
    // on the accounts are what a rebuild from the lines gives.
    void expectBalanced(const QString &folder)
    {
        ScriptedPrompt prompt;
        Books books(prompt);
        QString err;
        ASSERT_TRUE(books.open(folder, &err) && books.loadSettings(false, &err)) << err.toStdString();
        QSqlQuery q(books.db().sql());
        // The signed sum puts debits positive and credits negative per EntryNum; for kEntry, 75 −
        // 25.5 − 49.5 = 0. The count goes into the failure message.
        ASSERT_TRUE(q.exec(QStringLiteral("SELECT \"EntryNum\", sum(CASE WHEN \"Debit\" THEN \"Amount\" ELSE -\"Amount\" "
                                          "END), count(*) FROM \"FileEnt\" GROUP BY \"EntryNum\"")));
        while (q.next())
            EXPECT_NEAR(q.value(1).toDouble(), 0, 1e-9) << "entry " << q.value(0).toInt() << " has "
                                                        << q.value(2).toInt() << " lines";
        // The result set is released before the posting unit starts on the same connection.
        q.finish();
        const QStringList stored = rowsOf(books.db(), QStringLiteral("FileAcc"));
        // The rebuild runs inside a posting unit that is cancelled rather than committed once the
        // rebuilt rows are read, so the comparison keeps nothing.
        PostingUnit unit(books);
        ASSERT_EQ(unit.begin(), SaveStart::Started);
        RebuildResult r;
        ASSERT_TRUE(RebuildAccountBalances(books, &r, &err)) << err.toStdString();
        const QStringList rebuilt = rowsOf(books.db(), QStringLiteral("FileAcc"));
        unit.cancel();
        // A rebuild that saw no lines would pass trivially; lines > 0 rules that out.
        EXPECT_EQ(r.orphanLines, 0);
        EXPECT_GT(r.lines, 0);
        EXPECT_EQ(rebuilt, stored);
    }

    // A data folder of the other kind: SQLite when the fixture's is
    // PostgreSQL. Empty folders get their tables from init.
    QString sqliteFolder(const char *name)
    {
        // The trailing '/' matters: callers build paths by appending names, as in folder() +
        // safetyBackupName(...).
        const QString f = m_dir->filePath(QLatin1String(name)) + QLatin1Char('/');
        QDir().mkpath(f);
        return f;
    }
    void init(const QString &folder)
    {
        // The CLI init creates the tables in the folder; it must exit with 0.
        const CliRun r = runCli({QStringLiteral("init"), folder});
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    }
    // Lines of entries, counted on a connection of its own.
    qint64 lines(const QString &folder)
    {
        ConnectionInfo c;
        QString err;
        Database db;
        EXPECT_TRUE(ConnectionInfo::forFolder(folder, &c, &err) && db.open(c, OpenMode::ReadOnly, &err))
            << err.toStdString();
        // Read on a fresh read-only connection, so the count can be taken while another process is
        // posting.
        return db.rowCount(QStringLiteral("FileEnt"));
    }
    qint64 auditRows(const QString &folder, AuditAction action)
    {
        ConnectionInfo c;
        QString err;
        Database db;
        QVariantList row;
        // A parameterized count of FileAudit rows for one action; if the query fails, row stays
        // empty and value(0) gives 0.
        EXPECT_TRUE(ConnectionInfo::forFolder(folder, &c, &err) && db.open(c, OpenMode::ReadOnly, &err)
                    && db.queryRow(QStringLiteral("SELECT count(*) FROM \"FileAudit\" WHERE \"Action\" = ?"),
                                   {int(action)}, &row, &err))
            << err.toStdString();
        return row.value(0).toLongLong();
    }
    // The product picture of Seq 1, written behind the program's back.
    void setPicture(const QByteArray &image)
    {
        // Opens the fixture's own connection if needed and closes it again at the end, so it is
        // not held open while CLI processes run.
        if (!m_db.isOpen())
            openDb();
        QString err;
        // All pictures are deleted first, so FileProdImg ends with exactly one row: Seq 1 with the
        // given bytes.
        ASSERT_TRUE(m_db.exec(QStringLiteral("DELETE FROM \"FileProdImg\""), &err)) << err.toStdString();
        ASSERT_TRUE(m_db.exec(QStringLiteral("INSERT INTO \"FileProdImg\" (\"Seq\", \"Image\") VALUES (1, ?)"), &err,
                              {image}))
            << err.toStdString();
        m_db.close();
    }
    // Rows as "Seq|hex", as rowsOf formats them.
    QStringList pictures() { return tablesOf(folder()).value(QStringLiteral("FileProdImg")); }
};

// The audit trail grows with every backup and restore, and pictures are not archived, so these two
// tables are left out of before/after comparisons.
const QStringList kNotCompared = {QStringLiteral("FileAudit"), QStringLiteral("FileProdImg")};

TEST_P(BackupTest, ARestorePutsTheTablesBackLeavesPicturesAndKeepsTheFolderInTheSafetyArchive)
{
    ASSERT_EQ(post(kEntry).exitCode, 0);
    setPicture("first");
    const QString x = archive("x.zip");
    const CliRun b = backup(folder(), x);
    ASSERT_EQ(b.exitCode, 0) << b.err.toStdString();
    EXPECT_TRUE(b.out.contains(tr(kBackupDoneText))) << b.out.toStdString();

    // Two entries; the pictures are not among the tables.
    zip::Reader z;
    QString err;
    ASSERT_TRUE(z.open(x, &err)) << err.toStdString();
    // The archive must hold exactly two entries, the manifest and the tables.
    ASSERT_EQ(z.entries().size(), 2);
    QByteArray json;
    ASSERT_EQ(z.read(z.find(QLatin1String(backup::kManifestEntry)), {}, -1, &json, &err), zip::ReadError::None);
    BackupManifest m;
    bool newer = false;
    // fromJson also reports through newer whether a newer program wrote the manifest.
    ASSERT_TRUE(BackupManifest::fromJson(QJsonDocument::fromJson(json).object(), &m, &newer, &err)) << err.toStdString();
    QHash<QString, qint64> rows;
    for (const auto &t : m.tables)
        rows.insert(t.name, t.rows);
    EXPECT_FALSE(rows.contains(QStringLiteral("FileProdImg")));
    // One post of kEntry gives three FileEnt rows.
    EXPECT_EQ(rows.value(QStringLiteral("FileEnt")), 3);
    EXPECT_TRUE(rows.contains(QStringLiteral("FileAudit")));
    EXPECT_EQ(auditRows(folder(), AuditAction::Backup), 1);

    // The tables as archived; a restore must bring these back.
    const auto atBackup = tablesOf(folder(), kNotCompared);
    // A second entry and a new picture make the folder differ from the archive.
    ASSERT_EQ(post(kEntry).exitCode, 0);
    setPicture("second");
    const auto beforeRestore = tablesOf(folder(), kNotCompared);
    const CliRun r = restore(folder(), x);
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(tablesOf(folder(), kNotCompared), atBackup);
    // The picture written after the backup survives the restore, since pictures are not in the
    // archive.
    EXPECT_EQ(pictures(), QStringList{QStringLiteral("1|") + QString::fromLatin1(QByteArray("second").toHex())})
        << "pictures stay as they are";
    EXPECT_EQ(auditRows(folder(), AuditAction::Restore), 1);
    const CliRun v = runCli({QStringLiteral("audit"), folder(), QStringLiteral("--verify")});
    EXPECT_EQ(v.exitCode, 0) << v.out.toStdString();

    // The folder as it was before the restore, kept in the folder itself.
    const QString safety = folder() + safetyBackupName(QDate::currentDate());
    ASSERT_TRUE(QFileInfo::exists(safety));
    ASSERT_EQ(restore(folder(), safety).exitCode, 0);
    EXPECT_EQ(tablesOf(folder(), kNotCompared), beforeRestore);
    expectBalanced(folder());
}

TEST_P(BackupTest, ABackupTakenWhileAnotherProcessPostsRestoresToBooksThatBalanceOnEitherBackend)
{
    ASSERT_EQ(post(kEntry).exitCode, 0);
    const QString stop = m_dir->filePath(QStringLiteral("stop"));
    // The script binds the CLI path to $0, the folder to $1, the entry JSON to $2 and the stop
    // file to $3. It posts in a loop until the stop file exists and exits 1 on the first failed
    // post.
    QProcess writer;
    writer.start(QStringLiteral("bash"),
                 {QStringLiteral("-c"),
                  QStringLiteral("while [ ! -e \"$3\" ]; do \"$0\" post \"$1\" - <<<\"$2\" >/dev/null || exit 1; done"),
                  QStringLiteral(ORVANEL_BIN_DIR "/orvanel-cli"), folder(), QString::fromUtf8(kEntry), stop});
    ASSERT_TRUE(writer.waitForStarted());
    // Waits up to 1500 × 20 ms = 30 s for at least three posted entries (9 lines) before backing
    // up.
    for (int i = 0; i < 1500 && lines(folder()) < 9; ++i)
        QThread::msleep(20);
    QStringList archives;
    // Two backups are taken while the writer keeps posting.
    for (int i = 0; i < 2; ++i) {
        archives << archive(QStringLiteral("during%1.zip").arg(i).toLatin1().constData());
        const CliRun b = backup(folder(), archives.last());
        ASSERT_EQ(b.exitCode, 0) << b.err.toStdString();
    }
    // Creating the stop file ends the writer's loop.
    QFile(stop).open(QIODevice::WriteOnly);
    ASSERT_TRUE(writer.waitForFinished(60000));
    EXPECT_EQ(writer.exitCode(), 0) << writer.readAllStandardError().toStdString();
    const qint64 posted = lines(folder());
    // More than 9 lines shows posts went on during the backups.
    EXPECT_GT(posted, 9);

    for (int i = 0; i < archives.size(); ++i) {
        SCOPED_TRACE(archives[i].toStdString());
        // On PostgreSQL the first backup also goes into an SQLite folder.
        const QString target = i == 0 && backend() == Backend::PostgreSQL ? sqliteFolder("lite") : makeFolder();
        init(target);
        const CliRun r = restore(target, archives[i]);
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        const qint64 got = lines(target);
        // At least the 9 lines present before the backups, at most what was posted in all, and a
        // multiple of 3, so no entry was archived in part.
        EXPECT_GE(got, 9);
        EXPECT_LE(got, posted);
        EXPECT_EQ(got % 3, 0);
        expectBalanced(target);
    }
    if (backend() != Backend::PostgreSQL)
        return;
    // And from that SQLite folder back onto the server.
    const QString lite = m_dir->filePath(QStringLiteral("lite")) + QLatin1Char('/');
    const QString back = archive("back.zip");
    ASSERT_EQ(backup(lite, back).exitCode, 0);
    const QString server = makeFolder();
    init(server);
    const CliRun r = restore(server, back);
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(tablesOf(server, kNotCompared), tablesOf(lite, kNotCompared));
    // The keys go on after the restored ones.
    const CliRun more = runCli({QStringLiteral("post"), server, QStringLiteral("-")}, kEntry);
    EXPECT_EQ(more.exitCode, 0) << more.err.toStdString();
    expectBalanced(server);
}

TEST_P(BackupTest, DamagedForeignAndNewerArchivesAreRefusedWithTheFolderUnchanged)
{
    ASSERT_EQ(post(kEntry).exitCode, 0);
    const QString good = archive("good.zip");
    ASSERT_EQ(backup(folder(), good).exitCode, 0);
    zip::Reader z;
    QString err;
    ASSERT_TRUE(z.open(good, &err)) << err.toStdString();
    QByteArray manifest;
    const QString tables = archive("tables.db");
    ASSERT_EQ(z.read(z.find(QLatin1String(backup::kManifestEntry)), {}, -1, &manifest, &err), zip::ReadError::None);
    // The tables entry is extracted to a file so the forged archives below can reuse it as-is.
    ASSERT_EQ(z.extract(z.find(QLatin1String(backup::kTablesEntry)), {}, tables, {}, {}, &err), zip::ReadError::None);
    const zip::NewEntry tablesEntry{QLatin1String(backup::kTablesEntry), tables, {}};
    // Returns a manifest entry whose JSON has one key set to the given value; every other key is
    // kept from the good archive.
    auto manifestWith = [&](const char *key, const QJsonValue &value) {
        QJsonObject o = QJsonDocument::fromJson(manifest).object();
        o.insert(QLatin1String(key), value);
        return zip::NewEntry{QLatin1String(backup::kManifestEntry), QString(), QJsonDocument(o).toJson()};
    };
    const zip::NewEntry manifestEntry{QLatin1String(backup::kManifestEntry), QString(), manifest};
    // Writes an unencrypted archive from the given entries and returns its path.
    auto make = [&](const char *name, const QVector<zip::NewEntry> &entries) {
        const QString f = archive(name);
        EXPECT_TRUE(zip::write(f, entries, {}, {}, &err)) << err.toStdString();
        return f;
    };
    // Returns the path of a copy of the good archive with its raw bytes changed by the given
    // function.
    auto bytes = [&](const char *name, const std::function<void(QByteArray &)> &change) {
        QFile in(good);
        EXPECT_TRUE(in.open(QIODevice::ReadOnly));
        QByteArray b = in.readAll();
        change(b);
        const QString f = archive(name);
        QFile out(f);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(b);
        return f;
    };
    const struct {
        const char *what;
        QString file;
        const char *message;
    } cases[] = {
        {"bytes changed", bytes("damaged.zip", [](QByteArray &b) { b.replace(b.size() / 2, 32, QByteArray(32, '\x5a')); }),
         kDamagedBackupText},
        {"cut short", bytes("short.zip", [](QByteArray &b) { b.truncate(b.size() / 2); }), kNotBackupText},
        {"not a zip", bytes("text.zip", [](QByteArray &b) { b = "just text\n"; }), kNotBackupText},
        {"entry ../x", make("parent.zip", {manifestEntry, tablesEntry, {QStringLiteral("../x"), QString(), "x"}}),
         kForeignEntryText},
        {"absolute entry", make("absolute.zip", {manifestEntry, tablesEntry, {QStringLiteral("/tmp/x"), QString(), "x"}}),
         kForeignEntryText},
        {"no manifest", make("nomanifest.zip", {tablesEntry}), kNotBackupText},
        {"checksum", make("checksum.zip", {manifestWith("sha256", QString(64, QLatin1Char('0'))), tablesEntry}),
         kDamagedBackupText},
        {"newer version", make("newer.zip", {manifestWith("version", QStringLiteral("1.999999")), tablesEntry}),
         kNewerBackupText},
        {"newer format", make("format.zip", {manifestWith("format", 2), tablesEntry}), kNewerBackupText},
    };
    // Because the folder now differs from the archive, an unchanged state shows the restore was
    // refused, not applied.
    ASSERT_EQ(post(kEntry).exitCode, 0) << "the folder now differs from the archive";
    const QString before = state(folder());
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const CliRun r = restore(folder(), c.file);
        // A refused restore exits with 1 and names the reason on stderr.
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_TRUE(r.err.contains(tr(c.message))) << r.err.toStdString();
        EXPECT_EQ(state(folder()), before);
    }
    // None of the refused restores wrote a safety archive.
    EXPECT_FALSE(QFileInfo::exists(folder() + safetyBackupName(QDate::currentDate())));
    // No file was written outside the folder through the ../x entry.
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(folder() + QStringLiteral("../x")).absoluteFilePath()));
}

TEST_P(BackupTest, AStoppedOrKilledRestoreLeavesTheFolderAsItWas)
{
    ASSERT_EQ(post(kEntry).exitCode, 0);
    const QString x = archive("x.zip");
    ASSERT_EQ(backup(folder(), x).exitCode, 0);
    ASSERT_EQ(post(kEntry).exitCode, 0);
    const auto before = tablesOf(folder());
    ScriptedPrompt prompt;
    RestoreSource source;
    ASSERT_TRUE(source.open(prompt, x, {}));

    int calls = 0;
    // The progress callback returns false on its third call, which stops the restore.
    EXPECT_FALSE(source.restoreInto(prompt, folder(), QStringLiteral("t"), [&](int) { return ++calls < 3; }));
    EXPECT_EQ(prompt.texts(ScriptedPrompt::Kind::Error), QStringList{tr(kBackupStoppedText)});
    EXPECT_EQ(tablesOf(folder()), before);

    // Killed half-way, in a process of its own.
    const pid_t child = fork();
    if (child == 0) {
        int n = 0;
        source.restoreInto(prompt, folder(), QStringLiteral("t"), [&](int) {
            if (++n == 3)
                ::kill(::getpid(), SIGKILL);
            return true;
        });
        // _exit keeps the child from running the parent's exit handlers if the restore returns.
        _exit(0);
    }
    ASSERT_GT(child, 0);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(tablesOf(folder()), before);

    // Nothing was left locked or half-written.
    prompt.clear();
    // A full restore afterwards succeeds, and the archive's single entry gives 3 lines.
    EXPECT_TRUE(source.restoreInto(prompt, folder(), QStringLiteral("t"))) << prompt.allTexts().join(' ').toStdString();
    EXPECT_EQ(lines(folder()), 3);
}

TEST_P(BackupTest, AnEncryptedBackupNeedsItsPassword)
{
    ASSERT_EQ(post(kEntry).exitCode, 0);
    const QString x = archive("locked.zip");
    const QByteArray secret = "s3cret pass";
    const CliRun b = backup(folder(), x, secret);
    ASSERT_EQ(b.exitCode, 0) << b.err.toStdString();
    EXPECT_TRUE(b.out.contains(QStringLiteral("encrypted")));
    // The password is not echoed to stdout or stderr.
    EXPECT_FALSE((b.out + b.err).contains(QString::fromLatin1(secret)));
    zip::Reader z;
    QString err;
    ASSERT_TRUE(z.open(x, &err)) << err.toStdString();
    for (const zip::EntryInfo &e : z.entries())
        EXPECT_TRUE(e.encrypted) << e.name.toStdString();
    QFile raw(x);
    ASSERT_TRUE(raw.open(QIODevice::ReadOnly));
    // The table name does not appear anywhere in the raw file bytes.
    EXPECT_FALSE(raw.readAll().contains("FileAcc")) << "the manifest is encrypted too";

    ASSERT_EQ(post(kEntry).exitCode, 0);
    // A second post makes the folder differ from the archive, so an applied restore would show.
    const QString before = state(folder());
    const struct {
        QByteArray password;
        const char *message;
    } refused[] = {{QByteArray(), kBackupPasswordText}, {"wrong", kBackupWrongPasswordText}};
    for (const auto &c : refused) {
        SCOPED_TRACE(c.password.toStdString());
        const CliRun r = restore(folder(), x, c.password);
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_TRUE(r.err.contains(tr(c.message))) << r.err.toStdString();
        EXPECT_EQ(state(folder()), before);
    }
    const CliRun r = restore(folder(), x, secret);
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(lines(folder()), 3);
    // The password is not recorded in the audit trail.
    EXPECT_FALSE(tablesOf(folder()).value(QStringLiteral("FileAudit")).join(' ').contains(QString::fromLatin1(secret)));
}

TEST_P(BackupTest, TheDailyBackupIsWrittenOncePerDay)
{
    ASSERT_EQ(post(kEntry).exitCode, 0);
    QTemporaryDir program;
    ScriptedPrompt prompt;
    bool written = false;
    const QDate day(2026, 3, 5);
    ASSERT_TRUE(DailyBackup(prompt, program.path(), folder(), day, &written));
    EXPECT_TRUE(written);
    // The daily archive name comes from the date alone; see BackupNames below.
    const QString first = QDir(program.path()).filePath(QStringLiteral("20260305O.zip"));
    ASSERT_TRUE(QFileInfo::exists(first));
    ASSERT_EQ(post(kEntry).exitCode, 0);
    // A second run on the same day writes nothing, even though the folder changed in between.
    ASSERT_TRUE(DailyBackup(prompt, program.path(), folder(), day, &written));
    EXPECT_FALSE(written) << "once a day";
    ASSERT_TRUE(DailyBackup(prompt, program.path(), folder(), day.addDays(1), &written));
    EXPECT_TRUE(written);
    // One Backup audit row for each archive written: the first day and the next.
    EXPECT_EQ(auditRows(folder(), AuditAction::Backup), 2);
    RestoreSource kept;
    ASSERT_TRUE(kept.open(prompt, first, {}));
    for (const auto &t : kept.manifest().tables) {
        if (t.name == QLatin1String("FileEnt")) {
            // The first archive still holds 3 FileEnt rows; the entry posted afterwards is not in
            // it, so it was not rewritten.
            EXPECT_EQ(t.rows, 3) << "the first archive was not replaced";
        }
    }

    // A folder with no tables yet has nothing to keep.
    const QString empty = makeFolder();
    // A folder without tables gets no archive and raises no error.
    ASSERT_TRUE(DailyBackup(prompt, program.path(), empty, day.addDays(2), &written));
    EXPECT_FALSE(written);
    EXPECT_TRUE(prompt.texts(ScriptedPrompt::Kind::Error).isEmpty()) << prompt.allTexts().join(' ').toStdString();
}

ORV_BOTH_BACKENDS(BackupTest);

TEST(BackupNames, DailySafetyAndTypedNames)
{
    EXPECT_EQ(dailyBackupName(QDate(2024, 3, 5)), QStringLiteral("20240305O.zip"));
    EXPECT_EQ(safetyBackupName(QDate(2024, 3, 5)), QStringLiteral("beforere20240305.zip"));
    const struct {
        const char *typed, *written;
    } cases[] = {
        {R"("C:\Backups\shop.bak")", R"(C:\Backups\shop.zip)"},
        {"/b/shop", "/b/shop.zip"},
        {"/b.d/shop", "/b.d/shop.zip"},
        {"shop.tar.gz", "shop.tar.zip"},
        {"\"shop.zip", "shop.zip"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(backupTargetName(QString::fromUtf8(c.typed)), QString::fromUtf8(c.written)) << c.typed;
}

TEST(BackupManifestTest, RefusesWhatIsNotOursAndWhatANewerProgramWrote)
{
    BackupManifest m;
    m.version = QStringLiteral("1.150215");
    m.created = QDateTime::currentDateTimeUtc();
    m.sha256 = QString(64, QLatin1Char('a'));
    m.tables = {{QStringLiteral("FileAcc"), 3}};
    BackupManifest back;
    bool newer = false;
    QString why;
    // A manifest written by toJson reads back with its table list intact.
    ASSERT_TRUE(BackupManifest::fromJson(m.toJson(), &back, &newer, &why)) << why.toStdString();
    EXPECT_EQ(back.tables.size(), 1);
    EXPECT_EQ(back.tables[0].rows, 3);
    const struct {
        const char *key;
        QJsonValue value;
        bool newer;
    } cases[] = {
        {"version", QStringLiteral("1.150216"), true},
        {"version", QStringLiteral("2"), true},
        {"format", 2, true},
        {"version", QStringLiteral("one"), false},
        {"program", QStringLiteral("Other"), false},
        {"sha256", QStringLiteral("zz"), false},
        {"tables", QJsonArray(), false},
        {"tablesEntry", QStringLiteral("../x"), false},
    };
    for (const auto &c : cases) {
        QJsonObject o = m.toJson();
        o.insert(QLatin1String(c.key), c.value);
        EXPECT_FALSE(BackupManifest::fromJson(o, &back, &newer, &why)) << c.key;
        EXPECT_EQ(newer, c.newer) << c.key;
    }
    QJsonObject older = m.toJson();
    older.insert(QStringLiteral("version"), QStringLiteral("1.140000"));
    // An older version than this program's is accepted.
    EXPECT_TRUE(BackupManifest::fromJson(older, &back, &newer, &why));
}

} // namespace
} // namespace orv
