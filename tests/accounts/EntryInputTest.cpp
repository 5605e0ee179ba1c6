/*
 * Drives `EntryInput`, the journal-entry form, against the fixture chart. It covers proposing
 * numbers, keying cells line by line, totals and imbalance in the header currency, and `add`,
 * `modify` and `remove` with their rights, confirmations and refusals. It also covers
 * foreign-currency and gold lines, row commands and navigation. Each test starts from `startNew`,
 * so the form holds an empty entry in the main currency dated June 15. It fills cells through
 * `key` or `setCell` and then checks the form or the stored lines and account balances.
 * `OtherStation` opens a second `Books` on the same folder to change entries behind the form's
 * back.
 */
#include "accounts/EntryInput.h"
#include "posting/Numbers.h"
#include "posting/OpenDocument.h"
#include "posting/PostingFixture.h"
#include "shell/Books.h"
#include "shell/Rights.h"
#include "store/Cursor.h"

namespace orv {
namespace {

using Col = EntryColumn;
using Kind = ScriptedPrompt::Kind;

class EntryInputTest : public test::ChartFixture {
protected:
    void SetUp() override
    {
        ChartFixture::SetUp();
        if (IsSkipped() || HasFailure())
            return;
        // Built on the fixture's `books()`, then set to a fresh entry so every test starts from a
        // proposed number and empty lines.
        input = std::make_unique<EntryInput>(books());
        input->startNew();
    }
    void TearDown() override
    {
        // Released before the base teardown, because the form was built on `books()`.
        input.reset();
        ChartFixture::TearDown();
    }

    // Fills one line: account, debit (positive) or credit (negative amount).
    void key(int row, int account, double amount, int currency = -1)
    {
        // The currency goes in before the account and amount so both are keyed under it. With the
        // default -1 the line keeps the header currency.
        if (currency >= 0) {
            ASSERT_TRUE(input->setCell(row, Col::Currency, currency));
        }
        ASSERT_TRUE(input->setCell(row, Col::Account, account));
        // The sign picks the column and the absolute value is typed, so -250 becomes a credit of
        // 250.
        ASSERT_TRUE(input->setCell(row, amount >= 0 ? Col::Debit : Col::Credit, std::fabs(amount)));
    }

    QStringList errors() const { return m_prompt.texts(Kind::Error); }

