#pragma once

#include "posting/PostingRecords.h"

namespace orv {

class Books;
class PostingUnit;
class CardRecord;

// The account card's logic without its window: the proposals it makes, the
// father rules, the checks before a save, and the save and delete of an
// account together with its search copy (FileAccHlp), its place in its
// father's Subs and its balances in the fathers' chain.

// The account a card shows (a FileAcc record of the card's table).
TAccRec AccountOfCard(const CardRecord &record);

// By code, case-insensitively.
bool FindAccountByCode(Books &books, const QString &code, TAccRec *out);

// "Account No :" for a code that names no account (0: no proposal): the code
// itself when it reads as a non-zero number; else the number after that of
// the account with the previous code (A0105 follows A0104).
int ProposeAccountNumber(Books &books, const QString &code);
// "Father :" for a new account: the main account whose number is the
// account's number shortened from the right (110203: 11020, 1102, 110, 11,
// 1); 0 when none.
int ProposeFather(Books &books, int accountNumber);

// Leaving the father box: a father that already has 1000 children is taken
// off with "This is account full of accounts!" (false).
bool CheckFather(Books &books, TAccRec &acc);
// With a father, the account takes its final-accounts class; an unchosen
// security level is Normal.
void ApplyFatherRules(Books &books, TAccRec &acc);

// The checks before Add (adding) or Modify, in the card's order, showing the
// first failure's message.
bool ValidateAccount(Books &books, const TAccRec &acc, bool adding);

// Add and Modify as the card's buttons do them: the right, the father rules,
// the checks, then one save transaction. On success acc is the stored
// account (its Seq and balances included). Modify of an account with Seq 0
// does nothing.
bool AddAccount(Books &books, TAccRec &acc);
bool ModifyAccount(Books &books, TAccRec &acc);

// The write itself, inside the caller's save transaction: the account's own
// fields (never its balances) and its FileAccHlp row; when the father
// changes, the balances leave the old father's chain and join the new one's
// and the account moves between the fathers' Subs. "Please insert Code." for
// an empty code.
bool StoreAccount(PostingUnit &unit, TAccRec &acc);

// Another account has it as father, or an entry line or a product refers to it.
bool AccountInUse(Books &books, int seq);
// Refuses an account in use ("Cannot delete movement account"); with ask,
// "Are you sure Delete ?" must be confirmed; then, in one save transaction,
// removes the account, its search copy, its place under its father and its
// balances from the fathers.
bool DeleteAccount(Books &books, int seq, bool ask = true);

} // namespace orv
