/*
 * Gives the Settings tests a shared fixture and helpers. SetUp opens the store and creates the
 * settings, rate-history, gold-history and account tables. The helpers then insert rate or gold
 * history records and accounts, count rows, and load a fresh Settings from the store.
 * ProposalPrompt records the value each input box proposes before the scripted answer is applied.
 */
#pragma once

#include "store/Prompt.h"
#include "store/Codecs.h"
#include "store/Cursor.h"
#include "store/Schema.h"
#include "store/Settings.h"
#include "support/StoreFixture.h"

namespace orv::test {

// Remembers the value an input box proposed before the scripted answer.
class ProposalPrompt : public ScriptedPrompt {
public:
    bool input(const QString &title, const QString &prompt, QString *value) override
    {
        // A null value pointer is recorded as an empty proposal, so the list has one entry for
        // each input call.
        proposals << (value ? *value : QString());
        return ScriptedPrompt::input(title, prompt, value);
    }
    QStringList proposals;
};

class SettingsFixture : public StoreFixture {
protected:
    void SetUp() override
    {
        StoreFixture::SetUp();
        if (IsSkipped() || HasFailure())
            return;
        // Every SettingsFixture test runs with these four tables created.
        openDb();
        ASSERT_NO_FATAL_FAILURE(createTables({"FileDefs", "FileCurMv", "FileGoldMv", "FileAcc"}));
    }

    // Settings with a named main currency, so they can be saved.
    static Settings named()
    {
        Settings s;
        s.block.setCurrency(0, CurrencyRecord{QStringLiteral("Dollar"), 2, QStringLiteral("$"), 1, 1});
        return s;
    }

    void addMove(const char *table, int key, const QDate &date, double price)
    {
        Cursor c(m_db, QLatin1String(table));
        ASSERT_TRUE(c.open());
        ASSERT_TRUE(c.insert());
        // The key column differs by table: CurIdx for the rate history and Carat for the gold
        // history. Any other table name is treated as gold history.
        c.setValue(QLatin1String(qstrcmp(table, "FileCurMv") == 0 ? "CurIdx" : "Carat"), key);
        c.setValue(QStringLiteral("Date"), toDateTimeDouble(date));
        c.setValue(QStringLiteral("Price"), price);
        ASSERT_TRUE(c.post()) << c.lastError().toStdString();
    }

    // Uses EXPECT rather than ASSERT because ASSERT can only return from a void function. Returns
    // the Seq assigned when the record is posted. Num is the numeric value of the code.
    int addAccount(const QString &code)
    {
        Cursor c(m_db, QStringLiteral("FileAcc"));
        EXPECT_TRUE(c.open());
        EXPECT_TRUE(c.insert());
        c.setValue(QStringLiteral("Code"), code);
        c.setValue(QStringLiteral("Num"), code.toInt());
        c.setValue(QStringLiteral("Name"), QStringLiteral("Account ") + code);
        EXPECT_TRUE(c.post()) << c.lastError().toStdString();
        return c.asInt(QStringLiteral("Seq"));
    }

    qint64 rows(const char *table) { return m_db.rowCount(QLatin1String(table)); }

    // Loads from the store into a new object, so nothing in the in-memory object under test can
    // carry over.
    Settings loaded()
    {
        Settings s;
        QString err;
        EXPECT_TRUE(s.load(m_db, folder(), &err)) << err.toStdString();
        return s;
    }
};

} // namespace orv::test
