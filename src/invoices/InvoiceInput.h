#pragma once

#include "Invoice.h"
#include "posting/StockRecords.h"

#include <QVariant>
#include <QVector>

namespace orv {

class Books;

// The grid's columns, in display order.
enum class InvColumn : int {
    Code,
    Store,
    ToStore,
    Carat,
    GramPrice,
    Qty,
    Weight,
    Wage,
    TotWage,
    Diamonds,
    Price,
    Total,
    WagePiece,
    Remarks,
    Print
};
constexpr int kInvColumns = 15;

// The two grids: given-out lines and the taken-back lines of a replace invoice.
enum class InvSide { Main, Returned };

// One grid row: the line as the save takes it, the wage per unit shown in
// the "Wage" column of products, and the label print flag.
struct InvoiceLine {
    TInvLineRec rec;
    double Wage = 0;
    bool Print = false;
    bool operator==(const InvoiceLine &) const = default;
};

// The invoice window without its widgets: the header and both sets of 3001
// lines, the kind, items type and currency rules, what entering an item and
// editing a cell do to a line, the totals (ComputeInvoiceTotals), and Add,
// Modify, Delete and browsing through SaveInvoice and DeleteInvoice.
class InvoiceInput {
public:
    enum class Move { First, Prior, Next, Last };

    explicit InvoiceInput(Books &books);

    Books &books() const { return m_books; }
    const TInvHeadRec &head() const { return m_head; }
    const InvoiceTotals &totals() const { return m_totals; }

    // ---- header ----
    // Kind rules: default accounts, the next number, gold entry off for
    // replace and transfer, and the items type rules.
    void setKind(int kind);
    void setItemsType(int itemsType);
    void setItemsType2(int itemsType);
    // The currency's rate at the invoice date (1 for the main currency) and
    // the product cost currency's rate.
    void setCurrency(int cur);
    // Leaving the rate box: the main currency and a rate of 0 keep 1.
    void setRate(double rate);
    void setDate(const QDate &date);
    // A number typed by the user: a save asks before it replaces a stored invoice.
    void setNumber(int num);
    void setAccount(int seq);
    void setAccName(const QString &name) { m_head.AccName = name; }
    void setRemarks(const QString &text) { m_head.Remarks = text; }
    void setPayType(int payType);
    void setPriceGroup(int group) { m_head.PriceGrp = group; }
    void setGoldEntry(bool on);
    void setInvAcc(int seq) { m_head.InvAcc = seq; }
    void setDisAcc(int seq) { m_head.DisAcc = seq; }
    void setCashAcc(int seq) { m_head.CashAcc = seq; }
    void setGDisAcc(int seq) { m_head.GDis_Acc = seq; }
    void setWDisAcc(int seq) { m_head.WDis_Acc = seq; }
    void setDiscount(double v);
    void setGoldDiscount(double v);
    void setWageDiscount(double v);
    void setPayAmount(double v);
    // The header store (0-based). With applyToLines every line takes it.
    void setStore(int store, bool applyToLines);
    // The destination store of a transfer; one equal to the source moves to the next store.
    void setToStore(int store, bool applyToLines);
    int toStore() const { return m_toStore; }
    bool fastInvoice() const { return m_fast; }
    void setFastInvoice(bool on) { m_fast = on; }

    // What the header shows by kind and items type.
    bool hasAccounts() const;      // customer, counter, discount and payment
    bool hasPayment() const;       // payment and cash box
    bool showsGoldEntry() const;   // gold entry box
    bool isReplace() const;        // the taken-back grid and total
    bool isTransfer() const;       // "To Store"
    bool hasStores() const;        // two stores or more
    // The customer caption ("Cu&stomer :", "&Supplier :", "Account :") and
    // the counter account's ("Sales A&cc:").
    QString customerCaption() const;
    QString counterCaption() const;
    // The item editor's stock filter of the kind.
    int stockFilter() const;
    // The kinds offered: without "Transfer" when there is one store.
    QVector<int> kinds() const;

