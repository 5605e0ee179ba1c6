/*
 * Drives the account inquiry window TInqueryF through its two stages: criteria entry, then a
 * result list from which accounts are chosen. Each test builds the window with the window helper,
 * fills the criteria widgets or an InquiryCriteria, and calls okClick to run the search, then
 * reads inResults, resultList, countLabel and chosen. okClick serves both stages: from the
 * criteria it runs the scan, and from the results it accepts the selection. The tests show that a
 * search with exactly one match is accepted at once without showing the list. ORV_BOTH_BACKENDS
 * instantiates every test for each backend.
 */
#include "support/ui/AccountsUiFixture.h"
#include "accounts/ui/InqueryF.h"
#include "shell/IniFile.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTreeWidget>

namespace orv {
namespace {

class InqueryFTest : public test::AccountsUiFixture {
protected:
    // Shows the window and makes it the active window so that key clicks and focus land in it; the
    // caller owns it through the returned unique_ptr.
    std::unique_ptr<TInqueryF> window(const InquiryCriteria &c = InquiryCriteria{}, bool multi = false)
    {
        auto f = std::make_unique<TInqueryF>(m_shell, c, multi, false);
        f->show();
        QApplication::setActiveWindow(f.get());
        return f;
    }
    // Collects column 0, the account code, of each top-level row in display order, so a test can
    // compare the whole list and its order in one check.
    static QStringList keys(TInqueryF &f)
    {
        QStringList out;
        for (int i = 0; i < f.resultList()->topLevelItemCount(); ++i)
            out << f.resultList()->topLevelItem(i)->text(0);
        return out;
    }
};

TEST_P(InqueryFTest, CriteriaThenResultsThenTheChoice)
{
    auto f = window();
    EXPECT_FALSE(f->inResults());
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Information"));
    f->codeEdit()->setText(QStringLiteral("210"));
    // From the criteria stage okClick runs the search; two matches keep the window open on the
    // result list instead of choosing.
    f->okClick();
    ASSERT_TRUE(f->inResults());
    EXPECT_EQ(keys(*f), (QStringList{QStringLiteral("2101"), QStringLiteral("2102")}));
    EXPECT_EQ(f->resultList()->topLevelItem(0)->text(1), QStringLiteral("Gold Supplier"));
    EXPECT_EQ(f->countLabel()->text(), QStringLiteral("2"));
    EXPECT_TRUE(f->isVisible()) << "two rows: the user picks";

    f->resultList()->setCurrentItem(f->resultList()->topLevelItem(1));
    // In the results stage the same okClick accepts the current row, here row 1, which is the
    // fixture's customer account.
    f->okClick();
    EXPECT_EQ(f->result(), QDialog::Accepted);
    ASSERT_EQ(f->chosen().size(), 1);
    EXPECT_EQ(f->chosen()[0].seq, customer);
}

TEST_P(InqueryFTest, ExactlyOneRowIsChosenAtOnce)
{
    auto f = window();
    f->nameEdit()->setText(QStringLiteral("bank"));
    // A single match skips the list: one okClick both searches and accepts.
    f->okClick();
    EXPECT_EQ(f->result(), QDialog::Accepted);
    ASSERT_EQ(f->chosen().size(), 1);
    EXPECT_EQ(f->chosen()[0].seq, bank);
}

TEST_P(InqueryFTest, TypedSearchRunsAsSoonAsItShows)
{
    InquiryCriteria c;
    c.code = QStringLiteral("zzz");
    // With the last argument true, choose runs the search as soon as the window shows; with no
    // match the window closes and the returned list is empty.
    EXPECT_TRUE(TInqueryF::choose(m_shell, c, false, true).isEmpty()) << "nothing found closes it at once";
    c.code = QStringLiteral("A1");
    const auto rows = TInqueryF::choose(m_shell, c, false, true);
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].seq, a19);
}

TEST_P(InqueryFTest, CriteriaKeysAndAccountFilters)
{
    InquiryCriteria c;
    c.kinds = atMain;
    auto f = window(c);
    // F5 and F3 in an edit switch that edit's own FindWay, F5 to BeginWith and F3 to Contain; the
    // name edit keeps a separate way.
    QTest::keyClick(f->codeEdit(), Qt::Key_F5);
    EXPECT_EQ(f->criteriaOnScreen().codeWay, FindWay::BeginWith);
    QTest::keyClick(f->codeEdit(), Qt::Key_F3);
    EXPECT_EQ(f->criteriaOnScreen().codeWay, FindWay::Contain);
    QTest::keyClick(f->nameEdit(), Qt::Key_F5);
    EXPECT_EQ(f->criteriaOnScreen().nameWay, FindWay::BeginWith);
    EXPECT_EQ(f->typeCombo()->itemText(0), QStringLiteral("All Types"));
    // The kinds passed in the criteria appear on screen, while item 0 of the type combo is the
    // all-types entry.
    EXPECT_EQ(f->criteriaOnScreen().kinds, TAccType(atMain));
    f->okClick();
    // Only main accounts are listed, and 2 comes before 11, so rows are not ordered by comparing
    // code text, where 11 would sort before 2.
    EXPECT_EQ(keys(*f), (QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("11")}));
}

