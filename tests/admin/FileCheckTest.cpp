/*
 * Tests the books check, which rebuilds stored balances from the documents and repairs them on
 * request, and the reference import, on a generated small year. SetUp generates the books. Tests
 * tamper with stored values through raw SQL, run RunFileCheck with or without repair, or run the
 * CLI check command after closing the books, then reopen. Each check must name the tampered fields
 * and change nothing. A repair must restore the values read before the tampering, and the audit
 * rows counted by action show what each run recorded.
 */
#include "admin/Audit.h"
#include "admin/FileCheck.h"
#include "admin/ReferenceImport.h"
#include "posting/Posting.h"
#include "posting/PostingFixture.h"
#include "posting/StockCards.h"
#include "posting/StockRecords.h"
#include "support/CliRunner.h"
#include "store/Cursor.h"
#include "store/Settings.h"

#include <QFile>
#include <QSqlQuery>

namespace orv {
namespace {

using test::CliRun;
using test::runCli;

// A small generated year: chart, entries, gold, item and product cards,
// invoices of every stock kind and gold payments over three stores.
GenerateOptions smallBook()
{
    // A fixed seed makes the generated books, and so the rows the tests pick, the same on every
    // run.
    GenerateOptions o;
    o.accounts = 30;
    o.entries = 60;
    o.seed = 11;
    o.year = 2026;
    o.stock.goldCards = 4;
    o.stock.itemCards = 5;
    o.stock.products = 12;
    o.stock.documents = 80;
    return o;
}

class FileCheckTest : public test::PostingFixture {
protected:
    void SetUp() override
    {
        PostingFixture::SetUp();
        // When the parent fixture skipped or failed there are no books to generate into.
        if (IsSkipped() || HasFailure())
            return;
        GenerateResult r;
        QString err;
        ASSERT_TRUE(GenerateBooks(books(), smallBook(), &r, &err)) << err.toStdString();
    }

