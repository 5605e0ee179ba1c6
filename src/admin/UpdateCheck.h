#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>

class QNetworkAccessManager;
class QNetworkReply;
class QTimer;

namespace orv {

class Prompt;

// Asks the maker's update server whether a newer version exists: one GET of
// "/orvanel/index.php?network=0&sn=…&version=…" over HTTPS. An answer
// beginning with "01" names the download address; only an https:// address
// is ever handed to the system, and only after the user saw it and agreed.
// Nothing is downloaded or run by the program.
namespace update {
constexpr const char *kPath = "/orvanel/index.php";
// The registry value that names the server ("https://host[:port]").
constexpr const char *kServerSetting = "UpdateServer";
constexpr const char *kDefaultServer = "https://www.norda-soft.com";
constexpr int kDefaultProxyPort = 8080;
constexpr int kTimeoutMs = 20000;
} // namespace update

// The log lines and messages of the check.
constexpr const char *kUpdateConnectingText = "Connecting to Norda Servers...";
constexpr const char *kUpdateConnectFailedText = "Connection Failed.";
constexpr const char *kUpdateFailureText = "Failure";
constexpr const char *kUpdateInvalidHostText = "Invalid host";
constexpr const char *kUpdateStatusText = "Status=";
constexpr const char *kUpdateOkText = "Connection Ok.";
constexpr const char *kUpdateAvailableText = "Update Available, would you like to download it?";
constexpr const char *kUpdateLatestText = "You have the latest version.";
constexpr const char *kUpdateUnsafeText = "The update address is not an https:// address; it was not opened.";

// The server address of the registry value, or the default.
QString UpdateServerSetting();

struct UpdateRequest {
    QString server = QLatin1String(update::kDefaultServer);
    quint16 sn = 0; // the installation's number; 0 when it has none
    QString version;
    bool proxy = false;
    QString proxyHost;
    int proxyPort = update::kDefaultProxyPort;
    int timeoutMs = update::kTimeoutMs;
    // Tests only: lets a local test server answer over plain http. The
    // windows never set it, so the program itself refuses non-https.
    bool allowPlainHttpForTests = false;
};

// The request's address; invalid when the server is not an https:// host
// (or, for tests, an http:// one when allowed).
QUrl UpdateRequestUrl(const UpdateRequest &request);
// Whether an answer's address may be handed to the system: a well-formed
// https:// address with a host.
bool IsOpenableUpdateAddress(const QString &address);

// What the answer asked of the user, for the log and the tests.
enum class UpdateOutcome { Latest, Declined, Opened, Refused };
// The answer's body: "01" and an address asks "Update Available, would you
// like to download it?" showing the address, and on OK opens it through
// `open` when it is https:// (else warns and opens nothing); any other
// body tells "You have the latest version.".
UpdateOutcome HandleUpdateAnswer(Prompt &prompt, const QByteArray &body, const std::function<bool(const QUrl &)> &open);

// One check at a time; each event adds its log line (logLine), and a
// finished request gives its outcome (done: true with the body on
// success).
class UpdateChecker : public QObject {
    Q_OBJECT
public:
    explicit UpdateChecker(QObject *parent = nullptr);
    ~UpdateChecker() override;

    // Starts a check; a running one is dropped first.
    void send(const UpdateRequest &request);
    bool busy() const { return m_reply != nullptr; }

signals:
    void logLine(const QString &untranslated);
    void done(bool ok, const QByteArray &body);

private:
    void finish(QNetworkReply *reply);

    QNetworkAccessManager *m_net = nullptr;
    QNetworkReply *m_reply = nullptr;
    QTimer *m_timer = nullptr;
    bool m_timedOut = false;
};

} // namespace orv
