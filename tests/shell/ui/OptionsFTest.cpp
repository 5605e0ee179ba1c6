/*
 * Tests the Options dialog against books opened with settings as Admin, on both storage backends.
 * SetUp writes two rows into the FileDiamShape table in one transaction and keeps their sequence
 * numbers; shapeNames reads the English names back through a Cursor. The tests edit widgets
 * reached through the dialog's accessors, click OK, then check the shape table, the settings
 * reloaded from the database and the in-memory settings, and in the last test the main window's
 * side bar.
 */
#include "synthetic/SyntheticBooks.h"
#include "shell/Rights.h"
#include "shell/ui/OptionsF.h"
#include "shell/ui/WorkBitBtn.h"
#include "shell/ui/ZT_MainF.h"
#include "shell/BooksTables.h"
#include "store/ConstantTables.h"
#include "store/Cursor.h"
#include "support/ui/UiSupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QListWidget>
#include <QSpinBox>
#include <QTableWidget>

namespace orv {
namespace {

using Page = TOptionsF::Page;

class OptionsFTest : public test::UiFixture {
protected:
    void SetUp() override
    {
        UiFixture::SetUp();
        // Stops if the base fixture skipped or failed, so no books are opened on a broken setup.
        if (IsSkipped() || HasFailure())
            return;
        ASSERT_NO_FATAL_FAILURE(openBooksWithSettings(QStringLiteral("Admin")));
        // Two shapes, each with an Arabic and an English name; their seqs are kept in m_shapes
        // after the write.
        TableRows shapes{QStringLiteral("FileDiamShape"), {QStringLiteral("AName"), QStringLiteral("EName")}, {0, 0},
                         {{QStringLiteral("دائري"), QStringLiteral("Round")}, {QStringLiteral("مربع"), QStringLiteral("Square")}}};
        QString err;
        ASSERT_TRUE(m_books.db().startTransaction());
        ASSERT_TRUE(WriteTableRows(m_books.db(), shapes, &err)) << err.toStdString();
        ASSERT_TRUE(m_books.db().commit());
        m_shapes = shapes.seqs;
    }
    // Sets a cell's text directly, as if typed; the item must already exist in the grid.
    static void type(QTableWidget *g, int row, int col, const QString &text) { g->item(row, col)->setText(text); }
    QStringList shapeNames()
    {
        QStringList out;
        Cursor c(m_books.db(), QStringLiteral("FileDiamShape"));
        EXPECT_TRUE(c.open());
        // Walks every row from first() until next() returns false, in the cursor's order.
        for (bool on = c.first(); on; on = c.next())
            out << c.asString(QStringLiteral("EName"));
        return out;
    }
    QVector<int> m_shapes;
};

TEST_P(OptionsFTest, PagesEditTheSettingsAndTheSmallTablesAndOkSavesThem)
{
    TOptionsF w(m_shell);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Options"));
    QStringList side;
    for (int i = 0; i < w.sideBar()->count(); ++i)
        side << w.sideBar()->item(i)->text();
    EXPECT_EQ(side, (QStringList{QStringLiteral("Metals"), QStringLiteral("Products"), QStringLiteral("Accounts"),
                                 QStringLiteral("Currencies")}));
    ASSERT_EQ(w.shapeGrid()->rowCount(), 3); // two shapes and the row for a new one
    EXPECT_EQ(w.shapeGrid()->item(0, 1)->text(), QStringLiteral("Round"));

    type(w.shapeGrid(), 0, 1, QStringLiteral("Round brilliant"));
    type(w.shapeGrid(), 1, 0, QString()); // a cleared row goes
    type(w.shapeGrid(), 1, 1, QString());
    // Typing into the empty last row adds a shape and a fresh empty row, so the grid grows to
    // four.
    type(w.shapeGrid(), 2, 1, QStringLiteral("Oval"));
    EXPECT_EQ(w.shapeGrid()->rowCount(), 4);
    type(w.classGrid(), 0, 1, QStringLiteral("Rings"));
    // Picks the currency whose item data is 2, not the item at index 2.
    w.diamondCurrency()->setCurrentIndex(w.diamondCurrency()->findData(2));
    w.diamondWeightDecimals()->setValue(4);
    w.qtyDecimals()->setValue(1); // not the page in view
    w.optionBox(int(OptionFlag::StonesNotAvailableMessage))->setChecked(true);
    w.optionBox(int(OptionFlag::PrintBarcodeAfterSave))->setChecked(true);
    w.goldLoss()->setValue(2.5);
    w.photoExt()->setText(QStringLiteral("jpg"));
    w.priceDecimal()->setValue(3);
    w.okButton()->click();

    // Saving must raise no prompt; on failure the prompt texts are printed.
    EXPECT_TRUE(m_prompt.entries().isEmpty()) << m_prompt.allTexts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(w.result(), QDialog::Accepted);
    EXPECT_EQ(shapeNames(), (QStringList{QStringLiteral("Round brilliant"), QStringLiteral("Oval")}));
    Settings s;
    ASSERT_TRUE(s.load(m_books.db(), m_books.dataPath()));
    // Checks both the copy reloaded from the database and the books' own settings, so OK must save
    // and update memory alike.
    for (const Settings *x : {&s, &m_books.settings()}) {
        EXPECT_EQ(x->DiamCur, 2);
        EXPECT_EQ(x->block.weightDecimals(), 4);
        EXPECT_TRUE(x->block.option(OptionFlag::StonesNotAvailableMessage));
        EXPECT_TRUE(x->block.option(OptionFlag::PrintBarcodeAfterSave));
        EXPECT_EQ(x->GoldLoss, 2.5);
        EXPECT_EQ(x->Ext, QStringLiteral("jpg"));
        EXPECT_EQ(x->PriceDecimal, 3);
    }
    EXPECT_EQ(ProductClassName(m_books, 1), QString()); // none stored before
}

TEST_P(OptionsFTest, WeightDecimalsComeFromThePageInView)
{
    TOptionsF w(m_shell);
    w.showPage(Page::Products);
    // Both decimal fields are set; with the Products page in view the saved weight decimals are
    // the quantity value 1, not the diamond value 4 that wins in the first test.
    w.diamondWeightDecimals()->setValue(4);
    w.qtyDecimals()->setValue(1);
    w.okButton()->click();
    EXPECT_EQ(m_books.settings().block.weightDecimals(), 1);
}

TEST_P(OptionsFTest, DisablingGoldAccountingHidesTheGoldGroupOfTheMainWindow)
{
    TZT_MainF main(m_shell);
    main.applyRights();
    EXPECT_TRUE(main.sideBarGroupsShown().contains(QStringLiteral("Gold")));
    // showOptions returns the open dialog; calling it again gives the same instance instead of a
    // second one.
    TOptionsF *w = TOptionsF::showOptions(m_shell);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(TOptionsF::showOptions(m_shell), w);
    w->disableGold()->setChecked(true);
    w->okButton()->click();
    EXPECT_TRUE(m_books.settings().block.disableGoldAccounting());
    // The Gold group is gone right after OK, with no further call on the main window, while Metals
    // stays.
    EXPECT_FALSE(main.sideBarGroupsShown().contains(QStringLiteral("Gold")));
    EXPECT_TRUE(main.sideBarGroupsShown().contains(QStringLiteral("Metals")));
}

// Instantiates each TEST_P for both storage backends.
ORV_BOTH_BACKENDS(OptionsFTest);

} // namespace
} // namespace orv
