/*
 * Shows a modal name-and-password window and checks the pair through the users functions, either
 * logging in or only confirming an administrator. run opens a fresh window for each attempt until
 * one is accepted, the user cancels, or the attempts run out. tryLogin marks a failed check, so
 * run can tell a wrong password from Cancel. In the event filter, Enter moves from the name to the
 * password and from the password to OK, and Shift+Enter moves back.
 */
#include "LoginF.h"

#include "FormStyle.h"
#include "WorkBitBtn.h"
#include "shell/Users.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace orv {

TLoginF::TLoginF(Shell &shell, Mode mode, QWidget *parent)
    : TDefForm(shell, parent)
    , m_mode(mode)
{
    setObjectName(QStringLiteral("LoginF"));
    setWindowTitle(QStringLiteral("Login"));

    // The name starts as the last remembered user name, limited to the users' maximum name length.
    m_name = new QLineEdit(users::lastUserName(), this);
    m_name->setObjectName(QStringLiteral("UserNameE"));
    m_name->setMaxLength(users::kMaxNameLength);
    m_password = new QLineEdit(this);
    m_password->setObjectName(QStringLiteral("PasswordE"));
    m_password->setEchoMode(QLineEdit::Password);
    m_password->setMaxLength(50);
    // Both edits send their events through this window's eventFilter, so Enter can be handled per
    // field.
    for (QLineEdit *e : {m_name, m_password}) {
        e->setMinimumWidth(200);
        e->installEventFilter(this);
    }

    auto *form = new QFormLayout;
    form->addRow(new QLabel(QStringLiteral("User Name :"), this), m_name);
    form->addRow(new QLabel(QStringLiteral("Password :"), this), m_password);

    auto *ok = new TWorkBitBtn(TWorkBtnType::btOk, this);
    ok->setObjectName(QStringLiteral("OkB"));
    ok->setDefault(true);
    auto *cancel = new TWorkBitBtn(TWorkBtnType::btCancel, this);
    cancel->setObjectName(QStringLiteral("CancelB"));
    m_ok = ok;
    m_cancel = cancel;
    connect(m_ok, &QPushButton::clicked, this, &TLoginF::tryLogin);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto *row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(m_ok);
    row->addWidget(m_cancel);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(18, 18, 18, 12);
    layout->addLayout(form);
    layout->addSpacing(8);
    layout->addLayout(row);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    (m_name->text().isEmpty() ? m_name : m_password)->setFocus();
    applyLanguage();
}

bool TLoginF::tryLogin()
{
    // Only the name is trimmed; the password is checked exactly as typed.
    const QString name = m_name->text().trimmed();
    const bool ok = m_mode == Mode::Login ? users::login(books(), name, m_password->text())
                                          : users::confirmAdministrator(books(), name, m_password->text());
    if (!ok) {
        // m_failed lets run offer another window after a wrong password, while a plain reject from
        // Cancel leaves it false and ends the attempts.
        m_failed = true;
        prompt().error(t(QString::fromLatin1(users::kWrongLoginText)));
        reject();
        return false;
    }
    // The name is remembered only after a real login, never after an administrator check.
    if (m_mode == Mode::Login)
        users::rememberUserName(name);
    accept();
    return true;
}

bool TLoginF::run(Shell &shell, int attempts)
{
    // With no users, login is called with an empty name and password and no window is shown.
    if (!users::hasUsers(shell.books))
        return users::login(shell.books, QString(), QString());
    // With attempts 3, two wrong passwords and then a right one return true on the third window.
    // With attempts 0, no window opens and the result is false.
    for (int i = 0; i < attempts; ++i) {
        TLoginF window(shell);
        if (window.exec() == QDialog::Accepted)
            return true;
        if (!window.failed())
            break; // Cancel
    }
    return false;
}

bool TLoginF::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            const bool back = key->modifiers() & Qt::ShiftModifier;
            if (watched == m_name) {
                if (!back)
                    m_password->setFocus();
                // Returning true swallows the key, so Enter in the name field never reaches the
                // default OK button.
                return true;
            }
            if (watched == m_password) {
                if (back)
                    m_name->setFocus();
                else
                    m_ok->click();
                // Enter in the password field clicks OK, which runs tryLogin.
                return true;
            }
        }
    }
    return TDefForm::eventFilter(watched, event);
}

} // namespace orv
