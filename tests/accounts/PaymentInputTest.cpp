/*
 * Tests the payment input helpers: converting between net weight and carat, deriving price and
 * weight from amounts, the description shortcut, warnings for gold beyond a store's stock,
 * numbering and navigation within each payment type, and the stock effect of deleting a gold
 * receipt. SetUp extends the chart with a default gold-given account and three stores. In one
 * posting unit it also saves a gold card and puts 8 g into store index 1. payment() builds a cash
 * or gold record of a given type for the supplier, and save() checks it, saves it and returns its
 * Seq.
 */
#include "accounts/PaymentInput.h"

#include "posting/Payment.h"
#include "posting/PostingFixture.h"
#include "posting/Stock.h"
#include "posting/StockCards.h"
#include "store/Codecs.h"
#include "store/ConstantsBlock.h"

#include <gtest/gtest.h>

namespace orv::test {
namespace {

// The standard chart, a gold card of 21 carats with 8 g in store 2, the
// accounts gold payments need.
class PaymentInputTest : public ChartFixture {
protected:
    void SetUp() override
    {
        ChartFixture::SetUp();
        // If the base setup skipped or failed there is no chart to extend, so SetUp stops here.
        if (IsSkipped() || HasFailure())
            return;
        account(QStringLiteral("5"), AccountKind::Main);
        const int given = account(QStringLiteral("51"), AccountKind::Partial, QStringLiteral("5"));
        books().settings().block.setDefaultAccount(DefaultAccount::GoldGiven, given);
        books().settings().StoresCount = 3;
        ASSERT_TRUE(books().saveSettings());
        // The gold card and its opening weight are saved inside one begun unit and committed
        // together. m_prompt is cleared so each test sees only its own messages.
        PostingUnit unit(books());
        ASSERT_EQ(unit.begin(), SaveStart::Started);
        TGoldRec g;
        g.Code = QStringLiteral("G21");
        g.Karat = 1;
        ASSERT_TRUE(SaveGold(books(), g, 0, false));
        goldCard = g.Seq;
        ASSERT_TRUE(ChangeGoldBalance(books(), goldCard, true, 1, 8));
        ASSERT_TRUE(unit.commit());
        m_prompt.clear();
    }

    // A gold record carries weight, carat 875, store 1 and no cash account. A cash record carries
    // the cash account, the amount and rate 1.
    TPayRec payment(int aType, bool gold, double amountOrWeight)
    {
        TPayRec p = NewPayment(books(), aType);
        p.Date = toDateTimeDouble(QDate(2026, 6, 1));
        p.Account = supplier;
        p.Kind = gold;
        if (gold) {
            p.GoldSeq = goldCard;
            p.Weight = amountOrWeight;
            p.Carat = 875;
            p.Store = 1;
            p.CashAcc = 0;
        } else {
            p.CashAcc = cash;
            p.Amount = amountOrWeight;
            p.Rate = 1;
        }
        return p;
    }

    // EXPECT is used instead of ASSERT so a refusal is reported and the test still runs on. The
    // Seq returned is the one SavePaymentDocument gives the record.
    int save(TPayRec p)
    {
        const QString refusal = CheckPayment(books(), p);
        EXPECT_TRUE(refusal.isEmpty()) << refusal.toStdString();
        EXPECT_TRUE(SavePaymentDocument(books(), p, nullptr)) << m_prompt.allTexts().join(u'|').toStdString();
        return p.Seq;
    }

