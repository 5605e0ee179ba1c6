/*
 * Lays a report out on a paged device, paints it, and writes it to PDF. writePdf builds a
 * ReportPrinter, gives it screen widths from readableWidths and calls print. print first asks
 * planColumns for the column slots. planColumns measures the visible columns once per device DPI
 * through measureColumns, steps fonts down, then wraps text columns, and falls back to
 * layoutColumns when nothing fits. print then works out every row's height, splits the rows into
 * pages, and paints, page by page, the title, the heading band, the rows, the rules and the
 * footer. The measurements are cached in mutable members, so a second plan on the same device, as
 * after turning to landscape, does not read the lines again.
 */
#include "ReportPrinter.h"

#include "CellText.h"

#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QImage>
#include <QLocale>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>

#include <cmath>

namespace orv {

namespace {

// Floor for every value and heading size: each step-down loop in this file stops here.
constexpr int kMinPointSize = 8;

// Maps a line's colour code to its pen: codes 2 to 5 get their own colours, and any other code
// prints black.
QColor printColor(int code)
{
    switch (code) {
    case 2:
        return Qt::blue;
    case 3:
        return QColor(0, 128, 0);
    case 4:
        return Qt::gray;
    case 5:
        return QColor(128, 0, 0);
    default:
        return Qt::black;
    }
}

// Lines with codes 5, 6 or 7 use the bold font, both when measured and when painted.
bool printBold(int code)
{
    return code == 5 || code == 6 || code == 7;
}

// Column alignment code: 1 is right, 2 is centred, and anything else is left. Cells are always
// vertically centred.
Qt::Alignment alignment(int align)
{
    switch (align) {
    case 1:
        return Qt::AlignRight | Qt::AlignVCenter;
    case 2:
        return Qt::AlignHCenter | Qt::AlignVCenter;
    default:
        return Qt::AlignLeft | Qt::AlignVCenter;
    }
}

// Height in whole device units of the text wrapped to the given width. Empty text still counts one
// line, so an empty heading or cell keeps its row open. The box is made very tall so only the
// width limits the layout, and the width is at least 1.
int wrappedHeight(const QFont &font, const QPaintDevice *device, int width, const QString &text, int flags)
{
    const QFontMetricsF fm(font, device);
    if (text.isEmpty())
        return int(std::ceil(fm.height()));
    return int(std::ceil(fm.boundingRect(QRectF(0, 0, std::max(1, width), 1e7), flags, text).height()));
}

} // namespace

// Holds a reference to the report, which must outlive the printer. An empty translator leaves
// titles as they stand.
ReportPrinter::ReportPrinter(const TNordaRep &rep, TitleTranslator tr)
    : m_rep(rep)
    , m_tr(std::move(tr))
{
}

// planColumns treats this size as the largest a heading may use: 16 points for Arabic reports, 10
// otherwise.
QFont ReportPrinter::headingFont() const
{
    QFont f(m_rep.Arabic ? QStringLiteral("Times New Roman") : QStringLiteral("Tahoma"), m_rep.Arabic ? 16 : 10);
    f.setBold(true);
    return f;
}

QFont ReportPrinter::titleFont() const
{
    QFont f(QStringLiteral("Times New Roman"), 18);
    f.setBold(true);
    return f;
}

// The column's own font, at 14 points when its declared size is not positive.
QFont ReportPrinter::dataFont(int gridCol) const
{
    const TRepCol &c = m_rep.col(gridCol);
    return QFont(c.FontName, c.FontSize > 0 ? c.FontSize : 14);
}

// The visible columns, at most kMaxPrintCols of them, are placed at their screen widths scaled to
// device units, with a gap before each. The screen width comes from setScreenWidths when that grid
// column has one, otherwise from the declared Width. Example at 3.125 units per pixel: a 100-pixel
// column becomes lround(312.5) = 313 units, and the gap becomes lround(15.625) = 16.
QVector<ReportPrinter::Slot> ReportPrinter::layoutColumns(int pageWidth, double unitsPerScreenPixel) const
{
    QVector<Slot> placed;
    for (int g : m_rep.visibleGridColumns()) {
        if (placed.size() == TNordaRep::kMaxPrintCols)
            break;
        Slot s;
        s.gridCol = g;
        const int screen = g < m_screenWidths.size() ? m_screenWidths[g] : m_rep.col(g).Width;
        s.width = std::max(1, int(std::lround(screen * unitsPerScreenPixel)));
        s.align = m_rep.col(g).Align;
        s.heading = m_tr ? m_tr(m_rep.col(g).Title) : m_rep.col(g).Title;
        placed << s;
    }
    if (placed.isEmpty())
        return placed;
    const int gap = std::max(1, int(std::lround(5 * unitsPerScreenPixel)));
    const int step = std::max(1, int(std::lround(unitsPerScreenPixel)));
    // Lays the slots out left to right from one gap in, and returns where the last column ends.
    // The gap after it is not counted.
    auto place = [&] {
        int x = gap;
        for (Slot &s : placed) {
            s.left = x;
            x = s.left + s.width + gap;
        }
        return placed.last().left + placed.last().width;
    };
    // Too wide for the page: every column gives up the same share of its
    // width. Taking the same number of units from each would leave the
    // narrow columns (dates, amounts) unreadable long before the wide ones.
    if (place() > pageWidth) {
        // The scale shares the page, less the reserved gaps, among the widths. Example: page 1000,
        // gap 10, three columns of 400. Then fixed = 40, scale = 960/1200 = 0.8, and each column
        // becomes 320. The columns end at 30 + 960 = 990.
        int fixed = gap;
        double columns = 0;
        for (const Slot &s : placed) {
            fixed += gap;
            columns += s.width;
        }
        const double scale = columns > 0 ? std::max(0.0, double(pageWidth - fixed)) / columns : 0;
        for (Slot &s : placed)
            s.width = std::max(step, int(std::floor(s.width * scale)));
        // Rounding and the one-step minimum can still overrun the page. Each pass takes one step
        // from every column wider than a step. The loop stops when none can shrink, so the result
        // may still overrun.
        while (place() > pageWidth) {
            bool shrunk = false;
            for (Slot &s : placed)
                if (s.width > step) {
                    s.width -= step;
                    shrunk = true;
                }
            if (!shrunk)
                break;
        }
    }
    return placed;
}

// Starts from the report's fitted widths. Each visible column is raised to its bold heading plus
// 16 pixels, and to its widest shown value plus 12, over the first 200 non-band lines. That floor
// is capped at 320, but a fitted width above 320 is kept. Example: fitted 80, heading 76, widest
// value 150 + 12: the width is 162.
QVector<int> ReportPrinter::readableWidths(const TNordaRep &rep, int gridWidth, const QFont &font,
                                          const TitleTranslator &tr, bool columnFonts)
{
    QVector<int> widths = rep.fittedWidths(gridWidth);
    const QFontMetrics cells(font);
    QFont bold = font;
    bold.setBold(true);
    const QFontMetrics heads(bold);
    const int sample = std::min(rep.lineCount(), 200);
    for (int i = 0; i < rep.colCount() && i < widths.size(); ++i) {
        if (!rep.col(i).Visible) {
            widths[i] = 0;
            continue;
        }
        int least = heads.horizontalAdvance(tr ? tr(rep.col(i).Title) : rep.col(i).Title) + 16;
        // With columnFonts, values are measured in each column's declared font and size as given.
        // Otherwise every value is measured in the one font passed in.
        const QFontMetrics values =
            columnFonts ? QFontMetrics(QFont(rep.col(i).FontName, rep.col(i).FontSize)) : cells;
        for (int r = 0; r < sample; ++r)
            if (const TLine &l = rep.lines()[r]; l.Kind != lkBand)
                least = std::max(least, values.horizontalAdvance(rep.shownCell(l, i)) + 12);
        widths[i] = std::max({widths[i], std::min(least, 320), 1});
    }
    return widths;
}


namespace {

// The few longest texts of a column: among texts of one font the longest
// are the widest, give or take a few characters, so only these are
// measured however many lines the report has.
class Longest {
public:
    // Keeps the kKeep longest texts by character count. Until that many are held, every non-empty
    // text goes in. After that, a text replaces the shortest held one only when it is strictly
    // longer, so ties keep the earlier text. Texts are copied because the views point into cell
    // strings that die with each loop pass.
    void offer(QStringView text, bool bold)
    {
        const int len = int(text.size());
        if (len == 0)
            return;
        if (m_items.size() < kKeep) {
            m_items.push_back({len, text.toString(), bold});
            return;
        }
        auto least = std::min_element(m_items.begin(), m_items.end(),
                                      [](const Item &a, const Item &b) { return a.len < b.len; });
        if (len > least->len)
            *least = {len, text.toString(), bold};
    }
    // Measures only the kept texts, each in the bold or normal metrics it was offered with.
    // Returns 0 when nothing was offered.
    double widest(const QFontMetricsF &normal, const QFontMetricsF &bold) const
    {
        double w = 0;
        for (const Item &i : m_items)
            w = std::max(w, (i.bold ? bold : normal).horizontalAdvance(i.text));
        return w;
    }

private:
    static constexpr int kKeep = 12;
    struct Item {
        int len;
        QString text;
        bool bold;
    };
    std::vector<Item> m_items;
};

// The longest run of non-space characters, the first one on ties. The loop runs one past the end
// so a trailing word still closes. Example: "12 Main Street" gives "Street". Empty or all-space
// text gives an empty view.
QStringView longestWord(QStringView text)
{
    QStringView best;
    qsizetype start = -1;
    for (qsizetype i = 0; i <= text.size(); ++i) {
        const bool space = i == text.size() || text[i].isSpace();
        if (!space && start < 0)
            start = i;
        if (space && start >= 0) {
            if (i - start > best.size())
                best = text.mid(start, i - start);
            start = -1;
        }
    }
    return best;
}

} // namespace

// Reads every non-band line once and keeps only each column's longest values and longest words.
// These are then measured at the column's base size, in bold or normal as offered, giving natural
// and word. headingWord is the widest heading word at 8 points, the smallest a heading can reach.
QVector<ReportPrinter::Measure> ReportPrinter::measureColumns(const QPaintDevice *device) const
{
    QVector<Measure> cols;
    for (int g : m_rep.visibleGridColumns()) {
        if (cols.size() == TNordaRep::kMaxPrintCols)
            break;
        Measure m;
        m.gridCol = g;
        m.baseSize = m_rep.col(g).FontSize > 0 ? m_rep.col(g).FontSize : 14;
        m.heading = m_tr ? m_tr(m_rep.col(g).Title) : m_rep.col(g).Title;
        cols << m;
    }
    std::vector<Longest> values(size_t(cols.size())), words(size_t(cols.size()));
    std::vector<bool> spaced(size_t(cols.size()), false);
    for (const TLine &line : m_rep.lines()) {
        if (line.Kind == lkBand)
            continue;
        const bool bold = printBold(line.Color);
        for (qsizetype k = 0; k < cols.size(); ++k) {
            const QString cell = m_rep.shownCell(line, cols[k].gridCol);
            const QStringView shown = QStringView(cell).trimmed();
            values[size_t(k)].offer(shown, bold);
            const QStringView word = longestWord(shown);
            words[size_t(k)].offer(word, bold);
            // A longest word shorter than the trimmed value means the value has a space inside it.
            if (word.size() < shown.size())
                spaced[size_t(k)] = true;
        }
    }
    QFont head = headingFont();
    head.setPointSize(kMinPointSize);
    const QFontMetricsF headMetrics(head, device);
    for (qsizetype k = 0; k < cols.size(); ++k) {
        Measure &m = cols[k];
        QFont f = dataFont(m.gridCol);
        f.setPointSize(m.baseSize);
        QFont b = f;
        b.setBold(true);
        const QFontMetricsF normal(f, device), bold(b, device);
        m.natural = values[size_t(k)].widest(normal, bold);
        m.word = words[size_t(k)].widest(normal, bold);
        // Only ColKind 0 columns with spaced values may wrap; numbers, dates and codes stay whole
        // on one line.
        m.text = spaced[size_t(k)] && m_rep.col(m.gridCol).ColKind == 0;
        for (QStringView w : QStringView(m.heading).split(QLatin1Char(' '), Qt::SkipEmptyParts))
            m.headingWord = std::max(m.headingWord, headMetrics.horizontalAdvance(w.toString()));
    }
    return cols;
}

// The strategies are tried in order, and the first that fits the width wins. First, all fonts step
// down together. Next, at the floor size, text columns are narrowed to their widest word. Last
// comes layoutColumns.
bool ReportPrinter::planColumns(const QPaintDevice *device, int pageWidth, QVector<Slot> *out) const
{
    out->clear();
    // The values are measured once: a second plan only tries a wider page.
    if (m_measuredDpi != device->logicalDpiX()) {
        m_measured = measureColumns(device);
        m_measuredDpi = device->logicalDpiX();
    }
    const QVector<Measure> &cols = m_measured;
    if (cols.isEmpty())
        return true;
    // One screen pixel in device units; at 300 dpi this is 3.125.
    const double unit = device->logicalDpiX() / 96.0;
    const int gap = std::max(1, int(std::lround(5 * unit)));
    const int n = int(cols.size());
    // The room left once one gap per column is taken out. Each width from need carries its own gap
    // for cell padding.
    const int avail = pageWidth - n * gap;
    const int hBase = headingFont().pointSize();
    // Text is laid out at sizes the metrics at the base size only estimate:
    // a little room keeps the last digit off the rule.
    auto need = [&](const Measure &c, int size, double atBase) {
        const double value = atBase * size / c.baseSize * 1.03 + 2 * unit;
        return int(std::ceil(std::max(value, c.headingWord))) + gap;
    };
    auto place = [&](const QVector<int> &widths, const QVector<int> &sizes) {
        int x = gap;
        for (int k = 0; k < n; ++k) {
            const Measure &c = cols[k];
            Slot s;
            s.gridCol = c.gridCol;
            s.left = x;
            s.width = widths[k];
            s.align = m_rep.col(c.gridCol).Align;
            s.heading = c.heading;
            s.pointSize = sizes[k];
            s.wraps = c.text;
            QFont h = headingFont();
            s.headingPointSize = hBase;
            // A heading word too long for the column narrows its font.
            for (; s.headingPointSize > kMinPointSize; --s.headingPointSize) {
                h.setPointSize(s.headingPointSize);
                const QFontMetricsF fm(h, device);
                double widest = 0;
                for (QStringView w : QStringView(c.heading).split(QLatin1Char(' '), Qt::SkipEmptyParts))
                    widest = std::max(widest, fm.horizontalAdvance(w.toString()));
                if (widest <= s.width - gap)
                    break;
            }
            *out << s;
            x += s.width + gap;
        }
    };
    // Spare room goes to the columns in proportion to their widths.
    auto spread = [&](QVector<int> &widths, const QVector<bool> &takes) {
        int total = 0, share = 0;
        for (int k = 0; k < n; ++k) {
            total += widths[k];
            if (takes[k])
                share += widths[k];
        }
        const int spare = avail - total;
        if (spare <= 0 || share <= 0)
            return;
        for (int k = 0; k < n; ++k)
            if (takes[k])
                widths[k] += int(std::floor(double(spare) * widths[k] / share));
    };

    QVector<int> sizes(n), widths(n);
    int largest = 0;
    for (const Measure &c : cols)
        largest = std::max(largest, c.baseSize);
    // Each pass lowers every column by the same number of points from its own base, never below 8,
    // until the largest base has reached 8. Example: bases 14 and 10 at down 3 give 11 and 8.
    for (int down = 0; down <= std::max(0, largest - kMinPointSize); ++down) {
        int total = 0;
        for (int k = 0; k < n; ++k) {
            sizes[k] = std::max(kMinPointSize, std::min(cols[k].baseSize, cols[k].baseSize - down));
            widths[k] = need(cols[k], sizes[k], cols[k].natural);
            total += widths[k];
        }
        if (total <= avail) {
            spread(widths, QVector<bool>(n, true));
            place(widths, sizes);
            return true;
        }
    }
    // At the smallest size: values of text columns wrap between words.
    int fixed = 0;
    QVector<int> least(n), most(n);
    for (int k = 0; k < n; ++k) {
        least[k] = need(cols[k], sizes[k], cols[k].text ? cols[k].word : cols[k].natural);
        most[k] = need(cols[k], sizes[k], cols[k].natural);
        fixed += least[k];
    }
    // Each column first gets its least width. The room left is then shared by how much more each
    // column needs to show its values unwrapped. When the room covers all of that, every column
    // reaches its natural width and spread hands out the rest.
    if (fixed <= avail) {
        int room = avail - fixed, wanted = 0;
        for (int k = 0; k < n; ++k)
            wanted += most[k] - least[k];
        for (int k = 0; k < n; ++k) {
            widths[k] = least[k];
            if (wanted > 0)
                widths[k] += int(std::floor(double(std::min(room, wanted)) * (most[k] - least[k]) / wanted));
        }
        spread(widths, QVector<bool>(n, true));
        place(widths, sizes);
        return true;
    }
    // Nothing fits: the columns shrink to the page as the screen shows them.
    *out = layoutColumns(pageWidth, unit);
    for (Slot &s : *out) {
        s.pointSize = kMinPointSize;
        s.headingPointSize = kMinPointSize;
        s.wraps = true;
    }
    return false;
}

// Starts at the font's own size (14 when it has none, and not below 8). Steps down a point at a
// time until the text fits the width. Returns 8 when no larger size fits, even if 8 does not fit
// either.
int ReportPrinter::fittingPointSize(const QFont &font, const QString &text, int width, const QPaintDevice *device)
{
    QFont f = font;
    int size = std::max(kMinPointSize, font.pointSize() > 0 ? font.pointSize() : 14);
    for (; size > kMinPointSize; --size) {
        f.setPointSize(size);
        if (QFontMetricsF(f, device).horizontalAdvance(text) <= width)
            break;
    }
    return size;
}

bool ReportPrinter::print(QPagedPaintDevice *device, QString *error)
{
    if (!device) {
        if (error)
            *error = QStringLiteral("Cannot print on this device");
        return false;
    }
    // Screen pixels scaled to device units, and a padding of five of them.
    const double unit = device->logicalDpiX() / 96.0;
    const int pad = std::max(1, int(std::lround(5 * unit)));
    // Laid out before painting starts: a page too narrow for the columns
    // turns to landscape, which only an idle device can.
    QVector<Slot> placed;
    // Only when planning fails, and only on a portrait page, does the device turn to landscape and
    // plan again. The second plan is kept whether it fits or not.
    if (!planColumns(device, device->width() - pad, &placed)
        && device->pageLayout().orientation() == QPageLayout::Portrait) {
        device->setPageOrientation(QPageLayout::Landscape);
        planColumns(device, device->width() - pad, &placed);
    }
    QPainter p;
    if (!p.begin(device)) {
        if (error)
            *error = QStringLiteral("Cannot print on this device");
        return false;
    }
    const int pageW = device->width();
    const int pageH = device->height();
    // The table's right edge is the end of the last column plus padding, or the page width when
    // there are no columns.
    const int right = placed.isEmpty() ? pageW : placed.last().left + placed.last().width + pad;

    // Heading band: headings wrapped between words, the band as high as the
    // tallest.
    QVector<QFont> headFonts;
    // The band is at least one line of the full-size heading font plus padding. It grows to the
    // tallest wrapped heading plus padding and 8 screen pixels.
    int headH = int(std::ceil(QFontMetricsF(headingFont(), device).height())) + 2 * pad;
    for (const Slot &s : placed) {
        QFont h = headingFont();
        h.setPointSize(s.headingPointSize > 0 ? s.headingPointSize : h.pointSize());
        headFonts << h;
        headH = std::max(headH, wrappedHeight(h, device, s.width - pad, s.heading, Qt::TextWordWrap | Qt::AlignHCenter)
                                    + 2 * pad + int(std::lround(8 * unit)));
    }

    const QString titleText =
        m_rep.Arabic ? isolateNumbers(m_rep.titles().join(QLatin1Char('\n'))) : m_rep.titles().join(QLatin1Char('\n'));
    const QFont tFont = titleFont();
    // With no titles, the first page starts straight with the heading band.
    const int titleH = titleText.isEmpty()
                           ? 0
                           : wrappedHeight(tFont, device, pageW, titleText, Qt::TextWordWrap | Qt::AlignHCenter) + 2 * pad;

    QFont fFont(QStringLiteral("Tahoma"), 8);
    const int footH = int(std::ceil(QFontMetricsF(fFont, device).height())) + 3 * pad;

    // One font per column (bold for bold lines) on every page.
    QVector<QFont> fonts, boldFonts;
    QVector<double> lineH, boldLineH;
    std::vector<CellText> cells, boldCells;
    cells.reserve(size_t(placed.size()));
    boldCells.reserve(size_t(placed.size()));
    for (const Slot &s : placed) {
        QFont f = dataFont(s.gridCol);
        f.setPointSize(s.pointSize > 0 ? s.pointSize : f.pointSize());
        QFont b = f;
        b.setBold(true);
        fonts << f;
        boldFonts << b;
        lineH << QFontMetricsF(f, device).height();
        boldLineH << QFontMetricsF(b, device).height();
        // One CellText per column and weight, built with the painter's layout direction. These
        // measure and draw every single-line cell of every row.
        cells.emplace_back(f, device, p.layoutDirection());
        boldCells.emplace_back(b, device, p.layoutDirection());
    }
    // A text value wider than its column wraps between words: laid out in
    // full by drawText; every other value is one line of glyphs.
    auto wrapped = [&](const Slot &s, CellText &cell, const QString &text) {
        return s.wraps && cell.width(text) > s.width - pad;
    };

    // Rows: one line each, but for a text value wrapped between words.
    const int extra = int(std::lround(m_rep.RowSize * unit));
    QVector<Row> rows;
    rows.reserve(m_rep.lineCount());
    for (int li = 0; li < m_rep.lineCount(); ++li) {
        const TLine &line = m_rep.lines()[li];
        Row r;
        r.line = li;
        // A band line spans the whole table in the first placed column's font made bold, and wraps
        // within that width.
        if (line.Kind == lkBand) {
            QFont f = dataFont(placed.isEmpty() ? 0 : placed.first().gridCol);
            f.setBold(true);
            r.height = wrappedHeight(f, device, right - 2 * pad, line.Text, Qt::TextWordWrap) + 2 * pad + extra;
        } else {
            const bool bold = printBold(line.Color);
            double h = 0;
            for (int k = 0; k < placed.size(); ++k) {
                const Slot &s = placed[k];
                h = std::max(h, bold ? boldLineH[k] : lineH[k]);
                // A picture column raises the row to kPictureRowHeight screen pixels only when its
                // cell names an existing file.
                if (m_rep.col(s.gridCol).ColKind == kPictureColumn) {
                    if (QFile::exists(m_rep.shownCell(line, s.gridCol)))
                        h = std::max(h, kPictureRowHeight * unit);
                    continue;
                }
                if (!s.wraps)
                    continue;
                const QString text = m_rep.shownCell(line, s.gridCol);
                if (wrapped(s, (bold ? boldCells : cells)[size_t(k)], text))
                    h = std::max(h, double(wrappedHeight(bold ? boldFonts[k] : fonts[k], device, s.width - pad,
                                                         text, Qt::TextWordWrap)));
            }
            r.height = int(std::ceil(h)) + pad + extra;
        }
        rows << r;
    }

    // Pages: the title on the first, the heading band on every one.
    QVector<QVector<int>> pages;
    {
        // The first page starts below the title and the band, later pages below the band only. A
        // row that would cross into the footer opens a new page, unless the page is still empty.
        // So a row taller than a page stands alone and runs past the footer. An empty report still
        // yields one page.
        QVector<int> current;
        int y = titleH + headH;
        const int bottom = pageH - footH;
        for (int i = 0; i < rows.size(); ++i) {
            if (!current.isEmpty() && y + rows[i].height > bottom) {
                pages << current;
                current.clear();
                y = headH;
            }
            current << i;
            y += rows[i].height;
        }
        pages << current;
    }
    // The count is set before painting, so every footer can show the total.
    m_pageCount = int(pages.size());

    const QPen rule(Qt::black, std::max(1, int(std::lround(unit))));
    for (int pg = 0; pg < pages.size(); ++pg) {
        // Every page after the first needs newPage, and painting stops at the first failure.
        if (pg > 0 && !device->newPage()) {
            if (error)
                *error = QStringLiteral("Cannot start a new page");
            return false;
        }
        int y = 0;
        if (pg == 0 && titleH > 0) {
            p.setFont(tFont);
            p.setPen(Qt::black);
            p.drawText(QRect(0, pad, pageW, titleH - pad), Qt::TextWordWrap | Qt::AlignHCenter | Qt::AlignTop,
                       titleText);
            y = titleH;
        }
        // Heading band, boxed, a rule in front of every column.
        p.setPen(rule);
        p.drawRect(QRect(0, y, right, headH));
        for (int k = 0; k < placed.size(); ++k) {
            const Slot &s = placed[k];
            p.setFont(headFonts[k]);
            p.drawText(QRect(s.left, y + pad, s.width - pad, headH - 2 * pad),
                       Qt::TextWordWrap | Qt::AlignHCenter | Qt::AlignVCenter, s.heading);
        }
        y += headH;
        // Column rules start at the top of the heading band, so the band and the rows share one
        // grid.
        const int tableTop = y - headH;
        QVector<QLine> rules;
        for (int ri : pages[pg]) {
            const Row &r = rows[ri];
            const TLine &line = m_rep.lines()[r.line];
            p.setPen(printColor(line.Color));
            if (line.Kind == lkBand) {
                QFont f = dataFont(placed.isEmpty() ? 0 : placed.first().gridCol);
                f.setBold(true);
                p.setFont(f);
                p.drawText(QRect(pad, y, right - 2 * pad, r.height),
                           Qt::TextWordWrap | Qt::AlignVCenter | (m_rep.Arabic ? Qt::AlignRight : Qt::AlignLeft),
                           line.Text);
            } else {
                const bool bold = printBold(line.Color);
                for (int k = 0; k < placed.size(); ++k) {
                    const Slot &s = placed[k];
                    const QString text = m_rep.shownCell(line, s.gridCol);
                    if (text.isEmpty())
                        continue;
                    if (m_rep.col(s.gridCol).ColKind == kPictureColumn) {
                        // The picture fills its cell, its proportions kept; a
                        // file that is missing leaves the cell empty.
                        const QImage picture(text);
                        if (!picture.isNull()) {
                            // The picture is centred across the cell and set at its top.
                            const QRect cell(s.left, y + pad / 2, s.width - pad, r.height - pad);
                            const QSize fit = picture.size().scaled(cell.size(), Qt::KeepAspectRatio);
                            p.drawImage(QRect(QPoint(cell.x() + (cell.width() - fit.width()) / 2, cell.y()), fit),
                                        picture);
                        }
                        continue;
                    }
                    CellText &cell = (bold ? boldCells : cells)[size_t(k)];
                    const QRect box(s.left, y, s.width - pad, r.height);
                    if (wrapped(s, cell, text)) {
                        p.setFont(bold ? boldFonts[k] : fonts[k]);
                        p.drawText(box, Qt::TextWordWrap | alignment(s.align), text);
                    } else {
                        // A wrapping column's trailing spaces take no room, as in drawText.
                        qsizetype end = text.size();
                        while (s.wraps && end > 0 && text[end - 1] == QLatin1Char(' '))
                            --end;
                        cell.draw(p, box, alignment(s.align), end == text.size() ? text : text.left(end));
                    }
                }
            }
            y += r.height;
            // Horizontal rules are collected under each row and drawn with the column rules in one
            // call.
            rules << QLine(0, y, right, y);
        }
        // The rules of the page at once: one stroke per column.
        for (const Slot &s : placed)
            rules << QLine(s.left - pad / 2, tableTop, s.left - pad / 2, y);
        rules << QLine(right, tableTop, right, y);
        p.setPen(rule);
        p.drawLines(rules);
        // Footer: print date and time, a gray rule, page n of m, the mark.
        const int fy = pageH - footH;
        p.setPen(QPen(Qt::gray, std::max(2, int(std::lround(2 * unit)))));
        p.drawLine(0, fy + pad, pageW, fy + pad);
        p.setPen(Qt::black);
        p.setFont(fFont);
        const QRect footRect(0, fy + 2 * pad, pageW, footH - 2 * pad);
        // The C locale keeps the date in Latin digits whatever the system locale.
        p.drawText(footRect, Qt::AlignLeft | Qt::AlignVCenter,
                   QLocale::c().toString(m_printedAt, QStringLiteral("dd-MM-yyyy hh:mm")));
        p.drawText(footRect, Qt::AlignHCenter | Qt::AlignVCenter, m_footer);
        p.drawText(footRect, Qt::AlignRight | Qt::AlignVCenter,
                   QStringLiteral("%1 %2 %3 %4")
                       .arg(m_tr ? m_tr(QStringLiteral("Page")) : QStringLiteral("Page"))
                       .arg(pg + 1)
                       .arg(m_tr ? m_tr(QStringLiteral("of")) : QStringLiteral("of"))
                       .arg(pages.size()));
    }
    // The result of ending the painter is the result of the print.
    return p.end();
}

// Prints into file.part and replaces file only when printing succeeded, so a failed print leaves
// any earlier file alone. The old file is removed first because QFile::rename does not overwrite.
// If the rename still fails, the part file is removed and the error names the target.
bool ReportPrinter::writePdf(const TNordaRep &rep, const QString &file, const TitleTranslator &tr, QString *error,
                             const QDateTime &printedAt)
{
    const QString tmp = file + QStringLiteral(".part");
    bool ok = false;
    {
        QPdfWriter pdf(tmp);
        // At 300 dpi, one screen pixel is 3.125 device units.
        pdf.setResolution(300);
        pdf.setCreator(QStringLiteral("Orvanel"));
        pdf.setTitle(rep.titles().value(0));
        const QPageLayout layout(QPageSize(QPageSize::A4),
                                 rep.orientation == TNordaRep::Orientation::Landscape ? QPageLayout::Landscape
                                                                                        : QPageLayout::Portrait,
                                 QMarginsF(6.35, 6.35, 6.35, 6.35), QPageLayout::Millimeter);
        pdf.setPageLayout(layout);
        ReportPrinter printer(rep, tr);
        printer.setPrintedAt(printedAt);
        // As a window as wide as the page would show the columns.
        const int pageScreenWidth = int(layout.paintRect(QPageLayout::Inch).width() * 96);
        printer.setScreenWidths(readableWidths(rep, pageScreenWidth, QFont(), tr, true));
        ok = printer.print(&pdf, error);
    }
    if (!ok) {
        QFile::remove(tmp);
        return false;
    }
    QFile::remove(file);
    if (!QFile::rename(tmp, file)) {
        QFile::remove(tmp);
        if (error)
            *error = QStringLiteral("Cannot write %1").arg(QDir::toNativeSeparators(file));
        return false;
    }
    return true;
}

} // namespace orv
