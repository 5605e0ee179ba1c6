/*
 * Builds three reports into a TNordaRep: gold pieces sold per class or supplier and carat,
 * products sold to customers, and the gold movement of invoices and payments. Each report runs the
 * same steps. Defaults fills the criteria, Refusal checks the period, Declare sets columns and
 * titles, and Fill clears the lines, walks Cursor ranges, adds rows, and stops early once
 * rep->Stopped() is true. Rows carry hidden values after their cells, a customer sequence or an
 * entry number, which row menus read back as GoldBuyRowEntry does.
 */
#include "SalesReports.h"

#include "NordaRep.h"
#include "ReportText.h"
#include "accounts/Inquiry.h"
#include "posting/Entries.h"
#include "posting/InvoiceRecords.h"
#include "posting/Numbers.h"
#include "posting/Payment.h"
#include "posting/ProductCost.h"
#include "posting/StockCards.h"
#include "invoices/Invoice.h"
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

QString GoldSalesRefusal(Books &books, const GoldSalesCriteria &c)
{
    // Only the dates are checked, so the number arguments are zeros.
    return reportRangeRefusal(books, true, c.begin, c.end, 0, 0);
}

void DeclareGoldSales(Books &books, const GoldSalesCriteria &c, TNordaRep *rep)
{
    // The title, width, kind, visibility and align lists each give eight entries, one per column,
    // and all are set before PrepareColumns.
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
    // Running sums of one carat's lines; add merges a group's slot into the totals.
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
        // Index 0 and 1 are the only two carats counted.
        Slot carats[2];
    };
    QVector<Group> groups;
    // A group gets its index on first sight, so rows follow the order in which classes or
    // suppliers first appear.
    QHash<int, int> groupOf; // class or supplier -> index in groups
    // Each product is read once per fill; one that fails to read is not cached, and its lines are
    // skipped.
    QHash<int, TProdRec> products;
    Cursor lines(books.db(), QStringLiteral("FileInvD"), QStringLiteral("RepIdx"));
    if (lines.open()) {
        // The period runs to 1e-9 before the start of the day after end, so every line on the end
        // day falls inside.
        const double from = toDateTimeDouble(c.begin), to = toDateTimeDouble(c.end.addDays(1)) - 1e-9;
        const int aType = int(InvItemsType::Product);
        // Sales and returns are two ranges of the same index; returns enter with a negative sign
        // and so lower every sum.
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
                // The group is made before the carat check. A class whose pieces all have other
                // carats therefore still exists, but it keeps zero weight and writes no row.
                if (!groupOf.contains(key)) {
                    groupOf.insert(key, int(groups.size()));
                    groups << Group{c.bySupplier ? accountDisplayText(books, key, true, false)
                                                 : ProductClassName(books, key),
                                    {}};
                }
                if (p.Carat != 0 && p.Carat != 1)
                    continue; // only the first two carats are counted
                groups[groupOf[key]].carats[p.Carat].add(
                    Slot{sign * l.Qty, sign * l.Weight, sign * l.CostWage, sign * l.TotWage});
            }
        }
    }
    const ConstantsBlock &block = books.settings().block;
    const int wd = books.settings().workWeightDecimals(), md = CurrencyDecimals(books, 0);
    // One row: name, carat name, quantity, weight, cost, wage, profit as wage minus cost, and a
    // percentage derived from cost and wage.
    auto cells = [&](const QString &name, int carat, const Slot &s) {
        return reportRow({name, block.carat(carat).name, reportMoney(s.qty, 0), reportMoney(s.weight, wd),
                          reportMoney(s.cost, md), reportMoney(s.wage, md), reportMoney(s.wage - s.cost, md),
                          reportMoney(SafeDivide(s.cost, s.wage) * 100 - 100, 2) + QLatin1Char('%')});
    };
    Slot totals[2];
    for (const Group &g : std::as_const(groups)) {
        // The totals take every slot, but a row is written only for a slot with positive weight,
        // so negative or empty slots count without showing.
        for (int slot = 0; slot < 2; ++slot) {
            totals[slot].add(g.carats[slot]);
            if (g.carats[slot].weight > 0)
                rep->AddLine(cells(g.name, slot, g.carats[slot]), lkOrdinary, 0, slot == 0 ? 2 : 3);
        }
    }
    const QString label = books.tr(QStringLiteral("Totals"));
    // One totals line per carat, then a third that sets both carats' weights, each scaled by its
    // factor, against the default carat's factor.
    rep->AddLine(cells(label, 0, totals[0]), lkHighlight, 0, 1);
    rep->AddLine(cells(label, 1, totals[1]), lkHighlight, 0, 1);
    const int def = books.settings().workDefCarat();
    const double inDefault = SafeDivide(CaratFactor(books, def), CaratFactor(books, 0) * totals[0].weight +
                                                                     CaratFactor(books, 1) * totals[1].weight);
    // This line fills only four cells: the default carat's name, an empty carat, the combined
    // quantity and the converted weight.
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

