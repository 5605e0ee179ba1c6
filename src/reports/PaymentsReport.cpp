/*
 * Builds the payments list report from the FilePay table. DeclarePayments sets the ten columns and
 * the title lines from the criteria. FillPayments then reads every payment in NumIdx order, keeps
 * those that pass the kind, date or number, account, currency, gold item and amount filters, and
 * writes one row each. Each row carries the entry number, payment sequence and account as hidden
 * data, which PaymentRowDataOf reads back for the row menu.
 */
#include "PaymentsReport.h"

#include "EntryLines.h"
#include "NordaRep.h"
#include "ReportText.h"
#include "accounts/Inquiry.h"
#include "posting/Entries.h"
#include "posting/Numbers.h"
#include "posting/Payment.h"
#include "shell/Books.h"
#include "store/Codecs.h"
#include "store/Cursor.h"

namespace orv {

// Indexed by PaymentsKind and by a payment's AType: 0 and 1 name single kinds, and 2 captions the
// Both choice in the title.
QStringList paymentsKindCaptions()
{
    return {QStringLiteral("Payment to"), QStringLiteral("Receipt from"), QStringLiteral("Payment and Reciept")};
}

QStringList paymentsFieldCaptions()
{
    return {QStringLiteral("Currency"), QStringLiteral("Rate"), QStringLiteral("Description"),
            QStringLiteral("Remarks"), QStringLiteral("Gold Item")};
}

// Only the dates are defaulted, to the books' date range; every other criterion keeps its
// initialiser.
void PaymentsDefaults(Books &books, PaymentsCriteria *c)
{
    QDate first, last;
    RefreshBooksDates(books, &first, &last);
    c->begin = first;
    c->end = last;
}

QString PaymentsRefusal(Books &books, const PaymentsCriteria &c)
{
    return reportRangeRefusal(books, c.byDate, c.begin, c.end, c.beginNum, c.endNum);
}

namespace {
// Column indexes in logical order; they must line up with the title, width, kind, visibility and
// alignment lists below, and cColumns is their count.
enum { cKind, cNum, cDate, cAmount, cAccount, cCurrency, cRate, cDescription, cRemarks, cGoldItem, cColumns };
} // namespace

void DeclarePayments(Books &books, const PaymentsCriteria &c, TNordaRep *rep)
{
    rep->setColCount(cColumns);
    rep->SetColTitles({QStringLiteral("Kind"), QStringLiteral("Num"), QStringLiteral("Date"),
                       QStringLiteral("Amount/Weight"), QStringLiteral("Account"), QStringLiteral("Currency"),
                       QStringLiteral("Rate"), QStringLiteral("Description"), QStringLiteral("Remarks"),
                       QStringLiteral("Gold Item")});
    rep->SetColWidths({25, 10, 15, 25, 50, 25, 25, 100, 100, 25});
    rep->SetColKinds({0, 3, 1, 2, 0, 0, 2, 0, 0, 0});
    // The Kind column shows only for Both, since a single kind is named in the last title line;
    // the five field flags then follow in pfCurrency order and fill the columns from Currency to
    // Gold Item.
    QVector<bool> visible{c.kind == PaymentsKind::Both, true, true, true, true};
    for (bool on : c.fields)
        visible << on;
    rep->SetColVisible(visible);
    rep->SetColAligns({0, 1, 2, 1, 0, 0, 1, 0, 0, 0});
    rep->PrepareColumns();
    rep->AddTitle(books.tr(QStringLiteral("Payment List")));
    rep->AddTitle(reportDateLine(books, c.begin, c.end));
    // The entry-currency choice, -1, shows as a caption rather than a currency name.
    const QString currency = c.currency == kPaymentsEntryCurrency ? books.tr(QStringLiteral("Entry Currency"))
                                                                  : books.settings().block.currencyName(c.currency);
    rep->AddTitle(books.tr(QStringLiteral("Currency")) + QStringLiteral(" : ") + currency);
    rep->AddTitle(books.tr(paymentsKindCaptions()[int(c.kind)]));
}

void FillPayments(Books &books, const PaymentsCriteria &c, TNordaRep *rep)
{
    rep->ClearLines();
    const AccountTexts accounts(books);
    const ConstantsBlock &block = books.settings().block;
    const double from = toDateTimeDouble(c.begin), to = toDateTimeDouble(c.end.addDays(1));
    QVector<TPayRec> payments;
    Cursor cur(books.db(), QStringLiteral("FilePay"), QStringLiteral("NumIdx"));
    for (bool on = cur.open() && cur.first(); on && !cur.eof(); on = cur.next()) {
        const TPayRec p = paymentFromCursor(cur);
        if (c.kind != PaymentsKind::Both && p.AType != int(c.kind))
            continue;
        // By date the range is half-open at the day after c.end; by number both bounds are
        // inclusive.
        if (c.byDate ? (p.Date < from || p.Date >= to) : (p.Num < c.beginNum || p.Num > c.endNum))
            continue;
        if ((c.account != 0 && p.Account != c.account) ||
            (c.currency != kPaymentsEntryCurrency && p.Cur != c.currency) ||
            (c.goldItem != 0 && p.GoldSeq != c.goldItem))
            continue;
        // A non-zero Kind marks a weight payment, which skips the amount bounds; an amount payment
        // of 0.50 falls below the default amountFrom of 1.00 and is dropped.
        if (!p.Kind && (p.Amount < c.amountFrom || p.Amount > c.amountTo))
            continue;
        payments << p;
    }
    const QStringList kinds = paymentsKindCaptions();
    for (const TPayRec &p : std::as_const(payments)) {
        // The stop flag is checked only while rows are written, not during the scan.
        if (rep->Stopped())
            break;
        QStringList f(cColumns);
        f[cKind] = books.tr(kinds.value(p.AType));
        f[cNum] = QString::number(p.Num);
        f[cDate] = reportDay(dateFromDouble(p.Date));
        // Weight payments show the weight with 2 decimals; others show the amount with the
        // decimals of their own currency.
        f[cAmount] = p.Kind ? reportMoney(p.Weight, 2) : reportMoney(p.Amount, CurrencyDecimals(books, p.Cur));
        f[cAccount] = accounts.text(p.Account);
        f[cCurrency] = block.currencyName(p.Cur);
        f[cRate] = QString::number(p.Rate, 'f', 7);
        f[cDescription] = p.Description;
        f[cRemarks] = p.Remarks;
        if (p.GoldSeq != 0)
            f[cGoldItem] = itemDisplayText(books, TProdEditType::petGold, p.GoldSeq, true);
        // Entry number, sequence and account go out as hidden data in the order PaymentRowDataOf
        // reads them.
        rep->AddLine(reportRow(f, {QString::number(p.EntryNum), QString::number(p.Seq), QString::number(p.Account)}),
                     lkOrdinary, kPaymentsMenu, 1);
    }
    rep->flushLines();
}

PaymentRowData PaymentRowDataOf(const QString &lineText)
{
    const QStringList h = reportHidden(lineText);
    PaymentRowData d;
    // Fewer than three hidden values leave all three fields 0; the account is cut at the first
    // tab.
    if (h.size() >= 3) {
        d.entryNum = h[0].toInt();
        d.paySeq = h[1].toInt();
        d.account = h[2].section(QLatin1Char('\t'), 0, 0).toInt();
    }
    return d;
}

} // namespace orv
