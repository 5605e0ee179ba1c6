/*
 * Produces four workshop reports: created gold items, set stones, and a filtered product list,
 * each with Defaults, Refusal, Declare and Fill functions as needed. Each fill first collects
 * product Seqs from a FilePrd index key range. It then reads each product in full, applies the
 * criteria (where kAllChoice lifts a filter), adds one row for each kept product and ends with a
 * highlighted totals row. If a fill is stopped, it returns at once, without its totals row and
 * without a final flush.
 */
#include "WorkshopReports.h"

#include "EntryLines.h"
#include "MovementSources.h"
#include "NordaRep.h"
#include "ReportText.h"
#include "posting/Entries.h"
#include "posting/Numbers.h"
#include "posting/ProductCost.h"
#include "posting/StockCards.h"
#include "products/ProductPictures.h"
#include "shell/Books.h"
#include "store/Codecs.h"
#include "store/Cursor.h"

#include <QHash>

#include <algorithm>

namespace orv {

namespace {

QString day(double d)
{
    // A stored date of 0 means no date and prints as an empty cell.
    return d == 0 ? QString() : reportDay(dateFromDouble(d));
}

QString caratChoice(Books &books, int carat)
{
    return carat == kAllChoice ? books.tr(QStringLiteral("All")) : books.settings().block.carat(carat).name;
}

bool inRange(double v, bool on, double from, double to)
{
    // A filter that is off passes every value. Both bounds are inclusive, so with a range of 5 to
    // 10 a weight of 10 passes.
    return !on || (v >= from && v <= to);
}

// The Seqs of the products in a key range of an index, read before any of
// them is read in full.
QVector<int> productSeqs(Books &books, const QString &index, const QVariantList &from, const QVariantList &to)
{
    QVector<int> out;
    Cursor c(books.db(), QStringLiteral("FilePrd"), index);
    // If the index cannot be opened, the list is empty and the calling report shows only its
    // totals.
    if (!c.open())
        return out;
    for (bool on = c.setRange(from, to); on; on = c.next())
        out << c.asInt(QStringLiteral("Seq"));
    return out;
}

} // namespace

// ---- New Items (Gold) -------------------------------------------------------

void NewItemsDefaults(Books &books, NewItemsCriteria *c)
{
    RefreshBooksDates(books, &c->begin, &c->end);
}

QString NewItemsRefusal(Books &books, const NewItemsCriteria &c)
{
    return reportRangeRefusal(books, true, c.begin, c.end, 0, 0);
}

namespace {
enum NewItemsCol { niCode, niWorker, niDate, niWeight, niWage, niColumns };
}

void DeclareNewItems(Books &books, const NewItemsCriteria &c, TNordaRep *rep)
{
    rep->setColCount(niColumns);
    rep->SetColTitles({QStringLiteral("Code"), QStringLiteral("Worker"), QStringLiteral("Date"),
                       QStringLiteral("Weight"), QStringLiteral("Wage")});
    rep->SetColWidths({25, 50, 25, 25, 25});
    rep->SetColKinds({0, 0, 1, 2, 2});
    rep->SetColAligns({0, 0, 2, 1, 1});
    rep->PrepareColumns();
    rep->AddTitle(books.tr(QStringLiteral("Create Gold Items Report")));
    // A chosen worker's account text is shown, or "All Workers" when no worker is chosen.
    rep->AddTitle(c.worker ? AccountTexts(books).text(c.worker) : books.tr(QStringLiteral("All Workers")));
    rep->AddTitle(reportDateLine(books, c.begin, c.end));
}

void FillNewItems(Books &books, const NewItemsCriteria &c, TNordaRep *rep)
{
    rep->ClearLines();
    const AccountTexts accounts(books);
    const DayRange days = DayRange::of(c.begin, c.end);
    auto listed = [&](const TProdRec &p) {
        // The date must fall in the span. Products with no date at all pass only when old products
        // are wanted.
        if (!(days.contains(p.GHDate) || (p.GHDate == 0 && c.oldProducts)))
            return false;
        // Only the two workshop kinds filter; the others list every kind.
        if ((c.kind == int(TProdKind::pkDiamond) || c.kind == int(TProdKind::pkGold)) && p.Kind != c.kind)
            return false;
        if (c.carat != kAllChoice && p.Carat != c.carat)
            return false;
        if (c.worker != 0 && p.GHWorkerSeq != c.worker)
            return false;
        // Kind, carat and worker each filter only when chosen. The weight range is the last test.
        return inRange(p.GoldWeight, c.weightOn, c.weightFrom, c.weightTo);
    };
    auto row = [&](const TProdRec &p) {
        rep->AddLine(reportRow({p.Code, accounts.text(p.GHWorkerSeq), day(p.GHDate), reportMoney(p.GoldWeight, 2),
                                reportMoney(p.Handcraft, 2)}),
                     lkOrdinary, kNewItemsMenu, 1);
    };
    double weight = 0, wage = 0;
    // Quantity sums InvQty, while weight and wage add each product's own figures once, without
    // multiplying by quantity.
    qint64 qty = 0;
    // The first pass over the {true} key range makes the rows that are totalled. The totals row
    // comes between this pass and the optional pass below.
    for (int seq : productSeqs(books, QStringLiteral("KindIdx1"), {true}, {true})) {
        if (rep->Stopped())
            return;
        TProdRec p;
        if (!ReadProduct(books, &p, seq) || !listed(p))
            continue;
        row(p);
        qty += p.InvQty;
        weight += p.GoldWeight;
        wage += p.Handcraft;
    }
    rep->AddLine(reportRow({QString(), QString(), QString::number(qty), reportMoney(weight, 2), reportMoney(wage, 2)}),
                 lkHighlight, 0, 5);
    // Gold products from the {false, gold} key range are appended after the totals row and are not
    // added to any total.
    if (c.includeProducts) {
        const int gold = int(TProdKind::pkGold);
        for (int seq : productSeqs(books, QStringLiteral("KindIdx1"), {false, gold}, {false, gold})) {
            if (rep->Stopped())
                return;
            TProdRec p;
            if (ReadProduct(books, &p, seq) && listed(p))
                row(p);
        }
    }
    rep->flushLines();
}

// ---- New Items (Stones) -----------------------------------------------------

void StonesReportDefaults(Books &books, StonesReportCriteria *c)
{
    RefreshBooksDates(books, &c->begin, &c->end);
}

QString StonesReportRefusal(Books &books, const StonesReportCriteria &c)
{
    return reportRangeRefusal(books, true, c.begin, c.end, 0, 0);
}

namespace {
enum StonesCol { stCode, stSetter, stQty, stWage, stDate, stColumns };
}

void DeclareStonesReport(Books &books, const StonesReportCriteria &c, TNordaRep *rep)
{
    // Shape columns exist only with details on. Their count is clamped so the five fixed columns
    // plus the shapes never pass kMaxCols, and a negative typesCount gives no shape columns.
    const int shapes = c.details ? std::clamp(c.typesCount, 0, TNordaRep::kMaxCols - stColumns) : 0;
    QStringList titles{QStringLiteral("Code"), QStringLiteral("Setter"), QStringLiteral("Qty Used"),
                       QStringLiteral("Wage"), QStringLiteral("Date")};
    QVector<int> widths{50, 25, 25, 25, 25}, kinds{0, 0, 2, 2, 1}, aligns{0, 0, 2, 2, 2};
    // The Setter column is hidden when a single setter was chosen, since every row would show the
    // same setter.
    QVector<bool> visible{true, c.setter == 0, true, true, true};
    for (int i = 0; i < shapes; ++i) {
        titles << books.settings().block.diamondTypeName(i);
        widths << 25;
        kinds << 2;
        aligns << 2;
        visible << true;
    }
    rep->setColCount(stColumns + shapes);
    rep->SetColTitles(titles);
    rep->SetColWidths(widths);
    rep->SetColKinds(kinds);
    rep->SetColVisible(visible);
    rep->SetColAligns(aligns);
    rep->PrepareColumns();
    rep->AddTitle(books.tr(QStringLiteral("Stones Report")));
    rep->AddTitle(c.setter ? AccountTexts(books).text(c.setter) : books.tr(QStringLiteral("All Setters")));
    rep->AddTitle(reportDateLine(books, c.begin, c.end));
}

void FillStonesReport(Books &books, const StonesReportCriteria &c, TNordaRep *rep)
{
    rep->ClearLines();
    const AccountTexts accounts(books);
    const DayRange days = DayRange::of(c.begin, c.end);
    // This must match the count in DeclareStonesReport, or the rows would not match the declared
    // columns.
    const int shapes = c.details ? std::clamp(c.typesCount, 0, TNordaRep::kMaxCols - stColumns) : 0;
    QHash<int, int> shapeOf; // stone item -> its shape
    // Each stone item's shape is read once and cached. An unreadable item caches -1, which never
    // indexes a shape column.
    auto shape = [&](int item) {
        auto it = shapeOf.find(item);
        if (it == shapeOf.end()) {
            TDiamondRec d;
            it = shapeOf.insert(item, ReadDiamond(books, item, &d) ? d.Type : -1);
        }
        return *it;
    };
    QVector<double> grandShapes(shapes);
    double totalQty = 0, totalWage = 0;
    int rows = 0;
    const int diamond = int(TProdKind::pkDiamond);
    for (int seq : productSeqs(books, QStringLiteral("StonesIdx1"), {true, diamond}, {true, diamond})) {
        if (rep->Stopped())
            return;
        TProdRec p;
        if (!ReadProduct(books, &p, seq))
            continue;
        if (c.carat != kAllChoice && p.Carat != c.carat)
            continue;
        // postedBoth passes every product. Otherwise SetGemsPosted must equal the chosen posted
        // state.
        if (c.posted != postedBoth && p.SetGemsPosted != (c.posted == postedYes))
            continue;
        if (!days.contains(p.SetGemsDate) || !inRange(p.GoldWeight, c.weightOn, c.weightFrom, c.weightTo))
            continue;
        double qty = 0, wage = 0;
        QVector<double> counts(shapes);
        for (const TProdDmdRec &l : p.Stones) {
            if (c.setter != 0 && l.Setter != c.setter)
                continue;
            // Posted products count Qty, and unposted ones count OldQty. Wage is count × SetPrice
            // × SetGemsRate, so 3 stones at 2.5 with a rate of 1.2 give 9.
            const int n = p.SetGemsPosted ? l.Qty : l.OldQty;
            qty += n;
            wage += n * l.SetPrice * p.SetGemsRate;
            const int s = shapes > 0 ? shape(l.DiamSeq) : -1;
            if (s >= 0 && s < shapes) {
                counts[s] += n;
                grandShapes[s] += n;
            }
        }
        // Products with no counted stones, for example when none were placed by the chosen setter,
        // get no row and add to no total.
        if (qty <= 0)
            continue;
        QStringList f{p.Code, accounts.text(p.SetterSeq), reportMoney(qty, 2), reportMoney(wage, 2), day(p.SetGemsDate)};
        for (double n : counts)
            f << reportMoney(n, 2);
        rep->AddLine(reportRow(f), lkOrdinary, kStonesMenu, 1);
        totalQty += qty;
        totalWage += wage;
        ++rows;
    }
    // The totals row puts the number of rows in the Date column.
    QStringList f{books.tr(QStringLiteral("Totals")), QString(), reportMoney(totalQty, 2), reportMoney(totalWage, 2),
                  QString::number(rows)};
    for (double n : grandShapes)
        f << reportMoney(n, 2);
    rep->AddLine(reportRow(f), lkHighlight, 0, 5);
    rep->flushLines();
}

// ---- Product List Report ----------------------------------------------------

QStringList productListDisplayCaptions()
{
    return {QStringLiteral("Kind"),      QStringLiteral("Carat"),         QStringLiteral("Type"),
            QStringLiteral("Weight"),    QStringLiteral("Cost"),          QStringLiteral("Wage"),
            QStringLiteral("Retail"),    QStringLiteral("Qty"),           QStringLiteral("Reference"),
            QStringLiteral("Sort by code"), QStringLiteral("Gold Hand Out"), QStringLiteral("Setting"),
            QStringLiteral("Polish"),    QStringLiteral("Diamonds"),      QStringLiteral("Diamonds Cost"),
            QStringLiteral("Picture")};
}

void DeclareProductList(Books &books, const ProductListCriteria &c, TNordaRep *rep)
{
    rep->setColCount(plColumns);
    rep->SetColTitles({QStringLiteral("Code"), QStringLiteral("Kind"), QStringLiteral("Carat"),
                       QStringLiteral("Type"), QStringLiteral("Weight"), QStringLiteral("Cost"),
                       QStringLiteral("Wage"), QStringLiteral("Retail"), QStringLiteral("Qty"),
                       QStringLiteral("Reference"), QStringLiteral("Gold Hand Out"), QStringLiteral("Setting"),
                       QStringLiteral("Polish"), QStringLiteral("Diamonds"), QStringLiteral("Diamonds Cost"),
                       QStringLiteral("Picture")});
    rep->SetColWidths({25, 25, 25, 50, 25, 25, 25, 25, 25, 25, 50, 25, 25, 25, 25, 100});
    rep->SetColKinds({0, 0, 0, 0, 2, 2, 2, 2, 2, 0, 2, 2, 2, 2, 2, 5});
    // Kind, Carat and Type are shown only while that criterion is All, since a fixed choice would
    // repeat the same value on every row.
    rep->SetColVisible({true, c.kind == kAllChoice && c.show(ldKind), c.carat == kAllChoice && c.show(ldCarat),
                        c.type == kAllChoice && c.show(ldType), c.show(ldWeight), c.show(ldCost), c.show(ldWage),
                        c.show(ldRetail), c.show(ldQty), c.show(ldReference), c.show(ldHandOut), c.show(ldSetting),
                        c.show(ldPolish), c.show(ldDiamonds), c.show(ldDiamondsCost), c.show(ldPicture)});
    rep->SetColAligns({0, 0, 0, 0, 1, 1, 1, 1, 1, 0, 1, 1, 1, 1, 1, 2});
    rep->PrepareColumns();
    const ConstantsBlock &block = books.settings().block;
    const QString sep = QStringLiteral(" : "), gap = QStringLiteral("    ");
    rep->AddTitle(books.tr(QStringLiteral("Product List")));
    rep->AddTitle(books.tr(QStringLiteral("Type")) + sep +
                  (c.type == kAllChoice ? QString() : block.productTypeName(c.type)) + gap +
                  books.tr(QStringLiteral("Setter")) + sep +
                  (c.setter ? AccountTexts(books).text(c.setter) : books.tr(QStringLiteral("All Setters"))));
    rep->AddTitle(books.tr(QStringLiteral("Carat")) + sep + caratChoice(books, c.carat) + gap);
}

void FillProductList(Books &books, const ProductListCriteria &c, TNordaRep *rep)
{
    rep->ClearLines();
    const Settings &st = books.settings();
    const ConstantsBlock &block = st.block;
    const int decimals = CurrencyDecimals(books, 0);
    const int costDecimals = CurrencyDecimals(books, st.ProdCostCur);
    const int diamDecimals = CurrencyDecimals(books, st.DiamCur);
    const QDate today = books.today();
    const double defaultFactor = CaratFactor(books, st.DefCarat);
    const QStringList kinds = [&] {
        QStringList k{QStringLiteral("Diamond Product"), QStringLiteral("Gold Product"), QStringLiteral("Watch"),
                      QStringLiteral("Template"), QStringLiteral("Product")};
        for (QString &s : k)
            s = books.tr(s);
        return k;
    }();
    const ProductPictures pictures(books);
    QHash<int, double> rates;
    // Converts a currency into the product cost currency at today's rates. The cost currency
    // itself is 1.0, and every other currency's rate is computed once and cached.
    auto factorOf = [&](int cur) {
        if (cur == st.ProdCostCur)
            return 1.0;
        auto it = rates.find(cur);
        if (it == rates.end())
            it = rates.insert(cur, SafeDivide(RateAtDate(books, st.ProdCostCur, today), RateAtDate(books, cur, today)));
        return *it;
    };

    QVector<int> seqs;
    // A chosen supplier uses the supplier index. All types, or "Sort by code", use the code index.
    // A single type uses the type index. The chosen index sets the row order.
    if (c.supplier != 0)
        seqs = productSeqs(books, QStringLiteral("SupplierIdx"), {c.supplier}, {c.supplier});
    else if (c.type == kAllChoice || c.show(ldSortByCode))
        seqs = productSeqs(books, QStringLiteral("CodeIdx"), {false}, {false});
    else
        seqs = productSeqs(books, QStringLiteral("TypeIdx"), {false, c.type}, {false, c.type});

    double fine = 0, cost = 0, wage = 0, retail = 0, handOut = 0, setting = 0, polish = 0, diamonds = 0;
    qint64 qty = 0;
    int rows = 0;
    for (int seq : seqs) {
        if (rep->Stopped())
            return;
        TProdRec p;
        if (!ReadProduct(books, &p, seq))
            continue;
        if (c.fixedCostOnly && p.CostType != int(CostRule::Fixed))
            continue;
        if (c.kind != kAllChoice && p.Kind != c.kind)
            continue;
        if (c.type != kAllChoice && p.Type != c.type)
            continue;
        if (c.kind == int(TProdKind::pkWatch) && c.watchBrand != kAllChoice && p.WatchBrand != c.watchBrand)
            continue;
        if (c.carat != kAllChoice && p.Carat != c.carat)
            continue;
        if ((c.setter && p.SetterSeq != c.setter) || (c.worker && p.GHWorkerSeq != c.worker) ||
            (c.supplier && p.Supplier != c.supplier))
            continue;
        if (!inRange(p.GoldWeight, c.weightOn, c.weightFrom, c.weightTo) ||
            !inRange(p.Retail, c.priceOn, c.priceFrom, c.priceTo))
            continue;
        // Zero-quantity products need "Not available items". "Minus quantity" keeps only products
        // with a negative quantity.
        if (p.InvQty == 0 && !c.notAvailable)
            continue;
        if (c.minusQuantity && p.InvQty >= 0)
            continue;
        const double r = factorOf(p.CostCur);
        // A gold product shows its gold weight. Every other kind shows GoldWeight × GHGoldLess
        // plus Weight2 × GoldLoss2.
        const double w = p.isKind(TProdKind::pkGold) ? p.GoldWeight : p.GoldWeight * p.GHGoldLess + p.Weight2 * p.GoldLoss2;
        // Cost is taken net of tax. Cost, wage and retail are all converted into the cost currency
        // with the factor from factorOf.
        const double pCost = (p.Cost - p.Tax) * r, pWage = p.ExtrasTotal * r, pRetail = p.Retail * r;
        QStringList f(plColumns);
        f[plCode] = p.Code;
        f[plKind] = kinds.value(p.Kind);
        f[plCarat] = block.carat(p.Carat).name;
        f[plType] = p.isKind(TProdKind::pkWatch) ? block.watchTypeName(p.WatchBrand) : block.productTypeName(p.Type);
        f[plWeight] = reportMoney(w, block.weightDecimals());
        f[plCost] = reportMoney(pCost, decimals);
        f[plWage] = reportMoney(pWage, decimals);
        f[plRetail] = reportMoney(pRetail, decimals);
        f[plQty] = QString::number(p.InvQty);
        f[plReference] = p.Ref;
        f[plHandOut] = reportMoney(p.Handcraft, costDecimals);
        f[plSetting] = reportMoney(p.Settings, costDecimals);
        f[plPolish] = reportMoney(p.Polish, costDecimals);
        f[plDiamondsCost] = reportMoney(p.DiamTotal, diamDecimals);
        // The picture's file is looked up only when the Picture column is shown.
        if (c.show(ldPicture))
            f[plPicture] = pictures.photoFile(p.Code);
        rep->AddLine(reportRow(f), lkOrdinary, kProductListMenu, 1);
        ++rows;
        // Most totals are multiplied by InvQty. Retail instead adds the converted price once for
        // each row.
        fine += SafeDivide(defaultFactor, w * CaratFactor(books, p.Carat)) * p.InvQty;
        cost += pCost * p.InvQty;
        wage += pWage * p.InvQty;
        retail += pRetail;
        qty += p.InvQty;
        handOut += p.Handcraft * p.InvQty;
        setting += p.Settings * p.InvQty;
        polish += p.Polish * p.InvQty;
        diamonds += p.DiamTotal * p.InvQty;
        // Flushes every 200 rows, so long lists hand their lines over in batches.
        if (rows % 200 == 0)
            rep->flushLines();
    }
    QStringList f(plColumns);
    f[plCode] = books.tr(QStringLiteral("Total"));
    // The totals row shows the number of rows in the Carat column.
    f[plCarat] = QString::number(rows);
    f[plWeight] = reportMoney(fine, block.weightDecimals());
    f[plCost] = reportMoney(cost, decimals);
    f[plWage] = reportMoney(wage, decimals);
    f[plRetail] = reportMoney(retail, decimals);
    f[plQty] = QString::number(qty);
    f[plHandOut] = reportMoney(handOut, costDecimals);
    f[plSetting] = reportMoney(setting, costDecimals);
    f[plPolish] = reportMoney(polish, costDecimals);
    f[plDiamondsCost] = reportMoney(diamonds, diamDecimals);
    rep->AddLine(reportRow(f), lkHighlight, 0, 5);
    rep->flushLines();
}

QString ProductListCodeOf(const QString &lineText)
{
    // Returns the first cell's text up to the hidden-data separator, which is the product's code.
    return TNordaRep::field(TLine{lineText}, 0).section(TNordaRep::kHiddenDataSeparator, 0, 0);
}

} // namespace orv
