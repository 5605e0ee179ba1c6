#pragma once

#include "posting/StockRecords.h"

#include <QDate>
#include <QString>
#include <QStringList>

namespace orv {

class Books;
class TNordaRep;

// The sections of "Final Accounts", by their index in the section list: the
// first four are the PostTo values of the accounts they gather.
enum class FinalSection { Trading = 0, ProfitLoss = 1, BalanceSheet = 2, ProductCost = 3, Opening = 4 };
QStringList finalSectionCaptions();
QStringList finalOptionCaptions(); // "Partial Accounts", "Closed Accounts"

// Popup menu of the account rows ("Account Card", "Account Statement").
constexpr int kFinalAccountsMenu = 1;

struct FinalAccountsCriteria {
    FinalSection section = FinalSection::BalanceSheet;
    bool partialAccounts = true;
    bool closedAccounts = true;
    int level = 0; // deepest level of sub-accounts shown; 0 all
    double goldPrice = 0; // one gram of the chosen carat
    double diamondRate = 0;
    int carat = 0;
    QDate begin, end; // the books' span; end is the valuation date
};

// The books' span, the default carat, its start price today and the
// diamond currency's rate at the end date.
void FinalAccountsDefaults(Books &books, FinalAccountsCriteria *c);
// The gold price the window offers for a carat: its start price today.
double FinalAccountsGoldPrice(Books &books, int carat);

// "&Display": the four columns of the section and the title lines.
void DeclareFinalAccounts(Books &books, const FinalAccountsCriteria &c, TNordaRep *rep);

struct FinalAccountsResult {
    double result = 0;  // the shown section's balancing figure (debit - credit)
    double debit = 0;   // its totals row (assets and liabilities in the balance sheet)
    double credit = 0;
    TStockValues stock; // the valuation the section used
};
// OnPrepare: the chosen section from the balances stored on the accounts.
FinalAccountsResult FillFinalAccounts(Books &books, const FinalAccountsCriteria &c, TNordaRep *rep);

} // namespace orv
