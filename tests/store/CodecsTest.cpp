/*
 * Tests the store's byte-level codecs: date-times as day-count doubles, little-endian reads and
 * writes of fixed width, short strings with a length prefix, and the fixed-size blobs behind
 * StoreArray, the subs list, Permissions and PackList. Each group checks exact byte layouts
 * against hand-built buffers and then round-trips them, so a layout change shows up as a byte
 * mismatch. The out-of-range cases check the common rules: a read past the end gives zero or an
 * empty string, and a refused write leaves the buffer unchanged. One test switches the process
 * time zone through LocalZone, which puts it back on destruction.
 */
#include "store/Codecs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ctime>
#include <limits>

using namespace orv;

namespace {

// Builds a buffer from byte values; each int keeps only its low eight bits through quint8, so 0xFE
// and -2 give the same byte.
QByteArray bytesOf(std::initializer_list<int> values)
{
    QByteArray b;
    for (int v : values)
        b.append(char(quint8(v)));
    return b;
}

// All-zero buffer of n bytes, used as the blank starting image for both the writes and the
// expected bytes.
QByteArray zeros(int n) { return QByteArray(n, '\0'); }

} // namespace

// ---- Date-times -------------------------------------------------------------

struct DateCase {
    // Integer part counts days from day 0 (the first case's date); the fraction's size is the
    // share of that day, so 0.25 is 06:00.
    double value;
    QDateTime dateTime;
};

TEST(DateTimeDouble, KnownValuesBothWays)
{
    // Every pair is checked in both directions. Worked example: 2.75 is day 2 plus 0.75 of 24
    // hours, which is 18:00. For -1.25 the day is -1, and the 0.25 still counts forward from that
    // midnight to 06:00; it does not count back from midnight. -693593 is the lowest value that
    // converts, because -693594 is rejected below.
    const DateCase cases[] = {
        {0.0, QDateTime(QDate(1899, 12, 30), QTime(0, 0))},
        {2.75, QDateTime(QDate(1900, 1, 1), QTime(18, 0))},
        {45658.0, QDateTime(QDate(2025, 1, 1), QTime(0, 0))},
        {45658.5, QDateTime(QDate(2025, 1, 1), QTime(12, 0))},
        {-1.25, QDateTime(QDate(1899, 12, 29), QTime(6, 0))},
        {-2.0, QDateTime(QDate(1899, 12, 28), QTime(0, 0))},
        {0.25, QDateTime(QDate(1899, 12, 30), QTime(6, 0))},
        {-693593.0, QDateTime(QDate(1, 1, 1), QTime(0, 0))},
    };
    for (const DateCase &c : cases) {
        // Tags any failure inside the loop with the case's value, so the failing row can be
        // identified.
        SCOPED_TRACE(c.value);
        EXPECT_EQ(fromDateTimeDouble(c.value), c.dateTime);
        // EXPECT_DOUBLE_EQ allows a few ULPs, so the reverse conversion may round slightly but
        // must land on the same value.
        EXPECT_DOUBLE_EQ(toDateTimeDouble(c.dateTime), c.value);
    }
}

TEST(DateTimeDouble, NegativeFractionBelowOneDayStillCountsForward)
{
    // Integer part 0: the day is 30 Dec 1899 and the time runs forward.
    EXPECT_EQ(fromDateTimeDouble(-0.5), QDateTime(QDate(1899, 12, 30), QTime(12, 0)));
    // The integer part -3 picks three days before day 0; the fraction's magnitude, 0.75, gives
    // 18:00 on that day.
    EXPECT_EQ(fromDateTimeDouble(-3.75), QDateTime(QDate(1899, 12, 27), QTime(18, 0)));
}

