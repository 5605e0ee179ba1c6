/*
 * Builds the item movement report for one gold or diamond item card: every movement in the date
 * range, optionally for one account, followed by a closing balance row. DeclareItemMovement sets
 * the columns and titles for the mode. FillItemMovement clears the report, fills it through
 * fillGold or fillDiamond, then flushes what is left. Both fill functions gather MoveRow values
 * from several sources (payments or stone settings, invoice lines, merges, workshop records) and
 * write them in date order. A row can carry its source kind and key as hidden cells, which
 * ItemMovementSourceOf reads back for the row menu.
 */
#include "ItemMovement.h"

#include "EntryLines.h"
#include "MovementSources.h"
#include "NordaRep.h"
#include "ReportText.h"
#include "invoices/Invoice.h"
#include "posting/AccountBalances.h"
#include "posting/Entries.h"
#include "posting/Numbers.h"
#include "posting/ProductCost.h"
#include "posting/StockCards.h"
#include "shell/Books.h"
#include "store/Codecs.h"
#include "store/Cursor.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace orv {

QStringList itemMovementCaptions(bool gold)
{
    // One caption per invoice kind follows the first entry, in kind order, then the extra
    // movements of the mode.
    QStringList out{QStringLiteral("All Movements")};
    for (int k = 0; k < kInvoiceKindCount; ++k)
        out << InvoiceKindName(k);
    if (gold)
        out << QStringLiteral("Payment") << QStringLiteral("Merge");
    else
        out << QStringLiteral("Setting");
    return out;
}

QStringList itemMovementDisplayCaptions()
{
    return {QStringLiteral("Cost"), QStringLiteral("Balance Movement")};
}

void ItemMovementDefaults(Books &books, ItemMovementCriteria *c)
{
    RefreshBooksDates(books, &c->begin, &c->end);
}

QString ItemMovementRefusal(Books &books, const ItemMovementCriteria &c)
{
    return reportRangeRefusal(books, true, c.begin, c.end, 0, 0);
}

