/*
 * Writes the statement of account. StatementDefaults fills the criteria, and StatementRefusal
 * checks the chosen account. DeclareStatement makes the two currency choices consistent before
 * setting the simple or detailed columns and the titles. FillStatement runs a StatementWriter. For
 * a partial account, it sums the lines before the begin date into an opening. It may show
 * starting-balance rows, then writes a row per journal line, or an invoice breakdown in detailed
 * mode, updating running balances. It closes with totals and balance rows. For a main account, it
 * walks the children depth-first and adds grand totals. Rows carry hidden move type, move seq and
 * entry number, which StatementRowSourceOf reads back.
 */
#include "AccountStatement.h"
#include "ReportText.h"

#include "EntryLines.h"
#include "NordaRep.h"
#include "accounts/Inquiry.h"
#include "invoices/Invoice.h"
#include "posting/AccountBalances.h"
#include "posting/Entries.h"
#include "posting/Numbers.h"
#include "posting/PostingRecords.h"
#include "shell/Books.h"
#include "shell/Rights.h"
#include "store/Codecs.h"
#include "store/Database.h"

#include <QHash>
#include <QLocale>
#include <QSqlQuery>
#include <cmath>

namespace orv {

QStringList statementOptionCaptions()
{
    return {QStringLiteral("Show starting balance"), QStringLiteral("Show gold balance"),
            QStringLiteral("Include gold movements"), QStringLiteral("Gold balance in account carat")};
}

QStringList simpleColumnCaptions()
{
    return {QStringLiteral("Description"), QStringLiteral("Remarks"),      QStringLiteral("Entry"),
            QStringLiteral("Voucher"),     QStringLiteral("Currency"),     QStringLiteral("Rate"),
            QStringLiteral("Balance Move"), QStringLiteral("Second Part"), QStringLiteral("Weight"),
            QStringLiteral("Karat")};
}

QStringList detailedColumnCaptions()
{
    return {QStringLiteral("Voucher"),           QStringLiteral("Quantity"),        QStringLiteral("Price"),
            QStringLiteral("Gems Weight"),       QStringLiteral("Wage"),            QStringLiteral("Gold Weight"),
            QStringLiteral("Gold Price"),        QStringLiteral("Carat"),           QStringLiteral("Item Code"),
            QStringLiteral("Show invoice total"), QStringLiteral("Invoice Remarks"), QStringLiteral("Description"),
            QStringLiteral("Remarks")};
}

void StatementDefaults(Books &books, StatementCriteria *c)
{
    QDate first = books.firstDate(), last = books.lastDate();
    // When the books give no valid first or last date, both are refreshed from the stored data.
    if (!first.isValid() || !last.isValid())
        RefreshBooksDates(books, &first, &last);
    const ConstantsBlock &block = books.settings().block;
    // The configured statement start wins only when it is enabled and positive; otherwise the
    // statement begins at the books' first date.
    c->begin = block.useStatementStart() && block.statementStart() > 0 ? dateFromDouble(block.statementStart()) : first;
    c->end = last;
    c->detailed = false;
    c->currency = kAccountCurrency;
    c->currency2 = 0;
}

bool StatementCurrency2Enabled(const StatementCriteria &c)
{
    // A second currency can be chosen only in a simple statement in the main currency (currency
    // 0).
    return !c.detailed && c.currency == 0;
}

bool SimpleColumnEnabled(const StatementCriteria &c, SimpleColumn col)
{
    switch (col) {
    case scCurrency:
        // The currency column needs the entry currency as second currency, and the rate column
        // needs any second currency. Weight and karat need gold movements.
        return c.currency2 == kEntryCurrency;
    case scRate:
        return c.currency2 != 0;
    case scWeight:
    case scKarat:
        return c.option(soGoldMovements);
    default:
        return true;
    }
}

namespace {

QString accountName(const TAccRec &acc)
{
    return acc.Name.isEmpty() ? acc.Name2 : acc.Name;
}

QString dayText(const QDate &d)
{
    return reportDay(d);
}

int statementCurrency(const StatementCriteria &c, const TAccRec &acc)
{
    // kAccountCurrency stands for the account's own currency, Cur.
    return c.currency == kAccountCurrency ? acc.Cur : c.currency;
}

// Simple statement columns.
enum { sDebitCur, sCreditCur, sDebit, sCredit, sDescription, sRemarks, sEntry, sVoucher, sSecondPart, sDate,
       sBalanceMove, sCurrency, sRate, sWeight, sCarat, sColumns };
// Detailed statement columns.
enum { dDebit, dCredit, dDescription, dDate, dVoucher, dQuantity, dPrice, dGemsWeight, dWage, dGoldWeight,
       dGramPrice, dCarat, dItemCode, dColumns };

// System texts that begin stored descriptions; the beginning is translated.
const QStringList &systemDescriptions()
{
    static const QStringList texts{
        QStringLiteral("Sales in invoice"),    QStringLiteral("Cash payment in invoice"),
        QStringLiteral("Sales Ret. in invoice"), QStringLiteral("In in invoice"),
        QStringLiteral("Out in invoice"),      QStringLiteral("Purchase in invoice"),
        QStringLiteral("Discount in invoice"), QStringLiteral("Setting Fee"),
        QStringLiteral("Change Size"),         QStringLiteral("Polish"),
        QStringLiteral("Expense"),             QStringLiteral("Repair"),
        QStringLiteral("Repairing Fees"),      QStringLiteral("Exchange invoice")};
    return texts;
}

class StatementWriter {
public:
    StatementWriter(Books &books, const StatementCriteria &c, TNordaRep &rep)
        : m_books(books), m_db(books.db()), m_c(c), m_rep(rep)
    {
    }

