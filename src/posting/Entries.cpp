/*
 * Posts, removes, numbers and checks journal entry lines in FileEnt, keeping account balances in
 * step with each stored line. Every line passes PostEntryLine, which checks its bounds and
 * accounts, stores it in the rounded, positive form storedForm gives, and moves the balances by
 * that same stored form. RemoveEntryLine reads the stored line back before taking it off, so
 * posting and removal move the balances by equal amounts. Cursors come from the Ledger extension:
 * linesBySeq for single lines, linesByNum for whole entries. IsEntryBalanced and LinesBalance
 * share totals and compareTotals, so stored and unstored lines are judged by the same rounding.
 */
#include "Entries.h"
#include "Posting.h"

#include "AccountBalances.h"
#include "Bounds.h"
#include "Ledger.h"
#include "Numbers.h"
#include "shell/Books.h"
#include "store/Prompt.h"
#include "store/Codecs.h"

#include <cmath>
#include <exception>
#include <limits>

namespace orv {

namespace {

// A gold line's amount is a weight, rounded at 2 decimals whatever its Currency field holds.
constexpr int kGoldAmountDecimals = 2;

int amountDecimals(const Books &books, const TEntryRec &line)
{
    return line.isGold() ? kGoldAmountDecimals : CurrencyDecimals(books, line.Currency);
}

// The line as it is stored: currency 0 at rate 1, the amount rounded and
// positive, a negative amount posted on the other side.
TEntryRec storedForm(const Books &books, TEntryRec line)
{
    // A main-currency line always carries rate 1, so its value is its amount.
    if (line.Currency == 0)
        line.Rate = 1;
    // Rounding the signed amount gives the same magnitude as rounding its absolute value, since
    // halves go away from zero: -12.345 at 2 decimals rounds to -12.35, the side turns over, and
    // 12.35 is stored.
    const double rounded = RoundTo(amountDecimals(books, line), line.Amount);
    // The side follows the sign before rounding, so -0.001 at 2 decimals is stored as 0 on the
    // turned side.
    if (line.Amount < 0)
        line.Debit = !line.Debit;
    line.Amount = std::fabs(rounded);
    return line;
}

// A gold line moves its account with its carat and the amount times MoveCarat, under currency 0; a
// cash line moves it in the line's own currency by the plain amount. add chooses applying or
// taking off, and entry kOpeningEntry is flagged as opening.
bool changeByLine(Books &books, const TEntryRec &line, bool add)
{
    const bool opening = line.EntryNum == kOpeningEntry;
    if (line.isGold())
        return ChangeAccountBalance(books, line.Account, 0, add, line.MoveCarat, opening, false, line.Debit, line.Rate,
                                    line.Amount * line.MoveCarat);
    return ChangeAccountBalance(books, line.Account, line.Currency, add, 0, opening, true, line.Debit, line.Rate,
                                line.Amount);
}

// Debit and credit totals in the main currency, rounded as the balance check
// rounds them.
void totals(const Books &books, const TEntryRec &line, double *debit, double *credit)
{
    // Amount times Rate is rounded at the line's own decimals before adding: 3 at rate 0.3333 with
    // 2 decimals adds 1.00, not 0.9999.
    const double value = RoundTo(amountDecimals(books, line), line.Amount * line.Rate);
    (line.Debit ? *debit : *credit) += value;
}

bool compareTotals(const Books &books, double debit, double credit, double *difference)
{
    // Both totals are rounded at the main currency's decimals so residue from summing cannot break
    // equality: 0.1 + 0.2 sums to 0.30000000000000004 and compares equal to 0.3 once rounded.
    const int d0 = CurrencyDecimals(books, 0);
    debit = RoundTo(d0, debit);
    credit = RoundTo(d0, credit);
    if (difference)
        *difference = RoundTo(d0, debit - credit);
    return debit == credit;
}

} // namespace

// The Ledger's own cursor is used, so no cursor a window stands on is moved.
bool PostEntryLine(PostingUnit &unit, TEntryRec &line)
{
    Cursor &target = unit.books().extension<Ledger>().linesBySeq();
    return PostEntryLine(unit, line, target);
}

QString CheckEntryLine(Books &books, const TEntryRec &line)
{
    // Checks run date, amount, rate, carat, then the combined value; the first refusal is
    // returned.
    if (QString m = documentDateError(QStringLiteral("Date"), line.Date); !m.isEmpty())
        return m;
    const QString amount = QStringLiteral("Amount");
    if (QString m = boundsError(amount, line.Amount, line.isGold() ? Measure::Weight : Measure::Amount); !m.isEmpty())
        return m;
    if (QString m = boundsError(QStringLiteral("Rate"), line.Rate, line.isGold() ? Measure::Price : Measure::Rate);
        !m.isEmpty())
        return m;
    if (line.isGold()) {
        if (QString m = boundsError(QStringLiteral("Carat"), line.MoveCarat, Measure::Carat); !m.isEmpty())
            return m;
    }
    // The value in the main currency is what the balances add up.
    const double value = line.Amount * line.Rate * (line.isGold() ? line.MoveCarat : 1.0);
    // Each factor may lie within its bounds while their product does not; that product is refused
    // under the field name Amount.
    return boundsError(amount, value, Measure::Amount);
}

bool PostEntryLine(PostingUnit &unit, TEntryRec &line, Cursor &target)
{
    Books &books = unit.books();
    Prompt &prompt = books.prompt();
    // The span is refreshed before any check, even for entry number 0, and its result is not used
    // here.
    RefreshBooksDates(books);
    if (line.EntryNum == 0)
        return false;
    if (const QString m = CheckEntryLine(books, line); !m.isEmpty()) {
        prompt.error(m);
        return false;
    }
    TAccRec account, tow;
    const bool accountFound = ReadAccount(books, line.Account, &account);
    // Tow 0 means no counter account and counts as found.
    const bool towFound = line.Tow == 0 || ReadAccount(books, line.Tow, &tow);
    if (!accountFound || !towFound || account.isMain()) {
        prompt.error(books.tr(QStringLiteral("Please Check Accounts")));
        return false;
    }
    // Only a warning: posting goes on. Accounts without a currency (0) and gold lines are never
    // warned about.
    if (account.Cur != 0 && account.Cur != line.Currency && !line.isGold())
        prompt.warning(books.tr(QStringLiteral("This account currency is different that entry currency."))
                       + QStringLiteral(" || ") + QString::number(account.Cur) + QStringLiteral(" || ")
                       + QString::number(line.Currency));
    if (line.Tow != 0 && tow.isMain()) {
        prompt.error(books.tr(QStringLiteral("Please Check Accounts")));
        return false;
    }

    // The balances move by the stored line, so that taking the line off
    // later, or posting it again in a rebuild, moves them by the same amount.
    TEntryRec stored = storedForm(books, line);
    // A failure at insert, field write or post cancels the pending row, so nothing half-written
    // stays on the cursor.
    if (!target.insert() || !entryToCursor(stored, target) || !target.post()) {
        target.cancel();
        qWarning("Cannot store an entry line: %s", qPrintable(target.lastError()));
        return false;
    }
    // Seq is read back from the row as it stands after post.
    stored.Seq = target.asInt(QStringLiteral("Seq"));
    line = stored;
    // The row is stored before the balances move; if they cannot move, false leaves the stored row
    // to the caller's save transaction.
    return changeByLine(books, stored, true);
}

bool RemoveEntryLine(PostingUnit &unit, int seq)
{
    Books &books = unit.books();
    try {
        Cursor &c = books.extension<Ledger>().linesBySeq();
        if (!c.isOpen() || !c.findKey({seq})) {
            books.prompt().error(books.tr(QStringLiteral("Could not find entry record.")));
            return false;
        }
        const TEntryRec line = entryFromCursor(c);
        // Balances are taken off first; when that fails the row is not deleted. Errors thrown by
        // the cursor give false without a message.
        return changeByLine(books, line, false) && c.remove();
    } catch (const std::exception &) {
        return false;
    }
}

bool DeleteEntry(PostingUnit &unit, int entryNum, bool ask)
{
    Books &books = unit.books();
    Prompt &prompt = books.prompt();
    if (ask && !prompt.confirmation(books.tr(QStringLiteral("Are you sure Delete ?"))))
        return false;
    // The opening entry needs this confirmation even when ask is false.
    if (entryNum == kOpeningEntry
        && !prompt.confirmation(books.tr(QStringLiteral("This entry for begining balance are you sure ?"))))
        return false;
    Cursor &c = books.extension<Ledger>().linesByNum();
    if (!c.isOpen())
        return false;
    bool result = true;
    // Each removal deletes the row under the cursor, so the loop goes back to the range's first
    // line instead of stepping on; it ends when the range is empty. An entry without lines leaves
    // result true.
    for (bool on = c.setRange({entryNum}, {entryNum}); on; on = c.first()) {
        result = RemoveEntryLine(unit, c.asInt(QStringLiteral("Seq")));
        if (!result)
            break;
    }
    // The range is cancelled on every way out of the loop, so later users of linesByNum see the
    // whole table.
    c.cancelRange();
    return result;
}

int NewEntryNumber(Books &books)
{
    Cursor &c = books.extension<Ledger>().linesByNum();
    if (!c.isOpen())
        return 0;
    // An empty table gives the first number after the opening entry; a read error gives 0.
    if (!c.last())
        return c.lastError().isEmpty() ? kOpeningEntry + 1 : 0;
    const int last = c.asInt(QStringLiteral("EntryNum"));
    if (last == std::numeric_limits<int>::max()) {
        books.prompt().error(numbersUsedUpText(books, QStringLiteral("Entries")));
        return 0;
    }
    // Number 1 stays the opening entry's.
    const int proposed = std::max(last + 1, kOpeningEntry + 1);
    // The existence check moves the same linesByNum cursor.
    return EntryExists(books, proposed) ? 0 : proposed;
}

bool EntryExists(Books &books, int entryNum)
{
    Cursor &c = books.extension<Ledger>().linesByNum();
    return c.isOpen() && c.findKey({entryNum});
}

bool IsEntryBalanced(Books &books, int entryNum)
{
    Cursor &c = books.extension<Ledger>().linesByNum();
    if (!c.isOpen())
        return false;
    double debit = 0, credit = 0;
    int count = 0;
    for (bool on = c.setRange({entryNum}, {entryNum}); on; on = c.next()) {
        totals(books, entryFromCursor(c), &debit, &credit);
        ++count;
    }
    c.cancelRange();
    // Lines are read as stored, already in stored form; an entry with no lines is never balanced.
    return count > 0 && compareTotals(books, debit, credit, nullptr);
}

bool LinesBalance(const Books &books, const QVector<TEntryRec> &lines, double *difference)
{
    double debit = 0, credit = 0;
    for (const TEntryRec &line : lines)
        totals(books, storedForm(books, line), &debit, &credit);
    const bool balanced = compareTotals(books, debit, credit, difference);
    // For an empty list *difference still receives 0, yet false is returned.
    return !lines.isEmpty() && balanced;
}

bool ReadEntryLine(Books &books, int seq, TEntryRec *out)
{
    // This is the cursor PostEntryLine stores through; reading here moves it.
    Cursor &c = books.extension<Ledger>().linesBySeq();
    if (!c.isOpen() || !c.findKey({seq})) {
        books.prompt().error(books.tr(QStringLiteral("Could not find entry record.")));
        return false;
    }
    *out = entryFromCursor(c);
    return true;
}

bool RefreshBooksDates(Books &books, QDate *first, QDate *last)
{
    // Both ends of FileEnt's date index and the latest merge and invoice
    // dates, each a positioned read, in one statement.
    static const QString sql = QStringLiteral(
        "SELECT (SELECT \"Date\" FROM \"FileEnt\" ORDER BY \"Date\", \"EntryNum\", \"Seq\" LIMIT 1), "
        "(SELECT \"EntryNum\" FROM \"FileEnt\" ORDER BY \"Date\", \"EntryNum\", \"Seq\" LIMIT 1), "
        "(SELECT \"Date\" FROM \"FileEnt\" ORDER BY \"Date\" DESC, \"EntryNum\" DESC, \"Seq\" DESC LIMIT 1), "
        "(SELECT \"Date\" FROM \"FileMrge\" ORDER BY \"Date\" DESC LIMIT 1), "
        "(SELECT \"Date\" FROM \"FileInvH\" ORDER BY \"Date\" DESC LIMIT 1)");
    QVariantList row;
    QString err;
    // Closed books or a failed query return false without touching the span already kept in the
    // books.
    if (!books.isOpen() || !books.db().queryRow(sql, {}, &row, &err) || row.size() != 5) {
        qWarning("Cannot read the date span of the books: %s", qPrintable(err));
        return false;
    }
    QDate from = books.today(), to = books.today();
    bool ok = true;
    // A null first date means FileEnt is empty: the span stays today to today, whatever merges or
    // invoices hold.
    if (!row[0].isNull()) {
        const double firstDate = row[0].toDouble();
        // A line stored without a date is reported, and the span still
        // reaches it: the reports show it instead of showing nothing.
        if (firstDate <= 0) {
            books.prompt().warning(books.tr(QStringLiteral("Please Check Entry :")) + QLatin1Char(' ')
                                   + QString::number(row[1].toInt()));
            // The span is still set, but false tells the caller a line needs checking.
            ok = false;
        }
        double lastDate = row[2].toDouble();
        for (int i : {3, 4})
            if (!row[i].isNull())
                lastDate = std::max(lastDate, row[i].toDouble());
        // A first date at or below 0 is raised to day 0 so the span starts at the earliest
        // readable day.
        from = dateFromDouble(std::max(firstDate, 0.0));
        to = dateFromDouble(lastDate);
        if (!from.isValid() || !to.isValid()) {
            qWarning("The books hold a date that cannot be read: %g to %g", firstDate, lastDate);
            // An unreadable start falls back to day 0, an unreadable end to today, so the books
            // always get a valid span.
            from = from.isValid() ? from : dateFromDouble(0);
            to = to.isValid() ? to : books.today();
        }
    }
    books.setBooksDates(from, to);
    if (first)
        *first = from;
    if (last)
        *last = to;
    return ok;
}

} // namespace orv
