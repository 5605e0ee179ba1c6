#include "ReportText.h"

#include "NordaRep.h"
#include "shell/Books.h"

#include <QLocale>
#include <cmath>

namespace orv {

QString reportMoney(double value, int decimals)
{
    static const QLocale english(QLocale::English, QLocale::UnitedStates);
    if (std::abs(value) < 0.5 * std::pow(10.0, -decimals))
        value = 0;
    return english.toString(value, 'f', decimals);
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
