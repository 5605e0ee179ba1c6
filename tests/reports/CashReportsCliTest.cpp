/*
 * Runs orvanel-cli on generated books, for each backend ORV_BOTH_BACKENDS gives, and checks the
 * cash reports it writes as CSV and the account-posting and revaluation documents it reads from
 * stdin. SetUp generates six accounts and forty entries and collects the codes of accounts with
 * Kind 1 and Cur 0 into partials. accounts() dumps FileAcc as JSON, so each test reads the stored
 * balances back after a run. As the cases expect, exit code 0 goes with a written file, 1 with a
 * refused request, and 2 with a bad command line.
 */
#include "support/CliRunner.h"
#include "support/StoreFixture.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace orv {
namespace {

using test::CliRun;
using test::runCli;

// Generated books; the cash reports and the two correcting documents
// through orvanel-cli.
class CashReportsCliTest : public test::StoreFixture {
protected:
    void SetUp() override
    {
        StoreFixture::SetUp();
        if (IsSkipped() || HasFailure())
            return;
        const CliRun gen = runCli({QStringLiteral("generate"), folder(), QStringLiteral("--accounts"),
                                   QStringLiteral("6"), QStringLiteral("--entries"), QStringLiteral("40")});
        ASSERT_EQ(gen.exitCode, 0) << gen.err.toStdString();
        for (const QJsonValue &v : accounts()) {
            const QJsonObject a = v.toObject();
            if (a.value(QStringLiteral("Kind")).toInt() == 1 && a.value(QStringLiteral("Cur")).toInt() == 0)
                partials << a.value(QStringLiteral("Code")).toString();
        }
        // Two are needed: the posting test uses one as target and one as counter account.
        ASSERT_GE(partials.size(), 2);
    }

    // A failed dump fails the test and parses to an empty array, so later lookups find nothing.
    QJsonArray accounts()
    {
        const CliRun dump = runCli({QStringLiteral("dump"), folder(), QStringLiteral("FileAcc")});
        EXPECT_EQ(dump.exitCode, 0) << dump.err.toStdString();
        return QJsonDocument::fromJson(dump.out.toUtf8()).array();
    }

    // Returns the first account whose Code matches, or an empty object whose values read as 0.
    static QJsonObject account(const QJsonArray &all, const QString &code)
    {
        for (const QJsonValue &v : all)
            if (v.toObject().value(QStringLiteral("Code")).toString() == code)
                return v.toObject();
        return {};
    }