    std::unique_ptr<EntryInput> input;
};

TEST_P(EntryInputTest, NewProposesTheNumberAfterTheGreatestInMainCurrencyToday)
{
    EXPECT_EQ(input->number(), 1); // an empty table: the opening entry comes first
    EXPECT_EQ(input->currency(), 0);
    EXPECT_EQ(input->rate(), 1);
    EXPECT_EQ(input->date(), QDate(2026, 6, 15));
    // `post` with an explicit number stores the entry under it and returns it.
    ASSERT_EQ(post({line(cash, true, 10), line(capital, false, 10)}, 7), 7);
    input->startNew();
    // 7 + 1: the greatest stored number plus one.
    EXPECT_EQ(input->number(), 8);
    EXPECT_FALSE(input->isLoaded());
}

TEST_P(EntryInputTest, BalancedCashEntryIsStoredAsAHandEntryAndMovesTheBalances)
{
    input->setNumber(5);
    key(0, cash, 250);
    ASSERT_TRUE(input->setCell(0, Col::Voucher, QStringLiteral("V-1")));
    ASSERT_TRUE(input->setCell(0, Col::Description, QStringLiteral("Opening cash")));
    ASSERT_TRUE(input->setCell(0, Col::Tow, capital));
    key(1, capital, -250);
    EXPECT_EQ(input->totalDebit(), 250);
    EXPECT_EQ(input->totalCredit(), 250);
    EXPECT_EQ(input->imbalance(), 0);
    // Prompt errors are joined into the failure message.
    ASSERT_TRUE(input->add()) << errors().join(QLatin1Char('|')).toStdString();

    const QVector<TEntryRec> lines = entryLines(5);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[0].Debit);
    EXPECT_EQ(lines[0].Amount, 250);
    EXPECT_EQ(lines[0].Voucher, QStringLiteral("V-1"));
    EXPECT_EQ(lines[0].Tow, capital);
    EXPECT_EQ(lines[0].Date, toDateTimeDouble(QDate(2026, 6, 15)));
    for (const TEntryRec &l : lines) {
        EXPECT_FALSE(l.MoveEntry);
        EXPECT_EQ(l.MoveType, 0);
        // A two-line, one-currency entry keyed by hand is stored as simple and not tied to any
        // document.
        EXPECT_TRUE(l.Simple);
    }
    EXPECT_EQ(acc(cash).cbCash, 250);
    EXPECT_EQ(acc(capital).cbCash, -250);
    // The top account 1 also moves by 250.
    EXPECT_EQ(acc(seqOf(QStringLiteral("1"))).cbCash, 250);
    // A saved entry starts a new one.
    EXPECT_EQ(input->number(), 6);
    EXPECT_FALSE(input->line(0).hasAccount());
}

TEST_P(EntryInputTest, UnbalancedEntryIsRefusedAndNothingIsStored)
{
    input->setNumber(3);
    key(0, cash, 100);
    key(1, capital, -99.99); // the smallest unit of the main currency
    // 100 - 99.99 = 0.01, one unit of the main currency, which is already enough to refuse the
    // entry.
    EXPECT_EQ(input->imbalance(), 0.01);
    EXPECT_FALSE(input->add());
    EXPECT_EQ(errors(), QStringList{QStringLiteral("Entry not balanced.")});
    EXPECT_TRUE(entryLines(3).isEmpty());
    EXPECT_EQ(acc(cash).cbCash, 0);
}

TEST_P(EntryInputTest, AnEntryThatBalancesAfterRoundingToTheHeaderDecimalsIsSaved)
{
    input->setNumber(3);
    key(0, cash, 100.004);
    key(1, capital, -100);
    // 100.004 rounds to 100.00, so the difference vanishes before the check.
    EXPECT_EQ(input->imbalance(), 0);
    EXPECT_TRUE(input->add()) << errors().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(entryLines(3).size(), 2);
}

TEST_P(EntryInputTest, AnEntryWithoutLinesIsNotSaved)
{
    EXPECT_FALSE(input->add());
    // With no lines, `add` refuses with the same message as an unbalanced entry.
    EXPECT_EQ(errors(), QStringList{QStringLiteral("Entry not balanced.")});
}

TEST_P(EntryInputTest, AddingAnExistingNumberMovesToTheNextFreeOneExceptTheOpeningEntry)
{
    // Entries 1 and 4 exist before the loop.
    ASSERT_EQ(post({line(cash, true, 10), line(capital, false, 10)}, 1), 1);
    ASSERT_EQ(post({line(cash, true, 10), line(capital, false, 10)}, 4), 4);
    struct Case {
        int number, after;
    };
    // An existing number moves to the next free one (4 becomes 5), but number 1 stays 1.
    for (const Case c : {Case{4, 5}, Case{1, 1}}) {
        m_prompt.clear();
        input->startNew();
        input->setNumber(c.number);
        key(0, cash, 5);
        key(1, capital, -5);
        EXPECT_FALSE(input->add()) << c.number;
        EXPECT_EQ(errors(), QStringList{QStringLiteral("This record already exists !!")});
        // Each `add` refuses and leaves the number it proposes instead.
        EXPECT_EQ(input->number(), c.after);
    }
    // Add again under the proposed number.
    input->setNumber(5);
    EXPECT_TRUE(input->add());
    EXPECT_EQ(entryLines(5).size(), 2);
}

TEST_P(EntryInputTest, OpeningEntryTakesAnAccountOncePerCurrency)
{
    input->setNumber(1);
    key(0, euro, 100);
    key(1, euro, 50, 1); // same account, another currency
    EXPECT_EQ(input->line(1).Account, euro);
    EXPECT_TRUE(m_prompt.entries().isEmpty());
    ASSERT_TRUE(input->setCell(2, Col::Account, euro)); // same account and currency as line 0
    EXPECT_EQ(errors(), QStringList{QStringLiteral("This account already exist in this entry")});
    // The refused account is cleared from the line rather than kept.
    EXPECT_EQ(input->line(2).Account, 0);
}

TEST_P(EntryInputTest, SimpleIsTrueOnlyForTwoLinesInOneCurrency)
{
    struct Case {
        const char *name;
        std::function<void()> keyLines;
        bool simple;
    };
    const Case cases[] = {
        {"two lines", [&] { key(0, cash, 10); key(1, capital, -10); }, true},
        {"three lines", [&] { key(0, cash, 10); key(1, capital, -5); key(2, customer, -5); }, false},
        {"two currencies", [&] { key(0, euro, 10, 1); key(1, capital, -10.8); }, false},
    };
    int number = 10;
    for (const Case &c : cases) {
        input->startNew();
        input->setNumber(number);
        c.keyLines();
        // Each case gets its own number from 10 on, so stored lines don't mix.
        ASSERT_TRUE(input->add()) << c.name << ": " << errors().join(QLatin1Char('|')).toStdString();
        for (const TEntryRec &l : entryLines(number))
            EXPECT_EQ(l.Simple, c.simple) << c.name;
        ++number;
    }
}

TEST_P(EntryInputTest, ForeignCurrencyLineTakesTheRateOfTheDateAndConvertsInTheTotals)
{
    input->setNumber(2);
    key(0, euro, 100, 1);
    // The rate comes from the rate stored for currency 1 at the form's date.
    EXPECT_EQ(input->line(0).Rate, 1.08);
    key(1, capital, -108);
    // Totals are in the header (main) currency: 100 × 1.08 = 108.
    EXPECT_EQ(input->totalDebit(), 108);
    ASSERT_TRUE(input->add()) << errors().join(QLatin1Char('|')).toStdString();
    const TAccRec e = acc(euro);
    EXPECT_EQ(e.cbCash, 108);
    // The account keeps both sides: 108 in the main currency and 100 in its own.
    EXPECT_EQ(e.cbCurCash, 100);
}

TEST_P(EntryInputTest, ForeignHeaderCurrencyTotalsAreInTheHeaderCurrency)
{
    input->setNumber(2);
    input->setCurrency(1);
    EXPECT_EQ(input->rate(), 1.08);
    // An untouched line takes the header currency.
    EXPECT_EQ(input->line(500).Currency, 1);
    key(0, euro, 100);
    key(1, capital, -108, 0);
    EXPECT_EQ(input->line(1).Rate, 1);
    // Totals are in the header currency: 108 main ÷ 1.08 = 100.
    EXPECT_EQ(input->totalDebit(), 100);
    EXPECT_EQ(input->totalCredit(), 100);
    EXPECT_TRUE(input->add()) << errors().join(QLatin1Char('|')).toStdString();
}

TEST_P(EntryInputTest, AnEntryThatBalancesInTheHeaderCurrencyButNotInTheMainOneIsRefused)
{
    input->setNumber(2);
    input->setCurrency(1);
    input->setRate(3);
    key(0, cash, 1, 0);   // 1.00 main = 0.33 in the header
    key(1, euro, -0.33); // 0.33 at 3 = 0.99 main
    // In the header currency both sides round to 0.33, yet in the main one they are 1.00 against
    // 0.99.
    ASSERT_EQ(input->imbalance(), 0);
    EXPECT_FALSE(input->add());
    // `contains` is used because more than this one error may be shown.
    EXPECT_TRUE(errors().contains(QStringLiteral("Entry not balanced.")));
    EXPECT_TRUE(entryLines(2).isEmpty());
    EXPECT_EQ(acc(cash).cbCash, 0);
}

TEST_P(EntryInputTest, GoldLineIsStoredWithCurrency255AndItsCaratAndConvertsAtItsOwnRate)
{
    input->setNumber(2);
    ASSERT_TRUE(input->setCell(0, Col::Account, gold));
    ASSERT_TRUE(input->setCell(0, Col::Gold, true));
    EXPECT_EQ(input->line(0).Currency, kGoldCurrency);
    // Once the line is gold, its currency cannot be keyed.
    EXPECT_TRUE(input->isReadOnly(0, Col::Currency));
    ASSERT_TRUE(input->setCell(0, Col::Carat, 875));
    EXPECT_DOUBLE_EQ(input->line(0).Rate, 66.94); // the default carat's sale price per gram
    ASSERT_TRUE(input->setCell(0, Col::Debit, 10));
    // 10 × 66.94 = 669.4.
    EXPECT_DOUBLE_EQ(input->totalDebit(), 669.4);
    ASSERT_TRUE(input->setCell(0, Col::Carat, 750)); // another carat, its own price
    // The price scales with the carat: 66.94 ÷ 875 × 750 ≈ 57.38.
    EXPECT_NEAR(input->line(0).Rate, 66.94 / 875 * 750, 1e-9);
    // Set back to 875 so the credit of 669.4 balances.
    ASSERT_TRUE(input->setCell(0, Col::Carat, 875));
    key(1, capital, -669.4);
    ASSERT_TRUE(input->add()) << errors().join(QLatin1Char('|')).toStdString();
    const QVector<TEntryRec> lines = entryLines(2);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0].Currency, kGoldCurrency);
    EXPECT_EQ(lines[0].MoveCarat, 875);
    EXPECT_EQ(lines[0].Amount, 10);
    EXPECT_FALSE(lines[0].Simple); // gold and cash
    // The gold balance counts weight times carat: 10 × 875 = 8750.
    EXPECT_EQ(acc(gold).cbGold, 8750);
    EXPECT_DOUBLE_EQ(acc(gold).GoldCashBalance, 669.4);
}

