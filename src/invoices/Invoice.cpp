// Invoice kinds, numbers, default accounts and totals.

#include "InvoiceInternal.h"

#include "posting/AccountBalances.h"
#include "posting/Numbers.h"
#include "posting/Stock.h"
#include "shell/Books.h"

namespace orv {

using namespace invoice_internal;

QString InvoiceKindName(int kind)
{
    // Indexed by kind value; a kind outside 0..kInvoiceKindCount-1 gets an empty string instead of
    // reading past the table.
    static const char *const names[kInvoiceKindCount] = {"Purchase", "Purchse Ret.", "Sales",
                                                         "Sales Ret.", "In", "Out",
                                                         "Stock Invoice", "Replace", "Transfer"};
    return kind >= 0 && kind < kInvoiceKindCount ? QString::fromLatin1(names[kind]) : QString();
}

bool InvoiceHasEntry(int kind)
{
    return !isKind(kind, {InvoiceKind::StockInvoice, InvoiceKind::Transfer});
}

bool InvoiceCounterDebit(int kind)
{
    return isKind(kind, {InvoiceKind::Purchase, InvoiceKind::SalesReturn, InvoiceKind::In});
}

int NextInvoiceNumber(Books &books, int kind)
{
    // NumIdx is keyed (kind, number), so the range over every number of one kind puts its largest
    // number last.
    Cursor c(books.db(), kHeads, QStringLiteral("NumIdx"));
    if (!c.open() || !c.setRange({kind, kMinInt}, {kind, kMaxInt}) || !c.last())
        return 1;
    const int last = c.asInt(QStringLiteral("Num"));
    // Example: largest stored 41 gives 42; a negative largest gives 1; kMaxInt gives 0, which
    // CheckInvoiceValues refuses as numbers used up.
    return last == kMaxInt ? 0 : std::max(last, 0) + 1;
}

int FindInvoice(Books &books, int kind, int num)
{
    Cursor c(books.db(), kHeads, QStringLiteral("NumIdx"));
    // An exact (kind, number) key match; its Seq is the header's key.
    if (!c.open() || !c.findKey({kind, num}))
        return 0;
    return c.asInt(QStringLiteral("Seq"));
}

int DefaultInvoiceAccount(Books &books, int kind, int itemsType)
{
    const ConstantsBlock &block = books.settings().block;
    // Items type Gold and Diamond pick their own account; any other items type, including both
    // product types, takes the product account.
    auto byItems = [&](DefaultAccount gold, DefaultAccount diamond, DefaultAccount product) {
        if (itemsType == int(InvItemsType::Gold))
            return block.defaultAccount(gold);
        if (itemsType == int(InvItemsType::Diamond))
            return block.defaultAccount(diamond);
        return block.defaultAccount(product);
    };
    switch (InvoiceKind(kind)) {
    case InvoiceKind::Purchase:
        return byItems(DefaultAccount::PurchaseGold, DefaultAccount::PurchaseDiamond, DefaultAccount::PurchaseProduct);
    case InvoiceKind::PurchaseReturn:
        return byItems(DefaultAccount::PurchaseReturnGold, DefaultAccount::PurchaseReturnDiamond,
                       DefaultAccount::PurchaseReturnProduct);
    case InvoiceKind::Sales: return block.defaultAccount(DefaultAccount::Sales);
    case InvoiceKind::SalesReturn: return block.defaultAccount(DefaultAccount::SalesReturn);
    case InvoiceKind::In: return block.defaultAccount(DefaultAccount::In);
    case InvoiceKind::Out: return block.defaultAccount(DefaultAccount::Out);
    case InvoiceKind::Replace: return block.defaultAccount(DefaultAccount::ReplaceAccount);
    // Stock invoice, transfer and any kind without a case fall here and get no counter account.
    default: return 0;
    }
}

// ---- totals -----------------------------------------------------------------

InvoiceTotals ComputeInvoiceTotals(Books &books, TInvHeadRec &head, const QVector<TInvLineRec> &lines,
                                   const QVector<TInvLineRec> &returned)
{
    const Settings &settings = books.settings();
    // R rounds money in the invoice currency, w rounds weights.
    const int R = CurrencyDecimals(books, head.Cur);
    const int w = settings.workWeightDecimals();

    // The invoice carat: the account's, unless no line is of that carat.
    int carat = settings.workDefCarat();
    TAccRec acc;
    // Without an account, or when it cannot be read, the settings' default carat stands.
    if (head.AccSeq != 0 && ReadAccount(books, head.AccSeq, &acc))
        carat = acc.Carat;
    bool caratUsed = false;
    int firstCarat = -1;
    double wageSum = 0, gross = 0, pure = 0, amountSum = 0, backSum = 0;
    for (const TInvLineRec &l : lines) {
        // Rows without an item count toward nothing, not even the first carat.
        if (l.ProdSeq == 0)
            continue;
        if (firstCarat < 0)
            firstCarat = l.Carat;
        caratUsed = caratUsed || l.Carat == carat;
        wageSum += l.TotWage + l.DiamTotal;
        gross += l.Weight;
        pure += l.Weight * CaratFactor(books, l.Carat);
        amountSum += l.Total;
    }
    for (const TInvLineRec &l : returned)
        if (l.ProdSeq != 0)
            backSum += l.Total;
    // Example: account carat 21 with lines of carat 18 and 24 gives invoice carat 18, the first
    // line's; any line of carat 21 keeps 21.
    if (!caratUsed && firstCarat >= 0)
        carat = firstCarat;
    head.Carat = carat;

    InvoiceTotals t;
    t.grossWeight = RoundTo(w, gross);
    t.pureWeight = RoundTo(w, pure / 1000.0);
    // The factor-weighted weight divided by the invoice carat's factor restates all lines as
    // weight of the invoice carat.
    head.GoldTotal = RoundTo(R, pure / CaratFactor(books, carat));
    head.WageTotal = RoundTo(R, wageSum);
    t.wageAfterDiscount = RoundTo(R, head.WageTotal - head.WDis_Amount);
    t.goldAfterDiscount = RoundTo(R, head.GoldTotal - head.GDis_Amount);
    head.RAmount = RoundTo(R, backSum);
    // Gold entry prices the gold at G: the stock invoice uses price kind 1 at the invoice date,
    // and converts it only when the invoice is not in ProdCostCur. Other kinds use price kind 2 at
    // today's date, converted when the invoice is not in the gold currency.
    if (head.GoldEntry) {
        const QDate date = dateOf(head.Date);
        double G = 0;
        if (head.Kind == int(InvoiceKind::StockInvoice)) {
            G = GoldPriceAt(books, 1, carat, date);
            if (head.Cur != settings.ProdCostCur)
                G = SafeDivide(RateAtDate(books, settings.ProdCostCur, date), G);
        } else {
            const QDate today = books.today();
            G = GoldPriceAt(books, 2, carat, today);
            const int goldCur = settings.block.goldCurrency();
            if (head.Cur != goldCur)
                G = SafeDivide(head.Rate, G * RateAtDate(books, goldCur, today));
        }
        // Gold-entry amounts are not rounded; the discount is the gold discount at G plus the wage
        // discount.
        head.Amount = head.GoldTotal * G + head.WageTotal;
        head.Discount = G * head.GDis_Amount + head.WDis_Amount;
        head.Net = head.Amount - head.Discount - head.RAmount;
    } else {
        // Outside gold entry the typed Discount stands and only Amount and Net are derived.
        head.Amount = RoundTo(R, amountSum);
        head.Net = RoundTo(R, head.Amount - head.Discount) - head.RAmount;
    }
    // A cash invoice pays its whole net; other pay types keep the typed amount.
    if (head.PayType == int(PayType::Cash))
        head.PayAmount = head.Net;
    return t;
}

} // namespace orv
