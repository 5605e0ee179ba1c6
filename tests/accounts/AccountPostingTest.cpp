/*
 * Tests balance fixing (PostAccountBalance) and currency revaluation (PostRevaluation) on the
 * chart fixture, registered for both backends through ORV_BOTH_BACKENDS. Each test starts from
 * SetUp's three balanced entries and checks the resulting account balances, the lines of the new
 * entry, the trial balance and the exact prompt texts. Refusals are checked to leave a snapshot of
 * all balances unchanged and to record no fixing date.
 */
#include "accounts/AccountPosting.h"

#include "posting/Numbers.h"
#include "posting/PostingFixture.h"
#include "reports/NordaRep.h"
#include "reports/TrialBalance.h"
#include "store/Codecs.h"
#include "store/ConstantsBlock.h"

#include <gtest/gtest.h>

namespace orv::test {
namespace {

class AccountPostingTest : public ChartFixture {
protected:
    void SetUp() override
    {
        ChartFixture::SetUp();
        // Posting on a skipped or already failed fixture would only add noise, so SetUp stops
        // there.
        if (IsSkipped() || HasFailure())
            return;
        // The cash box at 40 debit, the euro account at 100 EUR worth 110,
        // the gold account at 10 g of 21 carat.
        ASSERT_NE(post({line(cash, true, 40), line(capital, false, 40)}), 0);
        // 100 of currency 1 at rate 1.1 is worth 110, balanced by 110 credited to capital.
        ASSERT_NE(post({line(euro, true, 100, 1, 1.1), line(capital, false, 110)}), 0);
        // The gold balance is kept as grams times 875, so 10 g becomes 8750, the figure
        // ForeignAccountAndUnchangedBalances expects.
        ASSERT_NE(post({goldLine(gold, true, 10, 875, 60), goldLine(supplier, false, 10, 875, 60)}), 0);
        // Clearing the prompt leaves each test with only the messages its own calls produce.
        m_prompt.clear();
    }