TEST_P(EntryInputTest, EqualCalculationsBalancesTheEntryOnAmountOrRate)
{
    key(0, cash, 300);
    key(1, capital, -200);
    ASSERT_TRUE(input->setCell(2, Col::Account, customer));
    input->equalCalculations(2, Col::Debit);
    // 300 - 200 leaves 100 missing on the credit side, so asked on the debit cell it fills the
    // credit and leaves debit 0.
    EXPECT_EQ(input->line(2).Credit, 100);
    EXPECT_EQ(input->line(2).Debit, 0);
    EXPECT_EQ(input->imbalance(), 0);

    // The rate that balances a foreign line.
    input->startNew();
    key(0, cash, 216);
    key(1, euro, -100, 1);
    // No answer is queued, so the question this raises is declined and the rate stays 2.
    ASSERT_TRUE(input->setCell(1, Col::Rate, 2)); // typed, asked, declined
    EXPECT_NE(input->imbalance(), 0);
    input->equalCalculations(1, Col::Rate);
    // 216 ÷ 100 = 2.16, the rate at which the euro credit meets the cash debit.
    EXPECT_DOUBLE_EQ(input->line(1).Rate, 2.16);
    EXPECT_EQ(input->imbalance(), 0);
}

TEST_P(EntryInputTest, RowCommandsMoveLines)
{
    key(0, cash, 1);
    key(1, capital, -2);
    key(2, customer, 3);
    input->insertRow(1);
    EXPECT_FALSE(input->line(1).hasAccount());
    EXPECT_EQ(input->line(2).Account, capital);
    EXPECT_EQ(input->line(3).Account, customer);
    // Erasing moves the lines back up and leaves the last line empty.
    input->eraseRow(1);
    EXPECT_EQ(input->line(1).Account, capital);
    EXPECT_FALSE(input->line(EntryInput::kLines - 1).hasAccount());
    input->copyRow(0);
    EXPECT_EQ(input->line(0), input->line(1));
    EXPECT_EQ(input->line(2).Account, capital);
    EXPECT_EQ(input->totalDebit(), 5);

    ASSERT_TRUE(input->setCell(0, Col::Description, QStringLiteral("Rent")));
    EXPECT_FALSE(input->copyDown(0, Col::Description)); // no line above
    EXPECT_TRUE(input->copyDown(1, Col::Description));
    EXPECT_EQ(input->line(1).Description, QStringLiteral("Rent"));
    // The debit column cannot be copied down.
    EXPECT_FALSE(input->copyDown(1, Col::Debit));
}

