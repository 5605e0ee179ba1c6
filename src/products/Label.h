#pragma once

#include <QByteArray>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QPainter;
class QSvgRenderer;

namespace orv {

// A product's label texts Var0..Var18 (ProductLabelTexts); Var18 is shown on
// the card only.
constexpr int kLabelTexts = 19;
// A template receives Var0..Var17; any other VarN an empty text.
constexpr int kLabelTemplateTexts = 18;

// A price label drawn from an SVG template, the label printing of the
// product card:
// - the label's size is the root element's width and height, in mm, cm, in,
//   pt, pc or px (96 to the inch; a plain number is px);
// - a <text> or <tspan> whose whole text is VarN receives text N;
// - the element with id="barcode" gives the box (x, y, width, height) in
//   which the product's barcode is drawn as bars, in its fill colour (black
//   by default). Its attribute data-symbology names the symbology by zint's
//   name without "BARCODE_" (code128, code39, ean13, upca, qrcode,
//   datamatrix...), Code 128 when absent. Linear symbols fill the box with
//   their quiet zones; square ones keep their shape, centred. An empty
//   barcode leaves the box empty.
// Failures leave a message, already through the translator, in error().
class Label {
public:
    using Translator = std::function<QString(const QString &)>;

    explicit Label(Translator translate = {});
    ~Label();
    Label(const Label &) = delete;
    Label &operator=(const Label &) = delete;

    // Reads the template file; "Please fill template file." for no path.
    bool loadTemplate(const QString &path);
    // The same from its text; `name` stands for the file in messages.
    bool loadTemplateData(const QByteArray &svg, const QString &name);

    // The label's physical size in millimetres (valid once loaded).
    QSizeF sizeMm() const { return m_sizeMm; }

    // Fills a copy of the template: texts[N] for VarN (missing ones empty),
    // and the barcode of `barcode`. The template stays as loaded, so one
    // template fills the labels of many products.
    bool fill(const QStringList &texts, const QString &barcode);
    // The filled label as SVG text.
    const QByteArray &filledSvg() const { return m_filled; }

    // Paints the filled label into `target` (the label's own size on the
    // device, for a printer page), on white.
    void paint(QPainter &painter, const QRectF &target) const;
    // `copies` pages of the label's size, one label on each.
    bool writePdf(const QString &path, int copies);
    // One label at `dpi` dots per inch; the picture of what one copy prints.
    bool writePng(const QString &path, int dpi = 300);

    const QString &error() const { return m_error; }

private:
    QString tr(const QString &text) const { return m_translate ? m_translate(text) : text; }
    bool refuse(const QString &message);

    Translator m_translate;
    QString m_name;
    QByteArray m_template;
    QSizeF m_sizeMm;
    QByteArray m_filled;
    std::unique_ptr<QSvgRenderer> m_renderer;
    QString m_error;
};

} // namespace orv
