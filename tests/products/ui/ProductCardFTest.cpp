/*
 * Tests the product card window against books opened with full rights, one product class and a
 * diamond item RD1 priced 1000. It checks which pages each kind shows and adds gold and diamond
 * products with their derived wage and stone cost. It also covers the unsaved-edit question on
 * close, the limit on open cards and reuse of hidden ones, the walk order over stored products,
 * and the opening-page option. The remaining tests cover barcode printing with its stored template
 * and every page in English and Arabic. Fields are reached by object name through edit and combo,
 * type and setCell fill them as a user would, and prompts come from queued answers.
 */
#include "support/ui/UiSupport.h"
#include "posting/ProductCost.h"
#include "posting/StockCards.h"
#include "products/ui/PicturePreviewF.h"
#include "products/ui/ProductCardF.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace orv::test {
namespace {

class ProductCardFTest : public UiFixture {
protected:
    void SetUp() override
    {
        UiFixture::SetUp();
        if (IsSkipped() || HasFailure())
            return;
        ASSERT_NO_FATAL_FAILURE(openBooksWithSettings(QStringLiteral("tester")));
        Permissions rights = fullPermissions();
        // The four hide rights are turned off so that every cost field and the cost page stay
        // visible to the tester.
        for (int hide : {right::HideCostOnProductCard, right::HideDiamondsCostOnProductCard,
                         right::HideWholePriceOnProductCard, right::HideCostPageOnProductCard})
            rights.set(hide, false);
        m_books.setUser(QStringLiteral("tester"), rights);
        m_books.setClock([] { return QDate(2026, 6, 15); });
        // A single class row, Rings with prefix R, is stored so the card has a class to offer.
        Cursor classes(m_books.db(), QStringLiteral("FileProdClass"));
        ASSERT_TRUE(classes.open());
        ASSERT_TRUE(classes.insert());
        classes.setValue(QStringLiteral("EName"), QStringLiteral("Rings"));
        classes.setValue(QStringLiteral("AName"), QStringLiteral("خواتم"));
        classes.setValue(QStringLiteral("Prefix"), QStringLiteral("R"));
        ASSERT_TRUE(classes.post());
        // The shell's main window points at m_main, which TearDown resets before the base teardown
        // runs.
        m_main = std::make_unique<QWidget>();
        m_shell.mainWindow = m_main.get();
        // The diamond item that the stone grid tests look up by code RD1. Its price of 1000
        // becomes the price of each stone line.
        TDiamondRec d;
        d.Code = QStringLiteral("RD1");
        d.PrintName = QStringLiteral("RND");
        d.Price = 1000;
        ASSERT_TRUE(SaveDiamond(m_books, d, 0, false));
        m_item = d.Seq;
    }

    void TearDown() override
    {
        m_main.reset();
        UiFixture::TearDown();
    }

    // setText emits no editingFinished, so the helper emits it to trigger the card's reaction to
    // leaving a field.
    static void type(QLineEdit *e, const QString &text)
    {
        e->setText(text);
        emit e->editingFinished();
    }

    // Writes into an existing cell, which the grid reports as a change. A missing item fails the
    // test and returns only from this helper.
    static void setCell(QTableWidget *g, int row, int col, const QString &text)
    {
        QTableWidgetItem *it = g->item(row, col);
        ASSERT_NE(it, nullptr);
        it->setText(text);
    }

    // Both helpers return null when no child has the name.
    QLineEdit *edit(QWidget *w, const char *name) { return w->findChild<QLineEdit *>(QLatin1String(name)); }
    QComboBox *combo(QWidget *w, const char *name) { return w->findChild<QComboBox *>(QLatin1String(name)); }

