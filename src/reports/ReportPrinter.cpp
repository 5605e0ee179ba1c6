#include "ReportPrinter.h"

#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QLocale>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>

#include <cmath>

namespace orv {

namespace {

constexpr int kMinPointSize = 8;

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

bool printBold(int code)
{
    return code == 5 || code == 6 || code == 7;
}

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

int wrappedHeight(const QFont &font, const QPaintDevice *device, int width, const QString &text, int flags)
{
    const QFontMetricsF fm(font, device);
    if (text.isEmpty())
        return int(std::ceil(fm.height()));
    return int(std::ceil(fm.boundingRect(QRectF(0, 0, std::max(1, width), 1e7), flags, text).height()));
}

} // namespace

ReportPrinter::ReportPrinter(const TNordaRep &rep, TitleTranslator tr)
    : m_rep(rep)
    , m_tr(std::move(tr))
{
}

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

QFont ReportPrinter::dataFont(int gridCol) const
{
    const TRepCol &c = m_rep.col(gridCol);
    return QFont(c.FontName, c.FontSize > 0 ? c.FontSize : 14);
}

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
        int fixed = gap;
        double columns = 0;
        for (const Slot &s : placed) {
            fixed += gap;
            columns += s.width;
        }
        const double scale = columns > 0 ? std::max(0.0, double(pageWidth - fixed)) / columns : 0;
        for (Slot &s : placed)
            s.width = std::max(step, int(std::floor(s.width * scale)));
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
        const QFontMetrics values =
            columnFonts ? QFontMetrics(QFont(rep.col(i).FontName, rep.col(i).FontSize)) : cells;
        for (int r = 0; r < sample; ++r)
            if (const TLine &l = rep.lines()[r]; l.Kind != lkBand)
                least = std::max(least, values.horizontalAdvance(rep.shownCell(l, i)) + 12);
        widths[i] = std::max({widths[i], std::min(least, 320), 1});
    }
    return widths;
}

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
    QPainter p;
    if (!device || !p.begin(device)) {
        if (error)
            *error = QStringLiteral("Cannot print on this device");
        return false;
    }
    const int pageW = device->width();
    const int pageH = device->height();
    const double unit = device->logicalDpiX() / 96.0;
    const int pad = std::max(1, int(std::lround(5 * unit)));
    const QVector<Slot> placed = layoutColumns(pageW - pad, unit);
    const int right = placed.isEmpty() ? pageW : placed.last().left + placed.last().width + pad;

    // Heading band: wrapped headings, the band as high as the tallest.
    const QFont hFont = headingFont();
    int headH = int(std::ceil(QFontMetricsF(hFont, device).height())) + 2 * pad;
    for (const Slot &s : placed)
        headH = std::max(headH, wrappedHeight(hFont, device, s.width, s.heading, Qt::TextWordWrap | Qt::AlignHCenter)
                                    + 2 * pad + int(std::lround(8 * unit)));

    const QString titleText = m_rep.titles().join(QLatin1Char('\n'));
    const QFont tFont = titleFont();
    const int titleH = titleText.isEmpty()
                           ? 0
                           : wrappedHeight(tFont, device, pageW, titleText, Qt::TextWordWrap | Qt::AlignHCenter) + 2 * pad;

    QFont fFont(QStringLiteral("Tahoma"), 8);
    const int footH = int(std::ceil(QFontMetricsF(fFont, device).height())) + 3 * pad;

    // Rows: each value in the largest font that fits, wrapped when even the
    // smallest does not.
    const int extra = int(std::lround(m_rep.RowSize * unit));
    QVector<Row> rows;
    rows.reserve(m_rep.lineCount());
    for (int li = 0; li < m_rep.lineCount(); ++li) {
        const TLine &line = m_rep.lines()[li];
        Row r;
        r.line = li;
        if (line.Kind == lkBand) {
            QFont f = dataFont(placed.isEmpty() ? 0 : placed.first().gridCol);
            f.setBold(true);
            r.height = wrappedHeight(f, device, right - 2 * pad, line.Text, Qt::TextWordWrap) + 2 * pad + extra;
        } else {
            int h = 0;
            for (const Slot &s : placed) {
                const QString text = m_rep.shownCell(line, s.gridCol);
                QFont f = dataFont(s.gridCol);
                f.setBold(printBold(line.Color));
                const int size = fittingPointSize(f, text, s.width - pad, device);
                f.setPointSize(size);
                r.pointSizes << size;
                h = std::max(h, wrappedHeight(f, device, s.width - pad, text, Qt::TextWordWrap));
            }
            r.height = h + pad + extra;
        }
        rows << r;
    }

    // Pages: the title on the first, the heading band on every one.
    QVector<QVector<int>> pages;
    {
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
    m_pageCount = int(pages.size());

    const QPen rule(Qt::black, std::max(1, int(std::lround(unit))));
    for (int pg = 0; pg < pages.size(); ++pg) {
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
        p.setFont(hFont);
        p.setPen(rule);
        p.drawRect(QRect(0, y, right, headH));
        for (const Slot &s : placed) {
            p.drawLine(s.left - pad / 2, y, s.left - pad / 2, y + headH);
            p.drawText(QRect(s.left, y + pad, s.width, headH - 2 * pad),
                       Qt::TextWordWrap | Qt::AlignHCenter | Qt::AlignVCenter, s.heading);
        }
        y += headH;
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
                for (int k = 0; k < placed.size(); ++k) {
                    const Slot &s = placed[k];
                    QFont f = dataFont(s.gridCol);
                    f.setBold(printBold(line.Color));
                    f.setPointSize(r.pointSizes.value(k, f.pointSize()));
                    p.setFont(f);
                    p.drawText(QRect(s.left, y, s.width - pad, r.height), Qt::TextWordWrap | alignment(s.align),
                               m_rep.shownCell(line, s.gridCol));
                }
            }
            p.setPen(rule);
            for (const Slot &s : placed)
                p.drawLine(s.left - pad / 2, y, s.left - pad / 2, y + r.height);
            p.drawLine(right, y, right, y + r.height);
            p.drawLine(0, y + r.height, right, y + r.height);
            y += r.height;
        }
        // Footer: print date and time, a gray rule, page n of m, the mark.
        const int fy = pageH - footH;
        p.setPen(QPen(Qt::gray, std::max(2, int(std::lround(2 * unit)))));
        p.drawLine(0, fy + pad, pageW, fy + pad);
        p.setPen(Qt::black);
        p.setFont(fFont);
        const QRect footRect(0, fy + 2 * pad, pageW, footH - 2 * pad);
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
    return p.end();
}

bool ReportPrinter::writePdf(const TNordaRep &rep, const QString &file, const TitleTranslator &tr, QString *error,
                             const QDateTime &printedAt)
{
    const QString tmp = file + QStringLiteral(".part");
    bool ok = false;
    {
        QPdfWriter pdf(tmp);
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
