/*
 * Checks that the daily report follows an invoice's journal lines with one row for each invoice
 * item. The test saves a sales invoice of a gold piece and a watch, then fills the day's report
 * twice: once in full and once with movement lines hidden. Item rows carry their own colour, the
 * product code in Remarks, the invoice number and hidden references back to the item and the
 * entry. Hiding movement drops only the invoice's journal lines and keeps its item rows.
 */
#include "invoices/InvoiceFixture.h"
#include "reports/DailyReport.h"
#include "reports/EntriesReport.h"
#include "reports/NordaRep.h"

#include <gtest/gtest.h>

namespace orv::test {
namespace {

// Keeps the text of field f before its first '\v'; a field without one comes back whole.
QString cell(const TLine &line, int f)
{
    return TNordaRep::field(line, f).section(QLatin1Char('\v'), 0, 0);
}

// A sale of two pieces on 1 March, seen in the daily report.
class DailyInvoiceTest : public InvoiceFixture {
};

ORV_BOTH_BACKENDS(DailyInvoiceTest);

TEST_P(DailyInvoiceTest, AnInvoiceEntryIsFollowedByItsItemRows)
{
    // Column indices in the order the daily report declares them.
    enum { Debit, Credit, Account, Date, Entry, Voucher, Description, Remarks, Invoice, Price, GramPrice, Weight, Wage };
    m_all.setFallback(true);
    TInvHeadRec h = head(InvoiceKind::Sales, InvItemsType::Product);
    ASSERT_TRUE(save(h, {line(pGold, 10, 1000, 1, 100, 60), line(pWatch, 0, 1800)}))
        << m_all.allTexts().join(u'|').toStdString();
    // Counts the journal lines the invoice actually posted, so the expected size does not depend
    // on how the posting splits them.
    const int entryLines = int(this->entryLines(h.Entry).size());

    DailyCriteria c;
    c.date = QDate(2026, 3, 1);
    TNordaRep rep;
    DeclareDaily(books(), c, &rep);
    FillDaily(books(), c, &rep);
    QVector<TLine> lines = rep.lines();
    // The item rows come straight after the entry's journal lines, in the invoice's line order.
    ASSERT_EQ(lines.size(), entryLines + 2 + 1) << "the entry's lines, two item rows, the ruled line";
    const TLine &first = lines[entryLines], &second = lines[entryLines + 1];
    EXPECT_EQ(first.Color, 4);
    EXPECT_EQ(cell(first, Remarks), QStringLiteral("P1"));
    EXPECT_EQ(cell(first, Invoice), QString::number(h.Num));
    // The gold line's 1000 stands on the credit side with its weight of 10, printed with three
    // decimals.
    EXPECT_EQ(cell(first, Credit), QStringLiteral("1,000.00")) << "a sale's item stands on the credit side";
    EXPECT_EQ(cell(first, Weight), QStringLiteral("10.000"));
    EXPECT_EQ(cell(second, Remarks), QStringLiteral("P3"));
    // DailyItemRefOf reads an item row's hidden reference: the kind and product code that identify
    // the item.
    EXPECT_EQ(DailyItemRefOf(first.Text).kind, 102);
    EXPECT_EQ(DailyItemRefOf(first.Text).code, QStringLiteral("P1"));
    EXPECT_EQ(JournalRowDataOf(first.Text).entryNum, h.Entry);
    EXPECT_EQ(lines.last().Kind, lkRuleAfter);

    c.hideMovement = true;
    FillDaily(books(), c, &rep);
    lines = rep.lines();
    // Two item rows and the ruled line remain once the journal lines are hidden.
    ASSERT_EQ(lines.size(), 3) << "the invoice's journal lines are hidden, its items stay";
    EXPECT_EQ(cell(lines[0], Remarks), QStringLiteral("P1"));
}

} // namespace
} // namespace orv::test
