/*
 * Builds three stock lists on a TNordaRep: gold pieces in stock grouped by carat, the gold cards,
 * and the stone/item cards. Each list has a Declare function and a Fill function. Declare sets the
 * columns and the title lines. Fill then clears the lines, walks one table in index order through
 * a Cursor, and keeps the records that pass the criteria. It adds one ordinary row for each kept
 * record, or sums it into a carat group, then writes highlighted total rows and flushes. If the
 * report is stopped part-way, the fill still writes its totals, which then cover only the records
 * walked so far.
 */
#include "StockLists.h"

#include "NordaRep.h"
#include "ReportText.h"
#include "posting/Entries.h"
#include "posting/Numbers.h"
#include "posting/ProductCost.h"
#include "posting/StockCards.h"
#include "posting/StockRecords.h"
#include "shell/Books.h"
#include "shell/BooksTables.h"
#include "store/Cursor.h"
#include "store/Prompt.h"

#include <array>

namespace orv {

namespace {

// Reads the books' first and last dates but shows only the last one, as the "Date :" title line
// that the three lists share.
QString lastDateLine(Books &books)
{
    QDate first, last;
    RefreshBooksDates(books, &first, &last);
    return books.tr(QStringLiteral("Date :")) + QLatin1Char(' ') + reportDay(last);
}

} // namespace

void DeclareGoldInventory(Books &books, const GoldInventoryCriteria &c, TNordaRep *rep)
{
    // Every column array below is positional. Each has five entries, in the order of the titles.
    rep->setColCount(5);
    rep->SetColTitles({QStringLiteral("Items Count"), QStringLiteral("Weight"), QStringLiteral("Carat"),
                       QStringLiteral("Weight / 1000"), QStringLiteral("Wage")});
    rep->SetColWidths({25, 25, 25, 50, 50});
    rep->SetColKinds({2, 2, 2, 2, 2});
    rep->SetColVisible(QVector<bool>(5, true));
    rep->SetColAligns({1, 1, 2, 1, 1});
    rep->PrepareColumns();
    const Settings &st = books.settings();
    rep->AddTitle(books.tr(QStringLiteral("Gold Inventory")));
    rep->AddTitle(books.tr(QStringLiteral("Type")) + QStringLiteral(" : ") + ProductClassName(books, c.productClass) +
                  QStringLiteral("    ") + books.tr(QStringLiteral("Currency")) + QStringLiteral(" : ") +
                  st.block.currencyName(st.ProdCostCur));
    // Built with the same lastDateLine helper as the two list reports, so all three stock lists
    // title their date the same way.
    rep->AddTitle(lastDateLine(books));
}

bool FillGoldInventory(Books &books, const GoldInventoryCriteria &c, TNordaRep *rep)
{
    rep->ClearLines();
    struct Group {
        double pieces = 0, weight = 0, fine = 0, wage = 0;
    };
    // One slot for each carat index from 0 to 100. Records whose carat falls outside that range
    // are skipped at the filter below, so the array index always stays in range.
    std::array<Group, 101> groups{};
    bool ok = true;
    Cursor prods(books.db(), QStringLiteral("FilePrd"), QStringLiteral("GoldInvIdx"));
    if (prods.open()) {
        // The range key is the index prefix: not-flag false, then the gold kind, then the product
        // class only when a class was chosen. With class 0, every class under the first two fields
        // falls in the range.
        QVariantList key{false, int(TProdKind::pkGold)};
        if (c.productClass != 0)
            key << c.productClass;
        for (bool on = prods.setRange(key, key); on && !rep->Stopped(); on = prods.next()) {
            TProdRec p;
            const int seq = prods.asInt(QStringLiteral("Seq"));
            // An unreadable product stops the walk. The groups gathered so far are still printed
            // with their totals, and false is returned so the caller knows the list is partial.
            if (!ReadProduct(books, &p, seq)) {
                books.prompt().error(books.tr(QStringLiteral("Error in read record.")) + QStringLiteral(" -Seq: ") +
                                     QString::number(seq));
                ok = false;
                break;
            }
            // Products with no stock quantity, or with a carat that cannot index the 101 groups,
            // add nothing.
            if (p.InvQty == 0 || p.Carat < 0 || p.Carat > 100)
                continue;
            Group &g = groups[size_t(p.Carat)];
            g.pieces += p.InvQty;
            g.weight += p.InvQty * p.GoldWeight;
            // Fine weight is quantity × gold weight × carat factor / 1000. For example, if
            // CaratFactor returns 750, then 2 pieces of 5 g add 2 × 5 × 750 / 1000 = 7.5 to the
            // group.
            g.fine += p.InvQty * p.GoldWeight * CaratFactor(books, p.Carat) / 1000;
            g.wage += p.InvQty * p.Handcraft;
        }
    }
    const Settings &st = books.settings();
    const int wd = st.workWeightDecimals(), cd = CurrencyDecimals(books, st.ProdCostCur);
    Group total;
    // Groups are printed in ascending carat index. The carat cell shows that carat's factor, not
    // its index.
    for (int carat = 0; carat <= 100; ++carat) {
        const Group &g = groups[size_t(carat)];
        // A zero piece count means no product landed in this carat, so it gets no row.
        if (g.pieces == 0)
            continue;
        rep->AddLine(reportRow({reportMoney(g.pieces, 0), reportMoney(g.weight, wd),
                                reportMoney(CaratFactor(books, carat), 2), reportMoney(g.fine, wd),
                                reportMoney(g.wage, cd)}),
                     lkOrdinary, 0, 1);
        total.pieces += g.pieces;
        total.weight += g.weight;
        total.fine += g.fine;
        total.wage += g.wage;
    }
    // Puts an empty total-kind line between the carat rows and the grand total.
    rep->AddLine(QString(), lkTotal);
    // The carat column stays blank in the total, because factors of different carats cannot be
    // summed.
    rep->AddLine(reportRow({reportMoney(total.pieces, 0), reportMoney(total.weight, wd), QString(),
                            reportMoney(total.fine, wd), reportMoney(total.wage, cd)}),
                 lkHighlight, 0, 5);
    rep->flushLines();
    return ok;
}

QStringList goldListOptionCaptions()
{
    return {QStringLiteral("Not available items"), QStringLiteral("Show Products")};
}

QStringList itemsListOptionCaptions()
{
    return {QStringLiteral("Not available items")};
}

void DeclareGoldList(Books &books, TNordaRep *rep)
{
    rep->setColCount(7);
    rep->SetColTitles({QStringLiteral("Code"), QStringLiteral("Description"), QStringLiteral("Carat"),
                       QStringLiteral("Qty"), QStringLiteral("Weight"), QStringLiteral("Wage"),
                       QStringLiteral("Weight /1000")});
    rep->SetColWidths({25, 50, 25, 25, 25, 25, 25});
    rep->SetColKinds({0, 0, 2, 2, 2, 2, 2});
    rep->SetColVisible(QVector<bool>(7, true));
    rep->SetColAligns({0, 0, 1, 1, 1, 1, 1});
    rep->PrepareColumns();
    rep->AddTitle(books.tr(QStringLiteral("Gold List")));
    rep->AddTitle(lastDateLine(books));
}

void FillGoldList(Books &books, const StockListCriteria &c, TNordaRep *rep)
{
    rep->ClearLines();
    double qty = 0, wage = 0, fine = 0, rest = 0;
    std::array<double, 101> mainWeight{};
    const ConstantsBlock &block = books.settings().block;
    Cursor cards(books.db(), QStringLiteral("FileGld"), QStringLiteral("CodeIdx"));
    if (cards.open()) {
        for (bool on = cards.first(); on && !rep->Stopped(); on = cards.next()) {
            const TGoldRec g = goldFromCursor(cards);
            // A card is kept when it has current weight or "Not available items" is on, and it is
            // a stock item or "Show Products" is on. With both options off, a product card with
            // zero weight fails both tests.
            if (!(g.WeightCur != 0 || c.notAvailable) || !(g.Kind == int(GoldItemKind::StockItem) || c.showProducts))
                continue;
            const double factor = CaratFactor(books, g.Karat);
            // Fine weight for this card. With factor 750 and 20 g of current weight, this gives
            // 15.
            const double f = factor * g.WeightCur / 1000;
            // The card's Seq travels in the row's hidden data, so the gold list popup menu can act
            // on the card behind the row.
            rep->AddLine(reportRow({g.Code, g.Name, QString::number(factor, 'g', 10), QString::number(g.QtyCur),
                                    reportMoney(g.WeightCur, 2), reportMoney(g.WageCur, 2), reportMoney(f, 2)},
                                   {QString::number(g.Seq)}),
                         lkOrdinary, kGoldListMenu, 1);
            qty += g.QtyCur;
            wage += g.WageCur;
            fine += f;
            // Cards of a main carat have their weight summed separately for each carat. All other
            // cards add factor × weight to rest, including cards whose carat cannot index the
            // array. Rest is divided by 1000 only when it is printed.
            if (g.Karat >= 0 && g.Karat <= 100 && block.carat(g.Karat).main)
                mainWeight[size_t(g.Karat)] += g.WeightCur;
            else
                rest += factor * g.WeightCur;
        }
    }
    // The first highlighted row holds the column sums: quantity, wage and fine weight.
    rep->AddLine(reportRow({QString(), QString(), QString(), reportMoney(qty, 0), QString(), reportMoney(wage, 2),
                            reportMoney(fine, 2)}),
                 lkHighlight, 0, 1);
    // One summary row for each main carat that has weight, in ascending carat order. Each row
    // shows the carat's name and its plain weight.
    for (int carat = 0; carat <= 100; ++carat)
        if (mainWeight[size_t(carat)] != 0)
            rep->AddLine(reportRow({QString(), block.carat(carat).name, QString(), QString(),
                                    reportMoney(mainWeight[size_t(carat)], 2)}),
                         lkHighlight, 0, 5);
    // Rest is printed as a fine weight. For example, a stored 15000 prints as 15.00.
    if (rest != 0)
        rep->AddLine(reportRow({QString(), books.tr(QStringLiteral("Rest of Carats")), QString(), QString(),
                                reportMoney(rest / 1000, 2)}),
                     lkHighlight, 0, 5);
    rep->flushLines();
}

void DeclareItemsList(Books &books, TNordaRep *rep)
{
    rep->setColCount(10);
    rep->SetColTitles({QStringLiteral("Item No"), QStringLiteral("Name"), QStringLiteral("Last Purchase Price"),
                       QStringLiteral("Customer Price"), QStringLiteral("Description"), QStringLiteral("Brand"),
                       QStringLiteral("Source"), QStringLiteral("Qty"), QStringLiteral("Cost"),
                       QStringLiteral("Total Cost")});
    rep->SetColWidths({50, 100, 50, 50, 100, 50, 50, 50, 50, 100});
    rep->SetColKinds({0, 0, 2, 2, 0, 0, 0, 2, 2, 2});
    rep->SetColVisible(QVector<bool>(10, true));
    rep->SetColAligns({0, 2, 1, 1, 2, 2, 2, 1, 1, 1});
    rep->PrepareColumns();
    rep->AddTitle(books.tr(QStringLiteral("Items List")));
    rep->AddTitle(lastDateLine(books));
}

void FillItemsList(Books &books, const StockListCriteria &c, TNordaRep *rep)
{
    rep->ClearLines();
    QDate first, last;
    // Only the last date of the books' span is used. It is the date each item is costed at.
    RefreshBooksDates(books, &first, &last);
    // Cost and total cost use the decimals of currency 0.
    const int md = CurrencyDecimals(books, 0);
    int count = 0;
    double balance = 0, total = 0;
    Cursor cards(books.db(), QStringLiteral("FileDmd"), QStringLiteral("CodeIdx"));
    if (cards.open()) {
        for (bool on = cards.first(); on && !rep->Stopped(); on = cards.next()) {
            TDiamondRec d;
            // Unlike the gold inventory, an unreadable item is skipped silently and the walk goes
            // on.
            if (!ReadDiamond(books, cards.asInt(QStringLiteral("Seq")), &d))
                continue;
            // An item is kept when it has a positive balance or "Not available items" is on, and
            // when no shape was chosen or its Type matches the chosen shape Seq.
            if (!(d.CurBal > 0 || c.notAvailable) || (c.shape != 0 && d.Type != c.shape))
                continue;
            // Unit cost at the last date. The total-cost cell is this cost times the current
            // balance. For example, a cost of 12.5 with a balance of 4 shows 50.
            const double cost = ItemCostAt(books, d.Seq, last);
            rep->AddLine(reportRow({d.Code, d.Name, reportMoney(d.LastPurchasePrice, 2), reportMoney(d.CustomerPrice, 2),
                                    d.Description, d.Brand, d.Source, reportMoney(d.CurBal, 0), reportMoney(cost, md),
                                    reportMoney(cost * d.CurBal, md)},
                                   {QString::number(d.Seq)}),
                         lkOrdinary, kItemsListMenu, 1);
            ++count;
            balance += d.CurBal;
            total += cost * d.CurBal;
        }
    }
    // In the totals row, the label sits in the first column, the word "Count" in the Description
    // column, the counted rows in the Brand column, and the balance and cost sums under their own
    // columns.
    rep->AddLine(reportRow({books.tr(QStringLiteral("Items Totals")), QString(), QString(), QString(),
                            books.tr(QStringLiteral("Count")), QString::number(count), QString(),
                            reportMoney(balance, 0), QString(), reportMoney(total, md)}),
                 lkHighlight, 0, 5);
    rep->flushLines();
}

} // namespace orv
