/*
 * Builds the product movement report: for each chosen product, rows for its instructions (gold
 * item creation, stone setting, workshop records, merges) and its invoice lines within the days,
 * then per-product totals, cost and profit, and grand totals across products.
 * DeclareProductMovement sets columns and titles from the criteria. FillProductMovement runs a
 * Filler, which walks products in CodeIdx order or takes the one chosen product, writes rows
 * through add and adds each product's Sums into m_grand. Rows that lead to a document carry its
 * kind and key after the last column, and product headings are band lines; ProductMovementSourceOf
 * reads either back for the row menu.
 */
#include "ProductMovement.h"

#include "EntryLines.h"
#include "MovementSources.h"
#include "NordaRep.h"
#include "ReportText.h"
#include "invoices/Invoice.h"
#include "posting/Entries.h"
#include "posting/Numbers.h"
#include "posting/ProductCost.h"
#include "posting/StockCards.h"
#include "shell/Books.h"
#include "store/Codecs.h"
#include "store/Cursor.h"

namespace orv {

// Indexed by ProductInstruction when DeclareProductMovement names a single chosen instruction.
QStringList productInstructionCaptions()
{
    return {QStringLiteral("All Instructions"), QStringLiteral("Create Gold Item"), QStringLiteral("Stones"),
            QStringLiteral("Change Size"),      QStringLiteral("Polish"),           QStringLiteral("Expense"),
            QStringLiteral("Merge")};
}

// Index 0 is All Movements and index k + 1 names invoice kind k, the layout moves uses: a line of
// kind k passes when moves[0] or moves[k + 1] is set.
QStringList productMovementCaptions()
{
    QStringList out{QStringLiteral("All Movements")};
    for (int k = 0; k < kInvoiceKindCount; ++k)
        out << InvoiceKindName(k);
    return out;
}

QStringList productDisplayCaptions()
{
    return {QStringLiteral("Voucher"), QStringLiteral("Account"), QStringLiteral("Weight"),
            QStringLiteral("Quantity"), QStringLiteral("Remarks"), QStringLiteral("Currency"),
            QStringLiteral("Rate"), QStringLiteral("Totals"), QStringLiteral("Wage"),
            QStringLiteral("Diamond"), QStringLiteral("Cost"), QStringLiteral("Profit"),
            QStringLiteral("Stock")};
}

// The input date range starts equal to the report's days.
void ProductMovementDefaults(Books &books, ProductMovementCriteria *c)
{
    RefreshBooksDates(books, &c->begin, &c->end);
    c->inputBegin = c->begin;
    c->inputEnd = c->end;
}

QString ProductMovementRefusal(Books &books, const ProductMovementCriteria &c)
{
    // The input dates are checked only when their filter is on and the main range was accepted.
    QString r = reportRangeRefusal(books, true, c.begin, c.end, 0, 0);
    if (r.isEmpty() && c.inputOn)
        r = reportRangeRefusal(books, true, c.inputBegin, c.inputEnd, 0, 0);
    return r;
}

namespace {

// Logical column order; add appends the source kind and key after cColumns, where
// ProductMovementSourceOf looks for them.
enum Col { cKind, cDate, cAccount, cVoucher, cQty, cWeight, cPrice, cTotal, cWage, cDiamond, cCurrency, cRate,
           cRemarks, cColumns };

int checkedCount(const ProductMovementCriteria &c)
{
    int n = 0;
    for (bool on : c.instructions)
        n += on;
    for (bool on : c.moves)
        n += on;
    return n;
}

// True when more than one box is ticked or an all choice is; then the Kind column shows and the
// title says many movements, otherwise the single choice is named in the title.
bool manyMovements(const ProductMovementCriteria &c)
{
    return checkedCount(c) > 1 || c.instructions[piAll] || c.moves[0];
}

bool anyInstruction(const ProductMovementCriteria &c)
{
    for (bool on : c.instructions)
        if (on)
            return true;
    return false;
}

bool anyMove(const ProductMovementCriteria &c)
{
    for (bool on : c.moves)
        if (on)
            return true;
    return false;
}

// The sums of one product, and of the whole report.
enum Sum { sHandcraft, sStones, sDiamonds, sChangeSize, sPolish, sExpense, sCount };
// add merges the instruction and per-kind sums only; cost and profit go into the grand totals
// directly in productTotals.
struct Sums {
    std::array<double, sCount> value{};
    std::array<double, kInvoiceKindCount> kindValue{};
    std::array<double, kInvoiceKindCount> kindWeight{};
    double cost = 0;
    double profit = 0;

