/*
 * Tests the account statement. run() fills in a default period, calls DeclareStatement, which may
 * rewrite the criteria it is given, then calls FillStatement into the fixture's shared TNordaRep
 * and returns its lines. Cells are read by the field enum below, keeping only the text before the
 * first vertical tab, and rows are located by their Description with find(). The cases cover the
 * starting, running and closing balances, gold rows in carat terms, and main accounts with child
 * bands. They also cover currencies, private accounts, mirrored Arabic columns, stopping a fill
 * midway, and agreement with stored balances on generated books.
 */
#include "reports/AccountStatement.h"

#include "posting/Numbers.h"
#include "posting/PostingFixture.h"
#include "reports/NordaRep.h"
#include "store/Codecs.h"

#include <gtest/gtest.h>

#include <cmath>

namespace orv::test {
namespace {

// Fields of a simple statement row, in the order the window declares them.
enum { DebitCur, CreditCur, Debit, Credit, Description, Remarks, Entry, Voucher, SecondPart, Date, BalanceMove,
       Currency, Rate, Weight, Carat };

// Parses a displayed amount after dropping the thousands commas, so "1,234.50" reads as 1234.5;
// text that is still not a number fails the test and returns 0.
double number(const QString &text)
{
    QString t = text;
    t.remove(QLatin1Char(','));
    bool ok = false;
    const double v = t.toDouble(&ok);
    EXPECT_TRUE(ok) << "not a number: " << text.toStdString();
    return v;
}

// A field may carry more after a vertical tab; only the first section is the shown text, and a
// field with no tab comes back whole.
QString cell(const TLine &line, int f)
{
    return TNordaRep::field(line, f).section(QLatin1Char('\v'), 0, 0);
}

class AccountStatementTest : public ChartFixture {
protected:
    // Takes the line by value and returns a copy with its Date set, so a line() call can be dated
    // inline.
    TEntryRec dated(TEntryRec l, const QDate &d)
    {
        l.Date = toDateTimeDouble(d);
        return l;
    }

    // Runs the statement as "&Display" does; the report's lines.
    QVector<TLine> run(StatementCriteria c)
    {
        // Unset dates default to 1 March through 31 December 2026, so anything posted before March
        // counts toward the starting balance.
        if (!c.begin.isValid())
            c.begin = QDate(2026, 3, 1);
        if (!c.end.isValid())
            c.end = QDate(2026, 12, 31);
        // On refusal the failure message is StatementRefusal's text, and the fill still runs on
        // whatever was declared.
        EXPECT_TRUE(DeclareStatement(books(), &c, &rep)) << StatementRefusal(books(), c).toStdString();
        FillStatement(books(), c, &rep);
        // The criteria are a copy, so any rewrite by DeclareStatement stays inside this call.
        return rep.lines();
    }

    static StatementCriteria of(int account)
    {
        StatementCriteria c;
        c.account = account;
        return c;
    }

    // Returns the first row at or after from whose Description matches exactly, or -1.
    static int find(const QVector<TLine> &lines, const QString &description, int from = 0)
    {
        for (int i = from; i < lines.size(); ++i)
            if (cell(lines[i], Description) == description)
                return i;
        return -1;
    }

