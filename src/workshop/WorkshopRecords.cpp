/*
 * Binds the two workshop record structs to their stored tables, FileSCh and FileMrge, and turns
 * operation codes into English captions. Each binding is a function-local static that is built on
 * the first call, so every later call returns the same object.
 */
#include "WorkshopRecords.h"

namespace orv {

template <>
const RecordBinding<TSChRec> &bindingOf<TSChRec>()
{
    using R = TSChRec;
    // Each entry pairs a stored field name with a member pointer; Seq is the only field flagged
    // kReadOnly in both bindings.
    static const RecordBinding<R> b("FileSCh", {
        {"Seq", &R::Seq, bind::kReadOnly},
        {"AType", &R::AType},
        {"Num", &R::Num},
        {"Date", &R::Date},
        {"BefChange", &R::BefChange},
        {"AftChange", &R::AftChange},
        {"Wage", &R::Wage},
        {"ItemSeq", &R::ItemSeq},
        {"AccSeq", &R::AccSeq},
        {"Entry", &R::Entry},
        {"Cur", &R::Cur},
        {"Rate", &R::Rate},
        {"Cust", &R::Cust},
        {"CustWage", &R::CustWage},
        {"Carat", &R::Carat},
        {"GoldSeq", &R::GoldSeq},
        {"ProdRate", &R::ProdRate},
        {"Remarks", &R::Remarks},
        {"Store", &R::Store},
    });
    return b;
}

template <>
const RecordBinding<TMrgeRec> &bindingOf<TMrgeRec>()
{
    using R = TMrgeRec;
    static const RecordBinding<R> b("FileMrge", {
        {"Seq", &R::Seq, bind::kReadOnly},
        {"Num", &R::Num},
        {"Kind", &R::Kind},
        {"Date", &R::Date},
        {"Cur", &R::Cur},
        {"Rate", &R::Rate},
        {"Source", &R::Source},
        {"SrcWeight", &R::SrcWeight},
        {"Destination", &R::Destination},
        {"DestWeight", &R::DestWeight},
        {"NewWeight", &R::NewWeight},
        {"Wage", &R::Wage},
        {"WorkerCode", &R::WorkerCode},
        {"Remarks", &R::Remarks},
        {"Entry", &R::Entry},
        {"Store", &R::Store},
    });
    return b;
}

QString WorkshopOperationName(int aType)
{
    static const char *const names[] = {"Change Size", "Polish", "Expense", "Repair", "Priantage"};
    // The names table is indexed by the stored AType code, so its order must match the
    // WorkshopOperation values. For example, 3 gives "Repair", while -1 or 5 fail the bounds check
    // and give an empty string.
    return aType >= 0 && aType < kWorkshopOperationCount ? QLatin1String(names[aType]) : QString();
}

} // namespace orv
