#include "ReportText.h"

#include "NordaRep.h"
#include "shell/Books.h"

#include <algorithm>
#include <cmath>

namespace orv {

QString reportMoney(double value, int decimals)
{
    if (std::abs(value) < 0.5 * std::pow(10.0, -decimals))
        value = 0;
    // Grouped by hand: a locale's formatting costs more than the rest of a
    // report line.
    QString digits = QString::number(std::abs(value), 'f', decimals);
    qsizetype end = digits.indexOf(QLatin1Char('.'));
    if (end < 0)
        end = digits.size();
    for (qsizetype at = end - 3; at > 0; at -= 3)
        digits.insert(at, QLatin1Char(','));
    const bool nonZero = std::any_of(digits.cbegin(), digits.cend(),
                                     [](QChar c) { return c >= QLatin1Char('1') && c <= QLatin1Char('9'); });
    return value < 0 && nonZero ? QLatin1Char('-') + digits : digits;
}

QString reportDay(const QDate &day)
{
    return day.toString(QStringLiteral("dd-MM-yyyy"));
}

QString reportDateLine(Books &books, const QDate &begin, const QDate &end)
{
    return books.tr(QStringLiteral("Begin Date")) + QStringLiteral(" : ") + reportDay(begin) + QStringLiteral("   ") +
           books.tr(QStringLiteral("End Date")) + QStringLiteral(" : ") + reportDay(end);
}

QString reportRangeRefusal(Books &books, bool byDate, const QDate &begin, const QDate &end, int beginNum, int endNum)
{
    if (byDate && (!begin.isValid() || !end.isValid() || end < begin))
        return books.tr(QStringLiteral("The end date is before the begin date."));
    if (!byDate && endNum < beginNum)
        return books.tr(QStringLiteral("The end number is before the begin number."));
    return QString();
}

QString reportRow(const QStringList &cells, const QStringList &hidden)
{
    QString text = cells.join(QLatin1Char('\t'));
    for (const QString &h : hidden)
        text += TNordaRep::kHiddenDataSeparator + h;
    return text;
}

QStringList reportHidden(const QString &lineText)
{
    const qsizetype at = lineText.indexOf(TNordaRep::kHiddenDataSeparator);
    if (at < 0)
        return {};
    return lineText.mid(at + 1).split(TNordaRep::kHiddenDataSeparator);
}

QString reportCell(const QString &lineText, int f)
{
    const qsizetype at = lineText.indexOf(TNordaRep::kHiddenDataSeparator);
    return (at < 0 ? lineText : lineText.left(at)).section(QLatin1Char('\t'), f, f);
}

QStringList reportCaratItems(Books &books)
{
    const ConstantsBlock &block = books.settings().block;
    QStringList items;
    for (int i = 0; i <= 100; ++i) {
        const CaratRecord c = block.carat(i);
        if (c.name.isEmpty())
            break;
        items << reportMoney(c.factor, 2) + QLatin1Char('-') + c.name;
    }
    return items;
}

} // namespace orv
