/*
 * Tests logging in to the command-line tool and the rights each command needs. SetUp makes a
 * folder with the sample chart; addUsers then adds Owner with every right and Clerk with only the
 * entry and payment rights. All runs go through cli, which keeps every output so
 * expectNoPasswordShown can check that no password ever appears. The helper as puts the folder and
 * --user on the command line and the password as the first line of standard input, ahead of any
 * document. dump and logsIn read the folder as Owner or straight through Books, so checks do not
 * depend on the user being tested.
 */
#include "shell/Books.h"
#include "shell/Rights.h"
#include "shell/Users.h"
#include "store/Prompt.h"
#include "support/CliRunner.h"
#include "support/StoreFixture.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace orv {
namespace {

using test::CliRun;

// The three passwords differ only in ways the tests use: the wrong-password case uses Owner's
// password in lower case.
const QString kOwnerPassword = QStringLiteral("Owner pw 1");
const QString kClerkPassword = QStringLiteral("clerk pw 2");
// The refusal text every missing right must include, taken from the same constant the code uses.
const QString kNoPermission = QString::fromLatin1(kNoPermissionText);

// A balanced entry of 100 between two sample accounts, and a cash payment of 120, are the two
// documents Clerk is allowed to add.
const QByteArray kEntry = R"({"document":"entry","Date":"2026-03-01","lines":[
    {"Account":"110101","Debit":true,"Amount":100},{"Account":"210101","Debit":false,"Amount":100}]})";
const QByteArray kPayment = R"({"document":"payment","AType":0,"Date":"2026-03-05","Account":"110202","Amount":120})";

// A folder with the sample chart and two users: "Owner" with every right and
// "Clerk" who may add entries and payments, nothing else.
class CliLoginTest : public test::StoreFixture {
protected:
    // init with --samples fills the folder with the sample chart, which provides the accounts the
    // documents above name.
    void SetUp() override
    {
        StoreFixture::SetUp();
        if (IsSkipped() || HasFailure())
            return;
        const CliRun init = test::runCli({QStringLiteral("init"), folder(), QStringLiteral("--samples")});
        ASSERT_EQ(init.exitCode, 0) << init.err.toStdString();
    }

    // Writes the users straight through Books, bypassing the tool, so the tests start from a known
    // set of users and rights.
    void addUsers()
    {
        ScriptedPrompt prompt;
        Books books(prompt);
        QString error;
        ASSERT_TRUE(books.open(folder(), &error)) << error.toStdString();
        ASSERT_TRUE(users::setUserPassword(books, QStringLiteral("Owner"), kOwnerPassword, fullPermissions()));
        Permissions clerk;
        // Each right on its own and its add variant: Clerk may add entries and payments but not
        // modify or delete them.
        for (int r : {right::Entry, right::addOf(right::Entry), right::Payment, right::addOf(right::Payment)})
            clerk.set(r, true);
        ASSERT_TRUE(users::setUserPassword(books, QStringLiteral("Clerk"), kClerkPassword, clerk));
    }

    // Every run's output is kept, to make sure no password ever shows.
    CliRun cli(const QStringList &args, const QByteArray &input = QByteArray(), const QStringList &env = {})
    {
        const CliRun r = test::runCli(args, input, env);
        m_said += r.out + r.err;
        return r;
    }

    // As `user`, the password first on standard input.
    CliRun as(const QString &user, const QString &password, QStringList args, const QByteArray &more = QByteArray())
    {
        // The folder goes right after the command name, where the tool expects it, and --user goes
        // last.
        args.insert(1, folder());
        // The password is the first line of standard input; more, such as a document or a new
        // password, follows on the next line.
        return cli(args << QStringLiteral("--user") << user, password.toUtf8() + '\n' + more);
    }

    // Read as Owner, so dumps still work once users exist; a failed dump fails the test and
    // returns an empty array.
    QJsonArray dump(const char *table)
    {
        const CliRun r = as(QStringLiteral("Owner"), kOwnerPassword, {QStringLiteral("dump"), QLatin1String(table)});
        EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
        return QJsonDocument::fromJson(r.out.toUtf8()).array();
    }

    // Writes text to login.pw in the test folder and returns its path, for use in
    // ORVANEL_PASSWORD_FILE.
    QString passwordFile(const QByteArray &text)
    {
        const QString path = m_dir->filePath(QStringLiteral("login.pw"));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
        return path;
    }

