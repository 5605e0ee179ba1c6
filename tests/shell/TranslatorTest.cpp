/*
 * Tests Translator, which looks a text up in its language's section of an ini file and appends it
 * there when it is missing. Also tested are the IniFile line escaping it relies on, tabField, and
 * the check-list states kept by loadCheckList and saveCheckList. Each test works on a file in its
 * own temporary folder. Most compare the file's bytes after a call, since additions must keep
 * every other byte and must be seen by a second Translator reading the same file.
 */
#include "shell/IniFile.h"
#include "shell/Translator.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace orv {
namespace {

using Lang = Books::Language;

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeAll(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

class TranslatorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_file = m_dir.filePath(QStringLiteral("FileLangs.ini"));
    }
    QTemporaryDir m_dir;
    QString m_file;
};

// English maps Sales to "Sales!", so a found entry can be told from a text returned as is. Arabic
// holds an empty value to show that an empty translation still counts as found.
const QByteArray kDictionary = "[English]\n"
                               "Save=Save\n"
                               "Sales=Sales!\n"
                               "[Arabic]\n"
                               "Save=\xD8\xAD\xD9\x81\xD8\xB8\n" // حفظ
                               "Empty=\n";

struct Case {
    Lang lang;
    const char *text;
    const char *shown;
    const char *added; // the line added to the language's section, or nullptr
};

TEST_F(TranslatorTest, TranslateFollowsTheDictionaryAndTheFirstCharacterRule)
{
    // Texts starting with an ASCII letter or digit are added, as are those with "&" and then a
    // letter. "&1", a lone "&", "& ", "(", "-" or an accented first letter are returned as given
    // and never stored. A missing English text is stored as itself, a missing Arabic one as itself
    // between asterisks, and an "=" in a key is written as "\=".
    const Case cases[] = {
        {Lang::English, "", "", nullptr},
        {Lang::English, "Sales", "Sales!", nullptr},
        {Lang::English, "Add", "Add", "Add=Add"},
        {Lang::English, "&Open", "&Open", "&Open=&Open"},
        {Lang::English, "2 Items", "2 Items", "2 Items=2 Items"},
        {Lang::English, "&1", "&1", nullptr},
        {Lang::English, "&", "&", nullptr},
        {Lang::English, "& Save", "& Save", nullptr},
        {Lang::English, "(Gold)", "(Gold)", nullptr},
        {Lang::English, "-", "-", nullptr},
        {Lang::English, "\xC3\x89lan", "\xC3\x89lan", nullptr}, // É is not A..Z
        {Lang::English, "\xD8\xB2\xD9\x87\xD8\xB1\xD8\xA9", "\xD8\xB2\xD9\x87\xD8\xB1\xD8\xA9", nullptr},
        {Lang::English, "save", "save", "save=save"}, // letter case counts
        {Lang::Arabic, "", "", nullptr},
        {Lang::Arabic, "Save", "\xD8\xAD\xD9\x81\xD8\xB8", nullptr},
        {Lang::Arabic, "Empty", "", nullptr},
        {Lang::Arabic, "-", "-", nullptr},
        {Lang::Arabic, "Add", "*Add*", "Add=*Add*"},
        {Lang::Arabic, "&Delete", "*&Delete*", "&Delete=*&Delete*"},
        {Lang::Arabic, "9 ct", "*9 ct*", "9 ct=*9 ct*"},
        {Lang::Arabic, "&1", "&1", nullptr},
        {Lang::Arabic, "(Gold)", "(Gold)", nullptr},
        {Lang::Arabic, "Total = 5", "*Total = 5*", "Total \\= 5=*Total = 5*"},
    };
    for (const Case &c : cases) {
        const QString text = QString::fromUtf8(c.text);
        SCOPED_TRACE(std::string(c.lang == Lang::Arabic ? "Arabic " : "English ") + c.text);
        // The dictionary is rewritten before each case, so one case's addition cannot change the
        // next.
        writeAll(m_file, kDictionary);
        Translator t(m_file, c.lang);
        EXPECT_EQ(t.translate(text), QString::fromUtf8(c.shown));
        const QByteArray after = readAll(m_file);
        if (!c.added) {
            EXPECT_EQ(after, kDictionary) << "nothing is added";
            continue;
        }
        // The new line ends the language's own section.
        QByteArray expected = kDictionary;
        const QByteArray line = QByteArray(c.added) + '\n';
        // English additions land just before the Arabic header, ending the English section; Arabic
        // is the last section, so its additions go at the end.
        if (c.lang == Lang::English)
            expected.insert(expected.indexOf("[Arabic]"), line);
        else
            expected.append(line);
        EXPECT_EQ(after, expected);
        // A second run reads what the first added.
        EXPECT_EQ(Translator(m_file, c.lang).translate(text), QString::fromUtf8(c.shown));
        EXPECT_EQ(readAll(m_file), expected) << "added once";
    }
}

