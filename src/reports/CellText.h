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
// does not lay every cell out anew. Dates, amounts and codes (digits and
// punctuation) map to glyphs through a table filled once per font; a text
// with letters is shaped by Qt once and kept by its text (on a right-to-left
// page drawText draws it). Either way the glyphs land where
// QPainter::drawText would put them on one line.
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
    double simpleWidth(QStringView text) const;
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
    Shaped m_scratch;
};

} // namespace orv