QString CustomerProductsRefusal(Books &books, const CustomerProductsCriteria &c)
{
    return c.dateCheck ? reportRangeRefusal(books, true, c.begin, c.end, 0, 0) : QString();
}

void DeclareCustomerProducts(Books &books, const CustomerProductsCriteria &c, TNordaRep *rep)
{
    rep->setColCount(11);
    QStringList titles{QStringLiteral("Code")};
    titles << customerProductsFieldCaptions();
    rep->SetColTitles(titles);
    rep->SetColWidths({25, 25, 25, 50, 25, 50, 100, 100, 100, 100, 200});
    rep->SetColKinds({0, 0, 0, 0, 2, 2, 0, 0, 0, 0, 5});
    // Column 0 is the code and always shows. The others follow the field captions, and the
    // customer column hides when one customer is chosen, since the title already names them.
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
        // The range key grows by prefix: two false fields, then the customer when one is chosen,
        // then the day bounds when Date Check is on.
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
            // The stored gold weight is replaced by ProductGoldWeight's result before it is shown.
            p.GoldWeight = ProductGoldWeight(books, p);
            // A sale in another currency is turned into the local amount by its rate; with SoldCur
            // zero the price stands as it is.
            const double price = p.SoldCur != 0 ? p.SoldPrice * p.SoldRate : p.SoldPrice;
            if (!customers.contains(p.Cust))
                customers.insert(p.Cust, accountDisplayText(books, p.Cust, true, false));
            // The settings keep no watch-brand names yet: watches show their class too.
            const QString type = ProductClassName(books, p.Type);
            // The local copy the product card keeps, when there is one.
            const QString picture = c.fields[cpPicture] ? pictures.localFile(p.Code) : QString();
            // Cells follow the declared columns. The picture is kept only when its file exists, so
            // an empty path, used when the field is off, shows nothing. The customer's sequence
            // rides as the hidden value.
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
    // The totals line puts the row count under Type and the price sum under Sold Price.
    rep->AddLine(reportRow({books.tr(QStringLiteral("Total")), QString(), QString(), QString::number(count), QString(),
                            reportMoney(total, md)}),
                 lkHighlight, 0, 5);
    rep->flushLines();
}

} // namespace orv

