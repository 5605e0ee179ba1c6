#pragma once

#include "PostingRecords.h"

#include <QDate>
#include <QVector>

namespace orv {

class Books;
class Cursor;
class PostingUnit;

// Journal entries: every document ends as lines in FileEnt sharing one entry
// number, each line moving the balances of its account and fathers. These run
// inside the caller's save transaction (BeginPosting ... CommitPosting).

// The one door every line goes through. Checks the accounts ("Please Check
// Accounts" for a missing or main account or counter account; a warning when
// the account keeps another currency), stores the line in target (a FileEnt
// cursor; the open folder's FileEnt when omitted) with its amount rounded
// (2 decimals for gold, the currency's otherwise) and made positive by
// turning the side over, then changes the balances by the stored line.
// Entry number 0 is never written (false, no message). On success `line`
// holds what was stored, its Seq included.
bool PostEntryLine(PostingUnit &unit, TEntryRec &line);
// A line's date and values within the books' bounds (a gold line's amount is
// a weight); empty when it may be posted, else the refusal naming the field.
// PostEntryLine refuses such a line too, as the last guard of the balances.
QString CheckEntryLine(Books &books, const TEntryRec &line);
bool PostEntryLine(PostingUnit &unit, TEntryRec &line, Cursor &target);

// Takes a stored line's effect off the balances, then deletes it.
bool RemoveEntryLine(PostingUnit &unit, int seq);

// Removes every line of an entry. With ask, "Are you sure Delete ?" must be
// confirmed; for the opening entry "This entry for begining balance are you
// sure ?" always must be. Stops with false, leaving the remaining lines, at a
// line that cannot be taken off (its account is gone). True for a number
// without lines.
bool DeleteEntry(PostingUnit &unit, int entryNum, bool ask);

// The next free entry number (2 on an empty table); 0 when it is taken
// already or cannot be read, which the caller treats as a failure.
int NewEntryNumber(Books &books);
bool EntryExists(Books &books, int entryNum);

// Whether the entry's debits equal its credits in the main currency (each
// line's value rounded to its currency's decimals, 2 for gold; the totals to
// the main currency's). An entry without lines is not balanced.
bool IsEntryBalanced(Books &books, int entryNum);
// The same test on lines not stored yet, as PostEntryLine would store them;
// *difference receives debits minus credits.
bool LinesBalance(const Books &books, const QVector<TEntryRec> &lines, double *difference = nullptr);

// "Could not find entry record." when there is no line with that Seq.
bool ReadEntryLine(Books &books, int seq, TEntryRec *out);

// The date span of the books, from two positioned reads of FileEnt by date
// (raised to the latest merge and invoice dates), kept in the books for the
// reports' defaults; today and today when there are no lines. A first line
// without a date warns "Please Check Entry :" with its number and gives
// false; the span then starts at that line, so reports still show it.
bool RefreshBooksDates(Books &books, QDate *first = nullptr, QDate *last = nullptr);

} // namespace orv
