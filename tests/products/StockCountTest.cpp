/*
 * Exercises a stock count of finished gold pieces: a snapshot of the books, scans matched against
 * it, the differences report, saving and reloading the count files, and the command-line tool that
 * drives the same count. The fixture stores five pieces and one under construction. Each test
 * takes or loads a snapshot before scanning, since every scan is looked up in it. Report lines are
 * flattened to text cells so that whole rows can be compared.
 */
#include "products/StockCount.h"

#include "posting/ProductCost.h"
#include "posting/StockFixture.h"
#include "reports/NordaRep.h"
#include "support/CliRunner.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace orv::test {
namespace {

// Takes the first seven fields of a report line as text and drops trailing empty cells, so the
// closing rows, which fill only four columns, compare as four cells.
QStringList cells(const TLine &line)
{
    QStringList out;
    for (int f = 0; f < 7; ++f)
        out << TNordaRep::field(line, f);
    while (!out.isEmpty() && out.last().isEmpty())
        out.removeLast();
    return out;
}

// Finished pieces: A and B of 21 carat (1 and 3 in stock), C sold, D of 18
// carat, E of 24 carat; and one piece under construction that no count
// sees.
class StockCountTest : public StockFixture {
protected:
    void SetUp() override
    {
        StockFixture::SetUp();
        // When the base setup skipped or failed there are no books to fill, so no pieces are
        // stored.
        if (IsSkipped() || HasFailure())
            return;
        piece(QStringLiteral("A"), 1, 1, 100);
        piece(QStringLiteral("B"), 1, 3, 50);
        piece(QStringLiteral("C"), 1, 0, 70);
        piece(QStringLiteral("D"), 2, 1, 10);
        piece(QStringLiteral("E"), 0, 1, 20);
        // A piece marked under construction, there to prove that a count neither snapshots nor
        // scans it.
        TProdRec work = productRec(QStringLiteral("W"), TProdKind::pkGold);
        work.UndCons = true;
        ASSERT_TRUE(SaveProduct(books(), work, 0, false, false));
        // Prompts raised while storing the pieces are dropped, so each test sees only its own.
        m_prompt.clear();
    }

    void piece(const QString &code, int carat, int qty, double handcraft)
    {
        TProdRec p = productRec(code, TProdKind::pkGold);
        p.Carat = carat;
        p.InvQty = qty;
        p.Sold = qty > 0;
        p.Handcraft = handcraft;
        ASSERT_TRUE(SaveProduct(books(), p, 0, false, false)) << allTexts();
    }

    QVector<QStringList> report(const StockCount &count, const CountReportCriteria &c = {})
    {
        // Columns are declared before the report is filled; a failed fill is reported without
        // stopping, and whatever lines were made are returned.
        TNordaRep rep;
        DeclareCountReport(books(), &rep);
        EXPECT_TRUE(FillCountReport(books(), count, c, &rep)) << allTexts();
        QVector<QStringList> out;
        for (const TLine &l : rep.lines())
            out << cells(l);
        return out;
    }
};

ORV_BOTH_BACKENDS(StockCountTest);

TEST_P(StockCountTest, ScansCountUnderTheStoredCodeAndTheReportListsExactlyTheDifferences)
{
    StockCount count(books().dataPath());
    count.takeSnapshot(books(), true);
    QStringList codes;
    for (const CountSnapshotRow &r : count.snapshot())
        codes << r.Code;
    EXPECT_EQ(codes, (QStringList{"A", "B", "C", "D", "E"})) << "finished pieces in code order";
    EXPECT_DOUBLE_EQ(count.snapshot().at(0).Weight, 10);

    // Lookup ignores case: a lowercase a finds A.
    ASSERT_NE(count.scan(QStringLiteral("a")), nullptr);
    EXPECT_EQ(count.counts().value(0), (CountRow{"A", 1, 0})) << "the snapshot's spelling, status 0";
    for (int i = 0; i < 3; ++i)
        count.scan(QStringLiteral("B"));
    EXPECT_EQ(count.countedQty(QStringLiteral("b")), 3);
    // A sold piece is still in the snapshot, so its scan is counted, but its row carries status 1.
    const CountRow *sold = count.scan(QStringLiteral("C"));
    ASSERT_NE(sold, nullptr);
    EXPECT_EQ(sold->Status, 1);
    EXPECT_EQ(count.scan(QStringLiteral("Z")), nullptr) << "not in the snapshot";
    EXPECT_EQ(count.scan(QStringLiteral("W")), nullptr) << "under construction";
    // A code that was never scanned reads -1, not 0.
    EXPECT_EQ(count.countedQty(QStringLiteral("D")), -1);

    // C was counted though sold (extra); D and E were never scanned (missing).
    const QVector<QStringList> rows = report(count);
    // A and B are left out because their counts equal their stock (1 and 3); the three rows after
    // C, D and E are the closing totals by carat and for fine gold.
    ASSERT_EQ(rows.size(), 6);
    // Columns: code, weight, fineness, handcraft, stock quantity, counted quantity and stock minus
    // counted, so C gives 0 - 1 = -1 and D gives 1 - 0 = 1.
    EXPECT_EQ(rows[0], (QStringList{"C", "10.000", "875", "70.00", "0", "1", "-1"}));
    EXPECT_EQ(rows[1], (QStringList{"D", "10.000", "750", "10.00", "1", "0", "1"}));
    EXPECT_EQ(rows[2], (QStringList{"E", "10.000", "999.9", "20.00", "1", "0", "1"}));
    // 18: D's weight, no value (not counted); 21: C's weight and wage; fine
    // gold: (875 + 750 + 999.9) x 10 / 995.
    EXPECT_EQ(rows[3], (QStringList{"18", "10.000", "", "0.00"}));
    EXPECT_EQ(rows[4], (QStringList{"21", "10.000", "", "70.00"}));
    EXPECT_EQ(rows[5], (QStringList{"995", "26.381", "", "70.00"}));

    CountReportCriteria checked;
    checked.checkedOnly = true;
    EXPECT_EQ(report(count, checked).size(), 4) << "only C, then the three closing rows";
    CountReportCriteria carat18;
    // Carat code 2 is the 18 carat of D, so the filtered report opens with D.
    carat18.carat = 2;
    EXPECT_EQ(report(count, carat18).value(0).value(0), QStringLiteral("D"));
}

TEST_P(StockCountTest, CountsSurviveReopeningAndAStrangerFileIsRefused)
{
    {
        // The first count lives in its own scope, so nothing of it is left in memory when the
        // second object loads.
        StockCount count(books().dataPath());
        count.takeSnapshot(books(), true);
        QString error;
        ASSERT_TRUE(count.saveSnapshot(&error)) << error.toStdString();
        count.scan(QStringLiteral("B"));
        ASSERT_TRUE(count.saveCounts(&error)) << error.toStdString();
    }
    const QDir dir(books().dataPath());
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("FileTmpInventory.xml"))));
    StockCount again(books().dataPath());
    QString error;
    // A new object on the same folder must rebuild the snapshot and B's single scan from the saved
    // files alone.
    ASSERT_TRUE(again.loadFiles(&error)) << error.toStdString();
    EXPECT_EQ(again.snapshot().size(), 5);
    EXPECT_EQ(again.countedQty(QStringLiteral("B")), 1);
    // "&Load" keeping the counts.
    again.takeSnapshot(books(), false);
    EXPECT_EQ(again.countedQty(QStringLiteral("B")), 1);

    // A file of this name with foreign content makes loading fail, and the error names the file.
    QFile stranger(dir.filePath(QStringLiteral("FileTmpInventoryRead.sav")));
    ASSERT_TRUE(stranger.open(QIODevice::WriteOnly | QIODevice::Truncate));
    stranger.write("not a count");
    stranger.close();
    StockCount broken(books().dataPath());
    EXPECT_FALSE(broken.loadFiles(&error));
    EXPECT_TRUE(error.contains(QStringLiteral("FileTmpInventoryRead.sav"))) << error.toStdString();
}