    std::unique_ptr<QWidget> m_main;
    int m_item = 0;
};

TEST_P(ProductCardFTest, TheKindChoosesThePagesAndAGoldProductIsAddedFromItsPage)
{
    TProductCardF *card = openProductCard(m_shell);
    ASSERT_NE(card, nullptr);
    QTabWidget *pages = card->pages();
    QComboBox *kind = combo(card, "KindC");
    kind->setCurrentIndex(int(TProdKind::pkGold));
    EXPECT_FALSE(pages->isTabVisible(1)); // the diamond page
    EXPECT_TRUE(pages->isTabVisible(2));  // the gold page
    kind->setCurrentIndex(int(TProdKind::pkDiamond));
    EXPECT_TRUE(pages->isTabVisible(1));
    EXPECT_FALSE(pages->isTabVisible(2));
    kind->setCurrentIndex(int(TProdKind::pkTemplate));
    EXPECT_FALSE(pages->isTabVisible(4)); // no state page for templates

    kind->setCurrentIndex(int(TProdKind::pkGold));
    combo(card, "TypeC")->setCurrentIndex(0);
    type(edit(card, "CodeE"), QStringLiteral("G0001"));
    type(edit(card, "GoldWeightE"), QStringLiteral("10"));
    type(edit(card, "TotalWageE"), QStringLiteral("100"));
    // A total wage of 100 over 10 grams gives a gram wage of 10, shown with four decimals.
    EXPECT_DOUBLE_EQ(card->card().goldPage.gramWage, 10);
    EXPECT_EQ(edit(card, "GramWageE")->text(), QStringLiteral("10.0000"));
    ASSERT_TRUE(card->addRecord()) << m_prompt.allTexts().join(QLatin1Char('|')).toStdString();
    // The card starts a new product after the store.
    EXPECT_TRUE(edit(card, "CodeE")->text().isEmpty());

    ASSERT_TRUE(card->showWithCode(QStringLiteral("G0001")));
    ASSERT_TRUE(card->card().hasLoaded());
    // Reopening by code shows the stored weight of 10 and the total wage, which is stored as
    // Handcraft 100.
    EXPECT_DOUBLE_EQ(card->card().rec.GoldWeight, 10);
    EXPECT_DOUBLE_EQ(card->card().rec.Handcraft, 100);
    EXPECT_EQ(edit(card, "GoldWeightE")->text().toDouble(), 10);
}

TEST_P(ProductCardFTest, AStoneTypedIntoTheGridCountsInTheCostAndIsStoredWithTheProduct)
{
    TProductCardF *card = openProductCard(m_shell);
    ASSERT_NE(card, nullptr);
    combo(card, "KindC")->setCurrentIndex(int(TProdKind::pkDiamond));
    combo(card, "TypeC")->setCurrentIndex(0);
    type(edit(card, "CodeE"), QStringLiteral("D0001"));
    QTableWidget *stones = card->stoneGrid();
    setCell(stones, 0, 0, QStringLiteral("RD1"));
    EXPECT_EQ(stones->item(0, 1)->text(), QStringLiteral("RND"));
    EXPECT_DOUBLE_EQ(card->card().stones[0].line.Price, 1000); // the item's
    setCell(stones, 0, 2, QStringLiteral("3"));
    setCell(stones, 0, 3, QStringLiteral("0.5"));
    // The line takes the item's price of 1000 when its code is typed, then cost = price × weight =
    // 1000 × 0.5 = 500. The quantity of 3 does not multiply it.
    EXPECT_DOUBLE_EQ(card->card().diamondCost, 500);
    EXPECT_EQ(stones->item(0, 5)->text(), QStringLiteral("500.00"));
    // An unknown item code is refused.
    setCell(stones, 1, 0, QStringLiteral("NOPE"));
    EXPECT_TRUE(m_prompt.allTexts().contains(QStringLiteral("Error in read record.")));
    // The refused code cell is emptied.
    EXPECT_TRUE(stones->item(1, 0)->text().isEmpty());

    ASSERT_TRUE(card->addRecord()) << m_prompt.allTexts().join(QLatin1Char('|')).toStdString();
    Cursor c(m_books.db(), QStringLiteral("FilePrd"), QStringLiteral("CodeFileIdx"));
    ASSERT_TRUE(c.open());
    ASSERT_TRUE(c.findKey({QStringLiteral("D0001")}));
    // Stones are stored as separate lines tied to the product's Seq, which is found through its
    // code.
    const QVector<TProdDmdRec> lines = ReadProductStones(m_books, c.asInt(QStringLiteral("Seq")));
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(lines[0].Qty, 3);
    EXPECT_DOUBLE_EQ(lines[0].Weight, 0.5);
}

TEST_P(ProductCardFTest, TheChangeCheckKeepsSavesOrForgetsWhatWasTyped)
{
    TProductCardF *card = openProductCard(m_shell);
    ASSERT_NE(card, nullptr);
    combo(card, "TypeC")->setCurrentIndex(0);
    type(edit(card, "CodeE"), QStringLiteral("P1"));
    // Cancel keeps the card open with what was typed.
    m_prompt.queueChoice(Prompt::Answer::Cancel);
    // Close goes through the change check because the typed code is unsaved.
    card->close();
    EXPECT_TRUE(card->isVisible());
    EXPECT_EQ(edit(card, "CodeE")->text(), QStringLiteral("P1"));
    // Yes stores it as a new product, then the card hides.
    m_prompt.queueChoice(Prompt::Answer::Yes);
    card->close();
    EXPECT_FALSE(card->isVisible());
    Cursor c(m_books.db(), QStringLiteral("FilePrd"), QStringLiteral("CodeFileIdx"));
    ASSERT_TRUE(c.open());
    EXPECT_TRUE(c.findKey({QStringLiteral("P1")}));
    // Reopening reuses the hidden card.
    EXPECT_EQ(openProductCard(m_shell), card);
}

TEST_P(ProductCardFTest, TenVisibleCardsRefuseAnEleventhAndAHiddenOneIsReused)
{
    std::vector<TProductCardF *> cards;
    // Ten opens return ten different windows. The eleventh returns null with a message.
    for (int i = 0; i < 10; ++i) {
        TProductCardF *c = openProductCard(m_shell);
        ASSERT_NE(c, nullptr);
        EXPECT_TRUE(std::find(cards.begin(), cards.end(), c) == cards.end());
        cards.push_back(c);
    }
    EXPECT_EQ(openProductCard(m_shell), nullptr);
    EXPECT_TRUE(m_prompt.allTexts().contains(QStringLiteral("It's not allowed to open more than 10 product cards.")));
    // Closing hides a card, and the next open reuses that card rather than making a new window.
    cards[3]->close();
    EXPECT_EQ(openProductCard(m_shell), cards[3]);

    // Without the right nothing opens.
    m_books.setUser(QStringLiteral("clerk"), rightsOf({}));
    cards[5]->close();
    EXPECT_EQ(openProductCard(m_shell), nullptr);
}

TEST_P(ProductCardFTest, CardsAreWalkedInStockFirstThenSoldByDescendingCodeSkippingWorkshopPieces)
{
    struct Piece {
        const char *code;
        bool inStock;
        bool underConstruction;
    };
    // Each Piece's flags go into Sold and UndCons. E carries UndCons and is never reached by the
    // walk.
    for (const Piece &p : {Piece{"A", true, false}, Piece{"B", true, false}, Piece{"C", true, false},
                           Piece{"D", false, false}, Piece{"E", true, true}}) {
        TProdRec r;
        r.Code = QLatin1String(p.code);
        r.Kind = int(TProdKind::pkGold);
        r.Carat = 1;
        r.Sold = p.inStock;
        r.UndCons = p.underConstruction;
        ASSERT_TRUE(SaveProduct(m_books, r, 0, false, false));
    }
    TProductCardF *card = openProductCard(m_shell);
    ASSERT_NE(card, nullptr);
    auto shown = [&] { return edit(card, "CodeE")->text(); };
    // First shows C: the flagged pieces come in descending code C, B, A, then D. Next at D stays
    // on D, so the fourth step repeats it.
    ASSERT_TRUE(card->navigate(CardTable::Move::First));
    EXPECT_EQ(shown(), QStringLiteral("C"));
    QStringList walk;
    for (int i = 0; i < 4; ++i) {
        card->navigate(CardTable::Move::Next);
        walk << shown();
    }
    EXPECT_EQ(walk, QStringList({QStringLiteral("B"), QStringLiteral("A"), QStringLiteral("D"), QStringLiteral("D")}));
    // Prior from D goes back to A, across the group boundary, and Last lands on D, whose Sold is
    // false.
    ASSERT_TRUE(card->navigate(CardTable::Move::Prior));
    EXPECT_EQ(shown(), QStringLiteral("A"));
    ASSERT_TRUE(card->navigate(CardTable::Move::Last));
    EXPECT_EQ(shown(), QStringLiteral("D"));
    EXPECT_FALSE(card->card().rec.Sold);
}

TEST_P(ProductCardFTest, WithTheGeneralPageOptionACardOpensOnItsKindsPage)
{
    // With the option on, a card opens on the page of its kind: gold 2, diamond 1, template 3,
    // plain product 0.
    m_books.settings().block.setOption(OptionFlag::GeneralPageIsDefault, true);
    struct Case {
        const char *code;
        TProdKind kind;
        int page; // Main, diamond General, gold General, Information
    };
    const Case cases[] = {{"G1", TProdKind::pkGold, 2},
                          {"D1", TProdKind::pkDiamond, 1},
                          {"T1", TProdKind::pkTemplate, 3},
                          {"P1", TProdKind::pkProduct, 0}};
    for (const Case &c : cases) {
        TProdRec r;
        r.Code = QLatin1String(c.code);
        r.Kind = int(c.kind);
        r.Carat = 1;
        ASSERT_TRUE(SaveProduct(m_books, r, 0, false, false));
    }
    for (const Case &c : cases) {
        TProductCardF *card = openProductCard(m_shell, QLatin1String(c.code));
        ASSERT_NE(card, nullptr);
        EXPECT_EQ(card->pages()->currentIndex(), c.page) << c.code;
        EXPECT_TRUE(card->pages()->isTabVisible(3)) << c.code; // remarks and package always reachable
        // Each close hides the card for reuse by the next open, and its page is set back to 0
        // first.
        card->pages()->setCurrentIndex(0);
        card->close();
    }
}

TEST_P(ProductCardFTest, PrintBarcodeNeedsATemplateAndKeepsTheLastOne)
{
    TProductCardF *card = openProductCard(m_shell);
    ASSERT_NE(card, nullptr);
    auto *print = card->findChild<QPushButton *>(QStringLiteral("PrintBarcodeB"));
    ASSERT_NE(print, nullptr);
    // With no template, the click only warns.
    edit(card, "TemplateE")->clear();
    print->click();
    EXPECT_TRUE(m_prompt.allTexts().contains(QStringLiteral("Please fill template file.")));

    const QString tag = QStringLiteral(ORVANEL_SOURCE_DIR "/data/templates/jewellery-tag.svg");
    edit(card, "TemplateE")->setText(tag);
    // Both print options are cleared so that the click completes without them.
    for (QCheckBox *c : card->findChildren<QCheckBox *>())
        if (c->text() == QStringLiteral("Print ") || c->text() == QStringLiteral("Display Print"))
            c->setChecked(false);
    print->click();
    // The template is kept in the settings once it is used. It survives a reload, and a new card
    // fills its box from it.
    EXPECT_EQ(m_books.settings().BarcodeTemplate, tag);
    QString err;
    ASSERT_TRUE(m_books.loadSettings(false, &err));
    EXPECT_EQ(m_books.settings().BarcodeTemplate, tag); // stored with the settings
    // A new card offers it.
    TProductCardF other(m_shell);
    EXPECT_EQ(edit(&other, "TemplateE")->text(), tag);

    // A template that is not a label is refused with its reason.
    edit(card, "TemplateE")->setText(QStringLiteral(ORVANEL_SOURCE_DIR "/README.md"));
    const int before = int(m_prompt.allTexts().size());
    print->click();
    EXPECT_GT(int(m_prompt.allTexts().size()), before);
}

// The card in both languages; with ORVANEL_SCREENSHOTS set to a folder
// each page is saved there for a look.
TEST_P(ProductCardFTest, EveryPageShowsInEnglishAndArabic)
{
    const QString shots = qEnvironmentVariable("ORVANEL_SCREENSHOTS");
    // The shipped dictionary, so the Arabic captions are the real ones.
    QFile::remove(programFolder() + QLatin1String(Translator::kFileName));
    ASSERT_TRUE(QFile::copy(QStringLiteral(ORVANEL_SOURCE_DIR "/data/FileLangs.ini"),
                            programFolder() + QLatin1String(Translator::kFileName)));
    m_translator.load(programFolder() + QLatin1String(Translator::kFileName));
    // Three weight decimals are saved and then reloaded, so the weight fields show that precision.
    m_books.settings().block.setWeightDecimals(3);
    QString err;
    ASSERT_TRUE(m_books.settings().save(m_books.db(), m_books.dataPath(), &err)) << err.toStdString();
    ASSERT_TRUE(m_books.loadSettings(false, &err)) << err.toStdString();
    for (bool arabic : {false, true}) {
        setArabic(arabic);
        TProductCardF card(m_shell);
        // Made a top-level window so it can be shown and grabbed on its own.
        card.setWindowFlag(Qt::Window);
        EXPECT_EQ(card.layoutDirection(), arabic ? Qt::RightToLeft : Qt::LeftToRight);
        combo(&card, "KindC")->setCurrentIndex(int(TProdKind::pkDiamond));
        combo(&card, "TypeC")->setCurrentIndex(0);
        card.show();
        // A stone line gives the diamond page data to show; by the cost rule above it costs 0.25 ×
        // 1000 = 250.
        setCell(card.stoneGrid(), 0, 0, QStringLiteral("RD1"));
        setCell(card.stoneGrid(), 0, 2, QStringLiteral("4"));
        setCell(card.stoneGrid(), 0, 3, QStringLiteral("0.25"));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&card));
        // Hidden pages are skipped, and each visible page must have a non-empty tab caption.
        for (int page = 0; page < card.pages()->count(); ++page) {
            if (!card.pages()->isTabVisible(page))
                continue;
            card.pages()->setCurrentIndex(page);
            EXPECT_FALSE(card.pages()->tabText(page).isEmpty());
            if (!shots.isEmpty())
                card.grab().save(QStringLiteral("%1/product-card-%2-%3.png")
                                     .arg(shots, arabic ? QStringLiteral("ar") : QStringLiteral("en"))
                                     .arg(page));
        }
        if (arabic)
            EXPECT_NE(card.windowTitle(), QStringLiteral("Product Card"));
        combo(&card, "KindC")->setCurrentIndex(int(TProdKind::pkGold));
        card.pages()->setCurrentIndex(2);
        if (!shots.isEmpty())
            card.grab().save(QStringLiteral("%1/product-card-%2-gold.png")
                                 .arg(shots, arabic ? QStringLiteral("ar") : QStringLiteral("en")));
        // A No is queued ahead of time for a change question that the card's edits may raise later
        // in this iteration.
        m_prompt.queueChoice(Prompt::Answer::No);