    void add(const Sums &o)
    {
        for (size_t i = 0; i < value.size(); ++i)
            value[i] += o.value[i];
        for (size_t i = 0; i < kindValue.size(); ++i) {
            kindValue[i] += o.kindValue[i];
            kindWeight[i] += o.kindWeight[i];
        }
    }
};

// Lives for one fill and keeps the running grand Sums, the heading waiting for a product's first
// row, and m_shown, the count of rows written for the current product.
class Filler {
public:
    Filler(Books &books, const ProductMovementCriteria &c, TNordaRep *rep)
        : m_books(books)
        , m_c(c)
        , m_rep(rep)
        , m_accounts(books)
        , m_days(DayRange::of(c.begin, c.end))
        , m_decimals(CurrencyDecimals(books, 0))
    {
    }

    void run()
    {
        // A chosen product is shown without heading or grand totals, and only when ReadProduct
        // succeeds and UndCons is false; passes is not applied to it.
        if (m_c.product != 0) {
            TProdRec p;
            if (ReadProduct(m_books, &p, m_c.product) && !p.UndCons)
                product(p, false);
            return;
        }
        Cursor prods(m_books.db(), QStringLiteral("FilePrd"), QStringLiteral("CodeIdx"));
        if (!prods.open())
            return;
        // Sequences are gathered first and each product is read afterwards; lines are flushed
        // after every product, so each product's rows are announced once it is done.
        QVector<int> seqs;
        for (bool on = prods.first(); on; on = prods.next())
            seqs << prods.asInt(QStringLiteral("Seq"));
        for (int seq : seqs) {
            if (m_rep->Stopped())
                return;
            TProdRec p;
            if (ReadProduct(m_books, &p, seq) && passes(p))
                product(p, true);
            m_rep->flushLines();
        }
        // A stopped fill ends without grand totals.
        if (m_rep->Stopped())
            return;
        grandTotals();
    }

private:
    bool passes(const TProdRec &p) const
    {
        // kAllChoice turns each of these filters off; the weight and sold price bounds are
        // inclusive, and the input date is tested half-open through DayRange.
        if (m_c.kind != kAllChoice && p.Kind != m_c.kind)
            return false;
        if (m_c.type != kAllChoice && p.Type != m_c.type)
            return false;
        if (m_c.carat != kAllChoice && p.Carat != m_c.carat)
            return false;
        // Sold and Deleted hold "in stock" and "not deleted".
        if (m_c.sold != tsBoth && (m_c.sold == tsYes) != !p.Sold)
            return false;
        if (m_c.deleted != tsBoth && (m_c.deleted == tsYes) != !p.Deleted)
            return false;
        if (m_c.weightOn && (p.GoldWeight < m_c.weightFrom || p.GoldWeight > m_c.weightTo))
            return false;
        if (m_c.inputOn && !DayRange::of(m_c.inputBegin, m_c.inputEnd).contains(p.InputDate))
            return false;
        if (m_c.soldPriceOn && (p.SoldPrice < m_c.soldPriceFrom || p.SoldPrice > m_c.soldPriceTo))
            return false;
        return true;
    }

    bool accountPasses(int account) const { return m_c.account == 0 || m_c.account == account; }

    QString currencyName(int cur) const { return m_books.settings().block.currencyName(cur); }
    QString money(double v) const { return reportMoney(v, m_decimals); }
    static QString rate(double r) { return QString::number(r, 'f', 7); }
    static QString weight(double w) { return reportMoney(w, 2); }
    static QString day(double d) { return reportDay(dateFromDouble(d)); }

