/*
 * Drives the orvanel-cli executable as a child process against a store folder that the fixture
 * prepares with `init --samples`. Documents go to `post` as JSON, and tables come back as JSON
 * arrays from `dump`. Each helper call starts a fresh process, so every read sees what earlier
 * calls committed. The tests cover adding and then modifying an account by its code, documents
 * that must be refused without writing anything, posting and deleting entries with their effect on
 * stored balances, the `generate` command, and two shell loops posting at once to the same
 * accounts.
 */
#include "support/CliRunner.h"
#include "support/StoreFixture.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSet>

namespace orv {
namespace {

using test::CliRun;

// Thin wrapper so a test can pass a document as the process input; with no input given, an empty
// byte array is sent.
CliRun cli(const QStringList &args, const QByteArray &input = QByteArray())
{
    return test::runCli(args, input);
}

// Built at compile time by pasting the ORVANEL_BIN_DIR macro string in front of the executable
// name; the concurrency test needs the path itself because its shell loops start the executable
// without going through runCli.
const QString kCli = QStringLiteral(ORVANEL_BIN_DIR "/orvanel-cli");

class CliPostTest : public test::StoreFixture {
protected:
    void SetUp() override
    {
        StoreFixture::SetUp();
        // When the base fixture skipped or failed there is no usable folder, so init is not
        // attempted.
        if (IsSkipped() || HasFailure())
            return;
        // The tests post to accounts such as 1101, 110101, 210101 and 5101 without ever creating
        // them, so they rely on this init; a failing init stops the test before any of them run.
        const CliRun init = cli({QStringLiteral("init"), folder(), QStringLiteral("--samples")});
        ASSERT_EQ(init.exitCode, 0) << init.err.toStdString();
    }

    // Passes "-" where a file name could go and sends the JSON as the process input; the
    // concurrency test passes a real file path in the same position.
    CliRun post(const QByteArray &json) { return cli({QStringLiteral("post"), folder(), QStringLiteral("-")}, json); }

    // Uses EXPECT rather than ASSERT because ASSERT macros only work in functions returning void;
    // if the command fails or prints something that is not a JSON array, the result is an empty
    // array.
    QJsonArray dump(const char *table)
    {
        const CliRun r = cli({QStringLiteral("dump"), folder(), QLatin1String(table)});
        EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
        return QJsonDocument::fromJson(r.out.toUtf8()).array();
    }

