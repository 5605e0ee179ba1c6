/*
 * Tests how Settings reads and writes JSON on a real store. The fixture saves one FileDefs record
 * holding a named main currency and one carat, so each test starts with one row. Tests then call
 * applyJson or toJson and compare the in-memory Settings with a fresh load(). Valid JSON must
 * update members and write a new FileDefs record. Any rejected member must leave both the object
 * and the table unchanged. JSON printed by toJson must apply back with no effect.
 */
#include "SettingsTestSupport.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace orv {
namespace {

// Parses a JSON literal for a test. A syntax error is a non-fatal failure that names the text. A
// document that is not an object gives an empty QJsonObject, so the test goes on and fails on its
// own checks.
QJsonObject parse(const char *text)
{
    QJsonParseError err;
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray(text), &err);
    EXPECT_EQ(err.error, QJsonParseError::NoError) << text;
    return doc.object();
}

class SettingsJson : public test::SettingsFixture {
protected:
    // The base SetUp can skip or fail, for example when a backend cannot open, so the method stops
    // before it touches m_db. Otherwise it saves one valid record, so rows("FileDefs") starts at 1
    // and load() has something to read.
    void SetUp() override
    {
        SettingsFixture::SetUp();
        if (IsSkipped() || HasFailure())
            return;
        s = named();
        s.DataPath = folder();
        s.StoresCount = 1;
        s.block.setStoreName(0, QStringLiteral("Main"));
        s.block.setCarat(0, CaratRecord{1000, QStringLiteral("24"), 90, 100, 80, true});
        ScriptedPrompt prompt;
        ASSERT_TRUE(s.save(m_db, prompt, folder()));
    }
    Settings s;
};

TEST_P(SettingsJson, AppliesTheCommandLineShapeAndSaves)
{
    const int sales = addAccount(QStringLiteral("4101"));
    const QJsonObject json = parse(R"({
        "currencies":[{"index":0,"name":"Dollar","decimals":2,"symbol":"$","beginRate":3,"rate":2},
                      {"index":5,"name":"Euro","decimals":3,"symbol":"E","beginRate":3.5,"rate":3.75}],
        "carats":[{"index":1,"name":"21","factor":875,"startPrice":55,"salePrice":60,"purchasePrice":50,"main":false},
                  {"index":0,"salePrice":101}],
        "stores":["Main","Branch"],
        "accounts":{"Sales":"4101","Cash":77,"Gold Stock":0},
        "options":{"0":true,"99":true},
        "DefCarat":1, "ProdCostCur":5, "CompanyName":"Gold House", "Locked":true, "GoldLoss":2.5
    })");
    // Gives GoldStock a nonzero value so that the "Gold Stock":0 in the JSON shows that a 0 clears
    // an account rather than being ignored.
    s.block.setDefaultAccount(DefaultAccount::GoldStock, 12);
    QString err;
    ASSERT_TRUE(s.applyJson(m_db, json, &err)) << err.toStdString();
    // The fixture's record plus the one applyJson wrote: applying JSON saves as well as changing
    // s.
    EXPECT_EQ(rows("FileDefs"), 2);

    const Settings back = loaded();
    EXPECT_TRUE(back == s);
    // The JSON asks for beginRate 3 and rate 2 on index 0, but both are stored as 1.
    EXPECT_EQ(back.block.currency(0), (CurrencyRecord{"Dollar", 2, "$", 1, 1})) << "the main currency's rates are 1";
    EXPECT_EQ(back.block.currency(5), (CurrencyRecord{"Euro", 3, "E", 3.5, 3.75}));
    EXPECT_EQ(back.block.carat(1), (CaratRecord{875, "21", 55, 60, 50, false}));
    // Carat 0 only gets salePrice 101 in the JSON. Factor 1000, name "24", start 90, purchase 80
    // and main come from the fixture.
    EXPECT_EQ(back.block.carat(0), (CaratRecord{1000, "24", 90, 101, 80, true})) << "members not given stay";
    EXPECT_EQ(back.block.storeName(1), QStringLiteral("Branch"));
    // The JSON has no StoresCount, so the two names in "stores" set it to 2.
    EXPECT_EQ(back.StoresCount, 2) << "the store list sets the count when it is not given";
    // "Sales" was given as the code "4101" and is stored as the Seq that addAccount returned.
    // "Cash" was given as the number 77 and is stored as it is.
    EXPECT_EQ(back.block.defaultAccount(DefaultAccount::Sales), sales);
    EXPECT_EQ(back.block.defaultAccount(DefaultAccount::Cash), 77);
    EXPECT_EQ(back.block.defaultAccount(DefaultAccount::GoldStock), 0);
    EXPECT_TRUE(back.block.optionAt(0));
    EXPECT_TRUE(back.block.optionAt(99));
    EXPECT_EQ(back.DefCarat, 1);
    // After a load, the working default carat follows the saved DefCarat.
    EXPECT_EQ(back.workDefCarat(), 1);
    EXPECT_EQ(back.ProdCostCur, 5);
    EXPECT_EQ(back.CompanyName, QStringLiteral("Gold House"));
    EXPECT_TRUE(back.Locked);
    EXPECT_EQ(back.GoldLoss, 2.5);
}

