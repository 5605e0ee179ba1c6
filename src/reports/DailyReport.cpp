/*
 * Builds the daily report: DeclareDaily sets the columns and titles, then FillDaily runs a
 * DailyWriter that reads every journal line dated on the chosen day and writes it as a row. After
 * the last line of each entry, if that line came from a document, the writer reads the product,
 * its stones or the invoice lines behind it and adds item rows. A ruled empty row then closes the
 * entry. Each row carries hidden fields (entry number, account, Seq, an open-document kind and an
 * item code), which DailyItemRefOf and JournalRowDataOf read back. The rows are built against the
 * column layout that DeclareDaily sets.
 */
#include "DailyReport.h"

#include "EntriesReport.h"
#include "EntryLines.h"
#include "NordaRep.h"
#include "ReportText.h"
#include "accounts/Inquiry.h"
#include "invoices/Invoice.h"
#include "posting/Numbers.h"
#include "posting/ProductCost.h"
#include "shell/Books.h"
#include "store/Codecs.h"
#include "store/Database.h"

namespace orv {

QStringList dailyOptionCaptions()
{
    // Five captions, one for each flag in DailyCriteria::options.
    return {QStringLiteral("Purchase Report"), QStringLiteral("Sales Report"), QStringLiteral("In/Out Moves"),
            QStringLiteral("Expenses Report"), QStringLiteral("Gold Balances")};
}

namespace {

// Column indexes shared by the rows DailyWriter builds and the lists in DeclareDaily. cColumns is
// the count, 13, so every list in DeclareDaily must keep this order and length.
enum { cDebit, cCredit, cAccount, cDate, cEntry, cVoucher, cDescription, cRemarks, cInvoice, cPrice, cGramPrice,
       cWeight, cWage, cColumns };

// Holds references to the books, the criteria and the report without owning them. FillDaily
// creates it and runs it in a single statement.
class DailyWriter {
public:
    DailyWriter(Books &books, const DailyCriteria &c, TNordaRep &rep)
        : m_books(books), m_c(c), m_rep(rep), m_accounts(books)
    {
        // Money decimals come from currency 0 and serve every money cell, including gram prices
        // and invoice values. Weights use the work weight decimals from the settings.
        m_decimals = CurrencyDecimals(books, 0);
        m_weightDecimals = books.settings().workWeightDecimals();
    }

    void run()
    {
        m_rep.ClearLines();
        Database &db = m_books.db();
        // The day is a date-time double, so the range from day to day + 1 takes every time on that
        // day. For example, 45000.0 selects values from 45000.0 up to, but not including, 45001.0.
        const double day = toDateTimeDouble(m_c.date);
        // A day is short: its lines are read whole, so the documents behind
        // them can be read while writing.
        const QVector<TEntryRec> lines = readEntryLines(
            m_books,
            db.quote(QStringLiteral("Date")) + QStringLiteral(" >= ? AND ") + db.quote(QStringLiteral("Date")) +
                QStringLiteral(" < ?"),
            {day, day + 1}, entryFields(m_books, {QStringLiteral("Date"), QStringLiteral("EntryNum"), QStringLiteral("Seq")}));
        // Stopped is checked before each line, so a stopped report keeps the rows already written
        // and is still flushed.
        for (int i = 0; i < lines.size() && !m_rep.Stopped(); ++i) {
            const TEntryRec &l = lines[i];
            // hideMovement drops only the journal rows of move types 1, 2 and 5. The document rows
            // of those entries are still written, because documentRows does not depend on this
            // flag.
            const bool hidden = m_c.hideMovement && (l.MoveType == 1 || l.MoveType == 2 || l.MoveType == 5);
            if (!hidden)
                lineRow(l);
            // Lines arrive ordered by date, entry number and Seq, so an entry's lines sit
            // together. An entry's last line is the one followed by a different entry number or by
            // the end of the list. For example, entry numbers 7, 7, 8 close entries at indexes 1
            // and 2.
            const bool last = i + 1 == lines.size() || lines[i + 1].EntryNum != l.EntryNum;
            if (!last)
                continue;
            // Only the last line's MoveEntry and MoveType are consulted, so a document's rows
            // appear once per entry.
            if (l.MoveEntry)
                documentRows(l);
            // A row of empty cells that carries the rule, menu 0 and no hidden data.
            m_rep.AddLine(reportRow(QStringList(cColumns)), lkRuleAfter, 0, 0);
        }
        m_rep.flushLines();
    }

private:
    QString money(double v) const { return reportMoney(v, m_decimals); }
    QString weight(double v) const { return reportMoney(v, m_weightDecimals); }

