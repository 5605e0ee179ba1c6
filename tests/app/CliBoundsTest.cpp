/*
 * Tests the command-line posting path with JSON documents that carry values or dates the books
 * cannot hold, or document numbers at the 32-bit limit. post() sends one document and gives back
 * its exit code and error text; dump() gives a table's rows as JSON. Each refusal must exit
 * non-zero and name the field at fault. Tables and account balances must stay as the accepted
 * documents left them.
 */
#include "posting/Posting.h"
#include "posting/StockCards.h"
#include "store/Prompt.h"
#include "shell/Books.h"
#include "support/CliBooksFixture.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace orv {
namespace {

using test::CliRun;

// Values and dates a jeweller's books cannot hold, and numbers at their end.
class CliBoundsTest : public test::CliBooksFixture {
protected:
    // Every balance of every account, as the store holds them.
    QString balances()
    {
        // Collects six totals per account with 17 significant digits, so any change in a double
        // shows. The values are joined with commas and compared as one string before and after.
        QStringList out;
        for (const QJsonValue &v : dump("FileAcc")) {
            const QJsonObject a = v.toObject();
            for (const char *f : {"cbCash", "cbGold", "CashTotDe", "CashTotCr", "GoldTotDe", "GoldTotCr"})
                out << QString::number(a.value(QLatin1String(f)).toDouble(), 'g', 17);
        }
        return out.join(QLatin1Char(','));
    }
};

TEST_P(CliBoundsTest, AValueOrDateOutsideTheBooksIsRefusedNamingTheFieldAndWritesNothing)
{
    struct Case {
        const char *name;
        QByteArray json;
        QString message;
    };
    // A two-line entry template: %1 takes the date, and %2 takes the same amount on the debit and
    // the credit side, so each generated entry balances.
    const QByteArray entry = R"({"document":"entry","Date":"%1","lines":[)"
                             R"({"Account":"110101","Debit":true,"Amount":%2},)"
                             R"({"Account":"210101","Debit":false,"Amount":%2}]})";
    auto entryWith = [&](const char *date, const char *amount) {
        // replace() works on a fresh copy each time, so entry itself keeps its placeholders.
        return QByteArray(entry).replace("%1", date).replace("%2", amount);
    };
    // The same refusal text is expected for every date outside the allowed range, whichever
    // document carries it.
    const QString dates = QStringLiteral("Date must be a date from 1900-01-01 to 2199-12-31");
    // Each case checks only a substring of the error. For example, 1000000000001 is one above a
    // trillion and must be refused as Amount. In the line-total case neither weight nor price
    // exceeds a trillion, yet the expected refusal is on the line's Total.
    const Case cases[] = {
        {"entry amount overflows", entryWith("2026-03-01", "1e308"), QStringLiteral("Amount must lie between")},
        {"entry amount above a trillion", entryWith("2026-03-01", "1000000000001"),
         QStringLiteral("Amount must lie between")},
        {"entry on the day count 0", entryWith("1899-12-30", "10"), dates},
        {"entry after 2199", entryWith("2200-01-01", "10"), dates},
        {"payment amount overflows",
         R"({"document":"payment","Date":"2026-03-01","Account":"110202","Amount":1e308})",
         QStringLiteral("Amount must lie between")},
        {"payment rate overflows",
         R"({"document":"payment","Date":"2026-03-01","Account":"110202","Amount":5,"Cur":0,"CashKind":true,)"
         R"("RecWeight":1e300,"Carat":1})",
         QStringLiteral("RecWeight must lie between")},
        {"gold payment weight overflows",
         R"({"document":"payment","Date":"2026-03-01","Kind":true,"Account":"110202","GoldSeq":"G21","Weight":1e308})",
         QStringLiteral("Weight must lie between")},
        {"payment before 1900", R"({"document":"payment","Date":"1899-12-30","Account":"110202","Amount":5})", dates},
        {"product gold weight overflows", R"({"document":"product","Code":"P1","Kind":0,"Carat":0,"GoldWeight":1e308})",
         QStringLiteral("GoldWeight must lie between")},
        {"sale weight overflows",
         R"({"document":"invoice","Kind":2,"Date":"2026-03-01","AccSeq":"110202","lines":[)"
         R"({"ProdSeq":"G21","Weight":1e308,"Price":60}]})",
         QStringLiteral("lines 1: Weight must lie between")},
        {"sale line total overflows",
         R"({"document":"invoice","Kind":2,"Date":"2026-03-01","AccSeq":"110202","lines":[)"
         R"({"ProdSeq":"G21","Weight":9000000,"Price":900000000}]})",
         QStringLiteral("lines 1: Total must lie between")},
        {"sale on the day count 0",
         R"({"document":"invoice","Kind":2,"Date":"1899-12-30","AccSeq":"110202","lines":[)"
         R"({"ProdSeq":"G21","Weight":1,"Price":60}]})",
         dates},
        {"gold card wage overflows", R"({"document":"gold","Code":"G2","Karat":0,"GramSaleWage":1e308})",
         QStringLiteral("GramSaleWage must lie between")},
    };
    // The balances before any refused document, compared again at the end.
    const QString before = balances();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const CliRun r = post(c.json);
        EXPECT_NE(r.exitCode, 0);
        EXPECT_TRUE(r.err.contains(c.message)) << r.err.toStdString();
    }
    EXPECT_TRUE(dump("FileEnt").isEmpty());
    EXPECT_TRUE(dump("FilePay").isEmpty());
    EXPECT_TRUE(dump("FileInvH").isEmpty());
    EXPECT_TRUE(dump("FileInvD").isEmpty());
    EXPECT_TRUE(dump("FilePrd").isEmpty());
    // Only the fixture's own gold card stays, with WeightCur 0: no refused sale moved it, and the
    // refused card G2 was not added.
    EXPECT_EQ(dump("FileGld").size(), 1);
    EXPECT_EQ(dump("FileGld").at(0).toObject().value(QStringLiteral("WeightCur")).toDouble(), 0);
    EXPECT_EQ(balances(), before);
}

