/*
 * Runs the `code` and `barcode` commands, which propose the next product code and the first free
 * barcode of a day, against books set up by CliBooksFixture. Products are added through `post`
 * where a case needs them. A store snapshot taken before each read and compared after it shows
 * that the commands write nothing. Further tests cover option errors and their exit codes, the
 * ProductCard right required once the folder has users, and a folder with no store.
 */
#include "shell/Rights.h"
#include "shell/Users.h"
#include "support/CliBooksFixture.h"
#include "support/StoreSnapshot.h"

namespace orv {
namespace {

using test::CliRun;
using test::runCli;

// The sample classes: 1 "Rings" (prefix RG), 2 "Earrings" (ER) ...
class CliProductsTest : public test::CliBooksFixture {
protected:
    // The folder goes right after the command name and the options follow; the refusal test shows
    // that the other order is rejected.
    CliRun code(const QStringList &options) { return runCli(QStringList{QStringLiteral("code"), folder()} + options); }
    CliRun barcode(const QStringList &options = {})
    {
        return runCli(QStringList{QStringLiteral("barcode"), folder()} + options);
    }
    // Posts a minimal product with Carat 0 and GoldWeight 1; with no barcode given, BarCode is an
    // empty string in the document.
    void addProduct(const QString &code, int kind, int type, const QString &barcode = QString())
    {
        const CliRun r = post(QStringLiteral(R"({"document":"product","Code":"%1","Kind":%2,"Type":%3,"Carat":0,)"
                                             R"("GoldWeight":1,"BarCode":"%4"})")
                                  .arg(code)
                                  .arg(kind)
                                  .arg(type)
                                  .arg(barcode)
                                  .toUtf8());
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    }
    // Trimming drops the newline the commands print after their answer.
    static QString line(const CliRun &r) { return r.out.trimmed(); }
};

TEST_P(CliProductsTest, CodePrintsWhatAutoCodeProposes)
{
    // With no products yet, kind 0 in class 1 starts at 0001 behind the leading D and the class
    // prefix RG.
    EXPECT_EQ(line(code({QStringLiteral("--kind"), QStringLiteral("0"), QStringLiteral("--class"), QStringLiteral("1")})),
              QStringLiteral("DRG0001"));
    addProduct(QStringLiteral("DRG0007"), 0, 1);
    // A lower-case code still counts: the next proposal, DRG0013, is one past 12, the highest
    // number among DRG0007 and drg0012, even though lower numbers are free.
    addProduct(QStringLiteral("drg0012"), 0, 1);
    addProduct(QStringLiteral("DER0040"), 0, 2);
    const QString before = test::storeSnapshot(info(), folder());
    // The class can be named by number or by name in any letter case; kind 1 uses the leading
    // letter G, and kind 2 with no class gives W0001.
    struct Case {
        QStringList options;
        const char *code;
    } cases[] = {
        {{QStringLiteral("--kind"), QStringLiteral("0"), QStringLiteral("--class"), QStringLiteral("1")}, "DRG0013"},
        {{QStringLiteral("--class"), QStringLiteral("rings"), QStringLiteral("--kind"), QStringLiteral("0")}, "DRG0013"},
        {{QStringLiteral("--kind"), QStringLiteral("0"), QStringLiteral("--class"), QStringLiteral("Earrings")}, "DER0041"},
        {{QStringLiteral("--kind"), QStringLiteral("1"), QStringLiteral("--class"), QStringLiteral("1")}, "GRG0001"},
        {{QStringLiteral("--kind"), QStringLiteral("2")}, "W0001"},
    };
    for (const Case &c : cases) {
        const CliRun r = code(c.options);
        EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
        EXPECT_EQ(line(r), QString::fromLatin1(c.code)) << c.options.join(' ').toStdString();
    }
    EXPECT_EQ(test::storeSnapshot(info(), folder()), before) << "code writes nothing";
}

// A day's first barcode is the last digit of the year, the month and day as MMdd, then 01. Unlike
// product codes, the first gap is filled: with 01 and 03 taken, 02 is proposed.
TEST_P(CliProductsTest, BarcodePrintsTheFirstFreeBarcodeOfTheDay)
{
    const QStringList day{QStringLiteral("--date"), QStringLiteral("2027-03-05")};
    EXPECT_EQ(line(barcode(day)), QStringLiteral("7030501"));
    addProduct(QStringLiteral("P1"), 4, 1, QStringLiteral("7030501"));
    addProduct(QStringLiteral("P2"), 4, 1, QStringLiteral("7030503"));
    const QString before = test::storeSnapshot(info(), folder());
    const CliRun r = barcode(day);
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(line(r), QStringLiteral("7030502"));

    // Today's when no date is given.
    const QDate from = QDate::currentDate();
    const QString today = line(barcode());
    const QDate to = QDate::currentDate();
    auto dayOf = [](const QDate &d) { return QString::number(d.year() % 10) + d.toString(QStringLiteral("MMdd")) + QStringLiteral("01"); };
    EXPECT_TRUE(today == dayOf(from) || today == dayOf(to)) << today.toStdString();
    EXPECT_EQ(test::storeSnapshot(info(), folder()), before) << "barcode writes nothing";
}

// Usage mistakes exit 2, while a class that names nothing exits 1; in every case nothing is
// printed to standard output. A missing --kind gets the same message as an out-of-range one, and a
// second folder argument counts as an unknown option.
TEST_P(CliProductsTest, WrongOptionsAreRefused)
{
    const struct {
        QStringList args;
        int exitCode;
        const char *message;
    } cases[] = {
        {{QStringLiteral("code"), folder(), QStringLiteral("--kind"), QStringLiteral("5")}, 2, "--kind is a product kind from 0 to 4"},
        {{QStringLiteral("code"), folder()}, 2, "--kind is a product kind from 0 to 4"},
        {{QStringLiteral("code"), folder(), QStringLiteral("--kind")}, 2, "--kind needs a value"},
        {{QStringLiteral("code"), folder(), QStringLiteral("--kind"), QStringLiteral("0"), QStringLiteral("--class"),
          QStringLiteral("Crowns")}, 1, "No product class is Crowns"},
        {{QStringLiteral("code"), folder(), QStringLiteral("--kind"), QStringLiteral("0"), QStringLiteral("--class"),
          QStringLiteral("99")}, 1, "No product class is 99"},
        {{QStringLiteral("code"), QStringLiteral("--kind"), QStringLiteral("0")}, 2, "The data folder comes before the options"},
        {{QStringLiteral("barcode"), folder(), QStringLiteral("--date"), QStringLiteral("2027-02-30")}, 2,
         "--date 2027-02-30 is not a date (YYYY-MM-DD)"},
        {{QStringLiteral("barcode"), folder(), QStringLiteral("--when"), QStringLiteral("today")}, 2, "Unknown option --when"},
        {{QStringLiteral("barcode"), folder(), folder()}, 2, "Unknown option"},
    };
    for (const auto &c : cases) {
        const CliRun r = runCli(c.args);
        EXPECT_EQ(r.exitCode, c.exitCode) << c.args.join(' ').toStdString();
        EXPECT_TRUE(r.err.contains(QLatin1String(c.message))) << r.err.toStdString();
        EXPECT_TRUE(r.out.isEmpty()) << r.out.toStdString();
    }
    // The help text is expected to list the usage of both commands.
    const CliRun help = runCli({QStringLiteral("--help")});
    EXPECT_TRUE(help.out.contains(QStringLiteral("code FOLDER --kind")));
    EXPECT_TRUE(help.out.contains(QStringLiteral("barcode FOLDER [--date YYYY-MM-DD]")));
}

TEST_P(CliProductsTest, AFolderWithUsersNeedsTheProductCardRight)
{
    {
        ScriptedPrompt prompt;
        Books books(prompt);
        QString error;
        ASSERT_TRUE(books.open(folder(), &error)) << error.toStdString();
        ASSERT_TRUE(users::setUserPassword(books, QStringLiteral("Owner"), QStringLiteral("owner pw"), fullPermissions()));
        Permissions clerk;
        clerk.set(right::Entry, true);
        ASSERT_TRUE(users::setUserPassword(books, QStringLiteral("Clerk"), QStringLiteral("clerk pw"), clerk));
    }
    for (const QStringList &args : {QStringList{QStringLiteral("code"), folder(), QStringLiteral("--kind"), QStringLiteral("1")},
                                    QStringList{QStringLiteral("barcode"), folder()}}) {
        // The password is sent as the process input after --user; the Clerk is refused with exit 1
        // and a message naming right::ProductCard, while the Owner gets a non-empty answer.
        const CliRun refused = runCli(args + QStringList{QStringLiteral("--user"), QStringLiteral("Clerk")}, "clerk pw\n");
        EXPECT_EQ(refused.exitCode, 1);
        EXPECT_TRUE(refused.err.contains(QStringLiteral("needs right %1").arg(right::ProductCard))) << refused.err.toStdString();
        EXPECT_TRUE(refused.out.isEmpty());
        const CliRun allowed = runCli(args + QStringList{QStringLiteral("--user"), QStringLiteral("Owner")}, "owner pw\n");
        EXPECT_EQ(allowed.exitCode, 0) << allowed.err.toStdString();
        EXPECT_FALSE(allowed.out.trimmed().isEmpty());
    }
}

TEST_P(CliProductsTest, NothingIsMadeWhereThereIsNoStore)
{
    // A folder from makeFolder holds no store: both commands must fail asking for init, print
    // nothing, and leave the folder as it was.
    const QString empty = makeFolder();
    const QString before = test::storeSnapshot(info(empty), empty);
    for (const QStringList &args : {QStringList{QStringLiteral("code"), empty, QStringLiteral("--kind"), QStringLiteral("0")},
                                    QStringList{QStringLiteral("barcode"), empty}}) {
        const CliRun r = runCli(args);
        EXPECT_NE(r.exitCode, 0);
        EXPECT_TRUE(r.err.contains(QStringLiteral("run init first"))) << r.err.toStdString();
        EXPECT_TRUE(r.out.isEmpty());
    }
    EXPECT_EQ(test::storeSnapshot(info(empty), empty), before);
}

ORV_BOTH_BACKENDS(CliProductsTest);

} // namespace
} // namespace orv
