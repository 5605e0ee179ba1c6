/*
 * Tests the invoice list, the invoice table and the presentation invoice in HTML and PDF, all
 * built from invoices saved through the fixture. Each report is built in two calls, Declare then
 * Fill. Declare sets the titles and which columns show from the criteria, and Fill adds the rows
 * to the TNordaRep. saved builds a header with a given currency and date, lets a callback edit it
 * and saves it; cell reads one report field with its hidden tail cut off.
 */
#include "invoices/InvoiceFixture.h"
#include "invoices/InvoiceList.h"
#include "invoices/InvoicePrint.h"
#include "reports/NordaRep.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace orv {
namespace {

using Kind = ScriptedPrompt::Kind;
using test::InvoiceFixture;

class InvoicePrintTest : public InvoiceFixture {
protected:
    // The field without the hidden data the last one carries.
    static QString cell(const TNordaRep &rep, int line, int field)
    {
        // The field is cut at kHiddenDataSeparator; in the list, the part after it holds the Seq
        // that InvoiceListRowSeq reads from the whole row text.
        return TNordaRep::field(rep.lines()[line], field).section(QChar(TNordaRep::kHiddenDataSeparator), 0, 0);
    }

    TInvHeadRec saved(InvoiceKind kind, InvItemsType items, int cur, double date, const QVector<TInvLineRec> &lines,
                      const std::function<void(TInvHeadRec &)> &edit = {})
    {
        TInvHeadRec h = head(kind, items);
        h.Cur = cur;
        // Currency 0 is taken at rate 1; any other currency uses the rate held in the settings
        // block.
        h.Rate = cur == 0 ? 1 : books().settings().block.currencyRate(cur);
        h.Date = date;
        if (edit)
            edit(h);
        // On failure, the joined prompt texts show which message refused the save.
        EXPECT_TRUE(save(h, lines)) << m_all.allTexts().join(u'|').toStdString();
        return h;
    }
    static double day(int d) { return toDateTimeDouble(QDate(2026, 3, d)); }
};

// The list by date and by number, per kind, per account and in a report
// currency, with the invoice's Seq carried behind each row.
TEST_P(InvoicePrintTest, TheInvoiceListFollowsItsCriteria)
{
    m_all.setFallback(true);
    // Three invoices: a 600 sale in currency 0 on 1 March, a 650 sale in currency 2 on 5 March,
    // and a transfer between stores on 2 March.
    const TInvHeadRec dollars = saved(InvoiceKind::Sales, InvItemsType::Gold, 0, day(1), {line(g21, 10, 60)});
    const TInvHeadRec dinars = saved(InvoiceKind::Sales, InvItemsType::Gold, 2, day(5), {line(g21, 10, 65)});
    TInvLineRec move = line(g18, 2, 50);
    move.ToStore = 1;
    const TInvHeadRec transfer = saved(InvoiceKind::Transfer, InvItemsType::Gold, 0, day(2), {move});

    InvoiceListCriteria c;
    c.begin = QDate(2026, 3, 1);
    c.end = QDate(2026, 3, 31);
    TNordaRep rep;
    DeclareInvoiceList(books(), &c, &rep);
    FillInvoiceList(books(), c, &rep);
    // The test expects both sales before the transfer, although the transfer is dated between
    // them.
    ASSERT_EQ(rep.lineCount(), 3);
    EXPECT_EQ(cell(rep, 0, 0), QStringLiteral("1"));
    EXPECT_EQ(cell(rep, 0, 1), QStringLiteral("01-03-2026"));
    EXPECT_EQ(cell(rep, 0, 2), QStringLiteral("Sales"));
    EXPECT_EQ(cell(rep, 1, 5), QStringLiteral("650.000")); // the invoice's own three decimals
    EXPECT_EQ(cell(rep, 1, 7), QStringLiteral("Dinar"));
    EXPECT_EQ(cell(rep, 2, 2), QStringLiteral("Transfer"));
    EXPECT_EQ(InvoiceListRowSeq(rep.lines()[1].Text), dinars.Seq);
    EXPECT_EQ(InvoiceListRowSeq(rep.lines()[2].Text), transfer.Seq);
    EXPECT_EQ(rep.titles().value(3), QStringLiteral("Movement Kind : All Movements"));
    // Column 7 holds the invoice's currency name and shows only while no report currency is
    // chosen.
    EXPECT_TRUE(rep.col(7).Visible);

    // In euros: net x rate / the euro's rate, with the invoice's decimals.
    c.currency = 1;
    DeclareInvoiceList(books(), &c, &rep);
    FillInvoiceList(books(), c, &rep);
    EXPECT_EQ(cell(rep, 1, 5), QStringLiteral("1,962.037"));
    EXPECT_FALSE(rep.col(7).Visible);
    EXPECT_EQ(rep.titles().value(2), QStringLiteral("Report Currency : Euro"));

    struct Case {
        const char *name;
        std::function<void(InvoiceListCriteria &)> edit;
        QVector<int> seqs;
        QString kindTitle;
    };
    // Each case starts from all of March and then edits the criteria. seqs is the exact row order
    // expected, and an empty kindTitle leaves the title unchecked. Index 3 of kinds takes the
    // sales and index 9 the transfer, as the expected Seqs show.
    const Case cases[] = {
        {"transfers only", [](InvoiceListCriteria &k) { k.kinds.fill(false), k.kinds[9] = true; }, {transfer.Seq},
         QStringLiteral("Movement Kind : Transfer")},
        {"nothing checked lists all", [](InvoiceListCriteria &k) { k.kinds.fill(false); },
         {dollars.Seq, dinars.Seq, transfer.Seq}, QStringLiteral("Movement Kind : All Movements")},
        {"two kinds", [](InvoiceListCriteria &k) { k.kinds.fill(false), k.kinds[3] = k.kinds[9] = true; },
         {dollars.Seq, dinars.Seq, transfer.Seq}, QStringLiteral("Movement Kind : Multi Movements")},
        {"by number ignores the dates",
         [](InvoiceListCriteria &k) {
             // Number 2 picks only the second sale, dinars. The 2020 dates would match nothing, so
             // getting a row proves the dates are ignored.
             k.byNumber = true;
             k.beginNum = k.endNum = 2;
             k.begin = k.end = QDate(2020, 1, 1);
         },
         {dinars.Seq}, QString()},
        {"one account", [this](InvoiceListCriteria &k) { k.account = customer; }, {dollars.Seq, dinars.Seq},
         QString()},
        {"a span of dates", [](InvoiceListCriteria &k) { k.end = QDate(2026, 3, 2); }, {dollars.Seq, transfer.Seq},
         QString()},
    };
    for (const Case &t : cases) {
        SCOPED_TRACE(t.name);
        InvoiceListCriteria k;
        k.begin = QDate(2026, 3, 1);
        k.end = QDate(2026, 3, 31);
        t.edit(k);
        TNordaRep r;
        DeclareInvoiceList(books(), &k, &r);
        FillInvoiceList(books(), k, &r);
        QVector<int> seqs;
        // Collects each row's Seq from its hidden tail, so the whole order is compared at once.
        for (const TLine &l : r.lines())
            seqs << InvoiceListRowSeq(l.Text);
        EXPECT_EQ(seqs, t.seqs);
        if (!t.kindTitle.isEmpty()) {
            EXPECT_EQ(r.titles().value(3), t.kindTitle);
        }
    }
}

// The invoice table: titles, one row per line, totals, discount and
// payment rows, decimals of the chosen currency.
TEST_P(InvoicePrintTest, TheInvoiceTableShowsLinesTotalsAndPayment)
{
    m_all.setFallback(true);
    // Lines of 1000 and 2500 make a total of 3,500; the discount of 100 leaves 3,400, paid in full
    // in cash, so the payment row repeats it.
    const TInvHeadRec h = saved(InvoiceKind::Sales, InvItemsType::Product, 0, day(1),
                                {line(pGold, 10, 1000, 1, 100, 60), line(pDiamond, 4, 2500)},
                                [](TInvHeadRec &x) {
                                    x.Discount = 100;
                                    x.PayType = int(PayType::Cash);
                                });
    InvoicePrintCriteria c;
    c.kind = int(InvoiceKind::Sales);
    c.num = h.Num;
    TNordaRep rep;
    DeclareInvoiceTable(books(), c, &rep);
    FillInvoiceTable(books(), c, &rep);
    EXPECT_EQ(rep.titles().value(0), QStringLiteral("Sales Invoice"));
    EXPECT_EQ(rep.titles().value(1),
              QStringLiteral("Invoice Num : 1   Date : 01-03-2026    Entry Number : %1").arg(h.Entry));
    EXPECT_TRUE(rep.titles().value(2).startsWith(QStringLiteral("Customer : 2102")));
    EXPECT_TRUE(rep.titles().value(2).endsWith(QStringLiteral("Payment Way : Cash")));
    ASSERT_EQ(rep.lineCount(), 6); // two lines, total, discount, net to pay, payment
    EXPECT_EQ(cell(rep, 0, 0), QStringLiteral("P1"));
    EXPECT_EQ(cell(rep, 0, 3), QStringLiteral("10.000"));
    EXPECT_EQ(cell(rep, 0, 9), QStringLiteral("1,000.00"));
    EXPECT_EQ(cell(rep, 1, 10), QStringLiteral("2,500.00"));
    EXPECT_FALSE(rep.col(12).Visible); // no other price
    EXPECT_EQ(cell(rep, 2, 0), QStringLiteral("Total"));
    // Column 6 of the Total row is expected to read 2 for the two lines.
    EXPECT_EQ(cell(rep, 2, 6), QStringLiteral("2"));
    EXPECT_EQ(cell(rep, 2, 10), QStringLiteral("3,500.00"));
    EXPECT_EQ(cell(rep, 3, 0), QStringLiteral("Discount"));
    EXPECT_EQ(cell(rep, 4, 0), QStringLiteral("Net to pay"));
    EXPECT_EQ(cell(rep, 4, 8), QStringLiteral("3,400.00"));
    EXPECT_EQ(cell(rep, 5, 0), QStringLiteral("Payment"));
    EXPECT_EQ(cell(rep, 5, 8), QStringLiteral("3,400.00"));

    // In dinars the prices show three decimals, still in the invoice currency.
    c.currency = 2;
    // Choosing Cost as the other price gives column 12 that title and makes it visible.
    c.otherPrice = OtherPrice::Cost;
    DeclareInvoiceTable(books(), c, &rep);
    FillInvoiceTable(books(), c, &rep);
    EXPECT_EQ(cell(rep, 0, 9), QStringLiteral("1,000.000"));
    EXPECT_EQ(rep.col(12).Title, QStringLiteral("Cost"));
    EXPECT_TRUE(rep.col(12).Visible);

    // A stock invoice's number line has no date; a missing invoice shows nothing.
    const TInvHeadRec stock = saved(InvoiceKind::StockInvoice, InvItemsType::Gold, 0, day(1), {line(g18, 1, 50)});
    // The criteria are reset so the sale's currency and other price do not carry over.
    c = InvoicePrintCriteria();
    c.kind = int(InvoiceKind::StockInvoice);
    c.num = stock.Num;
    DeclareInvoiceTable(books(), c, &rep);
    // Entry Number reads 0 because a stock invoice writes no entry.
    EXPECT_EQ(rep.titles().value(1), QStringLiteral("Invoice Num : 1    Entry Number : 0"));
    c.num = 99;
    // Prompts are cleared so only the error for the missing number 99 is compared.
    m_all.clear();
    FillInvoiceTable(books(), c, &rep);
    EXPECT_EQ(rep.lineCount(), 0);
    EXPECT_EQ(m_all.texts(Kind::Error), QStringList{QStringLiteral("Invoice does not exist.")});
}

// The presentation invoice: the template's fields filled and escaped, one
// row per line, "DEBITED " for a sale and "CREDITED " for a purchase; the
// PDF carries them.
TEST_P(InvoicePrintTest, ThePresentationInvoiceFillsTheTemplate)
{
    m_all.setFallback(true);
    // The sale comes to 2500 + 1800 less the 300 discount, 4,000.00; the account name holds <, >
    // and & to test escaping.
    const TInvHeadRec sale = saved(InvoiceKind::Sales, InvItemsType::Product, 0, day(1),
                                   {line(pDiamond, 4, 2500), line(pWatch, 0, 1800)}, [](TInvHeadRec &x) {
                                       x.AccName = QStringLiteral("Mrs <Noor> & Co");
                                       x.Discount = 300;
                                   });
    const TInvHeadRec purchase =
        saved(InvoiceKind::Purchase, InvItemsType::Gold, 0, day(1), {line(g21, 2, 60)});
    QFile file(QStringLiteral(ORVANEL_SOURCE_DIR "/data/templates/presentation-invoice.html"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString templ = QString::fromUtf8(file.readAll());

    const QString html = PresentationInvoiceHtml(books(), sale.Kind, sale.Num, templ);
    EXPECT_TRUE(html.contains(QStringLiteral("Mrs &lt;Noor&gt; &amp; Co")));
    EXPECT_FALSE(html.contains(QStringLiteral("<Noor>")));
    EXPECT_TRUE(html.contains(QStringLiteral(">P2<")));
    EXPECT_TRUE(html.contains(QStringLiteral(">P3<")));
    EXPECT_TRUE(html.contains(QStringLiteral("DEBITED Dollar 4,000.00")));
    // No "{{" left means every placeholder in the template was replaced.
    EXPECT_FALSE(html.contains(QStringLiteral("{{")));
    EXPECT_TRUE(PresentationInvoiceHtml(books(), purchase.Kind, purchase.Num, templ)
                    .contains(QStringLiteral("CREDITED Dollar 120.00")));
    // Kind 2 with number 99, which no saved invoice has, gives an empty string.
    EXPECT_TRUE(PresentationInvoiceHtml(books(), 2, 99, templ).isEmpty());

    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("sale.pdf"));
    QString error;
    // The template is passed here as a file path, while PresentationInvoiceHtml was given its
    // text.
    ASSERT_TRUE(WritePresentationPdf(books(), sale.Kind, sale.Num, QString::fromUtf8(file.fileName().toUtf8()), pdf,
                                     &error))
        << error.toStdString();
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    // If pdftotext is not on the path, the PDF's text is not checked.
    if (pdftotext.isEmpty())
        return;
    QProcess p;
    // The "-" argument sends the extracted text to standard output, which is read below.
    p.start(pdftotext, {pdf, QStringLiteral("-")});
    ASSERT_TRUE(p.waitForFinished());
    const QString text = QString::fromUtf8(p.readAllStandardOutput());
    // In the extracted text the account name appears unescaped, as it is drawn.
    for (const char *s : {"Mrs <Noor> & Co", "P2", "P3", "2,500.00", "1,800.00", "DEBITED Dollar 4,000.00"})
        EXPECT_TRUE(text.contains(QLatin1String(s))) << s << "\n" << text.toStdString();
}

// Instantiates the TEST_P cases above for the backends the macro supplies.
ORV_BOTH_BACKENDS(InvoicePrintTest);

} // namespace
} // namespace orv
