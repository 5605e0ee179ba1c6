/*
 * Carries out Add and Modify for gold, diamond/metal and product cards. Each Store*Card checks the
 * user's right, value bounds and code rules, then hands its card-specific read and save to
 * inTransaction. inTransaction wraps them, with an audit trail row, in one PostingUnit. The stored
 * record is read inside that transaction before the save, so the trail can show what changed.
 * Products also write their stone lines through WriteProductStones, which reuses existing
 * FilePrdDmd rows by position, and are read again after saving so the computed cost and prices are
 * bounds-checked before the commit.
 */
#include "StockCardStore.h"

#include "PostingAudit.h"

#include "Bounds.h"
#include "Numbers.h"
#include "Posting.h"
#include "ProductCost.h"
#include "StockCards.h"
#include "StockCursors.h"
#include "shell/Books.h"
#include "store/Prompt.h"
#include "shell/Rights.h"
#include "store/Cursor.h"

namespace orv {

namespace {

void say(Books &books, const QString &translated) { books.prompt().error(translated); }

// True when a row with this code exists other than exceptSeq; with exceptSeq 0 any row counts, as
// on Add. Only rows in the code's own index range are visited.
bool codeUsed(Books &books, const char *table, const char *index, const QString &code, int exceptSeq = 0)
{
    Cursor c(books.db(), QLatin1String(table), QLatin1String(index));
    if (!c.open())
        return false;
    for (bool on = c.setRange({code}, {code}); on; on = c.next())
        if (c.asInt(QStringLiteral("Seq")) != exceptSeq || exceptSeq == 0)
            return true;
    return false;
}

bool mayStore(Books &books, int card, bool modify)
{
    // The right checked depends on the card and on whether this is an add or a modify.
    return requireRight(books, modify ? right::modifyOf(card) : right::addOf(card));
}

// What a card's trail row says: the named facts of a new card, every field
// that differs on a modify.
template <class R>
QString cardChanges(const R *stored, const R &rec, const QStringList &facts)
{
    AuditSummary s;
    if (stored) {
        QStringList names = bindingOf<R>().names();
        names.removeAll(QStringLiteral("Seq"));
        s.changes(bindingOf<R>(), *stored, rec, names);
    } else {
        s.fields(bindingOf<R>(), rec, facts);
    }
    return s.text();
}

// One transaction around the save and its trail row; a failed save rolls
// back with "Error in save record". `read` gives the card as stored.
template <class R, class Read, class Save>
bool inTransaction(Books &books, const char *kind, R &rec, bool modify, const QStringList &facts, Read read,
                   Save save)
{
    PostingUnit unit(books);
    // Any outcome other than Started stops before anything is read or written.
    if (unit.begin() != SaveStart::Started)
        return false;
    R stored;
    // The stored card is read inside the transaction and before the save. Read after the save, it
    // would already hold the new values and the trail would show no changes.
    if (modify && !read(stored))
        return false;
    if (!save())
        return false;
    QString summary = cardChanges(modify ? &stored : nullptr, rec, facts);
    // Products add each side's stone count and summed weight to the trail; two lines weighing 0.5
    // and 0.25 give count 2 and weight 0.75.
    if constexpr (std::is_same_v<R, TProdRec>) {
        auto stones = [](const QVector<TProdDmdRec> &lines) {
            double weight = 0;
            for (const TProdDmdRec &l : lines)
                weight += l.Weight;
            return QStringLiteral("%1 weight %2").arg(lines.size()).arg(AuditSummary::value(weight));
        };
        AuditSummary s;
        s.note(summary);
        if (modify)
            s.change(QStringLiteral("Stones"), stones(stored.Stones), stones(rec.Stones));
        else if (!rec.Stones.isEmpty())
            s.note(QStringLiteral("Stones ") + stones(rec.Stones));
        summary = s.text();
    }
    // The trail row and the commit share the unit, so a failed audit append means no commit.
    return AppendAudit(unit, {modify ? AuditAction::Modify : AuditAction::Save, QLatin1String(kind), rec.Code, summary})
        && unit.commit();
}

// Diamond products and watches form one family, within which the product kind may change.
bool isDiamondOrWatch(int kind) { return kind == int(TProdKind::pkDiamond) || kind == int(TProdKind::pkWatch); }

bool valuesWithinBounds(Books &books, std::initializer_list<BoundedValue> values)
{
    // Only the first out-of-bounds value is reported.
    const QString m = firstBoundsError(values);
    if (!m.isEmpty())
        say(books, m);
    return m.isEmpty();
}

} // namespace

bool StoreGoldCard(Books &books, TGoldRec &rec, bool modify)
{
    // Checks run in this order, so a user without the right sees no value or code messages.
    if (!mayStore(books, right::GoldCard, modify))
        return false;
    if (!valuesWithinBounds(books, {{"Price", rec.Price, Measure::Price},
                                    {"GramCostWage", rec.GramCostWage, Measure::Price},
                                    {"GramSaleWage", rec.GramSaleWage, Measure::Price}}))
        return false;
    if (rec.Code.trimmed().isEmpty()) {
        say(books, books.tr(QStringLiteral("Please fill code")));
        return false;
    }
    // Duplicate codes are looked for only on Add; a modify is not checked against other cards.
    if (!modify && codeUsed(books, "FileGld", "CodeIdx", rec.Code)) {
        say(books, books.tr(QStringLiteral("Duplicated record !")));
        return false;
    }
    // The read lambda gives inTransaction the card as stored. The save lambda sets rec.Seq, which
    // is the new key on Add.
    return inTransaction(
        books, audit::kGold, rec, modify,
        {QStringLiteral("Name"), QStringLiteral("Karat"), QStringLiteral("Kind"), QStringLiteral("Price"),
         QStringLiteral("WeightBeg"), QStringLiteral("QtyBeg"), QStringLiteral("WageBeg")},
        [&](TGoldRec &stored) { return ReadGold(books, rec.Seq, &stored); },
        [&] { return SaveGold(books, rec, rec.Seq, modify); });
}

bool StoreItemCard(Books &books, TDiamondRec &rec, bool modify)
{
    if (!mayStore(books, right::DiamondCard, modify))
        return false;
    if (!valuesWithinBounds(books, {{"Price", rec.Price, Measure::Price},
                                    {"SetPrice", rec.SetPrice, Measure::Price},
                                    {"CustomerPrice", rec.CustomerPrice, Measure::Price},
                                    {"LastPurchasePrice", rec.LastPurchasePrice, Measure::Price}}))
        return false;
    if (rec.Code.trimmed().isEmpty()) {
        say(books, books.tr(QStringLiteral("Please fill code")));
        return false;
    }
    if (!modify && codeUsed(books, "FileDmd", "CodeIdx", rec.Code)) {
        say(books, books.tr(QStringLiteral("Duplicated record !")));
        return false;
    }
    return inTransaction(
        books, audit::kItem, rec, modify,
        {QStringLiteral("Name"), QStringLiteral("Price"), QStringLiteral("SetPrice"), QStringLiteral("BegBal"),
         QStringLiteral("CostOpen")},
        [&](TDiamondRec &stored) { return ReadDiamond(books, rec.Seq, &stored); },
        [&] { return SaveDiamond(books, rec, rec.Seq, modify); });
}

bool StoreProductCard(Books &books, TProdRec &rec, bool modify)
{
    if (!mayStore(books, right::ProductCard, modify))
        return false;
    // Every weight, price and amount the card edits is checked before anything is read.
    if (!valuesWithinBounds(books, {{"GoldWeight", rec.GoldWeight, Measure::Weight},
                                    {"Weight", rec.Weight, Measure::Weight},
                                    {"Weight2", rec.Weight2, Measure::Weight},
                                    {"RealWeight", rec.RealWeight, Measure::Weight},
                                    {"GHGoldLess", rec.GHGoldLess, Measure::Weight},
                                    {"GoldLoss2", rec.GoldLoss2, Measure::Weight},
                                    {"Handcraft", rec.Handcraft, Measure::Price},
                                    {"Settings", rec.Settings, Measure::Price},
                                    {"Polish", rec.Polish, Measure::Price},
                                    {"Tax", rec.Tax, Measure::Price},
                                    {"Others", rec.Others, Measure::Price},
                                    {"WageSale", rec.WageSale, Measure::Price},
                                    {"Cost", rec.Cost, Measure::Amount},
                                    {"RCost", rec.RCost, Measure::Amount},
                                    {"Retail", rec.Retail, Measure::Amount}}))
        return false;
    // Each stone line is checked too, and the first failing line stops the save.
    for (const TProdDmdRec &l : std::as_const(rec.Stones))
        if (!valuesWithinBounds(books, {{"Weight", l.Weight, Measure::Weight},
                                        {"Qty", double(l.Qty), Measure::Quantity},
                                        {"Price", l.Price, Measure::Price},
                                        {"Cost", l.Cost, Measure::Price},
                                        {"SetPrice", l.SetPrice, Measure::Price}}))
            return false;
    if (modify) {
        TProdRec stored;
        // The stored product is read through ReadProduct, so its ReadOnly flag and kind are the
        // stored ones, not the card's.
        if (!ReadProduct(books, &stored, rec.Seq)) {
            say(books, books.tr(QStringLiteral("Error in read record.")));
            return false;
        }
        if (stored.ReadOnly) {
            say(books, books.tr(QString::fromLatin1(kNoPermissionText)));
            return false;
        }
        // Stored diamond to watch passes; any other kind change, in either direction, is refused.
        if (stored.Kind != rec.Kind && !(isDiamondOrWatch(stored.Kind) && isDiamondOrWatch(rec.Kind))) {
            say(books, books.tr(QStringLiteral("Product kind could not be changed.")));
            return false;
        }
    } else if (codeUsed(books, "FilePrd", "CodeFileIdx", rec.Code) || codeUsed(books, "FilePack", "CodeIdx", rec.Code)) {
        say(books, books.tr(QStringLiteral("This record already exists !!")));
        return false;
    }
    const QString barcode = rec.BarCode.trimmed();
    // On modify the product's own Seq is excluded, so the product may keep its barcode. A blank
    // barcode is never checked.
    if (!barcode.isEmpty() && codeUsed(books, "FilePrd", "BarCodeIdx", barcode, modify ? rec.Seq : 0)) {
        say(books, books.tr(QStringLiteral("Barcode is used for different item.")));
        return false;
    }
    // Cost 120 with RCost 0 stores RCost 120; a nonzero RCost is kept.
    if (rec.RCost == 0)
        rec.RCost = rec.Cost;
    if (!modify)
        rec.OldProd = true;
    return inTransaction(
        books, audit::kProduct, rec, modify,
        {QStringLiteral("Name"), QStringLiteral("Kind"), QStringLiteral("Carat"), QStringLiteral("Weight"),
         QStringLiteral("GoldWeight"), QStringLiteral("Cost"), QStringLiteral("Retail")},
        [&](TProdRec &stored) {
            if (!ReadProduct(books, &stored, rec.Seq))
                return false;
            stored.Stones = ReadProductStones(books, rec.Seq);
            return true;
        },
        [&] {
        // The product row comes first, so rec.Seq holds the new key before the stones are tied to
        // it.
        if (!SaveProduct(books, rec, rec.Seq, modify, true) || !WriteProductStones(books, rec.Seq, rec.Stones))
            return false;
        // The values the product's cost and prices are computed to, from
        // its stone lines and today's prices, must fit the books too.
        TProdRec saved;
        if (!ReadProduct(books, &saved, rec.Seq))
            return false;
        // A false here leaves the transaction before the audit row and the commit.
        return valuesWithinBounds(books, {{"Cost", saved.Cost, Measure::Amount},
                                          {"Retail", saved.Retail, Measure::Amount},
                                          {"WholePrice", saved.WholePrice, Measure::Amount}});
    });
}

bool WriteProductStones(Books &books, int prodSeq, QVector<TProdDmdRec> &lines)
{
    QVector<TProdDmdRec> used;
    // Unused lines are dropped, and so is every used line past kMaxProductStones.
    for (TProdDmdRec &l : lines)
        if (l.used() && used.size() < kMaxProductStones)
            used << l;
    Cursor &c = books.extension<StockCursors>().stones();
    if (!c.isOpen())
        return false;
    QVector<int> stored;
    // Collects the Seqs of the stored rows in the stones index order; the range is cancelled
    // before any write.
    for (bool on = c.setRange({prodSeq}, {prodSeq}); on; on = c.next())
        stored << c.asInt(QStringLiteral("Seq"));
    c.cancelRange();
    // Rows are found by Seq through a cursor of their own, so the range walk
    // above is not disturbed by the writes.
    Cursor bySeq(books.db(), QStringLiteral("FilePrdDmd"), QStringLiteral("SeqIdx"));
    if (!bySeq.open())
        return false;
    for (int i = 0; i < used.size(); ++i) {
        TProdDmdRec &l = used[i];
        l.ProdSeq = prodSeq;
        if (!l.Calc) {
            l.OldDiam = true;
            l.OldQty = l.Qty;
            l.OldWeight = l.Weight;
        }
        // The i-th used line overwrites the i-th stored row. With 3 stored rows and 2 lines, two
        // rows are edited and the third is deleted; with 1 row and 3 lines, one is edited and two
        // are inserted.
        const bool inPlace = i < stored.size();
        if (inPlace ? !(bySeq.findKey({stored[i]}) && bySeq.edit()) : !bySeq.insert())
            return false;
        if (!PostWrittenRow(bySeq, stoneToCursor(l, bySeq)))
            return false;
        // Seq is read back after posting, so inserted lines get their new key.
        l.Seq = bySeq.asInt(QStringLiteral("Seq"));
    }
    for (qsizetype i = used.size(); i < stored.size(); ++i)
        if (!bySeq.findKey({stored[i]}) || !bySeq.remove())
            return false;
    // The caller's vector is replaced by the written lines, without the unused ones.
    lines = used;
    return true;
}

TProdRec NewProductRecord(Books &books)
{
    const Settings &s = books.settings();
    const QDate today = books.today();
    TProdRec p;
    // Defaults come from the settings: the working carat; the product cost currency for the cost,
    // GH and set-gems currencies; and that currency's rate at today's date for both rates.
    p.Carat = s.workDefCarat();
    p.CostCur = s.ProdCostCur;
    p.GHCur = p.SetGemsCur = s.ProdCostCur;
    p.GHRate = p.SetGemsRate = RateAtDate(books, s.ProdCostCur, today);
    p.Sold = p.Deleted = true;
    p.SetGemsDate = p.GHDate = p.InputDate = toDateTimeDouble(today);
    // The gold loss defaults to the settings' GoldLoss.
    p.GHGoldLess = s.GoldLoss;
    return p;
}

} // namespace orv