TEST_P(EntryInputTest, DebitAndCreditExcludeEachOther)
{
    key(0, cash, 10);
    EXPECT_TRUE(input->isReadOnly(0, Col::Credit));
    // A line holding a debit refuses a credit until the debit is zeroed.
    EXPECT_FALSE(input->setCell(0, Col::Credit, 5));
    EXPECT_TRUE(input->setCell(0, Col::Debit, 0));
    EXPECT_TRUE(input->setCell(0, Col::Credit, 5));
    EXPECT_TRUE(input->isReadOnly(0, Col::Debit));
}

TEST_P(EntryInputTest, ModifyRewritesTheEntryUnderItsNumber)
{
    const int n = post({line(cash, true, 100), line(capital, false, 100)});
    ASSERT_GT(n, 0);
    ASSERT_TRUE(input->load(n));
    EXPECT_TRUE(input->isLoaded());
    EXPECT_EQ(input->line(0).Debit, 100);
    EXPECT_EQ(input->line(1).Credit, 100);
    // Loading alone does not count as a change.
    EXPECT_FALSE(input->isModified());
    ASSERT_TRUE(input->setCell(0, Col::Debit, 60));
    key(2, customer, 40);
    EXPECT_TRUE(input->isModified());
    ASSERT_TRUE(input->modify()) << errors().join(QLatin1Char('|')).toStdString();
    // The rewrite replaces the two old lines with the three keyed ones under the same number.
    EXPECT_EQ(entryLines(n).size(), 3);
    EXPECT_EQ(acc(cash).cbCash, 60);
    EXPECT_EQ(acc(customer).cbCash, 40);
    EXPECT_EQ(acc(capital).cbCash, -100);
}

