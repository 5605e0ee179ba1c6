/*
 * Tests the deletion of gold and item stock cards. A card is refused while a record of its own
 * kind refers to it; otherwise the user is asked, and the card goes with its companion row.
 * Helpers add the references a card can have, a stone line or a gold payment, straight through
 * cursors, next to the fixture's invoice line helper. Permission and moves are checked before the
 * question, and moves again after it. The scripted prompt's recorded texts therefore show which
 * step stopped a delete.
 */
#include "posting/InvoiceRecords.h"
#include "posting/StockCardStore.h"
#include "posting/StockCards.h"
#include "posting/StockFixture.h"
#include "products/StockCardDelete.h"
#include "shell/Rights.h"

namespace orv {
namespace {

using Kind = ScriptedPrompt::Kind;

// Texts exactly as the prompt records them; tests compare recorded lists against these.
const QString kHasMoves = QStringLiteral("This card cannot be deleted. there are moves");
const QString kSure = QStringLiteral("Are you sure Delete ?");

class StockCardDeleteTest : public test::StockFixture {
protected:
    void stoneLine(int diamSeq, bool calc)
    {
        // A stone line naming the card through DiamSeq. ProdSeq is fixed because only the card
        // link matters, and calc sets the Calc flag.
        Cursor c(books().db(), QStringLiteral("FilePrdDmd"));
        ASSERT_TRUE(c.open());
        ASSERT_TRUE(c.insert());
        c.setValue(QStringLiteral("ProdSeq"), 77);
        c.setValue(QStringLiteral("DiamSeq"), diamSeq);
        c.setValue(QStringLiteral("Calc"), calc);
        ASSERT_TRUE(c.post()) << c.lastError().toStdString();
    }

    void goldPayment(int goldSeq)
    {
        // A payment row naming the gold card through GoldSeq, with a fixed number and weight.
        Cursor c(books().db(), QStringLiteral("FilePay"));
        ASSERT_TRUE(c.open());
        ASSERT_TRUE(c.insert());
        c.setValue(QStringLiteral("Num"), 1);
        c.setValue(QStringLiteral("GoldSeq"), goldSeq);
        c.setValue(QStringLiteral("Weight"), 5.0);
        ASSERT_TRUE(c.post()) << c.lastError().toStdString();
    }

    bool exists(const char *table, const char *index, int key)
    {
        // Looks the key up in the named index, so a row is found by the column that index covers.
        Cursor c(books().db(), QLatin1String(table), QLatin1String(index));
        EXPECT_TRUE(c.open()) << table;
        return c.findKey({key});
    }

    int itemWithBarcode(const QString &code, const QString &barcode)
    {
        // Returns the Seq StoreItemCard assigned. The barcode is kept in the card's details row,
        // which a later test frees by deleting the card.
        TDiamondRec d;
        d.Code = code;
        d.Barcode = barcode;
        EXPECT_TRUE(StoreItemCard(books(), d, false)) << allTexts();
        return d.Seq;
    }
};

// Each kind of reference keeps its card, and the refusal asks nothing.
TEST_P(StockCardDeleteTest, ACardWithMovesIsRefused)
{
    const QDate day(2026, 5, 1);
    struct Case {
        const char *reference;
        bool gold;
        std::function<void(int)> refer;
    };
    const Case cases[] = {
        {"gold invoice line", true,
         [&](int s) { storeLine(int(InvoiceKind::Purchase), int(InvItemsType::Gold), s, day, 5, 50); }},
        {"gold payment", true, [&](int s) { goldPayment(s); }},
        {"stone line", false, [&](int s) { stoneLine(s, false); }},
        {"stone line the workshop calculated", false, [&](int s) { stoneLine(s, true); }},
        {"item invoice line", false,
         [&](int s) { storeLine(int(InvoiceKind::Sales), int(InvItemsType::Diamond), s, day, 1, 100); }},
    };
    // Each case makes a fresh card with its own code, C1, C2 and so on, so a reference from an
    // earlier case cannot keep a later card.
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.reference);
        const QString code = QStringLiteral("C%1").arg(++n);
        const int seq = c.gold ? goldCard(code) : diamondCard(code);
        c.refer(seq);
        m_prompt.clear();
        // A yes is queued, yet the only text recorded is the refusal, because the move check comes
        // before the question.
        m_prompt.queueAnswer(true);
        EXPECT_FALSE(c.gold ? DeleteGoldCard(books(), seq) : DeleteItemCard(books(), seq));
        EXPECT_EQ(m_prompt.allTexts(), QStringList{kHasMoves});
        EXPECT_TRUE(c.gold ? exists("FileGld", "SeqIdx", seq) : exists("FileDmd", "SeqIdx", seq));
        // The companion row, FileGoldInv for gold or FileItemDetails for items, survives with the
        // card.
        EXPECT_TRUE(c.gold ? exists("FileGoldInv", "GoldIdx", seq) : exists("FileItemDetails", "LinkIdx", seq));
    }
}

