#pragma once

#include "store/RecordBinding.h"

#include <QString>

namespace orv {

// Stored codes (FileSCh.AType). Changing a value breaks existing data folders.
enum class WorkshopOperation : int { ChangeSize = 0, Polish = 1, Expense = 2, Repair = 3, Priantage = 4 };
constexpr int kWorkshopOperationCount = 5;
// FileMrge.Kind.
enum class MergeKind : int { ProductProduct = 0, GoldProduct = 1 };
// FilePrd.GHMoveKind.
enum class HandOutKind : int { In = 0, Out = 1 };

// One workshop operation (FileSCh).
struct TSChRec {
    int AType = 0; // WorkshopOperation
    int Num = 0;
    double Date = 0; // day count
    double BefChange = 0;
    double AftChange = 0;
    double Wage = 0;
    int ItemSeq = 0;
    int AccSeq = 0;
    int Entry = 0;
    int Cur = 0;
    double Rate = 1;
    int Cust = 0;
    double CustWage = 0;
    int Carat = 0;
    int GoldSeq = 0;
    double ProdRate = 1;
    QString Remarks;
    int Seq = 0;
    // The store of the gold item movement (0 with a single store), kept so
    // that undoing gives the weight back where it was taken.
    int Store = 0;

    double weightChange() const { return AftChange - BefChange; }
    bool operator==(const TSChRec &) const = default;
};

// One merge (FileMrge).
struct TMrgeRec {
    int Num = 0;
    int Kind = int(MergeKind::GoldProduct);
    double Date = 0; // day count
    int Cur = 0;
    double Rate = 1;
    int Source = 0;
    double SrcWeight = 0;
    int Destination = 0;
    double DestWeight = 0;
    double NewWeight = 0;
    double Wage = 0;
    int WorkerCode = 0;
    QString Remarks;
    int Entry = 0;
    int Seq = 0;
    // The store of the gold item movement (0 with a single store), kept so
    // that undoing gives the weight back where it was taken.
    int Store = 0;

    bool operator==(const TMrgeRec &) const = default;
};

// FileSCh and FileMrge; Seq is only read.
template <>
const RecordBinding<TSChRec> &bindingOf<TSChRec>();
template <>
const RecordBinding<TMrgeRec> &bindingOf<TMrgeRec>();

// The English caption of an operation: "Change Size", "Polish", "Expense",
// "Repair", "Priantage"; empty outside 0..4.
QString WorkshopOperationName(int aType);

} // namespace orv