    void run()
    {
        m_rep.ClearLines();
        TAccRec acc;
        // An account that cannot be read leaves the report empty, since the lines were already
        // cleared.
        if (!ReadAccount(m_books, m_c.account, &acc))
            return;
        m_sc = statementCurrency(m_c, acc);
        m_scMain = m_sc == 0;
        // Gold is shown in the account's carat or the default one. A factor of 0 or less is
        // replaced by 1 so that divisions by it stay finite.
        const int carat = m_c.option(soAccountCarat) ? acc.Carat : m_books.settings().DefCarat;
        m_displayCarat = carat;
        m_displayFactor = CaratFactor(m_books, carat);
        if (m_displayFactor <= 0)
            m_displayFactor = 1;
        if (!acc.isMain()) {
            accountStatement(acc);
        } else {
            // seen starts with the main account itself, so a child that lists an ancestor is not
            // walked again.
            QSet<int> seen{acc.Seq};
            descend(acc, seen);
            if (!m_rep.Stopped())
                grandTotals(acc);
        }
        m_rep.flushLines();
    }

private:
    struct Sums {
        // Cash sums in the statement currency, gold sums in weight at the display carat.
        double debit = 0, credit = 0, goldDebit = 0, goldCredit = 0;
        void add(const Sums &o)
        {
            debit += o.debit;
            credit += o.credit;
            goldDebit += o.goldDebit;
            goldCredit += o.goldCredit;
        }
    };

    // A line's cash amount in the statement currency; shown false when the
    // line does not belong in this statement.
    struct Cash {
        bool shown = false;
        double amount = 0;
        double rate = 0;
        bool ownColumns = false; // the currency columns carry the line's own amount
    };

    void descend(const TAccRec &main, QSet<int> &seen)
    {
        // Depth-first: a main child is walked into, and a visible partial child gets a band line
        // and its own statement. The shared seen set keeps any account from being handled twice.
        for (int seq : main.children()) {
            if (m_rep.Stopped())
                return;
            if (seen.contains(seq))
                continue;
            seen.insert(seq);
            TAccRec child;
            if (!ReadAccount(m_books, seq, &child))
                continue;
            if (child.isMain()) {
                descend(child, seen);
            } else if (canSeeAccount(m_books, child)) {
                m_rep.AddLine(accountDisplayText(child, true, false), lkBand, 0, 7);
                accountStatement(child);
            }
        }
    }

    double rateAt(int cur, double day)
    {
        // The currency fills the high 32 bits and the day's whole part the low ones: currency 2 at
        // day 45000.5 gives (2<<32)|45000, so every time on one day shares a rate lookup.
        const qint64 key = (qint64(cur) << 32) | qint64(day);
        auto it = m_rates.find(key);
        if (it == m_rates.end())
            it = m_rates.insert(key, RateAtDate(m_books, cur, dateFromDouble(day)));
        return *it;
    }

