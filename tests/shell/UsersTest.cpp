/*
 * Exercises the users module against a Books folder opened over each storage backend: login,
 * password hashing and the move from clear-text passwords, adding, deleting and saving users, the
 * rule that some user keeps the Users right, administrator confirmation, the maintenance password
 * and the station's calculator command. SetUp opens the fixture's folder through Books, and every
 * dialog Books raises goes to the ScriptedPrompt, so a test queues its answers before the step
 * that asks and reads the shown messages back afterwards. Helpers read and write FileUsr rows
 * directly through Cursor, so checks cover what is stored and not only what the users functions
 * report. PathGuard and StationGuard redirect process-wide state, PATH and the QSettings paths,
 * for the calculator case and restore it when they go out of scope.
 */
#include "shell/Books.h"
#include "store/Prompt.h"
#include "shell/Rights.h"
#include "shell/Users.h"
#include "store/Cursor.h"
#include "store/Schema.h"
#include "support/StoreFixture.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QThread>

namespace orv {
namespace {

using Kind = ScriptedPrompt::Kind;

// p starts default-constructed and each listed right is set on it, so only({right::Entry}) holds
// Entry and nothing the list does not name.
Permissions only(std::initializer_list<int> rights)
{
    Permissions p;
    for (int r : rights)
        p.set(r, true);
    return p;
}

class UsersTest : public test::StoreFixture {
protected:
    void SetUp() override
    {
        StoreFixture::SetUp();
        // A skipped backend or a failed base SetUp leaves no usable database, and opening Books
        // then would only add a second, misleading failure.
        if (IsSkipped() || HasFailure())
            return;
        QString err;
        // The folder is opened through Books, so any question Books asks while opening goes to
        // m_prompt.
        ASSERT_TRUE(m_books.open(folder(), &err)) << err.toStdString();
    }

    // A user written straight into FileUsr, as an older folder holds it.
    void writeUser(const QString &name, const QString &password, const Permissions &rights)
    {
        // A Cursor on the bare table: insert followed by post adds one row, and a failed post
        // fails the test with the store's own error text.
        Cursor c(m_books.db(), QStringLiteral("FileUsr"));
        ASSERT_TRUE(c.open() && c.insert());
        c.setValue(QStringLiteral("UserName"), name);
        c.setValue(QStringLiteral("Password"), password);
        c.setValue(QStringLiteral("Permissions"), rights.toBytes());
        ASSERT_TRUE(c.post()) << c.lastError().toStdString();
    }

    QString storedPassword(const QString &name)
    {
        // EXPECT rather than ASSERT because gtest's ASSERT macros need a void function; a missing
        // user is still reported, and whatever asString gives is returned.
        Cursor c(m_books.db(), QStringLiteral("FileUsr"), QStringLiteral("NameIdx"));
        EXPECT_TRUE(c.open() && c.findKey({name})) << name.toStdString();
        return c.asString(QStringLiteral("Password"));
    }

    Permissions storedRights(const QString &name)
    {
        users::UserInfo u;
        // Rights are read through findUser rather than from the raw column, so the check also
        // covers how the users module decodes the stored bytes.
        EXPECT_TRUE(users::findUser(m_books, name, &u)) << name.toStdString();
        return u.rights;
    }

    // An administrator "Admin" (all rights) and a clerk "Clerk" (entries only).
    void addAdminAndClerk()
    {
        ASSERT_TRUE(users::setUserPassword(m_books, QStringLiteral("Admin"), QStringLiteral("Adm1n!"), fullPermissions()));
        ASSERT_TRUE(users::newUser(m_books, QStringLiteral("Clerk")));
        ASSERT_TRUE(users::setUserPassword(m_books, QStringLiteral("Clerk"), QStringLiteral("Sales2024"),
                                           only({right::Entry})));
        // Clears whatever setup showed, so tests that expect an empty prompt see only their own
        // messages.
        m_prompt.clear();
    }

    QStringList names()
    {
        QStringList out;
        for (const users::UserInfo &u : users::listUsers(m_books))
            out << u.name;
        return out;
    }

