#include "reports/CellText.h"

#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace orv {
namespace {

struct Word {
    QString text;
    double x0, y0, x1, y1;
};

// The words of a PDF's first page with their boxes (pdftotext -bbox).
QVector<Word> pdfWords(const QString &pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    p.waitForFinished(60000);
    const QString html = QString::fromUtf8(p.readAllStandardOutput());
    static const QRegularExpression re(QStringLiteral(
        R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re"));
    QVector<Word> words;
    for (auto it = re.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        words.push_back({m.captured(5), m.captured(1).toDouble(), m.captured(2).toDouble(), m.captured(3).toDouble(),
                         m.captured(4).toDouble()});
    }
    return words;
}

// Every text in every alignment, one per row, drawn either through CellText
// or through QPainter::drawText.
void paint(const QString &file, Qt::LayoutDirection direction, const QStringList &texts, bool cells)
{
    QPdfWriter pdf(file);
    pdf.setResolution(300);
    QPainter p(&pdf);
    p.setLayoutDirection(direction);
    const QFont font(QStringLiteral("Tahoma"), 10);
    CellText cell(font, &pdf, direction);
    p.setFont(font);
    const Qt::Alignment aligns[] = {Qt::AlignLeft, Qt::AlignRight, Qt::AlignHCenter};
    int y = 0;
    for (const QString &t : texts)
        for (Qt::Alignment a : aligns) {
            const QRect box(200, y, 1200, 70);
            if (cells)
                cell.draw(p, box, a | Qt::AlignVCenter, t);
            else
                p.drawText(box, int(a | Qt::AlignVCenter), t);
            y += 80;
        }
}

// The glyph runs print what drawText prints, where it prints it: dates,
// amounts, words, Arabic and mixed texts, on pages of either direction.
// Words shaped one at a time may be kerned a fifth of a point apart from a
// whole line's kerning: within a quarter point is the same place.
TEST(CellTextTest, PrintsTheSameTextInTheSamePlaceAsDrawText)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "pdftotext is missing";
    const QStringList texts = {
        QStringLiteral("01-03-2026"),     QStringLiteral("1,234,567.89"), QStringLiteral("-5.00"),
        QStringLiteral("(12.50)"),        QStringLiteral("Generated entry 23"), QStringLiteral("Dollar"),
        QStringLiteral("دولار"),          QStringLiteral("قيد مولد 5"),   QStringLiteral("Café 7 ÷ 2"),
        QStringLiteral("كشف Account 12"), QStringLiteral("42 "),
    };
    QTemporaryDir dir;
    for (Qt::LayoutDirection direction : {Qt::LayoutDirectionAuto, Qt::LeftToRight, Qt::RightToLeft}) {
        SCOPED_TRACE(direction == Qt::LayoutDirectionAuto ? "by the text"
                     : direction == Qt::LeftToRight      ? "left to right"
                                                         : "right to left");
        const QString plain = dir.filePath(QStringLiteral("plain.pdf")), glyphs = dir.filePath(QStringLiteral("glyphs.pdf"));
        paint(plain, direction, texts, false);
        paint(glyphs, direction, texts, true);
        const QVector<Word> want = pdfWords(plain), got = pdfWords(glyphs);
        ASSERT_GT(want.size(), texts.size() * 3);
        auto joined = [](const QVector<Word> &words) {
            QStringList out;
            for (const Word &w : words)
                out << w.text;
            return out.join(QLatin1Char('|')).toStdString();
        };
        ASSERT_EQ(got.size(), want.size()) << joined(want) << "\n" << joined(got);
        for (qsizetype i = 0; i < want.size(); ++i) {
            SCOPED_TRACE(want[i].text.toStdString());
            EXPECT_EQ(got[i].text, want[i].text);
            EXPECT_NEAR(got[i].x0, want[i].x0, 0.25);
            EXPECT_NEAR(got[i].x1, want[i].x1, 0.25);
            EXPECT_NEAR(got[i].y0, want[i].y0, 0.25);
            EXPECT_NEAR(got[i].y1, want[i].y1, 0.25);
        }
    }
}

// A text column's value measures what the font metrics measure, so a cell
// wraps when it did before; a shaped line (any text with letters) may come
// out one device unit wider, as drawText's own line does.
TEST(CellTextTest, MeasuresAsTheFontMetricsDo)
{
    QPdfWriter pdf(QStringLiteral("/dev/null"));
    pdf.setResolution(300);
    const QFont font(QStringLiteral("Times New Roman"), 8);
    CellText cell(font, &pdf, Qt::LeftToRight);
    const QFontMetricsF fm(font, &pdf);
    const struct {
        QString text;
        double within;
    } cases[] = {{QStringLiteral("31-12-2026"), 0.01},
                 {QStringLiteral("9,876.05"), 0.01},
                 {QStringLiteral("Gold ring 21K"), 1.01},
                 {QStringLiteral("خاتم ذهب"), 1.01},
                 {QString(), 0.01}};
    for (const auto &c : cases)
        EXPECT_NEAR(cell.width(c.text), fm.horizontalAdvance(c.text), c.within) << c.text.toStdString();
}

} // namespace
} // namespace orv
