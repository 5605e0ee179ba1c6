/*
 * Exercises saving, modifying and deleting invoices through the fixture's save and DeleteInvoice.
 * It checks the entry lines, stock weights, product states, totals and window checks that result.
 * Most tests build a header with head and lines with line, save them, then read back through
 * entryLines, goldRec, diamondRec or prod. Scripted prompts in m_all answer the questions a save
 * asks and collect its error texts, and dump compares whole tables before and after to show that a
 * refused or undone save leaves nothing. The last test pins stored codes and is not parameterized.
 */
#include "invoices/InvoiceFixture.h"

namespace orv {
namespace {

using Kind = ScriptedPrompt::Kind;
using test::InvoiceFixture;

class InvoiceTest : public InvoiceFixture {
protected:
    // Counts the rows of a table by name, used to confirm how many invoice headers or lines were
    // stored.
    qint64 rows(const char *table) { return books().db().rowCount(QLatin1String(table)); }
    // Only the error texts the scripted prompts collected, not the questions.
    QStringList errors() { return m_all.texts(Kind::Error); }
};

// Saving, modifying and deleting an invoice of every kind leaves the books
// as they were: every account and father, every card and store, every
// product state.
TEST_P(InvoiceTest, SaveModifyDeleteLeavesNoTrace)
{
    struct Case {
        const char *name;
        InvoiceKind kind;
        InvItemsType items;
        bool goldEntry;
        QVector<TInvLineRec> lines;
        QVector<TInvLineRec> back;
        // The positional initializers in cases fill these in order: discount, gold discount, wage
        // discount, then pay type. back holds the lines a Replace takes back.
        double discount = 0, gDis = 0, wDis = 0;
        int payType = 0;
    };
    TInvLineRec transferGold = line(g21, 3, 60);
    // Transfers move between stores: gold from store 0 to 2, diamonds from store 1 to 0.
    transferGold.Store = 0;
    transferGold.ToStore = 2;
    TInvLineRec transferDiamond = line(d1, 1.5, 500);
    transferDiamond.Store = 1;
    transferDiamond.ToStore = 0;
    const Case cases[] = {
        {"purchase gold", InvoiceKind::Purchase, InvItemsType::Gold, false, {line(g21, 10, 60, 1, 30)}, {}, 15},
        {"purchase diamonds", InvoiceKind::Purchase, InvItemsType::Diamond, false, {line(d1, 2.25, 480)}},
        {"purchase products", InvoiceKind::Purchase, InvItemsType::Product, false,
         {line(pGold, 10, 900, 1, 100, 60), line(pWatch, 0, 1500)}},
        {"purchase return gold", InvoiceKind::PurchaseReturn, InvItemsType::Gold, false, {line(g18, 4, 55)}},
        {"sale of gold for cash", InvoiceKind::Sales, InvItemsType::Gold, false,
         {line(g21, 10, 65, 1, 40), line(g18, 2.5, 57)}, {}, 10, 0, 0, int(PayType::Cash)},
        {"sale in gold entry", InvoiceKind::Sales, InvItemsType::Gold, true,
         {line(g21, 10, 65, 1, 50, 60), line(g18, 4, 57, 1, 20, 50)}, {}, 0, 0.5, 5},
        {"sale of products", InvoiceKind::Sales, InvItemsType::Product, false,
         {line(pGold, 10, 1000, 1, 100, 60), line(pDiamond, 4, 2500), line(pWatch, 0, 1800)}, {}, 100},
        {"sales return of a piece", InvoiceKind::SalesReturn, InvItemsType::Product, false, {line(pDiamond, 4, 2500)}},
        {"in diamonds", InvoiceKind::In, InvItemsType::Diamond, false, {line(d1, 1, 450)}},
        {"out products", InvoiceKind::Out, InvItemsType::Product, false, {line(pWatch, 0, 1200)}},
        {"stock invoice of gold", InvoiceKind::StockInvoice, InvItemsType::Gold, false, {line(g21, 12, 58, 3, 36)}},
        {"stock invoice of diamonds", InvoiceKind::StockInvoice, InvItemsType::Diamond, false, {line(d1, 7, 420)}},
        {"replace gold for gold", InvoiceKind::Replace, InvItemsType::Gold, false, {line(g21, 10, 60)},
         {line(g18, 5, 50)}},
        {"replace product for gold", InvoiceKind::Replace, InvItemsType::Product, false, {line(pGold, 10, 900)},
         {line(g18, 2, 50)}},
        {"transfer gold", InvoiceKind::Transfer, InvItemsType::Gold, false, {transferGold}},
        {"transfer diamonds", InvoiceKind::Transfer, InvItemsType::Diamond, false, {transferDiamond}},
    };
    m_all.setFallback(true); // every sold-information question: Yes
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The whole-table dump taken before each case is what the delete must restore.
        const test::TableDump before = dump();
        TInvHeadRec h = head(c.kind, c.items);
        h.GoldEntry = c.goldEntry;
        // ItemsType2 gives the item type of the taken-back lines; both Replace cases give back
        // gold.
        h.ItemsType2 = int(InvItemsType::Gold);
        h.Discount = c.discount;
        h.GDis_Amount = c.gDis;
        h.WDis_Amount = c.wDis;
        h.PayType = c.payType;
        ASSERT_TRUE(save(h, c.lines, c.back)) << m_all.allTexts().join(QLatin1Char('|')).toStdString();
        // Every given and taken-back line is one FileInvD row.
        EXPECT_EQ(rows("FileInvD"), c.lines.size() + c.back.size());
        // Only kinds that post an entry get a nonzero entry number.
        EXPECT_EQ(h.Entry == 0, !InvoiceHasEntry(h.Kind));
        if (h.Entry != 0)
            EXPECT_TRUE(IsEntryBalanced(books(), h.Entry));
        const int entry = h.Entry;

        // Modified: other weights and one line more.
        QVector<TInvLineRec> changed = c.lines;
        // The first line gains a gram and a copy of the original first line is appended, so the
        // row count grows by one.
        changed[0].Weight += 1;
        changed << c.lines[0];
        // The fourth argument saves over the stored invoice instead of adding a new one.
        ASSERT_TRUE(save(h, changed, c.back, true)) << m_all.allTexts().join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(h.Entry, entry) << "a modified invoice keeps its entry number";
        EXPECT_EQ(rows("FileInvD"), changed.size() + c.back.size());
        if (h.Entry != 0) {
            EXPECT_TRUE(IsEntryBalanced(books(), h.Entry));
            // Every line of the rewritten entry must point back to the invoice through MoveSeq.
            for (const TEntryRec &l : entryLines(h.Entry))
                EXPECT_EQ(l.MoveSeq, h.Seq);
        }

        ASSERT_TRUE(DeleteInvoice(books(), h.Seq)) << m_all.allTexts().join(QLatin1Char('|')).toStdString();
        const test::TableDump after = dump();
        EXPECT_TRUE(before == after) << firstDifference(before, after);
        // Clears the prompts so one case's texts do not reach the next.
        m_all.clear();
    }
}

TEST_P(InvoiceTest, MoneySaleEntry)
{
    TInvHeadRec h = head(InvoiceKind::Sales);
    h.Discount = 10;
    h.PayAmount = 200;
    h.Remarks = QStringLiteral("window");
    // 10 x 65 = 650 plus 2.5 x 57.3 = 143.25 gives 793.25; the discount of 10 leaves a net of
    // 783.25.
    ASSERT_TRUE(save(h, {line(g21, 10, 65), line(g18, 2.5, 57.3)}));
    EXPECT_DOUBLE_EQ(h.Amount, 793.25);
    EXPECT_DOUBLE_EQ(h.Net, 783.25);
    const int sales = def(DefaultAccount::Sales);
    const int discount = def(DefaultAccount::SalesDiscount);
    struct Expected {
        int account, tow;
        bool debit;
        double amount;
    };
    // Sales is credited with the gross, the customer debited with the net and the discount account
    // with 10, then the 200 paid is posted. Debits 783.25 + 10 + 200 and credits 793.25 + 200 both
    // make 993.25.
    const Expected expected[] = {
        {sales, customer, false, 793.25}, {customer, sales, true, 783.25}, {discount, customer, true, 10},
        {customer, cash, false, 200},     {cash, customer, true, 200},
    };
    const QVector<TEntryRec> lines = entryLines(h.Entry);
    ASSERT_EQ(lines.size(), 5);
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(lines[i].Account, expected[i].account);
        EXPECT_EQ(lines[i].Tow, expected[i].tow);
        EXPECT_EQ(lines[i].Debit, expected[i].debit);
        EXPECT_DOUBLE_EQ(lines[i].Amount, expected[i].amount);
        EXPECT_EQ(lines[i].MoveType, int(DocumentKind::Invoice));
        EXPECT_EQ(lines[i].Voucher, QString::number(h.Num));
        EXPECT_EQ(lines[i].Remarks, QStringLiteral("window"));
    }
    EXPECT_EQ(lines[0].Description, QStringLiteral("Sales in invoice ") + QString::number(h.Num));
    EXPECT_EQ(lines[2].Description, QStringLiteral("Discount in invoice ") + QString::number(h.Num));
    EXPECT_EQ(lines[3].Description, QStringLiteral("Cash payment in invoice ") + QString::number(h.Num));
    // Selling from empty stock leaves the cards' current weights negative.
    EXPECT_DOUBLE_EQ(goldRec(g21).WeightCur, -10);
    EXPECT_DOUBLE_EQ(goldRec(g18).WeightCur, -2.5);
}

