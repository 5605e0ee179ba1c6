/*
 * Checks the final accounts sections against a book worked out by hand: product cost, trading,
 * profit and loss, balance sheet and opening balances. It also checks the stock report and the
 * command line that renders them. SetUp builds one account tree per section, sets the gold stock
 * account and the opening gold stock, and posts five entries. It then saves 10 g of scrap gold,
 * which criteria() values at 50 a gram. Each section's result carries into the next: product cost
 * into trading, the trading profit into profit and loss, the net profit into the balance sheet.
 * run() rebuilds the report each time, and shown() turns its lines into lists of cells.
 */
#include "reports/FinalAccounts.h"

#include "posting/Numbers.h"
#include "posting/ProductCost.h"
#include "posting/StockCards.h"
#include "posting/StockFixture.h"
#include "reports/NordaRep.h"
#include "reports/StockReport.h"
#include "reports/ReportText.h"

#include "support/CliRunner.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace orv::test {
namespace {

// Takes the first four fields before their '\v' and drops trailing empty cells, so a blank line
// compares as {} and a short row as a short list.
QStringList cells(const TLine &line)
{
    QStringList out;
    for (int f = 0; f < 4; ++f)
        out << TNordaRep::field(line, f).section(QLatin1Char('\v'), 0, 0);
    while (!out.isEmpty() && out.last().isEmpty())
        out.removeLast();
    return out;
}

// A book worked by hand, one account tree per section:
//   1 assets {101 cash, 102 customer}, 2 liabilities {201 capital,
//   202 supplier} in the balance sheet; 3 trading {301 purchases, 302 sales,
//   303 gold stock}; 4 profit and loss {401 rent}; 5 product cost {501 wage}.
// Capital 1000 in cash; gold bought for 600 on credit; a wage of 50 and rent
// of 100 paid in cash; a sale of 900 on credit; 10 g of 21 carat scrap gold
// left, worth 500 at 50 a gram.
class FinalAccountsTest : public StockFixture {
protected:
    void SetUp() override
    {
        StockFixture::SetUp();
        if (IsSkipped() || HasFailure())
            return;
        // Trees 1 and 2 post to the balance sheet and 3, 4 and 5 to trading, profit and loss and
        // product cost; each tree is one main account with its partial accounts.
        tree(QStringLiteral("1"), PostTo::BalanceSheet, {"101", "102"});
        tree(QStringLiteral("2"), PostTo::BalanceSheet, {"201", "202"});
        tree(QStringLiteral("3"), PostTo::Trading, {"301", "302", "303"});
        tree(QStringLiteral("4"), PostTo::ProfitLoss, {"401"});
        tree(QStringLiteral("5"), PostTo::ProductCost, {"501"});
        // Account 303 becomes the gold stock account, so the closing gold lands in the trading
        // section.
        books().settings().block.setDefaultAccount(DefaultAccount::GoldStock, seqOf(QStringLiteral("303")));
        // An opening gold stock of 4 at 25 gives the 100.00 "Opening Gold Stock" row of the
        // opening balances.
        books().settings().block.setOpeningGoldStockQty(4);
        books().settings().block.setOpeningGoldStockPrice(25);
        saveSettings();
        // Only this entry is marked as opening, so the opening balances show 1000 in cash and 1000
        // in capital and nothing from the later entries.
        ASSERT_NE(post({line(a("101"), true, 1000), line(a("201"), false, 1000)}, kOpeningEntry), 0);
        ASSERT_NE(post({line(a("301"), true, 600), line(a("202"), false, 600)}), 0);
        ASSERT_NE(post({line(a("501"), true, 50), line(a("101"), false, 50)}), 0);
        ASSERT_NE(post({line(a("102"), true, 900), line(a("302"), false, 900)}), 0);
        ASSERT_NE(post({line(a("401"), true, 100), line(a("101"), false, 100)}), 0);
        TGoldRec scrap;
        scrap.Code = QStringLiteral("S");
        scrap.Karat = 1;
        scrap.WeightCur = 10;
        // Scrap gold of 10 g at carat 1; at the criteria's 50 a gram it is worth 10 × 50 = 500.
        ASSERT_TRUE(SaveGold(books(), scrap, 0, false));
        m_prompt.clear();
    }