    // A leading U+FEFF byte-order mark is dropped so the first header cell compares equal; blank
    // lines are skipped.
    QStringList csv(const QString &file)
    {
        QFile f(file);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << file.toStdString();
        QString text = QString::fromUtf8(f.readAll());
        if (text.startsWith(QChar(0xFEFF)))
            text.remove(0, 1);
        return text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    // Each test's output files land here and are removed with the fixture.
    QTemporaryDir out;
    QStringList partials;
};

ORV_BOTH_BACKENDS(CashReportsCliTest);

TEST_P(CashReportsCliTest, TrialBalanceAsAPlainTableThatBalances)
{
    const QString file = out.filePath(QStringLiteral("tb.csv"));
    const CliRun r = runCli({QStringLiteral("report"), folder(), QStringLiteral("trial-balance"),
                             QStringLiteral("--out"), file});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QStringList rows = csv(file);
    ASSERT_GT(rows.size(), 3);
    // The column header row comes first, with no title lines above it.
    EXPECT_EQ(rows[0], QStringLiteral("Account No.,Account Name,Debit Begining Balance,Credit Begining Balance,"
                                      "Total Debit,Total Credit,Debit Balance,Credit Balance,Debit Gold,Credit Gold,"
                                      "Debit (Cur),Credit (Cur)"))
        << "one header row, no title lines";
    const QStringList totals = rows.last().split(QLatin1Char(','));
    ASSERT_EQ(totals.size(), 12);
    for (int i = 2; i < 8; ++i) {
        bool ok = false;
        totals[i].toDouble(&ok);
        EXPECT_TRUE(ok) << "a plain number: " << totals[i].toStdString();
    }
    // Every partial account's closing balance is its stored one.
    const QJsonArray all = accounts();
    for (const QString &code : partials) {
        const QJsonObject acc = account(all, code);
        const double stored = acc.value(QStringLiteral("cbCash")).toDouble();
        bool found = false;
        for (const QString &row : rows) {
            const QStringList cells = row.split(QLatin1Char(','));
            // Rows are matched by the account's Num, not its Code, and only 12-cell rows count;
            // debit balance minus credit balance must equal the stored cbCash.
            if (cells.size() == 12 && cells[0] == QString::number(acc.value(QStringLiteral("Num")).toInt())) {
                found = true;
                EXPECT_NEAR(cells[6].toDouble() - cells[7].toDouble(), stored, 0.005) << code.toStdString();
            }
        }
        EXPECT_TRUE(found) << code.toStdString();
    }

    // Level 0 with a single account narrows the table to one data row.
    const CliRun level = runCli({QStringLiteral("report"), folder(), QStringLiteral("trial-balance"),
                                 QStringLiteral("--level"), QStringLiteral("0"), QStringLiteral("--account"),
                                 partials[0], QStringLiteral("--out"), out.filePath(QStringLiteral("one.csv"))});
    ASSERT_EQ(level.exitCode, 0) << level.err.toStdString();
    EXPECT_EQ(csv(out.filePath(QStringLiteral("one.csv"))).size(), 3) << "header, the account, totals";
}

TEST_P(CashReportsCliTest, EveryListWritesItsFileAndBadRequestsWriteNone)
{
    struct Case {
        QStringList args;
        int exit;
        const char *says;
    };
    const QString file = out.filePath(QStringLiteral("x.csv"));
    const Case cases[] = {
        {{QStringLiteral("daily"), QStringLiteral("--date"), QStringLiteral("2026-01-05")}, 0, "Wrote"},
        {{QStringLiteral("entries"), QStringLiteral("--from"), QStringLiteral("2020-01-01"), QStringLiteral("--to"),
          QStringLiteral("2030-12-31")},
         0, "Wrote"},
        {{QStringLiteral("payments"), QStringLiteral("--from"), QStringLiteral("2020-01-01"), QStringLiteral("--to"),
          QStringLiteral("2030-12-31")},
         0, "Wrote"},
        {{QStringLiteral("accounts")}, 0, "Wrote"},
        {{QStringLiteral("entries"), QStringLiteral("--from"), QStringLiteral("2020-01-01")}, 2, "--from and --to"},
        {{QStringLiteral("entries"), QStringLiteral("--from"), QStringLiteral("2026-12-31"), QStringLiteral("--to"),
          QStringLiteral("2026-01-01")},
         1, "before the begin date"},
        {{QStringLiteral("trial-balance"), QStringLiteral("--account"), QStringLiteral("NOPE")}, 1, "No account"},
        {{QStringLiteral("trial-balance"), QStringLiteral("--colour"), QStringLiteral("red")}, 2, "--colour"},
        {{QStringLiteral("ledger")}, 2, "Unknown report ledger"},
    };
    for (const Case &c : cases) {
        // Removing the file first makes the existence check reflect this run only: a failed
        // request must leave no file behind.
        QFile::remove(file);
        const CliRun r = runCli(QStringList{QStringLiteral("report"), folder()} + c.args +
                                QStringList{QStringLiteral("--out"), file});
        const std::string what = c.args.join(QLatin1Char(' ')).toStdString();
        EXPECT_EQ(r.exitCode, c.exit) << what << ": " << r.err.toStdString();
        // The expected text may come on either stdout or stderr.
        EXPECT_TRUE((r.out + r.err).contains(QLatin1String(c.says))) << what << ": " << r.err.toStdString();
        EXPECT_EQ(QFile::exists(file), c.exit == 0) << what;
    }
}

TEST_P(CashReportsCliTest, AccountPostingAndRevaluationDocuments)
{
    const QString target = partials[0], counter = partials[1];
    // Asks for a credit cash balance of 125.5 on the target, posted against the counter account.
    const QByteArray posting = QStringLiteral(R"({"document":"account-posting","Account":"%1","NewCashBalance":125.5,)"
                                              R"("NewCashSide":"Credit","CashPostingAccount":"%2"})")
                                   .arg(target, counter)
                                   .toUtf8();
    const CliRun r = runCli({QStringLiteral("post"), folder(), QStringLiteral("-")}, posting);
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("\"document\":\"account-posting\""))) << r.out.toStdString();
    const QJsonObject a = account(accounts(), target);
    // A credit balance is stored negative: both cbCash and PostCashBalance become -125.5.
    EXPECT_DOUBLE_EQ(a.value(QStringLiteral("cbCash")).toDouble(), -125.5);
    EXPECT_DOUBLE_EQ(a.value(QStringLiteral("PostCashBalance")).toDouble(), -125.5);

    // Without CashPostingAccount the document is refused with exit 1.
    const CliRun refused = runCli({QStringLiteral("post"), folder(), QStringLiteral("-")},
                                  QStringLiteral(R"({"document":"account-posting","Account":"%1","NewCashBalance":1})")
                                      .arg(target)
                                      .toUtf8());
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_TRUE(refused.err.contains(QStringLiteral("Please set posting accounts."))) << refused.err.toStdString();

    // Revaluation of currency 1 at rate 2.5, naming the counter account.
    const CliRun reval = runCli({QStringLiteral("post"), folder(), QStringLiteral("-")},
                                QStringLiteral(R"({"document":"revaluation","Account":"%1","Currency":1,"Rate":2.5})")
                                    .arg(counter)
                                    .toUtf8());
    ASSERT_EQ(reval.exitCode, 0) << reval.err.toStdString();
    EXPECT_TRUE(reval.out.contains(QStringLiteral("\"document\":\"revaluation\""))) << reval.out.toStdString();
    // Every account kept in currency 1 now holds its own balance at 2.5.
    for (const QJsonValue &v : accounts()) {
        const QJsonObject acc = v.toObject();
        if (acc.value(QStringLiteral("Kind")).toInt() == 1 && acc.value(QStringLiteral("Cur")).toInt() == 1)
            EXPECT_NEAR(acc.value(QStringLiteral("cbCash")).toDouble(),
                        2.5 * acc.value(QStringLiteral("cbCurCash")).toDouble(), 0.005)
                << acc.value(QStringLiteral("Code")).toString().toStdString();
    }
    // An unknown account code together with an unknown member: the document is refused with exit
    // 1, not treated as a usage error.
    const CliRun badMember = runCli({QStringLiteral("post"), folder(), QStringLiteral("-")},
                                    QByteArray(R"({"document":"revaluation","Account":"X","Currency":1,"Colour":2})"));
    EXPECT_EQ(badMember.exitCode, 1);
}

} // namespace
} // namespace orv