// Two gold lines of one carat make one group priced at their weight-weighted
// mean; a line of the first carat of the table gets a group of its own.
TEST_P(InvoiceTest, GoldEntryGroupsByCarat)
{
    // A gold card G24 whose second argument, 0, puts it on the first carat of the table; it is
    // saved in its own posting unit before the invoice.
    const int g24 = [&] {
        PostingUnit unit(books());
        EXPECT_EQ(unit.begin(), SaveStart::Started);
        const int seq = goldCard(QStringLiteral("G24"), 0);
        EXPECT_TRUE(unit.commit());
        return seq;
    }();
    TInvHeadRec h = head(InvoiceKind::Sales);
    h.GoldEntry = true;
    h.GDis_Amount = 0.5;
    h.WDis_Amount = 4;
    // The fifth argument of line is the wage, 30 + 10 + 60 = 100, and the sixth is the rate the
    // gold entry uses. The price is 0 because only the gold side is checked.
    ASSERT_TRUE(save(h, {line(g21, 10, 0, 1, 30, 50), line(g24, 1, 0, 1, 10, 80), line(g21, 30, 0, 1, 60, 70)}))
        << m_all.allTexts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(h.Carat, 0) << "the account's carat, which one line has";
    EXPECT_DOUBLE_EQ(h.WageTotal, 100);
    const int sales = def(DefaultAccount::Sales);
    QVector<TEntryRec> gold;
    for (const TEntryRec &l : entryLines(h.Entry))
        if (l.isGold())
            gold << l;
    ASSERT_EQ(gold.size(), 5) << "two groups of two lines, and the gold discount";
    EXPECT_EQ(gold[0].Account, sales);
    // The two g21 lines make one group of 10 + 30 = 40 grams credited to sales.
    EXPECT_DOUBLE_EQ(gold[0].Amount, 40);
    EXPECT_DOUBLE_EQ(gold[0].Rate, 65) << "(10 x 50 + 30 x 70) / 40";
    EXPECT_DOUBLE_EQ(gold[0].MoveCarat, 875);
    EXPECT_EQ(gold[1].Account, customer);
    EXPECT_DOUBLE_EQ(gold[1].Amount, 40) << "no discount on another carat than the invoice's";
    EXPECT_EQ(gold[2].Account, sales);
    // The g24 line is a group of its own at 1 gram; it has the invoice's carat, so the gold
    // discount of 0.5 applies here.
    EXPECT_DOUBLE_EQ(gold[2].Amount, 1);
    EXPECT_DOUBLE_EQ(gold[2].MoveCarat, 999.9);
    EXPECT_DOUBLE_EQ(gold[3].Amount, 0.5) << "less the gold discount";
    EXPECT_EQ(gold[4].Account, def(DefaultAccount::GoldDiscount));
    EXPECT_DOUBLE_EQ(gold[4].Amount, 0.5);
    EXPECT_DOUBLE_EQ(gold[4].Rate, 80);
    EXPECT_DOUBLE_EQ(gold[4].MoveCarat, 999.9);
    EXPECT_TRUE(IsEntryBalanced(books(), h.Entry));
}

