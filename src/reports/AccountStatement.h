#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <array>

namespace orv {

class Books;
class TNordaRep;

// Choices of the "Currency :" and "Currency 2 :" lists past the currencies.
constexpr int kAccountCurrency = -1; // "Account Currency"
constexpr int kEntryCurrency = -1;   // "Entry Currency"

// The statement window's check lists, by item index; a missing item counts
// as checked, as a list read from "GoldW.ini" does.
enum StatementOption { soStartingBalance, soGoldBalance, soGoldMovements, soAccountCarat, soCount };
enum SimpleColumn {
    scDescription, scRemarks, scEntry, scVoucher, scCurrency, scRate, scBalanceMove, scSecondPart, scWeight,
    scKarat, scCount
};
enum DetailedColumn {
    dcVoucher, dcQuantity, dcPrice, dcGemsWeight, dcWage, dcGoldWeight, dcGoldPrice, dcCarat, dcItemCode,
    dcInvoiceTotal, dcInvoiceRemarks, dcDescription, dcRemarks, dcCount
};
QStringList statementOptionCaptions();
QStringList simpleColumnCaptions();
QStringList detailedColumnCaptions();

// Popup menu of every statement row (TLine::Menu).
constexpr int kStatementMenu = 1;

struct StatementCriteria {
    int account = 0; // Seq; 0 none
    bool detailed = false;
    QDate begin, end;
    int currency = kAccountCurrency;
    int currency2 = kEntryCurrency;
    std::array<bool, soCount> options{true, true, true, true};
    std::array<bool, scCount> simple{true, true, true, true, true, true, true, true, true, true};
    std::array<bool, dcCount> details{true, true, true, true, true, true, true, true, true, true, true, true, true};

    bool option(StatementOption o) const { return options[size_t(o)]; }
};

// Begin date, end date and the lists' first choices, as the window shows
// them first.
void StatementDefaults(Books &books, StatementCriteria *c);

// Which "Currency 2 :" the criteria allow: a simple statement in the main
// currency chooses freely; otherwise it follows "Currency :".
bool StatementCurrency2Enabled(const StatementCriteria &c);
// Check-list items that only some currency choices allow.
bool SimpleColumnEnabled(const StatementCriteria &c, SimpleColumn col);

// The text that refuses the criteria ("Please Select Account.", "You are
// not allowed to do this operation."); empty when the statement may run.
QString StatementRefusal(Books &books, const StatementCriteria &c);

// What "&Display" does before the report runs: "Currency 2 :" brought in
// line with the statement currency, the columns and title lines declared
// (mirrored when the caller set rep->Arabic).
// False (nothing declared) when StatementRefusal refuses.
bool DeclareStatement(Books &books, StatementCriteria *c, TNordaRep *rep);

// The report's fill: empties the lines and writes the statement; stops
// early when the report is stopped.
void FillStatement(Books &books, const StatementCriteria &c, TNordaRep *rep);

// The hidden data of a statement row: the source document of the line.
struct StatementRowSource {
    int moveType = 0;
    int moveSeq = 0;
    int entryNum = 0;
    bool valid = false;
};
StatementRowSource StatementRowSourceOf(const QString &lineText);

} // namespace orv