    // Logs in through Books without the tool and reports the rights the login gave, so the test
    // can check what the tool stored for a user.
    bool logsIn(const QString &name, const QString &password, Permissions *rights)
    {
        ScriptedPrompt prompt;
        Books books(prompt);
        QString error;
        EXPECT_TRUE(books.open(folder(), &error)) << error.toStdString();
        const bool ok = users::login(books, name, password);
        *rights = books.rights();
        return ok;
    }

    // Scans everything collected by cli, so any password echoed by any earlier run in the test is
    // caught.
    void expectNoPasswordShown()
    {
        for (const QString &pw : {kOwnerPassword, kClerkPassword, QStringLiteral("cash pw")})
            EXPECT_FALSE(m_said.contains(pw)) << pw.toStdString();
    }

    // Standard output and standard error of every run through cli, appended in order.
    QString m_said;
};

TEST_P(CliLoginTest, WithoutUsersCommandsRunAsBeforeAndAGivenLoginIsOnlyConsumed)
{
    // With no users, a command without --user runs as it would for anyone.
    EXPECT_EQ(cli({QStringLiteral("tables"), folder()}).exitCode, 0);
    // The first line is the login's, even with nobody to log in: the
    // document starts on the second.
    const CliRun r = as(QStringLiteral("anybody"), QStringLiteral("{not json"), {QStringLiteral("post"), QStringLiteral("-")},
                        kEntry);
    // Exit 0 with two entry lines stored shows the first line was taken as the password and not
    // read as part of the document.
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(dump("FileEnt").size(), 2);
}

TEST_P(CliLoginTest, AFolderWithUsersNeedsALoginCheckedAsTheLoginWindowChecksIt)
{
    // Once users exist, every command needs a login.
    addUsers();
    const QString wrong = QString::fromLatin1(users::kWrongLoginText);
    const QStringList tables{QStringLiteral("tables"), folder()};
    const QString owner = QStringLiteral("Owner");
    // Wrong password, unknown user and a password with a trailing blank all end with the same
    // message, so the reply does not say which part was wrong; a lower-case user name, a CR LF
    // line end, a glued --user=Owner, a password with no line end and a password file are each
    // accepted.
    const struct {
        const char *name;
        QStringList args;
        QByteArray input;
        QStringList env;
        int exitCode;
        QString message;
    } cases[] = {
        {"no login", tables, kOwnerPassword.toUtf8() + '\n', {}, 1, QStringLiteral("has users: log in with --user NAME")},
        {"wrong password", tables + QStringList{QStringLiteral("--user"), owner}, "owner pw 1\n", {}, 1, wrong},
        {"password with a blank", tables + QStringList{QStringLiteral("--user"), owner}, kOwnerPassword.toUtf8() + " \n",
         {}, 1, wrong},
        {"unknown user", tables + QStringList{QStringLiteral("--user"), QStringLiteral("Nobody")},
         kOwnerPassword.toUtf8() + '\n', {}, 1, wrong},
        {"no password", tables + QStringList{QStringLiteral("--user"), owner}, "", {}, 1,
         QStringLiteral("No password for the login of Owner")},
        {"no name", tables + QStringList{QStringLiteral("--user")}, "", {}, 2, QStringLiteral("--user takes one user name")},
        {"missing password file", tables + QStringList{QStringLiteral("--user"), owner}, "",
         {QStringLiteral("ORVANEL_PASSWORD_FILE=") + m_dir->filePath(QStringLiteral("none"))}, 1,
         QStringLiteral("Cannot read the password file")},
        {"stdin", tables + QStringList{QStringLiteral("--user"), QStringLiteral("owner")}, kOwnerPassword.toUtf8() + "\r\n",
         {}, 0, QString()},
        {"glued name", tables + QStringList{QStringLiteral("--user=Owner")}, kOwnerPassword.toUtf8(), {}, 0, QString()},
        {"password file", tables + QStringList{QStringLiteral("--user"), owner}, "",
         {QStringLiteral("ORVANEL_PASSWORD_FILE=") + passwordFile(kOwnerPassword.toUtf8() + '\n')}, 0, QString()},
    };
    // A successful run must list the tables with two rows in FileUsr, one per user added; a
    // refused one must print its message.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const CliRun r = cli(c.args, c.input, c.env);
        EXPECT_EQ(r.exitCode, c.exitCode) << r.err.toStdString();
        if (c.exitCode == 0)
            EXPECT_TRUE(r.out.contains(QStringLiteral("FileUsr\t2\n"))) << r.out.toStdString();
        else
            EXPECT_TRUE(r.err.contains(c.message)) << r.err.toStdString();
    }
    expectNoPasswordShown();
}

