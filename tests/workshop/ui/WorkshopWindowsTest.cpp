/*
 * Drives the workshop windows (size change and its repair, priantage and polish variants, chain
 * merge, gold item creation and stones out) through their widgets, then checks the stored
 * products, gold, diamonds and account balances that the actions leave behind. The fixture fixes
 * the clock, saves default accounts, and creates one gold product and one gold chain, whose
 * sequences every test reuses. Each window lives on the stack, is shown, filled in and acted on.
 * Prompts come from a scripted prompt whose queued answers must be set before a confirming action.
 * The language tests load the shipped dictionary and can save screenshots.
 */
#include "support/ui/AccountsUiFixture.h"
#include "accounts/ui/AccEdit.h"
#include "accounts/ui/ProdEdit.h"
#include "posting/ProductCost.h"
#include "posting/StockCards.h"
#include "shell/ui/WorkBitBtn.h"
#include "store/ConstantsBlock.h"
#include "workshop/ui/ChangeSizeF.h"
#include "workshop/ui/GHOutInfoF.h"
#include "workshop/ui/MergeProdF.h"
#include "workshop/ui/StonesOutF.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QDoubleSpinBox>
#include <QFile>
#include <QLabel>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace orv::test {
namespace {

class WorkshopWindowsTest : public AccountsUiFixture {
protected:
    void SetUp() override
    {
        AccountsUiFixture::SetUp();
        // Stops when the base setup skipped or failed, because an ASSERT inside SetUp only returns
        // from SetUp and later steps would run on a half-built fixture.
        if (IsSkipped() || HasFailure())
            return;
        // A fixed date keeps the dates stamped on records the same on every run.
        m_books.setClock([] { return QDate(2026, 6, 15); });
        ConstantsBlock &block = m_books.settings().block;
        // Stone weights in hundredths and thousandths of a carat.
        block.setWeightDecimals(3);
        // Default accounts point at fixture accounts so that postings land on accounts the tests
        // can read back.
        block.setDefaultAccount(DefaultAccount::MakingWage, bank);
        block.setDefaultAccount(DefaultAccount::GoldCost, a19);
        block.setDefaultAccount(DefaultAccount::RepairingFee, box);
        block.setDefaultAccount(DefaultAccount::SettingWage, box);
        // Settings are saved before any product is created.
        ASSERT_TRUE(m_books.saveSettings());
        // Gold product weighing 8; the size change reads it as the before weight and the merge as
        // the destination weight.
        TProdRec p;
        p.Code = QStringLiteral("G18");
        p.Name = p.Code;
        p.Kind = int(TProdKind::pkGold);
        p.Carat = 2;
        p.GoldWeight = p.Weight = 8;
        p.InvQty = 1;
        ASSERT_TRUE(SaveProduct(m_books, p, 0, false, false));
        // Seq is read after SaveProduct, which gives the saved record its sequence.
        piece = p.Seq;
        // Gold chain that the merge test draws from; taking 3 from it leaves WeightCur at -3.
        TGoldRec g;
        g.Code = QStringLiteral("C18");
        g.Name = QStringLiteral("Chain 18");
        g.Karat = 2;
        ASSERT_TRUE(SaveGold(m_books, g, 0, false));
        chain = g.Seq;
        // Drops prompts raised during setup so tests reading value(0) see only their own messages.
        m_prompt.clear();
    }

    void useShippedDictionary()
    {
        // The dictionary is removed first because QFile::copy does not overwrite an existing file.
        const QString dictionary = programFolder() + QLatin1String(Translator::kFileName);
        QFile::remove(dictionary);
        ASSERT_TRUE(QFile::copy(QStringLiteral(ORVANEL_SOURCE_DIR "/data/FileLangs.ini"), dictionary));
        ASSERT_TRUE(m_translator.load(dictionary));
    }

