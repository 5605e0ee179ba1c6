// Size change, polish, expense, repair and priantage (FileSCh).

#include "Workshop.h"
#include "WorkshopInternal.h"

#include "posting/Bounds.h"
#include "posting/Entries.h"
#include "posting/Numbers.h"
#include "posting/Posting.h"
#include "posting/PostingAudit.h"
#include "posting/ProductCost.h"
#include "posting/StockCards.h"
#include "shell/Books.h"
#include "shell/ClosedBooks.h"
#include "shell/Rights.h"
#include "store/Codecs.h"
#include "store/Cursor.h"
#include "store/Prompt.h"

namespace orv {

using namespace workshop_internal;

namespace {

// All operations share this table. NumIdx keys it by AType and then Num, so each operation has its
// own number series.
const QString kTable = QStringLiteral("FileSCh");
// Add, Modify and Delete of every operation use the rights of "Change Size".
constexpr int kChangeSizeRight = 39;

bool isOp(const TSChRec &r, WorkshopOperation op)
{
    return r.AType == int(op);
}

// Only these operations keep before and after weights; SaveWorkshopRecord zeroes them for the
// others.
bool movesWeight(const TSChRec &r)
{
    return isOp(r, WorkshopOperation::ChangeSize) || isOp(r, WorkshopOperation::Repair)
        || isOp(r, WorkshopOperation::Priantage);
}

// The wage as the product's cost currency counts it.
double wageForProduct(const TSChRec &r, const TProdRec &p)
{
    // When the currencies match, the wage is taken as typed. Otherwise Wage times Rate is
    // converted through ProdRate with SafeDivide.
    return r.Cur == p.CostCur ? r.Wage : SafeDivide(r.ProdRate, r.Wage * r.Rate);
}

// Step 3 of writing (sign 1) or of deleting (sign -1): the product's weight
// and costs.
bool changeProduct(Books &books, const TSChRec &r, int sign)
{
    // There is nothing to change without a product, or when neither the wage nor the weight moved.
    // Priantage never touches a product.
    if (r.ItemSeq == 0 || (r.Wage == 0 && r.weightChange() == 0))
        return true;
    if (isOp(r, WorkshopOperation::Priantage))
        return true;
    TProdRec p;
    if (!ReadProduct(books, &p, r.ItemSeq))
        return false;
    // Sign -1 takes the same wage back. Gold products take it into Handcraft, Polish records take
    // it into Polish, and the rest go into Others. Example: a polish wage of 12.5 on Polish 30
    // gives 42.5, and deleting the record gives back 30.
    const double wage = sign * wageForProduct(r, p);
    const bool gold = p.isKind(TProdKind::pkGold);
    double *target = &p.Others;
    if (gold)
        target = &p.Handcraft;
    else if (isOp(r, WorkshopOperation::Polish))
        target = &p.Polish;
    *target = RoundTo(kStockDecimals, *target + wage);
    // Only ChangeSize alters the product's gold weight. A Repair's weight change moves only
    // through its gold item or the Gold Cost pair.
    if (isOp(r, WorkshopOperation::ChangeSize))
        p.GoldWeight = keptWeight(p.GoldWeight + sign * r.weightChange());
    // Stored with its cost worked out, so that a delete gives back the piece
    // as it was.
    return SaveProductCosted(books, p);
}

// Step 4 of writing (sign 1) or of deleting (sign -1): the gold item.
bool changeGoldItem(Books &books, const TSChRec &r, int sign, int store)
{
    if (r.GoldSeq == 0 || r.weightChange() == 0)
        return true;
    // Passing sign < 0 turns the same weight change into a take-back when the record is deleted.
    return ChangeGoldBalance(books, r.GoldSeq, sign < 0, store, r.weightChange());
}

bool writeEntry(PostingUnit &unit, const TSChRec &r, bool *written)
{
    Books &books = unit.books();
    *written = false;
    // All lines share this base: the entry number, the record number as voucher, the record's
    // currency and rate, and move fields that tie the lines back to this record.
    TEntryRec base;
    base.EntryNum = r.Entry;
    base.Date = r.Date;
    // Without remarks the description is the operation's name followed by the product's code, or
    // by an empty text when there is no product.
    base.Description = r.Remarks.isEmpty()
        ? WorkshopOperationName(r.AType) + QLatin1Char(' ') + productCode(books, r.ItemSeq)
        : r.Remarks;
    base.Voucher = QString::number(r.Num);
    base.Currency = r.Cur;
    base.Rate = r.Rate;
    base.MoveEntry = true;
    base.MoveType = int(DocumentKind::WorkshopRecord);
    base.MoveSeq = r.Seq;
    base.MoveCarat = CaratFactor(books, r.Carat);
    // The worker account AccSeq is credited with the wage against Making Wage.
    if (r.Wage != 0) {
        const int wage = constantsAccount(books, DefaultAccount::MakingWage);
        if (wage == 0 || !postPair(unit, base, r.AccSeq, wage, false, r.Wage))
            return false;
        *written = true;
    }
    // The customer is debited the fee against Repairing Fee, on a line described "Repairing Fees".
    if (r.Cust != 0 && r.CustWage != 0) {
        const int fee = constantsAccount(books, DefaultAccount::RepairingFee);
        TEntryRec line = base;
        line.Description = QStringLiteral("Repairing Fees");
        if (fee == 0 || !postPair(unit, line, r.Cust, fee, true, r.CustWage))
            return false;
        *written = true;
    }
    // Gold goes through Gold Cost only when no gold item carries it. ChangeSize and Repair post
    // the weight change on the worker's credit side. Priantage debits the worker with the whole
    // BefChange.
    if (r.GoldSeq == 0) {
        double amount = 0;
        bool debit = false;
        if (isOp(r, WorkshopOperation::ChangeSize) || isOp(r, WorkshopOperation::Repair)) {
            amount = r.weightChange();
        } else if (isOp(r, WorkshopOperation::Priantage)) {
            amount = r.BefChange;
            debit = true;
        }
        // written is set only once some pair is posted; the caller clears the entry number when
        // nothing was posted.
        if (amount != 0) {
            const int cost = constantsAccount(books, DefaultAccount::GoldCost);
            if (cost == 0 || !postGoldPair(unit, base, r.AccSeq, cost, debit, amount, r.Carat))
                return false;
            *written = true;
        }
    }
    return true;
}

QString recordNumberText(const TSChRec &r)
{
    return WorkshopOperationName(r.AType) + QLatin1Char(' ') + QString::number(r.Num);
}

// The audit text of a new or deleted record: its date and the listed fields.
QString recordFacts(const TSChRec &r)
{
    AuditSummary s;
    s.setDay(QStringLiteral("Date"), r.Date);
    s.fields(bindingOf<TSChRec>(), r,
             {QStringLiteral("ItemSeq"), QStringLiteral("BefChange"), QStringLiteral("AftChange"),
              QStringLiteral("Wage"), QStringLiteral("AccSeq"), QStringLiteral("Cust"), QStringLiteral("CustWage"),
              QStringLiteral("GoldSeq"), QStringLiteral("Entry")});
    return s.text();
}

// Removes a stored record's effects (not its row).
bool undoRecord(PostingUnit &unit, const TSChRec &stored)
{
    Books &books = unit.books();
    // The stored record's own Store is used, so a store changed on Modify is taken back from the
    // store it was added to.
    return deleteDocumentEntry(unit, stored.Entry) && changeProduct(books, stored, -1)
        && changeGoldItem(books, stored, -1, stored.Store);
}

} // namespace

int NextWorkshopNumber(Books &books, int aType)
{
    return nextNumber(books, kTable, {aType});
}

int MoveWorkshopRecord(Books &books, int aType, int num, RecordMove move)
{
    return moveByNumber(books, kTable, {aType}, num, int(move));
}

int FindWorkshopRecord(Books &books, int aType, int num)
{
    return findByNumber(books, kTable, {aType, num});
}

bool ReadWorkshopRecord(Books &books, int seq, TSChRec *out)
{
    return readRow(books, seq, out);
}

TSChRec NewWorkshopRecord(Books &books, int aType)
{
    // Num is 0 when the numbers are used up, and Save refuses it. ProdRate is 1 when no product
    // cost currency is set.
    TSChRec r;
    r.AType = aType;
    r.Num = NextWorkshopNumber(books, aType);
    r.Date = toDateTimeDouble(books.today());
    r.Carat = books.settings().DefCarat;
    r.Rate = 1;
    const int prodCur = books.settings().ProdCostCur;
    r.ProdRate = prodCur == 0 ? 1 : RateAtDate(books, prodCur, books.today());
    return r;
}

bool SaveWorkshopRecord(Books &books, TSChRec &rec, bool modify)
{
    Prompt &prompt = books.prompt();
    // Every check before the unit opens only returns false, so nothing is written. Each operation
    // is checked against Change Size's rights.
    if (rec.AType < 0 || rec.AType >= kWorkshopOperationCount)
        return false;
    if (!requireRight(books, modify ? right::modifyOf(kChangeSizeRight) : right::addOf(kChangeSizeRight)))
        return false;
    if (QString m = documentDateError(QStringLiteral("Date"), rec.Date); !m.isEmpty()) {
        prompt.error(m);
        return false;
    }
    if (QString m = firstBoundsError({{"BefChange", rec.BefChange, Measure::Weight},
                                      {"AftChange", rec.AftChange, Measure::Weight},
                                      {"Wage", rec.Wage, Measure::Amount},
                                      {"CustWage", rec.CustWage, Measure::Amount},
                                      {"Rate", rec.Rate, Measure::Rate},
                                      {"ProdRate", rec.ProdRate, Measure::Rate}});
        !m.isEmpty()) {
        prompt.error(m);
        return false;
    }
    if (rec.Num <= 0) {
        prompt.error(numbersUsedUpText(books, WorkshopOperationName(rec.AType)));
        return false;
    }
    // A wage needs a worker or a gold item, and a customer wage needs a customer.
    if (rec.Wage != 0 && rec.AccSeq == 0 && rec.GoldSeq == 0) {
        prompt.error(books.tr(QStringLiteral("Select Worker")));
        return false;
    }
    if (rec.CustWage != 0 && rec.Cust == 0) {
        prompt.error(books.tr(QStringLiteral("Select Customer")));
        return false;
    }
    // ChangeSize or Repair with a before weight needs an after weight; both weights at 0 pass.
    if ((isOp(rec, WorkshopOperation::ChangeSize) || isOp(rec, WorkshopOperation::Repair)) && rec.AftChange == 0
        && rec.BefChange != 0) {
        prompt.error(books.tr(QStringLiteral("Weight cannot be empty.")));
        return false;
    }
    // The rates and store are normalised: ProdRate is 1 when the currency is the product cost
    // currency, Store is 0 with one store, and Rate is 1 for currency 0.
    if (rec.Cur == books.settings().ProdCostCur)
        rec.ProdRate = 1;
    if (books.settings().StoresCount <= 1)
        rec.Store = 0;
    if (rec.Cur == 0)
        rec.Rate = 1;
    // Only the gold of the record's own product or gold item moves; the
    // other operations keep their weights for the record alone.
    if (!movesWeight(rec))
        rec.BefChange = rec.AftChange = 0;
    // Priantage drops its product and gold item, so its gold moves only through the Gold Cost
    // pair.
    if (isOp(rec, WorkshopOperation::Priantage))
        rec.ItemSeq = rec.GoldSeq = 0;
    if (rec.ItemSeq != 0) {
        TProdRec p;
        if (!ReadProduct(books, &p, rec.ItemSeq)) {
            prompt.error(books.tr(QStringLiteral("Error in save record")));
            return false;
        }
        if (isOp(rec, WorkshopOperation::Polish) && p.isKind(TProdKind::pkGold)) {
            prompt.error(books.tr(QStringLiteral("Gold Items not allowed here.")));
            return false;
        }
        // The carat follows the product when there is one, else the gold item, else it stays as
        // typed.
        rec.Carat = p.Carat;
    }
    if (rec.GoldSeq != 0) {
        TGoldRec g;
        if (!ReadGold(books, rec.GoldSeq, &g)) {
            prompt.error(books.tr(QStringLiteral("Please Check Gold Balances")));
            return false;
        }
        if (rec.ItemSeq == 0)
            rec.Carat = g.Karat;
    }

    PostingUnit unit(books);
    if (unit.begin() != SaveStart::Started)
        return false;
    TSChRec stored;
    // For a new record, stored stays default with date 0 and entry 0. The number lookup finds any
    // row already holding this operation and number.
    const bool found = modify && ReadWorkshopRecord(books, rec.Seq, &stored);
    if (!numberedSaveAllowed(unit, modify, found, rec.Date, stored.Date, FindWorkshopRecord(books, rec.AType, rec.Num),
                             rec.Seq))
        return false;
    // A stored record of another operation is refused with the same text as one that has vanished.
    if (modify && stored.AType != rec.AType) {
        prompt.error(books.tr(QLatin1String(kModifiedElsewhereText)));
        unit.cancel();
        return false;
    }
    if (!modify && isOp(rec, WorkshopOperation::Polish) && rec.ItemSeq != 0) {
        TProdRec p;
        if (!ReadProduct(books, &p, rec.ItemSeq))
            return false;
        if (p.Polish != 0
            && !prompt.question(books.tr(QStringLiteral("This item already has polish. Are you sure?"))))
            return false;
    }
    AuditChange trail{modify ? AuditAction::Modify : AuditAction::Save, QLatin1String(kAuditRecord),
                      recordNumberText(rec), QString()};
    // On Modify, the change summary is built first. Then the stored record's effects are undone
    // before the new ones are applied, so the product, gold item and stock see only the
    // difference.
    if (modify) {
        AuditSummary s;
        s.changeDay(QStringLiteral("Date"), stored.Date, rec.Date);
        s.changes(bindingOf<TSChRec>(), stored, rec,
                  {QStringLiteral("ItemSeq"), QStringLiteral("BefChange"), QStringLiteral("AftChange"),
                   QStringLiteral("Wage"), QStringLiteral("AccSeq"), QStringLiteral("Cust"),
                   QStringLiteral("CustWage"), QStringLiteral("GoldSeq")});
        trail.summary = s.text();
        if (!undoRecord(unit, stored))
            return false;
    }

    // A record whose gold comes from a gold item and that pays nothing has
    // no entry; a modified one keeps its number while it is free.
    const bool noEntry = rec.Wage == 0 && rec.CustWage == 0 && rec.GoldSeq != 0 && rec.weightChange() != 0;
    if (noEntry)
        rec.Entry = 0;
    else if ((rec.Entry = documentEntryNumber(books, modify, stored.Entry)) == 0)
        return false;

    // The row is written first so that rec.Seq exists for the entry lines' MoveSeq.
    if (!writeRow(books, rec, modify))
        return false;
    if (!changeProduct(books, rec, 1))
        return false;
    if (!changeGoldItem(books, rec, 1, rec.Store))
        return false;
    if (rec.Entry != 0) {
        bool written = false;
        if (!writeEntry(unit, rec, &written))
            return false;
        // Nothing to settle: the record keeps no entry number.
        if (!written) {
            // For example, a ChangeSize with equal before and after weights and no wages gets a
            // number but posts nothing, so its row is rewritten with Entry 0.
            rec.Entry = 0;
            if (!writeRow(books, rec, true))
                return false;
        }
    }
    trail.number = recordNumberText(rec);
    // A new record logs its facts; a modified one keeps the change summary built before the undo.
    if (!modify)
        trail.summary = recordFacts(rec);
    return AppendAudit(unit, trail) && unit.commit();
}

bool DeleteWorkshopRecord(Books &books, int seq, bool ask)
{
    Prompt &prompt = books.prompt();
    if (!requireRight(books, right::deleteOf(kChangeSizeRight)))
        return false;
    TSChRec stored;
    if (!ReadWorkshopRecord(books, seq, &stored)) {
        prompt.error(books.tr(QStringLiteral("Error in save record")));
        return false;
    }
    // The stored record is undone through the same undoRecord used by Modify, then its row is
    // removed in that same unit.
    return deleteNumbered(books, ask, stored.Date, kTable, seq,
                          [&](PostingUnit &unit) { return undoRecord(unit, stored); },
                          {AuditAction::Delete, QLatin1String(kAuditRecord), recordNumberText(stored),
                           recordFacts(stored)});
}

} // namespace orv