    // Adds the main account and then each partial account under it; the father is found by code,
    // so the main account must exist first.
    void tree(const QString &top, PostTo postTo, std::initializer_list<const char *> partials)
    {
        add(top, AccountKind::Main, postTo, QString());
        for (const char *code : partials)
            add(QLatin1String(code), AccountKind::Partial, postTo, top);
    }
    void add(const QString &code, AccountKind kind, PostTo postTo, const QString &father)
    {
        TAccRec acc;
        acc.Code = code;
        // The account number is the numeric value of its code, for example "303" gives 303.
        acc.Num = code.toInt();
        acc.Kind = int(kind);
        acc.PostTo = int(postTo);
        acc.Name = QStringLiteral("Account ") + code;
        // Main accounts are passed an empty father and get none.
        if (!father.isEmpty())
            acc.Father = seqOf(father);
        ASSERT_TRUE(AddAccount(books(), acc)) << allTexts();
    }
    // Looks up an account's sequence by its code.
    int a(const char *code) { return seqOf(QLatin1String(code)); }

    // Starts from the book's defaults and fixes carat 1 at 50 a gram to match the scrap gold's
    // valuation.
    FinalAccountsCriteria criteria(FinalSection section)
    {
        FinalAccountsCriteria c;
        FinalAccountsDefaults(books(), &c);
        c.section = section;
        c.carat = 1;
        c.goldPrice = 50;
        return c;
    }

    FinalAccountsResult run(const FinalAccountsCriteria &c)
    {
        // Resets rep so no columns, titles or lines of an earlier run remain.
        rep = TNordaRep();
        DeclareFinalAccounts(books(), c, &rep);
        return FillFinalAccounts(books(), c, &rep);
    }

    QVector<QStringList> shown() const
    {
        QVector<QStringList> out;
        for (const TLine &l : rep.lines())
            out << cells(l);
        return out;
    }

