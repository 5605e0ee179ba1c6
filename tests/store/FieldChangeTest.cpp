/*
 * Tests Database::changeFields, which applies a list of FieldChange edits to one FileAcc row
 * picked by key and, when a parent field is named, to each row reached by following that field
 * upward. The fixture opens a store and creates FileAcc. addRow inserts a row and returns the Seq
 * the store gave it, field reads one number back by key, and add builds a change. The tests cover
 * adding with and without rounding, setting, walking the Father chain with a per-row condition,
 * stopping on a loop or a missing row, and refusing bad names or a field named twice.
 */
#include "store/Cursor.h"
#include "store/Schema.h"
#include "support/StoreFixture.h"

namespace orv {
namespace {

class FieldChangeTest : public test::StoreFixture {
protected:
    void SetUp() override
    {
        StoreFixture::SetUp();
        // Stop here when the base setup skipped or failed, so openDb and createTables never run on
        // an unusable fixture.
        if (IsSkipped() || HasFailure())
            return;
        openDb();
        // ASSERT_NO_FATAL_FAILURE ends SetUp on a fatal failure inside createTables, so no test
        // body runs without its table.
        ASSERT_NO_FATAL_FAILURE(createTables({"FileAcc"}));
    }

    // Uses EXPECT rather than ASSERT because gtest's ASSERT macros only work in functions
    // returning void. Num is the code parsed as an integer, so "11" gives Num 11. Seq is read
    // after post because the store assigns it then.
    int addRow(const QString &code, int father, int cur = 0)
    {
        Cursor c(m_db, QStringLiteral("FileAcc"));
        EXPECT_TRUE(c.open());
        EXPECT_TRUE(c.insert());
        c.setValue(QStringLiteral("Code"), code);
        c.setValue(QStringLiteral("Num"), code.toInt());
        c.setValue(QStringLiteral("Father"), father);
        c.setValue(QStringLiteral("Cur"), cur);
        EXPECT_TRUE(c.post()) << c.lastError().toStdString();
        return c.asInt(QStringLiteral("Seq"));
    }

    // Opens a fresh cursor for each read, so the value comes from the store and not from a cursor
    // that made the change.
    double field(int seq, const char *name)
    {
        Cursor c(m_db, QStringLiteral("FileAcc"));
        EXPECT_TRUE(c.open());
        EXPECT_TRUE(c.findKey({seq}));
        return c.asDouble(QLatin1String(name));
    }

