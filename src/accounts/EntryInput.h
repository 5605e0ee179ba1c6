#pragma once

#include "posting/PostingRecords.h"

#include <QDate>
#include <QVariant>
#include <QVector>

namespace orv {

class Books;

// Deletes a whole entry as the entry window's Delete does, in one save
// transaction: needs the Entry delete right; a movement entry goes only once
// the invoice or product it came from is gone ("This is movement entry,
// cannot be deleted."); with ask "Are you sure Delete ?" must be confirmed,
// and the opening entry always asks its own question. False on a refusal
// (said through the prompt) or a failed save.
bool DeleteEntryDocument(Books &books, int entryNum, bool ask);

// One line of the entry window's grid.
struct EntryLine {
    double Debit = 0;
    double Credit = 0;
    int Account = 0; // Seq; 0: the line takes no part
    QString Voucher;
    QString Description;
    QString Remarks;
    int Currency = 0; // kGoldCurrency on a gold line
    double Rate = 0;
    int Tow = 0;
    bool Gold = false;
    double Carat = 0; // the gold line's carat factor

    bool hasAccount() const { return Account != 0; }
    bool operator==(const EntryLine &) const = default;
};

// The grid's columns, in display order after the row heading.
enum class EntryColumn : int { Debit, Credit, Account, Voucher, Description, Remarks, Currency, Rate, Tow, Gold, Carat };
constexpr int kEntryColumns = 11;
// Column captions in display order (English source texts).
QString entryColumnCaption(EntryColumn column);

// The entry window without its widgets: the header, the 1000 lines, the
// rules that run when a cell or the header changes, the totals, the row
// commands, and Add, Modify, Delete and navigation over FileEnt.
class EntryInput {
public:
    static constexpr int kLines = 1000;
    enum class Move { First, Prior, Next, Last };

    explicit EntryInput(Books &books);

    Books &books() const { return m_books; }

    // ---- header ----
    int number() const { return m_number; }
    void setNumber(int number) { m_number = number; }
    QDate date() const { return m_date; }
    void setDate(const QDate &date) { m_date = date; }
    int currency() const { return m_currency; }
    double rate() const { return m_rate; }
    // The currency's rate from the currency table; every cash line takes the
    // header currency and rate; the main currency always has rate 1.
    void setCurrency(int currency);
    // A rate typed in the header: a foreign currency gives it to every cash
    // line; the main currency keeps 1.
    void setRate(double rate);
    // Leaving the rate box: a rate other than that of the entry's date is
    // recorded (after asking); lines without an account take the header rate.
    void leaveRate();

    // ---- lines ----
    const EntryLine &line(int row) const { return m_lines[row]; }
    const QVector<EntryLine> &lines() const { return m_lines; }
    // Decimals a line's amounts are shown with: 3 for gold, else its currency's.
    int amountDecimals(int row) const;
    // Debit and credit exclude each other while one is above 0; a gold
    // line's currency reads "Gold" and is not chosen.
    bool isReadOnly(int row, EntryColumn column) const;
    // A typed value, then the rules after an edit: the main currency at rate
    // 1, the opening entry's one line per account and currency, the gold
    // line's currency and price, the totals, and a typed rate recorded.
    // False when the cell is read-only or the value does not fit.
    bool setCell(int row, EntryColumn column, const QVariant &value);

    // ---- totals, in the header currency ----
    double totalDebit() const { return m_totalDebit; }
    double totalCredit() const { return m_totalCredit; }
    // Debits minus credits, rounded to the header currency's decimals.
    double imbalance() const { return m_imbalance; }
    int headerDecimals() const;

    // ---- grid commands ----
    // On Debit or Credit: the amount that balances the entry; on Rate: the
    // rate that does.
    void equalCalculations(int row, EntryColumn column);
    void eraseRow(int row);
    void insertRow(int row);
    void copyRow(int row);
    // F5 in Voucher, Description or Remarks: the value of the line above.
    bool copyDown(int row, EntryColumn column);

    // ---- state ----
    bool isLoaded() const { return m_loaded; }
    int loadedNumber() const { return m_loadedNumber; }
    bool isMovement() const { return m_moveEntry; }
    int moveType() const { return m_moveType; }
    int moveSeq() const { return m_moveSeq; }
    // Two lines with an account, all in one currency.
    bool simple() const;
    // The lines differ from the loaded (or cleared) copy.
    bool isModified() const;

    // ---- operations ----
    // The entry's lines in NumIdx order; false, with nothing changed, when
    // the number has none.
    bool load(int number);
    // Number after the greatest, main currency, today, empty lines.
    void startNew();
    // The checks and the save; a successful one starts a new entry.
    bool add();
    bool modify();
    bool remove();
    // "Save changes ?" when the lines changed: Yes saves (as Modify for a
    // loaded entry, as Add for a new one), No drops the changes. True when
    // the action may go on.
    bool checkPendingChanges();
    // The entry reached from the loaded one (or the number on screen);
    // false when the table is empty.
    bool navigate(Move move);
    // "Ori&gin": the source document of a movement entry.
    bool openOrigin();

    // What a save writes: one record per line with an account.
    QVector<TEntryRec> records() const;
    // The greatest entry number in FileEnt (0 when empty).
    int greatestNumber() const;
    // The greatest number + 1; 0 when the greatest is the largest there is.
    int nextNumber() const;

private:
    void clearLines();
    void recalc();
    void afterEdit(int row, EntryColumn column);
    double goldRate(double carat) const;
    bool checkBeforeSave(bool adding);
    bool save(bool adding);
    void snapshot();

    Books &m_books;
    int m_number = 0;
    QDate m_date;
    int m_currency = 0;
    double m_rate = 1;
    QVector<EntryLine> m_lines;
    QVector<EntryLine> m_unchanged;
    double m_totalDebit = 0;
    double m_totalCredit = 0;
    double m_imbalance = 0;
    bool m_loaded = false;
    int m_loadedNumber = 0;
    // The stored lines as loaded: a modify goes ahead only while they are.
    QVector<TEntryRec> m_loadedLines;
    bool m_moveEntry = false;
    int m_moveType = 0;
    int m_moveSeq = 0;
};

} // namespace orv
