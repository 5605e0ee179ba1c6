#pragma once

#include "store/Codecs.h"
#include "store/RecordBinding.h"

#include <QString>
#include <QVector>

namespace orv {

class Cursor;

// Stored codes. Changing a value breaks existing data folders.
enum class TProdKind : int { pkDiamond = 0, pkGold = 1, pkWatch = 2, pkTemplate = 3, pkProduct = 4 };
enum class GoldItemKind : int { StockItem = 0, ProductItem = 1 };
enum class GoldWageType : int { PerGram = 0, PerUnit = 1 };
enum class ItemClass : int { Diamond = 0, GemStone = 1, Solitaire = 2, Pearl = 3, Platinum = 4, SterlingSilver = 5 };
// FilePrd.CostType and PriceType.
enum class CostRule : int { Calculated = 0, Fixed = 1 };
// FilePrd.DelType.
enum class DeleteType : int { Broken = 0, Merge = 3 };

constexpr int kMaxProductStones = 50;

// One gold card (FileGld) with its per-store balances (FileGoldInv).
struct TGoldRec {
    QString Code;
    int aType = 0;
    int WageType = 0; // GoldWageType
    int Supplier = 0;
    int Karat = 0;
    double Price = 0;
    QString Name;
    QString Name2;
    QString Remarks;
    // Stored as the card shows it: the average current wage per gram or per
    // unit, derived on reading.
    double GramCostWage = 0;
    double GramSaleWage = 0;
    int CostCur = 0;
    int Kind = 0; // GoldItemKind
    double WageBeg = 0;
    double WageCur = 0;
    double WeightBeg = 0;
    double WeightCur = 0;
    int QtyBeg = 0;
    int QtyCur = 0;
    StoreArray WeightInvBeg;
    StoreArray WeightInvCur;
    StoreArray WageInvBeg;
    StoreArray WageInvCur;
    StoreArray QtyInvBeg;
    StoreArray QtyInvCur;
    bool Inactive = false;
    int Seq = 0;

    bool operator==(const TGoldRec &) const = default;
};

// One diamond, gem or metal card (FileDmd) with its details (FileItemDetails).
struct TDiamondRec {
    QString Code;
    double Price = 0;
    double SetPrice = 0;
    QString Name;
    QString Name2;
    QString PrintName;
    int PrintType = 0;
    int Type = 0;
    int Class = 0; // ItemClass
    QString Remarks;
    double BegBal = 0;
    double CurBal = 0;
    StoreArray BInv;
    StoreArray Inventory;
    bool Inactive = false;
    double CostOpen = 0;
    double CostCur = 0;
    bool Stone = false;
    int Clarity = 0;
    int Color = 0;
    // FileItemDetails
    QString Description;
    QString Source;
    QString Brand;
    bool PrintBrand = false;
    double LastPurchasePrice = 0;
    int Cur = 0;
    double CustomerPrice = 0;
    int Supplier = 0;
    QString Barcode;
    QString Clearance;
    int Seq = 0;

    bool operator==(const TDiamondRec &) const = default;
};

// One stone line of a product (FilePrdDmd).
struct TProdDmdRec {
    int ProdSeq = 0;
    int DiamSeq = 0;
    double SetPrice = 0;
    double Price = 0;
    double Cost = 0;
    double Weight = 0;
    int Qty = 0;
    double OldWeight = 0;
    int OldQty = 0;
    double BrokWeight = 0;
    int BrokQty = 0;
    double BrokenWeight = 0;
    int BrokenQty = 0;
    int BrokenItem = 0;
    int Setter = 0;
    bool Calc = false;
    bool Posted = false;
    double Date = 0; // day count
    bool Broken = false;
    bool OldDiam = false;
    int Seq = 0;

