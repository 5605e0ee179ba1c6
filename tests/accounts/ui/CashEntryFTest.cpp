/*
 * Tests the cash box window, which lists one cash account's movements for a day as rows of inward
 * and outward amounts against other accounts. Rows are keyed straight into its model, then saved
 * by leaving the row; each saved row posts an entry that moves the balances of the box and of the
 * other account and updates the window's totals. Stepping the day reloads the rows, optionally
 * with a starting row that carries the balance forward. The clock is fixed in setup, so the date
 * and weekday shown in the title are known.
 */
#include "support/ui/AccountsUiFixture.h"
#include "accounts/ui/AccEdit.h"
#include "accounts/ui/CashEntryF.h"
#include "posting/Entries.h"
#include "store/Codecs.h"
#include "store/ConstantsBlock.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QFile>
#include <QLineEdit>
#include <QTableView>

#include <gtest/gtest.h>

namespace orv::test {
namespace {

// The cash box on "Main box", the first sub-account of the settings' "Cash".
class CashEntryFTest : public AccountsUiFixture {
protected:
    void SetUp() override
    {
        AccountsUiFixture::SetUp();
        if (IsSkipped() || HasFailure())
            return;
        m_books.setClock([] { return QDate(2026, 6, 15); });
        // The cash box window opens on this default Cash account; the setting is saved so the
        // window reads it back from the books.
        m_books.settings().block.setDefaultAccount(DefaultAccount::Cash, cash);
        ASSERT_TRUE(m_books.saveSettings());
    }

    // Sets one cell through the model's edit role; the ASSERT returns only from this helper, and
    // the row and column are printed when it fails.
    static void key(TCashEntryF &f, int row, int column, const QVariant &value)
    {
        CashDayModel *m = f.model();
        ASSERT_TRUE(m->setData(m->index(row, column), value, Qt::EditRole)) << row << "," << column;
    }
};

ORV_BOTH_BACKENDS(CashEntryFTest);

TEST_P(CashEntryFTest, RowsKeyedAndLeftAreSavedAndTheTotalsFollow)
{
    // The shipped language file is copied to the program folder and loaded, so captions and the
    // weekday in the title come from it.
    const QString dictionary = programFolder() + QLatin1String(Translator::kFileName);
    QFile::remove(dictionary);
    ASSERT_TRUE(QFile::copy(QStringLiteral(ORVANEL_SOURCE_DIR "/data/FileLangs.ini"), dictionary));
    ASSERT_TRUE(m_translator.load(dictionary));
    TCashEntryF f(m_shell);
    // The window lives on the stack, so it must not delete itself when closed.
    f.setAttribute(Qt::WA_DeleteOnClose, false);
    f.show();
    EXPECT_EQ(f.accountEdit()->account(), box);
    EXPECT_EQ(f.dateEdit()->date(), QDate(2026, 6, 15));
    ASSERT_EQ(f.model()->rowCount(), 1) << "only the empty row";
    EXPECT_TRUE(f.windowTitle().contains(QStringLiteral("Main box")));
    EXPECT_TRUE(f.windowTitle().endsWith(QStringLiteral("Monday 15-06-2026"))) << f.windowTitle().toStdString();

    // Column 3 takes the other account's code, 1 the inward amount, 2 the outward amount and 5 the
    // remark.
    key(f, 0, 3, QStringLiteral("2102"));
    key(f, 0, 1, 250.0);
    key(f, 0, 5, QStringLiteral("Sale"));
    EXPECT_FALSE(f.model()->flags(f.model()->index(0, 2)) & Qt::ItemIsEditable) << "no outward beside an inward";
    // Leaving the row saves it as an entry and appends a fresh empty row; a failure prints every
    // prompt text seen.
    ASSERT_TRUE(f.leaveRow(0)) << m_prompt.allTexts().join(u'|').toStdString();
    ASSERT_EQ(f.model()->rowCount(), 2);
    const int entry = f.model()->row(0).EntryNum;
    EXPECT_GT(entry, 0);
    EXPECT_EQ(f.inwardTotalEdit()->text(), QStringLiteral("250.00"));
    EXPECT_TRUE(f.debitBalanceEdit()->isVisibleTo(&f));

    key(f, 1, 3, QStringLiteral("2101"));
    key(f, 1, 2, 75.0);
    ASSERT_TRUE(f.leaveRow(1));
    EXPECT_EQ(f.outwardTotalEdit()->text(), QStringLiteral("75.00"));
    // 250 inward less 75 outward leaves the box a debit balance of 175, the box's stored cash
    // balance too.
    EXPECT_EQ(f.debitBalanceEdit()->text(), QStringLiteral("175.00"));
    EXPECT_DOUBLE_EQ(read(box).cbCash, 175);
    EXPECT_DOUBLE_EQ(read(supplier).cbCash, 75);

    // The saved row changed: the same entry number, the new amount.
    key(f, 0, 1, 260.0);
    ASSERT_TRUE(f.leaveRow(0));
    EXPECT_EQ(f.model()->row(0).EntryNum, entry);
    // The customer's side takes the new amount in full, -260, not a difference added to the old
    // -250.
    EXPECT_DOUBLE_EQ(read(customer).cbCash, -260);

    // The next day is empty; the start balance carries the day before.
    f.startBalanceBox()->setChecked(true);
    // The next day has no rows; its starting row carries 260 inward less 75 outward, so 185.
    f.stepDay(1);
    ASSERT_EQ(f.model()->rowCount(), 2) << "the starting row and the empty row";
    EXPECT_TRUE(f.model()->row(0).Starting);
    EXPECT_DOUBLE_EQ(f.model()->row(0).Inward, 185);
    // Only when ORVANEL_SCREENSHOTS names a folder are the English and Arabic windows saved there
    // as PNG files.
    if (const QByteArray shots = qgetenv("ORVANEL_SCREENSHOTS"); !shots.isEmpty()) {
        f.stepDay(-1);
        f.grab().save(QString::fromLocal8Bit(shots) + QStringLiteral("/cash-box-en.png"));
        setArabic(true);
        TCashEntryF ar(m_shell);
        ar.setAttribute(Qt::WA_DeleteOnClose, false);
        ar.show();
        ar.stepDay(0);
        ar.grab().save(QString::fromLocal8Bit(shots) + QStringLiteral("/cash-box-ar.png"));
    }
}

} // namespace
} // namespace orv::test
