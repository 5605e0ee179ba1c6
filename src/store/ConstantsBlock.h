#pragma once

#include <QByteArray>
#include <QString>

namespace orv {

// The 28 named default accounts. The value is the slot in the block's list of
// 100 account Seqs: changing a value breaks existing data folders.
enum class DefaultAccount : int {
    ProductStock = 0,
    ProductUnderConstructionStock = 1,
    GoldStock = 2,
    DiamondStock = 3,
    PurchaseDiamond = 4,
    PurchaseReturnDiamond = 5,
    PurchaseGold = 6,
    PurchaseReturnGold = 7,
    PurchaseProduct = 8,
    PurchaseReturnProduct = 9,
    Sales = 10,
    SalesReturn = 11,
    In = 12,
    Out = 13,
    PurchaseDiscount = 14,
    SalesDiscount = 15,
    Cash = 16,
    GoldCost = 17,
    MakingWage = 18,
    SettingWage = 19,
    RepairingFee = 20,
    GoldGiven = 21,
    OperationIn = 22,
    OperationOut = 23,
    OperationTwo = 24,
    WageDiscount = 25,
    GoldDiscount = 26,
    ReplaceAccount = 27,
};
constexpr int kNamedDefaultAccounts = 28;

// The English caption; callers translate it when showing it.
QString defaultAccountCaption(DefaultAccount account);
// Exact English caption to account; false when no account has that caption.
bool defaultAccountFromCaption(const QString &caption, DefaultAccount *out);

// Option flags of the block, by their slot in the 100 flag bytes.
enum class OptionFlag : int {
    MessageWhenQuantityNotAvailable = 0,
    HideRetailPriceOnProductCard = 1,
    PostDiscountToCustomer = 2,
    HideSoldItemsOnQuery = 3,
    ShowDiamondsValueOnInvoice = 4,
    ShowOnlyClosedItemsInPurchase = 5,
    ReadDiamondCostFromCard = 6,
    ClearProductCardOnUnavailableItem = 7,
    StonesNotAvailableMessage = 8,
    GeneralPageIsDefault = 9,
    RealCostForDiamondsInProducts = 10,
    ClearProductTypeAfterSave = 11,
    PrintBarcodeAfterSave = 12,
};
constexpr int kNamedOptionFlags = 13;

// Caption in the Constants window (flag 12, shown only by the Options
// window, gets that window's caption).
QString optionFlagCaption(OptionFlag flag);
// Caption in the Options window, where it differs from the Constants one.
QString optionFlagOptionsCaption(OptionFlag flag);

enum class DefaultPayment : int { Credit = 0, Cash = 1, Cheque = 2 };
QString defaultPaymentCaption(DefaultPayment payment);

struct CurrencyRecord {
    QString name; // empty: the record is unused
    int decimals = 0;
    QString symbol;
    double beginRate = 0; // to the main currency
    double rate = 0;      // current rate to the main currency
    bool operator==(const CurrencyRecord &o) const = default;
};

struct CaratRecord {
    double factor = 0; // fineness; 0 ends the carat list
    QString name;
    double startPrice = 0; // of one gram
    double salePrice = 0;
    double purchasePrice = 0;
    bool main = false;
    bool operator==(const CaratRecord &o) const = default;
};

// The settings' constants block: exactly 100,000 little-endian bytes that
// stay the only copy of the data, so regions nobody reads (and the reserved
// bytes of each currency record) go back to the store exactly as they came.
// Every index is 0-based; a setter given an index out of range changes
// nothing and returns false. Texts longer than their field are cut at the
// last whole character (see fitsText to refuse them instead).
class ConstantsBlock {
public:
    static constexpr int kSize = 100000;

    static constexpr int kCurrencies = 0;
    static constexpr int kCurrencyCount = 160;
    static constexpr int kCurrencyRecord = 83;
    static constexpr int kCurrencyNameWidth = 51;
    static constexpr int kCurrencySymbolWidth = 11;
    static constexpr int kMaxCurrencyDecimals = 10;

