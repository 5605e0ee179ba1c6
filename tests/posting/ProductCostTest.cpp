/*
 * Tests product and item pricing: the average cost of a stone item from its invoice lines, and the
 * cost, wage and price fields a product read computes from its gold, stones and settings. It also
 * checks that saving products, gold cards and item cards keeps stored values and packages
 * consistent. Fixture helpers create item cards, stones on products and packages directly, and
 * read and save products through ReadProduct and SaveProduct. Tests that change settings call
 * saveSettings before the next read sees them. The stock valuation and the streamed pricing are
 * checked against the same numbers a single read gives.
 */
#include "StockFixture.h"
#include "posting/StockCursors.h"

#include <functional>
#include <tuple>

namespace orv::test {
namespace {

// Two consecutive dates, so a line on kDay2 falls after one on kDay1, and kDay1.addDays(-1) falls
// before both.
const QDate kDay1(2026, 5, 1);
const QDate kDay2(2026, 5, 2);

class ProductCostTest : public StockFixture {
protected:
    // Saves a new item card with a unique code (D1, D2, …), its opening balance, opening cost and
    // card price, and returns the Seq SaveDiamond set.
    int item(double begBal, double costOpen, double price)
    {
        TDiamondRec d;
        d.Code = QStringLiteral("D%1").arg(++m_items);
        d.BegBal = begBal;
        d.CostOpen = costOpen;
        d.Price = price;
        EXPECT_TRUE(SaveDiamond(books(), d, 0, false)) << allTexts();
        return d.Seq;
    }

    // Writes a stone row straight into FilePrdDmd without SaveProduct; the product's stone totals
    // show it on the next read. diamSeq names the item card the stone comes from.
    void stone(int prodSeq, double price, double weight, int diamSeq = 1)
    {
        Cursor c(books().db(), QStringLiteral("FilePrdDmd"));
        ASSERT_TRUE(c.open());
        ASSERT_TRUE(c.insert());
        c.setValue(QStringLiteral("ProdSeq"), prodSeq);
        c.setValue(QStringLiteral("DiamSeq"), diamSeq);
        c.setValue(QStringLiteral("Price"), price);
        c.setValue(QStringLiteral("Weight"), weight);
        ASSERT_TRUE(c.post()) << c.lastError().toStdString();
    }

    TProdRec read(int seq)
    {
        TProdRec p;
        EXPECT_TRUE(ReadProduct(books(), &p, seq)) << seq;
        return p;
    }

    // A zero Seq saves a new product and any other Seq updates that one; returns the Seq the save
    // filled in.
    int save(TProdRec p)
    {
        EXPECT_TRUE(SaveProduct(books(), p, p.Seq, p.Seq != 0, true)) << allTexts();
        return p.Seq;
    }

    void readAndSave(int seq)
    {
        TProdRec p = read(seq);
        ASSERT_TRUE(SaveProduct(books(), p, seq, true, true)) << allTexts();
    }

    // Writes a FilePack row whose member list is encoded by PackList, with a zero quantity for
    // each member.
    int package(const QString &code, const QVector<int> &members = {})
    {
        Cursor c(books().db(), QStringLiteral("FilePack"));
        EXPECT_TRUE(c.open());
        EXPECT_TRUE(c.insert());
        c.setValue(QStringLiteral("Code"), code);
        PackList l;
        l.items = members;
        l.qty = QVector<int>(members.size(), 0);
        QByteArray items, qty;
        EXPECT_TRUE(l.encode(&items, &qty));
        c.setValue(QStringLiteral("Items"), items);
        c.setValue(QStringLiteral("Qty"), qty);
        EXPECT_TRUE(c.post());
        return c.asInt(QStringLiteral("Seq"));
    }

    // Decodes the member list of the package with the given Seq.
    QVector<int> members(int pack)
    {
        Cursor c(books().db(), QStringLiteral("FilePack"));
        EXPECT_TRUE(c.open());
        EXPECT_TRUE(c.findKey({pack}));
        return PackList::decode(c.asBytes(QStringLiteral("Items")), c.asBytes(QStringLiteral("Qty"))).items;
    }

