/*
 * Implements the check and close-year commands. cmdCheck either imports product references from a
 * file (--ref, which must stand alone) or runs the file check, optionally repairing or limited to
 * one area. Its results go to standard output and its messages to standard error. Its exit code is
 * 0 when clean, 1 on failure, 2 on a usage error and 3 when differences remain. cmdCloseYear
 * closes the books into a new folder and prints the counts it carried over. Both open an existing
 * folder through openBooks with a console prompt.
 */
#include "CliAdmin.h"
#include "CliIo.h"
#include "CliPost.h"

#include "admin/FileCheck.h"
#include "admin/ReferenceImport.h"
#include "admin/YearEndClose.h"
#include "shell/Books.h"
#include "shell/ConsolePrompt.h"
#include "store/Settings.h"

#include <QDir>

namespace orv::cli {

namespace {

// Exit code when the check ran but the report still holds differences it did not settle.
constexpr int kDifferencesRemain = 3;

int checkUsage(const QString &why)
{
    // Every usage error exits 2 and appends the full syntax of both forms.
    return fail(why
                    + QStringLiteral("\nusage: orvanel-cli check FOLDER [--repair] [--only "
                                     "chart|diamond|gold|product|account] [--yes]\n"
                                     "       orvanel-cli check FOLDER --ref FILE\n"
                                     "--yes confirms a repair of books closed up to a date (Users right)\n"
                                     "--ref sets product references from FILE (code, tab, reference per line)"),
                2);
}

} // namespace

int cmdCheck(const QStringList &args)
{
    if (args.isEmpty())
        return checkUsage(QStringLiteral("check needs a data folder"));
    FileCheckOptions options;
    CheckAction action = CheckAction::All;
    bool yes = false;
    bool only = false;
    QString refFile;
    // args[0] is the folder, so options start at 1. An option that needs a value and is last, or
    // an --only whose name checkActionFromName rejects, falls to the usage error.
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--ref") && i + 1 < args.size())
            refFile = args[++i];
        else if (args[i] == QLatin1String("--repair"))
            options.repair = true;
        else if (args[i] == QLatin1String("--yes"))
            yes = true;
        else if (args[i] == QLatin1String("--only") && i + 1 < args.size() && checkActionFromName(args[i + 1], &action)) {
            only = true;
            ++i;
        } else {
            return checkUsage(QStringLiteral("Unknown or incomplete option %1").arg(args[i]));
        }
    }
    // For example, "--ref f --yes" exits 2: a reference import takes no check options.
    if (!refFile.isEmpty() && (options.repair || only || yes))
        return checkUsage(QStringLiteral("--ref goes alone"));
    ConsolePrompt prompt;
    Books books(prompt);
    QString error;
    if (!openBooks(books, args[0], OpenMode::Existing, &error))
        return fail(error);
    // Messages go to standard error and not-found codes to standard output. The summary is printed
    // only when the import succeeds.
    if (!refFile.isEmpty()) {
        ReferenceImportReport refs;
        const bool done = ImportReferences(books, refFile, {}, &refs);
        for (const QString &m : std::as_const(refs.messages))
            err() << m << '\n';
        for (const QString &code : std::as_const(refs.notFound))
            out() << "not found: " << code << '\n';
        if (done)
            out() << refs.summary() << '\n';
        out().flush();
        err().flush();
        return done ? 0 : 1;
    }
    // For books closed up to a date, the prompt's answer to the repair question is preset to
    // --yes, so without --yes that answer is no.
    const QDate closed = Settings::readClosedUpTo(books.db());
    if (closed.isValid())
        prompt.setAnswer(closedBooksRepairQuestion(books, closed), yes);
    FileCheckReport report;
    const bool ok = RunFileCheck(books, action, options, &report);
    for (const QString &m : std::as_const(report.messages))
        err() << m << '\n';
    for (const CheckFinding &f : std::as_const(report.findings))
        out() << f.text() << '\n';
    out() << report.summary() << '\n';
    out().flush();
    err().flush();
    if (!ok)
        return 1;
    // A run that is ok exits 3 when any difference remains, otherwise 0.
    return report.remaining() > 0 ? kDifferencesRemain : 0;
}

int cmdCloseYear(const QStringList &args)
{
    const auto usage = [](const QString &why) {
        return fail(why + QStringLiteral("\nusage: orvanel-cli close-year FOLDER --to NEWFOLDER [--schema NAME]"), 2);
    };
    if (args.isEmpty())
        return usage(QStringLiteral("close-year needs a data folder"));
    YearEndCloseOptions options;
    // Same option scheme as check: --to and --schema each take the next argument, and anything
    // else exits 2.
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--to") && i + 1 < args.size())
            options.newFolder = args[++i];
        else if (args[i] == QLatin1String("--schema") && i + 1 < args.size())
            options.newSchema = args[++i];
        else
            return usage(QStringLiteral("Unknown or incomplete option %1").arg(args[i]));
    }
    if (options.newFolder.isEmpty())
        return usage(QStringLiteral("close-year needs --to NEWFOLDER"));
    ConsolePrompt prompt;
    Books books(prompt);
    QString error;
    if (!openBooks(books, args[0], OpenMode::Existing, &error))
        return fail(error);
    YearEndCloseResult r;
    // A failed close returns 1 with nothing printed here.
    if (!CloseYear(books, options, &r))
        return 1;
    // ClosedUpTo is read after CloseYear, so it shows the date the close set.
    out() << "Closed " << QDir::toNativeSeparators(books.dataPath()) << " up to "
          << books.settings().ClosedUpTo.toString(Qt::ISODate) << "; new books in "
          << QDir::toNativeSeparators(options.newFolder) << ": " << r.products << " products, " << r.stockLines
          << " opening stock lines, " << r.openingLines << " opening entry lines\n";
    out().flush();
    return 0;
}

} // namespace orv::cli
