/*
 * Tests the cash-box day on account 110101: `SetUp` makes 1101 the settings' Cash account and
 * posts 500 in and 120 out before the tested day. The `load` and `keyed` helpers wrap
 * `LoadCashDay` and build new rows for the day, and `SaveCashRow` and `DeleteCashRow` store or
 * remove them. The tests check that rows keyed one by one match the account statement and the
 * closing balance. They also check that a saved row keeps its entry number, and that changes are
 * asked about, refused on movement lines or sent back for reload. Deletion, euro-box totals and
 * stepping between sub-accounts are covered too.
 */
#include "accounts/CashBox.h"

#include "posting/PostingFixture.h"
#include "reports/AccountStatement.h"
#include "reports/NordaRep.h"
#include "store/Codecs.h"
#include "store/ConstantsBlock.h"

#include <QSqlQuery>
#include <gtest/gtest.h>

namespace orv::test {
namespace {

// The cash box on 110101 (under the settings' "Cash" account 1101).
class CashBoxTest : public ChartFixture {
protected:
    void SetUp() override
    {
        ChartFixture::SetUp();
        // The base setup may skip the test or fail; posting on top of that would only add
        // unrelated failures.
        if (IsSkipped() || HasFailure())
            return;
        // `CashBoxStartAccount` and the sub-account steps in the last test rely on Cash pointing
        // at 1101.
        books().settings().block.setDefaultAccount(DefaultAccount::Cash, seqOf(QStringLiteral("1101")));
        // Before the day: 500 in, 120 out.
        TEntryRec in = line(cash, true, 500);
        in.Date = toDateTimeDouble(QDate(2026, 6, 1));
        TEntryRec inOther = line(capital, false, 500);
        inOther.Date = in.Date;
        // `post` returns the stored entry number, so 0 means the entry was refused. Each entry
        // pairs the cash line with an opposite line so it balances.
        ASSERT_NE(post({in, inOther}), 0);
        TEntryRec out = line(cash, false, 120);
        out.Date = toDateTimeDouble(QDate(2026, 6, 2));
        TEntryRec outOther = line(supplier, true, 120);
        outOther.Date = out.Date;
        ASSERT_NE(post({out, outOther}), 0);
        // Messages raised by the setup postings are dropped, so assertions on `m_prompt` see only
        // what the test itself caused.
        m_prompt.clear();
    }

    // With `start` set, `LoadCashDay` puts the starting-balance row before the day's rows. The
    // expectation joins every prompt text, so a failed load shows why.
    TCashDay load(bool start = false)
    {
        TCashDay d;
        EXPECT_TRUE(LoadCashDay(books(), cash, day, start, &d)) << m_prompt.allTexts().join(u'|').toStdString();
        return d;
    }

    // A row keyed into the empty row at the end, as the window starts it.
    TCashRow keyed(int account, double in, double out, const QString &description)
    {
        TCashRow r;
        r.CashAccount = cash;
        r.Date = toDateTimeDouble(day);
        r.Account = account;
        r.Inward = in;
        r.Outward = out;
        r.Description = description;
        return r;
    }

