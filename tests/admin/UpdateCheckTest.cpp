/*
 * Tests the update check against a local plain-http server that replies with a fixed body or stays
 * silent. `check` runs the checker in an event loop until it signals `done` or a guard timer
 * expires, and collects its log lines. The tests then feed the body to `HandleUpdateAnswer` with a
 * recording opener to see which addresses are offered and opened. Separate cases cover a silent
 * server, a closed port, addresses that are refused before any connection and the URL built for an
 * https server.
 */
#include "admin/UpdateCheck.h"
#include "shell/StartUp.h"
#include "store/Prompt.h"

#include <QEventLoop>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <gtest/gtest.h>

#include <optional>

namespace orv {
namespace {

// An update server on 127.0.0.1 over plain http: answers every request with
// `body`, or never answers when it is unset. It records the request lines.
class TestServer : public QObject {
public:
    TestServer()
    {
        // Listens on any free port of the loopback address; `address()` reads the port chosen.
        EXPECT_TRUE(m_server.listen(QHostAddress::LocalHost));
        QObject::connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *s = m_server.nextPendingConnection()) {
                ++connections;
                // Data may arrive in several pieces, so each socket's bytes are collected in
                // `m_pending` until the header is complete.
                QObject::connect(s, &QTcpSocket::readyRead, this, [this, s] { answer(s); });
            }
        });
    }
    QString address() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort()); }

    std::optional<QByteArray> body;
    QStringList requests;
    int connections = 0;

private:
    void answer(QTcpSocket *s)
    {
        QByteArray &got = m_pending[s];
        got += s->readAll();
        // A request counts only once the blank line that ends the HTTP header has arrived.
        if (!got.contains("\r\n\r\n"))
            return;
        // Only the request line, up to the first CRLF, is recorded.
        requests << QString::fromLatin1(got.left(got.indexOf("\r\n")));
        if (!body)
            return; // a server that never answers
        // Content-Length and Connection: close tell the client where the body ends, and the socket
        // is then closed.
        s->write("HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: " + QByteArray::number(body->size())
                 + "\r\nConnection: close\r\n\r\n" + *body);
        s->disconnectFromHost();
    }

    QTcpServer m_server;
    QHash<QTcpSocket *, QByteArray> m_pending;
};

struct Result {
    bool ok = false;
    QByteArray body;
    QStringList log;
};

Result check(const UpdateRequest &request)
{
    UpdateChecker checker;
    Result r;
    QEventLoop loop;
    QObject::connect(&checker, &UpdateChecker::logLine, [&](const QString &line) { r.log << line; });
    // The loop ends on `done`, or on the guard's timeout after 10 seconds if `done` never comes.
    QObject::connect(&checker, &UpdateChecker::done, [&](bool ok, const QByteArray &body) {
        r.ok = ok;
        r.body = body;
        loop.quit();
    });
    QTimer guard;
    QObject::connect(&guard, &QTimer::timeout, &loop, &QEventLoop::quit);
    guard.start(10000);
    checker.send(request);
    // A request the checker refuses at once leaves it idle, so the loop is only entered while a
    // request is in flight.
    if (checker.busy())
        loop.exec();
    return r;
}

UpdateRequest testRequest(const TestServer &server)
{
    UpdateRequest r;
    r.server = server.address();
    r.version = QLatin1String(kProgramVersion);
    r.sn = 0;
    // A short timeout, so the silent-server case fails in under half a second.
    r.timeoutMs = 400;
    // Lets the checker talk plain http to the local test server.
    r.allowPlainHttpForTests = true;
    return r;
}

const QString kStatusOk = QStringLiteral("Status=200 OK");

