/*
 * Drives stock posting against the fixture's cards: ChangeLineStock, PostLineStock, UpdateLineCost
 * and the gold and diamond balance changers. StockTest::line builds an invoice line with price
 * 120, wage 7.5, rates 1 and a move from store 0 to store 2 unless told otherwise. change runs
 * ChangeLineStock inside a PostingUnit, which it commits on success and cancels on failure. The
 * tests read the cards back and check totals, per-store arrays, opening values and prompt
 * messages. A plain test pins stored enum codes and the incoming kinds.
 */
#include "StockFixture.h"

namespace orv::test {
namespace {

class StockTest : public StockFixture {
protected:
    TInvLineRec line(int kind, int aType, int item, double weight, int qty, int store = 0, int toStore = 2)
    {
        TInvLineRec l;
        l.Kind = kind;
        l.AType = aType;
        l.ProdSeq = item;
        l.Weight = weight;
        l.Qty = qty;
        l.Price = 120;
        l.TotWage = 7.5;
        l.CostWage = 7.5;
        l.Rate = 1;
        l.Rate2 = 1;
        l.Store = store;
        l.ToStore = toStore;
        l.Date = toDateTimeDouble(QDate(2026, 6, 1));
        return l;
    }

    bool change(int kind, int itemsType, const TInvLineRec &l, bool undo)
    {
        PostingUnit unit(books());
        // Any begin result other than Started returns false without touching the stock.
        if (unit.begin() != SaveStart::Started)
            return false;
        if (!ChangeLineStock(books(), kind, itemsType, l, 0, undo)) {
            // Cancelling drops whatever ChangeLineStock wrote before it failed.
            unit.cancel();
            return false;
        }
        return unit.commit();
    }
};

// Every kind on every items type: posting a line changes the stock, undoing
// it returns every card, per-store array, quantity and opening value to
// exactly what it was.
TEST_P(StockTest, PostingThenUndoingALineOfEveryKindLeavesTheStockAsItWas)
{
    // The weights and wages have awkward decimals, so any rounding drift left after the undo would
    // show in the exact table compare.
    const int gold = goldCard(QStringLiteral("G1"), 20.125, 101.37, 4);
    const int item = diamondCard(QStringLiteral("D1"), 10.5, 100);
    const int piece = product(QStringLiteral("P1"), TProdKind::pkGold, 1);
    const int multi = product(QStringLiteral("P2"), TProdKind::pkProduct, 5);
    TProdRec m;
    ASSERT_TRUE(ReadProduct(books(), &m, multi));
    m.Multi = true;
    // The product is saved again under its own Seq once it is marked multi.
    ASSERT_TRUE(SaveProduct(books(), m, multi, true, false));
    TProdStock stock;
    stock.Qty.set(0, 3);
    stock.Weight.set(0, 12.5);
    stock.Wage.set(0, 40);
    // Both products get a stored per-store stock in store 0 (3 pieces, 12.5 grams, 40 wage), so
    // undo must restore those rows too.
    ASSERT_TRUE(SaveProductStock(books(), piece, stock));
    ASSERT_TRUE(SaveProductStock(books(), multi, stock));

    struct Case {
        int itemsType;
        int item;
    };
    // Covers item types 0 (gold card), 1 (diamond item), 2 and 3 on a single piece, and 2 on the
    // multi product.
    const Case cases[] = {{0, gold}, {1, item}, {2, piece}, {3, piece}, {2, multi}};
    for (const Case &c : cases) {
        // Kinds 0 through 8, the same range whose incoming/outgoing split StockCodes pins.
        for (int kind = 0; kind <= 8; ++kind) {
            SCOPED_TRACE(testing::Message() << "items type " << c.itemsType << ", item " << c.item << ", kind " << kind);
            const TInvLineRec l = line(kind, c.itemsType, c.item, 1.255, 2);
            const auto before = stockTables();
            ASSERT_TRUE(change(kind, c.itemsType, l, false)) << allTexts();
            // Each posting must change at least one stock table, so a no-op kind cannot pass the
            // undo check trivially.
            EXPECT_NE(stockTables(), before);
            ASSERT_TRUE(change(kind, c.itemsType, l, true)) << allTexts();
            EXPECT_EQ(stockTables(), before);
        }
    }
    EXPECT_TRUE(m_prompt.allTexts().isEmpty()) << allTexts();
}

// Purchase of 5 grams, 2 pieces into store 1: weight 20+5=25, wage 100+7.5=107.5, quantity 4+2=6,
// store 1 weight 5+5=10 and quantity 1+2=3; store 0 keeps its 5.
TEST_P(StockTest, AnIncomingLineRaisesTheTotalsAndItsStoreAnOutgoingOneLowersThem)
{
    const int gold = goldCard(QStringLiteral("G1"), 20, 100, 4);
    TInvLineRec l = line(int(InvoiceKind::Purchase), 0, gold, 5, 2, 1);
    ASSERT_TRUE(change(l.Kind, 0, l, false));
    TGoldRec g;
    ASSERT_TRUE(ReadGold(books(), gold, &g));
    EXPECT_DOUBLE_EQ(g.WeightCur, 25);
    EXPECT_DOUBLE_EQ(g.WageCur, 107.5);
    EXPECT_EQ(g.QtyCur, 6);
    EXPECT_DOUBLE_EQ(g.WeightInvCur.at(1), 10);
    EXPECT_DOUBLE_EQ(g.QtyInvCur.at(1), 3);
    EXPECT_DOUBLE_EQ(g.WeightInvCur.at(0), 5);

    l.Kind = int(InvoiceKind::Sales);
    // Two sales of the same line from store 1: weight 25-10=15, quantity 6-4=2, store 1 weight
    // 10-10=0.
    ASSERT_TRUE(change(l.Kind, 0, l, false));
    ASSERT_TRUE(change(l.Kind, 0, l, false));
    ASSERT_TRUE(ReadGold(books(), gold, &g));
    EXPECT_DOUBLE_EQ(g.WeightCur, 15);
    EXPECT_EQ(g.QtyCur, 2);
    EXPECT_DOUBLE_EQ(g.WeightInvCur.at(1), 0);
}

TEST_P(StockTest, ATransferOfADiamondItemMovesItsWeightBetweenStoresOnly)
{
    const int item = diamondCard(QStringLiteral("D1"), 10, 100);
    // Moves 3 grams from store 0 to store 2: the stores go 5-3=2 and 5+3=8 while the balance stays
    // 10.
    const TInvLineRec l = line(int(InvoiceKind::Transfer), 1, item, 3, 1, 0, 2);
    ASSERT_TRUE(change(l.Kind, 1, l, false));
    TDiamondRec d;
    ASSERT_TRUE(ReadDiamond(books(), item, &d));
    EXPECT_DOUBLE_EQ(d.CurBal, 10);
    EXPECT_DOUBLE_EQ(d.Inventory.at(0), 2);
    EXPECT_DOUBLE_EQ(d.Inventory.at(2), 8);

    // The new invoice line takes the same road through PostLineStock.
    TInvHeadRec head;
    ASSERT_TRUE(PostLineStock(books(), l, head));
    ASSERT_TRUE(ReadDiamond(books(), item, &d));
    EXPECT_DOUBLE_EQ(d.CurBal, 10);
    // A second move of the same line takes store 0 to 2-3=-1, so a store is allowed to go
    // negative.
    EXPECT_DOUBLE_EQ(d.Inventory.at(0), -1);
    EXPECT_DOUBLE_EQ(d.Inventory.at(2), 11);
}

TEST_P(StockTest, AStockInvoiceOfTenGramsSetsTheOpeningWeightAndItsDeletionClearsIt)
{
    const int gold = goldCard(QStringLiteral("G1"), 20, 100, 4);
    // A stock invoice of 10 grams sets the opening weight to 10 and adds it to the current 20,
    // giving 30; the opening wage is the line's 7.5 and the opening quantity its 1.
    const TInvLineRec l = line(int(InvoiceKind::StockInvoice), 0, gold, 10, 1);
    ASSERT_TRUE(change(l.Kind, 0, l, false));
    TGoldRec g;
    ASSERT_TRUE(ReadGold(books(), gold, &g));
    EXPECT_DOUBLE_EQ(g.WeightBeg, 10);
    EXPECT_DOUBLE_EQ(g.WeightCur, 30);
    EXPECT_DOUBLE_EQ(g.WageBeg, 7.5);
    EXPECT_EQ(g.QtyBeg, 1);
    ASSERT_TRUE(change(l.Kind, 0, l, true));
    ASSERT_TRUE(ReadGold(books(), gold, &g));
    // The undo clears the opening values and takes the current weight back to 20.
    EXPECT_DOUBLE_EQ(g.WeightBeg, 0);
    EXPECT_DOUBLE_EQ(g.WeightCur, 20);
}

TEST_P(StockTest, WithOneStoreGoldPerStoreArraysStayButDiamondOnesMove)
{
    // With one store, the gold card's store 0 still holds the 5 it was given (the total goes
    // 20+5=25), while the diamond's store 0 goes 5+5=10 with the balance 10+5=15.
    books().settings().StoresCount = 1;
    saveSettings();
    const int gold = goldCard(QStringLiteral("G1"), 20, 100, 4);
    const int item = diamondCard(QStringLiteral("D1"), 10, 100);
    const TInvLineRec gl = line(int(InvoiceKind::Purchase), 0, gold, 5, 1, 0);
    const TInvLineRec dl = line(int(InvoiceKind::Purchase), 1, item, 5, 1, 0);
    ASSERT_TRUE(change(gl.Kind, 0, gl, false));
    ASSERT_TRUE(change(dl.Kind, 1, dl, false));
    TGoldRec g;
    ASSERT_TRUE(ReadGold(books(), gold, &g));
    EXPECT_DOUBLE_EQ(g.WeightCur, 25);
    EXPECT_DOUBLE_EQ(g.WeightInvCur.at(0), 5);
    TDiamondRec d;
    ASSERT_TRUE(ReadDiamond(books(), item, &d));
    EXPECT_DOUBLE_EQ(d.CurBal, 15);
    EXPECT_DOUBLE_EQ(d.Inventory.at(0), 10);
}

TEST_P(StockTest, ALineWithoutAStoreChangesOnlyTheTotals)
{
    const int gold = goldCard(QStringLiteral("G1"), 20, 100, 4);
    const int piece = product(QStringLiteral("P1"), TProdKind::pkGold, 1);
    TGoldRec before;
    ASSERT_TRUE(ReadGold(books(), gold, &before));
    // Store -1: the gold total rises 20+5=25, but the per-store weights and quantities stay as
    // they were.
    TInvLineRec l = line(int(InvoiceKind::In), 0, gold, 5, 1, -1);
    ASSERT_TRUE(change(l.Kind, 0, l, false));
    TGoldRec g;
    ASSERT_TRUE(ReadGold(books(), gold, &g));
    EXPECT_DOUBLE_EQ(g.WeightCur, 25);
    EXPECT_EQ(g.WeightInvCur, before.WeightInvCur);
    EXPECT_EQ(g.QtyInvCur, before.QtyInvCur);

    // The piece's InvQty goes 1+2=3, and its per-store stock stays the default, empty TProdStock.
    l = line(int(InvoiceKind::In), 2, piece, 0, 2, -1);
    ASSERT_TRUE(change(l.Kind, 2, l, false));
    TProdRec p;
    ASSERT_TRUE(ReadProduct(books(), &p, piece));
    EXPECT_EQ(p.InvQty, 3);
    TProdStock stock;
    ASSERT_TRUE(ReadProductStock(books(), piece, &stock));
    EXPECT_EQ(stock, TProdStock());
    // The search copy shows the new quantity.
    const auto hlp = rows("FileProdHlp");
    // One help row, since this test saves a single product.
    ASSERT_EQ(hlp.size(), 1);
    EXPECT_EQ(hlp[0][8].toInt(), 3);
}

TEST_P(StockTest, ALineWhoseProductOrGoldCardIsGoneChangesNothingAndDoesNotFail)
{
    const auto before = stockTables();
    TInvHeadRec head;
    // Seq 999 names no card, since no card was saved in this test. Items type 1 is left out
    // because a missing diamond item does fail; the next test shows this.
    for (int type : {0, 2, 3}) {
        const TInvLineRec l = line(int(InvoiceKind::Sales), type, 999, 1, 1);
        EXPECT_TRUE(change(l.Kind, type, l, false)) << type;
        EXPECT_TRUE(PostLineStock(books(), l, head)) << type;
        EXPECT_TRUE(UpdateLineCost(books(), l, head)) << type;
    }
    EXPECT_EQ(stockTables(), before);
    EXPECT_TRUE(m_prompt.allTexts().isEmpty()) << allTexts();
}

TEST_P(StockTest, MissingCardsAreReportedWithTheirMessages)
{
    // A missing gold card fails and prompts; a missing diamond card fails without any message.
    EXPECT_FALSE(ChangeGoldBalance(books(), 999, true, 0, 1));
    EXPECT_EQ(m_prompt.allTexts(), QStringList{QStringLiteral("Please Check Gold Balances")});
    m_prompt.clear();
    EXPECT_FALSE(ChangeDiamondBalance(books(), 999, true, 0, 1));
    EXPECT_TRUE(m_prompt.allTexts().isEmpty()) << allTexts();
    const TInvLineRec l = line(int(InvoiceKind::Sales), 1, 999, 1, 1);
    TInvHeadRec head;
    EXPECT_FALSE(PostLineStock(books(), l, head));
    EXPECT_EQ(m_prompt.allTexts(), QStringList{QStringLiteral("Error in change qty please check files and re-save.")});
    m_prompt.clear();
    EXPECT_FALSE(UpdateLineCost(books(), l, head));
    EXPECT_EQ(m_prompt.allTexts(), QStringList{QStringLiteral("Error in cost calculation")});
}

TEST_P(StockTest, UndoingADiamondStockInvoiceOfAnotherWeightIsReportedAndClearsTheOpening)
{
    const int item = diamondCard(QStringLiteral("D1"), 10, 100);
    // A stock invoice of 4 on a balance of 10 gives an opening of 4, a balance of 14 and an
    // opening cost equal to the line's price of 120.
    const TInvLineRec l = line(int(InvoiceKind::StockInvoice), 1, item, 4, 1);
    TInvHeadRec head;
    ASSERT_TRUE(PostLineStock(books(), l, head));
    ASSERT_TRUE(UpdateLineCost(books(), l, head));
    TDiamondRec d;
    ASSERT_TRUE(ReadDiamond(books(), item, &d));
    EXPECT_DOUBLE_EQ(d.BegBal, 4);
    EXPECT_DOUBLE_EQ(d.CurBal, 14);
    EXPECT_DOUBLE_EQ(d.CostOpen, 120);
    TInvLineRec other = l;
    other.Weight = 3;
    // Undoing with weight 3 instead of 4 is reported with the card's code. The opening is still
    // cleared, and the balance drops by the undone 3 to 11.
    ASSERT_TRUE(change(l.Kind, 1, other, true));
    EXPECT_EQ(m_prompt.allTexts(), QStringList{QStringLiteral("Error in Diamond Balance D1")});
    ASSERT_TRUE(ReadDiamond(books(), item, &d));
    EXPECT_DOUBLE_EQ(d.BegBal, 0);
    EXPECT_DOUBLE_EQ(d.CurBal, 11);
}

TEST_P(StockTest, AProductLineRefreshesTheProductCostAndAGoldStockInvoiceTheCardPrice)
{
    const int piece = product(QStringLiteral("W1"), TProdKind::pkWatch, 0);
    const int gold = goldCard(QStringLiteral("G1"));
    // A purchase stored earlier at price 300 is what the product's row takes after UpdateLineCost,
    // not this line's price of 120.
    storeLine(int(InvoiceKind::Purchase), 2, piece, QDate(2026, 5, 1), 0, 300, 1);
    TInvLineRec l = line(int(InvoiceKind::Purchase), 2, piece, 0, 1);
    TInvHeadRec head;
    ASSERT_TRUE(UpdateLineCost(books(), l, head));
    EXPECT_DOUBLE_EQ(rows("FilePrd")[0][57].toDouble(), 300);
    l = line(int(InvoiceKind::StockInvoice), 0, gold, 1, 1);
    // For a gold stock invoice, the line's price becomes the card's Price.
    l.Price = 42;
    ASSERT_TRUE(UpdateLineCost(books(), l, head));
    TGoldRec g;
    ASSERT_TRUE(ReadGold(books(), gold, &g));
    EXPECT_DOUBLE_EQ(g.Price, 42);
}

TEST_P(StockTest, ATransferWithinOneStoreLeavesItsGoldAsItWas)
{
    const int gold = goldCard(QStringLiteral("G1"), 20, 100, 4);
    TGoldRec before;
    ASSERT_TRUE(ReadGold(books(), gold, &before));
    // Moving from store 1 to store 1 must leave every field of the card unchanged.
    const TInvLineRec l = line(int(InvoiceKind::Transfer), 0, gold, 3, 1, 1, 1);
    ASSERT_TRUE(change(l.Kind, 0, l, false));
    TGoldRec after;
    ASSERT_TRUE(ReadGold(books(), gold, &after));
    EXPECT_EQ(after, before);
}

// Stored codes: changing them breaks existing data folders.
TEST(StockCodes, KindsAndListsKeepTheirStoredValues)
{
    EXPECT_EQ(int(TProdKind::pkDiamond), 0);
    EXPECT_EQ(int(TProdKind::pkGold), 1);
    EXPECT_EQ(int(TProdKind::pkWatch), 2);
    EXPECT_EQ(int(TProdKind::pkTemplate), 3);
    EXPECT_EQ(int(TProdKind::pkProduct), 4);
    EXPECT_EQ(int(GoldItemKind::ProductItem), 1);
    EXPECT_EQ(int(GoldWageType::PerUnit), 1);
    EXPECT_EQ(int(ItemClass::SterlingSilver), 5);
    EXPECT_EQ(int(CostRule::Fixed), 1);
    EXPECT_EQ(int(DeleteType::Merge), 3);
    // Kinds 0, 3, 4 and 6 are incoming; 1, 2, 5, 7 and 8 are outgoing.
    for (int kind : {0, 3, 4, 6})
        EXPECT_TRUE(IsIncomingKind(kind)) << kind;
    for (int kind : {1, 2, 5, 7, 8})
        EXPECT_FALSE(IsIncomingKind(kind)) << kind;
}

ORV_BOTH_BACKENDS(StockTest);

} // namespace
} // namespace orv::test
