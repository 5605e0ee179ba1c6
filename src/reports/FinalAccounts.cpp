/*
 * Builds the Final Accounts report: the trading, profit and loss, balance sheet, product cost and
 * opening balance sections, from the balances stored on the accounts and a stock valuation.
 * DeclareFinalAccounts sets the four columns and the titles. FillFinalAccounts runs a
 * FinalBuilder, which walks the account tree from a section's top-level main accounts, adds report
 * rows and keeps running debit and credit totals. The sections chain: the balance sheet first runs
 * profit and loss quietly, that runs trading quietly, and trading runs product cost quietly. Each
 * hands its balancing figure to the next once its own totals are back to zero.
 */
#include "FinalAccounts.h"

#include "AccountTree.h"
#include "NordaRep.h"
#include "ReportText.h"
#include "posting/Entries.h"
#include "posting/Numbers.h"
#include "posting/ProductCost.h"
#include "shell/Books.h"

#include <QSet>
#include <array>
#include <algorithm>
#include <cmath>

namespace orv {

QStringList finalSectionCaptions()
{
    // The order matches the FinalSection values, so a caption's index is its section.
    return {QStringLiteral("Trading"), QStringLiteral("Profit&Loss"), QStringLiteral("Balance Sheet"),
            QStringLiteral("Product Cost"), QStringLiteral("Openning Balance")};
}

QStringList finalOptionCaptions()
{
    return {QStringLiteral("Partial Accounts"), QStringLiteral("Closed Accounts")};
}

double FinalAccountsGoldPrice(Books &books, int carat)
{
    return RoundTo(2, GoldPriceAt(books, 1, carat, books.today()));
}

void FinalAccountsDefaults(Books &books, FinalAccountsCriteria *c)
{
    // The dates are refreshed first because the diamond rate below is taken at the end date they
    // set.
    RefreshBooksDates(books, &c->begin, &c->end);
    c->carat = books.settings().workDefCarat();
    c->goldPrice = FinalAccountsGoldPrice(books, c->carat);
    c->diamondRate = RoundTo(2, RateAtDate(books, books.settings().DiamCur, c->end));
}

namespace {

bool balanceLayout(FinalSection s)
{
    return s == FinalSection::BalanceSheet || s == FinalSection::Opening;
}

QString nameOf(const TAccRec &a)
{
    return a.Name.isEmpty() ? a.Name2 : a.Name;
}

// The four sections run each other quietly, each carrying its balancing
// figure into the next; the totals are zero again after every section.
class FinalBuilder {
public:
    FinalBuilder(Books &books, const FinalAccountsCriteria &c, TNordaRep &rep)
        : m_books(books), m_c(c), m_rep(rep), m_tree(books)
    {
        m_decimals = CurrencyDecimals(books, 0);
        m_weightDecimals = books.settings().workWeightDecimals();
        const ConstantsBlock &block = books.settings().block;
        // stockRows tests these by index: 0 product, 1 under construction, 2 gold, 3 diamond.
        m_stockAccounts = {block.defaultAccount(DefaultAccount::ProductStock),
                           block.defaultAccount(DefaultAccount::ProductUnderConstructionStock),
                           block.defaultAccount(DefaultAccount::GoldStock),
                           block.defaultAccount(DefaultAccount::DiamondStock)};
    }

    FinalAccountsResult run()
    {
        // Cleared here, so the row positions used by trading's InsertLine count from this
        // section's first row.
        m_rep.ClearLines();
        FinalAccountsResult r;
        switch (m_c.section) {
        case FinalSection::ProductCost: r.result = productCost(false); break;
        case FinalSection::Trading: r.result = trading(false); break;
        case FinalSection::ProfitLoss: r.result = profitLoss(false); break;
        case FinalSection::BalanceSheet: r.result = balanceSheet(); break;
        case FinalSection::Opening: opening(); break;
        }
        // The shown totals come from the last non-quiet totals row. Opening writes none, so its
        // debit and credit stay zero. Its stock also stays the default valuation, because only
        // productCost sets m_stock.
        r.debit = m_shownDebit;
        r.credit = m_shownCredit;
        r.stock = m_stock;
        m_rep.flushLines();
        return r;
    }

private:
    QString money(double v) const { return reportMoney(v, m_decimals); }
    // The side of a cell carries the sign, so cells show only the magnitude.
    QString amount(double v) const { return money(std::abs(v)); }

