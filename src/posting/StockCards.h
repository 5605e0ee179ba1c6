#pragma once

#include "StockRecords.h"

namespace orv {

class Books;

// Stock balances on the cards are kept to this many decimals: each change is
// rounded, and so is the stored sum, so a line taken off again returns a
// balance to exactly its earlier value.
constexpr int kStockDecimals = 6;

// Gold cards. ReadGold rounds the weights to the weight decimals and derives
// the average cost wage; the per-store arrays come from FileGoldInv when the
// card has a row there. False when there is no card with that Seq.
bool ReadGold(Books &books, int seq, TGoldRec *out);
// Add (modify false) inserts and sets rec.Seq; modify writes the card found by
// seq. "Please insert Code." for an empty code. The current balances and
// per-store current arrays belong to the postings: they are written on Add
// only. An opening balance is written when it differs from what ReadGold
// gave, so a card read and saved unchanged keeps every stored value.
bool SaveGold(Books &books, TGoldRec &rec, int seq, bool modify);

// Diamond, gem and metal cards with their FileItemDetails row. ReadDiamond
// rounds BegBal and CurBal to the weight decimals.
bool ReadDiamond(Books &books, int seq, TDiamondRec *out);
// "Please insert Code." for an empty code, "Barcode is already existing with
// another item." for a barcode another item holds. CurBal and Inventory are
// the postings': written on Add only.
bool SaveDiamond(Books &books, TDiamondRec &rec, int seq, bool modify);

// FilePrdInv of a product: a missing row reads as zeros; saving inserts it.
bool ReadProductStock(Books &books, int prodSeq, TProdStock *out);
bool SaveProductStock(Books &books, int prodSeq, const TProdStock &stock);

// WeightCur (and WeightInvCur[store] while more than one store is in use and
// the card has its FileGoldInv row) up or down by weight. "Please Check Gold
// Balances" when the card is missing.
bool ChangeGoldBalance(Books &books, int gold, bool add, int store, double weight);
// CurBal (and Inventory[store] for a store 0..99) up or down by weight, then
// the card's current cost refreshed as of the books' last date. "Please Check
// Diamond Balances" when the balance could not be changed.
bool ChangeDiamondBalance(Books &books, int item, bool add, int store, double weight);

} // namespace orv
