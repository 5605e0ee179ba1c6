/*
 * Tests ProductCard, which works out a product's cost and prices from its gold lines, expense rows
 * and stone lines, and stores, deletes, unposts and labels products. The fixture fixes the books'
 * factors and currencies in SetUp and creates two stone items, and diamondCard fills a card with
 * one standard set of figures that most tests start from. Figures go in through the card's setters
 * and recalculate brings totals and prices up to date before they are checked. Stored rows are
 * compared through the fixture's table snapshots.
 */
#include "posting/StockFixture.h"
#include "posting/StockCardStore.h"
#include "products/ProductCard.h"
#include "shell/Rights.h"

namespace orv::test {
namespace {

// Books with plain factors: cost, gold and diamond currency the main one,
// a second currency at 4, diamond retail 1.5 and whole 1.2, watch retail 2
// and whole 1.6, gold wage retail 2; carat 1 sells at 50 a gram.
class ProductCardTest : public StockFixture {
protected:
    void SetUp() override
    {
        // Stops when the base setup skipped or failed, so no setting is written to books that are
        // not ready; saveSettings then makes these values the ones the books hold.
        StockFixture::SetUp();
        if (IsSkipped() || HasFailure())
            return;
        Settings &s = books().settings();
        s.ProdCostCur = 0;
        s.DiamCur = 0;
        s.RetailP = 1.5;
        s.WholeP = 1.2;
        s.WRetailPer = 2;
        s.WWholePer = 1.6;
        s.GoldRetPerAdd = 2;
        s.block.setGoldCurrency(0);
        s.block.setChainPrice(5);
        s.block.setRoundingCost(false);
        s.block.setGoldLossForGoldItems(false);
        // Currency 1 gets rate 4, the figure the currency test multiplies the stones by.
        s.block.setCurrency(1, {QStringLiteral("Euro"), 2, QStringLiteral("EUR"), 4, 4});
        saveSettings();
        // Two stone items priced 1000 and 2000 a carat; the first one's clarity and colour give
        // the grade the label test expects.
        m_diamond = itemCard(QStringLiteral("RD"), ItemClass::Diamond, QStringLiteral("RND"), 1000, 5, 3);
        m_solitaire = itemCard(QStringLiteral("SOL"), ItemClass::Solitaire, QStringLiteral("SOL"), 2000, 0, 0);
    }

    // Stores a stone item card and returns the sequence SaveDiamond gives it.
    int itemCard(const QString &code, ItemClass cls, const QString &printName, double price, int clarity, int colour)
    {
        TDiamondRec d;
        d.Code = code;
        d.Class = int(cls);
        d.PrintName = printName;
        d.Price = price;
        d.Clarity = clarity;
        d.Color = colour;
        EXPECT_TRUE(SaveDiamond(books(), d, 0, false)) << allTexts();
        return d.Seq;
    }

    // A diamond product on a fresh card: gold 10 g at loss 1.1 and 50 a
    // gram (550), a chain of 2 g at 55 (110), wages 100 + 50 + 10 + 5 + 5,
    // a diamond line of 0.5 ct at 1000 and a solitaire of 1 ct at 2000.
    void diamondCard(ProductCard &card, TProdKind kind = TProdKind::pkDiamond)
    {
        // The kind is set before startNew, which keeps it when preparing the card.
        card.rec.Kind = int(kind);
        card.startNew();
        card.rec.Code = QStringLiteral("D0001");
        card.rec.Type = 0;
        card.setCarat(1);
        card.setGoldWeight(GoldMain, 10);
        card.setGoldLoss(GoldMain, 1.1);
        card.setGoldWeight(GoldSecond, 2);
        card.setGoldPrice(GoldSecond, 55);
        const double wages[] = {100, 50, 10, 5, 5};
        for (int r = 0; r < kExpenseRows; ++r)
            card.setExpenseAmount(r, wages[r]);
        ASSERT_TRUE(card.setStoneItem(0, m_diamond));
        card.setStoneQty(0, 4);
        // The weight is the line's total, not per stone: four stones of 0.5 ct in all cost 0.5 x
        // 1000 = 500.
        card.setStoneWeight(0, 0.5);
        ASSERT_TRUE(card.setStoneItem(1, m_solitaire));
        card.setStoneQty(1, 1);
        card.setStoneWeight(1, 1);
        // Brings every total and price up to date; the tests read them only after this.
        card.recalculate();
    }

