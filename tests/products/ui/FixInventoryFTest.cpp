/*
 * Drives the count window against books holding two one-piece gold products. Scanned codes are
 * matched without regard to case and tallied per product. Save stores the counts, a later window
 * reads them back, and its display opens a report of extras, shortfalls and closing rows. SetUp
 * seeds the products, and scan feeds one code as a scanner would, by text plus Return.
 */
#include "StockCardsUiFixture.h"
#include "posting/ProductCost.h"
#include "products/ui/FixInventoryF.h"
#include "reports/ui/NordaRepF.h"

#include <QLineEdit>
#include <QTableView>
#include <QTableWidget>

namespace orv {
namespace {

class FixInventoryFTest : public test::StockCardsUiFixture {
protected:
    void SetUp() override
    {
        StockCardsUiFixture::SetUp();
        if (IsSkipped() || HasFailure())
            return;
        for (const char *code : {"R1", "R2"}) {
            TProdRec p;
            p.Code = QLatin1String(code);
            p.Kind = int(TProdKind::pkGold);
            p.Carat = 1;
            p.Type = 0;
            p.Weight = 5;
            p.InvQty = 1;
            // Each save can raise prompts, and allTexts explains a failure. The clear afterwards
            // starts every test with an empty prompt log.
            ASSERT_TRUE(SaveProduct(m_books, p, 0, false, false)) << allTexts();
        }
        m_prompt.clear();
    }

    static void scan(TFixInventoryF &f, const char *code)
    {
        f.codeEdit()->setText(QLatin1String(code));
        QTest::keyClick(f.codeEdit(), Qt::Key_Return);
    }
};

TEST_P(FixInventoryFTest, ScannedCodesAreCountedSavedAndReportedAcrossOpenings)
{
    {
        TFixInventoryF f(m_shell);
        // Off, so that close cannot schedule the deletion of a window held on the stack, which its
        // scope destroys anyway.
        f.setAttribute(Qt::WA_DeleteOnClose, false);
        f.show();
        m_prompt.queueAnswer(true); // clear collected data
        f.load();
        // "r1" and "R1" land in one row because the lookup ignores case. R1 therefore reaches a
        // scanned count of 2 against its stored 1.
        scan(f, "r1");
        scan(f, "R1");
        scan(f, "nothing");
        EXPECT_EQ(f.codeEdit()->text(), QString()) << "emptied for the next scan";
        EXPECT_TRUE(m_prompt.allTexts().contains(QStringLiteral("Item not found.")));
        ASSERT_EQ(f.countGrid()->rowCount(), 1);
        EXPECT_EQ(f.countGrid()->item(0, 1)->text(), QStringLiteral("R1"));
        // Column 2 is the scanned count and column 3 the stored quantity, which is 1 from InvQty
        // in SetUp.
        EXPECT_EQ(f.countGrid()->item(0, 2)->text(), QStringLiteral("2"));
        EXPECT_EQ(f.countGrid()->item(0, 3)->text(), QStringLiteral("1"));
        f.save();
        f.close();
    }
    // A fresh window with no load call shows what save stored, so the counts outlive the first
    // window.
    TFixInventoryF again(m_shell);
    again.setAttribute(Qt::WA_DeleteOnClose, false);
    again.show();
    EXPECT_EQ(again.count().countedQty(QStringLiteral("R1")), 2) << "the counts came back";
    ASSERT_TRUE(again.display());
    QTableView *grid = again.reportWindow()->grid();
    ASSERT_EQ(grid->model()->rowCount(), 5) << "R1 extra, R2 missing, three closing rows";
    // Pictures are taken only when the variable names a folder, so ordinary runs skip the wait and
    // the files.
    const QString shots = qEnvironmentVariable("ORVANEL_SCREENSHOTS");
    if (!shots.isEmpty()) {
        again.reportWindow()->resize(900, 350);
        QTest::qWait(200);
        again.reportWindow()->grab().save(shots + QStringLiteral("/count-report-en.png"));
        again.grab().save(shots + QStringLiteral("/count-window-en.png"));
    }
    again.reportWindow()->close();
}

TEST_P(FixInventoryFTest, TheWindowShowsInArabic)
{
    ASSERT_NO_FATAL_FAILURE(shippedArabicDictionary());
    TFixInventoryF f(m_shell);
    f.setAttribute(Qt::WA_DeleteOnClose, false);
    f.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    EXPECT_EQ(f.layoutDirection(), Qt::RightToLeft);
    EXPECT_NE(f.windowTitle(), QStringLiteral("Fix Inventory"));
    const QString shots = qEnvironmentVariable("ORVANEL_SCREENSHOTS");
    if (!shots.isEmpty())
        f.grab().save(shots + QStringLiteral("/count-window-ar.png"));
}

ORV_BOTH_BACKENDS(FixInventoryFTest);

} // namespace
} // namespace orv