TEST(DateTimeDouble, RoundTripsToTheMillisecond)
{
    // Covers millisecond precision from the first day of year 1 to the last millisecond of year
    // 9999. It also covers the last millisecond before day 0, where the stored value is negative
    // and its fraction has to be read forward.
    const QDateTime cases[] = {
        QDateTime(QDate(2025, 3, 15), QTime(13, 45, 12, 345)),
        QDateTime(QDate(2025, 3, 15), QTime(23, 59, 59, 999)),
        QDateTime(QDate(1899, 12, 29), QTime(23, 59, 59, 999)),
        QDateTime(QDate(1899, 12, 30), QTime(0, 0, 0, 1)),
        QDateTime(QDate(1800, 6, 1), QTime(8, 0, 0, 7)),
        QDateTime(QDate(1, 1, 1), QTime(0, 0, 0, 1)),
        QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59, 999)),
    };
    for (const QDateTime &dt : cases) {
        SCOPED_TRACE(dt.toString(Qt::ISODateWithMs).toStdString());
        // Date and time are compared separately, so only the wall-clock fields must match,
        // whatever time spec the result carries.
        const QDateTime back = fromDateTimeDouble(toDateTimeDouble(dt));
        EXPECT_EQ(back.date(), dt.date());
        EXPECT_EQ(back.time(), dt.time());
    }
}

TEST(DateTimeDouble, DateOnlyConversions)
{
    // A bare QDate converts to a whole number of days; the day before day 0 gives -1.0.
    EXPECT_DOUBLE_EQ(toDateTimeDouble(QDate(2025, 1, 1)), 45658.0);
    EXPECT_DOUBLE_EQ(toDateTimeDouble(QDate(1899, 12, 29)), -1.0);
    // dateFromDouble drops the fraction toward zero: 45658.99 stays on day 45658, and -1.9 stays
    // on day -1 instead of moving to day -2.
    EXPECT_EQ(dateFromDouble(45658.99), QDate(2025, 1, 1));
    EXPECT_EQ(dateFromDouble(-1.9), QDate(1899, 12, 29));
}

TEST(DateTimeDouble, LessThanHalfAMillisecondBeforeMidnightIsTheNextDay)
{
    // 1 - 1e-10 is day 0 plus a fraction that rounds to a full 86,400,000 ms. That full day is
    // carried into the next date at 00:00 instead of giving 24:00 or an invalid time.
    EXPECT_EQ(fromDateTimeDouble(1.0 - 1e-10), QDateTime(QDate(1899, 12, 31), QTime(0, 0)));
    // -1.9999999999 has integer part -1 and fraction 0.9999999999. The fraction rounds up to a
    // whole day, so day -1 plus one day gives day 0 at 00:00.
    EXPECT_EQ(fromDateTimeDouble(-1.0 - (1.0 - 1e-10)), QDateTime(QDate(1899, 12, 30), QTime(0, 0)));
}

TEST(DateTimeDouble, InvalidValuesAndInvalidInputs)
{
    // NaN, both infinities, a far-too-large count, one day below the lowest valid value, and one
    // day past the last day reached in the round-trip test. Each must give an invalid result
    // instead of a clamped one.
    const double bad[] = {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                          -std::numeric_limits<double>::infinity(), 1e12, -693594.0, 2958466.0};
    for (double v : bad) {
        SCOPED_TRACE(v);
        EXPECT_FALSE(fromDateTimeDouble(v).isValid());
        EXPECT_FALSE(dateFromDouble(v).isValid());
    }
    // Invalid inputs convert to 0.0, the same value as day 0 at midnight, so the result alone
    // cannot tell the two apart.
    EXPECT_EQ(toDateTimeDouble(QDateTime()), 0.0);
    EXPECT_EQ(toDateTimeDouble(QDate()), 0.0);
}

// Switches the process's local zone for one test and restores it.
class LocalZone {
public:
    // Records whether TZ was set and its old value before overwriting it, so the destructor can
    // tell an unset variable from an empty one.
    explicit LocalZone(const char *zone) : m_had(qEnvironmentVariableIsSet("TZ")), m_old(qgetenv("TZ"))
    {
        qputenv("TZ", zone);
        // tzset makes the C runtime read TZ again, so the new zone affects local-time conversions
        // in this process.
        tzset();
    }
    ~LocalZone()
    {
        // Restores the old value, or removes TZ when it was not set, and calls tzset again so
        // later tests see the original zone.
        if (m_had)
            qputenv("TZ", m_old);
        else
            qunsetenv("TZ");
        tzset();
    }

private:
    bool m_had;
    QByteArray m_old;
};

