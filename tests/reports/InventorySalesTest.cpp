/*
 * Exercises the inventory, items-list, gold-list, gold-inventory, product-sales and gold-buy
 * reports against the books a StockFixture builds. Each report is checked the same way: a Declare
 * call sets up the columns of a TNordaRep, a Fill call adds the rows and returns the totals, and
 * the test reads cells back with cell(). The fixture adds three named stores, the pieces P1 to P3
 * and the gold card G. The tests then add the invoices, payments and records they need. Several
 * tests also run the command line with the same criteria and read the CSV it writes, so both paths
 * are held to one result.
 */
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
#include <functional>
#include <tuple>

#include <gtest/gtest.h>

namespace orv::test {
namespace {

// Returns only the first part of field f. A field may hold several parts separated by vertical
// tabs, and the tests compare only the first part.
QString cell(const TLine &line, int f)
{
    return TNordaRep::field(line, f).section(QLatin1Char('\v'), 0, 0);
}

// Three stores; gold pieces P1 (one in store 1), P2 (one in store 1, two in
// store 2) and P3 (sold); a gold card G.
class InventorySalesTest : public StockFixture {
protected:
    // Runs once for each test. The store names must be saved before any report is declared,
    // because the inventory's per-store column titles are checked against them.
    void SetUp() override
    {
        StockFixture::SetUp();
        // The base setup may skip the test, for example when a backend is unavailable, or it may
        // fail. Building on top of either would only add misleading errors.
        if (IsSkipped() || HasFailure())
            return;
        Settings &s = books().settings();
        s.block.setStoreName(0, QStringLiteral("Shop"));
        s.block.setStoreName(1, QStringLiteral("Safe"));
        s.block.setStoreName(2, QStringLiteral("Workshop"));
        saveSettings();
        // The three arrays give the stock in stores 1 to 3. P3 is given no stock at all, so it
        // only appears in reports asked to list unavailable items.
        p1 = piece(QStringLiteral("P1"), {1, 0, 0}, 100);
        p2 = piece(QStringLiteral("P2"), {1, 2, 0}, 40);
        p3 = piece(QStringLiteral("P3"), {0, 0, 0}, 70);
        goldCard(QStringLiteral("G"), 20, 100, 4);
        m_prompt.clear();
    }

    // Saves a gold product and then its per-store stock. It returns the record's Seq, which
    // cost(), storeLine and setLine take as the product key.
    int piece(const QString &code, std::array<int, 3> stores, double handcraft)
    {
        TProdRec p = productRec(code, TProdKind::pkGold);
        // The stored quantity is the sum of the three stores. For example, P2 with {1, 2, 0} gets
        // 3.
        p.InvQty = stores[0] + stores[1] + stores[2];
        // Sold is set from the stock alone: true whenever any store holds the piece.
        p.Sold = p.InvQty > 0;
        p.Handcraft = handcraft;
        EXPECT_TRUE(SaveProduct(books(), p, 0, false, false)) << allTexts();
        TProdStock st;
        for (int i = 0; i < 3; ++i)
            st.Qty.set(i, stores[size_t(i)]);
        EXPECT_TRUE(SaveProductStock(books(), p.Seq, st));
        return p.Seq;
    }

    // Reads back the cost that the posting code stored. Expected report values are built from it
    // rather than from a hard-coded number.
    double cost(int seq)
    {
        TProdRec p;
        EXPECT_TRUE(ReadProduct(books(), &p, seq));
        return p.Cost;
    }

