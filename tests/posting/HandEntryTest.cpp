/*
 * Tests SaveHandEntry on the chart fixture's books. A balanced entry gets the next number, loses
 * lines that have no account, and has its stored lines set to the entry's date, with the move
 * fields cleared. A refused entry writes nothing and raises one specific error prompt, and the
 * opening entry keeps number 1. Each test builds entries with entry() and checks stored lines
 * through ReadEntryLine, the FileEnt row count, or a snapshot of the books.
 */
#include "posting/HandEntry.h"
#include "posting/PostingFixture.h"

namespace orv {
namespace {

using Kind = ScriptedPrompt::Kind;

class HandEntryTest : public test::ChartFixture {
protected:

    // Number 0 lets the save choose the number: in these tests the first such entry becomes 2,
    // because 1 belongs to the opening entry.
    HandEntry entry(QVector<TEntryRec> lines, int number = 0)
    {
        HandEntry e;
        e.EntryNum = number;
        e.Date = QDate(2026, 4, 2);
        e.lines = lines;
        return e;
    }
    // Counts FileEnt rows, so a refused save can be shown to have added no line.
    qint64 lines() { return books().db().rowCount(QStringLiteral("FileEnt")); }
};

TEST_P(HandEntryTest, ABalancedEntryIsStoredAsAHandEntry)
{
    HandEntry e = entry({line(cash, true, 100), line(supplier, false, 100), line(0, false, 55)});
    // Move fields are set on purpose, to prove that a hand entry's stored lines come back with
    // MoveEntry false and MoveType 0.
    e.lines[0].MoveEntry = true;
    e.lines[0].MoveType = 5;
    ASSERT_TRUE(SaveHandEntry(books(), e));
    EXPECT_EQ(e.EntryNum, 2);
    ASSERT_EQ(e.lines.size(), 2) << "a line without an account takes no part";
    for (const TEntryRec &l : e.lines) {
        TEntryRec stored;
        ASSERT_TRUE(ReadEntryLine(books(), l.Seq, &stored));
        EXPECT_EQ(stored.EntryNum, 2);
        EXPECT_EQ(stored.Date, toDateTimeDouble(QDate(2026, 4, 2)));
        EXPECT_FALSE(stored.MoveEntry);
        EXPECT_EQ(stored.MoveType, 0);
        // Simple holds for two lines in one currency; the three-line and the two-currency entries
        // below turn it off.
        EXPECT_TRUE(stored.Simple);
    }
    HandEntry three = entry({line(cash, true, 100), line(supplier, false, 40), line(customer, false, 60)});
    ASSERT_TRUE(SaveHandEntry(books(), three));
    EXPECT_FALSE(three.lines[0].Simple);
    // 100 at a rate of 1.08 is balanced by 108 on the cash side.
    HandEntry mixed = entry({line(euro, true, 100, 1, 1.08), line(cash, false, 108)});
    ASSERT_TRUE(SaveHandEntry(books(), mixed));
    EXPECT_FALSE(mixed.lines[0].Simple) << "two currencies";
    // Entries took 2, 3 and then 4, one number per successful save.
    EXPECT_EQ(mixed.EntryNum, 4);
}

TEST_P(HandEntryTest, RefusedEntriesWriteNothing)
{
    // Entry 5 is stored first so that the "number in use" case collides with it.
    HandEntry five = entry({line(cash, true, 1), line(capital, false, 1)}, 5);
    ASSERT_TRUE(SaveHandEntry(books(), five));
    m_prompt.clear();
    struct Case {
        const char *name;
        HandEntry e;
        QString message;
    };
    // "no lines" leaves nothing once its accountless line is dropped, and "main account" posts to
    // 1101 directly; each case must fail with its own first error text.
    const Case cases[] = {
        {"one cent short", entry({line(cash, true, 100), line(supplier, false, 99.99)}), QStringLiteral("Entry not balanced.")},
        {"no lines", entry({line(0, true, 5)}), QStringLiteral("Entry not balanced.")},
        {"number in use", entry({line(cash, true, 1), line(capital, false, 1)}, 5),
         QStringLiteral("This record already exists !!")},
        {"main account", entry({line(seqOf(QStringLiteral("1101")), true, 1), line(capital, false, 1)}),
         QStringLiteral("Please Check Accounts")},
    };
    // Taken after entry 5, so every refused case must leave the books exactly as they are here.
    const auto before = snapshot();
    const qint64 count = lines();
    for (const Case &c : cases) {
        // Cleared per case, so value(0) is that case's own first error.
        m_prompt.clear();
        HandEntry e = c.e;
        EXPECT_FALSE(SaveHandEntry(books(), e)) << c.name;
        EXPECT_EQ(m_prompt.texts(Kind::Error).value(0), c.message) << c.name;
        EXPECT_EQ(lines(), count) << c.name;
    }
    EXPECT_EQ(snapshot(), before);

    // Balanced once each value is rounded to its currency.
    m_prompt.clear();
    // 33.33 × 1.0801 = 35.999733, which rounds to 36.00 and matches the cash side.
    HandEntry rounded = entry({line(euro, true, 33.33, 1, 1.0801), line(cash, false, 36)});
    EXPECT_TRUE(SaveHandEntry(books(), rounded)) << m_prompt.allTexts().join(QLatin1Char('|')).toStdString();

    // A user without permissions is refused even for a balanced entry, with exactly one error
    // prompt.
    books().setUser(QStringLiteral("clerk"), noPermissions());
    m_prompt.clear();
    HandEntry refused = entry({line(cash, true, 1), line(capital, false, 1)});
    EXPECT_FALSE(SaveHandEntry(books(), refused));
    EXPECT_EQ(m_prompt.texts(Kind::Error),
              QStringList{QStringLiteral("You don't have permission to do this operation.")});
}

TEST_P(HandEntryTest, TheOpeningEntryKeepsNumber1)
{
    // kOpeningEntry is 1, and the 500 lands in the cash account's bbCash rather than its current
    // balance.
    HandEntry opening = entry({line(cash, true, 500), line(capital, false, 500)}, kOpeningEntry);
    ASSERT_TRUE(SaveHandEntry(books(), opening));
    EXPECT_EQ(opening.EntryNum, 1);
    EXPECT_EQ(acc(cash).bbCash, 500);
    HandEntry next = entry({line(cash, true, 5), line(capital, false, 5)});
    ASSERT_TRUE(SaveHandEntry(books(), next));
    EXPECT_EQ(next.EntryNum, 2);
}

// Instantiates the parameterized suite for each backend.
ORV_BOTH_BACKENDS(HandEntryTest);

} // namespace
} // namespace orv