TEST_P(InvoiceTest, ZeroTotalSaleWritesNoCounterLine)
{
    TInvHeadRec h = head(InvoiceKind::Sales);
    h.Discount = 5;
    // A line priced 0 makes a total of 0 and a net of 0 - 5 = -5, and no sales line is written.
    ASSERT_TRUE(save(h, {line(g21, 2, 0)}));
    const QVector<TEntryRec> lines = entryLines(h.Entry);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0].Account, customer);
    EXPECT_FALSE(lines[0].Debit) << "-5 is stored as a credit of 5";
    EXPECT_DOUBLE_EQ(lines[0].Amount, 5);
    // The discount account is debited with the 5 that the customer line credits, so the entry
    // balances.
    EXPECT_EQ(lines[1].Account, def(DefaultAccount::SalesDiscount));
    EXPECT_TRUE(lines[1].Debit);
    EXPECT_DOUBLE_EQ(h.Net, -5);
}

TEST_P(InvoiceTest, ReplaceInMoneyNetsTakenBackLines)
{
    TInvHeadRec h = head(InvoiceKind::Replace);
    h.ItemsType2 = int(InvItemsType::Diamond);
    // Gives 10 x 60 = 600 of gold and takes back 0.5 x 300 = 150 of diamonds; ItemsType2 marks the
    // taken-back lines as diamonds.
    ASSERT_TRUE(save(h, {line(g21, 10, 60)}, {line(d1, 0.5, 300)}));
    EXPECT_DOUBLE_EQ(h.RAmount, 150);
    EXPECT_DOUBLE_EQ(h.Net, 450);
    const QVector<TEntryRec> lines = entryLines(h.Entry);
    // The net of 450 is posted as two lines, the first on the replace account.
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0].Account, def(DefaultAccount::ReplaceAccount));
    EXPECT_DOUBLE_EQ(lines[0].Amount, 450);
    EXPECT_EQ(lines[0].Description, QStringLiteral("Exchange invoice ") + QString::number(h.Num));
    EXPECT_DOUBLE_EQ(diamondRec(d1).CurBal, 0.5) << "the taken-back item came in";
    QVector<TInvLineRec> back;
    // ReadInvoiceLines returns the given lines and fills back with the taken-back ones, of kinds
    // Sales and Purchase.
    const QVector<TInvLineRec> given = ReadInvoiceLines(books(), h, &back);
    ASSERT_EQ(given.size(), 1);
    ASSERT_EQ(back.size(), 1);
    EXPECT_EQ(given[0].Kind, int(InvoiceKind::Sales));
    EXPECT_EQ(back[0].Kind, int(InvoiceKind::Purchase));
    EXPECT_EQ(back[0].AType, int(InvItemsType::Diamond));
}

