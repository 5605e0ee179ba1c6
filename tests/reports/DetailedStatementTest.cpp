/*
 * Checks the detailed account statement of a customer. It must show a sales invoice as a total row
 * followed by one row per item, and keep an ordinary entry as a single plain row. run() builds the
 * statement for the whole of 2026 with the invoice-total detail switched on or off. The test
 * compares colours, item codes, carats and weights and the link each item row keeps to its
 * invoice. The Totals row must be the same either way, because the item rows alone add up to the
 * invoice total.
 */
#include "invoices/InvoiceFixture.h"
#include "reports/AccountStatement.h"
#include "reports/NordaRep.h"

#include <gtest/gtest.h>

namespace orv::test {
namespace {

// Column indices in the order the detailed statement declares them.
enum { Debit, Credit, Description, Date, Voucher, Quantity, Price, GemsWeight, Wage, GoldWeight, GramPrice, Carat,
       ItemCode };

// Keeps the text of field f before its first '\v'; a field without one comes back whole.
QString cell(const TLine &line, int f)
{
    return TNordaRep::field(line, f).section(QLatin1Char('\v'), 0, 0);
}

class DetailedStatementTest : public InvoiceFixture {
protected:
    // Declares and fills the statement anew on the shared rep each time, so the second run
    // replaces the first run's lines. DeclareStatement takes the criteria by pointer and must
    // succeed.
    QVector<TLine> run(bool withTotal)
    {
        StatementCriteria c;
        c.account = customer;
        c.detailed = true;
        c.begin = QDate(2026, 1, 1);
        c.end = QDate(2026, 12, 31);
        c.details[dcInvoiceTotal] = withTotal;
        EXPECT_TRUE(DeclareStatement(books(), &c, &rep));
        FillStatement(books(), c, &rep);
        return rep.lines();
    }
    TNordaRep rep;
};

ORV_BOTH_BACKENDS(DetailedStatementTest);

TEST_P(DetailedStatementTest, ASalesInvoiceShowsItsTotalAndOneRowPerItem)
{
    TInvHeadRec h = head(InvoiceKind::Sales);
    h.Remarks = QStringLiteral("Wedding set");
    // Three lines that sum to the invoice total: 10 × 60 + 5 × 60 + 2 × 50 = 600 + 300 + 100 =
    // 1000.
    ASSERT_TRUE(save(h, {line(g21, 10, 60), line(g21, 5, 60), line(g18, 2, 50)}))
        << m_all.allTexts().join(QLatin1Char('|')).toStdString();
    // An ordinary entry on the same customer stays a plain row.
    ASSERT_NE(post({PostingFixture::line(customer, false, 25), PostingFixture::line(cash, true, 25)}), 0);

    const QVector<TLine> lines = run(true);
    ASSERT_GE(lines.size(), 5);
    // Colour 10 marks the invoice total row; its item rows below carry colour 2.
    EXPECT_EQ(lines[0].Color, 10) << "the invoice total";
    EXPECT_EQ(cell(lines[0], Debit), QStringLiteral("1,000.00"));
    EXPECT_EQ(cell(lines[0], Date), QStringLiteral("01-03-2026"));
    QStringList items;
    double sum = 0;
    for (int i = 1; i <= 3; ++i) {
        EXPECT_EQ(lines[i].Color, 2);
        EXPECT_EQ(cell(lines[i], Voucher), QString::number(h.Num));
        items << cell(lines[i], ItemCode);
        // Strips the thousands separators before parsing, so "1,000.00" adds as 1000.
        sum += cell(lines[i], Debit).remove(QLatin1Char(',')).toDouble();
    }
    EXPECT_EQ(items, (QStringList{QStringLiteral("G21"), QStringLiteral("G21"), QStringLiteral("G18")}));
    EXPECT_DOUBLE_EQ(sum, 1000);
    EXPECT_EQ(cell(lines[1], GoldWeight), QStringLiteral("10.00"));
    EXPECT_EQ(cell(lines[3], Carat), QStringLiteral("18"));
    // The item row's hidden source points back to the invoice document by kind and sequence.
    const StatementRowSource src = StatementRowSourceOf(lines[2].Text);
    EXPECT_EQ(src.moveType, int(DocumentKind::Invoice));
    EXPECT_EQ(src.moveSeq, h.Seq);

    EXPECT_EQ(cell(lines[4], Credit), QStringLiteral("25.00")) << "a plain row";
    int totals = -1;
    for (int i = 0; i < lines.size(); ++i)
        if (cell(lines[i], Description) == QStringLiteral("Totals"))
            totals = i;
    // A positive index means the Totals row comes after the data rows and not at the top.
    ASSERT_GT(totals, 0);
    EXPECT_EQ(cell(lines[totals], Debit), QStringLiteral("1,000.00"));
    EXPECT_EQ(cell(lines[totals], Credit), QStringLiteral("25.00"));

    // Without the total row the items stand alone and the sums stay.
    const QVector<TLine> bare = run(false);
    // Without the total row the first line is already the first G21 item.
    EXPECT_EQ(cell(bare[0], ItemCode), QStringLiteral("G21"));
    int bareTotals = -1;
    for (int i = 0; i < bare.size(); ++i)
        if (cell(bare[i], Description) == QStringLiteral("Totals"))
            bareTotals = i;
    ASSERT_GT(bareTotals, 0);
    EXPECT_EQ(cell(bare[bareTotals], Debit), QStringLiteral("1,000.00"));
}

} // namespace
} // namespace orv::test