    void add(const QStringList &cells, int kind, int color, int menu = 0, const QStringList &hidden = {})
    {
        m_rep.AddLine(reportRow(cells, hidden), kind, menu, color);
    }
    void emptyLine(int kind = lkOrdinary, int color = 0) { add({}, kind, color); }

    // Adds the totals row and sets the totals back to zero.
    void totalsRow(const QStringList &cells, bool quiet, int color)
    {
        if (!quiet) {
            add(cells, lkHighlight, color);
            m_shownDebit = m_debit;
            m_shownCredit = m_credit;
        }
        // Reset even when quiet, so a section run only for its figure leaves zero totals for the
        // section that called it.
        m_debit = m_credit = 0;
    }
    // Both totals hold magnitudes: credit(-50) and credit(50) each add 50.
    void credit(double v) { m_credit += std::abs(v); }
    void debit(double v) { m_debit += std::abs(v); }

    // Top-level main accounts of a section, in Num order.
    QVector<const TAccRec *> tops(int postTo) const
    {
        QVector<const TAccRec *> out;
        for (int seq : m_tree.roots()) {
            const TAccRec *a = m_tree.find(seq);
            if (a && a->isMain() && a->PostTo == postTo)
                out << a;
        }
        // The stable sort keeps the roots' own order among accounts with equal Num.
        std::stable_sort(out.begin(), out.end(), [](const TAccRec *x, const TAccRec *y) { return x->Num < y->Num; });
        return out;
    }

    double valueOf(const TAccRec &a, bool openingValues) const
    {
        // Opening values are beginning cash plus opening gold; otherwise closing cash plus gold
        // balance.
        return openingValues ? a.bbCash + a.GoldCashOpen : a.cbCash + a.GoldCashBalance;
    }

    QString indent(const TAccRec &a) const { return QString(2 * m_tree.ancestors(a), QLatin1Char(' ')); }

    // The account's row cells (its value counted in the totals when it is a
    // partial account) and its hidden Code and Seq.
    QStringList accountRow(const TAccRec &a, double v, bool sheet, QStringList *hidden)
    {
        const QString in = indent(a);
        const QString account = in + QString::number(a.Num), description = in + nameOf(a);
        // Only non-main accounts count in the totals: a positive value goes to debit, anything
        // else to credit, so v = -150 adds 150 to credit. This happens whether or not walk later
        // shows the row.
        if (!a.isMain())
            v > 0 ? debit(v) : credit(v);
        *hidden = {a.Code, QString::number(a.Seq)};
        // Sheet layout puts a value of zero or more in the first (Assets) column and a negative
        // one in the last (Liabilities). The other layout uses Debit then Credit.
        if (sheet)
            return v >= 0 ? QStringList{amount(v), account, description, QString()}
                          : QStringList{QString(), account, description, amount(v)};
        return v >= 0 ? QStringList{amount(v), QString(), account, description}
                      : QStringList{QString(), amount(v), account, description};
    }

