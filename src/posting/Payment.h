#pragma once

#include "store/RecordBinding.h"

#include <QString>

namespace orv {

class Books;
class Cursor;
class PostingUnit;

// FilePay.AType: numbering runs separately for each.
enum class PaymentType : int { PaymentTo = 0, ReceiptFrom = 1 };

// One payment or receipt, as FilePay stores it. Dates are day counts.
struct TPayRec {
    int AType = 0;
    bool Kind = false; // false cash, true gold
    int EntryNum = 0;
    double Date = 0;
    int Num = 0;
    int Account = 0;
    QString Description;
    QString Remarks;
    int GoldSeq = 0;
    double Weight = 0;    // grams of the gold item
    double RecWeight = 0; // grams booked for a cash payment settled in gold
    double Carat = 0;     // a carat factor
    int Store = 0;        // store index
    bool CashKind = false; // the cash is booked against the account as gold
    int CashAcc = 0;
    int Cur = 0;
    double Rate = 0;
    double Amount = 0;
    int Seq = 0;

    bool operator==(const TPayRec &) const = default;
};

// FilePay: every field; Seq is only read.
template <>
const RecordBinding<TPayRec> &bindingOf<TPayRec>();

TPayRec paymentFromCursor(const Cursor &c);
bool paymentToCursor(const TPayRec &pay, Cursor &c);

bool ReadPayment(Books &books, int seq, TPayRec *out);
// Seq of the payment of that type and number; 0 when there is none.
int FindPayment(Books &books, int aType, int num);
// Greatest number of that type + 1, or 1; 0 when the largest number is taken.
int NextPaymentNumber(Books &books, int aType);
// A new payment of that type as the payment window starts it: the next
// number, the settings' cash account (its first partial account) and rate 1.
TPayRec NewPayment(Books &books, int aType);

// The values of a payment before it is saved: its date, number and every
// amount, weight, carat and rate within the books' bounds, a cash payment's
// cash account, a gold payment's gold card, a cash-in-gold payment's carat
// from the carat table. Empty when it may be saved, else the refusal.
QString CheckPayment(Books &books, const TPayRec &pay);

// The whole save of a payment in its own save transaction, after
// CheckPayment. `loaded` is the stored payment as the user loaded it to
// modify it (nullptr: a new payment). Under the save lock, a new payment
// whose number another station took meanwhile gets the next free number,
// and the user is told; a modify of a payment that another station changed
// or deleted since it was loaded is refused. On success pay.Seq, pay.Num
// and pay.EntryNum hold what was stored.
bool SavePaymentDocument(Books &books, TPayRec &pay, const TPayRec *loaded);
// Deletes a stored payment with its entry and gold movement, in its own
// save transaction.
bool DeletePaymentDocument(Books &books, int seq);

// Stores the payment and posts its entry and gold movement, inside the
// caller's save transaction. With modify, the stored payment `seq` is undone
// first (its entry deleted, its gold movement given back) and rewritten,
// keeping its entry number unless that is 0 or still in use. On success
// pay.Seq and pay.EntryNum hold what was stored. Needs the user's add or
// modify right for payments, as DeletePayment needs the delete right.
bool SavePayment(PostingUnit &unit, TPayRec &pay, bool modify, int seq);
// Posts the entry lines of a stored payment.
bool PostPayment(PostingUnit &unit, int seq);
// Deletes a stored payment with its entry and gold movement, inside the
// caller's save transaction.
bool DeletePayment(PostingUnit &unit, int seq);

} // namespace orv
