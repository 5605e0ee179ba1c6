/*
 * Tests the entries journal, the daily report, the payments list and the account list against a
 * small book built on the chart fixture. SetUp posts three balanced two-line entries on 10 and 11
 * June 2026: a cash opening, an entry marked as written by an invoice that does not exist, and a
 * gold entry. Each test declares a report's columns and then fills its lines into the shared
 * TNordaRep. It then reads cells by column index through cell(), so each enum must follow the
 * column order its report declares. Every test runs on both backends.
 */
#include "posting/Payment.h"
#include "posting/PostingFixture.h"
#include "posting/StockCards.h"
#include "reports/AccountList.h"
#include "reports/DailyReport.h"
#include "reports/EntriesReport.h"
#include "reports/NordaRep.h"
#include "reports/PaymentsReport.h"
#include "store/Codecs.h"
#include "store/ConstantsBlock.h"

#include <gtest/gtest.h>

namespace orv::test {
namespace {

// Keeps the text of field f before its first '\v'; a field without one comes back whole.
QString cell(const TLine &line, int f)
{
    return TNordaRep::field(line, f).section(QLatin1Char('\v'), 0, 0);
}

// Three entries over two days, one of them written by a document.
class CashReportsTest : public ChartFixture {
protected:
    void SetUp() override
    {
        ChartFixture::SetUp();
        // Returns before posting anything when the base fixture skipped or failed, so no entries
        // are written into a book that was never set up.
        if (IsSkipped() || HasFailure())
            return;
        // Two weight decimals are why the gold line's weight prints as "2.50" in the daily report;
        // the setting is saved before the entries are posted.
        books().settings().block.setWeightDecimals(2);
        ASSERT_TRUE(books().saveSettings());
        // post returns the new entry number, kept so tests can match the Entry column and the
        // hidden row data.
        first = post({dated(line(cash, true, 1234.5), 10), dated(line(capital, false, 1234.5), 10)});
        TEntryRec doc1 = dated(line(customer, true, 300), 11), doc2 = dated(line(supplier, false, 300), 11);
        // Marks both lines as movement lines of an invoice; sequence 999 matches no invoice, so
        // the daily report finds no item rows for it and hideMovement removes these lines
        // entirely.
        for (TEntryRec *l : {&doc1, &doc2}) {
            l->MoveEntry = true;
            l->MoveType = int(DocumentKind::Invoice);
            l->MoveSeq = 999; // no such invoice: no item rows
        }
        second = post({doc1, doc2});
        // A gold entry on the same day with a weight of 2.5; the daily report and the account list
        // later read that weight back.
        third = post({dated(goldLine(gold, true, 2.5, 875, 66), 11), dated(goldLine(supplier, false, 2.5, 875, 66), 11)});
        // Clears prompts collected during setup, so the texts a failing assertion prints belong to
        // the test alone.
        m_prompt.clear();
    }

    // Works on a copy and sets its Date to the given June 2026 day, in the date-time double form
    // the records store.
    static TEntryRec dated(TEntryRec l, int day)
    {
        l.Date = toDateTimeDouble(QDate(2026, 6, day));
        return l;
    }

