/*
 * Exercises Label, which loads an SVG template from a file or from bytes, fills its texts and
 * barcode, and writes the result as PNG or PDF. Each test loads a template, calls fill with the
 * label's texts and a barcode, then inspects filledSvg() or a written file; fill may be called
 * more than once on the same Label. The helpers parse the filled SVG with QXmlStreamReader, count
 * PDF page objects, and read PNG barcodes back with the external zbarimg tool. Failures are read
 * through error(), and the last test shows each refusal text passes through the function given to
 * the constructor.
 */
#include "products/Label.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QXmlStreamReader>

namespace orv {
namespace {

// The template most tests use: an 80 x 30 mm label whose barcode box carries the exact attribute
// text x="4" y="12" width="72" height="16", which the bad-template test replaces verbatim, and
// whose text ids the first tests look up.
const QString kTestTemplate = QStringLiteral(ORVANEL_SOURCE_DIR "/tests/products/data/label-test.svg");

QByteArray readAll(const QString &path)
{
    QFile f(path);
    // A file that cannot be opened yields an empty array, with no failure raised here.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// "v0".."v18", the texts of a label.
QStringList numberedTexts()
{
    // Slot i holds "v" followed by i, so any shown text names the index it was filled from.
    QStringList texts;
    for (int i = 0; i < kLabelTexts; ++i)
        texts << QStringLiteral("v%1").arg(i);
    return texts;
}

// The text each element with an id holds itself (not its children's).
QMap<QString, QString> textsById(const QByteArray &svg)
{
    QMap<QString, QString> out;
    // A stack with one entry per open element; an element without an id pushes an empty string, so
    // its characters are credited to no one rather than to its parent.
    QStringList ids;
    QXmlStreamReader xml(svg);
    // Character chunks are appended, so a text the reader delivers in several pieces, as around
    // entities, comes back joined.
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement())
            ids << xml.attributes().value(QLatin1String("id")).toString();
        else if (xml.isEndElement())
            ids.removeLast();
        else if (xml.isCharacters() && !ids.isEmpty() && !ids.last().isEmpty())
            out[ids.last()] += xml.text().toString();
    }
    // A filled SVG that is not well-formed fails the calling test here, while the texts read
    // before the error are still returned.
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    return out;
}

// Local names of all start elements in document order, duplicates kept, so the tests can count
// them.
QStringList elementNames(const QByteArray &svg)
{
    QStringList out;
    QXmlStreamReader xml(svg);
    while (!xml.atEnd())
        if (xml.readNext() == QXmlStreamReader::StartElement)
            out << xml.name().toString();
    return out;
}

int pdfPages(const QByteArray &pdf)
{
    // The negative lookahead skips /Type /Pages, the page-tree root, so only page objects count.
    // Latin-1 maps every byte to one character, so binary streams do not disturb the search.
    static const QRegularExpression page(QStringLiteral(R"(/Type\s*/Page(?!s))"));
    return int(QString::fromLatin1(pdf).count(page));
}

// What zbarimg reads in a picture, one symbol's data per line.
QString decoded(const QString &png)
{
    // --raw prints only the data with no symbology prefix and -q drops the status lines; trimmed
    // removes the final newline so a single symbol compares equal to the barcode. The wait allows
    // 60 seconds; a timeout fails the test and returns whatever was printed.
    QProcess zbar;
    zbar.start(QStringLiteral("zbarimg"), {QStringLiteral("--raw"), QStringLiteral("-q"), png});
    EXPECT_TRUE(zbar.waitForFinished(60000));
    return QString::fromUtf8(zbar.readAllStandardOutput()).trimmed();
}

// Each test gets a fresh temporary directory that QTemporaryDir removes afterwards; SetUp asserts
// it was created, and path() names a file inside it.
class LabelTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }
    QString path(const char *name) const { return m_dir.filePath(QLatin1String(name)); }
    QTemporaryDir m_dir;
};

