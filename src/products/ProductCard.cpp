/*
 * Backs the product card form: a product record plus editable grid rows for stones, five expense
 * rows, three gold rows and a gold-item page. fillFromRecord spreads the record into those rows,
 * each setter keeps its row's total in step, recalculate derives cost, whole price, retail and the
 * retail/cost factor, and fillRecord writes the rows back before store saves them. Against
 * m_loaded (after load) or m_fresh (after startNew), changed() reports whether the user has edited
 * the card. labelTexts turns the card's values into the label's Var0..Var18 texts. The free
 * functions find a product by serial, build label texts without a form, and delete a product card
 * with its dependent rows and an audit entry.
 */
#include "ProductCard.h"

#include "posting/PostingAudit.h"

#include "posting/Numbers.h"
#include "posting/Posting.h"
#include "posting/ProductCost.h"
#include "posting/StockCardStore.h"
#include "posting/StockCards.h"
#include "posting/StockCursors.h"
#include "shell/Books.h"
#include "shell/Rights.h"
#include "store/Cursor.h"
#include "store/Prompt.h"

#include <cmath>

namespace orv {

namespace {

// Indexed by the stone item's Clarity and Color numbers; index 0 gives an empty name.
const char *const kClarities[] = {"", "FL", "IF", "VVS1", "VVS2", "VS1", "VS2", "SI1", "SI2", "P1", "P2", "P3"};
const char *const kColours[] = {"", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M", "N-O", "P-R", "S-Z", "Fancy"};

template <size_t N>
QString listEntry(const char *const (&list)[N], int i)
{
    // An index outside the list gives an empty string rather than reading past the array.
    return i >= 0 && i < int(N) ? QLatin1String(list[i]) : QString();
}

double roundEven(double v) { return RoundTo(0, v, Halves::ToEven); }

// "1.50" -> "1.5": the label's wage drops one trailing zero.
QString wageText(double v)
{
    // Only one zero goes: "2.00" becomes "2.0" and "1.25" stays as it is.
    QString t = QString::number(v, 'f', 2);
    if (t.endsWith(QLatin1Char('0')))
        t.chop(1);
    return t;
}

} // namespace

ProductCard::ProductCard(Books &books)
    : m_books(books)
{
    // startNew then resets the record to a new product with no class chosen (Type -1).
    startNew();
}

bool ProductCard::isDiamondOrWatch() const { return rec.isKind(TProdKind::pkDiamond) || rec.isKind(TProdKind::pkWatch); }
bool ProductCard::isGold() const { return rec.isKind(TProdKind::pkGold); }

double ProductCard::rateToday(int cur) const { return RateAtDate(m_books, cur, m_books.today()); }

// Today's sale price of a gram of the carat, in the card's cost currency.
double ProductCard::todaysCaratPrice(int carat) const
{
    const QDate today = m_books.today();
    // SafeDivide takes the divisor first throughout this file, so this is price × goldRate /
    // costRate: a price of 60 with rates 3 and 1.5 gives 120.
    double price = GoldPriceAt(m_books, 2, carat, today);
    const int goldCur = m_books.settings().block.goldCurrency();
    if (rec.CostCur != goldCur)
        price = SafeDivide(rateToday(rec.CostCur), price * rateToday(goldCur));
    return price;
}

void ProductCard::startNew()
{
    // Saved before NewProductRecord replaces rec, so they can carry over to the next new card.
    const int kind = rec.Kind;
    const int type = rec.Type;
    const int carat = rec.Carat;
    const int costCur = rec.CostCur;
    TProdRec p = NewProductRecord(m_books);
    if (m_started) {
        // The card keeps the kind, class, carat and cost currency chosen.
        p.Kind = kind;
        p.Type = m_books.settings().block.option(OptionFlag::ClearProductTypeAfterSave) ? -1 : type;
        // A negative carat falls back to 0.
        p.Carat = carat >= 0 ? carat : 0;
        p.CostCur = costCur;
    } else {
        p.Type = -1;
    }
    if (p.isKind(TProdKind::pkProduct))
        p.CostType = int(CostRule::Fixed);
    rec = p;
    rec.Price = todaysCaratPrice(rec.Carat);
    // The second gold row starts at the carat price plus the configured chain price, with a loss
    // factor of 1.
    rec.GoldPrice2 = rec.Price + m_books.settings().block.chainPrice();
    rec.GoldLoss2 = 1;
    // A default m_loaded means changed() compares against m_fresh, taken below after recalculation
    // so a new untouched card reports no change.
    m_loaded = TProdRec();
    stones.clear();
    fillFromRecord();
    recalculate();
    m_fresh = rec;
    m_started = true;
}

bool ProductCard::load(int seq)
{
    TProdRec p;
    if (!ReadProduct(m_books, &p, seq))
        return false;
    rec = p;
    // Kept unchanged for changed() and for the Seq that store(true) writes back.
    m_loaded = p;
    stones.clear();
    for (const TProdDmdRec &line : std::as_const(rec.Stones)) {
        CardStone s;
        s.line = line;
        readStoneItem(s);
        lineTotal(s);
        stones << s;
    }
    fillFromRecord();
    recalculate();
    return true;
}

void ProductCard::readStoneItem(CardStone &s)
{
    // The display fields are cleared first, so a line with no item or with an unreadable item
    // shows blanks.
    s.itemClass = 0;
    s.itemCode.clear();
    s.printName.clear();
    s.grade.clear();
    TDiamondRec item;
    if (s.line.DiamSeq == 0)
        return;
    if (!ReadDiamond(m_books, s.line.DiamSeq, &item)) {
        m_books.prompt().error(m_books.tr(QStringLiteral("Error in read record.")));
        return;
    }
    s.itemClass = item.Class;
    s.itemCode = item.Code;
    s.printName = item.PrintName;
    s.grade = listEntry(kClarities, item.Clarity);
    // Clarity 5 and colour 2 give "VS1  (E)"; colour 0 adds nothing.
    if (item.Color != 0)
        s.grade += QStringLiteral("  (") + listEntry(kColours, item.Color) + QLatin1Char(')');
}

void ProductCard::lineTotal(CardStone &s) const
{
    s.total = s.line.Price * s.line.Weight;
    // This rounds halves up (52.5 becomes 53), unlike roundEven in the gold rows: 0.35 ct at 150
    // gives 52.5.
    if (m_books.settings().block.roundingCost())
        s.total = std::floor(s.total + 0.5);
}

void ProductCard::goldRowTotal(int row)
{
    CardGold &g = gold[row];
    const double t = g.weight * g.loss * g.price;
    // 10 g × loss 1.05 × 50 gives 525; with cost rounding the result is a whole number rounded to
    // even, otherwise it keeps 2 decimals.
    g.total = m_books.settings().block.roundingCost() ? roundEven(t) : RoundTo(2, t);
}

void ProductCard::fillFromRecord()
{
    const double costRate = rateToday(rec.CostCur);
    expenses[ExHandcraft] = {rec.Handcraft, rec.GHRate, 0, rec.GHWorkerSeq};
    expenses[ExSetting] = {rec.Settings, rec.SetGemsRate, 0, rec.SetterSeq};
    // Polish, tax and others take today's rate of the cost currency, not a stored rate.
    expenses[ExPolish] = {rec.Polish, costRate, 0, 0};
    expenses[ExTax] = {rec.Tax, costRate, 0, 0};
    expenses[ExOthers] = {rec.Others, costRate, 0, 0};
    for (CardExpense &e : expenses)
        e.total = e.amount * e.rate;

    gold[GoldMain] = {rec.GHGoldLess, rec.GoldWeight, rec.Price, 0};
    // A stored second loss of 0 reads as 1, so that row's total isn't zeroed.
    gold[GoldSecond] = {rec.GoldLoss2 == 0 ? 1 : rec.GoldLoss2, rec.Weight2, rec.GoldPrice2, 0};
    // The net row carries only a weight: its price is 0, so its total stays 0, and recalculate
    // adds only the main and second rows.
    gold[GoldNet] = {1, rec.RealWeight, 0, 0};
    for (int r = 0; r < kGoldRows; ++r)
        goldRowTotal(r);

    CardGoldPage &g = goldPage;
    g.weight = rec.GoldWeight;
    g.price = rec.Price;
    g.loss = rec.GHGoldLess;
    g.totalWage = rec.Handcraft;
    g.others = rec.Others;
    g.retailWage = rec.WageSale;
    g.retailGramWage = SafeDivide(g.weight, rec.WageSale);
    if (rec.WageType == 1)
        g.gramWage = rec.Multi ? SafeDivide(double(rec.InvQty), rec.Handcraft) : rec.Handcraft;
    else
        g.gramWage = SafeDivide(g.weight, rec.Handcraft);
    // With a calculated retail price, the retail wages are the cost wages times GoldRetPerAdd.
    if (rec.PriceType == int(CostRule::Calculated)) {
        const double f = m_books.settings().GoldRetPerAdd;
        g.retailWage = g.totalWage * f;
        g.retailGramWage = g.gramWage * f;
    }

    // With a sold currency, SoldPrice is held in that currency and the local price is price ×
    // rate; otherwise SoldPrice is local and the shown price is divided by the rate.
    if (rec.SoldCur != 0) {
        soldPriceShown = rec.SoldPrice;
        soldPriceLocal = rec.SoldPrice * rec.SoldRate;
    } else {
        soldPriceLocal = rec.SoldPrice;
        soldPriceShown = SafeDivide(rec.SoldRate, rec.SoldPrice);
    }
}

void ProductCard::recalculate()
{
    // A negative cost currency leaves every derived value as it was.
    if (rec.CostCur < 0)
        return;
    const Settings &st = m_books.settings();
    const bool rounding = st.block.roundingCost();

    diamondCount = 0;
    diamondWeight = diamondCost = stonesCost = 0;
    for (const CardStone &s : std::as_const(stones)) {
        if (!s.line.used())
            continue;
        // Only diamond-class lines count toward the stone count and weight. Solitaire lines add to
        // stonesCost, and every other class adds to diamondCost.
        if (s.itemClass == int(ItemClass::Diamond)) {
            diamondCount += s.line.Qty;
            diamondWeight += s.line.Weight;
        }
        if (s.itemClass == int(ItemClass::Solitaire))
            stonesCost += s.total;
        else
            diamondCost += s.total;
    }
    diamondCost = RoundTo(3, diamondCost);
    stonesCost = RoundTo(3, stonesCost);
    diamondWeight = RoundTo(3, diamondWeight);

    double cost = rec.Cost;
    wholePrice = 0;
    if (isDiamondOrWatch()) {
        if (rec.CostType == int(CostRule::Calculated)) {
            double sum = 0;
            for (const CardExpense &e : expenses)
                sum += rec.CostCur == rec.GHCur ? e.amount : e.amount * e.rate;
            sum += gold[GoldMain].total + gold[GoldSecond].total;
            double stonesValue = diamondCost + stonesCost;
            // Stone prices are kept in DiamCur and are converted only when the card's cost
            // currency differs.
            if (rec.CostCur != st.DiamCur)
                stonesValue *= rateToday(st.DiamCur);
            cost = sum + stonesValue;
        }
        const double f = rec.isKind(TProdKind::pkDiamond) ? st.WholeP : st.WWholePer;
        wholePrice = roundEven(cost * f);
    } else if (isGold()) {
        cost = goldPage.weight * goldPage.price + goldPage.totalWage;
    }
    // Retail below is figured from the cost before rounding, so rounding isn't compounded.
    const double unrounded = cost;
    rec.Cost = rounding ? roundEven(cost) : cost;

    if (rec.PriceType == int(CostRule::Calculated)) {
        if (rec.isKind(TProdKind::pkDiamond))
            rec.Retail = roundEven(unrounded * st.RetailP);
        else if (rec.isKind(TProdKind::pkWatch))
            rec.Retail = roundEven(unrounded * st.WRetailPer);
    }

    CardGoldPage &g = goldPage;
    if (isGold()) {
        if (rec.PriceType == int(CostRule::Calculated)) {
            g.retailWage = (g.totalWage + g.others) * st.GoldRetPerAdd;
            g.retailGramWage = SafeDivide(g.weight, g.retailWage);
        }
        const double goldValue = g.weight * g.price;
        g.goldRetail = (st.block.goldLossForGoldItems() ? goldValue * g.loss : goldValue) + g.retailWage;
        g.percent = SafeDivide(g.totalWage, g.retailWage);
    }

    // The factor is Retail/Cost, and setPercent multiplies it back: Cost 1000 and Retail 1500 give
    // 1.5 and Retail 1500 again, while localRetail is refreshed from today's rate.
    setPercent(SafeDivide(rec.Cost, rec.Retail));
}

void ProductCard::setPercent(double value)
{
    percent = value;
    // The factor multiplies cost; 1.5 means retail is one and a half times the cost.
    rec.Retail = percent * rec.Cost;
    localRetail = rec.Retail * rateToday(rec.CostCur);
}

double ProductCard::mainRetail() const { return isGold() ? goldPage.goldRetail : rec.Retail; }

// ---- grid edits ---------------------------------------------------------

bool ProductCard::stonesEditable() const
{
    return rec.inStock() && rec.Deleted && !unpostOffered();
}

bool ProductCard::stoneEditable(int row) const
{
    if (!stonesEditable())
        return false;
    // Rows past the end (new lines) are editable; an existing line marked Calc is not.
    return row < 0 || row >= stones.size() || !stones[row].line.Calc;
}

bool ProductCard::setStoneItem(int row, int diamSeq)
{
    // Blank lines dated today are added up to the requested row, but never past kMaxProductStones,
    // so a row beyond that cap returns false.
    while (stones.size() <= row && stones.size() < kMaxProductStones) {
        CardStone s;
        s.line.Date = toDateTimeDouble(m_books.today());
        stones << s;
    }
    if (row < 0 || row >= stones.size())
        return false;
    CardStone &s = stones[row];
    // Set before the item is read, so the line keeps the new DiamSeq even when the read below
    // fails.
    s.line.DiamSeq = diamSeq;
    TDiamondRec item;
    if (diamSeq != 0 && !ReadDiamond(m_books, diamSeq, &item))
        return false;
    readStoneItem(s);
    // The item's price is copied only into a line without one, so a price already typed is kept.
    if (diamSeq != 0 && s.line.Price == 0) {
        s.line.Price = item.Price;
        lineTotal(s);
    }
    return true;
}

void ProductCard::setStoneWeight(int row, double weight)
{
    if (row < 0 || row >= stones.size())
        return;
    stones[row].line.Weight = weight;
    lineTotal(stones[row]);
}

void ProductCard::setStonePrice(int row, double price)
{
    if (row < 0 || row >= stones.size())
        return;
    stones[row].line.Price = price;
    lineTotal(stones[row]);
}

void ProductCard::setStoneQty(int row, int qty)
{
    // Quantity isn't part of the line total, so the total is left alone.
    if (row >= 0 && row < stones.size())
        stones[row].line.Qty = qty;
}

void ProductCard::setStoneTotal(int row, double total)
{
    // Overrides the total only until the next weight or price edit, or a reload, recomputes it
    // through lineTotal.
    if (row >= 0 && row < stones.size())
        stones[row].total = total;
}

bool ProductCard::expenseEditable(int row) const
{
    switch (row) {
    // Handcraft and setting lock once their workshop entry exists.
    case ExHandcraft: return rec.GHEntry == 0;
    case ExSetting: return rec.SetGemsEntry == 0;
    case ExPolish:
    case ExOthers: return !unpostOffered();
    default: return true;
    }
}

void ProductCard::setExpenseAmount(int row, double amount)
{
    CardExpense &e = expenses[row];
    e.amount = amount;
    e.total = e.amount * e.rate;
}

void ProductCard::setExpenseRate(int row, double rate)
{
    CardExpense &e = expenses[row];
    e.rate = rate;
    e.total = e.amount * e.rate;
}

void ProductCard::setExpenseTotal(int row, double total)
{
    CardExpense &e = expenses[row];
    e.total = total;
    // Amount 100 with total 350 gives a rate of 3.5, so the total stays amount × rate.
    e.rate = SafeDivide(e.amount, total);
}

void ProductCard::setGoldWeight(int row, double weight)
{
    gold[row].weight = weight;
    goldRowTotal(row);
}

void ProductCard::setGoldLoss(int row, double loss)
{
    gold[row].loss = loss;
    goldRowTotal(row);
}

void ProductCard::setGoldPrice(int row, double price)
{
    gold[row].price = price;
    // A price of 0 means "use today's price for the card's carat".
    if (price == 0)
        gold[row].price = todaysCaratPrice(rec.Carat);
    goldRowTotal(row);
}

void ProductCard::setGoldTotal(int row, double total)
{
    CardGold &g = gold[row];
    // The typed total sets a rounded price, and the total is then recomputed from it: 10 g × 1.05
    // with 530 gives price 50, so the total becomes 525.
    g.price = roundEven(SafeDivide(g.weight * g.loss, total));
    if (g.price == 0)
        g.price = todaysCaratPrice(rec.Carat);
    goldRowTotal(row);
}

void ProductCard::setCarat(int carat)
{
    rec.Carat = carat;
    const double price = todaysCaratPrice(carat);
    // Gold items keep their price on the gold page; other kinds keep it in the main gold row.
    if (isGold()) {
        goldPage.price = price;
    } else {
        gold[GoldMain].price = price;
        goldRowTotal(GoldMain);
    }
}

void ProductCard::setGramWage(double v)
{
    goldPage.gramWage = v;
    // Each wage setter keeps its pair in step through the weight, so the gram wage times the
    // weight always equals the total wage.
    goldPage.totalWage = v * goldPage.weight;
}

void ProductCard::setTotalWage(double v)
{
    goldPage.totalWage = v;
    goldPage.gramWage = SafeDivide(goldPage.weight, v);
}

void ProductCard::setRetailGramWage(double v)
{
    goldPage.retailGramWage = v;
    goldPage.retailWage = v * goldPage.weight;
}

void ProductCard::setRetailWage(double v)
{
    goldPage.retailWage = v;
    goldPage.retailGramWage = SafeDivide(goldPage.weight, v);
}

void ProductCard::setCostCurrency(int cur)
{
    rec.CostCur = cur;
    // With ProdCostCur set, the workshop currencies follow the cost currency.
    if (m_books.settings().ProdCostCur != 0) {
        rec.GHCur = cur;
        rec.SetGemsCur = cur;
    }
    const double r = rateToday(cur);
    // These three rows take the new currency's rate, and their totals are recomputed.
    for (int row : {ExPolish, ExTax, ExOthers})
        setExpenseRate(row, r);
}

// ---- summaries and label --------------------------------------------------

QVector<StoneGroup> ProductCard::summaryGroups() const
{
    QVector<StoneGroup> groups;
    for (const CardStone &s : stones) {
        if (!s.line.used())
            continue;
        // Stones are grouped by print name in first-seen order; quantity and weight add up, while
        // price and grade come from the first stone of each group.
        auto g = std::find_if(groups.begin(), groups.end(),
                              [&](const StoneGroup &x) { return x.printName == s.printName; });
        if (g == groups.end()) {
            // At most five groups: a stone with a sixth name is left out of every group.
            if (groups.size() == 5)
                continue;
            groups << StoneGroup{s.printName, 0, 0, s.line.Price, s.grade};
            g = groups.end() - 1;
        }
        g->qty += s.line.Qty;
        g->weight += s.line.Weight;
    }
    return groups;
}

QStringList ProductCard::labelTexts() const
{
    const Settings &st = m_books.settings();
    // Nineteen empty texts, one per label variable, so any variable not set here stays empty.
    QStringList v(19);
    const int wd = st.block.weightDecimals();
    v[0] = QString::number(goldPage.weight, 'f', wd);
    if (rec.SetterSeq != 0) {
        Cursor acc(m_books.db(), QStringLiteral("FileAcc"), QStringLiteral("SeqIdx"));
        if (acc.open() && acc.findKey({rec.SetterSeq}))
            v[1] = acc.asString(QStringLiteral("Code"));
    }
    // A gram wage of 150 gives 1.5, then "1.5", and is framed as "11.51"; WageType 1 frames it
    // with "2" instead.
    const QString wage = wageText(roundEven(goldPage.gramWage) / 100.0);
    v[2] = rec.WageType == 1 ? QStringLiteral("2") + wage + QStringLiteral("2")
                             : QStringLiteral("1") + wage + QStringLiteral("1");
    v[3] = rec.Code;
    v[4] = rec.BarCode;
    const QVector<StoneGroup> groups = summaryGroups();
    // The five groups fill Var5, Var6, Var7, Var15 and Var16 in that order.
    const int varOfGroup[] = {5, 6, 7, 15, 16};
    for (int i = 0; i < 5; ++i) {
        if (i >= groups.size())
            continue;
        const StoneGroup &g = groups[i];
        if (g.qty + g.weight <= 0)
            continue;
        // Qty 3, "RD", 0.45 and "VS1" give "3 RD 0.45 Ct. VS1"; with no grade, the trailing space
        // is trimmed.
        v[varOfGroup[i]] = QStringLiteral("%1 %2 %3 Ct. %4")
                          .arg(g.qty)
                          .arg(g.printName, QString::number(g.weight, 'f', 2), g.grade)
                          .trimmed();
    }
    v[8] = QString::number(roundEven(rec.Retail), 'f', 0);
    v[9] = QString::number(roundEven(localRetail), 'f', 0);
    v[10] = QString::number(diamondWeight, 'f', wd);
    v[11] = QString::number(roundEven(rec.Cost * 2), 'f', 0);
    v[12] = QString::number(roundEven(wholePrice), 'f', 0);
    v[13] = st.block.carat(rec.Carat).name.trimmed();
    v[14] = rec.Remarks;
    v[17] = QString::number(std::trunc(localRetail / 100.0), 'f', 0);
    // Var18 is shown on the card only, as the label template receives Var0..Var17.
    v[18] = QString::number(roundEven(rec.Retail / 100.0), 'f', 0);
    return v;
}

int ProductBySerial(Books &books, const QString &serial)
{
    // Returns 0 both for a blank serial and when no product has it.
    if (serial.trimmed().isEmpty())
        return 0;
    Cursor c(books.db(), QStringLiteral("FilePrd"), QStringLiteral("SNIdx"));
    return c.open() && c.findKey({serial.trimmed()}) ? c.asInt(QStringLiteral("Seq")) : 0;
}

QStringList ProductLabelTexts(Books &books, int productSeq)
{
    ProductCard card(books);
    // An unknown product gives an empty list, not nineteen empty texts.
    if (!card.load(productSeq))
        return {};
    return card.labelTexts();
}

// ---- unpost, change check, store --------------------------------------------

bool ProductCard::unpostOffered() const { return rec.SetGemsEntry != 0 && rec.InvQty == 1 && !rec.UndCons; }

bool ProductCard::unpost()
{
    if (!rec.Sold && !rec.Deleted) {
        m_books.prompt().error(m_books.tr(QStringLiteral("Check sold or deleted")));
        return false;
    }
    // Only the in-memory record changes; the card must be stored for the unposting to last.
    rec.SetGemsPosted = false;
    rec.GHPosted = false;
    rec.UndCons = true;
    return true;
}

bool ProductCard::changed() const
{
    // After load this compares with the stored product, and on a new card with the record startNew
    // prepared.
    const TProdRec &o = hasLoaded() ? m_loaded : m_fresh;
    const bool caratCounts = rec.Kind >= 0 && rec.Kind <= 2;
    // Gold items are compared through the gold page and other kinds through the grid rows, as
    // fillRecord stores them.
    const double weight = isGold() ? goldPage.weight : gold[GoldMain].weight;
    const double handcraft = isGold() ? goldPage.totalWage : expenses[ExHandcraft].amount;
    const double others = isGold() ? goldPage.others : expenses[ExOthers].amount;
    return rec.Code != o.Code || rec.Name != o.Name || rec.Name2 != o.Name2 || rec.Remarks != o.Remarks
           || rec.BarCode != o.BarCode || weight != o.GoldWeight || expenses[ExSetting].amount != o.Settings
           || handcraft != o.Handcraft || expenses[ExPolish].amount != o.Polish || others != o.Others
           || expenses[ExTax].amount != o.Tax || rec.Multi != o.Multi || (caratCounts && rec.Carat != o.Carat);
}

void ProductCard::fillRecord()
{
    const Settings &st = m_books.settings();
    rec.Handcraft = expenses[ExHandcraft].amount;
    rec.Settings = expenses[ExSetting].amount;
    rec.Polish = expenses[ExPolish].amount;
    rec.Tax = expenses[ExTax].amount;
    rec.Others = expenses[ExOthers].amount;
    rec.GHRate = expenses[ExHandcraft].rate;
    rec.SetGemsRate = expenses[ExSetting].rate;
    rec.GHWorkerSeq = expenses[ExHandcraft].account;
    rec.SetterSeq = expenses[ExSetting].account;
    if (st.ProdCostCur != 0 && rec.CostCur != 0)
        rec.GHCur = rec.SetGemsCur = rec.CostCur;
    // Gold items take their wage, others, weight, loss and price from the gold page, overriding
    // the expense rows set above, and polish is zeroed.
    if (isGold()) {
        rec.Handcraft = goldPage.totalWage;
        rec.Others = goldPage.others;
        rec.WageSale = goldPage.retailWage;
        rec.Polish = 0;
        rec.GoldWeight = goldPage.weight;
        rec.GHGoldLess = goldPage.loss;
        rec.Price = goldPage.price;
    } else {
        rec.GoldWeight = gold[GoldMain].weight;
        rec.GHGoldLess = gold[GoldMain].loss;
        rec.Price = gold[GoldMain].price;
        rec.Weight2 = gold[GoldSecond].weight;
        rec.GoldLoss2 = gold[GoldSecond].loss;
        rec.GoldPrice2 = gold[GoldSecond].price;
        rec.RealWeight = gold[GoldNet].weight;
    }
    rec.DiamTotal = diamondCost;
    rec.Stones.clear();
    // Unused stone lines are not stored.
    for (const CardStone &s : std::as_const(stones))
        if (s.line.used())
            rec.Stones << s.line;
    if (rec.SoldCur != 0)
        rec.SoldPrice = soldPriceShown;
    else
        rec.SoldPrice = soldPriceLocal;
}

bool ProductCard::store(bool modify)
{
    // Modifying needs a loaded product, whose Seq is written back below.
    if (modify && !hasLoaded())
        return false;
    recalculate();
    // Taken before fillRecord and the multi-product zeroing, so a failed store hands the user back
    // the card as they typed it.
    const TProdRec typed = rec;
    fillRecord();
    // A new multi product is stored with no gold weight, handcraft or others.
    if (!modify && rec.Multi) {
        rec.GoldWeight = 0;
        rec.Handcraft = 0;
        rec.Others = 0;
        goldPage.gramWage = 0;
    }
    if (modify)
        rec.Seq = m_loaded.Seq;
    else
        rec.Seq = 0;
    if (!StoreProductCard(m_books, rec, modify)) {
        rec = typed;
        return false;
    }
    return true;
}

// ---- delete -------------------------------------------------------------

bool DeleteProductCard(Books &books, int seq)
{
    if (seq == 0)
        return false;
    if (!requireRight(books, right::deleteOf(right::ProductCard)))
        return false;
    TProdRec p;
    if (!ReadProduct(books, &p, seq))
        return false;
    // A piece the workshop posted or a document refers to stays.
    if (p.GHEntry != 0 || p.SetGemsEntry != 0)
        return false;
    // The five workshop operations each keep their own AType.
    for (int operation = 0; operation <= 4; ++operation)
        if (AnyRowInRange(books, "FileSCh", "ProdIdx", {operation, seq}))
            return false;
    for (int type : {2, 3})
        if (AnyRowInRange(books, "FileInvD", "ProdIdx", {type, seq}))
            return false;
    // The user confirms only after every check has passed and before the transaction begins.
    if (!books.prompt().confirmation(books.tr(QStringLiteral("Are you sure Delete ?"))))
        return false;
    PostingUnit unit(books);
    if (unit.begin() != SaveStart::Started)
        return false;
    Cursor prd(books.db(), QStringLiteral("FilePrd"), QStringLiteral("SeqIdx"));
    if (!prd.open() || !prd.findKey({seq}))
        return false;
    // The product row goes only after its stone lines, helper rows, inventory rows and package
    // slot are removed; the chain stops at the first failure.
    const bool ok = RemoveRowsInRange(books, "FilePrdDmd", "LinkIdx", seq)
                    && RemoveRowsInRange(books, "FileProdHlp", "ProdSeqIdx", seq)
                    && RemoveRowsInRange(books, "FilePrdInv", "ProdIdx", seq)
                    && RemoveProductFromPackage(books, seq, p.PackSeq) && prd.findKey({seq}) && prd.remove();
    AuditSummary s;
    // The summary is made from the record read before deletion, so it records the deleted values.
    s.fields(bindingOf<TProdRec>(), p,
             {QStringLiteral("Name"), QStringLiteral("Kind"), QStringLiteral("Weight"), QStringLiteral("GoldWeight"),
              QStringLiteral("Cost"), QStringLiteral("Retail")});
    // When any step fails, the unit is never committed and goes out of scope uncommitted, so
    // nothing is removed.
    return ok && AppendAudit(unit, {AuditAction::Delete, QLatin1String(audit::kProduct), p.Code, s.text()})
        && unit.commit();
}

} // namespace orv