TEST_F(TranslatorTest, AdditionsKeepEveryOtherLineByteForByte)
{
    // The file has a byte-order mark, a comment, CRLF endings, blank lines, a line without "=" and
    // a third section with spaces around "=", all of which must survive unchanged.
    const QByteArray original = "\xEF\xBB\xBF; hand-written note\r\n"
                                "[English]\r\n"
                                "OK=OK\r\n"
                                "Path=C:\\Data\\Gold\r\n"
                                "\r\n"
                                "[Arabic]\r\n"
                                "OK=\xD9\x85\xD9\x88\xD8\xA7\xD9\x81\xD9\x82\r\n"
                                "odd line without separator\r\n"
                                "\r\n"
                                "[Other]\r\n"
                                "X = spaced value \r\n";
    writeAll(m_file, original);
    Translator t(m_file, Lang::Arabic);
    // Path exists only in English, so the Arabic lookup falls back to asterisks and adds Path to
    // Arabic. setLanguage then switches the same instance to the English section.
    EXPECT_EQ(t.translate(QStringLiteral("Path")), QStringLiteral("*Path*"));
    t.setLanguage(Lang::English);
    // The backslashes in the stored value are kept, since \D and \G are not escapes.
    EXPECT_EQ(t.translate(QStringLiteral("Path")), QStringLiteral("C:\\Data\\Gold"));
    EXPECT_EQ(t.translate(QStringLiteral("Cancel")), QStringLiteral("Cancel"));

    // Each addition goes after the last non-blank line of its section, before the blank line, and
    // uses the file's CRLF ending.
    const QByteArray expected = "\xEF\xBB\xBF; hand-written note\r\n"
                                "[English]\r\n"
                                "OK=OK\r\n"
                                "Path=C:\\Data\\Gold\r\n"
                                "Cancel=Cancel\r\n"
                                "\r\n"
                                "[Arabic]\r\n"
                                "OK=\xD9\x85\xD9\x88\xD8\xA7\xD9\x81\xD9\x82\r\n"
                                "odd line without separator\r\n"
                                "Path=*Path*\r\n"
                                "\r\n"
                                "[Other]\r\n"
                                "X = spaced value \r\n";
    EXPECT_EQ(readAll(m_file), expected);
}

TEST_F(TranslatorTest, MissingFileGivesSourceTextsAndIsCreatedByTheFirstAddition)
{
    // With no file, "&1" needs no addition and creates nothing. The first real addition creates
    // the file with an Arabic section, and the English section is appended after it.
    Translator t(m_file, Lang::Arabic);
    EXPECT_EQ(t.translate(QStringLiteral("&1")), QStringLiteral("&1"));
    EXPECT_FALSE(QFile::exists(m_file)) << "nothing to add, nothing created";
    EXPECT_EQ(t.translate(QStringLiteral("Sales")), QStringLiteral("*Sales*"));
    EXPECT_EQ(readAll(m_file), QByteArray("[Arabic]\nSales=*Sales*\n"));
    t.setLanguage(Lang::English);
    EXPECT_EQ(t.translate(QStringLiteral("Sales")), QStringLiteral("Sales"));
    EXPECT_EQ(readAll(m_file), QByteArray("[Arabic]\nSales=*Sales*\n[English]\nSales=Sales\n"));
}

TEST_F(TranslatorTest, UnreadableFileGivesSourceTextsAndIsNeverOverwritten)
{
    // A folder in the file's place makes loading fail. Lookups still fall back on every call,
    // lastError is set and setEntry refuses, leaving the folder as it was.
    ASSERT_TRUE(QDir().mkpath(m_file)); // a folder where the file should be
    Translator t;
    EXPECT_FALSE(t.load(m_file));
    t.setLanguage(Lang::Arabic);
    EXPECT_EQ(t.translate(QStringLiteral("Sales")), QStringLiteral("*Sales*"));
    EXPECT_EQ(t.translate(QStringLiteral("Sales")), QStringLiteral("*Sales*"));
    t.setLanguage(Lang::English);
    EXPECT_EQ(t.translate(QStringLiteral("Sales")), QStringLiteral("Sales"));
    EXPECT_FALSE(t.lastError().isEmpty());
    EXPECT_TRUE(QFileInfo(m_file).isDir());
    EXPECT_FALSE(t.setEntry(QStringLiteral("Sales"), QStringLiteral("Sales"), QStringLiteral("x")));
    EXPECT_TRUE(QFileInfo(m_file).isDir());
}

