// Make new product: pieces under construction and their hand-out entry.

#include "Workshop.h"
#include "WorkshopInternal.h"

#include "posting/AccountBalances.h"
#include "posting/Bounds.h"
#include "posting/Entries.h"
#include "posting/Numbers.h"
#include "posting/Posting.h"
#include "posting/PostingAudit.h"
#include "posting/ProductCost.h"
#include "posting/StockCursors.h"
#include "products/ProductCodes.h"
#include "shell/Books.h"
#include "shell/ClosedBooks.h"
#include "shell/Rights.h"
#include "store/Codecs.h"
#include "store/Cursor.h"
#include "store/Prompt.h"

namespace orv {

using namespace workshop_internal;

namespace {

// Right number for this screen; adding, modifying and deleting pieces each check it through
// right::addOf, right::modifyOf or right::deleteOf.
constexpr int kCreateGoldItem = 31;

// The fields whose change by another station refuses a modify.
bool sameHandOut(const TProdRec &a, const TProdRec &b)
{
    // Only these hand-out fields are compared, so another station's change to stones, setting
    // fields or other columns doesn't stop the modify.
    return a.GoldWeight == b.GoldWeight && a.GHOldWeight == b.GHOldWeight && a.GHGoldLess == b.GHGoldLess
        && a.Handcraft == b.Handcraft && a.GHRemarks == b.GHRemarks && a.GHWorkerSeq == b.GHWorkerSeq
        && a.GHCur == b.GHCur && a.GHRate == b.GHRate && a.GHMoveKind == b.GHMoveKind && a.GHDate == b.GHDate;
}

// Probes the range {operation, seq} in FileSCh for each of the kWorkshopOperationCount operations
// and stops at the first one with a row.
bool referredByOperation(Books &books, int seq)
{
    for (int operation = 0; operation < kWorkshopOperationCount; ++operation)
        if (AnyRowInRange(books, "FileSCh", "ProdIdx", {operation, seq}))
            return true;
    return false;
}

// Seq of the product with that code among pieces under construction (or
// ordinary products); 0 when none.
int findByCode(Books &books, const QString &code, bool underConstruction)
{
    Cursor c(books.db(), QStringLiteral("FilePrd"), QStringLiteral("CodeIdx"));
    // The key starts with the under-construction flag, so a code is found only in the asked group;
    // a failed open and an absent key both give 0.
    return c.open() && c.findKey({underConstruction, code}) ? c.asInt(QStringLiteral("Seq")) : 0;
}

// Keyed by the code alone, so it finds the code among pieces under construction and ordinary
// products alike; the add path uses it to refuse a code that is already taken.
int findAnyCode(Books &books, const QString &code)
{
    Cursor c(books.db(), QStringLiteral("FilePrd"), QStringLiteral("CodeFileIdx"));
    return c.open() && c.findKey({code}) ? c.asInt(QStringLiteral("Seq")) : 0;
}

// Audit text made from the listed product fields only; the store and delete paths put it in their
// audit rows.
QString pieceFacts(const TProdRec &p)
{
    AuditSummary s;
    s.fields(bindingOf<TProdRec>(), p,
             {QStringLiteral("Kind"), QStringLiteral("Carat"), QStringLiteral("GoldWeight"),
              QStringLiteral("GHGoldLess"), QStringLiteral("Handcraft"), QStringLiteral("GHWorkerSeq"),
              QStringLiteral("GHMoveKind"), QStringLiteral("GHEntry")});
    return s.text();
}

} // namespace

// An empty code gives 0 without a search. The asked group is searched first and the other group
// second, so a code is found in either; foundUnder, when given, tells which group held it.
int FindWorkshopPiece(Books &books, const QString &code, bool underCons, bool *foundUnder)
{
    if (code.isEmpty())
        return 0;
    for (const bool under : {underCons, !underCons}) {
        if (const int seq = findByCode(books, code, under)) {
            if (foundUnder)
                *foundUnder = under;
            return seq;
        }
    }
    return 0;
}

// Steps through one group's codes in CodeIdx order: move 0 gives the first, 3 the last, 1 the code
// before the given one and 2 the code after it; any other move, or no row, gives 0.
int MoveWorkshopPiece(Books &books, bool underCons, const QString &code, int move)
{
    Cursor c(books.db(), QStringLiteral("FilePrd"), QStringLiteral("CodeIdx"));
    if (!c.open() || !c.setRange({underCons}, {underCons}))
        return 0;
    bool on = false;
    switch (move) {
    case 0: on = c.first(); break;
    case 3: on = c.last(); break;
    case 1:
        // findNearest stands on the first row at or after the code, so the prior row is the one
        // before it; when no row lies at or after the code, the last row is taken if its code
        // sorts below. The comparisons ignore case.
        if (c.findNearest({underCons, code}) && !c.eof())
            on = c.prior() && !c.bof() && c.asString(QStringLiteral("Code")).compare(code, Qt::CaseInsensitive) < 0;
        else
            on = c.last() && c.asString(QStringLiteral("Code")).compare(code, Qt::CaseInsensitive) < 0;
        break;
    case 2:
        // When the nearest row is the given code itself, the next row is taken, so an exact match
        // moves past itself; a code that lies between two rows lands on the later row.
        on = c.findNearest({underCons, code}) && !c.eof();
        if (on && c.asString(QStringLiteral("Code")).compare(code, Qt::CaseInsensitive) == 0)
            on = c.next() && !c.eof();
        break;
    default: break;
    }
    return on && c.hasRecord() ? c.asInt(QStringLiteral("Seq")) : 0;
}

// Fills in the figure left open. With a weight, or with no required gold, required is weight times
// loss: weight 10 and loss 1.05 give 10.5. With only required and loss, weight is required divided
// by loss: 21 / 1.05 gives 20. A zero weight with a nonzero required and a zero loss leaves all
// three unchanged.
void HandOutFigures::weightOrLossLeft()
{
    if (weight != 0 || required == 0)
        required = weight * loss;
    else if (loss != 0)
        weight = required / loss;
}

// Loss is worked back from weight and required through SafeDivide.
void HandOutFigures::requiredLeft()
{
    loss = SafeDivide(weight, required);
}

// The total wage is filled from the gram wage only while it is still 0, so a total that was
// entered is kept: 2.5 per gram on 10 g gives 25.
void HandOutFigures::gramWageLeft()
{
    if (totalWage == 0)
        totalWage = gramWage * weight;
}

// The gram wage comes from weight and total wage, rounded to the given decimals, and is touched
// only when required gold is positive.
void HandOutFigures::totalWageLeft(int decimals)
{
    if (required > 0)
        gramWage = RoundTo(decimals, SafeDivide(weight, totalWage));
}

// Settings give the default carat and gold loss, and the product cost currency for the cost,
// hand-out and setting currencies. The rate is the one at today, or 1 for currency 0. The gold
// price is today's price for the carat. Sold and Deleted start set, UndCons marks the piece under
// construction, and GHCrEntry makes the store write the hand-out entry.
TProdRec NewWorkshopPiece(Books &books)
{
    const Settings &st = books.settings();
    const QDate today = books.today();
    TProdRec p;
    p.Carat = st.DefCarat;
    p.GHGoldLess = st.GoldLoss;
    p.CostCur = p.GHCur = p.SetGemsCur = st.ProdCostCur;
    p.GHRate = p.SetGemsRate = st.ProdCostCur == 0 ? 1 : RateAtDate(books, st.ProdCostCur, today);
    p.GHGRate = GoldPriceAt(books, 1, p.Carat, today);
    p.Sold = true;
    p.Deleted = true;
    p.GHDate = p.InputDate = toDateTimeDouble(today);
    p.GHCrEntry = true;
    p.UndCons = true;
    return p;
}

// Next free code under the prefix for this kind and class; for ordinary products the prefix's
// first character is dropped before numbering.
QString WorkshopAutoCode(Books &books, int kind, int classSeq)
{
    QString prefix = ProductCodePrefix(books, kind, classSeq);
    if (kind == int(TProdKind::pkProduct) && !prefix.isEmpty())
        prefix.remove(0, 1);
    return NextProductCode(books, prefix);
}

// Writes the hand-out entry inside the unit's transaction. It posts a cash pair for Handcraft
// against the making-wage account and a gold pair for the required gold (weight times loss). The
// party is the worker, or the customer for an Out move. The product is then reread and GHEntry is
// set to the number, or to 0 when neither pair was posted.
bool WriteHandOutEntry(PostingUnit &unit, int prodSeq, bool replace)
{
    Books &books = unit.books();
    Prompt &prompt = books.prompt();
    TProdRec p;
    if (!ReadProduct(books, &p, prodSeq))
        return false;
    const int oldEntry = p.GHEntry;
    if (replace && oldEntry != 0 && !DeleteEntry(unit, oldEntry, false))
        return false;
    TAccRec acc;
    if (p.GHWorkerSeq == 0 || !ReadAccount(books, p.GHWorkerSeq, &acc)) {
        prompt.error(books.tr(QStringLiteral("Please Check The Worker.")) + QLatin1Char(' ') + p.Code);
        return false;
    }
    const bool out = p.GHMoveKind == int(HandOutKind::Out);
    if (out && (p.Cust == 0 || !ReadAccount(books, p.Cust, &acc))) {
        prompt.error(books.tr(QStringLiteral("Please Choose Customer.")) + QLatin1Char(' ') + p.Code);
        return false;
    }
    const int wage = constantsAccount(books, DefaultAccount::MakingWage);
    if (wage == 0)
        return false;
    // When replacing, the old number is reused if no entry holds it any more; otherwise a new
    // number is drawn. A 0 from either source stops the write.
    int number = replace && oldEntry != 0 && !EntryExists(books, oldEntry) ? oldEntry : NewEntryNumber(books);
    if (number == 0)
        return false;

    // For an Out move the customer takes the worker's place in both pairs, and the out flag turns
    // the direction of each pair.
    const int party = out ? p.Cust : p.GHWorkerSeq;
    TEntryRec base;
    base.EntryNum = number;
    base.Date = p.GHDate;
    base.Description = p.Name;
    // The voucher keeps only the code's first nine characters.
    base.Voucher = p.Code.left(9);
    base.MoveEntry = true;
    base.MoveType = int(DocumentKind::GoldHandOut);
    base.MoveSeq = p.Seq;
    base.MoveCarat = CaratFactor(books, p.Carat);
    bool written = false;
    if (p.Handcraft != 0) {
        TEntryRec cash = base;
        cash.Currency = p.GHCur;
        cash.Rate = p.GHRate;
        // The cash pair uses the hand-out's own currency and rate; its direction flag is the
        // opposite of the one the gold pair gets.
        if (!postPair(unit, cash, wage, party, !out, p.Handcraft))
            return false;
        written = true;
    }
    // Required gold is weight times loss: 10 g at 1.05 posts 10.5 g at the piece's carat against
    // the gold-cost default account.
    const double required = p.GoldWeight * p.GHGoldLess;
    if (required != 0) {
        const int goldCost = books.settings().block.defaultAccount(DefaultAccount::GoldCost);
        if (!postGoldPair(unit, base, party, goldCost, out, required, p.Carat))
            return false;
        written = true;
    }
    // The product is reread before its entry number is stored, so the save starts from the row as
    // it stands after posting.
    if (!ReadProduct(books, &p, prodSeq))
        return false;
    p.GHEntry = written ? number : 0;
    return SaveProduct(books, p, p.Seq, true, false);
}

namespace {

// Shared by store and post. It checks the right, bounds, date, code and movements first. Then, in
// one PostingUnit, it saves the product, replaces its hand-out entry, passes the old and new rows
// to followHandOutStore and appends the audit. posting skips the movement check, so a piece that
// has operations can still be converted.
bool storePiece(Books &books, TProdRec &rec, bool modify, const TProdRec &loaded, bool posting)
{
    Prompt &prompt = books.prompt();
    if (!requireRight(books, modify ? right::modifyOf(kCreateGoldItem) : right::addOf(kCreateGoldItem)))
        return false;
    if (QString m = firstBoundsError({{"GoldWeight", rec.GoldWeight, Measure::Weight},
                                      {"GHGoldLess", rec.GHGoldLess, Measure::Percent},
                                      {"Handcraft", rec.Handcraft, Measure::Amount},
                                      {"GHRate", rec.GHRate, Measure::Rate}});
        !m.isEmpty()) {
        prompt.error(m);
        return false;
    }
    if (QString m = documentDateError(QStringLiteral("GHDate"), rec.GHDate); !m.isEmpty()) {
        prompt.error(m);
        return false;
    }
    // Adding refuses a code used by any product; the same check runs again inside the transaction.
    if (!modify && findAnyCode(books, rec.Code) != 0) {
        prompt.error(books.tr(QStringLiteral("Duplicated Number")));
        return false;
    }
    if (modify && loaded.ReadOnly) {
        prompt.error(books.tr(QLatin1String(kNoPermissionText)));
        return false;
    }
    // Outside posting, a piece that any workshop operation refers to can't be modified.
    if (modify && !posting && referredByOperation(books, loaded.Seq)) {
        prompt.error(books.tr(QStringLiteral("Please check movement before modify")));
        return false;
    }
    // A new In piece always counts as one piece.
    if (!modify && rec.GHMoveKind == int(HandOutKind::In))
        rec.GHQty = 1;
    // Writing an entry clears OldProd, the mark that RemoveWorkshopPiece sets.
    if (rec.GHCrEntry)
        rec.OldProd = false;
    rec.InputDate = rec.GHDate;
    // An Out hand-out gives the product its date, sold currency and sold rate from the hand-out,
    // and clears Sold.
    if (rec.GHMoveKind == int(HandOutKind::Out)) {
        rec.Date = rec.GHDate;
        rec.SoldCur = rec.GHCur;
        rec.SoldRate = rec.GHRate;
        rec.Sold = false;
    }
    rec.GoldWeight = keptWeight(rec.GoldWeight);

    PostingUnit unit(books);
    if (unit.begin() != SaveStart::Started)
        return false;
    // Both the new date and, on modify, the stored date must lie in open books, so a piece can't
    // be moved out of or into a closed period.
    if (!CheckBooksOpen(books, rec.GHDate)) {
        unit.cancel();
        return false;
    }
    AuditChange trail{modify ? AuditAction::Modify : AuditAction::Save, QLatin1String(kAuditPiece),
                      rec.Code, QString()};
    TProdRec before; // as stored before this save
    if (modify) {
        TProdRec &stored = before;
        // The stored row must still match the loaded one in the hand-out fields; otherwise another
        // station changed it after it was loaded.
        if (!ReadProduct(books, &stored, loaded.Seq) || !sameHandOut(stored, loaded)) {
            prompt.error(books.tr(QLatin1String(kModifiedElsewhereText)));
            unit.cancel();
            return false;
        }
        if (!CheckBooksOpen(books, stored.GHDate)) {
            unit.cancel();
            return false;
        }
        // Fields the form doesn't edit come from the stored row: the seq, both entry numbers, the
        // invoice quantity and the stones.
        rec.Seq = stored.Seq;
        rec.GHEntry = stored.GHEntry;
        rec.SetGemsEntry = stored.SetGemsEntry;
        rec.InvQty = stored.InvQty;
        rec.Stones = stored.Stones;
        if (!SaveProduct(books, rec, rec.Seq, true, false))
            return false;
    } else {
        rec.Seq = 0;
        if (findAnyCode(books, rec.Code) != 0) {
            prompt.error(books.tr(QStringLiteral("This record already exists !!")));
            unit.cancel();
            return false;
        }
        // A new piece is always saved under construction, unposted and without entries; its entry
        // is written below.
        rec.UndCons = true;
        rec.GHPosted = false;
        rec.GHEntry = 0;
        rec.SetGemsEntry = 0;
        if (!SaveProduct(books, rec, 0, false, false))
            return false;
    }
    // The stored entry goes; "Create Entry" writes it anew.
    TProdRec stored;
    if (!ReadProduct(books, &stored, rec.Seq))
        return false;
    if (stored.GHEntry != 0 && !DeleteEntry(unit, stored.GHEntry, false))
        return false;
    // With replace set, WriteHandOutEntry reuses the deleted entry's number when no entry holds
    // it.
    if (rec.GHCrEntry && !WriteHandOutEntry(unit, rec.Seq, true))
        return false;
    // followHandOutStore gets the row as it was before this save (a default row on add) and the
    // row as it is now stored.
    if (!ReadProduct(books, &rec, rec.Seq) || !followHandOutStore(books, before, rec))
        return false;
    trail.summary = pieceFacts(rec);
    return AppendAudit(unit, trail) && unit.commit();
}

} // namespace

bool StoreWorkshopPiece(Books &books, TProdRec &rec, bool modify, const TProdRec &loaded)
{
    return storePiece(books, rec, modify, loaded, false);
}

// Converts a stored gold piece under construction into a product, once only. It is refused for
// other kinds, for posted pieces and for unsaved ones, and runs only after a Yes. The work is done
// on a copy, so rec changes only when the store succeeds.
bool PostWorkshopPiece(Books &books, TProdRec &rec, const TProdRec &loaded)
{
    if (!rec.isKind(TProdKind::pkGold) || loaded.GHPosted || loaded.Seq == 0)
        return false;
    const QString question = books.tr(QStringLiteral("This Card will convert to product now.")) + QLatin1Char('\n')
        + books.tr(QStringLiteral("Are you sure ?")) + QLatin1Char('\n') + books.tr(QStringLiteral("can not undo!!"));
    if (books.prompt().choice(question) != Prompt::Answer::Yes)
        return false;
    TProdRec posted = rec;
    posted.UndCons = false;
    posted.GHPosted = true;
    if (!storePiece(books, posted, true, loaded, true))
        return false;
    rec = posted;
    return true;
}

// Marks the piece OldProd instead of deleting it. This needs the modify right, and read-only
// pieces are refused.
bool RemoveWorkshopPiece(Books &books, int seq)
{
    Prompt &prompt = books.prompt();
    if (!requireRight(books, right::modifyOf(kCreateGoldItem)))
        return false;
    TProdRec p;
    if (!ReadProduct(books, &p, seq)) {
        prompt.error(books.tr(QStringLiteral("Error in save record")));
        return false;
    }
    if (p.ReadOnly) {
        prompt.error(books.tr(QLatin1String(kNoPermissionText)));
        return false;
    }
    // One product write, still whole or not at all with its search row.
    PostingUnit unit(books);
    if (unit.begin() != SaveStart::Started)
        return false;
    p.OldProd = true;
    if (!SaveProduct(books, p, seq, true, false))
        return false;
    AuditSummary s;
    s.note(QStringLiteral("OldProd"));
    return AppendAudit(unit, {AuditAction::Modify, QLatin1String(kAuditPiece), p.Code, s.text()}) && unit.commit();
}

// Deletes a piece, after a confirmation, when no operation refers to it and it has no setting-fee
// entry. In one PostingUnit it removes the hand-out entry, then the stone, help and invoice rows,
// then the product row.
bool DeleteWorkshopPiece(Books &books, int seq)
{
    Prompt &prompt = books.prompt();
    if (!requireRight(books, right::deleteOf(kCreateGoldItem)))
        return false;
    TProdRec p;
    if (!ReadProduct(books, &p, seq)) {
        prompt.error(books.tr(QStringLiteral("Error in save record")));
        return false;
    }
    if (referredByOperation(books, seq)) {
        prompt.error(books.tr(QStringLiteral("Please Check Movement")));
        return false;
    }
    if (p.SetGemsEntry != 0) {
        prompt.error(books.tr(QStringLiteral("Cannot modify or delete posted record.")));
        return false;
    }
    if (!prompt.confirmation(books.tr(QStringLiteral("Are you sure Delete ?"))))
        return false;
    PostingUnit unit(books);
    if (unit.begin() != SaveStart::Started)
        return false;
    if (!CheckBooksOpen(books, p.GHDate)) {
        unit.cancel();
        return false;
    }
    if (p.GHEntry != 0 && !DeleteEntry(unit, p.GHEntry, false))
        return false;
    // The code must still lead to this seq among pieces under construction, so only a piece under
    // construction is deleted here.
    if (findByCode(books, p.Code, true) != seq) {
        prompt.error(books.tr(QStringLiteral("Error in save record")));
        return false;
    }
    Cursor prd(books.db(), QStringLiteral("FilePrd"), QStringLiteral("SeqIdx"));
    // Child rows keyed by the product's seq go first, and the product row itself goes last.
    if (!prd.open() || !RemoveRowsInRange(books, "FilePrdDmd", "LinkIdx", seq)
        || !RemoveRowsInRange(books, "FileProdHlp", "ProdSeqIdx", seq)
        || !RemoveRowsInRange(books, "FilePrdInv", "ProdIdx", seq) || !prd.findKey({seq}) || !prd.remove())
        return false;
    return AppendAudit(unit, {AuditAction::Delete, QLatin1String(kAuditPiece), p.Code, pieceFacts(p)})
        && unit.commit();
}

} // namespace orv
