/*
 * Formulas and lookups behind the payment window. The four conversions are plain arithmetic, and
 * each returns 0 instead of dividing by 0. PaymentItemFactor and PaymentWeightShort read a gold
 * card through Books and compare it with the settings. StepPayment moves a cursor over FilePay on
 * NumIdx, restricted to one AType, so every move stays within that kind.
 */
#include "PaymentInput.h"

#include "posting/Numbers.h"
#include "posting/StockCards.h"
#include "shell/Books.h"
#include "store/ConstantsBlock.h"
#include "store/Cursor.h"

#include <limits>

namespace orv {

double PaymentNetWeight(double carat, double weight, double factor)
{
    // With carat 21, weight 10 and factor 24 this gives 21 * 10 / 24 = 8.75.
    return factor == 0 ? 0 : carat * weight / factor;
}

double PaymentCaratOfNet(double net, double weight, double factor)
{
    // This is the inverse of PaymentNetWeight: net 8.75, weight 10 and factor 24 give back 8.75 *
    // 24 / 10 = 21.
    return weight == 0 ? 0 : net * factor / weight;
}

double PaymentGoldPrice(double amount, double recWeight)
{
    return recWeight == 0 ? 0 : amount / recWeight;
}

double PaymentRecWeight(double amount, double goldPrice)
{
    return goldPrice == 0 ? 0 : amount / goldPrice;
}

double PaymentItemFactor(Books &books, int goldSeq)
{
    TGoldRec g;
    if (goldSeq <= 0 || !ReadGold(books, goldSeq, &g))
        return 0;
    return books.settings().block.caratFactor(g.Karat);
}

bool PaymentWeightShort(Books &books, const TPayRec &pay)
{
    if (!pay.Kind || pay.AType != int(PaymentType::PaymentTo) ||
        !books.settings().block.option(OptionFlag::MessageWhenQuantityNotAvailable))
        return false;
    TGoldRec g;
    if (pay.GoldSeq <= 0 || !ReadGold(books, pay.GoldSeq, &g) || pay.Store < 0 || pay.Store >= StoreArray::kStores)
        return false;
    // The store index was range-checked just above, so at() is only reached with a valid store.
    return pay.Weight > g.WeightInvCur.at(pay.Store);
}

QString PaymentDescriptionShortcut(const QString &text)
{
    return text + QStringLiteral("ترصيد حساب لتاريخه ");
}

int StepPayment(Books &books, int aType, int num, PaymentMove move)
{
    Cursor c(books.db(), QStringLiteral("FilePay"), QStringLiteral("NumIdx"));
    // The range spans every qint32 number of the given kind.
    constexpr int lo = std::numeric_limits<qint32>::min(), hi = std::numeric_limits<qint32>::max();
    // The range keeps navigation within the kind.
    if (!c.open() || !c.setRange({aType, lo}, {aType, hi}))
        return 0;
    bool on = false;
    switch (move) {
    case PaymentMove::First:
        on = c.first();
        break;
    case PaymentMove::Last:
        on = c.last();
        break;
    case PaymentMove::Prior:
        if (c.findNearest({aType, num}))
            on = c.asInt(QStringLiteral("Num")) < num || (c.prior() && !c.bof());
        else
            on = c.last();
        on = on && c.asInt(QStringLiteral("Num")) < num;
        break;
    case PaymentMove::Next:
        // The search starts at num + 1, and only a strictly greater number counts.
        on = c.findNearest({aType, num + 1}) && c.asInt(QStringLiteral("Num")) > num;
        break;
    }
    // The AType is checked again, so a move that leaves the kind returns 0 and never a Seq of
    // another kind.
    return on && c.asInt(QStringLiteral("AType")) == aType ? c.asInt(QStringLiteral("Seq")) : 0;
}

} // namespace orv
