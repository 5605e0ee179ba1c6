/*
 * Converts between in-memory values and the fixed-width little-endian byte layouts of stored
 * records. Date-times are doubles counting days from 1899-12-30, with the time of day as the
 * fraction; alongside them are bounds-checked integer and double fields, length-prefixed UTF-8
 * short strings, and fixed blocks of store values, sub numbers, rights flags and packed item
 * lists. Every field read or write goes through fits(), so a bad offset yields zero or false
 * instead of touching memory outside the buffer. fromDateTimeDouble and dateFromDouble share
 * splitDateTimeDouble for the range check and rounding.
 */
#include "Codecs.h"

#include <QtEndian>

#include <bit>
#include <cmath>
#include <cstring>

namespace orv {

namespace {

constexpr qint64 kMsPerDay = 86400000;
// 0001-01-01 and 9999-12-31: the range the stored format has ever held.
constexpr qint64 kFirstDay = -693593;
constexpr qint64 kLastDay = 2958465;

// Day zero of the double format, computed once on first use and reused by every conversion.
qint64 epochJulianDay()
{
    static const qint64 jd = QDate(1899, 12, 30).toJulianDay();
    return jd;
}

// Written as size <= bytes.size() - offset so that offset + size cannot overflow int; for a
// 10-byte buffer, offset 8 and size 4 fail because 4 > 2.
bool fits(const QByteArray &bytes, int offset, int size)
{
    return offset >= 0 && size >= 0 && size <= bytes.size() - offset;
}

template<typename T>
T readLe(const QByteArray &bytes, int offset)
{
    // A read that does not fit yields zero, so callers cannot tell a short buffer from a stored
    // zero.
    if (!fits(bytes, offset, int(sizeof(T))))
        return T(0);
    return qFromLittleEndian<T>(bytes.constData() + offset);
}

template<typename T>
bool writeLe(QByteArray &bytes, int offset, T value)
{
    if (!fits(bytes, offset, int(sizeof(T))))
        return false;
    qToLittleEndian<T>(value, bytes.data() + offset);
    return true;
}

// The whole part gives the day and the absolute fraction gives the time counted forward from that
// day's midnight; -1.25 gives day -1, 1899-12-29, and 0.25 of a day, 06:00.
bool splitDateTimeDouble(double value, QDate *date, QTime *time)
{
    if (!std::isfinite(value))
        return false;
    const double whole = std::trunc(value);
    if (whole < double(kFirstDay) || whole > double(kLastDay))
        return false;
    qint64 day = qint64(whole);
    qint64 ms = std::llround(std::fabs(value - whole) * double(kMsPerDay));
    // For example 0.9999999999 rounds to 86400000 ms, which becomes 00:00 on day 1 instead of an
    // invalid time.
    if (ms >= kMsPerDay) { // rounded up to the next midnight
        ms -= kMsPerDay;
        ++day;
    }
    *date = QDate::fromJulianDay(epochJulianDay() + day);
    *time = QTime::fromMSecsSinceStartOfDay(int(ms));
    return true;
}

} // namespace

// ---- Date-times -----------------------------------------------------------

double toDateTimeDouble(const QDateTime &dt)
{
    // date() and time() rather than isValid(): a wall time in a skipped
    // daylight-saving hour is an invalid QDateTime but still a typed time.
    if (!dt.date().isValid())
        return 0.0;
    const qint64 days = dt.date().toJulianDay() - epochJulianDay();
    const int ms = dt.time().isValid() ? dt.time().msecsSinceStartOfDay() : 0;
    const double fraction = double(ms) / double(kMsPerDay);
    // For days before day zero the fraction is subtracted, the mirror of splitDateTimeDouble:
    // 1899-12-29 06:00 gives -1 - 0.25 = -1.25.
    return days >= 0 ? double(days) + fraction : double(days) - fraction;
}

double toDateTimeDouble(const QDate &d)
{
    if (!d.isValid())
        return 0.0;
    return double(d.toJulianDay() - epochJulianDay());
}

QDateTime fromDateTimeDouble(double value)
{
    QDate date;
    QTime time;
    if (!splitDateTimeDouble(value, &date, &time))
        return {};
    QDateTime dt(date, time);
    if (!dt.isValid()) {
        // The wall time falls in an hour that daylight saving skips (in some
        // zones that is midnight): move forward by the gap rather than lose
        // the date.
        const qint64 offsetBefore = QDateTime(date.addDays(-1), time).offsetFromUtc();
        // The wall time is read as if it were UTC, then shifted back by the previous day's offset.
        // With +3600 s before a one-hour jump, a skipped 02:30 becomes 01:30 UTC, which local time
        // shows as 03:30.
        const qint64 asUtc = QDateTime(date, time, Qt::UTC).toMSecsSinceEpoch();
        dt = QDateTime::fromMSecsSinceEpoch(asUtc - offsetBefore * 1000, Qt::LocalTime);
    }
    return dt;
}

QDate dateFromDouble(double value)
{
    QDate date;
    QTime time;
    if (!splitDateTimeDouble(value, &date, &time))
        return {};
    return date;
}

// ---- Primitives -----------------------------------------------------------

qint32 readInt32(const QByteArray &bytes, int offset) { return readLe<qint32>(bytes, offset); }
quint16 readUInt16(const QByteArray &bytes, int offset) { return readLe<quint16>(bytes, offset); }
quint8 readUInt8(const QByteArray &bytes, int offset) { return readLe<quint8>(bytes, offset); }

double readDouble(const QByteArray &bytes, int offset)
{
    return std::bit_cast<double>(readLe<quint64>(bytes, offset));
}

bool writeInt32(QByteArray &bytes, int offset, qint32 value) { return writeLe<qint32>(bytes, offset, value); }
bool writeUInt16(QByteArray &bytes, int offset, quint16 value) { return writeLe<quint16>(bytes, offset, value); }
bool writeUInt8(QByteArray &bytes, int offset, quint8 value) { return writeLe<quint8>(bytes, offset, value); }

bool writeDouble(QByteArray &bytes, int offset, double value)
{
    return writeLe<quint64>(bytes, offset, std::bit_cast<quint64>(value));
}

// ---- Short strings --------------------------------------------------------

QString readShortString(const QByteArray &bytes, int offset, int width)
{
    if (width < 1 || !fits(bytes, offset, width))
        return {};
    // The prefix byte is capped at width - 1 so a corrupt length cannot read past the field; width
    // 11 with a prefix of 200 reads 10 bytes.
    const int length = qMin(int(quint8(bytes.at(offset))), width - 1);
    return QString::fromUtf8(bytes.constData() + offset + 1, length);
}

bool writeShortString(QByteArray &bytes, int offset, int width, const QString &text)
{
    if (width < 1 || !fits(bytes, offset, width))
        return false;
    const QByteArray utf8 = text.toUtf8();
    // The one-byte prefix cannot count past 255, whatever the field width.
    const int capacity = qMin(width - 1, 255);
    int length = qMin(int(utf8.size()), capacity);
    if (length < utf8.size()) {
        // Step back over continuation bytes (10xxxxxx) so the cut falls
        // before the lead byte of the character that does not fit.
        while (length > 0 && (quint8(utf8.at(length)) & 0xC0) == 0x80)
            --length;
    }
    char *field = bytes.data() + offset;
    // The field is zeroed first so bytes from a longer earlier string do not linger after the new
    // text.
    std::memset(field, 0, size_t(width));
    field[0] = char(quint8(length));
    std::memcpy(field + 1, utf8.constData(), size_t(length));
    return true;
}

// ---- StoreArray -----------------------------------------------------------

double StoreArray::at(int store) const
{
    // An out-of-range store reads as 0.0, and set() rejects it, so add() on such an index returns
    // false.
    return store >= 0 && store < kStores ? m_values[size_t(store)] : 0.0;
}

bool StoreArray::set(int store, double value)
{
    if (store < 0 || store >= kStores)
        return false;
    m_values[size_t(store)] = value;
    return true;
}

bool StoreArray::add(int store, double delta)
{
    return set(store, at(store) + delta);
}

double StoreArray::sum(int storesInUse) const
{
    // storesInUse is clamped to 0..kStores, so a negative count sums nothing.
    const int n = qBound(0, storesInUse, kStores);
    double total = 0.0;
    for (int i = 0; i < n; ++i)
        total += m_values[size_t(i)];
    return total;
}

QByteArray StoreArray::toBytes() const
{
    // Each store occupies 8 bytes at index * 8; in fromBytes a buffer too short for a slot gives
    // 0.0 there via readLe.
    QByteArray bytes(kBytes, '\0');
    for (int i = 0; i < kStores; ++i)
        writeDouble(bytes, i * 8, m_values[size_t(i)]);
    return bytes;
}

StoreArray StoreArray::fromBytes(const QByteArray &bytes)
{
    StoreArray a;
    for (int i = 0; i < kStores; ++i)
        a.m_values[size_t(i)] = readDouble(bytes, i * 8);
    return a;
}

// ---- Subs -----------------------------------------------------------------

QVector<int> decodeSubs(const QByteArray &bytes, int count)
{
    // The count is limited by kMaxSubs and by the whole 16-bit values present; a count of 5 with 6
    // bytes gives 3 subs.
    const int n = qMin(qBound(0, count, kMaxSubs), int(bytes.size() / 2));
    QVector<int> subs;
    subs.reserve(n);
    for (int i = 0; i < n; ++i)
        subs.append(readUInt16(bytes, i * 2));
    return subs;
}

bool encodeSubs(const QVector<int> &subs, QByteArray *out)
{
    // Nothing is written to out unless every sub fits in 16 bits and the list is short enough;
    // unused slots stay zero.
    if (subs.size() > kMaxSubs)
        return false;
    QByteArray bytes(kSubsBytes, '\0');
    for (int i = 0; i < subs.size(); ++i) {
        if (subs[i] < 0 || subs[i] > 0xFFFF)
            return false;
        writeUInt16(bytes, i * 2, quint16(subs[i]));
    }
    if (out)
        *out = bytes;
    return true;
}

// ---- Permissions ----------------------------------------------------------

bool Permissions::has(int right) const
{
    return right >= 0 && right < kRights && m_granted[size_t(right)];
}

bool Permissions::set(int right, bool granted)
{
    if (right < 0 || right >= kRights)
        return false;
    m_granted[size_t(right)] = granted;
    return true;
}

void Permissions::setAll(bool granted)
{
    m_granted.fill(granted);
}

QByteArray Permissions::toBytes() const
{
    QByteArray bytes(kRights, '\0');
    for (int i = 0; i < kRights; ++i)
        bytes[i] = m_granted[size_t(i)] ? '\1' : '\0';
    return bytes;
}

Permissions Permissions::fromBytes(const QByteArray &bytes)
{
    Permissions p;
    // Bytes beyond kRights are ignored, and any nonzero byte counts as granted.
    const int n = qMin(int(bytes.size()), kRights);
    for (int i = 0; i < n; ++i)
        p.m_granted[size_t(i)] = bytes.at(i) != '\0';
    return p;
}

// ---- PackList -------------------------------------------------------------

bool PackList::encode(QByteArray *itemsBytes, QByteArray *qtyBytes) const
{
    // Items must be positive because decode treats a zero item as the end of the list, and each
    // item needs a matching quantity.
    if (items.size() > kMaxItems || qty.size() != items.size())
        return false;
    QByteArray ib(kBytes, '\0');
    QByteArray qb(kBytes, '\0');
    for (int i = 0; i < items.size(); ++i) {
        if (items[i] <= 0)
            return false;
        writeInt32(ib, i * 4, items[i]);
        writeInt32(qb, i * 4, qty[i]);
    }
    if (itemsBytes)
        *itemsBytes = ib;
    if (qtyBytes)
        *qtyBytes = qb;
    return true;
}

PackList PackList::decode(const QByteArray &itemsBytes, const QByteArray &qtyBytes)
{
    PackList list;
    for (int i = 0; i < kMaxItems; ++i) {
        const qint32 seq = readInt32(itemsBytes, i * 4);
        // The first zero item ends the list, so an all-zero block decodes to an empty list.
        if (seq == 0)
            break;
        list.items.append(seq);
        list.qty.append(readInt32(qtyBytes, i * 4));
    }
    return list;
}

} // namespace orv
