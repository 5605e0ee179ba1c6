/*
 * Tests the login window TLoginF and the Security window TUsersF on both backends. LoginTest's
 * SetUp opens the books and forgets the remembered user name, so no name is prefilled from an
 * earlier test. addUsers writes an administrator with full rights and a clerk with two rights,
 * then logs out and clears the prompts. Modal login windows are answered by handlers queued with
 * test::whenModal, and ScriptedPrompt records the errors, questions and inputs the code shows so
 * they can be checked. SecurityTest adds helpers that find list items by text and pick a user, and
 * checks how rights, the private flag and passwords are shown, edited and saved.
 */
#include "shell/Rights.h"
#include "shell/Users.h"
#include "shell/ui/LoginF.h"
#include "shell/ui/UsersF.h"
#include "support/ui/UiSupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QSettings>
#include <QTest>

namespace orv {
namespace {

using Kind = ScriptedPrompt::Kind;
// The same message is expected for an unknown name and for a wrong password.
const QString kWrong = QStringLiteral("User name or password is not correct.");

class LoginTest : public test::UiFixture {
protected:
    void SetUp() override
    {
        UiFixture::SetUp();
        // When the base setup failed or skipped the test, the books are not opened.
        if (IsSkipped() || HasFailure())
            return;
        openBooks();
        // Removing the remembered name keeps a login from an earlier test from prefilling the name
        // box.
        QSettings(QStringLiteral("Norda"), QStringLiteral("Orvanel")).remove(QStringLiteral("LastUserName"));
    }
    void addUsers()
    {
        ASSERT_TRUE(users::setUserPassword(m_books, QStringLiteral("Admin"), QStringLiteral("Adm1n!"), fullPermissions()));
        ASSERT_TRUE(users::setUserPassword(m_books, QStringLiteral("Clerk"), QStringLiteral("Sales2024"),
                                           test::rightsOf({right::Entry, 5})));
        // Logging out and clearing the prompts makes each test start with no user and an empty
        // prompt record.
        m_books.clearUser();
        m_prompt.clear();
    }
    // Each login window of the run gets the next name and password.
    void answerLogins(const QVector<QPair<QString, QString>> &typed, int *windows)
    {
        if (typed.isEmpty())
            return;
        // Both values are copied into the lambda because it runs after this call has returned.
        const auto rest = typed.mid(1);
        const auto first = typed.first();
        test::whenModal<TLoginF>([this, first, rest, windows](TLoginF *w) {
            ++*windows;
            answerLogins(rest, windows);
            w->nameEdit()->setText(first.first);
            w->passwordEdit()->setText(first.second);
            w->okButton()->click();
        });
    }
};

TEST_P(LoginTest, WithoutUsersEverythingIsAllowedAndNoWindowComes)
{
    bool came = false;
    // This handler only notes that a login window came and rejects it; with no users, no window
    // should come.
    auto watch = test::whenModal<TLoginF>(
        [&](TLoginF *w) {
            came = true;
            w->reject();
        },
        false);
    // With no users even a single attempt succeeds, with full rights.
    EXPECT_TRUE(TLoginF::run(m_shell, 1));
    *watch = false;
    EXPECT_FALSE(came);
    EXPECT_TRUE(m_books.loggedIn());
    EXPECT_TRUE(m_books.rights() == fullPermissions());
}

struct LoginCase {
    const char *name;
    const char *user;
    const char *password;
    bool ok;
};

TEST_P(LoginTest, NameCaseIsIgnoredPasswordCaseCounts)
{
    addUsers();
    // The name is matched ignoring case and outer blanks; the password must match exactly.
    const LoginCase cases[] = {{"exact", "Clerk", "Sales2024", true},
                               {"name case", "cLERK", "Sales2024", true},
                               {"name blanks", " Clerk ", "Sales2024", true},
                               {"password case", "Clerk", "sales2024", false},
                               {"wrong password", "Clerk", "Sales", false},
                               {"unknown", "Nobody", "Sales2024", false}};
    for (const LoginCase &c : cases) {
        SCOPED_TRACE(c.name);
        // Clearing the prompts for each case leaves only this case's error in the record.
        m_prompt.clear();
        int windows = 0;
        answerLogins({{QString::fromUtf8(c.user), QString::fromUtf8(c.password)}}, &windows);
        EXPECT_EQ(TLoginF::run(m_shell, 1), c.ok);
        // With one attempt allowed, exactly one window comes, whether the login succeeds or fails.
        EXPECT_EQ(windows, 1);
        EXPECT_EQ(m_books.loggedIn(), c.ok);
        if (c.ok) {
            // The stored spelling "Clerk" is the user name even when "cLERK" was typed.
            EXPECT_EQ(m_books.userName(), QStringLiteral("Clerk"));
            EXPECT_TRUE(m_books.hasRight(right::Entry));
            EXPECT_FALSE(m_books.hasRight(right::Users));
            EXPECT_TRUE(m_prompt.entries().isEmpty());
        } else {
            EXPECT_FALSE(m_books.hasRight(right::Entry));
            EXPECT_EQ(m_prompt.texts(Kind::Error), QStringList{kWrong});
        }
    }
}

TEST_P(LoginTest, TheNameIsRememberedAndPrefilledNextTime)
{
    addUsers();
    int windows = 0;
    // The name is remembered as typed, in lower case, not in its stored spelling.
    answerLogins({{QStringLiteral("admin"), QStringLiteral("Adm1n!")}}, &windows);
    ASSERT_TRUE(TLoginF::run(m_shell, 1));
    EXPECT_EQ(QSettings(QStringLiteral("Norda"), QStringLiteral("Orvanel")).value(QStringLiteral("LastUserName")).toString(),
              QStringLiteral("admin"));
    TLoginF w(m_shell);
    EXPECT_EQ(w.nameEdit()->text(), QStringLiteral("admin"));
    EXPECT_EQ(w.passwordEdit()->echoMode(), QLineEdit::Password);
    // With the name prefilled, focus starts in the password box.
    EXPECT_EQ(w.focusWidget(), w.passwordEdit());
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Login"));
    EXPECT_TRUE(w.okButton()->isDefault());
}

TEST_P(LoginTest, ThreeAttemptsThenFailure)
{
    addUsers();
    int windows = 0;
    answerLogins({{QStringLiteral("Clerk"), QStringLiteral("x")},
                  {QStringLiteral("Clerk"), QStringLiteral("y")},
                  {QStringLiteral("Clerk"), QStringLiteral("Sales2024")}},
                 &windows);
    // Two wrong passwords and then the right one succeed on the third of three windows.
    EXPECT_TRUE(TLoginF::run(m_shell, 3));
    EXPECT_EQ(windows, 3);

    windows = 0;
    answerLogins({{QStringLiteral("Clerk"), QStringLiteral("x")},
                  {QStringLiteral("Clerk"), QStringLiteral("y")},
                  {QStringLiteral("Clerk"), QStringLiteral("z")}},
                 &windows);
    // Three wrong passwords use up the attempts and leave nobody logged in.
    EXPECT_FALSE(TLoginF::run(m_shell, 3));
    EXPECT_EQ(windows, 3);
    EXPECT_FALSE(m_books.loggedIn());
}

TEST_P(LoginTest, CancelEndsTheAttempts)
{
    addUsers();
    int windows = 0;
    // Cancel on the first window ends the run without further windows or any error message.
    test::whenModal<TLoginF>([&](TLoginF *w) {
        ++windows;
        w->cancelButton()->click();
    });
    EXPECT_FALSE(TLoginF::run(m_shell, 3));
    EXPECT_EQ(windows, 1);
    EXPECT_TRUE(m_prompt.entries().isEmpty());
}

TEST_P(LoginTest, EnterMovesFromNameToPasswordAndThenLogsIn)
{
    addUsers();
    TLoginF w(m_shell);
    w.show();
    w.nameEdit()->setText(QStringLiteral("Clerk"));
    w.nameEdit()->setFocus();
    // Return in the name box moves focus to the password box without closing the window.
    QTest::keyClick(w.nameEdit(), Qt::Key_Return);
    EXPECT_EQ(w.focusWidget(), w.passwordEdit());
    EXPECT_TRUE(w.isVisible());
    // Shift+Return goes back to the name box.
    QTest::keyClick(w.passwordEdit(), Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(w.focusWidget(), w.nameEdit());
    w.passwordEdit()->setText(QStringLiteral("Sales2024"));
    // Return in the password box logs in and accepts the dialog.
    QTest::keyClick(w.passwordEdit(), Qt::Key_Return);
    EXPECT_EQ(w.result(), QDialog::Accepted);
    EXPECT_EQ(m_books.userName(), QStringLiteral("Clerk"));
}

// ---- "Security" -----------------------------------------------------------------------------

class SecurityTest : public LoginTest {
protected:
    // Returns nullptr when no item has exactly this text.
    QListWidgetItem *itemWith(QListWidget *list, const QString &text)
    {
        for (int i = 0; i < list->count(); ++i)
            if (list->item(i)->text() == text)
                return list->item(i);
        return nullptr;
    }
    // Sets the combo and calls chooseUser directly, so the window loads that user's rights and
    // password state.
    void choose(TUsersF &w, const QString &name)
    {
        w.userCombo()->setCurrentText(name);
        w.chooseUser(name);
    }
};

TEST_P(SecurityTest, ChoosingAUserShowsItsRightsAndThePasswordPlaceholder)
{
    addUsers();
    ASSERT_TRUE(users::newUser(m_books, QStringLiteral("bob")));
    TUsersF w(m_shell);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Security"));
    QStringList names;
    for (int i = 0; i < w.userCombo()->count(); ++i)
        names << w.userCombo()->itemText(i);
    // Users are listed in name order ignoring case, so "bob" falls between "Admin" and "Clerk".
    EXPECT_EQ(names, (QStringList{QStringLiteral("Admin"), QStringLiteral("bob"), QStringLiteral("Clerk")}));

    choose(w, QStringLiteral("Clerk"));
    EXPECT_EQ(w.password1()->text(), QString()) << "no stand-in text that could be a password";
    EXPECT_EQ(w.password2()->text(), QString());
    // The placeholder shows that the user has a password that stays unless something is typed.
    EXPECT_EQ(w.password1()->placeholderText(), QStringLiteral("(unchanged)"));
    EXPECT_EQ(w.password2()->placeholderText(), QStringLiteral("(unchanged)"));
    EXPECT_EQ(w.password1()->echoMode(), QLineEdit::Password);
    // The group list has 12 entries whatever the user's rights are.
    EXPECT_EQ(w.groupList()->count(), 12);
    EXPECT_EQ(w.groupList()->item(0)->checkState(), Qt::Checked); // "Entries" (5)
    EXPECT_EQ(w.groupList()->item(1)->checkState(), Qt::Unchecked); // "Payments"
    EXPECT_EQ(w.groupList()->item(11)->checkState(), Qt::Checked); // "Security" always
    // Choosing a group fills the item list, and choosing an item fills the operation list.
    w.groupList()->setCurrentRow(0);
    EXPECT_EQ(itemWith(w.itemList(), QStringLiteral("Entry"))->checkState(), Qt::Checked);
    EXPECT_EQ(itemWith(w.itemList(), QStringLiteral("Cash Box"))->checkState(), Qt::Unchecked);
    w.itemList()->setCurrentItem(itemWith(w.itemList(), QStringLiteral("Entry")));
    EXPECT_EQ(w.operationList()->count(), 3);
    w.itemList()->setCurrentItem(itemWith(w.itemList(), QStringLiteral("Entries Report")));
    EXPECT_EQ(w.operationList()->count(), 0); // a report has no operations

    choose(w, QStringLiteral("bob"));
    EXPECT_EQ(w.password1()->text(), QString());
    EXPECT_EQ(w.password1()->placeholderText(), QString()) << "bob has no password to keep";
    EXPECT_EQ(w.groupList()->item(0)->checkState(), Qt::Unchecked);
}

TEST_P(SecurityTest, AnyTypedTextBecomesThePasswordTheWordPasswordToo)
{
    addUsers();
    {
        TUsersF w(m_shell);
        w.show();
        choose(w, QStringLiteral("Clerk"));
        // Typing into the boxes marks them as touched, so even the word "password" becomes the new
        // password.
        QTest::keyClicks(w.password1(), QStringLiteral("password"));
        QTest::keyClicks(w.password2(), QStringLiteral("password"));
        EXPECT_TRUE(w.saveUser());
    }
    // The old password stops working once the typed one is saved.
    EXPECT_FALSE(users::login(m_books, QStringLiteral("Clerk"), QStringLiteral("Sales2024")));
    int windows = 0;
    answerLogins({{QStringLiteral("Clerk"), QStringLiteral("password")}}, &windows);
    EXPECT_TRUE(TLoginF::run(m_shell, 1));
    EXPECT_EQ(windows, 1);
    EXPECT_EQ(m_books.userName(), QStringLiteral("Clerk"));

    // Typed and erased again: the boxes were touched, so the password goes.
    TUsersF w(m_shell);
    w.show();
    choose(w, QStringLiteral("Clerk"));
    // Typing and then erasing still counts as touched, so an empty password is saved and an empty
    // string logs in.
    QTest::keyClicks(w.password1(), QStringLiteral("x"));
    QTest::keyClick(w.password1(), Qt::Key_Backspace);
    EXPECT_TRUE(w.saveUser());
    EXPECT_TRUE(users::login(m_books, QStringLiteral("Clerk"), QString()));
}

TEST_P(SecurityTest, ClicksAndKeypadPlusMinusEditTheWorkingCopy)
{
    addUsers();
    TUsersF w(m_shell);
    w.show();
    choose(w, QStringLiteral("Clerk"));
    w.groupList()->setCurrentRow(1); // "Payments" (11)
    // Checking a group puts the group's own right into the working copy.
    w.groupList()->item(1)->setCheckState(Qt::Checked);
    EXPECT_TRUE(w.working().has(11));
    QListWidgetItem *payment = itemWith(w.itemList(), QStringLiteral("Payment"));
    w.itemList()->setCurrentItem(payment);
    // Keypad plus grants the current item, and on the operation list keypad minus takes the
    // operation away again.
    QTest::keyClick(w.itemList(), Qt::Key_Plus, Qt::KeypadModifier);
    EXPECT_TRUE(w.working().has(right::Payment));
    w.operationList()->setCurrentRow(1); // Modify
    QTest::keyClick(w.operationList(), Qt::Key_Plus, Qt::KeypadModifier);
    EXPECT_TRUE(w.working().has(right::modifyOf(right::Payment)));
    QTest::keyClick(w.operationList(), Qt::Key_Minus, Qt::KeypadModifier);
    EXPECT_FALSE(w.working().has(right::modifyOf(right::Payment)));
    QTest::keyClick(w.operationList(), Qt::Key_Plus); // the main keyboard's "+" does nothing
    EXPECT_FALSE(w.working().has(right::modifyOf(right::Payment)));

    // Full and Clear replace the whole working copy, and Clear also unchecks the group list.
    w.fullButton()->click();
    EXPECT_TRUE(w.working() == fullPermissions());
    w.clearButton()->click();
    EXPECT_TRUE(w.working() == Permissions());
    EXPECT_EQ(w.groupList()->item(0)->checkState(), Qt::Unchecked);
}

TEST_P(SecurityTest, SaveStoresRightsPrivateAndPassword)
{
    addUsers();
    {
        TUsersF w(m_shell);
        w.show();
        choose(w, QStringLiteral("Clerk"));
        w.groupList()->setCurrentRow(1);
        w.groupList()->item(1)->setCheckState(Qt::Checked);
        // The private box is stored as right::Private together with the other rights.
        w.privateBox()->setChecked(true);
        // Both boxes still the placeholder: the old password stays.
        EXPECT_TRUE(w.saveUser());
        // A successful save hides the window.
        EXPECT_FALSE(w.isVisible());
    }
    users::UserInfo clerk;
    ASSERT_TRUE(users::findUser(m_books, QStringLiteral("Clerk"), &clerk));
    EXPECT_TRUE(clerk.rights.has(11));
    EXPECT_TRUE(clerk.rights.has(right::Private));
    EXPECT_TRUE(clerk.rights.has(right::Entry));
    EXPECT_TRUE(users::login(m_books, QStringLiteral("Clerk"), QStringLiteral("Sales2024")));

    TUsersF w(m_shell);
    w.show();
    choose(w, QStringLiteral("Clerk"));
    EXPECT_TRUE(w.privateBox()->isChecked());
    w.password1()->setText(QStringLiteral("New1"));
    w.password2()->setText(QStringLiteral("New2"));
    m_prompt.clear();
    // Passwords that differ give an error, keep the window open and leave the old password in
    // force.
    EXPECT_FALSE(w.saveUser());
    EXPECT_EQ(m_prompt.texts(Kind::Error), QStringList{QStringLiteral("Password not correct.")});
    EXPECT_TRUE(w.isVisible());
    EXPECT_TRUE(users::login(m_books, QStringLiteral("Clerk"), QStringLiteral("Sales2024")));

    // Once both boxes agree, the save replaces the password.
    w.password2()->setText(QStringLiteral("New1"));
    EXPECT_TRUE(w.saveUser());
    EXPECT_FALSE(users::login(m_books, QStringLiteral("Clerk"), QStringLiteral("Sales2024")));
    EXPECT_TRUE(users::login(m_books, QStringLiteral("Clerk"), QStringLiteral("New1")));
}

TEST_P(SecurityTest, NewAndDeleteUsers)
{
    addUsers();
    TUsersF w(m_shell);
    w.show();
    // The queued input answers the name prompt; the new user becomes current with an empty
    // password box.
    m_prompt.queueInput(QStringLiteral("Cashier"));
    EXPECT_TRUE(w.newUser());
    EXPECT_EQ(m_prompt.texts(Kind::Input), QStringList{QStringLiteral("New User...\nEnter user name : ")});
    EXPECT_EQ(w.userCombo()->currentText(), QStringLiteral("Cashier"));
    EXPECT_EQ(w.password1()->text(), QString());
    // Admin, Clerk and the new Cashier make three users.
    EXPECT_EQ(users::listUsers(m_books).size(), 3);

    // Cancelling the name prompt adds no user.
    m_prompt.queueCancel();
    EXPECT_FALSE(w.newUser());
    EXPECT_EQ(users::listUsers(m_books).size(), 3);

    m_prompt.clear();
    // Answering yes to the confirmation deletes the current user, Cashier, and removes it from the
    // combo.
    m_prompt.queueAnswer(true);
    EXPECT_TRUE(w.deleteUser());
    EXPECT_EQ(m_prompt.texts(Kind::Confirmation), QStringList{QStringLiteral("Are you sure Delete ?")});
    users::UserInfo gone;
    EXPECT_FALSE(users::findUser(m_books, QStringLiteral("Cashier"), &gone));
    EXPECT_EQ(w.userCombo()->count(), 2);
}

// Each suite runs once for each of the two backends.
ORV_BOTH_BACKENDS(LoginTest);
ORV_BOTH_BACKENDS(SecurityTest);

} // namespace
} // namespace orv