TEST_P(SettingsJson, ToJsonPrintsWhatIsInUse)
{
    const int cash = addAccount(QStringLiteral("1101"));
    s.block.setDefaultAccount(DefaultAccount::Cash, cash);
    // Seq 999 has no account, so toJson cannot print a code for it and is expected to print the
    // bare number.
    s.block.setDefaultAccount(DefaultAccount::Sales, 999); // no such account
    s.block.setCurrency(7, CurrencyRecord{"Euro", 2, "E", 3, 3.5});
    s.block.setCarat(1, CaratRecord{875, "21"});
    // Carat 2 is left empty, so index 3 lies past the list that toJson prints. The expected size
    // below is 2.
    s.block.setCarat(3, CaratRecord{750, "18"}); // after the list end
    // StoresCount stays 1, so only "Main" should print and this name stays out of the output.
    s.block.setStoreName(1, QStringLiteral("Hidden"));
    s.block.setOption(OptionFlag::PrintBarcodeAfterSave, true);
    s.block.setOptionAt(20, true);
    s.GoldLoss = 1.5;

    const QJsonObject j = s.toJson(m_db);
    const QJsonArray curs = j.value(QStringLiteral("currencies")).toArray();
    // Only named currencies are printed: Dollar from named() at 0 and Euro at 7.
    ASSERT_EQ(curs.size(), 2);
    EXPECT_EQ(curs[1].toObject(), parse(R"({"index":7,"name":"Euro","decimals":2,"symbol":"E","beginRate":3,"rate":3.5})"));
    const QJsonArray carats = j.value(QStringLiteral("carats")).toArray();
    ASSERT_EQ(carats.size(), 2);
    EXPECT_EQ(carats[0].toObject(),
              parse(R"({"index":0,"name":"24","factor":1000,"startPrice":90,"salePrice":100,"purchasePrice":80,"main":true})"));
    EXPECT_EQ(j.value(QStringLiteral("stores")).toArray(), QJsonArray{QStringLiteral("Main")});
    // A Seq that resolves to an account prints as its code string. One that does not prints as a
    // number. The map holds only the nonzero entries.
    EXPECT_EQ(j.value(QStringLiteral("accounts")).toObject(), parse(R"({"Cash":"1101","Sales":999})"));
    const QJsonObject options = j.value(QStringLiteral("options")).toObject();
    EXPECT_EQ(options.size(), 13);
    EXPECT_TRUE(options.value(QStringLiteral("12")).toBool());
    EXPECT_FALSE(options.value(QStringLiteral("0")).toBool());
    for (const QString &name : Settings::scalarNames())
        EXPECT_TRUE(j.contains(name)) << name.toStdString();
    EXPECT_EQ(j.value(QStringLiteral("GoldLoss")).toDouble(), 1.5);
    EXPECT_EQ(j.value(QStringLiteral("StoresCount")).toInt(), 1);
    // With nothing closed, closedUpTo is present as a JSON null rather than left out.
    EXPECT_TRUE(j.value(QStringLiteral("closedUpTo")).isNull()) << "the books are open";
    // Six keys (currencies, carats, stores, accounts, options, closedUpTo) plus one key per
    // scalar. Any other key would change the count.
    EXPECT_EQ(j.size(), 6 + Settings::scalarNames().size());

    // What it prints applies back without changing anything.
    const Settings before = s;
    QString err;
    ASSERT_TRUE(s.applyJson(m_db, j, &err)) << err.toStdString();
    // Applying the printed JSON must leave both the object and the saved record equal to the state
    // before.
    EXPECT_TRUE(s == before);
    EXPECT_TRUE(loaded() == before);
}