    static constexpr int kTypeListCount = 50;
    static constexpr int kNameWidth = 51; // type names, codes and store names
    static constexpr int kDiamondTypes = 13280;
    static constexpr int kProductTypes = 15830;
    static constexpr int kDefaultAccounts = 18380;
    static constexpr int kDefaultAccountCount = 100;
    static constexpr int kOptions = 18780;
    static constexpr int kOptionCount = 100;
    static constexpr int kOpeningMetalValue = 18880;
    static constexpr int kOpeningGoldQty = 18888;
    static constexpr int kOpeningGoldPrice = 18896;
    static constexpr int kOpeningProductGoldQty = 18904;
    static constexpr int kOpeningProductGoldPrice = 18912;
    static constexpr int kOpeningProductGoldWage = 18920;
    static constexpr int kOpeningProductDiamondsValue = 18928;
    static constexpr int kWorkingArea = 19056;
    static constexpr int kWorkingAreaSize = 3838;
    static constexpr int kInvoiceHeader = 22894;
    static constexpr int kInvoiceHeaderWidth = 255;
    static constexpr int kProductTypeCodes = 23262;
    static constexpr int kCarats = 25812;
    static constexpr int kCaratCount = 101;
    static constexpr int kCaratRecord = 43;
    static constexpr int kCaratNameWidth = 10;
    static constexpr int kDefaultPayment = 30155;
    static constexpr int kWatchTypes = 30156;
    static constexpr int kRoundingCost = 32716;
    static constexpr int kWeightDecimals = 32717;
    static constexpr int kStoreNames = 32718;
    static constexpr int kStoreCount = 100;
    static constexpr int kStatementStart = 37818;
    static constexpr int kUseStatementStart = 37826;
    static constexpr int kDefaultInvoiceTemplate = 37827;
    static constexpr int kItemPrintTemplate = 37828;
    static constexpr int kTemplateFileWidth = 256;
    static constexpr int kItemPrintPhoto = 38084;
    static constexpr int kChainPrice = 38085;
    static constexpr int kItemPrintMergeShape = 38093;
    static constexpr int kItemPrintTemplate2 = 38094;
    static constexpr int kGoldCurrency = 38350;
    static constexpr int kRounding = 38354;
    static constexpr int kDisableGoldAccounting = 38355;
    static constexpr int kGoldLossForGoldItems = 38356;
    static constexpr int kDiamondProductLabel = 38357;
    static constexpr int kGoldProductLabel = 38608;
    static constexpr int kLabelFileWidth = 251;

    ConstantsBlock(); // all zero

    // A stored block. A missing or short blob leaves the whole block zero;
    // bytes past 100,000 are not part of the block.
    static ConstantsBlock fromBytes(const QByteArray &stored);
    const QByteArray &bytes() const { return m_bytes; }
    void clearWorkingArea();

    // True when text fits a short-string field of this width uncut (the
    // field holds width-1 bytes of UTF-8).
    static bool fitsText(const QString &text, int width);

    // ---- currencies (0 is the main currency) ----
    CurrencyRecord currency(int i) const;
    // Writes every field except the reserved bytes.
    bool setCurrency(int i, const CurrencyRecord &c);
    QString currencyName(int i) const;
    int currencyDecimals(int i) const;
    double currencyRate(int i) const;
    bool setCurrencyRate(int i, double rate);
    bool setCurrencyBeginRate(int i, double rate);

    // ---- carats (0..100; the list ends at the first factor 0) ----
    CaratRecord carat(int i) const;
    bool setCarat(int i, const CaratRecord &c);
    double caratFactor(int i) const; // as stored, 0 outside 0..100
    bool setCaratPrices(int i, double start, double sale, double purchase);
    // Number of carats before the first factor 0.
    int caratCount() const;

    // ---- type lists (0..49) ----
    QString diamondTypeName(int i) const;
    bool setDiamondTypeName(int i, const QString &name);
    QString productTypeName(int i) const;
    bool setProductTypeName(int i, const QString &name);
    QString productTypeCode(int i) const;
    bool setProductTypeCode(int i, const QString &code);
    QString watchTypeName(int i) const;
    bool setWatchTypeName(int i, const QString &name);

    // ---- stores: index 0 is store 1 of the windows ----
    QString storeName(int i) const;
    bool setStoreName(int i, const QString &name);

    // ---- default accounts (account Seqs; 0 none) ----
    int defaultAccount(DefaultAccount a) const { return defaultAccountAt(int(a)); }
    bool setDefaultAccount(DefaultAccount a, int seq) { return setDefaultAccountAt(int(a), seq); }
    int defaultAccountAt(int slot) const; // 0..99
    bool setDefaultAccountAt(int slot, int seq);

