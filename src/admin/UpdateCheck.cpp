/*
 * Builds the update check's address from a configured server, runs the GET through a network
 * manager under a single-shot timeout, and interprets the answer. send drops any running reply,
 * validates the address, sets the proxy and starts the timer. finish is reached from the reply's
 * finished signal: it stops the timer, turns the reply's status and error into log lines, and
 * emits done once. HandleUpdateAnswer stands apart from both: given the body that done delivered,
 * it asks the user and hands an https address to the caller's open function.
 */
#include "UpdateCheck.h"

#include "store/Prompt.h"

#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSettings>
#include <QTimer>
#include <QUrlQuery>

namespace orv {

QString UpdateServerSetting()
{
    // A missing or blank setting falls back to the default server, and surrounding spaces are
    // removed.
    const QString s = QSettings(QStringLiteral("Norda"), QStringLiteral("Orvanel"))
                          .value(QLatin1String(update::kServerSetting))
                          .toString()
                          .trimmed();
    return s.isEmpty() ? QLatin1String(update::kDefaultServer) : s;
}

QUrl UpdateRequestUrl(const UpdateRequest &request)
{
    // Strict parsing fails on malformed input instead of guessing. The empty address returned for
    // any failed check makes send log the invalid-host text.
    QUrl url(request.server.trimmed(), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    const bool allowed = scheme == QLatin1String("https")
        || (request.allowPlainHttpForTests && scheme == QLatin1String("http"));
    // The server is a host and nothing more: the path and query are ours.
    if (!url.isValid() || !allowed || url.host().isEmpty() || !url.userInfo().isEmpty()
        || !(url.path().isEmpty() || url.path() == QLatin1String("/")) || url.hasQuery() || url.hasFragment())
        return QUrl();
    // Any path, query or fragment was refused above, so the fixed path and these three items make
    // up the whole request. For example, sn 12 and version 3.1 end in
    // ?network=0&sn=12&version=3.1.
    url.setPath(QLatin1String(update::kPath));
    QUrlQuery q;
    q.addQueryItem(QStringLiteral("network"), QStringLiteral("0"));
    q.addQueryItem(QStringLiteral("sn"), QString::number(request.sn));
    q.addQueryItem(QStringLiteral("version"), request.version);
    url.setQuery(q);
    return url;
}

bool IsOpenableUpdateAddress(const QString &address)
{
    const QUrl url(address.trimmed(), QUrl::StrictMode);
    return url.isValid() && url.scheme() == QLatin1String("https") && !url.host().isEmpty()
        && url.userInfo().isEmpty();
}

UpdateOutcome HandleUpdateAnswer(Prompt &prompt, const QByteArray &body, const std::function<bool(const QUrl &)> &open)
{
    // Only the first two bytes decide. An empty body, an error page or anything else that does not
    // start with 01 counts as up to date.
    if (!body.startsWith("01")) {
        prompt.information(prompt.tr(QLatin1String(kUpdateLatestText)));
        return UpdateOutcome::Latest;
    }
    const QString address = QString::fromUtf8(body.mid(2)).trimmed();
    // Never offered: an address that is not https:// could run anything.
    if (!IsOpenableUpdateAddress(address)) {
        prompt.warning(prompt.tr(QLatin1String(kUpdateUnsafeText)) + QLatin1Char('\n') + address);
        return UpdateOutcome::Refused;
    }
    if (!prompt.confirmation(prompt.tr(QLatin1String(kUpdateAvailableText)) + QLatin1Char('\n') + address))
        return UpdateOutcome::Declined;
    // A null open function, or one that returns false, ends as Refused, the same as an address
    // that fails the check.
    return open && open(QUrl(address, QUrl::StrictMode)) ? UpdateOutcome::Opened : UpdateOutcome::Refused;
}

UpdateChecker::UpdateChecker(QObject *parent)
    : QObject(parent)
    , m_net(new QNetworkAccessManager(this))
    , m_timer(new QTimer(this))
{
    // The timer fires once per check. Its timeout aborts the current reply and sets m_timedOut, so
    // finish reports a connection failure rather than a plain failure.
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, [this] {
        if (m_reply) {
            m_timedOut = true;
            m_reply->abort();
        }
    });
}

UpdateChecker::~UpdateChecker()
{
    if (m_reply) {
        // Disconnecting first keeps the abort's finished signal from reaching finish while the
        // object is being destroyed.
        m_reply->disconnect(this);
        m_reply->abort();
    }
}

void UpdateChecker::send(const UpdateRequest &request)
{
    if (m_reply) {
        // m_reply is cleared and the old reply disconnected before the abort, so its finished
        // signal never reaches finish and no done is emitted for it.
        QNetworkReply *old = m_reply;
        m_reply = nullptr;
        old->disconnect(this);
        old->abort();
        old->deleteLater();
    }
    const QUrl url = UpdateRequestUrl(request);
    if (!url.isValid()) {
        emit logLine(QLatin1String(kUpdateInvalidHostText));
        // An invalid address ends the check at once: done(false) is emitted from inside send,
        // before it returns.
        emit done(false, QByteArray());
        return;
    }
    // The port is clamped into 1..65535 before the narrowing cast, so 0 becomes 1 and 70000
    // becomes 65535.
    if (request.proxy && !request.proxyHost.trimmed().isEmpty())
        m_net->setProxy(QNetworkProxy(QNetworkProxy::HttpProxy, request.proxyHost.trimmed(),
                                      quint16(qBound(1, request.proxyPort, 65535))));
    else
        m_net->setProxy(QNetworkProxy(QNetworkProxy::NoProxy));
    QNetworkRequest r(url);
    // No redirect may lead the check elsewhere, nor to plain http.
    r.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    r.setHeader(QNetworkRequest::UserAgentHeader, QStringLiteral("Orvanel/") + request.version);
    emit logLine(QLatin1String(kUpdateConnectingText));
    m_timedOut = false;
    m_reply = m_net->get(r);
    // The lambda keeps this reply's own pointer, so finish can compare it with m_reply and ignore
    // a reply that has since been replaced.
    QNetworkReply *reply = m_reply;
    connect(reply, &QNetworkReply::finished, this, [this, reply] { finish(reply); });
    // A zero or negative timeout still starts a 1 ms timer.
    m_timer->start(qMax(1, request.timeoutMs));
}

void UpdateChecker::finish(QNetworkReply *reply)
{
    if (reply != m_reply)
        return;
    m_timer->stop();
    m_reply = nullptr;
    reply->deleteLater();
    // A status exists only when an HTTP answer arrived, so connection-level failures log no status
    // line.
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (status.isValid())
        emit logLine(QLatin1String(kUpdateStatusText) + QString::number(status.toInt()) + QLatin1Char(' ')
                     + reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString());
    switch (reply->error()) {
    case QNetworkReply::NoError:
        // Any NoError answer whose status is not 200, such as a redirect left unfollowed, logs
        // Failure.
        if (status.toInt() == 200) {
            emit logLine(QLatin1String(kUpdateOkText));
            // The answer is a short text: a larger body is not one.
            emit done(true, reply->read(64 * 1024));
            return;
        }
        emit logLine(QLatin1String(kUpdateFailureText));
        break;
    case QNetworkReply::HostNotFoundError:
        emit logLine(QLatin1String(kUpdateInvalidHostText));
        break;
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::RemoteHostClosedError:
    case QNetworkReply::TimeoutError:
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyNotFoundError:
    case QNetworkReply::ProxyTimeoutError:
    case QNetworkReply::SslHandshakeFailedError:
    case QNetworkReply::UnknownNetworkError:
        emit logLine(QLatin1String(kUpdateConnectFailedText));
        break;
    case QNetworkReply::OperationCanceledError:
        // A cancelled reply was aborted. When the timer did it, the log says the connection
        // failed; otherwise it says Failure.
        emit logLine(QLatin1String(m_timedOut ? kUpdateConnectFailedText : kUpdateFailureText));
        break;
    default:
        emit logLine(QLatin1String(kUpdateFailureText));
        break;
    }
    // Every path except a 200 answer ends here with done(false) and an empty body.
    emit done(false, QByteArray());
}

} // namespace orv