TEST_F(LabelTest, TextsWhoseWholeTextIsAVariableReceiveIt)
{
    Label label;
    ASSERT_TRUE(label.loadTemplate(kTestTemplate)) << label.error().toStdString();
    EXPECT_NEAR(label.sizeMm().width(), 80, 1e-9);
    EXPECT_NEAR(label.sizeMm().height(), 30, 1e-9);
    QStringList texts = numberedTexts();
    // A right-to-left text with non-Latin digits, to show non-ASCII values come through unchanged.
    texts[14] = QStringLiteral("سوار ذهب عيار ٢١");
    ASSERT_TRUE(label.fill(texts, QStringLiteral("7030501"))) << label.error().toStdString();
    const QMap<QString, QString> shown = textsById(label.filledSvg());
    // shown.value gives an empty string for an id absent from the filled SVG, so the t20 case
    // passes only while no element has that id. The last three ids hold text that is not a bare
    // variable and keep the template's own text.
    const struct {
        const char *id;
        QString text;
    } cases[] = {
        {"t0", QStringLiteral("v0")},
        {"t3", QStringLiteral("v3")},
        {"t16", QStringLiteral("v16")}, // the fifth stone line
        {"t17", QStringLiteral("v17")},
        {"t18", QString()}, // shown on the card only
        {"t20", QString()}, // no such text
        {"t14", QStringLiteral("سوار ذهب عيار ٢١")},
        {"note", QStringLiteral("Note: ")},
        {"plain", QStringLiteral("Var3 each")},
        {"lower", QStringLiteral("var3")},
    };
    for (const auto &c : cases)
        EXPECT_EQ(shown.value(QLatin1String(c.id)), c.text) << c.id;
}

TEST_F(LabelTest, MissingTextsAreEmptyAndTheTemplateServesTheNextLabel)
{
    Label label;
    ASSERT_TRUE(label.loadTemplate(kTestTemplate)) << label.error().toStdString();
    // Only one text is given; every other variable then shows empty, as t3 does.
    ASSERT_TRUE(label.fill({QStringLiteral("first")}, QString()));
    EXPECT_EQ(textsById(label.filledSvg()).value(QStringLiteral("t0")), QStringLiteral("first"));
    EXPECT_EQ(textsById(label.filledSvg()).value(QStringLiteral("t3")), QString());
    // The second fill replaces t0 although the first fill left "first" there, so fill works from
    // the loaded template, not from the previous filled SVG.
    ASSERT_TRUE(label.fill(numberedTexts(), QString()));
    EXPECT_EQ(textsById(label.filledSvg()).value(QStringLiteral("t0")), QStringLiteral("v0"));
    EXPECT_EQ(textsById(label.filledSvg()).value(QStringLiteral("t3")), QStringLiteral("v3"));
}

TEST_F(LabelTest, AValueStaysTextWhateverItHolds)
{
    Label label;
    ASSERT_TRUE(label.loadTemplate(kTestTemplate));
    QStringList texts = numberedTexts();
    // Values that look like markup: tags, an entity, a lone ampersand, and a CDATA end followed by
    // a closing and an opening text tag. Read back through the XML parser they must equal the raw
    // strings, which needs them escaped when written.
    texts[0] = QStringLiteral("<b>&amp;</b>&");
    texts[3] = QStringLiteral("]]></text><text>x");
    ASSERT_TRUE(label.fill(texts, QStringLiteral("<b>&")));
    const QMap<QString, QString> shown = textsById(label.filledSvg());
    EXPECT_EQ(shown.value(QStringLiteral("t0")), texts[0]);
    EXPECT_EQ(shown.value(QStringLiteral("t3")), texts[3]);
    const QStringList names = elementNames(label.filledSvg());
    EXPECT_FALSE(names.contains(QStringLiteral("b")));
    // The count of 9 shows the value in t3 opened no extra text element.
    EXPECT_EQ(names.count(QStringLiteral("text")), 9);
}

TEST_F(LabelTest, TheBarcodeReadsBackAsTheProductsBarcode)
{
    if (QStandardPaths::findExecutable(QStringLiteral("zbarimg")).isEmpty())
        GTEST_SKIP() << "zbarimg is not installed (scripts/install-deps installs zbar-tools)";
    const QByteArray svg = readAll(kTestTemplate);
    const struct {
        const char *symbology; // nullptr: the default
        QString barcode;
    } cases[] = {
        {nullptr, QStringLiteral("7030501")},
        {"code128", QStringLiteral("G-100/a b")},
        {"CODE39", QStringLiteral("G100-21")},
        {"qrcode", QStringLiteral("G100 2364")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.symbology ? c.symbology : "default");
        // A fresh copy of the template per case; the attribute goes right after the barcode id,
        // and the default case leaves the template untouched.
        QByteArray text = svg;
        if (c.symbology)
            text.replace("id=\"barcode\"", "id=\"barcode\" data-symbology=\"" + QByteArray(c.symbology) + '"');
        Label label;
        // The second argument is the name error messages use in place of a path.
        ASSERT_TRUE(label.loadTemplateData(text, QStringLiteral("test"))) << label.error().toStdString();
        ASSERT_TRUE(label.fill(numberedTexts(), c.barcode)) << label.error().toStdString();
        // Every case writes the same file, overwriting the previous PNG before zbarimg reads it.
        ASSERT_TRUE(label.writePng(path("label.png"))) << label.error().toStdString();
        EXPECT_EQ(decoded(path("label.png")), c.barcode);
    }
}