TEST_P(InvoiceTest, StockInvoiceAndTransferWriteNoEntry)
{
    TInvHeadRec stock = head(InvoiceKind::StockInvoice);
    // The stale entry number is reset to 0 by the save, and no FileEnt row is written.
    stock.Entry = 77;
    ASSERT_TRUE(save(stock, {line(g21, 10, 58)}));
    EXPECT_EQ(stock.Entry, 0);
    EXPECT_EQ(rows("FileEnt"), 0);
    // A stock invoice sets the opening weight as well as the current one.
    EXPECT_DOUBLE_EQ(goldRec(g21).WeightBeg, 10);
    EXPECT_DOUBLE_EQ(goldRec(g21).WeightCur, 10);
    TInvHeadRec transfer = head(InvoiceKind::Transfer);
    TInvLineRec l = line(g21, 4, 58);
    // To store 1: the total stays 10 while store 0 keeps 6 and store 1 gets 4.
    l.ToStore = 1;
    ASSERT_TRUE(save(transfer, {l}));
    EXPECT_EQ(rows("FileEnt"), 0);
    const TGoldRec g = goldRec(g21);
    EXPECT_DOUBLE_EQ(g.WeightCur, 10);
    EXPECT_DOUBLE_EQ(g.WeightInvCur.at(0), 6);
    EXPECT_DOUBLE_EQ(g.WeightInvCur.at(1), 4);
}

// A gold weight of 10.006 is posted as 10.01 grams, the customer's 10.003 as
// 10.00 and the discount's 0.003 as nothing: the entry cannot balance, and
// the save leaves nothing behind.
TEST_P(InvoiceTest, UnbalancedEntryIsRefusedAndRolledBack)
{
    const test::TableDump before = dump();
    TInvHeadRec h = head(InvoiceKind::Sales);
    h.GoldEntry = true;
    h.GDis_Amount = 0.003;
    EXPECT_FALSE(save(h, {line(g21, 10.006, 0, 1, 0, 100)}));
    EXPECT_EQ(errors().value(0), QStringLiteral("Entry not balanced."));
    const test::TableDump after = dump();
    // The dump comparison shows the refused save was rolled back in full.
    EXPECT_TRUE(before == after) << firstDifference(before, after);
}

