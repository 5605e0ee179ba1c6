#pragma once

#include <QDate>
#include <QString>

#include <initializer_list>

namespace orv {

// What a jeweller's books can hold. Every number that enters a document or
// a card, and every total computed from them, lies within these bounds, so
// no stored value or balance can become infinite or NaN, and each stays
// exact at its decimals in a double (15 significant digits).
enum class Measure {
    Amount,   // money in any currency, and totals of money
    Weight,   // grams, also weight times a carat factor
    Price,    // money per gram or per piece
    Rate,     // exchange rates
    Quantity, // pieces
    Percent,  // discounts, wages and losses in percent
    Carat,    // carat or fineness
};

struct Bounds {
    double low;
    double high;
};
Bounds boundsOf(Measure measure);

// Whether the value is finite and within the measure's bounds.
bool withinBounds(double value, Measure measure);
// Empty when the value lies within; else the refusal naming the field:
// "Weight must lie between -10000000 and 10000000 (it is 1e+308)".
QString boundsError(const QString &field, double value, Measure measure);

// One value of a document, by its stored field name.
struct BoundedValue {
    const char *field;
    double value;
    Measure measure;
};
// The refusal of the first value outside its bounds, its field prefixed by
// `where` ("lines 2: "); empty when all lie within.
QString firstBoundsError(std::initializer_list<BoundedValue> values, const QString &where = QString());

// Document dates: a day from 1 January 1900 to 31 December 2199.
QDate firstDocumentDate();
QDate lastDocumentDate();
// Empty when the stored date (days since 1899-12-30, as stored) is such a
// day; else the refusal naming the field.
QString documentDateError(const QString &field, double storedDate);

} // namespace orv
