/*
 * Pins the persistent data format and checks the key rules built on it. The first tests need no
 * database. They compare every TableDef from allTableDefs against a golden text file, fix the
 * numeric code and name round trip of each FieldType, and check each table's field and index
 * definitions for consistency. A table-driven test shows which edits to a stored definition
 * differsFrom treats as a change. UniqueKeyTest then creates real tables on both backends and
 * posts pairs of records, checking that each unique index refuses or accepts the second one.
 */
#include "store/Cursor.h"
#include "store/Schema.h"
#include "support/StoreFixture.h"

#include <QFile>
#include <QSet>

namespace orv {
namespace {

// Changing any of these breaks every existing data folder: the stored
// dictionaries and the index names are part of the format.
TEST(SchemaTest, DictionariesMatchThePinnedFormat)
{
    QFile golden(QStringLiteral(ORVANEL_SOURCE_DIR "/tests/store/golden/tables.txt"));
    ASSERT_TRUE(golden.open(QIODevice::ReadOnly | QIODevice::Text));
    // Empty lines in the golden file are dropped, so the file may end with a newline.
    QStringList expected = QString::fromUtf8(golden.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QStringList actual;
    for (const TableDef &d : allTableDefs()) {
        // Each table adds a header line "T <name>" and then one line for each serialized line. A
        // renamed table, a reordered field or a reordered table all shift the comparison.
        actual << QStringLiteral("T ") + d.name;
        actual << d.serialize().split(QLatin1Char('\n'));
    }
    // The sizes are compared before the loop so that a missing or extra line fails once. Without
    // this, every line after it would be reported.
    ASSERT_EQ(actual.size(), expected.size());
    for (int i = 0; i < actual.size(); ++i)
        EXPECT_EQ(actual[i], expected[i]) << "line " << i + 1;
}

TEST(SchemaTest, FieldTypeCodesArePinned)
{
    const std::pair<FieldType, int> codes[] = {
        {FieldType::Boolean, 0}, {FieldType::Byte, 1},        {FieldType::Int32, 2},       {FieldType::AutoInc, 3},
        {FieldType::Double, 4},  {FieldType::DateTime, 5},    {FieldType::ShortString, 6}, {FieldType::ByteArray, 7},
        {FieldType::WideString, 8}, {FieldType::Blob, 9},     {FieldType::BlobGraphic, 10},
    };
    for (const auto &[type, code] : codes) {
        // The cast checks the stored integer code. The name round trip checks that
        // fieldTypeFromName accepts what fieldTypeName produces and maps it back to the same type.
        EXPECT_EQ(static_cast<int>(type), code);
        FieldType back;
        ASSERT_TRUE(fieldTypeFromName(fieldTypeName(type), &back));
        EXPECT_EQ(back, type);
    }
}

TEST(SchemaTest, EveryTableCanIdentifyARowAndEveryKeyNamesAField)
{
    for (const TableDef &d : allTableDefs()) {
        SCOPED_TRACE(d.name.toStdString());
        EXPECT_FALSE(d.rowKey().isEmpty());
        QSet<QString> names;
        // Names are lowercased before they go into the set, so two fields that differ only in case
        // count as a duplicate.
        for (const FieldDef &f : d.fields)
            names.insert(f.name.toLower());
        EXPECT_EQ(names.size(), d.fields.size()) << "duplicate field names";
        for (const IndexDef &i : d.indexes)
            for (const QString &k : i.keys)
                EXPECT_GE(d.fieldIndex(k), 0) << i.name.toStdString() << " names " << k.toStdString();
    }
}

TEST(SchemaTest, TableCheckComparesNamesTypesLengthsAndIndexKeys)
{
    // Each case edits a copy of the FileUsr definition, and base.differsFrom(stored) must report
    // exactly the expected result.
    const TableDef base = *tableDef(QStringLiteral("FileUsr"));
    struct Case {
        const char *what;
        std::function<void(TableDef &)> change;
        bool differs;
    };
    const Case cases[] = {
        {"same", [](TableDef &) {}, false},
        {"field added", [](TableDef &d) { d.fields << FieldDef{QStringLiteral("X"), FieldType::Int32, 0}; }, true},
        {"field renamed", [](TableDef &d) { d.fields[1].name = QStringLiteral("Login"); }, true},
        {"name case only", [](TableDef &d) { d.fields[1].name = QStringLiteral("USERNAME"); }, false},
        {"type changed", [](TableDef &d) { d.fields[4].type = FieldType::Double; }, true},
        {"same length other type", [](TableDef &d) { d.fields[4].type = FieldType::AutoInc; }, true},
        {"string wider", [](TableDef &d) { d.fields[1].size = 60; }, true},
        {"index added", [](TableDef &d) { d.indexes << IndexDef{QStringLiteral("X"), {QStringLiteral("Seq")}}; }, true},
        {"index key longer", [](TableDef &d) { d.indexes[1].keys << QStringLiteral("Seq"); }, true},
        {"index order only", [](TableDef &d) { d.indexes[1].descending = true; }, false},
    };
    for (const Case &c : cases) {
        TableDef stored = base;
        c.change(stored);
        EXPECT_EQ(base.differsFrom(stored), c.differs) << c.what;
    }
}

// Unique keys refuse what the format says cannot be stored twice, and
// accept what it allows.
class UniqueKeyTest : public test::StoreFixture {};

TEST_P(UniqueKeyTest, UniqueIndexesRefuseDuplicatesAndAllowTheRest)
{
    openDb();
    struct Case {
        const char *table;
        QVariantMap first, second;
        bool accepted;
    };
    // The helper builds a field-to-value map from a literal list. QVariantMap keeps its keys
    // sorted, so setValue is called in alphabetical field order.
    const auto m = [](std::initializer_list<std::pair<const char *, QVariant>> l) {
        QVariantMap r;
        for (const auto &[k, v] : l)
            r.insert(QLatin1String(k), v);
        return r;
    };
    const Case cases[] = {
        {"FileAcc", m({{"Code", "1101"}, {"Num", 1}}), m({{"Code", "1101"}, {"Num", 2}}), false},
        {"FileAcc", m({{"Code", "1101"}, {"Num", 1}}), m({{"Code", "1102"}, {"Num", 1}}), false},
        {"FileAcc", m({{"Code", "a1"}, {"Num", 1}}), m({{"Code", "A1"}, {"Num", 2}}), false},
        {"FileAcc", m({{"Code", "1101"}, {"Num", 1}}), m({{"Code", "1102"}, {"Num", 2}}), true},
        {"FileUsr", m({{"UserName", "Sara"}}), m({{"UserName", "SARA"}}), false},
        {"FileCurMv", m({{"CurIdx", 1}, {"Date", 46000.0}}), m({{"CurIdx", 1}, {"Date", 46000.0}}), false},
        {"FileCurMv", m({{"CurIdx", 1}, {"Date", 46000.0}}), m({{"CurIdx", 2}, {"Date", 46000.0}}), true},
        {"FileGoldMv", m({{"Carat", 3}, {"Date", 46000.0}}), m({{"Carat", 3}, {"Date", 46000.0}}), false},
        // A product code is unique whatever the state of the piece.
        {"FilePrd", m({{"Code", "R-1"}, {"UndCons", false}}), m({{"Code", "r-1"}, {"UndCons", true}}), false},
        {"FileInvH", m({{"Kind", 2}, {"Num", 7}}), m({{"Kind", 2}, {"Num", 7}}), false},
        {"FileInvH", m({{"Kind", 2}, {"Num", 7}}), m({{"Kind", 3}, {"Num", 7}}), true},
        {"FileSCh", m({{"AType", 0}, {"Num", 5}}), m({{"AType", 1}, {"Num", 5}}), true},
        {"FileSCh", m({{"AType", 1}, {"Num", 5}}), m({{"AType", 1}, {"Num", 5}}), false},
        {"FilePay", m({{"AType", 0}, {"Num", 5}}), m({{"AType", 1}, {"Num", 5}}), true},
        {"FileGld", m({{"Code", "G21"}}), m({{"Code", "g21"}}), false},
        {"FileDmd", m({{"Code", "D1"}}), m({{"Code", "d1"}}), false},
        {"FileItemDetails", m({{"ItemSeq", 4}}), m({{"ItemSeq", 4}}), false},
        {"FilePrdInv", m({{"ProdSeq", 9}}), m({{"ProdSeq", 9}}), false},
        {"FileProdImg", m({{"Seq", 9}}), m({{"Seq", 9}}), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.table) + " " + QVariant(c.second).toString().toStdString());
        const QString table = QLatin1String(c.table);
        // The table is dropped and recreated for every case so that rows from earlier cases cannot
        // cause a collision.
        ASSERT_TRUE(m_db.dropTable(table));
        ASSERT_EQ(m_db.createTable(*tableDef(table)), 0);
        // The cursor is opened on the first index in the table's definition.
        Cursor cur(m_db, table, tableDef(table)->indexes[0].name);
        ASSERT_TRUE(cur.open());
        for (const QVariantMap *rec : {&c.first, &c.second}) {
            ASSERT_TRUE(cur.insert());
            for (auto it = rec->begin(); it != rec->end(); ++it)
                ASSERT_TRUE(cur.setValue(it.key(), it.value()));
            const bool ok = cur.post();
            if (rec == &c.first)
                ASSERT_TRUE(ok) << cur.lastError().toStdString();
            else
                EXPECT_EQ(ok, c.accepted) << cur.lastError().toStdString();
            // cancel discards an insert that post refused, so the next insert starts clean. After
            // a successful post it has no row left to undo.
            cur.cancel();
        }
        EXPECT_EQ(m_db.rowCount(table), c.accepted ? 2 : 1);
    }
}

ORV_BOTH_BACKENDS(UniqueKeyTest);

} // namespace
} // namespace orv
