#pragma once

#include <QDate>
#include <QStringList>
#include <array>

namespace orv {

class Books;
class TNordaRep;

// The display list of the entries report, by item index.
enum EntriesField { efDescription, efRemarks, efVoucher, efNum, efCurrency, efRate, efCount };
QStringList entriesFieldCaptions();

// Row popup of the journal-line reports: "Entry", "Account Card",
// "Statement Of Account", "Movement".
constexpr int kJournalLineMenu = 1;
// "Currency :" past the currencies.
constexpr int kEntriesEntryCurrency = -1;

struct EntriesCriteria {
    bool byDate = true; // "Sort By": "Date" or "Num"
    QDate begin, end;
    int beginNum = 1, endNum = 999999999;
    int currency = kEntriesEntryCurrency; // changes the title only
    bool accountNumber = false;           // "Show Account Number"
    std::array<bool, efCount> fields{true, true, true, true, true, true};
};

// The books' span and the widest number range.
void EntriesDefaults(Books &books, EntriesCriteria *c);
// "The end date is before the begin date." and the like; empty when sound.
QString EntriesRefusal(Books &books, const EntriesCriteria &c);
void DeclareEntries(Books &books, const EntriesCriteria &c, TNordaRep *rep);
// Streams the lines in date or number order; the last line of every entry
// is ruled; then the totals row. Stops early when the report is stopped.
void FillEntries(Books &books, const EntriesCriteria &c, TNordaRep *rep);

// The hidden data of a journal-line row: the entry number, the account and
// the line's Seq (0 where a row has none).
struct JournalRowData {
    int entryNum = 0;
    int account = 0;
    int lineSeq = 0;
};
JournalRowData JournalRowDataOf(const QString &lineText);

} // namespace orv
