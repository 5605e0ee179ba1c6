#include "reports/ItemsInventory.h"
#include "reports/ProductSales.h"
#include "reports/SalesReports.h"
#include "reports/StockLists.h"

#include "posting/InvoiceRecords.h"
#include "posting/ProductCost.h"
#include "posting/StockCards.h"
#include "posting/StockFixture.h"
#include "reports/NordaRep.h"
#include "support/CliRunner.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace orv::test {
namespace {

QString cell(const TLine &line, int f)
{
    return TNordaRep::field(line, f).section(QLatin1Char('\v'), 0, 0);
}

// Three stores; gold pieces P1 (one in store 1), P2 (one in store 1, two in
// store 2) and P3 (sold); a gold card G.
class InventorySalesTest : public StockFixture {
protected:
    void SetUp() override
    {
        StockFixture::SetUp();
        if (IsSkipped() || HasFailure())
            return;
        Settings &s = books().settings();
        s.block.setStoreName(0, QStringLiteral("Shop"));
        s.block.setStoreName(1, QStringLiteral("Safe"));
        s.block.setStoreName(2, QStringLiteral("Workshop"));
        saveSettings();
        p1 = piece(QStringLiteral("P1"), {1, 0, 0}, 100);
        p2 = piece(QStringLiteral("P2"), {1, 2, 0}, 40);
        p3 = piece(QStringLiteral("P3"), {0, 0, 0}, 70);
        goldCard(QStringLiteral("G"), 20, 100, 4);
        m_prompt.clear();
    }

    int piece(const QString &code, std::array<int, 3> stores, double handcraft)
    {
        TProdRec p = productRec(code, TProdKind::pkGold);
        p.InvQty = stores[0] + stores[1] + stores[2];
        p.Sold = p.InvQty > 0;
        p.Handcraft = handcraft;
        EXPECT_TRUE(SaveProduct(books(), p, 0, false, false)) << allTexts();
        TProdStock st;
        for (int i = 0; i < 3; ++i)
            st.Qty.set(i, stores[size_t(i)]);
        EXPECT_TRUE(SaveProductStock(books(), p.Seq, st));
        return p.Seq;
    }

    double cost(int seq)
    {
        TProdRec p;
        EXPECT_TRUE(ReadProduct(books(), &p, seq));
        return p.Cost;
    }

    // Sets fields of a stored line and its header.
    void setLine(int lineSeq, double costWage, double rate2, int account = 0)
    {
        Cursor d(books().db(), QStringLiteral("FileInvD"));
        ASSERT_TRUE(d.open());
        ASSERT_TRUE(d.findKey({lineSeq}));
        ASSERT_TRUE(d.edit());
        d.setValue(QStringLiteral("CostWage"), costWage);
        d.setValue(QStringLiteral("AccSeq"), account);
        ASSERT_TRUE(d.post());
        Cursor h(books().db(), QStringLiteral("FileInvH"));
        ASSERT_TRUE(h.open());
        ASSERT_TRUE(h.findKey({d.asInt(QStringLiteral("InvSeq"))}));
        ASSERT_TRUE(h.edit());
        h.setValue(QStringLiteral("Rate2"), rate2);
        ASSERT_TRUE(h.post());
    }