TEST_P(EntryInputTest, ModifyToTheNumberOfAnotherEntryIsRefused)
{
    const int a = post({line(cash, true, 100), line(capital, false, 100)});
    const int b = post({line(cash, true, 7), line(capital, false, 7)});
    ASSERT_TRUE(input->load(a));
    input->setNumber(b);
    EXPECT_FALSE(input->modify());
    EXPECT_EQ(errors(), QStringList{QStringLiteral("This record already exists !!")});
    // Neither entry was touched.
    EXPECT_EQ(entryLines(a).size(), 2);
    EXPECT_EQ(entryLines(b).size(), 2);
}

TEST_P(EntryInputTest, FailedModifyKeepsTheOldEntry)
{
    const int n = post({line(cash, true, 100), line(capital, false, 100)});
    ASSERT_TRUE(input->load(n));
    const int mainAccount = seqOf(QStringLiteral("11"));
    // Account 11 is a parent account, which the posting refuses.
    ASSERT_TRUE(input->setCell(1, Col::Account, mainAccount)); // refused by the posting
    EXPECT_FALSE(input->modify());
    EXPECT_TRUE(errors().contains(QStringLiteral("Please Check Accounts")));
    EXPECT_EQ(entryLines(n).size(), 2);
    // The old lines and balances survive the failed rewrite.
    EXPECT_EQ(acc(cash).cbCash, 100);
    EXPECT_EQ(acc(capital).cbCash, -100);
}

TEST_P(EntryInputTest, DeleteAsksAndRestoresTheBalances)
{
    const auto before = snapshot();
    const int n = post({line(cash, true, 100), line(capital, false, 100)});
    ASSERT_TRUE(input->load(n));
    m_prompt.queueAnswer(false);
    // The queued No cancels the delete.
    EXPECT_FALSE(input->remove());
    EXPECT_EQ(entryLines(n).size(), 2);
    m_prompt.queueAnswer(true);
    EXPECT_TRUE(input->remove());
    EXPECT_TRUE(m_prompt.texts(Kind::Confirmation).contains(QStringLiteral("Are you sure Delete ?")));
    EXPECT_TRUE(entryLines(n).isEmpty());
    // `snapshot` is taken before the entry was posted, so deleting it puts every balance back.
    EXPECT_EQ(snapshot(), before);
    EXPECT_FALSE(input->isLoaded());
}

