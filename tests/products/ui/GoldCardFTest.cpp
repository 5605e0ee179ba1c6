/*
 * Exercises the gold item card on top of the stock-card fixture. It covers opening by code, the
 * fields the kind reveals, add, modify and delete with their refusals, the unsaved-edit question
 * on moving or closing, and opening from an item editor, in English and Arabic. Helpers store
 * records directly through SaveGold and AddAccount, so each test starts from known data. Tests
 * then read records back with ReadGold and seqOf to compare what the card wrote. Prompts are
 * answered from queued answers and checked through the texts they logged.
 */
#include "StockCardsUiFixture.h"
#include "accounts/AccountSave.h"
#include "accounts/ui/AccEdit.h"
#include "accounts/ui/ProdEdit.h"
#include "posting/InvoiceRecords.h"
#include "posting/OpenDocument.h"
#include "products/ui/GoldCardF.h"
#include "products/ui/StockCardWindows.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QMenu>

namespace orv {
namespace {

using Kind = ScriptedPrompt::Kind;
using Answer = Prompt::Answer;
// Text of the unsaved-changes question, expected once for each check that finds edits.
const QString kSaveChanges = QStringLiteral("Save changes ?");

class GoldCardFTest : public test::StockCardsUiFixture {
protected:
    // Opens the card on the given code, or on a new blank item when the code is empty. The window
    // is made active so that focus moves and shortcuts in the tests reach it. The caller owns the
    // returned window.
    std::unique_ptr<TGoldCardF> card(const QString &code = QString())
    {
        auto c = std::make_unique<TGoldCardF>(m_shell);
        EXPECT_TRUE(c->openWithCode(code));
        QApplication::setActiveWindow(c.get());
        return c;
    }

    // Stores an item with fixed figures: a per-unit wage of 500 over 4 pieces, and weight 20 split
    // over stores 0 to 2 at 20/3 each. Returns the Seq that SaveGold assigned.
    int gold(const QString &code, const QString &name, GoldItemKind kind = GoldItemKind::StockItem)
    {
        TGoldRec g;
        g.Code = code;
        g.Name = name;
        g.Kind = int(kind);
        g.Karat = 1;
        g.WageType = int(GoldWageType::PerUnit);
        g.WageCur = 500;
        g.QtyCur = 4;
        g.WeightCur = 20;
        for (int st = 0; st < 3; ++st) {
            g.WageInvCur.set(st, 100.0 / 3);
            g.WageInvBeg.set(st, 7.0 / 3);
            g.WeightInvCur.set(st, 20.0 / 3);
        }
        EXPECT_TRUE(SaveGold(m_books, g, 0, false)) << allTexts();
        return g.Seq;
    }

    // A goldsmith under a main account.
    int goldsmith()
    {
        // The main account is stored first because the partial account's Father takes main.Seq
        // once AddAccount has filled it. The prompt log is cleared so account saving leaves no
        // texts behind, and the smith's Seq is returned.
        TAccRec main;
        main.Code = QStringLiteral("2");
        main.Num = 2;
        main.Kind = int(AccountKind::Main);
        main.Name = QStringLiteral("Parties");
        EXPECT_TRUE(AddAccount(m_books, main)) << allTexts();
        TAccRec a;
        a.Code = QStringLiteral("201");
        a.Num = 201;
        a.Kind = int(AccountKind::Partial);
        a.Father = main.Seq;
        a.Type = int(AccountType::GoldWorker);
        a.Name = QStringLiteral("Smith");
        EXPECT_TRUE(AddAccount(m_books, a)) << allTexts();
        m_prompt.clear();
        return a.Seq;
    }

    TGoldRec read(int seq)
    {
        TGoldRec g;
        EXPECT_TRUE(ReadGold(m_books, seq, &g));
        return g;
    }