    Cash cashOf(const TAccRec &acc, const TEntryRec &line)
    {
        Cash r;
        if (m_scMain && (m_c.currency2 == kEntryCurrency || m_c.currency2 == 0)) {
            // Main-currency statement with the entry currency or no second currency: the amount
            // times the line rate. For example, 100 at 3.75 gives 375, and a line in a foreign
            // currency also fills the own-currency columns.
            r = {true, line.Amount * line.Rate, line.Rate, line.Currency != 0};
        } else if (acc.Cur != 0) {
            // Otherwise an account with its own currency shows only lines in that currency,
            // rounded to its decimals; any other line stays unshown.
            if (line.Currency == acc.Cur)
                r = {true, RoundTo(CurrencyDecimals(m_books, acc.Cur), line.Amount), line.Rate, false};
        } else if (line.Currency == m_sc) {
            r = {true, line.Amount, line.Rate, false};
        } else {
            // A line in another currency is taken to main currency and then divided through
            // SafeDivide by the statement currency's rate on the line's day.
            const double rate = rateAt(m_sc, line.Date);
            r = {true, SafeDivide(rate, RoundTo(CurrencyDecimals(m_books, line.Currency), line.Amount) * line.Rate),
                 rate, false};
        }
        return r;
    }

    double goldWeightOf(const TEntryRec &line) const
    {
        // For example, amount 10 with MoveCarat 0.75 at display factor 0.875 gives 7.5 / 0.875 =
        // 8.57.
        return RoundTo(2, line.Amount * line.MoveCarat / m_displayFactor);
    }

    QString money(double v, int decimals) const
    {
        return reportMoney(v, decimals); // never "-0.00"
    }

    int scDecimals() const { return CurrencyDecimals(m_books, m_sc); }
    int weightDecimals() const { return m_books.settings().workWeightDecimals(); }

    QString caratName(double factor) const
    {
        const ConstantsBlock &block = m_books.settings().block;
        // The carat name is found by exact equality of factors; no match leaves the cell empty.
        for (int i = 0, n = block.caratCount(); i < n; ++i)
            if (block.caratFactor(i) == factor)
                return block.carat(i).name;
        return QString();
    }

    QString towDisplay(int seq)
    {
        if (seq == 0)
            return QString();
        // The full display text is read once per account and kept in m_towNames; seq 0 means no
        // second party.
        auto it = m_towNames.find(seq);
        if (it == m_towNames.end()) {
            it = m_towNames.insert(seq, accountDisplayText(m_books, seq, true, false));
        }
        return *it;
    }

    // Read once per account: a long statement names the same few often.
    QString towName(int seq)
    {
        if (seq == 0)
            return QString();
        auto it = m_towPlainNames.find(seq);
        if (it == m_towPlainNames.end()) {
            TAccRec tow;
            it = m_towPlainNames.insert(seq, ReadAccount(m_books, seq, &tow) ? accountName(tow) : QString());
        }
        return *it;
    }

    QString cashDescription(const QString &stored) const
    {
        // The first system text the stored description starts with is translated and the rest
        // kept: "Sales in invoice 12" becomes the translated text followed by " 12".
        for (const QString &text : systemDescriptions())
            if (stored.startsWith(text))
                return m_books.tr(text) + stored.mid(text.size());
        return stored;
    }

    // The product's gold weight stands for a gold hand-out's line.
    double handOutWeight(const TEntryRec &line)
    {
        QVariantList row;
        // The product row is found by the line's MoveSeq in FilePrd, with table and column names
        // quoted by the database; without a row the line amount is used.
        if (m_db.queryRow(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?")
                              .arg(m_db.quote(QStringLiteral("Weight")), m_db.quote(QStringLiteral("FilePrd")),
                                   m_db.quote(QStringLiteral("Seq"))),
                          {line.MoveSeq}, &row) &&
            !row.isEmpty())
            return row.first().toDouble();
        return line.Amount;
    }

    static QString hidden(const TEntryRec &line)
    {
        QString text;
        text.reserve(36);
        // Each value is preceded by '\v': move type 5, seq 1234 and entry 77 give "\v5\v1234\v77".
        for (const qint64 v : {qint64(line.MoveType), qint64(line.MoveSeq), qint64(line.EntryNum)}) {
            text += QLatin1Char('\v');
            text += QString::number(v);
        }
        return text;
    }

    // One string sized once: a long statement joins a row per line.
    QString joinRow(const QStringList &fields, const QString &hiddenData) const
    {
        // Field lengths plus one per field, which covers the tabs with one to spare, plus the
        // hidden data: fields of 2, 3 and 4 characters with 6 hidden give 18, and 17 are used.
        qsizetype size = hiddenData.size() + fields.size();
        for (const QString &f : fields)
            size += f.size();
        QString text;
        text.reserve(size);
        for (qsizetype i = 0; i < fields.size(); ++i) {
            if (i > 0)
                text += QLatin1Char('\t');
            text += fields[i];
        }
        // With no fields at all the hidden data is dropped and the row is empty.
        if (!fields.isEmpty())
            text += hiddenData;
        return text;
    }

