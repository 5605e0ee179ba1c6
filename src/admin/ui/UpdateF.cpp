/*
 * Builds the "Check Update..." dialog, with a read-only log page, a proxy page, and "&Retry" and
 * "&Exit" buttons. The constructor fills a base request from the stored server setting and the
 * program version, and sets the opener to the desktop's URL handler. retry copies that base
 * request, adds the proxy fields as they stand on the page, disables "&Retry" and hands the
 * request to the checker. The checker's logLine signal feeds the log. Its done signal enables
 * "&Retry" again and, on success, passes the answer with the opener to HandleUpdateAnswer. The
 * first send happens on the first show, guarded by m_sent.
 */
#include "UpdateF.h"

#include "shell/Rights.h"
#include "shell/StartUp.h"
#include "shell/ui/WorkBitBtn.h"

#include <QCheckBox>
#include <QDesktopServices>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QVBoxLayout>

namespace orv {

TUpdateF::TUpdateF(Shell &shell, QWidget *parent)
    : TDefForm(shell, parent)
    , m_checker(new UpdateChecker(this))
{
    setObjectName(QStringLiteral("UpdateF"));
    setWindowTitle(QStringLiteral("Check Update..."));
    // m_request is only the base of each send: retry works on a copy, so proxy values from one
    // send never stay in it for the next.
    m_request.server = UpdateServerSetting();
    m_request.version = QLatin1String(kProgramVersion);
    // Kept as a std::function so setOpener can replace it; it is handed to HandleUpdateAnswer on
    // every successful answer.
    m_open = [](const QUrl &url) { return QDesktopServices::openUrl(url); };

    auto *root = new QVBoxLayout(this);
    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("PageControl1"));
    auto *updatePage = new QWidget(m_pages);
    updatePage->setObjectName(QStringLiteral("UpdateP"));
    auto *ul = new QVBoxLayout(updatePage);
    m_memo = new QPlainTextEdit(updatePage);
    m_memo->setObjectName(QStringLiteral("Memo1"));
    m_memo->setReadOnly(true);
    // The log stays left to right in Arabic too.
    m_memo->setLayoutDirection(Qt::LeftToRight);
    m_memo->setProperty("pathEdit", true);
    ul->addWidget(m_memo);
    m_pages->addTab(updatePage, QStringLiteral("Update"));

    auto *proxyPage = new QWidget(m_pages);
    proxyPage->setObjectName(QStringLiteral("ProxyP"));
    auto *pf = new QFormLayout(proxyPage);
    m_proxyC = new QCheckBox(QStringLiteral("Enable proxy"), proxyPage);
    m_proxyC->setObjectName(QStringLiteral("ProxyC"));
    m_proxyL = new QLabel(QStringLiteral("HTTP Proxy :"), proxyPage);
    m_proxyE = new QLineEdit(proxyPage);
    m_proxyE->setObjectName(QStringLiteral("ProxyE"));
    m_proxyE->setProperty("pathEdit", true);
    m_portL = new QLabel(QStringLiteral("Port :"), proxyPage);
    m_portE = new QLineEdit(QString::number(update::kDefaultProxyPort), proxyPage);
    m_portE->setObjectName(QStringLiteral("PortE"));
    // The validator allows only 1 to 65535, but an empty field can still reach retry, where toInt
    // turns it into 0.
    m_portE->setValidator(new QIntValidator(1, 65535, m_portE));
    pf->addRow(m_proxyC);
    pf->addRow(m_proxyL, m_proxyE);
    pf->addRow(m_portL, m_portE);
    m_pages->addTab(proxyPage, QStringLiteral("Proxy"));
    root->addWidget(m_pages);

    QHBoxLayout *buttons = nullptr;
    QFrame *bar = newButtonBar(&buttons);
    m_retryB = new TWorkBitBtn(TWorkBtnType::btCustom, bar);
    m_retryB->setObjectName(QStringLiteral("RetryB"));
    m_retryB->setText(QStringLiteral("&Retry"));
    auto *exitB = new TWorkBitBtn(TWorkBtnType::btCustom, bar);
    exitB->setObjectName(QStringLiteral("ExitB"));
    exitB->setText(QStringLiteral("&Exit"));
    // The stretch goes in before the buttons, which pushes both buttons to the right end of the
    // bar.
    buttons->addStretch(1);
    buttons->addWidget(m_retryB);
    buttons->addWidget(exitB);
    root->addWidget(bar);

    connect(m_proxyC, &QCheckBox::toggled, this, &TUpdateF::proxyToggled);
    connect(m_retryB, &QPushButton::clicked, this, &TUpdateF::retry);
    connect(exitB, &QPushButton::clicked, this, &QDialog::close);
    // Lines starting with kUpdateStatusText are shown untranslated; every other line goes through
    // t().
    connect(m_checker, &UpdateChecker::logLine, this, [this](const QString &line) {
        // "Status=" and the server's words stay as they are.
        addLog(line.startsWith(QLatin1String(kUpdateStatusText)) ? line : t(line));
    });
    // "&Retry" comes back whether or not the check succeeded; a failed check leaves only its log
    // lines.
    connect(m_checker, &UpdateChecker::done, this, [this](bool ok, const QByteArray &body) {
        m_retryB->setEnabled(true);
        if (ok)
            HandleUpdateAnswer(prompt(), body, m_open);
    });
    // The toggled signal does not fire for the checkbox's initial unchecked state, so this call is
    // what starts the proxy fields disabled.
    proxyToggled(false);
    applyLanguage();
    resize(460, 300);
}

void TUpdateF::showUpdate(Shell &shell)
{
    if (!requireRight(shell.books, right::CheckUpdate))
        return;
    // A modal dialog on the stack: exec blocks until the window closes, and the form is destroyed
    // on return.
    TUpdateF f(shell, shell.mainWindow);
    f.exec();
}

void TUpdateF::showEvent(QShowEvent *e)
{
    TDefForm::showEvent(e);
    // Only the first show sends automatically; showing the window again after hiding it does not
    // resend.
    if (!m_sent) {
        m_sent = true;
        retry();
    }
}

void TUpdateF::retry()
{
    // Set here as well, so a retry made before the first show keeps showEvent from sending a
    // second time.
    m_sent = true;
    UpdateRequest r = m_request;
    r.proxy = m_proxyC->isChecked();
    r.proxyHost = m_proxyE->text().trimmed();
    r.proxyPort = m_portE->text().toInt();
    // Stays disabled until the checker's done signal, so only one request is sent at a time from
    // this button.
    m_retryB->setEnabled(false);
    m_checker->send(r);
}

QStringList TUpdateF::log() const
{
    // SkipEmptyParts drops blank lines, so appending an empty string adds nothing to this list.
    return m_memo->toPlainText().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

void TUpdateF::addLog(const QString &line)
{
    m_memo->appendPlainText(line);
}

void TUpdateF::proxyToggled(bool on)
{
    // Only the four proxy widgets follow the checkbox; the checkbox itself stays enabled.
    for (QWidget *w : {static_cast<QWidget *>(m_proxyL), static_cast<QWidget *>(m_proxyE),
                       static_cast<QWidget *>(m_portL), static_cast<QWidget *>(m_portE)})
        w->setEnabled(on);
}

} // namespace orv