    // Every row of the stone table, the lines of all products.
    QVector<Cursor::Row> stoneRows() { return rows("FilePrdDmd"); }

    int m_diamond = 0;
    int m_solitaire = 0;
};

TEST_P(ProductCardTest, ADiamondProductAndAWatchCostTheirGoldWagesAndStonesAndPriceByTheirFactors)
{
    struct Case {
        TProdKind kind;
        double whole, retail;
    };
    // Cost 170 + 550 + 110 + 500 + 2000 = 3330.
    for (const Case &c : {Case{TProdKind::pkDiamond, 3996, 4995}, Case{TProdKind::pkWatch, 5328, 6660}}) {
        ProductCard card(books());
        diamondCard(card, c.kind);
        SCOPED_TRACE(int(c.kind));
        EXPECT_DOUBLE_EQ(card.diamondCost, 500);
        EXPECT_DOUBLE_EQ(card.stonesCost, 2000);
        EXPECT_EQ(card.diamondCount, 4);
        EXPECT_DOUBLE_EQ(card.diamondWeight, 0.5);
        EXPECT_DOUBLE_EQ(card.rec.Cost, 3330);
        EXPECT_DOUBLE_EQ(card.wholePrice, c.whole);
        EXPECT_DOUBLE_EQ(card.rec.Retail, c.retail);
        EXPECT_DOUBLE_EQ(card.mainRetail(), c.retail);
        // percent is retail over cost, e.g. 4995 / 3330 = 1.5.
        EXPECT_NEAR(card.percent, c.retail / 3330, 1e-12);
    }
}

TEST_P(ProductCardTest, WagesCountAtTheirRatesUnlessTheCostCurrencyIsTheGoldsmithsAndStonesAtTheDiamondRate)
{
    ProductCard card(books());
    diamondCard(card);
    // Goldsmith's currency the second one: the amounts count at their rates.
    card.rec.GHCur = 1;
    card.setExpenseRate(ExHandcraft, 2); // 100 at 2
    card.recalculate();
    // Only the handcraft row changes: 100 at rate 2 counts 200, so 3330 + 100 = 3430.
    EXPECT_DOUBLE_EQ(card.rec.Cost, 3430);
    // The cost in the second currency, the diamonds in the main one: the
    // stones are taken at the diamond currency's rate (1), the wages as is.
    card.setCostCurrency(1);
    card.rec.GHCur = 1;
    card.recalculate();
    EXPECT_DOUBLE_EQ(card.rec.Cost, 170 + 660 + 2500);
    Settings &s = books().settings();
    s.DiamCur = 1;
    saveSettings();
    card.setCostCurrency(0);
    card.recalculate();
    // Now the wages count at their rates (2, 1, and 1 for the rest) and the
    // stones at 4.
    EXPECT_DOUBLE_EQ(card.rec.Cost, 200 + 50 + 20 + 660 + 2500 * 4);
}

TEST_P(ProductCardTest, FixedCostAndPriceAndRoundingCost)
{
    ProductCard card(books());
    diamondCard(card);
    card.rec.CostType = int(CostRule::Fixed);
    card.rec.Cost = 1000;
    card.rec.PriceType = int(CostRule::Fixed);
    card.rec.Retail = 1234;
    card.recalculate();
    EXPECT_DOUBLE_EQ(card.rec.Cost, 1000);
    EXPECT_DOUBLE_EQ(card.rec.Retail, 1234);
    // The whole price still follows the fixed cost, 1000 x 1.2 = 1200, while the fixed retail
    // stays as typed.
    EXPECT_DOUBLE_EQ(card.wholePrice, 1200);

    // Rounding takes halves of the cost to the even neighbour; the retail
    // price is taken from the cost before rounding.
    books().settings().block.setRoundingCost(true);
    saveSettings();
    card.rec.Cost = 2.5;
    card.rec.PriceType = int(CostRule::Calculated);
    card.recalculate();
    EXPECT_DOUBLE_EQ(card.rec.Cost, 2);
    EXPECT_DOUBLE_EQ(card.rec.Retail, 4); // 3.75 rounded
}

TEST_P(ProductCardTest, AGoldProductCostsItsGoldAndWageAndSellsItsWagesByTheFactor)
{
    for (bool loss : {false, true}) {
        SCOPED_TRACE(loss);
        // The setting changes only goldRetail, where it adds the 1.1 loss to the sold gold.
        books().settings().block.setGoldLossForGoldItems(loss);
        saveSettings();
        ProductCard card(books());
        card.rec.Kind = int(TProdKind::pkGold);
        card.startNew();
        card.goldPage.weight = 10;
        card.goldPage.price = 50;
        card.goldPage.loss = 1.1;
        card.setTotalWage(100);
        card.goldPage.others = 20;
        card.recalculate();
        // 10 is the wage of 100 over 10 g.
        EXPECT_DOUBLE_EQ(card.goldPage.gramWage, 10);
        // 600 is 10 g x 50 plus the wage of 100; neither the loss nor the others of 20 enter the
        // cost.
        EXPECT_DOUBLE_EQ(card.rec.Cost, 600);
        // 240 is (100 + 20) x 2, the gold wage retail factor; 24 is that over 10 g.
        EXPECT_DOUBLE_EQ(card.goldPage.retailWage, 240);
        EXPECT_DOUBLE_EQ(card.goldPage.retailGramWage, 24);
        // 740 is 500 of gold plus 240 of wage; with the loss the gold is 550, giving 790.
        EXPECT_DOUBLE_EQ(card.goldPage.goldRetail, loss ? 790 : 740);
        EXPECT_DOUBLE_EQ(card.mainRetail(), card.goldPage.goldRetail);
        // 2.4 equals the retail wage of 240 over the wage of 100.
        EXPECT_DOUBLE_EQ(card.goldPage.percent, 2.4);
    }
}

TEST_P(ProductCardTest, TheGramWageOfAStoredGoldProductFollowsItsWageType)
{
    struct Case {
        int wageType;
        bool multi;
        int qty;
        double gramWage;
    };
    // Wage type 1 takes the handcraft of 120 as the gram wage and with Multi divides it by the
    // quantity, 120 / 4 = 30; type 0 expects 12. Each case is stored under its own code and read
    // back through load.
    for (const Case &c : {Case{0, false, 1, 12}, Case{1, false, 1, 120}, Case{1, true, 4, 30}}) {
        TProdRec p = productRec(QStringLiteral("G%1%2").arg(c.wageType).arg(c.multi), TProdKind::pkGold);
        p.Handcraft = 120;
        p.WageType = c.wageType;
        p.Multi = c.multi;
        p.InvQty = c.qty;
        p.PriceType = int(CostRule::Fixed);
        ASSERT_TRUE(SaveProduct(books(), p, 0, false, false)) << allTexts();
        ProductCard card(books());
        ASSERT_TRUE(card.load(p.Seq));
        EXPECT_DOUBLE_EQ(card.goldPage.gramWage, c.gramWage) << c.wageType << c.multi;
    }
}

TEST_P(ProductCardTest, TypedTotalsOfTheGridsFollowTheirRules)
{
    ProductCard card(books());
    diamondCard(card);
    // Gold: 1000 for 10 g at loss 1 gives 100 a gram.
    card.setGoldLoss(GoldMain, 1);
    card.setGoldTotal(GoldMain, 1000);
    EXPECT_DOUBLE_EQ(card.gold[GoldMain].price, 100);
    EXPECT_DOUBLE_EQ(card.gold[GoldMain].total, 1000);
    // A typed gold total that leaves no price takes today's price of the carat.
    card.setGoldTotal(GoldMain, 0);
    EXPECT_DOUBLE_EQ(card.gold[GoldMain].price, 50);
    // A typed stone total stays until the weight is typed again.
    card.setStoneTotal(0, 777);
    card.recalculate();
    EXPECT_DOUBLE_EQ(card.stones[0].total, 777);
    // Typing the weight drops the typed total: 0.25 ct x 1000 = 250.
    card.setStoneWeight(0, 0.25);
    EXPECT_DOUBLE_EQ(card.stones[0].total, 250);
    // Expenses: a typed total sets the rate.
    card.setExpenseTotal(ExTax, 20);
    // The tax row's amount is 5, so a total of 20 gives a rate of 20 / 5 = 4.
    EXPECT_DOUBLE_EQ(card.expenses[ExTax].rate, 4);
    // A stone line without a price takes its item's.
    EXPECT_DOUBLE_EQ(card.stones[1].line.Price, 2000);
}

TEST_P(ProductCardTest, StoringWritesTheStoneLinesAndAnUnchangedStoreLeavesEveryRow)
{
    ProductCard card(books());
    diamondCard(card);
    ASSERT_TRUE(card.store(false)) << allTexts();
    const int seq = card.rec.Seq;
    ASSERT_NE(seq, 0);
    const QVector<TProdDmdRec> lines = ReadProductStones(books(), seq);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0].DiamSeq, m_diamond);
    // The Old fields copy the line as stored, flagged with OldDiam.
    EXPECT_TRUE(lines[0].OldDiam);
    EXPECT_EQ(lines[0].OldQty, 4);
    EXPECT_DOUBLE_EQ(lines[0].OldWeight, 0.5);
    EXPECT_DOUBLE_EQ(lines[1].Price, 2000);
    TProdRec stored;
    ASSERT_TRUE(ReadProduct(books(), &stored, seq));
    EXPECT_DOUBLE_EQ(stored.DiamTotal, 2500); // as the engine prices it: every line
    EXPECT_TRUE(stored.OldProd);

