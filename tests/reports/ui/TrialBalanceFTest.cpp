/*
 * Checks the trial balance window against books holding one balanced entry of 250, debit box and
 * credit customer, posted in SetUp. The first test displays the report and reads the mirrored grid
 * for account names and equal debit and credit totals. The second turns off gold accounting, loads
 * the Arabic dictionary, and checks that the gold controls are hidden and that no caption starts
 * with '*'. Both save screenshots when the screenshots variable is set.
 */
#include "support/ui/AccountsUiFixture.h"
#include "accounts/ui/AccEdit.h"
#include "posting/Entries.h"
#include "posting/Posting.h"
#include "reports/ui/NordaRepF.h"
#include "reports/ui/TrialBalanceF.h"
#include "store/Codecs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QListWidget>
#include <QSpinBox>
#include <QTableView>

#include <gtest/gtest.h>

namespace orv::test {
namespace {

class TrialBalanceFTest : public AccountsUiFixture {
protected:
    void SetUp() override
    {
        AccountsUiFixture::SetUp();
        if (IsSkipped() || HasFailure())
            return;
        // A fixed today makes the default gold price the one for that date.
        m_books.setClock([] { return QDate(2026, 6, 15); });
        PostingUnit unit(m_books);
        ASSERT_EQ(unit.begin(), SaveStart::Started);
        const int number = NewEntryNumber(m_books);
        // One debit and one credit line of 250 under the same entry number, so the totals balance.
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
    }

    // Returns the display text of one grid column, from top to bottom.
    static QStringList column(const QTableView *grid, int col)
    {
        QStringList out;
        for (int r = 0; r < grid->model()->rowCount(); ++r)
            out << grid->model()->index(r, col).data().toString();
        return out;
    }
};

ORV_BOTH_BACKENDS(TrialBalanceFTest);

TEST_P(TrialBalanceFTest, DisplayListsTheTreeRightToLeftWithTotals)
{
    TTrialBalanceF f(m_shell);
    // The window lives on the stack, so delete-on-close is turned off to keep close() from
    // deleting it a second time.
    f.setAttribute(Qt::WA_DeleteOnClose, false);
    f.show();
    EXPECT_EQ(f.caratBox()->currentIndex(), 1) << "the default carat";
    EXPECT_DOUBLE_EQ(f.goldPriceEdit()->value(), 66.94) << "its sale price today";
    EXPECT_EQ(f.fieldsList()->count(), 5);
    ASSERT_TRUE(f.display());
    TNordaRepF *r = f.reportWindow();
    r->resize(1000, 500);
    EXPECT_TRUE(r->isVisible());
    EXPECT_EQ(r->layoutDirection(), Qt::RightToLeft) << "in English too";
    QTableView *grid = r->grid();
    const int n = grid->model()->columnCount();
    // Twelve columns, counted from the right because the grid is mirrored.
    ASSERT_EQ(n, 12);
    // Mirrored: the name is the grid's second column from the right.
    const QStringList names = column(grid, n - 2);
    // The tree lists eight accounts, followed by the totals row.
    ASSERT_EQ(names.size(), 9) << "eight accounts and the totals";
    EXPECT_EQ(names[0].trimmed(), QStringLiteral("Assets"));
    EXPECT_EQ(names[2].trimmed(), QStringLiteral("Main box"));
    // The debit total sits 7 columns from the right and the credit total 8. Both read 250.00 from
    // the single balanced entry.
    const QStringList debit = column(grid, n - 7);
    EXPECT_EQ(debit.last(), QStringLiteral("250.00"));
    EXPECT_EQ(column(grid, n - 8).last(), QStringLiteral("250.00")) << "credit total equals debit total";

    if (const QByteArray shots = qgetenv("ORVANEL_SCREENSHOTS"); !shots.isEmpty()) {
        r->grab().save(QString::fromLocal8Bit(shots) + QStringLiteral("/trial-balance-en.png"));
        // The report window is closed before the criteria window is grabbed.
        r->close();
        f.grab().save(QString::fromLocal8Bit(shots) + QStringLiteral("/trial-balance-criteria-en.png"));
    }
}

TEST_P(TrialBalanceFTest, GoldControlsHiddenWithoutGoldAccountingAndArabicCaptions)
{
    // With gold accounting disabled, the gold balance field is forced off in the list and in the
    // criteria.
    m_books.settings().block.setDisableGoldAccounting(true);
    const QString dictionary = programFolder() + QLatin1String(Translator::kFileName);
    QFile::remove(dictionary);
    ASSERT_TRUE(QFile::copy(QStringLiteral(ORVANEL_SOURCE_DIR "/data/FileLangs.ini"), dictionary));
    ASSERT_TRUE(m_translator.load(dictionary));
    setArabic(true);
    TTrialBalanceF f(m_shell);
    f.setAttribute(Qt::WA_DeleteOnClose, false);
    f.show();
    EXPECT_TRUE(f.caratBox()->isHidden());
    EXPECT_TRUE(f.goldReportBox()->isHidden());
    EXPECT_EQ(f.fieldsList()->item(3)->checkState(), Qt::Unchecked);
    // Item 3 of the fields list is both unchecked and disabled, so the user cannot turn it back
    // on.
    EXPECT_FALSE(f.fieldsList()->item(3)->flags() & Qt::ItemIsEnabled);
    EXPECT_FALSE(f.criteria().fields[tfGoldBalance]);
    EXPECT_EQ(f.windowTitle(), m_translator.translate(QStringLiteral("Trial Balance")));
    EXPECT_FALSE(f.windowTitle().startsWith(QLatin1Char('*')));
    ASSERT_TRUE(f.display());
    TNordaRepF *r = f.reportWindow();
    r->resize(1000, 500);
    for (int c = 0; c < r->grid()->model()->columnCount(); ++c)
        EXPECT_FALSE(r->grid()->model()->headerData(c, Qt::Horizontal).toString().startsWith(QLatin1Char('*'))) << c;
    if (const QByteArray shots = qgetenv("ORVANEL_SCREENSHOTS"); !shots.isEmpty()) {
        r->grab().save(QString::fromLocal8Bit(shots) + QStringLiteral("/trial-balance-ar.png"));
        r->close();
        f.grab().save(QString::fromLocal8Bit(shots) + QStringLiteral("/trial-balance-criteria-ar.png"));
    }
}

} // namespace
} // namespace orv::test
