/*
 * Runs the cash reports of the report command. It picks a report by name from its own table or
 * from movementReports, strips the output options, collects the report's own name-value options,
 * opens the books read-only, and lets the report fill a TNordaRep that writeReportFile then saves.
 * Every helper here returns -1 to mean go on, and 0 or more to give the exit code to return at
 * once, so each step chains through the same if-statement. Each report calls its Declare function
 * before its Fill function, and a refusal from the books stops it before either.
 */
#include "CliIo.h"
#include "CliPost.h"
#include "CliReport.h"
#include "accounts/AccountSave.h"
#include "posting/PostingRecords.h"
#include "reports/NordaRep.h"
#include "reports/AccountList.h"
#include "reports/AccountBalanceReport.h"
#include "reports/DailyReport.h"
#include "reports/EntriesReport.h"
#include "reports/PaymentsReport.h"
#include "reports/TrialBalance.h"
#include "shell/Books.h"

#include <QHash>
#include <functional>

namespace orv::cli {

namespace {

// Printed after every usage error of these reports, and handed to takeReportOutput so its errors
// show the same text.
const char *const kCashReportUsage =
    "usage: orvanel-cli report FOLDER trial-balance [--account CODE] [--level N] --out FILE.pdf|.xlsx|.csv\n"
    "       orvanel-cli report FOLDER daily --date YYYY-MM-DD --out FILE\n"
    "       orvanel-cli report FOLDER entries --from YYYY-MM-DD --to YYYY-MM-DD --out FILE\n"
    "       orvanel-cli report FOLDER payments --from YYYY-MM-DD --to YYYY-MM-DD [--account CODE] --out FILE\n"
    "       orvanel-cli report FOLDER accounts [--account CODE] --out FILE\n"
    "       orvanel-cli report FOLDER account-balances [--account CODE] [--side both|debit|credit]\n"
    "         [--paid-before D] [--bought-before D] [--payment-less X] [--payment-more X]\n"
    "         [--invoice-less X] [--invoice-more X] --out FILE\n"
    "       orvanel-cli report FOLDER product-movement [--code CODE] [--from D --to D] [--account CODE] --out FILE\n"
    "       orvanel-cli report FOLDER gold-movement|item-movement --code CODE [--from D --to D] [--account CODE]\n"
    "         --out FILE\n"
    "       orvanel-cli report FOLDER new-items [--worker CODE] [--from D --to D] --out FILE\n"
    "       orvanel-cli report FOLDER stones-set [--setter CODE] [--from D --to D] --out FILE\n"
    "       orvanel-cli report FOLDER products [--supplier CODE] [--not-available yes] --out FILE\n"
    "       (every report also takes --lang en|ar)\n";

int usage(const QString &why)
{
    // Always returns 2, so a caller can return its result directly as the exit code of a
    // command-line mistake.
    return fail(why + QLatin1Char('\n') + QString::fromLatin1(kCashReportUsage), 2);
}

// The report's own options, name to value; a name the report does not know
// is refused.
int takeOptions(const QStringList &args, const QStringList &known, QHash<QString, QString> *values)
{
    // Starts at 2 because args[0] is the folder and args[1] the report name. Each known option
    // takes the next argument as its value. A repeated option keeps its last value, and an option
    // in last place with no value after it is refused.
    for (qsizetype i = 2; i < args.size(); ++i) {
        const QString &a = args[i];
        if (!known.contains(a) || i + 1 >= args.size())
            return usage(QStringLiteral("Unknown or incomplete option %1").arg(a));
        values->insert(a, args[++i]);
    }
    // -1: every option was known and had a value.
    return -1;
}


// Starts from the books' defaults, so --account and --level only override what they name; --level
// 0 is accepted and, by its message, means every level.
int trialBalance(Books &books, const QHash<QString, QString> &values, TNordaRep *rep)
{
    TrialBalanceCriteria c;
    TrialBalanceDefaults(books, &c);
    if (const int code = reportAccountOption(books, values, &c.account); code >= 0)
        return code;
    if (values.contains(QStringLiteral("--level"))) {
        bool ok = false;
        c.level = values[QStringLiteral("--level")].toInt(&ok);
        if (!ok || c.level < 0)
            return usage(QStringLiteral("--level is a whole number, 0 for every level"));
    }
    // Checked on the final criteria, after both options, and a non-empty text stops the report
    // before anything is declared.
    if (const QString refusal = TrialBalanceRefusal(books, c); !refusal.isEmpty())
        return fail(refusal);
    DeclareTrialBalance(books, c, rep);
    FillTrialBalance(books, c, rep);
    return -1;
}

// Both dates are required here, unlike --date of daily. The same day for both is accepted; only an
// end strictly before the begin is refused, and by then *from already holds the parsed begin.
int requiredDates(const QHash<QString, QString> &values, QDate *from, QDate *to)
{
    if (!values.contains(QStringLiteral("--from")) || !values.contains(QStringLiteral("--to")))
        return usage(QStringLiteral("--from and --to are required"));
    if (const int code = reportDateOption(values, QStringLiteral("--from"), from); code >= 0)
        return code;
    if (const int code = reportDateOption(values, QStringLiteral("--to"), to); code >= 0)
        return code;
    if (*to < *from)
        return fail(QStringLiteral("The end date %1 is before the begin date %2")
                        .arg(to->toString(Qt::ISODate), from->toString(Qt::ISODate)));
    return -1;
}

int daily(Books &books, const QHash<QString, QString> &values, TNordaRep *rep)
{
    DailyCriteria c;
    // Today is the default, so --date may be left out: reportDateOption leaves c.date untouched
    // when the option is absent.
    c.date = books.today();
    if (const int code = reportDateOption(values, QStringLiteral("--date"), &c.date); code >= 0)
        return code;
    DeclareDaily(books, c, rep);
    FillDaily(books, c, rep);
    return -1;
}

int entries(Books &books, const QHash<QString, QString> &values, TNordaRep *rep)
{
    EntriesCriteria c;
    EntriesDefaults(books, &c);
    if (const int code = requiredDates(values, &c.begin, &c.end); code >= 0)
        return code;
    DeclareEntries(books, c, rep);
    FillEntries(books, c, rep);
    return -1;
}

int payments(Books &books, const QHash<QString, QString> &values, TNordaRep *rep)
{
    PaymentsCriteria c;
    PaymentsDefaults(books, &c);
    if (const int code = requiredDates(values, &c.begin, &c.end); code >= 0)
        return code;
    // The account filter is optional; without --account c.account keeps the default from
    // PaymentsDefaults.
    if (const int code = reportAccountOption(books, values, &c.account); code >= 0)
        return code;
    DeclarePayments(books, c, rep);
    FillPayments(books, c, rep);
    return -1;
}

int accounts(Books &books, const QHash<QString, QString> &values, TNordaRep *rep)
{
    AccountListCriteria c;
    // No defaults call here: the list starts from the criteria's own initial values, narrowed only
    // by --account.
    if (const int code = reportAccountOption(books, values, &c.account); code >= 0)
        return code;
    DeclareAccountList(books, c, rep);
    FillAccountList(books, c, rep);
    return -1;
}

int accountBalances(Books &books, const QHash<QString, QString> &values, TNordaRep *rep)
{
    AccountBalanceCriteria c;
    AccountBalanceDefaults(books, &c);
    if (const int code = reportAccountOption(books, values, &c.account); code >= 0)
        return code;
    if (values.contains(QStringLiteral("--side"))) {
        static const QStringList sides = {QStringLiteral("both"), QStringLiteral("debit"), QStringLiteral("credit")};
        // The position in sides is cast to BalanceSide, so this list must keep the enum's order:
        // both 0, debit 1, credit 2.
        const int i = int(sides.indexOf(values[QStringLiteral("--side")]));
        if (i < 0)
            return usage(QStringLiteral("--side is one of both|debit|credit"));
        c.side = BalanceSide(i);
    }
    // The second date is read only while code is still -1, so a bad --paid-before stops before
    // --bought-before is looked at.
    int code = reportDateOption(values, QStringLiteral("--paid-before"), &c.lastPaymentBefore);
    if (code < 0)
        code = reportDateOption(values, QStringLiteral("--bought-before"), &c.lastInvoiceBefore);
    if (code >= 0)
        return code;
    // Each option name is paired with the field it writes, so one loop parses all four; an absent
    // option leaves that field as AccountBalanceDefaults set it.
    const std::pair<const char *, double *> amounts[] = {{"--payment-less", &c.payment.lessThan},
                                                         {"--payment-more", &c.payment.moreThan},
                                                         {"--invoice-less", &c.invoice.lessThan},
                                                         {"--invoice-more", &c.invoice.moreThan}};
    for (const auto &[name, out] : amounts) {
        if (!values.contains(QLatin1String(name)))
            continue;
        bool ok = false;
        *out = values[QLatin1String(name)].toDouble(&ok);
        if (!ok)
            return usage(QStringLiteral("%1 is a number").arg(QLatin1String(name)));
    }
    // Checked after every filter is set, so the refusal sees the full criteria.
    if (const QString refusal = AccountBalanceRefusal(books, c); !refusal.isEmpty())
        return fail(refusal);
    DeclareAccountBalances(books, c, rep);
    FillAccountBalances(books, c, rep);
    return -1;
}

using CashReport = NamedReport;

const QVector<CashReport> &cashReports()
{
    // Each entry gives the name matched against args[1], the only options takeOptions accepts for
    // that report, and the function that runs it.
    static const QVector<CashReport> reports = {
        {"trial-balance", {QStringLiteral("--account"), QStringLiteral("--level")}, trialBalance},
        {"daily", {QStringLiteral("--date")}, daily},
        {"entries", {QStringLiteral("--from"), QStringLiteral("--to")}, entries},
        {"payments", {QStringLiteral("--from"), QStringLiteral("--to"), QStringLiteral("--account")}, payments},
        {"accounts", {QStringLiteral("--account")}, accounts},
        {"account-balances",
         {QStringLiteral("--account"), QStringLiteral("--side"), QStringLiteral("--paid-before"),
          QStringLiteral("--bought-before"), QStringLiteral("--payment-less"), QStringLiteral("--payment-more"),
          QStringLiteral("--invoice-less"), QStringLiteral("--invoice-more")},
         accountBalances},
    };
    return reports;
}

} // namespace

// An absent option is not an error: -1 comes back and *out keeps its prior value, which is how the
// defaults survive.
int reportDateOption(const QHash<QString, QString> &values, const QString &name, QDate *out)
{
    if (!values.contains(name))
        return -1;
    if (!parseDate(values[name], out))
        return usage(QStringLiteral("%1 %2 is not a date (YYYY-MM-DD)").arg(name, values[name]));
    return -1;
}

// Callers pass three arguments, so name takes its default from the declaration. Only the found
// account's Seq is stored, not its code.
int reportAccountOption(Books &books, const QHash<QString, QString> &values, int *seq, const QString &name)
{
    if (!values.contains(name))
        return -1;
    TAccRec acc;
    if (!FindAccountByCode(books, values[name], &acc))
        return fail(QStringLiteral("No account has the code %1").arg(values[name]));
    *seq = acc.Seq;
    return -1;
}

int cmdCashReport(const QStringList &args)
{
    // The movement reports are searched after the cash ones, so a name in both would run the
    // movement entry. args must hold at least the folder and the report name.
    const CashReport *report = nullptr;
    for (const CashReport &r : cashReports())
        if (args[1] == QLatin1String(r.name))
            report = &r;
    for (const NamedReport &r : movementReports())
        if (args[1] == QLatin1String(r.name))
            report = &r;
    if (!report)
        return usage(QStringLiteral("Unknown report %1").arg(args[1]));
    QStringList rest = args;
    ReportOutput output;
    // Set before takeReportOutput parses the output options, so plain CSV is the starting value
    // for these reports.
    output.plainCsv = true;
    if (const int code = takeReportOutput(&rest, &output, kCashReportUsage); code >= 0)
        return code;
    QHash<QString, QString> values;
    if (const int code = takeOptions(rest, report->options, &values); code >= 0)
        return code;

    // Built after takeReportOutput so the session uses the language that --lang chose.
    ReportSession session(output.language);
    Books &books = *session.books;
    QString error;
    // Read-only: these reports only read the books.
    if (!openBooks(books, args[0], OpenMode::ReadOnly, &error))
        return fail(error);
    TNordaRep rep;
    rep.Arabic = output.language == Books::Language::Arabic;
    if (const int code = report->run(books, values, &rep); code >= 0)
        return code;
    return writeReportFile(books, rep, output);
}

} // namespace orv::cli
