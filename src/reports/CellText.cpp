#include "CellText.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>

namespace orv {

namespace {

// Shaped texts kept per font: enough for the repeated names of a report
// (currencies, kinds, accounts) without holding every unique description.
constexpr qsizetype kKeepShaped = 4096;

bool digit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

} // namespace

CellText::CellText(const QFont &font, const QPaintDevice *device, Qt::LayoutDirection direction)
    : m_font(font, device)
    , m_device(device)
    , m_direction(direction)
    , m_raw(QRawFont::fromFont(m_font))
{
    const QFontMetricsF fm(m_font, device);
    m_ascent = fm.ascent();
    m_height = fm.ascent() + fm.descent();
    if (!m_raw.isValid())
        return;
    std::array<QChar, kTable> chars;
    for (int c = 0; c < kTable; ++c)
        chars[size_t(c)] = QChar(char16_t(c));
    int count = kTable;
    if (!m_raw.glyphIndexesForChars(chars.data(), kTable, m_glyph.data(), &count) || count != kTable) {
        m_glyph.fill(0);
        return;
    }
    std::array<QPointF, kTable> advances;
    m_raw.advancesForGlyphIndexes(m_glyph.data(), advances.data(), kTable, QRawFont::SeparateAdvances);
    for (int c = 0; c < kTable; ++c)
        m_advance[size_t(c)] = advances[size_t(c)].x();
    m_run.setRawFont(m_raw);
}

bool CellText::simple(QStringView text) const
{
    // Letters go to the shaper, which kerns them; digits and punctuation
    // need no shaping.
    for (QChar ch : text) {
        const char16_t c = ch.unicode();
        if (c < 0x20 || c > 0x7E || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || m_glyph[c] == 0)
            return false;
    }
    // Without a set direction such a text reads left to right.
    if (m_direction != Qt::RightToLeft || text.isEmpty())
        return true;
    // On a right-to-left page a number keeps its order only between digits;
    // a sign or a bracket at either end moves.
    if (!digit(text.front().unicode()) || !digit(text.back().unicode()))
        return false;
    for (QChar ch : text)
        if (!digit(ch.unicode()) && !QStringView(u".,-/:").contains(ch))
            return false;
    return true;
}

double CellText::simpleWidth(QStringView text) const
{
    double w = 0;
    for (QChar ch : text)
        w += m_advance[ch.unicode()];
    return w;
}

const CellText::Shaped &CellText::shaped(const QString &text)
{
    if (auto it = m_shaped.constFind(text); it != m_shaped.constEnd())
        return *it;
    QTextLayout layout(text, m_font, const_cast<QPaintDevice *>(m_device));
    QTextOption option(Qt::AlignLeft | Qt::AlignAbsolute);
    option.setTextDirection(m_direction);
    option.setWrapMode(QTextOption::NoWrap);
    option.setFlags(QTextOption::IncludeTrailingSpaces);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    Shaped s;
    if (line.isValid()) {
        // Laid out again as wide as the text, so that nothing is aligned
        // within spare room whatever the direction.
        line.setLineWidth(1e6);
        s.width = line.naturalTextWidth();
        line.setLineWidth(s.width);
        line.setPosition(QPointF(0, -line.ascent()));
        // A fallback font (Arabic in a Latin face) may make the line taller.
        s.ascent = line.ascent();
        s.height = line.ascent() + line.descent();
    }
    layout.endLayout();
    s.runs = layout.glyphRuns();
    if (m_shaped.size() < kKeepShaped)
        return *m_shaped.insert(text, std::move(s));
    m_scratch = std::move(s);
    return m_scratch;
}

double CellText::width(const QString &text)
{
    return simple(text) ? simpleWidth(text) : shaped(text).width;
}

void CellText::draw(QPainter &p, const QRectF &rect, Qt::Alignment align, const QString &text)
{
    const bool fast = simple(text);
    if (!fast && m_direction == Qt::RightToLeft) {
        // Mirrored brackets and moved signs come out of a right-to-left
        // line in runs that do not join up again: drawText draws these.
        p.setFont(m_font);
        p.drawText(rect, int(align), text);
        return;
    }
    const Shaped *laid = fast ? nullptr : &shaped(text);
    const double w = fast ? simpleWidth(text) : laid->width;
    const double ascent = fast ? m_ascent : laid->ascent, height = fast ? m_height : laid->height;
    // Left and right swap on a right-to-left page, as drawText swaps them.
    Qt::Alignment visual = align;
    if (m_direction == Qt::RightToLeft && !(align & Qt::AlignAbsolute)) {
        if (!(visual & Qt::AlignHorizontal_Mask))
            visual |= Qt::AlignLeft;
        if (visual & (Qt::AlignLeft | Qt::AlignRight))
            visual ^= Qt::AlignLeft | Qt::AlignRight;
    }
    double x = rect.left();
    if (visual & Qt::AlignRight)
        x = rect.right() - w;
    else if (visual & Qt::AlignHCenter)
        x = rect.left() + (rect.width() - w) / 2;
    double top = rect.top();
    if (align & Qt::AlignBottom)
        top = rect.bottom() - height;
    else if (align & Qt::AlignVCenter)
        top = rect.top() + (rect.height() - height) / 2;
    const QPointF origin(x, top + ascent);
    if (!fast) {
        for (const QGlyphRun &run : laid->runs)
            p.drawGlyphRun(origin, run);
        return;
    }
    const qsizetype n = text.size();
    m_glyphs.resize(size_t(n));
    m_positions.resize(size_t(n));
    double at = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = text[i].unicode();
        m_glyphs[size_t(i)] = m_glyph[c];
        m_positions[size_t(i)] = QPointF(at, 0);
        at += m_advance[c];
    }
    m_run.setRawData(m_glyphs.data(), m_positions.data(), int(n));
    p.drawGlyphRun(origin, m_run);
}

} // namespace orv