TEST_P(CliLoginTest, EachCommandNeedsTheRightsOfItsWindow)
{
    addUsers();
    const QString clerk = QStringLiteral("Clerk");
    const QString other = QStringLiteral("Other");
    // Builds the message naming a right by number and caption, as the tool prints it when that
    // right is missing.
    const auto refusedFor = [](int right) {
        return QStringLiteral("needs right %1 \"%2\"").arg(right).arg(rightCaption(right));
    };
    // The clerk's entry and payment, added through the core's own checks.
    ASSERT_EQ(as(clerk, kClerkPassword, {QStringLiteral("post"), QStringLiteral("-")}, kEntry).exitCode, 0);
    const CliRun paid = as(clerk, kClerkPassword, {QStringLiteral("post"), QStringLiteral("-")}, kPayment);
    ASSERT_EQ(paid.exitCode, 0) << paid.err.toStdString();
    // The payment's Seq is kept for the delete cases below, so Clerk's delete is refused for lack
    // of a right and not because no payment was found.
    const QString paymentSeq = QString::number(QJsonDocument::fromJson(paid.out.toUtf8()).object().value(QStringLiteral("Seq")).toInt());
    // A snapshot of every table the refused commands could change, compared after the loop.
    const QByteArray tables = QJsonDocument(QJsonArray{dump("FileAcc"), dump("FileEnt"), dump("FilePay"), dump("FileDefs"),
                                                       dump("FileUsr")})
                                  .toJson();

    // Each case is a command Clerk lacks the right for, with the message naming that right; the
    // first two only get the general refusal since they need no single right of their own.
    const struct {
        const char *name;
        QStringList args;
        QByteArray more;
        QString message;
    } refused[] = {
        {"account card", {QStringLiteral("post"), QStringLiteral("-")},
         R"({"document":"account","Code":"110104","Num":110104,"Father":"1101","Name":"Safe"})", kNoPermission},
        {"modify a payment", {QStringLiteral("post"), QStringLiteral("-")},
         R"({"document":"payment","AType":0,"Num":1,"Amount":150})", kNoPermission},
        {"delete an entry", {QStringLiteral("delete"), QStringLiteral("entry"), QStringLiteral("1")}, {},
         refusedFor(right::deleteOf(right::Entry))},
        {"delete a payment", {QStringLiteral("delete"), QStringLiteral("payment"), paymentSeq}, {},
         refusedFor(right::deleteOf(right::Payment))},
        {"delete an invoice", {QStringLiteral("delete"), QStringLiteral("invoice"), QStringLiteral("1")}, {},
         refusedFor(right::NewInvoice)},
        {"settings", {QStringLiteral("settings")}, {}, refusedFor(right::Constants)},
        {"change settings", {QStringLiteral("settings"), QStringLiteral("-")}, R"({"CompanyName":"Mine"})",
         refusedFor(right::Constants)},
        {"dump", {QStringLiteral("dump"), QStringLiteral("FileUsr")}, {}, refusedFor(right::Backup)},
        {"statement", {QStringLiteral("report"), QStringLiteral("statement"), QStringLiteral("--account"),
                       QStringLiteral("110101"), QStringLiteral("--out"), m_dir->filePath(QStringLiteral("s.csv"))},
         {}, refusedFor(right::StatementOfAccount)},
        {"label", {QStringLiteral("label"), QStringLiteral("G1"), QStringLiteral("--template"),
                   QStringLiteral("tag.svg"), QStringLiteral("--out"), m_dir->filePath(QStringLiteral("l.png"))},
         {}, refusedFor(right::ProductCard)},
        {"new user", {QStringLiteral("user"), other, QStringLiteral("--password-stdin")}, "cash pw\n",
         refusedFor(right::Users)},
        {"all rights for oneself", {QStringLiteral("user"), clerk, QStringLiteral("--password-stdin"),
                                    QStringLiteral("--all-rights")}, "cash pw\n", refusedFor(right::Users)},
        {"generate", {QStringLiteral("generate"), QStringLiteral("--accounts"), QStringLiteral("3"),
                      QStringLiteral("--entries"), QStringLiteral("3")}, {}, refusedFor(right::AccountCard)},
    };
    for (const auto &c : refused) {
        SCOPED_TRACE(c.name);
        const CliRun r = as(clerk, kClerkPassword, c.args, c.more);
        EXPECT_EQ(r.exitCode, 1);
        // Every refusal carries the general no-permission text and the case's own reason, and
        // prints nothing on standard output.
        EXPECT_TRUE(r.err.contains(kNoPermission)) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(c.message)) << r.err.toStdString();
        EXPECT_TRUE(r.out.isEmpty()) << r.out.toStdString();
    }
    // Neither the statement nor the label file may exist, so the rights check has to run before
    // any output is written.
    EXPECT_FALSE(QFile::exists(m_dir->filePath(QStringLiteral("s.csv"))));
    EXPECT_FALSE(QFile::exists(m_dir->filePath(QStringLiteral("l.png"))));
    // Same tables before and after, byte for byte, as read by Owner.
    EXPECT_EQ(QJsonDocument(QJsonArray{dump("FileAcc"), dump("FileEnt"), dump("FilePay"), dump("FileDefs"), dump("FileUsr")})
                  .toJson(),
              tables)
        << "nothing refused was written";

    // The owner's rights reach the same commands.
    const CliRun deleted = as(QStringLiteral("Owner"), kOwnerPassword, {QStringLiteral("delete"), QStringLiteral("payment"), paymentSeq});
    // Owner can delete the payment Clerk could not and change the settings Clerk could not, so the
    // refusals came from Clerk's rights.
    EXPECT_EQ(deleted.exitCode, 0) << deleted.err.toStdString();
    EXPECT_TRUE(dump("FilePay").isEmpty());
    const CliRun settings = as(QStringLiteral("Owner"), kOwnerPassword, {QStringLiteral("settings"), QStringLiteral("-")},
                               R"({"CompanyName":"Mine"})");
    EXPECT_EQ(settings.exitCode, 0) << settings.err.toStdString();
    EXPECT_EQ(QJsonDocument::fromJson(settings.out.toUtf8()).object().value(QStringLiteral("CompanyName")).toString(),
              QStringLiteral("Mine"));
    expectNoPasswordShown();
}