TEST(DateTimeDouble, MidnightSkippedByDaylightSavingKeepsItsDate)
{
    // Sao Paulo skipped 4 Nov 2018 00:00-01:00 (Amman and Damascus have done the same).
    LocalZone zone("America/Sao_Paulo");
    // The date must still give its exact day count, even though local midnight does not exist on
    // that day.
    const double value = toDateTimeDouble(QDate(2018, 11, 4));
    EXPECT_DOUBLE_EQ(value, 43408.0);
    EXPECT_EQ(dateFromDouble(value), QDate(2018, 11, 4));
    // Half an hour into the day falls inside the skipped hour. The result must keep the same date
    // and not drift back to the previous day.
    const QDateTime dt = fromDateTimeDouble(value + 0.5 / 24.0);
    ASSERT_TRUE(dt.isValid());
    EXPECT_EQ(dt.date(), QDate(2018, 11, 4));
    // Any time at or after 00:30 is accepted, because the gap has no local 00:30 to return.
    EXPECT_GE(dt.time(), QTime(0, 30));
    // A wall time typed in the gap is stored as typed.
    EXPECT_DOUBLE_EQ(toDateTimeDouble(QDateTime(QDate(2018, 11, 4), QTime(0, 30))), value + 0.5 / 24.0);
}

// ---- Primitives -------------------------------------------------------------

TEST(Primitives, ReadLittleEndian)
{
    const QByteArray b = bytesOf({0x78, 0x56, 0x34, 0x12, 0xFE, 0xFF, 0xFF, 0xFF});
    // 78 56 34 12 read low byte first is 0x12345678, and FE FF FF FF is -2 in two's complement.
    EXPECT_EQ(readInt32(b, 0), 0x12345678);
    EXPECT_EQ(readInt32(b, 4), -2);
    // Reads need no alignment: offset 1 takes 0x56 then 0x34, giving 0x3456.
    EXPECT_EQ(readUInt16(b, 1), 0x3456);
    EXPECT_EQ(readUInt16(b, 6), 0xFFFF);
    EXPECT_EQ(readUInt8(b, 4), 0xFE);

    // The IEEE 754 double 1.0 has the bit pattern 0x3FF0000000000000, stored lowest byte first;
    // -2.5 below is 0xC004000000000000.
    const QByteArray one = bytesOf({0, 0, 0, 0, 0, 0, 0xF0, 0x3F});
    EXPECT_EQ(readDouble(one, 0), 1.0);
    const QByteArray minusTwoAndHalf = bytesOf({0, 0, 0, 0, 0, 0, 0x04, 0xC0});
    EXPECT_EQ(readDouble(minusTwoAndHalf, 0), -2.5);
}

TEST(Primitives, ReadOutsideGivesZero)
{
    const QByteArray b = bytesOf({1, 2, 3, 4, 5, 6, 7, 8});
    // Offset 5 plus 4 bytes passes the end of the 8-byte buffer, so the whole read is refused and
    // gives 0, with no partial value.
    EXPECT_EQ(readInt32(b, 5), 0);
    EXPECT_EQ(readInt32(b, -1), 0);
    EXPECT_EQ(readUInt16(b, 7), 0);
    EXPECT_EQ(readUInt8(b, 8), 0);
    EXPECT_EQ(readDouble(b, 1), 0.0);
    EXPECT_EQ(readInt32(QByteArray(), 0), 0);
    // Offset plus width would overflow int here, and the read must still give 0.
    EXPECT_EQ(readInt32(b, std::numeric_limits<int>::max()), 0);
}

TEST(Primitives, WriteLittleEndian)
{
    QByteArray b = zeros(16);
    // -2 at offset 1 fills bytes 1-4 with FE FF FF FF, and 0xBEEF below lands as EF BE at bytes
    // 5-6.
    EXPECT_TRUE(writeInt32(b, 1, -2));
    EXPECT_TRUE(writeUInt16(b, 5, 0xBEEF));
    EXPECT_TRUE(writeUInt8(b, 7, 0x9A));
    EXPECT_TRUE(writeDouble(b, 8, 1.0));
    EXPECT_EQ(b, bytesOf({0, 0xFE, 0xFF, 0xFF, 0xFF, 0xEF, 0xBE, 0x9A, 0, 0, 0, 0, 0, 0, 0xF0, 0x3F}));
}