namespace {

enum GoldCol { gKind, gNum, gDate, gAccount, gWeight, gWageCost, gQty, gWage, gBalance, gColumns };
enum DiamCol { dKind, dNum, dDate, dAccount, dWeight, dAmount, dTotal, dColumns };

QString weightText(double w)
{
    // Weights always show two decimals, whatever the currency.
    return reportMoney(w, 2);
}

QString itemText(const QString &code, const QString &name)
{
    // The code alone when the name is empty; otherwise the code, two spaces, then the name.
    return name.isEmpty() ? code : code + QStringLiteral("  ") + name;
}

QString accountTitle(Books &books, int account)
{
    if (account == 0)
        return books.tr(QStringLiteral("All Accounts"));
    // Builds a full AccountTexts, one query over all accounts, for a single title.
    return AccountTexts(books).text(account);
}

// One gathered row: its cells, where it came from, and what it does to the
// item's balance.
struct MoveRow {
    // -infinity marks a beginning row, so it sorts before any real date.
    double date = 0;
    int group = 0; // equal dates keep this order (diamond mode)
    double change = 0;
    int color = 1;
    QStringList cells;
    MovementSource source;
};

QString rowText(const MoveRow &r)
{
    // Kind 0 means no source document: no hidden cells are written, and the fill loops give the
    // row no menu.
    if (r.source.kind == 0)
        return reportRow(r.cells);
    return reportRow(r.cells, {QString::number(r.source.kind), r.source.key});
}

// The gold rows in the order the report lists them: payments as read, then
// every other row before the first one dated later than itself.
class DatedRows {
public:
    void append(MoveRow r)
    {
        // m_max[i] is the latest date among the first i+1 rows. It never decreases, even when
        // appended payments are out of date order.
        m_max.push_back(m_max.empty() ? r.date : std::max(m_max.back(), r.date));
        m_rows.push_back(std::move(r));
    }
    void insertByDate(MoveRow r)
    {
        // The running maximum of the dates is ordered, and the first row
        // dated later than r is the first whose running maximum is.
        const auto at = std::upper_bound(m_max.begin(), m_max.end(), r.date);
        const auto i = at - m_max.begin();
        // Inserting r.date here keeps m_max a running maximum, because every earlier entry is at
        // most r.date and later ones were already greater. Example: appended dates 5, 3, 8 give 5,
        // 5, 8, and a row dated 6 lands after the 3 and before the 8. A second row dated 6 then
        // goes after the first, since upper_bound passes over equal values.
        m_max.insert(at, r.date);
        m_rows.insert(m_rows.begin() + i, std::move(r));
    }
    const std::vector<MoveRow> &rows() const { return m_rows; }

private:
    std::vector<MoveRow> m_rows;
    std::vector<double> m_max;
};

bool accountPasses(const ItemMovementCriteria &c, int account)
{
    // Account 0 means all accounts.
    return c.account == 0 || c.account == account;
}

void fillGold(Books &books, const ItemMovementCriteria &c, TNordaRep *rep)
{
    TGoldRec card;
    // Without the card nothing is added; FillItemMovement still flushes.
    if (!ReadGold(books, c.item, &card))
        return;
    const AccountTexts accounts(books);
    const DayRange days = DayRange::of(c.begin, c.end);
    const int decimals = CurrencyDecimals(books, 0);
    const QStringList kinds = [&] {
        QStringList k;
        for (int i = 0; i < kInvoiceKindCount; ++i)
            k << books.tr(InvoiceKindName(i));
        return k;
    }();
    // The totals start from the card's beginning weight and quantity; the wage totals start at
    // zero.
    double weightTotal = card.WeightBeg, wageCostTotal = 0, salesWage = 0, costOfSalesWage = 0;
    int qtyTotal = card.QtyBeg;
    DatedRows list;

    MoveRow begin;
    begin.date = -std::numeric_limits<double>::infinity();
    begin.change = card.WeightBeg;
    begin.cells = QStringList(gColumns - 1);
    begin.cells[gKind] = books.tr(QStringLiteral("Begining Balance"));
    begin.cells[gWeight] = weightText(card.WeightBeg);
    begin.cells[gQty] = QString::number(card.QtyBeg);
    // Appended first with -infinity, so no row inserted by date can go before it.
    list.append(begin);

    if (c.move(imExtra)) {
        const QStringList payKinds = paymentKindNames();
        Cursor pay(books.db(), QStringLiteral("FilePay"), QStringLiteral("GoldIdx"));
        if (pay.open()) {
            // Read through GoldIdx over this item only and appended in index order, not placed by
            // date. Their dates still raise the running maximum that later rows are placed
            // against.
            for (bool on = pay.setRange({c.item}, {c.item}); on; on = pay.next()) {
                const double date = pay.asDouble(QStringLiteral("Date"));
                const int account = pay.asInt(QStringLiteral("Account"));
                // A payment whose Kind flag is false is skipped, as are those outside the days or
                // the chosen account.
                if (!pay.asBool(QStringLiteral("Kind")) || !days.contains(date) || !accountPasses(c, account))
                    continue;
                // AType 1 is a receipt: it adds the weight and takes the second payment kind name.
                // Any other value subtracts the weight and takes the first name.
                const bool receipt = pay.asInt(QStringLiteral("AType")) == 1;
                const double weight = pay.asDouble(QStringLiteral("Weight"));
                MoveRow r;
                r.date = date;
                r.change = receipt ? weight : -weight;
                r.color = 2;
                r.cells = QStringList(gColumns - 1);
                r.cells[gKind] = books.tr(payKinds[receipt ? 1 : 0]);
                r.cells[gNum] = QString::number(pay.asInt(QStringLiteral("Num")));
                r.cells[gDate] = reportDay(dateFromDouble(date));
                r.cells[gAccount] = accounts.text(account);
                r.cells[gWeight] = weightText(weight);
                r.source = {int(DocumentKind::Payment), QString::number(pay.asInt(QStringLiteral("Seq")))};
                weightTotal += r.change;
                list.append(r);
            }
        }
    }

    forEachItemLine(books, int(InvItemsType::Gold), c.item, days, [&](const TInvLineRec &l) {
        // Returning false ends the scan once the report is stopped.
        if (rep->Stopped())
            return false;
        const InvoiceKind kind = InvoiceKind(l.Kind);
        // Stock invoices and out-of-range kinds are dropped before kinds[l.Kind] is indexed.
        if (kind == InvoiceKind::StockInvoice || l.Kind < 0 || l.Kind >= kInvoiceKindCount)
            return true;
        if (!c.move(imFirstKind + l.Kind) || !accountPasses(c, l.AccSeq))
            return true;
        // Wages are converted by the line's rate, so CostWage 3 at Rate 2 gives 6.
        const double wageCost = l.CostWage * l.Rate, wage = l.TotWage * l.Rate;
        MoveRow r;
        r.date = l.Date;
        r.color = 3;
        r.cells = QStringList(gColumns - 1);
        r.cells[gKind] = kinds[l.Kind];
        r.cells[gNum] = QString::number(l.Num);
        r.cells[gDate] = reportDay(dateFromDouble(l.Date));
        r.cells[gAccount] = accounts.text(l.AccSeq);
        r.cells[gWeight] = weightText(l.Weight);
        r.cells[gWageCost] = reportMoney(wageCost, decimals);
        r.cells[gQty] = reportMoney(l.Qty, 2);
        // Only these kinds show the wage cell.
        if (kind == InvoiceKind::Sales || kind == InvoiceKind::SalesReturn || kind == InvoiceKind::Replace)
            r.cells[gWage] = reportMoney(wage, decimals);
        r.source = {int(DocumentKind::Invoice), QString::number(l.InvSeq)};
        // Inward kinds add weight, quantity and wage cost; outward kinds subtract them. Sales add
        // to the sales wage and its cost, and sales returns take them back. Any other kind, such
        // as Replace, leaves the change at 0 and the totals untouched, but still gets a row.
        switch (kind) {
        case InvoiceKind::Purchase:
        case InvoiceKind::SalesReturn:
        case InvoiceKind::In:
            r.change = l.Weight;
            weightTotal += l.Weight;
            qtyTotal += l.Qty;
            wageCostTotal += wageCost;
            if (kind == InvoiceKind::SalesReturn) {
                salesWage -= wage;
                costOfSalesWage -= wageCost;
            }
            break;
        case InvoiceKind::PurchaseReturn:
        case InvoiceKind::Sales:
        case InvoiceKind::Out:
            r.change = -l.Weight;
            weightTotal -= l.Weight;
            qtyTotal -= l.Qty;
            wageCostTotal -= wageCost;
            if (kind == InvoiceKind::Sales) {
                salesWage += wage;
                costOfSalesWage += wageCost;
            }
            break;
        default:
            break;
        }
        list.insertByDate(std::move(r));
        return true;
    }, {QStringLiteral("Kind"), QStringLiteral("Num"), QStringLiteral("Date"), QStringLiteral("AccSeq"),
        QStringLiteral("InvSeq"), QStringLiteral("Qty"), QStringLiteral("Weight"), QStringLiteral("Rate"),
        QStringLiteral("TotWage"), QStringLiteral("CostWage")});

    // Merges carry no account, so they appear only when all accounts are chosen.
    if (c.move(imMerge) && c.account == 0) {
        for (const MergeMove &m : mergesFrom(books, 1, c.item, days)) {
            MoveRow r;
            r.date = m.Date;
            r.change = -m.SrcWeight;
            r.color = 4;
            r.cells = QStringList(gColumns - 1);
            r.cells[gKind] = books.tr(QStringLiteral("Merge"));
            r.cells[gNum] = QString::number(m.Num);
            r.cells[gDate] = reportDay(dateFromDouble(m.Date));
            // The account column shows the product the gold went into.
            r.cells[gAccount] = productName(books, m.Destination).text;
            r.cells[gWeight] = weightText(m.SrcWeight);
            r.cells[gQty] = QStringLiteral("1");
            r.source = {int(DocumentKind::Merge), QString::number(m.Seq)};
            weightTotal -= m.SrcWeight;
            list.insertByDate(std::move(r));
        }
    }

    if (c.moves[imAll]) {
        const QStringList names = workshopRecordNames();
        for (const WorkshopMove &w : workshopMovesOfGold(books, c.item, days)) {
            if (!accountPasses(c, w.AccSeq))
                continue;
            // The change is taken from the item. Bef 10 and Aft 12.5 give a change of 2.5, shown
            // as weight 2.5 with a row change of -2.5.
            const double change = w.AftChange - w.BefChange;
            MoveRow r;
            r.date = w.Date;
            r.change = -change;
            r.color = 4;
            r.cells = QStringList(gColumns - 1);
            r.cells[gKind] = books.tr(names.value(w.AType));
            r.cells[gNum] = QString::number(w.Num);
            r.cells[gDate] = reportDay(dateFromDouble(w.Date));
            r.cells[gAccount] = productName(books, w.ItemSeq).text;
            r.cells[gWeight] = weightText(change);
            r.source = {int(DocumentKind::WorkshopRecord), QString::number(w.Seq)};
            weightTotal -= change;
            list.insertByDate(std::move(r));
        }
    }

    double balance = 0;
    for (const MoveRow &row : list.rows()) {
        // The running balance over the ordered rows starts from the beginning weight in the first
        // row. It is appended as the last cell, gBalance.
        balance += row.change;
        MoveRow r = row;
        r.cells << weightText(balance);
        rep->AddLine(rowText(r), lkOrdinary, r.source.kind != 0 ? kItemMovementMenu : 0, r.color);
        // Flushes at 50 lines so the first screen appears early, then every 2000 lines.
        if (rep->lineCount() == 50 || rep->lineCount() % 2000 == 0)
            rep->flushLines();
    }
    // All gColumns cells, with the balance cell left empty. The weight total comes from the sums
    // made while gathering, not from the running balance.
    QStringList total(gColumns);
    total[gKind] = books.tr(QStringLiteral("Current Balance"));
    total[gWeight] = weightText(weightTotal);
    total[gWageCost] = reportMoney(wageCostTotal, decimals);
    total[gQty] = QString::number(qtyTotal);
    total[gWage] = reportMoney(salesWage, decimals);
    rep->AddLine(reportRow(total), lkHighlight, 0, 6);
    const double profit = salesWage - costOfSalesWage;
    // Shown only when the profit is not zero at two decimals; it goes in the weight column.
    if (std::abs(profit) >= 0.005) {
        QStringList p(gColumns);
        p[gKind] = books.tr(QStringLiteral("Profit"));
        p[gWeight] = reportMoney(profit, 2);
        rep->AddLine(reportRow(p), lkHighlight, 0, 6);
    }
}

void fillDiamond(Books &books, const ItemMovementCriteria &c, TNordaRep *rep)
{
    TDiamondRec card;
    if (!ReadDiamond(books, c.item, &card))
        return;
    const AccountTexts accounts(books);
    const DayRange days = DayRange::of(c.begin, c.end);
    const Settings &st = books.settings();
    const int diamCur = st.DiamCur;
    // The diamond currency's rate from the constants block, used for invoice prices in other
    // currencies.
    const double diamRate = st.block.currencyRate(diamCur);
    const int diamDecimals = CurrencyDecimals(books, diamCur);
    // Rows with equal dates keep this order: beginning, invoices, settings, broken.
    enum Group { grBegin, grInvoice, grSetting, grBroken };
    std::vector<MoveRow> rows;
    // The total starts from BegBal even when no beginning row is added.
    double weightTotal = card.BegBal;

    // A beginning row appears only when BegBal is nonzero; its total is the weight times the
    // card's price.
    if (card.BegBal != 0) {
        MoveRow r;
        r.date = -std::numeric_limits<double>::infinity();
        r.group = grBegin;
        r.cells = QStringList(dColumns);
        r.cells[dKind] = books.tr(QStringLiteral("Begining Balance"));
        r.cells[dWeight] = reportMoney(card.BegBal, 2);
        r.cells[dAmount] = reportMoney(card.CostOpen, 2);
        r.cells[dTotal] = reportMoney(card.BegBal * card.Price, 2);
        rows.push_back(r);
    }

    // The setter passes a partial account when it is that account, a main
    // account when it is the setter's father.
    TAccRec chosen;
    // A failed read of the chosen account treats it as not main, so only setters equal to it pass.
    const bool chosenIsMain = c.account != 0 && ReadAccount(books, c.account, &chosen) &&
                              chosen.Kind == int(AccountKind::Main);
    QHash<int, int> fathers;
    // Example: with main account 40 chosen, setter 41 passes when its Father is 40. Each setter's
    // father is read once and cached. An unreadable setter caches 0, which never matches, since a
    // chosen account of 0 passes everything earlier.
    auto setterPasses = [&](int setter) {
        if (c.account == 0)
            return true;
        if (!chosenIsMain)
            return setter == c.account;
        auto it = fathers.find(setter);
        if (it == fathers.end()) {
            TAccRec a;
            it = fathers.insert(setter, ReadAccount(books, setter, &a) ? a.Father : 0);
        }
        return *it == c.account;
    };

    if (c.move(imExtra)) {
        QVector<TProdDmdRec> settings, broken;
        Cursor s(books.db(), QStringLiteral("FilePrdDmd"), QStringLiteral("CalcIdx"));
        // Each range covers this item from the first to the last day, under a leading true key
        // part. Rows are built only after both ranges are read into vectors.
        if (s.open())
            for (bool on = s.setRange({true, c.item, days.first}, {true, c.item, days.last}); on; on = s.next())
                settings << stoneFromCursor(s);
        Cursor b(books.db(), QStringLiteral("FilePrdDmd"), QStringLiteral("BrokenIdx"));
        if (b.open())
            for (bool on = b.setRange({true, c.item, days.first}, {true, c.item, days.last}); on; on = b.next())
                broken << stoneFromCursor(b);
        for (const TProdDmdRec &l : settings) {
            // Filtered on the line's own date, but the row is dated and sorted by the product's
            // setGemsDate.
            if (!days.contains(l.Date) || !setterPasses(l.Setter))
                continue;
            const ProductName p = productName(books, l.ProdSeq);
            MoveRow r;
            r.date = p.setGemsDate;
            r.group = grSetting;
            r.color = 2;
            r.cells = QStringList(dColumns);
            r.cells[dKind] = books.tr(QStringLiteral("Setting"));
            r.cells[dNum] = p.code;
            r.cells[dDate] = reportDay(dateFromDouble(p.setGemsDate));
            r.cells[dAccount] = accounts.text(l.Setter);
            r.cells[dWeight] = reportMoney(l.Weight, 2);
            r.cells[dAmount] = reportMoney(l.Price, 2);
            r.cells[dTotal] = reportMoney(l.Price * l.Weight, 2);
            r.source = {int(DocumentKind::StonesOut), p.code};
            // A set line's stones left the card set or broken; the broken
            // ones come back in their own row below.
            weightTotal -= l.Posted ? l.Weight + l.BrokenWeight : l.OldWeight;
            rows.push_back(r);
        }
        const QString stoneItem = itemText(card.Code, card.Name);
        for (const TProdDmdRec &l : broken) {
            // Every line names the broken-items card; only broken stones
            // went into it.
            if (l.BrokenWeight == 0 || !days.contains(l.Date) || !setterPasses(l.Setter))
                continue;
            const ProductName p = productName(books, l.ProdSeq);
            TDiamondRec stone;
            // This card's text is reused. Another card is read for its text, and an unreadable one
            // leaves the cell empty.
            const QString stoneText = l.DiamSeq == card.Seq ? stoneItem
                                      : ReadDiamond(books, l.DiamSeq, &stone) ? itemText(stone.Code, stone.Name)
                                                                             : QString();
            MoveRow r;
            r.date = p.setGemsDate;
            r.group = grBroken;
            r.color = 4;
            r.cells = QStringList(dColumns);
            r.cells[dKind] = books.tr(QStringLiteral("Broken"));
            r.cells[dNum] = stoneText;
            r.cells[dDate] = reportDay(dateFromDouble(p.setGemsDate));
            r.cells[dAccount] = accounts.text(l.Setter);
            r.cells[dWeight] = reportMoney(l.BrokenWeight, 2);
            r.cells[dAmount] = reportMoney(l.Price, 2);
            r.cells[dTotal] = reportMoney(l.Price * l.BrokenWeight, 2);
            r.source = {int(DocumentKind::StonesOut), p.code};
            weightTotal += l.BrokenWeight;
            rows.push_back(r);
        }
    }

    forEachItemLine(books, int(InvItemsType::Diamond), c.item, days, [&](const TInvLineRec &l) {
        if (rep->Stopped())
            return false;
        if (l.Kind == int(InvoiceKind::StockInvoice) || l.Kind < 0 || l.Kind >= kInvoiceKindCount)
            return true;
        if (!c.move(imFirstKind + l.Kind) || !accountPasses(c, l.AccSeq))
            return true;
        // Prices in the diamond currency are used as they are. Others go through SafeDivide with
        // the diamond rate and the line's price times its rate.
        const double amount = l.Cur == diamCur ? l.Price : SafeDivide(diamRate, l.Price * l.Rate);
        MoveRow r;
        r.date = l.Date;
        r.group = grInvoice;
        r.color = 1;
        r.cells = QStringList(dColumns);
        r.cells[dKind] = books.tr(InvoiceKindName(l.Kind));
        r.cells[dNum] = QString::number(l.Num);
        r.cells[dDate] = reportDay(dateFromDouble(l.Date));
        r.cells[dAccount] = accounts.text(l.AccSeq);
        r.cells[dWeight] = reportMoney(l.Weight, 2);
        r.cells[dAmount] = reportMoney(amount, 2);
        r.cells[dTotal] = reportMoney(amount * l.Weight, 2);
        r.source = {int(DocumentKind::Invoice), QString::number(l.InvSeq)};
        // The same inward and outward kinds as the gold report; other kinds leave the total
        // unchanged.
        switch (InvoiceKind(l.Kind)) {
        case InvoiceKind::Purchase:
        case InvoiceKind::SalesReturn:
        case InvoiceKind::In: weightTotal += l.Weight; break;
        case InvoiceKind::PurchaseReturn:
        case InvoiceKind::Sales:
        case InvoiceKind::Out: weightTotal -= l.Weight; break;
        default: break;
        }
        rows.push_back(r);
        return true;
    });

    // Stable, so rows with equal date and group keep the order they were gathered in.
    std::stable_sort(rows.begin(), rows.end(), [](const MoveRow &a, const MoveRow &b) {
        return a.date != b.date ? a.date < b.date : a.group < b.group;
    });
    // No running balance column in this mode: rows are written as built.
    for (const MoveRow &r : rows) {
        rep->AddLine(rowText(r), lkOrdinary, r.source.kind != 0 ? kItemMovementMenu : 0, r.color);
        if (rep->lineCount() == 50 || rep->lineCount() % 2000 == 0)
            rep->flushLines();
    }
    // The cost at the end date, shown with the diamond currency's decimals, unlike the two
    // decimals used in the rows.
    const double cost = ItemCostAt(books, c.item, c.end);
    QStringList total(dColumns);
    total[dKind] = books.tr(QStringLiteral("Current Balance"));
    total[dWeight] = reportMoney(weightTotal, 2);
    total[dAmount] = reportMoney(cost, diamDecimals);
    total[dTotal] = reportMoney(cost * weightTotal, diamDecimals);
    rep->AddLine(reportRow(total), lkHighlight, 0, 5);
}

} // namespace

