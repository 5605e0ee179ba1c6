#include "support/CliRunner.h"
#include "support/StoreFixture.h"

#include <QFile>
#include <QLocale>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace orv {
namespace {

using test::CliRun;
using test::runCli;

// Generated books, and the statement of their busiest account rendered to
// files the way the window would show it.
class CliReportTest : public test::StoreFixture {
protected:
    void SetUp() override
    {
        StoreFixture::SetUp();
        if (IsSkipped() || HasFailure())
            return;
        const CliRun gen = runCli({QStringLiteral("generate"), folder(), QStringLiteral("--accounts"),
                                   QStringLiteral("3"), QStringLiteral("--entries"), QStringLiteral("60")});
        ASSERT_EQ(gen.exitCode, 0) << gen.err.toStdString();
        const CliRun accounts = runCli({QStringLiteral("dump"), folder(), QStringLiteral("FileAcc")});
        ASSERT_EQ(accounts.exitCode, 0) << accounts.err.toStdString();
        for (const QJsonValue &v : QJsonDocument::fromJson(accounts.out.toUtf8()).array()) {
            const QJsonObject a = v.toObject();
            if (a.value(QStringLiteral("Kind")).toInt() == 1 && a.value(QStringLiteral("Cur")).toInt() == 0) {
                code = a.value(QStringLiteral("Code")).toString();
                balance = a.value(QStringLiteral("cbCash")).toDouble();
                break;
            }
        }
        ASSERT_FALSE(code.isEmpty());
    }

    CliRun report(const QString &out, QStringList more = {})
    {
        return runCli(QStringList{QStringLiteral("report"), folder(), QStringLiteral("statement"),
                                  QStringLiteral("--account"), code, QStringLiteral("--out"), out} +
                      more);
    }

    QTemporaryDir out;
    QString code;
    double balance = 0;
};

ORV_BOTH_BACKENDS(CliReportTest);

TEST_P(CliReportTest, WritesTheStatementAsCsvPdfAndXlsx)
{
    const QString csv = out.filePath(QStringLiteral("s.csv"));
    const CliRun r = report(csv);
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    QFile f(csv);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(f.readAll());
    EXPECT_TRUE(text.contains(QStringLiteral("Statement Of Account")));
    EXPECT_TRUE(text.contains(QStringLiteral("Debit,Credit,Description"))) << text.left(400).toStdString();
    // The closing balance row carries the stored balance.
    const QString label = balance >= 0 ? QStringLiteral("Debit Balance") : QStringLiteral("Credit Balance");
    EXPECT_TRUE(text.contains(label)) << text.right(400).toStdString();
    const QString amount = QLocale(QLocale::English).toString(std::abs(balance), 'f', 2);
    EXPECT_TRUE(text.contains(amount)) << amount.toStdString();

    for (const char *ext : {"pdf", "xlsx"}) {
        const QString file = out.filePath(QStringLiteral("s.") + QLatin1String(ext));
        const CliRun done = report(file, {QStringLiteral("--lang"), QStringLiteral("ar")});
        ASSERT_EQ(done.exitCode, 0) << ext << ": " << done.err.toStdString();
        QFile g(file);
        ASSERT_TRUE(g.open(QIODevice::ReadOnly));
        EXPECT_EQ(g.read(4), QByteArray(qstrcmp(ext, "pdf") == 0 ? "%PDF" : "PK\x03\x04")) << ext;
    }
}

TEST_P(CliReportTest, RefusesBadRequestsWithoutWritingAFile)
{
    struct Case {
        QStringList args;
        int exit;
        const char *says;
    };
    const QString file = out.filePath(QStringLiteral("x.csv"));
    const Case cases[] = {
        {{QStringLiteral("--account"), QStringLiteral("NOPE"), QStringLiteral("--out"), file}, 1, "No account has the code NOPE"},
        {{QStringLiteral("--account"), code, QStringLiteral("--out"), out.filePath(QStringLiteral("x.doc"))}, 2, ".pdf, .xlsx or .csv"},
        {{QStringLiteral("--account"), code, QStringLiteral("--out"), file, QStringLiteral("--from"), QStringLiteral("31-12-2026")}, 2, "is not a date"},
        {{QStringLiteral("--account"), code, QStringLiteral("--out"), file, QStringLiteral("--from"), QStringLiteral("2026-12-31"), QStringLiteral("--to"), QStringLiteral("2026-01-01")}, 1, "before the begin date"},
        {{QStringLiteral("--account"), code, QStringLiteral("--out"), file, QStringLiteral("--uncheck"), QStringLiteral("Colour")}, 2, "\"Colour\""},
        {{QStringLiteral("--out"), file}, 2, "--account is required"},
    };
    for (const Case &c : cases) {
        const CliRun r = runCli(QStringList{QStringLiteral("report"), folder(), QStringLiteral("statement")} + c.args);
        EXPECT_EQ(r.exitCode, c.exit) << c.args.join(QLatin1Char(' ')).toStdString();
        EXPECT_TRUE(r.err.contains(QLatin1String(c.says))) << r.err.toStdString();
        EXPECT_FALSE(QFile::exists(file));
    }
}

} // namespace
} // namespace orv