TEST_F(TranslatorTest, TwoRunsAddingToOneFileKeepBothAdditions)
{
    Translator a(m_file, Lang::English);
    Translator b(m_file, Lang::English);
    // Both instances start before the file exists, yet b's addition must not lose the line a
    // wrote.
    EXPECT_EQ(a.translate(QStringLiteral("First")), QStringLiteral("First"));
    EXPECT_EQ(b.translate(QStringLiteral("Second")), QStringLiteral("Second"));
    EXPECT_EQ(readAll(m_file), QByteArray("[English]\nFirst=First\nSecond=Second\n"));
}

TEST_F(TranslatorTest, EditorEntriesRoundTripKeysThatPlainIniFilesWouldMangle)
{
    writeAll(m_file, kDictionary);
    // These keys hold "=", "%", a newline, a trailing backslash, backslash pairs, a section-like
    // header, edge spaces and non-ASCII UTF-8 text, each of which a plain ini reader would
    // misread.
    const QString keys[] = {
        QStringLiteral("a=b"),
        QStringLiteral("50% off"),
        QStringLiteral("Line one\nLine two"),
        QStringLiteral("ends with \\"),
        QStringLiteral("C:\\new\\x=1"),
        QStringLiteral("[Arabic]"),
        QStringLiteral(" padded "),
        QString::fromUtf8("\xD8\xB2\xD9\x87\xD8\xB1\xD8\xA9"),
    };
    {
        Translator t(m_file, Lang::English);
        for (const QString &k : keys)
            ASSERT_TRUE(t.setEntry(k, k + QStringLiteral(" (en)"), QStringLiteral("=") + k + QStringLiteral("\\")));
        // Save already exists, so this replaces its English and Arabic texts where the entry
        // stands.
        EXPECT_TRUE(t.setEntry(QStringLiteral("Save"), QStringLiteral("Store"), QStringLiteral("x")));
    }
    Translator t(m_file, Lang::English);
    const QVector<Translator::Entry> entries = t.entries();
    // The three dictionary entries plus the eight new keys, in this order: Save first because it
    // was replaced in place, Sales next, the new keys in the order added, and Empty last because
    // it exists only in Arabic.
    ASSERT_EQ(entries.size(), 3 + int(std::size(keys)));
    EXPECT_EQ(entries[0], (Translator::Entry{QStringLiteral("Save"), QStringLiteral("Store"), QStringLiteral("x"), true, true}))
        << "replaced in place, first";
    EXPECT_EQ(entries[1].source, QStringLiteral("Sales"));
    EXPECT_FALSE(entries[1].inArabic);
    for (size_t i = 0; i < std::size(keys); ++i) {
        const Translator::Entry &e = entries[2 + int(i)];
        EXPECT_EQ(e.source, keys[i]);
        EXPECT_EQ(e.english, keys[i] + QStringLiteral(" (en)"));
        EXPECT_EQ(e.arabic, QStringLiteral("=") + keys[i] + QStringLiteral("\\"));
    }
    EXPECT_EQ(entries.last().source, QStringLiteral("Empty")) << "only in Arabic: listed last";
    EXPECT_EQ(t.translate(QStringLiteral("a=b")), QStringLiteral("a=b (en)"));
    // In "C:\new\x=1" the backslash before n is doubled so it is not read as a newline, the one
    // before x stays single, and "=" is escaped.
    EXPECT_TRUE(readAll(m_file).contains("\nC:\\\\new\\x\\=1=")) << "only what would be misread is escaped";

    ASSERT_TRUE(t.removeEntry(QStringLiteral("a=b")));
    // A fresh read sees one entry fewer, so removeEntry wrote the file.
    EXPECT_EQ(Translator(m_file, Lang::English).entries().size(), entries.size() - 1);
}

TEST(IniFileTest, SplitLineUnescapesOnlyTheKnownEscapes)
{
    // The first unescaped "=" splits key from value. \=, \\, \n and \r are unescaped and other
    // backslashes are kept. An empty key is accepted, and a line whose only "=" is escaped has no
    // separator.
    struct Split {
        const char *line;
        bool ok;
        const char *key;
        const char *value;
    } cases[] = {
        {"a=b", true, "a", "b"},
        {"a=b=c", true, "a", "b=c"},
        {"a\\=b=c", true, "a=b", "c"},
        {"a\\\\=c", true, "a\\", "c"},
        {"C:\\Data=x\\y", true, "C:\\Data", "x\\y"},
        {"l1\\nl2=v\\r", true, "l1\nl2", "v\r"},
        {"=empty key", true, "", "empty key"},
        {"no separator", false, "", ""},
        {"only\\=escaped", false, "", ""},
    };
    for (const Split &c : cases) {
        SCOPED_TRACE(c.line);
        QString key, value;
        ASSERT_EQ(IniFile::splitLine(QString::fromUtf8(c.line), &key, &value), c.ok);
        if (!c.ok)
            continue;
        EXPECT_EQ(key, QString::fromUtf8(c.key));
        EXPECT_EQ(value, QString::fromUtf8(c.value));
        // What escaping writes reads back the same.
        QString k2, v2;
        ASSERT_TRUE(IniFile::splitLine(IniFile::escapeKey(key) + QLatin1Char('=') + IniFile::escapeValue(value), &k2, &v2));
        EXPECT_EQ(k2, key);
        EXPECT_EQ(v2, value);
    }
}