void DeclareItemMovement(Books &books, const ItemMovementCriteria &c, TNordaRep *rep)
{
    QString code, name;
    // Column count and titles follow GoldCol or DiamCol, so cells filled by those indexes land
    // under the right title.
    if (c.gold) {
        rep->setColCount(gColumns);
        rep->SetColTitles({QStringLiteral("Kind"), QStringLiteral("Num"), QStringLiteral("Date"),
                           QStringLiteral("Account"), QStringLiteral("Weight"), QStringLiteral("Wage Cost"),
                           QStringLiteral("Qty"), QStringLiteral("Wage"), QStringLiteral("Balance")});
        rep->SetColWidths({25, 25, 25, 50, 25, 25, 25, 25, 25});
        rep->SetColKinds({0, 0, 1, 0, 2, 2, 2, 2, 2});
        rep->SetColAligns({0, 2, 2, 0, 2, 1, 1, 1, 1});
        TGoldRec g;
        // A missing card leaves code and name empty, so the item title shows nothing after its
        // label.
        if (ReadGold(books, c.item, &g)) {
            code = g.Code;
            name = g.Name;
        }
    } else {
        rep->setColCount(dColumns);
        rep->SetColTitles({QStringLiteral("Kind"), QStringLiteral("Num"), QStringLiteral("Date"),
                           QStringLiteral("Account"), QStringLiteral("Weight"), QStringLiteral("Amount"),
                           QStringLiteral("Total")});
        rep->SetColWidths({25, 25, 25, 50, 25, 25, 25});
        rep->SetColKinds({0, 0, 1, 0, 2, 2, 2});
        rep->SetColAligns({2, 2, 2, 0, 2, 1, 1});
        TDiamondRec d;
        if (ReadDiamond(books, c.item, &d)) {
            code = d.Code;
            name = d.Name;
        }
    }
    rep->PrepareColumns();
    const QString sep = QStringLiteral(" : ");
    if (c.gold) {
        rep->AddTitle(books.tr(QStringLiteral("Gold Movement")));
        rep->AddTitle(books.tr(QStringLiteral("Account :")) + QLatin1Char(' ') + accountTitle(books, c.account));
        rep->AddTitle(reportDateLine(books, c.begin, c.end));
        rep->AddTitle(books.tr(QStringLiteral("Gold Item")) + sep + itemText(code, name));
    } else {
        rep->AddTitle(books.tr(QStringLiteral("Diamond Movement")));
        rep->AddTitle(books.tr(QStringLiteral("Account")) + sep + accountTitle(books, c.account));
        rep->AddTitle(reportDateLine(books, c.begin, c.end));
        rep->AddTitle(books.tr(QStringLiteral("Diamond Item")) + sep + itemText(code, name));
    }
}

void FillItemMovement(Books &books, const ItemMovementCriteria &c, TNordaRep *rep)
{
    // Cleared first. The fill functions flush in batches, and this last flush sends the rest.
    rep->ClearLines();
    if (c.gold)
        fillGold(books, c, rep);
    else
        fillDiamond(books, c, rep);
    rep->flushLines();
}

MovementSource ItemMovementSourceOf(const QString &lineText)
{
    // Reads back the kind and key that rowText wrote as hidden cells. A line with fewer than two
    // hidden cells, such as a beginning or total row, gives an empty source.
    const QStringList h = reportHidden(lineText);
    if (h.size() < 2)
        return {};
    return {h[0].toInt(), h[1]};
}

} // namespace orv
