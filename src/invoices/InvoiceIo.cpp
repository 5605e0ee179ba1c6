// Invoice records to and from their rows, and reading an invoice back.

#include "InvoiceInternal.h"

#include "posting/Posting.h"
#include "posting/Numbers.h"
#include "posting/Stock.h"
#include "shell/Books.h"

namespace orv {

using namespace invoice_internal;

// Reads every bound header field from the row the cursor stands on, so the caller must have
// positioned it first.
TInvHeadRec invoiceHeadFromCursor(const Cursor &c)
{
    return bindingOf<TInvHeadRec>().read(c);
}

bool invoiceHeadToCursor(const TInvHeadRec &h, Cursor &c)
{
    return bindingOf<TInvHeadRec>().write(h, c);
}

TInvLineRec invoiceLineFromCursor(const Cursor &c)
{
    return bindingOf<TInvLineRec>().read(c);
}

bool invoiceLineToCursor(const TInvLineRec &l, Cursor &c)
{
    return bindingOf<TInvLineRec>().write(l, c);
}

// ---- reading ----------------------------------------------------------------

bool ReadInvoiceHeader(Books &books, int seq, TInvHeadRec *out)
{
    // The shared cursor from InvoiceCursors is reopened only when closed, so repeated header reads
    // reuse one open table.
    Cursor &c = books.extension<InvoiceCursors>().heads();
    if (!c.isOpen() || !c.findKey({seq}))
        return false;
    *out = invoiceHeadFromCursor(c);
    return true;
}

// With modify the row keyed by seq is edited, otherwise a new row is inserted; on success seq
// holds the stored row's Seq, which for an insert is the new one.
bool WriteInvoiceHeader(PostingUnit &unit, const TInvHeadRec &head, bool modify, int &seq)
{
    Books &books = unit.books();
    Cursor c(books.db(), kHeads);
    if (!c.open())
        return false;
    if (modify ? !(c.findKey({seq}) && c.edit()) : !c.insert())
        return false;
    if (!invoiceHeadToCursor(head, c) || !c.post()) {
        qWarning("Cannot store an invoice header: %s", qPrintable(c.lastError()));
        // Cancelling drops the half-written row so a later post on this cursor does not store it.
        c.cancel();
        return false;
    }
    seq = c.asInt(QStringLiteral("Seq"));
    return true;
}

// Recomputes the fields a line takes from its header and item: Rate2 from the header, Carat and
// DiamTotal from the gold card or product, and Total by items type; e.g. a gold line with Weight
// 10, Price 50 and GramPrice 0 gets GramPrice 50 and Total 500.
void DeriveInvoiceLine(Books &books, const TInvHeadRec &head, TInvLineRec &line)
{
    line.Rate2 = head.Rate2;
    line.Carat = 0;
    line.DiamTotal = 0;
    if (line.AType == int(InvItemsType::Gold)) {
        TGoldRec card;
        if (line.ProdSeq != 0 && ReadGold(books, line.ProdSeq, &card))
            line.Carat = card.Karat;
        if (line.GramPrice == 0)
            line.GramPrice = line.Price;
        line.Total = line.Weight * line.Price;
    } else if (line.AType == int(InvItemsType::Diamond)) {
        line.Total = line.Weight * line.Price;
    } else {
        TProdRec prod;
        if (line.ProdSeq != 0 && ReadProduct(books, &prod, line.ProdSeq)) {
            line.Carat = prod.Carat;
            line.DiamTotal = prod.DiamTotal;
            // Only gold-kind products keep a total wage; any other product's TotWage is zeroed.
            if (!prod.isKind(TProdKind::pkGold))
                line.TotWage = 0;
        }
        line.Total = line.Price * line.Qty;
    }
}

double InvoiceLineWagePerUnit(Books &books, const TInvLineRec &line)
{
    // Per gram applies only when the wage type says so and, for product items, the product is of
    // gold kind.
    bool perGram = line.WageType == int(WageType::PerGram);
    if (isProductItems(line.AType)) {
        TProdRec prod;
        perGram = perGram && ReadProduct(books, &prod, line.ProdSeq) && prod.isKind(TProdKind::pkGold);
    }
    // A line without weight gives 0 even when its wage is per unit.
    if (line.Weight == 0)
        return 0;
    return SafeDivide(perGram ? line.Weight : line.Qty, line.TotWage);
}

bool ReadInvoiceLine(Books &books, int lineSeq, TInvLineRec *out)
{
    Cursor c(books.db(), kLines);
    if (!c.open() || !c.findKey({lineSeq}))
        return false;
    TInvLineRec line = invoiceLineFromCursor(c);
    TInvHeadRec head;
    // The header is needed because DeriveInvoiceLine copies its Rate2; a line whose invoice header
    // is missing is not returned.
    if (!ReadInvoiceHeader(books, line.InvSeq, &head))
        return false;
    DeriveInvoiceLine(books, head, line);
    *out = line;
    return true;
}

QVector<TInvLineRec> ReadInvoiceLines(Books &books, const TInvHeadRec &head, QVector<TInvLineRec> *returned)
{
    QVector<TInvLineRec> lines;
    Cursor c(books.db(), kLines, QStringLiteral("LinkIdx"));
    if (!openLines(c, head.Seq))
        return lines;
    for (bool on = c.first(); on; on = c.next()) {
        TInvLineRec line = invoiceLineFromCursor(c);
        DeriveInvoiceLine(books, head, line);
        // With returned null, the taken-back lines of a replace invoice stay in the main list.
        if (returned && isTakenBack(head, line))
            *returned << line;
        else
            lines << line;
    }
    // Empty when the line table cannot be opened or ranged.
    return lines;
}

} // namespace orv