    // Snapshots before a load and store with no changes; an unchanged card must leave every stock
    // and stone row identical.
    const auto before = stockTables();
    const auto stonesBefore = stoneRows();
    ProductCard again(books());
    ASSERT_TRUE(again.load(seq));
    EXPECT_FALSE(again.changed());
    ASSERT_TRUE(again.store(true)) << allTexts();
    EXPECT_EQ(stockTables(), before);
    EXPECT_EQ(stoneRows(), stonesBefore);
}

TEST_P(ProductCardTest, TheStoneRewriteKeepsRowsInPlaceDropsTheSurplusAndLeavesCalculatedLinesAlone)
{
    ProductCard card(books());
    diamondCard(card);
    ASSERT_TRUE(card.setStoneItem(2, m_diamond));
    card.setStoneWeight(2, 0.1);
    card.setStoneQty(2, 1);
    ASSERT_TRUE(card.store(false)) << allTexts();
    const int seq = card.rec.Seq;
    const QVector<TProdDmdRec> three = ReadProductStones(books(), seq);
    ASSERT_EQ(three.size(), 3);

    // The workshop calculated the first line with other "old" values.
    TProdRec p;
    ASSERT_TRUE(ReadProduct(books(), &p, seq));
    p.Stones[0].Calc = true;
    p.Stones[0].OldQty = 9;
    p.Stones[0].Qty = 3;
    p.Stones.removeLast();
    ASSERT_TRUE(StoreProductCard(books(), p, true)) << allTexts();
    const QVector<TProdDmdRec> two = ReadProductStones(books(), seq);
    ASSERT_EQ(two.size(), 2);
    // The rows keep their sequences, so the rewrite updates in place and deletes only the surplus
    // row.
    EXPECT_EQ(two[0].Seq, three[0].Seq);
    EXPECT_EQ(two[1].Seq, three[1].Seq);
    // The calculated line holds the values the caller set.
    EXPECT_EQ(two[0].OldQty, 9);
    EXPECT_EQ(two[0].Qty, 3);
    EXPECT_TRUE(two[0].Calc);
    EXPECT_EQ(stoneRows().size(), 2);

    // An unused line is not written; nor is anything of another product.
    const int other = product(QStringLiteral("OTHER"));
    TProdRec o;
    ASSERT_TRUE(ReadProduct(books(), &o, other));
    // One default-constructed line, which counts as unused.
    o.Stones = {TProdDmdRec{}};
    ASSERT_TRUE(StoreProductCard(books(), o, true)) << allTexts();
    EXPECT_TRUE(ReadProductStones(books(), other).isEmpty());
    EXPECT_EQ(ReadProductStones(books(), seq).size(), 2);
}

