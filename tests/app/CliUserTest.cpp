/*
 * Tests the user command, which creates a login or resets its password from standard input.
 * Results are checked by logging in through Books and users::login rather than through the tool.
 * SetUp runs init without samples, so each test starts with no users. user builds the command line
 * with its options, login opens the folder and reports the rights granted, and usersDump reads
 * FileUsr, optionally as an administrator whose password comes first on standard input.
 */
#include "shell/Books.h"
#include "store/Prompt.h"
#include "shell/Rights.h"
#include "shell/Users.h"
#include "support/CliRunner.h"
#include "support/StoreFixture.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

namespace orv {
namespace {

using test::CliRun;

CliRun cli(const QStringList &args, const QByteArray &input = QByteArray())
{
    return test::runCli(args, input);
}

class CliUserTest : public test::StoreFixture {
protected:
    void SetUp() override
    {
        StoreFixture::SetUp();
        // Stops when the base setup skipped the test or failed, so init runs only on a fixture
        // that set up cleanly.
        if (IsSkipped() || HasFailure())
            return;
        const CliRun init = cli({QStringLiteral("init"), folder()});
        ASSERT_EQ(init.exitCode, 0) << init.err.toStdString();
    }

    // As `admin` when given: the login's password is then the first line.
    CliRun user(const QString &name, const QByteArray &password, bool allRights = false,
                const QString &admin = QString())
    {
        QStringList args{QStringLiteral("user"), folder(), name, QStringLiteral("--password-stdin")};
        if (allRights)
            args << QStringLiteral("--all-rights");
        if (!admin.isEmpty())
            args << QStringLiteral("--user") << admin;
        // With an admin, the first input line is the admin's password and the next is the new
        // password.
        return cli(args, password);
    }

    // Logs in through the same code the login window calls.
    bool login(const QString &name, const QString &password, Permissions *rights = nullptr)
    {
        // A scripted prompt lets Books open the folder with no window.
        ScriptedPrompt prompt;
        Books books(prompt);
        QString err;
        EXPECT_TRUE(books.open(folder(), &err)) << err.toStdString();
        const bool ok = users::login(books, name, password);
        // The rights are copied after the login call, whether or not it succeeded.
        if (rights)
            *rights = books.rights();
        return ok;
    }