TEST_P(SettingsJson, AnErrorChangesNothing)
{
    // Each case pairs a rejected JSON document with a fragment that the error text must contain.
    // The first cases show that Seq and Records, which scalarNames leaves out, are refused like
    // any unknown name. The last case puts a valid CompanyName before a bad currency, to show that
    // applying is all or nothing.
    const struct {
        const char *json;
        const char *message; // part of the error
    } cases[] = {
        {R"({"Colour":1})", "unknown settings member \"Colour\""},
        {R"({"Seq":1})", "unknown settings member \"Seq\""},
        {R"({"Records":"x"})", "unknown settings member \"Records\""},
        {R"({"currencies":[{"index":160,"name":"X"}]})", "from 0 to 159"},
        {R"({"currencies":[{"index":-1,"name":"X"}]})", "from 0 to 159"},
        {R"({"currencies":[{"name":"X"}]})", "\"index\""},
        {R"({"currencies":[{"index":1,"decimals":2}]})", "a currency needs a name"},
        {R"({"currencies":[{"index":0,"name":""}]})", "a currency needs a name"},
        {R"({"currencies":[{"index":1,"name":"X","decimals":11}]})", "from 0 to 10"},
        {R"({"currencies":[{"index":1,"name":"X","decimals":1.5}]})", "from 0 to 10"},
        {R"({"currencies":[{"index":1,"name":"X","symbol":"ABCDEFGHIJK"}]})", "too long"},
        {R"({"currencies":[{"index":1,"name":"X","rate":"3"}]})", "must be a number"},
        {R"({"currencies":[{"index":1,"name":"X","colour":1}]})", "not a currency field"},
        {R"({"currencies":{"index":1}})", "must be an array"},
        {R"({"currencies":[5]})", "must be an object"},
        {R"({"carats":[{"index":101,"factor":1}]})", "from 0 to 100"},
        {R"({"carats":[{"index":2,"name":"0123456789"}]})", "too long"},
        {R"({"carats":[{"index":2,"main":1}]})", "true or false"},
        {R"({"stores":"Main"})", "array"},
        {R"({"stores":[1]})", "must be a text"},
        {R"({"stores":["123456789012345678901234567890123456789012345678901"]})", "too long"},
        {R"({"accounts":{"Bank":"1101"}})", "unknown default account \"Bank\""},
        {R"({"accounts":{"Sales":"9999"}})", "no account has the code \"9999\""},
        {R"({"accounts":{"Sales":-3}})", "account code"},
        {R"({"accounts":{"Sales":true}})", "account code"},
        {R"({"accounts":["Sales"]})", "must be an object"},
        {R"({"options":{"100":true}})", "from 0 to 99"},
        {R"({"options":{"x":true}})", "from 0 to 99"},
        {R"({"options":{"3":1}})", "true or false"},
        {R"({"DefCarat":"1"})", "whole number"},
        {R"({"DefCarat":101})", "from 0 to 100"},
        {R"({"ProdCostCur":160})", "from 0 to 159"},
        {R"({"StoresCount":101})", "from 0 to 100"},
        {R"({"PriceDecimal":256})", "from 0 to 255"},
        {R"({"InvHeaderFontSize":2.5})", "whole number"},
        {R"({"Locked":1})", "true or false"},
        {R"({"GoldLoss":"2"})", "must be a number"},
        {R"({"Ext":"jpeg2"})", "too long"},
        {R"({"CompanyName":"New name","currencies":[{"index":200,"name":"Late"}]})", "from 0 to 159"},
    };
    // Sets a real account on Sales and saves, so the saved record and s agree and the "Sales"
    // cases have a value they must not change.
    const int seq = addAccount(QStringLiteral("1101"));
    s.block.setDefaultAccount(DefaultAccount::Sales, seq);
    ScriptedPrompt prompt;
    ASSERT_TRUE(s.save(m_db, prompt, folder()));
    const Settings before = s;
    // Row count before the loop. No failed apply may add a FileDefs record.
    const qint64 records = rows("FileDefs");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.json);
        QString err;
        EXPECT_FALSE(s.applyJson(m_db, parse(c.json), &err));
        EXPECT_TRUE(err.contains(QLatin1String(c.message))) << err.toStdString();
        // Checked after every case, so a partial change made by one case cannot be hidden by a
        // later one.
        EXPECT_TRUE(s == before);
    }
    EXPECT_EQ(rows("FileDefs"), records);
    EXPECT_TRUE(loaded() == before);
}