TEST(Primitives, WriteOutsideChangesNothing)
{
    const QByteArray original = bytesOf({1, 2, 3, 4, 5, 6});
    QByteArray b = original;
    // 3 + 4 = 7 bytes are needed but there are only 6; every refusal returns false.
    EXPECT_FALSE(writeInt32(b, 3, 7));
    EXPECT_FALSE(writeInt32(b, -1, 7));
    EXPECT_FALSE(writeUInt16(b, 5, 7));
    EXPECT_FALSE(writeUInt8(b, 6, 7));
    // A double needs 8 bytes and the buffer has only 6, so even offset 0 is refused.
    EXPECT_FALSE(writeDouble(b, 0, 7.0));
    // The refused writes changed no byte at all.
    EXPECT_EQ(b, original);
}

// ---- Short strings ------------------------------------------------------------

TEST(ShortString, WritesLengthTextAndZeroPadding)
{
    // The 'x' filler shows the field is exactly 6 bytes from offset 1: length byte, text, zero
    // padding, and the last 'x' untouched.
    QByteArray b(8, 'x');
    ASSERT_TRUE(writeShortString(b, 1, 6, QStringLiteral("abc")));
    // The literal is split after \x03 so that the a, b and c of "abc" are not taken as more hex
    // digits of the escape.
    EXPECT_EQ(b, QByteArray("x\x03" "abc\0\0x", 8));
    EXPECT_EQ(readShortString(b, 1, 6), QStringLiteral("abc"));
}

TEST(ShortString, OverwritingClearsTheOldTail)
{
    QByteArray b = zeros(6);
    ASSERT_TRUE(writeShortString(b, 0, 6, QStringLiteral("abcde")));
    // A shorter text zeroes the rest of the field, so no stale bytes of the old text remain.
    ASSERT_TRUE(writeShortString(b, 0, 6, QStringLiteral("z")));
    EXPECT_EQ(b, QByteArray("\x01z\0\0\0\0", 6));
    // An empty string writes length 0 and clears the whole field.
    ASSERT_TRUE(writeShortString(b, 0, 6, QString()));
    EXPECT_EQ(b, zeros(6));
}

TEST(ShortString, LongTextIsCutToWidthMinusOne)
{
    QByteArray b = zeros(6);
    // A 6-byte field holds the length byte plus at most 5 text bytes, so "abcdefgh" is cut to
    // "abcde" with length 5.
    ASSERT_TRUE(writeShortString(b, 0, 6, QStringLiteral("abcdefgh")));
    EXPECT_EQ(b, QByteArray("\x05" "abcde", 6));
    EXPECT_EQ(readShortString(b, 0, 6), QStringLiteral("abcde"));
}

TEST(ShortString, DamagedLengthByteIsCappedAtWidthMinusOne)
{
    // The length byte claims 255 but the read caps it at width - 1: width 4 gives three
    // characters, and width 1 leaves room only for the length byte, so the result is empty.
    const QByteArray b("\xFF" "abcdefgh", 9);
    EXPECT_EQ(readShortString(b, 0, 4), QStringLiteral("abc"));
    EXPECT_EQ(readShortString(b, 0, 1), QString());
}

TEST(ShortString, ArabicRoundTripsAsUtf8)
{
    const QString name = QStringLiteral(u"محمد");
    QByteArray b = zeros(12);
    ASSERT_TRUE(writeShortString(b, 0, 12, name));
    // Four Arabic letters take two UTF-8 bytes each, so the length byte is 8 and the last three
    // bytes of the 12-byte field are padding.
    EXPECT_EQ(b, bytesOf({8, 0xD9, 0x85, 0xD8, 0xAD, 0xD9, 0x85, 0xD8, 0xAF, 0, 0, 0}));
    EXPECT_EQ(readShortString(b, 0, 12), name);
}