TEST_P(ProductCardTest, AStoneLineOutOfBoundsRefusesTheStoreAndWritesNothing)
{
    ProductCard card(books());
    diamondCard(card);
    // A weight of 1e9 falls outside the stone line's bounds.
    card.setStoneWeight(1, 1e9);
    const auto before = stockTables();
    EXPECT_FALSE(card.store(false));
    EXPECT_EQ(stockTables(), before);
    EXPECT_TRUE(stoneRows().isEmpty());
    // The refusal leaves the card unsaved, with sequence 0.
    EXPECT_EQ(card.rec.Seq, 0);
    EXPECT_DOUBLE_EQ(card.stones[1].line.Weight, 1e9); // kept as typed
}

TEST_P(ProductCardTest, DeleteRefusesWhatTheWorkshopOrAnInvoiceUsedAndOtherwiseRemovesEveryRow)
{
    enum Ref { None, Goldsmith, SizeChange, InvoiceLine };
    // Each kind of reference gets its own stored card with code X plus the reference number; None
    // comes last and must be deleted.
    for (Ref ref : {Goldsmith, SizeChange, InvoiceLine, None}) {
        SCOPED_TRACE(int(ref));
        ProductCard card(books());
        diamondCard(card);
        card.rec.Code = QStringLiteral("X%1").arg(int(ref));
        ASSERT_TRUE(card.store(false)) << allTexts();
        const int seq = card.rec.Seq;
        if (ref == Goldsmith) {
            TProdRec p;
            ASSERT_TRUE(ReadProduct(books(), &p, seq));
            // Marks the product as having a goldsmith entry.
            p.GHCrEntry = true;
            p.GHEntry = 7;
            ASSERT_TRUE(SaveProduct(books(), p, seq, true, false));
        } else if (ref == SizeChange) {
            // A size-change row whose ItemSeq names the product.
            Cursor c(books().db(), QStringLiteral("FileSCh"));
            ASSERT_TRUE(c.open());
            ASSERT_TRUE(c.insert());
            c.setValue(QStringLiteral("AType"), 3);
            c.setValue(QStringLiteral("Num"), 1);
            c.setValue(QStringLiteral("ItemSeq"), seq);
            ASSERT_TRUE(c.post()) << c.lastError().toStdString();
        } else if (ref == InvoiceLine) {
            // A sales line of this product.
            storeLine(int(InvoiceKind::Sales), 2, seq, QDate(2026, 6, 1), 10, 100);
        }
        // Answers yes to the confirmation, so only the reference can stop the delete.
        m_prompt.queueAnswer(true);
        const bool deleted = DeleteProductCard(books(), seq);
        EXPECT_EQ(deleted, ref == None);
        TProdRec p;
        // A refused delete keeps both the product and its stone lines; a done one removes both.
        EXPECT_EQ(ReadProduct(books(), &p, seq), ref != None);
        EXPECT_EQ(ReadProductStones(books(), seq).isEmpty(), ref == None);
    }
    // After all four, the helper table and the product table hold the same number of rows, so a
    // delete removes the helper row as well.
    EXPECT_TRUE(rows("FileProdHlp").size() == rows("FilePrd").size());
}