TEST_P(InvoiceTest, RefusedSavesWriteNothing)
{
    struct Case {
        const char *name;
        std::function<void(TInvHeadRec &)> change;
        QVector<TInvLineRec> lines;
        QString message;
    };
    // Every case uses this one valid line except the one whose line names item 0.
    const QVector<TInvLineRec> one = {line(g21, 1, 60)};
    const Case cases[] = {
        {"customer is the cash box", [&](TInvHeadRec &h) { h.AccSeq = cash; h.PayAmount = 5; }, one,
         QStringLiteral("Second part should be different than Cash Acc.")},
        {"no customer", [](TInvHeadRec &h) { h.AccSeq = 0; }, one, QStringLiteral("Please select account.")},
        {"no counter account", [](TInvHeadRec &h) { h.InvAcc = 0; }, one,
         QStringLiteral("Please select second account.")},
        {"payment without cash box", [](TInvHeadRec &h) { h.CashAcc = 0; h.PayType = int(PayType::Cash); }, one,
         QStringLiteral("Please select cash account.")},
        {"discount without account", [](TInvHeadRec &h) { h.DisAcc = 0; h.Discount = 1; }, one,
         QStringLiteral("Please select discount account.")},
        {"gold discount without account", [](TInvHeadRec &h) { h.GDis_Acc = 0; h.GDis_Amount = 1; }, one,
         QStringLiteral("Please select gold discount account.")},
        {"wage discount without account", [](TInvHeadRec &h) { h.WDis_Acc = 0; h.WDis_Amount = 1; }, one,
         QStringLiteral("Please select wage discount account.")},
        {"no line names an item", [](TInvHeadRec &) {}, {line(0, 1, 60)}, QStringLiteral("Empty invoice not allowed.")},
        {"a main account", [&](TInvHeadRec &h) { h.AccSeq = seqOf(QStringLiteral("21")); }, one,
         QStringLiteral("Please Check Accounts")},
    };
    // One dump is taken before all cases: no refused save may leave a row behind.
    const test::TableDump before = dump();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Clearing first makes errors().value(0) this case's first message; value gives an empty
        // string if none was reported.
        m_all.clear();
        TInvHeadRec h = head(InvoiceKind::Sales);
        c.change(h);
        EXPECT_FALSE(save(h, c.lines));
        EXPECT_EQ(errors().value(0), c.message);
    }
    const test::TableDump after = dump();
    EXPECT_TRUE(before == after) << firstDifference(before, after);
}

TEST_P(InvoiceTest, SameNumberAsksWhetherToModify)
{
    TInvHeadRec first = head(InvoiceKind::Sales);
    ASSERT_TRUE(save(first, {line(g21, 1, 60)}));
    const QString question = QStringLiteral("Do you want to modify current invoice ?");

    TInvHeadRec again = head(InvoiceKind::Sales);
    again.Num = first.Num;
    // Cancel drops the save after the question, leaving one header.
    m_all.queueChoice(Prompt::Answer::Cancel);
    EXPECT_FALSE(save(again, {line(g21, 2, 60)}));
    EXPECT_EQ(m_all.texts(Kind::Question), QStringList{question});
    EXPECT_EQ(rows("FileInvH"), 1);

    // No stores it as a new invoice under the next number.
    m_all.queueChoice(Prompt::Answer::No);
    ASSERT_TRUE(save(again, {line(g21, 2, 60)}));
    EXPECT_EQ(again.Num, first.Num + 1) << "No: the next number";
    EXPECT_EQ(rows("FileInvH"), 2);

    TInvHeadRec third = head(InvoiceKind::Sales);
    third.Num = first.Num;
    // Yes saves over the first invoice, keeping its Seq and entry.
    m_all.queueChoice(Prompt::Answer::Yes);
    ASSERT_TRUE(save(third, {line(g21, 3, 60)}));
    EXPECT_EQ(third.Seq, first.Seq) << "Yes: the stored invoice is modified";
    EXPECT_EQ(third.Entry, first.Entry);
    EXPECT_EQ(rows("FileInvH"), 2);
    // g21 now carries 2 from the second invoice and 3 from the modified first, -5 in all; the
    // first entry line is 3 x 60 = 180.
    EXPECT_DOUBLE_EQ(goldRec(g21).WeightCur, -5);
    EXPECT_EQ(entryLines(first.Entry).value(0).Amount, 180);
}

