#pragma once

#include "InvoiceRecords.h"
#include "ProductCost.h"
#include "StockCards.h"
#include "StockCursors.h"
#include "StockRecords.h"

#include <QVector>

namespace orv {

class Books;
class Settings;

// Stock effects of document lines. All run inside the caller's save
// transaction; a false result means the caller rolls back.

// Applies (undo false) or takes back (undo true) one line's stock effect on
// its gold card (items type 0), diamond card (1) or product (2, 3). kind is
// the line's document kind (InvoiceKind). A gold card or product that no
// longer exists changes nothing and is not a failure.
bool ChangeLineStock(Books &books, int kind, int itemsType, const TInvLineRec &line, int account, bool undo);
// The stock effect of a newly saved invoice line (line.Kind, line.AType).
bool PostLineStock(Books &books, const TInvLineRec &line, const TInvHeadRec &head);
// After PostLineStock: the cost of the line's item ("Error in cost calculation").
bool UpdateLineCost(Books &books, const TInvLineRec &line, const TInvHeadRec &head);

// What a gold invoice line does to its card: the totals it sets or moves
// (FileGld) and what it moves between stores (FileGoldInv). The posting
// writes it; the file check adds it up without writing.
struct GoldLineEffect {
    QVector<FieldChange> changes;
    QVector<StoreDelta> stores;
};
GoldLineEffect GoldLineEffectOf(const Settings &settings, int kind, const TInvLineRec &line, bool undo);

// Whether a line of this document kind brings stock in.
bool IsIncomingKind(int kind);

} // namespace orv
