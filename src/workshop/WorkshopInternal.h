#pragma once

// What the workshop documents share: their entry lines and a few checks.

#include "posting/PostingRecords.h"
#include "posting/StockRecords.h"
#include "store/ConstantsBlock.h"
#include "store/Cursor.h"
#include "store/RecordBinding.h"

#include <QString>
#include <QVariantList>

#include <functional>

namespace orv {

class Books;
class PostingUnit;
struct AuditChange;

namespace workshop_internal {

// The document kinds as the audit trail names them.
constexpr const char *kAuditPiece = "Workshop piece";
constexpr const char *kAuditStonesOut = "Stones out";
constexpr const char *kAuditRecord = "Workshop record";
constexpr const char *kAuditMerge = "Merge";

// Posts `base` on account against tow on the given side, then the mirror
// line on tow against account, as every workshop entry does. An amount of 0
// still writes both lines, as the documents do.
bool postPair(PostingUnit &unit, const TEntryRec &base, int account, int tow, bool debit, double amount);
// The same as a gold weight line of the carat, valued at its start price on
// the date.
bool postGoldPair(PostingUnit &unit, TEntryRec base, int account, int tow, bool debit, double weight, int carat);
// The constants account, or 0 after "Select the account on constants".
int constantsAccount(Books &books, DefaultAccount which);
// Seq of the row reached on a (prefix, Num) index from number num; 0 for none.
int moveByNumber(Books &books, const QString &table, const QVariantList &prefix, int num, int move);
// ---- numbered documents (FileSCh per operation, FileMrge) ----------------

// The number after the highest of the rows under `prefix` on NumIdx (1 when
// none); 0 when the numbers are used up or the table cannot be read.
int nextNumber(Books &books, const QString &table, const QVariantList &prefix);
// Seq of the row of that NumIdx key; 0 when none.
int findByNumber(Books &books, const QString &table, const QVariantList &key);

template <typename R>
bool readRow(Books &books, int seq, R *out)
{
    Cursor c(books.db(), bindingOf<R>().table());
    if (!c.open() || !c.findKey({seq}))
        return false;
    *out = bindingOf<R>().read(c);
    return true;
}

// Inserts the record, or writes it over its row (modify); rec.Seq is the
// row's key afterwards.
template <typename R>
bool writeRow(Books &books, R &rec, bool modify)
{
    const RecordBinding<R> &b = bindingOf<R>();
    Cursor c(books.db(), b.table());
    if (!c.open() || (modify ? !(c.findKey({rec.Seq}) && c.edit()) : !c.insert()))
        return false;
    if (!b.write(rec, c) || !c.post()) {
        qWarning("Cannot store a row of %s: %s", qPrintable(b.table()), qPrintable(c.lastError()));
        c.cancel();
        return false;
    }
    rec.Seq = c.asInt(QStringLiteral("Seq"));
    return true;
}

bool removeRow(Books &books, const QString &table, int seq);
// The entry number a saved document posts under: a modified one keeps its
// stored number while no entry uses it, otherwise a new number; 0 when none
// can be had.
int documentEntryNumber(Books &books, bool modify, int storedEntry);
// Deletes a document's entry; nothing to do for entry 0.
bool deleteDocumentEntry(PostingUnit &unit, int entry);

// The first checks of an Add or Modify of a numbered document, inside its
// open unit: a modified record must still be stored (storedFound), its new
// and stored dates must be open, and no other record may hold its number
// (existing: the Seq found under the number). Cancels the unit on refusal.
bool numberedSaveAllowed(PostingUnit &unit, bool modify, bool storedFound, double date, double storedDate,
                         int existing, int seq);
// Delete of a numbered document read as `stored` (date: its date): after
// "Are you sure Delete ?" (when ask), in one unit, `undo` takes its effects
// back, its row goes and the trail is written.
bool deleteNumbered(Books &books, bool ask, double date, const QString &table, int seq,
                    const std::function<bool(PostingUnit &)> &undo, const AuditChange &trail);

// The product's code, or an empty text.
QString productCode(Books &books, int seq);
// Keeps the per-store quantity of a piece in step with its hand-out, as the
// file check rebuilds it: a piece handed in with its entry counts GHQty in
// GHStore. before: the piece as stored before the save (empty for a new one).
bool followHandOutStore(Books &books, const TProdRec &before, const TProdRec &after);
// Rounds a weight kept on a product or card so that a change taken back
// restores it exactly.
double keptWeight(double weight);

} // namespace workshop_internal
} // namespace orv