TEST_P(InqueryFTest, PrivateAccountsAreNotListedWithoutTheRight)
{
    // customer is made private and the Private right is taken from the new user, so the search for
    // 21 finds only the supplier and the single-match rule accepts it.
    change(customer, [](TAccRec &a) { a.Private = 1; });
    Permissions rights = fullPermissions();
    rights.set(right::Private, false);
    m_books.setUser(QStringLiteral("clerk"), rights);
    auto f = window();
    f->codeEdit()->setText(QStringLiteral("21"));
    f->okClick();
    EXPECT_EQ(f->result(), QDialog::Accepted) << "only 2101 is left, so it is chosen";
    EXPECT_EQ(f->chosen()[0].seq, supplier);
}

TEST_P(InqueryFTest, MultiSelectKeys)
{
    // Empty criteria in multi-select mode list all 8 fixture accounts.
    auto f = window(InquiryCriteria{}, true);
    f->okClick();
    const int all = f->resultList()->topLevelItemCount();
    ASSERT_EQ(all, 8);
    // Ctrl+A selects every row and countLabel follows the selection; with row 0 cleared, Ctrl+T
    // inverts the 7 selected rows down to 1, and F5 brings the selection back to all rows, as
    // chosen shows.
    QTest::keyClick(f->resultList(), Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(f->resultList()->selectedItems().size(), all);
    EXPECT_EQ(f->countLabel()->text(), QString::number(all));
    f->resultList()->topLevelItem(0)->setSelected(false);
    QTest::keyClick(f->resultList(), Qt::Key_T, Qt::ControlModifier);
    EXPECT_EQ(f->resultList()->selectedItems().size(), 1);
    EXPECT_EQ(f->countLabel()->text(), QStringLiteral("1"));
    QTest::keyClick(f->resultList(), Qt::Key_F5);
    f->okClick();
    EXPECT_EQ(f->chosen().size(), all);
}

TEST_P(InqueryFTest, F6StopsTheScan)
{
    auto f = window();
    f->codeEdit()->setText(QStringLiteral("2"));
    // Waiting in the queue, F6 arrives while the first record is read.
    QCoreApplication::postEvent(f.get(), new QKeyEvent(QEvent::KeyPress, Qt::Key_F6, Qt::NoModifier));
    // The queued F6 is delivered once the scan processes events while reading, so the scan stops
    // early with fewer than the 3 rows a full scan finds, and the window stays open on the partial
    // list.
    f->okClick();
    EXPECT_TRUE(f->inResults());
    EXPECT_FALSE(f->scanning());
    EXPECT_LT(f->resultList()->topLevelItemCount(), 2) << "the full scan finds 3";
    EXPECT_TRUE(f->isVisible());
}

TEST_P(InqueryFTest, PlacementIsKeptInHistoryIni)
{
    {
        auto f = window();
        // The window is rejected and then destroyed as the scope ends; its size is written to the
        // Inquery section of history.ini in the program folder, and the next window reads it back.
        f->resize(530, 410);
        f->reject();
    }
    IniFile ini(programFolder() + QStringLiteral("history.ini"));
    ASSERT_TRUE(ini.load());
    EXPECT_EQ(ini.value(QStringLiteral("Inquery"), QStringLiteral("Width")), QStringLiteral("530"));
    EXPECT_EQ(ini.value(QStringLiteral("Inquery"), QStringLiteral("Height")), QStringLiteral("410"));
    auto again = window();
    EXPECT_EQ(again->size(), QSize(530, 410));
}

TEST_P(InqueryFTest, ArabicMirrorsTheWindow)
{
    setArabic(true);
    auto f = window();
    EXPECT_EQ(f->layoutDirection(), Qt::RightToLeft);
    // The whole window mirrors right-to-left, but the code edit keeps left-to-right, and the title
    // is translated.
    EXPECT_EQ(f->codeEdit()->layoutDirection(), Qt::LeftToRight) << "codes are typed left-to-right";
    EXPECT_NE(f->windowTitle(), QStringLiteral("Information"));
}

ORV_BOTH_BACKENDS(InqueryFTest);

} // namespace
} // namespace orv