TEST_P(InvoiceTest, SoldInformationQuestion)
{
    // The question starts with the product code, P1, on its own line.
    const QString question = QStringLiteral("P1\nDo you want to Change Sold Information");
    // No: the stock moves, the piece keeps its state.
    TInvHeadRec no = head(InvoiceKind::Sales, InvItemsType::Product);
    // A single No answer; the test expects the stock to move while Sold stays true and InvQty is
    // 0.
    m_all.queueAnswer(false);
    ASSERT_TRUE(save(no, {line(pGold, 10, 1000, 1, 100, 60)}));
    EXPECT_EQ(m_all.toAll, QStringList{question});
    EXPECT_TRUE(prod(pGold).Sold);
    EXPECT_EQ(prod(pGold).InvQty, 0);
    ASSERT_TRUE(DeleteInvoice(books(), no.Seq));

    // Yes to all: asked once for two pieces, both marked sold to the customer.
    m_all.clear();
    m_all.toAll.clear();
    TInvHeadRec all = head(InvoiceKind::Sales, InvItemsType::Product);
    all.AccName = QStringLiteral("Walk-in");
    // A YesToAll answer is asked once and then applies to the second piece as well.
    m_all.queueAll(Prompt::AllAnswer::YesToAll);
    ASSERT_TRUE(save(all, {line(pGold, 10, 1000, 1, 100, 60), line(pWatch, 0, 1800)}));
    EXPECT_EQ(m_all.toAll.size(), 1);
    for (int seq : {pGold, pWatch}) {
        const TProdRec p = prod(seq);
        EXPECT_FALSE(p.Sold);
        EXPECT_EQ(p.Cust, customer);
        EXPECT_EQ(p.CustName, QStringLiteral("Walk-in"));
        EXPECT_TRUE(p.SoldLock);
        EXPECT_EQ(p.CostType, int(CostRule::Fixed));
    }
    // The sold price is the line price of 1800.
    EXPECT_DOUBLE_EQ(prod(pWatch).SoldPrice, 1800);

    // Deleting the sale puts them back in stock.
    ASSERT_TRUE(DeleteInvoice(books(), all.Seq));
    EXPECT_TRUE(prod(pGold).Sold);
    EXPECT_TRUE(prod(pWatch).Sold);
    EXPECT_EQ(prod(pWatch).CostType, int(CostRule::Calculated));

    // No to all: neither piece is marked.
    m_all.toAll.clear();
    // An Out invoice asks the same question; NoToAll leaves both pieces as they were.
    TInvHeadRec none = head(InvoiceKind::Out, InvItemsType::Product);
    m_all.queueAll(Prompt::AllAnswer::NoToAll);
    ASSERT_TRUE(save(none, {line(pGold, 10, 1000), line(pWatch, 0, 1800)}));
    EXPECT_EQ(m_all.toAll.size(), 1);
    EXPECT_TRUE(prod(pGold).Sold);
    EXPECT_TRUE(prod(pWatch).Sold);
}