    ScriptedPrompt m_prompt;
    // Books takes m_prompt, so m_prompt must be declared first and is therefore constructed before
    // m_books.
    Books m_books{m_prompt};
};

TEST_P(UsersTest, FolderWithoutUsersGrantsEverythingWithoutAsking)
{
    EXPECT_FALSE(users::hasUsers(m_books));
    // With no users, an empty name and password log in with fullPermissions and nothing is asked.
    EXPECT_TRUE(users::login(m_books, QString(), QString()));
    EXPECT_TRUE(m_books.loggedIn());
    EXPECT_EQ(m_books.rights(), fullPermissions());
    EXPECT_TRUE(m_prompt.entries().isEmpty());

    // A folder that is not open is no folder without users.
    m_books.close();
    // After close, login fails and leaves noPermissions, and confirmation refuses too, so the
    // no-users grant depends on an open folder.
    EXPECT_FALSE(users::login(m_books, QString(), QString()));
    EXPECT_EQ(m_books.rights(), noPermissions());
    EXPECT_FALSE(users::confirmAdministrator(m_books, QString(), QString()));
    EXPECT_FALSE(m_books.hasRight(right::Users));
}

TEST_P(UsersTest, LoginIgnoresNameCaseButNotPasswordCase)
{
    addAdminAndClerk();
    // Names are trimmed and case is ignored (" clerk " and "CLERK" match Clerk), while the
    // password must match exactly: a changed letter case, an empty password or a trailing space
    // fails, as does Admin with the clerk's password.
    const struct {
        const char *name;
        const char *password;
        bool ok;
    } cases[] = {
        {"Clerk", "Sales2024", true}, {"CLERK", "Sales2024", true}, {" clerk ", "Sales2024", true},
        {"Clerk", "sales2024", false}, {"Clerk", "", false},       {"Clerk", "Sales2024 ", false},
        {"Nobody", "Sales2024", false}, {"Admin", "Sales2024", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.name) + " / " + c.password);
        // Each attempt starts from a logged-in user with full rights, so a failed login is seen to
        // clear the rights rather than just leave them as they were.
        m_books.setUser(QStringLiteral("previous"), fullPermissions());
        EXPECT_EQ(users::login(m_books, QString::fromLatin1(c.name), QString::fromLatin1(c.password)), c.ok);
        EXPECT_EQ(m_books.loggedIn(), c.ok);
        if (c.ok) {
            EXPECT_EQ(m_books.userName(), QStringLiteral("Clerk"));
            EXPECT_EQ(m_books.rights(), only({right::Entry}));
        } else {
            EXPECT_EQ(m_books.rights(), noPermissions()) << "a failed login leaves no rights";
        }
    }
    EXPECT_TRUE(m_prompt.entries().isEmpty());
}

TEST_P(UsersTest, PasswordsAreStoredOnlyAsHashes)
{
    addAdminAndClerk();
    const QString stored = storedPassword(QStringLiteral("Clerk"));
    EXPECT_TRUE(stored.startsWith(QStringLiteral("$argon2id$"))) << stored.toStdString();
    EXPECT_FALSE(stored.contains(QStringLiteral("Sales2024")));
    // Hashing the same text again gives a different string, so each hash carries its own salt, yet
    // passwordMatches still verifies the stored one.
    EXPECT_NE(stored, users::hashPassword(QStringLiteral("Sales2024"))) << "salted";
    EXPECT_TRUE(users::passwordMatches(stored, QStringLiteral("Sales2024")));
    EXPECT_FALSE(users::passwordMatches(stored, QStringLiteral("SALES2024")));
}

TEST_P(UsersTest, ClearTextPasswordConvertsToAHashOnTheFirstSuccessfulLogin)
{
    writeUser(QStringLiteral("Old"), QStringLiteral("Plain9"), fullPermissions());
    // Against a clear-text record the password must still match exactly, but the name "old" finds
    // "Old".
    EXPECT_FALSE(users::login(m_books, QStringLiteral("old"), QStringLiteral("plain9")));
    EXPECT_EQ(storedPassword(QStringLiteral("Old")), QStringLiteral("Plain9")) << "a failure converts nothing";
    EXPECT_TRUE(users::login(m_books, QStringLiteral("old"), QStringLiteral("Plain9")));
    const QString stored = storedPassword(QStringLiteral("Old"));
    EXPECT_TRUE(users::isHashed(stored));
    EXPECT_TRUE(users::login(m_books, QStringLiteral("Old"), QStringLiteral("Plain9")));
    // The stored hash given as a password fails: matching hashes the input and does not compare it
    // with the stored text.
    EXPECT_FALSE(users::login(m_books, QStringLiteral("Old"), stored)) << "the hash itself is no password";
    EXPECT_TRUE(m_prompt.entries().isEmpty());
}

TEST_P(UsersTest, NewUserHasNoPasswordAndNoRightsAndRefusesBadNames)
{
    // The name is trimmed before it is stored, so "  First " lists as "First". The first user of a
    // folder gets only the Users right; users added later get none.
    ASSERT_TRUE(users::newUser(m_books, QStringLiteral("  First ")));
    EXPECT_EQ(names(), QStringList{QStringLiteral("First")});
    EXPECT_EQ(storedRights(QStringLiteral("First")), only({right::Users})) << "the folder keeps an administrator";
    ASSERT_TRUE(users::newUser(m_books, QStringLiteral("clerk")));
    EXPECT_EQ(storedRights(QStringLiteral("clerk")), noPermissions());
    users::UserInfo clerk;
    ASSERT_TRUE(users::findUser(m_books, QStringLiteral("CLERK"), &clerk));
    EXPECT_FALSE(clerk.hasPassword);
    // A user without a password logs in with an empty password only; any text is refused.
    EXPECT_TRUE(users::login(m_books, QStringLiteral("clerk"), QString()));
    EXPECT_FALSE(users::login(m_books, QStringLiteral("clerk"), QStringLiteral("x")));

    // Each refusal shows exactly one error; "FIRST" clashes with "First" because case is ignored,
    // and a 51-character name is refused as too long.
    const struct {
        QString name;
        const char *message;
    } refused[] = {
        {QString(), "Enter user name."},
        {QStringLiteral("   "), "Enter user name."},
        {QStringLiteral("FIRST"), "User already exists."},
        {QString(51, QLatin1Char('n')), "User name is too long."},
    };
    for (const auto &r : refused) {
        m_prompt.clear();
        EXPECT_FALSE(users::newUser(m_books, r.name));
        EXPECT_EQ(m_prompt.texts(Kind::Error), QStringList{QString::fromLatin1(r.message)});
    }
    // listUsers orders by name ignoring case, so "clerk" comes before "First".
    EXPECT_EQ(names(), (QStringList{QStringLiteral("clerk"), QStringLiteral("First")})) << "name order, case ignored";
}

TEST_P(UsersTest, DeleteAsksFirstAndKeepsAnAdministrator)
{
    addAdminAndClerk();
    // Admin is the only user holding Users, so deleting it is refused with an error before any
    // confirmation is asked.
    EXPECT_FALSE(users::deleteUser(m_books, QStringLiteral("Admin")));
    EXPECT_EQ(m_prompt.texts(Kind::Error), QStringList{QStringLiteral("At least one user must keep the Users right.")});
    EXPECT_TRUE(m_prompt.texts(Kind::Confirmation).isEmpty()) << "refused before asking";

    m_prompt.clear();
    // A false answer to the confirmation leaves both users in place.
    m_prompt.queueAnswer(false);
    EXPECT_FALSE(users::deleteUser(m_books, QStringLiteral("clerk")));
    EXPECT_EQ(m_prompt.texts(Kind::Confirmation), QStringList{QStringLiteral("Are you sure Delete ?")});
    EXPECT_EQ(names().size(), 2);

    m_prompt.queueAnswer(true);
    EXPECT_TRUE(users::deleteUser(m_books, QStringLiteral("clerk")));
    EXPECT_EQ(names(), QStringList{QStringLiteral("Admin")});

    m_prompt.clear();
    // A user that no longer exists is reported as not found.
    EXPECT_FALSE(users::deleteUser(m_books, QStringLiteral("clerk")));
    EXPECT_EQ(m_prompt.texts(Kind::Error), QStringList{QStringLiteral("User not found.")});

    m_prompt.queueAnswer(true);
    // Once only one user is left, the Users-right rule no longer blocks the delete; with no users
    // left the folder falls back to the open state of the first case.
    EXPECT_TRUE(users::deleteUser(m_books, QStringLiteral("Admin"))) << "the last user may go: the folder is open again";
    EXPECT_FALSE(users::hasUsers(m_books));
}

TEST_P(UsersTest, SaveStoresRightsPrivateAndPasswordByTheBoxRules)
{
    addAdminAndClerk();
    const QString before = storedPassword(QStringLiteral("Clerk"));
    const Permissions rights = only({right::Entry, right::Payment, right::addOf(right::Payment)});
    // Named flag for the sixth field of the save request: with it, two empty password boxes keep
    // the stored password, whereas without it two empty boxes remove the password, as the later
    // steps show.
    const bool keep = true;

    // Boxes that differ save nothing at all.
    EXPECT_FALSE(users::saveUser(m_books, {QStringLiteral("Clerk"), rights, true, QStringLiteral("a"), QStringLiteral("b")}));
    // Only the error is shown; the rights and the password both stay as they were before the save.
    EXPECT_EQ(m_prompt.texts(Kind::Error), QStringList{QStringLiteral("Password not correct.")});
    EXPECT_EQ(storedRights(QStringLiteral("Clerk")), only({right::Entry}));
    EXPECT_EQ(storedPassword(QStringLiteral("Clerk")), before);

    // Boxes left untouched: rights stored, password kept; Private sets 130.
    m_prompt.clear();
    ASSERT_TRUE(users::saveUser(m_books, {QStringLiteral("clerk"), rights, true, QString(), QString(), keep}));
    // A true third field of the request adds right::Private to the stored rights on top of those
    // given.
    Permissions withPrivate = rights;
    withPrivate.set(right::Private, true);
    EXPECT_EQ(storedRights(QStringLiteral("Clerk")), withPrivate);
    EXPECT_EQ(storedPassword(QStringLiteral("Clerk")), before);
    EXPECT_TRUE(users::login(m_books, QStringLiteral("Clerk"), QStringLiteral("Sales2024")));

    // A new password replaces the old; clearing Private clears 130.
    ASSERT_TRUE(users::saveUser(m_books, {QStringLiteral("Clerk"), withPrivate, false, QStringLiteral("N3w"), QStringLiteral("N3w")}));
    // A false third field drops right::Private even though the rights passed in include it.
    EXPECT_EQ(storedRights(QStringLiteral("Clerk")), rights);
    EXPECT_FALSE(users::login(m_books, QStringLiteral("Clerk"), QStringLiteral("Sales2024")));
    EXPECT_TRUE(users::login(m_books, QStringLiteral("Clerk"), QStringLiteral("N3w")));

    // Any text is a password, the word "password" too.
    ASSERT_TRUE(users::saveUser(m_books, {QStringLiteral("Clerk"), rights, false, QStringLiteral("password"),
                                          QStringLiteral("password")}));
    // The text "password" gets no special meaning; it is hashed and stored like any other.
    EXPECT_TRUE(users::isHashed(storedPassword(QStringLiteral("Clerk"))));
    EXPECT_FALSE(users::login(m_books, QStringLiteral("Clerk"), QStringLiteral("N3w")));
    EXPECT_TRUE(users::login(m_books, QStringLiteral("Clerk"), QStringLiteral("password")));

    // Two empty boxes remove the password.
    ASSERT_TRUE(users::saveUser(m_books, {QStringLiteral("Clerk"), rights, false, QString(), QString()}));
    // The stored Password becomes empty, and then an empty password logs in.
    EXPECT_EQ(storedPassword(QStringLiteral("Clerk")), QString());
    EXPECT_TRUE(users::login(m_books, QStringLiteral("Clerk"), QString()));
    EXPECT_TRUE(m_prompt.entries().isEmpty());

    // An unknown user is refused with an error even when the keep flag is set.
    EXPECT_FALSE(users::saveUser(m_books, {QStringLiteral("Ghost"), rights, false, QString(), QString(), keep}));
    EXPECT_EQ(m_prompt.texts(Kind::Error), QStringList{QStringLiteral("User not found.")});
}

TEST_P(UsersTest, SavingAwayTheLastUsersRightIsRefused)
{
    addAdminAndClerk();
    const bool keep = true;
    // Admin is the only holder of Users, so saving it without that right is refused and the stored
    // rights still include Users.
    EXPECT_FALSE(users::saveUser(m_books, {QStringLiteral("Admin"), only({right::Entry}), false, QString(), QString(), keep}));
    EXPECT_EQ(m_prompt.texts(Kind::Error), QStringList{QStringLiteral("At least one user must keep the Users right.")});
    EXPECT_TRUE(storedRights(QStringLiteral("Admin")).has(right::Users));

    // With a second administrator the first may give it up.
    ASSERT_TRUE(users::saveUser(m_books, {QStringLiteral("Clerk"), only({right::Users}), false, QString(), QString(), keep}));
    ASSERT_TRUE(users::saveUser(m_books, {QStringLiteral("Admin"), only({right::Entry}), false, QString(), QString(), keep}));
    EXPECT_FALSE(storedRights(QStringLiteral("Admin")).has(right::Users));
    // No user name is privileged: a user named زهرة keeps the rights given.
    ASSERT_TRUE(users::newUser(m_books, QStringLiteral("زهرة")));
    // A third user added later starts with no rights; saving noPermissions succeeds because Clerk
    // still holds Users.
    ASSERT_TRUE(users::saveUser(m_books, {QStringLiteral("زهرة"), noPermissions(), false, QString(), QString()}));
    EXPECT_EQ(storedRights(QStringLiteral("زهرة")), noPermissions());
}

TEST_P(UsersTest, AdministratorConfirmationGrantsTheUsersRightOnlyToAnAdministrator)
{
    // No users: nothing to confirm.
    EXPECT_TRUE(users::confirmAdministrator(m_books, QString(), QString()));
    EXPECT_TRUE(m_books.hasRight(right::Users));

    addAdminAndClerk();
    const struct {
        const char *name;
        const char *password;
        bool ok;
    } cases[] = {
        {"admin", "Adm1n!", true}, {"Admin", "adm1n!", false}, {"Clerk", "Sales2024", false}, {"Nobody", "", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Clerk logs in afresh on each pass, so a Users right granted by an earlier case cannot
        // carry over.
        ASSERT_TRUE(users::login(m_books, QStringLiteral("Clerk"), QStringLiteral("Sales2024")));
        // Only the administrator's name (case ignored) and exact password add Users; the session
        // keeps Clerk's name and Entry right either way.
        EXPECT_EQ(users::confirmAdministrator(m_books, QString::fromLatin1(c.name), QString::fromLatin1(c.password)), c.ok);
        EXPECT_EQ(m_books.hasRight(right::Users), c.ok);
        EXPECT_TRUE(m_books.hasRight(right::Entry)) << "the clerk's own rights stay";
        EXPECT_EQ(m_books.userName(), QStringLiteral("Clerk"));
    }
    EXPECT_TRUE(m_prompt.entries().isEmpty());
}

TEST_P(UsersTest, MaintenancePasswordStartsAtTheDefaultAndIsStoredHashed)
{
    // A fresh folder accepts the default value; a shortened form of it and an empty text are
    // refused.
    EXPECT_TRUE(users::checkMaintenancePassword(m_books, QStringLiteral("58139")));
    EXPECT_FALSE(users::checkMaintenancePassword(m_books, QStringLiteral("5813")));
    EXPECT_FALSE(users::checkMaintenancePassword(m_books, QString()));

    // An empty new maintenance password is refused with an error and nothing is stored.
    EXPECT_FALSE(users::setMaintenancePassword(m_books, QString()));
    EXPECT_EQ(m_prompt.texts(Kind::Error), QStringList{QStringLiteral("Enter the password.")});
    ASSERT_TRUE(users::setMaintenancePassword(m_books, QStringLiteral("Repair-2025")));
    EXPECT_FALSE(users::checkMaintenancePassword(m_books, QStringLiteral("58139")));
    EXPECT_TRUE(users::checkMaintenancePassword(m_books, QStringLiteral("Repair-2025")));
    EXPECT_FALSE(users::checkMaintenancePassword(m_books, QStringLiteral("repair-2025")));

    // Reads the raw Value of the first FileSecurity row in NameIdx order, to check that it is
    // stored as a hash and does not contain the clear text.
    Cursor c(m_books.db(), QStringLiteral("FileSecurity"), QStringLiteral("NameIdx"));
    ASSERT_TRUE(c.open() && c.first());
    EXPECT_TRUE(users::isHashed(c.asString(QStringLiteral("Value"))));
    EXPECT_FALSE(c.asString(QStringLiteral("Value")).contains(QStringLiteral("Repair")));
}

// PATH is the process's; each case sets it and puts it back.
class PathGuard {
public:
    // The old PATH is saved before it is replaced, and the destructor writes the saved bytes back;
    // the change is process-wide for the guard's lifetime.
    explicit PathGuard(const QString &path) : m_old(qgetenv("PATH")) { qputenv("PATH", path.toLocal8Bit()); }
    ~PathGuard() { qputenv("PATH", m_old); }

private:
    QByteArray m_old;
};

// The station's settings (QSettings) go to the test's own folder, never to
// the user's, and are put back afterwards.
class StationGuard {
public:
    explicit StationGuard(const QString &dir) { setPath(dir); }
    // On exit, the user-scope paths of both formats are pointed back at the platform's generic
    // config location.
    ~StationGuard() { setPath(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)); }

private:
    static void setPath(const QString &dir)
    {
        // Both the native and the INI user-scope paths are redirected, so settings of either
        // format land in the test folder.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir);
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, dir);
    }
};