    void sql(const QString &statement)
    {
        QSqlQuery q(books().db().sql());
        ASSERT_TRUE(q.exec(statement)) << statement.toStdString();
        // The table name handed to touch is the text between the first pair of double quotes, e.g.
        // FileAcc for UPDATE "FileAcc" ....
        books().db().touch(statement.section(QLatin1Char('"'), 1, 1));
    }
    double value(const QString &query)
    {
        QSqlQuery q(books().db().sql());
        // Returns the first column of the first row as a double; with no row, the invalid value
        // converts to 0.
        EXPECT_TRUE(q.exec(query) && q.next()) << query.toStdString();
        return q.value(0).toDouble();
    }
    FileCheckReport check(bool repair, CheckAction action = CheckAction::All)
    {
        FileCheckReport report;
        FileCheckOptions options;
        options.repair = repair;
        EXPECT_TRUE(RunFileCheck(books(), action, options, &report)) << report.summary().toStdString();
        return report;
    }
    CliRun cli(const QStringList &extra = {})
    {
        // The books are closed first so the CLI process works on the folder alone; reopen() is
        // needed before using books() again.
        books().close();
        return runCli(QStringList{QStringLiteral("check"), folder()} + extra);
    }
    void reopen()
    {
        QString err;
        ASSERT_TRUE(books().open(folder(), &err) && books().loadSettings(false, &err)) << err.toStdString();
    }
    int auditRows(AuditAction action)
    {
        int n = 0;
        // The callback counts rows with the given action and returns true for every row.
        EXPECT_TRUE(ReadAudit(books().db(), {}, [&](const AuditRow &r) {
            n += r.action == int(action) ? 1 : 0;
            return true;
        }));
        return n;
    }
};

TEST_P(FileCheckTest, ConsistentBooksReportNothing)
{
    const FileCheckReport report = check(false);
    for (const CheckFinding &f : report.findings)
        ADD_FAILURE() << f.text().toStdString();
    EXPECT_TRUE(report.messages.isEmpty()) << report.messages.join(QLatin1Char('\n')).toStdString();
    // Check All writes one Check audit row for each of its five checks.
    EXPECT_EQ(auditRows(AuditAction::Check), 5) << "one row per check of Check All";

    const CliRun r = cli();
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.out.trimmed(), QStringLiteral("The books are consistent.")) << r.out.toStdString();
}

// Balances changed behind the program's back: an account, a gold card, an
// item card and a product. The check names each and changes nothing; the
// repair puts back what the documents give.
TEST_P(FileCheckTest, FindsTamperedBalancesAndRepairsThem)
{
    // The first Kind 1 account with a nonzero cbCash, by Seq.
    const int account = int(value(QStringLiteral("SELECT \"Seq\" FROM \"FileAcc\" WHERE \"Kind\" = 1 AND \"cbCash\" <> 0 "
                                                 "ORDER BY \"Seq\" LIMIT 1")));
    const int gold = int(value(QStringLiteral("SELECT min(\"Seq\") FROM \"FileGld\"")));
    const int item = int(value(QStringLiteral("SELECT min(\"Seq\") FROM \"FileDmd\"")));
    const int product = int(value(QStringLiteral("SELECT min(\"Seq\") FROM \"FilePrd\"")));
    const auto read = [&] {
        return QVector<double>{
            value(QStringLiteral("SELECT \"cbCash\" FROM \"FileAcc\" WHERE \"Seq\" = %1").arg(account)),
            value(QStringLiteral("SELECT \"CashTotDe\" FROM \"FileAcc\" WHERE \"Seq\" = %1").arg(account)),
            value(QStringLiteral("SELECT \"WeightCur\" FROM \"FileGld\" WHERE \"Seq\" = %1").arg(gold)),
            value(QStringLiteral("SELECT \"CurBal\" FROM \"FileDmd\" WHERE \"Seq\" = %1").arg(item)),
            value(QStringLiteral("SELECT \"InvQty\" FROM \"FilePrd\" WHERE \"Seq\" = %1").arg(product))};
    };
    const QVector<double> good = read();
    sql(QStringLiteral("UPDATE \"FileAcc\" SET \"cbCash\" = \"cbCash\" + 5 WHERE \"Seq\" = %1").arg(account));
    sql(QStringLiteral("UPDATE \"FileGld\" SET \"WeightCur\" = \"WeightCur\" + 1.5 WHERE \"Seq\" = %1").arg(gold));
    sql(QStringLiteral("UPDATE \"FileDmd\" SET \"CurBal\" = \"CurBal\" - 0.25 WHERE \"Seq\" = %1").arg(item));
    sql(QStringLiteral("UPDATE \"FilePrd\" SET \"InvQty\" = \"InvQty\" + 1 WHERE \"Seq\" = %1").arg(product));
    const QVector<double> bad = read();

    const FileCheckReport found = check(false);
    QStringList fields;
    for (const CheckFinding &f : found.findings) {
        // The record text minus its last word, joined to the field, e.g. "account.cbCash".
        fields << f.record.section(QLatin1Char(' '), 0, -2) + QLatin1Char('.') + f.field;
        EXPECT_FALSE(f.repaired);
    }
    fields.sort();
    EXPECT_EQ(fields, (QStringList{QStringLiteral("account.cbCash"), QStringLiteral("gold card.WeightCur"),
                                   QStringLiteral("item card.CurBal"), QStringLiteral("product.InvQty")}));
    EXPECT_EQ(read(), bad) << "a check alone changes nothing";

    CliRun r = cli();
    // Exit code 3 while differences remain.
    EXPECT_EQ(r.exitCode, 3) << r.err.toStdString();
    // Five lines of output: one per finding plus the summary line.
    EXPECT_EQ(r.out.count(QLatin1Char('\n')), 5) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("WeightCur: stored"))) << r.out.toStdString();
    EXPECT_TRUE(r.out.endsWith(QStringLiteral("4 differences found, 0 repaired, 4 remain.\n"))) << r.out.toStdString();

    r = cli({QStringLiteral("--repair")});
    EXPECT_EQ(r.exitCode, 0) << r.out.toStdString() << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("(repaired)"))) << r.out.toStdString();
    r = cli();
    EXPECT_EQ(r.exitCode, 0) << r.out.toStdString();
    reopen();
    // After the repair, every value is back to what it was before the tampering.
    EXPECT_EQ(read(), good);
    EXPECT_EQ(auditRows(AuditAction::Repair), 4) << "the account, gold, item and product checks that repaired";
}

