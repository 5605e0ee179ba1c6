#pragma once

#include <QDate>
#include <QStringList>
#include <array>

namespace orv {

class Books;
class TNordaRep;

// "Kind :" of the payments list.
enum class PaymentsKind : int { PaymentTo = 0, ReceiptFrom = 1, Both = 2 };
QStringList paymentsKindCaptions();
// The display list, by item index.
enum PaymentsField { pfCurrency, pfRate, pfDescription, pfRemarks, pfGoldItem, pfCount };
QStringList paymentsFieldCaptions();

// Row popup: "Entry", "Movement", "Account Statement", "Post Account".
constexpr int kPaymentsMenu = 1;
constexpr int kPaymentsEntryCurrency = -1;

struct PaymentsCriteria {
    PaymentsKind kind = PaymentsKind::Both;
    int account = 0; // 0 any
    int currency = kPaymentsEntryCurrency;
    int goldItem = 0; // 0 any
    bool byDate = true;
    QDate begin, end;
    int beginNum = 1, endNum = 999999999;
    double amountFrom = 1.00, amountTo = 999999999.00;
    std::array<bool, pfCount> fields{true, true, true, true, true};
};

void PaymentsDefaults(Books &books, PaymentsCriteria *c);
QString PaymentsRefusal(Books &books, const PaymentsCriteria &c);
void DeclarePayments(Books &books, const PaymentsCriteria &c, TNordaRep *rep);
// The payments that pass every filter, in kind and number order; a gold
// payment is never dropped by the amount bounds.
void FillPayments(Books &books, const PaymentsCriteria &c, TNordaRep *rep);

// The hidden data of a payment row.
struct PaymentRowData {
    int entryNum = 0;
    int paySeq = 0;
    int account = 0;
};
PaymentRowData PaymentRowDataOf(const QString &lineText);

} // namespace orv
