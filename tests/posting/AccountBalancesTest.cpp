/*
 * Checks the account tree's balance functions: the list of sub-accounts a father keeps, clearing
 * and changing an account's balances, and rebuilding all balances from the stored lines. setRaw
 * writes FileAcc fields straight through a Cursor to build states the checked calls would refuse,
 * and inUnit runs a call inside a PostingUnit, cancelling when the call fails so nothing it wrote
 * stays. expectFathersAreSums reads every account once, sums children by Father and compares each
 * main account with children to those sums. The larger cases fill the books with GenerateBooks and
 * compare snapshots before and after a rebuild.
 */
#include "posting/Numbers.h"
#include "posting/PostingFixture.h"
#include "synthetic/SyntheticBooks.h"
#include "store/Cursor.h"

#include <QRandomGenerator>

namespace orv {
namespace {

using test::Balances;
using Kind = ScriptedPrompt::Kind;

class AccountBalancesTest : public test::PostingFixture {
protected:
    // Sets stored fields past every check.
    void setRaw(int seq, const QVariantMap &fields)
    {
        Cursor c(books().db(), QStringLiteral("FileAcc"));
        // The account is found by its seq key and put in edit mode; every field set after that
        // goes in without any posting check.
        ASSERT_TRUE(c.open() && c.findKey({seq}) && c.edit());
        for (auto it = fields.begin(); it != fields.end(); ++it)
            ASSERT_TRUE(c.setValue(it.key(), it.value()));
        ASSERT_TRUE(c.post()) << c.lastError().toStdString();
    }

    bool inUnit(const std::function<bool()> &body)
    {
        PostingUnit unit(books());
        // A unit that did not start runs nothing and counts as a failure.
        if (unit.begin() != SaveStart::Started)
            return false;
        if (!body()) {
            // Cancelling drops whatever the body wrote before it failed.
            unit.cancel();
            return false;
        }
        return unit.commit();
    }

    // Each main account's cbCash, cbGold and GoldCashBalance against the sums
    // over its children, in whole units of their decimals.
    void expectFathersAreSums()
    {
        struct Sums {
            double cash = 0, gold = 0, value = 0;
        };
        std::map<int, Sums> sums;
        std::map<int, TAccRec> all;
        Cursor c(books().db(), QStringLiteral("FileAcc"));
        ASSERT_TRUE(c.open());
        // One pass sums every account into its father's entry, main accounts included, so a father
        // is compared with its direct children only; top accounts land under Father 0, which is
        // never checked.
        for (bool on = c.first(); on; on = c.next()) {
            const TAccRec a = accountFromCursor(c);
            all[a.Seq] = a;
            Sums &s = sums[a.Father];
            s.cash += a.cbCash;
            s.gold += a.cbGold;
            s.value += a.GoldCashBalance;
        }
        int fathers = 0;
        for (const auto &[seq, a] : all) {
            // Leaves and main accounts with no children have nothing to be summed against.
            if (!a.isMain() || a.SubCount == 0)
                continue;
            ++fathers;
            const Sums &s = sums[seq];
            // Sums are rounded to the stored decimals, 2 for cash and value and kGoldUnitDecimals
            // for gold, so float error in the additions does not count as a mismatch.
            EXPECT_EQ(a.cbCash, RoundTo(2, s.cash)) << a.Code.toStdString();
            EXPECT_EQ(a.cbGold, RoundTo(kGoldUnitDecimals, s.gold)) << a.Code.toStdString();
            EXPECT_EQ(a.GoldCashBalance, RoundTo(2, s.value)) << a.Code.toStdString();
            EXPECT_EQ(a.children().size(), a.SubCount);
        }
        // Guards against a chart where no father was checked at all.
        EXPECT_GT(fathers, 0);
    }

