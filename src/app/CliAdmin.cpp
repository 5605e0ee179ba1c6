#include "CliAdmin.h"
#include "CliIo.h"
#include "CliPost.h"

#include "admin/FileCheck.h"
#include "admin/YearEndClose.h"
#include "shell/Books.h"
#include "shell/ConsolePrompt.h"
#include "store/Settings.h"

#include <QDir>

namespace orv::cli {

namespace {

constexpr int kDifferencesRemain = 3;

int checkUsage(const QString &why)
{
    return fail(why
                    + QStringLiteral("\nusage: orvanel-cli check FOLDER [--repair] [--only "
                                     "chart|diamond|gold|product|account] [--yes]\n"
                                     "--yes confirms a repair of books closed up to a date (Users right)"),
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
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--repair"))
            options.repair = true;
        else if (args[i] == QLatin1String("--yes"))
            yes = true;
        else if (args[i] == QLatin1String("--only") && i + 1 < args.size() && checkActionFromName(args[i + 1], &action))
            ++i;
        else
            return checkUsage(QStringLiteral("Unknown or incomplete option %1").arg(args[i]));
    }
    ConsolePrompt prompt;
    Books books(prompt);
    QString error;
    if (!openBooks(books, args[0], OpenMode::Existing, &error))
        return fail(error);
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
    if (!CloseYear(books, options, &r))
        return 1;
    out() << "Closed " << QDir::toNativeSeparators(books.dataPath()) << " up to "
          << books.settings().ClosedUpTo.toString(Qt::ISODate) << "; new books in "
          << QDir::toNativeSeparators(options.newFolder) << ": " << r.products << " products, " << r.stockLines
          << " opening stock lines, " << r.openingLines << " opening entry lines\n";
    out().flush();
    return 0;
}

} // namespace orv::cli
