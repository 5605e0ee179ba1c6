#pragma once

#include <QDate>
#include <QStringList>
#include <array>

namespace orv {

class Books;
class TNordaRep;

// The daily report's option list: stored and restored, it selects nothing.
QStringList dailyOptionCaptions();

struct DailyCriteria {
    QDate date;
    bool hideMovement = false; // "Hide Movement Entry"
    std::array<bool, 5> options{true, true, true, true, true};
};

void DeclareDaily(Books &books, const DailyCriteria &c, TNordaRep *rep);
// Every journal line of the day in entry order; after the last line of an
// entry written by a document, the document's item rows; a ruled empty line
// after each entry. Rows use kJournalLineMenu.
void FillDaily(Books &books, const DailyCriteria &c, TNordaRep *rep);

// What an item row of the daily report opens: the open-document kind and
// the item's code (kind 0 for none).
struct DailyItemRef {
    int kind = 0;
    QString code;
};
DailyItemRef DailyItemRefOf(const QString &lineText);

} // namespace orv