    void walk(const TAccRec &p, bool sheet, bool openingValues, bool quiet, QSet<int> &seen)
    {
        for (int seq : p.children()) {
            // seen keeps a child that is listed twice, or reached again through a loop, from being
            // shown or counted twice. A seq of 0 marks no child.
            if (seq == 0 || seen.contains(seq))
                continue;
            seen.insert(seq);
            const TAccRec *c = m_tree.find(seq);
            if (!c)
                continue;
            QStringList hidden;
            const QStringList cells = accountRow(*c, valueOf(*c, openingValues), sheet, &hidden);
            // A row is shown only outside quiet runs, and only for main accounts or when partial
            // accounts are asked. Unless closed accounts are asked, its beginning balance
            // (opening) or rounded closing balance must also be nonzero. For closing values, a
            // nonzero level also caps the depth given by m_tree.ancestors.
            bool shown = !quiet && (c->isMain() || m_c.partialAccounts);
            if (openingValues)
                shown = shown && (m_c.closedAccounts || c->bbCash + c->bbGold != 0);
            else
                shown = shown && (m_c.closedAccounts || RoundTo(m_decimals, c->cbCash + c->cbGold) != 0) &&
                        (m_c.level == 0 || m_tree.ancestors(*c) < m_c.level);
            if (shown) {
                if (c->isMain())
                    add(cells, lkRuleAfter, 4, kFinalAccountsMenu, hidden);
                else
                    add(cells, lkOrdinary, c->cbCash >= 0 ? 2 : 1, kFinalAccountsMenu, hidden);
            }
            // Stock rows are counted even in quiet runs, so every section that chains through
            // product cost or trading includes the closing stock in its figure.
            if (!sheet)
                stockRows(*c, quiet);
            // Depth first, so sub-accounts follow their parent and the report keeps the tree's
            // shape.
            walk(*c, sheet, openingValues, quiet, seen);
        }
    }

    void walkTop(const TAccRec &top, bool sheet, bool openingValues, bool quiet)
    {
        // The top starts in seen, so a child pointing back at it is skipped.
        QSet<int> seen{top.Seq};
        walk(top, sheet, openingValues, quiet, seen);
    }

    // The closing stock, credited right after the special stock account
    // that holds it.
    void stockRows(const TAccRec &s, bool quiet)
    {
        struct Row {
            const char *label;
            double x;
            bool weighed;
            double qty;
            int decimals;
            bool onlyWithValue = false;
        };
        const TStockValues &v = m_stock;
        const int wd = m_weightDecimals;
        QVector<Row> rows;
        // The checks run in the order under construction, gold, diamond, product. If two default
        // accounts share a seq, the first matching branch wins. Any other account gets no stock
        // rows.
        if (s.Seq == m_stockAccounts[1]) {
            rows = {{"Under Construction Wage Current Stock", v.WorkWages, false, 0, 0},
                    {"Under Construction Gold Current Stock", v.WorkGoldValue, true, v.WorkGoldWeight, wd},
                    // Stones set in pieces under construction are stock too: the
                    // balance sheet counts them, so the accounts must credit them.
                    {"Under Construction Diamonds Current Stock", v.WorkStonesValue, false, 0, 0, true}};
        } else if (s.Seq == m_stockAccounts[2]) {
            rows = {{"Gold Current Stock", v.ScrapGoldValue, true, v.ScrapGoldWeight, wd}};
        } else if (s.Seq == m_stockAccounts[3]) {
            rows = {{"Diamond Current Stock", v.StonesValue, true, v.StonesWeight,
                     CurrencyDecimals(m_books, m_books.settings().DiamCur)}};
        } else if (s.Seq == m_stockAccounts[0]) {
            rows = {{"Product Gold Current Stock", v.ReadyGoldValue + v.ItemGoldValue, true,
                     v.ReadyGoldWeight + v.ItemGoldWeight, wd},
                    {"Product Wage Current Stock", v.ReadyCost + v.ItemGoldWage + v.FixedCostValue, false, 0, 0}};
        }
        const QString in = indent(s);
        for (const Row &r : rows) {
            // This row is skipped outright when zero, even when closed accounts are asked.
            if (r.onlyWithValue && r.x == 0)
                continue;
            QString text = in + m_books.tr(QLatin1String(r.label));
            if (r.weighed)
                text += QStringLiteral("   ") + reportMoney(r.qty, r.decimals);
            // Positive stock is credited and negative stock debited. The figure counts even when
            // the row stays hidden.
            r.x > 0 ? credit(r.x) : debit(r.x);
            // Shown only outside quiet runs, with partial accounts asked, and when nonzero unless
            // closed accounts are asked.
            if (quiet || !m_c.partialAccounts || !(m_c.closedAccounts || r.x != 0))
                continue;
            add(r.x > 0 ? QStringList{QString(), amount(r.x), QString(), text}
                        : QStringList{amount(r.x), QString(), QString(), text},
                lkOrdinary, 2);
        }
    }