TEST_P(InvoiceTest, TotalsOfTheWindow)
{
    TInvHeadRec h = head(InvoiceKind::Sales);
    h.AccSeq = 0; // no customer: the settings' default carat (21)
    h.Discount = 3.333;
    h.PayType = int(PayType::Cash);
    // 8 x 60.125 = 481 plus 4 x 50 = 200 makes 681; the third line has no item, so its 99 x 99 is
    // left out.
    QVector<TInvLineRec> lines = {line(g21, 8, 60.125, 1, 12.5), line(g18, 4, 50), line(0, 99, 99)};
    // Each line is derived before the totals are computed.
    for (TInvLineRec &l : lines)
        DeriveInvoiceLine(books(), h, l);
    const InvoiceTotals t = ComputeInvoiceTotals(books(), h, lines, {});
    EXPECT_EQ(h.Carat, 1);
    EXPECT_DOUBLE_EQ(h.Amount, 681);
    // With cash payment, the amount paid follows the net, 681 - 3.333 rounded to 2 decimals.
    EXPECT_DOUBLE_EQ(h.Net, RoundTo(2, 681 - 3.333));
    EXPECT_DOUBLE_EQ(h.PayAmount, h.Net);
    EXPECT_DOUBLE_EQ(h.WageTotal, 12.5);
    // The gold total is the weights converted to the invoice carat, whose figure is 875; the pure
    // weight divides by 1000 and keeps 3 decimals.
    EXPECT_DOUBLE_EQ(h.GoldTotal, RoundTo(2, (8 * 875 + 4 * 750) / 875.0));
    EXPECT_DOUBLE_EQ(t.grossWeight, 12) << "the line without an item is left out";
    EXPECT_DOUBLE_EQ(t.pureWeight, RoundTo(3, (8 * 875 + 4 * 750) / 1000.0));

    // The customer's carat (24) when no line has it: the first line's.
    h.AccSeq = customer;
    lines = {line(g18, 4, 50), line(g21, 8, 60)};
    for (TInvLineRec &l : lines)
        DeriveInvoiceLine(books(), h, l);
    ComputeInvoiceTotals(books(), h, lines, {});
    EXPECT_EQ(h.Carat, 2);
}

TEST_P(InvoiceTest, WagePerUnitOfALineReadBack)
{
    struct Case {
        int item;
        InvItemsType items;
        int wageType;
        double weight;
        int qty;
        double expected;
    };
    const Case cases[] = {
        {pGold, InvItemsType::Product, 0, 10, 2, 10},  // gold product, per gram
        {pGold, InvItemsType::Product, 1, 10, 2, 50},  // gold product, per piece
        {pWatch, InvItemsType::Product, 0, 10, 2, 50}, // other products: per piece
        {g21, InvItemsType::Gold, 0, 4, 2, 25},
        {g21, InvItemsType::Gold, 1, 4, 2, 50},
        {g21, InvItemsType::Gold, 0, 0, 2, 0},
    };
    for (const Case &c : cases) {
        // Each line has a wage of 100. Per gram divides by the weight and per piece by the
        // quantity: a gold product gives 100 / 10 = 10 at type 0 and 100 / 2 = 50 at type 1. A
        // watch is always per piece. g21 gives 100 / 4 = 25 at type 0, and weight 0 gives 0.
        TInvLineRec l = line(c.item, c.weight, 1, c.qty, 100);
        l.AType = int(c.items);
        l.WageType = c.wageType;
        EXPECT_DOUBLE_EQ(InvoiceLineWagePerUnit(books(), l), c.expected) << c.item << " " << c.wageType;
    }
}

TEST_P(InvoiceTest, RightsAreChecked)
{
    TInvHeadRec h = head(InvoiceKind::Sales);
    ASSERT_TRUE(save(h, {line(g21, 1, 60)}));
    // A clerk with every right except modifying and deleting invoices.
    Permissions rights = fullPermissions();
    rights.set(right::modifyOf(right::NewInvoice), false);
    rights.set(right::deleteOf(right::NewInvoice), false);
    books().setUser(QStringLiteral("clerk"), rights);
    TInvHeadRec other = head(InvoiceKind::Sales);
    EXPECT_TRUE(save(other, {line(g21, 1, 60)})) << "adding is allowed";
    m_all.clear();
    // Both the modify and the delete are refused, each reporting the same message, and both
    // headers stay.
    EXPECT_FALSE(save(h, {line(g21, 2, 60)}, {}, true));
    EXPECT_FALSE(DeleteInvoice(books(), h.Seq));
    EXPECT_EQ(errors(), QStringList(2, QStringLiteral("You don't have permission to do this operation.")));
    EXPECT_EQ(rows("FileInvH"), 2);
}

