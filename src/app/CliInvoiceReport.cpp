/*
 * Writes invoice reports from the command line: a table or a presentation of one invoice, a list
 * of invoices over dates or numbers, the item certificates of an invoice, or its labels.
 * cmdInvoiceReport parses the options into one Options value and checks that each report gets what
 * it needs and a suitable output suffix. It then opens the books in the chosen language and
 * dispatches. Table reports go through writeReport, which picks PDF, XLSX or CSV by suffix, and
 * the other reports write PDF through their own writers.
 */
#include "CliInvoiceReport.h"

#include "CliIo.h"
#include "CliPost.h"
#include "accounts/AccountSave.h"
#include "invoices/InvoiceList.h"
#include "invoices/InvoicePrint.h"
#include "invoices/InvoiceLabels.h"
#include "invoices/ItemCertificate.h"
#include "reports/NordaRep.h"
#include "reports/ReportExport.h"
#include "reports/ReportPrinter.h"
#include "shell/Books.h"
#include "shell/ConsolePrompt.h"
#include "shell/ProgramFolder.h"
#include "shell/Translator.h"

#include <QDir>
#include <QFileInfo>

namespace orv::cli {

namespace {

const char *const kUsage =
    "usage: orvanel-cli report FOLDER invoice --kind K --num N --out FILE.pdf|.xlsx|.csv [--presentation]\n"
    "         [--template FILE.html] [--lang en|ar]\n"
    "       orvanel-cli report FOLDER invoices --from YYYY-MM-DD --to YYYY-MM-DD [--by number]\n"
    "         [--begin-num N] [--end-num N] [--account CODE] [--kinds K[,K...]] --out FILE [--lang en|ar]\n"
    "       orvanel-cli report FOLDER certificate --kind K --num N --out FILE.pdf [--template FILE.html]\n"
    "         [--lang en|ar]\n"
    "       orvanel-cli report FOLDER labels --kind K --num N --template FILE.svg [--start N] --out FILE.pdf\n";

// Every option error ends here: the reason, then the usage text, with exit code 2.
int usage(const QString &why)
{
    return fail(why + QLatin1Char('\n') + QString::fromLatin1(kUsage), 2);
}

// The options of one command line, each at most once.
struct Options {
    // name is the report word after the folder. beginNum 1 and endNum 999999999 leave the number
    // range open unless it is narrowed.
    QString name;
    QString out, lang = QStringLiteral("en"), templateFile, account, by, kinds;
    QDate from, to;
    // kind -1 and num 0 mean the invoice is not named.
    int kind = -1, num = 0, beginNum = 1, endNum = 999999999, start = 0;
    bool presentation = false;
};

// Writes *out only for a whole number within lo..hi, so a refused value leaves the default in
// place.
bool parseInt(const QString &text, int lo, int hi, int *out)
{
    bool ok = false;
    const int v = text.toInt(&ok);
    if (!ok || v < lo || v > hi)
        return false;
    *out = v;
    return true;
}

// Expects args[0] to be the folder and args[1] the report name, and reads options from args[2] on.
// Returns 0 when every option is understood, otherwise what usage returns.
int parse(const QStringList &args, Options *o)
{
    o->name = args[1];
    for (int i = 2; i < args.size(); ++i) {
        const QString &a = args[i];
        QString v;
        // Consumes the next argument as the option's value. An option at the end with no value
        // falls through to the unknown-or-incomplete refusal.
        auto value = [&] {
            if (i + 1 >= args.size())
                return false;
            v = args[++i];
            return true;
        };
        if (a == QLatin1String("--presentation")) {
            o->presentation = true;
        } else if (a == QLatin1String("--out") && value()) {
            o->out = v;
        } else if (a == QLatin1String("--lang") && value()) {
            if (v != QLatin1String("en") && v != QLatin1String("ar"))
                return usage(QStringLiteral("--lang is en or ar"));
            o->lang = v;
        } else if (a == QLatin1String("--start") && value()) {
            if (!parseInt(v, 0, 1000, &o->start))
                return usage(QStringLiteral("--start is a label position from 0 to 1000"));
        } else if (a == QLatin1String("--template") && value()) {
            o->templateFile = v;
        } else if (a == QLatin1String("--kind") && value()) {
            if (!parseInt(v, 0, kInvoiceKindCount - 1, &o->kind))
                return usage(QStringLiteral("--kind is an invoice kind from 0 to 8"));
        } else if (a == QLatin1String("--num") && value()) {
            if (!parseInt(v, 1, 999999999, &o->num))
                return usage(QStringLiteral("--num is an invoice number above 0"));
        } else if ((a == QLatin1String("--begin-num") || a == QLatin1String("--end-num")) && value()) {
            // Both bounds share one check, and 0 is allowed here although --num starts at 1.
            if (!parseInt(v, 0, 999999999, a == QLatin1String("--begin-num") ? &o->beginNum : &o->endNum))
                return usage(QStringLiteral("%1 is a number from 0 to 999999999").arg(a));
        } else if ((a == QLatin1String("--from") || a == QLatin1String("--to")) && value()) {
            const QDate d = QDate::fromString(v, Qt::ISODate);
            if (!d.isValid())
                return usage(QStringLiteral("%1 %2 is not a date (YYYY-MM-DD)").arg(a, v));
            (a == QLatin1String("--from") ? o->from : o->to) = d;
        } else if (a == QLatin1String("--by") && value()) {
            if (v != QLatin1String("number") && v != QLatin1String("date"))
                return usage(QStringLiteral("--by is number or date"));
            o->by = v;
        } else if (a == QLatin1String("--account") && value()) {
            o->account = v;
        } else if (a == QLatin1String("--kinds") && value()) {
            o->kinds = v;
        } else {
            return usage(QStringLiteral("Unknown or incomplete option %1").arg(a));
        }
    }
    return 0;
}

// The suffix picks the writer, and any suffix other than pdf or xlsx writes CSV, so callers check
// the suffix with tableFile first. Titles are translated in the books' language. The line count is
// printed only after the file has been written.
int writeReport(Books &books, const TNordaRep &rep, const QString &file)
{
    const QString suffix = QFileInfo(file).suffix().toLower();
    const TitleTranslator tr = [&books](const QString &s) { return books.tr(s); };
    QString error;
    bool ok = false;
    if (suffix == QLatin1String("pdf"))
        ok = ReportPrinter::writePdf(rep, file, tr, &error);
    else if (suffix == QLatin1String("xlsx"))
        ok = exportXlsx(rep, file, tr, &error);
    else
        ok = exportCsv(rep, file, tr, &error);
    if (!ok)
        return fail(error);
    out() << "Wrote " << QDir::toNativeSeparators(file) << ": " << rep.lineCount() << " lines\n";
    return 0;
}

bool tableFile(const QString &file)
{
    const QString suffix = QFileInfo(file).suffix().toLower();
    return suffix == QLatin1String("pdf") || suffix == QLatin1String("xlsx") || suffix == QLatin1String("csv");
}

// An invoice kind and number that FindInvoice does not find is refused before the table is
// declared and filled.
int invoiceTable(Books &books, const Options &o)
{
    InvoicePrintCriteria c;
    c.kind = o.kind;
    c.num = o.num;
    if (FindInvoice(books, c.kind, c.num) == 0)
        return fail(books.tr(QStringLiteral("Invoice does not exist.")));
    TNordaRep rep;
    rep.Arabic = books.language() == Books::Language::Arabic;
    DeclareInvoiceTable(books, c, &rep);
    FillInvoiceTable(books, c, &rep);
    return writeReport(books, rep, o.out);
}

int presentation(Books &books, const Options &o)
{
    // Without --template, the presentation template in the program folder is used.
    const QString templateFile = o.templateFile.isEmpty()
        ? QDir(programFolder()).filePath(QStringLiteral("templates/presentation-invoice.html"))
        : o.templateFile;
    QString error;
    if (!WritePresentationPdf(books, o.kind, o.num, templateFile, o.out, &error))
        return fail(error);
    out() << "Wrote " << QDir::toNativeSeparators(o.out) << '\n';
    return 0;
}

int invoiceList(Books &books, const Options &o)
{
    InvoiceListCriteria c;
    // Starts from the list defaults, then narrows them by any given dates, number range, account
    // and kinds. A --by other than number, or none at all, leaves byNumber false.
    InvoiceListDefaults(books, &c);
    if (o.from.isValid())
        c.begin = o.from;
    if (o.to.isValid())
        c.end = o.to;
    c.byNumber = o.by == QLatin1String("number");
    c.beginNum = o.beginNum;
    c.endNum = o.endNum;
    c.showName = c.showRemarks = true;
    if (!o.account.isEmpty()) {
        TAccRec acc;
        if (!FindAccountByCode(books, o.account, &acc))
            return fail(QStringLiteral("No account has the code %1").arg(o.account));
        c.account = acc.Seq;
    }
    // A --kinds list clears every kind slot and then sets only those listed, at index kind + 1;
    // for example, "0,2" sets slots 1 and 3.
    if (!o.kinds.isEmpty()) {
        c.kinds.fill(false);
        for (const QString &k : o.kinds.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            int kind = 0;
            if (!parseInt(k, 0, kInvoiceKindCount - 1, &kind))
                return usage(QStringLiteral("--kinds lists invoice kinds from 0 to 8"));
            c.kinds[size_t(kind + 1)] = true;
        }
    }
    TNordaRep rep;
    rep.Arabic = books.language() == Books::Language::Arabic;
    DeclareInvoiceList(books, &c, &rep);
    FillInvoiceList(books, c, &rep);
    return writeReport(books, rep, o.out);
}

} // namespace

bool isInvoiceReport(const QString &name)
{
    return name == QLatin1String("invoice") || name == QLatin1String("invoices")
        || name == QLatin1String("certificate") || name == QLatin1String("labels");
}

int cmdInvoiceReport(const QStringList &args)
{
    Options o;
    if (const int code = parse(args, &o))
        return code;
    // Every report except invoices is about one invoice and needs --kind and --num.
    const bool one = o.name != QLatin1String("invoices");
    if (one && (o.kind < 0 || o.num == 0))
        return usage(QStringLiteral("--kind and --num name the invoice"));
    if (o.out.isEmpty())
        return usage(QStringLiteral("--out is required"));
    const bool labels = o.name == QLatin1String("labels");
    // Presentation, certificate and labels write only PDF. The invoice table and the list also
    // take .xlsx and .csv.
    const bool pdfOnly = o.presentation || o.name == QLatin1String("certificate") || labels;
    if (labels && o.templateFile.isEmpty())
        return usage(QStringLiteral("--template names the label template"));
    if (pdfOnly ? QFileInfo(o.out).suffix().toLower() != QLatin1String("pdf") : !tableFile(o.out))
        return usage(pdfOnly ? QStringLiteral("--out names a .pdf file")
                             : QStringLiteral("--out names a .pdf, .xlsx or .csv file"));

    ConsolePrompt prompt;
    // The translator for the chosen language is loaded from the program folder and set on the
    // prompt before the books are made. The books are then given the same language.
    const Books::Language language = o.lang == QLatin1String("ar") ? Books::Language::Arabic : Books::Language::English;
    Translator translator(QDir(programFolder()).filePath(QLatin1String(Translator::kFileName)), language);
    prompt.setTranslator(translator.function());
    Books books(prompt);
    books.setLanguage(language);
    QString error;
    // A certificate keeps its printout rows (FilePrintH, FilePrint).
    const bool certificate = o.name == QLatin1String("certificate");
    // A certificate opens existing books for writing because it keeps printout rows. Every other
    // report opens the books read-only.
    if (!openBooks(books, args[0], certificate ? OpenMode::Existing : OpenMode::ReadOnly, &error))
        return fail(error);
    if (o.name == QLatin1String("invoices")) {
        // The dates are compared only when both are given.
        if (o.from.isValid() && o.to.isValid() && o.to < o.from)
            return fail(QStringLiteral("The end date %1 is before the begin date %2")
                            .arg(o.to.toString(Qt::ISODate), o.from.toString(Qt::ISODate)));
        return invoiceList(books, o);
    }
    if (labels) {
        if (!WriteInvoiceLabelsPdf(books, o.kind, o.num, o.templateFile, o.start, o.out, &error))
            return fail(error);
        out() << "Wrote " << QDir::toNativeSeparators(o.out) << '\n';
        return 0;
    }
    if (certificate) {
        const QString templateFile = o.templateFile.isEmpty()
            ? QDir(programFolder()).filePath(QStringLiteral("templates/item-certificate.html"))
            : o.templateFile;
        if (!WriteInvoiceCertificatesPdf(books, o.kind, o.num, templateFile, o.out, &error))
            return fail(error);
        out() << "Wrote " << QDir::toNativeSeparators(o.out) << '\n';
        return 0;
    }
    // For one invoice, --presentation chooses the HTML presentation PDF; otherwise the invoice
    // table is written.
    return o.presentation ? presentation(books, o) : invoiceTable(books, o);
}

} // namespace orv::cli
