#pragma once

#include "LangForm.h"

class QLineEdit;
class QPushButton;

namespace orv {

// "Login": the user name (prefilled with the last one) and the hidden
// password; "OK" logs in through the core, "Cancel" gives up.
class TLoginF : public TDefForm {
    Q_OBJECT
public:
    // Login logs the user in; Administrator only confirms that the name and
    // password are an administrator's (Ctrl+Alt+Shift+P).
    enum class Mode { Login, Administrator };

    explicit TLoginF(Shell &shell, Mode mode = Mode::Login, QWidget *parent = nullptr);

    QLineEdit *nameEdit() const { return m_name; }
    QLineEdit *passwordEdit() const { return m_password; }
    QPushButton *okButton() const { return m_ok; }
    QPushButton *cancelButton() const { return m_cancel; }

    // "OK": true when the name and password log in; the window then closes
    // accepted. A failure says so and closes the window rejected.
    bool tryLogin();
    bool failed() const { return m_failed; }

    // Login with up to `attempts` windows. A folder without users logs in
    // with every right and no window. Cancel ends the attempts.
    static bool run(Shell &shell, int attempts);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QLineEdit *m_name = nullptr;
    QLineEdit *m_password = nullptr;
    QPushButton *m_ok = nullptr;
    QPushButton *m_cancel = nullptr;
    Mode m_mode;
    bool m_failed = false;
};

} // namespace orv
