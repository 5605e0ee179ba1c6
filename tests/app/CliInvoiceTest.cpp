/*
 * Tests the command-line tool end to end for invoices and payments. Each test posts JSON documents
 * through the fixture's post helper, reads the JSON reply through result, and checks the stored
 * tables through dump and the gold card's running weight through goldWeight. The remove helper
 * adds the delete command, so a test can post, inspect and delete inside one folder. The
 * assertions count rows and expect Num 1 for the first document, so they rely on every table being
 * empty when each test starts. Failed assertions print the tool's standard error, so a refused
 * document shows its own reason.
 */
#include "posting/Posting.h"
#include "posting/Stock.h"
#include "shell/Books.h"
#include "store/Prompt.h"
#include "support/CliBooksFixture.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace orv {
namespace {

using test::CliRun;

class CliInvoiceTest : public test::CliBooksFixture {
protected:
    // Runs "delete <folder> <what> <seq>", where what is a document name such as invoice or
    // payment and seq is the Seq the tool reported on saving.
    CliRun remove(const char *what, int seq)
    {
        return test::runCli({QStringLiteral("delete"), folder(), QLatin1String(what), QString::number(seq)});
    }
};

// A cash sale (PayType 1) with two lines of the card G21 to the customer account 110202, 12.5 g in
// all, with a Discount of 5; the tests below check their totals and weights against these numbers.
const QByteArray kSale = R"({"document":"invoice","Kind":2,"Date":"2026-03-01","AccSeq":"110202","Discount":5,
    "PayType":1,"Remarks":"cli",
    "lines":[{"ProdSeq":"G21","Weight":10,"Price":60,"TotWage":40},{"ProdSeq":"G21","Weight":2.5,"Price":58}]})";

TEST_P(CliInvoiceTest, ASaleIsPostedAndDeleted)
{
    // The sale must save with exit code 0 before anything else is checked, since every later
    // assertion reads what it stored.
    const CliRun sale = post(kSale);
    ASSERT_EQ(sale.exitCode, 0) << sale.err.toStdString();
    const QJsonObject saved = result(sale);
    EXPECT_EQ(saved.value(QStringLiteral("action")).toString(), QStringLiteral("added"));
    EXPECT_EQ(saved.value(QStringLiteral("Num")).toInt(), 1);
    // 745 is 10 × 60 plus 2.5 × 58, that is 600 + 145, and the Net of 740 below is that less the
    // Discount of 5.
    EXPECT_DOUBLE_EQ(saved.value(QStringLiteral("Amount")).toDouble(), 745);
    EXPECT_DOUBLE_EQ(saved.value(QStringLiteral("Net")).toDouble(), 740);
    EXPECT_DOUBLE_EQ(saved.value(QStringLiteral("PayAmount")).toDouble(), 740) << "cash: the whole net total";
    // The detail table is expected to hold one row per line, in the order given, with the card
    // code G21 stored as the fixture's goldSeq and the invoice's Kind copied onto each line.
    const QJsonArray lines = dump("FileInvD");
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0].toObject().value(QStringLiteral("ProdSeq")).toInt(), goldSeq);
    EXPECT_EQ(lines[0].toObject().value(QStringLiteral("Kind")).toInt(), 2);
    EXPECT_EQ(dump("FileEnt").size(), 5) << "sales, customer, discount and the cash payment's two lines";
    // A sale lowers the card's weight by what was sold: 10 + 2.5 g gives -12.5.
    EXPECT_DOUBLE_EQ(goldWeight(), -12.5);

    // Deleting by the reported Seq must undo every table the sale touched and bring the gold
    // weight back to 0; deleting a Seq that was never saved, 999, must fail.
    const CliRun gone = remove("invoice", saved.value(QStringLiteral("Seq")).toInt());
    ASSERT_EQ(gone.exitCode, 0) << gone.err.toStdString();
    EXPECT_TRUE(dump("FileInvH").isEmpty());
    EXPECT_TRUE(dump("FileInvD").isEmpty());
    EXPECT_TRUE(dump("FileEnt").isEmpty());
    EXPECT_DOUBLE_EQ(goldWeight(), 0);
    EXPECT_NE(remove("invoice", 999).exitCode, 0);
}

