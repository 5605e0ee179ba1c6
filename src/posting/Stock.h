#pragma once

#include "InvoiceRecords.h"
#include "ProductCost.h"
#include "StockCards.h"
#include "StockRecords.h"

namespace orv {

class Books;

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

// Whether a line of this document kind brings stock in.
bool IsIncomingKind(int kind);

} // namespace orv
