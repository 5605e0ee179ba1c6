/*
 * Gives each kind of measure its accepted range and sets the window of document dates. A value
 * outside them becomes a message naming the field, the range and the value.
 */
#include "Bounds.h"

#include "store/Codecs.h"

#include <cmath>

namespace orv {

Bounds boundsOf(Measure measure)
{
    switch (measure) {
    case Measure::Amount:
        // A trillion at two decimals: the largest nominal currencies fit,
        // and sums of many such values stay exact to the cent.
        return {-1e12, 1e12};
    case Measure::Weight:
        return {-1e7, 1e7}; // ten tonnes, to the milligram
    case Measure::Price:
        return {-1e9, 1e9};
    case Measure::Rate:
        return {0, 1e9};
    case Measure::Quantity:
        return {-1e7, 1e7};
    case Measure::Percent:
        return {-1000, 1000};
    case Measure::Carat:
        return {0, 1000}; // fineness in thousandths is the widest in use
    }
    // A measure outside the switch gets {0, 0}, which only 0 passes.
    return {0, 0};
}

bool withinBounds(double value, Measure measure)
{
    const Bounds b = boundsOf(measure);
    // Both ends are inclusive, and NaN and infinities always fail.
    return std::isfinite(value) && value >= b.low && value <= b.high;
}

QString boundsError(const QString &field, double value, Measure measure)
{
    if (withinBounds(value, measure))
        return QString();
    const Bounds b = boundsOf(measure);
    // The bounds print with no decimals and the value with six significant digits.
    return QStringLiteral("%1 must lie between %2 and %3 (it is %4)")
        .arg(field, QString::number(b.low, 'f', 0), QString::number(b.high, 'f', 0), QString::number(value, 'g', 6));
}

QString firstBoundsError(std::initializer_list<BoundedValue> values, const QString &where)
{
    // Returns the first failing value in the order given, with where prefixed to its field name;
    // the result is empty when all values pass.
    for (const BoundedValue &v : values)
        if (QString m = boundsError(where + QLatin1String(v.field), v.value, v.measure); !m.isEmpty())
            return m;
    return QString();
}

QDate firstDocumentDate() { return QDate(1900, 1, 1); }
QDate lastDocumentDate() { return QDate(2199, 12, 31); }

QString documentDateError(const QString &field, double storedDate)
{
    // A non-finite stored date becomes an invalid QDate and so gets the message; both ends of the
    // window are inclusive.
    const QDate date = std::isfinite(storedDate) ? dateFromDouble(storedDate) : QDate();
    if (date.isValid() && date >= firstDocumentDate() && date <= lastDocumentDate())
        return QString();
    return QStringLiteral("%1 must be a date from %2 to %3")
        .arg(field, firstDocumentDate().toString(Qt::ISODate), lastDocumentDate().toString(Qt::ISODate));
}

} // namespace orv
