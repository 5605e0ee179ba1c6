// The workshop documents through orvanel-cli post and delete.

#include "support/CliBooksFixture.h"

#include "accounts/AccountSave.h"
#include "posting/ProductCost.h"
#include "shell/Rights.h"
#include "store/ConstantsBlock.h"

namespace orv::test {
namespace {

class CliWorkshopTest : public CliBooksFixture {
protected:
    // Opens its own books on the folder that CliBooksFixture made, and adds main account 97 with
    // 9701, 9702 and 9703 under it. It saves 9702 and 9703 as the making-wage and gold-cost
    // defaults so the CLI process finds them in the settings. Gold product P21, weighing 8, is
    // saved inside a posting unit.
    void SetUp() override
    {
        CliBooksFixture::SetUp();
        if (IsSkipped() || HasFailure())
            return;
        ScriptedPrompt prompt;
        Books books(prompt);
        QString error;
        ASSERT_TRUE(books.open(folder(), &error)) << error.toStdString();
        ASSERT_TRUE(books.loadSettings(false, &error)) << error.toStdString();
        books.setUser(QStringLiteral("tester"), fullPermissions());
        auto add = [&](const QString &code, AccountKind kind, int father) {
            TAccRec a;
            a.Code = code;
            // Num is read from the code's digits, and the name is the code itself.
            a.Num = code.toInt();
            a.Kind = int(kind);
            a.Father = father;
            a.Name = code;
            EXPECT_TRUE(AddAccount(books, a)) << prompt.allTexts().join(u'|').toStdString();
            return a.Seq;
        };
        const int main = add(QStringLiteral("97"), AccountKind::Main, 0);
        add(QStringLiteral("9701"), AccountKind::Partial, main);
        const int wage = add(QStringLiteral("9702"), AccountKind::Partial, main);
        const int gold = add(QStringLiteral("9703"), AccountKind::Partial, main);
        books.settings().block.setDefaultAccount(DefaultAccount::MakingWage, wage);
        books.settings().block.setDefaultAccount(DefaultAccount::GoldCost, gold);
        ASSERT_TRUE(books.saveSettings());
        TProdRec p;
        p.Code = QStringLiteral("P21");
        p.Name = p.Code;
        p.Kind = int(TProdKind::pkGold);
        p.Carat = 0;
        p.GoldWeight = p.Weight = 8;
        p.InvQty = 1;
        PostingUnit unit(books);
        ASSERT_EQ(unit.begin(), SaveStart::Started);
        ASSERT_TRUE(SaveProduct(books, p, 0, false, false));
        ASSERT_TRUE(unit.commit());
    }

    // Counts rows through the CLI's dump, so it sees what the separate process stored.
    int rows(const char *table) { return int(dump(table).size()); }
};

ORV_BOTH_BACKENDS(CliWorkshopTest);

TEST_P(CliWorkshopTest, DocumentsArePostedAndDeleted)
{
    // The number of entry lines before any document, which the end of the case returns to.
    const int lines = rows("FileEnt");
    const CliRun make = post(R"({"document":"make","Code":"WG1","Kind":1,"Carat":0,"GoldWeight":100,
        "GHGoldLess":1.02,"Handcraft":500,"GHWorkerSeq":"9701","GHDate":"2026-03-01"})");
    ASSERT_EQ(make.exitCode, 0) << make.err.toStdString();
    EXPECT_NE(result(make).value(QStringLiteral("GHEntry")).toInt(), 0);
    // Making WG1 with worker 9701, given as a code, stores one entry of four lines.
    EXPECT_EQ(rows("FileEnt"), lines + 4);

    // "Remove" withdraws the stored piece and changes nothing else.
    const CliRun withMore = post(R"({"document":"make","Code":"WG1","remove":true,"Handcraft":1})");
    EXPECT_EQ(withMore.exitCode, 1);
    EXPECT_TRUE(withMore.err.contains(QStringLiteral("Handcraft cannot be given with remove")))
        << withMore.err.toStdString();
    const CliRun removed = post(R"({"document":"make","Code":"WG1","remove":true})");
    ASSERT_EQ(removed.exitCode, 0) << removed.err.toStdString();
    EXPECT_EQ(result(removed).value(QStringLiteral("OldProd")).toBool(), true);
    EXPECT_EQ(result(removed).value(QStringLiteral("Code")).toString(), QStringLiteral("WG1"));
    // Removing the piece leaves the making's four entry lines in place.
    EXPECT_EQ(rows("FileEnt"), lines + 4);

    const CliRun refused = post(R"({"document":"change","AType":2,"Wage":5,"Date":"2026-03-02"})");
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_TRUE(refused.err.contains(QStringLiteral("Select Worker"))) << refused.err.toStdString();
    // An AType 2 change without a worker is refused before anything is stored.
    EXPECT_EQ(rows("FileSCh"), 0);

    const CliRun change = post(R"({"document":"change","AType":4,"BefChange":3,"AccSeq":"9701","Carat":0,
        "Date":"2026-03-02"})");
    ASSERT_EQ(change.exitCode, 0) << change.err.toStdString();
    const CliRun merge = post(R"({"document":"merge","Source":"G21","Destination":"P21","SrcWeight":2,
        "Date":"2026-03-02"})");
    ASSERT_EQ(merge.exitCode, 0) << merge.err.toStdString();
    // G21's stock started at 0, so taking 2 from it for P21 leaves -2.
    EXPECT_DOUBLE_EQ(goldWeight(), -2);
    // The change and the merge together add two more entry lines.
    EXPECT_EQ(rows("FileEnt"), lines + 6);

    // Change and merge are deleted by the Seq their post results gave.
    for (const auto &[what, id] : {std::pair{"change", result(change).value(QStringLiteral("Seq")).toInt()},
                                   std::pair{"merge", result(merge).value(QStringLiteral("Seq")).toInt()}}) {
        const CliRun del = runCli({QStringLiteral("delete"), folder(), QLatin1String(what), QString::number(id)});
        EXPECT_EQ(del.exitCode, 0) << what << ": " << del.err.toStdString();
    }
    // The making is deleted by its code, even after the piece was removed.
    const CliRun del = runCli({QStringLiteral("delete"), folder(), QStringLiteral("make"), QStringLiteral("WG1")});
    EXPECT_EQ(del.exitCode, 0) << del.err.toStdString();
    EXPECT_EQ(rows("FileSCh"), 0);
    EXPECT_EQ(rows("FileMrge"), 0);
    // After the three deletions the entry lines are back to the count taken at the start, and
    // G21's stock is back to 0.
    EXPECT_EQ(rows("FileEnt"), lines);
    EXPECT_DOUBLE_EQ(goldWeight(), 0);
}

} // namespace
} // namespace orv::test
