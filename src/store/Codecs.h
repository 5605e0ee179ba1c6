#pragma once

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVector>
#include <QtGlobal>

#include <array>

namespace orv {

// ---- Date-times inside binary blocks ------------------------------------
// Days since 30 Dec 1899, the fraction being the time of day. Below zero the
// integer part still names the day and the fraction's absolute value still
// counts forward from midnight (-1.25 is 29 Dec 1899 06:00). Wall time only:
// no timezone is applied either way.

// 0 when the date is invalid.
double toDateTimeDouble(const QDateTime &dt);
// Midnight of the day; 0 for an invalid date.
double toDateTimeDouble(const QDate &d);
// Invalid for a value that is not finite or lies outside 0001-01-01 .. 9999-12-31.
// A wall time that daylight saving skips locally comes back moved forward by
// the gap, on the same date.
QDateTime fromDateTimeDouble(double value);
QDate dateFromDouble(double value);

// ---- Little-endian primitives -------------------------------------------
// Reading outside the array gives 0; writing outside changes nothing and
// returns false.

qint32 readInt32(const QByteArray &bytes, int offset);
quint16 readUInt16(const QByteArray &bytes, int offset);
quint8 readUInt8(const QByteArray &bytes, int offset);
double readDouble(const QByteArray &bytes, int offset);

bool writeInt32(QByteArray &bytes, int offset, qint32 value);
bool writeUInt16(QByteArray &bytes, int offset, quint16 value);
bool writeUInt8(QByteArray &bytes, int offset, quint8 value);
bool writeDouble(QByteArray &bytes, int offset, double value);

// ---- Short strings ------------------------------------------------------
// One length byte, then the text, zero-padded to `width` bytes. The text is
// kept as UTF-8 so Arabic names survive; the capacity of width-1 therefore
// counts bytes, and a text that does not fit is cut at the last whole
// character. The length byte is trusted only up to width-1, since a damaged
// block may claim more.

// Empty when the field does not lie inside the array.
QString readShortString(const QByteArray &bytes, int offset, int width);
// False, with nothing written, when the field does not lie inside the array
// or width < 1.
bool writeShortString(QByteArray &bytes, int offset, int width, const QString &text);

// ---- Per-store arrays (ByteArray 800) -----------------------------------

class StoreArray {
public:
    static constexpr int kStores = 100;
    static constexpr int kBytes = kStores * 8;

    // 0 outside 0..99 (a document without a store holds -1).
    double at(int store) const;
    // False, with nothing changed, outside 0..99.
    bool set(int store, double value);
    bool add(int store, double delta);
    // Sum of the first `storesInUse` elements (clamped to 0..100).
    double sum(int storesInUse) const;

    // Exactly 800 bytes.
    QByteArray toBytes() const;
    // A short or empty blob (a record written before the field held data)
    // gives 0 for the missing elements; bytes past 800 are ignored.
    static StoreArray fromBytes(const QByteArray &bytes);

    bool operator==(const StoreArray &o) const = default;

private:
    std::array<double, kStores> m_values{};
};

// ---- Sub-account list (FileAcc.Subs) ------------------------------------

constexpr int kMaxSubs = 1000;
constexpr int kSubsBytes = kMaxSubs * 2;

// The first `count` entries; count is clamped to 0..1000 and to what the blob holds.
QVector<int> decodeSubs(const QByteArray &bytes, int count);
// Exactly 2000 bytes, unused slots zero. False, with *out untouched, for more
// than 1000 entries or an entry outside 0..65535 (a 16-bit slot cannot hold it).
bool encodeSubs(const QVector<int> &subs, QByteArray *out);

// ---- User rights (FileUsr.Permissions) ----------------------------------

class Permissions {
public:
    static constexpr int kRights = 1000;

    // False outside 0..999.
    bool has(int right) const;
    // False, with nothing changed, outside 0..999.
    bool set(int right, bool granted);
    void setAll(bool granted);

    // Exactly 1000 bytes of 1 or 0.
    QByteArray toBytes() const;
    // Rights missing from a short blob are refused; any non-zero byte grants.
    static Permissions fromBytes(const QByteArray &bytes);

    bool operator==(const Permissions &o) const = default;

private:
    std::array<bool, kRights> m_granted{};
};

// ---- Package contents (FilePack.Items / FilePack.Qty) -------------------

struct PackList {
    static constexpr int kMaxItems = 100;
    static constexpr int kBytes = kMaxItems * 4;

    QVector<int> items; // product Seqs
    QVector<int> qty;   // quantity of the item at the same position

    // Two blobs of exactly 400 bytes. False, with the outputs untouched, for
    // more than 100 items, a qty list of another length, or an item Seq of 0
    // or less (a 0 ends the stored list, so everything after it would be lost).
    bool encode(QByteArray *itemsBytes, QByteArray *qtyBytes) const;
    // The list ends at the first zero Seq or after 100 entries; a quantity
    // missing from a short blob is 0.
    static PackList decode(const QByteArray &itemsBytes, const QByteArray &qtyBytes);

    bool operator==(const PackList &o) const = default;
};

} // namespace orv
