#pragma once

#include <QDate>
#include <QString>
#include <QVector>

namespace orv {

class Books;

// The cash box's right; the three that follow are its Add, Modify, Delete.
constexpr int kCashBoxRight = 108;
// The grid holds at most this many rows for a day, the starting row included.
constexpr int kCashBoxMaxRows = 1000;

// One row of the cash box: a journal line of the cash account, or a new one
// being keyed.
struct TCashRow {
    double Inward = 0;  // the cash account is debited
    double Outward = 0; // the cash account is credited
    int Account = 0;    // the counter account; -1 several; 0 none
    int CashAccount = 0;
    QString Description, Remarks, Voucher;
    int Currency = 0;
    double Rate = 1;
    bool MoveEntry = false;
    int MoveType = 0;
    int MoveSeq = 0;
    bool Editable = true; // the stored line's Simple flag
    bool Gold = false;
    double Carat = 0;
    int EntryNum = 0;
    double Date = 0;
    int Seq = 0; // of the stored line; 0 a new row
    bool Starting = false;

    bool isNew() const { return Seq == 0; }
};

struct TCashDay {
    int Account = 0;
    QDate Day;
    int Currency = 0; // "Currency :": the account's
    QVector<TCashRow> Rows;
    double InwardTotal = 0, OutwardTotal = 0;
    double GoldTotal = 0; // kept, not shown
    double balance() const { return InwardTotal - OutwardTotal; }
};

// The cash account the window starts on: the settings' "Cash" account, or
// its first sub-account when it is a main account; 0 when none is set.
int CashBoxStartAccount(Books &books);
// Prior (-1) and Next (+1) among the sub-accounts of the settings' "Cash"
// account; `current` when there is no such step (or "Cash" is partial).
int CashBoxStepAccount(Books &books, int current, int step);

// Loads the day of a cash account: the optional starting row, then every
// line of the account dated that day in entry order, and the totals. False
// (nothing loaded) for a private account without the right to see it, or
// more lines than the grid holds ("The day has more lines than the cash box
// can show.").
bool LoadCashDay(Books &books, int account, const QDate &day, bool startBalance, TCashDay *out);
// The totals of the rows in "Currency :" (own amounts in a foreign currency
// kept by the account, main-currency values otherwise).
void CashDayTotals(Books &books, TCashDay &day);

// The empty row after the last: the day's cash account, date, "Currency :"
// and its rate on the day.
TCashRow NewCashRow(Books &books, const TCashDay &day);
// Choosing an account: the row takes it with the window's cash account and
// day. Choosing a currency other than the row's sets the rate of the day.
void SetCashRowAccount(TCashRow &row, int account, const TCashDay &day);
void SetCashRowCurrency(Books &books, TCashRow &row, int currency, const TCashDay &day);
// Which cells may be edited. Inward is read-only while Outward is above 0
// and the reverse; nothing of a row that is not editable or has several
// counter accounts.
enum class CashColumn { Inward, Outward, Account, Voucher, Description, Remarks, Currency, Rate };
bool CashCellEditable(const TCashRow &row, CashColumn column);

// What leaving a row did.
enum class CashRowSave {
    Unchanged, // nothing to save
    Saved,     // the row's entry was written; reload the day
    Restored,  // the user said No, or the row is a movement line: show the stored line again
    Reload,    // the stored line is gone: "Data changed please update again."
    Failed,    // refused or rolled back, with its message
};
// Leaving a row: a new or changed row becomes a two-line entry between the
// cash account and the row's account (a changed one replaces its entry,
// keeping its number). Without autoSave the user is asked first.
CashRowSave SaveCashRow(Books &books, TCashRow &row, bool autoSave);
// "&Delete" on a row: deletes its entry, asking "Are you sure Delete ?".
// False when the row cannot be deleted or the user said No.
bool DeleteCashRow(Books &books, const TCashRow &row);

} // namespace orv
