/*
 * Checks the final accounts window TBalSheetF and the stock report window TStockRepF. It covers
 * the balance sheet built from one 250 receipt and 10 g of scrap gold priced at the entered gold
 * price, the rights that stop each window from opening, and both windows with their reports in
 * English and Arabic. SetUp makes every tree account post to the balance sheet and makes a trading
 * partial account the default gold stock account, so the closing gold is valued there.
 */
#include "support/ui/AccountsUiFixture.h"
#include "posting/Entries.h"
#include "posting/Posting.h"
#include "posting/StockCards.h"
#include "reports/ui/BalSheetF.h"
#include "reports/ui/NordaRepF.h"
#include "shell/Translator.h"
#include "store/Codecs.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QListWidget>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

namespace orv::test {
namespace {

// The two trees in the balance sheet, the gold stock account in trading;
// 250 taken in cash from the customer; 10 g of scrap gold in stock.
class BalSheetFTest : public AccountsUiFixture {
protected:
    void SetUp() override
    {
        AccountsUiFixture::SetUp();
        if (IsSkipped() || HasFailure())
            return;
        m_books.setClock([] { return QDate(2026, 6, 15); });
        // Each of these accounts is switched to post to the balance sheet.
        for (int seq : {assets, cash, box, bank, parties, supplier, customer, a19})
            change(seq, [](TAccRec &a) { a.PostTo = int(PostTo::BalanceSheet); });
        // The gold stock account in the trading section credits the closing gold.
        const int trading = account(QStringLiteral("3"), 3, AccountKind::Main, 0, QStringLiteral("Trading"));
        const int goldStock = account(QStringLiteral("301"), 301, AccountKind::Partial, trading, QStringLiteral("Gold stock"));
        // Saving the settings here puts the gold stock default in place for every test.
        m_books.settings().block.setDefaultAccount(DefaultAccount::GoldStock, goldStock);
        ASSERT_TRUE(m_books.saveSettings());
        PostingUnit unit(m_books);
        ASSERT_EQ(unit.begin(), SaveStart::Started);
        const int number = NewEntryNumber(m_books);
        // One entry of 250 on 1 March, box debit and customer credit, both in the main currency.
        for (bool debit : {true, false}) {
            TEntryRec l;
            l.EntryNum = number;
            l.Date = toDateTimeDouble(QDate(2026, 3, 1));
            l.Amount = 250;
            l.Debit = debit;
            l.Account = debit ? box : customer;
            l.Rate = 1;
            ASSERT_TRUE(PostEntryLine(unit, l));
        }
        ASSERT_TRUE(unit.commit());
        // The scrap gold card holds 10 g of current weight at carat index 1; it is the stock the
        // balance sheet values.
        TGoldRec scrap;
        scrap.Code = QStringLiteral("S");
        scrap.Name = QStringLiteral("Scrap");
        scrap.Karat = 1;
        scrap.WeightCur = 10;
        ASSERT_TRUE(SaveGold(m_books, scrap, 0, false));
        // Prompts raised during setup are cleared, so each test sees only its own.
        m_prompt.clear();
    }

    // Returns every cell of row r as shown text, in model column order.
    static QStringList row(const QTableView *grid, int r)
    {
        QStringList out;
        for (int c = 0; c < grid->model()->columnCount(); ++c)
            out << grid->model()->index(r, c).data().toString();
        return out;
    }
};

ORV_BOTH_BACKENDS(BalSheetFTest);

TEST_P(BalSheetFTest, BalanceSheetBalancesWithTheStockAndTheLoss)
{
    TBalSheetF f(m_shell);
    f.setAttribute(Qt::WA_DeleteOnClose, false);
    f.show();
    EXPECT_EQ(f.sectionList()->currentRow(), int(FinalSection::BalanceSheet));
    EXPECT_EQ(f.sectionList()->count(), 5);
    EXPECT_EQ(f.caratBox()->currentIndex(), 1) << "the default carat";
    // At 50 a gram, the 10 g of scrap are worth 500.
    f.goldPriceEdit()->setValue(50);
    ASSERT_TRUE(f.display());
    TNordaRepF *r = f.reportWindow();
    QTableView *grid = r->grid();
    ASSERT_EQ(grid->model()->columnCount(), 4);
    // The last grid row holds the sheet's totals.
    const int last = grid->model()->rowCount() - 1;
    // Assets 250 + stock 500 against the customer's 250 and the profit of
    // 500 the trading section made of the closing gold.
    EXPECT_EQ(row(grid, last), (QStringList{"750.00", "", "", "750.00"}));
    r->close();
}

TEST_P(BalSheetFTest, WithoutTheRightNoWindow)
{
    Permissions rights = fullPermissions();
    // Switching off right 22 stops TBalSheetF::open from returning a window; with 123 off as well,
    // TStockRepF::open returns nullptr too.
    rights.set(22, false);
    m_books.setUser(QStringLiteral("clerk"), rights);
    EXPECT_EQ(TBalSheetF::open(m_shell), nullptr);
    rights.set(123, false);
    m_books.setUser(QStringLiteral("clerk"), rights);
    EXPECT_EQ(TStockRepF::open(m_shell), nullptr);
}

// With ORVANEL_SCREENSHOTS set, the windows and reports are saved there in
// both languages.
TEST_P(BalSheetFTest, WindowsShowInEnglishAndArabic)
{
    // Screenshots are written only when the variable is set; everything else runs either way.
    const QString shots = qEnvironmentVariable("ORVANEL_SCREENSHOTS");
    QFile::remove(programFolder() + QLatin1String(Translator::kFileName));
    ASSERT_TRUE(QFile::copy(QStringLiteral(ORVANEL_SOURCE_DIR "/data/FileLangs.ini"),
                            programFolder() + QLatin1String(Translator::kFileName)));
    m_translator.load(programFolder() + QLatin1String(Translator::kFileName));
    // For each language, both windows are opened through open() and waited on until exposed before
    // any grab.
    for (bool arabic : {false, true}) {
        setArabic(arabic);
        const QString lang = arabic ? QStringLiteral("ar") : QStringLiteral("en");
        TBalSheetF *f = TBalSheetF::open(m_shell);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->layoutDirection(), arabic ? Qt::RightToLeft : Qt::LeftToRight);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(f));
        if (!shots.isEmpty())
            f->grab().save(QStringLiteral("%1/final-criteria-%2.png").arg(shots, lang));
        f->goldPriceEdit()->setValue(50);
        ASSERT_TRUE(f->display());
        TNordaRepF *r = f->reportWindow();
        r->resize(1000, 450);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(r));
        // The pause gives the resized report time to lay out before it is grabbed.
        QTest::qWait(200);
        if (!shots.isEmpty())
            r->grab().save(QStringLiteral("%1/final-sheet-%2.png").arg(shots, lang));
        r->close();
        // Both windows are closed before the next language starts.
        f->close();

        TStockRepF *s = TStockRepF::open(m_shell);
        ASSERT_NE(s, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(s));
        if (!shots.isEmpty())
            s->grab().save(QStringLiteral("%1/stock-criteria-%2.png").arg(shots, lang));
        ASSERT_TRUE(s->display());
        TNordaRepF *sr = s->reportWindow();
        sr->resize(800, 300);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(sr));
        QTest::qWait(200);
        EXPECT_GE(sr->grid()->model()->rowCount(), 2) << "the scrap gold and the totals";
        if (!shots.isEmpty())
            sr->grab().save(QStringLiteral("%1/stock-report-%2.png").arg(shots, lang));
        sr->close();
        s->close();
    }
}

} // namespace
} // namespace orv::test
