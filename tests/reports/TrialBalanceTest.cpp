/*
 * Checks the trial balance report against a small book posted in SetUp. Each test reads the rows'
 * visible cells and colours, the rows kept for a subtree, for a level, or with partial or
 * zero-balance accounts left out, and the totals that FillTrialBalance returns. Every test first
 * declares the report's columns and then fills its lines through run(), so each call rebuilds the
 * shared TNordaRep member. Cells are read in the enum's logical order, while the report's own
 * columns stand mirrored, and the column and export checks rely on that. Gold is covered three
 * ways: shown as weight, folded into cash at a gram price, and the whole report priced in grams.
 * Private accounts hidden from a user without the right are covered too.
 */
#include "reports/TrialBalance.h"

#include "posting/PostingFixture.h"
#include "reports/NordaRep.h"
#include "reports/ReportExport.h"
#include "store/Codecs.h"

#include <gtest/gtest.h>

namespace orv::test {
namespace {

// These are the logical field indices passed to TNordaRep::field. There are twelve, matching the
// report's column count, and the report stores them mirrored, so field f sits at column 11 - f;
// for example, GoldCr (9) is column 2 and OpenDe (2) is column 9.
enum { Num, Name, OpenDe, OpenCr, TotDe, TotCr, De, Cr, GoldDe, GoldCr, CurDe, CurCr };

QString cell(const TLine &line, int f)
{
    // A field may carry hidden data after a vertical tab. Only the text before the first '\v' is
    // compared, and an empty field yields an empty string.
    return TNordaRep::field(line, f).section(QLatin1Char('\v'), 0, 0);
}

// A small book worked by hand: an opening entry, cash paid to a supplier, a
// sale on credit, euros bought against capital and gold from the supplier.
class TrialBalanceTest : public ChartFixture {
protected:
    // Weights get two decimals before anything is posted, which gives the gold cells their "10.00"
    // form. Each post must return a non-zero entry number, or setup stops with a fatal failure.
    void SetUp() override
    {
        ChartFixture::SetUp();
        // A skipped or failed base setup leaves no chart to post into, so nothing is posted.
        if (IsSkipped() || HasFailure())
            return;
        books().settings().block.setWeightDecimals(2);
        ASSERT_TRUE(books().saveSettings());
        // The opening entry of 1,000 cash against capital is what fills the OpenDe and OpenCr
        // columns.
        ASSERT_NE(post({line(cash, true, 1000), line(capital, false, 1000)}, kOpeningEntry), 0);
        ASSERT_NE(post({line(cash, false, 300), line(supplier, true, 300)}), 0);
        ASSERT_NE(post({line(customer, true, 500), line(supplier, false, 500)}), 0);
        // In the expected rows, the euro purchase shows 110 in the euro account's and capital's
        // cash columns and 100 in the euro account's currency column.
        ASSERT_NE(post({line(euro, true, 100, 1, 1.1), line(capital, false, 110)}), 0);
        // With gold shown, these gold lines land only in the gold columns, so the gold account
        // 110103 keeps a cash balance of 0.
        ASSERT_NE(post({goldLine(gold, true, 10, 875, 50), goldLine(supplier, false, 10, 875, 50)}), 0);
    }

    // Starts from the books' defaults and overrides the carat; tests adjust the returned copy.
    TrialBalanceCriteria criteria()
    {
        TrialBalanceCriteria c;
        TrialBalanceDefaults(books(), &c);
        c.carat = 1; // 21, factor 875
        return c;
    }

    // Columns are declared before the lines are filled, and both go into the shared rep, so each
    // call replaces what the previous run left. The totals are an optional output.
    QVector<TLine> run(const TrialBalanceCriteria &c, TrialBalanceTotals *totals = nullptr)
    {
        DeclareTrialBalance(books(), c, &rep);
        const TrialBalanceTotals t = FillTrialBalance(books(), c, &rep);
        if (totals)
            *totals = t;
        return rep.lines();
    }

