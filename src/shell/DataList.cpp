/*
 * Reads and writes the list of registered data folders. The list is kept as a 100-slot array in
 * memory and stored as one byte block, with record i at i times the record size. load and save go
 * through fromBytes and toBytes. save writes through QSaveFile, so a failed write leaves the old
 * file in place.
 */
#include "shell/DataList.h"

#include "store/Codecs.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

namespace orv {

DataListEntry DataList::entry(int number) const
{
    // Numbers are 1-based: number 1 is slot 0 and number 100 is slot 99.
    if (number < 1 || number > kCount)
        return {};
    return m_entries[size_t(number - 1)];
}

bool DataList::setEntry(int number, const DataListEntry &e)
{
    if (number < 1 || number > kCount)
        return false;
    m_entries[size_t(number - 1)] = e;
    return true;
}

void DataList::clear()
{
    m_entries.fill(DataListEntry{});
}

bool DataList::load(const QString &file)
{
    // Cleared first, so a missing or unreadable file leaves every record empty.
    clear();
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    // Read one byte past the expected size so a longer file is noticed.
    const QByteArray bytes = f.read(kFileSize + 1);
    // A short or long read makes fromBytes return empty records, so the list stays empty and ok is
    // false.
    bool ok = false;
    *this = fromBytes(bytes, &ok);
    return ok;
}

bool DataList::save(const QString &file, QString *error) const
{
    QSaveFile f(file);
    const QByteArray bytes = toBytes();
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit()) {
        if (error)
            *error = QStringLiteral("Cannot write %1: %2").arg(QDir::toNativeSeparators(file), f.errorString());
        return false;
    }
    return true;
}

bool DataList::fillDefault(const QString &programFolder, int year)
{
    // A record already in slot 0 is never overwritten.
    if (!m_entries[0].isEmpty())
        return false;
    QString folder = programFolder;
    // Either separator counts as the end of the folder, so "/opt/prog" and "/opt/prog/" both give
    // "/opt/prog/Data".
    if (!folder.isEmpty() && !folder.endsWith(QLatin1Char('/')) && !folder.endsWith(QLatin1Char('\\')))
        folder += QLatin1Char('/');
    DataListEntry &e = m_entries[0];
    e.alias = QString::number(year);
    e.path = folder + QStringLiteral("Data");
    e.year = year;
    // A folder that cannot be created shows up when the data folder is opened.
    QDir().mkpath(e.path);
    return true;
}

QByteArray DataList::toBytes() const
{
    QByteArray bytes(kFileSize, '\0');
    for (int i = 0; i < kCount; ++i) {
        const DataListEntry &e = m_entries[size_t(i)];
        // Slot 2, for example, starts at byte 924, and its year starts at byte 1231.
        const int base = i * kRecordSize;
        writeShortString(bytes, base + kAliasOffset, kAliasWidth, e.alias);
        writeShortString(bytes, base + kPathOffset, kPathWidth, e.path);
        writeInt32(bytes, base + kYearOffset, e.year);
        writeShortString(bytes, base + kNameOffset, kNameWidth, e.name);
    }
    return bytes;
}

DataList DataList::fromBytes(const QByteArray &bytes, bool *ok)
{
    DataList list;
    const bool whole = bytes.size() == kFileSize;
    if (ok)
        *ok = whole;
    if (!whole)
        return list;
    for (int i = 0; i < kCount; ++i) {
        DataListEntry &e = list.m_entries[size_t(i)];
        const int base = i * kRecordSize;
        e.alias = readShortString(bytes, base + kAliasOffset, kAliasWidth);
        e.path = readShortString(bytes, base + kPathOffset, kPathWidth);
        e.year = readInt32(bytes, base + kYearOffset);
        e.name = readShortString(bytes, base + kNameOffset, kNameWidth);
    }
    return list;
}

} // namespace orv