TEST_P(CliInvoiceTest, QuestionsAreAnsweredFromTheDocument)
{
    ASSERT_EQ(post(kSale).exitCode, 0);
    // A second document with Num 1 names the invoice already saved, so the tool has a question to
    // ask; the JSON is left open so each post below can append its own answers member and the
    // closing brace.
    const QByteArray again = R"({"document":"invoice","Kind":2,"Num":1,"Date":"2026-03-02","AccSeq":"110202",)"
                             R"("lines":[{"ProdSeq":"G21","Weight":1,"Price":60}])";
    const CliRun unanswered = post(again + "}");
    // With no answers given, the question ends the run with an error naming it, and the header
    // count and gold weight prove nothing was written.
    EXPECT_NE(unanswered.exitCode, 0);
    EXPECT_TRUE(unanswered.err.contains(QStringLiteral("Do you want to modify current invoice ?")))
        << unanswered.err.toStdString();
    EXPECT_EQ(dump("FileInvH").size(), 1);
    EXPECT_DOUBLE_EQ(goldWeight(), -12.5) << "nothing written";

    // An answer that is neither yes nor no is refused and echoed back in the error.
    const CliRun wrong = post(again + R"(,"answers":["maybe"]})");
    EXPECT_NE(wrong.exitCode, 0);
    EXPECT_TRUE(wrong.err.contains(QStringLiteral("maybe"))) << wrong.err.toStdString();

    // Answering no saves the document as a new invoice under the next number, 2, instead of
    // changing invoice 1.
    const CliRun no = post(again + R"(,"answers":["no"]})");
    ASSERT_EQ(no.exitCode, 0) << no.err.toStdString();
    EXPECT_EQ(result(no).value(QStringLiteral("Num")).toInt(), 2) << "No: the next number";

    // Answering yes replaces invoice 1, so there are still two headers and the weight is 1 g for
    // each invoice: -2.
    const CliRun yes = post(again + R"(,"answers":["yes"]})");
    ASSERT_EQ(yes.exitCode, 0) << yes.err.toStdString();
    EXPECT_EQ(result(yes).value(QStringLiteral("action")).toString(), QStringLiteral("modified"));
    EXPECT_EQ(dump("FileInvH").size(), 2);
    EXPECT_DOUBLE_EQ(goldWeight(), -2) << "invoice 1 now sells 1 g, invoice 2 another 1 g";
}

TEST_P(CliInvoiceTest, AFailingDocumentWritesNothingAndSaysWhy)
{
    struct Case {
        const char *name;
        QByteArray json;
        QString message;
    };
    // Each case breaks one rule of an invoice or payment document and gives part of the error the
    // tool must print; the documents differ in Kind and members so that each one reaches a
    // different check.
    const Case cases[] = {
        {"unbalanced", R"({"document":"invoice","Kind":2,"Date":"2026-03-01","AccSeq":"110202","GoldEntry":true,
            "GDis_Amount":0.003,"lines":[{"ProdSeq":"G21","Weight":10.006,"GramPrice":100}]})",
         QStringLiteral("Entry not balanced.")},
        {"total typed", R"({"document":"invoice","Kind":2,"Date":"2026-03-01","Amount":5,"lines":[]})",
         QStringLiteral("Amount cannot be given: the system keeps it")},
        {"unknown item", R"({"document":"invoice","Kind":0,"Date":"2026-03-01","AccSeq":"110202",
            "lines":[{"ProdSeq":"NOPE","Weight":1}]})",
         QStringLiteral("lines 1: ProdSeq names no gold card: none has the code NOPE")},
        {"empty", R"({"document":"invoice","Kind":0,"Date":"2026-03-01","AccSeq":"110202","lines":[]})",
         QStringLiteral("Empty invoice not allowed.")},
        {"no customer", R"({"document":"invoice","Kind":2,"Date":"2026-03-01","lines":[{"ProdSeq":"G21","Weight":1}]})",
         QStringLiteral("Please select account.")},
        {"main account", R"({"document":"invoice","Kind":2,"Date":"2026-03-01","AccSeq":"1102","lines":[]})",
         QStringLiteral("AccSeq names the main account 1102")},
        {"transfer to itself", R"({"document":"invoice","Kind":8,"Date":"2026-03-01",
            "lines":[{"ProdSeq":"G21","Weight":1,"Store":0,"ToStore":0}]})",
         QStringLiteral("a transfer line needs Store and ToStore")},
        {"account in a stock invoice", R"({"document":"invoice","Kind":6,"Date":"2026-03-01","AccSeq":"110202"})",
         QStringLiteral("AccSeq has no place in a Stock Invoice invoice")},
        {"payment without account", R"({"document":"payment","Date":"2026-03-01","Amount":5})",
         QStringLiteral("Account is missing")},
        {"gold payment without card", R"({"document":"payment","Date":"2026-03-01","Kind":true,"Account":"110202"})",
         QStringLiteral("GoldSeq is missing")},
    };
    // SCOPED_TRACE tags every failure with the case name, since all cases share the same
    // assertions.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const CliRun r = post(c.json);
        EXPECT_NE(r.exitCode, 0);
        EXPECT_TRUE(r.err.contains(c.message)) << r.err.toStdString();
    }
    // Checked after the whole loop: none of the refused documents, in any order, may leave a
    // header, line, entry, payment or gold movement behind.
    EXPECT_TRUE(dump("FileInvH").isEmpty());
    EXPECT_TRUE(dump("FileInvD").isEmpty());
    EXPECT_TRUE(dump("FileEnt").isEmpty());
    EXPECT_TRUE(dump("FilePay").isEmpty());
    EXPECT_DOUBLE_EQ(goldWeight(), 0);
}

