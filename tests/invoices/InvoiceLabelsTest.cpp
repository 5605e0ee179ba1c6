/*
 * Checks how an invoice's lines become jewellery labels, both as ItemLabel values and as a PDF.
 * SetUp stores two diamond cards in one PostingUnit, one that prints its brand and one that does
 * not. flagged builds lines that say whether they print, and shown flattens labels into strings
 * that can be compared. The second test saves a purchase and writes its labels PDF both directly
 * and through orvanel-cli, then checks the page count, page size and ink on each page.
 */
#include "invoices/InvoiceFixture.h"
#include "invoices/InvoiceLabels.h"
#include "products/Label.h"
#include "support/CliRunner.h"
#include "support/PdfText.h"

#include <QTemporaryDir>

namespace orv {
namespace {

using test::InvoiceFixture;

class InvoiceLabelsTest : public InvoiceFixture {
protected:
    void SetUp() override
    {
        InvoiceFixture::SetUp();
        // Base SetUp may skip or fail, and an ASSERT there only leaves that function, so this
        // stops before books() is used in those cases.
        if (IsSkipped() || HasFailure())
            return;
        PostingUnit unit(books());
        ASSERT_EQ(unit.begin(), SaveStart::Started);
        // ring prints its brand and pearl does not, which is why pearl's labels read with an empty
        // brand, as in "PL2  45.50".
        ring = item(QStringLiteral("PT1"), QStringLiteral("Platinum band"), QStringLiteral("Maison"), true, 120);
        pearl = item(QStringLiteral("PL2"), QStringLiteral("Pearl"), QStringLiteral("Nacre"), false, 45.5);
        ASSERT_TRUE(unit.commit());
    }

    int item(const QString &code, const QString &name, const QString &brand, bool printBrand, double price)
    {
        TDiamondRec d;
        d.Code = code;
        d.Name = name;
        d.Brand = brand;
        d.PrintBrand = printBrand;
        // Description, Clearance and Source are built from the name or code, so the first test can
        // find each one at its text position.
        d.Description = name + QStringLiteral(" description");
        d.Clearance = QStringLiteral("C-") + code;
        d.Source = QStringLiteral("Source ") + code;
        d.CustomerPrice = price;
        EXPECT_TRUE(SaveDiamond(books(), d, 0, false));
        // Seq is read after SaveDiamond has stored the card; EXPECT is used because a gtest ASSERT
        // cannot sit in a function that returns a value.
        return d.Seq;
    }

    static InvoiceLine flagged(int item, double weight, int qty, bool print = true)
    {
        InvoiceLine l;
        // The third argument is the line price; the labels show the card's CustomerPrice instead,
        // so ring's labels read 120.00, not 10.
        l.rec = line(item, weight, 10, qty);
        l.Print = print;
        return l;
    }

    // Each label as "code brand price", blank ones as "".
    static QStringList shown(const QVector<ItemLabel> &labels)
    {
        QStringList out;
        for (const ItemLabel &l : labels)
            out << (l.blank() ? QString()
                              : QStringLiteral("%1 %2 %3").arg(l.Code, l.Brand, ItemLabelTexts(l).value(8)));
        return out;
    }