TEST_P(ProductCardTest, DeleteNeedsTheRightAndTheConfirmation)
{
    ProductCard card(books());
    diamondCard(card);
    ASSERT_TRUE(card.store(false)) << allTexts();
    const int seq = card.rec.Seq;
    // Declining the confirmation refuses the delete and leaves the two stone lines.
    m_prompt.queueAnswer(false);
    EXPECT_FALSE(DeleteProductCard(books(), seq));
    EXPECT_EQ(ReadProductStones(books(), seq).size(), 2);

    Permissions rights = fullPermissions();
    // Full rights less the product card delete right, given to a user named clerk.
    rights.set(right::deleteOf(right::ProductCard), false);
    books().setUser(QStringLiteral("clerk"), rights);
    EXPECT_FALSE(DeleteProductCard(books(), seq));
    EXPECT_TRUE(m_prompt.allTexts().contains(QString::fromLatin1(kNoPermissionText)));
    TProdRec p;
    EXPECT_TRUE(ReadProduct(books(), &p, seq));
}

TEST_P(ProductCardTest, TheLabelCarriesTheCardsFiguresAndUpToFiveStoneGroups)
{
    ProductCard card(books());
    diamondCard(card);
    card.rec.BarCode = QStringLiteral("6031501");
    card.rec.Remarks = QStringLiteral("ring");
    // Five more print names: the sixth group is not summarised.
    const QStringList names = {QStringLiteral("EM"), QStringLiteral("RB"), QStringLiteral("SA"),
                               QStringLiteral("PE")};
    for (int i = 0; i < names.size(); ++i) {
        const int item = itemCard(names[i], ItemClass::GemStone, names[i], 100, 0, 0);
        ASSERT_TRUE(card.setStoneItem(2 + i, item));
        card.setStoneQty(2 + i, i + 1);
        card.setStoneWeight(2 + i, 0.1);
    }
    ASSERT_TRUE(card.setStoneItem(6, m_diamond)); // joins the first group
    card.setStoneQty(6, 2);
    card.setStoneWeight(6, 0.25);
    card.recalculate();
    const QVector<StoneGroup> groups = card.summaryGroups();
    ASSERT_EQ(groups.size(), 5);
    EXPECT_EQ(groups[0].qty, 6);
    EXPECT_DOUBLE_EQ(groups[0].weight, 0.75);
    EXPECT_EQ(groups[0].grade, QStringLiteral("VS1  (F)"));

    // One text per label variable; the stone groups fill indexes 5 and 6 and, for the fifth group,
    // 16.
    const QStringList v = card.labelTexts();
    ASSERT_EQ(v.size(), 19);
    EXPECT_EQ(v[3], QStringLiteral("D0001"));
    EXPECT_EQ(v[4], QStringLiteral("6031501"));
    EXPECT_EQ(v[5], QStringLiteral("6 RND 0.75 Ct. VS1  (F)"));
    EXPECT_EQ(v[6], QStringLiteral("1 SOL 1.00 Ct."));
    EXPECT_EQ(v[16], QStringLiteral("3 SA 0.10 Ct."));
    EXPECT_EQ(v[14], QStringLiteral("ring"));
    EXPECT_EQ(v[13], books().settings().block.carat(1).name.trimmed());
    // Retail and twice the cost appear with no decimals.
    EXPECT_EQ(v[8], QString::number(card.rec.Retail, 'f', 0));
    EXPECT_EQ(v[11], QString::number(card.rec.Cost * 2, 'f', 0));
    // The wage: 100 / 10 g = 10 a gram -> "0.1", marked per gram.
    card.goldPage.gramWage = 10;
    EXPECT_EQ(card.labelTexts()[2], QStringLiteral("10.11"));
    card.rec.WageType = 1;
    card.goldPage.gramWage = 125;
    EXPECT_EQ(card.labelTexts()[2], QStringLiteral("21.252"));

    ASSERT_TRUE(card.store(false)) << allTexts();
    // Built from the stored product; an unknown sequence gives an empty list.
    const QStringList stored = ProductLabelTexts(books(), card.rec.Seq);
    EXPECT_EQ(stored[3], QStringLiteral("D0001"));
    EXPECT_EQ(stored[5], v[5]);
    EXPECT_TRUE(ProductLabelTexts(books(), 99999).isEmpty());
}