TEST(ShortString, CutNeverSplitsACharacter)
{
    struct Case {
        QString text;
        int width;
        QByteArray expected;
    };
    const Case cases[] = {
        // Capacity 5: two Arabic letters (4 bytes); the third would need bytes 5-6.
        {QStringLiteral(u"محمد"), 6, bytesOf({4, 0xD9, 0x85, 0xD8, 0xAD, 0})},
        {QStringLiteral(u"محمد"), 8, bytesOf({6, 0xD9, 0x85, 0xD8, 0xAD, 0xD9, 0x85, 0})},
        // A 4-byte character (outside the BMP) that does not fit is left out whole.
        {QStringLiteral(u"a😀"), 5, bytesOf({1, 'a', 0, 0, 0})},
        {QStringLiteral(u"a😀"), 6, bytesOf({5, 'a', 0xF0, 0x9F, 0x98, 0x80})},
        {QStringLiteral(u"م"), 2, bytesOf({0, 0})},
    };
    // Each case writes into a field of exactly its width, so every byte, the padding included, is
    // compared.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString() + " width " + std::to_string(c.width));
        QByteArray b = zeros(c.width);
        ASSERT_TRUE(writeShortString(b, 0, c.width, c.text));
        EXPECT_EQ(b, c.expected);
        // The read-back text must be a prefix of the original, so the cut never leaves a half
        // character to decode.
        EXPECT_TRUE(c.text.startsWith(readShortString(b, 0, c.width)));
    }
}

TEST(ShortString, WidthAbove256StillHoldsAtMost255Bytes)
{
    QByteArray b = zeros(300);
    // A single length byte can count only up to 255, so a 300-byte field takes 255 text bytes and
    // 44 zero bytes: 1 + 255 + 44 = 300.
    ASSERT_TRUE(writeShortString(b, 0, 300, QString(400, QLatin1Char('q'))));
    EXPECT_EQ(quint8(b.at(0)), 255);
    EXPECT_EQ(b.mid(1, 255), QByteArray(255, 'q'));
    EXPECT_EQ(b.mid(256), zeros(44));
    EXPECT_EQ(readShortString(b, 0, 300), QString(255, QLatin1Char('q')));
}

TEST(ShortString, FieldOutsideTheArray)
{
    const QByteArray original("\x02" "ab\0", 4);
    QByteArray b = original;
    // Offset 1 plus width 4 needs 5 bytes of a 4-byte buffer; width 0 below has no room even for
    // the length byte.
    EXPECT_FALSE(writeShortString(b, 1, 4, QStringLiteral("x")));
    EXPECT_FALSE(writeShortString(b, -1, 2, QStringLiteral("x")));
    EXPECT_FALSE(writeShortString(b, 0, 0, QStringLiteral("x")));
    EXPECT_EQ(b, original);
    // Reads of the same out-of-range fields give an empty string.
    EXPECT_EQ(readShortString(b, 1, 4), QString());
    EXPECT_EQ(readShortString(b, 0, 5), QString());
    EXPECT_EQ(readShortString(b, 0, 0), QString());
}

// ---- StoreArray -----------------------------------------------------------------

TEST(StoreArray, ToBytesIs800LittleEndianDoubles)
{
    // StoreArray holds one double per store. Element i sits at byte 8 * i, so index 3 is at 24 and
    // index 99 at 792, for 800 bytes in all.
    StoreArray a;
    ASSERT_TRUE(a.set(0, 1.0));
    ASSERT_TRUE(a.set(3, -2.5));
    ASSERT_TRUE(a.set(99, 2.0));
    QByteArray expected = zeros(800);
    expected.replace(0, 8, bytesOf({0, 0, 0, 0, 0, 0, 0xF0, 0x3F}));
    expected.replace(24, 8, bytesOf({0, 0, 0, 0, 0, 0, 0x04, 0xC0}));
    expected.replace(792, 8, bytesOf({0, 0, 0, 0, 0, 0, 0x00, 0x40}));
    EXPECT_EQ(a.toBytes(), expected);
    // Decoding the expected bytes must give back an equal array, so the layout round-trips.
    EXPECT_EQ(StoreArray::fromBytes(expected), a);
}

