/*
 * Maps the stock records onto their tables and moves them between a cursor row and a struct. Each
 * binding pairs a column name with a struct member and, where needed, flags: kReadOnly keeps Seq
 * out of writes, and the gold and diamond group flags keep balances out of a write unless the
 * caller adds them to the mask. A struct can have more than one binding. TGoldRec is split over
 * FileGld and FileGoldInv, TDiamondRec over FileDmd and FileItemDetails, and TProdRec over FilePrd
 * and its search copy FileProdHlp. The free functions at the end wrap the main bindings for the
 * posting code.
 */
#include "StockRecords.h"

#include "store/Cursor.h"

namespace orv {

// Seq has kReadOnly, so reads return it but writes never set it. The three Beg and three Cur
// totals carry kGoldOpening and kGoldCurrent, which goldToCursor adds to its mask only when asked.
template <>
const RecordBinding<TGoldRec> &bindingOf<TGoldRec>()
{
    using R = TGoldRec;
    // A function-local static, built once on the first call and shared after that, so every caller
    // sees the same column list.
    static const RecordBinding<R> b("FileGld", {
        {"Seq", &R::Seq, bind::kReadOnly},
        {"Code", &R::Code},
        {"Karat", &R::Karat},
        {"Price", &R::Price},
        {"Name", &R::Name},
        {"Name2", &R::Name2},
        {"Remarks", &R::Remarks},
        {"Inactive", &R::Inactive},
        {"aType", &R::aType},
        {"WageType", &R::WageType},
        {"GramCostWage", &R::GramCostWage},
        {"GramSaleWage", &R::GramSaleWage},
        {"WageBeg", &R::WageBeg, bind::kGoldOpening},
        {"WageCur", &R::WageCur, bind::kGoldCurrent},
        {"WeightBeg", &R::WeightBeg, bind::kGoldOpening},
        {"WeightCur", &R::WeightCur, bind::kGoldCurrent},
        {"QtyBeg", &R::QtyBeg, bind::kGoldOpening},
        {"QtyCur", &R::QtyCur, bind::kGoldCurrent},
        {"Supplier", &R::Supplier},
        {"CostCur", &R::CostCur},
        {"Kind", &R::Kind},
    });
    return b;
}

// GoldSeq is bound to Seq without kReadOnly. Writing this binding therefore stores the card's Seq
// as the link key, and reading it sets Seq from the row. Only the six per-store arrays are
// carried, split into the same opening and current groups as the card totals.
const RecordBinding<TGoldRec> &goldStoresBinding()
{
    using R = TGoldRec;
    static const RecordBinding<R> b("FileGoldInv", {
        {"GoldSeq", &R::Seq},
        {"WeightInvBeg", &R::WeightInvBeg, bind::kGoldOpening},
        {"WeightInvCur", &R::WeightInvCur, bind::kGoldCurrent},
        {"WageInvBeg", &R::WageInvBeg, bind::kGoldOpening},
        {"WageInvCur", &R::WageInvCur, bind::kGoldCurrent},
        {"QtyInvBeg", &R::QtyInvBeg, bind::kGoldOpening},
        {"QtyInvCur", &R::QtyInvCur, bind::kGoldCurrent},
    });
    return b;
}

// Only CurBal and Inventory are in the current group. BegBal, BInv and CostOpen carry no flag, so
// they are not held back by the kDiamondCurrent bit. That bit has the same value as kGoldOpening,
// so a mask means something only for its own binding.
template <>
const RecordBinding<TDiamondRec> &bindingOf<TDiamondRec>()
{
    using R = TDiamondRec;
    static const RecordBinding<R> b("FileDmd", {
        {"Seq", &R::Seq, bind::kReadOnly},
        {"Code", &R::Code},
        {"Price", &R::Price},
        {"SetPrice", &R::SetPrice},
        {"Name", &R::Name},
        {"Name2", &R::Name2},
        {"Type", &R::Type},
        {"Remarks", &R::Remarks},
        {"BegBal", &R::BegBal},
        {"CurBal", &R::CurBal, bind::kDiamondCurrent},
        {"Inactive", &R::Inactive},
        {"CostOpen", &R::CostOpen},
        {"CostCur", &R::CostCur},
        {"Stone", &R::Stone},
        {"Class", &R::Class},
        {"Inventory", &R::Inventory, bind::kDiamondCurrent},
        {"BInv", &R::BInv},
        {"Clarity", &R::Clarity},
        {"Color", &R::Color},
        {"PrintName", &R::PrintName},
        {"PrintType", &R::PrintType},
    });
    return b;
}

// ItemSeq is bound to Seq with no read-only flag, so a write stores the card's Seq as the link to
// FileDmd. No field here carries a group flag.
const RecordBinding<TDiamondRec> &diamondDetailsBinding()
{
    using R = TDiamondRec;
    static const RecordBinding<R> b("FileItemDetails", {
        {"ItemSeq", &R::Seq},
        {"LastPurchasePrice", &R::LastPurchasePrice},
        {"CustomerPrice", &R::CustomerPrice},
        {"Description", &R::Description},
        {"Brand", &R::Brand},
        {"Source", &R::Source},
        {"Barcode", &R::Barcode},
        {"PrintBrand", &R::PrintBrand},
        {"Supplier", &R::Supplier},
        {"Clearance", &R::Clearance},
        {"Cur", &R::Cur},
    });
    return b;
}

// Seq is the only flagged field, so every stone-line column except Seq is written together.
template <>
const RecordBinding<TProdDmdRec> &bindingOf<TProdDmdRec>()
{
    using R = TProdDmdRec;
    static const RecordBinding<R> b("FilePrdDmd", {
        {"Seq", &R::Seq, bind::kReadOnly},
        {"ProdSeq", &R::ProdSeq},
        {"DiamSeq", &R::DiamSeq},
        {"SetPrice", &R::SetPrice},
        {"Price", &R::Price},
        {"Weight", &R::Weight},
        {"Qty", &R::Qty},
        {"BrokWeight", &R::BrokWeight},
        {"BrokQty", &R::BrokQty},
        {"OldWeight", &R::OldWeight},
        {"OldQty", &R::OldQty},
        {"Setter", &R::Setter},
        {"Calc", &R::Calc},
        {"Posted", &R::Posted},
        {"Date", &R::Date},
        {"Broken", &R::Broken},
        {"OldDiam", &R::OldDiam},
        {"Cost", &R::Cost},
        {"BrokenWeight", &R::BrokenWeight},
        {"BrokenQty", &R::BrokenQty},
        {"BrokenItem", &R::BrokenItem},
    });
    return b;
}

// The values ReadProduct computes (GoldWeight, ExtrasTotal, WholePrice, DiamRate, Stones) have no
// entry here, so this binding never reads or writes them.
template <>
const RecordBinding<TProdRec> &bindingOf<TProdRec>()
{
    using R = TProdRec;
    static const RecordBinding<R> b("FilePrd", {
        {"Seq", &R::Seq, bind::kReadOnly},
        {"Code", &R::Code},
        {"Type", &R::Type},
        {"Name", &R::Name},
        {"Name2", &R::Name2},
        {"Remarks", &R::Remarks},
        {"SetterSeq", &R::SetterSeq},
        {"Weight", &R::Weight},
        {"Price", &R::Price},
        {"Settings", &R::Settings},
        {"Handcraft", &R::Handcraft},
        {"Polish", &R::Polish},
        {"Others", &R::Others},
        {"Carat", &R::Carat},
        {"Deleted", &R::Deleted},
        {"DelType", &R::DelType},
        {"InputDate", &R::InputDate},
        {"DeleteDate", &R::DeleteDate},
        {"DelName", &R::DelName},
        {"Sold", &R::Sold},
        {"Cust", &R::Cust},
        {"CustName", &R::CustName},
        {"Date", &R::Date},
        {"SoldPrice", &R::SoldPrice},
        {"Inactive", &R::Inactive},
        {"DiamTotal", &R::DiamTotal},
        {"Kind", &R::Kind},
        {"SetGemsDate", &R::SetGemsDate},
        {"SetGemsRemarks", &R::SetGemsRemarks},
        {"SetGemsPosted", &R::SetGemsPosted},
        {"SetGemsEntry", &R::SetGemsEntry},
        {"GHOldWeight", &R::GHOldWeight},
        {"GHGoldLess", &R::GHGoldLess},
        {"GHRemarks", &R::GHRemarks},
        {"GHWorkerSeq", &R::GHWorkerSeq},
        {"GHPosted", &R::GHPosted},
        {"GHCrEntry", &R::GHCrEntry},
        {"GHEntry", &R::GHEntry},
        {"UndCons", &R::UndCons},
        {"SetGemsCrEntry", &R::SetGemsCrEntry},
        {"Multi", &R::Multi},
        {"InvQty", &R::InvQty},
        {"GHCur", &R::GHCur},
        {"GHRate", &R::GHRate},
        {"SetGemsCur", &R::SetGemsCur},
        {"SetGemsRate", &R::SetGemsRate},
        {"GHDate", &R::GHDate},
        {"SetGemsWeight", &R::SetGemsWeight},
        {"OldProd", &R::OldProd},
        {"SoldLock", &R::SoldLock},
        {"GHQty", &R::GHQty},
        {"ReadOnly", &R::ReadOnly},
        {"StBalQty", &R::StBalQty},
        {"StBalWeight", &R::StBalWeight},
        {"PackSeq", &R::PackSeq},
        {"BarCode", &R::BarCode},
        {"WageType", &R::WageType},
        {"Cost", &R::Cost},
        {"Retail", &R::Retail},
        {"CostType", &R::CostType},
        {"Tax", &R::Tax},
        {"Weight2", &R::Weight2},
        {"GoldLoss2", &R::GoldLoss2},
        {"GoldPrice2", &R::GoldPrice2},
        {"SN", &R::SN},
        {"Ref", &R::Ref},
        {"CostCur", &R::CostCur},
        {"SoldCur", &R::SoldCur},
        {"WatchBrand", &R::WatchBrand},
        {"SoldRate", &R::SoldRate},
        {"PriceType", &R::PriceType},
        {"StonePrice", &R::StonePrice},
        {"RealWeight", &R::RealWeight},
        {"SetGemsStore", &R::SetGemsStore},
        {"GHStore", &R::GHStore},
        {"RCost", &R::RCost},
        {"WageSale", &R::WageSale},
        {"GoldName", &R::GoldName},
        {"GHMoveKind", &R::GHMoveKind},
        {"Details", &R::Details},
        {"Supplier", &R::Supplier},
        {"BrokenDiams", &R::BrokenDiams},
        {"GHGRate", &R::GHGRate},
    });
    return b;
}

// Two column names differ from the members: CurQty holds InvQty and InActive holds Inactive.
// ProdSeq is written from Seq, which links the search row to its product.
const RecordBinding<TProdRec> &productSearchBinding()
{
    using R = TProdRec;
    static const RecordBinding<R> b("FileProdHlp", {
        {"ProdSeq", &R::Seq},
        {"Code", &R::Code},
        {"Kind", &R::Kind},
        {"Name", &R::Name},
        {"Name2", &R::Name2},
        {"UndCons", &R::UndCons},
        {"Sold", &R::Sold},
        {"CurQty", &R::InvQty},
        {"Deleted", &R::Deleted},
        {"InActive", &R::Inactive},
    });
    return b;
}

// No key entry: the caller must position or set ProdSeq itself.
template <>
const RecordBinding<TProdStock> &bindingOf<TProdStock>()
{
    using R = TProdStock;
    static const RecordBinding<R> b("FilePrdInv", {
        {"Qty", &R::Qty},
        {"Weight", &R::Weight},
        {"Wage", &R::Wage},
    });
    return b;
}

TGoldRec goldFromCursor(const Cursor &c)
{
    // Only FileGld columns are read. The per-store arrays keep their defaults until
    // goldStoresBinding is read into the same record.
    return bindingOf<TGoldRec>().read(c);
}

bool goldToCursor(const TGoldRec &r, Cursor &c, bool withBalances)
{
    // One flag covers both groups, so opening and current balances are written together or not at
    // all. With false, only the kMain fields go to the row.
    return bindingOf<TGoldRec>().write(r, c, bind::kMain | (withBalances ? bind::kGoldOpening | bind::kGoldCurrent : 0));
}

TDiamondRec diamondFromCursor(const Cursor &c)
{
    return bindingOf<TDiamondRec>().read(c);
}

bool diamondToCursor(const TDiamondRec &r, Cursor &c, bool withCurrent)
{
    // With false, CurBal and Inventory are left as the row holds them, because the postings own
    // those values.
    return bindingOf<TDiamondRec>().write(r, c, bind::kMain | (withCurrent ? bind::kDiamondCurrent : 0));
}

void diamondDetailsFromCursor(const Cursor &c, TDiamondRec *d)
{
    // Reads into a record already filled from FileDmd, so the card fields stay and only the detail
    // fields and Seq (from ItemSeq) are replaced.
    diamondDetailsBinding().read(c, *d);
}

bool diamondDetailsToCursor(const TDiamondRec &r, Cursor &c)
{
    // ItemSeq is taken from r.Seq, so r.Seq must already be the card's Seq when a details row is
    // written.
    return diamondDetailsBinding().write(r, c);
}

TProdDmdRec stoneFromCursor(const Cursor &c)
{
    return bindingOf<TProdDmdRec>().read(c);
}

bool stoneToCursor(const TProdDmdRec &r, Cursor &c)
{
    return bindingOf<TProdDmdRec>().write(r, c);
}

TProdRec productFromCursor(const Cursor &c)
{
    return bindingOf<TProdRec>().read(c);
}

bool productToCursor(const TProdRec &r, Cursor &c)
{
    return bindingOf<TProdRec>().write(r, c);
}

} // namespace orv