    static void shoot(QWidget *w, const QString &name)
    {
        // Screenshots are taken only when the variable names a folder; each is saved there as the
        // given name with a .png suffix.
        if (const QByteArray shots = qgetenv("ORVANEL_SCREENSHOTS"); !shots.isEmpty())
            w->grab().save(QString::fromLocal8Bit(shots) + QLatin1Char('/') + name + QStringLiteral(".png"));
    }

    TProdRec prod(int seq)
    {
        // Reads the record fresh on each call, so checks see the stored state after an action; a
        // failed read is recorded but still returns a default record.
        TProdRec p;
        EXPECT_TRUE(ReadProduct(m_books, &p, seq));
        return p;
    }
    // Joins every prompt text with '|' to explain a failed assertion.
    std::string texts() const { return m_prompt.allTexts().join(u'|').toStdString(); }

    int piece = 0, chain = 0;
};

ORV_BOTH_BACKENDS(WorkshopWindowsTest);

TEST_P(WorkshopWindowsTest, SizeChangeWindowAddsModifiesAndDeletes)
{
    // Delete-on-close is turned off because the window lives on the stack and must not be deleted
    // by Qt as well.
    TChangeSizeF f(m_shell, int(WorkshopOperation::ChangeSize));
    f.setAttribute(Qt::WA_DeleteOnClose, false);
    f.show();
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Change Size"));
    EXPECT_EQ(f.numberEdit()->value(), 1);
    EXPECT_TRUE(f.entryButton()->isHidden());
    EXPECT_FALSE(f.customerEdit()->isVisible()) << "only repairs name a customer";

    f.productEdit()->setItem(piece);
    EXPECT_DOUBLE_EQ(f.beforeEdit()->value(), 8) << "the product's weight";
    f.afterEdit()->setValue(8.5);
    f.wageEdit()->setValue(10);
    // Adding fails while no worker is chosen, and the first error names the missing field.
    EXPECT_FALSE(f.addRecord());
    EXPECT_EQ(m_prompt.texts(ScriptedPrompt::Kind::Error).value(0), QStringLiteral("Select Worker"));
    f.workerEdit()->setAccount(supplier);
    // With a worker set, adding writes the after weight 8.5 and the wage 10 to the product.
    ASSERT_TRUE(f.addRecord()) << texts();
    EXPECT_EQ(f.numberEdit()->value(), 2) << "New proposes the next number";
    EXPECT_DOUBLE_EQ(prod(piece).GoldWeight, 8.5);
    EXPECT_DOUBLE_EQ(prod(piece).Handcraft, 10);

    // Loading the saved record shows the entry button that a new record hides.
    ASSERT_TRUE(f.navigate(RecordMove::First));
    EXPECT_EQ(f.loaded().Num, 1);
    EXPECT_FALSE(f.entryButton()->isHidden());
    EXPECT_DOUBLE_EQ(f.afterEdit()->value(), 8.5);
    f.wageEdit()->setValue(12);
    ASSERT_TRUE(f.modifyRecord()) << texts();
    EXPECT_DOUBLE_EQ(prod(piece).Handcraft, 12);

    // Answers the delete confirmation; deleting restores weight 8, clears the wage and leaves no
    // record to navigate to.
    m_prompt.queueAnswer(true);
    ASSERT_TRUE(f.deleteRecord()) << texts();
    EXPECT_DOUBLE_EQ(prod(piece).GoldWeight, 8);
    EXPECT_DOUBLE_EQ(prod(piece).Handcraft, 0);
    EXPECT_FALSE(f.navigate(RecordMove::First));
}

TEST_P(WorkshopWindowsTest, OperationsShowTheirFields)
{
    TChangeSizeF repair(m_shell, int(WorkshopOperation::Repair));
    repair.setAttribute(Qt::WA_DeleteOnClose, false);
    repair.show();
    EXPECT_EQ(repair.windowTitle(), QStringLiteral("Repair..."));
    EXPECT_TRUE(repair.customerEdit()->isVisible());
    EXPECT_TRUE(repair.caratBox()->isVisible()) << "the carat while no product is chosen";
    TChangeSizeF priantage(m_shell, int(WorkshopOperation::Priantage));
    priantage.setAttribute(Qt::WA_DeleteOnClose, false);
    priantage.show();
    EXPECT_FALSE(priantage.productEdit()->isVisible());
    EXPECT_FALSE(priantage.afterEdit()->isVisible());
    TChangeSizeF polish(m_shell, int(WorkshopOperation::Polish));
    polish.setAttribute(Qt::WA_DeleteOnClose, false);
    polish.show();
    EXPECT_FALSE(polish.beforeEdit()->isVisible());
    polish.productEdit()->setItem(piece);
    // A gold product is refused here: the selection resets to 0 and an error explains why.
    EXPECT_EQ(polish.productEdit()->item(), 0) << "a gold piece is refused";
    EXPECT_EQ(m_prompt.texts(ScriptedPrompt::Kind::Error).value(0), QStringLiteral("Gold Items not allowed here."));
}

TEST_P(WorkshopWindowsTest, MergeWindowMovesTheChain)
{
    TMergeProdF f(m_shell);
    f.setAttribute(Qt::WA_DeleteOnClose, false);
    f.show();
    // The weight stays read-only until a source chain is chosen.
    EXPECT_TRUE(f.weightEdit()->isReadOnly()) << "no source chosen yet";
    f.sourceEdit()->setItem(chain);
    EXPECT_FALSE(f.weightEdit()->isReadOnly());
    f.weightEdit()->setValue(3);
    f.weightExit();
    f.destinationEdit()->setItem(piece);
    EXPECT_DOUBLE_EQ(f.destinationWeightEdit()->value(), 8);
    // New weight is the destination's 8 plus the 3 taken from the chain, giving 11.
    EXPECT_DOUBLE_EQ(f.newWeightEdit()->value(), 11);
    ASSERT_TRUE(f.addMerge()) << texts();
    EXPECT_DOUBLE_EQ(prod(piece).Weight2, 3);
    TGoldRec g;
    ASSERT_TRUE(ReadGold(m_books, chain, &g));
    EXPECT_DOUBLE_EQ(g.WeightCur, -3);
    ASSERT_TRUE(f.navigate(RecordMove::Last));
    // The merge carries no wage, so it has no entry to show.
    EXPECT_TRUE(f.entryButton()->isHidden()) << "no wage, no entry";
    m_prompt.queueAnswer(true);
    ASSERT_TRUE(f.deleteMerge()) << texts();
    EXPECT_DOUBLE_EQ(prod(piece).Weight2, 0);
}

TEST_P(WorkshopWindowsTest, WindowsInEnglishAndArabic)
{
    ASSERT_NO_FATAL_FAILURE(useShippedDictionary());
    // Windows are built inside the loop so each is created after the language and its direction
    // are set.
    for (const bool arabic : {false, true}) {
        setArabic(arabic);
        const QString lang = arabic ? QStringLiteral("ar") : QStringLiteral("en");
        TChangeSizeF size(m_shell, int(WorkshopOperation::Repair));
        size.setAttribute(Qt::WA_DeleteOnClose, false);
        size.show();
        EXPECT_EQ(size.layoutDirection(), arabic ? Qt::RightToLeft : Qt::LeftToRight);
        shoot(&size, QStringLiteral("workshop-repair-") + lang);
        TMergeProdF merge(m_shell);
        merge.setAttribute(Qt::WA_DeleteOnClose, false);
        merge.show();
        shoot(&merge, QStringLiteral("workshop-merge-") + lang);
    }
}

} // namespace
} // namespace orv::test