TEST_F(LabelTest, TheBarcodeTakesTheBoxAndAnEmptyBarcodeLeavesItEmpty)
{
    Label label;
    ASSERT_TRUE(label.loadTemplate(kTestTemplate));
    ASSERT_TRUE(label.fill(numberedTexts(), QStringLiteral("7030501")));
    QXmlStreamReader xml(label.filledSvg());
    int bars = 0;
    // The sentinels lie outside any coordinate, so the first bar sets all four edges and later
    // bars only widen the box.
    double left = 1e9, right = -1e9, top = 1e9, bottom = -1e9;
    QString fill;
    bool inBarcode = false;
    while (!xml.atEnd()) {
        xml.readNext();
        // Entering the element with id barcode starts the bar count; a rect counts only while
        // inside, and any closing g ends it.
        if (xml.isStartElement() && xml.attributes().value(QLatin1String("id")) == QLatin1String("barcode")) {
            inBarcode = true;
            EXPECT_EQ(xml.name(), QLatin1String("g"));
            fill = xml.attributes().value(QLatin1String("fill")).toString();
        } else if (xml.isStartElement() && inBarcode && xml.name() == QLatin1String("rect")) {
            const auto at = [&](const char *a) { return xml.attributes().value(QLatin1String(a)).toDouble(); };
            ++bars;
            left = std::min(left, at("x"));
            right = std::max(right, at("x") + at("width"));
            top = std::min(top, at("y"));
            bottom = std::max(bottom, at("y") + at("height"));
        } else if (xml.isEndElement() && xml.name() == QLatin1String("g")) {
            inBarcode = false;
        }
    }
    EXPECT_EQ(fill, QStringLiteral("#101010"));
    EXPECT_GT(bars, 10);
    // Inside the box (x 4..76, y 12..28), the quiet zones left blank.
    EXPECT_GT(left, 4.5);
    EXPECT_LT(right, 75.5);
    // Vertically the bars fill the box exactly, to within 1e-6.
    EXPECT_NEAR(top, 12, 1e-6);
    EXPECT_NEAR(bottom, 28, 1e-6);

    // Refilling the same Label with an empty barcode must leave no rect anywhere in the SVG, not
    // only in the barcode group.
    ASSERT_TRUE(label.fill(numberedTexts(), QString()));
    EXPECT_FALSE(label.filledSvg().contains("<rect"));
}

TEST_F(LabelTest, ThePdfHasOnePageOfTheLabelsSizePerCopy)
{
    Label label;
    // The shipped jewellery-tag template, 72 x 13 mm.
    ASSERT_TRUE(label.loadTemplate(QStringLiteral(ORVANEL_SOURCE_DIR "/data/templates/jewellery-tag.svg")));
    EXPECT_NEAR(label.sizeMm().width(), 72, 1e-9);
    EXPECT_NEAR(label.sizeMm().height(), 13, 1e-9);
    ASSERT_TRUE(label.fill(numberedTexts(), QStringLiteral("7030501")));
    for (int copies : {1, 3}) {
        // Each pass overwrites labels.pdf, so the page count belongs to this pass.
        ASSERT_TRUE(label.writePdf(path("labels.pdf"), copies)) << label.error().toStdString();
        const QByteArray pdf = readAll(path("labels.pdf"));
        EXPECT_EQ(pdfPages(pdf), copies);
        // 72 mm x 13 mm in points.
        const QRegularExpressionMatch box =
            QRegularExpression(QStringLiteral(R"(/MediaBox \[0 0 ([\d.]+) ([\d.]+)\])")).match(QString::fromLatin1(pdf));
        ASSERT_TRUE(box.hasMatch());
        // 72 / 25.4 * 72 is about 204.09 points and 13 / 25.4 * 72 about 36.85, each with one
        // point of slack; only the first MediaBox found is checked.
        EXPECT_NEAR(box.captured(1).toDouble(), 72 / 25.4 * 72, 1);
        EXPECT_NEAR(box.captured(2).toDouble(), 13 / 25.4 * 72, 1);
    }
    // Zero copies is refused before any file is created, so none.pdf must not exist.
    EXPECT_FALSE(label.writePdf(path("none.pdf"), 0));
    EXPECT_EQ(label.error(), QStringLiteral("The number of copies must be 1 or more."));
    EXPECT_FALSE(QFile::exists(path("none.pdf")));
}

