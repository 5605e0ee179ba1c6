/*
 * Implements the "report" command, plus helpers that other report commands share. cmdReport hands
 * invoice, stock and cash reports to their own handlers and builds the account statement itself.
 * takeReportOutput strips --out and --lang, and the remaining options overwrite the
 * StatementCriteria defaults. DeclareStatement and FillStatement then fill a TNordaRep, which
 * writeReportFile writes as PDF, XLSX or CSV. needsGui returns true for report and label, and for
 * audit or count only when an argument ends in .pdf.
 */
#include "CliReport.h"

#include "CliInvoiceReport.h"
#include "CliIo.h"
#include "CliPost.h"
#include "CliStockReports.h"
#include "accounts/AccountSave.h"
#include "posting/PostingRecords.h"
#include "reports/AccountStatement.h"
#include "reports/NordaRep.h"
#include "reports/ReportExport.h"
#include "reports/ReportPrinter.h"
#include "shell/Books.h"
#include "shell/ConsolePrompt.h"
#include "shell/ProgramFolder.h"
#include "shell/Translator.h"

#include <QDir>
#include <QFileInfo>

#include <cstring>

namespace orv::cli {

namespace {

const char *const kReportUsage =
    "usage: orvanel-cli report FOLDER statement --account CODE --out FILE.pdf|.xlsx|.csv\n"
    "         [--from YYYY-MM-DD] [--to YYYY-MM-DD] [--detailed] [--lang en|ar]\n"
    "         [--currency N|account] [--currency2 N|entry] [--uncheck CAPTION[,CAPTION...]]\n";

// Argument faults exit with 2 and append the usage text.
int usage(const QString &why)
{
    return fail(why + QLatin1Char('\n') + QString::fromLatin1(kReportUsage), 2);
}


// --currency / --currency2: an index, or the word for the list's last choice.
bool parseCurrency(const QString &text, const QString &word, int *out)
{
    // The word is matched case-insensitively and stored as -1. Otherwise the text must be an
    // integer from 0 to 159: "3" gives 3, and "160" is refused.
    if (text.compare(word, Qt::CaseInsensitive) == 0) {
        *out = -1;
        return true;
    }
    bool ok = false;
    const int n = text.toInt(&ok);
    if (!ok || n < 0 || n >= 160)
        return false;
    *out = n;
    return true;
}

// Unchecks the named items of the statement's check lists; false with the
// caption nobody knows.
bool uncheck(StatementCriteria *c, const QStringList &captions, QString *unknown)
{
    for (const QString &caption : captions) {
        bool found = false;
        // Each caption is looked up in all three caption lists and cleared in each list holding
        // it, by its position in that list. The first caption found nowhere stops the loop,
        // leaving earlier captions already cleared.
        auto clear = [&](const QStringList &list, auto &flags) {
            const int i = int(list.indexOf(caption));
            if (i >= 0) {
                flags[size_t(i)] = false;
                found = true;
            }
        };
        clear(statementOptionCaptions(), c->options);
        clear(simpleColumnCaptions(), c->simple);
        clear(detailedColumnCaptions(), c->details);
        if (!found) {
            *unknown = caption;
            return false;
        }
    }
    return true;
}

} // namespace

bool parseDate(const QString &text, QDate *out)
{
    *out = QDate::fromString(text, Qt::ISODate);
    return out->isValid();
}

bool needsGui(int argc, char **argv)
{
    if (argc > 1 && (std::strcmp(argv[1], "audit") == 0 || std::strcmp(argv[1], "count") == 0)) {
        for (int i = 2; i < argc; ++i)
            if (QString::fromLocal8Bit(argv[i]).endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive))
                return true;
        return false;
    }
    return argc > 1 && (std::strcmp(argv[1], "report") == 0 || std::strcmp(argv[1], "label") == 0);
}

// The prompt gets the translator before books is built on it, so the books' messages are
// translated, and books takes the same language.
ReportSession::ReportSession(Books::Language language)
    : translator(QDir(programFolder()).filePath(QLatin1String(Translator::kFileName)), language)
{
    prompt.setTranslator(translator.function());
    books = std::make_unique<Books>(prompt);
    books->setLanguage(language);
}

// Removes each --out or --lang with its value, so the caller's parser never sees them, and a later
// occurrence overrides an earlier one. Returns -1 when the output is usable, otherwise the exit
// code. The suffix is lowered, so "Out.PDF" counts as pdf.
int takeReportOutput(QStringList *args, ReportOutput *o, const char *usageText)
{
    for (qsizetype i = 0; i < args->size();) {
        const QString a = args->at(i);
        if (a != QLatin1String("--out") && a != QLatin1String("--lang")) {
            // i advances only past unrelated arguments, because remove shifts the next argument
            // into slot i.
            ++i;
            continue;
        }
        if (i + 1 >= args->size())
            return fail(QStringLiteral("%1 needs a value\n%2").arg(a, QLatin1String(usageText)), 2);
        const QString v = args->at(i + 1);
        args->remove(i, 2);
        if (a == QLatin1String("--out")) {
            o->file = v;
        } else if (v == QLatin1String("en") || v == QLatin1String("ar")) {
            o->language = v == QLatin1String("ar") ? Books::Language::Arabic : Books::Language::English;
        } else {
            return fail(QStringLiteral("--lang is en or ar\n%1").arg(QLatin1String(usageText)), 2);
        }
    }
    o->suffix = QFileInfo(o->file).suffix().toLower();
    if (o->file.isEmpty() || (o->suffix != QLatin1String("pdf") && o->suffix != QLatin1String("xlsx") &&
                              o->suffix != QLatin1String("csv")))
        return fail(QStringLiteral("--out names a .pdf, .xlsx or .csv file\n%1").arg(QLatin1String(usageText)), 2);
    return -1;
}

