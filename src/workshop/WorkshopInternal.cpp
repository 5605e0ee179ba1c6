/*
 * Helpers shared by the workshop documents: mirrored entry lines, moving between numbered rows on
 * a NumIdx index, and the guarded save and delete steps of a numbered document. A numbered save
 * opens a PostingUnit and passes numberedSaveAllowed, which cancels the unit itself on refusal. A
 * delete goes through deleteNumbered, which runs the caller's undo, removes the row, appends the
 * audit and commits. moveByNumber, nextNumber and findByNumber each open their own Cursor on
 * NumIdx, keyed by an optional prefix and then Num.
 */
#include "WorkshopInternal.h"

#include "posting/Entries.h"
#include "posting/Numbers.h"
#include "posting/Posting.h"
#include "posting/PostingAudit.h"
#include "posting/StockCards.h"
#include "shell/Books.h"
#include "shell/ClosedBooks.h"
#include "store/Codecs.h"
#include "store/Cursor.h"
#include "store/Prompt.h"
#include "workshop/WorkshopRecords.h"

#include <limits>

namespace orv::workshop_internal {

bool postPair(PostingUnit &unit, const TEntryRec &base, int account, int tow, bool debit, double amount)
{
    // The first line books `amount` on account against tow. The mirror copies it and swaps the
    // accounts and the side: account 10 credited 5 against 20 also yields 20 debited 5 against 10.
    // If the first line fails, the second is not posted.
    TEntryRec first = base;
    first.Account = account;
    first.Tow = tow;
    first.Debit = debit;
    first.Amount = amount;
    TEntryRec mirror = first;
    mirror.Account = tow;
    mirror.Tow = account;
    mirror.Debit = !debit;
    return PostEntryLine(unit, first) && PostEntryLine(unit, mirror);
}

bool postGoldPair(PostingUnit &unit, TEntryRec base, int account, int tow, bool debit, double weight, int carat)
{
    Books &books = unit.books();
    // The pair is in gold currency. Its rate is GoldPriceAt for the carat on the entry's date, and
    // MoveCarat is the carat's factor; `weight` becomes both lines' amount.
    base.Currency = kGoldCurrency;
    base.Rate = GoldPriceAt(books, 1, carat, dateFromDouble(base.Date));
    base.MoveCarat = CaratFactor(books, carat);
    return postPair(unit, base, account, tow, debit, weight);
}

int constantsAccount(Books &books, DefaultAccount which)
{
    // After the error the function still returns 0, so each caller must test for 0 and stop.
    const int seq = books.settings().block.defaultAccount(which);
    if (seq == 0)
        books.prompt().error(books.tr(QStringLiteral("Select the account on constants")));
    return seq;
}

int moveByNumber(Books &books, const QString &table, const QVariantList &prefix, int num, int move)
{
    Cursor c(books.db(), table, QStringLiteral("NumIdx"));
    if (!c.open())
        return 0;
    // Low and high are both the prefix, so setRange limits the cursor to that prefix's rows, for
    // example one operation type. An empty prefix leaves the whole index open.
    QVariantList low = prefix, high = prefix;
    if (!prefix.isEmpty() && !c.setRange(low, high))
        return 0;
    bool on = false;
    // The move numbers follow RecordMove's order: 0 First, 1 Prior, 2 Next, 3 Last.
    switch (move) {
    case 0: on = c.first(); break;
    case 3: on = c.last(); break;
    // findNearest on (prefix, num) lands on num or the next row above it, and stepping back gives
    // the row below num. With numbers 3, 5, 8 and num 5 it lands on 5 and steps back to 3. When no
    // row is at or above num, the last row is taken if its Num is below num.
    case 1: {
        QVariantList key = prefix;
        key << num;
        if (c.findNearest(key) && !c.eof())
            on = c.prior() && !c.bof() && c.asInt(QStringLiteral("Num")) < num;
        else
            on = c.last() && c.asInt(QStringLiteral("Num")) < num;
        break;
    }
    // Next searches from num + 1, so num's own row is passed over: with 3, 5, 8 and num 5 it lands
    // on 8. A row reached that is not above num is rejected.
    case 2: {
        QVariantList key = prefix;
        key << num + 1;
        on = c.findNearest(key) && c.asInt(QStringLiteral("Num")) > num;
        break;
    }
    default: break;
    }
    // Seq is returned only when the move succeeded and the cursor stands on a row.
    return on && c.hasRecord() ? c.asInt(QStringLiteral("Seq")) : 0;
}

int nextNumber(Books &books, const QString &table, const QVariantList &prefix)
{
    Cursor c(books.db(), table, QStringLiteral("NumIdx"));
    if (!c.open())
        return 0;
    // A range that cannot be set counts as no rows, which gives 1.
    if (!prefix.isEmpty() && !c.setRange(prefix, prefix))
        return 1;
    if (!c.last())
        return 1;
    const int last = c.asInt(QStringLiteral("Num"));
    // At the qint32 maximum this returns 0, and SaveWorkshopRecord refuses a Num of 0 or less with
    // the numbers-used-up text.
    return last < std::numeric_limits<qint32>::max() ? last + 1 : 0;
}

int findByNumber(Books &books, const QString &table, const QVariantList &key)
{
    Cursor c(books.db(), table, QStringLiteral("NumIdx"));
    // Returns Seq only when the whole key matches exactly.
    return c.open() && c.findKey(key) ? c.asInt(QStringLiteral("Seq")) : 0;
}

bool removeRow(Books &books, const QString &table, int seq)
{
    Cursor c(books.db(), table);
    return c.open() && c.findKey({seq}) && c.remove();
}

int documentEntryNumber(Books &books, bool modify, int storedEntry)
{
    // A modified document reuses its stored number only when no entry exists under it; the undo
    // step has usually deleted that entry before this call. New documents always get a fresh
    // number, and a 0 from NewEntryNumber is passed on.
    if (modify && storedEntry != 0 && !EntryExists(books, storedEntry))
        return storedEntry;
    return NewEntryNumber(books);
}

bool deleteDocumentEntry(PostingUnit &unit, int entry)
{
    // Entry 0 means the document had no entry, which counts as success.
    return entry == 0 || DeleteEntry(unit, entry, false);
}

bool numberedSaveAllowed(PostingUnit &unit, bool modify, bool storedFound, double date, double storedDate,
                         int existing, int seq)
{
    Books &books = unit.books();
    Prompt &prompt = books.prompt();
    // The checks stop at the first refusal. First a modified record that is no longer stored, then
    // the new date and, on Modify, the stored date in closed books, then a number held by another
    // row. A new record is refused whenever existing is not 0. A modified one is refused only when
    // existing is another Seq, so keeping its own number passes.
    bool allowed = true;
    if (modify && !storedFound) {
        prompt.error(books.tr(QLatin1String(kModifiedElsewhereText)));
        allowed = false;
    } else if (!CheckBooksOpen(books, date) || (modify && !CheckBooksOpen(books, storedDate))) {
        allowed = false;
    } else if (existing != 0 && (!modify || existing != seq)) {
        prompt.error(books.tr(QStringLiteral("This record already exists !!")));
        allowed = false;
    }
    if (!allowed)
        unit.cancel();
    return allowed;
}

bool deleteNumbered(Books &books, bool ask, double date, const QString &table, int seq,
                    const std::function<bool(PostingUnit &)> &undo, const AuditChange &trail)
{
    // The question comes before the unit opens, so answering No leaves nothing begun.
    if (ask && !books.prompt().confirmation(books.tr(QStringLiteral("Are you sure Delete ?"))))
        return false;
    PostingUnit unit(books);
    if (unit.begin() != SaveStart::Started)
        return false;
    if (!CheckBooksOpen(books, date)) {
        unit.cancel();
        return false;
    }
    // The steps run in order: undo the effects, remove the row, write the audit, then commit. Any
    // failure returns false before the commit.
    return undo(unit) && removeRow(books, table, seq) && AppendAudit(unit, trail) && unit.commit();
}

QString productCode(Books &books, int seq)
{
    Cursor c(books.db(), QStringLiteral("FilePrd"), QStringLiteral("SeqIdx"));
    // Seq 0 gives an empty text without opening the table.
    return seq != 0 && c.open() && c.findKey({seq}) ? c.asString(QStringLiteral("Code")) : QString();
}

namespace {

double handOutQty(const TProdRec &p)
{
    // A piece counts only when it is stored, has its hand-out entry, was handed In, and GHStore is
    // a valid index below StoreArray::kStores.
    const bool counted = p.Seq != 0 && p.GHEntry != 0 && p.GHMoveKind == int(HandOutKind::In) && p.GHStore >= 0
        && p.GHStore < StoreArray::kStores;
    return counted ? p.GHQty : 0;
}

} // namespace

bool followHandOutStore(Books &books, const TProdRec &before, const TProdRec &after)
{
    // With a single store there are no per-store quantities to keep.
    if (books.settings().StoresCount <= 1)
        return true;
    const double was = handOutQty(before);
    const double now = handOutQty(after);
    // Nothing moves when the counted quantity is unchanged and either it is 0 or the store is the
    // same.
    if (was == now && (was == 0 || before.GHStore == after.GHStore))
        return true;
    TProdStock stock;
    if (!ReadProductStock(books, after.Seq, &stock))
        return false;
    // The old quantity leaves its old store before the new one is added. For example, 2 counted in
    // store 1 before and 2 in store 3 after gives store 1 minus 2 and store 3 plus 2.
    if (was != 0)
        stock.Qty.set(before.GHStore, stock.Qty.at(before.GHStore) - was);
    if (now != 0)
        stock.Qty.set(after.GHStore, stock.Qty.at(after.GHStore) + now);
    return SaveProductStock(books, after.Seq, stock);
}

double keptWeight(double weight)
{
    return RoundTo(kStockDecimals, weight);
}

} // namespace orv::workshop_internal
