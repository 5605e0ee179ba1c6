#pragma once

#include "NordaRep.h"
#include "ReportExport.h"

#include <QDateTime>
#include <QFont>

class QPagedPaintDevice;
class QPainter;

namespace orv {

// Lays a report out on pages and paints it: the title on the first page, a
// boxed heading band repeated on every page, ruled detail rows, and a
// footer with "page n of m", the print date and time and "Powered By
// Norda". Every column is as wide as its widest value and the widest word
// of its heading, so no number, date or code is ever cut; each column
// keeps one font size on every page. When the columns do not fit, all
// fonts step down together to 8 points, then text columns wrap between
// words, then a portrait page turns to landscape. Headings wrap between
// words. Works on any paged device: a QPdfWriter here, a printer in the
// windows.
class ReportPrinter {
public:
    struct Slot {
        int gridCol = 0;
        int left = 0; // device units from the printable area's left edge
        int width = 0;
        int align = 0;
        QString heading;
        int pointSize = 0;        // of the column's values, on every page
        int headingPointSize = 0; // of its heading
        bool wraps = false;       // a text column whose values wrap between words
    };

    ReportPrinter(const TNordaRep &rep, TitleTranslator tr);

    void setPrintedAt(const QDateTime &when) { m_printedAt = when; }
    // The columns' widths on screen (per grid column); without them the
    // widths a window of the page's width would show.
    void setScreenWidths(const QVector<int> &widths) { m_screenWidths = widths; }

    // What a grid of gridWidth pixels shows: the declared widths fitted to
    // it, each visible column still as wide as its heading and the values
    // of the first rows (at most 320 pixels); 0 for hidden columns.
    // With columnFonts the values are measured in each column's print font.
    static QVector<int> readableWidths(const TNordaRep &rep, int gridWidth, const QFont &font,
                                       const TitleTranslator &tr, bool columnFonts = false);
    void setFooterText(const QString &text) { m_footer = text; }

    // Paints every page; false with *error when the device cannot be
    // painted on.
    bool print(QPagedPaintDevice *device, QString *error);
    int pageCount() const { return m_pageCount; }

    // Column slots for a printable width: the visible columns (at most 30)
    // in grid order from the left, shrunk one unit at a time until the last
    // one ends inside the page.
    QVector<Slot> layoutColumns(int pageWidth, double unitsPerScreenPixel) const;
    // Column slots for a printable width in device units, every value and
    // heading word whole (see the class comment). False when even 8-point
    // values with the text columns wrapped do not fit: *out then holds
    // layoutColumns' shrunk slots, in which long values may be cut.
    bool planColumns(const QPaintDevice *device, int pageWidth, QVector<Slot> *out) const;
    // The largest point size, from the column's own down to 8, at which text
    // fits the width.
    static int fittingPointSize(const QFont &font, const QString &text, int width, const QPaintDevice *device);

    // A4 PDF, margins of 6.35 mm, the report's orientation.
    static bool writePdf(const TNordaRep &rep, const QString &file, const TitleTranslator &tr, QString *error,
                         const QDateTime &printedAt = QDateTime::currentDateTime());

private:
    struct Row {
        int line = -1;
        int height = 0;
    };
    QFont headingFont() const;
    QFont titleFont() const;
    QFont dataFont(int gridCol) const;
    struct Measure {
        int gridCol = 0;
        int baseSize = 14;
        double natural = 0; // widest value at baseSize, device units
        double word = 0;    // widest word of a value at baseSize
        bool text = false;  // a text column whose values have words: may wrap
        QString heading;
        double headingWord = 0; // widest heading word at kMinPointSize
    };
    QVector<Measure> measureColumns(const QPaintDevice *device) const;

    const TNordaRep &m_rep;
    TitleTranslator m_tr;
    QDateTime m_printedAt = QDateTime::currentDateTime();
    QString m_footer = QStringLiteral("Powered By Norda");
    int m_pageCount = 0;
    QVector<int> m_screenWidths;
    mutable QVector<Measure> m_measured;
    mutable int m_measuredDpi = 0;
};

} // namespace orv
