/*
 * Tests the main window TZT_MainF. It checks which commands and side-bar groups are shown before
 * and after the first show, and how they follow the logged-in user's rights. It also covers
 * choosing a database with three login attempts, closing, unlocking the Users command, the repair
 * and dictionary commands, error reporting, Arabic mirroring and the command icons. SetUp points
 * the shell's database at the test folder. main() builds the window lazily, so a test can write
 * users and queue login answers before the window exists, and TearDown destroys it first.
 * firstShow opens the folder and logs in, and shown() lists the visible commands in mainCommands
 * order.
 */
#include "admin/ui/CheckFilesF.h"
#include "shell/Rights.h"
#include "shell/Users.h"
#include "shell/ui/Application.h"
#include "shell/ui/FileListF.h"
#include "shell/ui/LoginF.h"
#include "shell/ui/ZT_MainF.h"
#include "support/ui/UiSupport.h"

#include <QCloseEvent>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QTest>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTableWidget>
#include <QToolBar>
#include <QToolBox>

namespace orv {
namespace {

using Kind = ScriptedPrompt::Kind;

// These commands stay visible with no folder open and no one logged in; the order matches
// mainCommands, because shown() is compared with this list.
const QVector<MainCmd> kAlwaysShown = {MainCmd::MenuOthers, MainCmd::Calculater, MainCmd::SelectDatabase,
                                       MainCmd::Exit, MainCmd::MenuHelp, MainCmd::About};

class MainWindowTest : public test::UiFixture {
protected:
    void SetUp() override
    {
        UiFixture::SetUp();
        if (IsSkipped() || HasFailure())
            return;
        m_shell.database.number = 1;
        m_shell.database.entry.alias = QStringLiteral("2024");
        m_shell.database.entry.path = folder();
        m_shell.database.entry.year = 2024;
        // The title built from this drops the outer blanks, giving "Gold Shop" at 804.
        m_shell.database.entry.name = QStringLiteral("  Gold Shop ");
        m_prompt.setFallback(false); // no samples, no upgrades
    }
    void TearDown() override
    {
        // The window is destroyed before the base fixture tears down the shell and books it uses.
        m_main.reset();
        UiFixture::TearDown();
    }

    // Users written into the folder before the main window opens it.
    void addUser(const QString &name, const QString &password, const Permissions &rights)
    {
        // The books are opened only to write users and are closed again, so the window opens the
        // folder itself at its first show.
        openBooks();
        // The first user added also gets a full-rights Admin, which the administrator-key test
        // logs in as.
        if (!users::hasUsers(m_books))
            ASSERT_TRUE(users::setUserPassword(m_books, QStringLiteral("Admin"), QStringLiteral("Adm1n!"),
                                               fullPermissions()));
        ASSERT_TRUE(users::setUserPassword(m_books, name, password, rights));
        m_books.close();
        m_books.clearUser();
        m_prompt.clear();
    }
    void loginAs(const QString &name, const QString &password)
    {
        test::whenModal<TLoginF>([name, password](TLoginF *w) {
            w->nameEdit()->setText(name);
            w->passwordEdit()->setText(password);
            w->okButton()->click();
        });
    }
    // Each login window of the run gets the next password for "Clerk".
    void answerLogins(QVector<QString> passwords, int *windows)
    {
        if (passwords.isEmpty())
            return;
        const QString pw = passwords.takeFirst();
        test::whenModal<TLoginF>([this, pw, passwords, windows](TLoginF *w) {
            ++*windows;
            answerLogins(passwords, windows);
            w->nameEdit()->setText(QStringLiteral("Clerk"));
            w->passwordEdit()->setText(pw);
            w->okButton()->click();
        });
    }
    // Builds the window on first use, so after m_main.reset() the next call builds a new one.
    TZT_MainF &main()
    {
        if (!m_main)
            m_main = std::make_unique<TZT_MainF>(m_shell);
        return *m_main;
    }
    QVector<MainCmd> shown()
    {
        QVector<MainCmd> out;
        for (const MainCommand &c : mainCommands())
            if (!c.isSeparator() && main().isShown(c.id))
                out << c.id;
        return out;
    }

