/*
 * Drives the command-line tool once per step against a folder set up with samples. Each step posts
 * gold card, item or product JSON on standard input and reads tables back with dump. Tests check
 * both the printed reply (action, Seq, computed fields) and the stored rows, so what is answered
 * and what is written are covered together. Refusals must exit with 1, name the rule on standard
 * error and leave the card tables as they were. The helpers post, saved and dump wrap runCli;
 * saved also expects success and parses the reply.
 */
#include "support/CliRunner.h"
#include "support/StoreFixture.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace orv {
namespace {

using test::CliRun;

class CliStockTest : public test::StoreFixture {
protected:
    void SetUp() override
    {
        StoreFixture::SetUp();
        // Stops when the base setup skipped the test or already failed, so init runs only on a
        // fixture that set up cleanly.
        if (IsSkipped() || HasFailure())
            return;
        const CliRun init = test::runCli({QStringLiteral("init"), folder(), QStringLiteral("--samples")});
        // A fatal failure here ends SetUp, and gtest then does not run the test body.
        ASSERT_EQ(init.exitCode, 0) << init.err.toStdString();
    }

    CliRun post(const QByteArray &json)
    {
        // The "-" argument together with the json passed as input makes the tool read the document
        // from standard input.
        return test::runCli({QStringLiteral("post"), folder(), QStringLiteral("-")}, json);
    }

    QJsonObject saved(const QByteArray &json)
    {
        const CliRun r = post(json);
        // EXPECT rather than ASSERT lets a failed post still return. Output that is not a JSON
        // object parses to an empty object, so later checks fail on its missing members.
        EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
        return QJsonDocument::fromJson(r.out.toUtf8()).object();
    }

    QJsonArray dump(const char *table)
    {
        const CliRun r = test::runCli({QStringLiteral("dump"), folder(), QLatin1String(table)});
        EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
        // As in saved, output that is not a JSON array gives an empty array rather than stopping
        // the test.
        return QJsonDocument::fromJson(r.out.toUtf8()).array();
    }
};

TEST_P(CliStockTest, AGoldCardIsAddedThenModifiedByItsCode)
{
    // Kind, Karat and WageType go in as numbers. The second save leaves them out, and the dump
    // below shows they keep their first values.
    const QJsonObject add = saved(R"({"document":"gold","Code":"CH21","Kind":1,"Karat":1,"Name":"Chain","WageType":1,"GramSaleWage":12.5})");
    EXPECT_EQ(add.value(QStringLiteral("action")).toString(), QStringLiteral("added"));
    // The lowercase "ch21" still finds the card added as "CH21", so the post is a modify of the
    // same Seq rather than a second card.
    const QJsonObject modify = saved(R"({"document":"gold","Code":"ch21","Name":"Chain 21"})");
    EXPECT_EQ(modify.value(QStringLiteral("action")).toString(), QStringLiteral("modified"));
    EXPECT_EQ(modify.value(QStringLiteral("Seq")), add.value(QStringLiteral("Seq")));
    const QJsonArray cards = dump("FileGld");
    ASSERT_EQ(cards.size(), 1);
    const QJsonObject card = cards[0].toObject();
    EXPECT_EQ(card.value(QStringLiteral("Name")).toString(), QStringLiteral("Chain 21"));
    EXPECT_EQ(card.value(QStringLiteral("Kind")).toInt(), 1);
    EXPECT_EQ(card.value(QStringLiteral("WageType")).toInt(), 1);
    EXPECT_DOUBLE_EQ(card.value(QStringLiteral("GramSaleWage")).toDouble(), 12.5);
    // Adding the gold card also wrote one FileGoldInv row, and the modify did not add another.
    EXPECT_EQ(dump("FileGoldInv").size(), 1);
}

TEST_P(CliStockTest, AFailingCardDocumentWritesNothing)
{
    struct Case {
        const char *json;
        const char *message;
    };
    // Each case breaks one rule: an empty code, a field the system keeps, an unknown karat, a
    // member the document lacks, a non-numeric value, an unchosen type or Carat given as -1, or a
    // supplier code with no account.
    const Case cases[] = {
        {R"({"document":"gold","Code":"","Karat":1})", "Please fill code"},
        {R"({"document":"gold","Code":"G1","WeightCur":5})", "WeightCur cannot be given: the system keeps it"},
        {R"({"document":"gold","Code":"G1","Karat":99})", "Karat 99 is not a carat of these books"},
        {R"({"document":"gold","Code":"G1","Colour":1})", "Colour is not a member of this document"},
        {R"({"document":"item","Code":"D1","Price":"a lot"})", "Price must be a number"},
        {R"({"document":"item","Code":"D1","CurBal":3})", "CurBal cannot be given: the system keeps it"},
        {R"({"document":"product","Code":"P1","Kind":1,"Type":-1})", "Please choose type"},
        {R"({"document":"product","Code":"P1","Carat":-1})", "Please choose Carat"},
        {R"({"document":"product","Code":"P1","Supplier":"nope"})", "Supplier names no account: no account has the code nope"},
        {R"({"document":"product","Code":"P1","InvQty":3})", "InvQty cannot be given: the system keeps it"},
    };
    for (const Case &c : cases) {
        const CliRun r = post(c.json);
        EXPECT_EQ(r.exitCode, 1) << c.json;
        // Only a substring of standard error is matched, so the full message may carry more around
        // it.
        EXPECT_TRUE(r.err.contains(QLatin1String(c.message))) << c.json << "\n" << r.err.toStdString();
    }
    // None of the ten refused posts leaves a row in any card table. That includes FileProdHlp,
    // which a product save also fills.
    EXPECT_TRUE(dump("FileGld").isEmpty());
    EXPECT_TRUE(dump("FileDmd").isEmpty());
    EXPECT_TRUE(dump("FilePrd").isEmpty());
    EXPECT_TRUE(dump("FileProdHlp").isEmpty());
}

TEST_P(CliStockTest, AnItemBarcodeBelongsToOneItem)
{
    saved(R"({"document":"item","Code":"D1","Name":"Round 1ct","Class":0,"Price":1500,"Barcode":"X1","Brand":"Acme"})");
    // The barcode match ignores case, so "x1" on D2 collides with D1's "X1".
    const CliRun r = post(R"({"document":"item","Code":"D2","Barcode":"x1"})");
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("Barcode is already existing with another item."))) << r.err.toStdString();
    // The refused D2 added neither an item row nor a details row. The one details row is D1's,
    // with the Brand given on add.
    EXPECT_EQ(dump("FileDmd").size(), 1);
    const QJsonArray details = dump("FileItemDetails");
    ASSERT_EQ(details.size(), 1);
    EXPECT_EQ(details[0].toObject().value(QStringLiteral("Brand")).toString(), QStringLiteral("Acme"));
    // The item itself keeps its barcode when modified.
    EXPECT_EQ(saved(R"({"document":"item","Code":"D1","Barcode":"X1","Price":1600})").value(QStringLiteral("action")),
              QStringLiteral("modified"));
}

