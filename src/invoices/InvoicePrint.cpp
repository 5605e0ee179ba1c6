// The printouts of one stored invoice: the invoice table and the
// presentation invoice.

#include "InvoicePrint.h"
#include "InvoiceInternal.h"

#include "accounts/Inquiry.h"
#include "posting/AccountBalances.h"
#include "posting/Numbers.h"
#include "posting/Stock.h"
#include "products/ProductPictures.h"
#include "reports/NordaRep.h"
#include "shell/Books.h"
#include "store/ConstantsBlock.h"
#include "store/Prompt.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QTextDocument>
#include <QTextOption>
#include <QUrl>

namespace orv {

using namespace invoice_internal;

QStringList invoicePrintOptionCaptions()
{
    // The first twelve captions name the twelve table columns in order, up to Remarks; the last
    // three only control titles and closing rows.
    return {QStringLiteral("Code"),        QStringLiteral("Description"),  QStringLiteral("Purity"),
            QStringLiteral("Gross Weight"), QStringLiteral("Pure Weight"),  QStringLiteral("Gram Price"),
            QStringLiteral("Quantity"),    QStringLiteral("Gram Wage"),    QStringLiteral("Total Wage"),
            QStringLiteral("Price"),       QStringLiteral("Total"),        QStringLiteral("Remarks"),
            QStringLiteral("Entry Number"), QStringLiteral("Payment Info"), QStringLiteral("Discount")};
}

QStringList otherPriceCaptions()
{
    // The position of each caption matches the OtherPrice value used to look it up.
    return {QStringLiteral("No"), QStringLiteral("Cost"), QStringLiteral("Retail"), QStringLiteral("Whole")};
}

namespace {

QString dayText(double date)
{
    return dateFromDouble(date).toString(QStringLiteral("dd-MM-yyyy"));
}

QString payTypeName(int payType)
{
    static const char *const names[] = {"Credit", "Cash", "Cheque"};
    // An out-of-range pay type is clamped, so it shows as the nearest of the three names.
    return QString::fromLatin1(names[qBound(0, payType, 2)]);
}

int tableDecimals(Books &books, const InvoicePrintCriteria &c, const TInvHeadRec &h)
{
    // The table uses the chosen report currency's decimals, or the invoice's own currency for
    // kInvoiceCurrency.
    return CurrencyDecimals(books, c.currency == kInvoiceCurrency ? h.Cur : c.currency);
}

} // namespace

void DeclareInvoiceTable(Books &books, const InvoicePrintCriteria &c, TNordaRep *rep)
{
    // An out-of-range choice gives an empty title for the last column.
    const QString other = otherPriceCaptions().value(int(c.otherPrice));
    rep->SetColTitles({QStringLiteral("Code"), QStringLiteral("Description"), QStringLiteral("Purity"),
                       QStringLiteral("Gross/W in gms"), QStringLiteral("Pure /W in gms"), QStringLiteral("Gram Price"),
                       QStringLiteral("Quantity"), QStringLiteral("Gram Wage"), QStringLiteral("Total Wage"),
                       QStringLiteral("Price"), QStringLiteral("Total"), QStringLiteral("Remarks"), other});
    rep->SetColWidths({50, 150, 20, 25, 25, 25, 25, 25, 25, 40, 40, 150, 25});
    rep->SetColKinds({0, 0, 2, 2, 2, 2, 2, 2, 2, 2, 2, 0, 2});
    QVector<bool> visible;
    // The twelve option columns plus the other-price column make 13, matching the titles and
    // widths.
    for (int o = poCode; o <= poRemarks; ++o)
        visible << c.options[size_t(o)];
    visible << (c.otherPrice != OtherPrice::No);
    rep->SetColVisible(visible);
    rep->SetColAligns({0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 1});
    rep->PrepareColumns();

    const QString kind = books.tr(InvoiceKindName(c.kind));
    const QString invoice = books.tr(QStringLiteral("Invoice"));
    // In Arabic mode "Invoice" comes before the kind; otherwise it comes after.
    rep->AddTitle(rep->Arabic ? invoice + QLatin1Char(' ') + kind
                                                              : kind + QLatin1Char(' ') + invoice);
    TInvHeadRec h;
    const int seq = FindInvoice(books, c.kind, c.num);
    const bool found = seq != 0 && ReadInvoiceHeader(books, seq, &h);
    QString number = books.tr(QStringLiteral("Invoice Num :")) + QLatin1Char(' ') + QString::number(c.num);
    // The stock invoice shows no date.
    if (c.kind != int(InvoiceKind::StockInvoice) && found)
        number += QStringLiteral("   ") + books.tr(QStringLiteral("Date")) + QStringLiteral(" : ") + dayText(h.Date);
    if (c.option(poEntryNumber) && found)
        number += QStringLiteral("    ") + books.tr(QStringLiteral("Entry Number")) + QStringLiteral(" : ")
            + QString::number(h.Entry);
    rep->AddTitle(number);
    QString party;
    // Kinds 0 and 1 name the account as Supplier, 2 and 3 as Customer; for other kinds the party
    // line is only payment info, which then begins with spaces.
    if (found && (c.kind == 0 || c.kind == 1 || c.kind == 2 || c.kind == 3))
        party = books.tr(c.kind <= 1 ? QStringLiteral("Supplier") : QStringLiteral("Customer")) + QStringLiteral(" : ")
            + accountDisplayText(books, h.AccSeq, true, false) + QStringLiteral(" \\ ") + h.AccName;
    if (found && c.option(poPaymentInfo))
        party += QStringLiteral("       ") + books.tr(QStringLiteral("Payment Way :")) + QLatin1Char(' ')
            + books.tr(payTypeName(h.PayType));
    if (!party.isEmpty())
        rep->AddTitle(party);
}

void FillInvoiceTable(Books &books, const InvoicePrintCriteria &c, TNordaRep *rep)
{
    rep->ClearLines();
    TInvHeadRec h;
    const int seq = FindInvoice(books, c.kind, c.num);
    // A missing invoice shows an error and leaves the report empty.
    if (seq == 0 || !ReadInvoiceHeader(books, seq, &h)) {
        books.prompt().error(books.tr(QStringLiteral("Invoice does not exist.")));
        return;
    }
    // A fixed English locale keeps the group separators and decimal point the same on any system.
    const QLocale locale(QLocale::English, QLocale::UnitedStates);
    // Comparing with 0 also turns -0.0 into 0, so no "-0.00" is printed.
    auto num = [&](double v, int decimals) { return locale.toString(v == 0 ? 0.0 : v, 'f', std::max(decimals, 0)); };
    const ConstantsBlock &block = books.settings().block;
    const int D = tableDecimals(books, c, h);
    const int w = books.settings().workWeightDecimals();
    // Gram prices and wages use the decimals of currency 0; line prices use D.
    const int main = CurrencyDecimals(books, 0);
    const bool arabic = rep->Arabic;
    double gross = 0, pure = 0, wages = 0;
    qint64 qty = 0;
    for (const TInvLineRec &l : ReadInvoiceLines(books, h)) {
        // A stopped report returns without a totals row or a final flush.
        if (rep->Stopped())
            return;
        QStringList cells(13);
        const bool product = isProductItems(l.AType);
        // The item card is read according to the line's items type; product items not covered by
        // the first three cases read as products.
        const TProdEditType type = l.AType == int(InvItemsType::Gold)      ? TProdEditType::petGold
                                   : l.AType == int(InvItemsType::Diamond) ? TProdEditType::petDiamond
                                   : l.AType == int(InvItemsType::UnderConstruction) ? TProdEditType::petProdUnd
                                                                                     : TProdEditType::petProduct;
        ItemRef item;
        readItem(books, type, l.ProdSeq, &item);
        cells[0] = item.Code;
        // In Arabic, the second name is preferred when present; otherwise Name is used, falling
        // back to Name2.
        cells[1] = arabic && !item.Name2.isEmpty() ? item.Name2 : (item.Name.isEmpty() ? item.Name2 : item.Name);
        const double factor = CaratFactor(books, l.Carat);
        // Diamonds have no purity and no pure weight.
        if (l.AType != int(InvItemsType::Diamond)) {
            cells[2] = block.carat(l.Carat).name;
            // The pure weight is the weight times the carat factor over 1000; a factor of 750
            // turns 10 g into 7.5 g.
            cells[4] = num(l.Weight * factor / 1000.0, product ? w : 2);
        }
        cells[3] = num(l.Weight, product ? w : 2);
        cells[6] = QString::number(l.Qty);
        cells[9] = num(l.Price, D);
        cells[10] = num(l.Total, 2);
        cells[11] = l.Remarks;
        double other = 0;
        if (product) {
            cells[5] = num(l.GramPrice, main);
            cells[7] = num(InvoiceLineWagePerUnit(books, l), main);
            cells[8] = num(l.TotWage, main);
            // The totals add the rounded weights, so they match the sum of the printed cells.
            gross += RoundTo(w, l.Weight);
            pure += RoundTo(w, l.Weight * factor / 1000.0);
            TProdRec p;
            // An unreadable product, or the "No" choice, leaves the other price at 0.
            if (ReadProduct(books, &p, l.ProdSeq))
                other = c.otherPrice == OtherPrice::Cost     ? p.Cost
                        : c.otherPrice == OtherPrice::Retail ? p.Retail
                        : c.otherPrice == OtherPrice::Whole  ? p.WholePrice
                                                             : 0;
        } else if (l.AType == int(InvItemsType::Diamond)) {
            TDiamondRec d;
            if (ReadDiamond(books, l.ProdSeq, &d))
                other = d.CostCur;
        }
        cells[12] = num(other, D);
        qty += l.Qty;
        wages += l.TotWage;
        // The product Seq is kept hidden after the separator on each row.
        rep->AddLine(cells.join(QLatin1Char('\t')) + QChar(TNordaRep::kHiddenDataSeparator)
                     + QString::number(l.ProdSeq));
    }
    QStringList total(13);
    total[0] = books.tr(QStringLiteral("Total"));
    total[3] = num(gross, w);
    total[4] = num(pure, w);
    total[6] = QString::number(qty);
    total[8] = num(wages, main);
    // The total cell shows the header's stored amount rather than the sum of the line totals.
    total[10] = num(h.Amount, D);
    rep->AddLine(total.join(QLatin1Char('\t')), lkHighlight);
    // Closing rows put their caption in the first column and their amount under Total Wage.
    auto closing = [&](const char *caption, double amount) {
        QStringList row(13);
        row[0] = books.tr(QString::fromLatin1(caption));
        row[8] = num(amount, D);
        rep->AddLine(row.join(QLatin1Char('\t')), lkHighlight);
    };
    if (c.option(poDiscount) && h.Discount != 0) {
        closing("Discount", h.Discount);
        closing("Net to pay", h.Net);
    }
    if (c.option(poPaymentInfo) && h.PayAmount != 0) {
        closing("Payment", h.PayAmount);
        // The remaining balance row appears only when net less payment does not round to 0.
        if (RoundTo(D, h.Net - h.PayAmount) != 0)
            closing("Net", h.Net - h.PayAmount);
    }
    rep->flushLines();
}

// ---- templates -------------------------------------------------------------------------------

QString FillTemplate(QString text, const QHash<QString, QString> &fields)
{
    // Every {{key}} is replaced by its value as given, so callers must escape values themselves.
    for (auto it = fields.begin(); it != fields.end(); ++it)
        text.replace(QStringLiteral("{{") + it.key() + QStringLiteral("}}"), it.value());
    return text;
}

QString TranslateTemplateCaptions(Books &books, QString text)
{
    // Each {{L:caption}} becomes the escaped translation of the caption, and the search resumes
    // after the inserted text so a translation is never expanded again; "{{L:Total}}" becomes the
    // translation of "Total".
    for (qsizetype at = text.indexOf(QStringLiteral("{{L:")); at >= 0; at = text.indexOf(QStringLiteral("{{L:"), at)) {
        const qsizetype end = text.indexOf(QStringLiteral("}}"), at);
        // An unclosed marker stops the translation and leaves the rest of the text unchanged.
        if (end < 0)
            break;
        const QString shown = books.tr(text.mid(at + 4, end - at - 4)).toHtmlEscaped();
        text.replace(at, end + 2 - at, shown);
        at += shown.size();
    }
    return text;
}

QString ExpandTemplateRows(QString text, const std::function<QString(const QString &row)> &rows)
{
    const QString open = QStringLiteral("<!--ROW-->"), close = QStringLiteral("<!--/ROW-->");
    const qsizetype from = text.indexOf(open), to = text.indexOf(close);
    // Without both markers in order, the text is returned unchanged; only the first ROW block is
    // expanded.
    if (from < 0 || to < from)
        return text;
    const QString row = text.mid(from + open.size(), to - from - open.size());
    // The whole block, markers included, is replaced by what rows builds from the text between the
    // markers.
    return text.replace(from, to + close.size() - from, rows(row));
}

// ---- presentation invoice ------------------------------------------------------------------

namespace {

QString escaped(const QString &s)
{
    return s.toHtmlEscaped();
}

QString lines(const QString &s)
{
    // The text is escaped first, so only the inserted line breaks remain as markup.
    return escaped(s).replace(QLatin1Char('\n'), QStringLiteral("<br/>"));
}

} // namespace

QString PresentationInvoiceHtml(Books &books, int kind, int num, const QString &templateText,
                                const QString &pictureFolder)
{
    TInvHeadRec h;
    TAccRec acc;
    const int seq = FindInvoice(books, kind, num);
    // An empty string reports a missing invoice or account; the callers treat it that way.
    if (seq == 0 || !ReadInvoiceHeader(books, seq, &h) || !ReadAccount(books, h.AccSeq, &acc))
        return QString();
    const QLocale locale(QLocale::English, QLocale::UnitedStates);
    const Settings &s = books.settings();
    const QString curName = s.block.currencyName(h.Cur);
    const int R = CurrencyDecimals(books, h.Cur);
    // Kinds that credit the account say CREDITED in the sentence; all others say DEBITED.
    const bool credited = isKind(kind, {InvoiceKind::Purchase, InvoiceKind::SalesReturn, InvoiceKind::In,
                                        InvoiceKind::StockInvoice});
    // Every text field is escaped except dir and the two numbers, which cannot hold markup.
    QHash<QString, QString> fields{
        {QStringLiteral("dir"), books.language() == Books::Language::Arabic ? QStringLiteral("rtl")
                                                                            : QStringLiteral("ltr")},
        {QStringLiteral("CompanyName"), escaped(s.CompanyName)},
        {QStringLiteral("CompanyAddress"), lines(s.Address)},
        {QStringLiteral("CustomerCompany"), escaped(acc.Name)},
        {QStringLiteral("CustomerName"), escaped(h.AccName)},
        {QStringLiteral("Address"), lines(acc.Address)},
        {QStringLiteral("Phone"), escaped(acc.Tel)},
        {QStringLiteral("Fax"), escaped(acc.Fax)},
        {QStringLiteral("City"), escaped(acc.City)},
        {QStringLiteral("Zip"), escaped(acc.Zip)},
        {QStringLiteral("Country"), acc.Country != 0 ? QString::number(acc.Country) : QString()},
        {QStringLiteral("No"), QString::number(h.Num)},
        {QStringLiteral("Date"), escaped(dayText(h.Date))},
        {QStringLiteral("Title"), escaped(InvoiceKindName(kind))},
        {QStringLiteral("AmountHeading"),
         escaped(books.tr(QStringLiteral("Amount (")) + curName + QStringLiteral(")"))},
        {QStringLiteral("Closing"),
         escaped(books.tr(QStringLiteral("We have made the following entries in your account with us :")))},
        {QStringLiteral("Sentence"),
         escaped(books.tr(credited ? QStringLiteral("CREDITED ") : QStringLiteral("DEBITED ")) + curName
                 + QLatin1Char(' ') + locale.toString(h.Net, 'f', R))},
    };
    // Captions are translated before the row block is cut out, so every copied row carries
    // translated captions; the header fields are filled last, across rows as well.
    const QString text = ExpandTemplateRows(TranslateTemplateCaptions(books, templateText), [&](const QString &row) {
        QString rows;
        ProductPictures pictures(books, pictureFolder);
        for (const TInvLineRec &l : ReadInvoiceLines(books, h)) {
            QString code, name, details, picture;
            if (isProductItems(l.AType)) {
                TProdRec p;
                if (ReadProduct(books, &p, l.ProdSeq)) {
                    code = p.Code;
                    name = p.Name;
                    details = p.Details;
                    const QString file = pictures.photoFile(p.Code);
                    // A picture is shown only when its file exists, and its file URL is escaped
                    // for the attribute.
                    if (!file.isEmpty() && QFileInfo::exists(file))
                        picture = QStringLiteral("<img src=\"%1\" width=\"90\"/>")
                                      .arg(QUrl::fromLocalFile(file).toString().toHtmlEscaped());
                }
            } else {
                ItemRef item;
                // Non-product lines read as gold cards when the items type is 0 and as diamond
                // cards otherwise; only products have details and pictures.
                readItem(books, l.AType == 0 ? TProdEditType::petGold : TProdEditType::petDiamond, l.ProdSeq, &item);
                code = item.Code;
                name = item.Name;
            }
            rows += FillTemplate(row, {{QStringLiteral("Code"), escaped(code)},
                                       {QStringLiteral("Name"), escaped(name)},
                                       {QStringLiteral("Details"), lines(details)},
                                       {QStringLiteral("Picture"), picture},
                                       {QStringLiteral("Amount"),
                                        locale.toString(l.Total, 'f', CurrencyDecimals(books, l.Cur))}});
        }
        return rows;
    });
    return FillTemplate(text, fields);
}

void PreparePresentationDocument(Books &books, const QString &html, QTextDocument *doc)
{
    // Arabic gets right-to-left text before the HTML is set.
    if (books.language() == Books::Language::Arabic) {
        QTextOption o = doc->defaultTextOption();
        o.setTextDirection(Qt::RightToLeft);
        doc->setDefaultTextOption(o);
    }
    doc->setHtml(html);
}

bool WritePresentationPdf(Books &books, int kind, int num, const QString &templateFile, const QString &pdfFile,
                          QString *error)
{
    QFile file(templateFile);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("Cannot read the template %1").arg(templateFile);
        return false;
    }
    const QString html = PresentationInvoiceHtml(books, kind, num, QString::fromUtf8(file.readAll()));
    if (html.isEmpty()) {
        *error = books.tr(QStringLiteral("Invoice does not exist."));
        return false;
    }
    QPdfWriter pdf(pdfFile);
    // The page is A4 with 10 mm margins.
    if (!pdf.setPageSize(QPageSize(QPageSize::A4)) || !pdf.setPageMargins(QMarginsF(10, 10, 10, 10))) {
        *error = QStringLiteral("Cannot set the page of %1").arg(pdfFile);
        return false;
    }
    // 300 dpi sets the writer's resolution for the document it prints.
    pdf.setResolution(300);
    QTextDocument doc;
    PreparePresentationDocument(books, html, &doc);
    doc.print(&pdf);
    // print reports no status, so success is judged by the file being present.
    if (!QFileInfo::exists(pdfFile)) {
        *error = QStringLiteral("Cannot write %1").arg(pdfFile);
        return false;
    }
    return true;
}

} // namespace orv
