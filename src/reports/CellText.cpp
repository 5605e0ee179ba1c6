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
    for (QChar ch : text) {
        const char16_t c = ch.unicode();
        if (c < 0x20 || (c >= 0x7F && c < 0xA0) || c == 0xAD || c >= kTable)
            return false;
    }
    // Without a set direction a text without Arabic letters reads left to
    // right.
    if (m_direction != Qt::RightToLeft || text.isEmpty())
        return true;
    // On a right-to-left page a number keeps its order only between digits;
    // a sign or a bracket at either end moves, and words move around numbers.
    if (!digit(text.front().unicode()) || !digit(text.back().unicode()))
        return false;
    for (QChar ch : text)
        if (!digit(ch.unicode()) && !QStringView(u".,-/:").contains(ch))
            return false;
    return true;
}

const CellText::Word *CellText::word(QStringView text)
{
    auto it = m_words.constFind(text.toString());
    if (it == m_words.constEnd()) {
        Word w;
        QTextLayout layout(text.toString(), m_font, const_cast<QPaintDevice *>(m_device));
        QTextOption option(Qt::AlignLeft | Qt::AlignAbsolute);
        option.setTextDirection(Qt::LeftToRight);
        option.setWrapMode(QTextOption::NoWrap);
        layout.setTextOption(option);
        layout.beginLayout();
        QTextLine line = layout.createLine();
        if (line.isValid())
            line.setLineWidth(1e6);
        layout.endLayout();
        const QList<QGlyphRun> runs = layout.glyphRuns();
        // A word that needs a second font is left to the whole-line path.
        w.usable = runs.size() == 1 && runs.front().rawFont().familyName() == m_raw.familyName()
                   && runs.front().rawFont().styleName() == m_raw.styleName()
                   && qFuzzyCompare(runs.front().rawFont().pixelSize(), m_raw.pixelSize());
        if (w.usable) {
            w.glyphs = runs.front().glyphIndexes();
            for (const QPointF &at : runs.front().positions())
                w.x << at.x();
            QList<QPointF> advances = m_raw.advancesForGlyphIndexes(w.glyphs, QRawFont::SeparateAdvances);
            for (const QPointF &a : advances)
                w.advance += a.x();
            w.advance = std::max(w.advance, w.x.isEmpty() ? 0.0 : w.x.back());
        }
        if (m_words.size() >= kKeepShaped * 4)
            m_words.clear();
        it = m_words.insert(text.toString(), std::move(w));
    }
    return it->usable ? &*it : nullptr;
}

bool CellText::lay(QStringView text, double *width)
{
    if (!simple(text))
        return false;
    m_glyphs.clear();
    m_positions.clear();
    double at = 0;
    for (qsizetype i = 0; i < text.size();) {
        const char16_t c = text[i].unicode();
        const bool plain = c == u' ' || (c < 0x80 && !((c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z')));
        if (plain) {
            // Digits and punctuation need no shaping.
            if (m_glyph[c] == 0)
                return false;
            m_glyphs.push_back(m_glyph[c]);
            m_positions.emplace_back(at, 0);
            at += m_advance[c];
            ++i;
            continue;
        }
        // Letters are shaped a word at a time, which kerns them as a line
        // would be kerned, and each word only once.
        qsizetype j = i;
        while (j < text.size() && text[j] != u' ' && !digit(text[j].unicode()))
            ++j;
        const Word *w = word(text.mid(i, j - i));
        if (!w)
            return false;
        for (qsizetype k = 0; k < w->glyphs.size(); ++k) {
            m_glyphs.push_back(w->glyphs[k]);
            m_positions.emplace_back(at + w->x[k], 0);
        }
        at += w->advance;
        i = j;
    }
    *width = at;
    return true;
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
    double w = 0;
    return lay(text, &w) ? w : shaped(text).width;
}

void CellText::draw(QPainter &p, const QRectF &rect, Qt::Alignment align, const QString &text)
{
    double w = 0;
    const bool fast = lay(text, &w);
    if (!fast && m_direction == Qt::RightToLeft) {
        // Mirrored brackets and moved signs come out of a right-to-left
        // line in runs that do not join up again: drawText draws these.
        p.setFont(m_font);
        p.drawText(rect, int(align), text);
        return;
    }
    const Shaped *laid = fast ? nullptr : &shaped(text);
    if (!fast)
        w = laid->width;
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
    m_run.setRawData(m_glyphs.data(), m_positions.data(), int(m_glyphs.size()));
    p.drawGlyphRun(origin, m_run);
}

} // namespace orv
