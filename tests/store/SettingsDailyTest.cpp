/*
 * Tests Settings::dailyPrompts, which asks once per day for the gold price of the default carat
 * and for the rate of the product or diamond currency. The fixture builds a Settings with three
 * priced carats and two foreign currencies. Answers are queued on a ProposalPrompt, which records
 * each text shown and each value it proposed. The tests check the prompt texts and proposals, the
 * order of the two prompts, how a refused or cancelled answer ends the run, and the GoldMv and
 * CurMv rows that mark a day as entered.
 */
#include "SettingsTestSupport.h"

namespace orv {
namespace {

using Kind = ScriptedPrompt::Kind;

class SettingsDaily : public test::SettingsFixture {
protected:
    void SetUp() override
    {
        SettingsFixture::SetUp();
        if (IsSkipped() || HasFailure())
            return;
        s = named();
        s.DataPath = folder();
        s.DefCarat = 1;
        // Carat 1 is the default carat, and its label "21" appears in the gold prompt. The other
        // carats are repriced relative to its factor of 875.
        s.block.setCarat(0, CaratRecord{1000, QStringLiteral("24"), 90, 100, 80});
        s.block.setCarat(1, CaratRecord{875, QStringLiteral("21"), 70, 87.5, 60});
        s.block.setCarat(2, CaratRecord{750, QStringLiteral("18"), 60, 75, 50});
        s.block.setCurrency(2, CurrencyRecord{QStringLiteral("Euro"), 2, QStringLiteral("E"), 3, 3.5});
        s.block.setCurrency(3, CurrencyRecord{QStringLiteral("Dinar"), 3, QStringLiteral("D"), 1, 0.25});
    }