    void add(QStringList cells, int color, int sourceKind = 0, const QString &key = QString(),
             int kind = lkOrdinary)
    {
        // The pending heading is written just before a product's first row, so a product with no
        // rows leaves no band line.
        if (m_heading.size()) {
            m_rep->AddLine(m_heading, lkBand, kProductCardMenu, 1);
            m_heading.clear();
        }
        // Short lists, even empty ones, are padded to every column; an empty list makes a blank
        // row.
        cells.resize(cColumns);
        // Only rows that name a source document carry the hidden kind and key and get the movement
        // menu.
        if (sourceKind != 0)
            cells << QString::number(sourceKind) << key;
        m_rep->AddLine(cells.join(QLatin1Char('\t')), kind, sourceKind != 0 ? kProductMovementMenu : 0, color);
        ++m_shown;
    }

    void product(const TProdRec &p, bool all)
    {
        Sums s;
        m_shown = 0;
        // The heading goes out with the product's first row.
        m_heading = all ? QStringLiteral("\t") + p.Code : QString();
        const bool withCur = m_c.show(pdCurrency);

        if (m_c.instruction(piCreateGoldItem)) {
            // Skipped for a product flagged OldProd, or when the date or the worker account does
            // not pass.
            if (!p.OldProd && m_days.contains(p.GHDate) && accountPasses(p.GHWorkerSeq)) {
                QStringList f(cColumns);
                // Weight is the old weight times GHGoldLess, e.g. 10 × 0.875 = 8.75, and the total
                // is that weight times Price.
                const double w = p.GHOldWeight * p.GHGoldLess;
                f[cKind] = m_books.tr(p.GHMoveKind == 1 ? QStringLiteral("Sales") : QStringLiteral("Handcraft"));
                f[cDate] = day(p.GHDate);
                f[cAccount] = m_accounts.text(p.GHWorkerSeq);
                f[cVoucher] = p.Code;
                f[cQty] = QString::number(p.GHQty);
                f[cWeight] = weight(w);
                f[cPrice] = money(p.Price);
                f[cTotal] = money(w * p.Price);
                f[cWage] = withCur ? reportMoney(SafeDivide(p.GHRate, p.Handcraft), CurrencyDecimals(m_books, p.GHCur))
                                   : money(p.Handcraft);
                f[cCurrency] = currencyName(p.GHCur);
                f[cRate] = rate(p.GHRate);
                f[cRemarks] = p.GHRemarks;
                add(f, 1, int(DocumentKind::GoldHandOut), p.Code);
            }
            // Handcraft enters the sums whenever this instruction is chosen, even when the row
            // above was left out by date or account.
            s.value[sHandcraft] = p.Handcraft;
        }

        if (m_c.instruction(piStones)) {
            for (const TProdDmdRec &l : ReadProductStones(m_books, p.Seq)) {
                if (l.OldDiam || !m_days.contains(l.Date) || !accountPasses(l.Setter))
                    continue;
                // The setting wage is quantity times set price; the Wage column shows it in the
                // setting's currency, or times SetGemsRate otherwise: 4 stones at 2.5 with rate 3
                // show 10 or 30.
                const double setting = l.Qty * l.SetPrice;
                QStringList f(cColumns);
                f[cKind] = m_books.tr(QStringLiteral("Stones"));
                f[cDate] = day(p.SetGemsDate);
                f[cAccount] = m_accounts.text(l.Setter);
                f[cVoucher] = p.SetGemsPosted ? p.Code : QString();
                // Before posting, the quantity shown is OldQty.
                f[cQty] = reportMoney(p.SetGemsPosted ? l.Qty : l.OldQty, 2);
                f[cWeight] = weight(l.Weight);
                f[cPrice] = money(l.Price);
                f[cTotal] = money(l.Weight * l.Price);
                f[cWage] = withCur ? reportMoney(setting, CurrencyDecimals(m_books, p.SetGemsCur))
                                   : money(setting * p.SetGemsRate);
                TDiamondRec stone;
                if (ReadDiamond(m_books, l.DiamSeq, &stone))
                    f[cDiamond] = stone.Name.isEmpty() ? stone.Code : stone.Code + QStringLiteral("  ") + stone.Name;
                f[cCurrency] = currencyName(p.SetGemsCur);
                f[cRate] = rate(p.SetGemsRate);
                f[cRemarks] = p.SetGemsRemarks;
                add(f, 1, int(DocumentKind::StonesOut), p.Code);
                // Sums are rate-converted values: the setting times SetGemsRate, and stone weight
                // times price for diamonds.
                s.value[sStones] += setting * p.SetGemsRate;
                s.value[sDiamonds] += l.Weight * l.Price;
            }
        }

        const QStringList names = workshopRecordNames();
        // Types 0, 1 and 2 are both the FileSCh AType read and the index into workshopRecordNames,
        // so each row gets its record's name.
        const struct {
            ProductInstruction instruction;
            int type;
            Sum sum;
        } workshop[] = {{piChangeSize, 0, sChangeSize}, {piPolish, 1, sPolish}, {piExpense, 2, sExpense}};
        for (const auto &w : workshop) {
            if (!m_c.instruction(w.instruction))
                continue;
            for (const WorkshopMove &r : workshopMovesOfProduct(m_books, w.type, p.Seq)) {
                if (!m_days.contains(r.Date) || !accountPasses(r.AccSeq))
                    continue;
                QStringList f(cColumns);
                f[cKind] = m_books.tr(names[w.type]);
                f[cDate] = day(r.Date);
                f[cAccount] = m_accounts.text(r.AccSeq);
                f[cVoucher] = QString::number(r.Num);
                // Only a size change has a weight, the change itself: 5.20 after and 5.00 before
                // show 0.20.
                if (w.type == 0)
                    f[cWeight] = weight(r.AftChange - r.BefChange);
                f[cWage] = withCur ? money(r.Wage) : reportMoney(r.Wage * r.Rate, 2);
                f[cCurrency] = currencyName(r.Cur);
                f[cRate] = rate(r.Rate);
                add(f, 1, int(DocumentKind::WorkshopRecord), QString::number(r.Seq));
                // The sums take wage times rate whatever the Currency column shows.
                s.value[w.sum] += r.Wage * r.Rate;
            }
        }

        if (m_c.instruction(piMerge)) {
            // Kind 0 merges with this product as source; the Account column names the destination
            // product, and merges add nothing to the sums.
            for (const MergeMove &m : mergesFrom(m_books, 0, p.Seq, m_days)) {
                QStringList f(cColumns);
                f[cKind] = m_books.tr(QStringLiteral("Merge"));
                f[cDate] = day(m.Date);
                f[cAccount] = productName(m_books, m.Destination).text;
                f[cVoucher] = QString::number(m.Num);
                f[cWeight] = weight(m.SrcWeight);
                f[cWage] = withCur ? money(m.Wage) : money(m.Wage * m.Rate);
                f[cCurrency] = currencyName(m.Cur);
                f[cRate] = rate(m.Rate);
                f[cRemarks] = m.Remarks;
                add(f, 3, int(DocumentKind::Merge), QString::number(m.Seq));
            }
        }

        if (anyMove(m_c))
            invoiceLines(p, s);

        // Totals are written only for a product that showed rows, but its sums feed the grand
        // totals either way.
        if (m_shown > 0)
            productTotals(p, s);
        m_grand.add(s);
    }