    // June 15 lies after both setup postings, so they count only in the starting balance, 500 -
    // 120 = 380.
    QDate day{2026, 6, 15};
};

ORV_BOTH_BACKENDS(CashBoxTest);

TEST_P(CashBoxTest, ADayKeyedRowByRowEqualsTheStatementOfTheDay)
{
    struct Key {
        int account;
        double in, out;
        const char *description;
    };
    // 250 and 30 go in and 75.5 goes out, keyed in this order against customer, supplier and
    // capital.
    const Key keys[] = {{customer, 250, 0, "Sale"}, {supplier, 0, 75.5, "Paid"}, {capital, 30, 0, "Top up"}};
    for (const Key &k : keys) {
        TCashRow r = keyed(k.account, k.in, k.out, QLatin1String(k.description));
        ASSERT_EQ(SaveCashRow(books(), r, true), CashRowSave::Saved) << m_prompt.allTexts().join(u'|').toStdString();
        // `SaveCashRow` fills `EntryNum` on the row it was given, which is what lets this check
        // find the new entry.
        EXPECT_TRUE(IsEntryBalanced(books(), r.EntryNum));
    }
    const TCashDay d = load(true);
    // The starting row plus the three keyed rows.
    ASSERT_EQ(d.Rows.size(), 4);
    EXPECT_TRUE(d.Rows[0].Starting);
    EXPECT_DOUBLE_EQ(d.Rows[0].Inward, 380) << "500 in, 120 out before the day";
    // Inward total = starting 380 + 250 + 30 = 660. The starting balance counts as money in.
    EXPECT_DOUBLE_EQ(d.InwardTotal, 380 + 250 + 30);
    EXPECT_DOUBLE_EQ(d.OutwardTotal, 75.5);

    StatementCriteria c;
    c.account = cash;
    c.begin = c.end = day;
    TNordaRep rep;
    ASSERT_TRUE(DeclareStatement(books(), &c, &rep));
    FillStatement(books(), c, &rep);
    // Simple statement fields: 2 debit, 3 credit, 4 description.
    for (int i = 1; i < d.Rows.size(); ++i) {
        const TLine &l = rep.lines()[i];
        const TCashRow &r = d.Rows[i];
        EXPECT_EQ(TNordaRep::field(l, 4), r.Description);
        EXPECT_EQ(TNordaRep::field(l, 2).remove(u',').toDouble(), r.Inward) << i;
        EXPECT_EQ(TNordaRep::field(l, 3).remove(u',').toDouble(), r.Outward) << i;
        EXPECT_EQ(r.Account, keys[i - 1].account);
        EXPECT_TRUE(r.Editable);
    }
    // 380 + 250 - 75.5 + 30 = 584.5.
    EXPECT_DOUBLE_EQ(acc(cash).cbCash, 380 + 250 - 75.5 + 30) << "the balance the day ends with";
}

TEST_P(CashBoxTest, ChangingASavedRowKeepsItsEntryNumber)
{
    TCashRow r = keyed(customer, 250, 0, QStringLiteral("Sale"));
    ASSERT_EQ(SaveCashRow(books(), r, true), CashRowSave::Saved);
    // Kept so the lines can be read back after the row is changed.
    const int number = r.EntryNum;
    TCashDay d = load();
    ASSERT_EQ(d.Rows.size(), 1);
    TCashRow &stored = d.Rows[0];
    // Saving a row exactly as loaded stores nothing.
    EXPECT_EQ(SaveCashRow(books(), stored, true), CashRowSave::Unchanged);
    stored.Inward = 260;
    // The changed amount rewrites the same entry: cash debit 260 against a customer credit 260.
    ASSERT_EQ(SaveCashRow(books(), stored, true), CashRowSave::Saved);
    const QVector<TEntryRec> lines = entryLines(number);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_DOUBLE_EQ(lines[0].Amount, 260);
    EXPECT_EQ(lines[0].Account, cash);
    EXPECT_TRUE(lines[0].Debit);
    EXPECT_EQ(lines[1].Account, customer);
    EXPECT_FALSE(lines[1].Debit);
    // A credit shows as a negative cash balance, so the customer now stands at -260 rather than
    // -250.
    EXPECT_DOUBLE_EQ(acc(customer).cbCash, -260);
}

TEST_P(CashBoxTest, QuestionsMovementLinesAndLinesGoneMeanwhile)
{
    TCashRow r = keyed(customer, 250, 0, QStringLiteral("Sale"));
    ASSERT_EQ(SaveCashRow(books(), r, true), CashRowSave::Saved);
    TCashDay d = load();
    TCashRow row = d.Rows[0];
    row.Inward = 10;

    // "&Auto Save" off and No: the stored line stays.
    m_prompt.queueAnswer(false);
    // The third argument off means the user is asked first. The queued No makes `SaveCashRow`
    // report `Restored` and leave the stored 250 alone.
    EXPECT_EQ(SaveCashRow(books(), row, false), CashRowSave::Restored);
    EXPECT_EQ(m_prompt.texts(ScriptedPrompt::Kind::Question),
              QStringList{QStringLiteral("You made changes to the entry, do you need to save changes?")});
    EXPECT_DOUBLE_EQ(entryLines(r.EntryNum)[0].Amount, 250);

    // A line of a document cannot be changed here.
    TCashRow movement = row;
    movement.MoveEntry = true;
    movement.Editable = false;
    m_prompt.clear();
    // The stored line decides, not the row: mark the stored one as a movement line.
    {
        QSqlQuery q(books().db().sql());
        // Writes `MoveEntry` on every line of the entry straight in the `FileEnt` table. The `row`
        // in memory still says it is not a movement line.
        q.prepare(QStringLiteral("UPDATE %1 SET %2 = ? WHERE %3 = ?")
                      .arg(books().db().quote(QStringLiteral("FileEnt")), books().db().quote(QStringLiteral("MoveEntry")),
                           books().db().quote(QStringLiteral("EntryNum"))));
        q.addBindValue(true);
        q.addBindValue(r.EntryNum);
        ASSERT_TRUE(q.exec());
    }
    // Even with saving allowed, the stored flag makes `SaveCashRow` refuse and restore the row.
    EXPECT_EQ(SaveCashRow(books(), row, true), CashRowSave::Restored);
    EXPECT_EQ(m_prompt.allTexts(), QStringList{QStringLiteral("This is movement entry, cannot modify.")});
    EXPECT_FALSE(DeleteCashRow(books(), movement));

    // Deleted from another station: the day must be reloaded.
    ASSERT_TRUE(deleteEntry(r.EntryNum));
    m_prompt.clear();
    // The row's entry no longer exists, so the caller is told to reload the day instead of
    // restoring or saving.
    EXPECT_EQ(SaveCashRow(books(), row, true), CashRowSave::Reload);
    EXPECT_EQ(m_prompt.allTexts(), QStringList{QStringLiteral("Data changed please update again.")});
}

TEST_P(CashBoxTest, DeleteAsksAndForeignCurrencyTotalsAndSubAccountSteps)
{
    TCashRow r = keyed(customer, 250, 0, QStringLiteral("Sale"));
    ASSERT_EQ(SaveCashRow(books(), r, true), CashRowSave::Saved);
    TCashRow row = load().Rows[0];
    m_prompt.queueAnswer(false);
    // The queued No keeps the row.
    EXPECT_FALSE(DeleteCashRow(books(), row));
    EXPECT_EQ(load().Rows.size(), 1);
    m_prompt.queueAnswer(true);
    EXPECT_TRUE(DeleteCashRow(books(), row));
    EXPECT_TRUE(load().Rows.isEmpty());
    // Deleting the entry takes the 250 back out of the customer balance.
    EXPECT_DOUBLE_EQ(acc(customer).cbCash, 0);

    // A euro box adds its own amounts as keyed, other currencies at their value.
    TCashDay euroDay;
    TCashRow eur;
    eur.CashAccount = euro;
    eur.Date = toDateTimeDouble(day);
    eur.Account = customer;
    eur.Inward = 100;
    eur.Currency = 1;
    // Currency 1 at rate 1.1, so the euro box should total the 100 as keyed and not as 110.
    eur.Rate = 1.1;
    ASSERT_EQ(SaveCashRow(books(), eur, true), CashRowSave::Saved) << m_prompt.allTexts().join(u'|').toStdString();
    TCashRow usd = eur;
    // `Seq` and `EntryNum` copied from `eur` are cleared so this is stored as a second row, not as
    // a change of the euro entry.
    usd.Seq = 0;
    usd.EntryNum = 0;
    usd.Inward = 0;
    usd.Outward = 20;
    usd.Currency = 0;
    usd.Rate = 1;
    ASSERT_EQ(SaveCashRow(books(), usd, true), CashRowSave::Saved);
    ASSERT_TRUE(LoadCashDay(books(), euro, day, false, &euroDay));
    EXPECT_EQ(euroDay.Currency, 1);
    EXPECT_DOUBLE_EQ(euroDay.InwardTotal, 100);
    // 100 in from the euro row and 20 out from the currency-0 row.
    EXPECT_DOUBLE_EQ(euroDay.OutwardTotal, 20);

    EXPECT_EQ(CashBoxStartAccount(books()), cash) << "the first sub-account of the settings' cash account";
    // Steps move through the sub-accounts of 1101 in order, and `euro` comes right after `cash`.
    EXPECT_EQ(CashBoxStepAccount(books(), cash, +1), euro);
    EXPECT_EQ(CashBoxStepAccount(books(), cash, -1), cash) << "no account before the first";
    EXPECT_EQ(CashBoxStepAccount(books(), gold, +1), gold) << "no account after the last";
}

} // namespace
} // namespace orv::test
