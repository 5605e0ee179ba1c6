/*
 * Tests ReadOptionTables and SaveOptions on the shape, class and currency option tables. Each
 * table is carried as a table name, the grid's field list, rows of values in that field order and
 * a Seq per row. SaveOptions writes the edited settings and the tables together, so a refused save
 * leaves the tables unwritten. The tests run on each backend.
 */
#include "posting/PostingFixture.h"
#include "shell/Books.h"
#include "shell/Options.h"
#include "store/Cursor.h"
#include "store/Prompt.h"

namespace orv {
namespace {

class OptionsTest : public test::PostingFixture {
protected:
    // A read failure is reported through EXPECT_TRUE with the error text, but the tables are still
    // returned.
    OptionTables read()
    {
        OptionTables t;
        QString err;
        EXPECT_TRUE(ReadOptionTables(books(), &t, &err)) << err.toStdString();
        return t;
    }
};

TEST_P(OptionsTest, TheThreeTablesAreReadWithTheirGridsFields)
{
    OptionTables t = read();
    EXPECT_EQ(t.shapes.table, QStringLiteral("FileDiamShape"));
    EXPECT_EQ(t.shapes.fields, (QStringList{QStringLiteral("AName"), QStringLiteral("EName")}));
    EXPECT_EQ(t.classes.table, QStringLiteral("FileProdClass"));
    EXPECT_EQ(t.classes.fields, t.shapes.fields);
    EXPECT_EQ(t.currencies.table, QStringLiteral("FileCur"));
    EXPECT_EQ(t.currencies.fields, (QStringList{QStringLiteral("EName"), QStringLiteral("AName"), QStringLiteral("Symbol"),
                                                QStringLiteral("ORate"), QStringLiteral("Decimal"), QStringLiteral("Index")}));
    EXPECT_TRUE(t.shapes.rows.isEmpty());

    // Seq 0 marks rows not yet stored. After the save the caller's seqs stay 0, while the stored
    // ones come back positive and rising in row order.
    t.shapes.seqs = {0, 0};
    t.shapes.rows = {{QStringLiteral("دائري"), QStringLiteral("Round")}, {QStringLiteral("مربع"), QStringLiteral("Square")}};
    t.currencies.seqs = {0};
    // Values follow the currency fields order, so 3.75 is ORate at column 3 and 3 is Index at
    // column 5, as the reads below check.
    t.currencies.rows = {{QStringLiteral("Riyal"), QString(), QStringLiteral("SR"), 3.75, 2, 3}};
    Settings work = books().settings();
    work.PriceDecimal = 4;
    ASSERT_TRUE(SaveOptions(books(), work, t)) << m_prompt.allTexts().join(u'|').toStdString();
    EXPECT_EQ(t.shapes.seqs, (QVector<int>{0, 0})) << "the rows given are not changed";
    EXPECT_EQ(books().settings().PriceDecimal, 4);

    const OptionTables stored = read();
    ASSERT_EQ(stored.shapes.rows.size(), 2);
    EXPECT_EQ(stored.shapes.rows[1][1].toString(), QStringLiteral("Square"));
    EXPECT_GT(stored.shapes.seqs[0], 0);
    EXPECT_LT(stored.shapes.seqs[0], stored.shapes.seqs[1]) << "in Seq order";
    ASSERT_EQ(stored.currencies.rows.size(), 1);
    EXPECT_EQ(stored.currencies.rows[0][0].toString(), QStringLiteral("Riyal"));
    EXPECT_DOUBLE_EQ(stored.currencies.rows[0][3].toDouble(), 3.75);
    EXPECT_EQ(stored.currencies.rows[0][5].toInt(), 3);
    EXPECT_TRUE(stored.classes.rows.isEmpty());
}

TEST_P(OptionsTest, ARefusedSaveWritesNothing)
{
    OptionTables t = read();
    t.classes.seqs = {0};
    t.classes.rows = {{QString(), QStringLiteral("Rings")}};
    Settings work = books().settings();
    // An empty main currency makes the save refuse, so the Rings class row must not reach its
    // table.
    work.block.setCurrency(0, {});
    EXPECT_FALSE(SaveOptions(books(), work, t));
    EXPECT_EQ(m_prompt.texts(ScriptedPrompt::Kind::Error), QStringList{QStringLiteral("Please Check Defs")});
    EXPECT_TRUE(read().classes.rows.isEmpty());
}

TEST_P(OptionsTest, ClosedBooksHaveNoTables)
{
    books().close();
    OptionTables t;
    // Closed books make the read fail, yet the table names are still filled in.
    EXPECT_FALSE(ReadOptionTables(books(), &t));
    EXPECT_EQ(t.shapes.table, QStringLiteral("FileDiamShape"));
    EXPECT_TRUE(t.shapes.rows.isEmpty());
}

ORV_BOTH_BACKENDS(OptionsTest);

} // namespace
} // namespace orv