    void invoiceLines(const TProdRec &p, Sums &s)
    {
        const bool withCur = m_c.show(pdCurrency);
        // A block of lines stands apart from the product's rows above it.
        if (m_shown > 0 && !QString(m_rep->lines().last().Text).remove(QLatin1Char('\t')).isEmpty())
            m_rep->AddLine(QString(QLatin1Char('\t')).repeated(cColumns - 1), lkOrdinary, 0, 3);
        // Running stock applies only to Multi products with Stock shown; it starts from the
        // created quantity and weight.
        const bool stock = p.Multi && m_c.show(pdStock);
        int qty = p.GHQty;
        double w = p.GHOldWeight * p.GHGoldLess;
        if (stock) {
            // The range from 0 to 1e-9 picks the lines dated 0, which add to the start balance.
            forEachItemLine(m_books, int(InvItemsType::Product), p.Seq, {0, 1e-9}, [&](const TInvLineRec &l) {
                if (l.Date == 0) {
                    qty += l.Qty;
                    w += l.Weight;
                }
                return true;
            });
            QStringList f(cColumns);
            f[cKind] = m_books.tr(QStringLiteral("Start Balance"));
            f[cQty] = QString::number(qty);
            f[cWeight] = weight(w);
            add(f, 3);
        }
        const QStringList kinds = productMovementCaptions();
        forEachItemLine(m_books, int(InvItemsType::Product), p.Seq, m_days, [&](const TInvLineRec &l) {
            if (l.Kind < 0 || l.Kind >= kInvoiceKindCount || !accountPasses(l.AccSeq))
                return true;
            // moves[0] is All Movements; otherwise the box for kind l.Kind + 1 decides.
            if (!m_c.moves[0] && !m_c.moves[size_t(l.Kind + 1)])
                return true;
            // Purchase returns, sales and outs take stock away, replacements and transfers leave
            // it unchanged, and every other kind adds; only lines that passed the filters above
            // move the balance.
            if (p.Multi) {
                switch (InvoiceKind(l.Kind)) {
                case InvoiceKind::PurchaseReturn:
                case InvoiceKind::Sales:
                case InvoiceKind::Out:
                    qty -= l.Qty;
                    w -= l.Weight;
                    break;
                case InvoiceKind::Replace:
                case InvoiceKind::Transfer: break;
                default:
                    qty += l.Qty;
                    w += l.Weight;
                    break;
                }
            }
            const double total = l.Price * l.Qty;
            // With the Currency column shown, price and total stay in the line's currency;
            // otherwise they are multiplied by the rate, still with that currency's decimals.
            const double x = withCur ? 1 : l.Rate;
            const int dec = CurrencyDecimals(m_books, l.Cur);
            QStringList f(cColumns);
            f[cKind] = m_books.tr(kinds[l.Kind + 1]);
            f[cDate] = day(l.Date);
            f[cAccount] = m_accounts.text(l.AccSeq);
            f[cVoucher] = QString::number(l.Num);
            f[cQty] = QString::number(l.Qty);
            f[cWeight] = weight(l.Weight);
            f[cPrice] = reportMoney(l.Price * x, dec);
            f[cTotal] = reportMoney(total * x, dec);
            f[cWage] = money(l.TotWage);
            f[cDiamond] = money(p.DiamTotal);
            f[cCurrency] = currencyName(l.Cur);
            f[cRate] = rate(l.Rate);
            f[cRemarks] = l.Remarks;
            add(f, 1, int(DocumentKind::Invoice), QString::number(l.InvSeq));
            // Kind sums always use total times rate; weights are kept only for kinds numbered up
            // to SalesReturn, the ones productTotals lists.
            s.kindValue[size_t(l.Kind)] += total * l.Rate;
            if (l.Kind <= int(InvoiceKind::SalesReturn))
                s.kindWeight[size_t(l.Kind)] += l.Weight;
            return true;
        });
        if (stock) {
            QStringList f(cColumns);
            f[cKind] = m_books.tr(QStringLiteral("Current Balance"));
            f[cQty] = QString::number(qty);
            f[cWeight] = weight(w);
            add(f, 3);
        }
    }