    // Returns a pointer into lines, valid only while that vector lives, or nullptr when no row
    // carries the code; the hidden-row checks rely on the nullptr.
    static const TLine *rowOf(const QVector<TLine> &lines, const QString &code)
    {
        for (const TLine &l : lines)
            if (TrialRowAccountOf(l.Text).code == code)
                return &l;
        return nullptr;
    }

    TNordaRep rep;
};

ORV_BOTH_BACKENDS(TrialBalanceTest);

TEST_P(TrialBalanceTest, HandWorkedBookLineByLineAndBalancedTotals)
{
    const QVector<TLine> lines = run(criteria());
    struct Expected {
        const char *code;
        QStringList cells; // OpenDe .. CurCr
        int color;
    };
    // Cash 1101 opens at 1,000, takes 110 from the euro purchase and pays 300, so it closes at
    // 1,000 + 110 - 300 = 810 debit. The supplier 2101 gets 300 and owes 500, so it closes at 200
    // credit. Capital 31 closes at 1,000 + 110 = 1,110 credit.
    const Expected rows[] = {
        {"1", {"1,000.00", "0.00", "110.00", "300.00", "810.00", "0.00", "10.00", "", "", ""}, 6},
        {"11", {"1,000.00", "0.00", "110.00", "300.00", "810.00", "0.00", "10.00", "", "", ""}, 5},
        {"1101", {"1,000.00", "0.00", "110.00", "300.00", "810.00", "0.00", "10.00", "", "", ""}, 10},
        {"2", {"0.00", "0.00", "800.00", "500.00", "300.00", "0.00", "", "10.00", "", ""}, 6},
        {"110101", {"1,000.00", "0.00", "0.00", "300.00", "700.00", "0.00", "", "", "", ""}, 1},
        {"110102", {"0.00", "0.00", "110.00", "0.00", "110.00", "0.00", "", "", "100.00", ""}, 1},
        {"110103", {"0.00", "0.00", "0.00", "0.00", "0.00", "0.00", "10.00", "", "", ""}, 2},
        {"2101", {"0.00", "0.00", "300.00", "500.00", "0.00", "200.00", "", "10.00", "", ""}, 2},
        {"2102", {"0.00", "0.00", "500.00", "0.00", "500.00", "0.00", "", "", "", ""}, 1},
        {"31", {"0.00", "1,000.00", "0.00", "110.00", "0.00", "1,110.00", "", "", "", ""}, 2},
    };
    // Each listed row must exist. The three rows not listed, 21, 3 and the totals, are only
    // counted at the end.
    for (const Expected &e : rows) {
        const TLine *l = rowOf(lines, QLatin1String(e.code));
        ASSERT_NE(l, nullptr) << e.code;
        QStringList got;
        // Cells are gathered in logical order from OpenDe through CurCr, ten in all, to match each
        // expected list.
        for (int f = OpenDe; f <= CurCr; ++f)
            got << cell(*l, f);
        EXPECT_EQ(got, e.cells) << e.code;
        EXPECT_EQ(l->Color, e.color) << e.code;
    }
    // Parents stand above their children; the name is indented per level.
    EXPECT_LT(rowOf(lines, QStringLiteral("1101")), rowOf(lines, QStringLiteral("110101")));
    // The name cell is compared with its trailing spaces included.
    EXPECT_EQ(cell(*rowOf(lines, QStringLiteral("110101")), Name), QStringLiteral("Account 110101      "));

    // The totals row is the last line. Movements of 910 on each side come from 300 + 500 + 110.
    // The closing 1,310 debit is 810 + 500 and the closing 1,310 credit is 200 + 1,110.
    const TLine &totals = lines.last();
    EXPECT_EQ(totals.Kind, lkHighlight);
    EXPECT_EQ(cell(totals, OpenDe), QStringLiteral("1,000.00"));
    EXPECT_EQ(cell(totals, OpenCr), QStringLiteral("1,000.00"));
    EXPECT_EQ(cell(totals, TotDe), QStringLiteral("910.00"));
    EXPECT_EQ(cell(totals, TotCr), QStringLiteral("910.00"));
    EXPECT_EQ(cell(totals, De), QStringLiteral("1,310.00"));
    EXPECT_EQ(cell(totals, Cr), QStringLiteral("1,310.00"));
    EXPECT_EQ(cell(totals, GoldDe), QStringLiteral("10.00"));
    EXPECT_EQ(cell(totals, GoldCr), QStringLiteral("10.00"));
    EXPECT_EQ(lines.size(), 13) << "3 tops, 3 mains below, 6 partials, 1 totals row";
}

TEST_P(TrialBalanceTest, SubtreeLevelPartialsAndZeroBalances)
{
    struct Case {
        const char *what;
        QString root;
        int level;
        bool zero, partials;
        QStringList codes;
        double closeDebit;
    };
    // The subtree of 1101 closes at 810, the cash balance. Level 1 keeps the tops and their
    // children and closes at the whole book's 1,310. With zero balances hidden, 110103 survives
    // because it still holds gold. With partial accounts off, only main accounts remain and the
    // expected closing debit is 0.
    const Case cases[] = {
        {"subtree of 1101", QStringLiteral("1101"), 0, true, true,
         {"1101", "110101", "110102", "110103"}, 810},
        {"level 1", QString(), 1, true, true, {"1", "11", "2", "21", "3", "31"}, 1310},
        {"no zero balances", QStringLiteral("1101"), 0, false, true, {"1101", "110101", "110102", "110103"}, 810},
        {"main accounts only", QString(), 0, true, false, {"1", "11", "1101", "2", "21", "3"}, 0},
    };
    for (const Case &k : cases) {
        TrialBalanceCriteria c = criteria();
        // An empty root becomes account 0, and the level-1 case then lists every top.
        c.account = k.root.isEmpty() ? 0 : seqOf(k.root);
        c.level = k.level;
        c.options[toZeroBalance] = k.zero;
        c.options[toPartialAccounts] = k.partials;
        TrialBalanceTotals t;
        const QVector<TLine> lines = run(c, &t);
        QStringList codes;
        // Only rows naming an account are collected, which leaves out the totals row with seq 0.
        for (const TLine &l : lines)
            if (TrialRowAccountOf(l.Text).seq != 0)
                codes << TrialRowAccountOf(l.Text).code;
        EXPECT_EQ(codes, k.codes) << k.what;
        EXPECT_DOUBLE_EQ(t.closeDebit, k.closeDebit) << k.what;
    }
}

// An extra entry reverses the sale on credit. It brings the customer 2102 back to 0 while adding
// 500 to each side of the movements: 910 + 500 = 1,410.
TEST_P(TrialBalanceTest, ZeroBalanceRowsHiddenButCounted)
{
    // The gold account holds only gold: with gold shown it is not a zero row.
    ASSERT_NE(post({line(customer, false, 500), line(supplier, true, 500)}), 0);
    TrialBalanceCriteria c = criteria();
    c.options[toZeroBalance] = false;
    TrialBalanceTotals t;
    const QVector<TLine> lines = run(c, &t);
    EXPECT_EQ(rowOf(lines, QStringLiteral("2102")), nullptr) << "2102 is back to 0";
    EXPECT_NE(rowOf(lines, QStringLiteral("110103")), nullptr);
    EXPECT_DOUBLE_EQ(t.totalDebit, 1410) << "the hidden row still counts";
    EXPECT_DOUBLE_EQ(t.totalCredit, 1410);
}

// With the gold columns off, the gold account's 10 g is valued and added to its cash debit. The
// second half prices every cash balance in grams at goldPrice.
TEST_P(TrialBalanceTest, GoldIntoCashWhenNotShownAndGoldReport)
{
    TrialBalanceCriteria c = criteria();
    c.fields[tfGoldBalance] = false;
    TrialBalanceTotals t;
    QVector<TLine> lines = run(c, &t);
    // Column 2 is the logical GoldCr (11 - 9); it stays declared but hidden.
    EXPECT_EQ(rep.col(2).Title, QStringLiteral("Credit Gold"));
    EXPECT_FALSE(rep.col(2).Visible);
    // 10 g at 50 a gram joins the cash columns.
    EXPECT_EQ(cell(*rowOf(lines, QStringLiteral("110103")), De), QStringLiteral("500.00"));
    EXPECT_DOUBLE_EQ(t.closeDebit, t.closeCredit);

    c = criteria();
    c.goldReport = true;
    c.goldPrice = 100;
    lines = run(c, &t);
    EXPECT_EQ(cell(*rowOf(lines, QStringLiteral("110101")), De), QStringLiteral("7.00")) << "700 at 100 a gram";
    EXPECT_EQ(cell(*rowOf(lines, QStringLiteral("110103")), De), QStringLiteral("10.00"));
    // With a zero price, cash is expected as 0.00 grams.
    c.goldPrice = 0;
    lines = run(c, &t);
    EXPECT_EQ(cell(*rowOf(lines, QStringLiteral("110101")), De), QStringLiteral("0.00")) << "no price: 0 grams";
}

TEST_P(TrialBalanceTest, ColumnsTitlesAndExportHeader)
{
    TrialBalanceCriteria c = criteria();
    c.account = seqOf(QStringLiteral("1101"));
    // Turning off the beginning balance hides column 9, the logical OpenDe (11 - 2).
    c.fields[tfBeginning] = false;
    run(c);
    EXPECT_TRUE(rep.Arabic) << "always right to left";
    ASSERT_EQ(rep.colCount(), 12);
    EXPECT_EQ(rep.col(11).Title, QStringLiteral("Account No.")) << "mirrored: the first column stands last";
    EXPECT_FALSE(rep.col(9).Visible) << "no beginning balance";
    ASSERT_GE(rep.titles().size(), 4);
    EXPECT_EQ(rep.titles()[0], QStringLiteral("Trial Balance"));
    EXPECT_EQ(rep.titles()[1], QStringLiteral("1101  Account 1101"));
    // The fourth title ends with the carat chosen in criteria().
    EXPECT_TRUE(rep.titles()[3].endsWith(QStringLiteral("Carat :875.00-21"))) << rep.titles()[3].toStdString();

    // The export uses an identity translator. Its header row starts with the logical first column
    // and leaves out the hidden beginning-balance column.
    const QVector<QStringList> rows = exportRows(rep, [](const QString &s) { return s; });
    ASSERT_FALSE(rows.isEmpty());
    EXPECT_EQ(rows[0].first(), QStringLiteral("Account No."));
    EXPECT_FALSE(rows[0].contains(QStringLiteral("Debit Begining Balance")));
}

// Marking the customer private and taking away the Private right drops its row and its 500 closing
// debit: 1,310 - 500 = 810. Asking for that account as the root then yields a non-empty refusal
// text.
TEST_P(TrialBalanceTest, PrivateAccountsNeedTheRight)
{
    TAccRec a = acc(customer);
    a.Private = 1;
    ASSERT_TRUE(ModifyAccount(books(), a));
    Permissions rights = fullPermissions();
    rights.set(right::Private, false);
    books().setUser(QStringLiteral("clerk"), rights);
    TrialBalanceTotals t;
    const QVector<TLine> lines = run(criteria(), &t);
    EXPECT_EQ(rowOf(lines, QStringLiteral("2102")), nullptr);
    EXPECT_DOUBLE_EQ(t.closeDebit, 810) << "its balance is left out of the totals";
    TrialBalanceCriteria c = criteria();
    c.account = customer;
    EXPECT_FALSE(TrialBalanceRefusal(books(), c).isEmpty());
}

} // namespace
} // namespace orv::test