    double productCost(bool quiet)
    {
        // Every section except Opening reaches here, so m_stock is the valuation at the end date
        // with the chosen gold price and carat factor.
        m_stock = StockValuation(m_books, m_c.end, m_c.goldPrice, CaratFactor(m_books, m_c.carat), 0, 1);
        bool first = true;
        for (const TAccRec *top : tops(int(PostTo::ProductCost))) {
            // A copy, so the adjustment below does not reach the tree's own record.
            TAccRec t = *top;
            if (first)
                t.cbCash -= m_stock.StonesValue + m_stock.ScrapGoldValue + m_stock.WorkGoldValue + m_stock.WorkWages;
            first = false;
            QStringList hidden;
            const QStringList cells = accountRow(t, valueOf(t, false), false, &hidden);
            if (!quiet)
                add(cells, lkRuleAfter, 5, kFinalAccountsMenu, hidden);
            walkTop(t, false, false, quiet);
            if (!quiet)
                emptyLine();
        }
        // The balancing figure. With debits 1000 and credits 600, r is 400; it is shown and
        // credited, so both totals read 1000 before they reset.
        const double r = m_debit - m_credit;
        const QString label = m_books.tr(QStringLiteral("Product Cost"));
        if (!quiet)
            add(r >= 0 ? QStringList{QString(), amount(r), label} : QStringList{amount(r), QString(), label},
                lkHighlight, 1);
        r >= 0 ? credit(r) : debit(r);
        totalsRow({money(m_debit), money(m_credit), m_books.tr(QStringLiteral("Totals"))}, quiet, 1);
        return r;
    }

    double trading(bool quiet)
    {
        // Run quietly for its figure only. Its totals are zero again on return, so this section's
        // totals start clean.
        const double p = productCost(true);
        const QString costLabel = m_books.tr(QStringLiteral("Product Cost"));
        if (!quiet) {
            add(p >= 0 ? QStringList{amount(p), QString(), QString(), costLabel}
                       : QStringList{QString(), amount(p), QString(), costLabel},
                lkRuleAfter, 4);
            emptyLine();
        }
        const TAccRec *last = nullptr;
        for (const TAccRec *top : tops(int(PostTo::Trading))) {
            last = top;
            walkTop(*top, false, false, quiet);
            if (!quiet)
                emptyLine();
        }
        // d is the trading accounts' balance alone, taken before the product cost joins the
        // totals.
        const double d = m_debit - m_credit;
        p > 0 ? debit(p) : credit(p);
        const double r = m_debit - m_credit;
        if (!quiet && last) {
            const QString description = QString::number(last->Num) + QStringLiteral("  ") + nameOf(*last);
            const QString num = QString::number(last->Num);
            // Position 2 follows the product cost row and the empty line added above. The trading
            // accounts' own balance appears there, labelled with the last top's number and name.
            m_rep.InsertLine(2,
                             reportRow(d >= 0 ? QStringList{amount(d), QString(), num, description}
                                              : QStringList{QString(), amount(d), num, description}),
                             0, 5, lkTotal);
        }
        const QString label = m_books.tr(QStringLiteral("Trading Account"));
        if (!quiet)
            add(r >= 0 ? QStringList{QString(), amount(r), QString(), label}
                       : QStringList{amount(r), QString(), QString(), label},
                lkHighlight, 1);
        r >= 0 ? credit(r) : debit(r);
        totalsRow({money(m_debit), money(m_credit), m_books.tr(QStringLiteral("Totals"))}, quiet, 1);
        return r;
    }

