/*
 * Tests ConstantsBlock, a byte image of kSize bytes whose accessors read and write fields at fixed
 * offsets with the Codecs helpers, along with the enum values and captions stored in it. Most
 * tests build the expected image by hand at literal offsets with writeDouble, writeShortString and
 * the other writers. They then compare it byte for byte with what the setters produced and read it
 * back through fromBytes. Seeded noise images show that setters touch only their own bytes and
 * keep reserved ones, and index checks show that out-of-range setters return false without
 * changing the image.
 */
#include "store/Codecs.h"
#include "store/ConstantsBlock.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>

#include <functional>

using namespace orv;

namespace {

QByteArray zeros() { return QByteArray(ConstantsBlock::kSize, '\0'); }

// The seed fixes the sequence, so a test sees the same random image on every run.
QByteArray noise(quint32 seed)
{
    QRandomGenerator gen(seed);
    QByteArray b(ConstantsBlock::kSize, '\0');
    for (char &c : b)
        c = char(gen.bounded(256));
    return b;
}

// Offsets where a and b differ.
QVector<int> diffs(const QByteArray &a, const QByteArray &b)
{
    // Only the common length is compared, so a size difference alone yields no offsets.
    QVector<int> out;
    for (int i = 0; i < qMin(a.size(), b.size()); ++i)
        if (a[i] != b[i])
            out << i;
    return out;
}

} // namespace

// Changing these values breaks every stored block.
TEST(SettingsBlockEnums, DefaultAccountValuesAndCaptions)
{
    // Captions in enum order: index i must be the caption of DefaultAccount(i), whose number is
    // what the block stores.
    const char *captions[kNamedDefaultAccounts] = {
        "Product Stock", "Product Under Construction Stock", "Gold Stock", "Diamond Stock", "Purchase Diamond",
        "Purchase Return Diamond", "Purchase Gold", "Purchase Return Gold", "Purchase Product",
        "Purchase Return Product", "Sales", "Sales Return", "In", "Out", "Purchase Discount", "Sales Discount",
        "Cash", "Gold Cost", "Making Wage", "Setting Wage", "Repairing Fee", "Gold Given", "Operation In",
        "Operation Out", "Operation Two", "Wage Discount", "Gold Discount", "Replace Account"};
    for (int i = 0; i < kNamedDefaultAccounts; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(defaultAccountCaption(DefaultAccount(i)), QLatin1String(captions[i]));
        DefaultAccount back;
        ASSERT_TRUE(defaultAccountFromCaption(QLatin1String(captions[i]), &back));
        EXPECT_EQ(int(back), i);
    }
    // Spot checks of stored numbers across the list.
    EXPECT_EQ(int(DefaultAccount::Sales), 10);
    EXPECT_EQ(int(DefaultAccount::Cash), 16);
    EXPECT_EQ(int(DefaultAccount::GoldGiven), 21);
    EXPECT_EQ(int(DefaultAccount::ReplaceAccount), 27);
    DefaultAccount none;
    // Caption lookup is case-sensitive, and an unknown caption returns false.
    EXPECT_FALSE(defaultAccountFromCaption(QStringLiteral("sales"), &none));
    EXPECT_FALSE(defaultAccountFromCaption(QStringLiteral("Bank"), &none));
}

