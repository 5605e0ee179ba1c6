#pragma once

#include "admin/UpdateCheck.h"
#include "shell/ui/LangForm.h"

#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QTabWidget;

namespace orv {

class TWorkBitBtn;

// "Check Update...": the log of the check (page "Update"), the proxy (page
// "Proxy"), "&Retry" and "&Exit". The check is sent when the window opens
// and on "&Retry".
class TUpdateF : public TDefForm {
    Q_OBJECT
public:
    using Opener = std::function<bool(const QUrl &)>;

    explicit TUpdateF(Shell &shell, QWidget *parent = nullptr);
    // The modal window, with the "Check Update" right.
    static void showUpdate(Shell &shell);

    // Where the request goes and how an address is opened (the system's
    // "open" action unless a test sets another).
    void setRequest(const UpdateRequest &request) { m_request = request; }
    void setOpener(const Opener &open) { m_open = open; }
    // "&Retry" (and the first send): the proxy taken from its page.
    void retry();
    QStringList log() const;
    bool busy() const { return m_checker->busy(); }

protected:
    void showEvent(QShowEvent *e) override;

private:
    void addLog(const QString &line);
    void proxyToggled(bool on);

    UpdateChecker *m_checker = nullptr;
    UpdateRequest m_request;
    Opener m_open;
    bool m_sent = false;
    QTabWidget *m_pages = nullptr;
    QPlainTextEdit *m_memo = nullptr;
    QCheckBox *m_proxyC = nullptr;
    QLabel *m_proxyL = nullptr;
    QLineEdit *m_proxyE = nullptr;
    QLabel *m_portL = nullptr;
    QLineEdit *m_portE = nullptr;
    TWorkBitBtn *m_retryB = nullptr;
};

} // namespace orv
