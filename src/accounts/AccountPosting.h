#pragma once

#include <QDate>
#include <QString>

namespace orv {

class Books;

// The rights of the two correcting documents.
constexpr int kAccountPostingRight = 112;
constexpr int kExchangeRatesRight = 124;

// What "Account Posting" shows for an account: its current cash balance
// (own currency for an account kept in another currency) and gold balance
// in grams of a carat, both signed (above 0 a debit).
struct AccountPostingBalances {
    int currency = 0;
    double cash = 0;
    double gold = 0; // grams of the carat asked for
};
// False when the account cannot be read, or is private and the user lacks
// the right to see it.
bool ReadAccountPostingBalances(Books &books, int account, int carat, AccountPostingBalances *out);

// "Account Posting": the wanted balances of one account and the accounts
// that take the differences. Amounts are signed: "Credit" makes them
// negative. The gold balance is in grams of newGoldCarat.
struct TAccPostRec {
    int Account = 0;
    double NewCashBalance = 0;
    double NewGoldBalance = 0;
    int NewGoldCarat = 0; // carat index
    int CashPostingAccount = 0;
    int GoldPostingAccount = 0;
};

// Brings the account's cash and gold balances to the wanted values in one
// save: one entry dated today ("Fixing balance / posted") with two lines per
// difference against its posting account, the gold correction in grams of
// the default carat; then records today and the balances reached on the
// account (PostDate, PostCashBalance, PostGoldBalance), also when nothing
// differed. Needs right 112. Refuses a difference without its posting
// account ("Please set posting accounts.", then "Error in creating entry.").
// *entryNum receives the entry's number (0 when nothing was posted).
bool PostAccountBalance(Books &books, const TAccPostRec &rec, int *entryNum = nullptr);

// "Exchange Rates Entry": revalues every partial account kept in `currency`
// at `rate`, each difference against `account`, dated `date`.
struct TRevaluationRec {
    int Account = 0; // the exchange-difference account
    int Currency = 0;
    double Rate = 0;
    QDate Date;
};
// The date the window shows: the last date of the books.
QDate RevaluationDate(Books &books);
// One entry: per account whose main-currency balance differs from its own
// balance at the rate, a main-currency line of the rounded difference
// against the exchange-difference account, and one line there with their
// sum. Needs right 124. Writes nothing when no account differs (true,
// *entryNum 0).
bool PostRevaluation(Books &books, const TRevaluationRec &rec, int *entryNum = nullptr);

} // namespace orv