    int goldCard = 0;
};

ORV_BOTH_BACKENDS(PaymentInputTest);

TEST_P(PaymentInputTest, NetWeightAndCaratGoBothWays)
{
    // The card's factor is 875. Net weight is carat times weight over the factor, so 750 × 12 /
    // 875 is about 10.29, and PaymentCaratOfNet turns it back into 750. A zero factor or a zero
    // weight gives 0 rather than a division by zero.
    const double f = PaymentItemFactor(books(), goldCard);
    EXPECT_DOUBLE_EQ(f, 875);
    const double net = PaymentNetWeight(750, 12, f);
    EXPECT_DOUBLE_EQ(net, 750.0 * 12 / 875);
    EXPECT_DOUBLE_EQ(PaymentCaratOfNet(net, 12, f), 750) << "typing the net weight back gives the carat";
    EXPECT_DOUBLE_EQ(PaymentNetWeight(750, 12, 0), 0);
    EXPECT_DOUBLE_EQ(PaymentCaratOfNet(5, 0, f), 0);
    // Price is amount over weight, 660 / 10 = 66. Weight is amount over price, 660 / 66 = 10. A
    // zero divisor gives 0 in both.
    EXPECT_DOUBLE_EQ(PaymentGoldPrice(660, 10), 66);
    EXPECT_DOUBLE_EQ(PaymentGoldPrice(660, 0), 0);
    EXPECT_DOUBLE_EQ(PaymentRecWeight(660, 66), 10);
    EXPECT_DOUBLE_EQ(PaymentRecWeight(660, 0), 0);
    // The shortcut appends a fixed phrase and a blank to the typed text.
    EXPECT_EQ(PaymentDescriptionShortcut(QStringLiteral("x ")), QStringLiteral("x ترصيد حساب لتاريخه "));
}

TEST_P(PaymentInputTest, NotEnoughWeightOnlyForPaymentsBeyondTheStoreWhenAsked)
{
    books().settings().block.setOption(OptionFlag::MessageWhenQuantityNotAvailable, true);
    struct Case {
        const char *what;
        int aType;
        double weight;
        int store;
        bool shortOf;
    };
    // Type 0 is a payment and type 1 a receipt. Store 1 holds 8 g, so 8 g fits while 8.5 g, or any
    // weight from store 2, is short.
    const Case cases[] = {
        {"within the store", 0, 8, 1, false},
        {"beyond the store", 0, 8.5, 1, true},
        {"another store holds nothing", 0, 1, 2, true},
        {"a receipt never", 1, 50, 1, false},
    };
    for (const Case &c : cases) {
        TPayRec p = payment(c.aType, true, c.weight);
        p.Store = c.store;
        EXPECT_EQ(PaymentWeightShort(books(), p), c.shortOf) << c.what;
    }
    books().settings().block.setOption(OptionFlag::MessageWhenQuantityNotAvailable, false);
    // With the option off, no payment is reported short, even 100 g.
    EXPECT_FALSE(PaymentWeightShort(books(), payment(0, true, 100)));
}

TEST_P(PaymentInputTest, NumbersRunPerKindAndNavigationStaysInTheKind)
{
    // Payments and receipts are numbered separately: p1 and p2 are payments 1 and 2, and r1 is
    // receipt 1.
    const int p1 = save(payment(0, false, 10));
    const int p2 = save(payment(0, true, 2));
    const int r1 = save(payment(1, false, 30));
    // StepPayment takes the type and the current number and returns a Seq, or 0 when no record of
    // that type lies in that direction. From 7, which is not stored, Prior gives the greatest
    // lower number, 2.
    EXPECT_EQ(NextPaymentNumber(books(), 1), 2) << "the first receipt had number 1";
    EXPECT_EQ(StepPayment(books(), 0, 1, PaymentMove::Next), p2);
    EXPECT_EQ(StepPayment(books(), 0, 2, PaymentMove::Next), 0) << "not the receipt";
    EXPECT_EQ(StepPayment(books(), 0, 2, PaymentMove::Prior), p1);
    EXPECT_EQ(StepPayment(books(), 0, 1, PaymentMove::Prior), 0);
    EXPECT_EQ(StepPayment(books(), 0, 1, PaymentMove::Last), p2);
    EXPECT_EQ(StepPayment(books(), 1, 1, PaymentMove::First), r1);
    EXPECT_EQ(StepPayment(books(), 1, 1, PaymentMove::Prior), 0) << "not a payment";
    EXPECT_EQ(StepPayment(books(), 0, 7, PaymentMove::Prior), p2) << "from a number not stored";
}

TEST_P(PaymentInputTest, GoldReceiptDeletedTakesItsWeightOutOfItsStore)
{
    // A 5 g gold receipt raises store 1 from 8 to 13 g. Deleting it takes the 5 g back out and
    // removes receipt number 1.
    const int seq = save(payment(1, true, 5));
    TGoldRec g;
    ASSERT_TRUE(ReadGold(books(), goldCard, &g));
    EXPECT_DOUBLE_EQ(g.WeightInvCur.at(1), 13);
    ASSERT_TRUE(DeletePaymentDocument(books(), seq)) << m_prompt.allTexts().join(u'|').toStdString();
    ASSERT_TRUE(ReadGold(books(), goldCard, &g));
    EXPECT_DOUBLE_EQ(g.WeightInvCur.at(1), 8);
    EXPECT_EQ(FindPayment(books(), 1, 1), 0);
}

} // namespace
} // namespace orv::test
