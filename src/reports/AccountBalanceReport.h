#pragma once

#include <QDate>
#include <QStringList>
#include <array>

namespace orv {

class Books;
class TNordaRep;

// "Account Balance Report": the partial accounts under a main account with
// their cash balance, the last cash payment and the last invoice, selected
// by the side of the balance, by how long ago they last paid or bought, and
// by the amounts of that payment and invoice.
enum class BalanceSide { Both, Debit, Credit };
QStringList balanceSideCaptions(); // "Debit and Credit Balances", "Debit Balances", "Credit Balances"

enum AccountBalanceField { abAccountCode, abPaymentDate, abPaymentAmount, abInvoiceAmount, abInvoiceDate, abCount };
QStringList accountBalanceFieldCaptions();

// An amount bound of 0 is no bound.
struct AmountBounds {
    double lessThan = 0;
    double moreThan = 0;
    bool admits(double amount) const;
};

struct AccountBalanceCriteria {
    int account = 0; // a main account: the partial accounts anywhere under it; 0 every one
    BalanceSide side = BalanceSide::Both;
    // Listed only when the last payment (invoice) is on or before the date,
    // or there is none: the accounts that have not paid (bought) since.
    QDate lastPaymentBefore, lastInvoiceBefore;
    AmountBounds payment, invoice;
    std::array<bool, abCount> fields{true, true, true, true, true};
};

void AccountBalanceDefaults(Books &books, AccountBalanceCriteria *c);
// A chosen account that is not a main account; empty when sound.
QString AccountBalanceRefusal(Books &books, const AccountBalanceCriteria &c);
void DeclareAccountBalances(Books &books, const AccountBalanceCriteria &c, TNordaRep *rep);

struct AccountBalanceTotals {
    int count = 0;
    double balance = 0; // main currency, debit positive
};
// The accounts in code order; rows carry the account's Seq as hidden data.
AccountBalanceTotals FillAccountBalances(Books &books, const AccountBalanceCriteria &c, TNordaRep *rep);

constexpr int kAccountBalanceMenu = 1;

} // namespace orv