    // Hidden field order is entry number, account, line Seq, kind, code. JournalRowDataOf reads
    // the first three and DailyItemRefOf the last two, so this order must stay fixed. A plain
    // journal row gets kind 0.
    static QStringList hidden(const TEntryRec &l, int kind = 0, const QString &code = QString())
    {
        return {QString::number(l.EntryNum), QString::number(l.Account), QString::number(l.Seq),
                QString::number(kind), code};
    }

    void lineRow(const TEntryRec &l)
    {
        QStringList f(cColumns);
        // Gold lines are kept as a weight; other lines are converted by their rate. For example,
        // Amount 100 at Rate 3.75 gives 375.
        const double value = l.isGold() ? l.Amount : l.Amount * l.Rate;
        // The line's side chooses the Debit or Credit cell; the last AddLine argument records the
        // side as 1 or 2.
        f[l.Debit ? cDebit : cCredit] = l.isGold() ? weight(value) : money(value);
        f[cAccount] = m_accounts.text(l.Account);
        f[cDate] = reportDay(dateFromDouble(l.Date));
        f[cEntry] = QString::number(l.EntryNum);
        f[cVoucher] = l.Voucher;
        f[cDescription] = l.Description;
        f[cRemarks] = l.Remarks;
        if (l.isGold()) {
            // On a gold line the Rate is shown as the gram price, next to the weight.
            f[cGramPrice] = money(l.Rate);
            f[cWeight] = weight(l.Amount);
        }
        m_rep.AddLine(reportRow(f, hidden(l)), lkOrdinary, kJournalLineMenu, l.Debit ? 1 : 2);
    }

    void detail(const TEntryRec &l, const QStringList &f, int kind, const QString &code)
    {
        // Item rows use the journal-line menu with 4 as the last argument, unlike the 1 or 2 of
        // journal rows.
        m_rep.AddLine(reportRow(f, hidden(l, kind, code)), lkOrdinary, kJournalLineMenu, 4);
    }

    void documentRows(const TEntryRec &l)
    {
        // MoveSeq points at a product for types 1 and 2 and at an invoice header for type 5. A
        // failed read, or any other type, adds no item rows.
        switch (l.MoveType) {
        case 1: { // gold hand-out: the product being made
            TProdRec p;
            if (!ReadProduct(m_books, &p, l.MoveSeq))
                return;
            QStringList f(cColumns);
            // The Entry column doubles as the quantity column, titled "Entry/Qty".
            f[cEntry] = QString::number(p.GHQty);
            f[cDescription] = itemDisplayText(m_books, p.UndCons ? TProdEditType::petProdUnd : TProdEditType::petProduct,
                                              l.MoveSeq, true);
            f[cRemarks] = p.Code;
            f[cWeight] = weight(p.Weight);
            f[cWage] = money(p.Handcraft);
            // The kind is 1 when UndCons is set, otherwise 102.
            detail(l, f, p.UndCons ? 1 : 102, p.Code);
            return;
        }
        case 2: { // stones out: the product's stone lines
            TProdRec p;
            if (!ReadProduct(m_books, &p, l.MoveSeq))
                return;
            const int diamCur = m_books.settings().DiamCur;
            // The rate for the settings' diamond currency on the line's date converts a stone's
            // Price into report money. For example, Price 200 at rate 3.75 shows 750.
            const double rate = RateAtDate(m_books, diamCur, dateFromDouble(l.Date));
            for (const TProdDmdRec &s : ReadProductStones(m_books, l.MoveSeq)) {
                ItemRef item;
                readItem(m_books, TProdEditType::petDiamond, s.DiamSeq, &item);
                QStringList f(cColumns);
                // Stone value is Qty × SetPrice × the product's SetGemsRate. For example, 3 × 10 ×
                // 1.5 gives 45.
                f[cDebit] = money(s.Qty * s.SetPrice * p.SetGemsRate);
                f[cEntry] = QString::number(s.Qty);
                f[cDescription] = itemDisplayText(item, true, m_books.arabic());
                f[cRemarks] = item.Code;
                f[cGramPrice] = money(s.Price * rate);
                f[cWeight] = weight(s.Weight);
                f[cWage] = money(s.SetPrice);
                detail(l, f, 104, item.Code);
            }
            return;
        }
        case 5: { // invoice: its item lines
            TInvHeadRec head;
            if (!ReadInvoiceHeader(m_books, l.MoveSeq, &head))
                return;
            // Invoice kinds 0, 3 and 4 put item totals in Debit; every other kind puts them in
            // Credit.
            const bool debitSide = head.Kind == 0 || head.Kind == 3 || head.Kind == 4;
            for (const TInvLineRec &item : ReadInvoiceLines(m_books, head)) {
                // AType 0 maps to gold, 1 to diamond, 3 to petProdUnd, and any other value to
                // product.
                const TProdEditType type = item.AType == 0   ? TProdEditType::petGold
                                           : item.AType == 1 ? TProdEditType::petDiamond
                                           : item.AType == 3 ? TProdEditType::petProdUnd
                                                             : TProdEditType::petProduct;
                ItemRef ref;
                readItem(m_books, type, item.ProdSeq, &ref);
                QStringList f(cColumns);
                f[debitSide ? cDebit : cCredit] = money(item.Total);
                f[cEntry] = QString::number(item.Qty);
                // The description stays empty when the reference has no Seq after readItem.
                f[cDescription] = ref.Seq ? itemDisplayText(ref, true, m_books.arabic()) : QString();
                f[cRemarks] = ref.Code;
                f[cInvoice] = QString::number(head.Num);
                f[cPrice] = money(item.Price);
                f[cGramPrice] = money(item.GramPrice);
                f[cWeight] = weight(item.Weight);
                f[cWage] = money(item.TotWage);
                // AType 0 gives 103, 1 gives 104, and 2 or more gives 102. A negative AType gives
                // 0, which DailyItemRefOf treats as nothing to open.
                const int kind = item.AType == 0 ? 103 : item.AType == 1 ? 104 : item.AType >= 2 ? 102 : 0;
                detail(l, f, kind, ref.Code);
            }
            return;
        }
        default:
            return;
        }
    }