    // Streams the account's lines from `from` (inclusive) to `to`
    // (exclusive) in statement order through StatementIdx1.
    template <typename F>
    void eachLine(int account, double from, double to, F &&f)
    {
        // Rows look up invoices and products while the lines come.
        const QString account_ = m_db.quote(QStringLiteral("Account")), date = m_db.quote(QStringLiteral("Date"));
        // Placeholders keep the account and the date bounds out of the SQL text. The callback
        // returns false, ending the stream, when f does or the user stops the report.
        streamEntryLines(
            m_books, QStringLiteral("%1 = ? AND %2 >= ? AND %2 < ?").arg(account_, date), {account, from, to},
            entryFields(m_books, {QStringLiteral("Account"), QStringLiteral("Date"), QStringLiteral("EntryNum"),
                                  QStringLiteral("Seq")}),
            [&](const TEntryRec &line) { return f(line) && !m_rep.Stopped(); }, true);
    }

    void accountStatement(const TAccRec &acc)
    {
        const double begin = toDateTimeDouble(m_c.begin);
        // The end is the start of the day after the end date, so the whole last day is included.
        const double end = toDateTimeDouble(m_c.end.addDays(1));

        // The opening is what the rows before the begin date would have
        // added up to, so the running balance goes on from it.
        double openCash = 0, openGold = 0;
        // Gold opens as amount × MoveCarat, not yet divided by the display factor. Cash opens only
        // from lines that cashOf would show, so the opening matches the rows that follow.
        eachLine(acc.Seq, toDateTimeDouble(QDate(1900, 1, 1)), begin, [&](const TEntryRec &line) {
            if (line.isGold()) {
                openGold += (line.Debit ? 1 : -1) * line.Amount * line.MoveCarat;
            } else {
                const Cash cash = cashOf(acc, line);
                if (cash.shown)
                    openCash += (line.Debit ? 1 : -1) * cash.amount;
            }
            return true;
        });

        Sums sums;
        if (m_c.option(soStartingBalance)) {
            // Starting rows appear only when chosen and non-zero; the gold one also needs the gold
            // balance option.
            if (openCash != 0)
                startingRow(begin, openCash, false, &sums);
            // The gold opening is divided by the display factor, keeping its sign: -8.75 at factor
            // 0.875 gives -10.
            if (openGold != 0 && m_c.option(soGoldBalance))
                startingRow(begin, std::abs(openGold) / m_displayFactor * (openGold < 0 ? -1 : 1), true, &sums);
        }

        // Each invoice entry is expanded once. Further lines of the account with the same entry
        // number directly after it fall to lineRow, and an expanded line whose cash is not shown
        // gives no row.
        int expandedEntry = -1;
        eachLine(acc.Seq, begin, end, [&](const TEntryRec &line) {
            // Gold lines are left out entirely unless the gold balance is chosen.
            if (line.isGold() && !m_c.option(soGoldBalance))
                return true;
            if (m_c.detailed && !line.isGold() && line.MoveEntry && line.MoveType == int(DocumentKind::Invoice) &&
                line.EntryNum != expandedEntry) {
                expandedEntry = line.EntryNum;
                const Cash cash = cashOf(acc, line);
                if (cash.shown)
                    invoiceRows(acc, line, &sums);
                return true;
            }
            lineRow(acc, line, &sums);
            return true;
        });
        // A stopped report writes no closing rows and adds nothing to the grand totals.
        if (m_rep.Stopped())
            return;
        closingRows(sums, accountName(acc), false);
        m_total.add(sums);
    }

    void startingRow(double begin, double value, bool gold, Sums *sums)
    {
        // The sign picks the side: a positive value is a debit, anything else a credit.
        const bool debit = value > 0;
        const double amount = std::abs(value);
        const int decimals = gold ? 2 : scDecimals();
        const QString description =
            m_books.tr(gold ? QStringLiteral("Day gold starting balance") : QStringLiteral("Day starting balance"));
        const QString date = dayText(dateFromDouble(begin));
        // Starting rows enter both the sums and the running balance, so the balance column
        // continues from them.
        if (gold) {
            (debit ? sums->goldDebit : sums->goldCredit) += amount;
            m_runGold += debit ? amount : -amount;
        } else {
            (debit ? sums->debit : sums->credit) += amount;
            m_runCash += debit ? amount : -amount;
        }
        QStringList f;
        if (m_c.detailed) {
            f = QStringList(dColumns);
            f[dDebit] = money(debit ? amount : 0, decimals);
            f[dCredit] = money(debit ? 0 : amount, decimals);
            f[dDescription] = description;
            f[dDate] = date;
        } else {
            f = QStringList(sColumns);
            f[sDebit] = money(debit ? amount : 0, decimals);
            f[sCredit] = money(debit ? 0 : amount, decimals);
            f[sDescription] = description;
            f[sDate] = date;
            // The balance column shows the running balance after this row.
            f[sBalanceMove] = gold ? money(m_runGold, weightDecimals()) : money(m_runCash, scDecimals());
            if (gold) {
                f[sWeight] = money(amount, weightDecimals());
                f[sCarat] = caratName(m_displayFactor);
            }
        }
        m_rep.AddLine(joinRow(f, QString()), lkOrdinary, kStatementMenu, gold ? 2 : 1);
    }