    void totalRow(const QString &label, double value, const QString &weightCell = QString(),
                  const QString &priceCell = QString())
    {
        QStringList f(cColumns);
        f[cKind] = m_books.tr(QStringLiteral("Totals"));
        f[cDate] = m_books.tr(label);
        f[cWeight] = weightCell;
        f[cPrice] = priceCell;
        f[cTotal] = money(value);
        add(f, 1, 0, QString(), lkHighlight);
    }

    // Markup of sales over cost in percent: sales 1200 on cost 1000 gives 20.00%; a cost of 0
    // shows 999999.99%.
    static QString percent(double sales, double cost)
    {
        return reportMoney(cost == 0 ? 999999.99 : sales / cost * 100 - 100, 2) + QLatin1Char('%');
    }

    void productTotals(const TProdRec &p, Sums &s)
    {
        // A blank row separates the product's rows from its totals.
        add(QStringList(), 1);
        const int sales = int(InvoiceKind::Sales), salesRet = int(InvoiceKind::SalesReturn);
        if (m_c.show(pdTotals)) {
            const QString labels[] = {QStringLiteral("Handcraft"), QStringLiteral("Stones"),
                                      QStringLiteral("Diamonds"), QStringLiteral("Change Size"),
                                      QStringLiteral("Polish")};
            // Only positive sums get a row; Expense follows the invoice kinds, and Others shows
            // only under All Instructions.
            for (int i = sHandcraft; i <= sPolish; ++i)
                if (s.value[size_t(i)] > 0)
                    totalRow(labels[i], s.value[size_t(i)]);
            for (int k = 0; k <= salesRet; ++k)
                if (s.kindValue[size_t(k)] > 0)
                    totalRow(InvoiceKindName(k), s.kindValue[size_t(k)], weight(s.kindWeight[size_t(k)]));
            if (s.value[sExpense] > 0)
                totalRow(QStringLiteral("Expense"), s.value[sExpense]);
            if (p.Others > 0 && m_c.instructions[piAll])
                totalRow(QStringLiteral("Others"), p.Others);
        }
        // A Multi product's cost is its created gold at Price plus handcraft, e.g. 8.75 × 40 + 50
        // = 400; a single piece uses its stored Cost.
        const double cost = p.Multi ? p.GHOldWeight * p.GHGoldLess * p.Price + p.Handcraft : p.Cost;
        if (cost != 0) {
            s.cost = cost;
            m_grand.cost += cost;
            if (m_c.show(pdCost))
                totalRow(QStringLiteral("Cost"), cost);
        }
        // Profit needs a Multi product or a piece with Sold and UndCons both false; a Multi
        // product's sales are sales less sales returns.
        if (p.Multi || (!p.Sold && !p.UndCons)) {
            const double sold = p.Multi ? s.kindValue[size_t(sales)] - s.kindValue[size_t(salesRet)] : p.SoldPrice;
            s.profit = sold - cost;
            m_grand.profit += s.profit;
            if (m_c.show(pdProfit))
                totalRow(QStringLiteral("Profit"), s.profit, QString(), percent(sold, cost));
        }
    }

