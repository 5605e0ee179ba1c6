/*
 * Checks the product, gold, diamond and new-item movement reports, and the command-line report,
 * against one set of March 2026 books that SetUp builds on each storage backend. SetUp saves a
 * purchase and a sale for the gold piece and for the gold card, two workshop operations on the
 * piece, a repair using the card's gold and a merge of the card's gold into a new piece. Each test
 * fills a TNordaRep by calling a Declare function and then a Fill function with a criteria struct.
 * It then reads the cells by column index. A test may change the criteria and fill the report
 * again.
 */
#include "invoices/InvoiceFixture.h"
#include "reports/ItemMovement.h"
#include "reports/NordaRep.h"
#include "reports/ProductMovement.h"
#include "reports/ReportText.h"
#include "reports/WorkshopReports.h"
#include "support/CliRunner.h"
#include "workshop/Workshop.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace orv::test {
namespace {

// Returns field f of a report line up to its first '\v'. Text after a '\v' is hidden data kept in
// the same field, so the first section alone is what the report shows.
QString cell(const TLine &line, int f)
{
    return TNordaRep::field(line, f).section(QLatin1Char('\v'), 0, 0);
}

// Turns a calendar day into the double date that the records store.
double day(int y, int m, int d)
{
    return toDateTimeDouble(QDate(y, m, d));
}

// A gold piece and a gold card that are bought on 1 March, worked on in
// the workshop and sold on 10 March.
class MovementReportsTest : public InvoiceFixture {
protected:
    void SetUp() override
    {
        InvoiceFixture::SetUp();
        // If the base fixture skipped this backend or failed, stop here so nothing is saved into
        // books that are not there.
        if (IsSkipped() || HasFailure())
            return;
        m_all.setFallback(true);
        // The workshop records and the stones-out setter post to the supplier account. A report
        // limited to the customer therefore leaves them out, as the gold-movement test checks.
        worker = supplier;
        // The piece is bought on 1 March at 10 g for 900 and sold on 10 March at 10.5 g for 1,200.
        // The product report shows these as its 900.00 and 1,200.00 totals and its 10.00 and 10.50
        // weights.
        ASSERT_TRUE(sell(InvoiceKind::Purchase, InvItemsType::Product, 1, {line(pGold, 10, 900)}));
        ASSERT_TRUE(sell(InvoiceKind::Sales, InvItemsType::Product, 10, {line(pGold, 10.5, 1200)}));
        // The card takes in 10 g, 2 pieces, on 1 March and gives out 4 g, 1 piece, with a wage of
        // 12 on 10 March. That wage is the gold report's whole profit, and it leaves a quantity of
        // 1.
        ASSERT_TRUE(sell(InvoiceKind::Purchase, InvItemsType::Gold, 1, {line(g21, 10, 60, 2)}));
        ASSERT_TRUE(sell(InvoiceKind::Sales, InvItemsType::Gold, 10, {line(g21, 4, 70, 1, 12)}));
        // The piece's size changed on 5 March and an expense charged to it
        // on 7 March.
        ASSERT_NE(operation(WorkshopOperation::ChangeSize, 5, pGold, 0, 10, 10.5, 5), 0);
        // Size change 10 → 10.5 shows as 0.50 g with a wage of 5. The expense carries a charge of
        // 3 and no weight. These become the Change Size (5.00) and Expense (3.00) totals.
        ASSERT_NE(operation(WorkshopOperation::Expense, 7, pGold, 0, 0, 0, 3), 0);
        // The card's gold: half a gram into a repair on 6 March, 3 grams
        // merged into a 21-carat chain piece on 8 March.
        ASSERT_NE(operation(WorkshopOperation::Repair, 6, pDiamond, g21, 2, 2.5, 4), 0);
        // A new gold piece that receives the merged gold, so that the merge has a destination.
        const int chainPiece = product(QStringLiteral("P4"), TProdKind::pkGold, 1, 6);
        // Taking 3 g out of the card moves the gold report's balance from 9.50 to 6.50.
        TMrgeRec m = NewMergeRecord(books());
        m.Date = day(2026, 3, 8);
        m.Source = g21;
        m.SrcWeight = 3;
        m.Destination = chainPiece;
        ASSERT_TRUE(SaveMerge(books(), m, false)) << m_all.allTexts().join(u'|').toStdString();
        // Kept so that the gold test can check that the merge row opens this merge.
        mergeSeq = m.Seq;
    }