    bool used() const { return DiamSeq != 0; }
    bool operator==(const TProdDmdRec &) const = default;
};

// A product's per-store stock (FilePrdInv).
struct TProdStock {
    StoreArray Qty;
    StoreArray Weight;
    StoreArray Wage;
    bool operator==(const TProdStock &) const = default;
};

// One product (FilePrd), with the values ReadProduct computes.
struct TProdRec {
    QString Code;
    int Type = 0;
    QString Name;
    QString Name2;
    QString Remarks;
    int SetterSeq = 0;
    double Weight = 0;
    double Price = 0;
    double Settings = 0;
    double Handcraft = 0;
    double Polish = 0;
    double Others = 0;
    int Carat = 0;
    bool Deleted = true; // true: not taken out of stock
    int DelType = 0;
    double InputDate = 0;
    double DeleteDate = 0;
    QString DelName;
    bool Sold = true; // true: in stock
    int Cust = 0;
    QString CustName;
    double Date = 0;
    double SoldPrice = 0;
    bool Inactive = false;
    double DiamTotal = 0;
    int Kind = 0; // TProdKind
    double SetGemsDate = 0;
    QString SetGemsRemarks;
    bool SetGemsPosted = false;
    int SetGemsEntry = 0;
    double GHOldWeight = 0;
    double GHGoldLess = 0;
    QString GHRemarks;
    int GHWorkerSeq = 0;
    bool GHPosted = false;
    bool GHCrEntry = false;
    int GHEntry = 0;
    bool UndCons = false;
    bool SetGemsCrEntry = false;
    bool Multi = false;
    int InvQty = 0;
    int GHCur = 0;
    double GHRate = 0;
    int SetGemsCur = 0;
    double SetGemsRate = 0;
    double GHDate = 0;
    double SetGemsWeight = 0;
    bool OldProd = false;
    bool SoldLock = false;
    int GHQty = 0;
    bool ReadOnly = false;
    int StBalQty = 0;
    double StBalWeight = 0;
    int PackSeq = 0;
    QString BarCode;
    int WageType = 0;
    double Cost = 0;
    double Retail = 0;
    int CostType = 0; // CostRule
    double Tax = 0;
    double Weight2 = 0;
    double GoldLoss2 = 0;
    double GoldPrice2 = 0;
    QString SN;
    QString Ref;
    int CostCur = 0;
    int SoldCur = 0;
    int WatchBrand = 0;
    double SoldRate = 0;
    int PriceType = 0; // CostRule
    double StonePrice = 0;
    double RealWeight = 0;
    int SetGemsStore = 0;
    int GHStore = 0;
    double RCost = 0;
    double WageSale = 0;
    QString GoldName;
    int GHMoveKind = 0;
    QString Details;
    int Supplier = 0;
    int BrokenDiams = 0;
    double GHGRate = 0;
    int Seq = 0;

    // Computed by ReadProduct, never stored.
    double GoldWeight = 0; // the main gold in grams
    double ExtrasTotal = 0;
    double WholePrice = 0;
    double DiamRate = 0;
    // The stone lines, as ReadProduct priced them.
    QVector<TProdDmdRec> Stones;

    bool inStock() const { return Sold; }
    bool isKind(TProdKind k) const { return Kind == int(k); }
    bool operator==(const TProdRec &) const = default;
};

// The value of the whole stock at a date (StockValuation).
struct TStockValues {
    double ScrapGoldValue = 0;
    double ScrapGoldWeight = 0;
    double WorkGoldValue = 0;
    double WorkGoldWeight = 0;
    double WorkStonesValue = 0;
    double WorkWages = 0;
    double StonesWeight = 0;
    double StonesValue = 0;
    double ItemGoldWeight = 0;
    double ItemGoldWage = 0;
    double ItemGoldValue = 0;
    double ReadyGoldWeight = 0;
    double ReadyGoldValue = 0;
    double ReadyCost = 0;
    double FixedCostValue = 0;

    bool operator==(const TStockValues &) const = default;
};

namespace bind {
// FileGld and FileGoldInv: the opening balances, written on a new card and
// when the card changes them; the current ones, only on a new card (stock
// moves change them in SQL).
constexpr unsigned kGoldOpening = 1u << 1;
constexpr unsigned kGoldCurrent = 1u << 2;
// FileDmd: the current balance, only on a new card.
constexpr unsigned kDiamondCurrent = 1u << 1;
} // namespace bind

// FileGld; Seq is only read.
template <>
const RecordBinding<TGoldRec> &bindingOf<TGoldRec>();
// FileGoldInv, the per-store balances of a gold card (GoldSeq is its Seq).
const RecordBinding<TGoldRec> &goldStoresBinding();
// FileDmd; Seq is only read.
template <>
const RecordBinding<TDiamondRec> &bindingOf<TDiamondRec>();
// FileItemDetails (ItemSeq is the card's Seq).
const RecordBinding<TDiamondRec> &diamondDetailsBinding();
// FilePrdDmd; Seq is only read.
template <>
const RecordBinding<TProdDmdRec> &bindingOf<TProdDmdRec>();
// FilePrd: every stored field; Seq is only read.
template <>
const RecordBinding<TProdRec> &bindingOf<TProdRec>();
// FileProdHlp, the search copy of a product (ProdSeq is its Seq).
const RecordBinding<TProdRec> &productSearchBinding();
// FilePrdInv without its key ProdSeq, which the caller sets.
template <>
const RecordBinding<TProdStock> &bindingOf<TProdStock>();

// Row <-> record, every stored field but Seq (written) / with Seq (read).
// The writes return false when the cursor refused a field.
TGoldRec goldFromCursor(const Cursor &c);
bool goldToCursor(const TGoldRec &g, Cursor &c, bool withBalances);
TDiamondRec diamondFromCursor(const Cursor &c);
bool diamondToCursor(const TDiamondRec &d, Cursor &c, bool withCurrent);
void diamondDetailsFromCursor(const Cursor &c, TDiamondRec *d);
bool diamondDetailsToCursor(const TDiamondRec &d, Cursor &c);
TProdDmdRec stoneFromCursor(const Cursor &c);
bool stoneToCursor(const TProdDmdRec &s, Cursor &c);
// Every stored field of FilePrd, as stored (no computed values).
TProdRec productFromCursor(const Cursor &c);
bool productToCursor(const TProdRec &p, Cursor &c);

} // namespace orv
