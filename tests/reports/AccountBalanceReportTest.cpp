/*
 * Checks the account-balance report against a small fixed ledger. Each case fills
 * AccountBalanceCriteria from AccountBalanceDefaults, narrows it, and confirms
 * AccountBalanceRefusal is empty. It then runs DeclareAccountBalances before FillAccountBalances
 * on one TNordaRep. Rows are read by field 0, the account code, up to the last line, which is the
 * highlighted totals line, and compared with the totals FillAccountBalances returns. The last test
 * drives the same report through the command line and checks its exit codes and CSV rows.
 */
#include "reports/AccountBalanceReport.h"

#include "posting/PostingFixture.h"
#include "reports/NordaRep.h"
#include "reports/ReportText.h"
#include "store/Cursor.h"
#include "support/CliRunner.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace orv::test {
namespace {

// Under 2 > 21: the supplier 2101 owed 300, the customer 2102 owing 500
// (paid 100 on 1 May, bought for 700 on 1 June) and 2103 owing 50 (paid 20
// on 1 February); today is 15 June.
class AccountBalanceReportTest : public PostingFixture {
protected:
    // The expected totals count 2102 at 500 and 2103 at 50, so the payment and invoice records
    // serve only the last-payment and last-invoice filters and columns, not the balances.
    void SetUp() override
    {
        PostingFixture::SetUp();
        // A skipped backend or a failed base setup leaves nothing to build on, so no ledger is
        // created.
        if (IsSkipped() || HasFailure())
            return;
        standardChart();
        other = account(QStringLiteral("2103"), AccountKind::Partial, QStringLiteral("21"));
        ASSERT_NE(post({line(cash, true, 300), line(supplier, false, 300)}), 0);
        ASSERT_NE(post({line(customer, true, 500), line(capital, false, 500)}), 0);
        ASSERT_NE(post({line(other, true, 50), line(capital, false, 50)}), 0);
        payment(customer, QDate(2026, 5, 1), 100, 1);
        payment(other, QDate(2026, 2, 1), 20, 2);
        // One Kind 2 invoice header for 2102, dated 1 June, net 700 at rate 1; 2101 and 2103 have
        // no invoice.
        Cursor h(books().db(), QStringLiteral("FileInvH"));
        ASSERT_TRUE(h.open());
        ASSERT_TRUE(h.insert());
        h.setValue(QStringLiteral("Kind"), 2);
        h.setValue(QStringLiteral("Num"), 1);
        h.setValue(QStringLiteral("AccSeq"), customer);
        h.setValue(QStringLiteral("Date"), toDateTimeDouble(QDate(2026, 6, 1)));
        h.setValue(QStringLiteral("Net"), 700);
        h.setValue(QStringLiteral("Rate"), 1);
        ASSERT_TRUE(h.post()) << h.lastError().toStdString();
        // Clears m_prompt of anything the setup left in it, so a test sees only its own prompts.
        m_prompt.clear();
    }

    // Writes one FilePay row of AType 1 at rate 1; an ASSERT failing inside this void helper
    // returns only from the helper, not from the calling SetUp.
    void payment(int account, const QDate &date, double amount, int number)
    {
        Cursor pay(books().db(), QStringLiteral("FilePay"));
        ASSERT_TRUE(pay.open());
        ASSERT_TRUE(pay.insert());
        pay.setValue(QStringLiteral("AType"), 1);
        pay.setValue(QStringLiteral("Num"), number);
        pay.setValue(QStringLiteral("Account"), account);
        pay.setValue(QStringLiteral("Date"), toDateTimeDouble(date));
        pay.setValue(QStringLiteral("Amount"), amount);
        pay.setValue(QStringLiteral("Rate"), 1);
        ASSERT_TRUE(pay.post()) << pay.lastError().toStdString();
    }

