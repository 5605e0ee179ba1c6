/*
 * Tests saving, modifying and deleting payments and receipts, each inside its own PostingUnit
 * through the save and remove helpers. Cases cover a cash payment's two-line entry and its rewrite
 * on modification, gold payments that move weight on the gold card per store, and gold edge cases.
 * The last case is a cash payment settled in gold, which posts four balanced lines. Results are
 * checked through the entry lines, account balances, the re-read gold card and a snapshot of the
 * books.
 */
#include "posting/Numbers.h"
#include "posting/Payment.h"
#include "posting/PostingFixture.h"
#include "posting/Stock.h"
#include "store/Cursor.h"

namespace orv {
namespace {

using Kind = ScriptedPrompt::Kind;

// The standard chart, "Gold Given" and "Purchase Gold" rows, two stores and
// a gold card of 21 carats.
class PaymentTest : public test::ChartFixture {
protected:
    // Returns early when the base fixture skipped or failed, so the chart additions never run on
    // half-built books.
    void SetUp() override
    {
        ChartFixture::SetUp();
        if (IsSkipped() || HasFailure())
            return;
        account(QStringLiteral("5"), AccountKind::Main);
        given = account(QStringLiteral("51"), AccountKind::Partial, QStringLiteral("5"));
        purchaseGold = account(QStringLiteral("52"), AccountKind::Partial, QStringLiteral("5"));
        books().settings().block.setDefaultAccount(DefaultAccount::GoldGiven, given);
        books().settings().block.setDefaultAccount(DefaultAccount::PurchaseGold, purchaseGold);
        books().settings().StoresCount = 2;
        ASSERT_TRUE(books().saveSettings());
        // The gold card is saved inside a unit that must begin as Started and is committed before
        // any test runs.
        PostingUnit unit(books());
        ASSERT_EQ(unit.begin(), SaveStart::Started);
        TGoldRec g;
        g.Code = QStringLiteral("G21");
        g.Karat = 1;
        ASSERT_TRUE(SaveGold(books(), g, 0, false));
        goldCard = g.Seq;
        ASSERT_TRUE(unit.commit());
        // Cleared so each test sees only its own prompts.
        m_prompt.clear();
    }

    // AType 0 is a payment and ReceiptFrom a receipt; Num comes from NextPaymentNumber for that
    // type, so each type counts from 1.
    TPayRec cashPayment(int aType = 0)
    {
        TPayRec p;
        p.AType = aType;
        p.Num = NextPaymentNumber(books(), aType);
        p.Date = toDateTimeDouble(QDate(2026, 5, 4));
        p.Account = supplier;
        p.CashAcc = cash;
        p.Amount = 250;
        p.Rate = 1;
        p.Description = QStringLiteral("rent");
        return p;
    }

    // Passes the payment's own Seq and the modify flag to SavePayment; any failing step returns
    // false before commit.
    bool save(TPayRec &p, bool modify = false)
    {
        PostingUnit unit(books());
        if (unit.begin() != SaveStart::Started)
            return false;
        if (!SavePayment(unit, p, modify, p.Seq))
            return false;
        return unit.commit();
    }
    // Short-circuits, so DeletePayment runs only in a started unit and commit only after a
    // successful delete.
    bool remove(int seq)
    {
        PostingUnit unit(books());
        return unit.begin() == SaveStart::Started && DeletePayment(unit, seq) && unit.commit();
    }

    // Re-reads the card on every call, so each check sees the latest committed weights.
    TGoldRec card()
    {
        TGoldRec g;
        EXPECT_TRUE(ReadGold(books(), goldCard, &g));
        return g;
    }

    int given = 0, purchaseGold = 0, goldCard = 0;
};

TEST_P(PaymentTest, CashPaymentAndItsModification)
{
    // Taken before anything is posted, so deleting both documents at the end must restore it
    // exactly.
    const auto before = snapshot();
    TPayRec p = cashPayment();
    ASSERT_TRUE(save(p));
    EXPECT_EQ(p.Num, 1);
    QVector<TEntryRec> lines = entryLines(p.EntryNum);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0].Account, supplier);
    EXPECT_TRUE(lines[0].Debit) << "a payment debits the account";
    EXPECT_EQ(lines[0].Tow, cash);
    EXPECT_EQ(lines[0].MoveType, int(DocumentKind::Payment));
    EXPECT_EQ(lines[0].MoveSeq, p.Seq);
    EXPECT_EQ(lines[0].Voucher, QStringLiteral("1"));
    EXPECT_EQ(lines[0].Description, QStringLiteral("rent"));
    EXPECT_EQ(lines[1].Account, cash);
    EXPECT_FALSE(lines[1].Debit);

    // A modification keeps the entry number and replaces its lines: the supplier's cbCash is 300,
    // not 250 + 300.
    const int entry = p.EntryNum;
    p.Amount = 300;
    ASSERT_TRUE(save(p, true));
    EXPECT_EQ(p.EntryNum, entry) << "kept over a modification";
    lines = entryLines(entry);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_DOUBLE_EQ(lines[0].Amount, 300);
    EXPECT_DOUBLE_EQ(acc(supplier).cbCash, 300);