    // ---- lines ----
    static constexpr int kLines = kMaxInvoiceLines;
    const InvoiceLine &line(InvSide side, int row) const { return lines(side)[row]; }
    const QVector<InvoiceLine> &lines(InvSide side) const { return side == InvSide::Main ? m_lines : m_back; }
    int itemsTypeOf(InvSide side) const { return side == InvSide::Main ? m_head.ItemsType : m_head.ItemsType2; }
    // The column's heading (English source) and whether it is shown.
    QString columnCaption(InvSide side, InvColumn c) const;
    bool columnVisible(InvSide side, InvColumn c) const;
    bool isReadOnly(InvSide side, int row, InvColumn c) const;
    // Decimals a column's cells are shown with.
    int columnDecimals(InvColumn c) const;
    // A typed value, then the rules: an item entered on the line (its
    // checks, carat and price), the line arithmetic, the totals. False when
    // the cell is read-only, the value does not fit or the item was refused
    // (the line is then cleared).
    bool setCell(InvSide side, int row, InvColumn c, const QVariant &value);
    // "Import": file line n into main grid row n from the first (at most
    // 3001), each "code<TAB>qty<TAB>price". The finished product of the code
    // is entered as if typed, then Qty (1 when not a number), Price (the
    // first two double quotes and every comma dropped; 0 when not a number)
    // and Total = Qty x Price; a code of no product leaves its row as it
    // was. The number of rows filled.
    int importLines(const QString &text);
    // The first row at or after `from` without an item (-1 when none).
    int nextEmptyRow(InvSide side, int from) const;
    // The code of the line's item, for the row search and messages.
    QString itemCode(InvSide side, int row) const;
    // The rows of the main grid whose product's code, names or remarks hold
    // the keyword (case-insensitive), from `from` on; -1 when none.
    int findLine(const QString &keyword, int from) const;
    // The margin of a main grid line as Ctrl+V shows it ("25.00 %"): a
    // product's Total / cost x 100 (the cost at the invoice date's rate of
    // its cost currency when the invoice is in another), a gold line's
    // Total / (card price x weight) x 100 - 100; "-" in front when the cost
    // exceeds the total. Empty for diamond lines, empty rows and a cost of 0.
    QString marginText(int row) const;

    // ---- state ----
    bool isLoaded() const { return m_head.Seq != 0; }
    bool isModified() const;

    // ---- operations ----
    void startNew();
    // Loads a stored invoice; false (and nothing changed) when there is none.
    bool load(int seq);
    bool loadNumber(int kind, int num);
    // The checks of the window, then SaveInvoice; a successful save starts
    // a new invoice of the same kind.
    bool add();
    bool modify();
    // Asks "Are you sure Delete ?", then DeleteInvoice.
    bool remove();
    // "Are you sure you want to save changes" (Yes/No/Cancel) when the
    // invoice changed: Yes saves and stays (false), No discards, Cancel stays.
    bool checkPendingChanges();
    bool navigate(Move move);
    // The header the last successful save stored (its Seq, Num and Entry).
    const TInvHeadRec &lastSaved() const { return m_saved; }
    // The invoice the save would write: header and the lines that name an item.
    QVector<TInvLineRec> records(InvSide side) const;

private:
    QVector<InvoiceLine> &linesOf(InvSide side) { return side == InvSide::Main ? m_lines : m_back; }
    bool enterItem(InvSide side, int row, int seq);
    void afterEdit(InvSide side, int row, InvColumn c);
    double goldSalePrice(int carat) const;
    double productDefaultPrice(const TProdRec &p) const;
    void recalc();
    bool save(bool modify);
    void snapshot();
    void clearLines();

    Books &m_books;
    TInvHeadRec m_head;
    InvoiceTotals m_totals;
    QVector<InvoiceLine> m_lines;
    QVector<InvoiceLine> m_back;
    TInvHeadRec m_saved;
    TInvHeadRec m_loadedHead;
    QVector<InvoiceLine> m_loadedLines;
    QVector<InvoiceLine> m_loadedBack;
    int m_toStore = -1;
    bool m_fast = false;
    bool m_numberTyped = false;
};

} // namespace orv