    // One workshop operation saved as its window saves it, on a day of
    // March 2026; its Seq.
    int operation(WorkshopOperation op, int dayOfMarch, int product, int gold, double before, double after,
                  double wage)
    {
        // Builds a blank record of the operation's kind, then fills it as the workshop window
        // does. Callers assert that the returned Seq is non-zero, so a failed save also fails
        // SetUp.
        TSChRec r = NewWorkshopRecord(books(), int(op));
        r.Date = day(2026, 3, dayOfMarch);
        r.ItemSeq = product;
        r.GoldSeq = gold;
        r.AccSeq = worker;
        r.BefChange = before;
        r.AftChange = after;
        r.Wage = wage;
        EXPECT_TRUE(SaveWorkshopRecord(books(), r, false)) << m_all.allTexts().join(u'|').toStdString();
        return r.Seq;
    }

    // Saves one invoice of the given kind and item type, dated on the given day of March 2026. The
    // result is the fixture's save result, which SetUp asserts.
    bool sell(InvoiceKind kind, InvItemsType items, int dayOfMarch, const QVector<TInvLineRec> &lines)
    {
        TInvHeadRec h = head(kind, items);
        h.Date = day(2026, 3, dayOfMarch);
        return save(h, lines);
    }

    int worker = 0, mergeSeq = 0;
};

// Runs every TEST_P here once per storage backend.
ORV_BOTH_BACKENDS(MovementReportsTest);

TEST_P(MovementReportsTest, ProductMovementListsTheWorkshopThenThePurchaseAndSaleWithTheProfit)
{
    // Column indices of the product movement report, in logical order.
    enum { Kind, Date, Account, Voucher, Qty, Weight, Price, Total, Wage };
    ProductMovementCriteria c;
    // Starts from the defaults and narrows them to the gold piece, so every other criterion keeps
    // its default value.
    ProductMovementDefaults(books(), &c);
    c.product = pGold;
    TNordaRep rep;
    // Declaring sets the columns and titles from the criteria. Filling adds the rows, so the two
    // calls must come in this order.
    DeclareProductMovement(books(), c, &rep);
    FillProductMovement(books(), c, &rep);
    const QVector<TLine> &l = rep.lines();
    QStringList kinds;
    for (const TLine &line : l)
        kinds << cell(line, Kind) + QLatin1Char('/') + cell(line, Date);
    // Workshop rows come first in date order, then a blank row, then the invoices, then another
    // blank row. The totals follow, one row per kind, and end with Cost and Profit.
    ASSERT_EQ(kinds, QStringList({QStringLiteral("Change Size/05-03-2026"), QStringLiteral("Expense/07-03-2026"),
                                  QStringLiteral("/"), QStringLiteral("Purchase/01-03-2026"),
                                  QStringLiteral("Sales/10-03-2026"), QStringLiteral("/"),
                                  QStringLiteral("Totals/Handcraft"), QStringLiteral("Totals/Change Size"),
                                  QStringLiteral("Totals/Purchase"), QStringLiteral("Totals/Sales"),
                                  QStringLiteral("Totals/Expense"), QStringLiteral("Totals/Cost"),
                                  QStringLiteral("Totals/Profit")}))
        << kinds.join(u'|').toStdString();
    // The change-size row shows the weight gained, 10.5 − 10 = 0.50 g, and its wage of 5.
    EXPECT_EQ(cell(l[0], Weight), QStringLiteral("0.50"));
    EXPECT_EQ(cell(l[0], Wage), QStringLiteral("5.00"));
    EXPECT_EQ(cell(l[0], Voucher), QStringLiteral("1"));
    // The source decoded from a row's text and kind tells which document a double-click opens: a
    // workshop record here, an invoice for row 3.
    EXPECT_EQ(ProductMovementSourceOf(l[0].Text, l[0].Kind).kind, int(DocumentKind::WorkshopRecord));
    EXPECT_EQ(cell(l[3], Total), QStringLiteral("900.00"));
    EXPECT_EQ(ProductMovementSourceOf(l[3].Text, l[3].Kind).kind, int(DocumentKind::Invoice));
    EXPECT_EQ(cell(l[4], Total), QStringLiteral("1,200.00"));
    // l[7] is the Change Size total: the sum of its wages, 5.00. l[8] and l[9] carry the bought
    // and sold weights, and l[10] carries the expense of 3.
    EXPECT_EQ(cell(l[7], Total), QStringLiteral("5.00"));
    EXPECT_EQ(cell(l[8], Weight), QStringLiteral("10.00"));
    EXPECT_EQ(cell(l[9], Weight), QStringLiteral("10.50"));
    EXPECT_EQ(cell(l[10], Total), QStringLiteral("3.00"));

    // The piece is sold: profit is its sold price over its cost.
    TProdRec p;
    ASSERT_TRUE(ReadProduct(books(), &p, pGold));
    EXPECT_DOUBLE_EQ(p.GoldWeight, 10.5) << "the size change";
    ASSERT_FALSE(p.Sold);
    EXPECT_EQ(p.SoldPrice, 1200);
    // The cost must be non-zero because the profit percentage below divides by it.
    ASSERT_NE(p.Cost, 0);
    EXPECT_EQ(cell(l[11], Total), reportMoney(p.Cost, 2));
    EXPECT_EQ(cell(l[12], Total), reportMoney(1200 - p.Cost, 2));
    // The profit's Price cell is the markup on cost. For example, a cost of 1,000 would give 1200
    // / 1000 × 100 − 100 = 20.00%.
    EXPECT_EQ(cell(l[12], Price), reportMoney(1200 / p.Cost * 100 - 100, 2) + QLatin1Char('%'));

    // Only the sales: one kind, no workshop rows, no "Kind" column.
    c.instructions.fill(false);
    c.moves.fill(false);
    c.moves[1 + int(InvoiceKind::Sales)] = true;
    // Declared again because the Kind column's visibility and the last title depend on which kinds
    // are selected.
    DeclareProductMovement(books(), c, &rep);
    FillProductMovement(books(), c, &rep);
    EXPECT_FALSE(rep.col(Kind).Visible);
    EXPECT_EQ(rep.titles().last(), QStringLiteral("Movement : Sales"));
    ASSERT_GE(rep.lineCount(), 1);
    EXPECT_EQ(cell(rep.lines()[0], Date), QStringLiteral("10-03-2026"));
    EXPECT_EQ(cell(rep.lines()[0], Total), QStringLiteral("1,200.00"));
}

TEST_P(MovementReportsTest, GoldMovementInterleavesTheWorkshopByDateWithARunningBalance)
{
    // Column indices of the item movement report, in logical order.
    enum { Kind, Num, Date, Account, Weight, WageCost, Qty, Wage, Balance };
    ItemMovementCriteria c;
    ItemMovementDefaults(books(), &c);
    // gold = true makes item a gold card. The diamond test sets it false for a diamond card.
    c.gold = true;
    c.item = g21;
    TNordaRep rep;
    DeclareItemMovement(books(), c, &rep);
    FillItemMovement(books(), c, &rep);
    QStringList rows;
    for (const TLine &line : rep.lines())
        rows << cell(line, Kind) + QLatin1Char('/') + cell(line, Date) + QLatin1Char('/') + cell(line, Weight) +
                    QLatin1Char('/') + cell(line, Balance);
    // Rows run in date order and each one moves the balance: 0 + 10 = 10, − 0.5 = 9.5, − 3 = 6.5,
    // − 4 = 2.5. The closing rows carry no balance cell.
    EXPECT_EQ(rows, QStringList({QStringLiteral("Begining Balance//0.00/0.00"),
                                 QStringLiteral("Purchase/01-03-2026/10.00/10.00"),
                                 QStringLiteral("Repair/06-03-2026/0.50/9.50"),
                                 QStringLiteral("Merge/08-03-2026/3.00/6.50"),
                                 QStringLiteral("Sales/10-03-2026/4.00/2.50"),
                                 QStringLiteral("Current Balance//2.50/"), QStringLiteral("Profit//12.00/")}))
        << rows.join(u'|').toStdString() << ": the sale's wage of 12 over no wage cost is the profit";
    const QVector<TLine> &l = rep.lines();
    EXPECT_EQ(cell(l[4], Wage), QStringLiteral("12.00")) << "a sale shows its wage";
    EXPECT_EQ(cell(l[5], Qty), QStringLiteral("1")) << "2 bought, 1 sold";
    // The merge row's hidden source is the merge document with its Seq as the key. The opening row
    // has kind 0, so there is nothing to open.
    EXPECT_EQ(ItemMovementSourceOf(l[3].Text).kind, int(DocumentKind::Merge));
    EXPECT_EQ(ItemMovementSourceOf(l[3].Text).key, QString::number(mergeSeq));
    EXPECT_EQ(ItemMovementSourceOf(l[0].Text).kind, 0) << "the beginning opens nothing";

    // An account hides the merges; the workshop records are the worker's.
    c.account = customer;
    FillItemMovement(books(), c, &rep);
    rows.clear();
    for (const TLine &line : rep.lines())
        rows << cell(line, Kind);
    EXPECT_EQ(rows.mid(0, 4), QStringList({QStringLiteral("Begining Balance"), QStringLiteral("Purchase"),
                                           QStringLiteral("Sales"), QStringLiteral("Current Balance")}));
}

// 2 ct bought; on 3 March the piece's stones are set: 0.6 ct given with
// 0.1 returned (0.5 set), 0.3 ct given with 0.1 broken back into the same
// card (0.2 set). The balance is the card's own.
TEST_P(MovementReportsTest, DiamondMovementFollowsTheStonesOut)
{
    // Column indices of the item movement report for a diamond card.
    enum { Kind, Num, Date, Account, Weight, Amount, Total };
    // Buys 2 ct on card d1 at 400 before the stones go out, so the card has something to give.
    ASSERT_TRUE(sell(InvoiceKind::Purchase, InvItemsType::Diamond, 1, {line(d1, 2, 400)}));
    StonesOutHeader h;
    h.ProdSeq = pDiamond;
    h.SetGemsDate = day(2026, 3, 3);
    h.SetterSeq = worker;
    h.BrokenDiams = d1;
    // Given 6 stones of 0.6 ct, 1 stone of 0.1 ct comes back, so 0.5 ct is set.
    TProdDmdRec returned;
    returned.DiamSeq = d1;
    returned.OldQty = 6;
    returned.OldWeight = 0.6;
    returned.BrokQty = 1;
    returned.BrokWeight = 0.1;
    returned.Price = 400;
    returned.Calc = true;
    // Given 3 stones of 0.3 ct, 1 stone of 0.1 ct is broken and goes back into d1 through
    // BrokenDiams. The rest, 0.2 ct, is set.
    TProdDmdRec broken = returned;
    broken.OldQty = 3;
    broken.OldWeight = 0.3;
    broken.BrokQty = 0;
    broken.BrokWeight = 0;
    broken.BrokenQty = 1;
    broken.BrokenWeight = 0.1;
    ASSERT_TRUE(SaveStonesOut(books(), h, {returned, broken}, false)) << m_all.allTexts().join(u'|').toStdString();
    TDiamondRec card;
    ASSERT_TRUE(ReadDiamond(books(), d1, &card));
    EXPECT_DOUBLE_EQ(card.CurBal, 1.3) << "2 - 0.5 set - 0.3 given and not returned + 0.1 broken back";

    ItemMovementCriteria c;
    ItemMovementDefaults(books(), &c);
    c.gold = false;
    c.item = d1;
    TNordaRep rep;
    DeclareItemMovement(books(), c, &rep);
    FillItemMovement(books(), c, &rep);
    QStringList rows;
    for (const TLine &l : rep.lines())
        rows << cell(l, Kind) + QLatin1Char('/') + cell(l, Num) + QLatin1Char('/') + cell(l, Weight);
    // The Num column of a setting row is the product's code. A broken row shows the card's code
    // and name. The two settings total 0.7 ct, and with the 0.1 ct broken back the balance is
    // 1.30.
    EXPECT_EQ(rows, QStringList({QStringLiteral("Purchase/3/2.00"), QStringLiteral("Setting/P2/0.50"),
                                 QStringLiteral("Setting/P2/0.20"), QStringLiteral("Broken/D1  Diamond/0.10"),
                                 QStringLiteral("Current Balance//1.30")}))
        << rows.join(u'|').toStdString();
    // A setting row opens the stones-out document, keyed by the product code and not by a Seq.
    EXPECT_EQ(ItemMovementSourceOf(rep.lines()[1].Text).kind, int(DocumentKind::StonesOut));
    EXPECT_EQ(ItemMovementSourceOf(rep.lines()[1].Text).key, QStringLiteral("P2"));
}

TEST_P(MovementReportsTest, TheCommandLineWritesTheSameMovement)
{
    // The CSV files go into a temporary folder that is removed when the test ends.
    QTemporaryDir out;
    const QString file = out.filePath(QStringLiteral("gold.csv"));
    // Runs the report command on the fixture's books for card G21, limited to 2 March through 31
    // March.
    const test::CliRun r = test::runCli({QStringLiteral("report"), folder(), QStringLiteral("gold-movement"),
                                         QStringLiteral("--code"), QStringLiteral("G21"), QStringLiteral("--from"),
                                         QStringLiteral("2026-03-02"), QStringLiteral("--to"),
                                         QStringLiteral("2026-03-31"), QStringLiteral("--out"), file});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(f.readAll());
    // A CSV row begins with the kind, the number and the date, in the report's column order.
    EXPECT_TRUE(text.contains(QStringLiteral("Repair,1,06-03-2026"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("01-03-2026"))) << "the purchase is before the period";

    // An unknown code makes the command exit with status 1 and name the code on stderr.
    const test::CliRun missing = test::runCli({QStringLiteral("report"), folder(), QStringLiteral("item-movement"),
                                               QStringLiteral("--code"), QStringLiteral("NONE"),
                                               QStringLiteral("--out"), file});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_TRUE(missing.err.contains(QStringLiteral("No item has the code NONE"))) << missing.err.toStdString();

    const QString product = out.filePath(QStringLiteral("product.csv"));
    // The product report is run with no dates, so the rows from 5 and 10 March are included.
    const test::CliRun p = test::runCli({QStringLiteral("report"), folder(), QStringLiteral("product-movement"),
                                         QStringLiteral("--code"), QStringLiteral("P1"), QStringLiteral("--out"),
                                         product});
    ASSERT_EQ(p.exitCode, 0) << p.err.toStdString();
    QFile pf(product);
    ASSERT_TRUE(pf.open(QIODevice::ReadOnly));
    const QString ptext = QString::fromUtf8(pf.readAll());
    EXPECT_TRUE(ptext.contains(QStringLiteral("Change Size,05-03-2026"))) << ptext.toStdString();
    EXPECT_TRUE(ptext.contains(QStringLiteral("Sales,10-03-2026"))) << ptext.toStdString();
}

TEST_P(MovementReportsTest, NewItemsListsPiecesWithoutADateOnlyWithOldProducts)
{
    // Saves a 12 g gold piece with a handcraft of 30 in its own posting unit. ghDate is its date,
    // and 0 leaves it without one.
    auto piece = [&](const QString &code, double ghDate) {
        TProdRec p;
        p.Code = code;
        p.Name = code;
        p.Kind = int(TProdKind::pkGold);
        p.Carat = 1;
        p.Weight = 12;
        p.Handcraft = 30;
        p.UndCons = true;
        p.GHDate = ghDate;
        p.GHWorkerSeq = worker;
        p.InvQty = 1;
        PostingUnit unit(books());
        // begin must start a new unit, so that the commit below writes the product.
        EXPECT_EQ(unit.begin(), SaveStart::Started);
        EXPECT_TRUE(SaveProduct(books(), p, 0, false, false));
        EXPECT_TRUE(unit.commit());
    };
    piece(QStringLiteral("W1"), day(2026, 3, 2));
    piece(QStringLiteral("W2"), 0);
    NewItemsCriteria c;
    NewItemsDefaults(books(), &c);
    c.begin = QDate(2026, 1, 1);
    c.end = QDate(2026, 12, 31);
    TNordaRep rep;
    DeclareNewItems(books(), c, &rep);
    FillNewItems(books(), c, &rep);
    // Only W1 is listed, followed by a highlighted closing row. Column 4 holds its handcraft of
    // 30.00.
    ASSERT_EQ(rep.lineCount(), 2);
    EXPECT_EQ(cell(rep.lines()[0], 0), QStringLiteral("W1"));
    EXPECT_EQ(cell(rep.lines()[0], 4), QStringLiteral("30.00"));
    EXPECT_EQ(rep.lines()[1].Kind, lkHighlight);
    // oldProducts also lists pieces without a date. The closing row then counts 2 pieces and sums
    // a handcraft of 30 + 30 = 60.00.
    c.oldProducts = true;
    FillNewItems(books(), c, &rep);
    ASSERT_EQ(rep.lineCount(), 3);
    EXPECT_EQ(cell(rep.lines()[1], 0), QStringLiteral("W2"));
    EXPECT_EQ(cell(rep.lines()[2], 2), QStringLiteral("2")) << "pieces in the closing row";
    EXPECT_EQ(cell(rep.lines()[2], 4), QStringLiteral("60.00"));
}

} // namespace
} // namespace orv::test
