/*
 * Drives a stock count from the command line over files kept in the data folder: --start saves a
 * snapshot of the stock, --scan counts codes, --check prints a code's counted quantity, and
 * --report renders the difference report. Every action opens the books read-only and loads the
 * count files first, so each run carries on from the state the last one saved.
 */
#include "CliCount.h"

#include "CliIo.h"
#include "CliPost.h"
#include "CliReport.h"
#include "products/StockCount.h"
#include "reports/NordaRep.h"
#include "shell/Books.h"

#include <QTextStream>

#include <cstdio>

namespace orv::cli {

namespace {

const char *const kUsage =
    "usage: orvanel-cli count FOLDER --start [--keep-counts]    snapshot of the stock, saved (\"&Load\", \"&Save\")\n"
    "       orvanel-cli count FOLDER --scan CODE... | --scan -  count scanned codes (- reads one a line from\n"
    "                                                           standard input, as a barcode scanner types them)\n"
    "       orvanel-cli count FOLDER --check CODE               the counted quantity of a code\n"
    "       orvanel-cli count FOLDER --report FILE.pdf|.xlsx|.csv [--kind K] [--type SEQ] [--carat N]\n"
    "                                [--checked-only] [--lang en|ar]  the difference report\n";

// Exit 2 after a usage error, with the count's own usage text.
int usage(const QString &why)
{
    return fail(why + QLatin1Char('\n') + QString::fromLatin1(kUsage), 2);
}

// Scans one code and saves the counts at once, so a count killed between
// two scans keeps every scan before it.
bool scanOne(Books &books, StockCount &count, const QString &code, int *missing)
{
    // Blank lines are skipped and count neither as found nor as missing.
    if (code.trimmed().isEmpty())
        return true;
    const CountRow *row = count.scan(code);
    if (!row) {
        // An unknown code is reported on standard error and counted, but scanning goes on; only a
        // save failure stops the run.
        ++*missing;
        err() << code << ": " << books.tr(QStringLiteral("Item not found.")) << Qt::endl;
        return true;
    }
    // Saved before it is confirmed: a scan shown as counted is never lost.
    QString error;
    if (!count.saveCounts(&error)) {
        err() << error << Qt::endl;
        return false;
    }
    // Code, quantity and status, tab separated; endl flushes, so a reader sees each scan as soon
    // as it is saved.
    out() << row->Code << '\t' << row->Qty << '\t' << row->Status << Qt::endl;
    return true;
}

} // namespace

int cmdCount(const QStringList &args)
{
    if (args.size() < 2)
        return usage(QStringLiteral("count needs a folder and an action"));
    const QString action = args[1];
    QStringList rest = args.mid(2);

    ReportOutput output;
    if (action == QLatin1String("--report")) {
        if (rest.isEmpty())
            return usage(QStringLiteral("--report needs a file"));
        // Rewrites --report FILE as --out FILE so takeReportOutput parses it with the other output
        // options; what remains in rest is the report's own criteria.
        rest = QStringList{QStringLiteral("--out"), rest.first()} + rest.mid(1);
        if (const int code = takeReportOutput(&rest, &output, kUsage); code >= 0)
            return code;
    }
    // Built after the output options, so --lang given with --report sets the session's language.
    ReportSession session(output.language);
    Books &books = *session.books;
    QString error;
    // The count writes its own files, never a table.
    if (!openBooks(books, args[0], OpenMode::ReadOnly, &error))
        return fail(error);
    StockCount count(books.dataPath());
    if (!count.loadFiles(&error))
        return fail(error);

    if (action == QLatin1String("--start")) {
        if (!rest.isEmpty() && rest != QStringList{QStringLiteral("--keep-counts")})
            return usage(QStringLiteral("Unknown option %1").arg(rest.first()));
        // The flag passed is true only when --keep-counts is absent.
        count.takeSnapshot(books, rest.isEmpty());
        if (!count.saveSnapshot(&error))
            return fail(error);
        out() << books.tr(QStringLiteral("Inventory updated.")) << ' ' << count.snapshot().size() << " products\n";
        return 0;
    }
    if (action == QLatin1String("--scan")) {
        if (rest.isEmpty())
            return usage(QStringLiteral("--scan needs codes, or - to read them from standard input"));
        int missing = 0;
        // A lone - reads codes from standard input until it ends; anything else is taken as a list
        // of codes.
        if (rest == QStringList{QStringLiteral("-")}) {
            QTextStream in(stdin);
            QString line;
            while (in.readLineInto(&line))
                if (!scanOne(books, count, line, &missing))
                    return 1;
        } else {
            for (const QString &code : std::as_const(rest))
                if (!scanOne(books, count, code, &missing))
                    return 1;
        }
        // Exit 1 when any code was not found, though every code found stays counted and saved.
        return missing == 0 ? 0 : 1;
    }
    if (action == QLatin1String("--check")) {
        if (rest.size() != 1)
            return usage(QStringLiteral("--check takes one code"));
        const int qty = count.countedQty(rest.first());
        // A negative quantity means the code is not in the count.
        if (qty < 0)
            return fail(QStringLiteral("%1 is not counted").arg(rest.first()));
        out() << books.tr(QStringLiteral("Available Qty :")) << ' ' << qty << '\n';
        return 0;
    }
    if (action == QLatin1String("--report")) {
        CountReportCriteria c;
        for (int i = 0; i < rest.size(); ++i) {
            const QString &a = rest[i];
            // ok starts true so flags without a number, such as --checked-only, pass the check
            // below.
            bool ok = true;
            if (a == QLatin1String("--checked-only"))
                c.checkedOnly = true;
            else if (a == QLatin1String("--kind") && i + 1 < rest.size())
                c.kind = rest[++i].toInt(&ok);
            else if (a == QLatin1String("--type") && i + 1 < rest.size())
                c.productClass = rest[++i].toInt(&ok);
            else if (a == QLatin1String("--carat") && i + 1 < rest.size())
                c.carat = rest[++i].toInt(&ok);
            else
                return usage(QStringLiteral("Unknown or incomplete option %1").arg(a));
            if (!ok)
                return usage(QStringLiteral("%1 takes a whole number").arg(a));
        }
        TNordaRep rep;
        rep.Arabic = output.language == Books::Language::Arabic;
        DeclareCountReport(books, &rep);
        if (!FillCountReport(books, count, c, &rep))
            return 1; // the prompt said why
        return writeReportFile(books, rep, output);
    }
    // Reached only after the folder and count files were opened, so an unknown action is reported
    // only for a readable folder.
    return usage(QStringLiteral("Unknown action %1").arg(action));
}

} // namespace orv::cli
