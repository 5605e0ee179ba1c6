/*
 * Tests the invoice exchange window, TExportF, and the update window, TUpdateF, on the invoice
 * fixture's books. The main test saves one sale and exports it, first with missing and wrong
 * input, then for real. It then imports the archive on the second page as an "In" invoice for the
 * same customer. The update tests talk to a local QTcpServer. One server never replies, so the
 * check is still running while pictures are taken. The other answers every request with a chosen
 * body, so the log, the question and the opener can be checked for each reply.
 */
#include "invoices/ui/InvoiceUiFixture.h"

#include "admin/InvoiceExchange.h"
#include "admin/ui/ExportF.h"
#include "admin/ui/UpdateF.h"
#include "shell/StartUp.h"
#include "shell/Translator.h"

#include <QCheckBox>
#include <QFile>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTabWidget>
#include <QTcpServer>
#include <QTcpSocket>

namespace orv::test {
namespace {

using Kind = ScriptedPrompt::Kind;

class ExchangeFTest : public InvoiceUiFixture {
protected:
    void useDictionary()
    {
        QFile::remove(programFolder() + QLatin1String(Translator::kFileName));
        ASSERT_TRUE(QFile::copy(QStringLiteral(ORVANEL_SOURCE_DIR "/data/FileLangs.ini"),
                                programFolder() + QLatin1String(Translator::kFileName)));
        m_translator.load(programFolder() + QLatin1String(Translator::kFileName));
    }
    // Saves a grab of w as name-en.png or name-ar.png in the screenshot folder, and does nothing
    // when ORVANEL_SCREENSHOTS is unset.
    void shot(QWidget *w, const QString &name, bool arabic)
    {
        const QString shots = qEnvironmentVariable("ORVANEL_SCREENSHOTS");
        if (!shots.isEmpty())
            w->grab().save(QStringLiteral("%1/%2-%3.png").arg(shots, name, arabic ? "ar" : "en"));
    }
};

// A sale exported through the window, then brought back into the same folder
// as an "In" invoice: its pieces are found by code, not made again.
TEST_P(ExchangeFTest, StartExportsOnTheExportPageAndImportsOnTheImportPage)
{
    TInvHeadRec h;
    h.Kind = int(InvoiceKind::Sales);
    h.ItemsType = int(InvItemsType::Product);
    h.Date = toDateTimeDouble(QDate(2026, 3, 1));
    h.Cur = 0;
    // Defaults are filled before the customer is set, so the customer is not overwritten. h.Num is
    // later typed into the export window as the invoice to send.
    SetNewInvoiceDefaults(m_books, h);
    h.AccSeq = customer;
    TInvLineRec l;
    l.ProdSeq = pGold;
    l.Qty = 1;
    l.Price = 900;
    l.Store = 0;
    l.ToStore = -1;
    // A one-line sale of one gold product at a price of 900.
    ASSERT_TRUE(SaveInvoice(m_books, h, {l}, {}, false)) << m_prompt.allTexts().join(u'|').toStdString();
    // The product count before the import; the import must not change it, because pieces are
    // matched by code.
    const qint64 products = m_books.db().rowCount(QStringLiteral("FilePrd"));

    TExportF *f = TExportF::open(m_shell);
    ASSERT_NE(f, nullptr);
    m_prompt.clear();
    // With no file chosen, start() refuses with exactly one warning.
    EXPECT_FALSE(f->start());
    EXPECT_EQ(m_prompt.texts(Kind::Warning), QStringList{QString::fromLatin1(kChooseFileText)});

    const QString file = programFolder() + QStringLiteral("sale.zip");
    f->findChild<QLineEdit *>(QStringLiteral("FileE"))->setText(file);
    auto *kind = f->findChild<QComboBox *>(QStringLiteral("KindE"));
    kind->setCurrentIndex(kind->findData(int(InvoiceKind::Sales)));
    // No sales invoice has number 7, so two errors are expected in this order: the missing
    // invoice, then the failed export.
    f->findChild<QSpinBox *>(QStringLiteral("NumE"))->setValue(7);
    m_prompt.clear();
    EXPECT_FALSE(f->start());
    EXPECT_EQ(m_prompt.texts(Kind::Error),
              QStringList({QLatin1String(kInvoiceNotExistText), QLatin1String(kExportFailedText)}));
    f->findChild<QSpinBox *>(QStringLiteral("NumE"))->setValue(h.Num);
    m_prompt.clear();
    ASSERT_TRUE(f->start()) << m_prompt.allTexts().join(u'|').toStdString();
    EXPECT_EQ(m_prompt.texts(Kind::Information), QStringList{QLatin1String(kExchangeDoneText)});
    EXPECT_TRUE(QFile::exists(file));

    // Page index 1 is the import page, and start() acts on whichever page is current.
    f->findChild<QTabWidget *>(QStringLiteral("PageControl1"))->setCurrentIndex(1);
    auto *iKind = f->findChild<QComboBox *>(QStringLiteral("IKindE"));
    EXPECT_EQ(iKind->currentData().toInt(), -1); // "Original Kind" first
    iKind->setCurrentIndex(iKind->findData(int(InvoiceKind::In)));
    f->findChild<TAccEdit *>(QStringLiteral("AccE"))->setAccount(customer);
    m_prompt.clear();
    ASSERT_TRUE(f->start()) << m_prompt.allTexts().join(u'|').toStdString();
    // The import must create an "In" invoice with number 1.
    EXPECT_EQ(FindInvoice(m_books, int(InvoiceKind::In), 1) != 0, true);
    EXPECT_EQ(m_books.db().rowCount(QStringLiteral("FilePrd")), products);
    // Switching pages leaves the window title as "Export".
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Export"));
    f->close();
}

TEST_P(ExchangeFTest, WindowsShowInEnglishAndArabic)
{
    ASSERT_NO_FATAL_FAILURE(useDictionary());
    QTcpServer silent; // the check waits on it while the picture is taken
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
    for (bool arabic : {false, true}) {
        setArabic(arabic);
        TExportF *f = TExportF::open(m_shell);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->layoutDirection(), arabic ? Qt::RightToLeft : Qt::LeftToRight);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(f));
        shot(f, QStringLiteral("export"), arabic);
        f->findChild<QTabWidget *>(QStringLiteral("PageControl1"))->setCurrentIndex(1);
        shot(f, QStringLiteral("import"), arabic);
        f->close();

