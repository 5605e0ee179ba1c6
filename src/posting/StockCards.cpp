/*
 * Low-level writes behind stock posting and the card saves. ChangeStockFields applies FieldChange
 * lists, built by StockDelta and StockSet, to rows found by key through the database.
 * ChangeStoreArrays edits per-store slots packed in byte fields, on a cursor already placed on its
 * row. PostWrittenRow and PostStockRow post a row or cancel it, so no cursor is left in edit. The
 * gold and diamond card readers round weights to the working decimals, and the savers keep stored
 * values where the card left them unchanged; the cursors are the shared StockCursors ones, so each
 * call places them with findKey.
 */
#include "StockCards.h"

#include "Numbers.h"
#include "ProductCost.h"
#include "StockCursors.h"
#include "store/Prompt.h"

namespace orv {

bool ChangeStockFields(Books &books, const QString &table, const QString &keyField, int key,
                       const QVector<FieldChange> &changes)
{
    QVector<QPair<int, int>> rows;
    QString err;
    // rows collects the changed rows; a database error is logged and fails the change.
    if (!books.db().changeFields(table, keyField, key, changes, &rows, QString(), &err)) {
        qWarning("Cannot change %s %d: %s", qPrintable(table), key, qPrintable(err));
        return false;
    }
    // A key that matches no row also counts as a failed change.
    return !rows.isEmpty();
}

FieldChange StockDelta(const char *field, double delta, int decimals)
{
    FieldChange c;
    c.field = QLatin1String(field);
    // Negative decimals leave the delta unrounded, which quantities use. op stays at FieldChange's
    // default, whereas StockSet sets it to Set.
    c.value = decimals < 0 ? delta : RoundTo(decimals, delta);
    c.decimals = decimals;
    return c;
}

FieldChange StockSet(const char *field, double value)
{
    FieldChange c;
    c.field = QLatin1String(field);
    c.op = FieldChange::Op::Set;
    c.value = value;
    return c;
}

bool ChangeStoreArrays(Cursor &c, const QVector<StoreDelta> &deltas)
{
    // The cursor must already be on the row. All deltas go into one edit and one post.
    if (!c.hasRecord() || !c.edit())
        return false;
    for (const StoreDelta &d : deltas) {
        // Stores outside 0..kStores-1 are skipped without a message.
        if (d.store < 0 || d.store >= StoreArray::kStores)
            continue;
        const QString field = QLatin1String(d.field);
        StoreArray a = StoreArray::fromBytes(c.asBytes(field));
        // Both the delta and the new slot value are rounded to kStockDecimals.
        a.set(d.store, RoundTo(kStockDecimals, a.at(d.store) + RoundTo(kStockDecimals, d.delta)));
        c.setValue(field, a.toBytes());
    }
    return PostStockRow(c);
}

bool PostWrittenRow(Cursor &c, bool written)
{
    // written false means a field write failed: the error is logged and the edit cancelled, so the
    // cursor can be used again.
    if (written)
        return PostStockRow(c);
    qWarning("%s", qPrintable(c.lastError()));
    c.cancel();
    return false;
}

bool AnyRowInRange(Books &books, const char *table, const char *index, const QVariantList &key)
{
    Cursor c(books.db(), QLatin1String(table), QLatin1String(index));
    // True when at least one row in the index has this key.
    return c.open() && c.setRange(key, key);
}

bool RemoveRowsInRange(Books &books, const char *table, const char *index, int key)
{
    Cursor c(books.db(), QLatin1String(table), QLatin1String(index));
    if (!c.open())
        return false;
    // The range is set again after each remove, so the loop runs until no row with the key is left
    // or a remove fails.
    while (c.setRange({key}, {key}))
        if (!c.remove())
            return false;
    return true;
}

bool PostStockRow(Cursor &c)
{
    if (c.post())
        return true;
    qWarning("%s", qPrintable(c.lastError()));
    // Cancelling takes the cursor out of edit mode after a failed post.
    c.cancel();
    return false;
}

namespace {

const QString kSeq = QStringLiteral("Seq");

int weightDecimals(const Books &books) { return books.settings().workWeightDecimals(); }

void say(Books &books, const QString &translated) { books.prompt().error(translated); }

} // namespace

// ---- gold cards ---------------------------------------------------------

bool ReadGold(Books &books, int seq, TGoldRec *out)
{
    Cursor &c = books.extension<StockCursors>().gold();
    if (!c.isOpen() || !c.findKey({seq}))
        return false;
    TGoldRec g = goldFromCursor(c);
    const int wd = weightDecimals(books);
    // Weights are rounded to the working weight decimals on reading.
    g.WeightBeg = RoundTo(wd, g.WeightBeg);
    g.WeightCur = RoundTo(wd, g.WeightCur);
    // GramCostWage is worked out, not read: from WageCur with WeightCur for per-gram cards, and
    // with QtyCur otherwise.
    g.GramCostWage = g.WageType == int(GoldWageType::PerGram) ? SafeDivide(g.WeightCur, g.WageCur)
                                                               : SafeDivide(g.QtyCur, g.WageCur);
    Cursor &inv = books.extension<StockCursors>().goldInv();
    // Per-store arrays are filled only when a FileGoldInv row exists.
    if (inv.isOpen() && inv.findKey({seq}))
        goldStoresBinding().read(inv, g);
    *out = g;
    return true;
}

bool SaveGold(Books &books, TGoldRec &rec, int seq, bool modify)
{
    // A blank code is refused before any cursor is touched.
    if (rec.Code.trimmed().isEmpty()) {
        say(books, books.tr(QStringLiteral("Please insert Code.")));
        return false;
    }
    StockCursors &sc = books.extension<StockCursors>();
    Cursor &c = sc.gold();
    if (!c.isOpen())
        return false;
    TGoldRec asRead;
    bool written = false;
    if (modify) {
        // On modify the card is read first, and asRead is what writeChanged compares against.
        if (!ReadGold(books, seq, &asRead) || !c.findKey({seq}) || !c.edit())
            return false;
        // GramCostWage is stored as the card shows it, derived on reading.
        written = goldToCursor(rec, c, false)
            && bindingOf<TGoldRec>().writeChanged(rec, asRead, c, bind::kGoldOpening);
    } else {
        if (!c.insert())
            return false;
        written = goldToCursor(rec, c, true);
    }
    if (!PostWrittenRow(c, written))
        return false;
    // After posting, rec.Seq holds the row's key, which is the new one after an insert.
    rec.Seq = c.asInt(kSeq);

    Cursor &inv = sc.goldInv();
    if (!inv.isOpen())
        return false;
    // The store row is edited when it exists; otherwise it is created with all of the card's store
    // values.
    const bool exists = inv.findKey({rec.Seq});
    const RecordBinding<TGoldRec> &stores = goldStoresBinding();
    if (exists) {
        if (!inv.edit())
            return false;
        written = stores.writeChanged(rec, asRead, inv, bind::kGoldOpening);
    } else {
        if (!inv.insert())
            return false;
        written = stores.write(rec, inv);
    }
    return PostWrittenRow(inv, written);
}

// ---- diamond and metal cards -------------------------------------------

bool ReadDiamond(Books &books, int seq, TDiamondRec *out)
{
    StockCursors &sc = books.extension<StockCursors>();
    Cursor &c = sc.diamonds();
    if (!c.isOpen() || !c.findKey({seq}))
        return false;
    TDiamondRec d = diamondFromCursor(c);
    const int wd = weightDecimals(books);
    d.BegBal = RoundTo(wd, d.BegBal);
    d.CurBal = RoundTo(wd, d.CurBal);
    Cursor &det = sc.details();
    if (det.isOpen() && det.findKey({seq}))
        diamondDetailsFromCursor(det, &d);
    *out = d;
    return true;
}

bool SaveDiamond(Books &books, TDiamondRec &rec, int seq, bool modify)
{
    if (rec.Code.trimmed().isEmpty()) {
        say(books, books.tr(QStringLiteral("Please insert Code.")));
        return false;
    }
    StockCursors &sc = books.extension<StockCursors>();
    const QString barcode = rec.Barcode.trimmed();
    // A barcode is refused when a details row with it belongs to another item, or to any item on
    // Add. cancelRange runs on both ways out.
    if (!barcode.isEmpty()) {
        Cursor &bc = sc.detailsByBarcode();
        if (!bc.isOpen())
            return false;
        for (bool on = bc.setRange({barcode}, {barcode}); on; on = bc.next()) {
            const bool sameItem = modify && bc.asInt(QStringLiteral("ItemSeq")) == seq;
            if (!sameItem) {
                bc.cancelRange();
                say(books, books.tr(QStringLiteral("Barcode is already existing with another item.")));
                return false;
            }
        }
        bc.cancelRange();
    }
    Cursor &c = sc.diamonds();
    if (!c.isOpen())
        return false;
    TDiamondRec asRead;
    bool written = false;
    if (modify) {
        if (!ReadDiamond(books, seq, &asRead) || !c.findKey({seq}))
            return false;
        // The opening balance was rounded on reading: the stored value stays unless changed.
        const double storedBegBal = c.asDouble(QStringLiteral("BegBal"));
        if (!c.edit())
            return false;
        // A stored 1.23456 read at three decimals shows 1.235. If the card still says 1.235, the
        // stored 1.23456 is written back; only a changed value replaces it.
        written = diamondToCursor(rec, c, false)
            && (rec.BegBal != asRead.BegBal || c.setValue(QStringLiteral("BegBal"), storedBegBal));
    } else {
        if (!c.insert())
            return false;
        written = diamondToCursor(rec, c, true);
    }
    if (!PostWrittenRow(c, written))
        return false;
    rec.Seq = c.asInt(kSeq);

    Cursor &det = sc.details();
    if (!det.isOpen())
        return false;
    // The details row is edited when it exists, otherwise inserted.
    if (det.findKey({rec.Seq}) ? !det.edit() : !det.insert())
        return false;
    return PostWrittenRow(det, diamondDetailsToCursor(rec, det));
}

// ---- product per-store stock --------------------------------------------

bool ReadProductStock(Books &books, int prodSeq, TProdStock *out)
{
    Cursor &c = books.extension<StockCursors>().productStock();
    if (!c.isOpen())
        return false;
    *out = TProdStock();
    // A product with no stock row reads as an empty TProdStock and still succeeds; only an
    // unopened cursor fails.
    if (c.findKey({prodSeq}))
        bindingOf<TProdStock>().read(c, *out);
    return true;
}

bool SaveProductStock(Books &books, int prodSeq, const TProdStock &stock)
{
    Cursor &c = books.extension<StockCursors>().productStock();
    if (!c.isOpen())
        return false;
    if (c.findKey({prodSeq}) ? !c.edit() : !c.insert())
        return false;
    // ProdSeq is set explicitly, so an inserted row gets its key.
    return PostWrittenRow(c, c.setValue(QStringLiteral("ProdSeq"), prodSeq) && bindingOf<TProdStock>().write(stock, c));
}

// ---- balance changes ----------------------------------------------------

bool ChangeGoldBalance(Books &books, int gold, bool add, int store, double weight)
{
    // With add false the change is a withdrawal.
    const double w = add ? weight : -weight;
    if (!ChangeStockFields(books, QStringLiteral("FileGld"), kSeq, gold,
                           {StockDelta("WeightCur", w, kStockDecimals)})) {
        say(books, books.tr(QStringLiteral("Please Check Gold Balances")));
        return false;
    }
    // With no store, or with a single store, the per-store arrays are left alone; a missing
    // FileGoldInv row is not a failure.
    if (store < 0 || books.settings().StoresCount <= 1)
        return true;
    Cursor &inv = books.extension<StockCursors>().goldInv();
    if (!inv.isOpen() || !inv.findKey({gold}))
        return true;
    return ChangeStoreArrays(inv, {{"WeightInvCur", store, w}});
}

bool ChangeDiamondBalance(Books &books, int item, bool add, int store, double weight)
{
    const double w = add ? weight : -weight;
    bool changed = ChangeStockFields(books, QStringLiteral("FileDmd"), kSeq, item,
                                     {StockDelta("CurBal", w, kStockDecimals)});
    // The Inventory slot changes only if CurBal changed and the store is in range.
    if (changed && store >= 0 && store < StoreArray::kStores) {
        Cursor &c = books.extension<StockCursors>().diamonds();
        changed = c.isOpen() && c.findKey({item}) && ChangeStoreArrays(c, {{"Inventory", store, w}});
    }
    // The current cost follows every weight change, as of the books' last date.
    const QDate last = books.lastDate().isValid() ? books.lastDate() : books.today();
    // This runs even when the balance change failed; without a valid last date, today is used.
    const bool saved = ChangeStockFields(books, QStringLiteral("FileDmd"), kSeq, item,
                                         {StockSet("CostCur", ItemCostAt(books, item, last))});
    // The message is shown only when the balance change failed and the cost write succeeded. The
    // result reflects the balance change alone.
    if (!changed && saved)
        say(books, books.tr(QStringLiteral("Please Check Diamond Balances")));
    return changed;
}

} // namespace orv
