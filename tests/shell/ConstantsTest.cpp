/*
 * Checks two ways constants change. SetTypedCurrency writes a typed currency row into a
 * ConstantsBlock. SaveConstants makes an edited Settings copy the books' settings and adds one
 * FileDefs record. The fixture tests run once per backend through ORV_BOTH_BACKENDS, and a save
 * refused with "Please Check Defs" must leave both the live settings and the record count as they
 * were.
 */
#include "posting/PostingFixture.h"
#include "shell/Books.h"
#include "shell/Constants.h"
#include "store/Prompt.h"

namespace orv {
namespace {

TEST(SetTypedCurrency, NamedRowsAreTakenWithTheirRates)
{
    ConstantsBlock b;
    b.setCurrency(0, {QStringLiteral("Dollar"), 2, QStringLiteral("$"), 1, 1});
    b.setCurrency(1, {QStringLiteral("Euro"), 2, QStringLiteral("E"), 0.9, 0.95});
    // In every expected row the symbol is the typed "S". Row 0 gets 1 in both rate fields despite
    // the typed 2.0. The stored Euro takes 0.8 in its fourth field but keeps 0.95 in its fifth.
    // The new row 3 gets 3.75 in both. Decimals of 14.5 become 10 and -2 become 0.
    const struct {
        const char *why;
        int index;
        const char *name;
        double decimals;
        double beginRate;
        CurrencyRecord stored;
    } cases[] = {
        {"the main currency keeps rate 1", 0, "US Dollar", 3, 2.0, {QStringLiteral("US Dollar"), 3, QStringLiteral("S"), 1, 1}},
        {"a stored currency keeps its current rate", 1, "Euro", 2, 0.8, {QStringLiteral("Euro"), 2, QStringLiteral("S"), 0.8, 0.95}},
        {"a new currency starts at its beginning rate", 3, "Riyal", 2, 3.75, {QStringLiteral("Riyal"), 2, QStringLiteral("S"), 3.75, 3.75}},
        {"decimals stay within the list", 4, "Dinar", 14.5, 1, {QStringLiteral("Dinar"), 10, QStringLiteral("S"), 1, 1}},
        {"negative decimals are none", 5, "Lira", -2, 1, {QStringLiteral("Lira"), 0, QStringLiteral("S"), 1, 1}},
    };
    for (const auto &c : cases) {
        SetTypedCurrency(b, c.index, QString::fromUtf8(c.name), c.decimals, QStringLiteral("S"), c.beginRate);
        EXPECT_EQ(b.currency(c.index), c.stored) << c.why;
    }
    const CurrencyRecord euro = b.currency(1);
    // With an empty name every other typed value, decimals 5 and rate 7 included, is ignored.
    SetTypedCurrency(b, 1, QString(), 5, QStringLiteral("X"), 7);
    EXPECT_EQ(b.currency(1), euro) << "a row without a name is left as stored";
}

class ConstantsTest : public test::PostingFixture {
protected:
    // Counting FileDefs rows before and after lets a test see that a save appends exactly one
    // record, or none when refused.
    qint64 records() { return books().db().rowCount(QStringLiteral("FileDefs")); }
};

TEST_P(ConstantsTest, SavedConstantsBecomeTheBooksSettings)
{
    const qint64 before = records();
    Settings work = books().settings();
    work.StoresCount = 3;
    ASSERT_TRUE(SaveConstants(books(), work)) << m_prompt.allTexts().join(u'|').toStdString();
    EXPECT_EQ(books().settings().StoresCount, 3);
    EXPECT_EQ(records(), before + 1);
    Settings stored;
    // Loading a fresh Settings from the database shows the value was written, not only kept in
    // memory.
    ASSERT_TRUE(stored.load(books().db(), books().dataPath()));
    EXPECT_EQ(stored.StoresCount, 3);
}

TEST_P(ConstantsTest, ARefusedSaveLeavesTheSettings)
{
    const qint64 before = records();
    const int stores = books().settings().StoresCount;
    Settings work = books().settings();
    work.StoresCount = stores + 1;
    // An empty main currency is what makes SaveConstants refuse this copy.
    work.block.setCurrency(0, {});
    EXPECT_FALSE(SaveConstants(books(), work));
    EXPECT_EQ(m_prompt.texts(ScriptedPrompt::Kind::Error), QStringList{QStringLiteral("Please Check Defs")});
    EXPECT_EQ(books().settings().StoresCount, stores);
    EXPECT_EQ(records(), before);
}

ORV_BOTH_BACKENDS(ConstantsTest);

} // namespace
} // namespace orv