    TNordaRep rep;
    int p1 = 0, p2 = 0, p3 = 0;
};

ORV_BOTH_BACKENDS(InventorySalesTest);

enum { Code, Description, BarCode, Type, Reference, Cost, Whole, Retail, Balance, Total, Store1, Store2, Store3 };

TEST_P(InventorySalesTest, InventoryOfProductsInTheChosenStoresTotalsTheCardsBalances)
{
    struct Case {
        const char *what;
        bool all;
        QVector<bool> stores;
        QStringList codes, balances;
        double quantity;
    };
    const Case cases[] = {
        {"all stores", true, {}, {"P1", "P2"}, {"1.000", "3.000"}, 4},
        {"store 2 only: P1 is not there, P2 shows its two", false, {false, true, false}, {"P2"}, {"2.000"}, 3},
        {"stores 1 and 2", false, {true, true, false}, {"P1", "P2"}, {"1.000", "3.000"}, 4},
        {"the empty store", false, {false, false, true}, {}, {}, 0},
    };
    for (const Case &k : cases) {
        InventoryCriteria c;
        c.allStores = k.all;
        c.stores = k.stores;
        rep = TNordaRep();
        DeclareInventory(books(), c, &rep);
        const InventoryTotals t = FillInventory(books(), c, &rep);
        QStringList codes, balances;
        for (int i = 0; i + 1 < rep.lineCount(); ++i) {
            codes << cell(rep.lines()[i], Code);
            balances << cell(rep.lines()[i], Balance);
        }
        EXPECT_EQ(codes, k.codes) << k.what;
        EXPECT_EQ(balances, k.balances) << k.what;
        EXPECT_DOUBLE_EQ(t.quantity, k.quantity) << k.what;
        const double value = k.quantity == 0 ? 0 : cost(p2) * 3 + (k.quantity == 4 ? cost(p1) : 0);
        EXPECT_NEAR(t.value, value, 1e-9) << k.what;
        const TLine &closing = rep.lines().last();
        EXPECT_EQ(closing.Kind, lkHighlight) << k.what;
        EXPECT_EQ(cell(closing, Balance), QString::number(k.quantity)) << k.what;
    }
    // Per-store columns follow the checked stores.
    EXPECT_EQ(rep.colCount(), 13);
    EXPECT_EQ(rep.col(Store1).Title, QStringLiteral("Shop"));
    EXPECT_FALSE(rep.col(Store1).Visible);
    EXPECT_TRUE(rep.col(Store3).Visible);
}

TEST_P(InventorySalesTest, InventoryOfGoldCardsShowsWeightWageAndPiecesPerStore)
{
    InventoryCriteria c;
    c.items = InventoryItems::Gold;
    c.allStores = false;
    c.stores = {true, true, false};
    DeclareInventory(books(), c, &rep);
    const InventoryTotals t = FillInventory(books(), c, &rep);
    ASSERT_EQ(rep.lineCount(), 4);
    EXPECT_EQ(cell(rep.lines()[0], Code), QStringLiteral("G"));
    EXPECT_EQ(cell(rep.lines()[0], Balance), QStringLiteral("10.000")) << "5 g in each of the two stores";
    EXPECT_EQ(cell(rep.lines()[0], Store3), QStringLiteral("5.000"));
    EXPECT_EQ(cell(rep.lines()[1], Store1), QStringLiteral("25.00")) << "wage";
    EXPECT_EQ(cell(rep.lines()[2], Store2), QStringLiteral("1")) << "pieces";
    EXPECT_DOUBLE_EQ(t.quantity, 0);
}

TEST_P(InventorySalesTest, ProductSalesProfitIsSaleLessTheRecordedCostAndAReturnCancelsIt)
{
    const QDate day(2026, 3, 10);
    // P1 sold for a wage of 150 that cost 100, then returned; P2 sold for 180
    // at a cost of 60.
    // A partial account needs a father: 2 > 21 > 2102.
    account(QStringLiteral("2"), AccountKind::Main);
    account(QStringLiteral("21"), AccountKind::Main, QStringLiteral("2"));
    const int customer = account(QStringLiteral("2102"), AccountKind::Partial, QStringLiteral("21"));
    setLine(storeLine(int(InvoiceKind::Sales), 2, p1, day, 10, 0, 1, 0, 1, 150), 100, 1, customer);
    setLine(storeLine(int(InvoiceKind::Sales), 2, p2, day.addDays(1), 10, 0, 1, 0, 1, 180), 60, 1);
    setLine(storeLine(int(InvoiceKind::SalesReturn), 2, p1, day.addDays(2), 10, 0, 1, 0, 1, 150), 100, 1);
    storeLine(int(InvoiceKind::Sales), 2, p2, QDate(2026, 12, 1), 10, 0, 1, 0, 1, 999); // after the period

    ProductSalesCriteria c;
    c.begin = QDate(2026, 1, 1);
    c.end = QDate(2026, 6, 30);
    DeclareProductSales(books(), c, &rep);
    const ProductSalesTotals t = FillProductSales(books(), c, &rep);
    ASSERT_EQ(rep.lineCount(), 4);
    struct Row {
        const char *kind, *code, *cost, *sale, *profit, *percent;
    };
    const Row rows[] = {{"Sales", "P1", "100.00", "150.00", "50.00", "50.00"},
                        {"Sales", "P2", "60.00", "180.00", "120.00", "200.00"},
                        {"Sales Ret.", "P1", "100.00", "150.00", "50.00", "50.00"}};
    for (int i = 0; i < 3; ++i) {
        const TLine &l = rep.lines()[i];
        EXPECT_EQ(cell(l, 0), QLatin1String(rows[i].kind)) << i;
        EXPECT_EQ(cell(l, 1), QLatin1String(rows[i].code)) << i;
        EXPECT_EQ(cell(l, 6), QLatin1String(rows[i].cost)) << i;
        EXPECT_EQ(cell(l, 7), QLatin1String(rows[i].sale)) << i;
        EXPECT_EQ(cell(l, 8), QLatin1String(rows[i].profit)) << i;
        EXPECT_EQ(cell(l, 9), QLatin1String(rows[i].percent)) << i;
        EXPECT_EQ(cell(l, 13), QLatin1String(rows[i].profit)) << i;
    }
    EXPECT_EQ(cell(rep.lines()[0], 3), QStringLiteral("2102  Account 2102"));
    EXPECT_GT(ProductSalesRowInvoice(rep.lines()[0].Text), 0);
    // The return cancels P1's sale in every sum.
    EXPECT_DOUBLE_EQ(t.quantity, 1);
    EXPECT_DOUBLE_EQ(t.cost, 60);
    EXPECT_DOUBLE_EQ(t.sale, 180);
    EXPECT_EQ(cell(rep.lines()[3], 8), QStringLiteral("120.00"));
    EXPECT_EQ(cell(rep.lines()[3], 9), QStringLiteral("200.00%"));

    // A line without a cost: -100 %, never a division error.
    setLine(storeLine(int(InvoiceKind::Sales), 2, p3, day, 10, 0, 1, 0, 1, 80), 0, 1);
    rep = TNordaRep();
    DeclareProductSales(books(), c, &rep);
    FillProductSales(books(), c, &rep);
    bool seen = false;
    for (const TLine &l : rep.lines())
        if (cell(l, 1) == QStringLiteral("P3")) {
            EXPECT_EQ(cell(l, 9), QStringLiteral("-100.00"));
            seen = true;
        }
    EXPECT_TRUE(seen);
}

TEST_P(InventorySalesTest, GoldInventoryGroupsThePiecesInStockByCarat)
{
    DeclareGoldInventory(books(), {}, &rep);
    ASSERT_TRUE(FillGoldInventory(books(), {}, &rep));
    ASSERT_EQ(rep.lineCount(), 3) << "one carat, an empty row, the totals";
    // P1 and P2 (1 + 3 pieces of 10 g, 21 carat); P3 is sold.
    QStringList got;
    for (int f = 0; f < 5; ++f)
        got << cell(rep.lines()[0], f);
    EXPECT_EQ(got, (QStringList{"4", "40.000", "875.00", "35.000", "220.00"}));
    EXPECT_EQ(cell(rep.lines()[2], 3), QStringLiteral("35.000"));
    EXPECT_EQ(rep.lines()[2].Kind, lkHighlight);
}

TEST_P(InventorySalesTest, GoldListLeavesOutProductItemsUnlessAsked)
{
    StockListCriteria c;
    DeclareGoldList(books(), &rep);
    FillGoldList(books(), c, &rep);
    ASSERT_GE(rep.lineCount(), 2);
    EXPECT_EQ(cell(rep.lines()[0], 0), QStringLiteral("G"));
    EXPECT_EQ(cell(rep.lines()[0], 6), QStringLiteral("17.50")) << "20 g x 875 / 1000";
    c.showProducts = false;
    FillGoldList(books(), c, &rep);
    EXPECT_NE(cell(rep.lines()[0], 0), QStringLiteral("G"));
    EXPECT_EQ(cell(rep.lines()[0], 3), QStringLiteral("0")) << "the totals row alone";
}

TEST_P(InventorySalesTest, GoldBuyNetsPurchasesAgainstSalesAndPlacesPaymentsByDate)
{
    TGoldRec g18;
    g18.Code = QStringLiteral("G18");
    g18.Karat = 2; // 750
    ASSERT_TRUE(SaveGold(books(), g18, 0, false));
    const QDate day(2026, 4, 10);
    storeLine(int(InvoiceKind::Purchase), 0, g18.Seq, day, 10, 100);
    storeLine(int(InvoiceKind::Sales), 0, g18.Seq, day.addDays(1), 10, 100);
    GoldBuyCriteria c;
    c.begin = QDate(2026, 1, 1);
    c.end = QDate(2026, 12, 31);
    DeclareGoldBuy(books(), c, &rep);
    GoldBuyTotals t = FillGoldBuy(books(), c, &rep);
    EXPECT_DOUBLE_EQ(t.fine, 0);
    EXPECT_DOUBLE_EQ(t.value, 0);
    ASSERT_GE(rep.lineCount(), 2);
    EXPECT_EQ(cell(rep.lines()[0], 0), QStringLiteral("Purchase"));
    EXPECT_EQ(cell(rep.lines()[0], 4), QStringLiteral("750"));
    EXPECT_EQ(cell(rep.lines()[0], 7), QStringLiteral("1,000.00"));

    // A gold receipt of 4 g before every line: listed first, a purchase.
    Cursor pay(books().db(), QStringLiteral("FilePay"));
    ASSERT_TRUE(pay.open());
    ASSERT_TRUE(pay.insert());
    pay.setValue(QStringLiteral("AType"), 1);
    pay.setValue(QStringLiteral("Kind"), true);
    pay.setValue(QStringLiteral("GoldSeq"), g18.Seq);
    pay.setValue(QStringLiteral("Weight"), 4);
    pay.setValue(QStringLiteral("Num"), 1);
    pay.setValue(QStringLiteral("Date"), toDateTimeDouble(day.addDays(-5)));
    ASSERT_TRUE(pay.post()) << pay.lastError().toStdString();
    t = FillGoldBuy(books(), c, &rep);
    EXPECT_EQ(cell(rep.lines()[0], 0), QStringLiteral("Receipt from || Purchase"));
    EXPECT_DOUBLE_EQ(t.fine, -3000);
}

TEST_P(InventorySalesTest, CommandLineRendersTheInventoryAndTheSales)
{
    QTemporaryDir out;
    const QString file = out.filePath(QStringLiteral("inv.csv"));
    CliRun r = runCli({QStringLiteral("report"), folder(), QStringLiteral("inventory"), QStringLiteral("--stores"),
                       QStringLiteral("2"), QStringLiteral("--out"), file});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QStringList rows = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(rows.size(), 3) << "heading, P2, closing row";
    EXPECT_TRUE(rows[1].startsWith(QStringLiteral("P2,"))) << rows[1].toStdString();

    r = runCli({QStringLiteral("report"), folder(), QStringLiteral("inventory"), QStringLiteral("--stores"),
                QStringLiteral("9"), QStringLiteral("--out"), file});
    EXPECT_EQ(r.exitCode, 2) << "no such store";

    for (const char *name : {"product-sales", "gold-sales", "gold-buy", "customer-products"}) {
        r = runCli({QStringLiteral("report"), folder(), QLatin1String(name), QStringLiteral("--from"),
                    QStringLiteral("2026-01-01"), QStringLiteral("--to"), QStringLiteral("2026-12-31"),
                    QStringLiteral("--out"), out.filePath(QStringLiteral("s.csv"))});
        EXPECT_EQ(r.exitCode, 0) << name << r.err.toStdString();
    }
    for (const char *name : {"gold-inventory", "gold-list", "items-list", "stock", "final-accounts"}) {
        r = runCli({QStringLiteral("report"), folder(), QLatin1String(name), QStringLiteral("--out"),
                    out.filePath(QStringLiteral("s.xlsx"))});
        EXPECT_EQ(r.exitCode, 0) << name << r.err.toStdString();
    }
}

} // namespace
} // namespace orv::test
