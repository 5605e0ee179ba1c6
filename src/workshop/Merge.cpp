// Merge: gold from a gold item card added to a product's second gold line.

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

// Table of merge documents; the shared number helpers use it for numbering, moving and finding.
const QString kTable = QStringLiteral("FileMrge");
// Right number for adding, modifying and deleting merges.
constexpr int kMergeRight = 35;

// Only gold-into-product merges move stock; the other kinds save the document and its fee entry
// alone.
bool goldIntoProduct(const TMrgeRec &m)
{
    return m.Kind == int(MergeKind::GoldProduct);
}

// The stock effect of a merge (sign 1) or its undoing (sign -1).
bool moveGold(Books &books, const TMrgeRec &m, int sign, int store)
{
    // A zero source weight moves nothing. Otherwise the gold card's balance in the store changes
    // in the direction given by the sign, and the destination's Weight2 follows it: 5 + 1 × 3
    // gives 8 on merge, and 8 − 3 gives 5 on undo.
    if (!goldIntoProduct(m) || m.SrcWeight == 0)
        return true;
    if (!ChangeGoldBalance(books, m.Source, sign < 0, store, m.SrcWeight))
        return false;
    TProdRec p;
    if (!ReadProduct(books, &p, m.Destination))
        return false;
    // The product is saved through SaveProductCosted after its second gold line changes.
    p.Weight2 = keptWeight(p.Weight2 + sign * m.SrcWeight);
    return SaveProductCosted(books, p);
}

// Posts the wage between the worker's account and the making-wage account under the merge's entry
// number, currency and rate. Entry 0 means there is no wage and so no entry.
bool writeFeeEntry(PostingUnit &unit, const TMrgeRec &m)
{
    if (m.Entry == 0)
        return true;
    Books &books = unit.books();
    const int wage = constantsAccount(books, DefaultAccount::MakingWage);
    if (wage == 0)
        return false;
    TEntryRec base;
    base.EntryNum = m.Entry;
    base.Date = m.Date;
    base.Description = QStringLiteral("Merge fees");
    base.Remarks = m.Remarks;
    base.Voucher = QString::number(m.Num);
    base.Currency = m.Cur;
    base.Rate = m.Rate;
    base.MoveEntry = true;
    base.MoveType = int(DocumentKind::Merge);
    base.MoveSeq = m.Seq;
    return postPair(unit, base, m.WorkerCode, wage, false, m.Wage);
}

// Deletes the stored merge's fee entry and reverses its gold move in the store it was made in;
// this runs before a modify and on delete.
bool undoMerge(PostingUnit &unit, const TMrgeRec &stored)
{
    return deleteDocumentEntry(unit, stored.Entry) && moveGold(unit.books(), stored, -1, stored.Store);
}

QString mergeFacts(const TMrgeRec &m)
{
    AuditSummary s;
    s.setDay(QStringLiteral("Date"), m.Date);
    s.fields(bindingOf<TMrgeRec>(), m,
             {QStringLiteral("Kind"), QStringLiteral("Source"), QStringLiteral("SrcWeight"),
              QStringLiteral("Destination"), QStringLiteral("Wage"), QStringLiteral("WorkerCode"),
              QStringLiteral("Entry")});
    return s.text();
}

} // namespace

int NextMergeNumber(Books &books)
{
    return nextNumber(books, kTable, {});
}

int MoveMerge(Books &books, int num, RecordMove move)
{
    return moveByNumber(books, kTable, {}, num, int(move));
}

int FindMerge(Books &books, int num)
{
    return findByNumber(books, kTable, {num});
}

bool ReadMerge(Books &books, int seq, TMrgeRec *out)
{
    return readRow(books, seq, out);
}

// A new merge gets the next number, today's date, the gold-into-product kind and rate 1.
TMrgeRec NewMergeRecord(Books &books)
{
    TMrgeRec m;
    m.Num = NextMergeNumber(books);
    m.Date = toDateTimeDouble(books.today());
    m.Kind = int(MergeKind::GoldProduct);
    m.Rate = 1;
    return m;
}

// Gives the error text only when both records read and their carats differ; it is empty when the
// carats match or either read fails, and the caller's own source and destination checks cover
// those cases.
QString CheckMergeCarats(Books &books, int source, int destination)
{
    TGoldRec g;
    TProdRec p;
    if (!ReadGold(books, source, &g) || !ReadProduct(books, &p, destination) || g.Karat == p.Carat)
        return QString();
    return books.tr(QStringLiteral("Can't merge between two differnt carats"));
}

