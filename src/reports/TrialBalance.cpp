/*
 * Produces the trial balance from the balances stored on the account records. The caption lists,
 * defaults and refusal check feed the criteria. DeclareTrialBalance sets twelve right-to-left
 * columns and the title lines. FillTrialBalance runs a TrialWalker, which walks the account tree
 * depth first from every root or from one chosen account. It adds one row for each visible account
 * that passes the filters, sums partial accounts into totals, and ends with a totals row.
 * TrialRowAccountOf reads back the Code and Seq that each row carries as hidden data.
 */
#include "TrialBalance.h"

#include "AccountTree.h"
#include "NordaRep.h"
#include "ReportText.h"
#include "accounts/Inquiry.h"
#include "posting/AccountBalances.h"
#include "posting/Entries.h"
#include "posting/Numbers.h"
#include "posting/PostingRecords.h"
#include "shell/Books.h"
#include "store/Codecs.h"
#include "store/Database.h"

#include <QSqlQuery>
#include <algorithm>

#include <QHash>
#include <QSet>
#include <cmath>

namespace orv {

QStringList trialOptionCaptions()
{
    return {QStringLiteral("Show zero balance accounts"), QStringLiteral("Show partial accounts")};
}

QStringList trialFieldCaptions()
{
    return {QStringLiteral("Show totals"), QStringLiteral("Show begining balance"),
            QStringLiteral("Show account number"), QStringLiteral("Show gold balance"),
            QStringLiteral("Show currency balance")};
}

void TrialBalanceDefaults(Books &books, TrialBalanceCriteria *c)
{
    QDate first, last;
    RefreshBooksDates(books, &first, &last);
    c->begin = first;
    c->end = last;
    c->carat = books.settings().workDefCarat();
    // The default price is the default carat's price today, rounded to 2 decimals. Selector
    // argument 2 is passed as given.
    c->goldPrice = RoundTo(2, GoldPriceAt(books, 2, c->carat, books.today()));
}

bool TrialBalanceGoldShown(Books &books, const TrialBalanceCriteria &c)
{
    // Gold columns need both the "Show gold balance" field and gold accounting left enabled in the
    // constants block.
    return c.fields[tfGoldBalance] && !books.settings().block.disableGoldAccounting();
}

QString TrialBalanceRefusal(Books &books, const TrialBalanceCriteria &c)
{
    // With no chosen root there is nothing to check, and the whole tree is reported.
    if (c.account == 0)
        return QString();
    TAccRec acc;
    if (!ReadAccount(books, c.account, &acc))
        return books.tr(QStringLiteral("Please Select Account."));
    if (!canSeeAccount(books, acc))
        return books.tr(QStringLiteral("You are not allowed to do this operation."));
    return QString();
}

namespace {

// Column indexes in display order. cColumns, which is 12, sizes both the column declaration and
// every row's field list.
enum { cNum, cName, cOpenDe, cOpenCr, cTotDe, cTotCr, cDe, cCr, cGoldDe, cGoldCr, cCurDe, cCurCr, cColumns };

QString nameOf(const TAccRec &a)
{
    // Falls back to Name2 when Name is empty.
    return a.Name.isEmpty() ? a.Name2 : a.Name;
}

class TrialWalker {
public:
    TrialWalker(Books &books, const TrialBalanceCriteria &c, TNordaRep &rep)
        : m_books(books), m_c(c), m_rep(rep)
    {
        m_gold = TrialBalanceGoldShown(books, c);
        m_factor = CaratFactor(books, c.carat);
        m_decimals = CurrencyDecimals(books, 0);
        m_weightDecimals = books.settings().workWeightDecimals();
    }

    TrialBalanceTotals run()
    {
        // If the walk is stopped, the totals row is still added and flushed, so it covers only the
        // accounts reached.
        m_rep.ClearLines();
        QVector<int> roots = m_tree.roots();
        if (m_c.account != 0)
            roots = {m_c.account};
        for (int root : std::as_const(roots)) {
            if (m_rep.Stopped())
                break;
            walk(root);
        }
        totalsRow();
        m_rep.flushLines();
        return m_t;
    }

private:
    void walk(int seq)
    {
        // Stops a loop in the fathers' lists from causing endless recursion.
        if (m_walked.contains(seq))
            return; // a loop in the fathers' lists cannot hang the report
        m_walked.insert(seq);
        const TAccRec *a = m_tree.find(seq);
        // A Seq that the tree does not hold, such as a stale child entry, is skipped along with
        // any subtree under it.
        if (!a)
            return;
        row(*a);
        // Only main accounts are descended into. A child Seq of 0 is an empty slot and is skipped.
        if (!a->isMain())
            return;
        for (int child : a->children()) {
            if (m_rep.Stopped())
                return;
            if (child != 0)
                walk(child);
        }
    }

