// The checks of a header and of the items entered on its lines.

#include "InvoiceInternal.h"

#include "posting/Bounds.h"
#include "posting/Posting.h"

#include "posting/Stock.h"
#include "shell/Books.h"

namespace orv {

using namespace invoice_internal;

// The first missing account in this order is the message; books is not consulted.
QString CheckInvoiceHeader(Books &books, const TInvHeadRec &head)
{
    Q_UNUSED(books);
    // Only kinds that post an entry need the customer and counter accounts.
    if (InvoiceHasEntry(head.Kind)) {
        if (head.AccSeq == 0)
            return QStringLiteral("Please select account.");
        if (head.InvAcc == 0)
            return QStringLiteral("Please select second account.");
    }
    if (head.PayAmount != 0 && head.CashAcc == 0)
        return QStringLiteral("Please select cash account.");
    // In gold entry Discount is derived from the gold and wage discounts, whose own accounts are
    // checked next, so no discount account is asked for.
    if (head.Discount != 0 && head.DisAcc == 0 && !head.GoldEntry)
        return QStringLiteral("Please select discount account.");
    if (head.GDis_Amount != 0 && head.GDis_Acc == 0)
        return QStringLiteral("Please select gold discount account.");
    if (head.WDis_Amount != 0 && head.WDis_Acc == 0)
        return QStringLiteral("Please select wage discount account.");
    return QString();
}

namespace {

// Whether the stored invoice holds a line of this item.
bool onStoredInvoice(Books &books, int storedSeq, int atype, int item)
{
    // A new invoice has no stored lines to match.
    if (storedSeq == 0)
        return false;
    Cursor c(books.db(), kLines, QStringLiteral("LinkIdx"));
    if (!openLines(c, storedSeq))
        return false;
    // Product lines of items types 2 and 3 match each other; gold and diamond lines must match the
    // AType exactly.
    for (bool on = c.first(); on; on = c.next())
        if (c.asInt(QStringLiteral("ProdSeq")) == item
            && isProductItems(c.asInt(QStringLiteral("AType"))) == isProductItems(atype)
            && (isProductItems(atype) || c.asInt(QStringLiteral("AType")) == atype))
            return true;
    return false;
}

// Whether a line of another stock invoice holds this item (products of both
// items types count as one).
bool onOtherStockInvoice(Books &books, int storedSeq, int atype, int item)
{
    Cursor c(books.db(), kLines, QStringLiteral("ProdIdx"));
    if (!c.open())
        return false;
    // Product items are searched under both product types, so a piece stays on one stock invoice
    // whichever type holds it.
    const QVector<int> types = isProductItems(atype) ? QVector<int>{2, 3} : QVector<int>{atype};
    for (int t : types) {
        // A type whose range cannot be set is skipped rather than failing the search.
        if (!c.setRange({t, item, -1e300}, {t, item, 1e300}))
            continue;
        for (bool on = c.first(); on; on = c.next())
            if (c.asInt(QStringLiteral("Kind")) == int(InvoiceKind::StockInvoice)
                && c.asInt(QStringLiteral("InvSeq")) != storedSeq)
                return true;
    }
    return false;
}

// True for kinds where items leave stock: all but purchase, sales return and stock invoice.
bool outgoingForSoldCheck(int kind)
{
    return !isKind(kind, {InvoiceKind::Purchase, InvoiceKind::SalesReturn, InvoiceKind::StockInvoice});
}

} // namespace

QString CheckInvoiceLine(Books &books, const TInvHeadRec &head, const TInvLineRec &line, int storedSeq)
{
    // An empty row always passes.
    if (line.ProdSeq == 0)
        return QString();
    const bool stock = head.Kind == int(InvoiceKind::StockInvoice);
    // A stock invoice refuses an item already on another stock invoice, whatever the items type.
    if (stock && onOtherStockInvoice(books, storedSeq, line.AType, line.ProdSeq))
        return books.tr(QStringLiteral("This item is already exist in stock invoices"));
    // Gold and diamond items face only the stock-invoice check.
    if (!isProductItems(line.AType))
        return QString();
    TProdRec p;
    // An unreadable product passes here.
    if (!ReadProduct(books, &p, line.ProdSeq))
        return QString();
    if (!stock && !p.Deleted && !onStoredInvoice(books, storedSeq, line.AType, line.ProdSeq))
        return books.tr(QStringLiteral("This article was deleted."));
    if (books.settings().block.option(OptionFlag::MessageWhenQuantityNotAvailable) && outgoingForSoldCheck(head.Kind)
        && !p.Multi && (p.isKind(TProdKind::pkGold) || p.isKind(TProdKind::pkWatch)) && !p.Sold
        && !onStoredInvoice(books, storedSeq, line.AType, line.ProdSeq))
        return books.tr(QStringLiteral("This article was sold."));
    return QString();
}

QString CheckInvoiceAdd(Books &books, const TInvHeadRec &head, const QVector<TInvLineRec> &lines, int storedSeq)
{
    // Gold and diamond invoices pass without checks.
    if (!isProductItems(head.ItemsType))
        return QString();
    const bool option = books.settings().block.option(OptionFlag::MessageWhenQuantityNotAvailable);
    for (const TInvLineRec &l : lines) {
        TProdRec p;
        // Empty rows, unreadable products and pieces already on the stored invoice are skipped.
        if (l.ProdSeq == 0 || !ReadProduct(books, &p, l.ProdSeq)
            || onStoredInvoice(books, storedSeq, head.ItemsType, l.ProdSeq))
            continue;
        if (option && outgoingForSoldCheck(head.Kind) && !p.Multi && !p.Sold)
            return books.tr(QStringLiteral("There are items solded in the invoice."));
        // Only when modifying an incoming invoice: a piece with InvQty above 0 is refused, and the
        // message ends with its code, as in "You already purchased this item. Item No.: A12".
        if (!outgoingForSoldCheck(head.Kind) && storedSeq != 0 && p.InvQty > 0)
            return books.tr(QStringLiteral("You already purchased this item.")) + QLatin1Char(' ')
                + books.tr(QStringLiteral("Item No.:")) + QLatin1Char(' ') + p.Code;
    }
    return QString();
}

QString CheckInvoiceValues(Books &books, const TInvHeadRec &head, const QVector<TInvLineRec> &lines,
                           const QVector<TInvLineRec> &returned)
{
    // Order of refusal: the date, the number, each line's bounds (main list first, then returned),
    // then the header's bounds.
    if (QString m = documentDateError(QStringLiteral("Date"), head.Date); !m.isEmpty())
        return m;
    // Num 0 is what NextInvoiceNumber proposes when the largest number is taken; a negative number
    // was typed.
    if (head.Num <= 0)
        return head.Num == 0 ? numbersUsedUpText(books, QStringLiteral("Invoices"))
                             : books.tr(QStringLiteral("The invoice number must be above 0"));
    for (const auto &[list, name] : {std::pair{&lines, "lines"}, std::pair{&returned, "returned"}}) {
        for (int i = 0; i < list->size(); ++i) {
            const TInvLineRec &l = list->at(i);
            if (l.ProdSeq == 0)
                continue;
            const QString where = QStringLiteral("%1 %2: ").arg(QLatin1String(name)).arg(i + 1);
            if (QString m = firstBoundsError({{"Weight", l.Weight, Measure::Weight},
                                             {"Qty", double(l.Qty), Measure::Quantity},
                                             {"Price", l.Price, Measure::Price},
                                             {"GramPrice", l.GramPrice, Measure::Price},
                                             {"TotWage", l.TotWage, Measure::Amount},
                                             {"CostWage", l.CostWage, Measure::Amount},
                                             {"GoldLoss", l.GoldLoss, Measure::Weight},
                                             {"Total", l.Total, Measure::Amount},
                                             {"DiamTotal", l.DiamTotal, Measure::Amount}},
                                            where);
                !m.isEmpty())
                return m;
        }
    }
    // Gold discount and gold total are bounded as weights. The last entry checks the amount
    // multiplied by the rate, also under the name "Amount", so a refusal for either one names the
    // same field.
    return firstBoundsError({{"Rate", head.Rate, Measure::Rate},
                             {"Rate2", head.Rate2, Measure::Rate},
                             {"Discount", head.Discount, Measure::Amount},
                             {"GDis_Amount", head.GDis_Amount, Measure::Weight},
                             {"WDis_Amount", head.WDis_Amount, Measure::Amount},
                             {"PayAmount", head.PayAmount, Measure::Amount},
                             {"Amount", head.Amount, Measure::Amount},
                             {"RAmount", head.RAmount, Measure::Amount},
                             {"Net", head.Net, Measure::Amount},
                             {"GoldTotal", head.GoldTotal, Measure::Weight},
                             {"WageTotal", head.WageTotal, Measure::Amount},
                             {"Amount", head.Amount * head.Rate, Measure::Amount}});
}

} // namespace orv
