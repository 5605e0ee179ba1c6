/*
 * Saves a hand-keyed journal entry as one document. Lines without an account are dropped; each
 * remaining line is checked against the bounds with the entry's date, and the set must balance
 * before anything is written. A PostingUnit is then begun, the books must be open for the date,
 * the number is checked or drawn, every line is posted through PostEntryLine, and the stored lines
 * are checked for balance again before the audit record and the commit.
 */
#include "HandEntry.h"

#include "PostingAudit.h"
#include "shell/ClosedBooks.h"

#include "Entries.h"
#include "Posting.h"
#include "shell/Books.h"
#include "store/Prompt.h"
#include "shell/Rights.h"
#include "store/Codecs.h"

namespace orv {

namespace {

// Two lines with an account, all in the first line's currency.
bool isSimple(const QVector<TEntryRec> &lines)
{
    // An empty list gives false, and first() is only reached inside the loop, when a line exists.
    int count = 0;
    for (const TEntryRec &l : lines) {
        if (l.Currency != lines.first().Currency)
            return false;
        ++count;
    }
    return count == 2;
}

} // namespace

bool SaveHandEntry(Books &books, HandEntry &entry)
{
    Prompt &prompt = books.prompt();
    if (!requireRight(books, right::addOf(right::Entry)))
        return false;
    QVector<TEntryRec> lines;
    for (const TEntryRec &l : std::as_const(entry.lines))
        if (l.Account != 0)
            lines << l;
    // Each line is a copy, so the date set for checking does not reach the lines posted later.
    for (TEntryRec l : std::as_const(lines)) {
        l.Date = toDateTimeDouble(entry.Date);
        if (const QString m = CheckEntryLine(books, l); !m.isEmpty()) {
            prompt.error(m);
            return false;
        }
    }
    if (!LinesBalance(books, lines)) {
        prompt.error(books.tr(QStringLiteral("Entry not balanced.")));
        return false;
    }
    // A negative number is refused before any transaction starts.
    if (entry.EntryNum < 0) {
        prompt.error(books.tr(QStringLiteral("Please Check Entry :")) + QLatin1Char(' ')
                     + QString::number(entry.EntryNum));
        return false;
    }

    PostingUnit unit(books);
    if (unit.begin() != SaveStart::Started)
        return false;
    if (!CheckBooksOpen(books, entry.Date)) {
        unit.cancel();
        return false;
    }
    int number = entry.EntryNum;
    // Only a number given by hand is checked; 0 draws the next free one below.
    if (number != 0 && EntryExists(books, number)) {
        prompt.error(books.tr(QStringLiteral("This record already exists !!")));
        unit.cancel();
        return false;
    }
    if (number == 0 && (number = NewEntryNumber(books)) == 0)
        return false; // the unit rolls back with "Error in save record"
    const bool simple = isSimple(lines);
    for (TEntryRec &l : lines) {
        l.EntryNum = number;
        l.Date = toDateTimeDouble(entry.Date);
        l.MoveEntry = false;
        l.MoveType = int(DocumentKind::HandEntry);
        l.MoveSeq = 0;
        l.Simple = simple;
        // Returning without cancel leaves the unit uncommitted, as after a failed new number.
        if (!PostEntryLine(unit, l))
            return false;
    }
    // The stored lines are checked once more: nothing unbalanced is kept.
    if (!IsEntryBalanced(books, number)) {
        prompt.error(books.tr(QStringLiteral("Entry not balanced.")));
        unit.cancel();
        return false;
    }
    if (!AppendAudit(unit, {AuditAction::Save, QLatin1String(audit::kEntry), QString::number(number),
                            auditEntryText(lines)})
        || !unit.commit())
        return false;
    // The entry is updated only after the commit, so a failed save leaves it as keyed.
    entry.EntryNum = number;
    entry.lines = lines;
    return true;
}

} // namespace orv