    // ---- option flags ----
    bool option(OptionFlag f) const { return optionAt(int(f)); }
    bool setOption(OptionFlag f, bool on) { return setOptionAt(int(f), on); }
    bool optionAt(int slot) const; // 0..99
    bool setOptionAt(int slot, bool on);

    // ---- opening stock values ----
    double openingMetalStockValue() const { return readD(kOpeningMetalValue); }
    void setOpeningMetalStockValue(double v) { writeD(kOpeningMetalValue, v); }
    double openingGoldStockQty() const { return readD(kOpeningGoldQty); }
    void setOpeningGoldStockQty(double v) { writeD(kOpeningGoldQty, v); }
    double openingGoldStockPrice() const { return readD(kOpeningGoldPrice); }
    void setOpeningGoldStockPrice(double v) { writeD(kOpeningGoldPrice, v); }
    double openingProductGoldQty() const { return readD(kOpeningProductGoldQty); }
    void setOpeningProductGoldQty(double v) { writeD(kOpeningProductGoldQty, v); }
    double openingProductGoldPrice() const { return readD(kOpeningProductGoldPrice); }
    void setOpeningProductGoldPrice(double v) { writeD(kOpeningProductGoldPrice, v); }
    double openingProductGoldWage() const { return readD(kOpeningProductGoldWage); }
    void setOpeningProductGoldWage(double v) { writeD(kOpeningProductGoldWage, v); }
    double openingProductDiamondsValue() const { return readD(kOpeningProductDiamondsValue); }
    void setOpeningProductDiamondsValue(double v) { writeD(kOpeningProductDiamondsValue, v); }

    // ---- single values ----
    QString invoiceHeaderText() const;
    void setInvoiceHeaderText(const QString &text);
    DefaultPayment defaultPayment() const; // an unknown stored byte reads as Credit
    void setDefaultPayment(DefaultPayment p);
    bool roundingCost() const { return readFlag(kRoundingCost); }
    void setRoundingCost(bool on) { writeFlag(kRoundingCost, on); }
    int weightDecimals() const;
    void setWeightDecimals(int decimals); // clamped to 0..255
    double statementStart() const { return readD(kStatementStart); } // day count
    void setStatementStart(double days) { writeD(kStatementStart, days); }
    bool useStatementStart() const { return readFlag(kUseStatementStart); }
    void setUseStatementStart(bool on) { writeFlag(kUseStatementStart, on); }
    int defaultInvoiceTemplate() const;
    void setDefaultInvoiceTemplate(int index); // clamped to 0..255
    QString itemPrintTemplate() const;
    void setItemPrintTemplate(const QString &file);
    bool itemPrintPhoto() const { return readFlag(kItemPrintPhoto); }
    void setItemPrintPhoto(bool on) { writeFlag(kItemPrintPhoto, on); }
    double chainPrice() const { return readD(kChainPrice); }
    void setChainPrice(double v) { writeD(kChainPrice, v); }
    bool itemPrintMergeShape() const { return readFlag(kItemPrintMergeShape); }
    void setItemPrintMergeShape(bool on) { writeFlag(kItemPrintMergeShape, on); }
    QString itemPrintTemplate2() const;
    void setItemPrintTemplate2(const QString &file);
    int goldCurrency() const;
    void setGoldCurrency(int currency);
    bool rounding() const { return readFlag(kRounding); }
    void setRounding(bool on) { writeFlag(kRounding, on); }
    bool disableGoldAccounting() const { return readFlag(kDisableGoldAccounting); }
    void setDisableGoldAccounting(bool on) { writeFlag(kDisableGoldAccounting, on); }
    bool goldLossForGoldItems() const { return readFlag(kGoldLossForGoldItems); }
    void setGoldLossForGoldItems(bool on) { writeFlag(kGoldLossForGoldItems, on); }
    QString diamondProductLabel() const;
    void setDiamondProductLabel(const QString &file);
    QString goldProductLabel() const;
    void setGoldProductLabel(const QString &file);

    bool operator==(const ConstantsBlock &o) const = default;

private:
    double readD(int offset) const;
    void writeD(int offset, double v);
    bool readFlag(int offset) const;
    void writeFlag(int offset, bool on);
    QString listName(int base, int i) const;
    bool setListName(int base, int i, const QString &text);

    QByteArray m_bytes;
};

} // namespace orv
