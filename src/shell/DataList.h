#pragma once

#include <QByteArray>
#include <QString>

#include <array>

namespace orv {

// One registered data folder; a record whose path is empty is an unused slot.
struct DataListEntry {
    QString alias;
    QString path;
    int year = 0;
    QString name;

    bool isEmpty() const { return path.isEmpty(); }
    bool operator==(const DataListEntry &o) const = default;
};

// "DataList.fil": 100 fixed records of 462 bytes, no header. Database number
// n (1..100) is record n-1.
class DataList {
public:
    static constexpr int kCount = 100;
    static constexpr int kRecordSize = 462;
    static constexpr int kFileSize = kCount * kRecordSize;

    // Byte layout of one record.
    static constexpr int kAliasOffset = 0;
    static constexpr int kAliasWidth = 51;
    static constexpr int kPathOffset = 51;
    static constexpr int kPathWidth = 256;
    static constexpr int kYearOffset = 307;
    static constexpr int kNameOffset = 311;
    static constexpr int kNameWidth = 151;

    // An empty entry for a number outside 1..100.
    DataListEntry entry(int number) const;
    // False, with nothing changed, for a number outside 1..100.
    bool setEntry(int number, const DataListEntry &e);
    void clear();

    // Reads the file. When it is missing, unreadable or not exactly 46,200
    // bytes, every record is empty and the result is false.
    bool load(const QString &file);
    // Writes all 100 records; the old file stays whole when writing fails.
    bool save(const QString &file, QString *error) const;

    // When record 1 is unused: alias = the year as text, path = the program
    // folder followed by "Data" (created if missing), year. True when it
    // filled the record.
    bool fillDefault(const QString &programFolder, int year);

    // Exactly 46,200 bytes. Texts longer than their field are cut.
    QByteArray toBytes() const;
    // Every record is empty (and *ok false) unless the blob is exactly 46,200 bytes.
    static DataList fromBytes(const QByteArray &bytes, bool *ok = nullptr);

private:
    std::array<DataListEntry, kCount> m_entries{};
};

} // namespace orv