    // Builds the trial balance with its default criteria into a throwaway report and returns only
    // its totals, used to prove the books still balance.
    TrialBalanceTotals trialTotals()
    {
        TNordaRep rep;
        TrialBalanceCriteria c;
        TrialBalanceDefaults(books(), &c);
        DeclareTrialBalance(books(), c, &rep);
        return FillTrialBalance(books(), c, &rep);
    }
};

ORV_BOTH_BACKENDS(AccountPostingTest);

TEST_P(AccountPostingTest, BringsCashAndGoldToTheStatedBalancesAndTheBooksStillBalance)
{
    TAccPostRec p;
    p.Account = cash;
    p.NewCashBalance = -100; // 100 "Credit"
    // Carat 2 counts 750 per gram here: 3 g give 2250, posted as RoundTo(2, 2250 / 875) = 2.57 g
    // of the default carat, which stores 2248.75; the EXPECT_NEAR tolerance of 8.75 covers that
    // rounding.
    p.NewGoldBalance = 3;    // 3 g of 18 carat, posted in grams of 21
    p.NewGoldCarat = 2;
    p.CashPostingAccount = capital;
    p.GoldPostingAccount = supplier;
    int number = 0;
    ASSERT_TRUE(PostAccountBalance(books(), p, &number)) << m_prompt.allTexts().join(u'|').toStdString();
    ASSERT_GT(number, 0);

    const TAccRec a = acc(cash);
    EXPECT_DOUBLE_EQ(a.cbCash, -100);
    EXPECT_NEAR(a.cbGold, 3 * 750, 0.01 * 875) << "within the rounding of grams of the default carat";
    // The fixing records the fixture's posting date together with both balances reached.
    EXPECT_DOUBLE_EQ(a.PostDate, toDateTimeDouble(QDate(2026, 6, 15)));
    EXPECT_DOUBLE_EQ(a.PostCashBalance, -100);
    EXPECT_DOUBLE_EQ(a.PostGoldBalance, a.cbGold);

    const QVector<TEntryRec> lines = entryLines(number);
    // Two pairs: cash against capital, then gold against supplier.
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(lines[0].Account, cash);
    EXPECT_FALSE(lines[0].Debit);
    // Going from 40 debit to 100 credit takes one credit of 40 + 100 = 140.
    EXPECT_DOUBLE_EQ(lines[0].Amount, 140) << "from 40 debit to 100 credit";
    EXPECT_EQ(lines[1].Account, capital);
    EXPECT_TRUE(lines[1].Debit);
    EXPECT_DOUBLE_EQ(lines[1].Amount, 140);
    EXPECT_EQ(lines[2].Currency, kGoldCurrency);
    EXPECT_DOUBLE_EQ(lines[2].MoveCarat, 875) << "grams of the default carat";
    EXPECT_DOUBLE_EQ(lines[2].Amount, RoundTo(2, 3 * 750.0 / 875));
    EXPECT_EQ(lines[0].Description, QStringLiteral("Fixing balance / posted"));
    EXPECT_TRUE(IsEntryBalanced(books(), number));

    const TrialBalanceTotals t = trialTotals();
    EXPECT_DOUBLE_EQ(t.closeDebit, t.closeCredit);
    EXPECT_DOUBLE_EQ(t.totalDebit, t.totalCredit);
}

TEST_P(AccountPostingTest, ForeignAccountAndUnchangedBalances)
{
    // An account kept in euros is set in euros.
    TAccPostRec p;
    p.Account = euro;
    p.NewCashBalance = 80;
    p.CashPostingAccount = capital;
    int number = 0;
    ASSERT_TRUE(PostAccountBalance(books(), p, &number)) << m_prompt.allTexts().join(u'|').toStdString();
    // For an account kept in a currency the new balance is read in that currency, so cbCurCash
    // becomes 80.
    EXPECT_DOUBLE_EQ(acc(euro).cbCurCash, 80);
    EXPECT_DOUBLE_EQ(acc(euro).PostCashBalance, 80);

    // The same balances again: no entry, the fixing still recorded.
    const std::map<int, Balances> before = snapshot();
    p = TAccPostRec();
    p.Account = gold;
    p.NewGoldBalance = 10;
    p.NewGoldCarat = 1;
    ASSERT_TRUE(PostAccountBalance(books(), p, &number)) << m_prompt.allTexts().join(u'|').toStdString();
    // Carat 1 counts 875, so 10 g equals the stored 8750: nothing differs, no entry number is
    // returned and no balance moves.
    EXPECT_EQ(number, 0);
    EXPECT_EQ(snapshot(), before);
    EXPECT_DOUBLE_EQ(acc(gold).PostGoldBalance, 8750);
    EXPECT_DOUBLE_EQ(acc(gold).PostDate, toDateTimeDouble(QDate(2026, 6, 15)));
}

TEST_P(AccountPostingTest, RefusalsLeaveEverythingAsItWas)
{
    struct Case {
        const char *what;
        TAccPostRec rec;
        QStringList messages;
    };
    TAccPostRec noCashAccount;
    noCashAccount.Account = cash;
    noCashAccount.NewCashBalance = 50;
    TAccPostRec noGoldAccount;
    noGoldAccount.Account = gold;
    noGoldAccount.NewGoldBalance = 12;
    noGoldAccount.NewGoldCarat = 1;
    noGoldAccount.CashPostingAccount = capital;
    TAccPostRec none;
    const Case cases[] = {
        {"cash difference without posting account", noCashAccount,
         {QStringLiteral("Please set posting accounts."), QStringLiteral("Error in creating entry.")}},
        {"gold difference without posting account", noGoldAccount,
         {QStringLiteral("Please set posting accounts."), QStringLiteral("Error in creating entry.")}},
        {"no account", none, {QStringLiteral("Please Select Account.")}},
    };
    // One snapshot serves all cases, so any case that changed something would fail every
    // comparison after it.
    const std::map<int, Balances> before = snapshot();
    for (const Case &c : cases) {
        m_prompt.clear();
        EXPECT_FALSE(PostAccountBalance(books(), c.rec)) << c.what;
        EXPECT_EQ(m_prompt.allTexts(), c.messages) << c.what;
        EXPECT_EQ(snapshot(), before) << c.what;
        // A refused fixing writes no fixing date at all.
        EXPECT_DOUBLE_EQ(acc(cash).PostDate, 0) << c.what;
    }
    m_prompt.clear();
    Permissions rights = fullPermissions();
    rights.set(kAccountPostingRight, false);
    books().setUser(QStringLiteral("clerk"), rights);
    TAccPostRec p = noCashAccount;
    // With a posting account set the record would pass, so the missing right alone refuses it,
    // with only the permission text.
    p.CashPostingAccount = capital;
    EXPECT_FALSE(PostAccountBalance(books(), p));
    EXPECT_EQ(m_prompt.allTexts(), QStringList{QString::fromLatin1(kNoPermissionText)});
}

TEST_P(AccountPostingTest, RevaluationPostsEachDifferenceAndTheExchangeAccountTakesTheSum)
{
    // A second euro account and a dinar account that must not move.
    const int euro2 = account(QStringLiteral("110104"), AccountKind::Partial, QStringLiteral("1101"), 1);
    const int dinar = account(QStringLiteral("110105"), AccountKind::Partial, QStringLiteral("1101"), 2);
    const int exchange = account(QStringLiteral("32"), AccountKind::Partial, QStringLiteral("3"));
    // euro2 holds 50 of currency 1 on the credit side at 1.2, worth 60; the dinar account holds 10
    // of currency 2 at 3, worth 30.
    ASSERT_NE(post({line(euro2, false, 50, 1, 1.2), line(capital, true, 60)}), 0);
    ASSERT_NE(post({line(dinar, true, 10, 2, 3), line(capital, false, 30)}), 0);
    m_prompt.clear();
    const Balances dinarBefore = bal(dinar);

    TRevaluationRec r;
    r.Account = exchange;
    r.Currency = 1;
    // Only currency 1 is revalued, so the dinar account serves as the check that other currencies
    // stay put.
    r.Rate = 1.25;
    r.Date = QDate(2026, 6, 30);
    int number = 0;
    ASSERT_TRUE(PostRevaluation(books(), r, &number)) << m_prompt.allTexts().join(u'|').toStdString();
    ASSERT_GT(number, 0);
    // euro: 100 x 1.25 = 125 against 110: +15; euro2: -50 x 1.25 = -62.50 against -60: -2.50.
    EXPECT_DOUBLE_EQ(acc(euro).cbCash, 125);
    EXPECT_DOUBLE_EQ(acc(euro).cbCurCash, 100) << "its own currency stays";
    EXPECT_DOUBLE_EQ(acc(euro2).cbCash, -62.5);
    // 15 − 2.50 = 12.50 gained, posted as a credit of 12.50 to the exchange account.
    EXPECT_DOUBLE_EQ(acc(exchange).cbCash, -12.5) << "the sum of the differences, on the other side";
    EXPECT_EQ(bal(dinar), dinarBefore);
    const QVector<TEntryRec> lines = entryLines(number);
    // One line per euro account and one for the exchange account, all in local currency at rate 1
    // on the revaluation date.
    ASSERT_EQ(lines.size(), 3);
    for (const TEntryRec &l : lines) {
        EXPECT_EQ(l.Currency, 0);
        EXPECT_DOUBLE_EQ(l.Rate, 1);
        EXPECT_DOUBLE_EQ(l.Date, toDateTimeDouble(QDate(2026, 6, 30)));
    }
    EXPECT_EQ(lines[2].Account, exchange);
    EXPECT_EQ(lines[2].Tow, 0);
    EXPECT_FALSE(lines[2].Debit);
    EXPECT_DOUBLE_EQ(lines[2].Amount, 12.5);
    EXPECT_TRUE(IsEntryBalanced(books(), number));

    // At the same rate again nothing differs: no entry at all.
    const int entriesBefore = NewEntryNumber(books());
    ASSERT_TRUE(PostRevaluation(books(), r, &number));
    EXPECT_EQ(number, 0);
    // An unchanged entry counter shows that no entry number was even taken.
    EXPECT_EQ(NewEntryNumber(books()), entriesBefore);
}

TEST_P(AccountPostingTest, RevaluationNeedsItsRightAndAnAccount)
{
    TRevaluationRec r;
    r.Currency = 1;
    r.Rate = 2;
    // With full rights the missing account alone refuses the call.
    EXPECT_FALSE(PostRevaluation(books(), r));
    EXPECT_EQ(m_prompt.allTexts(), QStringList{QStringLiteral("Please Select Account.")});
    m_prompt.clear();
    Permissions rights = fullPermissions();
    rights.set(kExchangeRatesRight, false);
    books().setUser(QStringLiteral("clerk"), rights);
    r.Account = capital;
    // Now the account is set, so the missing exchange-rates right is the only cause of the
    // refusal.
    EXPECT_FALSE(PostRevaluation(books(), r));
    EXPECT_EQ(m_prompt.allTexts(), QStringList{QString::fromLatin1(kNoPermissionText)});
}

} // namespace
} // namespace orv::test
