#pragma once

#include "posting/Payment.h"

#include <QString>

namespace orv {

class Books;

// What the payment window computes and checks besides the save, so the
// window only shows it.

// Gold payments: the net weight of `weight` grams of carat value `carat` for
// an item whose carat factor is `factor`, and the carat that net weight
// gives back (0 when the factor, resp. the weight, is 0).
double PaymentNetWeight(double carat, double weight, double factor);
double PaymentCaratOfNet(double net, double weight, double factor);
// Cash settled in gold: the gram price of the received weight, and the
// weight a gram price gives (0 when dividing by 0).
double PaymentGoldPrice(double amount, double recWeight);
double PaymentRecWeight(double amount, double goldPrice);
// The carat factor of a gold card's carat; 0 for no card.
double PaymentItemFactor(Books &books, int goldSeq);

// "Not enough weight": a "Payment to" of more grams than the gold card holds
// in its store, when the settings ask to warn. A warning only.
bool PaymentWeightShort(Books &books, const TPayRec &pay);

// Ctrl+1 in the description or remarks: the fixed text appended.
QString PaymentDescriptionShortcut(const QString &text);

// Navigation within one kind by number: the Seq of the payment reached from
// number `num` (0 when there is none of that kind).
enum class PaymentMove { First, Prior, Next, Last };
int StepPayment(Books &books, int aType, int num, PaymentMove move);

} // namespace orv