    TPayRec receipt = cashPayment(int(PaymentType::ReceiptFrom));
    EXPECT_EQ(receipt.Num, 1) << "receipts are numbered apart";
    ASSERT_TRUE(save(receipt));
    EXPECT_EQ(entryLines(receipt.EntryNum).value(0).MoveType, int(DocumentKind::Receipt));
    // A receipt credits the account where a payment debits it.
    EXPECT_FALSE(entryLines(receipt.EntryNum).value(0).Debit);

    ASSERT_TRUE(remove(p.Seq));
    ASSERT_TRUE(remove(receipt.Seq));
    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(books().db().rowCount(QStringLiteral("FilePay")), 0);
}

TEST_P(PaymentTest, GoldPaymentMovesTheCardAndModifyingGivesItBack)
{
    // A gold receipt of 5 at carat 875 into store 1 adds 5 to the card's WeightCur and to store
    // 1's WeightInvCur.
    TPayRec p = cashPayment(int(PaymentType::ReceiptFrom));
    p.Kind = true;
    p.GoldSeq = goldCard;
    p.Weight = 5;
    p.Carat = 875;
    p.Store = 1;
    ASSERT_TRUE(save(p));
    EXPECT_DOUBLE_EQ(card().WeightCur, 5);
    EXPECT_DOUBLE_EQ(card().WeightInvCur.at(1), 5);
    QVector<TEntryRec> lines = entryLines(p.EntryNum);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[0].isGold());
    EXPECT_EQ(lines[0].Account, supplier);
    EXPECT_FALSE(lines[0].Debit);
    EXPECT_EQ(lines[1].Account, given);
    // Carat 875 is carat index 1, so the line's rate is the gold price for carat 1 on the payment
    // date.
    EXPECT_DOUBLE_EQ(lines[0].Rate, GoldPriceAt(books(), 1, 1, QDate(2026, 5, 4)));
    EXPECT_DOUBLE_EQ(lines[0].MoveCarat, 875);

    // Moving the receipt to store 0 with weight 2 takes the old 5 out of store 1 before adding 2
    // to store 0, leaving WeightCur at 2 rather than 7.
    p.Store = 0;
    p.Weight = 2;
    ASSERT_TRUE(save(p, true));
    EXPECT_DOUBLE_EQ(card().WeightCur, 2);
    EXPECT_DOUBLE_EQ(card().WeightInvCur.at(1), 0) << "the old store got its weight back";
    EXPECT_DOUBLE_EQ(card().WeightInvCur.at(0), 2);

    ASSERT_TRUE(remove(p.Seq));
    EXPECT_DOUBLE_EQ(card().WeightCur, 0);
    EXPECT_DOUBLE_EQ(card().WeightInvCur.at(0), 0);
}

TEST_P(PaymentTest, GoldPaymentEdgeCases)
{
    // Gold kind with weight left at 0.
    TPayRec zero = cashPayment();
    zero.Kind = true;
    zero.GoldSeq = goldCard;
    ASSERT_TRUE(save(zero)) << "a weight of 0 posts nothing and succeeds";
    EXPECT_TRUE(entryLines(zero.EntryNum).isEmpty());

    // The GoldGiven default is cleared in memory only, without saveSettings. The save then fails
    // with the constants message and leaves the card's weight untouched.
    books().settings().block.setDefaultAccount(DefaultAccount::GoldGiven, 0);
    TPayRec p = cashPayment();
    p.Kind = true;
    p.GoldSeq = goldCard;
    p.Weight = 1;
    EXPECT_FALSE(save(p));
    EXPECT_EQ(m_prompt.texts(Kind::Error).value(0), QStringLiteral("Please check gold accounts in constants."));
    EXPECT_DOUBLE_EQ(card().WeightCur, 0);
}

TEST_P(PaymentTest, CashSettledInGoldPostsFourLines)
{
    // 4 at carat 750 prices the gold at carat index 2. The supplier is debited in gold, Purchase
    // Gold credited, cash credited 250, and Purchase Gold debited against cash, which balances the
    // entry.
    TPayRec p = cashPayment();
    p.CashKind = true;
    p.RecWeight = 4;
    p.Carat = 750; // carat index 2
    ASSERT_TRUE(save(p));
    const QVector<TEntryRec> lines = entryLines(p.EntryNum);
    ASSERT_EQ(lines.size(), 4);
    const double price = GoldPriceAt(books(), 1, 2, QDate(2026, 5, 4));
    EXPECT_EQ(lines[0].Account, supplier);
    EXPECT_TRUE(lines[0].isGold());
    EXPECT_TRUE(lines[0].Debit);
    EXPECT_DOUBLE_EQ(lines[0].Rate, price);
    EXPECT_EQ(lines[1].Account, purchaseGold);
    EXPECT_FALSE(lines[1].Debit);
    EXPECT_EQ(lines[2].Account, cash);
    EXPECT_FALSE(lines[2].Debit);
    EXPECT_DOUBLE_EQ(lines[2].Amount, 250);
    EXPECT_EQ(lines[3].Account, purchaseGold);
    EXPECT_EQ(lines[3].Tow, cash);
    EXPECT_TRUE(lines[3].Debit);
    EXPECT_TRUE(IsEntryBalanced(books(), p.EntryNum));
}

// Instantiates the parameterized suite for each backend.
ORV_BOTH_BACKENDS(PaymentTest);

} // namespace
} // namespace orv
