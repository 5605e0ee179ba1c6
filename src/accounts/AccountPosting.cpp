/*
 * Reads the balances the "Account Posting" window shows, and posts two correcting documents: a
 * balance fix for one account and a revaluation of one currency's partial accounts. Both posting
 * functions run in the same order: check the right and the account, begin a PostingUnit save,
 * check that the books are open for the date, post lines through PostEntryLine, append an audit
 * record, then commit. A failure in the early checks cancels the unit, and *entryNum is set only
 * after the commit. The balance fix reads the account again inside the save, while the revaluation
 * collects every difference before it posts anything.
 */
#include "AccountPosting.h"

#include "accounts/Inquiry.h"
#include "posting/PostingAudit.h"
#include "shell/ClosedBooks.h"
#include "posting/AccountBalances.h"
#include "posting/Entries.h"
#include "posting/Numbers.h"
#include "posting/Posting.h"
#include "shell/Books.h"
#include "shell/Rights.h"
#include "store/Codecs.h"
#include "store/Cursor.h"
#include "store/Prompt.h"

#include <cmath>

namespace orv {

// Cash is the own-currency balance cbCurCash for an account with a nonzero Cur, else cbCash; gold
// is cbGold passed with the asked carat's factor through SafeDivide. Account numbers of 0 or below
// are refused before any read.
bool ReadAccountPostingBalances(Books &books, int account, int carat, AccountPostingBalances *out)
{
    TAccRec acc;
    if (account <= 0 || !ReadAccount(books, account, &acc) || !canSeeAccount(books, acc))
        return false;
    out->currency = acc.Cur;
    out->cash = acc.Cur != 0 ? acc.cbCurCash : acc.cbCash;
    out->gold = SafeDivide(CaratFactor(books, carat), acc.cbGold);
    return true;
}

namespace {

// Shows the optional reason and then the generic message, cancels the unit and returns false, so
// each caller can end with "return failCreating(...)". An empty `why` shows only the generic
// message.
bool failCreating(Books &books, PostingUnit &unit, const QString &why = QString())
{
    if (!why.isEmpty())
        books.prompt().error(books.tr(why));
    books.prompt().error(books.tr(QStringLiteral("Error in creating entry.")));
    unit.cancel();
    return false;
}

// Two lines of one entry, the second the mirror of the first.
bool postPair(PostingUnit &unit, TEntryRec line)
{
    // Both lines carry the same amount on opposite sides, so the entry balances: debit 5 on
    // account 10 against 20 gives a credit of 5 on 20 against 10. The mirror is not posted when
    // the first line fails.
    TEntryRec mirror = line;
    std::swap(mirror.Account, mirror.Tow);
    mirror.Debit = !line.Debit;
    return PostEntryLine(unit, line) && PostEntryLine(unit, mirror);
}

// Only the three fields the posting records.
bool recordPosting(Books &books, int seq, double day)
{
    // The account is read at call time; PostAccountBalance calls this after its entry lines, so
    // the stored balances are those read then.
    TAccRec acc;
    if (!ReadAccount(books, seq, &acc))
        return false;
    Cursor c(books.db(), QStringLiteral("FileAcc"));
    // Any failure to open, find the Seq or start the edit leaves FileAcc unchanged and returns
    // false.
    if (!c.open() || !c.findKey({seq}) || !c.edit())
        return false;
    c.setValue(QStringLiteral("PostDate"), day);
    c.setValue(QStringLiteral("PostCashBalance"), acc.Cur != 0 ? acc.cbCurCash : acc.cbCash);
    c.setValue(QStringLiteral("PostGoldBalance"), acc.cbGold);
    return c.post();
}

} // namespace

bool PostAccountBalance(Books &books, const TAccPostRec &rec, int *entryNum)
{
    // Zeroed first, so every early return leaves the caller with 0.
    if (entryNum)
        *entryNum = 0;
    if (!requireRight(books, kAccountPostingRight))
        return false;
    Prompt &prompt = books.prompt();
    TAccRec acc;
    if (rec.Account <= 0 || !ReadAccount(books, rec.Account, &acc)) {
        prompt.error(books.tr(QStringLiteral("Please Select Account.")));
        return false;
    }
    if (!canSeeAccount(books, acc)) {
        prompt.error(books.tr(QStringLiteral("You are not allowed to do this operation.")));
        return false;
    }
    const QDate today = books.today();
    PostingUnit unit(books);
    // When the save does not start, nothing needs cancelling.
    if (unit.begin() != SaveStart::Started)
        return false;
    if (!CheckBooksOpen(books, today)) {
        unit.cancel();
        return false;
    }
    // Read again inside the save: the balances another station posted count.
    if (!ReadAccount(books, rec.Account, &acc))
        return failCreating(books, unit, QStringLiteral("Error in read record."));

    const double current = acc.Cur != 0 ? acc.cbCurCash : acc.cbCash;
    // The cash difference is the wanted balance minus the current one, rounded to the currency's
    // decimals. For example, a current balance of 120.456 and a wanted 100 with 2 decimals give
    // -20.46, posted as a credit of 20.46.
    const double d = RoundTo(CurrencyDecimals(books, acc.Cur), rec.NewCashBalance - current);
    if (d != 0 && rec.CashPostingAccount == 0)
        return failCreating(books, unit, QStringLiteral("Please set posting accounts."));
    const int defCarat = books.settings().workDefCarat();
    const double defFactor = CaratFactor(books, defCarat);
    // e is in cbGold's units: the wanted grams times their carat factor, less the stored gold.
    // With 10 g wanted at factor 0.875, cbGold 5 and a default factor of 0.75, e is 3.75, giving
    // 5.00 grams of the default carat.
    const double e = rec.NewGoldBalance * CaratFactor(books, rec.NewGoldCarat) - acc.cbGold;
    // A default factor of 0 or below yields 0 grams, so no gold line is posted.
    const double grams = defFactor > 0 ? RoundTo(2, std::abs(e) / defFactor) : 0;
    if (grams != 0 && rec.GoldPostingAccount == 0)
        return failCreating(books, unit, QStringLiteral("Please set posting accounts."));

    int number = 0;
    // A number is drawn only when something differs; otherwise no lines are posted and the entry
    // number stays 0, but the posting is still recorded and audited.
    if (d != 0 || grams != 0) {
        number = NewEntryNumber(books);
        if (number == 0)
            return failCreating(books, unit);
    }
    TEntryRec line;
    line.EntryNum = number;
    line.Date = toDateTimeDouble(today);
    line.Description = books.tr(QStringLiteral("Fixing balance / posted"));
    line.Account = acc.Seq;
    if (d != 0) {
        line.Tow = rec.CashPostingAccount;
        line.Debit = d >= 0;
        line.Amount = std::abs(d);
        line.Currency = acc.Cur;
        line.Rate = RateAtDate(books, acc.Cur, today);
        if (!postPair(unit, line))
            return failCreating(books, unit);
    }
    // The same line is reused, and the gold branch overwrites each field the cash branch set.
    // MoveCarat records the default carat's factor, which the grams are counted in.
    if (grams != 0) {
        line.Tow = rec.GoldPostingAccount;
        line.Debit = e >= 0;
        line.Amount = grams;
        line.Currency = kGoldCurrency;
        line.MoveCarat = defFactor;
        line.Rate = GoldPriceAt(books, 1, defCarat, today);
        if (!postPair(unit, line))
            return failCreating(books, unit);
    }
    if (!recordPosting(books, acc.Seq, toDateTimeDouble(today)))
        return failCreating(books, unit, QStringLiteral("Error in read record."));
    AuditSummary s;
    s.set(QStringLiteral("Account"), acc.Code);
    s.set(QStringLiteral("Entry"), number);
    s.set(QStringLiteral("Cash"), d);
    // The audit stores the grams with their sign: a negative e is logged as negative grams.
    s.set(QStringLiteral("Gold"), e >= 0 ? grams : -grams);
    if (!AppendAudit(unit, {AuditAction::Save, QLatin1String(audit::kEntry), QString::number(number),
                            QStringLiteral("Account Posting: ") + s.text()}) ||
        !unit.commit())
        return false;
    if (entryNum)
        *entryNum = number;
    return true;
}

QDate RevaluationDate(Books &books)
{
    QDate first, last;
    // Only the last date of the books is used; the first is discarded.
    RefreshBooksDates(books, &first, &last);
    return last;
}

bool PostRevaluation(Books &books, const TRevaluationRec &rec, int *entryNum)
{
    if (entryNum)
        *entryNum = 0;
    if (!requireRight(books, kExchangeRatesRight))
        return false;
    Prompt &prompt = books.prompt();
    TAccRec exchange;
    if (rec.Account <= 0 || !ReadAccount(books, rec.Account, &exchange)) {
        prompt.error(books.tr(QStringLiteral("Please Select Account.")));
        return false;
    }
    // A date left invalid falls back to the last date of the books.
    const QDate date = rec.Date.isValid() ? rec.Date : RevaluationDate(books);
    PostingUnit unit(books);
    if (unit.begin() != SaveStart::Started)
        return false;
    if (!CheckBooksOpen(books, date)) {
        unit.cancel();
        return false;
    }
    // The accounts are read whole before posting: posting changes FileAcc.
    struct Difference {
        int seq;
        double amount;
    };
    QVector<Difference> differences;
    // The decimals of currency 0, the main currency, because each difference is a main-currency
    // amount.
    const int decimals = CurrencyDecimals(books, 0);
    Cursor c(books.db(), QStringLiteral("FileAcc"), QStringLiteral("CodeIdx"));
    // The rows are walked in CodeIdx order. When the open or the first() call fails, the loop does
    // not run, and the result matches "no account differs".
    for (bool on = c.open() && c.first(); on && !c.eof(); on = c.next()) {
        if (c.asInt(QStringLiteral("Kind")) != int(AccountKind::Partial) ||
            c.asInt(QStringLiteral("Cur")) != rec.Currency)
            continue;
        // The balance at the new rate, less the stored main-currency balance. For example, rate
        // 3.5, cbCurCash 100 and cbCash 340 give d = 10, a debit of 10 on that account.
        const double v = rec.Rate * c.asDouble(QStringLiteral("cbCurCash"));
        const double d = RoundTo(decimals, v - c.asDouble(QStringLiteral("cbCash")));
        // A difference below the main currency's last decimal moves nothing.
        if (d != 0)
            differences.push_back({c.asInt(QStringLiteral("Seq")), d});
    }
    // When no account differs, the save is cancelled and the call still succeeds with *entryNum 0.
    if (differences.isEmpty()) {
        unit.cancel();
        return true;
    }
    const int number = NewEntryNumber(books);
    if (number == 0)
        return false; // the unit rolls back with "Error in save record"
    // Main-currency lines at rate 1; only Account, Tow, Amount and Debit change per line.
    TEntryRec line;
    line.EntryNum = number;
    line.Date = toDateTimeDouble(date);
    line.Description = books.tr(QStringLiteral("تصحيح فرق القطع"));
    line.Currency = 0;
    line.Rate = 1;
    double total = 0;
    // Each account is debited when its difference is positive, with the exchange-difference
    // account as Tow. The signed amounts are summed for the balancing line.
    for (const Difference &d : std::as_const(differences)) {
        line.Account = d.seq;
        line.Tow = rec.Account;
        line.Amount = std::abs(d.amount);
        line.Debit = d.amount > 0;
        if (!PostEntryLine(unit, line))
            return false;
        total += d.amount;
    }
    total = RoundTo(decimals, total);
    // One line on the exchange-difference account takes the opposite side of the rounded sum.
    // Differences of +10 and -4 give a total of 6, posted there as a credit of 6. A sum that
    // rounds to 0 gets no line.
    if (total != 0) {
        line.Account = rec.Account;
        line.Tow = 0;
        line.Amount = std::abs(total);
        line.Debit = total < 0;
        if (!PostEntryLine(unit, line))
            return false;
    }
    AuditSummary s;
    s.set(QStringLiteral("Currency"), rec.Currency);
    s.set(QStringLiteral("Rate"), rec.Rate);
    s.set(QStringLiteral("Accounts"), int(differences.size()));
    s.set(QStringLiteral("Total"), total);
    if (!AppendAudit(unit, {AuditAction::Save, QLatin1String(audit::kEntry), QString::number(number),
                            QStringLiteral("Exchange Rates Entry: ") + s.text()}) ||
        !unit.commit())
        return false;
    if (entryNum)
        *entryNum = number;
    return true;
}

} // namespace orv
