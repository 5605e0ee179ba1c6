/*
 * Binds the invoice header and line records to FileInvH and FileInvD, pairing each stored column
 * name with a record member so the store can read and write them. Each binding is built once, on
 * first use, as a function-local static and returned by reference. Seq is marked read-only in
 * both, and four line values are marked derived rather than stored.
 */
#include "InvoiceRecords.h"

namespace orv {

template <>
const RecordBinding<TInvHeadRec> &bindingOf<TInvHeadRec>()
{
    using R = TInvHeadRec;
    // A function-local static is initialised once, on the first call, and C++ makes that
    // initialisation thread-safe.
    static const RecordBinding<R> b("FileInvH", {
        {"Seq", &R::Seq, bind::kReadOnly},
        {"Kind", &R::Kind},
        {"Num", &R::Num},
        {"Date", &R::Date},
        {"AccSeq", &R::AccSeq},
        {"AccName", &R::AccName},
        {"Cur", &R::Cur},
        {"Rate", &R::Rate},
        {"PriceGrp", &R::PriceGrp},
        {"PayType", &R::PayType},
        {"Remarks", &R::Remarks},
        {"InvAcc", &R::InvAcc},
        {"DisAcc", &R::DisAcc},
        {"CashAcc", &R::CashAcc},
        {"PayAmount", &R::PayAmount},
        {"PayEntry", &R::PayEntry},
        {"Entry", &R::Entry},
        {"Amount", &R::Amount},
        {"Discount", &R::Discount},
        {"Net", &R::Net},
        {"GoldEntry", &R::GoldEntry},
        {"ItemsType", &R::ItemsType},
        {"Carat", &R::Carat},
        {"GDis_Acc", &R::GDis_Acc},
        {"WDis_Acc", &R::WDis_Acc},
        {"GDis_Amount", &R::GDis_Amount},
        {"WDis_Amount", &R::WDis_Amount},
        {"GoldTotal", &R::GoldTotal},
        {"WageTotal", &R::WageTotal},
        {"ItemsType2", &R::ItemsType2},
        {"RAmount", &R::RAmount},
        {"Rate2", &R::Rate2},
        {"Store", &R::Store},
    });
    return b;
}

template <>
const RecordBinding<TInvLineRec> &bindingOf<TInvLineRec>()
{
    using R = TInvLineRec;
    static const RecordBinding<R> b("FileInvD", {
        {"Seq", &R::Seq, bind::kReadOnly},
        {"InvSeq", &R::InvSeq},
        {"Kind", &R::Kind},
        {"Num", &R::Num},
        {"Date", &R::Date},
        {"AccSeq", &R::AccSeq},
        {"InvAcc", &R::InvAcc},
        {"AType", &R::AType},
        {"ProdSeq", &R::ProdSeq},
        {"Qty", &R::Qty},
        {"Weight", &R::Weight},
        {"Price", &R::Price},
        {"Remarks", &R::Remarks},
        {"Cur", &R::Cur},
        {"Rate", &R::Rate},
        {"GramPrice", &R::GramPrice},
        {"TotWage", &R::TotWage},
        {"WageType", &R::WageType},
        {"Store", &R::Store},
        {"ToStore", &R::ToStore},
        {"CostWage", &R::CostWage},
        {"GoldLoss", &R::GoldLoss},
        {"Rate2", &R::Rate2, bind::kDerived},
        {"Carat", &R::Carat, bind::kDerived},
        {"Total", &R::Total, bind::kDerived},
        {"DiamTotal", &R::DiamTotal, bind::kDerived},
    });
    return b;
}

} // namespace orv