// A line of another items type naming the same Seq is not a move of the card.
TEST_P(StockCardDeleteTest, OnlyLinesOfTheCardsOwnKindCount)
{
    const QDate day(2026, 5, 1);
    // Made first so the two cards' Seqs can differ, which the assertion below checks.
    goldCard(QStringLiteral("G0"));
    const int gold = goldCard(QStringLiteral("G1"));
    const int item = diamondCard(QStringLiteral("D1"));
    ASSERT_NE(gold, item) << "each line below names one card only";
    for (InvItemsType other : {InvItemsType::Diamond, InvItemsType::Product})
        storeLine(int(InvoiceKind::Purchase), int(other), gold, day, 5, 50);
    for (InvItemsType other : {InvItemsType::Gold, InvItemsType::Product})
        storeLine(int(InvoiceKind::Purchase), int(other), item, day, 5, 50);
    // Lines of the other two item types that name the same Seq leave both checks false.
    EXPECT_FALSE(GoldCardHasMoves(books(), gold));
    EXPECT_FALSE(ItemCardHasMoves(books(), item));
    storeLine(int(InvoiceKind::Purchase), int(InvItemsType::Gold), gold, day, 5, 50);
    storeLine(int(InvoiceKind::Purchase), int(InvItemsType::Diamond), item, day, 5, 50);
    // Only lines of the card's own type count as moves.
    EXPECT_TRUE(GoldCardHasMoves(books(), gold));
    EXPECT_TRUE(ItemCardHasMoves(books(), item));
}

TEST_P(StockCardDeleteTest, AGoldCardGoesWithItsStoreRowAfterTheQuestion)
{
    const int keep = goldCard(QStringLiteral("G1"));
    const int gone = goldCard(QStringLiteral("G2"));
    const auto before = rows("FileGld");

    m_prompt.queueAnswer(false);
    // No: the question is asked and nothing is deleted.
    EXPECT_FALSE(DeleteGoldCard(books(), gone));
    EXPECT_EQ(m_prompt.texts(Kind::Confirmation), QStringList{kSure});
    EXPECT_EQ(rows("FileGld"), before) << "No deletes nothing";

    m_prompt.clear();
    m_prompt.queueAnswer(true);
    // Yes: the card row and its FileGoldInv row go, the other card keeps both, and ReadGold no
    // longer finds the deleted card.
    ASSERT_TRUE(DeleteGoldCard(books(), gone)) << allTexts();
    EXPECT_EQ(m_prompt.allTexts(), QStringList{kSure});
    EXPECT_FALSE(exists("FileGld", "SeqIdx", gone));
    EXPECT_FALSE(exists("FileGoldInv", "GoldIdx", gone));
    EXPECT_TRUE(exists("FileGld", "SeqIdx", keep));
    EXPECT_TRUE(exists("FileGoldInv", "GoldIdx", keep));
    TGoldRec g;
    EXPECT_FALSE(ReadGold(books(), gone, &g));
}

// Its details row goes too, so its barcode is free for another item.
TEST_P(StockCardDeleteTest, AMetalCardGoesWithItsDetails)
{
    const int keep = itemWithBarcode(QStringLiteral("D1"), QStringLiteral("111"));
    const int gone = itemWithBarcode(QStringLiteral("D2"), QStringLiteral("222"));
    m_prompt.clear();
    m_prompt.queueAnswer(true);
    ASSERT_TRUE(DeleteItemCard(books(), gone)) << allTexts();
    EXPECT_FALSE(exists("FileDmd", "SeqIdx", gone));
    EXPECT_FALSE(exists("FileItemDetails", "LinkIdx", gone));
    EXPECT_TRUE(exists("FileDmd", "SeqIdx", keep));
    EXPECT_TRUE(exists("FileItemDetails", "LinkIdx", keep));
    // Storing another item with barcode 222 works because the deleted card's details row is gone.
    EXPECT_NE(itemWithBarcode(QStringLiteral("D3"), QStringLiteral("222")), 0);
}

TEST_P(StockCardDeleteTest, DeletingNeedsTheDeleteRightOfItsCard)
{
    const int gold = goldCard(QStringLiteral("G1"));
    const int item = diamondCard(QStringLiteral("D1"));
    Permissions rights = fullPermissions();
    // Only the delete rights of the two card kinds are taken away.
    rights.set(right::deleteOf(right::GoldCard), false);
    rights.set(right::deleteOf(right::DiamondCard), false);
    books().setUser(QStringLiteral("clerk"), rights);
    m_prompt.queueAnswer(true);
    m_prompt.queueAnswer(true);
    EXPECT_FALSE(DeleteGoldCard(books(), gold));
    EXPECT_FALSE(DeleteItemCard(books(), item));
    const QString refusal = QString::fromLatin1(kNoPermissionText);
    // Each call shows the permission refusal and asks nothing, although two yes answers were
    // queued.
    EXPECT_EQ(m_prompt.allTexts(), (QStringList{refusal, refusal}));
    EXPECT_TRUE(exists("FileGld", "SeqIdx", gold));
    EXPECT_TRUE(exists("FileDmd", "SeqIdx", item));
}

// A move that came after the question still keeps the card: the check is
// made again inside the delete's transaction.
TEST_P(StockCardDeleteTest, AMoveStoredWhileTheQuestionIsUpKeepsTheCard)
{
    const int gold = goldCard(QStringLiteral("G1"));
    // A prompt that records the question, then stores a gold payment for the card before answering
    // yes.
    struct LateMove : ScriptedPrompt {
        std::function<void()> meanwhile;
        bool confirmation(const QString &text) override
        {
            ScriptedPrompt::confirmation(text);
            meanwhile();
            return true;
        }
    } prompt;
    prompt.meanwhile = [&] { goldPayment(gold); };
    // The books object asks through this prompt until the fixture's own prompt is set back, before
    // the local one goes out of scope.
    books().setPrompt(prompt);
    EXPECT_FALSE(DeleteGoldCard(books(), gold));
    books().setPrompt(m_prompt);
    // The question is asked, then the second check inside the transaction finds the new payment
    // and refuses.
    EXPECT_EQ(prompt.allTexts(), (QStringList{kSure, kHasMoves}));
    EXPECT_TRUE(exists("FileGld", "SeqIdx", gold));
}

ORV_BOTH_BACKENDS(StockCardDeleteTest);

} // namespace
} // namespace orv
