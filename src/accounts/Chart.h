#pragma once

#include <QString>
#include <QVector>

namespace orv {

class Books;

// How the chart pictures an account: a main account as a folder, a partial
// one by its cash balance (debit, credit, nil after movement, never moved).
enum class ChartPicture { Main, Debit, Credit, Nil, Unused };

struct ChartNode {
    int seq = 0;
    int depth = 0; // 0 for an account without father
    // The code, two spaces and the name (the second name when the first is
    // empty).
    QString text;
    bool main = false;
    ChartPicture picture = ChartPicture::Main;
};

// The chart of accounts in tree order, each node followed by what lies under
// it: the main accounts without father in number order, each account's
// children in the order of its Subs. Private accounts, and what lies under
// them, only with the Private right. False, after the account's name and
// "Please check chart of account", when a top account lists itself as a
// child.
bool ReadChartOfAccounts(Books &books, QVector<ChartNode> *out);

} // namespace orv