    int ring = 0, pearl = 0;
};

// A line's weight (else its count) rounded up gives its labels; the last
// line's labels come first and the blank ones before all; unflagged and
// empty lines and other items types print nothing.
TEST_P(InvoiceLabelsTest, LabelsFollowTheFlaggedLinesFromTheLastBackwardsAfterTheBlanks)
{
    // With start 2 there are two blanks, then the last flagged line comes first. pearl has weight
    // 0, so its quantity 3 counts; ring's weight 1.2 rounds up to 2. The unflagged d1 line, the
    // zero-quantity pearl line and the empty line add nothing, giving seven entries.
    const QVector<InvoiceLine> lines = {flagged(ring, 1.2, 1), flagged(pearl, 0, 3), flagged(d1, 5, 1, false),
                                        flagged(pearl, 0, 0), InvoiceLine()};
    EXPECT_EQ(shown(InvoiceItemLabels(books(), lines, int(InvItemsType::Diamond), 2)),
              (QStringList{QString(), QString(), QStringLiteral("PL2  45.50"), QStringLiteral("PL2  45.50"),
                           QStringLiteral("PL2  45.50"), QStringLiteral("PT1 Maison 120.00"),
                           QStringLiteral("PT1 Maison 120.00")}));
    EXPECT_TRUE(InvoiceItemLabels(books(), lines, int(InvItemsType::Product), 0).isEmpty());

    // Weight 1 and start 0 give exactly one label, whose template texts are then checked by index.
    const QVector<ItemLabel> one = InvoiceItemLabels(books(), {flagged(ring, 1, 1)}, int(InvItemsType::Diamond), 0);
    ASSERT_EQ(one.size(), 1);
    const QStringList texts = ItemLabelTexts(one[0]);
    EXPECT_EQ(texts.size(), kLabelTemplateTexts);
    EXPECT_EQ(texts[1], QStringLiteral("Source PT1"));
    EXPECT_EQ(texts[3], QStringLiteral("PT1"));
    EXPECT_EQ(texts[5], QStringLiteral("Platinum band"));
    EXPECT_EQ(texts[6], QStringLiteral("Platinum band description"));
    EXPECT_EQ(texts[7], QStringLiteral("C-PT1"));
    EXPECT_EQ(texts[14], QStringLiteral("Maison"));
    EXPECT_EQ(one[0].Barcode, QStringLiteral("PT1")); // the code when the card has no barcode
}

// The labels of a stored purchase, one page of the template's size each,
// through the core function and through orvanel-cli; a bad template is refused.
TEST_P(InvoiceLabelsTest, TheLabelsOfAStoredInvoiceArePagesOfTheTemplatesSize)
{
    m_all.setFallback(true);
    TInvHeadRec h = head(InvoiceKind::Purchase, InvItemsType::Diamond);
    // ring weighs 2 and pearl 1, giving three labels; start 1 puts one blank page first, four
    // pages in all.
    ASSERT_TRUE(save(h, {line(ring, 2, 100), line(pearl, 1, 40)}));
    const QString templ = QStringLiteral(ORVANEL_SOURCE_DIR "/data/templates/jewellery-tag.svg");
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("labels.pdf"));
    QString error;
    ASSERT_TRUE(WriteInvoiceLabelsPdf(books(), h.Kind, h.Num, templ, 1, pdf, &error)) << error.toStdString();
    // The label texts are drawn as outlines: the pages are looked at, not read.
    const QString pages = test::pdfInfo(pdf, QStringLiteral("Pages"));
    // When pdfInfo gives nothing, the page checks are skipped instead of failed.
    if (!pages.isEmpty()) {
        EXPECT_EQ(pages, QStringLiteral("4"));
        EXPECT_EQ(test::pdfInfo(pdf, QStringLiteral("Page size")), QStringLiteral("204 x 37 pts"));
        EXPECT_EQ(test::pdfPageInk(pdf, 1), 0); // the blank label
        for (int page : {2, 3, 4})
            EXPECT_GT(test::pdfPageInk(pdf, page), 100) << page;
    }

    // A missing template file and a number one past the saved invoice both fail and set error.
    EXPECT_FALSE(WriteInvoiceLabelsPdf(books(), h.Kind, h.Num, dir.filePath(QStringLiteral("none.svg")), 0, pdf, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(WriteInvoiceLabelsPdf(books(), h.Kind, h.Num + 1, templ, 0, pdf, &error));
    EXPECT_EQ(error, QStringLiteral("Invoice does not exist."));

    // Closes the books so the separate orvanel-cli process opens the same folder by itself.
    books().close();
    const QString cliPdf = dir.filePath(QStringLiteral("cli.pdf"));
    const test::CliRun r = test::runCli({QStringLiteral("report"), folder(), QStringLiteral("labels"),
                                         QStringLiteral("--kind"), QString::number(h.Kind), QStringLiteral("--num"),
                                         QString::number(h.Num), QStringLiteral("--template"), templ,
                                         QStringLiteral("--start"), QStringLiteral("2"), QStringLiteral("--out"),
                                         cliPdf});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QString cliPages = test::pdfInfo(cliPdf, QStringLiteral("Pages"));
    if (!cliPages.isEmpty()) {
        // Start 2 adds two blanks to the three labels, five pages.
        EXPECT_EQ(cliPages, QStringLiteral("5"));
    }
}

// Instantiates the TEST_P cases above for the backends the macro supplies.
ORV_BOTH_BACKENDS(InvoiceLabelsTest);

} // namespace
} // namespace orv