// Checks the fields first. Then, in one PostingUnit, it undoes the stored merge on modify, rereads
// the destination, writes the row, moves the gold, writes the fee entry and appends the audit.
bool SaveMerge(Books &books, TMrgeRec &rec, bool modify)
{
    Prompt &prompt = books.prompt();
    if (!requireRight(books, modify ? right::modifyOf(kMergeRight) : right::addOf(kMergeRight)))
        return false;
    if (QString m = documentDateError(QStringLiteral("Date"), rec.Date); !m.isEmpty()) {
        prompt.error(m);
        return false;
    }
    if (QString m = firstBoundsError({{"SrcWeight", rec.SrcWeight, Measure::Weight},
                                      {"Wage", rec.Wage, Measure::Amount},
                                      {"Rate", rec.Rate, Measure::Rate}});
        !m.isEmpty()) {
        prompt.error(m);
        return false;
    }
    // A number of 0 or less means no merge number could be had.
    if (rec.Num <= 0) {
        prompt.error(numbersUsedUpText(books, QStringLiteral("Merge")));
        return false;
    }
    if (rec.Wage != 0 && rec.WorkerCode == 0) {
        prompt.error(books.tr(QStringLiteral("Select worker account")));
        return false;
    }
    TGoldRec source;
    // Only gold-into-product merges need the source to read as a gold card.
    if (rec.Source == 0 || (goldIntoProduct(rec) && !ReadGold(books, rec.Source, &source))) {
        prompt.error(books.tr(QStringLiteral("Select source item")));
        return false;
    }
    TProdRec dest;
    if (rec.Destination == 0 || !ReadProduct(books, &dest, rec.Destination)) {
        prompt.error(books.tr(QStringLiteral("Select destination product")));
        return false;
    }
    if (goldIntoProduct(rec)) {
        if (const QString m = CheckMergeCarats(books, rec.Source, rec.Destination); !m.isEmpty()) {
            prompt.error(m);
            return false;
        }
    }
    // Currency 0 forces rate 1, and with a single store the store is always 0.
    if (rec.Cur == 0)
        rec.Rate = 1;
    if (books.settings().StoresCount <= 1)
        rec.Store = 0;

    PostingUnit unit(books);
    if (unit.begin() != SaveStart::Started)
        return false;
    TMrgeRec stored;
    const bool found = modify && ReadMerge(books, rec.Seq, &stored);
    // numberedSaveAllowed decides from the found state, both dates and the seq that already holds
    // the number.
    if (!numberedSaveAllowed(unit, modify, found, rec.Date, stored.Date, FindMerge(books, rec.Num), rec.Seq))
        return false;
    AuditChange trail{modify ? AuditAction::Modify : AuditAction::Save, QLatin1String(kAuditMerge),
                      QString::number(rec.Num), QString()};
    if (modify) {
        AuditSummary s;
        s.changeDay(QStringLiteral("Date"), stored.Date, rec.Date);
        s.changes(bindingOf<TMrgeRec>(), stored, rec,
                  {QStringLiteral("Source"), QStringLiteral("SrcWeight"), QStringLiteral("Destination"),
                   QStringLiteral("Wage"), QStringLiteral("WorkerCode")});
        trail.summary = s.text();
        // The stored merge is undone before the new one applies, so a modify never counts the old
        // gold twice.
        if (!undoMerge(unit, stored))
            return false;
    }
    // The destination's weights as the merge finds them.
    if (!ReadProduct(books, &dest, rec.Destination))
        return false;
    // DestWeight records the product's GoldWeight as found, and NewWeight adds the source weight
    // to it: 12 + 3 gives 15.
    rec.DestWeight = dest.GoldWeight;
    rec.NewWeight = keptWeight(rec.SrcWeight + rec.DestWeight);
    // No wage means no entry; otherwise the stored number is reused on modify or a new one is
    // drawn, and 0 stops the save.
    if (rec.Wage == 0)
        rec.Entry = 0;
    else if ((rec.Entry = documentEntryNumber(books, modify, stored.Entry)) == 0)
        return false;

    if (!writeRow(books, rec, modify))
        return false;
    if (!moveGold(books, rec, 1, rec.Store) || !writeFeeEntry(unit, rec))
        return false;
    if (!modify)
        trail.summary = mergeFacts(rec);
    return AppendAudit(unit, trail) && unit.commit();
}

bool DeleteMerge(Books &books, int seq, bool ask)
{
    Prompt &prompt = books.prompt();
    if (!requireRight(books, right::deleteOf(kMergeRight)))
        return false;
    TMrgeRec stored;
    if (!ReadMerge(books, seq, &stored)) {
        prompt.error(books.tr(QStringLiteral("Error in save record")));
        return false;
    }
    // deleteNumbered runs undoMerge inside its own unit and writes the audit with the stored
    // merge's facts.
    return deleteNumbered(books, ask, stored.Date, kTable, seq,
                          [&](PostingUnit &unit) { return undoMerge(unit, stored); },
                          {AuditAction::Delete, QLatin1String(kAuditMerge), QString::number(stored.Num),
                           mergeFacts(stored)});
}

} // namespace orv
