/*
 * Stores payments and receipts in FilePay and posts their journal lines and gold-card movements.
 * SavePaymentDocument checks the values, opens a PostingUnit and checks again for changes by other
 * stations under the save lock. It then calls SavePayment, which undoes the old entry and gold
 * movement, writes the row and calls PostPayment to build the entry lines from the stored row. An
 * audit row and the commit follow. DeletePaymentDocument mirrors this path, while SavePayment,
 * PostPayment and DeletePayment expect the caller's open transaction.
 */
#include "Payment.h"

#include "PostingAudit.h"
#include "shell/ClosedBooks.h"

#include "AccountBalances.h"
#include "Entries.h"
#include "Numbers.h"
#include "Bounds.h"
#include "Posting.h"
#include "PostingRecords.h"
#include "Stock.h"
#include "shell/Books.h"
#include "shell/Rights.h"
#include "store/Prompt.h"
#include "store/Codecs.h"
#include "store/Cursor.h"

#include <algorithm>
#include <limits>

namespace orv {

namespace {

const QString kTable = QStringLiteral("FilePay");

// Only a gold payment moves a gold card: a cash payment that names one would
// move it without ever giving it back.
bool goldMovement(Books &books, const TPayRec &pay, bool undo)
{
    // Cash payments, and gold payments without a card, move nothing and count as success.
    if (!pay.Kind || pay.GoldSeq == 0)
        return true;
    // A receipt brings the gold in, a payment gives it out.
    const bool in = pay.AType == int(PaymentType::ReceiptFrom);
    // Undo reverses the direction flag: a receipt that brought gold in is undone by moving the
    // same weight out of the same store.
    return ChangeGoldBalance(books, pay.GoldSeq, undo ? !in : in, pay.Store, pay.Weight);
}

// The carat of the carat table with that factor; -1 when none has it.
int caratOfFactor(const ConstantsBlock &block, double factor)
{
    // Matches only an exactly equal factor; the first matching index wins.
    for (int i = 0; i < ConstantsBlock::kCaratCount; ++i)
        if (block.caratFactor(i) == factor)
            return i;
    return -1;
}

} // namespace

template <>
const RecordBinding<TPayRec> &bindingOf<TPayRec>()
{
    using R = TPayRec;
    // Built once; Seq is read-only, so writes leave the store's generated Seq alone.
    static const RecordBinding<R> b("FilePay", {
        {"Seq", &R::Seq, bind::kReadOnly},
        {"AType", &R::AType},
        {"Num", &R::Num},
        {"Kind", &R::Kind},
        {"EntryNum", &R::EntryNum},
        {"Date", &R::Date},
        {"Account", &R::Account},
        {"Description", &R::Description},
        {"Remarks", &R::Remarks},
        {"GoldSeq", &R::GoldSeq},
        {"Weight", &R::Weight},
        {"RecWeight", &R::RecWeight},
        {"Carat", &R::Carat},
        {"CashKind", &R::CashKind},
        {"CashAcc", &R::CashAcc},
        {"Cur", &R::Cur},
        {"Rate", &R::Rate},
        {"Amount", &R::Amount},
        {"Store", &R::Store},
    });
    return b;
}

TPayRec paymentFromCursor(const Cursor &c)
{
    return bindingOf<TPayRec>().read(c);
}

bool paymentToCursor(const TPayRec &p, Cursor &c)
{
    return bindingOf<TPayRec>().write(p, c);
}

bool ReadPayment(Books &books, int seq, TPayRec *out)
{
    Cursor c(books.db(), kTable);
    if (!c.open() || !c.findKey({seq}))
        return false;
    *out = paymentFromCursor(c);
    return true;
}

int FindPayment(Books &books, int aType, int num)
{
    // NumIdx is keyed on (AType, Num), so payments and receipts each have their own numbering.
    Cursor c(books.db(), kTable, QStringLiteral("NumIdx"));
    if (!c.open() || !c.findKey({aType, num}))
        return 0;
    return c.asInt(QStringLiteral("Seq"));
}

int NextPaymentNumber(Books &books, int aType)
{
    Cursor c(books.db(), kTable, QStringLiteral("NumIdx"));
    // The range spans every Num of the type, so last() lands on the greatest one.
    constexpr int lo = std::numeric_limits<qint32>::min(), hi = std::numeric_limits<qint32>::max();
    if (!c.open() || !c.setRange({aType, lo}, {aType, hi}) || !c.last())
        return 1;
    const int last = c.asInt(QStringLiteral("Num"));
    // Greatest 57 gives 58; a greatest of -3 gives 1; an empty range gives 1; a greatest of qint32
    // max gives 0, which callers read as numbers used up.
    return last == hi ? 0 : std::max(last, 0) + 1;
}

TPayRec NewPayment(Books &books, int aType)
{
    TPayRec pay;
    pay.AType = aType;
    pay.Num = NextPaymentNumber(books, aType);
    // The cash account is the first partial account under the settings' default cash account.
    pay.CashAcc = FirstPartialAccount(books, books.settings().block.defaultAccount(DefaultAccount::Cash));
    pay.Rate = 1;
    return pay;
}

bool SavePayment(PostingUnit &unit, TPayRec &pay, bool modify, int seq)
{
    Books &books = unit.books();
    if (!requireRight(books, modify ? right::modifyOf(right::Payment) : right::addOf(right::Payment)))
        return false;
    Cursor c(books.db(), kTable);
    if (!c.open())
        return false;
    TPayRec old;
    // A modify whose seq is no longer found gets haveOld false and is inserted as a new row.
    const bool haveOld = modify && c.findKey({seq});
    if (haveOld) {
        old = paymentFromCursor(c);
        // The old entry is deleted and the old gold movement given back before rewriting, so the
        // reposting below does not count them twice.
        if (!DeleteEntry(unit, old.EntryNum, false))
            return false;
        if (!goldMovement(books, old, true))
            return false;
    }
    if (haveOld) {
        pay.EntryNum = old.EntryNum;
        // Keeps the old entry number unless it is 0 or an entry with it still exists after the
        // delete.
        if (pay.EntryNum == 0 || EntryExists(books, pay.EntryNum))
            pay.EntryNum = NewEntryNumber(books);
        if (!c.edit())
            return false;
    } else {
        pay.EntryNum = NewEntryNumber(books);
        if (!c.insert())
            return false;
    }
    // An entry number of 0, a failed field write or a failed post cancels the edit buffer and
    // refuses the save.
    if (pay.EntryNum == 0 || !paymentToCursor(pay, c) || !c.post()) {
        c.cancel();
        return false;
    }
    // Seq is generated by the store, so it is read back only after post.
    pay.Seq = c.asInt(QStringLiteral("Seq"));
    // Without an account the row is stored with no entry lines and no gold movement; on modify,
    // the old ones are already undone.
    if (pay.Account == 0)
        return true;
    // PostPayment reads the row back by Seq, so the lines reflect the stored values.
    if (!PostPayment(unit, pay.Seq))
        return false;
    return goldMovement(books, pay, false);
}

bool PostPayment(PostingUnit &unit, int seq)
{
    Books &books = unit.books();
    TPayRec pay;
    if (!ReadPayment(books, seq, &pay))
        return false;
    const ConstantsBlock &block = books.settings().block;
    TEntryRec base;
    base.EntryNum = pay.EntryNum;
    base.Date = pay.Date;
    base.Description = pay.Description;
    base.Remarks = pay.Remarks;
    base.Voucher = QString::number(pay.Num);
    base.MoveEntry = true;
    // Payment type 0 gives move type 3 (Payment) and receipt type 1 gives 4 (Receipt), matching
    // DocumentKind.
    base.MoveType = pay.AType + int(DocumentKind::Payment);
    base.MoveSeq = pay.Seq;
    base.MoveCarat = pay.Carat;
    // A payment to an account debits that account; a receipt credits it, and each counter line
    // takes the opposite side.
    const bool firstDebit = pay.AType == int(PaymentType::PaymentTo);
    const QDate date = dateFromDouble(pay.Date);

    // Each call posts one copy of the base line; tow names the counter account of that line.
    auto post = [&](int account, int tow, bool debit, double amount, int currency, double rate) {
        TEntryRec l = base;
        l.Account = account;
        l.Tow = tow;
        l.Debit = debit;
        l.Amount = amount;
        l.Currency = currency;
        l.Rate = rate;
        return PostEntryLine(unit, l);
    };

    if (pay.Kind) {
        const int given = block.defaultAccount(DefaultAccount::GoldGiven);
        TAccRec acc;
        // A gold payment needs the gold-given account even when its weight is 0.
        if (given == 0 || !ReadAccount(books, given, &acc)) {
            books.prompt().error(books.tr(QStringLiteral("Please check gold accounts in constants.")));
            return false;
        }
        if (pay.Weight == 0)
            return true;
        TGoldRec goldCard;
        // An unreadable gold card prices the gold at carat 0.
        const int carat = ReadGold(books, pay.GoldSeq, &goldCard) ? goldCard.Karat : 0;
        const double price = GoldPriceAt(books, 1, carat, date);
        return post(pay.Account, given, firstDebit, pay.Weight, kGoldCurrency, price)
            && post(given, pay.Account, !firstDebit, pay.Weight, kGoldCurrency, price);
    }
    if (!pay.CashKind)
        return post(pay.Account, pay.CashAcc, firstDebit, pay.Amount, pay.Cur, pay.Rate)
            && post(pay.CashAcc, pay.Account, !firstDebit, pay.Amount, pay.Cur, pay.Rate);

    // A factor missing from the carat table falls back to carat 0. For a payment: the account is
    // debited RecWeight gold and purchase credited, then the cash account is credited Amount and
    // purchase debited Amount.
    const int carat = std::max(caratOfFactor(block, pay.Carat), 0);
    const double price = GoldPriceAt(books, 1, carat, date);
    const int purchase = block.defaultAccount(DefaultAccount::PurchaseGold);
    return post(pay.Account, purchase, firstDebit, pay.RecWeight, kGoldCurrency, price)
        && post(purchase, pay.Account, !firstDebit, pay.RecWeight, kGoldCurrency, price)
        && post(pay.CashAcc, pay.Account, !firstDebit, pay.Amount, pay.Cur, pay.Rate)
        && post(purchase, pay.CashAcc, firstDebit, pay.Amount, pay.Cur, pay.Rate);
}

bool DeletePayment(PostingUnit &unit, int seq)
{
    Books &books = unit.books();
    if (!requireRight(books, right::deleteOf(right::Payment)))
        return false;
    Cursor c(books.db(), kTable);
    if (!c.open() || !c.findKey({seq}))
        return false;
    const TPayRec pay = paymentFromCursor(c);
    if (!DeleteEntry(unit, pay.EntryNum, false))
        return false;
    if (!goldMovement(books, pay, true))
        return false;
    // The row is removed last, after its entry and gold movement are undone, so a failed undo
    // leaves it in place.
    return c.findKey({seq}) && c.remove();
}

QString CheckPayment(Books &books, const TPayRec &pay)
{
    if (QString m = documentDateError(QStringLiteral("Date"), pay.Date); !m.isEmpty())
        return m;
    // A number of 0 is what NextPaymentNumber gives when none is left, hence that message;
    // negatives get the plain refusal.
    if (pay.Num <= 0)
        return pay.Num == 0 ? numbersUsedUpText(books, QStringLiteral("Payments"))
                            : books.tr(QStringLiteral("The payment number must be above 0"));
    if (QString m = firstBoundsError({{"Amount", pay.Amount, Measure::Amount},
                                      {"Weight", pay.Weight, Measure::Weight},
                                      {"RecWeight", pay.RecWeight, Measure::Weight},
                                      {"Carat", pay.Carat, Measure::Carat},
                                      {"Rate", pay.Rate, Measure::Rate}});
        !m.isEmpty())
        return m;
    // A gold payment needs only its card; the cash fields are not checked.
    if (pay.Kind) {
        if (pay.GoldSeq == 0)
            return books.tr(QStringLiteral("GoldSeq is missing: a gold payment names its gold card by Seq or code"));
        return QString();
    }
    if (pay.CashAcc == 0)
        return books.tr(QStringLiteral("CashAcc is missing: a cash payment names its cash box account"));
    // Zero is never a table factor, so 0 is refused before the lookup.
    if (pay.CashKind) {
        if (pay.Carat == 0 || caratOfFactor(books.settings().block, pay.Carat) < 0)
            return books.tr(QStringLiteral("Carat must be the factor (Count) of a carat of the carat table"));
    }
    return QString();
}

namespace {

// Num and Date are left out because the audit code writes them itself, with Date as a day.
const QStringList kAuditPaymentFields = {
    QStringLiteral("Kind"),   QStringLiteral("Account"),   QStringLiteral("Description"), QStringLiteral("GoldSeq"),
    QStringLiteral("Weight"), QStringLiteral("RecWeight"), QStringLiteral("Carat"),       QStringLiteral("Store"),
    QStringLiteral("CashKind"), QStringLiteral("CashAcc"), QStringLiteral("Cur"),         QStringLiteral("Rate"),
    QStringLiteral("Amount"), QStringLiteral("Remarks")};

QString paymentNumberText(const TPayRec &pay)
{
    return (pay.AType == int(PaymentType::ReceiptFrom) ? QStringLiteral("Receipt ") : QStringLiteral("Payment "))
        + QString::number(pay.Num);
}

QString paymentFacts(const TPayRec &pay)
{
    AuditSummary s;
    s.setDay(QStringLiteral("Date"), pay.Date);
    s.fields(bindingOf<TPayRec>(), pay, kAuditPaymentFields);
    return s.text();
}

} // namespace

bool SavePaymentDocument(Books &books, TPayRec &pay, const TPayRec *loaded)
{
    Prompt &prompt = books.prompt();
    // Checked before the transaction begins, so invalid values never take the save lock.
    if (const QString m = CheckPayment(books, pay); !m.isEmpty()) {
        prompt.error(m);
        return false;
    }
    const int wanted = pay.Num;
    PostingUnit unit(books);
    if (unit.begin() != SaveStart::Started)
        return false;
    // Decided again under the save lock: another station may have saved
    // since the user pressed Save.
    if (loaded) {
        TPayRec stored;
        // The whole record is compared, so any field changed since loading, or a deleted row,
        // refuses the modify.
        if (!ReadPayment(books, loaded->Seq, &stored) || !(stored == *loaded)) {
            prompt.error(books.tr(QLatin1String(kModifiedElsewhereText)));
            unit.cancel();
            return false;
        }
        // Renumbering onto a number that is already in use is refused rather than moved on.
        if (pay.Num != stored.Num && FindPayment(books, pay.AType, pay.Num) != 0) {
            prompt.error(books.tr(QStringLiteral("This record already exists !!")));
            unit.cancel();
            return false;
        }
    } else if (FindPayment(books, pay.AType, pay.Num) != 0) {
        // A new payment loses its number to another station: a wanted 58 that is now taken is
        // saved as the next free number, and the user is told.
        pay.Num = NextPaymentNumber(books, pay.AType);
        if (pay.Num == 0) {
            prompt.error(numbersUsedUpText(books, QStringLiteral("Payments")));
            unit.cancel();
            return false;
        }
    }
    // Both the new date and the loaded date must fall in open books, so a payment can be moved
    // neither into nor out of a closed period.
    if (!CheckBooksOpen(books, pay.Date) || (loaded && !CheckBooksOpen(books, loaded->Date))) {
        unit.cancel();
        return false;
    }
    // Returning here without cancel leaves the roll-back to the PostingUnit going out of scope.
    if (!SavePayment(unit, pay, loaded != nullptr, loaded ? loaded->Seq : 0))
        return false;
    AuditChange trail{loaded ? AuditAction::Modify : AuditAction::Save, QLatin1String(audit::kPayment),
                      paymentNumberText(pay)};
    if (loaded) {
        AuditSummary s;
        s.change(QStringLiteral("Num"), loaded->Num, pay.Num);
        s.changeDay(QStringLiteral("Date"), loaded->Date, pay.Date);
        s.changes(bindingOf<TPayRec>(), *loaded, pay, kAuditPaymentFields);
        trail.summary = s.text();
    } else {
        trail.summary = paymentFacts(pay);
    }
    if (!AppendAudit(unit, trail) || !unit.commit())
        return false;
    if (pay.Num != wanted)
        prompt.information(numberTakenText(books, wanted, pay.Num));
    return true;
}

bool DeletePaymentDocument(Books &books, int seq)
{
    PostingUnit unit(books);
    if (unit.begin() != SaveStart::Started)
        return false;
    TPayRec pay;
    // If the read fails, DeletePayment then fails to find the row and nothing is removed.
    if (ReadPayment(books, seq, &pay) && !CheckBooksOpen(books, pay.Date)) {
        unit.cancel();
        return false;
    }
    if (!DeletePayment(unit, seq))
        return false;
    // The audit describes the record as it was read before deletion.
    return AppendAudit(unit, {AuditAction::Delete, QLatin1String(audit::kPayment), paymentNumberText(pay),
                              paymentFacts(pay)})
        && unit.commit();
}

} // namespace orv
