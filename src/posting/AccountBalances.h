#pragma once

#include "PostingRecords.h"

#include <QString>
#include <array>
#include <functional>
#include <vector>

namespace orv {

class Books;

// Account balances are stored on FileAcc and changed on the account and on
// every father up to the root, in SQL against the stored values, so two
// stations posting to one account never lose each other's change. All of
// these run inside the caller's save transaction (BeginPosting).
//
// Balances are kept to fixed decimals (Numbers.h): each change is rounded
// before it is applied and the stored sum is rounded again, so a change that
// is later taken off returns the balance to exactly its earlier value, and a
// father's balance is exactly the sum of its children's.

// False when there is no account with that Seq.
bool ReadAccount(Books &books, int seq, TAccRec *out);
// The account's father; 0 at the root or when the account cannot be read.
int FatherOf(Books &books, int seq);
// The first partial account at or under `seq` (a main account's first child,
// level by level), as documents preset their accounts; 0 when there is none.
int FirstPartialAccount(Books &books, int seq);

// One line's effect on `account` and, one level at a time, on each father:
// add false takes it off again. Cash: amount in the line's currency at rate
// (to the main currency). Gold: amount is weight times caratFactor, rate the
// price of one gram of that carat. Opening lines (entry 1) change the opening
// fields instead of the movement totals. False when the account or one of
// its fathers is missing (or the fathers form a loop); the caller rolls back.
bool ChangeAccountBalance(Books &books, int account, int currency, bool add, double caratFactor, bool opening,
                          bool cash, bool debit, double rate, double amount);

// When an account changes father its balances leave the old father's chain
// (add false) and join the new one's (add true), as opening amounts: cash in
// the main currency, gold with its own cash value, so that every father's
// cbCash, cbGold and GoldCashBalance stay the sums over its subtree. An
// account without balances moves nothing.
bool MoveAccountBalances(Books &books, int father, const TAccRec &account, bool add);

// Appends child to the father's Subs. Refuses (false, with a message) a
// father that has 1000 children and a child whose Seq does not fit a 16-bit
// slot; an account cannot be its own child. A child already listed stays
// listed once.
bool AddSubAccount(Books &books, int father, int child);
// Clears the child's slot and packs the others to the front in their order.
bool RemoveSubAccount(Books &books, int father, int child);

// Sets the twelve balance fields of one account to 0.
bool ClearAccountBalances(Books &books, int seq);

// The balance rebuild: every account cleared, then every stored line posted
// again. The lines' effects are summed in memory, exactly, in whole units of
// each balance's decimals, and each account is written once; the result is
// what posting the lines one by one gives. Lines whose account is missing are
// left out and counted. progress(lines read) is called every 10,000 lines.
struct RebuildResult {
    qint64 lines = 0;
    qint64 orphanLines = 0;
    int accounts = 0;
};
bool RebuildAccountBalances(Books &books, RebuildResult *result, QString *error,
                            const std::function<void(qint64)> &progress = {});

// The twelve balance fields of an account in the order RebuiltAccount holds
// them, and the decimals each is kept to on an account of currency `cur`
// (-1 for bRate, which is not rounded).
constexpr int kBalanceFieldCount = 12;
const char *balanceFieldName(int field);
int balanceFieldDecimals(const Books &books, int field, int cur);

struct RebuiltAccount {
    int seq = 0;
    int cur = 0;
    std::array<double, kBalanceFieldCount> values{};
};

// One stored entry line as the rebuild reads it.
struct RebuildLine {
    int seq = 0;
    int entryNum = 0;
    int account = 0;
    int currency = 0;
    bool debit = false;
    double amount = 0;
    double rate = 0;
    double moveCarat = 0;
};

struct RebuildOptions {
    // A main-currency line stored with rate 0 counts at rate 1, as the file
    // check stores it.
    bool mainRateZeroAsOne = false;
    // Every line as read, before it is summed.
    std::function<void(const RebuildLine &)> line;
    // Lines read, every 10,000; false stops the rebuild (false, no error).
    std::function<bool(qint64)> progress;
};

// The rebuild without writing: the balances every account would get, in
// Seq order. Reads only the fields it needs, through the store's own
// library, inside the caller's transaction.
bool ComputeAccountBalances(Books &books, const RebuildOptions &options, std::vector<RebuiltAccount> *out,
                            RebuildResult *result, QString *error);
// Stores one account's rebuilt balances.
bool WriteAccountBalances(Books &books, const RebuiltAccount &account, QString *error);

} // namespace orv