TEST_P(ProductCardTest, UnpostAndTheReadOnlyLinesOfAPieceTheWorkshopSet)
{
    ProductCard card(books());
    diamondCard(card);
    // With a set-gems entry the stone lines and the setting and polish expenses are locked, while
    // the handcraft stays editable.
    card.rec.SetGemsEntry = 5;
    card.rec.InvQty = 1;
    EXPECT_TRUE(card.unpostOffered());
    EXPECT_FALSE(card.stonesEditable());
    EXPECT_FALSE(card.expenseEditable(ExSetting));
    EXPECT_FALSE(card.expenseEditable(ExPolish));
    EXPECT_TRUE(card.expenseEditable(ExHandcraft));

    // Sold but not deleted: allowed.
    card.rec.Sold = false;
    card.rec.SetGemsPosted = card.rec.GHPosted = true;
    // Unposting clears both posted flags and sets UndCons.
    EXPECT_TRUE(card.unpost());
    EXPECT_FALSE(card.rec.SetGemsPosted);
    EXPECT_FALSE(card.rec.GHPosted);
    EXPECT_TRUE(card.rec.UndCons);
    // Sold and deleted: refused.
    card.rec.Deleted = false;
    card.rec.UndCons = false;
    // The refusal prompts and leaves UndCons unset.
    EXPECT_FALSE(card.unpost());
    EXPECT_TRUE(m_prompt.allTexts().contains(QStringLiteral("Check sold or deleted")));
    EXPECT_FALSE(card.rec.UndCons);
}

