/*
 * Drives the metal card window through its widgets against a books fixture with a scripted prompt.
 * The tests cover what a new or loaded item shows, what Add and Modify store, the remembered brand
 * and source texts, deletion of used and unused items, the unsaved-change question on navigation,
 * opening by document kind and the Arabic layout. Items are seeded with SaveDiamond as purchases
 * would leave them and read back by sequence, so each check is on the stored record. Answers are
 * queued on m_prompt before the call that asks, and prompt texts are checked afterwards.
 */
#include "StockCardsUiFixture.h"
#include "posting/OpenDocument.h"
#include "products/StockCardRules.h"
#include "products/ui/DiamondCardF.h"
#include "products/ui/StockCardWindows.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>

namespace orv {
namespace {

using Kind = ScriptedPrompt::Kind;
using Answer = Prompt::Answer;

class DiamondCardFTest : public test::StockCardsUiFixture {
protected:
    // An empty code opens a new item; the window is made the application's active window before
    // the test drives it.
    std::unique_ptr<TDiamondCardF> card(const QString &code = QString())
    {
        auto c = std::make_unique<TDiamondCardF>(m_shell);
        EXPECT_TRUE(c->openWithCode(code));
        QApplication::setActiveWindow(c.get());
        return c;
    }

    // An item as purchases leave it: a balance, a last purchase in a currency
    // and a supplier.
    int item(const QString &code, double balance = 2.5, double price = 100)
    {
        TDiamondRec d;
        d.Code = code;
        d.Name = QStringLiteral("Stone ") + code;
        d.Price = price;
        d.CurBal = balance;
        d.Inventory.set(0, balance);
        d.LastPurchasePrice = 80;
        d.Cur = 1;
        d.Supplier = 4321;
        d.SetPrice = 7;
        d.CostCur = 95;
        EXPECT_TRUE(SaveDiamond(m_books, d, 0, false)) << allTexts();
        // SaveDiamond has filled in the sequence that the tests later read by.
        return d.Seq;
    }