    // Money is always shown in the decimals of currency 0, whatever the account's own currency.
    QString money(double v) const { return reportMoney(v, m_decimals); }
    QString weight(double v) const { return reportMoney(v, m_weightDecimals); }

    void row(const TAccRec &a)
    {
        // An account the user may not see, or a partial account while "Show partial accounts" is
        // off, gets no row and adds nothing to the totals. The walk still descends into the
        // children of a hidden main account.
        if (!canSeeAccount(m_books, a) || (!a.isMain() && !m_c.options[toPartialAccounts]))
            return;
        double o = 0, c = 0, g = 0;
        // In a gold report, the opening and closing figures each combine the cash balance with the
        // gold price and the gold balance with the carat factor through SafeDivide, giving one
        // figure. The gold column g stays 0.
        if (m_c.goldReport) {
            o = SafeDivide(m_c.goldPrice, a.bbCash) + SafeDivide(m_factor, a.bbGold);
            c = SafeDivide(m_factor, a.cbGold) + SafeDivide(m_c.goldPrice, a.cbCash);
        } else {
            o = a.bbCash;
            c = a.cbCash;
            // When the gold columns are hidden, the gold accounts' cash values are folded into the
            // cash balances, so nothing is lost from view.
            if (!m_gold) {
                o += a.GoldCashOpen;
                c += a.GoldCashBalance;
            }
            g = SafeDivide(m_factor, a.cbGold);
        }
        // Only partial accounts feed the totals. A positive figure goes to debit and anything else
        // to credit as its absolute value. This happens before the zero and level filters, so rows
        // hidden by those filters still count.
        if (!a.isMain()) {
            (o > 0 ? m_t.openDebit : m_t.openCredit) += std::abs(o);
            m_t.totalDebit += a.CashTotDe;
            m_t.totalCredit += a.CashTotCr;
            (c > 0 ? m_t.closeDebit : m_t.closeCredit) += std::abs(c);
            (g > 0 ? m_t.goldDebit : m_t.goldCredit) += std::abs(g);
        }
        const int level = m_tree.ancestors(a);
        // The zero test uses closing cash plus gold, rounded to the money decimals. With 2
        // decimals, c = 0.004 rounds to 0 and the row is hidden unless "Show zero balance
        // accounts" is on.
        if (!(m_c.options[toZeroBalance] || RoundTo(m_decimals, c + g) != 0))
            return;
        // Level counts ancestors. With level 2, an account with three ancestors is hidden, while 0
        // sets no limit.
        if (m_c.level != 0 && m_c.level < level)
            return;

        QStringList f(cColumns);
        f[cNum] = QString::number(a.Num);
        // The name is padded with two spaces for each ancestor, so the depth shows in this
        // right-to-left report.
        f[cName] = nameOf(a) + QString(2 * level, QLatin1Char(' '));
        // A signed figure is split across two columns. Zero prints as 0 in the debit column and 0
        // in the credit column.
        f[cOpenDe] = money(o >= 0 ? o : 0);
        f[cOpenCr] = money(o >= 0 ? 0 : -o);
        f[cTotDe] = money(a.CashTotDe);
        f[cTotCr] = money(a.CashTotCr);
        f[cDe] = money(c >= 0 ? c : 0);
        f[cCr] = money(c >= 0 ? 0 : -c);
        if (g > 0)
            f[cGoldDe] = weight(g);
        else if (g < 0)
            f[cGoldCr] = weight(-g);
        // The currency columns are filled only for accounts with a currency of their own. They use
        // that currency's decimals, and the sign chooses the column.
        if (a.Cur != 0) {
            const int d = CurrencyDecimals(m_books, a.Cur);
            f[a.cbCurCash >= 0 ? cCurDe : cCurCr] = reportMoney(std::abs(a.cbCurCash), d);
        }
        int color = 0;
        // Colours: 6 for a root, 5 for a first-level main account, 10 for a deeper main account,
        // and 1 or 2 for a partial account whose closing balance is a debit or not.
        if (a.Father == 0)
            color = 6;
        else if (a.isMain())
            color = level == 1 ? 5 : 10;
        else
            color = c > 0 ? 1 : 2;
        // The hidden Code and Seq are read back from the line text by TrialRowAccountOf.
        m_rep.AddLine(reportRow(f, {a.Code, QString::number(a.Seq)}), lkOrdinary, kTrialBalanceMenu, color);
        // Flushes each time the line count reaches a multiple of 256, so large trees hand their
        // lines over in batches.
        if (m_rep.lineCount() % 256 == 0)
            m_rep.flushLines();
    }