namespace orv::test {
namespace {

TEST_P(WorkshopWindowsTest, CreateGoldItemAddsPostsAndFindsThePiece)
{
    TGHOutInfoF f(m_shell);
    f.setAttribute(Qt::WA_DeleteOnClose, false);
    f.show();
    EXPECT_TRUE(f.createEntryCheck()->isChecked());
    // Create Entry starts checked and locked.
    EXPECT_FALSE(f.createEntryCheck()->isEnabled()) << "only after the unlock key";
    EXPECT_TRUE(f.postButton()->isHidden());
    f.codeEdit()->setText(QStringLiteral("GW1"));
    f.nameEdit()->setText(QStringLiteral("Ring"));
    f.caratBox()->setCurrentIndex(1);
    f.workerEdit()->setAccount(supplier);
    f.weightEdit()->setValue(10);
    f.lossEdit()->setValue(1.05);
    // Emitting editingFinished runs the same recalculation as leaving the field: required is 10 ×
    // 1.05 = 10.5.
    emit f.weightEdit()->editingFinished();
    EXPECT_DOUBLE_EQ(f.requiredEdit()->value(), 10.5);
    f.gramWageEdit()->setValue(3);
    emit f.gramWageEdit()->editingFinished();
    // Total wage is weight times gram wage, 10 × 3 = 30.
    EXPECT_DOUBLE_EQ(f.totalWageEdit()->value(), 30);
    ASSERT_TRUE(f.addPiece()) << texts();
    EXPECT_TRUE(f.codeEdit()->text().isEmpty()) << "a new piece follows";

    f.codeEdit()->setText(QStringLiteral("GW1"));
    // Leaving the code field looks the piece up by its code and loads it.
    f.codeExit();
    ASSERT_NE(f.loaded().Seq, 0);
    EXPECT_TRUE(f.loaded().UndCons);
    EXPECT_FALSE(f.postButton()->isHidden());
    EXPECT_FALSE(f.entryButton()->isHidden());
    TAccRec smith;
    ASSERT_TRUE(ReadAccount(m_books, supplier, &smith));
    // The worker's cash balance is the -30 total wage posted when the piece was added.
    EXPECT_DOUBLE_EQ(smith.cbCash, -30);

    // The unlock key shows "Remove" and frees "Create Entry"; Remove
    // withdraws the piece from the workshop list and hides again.
    EXPECT_TRUE(f.removeButton()->isHidden());
    // Ctrl+Alt+Shift+F12 is the unlock key.
    QTest::keyClick(&f, Qt::Key_F12, Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier);
    EXPECT_FALSE(f.removeButton()->isHidden());
    EXPECT_TRUE(f.createEntryCheck()->isEnabled());
    // The entry is kept so that removal can be shown to leave GHEntry unchanged.
    const int entry = f.loaded().GHEntry;
    ASSERT_TRUE(f.removePiece()) << texts();
    EXPECT_TRUE(f.removeButton()->isHidden());
    EXPECT_TRUE(f.loaded().OldProd);
    EXPECT_EQ(prod(f.loaded().Seq).GHEntry, entry);
    EXPECT_TRUE(prod(f.loaded().Seq).OldProd);

    // Answers Yes to the question asked while posting; posting moves the piece to ordinary
    // products and hides Post.
    m_prompt.queueChoice(Prompt::Answer::Yes);
    ASSERT_TRUE(f.postPiece()) << texts();
    EXPECT_TRUE(f.productCheck()->isChecked()) << "found among ordinary products";
    EXPECT_FALSE(f.loaded().UndCons);
    EXPECT_TRUE(f.postButton()->isHidden());
}

TEST_P(WorkshopWindowsTest, CreateGoldItemInEnglishAndArabic)
{
    ASSERT_NO_FATAL_FAILURE(useShippedDictionary());
    for (const bool arabic : {false, true}) {
        setArabic(arabic);
        TGHOutInfoF f(m_shell);
        f.setAttribute(Qt::WA_DeleteOnClose, false);
        f.show();
        EXPECT_EQ(f.layoutDirection(), arabic ? Qt::RightToLeft : Qt::LeftToRight);
        shoot(&f, QStringLiteral("workshop-make-") + (arabic ? QStringLiteral("ar") : QStringLiteral("en")));
    }
}

} // namespace
} // namespace orv::test