    int first = 0, second = 0, third = 0;
    TNordaRep rep;
};

ORV_BOTH_BACKENDS(CashReportsTest);

TEST_P(CashReportsTest, EntriesReportRulesEachEntryAndTotals)
{
    // Column indices in the order the entries report declares its columns.
    enum { Debit, Credit, Account, Date, Description, Remarks, Voucher, Num, Currency, Rate };
    EntriesCriteria c;
    // The defaults span the first to the last entry date, 10 to 11 June.
    EntriesDefaults(books(), &c);
    EXPECT_EQ(c.begin, QDate(2026, 6, 10));
    EXPECT_EQ(c.end, QDate(2026, 6, 11));
    DeclareEntries(books(), c, &rep);
    FillEntries(books(), c, &rep);
    const QVector<TLine> &lines = rep.lines();
    // Three entries of two lines each make six lines, and one totals line follows.
    ASSERT_EQ(lines.size(), 7) << "six lines and the totals";
    EXPECT_EQ(cell(lines[0], Debit), QStringLiteral("1,234.50"));
    EXPECT_EQ(cell(lines[0], Account), QStringLiteral("110101  Account 110101"));
    EXPECT_EQ(cell(lines[0], Date), QStringLiteral("10-06-2026"));
    EXPECT_EQ(cell(lines[1], Credit), QStringLiteral("1,234.50"));
    EXPECT_EQ(lines[0].Kind, lkOrdinary);
    EXPECT_EQ(lines[1].Kind, lkRuleAfter) << "the last line of its entry";
    EXPECT_EQ(lines[3].Kind, lkRuleAfter);
    EXPECT_EQ(cell(lines[4], Currency), QStringLiteral("Gold"));
    EXPECT_EQ(cell(lines[1], Rate), QStringLiteral("1.0000000"));
    EXPECT_EQ(lines[6].Kind, lkHighlight);
    // Every posted entry balances, so the highlighted totals line shows equal debit and credit.
    EXPECT_EQ(cell(lines[6], Debit), cell(lines[6], Credit));
    EXPECT_EQ(JournalRowDataOf(lines[2].Text).entryNum, second);
    EXPECT_EQ(JournalRowDataOf(lines[2].Text).account, customer);

    // By number, with account numbers, one entry.
    c.byDate = false;
    // Selecting by number with equal bounds limits the report to the invoice-marked entry.
    c.beginNum = c.endNum = second;
    c.accountNumber = true;
    DeclareEntries(books(), c, &rep);
    FillEntries(books(), c, &rep);
    // The entry's two lines and its totals line.
    ASSERT_EQ(rep.lineCount(), 3);
    EXPECT_EQ(cell(rep.lines()[0], Account), QStringLiteral("2102  Account 2102"));
    EXPECT_EQ(cell(rep.lines()[2], Debit), QStringLiteral("300.00"));
}

TEST_P(CashReportsTest, DailyReportGroupsByEntryAndHidesMovementLines)
{
    // Column indices in the order the daily report declares them.
    enum { Debit, Credit, Account, Date, Entry, Voucher, Description, Remarks, Invoice, Price, GramPrice, Weight };
    DailyCriteria c;
    c.date = QDate(2026, 6, 11);
    DeclareDaily(books(), c, &rep);
    FillDaily(books(), c, &rep);
    QVector<TLine> lines = rep.lines();
    // Only the entries dated 11 June appear: the invoice-marked entry and the gold entry.
    ASSERT_EQ(lines.size(), 6) << "two entries of two lines, each closed by a ruled empty line";
    EXPECT_EQ(lines[2].Kind, lkRuleAfter);
    // Apart from tab separators, the ruled closing line carries no text.
    EXPECT_EQ(lines[2].Text.remove(u'\t'), QString());
    EXPECT_EQ(lines[0].Color, 1);
    EXPECT_EQ(lines[1].Color, 2);
    // A gold line: its weight on its side and in "Weight", its gram price.
    EXPECT_EQ(cell(lines[3], Debit), QStringLiteral("2.50"));
    EXPECT_EQ(cell(lines[3], Weight), QStringLiteral("2.50"));
    EXPECT_EQ(cell(lines[3], GramPrice), QStringLiteral("66.00"));
    EXPECT_EQ(rep.titles()[1], QStringLiteral("Date : 11-06-2026"));
    EXPECT_TRUE(rep.titles()[3].startsWith(QStringLiteral("Carat 24 : 76.50"))) << rep.titles()[3].toStdString();

    // With movement lines hidden, the invoice-marked entry loses both lines; it has no item rows,
    // so only its ruled line stays and 6 lines become 4.
    c.hideMovement = true;
    FillDaily(books(), c, &rep);
    lines = rep.lines();
    ASSERT_EQ(lines.size(), 4) << "the invoice's lines are hidden, its ruled line stays";
    EXPECT_EQ(cell(lines[1], Entry), QString::number(third));
}

TEST_P(CashReportsTest, PaymentsListFilters)
{
    enum { Kind, Num, Date, Amount, Account };
    // Saves one payment or receipt of type aType, numbered by NextPaymentNumber for that type,
    // against the cash account at rate 1.
    auto pay = [&](int aType, double amount, int account, int day) {
        TPayRec p;
        p.AType = aType;
        p.Num = NextPaymentNumber(books(), aType);
        p.Date = toDateTimeDouble(QDate(2026, 6, day));
        p.Account = account;
        p.CashAcc = cash;
        p.Amount = amount;
        p.Rate = 1;
        ASSERT_TRUE(SavePaymentDocument(books(), p, nullptr)) << m_prompt.allTexts().join(u'|').toStdString();
    };
    // Type 0 lists as "Payment to" and type 1 as a receipt. Numbering runs per type, so the
    // receipt of 70 is receipt 2. The 20 June payment falls after the end date set below.
    pay(0, 40, supplier, 10);
    pay(1, 0.5, customer, 10);
    pay(1, 70, customer, 11);
    pay(0, 15, customer, 20);

    struct Case {
        const char *what;
        PaymentsKind kind;
        int account;
        QStringList nums;
    };
    // Each case gives the numbers that are expected in the Num column, in report order.
    const Case cases[] = {
        {"both kinds, default bounds drop 0.50", PaymentsKind::Both, 0, {"1", "2"}},
        {"receipts", PaymentsKind::ReceiptFrom, 0, {"2"}},
        {"one account", PaymentsKind::Both, supplier, {"1"}},
    };
    for (const Case &k : cases) {
        PaymentsCriteria c;
        PaymentsDefaults(books(), &c);
        // An end date of 15 June leaves out the payment dated the 20th in every case.
        c.end = QDate(2026, 6, 15);
        c.kind = k.kind;
        c.account = k.account;
        DeclarePayments(books(), c, &rep);
        FillPayments(books(), c, &rep);
        QStringList nums;
        for (const TLine &l : rep.lines())
            nums << cell(l, Num);
        EXPECT_EQ(nums, k.nums) << k.what;
        // The Kind column is shown only when both kinds are listed; it sits at index 9 in the
        // Arabic layout and at 0 otherwise.
        EXPECT_EQ(rep.col(rep.Arabic ? 9 : 0).Visible, k.kind == PaymentsKind::Both) << k.what;
    }
    // After the loop rep holds the last case, the supplier-only list, so its first line is the
    // payment of 40.
    const TLine &receipt = rep.lines().first();
    EXPECT_EQ(cell(receipt, Amount), QStringLiteral("40.00"));
    EXPECT_EQ(cell(receipt, Kind), QStringLiteral("Payment to"));
    // A positive entry number shows that saving the payment posted an entry, which the row links
    // to.
    EXPECT_GT(PaymentRowDataOf(receipt.Text).entryNum, 0);
    EXPECT_EQ(PaymentRowDataOf(receipt.Text).account, supplier);
}

TEST_P(CashReportsTest, AccountListPartialAccountsBalancesAndSubAccounts)
{
    // Column indices in the order the account list declares them.
    enum { Code, Name, Cash, Gold, Type, Tel, Fax };
    AccountListCriteria c;
    DeclareAccountList(books(), c, &rep);
    FillAccountList(books(), c, &rep);
    QStringList codes;
    for (const TLine &l : rep.lines())
        codes << cell(l, Code);
    EXPECT_EQ(codes, (QStringList{QStringLiteral("110101"), QStringLiteral("110102"), QStringLiteral("110103"),
                                  QStringLiteral("2101"), QStringLiteral("2102"), QStringLiteral("31")}))
        << "partial accounts by father, then code";
    const TLine *goldRow = nullptr;
    for (const TLine &l : rep.lines())
        if (cell(l, Code) == QLatin1String("110103"))
            goldRow = &l;
    ASSERT_NE(goldRow, nullptr);
    // The gold account shows the 2.5 of the third entry in the Gold column, printed with two
    // decimals.
    EXPECT_EQ(cell(*goldRow, Gold), QStringLiteral("2.50")) << "grams of the default carat";
    EXPECT_EQ(cell(*goldRow, Type), QStringLiteral("General"));

    // Restricting the list to main account 21 lists only its partial accounts 2101 and 2102; 2102
    // holds the 300 debited in the second entry.
    c.account = seqOf(QStringLiteral("21"));
    DeclareAccountList(books(), c, &rep);
    FillAccountList(books(), c, &rep);
    ASSERT_EQ(rep.lineCount(), 2);
    EXPECT_EQ(cell(rep.lines()[0], Code), QStringLiteral("2101"));
    EXPECT_EQ(cell(rep.lines()[1], Cash), QStringLiteral("300.00"));
    // The account restriction appears as the second title, code and name.
    EXPECT_EQ(rep.titles()[1], QStringLiteral("Account : 21  Account 21"));

    // Refilling without a new declaration reuses the columns declared for account 21.
    c.account = seqOf(QStringLiteral("1"));
    FillAccountList(books(), c, &rep);
    EXPECT_EQ(rep.lineCount(), 0) << "only direct partial sub-accounts";
}

} // namespace
} // namespace orv::test
