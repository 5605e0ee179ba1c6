// Stones out: the stones of a diamond product given to a setter.

#include "Workshop.h"
#include "WorkshopInternal.h"

#include "posting/Bounds.h"
#include "posting/Entries.h"
#include "posting/Numbers.h"
#include "posting/Posting.h"
#include "posting/PostingAudit.h"
#include "posting/ProductCost.h"
#include "posting/StockCardStore.h"
#include "posting/StockCards.h"
#include "shell/Books.h"
#include "shell/ClosedBooks.h"
#include "shell/Rights.h"
#include "store/Codecs.h"
#include "store/Cursor.h"
#include "store/Prompt.h"

#include <algorithm>
#include <map>

namespace orv {

using namespace workshop_internal;

namespace {

// Right number that adding a stones-out document checks.
constexpr int kStonesOutRight = 63;

bool moves(const TProdDmdRec &l)
{
    // Only used lines without OldDiam change stock and enter the setting-fee entry.
    return l.used() && !l.OldDiam;
}

// One saved line's stock effect (sign 1) or its undoing (sign -1): the set
// and broken stones leave the item, the broken ones enter the broken-items
// card.
bool moveStones(Books &books, const TProdDmdRec &l, int sign, int store, int brokenCard)
{
    if (!moves(l))
        return true;
    // Set and broken weights leave the stone card together: 1.2 set plus 0.1 broken moves 1.3. The
    // broken weight goes the other way into the line's broken item, or into brokenCard when the
    // line names none.
    const double out = l.Weight + l.BrokenWeight;
    if (out != 0 && !ChangeDiamondBalance(books, l.DiamSeq, sign < 0, store, out))
        return false;
    const int broken = l.BrokenItem != 0 ? l.BrokenItem : brokenCard;
    if (l.BrokenWeight != 0 && broken != 0 && !ChangeDiamondBalance(books, broken, sign > 0, store, l.BrokenWeight))
        return false;
    return true;
}

double lineTotal(const TProdDmdRec &l)
{
    // Setting fee of a line: 12 stones at a setting price of 2 give 24.
    return l.Qty * l.SetPrice;
}

} // namespace

void DeriveStoneLine(TProdDmdRec &line)
{
    // The set figures are what is left of the old ones after BrokQty and BrokenQty: 20 old, 2 and
    // 1 leave 17.
    line.Qty = line.OldQty - line.BrokQty - line.BrokenQty;
    line.Weight = keptWeight(line.OldWeight - line.BrokWeight - line.BrokenWeight);
}

void FillReturnWeight(Books &books, TProdDmdRec &line)
{
    // An empty BrokWeight becomes the average stone weight times BrokQty, rounded to the weight
    // decimals: 2.0 over 20 stones with BrokQty 3 gives 0.3. The set figures are then derived.
    if (line.BrokWeight == 0 && line.OldQty != 0)
        line.BrokWeight = RoundTo(books.settings().block.weightDecimals(),
                                  line.OldWeight / line.OldQty * line.BrokQty);
    DeriveStoneLine(line);
}

StonesOutTotals StonesOutTotalsOf(Books &books, const QVector<TProdDmdRec> &lines, bool underConstruction,
                                  int productCostCur, const StonesOutHeader &header, double earlierFees)
{
    // Sums the used lines: setting wage, set weight, set count, broken weight, and stone value as
    // weight times price.
    StonesOutTotals t;
    double value = 0;
    for (const TProdDmdRec &l : lines) {
        if (!l.used())
            continue;
        t.settingWage += lineTotal(l);
        t.setWeight += l.Weight;
        t.setCount += l.Qty;
        t.brokenWeight += l.BrokenWeight;
        value += l.Weight * l.Price;
    }
    const int wd = books.settings().block.weightDecimals();
    // Set weight is rounded to three decimals and the stone value to the weight decimals.
    t.setWeight = RoundTo(3, t.setWeight);
    t.brokenWeight = keptWeight(t.brokenWeight);
    t.diamTotal = RoundTo(wd, value);
    // The wage is converted at the header rate only when its currency differs from the product
    // cost currency: 50 at 3.75 gives 187.5. A product under construction takes this wage alone,
    // and a finished one adds the earlier fees.
    const double wage = header.SetGemsCur == productCostCur ? t.settingWage : header.SetGemsRate * t.settingWage;
    t.settings = underConstruction ? wage : earlierFees + wage;
    return t;
}

// Takes the product's stored Settings less its stored lines' fees, converted at its setting rate
// when the currencies differ. Settings 300 and lines of 20 at rate 5 leave 300 − 100 = 200.
double EarlierSettingFees(Books &books, const TProdRec &prod)
{
    double wage = 0;
    for (const TProdDmdRec &l : ReadProductStones(books, prod.Seq))
        if (l.used())
            wage += lineTotal(l);
    if (prod.SetGemsCur != prod.CostCur)
        wage *= prod.SetGemsRate;
    return prod.Settings - wage;
}

int MoveStonesOutProduct(Books &books, bool underCons, int seq, int move)
{
    // Steps through one group's diamond products in seq order within KindIdx1: move 0 gives the
    // first, 3 the last, 1 the seq before and 2 the seq after; it gives 0 when there is none.
    Cursor c(books.db(), QStringLiteral("FilePrd"), QStringLiteral("KindIdx1"));
    const int kind = int(TProdKind::pkDiamond);
    if (!c.open() || !c.setRange({underCons, kind}, {underCons, kind}))
        return 0;
    bool on = false;
    switch (move) {
    case 0: on = c.first(); break;
    case 3: on = c.last(); break;
    case 1:
        if (c.findNearest({underCons, kind, seq}) && !c.eof())
            on = c.prior() && !c.bof() && c.asInt(QStringLiteral("Seq")) < seq;
        else
            on = c.last() && c.asInt(QStringLiteral("Seq")) < seq;
        break;
    // Searching from seq + 1 skips the given product itself.
    case 2: on = c.findNearest({underCons, kind, seq + 1}) && !c.eof(); break;
    default: break;
    }
    return on && c.hasRecord() ? c.asInt(QStringLiteral("Seq")) : 0;
}

// Rewrites the setting-fee entry: one debit of the whole fee to the setting-wage account, and one
// credit per setter in the order the setters are first met. The old number is reused unless an
// entry still holds it after the delete.
bool WriteSettingFeeEntry(PostingUnit &unit, int prodSeq)
{
    Books &books = unit.books();
    TProdRec p;
    if (!ReadProduct(books, &p, prodSeq))
        return false;
    int number = p.SetGemsEntry;
    if (number != 0 && !DeleteEntry(unit, number, false))
        return false;
    if (number != 0 && EntryExists(books, number))
        number = 0;
    // Per setter, in the order first met.
    std::map<int, double> bySetter;
    QVector<int> setters;
    double sum = 0, stones = 0;
    for (const TProdDmdRec &l : ReadProductStones(books, prodSeq)) {
        if (!moves(l))
            continue;
        // A line without its own setter falls to the product's setter.
        const int setter = l.Setter != 0 ? l.Setter : p.SetterSeq;
        if (!bySetter.count(setter)) {
            // Setters beyond kMaxProductStones are skipped whole, so their lines add to neither
            // the sum nor the stone value.
            if (setters.size() >= kMaxProductStones)
                continue;
            setters << setter;
        }
        bySetter[setter] += lineTotal(l);
        sum += lineTotal(l);
        stones += l.Weight * l.Price;
    }
    const int wage = constantsAccount(books, DefaultAccount::SettingWage);
    if (wage == 0)
        return false;
    bool written = false;
    // A stone value alone draws a number but posts no line, which leaves SetGemsEntry at 0.
    if (sum != 0 || stones != 0) {
        if (number == 0 && (number = NewEntryNumber(books)) == 0)
            return false;
        TEntryRec base;
        base.EntryNum = number;
        base.Date = p.SetGemsDate;
        base.Description = QStringLiteral("Setting Fee");
        base.Remarks = p.SetGemsRemarks;
        base.Voucher = p.Code.left(9);
        base.Currency = p.SetGemsCur;
        base.Rate = p.SetGemsRate;
        base.MoveEntry = true;
        base.MoveType = int(DocumentKind::StonesOut);
        base.MoveSeq = p.Seq;
        if (sum != 0) {
            TEntryRec debit = base;
            debit.Account = wage;
            // Tow names the setter only when there is exactly one; with several setters it stays
            // 0.
            debit.Tow = setters.size() == 1 ? setters.first() : 0;
            debit.Debit = true;
            debit.Amount = sum;
            if (!PostEntryLine(unit, debit))
                return false;
            written = true;
        }
        for (int setter : std::as_const(setters)) {
            if (bySetter[setter] == 0)
                continue;
            TEntryRec credit = base;
            credit.Account = setter;
            credit.Tow = wage;
            credit.Debit = false;
            credit.Amount = bySetter[setter];
            if (!PostEntryLine(unit, credit))
                return false;
            written = true;
        }
    }
    if (!ReadProduct(books, &p, prodSeq))
        return false;
    // The product is reread before the number is stored, and SetGemsEntry becomes 0 when no line
    // was posted.
    p.SetGemsEntry = written ? number : 0;
    return SaveProduct(books, p, p.Seq, true, false);
}

// Validates the lines and the header. Then, in one PostingUnit, it reverses the stored lines'
// stock, saves the setting fields and totals, rewrites the lines, applies their stock, rewrites
// the fee entry and appends the audit. With post set it also converts a piece under construction
// into a product.
bool SaveStonesOut(Books &books, const StonesOutHeader &header, QVector<TProdDmdRec> lines, bool post)
{
    Prompt &prompt = books.prompt();
    if (!requireRight(books, right::addOf(kStonesOutRight)))
        return false;
    TProdRec loaded;
    if (header.ProdSeq == 0 || !ReadProduct(books, &loaded, header.ProdSeq)) {
        prompt.error(books.tr(QStringLiteral("Error in read record.")));
        return false;
    }
    if (header.SetterSeq == 0) {
        prompt.error(books.tr(QStringLiteral("Please Select Setter")));
        return false;
    }
    QVector<TProdDmdRec> used;
    for (TProdDmdRec &l : lines) {
        if (!l.used())
            continue;
        // A bound error names the line by its place among the used lines, for example "stones 3:
        // ".
        if (QString m = firstBoundsError({{"OldWeight", l.OldWeight, Measure::Weight},
                                          {"BrokWeight", l.BrokWeight, Measure::Weight},
                                          {"BrokenWeight", l.BrokenWeight, Measure::Weight},
                                          {"Price", l.Price, Measure::Price},
                                          {"SetPrice", l.SetPrice, Measure::Price},
                                          {"OldQty", double(l.OldQty), Measure::Quantity},
                                          {"BrokQty", double(l.BrokQty), Measure::Quantity},
                                          {"BrokenQty", double(l.BrokenQty), Measure::Quantity}},
                                         QStringLiteral("stones %1: ").arg(used.size() + 1));
            !m.isEmpty()) {
            prompt.error(m);
            return false;
        }
        // Lines marked Calc, and lines without OldDiam, get their set figures derived; OldDiam
        // lines without Calc keep the figures they have.
        if (l.Calc || !l.OldDiam)
            DeriveStoneLine(l);
        used << l;
    }
    // More used lines than kMaxProductStones are refused.
    if (used.size() > kMaxProductStones) {
        prompt.error(books.tr(QStringLiteral("Error in save record")));
        return false;
    }
    const StonesOutTotals totals = StonesOutTotalsOf(books, used, loaded.UndCons, loaded.CostCur, header,
                                                     loaded.UndCons ? 0 : EarlierSettingFees(books, loaded));
    // Broken weight needs a broken card, either in the header or on every line that has some.
    if (totals.brokenWeight != 0 && header.BrokenDiams == 0) {
        bool named = true;
        for (const TProdDmdRec &l : std::as_const(used))
            named = named && (l.BrokenWeight == 0 || l.BrokenItem != 0);
        if (!named) {
            prompt.error(books.tr(QStringLiteral("Please Select Broken Items.")));
            return false;
        }
    }
    // The save goes on only while the product's Deleted flag is set, as NewWorkshopPiece sets it.
    if (!loaded.Deleted) {
        prompt.error(books.tr(QStringLiteral("Can not modify deleted product.")));
        return false;
    }
    if (QString m = documentDateError(QStringLiteral("SetGemsDate"), header.SetGemsDate); !m.isEmpty()) {
        prompt.error(m);
        return false;
    }
    if (post) {
        // Posting needs a piece that is still under construction.
        if (!loaded.UndCons)
            return false;
        const QString question = books.tr(QStringLiteral("This Card will convert to product now.")) + QLatin1Char('\n')
            + books.tr(QStringLiteral("Are you sure ?")) + QLatin1Char('\n') + books.tr(QStringLiteral("can not undo!!"));
        if (prompt.choice(question) != Prompt::Answer::Yes)
            return false;
    }

    PostingUnit unit(books);
    if (unit.begin() != SaveStart::Started)
        return false;
    TProdRec p;
    if (!ReadProduct(books, &p, header.ProdSeq))
        return false;
    const TProdRec before = p;
    // The new date must lie in open books, and so must the stored date when a fee entry exists.
    if (!CheckBooksOpen(books, header.SetGemsDate)
        || (p.SetGemsEntry != 0 && !CheckBooksOpen(books, p.SetGemsDate))) {
        unit.cancel();
        return false;
    }
    // The stored lines' stock effects go, in the store they were made in.
    const int store = books.settings().StoresCount > 1 ? header.SetGemsStore : 0;
    const int oldStore = books.settings().StoresCount > 1 ? p.SetGemsStore : 0;
    const QVector<TProdDmdRec> stored = ReadProductStones(books, p.Seq);
    for (const TProdDmdRec &l : stored)
        if (l.Posted && !moveStones(books, l, -1, oldStore, p.BrokenDiams))
            return false;

    p.Settings = totals.settings;
    p.DiamTotal = totals.diamTotal;
    p.SetterSeq = header.SetterSeq;
    p.SetGemsDate = header.SetGemsDate;
    p.SetGemsRemarks = header.SetGemsRemarks;
    p.SetGemsStore = header.SetGemsStore;
    p.BrokenDiams = header.BrokenDiams;
    p.SetGemsCur = header.SetGemsCur;
    p.SetGemsRate = header.SetGemsCur == 0 ? 1 : header.SetGemsRate;
    p.SetGemsPosted = true;
    p.InvQty = 1;
    if (post) {
        p.GHPosted = true;
        p.UndCons = false;
        p.InputDate = header.SetGemsDate;
        p.GHQty = 1;
    }
    // A piece still under construction stays marked Sold and Deleted, as NewWorkshopPiece made it.
    if (p.UndCons) {
        p.Sold = true;
        p.Deleted = true;
    }
    if (!SaveProduct(books, p, p.Seq, true, false))
        return false;

    for (TProdDmdRec &l : used) {
        // A line found by seq among the stored ones keeps its Calc; a new line without OldDiam
        // gets Calc, so later saves derive its set figures again.
        const bool wasStored = std::any_of(stored.begin(), stored.end(),
                                           [&](const TProdDmdRec &s) { return l.Seq != 0 && s.Seq == l.Seq; });
        l.Posted = true;
        if (!wasStored && !l.OldDiam)
            l.Calc = true;
        l.Date = header.SetGemsDate;
        // Lines that name no setter or broken card take the header's.
        if (l.Setter == 0)
            l.Setter = header.SetterSeq;
        if (l.BrokenItem == 0)
            l.BrokenItem = header.BrokenDiams;
    }
    if (!WriteProductStones(books, p.Seq, used))
        return false;
    // Stock now moves in the header's store, and each line uses the broken item filled in above.
    for (const TProdDmdRec &l : std::as_const(used))
        if (!moveStones(books, l, 1, store, header.BrokenDiams))
            return false;
    if (!WriteSettingFeeEntry(unit, p.Seq))
        return false;
    // The product is reread after the fee entry saved it, then passed to followHandOutStore with
    // the copy taken before the changes.
    if (!ReadProduct(books, &p, p.Seq) || !followHandOutStore(books, before, p))
        return false;
    AuditSummary s;
    s.setDay(QStringLiteral("Date"), p.SetGemsDate);
    s.fields(bindingOf<TProdRec>(), p,
             {QStringLiteral("SetterSeq"), QStringLiteral("Settings"), QStringLiteral("DiamTotal"),
              QStringLiteral("SetGemsEntry"), QStringLiteral("UndCons")});
    s.note(QStringLiteral("Lines %1 weight %2").arg(used.size()).arg(AuditSummary::value(totals.setWeight)));
    return AppendAudit(unit, {post ? AuditAction::Modify : AuditAction::Save, QLatin1String(kAuditStonesOut),
                              p.Code, s.text()})
        && unit.commit();
}

} // namespace orv