int writeReportFile(Books &books, const TNordaRep &rep, const ReportOutput &o)
{
    // Titles go through books.tr, so they follow the session's language. A csv file uses the plain
    // table writer only when plainCsv is set.
    const TitleTranslator tr = [&books](const QString &s) { return books.tr(s); };
    QString error;
    bool ok = false;
    if (o.suffix == QLatin1String("pdf"))
        ok = ReportPrinter::writePdf(rep, o.file, tr, &error);
    else if (o.suffix == QLatin1String("xlsx"))
        ok = exportXlsx(rep, o.file, tr, &error);
    else if (o.plainCsv)
        ok = exportCsvTable(rep, o.file, tr, &error);
    else
        ok = exportCsv(rep, o.file, tr, &error);
    if (!ok)
        return fail(error);
    out() << "Wrote " << QDir::toNativeSeparators(o.file) << ": " << rep.lineCount() << " lines\n";
    return 0;
}

int cmdReport(const QStringList &args)
{
    // args[0] is the folder and args[1] the report name. Every name other than the invoice, stock
    // and "statement" names goes to cmdCashReport.
    if (args.size() < 2)
        return usage(QStringLiteral("report needs a folder and a report name"));
    if (isInvoiceReport(args[1]))
        return cmdInvoiceReport(args);
    if (isStockReport(args[1]))
        return cmdStockReport(args);
    if (args[1] != QLatin1String("statement"))
        return cmdCashReport(args);

    QStringList rest = args;
    ReportOutput output;
    // Any code of 0 or more is a finished result, since takeReportOutput returns -1 only when all
    // is well.
    if (const int code = takeReportOutput(&rest, &output, kReportUsage); code >= 0)
        return code;
    QString accountCode;
    StatementCriteria c;
    QDate from, to;
    QString currency, currency2;
    QStringList unchecked;
    for (int i = 2; i < rest.size(); ++i) {
        const QString &a = rest[i];
        // With no argument left, value returns false, so the option falls to the
        // unknown-or-incomplete branch; a trailing "--from" is reported that way.
        auto value = [&](QString *v) {
            if (i + 1 >= rest.size())
                return false;
            *v = rest[++i];
            return true;
        };
        QString v;
        if (a == QLatin1String("--detailed")) {
            c.detailed = true;
        } else if (a == QLatin1String("--account") && value(&v)) {
            accountCode = v;
        } else if (a == QLatin1String("--from") && value(&v)) {
            if (!parseDate(v, &from))
                return usage(QStringLiteral("--from %1 is not a date (YYYY-MM-DD)").arg(v));
        } else if (a == QLatin1String("--to") && value(&v)) {
            if (!parseDate(v, &to))
                return usage(QStringLiteral("--to %1 is not a date (YYYY-MM-DD)").arg(v));
        } else if (a == QLatin1String("--currency") && value(&v)) {
            currency = v;
        } else if (a == QLatin1String("--currency2") && value(&v)) {
            currency2 = v;
        } else if (a == QLatin1String("--uncheck") && value(&v)) {
            // Repeated --uncheck options add up, and empty pieces between commas are dropped.
            unchecked << v.split(QLatin1Char(','), Qt::SkipEmptyParts);
        } else {
            return usage(QStringLiteral("Unknown or incomplete option %1").arg(a));
        }
    }
    if (accountCode.isEmpty())
        return usage(QStringLiteral("--account is required"));

    ReportSession session(output.language);
    Books &books = *session.books;
    QString error;
    if (!openBooks(books, args[0], OpenMode::ReadOnly, &error))
        return fail(error);

    // Defaults load first, so an omitted --from or --to keeps its default date. The order check
    // runs after both dates are settled, so a lone --from later than the default end is refused.
    StatementDefaults(books, &c);
    if (from.isValid())
        c.begin = from;
    if (to.isValid())
        c.end = to;
    if (c.end < c.begin)
        return fail(QStringLiteral("The end date %1 is before the begin date %2")
                        .arg(c.end.toString(Qt::ISODate), c.begin.toString(Qt::ISODate)));
    // Only a given --currency or --currency2 replaces the value StatementDefaults put into the
    // criteria.
    if (!currency.isEmpty() && !parseCurrency(currency, QStringLiteral("account"), &c.currency))
        return usage(QStringLiteral("--currency is a currency index (0 to 159) or \"account\""));
    if (!currency2.isEmpty() && !parseCurrency(currency2, QStringLiteral("entry"), &c.currency2))
        return usage(QStringLiteral("--currency2 is a currency index (0 to 159) or \"entry\""));
    QString unknown;
    if (!uncheck(&c, unchecked, &unknown))
        return usage(QStringLiteral("--uncheck: no statement option or column is called \"%1\"").arg(unknown));

    TAccRec acc;
    if (!FindAccountByCode(books, accountCode, &acc))
        return fail(QStringLiteral("No account has the code %1").arg(accountCode));
    c.account = acc.Seq;
    TNordaRep rep;
    // The report's language is set before DeclareStatement. When DeclareStatement refuses,
    // StatementRefusal words the reason from the same criteria.
    rep.Arabic = output.language == Books::Language::Arabic;
    if (!DeclareStatement(books, &c, &rep))
        return fail(StatementRefusal(books, c));
    FillStatement(books, c, &rep);
    return writeReportFile(books, rep, output);
}

} // namespace orv::cli