TEST_P(EntryInputTest, OperationsNeedTheirRights)
{
    const int n = post({line(cash, true, 100), line(capital, false, 100)});
    // A user whose only right is `Entry`: enough to open the form but not to add, modify or
    // delete.
    books().setUser(QStringLiteral("clerk"), [] {
        Permissions p;
        p.set(right::Entry, true);
        return p;
    }());
    key(0, cash, 1);
    key(1, capital, -1);
    EXPECT_FALSE(input->add());
    ASSERT_TRUE(input->load(n));
    EXPECT_FALSE(input->modify());
    EXPECT_FALSE(input->remove());
    // One no-permission error for each refused operation.
    EXPECT_EQ(errors(), QStringList(3, QString::fromLatin1(kNoPermissionText)));
    EXPECT_EQ(entryLines(n).size(), 2);
}

TEST_P(EntryInputTest, MovementEntryCannotBeModifiedNorDeletedWhileItsInvoiceExists)
{
    Cursor inv(books().db(), QStringLiteral("FileInvH"));
    ASSERT_TRUE(inv.open());
    {
        // The invoice header is written inside a posting unit and committed, so it exists before
        // the entry points at it.
        PostingUnit unit(books());
        ASSERT_EQ(unit.begin(), SaveStart::Started);
        ASSERT_TRUE(inv.insert());
        inv.setValue(QStringLiteral("Kind"), 2);
        inv.setValue(QStringLiteral("Num"), 1);
        ASSERT_TRUE(inv.post());
        ASSERT_TRUE(unit.commit());
    }
    const int invoice = inv.asInt(QStringLiteral("Seq"));
    TEntryRec a = line(customer, true, 50), b = line(seqOf(QStringLiteral("31")), false, 50);
    // Both lines point at the invoice by type and sequence, which makes this a movement entry.
    for (TEntryRec *l : {&a, &b}) {
        l->MoveEntry = true;
        l->MoveType = int(DocumentKind::Invoice);
        l->MoveSeq = invoice;
    }
    const int n = post({a, b});
    ASSERT_TRUE(input->load(n));
    EXPECT_TRUE(input->isMovement());
    EXPECT_FALSE(input->modify());
    EXPECT_FALSE(input->add());
    EXPECT_FALSE(input->remove());
    // `modify` and `add` give the same message; `remove` gives its own.
    EXPECT_EQ(errors(), (QStringList{QStringLiteral("This is movement entry, cannot modify."),
                                     QStringLiteral("This is movement entry, cannot modify."),
                                     QStringLiteral("This is movement entry, cannot be deleted.")}));
    int opened = 0;
    // The opener registered for invoices receives the key `openOrigin` passes, here the invoice's
    // `Seq`.
    SetDocumentOpener(books(), DocumentKind::Invoice, [&](const QVariant &key) { opened = key.toInt(); });
    EXPECT_TRUE(input->openOrigin());
    EXPECT_EQ(opened, invoice);

    // Once the invoice is gone the entry can go.
    {
        PostingUnit unit(books());
        ASSERT_EQ(unit.begin(), SaveStart::Started);
        ASSERT_TRUE(inv.findKey({invoice}) && inv.remove());
        ASSERT_TRUE(unit.commit());
    }
    // With the invoice gone, only the usual confirmation stands in the way.
    m_prompt.queueAnswer(true);
    EXPECT_TRUE(input->remove());
    EXPECT_TRUE(entryLines(n).isEmpty());
}