    TDiamondRec read(int seq)
    {
        TDiamondRec d;
        // A failed read is a non-fatal failure and gives a default record.
        EXPECT_TRUE(ReadDiamond(m_books, seq, &d));
        return d;
    }
};

TEST_P(DiamondCardFTest, ItOpensOnMainWithItsFourPagesAndANewItem)
{
    auto c = card();
    EXPECT_EQ(c->windowTitle(), QStringLiteral("Metal Card"));
    ASSERT_EQ(c->pages()->count(), 4);
    EXPECT_EQ(c->pages()->tabText(0), QStringLiteral("Main"));
    EXPECT_EQ(c->pages()->tabText(1), QStringLiteral("Description"));
    EXPECT_EQ(c->pages()->tabText(2), QStringLiteral("Diamond Identification"));
    EXPECT_EQ(c->pages()->tabText(3), QStringLiteral("Comment"));
    EXPECT_EQ(c->pages()->currentIndex(), 0);
    EXPECT_EQ(c->classC()->count(), itemClassNames().size());
    EXPECT_EQ(c->printTypeC()->count(), itemShapeNames().size());
    EXPECT_EQ(c->clarityC()->count(), clarityNames().size());
    EXPECT_EQ(c->colorC()->count(), colourNames().size());
    // A new item has nothing stored yet, so Modify and Delete are off; the read-only boxes hold
    // what purchases set.
    EXPECT_FALSE(c->modifyButton()->isEnabled());
    EXPECT_FALSE(c->deleteButton()->isEnabled());
    EXPECT_TRUE(c->beginningE()->isReadOnly());
    EXPECT_TRUE(c->lastPriceE()->isReadOnly());
    EXPECT_TRUE(c->supplierE()->isReadOnly());
    EXPECT_TRUE(c->localPriceE()->isHidden()) << "a new item's last purchase is in the first currency";
}

TEST_P(DiamondCardFTest, ALoadedItemShowsItsTotalAndItsPriceInTheMainCurrency)
{
    ASSERT_TRUE(m_books.settings().block.setCurrencyRate(1, 1.25));
    const int seq = item(QStringLiteral("D1"), 2.5, 100);
    auto c = card(QStringLiteral("D1"));
    ASSERT_EQ(c->currentSeq(), seq);
    EXPECT_TRUE(c->modifyButton()->isEnabled());
    // The total is price times current balance: 100 x 2.5 = 250, 120 x 2.5 = 300, and 120 x 3 =
    // 360 once the balance is typed.
    EXPECT_EQ(c->totalE()->text(), QStringLiteral("250.00"));
    c->priceE()->setValue(120);
    EXPECT_EQ(c->totalE()->text(), QStringLiteral("300.00"));
    c->currentE()->setValue(3);
    EXPECT_EQ(c->totalE()->text(), QStringLiteral("360.00"));
    EXPECT_FALSE(c->localPriceE()->isHidden());
    // 80 in currency 1 at a rate of 1.25 shows as 100 in the main currency; the box is shown for a
    // currency other than the first.
    EXPECT_EQ(c->localPriceE()->text(), QStringLiteral("100.00"));
    EXPECT_EQ(c->currencyE()->text(), m_books.settings().block.currencyName(1));

    // The current balance typed only changed the total: it stays the postings'.
    m_prompt.queueChoice(Answer::Yes);
    // Starting a new item with unsaved edits asks once, and the queued Yes stores them.
    ASSERT_TRUE(c->newRecord()) << allTexts();
    EXPECT_EQ(m_prompt.texts(Kind::Question), QStringList{QStringLiteral("Save changes ?")});
    const TDiamondRec stored = read(seq);
    EXPECT_DOUBLE_EQ(stored.Price, 120);
    EXPECT_DOUBLE_EQ(stored.CurBal, 2.5);
}

// What the card fills from its fields is stored; what purchases set stays.
TEST_P(DiamondCardFTest, AddAndModifyStoreTheCardsFieldsAndKeepThePurchasesOwn)
{
    const int seq = item(QStringLiteral("D1"));
    auto c = card(QStringLiteral("D1"));
    c->name2E()->setText(QStringLiteral("حجر"));
    c->classC()->setCurrentIndex(int(ItemClass::Pearl));
    c->printNameE()->setText(QStringLiteral("PRL"));
    c->descriptionE()->setPlainText(QStringLiteral("two lines\nof text"));
    c->sourceC()->setEditText(QStringLiteral("Basra"));
    c->customerPriceE()->setValue(150);
    c->printBrandC()->setChecked(true);
    c->barcodeE()->setText(QStringLiteral("880011"));
    c->clarityC()->setCurrentIndex(3);
    c->colorC()->setCurrentIndex(2);
    c->printTypeC()->setCurrentIndex(7);
    c->commentE()->setPlainText(QStringLiteral("not kept"));
    // Modify stores the edited fields, then clears the card for a new item, which also empties the
    // comment.
    ASSERT_TRUE(c->modifyRecord()) << allTexts();
    EXPECT_EQ(c->currentSeq(), 0) << "Modify starts a new item";
    EXPECT_TRUE(c->commentE()->toPlainText().isEmpty());

    const TDiamondRec d = read(seq);
    EXPECT_EQ(d.Name2, QStringLiteral("حجر"));
    EXPECT_EQ(d.Class, int(ItemClass::Pearl));
    EXPECT_EQ(d.PrintName, QStringLiteral("PRL"));
    EXPECT_EQ(d.Description, QStringLiteral("two lines\nof text"));
    EXPECT_EQ(d.Source, QStringLiteral("Basra"));
    EXPECT_DOUBLE_EQ(d.CustomerPrice, 150);
    EXPECT_TRUE(d.PrintBrand);
    EXPECT_EQ(d.Barcode, QStringLiteral("880011"));
    EXPECT_EQ(d.Clarity, 3);
    EXPECT_EQ(d.Color, 2);
    EXPECT_EQ(d.PrintType, 7);
    // Currency, supplier, last purchase price, set price, cost and balance were not edited on the
    // card, and they come back as the seed stored them.
    EXPECT_EQ(d.Cur, 1);
    EXPECT_EQ(d.Supplier, 4321);
    EXPECT_DOUBLE_EQ(d.LastPurchasePrice, 80);
    EXPECT_DOUBLE_EQ(d.SetPrice, 7);
    EXPECT_DOUBLE_EQ(d.CostCur, 95);
    EXPECT_DOUBLE_EQ(d.CurBal, 2.5);

    // A new item: its barcode must be free.
    c->codeE()->setText(QStringLiteral("D2"));
    c->barcodeE()->setText(QStringLiteral("880011"));
    // The duplicate barcode is refused with an error, nothing is stored, and the typed fields stay
    // so they can be corrected.
    EXPECT_FALSE(c->addRecord());
    EXPECT_EQ(m_prompt.texts(Kind::Error).value(0), QStringLiteral("Barcode is already existing with another item."));
    EXPECT_EQ(c->codeE()->text(), QStringLiteral("D2")) << "the typed fields stay";
    c->barcodeE()->setText(QStringLiteral("880012"));
    ASSERT_TRUE(c->addRecord()) << allTexts();
    EXPECT_NE(seqOf("FileDmd", QStringLiteral("D2")), 0);
}

TEST_P(DiamondCardFTest, ATypedBrandIsOfferedForTheNextItem)
{
    auto c = card();
    type(c->codeE(), QStringLiteral("D1"), c->nameE());
    c->pages()->setCurrentIndex(1);
    type(c->brandC(), QStringLiteral("Cartier"), c->customerPriceE());
    type(c->sourceC(), QStringLiteral("Antwerp"), c->customerPriceE());
    ASSERT_TRUE(c->addRecord()) << allTexts();
    // After Add the card holds a new item, but the brand and source combos keep the texts typed,
    // each in its own list.
    EXPECT_TRUE(c->brandC()->currentText().isEmpty()) << "a new item";
    EXPECT_GE(c->brandC()->findText(QStringLiteral("Cartier")), 0);
    EXPECT_GE(c->sourceC()->findText(QStringLiteral("Antwerp")), 0);
    EXPECT_LT(c->brandC()->findText(QStringLiteral("Antwerp")), 0) << "each list keeps its own texts";

    c->brandC()->setCurrentIndex(c->brandC()->findText(QStringLiteral("Cartier")));
    c->codeE()->setText(QStringLiteral("D2"));
    ASSERT_TRUE(c->addRecord()) << allTexts();
    EXPECT_EQ(read(seqOf("FileDmd", QStringLiteral("D2"))).Brand, QStringLiteral("Cartier"));
    // Adding a second item with Cartier leaves the brand list at one entry.
    EXPECT_EQ(c->brandC()->count(), 1) << "a text is remembered once";
}

TEST_P(DiamondCardFTest, AnItemUsedByAProductStaysAndAnUnusedOneIsDeleted)
{
    const int used = item(QStringLiteral("D1"));
    const int free = item(QStringLiteral("D2"));
    {
        // A product line referring to D1 is written straight into FilePrdDmd, which is enough to
        // make D1 used.
        Cursor s(m_books.db(), QStringLiteral("FilePrdDmd"));
        ASSERT_TRUE(s.open() && s.insert());
        s.setValue(QStringLiteral("ProdSeq"), 1);
        s.setValue(QStringLiteral("DiamSeq"), used);
        ASSERT_TRUE(s.post());
    }
    auto c = card(QStringLiteral("D1"));
    m_prompt.queueAnswer(true);
    // Only the refusal is shown, so the queued confirmation is never asked for, and the card stays
    // on D1.
    EXPECT_FALSE(c->deleteRecord());
    EXPECT_EQ(m_prompt.allTexts(), QStringList{QStringLiteral("This card cannot be deleted. there are moves")});
    EXPECT_EQ(c->currentSeq(), used);

    m_prompt.clear();
    ASSERT_TRUE(c->openWithCode(QStringLiteral("D2")));
    m_prompt.queueAnswer(true);
    // D2 has no product line, so the queued yes confirms the delete, and the card is left on a new
    // item.
    ASSERT_TRUE(c->deleteRecord()) << allTexts();
    EXPECT_EQ(seqOf("FileDmd", QStringLiteral("D2")), 0);
    EXPECT_EQ(c->currentSeq(), 0);
    // free only seeds a second item and is never read.
    Q_UNUSED(free);
}

TEST_P(DiamondCardFTest, TheChangeCheckComparesPriceNamesShapeRemarksAndInactive)
{
    item(QStringLiteral("D1"));
    const int d2 = item(QStringLiteral("D2"));
    auto c = card(QStringLiteral("D1"));
    // Description fields are not compared.
    c->brandC()->setEditText(QStringLiteral("Any"));
    c->clarityC()->setCurrentIndex(4);
    // Because no compared field changed, the move to D2 happens without a question.
    ASSERT_TRUE(c->navigate(CardTable::Move::Next));
    EXPECT_TRUE(m_prompt.allTexts().isEmpty());
    EXPECT_EQ(c->currentSeq(), d2);

    c->inactiveC()->setChecked(true);
    // Cancel keeps the card on D2; No then moves without storing, so the stored item stays active
    // and two questions were asked in all.
    m_prompt.queueChoice(Answer::Cancel);
    EXPECT_FALSE(c->navigate(CardTable::Move::First));
    EXPECT_EQ(c->currentSeq(), d2);
    m_prompt.queueChoice(Answer::No);
    EXPECT_TRUE(c->navigate(CardTable::Move::First));
    EXPECT_FALSE(read(d2).Inactive);
    EXPECT_EQ(m_prompt.texts(Kind::Question).size(), 2);
}

TEST_P(DiamondCardFTest, TheOpenDocumentOperationOpensTheMetalCard)
{
    const int seq = item(QStringLiteral("D7"));
    // Before the stock card windows are registered, the item card kind has nothing to open.
    EXPECT_FALSE(OpenDocument(m_books, int(DocumentKind::ItemCard), QStringLiteral("D7")));
    registerStockCardWindows(m_shell);
    ASSERT_TRUE(OpenDocument(m_books, int(DocumentKind::ItemCard), QStringLiteral("D7")));
    TDiamondCardF *opened = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *card = qobject_cast<TDiamondCardF *>(w); card && card->isVisible())
            opened = card;
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(opened->currentSeq(), seq);
    opened->close();
    // Closing may defer the window's deletion; delivering the posted deferred deletes ends the
    // window within the test.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    Permissions rights = fullPermissions();
    // Without the DiamondCard right, opening the card gives no window.
    rights.set(right::DiamondCard, false);
    m_books.setUser(QStringLiteral("clerk"), rights);
    EXPECT_EQ(openDiamondCard(m_shell, QStringLiteral("D7")), nullptr);
}

TEST_P(DiamondCardFTest, EveryCaptionIsInTheDictionaryAndArabicReadsRightToLeft)
{
    // Stops here if loading the shipped Arabic dictionary failed fatally.
    ASSERT_NO_FATAL_FAILURE(shippedArabicDictionary());
    item(QStringLiteral("D1"));
    {
        auto c = card(QStringLiteral("D1"));
        EXPECT_EQ(c->layoutDirection(), Qt::RightToLeft);
        EXPECT_EQ(c->pages()->widget(2)->layoutDirection(), Qt::RightToLeft);
        EXPECT_EQ(c->clarityC()->layoutDirection(), Qt::LeftToRight) << "grade codes read left-to-right";
        // Each page is shown and rendered so that its captions are looked up; any caption missing
        // from the dictionary lands in addedToDictionary, which must stay empty.
        for (int i = 0; i < c->pages()->count(); ++i) {
            c->pages()->setCurrentIndex(i);
            c->grab();
        }
    }
    EXPECT_TRUE(addedToDictionary().isEmpty()) << addedToDictionary().join(QLatin1Char('\n')).toStdString();
}

ORV_BOTH_BACKENDS(DiamondCardFTest);

} // namespace
} // namespace orv