namespace orv {

void GoldBuyDefaults(Books &books, GoldBuyCriteria *c)
{
    RefreshBooksDates(books, &c->begin, &c->end);
    // The carat is set to the work default, though the fill never reads it.
    c->carat = books.settings().workDefCarat();
}

QString GoldBuyRefusal(Books &books, const GoldBuyCriteria &c)
{
    return reportRangeRefusal(books, true, c.begin, c.end, 0, 0);
}

void DeclareGoldBuy(Books &books, const GoldBuyCriteria &c, TNordaRep *rep)
{
    rep->setColCount(8);
    rep->SetColTitles({QStringLiteral("Kind"), QStringLiteral("Date"), QStringLiteral("Invoice"), QStringLiteral("Carat"),
                       QStringLiteral("Count"), QStringLiteral("Weight"), QStringLiteral("Gram Price"),
                       QStringLiteral("Total")});
    rep->SetColWidths({50, 35, 35, 25, 25, 35, 35, 35});
    rep->SetColKinds({0, 0, 0, 0, 2, 2, 2, 2});
    rep->SetColVisible(QVector<bool>(8, true));
    rep->SetColAligns({0, 2, 2, 2, 2, 1, 1, 1});
    rep->PrepareColumns();
    rep->AddTitle(books.tr(QStringLiteral("Gold Price Movement")));
    rep->AddTitle(reportDateLine(books, c.begin, c.end));
}

GoldBuyTotals FillGoldBuy(Books &books, const GoldBuyCriteria &c, TNordaRep *rep)
{
    rep->ClearLines();
    const ConstantsBlock &block = books.settings().block;
    const int wd = books.settings().workWeightDecimals(), md = CurrencyDecimals(books, 0);
    const double from = toDateTimeDouble(c.begin), to = toDateTimeDouble(c.end.addDays(1)) - 1e-9;
    GoldBuyTotals t;
    // dates[i] is the date of report line i. It stays in step because ClearLines empties the
    // report and every line up to the summary goes through row.
    QVector<double> dates; // of the rows, to place the payments among them
    // Appends when at is negative or past the end, and otherwise inserts at at, keeping dates in
    // step. The fifth cell shows the carat factor to ten significant digits. Fine adds
    // sign*factor*weight and value adds sign*weight*gramPrice, so a row with sign 0 shows but
    // counts nothing.
    auto row = [&](int at, const QString &kind, double date, const QString &number, int carat, double weight,
                   double gramPrice, int sign, int entry) {
        const double factor = CaratFactor(books, carat);
        const QString text = reportRow({kind, reportDay(fromDateTimeDouble(date).date()), number,
                                        block.carat(carat).name, QString::number(factor, 'g', 10),
                                        reportMoney(weight, wd), reportMoney(gramPrice, md),
                                        reportMoney(weight * gramPrice, md)},
                                       {QString::number(entry)});
        if (at < 0 || at >= rep->lineCount()) {
            rep->AddLine(text, lkOrdinary, kGoldBuyMenu, 1);
            dates << date;
        } else {
            rep->InsertLine(at, text, kGoldBuyMenu, 1);
            dates.insert(at, date);
        }
        t.fine += sign * factor * weight;
        t.value += sign * weight * gramPrice;
    };

    // The carat of an item: the gold card's or the product's, read once.
    QHash<qint64, int> carats;
    auto caratOf = [&](int aType, int seq) {
        // The type goes in the high 32 bits and the sequence in the low; the quint32 cast keeps a
        // negative sequence from filling the high bits.
        const qint64 key = (qint64(aType) << 32) | quint32(seq);
        if (!carats.contains(key)) {
            Cursor item(books.db(), aType == int(InvItemsType::Gold) ? QStringLiteral("FileGld")
                                                                      : QStringLiteral("FilePrd"));
            // An item that cannot be found is cached as carat 0.
            const bool found = item.open() && item.findKey({seq});
            carats.insert(key, found ? item.asInt(aType == int(InvItemsType::Gold) ? QStringLiteral("Karat")
                                                                                   : QStringLiteral("Carat"))
                                     : 0);
        }
        return carats.value(key);
    };

    QHash<int, TInvHeadRec> heads;
    Cursor lines(books.db(), QStringLiteral("FileInvD"), QStringLiteral("DateIdx"));
    Cursor head(books.db(), QStringLiteral("FileInvH"));
    if (lines.open() && head.open()) {
        for (bool on = lines.setRange({from}, {to}); on && !rep->Stopped(); on = lines.next()) {
            const TInvLineRec l = bindingOf<TInvLineRec>().read(lines);
            // Lines without weight, and items other than gold, products and work under
            // construction, are left out.
            if (l.Weight == 0 || (l.AType != int(InvItemsType::Gold) && l.AType != int(InvItemsType::Product) &&
                                  l.AType != int(InvItemsType::UnderConstruction)))
                continue;
            if (!heads.contains(l.InvSeq))
                heads.insert(l.InvSeq, head.findKey({l.InvSeq}) ? bindingOf<TInvHeadRec>().read(head) : TInvHeadRec());
            const TInvHeadRec &h = heads[l.InvSeq];
            // Stock invoices never count; an invoice with a gold entry counts only when it is a
            // sale, a sales return or a replace.
            if (h.Kind == int(InvoiceKind::StockInvoice))
                continue;
            if (h.GoldEntry && h.Kind != int(InvoiceKind::Sales) && h.Kind != int(InvoiceKind::SalesReturn) &&
                h.Kind != int(InvoiceKind::Replace))
                continue;
            QString kind = books.tr(InvoiceKindName(l.Kind));
            if (h.Kind == int(InvoiceKind::Replace))
                kind = books.tr(InvoiceKindName(int(InvoiceKind::Replace))) + QStringLiteral(" - ") + kind;
            int sign = 0;
            // Replace and transfer invoices keep sign 0, so they are listed but left out of the
            // totals. Otherwise purchases, sales returns and In count -1; purchase returns, sales
            // and Out count +1; any other kind counts 0.
            if (h.Kind != int(InvoiceKind::Replace) && h.Kind != int(InvoiceKind::Transfer)) {
                switch (InvoiceKind(l.Kind)) {
                case InvoiceKind::Purchase:
                case InvoiceKind::SalesReturn:
                case InvoiceKind::In: sign = -1; break;
                case InvoiceKind::PurchaseReturn:
                case InvoiceKind::Sales:
                case InvoiceKind::Out: sign = 1; break;
                default: break;
                }
            }
            // Gold items are priced by Price, other items by GramPrice, and both are multiplied by
            // the line's rate.
            const double price = (l.AType == int(InvItemsType::Gold) ? l.Price : l.GramPrice) * l.Rate;
            row(-1, kind, l.Date, QString::number(l.Num), caratOf(l.AType, l.ProdSeq), l.Weight, price, sign, h.Entry);
        }
    }

    Cursor pays(books.db(), QStringLiteral("FilePay"), QStringLiteral("DateIdx"));
    if (pays.open()) {
        const QString purchase = books.tr(InvoiceKindName(int(InvoiceKind::Purchase))),
                      sales = books.tr(InvoiceKindName(int(InvoiceKind::Sales)));
        for (bool on = pays.setRange({from}, {to}); on && !rep->Stopped(); on = pays.next()) {
            const TPayRec p = paymentFromCursor(pays);
            // A payment counts only when it is a gold payment (Kind) or a cash payment with
            // CashKind set.
            if (!p.Kind && !p.CashKind)
                continue;
            const bool paymentTo = p.AType == int(PaymentType::PaymentTo);
            // Gold paid out is gold sold; cash paid out as gold buys gold.
            const bool isSale = p.Kind ? paymentTo : !paymentTo;
            QString kind = books.tr(paymentTo ? QStringLiteral("Payment to") : QStringLiteral("Receipt from")) +
                           QStringLiteral(" || ") + (isSale ? sales : purchase);
            int carat = 0;
            double weight = 0, price = 0;
            if (p.Kind) {
                TGoldRec g;
                // A gold card that fails to read leaves carat 0 and replaces the kind with an
                // error text naming the entry.
                if (ReadGold(books, p.GoldSeq, &g))
                    carat = g.Karat;
                else
                    kind = books.tr(QStringLiteral("Error in read record.")) + QStringLiteral("||") +
                           books.tr(QStringLiteral("Entry")) + QStringLiteral(" || ") + QString::number(p.EntryNum);
                weight = p.Weight;
                // Gold payments are priced at the carat's gold price on the payment's day.
                price = GoldPriceAt(books, 1, carat, fromDateTimeDouble(p.Date).date());
            } else {
                // Cash payments name a factor, not a carat: the first carat from 0 to 100 with
                // exactly that factor is used, and carat 0 otherwise.
                for (int i = 0; i <= 100; ++i)
                    if (block.carat(i).factor == p.Carat) {
                        carat = i;
                        break;
                    }
                weight = p.RecWeight;
                price = SafeDivide(p.RecWeight, p.Amount);
            }
            // The payment goes before the first line dated later, or to the end. Example: with
            // line dates 1, 2, 2, 3 and a payment dated 2, at is 3, which places it after both
            // lines dated 2.
            int at = -1;
            for (int i = 0; i < dates.size(); ++i)
                if (dates[i] > p.Date) {
                    at = i;
                    break;
                }
            row(at, kind, p.Date, QString::number(p.Num), carat, weight, price, isSale ? 1 : -1, p.EntryNum);
        }
    }

    // A net fine weight under 1 in either direction is taken as zero.
    const double fine = std::abs(t.fine) < 1 ? 0 : t.fine;
    // One summary line per main carat, up to the first carat without a name. Its weight comes from
    // the carat's factor and the net fine, and its gram price from that weight and the net value.
    for (int i = 0; i <= 100; ++i) {
        const CaratRecord carat = block.carat(i);
        if (carat.name.isEmpty())
            break;
        if (!carat.main)
            continue;
        const double weight = SafeDivide(carat.factor, fine);
        rep->AddLine(reportRow({carat.name, QString(), QString(), QString(), QString::number(carat.factor, 'g', 10),
                                reportMoney(weight, md), reportMoney(SafeDivide(weight, t.value), md),
                                reportMoney(t.value, md)}),
                     lkHighlight, 0, 1);
    }
    rep->flushLines();
    return t;
}

int GoldBuyRowEntry(const QString &lineText)
{
    // The first hidden value as an integer; a missing value or non-numeric text gives 0.
    return reportHidden(lineText).value(0).toInt();
}

} // namespace orv
