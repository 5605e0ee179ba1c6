#pragma once

// What the workshop documents share: their entry lines and a few checks.

#include "posting/PostingRecords.h"
#include "store/ConstantsBlock.h"

#include <QString>
#include <QVariantList>

namespace orv {

class Books;
class PostingUnit;

namespace workshop_internal {

// The document kinds as the audit trail names them.
constexpr const char *kAuditPiece = "Workshop piece";
constexpr const char *kAuditStonesOut = "Stones out";
constexpr const char *kAuditRecord = "Workshop record";
constexpr const char *kAuditMerge = "Merge";

// Posts `base` on account against tow on the given side, then the mirror
// line on tow against account (Part of every workshop entry). An amount of 0
// still writes both lines, as the documents do.
bool postPair(PostingUnit &unit, const TEntryRec &base, int account, int tow, bool debit, double amount);
// The same as a gold weight line of the carat, valued at its start price on
// the date.
bool postGoldPair(PostingUnit &unit, TEntryRec base, int account, int tow, bool debit, double weight, int carat);
// The constants account, or 0 after "Select the account on constants".
int constantsAccount(Books &books, DefaultAccount which);
// Seq of the row reached on a (prefix, Num) index from number num; 0 for none.
int moveByNumber(Books &books, const QString &table, const QVariantList &prefix, int num, int move);
// The product's code, or an empty text.
QString productCode(Books &books, int seq);
// Rounds a weight kept on a product or card so that a change taken back
// restores it exactly.
double keptWeight(double weight);

} // namespace workshop_internal
} // namespace orv
