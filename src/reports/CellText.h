#pragma once

#include <QFont>
#include <QGlyphRun>
#include <QHash>
#include <QList>
#include <QRawFont>
#include <QString>

#include <array>
#include <vector>

class QPainter;
class QPaintDevice;

namespace orv {

// One line of text in one font, drawn as glyph runs so that a long report
// does not lay every cell out anew. Digits and punctuation map to glyphs
// through a table filled once per font; Latin words are shaped once each and
// kept; any other text (Arabic, a word the font lacks) is shaped as a whole
// line once and kept by its text (on a right-to-left page drawText draws
// it). Either way the glyphs land where QPainter::drawText puts them.
class CellText {
public:
    // direction: the painter's (QPainter::layoutDirection), which orders
    // mixed texts and, when right to left, swaps left and right alignment.
    CellText(const QFont &font, const QPaintDevice *device, Qt::LayoutDirection direction);

    // Width in device units of text on one line.
    double width(const QString &text);
    // Draws text on one line inside rect, aligned as drawText would align
    // it (alignment in the painter's direction); the pen is the painter's.
    void draw(QPainter &p, const QRectF &rect, Qt::Alignment align, const QString &text);

private:
    struct Shaped {
        QList<QGlyphRun> runs; // baseline at y = 0, starting at x = 0
        double width = 0;
        double ascent = 0;
        double height = 0;
    };
    // True when the glyph table can lay the text out: every character in it,
    // and (on a right-to-left page) no neutral that the direction would move.
    bool simple(QStringView text) const;
    struct Word {
        QList<quint32> glyphs;
        QList<double> x;
        double advance = 0;
        bool usable = false;
    };
    // A word of letters shaped in this font alone; nullptr when it needs
    // another font.
    const Word *word(QStringView text);
    // The glyphs of text on one line in m_glyphs and m_positions; false
    // when it needs the whole-line shaper.
    bool lay(QStringView text, double *width);
    const Shaped &shaped(const QString &text);

    QFont m_font;
    const QPaintDevice *m_device;
    Qt::LayoutDirection m_direction;
    QRawFont m_raw;
    double m_ascent = 0;
    double m_height = 0;
    static constexpr int kTable = 256;
    std::array<quint32, kTable> m_glyph{};
    std::array<double, kTable> m_advance{};
    // One run reused for every simple text: its arrays are these buffers.
    QGlyphRun m_run;
    std::vector<quint32> m_glyphs;
    std::vector<QPointF> m_positions;
    QHash<QString, Shaped> m_shaped;
    QHash<QString, Word> m_words;
    Shaped m_scratch;
};

} // namespace orv