TEST(SettingsBlockEnums, OptionFlagValuesAndCaptions)
{
    // A null options caption means the Options caption is the same as the Constants caption.
    const struct {
        OptionFlag flag;
        int value;
        const char *constants;
        const char *options;
    } cases[] = {
        {OptionFlag::MessageWhenQuantityNotAvailable, 0, "Message when quantity not available", nullptr},
        {OptionFlag::HideRetailPriceOnProductCard, 1, "Hide retail price on product card", nullptr},
        {OptionFlag::PostDiscountToCustomer, 2, "Post discount to customer", nullptr},
        {OptionFlag::HideSoldItemsOnQuery, 3, "Hide sold items on query", nullptr},
        {OptionFlag::ShowDiamondsValueOnInvoice, 4, "Show diamonds value on invoice", nullptr},
        {OptionFlag::ShowOnlyClosedItemsInPurchase, 5, "Show only closed items in purchase", nullptr},
        {OptionFlag::ReadDiamondCostFromCard, 6, "Read diamond cost from card", "Read diamonds cost from its card."},
        {OptionFlag::ClearProductCardOnUnavailableItem, 7, "Clear product card data on unavailable item", nullptr},
        {OptionFlag::StonesNotAvailableMessage, 8, "Stones not available message",
         "Warning if metal weight is not available in stock."},
        {OptionFlag::GeneralPageIsDefault, 9, "General page in product card is default", nullptr},
        {OptionFlag::RealCostForDiamondsInProducts, 10, "Real cost for diamonds in products",
         "Real cost for diamonds in product card."},
        {OptionFlag::ClearProductTypeAfterSave, 11, "Clear product type after save", nullptr},
        {OptionFlag::PrintBarcodeAfterSave, 12, "Print Barcode after save.", nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(int(c.flag), c.value);
        EXPECT_EQ(optionFlagCaption(c.flag), QLatin1String(c.constants));
        EXPECT_EQ(optionFlagOptionsCaption(c.flag), QLatin1String(c.options ? c.options : c.constants));
    }
    // DefaultPayment values are stored as a single byte; Cheque is 2, as the single-values test
    // writes it.
    EXPECT_EQ(int(DefaultPayment::Credit), 0);
    EXPECT_EQ(int(DefaultPayment::Cash), 1);
    EXPECT_EQ(int(DefaultPayment::Cheque), 2);
    EXPECT_EQ(defaultPaymentCaption(DefaultPayment::Cheque), QStringLiteral("Cheque"));
}

TEST(SettingsBlock, FromBytesTakesOnlyAWholeBlock)
{
    const QByteArray full = noise(1);
    // fromBytes takes a block of at least kSize bytes: shorter input gives an all-zero block, and
    // longer input keeps only the first kSize bytes.
    EXPECT_EQ(ConstantsBlock::fromBytes(full).bytes(), full);
    EXPECT_EQ(ConstantsBlock::fromBytes(full.left(ConstantsBlock::kSize - 1)).bytes(), zeros());
    EXPECT_EQ(ConstantsBlock::fromBytes(QByteArray()).bytes(), zeros());
    EXPECT_EQ(ConstantsBlock::fromBytes(full + QByteArray("extra")).bytes(), full);
    EXPECT_EQ(ConstantsBlock().bytes().size(), ConstantsBlock::kSize);
}

TEST(SettingsBlock, ClearWorkingAreaTouchesOnlyItsBytes)
{
    const QByteArray before = noise(2);
    ConstantsBlock b = ConstantsBlock::fromBytes(before);
    // Starting from noise makes any byte the clear touches visible in the diff; the area must be
    // non-empty and lie within 3838 bytes from offset 19056.
    b.clearWorkingArea();
    const QVector<int> changed = diffs(before, b.bytes());
    ASSERT_FALSE(changed.isEmpty());
    EXPECT_GE(changed.first(), 19056);
    EXPECT_LT(changed.last(), 19056 + 3838);
    // Every byte of that area is now zero.
    EXPECT_EQ(b.bytes().mid(19056, 3838), QByteArray(3838, '\0'));
}

TEST(SettingsBlock, CurrencyRecordLayoutKeepsReservedBytes)
{
    const QByteArray before = noise(3);
    ConstantsBlock b = ConstantsBlock::fromBytes(before);
    // Currency records are 83 bytes each: name (width 51), a decimals byte at 51, symbol (width
    // 11) at 52, and doubles at 63 and 71. Bytes 79-82 are reserved and must keep the noise.
    const CurrencyRecord c{QStringLiteral("Euro"), 3, QStringLiteral("EUR"), 3.25, 3.5};
    ASSERT_TRUE(b.setCurrency(7, c));
    // Record 7 starts at 7 * 83 = 581.
    const int at = 7 * 83;

    QByteArray expected = before;
    writeShortString(expected, at, 51, QStringLiteral("Euro"));
    writeUInt8(expected, at + 51, 3);
    writeShortString(expected, at + 52, 11, QStringLiteral("EUR"));
    writeDouble(expected, at + 63, 3.25);
    writeDouble(expected, at + 71, 3.5);
    EXPECT_EQ(b.bytes(), expected);
    EXPECT_EQ(b.bytes().mid(at + 79, 4), before.mid(at + 79, 4)) << "reserved bytes kept";

    EXPECT_EQ(ConstantsBlock::fromBytes(expected).currency(7), c);
    EXPECT_EQ(b.currencyName(7), QStringLiteral("Euro"));
    EXPECT_EQ(b.currencyDecimals(7), 3);
    // currencyRate reads the double at offset 71, so it returns 3.5 and not the 3.25 at offset 63.
    EXPECT_DOUBLE_EQ(b.currencyRate(7), 3.5);

    // 159 is the last of 160 records; index 160 and -1 are refused without changing the image.
    ASSERT_TRUE(b.setCurrencyRate(159, 9.5));
    EXPECT_DOUBLE_EQ(readDouble(b.bytes(), 159 * 83 + 71), 9.5);
    const QByteArray last = b.bytes();
    EXPECT_FALSE(b.setCurrency(160, c));
    EXPECT_FALSE(b.setCurrencyRate(-1, 2));
    EXPECT_EQ(b.bytes(), last);
    // Reading an out-of-range record gives a default CurrencyRecord.
    EXPECT_EQ(b.currency(160), CurrencyRecord());
}

TEST(SettingsBlock, CaratRecordLayoutAndListEnd)
{
    ConstantsBlock b;
    // Carat records are 43 bytes from 25812: factor double, name (width 10) at 8, doubles at 18,
    // 26 and 34, and a flag byte at 42; record 4 starts at 25984.
    const CaratRecord c{875, QStringLiteral("21K"), 55, 60, 50, true};
    ASSERT_TRUE(b.setCarat(4, c));
    const int at = 25812 + 43 * 4;
    QByteArray expected = zeros();
    writeDouble(expected, at, 875);
    writeShortString(expected, at + 8, 10, QStringLiteral("21K"));
    writeDouble(expected, at + 18, 55);
    writeDouble(expected, at + 26, 60);
    writeDouble(expected, at + 34, 50);
    writeUInt8(expected, at + 42, 1);
    EXPECT_EQ(b.bytes(), expected);
    EXPECT_EQ(ConstantsBlock::fromBytes(expected).carat(4), c);

    // caratCount counts from slot 0 up to the first zero factor, so record 4 alone counts as
    // nothing.
    EXPECT_EQ(b.caratCount(), 0) << "carat 0 has no factor: the list is empty";
    for (int i = 0; i < 4; ++i)
        b.setCarat(i, CaratRecord{double(1000 - i), QString::number(i)});
    // Slots 0-4 all have non-zero factors, giving 5; clearing slot 2 then cuts the count to 2.
    EXPECT_EQ(b.caratCount(), 5);
    b.setCarat(2, CaratRecord{});
    EXPECT_EQ(b.caratCount(), 2) << "the list ends at the first factor 0";
    for (int i = 0; i < 101; ++i)
        b.setCarat(i, CaratRecord{1.0 + i});
    // 101 slots exist, so index 101 is refused and its factor reads 0.
    EXPECT_EQ(b.caratCount(), 101);
    EXPECT_FALSE(b.setCarat(101, c));
    EXPECT_DOUBLE_EQ(b.caratFactor(101), 0.0);
}

TEST(SettingsBlock, NameListsAtTheirOffsets)
{
    using Set = bool (ConstantsBlock::*)(int, const QString &);
    using Get = QString (ConstantsBlock::*)(int) const;
    // Each list is a run of short strings of width 51 from its base, so entry count - 1 starts at
    // base + 51 * (count - 1).
    const struct {
        const char *what;
        int base;
        int count;
        Set set;
        Get get;
    } lists[] = {
        {"diamond types", 13280, 50, &ConstantsBlock::setDiamondTypeName, &ConstantsBlock::diamondTypeName},
        {"product types", 15830, 50, &ConstantsBlock::setProductTypeName, &ConstantsBlock::productTypeName},
        {"product type codes", 23262, 50, &ConstantsBlock::setProductTypeCode, &ConstantsBlock::productTypeCode},
        {"watch types", 30156, 50, &ConstantsBlock::setWatchTypeName, &ConstantsBlock::watchTypeName},
        {"stores", 32718, 100, &ConstantsBlock::setStoreName, &ConstantsBlock::storeName},
    };
    // 50 characters is the most a 51-byte field holds.
    const QString fifty(50, QLatin1Char('x'));
    for (const auto &l : lists) {
        SCOPED_TRACE(l.what);
        ConstantsBlock b;
        // Each setter and getter is called through a member pointer, so one loop body checks all
        // five lists.
        ASSERT_TRUE((b.*l.set)(0, QStringLiteral("first")));
        ASSERT_TRUE((b.*l.set)(l.count - 1, fifty));
        EXPECT_FALSE((b.*l.set)(l.count, QStringLiteral("beyond")));
        QByteArray expected = zeros();
        writeShortString(expected, l.base, 51, QStringLiteral("first"));
        writeShortString(expected, l.base + 51 * (l.count - 1), 51, fifty);
        EXPECT_EQ(b.bytes(), expected);
        const ConstantsBlock read = ConstantsBlock::fromBytes(expected);
        EXPECT_EQ((read.*l.get)(0), QStringLiteral("first"));
        EXPECT_EQ((read.*l.get)(l.count - 1), fifty);
    }
}

TEST(SettingsBlock, AccountsAndFlagsAtTheirOffsets)
{
    ConstantsBlock b;
    // Default accounts are 100 int32 values from 18380, so Sales (10) lands at 18420.
    // setDefaultAccountAt reaches indexes beyond the named ones.
    ASSERT_TRUE(b.setDefaultAccount(DefaultAccount::Sales, 4101));
    ASSERT_TRUE(b.setDefaultAccountAt(99, -7));
    EXPECT_FALSE(b.setDefaultAccountAt(100, 1));
    // Option flags are 100 bytes from 18780, one per flag.
    ASSERT_TRUE(b.setOption(OptionFlag::PrintBarcodeAfterSave, true));
    ASSERT_TRUE(b.setOptionAt(99, true));
    EXPECT_FALSE(b.setOptionAt(100, true));
    QByteArray expected = zeros();
    writeInt32(expected, 18380 + 10 * 4, 4101);
    writeInt32(expected, 18380 + 99 * 4, -7);
    writeUInt8(expected, 18780 + 12, 1);
    writeUInt8(expected, 18780 + 99, 1);
    EXPECT_EQ(b.bytes(), expected);
    EXPECT_EQ(b.defaultAccount(DefaultAccount::Sales), 4101);
    EXPECT_TRUE(b.option(OptionFlag::PrintBarcodeAfterSave));
    EXPECT_FALSE(b.option(OptionFlag::ClearProductTypeAfterSave));

    // Any non-zero flag byte reads as on.
    QByteArray raw = zeros();
    // A flag byte of 7 still reads as on.
    raw[18780 + 3] = char(7);
    EXPECT_TRUE(ConstantsBlock::fromBytes(raw).option(OptionFlag::HideSoldItemsOnQuery));
}

TEST(SettingsBlock, SingleValuesAtTheirOffsets)
{
    // Each case pairs a setter with the single write it must equal, and a getter check on the
    // decoded expected image. The string fields have different widths: 255, 256 and 251.
    const struct {
        const char *what;
        std::function<void(ConstantsBlock &)> set;
        std::function<void(QByteArray &)> expect;
        std::function<bool(const ConstantsBlock &)> readBack;
    } cases[] = {
        {"opening metal", [](auto &b) { b.setOpeningMetalStockValue(1.5); },
         [](auto &e) { writeDouble(e, 18880, 1.5); }, [](auto &b) { return b.openingMetalStockValue() == 1.5; }},
        {"opening gold qty", [](auto &b) { b.setOpeningGoldStockQty(2.5); },
         [](auto &e) { writeDouble(e, 18888, 2.5); }, [](auto &b) { return b.openingGoldStockQty() == 2.5; }},
        {"opening gold price", [](auto &b) { b.setOpeningGoldStockPrice(3.5); },
         [](auto &e) { writeDouble(e, 18896, 3.5); }, [](auto &b) { return b.openingGoldStockPrice() == 3.5; }},
        {"opening product gold qty", [](auto &b) { b.setOpeningProductGoldQty(4.5); },
         [](auto &e) { writeDouble(e, 18904, 4.5); }, [](auto &b) { return b.openingProductGoldQty() == 4.5; }},
        {"opening product gold price", [](auto &b) { b.setOpeningProductGoldPrice(5.5); },
         [](auto &e) { writeDouble(e, 18912, 5.5); }, [](auto &b) { return b.openingProductGoldPrice() == 5.5; }},
        {"opening product wage", [](auto &b) { b.setOpeningProductGoldWage(6.5); },
         [](auto &e) { writeDouble(e, 18920, 6.5); }, [](auto &b) { return b.openingProductGoldWage() == 6.5; }},
        {"opening product diamonds", [](auto &b) { b.setOpeningProductDiamondsValue(7.5); },
         [](auto &e) { writeDouble(e, 18928, 7.5); },
         [](auto &b) { return b.openingProductDiamondsValue() == 7.5; }},
        {"invoice header", [](auto &b) { b.setInvoiceHeaderText(QStringLiteral("Gold House")); },
         [](auto &e) { writeShortString(e, 22894, 255, QStringLiteral("Gold House")); },
         [](auto &b) { return b.invoiceHeaderText() == QStringLiteral("Gold House"); }},
        {"default payment", [](auto &b) { b.setDefaultPayment(DefaultPayment::Cheque); },
         [](auto &e) { writeUInt8(e, 30155, 2); }, [](auto &b) { return b.defaultPayment() == DefaultPayment::Cheque; }},
        {"rounding cost", [](auto &b) { b.setRoundingCost(true); }, [](auto &e) { writeUInt8(e, 32716, 1); },
         [](auto &b) { return b.roundingCost(); }},
        {"weight decimals", [](auto &b) { b.setWeightDecimals(3); }, [](auto &e) { writeUInt8(e, 32717, 3); },
         [](auto &b) { return b.weightDecimals() == 3; }},
        {"statement start", [](auto &b) { b.setStatementStart(45658.0); },
         [](auto &e) { writeDouble(e, 37818, 45658.0); }, [](auto &b) { return b.statementStart() == 45658.0; }},
        {"use statement start", [](auto &b) { b.setUseStatementStart(true); },
         [](auto &e) { writeUInt8(e, 37826, 1); }, [](auto &b) { return b.useStatementStart(); }},
        {"default invoice template", [](auto &b) { b.setDefaultInvoiceTemplate(4); },
         [](auto &e) { writeUInt8(e, 37827, 4); }, [](auto &b) { return b.defaultInvoiceTemplate() == 4; }},
        {"item template", [](auto &b) { b.setItemPrintTemplate(QStringLiteral("cert.rtm")); },
         [](auto &e) { writeShortString(e, 37828, 256, QStringLiteral("cert.rtm")); },
         [](auto &b) { return b.itemPrintTemplate() == QStringLiteral("cert.rtm"); }},
        {"item photo", [](auto &b) { b.setItemPrintPhoto(true); }, [](auto &e) { writeUInt8(e, 38084, 1); },
         [](auto &b) { return b.itemPrintPhoto(); }},
        {"chain price", [](auto &b) { b.setChainPrice(12.25); }, [](auto &e) { writeDouble(e, 38085, 12.25); },
         [](auto &b) { return b.chainPrice() == 12.25; }},
        {"merge shape", [](auto &b) { b.setItemPrintMergeShape(true); }, [](auto &e) { writeUInt8(e, 38093, 1); },
         [](auto &b) { return b.itemPrintMergeShape(); }},
        {"item template 2", [](auto &b) { b.setItemPrintTemplate2(QStringLiteral("cert2.rtm")); },
         [](auto &e) { writeShortString(e, 38094, 256, QStringLiteral("cert2.rtm")); },
         [](auto &b) { return b.itemPrintTemplate2() == QStringLiteral("cert2.rtm"); }},
        {"gold currency", [](auto &b) { b.setGoldCurrency(3); }, [](auto &e) { writeInt32(e, 38350, 3); },
         [](auto &b) { return b.goldCurrency() == 3; }},
        {"rounding", [](auto &b) { b.setRounding(true); }, [](auto &e) { writeUInt8(e, 38354, 1); },
         [](auto &b) { return b.rounding(); }},
        {"disable gold", [](auto &b) { b.setDisableGoldAccounting(true); }, [](auto &e) { writeUInt8(e, 38355, 1); },
         [](auto &b) { return b.disableGoldAccounting(); }},
        {"gold loss for gold items", [](auto &b) { b.setGoldLossForGoldItems(true); },
         [](auto &e) { writeUInt8(e, 38356, 1); }, [](auto &b) { return b.goldLossForGoldItems(); }},
        {"diamond label", [](auto &b) { b.setDiamondProductLabel(QStringLiteral("d.lab")); },
         [](auto &e) { writeShortString(e, 38357, 251, QStringLiteral("d.lab")); },
         [](auto &b) { return b.diamondProductLabel() == QStringLiteral("d.lab"); }},
        {"gold label", [](auto &b) { b.setGoldProductLabel(QStringLiteral("g.lab")); },
         [](auto &e) { writeShortString(e, 38608, 251, QStringLiteral("g.lab")); },
         [](auto &b) { return b.goldProductLabel() == QStringLiteral("g.lab"); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        ConstantsBlock b;
        c.set(b);
        QByteArray expected = zeros();
        c.expect(expected);
        // Comparing the diff with an empty list makes a failure report the offsets that differ,
        // and shows that the setter wrote nothing beyond its field.
        EXPECT_EQ(diffs(b.bytes(), expected), QVector<int>());
        EXPECT_TRUE(c.readBack(ConstantsBlock::fromBytes(expected)));
    }
}

TEST(SettingsBlock, TextsAreCutToTheirFieldAndFitsTextTells)
{
    ConstantsBlock b;
    // The carat name field is 10 bytes wide, so it keeps 9 characters after the length byte.
    b.setCarat(0, CaratRecord{1000, QStringLiteral("0123456789AB")});
    EXPECT_EQ(b.carat(0).name, QStringLiteral("012345678")) << "a carat name holds 9 characters";
    // Offset 18 is the first byte of the double after carat 0's name, and it stays zero.
    EXPECT_EQ(b.bytes().at(25812 + 18), '\0') << "the name never spills into the start price";
    // fitsText holds when the UTF-8 length is at most width - 1: 50 ASCII letters fit in 51, 51 do
    // not, 26 Arabic letters need 52 bytes and fail, and 25 need exactly 50.
    EXPECT_TRUE(ConstantsBlock::fitsText(QString(50, QLatin1Char('a')), 51));
    EXPECT_FALSE(ConstantsBlock::fitsText(QString(51, QLatin1Char('a')), 51));
    EXPECT_FALSE(ConstantsBlock::fitsText(QString(26, QChar(0x0630)), 51)) << "two UTF-8 bytes per Arabic letter";
    EXPECT_TRUE(ConstantsBlock::fitsText(QString(25, QChar(0x0630)), 51));
}
