#include "StockRecords.h"

#include "store/Cursor.h"

namespace orv {

namespace {

void get(const Cursor &c, const char *f, QString &v) { v = c.asString(QLatin1String(f)); }
void get(const Cursor &c, const char *f, int &v) { v = c.asInt(QLatin1String(f)); }
void get(const Cursor &c, const char *f, double &v) { v = c.asDouble(QLatin1String(f)); }
void get(const Cursor &c, const char *f, bool &v) { v = c.asBool(QLatin1String(f)); }
void get(const Cursor &c, const char *f, StoreArray &v) { v = StoreArray::fromBytes(c.asBytes(QLatin1String(f))); }

void put(Cursor &c, const char *f, const QString &v) { c.setValue(QLatin1String(f), v); }
void put(Cursor &c, const char *f, int v) { c.setValue(QLatin1String(f), v); }
void put(Cursor &c, const char *f, double v) { c.setValue(QLatin1String(f), v); }
void put(Cursor &c, const char *f, bool v) { c.setValue(QLatin1String(f), v); }
void put(Cursor &c, const char *f, const StoreArray &v) { c.setValue(QLatin1String(f), v.toBytes()); }

// Every stored FilePrd field but Seq, in stored order.
#define ORV_PRODUCT_FIELDS(X)                                                                                       \
    X(Code) X(Type) X(Name) X(Name2) X(Remarks) X(SetterSeq) X(Weight) X(Price) X(Settings) X(Handcraft) X(Polish)   \
    X(Others) X(Carat) X(Deleted) X(DelType) X(InputDate) X(DeleteDate) X(DelName) X(Sold) X(Cust) X(CustName)       \
    X(Date) X(SoldPrice) X(Inactive) X(DiamTotal) X(Kind) X(SetGemsDate) X(SetGemsRemarks) X(SetGemsPosted)          \
    X(SetGemsEntry) X(GHOldWeight) X(GHGoldLess) X(GHRemarks) X(GHWorkerSeq) X(GHPosted) X(GHCrEntry) X(GHEntry)     \
    X(UndCons) X(SetGemsCrEntry) X(Multi) X(InvQty) X(GHCur) X(GHRate) X(SetGemsCur) X(SetGemsRate) X(GHDate)        \
    X(SetGemsWeight) X(OldProd) X(SoldLock) X(GHQty) X(ReadOnly) X(StBalQty) X(StBalWeight) X(PackSeq) X(BarCode)    \
    X(WageType) X(Cost) X(Retail) X(CostType) X(Tax) X(Weight2) X(GoldLoss2) X(GoldPrice2) X(SN) X(Ref) X(CostCur)   \
    X(SoldCur) X(WatchBrand) X(SoldRate) X(PriceType) X(StonePrice) X(RealWeight) X(SetGemsStore) X(GHStore)       \
    X(RCost) X(WageSale) X(GoldName) X(GHMoveKind) X(Details) X(Supplier) X(BrokenDiams) X(GHGRate)

#define ORV_STONE_FIELDS(X)                                                                                         \
    X(ProdSeq) X(DiamSeq) X(SetPrice) X(Price) X(Weight) X(Qty) X(BrokWeight) X(BrokQty) X(OldWeight) X(OldQty)      \
    X(Setter) X(Calc) X(Posted) X(Date) X(Broken) X(OldDiam) X(Cost) X(BrokenWeight) X(BrokenQty) X(BrokenItem)

#define ORV_GOLD_CARD_FIELDS(X)                                                                                     \
    X(Code) X(Karat) X(Price) X(Name) X(Name2) X(Remarks) X(Inactive) X(aType) X(WageType) X(GramCostWage)           \
    X(GramSaleWage) X(Supplier) X(CostCur) X(Kind)
#define ORV_GOLD_BALANCE_FIELDS(X) X(WageBeg) X(WageCur) X(WeightBeg) X(WeightCur) X(QtyBeg) X(QtyCur)

#define ORV_DIAMOND_FIELDS(X)                                                                                       \
    X(Code) X(Price) X(SetPrice) X(Name) X(Name2) X(Type) X(Remarks) X(BegBal) X(Inactive) X(CostOpen) X(CostCur)    \
    X(Stone) X(Class) X(BInv) X(Clarity) X(Color) X(PrintName) X(PrintType)

#define ORV_DETAILS_FIELDS(X)                                                                                       \
    X(LastPurchasePrice) X(CustomerPrice) X(Description) X(Brand) X(Source) X(Barcode) X(PrintBrand) X(Supplier)     \
    X(Clearance) X(Cur)

#define ORV_GET(f) get(c, #f, r.f);
#define ORV_PUT(f) put(c, #f, r.f);

} // namespace

TGoldRec goldFromCursor(const Cursor &c)
{
    TGoldRec r;
    ORV_GOLD_CARD_FIELDS(ORV_GET)
    ORV_GOLD_BALANCE_FIELDS(ORV_GET)
    get(c, "Seq", r.Seq);
    return r;
}

void goldToCursor(const TGoldRec &r, Cursor &c, bool withBalances)
{
    ORV_GOLD_CARD_FIELDS(ORV_PUT)
    if (withBalances) {
        ORV_GOLD_BALANCE_FIELDS(ORV_PUT)
    }
}

TDiamondRec diamondFromCursor(const Cursor &c)
{
    TDiamondRec r;
    ORV_DIAMOND_FIELDS(ORV_GET)
    get(c, "CurBal", r.CurBal);
    get(c, "Inventory", r.Inventory);
    get(c, "Seq", r.Seq);
    return r;
}

void diamondToCursor(const TDiamondRec &r, Cursor &c, bool withCurrent)
{
    ORV_DIAMOND_FIELDS(ORV_PUT)
    if (withCurrent) {
        put(c, "CurBal", r.CurBal);
        put(c, "Inventory", r.Inventory);
    }
}

void diamondDetailsFromCursor(const Cursor &c, TDiamondRec *d)
{
    TDiamondRec &r = *d;
    ORV_DETAILS_FIELDS(ORV_GET)
}

void diamondDetailsToCursor(const TDiamondRec &r, Cursor &c)
{
    ORV_DETAILS_FIELDS(ORV_PUT)
}

TProdDmdRec stoneFromCursor(const Cursor &c)
{
    TProdDmdRec r;
    ORV_STONE_FIELDS(ORV_GET)
    get(c, "Seq", r.Seq);
    return r;
}

void stoneToCursor(const TProdDmdRec &r, Cursor &c)
{
    ORV_STONE_FIELDS(ORV_PUT)
}

TProdRec productFromCursor(const Cursor &c)
{
    TProdRec r;
    ORV_PRODUCT_FIELDS(ORV_GET)
    get(c, "Seq", r.Seq);
    return r;
}

void productToCursor(const TProdRec &r, Cursor &c)
{
    ORV_PRODUCT_FIELDS(ORV_PUT)
}

} // namespace orv
