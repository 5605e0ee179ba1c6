#pragma once

#include "StockRecords.h"

namespace orv {

class Books;

// What the gold, metal and product cards do on Add and Modify, for the cards
// and the command line alike: the right, the card's checks and messages, then
// the record's save in one transaction ("Error in save record" on a failed
// write). modify false adds a new card (rec.Seq becomes its key); modify true
// stores over the card rec.Seq.

// "Please fill code"; on Add "Duplicated record !" for a code in use.
bool StoreGoldCard(Books &books, TGoldRec &rec, bool modify);
// "Please fill code"; on Add "Duplicated record !" for a code in use; and
// SaveDiamond's barcode check.
bool StoreItemCard(Books &books, TDiamondRec &rec, bool modify);
// The kind changes only between diamond product and watch ("Product kind
// could not be changed."); a read-only product is not modified; on Add the
// code must be free among products and packages ("This record already exists
// !!") and a barcode free among products ("Barcode is used for different
// item."), which Modify checks too. RCost takes the cost when 0; a new product
// is stored with OldProd set. Then SaveProduct with the package lists, and
// the stone lines rec.Stones (WriteProductStones) in the same transaction.
bool StoreProductCard(Books &books, TProdRec &rec, bool modify);

// The stone lines of a product written anew inside the caller's transaction
// (at most 50 used lines; unused ones are dropped): the stored rows are kept
// in place as far as the line count allows, the surplus deleted and new
// lines inserted, so a product saved unchanged keeps its rows. A line not yet
// calculated by the workshop records what it was set with in OldDiam, OldQty
// and OldWeight. Each line's ProdSeq and Seq are set.
bool WriteProductStones(Books &books, int prodSeq, QVector<TProdDmdRec> &lines);

// The record the product card's New starts from.
TProdRec NewProductRecord(Books &books);

} // namespace orv
