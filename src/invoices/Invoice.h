#pragma once

#include "posting/InvoiceRecords.h"

#include <QVector>

namespace orv {

class Books;
class PostingUnit;
class Cursor;

// The invoice model: one FileInvH header with its FileInvD lines, moving
// stock line by line and posting one journal entry in the account against the
// kind's counter account. Every write of a save or deletion runs in one
// transaction; a failure leaves nothing behind.

// The English caption of a kind ("Purchase", ... "Transfer"); callers translate it.
QString InvoiceKindName(int kind);
// Whether a kind posts an entry (all but the stock invoice and the transfer).
bool InvoiceHasEntry(int kind);
// Whether the counter account of a kind is debited (purchase, sales return, in).
bool InvoiceCounterDebit(int kind);
// Whether an items type is read as products (2 and 3).
inline bool isProductItems(int itemsType) { return itemsType == 2 || itemsType == 3; }

// Greatest number of that kind + 1, or 1; 0 when the largest number is taken.
int NextInvoiceNumber(Books &books, int kind);
// Seq of the invoice of that kind and number; 0 when there is none.
int FindInvoice(Books &books, int kind, int num);
// The kind's counter account from the settings' account list; 0 for kinds 6 and 8.
int DefaultInvoiceAccount(Books &books, int kind, int itemsType);
// What a new invoice starts with, given its Kind, ItemsType, Cur and Date:
// the next number of its kind, the rates of its date and, for kinds with an
// entry, the settings' invoice, discount and cash accounts.
void SetNewInvoiceDefaults(Books &books, TInvHeadRec &head);

TInvHeadRec invoiceHeadFromCursor(const Cursor &c);
bool invoiceHeadToCursor(const TInvHeadRec &head, Cursor &c);
TInvLineRec invoiceLineFromCursor(const Cursor &c);
bool invoiceLineToCursor(const TInvLineRec &line, Cursor &c);

bool ReadInvoiceHeader(Books &books, int seq, TInvHeadRec *out);
// Inserts (modify false; `seq` receives the new key) or rewrites header `seq`.
bool WriteInvoiceHeader(PostingUnit &unit, const TInvHeadRec &head, bool modify, int &seq);
// One stored line with its derived values; false when it or its header is missing.
bool ReadInvoiceLine(Books &books, int lineSeq, TInvLineRec *out);
// The stored lines of an invoice in line order, with their derived values.
// A replace invoice's taken-back lines (stored as kind 0) go to *returned
// when it is given, else they stay in the list.
QVector<TInvLineRec> ReadInvoiceLines(Books &books, const TInvHeadRec &head, QVector<TInvLineRec> *returned = nullptr);
// The values a line carries besides its stored fields: Rate2, Carat, Total,
// the gram price of a gold line without one, and for products the stones
// value (and no wage unless the product is a gold product).
void DeriveInvoiceLine(Books &books, const TInvHeadRec &head, TInvLineRec &line);

// The wage per unit a line read back shows: TotWage per gram (WageType 0)
// or per piece (1). Products other than gold products are always per piece;
// 0 when the divisor is 0.
double InvoiceLineWagePerUnit(Books &books, const TInvLineRec &line);

// Display values the totals give besides the header fields.
struct InvoiceTotals {
    double grossWeight = 0; // weight decimals
    double pureWeight = 0;  // grams of fine gold, weight decimals
    double goldAfterDiscount = 0;
    double wageAfterDiscount = 0;
};
// Computes the header's totals from the lines (lines without an item are
// left out): Carat, GoldTotal, WageTotal, Amount, RAmount, Net, and in
// gold-entry mode Discount, and with pay type "Cash" PayAmount. The discount
// amounts are the typed ones. Lines must carry their derived values.
InvoiceTotals ComputeInvoiceTotals(Books &books, TInvHeadRec &head, const QVector<TInvLineRec> &lines,
                                   const QVector<TInvLineRec> &returned);

// The header checks of a save, in order; an empty text when it passes,
// else the (untranslated) message.
QString CheckInvoiceHeader(Books &books, const TInvHeadRec &head);

// What the window checks when an item is entered on a line, for the invoice
// `storedSeq` being modified (0 for a new one); an empty text when it
// passes, else the translated message: an item already on another stock
// invoice, a deleted piece, and with the option "Message when quantity not
// available" a sold piece going out.
QString CheckInvoiceLine(Books &books, const TInvHeadRec &head, const TInvLineRec &line, int storedSeq);
// What the window checks of product lines before a save: with the option,
// a sold piece going out ("There are items solded in the invoice."), and a
// piece in stock bought again ("You already purchased this item." and its
// code). Pieces already on the stored invoice pass.
QString CheckInvoiceAdd(Books &books, const TInvHeadRec &head, const QVector<TInvLineRec> &lines, int storedSeq);

// Inserts one line of invoice `invSeq` (header values copied into it),
// updates its item and, with stock, moves its stock and refreshes its cost.
bool SaveInvoiceLine(PostingUnit &unit, TInvLineRec &line, int invSeq, bool withStock);

// The values of an invoice with its totals computed: its date and every
// weight, price, amount, rate and total within the books' bounds. Empty when
// it may be saved, else the refusal naming the field ("lines 2: Weight ...").
QString CheckInvoiceValues(Books &books, const TInvHeadRec &head, const QVector<TInvLineRec> &lines,
                           const QVector<TInvLineRec> &returned);

// Whether the user typed the number of a new invoice or took the one
// proposed. A typed number of a stored invoice asks "Do you want to modify
// current invoice ?"; a proposed one that another station took meanwhile is
// replaced by the next free number, and the user is told.
enum class InvoiceNumbering { Typed, Proposed };

// The complete save in one transaction, with the questions through the
// prompt. Totals are computed here from the lines; on success `head` holds
// what was stored (Seq, Num, Entry). Lines keep stores 0-based. The number
// and, for a modify, the stored invoice are decided again under the save
// lock: a modify of an invoice another station changed or deleted since it
// was read is refused ("The record was modified from other station").
bool SaveInvoice(Books &books, TInvHeadRec &head, QVector<TInvLineRec> lines, QVector<TInvLineRec> returned,
                 bool modify, InvoiceNumbering numbering = InvoiceNumbering::Typed);

// Deletes the stored invoice's entry, reverses and deletes its lines
// (inside the caller's transaction).
bool UndoInvoiceLines(PostingUnit &unit, const TInvHeadRec &stored);
// Builds the invoice's journal entry from its stored lines; refuses an entry
// that does not balance with "Entry not balanced.".
bool PostInvoiceEntry(PostingUnit &unit, TInvHeadRec &head);
// Deletes an invoice with all its effects, in one transaction.
bool DeleteInvoice(Books &books, int seq);

} // namespace orv