TEST_P(ProductCardTest, TheChangeCheckLooksAtTheCardsFieldsOnly)
{
    ProductCard card(books());
    // A fresh card compares equal to its start, so only an edit marks it changed.
    EXPECT_FALSE(card.changed());
    card.rec.Code = QStringLiteral("NEW");
    EXPECT_TRUE(card.changed());

    diamondCard(card);
    ASSERT_TRUE(card.store(false)) << allTexts();
    ProductCard loaded(books());
    ASSERT_TRUE(loaded.load(card.rec.Seq));
    EXPECT_FALSE(loaded.changed());
    loaded.setExpenseAmount(ExTax, 6);
    EXPECT_TRUE(loaded.changed());
    // Back to its loaded amount the card is unchanged again, and Details is not among the compared
    // fields.
    loaded.setExpenseAmount(ExTax, 5);
    loaded.rec.Details = QStringLiteral("not compared");
    EXPECT_FALSE(loaded.changed());
    loaded.setCarat(2);
    EXPECT_TRUE(loaded.changed());
    loaded.rec.Kind = int(TProdKind::pkTemplate); // carat not compared for templates
    EXPECT_FALSE(loaded.changed());
}

TEST_P(ProductCardTest, ANewCardKeepsTheKindAndClassUnlessTheOptionClearsTheClass)
{
    ProductCard card(books());
    // A fresh card has no class, -1.
    EXPECT_EQ(card.rec.Type, -1);
    card.rec.Kind = int(TProdKind::pkGold);
    card.rec.Type = 0;
    card.setCarat(1);
    card.startNew();
    EXPECT_EQ(card.rec.Kind, int(TProdKind::pkGold));
    EXPECT_EQ(card.rec.Type, 0);
    EXPECT_EQ(card.rec.Carat, 1);
    EXPECT_DOUBLE_EQ(card.rec.Price, 50); // today's price of the carat
    // startNew sets the second gold price as well.
    EXPECT_DOUBLE_EQ(card.rec.GoldPrice2, 55);
    books().settings().block.setOption(OptionFlag::ClearProductTypeAfterSave, true);
    saveSettings();
    // With the option on, startNew clears the class back to -1, and storing without one is
    // refused.
    card.startNew();
    EXPECT_EQ(card.rec.Type, -1);
    card.rec.Code = QStringLiteral("G1");
    EXPECT_FALSE(card.store(false));
    EXPECT_TRUE(m_prompt.allTexts().contains(QStringLiteral("Please choose type")));
    // Products are priced by hand.
    card.rec.Kind = int(TProdKind::pkProduct);
    card.startNew();
    EXPECT_EQ(card.rec.CostType, int(CostRule::Fixed));
}

ORV_BOTH_BACKENDS(ProductCardTest);

} // namespace
} // namespace orv::test