// The count driven from the command line, killed between scans and resumed.
TEST_P(StockCountTest, KilledBetweenScansAndResumedKeepsEverySavedScan)
{
    // --start takes the snapshot that the later scans are matched against.
    const CliRun start = runCli({QStringLiteral("count"), folder(), QStringLiteral("--start")});
    ASSERT_EQ(start.exitCode, 0) << start.err.toStdString();

    QProcess scanner;
    scanner.start(QStringLiteral(ORVANEL_BIN_DIR "/orvanel-cli"),
                  {QStringLiteral("count"), folder(), QStringLiteral("--scan"), QStringLiteral("-")});
    ASSERT_TRUE(scanner.waitForStarted());
    QByteArray seen;
    // Each code is written, then output is read until one more line has arrived or 30 seconds pass
    // without output, so each echoed line belongs to the code just written.
    for (const char *code : {"b\n", "C\n", "B\n"}) {
        scanner.write(code);
        const int before = int(seen.count('\n'));
        while (seen.count('\n') == before && scanner.waitForReadyRead(30000))
            seen += scanner.readAllStandardOutput();
    }
    // Each line is the code in the snapshot's spelling, a tab, its running count, a tab and a
    // third field; the lowercase b prints as B, and B's count rises from 1 to 2.
    EXPECT_EQ(seen, QByteArray("B\t1\t1\nC\t1\t1\nB\t2\t1\n"));
    scanner.kill(); // no close, no goodbye
    scanner.waitForFinished();

    // The resumed run starts B at 3, showing that both earlier B scans were saved before the kill;
    // the unknown code makes the exit code 1, while the codes that were found are still counted.
    const CliRun resumed = runCli({QStringLiteral("count"), folder(), QStringLiteral("--scan"), QStringLiteral("B"),
                                   QStringLiteral("A"), QStringLiteral("nothing")});
    EXPECT_EQ(resumed.exitCode, 1) << "one code was not found";
    EXPECT_EQ(resumed.out, QStringLiteral("B\t3\t0\nA\t1\t0\n"));
    EXPECT_TRUE(resumed.err.contains(QStringLiteral("Item not found."))) << resumed.err.toStdString();

    QTemporaryDir out;
    const QString file = out.filePath(QStringLiteral("diff.csv"));
    const CliRun rep = runCli({QStringLiteral("count"), folder(), QStringLiteral("--report"), file});
    ASSERT_EQ(rep.exitCode, 0) << rep.err.toStdString();
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(f.readAll());
    // Exactly the extra C and the missing D and E.
    for (const char *code : {"\nC,", "\nD,", "\nE,"})
        EXPECT_TRUE(text.contains(QLatin1String(code))) << code << text.toStdString();
    // A and B match their stock, so the report has no line for them.
    for (const char *code : {"\nA,", "\nB,"})
        EXPECT_FALSE(text.contains(QLatin1String(code))) << code << text.toStdString();
}

} // namespace
} // namespace orv::test