// A program that writes its arguments, one a line, to `record`, which
// appears whole.
void writeRecorder(const QString &path, const QString &record)
{
    QFile script(path);
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    // The record path is wrapped in single quotes, so spaces in it stay one shell word.
    const QByteArray to = "'" + record.toUtf8() + "'";
    // Output goes to record.part and is then renamed with mv, so the record appears complete and
    // waitForFile never reads a half-written file.
    script.write("#!/bin/sh\nfor a in \"$@\"; do echo \"$a\"; done > " + to + ".part && mv " + to + ".part " + to + "\n");
    script.close();
    // Owner execute permission lets a PATH lookup or a direct start run the script.
    script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

QString waitForFile(const QString &path)
{
    QElapsedTimer timer;
    timer.start();
    // Polls every 20 ms for up to 20 seconds; a file that never appears or cannot be opened gives
    // an empty string.
    while (!QFileInfo::exists(path) && timer.elapsed() < 20000)
        QThread::msleep(20);
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

TEST_P(UsersTest, CalculatorIsTheStationsSettingNeverTheSharedFolders)
{
    // The station's settings for this case live under the test folder.
    const StationGuard station(m_dir->filePath(QStringLiteral("station")));
    const QString bin = m_dir->filePath(QStringLiteral("bin"));
    ASSERT_TRUE(QDir().mkpath(bin));
    // What a folder from before holds, or anybody who can write the database.
    const QString planted = m_dir->filePath(QStringLiteral("planted-ran"));
    // The planted script leaves planted-ran behind if it ever runs, so the file's absence proves
    // the folder's command was not started.
    writeRecorder(bin + QStringLiteral("/planted"), planted);
    {
        // A Calculator row written straight into FileSecurity, with a command pointing at the
        // planted script.
        Cursor c(m_books.db(), QStringLiteral("FileSecurity"), QStringLiteral("NameIdx"));
        ASSERT_TRUE(c.open() && c.insert());
        c.setValue(QStringLiteral("Name"), QStringLiteral("Calculator"));
        c.setValue(QStringLiteral("Value"), bin + QStringLiteral("/planted --from-the-folder"));
        ASSERT_TRUE(c.post()) << c.lastError().toStdString();
    }
    {
        // PATH holds only bin, which so far has only the planted script: no default program is
        // found, and the FileSecurity row is not used.
        PathGuard path(bin);
        EXPECT_EQ(users::calculatorCommand(), QString());
        QString why;
        EXPECT_FALSE(users::startCalculator(m_books, &why));
        EXPECT_EQ(why, QStringLiteral("No calculator program was found."));
        // startCalculator both returns the reason through why and shows it as an error.
        EXPECT_EQ(m_prompt.texts(Kind::Error), QStringList{why});

        QFile script(bin + QStringLiteral("/kcalc"));
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write("#!/bin/sh\nexit 0\n");
        script.close();
        script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        // Once an executable named kcalc is on PATH, it becomes the default command.
        EXPECT_EQ(users::calculatorCommand(), QStringLiteral("kcalc"));
    }

    // The station's command runs, without a shell: ";" is no separator and
    // the quoted path keeps its space.
    const QString ran = m_dir->filePath(QStringLiteral("station ran"));
    const QString program = bin + QStringLiteral("/station calc");
    writeRecorder(program, ran);
    // The command is a quoted path containing a space, then "--mode=basic;touch", then the planted
    // path; run without a shell, that is two arguments, so the recorder writes two lines and touch
    // never runs.
    const QString command = QLatin1Char('"') + program + QStringLiteral("\" --mode=basic;touch ") + planted;
    ASSERT_TRUE(users::setCalculatorCommand(command));
    // The command is stored in the station's QSettings under the Calculator key exactly as given,
    // and calculatorCommand returns it.
    EXPECT_EQ(QSettings(QStringLiteral("Norda"), QStringLiteral("Orvanel")).value(QStringLiteral("Calculator")).toString(),
              command);
    EXPECT_EQ(users::calculatorCommand(), command);
    m_prompt.clear();
    QString why;
    ASSERT_TRUE(users::startCalculator(m_books, &why)) << why.toStdString();
    // Traced: the arguments are "--mode=basic;touch" and the planted path, each followed by a
    // newline, as the recorder writes them.
    EXPECT_EQ(waitForFile(ran).toStdString(), (QStringLiteral("--mode=basic;touch\n") + planted + QLatin1Char('\n')).toStdString());
    EXPECT_FALSE(QFileInfo::exists(planted)) << "the folder's command never runs";

    // A program under a directory that does not exist fails to start; the reason starts with the
    // fixed prefix and is also shown as an error.
    ASSERT_TRUE(users::setCalculatorCommand(QLatin1Char('"') + m_dir->filePath(QStringLiteral("no such dir/calc"))
                                            + QStringLiteral("\" --mode=basic")));
    EXPECT_FALSE(users::startCalculator(m_books, &why));
    EXPECT_TRUE(why.startsWith(QStringLiteral("Cannot start the calculator :"))) << why.toStdString();
    EXPECT_EQ(m_prompt.texts(Kind::Error), QStringList{why});

    // Clearing the station's command falls back to the default lookup, which finds kcalc once bin
    // is on PATH again.
    ASSERT_TRUE(users::setCalculatorCommand(QString()));
    {
        PathGuard path(bin);
        EXPECT_EQ(users::calculatorCommand(), QStringLiteral("kcalc")) << "empty goes back to the default";
    }
    EXPECT_FALSE(QFileInfo::exists(planted));
}

TEST_P(UsersTest, FolderWithTheNarrowPasswordFieldUpgradesAndKeepsItsUsers)
{
    // Books is closed and the raw database is opened, so FileUsr can be rebuilt in its older
    // shape.
    m_books.close();
    openDb();
    ASSERT_TRUE(m_db.dropTable(QStringLiteral("FileUsr")));
    TableDef older = *tableDef(QStringLiteral("FileUsr"));
    // The third field of the FileUsr definition is narrowed to 50 in the rebuilt table.
    older.fields[2].size = 50;
    // createTable reports success as 0.
    ASSERT_EQ(m_db.createTable(older), 0);
    {
        Cursor c(m_db, QStringLiteral("FileUsr"));
        ASSERT_TRUE(c.open() && c.insert());
        c.setValue(QStringLiteral("UserName"), QStringLiteral("Keeper"));
        c.setValue(QStringLiteral("Password"), QStringLiteral("Plain"));
        c.setValue(QStringLiteral("Permissions"), fullPermissions().toBytes());
        ASSERT_TRUE(c.post());
    }
    m_db.close();

    // Opening asks to upgrade the database; the queued true answer accepts it.
    m_prompt.queueAnswer(true);
    QString err;
    ASSERT_TRUE(m_books.open(folder(), &err)) << err.toStdString();
    EXPECT_EQ(m_prompt.texts(Kind::Confirmation),
              QStringList{QStringLiteral("There is upgrade for database, Are you sure ?")});
    // Logging in with the clear-text password converts it to a hash in the upgraded field.
    ASSERT_TRUE(users::login(m_books, QStringLiteral("keeper"), QStringLiteral("Plain")));
    EXPECT_EQ(m_books.rights(), fullPermissions());
    // The stored value is as long as a fresh hash, so the upgraded field holds the whole hash
    // without cutting it short.
    EXPECT_EQ(storedPassword(QStringLiteral("Keeper")).size(), users::hashPassword(QStringLiteral("x")).size())
        << "the whole hash fits";
    // A second login verifies against the stored hash, which shows it was kept whole.
    EXPECT_TRUE(users::login(m_books, QStringLiteral("keeper"), QStringLiteral("Plain")));
}

ORV_BOTH_BACKENDS(UsersTest);

} // namespace
} // namespace orv