    Books &m_books;
    const DailyCriteria &m_c;
    TNordaRep &m_rep;
    const AccountTexts m_accounts;
    int m_decimals = 2;
    int m_weightDecimals = 2;
};

} // namespace

void DeclareDaily(Books &books, const DailyCriteria &c, TNordaRep *rep)
{
    rep->setColCount(cColumns);
    rep->SetColTitles({QStringLiteral("Debit"), QStringLiteral("Credit"), QStringLiteral("Account"),
                       QStringLiteral("Date"), QStringLiteral("Entry/Qty"), QStringLiteral("Voucher"),
                       QStringLiteral("Description"), QStringLiteral("Remarks/Item Code"), QStringLiteral("Invoice"),
                       QStringLiteral("Price"), QStringLiteral("Gram Price"), QStringLiteral("Weight"),
                       QStringLiteral("Wage")});
    // Widths, kinds and aligns each list 13 values in the cColumns order.
    rep->SetColWidths({75, 75, 100, 75, 75, 50, 150, 125, 50, 50, 75, 50, 50});
    rep->SetColKinds({2, 2, 0, 1, 3, 0, 0, 0, 3, 2, 2, 2, 2});
    rep->SetColVisible(QVector<bool>(cColumns, true));
    rep->SetColAligns({1, 1, 1, 2, 2, 2, 1, 1, 2, 1, 1, 1, 1});
    rep->PrepareColumns();
    rep->AddTitle(books.tr(QStringLiteral("Daily Report")));
    rep->AddTitle(books.tr(QStringLiteral("Date")) + QStringLiteral(" : ") + reportDay(c.date));
    rep->AddTitle(books.tr(QStringLiteral("Gold Prices")));
    const ConstantsBlock &block = books.settings().block;
    const int decimals = CurrencyDecimals(books, 0);
    // Only carats 0 and 1 are listed, each with its sale price in currency 0's decimals and
    // symbol.
    for (int i = 0; i < 2; ++i) {
        const CaratRecord carat = block.carat(i);
        rep->AddTitle(books.tr(QStringLiteral("Carat")) + QLatin1Char(' ') + carat.name + QStringLiteral(" : ") +
                      reportMoney(carat.salePrice, decimals) + QLatin1Char(' ') + block.currency(0).symbol);
    }
}

void FillDaily(Books &books, const DailyCriteria &c, TNordaRep *rep)
{
    DailyWriter(books, c, *rep).run();
}

DailyItemRef DailyItemRefOf(const QString &lineText)
{
    const QStringList h = reportHidden(lineText);
    // Rows with fewer than five hidden fields, such as the ruled empty row, give kind 0 and no
    // code.
    if (h.size() < 5)
        return {};
    // Only the text before the first tab counts as the code.
    return {h[3].toInt(), h[4].section(QLatin1Char('\t'), 0, 0)};
}

} // namespace orv
