#pragma once

#include "WorkshopRecords.h"
#include "posting/StockRecords.h"

#include <QVector>

namespace orv {

class Books;
class PostingUnit;

// The workshop documents. Each whole-document operation checks the user's
// right and its document's rules, then writes everything in one save
// transaction through the posting engine: nothing is left written when it is
// refused or fails. Windows and orvanel-cli call these same functions.

// ---- make new product (gold hand-out) --------------------------------------

// The piece the window's New starts from: default carat and gold loss, the
// product cost currency with today's rate, the carat's start price, in stock
// and not deleted, "Create Entry" on, dated today.
TProdRec NewWorkshopPiece(Books &books);
// The "Auto Code" proposal: the product card's code rule over every product
// code, without a letter for kind pkProduct. Empty when none.
QString WorkshopAutoCode(Books &books, int kind, int classSeq);
// Add (modify false) or Modify of a piece under construction. `loaded` is
// the piece as the window loaded it (Modify): any of its hand-out fields
// changed meanwhile refuses with "The record was modified from other
// station". Rebuilds the hand-out entry when GHCrEntry is set. On success
// rec holds what was stored (Seq, GHEntry).
bool StoreWorkshopPiece(Books &books, TProdRec &rec, bool modify, const TProdRec &loaded);
// "&Post" of a gold piece not yet posted: after the three-line question, the
// piece becomes ordinary stock (UndCons false, GHPosted true).
bool PostWorkshopPiece(Books &books, TProdRec &rec, const TProdRec &loaded);
// "Remove" (after the unlock key): withdraws the stored piece from the
// workshop list (OldProd); its entry and stock stay as they are.
bool RemoveWorkshopPiece(Books &books, int seq);
// Deletes a piece under construction with its hand-out entry and stone lines.
bool DeleteWorkshopPiece(Books &books, int seq);
// The product of that code among pieces under construction (underCons) or
// ordinary products, else among the others (*foundUnder tells which); 0
// when none.
int FindWorkshopPiece(Books &books, const QString &code, bool underCons, bool *foundUnder);
// The product reached from `code` in code order among pieces under
// construction (or ordinary products); 0 when none.
int MoveWorkshopPiece(Books &books, bool underCons, const QString &code, int move);
// The hand-out entry of one product, inside the caller's transaction: the
// wage settled between "Making Wage" and the goldsmith (or customer for
// "Out"), the gold (weight times gold loss) between the goldsmith and "Gold
// Cost". replace: the old entry is deleted and its number kept when free.
bool WriteHandOutEntry(PostingUnit &unit, int prodSeq, bool replace);

// The weight and wage fields of the window and how leaving each one
// recomputes the others.
struct HandOutFigures {
    double weight = 0;
    double loss = 0; // the gold loss factor
    double required = 0; // weight x loss
    double totalWage = 0;
    double gramWage = 0;

    // Leaving "Weight :" or "Gold Loss :".
    void weightOrLossLeft();
    // Leaving "Required Weight :".
    void requiredLeft();
    // Leaving "Gram Wage :".
    void gramWageLeft();
    // Leaving "Total Wage :"; decimals: the first currency's.
    void totalWageLeft(int decimals);
};

// ---- stones out ---------------------------------------------------------------

// The header of the stones-out window; the product's other fields are kept.
struct StonesOutHeader {
    int ProdSeq = 0;
    double SetGemsDate = 0;
    QString SetGemsRemarks;
    int SetterSeq = 0;
    int SetGemsCur = 0;
    double SetGemsRate = 1;
    int SetGemsStore = 0;
    int BrokenDiams = 0;
};

// What a stone line's cells derive: set quantity and weight.
void DeriveStoneLine(TProdDmdRec &line);
// After "Return Qty" is typed: a return weight of 0 becomes the given weight
// per stone times the returned stones, at the diamond weight decimals.
void FillReturnWeight(Books &books, TProdDmdRec &line);

struct StonesOutTotals {
    double settingWage = 0; // sum of set quantity x setting fee
    double setWeight = 0;
    int setCount = 0;
    double brokenWeight = 0;
    double diamTotal = 0; // sum of set weight x price
    double settings = 0; // the product's Settings
};
// The window's totals. earlierFees: the product's setting fees before this
// window's (only for an ordinary product).
StonesOutTotals StonesOutTotalsOf(Books &books, const QVector<TProdDmdRec> &lines, bool underConstruction,
                                  int productCostCur, const StonesOutHeader &header, double earlierFees);
// The product's setting fees other than what its stored lines set.
double EarlierSettingFees(Books &books, const TProdRec &prod);
// "&Save" (post false) or "&Post" (post true, after its question) of the
// stones of one diamond product: the lines replace the stored ones, their
// set stones leave the items' stock and the broken ones go into the broken
// items card, the product's stone value and fees are updated, and the
// setting-fee entry is rebuilt.
bool SaveStonesOut(Books &books, const StonesOutHeader &header, QVector<TProdDmdRec> lines, bool post);
// The diamond product reached from product `seq` among pieces under
// construction (or ordinary products) in KindIdx1 order; 0 when none.
int MoveStonesOutProduct(Books &books, bool underCons, int seq, int move);
// The setting-fee entry of one product, inside the caller's transaction.
bool WriteSettingFeeEntry(PostingUnit &unit, int prodSeq);

// Navigation of the numbered workshop records.
enum class RecordMove { First, Prior, Next, Last };

// ---- size change, polish, expense, repair, priantage --------------------

// The record of the operation reached from number `num` (First, Prior, Next
// or Last in number order); 0 when there is none.
int MoveWorkshopRecord(Books &books, int aType, int num, RecordMove move);

// The next number of the operation (1 when none); 0 when it cannot be read.
int NextWorkshopNumber(Books &books, int aType);
// Seq of the record of that operation and number; 0 when none.
int FindWorkshopRecord(Books &books, int aType, int num);
bool ReadWorkshopRecord(Books &books, int seq, TSChRec *out);
// The record the window's New starts from.
TSChRec NewWorkshopRecord(Books &books, int aType);
// Add (modify false) or Modify (rec.Seq) of one operation.
bool SaveWorkshopRecord(Books &books, TSChRec &rec, bool modify);
// Delete with every effect; asks "Are you sure Delete ?" when ask.
bool DeleteWorkshopRecord(Books &books, int seq, bool ask);

// ---- merge ------------------------------------------------------------------

int NextMergeNumber(Books &books);
int MoveMerge(Books &books, int num, RecordMove move);
int FindMerge(Books &books, int num);
bool ReadMerge(Books &books, int seq, TMrgeRec *out);
TMrgeRec NewMergeRecord(Books &books);
// "Can't merge between two differnt carats" when the destination's carat is
// not the source gold item's; empty when it may be chosen.
QString CheckMergeCarats(Books &books, int source, int destination);
bool SaveMerge(Books &books, TMrgeRec &rec, bool modify);
bool DeleteMerge(Books &books, int seq, bool ask);

} // namespace orv
