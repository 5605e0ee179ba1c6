// The certificate of a sold piece, kept in FilePrintH and FilePrint.

#include "ItemCertificate.h"
#include "InvoiceInternal.h"

#include "InvoicePrint.h"
#include "posting/AccountBalances.h"
#include "posting/Numbers.h"
#include "posting/Posting.h"
#include "posting/Stock.h"
#include "products/ProductPictures.h"
#include "products/StockCardRules.h"
#include "shell/Books.h"
#include "store/ConstantsBlock.h"
#include "store/Prompt.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QPageSize>
#include <QPdfWriter>
#include <QTextDocument>
#include <QUrl>

#include <cmath>

namespace orv {

using namespace invoice_internal;

namespace {

// Certificate headers and rows are stored in these two tables, both keyed by serial.
const QString kPrintHeads = QStringLiteral("FilePrintH");
const QString kPrintRows = QStringLiteral("FilePrint");

// English and Arabic names of a row of a small named table.
std::pair<QString, QString> namesOf(Books &books, const QString &table, int seq)
{
    Cursor c(books.db(), table, QStringLiteral("SeqIdx"));
    if (seq == 0 || !c.open() || !c.findKey({seq}))
        return {};
    QString e = c.asString(QStringLiteral("EName")), a = c.asString(QStringLiteral("AName"));
    return {e.isEmpty() ? a : e, a.isEmpty() ? e : a};
}

// One certificate row of stones. Count sums stone quantities and weight sums stone weights. Price,
// clarity and colour are the match keys taken from the group's first stone.
struct Group {
    QString shape; // English and Arabic shape names
    QString shapeA;
    int itemClass = 0;
    int count = 0;
    double weight = 0;
    double price = 0;
    int clarity = 0;
    int colour = 0;
    QString notes;
};

// Removes every row of one serial by repeatedly deleting the first row in range. It fails only
// when the table cannot be opened or a row cannot be removed.
bool clearSerial(Cursor &c, int serial)
{
    if (!c.open())
        return false;
    c.setRange({serial, kMinInt}, {serial, kMaxInt}); // false when the serial has no rows
    while (!c.isEmpty() && c.first())
        if (!c.remove())
            return false;
    return true;
}

} // namespace

// Builds the header from the customer account, sold currency, date, kind names and photo. It
// groups the stones and settles the prices, then replaces the rows stored under the serial. The
// outputs are written only after the commit, so a failed build leaves them unchanged.
bool BuildCertificate(Books &books, const TProdRec &prod, const CertificateOptions &options,
                      CertificateHeader *headerOut, QVector<CertificateRow> *rowsOut)
{
    Prompt &prompt = books.prompt();
    const Settings &s = books.settings();
    CertificateHeader h;
    h.Serial = options.serial;
    TAccRec acc;
    // Customer names stay empty when the piece has no customer or the account cannot be read.
    if (prod.Cust != 0 && ReadAccount(books, prod.Cust, &acc)) {
        h.ACustName = (acc.Title + QStringLiteral("   ") + acc.Name + QStringLiteral("       ") + acc.Suffix).trimmed();
        h.ECustName = (acc.Title + QLatin1Char(' ') + acc.Name2).trimmed();
    }
    h.ACur = h.ECur = s.block.currencyName(prod.SoldCur);
    h.Date = dateFromDouble(prod.Date);
    h.ProdCode = prod.Code;
    const auto kindNames = namesOf(books, QStringLiteral("FileProdClass"), prod.Type);
    h.EProdKind = kindNames.first;
    h.AProdKind = kindNames.second;
    h.Photo = ProductPictures(books).photoFile(prod.Code);

    // Stone groups: by shape, and unless merged by price, clarity and colour.
    const QStringList classes = itemClassNames();
    QVector<Group> groups;
    double solitaire = 0;
    bool hasSolitaire = false;
    // Unused stone lines are skipped. An unreadable diamond is reported and skipped, but the build
    // carries on.
    for (const TProdDmdRec &line : ReadProductStones(books, prod.Seq)) {
        if (!line.used())
            continue;
        TDiamondRec d;
        if (!ReadDiamond(books, line.DiamSeq, &d)) {
            prompt.error(books.tr(QStringLiteral("Error in read record.")));
            continue;
        }
        if (d.Class == int(ItemClass::Solitaire)) {
            // The solitaire value sums price times weight, e.g. 1.2 ct at 5000 adds 6000.
            solitaire += line.Price * line.Weight;
            hasSolitaire = true;
        }
        const auto shape = namesOf(books, QStringLiteral("FileDiamShape"), d.Type);
        Group *g = nullptr;
        // Groups match on the English shape name only. With mergeShape, all stones of one shape
        // share a row; otherwise price, clarity and colour must also be equal. The class is not
        // compared, so a group keeps its first stone's class.
        for (Group &x : groups)
            if (x.shape == shape.first
                && (options.mergeShape || (x.price == line.Price && x.clarity == d.Clarity && x.colour == d.Color))) {
                g = &x;
                break;
            }
        if (!g) {
            // Once kCertificateGroups groups exist, a stone needing a new group is dropped
            // entirely, with neither its count nor its weight added anywhere.
            if (groups.size() >= kCertificateGroups)
                continue;
            Group n;
            n.shape = shape.first;
            n.shapeA = shape.second;
            n.itemClass = d.Class;
            n.price = line.Price;
            n.clarity = d.Clarity;
            n.colour = d.Color;
            // Out-of-range clarity or colour indexes give empty names through QStringList::value.
            n.notes = clarityNames().value(d.Clarity);
            if (d.Color != 0)
                n.notes += QStringLiteral("  (") + colourNames().value(d.Color) + QLatin1Char(')');
            groups << n;
            g = &groups.last();
        }
        g->count += line.Qty;
        g->weight += line.Weight;
    }

    // With a solitaire, the stone sum is converted at the sold rate when the sold currency is not
    // the diamond currency. It is then shown to the user to edit. Cancelling aborts before
    // anything is written. The set price is the rest, e.g. sold 10000 with 6000 entered gives
    // 4000, and unparsable text reads as 0.
    if (hasSolitaire) {
        if (prod.SoldCur != s.DiamCur)
            solitaire *= prod.SoldRate;
        QString value = QString::number(solitaire, 'f', CurrencyDecimals(books, prod.SoldCur));
        if (!prompt.input(books.tr(QStringLiteral("Stone Price")), books.tr(QStringLiteral("Please enter stone price")),
                          &value))
            return false;
        h.Sol_Price = value.toDouble();
        h.Set_Price = prod.SoldPrice - h.Sol_Price;
    } else {
        // Without a solitaire, the price shown is the rounded retail, and the net price is what
        // the piece sold for. The retail is multiplied by the cost currency's rate on the
        // certificate date only when it sold in currency 0 while both cost currencies are nonzero.
        h.Price = RoundTo(0, prod.Retail, Halves::ToEven);
        if (prod.SoldCur == 0 && s.ProdCostCur != 0 && prod.CostCur != 0)
            h.Price *= RateAtDate(books, prod.CostCur, h.Date);
        h.NetPrice = prod.SoldPrice;
    }

    QVector<CertificateRow> rows;
    // Arabic-side captions stay in English when the english option is set; the English-side
    // captions are always fixed English.
    auto tr = [&](const char *t) {
        const QString e = QString::fromLatin1(t);
        return options.english ? e : books.tr(e);
    };
    // The gold row always comes first. Its weight falls back to GoldWeight when RealWeight is 0. A
    // chain row follows the stones only when Weight2 is nonzero.
    rows << CertificateRow{tr("Gold"), QStringLiteral("Gold"), 1,
                           prod.RealWeight != 0 ? prod.RealWeight : prod.GoldWeight, tr("G."), QStringLiteral("G."),
                           QString()};
    for (const Group &g : groups) {
        const QString cls = classes.value(g.itemClass);
        rows << CertificateRow{g.shapeA + QLatin1Char(' ') + (options.english ? cls : books.tr(cls)),
                               g.shape + QLatin1Char(' ') + cls, g.count, g.weight, tr("Ct."), QStringLiteral("Ct."),
                               g.notes};
    }
    if (prod.Weight2 != 0)
        rows << CertificateRow{tr("Chain"), QStringLiteral("Chain"), 1, prod.Weight2, tr("G."), QStringLiteral("G."),
                               QString()};

    PostingUnit unit(books);
    if (unit.begin() != SaveStart::Started)
        return false;
    Cursor heads(books.db(), kPrintHeads, QStringLiteral("SerialIdx"));
    Cursor details(books.db(), kPrintRows, QStringLiteral("SerialIdx"));
    // Earlier rows under the same serial are cleared in both tables before the new ones are
    // written, so a rebuild replaces them.
    if (!clearSerial(heads, h.Serial) || !clearSerial(details, h.Serial))
        return false;
    if (!heads.insert())
        return false;
    // Text fields are cut to 50 characters, currency names to 20 and the photo path to 250 before
    // they are stored.
    const bool headOk = heads.setValue(QStringLiteral("Serial"), h.Serial)
        && heads.setValue(QStringLiteral("ACustName"), h.ACustName.left(50))
        && heads.setValue(QStringLiteral("ECustName"), h.ECustName.left(50))
        && heads.setValue(QStringLiteral("AProdKind"), h.AProdKind.left(50))
        && heads.setValue(QStringLiteral("EProdKind"), h.EProdKind.left(50))
        && heads.setValue(QStringLiteral("ProdCode"), h.ProdCode.left(50))
        && heads.setValue(QStringLiteral("Price"), h.Price) && heads.setValue(QStringLiteral("Discount"), h.Discount)
        && heads.setValue(QStringLiteral("NetPrice"), h.NetPrice)
        && heads.setValue(QStringLiteral("Sol_Price"), h.Sol_Price)
        && heads.setValue(QStringLiteral("Set_Price"), h.Set_Price)
        && heads.setValue(QStringLiteral("Date"), prod.Date) && heads.setValue(QStringLiteral("ACur"), h.ACur.left(20))
        && heads.setValue(QStringLiteral("ECur"), h.ECur.left(20))
        && heads.setValue(QStringLiteral("Photo"), h.Photo.left(250)) && heads.post();
    if (!headOk)
        return false;
    for (const CertificateRow &r : rows) {
        if (!details.insert())
            return false;
        const bool ok = details.setValue(QStringLiteral("Serial"), h.Serial)
            && details.setValue(QStringLiteral("AContent"), r.AContent.left(50))
            && details.setValue(QStringLiteral("EContent"), r.EContent.left(50))
            && details.setValue(QStringLiteral("Count"), r.Count) && details.setValue(QStringLiteral("Weight"), r.Weight)
            && details.setValue(QStringLiteral("AUnit"), r.AUnit.left(50))
            && details.setValue(QStringLiteral("EUnit"), r.EUnit.left(50))
            && details.setValue(QStringLiteral("Notes"), r.Notes.left(50)) && details.post();
        if (!ok)
            return false;
    }
    if (!unit.commit())
        return false;
    if (headerOut)
        *headerOut = h;
    if (rowsOut)
        *rowsOut = rows;
    return true;
}

// Fails when no header row exists for the serial. h and rows must both be given. If the rows table
// cannot be opened, the header is still returned with no rows.
bool ReadCertificate(Books &books, int serial, CertificateHeader *h, QVector<CertificateRow> *rows)
{
    Cursor heads(books.db(), kPrintHeads, QStringLiteral("SerialIdx"));
    if (!heads.open() || !heads.setRange({serial, kMinInt}, {serial, kMaxInt}) || !heads.first())
        return false;
    h->Serial = serial;
    h->ACustName = heads.asString(QStringLiteral("ACustName"));
    h->ECustName = heads.asString(QStringLiteral("ECustName"));
    h->AProdKind = heads.asString(QStringLiteral("AProdKind"));
    h->EProdKind = heads.asString(QStringLiteral("EProdKind"));
    h->ProdCode = heads.asString(QStringLiteral("ProdCode"));
    h->Price = heads.asDouble(QStringLiteral("Price"));
    h->Discount = heads.asDouble(QStringLiteral("Discount"));
    h->NetPrice = heads.asDouble(QStringLiteral("NetPrice"));
    h->Sol_Price = heads.asDouble(QStringLiteral("Sol_Price"));
    h->Set_Price = heads.asDouble(QStringLiteral("Set_Price"));
    h->Date = dateFromDouble(heads.asDouble(QStringLiteral("Date")));
    h->ACur = heads.asString(QStringLiteral("ACur"));
    h->ECur = heads.asString(QStringLiteral("ECur"));
    h->Photo = heads.asString(QStringLiteral("Photo"));
    rows->clear();
    Cursor details(books.db(), kPrintRows, QStringLiteral("SerialIdx"));
    if (!details.open())
        return true;
    // The range call returns false when the serial has no rows, so the loop body never runs.
    for (bool on = details.setRange({serial, kMinInt}, {serial, kMaxInt}); on; on = details.next())
        *rows << CertificateRow{details.asString(QStringLiteral("AContent")),
                                details.asString(QStringLiteral("EContent")),
                                details.asInt(QStringLiteral("Count")),
                                details.asDouble(QStringLiteral("Weight")),
                                details.asString(QStringLiteral("AUnit")),
                                details.asString(QStringLiteral("EUnit")),
                                details.asString(QStringLiteral("Notes"))};
    return true;
}

QString CertificateHtml(Books &books, const CertificateHeader &h, const QVector<CertificateRow> &rows,
                        const QString &templateText)
{
    // A fixed US English locale gives the same separators on any system, e.g. money(12345.5) is
    // "12,345.50".
    const QLocale locale(QLocale::English, QLocale::UnitedStates);
    const int R = 2;
    auto esc = [](const QString &s) { return s.toHtmlEscaped(); };
    auto money = [&](double v) { return locale.toString(v, 'f', R); };
    QString photo;
    // When no photo is stored or the file is missing, {{Photo}} is filled with nothing.
    if (!h.Photo.isEmpty() && QFileInfo::exists(h.Photo))
        photo = QStringLiteral("<img src=\"%1\" width=\"160\"/>").arg(QUrl::fromLocalFile(h.Photo).toString().toHtmlEscaped());
    // Captions are translated first and row blocks expanded next. The header fields are filled
    // last, over the whole text.
    const QString text = ExpandTemplateRows(TranslateTemplateCaptions(books, templateText), [&](const QString &row) {
        QString all;
        for (const CertificateRow &r : rows)
            all += FillTemplate(row, {{QStringLiteral("AContent"), esc(r.AContent)},
                                      {QStringLiteral("EContent"), esc(r.EContent)},
                                      {QStringLiteral("Count"), QString::number(r.Count)},
                                      {QStringLiteral("Weight"), locale.toString(r.Weight, 'f', 2)},
                                      {QStringLiteral("AUnit"), esc(r.AUnit)},
                                      {QStringLiteral("EUnit"), esc(r.EUnit)},
                                      {QStringLiteral("Notes"), esc(r.Notes)}});
        return all;
    });
    return FillTemplate(text, {{QStringLiteral("dir"), books.language() == Books::Language::Arabic ? QStringLiteral("rtl")
                                                                                                 : QStringLiteral("ltr")},
                             {QStringLiteral("ACustName"), esc(h.ACustName)},
                             {QStringLiteral("ECustName"), esc(h.ECustName)},
                             {QStringLiteral("AProdKind"), esc(h.AProdKind)},
                             {QStringLiteral("EProdKind"), esc(h.EProdKind)},
                             {QStringLiteral("ProdCode"), esc(h.ProdCode)},
                             {QStringLiteral("Price"), money(h.Price)},
                             {QStringLiteral("Discount"), money(h.Discount)},
                             {QStringLiteral("NetPrice"), money(h.NetPrice)},
                             {QStringLiteral("Sol_Price"), money(h.Sol_Price)},
                             {QStringLiteral("Set_Price"), money(h.Set_Price)},
                             {QStringLiteral("Date"), h.Date.toString(QStringLiteral("dd-MM-yyyy"))},
                             {QStringLiteral("ACur"), esc(h.ACur)},
                             {QStringLiteral("ECur"), esc(h.ECur)},
                             {QStringLiteral("Photo"), photo}});
}

// Returns nothing unless the header can be read and holds product items. The sold fields are
// replaced in memory with this invoice's currency, rate and line total, and nothing is saved.
// Customer and date come from the invoice only when the piece has none.
QVector<TProdRec> InvoiceCertificatePieces(Books &books, int invoiceSeq)
{
    QVector<TProdRec> out;
    TInvHeadRec h;
    if (!ReadInvoiceHeader(books, invoiceSeq, &h) || !isProductItems(h.ItemsType))
        return out;
    const QDate date = dateOf(h.Date);
    for (const TInvLineRec &l : ReadInvoiceLines(books, h)) {
        TProdRec p;
        if (l.ProdSeq == 0 || !ReadProduct(books, &p, l.ProdSeq))
            continue;
        // The piece's price in the invoice currency.
        p.SoldCur = h.Cur;
        p.SoldRate = h.Rate;
        p.SoldPrice = l.Total;
        if (h.Cur != p.CostCur)
            p.Retail = SafeDivide(h.Rate, p.Retail * RateAtDate(books, p.CostCur, date));
        if (p.Cust == 0)
            p.Cust = h.AccSeq;
        if (p.Date == 0)
            p.Date = h.Date;
        out << p;
    }
    return out;
}

QString InvoiceCertificatesHtml(Books &books, int kind, int num, const QString &templateText, QString *error)
{
    const int seq = FindInvoice(books, kind, num);
    if (seq == 0) {
        *error = books.tr(QStringLiteral("Invoice does not exist."));
        return QString();
    }
    const QVector<TProdRec> pieces = InvoiceCertificatePieces(books, seq);
    if (pieces.isEmpty()) {
        *error = QStringLiteral("The invoice has no product to certify");
        return QString();
    }
    QString html;
    // Pieces get serials 1, 2, and so on in invoice order, replacing rows stored earlier under
    // those serials. The first failure ends the run with an empty result and an error message.
    for (int i = 0; i < pieces.size(); ++i) {
        CertificateOptions o;
        o.english = books.language() != Books::Language::Arabic;
        o.serial = i + 1;
        CertificateHeader h;
        QVector<CertificateRow> rows;
        if (!BuildCertificate(books, pieces[i], o, &h, &rows)) {
            *error = QStringLiteral("Cannot build the certificate of %1").arg(pieces[i].Code);
            return QString();
        }
        if (i > 0)
            html += QStringLiteral("<div style=\"page-break-before: always;\"></div>");
        html += CertificateHtml(books, h, rows, templateText);
    }
    return html;
}

// The template is read as UTF-8 and printed on A4 through the same rich-text preparation as the
// presentation invoice. Success is judged by the PDF file existing afterwards.
bool WriteInvoiceCertificatesPdf(Books &books, int kind, int num, const QString &templateFile,
                                 const QString &pdfFile, QString *error)
{
    QFile file(templateFile);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = books.tr(QStringLiteral("Template file doesn't exist."));
        return false;
    }
    const QString html = InvoiceCertificatesHtml(books, kind, num, QString::fromUtf8(file.readAll()), error);
    if (html.isEmpty())
        return false;
    QPdfWriter pdf(pdfFile);
    pdf.setPageSize(QPageSize(QPageSize::A4));
    QTextDocument doc;
    PreparePresentationDocument(books, html, &doc);
    doc.print(&pdf);
    if (!QFileInfo::exists(pdfFile)) {
        *error = QStringLiteral("Cannot write %1").arg(pdfFile);
        return false;
    }
    return true;
}

} // namespace orv