    TNordaRep rep;
};

ORV_BOTH_BACKENDS(FinalAccountsTest);

using Rows = QVector<QStringList>;

TEST_P(FinalAccountsTest, EachSectionBalancesAndCarriesItsResultIntoTheNext)
{
    // Product cost: the wage of 50, balanced by a credit "Product Cost" of 50.
    // The first top row shows its balance less the scrap gold's 500.
    FinalAccountsResult r = run(criteria(FinalSection::ProductCost));
    // The product cost is the wage of 50.
    EXPECT_DOUBLE_EQ(r.result, 50);
    // The top row of tree 5 shows 50 − 500 = −450, as a credit of 450.
    EXPECT_EQ(shown(), (Rows{{"", "450.00", "5", "Account 5"},
                             {"50.00", "", "  501", "  Account 501"},
                             {},
                             {"", "50.00", "Product Cost"},
                             {"50.00", "50.00", "Totals"}}));
    EXPECT_EQ(rep.titles().value(0), QStringLiteral("Product Cost Account"));

    // Trading: cost 50 and purchases 600 against sales 900 and the closing
    // gold of 500: a profit of 750.
    r = run(criteria(FinalSection::Trading));
    // A negative result is a profit: 900 + 500 − 50 − 600 = 750.
    EXPECT_DOUBLE_EQ(r.result, -750);
    // Account 3 shows 900 − 600 + 500 = 800 on the credit side; the totals are 50 + 600 + 750 =
    // 900 + 500 = 1400.
    EXPECT_EQ(shown(), (Rows{{"50.00", "", "", "Product Cost"},
                             {},
                             {"", "800.00", "3", "3  Account 3"},
                             {"600.00", "", "  301", "  Account 301"},
                             {"", "900.00", "  302", "  Account 302"},
                             {"0.00", "", "  303", "  Account 303"},
                             {"", "500.00", "", "  Gold Current Stock   10.000"},
                             {},
                             {"750.00", "", "", "Trading Account"},
                             {"1,400.00", "1,400.00", "Totals"}}));
    EXPECT_DOUBLE_EQ(r.debit, r.credit);

    // Profit and loss: the trading profit of 750 less the rent of 100.
    r = run(criteria(FinalSection::ProfitLoss));
    // 750 of trading profit less 100 of rent gives 650, returned as −650.
    EXPECT_DOUBLE_EQ(r.result, -650);
    EXPECT_EQ(shown(), (Rows{{"", "750.00", "", "Trading Profit"},
                             {},
                             {"100.00", "", "4", "Account 4"},
                             {"100.00", "", "  401", "  Account 401"},
                             {},
                             {"650.00", "", "", "Net Profit"},
                             {"750.00", "750.00", "Totals"}}));

    // Balance sheet: assets 850 + 900 + stock 500 against capital, supplier
    // and the profit: 1000 + 600 + 650. The profit equals revenue less
    // expenses with the change in stock: 900 - 600 - 50 - 100 + 500.
    r = run(criteria(FinalSection::BalanceSheet));
    // Assets 1000 − 50 − 100 = 850 in cash plus 900 owed by the customer give 1750. With the stock
    // of 500 they reach 2250, which equals 1600 of liabilities plus the 650 profit.
    EXPECT_EQ(shown(), (Rows{{"1,750.00", "1", "Account 1"},
                             {"850.00", "  101", "  Account 101"},
                             {"900.00", "  102", "  Account 102"},
                             {},
                             {"", "2", "Account 2", "1,600.00"},
                             {"", "  201", "  Account 201", "1,000.00"},
                             {"", "  202", "  Account 202", "600.00"},
                             {},
                             {"500.00", "", "Stock"},
                             {"500.00", "", QStringLiteral("ذهب كسر")},
                             {},
                             {"", "", "Profit", "650.00"},
                             {},
                             {"2,250.00", "", "", "2,250.00"}}));
    EXPECT_DOUBLE_EQ(r.debit, 2250);
    EXPECT_DOUBLE_EQ(r.credit, 2250);
    EXPECT_DOUBLE_EQ(r.result, 0);
    EXPECT_EQ(rep.lines().last().Kind, lkHighlight);
    EXPECT_DOUBLE_EQ(r.stock.ScrapGoldValue, 500);
    EXPECT_TRUE(m_prompt.allTexts().isEmpty()) << allTexts();

    // Account rows carry the account for the popup; the result rows do not.
    const QStringList hidden = reportHidden(rep.lines().at(1).Text);
    EXPECT_EQ(hidden.value(0), QStringLiteral("101"));
    EXPECT_EQ(hidden.value(1).toInt(), a("101"));
    EXPECT_EQ(rep.lines().at(1).Menu, kFinalAccountsMenu);
    EXPECT_TRUE(reportHidden(rep.lines().last().Text).isEmpty());
}

TEST_P(FinalAccountsTest, OptionsHideRowsButNeverChangeTheResults)
{
    struct Case {
        const char *what;
        bool partial, closed;
        int level;
        int lines; // of the trading section
    };
    // Of the 10 trading lines: without partial accounts the three partial rows and the indented
    // gold stock row go, leaving 6. Without closed accounts only 303 at 0.00 goes, leaving 9.
    // Level 1 drops the three sub-account rows and keeps the stock row, leaving 7.
    const Case cases[] = {
        {"everything", true, true, 0, 10},
        {"no partial accounts: main rows and the results only", false, true, 0, 6},
        {"no closed accounts: the zero stock account is hidden", true, false, 0, 9},
        {"level 1: no sub-account rows, the stock row stays", true, true, 1, 7},
    };
    for (const Case &k : cases) {
        FinalAccountsCriteria c = criteria(FinalSection::Trading);
        c.partialAccounts = k.partial;
        c.closedAccounts = k.closed;
        c.level = k.level;
        const FinalAccountsResult r = run(c);
        EXPECT_DOUBLE_EQ(r.result, -750) << k.what;
        EXPECT_EQ(rep.lineCount(), k.lines) << k.what;
        // The totals row stays at 1400 in every case, whichever rows are hidden.
        EXPECT_EQ(cells(rep.lines().last()), (QStringList{"1,400.00", "1,400.00", "Totals"})) << k.what;
    }
}

TEST_P(FinalAccountsTest, StockAccountInTheBalanceSheetGetsNoStockRows)
{
    // Making cash account 101 the gold stock account moves the closing gold out of the trading
    // section.
    books().settings().block.setDefaultAccount(DefaultAccount::GoldStock, a("101"));
    saveSettings();
    // The closing gold now enters no account section: profit 150, and the
    // sheet shows it only in its "Stock" row.
    EXPECT_DOUBLE_EQ(run(criteria(FinalSection::ProfitLoss)).result, -150);
    const FinalAccountsResult r = run(criteria(FinalSection::BalanceSheet));
    for (const TLine &l : rep.lines())
        EXPECT_FALSE(l.Text.contains(QStringLiteral("Gold Current Stock")));
    // Assets 850 + 900 plus the 500 stock against 1000 + 600 + 150 leave debit exceeding credit by
    // 500.
    EXPECT_DOUBLE_EQ(r.debit - r.credit, 500);
}

TEST_P(FinalAccountsTest, OpeningBalancesListTheOpeningAccountsAndTheFiveStockRows)
{
    // Lists the opening entry's accounts, then the five opening stock rows; only the gold row has
    // a value, 4 × 25 = 100.
    const FinalAccountsResult r = run(criteria(FinalSection::Opening));
    EXPECT_EQ(shown(), (Rows{{"1,000.00", "1", "Account 1"},
                             {"1,000.00", "  101", "  Account 101"},
                             {"0.00", "  102", "  Account 102"},
                             {},
                             {"", "2", "Account 2", "1,000.00"},
                             {"", "  201", "  Account 201", "1,000.00"},
                             {"0.00", "  202", "  Account 202"},
                             {},
                             {"", "", "Opening Diamonds Stock", "0.00"},
                             {"100.00", "", "Opening Gold Stock"},
                             {"", "", "Opening Product Gold Stock", "0.00"},
                             {"", "", "Opening Product Gold Wage", "0.00"},
                             {"", "", "Opening Product Diamonds Stock", "0.00"}}));
    EXPECT_EQ(rep.titles().value(0), QStringLiteral("Balance Sheet"));
    // In the opening section the first column is titled "Assets".
    EXPECT_EQ(rep.col(0).Title, QStringLiteral("Assets"));
    EXPECT_DOUBLE_EQ(r.result, 0);
}

// Every kind of stock, each special stock account in the trading section:
// the balance sheet still balances, and the stock report shows the same
// valuation.
TEST_P(FinalAccountsTest, EveryKindOfStockKeepsTheSheetBalancedAndTheStockReportEqualsTheValuation)
{
    // Three more trading accounts, made the product, under-construction and diamond stock accounts
    // below, so every special stock account lies in the trading section.
    add(QStringLiteral("304"), AccountKind::Partial, PostTo::Trading, QStringLiteral("3"));
    add(QStringLiteral("305"), AccountKind::Partial, PostTo::Trading, QStringLiteral("3"));
    add(QStringLiteral("306"), AccountKind::Partial, PostTo::Trading, QStringLiteral("3"));
    Settings &s = books().settings();
    s.block.setDefaultAccount(DefaultAccount::ProductStock, a("304"));
    s.block.setDefaultAccount(DefaultAccount::ProductUnderConstructionStock, a("305"));
    s.block.setDefaultAccount(DefaultAccount::DiamondStock, a("306"));
    saveSettings();
    goldCard(QStringLiteral("I"), 7, 40, 1);
    diamondCard(QStringLiteral("D"), 10, 100);
    TProdRec gold = productRec(QStringLiteral("G"), TProdKind::pkGold);
    gold.Handcraft = 100;
    gold.InvQty = 2;
    ASSERT_TRUE(SaveProduct(books(), gold, 0, false, false));
    TProdRec work = productRec(QStringLiteral("W"), TProdKind::pkDiamond);
    work.UndCons = true;
    work.Handcraft = 30;
    ASSERT_TRUE(SaveProduct(books(), work, 0, false, false));
    {
        // Writes one stone line straight into the stone table of the under-construction product,
        // so WorkStonesValue becomes positive.
        Cursor c(books().db(), QStringLiteral("FilePrdDmd")); // one stone line of 0.25 at 100
        ASSERT_TRUE(c.open());
        ASSERT_TRUE(c.insert());
        c.setValue(QStringLiteral("ProdSeq"), work.Seq);
        c.setValue(QStringLiteral("DiamSeq"), 1);
        c.setValue(QStringLiteral("Price"), 100);
        c.setValue(QStringLiteral("Weight"), 0.25);
        ASSERT_TRUE(c.post()) << c.lastError().toStdString();
    }
    TProdRec fixed = productRec(QStringLiteral("F"), TProdKind::pkWatch);
    fixed.CostType = int(CostRule::Fixed);
    fixed.Cost = 300;
    ASSERT_TRUE(SaveProduct(books(), fixed, 0, false, false));
    m_prompt.clear();

    // Values the stock at the trading section's end date and 50 a gram; the stock total is the sum
    // of the ten value fields.
    const TStockValues v = StockValuation(books(), criteria(FinalSection::Trading).end, 50, 875, 0, 1);
    const double stock = v.ScrapGoldValue + v.WorkGoldValue + v.WorkStonesValue + v.WorkWages + v.StonesValue +
                         v.ItemGoldValue + v.ItemGoldWage + v.ReadyGoldValue + v.ReadyCost + v.FixedCostValue;
    // Each kind of stock must hold something, or the equality checks below would hold trivially
    // for it.
    ASSERT_GT(v.WorkGoldWeight, 0);
    ASSERT_GT(v.WorkWages, 0);
    ASSERT_GT(v.ItemGoldValue, 0);
    ASSERT_GT(v.ReadyCost, 0);
    ASSERT_GT(v.FixedCostValue, 0);
    ASSERT_GT(v.StonesValue, 0);
    ASSERT_GT(v.WorkStonesValue, 0);

    const double profitLoss = run(criteria(FinalSection::ProfitLoss)).result;
    // Revenue less expenses (900 - 600 - 50 - 100) plus the closing stock,
    // the product cost section crediting the stock its first top-level account
    // does not hold.
    EXPECT_NEAR(profitLoss, -(150 + stock), 1e-6);
    const FinalAccountsResult sheet = run(criteria(FinalSection::BalanceSheet));
    EXPECT_NEAR(sheet.debit, sheet.credit, 1e-6);
    // The balance sheet carries exactly the stock valuation computed above.
    EXPECT_EQ(sheet.stock, v);

    // The stock report: one row per kind with a value, and totals.
    StockReportCriteria sc;
    StockReportDefaults(books(), &sc);
    sc.goldPrice = 50;
    sc.carat = 1;
    sc.currency = 0;
    TNordaRep stockRep;
    DeclareStockReport(books(), sc, &stockRep);
    EXPECT_EQ(FillStockReport(books(), sc, &stockRep), v);
    // Weights print with the book's work weight decimals and stone values with the diamond
    // currency's decimals.
    const int wd = books().settings().workWeightDecimals();
    const int dd = CurrencyDecimals(books(), books().settings().DiamCur);
    // One row per kind of stock with a value, then totals of weights, gold values and the
    // remaining values.
    QVector<QStringList> expected = {
        {QStringLiteral("ذهب كسر"), reportMoney(v.ScrapGoldWeight, wd), reportMoney(v.ScrapGoldValue, 2)},
        {QStringLiteral("ألماس وأحجار"), reportMoney(v.StonesWeight, dd), "", reportMoney(v.StonesValue, dd)},
        // The gold of the piece under construction.
        {QStringLiteral("قطع سادة"), reportMoney(v.WorkGoldWeight, wd), reportMoney(v.WorkGoldValue, 2)},
        {QStringLiteral("أجرة قطع سادة"), "", "", reportMoney(v.WorkWages, 2)},
        {QStringLiteral("ألماس قيد التركيب"), "", "", reportMoney(v.WorkStonesValue, dd)},
        {QStringLiteral("ذهب سادة جاهز"), reportMoney(v.ItemGoldWeight, wd), reportMoney(v.ItemGoldValue, 2), "0.00"},
        {QStringLiteral("أجرة ذهب سادة جاهز"), "", "", reportMoney(v.ItemGoldWage, 2)},
        {QStringLiteral("قطع جاهزة"), reportMoney(v.ReadyGoldWeight, wd), reportMoney(v.ReadyGoldValue, dd),
         reportMoney(v.ReadyCost, 2)},
        {QStringLiteral("قطع جاهزة كلفة ثابتة"), "", "", reportMoney(v.FixedCostValue, dd)},
        {QStringLiteral("Totals"),
         reportMoney(v.ScrapGoldWeight + v.WorkGoldWeight + v.ItemGoldWeight + v.ReadyGoldWeight, wd),
         reportMoney(v.ScrapGoldValue + v.WorkGoldValue + v.ItemGoldValue + v.ReadyGoldValue, 2),
         reportMoney(v.StonesValue + v.WorkWages + v.WorkStonesValue + v.ItemGoldWage + v.ReadyCost + v.FixedCostValue,
                     2)},
    };
    QVector<QStringList> got;
    for (const TLine &l : stockRep.lines())
        got << cells(l);
    EXPECT_EQ(got, expected);
    // The stock report's totals row is highlighted.
    EXPECT_EQ(stockRep.lines().last().Kind, lkHighlight);
}

TEST_P(FinalAccountsTest, StockReportWithoutStockHasNoTotalsRow)
{
    // Removes the first gold record, the scrap gold saved in SetUp, so the book holds no stock.
    Cursor g(books().db(), QStringLiteral("FileGld"));
    ASSERT_TRUE(g.open());
    ASSERT_TRUE(g.first());
    ASSERT_TRUE(g.remove());
    StockReportCriteria sc;
    StockReportDefaults(books(), &sc);
    TNordaRep stockRep;
    DeclareStockReport(books(), sc, &stockRep);
    FillStockReport(books(), sc, &stockRep);
    // With no stock the report has no lines at all, not even totals.
    EXPECT_EQ(stockRep.lineCount(), 0);
    // StockReportDefaults sets the currency to the product cost currency.
    EXPECT_EQ(sc.currency, books().settings().ProdCostCur);
}

TEST_P(FinalAccountsTest, CommandLineRendersTheSameSectionsAndRefusesUnknownCriteria)
{
    QTemporaryDir out;
    // Runs the command-line report into a CSV file and returns its last non-empty row, or an empty
    // string when the file has no rows.
    auto lastRow = [&](const QStringList &criteria) {
        const QString file = out.filePath(QStringLiteral("r.csv"));
        const CliRun r = runCli(QStringList{QStringLiteral("report"), folder()} + criteria +
                                QStringList{QStringLiteral("--out"), file});
        EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
        QFile f(file);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        const QStringList rows = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        return rows.isEmpty() ? QString() : rows.last();
    };
    const QStringList gold = {QStringLiteral("--carat"), QStringLiteral("1"), QStringLiteral("--gold-price"),
                              QStringLiteral("50")};
    // The CSV's last row is the balance sheet's 2250 totals, printed without thousands separators.
    EXPECT_EQ(lastRow(QStringList{QStringLiteral("final-accounts")} + gold), QStringLiteral("2250.00,,,2250.00"));
    EXPECT_EQ(lastRow(QStringList{QStringLiteral("final-accounts"), QStringLiteral("--section"),
                                  QStringLiteral("trading")} + gold),
              QStringLiteral("1400.00,1400.00,Totals,"));
    // The stock report's totals: 10 g of scrap gold worth 500.
    EXPECT_EQ(lastRow(QStringList{QStringLiteral("stock"), QStringLiteral("--currency"), QStringLiteral("0")} + gold),
              QStringLiteral("Totals,10.000,500.00,0.00"));

    // An unknown section name makes the command exit with code 2, explain the allowed values and
    // write no output file.
    const CliRun bad = runCli({QStringLiteral("report"), folder(), QStringLiteral("final-accounts"),
                               QStringLiteral("--section"), QStringLiteral("cash"), QStringLiteral("--out"),
                               out.filePath(QStringLiteral("x.csv"))});
    EXPECT_EQ(bad.exitCode, 2);
    EXPECT_TRUE(bad.err.contains(QStringLiteral("--section is one of"))) << bad.err.toStdString();
    EXPECT_FALSE(QFile::exists(out.filePath(QStringLiteral("x.csv"))));
}

} // namespace
} // namespace orv::test
