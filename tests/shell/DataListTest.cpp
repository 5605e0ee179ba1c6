/*
 * Pins the byte layout of DataList: 100 records of 462 bytes, 46200 bytes in all, numbered 1 to
 * 100. Each record holds a length-prefixed alias, path and name, with a four-byte year between
 * path and name. The tests build records by hand with handRecord and compare them with toBytes,
 * fromBytes, save and load. They also cover out-of-range numbers, wrong sizes, damaged length
 * bytes, over-long texts, and fillDefault, which fills record 1 only when it is unused.
 */
#include "shell/DataList.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

using namespace orv;

namespace {

// One record written byte by byte: length, text, zero padding.
QByteArray handRecord(const QByteArray &alias, const QByteArray &path, int year, const QByteArray &name)
{
    // The field offsets add up to the record size. One length byte plus 50 alias bytes ends at 51,
    // one plus 255 path bytes ends at 307, four year bytes end at 311, and one plus 150 name bytes
    // end at 462.
    QByteArray r(462, '\0');
    r[0] = char(alias.size());
    r.replace(1, alias.size(), alias);
    r[51] = char(path.size());
    r.replace(52, path.size(), path);
    // The year is stored low byte first, so -1 becomes four 0xFF bytes.
    r[307] = char(year & 0xFF);
    r[308] = char((year >> 8) & 0xFF);
    r[309] = char((year >> 16) & 0xFF);
    r[310] = char((year >> 24) & 0xFF);
    r[311] = char(name.size());
    r.replace(312, name.size(), name);
    return r;
}

bool allEmpty(const DataList &list)
{
    for (int n = 1; n <= DataList::kCount; ++n)
        if (list.entry(n) != DataListEntry())
            return false;
    return true;
}

bool writeFile(const QString &file, const QByteArray &bytes)
{
    QFile f(file);
    // A write shorter than the data counts as failure.
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

} // namespace

TEST(DataList, EmptyListIs46200ZeroBytes)
{
    EXPECT_EQ(DataList().toBytes(), QByteArray(46200, '\0'));
}

TEST(DataList, RecordThreeLayout)
{
    DataList list;
    ASSERT_TRUE(list.setEntry(3, {QStringLiteral("Main"), QStringLiteral("C:/Books"), 2024, QStringLiteral("Shop")}));
    const QByteArray bytes = list.toBytes();
    ASSERT_EQ(bytes.size(), 46200);

    QByteArray expected(46200, '\0');
    // Record numbers start at 1, so record 3 begins at 2 * 462 = 924.
    expected.replace(2 * 462, 462, handRecord("Main", "C:/Books", 2024, "Shop"));
    EXPECT_EQ(bytes, expected);
    // Spot-check the year's little-endian bytes (2024 = 0x07E8).
    EXPECT_EQ(quint8(bytes.at(2 * 462 + 307)), 0xE8);
    EXPECT_EQ(quint8(bytes.at(2 * 462 + 308)), 0x07);
}

TEST(DataList, DecodesHandBuiltRecords)
{
    QByteArray bytes(46200, '\0');
    // Record 100 begins at 99 * 462 = 45738 and ends exactly at 46200. The year -1 in record 1
    // must read back as -1.
    bytes.replace(0, 462, handRecord("A", "/srv/books", -1, ""));
    bytes.replace(99 * 462, 462, handRecord("Last", "/x", 1999, "Final one"));
    bool ok = false;
    const DataList list = DataList::fromBytes(bytes, &ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(list.entry(1), (DataListEntry{QStringLiteral("A"), QStringLiteral("/srv/books"), -1, QString()}));
    EXPECT_EQ(list.entry(100),
              (DataListEntry{QStringLiteral("Last"), QStringLiteral("/x"), 1999, QStringLiteral("Final one")}));
    EXPECT_TRUE(list.entry(2).isEmpty());
    // Re-encoding gives the same bytes, so decoding lost nothing from these records.
    EXPECT_EQ(list.toBytes(), bytes);
}

TEST(DataList, NumbersOutsideTheListAreEmptyAndRefused)
{
    DataList list;
    for (int n = 1; n <= DataList::kCount; ++n)
        list.setEntry(n, {QStringLiteral("a"), QStringLiteral("/p"), n, QStringLiteral("n")});
    // Every record 1..100 was filled first, so an empty result for these numbers comes from the
    // range check. Record 100 still has year 100 afterwards, showing the refused writes changed
    // nothing.
    for (int n : {0, -1, 101, 1000}) {
        SCOPED_TRACE(n);
        EXPECT_EQ(list.entry(n), DataListEntry());
        EXPECT_TRUE(list.entry(n).isEmpty());
        EXPECT_FALSE(list.setEntry(n, {QStringLiteral("x"), QStringLiteral("/x"), 1, QString()}));
    }
    EXPECT_EQ(list.entry(100).year, 100);
}

TEST(DataList, WrongSizeGivesAllEmpty)
{
    QByteArray good(46200, '\0');
    good.replace(0, 462, handRecord("A", "/a", 1, "n"));
    // Sizes one byte short or long already fail. ok is preset to true so the test sees fromBytes
    // clear it, and the good record 1 must not survive.
    for (int size : {0, 462, 46199, 46201}) {
        SCOPED_TRACE(size);
        QByteArray bytes = good;
        bytes.resize(size);
        bool ok = true;
        EXPECT_TRUE(allEmpty(DataList::fromBytes(bytes, &ok)));
        EXPECT_FALSE(ok);
    }
}

TEST(DataList, DamagedLengthBytesStayInsideTheirField)
{
    // Every length byte is 255 and all other bytes are 'z'. The decoded texts still stop at each
    // field's size: 50 for the alias, 255 for the path and 150 for the name, never running into
    // the next field.
    QByteArray bytes(46200, 'z');
    for (int i = 0; i < 100; ++i) {
        bytes[i * 462] = char(0xFF);
        bytes[i * 462 + 51] = char(0xFF);
        bytes[i * 462 + 311] = char(0xFF);
    }
    const DataList list = DataList::fromBytes(bytes);
    EXPECT_EQ(list.entry(1).alias, QString(50, QLatin1Char('z')));
    EXPECT_EQ(list.entry(1).path, QString(255, QLatin1Char('z')));
    EXPECT_EQ(list.entry(100).name, QString(150, QLatin1Char('z')));
}

TEST(DataList, LongTextsAreCutAndArabicSurvives)
{
    DataList list;
    const QString arabic = QStringLiteral(u"محل الذهب");
    // The 60 alias and 300 path characters exceed their 50- and 255-byte fields and are cut, while
    // the non-Latin name must come back unchanged.
    list.setEntry(1, {QString(60, QLatin1Char('a')), QString(300, QLatin1Char('p')), 2025, arabic});
    const DataList back = DataList::fromBytes(list.toBytes());
    EXPECT_EQ(back.entry(1).alias, QString(50, QLatin1Char('a')));
    EXPECT_EQ(back.entry(1).path, QString(255, QLatin1Char('p')));
    EXPECT_EQ(back.entry(1).name, arabic);
}

TEST(DataList, FillDefaultWhenRecordOneIsUnused)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // With or without a trailing slash, the path must be the folder plus "/Data" with one
    // separator. The alias is the year as text, the folder must exist afterwards, and record 2 is
    // left alone.
    for (const QString &folder : {dir.path(), dir.path() + QLatin1Char('/')}) {
        SCOPED_TRACE(folder.toStdString());
        DataList list;
        list.setEntry(2, {QStringLiteral("two"), QStringLiteral("/two"), 2020, QString()});
        ASSERT_TRUE(list.fillDefault(folder, 2025));
        const DataListEntry e = list.entry(1);
        EXPECT_EQ(e.alias, QStringLiteral("2025"));
        EXPECT_EQ(e.path, dir.path() + QStringLiteral("/Data"));
        EXPECT_EQ(e.year, 2025);
        EXPECT_TRUE(e.name.isEmpty());
        EXPECT_TRUE(QFileInfo(e.path).isDir());
        EXPECT_EQ(list.entry(2).path, QStringLiteral("/two"));
    }
}

TEST(DataList, FillDefaultLeavesAUsedRecordOneAlone)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    DataList list;
    const DataListEntry mine{QStringLiteral("Mine"), QStringLiteral("/books"), 2019, QStringLiteral("Shop")};
    list.setEntry(1, mine);
    // A used record 1 makes fillDefault return false and create no Data folder.
    EXPECT_FALSE(list.fillDefault(dir.path(), 2025));
    EXPECT_EQ(list.entry(1), mine);
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("Data"))));
}