    // Seq of account 2103, set in SetUp.
    int other = 0;
};

ORV_BOTH_BACKENDS(AccountBalanceReportTest);

TEST_P(AccountBalanceReportTest, SelectsBySideAndByTheLastPaymentAndInvoice)
{
    struct Case {
        const char *what;
        std::function<void(AccountBalanceCriteria &)> set;
        QStringList codes;
        double total;
    };
    // A last-payment date filter keeps accounts whose last payment is on or before the date. So 30
    // April drops 2102 (paid 1 May) and keeps 2103 (paid 1 February) and 2101 (never paid): -300 +
    // 50 = -250. 1 May keeps all three. For the amount limits, an account that never paid counts
    // as 0, so under 50 keeps 2101 (0) and 2103 (20).
    const Case cases[] = {
        {"every account under 2", [](AccountBalanceCriteria &) {}, {"2101", "2102", "2103"}, 250},
        {"debit balances", [](AccountBalanceCriteria &c) { c.side = BalanceSide::Debit; }, {"2102", "2103"}, 550},
        {"credit balances", [](AccountBalanceCriteria &c) { c.side = BalanceSide::Credit; }, {"2101"}, -300},
        {"not paid since April", [](AccountBalanceCriteria &c) { c.lastPaymentBefore = QDate(2026, 4, 30); },
         {"2101", "2103"}, -250},
        {"paid on the day itself", [](AccountBalanceCriteria &c) { c.lastPaymentBefore = QDate(2026, 5, 1); },
         {"2101", "2102", "2103"}, 250},
        {"not bought since May", [](AccountBalanceCriteria &c) { c.lastInvoiceBefore = QDate(2026, 5, 31); },
         {"2101", "2103"}, -250},
        {"last payment over 50", [](AccountBalanceCriteria &c) { c.payment.moreThan = 50; }, {"2102"}, 500},
        {"last payment under 50 (none counts as 0)", [](AccountBalanceCriteria &c) { c.payment.lessThan = 50; },
         {"2101", "2103"}, -250},
        {"last invoice over 600", [](AccountBalanceCriteria &c) { c.invoice.moreThan = 600; }, {"2102"}, 500},
    };
    for (const Case &k : cases) {
        AccountBalanceCriteria c;
        AccountBalanceDefaults(books(), &c);
        c.account = seqOf(QStringLiteral("2"));
        k.set(c);
        // Each case must be a valid request before the report is built.
        ASSERT_TRUE(AccountBalanceRefusal(books(), c).isEmpty()) << k.what;
        TNordaRep rep;
        DeclareAccountBalances(books(), c, &rep);
        const AccountBalanceTotals t = FillAccountBalances(books(), c, &rep);
        QStringList codes;
        // The last line is the totals line, so it is left out of the codes.
        for (int i = 0; i + 1 < rep.lineCount(); ++i)
            codes << TNordaRep::field(rep.lines()[i], 0);
        EXPECT_EQ(codes, k.codes) << k.what;
        EXPECT_EQ(t.count, k.codes.size()) << k.what;
        EXPECT_DOUBLE_EQ(t.balance, k.total) << k.what;
        // In every case the totals line is last and highlighted.
        EXPECT_EQ(rep.lines().last().Kind, lkHighlight) << k.what;
    }
}

TEST_P(AccountBalanceReportTest, RowsShowTheLastPaymentAndInvoice)
{
    AccountBalanceCriteria c;
    AccountBalanceDefaults(books(), &c);
    c.side = BalanceSide::Debit;
    // Hiding the code column keeps it in the row text: reportCell still reads it as cell 0, while
    // col(0) turns invisible.
    c.fields[abAccountCode] = false;
    TNordaRep rep;
    DeclareAccountBalances(books(), c, &rep);
    FillAccountBalances(books(), c, &rep);
    // Every account: the cash box too, in code order.
    ASSERT_EQ(rep.lineCount(), 4) << "110101, 2102, 2103 and the totals";
    QStringList row;
    // Cells in order: code, name, balance, last payment date and amount, last invoice date and
    // amount.
    for (int f = 0; f < 7; ++f)
        row << reportCell(rep.lines()[1].Text, f);
    EXPECT_EQ(row, (QStringList{"2102", "Account 2102", "500.00", "01-05-2026", "100.00", "01-06-2026", "700.00"}));
    EXPECT_FALSE(rep.col(0).Visible) << "\"Account code\" unchecked";
    // Field 3 is the last payment date; an account without payments leaves it empty rather than
    // showing a zero date.
    EXPECT_EQ(TNordaRep::field(rep.lines()[0], 3), QString()) << "the cash box never paid";
}

TEST_P(AccountBalanceReportTest, APartialAccountIsNoChoiceAndTheCommandLineSaysSo)
{
    // The refusal is a sentence for the user, and the command line prints that same text to stderr
    // with exit code 1.
    AccountBalanceCriteria c;
    c.account = customer;
    EXPECT_EQ(AccountBalanceRefusal(books(), c), QStringLiteral("Please choose a main account."));

    QTemporaryDir out;
    const QString file = out.filePath(QStringLiteral("b.csv"));
    CliRun r = runCli({QStringLiteral("report"), folder(), QStringLiteral("account-balances"), QStringLiteral("--account"),
                       QStringLiteral("2102"), QStringLiteral("--out"), file});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("Please choose a main account."))) << r.err.toStdString();

    // Under 2, only 2102 and 2103 have debit balances, and 2102's payment on 1 May falls after 30
    // April, so one data row is left between heading and totals.
    r = runCli({QStringLiteral("report"), folder(), QStringLiteral("account-balances"), QStringLiteral("--account"),
                QStringLiteral("2"), QStringLiteral("--side"), QStringLiteral("debit"), QStringLiteral("--paid-before"),
                QStringLiteral("2026-04-30"), QStringLiteral("--out"), file});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QStringList rows = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(rows.size(), 3) << "heading, 2103, totals";
    EXPECT_TRUE(rows[1].startsWith(QStringLiteral("2103,"))) << rows[1].toStdString();

    // An unknown --side value is a usage error with exit code 2, unlike the exit 1 refusal above.
    r = runCli({QStringLiteral("report"), folder(), QStringLiteral("account-balances"), QStringLiteral("--side"),
                QStringLiteral("left"), QStringLiteral("--out"), file});
    EXPECT_EQ(r.exitCode, 2);
}

} // namespace
} // namespace orv::test
