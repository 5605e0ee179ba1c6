/*
 * Checks how entry lines are posted and deleted and how they move account balances up the tree.
 * Lines come from the chart fixture's line and goldLine builders; post and deleteEntry run whole
 * entries, while PostEntryLine, DeleteEntry and RemoveEntryLine are called inside an explicit
 * PostingUnit that is cancelled afterwards so each case starts from the same books. insertRaw and
 * removeAccountRow write FileEnt and FileAcc rows directly to build states the checks would
 * refuse. Balances are compared as snapshots of every account, and ScriptedPrompt records each
 * message and answers queued confirmations.
 */
#include "posting/Numbers.h"
#include "posting/PostingFixture.h"
#include "store/Cursor.h"

#include <functional>

namespace orv {
namespace {

using test::Balances;
using Kind = ScriptedPrompt::Kind;

class EntriesTest : public test::ChartFixture {
protected:

    // Counts every FileEnt row, so it is the number of stored lines of any entry.
    qint64 lineCount() { return books().db().rowCount(QStringLiteral("FileEnt")); }

    // Writes a FileEnt row as stored, past every check.
    void insertRaw(const TEntryRec &l)
    {
        Cursor c(books().db(), QStringLiteral("FileEnt"));
        ASSERT_TRUE(c.open() && c.insert() && entryToCursor(l, c) && c.post()) << c.lastError().toStdString();
    }