    int m_items = 0;
};

// Opening 10 ct at 100, a purchase of 10 ct at 200, a sale of 5 ct.
TEST_P(ProductCostTest, TheAverageItemCostFollowsPurchasesAndIgnoresSales)
{
    const int d = item(10, 100, 90);
    storeLine(int(InvoiceKind::Purchase), 1, d, kDay1, 10, 200);
    storeLine(int(InvoiceKind::Sales), 1, d, kDay2, 5, 400);
    EXPECT_DOUBLE_EQ(ItemCostAt(books(), d, kDay1.addDays(-1)), 90); // no line yet: the card price
    // Average after the purchase: (10 × 100 + 10 × 200) / 20 = 150. The sale on kDay2 takes stones
    // out at that cost and leaves the average unchanged.
    EXPECT_DOUBLE_EQ(ItemCostAt(books(), d, kDay1), 150);
    EXPECT_DOUBLE_EQ(ItemCostAt(books(), d, kDay2), 150);
}

TEST_P(ProductCostTest, APurchaseReturnTakesItsValueOffTheAverage)
{
    const int d = item(20, 150, 90);
    storeLine(int(InvoiceKind::PurchaseReturn), 1, d, kDay1, 5, 300);
    // 20 ct at 150 is 3000. Returning 5 ct at 300 takes off 1500, leaving 1500 over 15 ct, which
    // is 100.
    EXPECT_DOUBLE_EQ(ItemCostAt(books(), d, kDay1), 100);
}

TEST_P(ProductCostTest, AnItemWithoutLinesOrOpeningCostCostsItsCardPrice)
{
    EXPECT_DOUBLE_EQ(ItemCostAt(books(), item(0, 0, 77), kDay1), 77);
    const int opening = item(10, 0, 66);
    storeLine(int(InvoiceKind::Sales), 1, opening, kDay1, 2, 100);
    // An opening balance without an opening cost, followed by a sale, still falls back to the card
    // price 66.
    EXPECT_DOUBLE_EQ(ItemCostAt(books(), opening, kDay1), 66);
    // A stock-invoice line counts as a line but moves nothing.
    const int stocked = item(5, 40, 66);
    storeLine(int(InvoiceKind::StockInvoice), 1, stocked, kDay1, 5, 40);
    EXPECT_DOUBLE_EQ(ItemCostAt(books(), stocked, kDay2), 40);
    // An unknown item Seq costs 0.
    EXPECT_DOUBLE_EQ(ItemCostAt(books(), 999, kDay1), 0);
}

TEST_P(ProductCostTest, LinesOfOneDateAreTakenInTheReverseOfTheirOrder)
{
    // Purchase first, then a sale of everything: read backwards the sale
    // empties the stock before the purchase comes in at 200.
    const int d = item(10, 100, 90);
    storeLine(int(InvoiceKind::Purchase), 1, d, kDay1, 10, 200);
    storeLine(int(InvoiceKind::Sales), 1, d, kDay1, 10, 300);
    // Taken backwards, the sale of 10 ct empties the opening stock and then 10 ct arrive at 200,
    // so the average is 200 rather than 150.
    EXPECT_DOUBLE_EQ(ItemCostAt(books(), d, kDay1), 200);
}

TEST_P(ProductCostTest, ALineInAnotherCurrencyIsPricedInTheDiamondCurrency)
{
    const int d = item(0, 0, 90);
    storeLine(int(InvoiceKind::Purchase), 1, d, kDay1, 2, 100, 1, 1, 1.08);
    // The line's rate of 1.08 turns its price of 100 into 108.
    EXPECT_DOUBLE_EQ(ItemCostAt(books(), d, kDay1), 108);
}

TEST_P(ProductCostTest, RoundingCostTakesHalvesToTheEvenNeighbour)
{
    books().settings().block.setRoundingCost(true);
    saveSettings();
    // Half values go to the even neighbour: 1234.5 becomes 1234 and 1235.5 becomes 1236, while
    // 10.4 rounds down to 10.
    for (const auto &[wage, cost] : {std::pair{1234.5, 1234.0}, std::pair{1235.5, 1236.0}, std::pair{10.4, 10.0}}) {
        TProdRec p = productRec(QStringLiteral("R%1").arg(wage), TProdKind::pkGold);
        // With no gold weight the cost is the handcraft alone, so the rounding shows directly.
        p.GoldWeight = 0;
        p.Handcraft = wage;
        EXPECT_DOUBLE_EQ(read(save(p)).Cost, cost) << wage;
    }
}

TEST_P(ProductCostTest, AGoldProductWithCalculatedPriceSellsItsWagesByTheFactors)
{
    Settings &s = books().settings();
    s.GoldRetPerAdd = 1.5;
    s.GoldWhoPerAdd = 1.2;
    saveSettings();
    TProdRec p = productRec(QStringLiteral("G1"), TProdKind::pkGold);
    p.Handcraft = 100;
    p.Others = 20;
    const TProdRec r = read(save(p));
    // Price is the gold price per gram; the expected values fit 10 g of gold worth 500.
    EXPECT_DOUBLE_EQ(r.Price, 50);
    // Wages of 100 + 20 = 120, sold at GoldRetPerAdd 1.5, give 180.
    EXPECT_DOUBLE_EQ(r.WageSale, 180);
    // Retail is 500 + 180 = 680, wholesale is 500 + 120 × 1.2 = 644, and cost is 500 + 120 = 620.
    EXPECT_DOUBLE_EQ(r.Retail, 680);
    EXPECT_DOUBLE_EQ(r.WholePrice, 644);
    EXPECT_DOUBLE_EQ(r.Cost, 620);
    EXPECT_DOUBLE_EQ(r.ExtrasTotal, 120);

    // With "Gold Loss for Gold Items" the loss factor weighs the gold.
    books().settings().block.setGoldLossForGoldItems(true);
    saveSettings();
    p.Seq = r.Seq;
    p.GHGoldLess = 1.1;
    const TProdRec withLoss = read(save(p));
    // The loss factor 1.1 makes the gold 11 g, worth 550: cost is 550 + 120 = 670 and retail is
    // 550 + 180 = 730.
    EXPECT_DOUBLE_EQ(withLoss.Cost, 670);
    EXPECT_DOUBLE_EQ(withLoss.Retail, 730);
}

TEST_P(ProductCostTest, ADiamondProductCostsItsGoldChainWagesAndStones)
{
    Settings &s = books().settings();
    s.RetailP = 2;
    s.WholeP = 1.5;
    s.block.setChainPrice(5);
    saveSettings();
    TProdRec p = productRec(QStringLiteral("D1"), TProdKind::pkDiamond);
    p.GoldWeight = 2;
    p.GHGoldLess = 1.1;
    p.Weight2 = 1;
    p.Handcraft = 10;
    p.Settings = 20;
    p.Polish = 3;
    p.Others = 4;
    p.Tax = 5;
    const int seq = save(p);
    stone(seq, 100, 0.5);
    const TProdRec r = read(seq);
    // One stone priced 100 on a weight of 0.5 gives a DiamTotal of 50.
    EXPECT_DOUBLE_EQ(r.DiamTotal, 50);
    EXPECT_DOUBLE_EQ(r.GoldPrice2, 55);
    EXPECT_DOUBLE_EQ(r.GoldLoss2, 1);
    // 257 equals 2 g × 1.1 at 50 (110), plus GoldPrice2 55, plus ExtrasTotal 92.
    EXPECT_DOUBLE_EQ(r.Cost, 257);
    // Retail is the cost × RetailP 2 = 514, and wholesale is the cost × WholeP 1.5 = 385.5.
    EXPECT_DOUBLE_EQ(r.Retail, 514);
    EXPECT_DOUBLE_EQ(r.WholePrice, 386); // 385.5, halves to even
    EXPECT_DOUBLE_EQ(r.ExtrasTotal, 92);
    // GoldWeight stays as given, while Weight carries 2 × 1.1 = 2.2.
    EXPECT_DOUBLE_EQ(r.GoldWeight, 2);
    EXPECT_DOUBLE_EQ(r.Weight, 2.2); // the weight charged
}

TEST_P(ProductCostTest, StoredZeroLossFactorsReadAsTheirDefaults)
{
    TProdRec p = productRec(QStringLiteral("D1"), TProdKind::pkDiamond);
    p.GHGoldLess = 0;
    p.GoldLoss2 = 0;
    p.Weight = 1; // keeps the charged weight off the loss factor
    const TProdRec r = read(save(p));
    // Zero loss factors are replaced on read: GHGoldLess by the loss setting 1.1 and GoldLoss2 by
    // 1.
    EXPECT_DOUBLE_EQ(r.GHGoldLess, 1.1);
    EXPECT_DOUBLE_EQ(r.GoldLoss2, 1);
    // Without GHOldWeight the gold weight is the charged weight over the loss setting.
    Cursor c(books().db(), QStringLiteral("FilePrd"));
    ASSERT_TRUE(c.open() && c.findKey({r.Seq}) && c.edit());
    c.setValue(QStringLiteral("GHOldWeight"), 0.0);
    c.setValue(QStringLiteral("Weight"), 5.5);
    ASSERT_TRUE(c.post());
    // 5.5 over the loss setting 1.1 gives 5.
    EXPECT_DOUBLE_EQ(read(r.Seq).GoldWeight, 5);
}

// A save reads its pieces again and again inside its transaction; whatever
// writes a product there, the next read shows it, and a rollback undoes it.
TEST_P(ProductCostTest, AReadInsideATransactionShowsEveryWriteMadeInIt)
{
    TProdRec a = productRec(QStringLiteral("D1"), TProdKind::pkDiamond);
    a.Handcraft = 10;
    a.Weight = 1;
    const int seqA = save(a);
    const int seqB = product(QStringLiteral("G1"));
    // B's handcraft before the transaction, for the check after the rollback.
    const double handcraftB = read(seqB).Handcraft;
    Database &db = books().db();
    ASSERT_TRUE(db.startTransaction());

    struct Write {
        const char *what;
        std::function<void()> write;
        int seq;
        std::function<double(const TProdRec &)> field;
        double expected;
    };
    // Both products are read before each write, so a read afterwards that returned the earlier
    // values would fail the check.
    const Write writes[] = {
        {"a cursor's edit", [&] {
             Cursor c(db, QStringLiteral("FilePrd"));
             ASSERT_TRUE(c.open() && c.findKey({seqA}) && c.edit());
             c.setValue(QStringLiteral("Handcraft"), 20.0);
             ASSERT_TRUE(c.post());
         }, seqA, [](const TProdRec &p) { return p.Handcraft; }, 20},
        {"a stone added", [&] { stone(seqA, 100, 0.5); }, seqA, [](const TProdRec &p) { return p.DiamTotal; }, 50},
        {"a stone added in a write of the product", [&] {
             // The stone is added while a OneProductWrite is held for the product: 50 + 40 × 0.5 =
             // 70.
             const OneProductWrite w(books(), seqA);
             stone(seqA, 40, 0.5);
         }, seqA, [](const TProdRec &p) { return p.DiamTotal; }, 70},
        {"a save of the product", [&] {
             TProdRec p = read(seqA);
             p.Others = 7;
             save(p);
         }, seqA, [](const TProdRec &p) { return p.Others; }, 7},
        {"a change of its stock field", [&] {
             const OneProductWrite w(books(), seqB);
             // The stock field of B changes while a write of B is held.
             ASSERT_TRUE(ChangeStockFields(books(), QStringLiteral("FilePrd"), QStringLiteral("Seq"), seqB,
                                           {StockSet("Handcraft", 3)}));
         }, seqB, [](const TProdRec &p) { return p.Handcraft; }, 3},
        {"a change of another product", [&] {
             // A is changed with no OneProductWrite held.
             ASSERT_TRUE(ChangeStockFields(books(), QStringLiteral("FilePrd"), QStringLiteral("Seq"), seqA,
                                           {StockSet("Polish", 4)}));
         }, seqA, [](const TProdRec &p) { return p.Polish; }, 4},
    };
    for (const Write &w : writes) {
        SCOPED_TRACE(w.what);
        read(seqA);
        read(seqB);
        w.write();
        EXPECT_DOUBLE_EQ(w.field(read(w.seq)), w.expected);
    }
    // The product the last write left alone reads as written before it.
    EXPECT_DOUBLE_EQ(read(seqB).Handcraft, 3);
    EXPECT_DOUBLE_EQ(read(seqA).Others, 7);

    // The rollback undoes every write: A's handcraft returns to 10, its stones are gone, and B's
    // handcraft returns to its earlier value.
    ASSERT_TRUE(db.rollback());
    EXPECT_DOUBLE_EQ(read(seqA).Handcraft, 10);
    EXPECT_DOUBLE_EQ(read(seqA).DiamTotal, 0);
    EXPECT_DOUBLE_EQ(read(seqB).Handcraft, handcraftB);
}

TEST_P(ProductCostTest, APieceInStockReadsTodaysPriceAndASoldPieceItsStoredOne)
{
    const int seq = product(QStringLiteral("G1"));
    // The piece's carat sells at 50; raising carat index 1 to 60 shows on the next read while the
    // piece is in stock.
    EXPECT_DOUBLE_EQ(read(seq).Price, 50);
    CaratRecord c21 = books().settings().block.carat(1);
    c21.salePrice = 60;
    books().settings().block.setCarat(1, c21);
    saveSettings();
    TProdRec p = read(seq);
    EXPECT_DOUBLE_EQ(p.Price, 60);
    // With Sold set to false, the saved price 60 is kept and the later change to 70 is not read.
    p.Sold = false;
    save(p);
    c21.salePrice = 70;
    books().settings().block.setCarat(1, c21);
    saveSettings();
    EXPECT_DOUBLE_EQ(read(seq).Price, 60);
}

TEST_P(ProductCostTest, AFixedCostInItsOwnCurrencyIsTheStoredCostSoldOrNot)
{
    TProdRec p = productRec(QStringLiteral("W1"), TProdKind::pkWatch);
    p.CostType = int(CostRule::Fixed);
    p.Cost = 123.45;
    const int seq = save(p);
    // A purchase line at 500 leaves a fixed cost as stored.
    storeLine(int(InvoiceKind::Purchase), 2, seq, kDay1, 0, 500);
    EXPECT_DOUBLE_EQ(ProductCost(books(), seq, 0, kDay2), 123.45);
    p = read(seq);
    p.Sold = false;
    save(p);
    EXPECT_DOUBLE_EQ(ProductCost(books(), seq, 0, kDay2), 123.45);
    // In another currency at today's rates.
    EXPECT_DOUBLE_EQ(ProductCost(books(), seq, 1, kDay2), 123.45 / 1.08);
}

TEST_P(ProductCostTest, AProductCostsTheAverageOfItsPurchasesInTheAskedCurrency)
{
    TProdRec p = productRec(QStringLiteral("W1"), TProdKind::pkWatch);
    p.GoldWeight = 0;
    const int seq = save(p);
    storeLine(int(InvoiceKind::Purchase), 2, seq, QDate(2026, 5, 1), 0, 100, 2);
    storeLine(int(InvoiceKind::Purchase), 2, seq, QDate(2026, 5, 2), 0, 200, 2);
    storeLine(int(InvoiceKind::Sales), 2, seq, QDate(2026, 5, 3), 0, 900, 1);
    storeLine(int(InvoiceKind::Purchase), 2, seq, QDate(2026, 5, 4), 0, 250, 1);
    EXPECT_DOUBLE_EQ(ProductCost(books(), seq, 0, QDate(2026, 5, 1)), 100);
    // Purchases of 2 at 100 and 2 at 200 average 150. The sale of 1 leaves 3 at 150, and adding 1
    // at 250 gives (450 + 250) / 4 = 175.
    EXPECT_DOUBLE_EQ(ProductCost(books(), seq, 0, QDate(2026, 5, 3)), 150);
    EXPECT_DOUBLE_EQ(ProductCost(books(), seq, 0, QDate(2026, 5, 4)), 175);
    EXPECT_DOUBLE_EQ(ProductCost(books(), seq, 1, QDate(2026, 5, 4)), 175 / 1.08);
    EXPECT_TRUE(m_prompt.allTexts().isEmpty()) << allTexts();
    // An unknown product costs 0 and reports a read error.
    EXPECT_DOUBLE_EQ(ProductCost(books(), 999, 0, kDay1), 0);
    EXPECT_EQ(m_prompt.allTexts(), QStringList{QStringLiteral("Error in read record.")});
}

// Reading and saving a product that nothing changed leaves its stored row as
// it was, for every kind (the first save stores the prices of today).
TEST_P(ProductCostTest, ReadingAndSavingAnUnchangedProductLeavesItUnchanged)
{
    books().settings().GoldRetPerAdd = 1.5;
    books().settings().RetailP = 2;
    books().settings().block.setChainPrice(5);
    saveSettings();
    const int pack = package(QStringLiteral("PK1"));
    QVector<int> seqs;
    // Kinds 0 to 4 each get one product in the same package. The product with Sold false is kept
    // out of it, so the package lists the first five.
    for (int kind = 0; kind <= 4; ++kind) {
        TProdRec p = productRec(QStringLiteral("K%1").arg(kind), TProdKind(kind));
        p.GHOldWeight = 7; // kept as stored by every kind but diamond products
        p.Weight2 = 1.5;
        p.Handcraft = 33.3;
        p.GHQty = 1;
        p.PackSeq = pack;
        p.CostCur = 1;
        seqs << save(p);
    }
    TProdRec sold = productRec(QStringLiteral("S1"), TProdKind::pkGold);
    sold.Sold = false;
    sold.Price = 44;
    seqs << save(sold);
    stone(seqs[0], 100, 0.5);
    // The first round stores the values derived today; only the second round must change nothing.
    for (int seq : seqs)
        readAndSave(seq);
    const auto products = rows("FilePrd");
    const auto help = rows("FileProdHlp");
    const auto packs = rows("FilePack");
    for (int seq : seqs)
        readAndSave(seq);
    EXPECT_EQ(rows("FilePrd"), products);
    EXPECT_EQ(rows("FileProdHlp"), help);
    EXPECT_EQ(rows("FilePack"), packs);
    EXPECT_EQ(members(pack), seqs.mid(0, 5));
    for (int kind : {2, 3, 4}) {
        const TProdRec r = read(seqs[kind]);
        // Kinds 2 to 4 read with a weight of 10 and keep the stored GHOldWeight of 7.
        EXPECT_DOUBLE_EQ(r.Weight, 10) << kind;
        EXPECT_DOUBLE_EQ(r.GHOldWeight, 7) << kind;
    }
    // With Sold false, the stored price 44 survives both rounds of saves.
    EXPECT_DOUBLE_EQ(read(seqs[5]).Price, 44);
}

TEST_P(ProductCostTest, AChangeOfTheWorkshopQuantityMovesTheStockQuantity)
{
    TProdRec p = read(product(QStringLiteral("P1"), TProdKind::pkGold, 1));
    p.GHQty = 1;
    ASSERT_TRUE(SaveProduct(books(), p, p.Seq, true, false));
    // Setting GHQty to 1 brings InvQty to 2, both in the record passed in and in the stored
    // product.
    EXPECT_EQ(p.InvQty, 2);
    EXPECT_EQ(read(p.Seq).InvQty, 2);
    EXPECT_EQ(rows("FileProdHlp")[0][8].toInt(), 2);
    p = read(p.Seq);
    // A second save with GHQty unchanged moves nothing more.
    ASSERT_TRUE(SaveProduct(books(), p, p.Seq, true, false));
    EXPECT_EQ(read(p.Seq).InvQty, 2);
}

TEST_P(ProductCostTest, SavingAProductRefusesMissingCaratTypeOrCodeAndADuplicateCode)
{
    struct Case {
        int carat, type;
        QString code;
        QString message;
    };
    const Case cases[] = {{-1, 0, QStringLiteral("A"), QStringLiteral("Please choose Carat")},
                          {1, -1, QStringLiteral("A"), QStringLiteral("Please choose type")},
                          {1, 0, QStringLiteral(" "), QStringLiteral("Please insert Code.")}};
    for (const Case &c : cases) {
        m_prompt.clear();
        TProdRec p = productRec(c.code, TProdKind::pkGold);
        p.Carat = c.carat;
        p.Type = c.type;
        // Each case fails with exactly one message and writes no row; a code of one space counts
        // as missing.
        EXPECT_FALSE(SaveProduct(books(), p, 0, false, false));
        EXPECT_EQ(m_prompt.allTexts(), QStringList{c.message});
    }
    EXPECT_TRUE(rows("FilePrd").isEmpty());
    product(QStringLiteral("A1"));
    TProdRec again = productRec(QStringLiteral("a1"), TProdKind::pkWatch);
    // "a1" clashes with "A1", so codes are compared without regard to case, and the row count
    // stays at 1.
    EXPECT_FALSE(SaveProduct(books(), again, 0, false, false));
    EXPECT_EQ(rows("FilePrd").size(), 1);
}

TEST_P(ProductCostTest, PackageListsFollowTheProductsPackage)
{
    const int first = package(QStringLiteral("PK1"));
    QVector<int> hundred;
    for (int i = 1; i <= 100; ++i)
        hundred << 1000 + i;
    // A package that already holds 100 members.
    const int full = package(QStringLiteral("PK2"), hundred);
    QVector<int> seqs;
    for (int i = 0; i < 3; ++i) {
        TProdRec p = productRec(QStringLiteral("P%1").arg(i), TProdKind::pkGold);
        p.PackSeq = first;
        seqs << save(p);
    }
    EXPECT_EQ(members(first), seqs);
    TProdRec second = read(seqs[1]);
    second.PackSeq = full;
    save(second);
    // Moving the product to another package drops it from its old one.
    EXPECT_EQ(members(first), (QVector<int>{seqs[0], seqs[2]}));
    // The list of 100 is left as it was, while the product still records its new package.
    EXPECT_EQ(members(full), hundred);
    EXPECT_EQ(read(seqs[1]).PackSeq, full);
}

TEST_P(ProductCostTest, GoldAndItemCardsKeepTheirStoredBalancesWhenReadAndSaved)
{
    TGoldRec g;
    g.Code = QStringLiteral("G1");
    g.WageType = int(GoldWageType::PerUnit);
    g.WeightCur = 20.12345;
    g.WeightBeg = 3.00049;
    g.WageCur = 500;
    g.QtyCur = 4;
    g.WageInvCur.set(2, 250);
    g.WageInvBeg.set(1, 12.5);
    ASSERT_TRUE(SaveGold(books(), g, 0, false));
    TGoldRec r;
    ASSERT_TRUE(ReadGold(books(), g.Seq, &r));
    // The read rounds the current weight to three decimals and derives GramCostWage as WageCur 500
    // / QtyCur 4 = 125.
    EXPECT_DOUBLE_EQ(r.WeightCur, 20.123);
    EXPECT_DOUBLE_EQ(r.GramCostWage, 125);
    const auto inv = rows("FileGoldInv", "GoldIdx");
    r.Name = QStringLiteral("Chain");
    // Saving the read card with only the name changed leaves the inventory rows untouched and the
    // stored weights unrounded.
    ASSERT_TRUE(SaveGold(books(), r, r.Seq, true));
    EXPECT_EQ(rows("FileGoldInv", "GoldIdx"), inv);
    const auto card = rows("FileGld")[0];
    EXPECT_DOUBLE_EQ(card[15].toDouble(), 20.12345);
    EXPECT_DOUBLE_EQ(card[14].toDouble(), 3.00049);
    EXPECT_EQ(card[4].toString(), QStringLiteral("Chain"));
    EXPECT_DOUBLE_EQ(card[10].toDouble(), 125);
    // An opening value the caller changed is written.
    r.WeightBeg = 4;
    ASSERT_TRUE(SaveGold(books(), r, r.Seq, true));
    EXPECT_DOUBLE_EQ(rows("FileGld")[0][14].toDouble(), 4);

    g = TGoldRec();
    g.WageType = int(GoldWageType::PerUnit);
    g.WageCur = 500;
    g.Code = QStringLiteral("G2");
    ASSERT_TRUE(SaveGold(books(), g, 0, false));
    ASSERT_TRUE(ReadGold(books(), g.Seq, &r));
    // With QtyCur left unset, GramCostWage reads as 0.
    EXPECT_DOUBLE_EQ(r.GramCostWage, 0);

    m_prompt.clear();
    g.Code.clear();
    EXPECT_FALSE(SaveGold(books(), g, 0, false));
    EXPECT_EQ(m_prompt.allTexts(), QStringList{QStringLiteral("Please insert Code.")});
}

TEST_P(ProductCostTest, AnItemBarcodeBelongsToOneItem)
{
    TDiamondRec d;
    d.Code = QStringLiteral("D1");
    d.Barcode = QStringLiteral("ABC");
    d.BegBal = 1.23456;
    ASSERT_TRUE(SaveDiamond(books(), d, 0, false));
    TDiamondRec r;
    ASSERT_TRUE(ReadDiamond(books(), d.Seq, &r));
    // BegBal reads rounded to three decimals, yet a resave of the read card leaves the stored row
    // as it was.
    EXPECT_DOUBLE_EQ(r.BegBal, 1.235);
    EXPECT_EQ(r.Barcode, QStringLiteral("ABC"));
    const auto card = rows("FileDmd");
    ASSERT_TRUE(SaveDiamond(books(), r, r.Seq, true)) << allTexts();
    EXPECT_EQ(rows("FileDmd"), card);

    TDiamondRec other;
    other.Code = QStringLiteral("D2");
    other.Barcode = QStringLiteral(" abc ");
    // " abc " matches "ABC" once it is trimmed and compared without regard to case, so the save is
    // refused.
    EXPECT_FALSE(SaveDiamond(books(), other, 0, false));
    EXPECT_EQ(m_prompt.allTexts(), QStringList{QStringLiteral("Barcode is already existing with another item.")});
    m_prompt.clear();
    other.Barcode.clear();
    other.Code.clear();
    EXPECT_FALSE(SaveDiamond(books(), other, 0, false));
    EXPECT_EQ(m_prompt.allTexts(), QStringList{QStringLiteral("Please insert Code.")});
}

TEST_P(ProductCostTest, StockValuationAddsUpCardsWorkAndReadyProducts)
{
    TGoldRec scrap;
    scrap.Code = QStringLiteral("S");
    scrap.Karat = 1;
    scrap.WeightCur = 10;
    ASSERT_TRUE(SaveGold(books(), scrap, 0, false));
    TGoldRec items;
    items.Code = QStringLiteral("I");
    items.Karat = 2; // 750, shown in 21 carat (875)
    items.Kind = int(GoldItemKind::ProductItem);
    items.WeightCur = 7;
    items.WageCur = 40;
    ASSERT_TRUE(SaveGold(books(), items, 0, false));
    const int plain = item(0, 0, 100);
    const int bought = item(10, 100, 90);
    storeLine(int(InvoiceKind::Purchase), 1, 999, kDay1, 5, 1); // an item without a card
    storeLine(int(InvoiceKind::Purchase), 1, bought, kDay1, 10, 200);
    storeLine(int(InvoiceKind::Purchase), 1, bought, QDate(2026, 6, 1), 10, 900); // after the date
    for (const auto &[seq, weight] : {std::pair{plain, 10.0}, std::pair{bought, 20.0}})
        ASSERT_TRUE(ChangeStockFields(books(), QStringLiteral("FileDmd"), QStringLiteral("Seq"), seq,
                                      {StockDelta("CurBal", weight, kStockDecimals)}));

    TProdRec gold = productRec(QStringLiteral("G"), TProdKind::pkGold);
    gold.Handcraft = 100;
    gold.InvQty = 2;
    save(gold);
    TProdRec work = productRec(QStringLiteral("W"), TProdKind::pkDiamond);
    work.UndCons = true;
    work.GoldWeight = 2;
    work.GHGoldLess = 1.1;
    work.Handcraft = 30;
    work.Settings = 20;
    const int workSeq = save(work);
    stone(workSeq, 100, 0.25);
    TProdRec fixed = productRec(QStringLiteral("F"), TProdKind::pkWatch);
    fixed.CostType = int(CostRule::Fixed);
    fixed.Cost = 300;
    fixed.InvQty = 2;
    save(fixed);
    TProdRec none = productRec(QStringLiteral("N"), TProdKind::pkWatch);
    none.InvQty = 0;
    none.Handcraft = 1000;
    save(none);

    // Values stock on kDay2 with gold at 50 and weights shown at fineness 875; the call at the end
    // with 2 shows what the last argument does.
    const TStockValues v = StockValuation(books(), kDay2, 50, 875, 0, 1);
    EXPECT_DOUBLE_EQ(v.ScrapGoldWeight, 10);
    // Scrap gold: 10 g × 50 = 500.
    EXPECT_DOUBLE_EQ(v.ScrapGoldValue, 500);
    EXPECT_DOUBLE_EQ(v.ItemGoldWeight, 6); // 7 x 750 / 875
    EXPECT_DOUBLE_EQ(v.ItemGoldWage, 40);
    // Item gold: 6 g × 50 = 300.
    EXPECT_DOUBLE_EQ(v.ItemGoldValue, 300);
    EXPECT_DOUBLE_EQ(v.StonesWeight, 30);
    // Stones: 10 ct of the plain item at its card price of 100, plus 20 ct of the bought item at
    // its average of 150 on kDay2. The June purchase and the line without a card are left out.
    EXPECT_DOUBLE_EQ(v.StonesValue, 1000 + 150 * 20);
    EXPECT_NEAR(v.WorkGoldWeight, 2.2, 1e-12);
    EXPECT_DOUBLE_EQ(v.WorkWages, 50);
    // Work in progress: gold of 2 g × 1.1 = 2.2, wages of 30 + 20 = 50, and one stone at 100 ×
    // 0.25 = 25.
    EXPECT_DOUBLE_EQ(v.WorkStonesValue, 25);
    EXPECT_DOUBLE_EQ(v.ReadyGoldWeight, 20);
    // Ready pieces: the gold product's 10 g × InvQty 2 = 20 g, worth 1000, at a cost of 100 × 2 =
    // 200.
    EXPECT_DOUBLE_EQ(v.ReadyGoldValue, 1000);
    EXPECT_DOUBLE_EQ(v.ReadyCost, 200);
    // The fixed watch gives 300 × 2 = 600, and the watch with InvQty 0 adds nothing.
    EXPECT_DOUBLE_EQ(v.FixedCostValue, 600);
    EXPECT_TRUE(m_prompt.allTexts().isEmpty()) << allTexts();

    const TStockValues twice = StockValuation(books(), kDay2, 50, 875, 0, 2);
    // A last argument of 2 doubles the values.
    EXPECT_DOUBLE_EQ(twice.FixedCostValue, 1200);
    EXPECT_DOUBLE_EQ(twice.ScrapGoldValue, 1000);
}

TEST_P(ProductCostTest, StoneLinesOfAPieceInStockTakeTheirCardPriceOrAverageCostWithTheOptions)
{
    const int d = item(10, 100, 80);
    storeLine(int(InvoiceKind::Purchase), 1, d, kDay1, 10, 200); // average 150
    TProdRec p = productRec(QStringLiteral("D1"), TProdKind::pkDiamond);
    p.GoldWeight = 0;
    const int seq = save(p);
    stone(seq, 100, 0.5, d);
    // By default the stone line's own price counts: 100 × 0.5 = 50.
    EXPECT_DOUBLE_EQ(read(seq).DiamTotal, 50);
    books().settings().block.setOption(OptionFlag::ReadDiamondCostFromCard, true);
    saveSettings();
    // Taking the cost from the card gives 80 × 0.5 = 40, and the stone's cost shows as 80.
    EXPECT_DOUBLE_EQ(read(seq).DiamTotal, 40);
    EXPECT_DOUBLE_EQ(read(seq).Stones.value(0).Cost, 80);
    books().settings().block.setOption(OptionFlag::RealCostForDiamondsInProducts, true);
    saveSettings();
    // With real cost switched on as well, the item's average of 150 counts: 150 × 0.5 = 75.
    EXPECT_DOUBLE_EQ(read(seq).DiamTotal, 75);
    // A sold piece keeps its stored stones value.
    TProdRec sold = read(seq);
    sold.Sold = false;
    save(sold);
    storeLine(int(InvoiceKind::Purchase), 1, d, kDay2, 20, 300);
    // A later purchase that moves the item's average leaves the piece with Sold false at its
    // stored 75.
    EXPECT_DOUBLE_EQ(read(seq).DiamTotal, 75);
}

// The streamed pricing of many products gives each one exactly what
// ReadProduct gives it, in the index's order: kinds, cost rules, a sold
// piece, another cost currency with a rate of the day, stones with and
// without their cards, pieces under construction, with either option.
TEST_P(ProductCostTest, StreamedPricingEqualsReadProductForEveryPiece)
{
    const int d = item(10, 100, 80);
    storeLine(int(InvoiceKind::Purchase), 1, d, kDay1, 10, 200);
    // Sets a settings rate and a different FileCurMv rate dated today, so both paths must pick the
    // same rate.
    books().settings().block.setCurrencyRate(1, 3.75);
    saveSettings();
    {
        Cursor rate(books().db(), QStringLiteral("FileCurMv"));
        ASSERT_TRUE(rate.open() && rate.insert());
        rate.setValue(QStringLiteral("CurIdx"), 1);
        rate.setValue(QStringLiteral("Date"), toDateTimeDouble(books().today()));
        rate.setValue(QStringLiteral("Price"), 3.6);
        ASSERT_TRUE(rate.post()) << rate.lastError().toStdString();
    }
    QVector<int> seqs;
    const TProdKind kinds[] = {TProdKind::pkGold, TProdKind::pkDiamond, TProdKind::pkWatch};
    // The moduli spread kinds, cost currency, cost and price rules, Sold, UndCons and stones with
    // and without an item card over the twelve products. The codes mix upper and lower case, so
    // the index order matters.
    for (int i = 0; i < 12; ++i) {
        TProdRec p = productRec(QStringLiteral("%1P%2").arg(i % 2 ? QStringLiteral("a") : QStringLiteral("B")).arg(i),
                                kinds[i % 3]);
        p.GoldWeight = 1.5 + i;
        p.GHGoldLess = 1 + 0.01 * i;
        p.Handcraft = 10 * i;
        p.Settings = 3.5;
        p.Others = i % 4;
        p.Weight2 = i % 5 == 0 ? 0.75 : 0;
        p.CostCur = i % 4 == 3 ? 1 : 0;
        p.CostType = i % 6 == 5 ? int(CostRule::Fixed) : int(CostRule::Calculated);
        p.Cost = 123.45 * i;
        p.PriceType = i % 2 ? int(CostRule::Calculated) : int(CostRule::Fixed);
        p.Retail = 77;
        p.Sold = i % 7 != 6;
        p.UndCons = i % 5 == 4;
        p.InvQty = i % 3;
        const int seq = save(p);
        seqs << seq;
        for (int s = 0; s < i % 3; ++s)
            stone(seq, 100 + s, 0.25 * (s + 1), s == 0 ? d : 0);
    }
    // Options 0, 1 and 2 mean neither option, card cost only, and card cost with real cost.
    for (int options = 0; options < 3; ++options) {
        books().settings().block.setOption(OptionFlag::ReadDiamondCostFromCard, options >= 1);
        books().settings().block.setOption(OptionFlag::RealCostForDiamondsInProducts, options >= 2);
        saveSettings();
        for (bool underConstruction : {false, true}) {
            QVector<int> order;
            Cursor c(books().db(), QStringLiteral("FilePrd"), QStringLiteral("CodeIdx"));
            ASSERT_TRUE(c.open());
            // The expected order is the CodeIdx rows whose first key field equals
            // underConstruction.
            for (bool on = c.setRange({underConstruction}, {underConstruction}); on; on = c.next())
                order << c.asInt(QStringLiteral("Seq"));
            QVector<TProdRec> streamed;
            EXPECT_TRUE(ForEachPricedProduct(
                books(), underConstruction, QStringLiteral("CodeIdx"), {QStringLiteral("Code")},
                [](const TProdRec &p) { return p.Seq != 0; },
                [&](const TProdRec &p) {
                    streamed << p;
                    return true;
                }));
            QVector<int> streamedOrder;
            for (const TProdRec &p : std::as_const(streamed)) {
                streamedOrder << p.Seq;
                const TProdRec r = read(p.Seq);
                EXPECT_EQ(p.Code, r.Code);
                // Checked with EXPECT_EQ rather than a tolerance, so both paths must compute
                // identical doubles.
                for (const auto &[name, a, b] :
                     {std::tuple{"GoldWeight", p.GoldWeight, r.GoldWeight},
                      std::tuple{"ExtrasTotal", p.ExtrasTotal, r.ExtrasTotal}, std::tuple{"Cost", p.Cost, r.Cost},
                      std::tuple{"WholePrice", p.WholePrice, r.WholePrice},
                      std::tuple{"Retail", p.Retail, r.Retail}, std::tuple{"Price", p.Price, r.Price},
                      std::tuple{"GoldPrice2", p.GoldPrice2, r.GoldPrice2},
                      std::tuple{"DiamTotal", p.DiamTotal, r.DiamTotal},
                      std::tuple{"DiamRate", p.DiamRate, r.DiamRate},
                      std::tuple{"WageSale", p.WageSale, r.WageSale}})
                    EXPECT_EQ(a, b) << name << " of " << p.Code.toStdString() << " with options " << options;
                EXPECT_EQ(p.Stones.size(), r.Stones.size());
                for (int s = 0; s < p.Stones.size() && s < r.Stones.size(); ++s)
                    EXPECT_EQ(p.Stones[s].Price, r.Stones[s].Price) << p.Code.toStdString();
            }
            EXPECT_EQ(streamedOrder, order);
        }
    }
    EXPECT_TRUE(m_prompt.allTexts().isEmpty()) << allTexts();
}

TEST_P(ProductCostTest, AnItemWeightChangeRefreshesItsCurrentCost)
{
    const int d = item(10, 100, 80);
    storeLine(int(InvoiceKind::Purchase), 1, d, kDay1, 10, 200);
    books().setBooksDates(kDay1, kDay2);
    ASSERT_TRUE(ChangeDiamondBalance(books(), d, true, 1, 10));
    TDiamondRec r;
    ASSERT_TRUE(ReadDiamond(books(), d, &r));
    // The change brings CurBal and inventory 1 to 10 and recomputes CostCur as the average (10 ×
    // 100 + 10 × 200) / 20 = 150.
    EXPECT_DOUBLE_EQ(r.CurBal, 10);
    EXPECT_DOUBLE_EQ(r.Inventory.at(1), 10);
    EXPECT_DOUBLE_EQ(r.CostCur, 150);
}

TEST_P(ProductCostTest, ALineWhoseInvoiceIsGoneIsLeftOutOfTheItemCostAndEndsTheProductWalk)
{
    const int d = item(0, 0, 80);
    const int orphan = storeLine(int(InvoiceKind::Purchase), 1, d, kDay1, 10, 500);
    storeLine(int(InvoiceKind::Purchase), 1, d, kDay1, 10, 200);
    TProdRec p = productRec(QStringLiteral("W1"), TProdKind::pkWatch);
    p.GoldWeight = 0;
    const int seq = save(p);
    storeLine(int(InvoiceKind::Purchase), 2, seq, kDay1, 0, 100, 1);
    const int orphanProductLine = storeLine(int(InvoiceKind::Purchase), 2, seq, kDay2, 0, 900, 1);
    // Points both lines at an invoice Seq that no invoice row has.
    for (int line : {orphan, orphanProductLine}) {
        Cursor c(books().db(), QStringLiteral("FileInvD"));
        ASSERT_TRUE(c.open() && c.findKey({line}) && c.edit());
        c.setValue(QStringLiteral("InvSeq"), 9999);
        ASSERT_TRUE(c.post());
    }
    // The orphan line at 500 is skipped, leaving 10 ct at 200.
    EXPECT_DOUBLE_EQ(ItemCostAt(books(), d, kDay1), 200);
    // The walk stops at the orphan line on kDay2, so the cost stays at 100 and never takes in the
    // 900.
    EXPECT_DOUBLE_EQ(ProductCost(books(), seq, 0, kDay2), 100);
}

TEST_P(ProductCostTest, AnInStockGoldPriceIsConvertedOnceIntoThePiecesCostCurrency)
{
    books().settings().ProdCostCur = 2;
    saveSettings();
    TProdRec p = productRec(QStringLiteral("E1"), TProdKind::pkGold);
    p.CostCur = 1; // Euro at 1.08, the gold price being in Dollars
    const TProdRec r = read(save(p));
    // The gold price of 50 in Dollars is divided once by Euro's 1.08, and the cost of 10 g follows
    // as 10 × 50 / 1.08.
    EXPECT_DOUBLE_EQ(r.Price, 50 / 1.08);
    EXPECT_DOUBLE_EQ(r.Cost, 10 * 50 / 1.08);
}

ORV_BOTH_BACKENDS(ProductCostTest);

} // namespace
} // namespace orv::test
