/*
 * Tests how a save begins, commits and aborts. BeginPosting returns 0 once a transaction has
 * started, and CommitPosting or AbortPosting ends it. A PostingUnit does the same within a scope
 * and rolls back whatever it did not commit. A transaction already open at the start is rolled
 * back only when the user answers yes.
 */
#include "posting/PostingFixture.h"
#include "store/Cursor.h"

#include <stdexcept>

namespace orv {
namespace {

using Kind = ScriptedPrompt::Kind;

class PostingTest : public test::PostingFixture {
protected:
    // Inserts a FileEnt row with only EntryNum set, which is enough to see from the row count
    // whether a save kept or lost it.
    bool addLine(int entryNum)
    {
        Cursor c(books().db(), QStringLiteral("FileEnt"));
        return c.open() && c.insert() && c.setValue(QStringLiteral("EntryNum"), entryNum) && c.post();
    }
    qint64 lines() { return books().db().rowCount(QStringLiteral("FileEnt")); }
};

TEST_P(PostingTest, BeginCommitAndAbort)
{
    EXPECT_EQ(BeginPosting(books()), 0);
    EXPECT_TRUE(books().db().inTransaction());
    ASSERT_TRUE(addLine(2));
    EXPECT_TRUE(CommitPosting(books()));
    EXPECT_FALSE(books().db().inTransaction());

    EXPECT_EQ(BeginPosting(books()), 0);
    ASSERT_TRUE(addLine(3));
    AbortPosting(books());
    EXPECT_FALSE(books().db().inTransaction());
    EXPECT_EQ(m_prompt.texts(Kind::Error), QStringList{QStringLiteral("Error in save record")});
    EXPECT_EQ(lines(), 1);
}

TEST_P(PostingTest, ATransactionLeftOpenIsRolledBackOnlyOnYes)
{
    ASSERT_TRUE(books().db().startTransaction());
    ASSERT_TRUE(addLine(5));
    m_prompt.queueAnswer(false);
    // Answering no leaves the other transaction alone, and BeginPosting fails with a warning.
    EXPECT_NE(BeginPosting(books()), 0);
    EXPECT_EQ(m_prompt.texts(Kind::Question),
              QStringList{QStringLiteral("There is another transaction, do you want to rollback ?")});
    EXPECT_EQ(m_prompt.texts(Kind::Warning), QStringList{QStringLiteral("Can not save record now.\nPls. Try agin later")});
    EXPECT_TRUE(books().db().inTransaction()) << "left as it was";

    m_prompt.queueAnswer(true);
    EXPECT_EQ(BeginPosting(books()), 0);
    EXPECT_EQ(lines(), 0) << "the other transaction was rolled back";
    ASSERT_TRUE(addLine(6));
    EXPECT_TRUE(CommitPosting(books()));
    EXPECT_EQ(lines(), 1);
}

TEST_P(PostingTest, AClosedFolderRefusesTheSave)
{
    books().close();
    EXPECT_NE(BeginPosting(books()), 0);
    PostingUnit unit(books());
    // A closed folder is refused before any transaction starts.
    EXPECT_EQ(unit.begin(), SaveStart::NotOpen);
    EXPECT_FALSE(unit.started());
}

TEST_P(PostingTest, TheUnitRollsBackOnLeavingScopeAndLetsTheExceptionPass)
{
    {
        PostingUnit unit(books());
        ASSERT_EQ(unit.begin(), SaveStart::Started);
        ASSERT_TRUE(addLine(2));
    }
    EXPECT_EQ(lines(), 0);
    EXPECT_EQ(m_prompt.texts(Kind::Error), QStringList{QStringLiteral("Error in save record")});

    m_prompt.clear();
    // The unit's destructor rolls back during unwinding, and the exception still reaches
    // EXPECT_THROW.
    EXPECT_THROW(
        {
            PostingUnit unit(books());
            ASSERT_EQ(unit.begin(), SaveStart::Started);
            addLine(3);
            throw std::runtime_error("disk full");
        },
        std::runtime_error);
    EXPECT_FALSE(books().db().inTransaction());
    EXPECT_EQ(lines(), 0);
    EXPECT_EQ(m_prompt.texts(Kind::Error), QStringList{QStringLiteral("Error in save record")});

    m_prompt.clear();
    {
        PostingUnit unit(books());
        ASSERT_EQ(unit.begin(), SaveStart::Started);
        addLine(4);
        unit.cancel();
    }
    // cancel rolls back quietly; unlike a unit that is simply dropped, it shows no error.
    EXPECT_TRUE(m_prompt.entries().isEmpty()) << "a save called off says nothing more";
    PostingUnit unit(books());
    ASSERT_EQ(unit.begin(), SaveStart::Started);
    ASSERT_TRUE(addLine(5));
    EXPECT_TRUE(unit.commit());
    EXPECT_EQ(lines(), 1);
}

ORV_BOTH_BACKENDS(PostingTest);

} // namespace
} // namespace orv
