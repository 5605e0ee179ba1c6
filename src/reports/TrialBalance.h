#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <array>

namespace orv {

class Books;
class TNordaRep;

// The trial balance's two check lists, by item index.
enum TrialOption { toZeroBalance, toPartialAccounts, toCount };
enum TrialField { tfTotals, tfBeginning, tfAccountNumber, tfGoldBalance, tfCurrencyBalance, tfCount };
QStringList trialOptionCaptions();
QStringList trialFieldCaptions();

// Popup menu of every account row (TLine::Menu).
constexpr int kTrialBalanceMenu = 1;

struct TrialBalanceCriteria {
    int account = 0; // Seq of the root; 0 the whole tree
    QDate begin, end; // the books' span, shown in the title
    int level = 0;    // deepest level shown (ancestors counted); 0 all
    int carat = 0;    // carat index the gold is shown in
    double goldPrice = 0;
    bool goldReport = false;
    std::array<bool, toCount> options{true, true};
    std::array<bool, tfCount> fields{true, true, true, true, true};
};

// The books' span, the default carat and its price today.
void TrialBalanceDefaults(Books &books, TrialBalanceCriteria *c);
// Gold columns are shown ("Show gold balance" with gold accounting on).
bool TrialBalanceGoldShown(Books &books, const TrialBalanceCriteria &c);
// What refuses the criteria (a root that cannot be read or is private);
// empty when the report may run.
QString TrialBalanceRefusal(Books &books, const TrialBalanceCriteria &c);

// "&Display": the twelve columns, right to left, and the title lines.
void DeclareTrialBalance(Books &books, const TrialBalanceCriteria &c, TNordaRep *rep);

// Totals over the partial accounts that got a row built, in the main
// currency (gold in grams of the chosen carat).
struct TrialBalanceTotals {
    double openDebit = 0, openCredit = 0, totalDebit = 0, totalCredit = 0, closeDebit = 0, closeCredit = 0,
           goldDebit = 0, goldCredit = 0;
};
// The fill, from the balances stored on the accounts; stops early when the
// report is stopped (the totals row then covers what was walked).
TrialBalanceTotals FillTrialBalance(Books &books, const TrialBalanceCriteria &c, TNordaRep *rep);

// The account a row stands for (its hidden Code and Seq); seq 0 for the
// totals row.
struct TrialRowAccount {
    QString code;
    int seq = 0;
};
TrialRowAccount TrialRowAccountOf(const QString &lineText);

} // namespace orv