// A main-currency line stored with rate 0 counts at rate 1 and is stored so.
TEST_P(FileCheckTest, MainCurrencyLineAtRateZeroGetsRateOne)
{
    // A main-currency (Currency 0) line at rate 1 is set to rate 0. Only the account check runs,
    // so it must be the only finding.
    const int line = int(value(QStringLiteral("SELECT min(\"Seq\") FROM \"FileEnt\" WHERE \"Currency\" = 0 AND \"Rate\" = 1")));
    sql(QStringLiteral("UPDATE \"FileEnt\" SET \"Rate\" = 0 WHERE \"Seq\" = %1").arg(line));
    FileCheckReport report = check(false, CheckAction::Account);
    ASSERT_EQ(report.findings.size(), 1);
    EXPECT_EQ(report.findings[0].text(), QStringLiteral("entry line %1 Rate: stored 0, rebuilt 1").arg(line));
    report = check(true, CheckAction::Account);
    EXPECT_EQ(report.remaining(), 0);
    // The repair stores rate 1, and a second check then finds nothing.
    EXPECT_EQ(value(QStringLiteral("SELECT \"Rate\" FROM \"FileEnt\" WHERE \"Seq\" = %1").arg(line)), 1);
    EXPECT_TRUE(check(false, CheckAction::Account).findings.isEmpty());
}

// Closed books are repaired only when a user with the Users right says so.
TEST_P(FileCheckTest, RepairOfClosedBooksAsksFirst)
{
    sql(QStringLiteral("UPDATE \"FileGld\" SET \"WeightCur\" = \"WeightCur\" + 2"));
    Settings s = books().settings();
    // Closing the books up to 31 March 2026 makes the repair ask first.
    s.ClosedUpTo = QDate(2026, 3, 31);
    QString err;
    ASSERT_TRUE(s.save(books().db(), folder(), &err)) << err.toStdString();

    CliRun r = cli({QStringLiteral("--repair")});
    // Without --yes, the CLI answers the question with no, so nothing is repaired and it exits
    // with 3. The question and answer appear on stderr.
    EXPECT_EQ(r.exitCode, 3) << r.out.toStdString();
    EXPECT_TRUE(r.err.contains(QStringLiteral("no: The books are closed up to 31-03-2026. Repair them anyway?")))
        << r.err.toStdString();
    r = cli({QStringLiteral("--repair"), QStringLiteral("--yes")});
    EXPECT_EQ(r.exitCode, 0) << r.out.toStdString() << r.err.toStdString();

    reopen();
    sql(QStringLiteral("UPDATE \"FileGld\" SET \"WeightCur\" = \"WeightCur\" + 2"));
    // A user with no permissions. The queued yes would answer the question, yet the repair is
    // still refused and the prompt explains why.
    books().setUser(QStringLiteral("clerk"), Permissions());
    m_prompt.queueAnswer(true); // were it asked
    FileCheckReport report;
    FileCheckOptions options;
    options.repair = true;
    EXPECT_TRUE(RunFileCheck(books(), CheckAction::Gold, options, &report));
    EXPECT_GT(report.remaining(), 0) << "refused without the Users right";
    EXPECT_TRUE(m_prompt.allTexts().join(QLatin1Char('\n')).contains(QStringLiteral("Only a user with the Users right")));
}

// A stopped check leaves the cards as they were, the gold replay included.
TEST_P(FileCheckTest, StoppedCheckLeavesTheBooksAlone)
{
    sql(QStringLiteral("UPDATE \"FileGld\" SET \"WeightCur\" = \"WeightCur\" + 2"));
    const double before = value(QStringLiteral("SELECT sum(\"WeightCur\") FROM \"FileGld\""));
    FileCheckReport report;
    FileCheckOptions options;
    options.repair = true;
    int calls = 0;
    // The progress callback returns false on its third call, which stops the check with repair on.
    options.progress = [&](const QString &) { return ++calls < 3; };
    EXPECT_FALSE(RunFileCheck(books(), CheckAction::Gold, options, &report));
    EXPECT_TRUE(report.stopped);
    // The stopped repair left the tampered sum as it was.
    EXPECT_EQ(value(QStringLiteral("SELECT sum(\"WeightCur\") FROM \"FileGld\"")), before);
}