    double profitLoss(bool quiet)
    {
        // Run quietly; its totals are back at zero, and only its figure t carries over.
        const double t = trading(true);
        if (!quiet && t != 0) {
            const QString label = m_books.tr(QStringLiteral("Trading Profit"));
            add(t >= 0 ? QStringList{amount(t), QString(), QString(), label}
                       : QStringList{QString(), amount(t), QString(), label},
                lkRuleAfter, 4);
            emptyLine();
        }
        for (const TAccRec *top : tops(int(PostTo::ProfitLoss))) {
            QStringList hidden;
            const QStringList cells = accountRow(*top, valueOf(*top, false), false, &hidden);
            if (!quiet)
                add(cells, lkRuleAfter, 5);
            walkTop(*top, false, false, quiet);
            if (!quiet)
                emptyLine();
        }
        // The trading figure enters this section's totals: a positive t is debited, otherwise it
        // is credited.
        t > 0 ? debit(t) : credit(t);
        const double r = m_debit - m_credit;
        if (!quiet)
            add(r >= 0 ? QStringList{QString(), amount(r), m_books.tr(QStringLiteral("Net Loss"))}
                       : QStringList{amount(r), QString(), QString(), m_books.tr(QStringLiteral("Net Profit"))},
                lkHighlight, 1);
        r >= 0 ? credit(r) : debit(r);
        totalsRow({money(m_debit), money(m_credit), m_books.tr(QStringLiteral("Totals"))}, quiet, 1);
        return r;
    }

    double balanceSheet()
    {
        // Rounded to the currency's decimals, so a leftover fraction does not add a profit row.
        const double n = RoundTo(m_decimals, profitLoss(true));
        for (const TAccRec *top : tops(int(PostTo::BalanceSheet))) {
            QStringList hidden;
            add(accountRow(*top, valueOf(*top, false), true, &hidden), lkRuleAfter, 5);
            // Walked in sheet layout, so stockRows does not run here. The stock enters below as
            // one counted total.
            walkTop(*top, true, false, false);
            emptyLine();
        }
        const TStockValues &v = m_stock;
        // The sum of all ten stock values is counted once as the Stock row. The detail rows below
        // are added directly without counting, so they do not double it.
        const double s = v.ScrapGoldValue + v.WorkGoldValue + v.WorkStonesValue + v.WorkWages + v.StonesValue +
                         v.ItemGoldValue + v.ItemGoldWage + v.ReadyGoldValue + v.ReadyCost + v.FixedCostValue;
        const QString stock = m_books.tr(QStringLiteral("Stock"));
        sideRow(s, stock, 6, true);
        const std::pair<double, const char *> details[] = {
            {v.ScrapGoldValue, "ذهب كسر"},
            {v.StonesValue, "Current Diamonds Stock"},
            {v.WorkGoldValue, "ذهب القطع السادة"},
            {v.WorkWages, "أجرة القطع السادة"},
            {v.WorkStonesValue, "ألماس قيد التركيب"},
            {v.ItemGoldValue, "قطع ذهب جاهزة - ذهب"},
            {v.ItemGoldWage, "قطع ذهب جاهزة - أجرة"},
            {v.ReadyGoldValue, "قيمة ذهب القطع الجاهزة"},
            {v.ReadyCost, "كلفة القطع الجاهزة بدون الذهب"},
            {v.FixedCostValue, "قيمة قطع الكلفة الثابتة"},
        };
        // Zero details are skipped. A negative one goes in the last column.
        for (const auto &[y, label] : details) {
            if (y == 0)
                continue;
            const QString text = QString::fromUtf8(label);
            add(y > 0 ? QStringList{money(y), QString(), text, QString()}
                      : QStringList{QString(), QString(), text, money(y)},
                lkTotal, 5);
        }
        if (n != 0) {
            emptyLine();
            sideRow(n, m_books.tr(QStringLiteral("Profit")), 6, true);
        }
        emptyLine(lkTotal, 6);
        // Read before totalsRow sets the totals back to zero.
        const double result = m_debit - m_credit;
        totalsRow({money(m_debit), QString(), QString(), money(m_credit)}, false, 6);
        return result;
    }

    // A balance-sheet row of a figure that counts on its side.
    void sideRow(double x, const QString &label, int color, bool counted)
    {
        // A zero figure adds neither a row nor a count.
        if (x == 0)
            return;
        if (counted)
            x > 0 ? debit(x) : credit(x);
        add(x > 0 ? QStringList{amount(x), QString(), label, QString()}
                  : QStringList{QString(), QString(), label, amount(x)},
            lkTotal, color);
    }