TEST_P(CliLoginTest, OnlyAnAdministratorAddsUsersOrGivesAllRights)
{
    addUsers();
    // The login first, then the new user's password.
    const CliRun added = as(QStringLiteral("Owner"), kOwnerPassword,
                            {QStringLiteral("user"), QStringLiteral("Cashier"), QStringLiteral("--password-stdin")},
                            "cash pw\n");
    // Stdin held Owner's password, then Cashier's; a user made without --all-rights logs in with
    // no rights at all.
    ASSERT_EQ(added.exitCode, 0) << added.err.toStdString();
    EXPECT_TRUE(added.out.contains(QStringLiteral("User Cashier created")));
    Permissions rights;
    EXPECT_TRUE(logsIn(QStringLiteral("Cashier"), QStringLiteral("cash pw"), &rights));
    EXPECT_EQ(rights, noPermissions());

    // The login from the file: standard input holds only the new password.
    const QStringList env{QStringLiteral("ORVANEL_PASSWORD_FILE=") + passwordFile(kOwnerPassword.toUtf8())};
    // With the login read from the password file, standard input holds only the new password, and
    // --all-rights gives Cashier every right.
    const CliRun promoted = cli({QStringLiteral("user"), folder(), QStringLiteral("Cashier"), QStringLiteral("--password-stdin"),
                                 QStringLiteral("--all-rights"), QStringLiteral("--user"), QStringLiteral("Owner")},
                                "cash pw 2\n", env);
    ASSERT_EQ(promoted.exitCode, 0) << promoted.err.toStdString();
    EXPECT_TRUE(logsIn(QStringLiteral("Cashier"), QStringLiteral("cash pw 2"), &rights));
    EXPECT_EQ(rights, fullPermissions());

    // Without a login nobody is made, whatever is asked.
    const CliRun intruder = cli({QStringLiteral("user"), folder(), QStringLiteral("Intruder"), QStringLiteral("--password-stdin"),
                                 QStringLiteral("--all-rights")},
                                "x\n");
    // Without --user the folder with users refuses the command before creating anyone, and the
    // three users Owner, Clerk and Cashier stay the only rows.
    EXPECT_EQ(intruder.exitCode, 1);
    EXPECT_TRUE(intruder.err.contains(QStringLiteral("has users"))) << intruder.err.toStdString();
    EXPECT_FALSE(logsIn(QStringLiteral("Intruder"), QStringLiteral("x"), &rights));
    EXPECT_EQ(dump("FileUsr").size(), 3);
    expectNoPasswordShown();
}

ORV_BOTH_BACKENDS(CliLoginTest);

} // namespace
} // namespace orv
