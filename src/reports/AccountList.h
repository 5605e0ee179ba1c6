#pragma once

#include <QStringList>

namespace orv {

class Books;
class TNordaRep;

// "Type :" past the seven account types.
constexpr int kAllAccountTypes = 7;

struct AccountListCriteria {
    int type = kAllAccountTypes;
    int size = 0;    // 0 any
    int account = 0; // a main account: only its direct partial sub-accounts
};

void DeclareAccountList(Books &books, const AccountListCriteria &c, TNordaRep *rep);
// Partial accounts in father and code order (type and code order with a
// type chosen); with an account chosen only its direct sub-accounts. Both
// filters apply when both are chosen.
void FillAccountList(Books &books, const AccountListCriteria &c, TNordaRep *rep);

} // namespace orv