        // The picture preview: F3 zooms in, F4 out.
        QImage picture(320, 200, QImage::Format_RGB32);
        picture.fill(QColor(200, 170, 60));
        TPicturePreviewF *preview = showPicturePreview(m_shell, picture, &card);
        ASSERT_NE(preview, nullptr);
        EXPECT_EQ(preview->layoutDirection(), arabic ? Qt::RightToLeft : Qt::LeftToRight);
        QTest::keyClick(preview, Qt::Key_F3);
        // One F3 gives a zoom of 1.25. Two F4 presses then divide by 1.25 twice: 1.25 → 1 → 0.8.
        EXPECT_DOUBLE_EQ(preview->zoom(), 1.25);
        QTest::keyClick(preview, Qt::Key_F4);
        QTest::keyClick(preview, Qt::Key_F4);
        EXPECT_DOUBLE_EQ(preview->zoom(), 0.8);
        if (!shots.isEmpty())
            preview->grab().save(QStringLiteral("%1/picture-preview-%2.png")
                                     .arg(shots, arabic ? QStringLiteral("ar") : QStringLiteral("en")));
        preview->close();
        // An empty image opens no preview.
        EXPECT_EQ(showPicturePreview(m_shell, QImage(), &card), nullptr);
    }
}

ORV_BOTH_BACKENDS(ProductCardFTest);

} // namespace
} // namespace orv::test