// "Ref": code, tab, reference per line sets the references of finished
// products in one go; what cannot be used is told, never half-done.
TEST_P(FileCheckTest, ReferenceImportSetsTheReferencesOfFinishedProducts)
{
    QStringList codes;
    {
        QSqlQuery q(books().db().sql());
        ASSERT_TRUE(q.exec(QStringLiteral("SELECT \"Code\" FROM \"FilePrd\" WHERE \"UndCons\" = FALSE ORDER BY \"Seq\"")));
        // The first four finished products (UndCons false), by Seq.
        while (q.next() && codes.size() < 4)
            codes << q.value(0).toString();
    }
    ASSERT_EQ(codes.size(), 4);
    // The fourth is only under construction now: not a finished product.
    sql(QStringLiteral("UPDATE \"FilePrd\" SET \"UndCons\" = TRUE WHERE \"Code\" = '%1'").arg(codes[3]));
    auto ref = [&](const QString &code) {
        QSqlQuery q(books().db().sql());
        q.prepare(QStringLiteral("SELECT \"Ref\" FROM \"FilePrd\" WHERE \"Code\" = ?"));
        q.addBindValue(code);
        EXPECT_TRUE(q.exec() && q.next()) << code.toStdString();
        return q.value(0).toString();
    };
    const QString untouched = ref(codes[2]);
    const QString file = folder() + QStringLiteral("/ref.txt");
    auto write = [&](const QByteArray &bytes) {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    };
    // A UTF-8 BOM and CRLF endings. The lines are: a plain reference; an Arabic reference with an
    // extra field that is ignored; an empty line; an unknown code; a line without a tab; a
    // 51-character reference; and the product now under construction.
    write("\xEF\xBB\xBF" + codes[0].toUtf8() + "\tREF-A\r\n" + codes[1].toUtf8() + "\tمرجع ب\tsecond tab is not read\r\n"
          + "\r\n" + "NOPE\tX\n" + codes[2].toUtf8() + " no tab\n" + codes[2].toUtf8() + "\t" + QByteArray(51, 'x')
          + "\n" + codes[3].toUtf8() + "\tREF-D\n");
    const int modifiesBefore = auditRows(AuditAction::Modify);

    ReferenceImportReport report;
    ASSERT_TRUE(ImportReferences(books(), file, {}, &report)) << report.summary().toStdString();
    EXPECT_EQ(ref(codes[0]), QStringLiteral("REF-A"));
    EXPECT_EQ(ref(codes[1]), QStringLiteral("مرجع ب"));
    EXPECT_EQ(ref(codes[2]), untouched) << "a line without a tab or with a reference too long changes nothing";
    // Six lines are counted, the empty one not among them.
    EXPECT_EQ(report.lines, 6);
    EXPECT_EQ(report.set, 2);
    // The unknown code and the product under construction both count as not found.
    EXPECT_EQ(report.notFound, (QStringList{QStringLiteral("NOPE"), codes[3]}));
    ASSERT_EQ(report.messages.size(), 2) << report.messages.join(QLatin1Char('\n')).toStdString();
    // The line without a tab is the fifth counted, and the reference over 50 characters gets its
    // own message.
    EXPECT_TRUE(report.messages[0].startsWith(QStringLiteral("line 5:")));
    EXPECT_TRUE(report.messages[1].contains(QStringLiteral("longer than 50")));
    EXPECT_EQ(auditRows(AuditAction::Modify), modifiesBefore + 2) << "one row per product changed";

    // Again: nothing left to set.
    ASSERT_TRUE(ImportReferences(books(), file, {}, &report));
    EXPECT_EQ(report.set, 0);
    // Rerunning the same file finds both references already set.
    EXPECT_EQ(report.unchanged, 2);

    // Stopped: the file's references are not half set.
    write(codes[0].toUtf8() + "\tREF-A2\n" + codes[1].toUtf8() + "\tREF-B2\n");
    // A progress callback that refuses at once stops the import before any reference is set.
    EXPECT_FALSE(ImportReferences(books(), file, [](const QString &) { return false; }, &report));
    EXPECT_TRUE(report.stopped);
    EXPECT_EQ(ref(codes[0]), QStringLiteral("REF-A"));

    // The command line: the same function, the summary, and a failure for a missing file.
    CliRun r = cli({QStringLiteral("--ref"), file});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    // The CLI --ref run sets both new references from the file.
    EXPECT_TRUE(r.out.contains(QStringLiteral("2 references set, 0 unchanged, 0 codes not found"))) << r.out.toStdString();
    r = runCli({QStringLiteral("check"), folder(), QStringLiteral("--ref"), folder() + QStringLiteral("/none.txt")});
    // A missing file fails with exit code 1 and names the file on stderr.
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("none.txt"))) << r.err.toStdString();
    reopen();
    // Reopened, because cli() closed the books; the CLI's REF-A2 is now stored.
    EXPECT_EQ(ref(codes[0]), QStringLiteral("REF-A2"));
}

ORV_BOTH_BACKENDS(FileCheckTest);

} // namespace
} // namespace orv