TEST_P(SettingsJson, AnUnnamedMainCurrencyIsRefusedAsByTheWindow)
{
    // A fresh Settings has no name on currency 0, so any apply must fail the same check that
    // save() applies.
    Settings fresh;
    fresh.DataPath = folder();
    QString err;
    EXPECT_FALSE(fresh.applyJson(m_db, parse(R"({"currencies":[{"index":1,"name":"Euro"}]})"), &err));
    // The error text matches the one save() reports through a prompt for an unnamed main currency.
    EXPECT_EQ(err, QStringLiteral("Please Check Defs"));
    EXPECT_TRUE(fresh.block.currencyName(1).isEmpty());
    // Only the fixture's row remains: the refused apply wrote nothing.
    EXPECT_EQ(rows("FileDefs"), 1);
}

TEST_P(SettingsJson, AccountsByCodeBySeqAndCleared)
{
    const int a = addAccount(QStringLiteral("4101"));
    const int b = addAccount(QStringLiteral("1101"));
    QString err;
    // Codes are looked up in FileAcc ("4101" to a, "1101" to b). A number such as 5 is taken as a
    // Seq and stored without a lookup.
    ASSERT_TRUE(s.applyJson(m_db, parse(R"({"accounts":{"Sales":"4101","Cash":"1101","Gold Stock":5}})"), &err))
        << err.toStdString();
    EXPECT_EQ(s.block.defaultAccount(DefaultAccount::Sales), a);
    EXPECT_EQ(s.block.defaultAccount(DefaultAccount::Cash), b);
    EXPECT_EQ(s.block.defaultAccount(DefaultAccount::GoldStock), 5);
    // An empty code and a 0 both clear an account. Cash is not named, so it keeps b.
    ASSERT_TRUE(s.applyJson(m_db, parse(R"({"accounts":{"Sales":"","Gold Stock":0}})"), &err)) << err.toStdString();
    EXPECT_EQ(s.block.defaultAccount(DefaultAccount::Sales), 0);
    EXPECT_EQ(s.block.defaultAccount(DefaultAccount::GoldStock), 0);
    EXPECT_EQ(s.block.defaultAccount(DefaultAccount::Cash), b) << "accounts not given stay";
    // Cleared accounts are left out of the printed map, so only Cash is printed.
    EXPECT_EQ(s.toJson(m_db).value(QStringLiteral("accounts")).toObject(), parse(R"({"Cash":"1101"})"));
}

ORV_BOTH_BACKENDS(SettingsJson);

} // namespace
} // namespace orv