    void grandTotals()
    {
        // Grand rows show only positive values, so a profit of zero or below gets no row; kind
        // totals carry no weight here.
        const Sums &g = m_grand;
        add(QStringList(), 1);
        const QString labels[] = {QStringLiteral("Handcraft"), QStringLiteral("Stones"), QStringLiteral("Diamonds"),
                                  QStringLiteral("Change Size"), QStringLiteral("Polish")};
        for (int i = sHandcraft; i <= sPolish; ++i)
            if (g.value[size_t(i)] > 0)
                totalRow(labels[i], g.value[size_t(i)]);
        const int sales = int(InvoiceKind::Sales), salesRet = int(InvoiceKind::SalesReturn);
        for (int k = 0; k <= salesRet; ++k)
            if (g.kindValue[size_t(k)] > 0)
                totalRow(InvoiceKindName(k), g.kindValue[size_t(k)]);
        if (g.cost > 0)
            totalRow(QStringLiteral("Cost"), g.cost);
        if (g.profit > 0)
            totalRow(QStringLiteral("Profit"), g.profit, QString(),
                     percent(g.kindValue[size_t(sales)] - g.kindValue[size_t(salesRet)], g.cost));
        if (g.value[sExpense] > 0)
            totalRow(QStringLiteral("Expense"), g.value[sExpense]);
    }