    void opening()
    {
        for (const TAccRec *top : tops(int(PostTo::BalanceSheet))) {
            QStringList hidden;
            // Rows use beginning balances and are always shown; nothing runs quietly here.
            add(accountRow(*top, valueOf(*top, true), true, &hidden), lkRuleAfter, 5, kFinalAccountsMenu, hidden);
            walkTop(*top, true, true, false);
            emptyLine();
        }
        const ConstantsBlock &b = m_books.settings().block;
        const struct {
            const char *label;
            double x, test;
        } rows[] = {
            {"Opening Diamonds Stock", b.openingMetalStockValue(), b.openingMetalStockValue()},
            {"Opening Gold Stock", b.openingGoldStockQty() * b.openingGoldStockPrice(), b.openingGoldStockPrice()},
            {"Opening Product Gold Stock", b.openingProductGoldQty() * b.openingProductGoldPrice(),
             b.openingProductGoldPrice()},
            {"Opening Product Gold Wage", b.openingProductGoldWage(), b.openingProductGoldWage()},
            {"Opening Product Diamonds Stock", b.openingProductDiamondsValue(), b.openingProductDiamondsValue()},
        };
        // Each row picks its side from test (a price or a value) but shows x as it is. All five
        // rows are added even when zero, and none is counted.
        for (const auto &r : rows) {
            const QString label = m_books.tr(QLatin1String(r.label));
            add(r.test > 0 ? QStringList{money(r.x), QString(), label, QString()}
                           : QStringList{QString(), QString(), label, money(r.x)},
                lkTotal, 5);
        }
        // Opening writes no totals row, so the totals are cleared here instead.
        m_debit = m_credit = 0;
    }

    Books &m_books;
    const FinalAccountsCriteria &m_c;
    TNordaRep &m_rep;
    AccountTree m_tree;
    std::array<int, 4> m_stockAccounts{};
    TStockValues m_stock;
    double m_debit = 0, m_credit = 0;
    double m_shownDebit = 0, m_shownCredit = 0;
    int m_decimals = 2;
    int m_weightDecimals = 2;
};

} // namespace

void DeclareFinalAccounts(Books &books, const FinalAccountsCriteria &c, TNordaRep *rep)
{
    // The column order must match the cell order that accountRow, sideRow and the stock rows build
    // for each layout.
    if (balanceLayout(c.section)) {
        rep->setColCount(4);
        rep->SetColTitles({QStringLiteral("Assets"), QStringLiteral("Account"), QStringLiteral("Description"),
                           QStringLiteral("Liabilities")});
        rep->SetColWidths({50, 50, 300, 50});
        rep->SetColKinds({2, 0, 0, 2});
        rep->SetColVisible({true, true, true, true});
        rep->SetColAligns({1, 0, 0, 1});
    } else {
        rep->setColCount(4);
        rep->SetColTitles({QStringLiteral("Debit"), QStringLiteral("Credit"), QStringLiteral("Account"),
                           QStringLiteral("Description")});
        rep->SetColWidths({50, 50, 50, 300});
        rep->SetColKinds({2, 2, 0, 0});
        rep->SetColVisible({true, true, true, true});
        rep->SetColAligns({1, 1, 0, 0});
    }
    rep->PrepareColumns();
    static const char *titles[] = {"Trading Account", "Profit and Loss Account", "Balance Sheet",
                                   "Product Cost Account", "Balance Sheet"};
    // The list follows FinalSection order, and Opening reuses the balance sheet title.
    rep->AddTitle(books.tr(QLatin1String(titles[int(c.section)])));
    rep->AddTitle(reportDateLine(books, c.begin, c.end));
}

FinalAccountsResult FillFinalAccounts(Books &books, const FinalAccountsCriteria &c, TNordaRep *rep)
{
    return FinalBuilder(books, c, *rep).run();
}

} // namespace orv
