/*
 * Turns invoice lines into stock movements. ChangeLineStock sends each line by its items type to
 * goldLine, diamondLine or productLine. These change running totals through ChangeStockFields and
 * per-store arrays through ChangeStoreArrays, on cursors shared through the StockCursors
 * extension. With undo set the sign is reversed, so a line can be taken back by the same amounts.
 * PostLineStock is the entry point for a new line: it handles diamond lines itself and passes the
 * others to ChangeLineStock, and UpdateLineCost runs after it to rewrite the item's cost. Failures
 * show a translated message and return false, so the caller's transaction can roll back.
 */
#include "Stock.h"

#include "Numbers.h"
#include "StockCursors.h"
#include "store/Prompt.h"

#include <utility>

namespace orv {

namespace {

const QString kSeq = QStringLiteral("Seq");

// Items types as carried in TInvLineRec::AType and passed to ChangeLineStock; finished and
// under-construction products share one path.
enum ItemsType { kGoldItems = 0, kDiamondItems = 1, kProducts = 2, kUnderConstruction = 3 };

bool isKind(int kind, InvoiceKind k) { return kind == int(InvoiceKind(k)); }

void say(Books &books, const QString &translated) { books.prompt().error(translated); }

QString changeQtyMessage(Books &books) { return books.tr(QStringLiteral("Error in change qty please check files and re-save.")); }

// The sign of a line's effect on the totals: +1 in, -1 out.
double direction(int kind, bool undo)
{
    // Incoming kinds (purchase, sales return, in, stock invoice) add and every other kind
    // subtracts. Undo flips the sign: undoing a sale gives +1 and puts the sold stock back.
    const double s = IsIncomingKind(kind) ? 1.0 : -1.0;
    return undo ? -s : s;
}

bool goldLine(Books &books, int kind, const TInvLineRec &line, bool undo)
{
    TGoldRec card;
    // A line whose gold card no longer exists changes nothing and still counts as success.
    if (!ReadGold(books, line.ProdSeq, &card))
        return true;
    const Settings &settings = books.settings();
    const GoldLineEffect e = GoldLineEffectOf(settings, kind, line, undo);
    // The FileGld totals are written first; a write that fails or matches no row fails the line.
    if (!e.changes.isEmpty() && !ChangeStockFields(books, QStringLiteral("FileGld"), kSeq, line.ProdSeq, e.changes))
        return false;
    // Per-store arrays are touched only with more than one store. A missing FileGoldInv row is
    // skipped, not failed.
    if (settings.StoresCount <= 1 || e.stores.isEmpty())
        return true;
    Cursor &inv = books.extension<StockCursors>().goldInv();
    if (!inv.isOpen() || !inv.findKey({line.ProdSeq}))
        return true;
    return ChangeStoreArrays(inv, e.stores);
}

bool diamondLine(Books &books, int kind, const TInvLineRec &line, bool undo)
{
    StockCursors &sc = books.extension<StockCursors>();
    // A stock invoice sets the opening balance outright and clears it on undo. On undo, a balance
    // that no longer equals the line's weight is reported, but the clearing still goes ahead.
    if (isKind(kind, InvoiceKind::StockInvoice)) {
        TDiamondRec card;
        if (ReadDiamond(books, line.ProdSeq, &card)) {
            if (undo && card.BegBal != line.Weight)
                say(books, books.tr(QStringLiteral("Error in Diamond Balance")) + QLatin1Char(' ') + card.Code);
            if (!ChangeStockFields(books, QStringLiteral("FileDmd"), kSeq, line.ProdSeq,
                                   {StockSet("BegBal", undo ? 0.0 : line.Weight)})) {
                say(books, changeQtyMessage(books));
                return false;
            }
        }
    }
    bool ok;
    // A transfer moves weight between the Inventory slots of the two stores and leaves CurBal
    // alone; s makes an undo move it back.
    if (isKind(kind, InvoiceKind::Transfer)) {
        const double s = undo ? -1.0 : 1.0;
        Cursor &c = sc.diamonds();
        ok = c.isOpen() && c.findKey({line.ProdSeq})
             && ChangeStoreArrays(c, {{"Inventory", line.Store, -s * line.Weight},
                                      {"Inventory", line.ToStore, s * line.Weight}});
    } else {
        // Other kinds change CurBal and the store slot, adding when the signed direction is
        // positive.
        ok = ChangeDiamondBalance(books, line.ProdSeq, direction(kind, undo) > 0, line.Store, line.Weight);
    }
    if (!ok)
        say(books, changeQtyMessage(books));
    return ok;
}

bool productLine(Books &books, int kind, const TInvLineRec &line, bool undo)
{
    StockCursors &sc = books.extension<StockCursors>();
    Cursor &prod = sc.products();
    // An unknown product has nothing to change and is not a failure.
    if (!prod.isOpen() || !prod.findKey({line.ProdSeq}))
        return true;
    const bool multi = prod.asBool(QStringLiteral("Multi"));
    TProdStock stock;
    // A product without a stock row starts from an empty TProdStock.
    if (!ReadProductStock(books, line.ProdSeq, &stock))
        return false;
    // Slots outside 0..kStores-1 are ignored. The delta and the sum are both rounded to
    // kStockDecimals.
    const auto move = [](StoreArray &a, int store, double delta) {
        if (store >= 0 && store < StoreArray::kStores)
            a.set(store, RoundTo(kStockDecimals, a.at(store) + RoundTo(kStockDecimals, delta)));
    };
    bool ok = true;
    if (isKind(kind, InvoiceKind::Transfer)) {
        const double s = undo ? -1.0 : 1.0;
        move(stock.Qty, line.Store, -s * line.Qty);
        move(stock.Qty, line.ToStore, s * line.Qty);
        // Weight and wage move between stores with the pieces only for Multi products.
        if (multi) {
            move(stock.Weight, line.Store, -s * line.Weight);
            move(stock.Weight, line.ToStore, s * line.Weight);
            move(stock.Wage, line.Store, -s * line.TotWage);
            move(stock.Wage, line.ToStore, s * line.TotWage);
        }
    } else {
        // A sale of 2 pieces gives q = -2 and its undo +2. InvQty is changed only on this branch,
        // because a transfer leaves the product's total unchanged.
        const int q = int(direction(kind, undo)) * line.Qty;
        move(stock.Qty, line.Store, q);
        // The search copy shows the same quantity as the product.
        {
            // The OneProductWrite is scoped to end right after the FilePrd write, before the help
            // row and the stock row are touched.
            const OneProductWrite write(books, line.ProdSeq);
            ok = ChangeStockFields(books, QStringLiteral("FilePrd"), kSeq, line.ProdSeq, {StockDelta("InvQty", q, -1)});
        }
        Cursor &hlp = sc.productHelp();
        if (ok && hlp.isOpen() && hlp.findKey({line.ProdSeq}))
            ok = ChangeStockFields(books, QStringLiteral("FileProdHlp"), QStringLiteral("ProdSeq"), line.ProdSeq,
                                   {StockDelta("CurQty", q, -1)});
    }
    // The per-store row is written last, and only when the totals succeeded.
    ok = ok && SaveProductStock(books, line.ProdSeq, stock);
    if (!ok)
        say(books, changeQtyMessage(books));
    return ok;
}

} // namespace

bool IsIncomingKind(int kind)
{
    switch (InvoiceKind(kind)) {
    case InvoiceKind::Purchase:
    case InvoiceKind::SalesReturn:
    case InvoiceKind::In:
    case InvoiceKind::StockInvoice:
        return true;
    default:
        return false;
    }
}

GoldLineEffect GoldLineEffectOf(const Settings &settings, int kind, const TInvLineRec &line, bool undo)
{
    GoldLineEffect e;
    // The wage is the line's CostWage as it stands when the line is in the product cost currency.
    // Otherwise it is worked out from CostWage with the line's Rate and Rate2.
    const double wage = line.Cur == settings.ProdCostCur ? line.CostWage : SafeDivide(line.Rate2, line.CostWage * line.Rate);
    // A stock invoice sets the opening weight, wage and quantity, and zeroes them on undo. Because
    // it is not a transfer, it also reaches the current totals below.
    if (isKind(kind, InvoiceKind::StockInvoice)) {
        e.changes << StockSet("WeightBeg", undo ? 0.0 : line.Weight) << StockSet("WageBeg", undo ? 0.0 : wage)
                  << StockSet("QtyBeg", undo ? 0 : line.Qty);
    }
    if (isKind(kind, InvoiceKind::Transfer)) {
        // A transfer with no source store moves nothing. Otherwise the same amounts leave Store
        // and enter ToStore, so the card's totals do not change.
        if (line.Store >= 0) {
            const double sign = undo ? -1.0 : 1.0;
            for (const auto &[store, d] : {std::pair{line.Store, -sign}, std::pair{line.ToStore, sign}})
                e.stores << StoreDelta{"WeightInvCur", store, d * line.Weight} << StoreDelta{"WageInvCur", store, d * wage}
                         << StoreDelta{"QtyInvCur", store, d * line.Qty};
        }
    } else {
        // Quantity deltas use decimals -1 and so are not rounded.
        const double d = direction(kind, undo);
        e.changes << StockDelta("WeightCur", d * line.Weight, kStockDecimals)
                  << StockDelta("WageCur", d * wage, kStockDecimals) << StockDelta("QtyCur", d * line.Qty, -1);
        e.stores << StoreDelta{"WeightInvCur", line.Store, d * line.Weight}
                 << StoreDelta{"WageInvCur", line.Store, d * wage} << StoreDelta{"QtyInvCur", line.Store, d * line.Qty};
    }
    return e;
}

bool ChangeLineStock(Books &books, int kind, int itemsType, const TInvLineRec &line, int account, bool undo)
{
    Q_UNUSED(account);
    // Any other items type has no stock effect.
    switch (itemsType) {
    case kGoldItems:
        return goldLine(books, kind, line, undo);
    case kDiamondItems:
        return diamondLine(books, kind, line, undo);
    case kProducts:
    case kUnderConstruction:
        return productLine(books, kind, line, undo);
    default:
        return true;
    }
}

bool PostLineStock(Books &books, const TInvLineRec &line, const TInvHeadRec &head)
{
    const int kind = line.Kind;
    // Non-diamond lines go through ChangeLineStock. Diamond lines are handled here: a stock
    // invoice also records CostOpen from the line price, and a missing diamond card fails the
    // line.
    if (line.AType != kDiamondItems) {
        if (ChangeLineStock(books, kind, line.AType, line, head.AccSeq, false))
            return true;
        say(books, books.tr(QStringLiteral("Error in change balance please check files and re-save.")));
        return false;
    }
    bool ok;
    // A transfer takes the weight out of Store, then puts it into ToStore, each time through
    // CurBal as well, so the total nets to zero.
    if (isKind(kind, InvoiceKind::Transfer)) {
        ok = ChangeDiamondBalance(books, line.ProdSeq, false, line.Store, line.Weight)
             && ChangeDiamondBalance(books, line.ProdSeq, true, line.ToStore, line.Weight);
    } else {
        ok = true;
        if (isKind(kind, InvoiceKind::StockInvoice)) {
            TDiamondRec card;
            ok = ReadDiamond(books, line.ProdSeq, &card)
                 && ChangeStockFields(books, QStringLiteral("FileDmd"), kSeq, line.ProdSeq,
                                      {StockSet("BegBal", line.Weight), StockSet("CostOpen", line.Price)});
        }
        ok = ok && ChangeDiamondBalance(books, line.ProdSeq, IsIncomingKind(kind), line.Store, line.Weight);
    }
    if (!ok)
        say(books, changeQtyMessage(books));
    return ok;
}

bool UpdateLineCost(Books &books, const TInvLineRec &line, const TInvHeadRec &head)
{
    Q_UNUSED(head);
    // The line's date is the point at which the moving-average costs are taken.
    const bool stockInvoice = isKind(line.Kind, InvoiceKind::StockInvoice);
    const QDate date = dateFromDouble(line.Date);
    bool ok = true;
    switch (line.AType) {
    case kGoldItems:
        // The gold cost changes only on a stock invoice, where it takes the line price; a missing
        // gold card is not a failure.
        if (stockInvoice) {
            TGoldRec card;
            if (ReadGold(books, line.ProdSeq, &card))
                ok = ChangeStockFields(books, QStringLiteral("FileGld"), kSeq, line.ProdSeq,
                                       {StockSet("Price", line.Price)});
        }
        break;
    case kDiamondItems: {
        TDiamondRec card;
        // For diamonds a missing card fails. A stock invoice sets the opening cost from the line
        // price; any other kind recomputes CostCur as the weighted average up to the line date.
        ok = ReadDiamond(books, line.ProdSeq, &card)
             && ChangeStockFields(books, QStringLiteral("FileDmd"), kSeq, line.ProdSeq,
                                  {stockInvoice ? StockSet("CostOpen", line.Price)
                                                : StockSet("CostCur", ItemCostAt(books, line.ProdSeq, date))});
        break;
    }
    case kProducts: {
        // Only finished products (kProducts) get a new cost. An under-construction line or a
        // missing product leaves costs as they are.
        Cursor &prod = books.extension<StockCursors>().products();
        if (prod.isOpen() && prod.findKey({line.ProdSeq})) {
            // A negative CostCur is read as currency 0.
            const int costCur = qMax(0, prod.asInt(QStringLiteral("CostCur")));
            const double cost = ProductCost(books, line.ProdSeq, costCur, date);
            const OneProductWrite write(books, line.ProdSeq);
            ok = ChangeStockFields(books, QStringLiteral("FilePrd"), kSeq, line.ProdSeq, {StockSet("Cost", cost)});
        }
        break;
    }
    default:
        break;
    }
    if (!ok)
        say(books, books.tr(QStringLiteral("Error in cost calculation")));
    return ok;
}

} // namespace orv