TEST_P(CliStockTest, AProductIsPricedOnSaveAndKeepsItsKind)
{
    const QJsonObject add = saved(R"({"document":"product","Code":"G100","Kind":1,"Carat":1,"GoldWeight":10,
                                      "Handcraft":100,"Others":20,"Name":"Bangle"})");
    EXPECT_EQ(add.value(QStringLiteral("action")).toString(), QStringLiteral("added"));
    // Handcraft 100 plus Others 20 make 120, so a Cost above that shows more than those two was
    // priced in.
    EXPECT_GT(add.value(QStringLiteral("Cost")).toDouble(), 120);
    const QJsonArray rows = dump("FilePrd");
    ASSERT_EQ(rows.size(), 1);
    // No Weight was posted, yet the stored Weight equals the GoldWeight of 10.
    EXPECT_DOUBLE_EQ(rows[0].toObject().value(QStringLiteral("Weight")).toDouble(), 10);
    EXPECT_TRUE(rows[0].toObject().value(QStringLiteral("OldProd")).toBool());
    ASSERT_EQ(dump("FileProdHlp").size(), 1);

    // Changing Kind on an existing product is refused. The later modify omits Kind, and Kind stays
    // 1.
    const CliRun kind = post(R"({"document":"product","Code":"G100","Kind":0})");
    EXPECT_EQ(kind.exitCode, 1);
    EXPECT_TRUE(kind.err.contains(QStringLiteral("Product kind could not be changed."))) << kind.err.toStdString();
    const QJsonObject renamed = saved(R"({"document":"product","Code":"G100","Name":"Bangle 21"})");
    EXPECT_EQ(renamed.value(QStringLiteral("action")).toString(), QStringLiteral("modified"));
    EXPECT_EQ(dump("FilePrd")[0].toObject().value(QStringLiteral("Kind")).toInt(), 1);
    // The rename reaches FileProdHlp too, so the two product tables agree on Name.
    EXPECT_EQ(dump("FileProdHlp")[0].toObject().value(QStringLiteral("Name")).toString(), QStringLiteral("Bangle 21"));

    // Products take the key "BarCode", not the item's "Barcode". A second product may not reuse
    // B1, so FilePrd ends with G100 and W1 only.
    const CliRun barcode1 = post(R"({"document":"product","Code":"W1","Kind":2,"BarCode":"B1"})");
    EXPECT_EQ(barcode1.exitCode, 0) << barcode1.err.toStdString();
    const CliRun barcode2 = post(R"({"document":"product","Code":"W2","Kind":2,"BarCode":"B1"})");
    EXPECT_EQ(barcode2.exitCode, 1);
    EXPECT_TRUE(barcode2.err.contains(QStringLiteral("Barcode is used for different item."))) << barcode2.err.toStdString();
    EXPECT_EQ(dump("FilePrd").size(), 2);
}

