#pragma once

#include "posting/PostingRecords.h"

#include <QHash>
#include <QVector>

namespace orv {

class Books;

// Every account with the fields the account reports walk (codes, names,
// kind, father, children, balances), read in one ordered query: the walks
// then run in memory, never a read per account.
class AccountTree {
public:
    explicit AccountTree(Books &books);

    const TAccRec *find(int seq) const;
    // Accounts without a father, in code order.
    const QVector<int> &roots() const { return m_roots; }
    // Steps up the Father chain to the top (a broken or looping chain ends
    // the count).
    int ancestors(const TAccRec &a) const;

private:
    QHash<int, TAccRec> m_accounts;
    QVector<int> m_roots;
};

} // namespace orv
