/*
 * Tests runSave, which runs a body that writes to the database inside a transaction and reports
 * problems through a prompt. The fixture opens a database with only FilePack, and addPack inserts
 * one row keyed by Code. The tests check three things: a successful body leaves the row committed,
 * a failing body leaves nothing, and a transaction already open on the connection is handled
 * according to the user's answer. The last test checks that two connections to the same data
 * folder take their transactions one after the other.
 */
#include "store/Prompt.h"
#include "store/Cursor.h"
#include "store/SaveGuard.h"
#include "store/Schema.h"
#include "support/StoreFixture.h"

#include <QThread>
#include <atomic>
#include <stdexcept>

namespace orv {
namespace {

class SaveGuardTest : public test::StoreFixture {
protected:
    void SetUp() override
    {
        StoreFixture::SetUp();
        // If the base fixture skipped or failed, m_db may not be usable, so no tables are created.
        if (IsSkipped() || HasFailure())
            return;
        openDb();
        ASSERT_NO_FATAL_FAILURE(createTables({"FilePack"}));
    }

    bool addPack(Database &db, const QString &code)
    {
        Cursor c(db, QStringLiteral("FilePack"), QStringLiteral("CodeIdx"));
        // The chain stops at the first step that fails and returns false, so a rejected post shows
        // up as false and not as an exception.
        return c.open() && c.insert() && c.setValue(QStringLiteral("Code"), code) && c.post();
    }

    // Each test queues the answers the prompt gives and reads back the texts it was asked to show.
    ScriptedPrompt m_prompt;
};

TEST_P(SaveGuardTest, CommitsOnSuccessAndRollsBackOnFailureOrException)
{
    EXPECT_TRUE(runSave(m_db, m_prompt, [&] { return addPack(m_db, QStringLiteral("A")); }));
    EXPECT_FALSE(m_db.inTransaction());
    EXPECT_TRUE(m_prompt.entries().isEmpty());

    // There are three ways to fail: the body returns false after a row was posted, the body throws
    // after a post, and the second post is refused. Each must leave no open transaction and
    // exactly one error text.
    const std::function<bool()> failing[] = {
        [&] { return addPack(m_db, QStringLiteral("B")) && false; },
        [&]() -> bool {
            addPack(m_db, QStringLiteral("C"));
            throw std::runtime_error("disk full");
        },
        [&] { return addPack(m_db, QStringLiteral("D")) && addPack(m_db, QStringLiteral("a")); }, // key violation
    };
    for (const auto &body : failing) {
        // The prompt is cleared on every pass so each body is checked for its own single error.
        m_prompt.clear();
        EXPECT_FALSE(runSave(m_db, m_prompt, body));
        EXPECT_FALSE(m_db.inTransaction());
        EXPECT_EQ(m_prompt.texts(ScriptedPrompt::Kind::Error), QStringList{QStringLiteral("Error in save record")});
    }
    EXPECT_EQ(m_db.rowCount(QStringLiteral("FilePack")), 1) << "only the successful save is kept";
}

TEST_P(SaveGuardTest, TransactionLeftOpenIsRolledBackOnlyWhenTheUserAgrees)
{
    // The transaction opened here belongs to no runSave call, so it stands in for one that was
    // left open.
    ASSERT_TRUE(m_db.startTransaction());
    ASSERT_TRUE(addPack(m_db, QStringLiteral("LEFT")));

    // A "no" answer must make runSave refuse without touching the open transaction.
    m_prompt.queueAnswer(false);
    EXPECT_FALSE(runSave(m_db, m_prompt, [&] { return addPack(m_db, QStringLiteral("NEW")); }));
    EXPECT_EQ(m_prompt.texts(ScriptedPrompt::Kind::Question),
              QStringList{QStringLiteral("There is another transaction, do you want to rollback ?")});
    EXPECT_EQ(m_prompt.texts(ScriptedPrompt::Kind::Warning),
              QStringList{QStringLiteral("Can not save record now.\nPls. Try agin later")});
    EXPECT_TRUE(m_db.inTransaction()) << "the other transaction is left alone";
    // The count of 1 is the uncommitted LEFT row, which this same connection can see.
    EXPECT_EQ(m_db.rowCount(QStringLiteral("FilePack")), 1);

    m_prompt.clear();
    // A "yes" answer rolls back LEFT before NEW is saved, so only NEW is found afterwards.
    m_prompt.queueAnswer(true);
    EXPECT_TRUE(runSave(m_db, m_prompt, [&] { return addPack(m_db, QStringLiteral("NEW")); }));
    EXPECT_FALSE(m_db.inTransaction());
    Cursor c(m_db, QStringLiteral("FilePack"), QStringLiteral("CodeIdx"));
    ASSERT_TRUE(c.open());
    EXPECT_FALSE(c.findKey({QStringLiteral("LEFT")}));
    EXPECT_TRUE(c.findKey({QStringLiteral("NEW")}));
}

// Two connections to one data folder: the second save waits for the first.
TEST_P(SaveGuardTest, SavesOfTwoStationsAreSerialized)
{
    ASSERT_TRUE(m_db.startTransaction());
    ASSERT_TRUE(addPack(m_db, QStringLiteral("FIRST")));

    std::atomic<bool> started{false}, acquired{false};
    qint64 seenByOther = -1;
    const ConnectionInfo ci = info();
    QThread *other = QThread::create([&] {
        Database db2;
        QString err;
        if (!db2.open(ci, &err))
            return;
        // started is set before the transaction is requested, so the main thread waits only until
        // the second connection is open.
        started = true;
        if (!db2.startTransaction(&err))
            return;
        acquired = true;
        seenByOther = db2.rowCount(QStringLiteral("FilePack"));
        addPack(db2, QStringLiteral("SECOND"));
        db2.commit();
    });
    other->start();
    while (!started)
        QThread::msleep(10);
    // The pause gives the other thread time to get the transaction if nothing stopped it. acquired
    // must still be false afterwards.
    QThread::msleep(300);
    EXPECT_FALSE(acquired) << "the second station must wait for the first save";
    ASSERT_TRUE(m_db.commit());
    other->wait();
    delete other;
    EXPECT_TRUE(acquired);
    // A count of 1 means the second connection read after FIRST was committed, not before.
    EXPECT_EQ(seenByOther, 1) << "the second save sees the first one committed";
    EXPECT_EQ(m_db.rowCount(QStringLiteral("FilePack")), 2);
}

ORV_BOTH_BACKENDS(SaveGuardTest);

} // namespace
} // namespace orv