TEST(TabFieldTest, FieldsAreCountedFromZeroAndMissingOnesAreEmpty)
{
    // Fields count from 0. A number past the last field or below 0 gives an empty string, and text
    // without the separator is all field 0.
    const struct {
        const char *text;
        int n;
        char sep;
        const char *field;
    } cases[] = {
        {"a\tb\tc", 0, '\t', "a"}, {"a\tb\tc", 2, '\t', "c"}, {"a\tb\tc", 3, '\t', ""},
        {"a\t\tc", 1, '\t', ""},   {"", 0, '\t', ""},          {"a;b", 1, ';', "b"},
        {"a;b", 0, '\t', "a;b"},   {"a\tb", -1, '\t', ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(tabField(QString::fromLatin1(c.text), c.n, QLatin1Char(c.sep)), QString::fromLatin1(c.field))
            << c.text << " #" << c.n;
}

class CheckListTest : public ::testing::Test {
protected:
    void SetUp() override { m_file = m_dir.filePath(QStringLiteral("GoldW.ini")); }
    QTemporaryDir m_dir;
    QString m_file;
};

TEST_F(CheckListTest, SavedStatesComeBackAndMissingItemsAreChecked)
{
    // With no file, every requested item is checked.
    EXPECT_EQ(loadCheckList(m_file, QStringLiteral("TAccStateF"), QStringLiteral("DisplayOptions"), 3),
              (QVector<bool>{true, true, true}))
        << "no file: everything checked";
    writeAll(m_file, "[Window]\nLeft=10\n");
    // The list is written as its own section, named window\list, after the existing [Window]
    // section. It holds ItemsCount and one Item line of 1 or 0 per state.
    ASSERT_TRUE(saveCheckList(m_file, QStringLiteral("TAccStateF"), QStringLiteral("DisplayOptions"),
                              {true, false, true, false}));
    EXPECT_EQ(readAll(m_file), QByteArray("[Window]\nLeft=10\n[TAccStateF\\DisplayOptions]\nItemsCount=4\n"
                                          "Item0=1\nItem1=0\nItem2=1\nItem3=0\n"));
    // Asking for more items than were saved fills the extra ones with true; another list name has
    // nothing saved and is all true.
    EXPECT_EQ(loadCheckList(m_file, QStringLiteral("TAccStateF"), QStringLiteral("DisplayOptions"), 6),
              (QVector<bool>{true, false, true, false, true, true}));
    EXPECT_EQ(loadCheckList(m_file, QStringLiteral("TAccStateF"), QStringLiteral("Other"), 2),
              (QVector<bool>{true, true}));

    // A shorter list leaves no stale items; other windows' lists stay.
    ASSERT_TRUE(saveCheckList(m_file, QStringLiteral("TTrialF"), QStringLiteral("Kinds"), {false}));
    // The section is rewritten where it stood, ahead of the TTrialF section added just before.
    ASSERT_TRUE(saveCheckList(m_file, QStringLiteral("TAccStateF"), QStringLiteral("DisplayOptions"), {false, false}));
    EXPECT_EQ(readAll(m_file), QByteArray("[Window]\nLeft=10\n[TAccStateF\\DisplayOptions]\nItemsCount=2\n"
                                          "Item0=0\nItem1=0\n[TTrialF\\Kinds]\nItemsCount=1\nItem0=0\n"));
    EXPECT_EQ(loadCheckList(m_file, QStringLiteral("TAccStateF"), QStringLiteral("DisplayOptions"), 3),
              (QVector<bool>{false, false, true}));
}

TEST_F(CheckListTest, ValuesThatAreNotWholeNumbersCountAsChecked)
{
    writeAll(m_file, "[C\\L]\nItem0=0\nItem1=yes\nItem2=2\nItem3=\n");
    // Only a value of 0 unchecks; "yes", 2 and an empty value count as checked, and the items are
    // read without any ItemsCount line.
    EXPECT_EQ(loadCheckList(m_file, QStringLiteral("C"), QStringLiteral("L"), 4), (QVector<bool>{false, true, true, true}));
}

} // namespace
} // namespace orv