    void removeAccountRow(int seq)
    {
        Cursor c(books().db(), QStringLiteral("FileAcc"));
        ASSERT_TRUE(c.open() && c.findKey({seq}) && c.remove());
    }

};

TEST_P(EntriesTest, LinesOnAMissingOrMainAccountAreRefusedAndNothingMoves)
{
    const int main = seqOf(QStringLiteral("1101"));
    struct Case {
        const char *name;
        std::function<void(TEntryRec &)> change;
        bool message;
    };
    // Each case breaks one field of an otherwise valid cash debit of 10 in entry 2; only entry
    // number 0 fails with no message.
    const Case cases[] = {
        {"main account", [&](TEntryRec &l) { l.Account = main; }, true},
        {"missing account", [](TEntryRec &l) { l.Account = 9999; }, true},
        {"missing counter account", [](TEntryRec &l) { l.Tow = 9999; }, true},
        {"main counter account", [&](TEntryRec &l) { l.Tow = main; }, true},
        {"entry number 0", [](TEntryRec &l) { l.EntryNum = 0; }, false},
    };
    const auto before = snapshot();
    for (const Case &c : cases) {
        m_prompt.clear();
        PostingUnit unit(books());
        ASSERT_EQ(unit.begin(), SaveStart::Started);
        TEntryRec l = line(cash, true, 10);
        l.EntryNum = 2;
        c.change(l);
        EXPECT_FALSE(PostEntryLine(unit, l)) << c.name;
        EXPECT_EQ(m_prompt.texts(Kind::Error),
                  c.message ? QStringList{QStringLiteral("Please Check Accounts")} : QStringList())
            << c.name;
        // A refused line stores nothing even before the unit is cancelled.
        EXPECT_EQ(lineCount(), 0) << c.name;
        unit.cancel();
    }
    EXPECT_EQ(snapshot(), before);
}

TEST_P(EntriesTest, ALineIsStoredRoundedPositiveAndInCurrency0AtRate1)
{
    struct Case {
        const char *name;
        TEntryRec given;
        double amount;
        bool debit;
        double rate;
    };
    // Worked cases: 10.006 in a two-decimal currency stores 10.01; 1.2346 in three-decimal
    // currency 2 stores 1.235; gold 2.556 stores 2.56; a debit of -100 becomes a credit of 100 and
    // a gold credit of -1.5 a debit of 1.5.
    const Case cases[] = {
        {"currency 0 takes rate 1", line(cash, true, 10, 0, 3.5), 10, true, 1},
        {"negative amount turns the side over", line(cash, true, -100), 100, false, 1},
        {"cash to the currency's decimals", line(cash, false, 10.006), 10.01, false, 1},
        {"a three-decimal currency", line(cash, true, 1.2346, 2, 3.26), 1.235, true, 3.26},
        {"gold to 2 decimals", goldLine(gold, true, 2.556, 875, 65.63), 2.56, true, 65.63},
        {"negative gold", goldLine(gold, false, -1.5, 875, 65.63), 1.5, true, 65.63},
    };
    for (const Case &c : cases) {
        PostingUnit unit(books());
        ASSERT_EQ(unit.begin(), SaveStart::Started);
        TEntryRec l = c.given;
        l.EntryNum = 7;
        l.Description = QStringLiteral("Sales in invoice 12");
        ASSERT_TRUE(PostEntryLine(unit, l)) << c.name;
        EXPECT_GT(l.Seq, 0) << c.name;
        TEntryRec stored;
        ASSERT_TRUE(ReadEntryLine(books(), l.Seq, &stored));
        // Equality with l shows PostEntryLine writes its rounding, side and rate back into the
        // caller's record as well as assigning Seq.
        EXPECT_EQ(stored, l) << c.name;
        EXPECT_EQ(stored.Amount, c.amount) << c.name;
        EXPECT_EQ(stored.Debit, c.debit) << c.name;
        EXPECT_EQ(stored.Rate, c.rate) << c.name;
        EXPECT_EQ(stored.Description, QStringLiteral("Sales in invoice 12"));
        unit.cancel();
    }
}

TEST_P(EntriesTest, CashRollsUpThroughEveryFatherAndNegativeAmountsPostOnTheOtherSide)
{
    // The supplier line is a debit of -100, so it posts as a credit of 100 and the entry balances.
    ASSERT_NE(post({line(cash, true, 100), line(supplier, true, -100)}), 0);
    // Cash's whole chain up to top account 1 moves by the same 100; opening bbCash is left alone.
    for (const char *code : {"110101", "1101", "11", "1"}) {
        const TAccRec a = acc(seqOf(QLatin1String(code)));
        EXPECT_EQ(a.cbCash, 100) << code;
        EXPECT_EQ(a.CashTotDe, 100) << code;
        EXPECT_EQ(a.CashTotCr, 0) << code;
        EXPECT_EQ(a.cbCurCash, 100) << code;
        EXPECT_EQ(a.bbCash, 0) << code;
    }
    for (const char *code : {"2101", "21", "2"}) {
        const TAccRec a = acc(seqOf(QLatin1String(code)));
        EXPECT_EQ(a.cbCash, -100) << code;
        EXPECT_EQ(a.CashTotCr, 100) << code;
        EXPECT_EQ(a.CashTotDe, 0) << code;
    }
    // An account on no posted line keeps an empty record's balances.
    EXPECT_EQ(bal(customer), Balances::of(TAccRec()));
}

TEST_P(EntriesTest, ACurrencyOtherThanTheAccountsMovesCashButNotTheCurrencyBalance)
{
    // Euro on the main-currency cash account: no warning, cbCurCash stays.
    ASSERT_NE(post({line(cash, true, 50, 1, 1.08), line(capital, false, 54)}), 0);
    EXPECT_TRUE(m_prompt.texts(Kind::Warning).isEmpty());
    // 50 at rate 1.08 is 54 in the main currency; the cash account's own currency is 0, so
    // cbCurCash does not move.
    EXPECT_EQ(acc(cash).cbCash, 54);
    EXPECT_EQ(acc(cash).cbCurCash, 0);

    // Euro on the Euro account: both move; its main-currency fathers keep cbCurCash.
    ASSERT_NE(post({line(euro, true, 50, 1, 1.08), line(capital, false, 54)}), 0);
    EXPECT_EQ(acc(euro).cbCash, 54);
    EXPECT_EQ(acc(euro).cbCurCash, 50);
    EXPECT_EQ(acc(seqOf(QStringLiteral("1101"))).cbCurCash, 0);
    // 1101 gets 54 from cash and 54 from euro, 108, while its currency balance stays 0 because its
    // currency differs from the line's.
    EXPECT_EQ(acc(seqOf(QStringLiteral("1101"))).cbCash, 108);

    // Currency 0 on the Euro account: warned, posted all the same.
    ASSERT_NE(post({line(euro, true, 10), line(capital, false, 10)}), 0);
    EXPECT_EQ(m_prompt.texts(Kind::Warning),
              QStringList{QStringLiteral("This account currency is different that entry currency. || 1 || 0")});
    // The currency-0 line of 10 adds straight to cbCash, 54 + 10, and leaves euro's 50 in
    // cbCurCash.
    EXPECT_EQ(acc(euro).cbCash, 64);
    EXPECT_EQ(acc(euro).cbCurCash, 50);

    // A gold line is never warned about.
    m_prompt.clear();
    ASSERT_NE(post({goldLine(euro, true, 1, 875, 60), line(capital, false, 60)}), 0);
    EXPECT_TRUE(m_prompt.texts(Kind::Warning).isEmpty());
}

TEST_P(EntriesTest, GoldIsWeightTimesCaratFactorAndItsValueIsWeightTimesRate)
{
    ASSERT_NE(post({goldLine(gold, true, 2.5, 875, 64), line(supplier, false, 160)}), 0);
    for (const char *code : {"110103", "1101", "11", "1"}) {
        const TAccRec a = acc(seqOf(QLatin1String(code)));
        // Weight 2.5 times factor 875 is 2187.5 in gold units, and 2.5 at rate 64 is a value of
        // 160.
        EXPECT_EQ(a.cbGold, 2187.5) << code;
        EXPECT_EQ(a.GoldTotDe, 2187.5) << code;
        EXPECT_EQ(a.GoldCashBalance, 160) << code;
        EXPECT_EQ(a.cbCash, 0) << code;
    }
    // Shown in a carat of factor 750.
    EXPECT_DOUBLE_EQ(acc(gold).cbGold / CaratFactor(books(), 2), 2187.5 / 750);
}

TEST_P(EntriesTest, TheOpeningEntryChangesOpeningFieldsNeverTheMovementTotals)
{
    // 10 times 65.63 is 656.3, the gold line's value and part of capital's credit.
    const double goldValue = RoundTo(2, 10 * 65.63);
    ASSERT_EQ(post({line(euro, true, 100, 1, 1.1), line(cash, true, 1000), goldLine(gold, true, 10, 875, 65.63),
                    line(capital, false, 1110 + goldValue)},
                   kOpeningEntry),
              kOpeningEntry);
    const TAccRec e = acc(euro);
    EXPECT_EQ(e.bbCash, 110);
    EXPECT_EQ(e.cbCash, 110);
    EXPECT_EQ(e.bRate, 1.1);
    EXPECT_EQ(e.cbCurCash, 100);
    const TAccRec g = acc(gold);
    EXPECT_EQ(g.bbGold, 8750);
    EXPECT_EQ(g.cbGold, 8750);
    EXPECT_EQ(g.GoldCashOpen, goldValue);
    EXPECT_EQ(g.GoldCashBalance, goldValue);
    EXPECT_EQ(acc(capital).bRate, 1) << "a currency-0 line on a currency-0 account";
    const TAccRec top = acc(seqOf(QStringLiteral("1")));
    // Top account 1 sums euro's 110 and cash's 1000 but not gold, whose opening is held in gold
    // and value fields.
    EXPECT_EQ(top.bbCash, 1110);
    EXPECT_EQ(top.bRate, 1) << "its own currency is 0, the cash line's";
    for (int seq : {euro, cash, gold, capital, seqOf(QStringLiteral("1"))}) {
        const TAccRec a = acc(seq);
        // Opening lines touch only the opening fields, so every movement total stays 0.
        EXPECT_EQ(a.CashTotDe + a.CashTotCr + a.GoldTotDe + a.GoldTotCr, 0) << seq;
    }
    // Entry numbers for ordinary entries start at 2 whether or not the opening entry exists.
    EXPECT_EQ(NewEntryNumber(books()), 2) << "ordinary entries start at 2";
}

TEST_P(EntriesTest, PostingThenDeletingReturnsEveryBalanceExactly)
{
    // Balances that are not round to begin with.
    ASSERT_NE(post({line(cash, true, 0.1), line(supplier, false, 0.1)}), 0);
    ASSERT_NE(post({goldLine(gold, false, 0.7, 999.9, 76.5), line(customer, true, RoundTo(2, 0.7 * 76.5))}), 0);
    struct Case {
        const char *name;
        QVector<TEntryRec> lines;
        int number;
    };
    // 12.34 times 1.0833 is 13.367922, stored as 13.37.
    const double fx = RoundTo(2, 12.34 * 1.0833);
    // 1.235 times 3.2611 is 4.0274585, rounded to 4.027 in the currency's three decimals and then
    // to 4.03.
    const double kd = RoundTo(2, RoundTo(3, 1.235 * 3.2611));
    // 1.23 times 61.37 is 75.4851, a value of 75.49.
    const double g = RoundTo(2, 1.23 * 61.37);
    const Case cases[] = {
        {"cents that do not add up in binary", {line(cash, true, 0.2), line(supplier, false, 0.2)}, 0},
        {"negative amounts", {line(cash, true, -33.33), line(supplier, false, -33.33)}, 0},
        {"another currency", {line(euro, true, 12.34, 1, 1.0833), line(cash, false, fx)}, 0},
        {"three decimals", {line(cash, true, 1.235, 2, 3.2611), line(customer, false, kd)}, 0},
        {"gold credit", {goldLine(gold, false, 1.23, 916.7, 61.37), line(cash, true, g)}, 0},
        {"amounts beyond the decimals", {line(cash, true, 10.006), line(supplier, false, 10.006)}, 0},
        {"the opening entry",
         {line(cash, true, 1000.07), goldLine(gold, true, 3.33, 875, 65.63),
          line(capital, false, 1000.07 + RoundTo(2, 3.33 * 65.63))},
         kOpeningEntry},
    };
    // bRate is the rate of the last opening line posted in the account's
    // currency; taking a line off does not bring an earlier rate back.
    auto amounts = [&] {
        auto s = snapshot();
        for (auto &[seq, b] : s)
            b.bRate = 0;
        return s;
    };
    for (const Case &c : cases) {
        const auto before = amounts();
        const qint64 lines = lineCount();
        const int n = post(c.lines, c.number);
        ASSERT_NE(n, 0) << c.name;
        EXPECT_NE(amounts(), before) << c.name;
        // Deleting the opening entry asks one more question, answered yes here.
        if (n == kOpeningEntry)
            m_prompt.queueAnswer(true);
        ASSERT_TRUE(deleteEntry(n)) << c.name;
        EXPECT_EQ(amounts(), before) << c.name;
        // Deleting removes exactly the lines posted.
        EXPECT_EQ(lineCount(), lines) << c.name;
    }
    // Capital's bRate is still the 1 its opening line set.
    EXPECT_EQ(acc(capital).bRate, 1);
}

TEST_P(EntriesTest, DeleteAsksItsQuestionsAndTheOpeningOneAlways)
{
    const int n = post({line(cash, true, 5), line(supplier, false, 5)});
    ASSERT_EQ(post({line(cash, true, 7), line(capital, false, 7)}, kOpeningEntry), kOpeningEntry);
    m_prompt.clear();

    m_prompt.queueAnswer(false);
    // A no to the first question stops the delete and leaves both lines.
    EXPECT_FALSE(deleteEntry(n, true));
    EXPECT_EQ(m_prompt.texts(Kind::Confirmation), QStringList{QStringLiteral("Are you sure Delete ?")});
    EXPECT_EQ(entryLines(n).size(), 2);

    m_prompt.clear();
    m_prompt.queueAnswer(false);
    // The opening entry asks its own question even when no confirmation was asked for.
    EXPECT_FALSE(deleteEntry(kOpeningEntry, false));
    EXPECT_EQ(m_prompt.texts(Kind::Confirmation),
              QStringList{QStringLiteral("This entry for begining balance are you sure ?")});
    EXPECT_EQ(entryLines(kOpeningEntry).size(), 2);

    m_prompt.clear();
    m_prompt.queueAnswer(true);
    m_prompt.queueAnswer(true);
    // With confirmation on, the general question comes first and the opening question second; both
    // must be yes.
    EXPECT_TRUE(deleteEntry(kOpeningEntry, true));
    EXPECT_EQ(m_prompt.texts(Kind::Confirmation),
              (QStringList{QStringLiteral("Are you sure Delete ?"),
                           QStringLiteral("This entry for begining balance are you sure ?")}));
    EXPECT_EQ(entryLines(kOpeningEntry).size(), 0);

    m_prompt.clear();
    EXPECT_TRUE(deleteEntry(n, false));
    EXPECT_TRUE(m_prompt.entries().isEmpty());
    EXPECT_EQ(entryLines(n).size(), 0);
    // An entry with no lines deletes successfully, with nothing to do.
    EXPECT_TRUE(deleteEntry(999, false)) << "an entry without lines";
}

TEST_P(EntriesTest, DeleteStopsAtALineWhoseAccountIsGone)
{
    const int n = post({line(cash, true, 9), line(customer, false, 4), line(supplier, false, 5)});
    ASSERT_NE(n, 0);
    removeAccountRow(customer);
    const auto before = snapshot();
    PostingUnit unit(books());
    ASSERT_EQ(unit.begin(), SaveStart::Started);
    // Lines are removed in order until one names a missing account; the first is gone, the rest
    // stay, and the call fails.
    EXPECT_FALSE(DeleteEntry(unit, n, false));
    EXPECT_EQ(entryLines(n).size(), 2) << "the first line went; the gone account's line and the next stay";
    // Cancelling the unit brings the removed line and its balances back.
    unit.cancel();
    EXPECT_EQ(entryLines(n).size(), 3);
    EXPECT_EQ(snapshot(), before);
}

TEST_P(EntriesTest, NumbersAndTheBalanceCheck)
{
    EXPECT_EQ(NewEntryNumber(books()), 2);
    EXPECT_FALSE(EntryExists(books(), 2));
    EXPECT_FALSE(IsEntryBalanced(books(), 2)) << "no lines";
    ASSERT_EQ(post({line(cash, true, 1), line(capital, false, 1)}, kOpeningEntry), kOpeningEntry);
    // The opening entry does not take a number from the ordinary sequence.
    EXPECT_EQ(NewEntryNumber(books()), 2);
    ASSERT_EQ(post({line(cash, true, 1), line(capital, false, 1)}), 2);
    EXPECT_TRUE(EntryExists(books(), 2));
    EXPECT_TRUE(IsEntryBalanced(books(), 2));
    EXPECT_EQ(NewEntryNumber(books()), 3);

    // Raw lines skip every posting check, so unbalanced entries and unusual numbers can be stored.
    auto raw = [&](int num, bool debit, double amount, int currency = 0, double rate = 1) {
        TEntryRec l = line(cash, debit, amount, currency, rate);
        l.EntryNum = num;
        insertRaw(l);
    };
    raw(10, true, 10.004);
    raw(10, false, 10);
    // 10.004 rounds to 10.00 and matches the credit of 10.
    EXPECT_TRUE(IsEntryBalanced(books(), 10)) << "equal once each value is rounded";
    raw(11, true, 10.01);
    raw(11, false, 10);
    EXPECT_FALSE(IsEntryBalanced(books(), 11)) << "one cent apart";
    raw(12, true, 100, 1, 1.08);
    raw(12, false, 108);
    // 100 at rate 1.08 is 108, matching the credit.
    EXPECT_TRUE(IsEntryBalanced(books(), 12));
    EXPECT_EQ(NewEntryNumber(books()), 13);
    raw(std::numeric_limits<int>::max(), true, 1);
    // With a line at the largest int, adding one would overflow, so no new number is given and 0
    // is returned.
    EXPECT_EQ(NewEntryNumber(books()), 0) << "no number after the largest";
}

TEST_P(EntriesTest, AMissingLineIsReported)
{
    TEntryRec l;
    EXPECT_FALSE(ReadEntryLine(books(), 4242, &l));
    PostingUnit unit(books());
    ASSERT_EQ(unit.begin(), SaveStart::Started);
    EXPECT_FALSE(RemoveEntryLine(unit, 4242));
    unit.cancel();
    // Both the read and the remove report a line they cannot find, one message each.
    EXPECT_EQ(m_prompt.texts(Kind::Error),
              (QStringList{QStringLiteral("Could not find entry record."), QStringLiteral("Could not find entry record.")}));
}

TEST_P(EntriesTest, TheBooksDateSpanFollowsEntriesMergesAndInvoices)
{
    QDate first, last;
    ASSERT_TRUE(RefreshBooksDates(books(), &first, &last));
    EXPECT_EQ(first, QDate(2026, 6, 15));
    EXPECT_EQ(last, QDate(2026, 6, 15));

    TEntryRec a = line(cash, true, 1), b = line(capital, false, 1);
    b.Date = toDateTimeDouble(QDate(2026, 5, 10));
    ASSERT_NE(post({b, a}), 0);
    // The span is refreshed before each line is stored, so after b it starts at May 10 without a's
    // own date yet counted.
    EXPECT_EQ(books().firstDate(), QDate(2026, 5, 10)) << "each line refreshes the span before it is stored";
    ASSERT_TRUE(RefreshBooksDates(books()));
    EXPECT_EQ(books().firstDate(), QDate(2026, 3, 1));
    EXPECT_EQ(books().lastDate(), QDate(2026, 5, 10));

    // A merge row and an invoice header with later dates each move the span's end.
    for (const auto &[table, date] : {std::pair{"FileMrge", QDate(2026, 7, 1)}, std::pair{"FileInvH", QDate(2026, 8, 2)}}) {
        Cursor c(books().db(), QLatin1String(table));
        ASSERT_TRUE(c.open() && c.insert() && c.setValue(QStringLiteral("Date"), toDateTimeDouble(date)) && c.post());
        ASSERT_TRUE(RefreshBooksDates(books(), &first, &last));
        EXPECT_EQ(first, QDate(2026, 3, 1));
        EXPECT_EQ(last, date) << table;
    }

    TEntryRec dateless = line(cash, true, 1);
    dateless.Date = 0;
    dateless.EntryNum = 77;
    insertRaw(dateless);
    m_prompt.clear();
    // A line dated 0 makes the refresh fail with a warning naming its entry number, not an error.
    EXPECT_FALSE(RefreshBooksDates(books()));
    EXPECT_EQ(m_prompt.texts(Kind::Warning), QStringList{QStringLiteral("Please Check Entry : 77")});
    EXPECT_TRUE(m_prompt.texts(Kind::Error).isEmpty()) << "a stored line's fault is no save's failure";
    EXPECT_EQ(books().firstDate(), dateFromDouble(0)) << "the span reaches the undated line: reports still show it";
    EXPECT_EQ(books().lastDate(), QDate(2026, 8, 2));
}

ORV_BOTH_BACKENDS(EntriesTest);

} // namespace
} // namespace orv
