/*
 * Implements the audit command on a data folder opened read-only, without a login. --verify checks
 * the audit trail and exits 3 when it does not hold. --out writes the filtered audit rows as a
 * pdf, xlsx or csv table, chosen by the file suffix. Usage errors exit 2, and exactly one of the
 * two modes must be given.
 */
#include "CliAudit.h"
#include "CliIo.h"

#include "admin/AuditReport.h"
#include "reports/NordaRep.h"
#include "reports/ReportExport.h"
#include "reports/ReportPrinter.h"
#include "store/Database.h"

#include <QDir>
#include <QFileInfo>

namespace orv::cli {

namespace {

constexpr int kTampered = 3;

int usage(const QString &why)
{
    return fail(why
                    + QStringLiteral("\nusage: orvanel-cli audit FOLDER --verify\n"
                                     "       orvanel-cli audit FOLDER --out FILE.csv|.xlsx|.pdf [--from YYYY-MM-DD] "
                                     "[--to YYYY-MM-DD] [--by NAME] [--document KIND]"),
                2);
}

} // namespace

int cmdAudit(const QStringList &args)
{
    if (args.isEmpty())
        return usage(QStringLiteral("audit needs a data folder"));
    bool verify = false;
    QString outFile;
    AuditFilter filter;
    for (int i = 1; i < args.size(); ++i) {
        const QString &a = args[i];
        QString v;
        // Moves the next argument into v and advances i. It returns false when none is left, so
        // that option falls through to the usage error.
        auto value = [&] {
            if (i + 1 >= args.size())
                return false;
            v = args[++i];
            return true;
        };
        if (a == QLatin1String("--verify")) {
            verify = true;
        } else if (a == QLatin1String("--out") && value()) {
            outFile = v;
        } else if ((a == QLatin1String("--from") || a == QLatin1String("--to")) && value()) {
            // Only strict ISO dates pass; a day past the month's end gives an invalid date and
            // exits 2.
            const QDate d = QDate::fromString(v, Qt::ISODate);
            if (!d.isValid())
                return usage(QStringLiteral("%1 %2 is not a date (YYYY-MM-DD)").arg(a, v));
            (a == QLatin1String("--from") ? filter.from : filter.to) = d;
        } else if (a == QLatin1String("--by") && value()) {
            // --user is the login of every command.
            filter.user = v;
        } else if (a == QLatin1String("--document") && value()) {
            filter.kind = v;
        } else {
            return usage(QStringLiteral("Unknown or incomplete option %1").arg(a));
        }
    }
    // Taken before the mode check; with no --out the suffix is empty and is not used.
    const QString suffix = QFileInfo(outFile).suffix().toLower();
    // Both modes, or neither, exit 2.
    if (verify == !outFile.isEmpty())
        return usage(QStringLiteral("Give either --verify or --out"));
    // The suffix is lower-cased, so "REPORT.PDF" is accepted as pdf.
    if (!verify && suffix != QLatin1String("pdf") && suffix != QLatin1String("xlsx") && suffix != QLatin1String("csv"))
        return usage(QStringLiteral("--out names a .pdf, .xlsx or .csv file"));

    const QString &folder = args[0];
    if (!QFileInfo(folder).isDir())
        return fail(QStringLiteral("%1 is not a folder").arg(QDir::toNativeSeparators(folder)));
    ConnectionInfo info;
    Database db;
    QString error;
    // The short-circuit means open is tried only after forFolder succeeds; either one fills error.
    if (!ConnectionInfo::forFolder(folder, &info, &error) || !db.open(info, OpenMode::ReadOnly, &error))
        return fail(error);

    if (verify) {
        AuditVerdict verdict;
        if (!VerifyAudit(db, &verdict, &error))
            return fail(error);
        // A broken trail prints the problem and exits 3 instead of going through fail.
        if (!verdict.intact) {
            out() << "The audit trail was tampered with: " << verdict.problem << '\n';
            out().flush();
            return kTampered;
        }
        out() << "The audit trail is intact: " << verdict.rows << " rows\n";
        out().flush();
        return 0;
    }

    TNordaRep rep;
    if (!FillAuditReport(db, filter, &rep, &error))
        return fail(error);
    // An identity translator: column titles are written exactly as stored.
    const TitleTranslator tr = [](const QString &s) { return s; };
    bool ok = false;
    if (suffix == QLatin1String("pdf"))
        ok = ReportPrinter::writePdf(rep, outFile, tr, &error);
    else if (suffix == QLatin1String("xlsx"))
        ok = exportXlsx(rep, outFile, tr, &error);
    else
        ok = exportCsv(rep, outFile, tr, &error);
    if (!ok)
        return fail(error);
    out() << "Wrote " << QDir::toNativeSeparators(outFile) << ": " << rep.lineCount() << " rows\n";
    out().flush();
    return 0;
}

} // namespace orv::cli
