/*
 * Checks the gold and metal card rules against a books fixture: the cost wage the card shows, the
 * store balances kept when a card is stored over itself, which fields count as a change to each
 * card, the local last purchase price and the fixed name lists. Gold cards go through
 * StoreGoldCard and are read back by sequence with readGold, so every expectation is on what was
 * stored, not on the record in hand. The parameterized tests need the fixture's books; the list
 * test is a plain TEST and needs none.
 */
#include "posting/StockCardStore.h"
#include "posting/StockCards.h"
#include "posting/StockFixture.h"
#include "products/StockCardRules.h"

namespace orv {
namespace {

class StockCardRulesTest : public test::StockFixture {
protected:
    // Reads the stored gold card by sequence; a failed read is a non-fatal failure and returns a
    // default record, so the caller's later checks fail too.
    TGoldRec readGold(int seq)
    {
        TGoldRec g;
        EXPECT_TRUE(ReadGold(books(), seq, &g));
        return g;
    }
};

// The cost wage the card shows is the average current wage.
TEST_P(StockCardRulesTest, TheCostWageIsTheCurrentWagePerGramOrPerUnit)
{
    struct Case {
        GoldWageType type;
        double wage, weight;
        int qty;
        double shown;
    };
    // Worked: per unit 500 / 4 = 125; per gram 500 / 20 = 25; a zero quantity or a zero weight
    // shows 0 rather than dividing by zero.
    const Case cases[] = {
        {GoldWageType::PerUnit, 500, 20, 4, 125},
        {GoldWageType::PerUnit, 500, 20, 0, 0},
        {GoldWageType::PerGram, 500, 20, 4, 25},
        {GoldWageType::PerGram, 500, 0, 4, 0},
    };
    int n = 0;
    for (const Case &c : cases) {
        // n is traced before it is incremented, so the trace is the zero-based case index while
        // the codes run W1 to W4.
        SCOPED_TRACE(n);
        TGoldRec g;
        // Each case gets its own code so the four cards are stored as separate items.
        g.Code = QStringLiteral("W%1").arg(++n);
        g.WageType = int(c.type);
        g.WageCur = c.wage;
        g.WeightCur = c.weight;
        g.QtyCur = c.qty;
        ASSERT_TRUE(StoreGoldCard(books(), g, false)) << allTexts();
        EXPECT_DOUBLE_EQ(readGold(g.Seq).GramCostWage, c.shown);
    }
}

// The balances are the postings': a card read and stored over itself keeps
// every one, per store too, whatever their decimals.
TEST_P(StockCardRulesTest, AGoldItemReadAndStoredUnchangedKeepsEveryStoreBalance)
{
    const int seq = goldCard(QStringLiteral("G1"), 20.123456, 512.75, 4);
    {
        TGoldRec g = readGold(seq);
        for (int st = 0; st < 3; ++st) {
            // Beginning balances with more decimals than a display would show, and different in
            // each of the three stores, so rounding or a store mix-up on restore would show.
            g.WageInvBeg.set(st, 10.3333333 * (st + 1));
            g.WeightInvBeg.set(st, 1.0000049 * (st + 1));
            g.QtyInvBeg.set(st, st);
        }
        g.WageBeg = 31.0000001;
        ASSERT_TRUE(StoreGoldCard(books(), g, true)) << allTexts();
    }
    // The card as stored once is the reference; the second store must change neither it nor the
    // per-store rows of FileGoldInv.
    const TGoldRec before = readGold(seq);
    const auto stores = rows("FileGoldInv", "GoldIdx");
    TGoldRec again = readGold(seq);
    ASSERT_TRUE(StoreGoldCard(books(), again, true)) << allTexts();
    EXPECT_EQ(rows("FileGoldInv", "GoldIdx"), stores);
    const TGoldRec after = readGold(seq);
    EXPECT_EQ(after, before);
    for (int st = 0; st < 3; ++st) {
        // Every store's current wage reads as 512.75 / 4 = 128.1875, whatever beginning values
        // were set, and the beginning values come back with all their decimals.
        EXPECT_DOUBLE_EQ(after.WageInvCur.at(st), 512.75 / 4) << st;
        EXPECT_DOUBLE_EQ(after.WageInvBeg.at(st), 10.3333333 * (st + 1)) << st;
    }
}

TEST_P(StockCardRulesTest, TheGoldChangeCheckComparesTheCardsOwnFields)
{
    // The product cost currency setting is what a fresh card takes as its CostCur.
    books().settings().ProdCostCur = 2;
    const TGoldRec fresh = NewGoldCardRecord(books());
    EXPECT_EQ(fresh.CostCur, 2);
    EXPECT_EQ(fresh.Karat, 0);
    EXPECT_EQ(fresh.WageType, int(GoldWageType::PerGram));
    EXPECT_FALSE(GoldCardChanged(fresh, fresh));

    const std::vector<std::pair<const char *, std::function<void(TGoldRec &)>>> compared = {
        {"Code", [](TGoldRec &g) { g.Code = QStringLiteral("X"); }},
        {"aType", [](TGoldRec &g) { g.aType = 3; }},
        {"WageType", [](TGoldRec &g) { g.WageType = 1; }},
        {"Supplier", [](TGoldRec &g) { g.Supplier = 9; }},
        {"Karat", [](TGoldRec &g) { g.Karat = 2; }},
        {"Name", [](TGoldRec &g) { g.Name = QStringLiteral("n"); }},
        {"Name2", [](TGoldRec &g) { g.Name2 = QStringLiteral("n"); }},
        {"Remarks", [](TGoldRec &g) { g.Remarks = QStringLiteral("r"); }},
        {"GramSaleWage", [](TGoldRec &g) { g.GramSaleWage = 1.5; }},
        {"CostCur", [](TGoldRec &g) { g.CostCur = 0; }},
        {"Inactive", [](TGoldRec &g) { g.Inactive = true; }},
    };
    // Each field is changed alone on a copy, and its name is streamed so a failure says which
    // field went unnoticed.
    for (const auto &[field, change] : compared) {
        TGoldRec g = fresh;
        change(g);
        EXPECT_TRUE(GoldCardChanged(g, fresh)) << field;
    }
    // Neither the kind nor what the postings keep is the card's change.
    TGoldRec g = fresh;
    g.Kind = 1;
    g.WeightCur = 4;
    g.GramCostWage = 7;
    g.WageInvCur.set(0, 3);
    EXPECT_FALSE(GoldCardChanged(g, fresh));
}

TEST_P(StockCardRulesTest, TheMetalChangeCheckComparesTheCardsOwnFields)
{
    // A default-constructed record is the stored side, so each lambda's value differs from it.
    const TDiamondRec stored;
    const std::vector<std::pair<const char *, std::function<void(TDiamondRec &)>>> compared = {
        {"Code", [](TDiamondRec &d) { d.Code = QStringLiteral("X"); }},
        {"Price", [](TDiamondRec &d) { d.Price = 12; }},
        {"Name", [](TDiamondRec &d) { d.Name = QStringLiteral("n"); }},
        {"Name2", [](TDiamondRec &d) { d.Name2 = QStringLiteral("n"); }},
        {"Type", [](TDiamondRec &d) { d.Type = 2; }},
        {"Remarks", [](TDiamondRec &d) { d.Remarks = QStringLiteral("r"); }},
        {"Inactive", [](TDiamondRec &d) { d.Inactive = true; }},
    };
    for (const auto &[field, change] : compared) {
        TDiamondRec d = stored;
        change(d);
        EXPECT_TRUE(ItemCardChanged(d, stored)) << field;
    }
    TDiamondRec d = stored;
    // Brand, clarity, balance and class all differ here, yet ItemCardChanged must still report no
    // change.
    d.Brand = QStringLiteral("b");
    d.Clarity = 3;
    d.CurBal = 5;
    d.Class = 2;
    EXPECT_FALSE(ItemCardChanged(d, stored));
}

TEST_P(StockCardRulesTest, TheLastPurchasePriceInTheMainCurrencyTakesTodaysRate)
{
    ASSERT_TRUE(books().settings().block.setCurrencyRate(1, 1.25));
    TDiamondRec d;
    d.LastPurchasePrice = 80;
    d.Cur = 1;
    // 80 at a rate of 1.25 is 100; currency 0 is taken as it is, so the price stays 80.
    EXPECT_DOUBLE_EQ(LocalLastPurchasePrice(books(), d), 100);
    d.Cur = 0;
    EXPECT_DOUBLE_EQ(LocalLastPurchasePrice(books(), d), 80);
}

// The lists' positions are the stored values.
TEST(StockCardListsTest, EachListHoldsItsEntriesInTheirStoredOrder)
{
    EXPECT_EQ(goldKindNames(), (QStringList{QStringLiteral("Stock Item"), QStringLiteral("Product Item")}));
    EXPECT_EQ(goldWageTypeNames(), (QStringList{QStringLiteral("Per gram"), QStringLiteral("Per unit")}));
    // Looking an entry up by its text must give the enum's value, so the list order and the enum
    // numbering agree.
    EXPECT_EQ(itemClassNames().indexOf(QStringLiteral("Sterling Silver")), int(ItemClass::SterlingSilver));
    EXPECT_EQ(itemClassNames().indexOf(QStringLiteral("Pearl")), int(ItemClass::Pearl));
    struct Case {
        QStringList list;
        int size;
        int at;
        const char *entry;
    };
    const Case cases[] = {
        {itemShapeNames(), 18, 15, "Curved Trilliant"}, {clarityNames(), 12, 3, "VVS1"},
        {colourNames(), 15, 11, "N-O"},                 {polishGradeNames(), 5, 3, "Very Good"},
        {certificateLabNames(), 6, 5, "GIA"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.entry);
        // The size is checked first because QStringList::value gives an empty string past the end,
        // which would otherwise show only as a wrong entry.
        EXPECT_EQ(c.list.size(), c.size);
        EXPECT_EQ(c.list.value(c.at), QLatin1String(c.entry));
    }
    // Four of the lists begin with an empty entry; the polish grade list is left out of this
    // check.
    for (const QStringList &l : {itemShapeNames(), clarityNames(), colourNames(), certificateLabNames()})
        EXPECT_TRUE(l.first().isEmpty());
}

// Instantiates every TEST_P of the fixture through the project's backend macro.
ORV_BOTH_BACKENDS(StockCardRulesTest);

} // namespace
} // namespace orv