TEST_F(LabelTest, TheLabelSizeIsReadInItsUnits)
{
    // Lengths in mm, cm, in, pt (1/72 in), pc (12 pt) and px (1/96 in); a number without a unit is
    // read as px, so 96 gives 25.4 mm. E.g. 384px is 4 in, 101.6 mm, and 12pc is 144 pt, 2 in,
    // 50.8 mm. Surrounding spaces and an exponent are accepted.
    const struct {
        const char *width, *height;
        double widthMm, heightMm;
    } cases[] = {
        {"72mm", "13mm", 72, 13},   {"5cm", "2.5cm", 50, 25},    {"2in", "1in", 50.8, 25.4},
        {"144pt", "36pt", 50.8, 12.7}, {"12pc", "3pc", 50.8, 12.7}, {"384px", "96", 101.6, 25.4},
        {" 40.5mm ", "1e1mm", 40.5, 10},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.width);
        Label label;
        const QByteArray svg = QByteArray("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"") + c.width +
                               "\" height=\"" + c.height + "\"><text>Var3</text></svg>";
        ASSERT_TRUE(label.loadTemplateData(svg, QStringLiteral("t"))) << label.error().toStdString();
        EXPECT_NEAR(label.sizeMm().width(), c.widthMm, 1e-9);
        EXPECT_NEAR(label.sizeMm().height(), c.heightMm, 1e-9);
        ASSERT_TRUE(label.fill(numberedTexts(), QString()));
        ASSERT_TRUE(label.writePng(path("size.png"), 254));
        // 254 dpi is ten dots to the millimetre.
        const QImage image(path("size.png"));
        // E.g. 50.8 mm at ten dots gives 508 pixels; qRound absorbs the binary error in the
        // product.
        EXPECT_EQ(image.width(), qRound(c.widthMm * 10));
        EXPECT_EQ(image.height(), qRound(c.heightMm * 10));
    }
}

TEST_F(LabelTest, ABadTemplateOrBarcodeIsRefusedWithItsReason)
{
    const QByteArray good = readAll(kTestTemplate);
    // Swaps the template's barcode box attributes for other text, such as a box without width and
    // height or one naming a symbology.
    auto withBarcode = [&](const QByteArray &attributes) {
        QByteArray t = good;
        return t.replace(R"(x="4" y="12" width="72" height="16")", attributes);
    };
    const struct {
        const char *name;
        QString file;      // a path, or empty for `data`
        QByteArray data;
        QString barcode;
        QString message;
    } cases[] = {
        {"no file chosen", QStringLiteral(" "), {}, {}, QStringLiteral("Please fill template file.")},
        {"missing file", path("missing.svg"), {}, {},
         QStringLiteral("The label template %1 does not exist.").arg(path("missing.svg"))},
        {"not XML", {}, "<svg width=\"1mm\"", {}, QStringLiteral("The label template t is not a valid SVG file: ")},
        {"not SVG", {}, "<html width=\"1mm\" height=\"1mm\"/>", {},
         QStringLiteral("The label template t is not an SVG file.")},
        {"no size", {}, "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 10 10\"/>", {},
         QStringLiteral("The label template t gives no label size")},
        {"size in percent", {}, "<svg width=\"100%\" height=\"10mm\"/>", {},
         QStringLiteral("The label template t gives no label size")},
        {"barcode without a box", {}, withBarcode(R"(x="4" y="12")"), QStringLiteral("1"),
         QStringLiteral("The barcode of the label template t needs a width and a height.")},
        {"unknown symbology", {}, withBarcode(R"(x="4" y="12" width="72" height="16" data-symbology="code999")"),
         QStringLiteral("1"), QStringLiteral("The label template t names an unknown barcode symbology: code999")},
        {"Arabic in Code 128", {}, good, QStringLiteral("ذهب"),
         QStringLiteral("The barcode ذهب cannot be printed as code128: ")},
        {"letters in EAN-13", {}, withBarcode(R"(x="4" y="12" width="72" height="16" data-symbology="ean13")"),
         QStringLiteral("G100"), QStringLiteral("The barcode G100 cannot be printed as ean13: ")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Every refusal passes through the dictionary.
        Label label([](const QString &text) { return QStringLiteral("[") + text + QStringLiteral("]"); });
        // A case with data loads it under the name t; otherwise the file is loaded, a single space
        // standing for no file chosen.
        const bool loaded = c.data.isEmpty() ? label.loadTemplate(c.file)
                                             : label.loadTemplateData(c.data, QStringLiteral("t"));
        // && stops at the first failing step, so each case proves that load, fill or write
        // refuses, and no PNG may appear.
        const bool ok = loaded && label.fill(numberedTexts(), c.barcode) && label.writePng(path("bad.png"));
        EXPECT_FALSE(ok);
        // Some messages end in a colon after which the parser or barcode encoder adds its own
        // detail, so only the prefix is compared. The leading bracket shows the text went through
        // the dictionary, and the path of the missing file still appears after it.
        EXPECT_TRUE(label.error().startsWith(QLatin1Char('[') + c.message)) << label.error().toStdString();
        EXPECT_FALSE(QFile::exists(path("bad.png")));
    }
}

} // namespace
} // namespace orv
