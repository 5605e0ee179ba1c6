/*
 * Tests the numeric helpers and the settings lookups built on them. RoundTo is checked against
 * fixed cases, against 200000 random values compared with printf-style decimal text, and in its
 * half-to-even mode; SafeDivide is checked on its argument order and zero divisor. On the
 * fixture's books, currency decimals, carat factors, gold prices and rates are read, a rate change
 * is confirmed, and rate reads are shown to follow writes and rollbacks inside a transaction.
 */
#include "posting/Numbers.h"
#include "posting/PostingFixture.h"
#include "store/Codecs.h"
#include "store/Cursor.h"

#include <QRandomGenerator>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace orv {
namespace {

// Besides the stored-value cases, these cover carries across digits (9.96 to 10, 99.999 to 100), a
// value too large to have decimals, a value too small to survive 10 places, and a small negative
// that rounds to zero.
TEST(RoundTo, HalvesGoAwayFromZeroOnThe18DigitDecimalForm)
{
    struct Case {
        int n;
        double x, expected;
    };
    const Case cases[] = {
        {2, 0.125, 0.13},
        {0, 2.5, 3},
        {0, -2.5, -3},
        {2, -0.125, -0.13},
        {1, 0.05, 0.1},
        {0, 0.5, 1},
        {0, 0.49999999999999994, 0}, // 4.99999999999999944e-01: below the half
        {2, 1.005, 1.0},             // stored as 1.00499999999999989...
        {2, 2.675, 2.67},            // stored as 2.67499999999999982...
        {1, 9.96, 10},
        {2, 99.999, 100},
        {3, 1234.5675, 1234.568}, // stored as 1234.56750000000010...
        {2, 0.1 + 0.2, 0.3},
        {2, 1e20, 1e20},
        {10, 1e-12, 0},
        {0, 0.4, 0},
        {2, 0, 0},
        {2, -0.001, 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(RoundTo(c.n, c.x), c.expected) << "RoundTo(" << c.n << ", " << c.x << ")";
    // EXPECT_EQ treats -0 and +0 as equal, so the sign bit is checked on its own.
    EXPECT_FALSE(std::signbit(RoundTo(2, -0.001))) << "no negative zero";
    // NaN and infinity pass through unchanged.
    EXPECT_TRUE(std::isnan(RoundTo(2, std::nan(""))));
    EXPECT_EQ(RoundTo(2, std::numeric_limits<double>::infinity()), std::numeric_limits<double>::infinity());
}

// Values away from a half: the exactly rounded decimal text of the stored
// binary value, read back, is what RoundTo gives, at the magnitudes the
// books use.
TEST(RoundTo, AgreesWithTheExactDecimalAwayFromHalves)
{
    // A fixed seed of 7 gives the same 200000 cases on every run.
    QRandomGenerator rng(7);
    for (int i = 0; i < 200000; ++i) {
        // Up to 13 significant digits before the cut: the 18-digit form
        // then rounds as the exact value does.
        const int n = int(rng.bounded(9u));
        // n runs from 0 to 8; x lies in [-0.3, 0.7) times 10^k, with k from -3 to 9-n. For n = 2
        // that means values up to about 7e6 carrying 2 decimals.
        const double x = (rng.generateDouble() - 0.3) * std::pow(10.0, int(rng.bounded(unsigned(13 - n))) - 3);
        char text[64];
        // The expected result is this n-decimal text read back with strtod.
        std::snprintf(text, sizeof text, "%.*f", n, x);
        double expected = std::strtod(text, nullptr);
        // A small negative x prints as "-0.00…", and strtod reads that back as negative zero.
        if (expected == 0)
            expected = 0; // no negative zero
        // ASSERT stops at the first mismatch, so a fault cannot flood the log with failures.
        ASSERT_EQ(RoundTo(n, x), expected) << "RoundTo(" << n << ", " << text << ") of " << x;
    }
}

TEST(RoundTo, HalvesToEvenWhenAsked)
{
    struct Case {
        int n;
        double x, expected;
    };
    // A true half such as 2.5 or 0.125 goes to the even neighbour, while 0.1251 is past the half
    // and rounds up in either mode.
    const Case cases[] = {
        {0, 2.5, 2}, {0, 3.5, 4}, {0, -2.5, -2}, {0, 0.5, 0}, {2, 0.125, 0.12}, {2, 0.1251, 0.13}, {2, 0.135, 0.14},
    };
    for (const Case &c : cases)
        EXPECT_EQ(RoundTo(c.n, c.x, Halves::ToEven), c.expected) << "RoundTo(" << c.n << ", " << c.x << ", even)";
}

// SafeDivide(a, b) gives b / a: (4, 2) is 0.5 and (-2, 5) is -2.5, and a first argument of 0
// yields 0, as (0, 5) shows.
TEST(SafeDivide, DividesTheSecondByTheFirstAndZeroByZeroIsZero)
{
    EXPECT_EQ(SafeDivide(4, 2), 0.5);
    EXPECT_EQ(SafeDivide(0, 5), 0);
    EXPECT_EQ(SafeDivide(-2, 5), -2.5);
}

class NumbersTest : public test::PostingFixture {};

TEST_P(NumbersTest, SettingsLookUpsComeFromTheBooks)
{
    // These numbers come from the fixture's books: currency 2 has 3 decimals, carat 1 has factor
    // 875, and carat 3, stored with factor 0, is reported as -1.
    EXPECT_EQ(CurrencyDecimals(books(), 2), 3);
    EXPECT_EQ(CaratFactor(books(), 1), 875);
    EXPECT_EQ(CaratFactor(books(), 3), -1) << "a carat whose factor is 0";
    // The same carat and day give different prices for a first argument of 1 and of 0.
    EXPECT_EQ(GoldPriceAt(books(), 1, 1, books().today()), 65.63);
    EXPECT_EQ(GoldPriceAt(books(), 0, 1, books().today()), 66.94);
    EXPECT_EQ(RateAtDate(books(), 1, QDate(2026, 1, 1)), 1.08);

    // The queued true answers the single question that ConfirmRateChange asks. The confirmed rate
    // then shows on 1 January and on 2 January.
    m_prompt.queueAnswer(true);
    EXPECT_TRUE(ConfirmRateChange(books(), 1, QDate(2026, 1, 1), 1.1));
    EXPECT_EQ(m_prompt.texts(ScriptedPrompt::Kind::Question).size(), 1);
    EXPECT_EQ(RateAtDate(books(), 1, QDate(2026, 1, 1)), 1.1);
    EXPECT_EQ(RateAtDate(books(), 1, QDate(2026, 1, 2)), 1.1) << "the current rate changed too";
}

// A save asks for rates many times inside its transaction: a rate written
// there shows at once, and a rollback takes it away again.
TEST_P(NumbersTest, RatesReadInsideATransactionFollowItsWrites)
{
    const QDate day(2026, 1, 5);
    const double before = RateAtDate(books(), 1, day);
    // Edits the FileCurMv row for currency 1 on this day if one exists, otherwise inserts it. An
    // ASSERT failing inside the lambda returns only from the lambda.
    const auto storeRate = [&](double price) {
        Cursor rate(books().db(), QStringLiteral("FileCurMv"), QStringLiteral("CurIdx"));
        ASSERT_TRUE(rate.open());
        if (rate.findKey({1, toDateTimeDouble(day)}))
            ASSERT_TRUE(rate.edit());
        else
            ASSERT_TRUE(rate.insert());
        rate.setValue(QStringLiteral("CurIdx"), 1);
        rate.setValue(QStringLiteral("Date"), toDateTimeDouble(day));
        rate.setValue(QStringLiteral("Price"), price);
        ASSERT_TRUE(rate.post()) << rate.lastError().toStdString();
    };
    ASSERT_TRUE(books().db().startTransaction());
    // Before any write, the open transaction still reads the old rate.
    EXPECT_EQ(RateAtDate(books(), 1, day), before);
    storeRate(1.25);
    EXPECT_EQ(RateAtDate(books(), 1, day), 1.25);
    EXPECT_EQ(RateAtDate(books(), 1, day.addDays(1)), before) << "another day keeps the current rate";
    // The row now exists, so findKey succeeds and this write edits it instead of inserting a
    // second row.
    storeRate(1.5);
    EXPECT_EQ(RateAtDate(books(), 1, day), 1.5);
    ASSERT_TRUE(books().db().rollback());
    // After the rollback the rate returns to its old value, with no stale 1.5 left behind.
    EXPECT_EQ(RateAtDate(books(), 1, day), before);
    ASSERT_TRUE(books().db().startTransaction());
    EXPECT_EQ(RateAtDate(books(), 1, day), before) << "the next transaction reads afresh";
    ASSERT_TRUE(books().db().rollback());
}

ORV_BOTH_BACKENDS(NumbersTest);

} // namespace
} // namespace orv