TEST(StoreArray, ShortBlobGivesZerosForMissingElements)
{
    // One whole double (2.0) and half of the next.
    const QByteArray blob = bytesOf({0, 0, 0, 0, 0, 0, 0x00, 0x40, 0, 0, 0xF0, 0x3F});
    // Only the first 8 bytes make a whole element; the trailing 4 bytes are ignored, so element 1
    // reads 0.0 and not a partial value.
    const StoreArray a = StoreArray::fromBytes(blob);
    EXPECT_EQ(a.at(0), 2.0);
    EXPECT_EQ(a.at(1), 0.0);
    EXPECT_EQ(a.sum(StoreArray::kStores), 2.0);
    // An empty blob decodes to the same value as a default-constructed array.
    EXPECT_EQ(StoreArray::fromBytes(QByteArray()), StoreArray());
}

TEST(StoreArray, BytesPast800AreIgnored)
{
    QByteArray blob = zeros(808);
    writeDouble(blob, 792, 5.0);
    // This double sits past the 100th element; fromBytes ignores it and toBytes gives back exactly
    // the first 800 bytes.
    writeDouble(blob, 800, 7.0);
    const StoreArray a = StoreArray::fromBytes(blob);
    EXPECT_EQ(a.at(99), 5.0);
    EXPECT_EQ(a.toBytes(), blob.left(800));
}

TEST(StoreArray, IndexesOutsideTheStoresAreRefused)
{
    StoreArray a;
    // Refused set and add calls return false and leave the array equal to a default one.
    EXPECT_FALSE(a.set(-1, 1.0));
    EXPECT_FALSE(a.set(100, 1.0));
    EXPECT_FALSE(a.add(100, 1.0));
    EXPECT_EQ(a, StoreArray());
    ASSERT_TRUE(a.set(0, 4.0));
    // Reads outside 0-99 give 0.0, even though store 0 now holds a value.
    EXPECT_EQ(a.at(-1), 0.0);
    EXPECT_EQ(a.at(100), 0.0);
}

TEST(StoreArray, AddAndSumOverStoresInUse)
{
    StoreArray a;
    a.set(0, 1.5);
    a.add(1, 2.0);
    a.add(1, 0.25);
    a.set(2, 10.0);
    a.set(99, 100.0);
    EXPECT_EQ(a.at(1), 2.25);
    // sum(n) adds the first n stores: sum(2) = 1.5 + 2.25 = 3.75, and sum(3) adds 10 for 13.75.
    // Zero or negative n gives 0, and n above the store count covers all of them: 13.75 + 100 =
    // 113.75.
    EXPECT_EQ(a.sum(2), 3.75);
    EXPECT_EQ(a.sum(3), 13.75);
    EXPECT_EQ(a.sum(0), 0.0);
    EXPECT_EQ(a.sum(-5), 0.0);
    EXPECT_EQ(a.sum(1000), 113.75);
}

// ---- Subs -------------------------------------------------------------------------

TEST(Subs, DecodeHandBuiltBlob)
{
    QByteArray blob = zeros(2000);
    // Each slot is an unsigned 16-bit little-endian value: 01 00 is 1, FF FF is 65535 and 34 12 is
    // 0x1234, across 1000 slots in 2000 bytes.
    blob.replace(0, 6, bytesOf({0x01, 0x00, 0xFF, 0xFF, 0x34, 0x12}));
    // The count says how many slots to decode; zero or a negative count gives an empty list.
    EXPECT_EQ(decodeSubs(blob, 3), (QVector<int>{1, 65535, 0x1234}));
    EXPECT_EQ(decodeSubs(blob, 1), (QVector<int>{1}));
    EXPECT_EQ(decodeSubs(blob, 0), QVector<int>());
    EXPECT_EQ(decodeSubs(blob, -4), QVector<int>());
}

TEST(Subs, CountIsClampedToTheLimitAndTheBlob)
{
    const QByteArray shortBlob = bytesOf({7, 0, 8, 0, 9});
    // Five bytes hold only two whole slots, so the count of 5 gives 7 and 8, and the odd fifth
    // byte is ignored.
    EXPECT_EQ(decodeSubs(shortBlob, 5), (QVector<int>{7, 8}));
    EXPECT_EQ(decodeSubs(QByteArray(), 10), QVector<int>());
    // 2100 bytes would hold 1050 slots, but the result is capped at the 1000-slot limit.
    EXPECT_EQ(decodeSubs(QByteArray(2100, '\x01'), 5000).size(), 1000);
}