TEST_P(CliBoundsTest, NumbersStopAtTheirLimitWithAClearRefusal)
{
    // 2147483647 is the largest 32-bit int. A payment with that number posts, and the next
    // payment, posted without Num, has no number left.
    const CliRun lastPayment = post(
        R"({"document":"payment","Num":2147483647,"Date":"2026-03-01","Account":"110202","Amount":5})");
    ASSERT_EQ(lastPayment.exitCode, 0) << lastPayment.err.toStdString();
    const CliRun nextPayment = post(R"({"document":"payment","Date":"2026-03-01","Account":"110202","Amount":5})");
    EXPECT_NE(nextPayment.exitCode, 0);
    EXPECT_TRUE(nextPayment.err.contains(QStringLiteral("No number is left for new Payments")))
        << nextPayment.err.toStdString();
    EXPECT_EQ(dump("FilePay").size(), 1);

    // Both lines carry 5, so the entry balances.
    const QByteArray lines = R"("lines":[{"Account":"110101","Debit":true,"Amount":5},)"
                             R"({"Account":"210101","Debit":false,"Amount":5}]})";
    // After an entry numbered 2147483647, both a new entry and a payment with AType 1 are refused
    // with the Entries message. That payment kind therefore draws an entry number too.
    const CliRun last = post(R"({"document":"entry","EntryNum":2147483647,"Date":"2026-03-01",)" + lines);
    ASSERT_EQ(last.exitCode, 0) << last.err.toStdString();
    for (const QByteArray &json :
         {QByteArray(R"({"document":"entry","Date":"2026-03-01",)" + lines),
          QByteArray(R"({"document":"payment","AType":1,"Date":"2026-03-01","Account":"110202","Amount":5})")}) {
        const CliRun next = post(json);
        EXPECT_NE(next.exitCode, 0);
        EXPECT_TRUE(next.err.contains(QStringLiteral("No number is left for new Entries"))) << next.err.toStdString();
    }
    // The row counts stay at what the accepted payment and entry left; refused posts add no rows.
    EXPECT_EQ(dump("FileEnt").size(), 4);
    EXPECT_EQ(dump("FilePay").size(), 1);
}

TEST_P(CliBoundsTest, InvoiceNumbersStopAtTheirLimit)
{
    const QByteArray sale = R"({"document":"invoice","Kind":2,"Date":"2026-03-01","AccSeq":"110202",)"
                            R"("lines":[{"ProdSeq":"G21","Weight":1,"Price":60}])";
    // The sale template lacks its closing brace, so each post appends either a Num field or just
    // the brace.
    const CliRun last = post(sale + R"(,"Num":2147483647})");
    ASSERT_EQ(last.exitCode, 0) << last.err.toStdString();
    const CliRun next = post(sale + "}");
    EXPECT_NE(next.exitCode, 0);
    EXPECT_TRUE(next.err.contains(QStringLiteral("No number is left for new Invoices"))) << next.err.toStdString();
    const QJsonArray heads = dump("FileInvH");
    ASSERT_EQ(heads.size(), 1);
    // The single head left is the sale numbered 2147483647; the refused sale added none.
    EXPECT_EQ(heads[0].toObject().value(QStringLiteral("Num")).toInt(), 2147483647);
}

ORV_BOTH_BACKENDS(CliBoundsTest);

} // namespace
} // namespace orv
