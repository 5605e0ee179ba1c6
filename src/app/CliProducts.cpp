/*
 * Implements the command-line "code" and "barcode" commands. Each one parses its arguments into a
 * folder and option values, then opens the books read-only with a console prompt. It then asks the
 * product-code helpers for the next value and prints it on its own line. Argument faults go
 * through usage; open or lookup failures go through fail.
 */
#include "CliProducts.h"

#include "CliIo.h"
#include "CliPost.h"
#include "products/ProductCodes.h"
#include "shell/Books.h"
#include "shell/ConsolePrompt.h"
#include "store/Cursor.h"

#include <QDir>
#include <QHash>

namespace orv::cli {

namespace {

const char *const kProductsUsage =
    "usage: orvanel-cli code FOLDER --kind 0..4 [--class SEQ|NAME]\n"
    "       orvanel-cli barcode FOLDER [--date YYYY-MM-DD]\n";

// Argument faults exit with 2 and append the usage text, so the user sees the accepted forms.
int usage(const QString &why)
{
    return fail(why + QLatin1Char('\n') + QString::fromLatin1(kProductsUsage), 2);
}

// FOLDER and the values of the options allowed; false with *why.
bool parse(const QStringList &args, const QStringList &options, QString *folder, QHash<QString, QString> *values,
           QString *why)
{
    // Each listed option takes the next argument as its value, and a repeated option keeps its
    // last value. Any other "--" argument is refused, as is a second bare argument. For example,
    // ["data","--kind","2"] gives folder "data" and {"--kind":"2"}.
    for (int i = 0; i < args.size(); ++i) {
        const QString &a = args[i];
        if (options.contains(a)) {
            if (i + 1 >= args.size()) {
                *why = QStringLiteral("%1 needs a value").arg(a);
                return false;
            }
            values->insert(a, args[++i]);
        } else if (a.startsWith(QLatin1String("--")) || !folder->isEmpty()) {
            *why = QStringLiteral("Unknown option %1").arg(a);
            return false;
        } else {
            *folder = a;
        }
    }
    if (folder->isEmpty()) {
        *why = QStringLiteral("a folder is needed");
        return false;
    }
    return true;
}

// A product class by Seq, or by its English or Arabic name; 0 when none.
int productClass(Books &books, const QString &text)
{
    Cursor c(books.db(), QStringLiteral("FileProdClass"));
    if (!c.open())
        return 0;
    // A text that parses as an integer is only ever taken as a Seq and must be a positive existing
    // key, so a class whose name is "12" cannot be found by name. Otherwise the first record whose
    // English or Arabic name matches, trimmed and case-insensitively, wins.
    bool number = false;
    const int seq = text.toInt(&number);
    if (number)
        return seq > 0 && c.findKey({seq}) ? seq : 0;
    for (bool on = c.first(); on && !c.eof(); on = c.next())
        for (const char *field : {"EName", "AName"})
            if (c.asString(QLatin1String(field)).trimmed().compare(text.trimmed(), Qt::CaseInsensitive) == 0)
                return c.asInt(QStringLiteral("Seq"));
    return 0;
}

} // namespace

int cmdCode(const QStringList &args)
{
    QString folder, why;
    QHash<QString, QString> values;
    if (!parse(args, {QStringLiteral("--kind"), QStringLiteral("--class")}, &folder, &values, &why))
        return usage(why);
    bool ok = false;
    // A missing --kind gives an empty string whose toInt fails, so it is refused like a kind
    // ProductKindLetter gives no letter for.
    const int kind = values.value(QStringLiteral("--kind")).toInt(&ok);
    if (!ok || ProductKindLetter(kind).isNull())
        return usage(QStringLiteral("--kind is a product kind from 0 to 4"));

    ConsolePrompt prompt;
    Books books(prompt);
    QString error;
    if (!openBooks(books, folder, OpenMode::ReadOnly, &error))
        return fail(error);
    // classSeq stays 0 without --class. An unknown class is an error rather than a fallback, since
    // productClass also returns 0 for none.
    int classSeq = 0;
    if (values.contains(QStringLiteral("--class"))) {
        const QString given = values.value(QStringLiteral("--class"));
        classSeq = productClass(books, given);
        if (classSeq == 0)
            return fail(QStringLiteral("No product class is %1").arg(given));
    }
    QString code;
    if (!AutoProductCode(books, kind, classSeq, 0, QString(), &code))
        return fail(QStringLiteral("No code can follow the codes of %1").arg(ProductCodePrefix(books, kind, classSeq)));
    out() << code << '\n';
    out().flush();
    return 0;
}

int cmdBarcode(const QStringList &args)
{
    QString folder, why;
    QHash<QString, QString> values;
    if (!parse(args, {QStringLiteral("--date")}, &folder, &values, &why))
        return usage(why);
    // date stays invalid without --date, and the barcode is then taken for books.today().
    QDate date;
    if (values.contains(QStringLiteral("--date"))) {
        date = QDate::fromString(values.value(QStringLiteral("--date")), Qt::ISODate);
        if (!date.isValid())
            return usage(QStringLiteral("--date %1 is not a date (YYYY-MM-DD)").arg(values.value(QStringLiteral("--date"))));
    }

    ConsolePrompt prompt;
    Books books(prompt);
    QString error;
    if (!openBooks(books, folder, OpenMode::ReadOnly, &error))
        return fail(error);
    const QString barcode = NextBarcode(books, date.isValid() ? date : books.today());
    if (barcode.isEmpty())
        return fail(QStringLiteral("The barcodes of %1 cannot be read").arg(QDir::toNativeSeparators(folder)));
    out() << barcode << '\n';
    out().flush();
    return 0;
}

} // namespace orv::cli