TEST(Subs, EncodeIsExactly2000Bytes)
{
    QByteArray out;
    // Encoding always produces the full 2000 bytes, with unused slots zero; an empty list gives
    // all zeros.
    ASSERT_TRUE(encodeSubs({1, 65535, 0x1234}, &out));
    QByteArray expected = zeros(2000);
    expected.replace(0, 6, bytesOf({0x01, 0x00, 0xFF, 0xFF, 0x34, 0x12}));
    EXPECT_EQ(out, expected);

    ASSERT_TRUE(encodeSubs({}, &out));
    EXPECT_EQ(out, zeros(2000));
}

TEST(Subs, ThousandEntriesFitAndRoundTrip)
{
    QVector<int> subs;
    for (int i = 0; i < 1000; ++i)
        subs.append(i * 65 + 1);
    QByteArray out;
    ASSERT_TRUE(encodeSubs(subs, &out));
    EXPECT_EQ(out.size(), 2000);
    EXPECT_EQ(readUInt16(out, 1998), 999 * 65 + 1);
    EXPECT_EQ(decodeSubs(out, 1000), subs);
}

TEST(Subs, RefusesWhatTheSlotsCannotHold)
{
    // 1001 entries overflow the slots, 65536 does not fit in 16 bits, and -1 is negative; each
    // must be refused.
    const QVector<QVector<int>> bad = {
        QVector<int>(1001, 1),
        {1, 65536},
        {-1},
    };
    for (const QVector<int> &subs : bad) {
        SCOPED_TRACE(subs.size());
        // The output is pre-filled so the test can show that a refused encode leaves it exactly as
        // it was.
        QByteArray out("untouched");
        EXPECT_FALSE(encodeSubs(subs, &out));
        EXPECT_EQ(out, QByteArray("untouched"));
    }
}

// ---- Permissions --------------------------------------------------------------------

TEST(Permissions, FromBytesAnyNonZeroGrantsAndShortBlobRefusesTheRest)
{
    // A 3-byte blob: any non-zero byte (here 7) grants the right, and every right past the blob's
    // end is refused.
    const Permissions p = Permissions::fromBytes(bytesOf({1, 0, 7}));
    EXPECT_TRUE(p.has(0));
    EXPECT_FALSE(p.has(1));
    EXPECT_TRUE(p.has(2));
    for (int r = 3; r < Permissions::kRights; ++r)
        ASSERT_FALSE(p.has(r)) << r;

    QByteArray expected = zeros(1000);
    expected[0] = 1;
    expected[2] = 1;
    // toBytes always gives 1000 bytes of 0 or 1, so the 7 comes back as 1.
    EXPECT_EQ(p.toBytes(), expected);
}

TEST(Permissions, SetAndBytes)
{
    Permissions p;
    ASSERT_TRUE(p.set(5, true));
    ASSERT_TRUE(p.set(999, true));
    // Setting a granted right to false clears it again.
    ASSERT_TRUE(p.set(5, false));
    ASSERT_TRUE(p.set(6, true));
    QByteArray expected = zeros(1000);
    expected[6] = 1;
    expected[999] = 1;
    EXPECT_EQ(p.toBytes(), expected);
    EXPECT_EQ(Permissions::fromBytes(expected), p);
}

TEST(Permissions, RightsOutsideTheRangeAreNeverGranted)
{
    Permissions p;
    p.setAll(true);
    // setAll writes a 1 into every one of the 1000 right bytes, and setAll(false) clears them all.
    EXPECT_EQ(p.toBytes(), QByteArray(1000, '\x01'));
    EXPECT_FALSE(p.has(-1));
    EXPECT_FALSE(p.has(1000));
    // A right outside 0-999 cannot be set: the call returns false, and has() for it stays false.
    EXPECT_FALSE(p.set(1000, true));
    EXPECT_FALSE(p.set(-1, true));
    p.setAll(false);
    EXPECT_EQ(p.toBytes(), zeros(1000));
    // Bytes past 1000 do not grant anything.
    EXPECT_EQ(Permissions::fromBytes(QByteArray(1200, '\x01')).toBytes(), QByteArray(1000, '\x01'));
}

