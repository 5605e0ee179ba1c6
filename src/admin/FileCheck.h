#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>

namespace orv {

class Books;

// The actions of "Check Files", in the order the window lists them.
enum class CheckAction : int {
    All = 0,
    Chart = 1,
    Diamond = 2,
    Gold = 3,
    Product = 4,
    Account = 5,
    ProductsCalculated = 6,
    ProductsNotDeleted = 7,
};
constexpr int kCheckActionCount = 8;
// "Check All", "Check Chart Of Account", ... (untranslated).
QString checkActionCaption(CheckAction action);
// The command line's names: all, chart, diamond, gold, product, account.
bool checkActionFromName(const QString &name, CheckAction *out);

// One stored value that differs from what the documents give.
struct CheckFinding {
    QString record;  // "account 110101", "gold card G21", "entry line 17"
    QString field;   // the stored field
    double stored = 0;
    double rebuilt = 0;
    bool repairable = true;
    bool repaired = false;
    // "account 110101 cbCash: stored 10, rebuilt 12"
    QString text() const;
};

struct FileCheckOptions {
    // Write the rebuilt values; otherwise the books are only read.
    bool repair = false;
    // The caption's progress text ("Gold Record : 3 From : 12"); false stops
    // the action, which then leaves its tables as they were.
    std::function<bool(const QString &progress)> progress;
};

struct FileCheckReport {
    QVector<CheckFinding> findings;
    // What the checks tell on the way ("ERROR Entry number <> 1", ...).
    QStringList messages;
    bool stopped = false;
    // Findings the books still hold (all of them when nothing was repaired).
    int remaining() const;
    // "3 differences found, 3 repaired" / "The books are consistent."
    QString summary() const;
};

// Runs one action of "Check Files" on the open books, each check in a
// transaction of its own (after "Check All" stopped or failed half-way the
// checks before it stay done). A check rebuilds its totals from the
// documents, reports each stored value that differs, and writes the rebuilt
// ones only when options.repair is set. A repair that would change books
// closed up to a date asks first, and only a user with the Users right may
// confirm it. Every run writes its audit row ("check" or "repair"). False,
// with the message shown, when a check could not run to its end.
bool RunFileCheck(Books &books, CheckAction action, const FileCheckOptions &options, FileCheckReport *report);

// The question a repair of closed books asks.
QString closedBooksRepairQuestion(Books &books, const QDate &closedUpTo);

} // namespace orv
