/*
 * Builds the account balance report. DeclareAccountBalances sets the columns, the visible fields
 * and the titles. FillAccountBalances starts with one pass each over FilePay and FileInvH, keeping
 * each account's latest cash payment and invoice. It then walks every account in code order and
 * keeps the partial ones under the chosen main account. It filters them by visibility, balance
 * side, last-document date cut-offs and amount bounds, then writes one row per account and a total
 * row. AccountBalanceDefaults sets both cut-offs to today, and AccountBalanceRefusal rejects a
 * chosen account that is not a main one.
 */
#include "AccountBalanceReport.h"

#include "NordaRep.h"
#include "ReportText.h"
#include "accounts/Inquiry.h"
#include "posting/AccountBalances.h"
#include "posting/Numbers.h"
#include "shell/Books.h"
#include "store/Codecs.h"
#include "store/Cursor.h"

#include <QHash>
#include <QSet>
#include <functional>

namespace orv {

QStringList balanceSideCaptions()
{
    return {QStringLiteral("Debit and Credit Balances"), QStringLiteral("Debit Balances"),
            QStringLiteral("Credit Balances")};
}

QStringList accountBalanceFieldCaptions()
{
    return {QStringLiteral("Account code"), QStringLiteral("Last payment date"), QStringLiteral("Last payment amount"),
            QStringLiteral("Last invoice amount"), QStringLiteral("Last invoice date")};
}

bool AmountBounds::admits(double amount) const
{
    // For example, lessThan 100 with moreThan 0 admits 50 and rejects 100 and 150; with both
    // bounds at 0 every amount passes.
    return (lessThan == 0 || amount < lessThan) && (moreThan == 0 || amount > moreThan);
}

void AccountBalanceDefaults(Books &books, AccountBalanceCriteria *c)
{
    c->lastPaymentBefore = c->lastInvoiceBefore = books.today();
}

QString AccountBalanceRefusal(Books &books, const AccountBalanceCriteria &c)
{
    TAccRec acc;
    // An account that cannot be read is refused the same way as one that is not a main account.
    if (c.account != 0 && (!ReadAccount(books, c.account, &acc) || !acc.isMain()))
        return books.tr(QStringLiteral("Please choose a main account."));
    return QString();
}

namespace {
enum { cCode, cName, cBalance, cPaymentDate, cPaymentAmount, cInvoiceDate, cInvoiceAmount, cCount };

// The latest document of each account: its date and amount (main currency).
struct Last {
    // The document's stored Date as a date-time double, compared later with the report's cut-offs.
    double date = 0;
    double amount = 0;
};

// One pass over a table in date order; the last row of an account wins.
QHash<int, Last> lastByAccount(Books &books, const QString &table, const QString &accountField,
                               const std::function<bool(const Cursor &, double *)> &amountOf)
{
    QHash<int, Last> out;
    // Read through DateIdx so that later documents come after earlier ones.
    Cursor c(books.db(), table, QStringLiteral("DateIdx"));
    if (!c.open())
        return out;
    for (bool on = c.first(); on; on = c.next()) {
        double amount = 0;
        // A row the callback rejects is skipped entirely, so it does not displace an earlier
        // accepted document of the same account.
        if (!amountOf(c, &amount))
            continue;
        // QHash::insert replaces the earlier entry, so after the pass each account holds its last
        // accepted row in index order.
        out.insert(c.asInt(accountField), {c.value(QStringLiteral("Date")).toDouble(), amount});
    }
    return out;
}

QString dayOf(const Last *l)
{
    // An account with no such document gets an empty cell.
    return l ? reportDay(fromDateTimeDouble(l->date).date()) : QString();
}
} // namespace

void DeclareAccountBalances(Books &books, const AccountBalanceCriteria &c, TNordaRep *rep)
{
    rep->setColCount(cCount);
    rep->SetColTitles({QStringLiteral("Code"), QStringLiteral("Account"), QStringLiteral("Balance"),
                       QStringLiteral("Last payment date"), QStringLiteral("Last payment amount"),
                       QStringLiteral("Last invoice date"), QStringLiteral("Last invoice amount")});
    rep->SetColWidths({25, 75, 30, 25, 30, 25, 30});
    rep->SetColKinds({0, 0, 2, 1, 2, 1, 2});
    // The name and balance columns always show; the code, dates and amounts follow the chosen
    // fields, each matched by name rather than by position.
    rep->SetColVisible({c.fields[abAccountCode], true, true, c.fields[abPaymentDate], c.fields[abPaymentAmount],
                        c.fields[abInvoiceDate], c.fields[abInvoiceAmount]});
    rep->SetColAligns({0, 0, 1, 2, 1, 2, 1});
    rep->PrepareColumns();
    rep->AddTitle(books.tr(QStringLiteral("Account Balance Report")));
    // The caption is picked by the side's enum value: Both, Debit or Credit.
    rep->AddTitle(books.tr(balanceSideCaptions().value(int(c.side))));
    if (c.account != 0)
        rep->AddTitle(books.tr(QStringLiteral("Account :")) + QLatin1Char(' ') +
                      accountDisplayText(books, c.account, true, false));
}

AccountBalanceTotals FillAccountBalances(Books &books, const AccountBalanceCriteria &c, TNordaRep *rep)
{
    rep->ClearLines();
    AccountBalanceTotals t;
    // Decimals of currency 0, the main currency, in which balances and amounts are shown.
    const int md = CurrencyDecimals(books, 0);
    // Cash payments only: a gold payment's weight is no amount of money.
    const QHash<int, Last> payments =
        lastByAccount(books, QStringLiteral("FilePay"), QStringLiteral("Account"), [](const Cursor &p, double *amount) {
            // Payments with Kind set are left out, so they neither count nor hide an earlier cash
            // payment; the others are turned into main currency, for example 100 at rate 3.75
            // gives 375.
            if (p.value(QStringLiteral("Kind")).toBool())
                return false;
            *amount = p.value(QStringLiteral("Amount")).toDouble() * p.value(QStringLiteral("Rate")).toDouble();
            // Accepted; invoices below take every row, as Net × Rate.
            return true;
        });
    const QHash<int, Last> invoices =
        lastByAccount(books, QStringLiteral("FileInvH"), QStringLiteral("AccSeq"), [](const Cursor &h, double *amount) {
            *amount = h.value(QStringLiteral("Net")).toDouble() * h.value(QStringLiteral("Rate")).toDouble();
            return true;
        });
    // Adding a day makes the cut-off inclusive: with a chosen date of the 10th, any time on the
    // 10th lies before midnight starting the 11th.
    const double paidBy = toDateTimeDouble(c.lastPaymentBefore.addDays(1));
    const double boughtBy = toDateTimeDouble(c.lastInvoiceBefore.addDays(1));

    // Every account once, in code order: fathers to tell what lies under the
    // chosen account, the partial ones to list.
    QHash<int, int> fatherOf;
    QVector<TAccRec> partial;
    Cursor accounts(books.db(), QStringLiteral("FileAcc"), QStringLiteral("CodeIdx"));
    if (accounts.open())
        for (bool on = accounts.first(); on; on = accounts.next()) {
            const TAccRec a = accountFromCursor(accounts);
            fatherOf.insert(a.Seq, a.Father);
            if (!a.isMain())
                partial << a;
        }
    // Walks the father chain upward; for a chain A→B→C with C chosen it returns true. seen stops
    // the walk if a father repeats, and a father of 0 ends it.
    auto under = [&](const TAccRec &a) {
        QSet<int> seen;
        for (int f = a.Father; f != 0 && !seen.contains(f); f = fatherOf.value(f)) {
            if (f == c.account)
                return true;
            seen.insert(f);
        }
        return false;
    };

    for (const TAccRec &a : partial) {
        if (rep->Stopped())
            break;
        if ((c.account != 0 && !under(a)) || !canSeeAccount(books, a))
            continue;
        // Rounded to main-currency decimals, so a leftover of 0.004 with 2 decimals counts as zero
        // and the account is dropped.
        const double balance = RoundTo(md, a.cbCash);
        // A Debit report keeps positive balances, a Credit report keeps negative ones, and a zero
        // balance never appears.
        if (balance == 0 || (c.side == BalanceSide::Debit && balance < 0) ||
            (c.side == BalanceSide::Credit && balance > 0))
            continue;
        const auto paid = payments.constFind(a.Seq);
        const auto bought = invoices.constFind(a.Seq);
        const Last *payment = paid == payments.cend() ? nullptr : &*paid;
        const Last *invoice = bought == invoices.cend() ? nullptr : &*bought;
        // An account that paid or bought on or after the day following the cut-off is dropped; an
        // account with no such document passes.
        if ((payment && payment->date >= paidBy) || (invoice && invoice->date >= boughtBy))
            continue;
        // A missing payment or invoice is tested as amount 0, so a positive moreThan bound drops
        // it.
        if (!c.payment.admits(payment ? payment->amount : 0) || !c.invoice.admits(invoice ? invoice->amount : 0))
            continue;
        rep->AddLine(reportRow({a.Code, a.Name.isEmpty() ? a.Name2 : a.Name, reportMoney(balance, md), dayOf(payment),
                                payment ? reportMoney(payment->amount, md) : QString(), dayOf(invoice),
                                invoice ? reportMoney(invoice->amount, md) : QString()},
                               {QString::number(a.Seq)}),
                     lkOrdinary, kAccountBalanceMenu, balance > 0 ? 1 : 2);
        // Accumulated lines are handed on every 500 rows, so a long report is flushed in batches
        // rather than only at the end.
        if (rep->lineCount() % 500 == 0)
            rep->flushLines();
        ++t.count;
        t.balance += balance;
    }
    // The total row places the number of listed accounts in the name column and their summed
    // balance in the balance column.
    rep->AddLine(reportRow({books.tr(QStringLiteral("Total")), QString::number(t.count), reportMoney(t.balance, md)}),
                 lkHighlight, 0, 5);
    rep->flushLines();
    return t;
}

} // namespace orv