    // One journal line as a row, simple or plain detailed.
    void lineRow(const TAccRec &acc, const TEntryRec &line, Sums *sums)
    {
        const bool gold = line.isGold();
        double amount = 0, rate = line.Rate;
        Cash cash;
        if (gold) {
            // A gold line counts in the gold sums as weight at the display carat.
            amount = goldWeightOf(line);
            (line.Debit ? sums->goldDebit : sums->goldCredit) += amount;
            m_runGold += line.Debit ? amount : -amount;
        } else {
            cash = cashOf(acc, line);
            // A line cashOf does not show gives neither a row nor a sum.
            if (!cash.shown)
                return;
            amount = cash.amount;
            // rate becomes the one cashOf used, so the rate column matches the conversion.
            rate = cash.rate;
            (line.Debit ? sums->debit : sums->credit) += amount;
            m_runCash += line.Debit ? amount : -amount;
        }
        const int decimals = gold ? 2 : scDecimals();
        const QString debit = money(line.Debit ? amount : 0, decimals);
        const QString credit = money(line.Debit ? 0 : amount, decimals);
        const QString date = dayText(dateFromDouble(line.Date));
        QStringList f;
        if (m_c.detailed) {
            f = QStringList(dColumns);
            f[dDebit] = debit;
            f[dCredit] = credit;
            const QString description = gold ? line.Description : cashDescription(line.Description);
            // An empty description falls back to the plain name of the second party.
            f[dDescription] = description.isEmpty() ? towName(line.Tow) : description;
            f[dDate] = date;
            f[dVoucher] = line.Voucher;
        } else {
            f = QStringList(sColumns);
            // The own-currency columns show the line's original amount with that currency's
            // decimals, on its debit or credit side.
            if (!gold && cash.ownColumns) {
                const QString own = money(line.Amount, CurrencyDecimals(m_books, line.Currency));
                f[line.Debit ? sDebitCur : sCreditCur] = own;
            }
            f[sDebit] = debit;
            f[sCredit] = credit;
            f[sDescription] = gold ? line.Description : cashDescription(line.Description);
            f[sRemarks] = line.Remarks;
            f[sEntry] = QString::number(line.EntryNum);
            f[sVoucher] = line.Voucher;
            f[sSecondPart] = towDisplay(line.Tow);
            f[sDate] = date;
            f[sBalanceMove] = gold ? money(m_runGold, weightDecimals()) : money(m_runCash, scDecimals());
            if (gold) {
                f[sRate] = Settings::generalNumber(line.Rate);
                // For a gold hand-out, the product's weight is shown instead of the line amount.
                const double weight =
                    line.MoveType == int(DocumentKind::GoldHandOut) ? handOutWeight(line) : line.Amount;
                f[sWeight] = money(weight, weightDecimals());
                f[sCarat] = caratName(line.MoveCarat);
            } else {
                f[sCurrency] = m_books.settings().block.currencyName(line.Currency);
                f[sRate] = money(rate, CurrencyDecimals(m_books, line.Currency));
            }
        }
        m_rep.AddLine(joinRow(f, hidden(line)), lkOrdinary, kStatementMenu, gold ? 2 : 1);
    }

    // An invoice's journal line in a detailed statement: the invoice total
    // (when chosen), then the invoice's item lines.
    void invoiceRows(const TAccRec &acc, const TEntryRec &line, Sums *sums);

    QStringList emptyRow() const { return QStringList(m_c.detailed ? dColumns : sColumns); }
    int debitCol() const { return m_c.detailed ? dDebit : sDebit; }
    int creditCol() const { return m_c.detailed ? dCredit : sCredit; }
    int labelCol() const { return m_c.detailed ? dDescription : sDescription; }

