#pragma once

#include "shell/Books.h"
#include "shell/ConsolePrompt.h"
#include "shell/Translator.h"

#include <QDate>
#include <QStringList>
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