namespace orv::test {
namespace {

TEST_P(WorkshopWindowsTest, StonesOutWindowSetsTheStones)
{
    // Ten stones in stock at price 500, which the grid draws from by code.
    TDiamondRec d;
    d.Code = QStringLiteral("DS");
    d.Name = QStringLiteral("Stones");
    d.Price = 500;
    d.CurBal = 10;
    d.Inventory.set(0, 10);
    ASSERT_TRUE(SaveDiamond(m_books, d, 0, false));
    TProdRec p = NewWorkshopPiece(m_books);
    p.Code = QStringLiteral("DW1");
    p.Name = p.Code;
    p.Kind = int(TProdKind::pkDiamond);
    p.Carat = 1;
    p.GoldWeight = 4;
    p.GHGoldLess = 1;
    p.GHWorkerSeq = supplier;
    // A diamond workshop piece that the window then loads by its code DW1.
    ASSERT_TRUE(StoreWorkshopPiece(m_books, p, false, TProdRec())) << texts();

    TStonesOutF f(m_shell);
    f.setAttribute(Qt::WA_DeleteOnClose, false);
    f.show();
    f.codeEdit()->setText(QStringLiteral("DW1"));
    f.codeExit();
    ASSERT_EQ(f.loaded().Seq, p.Seq);
    f.setterEdit()->setAccount(a19);
    QTableWidget *g = f.grid();
    // Edits row 0 cells directly, so the window recalculates on each change the way it does for
    // typed input.
    auto type = [&](int column, const QString &text) { g->item(0, column)->setText(text); };
    type(TStonesOutF::ColCode, QStringLiteral("DS"));
    type(TStonesOutF::ColQty, QStringLiteral("10"));
    type(TStonesOutF::ColWeight, QStringLiteral("0.5"));
    type(TStonesOutF::ColReturnQty, QStringLiteral("2"));
    // Return weight is 0.5 / 10 per stone × 2 returned = 0.1.
    EXPECT_DOUBLE_EQ(f.lines().value(0).BrokWeight, 0.1) << "the return weight worked out";
    type(TStonesOutF::ColTotal, QStringLiteral("80"));
    // Eight stones are set (10 issued minus 2 returned), so the price per stone is 80 / 8 = 10.
    EXPECT_DOUBLE_EQ(f.lines().value(0).SetPrice, 10) << "80 over 8 set stones";
    EXPECT_EQ(f.countTotal()->text(), QStringLiteral("8"));
    shoot(&f, QStringLiteral("workshop-stones-en"));
    ASSERT_TRUE(f.save()) << texts();
    TDiamondRec read;
    ASSERT_TRUE(ReadDiamond(m_books, d.Seq, &read));
    // The stock balance drops by the 0.5 issued and rises by the 0.1 returned: 10 − 0.5 + 0.1 =
    // 9.6.
    EXPECT_DOUBLE_EQ(read.CurBal, 9.6);
    TAccRec setter;
    ASSERT_TRUE(ReadAccount(m_books, a19, &setter));
    // The setter's cash balance carries the -80 row total.
    EXPECT_DOUBLE_EQ(setter.cbCash, -80);
}

TEST_P(WorkshopWindowsTest, StonesOutInArabic)
{
    ASSERT_NO_FATAL_FAILURE(useShippedDictionary());
    setArabic(true);
    TStonesOutF f(m_shell);
    f.setAttribute(Qt::WA_DeleteOnClose, false);
    f.show();
    // Arabic turns the window right to left.
    EXPECT_EQ(f.layoutDirection(), Qt::RightToLeft);
    shoot(&f, QStringLiteral("workshop-stones-ar"));
}

} // namespace
} // namespace orv::test
