#pragma once

#include "shell/Books.h"
#include "shell/ConsolePrompt.h"
#include "shell/Translator.h"

#include <QDate>
#include <QHash>
#include <QStringList>
#include <functional>
#include <memory>

namespace orv {
class TNordaRep;
}

namespace orv::cli {

// orvanel-cli report FOLDER statement --account CODE ... --out FILE
int cmdReport(const QStringList &args);
// The cash and accounting reports: trial-balance, daily, entries, payments,
// accounts.
int cmdCashReport(const QStringList &args);

// One report of `report FOLDER NAME [--option VALUE ...] --out FILE`: the
// options it takes, and what declares and fills it: -1 when it filled, else
// the exit code after the message.
struct NamedReport {
    const char *name;
    QStringList options;
    std::function<int(Books &, const QHash<QString, QString> &, TNordaRep *)> run;
};
// The product, gold and item movements and the workshop and product lists.
const QVector<NamedReport> &movementReports();
// An option's date (YYYY-MM-DD) into *out when given; -1, or the exit code.
int reportDateOption(const QHash<QString, QString> &values, const QString &name, QDate *out);
// An option's account code as its Seq into *seq when given; -1, or the exit code.
int reportAccountOption(Books &books, const QHash<QString, QString> &values, int *seq,
                        const QString &name = QStringLiteral("--account"));

// True when the command line renders pages (reports, labels) and so needs a
// GUI application.
bool needsGui(int argc, char **argv);

// Where a report goes: --out FILE.pdf|.xlsx|.csv and --lang en|ar.
struct ReportOutput {
    QString file;
    QString suffix;
    Books::Language language = Books::Language::English;
    // CSV as a plain table: the column titles, one row per line, numbers
    // without thousands separators.
    bool plainCsv = false;
};
// Takes --out and --lang out of args; -1 when they are sound, else the exit
// code after the usage was shown.
int takeReportOutput(QStringList *args, ReportOutput *out, const char *usageText);
// Books that speak the chosen language, for one report.
struct ReportSession {
    explicit ReportSession(Books::Language language);
    ConsolePrompt prompt;
    Translator translator;
    std::unique_ptr<Books> books;
};
// Renders the report to the --out file by its suffix; the exit code.
int writeReportFile(Books &books, const TNordaRep &rep, const ReportOutput &out);
// YYYY-MM-DD.
bool parseDate(const QString &text, QDate *out);

} // namespace orv::cli
