// The journal entry of an invoice, built from its stored lines.

#include "InvoiceInternal.h"

#include "posting/Posting.h"
#include "posting/AccountBalances.h"
#include "posting/Entries.h"
#include "posting/Numbers.h"
#include "posting/Stock.h"
#include "shell/Books.h"
#include "store/Prompt.h"

#include <algorithm>

namespace orv {

using namespace invoice_internal;

namespace {

// Entry text of a kind, before the number.
QString entryText(int kind)
{
    // Any kind not listed here gets an empty entry text.
    switch (InvoiceKind(kind)) {
    case InvoiceKind::Purchase: return QStringLiteral("Purchase in invoice");
    case InvoiceKind::PurchaseReturn: return QStringLiteral("Purchase Ret. in invoice");
    case InvoiceKind::Sales: return QStringLiteral("Sales in invoice");
    case InvoiceKind::SalesReturn: return QStringLiteral("Sales Ret. in invoice");
    case InvoiceKind::In: return QStringLiteral("In in invoice");
    case InvoiceKind::Out: return QStringLiteral("Out in invoice");
    case InvoiceKind::Replace: return QStringLiteral("Exchange invoice");
    default: return QString();
    }
}

// Totals of the stored lines that share a carat and a line kind; weight and gram price stay 0
// unless the gold entry posts weight.
struct Group {
    int kind = 0;
    int carat = 0;
    double value = 0;
    double weight = 0;
    double gramPrice = 0;
    bool takenBack = false;
};

} // namespace

bool PostInvoiceEntry(PostingUnit &unit, TInvHeadRec &head)
{
    Books &books = unit.books();
    // Kinds that have no journal entry succeed without posting anything.
    if (!InvoiceHasEntry(head.Kind))
        return true;
    Prompt &prompt = books.prompt();
    // A missing entry number, or one already in use, is replaced by a fresh number, and the header
    // is rewritten so it points to the new entry before any line is posted.
    if (head.Entry == 0 || EntryExists(books, head.Entry)) {
        if ((head.Entry = NewEntryNumber(books)) == 0)
            return false;
        int seq = head.Seq;
        if (!WriteInvoiceHeader(unit, head, true, seq))
            return false;
    }
    // R is the invoice currency's decimals, used to round each group value and the net line.
    const int R = CurrencyDecimals(books, head.Cur);
    TAccRec customer;
    ReadAccount(books, head.AccSeq, &customer);

    TEntryRec base;
    base.EntryNum = head.Entry;
    base.Date = head.Date;
    base.Voucher = QString::number(head.Num);
    base.Remarks = head.Remarks;
    base.MoveEntry = true;
    base.MoveType = int(DocumentKind::Invoice);
    base.MoveSeq = head.Seq;
    // Each line defaults to the customer's carat factor; gold weight lines override it with their
    // own group's factor.
    base.MoveCarat = CaratFactor(books, customer.Carat);

    // One summary per stored line, merged by (carat, line kind) in order of
    // first appearance; gram prices weighted by weight.
    QVector<Group> groups;
    const bool replace = head.Kind == int(InvoiceKind::Replace);
    for (const TInvLineRec &l : ReadInvoiceLines(books, head)) {
        const bool back = isTakenBack(head, l);
        // Lines the customer gives back are judged by the second items type.
        const int t = back ? head.ItemsType2 : head.ItemsType;
        Group s;
        s.kind = l.Kind;
        s.takenBack = back;
        if (t == int(InvItemsType::Gold)) {
            // With a gold entry outside an exchange, money covers only the wage and the weight is
            // posted separately in gold; otherwise the full total is money.
            if (head.GoldEntry && !replace) {
                s.carat = l.Carat;
                s.value = l.TotWage;
                s.weight = l.Weight;
                s.gramPrice = l.GramPrice;
            } else {
                s.value = l.Total;
            }
        } else if (t == int(InvItemsType::Diamond)) {
            s.value = l.Total;
        } else {
            TProdRec prod;
            // A product that cannot be read leaves an empty summary with carat 0 and value 0,
            // which still joins the groups.
            if (ReadProduct(books, &prod, l.ProdSeq)) {
                if (head.GoldEntry && !replace && prod.isKind(TProdKind::pkGold)) {
                    s.value = l.TotWage + l.DiamTotal;
                    s.weight = l.Weight;
                } else {
                    s.value = l.Total;
                }
                s.carat = l.Carat;
                s.gramPrice = l.GramPrice;
            }
        }
        // What the customer gives back lowers what he is charged, whatever
        // the items.
        if (back)
            s.value = -s.value;
        auto it = std::find_if(groups.begin(), groups.end(),
                               [&](const Group &g) { return g.carat == s.carat && g.kind == s.kind; });
        if (it == groups.end()) {
            groups << s;
            continue;
        }
        // The gram price is averaged using the old weight before it grows; 10 g at 50 merged with
        // 5 g at 56 gives (500 + 280) / 15 = 52.
        it->gramPrice = SafeDivide(it->weight + s.weight, it->weight * it->gramPrice + s.weight * s.gramPrice);
        it->value += s.value;
        it->weight += s.weight;
    }

    // S is the side the counter account takes; the customer takes the other side.
    const bool S = InvoiceCounterDebit(head.Kind);
    // Diamond invoices post against their own stored account; the other types use the default
    // account of the kind and items type.
    const int counter = head.ItemsType == int(InvItemsType::Diamond)
        ? head.InvAcc
        : DefaultInvoiceAccount(books, head.Kind, head.ItemsType);
    const QString number = QLatin1Char(' ') + QString::number(head.Num);
    bool ok = true;
    // After the first failed line, every later call does nothing, and ok carries the failure to
    // the end.
    auto post = [&](int account, int tow, bool debit, double amount, int currency, double rate,
                    const QString &description, double moveCarat = -1) {
        if (!ok)
            return;
        TEntryRec l = base;
        l.Account = account;
        l.Tow = tow;
        l.Debit = debit;
        l.Amount = amount;
        l.Currency = currency;
        l.Rate = rate;
        l.Description = description;
        if (moveCarat >= 0)
            l.MoveCarat = moveCarat;
        ok = PostEntryLine(unit, l);
    };

    const QString text = books.tr(entryText(head.Kind)) + number;
    double A = 0;
    // Each group is rounded before summing; with R = 2, values 10.004 and 5.004 give 15.00.
    for (const Group &g : std::as_const(groups))
        A += RoundTo(R, g.value);
    if (A != 0)
        post(counter, head.AccSeq, S, A, head.Cur, head.Rate, text);
    if (head.GoldEntry) {
        if (A != 0)
            post(head.AccSeq, counter, !S, A - head.WDis_Amount, head.Cur, head.Rate, text);
    }
    double keptRate = 0, keptFactor = 0;
    if (head.GoldEntry) {
        for (const Group &g : std::as_const(groups)) {
            // Groups without weight have no gold line.
            if (g.weight == 0)
                continue;
            // The gold rate is the gram price converted by the invoice rate.
            const double rate = g.gramPrice * head.Rate;
            const double factor = CaratFactor(books, g.carat);
            // Weight given back moves to the opposite sides.
            const bool side = g.takenBack ? !S : S;
            post(counter, head.AccSeq, side, g.weight, kGoldCurrency, rate, text, factor);
            const bool invoiceCarat = g.carat == head.Carat;
            // The gold discount is taken off only the groups of the invoice's carat, and the rate
            // and factor of the last such group are kept for the gold discount line.
            post(head.AccSeq, counter, !side, invoiceCarat ? g.weight - head.GDis_Amount : g.weight, kGoldCurrency,
                 rate, text, factor);
            if (invoiceCarat) {
                keptRate = rate;
                keptFactor = factor;
            }
        }
    } else {
        // Without a gold entry, the customer takes the net of the rounded total less the discount,
        // and the discount line below balances it.
        post(head.AccSeq, counter, !S, RoundTo(R, A - head.Discount), head.Cur, head.Rate, text);
    }

    if (head.GDis_Amount != 0 || head.GDis_Acc != 0 || head.DisAcc != 0) {
        const bool side = !InvoiceCounterDebit(head.Kind);
        const QString discountText = books.tr(QStringLiteral("Discount in invoice")) + number;
        if (head.GoldEntry) {
            if (head.GDis_Amount != 0)
                post(head.GDis_Acc, head.AccSeq, side, head.GDis_Amount, kGoldCurrency, keptRate, discountText,
                     keptFactor);
            if (head.WDis_Amount != 0)
                post(head.WDis_Acc, head.AccSeq, side, head.WDis_Amount, head.Cur, head.Rate, discountText);
            // On a gold entry, the plain discount is posted only when neither the gold nor the
            // wage discount carries it.
            if (head.Discount != 0 && head.WDis_Amount + head.GDis_Amount == 0)
                post(head.DisAcc, head.AccSeq, side, head.Discount, head.Cur, head.Rate, discountText);
        } else if (head.Discount != 0) {
            post(head.DisAcc, head.AccSeq, side, head.Discount, head.Cur, head.Rate, discountText);
        }
    }

    if (head.PayAmount != 0) {
        const QString payText = books.tr(QStringLiteral("Cash payment in invoice")) + number;
        // The customer's payment line is a debit for purchases and sales returns; the cash account
        // takes the opposite side.
        const bool debit = isKind(head.Kind, {InvoiceKind::Purchase, InvoiceKind::SalesReturn});
        post(head.AccSeq, head.CashAcc, debit, head.PayAmount, head.Cur, head.Rate, payText);
        post(head.CashAcc, head.AccSeq, !debit, head.PayAmount, head.Cur, head.Rate, payText);
    }
    if (!ok)
        return false;
    // The lines may all post and still not balance, for example a discount with no matching
    // reduction, so the stored entry is checked as a whole.
    if (!IsEntryBalanced(books, head.Entry)) {
        prompt.error(books.tr(QStringLiteral("Entry not balanced.")));
        return false;
    }
    return true;
}

} // namespace orv
