/*
 * Checks that a misspelt field name or an out-of-range field number on a Cursor is reported once
 * as a critical message, is kept as lastError, makes the next post fail and leaves the table
 * unchanged, and that fields addressed by number read and write like fields addressed by name.
 * SetUp installs recordMessage as the Qt message handler so g_logged collects the critical
 * messages of the running case, and TearDown puts the previous handler back. The misspelling cases
 * share one cursor and one stored account, so each case has to cancel before the next one starts.
 */
#include "store/Cursor.h"
#include "store/Schema.h"
#include "support/StoreFixture.h"

#include <QtGlobal>

namespace orv {
namespace {

// Messages logged while a case runs.
QStringList g_logged;

// Only critical messages are kept, so other message types cannot spoil the exact one-entry
// comparison the cases make on g_logged.
void recordMessage(QtMsgType type, const QMessageLogContext &, const QString &text)
{
    if (type == QtCriticalMsg)
        g_logged << text;
}

class CursorFieldTest : public test::StoreFixture {
protected:
    void SetUp() override
    {
        StoreFixture::SetUp();
        // Returning before openDb keeps a skipped backend or a failed base setup from running the
        // rest of this setup.
        if (IsSkipped() || HasFailure())
            return;
        openDb();
        ASSERT_NO_FATAL_FAILURE(createTables({"FileAcc"}));
        // g_logged is global, so it is emptied here to keep messages from an earlier test out of
        // this one.
        g_logged.clear();
        // The old handler is saved so TearDown can restore it; otherwise later tests would keep
        // logging into g_logged.
        m_previous = qInstallMessageHandler(recordMessage);
    }
    void TearDown() override
    {
        qInstallMessageHandler(m_previous);
        StoreFixture::TearDown();
    }

    // One stored account, the cursor standing on it.
    void addAccount(Cursor &acc, const QString &code, const QString &name)
    {
        // These ASSERTs end only this helper on failure, not the calling test.
        ASSERT_TRUE(acc.insert());
        ASSERT_TRUE(acc.setValue(QStringLiteral("Code"), code));
        ASSERT_TRUE(acc.setValue(QStringLiteral("Name"), name));
        ASSERT_TRUE(acc.post()) << acc.lastError().toStdString();
    }

    QString storedName(const QString &code)
    {
        // A second cursor on CodeIdx reads what is stored, unaffected by the edit buffer of the
        // cursor under test.
        Cursor byCode(m_db, QStringLiteral("FileAcc"), QStringLiteral("CodeIdx"));
        EXPECT_TRUE(byCode.open());
        return byCode.findKey({code}) ? byCode.asString(QStringLiteral("Name")) : QStringLiteral("<none>");
    }

    QtMessageHandler m_previous = nullptr;
};

TEST_P(CursorFieldTest, MisspeltFieldFailsTheNextPostAndWritesNothing)
{
    // The field number of Code, used by the insert cases to write the key by number.
    const int code = tableDef(QStringLiteral("FileAcc"))->fieldIndex(QStringLiteral("Code"));
    struct Case {
        const char *what;
        bool insert; // else edit the stored account
        bool beforeEdit; // misspelt while browsing, before edit or insert
        std::function<void(Cursor &)> misspell;
        QString message;
    };
    // Field numbers appear in the message as "#" and the number, e.g. 500 gives "FileAcc.#500" and
    // -1 gives "FileAcc.#-1".
    const QVector<Case> cases = {
        {"read by name while editing", false, false, [](Cursor &c) { EXPECT_EQ(c.asInt(QStringLiteral("Nmae")), 0); },
         QStringLiteral("Unknown field FileAcc.Nmae")},
        {"read by name before editing", false, true,
         [](Cursor &c) { EXPECT_EQ(c.asDouble(QStringLiteral("Balanse")), 0.0); },
         QStringLiteral("Unknown field FileAcc.Balanse")},
        {"read by number", true, false, [](Cursor &c) { EXPECT_FALSE(c.value(500).isValid()); },
         QStringLiteral("Unknown field FileAcc.#500")},
        {"write by name", true, false,
         [](Cursor &c) { EXPECT_FALSE(c.setValue(QStringLiteral("Nmae"), QStringLiteral("X"))); },
         QStringLiteral("Unknown field FileAcc.Nmae")},
        {"write by number", false, false, [](Cursor &c) { EXPECT_FALSE(c.setValue(-1, 7)); },
         QStringLiteral("Unknown field FileAcc.#-1")},
    };
    Cursor acc(m_db, QStringLiteral("FileAcc"));
    ASSERT_TRUE(acc.open());
    addAccount(acc, QStringLiteral("1"), QStringLiteral("Cash"));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        g_logged.clear();
        // In the before-edit case the error is raised while browsing and must survive the edit and
        // the successful setValue calls that follow.
        if (c.beforeEdit)
            c.misspell(acc);
        ASSERT_TRUE(c.insert ? acc.insert() : acc.edit());
        if (c.insert) {
            // New records get code "2" so the failed post cannot come from a clash with account
            // 1's key.
            ASSERT_TRUE(acc.setValue(code, QStringLiteral("2")));
        }
        ASSERT_TRUE(acc.setValue(QStringLiteral("Name"), QStringLiteral("Changed")));
        if (!c.beforeEdit)
            c.misspell(acc);
        EXPECT_EQ(acc.lastError(), c.message);
        EXPECT_EQ(g_logged, QStringList{c.message}) << "logged once";
        // The post fails and keeps the very same error text.
        EXPECT_FALSE(acc.post());
        EXPECT_EQ(acc.lastError(), c.message);
        // Cancelling drops the buffer so the next case starts from browsing; the stored name and
        // row count show nothing was written.
        acc.cancel();
        EXPECT_EQ(storedName(QStringLiteral("1")), QStringLiteral("Cash"));
        EXPECT_EQ(m_db.rowCount(QStringLiteral("FileAcc")), 1) << "nothing written";
    }

    // The failed post took the error: the cursor saves again.
    ASSERT_TRUE(acc.first());
    ASSERT_TRUE(acc.edit());
    ASSERT_TRUE(acc.setValue(QStringLiteral("Name"), QStringLiteral("Till")));
    ASSERT_TRUE(acc.post()) << acc.lastError().toStdString();
    EXPECT_EQ(storedName(QStringLiteral("1")), QStringLiteral("Till"));
}

TEST_P(CursorFieldTest, FieldsByNumberReadAndWriteAsByName)
{
    const TableDef &def = *tableDef(QStringLiteral("FileAcc"));
    const int code = def.fieldIndex(QStringLiteral("Code"));
    const int name = def.fieldIndex(QStringLiteral("Name"));
    Cursor acc(m_db, QStringLiteral("FileAcc"));
    ASSERT_TRUE(acc.open());
    ASSERT_TRUE(acc.insert());
    EXPECT_TRUE(acc.setValue(code, QStringLiteral("7")));
    EXPECT_TRUE(acc.setValue(name, QStringLiteral("Gold box")));
    ASSERT_TRUE(acc.post()) << acc.lastError().toStdString();
    // Reading back by number and by name gives the values written by number, with no error and
    // nothing logged.
    EXPECT_EQ(acc.value(name).toString(), QStringLiteral("Gold box"));
    EXPECT_EQ(acc.asString(QStringLiteral("Code")), QStringLiteral("7"));
    EXPECT_TRUE(acc.lastError().isEmpty());
    EXPECT_TRUE(g_logged.isEmpty());
}

ORV_BOTH_BACKENDS(CursorFieldTest);

} // namespace
} // namespace orv
