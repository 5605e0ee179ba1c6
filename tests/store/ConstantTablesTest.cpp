/*
 * Tests the FileProdClass constant table on each backend registered by ORV_BOTH_BACKENDS. Rows are
 * written with WriteTableRows inside a transaction, read back with ReadTableRows, and turned into
 * a name for the current language by ProductClassName. The fixture opens Books on the fixture
 * folder in SetUp and closes it in TearDown. ScriptedPrompt collects the messages that
 * SaveSettingsAndTables raises when it refuses to save.
 */
#include "shell/Books.h"
#include "store/Prompt.h"
#include "shell/BooksTables.h"
#include "store/ConstantTables.h"
#include "store/Cursor.h"
#include "support/StoreFixture.h"

namespace orv {
namespace {

class ConstantTablesTest : public test::StoreFixture {
protected:
    void SetUp() override
    {
        StoreFixture::SetUp();
        // When the base fixture was skipped or failed, opening Books is not tried, which avoids a
        // second, misleading failure.
        if (IsSkipped() || HasFailure())
            return;
        QString err;
        ASSERT_TRUE(books.open(folder(), &err)) << err.toStdString();
    }
    void TearDown() override
    {
        books.close();
        StoreFixture::TearDown();
    }
    bool write(TableRows &rows)
    {
        QString err;
        if (!books.db().startTransaction(&err))
            return false;
        const bool ok = WriteTableRows(books.db(), rows, &err);
        EXPECT_TRUE(ok) << err.toStdString();
        // Commits only when the rows were written; otherwise it rolls back and returns false, with
        // the comma expression discarding the rollback's result.
        return ok ? books.db().commit(&err) : (books.db().rollback(), false);
    }
    TableRows read()
    {
        TableRows r;
        EXPECT_TRUE(ReadTableRows(books.db(), QStringLiteral("FileProdClass"), fields, &r));
        return r;
    }

    const QStringList fields{QStringLiteral("EName"), QStringLiteral("AName"), QStringLiteral("Prefix")};
    ScriptedPrompt prompt;
    Books books{prompt};
};

TEST_P(ConstantTablesTest, RowsAreInsertedChangedAndBlankOrMissingOnesDeleted)
{
    // A seq of 0 marks a new row; the write fills in the seq that each stored row was given.
    TableRows rows{QStringLiteral("FileProdClass"), fields, {0, 0, 0, 0},
                   {{QStringLiteral("Rings"), QStringLiteral("خواتم"), QStringLiteral("R")},
                    {QStringLiteral("Chains"), QStringLiteral("سلاسل"), QStringLiteral("C")},
                    {QString(), QString(), QString()}, // a blank row is not stored
                    {QStringLiteral("Sets"), QString(), QStringLiteral("S")}}};
    ASSERT_TRUE(write(rows));
    // The blank row was not stored, so its seq stays 0, and only three rows come back.
    EXPECT_EQ(rows.seqs[2], 0);
    TableRows stored = read();
    ASSERT_EQ(stored.rows.size(), 3);
    EXPECT_EQ(stored.seqs, (QVector<int>{rows.seqs[0], rows.seqs[1], rows.seqs[3]}));

    books.setLanguage(Books::Language::English);
    // ProductClassName picks the English or the Arabic name by the Books language; an unknown seq
    // gives an empty string.
    EXPECT_EQ(ProductClassName(books, rows.seqs[1]), QStringLiteral("Chains"));
    books.setLanguage(Books::Language::Arabic);
    EXPECT_EQ(ProductClassName(books, rows.seqs[1]), QStringLiteral("سلاسل"));
    EXPECT_EQ(ProductClassName(books, 9999), QString());

    // Change one, clear one, leave one out.
    stored.rows[0][0] = QStringLiteral("Rings and bands");
    // Clearing every field of a stored row deletes it, and dropping the last row together with its
    // seq deletes that row too.
    stored.rows[1] = {QString(), QString(), QString()};
    stored.rows.removeLast();
    stored.seqs.removeLast();
    ASSERT_TRUE(write(stored));
    const TableRows after = read();
    ASSERT_EQ(after.rows.size(), 1);
    EXPECT_EQ(after.seqs[0], rows.seqs[0]);
    EXPECT_EQ(after.rows[0][0].toString(), QStringLiteral("Rings and bands"));
    // The fields that were not changed keep their stored values.
    EXPECT_EQ(after.rows[0][2].toString(), QStringLiteral("R"));
}

TEST_P(ConstantTablesTest, SaveWithTheSettingsIsOneTransaction)
{
    Settings work;
    TableRows rows{QStringLiteral("FileProdClass"), fields, {0}, {{QStringLiteral("Rings"), QString(), QString()}}};
    QVector<TableRows> tables{rows};
    // Without a main currency nothing is written.
    EXPECT_FALSE(SaveSettingsAndTables(books, work, tables));
    // The refusal is shown as one error message, and no table row is written.
    EXPECT_EQ(prompt.texts(ScriptedPrompt::Kind::Error), QStringList{QStringLiteral("Please Check Defs")});
    EXPECT_TRUE(read().rows.isEmpty());
    // Currency slot 0 supplies the main currency that the check requires.
    work.block.setCurrency(0, {QStringLiteral("Dollar"), 2, QStringLiteral("$"), 1, 1});
    work.PriceDecimal = 3;
    ASSERT_TRUE(SaveSettingsAndTables(books, work, tables));
    EXPECT_EQ(read().rows.size(), 1);
    EXPECT_EQ(books.settings().PriceDecimal, 3);
    // The settings are stored as a single FileDefs row.
    EXPECT_EQ(books.db().rowCount(QStringLiteral("FileDefs")), 1);
}

ORV_BOTH_BACKENDS(ConstantTablesTest);

} // namespace
} // namespace orv