TEST(UpdateCheckTest, AnswersAreLoggedAndOnlyHttpsAddressesAreOpenedAfterOk)
{
    struct Case {
        const char *body;
        bool yes;                // the user's answer to the download question
        UpdateOutcome outcome;
        const char *asked;       // the question shown, or nothing
        const char *told;        // the information or warning shown, or nothing
    };
    // The server sees a well-formed answer in every case, so the check itself always succeeds.
    // What differs is how `HandleUpdateAnswer` treats the body: only the https address is offered
    // and opened, the file, http and empty addresses are refused as unsafe, and "1" or an empty
    // body mean the program is up to date.
    const Case cases[] = {
        {"01https://example.com/orvanel/setup.exe", true, UpdateOutcome::Opened, kUpdateAvailableText, nullptr},
        {"01https://example.com/orvanel/setup.exe", false, UpdateOutcome::Declined, kUpdateAvailableText, nullptr},
        {"01file:///tmp/setup.exe", true, UpdateOutcome::Refused, nullptr, kUpdateUnsafeText},
        {"01http://example.com/setup.exe", true, UpdateOutcome::Refused, nullptr, kUpdateUnsafeText},
        {"01", true, UpdateOutcome::Refused, nullptr, kUpdateUnsafeText},
        {"1", true, UpdateOutcome::Latest, nullptr, kUpdateLatestText},
        {"", true, UpdateOutcome::Latest, nullptr, kUpdateLatestText},
    };
    TestServer server;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.body);
        server.body = QByteArray(c.body);
        const Result r = check(testRequest(server));
        ASSERT_TRUE(r.ok) << r.log.join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(r.log, QStringList({QLatin1String(kUpdateConnectingText), kStatusOk, QLatin1String(kUpdateOkText)}));
        EXPECT_EQ(r.body, QByteArray(c.body));

        ScriptedPrompt prompt;
        prompt.queueAnswer(c.yes);
        QList<QUrl> opened;
        const UpdateOutcome outcome = HandleUpdateAnswer(prompt, r.body, [&](const QUrl &u) {
            opened << u;
            return true;
        });
        EXPECT_EQ(outcome, c.outcome);
        const QStringList asked = prompt.texts(ScriptedPrompt::Kind::Confirmation);
        if (c.asked) {
            // The user sees the address before answering.
            ASSERT_EQ(asked.size(), 1);
            // The question text is followed by the address, which is the body from its third
            // character on.
            EXPECT_EQ(asked[0], QLatin1String(c.asked) + QLatin1Char('\n') + QString::fromLatin1(c.body + 2));
        } else {
            EXPECT_TRUE(asked.isEmpty());
        }
        if (c.told)
            EXPECT_TRUE(prompt.allTexts().last().startsWith(QLatin1String(c.told)));
        if (c.outcome == UpdateOutcome::Opened)
            EXPECT_EQ(opened, QList<QUrl>({QUrl(QStringLiteral("https://example.com/orvanel/setup.exe"))}));
        else
            EXPECT_TRUE(opened.isEmpty());
    }
    ASSERT_FALSE(server.requests.isEmpty());
    // The first request is a GET on the update path, and its query carries network, sn and version
    // from the request.
    EXPECT_EQ(server.requests.first(),
              QStringLiteral("GET /orvanel/index.php?network=0&sn=0&version=1.150215 HTTP/1.1"));
}

TEST(UpdateCheckTest, ServerThatNeverAnswersIsAFailedConnection)
{
    TestServer server; // no body: silent
    const Result r = check(testRequest(server));
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.log, QStringList({QLatin1String(kUpdateConnectingText), QLatin1String(kUpdateConnectFailedText)}));
    // One request line was recorded, so the checker did connect and send before the timeout ended
    // the check.
    EXPECT_EQ(server.requests.size(), 1);
}

TEST(UpdateCheckTest, ClosedPortIsAFailedConnection)
{
    UpdateRequest request;
    {
        // The server is destroyed at the end of this block, so its port is closed by the time the
        // request is sent.
        TestServer gone;
        request = testRequest(gone);
    }
    const Result r = check(request);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.log.last(), QLatin1String(kUpdateConnectFailedText));
}

TEST(UpdateCheckTest, ProgramRefusesAServerThatIsNotHttps)
{
    TestServer server;
    server.body = QByteArray("01https://example.com/x");
    const QString http = server.address();
    for (const QString &address : {http, QStringLiteral("file:///etc/passwd"), QStringLiteral("ftp://127.0.0.1"),
                                   QStringLiteral("https://"), http + QStringLiteral("/other?x=1")}) {
        SCOPED_TRACE(address.toStdString());
        UpdateRequest request = testRequest(server);
        // With plain http no longer allowed, each of these addresses must be refused before any
        // connection is made. The list includes the test server's own http address, other schemes,
        // an https address with no host and one with a path and query.
        request.allowPlainHttpForTests = false;
        request.server = address;
        const Result r = check(request);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.log, QStringList({QLatin1String(kUpdateInvalidHostText)}));
    }
    // No refused address got as far as connecting to the server.
    EXPECT_EQ(server.connections, 0);
    UpdateRequest https;
    https.server = QStringLiteral("https://updates.example.com:8443");
    https.version = QStringLiteral("1.150215");
    https.sn = 65535;
    EXPECT_EQ(UpdateRequestUrl(https).toString(),
              QStringLiteral("https://updates.example.com:8443/orvanel/index.php?network=0&sn=65535&version=1.150215"));
}

} // namespace
} // namespace orv