// ---- PackList ---------------------------------------------------------------------------

TEST(PackList, EncodeToTwo400ByteBlobs)
{
    // Two parallel lists, item seqs and quantities, each encoded as up to 100 little-endian int32
    // values in a 400-byte blob. 70000 is 0x00011170, giving 70 11 01 00, and a quantity of -1
    // gives FF FF FF FF.
    const PackList list{{5, 70000}, {2, -1}};
    QByteArray items, qty;
    ASSERT_TRUE(list.encode(&items, &qty));
    QByteArray expectedItems = zeros(400);
    expectedItems.replace(0, 8, bytesOf({5, 0, 0, 0, 0x70, 0x11, 0x01, 0x00}));
    QByteArray expectedQty = zeros(400);
    expectedQty.replace(0, 8, bytesOf({2, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}));
    EXPECT_EQ(items, expectedItems);
    EXPECT_EQ(qty, expectedQty);
    EXPECT_EQ(PackList::decode(items, qty), list);
}

TEST(PackList, DecodeStopsAtTheFirstZeroSeq)
{
    QByteArray items = zeros(400);
    // Item 0 in the second slot ends the list, so item 4 after it and the matching quantities are
    // dropped.
    items.replace(0, 12, bytesOf({9, 0, 0, 0, 0, 0, 0, 0, 4, 0, 0, 0}));
    QByteArray qty = zeros(400);
    qty.replace(0, 12, bytesOf({3, 0, 0, 0, 1, 0, 0, 0, 6, 0, 0, 0}));
    const PackList list = PackList::decode(items, qty);
    EXPECT_EQ(list.items, QVector<int>{9});
    EXPECT_EQ(list.qty, QVector<int>{3});
}

TEST(PackList, DecodeFullListAndShortQtyBlob)
{
    // 404 bytes hold 101 items, but decoding stops at 100.
    QByteArray items(404, '\0');
    for (int i = 0; i < 101; ++i)
        writeInt32(items, i * 4, i + 1);
    // Only one quantity is present; the missing ones read as 0, yet the quantity list still has as
    // many entries as the item list.
    const QByteArray qty = bytesOf({4, 0, 0, 0});
    const PackList list = PackList::decode(items, qty);
    ASSERT_EQ(list.items.size(), 100);
    EXPECT_EQ(list.items.last(), 100);
    ASSERT_EQ(list.qty.size(), 100);
    EXPECT_EQ(list.qty[0], 4);
    EXPECT_EQ(list.qty[1], 0);
    EXPECT_EQ(PackList::decode(QByteArray(), QByteArray()), PackList());
}

TEST(PackList, EncodeRefusesWhatCannotBeStored)
{
    PackList tooMany;
    tooMany.items = QVector<int>(101, 1);
    tooMany.qty = QVector<int>(101, 1);
    // Refused lists: 101 entries, lists of unequal length, a zero item in the middle (decoding
    // would stop at it), and a negative item.
    const PackList cases[] = {
        tooMany,
        {{1, 2}, {1}},
        {{1, 0, 3}, {1, 1, 1}},
        {{-4}, {1}},
    };
    for (const PackList &c : cases) {
        SCOPED_TRACE(c.items.size());
        // Pre-filled outputs show that a refused encode writes neither blob.
        QByteArray items("keep"), qty("keep");
        EXPECT_FALSE(c.encode(&items, &qty));
        EXPECT_EQ(items, QByteArray("keep"));
        EXPECT_EQ(qty, QByteArray("keep"));
    }

    // Exactly 100 entries fit, and they round-trip through decode.
    PackList full;
    full.items = QVector<int>(100, 8);
    full.qty = QVector<int>(100, 2);
    QByteArray items, qty;
    ASSERT_TRUE(full.encode(&items, &qty));
    EXPECT_EQ(PackList::decode(items, qty), full);
}