TEST_P(EntryInputTest, NavigationWalksEntryNumbers)
{
    EXPECT_FALSE(input->navigate(EntryInput::Move::First)); // nothing stored
    for (int n : {2, 5, 9})
        ASSERT_EQ(post({line(cash, true, n), line(capital, false, n), line(cash, true, 1), line(capital, false, 1)}, n), n);
    struct Step {
        EntryInput::Move move;
        int expected;
    };
    // `Next` on the last entry and `Prior` on the first one stay where they are.
    const Step steps[] = {{EntryInput::Move::First, 2}, {EntryInput::Move::Next, 5}, {EntryInput::Move::Next, 9},
                          {EntryInput::Move::Next, 9},  {EntryInput::Move::Prior, 5}, {EntryInput::Move::Prior, 2},
                          {EntryInput::Move::Prior, 2}, {EntryInput::Move::Last, 9}};
    for (const Step &s : steps) {
        ASSERT_TRUE(input->navigate(s.move));
        EXPECT_EQ(input->number(), s.expected);
        EXPECT_EQ(input->line(0).Debit, s.expected);
    }
    // The new entry is proposed as 10.
    input->startNew(); // 10: Prior reaches the last entry
    ASSERT_TRUE(input->navigate(EntryInput::Move::Prior));
    EXPECT_EQ(input->number(), 9);
}

TEST_P(EntryInputTest, PendingChangesAskToSave)
{
    const int n = post({line(cash, true, 100), line(capital, false, 100)});
    ASSERT_TRUE(input->load(n));
    // Nothing changed, so it returns true without asking.
    EXPECT_TRUE(input->checkPendingChanges()); // nothing changed, nothing asked
    EXPECT_TRUE(m_prompt.entries().isEmpty());

    ASSERT_TRUE(input->setCell(0, Col::Debit, 80));
    ASSERT_TRUE(input->setCell(1, Col::Credit, 80));
    m_prompt.queueChoice(Prompt::Answer::Cancel);
    // Cancel reports false so the caller can stay on the entry.
    EXPECT_FALSE(input->checkPendingChanges());
    m_prompt.queueChoice(Prompt::Answer::No);
    EXPECT_TRUE(input->checkPendingChanges());
    // No lets the caller go on but stores nothing.
    EXPECT_EQ(acc(cash).cbCash, 100);
    m_prompt.queueChoice(Prompt::Answer::Yes);
    EXPECT_TRUE(input->checkPendingChanges());
    // Yes saves the pending change before returning.
    EXPECT_EQ(acc(cash).cbCash, 80);
    EXPECT_EQ(m_prompt.texts(Kind::Question), QStringList(3, QStringLiteral("Save changes ?")));
}

TEST_P(EntryInputTest, LoadingAMissingNumberLeavesTheLinesAsTheyWere)
{
    key(0, cash, 12);
    EXPECT_FALSE(input->load(77));
    // The failed load keeps the keyed line instead of clearing the form.
    EXPECT_EQ(input->line(0).Debit, 12);
}

TEST_P(EntryInputTest, LeavingAChangedHeaderRateRecordsItAfterAsking)
{
    input->setCurrency(1);
    key(0, euro, 10);
    input->setRate(1.1);
    // A new header rate is passed on to lines in the header currency.
    EXPECT_EQ(input->line(0).Rate, 1.1);
    m_prompt.queueAnswer(true);
    input->leaveRate();
    ASSERT_EQ(m_prompt.texts(Kind::Question).size(), 1);
    EXPECT_TRUE(m_prompt.texts(Kind::Question).first().startsWith(QStringLiteral("Rate Change Notification :")));
    // After Yes, the rate is written both to the settings block and to the rate table at the
    // form's date.
    EXPECT_EQ(books().settings().block.currencyRate(1), 1.1);
    EXPECT_EQ(RateAtDate(books(), 1, QDate(2026, 6, 15)), 1.1);
    // An untouched line takes the new rate.
    EXPECT_EQ(input->line(999).Rate, 1.1);
    // The main currency keeps rate 1 whatever is typed.
    input->setCurrency(0);
    input->setRate(3);
    input->leaveRate();
    EXPECT_EQ(input->rate(), 1);
    // No second question is asked for the main currency.
    EXPECT_EQ(m_prompt.texts(Kind::Question).size(), 1);
}