TEST_P(CliStockTest, AProductCarriesItsStoneLinesByItemCodeOrSeq)
{
    // round keeps RD's Seq, so the second stone line can name the same item by number instead of
    // by code.
    const int round = saved(R"({"document":"item","Code":"RD","Class":0,"Price":1000})").value(QStringLiteral("Seq")).toInt();
    saved(R"({"document":"item","Code":"EM","Class":1,"Price":300})");
    const QByteArray diamond = QByteArrayLiteral(R"({"document":"product","Code":"D1","Kind":0,"Carat":1,"Type":0,
        "GoldWeight":5,"stones":[{"DiamSeq":"RD","Qty":4,"Weight":0.5},{"DiamSeq":)")
                               + QByteArray::number(round) + R"(,"Qty":1,"Weight":0.2,"Price":1200}]})";
    // The first stone line gives no Price and takes the item's 1000. The second gives 1200, which
    // is kept.
    saved(diamond);
    QJsonArray lines = dump("FilePrdDmd");
    ASSERT_EQ(lines.size(), 2);
    EXPECT_DOUBLE_EQ(lines[0].toObject().value(QStringLiteral("Price")).toDouble(), 1000); // the item's price
    EXPECT_EQ(lines[0].toObject().value(QStringLiteral("Qty")).toInt(), 4);
    EXPECT_TRUE(lines[0].toObject().value(QStringLiteral("OldDiam")).toBool());
    EXPECT_DOUBLE_EQ(lines[1].toObject().value(QStringLiteral("Price")).toDouble(), 1200);

    // Without "stones" a modify keeps the lines; with them it replaces them.
    saved(R"({"document":"product","Code":"D1","Name":"Ring"})");
    // Comparing whole arrays shows every field of both lines survived, not just their count.
    EXPECT_EQ(dump("FilePrdDmd"), lines);
    saved(R"({"document":"product","Code":"D1","stones":[{"DiamSeq":"EM","Qty":2,"Weight":0.3}]})");
    lines = dump("FilePrdDmd");
    ASSERT_EQ(lines.size(), 1);
    EXPECT_DOUBLE_EQ(lines[0].toObject().value(QStringLiteral("Price")).toDouble(), 300);

    struct Case {
        const char *json;
        const char *message;
    };
    // Each post targets D1 and must be refused without touching its lines: stones that is not an
    // array, a line without DiamSeq, an unknown code, a field the system keeps, and an oversized
    // Weight, where only the field name is matched.
    const Case cases[] = {
        {R"({"document":"product","Code":"D1","stones":{"DiamSeq":"EM"}})", "stones must be a list of stone lines"},
        {R"({"document":"product","Code":"D1","stones":[{"Qty":1}]})", "stones[0] needs DiamSeq"},
        {R"({"document":"product","Code":"D1","stones":[{"DiamSeq":"NONE"}]})", "stones[0] DiamSeq names no item"},
        {R"({"document":"product","Code":"D1","stones":[{"DiamSeq":"EM","Calc":true}]})",
         "stones[0] Calc cannot be given: the system keeps it"},
        {R"({"document":"product","Code":"D1","stones":[{"DiamSeq":"EM","Weight":1e9}]})", "Weight"},
    };
    for (const Case &c : cases) {
        const CliRun r = post(c.json);
        EXPECT_EQ(r.exitCode, 1) << c.json;
        EXPECT_TRUE(r.err.contains(QLatin1String(c.message))) << c.json << "\n" << r.err.toStdString();
    }
    // lines still holds the single EM line, so no refused post changed it.
    EXPECT_EQ(dump("FilePrdDmd"), lines);
}

// TEST_P suites need an instantiation, and this macro supplies it for the fixture.
ORV_BOTH_BACKENDS(CliStockTest);

} // namespace
} // namespace orv