// What the window checks when a line is entered and before a save.
TEST_P(InvoiceTest, LineChecksOfTheWindow)
{
    // A gold card may appear in only one stock invoice; passing that invoice's own Seq excludes it
    // from the check.
    TInvHeadRec stock = head(InvoiceKind::StockInvoice);
    ASSERT_TRUE(save(stock, {line(g21, 5, 58)}));
    TInvHeadRec second = head(InvoiceKind::StockInvoice);
    TInvLineRec g = line(g21, 1, 58);
    g.AType = int(InvItemsType::Gold);
    EXPECT_EQ(CheckInvoiceLine(books(), second, g, 0), QStringLiteral("This item is already exist in stock invoices"));
    EXPECT_EQ(CheckInvoiceLine(books(), stock, g, stock.Seq), QString()) << "its own stock invoice";

    TInvHeadRec sale = head(InvoiceKind::Sales, InvItemsType::Product);
    TInvLineRec p = line(pWatch, 0, 100);
    p.AType = int(InvItemsType::Product);
    EXPECT_EQ(CheckInvoiceLine(books(), sale, p, 0), QString());
    // Answers Yes to the sold question; the next assert expects Sold to be false.
    m_all.queueAnswer(true);
    ASSERT_TRUE(save(sale, {p}));
    ASSERT_FALSE(prod(pWatch).Sold);
    TInvHeadRec again = head(InvoiceKind::Sales, InvItemsType::Product);
    EXPECT_EQ(CheckInvoiceLine(books(), again, p, 0), QString()) << "the option is off";
    EXPECT_EQ(CheckInvoiceAdd(books(), again, {p}, 0), QString());
    // Only with this option do the line and add checks report the sold watch; passing the sale's
    // own Seq still lets it through.
    books().settings().block.setOption(OptionFlag::MessageWhenQuantityNotAvailable, true);
    EXPECT_EQ(CheckInvoiceLine(books(), again, p, 0), QStringLiteral("This article was sold."));
    EXPECT_EQ(CheckInvoiceAdd(books(), again, {p}, 0), QStringLiteral("There are items solded in the invoice."));
    EXPECT_EQ(CheckInvoiceLine(books(), sale, p, sale.Seq), QString()) << "sold by the invoice being modified";

    TInvHeadRec purchase = head(InvoiceKind::Purchase, InvItemsType::Product);
    TInvLineRec inStock = line(pGold, 10, 900);
    ASSERT_TRUE(save(purchase, {inStock}));
    TInvLineRec other = line(pDiamond, 4, 900);
    // pGold is already on this purchase, whose Seq is passed; the test expects pDiamond, code P2,
    // to be refused as already purchased.
    EXPECT_EQ(CheckInvoiceAdd(books(), purchase, {inStock, other}, purchase.Seq),
              QStringLiteral("You already purchased this item. Item No.: P2"));

    TProdRec gone = prod(pDiamond);
    gone.Deleted = false;
    {
        PostingUnit unit(books());
        ASSERT_EQ(unit.begin(), SaveStart::Started);
        ASSERT_TRUE(SaveProduct(books(), gone, gone.Seq, true, false));
        ASSERT_TRUE(unit.commit());
    }
    other.AType = int(InvItemsType::Product);
    EXPECT_EQ(CheckInvoiceLine(books(), again, other, 0), QStringLiteral("This article was deleted."));
}

// Instantiates the TEST_P cases above for the backends the macro supplies.
ORV_BOTH_BACKENDS(InvoiceTest);

// Stored codes: changing them breaks existing data folders.
TEST(InvoiceCodes, KindsItemsAndCounterSides)
{
    // Each index must give that kind number's name exactly as written, "Purchse Ret." included.
    const char *const names[] = {"Purchase", "Purchse Ret.", "Sales", "Sales Ret.", "In", "Out", "Stock Invoice",
                                 "Replace", "Transfer"};
    for (int k = 0; k < kInvoiceKindCount; ++k)
        EXPECT_EQ(InvoiceKindName(k), QLatin1String(names[k]));
    EXPECT_EQ(int(InvoiceKind::Transfer), 8);
    EXPECT_EQ(int(InvItemsType::UnderConstruction), 3);
    EXPECT_EQ(int(PayType::Cash), 1);
    // Whether the counter account is debited, per kind: true for Purchase, Sales Ret. and In.
    const bool debit[] = {true, false, false, true, true, false, false, false, false};
    for (int k = 0; k < kInvoiceKindCount; ++k)
        EXPECT_EQ(InvoiceCounterDebit(k), debit[k]) << k;
    // Kinds 6 and 8, Stock Invoice and Transfer in the names above, post no entry; 7, Replace,
    // does.
    EXPECT_FALSE(InvoiceHasEntry(6));
    EXPECT_FALSE(InvoiceHasEntry(8));
    EXPECT_TRUE(InvoiceHasEntry(7));
}

} // namespace
} // namespace orv
