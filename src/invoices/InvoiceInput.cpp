// The invoice window's rules without its widgets.

#include "InvoiceInput.h"
#include "InvoiceInternal.h"

#include "accounts/Inquiry.h"
#include "posting/AccountBalances.h"
#include "posting/Entries.h"
#include "posting/Numbers.h"
#include "posting/Stock.h"
#include "shell/Books.h"
#include "shell/Rights.h"
#include "store/ConstantsBlock.h"
#include "store/Prompt.h"

#include <cmath>

namespace orv {

using namespace invoice_internal;

namespace {

// False when the product cannot be read or is not a gold product; `out` is filled only on a
// successful read.
bool isGoldProduct(Books &books, int seq, TProdRec *out = nullptr)
{
    TProdRec p;
    if (!ReadProduct(books, &p, seq))
        return false;
    if (out)
        *out = p;
    return p.isKind(TProdKind::pkGold);
}

} // namespace

InvoiceInput::InvoiceInput(Books &books)
    : m_books(books)
{
    // A new input starts as a sales invoice with empty grids on both sides.
    m_head.Kind = int(InvoiceKind::Sales);
    clearLines();
}

// Both grids get kLines rows; ToStore -1 marks a line with no target store, and the returned grid
// copies the main one.
void InvoiceInput::clearLines()
{
    InvoiceLine empty;
    empty.rec.Store = 0;
    empty.rec.ToStore = -1;
    empty.rec.Qty = 0;
    m_lines = QVector<InvoiceLine>(kLines, empty);
    m_back = m_lines;
}

// ---- header -------------------------------------------------------------------------------

void InvoiceInput::setKind(int kind)
{
    // An out-of-range kind is ignored, which keeps later table lookups by kind in range.
    if (kind < 0 || kind >= kInvoiceKindCount)
        return;
    m_head.Kind = kind;
    // The header is copied first so that the customer account survives a change between two kinds
    // that post entries.
    const TInvHeadRec keep = m_head;
    SetNewInvoiceDefaults(m_books, m_head);
    // The defaults propose a fresh number, so a later save treats it as proposed, not typed.
    m_numberTyped = false;
    // Kinds without an entry lose every account, payment and discount and fall back to credit.
    if (!InvoiceHasEntry(kind)) {
        m_head.AccSeq = 0;
        m_head.InvAcc = m_head.DisAcc = m_head.CashAcc = m_head.GDis_Acc = m_head.WDis_Acc = 0;
        m_head.PayAmount = 0;
        m_head.PayType = int(PayType::Credit);
        m_head.Discount = m_head.GDis_Amount = m_head.WDis_Amount = 0;
    } else {
        m_head.AccSeq = keep.AccSeq;
    }
    if (kind == int(InvoiceKind::Replace) || kind == int(InvoiceKind::Transfer))
        m_head.GoldEntry = false;
    // A transfer starts its target at the header store, which setToStore moves on. With 3 stores
    // and store 2, the target becomes (2+1)%3 = 0.
    if (kind == int(InvoiceKind::Transfer))
        setToStore(m_toStore < 0 ? m_head.Store : m_toStore, true);
    else
        m_toStore = -1;
    recalc();
}

void InvoiceInput::setItemsType(int itemsType)
{
    // Items types outside 0..3 are clamped. The counter account depends on the items type, so it
    // is looked up again, and diamonds cannot use gold entry.
    m_head.ItemsType = qBound(0, itemsType, 3);
    m_head.InvAcc = DefaultInvoiceAccount(m_books, m_head.Kind, m_head.ItemsType);
    if (m_head.ItemsType == int(InvItemsType::Diamond))
        m_head.GoldEntry = false;
    for (InvoiceLine &l : m_lines)
        l.rec.AType = m_head.ItemsType;
    recalc();
}

void InvoiceInput::setItemsType2(int itemsType)
{
    m_head.ItemsType2 = qBound(0, itemsType, 3);
    // The returned grid follows ItemsType2, the main grid ItemsType.
    for (InvoiceLine &l : m_back)
        l.rec.AType = m_head.ItemsType2;
    recalc();
}

void InvoiceInput::setCurrency(int cur)
{
    m_head.Cur = cur;
    const QDate date = dateOf(m_head.Date);
    // A currency whose rate reads 0 falls back to 1.
    m_head.Rate = cur == 0 ? 1 : RateAtDate(m_books, cur, date);
    if (m_head.Rate == 0)
        m_head.Rate = 1;
    m_head.Rate2 = RateAtDate(m_books, m_books.settings().ProdCostCur, date);
    recalc();
}

void InvoiceInput::setRate(double rate)
{
    // Currency 0, or a typed 0, always leaves rate 1.
    m_head.Rate = m_head.Cur == 0 || rate == 0 ? 1 : rate;
    recalc();
}

void InvoiceInput::setDate(const QDate &date)
{
    // Only the date is stored: rates and totals stay as they were until another setter
    // recalculates.
    m_head.Date = toDateTimeDouble(date);
}

void InvoiceInput::setNumber(int num)
{
    // Writing back the same number does not mark it typed, so a proposed number that is shown
    // again stays proposed at save.
    if (num == m_head.Num)
        return;
    m_head.Num = num;
    m_numberTyped = true;
}

void InvoiceInput::setAccount(int seq)
{
    m_head.AccSeq = seq;
    recalc();
}

void InvoiceInput::setPayType(int payType)
{
    m_head.PayType = qBound(0, payType, 2);
    recalc();
}

void InvoiceInput::setGoldEntry(bool on)
{
    // Gold entry is kept only where the kind shows it and the items are not diamonds.
    m_head.GoldEntry = on && showsGoldEntry() && m_head.ItemsType != int(InvItemsType::Diamond);
    recalc();
}

void InvoiceInput::setDiscount(double v)
{
    // In gold entry the totals derive Discount, so a typed value is ignored.
    if (!m_head.GoldEntry)
        m_head.Discount = v;
    recalc();
}

void InvoiceInput::setGoldDiscount(double v)
{
    m_head.GDis_Amount = v;
    recalc();
}

void InvoiceInput::setWageDiscount(double v)
{
    m_head.WDis_Amount = v;
    recalc();
}

void InvoiceInput::setPayAmount(double v)
{
    // A cash invoice's pay amount follows Net, so a typed value is ignored.
    if (m_head.PayType != int(PayType::Cash))
        m_head.PayAmount = v;
    recalc();
}

void InvoiceInput::setStore(int store, bool applyToLines)
{
    // Clamped to 0..StoresCount-1, counting at least one store.
    m_head.Store = qBound(0, store, std::max(m_books.settings().StoresCount, 1) - 1);
    if (applyToLines)
        for (InvoiceLine &l : m_lines)
            l.rec.Store = m_head.Store;
    // If the new header store equals the transfer target, setToStore moves the target off it.
    if (isTransfer() && m_toStore == m_head.Store)
        setToStore(m_toStore, applyToLines);
}

void InvoiceInput::setToStore(int store, bool applyToLines)
{
    const int count = std::max(m_books.settings().StoresCount, 1);
    store = qBound(0, store, count - 1);
    // The target moves to the next store, wrapping round; with a single store (0+1)%1 = 0, so it
    // stays equal.
    if (store == m_head.Store)
        store = (store + 1) % count;
    m_toStore = store;
    if (applyToLines)
        for (InvoiceLine &l : m_lines)
            l.rec.ToStore = store;
}

bool InvoiceInput::hasAccounts() const
{
    return InvoiceHasEntry(m_head.Kind);
}

bool InvoiceInput::hasPayment() const
{
    return InvoiceHasEntry(m_head.Kind);
}

bool InvoiceInput::showsGoldEntry() const
{
    return InvoiceHasEntry(m_head.Kind) && m_head.Kind != int(InvoiceKind::Replace);
}

bool InvoiceInput::isReplace() const
{
    return m_head.Kind == int(InvoiceKind::Replace);
}

bool InvoiceInput::isTransfer() const
{
    return m_head.Kind == int(InvoiceKind::Transfer);
}

bool InvoiceInput::hasStores() const
{
    return m_books.settings().StoresCount >= 2;
}

QString InvoiceInput::customerCaption() const
{
    switch (InvoiceKind(m_head.Kind)) {
    case InvoiceKind::Purchase:
    case InvoiceKind::PurchaseReturn: return QStringLiteral("&Supplier :");
    case InvoiceKind::Sales:
    case InvoiceKind::SalesReturn:
    case InvoiceKind::Replace: return QStringLiteral("Cu&stomer :");
    default: return QStringLiteral("Account :");
    }
}

QString InvoiceInput::counterCaption() const
{
    // Indexed by kind without a bounds check; setKind keeps kinds in range.
    static const char *const words[kInvoiceKindCount] = {"Purchase", "Purchase Ret.", "Sales", "Sales Ret.", "In",
                                                         "Out",      "Sales",         "Exchange", "Sales"};
    return QString::fromLatin1(words[m_head.Kind]);
}

int InvoiceInput::stockFilter() const
{
    // Purchase, in and stock invoice pick pieces out of stock, a sales return picks pieces not
    // sold, and every other kind picks pieces in stock.
    if (isKind(m_head.Kind, {InvoiceKind::Purchase, InvoiceKind::In, InvoiceKind::StockInvoice}))
        return stockfilter::OutOfStock;
    if (m_head.Kind == int(InvoiceKind::SalesReturn))
        return stockfilter::NotSold;
    return stockfilter::InStock;
}

QVector<int> InvoiceInput::kinds() const
{
    QVector<int> out;
    for (int k = 0; k < kInvoiceKindCount; ++k)
        if (k != int(InvoiceKind::Transfer) || hasStores())
            out << k;
    return out;
}

// ---- columns -------------------------------------------------------------------------------

QString InvoiceInput::columnCaption(InvSide side, InvColumn c) const
{
    static const char *const captions[kInvColumns] = {
        "Code",  "Store",    "To Store", "Carat", "Gram Price", "Qty",     "Weight", "Wage",
        "Total Wage", "Diamonds", "Price", "Total", "Wage/Piece", "Remarks", "Print"};
    // The gold side's wage column edits CostWage (see setCell), hence its own caption.
    if (c == InvColumn::Wage && itemsTypeOf(side) == int(InvItemsType::Gold))
        return QStringLiteral("Wage Cost");
    return QString::fromLatin1(captions[int(c)]);
}

bool InvoiceInput::columnVisible(InvSide side, InvColumn c) const
{
    const int t = itemsTypeOf(side);
    const bool product = isProductItems(t);
    switch (c) {
    case InvColumn::Store: return hasStores();
    case InvColumn::ToStore: return side == InvSide::Main && isTransfer() && hasStores();
    case InvColumn::Carat:
    case InvColumn::GramPrice:
    case InvColumn::Wage:
    // Diamonds have no carat, gram price or wage.
    case InvColumn::TotWage: return t != int(InvItemsType::Diamond);
    case InvColumn::Diamonds:
        return product && m_books.settings().block.option(OptionFlag::ShowDiamondsValueOnInvoice);
    case InvColumn::WagePiece:
        // Per-piece wage is offered only for product lines on incoming kinds and the stock
        // invoice.
        return product
            && isKind(m_head.Kind, {InvoiceKind::Purchase, InvoiceKind::PurchaseReturn, InvoiceKind::In,
                                    InvoiceKind::StockInvoice});
    case InvColumn::Print: return side == InvSide::Main && m_head.Kind == int(InvoiceKind::Purchase);
    default: return true;
    }
}

bool InvoiceInput::isReadOnly(InvSide side, int row, InvColumn c) const
{
    // Carat and diamond value come from the item and are never typed.
    if (c == InvColumn::Carat || c == InvColumn::Diamonds)
        return true;
    const InvoiceLine &l = line(side, row);
    // On an empty row only the code can be entered.
    if (c != InvColumn::Code && l.rec.ProdSeq == 0)
        return true;
    if (isProductItems(itemsTypeOf(side)) && (c == InvColumn::Weight || c == InvColumn::Wage || c == InvColumn::TotWage)) {
        TProdRec p;
        // For products, weight and wage can be edited only on multi pieces; an unreadable product
        // is read-only.
        return !ReadProduct(m_books, &p, l.rec.ProdSeq) || !p.Multi;
    }
    return false;
}

int InvoiceInput::columnDecimals(InvColumn c) const
{
    switch (c) {
    case InvColumn::Price: return m_books.settings().PriceDecimal;
    case InvColumn::Weight:
    case InvColumn::GramPrice:
    case InvColumn::Wage:
    case InvColumn::TotWage: return m_books.settings().workWeightDecimals();
    case InvColumn::Total:
    case InvColumn::Diamonds: return CurrencyDecimals(m_books, m_head.Cur);
    default: return 0;
    }
}

// ---- lines ---------------------------------------------------------------------------------

bool InvoiceInput::setCell(InvSide side, int row, InvColumn c, const QVariant &value)
{
    if (row < 0 || row >= kLines || (c != InvColumn::Code && isReadOnly(side, row, c)))
        return false;
    TInvLineRec &l = linesOf(side)[row].rec;
    bool ok = true;
    // An empty cell reads as 0; other text sets ok, which fails the edit when it does not parse.
    auto number = [&]() { return value.toString().trimmed().isEmpty() ? 0.0 : value.toDouble(&ok); };
    switch (c) {
    case InvColumn::Code: return enterItem(side, row, value.toInt());
    case InvColumn::Store:
    case InvColumn::ToStore: {
        // Stores are shown from 1 and stored from 0: typing "2" sets store 1.
        const int store = value.toInt(&ok) - 1;
        if (!ok || store < 0 || store >= std::max(m_books.settings().StoresCount, 1))
            return false;
        (c == InvColumn::Store ? l.Store : l.ToStore) = store;
        if (isTransfer() && l.ToStore == l.Store) {
            const int count = std::max(m_books.settings().StoresCount, 1);
            // A transfer line cannot stay in its own store: the target moves up one, or down one
            // from the last store. With 3 stores and both at 2, ToStore becomes 1.
            l.ToStore = l.Store == count - 1 ? l.Store - 1 : l.Store + 1;
        }
        return true;
    }
    case InvColumn::Qty: {
        // An empty quantity is 0, and a negative quantity is refused.
        const int q = value.toString().trimmed().isEmpty() ? 0 : value.toInt(&ok);
        if (!ok || q < 0)
            return false;
        l.Qty = q;
        break;
    }
    case InvColumn::GramPrice: l.GramPrice = number(); break;
    case InvColumn::Weight: l.Weight = number(); break;
    case InvColumn::Wage:
        // On the gold side the wage column is the cost wage; on other sides it is the row's
        // per-unit wage that afterEdit turns into TotWage.
        if (itemsTypeOf(side) == int(InvItemsType::Gold))
            l.CostWage = number();
        else
            linesOf(side)[row].Wage = number();
        break;
    case InvColumn::TotWage: l.TotWage = number(); break;
    case InvColumn::Price: l.Price = number(); break;
    case InvColumn::Total: l.Total = number(); break;
    // A checked cell means per piece.
    case InvColumn::WagePiece: l.WageType = value.toBool() ? int(WageType::PerPiece) : int(WageType::PerGram); break;
    case InvColumn::Remarks: l.Remarks = value.toString().left(50); break;
    // The print flag changes no value, so the line is not recomputed.
    case InvColumn::Print: linesOf(side)[row].Print = value.toBool(); return true;
    default: return false;
    }
    // A number that does not parse returns false before the line and totals are recomputed.
    if (!ok)
        return false;
    // afterEdit derives the line's other values from the edited column, then recalc updates the
    // header totals.
    afterEdit(side, row, c);
    recalc();
    return true;
}

double InvoiceInput::goldSalePrice(int carat) const
{
    const QDate date = dateOf(m_head.Date);
    const double price = GoldPriceAt(m_books, 2, carat, date);
    const int goldCur = m_books.settings().block.goldCurrency();
    if (m_head.Cur == goldCur)
        return price;
    // Converted only when the invoice is not in the gold currency: price times gold rate divided
    // by invoice rate.
    return SafeDivide(m_head.Rate, price * RateAtDate(m_books, goldCur, date));
}

double InvoiceInput::productDefaultPrice(const TProdRec &p) const
{
    const QDate date = dateOf(m_head.Date);
    const bool convert = m_head.Cur != p.CostCur;
    // Prices in the product's cost currency are turned into the invoice currency: value times the
    // rate of CostCur at the date, divided by the invoice rate. Example: 100 at rate 3.5 with
    // invoice rate 1 gives 350.
    auto bySales = [&](double v) {
        return convert ? SafeDivide(m_head.Rate, v * RateAtDate(m_books, p.CostCur, date)) : v;
    };
    if (isKind(m_head.Kind, {InvoiceKind::Sales, InvoiceKind::SalesReturn})) {
        // Sales-side multi pieces and price groups other than retail and wholesale start with no
        // price.
        if (p.Multi)
            return 0;
        if (m_head.PriceGrp == int(PriceGroup::Retail))
            return bySales(p.Retail);
        if (m_head.PriceGrp == int(PriceGroup::Whole))
            return bySales(p.WholePrice);
        return 0;
    }
    if (m_head.Kind == int(InvoiceKind::StockInvoice)) {
        double v = 0;
        if (p.CostType == 1) {
            v = p.Cost;
        } else {
            // A computed cost is the gold value (weight × GHGoldLess × gold price, rounded to 2).
            // Handcraft, then stones with settings, are added only when their entry flag is 0, and
            // old products add polish and other costs.
            v = RoundTo(2, p.Weight * p.GHGoldLess * GoldPriceAt(m_books, 2, p.Carat, date));
            if (p.GHEntry == 0)
                v += p.Handcraft;
            if (p.SetGemsEntry == 0)
                v += p.DiamTotal + p.Settings;
            if (p.OldProd)
                v += p.Polish + p.Others;
        }
        return bySales(v);
    }
    // Other kinds start from cost less tax; with a product cost currency other than 0 it is
    // multiplied by Rate2, else divided by the invoice rate.
    const double v = p.Cost - p.Tax;
    if (!convert)
        return v;
    return p.CostCur != 0 ? v * m_head.Rate2 : SafeDivide(m_head.Rate, v);
}

int InvoiceInput::importLines(const QString &text)
{
    // Each row is tab-separated code, quantity and price; a trailing newline adds no row.
    QStringList rows = text.split(QLatin1Char('\n'));
    if (!rows.isEmpty() && rows.last().isEmpty())
        rows.removeLast();
    Cursor products(m_books.db(), QStringLiteral("FilePrd"), QStringLiteral("CodeIdx"));
    if (!products.open())
        return 0;
    int filled = 0;
    // Text row n fills main row n, up to kLines; a row whose code is not found or whose item is
    // refused keeps what it had.
    for (int n = 0; n < rows.size() && n < kLines; ++n) {
        QString row = rows[n];
        if (row.endsWith(QLatin1Char('\r')))
            row.chop(1);
        const QStringList f = row.split(QLatin1Char('\t'));
        if (!products.findKey({false, f.value(0).trimmed()}))
            continue;
        if (!enterItem(InvSide::Main, n, products.asInt(QStringLiteral("Seq"))))
            continue;
        bool ok = false;
        // A missing or unreadable quantity counts as 1.
        int qty = f.value(1).trimmed().toInt(&ok);
        if (!ok)
            qty = 1;
        QString price = f.value(2);
        // Up to two double quotes and every comma are removed, so "1,250.50" in quotes reads as
        // 1250.50.
        for (int quotes = 0; quotes < 2; ++quotes)
            if (const qsizetype at = price.indexOf(QLatin1Char('"')); at >= 0)
                price.remove(at, 1);
        price.remove(QLatin1Char(','));
        double value = price.trimmed().toDouble(&ok);
        // An unreadable or infinite price becomes 0.
        if (!ok || !std::isfinite(value))
            value = 0;
        TInvLineRec &l = m_lines[n].rec;
        l.Qty = qty;
        l.Price = value;
        // Imported rows set the total directly, without afterEdit; the totals are recomputed once,
        // after the last row.
        l.Total = qty * value;
        ++filled;
    }
    recalc();
    return filled;
}

bool InvoiceInput::enterItem(InvSide side, int row, int seq)
{
    InvoiceLine &line = linesOf(side)[row];
    TInvLineRec &l = line.rec;
    const int before = l.ProdSeq;
    // Resets the row but keeps its stores, recomputes totals and returns false so callers can
    // return it as a refusal.
    auto clear = [&] {
        const int store = l.Store, toStore = l.ToStore;
        line = InvoiceLine();
        l.Store = store;
        l.ToStore = toStore;
        recalc();
        return false;
    };
    // Code 0 empties the row and counts as a success.
    if (seq == 0) {
        clear();
        return true;
    }
    // A row that had no item takes the header store and, for a transfer, the header's target
    // store.
    if (before == 0) {
        l.Store = m_head.Store;
        l.ToStore = isTransfer() ? m_toStore : -1;
    }
    const int t = itemsTypeOf(side);
    l.AType = t;
    l.ProdSeq = seq;
    if (l.Qty == 0)
        l.Qty = 1;
    // Taken before the item is read, so a price already on the row is kept.
    const bool emptyPrice = l.Price == 0;
    if (t == int(InvItemsType::Gold)) {
        TGoldRec g;
        if (!ReadGold(m_books, seq, &g))
            return clear();
        l.Carat = g.Karat;
    } else if (t == int(InvItemsType::Diamond)) {
        TDiamondRec d;
        if (!ReadDiamond(m_books, seq, &d))
            return clear();
    } else {
        TProdRec p;
        // A product must exist and its under-construction flag must agree with whether the side's
        // items type is UnderConstruction.
        if (!ReadProduct(m_books, &p, seq) || p.UndCons != (t == int(InvItemsType::UnderConstruction)))
            return clear();
    }
    // Checks against the stored invoice: its own lines pass.
    TInvLineRec probe = l;
    if (before == seq)
        probe.ProdSeq = seq;
    // Re-entering the item already on the row never shows a refusal; a different item that fails a
    // check is shown the message and cleared.
    if (const QString m = CheckInvoiceLine(m_books, m_head, probe, m_head.Seq); !m.isEmpty() && before != seq) {
        m_books.prompt().error(m);
        return clear();
    }
    const QDate date = dateOf(m_head.Date);
    if (t == int(InvItemsType::Gold)) {
        if (emptyPrice)
            l.Price = goldSalePrice(l.Carat);
    } else if (t == int(InvItemsType::Diamond)) {
        TDiamondRec d;
        ReadDiamond(m_books, seq, &d);
        if (emptyPrice)
            l.Price = SafeDivide(m_head.Rate, d.Price * RateAtDate(m_books, m_books.settings().DiamCur, date));
        if (m_fast)
            l.Weight = 1;
        if (InvoiceHasEntry(m_head.Kind))
            m_head.InvAcc = DefaultInvoiceAccount(m_books, m_head.Kind, m_head.ItemsType);
    } else {
        TProdRec p;
        ReadProduct(m_books, &p, seq);
        // Only a warning, not a refusal: on the main side of a new invoice, a piece with InvQty
        // below 1 going out on an outgoing kind.
        if (m_books.settings().block.option(OptionFlag::MessageWhenQuantityNotAvailable) && side == InvSide::Main
            && !isLoaded() && p.InvQty < 1
            && !isKind(m_head.Kind, {InvoiceKind::Purchase, InvoiceKind::SalesReturn, InvoiceKind::StockInvoice}))
            m_books.prompt().warning(m_books.tr(QStringLiteral("You don't have balance for this item.")));
        if (l.Remarks.isEmpty())
            l.Remarks = p.Remarks.left(50);
        line.Print = true;
        l.Carat = p.Carat;
        l.DiamTotal = p.DiamTotal;
        l.WageType = p.WageType;
        // Weight and wage are reset only when the item changes, so re-entering the same piece
        // keeps edited values.
        if (before != seq) {
            l.Weight = p.Weight;
            line.Wage = p.isKind(TProdKind::pkGold) ? p.WageSale : 0;
        }
        if (l.GramPrice == 0)
            l.GramPrice = goldSalePrice(p.Carat);
        // A row without a total is priced from the product, and afterEdit works from the price, or
        // from the quantity when the price is 0; the function returns early.
        if (l.Total == 0) {
            l.Price = productDefaultPrice(p);
            l.Total = l.Price * l.Qty;
            afterEdit(side, row, l.Price != 0 ? InvColumn::Price : InvColumn::Qty);
            recalc();
            return true;
        }
    }
    afterEdit(side, row, InvColumn::Code);
    recalc();
    return true;
}

void InvoiceInput::afterEdit(InvSide side, int row, InvColumn c)
{
    InvoiceLine &line = linesOf(side)[row];
    TInvLineRec &l = line.rec;
    const int t = itemsTypeOf(side);
    // Gold and diamond rows: a typed total gives the price per weight when the weight is not 0;
    // any other edit gives total = weight × price, e.g. 5 × 40 = 200.
    if (!isProductItems(t)) {
        if (c == InvColumn::Total) {
            if (l.Weight != 0)
                l.Price = l.Total / l.Weight;
        } else {
            l.Total = l.Weight * l.Price;
        }
        return;
    }
    TProdRec p;
    const bool gold = isGoldProduct(m_books, l.ProdSeq, &p);
    l.DiamTotal = p.DiamTotal;
    // A product that is not a gold product, or cannot be read, is one piece whose price and total
    // are equal and which carries no wage.
    if (!gold) {
        l.Qty = 1;
        if (c == InvColumn::Price)
            l.Total = l.Price;
        else
            l.Price = l.Total;
        l.TotWage = 0;
        line.Wage = 0;
        return;
    }
    // The wage divisor is the quantity for per-piece wage and the weight for per-gram wage.
    const double per = l.WageType == int(WageType::PerPiece) ? double(l.Qty) : l.Weight;
    const bool priced = isKind(m_head.Kind, {InvoiceKind::Sales, InvoiceKind::SalesReturn, InvoiceKind::Replace})
        && (c == InvColumn::Price || c == InvColumn::Total);
    // On sales, sales return and replace invoices a typed price or total backs the wage out of the
    // total. Example: total 1000, weight 10, gram price 80 gives TotWage 200 and per-gram wage 20.
    // A negative wage is warned about with its 1-based row.
    if (priced) {
        if (c == InvColumn::Price)
            l.Total = l.Qty * l.Price;
        else
            l.Price = SafeDivide(double(l.Qty), l.Total);
        l.TotWage = l.Total - l.Weight * l.GramPrice;
        line.Wage = SafeDivide(per, l.TotWage);
        if (l.TotWage < 0)
            m_books.prompt().warning(m_books.tr(QStringLiteral("Error in price of line:")) + QLatin1Char(' ')
                                     + QString::number(row + 1));
        return;
    }
    // Otherwise the total is built forward: weight 10, gram price 80 and wage 20 per gram give
    // TotWage 200; with DiamTotal 50 the total is 1050 and the price is total / quantity.
    if (c == InvColumn::TotWage)
        line.Wage = SafeDivide(per, l.TotWage);
    else
        l.TotWage = line.Wage * per;
    l.Total = l.Weight * l.GramPrice + l.TotWage + l.DiamTotal;
    l.Price = SafeDivide(double(l.Qty), l.Total);
}

int InvoiceInput::nextEmptyRow(InvSide side, int from) const
{
    const QVector<InvoiceLine> &all = lines(side);
    // Returns the first row at or after `from` without an item, or -1.
    for (int r = std::max(from, 0); r < all.size(); ++r)
        if (all[r].rec.ProdSeq == 0)
            return r;
    return -1;
}

QString InvoiceInput::itemCode(InvSide side, int row) const
{
    const TInvLineRec &l = line(side, row).rec;
    if (l.ProdSeq == 0)
        return QString();
    const int t = itemsTypeOf(side);
    // The code is read from the item table of the side's items type; an unreadable item shows
    // nothing.
    if (t == int(InvItemsType::Gold)) {
        TGoldRec g;
        return ReadGold(m_books, l.ProdSeq, &g) ? g.Code : QString();
    }
    if (t == int(InvItemsType::Diamond)) {
        TDiamondRec d;
        return ReadDiamond(m_books, l.ProdSeq, &d) ? d.Code : QString();
    }
    TProdRec p;
    return ReadProduct(m_books, &p, l.ProdSeq) ? p.Code : QString();
}

int InvoiceInput::findLine(const QString &keyword, int from) const
{
    // Searches only product invoices, only the main grid and only from `from` on; the match is
    // case-insensitive in code, both names and the line's remarks.
    if (!isProductItems(m_head.ItemsType) || keyword.isEmpty())
        return -1;
    for (int r = std::max(from, 0); r < kLines; ++r) {
        const TInvLineRec &l = m_lines[r].rec;
        TProdRec p;
        if (l.ProdSeq == 0 || !ReadProduct(m_books, &p, l.ProdSeq))
            continue;
        for (const QString &text : {p.Code, p.Name, p.Name2, l.Remarks})
            if (text.contains(keyword, Qt::CaseInsensitive))
                return r;
    }
    return -1;
}

QString InvoiceInput::marginText(int row) const
{
    if (row < 0 || row >= kLines)
        return QString();
    const TInvLineRec &l = m_lines[row].rec;
    const int t = m_head.ItemsType;
    // Empty rows and diamond invoices show no margin.
    if (l.ProdSeq == 0 || t == int(InvItemsType::Diamond))
        return QString();
    double cost = 0, margin = 0;
    if (t == int(InvItemsType::Gold)) {
        TGoldRec g;
        if (!ReadGold(m_books, l.ProdSeq, &g))
            return QString();
        cost = g.Price * l.Weight;
        // For gold the cost is the gold record's price times the line weight: cost 200 and total
        // 250 give 25.00 %.
        margin = SafeDivide(cost, l.Total) * 100 - 100;
    } else {
        TProdRec p;
        if (!ReadProduct(m_books, &p, l.ProdSeq))
            return QString();
        cost = p.Cost;
        if (m_head.Cur != p.CostCur)
            cost *= RateAtDate(m_books, p.CostCur, dateOf(m_head.Date));
        margin = SafeDivide(cost, l.Total) * 100;
    }
    // Without a cost no percentage is shown.
    if (cost == 0)
        return QString();
    // The sign comes from the comparison alone, never twice.
    const QString value = QString::number(std::abs(margin), 'f', 2);
    // Cost 250 and total 200 give margin -20; the absolute value with the sign taken from the
    // comparison gives "-20.00 %".
    return (cost > l.Total ? QStringLiteral("-") : QString()) + value + QStringLiteral(" %");
}

QVector<TInvLineRec> InvoiceInput::records(InvSide side) const
{
    QVector<TInvLineRec> out;
    // Only rows with an item are returned; each takes the side's items type, and outside a
    // transfer no target store.
    for (const InvoiceLine &l : lines(side))
        if (l.rec.ProdSeq != 0) {
            TInvLineRec r = l.rec;
            r.AType = itemsTypeOf(side);
            if (!isTransfer())
                r.ToStore = -1;
            out << r;
        }
    return out;
}

void InvoiceInput::recalc()
{
    QVector<TInvLineRec> given = records(InvSide::Main);
    // Returned lines count in the totals only on a replace invoice.
    QVector<TInvLineRec> back = isReplace() ? records(InvSide::Returned) : QVector<TInvLineRec>();
    m_totals = ComputeInvoiceTotals(m_books, m_head, given, back);
}

// ---- state and operations ------------------------------------------------------------------

bool InvoiceInput::isModified() const
{
    // Only the grids are compared; a header change alone does not count as modified.
    return m_lines != m_loadedLines || m_back != m_loadedBack;
}

void InvoiceInput::snapshot()
{
    m_loadedHead = m_head;
    m_loadedLines = m_lines;
    m_loadedBack = m_back;
}

void InvoiceInput::startNew()
{
    // A new invoice keeps the kind, both items types and the store and starts on today's date.
    const int kind = m_head.Kind;
    const int items = m_head.ItemsType;
    const int items2 = m_head.ItemsType2;
    const int store = m_head.Store;
    m_head = TInvHeadRec();
    m_head.Kind = kind;
    m_head.ItemsType = items;
    m_head.ItemsType2 = items2;
    m_head.Store = store;
    m_head.Date = toDateTimeDouble(m_books.today());
    m_head.Rate = 1;
    clearLines();
    // The defaults need open books; setKind and setItemsType fill number, rates and accounts and
    // recompute totals.
    if (m_books.isOpen()) {
        setKind(kind);
        setItemsType(items);
        // Shown in "Entry": the save takes the number again when it stores.
        if (InvoiceHasEntry(kind))
            m_head.Entry = NewEntryNumber(m_books);
    }
    // The new state becomes the baseline, so it does not count as modified.
    snapshot();
}

bool InvoiceInput::load(int seq)
{
    TInvHeadRec h;
    // Seq 0 or a missing header leaves the input untouched.
    if (seq == 0 || !ReadInvoiceHeader(m_books, seq, &h))
        return false;
    QVector<TInvLineRec> back;
    const QVector<TInvLineRec> given = ReadInvoiceLines(m_books, h, &back);
    m_head = h;
    clearLines();
    auto fill = [this](QVector<InvoiceLine> &to, const QVector<TInvLineRec> &from) {
        int r = 0;
        for (const TInvLineRec &rec : from) {
            // Lines past kLines are not loaded.
            if (r >= kLines)
                break;
            // A replace invoice keeps only its given-out and taken-back lines.
            if (isReplace() && rec.Kind != int(InvoiceKind::Sales) && rec.Kind != int(InvoiceKind::Purchase))
                continue;
            InvoiceLine &l = to[r++];
            l.rec = rec;
            // Product rows show their wage per unit and start marked for printing; other rows
            // carry no per-unit wage.
            l.Wage = isProductItems(rec.AType) ? InvoiceLineWagePerUnit(m_books, rec) : 0;
            l.Print = isProductItems(rec.AType);
        }
    };
    fill(m_lines, given);
    fill(m_back, back);
    // A transfer's target store is read back from its first line.
    m_toStore = isTransfer() && !given.isEmpty() ? given.first().ToStore : -1;
    m_numberTyped = false;
    recalc();
    // A freshly loaded invoice is the baseline for isModified.
    snapshot();
    return true;
}

bool InvoiceInput::loadNumber(int kind, int num)
{
    const int seq = FindInvoice(m_books, kind, num);
    return seq != 0 && load(seq);
}

bool InvoiceInput::save(bool modify)
{
    // Adding and modifying need different rights.
    if (!requireRight(m_books, modify ? right::modifyOf(right::NewInvoice) : right::addOf(right::NewInvoice)))
        return false;
    const QVector<TInvLineRec> given = records(InvSide::Main);
    // Pieces on the stored invoice pass only when modifying; a new invoice checks every piece.
    if (const QString m = CheckInvoiceAdd(m_books, m_head, given, modify ? m_head.Seq : 0); !m.isEmpty()) {
        m_books.prompt().error(m);
        return false;
    }
    TInvHeadRec h = m_head;
    // A new save clears Seq so that SaveInvoice inserts.
    if (!modify)
        h.Seq = 0;
    if (!SaveInvoice(m_books, h, given, isReplace() ? records(InvSide::Returned) : QVector<TInvLineRec>(), modify,
                     m_numberTyped ? InvoiceNumbering::Typed : InvoiceNumbering::Proposed))
        return false;
    // m_saved keeps what was stored (Seq, Num, Entry), and the window moves on to a new invoice.
    m_saved = h;
    startNew();
    return true;
}

bool InvoiceInput::add()
{
    return save(false);
}

bool InvoiceInput::modify()
{
    // Only a loaded invoice can be modified.
    return isLoaded() && save(true);
}

bool InvoiceInput::remove()
{
    // A missing invoice, right or confirmation each refuse before anything is deleted.
    if (!isLoaded())
        return false;
    if (!requireRight(m_books, right::deleteOf(right::NewInvoice)))
        return false;
    if (!m_books.prompt().confirmation(m_books.tr(QStringLiteral("Are you sure Delete ?"))))
        return false;
    if (!DeleteInvoice(m_books, m_head.Seq))
        return false;
    startNew();
    return true;
}

bool InvoiceInput::checkPendingChanges()
{
    if (!isModified())
        return true;
    switch (m_books.prompt().choice(m_books.tr(QStringLiteral("Are you sure you want to save changes")))) {
    case Prompt::Answer::Yes:
        // Yes saves, as a modify when an invoice is loaded and an add otherwise, and still returns
        // false, so the caller does not go on. No takes the current grids as the baseline and goes
        // on; Cancel stays.
        if (isLoaded())
            modify();
        else
            add();
        return false;
    case Prompt::Answer::No: snapshot(); return true;
    case Prompt::Answer::Cancel: return false;
    }
    return false;
}

bool InvoiceInput::navigate(Move move)
{
    Cursor c(m_books.db(), kHeads, QStringLiteral("NumIdx"));
    // Moves only among invoices of the current kind, in number order.
    if (!c.open() || !c.setRange({m_head.Kind, kMinInt}, {m_head.Kind, kMaxInt}))
        return false;
    bool on = false;
    const int from = m_head.Num;
    switch (move) {
    case Move::First: on = c.first(); break;
    case Move::Last: on = c.last(); break;
    case Move::Prior:
        // Prior steps back from the nearest key to the current number; when no nearest key is
        // found it takes the last invoice.
        if (!c.findNearest({m_head.Kind, from}))
            on = c.last();
        else
            on = c.prior() && !c.bof();
        break;
    case Move::Next:
        // A loaded invoice searches from the number after its own, so that it is not found again.
        on = c.findNearest({m_head.Kind, isLoaded() ? from + 1 : from});
        break;
    }
    // A move that finds no invoice leaves the current one shown.
    if (!on)
        return false;
    return load(c.asInt(QStringLiteral("Seq")));
}

} // namespace orv
