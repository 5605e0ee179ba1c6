/*
 * Produces the entries report: journal lines in a date or entry-number range, followed by a totals
 * row. EntriesDefaults fills the criteria with the books' date span and the widest number range,
 * EntriesRefusal checks them, and DeclareEntries sets the columns and titles. FillEntries streams
 * FileEnt rows through scanRows and writes each row's text in place. Every line is held back one
 * step, so the last line of each entry can be ruled once the next row's entry number is known.
 * JournalRowDataOf reads the entry, account and Seq back from a row's hidden fields.
 */
#include "EntriesReport.h"

#include "EntryLines.h"
#include "NordaRep.h"
#include "ReportText.h"
#include "posting/Entries.h"
#include "posting/Numbers.h"
#include "shell/Books.h"
#include "store/Codecs.h"
#include "store/Database.h"
#include "store/NativeScan.h"

namespace orv {

QStringList entriesFieldCaptions()
{
    return {QStringLiteral("Description"), QStringLiteral("Remarks"), QStringLiteral("Voucher"),
            QStringLiteral("Num"),         QStringLiteral("Currency"), QStringLiteral("Rate")};
}

void EntriesDefaults(Books &books, EntriesCriteria *c)
{
    QDate first, last;
    // The date span comes from RefreshBooksDates; the number range from 1 to 999999999 covers
    // every entry.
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
// Column order shared by the lists in DeclareEntries and the row text built in FillEntries;
// cColumns is 10.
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
    // The first four columns are always shown. The six field flags follow in EntriesField order,
    // which matches the columns from Description to Rate, giving 10 entries.
    QVector<bool> visible{true, true, true, true};
    for (bool on : c.fields)
        visible << on;
    rep->SetColVisible(visible);
    rep->SetColAligns({1, 1, 0, 2, 0, 0, 0, 2, 0, 1});
    rep->PrepareColumns();
    rep->AddTitle(books.tr(QStringLiteral("Entries Report")));
    rep->AddTitle(reportDateLine(books, c.begin, c.end));
    // The chosen currency changes only this title; values always use each line's own rate.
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
    // Each currency name is translated once per fill. kGoldCurrency is shown as "Gold".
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
        // The end bound is the day after end, exclusive, so lines at any time on the end day are
        // included. By number, both bounds are inclusive.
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
    // Builds a text with make only when v has no entry yet. For example, a thousand lines on one
    // day format that date once.
    auto cached = [](QHash<double, QString> &cache, double v, auto make) -> const QString & {
        auto it = cache.constFind(v);
        return it != cache.cend() ? *it : *cache.insert(v, make(v));
    };
    double debit = 0, credit = 0;
    // A line is written once the next one shows whether it ends its entry.
    QString pending;
    int pendingEntry = -1;
    // Writes the held line, ruled when it closes its entry. A pendingEntry of -1 means nothing is
    // held, so the first call does nothing.
    auto flushPending = [&](bool lastOfEntry) {
        if (pendingEntry < 0)
            return;
        rep->AddLine(pending, lastOfEntry ? lkRuleAfter : lkOrdinary, kJournalLineMenu, 1);
        // Flushes at the 50th line and then at every multiple of 2000.
        if (rep->lineCount() == 50 || rep->lineCount() % 2000 == 0)
            rep->flushLines(); // the first rows show at once, then in batches
    };
    // A million lines make a million texts: each is written in place, once,
    // straight from the row the database hands over.
    enum { sEntryNum, sDate, sAmount, sDebit, sAccount, sDescription, sRemarks, sVoucher, sCurrency, sRate, sSeq };
    // The s indexes follow the order of q.fields, so the two must change together.
    ScanQuery q;
    q.table = QStringLiteral("FileEnt");
    q.fields = {QStringLiteral("EntryNum"), QStringLiteral("Date"),    QStringLiteral("Amount"),
                QStringLiteral("Debit"),    QStringLiteral("Account"), QStringLiteral("Description"),
                QStringLiteral("Remarks"),  QStringLiteral("Voucher"), QStringLiteral("Currency"),
                QStringLiteral("Rate"),     QStringLiteral("Seq")};
    q.where = where;
    q.binds = binds;
    q.orderBy = order;
    ReportRowText line;
    QString error;
    scanRows(
        db, q,
        [&](const ScanRow &row) {
            if (rep->Stopped())
                return false;
            const int entryNum = row.integer(sEntryNum);
            // A change of entry number shows that the held line was the last of its entry.
            flushPending(entryNum != pendingEntry);
            const bool isDebit = row.boolean(sDebit);
            const double rate = row.number(sRate);
            // Value is Amount × Rate. For example, 100 × 3.75 adds 375 to the debit or credit
            // total.
            const double value = row.number(sAmount) * rate;
            (isDebit ? debit : credit) += value;
            const int account = row.integer(sAccount);
            // One row builder is reused; its text is copied into pending before the next row
            // clears it.
            line.clear();
            // The value goes in the first or second cell and the other stays empty, so the columns
            // stay aligned.
            if (isDebit)
                line.money(value, decimals).cell();
            else
                line.cell().money(value, decimals);
            line.cell(accounts.text(account, c.accountNumber))
                .cell(cached(days, row.number(sDate), [](double d) { return reportDay(dateFromDouble(d)); }))
                .cell(row.text(sDescription))
                .cell(row.text(sRemarks))
                .cell(row.text(sVoucher))
                .number(entryNum)
                .cell(currencyName(row.integer(sCurrency)))
                .cell(cached(rates, rate, [](double r) { return QString::number(r, 'f', 7); }))
                .hidden(entryNum)
                .hidden(account)
                .hidden(row.integer(sSeq));
            pending = line.text();
            pendingEntry = entryNum;
            return true;
        },
        &error);
    // A read error only warns; rows already read stay, and the totals cover only them.
    if (!error.isEmpty())
        qWarning("Cannot read the entry lines: %s", qPrintable(error));
    // The line still held at the end always closes its entry.
    flushPending(true);
    QStringList totals(cColumns);
    totals[cDebit] = reportMoney(debit, decimals);
    totals[cCredit] = reportMoney(credit, decimals);
    // The totals row is highlighted and opens no menu.
    rep->AddLine(reportRow(totals), lkHighlight, 0, 1);
    rep->flushLines();
}

JournalRowData JournalRowDataOf(const QString &lineText)
{
    const QStringList h = reportHidden(lineText);
    JournalRowData d;
    // Fewer than three hidden fields leave all three values at 0. Only the text before the first
    // tab counts as the Seq.
    if (h.size() >= 3) {
        d.entryNum = h[0].toInt();
        d.account = h[1].toInt();
        d.lineSeq = h[2].section(QLatin1Char('\t'), 0, 0).toInt();
    }
    return d;
}

} // namespace orv