    // Sets fields of a stored line and its header.
    void setLine(int lineSeq, double costWage, double rate2, int account = 0)
    {
        // The line is found by its own key. Its InvSeq then leads to the header, so the line must
        // be read before the header can be located.
        Cursor d(books().db(), QStringLiteral("FileInvD"));
        // ASSERT in a void helper returns only from the helper. The caller carries on, and its
        // later expectations report the failure.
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

    // Shared by every test. Loops reset it before each case so rows from an earlier case never
    // carry over.
    TNordaRep rep;
    int p1 = 0, p2 = 0, p3 = 0;
};

// The macro supplies the parameter instantiation that the TEST_P tests below need.
ORV_BOTH_BACKENDS(InventorySalesTest);

// Column indexes of the inventory report, 0 to 12. That is why colCount is expected to be 13.
enum { Code, Description, BarCode, Type, Reference, Cost, Whole, Retail, Balance, Total, Store1, Store2, Store3 };

TEST_P(InventorySalesTest, InventoryOfProductsInTheChosenStoresTotalsTheCardsBalances)
{
    struct Case {
        const char *what;
        bool all;
        QVector<bool> stores;
        QStringList codes, balances;
        // The expected total quantity. It can differ from the balances shown, because the store-2
        // case lists P2 with 2.000 yet totals 3.
        double quantity;
    };
    const Case cases[] = {
        {"all stores", true, {}, {"P1", "P2"}, {"1.000", "3.000"}, 4},
        {"store 2 only: P1 is not there, P2 shows its two", false, {false, true, false}, {"P2"}, {"2.000"}, 3},
        {"stores 1 and 2", false, {true, true, false}, {"P1", "P2"}, {"1.000", "3.000"}, 4},
        {"the empty store", false, {false, false, true}, {}, {}, 0},
    };
    // Every case rebuilds the report from fresh criteria. After the loop, rep holds the last case,
    // store 3 only.
    for (const Case &k : cases) {
        InventoryCriteria c;
        c.allStores = k.all;
        c.stores = k.stores;
        rep = TNordaRep();
        DeclareInventory(books(), c, &rep);
        const InventoryTotals t = FillInventory(books(), c, &rep);
        QStringList codes, balances;
        // The last line is the closing row, so the loop stops one short of it.
        for (int i = 0; i + 1 < rep.lineCount(); ++i) {
            codes << cell(rep.lines()[i], Code);
            balances << cell(rep.lines()[i], Balance);
        }
        EXPECT_EQ(codes, k.codes) << k.what;
        EXPECT_EQ(balances, k.balances) << k.what;
        EXPECT_DOUBLE_EQ(t.quantity, k.quantity) << k.what;
        // P2's three pieces are always counted. P1 is added only in the cases whose total is 4,
        // and the empty store gives 0.
        const double value = k.quantity == 0 ? 0 : cost(p2) * 3 + (k.quantity == 4 ? cost(p1) : 0);
        EXPECT_NEAR(t.value, value, 1e-9) << k.what;
        const TLine &closing = rep.lines().last();
        EXPECT_EQ(closing.Kind, lkHighlight) << k.what;
        // The closing row prints the plain number, such as "4", while item rows print three
        // decimals.
        EXPECT_EQ(cell(closing, Balance), QString::number(k.quantity)) << k.what;
    }
    // Per-store columns follow the checked stores.
    EXPECT_EQ(rep.colCount(), 13);
    // The title comes from the store name saved in SetUp. Visibility follows the last case's
    // choice, store 3 alone.
    EXPECT_EQ(rep.col(Store1).Title, QStringLiteral("Shop"));
    EXPECT_FALSE(rep.col(Store1).Visible);
    EXPECT_TRUE(rep.col(Store3).Visible);
}

// The codes of the report's rows that have one, and whether the closing row
// is there.
QStringList listedCodes(const TNordaRep &rep, bool *closing = nullptr)
{
    // Item rows only. Highlighted rows are skipped, as are rows with an empty code, such as the
    // extra wage and pieces rows of gold cards.
    QStringList codes;
    for (const TLine &l : rep.lines())
        if (l.Kind != lkHighlight && !cell(l, Code).isEmpty())
            codes << cell(l, Code);
    if (closing)
        *closing = !rep.lines().isEmpty() && rep.lines().last().Kind == lkHighlight;
    return codes;
}

TEST_P(InventorySalesTest, InventoryFiltersKeepAndDropTheRightItems)
{
    // The books run from 1 January to 30 June 2026.
    for (const QDate &d : {QDate(2026, 1, 1), QDate(2026, 6, 30)}) {
        // The first and last FileEnt dates fix the span of the books. The date cases below rely on
        // that span.
        Cursor e(books().db(), QStringLiteral("FileEnt"));
        ASSERT_TRUE(e.open() && e.insert());
        e.setValue(QStringLiteral("Date"), toDateTimeDouble(d));
        e.setValue(QStringLiteral("EntryNum"), 1);
        ASSERT_TRUE(e.post()) << e.lastError().toStdString();
    }
    // Besides P1 and P2 (gold, carat 1, no entry date) and the sold P3:
    // two watches, a diamond piece entered before the books begin and a
    // fixed-cost product entered after their last date.
    struct Piece {
        const char *code;
        TProdKind kind;
        int type, brand, carat;
        QDate input;
        std::array<int, 3> stores;
    };
    // D1 is entered before the span starts and D2 after it ends. Cases ending early count D1 as
    // entered on the first day, and cases starting late count D2 as entered on the last day.
    const Piece pieces[] = {
        {"W1", TProdKind::pkWatch, 0, 2, 1, {2026, 2, 10}, {1, 0, 0}},
        {"W2", TProdKind::pkWatch, 0, 0, 1, {2026, 5, 20}, {0, 0, 1}},
        {"D1", TProdKind::pkDiamond, 7, 0, 2, {2025, 11, 1}, {2, 0, 0}},
        {"D2", TProdKind::pkProduct, 8, 0, 2, {2026, 9, 1}, {0, 1, 0}},
    };
    for (const Piece &k : pieces) {
        TProdRec p = productRec(QLatin1String(k.code), k.kind);
        p.Type = k.type;
        p.WatchBrand = k.brand;
        p.Carat = k.carat;
        p.InputDate = toDateTimeDouble(k.input);
        p.InvQty = k.stores[0] + k.stores[1] + k.stores[2];
        // A fixed cost of 300 keeps the currency check exact: at a rate of 3.75 it gives 80.
        p.CostType = int(CostRule::Fixed);
        p.Cost = 300;
        ASSERT_TRUE(SaveProduct(books(), p, 0, false, false)) << allTexts();
        TProdStock st;
        for (int i = 0; i < 3; ++i)
            st.Qty.set(i, k.stores[size_t(i)]);
        ASSERT_TRUE(SaveProductStock(books(), p.Seq, st));
    }
    // A gold card with no weight. It is listed only when unavailable items are asked for.
    goldCard(QStringLiteral("G0"), 0, 0, 0);
    {
        TGoldRec g;
        ASSERT_TRUE(ReadGold(books(), goldCard(QStringLiteral("G18")), &g));
        g.Karat = 2;
        ASSERT_TRUE(SaveGold(books(), g, g.Seq, true)) << allTexts();
    }
    // S0 has a zero balance and S1 a balance of 10, so only S1 counts as in stock.
    diamondCard(QStringLiteral("S0"), 0);
    diamondCard(QStringLiteral("S1"), 10);

    // Kept as an int so the lambdas can copy it into criteria.kind by value.
    const int watch = int(TProdKind::pkWatch);
    struct Case {
        const char *what;
        std::function<void(InventoryCriteria &)> set;
        QStringList codes;
    };
    const QDate first(2026, 1, 1), last(2026, 6, 30);
    const Case cases[] = {
        {"no filter: what is in stock", [](InventoryCriteria &) {}, {"D1", "D2", "P1", "P2", "W1", "W2"}},
        {"Unavailable Items adds the sold piece", [](InventoryCriteria &c) { c.options[ioUnavailable] = true; },
         {"D1", "D2", "P1", "P2", "P3", "W1", "W2"}},
        {"Unavailable Items in store 3 lists every piece, held there or not",
         [](InventoryCriteria &c) {
             c.allStores = false;
             // With unavailable items on, the store choice stops filtering products. The expected
             // list holds every piece even though store 3 is empty.
             c.stores = {false, false, true};
             c.options[ioUnavailable] = true;
         },
         {"D1", "D2", "P1", "P2", "P3", "W1", "W2"}},
        {"kind Gold", [](InventoryCriteria &c) { c.kind = int(TProdKind::pkGold); }, {"P1", "P2"}},
        {"kind Gold with the sold one", [](InventoryCriteria &c) {
             c.kind = int(TProdKind::pkGold);
             c.options[ioUnavailable] = true;
         }, {"P1", "P2", "P3"}},
        {"watches of every brand", [=](InventoryCriteria &c) { c.kind = watch; }, {"W1", "W2"}},
        {"watches of brand 2", [=](InventoryCriteria &c) { c.kind = watch; c.watchBrand = 2; }, {"W1"}},
        {"watches without a brand", [=](InventoryCriteria &c) { c.kind = watch; c.watchBrand = 0; }, {"W2"}},
        {"a brand without the kind Watch is no filter", [](InventoryCriteria &c) { c.watchBrand = 2; },
         {"D1", "D2", "P1", "P2", "W1", "W2"}},
        {"class 7", [](InventoryCriteria &c) { c.productClass = 7; }, {"D1"}},
        {"with the kind Watch the class gives way to the brand",
         [=](InventoryCriteria &c) { c.kind = watch; c.productClass = 7; }, {"W1", "W2"}},
        {"carat 2", [](InventoryCriteria &c) { c.carat = 2; }, {"D1", "D2"}},
        {"carat 2 in store 2", [](InventoryCriteria &c) {
             c.carat = 2;
             c.allStores = false;
             c.stores = {false, true, false};
         }, {"D2"}},
        {"the books' span keeps every piece", [=](InventoryCriteria &c) { c.begin = first; c.end = last; },
         {"D1", "D2", "P1", "P2", "W1", "W2"}},
        {"inside the span: pieces without a date count from the first day",
         [](InventoryCriteria &c) { c.begin = {2026, 2, 1}; c.end = {2026, 5, 31}; }, {"W1", "W2"}},
        {"from the first day: the earlier piece counts as entered then",
         [=](InventoryCriteria &c) { c.begin = first; c.end = {2026, 3, 1}; }, {"D1", "P1", "P2", "W1"}},
        {"to the last day: the later piece counts as entered then",
         [=](InventoryCriteria &c) { c.begin = {2026, 6, 1}; c.end = last; }, {"D2"}},
        {"only an end", [](InventoryCriteria &c) { c.end = {2026, 2, 10}; }, {"D1", "P1", "P2", "W1"}},
        {"a period that ends before it begins", [](InventoryCriteria &c) { c.begin = {2026, 5, 1}; c.end = {2026, 4, 1}; },
         {}},
        {"the filters together", [=](InventoryCriteria &c) {
             c.kind = watch;
             c.carat = 1;
             c.end = {2026, 3, 31};
         }, {"W1"}},
        {"gold cards in stock", [](InventoryCriteria &c) { c.items = InventoryItems::Gold; }, {"G", "G18"}},
        {"gold cards with the empty one", [](InventoryCriteria &c) {
             c.items = InventoryItems::Gold;
             c.options[ioUnavailable] = true;
         }, {"G", "G0", "G18"}},
        {"gold cards of carat 2; the product filters do not apply", [](InventoryCriteria &c) {
             c.items = InventoryItems::Gold;
             c.carat = 2;
             c.kind = int(TProdKind::pkDiamond);
             c.begin = {2026, 6, 1};
         }, {"G18"}},
        {"gold cards in a store without weight", [](InventoryCriteria &c) {
             c.items = InventoryItems::Gold;
             c.allStores = false;
             c.stores = {false, false, false};
         }, {}},
        {"diamond items in stock", [](InventoryCriteria &c) { c.items = InventoryItems::Diamond; }, {"S1"}},
        {"diamond items with the empty one", [](InventoryCriteria &c) {
             c.items = InventoryItems::Diamond;
             c.options[ioUnavailable] = true;
         }, {"S0", "S1"}},
        {"diamond items of store 2, which holds none", [](InventoryCriteria &c) {
             c.items = InventoryItems::Diamond;
             c.allStores = false;
             c.stores = {false, true, false};
         }, {}},
    };
    // Every case must end with the closing row, even an empty one, since "Total of Items" defaults
    // on.
    for (const Case &k : cases) {
        InventoryCriteria c;
        k.set(c);
        rep = TNordaRep();
        DeclareInventory(books(), c, &rep);
        FillInventory(books(), c, &rep);
        bool closing = false;
        EXPECT_EQ(listedCodes(rep, &closing), k.codes) << k.what;
        EXPECT_TRUE(closing) << k.what;
    }

    // "Total of Items" off leaves the closing row out, and changes nothing else.
    InventoryCriteria c;
    // Turning the option off drops the closing row only. The totals are still returned: 9 is the
    // stock of D1, D2, P1, P2, W1 and W2.
    c.options[ioTotalOfItems] = false;
    rep = TNordaRep();
    DeclareInventory(books(), c, &rep);
    const InventoryTotals t = FillInventory(books(), c, &rep);
    bool closing = true;
    EXPECT_EQ(listedCodes(rep, &closing), (QStringList{"D1", "D2", "P1", "P2", "W1", "W2"}));
    EXPECT_FALSE(closing);
    EXPECT_DOUBLE_EQ(t.quantity, 9);

    // "Currency :" expresses the values in another currency: 300 at 3.75.
    books().settings().block.setCurrency(1, {QStringLiteral("Euro"), 2, QStringLiteral("E"), 3.75, 3.75});
    saveSettings();
    c = InventoryCriteria();
    c.productClass = 8;
    c.currency = 1;
    rep = TNordaRep();
    DeclareInventory(books(), c, &rep);
    const InventoryTotals euro = FillInventory(books(), c, &rep);
    // One item row plus the closing row.
    ASSERT_EQ(rep.lineCount(), 2);
    EXPECT_EQ(cell(rep.lines()[0], Cost), QStringLiteral("80.00"));
    EXPECT_EQ(cell(rep.lines()[0], Total), QStringLiteral("80.00"));
    EXPECT_EQ(cell(rep.lines()[1], Total), QStringLiteral("80.00"));
    EXPECT_DOUBLE_EQ(euro.value, 80);
    // -1 selects the product's own cost currency, so the stored 300 is shown unchanged.
    c.currency = -1;
    rep = TNordaRep();
    DeclareInventory(books(), c, &rep);
    FillInventory(books(), c, &rep);
    EXPECT_EQ(cell(rep.lines()[0], Cost), QStringLiteral("300.00")) << "the product cost currency";

    // The command line gives the same criteria the same effect.
    QTemporaryDir out;
    const QString file = out.filePath(QStringLiteral("inv.csv"));
    struct CliCase {
        QStringList args;
        QStringList codes;
    };
    // Each command line mirrors one of the criteria cases above and must list the same codes.
    const CliCase cli[] = {
        {{"--kind", "1", "--check", "Unavailable Items"}, {"P1", "P2", "P3"}},
        {{"--kind", "2", "--brand", "2"}, {"W1"}},
        {{"--type", "7"}, {"D1"}},
        {{"--carat", "2", "--stores", "2"}, {"D2"}},
        {{"--from", "2026-02-01", "--to", "2026-05-31"}, {"W1", "W2"}},
        {{"--items", "gold", "--carat", "2"}, {"G18"}},
        {{"--type", "8", "--currency", "1", "--uncheck", "Total of Items"}, {"D2"}},
    };
    for (const CliCase &k : cli) {
        const CliRun r =
            runCli(QStringList{QStringLiteral("report"), folder(), QStringLiteral("inventory")} + k.args
                   + QStringList{QStringLiteral("--out"), file});
        ASSERT_EQ(r.exitCode, 0) << k.args.join(' ').toStdString() << r.err.toStdString();
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        QStringList codes;
        const QStringList rows = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // Row 0 is the CSV heading. The code is the first comma-separated field, and empty codes,
        // as on the closing row, are skipped.
        for (qsizetype i = 1; i < rows.size(); ++i)
            if (const QString code = rows[i].section(QLatin1Char(','), 0, 0); !code.isEmpty())
                codes << code;
        EXPECT_EQ(codes, k.codes) << k.args.join(' ').toStdString();
        // Only the currency run is checked for the converted value, on its first data row.
        if (k.args.contains(QStringLiteral("--currency")))
            EXPECT_TRUE(rows.value(1).contains(QStringLiteral("80.00"))) << rows.value(1).toStdString();
    }
    // An unknown kind, an unknown option name, an invalid date and a non-numeric carat are each
    // rejected with exit code 2.
    for (const QStringList &bad : {QStringList{"--kind", "5"}, QStringList{"--check", "Nothing"},
                                   QStringList{"--from", "2026-13-01"}, QStringList{"--carat", "x"}}) {
        const CliRun r = runCli(QStringList{QStringLiteral("report"), folder(), QStringLiteral("inventory")} + bad
                                + QStringList{QStringLiteral("--out"), file});
        EXPECT_EQ(r.exitCode, 2) << bad.join(' ').toStdString();
    }
    // Reversed dates pass argument parsing but are refused with a message. The test only requires
    // a non-zero exit code here.
    const CliRun refused = runCli({QStringLiteral("report"), folder(), QStringLiteral("inventory"),
                                   QStringLiteral("--from"), QStringLiteral("2026-05-01"), QStringLiteral("--to"),
                                   QStringLiteral("2026-04-01"), QStringLiteral("--out"), file});
    EXPECT_NE(refused.exitCode, 0);
    EXPECT_TRUE(refused.err.contains(QStringLiteral("The end date is before the begin date."))) << refused.err.toStdString();
    // A period with only an end date is accepted: InventoryRefusal returns no message.
    InventoryCriteria open;
    open.end = QDate(2026, 4, 1);
    EXPECT_TRUE(InventoryRefusal(books(), open).isEmpty()) << "an open begin";
}

TEST_P(InventorySalesTest, ItemsListKeepsTheChosenShape)
{
    // R3 has a negative balance, so it appears only when not-available items are included. The
    // shapes are 1, 2 and 1.
    for (const auto &[code, shape, balance] : {std::tuple{"R1", 1, 5.0}, std::tuple{"R2", 2, 3.0},
                                               std::tuple{"R3", 1, -2.0}}) {
        TDiamondRec d;
        d.Code = QLatin1String(code);
        d.Type = shape;
        d.CurBal = balance;
        ASSERT_TRUE(SaveDiamond(books(), d, 0, false)) << allTexts();
    }
    struct Case {
        int shape;
        bool notAvailable;
        QStringList codes;
    };
    const Case cases[] = {
        {0, false, {"R1", "R2"}}, {0, true, {"R1", "R2", "R3"}}, {1, false, {"R1"}},
        {1, true, {"R1", "R3"}},  {2, true, {"R2"}},             {3, true, {}},
    };
    for (const Case &k : cases) {
        StockListCriteria c;
        c.shape = k.shape;
        c.notAvailable = k.notAvailable;
        rep = TNordaRep();
        DeclareItemsList(books(), &rep);
        FillItemsList(books(), c, &rep);
        QStringList codes;
        for (int i = 0; i + 1 < rep.lineCount(); ++i)
            codes << cell(rep.lines()[i], 0);
        EXPECT_EQ(codes, k.codes) << k.shape << k.notAvailable;
        // Column 5 of the closing row counts the listed items, so an empty list shows 0.
        EXPECT_EQ(cell(rep.lines().last(), 5), QString::number(k.codes.size())) << "the count of the closing row";
    }
    QTemporaryDir out;
    const CliRun r = runCli({QStringLiteral("report"), folder(), QStringLiteral("items-list"), QStringLiteral("--type"),
                             QStringLiteral("2"), QStringLiteral("--out"), out.filePath(QStringLiteral("i.csv"))});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    QFile f(out.filePath(QStringLiteral("i.csv")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QStringList rows = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // --type on the command line selects shape 2, which only R2 has.
    ASSERT_EQ(rows.size(), 3) << "heading, R2, closing row";
    EXPECT_TRUE(rows[1].startsWith(QStringLiteral("R2,"))) << rows[1].toStdString();
}

TEST_P(InventorySalesTest, InventoryOfGoldCardsShowsWeightWageAndPiecesPerStore)
{
    InventoryCriteria c;
    c.items = InventoryItems::Gold;
    c.allStores = false;
    c.stores = {true, true, false};
    // Stores 1 and 2 are chosen. G then spans three rows before the closing row, and the checks
    // read them as weight, wage and pieces.
    DeclareInventory(books(), c, &rep);
    const InventoryTotals t = FillInventory(books(), c, &rep);
    ASSERT_EQ(rep.lineCount(), 4);
    EXPECT_EQ(cell(rep.lines()[0], Code), QStringLiteral("G"));
    EXPECT_EQ(cell(rep.lines()[0], Balance), QStringLiteral("10.000")) << "5 g in each of the two stores";
    EXPECT_EQ(cell(rep.lines()[0], Store3), QStringLiteral("5.000"));
    EXPECT_EQ(cell(rep.lines()[1], Store1), QStringLiteral("25.00")) << "wage";
    EXPECT_EQ(cell(rep.lines()[2], Store2), QStringLiteral("1")) << "pieces";
    // The gold-card weights are not added to the total quantity, which stays 0.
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
    // Sets P1's recorded cost to 100 and the rate to 1. The report's cost column then shows 100
    // whatever the posting computed.
    setLine(storeLine(int(InvoiceKind::Sales), 2, p1, day, 10, 0, 1, 0, 1, 150), 100, 1, customer);
    setLine(storeLine(int(InvoiceKind::Sales), 2, p2, day.addDays(1), 10, 0, 1, 0, 1, 180), 60, 1);
    setLine(storeLine(int(InvoiceKind::SalesReturn), 2, p1, day.addDays(2), 10, 0, 1, 0, 1, 150), 100, 1);
    // Dated after the period's end, this sale must not appear in any row or total.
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
    // Profit is sale less cost, and the percent is profit over cost: 50 / 100 is 50 and 120 / 60
    // is 200. The return row shows the same positive figures as the sale it undoes.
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
        // Column 13 repeats the profit.
        EXPECT_EQ(cell(l, 13), QLatin1String(rows[i].profit)) << i;
    }
    EXPECT_EQ(cell(rep.lines()[0], 3), QStringLiteral("2102  Account 2102"));
    EXPECT_GT(ProductSalesRowInvoice(rep.lines()[0].Text), 0);
    // The return cancels P1's sale in every sum.
    EXPECT_DOUBLE_EQ(t.quantity, 1);
    EXPECT_DOUBLE_EQ(t.cost, 60);
    EXPECT_DOUBLE_EQ(t.sale, 180);
    EXPECT_EQ(cell(rep.lines()[3], 8), QStringLiteral("120.00"));
    // Only the closing row adds a percent sign to its percentage.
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
    // Empty criteria. P3 has no stock, so only P1 and P2 are grouped.
    DeclareGoldInventory(books(), {}, &rep);
    ASSERT_TRUE(FillGoldInventory(books(), {}, &rep));
    ASSERT_EQ(rep.lineCount(), 3) << "one carat, an empty row, the totals";
    // P1 and P2 (1 + 3 pieces of 10 g, 21 carat); P3 is sold.
    QStringList got;
    for (int f = 0; f < 5; ++f)
        got << cell(rep.lines()[0], f);
    // P1 and P2 give 4 pieces of 10 g, 40 g in all. At 875 per thousand that is 40 × 875 / 1000 =
    // 35 g of fine gold.
    EXPECT_EQ(got, (QStringList{"4", "40.000", "875.00", "35.000", "220.00"}));
    EXPECT_EQ(cell(rep.lines()[2], 3), QStringLiteral("35.000"));
    EXPECT_EQ(rep.lines()[2].Kind, lkHighlight);
}

TEST_P(InventorySalesTest, GoldListLeavesOutProductItemsUnlessAsked)
{
    StockListCriteria c;
    DeclareGoldList(books(), &rep);
    // Default criteria include the gold card G.
    FillGoldList(books(), c, &rep);
    ASSERT_GE(rep.lineCount(), 2);
    EXPECT_EQ(cell(rep.lines()[0], 0), QStringLiteral("G"));
    EXPECT_EQ(cell(rep.lines()[0], 6), QStringLiteral("17.50")) << "20 g x 875 / 1000";
    // rep is not reset before the second fill, so this expects FillGoldList to replace the earlier
    // rows rather than append to them.
    c.showProducts = false;
    FillGoldList(books(), c, &rep);
    EXPECT_NE(cell(rep.lines()[0], 0), QStringLiteral("G"));
    // With G left out, only the totals row remains, and column 3 shows its count of 0.
    EXPECT_EQ(cell(rep.lines()[0], 3), QStringLiteral("0")) << "the totals row alone";
}

TEST_P(InventorySalesTest, GoldBuyNetsPurchasesAgainstSalesAndPlacesPaymentsByDate)
{
    TGoldRec g18;
    g18.Code = QStringLiteral("G18");
    g18.Karat = 2; // 750
    // Karat 2 is shown as 750 in the report's column 4.
    ASSERT_TRUE(SaveGold(books(), g18, 0, false));
    const QDate day(2026, 4, 10);
    storeLine(int(InvoiceKind::Purchase), 0, g18.Seq, day, 10, 100);
    // The purchase and the sale are of the same weight, so fine weight and value both net to 0.
    // The purchase row still shows 10 × 100 = 1,000.00.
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
    // A gold receipt of 4 g on card G18, dated five days before the purchase. The report places
    // payments among the lines by date.
    pay.setValue(QStringLiteral("AType"), 1);
    pay.setValue(QStringLiteral("Kind"), true);
    pay.setValue(QStringLiteral("GoldSeq"), g18.Seq);
    pay.setValue(QStringLiteral("Weight"), 4);
    pay.setValue(QStringLiteral("Num"), 1);
    pay.setValue(QStringLiteral("Date"), toDateTimeDouble(day.addDays(-5)));
    ASSERT_TRUE(pay.post()) << pay.lastError().toStdString();
    // rep is reused as it stands, so the refill must replace the earlier rows.
    t = FillGoldBuy(books(), c, &rep);
    EXPECT_EQ(cell(rep.lines()[0], 0), QStringLiteral("Receipt from || Purchase"));
    // The receipt is not cancelled by a sale, so the fine total is 4 g × 750 = 3000, signed
    // negative.
    EXPECT_DOUBLE_EQ(t.fine, -3000);
}

TEST_P(InventorySalesTest, CommandLineRendersTheInventoryAndTheSales)
{
    QTemporaryDir out;
    const QString file = out.filePath(QStringLiteral("inv.csv"));
    // Store 2 holds only P2's two pieces. The CSV then has the heading, P2 and the closing row.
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
    // There are only three stores, so store 9 is rejected with exit code 2.
    EXPECT_EQ(r.exitCode, 2) << "no such store";

    // These reports take a period. The runs check only that each renders without error.
    for (const char *name : {"product-sales", "gold-sales", "gold-buy", "customer-products"}) {
        r = runCli({QStringLiteral("report"), folder(), QLatin1String(name), QStringLiteral("--from"),
                    QStringLiteral("2026-01-01"), QStringLiteral("--to"), QStringLiteral("2026-12-31"),
                    QStringLiteral("--out"), out.filePath(QStringLiteral("s.csv"))});
        EXPECT_EQ(r.exitCode, 0) << name << r.err.toStdString();
    }
    // These reports take no period, and they are written to an xlsx file instead of CSV.
    for (const char *name : {"gold-inventory", "gold-list", "items-list", "stock", "final-accounts"}) {
        r = runCli({QStringLiteral("report"), folder(), QLatin1String(name), QStringLiteral("--out"),
                    out.filePath(QStringLiteral("s.xlsx"))});
        EXPECT_EQ(r.exitCode, 0) << name << r.err.toStdString();
    }
}

} // namespace
} // namespace orv::test