    Settings s;
    test::ProposalPrompt prompt;
    // A fixed date keeps the dates of stored moves and the "entered today" checks reproducible.
    const QDate today{2025, 7, 14};
};

TEST_P(SettingsDaily, NothingIsAskedWhenBothWereEnteredToday)
{
    s.ProdCostCur = 2;
    // A gold move and a move for currency 2 dated today count as already entered, so nothing is
    // asked and no FileDefs rows are written.
    addMove("FileGoldMv", 0, today, 100);
    addMove("FileCurMv", 2, today, 3.6);
    EXPECT_TRUE(s.dailyPrompts(m_db, prompt, today));
    EXPECT_TRUE(prompt.allTexts().isEmpty());
    EXPECT_EQ(rows("FileDefs"), 0);
}

TEST_P(SettingsDaily, GoldPriceRepricesEveryCaratAndIsKeptForTheDay)
{
    // Carat 3 stays empty, so carat 4 checks that repricing goes on past an unset carat.
    s.block.setCarat(4, CaratRecord{500, QStringLiteral("12")}); // after a gap: still priced
    s.block.setRounding(true);
    prompt.queueInput(QStringLiteral("90"));
    EXPECT_TRUE(s.dailyPrompts(m_db, prompt, today));
    EXPECT_EQ(prompt.texts(Kind::Input), QStringList{QStringLiteral("Gold today price\nEnter gold price for carat 21")});
    // The proposal 87.5 equals a price stored for carat 1 in the fixture.
    EXPECT_EQ(prompt.proposals, QStringList{QStringLiteral("87.5")});

    // 90 per 875 of factor, rounded to whole numbers, halves to even.
    const struct {
        int carat;
        double price;
    } cases[] = {{0, 103}, {1, 90}, {2, 77}, {4, 51}};
    for (const auto &c : cases) {
        const CaratRecord r = s.block.carat(c.carat);
        EXPECT_EQ(r.startPrice, c.price) << c.carat;
        EXPECT_EQ(r.salePrice, c.price) << c.carat;
        EXPECT_EQ(r.purchasePrice, c.price) << c.carat;
    }
    EXPECT_EQ(s.block.carat(3), CaratRecord()) << "a carat without a factor is left alone";

    Cursor moves(m_db, QStringLiteral("FileGoldMv"));
    ASSERT_TRUE(moves.open());
    ASSERT_EQ(rows("FileGoldMv"), 1);
    EXPECT_EQ(moves.asInt(QStringLiteral("Carat")), 1);
    EXPECT_EQ(moves.asDouble(QStringLiteral("Date")), toDateTimeDouble(today));
    EXPECT_EQ(moves.asDouble(QStringLiteral("Price")), 90);
    // loaded() reads the settings back, so this checks that the repriced block was saved as well
    // as changed in memory.
    EXPECT_EQ(loaded().block.carat(0).salePrice, 103) << "the day's prices survive the next login";

    // The next login the same day asks nothing.
    test::ProposalPrompt again;
    Settings next = loaded();
    EXPECT_TRUE(next.dailyPrompts(m_db, again, today));
    EXPECT_TRUE(again.allTexts().isEmpty());
}

TEST_P(SettingsDaily, GoldPriceWithoutRoundingKeepsFractions)
{
    prompt.queueInput(QStringLiteral("91"));
    EXPECT_TRUE(s.dailyPrompts(m_db, prompt, today));
    // With rounding off, carat 0 gets exactly 1000 × 91 / 875, computed the same way.
    EXPECT_DOUBLE_EQ(s.block.carat(0).salePrice, 1000 * (91 / 875.0));
    EXPECT_DOUBLE_EQ(s.block.carat(1).salePrice, 91);
}

TEST_P(SettingsDaily, RefusedGoldPriceStopsBeforeTheCurrencyPrompt)
{
    s.ProdCostCur = 2;
    // Each refused entry makes dailyPrompts return false and leaves the block and FileGoldMv
    // untouched. The queued "3.5" is never used, because the currency prompt is never reached.
    for (const char *typed : {"0", "-5", "abc"}) {
        SCOPED_TRACE(typed);
        test::ProposalPrompt p;
        const ConstantsBlock before = s.block;
        p.queueInput(QLatin1String(typed));
        p.queueInput(QStringLiteral("3.5"));
        EXPECT_FALSE(s.dailyPrompts(m_db, p, today));
        EXPECT_EQ(p.texts(Kind::Error), QStringList{QStringLiteral("Please enter prices")});
        EXPECT_EQ(p.texts(Kind::Input).size(), 1) << "no currency prompt";
        EXPECT_TRUE(s.block == before);
        EXPECT_EQ(rows("FileGoldMv"), 0);
    }
}

TEST_P(SettingsDaily, CancelledGoldPriceGoesOnToTheCurrency)
{
    s.ProdCostCur = 2;
    const ConstantsBlock before = s.block;
    // Cancelling skips the gold price without failing, and the run goes on to the Euro prompt.
    prompt.queueCancel();
    prompt.queueInput(QStringLiteral("3.5"));
    EXPECT_TRUE(s.dailyPrompts(m_db, prompt, today));
    EXPECT_EQ(prompt.texts(Kind::Input),
              QStringList({QStringLiteral("Gold today price\nEnter gold price for carat 21"),
                           QStringLiteral("Product currency rate\nEnter currency rate Euro")}));
    EXPECT_EQ(rows("FileGoldMv"), 0);
    EXPECT_TRUE(s.block == before) << "the same rate changes nothing";
    EXPECT_EQ(rows("FileCurMv"), 1) << "but is kept for the day";
}

TEST_P(SettingsDaily, CurrencyPromptForProductOrDiamondCurrency)
{
    const struct {
        int prodCostCur;
        int diamCur;
        const char *title;
        const char *name;
        const char *proposal;
        int cur;
    } cases[] = {
        {2, 3, "Product currency rate", "Euro", "3.5", 2},
        {0, 3, "Diamond currency rate", "Dinar", "0.25", 3},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.title);
        // The gold move uses c.cur as its carat. It exists only so that the gold prompt is
        // skipped. Rows from the first case stay in the database for the second.
        addMove("FileGoldMv", c.cur, today, 1); // gold already entered (any carat will do)
        s.ProdCostCur = c.prodCostCur;
        s.DiamCur = c.diamCur;
        test::ProposalPrompt p;
        p.queueInput(QStringLiteral("4.5"));
        // One yes answer is queued for the single question that each successful rate entry is
        // expected to ask.
        p.queueAnswer(true);
        EXPECT_TRUE(s.dailyPrompts(m_db, p, today));
        EXPECT_EQ(p.texts(Kind::Input),
                  QStringList{QLatin1String(c.title) + QStringLiteral("\nEnter currency rate ") + QLatin1String(c.name)});
        EXPECT_EQ(p.proposals, QStringList{QLatin1String(c.proposal)});
        EXPECT_EQ(p.texts(Kind::Question).size(), 1);
        EXPECT_EQ(s.block.currencyRate(c.cur), 4.5);
        // RateAtDate must return the rate that was just stored for today.
        EXPECT_EQ(s.RateAtDate(m_db, c.cur, today), 4.5);

        test::ProposalPrompt again; // entered today: not asked again
        EXPECT_TRUE(s.dailyPrompts(m_db, again, today));
        EXPECT_TRUE(again.allTexts().isEmpty());
    }
}

TEST_P(SettingsDaily, NoCurrencyPromptWhenBothCurrenciesAreMain)
{
    addMove("FileGoldMv", 0, today, 1);
    // ProdCostCur and DiamCur keep the values from named(), for which no currency prompt is
    // expected.
    EXPECT_TRUE(s.dailyPrompts(m_db, prompt, today));
    EXPECT_TRUE(prompt.allTexts().isEmpty());
}

TEST_P(SettingsDaily, CurrencyPromptProposesTheDaysRateAndRefusesNonsense)
{
    addMove("FileGoldMv", 0, today, 1);
    s.ProdCostCur = 2;
    prompt.queueInput(QStringLiteral("x"));
    EXPECT_FALSE(s.dailyPrompts(m_db, prompt, today));
    // The day's rate for currency 2 is proposed, and "x" is refused. No CurMv row is written and
    // the stored rate stays at 3.5.
    EXPECT_EQ(prompt.proposals, QStringList{QStringLiteral("3.5")});
    EXPECT_EQ(prompt.texts(Kind::Error).size(), 1);
    EXPECT_EQ(rows("FileCurMv"), 0);
    EXPECT_EQ(s.block.currencyRate(2), 3.5);
}

ORV_BOTH_BACKENDS(SettingsDaily);

} // namespace
} // namespace orv