    // decimals -1 means no rounding, as the cbGold check below shows. op keeps its default, which
    // these tests use as adding to the stored value.
    static FieldChange add(const char *f, double v, int decimals = -1)
    {
        FieldChange c;
        c.field = QLatin1String(f);
        c.value = v;
        c.decimals = decimals;
        return c;
    }
};

TEST_P(FieldChangeTest, AddsToTheStoredValueAndRoundsTheSum)
{
    const int a = addRow(QStringLiteral("1"), 0);
    // 0.1 + 0.2 taken off again is not 0.1 in doubles; rounded to cents it is.
    for (double v : {0.1, 0.2, -0.2})
        ASSERT_TRUE(m_db.changeFields(QStringLiteral("FileAcc"), QStringLiteral("Seq"), a, {add("cbCash", v, 2)}));
    EXPECT_EQ(field(a, "cbCash"), 0.1);
    // With no rounding asked, a single add of 0.1 to the starting zero must still read back
    // exactly 0.1.
    ASSERT_TRUE(m_db.changeFields(QStringLiteral("FileAcc"), QStringLiteral("Seq"), a, {add("cbGold", 0.1)}));
    EXPECT_EQ(field(a, "cbGold"), 0.1) << "not rounded";
    FieldChange set = add("bRate", 3.75);
    // Set replaces the stored value instead of adding to it.
    set.op = FieldChange::Op::Set;
    ASSERT_TRUE(m_db.changeFields(QStringLiteral("FileAcc"), QStringLiteral("Seq"), a, {set}));
    EXPECT_EQ(field(a, "bRate"), 3.75);
}

TEST_P(FieldChangeTest, FollowsTheParentChainAndHonoursTheCondition)
{
    // Chain leaf -> mid -> root with Cur 1, 0 and 1. The row other is outside the chain and must
    // stay untouched.
    const int root = addRow(QStringLiteral("1"), 0, 1);
    const int mid = addRow(QStringLiteral("11"), root, 0);
    const int leaf = addRow(QStringLiteral("111"), mid, 1);
    const int other = addRow(QStringLiteral("2"), 0, 1);
    FieldChange cur = add("cbCurCash", 5);
    // The condition makes the cbCurCash change apply only on rows whose Cur equals 1. Here that is
    // leaf and root but not mid, while cbCash applies to all three.
    cur.whenField = QStringLiteral("Cur");
    cur.whenValue = 1;
    QVector<QPair<int, int>> changed;
    ASSERT_TRUE(m_db.changeFields(QStringLiteral("FileAcc"), QStringLiteral("Seq"), leaf, {add("cbCash", 7), cur},
                                  &changed, QStringLiteral("Father")));
    EXPECT_EQ(changed.size(), 3);
    // Each visited row is reported as a (Seq, Father) pair. root's Father 0 ends the walk after
    // three rows.
    EXPECT_TRUE(changed.contains({leaf, mid}) && changed.contains({mid, root}) && changed.contains({root, 0}));
    for (int seq : {root, mid, leaf})
        EXPECT_EQ(field(seq, "cbCash"), 7);
    EXPECT_EQ(field(leaf, "cbCurCash"), 5);
    EXPECT_EQ(field(mid, "cbCurCash"), 0) << "another currency: unchanged";
    EXPECT_EQ(field(root, "cbCurCash"), 5);
    EXPECT_EQ(field(other, "cbCash"), 0);
}

TEST_P(FieldChangeTest, AMissingRowOrALoopEndsTheChain)
{
    const int a = addRow(QStringLiteral("1"), 0);
    const int b = addRow(QStringLiteral("2"), a);
    // a under b under a: each is changed once and the statement ends.
    Cursor c(m_db, QStringLiteral("FileAcc"));
    // Setting a's Father to b closes a loop: b -> a -> b.
    ASSERT_TRUE(c.open() && c.findKey({a}) && c.edit() && c.setValue(QStringLiteral("Father"), b) && c.post());
    QVector<QPair<int, int>> changed;
    ASSERT_TRUE(m_db.changeFields(QStringLiteral("FileAcc"), QStringLiteral("Seq"), b, {add("cbCash", 1)}, &changed,
                                  QStringLiteral("Father")));
    // Starting at b, the walk changes b and then a, and stops on meeting b again, so each row is
    // changed once.
    EXPECT_EQ(changed.size(), 2);
    EXPECT_EQ(field(a, "cbCash"), 1);
    ASSERT_TRUE(m_db.changeFields(QStringLiteral("FileAcc"), QStringLiteral("Seq"), 999, {add("cbCash", 1)}, &changed,
                                  QStringLiteral("Father")));
    // A key with no row still succeeds. The list, which held two pairs from the call above, comes
    // back empty, so changeFields clears it first.
    EXPECT_TRUE(changed.isEmpty());
}

TEST_P(FieldChangeTest, RefusesNamesOutsideTheDictionary)
{
    const int a = addRow(QStringLiteral("1"), 0);
    struct Case {
        const char *table, *key, *field, *parent;
    };
    // Each case breaks one rule: a field name holding a quote and a second statement, a text
    // field, a text key, a text parent field, and a table that does not exist.
    const Case cases[] = {
        {"FileAcc", "Seq", "cbCash\" = 0; DROP TABLE \"FileAcc", ""},
        {"FileAcc", "Seq", "Code", ""}, // a text field
        {"FileAcc", "Code", "cbCash", ""}, // a text key
        {"FileAcc", "Seq", "cbCash", "Name"},
        {"NoTable", "Seq", "cbCash", ""},
    };
    QString twice;
    // The same field named twice in one call is refused with a message containing "twice".
    EXPECT_FALSE(m_db.changeFields(QStringLiteral("FileAcc"), QStringLiteral("Seq"), a, {add("cbCash", 1), add("cbCash", 2)},
                                   nullptr, QString(), &twice));
    EXPECT_TRUE(twice.contains(QStringLiteral("twice")));
    for (const Case &k : cases) {
        QString err;
        EXPECT_FALSE(m_db.changeFields(QLatin1String(k.table), QLatin1String(k.key), a, {add(k.field, 1)}, nullptr,
                                       QLatin1String(k.parent), &err))
            << k.field;
        EXPECT_FALSE(err.isEmpty());
    }
    // Still exactly one row, so none of the refused calls inserted a row or dropped the table.
    EXPECT_EQ(m_db.rowCount(QStringLiteral("FileAcc")), 1);
}

ORV_BOTH_BACKENDS(FieldChangeTest);

} // namespace
} // namespace orv
