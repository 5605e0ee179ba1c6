// The invoice list: one row per stored invoice of the chosen kinds.

#include "InvoiceList.h"
#include "InvoiceInternal.h"

#include "accounts/Inquiry.h"
#include "posting/AccountBalances.h"
#include "posting/Entries.h"
#include "posting/Numbers.h"
#include "reports/NordaRep.h"
#include "shell/Books.h"
#include "store/ConstantsBlock.h"

#include <QLocale>

namespace orv {

using namespace invoice_internal;

namespace {

QString dayText(const QDate &d)
{
    return d.toString(QStringLiteral("dd-MM-yyyy"));
}

// Rows are announced in batches so a window can show them and be stopped.
constexpr int kBatch = 500;

} // namespace

QStringList invoiceListKindCaptions()
{
    QStringList out{QStringLiteral("All Movements")};
    for (int k = 0; k < kInvoiceKindCount; ++k)
        out << InvoiceKindName(k);
    return out;
}

void InvoiceListDefaults(Books &books, InvoiceListCriteria *c)
{
    QDate first, last;
    RefreshBooksDates(books, &first, &last);
    c->begin = first.isValid() ? first : books.today();
    c->end = last.isValid() ? last : books.today();
}

void DeclareInvoiceList(Books &books, InvoiceListCriteria *c, TNordaRep *rep)
{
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
    const QLocale locale(QLocale::English, QLocale::UnitedStates);
    const ConstantsBlock &block = books.settings().block;
    const double reportRate = c.currency == kInvoiceCurrency ? 1 : block.currencyRate(c.currency);
    QHash<int, QString> accounts;
    QHash<int, int> decimals;
    const QString fAcc = QStringLiteral("AccSeq"), fCur = QStringLiteral("Cur"), fNet = QStringLiteral("Net"),
                  fRate = QStringLiteral("Rate"), fNum = QStringLiteral("Num"), fDate = QStringLiteral("Date"),
                  fName = QStringLiteral("AccName"), fRemarks = QStringLiteral("Remarks"), fSeq = QStringLiteral("Seq");
    Cursor cur(books.db(), kHeads, c.byNumber ? QStringLiteral("RepNumIdx") : QStringLiteral("RepDateIdx"));
    if (!cur.open())
        return;
    int sinceFlush = 0;
    for (int k = 0; k < kInvoiceKindCount && !rep->Stopped(); ++k) {
        if (!c.listsKind(k))
            continue;
        const bool ranged = c.byNumber
            ? cur.setRange({k, c.beginNum}, {k, c.endNum})
            : cur.setRange({k, toDateTimeDouble(c.begin)}, {k, toDateTimeDouble(c.end.addDays(1)) - 1e-9});
        if (!ranged)
            continue;
        const QString kindName = books.tr(InvoiceKindName(k));
        for (bool on = cur.first(); on && !rep->Stopped(); on = cur.next()) {
            // The row's fields only: a whole header costs a third of the fill.
            const int accSeq = cur.asInt(fAcc);
            if (c.account != 0 && accSeq != c.account)
                continue;
            auto it = accounts.find(accSeq);
            if (it == accounts.end()) {
                TAccRec acc;
                QString name;
                if (accSeq != 0 && ReadAccount(books, accSeq, &acc))
                    name = acc.Name.isEmpty() ? acc.Name2 : acc.Name;
                it = accounts.insert(accSeq, name);
            }
            const int invCur = cur.asInt(fCur);
            auto dec = decimals.find(invCur);
            if (dec == decimals.end())
                dec = decimals.insert(invCur, CurrencyDecimals(books, invCur));
            const double net = cur.asDouble(fNet);
            const double amount = c.currency == kInvoiceCurrency ? net : SafeDivide(reportRate, net * cur.asDouble(fRate));
            const QString cells[] = {QString::number(cur.asInt(fNum)),
                                     dayText(dateOf(cur.asDouble(fDate))),
                                     kindName,
                                     *it,
                                     cur.asString(fName),
                                     locale.toString(amount == 0 ? 0.0 : amount, 'f', *dec),
                                     cur.asString(fRemarks),
                                     block.currencyName(invCur)};
            QString text;
            for (const QString &cell : cells)
                text += cell + QLatin1Char('\t');
            text.chop(1);
            rep->AddLine(text + QChar(TNordaRep::kHiddenDataSeparator) + QString::number(cur.asInt(fSeq)));
            if (++sinceFlush >= kBatch) {
                rep->flushLines();
                sinceFlush = 0;
            }
        }
    }
    rep->flushLines();
}

int InvoiceListRowSeq(const QString &lineText)
{
    const int at = int(lineText.lastIndexOf(QChar(TNordaRep::kHiddenDataSeparator)));
    return at < 0 ? 0 : lineText.mid(at + 1).toInt();
}

} // namespace orv
