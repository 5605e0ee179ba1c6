/*
 * Gives named access to the fields of the fixed 100,000-byte constants block by turning each field
 * into a byte offset and reading or writing it through the little-endian and short-string helpers
 * of Codecs.h. Indexed fields sit at a region base plus the index times a record or name width,
 * and every indexed accessor checks the index before computing that offset, so a bad index never
 * reaches the buffer. Setters overwrite only their own field's bytes, so unread regions and
 * reserved bytes keep what was loaded. Caption tables and switches map the account, option and
 * payment enums to English captions.
 */
#include "ConstantsBlock.h"

#include "Codecs.h"

#include <array>

namespace orv {

namespace {

// Entry i is the caption of DefaultAccount(i), so the order must follow the enum values; captions
// must also stay distinct, since a caption lookup takes the first match.
const std::array<const char *, kNamedDefaultAccounts> kAccountCaptions = {
    "Product Stock",
    "Product Under Construction Stock",
    "Gold Stock",
    "Diamond Stock",
    "Purchase Diamond",
    "Purchase Return Diamond",
    "Purchase Gold",
    "Purchase Return Gold",
    "Purchase Product",
    "Purchase Return Product",
    "Sales",
    "Sales Return",
    "In",
    "Out",
    "Purchase Discount",
    "Sales Discount",
    "Cash",
    "Gold Cost",
    "Making Wage",
    "Setting Wage",
    "Repairing Fee",
    "Gold Given",
    "Operation In",
    "Operation Out",
    "Operation Two",
    "Wage Discount",
    "Gold Discount",
    "Replace Account",
};

// Entry i is the caption of OptionFlag(i); slot 12 already carries the Options window's wording.
const std::array<const char *, kNamedOptionFlags> kOptionCaptions = {
    "Message when quantity not available",
    "Hide retail price on product card",
    "Post discount to customer",
    "Hide sold items on query",
    "Show diamonds value on invoice",
    "Show only closed items in purchase",
    "Read diamond cost from card",
    "Clear product card data on unavailable item",
    "Stones not available message",
    "General page in product card is default",
    "Real cost for diamonds in products",
    "Clear product type after save",
    "Print Barcode after save.",
};

// Carat record fields.
constexpr int kCaratFactor = 0;
// Record layout: factor at bytes 0..7, a 10-byte name at 8..17, the three prices at 18..41 and the
// main byte at 42, which gives the 43-byte kCaratRecord.
constexpr int kCaratName = 8;
constexpr int kCaratStart = 18;
constexpr int kCaratSale = 26;
constexpr int kCaratPurchase = 34;
constexpr int kCaratMain = 42;

// Currency record fields; bytes 79..82 are reserved.
constexpr int kCurName = 0;
// Record layout: a 51-byte name at 0..50, decimals at 51, an 11-byte symbol at 52..62 and the two
// rates at 63..78; bytes 79..82 complete the 83-byte record and are never written.
constexpr int kCurDecimals = 51;
constexpr int kCurSymbol = 52;
constexpr int kCurBeginRate = 63;
constexpr int kCurRate = 71;

// Half-open check: 0 <= i < count.
bool inRange(int i, int count) { return i >= 0 && i < count; }

// For example currency 2 starts at 0 + 2 * 83 = 166; the last, 159, starts at 13197 and ends at
// 13279, just before the diamond type names.
int currencyAt(int i) { return ConstantsBlock::kCurrencies + i * ConstantsBlock::kCurrencyRecord; }
// For example carat 1 starts at 25812 + 43 = 25855; carat 100 ends at byte 30154, just before the
// default payment byte.
int caratAt(int i) { return ConstantsBlock::kCarats + i * ConstantsBlock::kCaratRecord; }

// Keeps a value inside one byte: -3 becomes 0 and 300 becomes 255.
quint8 clampByte(int v) { return quint8(qBound(0, v, 255)); }

} // namespace

QString defaultAccountCaption(DefaultAccount account)
{
    const int i = int(account);
    // Gives an empty string for an int cast to DefaultAccount outside 0..27.
    return inRange(i, kNamedDefaultAccounts) ? QString::fromLatin1(kAccountCaptions[size_t(i)]) : QString();
}

bool defaultAccountFromCaption(const QString &caption, DefaultAccount *out)
{
    for (int i = 0; i < kNamedDefaultAccounts; ++i) {
        // Exact, case-sensitive comparison with the untranslated caption; *out stays untouched
        // when nothing matches.
        if (caption == QLatin1String(kAccountCaptions[size_t(i)])) {
            *out = DefaultAccount(i);
            return true;
        }
    }
    return false;
}

QString optionFlagCaption(OptionFlag flag)
{
    const int i = int(flag);
    return inRange(i, kNamedOptionFlags) ? QString::fromLatin1(kOptionCaptions[size_t(i)]) : QString();
}

QString optionFlagOptionsCaption(OptionFlag flag)
{
    // Only three flags word their Options caption differently; all others fall back to the
    // Constants caption.
    switch (flag) {
    case OptionFlag::ReadDiamondCostFromCard:
        return QStringLiteral("Read diamonds cost from its card.");
    case OptionFlag::StonesNotAvailableMessage:
        return QStringLiteral("Warning if metal weight is not available in stock.");
    case OptionFlag::RealCostForDiamondsInProducts:
        return QStringLiteral("Real cost for diamonds in product card.");
    default:
        return optionFlagCaption(flag);
    }
}

QString defaultPaymentCaption(DefaultPayment payment)
{
    switch (payment) {
    case DefaultPayment::Credit:
        return QStringLiteral("Credit");
    case DefaultPayment::Cash:
        return QStringLiteral("Cash");
    case DefaultPayment::Cheque:
        return QStringLiteral("Cheque");
    }
    // Reached only by a value outside the three enumerators, which gets an empty caption.
    return QString();
}

ConstantsBlock::ConstantsBlock()
    : m_bytes(kSize, '\0')
{
}

ConstantsBlock ConstantsBlock::fromBytes(const QByteArray &stored)
{
    ConstantsBlock b;
    // A blob shorter than the block is discarded whole rather than used in part, so bytes() always
    // stays exactly kSize long.
    if (stored.size() >= kSize)
        b.m_bytes = stored.left(kSize);
    return b;
}

void ConstantsBlock::clearWorkingArea()
{
    // Zeroes bytes 19056..22893; the range ends exactly where the invoice header begins, so the
    // header is kept.
    std::fill(m_bytes.begin() + kWorkingArea, m_bytes.begin() + kWorkingArea + kWorkingAreaSize, '\0');
}

bool ConstantsBlock::fitsText(const QString &text, int width)
{
    // The length byte caps any field at 255 bytes. For width 51 that is 50 bytes, room for 25
    // Arabic letters at two UTF-8 bytes each.
    return width >= 1 && text.toUtf8().size() <= qMin(width - 1, 255);
}

// These helpers are used only with fixed offsets inside the block, so their write results are not
// checked.
double ConstantsBlock::readD(int offset) const { return readDouble(m_bytes, offset); }
void ConstantsBlock::writeD(int offset, double v) { writeDouble(m_bytes, offset, v); }
// Any non-zero byte reads as set; writing stores exactly 1 or 0.
bool ConstantsBlock::readFlag(int offset) const { return readUInt8(m_bytes, offset) != 0; }
void ConstantsBlock::writeFlag(int offset, bool on) { writeUInt8(m_bytes, offset, on ? 1 : 0); }

// ---- currencies -------------------------------------------------------------

CurrencyRecord ConstantsBlock::currency(int i) const
{
    CurrencyRecord c;
    // An out-of-range index gives a default record, whose empty name marks it as unused.
    if (!inRange(i, kCurrencyCount))
        return c;
    const int at = currencyAt(i);
    c.name = readShortString(m_bytes, at + kCurName, kCurrencyNameWidth);
    c.decimals = readUInt8(m_bytes, at + kCurDecimals);
    c.symbol = readShortString(m_bytes, at + kCurSymbol, kCurrencySymbolWidth);
    c.beginRate = readDouble(m_bytes, at + kCurBeginRate);
    c.rate = readDouble(m_bytes, at + kCurRate);
    return c;
}

bool ConstantsBlock::setCurrency(int i, const CurrencyRecord &c)
{
    if (!inRange(i, kCurrencyCount))
        return false;
    const int at = currencyAt(i);
    // Write results are not checked: the offsets of an index in range always lie inside the block,
    // and a name too long for its field is cut, not refused.
    writeShortString(m_bytes, at + kCurName, kCurrencyNameWidth, c.name);
    // Clamped only to a byte, 0..255, not to kMaxCurrencyDecimals.
    writeUInt8(m_bytes, at + kCurDecimals, clampByte(c.decimals));
    writeShortString(m_bytes, at + kCurSymbol, kCurrencySymbolWidth, c.symbol);
    writeDouble(m_bytes, at + kCurBeginRate, c.beginRate);
    writeDouble(m_bytes, at + kCurRate, c.rate);
    return true;
}

QString ConstantsBlock::currencyName(int i) const
{
    return inRange(i, kCurrencyCount) ? readShortString(m_bytes, currencyAt(i) + kCurName, kCurrencyNameWidth)
                                      : QString();
}

int ConstantsBlock::currencyDecimals(int i) const
{
    return inRange(i, kCurrencyCount) ? readUInt8(m_bytes, currencyAt(i) + kCurDecimals) : 0;
}

double ConstantsBlock::currencyRate(int i) const
{
    return inRange(i, kCurrencyCount) ? readDouble(m_bytes, currencyAt(i) + kCurRate) : 0.0;
}

bool ConstantsBlock::setCurrencyRate(int i, double rate)
{
    // The index check short-circuits before the offset is computed; otherwise the result is the
    // write's.
    return inRange(i, kCurrencyCount) && writeDouble(m_bytes, currencyAt(i) + kCurRate, rate);
}

bool ConstantsBlock::setCurrencyBeginRate(int i, double rate)
{
    return inRange(i, kCurrencyCount) && writeDouble(m_bytes, currencyAt(i) + kCurBeginRate, rate);
}

// ---- carats -----------------------------------------------------------------

CaratRecord ConstantsBlock::carat(int i) const
{
    CaratRecord c;
    if (!inRange(i, kCaratCount))
        return c;
    const int at = caratAt(i);
    c.factor = readDouble(m_bytes, at + kCaratFactor);
    c.name = readShortString(m_bytes, at + kCaratName, kCaratNameWidth);
    c.startPrice = readDouble(m_bytes, at + kCaratStart);
    c.salePrice = readDouble(m_bytes, at + kCaratSale);
    c.purchasePrice = readDouble(m_bytes, at + kCaratPurchase);
    // Any non-zero stored byte counts as main.
    c.main = readUInt8(m_bytes, at + kCaratMain) != 0;
    return c;
}

bool ConstantsBlock::setCarat(int i, const CaratRecord &c)
{
    if (!inRange(i, kCaratCount))
        return false;
    const int at = caratAt(i);
    // Writing a factor of 0 ends the carat list at this index for caratCount.
    writeDouble(m_bytes, at + kCaratFactor, c.factor);
    writeShortString(m_bytes, at + kCaratName, kCaratNameWidth, c.name);
    writeUInt8(m_bytes, at + kCaratMain, c.main ? 1 : 0);
    // Prices go through setCaratPrices, whose own index check always passes here.
    return setCaratPrices(i, c.startPrice, c.salePrice, c.purchasePrice);
}

double ConstantsBlock::caratFactor(int i) const
{
    return inRange(i, kCaratCount) ? readDouble(m_bytes, caratAt(i) + kCaratFactor) : 0.0;
}

bool ConstantsBlock::setCaratPrices(int i, double start, double sale, double purchase)
{
    if (!inRange(i, kCaratCount))
        return false;
    const int at = caratAt(i);
    writeDouble(m_bytes, at + kCaratStart, start);
    writeDouble(m_bytes, at + kCaratSale, sale);
    writeDouble(m_bytes, at + kCaratPurchase, purchase);
    return true;
}

int ConstantsBlock::caratCount() const
{
    int n = 0;
    // Counts up to the first zero factor: factors 0.75, 0.875, 0, 0.9 give 2, and carats after the
    // gap are not counted. At most 101.
    while (n < kCaratCount && caratFactor(n) != 0.0)
        ++n;
    return n;
}

// ---- lists of names -----------------------------------------------------------

QString ConstantsBlock::listName(int base, int i) const
{
    // The four type lists each hold 50 names of 51 bytes, 2550 bytes in all; for example the
    // diamond types end at 15830, where the product types start.
    return inRange(i, kTypeListCount) ? readShortString(m_bytes, base + i * kNameWidth, kNameWidth) : QString();
}

bool ConstantsBlock::setListName(int base, int i, const QString &text)
{
    return inRange(i, kTypeListCount) && writeShortString(m_bytes, base + i * kNameWidth, kNameWidth, text);
}

QString ConstantsBlock::diamondTypeName(int i) const { return listName(kDiamondTypes, i); }
bool ConstantsBlock::setDiamondTypeName(int i, const QString &name) { return setListName(kDiamondTypes, i, name); }
QString ConstantsBlock::productTypeName(int i) const { return listName(kProductTypes, i); }
bool ConstantsBlock::setProductTypeName(int i, const QString &name) { return setListName(kProductTypes, i, name); }
QString ConstantsBlock::productTypeCode(int i) const { return listName(kProductTypeCodes, i); }
bool ConstantsBlock::setProductTypeCode(int i, const QString &code) { return setListName(kProductTypeCodes, i, code); }
QString ConstantsBlock::watchTypeName(int i) const { return listName(kWatchTypes, i); }
bool ConstantsBlock::setWatchTypeName(int i, const QString &name) { return setListName(kWatchTypes, i, name); }

QString ConstantsBlock::storeName(int i) const
{
    // 100 names of 51 bytes fill 32718..37817, ending where the statement start begins.
    return inRange(i, kStoreCount) ? readShortString(m_bytes, kStoreNames + i * kNameWidth, kNameWidth) : QString();
}

bool ConstantsBlock::setStoreName(int i, const QString &name)
{
    return inRange(i, kStoreCount) && writeShortString(m_bytes, kStoreNames + i * kNameWidth, kNameWidth, name);
}

// ---- accounts and flags ---------------------------------------------------------

int ConstantsBlock::defaultAccountAt(int slot) const
{
    // Slots are 4 bytes each, 18380..18779; slots 28..99 have no enum value but can still be read
    // and written. An index outside 0..99 reads as 0, the same as no account.
    return inRange(slot, kDefaultAccountCount) ? readInt32(m_bytes, kDefaultAccounts + slot * 4) : 0;
}

bool ConstantsBlock::setDefaultAccountAt(int slot, int seq)
{
    return inRange(slot, kDefaultAccountCount) && writeInt32(m_bytes, kDefaultAccounts + slot * 4, seq);
}

bool ConstantsBlock::optionAt(int slot) const
{
    // One byte per flag, 18780..18879; an out-of-range slot reads as not set.
    return inRange(slot, kOptionCount) && readUInt8(m_bytes, kOptions + slot) != 0;
}

bool ConstantsBlock::setOptionAt(int slot, bool on)
{
    return inRange(slot, kOptionCount) && writeUInt8(m_bytes, kOptions + slot, on ? 1 : 0);
}

// ---- single values --------------------------------------------------------------

QString ConstantsBlock::invoiceHeaderText() const
{
    return readShortString(m_bytes, kInvoiceHeader, kInvoiceHeaderWidth);
}

void ConstantsBlock::setInvoiceHeaderText(const QString &text)
{
    writeShortString(m_bytes, kInvoiceHeader, kInvoiceHeaderWidth, text);
}

DefaultPayment ConstantsBlock::defaultPayment() const
{
    const int v = readUInt8(m_bytes, kDefaultPayment);
    // Stored bytes 0..2 map to the enum; any other byte, such as 7, reads as Credit.
    return v <= int(DefaultPayment::Cheque) ? DefaultPayment(v) : DefaultPayment::Credit;
}

// Stores the enum value as a single byte.
void ConstantsBlock::setDefaultPayment(DefaultPayment p) { writeUInt8(m_bytes, kDefaultPayment, quint8(p)); }

// The raw byte, so 0..255.
int ConstantsBlock::weightDecimals() const { return readUInt8(m_bytes, kWeightDecimals); }
void ConstantsBlock::setWeightDecimals(int decimals) { writeUInt8(m_bytes, kWeightDecimals, clampByte(decimals)); }

int ConstantsBlock::defaultInvoiceTemplate() const { return readUInt8(m_bytes, kDefaultInvoiceTemplate); }
void ConstantsBlock::setDefaultInvoiceTemplate(int index)
{
    writeUInt8(m_bytes, kDefaultInvoiceTemplate, clampByte(index));
}

QString ConstantsBlock::itemPrintTemplate() const
{
    // Each template field is 256 bytes wide but holds at most 255 bytes of text, the most a length
    // byte can state.
    return readShortString(m_bytes, kItemPrintTemplate, kTemplateFileWidth);
}
void ConstantsBlock::setItemPrintTemplate(const QString &file)
{
    writeShortString(m_bytes, kItemPrintTemplate, kTemplateFileWidth, file);
}
QString ConstantsBlock::itemPrintTemplate2() const
{
    return readShortString(m_bytes, kItemPrintTemplate2, kTemplateFileWidth);
}
void ConstantsBlock::setItemPrintTemplate2(const QString &file)
{
    writeShortString(m_bytes, kItemPrintTemplate2, kTemplateFileWidth, file);
}

// A raw int32; it is not checked against the 160 currency records.
int ConstantsBlock::goldCurrency() const { return readInt32(m_bytes, kGoldCurrency); }
void ConstantsBlock::setGoldCurrency(int currency) { writeInt32(m_bytes, kGoldCurrency, currency); }

QString ConstantsBlock::diamondProductLabel() const
{
    // Label fields are 251 bytes wide: the diamond label ends at 38607, where the gold label
    // starts.
    return readShortString(m_bytes, kDiamondProductLabel, kLabelFileWidth);
}
void ConstantsBlock::setDiamondProductLabel(const QString &file)
{
    writeShortString(m_bytes, kDiamondProductLabel, kLabelFileWidth, file);
}
QString ConstantsBlock::goldProductLabel() const
{
    return readShortString(m_bytes, kGoldProductLabel, kLabelFileWidth);
}
void ConstantsBlock::setGoldProductLabel(const QString &file)
{
    writeShortString(m_bytes, kGoldProductLabel, kLabelFileWidth, file);
}

} // namespace orv
