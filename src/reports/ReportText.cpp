/*
 * Formats the text pieces that every report shares: amounts with thousands commas, days as
 * dd-MM-yyyy, the date line, and range refusals. It also builds rows whose cells are joined by
 * tabs and followed by hidden values after a separator. ReportRowText writes one row into a reused
 * buffer, and reportHidden and reportCell read such rows back. Money goes through std::to_chars
 * when it can and through Qt otherwise, and its digits are then grouped by hand.
 */
#include "ReportText.h"

#include "NordaRep.h"
#include "shell/Books.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace orv {

namespace {

// Qt's fixed notation rounds a value that lies exactly half-way away from
// zero, std::to_chars to the even digit: those few values go through Qt.
bool exactHalfway(double magnitude, double scale)
{
    // True when magnitude*scale ends in exactly one half. The fma shows the product was exact, and
    // an odd doubled value shows the half. Example: 0.125 with scale 100 doubles to 25, which is
    // odd, so it is half-way.
    const double scaled = magnitude * 2 * scale;
    return std::fma(magnitude, 2 * scale, -scaled) == 0 && std::fmod(scaled, 2.0) == 1.0;
}

} // namespace

void appendReportMoney(QString &out, double value, int decimals)
{
    static constexpr double kScales[] = {1, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9};
    // An amount that would print as all zeros at this precision becomes zero; with 2 decimals the
    // limit is 0.005, so -0.004 prints 0.00.
    if (std::abs(value) < 0.5 * std::pow(10.0, -decimals))
        value = 0;
    const double magnitude = std::abs(value);
    // Grouped by hand: a locale's formatting costs more than the rest of a
    // report line.
    char digits[400];
    qsizetype size = 0;
    // The fast path needs decimals inside the scale table (0 to 9), a value short enough for the
    // buffer, and no exact half.
    if (decimals >= 0 && decimals < int(std::size(kScales)) && magnitude < 1e300 &&
        !exactHalfway(magnitude, kScales[decimals])) {
        const auto r = std::to_chars(digits, digits + sizeof digits, magnitude, std::chars_format::fixed, decimals);
        size = r.ec == std::errc() ? r.ptr - digits : 0;
    }
    // Qt formats whatever the fast path refuses or fails on; its text is cut to the buffer's size.
    if (size == 0) {
        const QByteArray qt = QByteArray::number(magnitude, 'f', decimals);
        size = std::min<qsizetype>(qt.size(), sizeof digits);
        std::copy_n(qt.constData(), size, digits);
    }
    const char *point = std::find(digits, digits + size, '.');
    // Checking the digits keeps an amount that rounds to zero from ever showing a minus sign.
    const bool nonZero = std::any_of(digits, digits + size, [](char c) { return c >= '1' && c <= '9'; });
    if (value < 0 && nonZero)
        out += QLatin1Char('-');
    const qsizetype whole = point - digits;
    qsizetype at = 0;
    // The first group takes the leftover digits: a 7-digit whole part writes 1, then 3, then 3,
    // giving 1,234,567. Without a point, whole covers every digit and the final append adds
    // nothing.
    for (qsizetype group = whole % 3 == 0 ? 3 : whole % 3; at < whole; group = 3) {
        if (at > 0)
            out += QLatin1Char(',');
        out += QLatin1StringView(digits + at, group);
        at += group;
    }
    out += QLatin1StringView(point, digits + size - point);
}

QString reportMoney(double value, int decimals)
{
    QString text;
    text.reserve(24);
    appendReportMoney(text, value, decimals);
    return text;
}

// Valid days with four-digit years are built digit by digit; any other day falls back to Qt's
// format.
QString reportDay(const QDate &day)
{
    int y = 0, m = 0, d = 0;
    day.getDate(&y, &m, &d);
    if (!day.isValid() || y < 1000 || y > 9999)
        return day.toString(QStringLiteral("dd-MM-yyyy"));
    // By hand: a long report writes one per line, and the calendar's
    // formatting costs more than the rest of the line.
    const char text[10] = {char('0' + d / 10), char('0' + d % 10), '-', char('0' + m / 10), char('0' + m % 10), '-',
                           char('0' + y / 1000), char('0' + y / 100 % 10), char('0' + y / 10 % 10), char('0' + y % 10)};
    return QString::fromLatin1(text, 10);
}

QString reportDateLine(Books &books, const QDate &begin, const QDate &end)
{
    return books.tr(QStringLiteral("Begin Date")) + QStringLiteral(" : ") + reportDay(begin) + QStringLiteral("   ") +
           books.tr(QStringLiteral("End Date")) + QStringLiteral(" : ") + reportDay(end);
}

QString reportRangeRefusal(Books &books, bool byDate, const QDate &begin, const QDate &end, int beginNum, int endNum)
{
    // An invalid date gets the same refusal as a reversed range, and the numbers are ignored when
    // byDate is set.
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

void ReportRowText::clear()
{
    // resize(0) keeps the buffer's room for the next row.
    m_text.resize(0);
    m_empty = true;
}

void ReportRowText::nextCell()
{
    // A tab goes before every cell except the first one after clear.
    if (!m_empty)
        m_text += QLatin1Char('\t');
    m_empty = false;
}

ReportRowText &ReportRowText::cell(QStringView text)
{
    nextCell();
    m_text += text;
    return *this;
}

ReportRowText &ReportRowText::money(double value, int decimals)
{
    nextCell();
    appendReportMoney(m_text, value, decimals);
    return *this;
}

ReportRowText &ReportRowText::number(qint64 value)
{
    nextCell();
    char digits[24];
    const auto r = std::to_chars(digits, digits + sizeof digits, value);
    m_text += QLatin1StringView(digits, r.ptr - digits);
    return *this;
}

ReportRowText &ReportRowText::hidden(qint64 value)
{
    m_text += TNordaRep::kHiddenDataSeparator;
    char digits[24];
    const auto r = std::to_chars(digits, digits + sizeof digits, value);
    m_text += QLatin1StringView(digits, r.ptr - digits);
    return *this;
}

QStringList reportHidden(const QString &lineText)
{
    const qsizetype at = lineText.indexOf(TNordaRep::kHiddenDataSeparator);
    if (at < 0)
        return {};
    // Everything after the first separator, split on it: a row with two hidden values gives a list
    // of two.
    return lineText.mid(at + 1).split(TNordaRep::kHiddenDataSeparator);
}

QString reportCell(const QString &lineText, int f)
{
    const qsizetype at = lineText.indexOf(TNordaRep::kHiddenDataSeparator);
    // The hidden values are cut off first so the last cell comes back bare; a field past the end
    // gives an empty string.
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