    GenerateResult generate(int accounts, int entries, quint32 seed)
    {
        GenerateOptions o;
        o.accounts = accounts;
        o.entries = entries;
        o.seed = seed;
        o.year = 2026;
        GenerateResult r;
        QString err;
        // A failed generation is recorded; the result is still returned.
        EXPECT_TRUE(GenerateBooks(books(), o, &r, &err)) << err.toStdString();
        return r;
    }
};

TEST_P(AccountBalancesTest, SubAccountsAreListedOnceInAttachOrderAndPackedOnDetach)
{
    standardChart();
    const int father = seqOf(QStringLiteral("1101"));
    // Children appear in the order they were attached; FatherOf gives 0 both for a top account and
    // for a seq with no account.
    EXPECT_EQ(acc(father).children(), (QVector<int>{cash, euro, gold}));
    EXPECT_EQ(FatherOf(books(), cash), father);
    EXPECT_EQ(FatherOf(books(), seqOf(QStringLiteral("1"))), 0);
    EXPECT_EQ(FatherOf(books(), 9999), 0);

    // Attaching a child already listed succeeds and adds no second copy; attaching an account to
    // itself fails.
    EXPECT_TRUE(inUnit([&] { return AddSubAccount(books(), father, euro); })) << "already listed";
    EXPECT_FALSE(inUnit([&] { return AddSubAccount(books(), father, father); })) << "its own child";
    EXPECT_EQ(acc(father).children(), (QVector<int>{cash, euro, gold}));

    EXPECT_TRUE(inUnit([&] { return RemoveSubAccount(books(), father, euro); }));
    const TAccRec f = acc(father);
    EXPECT_EQ(f.children(), (QVector<int>{cash, gold}));
    EXPECT_EQ(f.SubCount, 2);
    // Removing euro packs gold down into its slot and clears the slot left over behind it.
    EXPECT_EQ(f.Subs[2], 0) << "the freed slot is cleared";
}

TEST_P(AccountBalancesTest, AFullFatherAndAChildAbove65535AreRefused)
{
    standardChart();
    const int father = seqOf(QStringLiteral("21"));
    // The raw list holds kMaxSubs two-byte children starting at 1000, so child i sits at byte i*2:
    // child 3 is 1003 at bytes 6 and 7.
    QByteArray subs(kSubsBytes, '\0');
    for (int i = 0; i < kMaxSubs; ++i)
        writeUInt16(subs, i * 2, quint16(1000 + i));
    setRaw(father, {{QStringLiteral("Subs"), subs}, {QStringLiteral("SubCount"), kMaxSubs}});
    EXPECT_FALSE(inUnit([&] { return AddSubAccount(books(), father, capital); }));
    EXPECT_EQ(m_prompt.texts(Kind::Error), QStringList{QStringLiteral("This is account full of accounts!")});

    m_prompt.clear();
    // 70000 does not fit the two bytes a child takes; the refusal names 65535 and the father keeps
    // its three children.
    EXPECT_FALSE(inUnit([&] { return AddSubAccount(books(), seqOf(QStringLiteral("1101")), 70000); }));
    ASSERT_EQ(m_prompt.texts(Kind::Error).size(), 1);
    EXPECT_TRUE(m_prompt.texts(Kind::Error).first().contains(QStringLiteral("65535")));
    EXPECT_EQ(acc(seqOf(QStringLiteral("1101"))).SubCount, 3);
}

TEST_P(AccountBalancesTest, ClearSetsTheTwelveBalancesOfOneAccount)
{
    standardChart();
    ASSERT_NE(post({line(euro, true, 10, 1, 1.1), goldLine(gold, true, 1, 875, 60), line(capital, false, 71)},
                   kOpeningEntry),
              0);
    ASSERT_NE(post({line(euro, true, 5, 1, 1.1), line(capital, false, 5.5)}), 0);
    const Balances father = bal(seqOf(QStringLiteral("1101")));
    // Only euro is cleared back to an empty record's balances; the father keeps what it had until
    // a rebuild.
    EXPECT_TRUE(inUnit([&] { return ClearAccountBalances(books(), euro); }));
    EXPECT_EQ(bal(euro), Balances::of(TAccRec()));
    EXPECT_EQ(bal(seqOf(QStringLiteral("1101"))), father) << "fathers are left to the rebuild";
    EXPECT_FALSE(inUnit([&] { return ClearAccountBalances(books(), 9999); }));
}

TEST_P(AccountBalancesTest, AMissingAccountOrFatherOrALoopFailsTheChange)
{
    standardChart();
    EXPECT_FALSE(inUnit([&] { return ChangeAccountBalance(books(), 9999, 0, true, 0, false, true, true, 1, 5); }));
    // Each failing call is run with the chart in a different broken state: a missing account, a
    // father seq with no account, and then a loop made by putting top account 1 under 1101.
    setRaw(supplier, {{QStringLiteral("Father"), 9999}});
    EXPECT_FALSE(inUnit([&] { return ChangeAccountBalance(books(), supplier, 0, true, 0, false, true, true, 1, 5); }));
    const int top = seqOf(QStringLiteral("1"));
    setRaw(top, {{QStringLiteral("Father"), seqOf(QStringLiteral("1101"))}});
    EXPECT_FALSE(inUnit([&] { return ChangeAccountBalance(books(), cash, 0, true, 0, false, true, true, 1, 5); }));
    // The loop is found while walking up from cash; the cancelled unit leaves cash at 0.
    EXPECT_EQ(acc(cash).cbCash, 0) << "rolled back";
    EXPECT_TRUE(inUnit([&] { return ChangeAccountBalance(books(), capital, 0, true, 0, false, true, true, 1, 5); }));
    EXPECT_EQ(acc(capital).cbCash, 5);
    // A successful change also reaches capital's father 3.
    EXPECT_EQ(acc(seqOf(QStringLiteral("3"))).cbCash, 5);
}

TEST_P(AccountBalancesTest, RebuildGivesWhatPostingLineByLineGave)
{
    const GenerateResult r = generate(60, 400, 7);
    ASSERT_EQ(r.entries, 400);
    // 400 entries yield more than 800 lines, about two or more per entry.
    ASSERT_GT(r.lines, 800);
    const auto posted = snapshot();
    RebuildResult rebuilt;
    QString err;
    ASSERT_TRUE(inUnit([&] { return RebuildAccountBalances(books(), &rebuilt, &err); })) << err.toStdString();
    EXPECT_EQ(rebuilt.lines, r.lines);
    EXPECT_EQ(rebuilt.orphanLines, 0);
    // A rebuild of untouched books changes no balance.
    EXPECT_EQ(snapshot(), posted);

    // Balances gone wrong come back; a line without its account is left out.
    const int leaf = posted.rbegin()->first;
    setRaw(leaf, {{QStringLiteral("cbCash"), 12345.0}, {QStringLiteral("bRate"), 9.0}});
    TEntryRec orphan = line(99999, true, 5);
    orphan.EntryNum = 9999;
    Cursor c(books().db(), QStringLiteral("FileEnt"));
    // A line on account 99999, which does not exist, is stored directly so the rebuild meets a
    // line it cannot post.
    ASSERT_TRUE(c.open() && c.insert() && entryToCursor(orphan, c) && c.post());
    ASSERT_TRUE(inUnit([&] { return RebuildAccountBalances(books(), &rebuilt, &err); })) << err.toStdString();
    EXPECT_EQ(rebuilt.orphanLines, 1);
    // The corrupted cbCash and bRate come back to their posted values and the orphan line changes
    // nothing.
    EXPECT_EQ(snapshot(), posted);
}

// The property the chart rests on: after any mix of postings, deletions and
// father changes, a father's cbCash, cbGold and GoldCashBalance are the sums
// over its children; and a rebuild from the lines agrees on every account.
TEST_P(AccountBalancesTest, FathersStayTheSumsOfTheirSubtreesAfterPostingsDeletionsAndMoves)
{
    generate(80, 150, 11);
    QVector<TAccRec> leaves, mains;
    Cursor c(books().db(), QStringLiteral("FileAcc"));
    ASSERT_TRUE(c.open());
    for (bool on = c.first(); on; on = c.next()) {
        const TAccRec a = accountFromCursor(c);
        (a.isMain() ? mains : leaves) << a;
    }
    // A seeded QRandomGenerator yields the same steps every run, so a failure can be replayed.
    QRandomGenerator rng(20260615);
    int moves = 0, deletions = 0;
    for (int step = 0; step < 60; ++step) {
        // 0 to 3 posts an entry, 4 to 6 deletes one, 7 and 8 move a leaf, 9 moves a main account.
        const quint32 what = rng.bounded(10u);
        if (what < 4) {
            const TAccRec &a = leaves[int(rng.bounded(quint32(leaves.size())))];
            const TAccRec &b = leaves[int(rng.bounded(quint32(leaves.size())))];
            // generateDouble is in [0, 1), so the amount falls in [-300, 600) at cents; a negative
            // one posts on the other side.
            const double amount = RoundTo(2, rng.generateDouble() * 900 - 300);
            const int carat = int(rng.bounded(3u));
            QVector<TEntryRec> lines{line(b.Seq, false, amount, b.Cur, b.Cur == 0 ? 1 : 1.05)};
            // Half the time the debit is gold: up to 20 in weight, carat 0 to 2 at rate 60 plus
            // the carat.
            lines << (rng.bounded(2u) ? goldLine(a.Seq, true, RoundTo(2, rng.generateDouble() * 20),
                                                 CaratFactor(books(), carat), 60 + carat)
                                      : line(a.Seq, true, amount, a.Cur, a.Cur == 0 ? 1 : 1.05));
            ASSERT_NE(post(lines), 0) << m_prompt.allTexts().join(QLatin1Char('|')).toStdString();
        } else if (what < 7) {
            // bounded(148) gives 0 to 147, so n runs 2 to 149; numbers with no entry are skipped.
            const int n = 2 + int(rng.bounded(148u));
            if (EntryExists(books(), n)) {
                ASSERT_TRUE(deleteEntry(n));
                ++deletions;
            }
        } else {
            // A leaf or a subgroup moves under another main account.
            TAccRec moving = what < 9 ? leaves[int(rng.bounded(quint32(leaves.size())))]
                                      : mains[int(25 + rng.bounded(quint32(mains.size() - 25)))];
            // The record drawn at the start may be stale after earlier moves, so it is read again
            // for its current Father.
            moving = acc(moving.Seq);
            const TAccRec &target = mains[int(rng.bounded(quint32(mains.size())))];
            // Moving under itself or under its present father would change nothing.
            if (target.Seq == moving.Seq || target.Seq == moving.Father)
                continue;
            moving.Father = target.Seq;
            // Only moves ModifyAccount accepts are counted; prompts from refused ones are cleared.
            if (ModifyAccount(books(), moving))
                ++moves;
            m_prompt.clear();
        }
    }
    // Enough moves and deletions must have happened for the sums check to mean something.
    EXPECT_GT(moves, 3);
    EXPECT_GT(deletions, 3);
    expectFathersAreSums();

    const auto kept = snapshot();
    RebuildResult r;
    QString err;
    ASSERT_TRUE(inUnit([&] { return RebuildAccountBalances(books(), &r, &err); })) << err.toStdString();
    for (const auto &[seq, b] : snapshot()) {
        // at() throws if the rebuild produced an account the kept snapshot lacks.
        const Balances &k = kept.at(seq);
        EXPECT_EQ(b.cbCash, k.cbCash) << seq;
        EXPECT_EQ(b.cbGold, k.cbGold) << seq;
        EXPECT_EQ(b.GoldCashBalance, k.GoldCashBalance) << seq;
    }
}

ORV_BOTH_BACKENDS(AccountBalancesTest);

} // namespace
} // namespace orv