    void totalsRow(const QString &label, double debit, double credit, int decimals)
    {
        QStringList f = emptyRow();
        // The simple layout fills the own-currency totals with zeros.
        if (!m_c.detailed)
            f[sDebitCur] = f[sCreditCur] = money(0, 2);
        f[debitCol()] = money(debit, decimals);
        f[creditCol()] = money(credit, decimals);
        f[labelCol()] = m_books.tr(label);
        m_rep.AddLine(f.join(QLatin1Char('\t')), lkTotal, 0, 10);
    }

    void balanceRow(double difference, const QString &name, int decimals, bool creditWhenZero = false)
    {
        QStringList f = emptyRow();
        // The difference goes in the opposite column: debit 500 against credit 300 writes 200
        // under Credit, labelled "Debit Balance". A zero is labelled debit unless creditWhenZero
        // is set.
        const bool debitBalance = creditWhenZero ? difference > 0 : difference >= 0;
        f[debitBalance ? creditCol() : debitCol()] = money(std::abs(difference), decimals);
        f[labelCol()] = m_books.tr(debitBalance ? QStringLiteral("Debit Balance") : QStringLiteral("Credit Balance")) +
                        QLatin1Char(' ') + name;
        m_rep.AddLine(f.join(QLatin1Char('\t')), lkRuleAfter, 0, 10);
    }

    void closingRows(const Sums &s, const QString &name, bool grand)
    {
        // Grand totals always use 2 decimals; an account's totals use its statement currency's
        // decimals.
        const int decimals = grand ? 2 : scDecimals();
        totalsRow(QStringLiteral("Totals"), s.debit, s.credit, decimals);
        // The gold totals row always appears in grand totals, but for an account only when it has
        // gold movements.
        if (grand || s.goldDebit != 0 || s.goldCredit != 0)
            totalsRow(QStringLiteral("Gold Totals"), s.goldDebit, s.goldCredit, 2);
        balanceRow(s.debit - s.credit, name, decimals);
        if (m_c.option(soGoldBalance)) {
            const double gold = s.goldDebit - s.goldCredit;
            if (grand || gold != 0)
                balanceRow(gold, m_books.tr(QStringLiteral("Gold Balance")), 2, grand);
        }
    }

    void grandTotals(const TAccRec &main)
    {
        // An empty row separates the last account from the grand totals.
        m_rep.AddLine(emptyRow().join(QLatin1Char('\t')), lkOrdinary, 0, 0);
        closingRows(m_total, accountName(main), true);
    }

