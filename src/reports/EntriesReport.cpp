#include "EntriesReport.h"

#include "EntryLines.h"
#include "NordaRep.h"
#include "ReportText.h"
#include "posting/Entries.h"
#include "posting/Numbers.h"
#include "shell/Books.h"
#include "store/Codecs.h"
#include "store/Database.h"

namespace orv {

QStringList entriesFieldCaptions()
{
    return {QStringLiteral("Description"), QStringLiteral("Remarks"), QStringLiteral("Voucher"),
            QStringLiteral("Num"),         QStringLiteral("Currency"), QStringLiteral("Rate")};
}

void EntriesDefaults(Books &books, EntriesCriteria *c)
{
    QDate first, last;
    RefreshBooksDates(books, &first, &last);
    c->begin = first;
    c->end = last;
    c->beginNum = 1;
    c->endNum = 999999999;
}

QString EntriesRefusal(Books &books, const EntriesCriteria &c)
{
    return reportRangeRefusal(books, c.byDate, c.begin, c.end, c.beginNum, c.endNum);
}

namespace {
enum { cDebit, cCredit, cAccount, cDate, cDescription, cRemarks, cVoucher, cNum, cCurrency, cRate, cColumns };
} // namespace

void DeclareEntries(Books &books, const EntriesCriteria &c, TNordaRep *rep)
{
    rep->setColCount(cColumns);
    rep->SetColTitles({QStringLiteral("Debit"), QStringLiteral("Credit"), QStringLiteral("Account"),
                       QStringLiteral("Date"), QStringLiteral("Description"), QStringLiteral("Remarks"),
                       QStringLiteral("Voucher"), QStringLiteral("Num"), QStringLiteral("Currency"),
                       QStringLiteral("Rate")});
    rep->SetColWidths({35, 35, 50, 25, 100, 100, 15, 15, 50, 25});
    rep->SetColKinds({2, 2, 0, 1, 0, 0, 0, 0, 2, 0});
    QVector<bool> visible{true, true, true, true};
    for (bool on : c.fields)
        visible << on;
    rep->SetColVisible(visible);
    rep->SetColAligns({1, 1, 0, 2, 0, 0, 0, 2, 0, 1});
    rep->PrepareColumns();
    rep->AddTitle(books.tr(QStringLiteral("Entries Report")));
    rep->AddTitle(reportDateLine(books, c.begin, c.end));
    const QString currency = c.currency == kEntriesEntryCurrency
                                 ? books.tr(QStringLiteral("Entry Currency"))
                                 : books.settings().block.currencyName(c.currency);
    rep->AddTitle(books.tr(QStringLiteral("Currency")) + QStringLiteral(" : ") + currency);
}

void FillEntries(Books &books, const EntriesCriteria &c, TNordaRep *rep)
{
    rep->ClearLines();
    const AccountTexts accounts(books);
    const ConstantsBlock &block = books.settings().block;
    const int decimals = CurrencyDecimals(books, 0);
    QHash<int, QString> currencyNames;
    auto currencyName = [&](int cur) {
        auto it = currencyNames.find(cur);
        if (it == currencyNames.end())
            it = currencyNames.insert(cur, cur == kGoldCurrency ? books.tr(QStringLiteral("Gold"))
                                                               : books.tr(block.currencyName(cur)));
        return *it;
    };
    Database &db = books.db();
    QString where, order;
    QVariantList binds;
    if (c.byDate) {
        where = db.quote(QStringLiteral("Date")) + QStringLiteral(" >= ? AND ") + db.quote(QStringLiteral("Date")) +
                QStringLiteral(" < ?");
        binds = {toDateTimeDouble(c.begin), toDateTimeDouble(c.end.addDays(1))};
        order = entryFields(books, {QStringLiteral("Date"), QStringLiteral("EntryNum"), QStringLiteral("Seq")});
    } else {
        where = db.quote(QStringLiteral("EntryNum")) + QStringLiteral(" >= ? AND ") +
                db.quote(QStringLiteral("EntryNum")) + QStringLiteral(" <= ?");
        binds = {c.beginNum, c.endNum};
        order = entryFields(books, {QStringLiteral("EntryNum"), QStringLiteral("Seq")});
    }

    // Days and rates repeat: each text is made once.
    QHash<double, QString> days, rates;
    auto cached = [](QHash<double, QString> &cache, double v, auto make) {
        auto it = cache.constFind(v);
        return it != cache.cend() ? *it : *cache.insert(v, make(v));
    };
    double debit = 0, credit = 0;
    // A line is written once the next one shows whether it ends its entry.
    QString pending;
    int pendingEntry = -1;
    auto flushPending = [&](bool lastOfEntry) {
        if (pendingEntry < 0)
            return;
        rep->AddLine(pending, lastOfEntry ? lkRuleAfter : lkOrdinary, kJournalLineMenu, 1);
        if (rep->lineCount() == 50 || rep->lineCount() % 2000 == 0)
            rep->flushLines(); // the first rows show at once, then in batches
    };
    QStringList f(cColumns);
    streamEntryLines(books, where, binds, order, [&](const TEntryRec &l) {
        if (rep->Stopped())
            return false;
        flushPending(l.EntryNum != pendingEntry);
        const double value = l.Amount * l.Rate;
        (l.Debit ? debit : credit) += value;
        f[cDebit] = l.Debit ? reportMoney(value, decimals) : QString();
        f[cCredit] = l.Debit ? QString() : reportMoney(value, decimals);
        f[cAccount] = accounts.text(l.Account, c.accountNumber);
        f[cDate] = cached(days, l.Date, [](double d) { return reportDay(dateFromDouble(d)); });
        f[cDescription] = l.Description;
        f[cRemarks] = l.Remarks;
        f[cVoucher] = l.Voucher;
        f[cNum] = QString::number(l.EntryNum);
        f[cCurrency] = currencyName(l.Currency);
        f[cRate] = cached(rates, l.Rate, [](double r) { return QString::number(r, 'f', 7); });
        pending = reportRow(f, {QString::number(l.EntryNum), QString::number(l.Account), QString::number(l.Seq)});
        pendingEntry = l.EntryNum;
        return true;
    });
    flushPending(true);
    QStringList totals(cColumns);
    totals[cDebit] = reportMoney(debit, decimals);
    totals[cCredit] = reportMoney(credit, decimals);
    rep->AddLine(reportRow(totals), lkHighlight, 0, 1);
    rep->flushLines();
}

JournalRowData JournalRowDataOf(const QString &lineText)
{
    const QStringList h = reportHidden(lineText);
    JournalRowData d;
    if (h.size() >= 3) {
        d.entryNum = h[0].toInt();
        d.account = h[1].toInt();
        d.lineSeq = h[2].section(QLatin1Char('\t'), 0, 0).toInt();
    }
    return d;
}

} // namespace orv
