/*
 * Renders one product's label from an SVG template into a PDF or PNG file. cmdLabel checks every
 * option before it touches any data. It then opens the books read-only, loads the template, finds
 * the product by its code through the CodeFileIdx key of FilePrd, and fills the template with the
 * product card's texts. Wrong usage exits with 2, any later failure with 1, and success prints the
 * file, the number of labels and the label size.
 */
#include "CliLabel.h"

#include "CliIo.h"
#include "CliPost.h"
#include "products/Label.h"
#include "products/ProductCard.h"
#include "shell/Books.h"
#include "shell/ConsolePrompt.h"
#include "store/Cursor.h"

#include <QDir>
#include <QFileInfo>

namespace orv::cli {

namespace {

const char *const kLabelUsage =
    "usage: orvanel-cli label FOLDER CODE --template FILE.svg --out FILE.pdf|.png [--copies N]\n";

constexpr int kMaxCopies = 999;

// Usage errors exit with 2, so callers can tell them from failures in the data.
int usage(const QString &why)
{
    return fail(why + QLatin1Char('\n') + QString::fromLatin1(kLabelUsage), 2);
}

} // namespace

int cmdLabel(const QStringList &args)
{
    // args[0] is the folder and args[1] the product code; a second word that starts with "--"
    // means the code was left out.
    if (args.size() < 2 || args[1].startsWith(QLatin1String("--")))
        return usage(QStringLiteral("label needs a folder and a product code"));
    QString templateFile, outFile;
    int copies = 1;
    bool copiesGiven = false;
    for (int i = 2; i < args.size(); ++i) {
        const QString &a = args[i];
        const bool hasValue = i + 1 < args.size();
        // An option standing last has no value, so it falls to the unknown-option branch below and
        // exits with 2.
        if (a == QLatin1String("--template") && hasValue) {
            templateFile = args[++i];
        } else if (a == QLatin1String("--out") && hasValue) {
            outFile = args[++i];
        } else if (a == QLatin1String("--copies") && hasValue) {
            bool ok = false;
            copies = args[++i].toInt(&ok);
            if (!ok || copies < 1 || copies > kMaxCopies)
                return usage(QStringLiteral("--copies is a whole number from 1 to %1").arg(kMaxCopies));
            copiesGiven = true;
        } else {
            return usage(QStringLiteral("Unknown or incomplete option %1").arg(a));
        }
    }
    if (templateFile.isEmpty())
        return usage(QStringLiteral("--template is required"));
    // The suffix is lowercased, so label.PDF counts as a PDF; an --out that was never given leaves
    // outFile empty and is refused with the same message.
    const QString suffix = QFileInfo(outFile).suffix().toLower();
    if (outFile.isEmpty() || (suffix != QLatin1String("pdf") && suffix != QLatin1String("png")))
        return usage(QStringLiteral("--out names a .pdf or .png file"));
    // copiesGiven lets an explicit --copies 1 pass with a PNG. For example, --copies 3 with
    // label.png exits with 2.
    if (suffix == QLatin1String("png") && copiesGiven && copies != 1)
        return usage(QStringLiteral("A .png holds one label: --copies is for .pdf"));

    ConsolePrompt prompt;
    Books books(prompt);
    QString error;
    // Read-only: printing a label never changes the books.
    if (!openBooks(books, args[0], OpenMode::ReadOnly, &error))
        return fail(error);
    Label label([&books](const QString &text) { return books.tr(text); });
    if (!label.loadTemplate(templateFile))
        return fail(label.error());

    const QString code = args[1];
    Cursor products(books.db(), QStringLiteral("FilePrd"), QStringLiteral("CodeFileIdx"));
    if (!products.open())
        return fail(products.lastError());
    // An empty code is refused before any key lookup.
    if (code.isEmpty() || !products.findKey({code}))
        return fail(QStringLiteral("No product has the code %1").arg(code));
    // The texts the product card fills on loading the product; Var4 is its barcode.
    const QStringList texts = ProductLabelTexts(books, products.asInt(QStringLiteral("Seq")));
    if (texts.isEmpty())
        return fail(QStringLiteral("The product %1 cannot be read").arg(code));

    // fill must succeed before anything is written; only the PDF writer takes the copy count.
    const bool ok = label.fill(texts, texts.value(4))
                    && (suffix == QLatin1String("pdf") ? label.writePdf(outFile, copies) : label.writePng(outFile));
    if (!ok)
        return fail(label.error());
    // Sizes keep 4 significant digits, for example "Wrote a.pdf: 2 label(s) of 62.5 x 29 mm"; a
    // PNG always reports 1 label.
    out() << "Wrote " << QDir::toNativeSeparators(outFile) << ": "
          << (suffix == QLatin1String("pdf") ? copies : 1) << " label(s) of "
          << QString::number(label.sizeMm().width(), 'g', 4) << " x "
          << QString::number(label.sizeMm().height(), 'g', 4) << " mm\n";
    return 0;
}

} // namespace orv::cli