    Books &m_books;
    Database &m_db;
    const StatementCriteria &m_c;
    TNordaRep &m_rep;
    int m_sc = 0;
    bool m_scMain = true;
    int m_displayCarat = 0;
    double m_displayFactor = 1;
    double m_runCash = 0, m_runGold = 0;
    Sums m_total;
    QHash<qint64, double> m_rates;
    QHash<int, QString> m_towNames;
    QHash<int, QString> m_towPlainNames;
};

void StatementWriter::invoiceRows(const TAccRec &acc, const TEntryRec &line, Sums *sums)
{
    TInvHeadRec head;
    // An invoice header that cannot be read gives an ordinary line row instead.
    if (!ReadInvoiceHeader(m_books, line.MoveSeq, &head)) {
        lineRow(acc, line, sums);
        return;
    }
    // The cash is recomputed here, since the caller only used it to decide whether to expand.
    const Cash cash = cashOf(acc, line);
    // The journal line counts once in the sums, whether or not its total
    // row shows: the item rows only break it down.
    (line.Debit ? sums->debit : sums->credit) += cash.amount;
    const int decimals = scDecimals();
    const QString date = dayText(dateFromDouble(line.Date));
    // The total row's text is built from the chosen description, line remarks and invoice remarks,
    // joined by spaces.
    if (m_c.details[dcInvoiceTotal]) {
        QStringList f(dColumns);
        QString text;
        if (m_c.details[dcDescription])
            text = cashDescription(line.Description);
        if (m_c.details[dcRemarks] && !line.Remarks.isEmpty())
            text += QLatin1Char(' ') + line.Remarks;
        if (m_c.details[dcInvoiceRemarks] && !head.Remarks.isEmpty())
            text += QLatin1Char(' ') + head.Remarks;
        f[dDescription] = text.trimmed();
        // The amount stands on its side, the date under "Date".
        f[line.Debit ? dDebit : dCredit] = money(cash.amount, decimals);
        f[line.Debit ? dCredit : dDebit] = money(0, decimals);
        f[dDate] = date;
        f[dVoucher] = QString::number(head.Num);
        m_rep.AddLine(joinRow(f, hidden(line)), lkOrdinary, kStatementMenu, 10);
    }
    const bool arabic = m_books.arabic();
    for (const TInvLineRec &item : ReadInvoiceLines(m_books, head)) {
        if (m_rep.Stopped())
            return;
        double value = item.Total;
        // In a main-currency statement, an item in another currency is total × invoice rate, so
        // 100 at 3.75 gives 375. Otherwise it goes through main currency and the statement
        // currency's rate on the item's date.
        if (head.Cur != m_sc)
            value = m_scMain ? item.Total * head.Rate
                             : SafeDivide(rateAt(m_sc, item.Date), item.Total * head.Rate);
        // Item AType 0 is read as gold and 1 as diamond. AType 3 is read as a ProdUnd item, and
        // any other value as a product.
        const TProdEditType type = item.AType == 0   ? TProdEditType::petGold
                                   : item.AType == 1 ? TProdEditType::petDiamond
                                   : item.AType == 3 ? TProdEditType::petProdUnd
                                                     : TProdEditType::petProduct;
        ItemRef ref;
        // For AType 2 or more, a failed read tries the other product kind; if both fail the row
        // says "Unknown".
        if (!readItem(m_books, type, item.ProdSeq, &ref) && item.AType >= 2)
            readItem(m_books, item.AType == 3 ? TProdEditType::petProduct : TProdEditType::petProdUnd,
                     item.ProdSeq, &ref);
        QStringList f(dColumns);
        f[line.Debit ? dDebit : dCredit] = money(value, decimals);
        f[line.Debit ? dCredit : dDebit] = money(0, decimals);
        f[dDescription] = ref.Seq ? itemDisplayText(ref, true, arabic) : m_books.tr(QStringLiteral("Unknown"));
        f[dDate] = dayText(dateFromDouble(item.Date));
        f[dVoucher] = QString::number(head.Num);
        f[dQuantity] = QString::number(item.Qty);
        f[dPrice] = money(item.Price, decimals);
        // A diamond item fills only the gems weight column. Other items fill wage, gold weight,
        // gram price and carat.
        const bool diamond = item.AType == 1;
        f[dGemsWeight] = money(diamond ? item.Weight : 0, 2);
        f[dWage] = money(diamond ? 0 : item.TotWage, 2);
        f[dGoldWeight] = money(diamond ? 0 : item.Weight, 2);
        f[dGramPrice] = money(diamond ? 0 : item.GramPrice, 2);
        f[dCarat] = diamond ? QString() : m_books.settings().block.carat(item.Carat).name;
        f[dItemCode] = ref.Code;
        m_rep.AddLine(joinRow(f, hidden(line)), lkOrdinary, kStatementMenu, 2);
    }
}

} // namespace

QString StatementRefusal(Books &books, const StatementCriteria &c)
{
    TAccRec acc;
    // No account chosen, or one that cannot be read, is refused before any right is checked.
    if (c.account == 0 || !ReadAccount(books, c.account, &acc))
        return books.tr(QStringLiteral("Please Select Account."));
    if (!canSeeAccount(books, acc))
        return books.tr(QStringLiteral("You are not allowed to do this operation."));
    return QString();
}

bool DeclareStatement(Books &books, StatementCriteria *c, TNordaRep *rep)
{
    // Refused criteria declare nothing, and false tells the caller not to fill.
    if (!StatementRefusal(books, *c).isEmpty())
        return false;
    TAccRec acc;
    ReadAccount(books, c->account, &acc);
    // When the second currency cannot be chosen, it is fixed: the account currency leads to the
    // entry currency, and any other choice to that currency itself.
    if (!StatementCurrency2Enabled(*c))
        c->currency2 = c->currency == kAccountCurrency ? kEntryCurrency : c->currency;
    const int sc = statementCurrency(*c, acc);
    if (sc == 0) {
        // A main-currency statement drops the second currency when detailed, and keeps only entry
        // currency or none when simple.
        if (c->detailed)
            c->currency2 = 0;
        else if (c->currency2 != kEntryCurrency && c->currency2 != 0)
            c->currency2 = kEntryCurrency;
    }

    if (c->detailed) {
        rep->setColCount(dColumns);
        rep->SetColTitles({QStringLiteral("Debit"), QStringLiteral("Credit"), QStringLiteral("Description"),
                           QStringLiteral("Date"), QStringLiteral("Voucher"), QStringLiteral("Quantity"),
                           QStringLiteral("Price"), QStringLiteral("Gems Weight"), QStringLiteral("Wage"),
                           QStringLiteral("Gold Weight"), QStringLiteral("Gram Price"), QStringLiteral("Carat"),
                           QStringLiteral("Item Code")});
        rep->SetColWidths({50, 50, 150, 50, 50, 50, 50, 50, 50, 50, 50, 50, 50});
        rep->SetColKinds({2, 2, 0, 1, 3, 2, 2, 2, 2, 2, 2, 3, 0});
        // Debit, credit, description and date always show. The remaining columns follow the
        // details flags from dcVoucher through dcItemCode, in order.
        QVector<bool> visible{true, true, true, true};
        for (int i = dcVoucher; i <= dcItemCode; ++i)
            visible << c->details[size_t(i)];
        rep->SetColVisible(visible);
        rep->SetColAligns({1, 1, 0, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2});
    } else {
        // The own-currency columns show only in a main-currency statement whose second currency is
        // the entry currency, as cashOf fills them only then.
        const bool curCols = sc == 0 && c->currency2 == kEntryCurrency;
        auto shown = [&](SimpleColumn col) { return c->simple[size_t(col)] && SimpleColumnEnabled(*c, col); };
        rep->setColCount(sColumns);
        rep->SetColTitles({QStringLiteral("Debit (Cur)"), QStringLiteral("Credit (Cur)"), QStringLiteral("Debit"),
                           QStringLiteral("Credit"), QStringLiteral("Description"), QStringLiteral("Remarks"),
                           QStringLiteral("Entry"), QStringLiteral("Voucher"), QStringLiteral("Second Part"),
                           QStringLiteral("Date"), QStringLiteral("Balance Move"), QStringLiteral("Currency"),
                           QStringLiteral("Rate"), QStringLiteral("Weight"), QStringLiteral("Carat")});
        rep->SetColWidths({50, 50, 50, 50, 100, 100, 10, 25, 25, 25, 25, 50, 50, 25, 25});
        rep->SetColKinds({2, 2, 2, 2, 0, 0, 3, 0, 0, 1, 2, 0, 2, 2, 3});
        rep->SetColVisible({curCols, curCols, true, true, shown(scDescription), shown(scRemarks), shown(scEntry),
                            shown(scVoucher), shown(scSecondPart), true, shown(scBalanceMove), shown(scCurrency),
                            shown(scRate), shown(scWeight), shown(scKarat)});
        rep->SetColAligns({1, 1, 1, 1, 0, 0, 2, 2, 0, 2, 1, 2, 1, 1, 2});
    }
    rep->PrepareColumns();

    const QString currencyName = books.settings().block.currencyName(sc);
    rep->AddTitle(books.tr(QStringLiteral("Statement Of Account")));
    rep->AddTitle(acc.Title + QStringLiteral("  ") + accountName(acc) + QStringLiteral("  ") + acc.Suffix);
    rep->AddTitle(books.tr(QStringLiteral("Begin Date")) + QStringLiteral(" : ") + dayText(c->begin) +
                  QStringLiteral("   ") + books.tr(QStringLiteral("End Date")) + QStringLiteral(" : ") +
                  dayText(c->end));
    rep->AddTitle(books.tr(QStringLiteral("Currency")) + QStringLiteral(" : ") + currencyName);
    return true;
}

void FillStatement(Books &books, const StatementCriteria &c, TNordaRep *rep)
{
    StatementWriter(books, c, *rep).run();
}

StatementRowSource StatementRowSourceOf(const QString &lineText)
{
    StatementRowSource s;
    // A row without hidden data, such as a total or band row, yields an invalid source.
    const qsizetype at = lineText.indexOf(TNordaRep::kHiddenDataSeparator);
    if (at < 0)
        return s;
    const QStringList parts = lineText.mid(at + 1).split(TNordaRep::kHiddenDataSeparator);
    // Fewer than three hidden parts also yields an invalid source.
    if (parts.size() < 3)
        return s;
    bool ok1 = false, ok2 = false, ok3 = false;
    s.moveType = parts[0].toInt(&ok1);
    s.moveSeq = parts[1].toInt(&ok2);
    // The entry number is cut at any tab after it; "\v5\v1234\v77" yields type 5, seq 1234, entry
    // 77, valid only when all three parse as integers.
    s.entryNum = parts[2].section(QLatin1Char('\t'), 0, 0).toInt(&ok3);
    s.valid = ok1 && ok2 && ok3;
    return s;
}

} // namespace orv