    QJsonArray usersDump(const QString &admin = QString(), const QByteArray &password = QByteArray())
    {
        QStringList args{QStringLiteral("dump"), folder(), QStringLiteral("FileUsr")};
        if (!admin.isEmpty())
            args << QStringLiteral("--user") << admin;
        const CliRun dump = cli(args, password);
        EXPECT_EQ(dump.exitCode, 0) << dump.err.toStdString();
        return QJsonDocument::fromJson(dump.out.toUtf8()).array();
    }
};

TEST_P(CliUserTest, CreatesAUserWhoLogsInAndResetsAForgottenPassword)
{
    const CliRun created = user(QStringLiteral("Owner"), "First pass\n", true);
    ASSERT_EQ(created.exitCode, 0) << created.err.toStdString();
    EXPECT_TRUE(created.out.contains(QStringLiteral("User Owner created"))) << created.out.toStdString();
    Permissions rights;
    // "owner" logs in as "Owner", so names ignore case. The next two checks show that passwords do
    // not, and that a trailing newline is not stripped from a password given here.
    EXPECT_TRUE(login(QStringLiteral("owner"), QStringLiteral("First pass"), &rights));
    EXPECT_EQ(rights, fullPermissions());
    EXPECT_FALSE(login(QStringLiteral("Owner"), QStringLiteral("first pass")));
    EXPECT_FALSE(login(QStringLiteral("Owner"), QStringLiteral("First pass\n")));

    // A clerk without --all-rights gets none; a reset keeps the rights.
    ASSERT_EQ(user(QStringLiteral("Clerk"), "First pass\nclerk #1\r\nignored third line\n", false, QStringLiteral("Owner"))
                  .exitCode,
              0);
    // The "\r\n" after the clerk's password is stripped, and the third input line is never used.
    EXPECT_TRUE(login(QStringLiteral("Clerk"), QStringLiteral("clerk #1"), &rights));
    EXPECT_EQ(rights, noPermissions());

    // The reset names the user in capitals, and the output echoes "OWNER" as typed.
    const CliRun reset = user(QStringLiteral("OWNER"), "First pass\nSecond pass", false, QStringLiteral("owner"));
    ASSERT_EQ(reset.exitCode, 0) << reset.err.toStdString();
    EXPECT_TRUE(reset.out.contains(QStringLiteral("Password of OWNER changed"))) << reset.out.toStdString();
    EXPECT_FALSE(login(QStringLiteral("Owner"), QStringLiteral("First pass")));
    EXPECT_TRUE(login(QStringLiteral("Owner"), QStringLiteral("Second pass"), &rights));
    EXPECT_EQ(rights, fullPermissions()) << "a reset keeps the rights";

    // What the table shows is the hash, never the text. The salt is random, so
    // only whole passwords are looked for: a short one could turn up by chance.
    const QJsonArray rows = usersDump(QStringLiteral("Owner"), "Second pass\n");
    ASSERT_EQ(rows.size(), 2);
    for (const QJsonValue &row : rows) {
        const QString stored = row.toObject().value(QStringLiteral("Password")).toString();
        EXPECT_TRUE(stored.startsWith(QStringLiteral("$argon2id$"))) << stored.toStdString();
        for (const char *plain : {"First pass", "Second pass", "clerk #1"})
            EXPECT_FALSE(stored.contains(QLatin1String(plain), Qt::CaseInsensitive)) << plain;
    }
    EXPECT_EQ(rows[0].toObject().value(QStringLiteral("UserName")).toString(), QStringLiteral("Owner"));
    // Owner is row 0, and its Permissions array holds one entry per right, Permissions::kRights in
    // all.
    EXPECT_EQ(rows[0].toObject().value(QStringLiteral("Permissions")).toArray().size(), Permissions::kRights);
}

TEST_P(CliUserTest, TheFirstUserWithoutAllRightsStillAdministersTheFolder)
{
    ASSERT_EQ(user(QStringLiteral("Solo"), "pw\n").exitCode, 0);
    Permissions rights;
    EXPECT_TRUE(login(QStringLiteral("Solo"), QStringLiteral("pw"), &rights));
    // The first user, even without --all-rights, gets exactly the Users right and nothing else.
    EXPECT_EQ(rights, [] {
        Permissions p;
        p.set(right::Users, true);
        return p;
    }());
}

TEST_P(CliUserTest, RefusesWithoutAPasswordOnStandardInputOrAFolder)
{
    // Usage errors exit with 2: --password-stdin missing, a positional password, or --password=
    // also given. Refused input exits with 1: empty standard input, a missing folder, or a blank
    // name.
    const struct {
        QStringList args;
        QByteArray input;
        int exitCode;
        const char *message;
    } cases[] = {
        {{QStringLiteral("user"), folder(), QStringLiteral("A")}, "pw\n", 2, "usage:"},
        {{QStringLiteral("user"), folder(), QStringLiteral("A"), QStringLiteral("pw")}, "pw\n", 2, "usage:"},
        {{QStringLiteral("user"), folder(), QStringLiteral("A"), QStringLiteral("--password-stdin"), QStringLiteral("--password=pw")},
         "pw\n", 2, "usage:"},
        {{QStringLiteral("user"), folder(), QStringLiteral("A"), QStringLiteral("--password-stdin")}, "", 1,
         "No password on standard input"},
        {{QStringLiteral("user"), m_dir->filePath(QStringLiteral("nowhere")), QStringLiteral("A"), QStringLiteral("--password-stdin")},
         "pw\n", 1, "is not a folder"},
        {{QStringLiteral("user"), folder(), QStringLiteral(" "), QStringLiteral("--password-stdin")}, "pw\n", 1,
         "Enter user name."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.args.join(QLatin1Char(' ')).toStdString());
        const CliRun r = cli(c.args, c.input);
        EXPECT_EQ(r.exitCode, c.exitCode);
        EXPECT_TRUE(r.err.contains(QString::fromLatin1(c.message))) << r.err.toStdString();
    }
    // FileUsr is read without --user after all the cases, and it must still hold no users.
    EXPECT_TRUE(usersDump().isEmpty()) << "nothing was written";
}

ORV_BOTH_BACKENDS(CliUserTest);

} // namespace
} // namespace orv