    // Shared by run() and the tests, so rep.col() and rep.titles() after a run describe the last
    // declared report.
    TNordaRep rep;
};

ORV_BOTH_BACKENDS(AccountStatementTest);

TEST_P(AccountStatementTest, StartingBalanceRunningBalanceTotalsAndClosingBalance)
{
    // Dated 10 February, before the default begin, this entry only feeds the starting balance.
    ASSERT_NE(post({dated(line(cash, true, 100), {2026, 2, 10}), dated(line(capital, false, 100), {2026, 2, 10})}), 0);
    TEntryRec paid = dated(line(cash, false, 30), {2026, 3, 5});
    // Tow names the other side, which SecondPart shows as code, two spaces, name.
    paid.Tow = supplier;
    ASSERT_NE(post({paid, dated(line(supplier, true, 30), {2026, 3, 5})}), 0);
    ASSERT_NE(post({dated(line(cash, true, 12.5), {2026, 4, 1}), dated(line(customer, false, 12.5), {2026, 4, 1})}), 0);

    const QVector<TLine> withStart = run(of(cash));
    QStringList dump;
    for (const TLine &l : withStart)
        dump << l.Text;
    ASSERT_EQ(withStart.size(), 5) << "start, two lines, totals, balance: " << dump.join(QLatin1Char('\n')).toStdString();
    // The starting row is dated at the period's begin and opens the running balance at 100; then
    // 100 - 30 = 70 and 70 + 12.5 = 82.50.
    EXPECT_EQ(cell(withStart[0], Description), QStringLiteral("Day starting balance"));
    EXPECT_EQ(cell(withStart[0], Debit), QStringLiteral("100.00"));
    EXPECT_EQ(cell(withStart[0], Credit), QStringLiteral("0.00"));
    EXPECT_EQ(cell(withStart[0], BalanceMove), QStringLiteral("100.00"));
    EXPECT_EQ(cell(withStart[0], Date), QStringLiteral("01-03-2026"));
    EXPECT_EQ(cell(withStart[1], Credit), QStringLiteral("30.00"));
    EXPECT_EQ(cell(withStart[1], BalanceMove), QStringLiteral("70.00"));
    EXPECT_EQ(cell(withStart[1], SecondPart), QStringLiteral("2101  Account 2101"));
    EXPECT_EQ(cell(withStart[2], BalanceMove), QStringLiteral("82.50"));
    EXPECT_EQ(withStart[1].Color, 1);
    EXPECT_EQ(withStart[1].Menu, kStatementMenu);

    const int totals = find(withStart, QStringLiteral("Totals"));
    ASSERT_GT(totals, 0);
    EXPECT_EQ(withStart[totals].Kind, lkTotal);
    // Totals include the starting balance: 100 + 12.50 debit against 30 credit.
    EXPECT_EQ(cell(withStart[totals], Debit), QStringLiteral("112.50"));
    EXPECT_EQ(cell(withStart[totals], Credit), QStringLiteral("30.00"));
    const TLine &balance = withStart[totals + 1];
    EXPECT_EQ(balance.Kind, lkRuleAfter);
    // The debit closing balance stands in the Credit column, so the credit side, 30 + 82.50,
    // matches the 112.50 debit total.
    EXPECT_EQ(cell(balance, Description), QStringLiteral("Debit Balance Account 110101"));
    EXPECT_EQ(number(cell(balance, Credit)), acc(cash).cbCash) << "the closing balance is the account's";

    // The row's source document rides along, hidden.
    const StatementRowSource src = StatementRowSourceOf(withStart[1].Text);
    ASSERT_TRUE(src.valid);
    EXPECT_EQ(src.entryNum, cell(withStart[1], Entry).toInt());

    StatementCriteria noStart = of(cash);
    // With the starting row off, the running balance starts at zero, so the 5 March credit shows
    // -30.
    noStart.options[soStartingBalance] = false;
    const QVector<TLine> without = run(noStart);
    EXPECT_EQ(cell(without[0], Description), QString()) << "no starting row: the first is the 5 March line";
    EXPECT_EQ(cell(without[0], BalanceMove), QStringLiteral("-30.00"));
}

TEST_P(AccountStatementTest, GoldRowsStartingGoldAsCreditAndGoldBalance)
{
    // Cash opening debit, gold opening credit: 10 g of 21 (875) in 24 carat terms.
    ASSERT_NE(post({dated(line(gold, true, 50), {2026, 1, 5}), dated(line(capital, false, 50), {2026, 1, 5})}), 0);
    ASSERT_NE(post({dated(goldLine(gold, false, 10, 875, 60), {2026, 1, 6}),
                    dated(goldLine(capital, true, 10, 875, 60), {2026, 1, 6})}),
              0);
    ASSERT_NE(post({dated(goldLine(gold, true, 4, 875, 60), {2026, 3, 9}),
                    dated(goldLine(capital, false, 4, 875, 60), {2026, 3, 9})}),
              0);

    // From 1 March, the cash start is the 50 debit of 5 January and the gold start is the 10 g
    // credit of 6 January.
    StatementCriteria c = of(gold);
    c.options[soAccountCarat] = false; // the default carat: 21, 875
    const QVector<TLine> lines = run(c);
    // Gold rows have Color 2 and their own start, totals and balance rows.
    const int goldStart = find(lines, QStringLiteral("Day gold starting balance"));
    ASSERT_GE(goldStart, 0);
    EXPECT_EQ(cell(lines[goldStart], Credit), QStringLiteral("10.00")) << "a credit, though the cash opening is a debit";
    EXPECT_EQ(cell(lines[goldStart], Debit), QStringLiteral("0.00"));
    EXPECT_EQ(cell(lines[goldStart], Carat), QStringLiteral("21"));
    EXPECT_EQ(lines[goldStart].Color, 2);
    const int goldRow = goldStart + 1;
    EXPECT_EQ(cell(lines[goldRow], Debit), QStringLiteral("4.00"));
    EXPECT_EQ(cell(lines[goldRow], Currency), QString());
    EXPECT_EQ(cell(lines[goldRow], Carat), QStringLiteral("21"));
    // Running gold balance: a 10 credit start and a 4 debit give -6; a gold row carries no
    // currency.
    EXPECT_EQ(number(cell(lines[goldRow], BalanceMove)), -6);

    const int goldTotals = find(lines, QStringLiteral("Gold Totals"));
    ASSERT_GT(goldTotals, 0);
    // A credit gold balance shows its 6.00 weight in the Debit column, as the cash balance row
    // does on the other side.
    const int goldBalance = find(lines, QStringLiteral("Credit Balance Gold Balance"));
    ASSERT_GT(goldBalance, goldTotals);
    EXPECT_EQ(cell(lines[goldBalance], Debit), QStringLiteral("6.00"));

    // Without "Show gold balance" no gold row shows at all.
    c.options[soGoldBalance] = false;
    const QVector<TLine> cashOnly = run(c);
    // Color 2 marks a gold row, so none may be left.
    for (const TLine &l : cashOnly)
        EXPECT_NE(l.Color, 2) << l.Text.toStdString();
}

TEST_P(AccountStatementTest, MainAccountListsChildrenWithBandsAndGrandTotals)
{
    // Undated lines; across the two children the running balance comes to 40 + 25 = 65.
    ASSERT_NE(post({line(cash, true, 40), line(capital, false, 40)}), 0);
    ASSERT_NE(post({line(gold, true, 25), line(capital, false, 25)}), 0);

    // 1101 is a main account, so the statement walks its children, each under a band row whose
    // Text is code, two spaces, name.
    const QVector<TLine> lines = run(of(seqOf(QStringLiteral("1101"))));
    QStringList bands;
    for (const TLine &l : lines)
        if (l.Kind == lkBand)
            bands << l.Text;
    EXPECT_EQ(bands, (QStringList{QStringLiteral("110101  Account 110101"), QStringLiteral("110102  Account 110102"),
                                  QStringLiteral("110103  Account 110103")}));
    // The running balance goes on from the first child into the next.
    int goldRowAt = -1;
    // The last ordinary row with a 25.00 debit is the entry on the account named gold; its balance
    // carries on from the cash account's 40.
    for (int i = 0; i < lines.size(); ++i)
        if (cell(lines[i], Debit) == QStringLiteral("25.00") && lines[i].Kind == lkOrdinary)
            goldRowAt = i;
    ASSERT_GT(goldRowAt, 0);
    EXPECT_EQ(cell(lines[goldRowAt], BalanceMove), QStringLiteral("65.00"));

    // Grand totals close the report: an empty row, Totals, Gold Totals, the main account's
    // balance, and the gold balance last.
    const int grand = find(lines, QStringLiteral("Debit Balance Account 1101"));
    ASSERT_GT(grand, 0);
    EXPECT_EQ(cell(lines[grand], Credit), QStringLiteral("65.00"));
    EXPECT_EQ(cell(lines[grand - 2], Description), QStringLiteral("Totals"));
    EXPECT_EQ(cell(lines[grand - 1], Description), QStringLiteral("Gold Totals")) << "always in the grand totals";
    EXPECT_TRUE(QString(lines[grand - 3].Text).remove(QLatin1Char('\t')).isEmpty()) << "an empty row comes first";
    EXPECT_EQ(cell(lines.last(), Description), QStringLiteral("Credit Balance Gold Balance"))
        << "a zero gold difference is a credit balance in the grand totals";
    EXPECT_EQ(cell(lines.last(), Debit), QStringLiteral("0.00"));
}

TEST_P(AccountStatementTest, CurrenciesOfAccountAndEntry)
{
    // 100 Euro at 1.08 on the Euro account, and 20 Dollars on it too.
    ASSERT_NE(post({line(euro, true, 100, 1, 1.08), line(capital, false, 108)}), 0);
    ASSERT_NE(post({line(euro, true, 20), line(capital, false, 20)}), 0);

    // In the account's currency only the Euro line shows, in Euro.
    const QVector<TLine> own = run(of(euro));
    ASSERT_FALSE(own.isEmpty());
    EXPECT_EQ(cell(own[0], Debit), QStringLiteral("100.00"));
    EXPECT_EQ(cell(own[1], Description), QStringLiteral("Totals"));
    // The last title names the statement's currency.
    EXPECT_EQ(rep.titles().last(), QStringLiteral("Currency : Euro"));

    // In the main currency with "Entry Currency", both lines at their main value
    // and the Euro line's own amount in the currency columns.
    StatementCriteria main = of(euro);
    // currency 0 is the main currency; kEntryCurrency fills the DebitCur and CreditCur columns
    // with each entry's own-currency amount.
    main.currency = 0;
    main.currency2 = kEntryCurrency;
    const QVector<TLine> lines = run(main);
    EXPECT_TRUE(rep.col(DebitCur).Visible);
    EXPECT_EQ(cell(lines[0], DebitCur), QStringLiteral("100.00"));
    EXPECT_EQ(cell(lines[0], Debit), QStringLiteral("108.00"));
    EXPECT_EQ(cell(lines[0], Currency), QStringLiteral("Euro"));
    EXPECT_EQ(cell(lines[1], DebitCur), QString()) << "a main-currency line has no own amount";
    EXPECT_EQ(cell(lines[1], Debit), QStringLiteral("20.00"));

    // A detailed statement in the main currency drops the second currency.
    StatementCriteria detailed = main;
    detailed.detailed = true;
    // DeclareStatement takes the criteria by pointer and writes currency2 back as 0, which is why
    // run() hands it a copy.
    ASSERT_TRUE(DeclareStatement(books(), &detailed, &rep));
    EXPECT_EQ(detailed.currency2, 0);
}

TEST_P(AccountStatementTest, ZeroBalanceIsADebitBalance)
{
    // A credit of 15 cancels the debit of 15, leaving a zero balance.
    ASSERT_NE(post({line(customer, true, 15), line(capital, false, 15)}), 0);
    ASSERT_NE(post({line(customer, false, 15), line(capital, true, 15)}), 0);
    const QVector<TLine> lines = run(of(customer));
    const int at = find(lines, QStringLiteral("Debit Balance Account 2102"));
    ASSERT_GE(at, 0);
    // Zero counts as a debit balance, shown as 0.00 in the Credit column.
    EXPECT_EQ(cell(lines[at], Credit), QStringLiteral("0.00"));
}

TEST_P(AccountStatementTest, PrivateAccountsAreRefusedOrLeftOut)
{
    ASSERT_NE(post({line(supplier, false, 5), line(customer, true, 5)}), 0);
    TAccRec a = acc(supplier);
    a.Private = 1;
    // ModifyAccount saves the Private flag; its prompts explain any failure.
    ASSERT_TRUE(ModifyAccount(books(), a)) << m_prompt.allTexts().join(QLatin1Char('|')).toStdString();

    // The clerk has every right except right::Private.
    Permissions clerk = fullPermissions();
    clerk.set(right::Private, false);
    books().setUser(QStringLiteral("clerk"), clerk);
    // Refusal comes before any report: one text for a private account, and another for an account
    // of 0.
    EXPECT_EQ(StatementRefusal(books(), of(supplier)), QStringLiteral("You are not allowed to do this operation."));
    StatementCriteria c = of(supplier);
    EXPECT_FALSE(DeclareStatement(books(), &c, &rep));
    EXPECT_EQ(StatementRefusal(books(), of(0)), QStringLiteral("Please Select Account."));

    // Under a main account the private child is not refused but skipped, so only 2102 gets a band.
    const QVector<TLine> lines = run(of(seqOf(QStringLiteral("21"))));
    QStringList bands;
    for (const TLine &l : lines)
        if (l.Kind == lkBand)
            bands << l.Text;
    EXPECT_EQ(bands, QStringList{QStringLiteral("2102  Account 2102")});

    // Back as owner with full rights, the supplier's statement is allowed again.
    books().setUser(QStringLiteral("owner"), fullPermissions());
    EXPECT_TRUE(StatementRefusal(books(), of(supplier)).isEmpty());
}

TEST_P(AccountStatementTest, ArabicMirrorsColumnsButKeepsTheLineOrder)
{
    ASSERT_NE(post({line(cash, true, 7), line(capital, false, 7)}), 0);
    // Arabic is set before DeclareStatement, which lays the columns out mirrored and keeps the
    // flag.
    rep.Arabic = true;
    StatementCriteria c = of(cash);
    c.begin = QDate(2026, 1, 1);
    c.end = QDate(2026, 12, 31);
    ASSERT_TRUE(DeclareStatement(books(), &c, &rep));
    EXPECT_TRUE(rep.Arabic);
    EXPECT_EQ(rep.col(0).Title, QStringLiteral("Carat")) << "the last column comes first";
    FillStatement(books(), c, &rep);
    EXPECT_EQ(rep.gridCell(rep.lines()[0], rep.colCount() - 1 - Debit), QStringLiteral("7.00"));
}

TEST_P(AccountStatementTest, StoppingEndsTheFill)
{
    for (int i = 0; i < 30; ++i)
        ASSERT_NE(post({line(cash, true, 1), line(capital, false, 1)}), 0);
    StatementCriteria c = of(cash);
    c.begin = QDate(2026, 1, 1);
    c.end = QDate(2026, 12, 31);
    ASSERT_TRUE(DeclareStatement(books(), &c, &rep));
    // The window closes as soon as the fill has begun.
    rep.OnLinesAdded = [&](TNordaRep &r) { r.stop(); };
    // prepare() runs the fill through OnPrepare, so stop() called from OnLinesAdded interrupts
    // FillStatement itself before any totals are reached.
    rep.OnPrepare = [&](TNordaRep &r) { FillStatement(books(), c, &r); };
    rep.prepare();
    EXPECT_LE(rep.lineCount(), 1) << "the fill ends at the next line once the window stops it";
    EXPECT_EQ(find(rep.lines(), QStringLiteral("Totals")), -1);

    // Without the handler, the next prepare() fills the whole report again: 32 lines for the 30
    // entries.
    rep.OnLinesAdded = nullptr;
    rep.prepare();
    EXPECT_EQ(rep.lineCount(), 32) << "a new fill clears the stop";
}

// On generated books every account's running balances end where the
// posting engine's stored balances are.
TEST_P(AccountStatementTest, RunningBalancesMatchStoredBalancesOnGeneratedBooks)
{
    // A fresh folder: the generator needs one without accounts.
    const QString other = makeFolder();
    // A second Books is opened on the new folder with the fixture's prompt; GenerateBooks then
    // fills it with 12 accounts and 400 entries.
    Books gen(m_prompt);
    QString err;
    ASSERT_TRUE(gen.open(other, &err)) << err.toStdString();
    GenerateOptions o;
    o.accounts = 12;
    o.entries = 400;
    GenerateResult r;
    ASSERT_TRUE(GenerateBooks(gen, o, &r, &err)) << err.toStdString();
    ASSERT_TRUE(gen.loadSettings(false, &err)) << err.toStdString();
    // The settings are loaded, given three weight decimals, saved and reloaded, so the statement
    // runs with them.
    gen.settings().block.setWeightDecimals(3);
    ASSERT_TRUE(gen.settings().save(gen.db(), gen.dataPath(), &err)) << err.toStdString();
    ASSERT_TRUE(gen.loadSettings(false, &err)) << err.toStdString();
    // Full permissions, so DeclareStatement refuses no account for lack of rights.
    gen.setUser(QStringLiteral("tester"), fullPermissions());
    QDate first, last;
    // The period spans the books' first and last dates from RefreshBooksDates.
    ASSERT_TRUE(RefreshBooksDates(gen, &first, &last));

    int checked = 0, withCurrency = 0, withGold = 0;
    Cursor accounts(gen.db(), QStringLiteral("FileAcc"));
    ASSERT_TRUE(accounts.open());
    for (bool on = accounts.first(); on; on = accounts.next()) {
        const TAccRec a = accountFromCursor(accounts);
        // Main accounts are skipped, so checked counts only the others.
        if (a.isMain())
            continue;
        SCOPED_TRACE(a.Code.toStdString());
        StatementCriteria c;
        c.account = a.Seq;
        c.begin = first;
        c.end = last;
        TNordaRep report;
        ASSERT_TRUE(DeclareStatement(gen, &c, &report));
        FillStatement(gen, c, &report);
        double cashRun = 0, goldRun = 0;
        int goldLines = 0;
        // Each ordinary row with a balance overwrites the running value for its kind, gold (Color
        // 2) or cash, so after the loop each holds the last balance shown.
        for (const TLine &l : report.lines()) {
            if (l.Kind != lkOrdinary || cell(l, BalanceMove).isEmpty())
                continue;
            (l.Color == 2 ? goldRun : cashRun) = number(cell(l, BalanceMove));
            goldLines += l.Color == 2;
        }
        // Cash is compared in the account's own currency: cbCash for a main-currency account,
        // cbCurCash otherwise.
        EXPECT_NEAR(cashRun, a.Cur == 0 ? a.cbCash : a.cbCurCash, 0.005);
        withCurrency += a.Cur != 0;
        // Gold rows are rounded to the display carat one by one.
        const double factor = CaratFactor(gen, a.Carat);
        if (goldLines > 0) {
            // cbGold divided by the account's carat factor gives the weight at its carat; the
            // slack grows by 0.006 per gold row for the rounding of each, plus 0.01.
            EXPECT_NEAR(goldRun, a.cbGold / factor, 0.006 * goldLines + 0.01);
            ++withGold;
        }
        ++checked;
    }
    // All twelve generated accounts are non-main, at least one shows gold rows, and at least one
    // keeps another currency.
    EXPECT_EQ(checked, 12);
    EXPECT_GT(withGold, 0);
    EXPECT_GT(withCurrency, 0) << "the generated chart has accounts in other currencies";
}

} // namespace
} // namespace orv::test
