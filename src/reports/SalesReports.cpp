#include "SalesReports.h"

#include "NordaRep.h"
#include "ReportText.h"
#include "accounts/Inquiry.h"
#include "posting/Entries.h"
#include "posting/InvoiceRecords.h"
#include "posting/Numbers.h"
#include "posting/ProductCost.h"
#include "products/ProductPictures.h"
#include "shell/Books.h"
#include "shell/BooksTables.h"
#include "store/Codecs.h"
#include "store/Cursor.h"

#include <QFile>
#include <QHash>

namespace orv {

void GoldSalesDefaults(Books &books, GoldSalesCriteria *c)
{
    RefreshBooksDates(books, &c->begin, &c->end);
}

void DeclareGoldSales(Books &books, const GoldSalesCriteria &c, TNordaRep *rep)
{
    rep->setColCount(8);
    rep->SetColTitles({c.bySupplier ? QStringLiteral("Supplier") : QStringLiteral("Type"), QStringLiteral("Carat"),
                       QStringLiteral("Quantity"), QStringLiteral("Weight"), QStringLiteral("Wage Cost"),
                       QStringLiteral("Wage"), QStringLiteral("Profit"), QStringLiteral("%")});
    rep->SetColWidths({75, 10, 20, 30, 30, 30, 30, 30});
    rep->SetColKinds({0, 0, 2, 2, 2, 2, 2, 2});
    rep->SetColVisible(QVector<bool>(8, true));
    rep->SetColAligns({0, 2, 2, 1, 1, 1, 1, 1});
    rep->PrepareColumns();
    rep->AddTitle(books.tr(QStringLiteral("Product Sales Report (Gold)")));
    rep->AddTitle(reportDateLine(books, c.begin, c.end));
}

void FillGoldSales(Books &books, const GoldSalesCriteria &c, TNordaRep *rep)
{
    rep->ClearLines();
    struct Slot {
        double qty = 0, weight = 0, cost = 0, wage = 0;
        void add(const Slot &o)
        {
            qty += o.qty;
            weight += o.weight;
            cost += o.cost;
            wage += o.wage;
        }
    };
    struct Group {
        QString name;
        Slot slots[2];
    };
    QVector<Group> groups;
    QHash<int, int> groupOf; // class or supplier -> index in groups
    QHash<int, TProdRec> products;
    Cursor lines(books.db(), QStringLiteral("FileInvD"), QStringLiteral("RepIdx"));
    if (lines.open()) {
        const double from = toDateTimeDouble(c.begin), to = toDateTimeDouble(c.end.addDays(1)) - 1e-9;
        const int aType = int(InvItemsType::Product);
        for (int kind : {int(InvoiceKind::Sales), int(InvoiceKind::SalesReturn)}) {
            const double sign = kind == int(InvoiceKind::Sales) ? 1 : -1;
            for (bool on = lines.setRange({aType, kind, from}, {aType, kind, to}); on && !rep->Stopped();
                 on = lines.next()) {
                const TInvLineRec l = bindingOf<TInvLineRec>().read(lines);
                if (!products.contains(l.ProdSeq)) {
                    TProdRec p;
                    if (!ReadProduct(books, &p, l.ProdSeq))
                        continue;
                    products.insert(l.ProdSeq, p);
                }
                const TProdRec &p = products[l.ProdSeq];
                if (!p.isKind(TProdKind::pkGold))
                    continue;
                const int key = c.bySupplier ? p.Supplier : p.Type;
                if (!groupOf.contains(key)) {
                    groupOf.insert(key, int(groups.size()));
                    groups << Group{c.bySupplier ? accountDisplayText(books, key, true, false)
                                                 : ProductClassName(books, key),
                                    {}};
                }
                if (p.Carat != 0 && p.Carat != 1)
                    continue; // only the first two carats are counted
                groups[groupOf[key]].slots[p.Carat].add(
                    Slot{sign * l.Qty, sign * l.Weight, sign * l.CostWage, sign * l.TotWage});
            }
        }
    }
    const ConstantsBlock &block = books.settings().block;
    const int wd = books.settings().workWeightDecimals(), md = CurrencyDecimals(books, 0);
    auto cells = [&](const QString &name, int carat, const Slot &s) {
        return reportRow({name, block.carat(carat).name, reportMoney(s.qty, 0), reportMoney(s.weight, wd),
                          reportMoney(s.cost, md), reportMoney(s.wage, md), reportMoney(s.wage - s.cost, md),
                          reportMoney(SafeDivide(s.cost, s.wage) * 100 - 100, 2) + QLatin1Char('%')});
    };
    Slot totals[2];
    for (const Group &g : std::as_const(groups)) {
        for (int slot = 0; slot < 2; ++slot) {
            totals[slot].add(g.slots[slot]);
            if (g.slots[slot].weight > 0)
                rep->AddLine(cells(g.name, slot, g.slots[slot]), lkOrdinary, 0, slot == 0 ? 2 : 3);
        }
    }
    const QString label = books.tr(QStringLiteral("Totals"));
    rep->AddLine(cells(label, 0, totals[0]), lkHighlight, 0, 1);
    rep->AddLine(cells(label, 1, totals[1]), lkHighlight, 0, 1);
    const int def = books.settings().workDefCarat();
    const double inDefault = SafeDivide(CaratFactor(books, def), CaratFactor(books, 0) * totals[0].weight +
                                                                     CaratFactor(books, 1) * totals[1].weight);
    rep->AddLine(reportRow({block.carat(def).name, QString(), reportMoney(totals[0].qty + totals[1].qty, 0),
                            reportMoney(inDefault, wd)}),
                 lkHighlight, 0, 1);
    rep->flushLines();
}

QStringList customerProductsFieldCaptions()
{
    return {QStringLiteral("Kind"), QStringLiteral("Carat"), QStringLiteral("Type"), QStringLiteral("Weight"),
            QStringLiteral("Sold Price"), QStringLiteral("Date"), QStringLiteral("Reference"),
            QStringLiteral("Customer"), QStringLiteral("Name"), QStringLiteral("Picture")};
}

void CustomerProductsDefaults(Books &books, CustomerProductsCriteria *c)
{
    RefreshBooksDates(books, &c->begin, &c->end);
}

void DeclareCustomerProducts(Books &books, const CustomerProductsCriteria &c, TNordaRep *rep)
{
    rep->setColCount(11);
    QStringList titles{QStringLiteral("Code")};
    titles << customerProductsFieldCaptions();
    rep->SetColTitles(titles);
    rep->SetColWidths({25, 25, 25, 50, 25, 50, 100, 100, 100, 100, 200});
    rep->SetColKinds({0, 0, 0, 0, 2, 2, 0, 0, 0, 0, 5});
    QVector<bool> visible{true};
    for (int f = 0; f < cpCount; ++f)
        visible << (c.fields[size_t(f)] && (f != cpCustomer || c.customer == 0));
    rep->SetColVisible(visible);
    rep->SetColAligns({0, 0, 0, 0, 1, 1, 2, 0, 0, 0, 2});
    rep->PrepareColumns();
    rep->AddTitle(books.tr(QStringLiteral("Sold Product List")));
    if (c.customer != 0)
        rep->AddTitle(books.tr(QStringLiteral("Customer :")) + QLatin1Char(' ') +
                      accountDisplayText(books, c.customer, true, false));
    else
        rep->AddTitle(books.tr(QStringLiteral("All customers.")));
    if (c.dateCheck)
        rep->AddTitle(reportDateLine(books, c.begin, c.end));
    rep->AddTitle(books.tr(QStringLiteral("Currency")) + QStringLiteral(" : ") + books.settings().block.currencyName(0));
    // A row of pictures is 150 pixels high when printed.
    if (c.fields[cpPicture])
        rep->RowSize = 150;
}

void FillCustomerProducts(Books &books, const CustomerProductsCriteria &c, TNordaRep *rep)
{
    rep->ClearLines();
    const ConstantsBlock &block = books.settings().block;
    const QStringList kinds = prodKindNames();
    const int md = CurrencyDecimals(books, 0);
    ProductPictures pictures(books, c.programFolder);
    Cursor prods(books.db(), QStringLiteral("FilePrd"),
                 c.customer != 0 ? QStringLiteral("CustIdx") : QStringLiteral("CustDateIdx"));
    int count = 0;
    double total = 0;
    QHash<int, QString> customers;
    if (prods.open()) {
        QVariantList from{false, false}, to{false, false};
        if (c.customer != 0) {
            from << c.customer;
            to << c.customer;
        }
        if (c.dateCheck) {
            from << toDateTimeDouble(c.begin);
            to << toDateTimeDouble(c.end.addDays(1)) - 1e-9;
        }
        for (bool on = prods.setRange(from, to); on && !rep->Stopped(); on = prods.next()) {
            TProdRec p = productFromCursor(prods);
            p.GoldWeight = ProductGoldWeight(books, p);
            const double price = p.SoldCur != 0 ? p.SoldPrice * p.SoldRate : p.SoldPrice;
            if (!customers.contains(p.Cust))
                customers.insert(p.Cust, accountDisplayText(books, p.Cust, true, false));
            // The settings keep no watch-brand names yet: watches show their class too.
            const QString type = ProductClassName(books, p.Type);
            // The local copy the product card keeps, when there is one.
            const QString picture = c.fields[cpPicture] ? pictures.localFile(p.Code) : QString();
            rep->AddLine(reportRow({p.Code, kinds.value(p.Kind), block.carat(p.Carat).name, type,
                                    reportMoney(p.GoldWeight, 2), reportMoney(price, md),
                                    fromDateTimeDouble(p.Date).date().toString(QStringLiteral("yyyy-MM-dd")), p.Ref,
                                    customers.value(p.Cust), p.Name,
                                    QFile::exists(picture) ? picture : QString()},
                                   {QString::number(p.Cust)}),
                         lkOrdinary, kCustomerProductsMenu, 1);
            ++count;
            total += price;
        }
    }
    rep->AddLine(reportRow({books.tr(QStringLiteral("Total")), QString(), QString(), QString::number(count), QString(),
                            reportMoney(total, md)}),
                 lkHighlight, 0, 5);
    rep->flushLines();
}

} // namespace orv