    // The five product-item fields must all show or all hide; a partial mix fails the test. The
    // result is true only when all five show.
    static bool productFieldsShown(const TGoldCardF &c)
    {
        const QWidget *fields[] = {c.typeC(), c.wageTypeC(), c.supplierE(), c.costCurC(), c.wagePriceG()};
        int shown = 0;
        for (const QWidget *w : fields)
            shown += w->isVisible();
        EXPECT_TRUE(shown == 0 || shown == 5) << shown << " of the product item fields shown";
        return shown == 5;
    }
};

TEST_P(GoldCardFTest, ANewItemShowsItsDefaultsAndTheKindDecidesTheFields)
{
    // Setting the product cost currency to 1 before opening lets the check below see the new
    // item's currency box pick it up.
    m_books.settings().ProdCostCur = 1;
    auto c = card();
    EXPECT_EQ(c->windowTitle(), QStringLiteral("Gold Card"));
    EXPECT_EQ(c->currentSeq(), 0);
    EXPECT_FALSE(c->modifyButton()->isEnabled());
    EXPECT_FALSE(c->deleteButton()->isEnabled());
    EXPECT_EQ(c->kindC()->currentIndex(), int(GoldItemKind::StockItem));
    EXPECT_EQ(c->caratC()->currentIndex(), 0);
    EXPECT_EQ(c->wageTypeC()->currentIndex(), int(GoldWageType::PerGram));
    EXPECT_EQ(c->costCurC()->currentIndex(), 1) << "the product cost currency";
    // Fineness is read-only and follows the carat box, taking each carat's factor from the
    // settings block.
    EXPECT_EQ(c->finenessE()->text(), QString::number(m_books.settings().block.caratFactor(0)));
    EXPECT_TRUE(c->finenessE()->isReadOnly());
    c->caratC()->setCurrentIndex(1);
    EXPECT_EQ(c->finenessE()->text(), QString::number(m_books.settings().block.caratFactor(1)));

    EXPECT_FALSE(productFieldsShown(*c)) << "a stock item has no class, wage, supplier or currency";
    // Switching the kind to product item reveals the five fields, and switching back to stock item
    // hides them again, with nothing saved.
    c->kindC()->setCurrentIndex(int(GoldItemKind::ProductItem));
    EXPECT_TRUE(productFieldsShown(*c));
    EXPECT_TRUE(c->costWageE()->isReadOnly());
    c->kindC()->setCurrentIndex(int(GoldItemKind::StockItem));
    EXPECT_FALSE(productFieldsShown(*c));

    // A stored product item shows them as it opens.
    gold(QStringLiteral("P1"), QStringLiteral("Chain"), GoldItemKind::ProductItem);
    auto shown = card(QStringLiteral("P1"));
    EXPECT_TRUE(productFieldsShown(*shown));
    EXPECT_TRUE(shown->modifyButton()->isEnabled());
    EXPECT_TRUE(shown->deleteButton()->isEnabled());
}

// WageCur 500 over QtyCur 4 per unit.
TEST_P(GoldCardFTest, APerUnitItemShowsItsAverageWage)
{
    const int seq = gold(QStringLiteral("G1"), QStringLiteral("Ring gold"), GoldItemKind::ProductItem);
    auto c = card(QStringLiteral("g1"));
    EXPECT_EQ(c->currentSeq(), seq) << "a code typed in any case finds its item";
    // 500 / 4 = 125, shown with three decimals.
    EXPECT_EQ(c->costWageE()->text(), QStringLiteral("125.000"));
    EXPECT_EQ(c->currentE()->text(), QStringLiteral("20.000"));
    EXPECT_EQ(c->nameE()->text(), QStringLiteral("Ring gold"));
}

TEST_P(GoldCardFTest, AddModifyAndDeleteGoThroughTheCard)
{
    const int worker = goldsmith();
    auto c = card();
    // type focuses the code box, types, then moves to the name, which is the focus change that
    // makes the card look up a typed code.
    type(c->codeE(), QStringLiteral("G7"), c->nameE());
    c->kindC()->setCurrentIndex(int(GoldItemKind::ProductItem));
    c->caratC()->setCurrentIndex(2);
    c->nameE()->setText(QStringLiteral("Bangles"));
    c->name2E()->setText(QStringLiteral("أساور"));
    c->wageTypeC()->setCurrentIndex(1);
    c->saleWageE()->setValue(12.5);
    c->supplierE()->setAccount(worker);
    // Adding stores the card and clears it for a new item. Price, which these steps never set, is
    // stored as 0.
    ASSERT_TRUE(c->addRecord()) << allTexts();
    EXPECT_TRUE(c->codeE()->text().isEmpty()) << "Add starts a new item";
    EXPECT_FALSE(c->modifyButton()->isEnabled());
    const int seq = seqOf("FileGld", QStringLiteral("G7"));
    ASSERT_NE(seq, 0);
    TGoldRec stored = read(seq);
    EXPECT_EQ(stored.Kind, int(GoldItemKind::ProductItem));
    EXPECT_EQ(stored.Karat, 2);
    EXPECT_EQ(stored.Name2, QStringLiteral("أساور"));
    EXPECT_EQ(stored.WageType, 1);
    EXPECT_DOUBLE_EQ(stored.GramSaleWage, 12.5);
    EXPECT_EQ(stored.Supplier, worker);
    EXPECT_EQ(stored.Price, 0);

    // Lower-case "g7" finds G7 when the box is left, the same case-blind lookup that opening uses.
    type(c->codeE(), QStringLiteral("g7"), c->nameE());
    EXPECT_EQ(c->currentSeq(), seq) << "leaving the code box shows the stored item";
    c->newButton()->click();

    // An empty code and a code in use are refused, with the typed fields kept.
    c->nameE()->setText(QStringLiteral("No code"));
    // Both refusals keep the card as typed: first for the empty code, then for G7 already being
    // stored. Only one FileGld row exists afterwards.
    EXPECT_FALSE(c->addRecord());
    c->codeE()->setText(QStringLiteral("G7"));
    EXPECT_FALSE(c->addRecord());
    EXPECT_EQ(m_prompt.texts(Kind::Error),
              (QStringList{QStringLiteral("Please fill code"), QStringLiteral("Duplicated record !")}));
    EXPECT_EQ(c->nameE()->text(), QStringLiteral("No code"));
    EXPECT_EQ(rows("FileGld").size(), 1);

    m_prompt.clear();
    ASSERT_TRUE(c->openWithCode(QStringLiteral("G7")));
    c->remarksE()->setText(QStringLiteral("heavy"));
    ASSERT_TRUE(c->modifyRecord()) << allTexts();
    EXPECT_EQ(read(seq).Remarks, QStringLiteral("heavy"));
    EXPECT_EQ(c->currentSeq(), 0) << "Modify starts a new item too";

    ASSERT_TRUE(c->openWithCode(QStringLiteral("G7")));
    // The queued yes answers the single delete confirmation checked below.
    m_prompt.queueAnswer(true);
    ASSERT_TRUE(c->deleteRecord()) << allTexts();
    EXPECT_EQ(m_prompt.texts(Kind::Confirmation), QStringList{QStringLiteral("Are you sure Delete ?")});
    EXPECT_EQ(seqOf("FileGld", QStringLiteral("G7")), 0);
    EXPECT_EQ(c->currentSeq(), 0);
    EXPECT_FALSE(c->deleteButton()->isEnabled());
}

TEST_P(GoldCardFTest, AnItemWithMovesStaysAndARefusedRightIsTold)
{
    const int seq = gold(QStringLiteral("G1"), QStringLiteral("Bar"));
    {
        // A bare invoice line of gold type that names the item counts as a move, which is enough
        // to block deletion.
        Cursor d(m_books.db(), QStringLiteral("FileInvD"));
        ASSERT_TRUE(d.open() && d.insert());
        d.setValue(QStringLiteral("AType"), int(InvItemsType::Gold));
        d.setValue(QStringLiteral("ProdSeq"), seq);
        ASSERT_TRUE(d.post());
    }
    auto c = card(QStringLiteral("G1"));
    // A yes is queued, yet the only logged text is the refusal, so the moves check runs before any
    // confirmation is asked.
    m_prompt.queueAnswer(true);
    EXPECT_FALSE(c->deleteRecord());
    EXPECT_EQ(m_prompt.allTexts(), QStringList{QStringLiteral("This card cannot be deleted. there are moves")});
    EXPECT_EQ(c->currentSeq(), seq) << "the item stays shown";

    m_prompt.clear();
    Permissions rights = fullPermissions();
    // Removing only the modify right keeps the card open but refuses modifyRecord with the
    // no-permission text, and the stored name stays.
    rights.set(right::modifyOf(right::GoldCard), false);
    m_books.setUser(QStringLiteral("clerk"), rights);
    c->nameE()->setText(QStringLiteral("Bars"));
    EXPECT_FALSE(c->modifyRecord());
    EXPECT_EQ(m_prompt.allTexts(), QStringList{QString::fromLatin1(kNoPermissionText)});
    EXPECT_EQ(read(seq).Name, QStringLiteral("Bar"));

    // Removing the view right as well makes openGoldCard return no window.
    rights.set(right::GoldCard, false);
    m_books.setUser(QStringLiteral("clerk"), rights);
    EXPECT_EQ(openGoldCard(m_shell), nullptr) << "no window without the view right";
}

// Yes stores over the item and goes on, No goes on, Cancel stays.
TEST_P(GoldCardFTest, TheChangeCheckAsksBeforeMovingOn)
{
    const int g1 = gold(QStringLiteral("G1"), QStringLiteral("One"));
    const int g2 = gold(QStringLiteral("G2"), QStringLiteral("Two"));
    const int g3 = gold(QStringLiteral("G3"), QStringLiteral("Three"));
    auto c = card(QStringLiteral("G2"));

    // The kind is not among the fields the check compares.
    c->kindC()->setCurrentIndex(int(GoldItemKind::ProductItem));
    // Next moves from G2 to G3 with no question because the kind change is not compared.
    ASSERT_TRUE(c->navigate(CardTable::Move::Next));
    EXPECT_TRUE(m_prompt.allTexts().isEmpty());
    EXPECT_EQ(c->currentSeq(), g3);

    c->nameE()->setText(QStringLiteral("Drei"));
    // Cancel leaves the card on G3 with the typed name. No then moves to G1 and leaves G3's stored
    // name untouched.
    m_prompt.queueChoice(Answer::Cancel);
    EXPECT_FALSE(c->navigate(CardTable::Move::First));
    EXPECT_EQ(m_prompt.texts(Kind::Question), QStringList{kSaveChanges});
    EXPECT_EQ(c->currentSeq(), g3);
    EXPECT_EQ(c->nameE()->text(), QStringLiteral("Drei"));

    m_prompt.clear();
    m_prompt.queueChoice(Answer::No);
    ASSERT_TRUE(c->navigate(CardTable::Move::First));
    EXPECT_EQ(c->currentSeq(), g1);
    EXPECT_EQ(read(g3).Name, QStringLiteral("Three"));

    m_prompt.clear();
    c->saleWageE()->setValue(4);
    m_prompt.queueChoice(Answer::Yes);
    // Ctrl+Right in the name box, answered Yes, stores the edited wage over G1 before the card
    // steps to G2.
    QTest::keyClick(c->nameE(), Qt::Key_Right, Qt::ControlModifier);
    EXPECT_EQ(m_prompt.texts(Kind::Question), QStringList{kSaveChanges});
    EXPECT_DOUBLE_EQ(read(g1).GramSaleWage, 4);
    EXPECT_EQ(c->currentSeq(), g2) << "Ctrl+Right: the next code";

    // Closing asks too; Cancel keeps the window.
    m_prompt.clear();
    c->remarksE()->setText(QStringLiteral("typed"));
    m_prompt.queueChoice(Answer::Cancel);
    // One answer is queued per call: Cancel makes canClose false, then No drops the typed remarks
    // and allows the close.
    EXPECT_FALSE(c->canClose());
    m_prompt.queueChoice(Answer::No);
    EXPECT_TRUE(c->canClose());

    // A new item with typed fields is added by Yes.
    m_prompt.clear();
    // The New button runs the change check too, since the remarks are still pending, and No drops
    // them.
    m_prompt.queueChoice(Answer::No);
    c->newButton()->click();
    EXPECT_EQ(c->currentSeq(), 0);
    m_prompt.clear();
    c->codeE()->setText(QStringLiteral("G9"));
    m_prompt.queueChoice(Answer::Yes);
    // On a blank item with a typed code, Yes adds a new record, so closing creates G9.
    EXPECT_TRUE(c->canClose());
    EXPECT_NE(seqOf("FileGld", QStringLiteral("G9")), 0);
}

// The balances are the postings'; storing over the item keeps them all.
TEST_P(GoldCardFTest, StoringAnItemUnchangedKeepsEveryStoreBalance)
{
    // Two items fill FileGoldInv with rows for more than one item, and the comparison covers every
    // row in GoldIdx order.
    gold(QStringLiteral("G1"), QStringLiteral("Bar"));
    gold(QStringLiteral("G2"), QStringLiteral("Coin"));
    const int seq = seqOf("FileGld", QStringLiteral("G1"));
    auto c = card(QStringLiteral("G1"));
    const TGoldRec before = read(seq);
    const auto stores = rows("FileGoldInv", "GoldIdx");
    // Modify with nothing changed must leave both the store rows and the item record equal to what
    // was stored.
    ASSERT_TRUE(c->modifyRecord()) << allTexts();
    EXPECT_EQ(rows("FileGoldInv", "GoldIdx"), stores);
    EXPECT_EQ(read(seq), before);
}

// The lookup editors' "Item Card" opens the gold card of their item.
TEST_P(GoldCardFTest, TheItemEditorOpensTheCardOfItsItem)
{
    const int seq = gold(QStringLiteral("G5"), QStringLiteral("Nugget"));
    TProdEdit edit(m_shell);
    edit.setProdEditType(TProdEditType::petGold);
    edit.setItem(seq);
    // Before registerStockCardWindows, the Item Card action exists but is disabled. Each menu has
    // no parent, so unique_ptr owns it.
    std::unique_ptr<QMenu> before(edit.createPopup(nullptr));
    EXPECT_FALSE(before->findChild<QAction *>(QStringLiteral("ItemCardItem"))->isEnabled())
        << "nothing opens gold cards yet";

    registerStockCardWindows(m_shell);
    std::unique_ptr<QMenu> menu(edit.createPopup(nullptr));
    QAction *itemCard = menu->findChild<QAction *>(QStringLiteral("ItemCardItem"));
    ASSERT_TRUE(itemCard && itemCard->isEnabled());
    // Triggering the action opens a top-level gold card. The scan picks the visible one and checks
    // that it shows the item.
    itemCard->trigger();
    TGoldCardF *opened = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *card = qobject_cast<TGoldCardF *>(w); card && card->isVisible())
            opened = card;
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(opened->currentSeq(), seq);
    // OpenDocument with the gold card kind and the code also succeeds once the windows are
    // registered.
    EXPECT_TRUE(OpenDocument(m_books, int(DocumentKind::GoldCard), QStringLiteral("G5")));
    for (QWidget *w : QApplication::topLevelWidgets())
        if (qobject_cast<TGoldCardF *>(w))
            w->close();
    // Any deletions queued by the closes run now, so no card outlives the test.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_P(GoldCardFTest, EveryCaptionIsInTheDictionaryAndArabicReadsRightToLeft)
{
    ASSERT_NO_FATAL_FAILURE(shippedArabicDictionary());
    gold(QStringLiteral("G1"), QStringLiteral("Bar"), GoldItemKind::ProductItem);
    {
        // The card lives in a nested scope so it is destroyed before the dictionaries are
        // compared.
        auto c = card(QStringLiteral("G1"));
        EXPECT_EQ(c->layoutDirection(), Qt::RightToLeft);
        EXPECT_EQ(c->windowTitle(), QStringLiteral("بطاقة ذهب"));
        EXPECT_EQ(c->codeE()->layoutDirection(), Qt::LeftToRight) << "codes read left-to-right";
        // Grabbing paints the whole window in Arabic before the card goes.
        c->grab();
    }
    // An empty list means no caption shown was missing from the shipped dictionary; otherwise the
    // added keys are printed.
    EXPECT_TRUE(addedToDictionary().isEmpty()) << addedToDictionary().join(QLatin1Char('\n')).toStdString();
}

ORV_BOTH_BACKENDS(GoldCardFTest);

} // namespace
} // namespace orv
