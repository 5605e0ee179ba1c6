/*
 * Runs the cash box: choosing a cash account among the children of the default cash account,
 * loading one day of an account's lines as rows with an optional starting balance, totalling them,
 * deciding which cells may be edited, and saving or deleting one row as a two-line entry. rowOf
 * turns a stored FileEnt line into a TCashRow; SaveCashRow turns a row back into a line and its
 * mirror. An edited row replaces its stored entry by deleting it and posting again under the same
 * number. Each save or delete runs in one PostingUnit, checks that the books are open and appends
 * an audit record before it commits.
 */
#include "CashBox.h"

#include "accounts/Inquiry.h"
#include "posting/PostingAudit.h"
#include "shell/ClosedBooks.h"
#include "posting/AccountBalances.h"
#include "posting/Entries.h"
#include "posting/Numbers.h"
#include "posting/Posting.h"
#include "reports/EntryLines.h"
#include "shell/Books.h"
#include "shell/Rights.h"
#include "store/Codecs.h"
#include "store/Cursor.h"
#include "store/Database.h"
#include "store/Prompt.h"

#include <cmath>

namespace orv {

int CashBoxStartAccount(Books &books)
{
    const int cash = books.settings().block.defaultAccount(DefaultAccount::Cash);
    TAccRec acc;
    if (cash == 0 || !ReadAccount(books, cash, &acc))
        return 0;
    // A main cash account yields its first child, or 0 when it has none; any other account yields
    // itself. It is 0 when no default is set or it cannot be read.
    return acc.isMain() ? acc.children().value(0) : acc.Seq;
}

int CashBoxStepAccount(Books &books, int current, int step)
{
    TAccRec cash;
    if (!ReadAccount(books, books.settings().block.defaultAccount(DefaultAccount::Cash), &cash) || !cash.isMain())
        return current;
    const QVector<int> subs = cash.children();
    const qsizetype at = subs.indexOf(current);
    // A current account not found among the children resets to the first child. A step past either
    // end keeps current: with children [4, 9, 15], 9 + 1 gives 15, and 15 + 1 stays 15.
    const qsizetype to = at < 0 ? 0 : at + step;
    return to >= 0 && to < subs.size() ? subs[to] : current;
}

namespace {

TCashRow rowOf(const TEntryRec &l)
{
    TCashRow r;
    (l.Debit ? r.Inward : r.Outward) = l.Amount;
    // A line with no counter account becomes -1. That row cannot be edited, and saving it leaves
    // it unchanged.
    r.Account = l.Tow == 0 ? -1 : l.Tow;
    r.CashAccount = l.Account;
    r.Description = l.Description;
    r.Remarks = l.Remarks;
    r.Voucher = l.Voucher;
    r.Currency = l.Currency;
    r.Rate = l.Rate;
    r.MoveEntry = l.MoveEntry;
    r.MoveType = l.MoveType;
    r.MoveSeq = l.MoveSeq;
    r.Editable = l.Simple;
    r.Gold = l.isGold();
    r.Carat = l.MoveCarat;
    r.EntryNum = l.EntryNum;
    r.Date = l.Date;
    r.Seq = l.Seq;
    return r;
}

// The account's lines from `from` (inclusive) to `to` (exclusive), read
// whole: a day, or the sums before it.
QVector<TEntryRec> accountLines(Books &books, int account, double from, double to)
{
    Database &db = books.db();
    // The lines are filtered on the account and the half-open date range [from, to) in
    // readEntryLines.
    return readEntryLines(books,
                          QStringLiteral("%1 = ? AND %2 >= ? AND %2 < ?")
                              .arg(db.quote(QStringLiteral("Account")), db.quote(QStringLiteral("Date"))),
                          {account, from, to},
                          entryFields(books, {QStringLiteral("Date"), QStringLiteral("EntryNum"), QStringLiteral("Seq")}));
}

} // namespace

bool LoadCashDay(Books &books, int account, const QDate &day, bool startBalance, TCashDay *out)
{
    *out = TCashDay();
    TAccRec acc;
    if (!ReadAccount(books, account, &acc) || !canSeeAccount(books, acc))
        return false;
    out->Account = account;
    out->Day = day;
    out->Currency = acc.Cur;
    const double dayCount = toDateTimeDouble(day);
    if (startBalance) {
        const int c = acc.Cur;
        double balance = 0;
        // The starting balance sums every line from 1900-01-01 up to the day's start. An account
        // in another currency counts only lines in its own currency. A main-currency account
        // values non-gold lines at their rate: a debit of 100 at rate 1 and a credit of 20 at 3.5
        // give 30.
        for (const TEntryRec &l : accountLines(books, account, toDateTimeDouble(QDate(1900, 1, 1)), dayCount)) {
            const double sign = l.Debit ? 1 : -1;
            if (c != 0 && l.Currency == c)
                balance += sign * l.Amount;
            else if (c == 0 && !l.isGold())
                balance += sign * l.Amount * l.Rate;
        }
        TCashRow start;
        (balance > 0 ? start.Inward : start.Outward) = std::abs(balance);
        start.Description = books.tr(QStringLiteral("Day starting balance"));
        start.Currency = c;
        start.Rate = RateAtDate(books, c, day);
        start.Editable = false;
        start.Starting = true;
        start.CashAccount = account;
        start.Date = dayCount;
        out->Rows << start;
    }
    const QVector<TEntryRec> lines = accountLines(books, account, dayCount, dayCount + 1);
    // The limit counts the starting row too. Reaching it clears the day and fails after the
    // message.
    if (out->Rows.size() + lines.size() >= kCashBoxMaxRows) {
        books.prompt().error(books.tr(QStringLiteral("The day has more lines than the cash box can show.")));
        *out = TCashDay();
        return false;
    }
    for (const TEntryRec &l : lines)
        out->Rows << rowOf(l);
    CashDayTotals(books, *out);
    return true;
}

void CashDayTotals(Books &books, TCashDay &day)
{
    Q_UNUSED(books);
    day.InwardTotal = day.OutwardTotal = day.GoldTotal = 0;
    for (const TCashRow &r : std::as_const(day.Rows)) {
        // Unsaved rows with EntryNum 0 are left out of the totals; the starting row is still
        // counted.
        if (r.EntryNum == 0 && !r.Starting)
            continue;
        if (r.Gold) {
            // Gold adds its net grams times the carat factor, apart from cash.
            day.GoldTotal += (r.Inward - r.Outward) * r.Carat;
            continue;
        }
        // A foreign account's own currency adds as keyed; anything else at its value.
        const bool own = day.Currency != 0 && r.Currency == day.Currency;
        day.InwardTotal += own ? r.Inward : r.Inward * r.Rate;
        day.OutwardTotal += own ? r.Outward : r.Outward * r.Rate;
    }
}

TCashRow NewCashRow(Books &books, const TCashDay &day)
{
    TCashRow r;
    r.CashAccount = day.Account;
    r.Date = toDateTimeDouble(day.Day);
    r.Currency = day.Currency;
    r.Rate = RateAtDate(books, day.Currency, day.Day);
    return r;
}

void SetCashRowAccount(TCashRow &row, int account, const TCashDay &day)
{
    row.Account = account;
    row.CashAccount = day.Account;
    row.Date = toDateTimeDouble(day.Day);
}

void SetCashRowCurrency(Books &books, TCashRow &row, int currency, const TCashDay &day)
{
    // The rate is looked up again only when the currency actually changes, so a keyed rate
    // survives choosing the same currency again.
    if (currency != row.Currency)
        row.Rate = RateAtDate(books, currency, day.Day);
    row.Currency = currency;
}

bool CashCellEditable(const TCashRow &row, CashColumn column)
{
    if (!row.Editable || row.Account == -1 || row.Starting)
        return false;
    // A row holds its amount on one side only: Inward can be edited only while Outward is not
    // positive, and the other way round.
    if (column == CashColumn::Inward)
        return row.Outward <= 0;
    if (column == CashColumn::Outward)
        return row.Inward <= 0;
    return true;
}

namespace {

// The stored line, without the message of a line that is gone.
bool readStoredLine(Books &books, int seq, TEntryRec *out)
{
    Cursor c(books.db(), QStringLiteral("FileEnt"));
    if (!c.open() || !c.findKey({seq}))
        return false;
    *out = entryFromCursor(c);
    return true;
}

bool sameAsStored(const TCashRow &row, const TEntryRec &l)
{
    const TCashRow stored = rowOf(l);
    return row.Inward == stored.Inward && row.Outward == stored.Outward && row.Account == stored.Account &&
           row.Description == stored.Description && row.Remarks == stored.Remarks &&
           row.Voucher == stored.Voucher && row.Currency == stored.Currency && row.Rate == stored.Rate;
}

} // namespace

CashRowSave SaveCashRow(Books &books, TCashRow &row, bool autoSave)
{
    Prompt &prompt = books.prompt();
    // The starting row and a new row without an account are never saved.
    if (row.Starting || (row.isNew() && row.Account == 0))
        return CashRowSave::Unchanged;
    TEntryRec stored;
    const bool hasStored = !row.isNew();
    if (hasStored) {
        // A stored line that has disappeared asks the caller to reload the day.
        if (!readStoredLine(books, row.Seq, &stored)) {
            prompt.error(books.tr(QStringLiteral("Data changed please update again.")));
            return CashRowSave::Reload;
        }
        if (row.Account == -1 || sameAsStored(row, stored))
            return CashRowSave::Unchanged;
    }
    // Inward wins when it is positive; otherwise the amount is Outward.
    const double amount = row.Inward > 0 ? row.Inward : row.Outward;
    if (amount == 0 && row.Account == 0)
        return CashRowSave::Unchanged;
    if (!autoSave && !prompt.question(books.tr(QStringLiteral("You made changes to the entry, do you need to save changes?"))))
        return hasStored ? CashRowSave::Restored : CashRowSave::Unchanged;
    if (hasStored && (stored.MoveEntry || !row.Editable)) {
        prompt.error(books.tr(QStringLiteral("This is movement entry, cannot modify.")));
        return CashRowSave::Restored;
    }
    if (row.Account <= 0) {
        prompt.error(books.tr(QStringLiteral("Please Check Accounts")));
        return CashRowSave::Failed;
    }
    if (!requireRight(books, hasStored ? right::modifyOf(kCashBoxRight) : right::addOf(kCashBoxRight)))
        return CashRowSave::Failed;

    PostingUnit unit(books);
    if (unit.begin() != SaveStart::Started)
        return CashRowSave::Failed;
    // Both the new date and, for an edit, the stored line's date must fall in open books.
    if (!CheckBooksOpen(books, row.Date) || (hasStored && !CheckBooksOpen(books, stored.Date))) {
        unit.cancel();
        return CashRowSave::Failed;
    }
    int number = row.EntryNum;
    if (hasStored) {
        // Another station may have changed the line since the day was loaded.
        TEntryRec now;
        if (!readStoredLine(books, row.Seq, &now) || !(now == stored)) {
            unit.cancel();
            prompt.error(books.tr(QStringLiteral("Data changed please update again.")));
            return CashRowSave::Reload;
        }
        // The old entry is deleted and the same number is posted again, so the entry keeps its
        // number.
        if (!DeleteEntry(unit, number, false))
            return CashRowSave::Failed;
    } else if ((number = NewEntryNumber(books)) == 0) {
        return CashRowSave::Failed;
    }
    TEntryRec first;
    first.EntryNum = number;
    first.Date = row.Date;
    first.Account = row.CashAccount;
    first.Tow = row.Account;
    // The cash account's line is the debit for money coming in. A gold row posts in kGoldCurrency
    // with its carat.
    first.Debit = row.Inward > 0;
    first.Amount = amount;
    first.Currency = row.Gold ? kGoldCurrency : row.Currency;
    first.MoveCarat = row.Gold ? row.Carat : 0;
    first.Rate = row.Rate;
    first.Description = row.Description;
    first.Remarks = row.Remarks;
    first.Voucher = row.Voucher;
    first.MoveEntry = false;
    first.MoveType = row.MoveType;
    first.MoveSeq = row.MoveSeq;
    // A new row is always simple; an edited one keeps its Editable flag.
    first.Simple = row.isNew() ? true : row.Editable;
    TEntryRec second = first;
    std::swap(second.Account, second.Tow);
    second.Debit = !first.Debit;
    if (!PostEntryLine(unit, first) || !PostEntryLine(unit, second))
        return CashRowSave::Failed; // rolled back with "Error in save record"
    if (!AppendAudit(unit, {hasStored ? AuditAction::Modify : AuditAction::Save, QLatin1String(audit::kEntry),
                            QString::number(number), QStringLiteral("Cash Box: ") + auditEntryText({first, second})}) ||
        !unit.commit())
        return CashRowSave::Failed;
    // The row takes the number and the Seq of its cash-account line, so a later save finds that
    // line again.
    row.EntryNum = number;
    row.Seq = first.Seq;
    return CashRowSave::Saved;
}

bool DeleteCashRow(Books &books, const TCashRow &row)
{
    // Unsaved, non-editable, movement and starting rows are refused without a message.
    if (row.EntryNum == 0 || row.isNew() || !row.Editable || row.MoveEntry || row.Starting)
        return false;
    if (!requireRight(books, right::deleteOf(kCashBoxRight)))
        return false;
    TEntryRec stored;
    if (!readStoredLine(books, row.Seq, &stored)) {
        books.prompt().error(books.tr(QStringLiteral("Data changed please update again.")));
        return false;
    }
    // Asked before the save starts, so no other station waits on the answer.
    if (!books.prompt().confirmation(books.tr(QStringLiteral("Are you sure Delete ?"))))
        return false;
    PostingUnit unit(books);
    if (unit.begin() != SaveStart::Started)
        return false;
    if (!CheckBooksOpen(books, stored.Date)) {
        unit.cancel();
        return false;
    }
    if (!DeleteEntry(unit, row.EntryNum, false)) {
        unit.cancel();
        return false;
    }
    return AppendAudit(unit, {AuditAction::Delete, QLatin1String(audit::kEntry), QString::number(row.EntryNum),
                              QStringLiteral("Cash Box")}) &&
           unit.commit();
}

} // namespace orv