    std::unique_ptr<TZT_MainF> m_main;
};

TEST_P(MainWindowTest, BeforeTheFirstShowOnlyTheAlwaysPresentCommands)
{
    EXPECT_EQ(shown(), kAlwaysShown);
    EXPECT_EQ(main().windowTitle(), QStringLiteral("Norda ZT ®"));
    EXPECT_EQ(main().sideBarGroupsShown(), QStringList{QStringLiteral("Others")});
    EXPECT_EQ(main().sideBarItems(QStringLiteral("Others")),
              (QStringList{QStringLiteral("Calculater"), QStringLiteral("Select Database")}));
}

TEST_P(MainWindowTest, AFolderWithoutUsersOpensWithEveryCommand)
{
    // With no users, no login window comes and every command is shown.
    ASSERT_TRUE(main().firstShow());
    EXPECT_TRUE(m_books.isOpen());
    EXPECT_EQ(m_books.dataPath(), folder());
    for (const MainCommand &c : mainCommands())
        if (!c.isSeparator())
            EXPECT_TRUE(main().isShown(c.id)) << c.caption.toStdString();
    EXPECT_EQ(main().windowTitle(), QStringLiteral("Norda ZT ®   -   Gold Shop  2024"));
    EXPECT_EQ(main().sideBarGroupsShown(), sideBarGroups());
    EXPECT_EQ(main().sideBar()->currentIndex(), 0);
    // The daily gold price was asked (and cancelled: nothing queued).
    EXPECT_EQ(m_prompt.texts(Kind::Input).value(0).section(QLatin1Char('\n'), 0, 0), QStringLiteral("Gold today price"));
}

struct RightsCase {
    const char *name;
    // Raw right numbers, turned into permissions by test::rightsOf.
    std::vector<int> rights;
    std::vector<MainCmd> visible;
    std::vector<MainCmd> hidden;
    QStringList groups;
};

TEST_P(MainWindowTest, CommandsFollowTheUsersRights)
{
    const RightsCase cases[] = {
        {"update without close",
         {107},
         {MainCmd::CheckUpdate, MainCmd::RepairFiles, MainCmd::MenuOthers},
         {MainCmd::CloseFiles, MainCmd::Backup, MainCmd::Users, MainCmd::MenuEntries, MainCmd::Entry},
         {QStringLiteral("Others")}},
        {"close and update",
         {106, 107},
         {MainCmd::CloseFiles, MainCmd::CheckUpdate},
         {MainCmd::Restore},
         {QStringLiteral("Others")}},
        {"entries clerk",
         {5, 0, 108},
         {MainCmd::MenuEntries, MainCmd::Entry, MainCmd::CashBox},
         {MainCmd::Payment, MainCmd::EntriesReport, MainCmd::MenuAccounts, MainCmd::AccountCard},
         {QStringLiteral("Entries"), QStringLiteral("Others")}},
        {"item without its menu",
         {12},
         {MainCmd::AccountCard},
         {MainCmd::MenuAccounts},
         {QStringLiteral("Accounts"), QStringLiteral("Others")}},
    };
    for (const RightsCase &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts with no window and closed books, so firstShow opens the folder and asks
        // for a login again.
        m_main.reset();
        m_books.close();
        addUser(QStringLiteral("Clerk"), QStringLiteral("pw"), test::rightsOf(c.rights));
        // Typed in lower case; the name matches anyway because case is ignored.
        loginAs(QStringLiteral("clerk"), QStringLiteral("pw"));
        ASSERT_TRUE(main().firstShow());
        for (MainCmd id : c.visible)
            EXPECT_TRUE(main().isShown(id)) << mainCommand(id)->caption.toStdString();
        for (MainCmd id : c.hidden)
            EXPECT_FALSE(main().isShown(id)) << mainCommand(id)->caption.toStdString();
        for (MainCmd id : kAlwaysShown)
            EXPECT_TRUE(main().isShown(id)) << mainCommand(id)->caption.toStdString();
        EXPECT_EQ(main().sideBarGroupsShown(), c.groups);
    }
}

TEST_P(MainWindowTest, AWrongPasswordLeavesOnlyTheAlwaysPresentCommands)
{
    addUser(QStringLiteral("Clerk"), QStringLiteral("pw"), fullPermissions());
    // "PW" fails because password case counts, so firstShow returns false and only the
    // always-present commands remain.
    loginAs(QStringLiteral("Clerk"), QStringLiteral("PW"));
    EXPECT_FALSE(main().firstShow());
    EXPECT_EQ(shown(), kAlwaysShown);
    EXPECT_EQ(main().windowTitle(), QStringLiteral("Norda ZT ®"));
    EXPECT_TRUE(m_prompt.texts(Kind::Input).isEmpty()); // no settings, no daily prompts
}

TEST_P(MainWindowTest, CommandsWithoutTheirWindowStayDisabled)
{
    ASSERT_TRUE(main().firstShow());
    for (const MainCommand &c : mainCommands()) {
        if (c.isSeparator() || c.isMenu)
            continue;
        // Menus and separators are skipped; a command is enabled exactly when TZT_MainF::isBuilt
        // reports a window for it.
        EXPECT_EQ(main().action(c.id)->isEnabled(), TZT_MainF::isBuilt(c.id)) << c.caption.toStdString();
    }
    EXPECT_TRUE(main().action(MainCmd::About)->isEnabled());
    EXPECT_TRUE(main().action(MainCmd::Entry)->isEnabled());
    EXPECT_EQ(main().action(MainCmd::Entry)->shortcut(), QKeySequence(QStringLiteral("Ctrl+F3")));
    EXPECT_EQ(main().action(MainCmd::Exit)->shortcut(), QKeySequence(QStringLiteral("Alt+X")));
}

TEST_P(MainWindowTest, AFolderThatCannotOpenSaysSo)
{
    // A missing folder gives one error, leaves the books closed and shows only the always-present
    // commands.
    m_shell.database.entry.path = m_dir->filePath(QStringLiteral("missing"));
    EXPECT_FALSE(main().firstShow());
    ASSERT_EQ(m_prompt.texts(Kind::Error).size(), 1);
    EXPECT_TRUE(m_prompt.texts(Kind::Error).first().startsWith(QStringLiteral("Error in openning files")));
    EXPECT_EQ(shown(), kAlwaysShown);
    EXPECT_FALSE(m_books.isOpen());
}

TEST_P(MainWindowTest, SelectDatabaseAllowsThreeLoginAttempts)
{
    addUser(QStringLiteral("Clerk"), QStringLiteral("pw"), test::rightsOf({5, 0}));
    loginAs(QStringLiteral("Clerk"), QStringLiteral("wrong"));
    ASSERT_FALSE(main().firstShow());
    EXPECT_EQ(shown(), kAlwaysShown);

    const QString path = folder();
    int windows = 0;
    // Queues a handler for the file list that picks row 1, sets its folder and two fields, and
    // arms the login answers only then, just before Open is clicked.
    auto pick = [&](QVector<QString> passwords) {
        test::whenModal<TFileListF>([&, passwords](TFileListF *w) {
            w->grid()->setCurrentCell(1, 0);
            w->directoryEdit()->setText(path);
            w->grid()->item(1, 2)->setText(QStringLiteral("2025"));
            w->grid()->item(1, 3)->setText(QStringLiteral("Second"));
            answerLogins(passwords, &windows);
            w->openButton()->click();
        });
    };
    pick({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("pw")});
    EXPECT_TRUE(main().selectDatabase());
    // The third password is right, so three windows came and row 1 became database number 2, with
    // the new fields in the title.
    EXPECT_EQ(windows, 3);
    EXPECT_TRUE(main().isShown(MainCmd::Entry));
    EXPECT_EQ(m_shell.database.number, 2);
    EXPECT_EQ(main().windowTitle(), QStringLiteral("Norda ZT ®   -   Second  2025"));

    windows = 0;
    pick({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
    // Three wrong passwords close the folder again and leave only the always-present commands.
    EXPECT_FALSE(main().selectDatabase());
    EXPECT_EQ(windows, 3);
    EXPECT_EQ(shown(), kAlwaysShown);
    EXPECT_FALSE(m_books.isOpen());
}

TEST_P(MainWindowTest, LeavingTheListFromTheMenuClosesTheFolder)
{
    ASSERT_TRUE(main().firstShow());
    // Leaving the list with Exit closes the open folder without asking anything.
    test::whenModal<TFileListF>([](TFileListF *w) { w->exitButton()->click(); });
    EXPECT_FALSE(main().selectDatabase());
    EXPECT_FALSE(m_books.isOpen());
    EXPECT_EQ(shown(), kAlwaysShown);
    EXPECT_EQ(main().windowTitle(), QStringLiteral("Norda ZT ®"));
    EXPECT_TRUE(m_prompt.texts(Kind::Question).isEmpty());
}

TEST_P(MainWindowTest, ExitAsksAndClosesTheFolder)
{
    ASSERT_TRUE(main().firstShow());
    main().show();
    m_prompt.clear();
    // Answering no to the close question keeps the window and the books open.
    m_prompt.queueAnswer(false);
    EXPECT_FALSE(main().close());
    EXPECT_EQ(m_prompt.texts(Kind::Question), QStringList{QStringLiteral("Close program ?")});
    EXPECT_TRUE(m_books.isOpen());
    m_prompt.queueAnswer(true);
    EXPECT_TRUE(main().close());
    EXPECT_FALSE(m_books.isOpen());
}

TEST_P(MainWindowTest, AdministratorKeyShowsUsers)
{
    addUser(QStringLiteral("Clerk"), QStringLiteral("pw"), test::rightsOf({5, 0}));
    loginAs(QStringLiteral("Clerk"), QStringLiteral("pw"));
    ASSERT_TRUE(main().firstShow());
    EXPECT_FALSE(main().isShown(MainCmd::Users));

    // Logging in as the clerk again does not unlock Users, since the clerk is not an
    // administrator.
    test::whenModal<TLoginF>([](TLoginF *w) {
        w->nameEdit()->setText(QStringLiteral("Clerk"));
        w->passwordEdit()->setText(QStringLiteral("pw"));
        w->okButton()->click();
    });
    EXPECT_FALSE(main().unlockUsers()); // not an administrator
    EXPECT_FALSE(main().isShown(MainCmd::Users));
    EXPECT_FALSE(m_books.hasRight(right::Users));

    test::whenModal<TLoginF>([](TLoginF *w) {
        w->nameEdit()->setText(QStringLiteral("admin"));
        w->passwordEdit()->setText(QStringLiteral("Adm1n!"));
        w->okButton()->click();
    });
    // An administrator's login unlocks Users and adds it to the Others side bar, while the clerk
    // stays the running user.
    EXPECT_TRUE(main().unlockUsers());
    EXPECT_TRUE(main().isShown(MainCmd::Users));
    EXPECT_TRUE(m_books.hasRight(right::Users));
    EXPECT_EQ(m_books.userName(), QStringLiteral("Clerk")); // still the clerk's run
    EXPECT_TRUE(main().sideBarItems(QStringLiteral("Others")).contains(QStringLiteral("Users")));
}

TEST_P(MainWindowTest, RepairFilesAsksForTheMaintenancePassword)
{
    ASSERT_TRUE(main().firstShow());
    m_prompt.clear();
    // A wrong code gives an error and false; the right one opens the Check Files window as a child
    // of the main window.
    m_prompt.queueInput(QStringLiteral("12345"));
    EXPECT_FALSE(main().repairFiles());
    EXPECT_EQ(m_prompt.texts(Kind::Password), QStringList{QStringLiteral("Password\nPassword :")});
    EXPECT_EQ(m_prompt.texts(Kind::Error), QStringList{QStringLiteral("Password not correct.")});
    m_prompt.queueInput(QStringLiteral("58139"));
    EXPECT_TRUE(main().repairFiles());
    TCheckFilesF *check = main().findChild<TCheckFilesF *>();
    ASSERT_NE(check, nullptr) << "the Check Files window opens";
    check->close();
}

TEST_P(MainWindowTest, TheDictionaryEditorNeedsTheConstantsRight)
{
    addUser(QStringLiteral("Clerk"), QStringLiteral("pw"), test::rightsOf({5, 0}));
    loginAs(QStringLiteral("Clerk"), QStringLiteral("pw"));
    ASSERT_TRUE(main().firstShow());
    EXPECT_FALSE(main().showDictionary());
    // Granting the Constants right to the running user is enough; no new login is needed.
    m_books.grantRight(right::Constants);
    EXPECT_TRUE(main().showDictionary());
}

TEST_P(MainWindowTest, TheHandlerShowsHashTextsTranslatedAndOthersRaw)
{
    // A leading "#" means the rest is translated and shown alone, while other texts get an "Error
    // : " prefix and no translation; in Arabic the missing "Save Error" shows starred.
    reportError(m_shell, QStringLiteral("#Save Error"));
    reportError(m_shell, QStringLiteral("connection lost"));
    EXPECT_EQ(m_prompt.texts(Kind::Error),
              (QStringList{QStringLiteral("Save Error"), QStringLiteral("Error : connection lost")}));
    setArabic(true);
    m_prompt.clear();
    reportError(m_shell, QStringLiteral("#Save Error"));
    reportError(m_shell, QStringLiteral("connection lost"));
    EXPECT_EQ(m_prompt.texts(Kind::Error),
              (QStringList{QStringLiteral("*Save Error*"), QStringLiteral("Error : connection lost")}));
}

TEST_P(MainWindowTest, ArabicMirrorsTheMainWindowAndTranslatesTheMenus)
{
    setArabic(true);
    ASSERT_TRUE(main().firstShow());
    EXPECT_EQ(main().layoutDirection(), Qt::RightToLeft);
    EXPECT_EQ(main().menuBar()->layoutDirection(), Qt::RightToLeft);
    // The starred caption means the menu text went through the translator and was missing from the
    // dictionary.
    EXPECT_EQ(main().action(MainCmd::MenuEntries)->text(), QStringLiteral("*Entries*"));
    EXPECT_EQ(main().sideBar()->itemText(0), QStringLiteral("*Entries*"));
}

// Every command carries an icon of the program's own set, drawn whatever
// the desktop's theme; with ORVANEL_SCREENSHOTS set the window is saved
// there in both languages.
TEST_P(MainWindowTest, EveryCommandShowsAnIconOfTheProgramsOwnSet)
{
    // Counts the pixels with nonzero alpha; at size 32 an icon must have more than 32 of them to
    // count as drawn.
    auto paints = [](const QIcon &icon, int size) {
        const QImage image = icon.pixmap(size, size).toImage();
        int opaque = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                opaque += qAlpha(image.pixel(x, y)) > 0;
        return opaque > size; // more than a stray dot
    };
    // A theme that does not exist keeps icons from coming from the desktop theme, so only the
    // program's own set can pass.
    QIcon::setThemeName(QStringLiteral("no-such-theme"));
    const QString shots = qEnvironmentVariable("ORVANEL_SCREENSHOTS");
    if (!shots.isEmpty()) {
        // The old file is removed first because QFile::copy does not overwrite an existing file.
        QFile::remove(programFolder() + QLatin1String(Translator::kFileName));
        ASSERT_TRUE(QFile::copy(QStringLiteral(ORVANEL_SOURCE_DIR "/data/FileLangs.ini"),
                                programFolder() + QLatin1String(Translator::kFileName)));
        m_translator.load(programFolder() + QLatin1String(Translator::kFileName));
    }
    for (bool arabic : {false, true}) {
        m_main.reset();
        m_books.close(); // each window opens the folder at its first show
        setArabic(arabic);
        for (const MainCommand &c : mainCommands())
            if (!c.isMenu && !c.isSeparator())
                EXPECT_TRUE(paints(main().action(c.id)->icon(), 32)) << c.caption.toStdString();
        if (!shots.isEmpty()) {
            // The first show opens the folder, as the program does.
            main().resize(1024, 700);
            main().show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&main()));
            // The half-second wait lets the window finish painting before it is grabbed.
            QTest::qWait(500);
            // Saved as main-en.png or main-ar.png in the chosen folder.
            main().grab().save(QStringLiteral("%1/main-%2.png").arg(shots, arabic ? QStringLiteral("ar") : QStringLiteral("en")));
            main().hide();
        }
    }
}

ORV_BOTH_BACKENDS(MainWindowTest);

} // namespace
} // namespace orv