TEST_P(CliInvoiceTest, PaymentsAreAddedModifiedByNumberAndDeleted)
{
    // A cash payment (AType 0) of 120 from account 110202; saving it is expected to make one entry
    // of two lines.
    const CliRun cash = post(R"({"document":"payment","AType":0,"Date":"2026-03-05","Account":"110202","Amount":120,
        "Description":"advance"})");
    ASSERT_EQ(cash.exitCode, 0) << cash.err.toStdString();
    const QJsonObject saved = result(cash);
    EXPECT_EQ(saved.value(QStringLiteral("Num")).toInt(), 1);
    // The payment's entry number is kept so the change below can be checked against it.
    const int entry = saved.value(QStringLiteral("EntryNum")).toInt();
    QJsonArray lines = dump("FileEnt");
    ASSERT_EQ(lines.size(), 2);
    EXPECT_DOUBLE_EQ(lines[0].toObject().value(QStringLiteral("Amount")).toDouble(), 120);
    EXPECT_EQ(lines[0].toObject().value(QStringLiteral("MoveType")).toInt(), 3);

    // Only Num and Amount are given: the tool finds payment 1 by number and must change it in
    // place, keeping the same entry and the same two entry lines, now for 150.
    const CliRun modified = post(R"({"document":"payment","AType":0,"Num":1,"Amount":150})");
    ASSERT_EQ(modified.exitCode, 0) << modified.err.toStdString();
    EXPECT_EQ(result(modified).value(QStringLiteral("action")).toString(), QStringLiteral("modified"));
    EXPECT_EQ(result(modified).value(QStringLiteral("EntryNum")).toInt(), entry);
    lines = dump("FileEnt");
    ASSERT_EQ(lines.size(), 2);
    EXPECT_DOUBLE_EQ(lines[0].toObject().value(QStringLiteral("Amount")).toDouble(), 150);
    EXPECT_EQ(dump("FilePay").at(0).toObject().value(QStringLiteral("Description")).toString(),
              QStringLiteral("advance"))
        << "members not given stay as stored";

    // A gold payment of 3 g of the card G21; unlike the sale, it raises the card's weight.
    const CliRun gold = post(R"({"document":"payment","AType":1,"Kind":true,"Date":"2026-03-05","Account":"110202",
        "GoldSeq":"G21","Weight":3})");
    ASSERT_EQ(gold.exitCode, 0) << gold.err.toStdString();
    EXPECT_DOUBLE_EQ(goldWeight(), 3);

    // Deleting both payments by Seq must leave no payment, no entry line and a gold weight back at
    // 0.
    ASSERT_EQ(remove("payment", result(gold).value(QStringLiteral("Seq")).toInt()).exitCode, 0);
    ASSERT_EQ(remove("payment", saved.value(QStringLiteral("Seq")).toInt()).exitCode, 0);
    EXPECT_DOUBLE_EQ(goldWeight(), 0);
    EXPECT_TRUE(dump("FilePay").isEmpty());
    EXPECT_TRUE(dump("FileEnt").isEmpty());
}

ORV_BOTH_BACKENDS(CliInvoiceTest);

} // namespace
} // namespace orv