TEST(DataList, SaveWritesAllRecordsAndLoadReadsThemBack)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("DataList.fil"));
    DataList list;
    // fillDefault gives record 1 content, so the saved file holds more than one non-empty record.
    list.fillDefault(dir.path(), 2025);
    list.setEntry(3, {QStringLiteral("Main"), QStringLiteral("C:/Books"), 2024, QStringLiteral("Shop")});
    QString error;
    ASSERT_TRUE(list.save(file, &error)) << error.toStdString();

    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray onDisk = f.readAll();
    ASSERT_EQ(onDisk.size(), 46200);
    EXPECT_EQ(onDisk.mid(2 * 462, 462), handRecord("Main", "C:/Books", 2024, "Shop"));
    EXPECT_EQ(onDisk, list.toBytes());

    DataList back;
    ASSERT_TRUE(back.load(file));
    for (int n = 1; n <= DataList::kCount; ++n)
        ASSERT_EQ(back.entry(n), list.entry(n)) << n;
}

TEST(DataList, LoadOfAMissingOrWrongFileEmptiesTheList)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString shortFile = dir.filePath(QStringLiteral("short.fil"));
    const QString longFile = dir.filePath(QStringLiteral("long.fil"));
    QByteArray record = handRecord("A", "/a", 1, "n");
    ASSERT_TRUE(writeFile(shortFile, record));
    ASSERT_TRUE(writeFile(longFile, record + QByteArray(46200, '\0')));

    // Each case first sets record 1, so a failed load is seen to clear the list. A missing file, a
    // 462-byte file, a 46662-byte file and a directory all fail.
    for (const QString &file : {dir.filePath(QStringLiteral("missing.fil")), shortFile, longFile, dir.path()}) {
        SCOPED_TRACE(file.toStdString());
        DataList list;
        list.setEntry(1, {QStringLiteral("old"), QStringLiteral("/old"), 1, QString()});
        EXPECT_FALSE(list.load(file));
        EXPECT_TRUE(allEmpty(list));
    }
}

TEST(DataList, FailedSaveReportsAndKeepsTheOldFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QString error;
    // The parent folders are missing, so the save fails, the error names the file and nothing is
    // left behind.
    const QString nowhere = dir.filePath(QStringLiteral("no/such/folder/DataList.fil"));
    EXPECT_FALSE(DataList().save(nowhere, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("DataList.fil"))) << error.toStdString();
    EXPECT_FALSE(QFileInfo::exists(nowhere));

    // A directory in the file's place cannot be replaced; what is there stays.
    const QString blocked = dir.filePath(QStringLiteral("blocked"));
    ASSERT_TRUE(QDir().mkpath(blocked + QStringLiteral("/inside")));
    error.clear();
    EXPECT_FALSE(DataList().save(blocked, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_TRUE(QFileInfo(blocked + QStringLiteral("/inside")).isDir());
}