    // Scans every FileAcc row for an exact Code match and dumps the whole table on each call; an
    // unknown code yields an empty object, which the delete test relies on to show that an account
    // is gone.
    QJsonObject account(const QString &code)
    {
        for (const QJsonValue &v : dump("FileAcc"))
            if (v.toObject().value(QStringLiteral("Code")).toString() == code)
                return v.toObject();
        return {};
    }
};

TEST_P(CliPostTest, AnAccountIsAddedThenModifiedByItsCode)
{
    // Father is given as the parent's code, yet the stored Father compared below is the parent's
    // Seq, so the code is resolved to a Seq when saving.
    const CliRun add = post(R"({"document":"account","Code":"110104","Num":110104,"Father":"1101","Name":"Safe","Cur":1})");
    ASSERT_EQ(add.exitCode, 0) << add.err.toStdString();
    // The reply on standard output is a JSON object carrying the action taken and the new row's
    // Seq.
    const QJsonObject saved = QJsonDocument::fromJson(add.out.toUtf8()).object();
    EXPECT_EQ(saved.value(QStringLiteral("action")).toString(), QStringLiteral("added"));
    const int seq = saved.value(QStringLiteral("Seq")).toInt();
    QJsonObject a = account(QStringLiteral("110104"));
    EXPECT_EQ(a.value(QStringLiteral("Seq")).toInt(), seq);
    EXPECT_EQ(a.value(QStringLiteral("Father")).toInt(), account(QStringLiteral("1101")).value(QStringLiteral("Seq")).toInt());
    // Neither Kind nor PostTo is in the document; these are the values the add is expected to fill
    // in.
    EXPECT_EQ(a.value(QStringLiteral("Kind")).toInt(), 1);
    EXPECT_EQ(a.value(QStringLiteral("PostTo")).toInt(), 2);
    // Adding a child also records its Seq in the parent's Subs array.
    EXPECT_TRUE(account(QStringLiteral("1101")).value(QStringLiteral("Subs")).toArray().contains(seq));

    // The same Code now names an existing account, so this post modifies instead of adding, and
    // only Name and Father are supplied.
    const CliRun modify = post(R"({"document":"account","Code":"110104","Name":"Big safe","Father":"1102"})");
    ASSERT_EQ(modify.exitCode, 0) << modify.err.toStdString();
    EXPECT_TRUE(modify.out.contains(QStringLiteral("\"modified\"")));
    a = account(QStringLiteral("110104"));
    EXPECT_EQ(a.value(QStringLiteral("Name")).toString(), QStringLiteral("Big safe"));
    EXPECT_EQ(a.value(QStringLiteral("Num")).toInt(), 110104) << "members not given stay as stored";
    EXPECT_EQ(a.value(QStringLiteral("Cur")).toInt(), 1);
    // Changing Father moves the child: its Seq must appear under 1102 and leave 1101's Subs.
    EXPECT_EQ(a.value(QStringLiteral("Father")).toInt(), account(QStringLiteral("1102")).value(QStringLiteral("Seq")).toInt());
    EXPECT_FALSE(account(QStringLiteral("1101")).value(QStringLiteral("Subs")).toArray().contains(seq));
}

// Each case posts one document that must fail with a non-zero exit and a message on standard error
// containing the expected text. The cases run one after another on the same folder, so any case
// that wrote something would show in the table comparison at the end.
TEST_P(CliPostTest, ADocumentThatFailsWritesNothingAndSaysWhy)
{
    struct Case {
        QByteArray json;
        QString message;
    };
    // The account cases break one rule each: no Father, a Father code that matches nothing, a
    // cbCash member given in the document, Kind outside 0 to 1, a Code longer than 9 characters,
    // and a Num that is already taken. The entry cases cover 100 against 99.99, a line on 1101
    // (shown holding Subs in the first test), a date not in YYYY-MM-DD, currency 255 without
    // MoveCarat, an unknown currency 7, and a line without Debit.
    const Case cases[] = {
        {"{bad json", QStringLiteral("is not valid JSON")},
        {R"({"document":"cheque"})", QStringLiteral("must name the document")},
        {R"({"document":"account","Code":"110105","Num":110105})", QStringLiteral("Enter Father Account")},
        {R"({"document":"account","Code":"110105","Num":110105,"Father":"NOPE"})",
         QStringLiteral("Father names no account")},
        {R"({"document":"account","Code":"110105","Num":110105,"Father":"1101","cbCash":5})",
         QStringLiteral("cbCash cannot be given")},
        {R"({"document":"account","Code":"110105","Num":110105,"Father":"1101","Kind":3})",
         QStringLiteral("Kind must be a whole number from 0 to 1")},
        {R"({"document":"account","Code":"1234567890","Num":5})", QStringLiteral("Code holds at most 9 characters")},
        {R"({"document":"account","Code":"110105","Num":110101,"Father":"1101"})",
         QStringLiteral("Check Account No ! is already exists")},
        {R"({"document":"entry","Date":"2026-03-01","lines":[{"Account":"110101","Debit":true,"Amount":100},)"
         R"({"Account":"210101","Debit":false,"Amount":99.99}]})",
         QStringLiteral("Entry not balanced.")},
        {R"({"document":"entry","Date":"2026-03-01","lines":[{"Account":"1101","Debit":true,"Amount":5},)"
         R"({"Account":"210101","Debit":false,"Amount":5}]})",
         QStringLiteral("Please Check Accounts")},
        {R"({"document":"entry","Date":"01/03/2026","lines":[]})", QStringLiteral("Date must be a date written YYYY-MM-DD")},
        {R"({"document":"entry","Date":"2026-03-01","lines":[{"Account":"110101","Debit":true,"Amount":5,"Currency":255}]})",
         QStringLiteral("needs MoveCarat")},
        {R"({"document":"entry","Date":"2026-03-01","lines":[{"Account":"110101","Debit":true,"Amount":5,"Currency":7}]})",
         QStringLiteral("Currency 7 is not a currency of these books")},
        {R"({"document":"entry","Date":"2026-03-01","lines":[{"Account":"110101","Amount":5}]})",
         QStringLiteral("line 1: Debit is missing")},
    };
    // Both tables are snapshotted before any case runs; comparing whole arrays afterwards shows
    // that no case added, changed or removed a row.
    const QJsonArray accounts = dump("FileAcc");
    const QJsonArray lines = dump("FileEnt");
    for (const Case &c : cases) {
        const CliRun r = post(c.json);
        EXPECT_NE(r.exitCode, 0) << c.json.toStdString();
        EXPECT_TRUE(r.err.contains(c.message)) << c.json.toStdString() << "\n" << r.err.toStdString();
    }
    EXPECT_EQ(dump("FileAcc"), accounts);
    EXPECT_EQ(dump("FileEnt"), lines);
}

TEST_P(CliPostTest, EntriesArePostedAndDeleted)
{
    // No EntryNum is given, so the books number the entry; the reply below is expected to carry 2
    // and one Seq for each of the two lines.
    const CliRun cash = post(R"({"document":"entry","Date":"2026-03-01","lines":[)"
                             R"({"Account":"110101","Debit":true,"Amount":100,"Currency":0,"Rate":1,"Description":"Cash sale"},)"
                             R"({"Account":"210101","Debit":false,"Amount":100,"Currency":0,"Rate":1}]})");
    ASSERT_EQ(cash.exitCode, 0) << cash.err.toStdString();
    const QJsonObject saved = QJsonDocument::fromJson(cash.out.toUtf8()).object();
    EXPECT_EQ(saved.value(QStringLiteral("EntryNum")).toInt(), 2);
    EXPECT_EQ(saved.value(QStringLiteral("Seq")).toArray().size(), 2);

    // 2.5 g of 21 carat at 64 a gram against 160 in cash; accounts by Seq.
    const int goldStock = account(QStringLiteral("5101")).value(QStringLiteral("Seq")).toInt();
    // The gold line's value is 2.5 times the rate 64, which is 160 and balances the cash credit of
    // 160.
    const CliRun gold = post(QStringLiteral(R"({"document":"entry","Date":"2026-03-02","EntryNum":9,"lines":[)"
                                            R"({"Account":%1,"Debit":true,"Amount":2.5,"Currency":255,"MoveCarat":875,"Rate":64},)"
                                            R"({"Account":"110101","Debit":false,"Amount":160}]})")
                                 .arg(goldStock)
                                 .toUtf8());
    ASSERT_EQ(gold.exitCode, 0) << gold.err.toStdString();
    EXPECT_EQ(QJsonDocument::fromJson(gold.out.toUtf8()).object().value(QStringLiteral("EntryNum")).toInt(), 9);
    // The gold balance counts weight times MoveCarat: 2.5 times 875 is 2187.5.
    EXPECT_EQ(account(QStringLiteral("5101")).value(QStringLiteral("cbGold")).toDouble(), 2187.5);
    // Account 51 is expected to hold the cash value of the gold, 2.5 times 64, which is 160.
    EXPECT_EQ(account(QStringLiteral("51")).value(QStringLiteral("GoldCashBalance")).toDouble(), 160);
    // Cash on 110101 is the 100 debited by the first entry minus the 160 credited here, giving
    // -60.
    EXPECT_EQ(account(QStringLiteral("110101")).value(QStringLiteral("cbCash")).toDouble(), -60);

    // Number 9 is already used, so a second entry asking for it is refused.
    const CliRun taken = post(R"({"document":"entry","Date":"2026-03-02","EntryNum":9,"lines":[)"
                              R"({"Account":"110101","Debit":true,"Amount":1},{"Account":"210101","Debit":false,"Amount":1}]})");
    EXPECT_NE(taken.exitCode, 0);
    EXPECT_TRUE(taken.err.contains(QStringLiteral("This record already exists !!"))) << taken.err.toStdString();

    // Posted as EntryNum 1 against account 31, this entry counts in bbCash and also in cbCash, as
    // the 600 below shows.
    const CliRun opening = post(R"({"document":"entry","Date":"2026-01-01","EntryNum":1,"lines":[)"
                                R"({"Account":"110101","Debit":true,"Amount":500},{"Account":"31","Debit":false,"Amount":500}]})");
    ASSERT_EQ(opening.exitCode, 0) << opening.err.toStdString();
    EXPECT_EQ(account(QStringLiteral("110101")).value(QStringLiteral("bbCash")).toDouble(), 500);

    const CliRun del = cli({QStringLiteral("delete"), folder(), QStringLiteral("entry"), QStringLiteral("9")});
    ASSERT_EQ(del.exitCode, 0) << del.err.toStdString();
    // Deleting entry 9 reverses both of its lines: gold goes back to 0, and cash, -60 plus the 500
    // of entry 1 plus the 160 credit taken away, becomes 600.
    EXPECT_EQ(account(QStringLiteral("5101")).value(QStringLiteral("cbGold")).toDouble(), 0);
    EXPECT_EQ(account(QStringLiteral("110101")).value(QStringLiteral("cbCash")).toDouble(), 600);

    // Entry 1 is not deleted without --yes; the refusal names that option, and bbCash stays at 500
    // until the confirmed delete clears it.
    const CliRun refused = cli({QStringLiteral("delete"), folder(), QStringLiteral("entry"), QStringLiteral("1")});
    EXPECT_NE(refused.exitCode, 0);
    EXPECT_TRUE(refused.err.contains(QStringLiteral("--yes"))) << refused.err.toStdString();
    EXPECT_EQ(account(QStringLiteral("110101")).value(QStringLiteral("bbCash")).toDouble(), 500);
    const CliRun yes = cli({QStringLiteral("delete"), folder(), QStringLiteral("entry"), QStringLiteral("1"),
                            QStringLiteral("--yes")});
    ASSERT_EQ(yes.exitCode, 0) << yes.err.toStdString();
    EXPECT_EQ(account(QStringLiteral("110101")).value(QStringLiteral("bbCash")).toDouble(), 0);

    // An entry number that was never used gets its own message.
    const CliRun missing = cli({QStringLiteral("delete"), folder(), QStringLiteral("entry"), QStringLiteral("99")});
    EXPECT_NE(missing.exitCode, 0);
    EXPECT_TRUE(missing.err.contains(QStringLiteral("There is no entry 99")));

    // 110101 has lines posted on it, so it cannot be deleted; 110102 carries none in this test and
    // is removed from FileAcc.
    const CliRun inUse = cli({QStringLiteral("delete"), folder(), QStringLiteral("account"), QStringLiteral("110101")});
    EXPECT_NE(inUse.exitCode, 0);
    EXPECT_TRUE(inUse.err.contains(QStringLiteral("Cannot delete movement account")));
    const CliRun free = cli({QStringLiteral("delete"), folder(), QStringLiteral("account"), QStringLiteral("110102")});
    ASSERT_EQ(free.exitCode, 0) << free.err.toStdString();
    EXPECT_TRUE(account(QStringLiteral("110102")).isEmpty());
}

TEST_P(CliPostTest, GenerateWritesSyntheticBooksThroughThePostingCode)
{
    // generate fills a new folder from makeFolder with the requested numbers of accounts and
    // entries. Its JSON reply reports those counts plus the lines written and the main accounts it
    // added, and a progress count goes to standard error.
    const QString books = makeFolder();
    const CliRun r = cli({QStringLiteral("generate"), books, QStringLiteral("--accounts"), QStringLiteral("45"),
                          QStringLiteral("--entries"), QStringLiteral("120"), QStringLiteral("--seed"), QStringLiteral("3")});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QJsonObject o = QJsonDocument::fromJson(r.out.toUtf8()).object();
    EXPECT_EQ(o.value(QStringLiteral("accounts")).toInt(), 45);
    EXPECT_EQ(o.value(QStringLiteral("entries")).toInt(), 120);
    EXPECT_TRUE(r.err.contains(QStringLiteral("entries 120/120"))) << r.err.toStdString();
    // `tables` prints one row per table as the name, a tab and the row count; FileEnt must hold
    // exactly the lines reported, and FileAcc the requested accounts plus the main accounts.
    const CliRun tables = cli({QStringLiteral("tables"), books});
    EXPECT_TRUE(tables.out.contains(QStringLiteral("FileEnt\t%1\n").arg(o.value(QStringLiteral("lines")).toInt())))
        << tables.out.toStdString();
    EXPECT_TRUE(tables.out.contains(QStringLiteral("FileAcc\t%1\n").arg(45 + o.value(QStringLiteral("mainAccounts")).toInt())));

    // The folder now holds books, so a second generate is refused.
    const CliRun again = cli({QStringLiteral("generate"), books, QStringLiteral("--accounts"), QStringLiteral("5"),
                              QStringLiteral("--entries"), QStringLiteral("5")});
    EXPECT_NE(again.exitCode, 0);
    EXPECT_TRUE(again.err.contains(QStringLiteral("without accounts and entries")));
}

// Two stations posting to the same accounts at the same time: every line
// counts once and no entry number is used twice.
TEST_P(CliPostTest, TwoProcessesPostingTogetherLoseNothing)
{
    // Each of the two loops posts its document this many times, so 30 entries are expected in all.
    constexpr int kRuns = 15;
    const QDir dir(m_dir->path());
    const QByteArray docs[] = {
        R"({"document":"entry","Date":"2026-03-01","lines":[{"Account":"110101","Debit":true,"Amount":12.34},)"
        R"({"Account":"210101","Debit":false,"Amount":12.34}]})",
        R"({"document":"entry","Date":"2026-03-01","lines":[{"Account":"110101","Debit":true,"Amount":0.57},)"
        R"({"Account":"210102","Debit":false,"Amount":0.57}]})",
    };
    // Each QProcess runs sh with the command string after -c; the words that follow become $0, $1
    // and $2, here the executable, the folder and the document file, and the loop exits 1 on the
    // first failed post.
    QProcess loops[2];
    for (int i = 0; i < 2; ++i) {
        const QString file = dir.filePath(QStringLiteral("doc%1.json").arg(i));
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(docs[i]);
        f.close();
        loops[i].start(QStringLiteral("sh"),
                       {QStringLiteral("-c"),
                        QStringLiteral("i=0; while [ $i -lt %1 ]; do \"$0\" post \"$1\" \"$2\" >/dev/null || exit 1; "
                                       "i=$((i+1)); done")
                            .arg(kRuns),
                        kCli, folder(), file});
    }
    for (QProcess &p : loops) {
        // Waits up to ten minutes for each loop; a timeout stops the test before any balance is
        // read.
        ASSERT_TRUE(p.waitForFinished(600000));
        EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    }
    // 15 times 12.34 is 185.1 and 15 times 0.57 is 8.55; cash on 110101 takes both, 193.65, and
    // the parents 1101 and 2101 are expected to carry the sums of their children.
    EXPECT_EQ(account(QStringLiteral("110101")).value(QStringLiteral("cbCash")).toDouble(), 193.65);
    EXPECT_EQ(account(QStringLiteral("1101")).value(QStringLiteral("cbCash")).toDouble(), 193.65);
    EXPECT_EQ(account(QStringLiteral("210101")).value(QStringLiteral("cbCash")).toDouble(), -185.1);
    EXPECT_EQ(account(QStringLiteral("210102")).value(QStringLiteral("cbCash")).toDouble(), -8.55);
    EXPECT_EQ(account(QStringLiteral("2101")).value(QStringLiteral("cbCash")).toDouble(), -193.65);
    // Counting lines per EntryNum: 30 distinct numbers, each holding exactly two lines, shows no
    // posting was lost and none shared a number with another.
    QHash<int, int> perEntry;
    for (const QJsonValue &v : dump("FileEnt"))
        ++perEntry[v.toObject().value(QStringLiteral("EntryNum")).toInt()];
    EXPECT_EQ(perEntry.size(), 2 * kRuns);
    for (auto it = perEntry.begin(); it != perEntry.end(); ++it)
        EXPECT_EQ(it.value(), 2) << "entry " << it.key();
}

ORV_BOTH_BACKENDS(CliPostTest);

} // namespace
} // namespace orv
