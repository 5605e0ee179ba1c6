// The invoice list: one row per stored invoice of the chosen kinds.

#include "InvoiceList.h"
#include "InvoiceInternal.h"

#include "accounts/Inquiry.h"
#include "posting/AccountBalances.h"
#include "posting/Entries.h"
#include "posting/Numbers.h"
#include "reports/EntryLines.h"
#include "reports/NordaRep.h"
#include "reports/ReportText.h"
#include "shell/Books.h"
#include "store/ConstantsBlock.h"
#include "store/Database.h"
#include "store/NativeScan.h"

namespace orv {

using namespace invoice_internal;

namespace {

// Day-month-year with dashes, as used in the titles and in every date cell.
QString dayText(const QDate &d)
{
    return d.toString(QStringLiteral("dd-MM-yyyy"));
}

// Rows are announced in batches so a window can show them and be stopped.
constexpr int kBatch = 500;

} // namespace

QStringList invoiceListKindCaptions()
{
    // Index 0 is "All Movements" and index k + 1 is kind k, the same layout as
    // InvoiceListCriteria::kinds.
    QStringList out{QStringLiteral("All Movements")};
    for (int k = 0; k < kInvoiceKindCount; ++k)
        out << InvoiceKindName(k);
    return out;
}

void InvoiceListDefaults(Books &books, InvoiceListCriteria *c)
{
    QDate first, last;
    RefreshBooksDates(books, &first, &last);
    // The books' first and last dates come from RefreshBooksDates; either one missing falls back
    // to today.
    c->begin = first.isValid() ? first : books.today();
    c->end = last.isValid() ? last : books.today();
}

void DeclareInvoiceList(Books &books, InvoiceListCriteria *c, TNordaRep *rep)
{
    // This counts the checked kind boxes other than [0]; single keeps the last one checked and is
    // used only when exactly one is.
    int checked = 0, single = -1;
    for (int k = 0; k < kInvoiceKindCount; ++k)
        if (c->kinds[size_t(k + 1)]) {
            ++checked;
            single = k;
        }
    if (!c->kinds[0] && checked == 0)
        c->kinds[0] = true;

    rep->SetColTitles({QStringLiteral("Num"), QStringLiteral("Date"), QStringLiteral("Kind"),
                       QStringLiteral("Account"), QStringLiteral("Name"), QStringLiteral("Amount"),
                       QStringLiteral("Remarks"), QStringLiteral("Currency")});
    rep->SetColWidths({25, 25, 25, 50, 50, 25, 50, 10});
    rep->SetColKinds({2, 1, 0, 0, 0, 2, 0, 0});
    // The currency column is shown only in invoice currency, because any other choice converts
    // every amount to one currency.
    rep->SetColVisible({true, true, true, true, c->showName, true, c->showRemarks,
                        c->currency == kInvoiceCurrency});
    rep->SetColAligns({0, 0, 0, 0, 0, 1, 0, 0});
    rep->PrepareColumns();

    const QString sep = QStringLiteral(" : ");
    rep->AddTitle(books.tr(QStringLiteral("Invoice List")));
    rep->AddTitle(books.tr(QStringLiteral("Begin Date")) + sep + dayText(c->begin) + QStringLiteral("   ")
                  + books.tr(QStringLiteral("End Date")) + sep + dayText(c->end));
    const QString currency = c->currency == kInvoiceCurrency ? books.tr(QStringLiteral("Invoice Currency"))
                                                             : books.settings().block.currencyName(c->currency);
    rep->AddTitle(books.tr(QStringLiteral("Report Currency")) + sep + currency);
    QString kinds;
    if (c->kinds[0]) {
        kinds = books.tr(QStringLiteral("All Movements"));
        // With "All Movements" checked alongside other kinds, the multi caption is appended
        // straight after it.
        if (checked > 0)
            kinds += books.tr(QStringLiteral("Multi Movements"));
    } else {
        kinds = checked == 1 ? books.tr(InvoiceKindName(single)) : books.tr(QStringLiteral("Multi Movements"));
    }
    rep->AddTitle(books.tr(QStringLiteral("Movement Kind")) + sep + kinds);
}

void FillInvoiceList(Books &books, const InvoiceListCriteria &c, TNordaRep *rep)
{
    rep->ClearLines();
    const ConstantsBlock &block = books.settings().block;
    // Amounts stay as stored in invoice currency, so a rate of 1 only fills the variable.
    const double reportRate = c.currency == kInvoiceCurrency ? 1 : block.currencyRate(c.currency);
    // Read before the rows stream: no other statement may run meanwhile.
    const AccountTexts accounts(books);
    // Decimals per currency and day text per stored date are cached, because the same few values
    // recur on many rows.
    QHash<int, int> decimals;
    QHash<double, QString> days;
    Database &db = books.db();
    // These indexes must follow the order of q.fields.
    enum { sAcc, sCur, sNet, sRate, sNum, sDate, sName, sRemarks, sSeq };
    ScanQuery q;
    q.table = kHeads;
    q.fields = {QStringLiteral("AccSeq"), QStringLiteral("Cur"),     QStringLiteral("Net"),
                QStringLiteral("Rate"),   QStringLiteral("Num"),     QStringLiteral("Date"),
                QStringLiteral("AccName"), QStringLiteral("Remarks"), QStringLiteral("Seq")};
    const QString kindField = db.quote(QStringLiteral("Kind")) + QStringLiteral(" = ? AND ");
    if (c.byNumber) {
        q.index = QStringLiteral("RepNumIdx");
        // The number range is inclusive at both ends.
        q.where = kindField + db.quote(QStringLiteral("Num")) + QStringLiteral(" >= ? AND ") +
                  db.quote(QStringLiteral("Num")) + QStringLiteral(" <= ?");
    } else {
        q.index = QStringLiteral("RepDateIdx");
        // The date range is half-open, and its upper bind is the day after c.end, so invoices from
        // any time on the end day are listed.
        q.where = kindField + db.quote(QStringLiteral("Date")) + QStringLiteral(" >= ? AND ") +
                  db.quote(QStringLiteral("Date")) + QStringLiteral(" < ?");
    }
    if (c.account != 0) {
        // The account bind is appended after the range binds below, matching the order of the
        // placeholders.
        q.where += QStringLiteral(" AND ") + db.quote(QStringLiteral("AccSeq")) + QStringLiteral(" = ?");
    }
    int sinceFlush = 0;
    ReportRowText line;
    for (int k = 0; k < kInvoiceKindCount && !rep->Stopped(); ++k) {
        if (!c.listsKind(k))
            continue;
        // The binds are rebuilt for every kind, because the kind is the first placeholder.
        q.binds = c.byNumber ? QVariantList{k, c.beginNum, c.endNum}
                             : QVariantList{k, toDateTimeDouble(c.begin), toDateTimeDouble(c.end.addDays(1))};
        if (c.account != 0)
            q.binds << c.account;
        const QString kindName = books.tr(InvoiceKindName(k));
        QString error;
        scanRows(
            db, q,
            [&](const ScanRow &row) {
                // Returning false ends the scan as soon as the report is stopped.
                if (rep->Stopped())
                    return false;
                const int invCur = row.integer(sCur);
                auto dec = decimals.find(invCur);
                if (dec == decimals.end())
                    dec = decimals.insert(invCur, CurrencyDecimals(books, invCur));
                const double net = row.number(sNet);
                const double amount =
                    c.currency == kInvoiceCurrency ? net : SafeDivide(reportRate, net * row.number(sRate));
                const double date = row.number(sDate);
                auto day = days.constFind(date);
                if (day == days.cend())
                    day = days.insert(date, dayText(dateOf(date)));
                // The account cell uses Name, or Name2 when Name is empty; an unknown account
                // leaves the cell empty.
                const TAccRec *acc = accounts.find(row.integer(sAcc));
                line.clear();
                line.number(row.integer(sNum))
                    .cell(*day)
                    .cell(kindName)
                    .cell(acc ? (acc->Name.isEmpty() ? acc->Name2 : acc->Name) : QString())
                    .cell(row.text(sName))
                    .money(amount, *dec)
                    .cell(row.text(sRemarks))
                    .cell(block.currencyName(invCur))
                    .hidden(row.integer(sSeq));
                rep->AddLine(line.text());
                // Rows are handed over every kBatch lines, so a window shows progress during a
                // long scan.
                if (++sinceFlush >= kBatch) {
                    rep->flushLines();
                    sinceFlush = 0;
                }
                return true;
            },
            &error);
        // A failed scan is only logged, and the next kind is still listed.
        if (!error.isEmpty())
            qWarning("Cannot read the invoices: %s", qPrintable(error));
    }
    // This flushes the rows left over from the last incomplete batch.
    rep->flushLines();
}

int InvoiceListRowSeq(const QString &lineText)
{
    // The last separator is used; "...\v42" gives 42, while a row with no separator or non-numeric
    // data after it gives 0.
    const int at = int(lineText.lastIndexOf(QChar(TNordaRep::kHiddenDataSeparator)));
    return at < 0 ? 0 : lineText.mid(at + 1).toInt();
}

} // namespace orv
