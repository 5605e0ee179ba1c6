/*
 * Turns an SVG label template into a printable label. loadTemplate or loadTemplateData checks the
 * file and records the label size in millimetres. fill then works on a fresh parse each time:
 * every text or tspan that reads exactly VarN gets the Nth text, and the element with id "barcode"
 * is swapped for a group of rectangles drawn by zint. The result is kept as a QSvgRenderer, which
 * paint, writePdf and writePng draw from; until a fill succeeds they draw nothing or refuse. Every
 * failure goes through refuse, which stores the message in m_error and returns false.
 */
#include "Label.h"


#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QSvgRenderer>

#include <zint.h>

#include <algorithm>
#include <cmath>

namespace orv {

namespace {

// Drops any namespace prefix, so "svg:text" and "text" compare alike.
QString localName(const QDomElement &e)
{
    return e.tagName().section(QLatin1Char(':'), -1);
}

// An SVG length in px (96 to the inch); false for percentages and the like.
bool lengthPx(const QString &text, double *px)
{
    // A signed decimal, with optional exponent, then an optional unit. No unit means px; a "%" or
    // any other unit does not match.
    static const QRegularExpression re(
        QStringLiteral(R"(^\s*([+-]?(?:\d+\.?\d*|\.\d+)(?:[eE][+-]?\d+)?)\s*(mm|cm|in|pt|pc|px)?\s*$)"));
    const QRegularExpressionMatch m = re.match(text);
    if (!m.hasMatch())
        return false;
    const double value = m.captured(1).toDouble();
    const QString unit = m.captured(2);
    double perUnit = 1;
    if (unit == QLatin1String("mm"))
        perUnit = 96 / 25.4;
    else if (unit == QLatin1String("cm"))
        perUnit = 96 / 2.54;
    else if (unit == QLatin1String("in"))
        perUnit = 96;
    else if (unit == QLatin1String("pt"))
        perUnit = 96.0 / 72;
    else if (unit == QLatin1String("pc"))
        perUnit = 16;
    *px = value * perUnit;
    return std::isfinite(*px);
}

QString number(double v)
{
    // Ten significant digits. 'g' can switch to exponent form for very large or very small values,
    // which SVG accepts.
    return QString::number(v, 'g', 10);
}

template <class F>
void forEachElement(QDomElement e, const F &f)
{
    // Children are visited before their parent, so f may empty an element's children after they
    // have been handled. fillTexts depends on this order.
    for (QDomElement c = e.firstChildElement(); !c.isNull(); c = c.nextSiblingElement())
        forEachElement(c, f);
    f(e);
}

QDomElement findById(const QDomElement &root, const QString &id)
{
    QDomElement found;
    // Keeps the first match in this children-first order, so a nested element with the id wins
    // over its ancestor. The result is a null element when no id matches.
    forEachElement(root, [&](const QDomElement &e) {
        if (found.isNull() && e.attribute(QStringLiteral("id")) == id)
            found = e;
    });
    return found;
}

// The N of a text that is exactly VarN; -1 otherwise.
int variableIndex(const QDomElement &e)
{
    QString text;
    for (QDomNode n = e.firstChild(); !n.isNull(); n = n.nextSibling()) {
        if (n.isElement())
            return -1; // its own tspans are looked at one by one
        // Text and CDATA pieces are joined, so "Var" split across nodes still counts.
        if (n.isText() || n.isCDATASection())
            text += n.nodeValue();
    }
    static const QRegularExpression re(QStringLiteral(R"(^\s*Var(\d+)\s*$)"));
    const QRegularExpressionMatch m = re.match(text);
    if (!m.hasMatch())
        return -1;
    bool ok = false;
    const int n = m.captured(1).toInt(&ok);
    // Digits too large for an int still count as a variable and get an index past kLabelTexts.
    return ok ? n : kLabelTexts + 1;
}

void fillTexts(QDomDocument &doc, const QStringList &texts)
{
    forEachElement(doc.documentElement(), [&](QDomElement e) {
        const QString name = localName(e);
        if (name != QLatin1String("text") && name != QLatin1String("tspan"))
            return;
        const int n = variableIndex(e);
        if (n < 0)
            return;
        // All children are removed before the value goes in, so the VarN text does not stay beside
        // it.
        while (!e.firstChild().isNull())
            e.removeChild(e.firstChild());
        // A text node: whatever the value holds stays text when written out.
        e.appendChild(doc.createTextNode(n < kLabelTemplateTexts ? texts.value(n) : QString()));
    });
}

// zint's number of a symbology named as in zint without "BARCODE_"; 0 when
// zint has none of that name.
int symbologyByName(const QString &name)
{
    // The caller passes the raw data-symbology attribute, so a box without one gets Code 128.
    if (name.isEmpty())
        return BARCODE_CODE128;
    const QString wanted = name.trimmed().toUpper();
    // EAN-8 and EAN-13 are both zint's BARCODE_EANX.
    if (wanted == QLatin1String("EAN13") || wanted == QLatin1String("EAN8") || wanted == QLatin1String("EAN"))
        return BARCODE_EANX;
    if (wanted == QLatin1String("QR"))
        return BARCODE_QRCODE;
    // Ids have gaps, so ZBarcode_ValidID skips unused numbers. For example, "code128" becomes
    // "CODE128" and matches zint's "BARCODE_CODE128".
    for (int id = 1; id <= BARCODE_LAST; ++id) {
        char zintName[32] = {};
        if (!ZBarcode_ValidID(id) || ZBarcode_BarcodeName(id, zintName) != 0)
            continue;
        if (QLatin1String(zintName) == QStringLiteral("BARCODE_") + wanted)
            return id;
    }
    return 0;
}

// Owns one zint symbol and frees it on every return from fill, including the error returns after
// encoding.
struct Symbol {
    zint_symbol *s = ZBarcode_Create();
    ~Symbol() { ZBarcode_Delete(s); }
};

// The fill colour an element asks for, in its attribute or its style.
QString fillColour(const QDomElement &e)
{
    QString fill = e.attribute(QStringLiteral("fill")).trimmed();
    static const QRegularExpression style(QStringLiteral(R"((?:^|;)\s*fill\s*:\s*([^;]+))"));
    // A fill in the style attribute overrides the fill attribute, as in CSS. For example, style
    // "stroke:red; fill: #333" gives "#333".
    const QRegularExpressionMatch m = style.match(e.attribute(QStringLiteral("style")));
    if (m.hasMatch())
        fill = m.captured(1).trimmed();
    // No fill, or "none", would make the bars invisible, so black is used instead.
    if (fill.isEmpty() || fill == QLatin1String("none"))
        return QStringLiteral("#000000");
    return fill;
}

} // namespace

Label::Label(Translator translate)
    : m_translate(std::move(translate))
{
}

Label::~Label() = default;

// Lets callers write "return refuse(...)" and leaves the message in m_error for the caller to
// show.
bool Label::refuse(const QString &message)
{
    m_error = message;
    return false;
}

bool Label::loadTemplate(const QString &path)
{
    // Cleared first, so after a failed load fill refuses and paint draws nothing from an earlier
    // template.
    m_template.clear();
    m_filled.clear();
    m_renderer.reset();
    if (path.trimmed().isEmpty())
        return refuse(tr(QStringLiteral("Please fill template file.")));
    const QString shown = QDir::toNativeSeparators(path);
    if (!QFileInfo(path).isFile())
        return refuse(tr(QStringLiteral("The label template %1 does not exist.")).arg(shown));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return refuse(tr(QStringLiteral("The label template %1 cannot be read: %2")).arg(shown, file.errorString()));
    return loadTemplateData(file.readAll(), shown);
}

bool Label::loadTemplateData(const QByteArray &svg, const QString &name)
{
    m_name = name;
    m_template.clear();
    m_filled.clear();
    m_renderer.reset();
    QDomDocument doc;
    QString why;
    int line = 0, column = 0;
    // The parser's line and column go into the message so the template can be corrected.
    if (!doc.setContent(svg, &why, &line, &column))
        return refuse(tr(QStringLiteral("The label template %1 is not a valid SVG file: %2 (line %3, column %4)"))
                          .arg(name, why, QString::number(line), QString::number(column)));
    const QDomElement root = doc.documentElement();
    if (localName(root) != QLatin1String("svg"))
        return refuse(tr(QStringLiteral("The label template %1 is not an SVG file.")).arg(name));
    double w = 0, h = 0;
    // Width and height must be absolute, positive lengths; percentages or a missing size are
    // refused, because the page and image size come from them.
    if (!lengthPx(root.attribute(QStringLiteral("width")), &w) ||
        !lengthPx(root.attribute(QStringLiteral("height")), &h) || w <= 0 || h <= 0)
        return refuse(
            tr(QStringLiteral("The label template %1 gives no label size (width and height such as 72mm).")).arg(name));
    // Converted back from px. For example, 272.13 px wide gives 72 mm.
    m_sizeMm = QSizeF(w * 25.4 / 96, h * 25.4 / 96);
    // Stored only after every check has passed, so m_template is either empty or a template whose
    // size was checked.
    m_template = svg;
    return true;
}

bool Label::fill(const QStringList &texts, const QString &barcode)
{
    // Cleared first, so a failed fill leaves nothing to paint or write.
    m_filled.clear();
    m_renderer.reset();
    if (m_template.isEmpty())
        return refuse(tr(QStringLiteral("Please fill template file.")));
    QDomDocument doc;
    // Parsed again from the stored template on each call, so values from an earlier fill never
    // carry over. Its result is not checked because loadTemplateData already parsed the same
    // bytes.
    doc.setContent(m_template);
    QDomElement root = doc.documentElement();
    // Without a viewBox the drawing is in px; with one, rendering into any
    // rectangle maps it the same way.
    if (!root.hasAttribute(QStringLiteral("viewBox"))) {
        double w = 0, h = 0;
        lengthPx(root.attribute(QStringLiteral("width")), &w);
        lengthPx(root.attribute(QStringLiteral("height")), &h);
        // For example, 72mm by 30mm gives "0 0 272.1259843 113.3858268".
        root.setAttribute(QStringLiteral("viewBox"), QStringLiteral("0 0 %1 %2").arg(number(w), number(h)));
    }
    fillTexts(doc, texts);

    QDomElement box = findById(root, QStringLiteral("barcode"));
    if (!box.isNull()) {
        double x = 0, y = 0, w = 0, h = 0;
        const auto given = [&](const char *attr, double *v) {
            const QString text = box.attribute(QLatin1String(attr));
            // A missing attribute counts as 0. A present one must be an absolute length, so a
            // percentage refuses the barcode.
            return text.isEmpty() ? (*v = 0, true) : lengthPx(text, v);
        };
        if (!given("x", &x) || !given("y", &y) || !given("width", &w) || !given("height", &h) || w <= 0 || h <= 0)
            return refuse(tr(QStringLiteral("The barcode of the label template %1 needs a width and a height."))
                              .arg(m_name));
        // Only for messages: symbologyByName gets the raw attribute.
        const QString symbologyName = box.attribute(QStringLiteral("data-symbology"), QStringLiteral("code128"));
        const int symbology = symbologyByName(box.attribute(QStringLiteral("data-symbology")));
        if (symbology == 0)
            return refuse(tr(QStringLiteral("The label template %1 names an unknown barcode symbology: %2"))
                              .arg(m_name, symbologyName));

        // New elements take the prefix the template writes SVG's with, if any.
        const QString prefix = root.tagName().contains(QLatin1Char(':'))
                                   ? root.tagName().section(QLatin1Char(':'), 0, 0) + QLatin1Char(':')
                                   : QString();
        QDomElement group = doc.createElement(prefix + QStringLiteral("g"));
        group.setAttribute(QStringLiteral("id"), QStringLiteral("barcode"));
        // The transform and id are copied so the bars sit where the placeholder did.
        if (box.hasAttribute(QStringLiteral("transform")))
            group.setAttribute(QStringLiteral("transform"), box.attribute(QStringLiteral("transform")));
        group.setAttribute(QStringLiteral("fill"), fillColour(box));
        group.setAttribute(QStringLiteral("stroke"), QStringLiteral("none"));
        // An empty barcode leaves the group empty, so the box is replaced by a blank area.
        if (!barcode.isEmpty()) {
            Symbol sym;
            sym.s->symbology = symbology;
            sym.s->input_mode = UNICODE_MODE;
            // No human-readable text, since only rectangles are copied out of the vector. Quiet
            // zones are part of the vector's size, so they count when scaling into the box.
            sym.s->show_hrt = 0;
            sym.s->output_options |= BARCODE_QUIET_ZONES;
            const QByteArray data = barcode.toUtf8();
            const int rc = ZBarcode_Encode_and_Buffer_Vector(
                sym.s, reinterpret_cast<const unsigned char *>(data.constData()), int(data.size()), 0);
            // Return codes below ZINT_ERROR are warnings, and the barcode is still drawn.
            if (rc >= ZINT_ERROR)
                return refuse(tr(QStringLiteral("The barcode %1 cannot be printed as %2: %3"))
                                  .arg(barcode, symbologyName, QString::fromUtf8(sym.s->errtxt)));
            const zint_vector *v = sym.s->vector;
            // Only rectangles are turned into SVG, so a symbology whose vector has hexagons or
            // circles is refused rather than drawn incomplete.
            if (!v || v->width <= 0 || v->height <= 0 || v->hexagons || v->circles)
                return refuse(tr(QStringLiteral("The barcode symbology %1 cannot be drawn on a label."))
                                  .arg(symbologyName));
            double sx = w / v->width, sy = h / v->height, ox = x, oy = y;
            // Fixed-ratio symbologies get one scale and are centred. For example, a 40×20 box and
            // a 29×29 vector give a scale of min(1.379, 0.690) = 0.690; the code is about 20×20,
            // with ox moved by (40 − 20) / 2 = 10.
            if (ZBarcode_Cap(symbology, ZINT_CAP_FIXED_RATIO)) {
                sx = sy = std::min(sx, sy);
                ox += (w - v->width * sx) / 2;
                oy += (h - v->height * sy) / 2;
            }
            for (const zint_vector_rect *r = v->rectangles; r; r = r->next) {
                QDomElement bar = doc.createElement(prefix + QStringLiteral("rect"));
                bar.setAttribute(QStringLiteral("x"), number(ox + r->x * sx));
                bar.setAttribute(QStringLiteral("y"), number(oy + r->y * sy));
                bar.setAttribute(QStringLiteral("width"), number(r->width * sx));
                bar.setAttribute(QStringLiteral("height"), number(r->height * sy));
                group.appendChild(bar);
            }
        }
        // The placeholder, with its attributes and children, is dropped and the group takes its
        // place.
        box.parentNode().replaceChild(group, box);
    }

    m_filled = doc.toByteArray(-1); // no indentation: it would add spaces to texts
    m_renderer = std::make_unique<QSvgRenderer>(m_filled);
    // The serialised result must render, or fill fails and nothing is kept.
    if (!m_renderer->isValid()) {
        m_renderer.reset();
        m_filled.clear();
        return refuse(tr(QStringLiteral("The label template %1 cannot be drawn.")).arg(m_name));
    }
    return true;
}

void Label::paint(QPainter &painter, const QRectF &target) const
{
    if (!m_renderer)
        return;
    painter.save();
    // A white ground under the label, since the template may leave its background transparent.
    // save and restore return the painter to its state before the call.
    painter.fillRect(target, Qt::white);
    m_renderer->render(&painter, target);
    painter.restore();
}

bool Label::writePdf(const QString &path, int copies)
{
    if (!m_renderer)
        return refuse(tr(QStringLiteral("Please fill template file.")));
    if (copies < 1)
        return refuse(tr(QStringLiteral("The number of copies must be 1 or more.")));
    const QString shown = QDir::toNativeSeparators(path);
    // Written to a ".part" file first, so a failed write never leaves a half-written file under
    // the real name.
    const QString tmp = path + QStringLiteral(".part");
    bool ok = false;
    {
        QPdfWriter pdf(tmp);
        pdf.setCreator(QStringLiteral("Orvanel"));
        pdf.setTitle(m_name);
        // The page is exactly the label size with no margins, so the page rectangle below covers
        // the whole label.
        pdf.setPageLayout(QPageLayout(QPageSize(m_sizeMm, QPageSize::Millimeter, QString(), QPageSize::ExactMatch),
                                      QPageLayout::Portrait, QMarginsF(), QPageLayout::Millimeter));
        QPainter painter;
        if (painter.begin(&pdf)) {
            const QRectF page(0, 0, pdf.width(), pdf.height());
            ok = true;
            // One page per copy; a failed newPage stops the loop and the write.
            for (int i = 0; i < copies && ok; ++i) {
                if (i > 0)
                    ok = pdf.newPage();
                paint(painter, page);
            }
            // end finishes the PDF, so its result counts toward success too.
            ok = painter.end() && ok;
        }
    }
    if (ok) {
        // QFile::rename does not replace an existing file, so the old one is removed first.
        QFile::remove(path);
        ok = QFile::rename(tmp, path);
    }
    if (!ok) {
        // On any failure the ".part" file is removed and the target is left as the remove above
        // left it.
        QFile::remove(tmp);
        return refuse(tr(QStringLiteral("Cannot write %1")).arg(shown));
    }
    return true;
}

bool Label::writePng(const QString &path, int dpi)
{
    if (!m_renderer)
        return refuse(tr(QStringLiteral("Please fill template file.")));
    // For example, 72 mm at 300 dpi gives 72 / 25.4 × 300 ≈ 850 px. The size is never below 1 px.
    const QSize px(qMax(1, qRound(m_sizeMm.width() / 25.4 * dpi)), qMax(1, qRound(m_sizeMm.height() / 25.4 * dpi)));
    QImage image(px, QImage::Format_RGB32);
    image.fill(Qt::white);
    // 300 dpi gives 300 / 0.0254 ≈ 11811 dots per metre, so viewers show the image at its label
    // size.
    const int dotsPerMetre = qRound(dpi / 0.0254);
    image.setDotsPerMeterX(dotsPerMetre);
    image.setDotsPerMeterY(dotsPerMetre);
    {
        QPainter painter(&image);
        // The painter's scope ends before save, so the painting is finished when the image is
        // written.
        paint(painter, QRectF(QPointF(0, 0), QSizeF(px)));
    }
    if (!image.save(path, "PNG"))
        return refuse(tr(QStringLiteral("Cannot write %1")).arg(QDir::toNativeSeparators(path)));
    return true;
}

} // namespace orv
