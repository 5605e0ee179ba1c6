/*
 * Tests Settings on its own and against a store. The plain TEST cases cover the scalar list,
 * number formatting, half-even rounding and the CalcPrices carat pricing. The SettingsStore cases
 * cover save and load through the FileDefs history: how many records are kept, how they are
 * ordered, the raw constants block round trip, transactions, and the RateAtDate, GoldPriceAt,
 * CaratFactor and CurrencyDecimals look-ups. SettingsRate covers ConfirmRateChange. That method
 * may ask a question, writes the day's FileCurMv record and saves the settings, and a failed save
 * must roll back both.
 */
#include "SettingsTestSupport.h"

#include <QRandomGenerator>

namespace orv {
namespace {

using Kind = ScriptedPrompt::Kind;

class SettingsStore : public test::SettingsFixture {};

// The scalar list is built from the FileDefs schema itself, so adding or reordering a field there
// must be matched in Settings.
TEST(SettingsFields, ScalarsAreTheFileDefsFieldsInOrder)
{
    QStringList expected;
    for (const FieldDef &f : tableDef(QStringLiteral("FileDefs"))->fields)
        if (f.name != QLatin1String("Seq") && f.name != QLatin1String("Records"))
            expected << f.name;
    EXPECT_EQ(Settings::scalarNames(), expected);
    Settings s;
    // Records holds the block, not a scalar. scalar() returns an invalid QVariant for it, and
    // setScalar() returns false for a name it does not know.
    EXPECT_FALSE(s.scalar(QStringLiteral("Records")).isValid());
    EXPECT_FALSE(s.setScalar(QStringLiteral("Nope"), 1));
    ASSERT_TRUE(s.setScalar(QStringLiteral("StoresCount"), 4));
    EXPECT_EQ(s.StoresCount, 4);
}

TEST(SettingsNumbers, GeneralNumberAndHalfEven)
{
    const struct {
        double v;
        const char *text;
    } texts[] = {{3.75, "3.75"}, {1, "1"}, {0, "0"}, {0.1 + 0.2, "0.3"}, {-2.5, "-2.5"}, {1234567.125, "1234567.125"}};
    for (const auto &t : texts)
        EXPECT_EQ(Settings::generalNumber(t.v), QLatin1String(t.text));
    // Ties go to the even neighbour (0.5 to 0, 2.5 to 2, -3.5 to -4). Values just off a tie
    // (2.4999, 2.5001) round normally.
    const double rounding[][2] = {{0.5, 0}, {1.5, 2}, {2.5, 2}, {2.4999, 2}, {2.5001, 3}, {-2.5, -2}, {-3.5, -4}, {7, 7}};
    for (const auto &r : rounding)
        EXPECT_EQ(Settings::roundHalfEven(r[0]), r[1]) << r[0];
}

TEST_P(SettingsStore, SavingSixTimesKeepsTheFiveNewest)
{
    Settings s = named();
    ScriptedPrompt prompt;
    for (int k = 1; k <= 6; ++k) {
        s.CompanyName = QStringLiteral("Shop %1").arg(k);
        // On failure, prints every prompt text so the reason for a refused save is visible.
        ASSERT_TRUE(s.save(m_db, prompt, folder())) << prompt.allTexts().join(' ').toStdString();
    }
    EXPECT_EQ(rows("FileDefs"), 5);
    Cursor defs(m_db, QStringLiteral("FileDefs"));
    ASSERT_TRUE(defs.open());
    QStringList order;
    // The cursor's default order is newest first. The oldest record, "Shop 1", is the one dropped
    // to keep five.
    for (bool on = defs.first(); on && !defs.eof(); on = defs.next())
        order << defs.asString(QStringLiteral("CompanyName"));
    EXPECT_EQ(order, QStringList({"Shop 6", "Shop 5", "Shop 4", "Shop 3", "Shop 2"}));
    EXPECT_EQ(loaded().CompanyName, QStringLiteral("Shop 6"));
    EXPECT_FALSE(m_db.inTransaction());
}

TEST_P(SettingsStore, LoadReadsBackEveryScalarAndTheBlock)
{
    Settings s = named();
    const QStringList names = Settings::scalarNames();
    // Gives each scalar a value of its own type that differs by index. A field saved into or
    // loaded from the wrong column would then fail the comparison. Any type that is not a string,
    // int or double is given true.
    for (int i = 0; i < names.size(); ++i) {
        const QVariant v = s.scalar(names[i]);
        if (v.typeId() == QMetaType::QString)
            s.setScalar(names[i], QStringLiteral("t%1").arg(i));
        else if (v.typeId() == QMetaType::Int)
            s.setScalar(names[i], i + 1);
        else if (v.typeId() == QMetaType::Double)
            s.setScalar(names[i], i + 0.25);
        else
            s.setScalar(names[i], true);
    }
    s.block.setCarat(0, CaratRecord{1000, QStringLiteral("24"), 1, 2, 3, true});
    s.block.setWeightDecimals(3);
    ScriptedPrompt prompt;
    ASSERT_TRUE(s.save(m_db, prompt, folder()));
    // save() stores the folder it was given into DataPath.
    EXPECT_EQ(s.DataPath, folder());
    EXPECT_EQ(s.workDefCarat(), s.DefCarat);
    EXPECT_EQ(s.workWeightDecimals(), 3);

    // The loaded copy must equal s, including the carat and the weight-decimals setting kept in
    // the block.
    Settings back = loaded();
    EXPECT_TRUE(back == s);
    EXPECT_EQ(back.Address, s.Address);
    EXPECT_EQ(back.DefCarat, s.DefCarat);
    EXPECT_EQ(back.workWeightDecimals(), 3);
}

TEST_P(SettingsStore, LoadTakesTheOpenFolderNotTheStoredOne)
{
    Settings s = named();
    ScriptedPrompt prompt;
    // Saves a different folder on purpose, to show that load() ignores the stored DataPath.
    ASSERT_TRUE(s.save(m_db, prompt, QStringLiteral("/elsewhere/books/")));
    Cursor defs(m_db, QStringLiteral("FileDefs"));
    ASSERT_TRUE(defs.open());
    EXPECT_EQ(defs.asString(QStringLiteral("DataPath")), QStringLiteral("/elsewhere/books/"));
    Settings back;
    ASSERT_TRUE(back.load(m_db, QStringLiteral("/data/shop")));
    // load() takes the folder it is passed and adds a trailing separator, so "/data/shop" becomes
    // "/data/shop/".
    EXPECT_EQ(back.DataPath, QStringLiteral("/data/shop/")) << "with a trailing separator";
}

TEST_P(SettingsStore, BlockRoundTripKeepsUnknownBytesAndClearsTheWorkingArea)
{
    // A fixed seed makes the random block the same on every run, so a failing byte index can be
    // reproduced.
    QRandomGenerator gen(7);
    QByteArray original(ConstantsBlock::kSize, '\0');
    for (char &c : original)
        c = char(gen.bounded(256));
    Settings s;
    s.block = ConstantsBlock::fromBytes(original);
    s.block.setCurrency(0, CurrencyRecord{QStringLiteral("Dollar"), 2, QStringLiteral("$"), 1, 1});
    s.block.setCurrency(5, CurrencyRecord{QStringLiteral("Euro"), 3, QStringLiteral("E"), 3.5, 3.75});
    ScriptedPrompt prompt;
    ASSERT_TRUE(s.save(m_db, prompt, folder()));

    const QByteArray back = loaded().block.bytes();
    ASSERT_EQ(back.size(), ConstantsBlock::kSize);
    auto written = [](int i) { // the currency fields set above; reserved bytes excluded
        // Currency 0 covers bytes 0 to 78 and currency 5 covers bytes 415 to 493 (5 * 83 = 415).
        // These were rewritten above, so they are not compared with the random bytes.
        return (i >= 0 && i < 79) || (i >= 5 * 83 && i < 5 * 83 + 79);
    };
    int kept = 0;
    for (int i = 0; i < ConstantsBlock::kSize; ++i) {
        // Bytes in this range must come back as zero whatever was saved.
        if (i >= 19056 && i < 19056 + 3838) {
            ASSERT_EQ(back[i], '\0') << "working area byte " << i;
        } else if (!written(i)) {
            ASSERT_EQ(back[i], original[i]) << "byte " << i;
            ++kept;
        }
    }
    // Every byte outside the zeroed range and the two rewritten ranges must have been compared and
    // kept: kSize - 3838 - 2 * 79.
    EXPECT_EQ(kept, ConstantsBlock::kSize - 3838 - 2 * 79);
    // The four bytes after currency 5's written range are part of the same record but were not
    // written, so they keep their random values.
    EXPECT_EQ(back.mid(5 * 83 + 79, 4), original.mid(5 * 83 + 79, 4)) << "reserved currency bytes";
    EXPECT_EQ(loaded().block.currency(5).name, QStringLiteral("Euro"));
}

TEST_P(SettingsStore, MissingOrShortRecordsLeaveTheBlockZero)
{
    // Records blobs of 0 bytes, 500 bytes and one byte short of kSize. The last one is the
    // boundary between a short blob and a whole one.
    for (int size : {0, 500, ConstantsBlock::kSize - 1}) {
        SCOPED_TRACE(size);
        Cursor defs(m_db, QStringLiteral("FileDefs"));
        ASSERT_TRUE(defs.open());
        ASSERT_TRUE(defs.insert());
        defs.setValue(QStringLiteral("CompanyName"), QStringLiteral("Short %1").arg(size));
        defs.setValue(QStringLiteral("Records"), QByteArray(size, '\x5'));
        ASSERT_TRUE(defs.post());
        const Settings s = loaded();
        EXPECT_EQ(s.CompanyName, QStringLiteral("Short %1").arg(size));
        // A short blob leaves the block all zero instead of partly filled with 0x05, while the
        // scalars still load.
        EXPECT_TRUE(s.block == ConstantsBlock());
    }
}

TEST_P(SettingsStore, LoadOfAnEmptyOrMissingHistory)
{
    Settings s = named();
    s.CompanyName = QStringLiteral("stale");
    // An empty FileDefs table is not an error. load() returns true after resetting every member,
    // so the stale name and the currency from named() are gone.
    ASSERT_TRUE(s.load(m_db, folder()));
    EXPECT_TRUE(s.CompanyName.isEmpty()) << "everything is cleared first";
    EXPECT_TRUE(s.block == ConstantsBlock());

    ASSERT_TRUE(m_db.dropTable(QStringLiteral("FileDefs")));
    QString err;
    // With the table gone, load() fails and reports why through err.
    EXPECT_FALSE(s.load(m_db, folder(), &err));
    EXPECT_FALSE(err.isEmpty());
}

TEST_P(SettingsStore, SaveRefusesAnUnnamedMainCurrency)
{
    Settings s;
    s.block.setCurrency(1, CurrencyRecord{QStringLiteral("Euro")});
    ScriptedPrompt prompt;
    // Currency 1 has a name but currency 0 does not, so save refuses. It shows one error and
    // writes no record.
    EXPECT_FALSE(s.save(m_db, prompt, folder()));
    EXPECT_EQ(prompt.texts(Kind::Error), QStringList{QStringLiteral("Please Check Defs")});
    EXPECT_EQ(rows("FileDefs"), 0);
    QString err;
    // The overload without a prompt returns the same text through err.
    EXPECT_FALSE(s.save(m_db, folder(), &err));
    EXPECT_EQ(err, QStringLiteral("Please Check Defs"));
}

TEST_P(SettingsStore, SaveJoinsTheCallersTransaction)
{
    Settings s = named();
    ScriptedPrompt prompt;
    for (int k = 1; k <= 5; ++k) {
        s.CompanyName = QString::number(k);
        ASSERT_TRUE(s.save(m_db, prompt, folder()));
    }
    // Five records already exist, so this sixth save also drops the oldest one, inside the
    // caller's transaction.
    ASSERT_TRUE(m_db.startTransaction());
    s.CompanyName = QStringLiteral("6");
    ASSERT_TRUE(s.save(m_db, prompt, folder()));
    // save() does not commit or end a transaction it did not start.
    EXPECT_TRUE(m_db.inTransaction()) << "a joined transaction stays the caller's";
    ASSERT_TRUE(m_db.rollback());
    EXPECT_EQ(rows("FileDefs"), 5);
    EXPECT_EQ(loaded().CompanyName, QStringLiteral("5"));
    Cursor defs(m_db, QStringLiteral("FileDefs"));
    ASSERT_TRUE(defs.open());
    ASSERT_TRUE(defs.last());
    // The rollback undid both the insert of "6" and the removal of "1". The oldest record, last in
    // the newest-first order, is "1" again.
    EXPECT_EQ(defs.asString(QStringLiteral("CompanyName")), QStringLiteral("1")) << "the oldest is back";
}

TEST_P(SettingsStore, SaveFailureLeavesNoTransactionOpen)
{
    // Dropping the table makes the write fail inside save's own transaction.
    ASSERT_TRUE(m_db.dropTable(QStringLiteral("FileDefs")));
    Settings s = named();
    ScriptedPrompt prompt;
    EXPECT_FALSE(s.save(m_db, prompt, folder()));
    ASSERT_EQ(prompt.texts(Kind::Error).size(), 1);
    EXPECT_TRUE(prompt.texts(Kind::Error)[0].startsWith(QStringLiteral("Error in save record\n")));
    // The failed save rolled back its own transaction rather than leaving it open.
    EXPECT_FALSE(m_db.inTransaction());
}

// ---- look-ups ------------------------------------------------------------------

TEST_P(SettingsStore, RateAtDate)
{
    Settings s = named();
    // The current rate is negative, -3.5. The cases below show that its magnitude, 3.5, is what is
    // used.
    s.block.setCurrency(2, CurrencyRecord{QStringLiteral("Euro"), 2, QStringLiteral("E"), 3, -3.5});
    s.block.setCurrency(3, CurrencyRecord{QStringLiteral("Lira"), 2, QStringLiteral("L"), 0, 0});
    const QDate d1(2025, 3, 1), d2(2025, 3, 2), d3(2025, 3, 3);
    addMove("FileCurMv", 2, d1, 3.75);
    addMove("FileCurMv", 2, d2, 0);
    // A record for currency 4 on d3. It must not be used for currency 2.
    addMove("FileCurMv", 4, d3, 9);
    addMove("FileCurMv", 3, d3, 0);
    const struct {
        int cur;
        QDate date;
        double rate;
    } cases[] = {
        {2, d1, 3.75},              // the day's record
        {2, d2, 3.5},               // record of 0: the current rate, as a magnitude
        {2, d3, 3.5},               // another currency's record does not count
        {2, QDate(2025, 2, 28), 3.5}, // no record that day
        {3, d3, 1.0},               // rates of 0 everywhere
        {3, d1, 1.0},
        {200, d1, 1.0},             // not a currency index
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(c.cur).arg(c.date.toString()).toStdString());
        EXPECT_DOUBLE_EQ(s.RateAtDate(m_db, c.cur, c.date), c.rate);
    }
    ASSERT_TRUE(m_db.dropTable(QStringLiteral("FileCurMv")));
    // Without the FileCurMv table, the result is 0, not the fallback of 1.
    EXPECT_EQ(s.RateAtDate(m_db, 2, d1), 0.0) << "no rate table: 0";
}

TEST_P(SettingsStore, CaratFactorAndCurrencyDecimals)
{
    Settings s = named();
    s.block.setCarat(0, CaratRecord{875});
    s.block.setCurrency(4, CurrencyRecord{QStringLiteral("Dinar"), 3});
    EXPECT_EQ(s.CaratFactor(0), 875);
    // Carat 1 was never set and 101 is out of range, so both give -1.
    EXPECT_EQ(s.CaratFactor(1), -1);
    EXPECT_EQ(s.CaratFactor(101), -1);
    EXPECT_EQ(s.CurrencyDecimals(4), 3);
    // Index 0 has 2 decimals because named() set it.
    EXPECT_EQ(s.CurrencyDecimals(0), 2);
}

TEST_P(SettingsStore, GoldPriceAtUsesTheDaysHistoryForKindTwoOnly)
{
    Settings s = named();
    s.block.setCarat(0, CaratRecord{1000, QStringLiteral("24"), 90, 100, 80});
    s.block.setCarat(1, CaratRecord{875, QStringLiteral("21"), 70, 87.5, 60});
    s.block.setCarat(2, CaratRecord{500, QStringLiteral("12"), 40, 50, 30});
    s.block.setCarat(3, CaratRecord{0, QStringLiteral("none"), 1, 2, 3});
    const QDate today(2025, 5, 10), d1(2025, 5, 1), d2(2025, 5, 2), d3(2025, 5, 3);
    addMove("FileGoldMv", 0, d1, 105);
    addMove("FileGoldMv", 0, d2, 107);
    addMove("FileGoldMv", 1, d3, 88);
    // A history record on today that must be ignored: today's price comes from the carat table.
    addMove("FileGoldMv", 0, today, 999);
    const struct {
        int kind;
        int carat;
        QDate date;
        double price;
    } cases[] = {
        {2, 0, d1, 105},            // the day's own carat
        {2, 2, d1, 52},             // 105 * 500 / 1000 = 52.5: halves to even
        {2, 2, d2, 54},             // 107 * 500 / 1000 = 53.5
        {2, 1, d1, 92},             // 91.875
        {2, 0, d3, 101},            // 88 * 1000 / 875 = 100.571...
        {2, 1, d3, 88},
        {2, 0, today, 100},         // today: the carat table
        {2, 1, QDate(2025, 4, 1), 87.5}, // no history that day
        {0, 2, d1, 50},             // kind 0: current sale price
        {1, 2, d1, 40},             // kind 1: current start price
        {1, 0, today, 90},
        {2, 3, d1, 2},              // no factor: not converted
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(QStringLiteral("kind %1 carat %2 %3").arg(c.kind).arg(c.carat).arg(c.date.toString()).toStdString());
        EXPECT_DOUBLE_EQ(s.GoldPriceAt(m_db, c.kind, c.carat, c.date, today), c.price);
    }
}

// ---- recording a typed rate -------------------------------------------------------

class SettingsRate : public test::SettingsFixture {
protected:
    // Unlike SettingsJson, nothing is saved here. FileDefs starts empty, so rows("FileDefs") shows
    // whether ConfirmRateChange saved.
    void SetUp() override
    {
        SettingsFixture::SetUp();
        if (IsSkipped() || HasFailure())
            return;
        s = named();
        s.DataPath = folder();
        s.block.setCurrency(2, CurrencyRecord{QStringLiteral("Euro"), 2, QStringLiteral("E"), 3, 3.5});
    }
    // Looks up the day's rate through the CurIdx key (currency, date as a double). Returns -1 when
    // no record exists.
    double storedRate(int cur, const QDate &d)
    {
        Cursor c(m_db, QStringLiteral("FileCurMv"), QStringLiteral("CurIdx"));
        EXPECT_TRUE(c.open());
        return c.findKey({cur, toDateTimeDouble(d)}) ? c.asDouble(QStringLiteral("Price")) : -1;
    }
    Settings s;
    const QDate day{2025, 6, 1};
};

TEST_P(SettingsRate, YesStoresTheRateTheDayAndTheSettings)
{
    ScriptedPrompt prompt;
    prompt.queueAnswer(true);
    // The rate differs from the current 3.5, so the method asks first. A yes updates the block,
    // writes the day's rate and saves the settings.
    EXPECT_TRUE(s.ConfirmRateChange(m_db, prompt, 2, day, 3.75));
    EXPECT_EQ(prompt.texts(Kind::Question),
              QStringList{QStringLiteral("Rate Change Notification :\nOld Rate :3.5\nNew Rate :3.75")});
    EXPECT_EQ(s.block.currencyRate(2), 3.75);
    EXPECT_EQ(storedRate(2, day), 3.75);
    EXPECT_EQ(rows("FileDefs"), 1);
    EXPECT_EQ(loaded().block.currencyRate(2), 3.75);
    // The whole change is committed. No transaction is left open.
    EXPECT_FALSE(m_db.inTransaction());
}

TEST_P(SettingsRate, NoChangesNothing)
{
    ScriptedPrompt prompt;
    prompt.queueAnswer(false);
    // A no returns false. No rate record is written and no settings record is saved.
    EXPECT_FALSE(s.ConfirmRateChange(m_db, prompt, 2, day, 3.75));
    EXPECT_EQ(s.block.currencyRate(2), 3.5);
    EXPECT_EQ(rows("FileCurMv"), 0);
    EXPECT_EQ(rows("FileDefs"), 0);
}

TEST_P(SettingsRate, TheSameRateIsStoredWithoutAskingAndTheDaysRecordIsUpdated)
{
    // A day record with a different price. The method must update it in place rather than insert a
    // second one.
    addMove("FileCurMv", 2, day, 3.1);
    ScriptedPrompt prompt;
    // 3.5 equals the current rate, so the method asks nothing but still stores the rate and saves.
    EXPECT_TRUE(s.ConfirmRateChange(m_db, prompt, 2, day, 3.5));
    EXPECT_TRUE(prompt.texts(Kind::Question).isEmpty());
    EXPECT_EQ(rows("FileCurMv"), 1) << "the record of the day is edited, not doubled";
    EXPECT_EQ(storedRate(2, day), 3.5);
    EXPECT_EQ(rows("FileDefs"), 1);
}

TEST_P(SettingsRate, AFailedSettingsSaveUndoesTheRate)
{
    // Clears the main currency so the settings save fails after the rate has been written.
    s.block.setCurrency(0, CurrencyRecord{});
    ScriptedPrompt prompt;
    prompt.queueAnswer(true);
    EXPECT_FALSE(s.ConfirmRateChange(m_db, prompt, 2, day, 4.0));
    EXPECT_EQ(prompt.texts(Kind::Error), QStringList{QStringLiteral("Please Check Defs")});
    // The in-memory rate goes back to 3.5 as well as the table record.
    EXPECT_EQ(s.block.currencyRate(2), 3.5);
    EXPECT_EQ(rows("FileCurMv"), 0) << "the rate record is rolled back with the settings";
    EXPECT_FALSE(m_db.inTransaction());
}

// ---- Calc Prices ---------------------------------------------------------------------

TEST(SettingsCalcPrices, NoSalePriceOnTheDefaultCaratChangesNothing)
{
    Settings s;
    // The default carat is 1, and its sale price is 0, so no prices can be derived from it.
    s.DefCarat = 1;
    s.block.setCarat(0, CaratRecord{1000, QStringLiteral("24"), 5, 0, 5});
    s.block.setCarat(1, CaratRecord{875, QStringLiteral("21"), 70, 0, 60});
    const ConstantsBlock before = s.block;
    ScriptedPrompt prompt;
    EXPECT_FALSE(s.CalcPrices(prompt));
    // The message is shown, and the block is compared whole to prove that no carat changed.
    EXPECT_EQ(prompt.texts(Kind::Error), QStringList{QStringLiteral("Please enter prices")});
    EXPECT_TRUE(s.block == before);

    // Now there is a sale price, but the factor is 0, so it still fails. No message is checked
    // here.
    s.block.setCarat(1, CaratRecord{0, QStringLiteral("21"), 70, 80, 60});
    const ConstantsBlock noFactor = s.block;
    EXPECT_FALSE(s.CalcPrices(prompt)) << "a default carat without a factor cannot price the others";
    EXPECT_TRUE(s.block == noFactor);
}

TEST(SettingsCalcPrices, PricesByFactorUpToTheListEnd)
{
    const struct {
        bool rounding;
        double start1, sale1, purchase1; // carat 1, factor 1
    } cases[] = {
        {false, 3.5, 2.5, 1.5},
        {true, 4, 2, 2}, // halves to even
    };
    // The default carat 0 has factor 2 and prices 7, 5 and 3. Carat 1 (factor 1) gets 7/2, 5/2 and
    // 3/2, that is 3.5, 2.5 and 1.5. With rounding on, these become 4, 2 and 2.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.rounding);
        Settings s;
        s.DefCarat = 0;
        s.block.setRounding(c.rounding);
        s.block.setCarat(0, CaratRecord{2, QStringLiteral("A"), 7, 5, 3});
        s.block.setCarat(1, CaratRecord{1, QStringLiteral("B")});
        s.block.setCarat(2, CaratRecord{-1, QStringLiteral("C")});
        s.block.setCarat(4, CaratRecord{4, QStringLiteral("E"), 9, 9, 9}); // after the list end
        ScriptedPrompt prompt;
        ASSERT_TRUE(s.CalcPrices(prompt));
        EXPECT_TRUE(prompt.allTexts().isEmpty());
        EXPECT_EQ(s.block.carat(0), (CaratRecord{2, QStringLiteral("A"), 7, 5, 3}));
        EXPECT_EQ(s.block.carat(1), (CaratRecord{1, QStringLiteral("B"), c.start1, c.sale1, c.purchase1}));
        // Factor -1 gives 5 * -1 / 2 = -2.5, which rounds half to even to -2.
        EXPECT_EQ(s.block.carat(2).salePrice, c.rounding ? -2 : -2.5);
        // Carat 3 is empty, so carat 4 lies past the list end and keeps its own prices.
        EXPECT_EQ(s.block.carat(4), (CaratRecord{4, QStringLiteral("E"), 9, 9, 9}));
    }
}

ORV_BOTH_BACKENDS(SettingsStore);
ORV_BOTH_BACKENDS(SettingsRate);

} // namespace
} // namespace orv