        TUpdateF u(m_shell);
        UpdateRequest r;
        // allowPlainHttpForTests lets the request use plain http to the local server.
        r.server = QStringLiteral("http://127.0.0.1:%1").arg(silent.serverPort());
        r.version = QLatin1String(kProgramVersion);
        r.allowPlainHttpForTests = true;
        u.setRequest(r);
        u.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&u));
        QTest::qWait(100);
        // Even with no reply from the server, the log has lines after the short wait.
        EXPECT_FALSE(u.log().isEmpty());
        // The log reads left to right in both languages.
        EXPECT_EQ(u.findChild<QPlainTextEdit *>(QStringLiteral("Memo1"))->layoutDirection(), Qt::LeftToRight);
        shot(&u, QStringLiteral("update"), arabic);
        u.findChild<QTabWidget *>(QStringLiteral("PageControl1"))->setCurrentIndex(1);
        shot(&u, QStringLiteral("update-proxy"), arabic);
        u.close();
    }
    // The fixture is left in English at the end.
    setArabic(false);
}

// The update window against a server on 127.0.0.1: the log lines, the
// question with the address, and an opener that only sees https.
TEST_P(ExchangeFTest, UpdateWindowLogsAsksAndOpensOnlyHttps)
{
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    QByteArray body;
    // Each connection answers its first read with a 200 reply carrying whatever body holds at that
    // moment, then closes. body is captured by reference, so each case sets its own reply.
    QObject::connect(&server, &QTcpServer::newConnection, [&] {
        QTcpSocket *s = server.nextPendingConnection();
        QObject::connect(s, &QTcpSocket::readyRead, s, [s, &body] {
            s->readAll();
            s->write("HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(body.size())
                     + "\r\nConnection: close\r\n\r\n" + body);
            s->disconnectFromHost();
        });
    });
    TUpdateF u(m_shell);
    UpdateRequest r;
    r.server = QStringLiteral("http://127.0.0.1:%1").arg(server.serverPort());
    r.version = QLatin1String(kProgramVersion);
    r.allowPlainHttpForTests = true;
    u.setRequest(r);
    QList<QUrl> opened;
    // The opener records each address and reports success instead of launching anything.
    u.setOpener([&](const QUrl &url) {
        opened << url;
        return true;
    });
    // Proxy fields follow their check box.
    auto *proxyE = u.findChild<QLineEdit *>(QStringLiteral("ProxyE"));
    EXPECT_FALSE(proxyE->isEnabled());
    // The proxy port field starts at 8080, and ProxyE is enabled only while ProxyC is ticked.
    EXPECT_EQ(u.findChild<QLineEdit *>(QStringLiteral("PortE"))->text(), QStringLiteral("8080"));
    u.findChild<QCheckBox *>(QStringLiteral("ProxyC"))->setChecked(true);
    EXPECT_TRUE(proxyE->isEnabled());
    u.findChild<QCheckBox *>(QStringLiteral("ProxyC"))->setChecked(false);

    // Three replies: one carries a file address, one carries no address, and one carries an https
    // address. Only the last one may reach the opener.
    const struct {
        QByteArray body;
        bool opens;
    } cases[] = {{"01file:///tmp/setup.sh", false}, {"1", false}, {"01https://example.com/setup.exe", true}};
    for (const auto &c : cases) {
        body = c.body;
        m_prompt.clear();
        // Yes is queued before each retry, so a question, if one is asked, is accepted.
        m_prompt.queueAnswer(true);
        u.retry();
        // Waits at most 5000 ms for the request to finish before checking the log.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !u.busy(); }, 5000));
        // Every reply, including the ones that open nothing, ends the log with kUpdateOkText.
        EXPECT_EQ(u.log().last(), QLatin1String(kUpdateOkText));
        EXPECT_EQ(opened.size(), c.opens ? 1 : 0) << c.body.constData();
    }
    EXPECT_EQ(opened, QList<QUrl>({QUrl(QStringLiteral("https://example.com/setup.exe"))}));
    // Exactly one question was asked over the three cases, and its text is followed by a newline
    // and the https address.
    EXPECT_EQ(m_prompt.texts(Kind::Confirmation),
              QStringList{QLatin1String(kUpdateAvailableText) + QStringLiteral("\nhttps://example.com/setup.exe")});
}

ORV_BOTH_BACKENDS(ExchangeFTest);

} // namespace
} // namespace orv::test
