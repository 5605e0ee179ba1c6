/*
 * Produces the Stock report from a single valuation. The defaults take the books' span, the
 * default carat, a gold price derived for that carat, the diamond rate at the end date and the
 * product cost currency. The fill calls StockValuation once at the end date with the chosen price
 * and carat factor. It prints one row for each kind of stock whose value is non-zero, in gold,
 * value and cost columns, then a totals row, and returns the valuation to the caller.
 */
#include "StockReport.h"

#include "NordaRep.h"
#include "ReportText.h"
#include "posting/Entries.h"
#include "posting/Numbers.h"
#include "posting/ProductCost.h"
#include "shell/Books.h"

namespace orv {

double StockReportGoldPrice(Books &books, int carat)
{
    // Today's price from GoldPriceAt for carat index 0, with selector argument 2, scaled by the
    // chosen carat's factor.
    const double price = GoldPriceAt(books, 2, 0, books.today()) * CaratFactor(books, carat);
    // Combines the carat-0 factor with that price through SafeDivide and rounds to 2 decimals.
    // SafeDivide keeps a zero price from failing.
    return RoundTo(2, SafeDivide(CaratFactor(books, 0), price));
}

void StockReportDefaults(Books &books, StockReportCriteria *c)
{
    RefreshBooksDates(books, &c->begin, &c->end);
    // The carat must be set before goldPrice, because the price is derived from it. In the same
    // way, end is filled before the diamond rate is read at that date.
    c->carat = books.settings().workDefCarat();
    c->goldPrice = StockReportGoldPrice(books, c->carat);
    c->diamondRate = RoundTo(2, RateAtDate(books, books.settings().DiamCur, c->end));
    c->currency = books.settings().ProdCostCur;
}

void DeclareStockReport(Books &books, const StockReportCriteria &c, TNordaRep *rep)
{
    rep->setColCount(4);
    rep->SetColTitles({QStringLiteral("Stock"), QStringLiteral("Gold"), QStringLiteral("Value"), QStringLiteral("Cost")});
    rep->SetColWidths({100, 50, 50, 50});
    rep->SetColKinds({0, 2, 2, 2});
    rep->SetColVisible({true, true, true, true});
    rep->SetColAligns({0, 1, 1, 1});
    rep->PrepareColumns();
    rep->AddTitle(books.tr(QStringLiteral("Stock")));
    rep->AddTitle(reportDateLine(books, c.begin, c.end));
}

TStockValues FillStockReport(Books &books, const StockReportCriteria &c, TNordaRep *rep)
{
    rep->ClearLines();
    const TStockValues v = StockValuation(books, c.end, c.goldPrice, CaratFactor(books, c.carat), c.currency, 1);
    const Settings &st = books.settings();
    const int wd = st.workWeightDecimals();
    const int costD = CurrencyDecimals(books, st.ProdCostCur), diamD = CurrencyDecimals(books, st.DiamCur),
              mainD = CurrencyDecimals(books, 0);
    double gold = 0, value = 0, cost = 0;
    // One row: the cells are given with their decimals; an absent figure is
    // an empty cell and adds nothing.
    struct Figure {
        bool present;
        double x;
        int decimals;
        bool summed = true;
    };
    // A row whose shown test fails prints nothing and adds nothing to any total.
    auto row = [&](const char *label, bool shown, Figure g, Figure val, Figure cs) {
        if (!shown)
            return;
        auto cell = [](const Figure &f) { return f.present ? reportMoney(f.x, f.decimals) : QString(); };
        rep->AddLine(reportRow({QString::fromUtf8(label), cell(g), cell(val), cell(cs)}), lkOrdinary, 0, 1);
        // The sums run even for absent figures, but none carries x 0 and summed false, so it never
        // changes a total.
        gold += g.summed ? g.x : 0;
        value += val.summed ? val.x : 0;
        cost += cs.summed ? cs.x : 0;
    };
    const Figure none{false, 0, 0, false};
    // The row labels are literal UTF-8 text shown as given, without going through tr.
    row("ذهب كسر", v.ScrapGoldWeight != 0, {true, v.ScrapGoldWeight, wd}, {true, v.ScrapGoldValue, costD}, none);
    // The stones' weight is not gold: it stays out of the gold sum.
    row("ألماس وأحجار", v.StonesValue != 0, {true, v.StonesWeight, diamD, false}, none, {true, v.StonesValue, diamD});
    row("قطع سادة", v.WorkGoldWeight != 0, {true, v.WorkGoldWeight, wd}, {true, v.WorkGoldValue, costD}, none);
    row("أجرة قطع سادة", v.WorkWages != 0, none, none, {true, v.WorkWages, costD});
    // The stones under construction are a cost: shown where they are summed.
    row("ألماس قيد التركيب", v.WorkStonesValue != 0, none, none, {true, v.WorkStonesValue, diamD});
    // This cost cell prints as a zero in the main currency's decimals and adds 0 to the cost sum.
    row("ذهب سادة جاهز", v.ItemGoldWeight != 0, {true, v.ItemGoldWeight, wd}, {true, v.ItemGoldValue, costD},
        {true, 0, mainD});
    row("أجرة ذهب سادة جاهز", v.ItemGoldWage != 0, none, none, {true, v.ItemGoldWage, costD});
    // This row is shown when value plus cost is non-zero, so a row with only weight and no value
    // stays hidden.
    row("قطع جاهزة", v.ReadyGoldValue + v.ReadyCost != 0, {true, v.ReadyGoldWeight, wd},
        {true, v.ReadyGoldValue, diamD}, {true, v.ReadyCost, costD});
    row("قطع جاهزة كلفة ثابتة", v.FixedCostValue != 0, none, none, {true, v.FixedCostValue, diamD});
    // The totals row needs a non-zero gold or cost sum. A report that has only value figures gets
    // no totals row.
    if (gold + cost != 0)
        rep->AddLine(reportRow({books.tr(QStringLiteral("Totals")), reportMoney(gold, wd), reportMoney(value, costD),
                                reportMoney(cost, costD)}),
                     lkHighlight, 0, 1);
    rep->flushLines();
    return v;
}

} // namespace orv