    Books &m_books;
    const ProductMovementCriteria &m_c;
    TNordaRep *m_rep;
    AccountTexts m_accounts;
    DayRange m_days;
    int m_decimals;
    Sums m_grand;
    QString m_heading;
    int m_shown = 0;
};

} // namespace

void DeclareProductMovement(Books &books, const ProductMovementCriteria &c, TNordaRep *rep)
{
    rep->setColCount(cColumns);
    rep->SetColTitles({QStringLiteral("Kind"), QStringLiteral("Date"), QStringLiteral("Account"),
                       QStringLiteral("Voucher"), QStringLiteral("Qty"), QStringLiteral("Weight"),
                       QStringLiteral("Price"), QStringLiteral("Total"), QStringLiteral("Wage"),
                       QStringLiteral("Diamond"), QStringLiteral("Currency"), QStringLiteral("Rate"),
                       QStringLiteral("Remarks")});
    rep->SetColWidths({10, 10, 30, 5, 5, 5, 5, 5, 5, 10, 10, 5, 15});
    rep->SetColKinds({0, 1, 0, 0, 2, 2, 2, 2, 2, 0, 0, 2, 0});
    const bool instructions = anyInstruction(c);
    // Wage and Diamond show only when some instruction is chosen, and Rate only together with
    // Currency.
    rep->SetColVisible({manyMovements(c), true, c.show(pdAccount), c.show(pdVoucher), c.show(pdQuantity),
                        c.show(pdWeight), true, c.show(pdTotals), c.show(pdWage) && instructions,
                        c.show(pdDiamond) && instructions, c.show(pdCurrency),
                        c.show(pdRate) && c.show(pdCurrency), c.show(pdRemarks)});
    rep->SetColAligns({0, 2, 0, 0, 1, 1, 1, 1, 1, 0, 2, 1, 0});
    rep->PrepareColumns();
    rep->AddTitle(books.tr(QStringLiteral("Product Movement")));
    rep->AddTitle(reportDateLine(books, c.begin, c.end));
    if (c.product != 0)
        rep->AddTitle(books.tr(QStringLiteral("Product :")) + QLatin1Char(' ') + productName(books, c.product).code);
    QString movement;
    // With exactly one box ticked the loops below leave its caption; with none ticked the movement
    // text stays empty.
    if (manyMovements(c)) {
        movement = books.tr(QStringLiteral("Many movements"));
    } else {
        const QStringList in = productInstructionCaptions(), mv = productMovementCaptions();
        for (int i = 0; i < piCount; ++i)
            if (c.instructions[size_t(i)])
                movement = books.tr(in[i]);
        for (int i = 0; i < kProductMoveCount; ++i)
            if (c.moves[size_t(i)])
                movement = books.tr(mv[i]);
    }
    rep->AddTitle(books.tr(QStringLiteral("Movement :")) + QLatin1Char(' ') + movement);
}

void FillProductMovement(Books &books, const ProductMovementCriteria &c, TNordaRep *rep)
{
    rep->ClearLines();
    // The final flush announces what run has not flushed, such as a single product's rows or the
    // grand totals.
    Filler(books, c, rep).run();
    rep->flushLines();
}

ProductMovementSource ProductMovementSourceOf(const QString &lineText, int lineKind)
{
    const QStringList f = lineText.split(QLatin1Char('\t'));
    // A band line's text is a tab then the product code, so field 1 is the code.
    if (lineKind == lkBand)
        return {int(DocumentKind::ProductCard), f.value(1)};
    // Rows without the hidden kind and key, such as totals, balances and blank rows, give the
    // empty source.
    if (f.size() < cColumns + 2)
        return {};
    return {f[cColumns].toInt(), f[cColumns + 1]};
}

} // namespace orv