    void totalsRow()
    {
        // The number, name and currency cells stay empty, because balances in different currencies
        // are not summed.
        QStringList f(cColumns);
        f[cOpenDe] = money(m_t.openDebit);
        f[cOpenCr] = money(m_t.openCredit);
        f[cTotDe] = money(m_t.totalDebit);
        f[cTotCr] = money(m_t.totalCredit);
        f[cDe] = money(m_t.closeDebit);
        f[cCr] = money(m_t.closeCredit);
        f[cGoldDe] = weight(m_t.goldDebit);
        f[cGoldCr] = weight(m_t.goldCredit);
        m_rep.AddLine(reportRow(f), lkHighlight, 0, 1);
    }

    Books &m_books;
    // Held by reference, so the criteria must outlive the walker. FillTrialBalance uses the walker
    // only within one expression.
    const TrialBalanceCriteria &m_c;
    TNordaRep &m_rep;
    // This member is initialised from m_books, so it must stay declared after m_books.
    AccountTree m_tree{m_books};
    QSet<int> m_walked;
    TrialBalanceTotals m_t;
    bool m_gold = false;
    double m_factor = 0;
    int m_decimals = 2;
    int m_weightDecimals = 2;
};

} // namespace

void DeclareTrialBalance(Books &books, const TrialBalanceCriteria &c, TNordaRep *rep)
{
    const bool gold = TrialBalanceGoldShown(books, c);
    rep->Arabic = true; // the trial balance always reads right to left
    rep->setColCount(cColumns);
    rep->SetColTitles({QStringLiteral("Account No."), QStringLiteral("Account Name"),
                       QStringLiteral("Debit Begining Balance"), QStringLiteral("Credit Begining Balance"),
                       QStringLiteral("Total Debit"), QStringLiteral("Total Credit"), QStringLiteral("Debit Balance"),
                       QStringLiteral("Credit Balance"), QStringLiteral("Debit Gold"), QStringLiteral("Credit Gold"),
                       QStringLiteral("Debit (Cur)"), QStringLiteral("Credit (Cur)")});
    rep->SetColWidths({25, 200, 15, 15, 20, 20, 15, 15, 15, 15, 15, 15});
    rep->SetColKinds({3, 0, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2});
    const bool begin = c.fields[tfBeginning], totals = c.fields[tfTotals], cur = c.fields[tfCurrencyBalance];
    // The account number, opening, totals, gold and currency pairs follow the chosen fields. Name
    // and closing balance are always shown.
    rep->SetColVisible({c.fields[tfAccountNumber], true, begin, begin, totals, totals, true, true, gold, gold, cur, cur});
    rep->SetColAligns({0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1});
    rep->PrepareColumns();

    rep->AddTitle(books.tr(QStringLiteral("Trial Balance")));
    TAccRec acc;
    if (c.account != 0 && ReadAccount(books, c.account, &acc))
        rep->AddTitle(QString::number(acc.Num) + QStringLiteral("  ") + nameOf(acc));
    rep->AddTitle(reportDateLine(books, c.begin, c.end));
    const QStringList carats = reportCaratItems(books);
    rep->AddTitle(books.tr(QStringLiteral("Currency")) + QStringLiteral(" : ") +
                  books.settings().block.currencyName(0) + QString(7, QLatin1Char(' ')) +
                  books.tr(QStringLiteral("Carat")) + QStringLiteral(" :") + carats.value(c.carat));
}

TrialBalanceTotals FillTrialBalance(Books &books, const TrialBalanceCriteria &c, TNordaRep *rep)
{
    return TrialWalker(books, c, *rep).run();
}

TrialRowAccount TrialRowAccountOf(const QString &lineText)
{
    const QStringList hidden = reportHidden(lineText);
    // A row without two hidden fields, such as the totals row, gives an empty code and seq 0.
    if (hidden.size() < 2)
        return {};
    // The second hidden field may carry more data after a tab. Only the part before the first tab
    // is taken as the Seq.
    return {hidden[0], hidden[1].section(QLatin1Char('\t'), 0, 0).toInt()};
}

} // namespace orv
