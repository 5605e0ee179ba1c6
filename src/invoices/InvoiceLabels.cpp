// Price labels of the metal and stone items of an invoice.

#include "InvoiceLabels.h"

#include "posting/Numbers.h"
#include "posting/StockCards.h"
#include "products/Label.h"
#include "shell/Books.h"

#include <QDir>
#include <QFile>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <cmath>

namespace orv {

namespace {

// More labels than this from one line is a typing slip (a weight typed as grams).
constexpr int kMaxLabelsPerLine = 1000;

} // namespace

// A vector with no labels at all, not even the blanks, comes back unless the items type is
// diamond.
QVector<ItemLabel> InvoiceItemLabels(Books &books, const QVector<InvoiceLine> &lines, int itemsType, int blanks)
{
    QVector<ItemLabel> out;
    if (itemsType != int(InvItemsType::Diamond))
        return out;
    for (const InvoiceLine &line : lines) {
        const TInvLineRec &l = line.rec;
        // Weight wins whenever it is not exactly 0; the quantity is used only for lines without a
        // weight.
        const double amount = l.Weight != 0 ? l.Weight : l.Qty;
        TDiamondRec d;
        // A line is skipped when it has no product, is not marked to print, has nothing to count,
        // or its card cannot be read into d.
        if (l.ProdSeq == 0 || !line.Print || amount <= 0 || !ReadDiamond(books, l.ProdSeq, &d))
            continue;
        ItemLabel label;
        // The brand stays empty unless the card asks for it to be printed.
        label.Brand = d.PrintBrand ? d.Brand : QString();
        label.Name = d.Name;
        label.Description = d.Description;
        label.Clearance = d.Clearance;
        label.Source = d.Source;
        label.Code = d.Code;
        // A card without its own barcode falls back to its code, so the barcode is never empty for
        // a real label.
        label.Barcode = d.Barcode.isEmpty() ? d.Code : d.Barcode;
        label.Price = d.CustomerPrice;
        label.Decimals = CurrencyDecimals(books, d.Cur);
        // The small tolerance keeps a weight like 2.0000000001 at 2 labels, while 2.3 gives 3 and
        // 0.4 gives 1; the count is capped at kMaxLabelsPerLine.
        const int count = int(std::min<double>(std::ceil(amount - 1e-9), kMaxLabelsPerLine));
        // Each line's labels are prepended, so with lines A then B the result holds B's labels
        // first, then A's.
        out = QVector<ItemLabel>(count, label) + out;
    }
    // A negative blanks counts as 0; blanks = 2 puts two default ItemLabels, whose empty Code
    // makes them blank, at the front.
    return QVector<ItemLabel>(std::max(blanks, 0), ItemLabel()) + out;
}

QStringList ItemLabelTexts(const ItemLabel &label)
{
    // The template defaults are the starting point, and indexes up to 14 are written, so
    // kLabelTemplateTexts must hold at least 15 entries.
    QStringList texts(kLabelTemplateTexts);
    // A blank label keeps every default text untouched.
    if (label.blank())
        return texts;
    texts[1] = label.Source;
    texts[3] = label.Code;
    texts[4] = label.Barcode;
    texts[5] = label.Name;
    texts[6] = label.Description;
    texts[7] = label.Clearance;
    // The price is fixed-point with the currency's decimals, and a negative count is treated as 0;
    // 12.5 with 2 decimals gives "12.50".
    texts[8] = QString::number(label.Price, 'f', std::max(label.Decimals, 0));
    texts[14] = label.Brand;
    return texts;
}

bool PaintItemLabels(Books &books, const QString &templateFile, const QVector<ItemLabel> &labels,
                     QPagedPaintDevice *device, QString *error)
{
    // Every text the template shows passes through the books' translation.
    Label label([&books](const QString &text) { return books.tr(text); });
    if (!label.loadTemplate(templateFile)) {
        *error = label.error();
        return false;
    }
    // The page is set before painting begins to exactly the template's size in millimetres, with
    // no margins, and ExactMatch keeps it from snapping to a standard paper size.
    device->setPageLayout(QPageLayout(QPageSize(label.sizeMm(), QPageSize::Millimeter, QString(),
                                                QPageSize::ExactMatch),
                                      QPageLayout::Portrait, QMarginsF(), QPageLayout::Millimeter));
    QPainter painter;
    if (!painter.begin(device)) {
        *error = books.tr(QStringLiteral("Error in printing."));
        return false;
    }
    // All labels are painted into one rectangle taken from the painter's viewport, so they fill
    // the whole page.
    const QRectF page(QPointF(0, 0), QSizeF(painter.viewport().size()));
    for (int i = 0; i < labels.size(); ++i) {
        // begin() already opened the first page, so n labels give n pages, and a blank label still
        // takes its page.
        if (i > 0)
            device->newPage();
        if (labels[i].blank())
            continue;
        if (!label.fill(ItemLabelTexts(labels[i]), labels[i].Barcode)) {
            *error = label.error();
            // The painter is ended before returning so the device is closed even when a label
            // fails.
            painter.end();
            return false;
        }
        label.paint(painter, page);
    }
    return painter.end();
}

bool WriteInvoiceLabelsPdf(Books &books, int kind, int num, const QString &templateFile, int blanks,
                           const QString &pdfFile, QString *error)
{
    TInvHeadRec h;
    if (!ReadInvoiceHeader(books, FindInvoice(books, kind, num), &h)) {
        *error = books.tr(QStringLiteral("Invoice does not exist."));
        return false;
    }
    QVector<InvoiceLine> lines;
    for (const TInvLineRec &rec : ReadInvoiceLines(books, h))
        lines << InvoiceLine{rec, 0, true};
    const QVector<ItemLabel> labels = InvoiceItemLabels(books, lines, h.ItemsType, blanks);
    // If no line produced a label, the vector holds only the clamped blanks, and nothing is
    // written.
    if (labels.size() == std::max(blanks, 0)) {
        *error = QStringLiteral("The invoice has no metal or stone item to label");
        return false;
    }
    // Painting goes to a side file, so an existing pdfFile is replaced only after every label
    // painted.
    const QString tmp = pdfFile + QStringLiteral(".part");
    bool ok = false;
    {
        // The writer lives only inside this block; its destruction finishes the file before the
        // rename below.
        QPdfWriter pdf(tmp);
        pdf.setCreator(QStringLiteral("Orvanel"));
        ok = PaintItemLabels(books, templateFile, labels, &pdf, error);
    }
    if (ok) {
        // The old file is removed first because QFile::rename fails when the destination exists.
        QFile::remove(pdfFile);
        ok = QFile::rename(tmp, pdfFile);
        if (!ok)
            *error = books.tr(QStringLiteral("Cannot write %1")).arg(QDir::toNativeSeparators(pdfFile));
    }
    if (!ok)
        QFile::remove(tmp);
    return ok;
}

} // namespace orv