TEST_P(EntryInputTest, ModifyingTheOpeningEntryAsksAndNoKeepsIt)
{
    ASSERT_EQ(post({line(cash, true, 100), line(capital, false, 100)}, 1), 1);
    ASSERT_TRUE(input->load(1));
    ASSERT_TRUE(input->setCell(0, Col::Debit, 90));
    ASSERT_TRUE(input->setCell(1, Col::Credit, 90));
    m_prompt.queueAnswer(false);
    EXPECT_FALSE(input->modify());
    EXPECT_EQ(m_prompt.texts(Kind::Confirmation),
              QStringList{QStringLiteral("This entry for begining balance are you sure ?")});
    // A declined confirmation raises no error.
    EXPECT_TRUE(errors().isEmpty()); // a refusal, not a fault
    // `bbCash` is the balance this entry feeds. It stays 100 after the No and becomes 90 after the
    // Yes.
    EXPECT_EQ(acc(cash).bbCash, 100);
    m_prompt.queueAnswer(true);
    EXPECT_TRUE(input->modify());
    EXPECT_EQ(acc(cash).bbCash, 90);
    EXPECT_EQ(entryLines(1).size(), 2);
}

ORV_BOTH_BACKENDS(EntryInputTest);

} // namespace
} // namespace orv

namespace orv {
namespace {

// A second station on the same data folder.
class OtherStation {
public:
    // Opens the same data folder and loads its settings as a second, independent `Books`, with a
    // full-rights user of its own.
    explicit OtherStation(const QString &folder)
        : books(prompt)
    {
        QString error;
        EXPECT_TRUE(books.open(folder, &error) && books.loadSettings(false, &error)) << error.toStdString();
        books.setUser(QStringLiteral("other"), fullPermissions());
    }
    // Declared before `books`, which is built with it, so it is constructed first.
    ScriptedPrompt prompt;
    Books books;
};

TEST_P(EntryInputTest, AModifyOfAnEntryAnotherStationChangedOrDeletedIsRefused)
{
    ASSERT_EQ(post({line(cash, true, 10), line(capital, false, 10)}, 7), 7);
    ASSERT_EQ(post({line(cash, true, 30), line(capital, false, 30)}, 8), 8);
    // This form holds entry 7 as it was before the other station's change.
    ASSERT_TRUE(input->load(7));
    {
        OtherStation other(folder());
        EntryInput theirs(other.books);
        ASSERT_TRUE(theirs.load(7));
        ASSERT_TRUE(theirs.setCell(0, Col::Debit, 12.0));
        ASSERT_TRUE(theirs.setCell(1, Col::Credit, 12.0));
        // The other station rewrites entry 7 to 12 while this form still holds the old lines.
        ASSERT_TRUE(theirs.modify());
    }
    ASSERT_TRUE(input->setCell(0, Col::Debit, 20.0));
    ASSERT_TRUE(input->setCell(1, Col::Credit, 20.0));
    // The stored entry no longer matches what was loaded, so the rewrite is refused.
    EXPECT_FALSE(input->modify());
    EXPECT_EQ(errors(), QStringList{QStringLiteral("The record was modified from other station")});
    QVector<TEntryRec> lines = entryLines(7);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0].Amount, 12) << "the other station's change stays";

    // Loaded again, the change goes through; deleted meanwhile, it does not.
    m_prompt.clear();
    ASSERT_TRUE(input->load(8));
    {
        OtherStation other(folder());
        // Entry 8 is deleted while this form holds it.
        ASSERT_TRUE(DeleteEntryDocument(other.books, 8, false));
    }
    ASSERT_TRUE(input->setCell(0, Col::Debit, 40.0));
    ASSERT_TRUE(input->setCell(1, Col::Credit, 40.0));
    EXPECT_FALSE(input->modify());
    EXPECT_EQ(errors(), QStringList{QStringLiteral("The record was modified from other station")});
    // The refused rewrite does not recreate the deleted entry.
    EXPECT_TRUE(entryLines(8).isEmpty()) << "a deleted entry is not brought back";
    ASSERT_TRUE(input->load(7));
    ASSERT_TRUE(input->setCell(0, Col::Debit, 20.0));
    ASSERT_TRUE(input->setCell(1, Col::Credit, 20.0));
    // Loaded again after the other station's change, the form matches the stored entry and the
    // rewrite goes through.
    EXPECT_TRUE(input->modify());
    EXPECT_EQ(entryLines(7).value(0).Amount, 20);
}

} // namespace
} // namespace orv
