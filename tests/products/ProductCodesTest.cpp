/*
 * Tests how product codes and barcodes are proposed. The helpers write product classes and product
 * rows straight through cursors, so each test sets up exactly the codes the functions under test
 * must scan. The prefix function builds the letter part of a code. The next-code function searches
 * the stored codes for the greatest number after a prefix. The automatic code combines both and
 * decides whether a product may receive one, while barcodes are checked separately by day and
 * counter.
 */
#include "posting/StockFixture.h"
#include "products/ProductCodes.h"

namespace orv {
namespace {

class ProductCodesTest : public test::StockFixture {
protected:
    // Adds a product class row and returns the Seq the store gave it on post; tests pass that Seq
    // as the class argument. A failed open, insert or post is reported but does not stop the test.
    int productClass(const QString &name, const QString &prefix)
    {
        Cursor c(books().db(), QStringLiteral("FileProdClass"));
        EXPECT_TRUE(c.open());
        EXPECT_TRUE(c.insert());
        c.setValue(QStringLiteral("EName"), name);
        c.setValue(QStringLiteral("Prefix"), prefix);
        EXPECT_TRUE(c.post()) << c.lastError().toStdString();
        return c.asInt(QStringLiteral("Seq"));
    }

    // Products as rows, in one transaction: only codes and barcodes matter here.
    void storeProducts(const QStringList &codes, const QStringList &barcodes = {}, bool undCons = false)
    {
        Database &db = books().db();
        // All rows of one call go in one transaction and become visible together at commit.
        ASSERT_TRUE(db.startTransaction());
        Cursor c(db, QStringLiteral("FilePrd"));
        ASSERT_TRUE(c.open());
        for (int i = 0; i < codes.size(); ++i) {
            ASSERT_TRUE(c.insert());
            c.setValue(QStringLiteral("Code"), codes[i]);
            // QStringList::value returns an empty string past the end, so codes without a matching
            // barcode are stored with an empty one.
            c.setValue(QStringLiteral("BarCode"), barcodes.value(i));
            // The flag is the same for every row of a call, so mixing flagged and unflagged
            // products takes two calls.
            c.setValue(QStringLiteral("UndCons"), undCons);
            ASSERT_TRUE(c.post()) << c.lastError().toStdString();
        }
        ASSERT_TRUE(db.commit());
    }
};

TEST_P(ProductCodesTest, ThePrefixIsTheKindLetterAndTheClassPrefixInCapitals)
{
    const int rings = productClass(QStringLiteral("Rings"), QStringLiteral(" rg "));
    const int plain = productClass(QStringLiteral("Plain"), QString());
    // The prefix is the kind's letter followed by the class prefix, trimmed and upper-cased: kinds
    // 0, 1, 3 and 4 give D, G, T and P, so " rg " with kind 0 gives DRG. Kind 2 with no class
    // gives W. An empty class prefix, or a class Seq matching no row (-1, 999), leaves only the
    // letter. Kinds 5 and -1 give an empty prefix.
    struct Case {
        int kind;
        int classSeq;
        const char *prefix;
    } cases[] = {
        {0, rings, "DRG"}, {1, rings, "GRG"}, {2, 0, "W"},     {3, rings, "TRG"}, {4, rings, "PRG"},
        {0, plain, "D"},   {1, -1, "G"},      {4, 999, "P"},   {5, rings, ""},    {-1, rings, ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ProductCodePrefix(books(), c.kind, c.classSeq), QString::fromLatin1(c.prefix))
            << c.kind << " " << c.classSeq;
}

TEST_P(ProductCodesTest, AnEmptyTableGivesThePrefixAndOne)
{
    const int rings = productClass(QStringLiteral("Rings"), QStringLiteral("RG"));
    QString code;
    // With no stored product for the prefix, the number starts at 1 padded to four digits: kind 0
    // with class prefix RG gives DRG0001.
    ASSERT_TRUE(AutoProductCode(books(), 0, rings, 0, QString(), &code));
    EXPECT_EQ(code, QStringLiteral("DRG0001"));
    EXPECT_EQ(NextProductCode(books(), QStringLiteral("G")), QStringLiteral("G0001"));
}

TEST_P(ProductCodesTest, TheNextCodeFollowsTheGreatestNumberOfThePrefix)
{
    // A stored code counts for a prefix only when everything after the prefix, compared without
    // case, is digits. The greatest such number plus one is padded to the width of the code it
    // came from, so GY0999 gives GY1000 and GZ9 gives GZ10. The last code is 24 X's and a 9, so
    // its successor needs the number 10 and one character more.
    storeProducts({
        QStringLiteral("DR0007"), QStringLiteral("DR0012"), QStringLiteral("DR0012B"), QStringLiteral("DQ9999"),
        QStringLiteral("DS0001"), QStringLiteral("DRA0050"), QStringLiteral("gx0041"), QStringLiteral("GY0999"),
        QStringLiteral("GZ9"), QStringLiteral("PA99"), QStringLiteral("PA100"), QStringLiteral("PA7"),
        QStringLiteral("TY0005"), QStringLiteral("T0003"), QStringLiteral("T-0009"), QStringLiteral("TZ-1"),
        QString(24, QLatin1Char('X')) + QLatin1Char('9'),
    });
    // Stored separately with UndCons set, so the WU case shows those rows are searched as well.
    storeProducts({QStringLiteral("WU0004")}, {}, true);
    struct Case {
        QString prefix;
        const char *next;
    } cases[] = {
        {QStringLiteral("DR"), "DR0013"},    // DR0012B and DRA0050 are not DR numbers
        {QStringLiteral("dr"), "dr0013"},    // without case
        {QStringLiteral(" DR "), "DR0013"},
        {QStringLiteral("DRA"), "DRA0051"},
        {QStringLiteral("D"), "D0001"},      // DQ, DR, DS codes have letters after D
        {QStringLiteral("DQ"), "DQ10000"},   // all nines: one more digit
        {QStringLiteral("GX"), "GX0042"},    // a stored lower-case code counts
        {QStringLiteral("GY"), "GY1000"},
        {QStringLiteral("GZ"), "GZ10"},
        {QStringLiteral("PA"), "PA101"},     // PA99 sorts last, PA100 is greater
        {QStringLiteral("T"), "T0004"},
        {QStringLiteral("TZ"), "TZ0001"},    // only a neighbour that is not a number
        {QStringLiteral("WU"), "WU0005"},    // under construction: codes are unique over both
        {QStringLiteral("PB"), "PB0001"},
        {QString(24, QLatin1Char('X')), ""}, // would not fit the code field
    };
    for (const Case &c : cases)
        EXPECT_EQ(NextProductCode(books(), c.prefix), QString::fromLatin1(c.next)) << c.prefix.toStdString();
}

TEST_P(ProductCodesTest, AutoCodeProposesTheNextCodeOfTheKindAndClass)
{
    const int r = productClass(QStringLiteral("Rings"), QStringLiteral("r"));
    storeProducts({QStringLiteral("DR0007"), QStringLiteral("DR0012"), QStringLiteral("DS0100"), QStringLiteral("GR0001")});
    QString code;
    // The class prefix "r" upper-cases to R, so the diamond kind searches DR: DR0012 is the
    // greatest number there, and DS0100 belongs to another prefix.
    ASSERT_TRUE(AutoProductCode(books(), int(TProdKind::pkDiamond), r, 0, QString(), &code));
    EXPECT_EQ(code, QStringLiteral("DR0013"));
    // A new product's typed code is replaced.
    ASSERT_TRUE(AutoProductCode(books(), int(TProdKind::pkGold), r, 0, QStringLiteral("typed"), &code));
    // GR0001 is the only GR code, so the gold proposal is GR0002.
    EXPECT_EQ(code, QStringLiteral("GR0002"));
    // A loaded product with an empty code field takes one too.
    ASSERT_TRUE(AutoProductCode(books(), int(TProdKind::pkProduct), r, 7, QStringLiteral("  "), &code));
    // No PR code is stored, so the product kind starts at PR0001; a code of only spaces counts as
    // empty.
    EXPECT_EQ(code, QStringLiteral("PR0001"));
    EXPECT_TRUE(m_prompt.allTexts().isEmpty()) << allTexts();
}

TEST_P(ProductCodesTest, ALoadedProductWithACodeIsRefused)
{
    const int seq = product(QStringLiteral("DR0001"), TProdKind::pkDiamond);
    QString code = QStringLiteral("unchanged");
    // A nonzero product Seq with a nonempty code is refused: the out-parameter keeps its value and
    // exactly one error is shown.
    EXPECT_FALSE(AutoProductCode(books(), 0, 0, seq, QStringLiteral("DR0001"), &code));
    EXPECT_EQ(code, QStringLiteral("unchanged"));
    EXPECT_EQ(m_prompt.texts(ScriptedPrompt::Kind::Error), QStringList{QStringLiteral("Product code should be empty.")});
}

TEST_P(ProductCodesTest, TheBarcodeIsTheDayAndTheFirstFreeCounter)
{
    const QDate day(2027, 3, 5);
    // The barcode is the year's last digit, then the month and the day as two digits each, then a
    // two-digit counter starting at 01. An empty table therefore gives counter 01.
    EXPECT_EQ(NextBarcode(books(), day), QStringLiteral("7030501"));
    storeProducts({QStringLiteral("A1"), QStringLiteral("A2"), QStringLiteral("A3"), QStringLiteral("A4"),
                   QStringLiteral("A5"), QStringLiteral("A6"), QStringLiteral("A7")},
                  {QStringLiteral("7030501"), QStringLiteral("7030502"), QStringLiteral("7030504"),
                   QStringLiteral("70305031"), QStringLiteral("7030603"), QStringLiteral("703050"),
                   QStringLiteral("6030503")});
    // For the day, the stored 01, 02 and 04 leave 03 free. 70305031 has eight characters and
    // 703050 six, so neither fills a counter, while 7030603 and 6030503 have another day or year
    // digit. An invalid date gives an empty barcode.
    struct Case {
        QDate date;
        const char *barcode;
    } cases[] = {
        {day, "7030503"},                 // the gap; longer codes and other days do not take it
        {QDate(2027, 3, 6), "7030601"},
        {QDate(2030, 1, 9), "0010901"},   // the year's last digit
        {QDate(2019, 12, 31), "9123101"},
        {QDate(2016, 3, 5), "6030501"},
        {QDate(), ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(NextBarcode(books(), c.date), QString::fromLatin1(c.barcode)) << c.date.toString().toStdString();
}

TEST_P(ProductCodesTest, AfterNinetyNineTheCounterIsAHundredUnchecked)
{
    QStringList codes, barcodes;
    // Counters 01 to 99 are all taken for the day, and a code with counter 100 is stored as well.
    for (int n = 1; n <= 99; ++n) {
        codes << QStringLiteral("B%1").arg(n);
        barcodes << QStringLiteral("70305%1").arg(n, 2, 10, QLatin1Char('0'));
    }
    codes << QStringLiteral("B100");
    barcodes << QStringLiteral("70305100");
    storeProducts(codes, barcodes);
    // With every two-digit counter taken, the result is counter 100 written as three digits,
    // returned even though that barcode is already stored.
    EXPECT_EQ(NextBarcode(books(), QDate(2027, 3, 5)), QStringLiteral("70305100"));
}

ORV_BOTH_BACKENDS(ProductCodesTest);

} // namespace
} // namespace orv
