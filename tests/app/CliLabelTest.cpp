/*
 * Tests the label command, which looks up a product by code and writes its label from an SVG
 * template to a .pdf or .png file. SetUp adds one product, G100, with a known bar code; the tests
 * then run the tool against the template kept beside the built binaries. One test checks the PDF
 * page count and, when zbarimg is on the path, reads the bar code back from the PNG. The other
 * checks that each bad product, template, output or copy count is refused with its message and
 * that no file is left behind.
 */
#include "support/CliBooksFixture.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

namespace orv {
namespace {

using test::CliRun;

// ORVANEL_BIN_DIR is a string literal joined at compile time with the template's path, so the test
// reads the same template file the build places next to the binaries.
const QString kShippedTag = QStringLiteral(ORVANEL_BIN_DIR "/templates/jewellery-tag.svg");

class CliLabelTest : public test::CliBooksFixture {
protected:
    // The product is only added once the base fixture has set up a folder; a skipped or failed
    // base setup returns before posting.
    void SetUp() override
    {
        CliBooksFixture::SetUp();
        if (IsSkipped() || HasFailure())
            return;
        // The BarCode given here is what the PNG test expects zbarimg to read back.
        const CliRun r = post(R"({"document":"product","Code":"G100","Kind":1,"Carat":0,"GoldWeight":5.2,
                                   "Handcraft":100,"Name":"Bangle","BarCode":"7030501"})");
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    }

    // Runs "label <folder> <code>" followed by the options in more.
    CliRun label(const QString &code, const QStringList &more)
    {
        return test::runCli(QStringList{QStringLiteral("label"), folder(), code} + more);
    }
    QString path(const char *name) const { return m_dir->filePath(QLatin1String(name)); }
};

TEST_P(CliLabelTest, AProductsLabelIsWrittenFromTheShippedTemplate)
{
    // The code is given in lower case, so the run also requires the lookup of G100 to ignore case.
    const CliRun pdf = label(QStringLiteral("g100"), {QStringLiteral("--template"), kShippedTag, QStringLiteral("--out"),
                                                      path("tag.pdf"), QStringLiteral("--copies"), QStringLiteral("2")});
    ASSERT_EQ(pdf.exitCode, 0) << pdf.err.toStdString();
    // The summary line on standard output reports the copy count and the template's size.
    EXPECT_TRUE(pdf.out.contains(QStringLiteral("2 label(s) of 72 x 13 mm"))) << pdf.out.toStdString();
    QFile file(path("tag.pdf"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Counts page objects in the raw PDF text: the negative look-ahead keeps the /Pages tree node
    // out of the count, so 2 copies must give exactly 2 matches.
    EXPECT_EQ(QString::fromLatin1(file.readAll()).count(QRegularExpression(QStringLiteral(R"(/Type\s*/Page(?!s))"))), 2);

    const CliRun png = label(QStringLiteral("G100"),
                             {QStringLiteral("--template"), kShippedTag, QStringLiteral("--out"), path("tag.png")});
    ASSERT_EQ(png.exitCode, 0) << png.err.toStdString();
    EXPECT_TRUE(QFile::exists(path("tag.png")));
    // The skip comes after the PDF and PNG checks, so those still run without zbarimg; only the
    // bar code reading is left out.
    if (QStandardPaths::findExecutable(QStringLiteral("zbarimg")).isEmpty())
        GTEST_SKIP() << "zbarimg is not installed (scripts/install-deps installs zbar-tools)";
    QProcess zbar;
    zbar.start(QStringLiteral("zbarimg"), {QStringLiteral("--raw"), QStringLiteral("-q"), path("tag.png")});
    ASSERT_TRUE(zbar.waitForFinished(60000));
    EXPECT_EQ(QString::fromUtf8(zbar.readAllStandardOutput()).trimmed(), QStringLiteral("7030501"));
}

TEST_P(CliLabelTest, AWrongProductTemplateOrOutputIsRefused)
{
    const QStringList tag{QStringLiteral("--template"), kShippedTag};
    const QString missing = path("missing.svg");
    // Usage errors in the options are expected to end with exit code 2, while a product or
    // template that cannot be found ends with 1.
    const struct {
        const char *name;
        QString code;
        QStringList more;
        int exitCode;
        QString message;
    } cases[] = {
        {"unknown product", QStringLiteral("X1"), tag + QStringList{QStringLiteral("--out"), path("x.png")}, 1,
         QStringLiteral("No product has the code X1")},
        {"missing template", QStringLiteral("G100"),
         {QStringLiteral("--template"), missing, QStringLiteral("--out"), path("x.png")}, 1,
         QStringLiteral("The label template %1 does not exist.").arg(missing)},
        {"no template", QStringLiteral("G100"), {QStringLiteral("--out"), path("x.png")}, 2,
         QStringLiteral("--template is required")},
        {"output suffix", QStringLiteral("G100"), tag + QStringList{QStringLiteral("--out"), path("x.jpg")}, 2,
         QStringLiteral("--out names a .pdf or .png file")},
        {"copies of a picture", QStringLiteral("G100"),
         tag + QStringList{QStringLiteral("--out"), path("x.png"), QStringLiteral("--copies"), QStringLiteral("3")}, 2,
         QStringLiteral("A .png holds one label: --copies is for .pdf")},
        {"no copies", QStringLiteral("G100"),
         tag + QStringList{QStringLiteral("--out"), path("x.pdf"), QStringLiteral("--copies"), QStringLiteral("0")}, 2,
         QStringLiteral("--copies is a whole number from 1 to 999")},
    };
    // Each refused run must name its reason on standard error and print nothing on standard
    // output.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const CliRun r = label(c.code, c.more);
        EXPECT_EQ(r.exitCode, c.exitCode);
        EXPECT_TRUE(r.err.contains(c.message)) << r.err.toStdString();
        EXPECT_TRUE(r.out.isEmpty()) << r.out.toStdString();
    }
    // All cases share the names x.png, x.pdf and x.jpg, so these three checks cover every case.
    EXPECT_FALSE(QFile::exists(path("x.png")));
    EXPECT_FALSE(QFile::exists(path("x.pdf")));
    EXPECT_FALSE(QFile::exists(path("x.jpg")));
}

ORV_BOTH_BACKENDS(CliLabelTest);

} // namespace
} // namespace orv
