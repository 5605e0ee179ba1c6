/*
 * Builds the Product Sales report: the sales and sales-return invoice lines of products in a
 * period, each with cost, sale, profit and margin in the product cost currency and in the main
 * currency, then a closing totals row. ProductSalesDefaults seeds the period, ProductSalesRefusal
 * checks it, DeclareProductSales lays out fourteen columns and the titles, and FillProductSales
 * adds the rows. ProductSalesRowInvoice later reads back which invoice a chosen row came from.
 */
#include "ProductSales.h"

#include "NordaRep.h"
#include "ReportText.h"
#include "accounts/Inquiry.h"
#include "invoices/Invoice.h"
#include "posting/Entries.h"
#include "posting/InvoiceRecords.h"
#include "posting/Numbers.h"
#include "posting/ProductCost.h"
#include "shell/Books.h"
#include "store/Codecs.h"
#include "store/Cursor.h"

#include <QHash>

namespace orv {

void ProductSalesDefaults(Books &books, ProductSalesCriteria *c)
{
    // The begin and end dates come from the books' own first and last dates.
    RefreshBooksDates(books, &c->begin, &c->end);
}

QString ProductSalesRefusal(Books &books, const ProductSalesCriteria &c)
{
    return reportRangeRefusal(books, true, c.begin, c.end, 0, 0);
}

void DeclareProductSales(Books &books, const ProductSalesCriteria &c, TNordaRep *rep)
{
    // This count must match the fourteen titles, widths, kinds and aligns below, and the fourteen
    // cells FillProductSales builds for each row.
    rep->setColCount(14);
    rep->SetColTitles({QStringLiteral("Movement"), QStringLiteral("Item"), QStringLiteral("Date"),
                       QStringLiteral("Customer"), QStringLiteral("Quantity"), QStringLiteral("Gold Weight"),
                       QStringLiteral("Cost"), QStringLiteral("Sale"), QStringLiteral("Profit"), QStringLiteral("%"),
                       QStringLiteral("Rate"), QStringLiteral("Cost"), QStringLiteral("Sale"), QStringLiteral("Profit")});
    rep->SetColWidths({75, 50, 20, 75, 25, 30, 30, 30, 25, 25, 30, 30, 25, 25});
    // Kind 0 marks the text columns. The exporters try the other kinds as numbers.
    rep->SetColKinds({0, 0, 0, 0, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2});
    rep->SetColVisible(QVector<bool>(14, true));
    rep->SetColAligns({0, 2, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1});
    rep->PrepareColumns();
    rep->AddTitle(books.tr(QStringLiteral("Product Sales Report")));
    rep->AddTitle(reportDateLine(books, c.begin, c.end));
    // This is the same ProdCostCur that FillProductSales prices costs in.
    rep->AddTitle(books.tr(QStringLiteral("Currency")) + QStringLiteral(" : ") +
                  books.settings().block.currencyName(books.settings().ProdCostCur));
}

namespace {

double percent(double sale, double cost)
{
    // Feeds the margin column: SafeDivide of cost and sale, scaled to a percentage less 100, so a
    // cost equal to a nonzero sale shows 0.
    return SafeDivide(cost, sale) * 100 - 100;
}

} // namespace

ProductSalesTotals FillProductSales(Books &books, const ProductSalesCriteria &c, TNordaRep *rep)
{
    // Lines are cleared first. If either table fails to open, the report stays empty, has no
    // closing row, and zero totals are returned.
    rep->ClearLines();
    const Settings &st = books.settings();
    const int costCur = st.ProdCostCur;
    const int md = CurrencyDecimals(books, 0), cd = CurrencyDecimals(books, costCur), wd = st.workWeightDecimals();
    ProductSalesTotals t;
    QHash<int, double> rate2; // per invoice: its header is read once
    QHash<int, QString> customers;
    Cursor lines(books.db(), QStringLiteral("FileInvD"), QStringLiteral("RepIdx"));
    Cursor heads(books.db(), QStringLiteral("FileInvH"));
    if (!lines.open() || !heads.open())
        return t;
    // The upper bound is the start of the day after end, less 1e-9, so every time on the last day
    // is included. When begin equals end, that whole day is covered.
    const double from = toDateTimeDouble(c.begin), to = toDateTimeDouble(c.end.addDays(1)) - 1e-9;
    // Sales are read first, then returns. The sign is +1 for sales and -1 for returns and touches
    // only the totals; each row shows its values as computed.
    for (int kind : {int(InvoiceKind::Sales), int(InvoiceKind::SalesReturn)}) {
        const int sign = kind == int(InvoiceKind::Sales) ? 1 : -1;
        const int aType = int(InvItemsType::Product);
        // The RepIdx range key is (item type, invoice kind, date), so each pass visits only one
        // kind of product line within the period. A stop request ends both passes, but the closing
        // row is still added.
        for (bool on = lines.setRange({aType, kind, from}, {aType, kind, to}); on && !rep->Stopped();
             on = lines.next()) {
            const TInvLineRec l = bindingOf<TInvLineRec>().read(lines);
            // The weight filter includes both of its bounds.
            if (c.byWeight && (l.Weight < c.weightFrom || l.Weight > c.weightTo))
                continue;
            TProdRec p;
            // Lines whose product cannot be read are skipped without a row.
            if (!ReadProduct(books, &p, l.ProdSeq))
                continue;
            if ((c.productClass != 0 && p.Type != c.productClass) || (c.supplier != 0 && p.Supplier != c.supplier))
                continue;
            // An invoice whose header is not found caches Rate2 as 0.
            if (!rate2.contains(l.InvSeq))
                rate2.insert(l.InvSeq, heads.findKey({l.InvSeq}) ? heads.asDouble(QStringLiteral("Rate2")) : 0);
            const double r2 = rate2.value(l.InvSeq);
            // A zero quantity is shown as one item and used as the divisor for the unit values.
            const double qty = l.Qty == 0 ? 1 : l.Qty;
            const double total = l.Price * l.Qty;
            double sale = 0, mainSale = 0, cost = 0, mainCost = 0;
            // Gold items are priced from the line's wages: TotWage for the sale and CostWage for
            // the cost. Each is multiplied by the line rate for the main currency and goes through
            // Rate2 for the cost-currency columns.
            if (p.isKind(TProdKind::pkGold)) {
                sale = SafeDivide(r2, l.TotWage * l.Rate);
                mainSale = l.TotWage * l.Rate;
                cost = SafeDivide(r2, l.CostWage * l.Rate);
                mainCost = l.CostWage * l.Rate;
            } else {
                // Other products take their cost in the cost currency on the invoice date, less
                // the product's Tax.
                cost = ProductCost(books, p.Seq, costCur, fromDateTimeDouble(l.Date).date()) - p.Tax;
                // When the line is already in the cost currency, the unit price is the sale and
                // the line rate carries both figures to the main currency. Otherwise the sale goes
                // through the invoice's Rate2, and the main-currency cost uses Rate2.
                if (l.Cur == costCur) {
                    sale = total / qty;
                    mainSale = sale * l.Rate;
                    mainCost = cost * l.Rate;
                } else {
                    sale = SafeDivide(r2, total * l.Rate / qty);
                    mainSale = total * l.Rate / qty;
                    mainCost = cost * r2;
                }
            }
            // Customer texts are cached per account, so each one is built once.
            if (!customers.contains(l.AccSeq))
                customers.insert(l.AccSeq, accountDisplayText(books, l.AccSeq, true, false));
            const QStringList cells = {books.tr(InvoiceKindName(kind)),
                                       p.Code,
                                       reportDay(fromDateTimeDouble(l.Date).date()),
                                       customers.value(l.AccSeq),
                                       reportMoney(qty, 0),
                                       reportMoney(l.Weight, wd),
                                       reportMoney(cost, md),
                                       reportMoney(sale, md),
                                       reportMoney(sale - cost, md),
                                       reportMoney(percent(sale, cost), 2),
                                       reportMoney(l.Cur == costCur ? l.Rate : r2, 2),
                                       reportMoney(mainCost, md),
                                       reportMoney(mainSale, md),
                                       reportMoney(mainSale - mainCost, md)};
            // The InvSeq stored here as the row's hidden field is what ProductSalesRowInvoice
            // reads back.
            rep->AddLine(reportRow(cells, {QString::number(l.InvSeq)}), lkOrdinary, kProductSalesMenu, 1);
            // Lines are flushed in batches of 256 as they accumulate, and once more after the
            // closing row.
            if (rep->lineCount() % 256 == 0)
                rep->flushLines();
            t.quantity += sign * qty;
            t.weight += sign * l.Weight;
            t.cost += sign * cost;
            t.sale += sign * sale;
            t.mainCost += sign * mainCost;
            t.mainSale += sign * mainSale;
        }
    }
    // The closing row leaves the text and rate columns blank. Its percent is computed from the
    // signed totals, not averaged from the rows.
    rep->AddLine(reportRow({QString(), QString(), QString(), QString(), reportMoney(t.quantity, 0),
                            reportMoney(t.weight, wd), reportMoney(t.cost, cd), reportMoney(t.sale, cd),
                            reportMoney(t.sale - t.cost, cd),
                            reportMoney(percent(t.sale, t.cost), 2) + QStringLiteral("%"), QString(),
                            reportMoney(t.mainCost, md), reportMoney(t.mainSale, md),
                            reportMoney(t.mainSale - t.mainCost, md)}),
                 lkHighlight, 0, 1);
    rep->flushLines();
    return t;
}

int ProductSalesRowInvoice(const QString &lineText)
{
    // The first hidden field is parsed as an integer; a row without one gives 0.
    return reportHidden(lineText).value(0).toInt();
}

} // namespace orv
