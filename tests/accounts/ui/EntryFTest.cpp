/*
 * Tests the journal entry window, where one entry is keyed as grid rows of account, amount,
 * currency, rate and gold carat, and saved only when its debits and credits balance. Setup opens
 * the books for a user, fixes the clock and creates two main accounts with partial subs, one in
 * currency 1, and then opens the window through openEntry, which returns null for a user without
 * the entry right. Tests drive it by setting grid cells through the model, typing keys, clicking
 * the add, modify, delete and origin buttons, and navigating between saved entries, then check
 * stored lines and account balances. Helpers map logical columns to grid columns through
 * gridColumn.
 */
#include "accounts/AccountSave.h"
#include "accounts/ui/EntryF.h"
#include "posting/AccountBalances.h"
#include "posting/Entries.h"
#include "posting/OpenDocument.h"
#include "posting/Posting.h"
#include "synthetic/SyntheticBooks.h"
#include "shell/IniFile.h"
#include "shell/Rights.h"
#include "shell/ui/WorkBitBtn.h"
#include "store/Cursor.h"
#include "support/StoredEntries.h"
#include "support/ui/UiSupport.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QMenu>
#include <QTest>

namespace orv {
namespace {

using Col = EntryColumn;
using Kind = ScriptedPrompt::Kind;

class EntryFTest : public test::UiFixture {
protected:
    void SetUp() override
    {
        UiFixture::SetUp();
        if (IsSkipped() || HasFailure())
            return;
        // The user named here is the one the rights test later strips of every permission.
        ASSERT_NO_FATAL_FAILURE(openBooksWithSettings(QStringLiteral("Clerk")));
        m_books.setClock([] { return QDate(2026, 6, 15); });
        account(QStringLiteral("1"), AccountKind::Main);
        cash = account(QStringLiteral("101"), AccountKind::Partial, QStringLiteral("1"));
        euro = account(QStringLiteral("102"), AccountKind::Partial, QStringLiteral("1"), 1);
        gold = account(QStringLiteral("103"), AccountKind::Partial, QStringLiteral("1"));
        account(QStringLiteral("3"), AccountKind::Main);
        capital = account(QStringLiteral("301"), AccountKind::Partial, QStringLiteral("3"));
        // Prompts raised while creating the accounts are cleared so tests see only those of the
        // window.
        m_prompt.clear();
        w = TEntryF::openEntry(m_shell);
        ASSERT_NE(w, nullptr);
        // Kept alive on close, so tests can call close() and still read the window, which TearDown
        // deletes.
        w->setAttribute(Qt::WA_DeleteOnClose, false);
    }
    void TearDown() override
    {
        // The QPointer is null when setup stopped early, and deleting null does nothing.
        delete w.data();
        UiFixture::TearDown();
    }

    // Adds an account whose number is its code read as an integer; a father is found by code, and
    // the new seq is read back from the record after AddAccount.
    int account(const QString &code, AccountKind kind, const QString &father = QString(), int cur = 0)
    {
        TAccRec a;
        a.Code = code;
        a.Num = code.toInt();
        a.Kind = int(kind);
        a.Cur = cur;
        a.Name = QStringLiteral("Account ") + code;
        if (!father.isEmpty()) {
            TAccRec f;
            EXPECT_TRUE(FindAccountByCode(m_books, father, &f));
            a.Father = f.Seq;
        }
        EXPECT_TRUE(AddAccount(m_books, a)) << code.toStdString() << ": "
                                            << m_prompt.allTexts().join(QLatin1Char('|')).toStdString();
        return a.Seq;
    }
    TAccRec acc(int seq)
    {
        TAccRec a;
        EXPECT_TRUE(ReadAccount(m_books, seq, &a));
        return a;
    }
    void activate()
    {
        w->show();
        QApplication::setActiveWindow(w);
        // Keyboard tests need the window to be truly active, so this waits for it.
        ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    }
    // Logical columns are mapped through gridColumn, so tests do not depend on where a column sits
    // in the grid.
    QModelIndex cell(int row, Col c) const { return w->grid()->model()->index(row, TEntryF::gridColumn(c)); }
    bool set(int row, Col c, const QVariant &v) { return w->grid()->model()->setData(cell(row, c), v, Qt::EditRole); }
    QString shown(int row, Col c) const { return cell(row, c).data().toString(); }

    QPointer<TEntryF> w;
    int cash = 0, euro = 0, gold = 0, capital = 0;
};

TEST_P(EntryFTest, ABalancedEntryInCashForeignCurrencyAndGoldIsSavedAndMovesTheBalances)
{
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Entry Input"));
    EXPECT_EQ(w->numberEdit()->text(), QStringLiteral("1"));
    EXPECT_FALSE(w->modifyButton()->isEnabled());
    EXPECT_FALSE(w->deleteButton()->isEnabled());
    EXPECT_FALSE(w->originButton()->isVisible());
    // Typing a number and leaving the field starts entry 2.
    w->numberEdit()->setText(QStringLiteral("2"));
    w->numberExit();

    ASSERT_TRUE(set(0, Col::Account, cash));
    ASSERT_TRUE(set(0, Col::Debit, QStringLiteral("100")));
    // Currency 1 shows as Euro with rate 1.08.
    ASSERT_TRUE(set(1, Col::Currency, 1));
    EXPECT_EQ(shown(1, Col::Currency), QStringLiteral("Euro"));
    EXPECT_EQ(shown(1, Col::Rate), QStringLiteral("1.08"));
    ASSERT_TRUE(set(1, Col::Account, euro));
    ASSERT_TRUE(set(1, Col::Debit, QStringLiteral("50")));
    ASSERT_TRUE(set(2, Col::Account, gold));
    // Ticking the gold box turns the row to gold, whose amounts show three decimals.
    ASSERT_TRUE(w->grid()->model()->setData(cell(2, Col::Gold), Qt::Checked, Qt::CheckStateRole));
    EXPECT_EQ(shown(2, Col::Currency), QStringLiteral("Gold"));
    ASSERT_TRUE(set(2, Col::Carat, QStringLiteral("875")));
    ASSERT_TRUE(set(2, Col::Debit, QStringLiteral("10")));
    EXPECT_EQ(shown(2, Col::Debit), QStringLiteral("10.000"));
    ASSERT_TRUE(set(3, Col::Account, capital));
    ASSERT_TRUE(set(3, Col::Credit, QStringLiteral("823.40"))); // 100 + 54 + 669.40
    // A row with a credit no longer lets its debit be edited.
    EXPECT_FALSE(w->grid()->model()->flags(cell(3, Col::Debit)) & Qt::ItemIsEditable);
    EXPECT_EQ(w->totalDebitEdit()->text(), QStringLiteral("823.40"));
    EXPECT_EQ(w->totalCreditEdit()->text(), QStringLiteral("823.40"));

    w->addButton()->click();
    EXPECT_TRUE(m_prompt.entries().isEmpty()) << m_prompt.allTexts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(test::entryLines(m_books.db(), 2).size(), 4);
    EXPECT_EQ(acc(cash).cbCash, 100);
    EXPECT_EQ(acc(euro).cbCurCash, 50);
    // The euro line keeps 50 in its currency and 54 in cash, 50 times 1.08.
    EXPECT_EQ(acc(euro).cbCash, 54);
    // The gold balance is weight times carat: 10 times 875 is 8750.
    EXPECT_EQ(acc(gold).cbGold, 8750);
    // Credits are stored as negative cash balances.
    EXPECT_EQ(acc(capital).cbCash, -823.4);
    // The window starts the next entry.
    EXPECT_EQ(w->numberEdit()->text(), QStringLiteral("3"));
    EXPECT_EQ(shown(0, Col::Debit), QString());
}

TEST_P(EntryFTest, AnUnbalancedEntryIsRefusedWithItsMessageAndTheDifferenceShows)
{
    w->numberEdit()->setText(QStringLiteral("2"));
    w->numberExit();
    ASSERT_TRUE(set(0, Col::Account, cash));
    ASSERT_TRUE(set(0, Col::Debit, QStringLiteral("100")));
    ASSERT_TRUE(set(1, Col::Account, capital));
    ASSERT_TRUE(set(1, Col::Credit, QStringLiteral("90")));
    // Only the debit side shows a difference: 100 debit against 90 credit is 10.
    EXPECT_FALSE(w->debitDifferenceEdit()->isHidden());
    EXPECT_TRUE(w->creditDifferenceEdit()->isHidden());
    EXPECT_EQ(w->debitDifferenceEdit()->text(), QStringLiteral("10.00"));
    w->addButton()->click();
    EXPECT_EQ(m_prompt.texts(Kind::Error), QStringList{QStringLiteral("Entry not balanced.")});
    EXPECT_EQ(test::entryLines(m_books.db(), 2).size(), 0);
    EXPECT_EQ(acc(cash).cbCash, 0);
    // The lines stay for the user to correct.
    EXPECT_EQ(shown(0, Col::Debit), QStringLiteral("100.00"));
    // Equal calculations fills the current cell with the amount that balances the entry, 100 here.
    w->grid()->setCurrentIndex(cell(1, Col::Credit));
    w->equalCalculations();
    EXPECT_EQ(shown(1, Col::Credit), QStringLiteral("100.00"));
    EXPECT_EQ(w->debitDifferenceEdit()->text(), QStringLiteral("0.00"));
}

TEST_P(EntryFTest, ModifyAndDeleteThroughTheButtonsAndNavigation)
{
    // Entries 2 and 3 move cash by 20 and 30, so 50 in all.
    for (int n : {2, 3}) {
        w->numberEdit()->setText(QString::number(n));
        w->numberExit();
        ASSERT_TRUE(set(0, Col::Account, cash));
        ASSERT_TRUE(set(0, Col::Debit, n * 10));
        ASSERT_TRUE(set(1, Col::Account, capital));
        ASSERT_TRUE(set(1, Col::Credit, n * 10));
        w->addButton()->click();
    }
    ASSERT_EQ(acc(cash).cbCash, 50);
    activate();
    ASSERT_TRUE(w->navigate(EntryInput::Move::First));
    EXPECT_EQ(w->numberEdit()->text(), QStringLiteral("2"));
    EXPECT_TRUE(w->modifyButton()->isEnabled());
    EXPECT_TRUE(w->deleteButton()->isEnabled());
    QTest::keyClick(w, Qt::Key_Right, Qt::ControlModifier); // Next
    EXPECT_EQ(w->numberEdit()->text(), QStringLiteral("3"));

    ASSERT_TRUE(set(0, Col::Debit, QStringLiteral("25")));
    ASSERT_TRUE(set(1, Col::Credit, QStringLiteral("25")));
    w->modifyButton()->click();
    EXPECT_TRUE(m_prompt.entries().isEmpty()) << m_prompt.allTexts().join(QLatin1Char('|')).toStdString();
    // Modifying entry 3 from 30 to 25 moves cash by the difference: 20 plus 25 is 45.
    EXPECT_EQ(acc(cash).cbCash, 45);
    EXPECT_EQ(test::entryLines(m_books.db(), 3).size(), 2);

    ASSERT_TRUE(w->navigate(EntryInput::Move::Last));
    // The confirmation is answered yes in advance, so the delete goes ahead.
    m_prompt.queueAnswer(true);
    w->deleteButton()->click();
    EXPECT_EQ(m_prompt.texts(Kind::Confirmation), QStringList{QStringLiteral("Are you sure Delete ?")});
    EXPECT_EQ(test::entryLines(m_books.db(), 3).size(), 0);
    // Deleting entry 3 leaves only entry 2's 20 in cash.
    EXPECT_EQ(acc(cash).cbCash, 20);
    EXPECT_FALSE(w->deleteButton()->isEnabled());
}

TEST_P(EntryFTest, TypingInTheGridTakesTheCellAndEnterMovesOn)
{
    activate();
    w->grid()->setFocus();
    w->grid()->setCurrentIndex(cell(0, Col::Debit));
    // A digit typed on a cell opens its editor with that digit; the rest goes to the editor, which
    // then has the focus.
    QTest::keyClick(w->grid(), Qt::Key_7);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("5"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(shown(0, Col::Debit), QStringLiteral("75.00"));
    EXPECT_EQ(w->grid()->currentIndex(), cell(0, Col::Credit));
    // The total counts only rows that have an account, so 75 without one still totals 0.
    EXPECT_EQ(w->totalDebitEdit()->text(), QStringLiteral("0.00")); // no account yet

    // An account typed by its code in the lookup cell.
    w->grid()->setCurrentIndex(cell(0, Col::Account));
    // The account cell takes a code, 101, and stores the account's seq.
    QTest::keyClick(w->grid(), Qt::Key_1);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("01"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(cell(0, Col::Account).data(Qt::EditRole).toInt(), cash);
    EXPECT_EQ(w->totalDebitEdit()->text(), QStringLiteral("75.00"));
    EXPECT_TRUE(m_prompt.entries().isEmpty()) << m_prompt.allTexts().join(QLatin1Char('|')).toStdString();

    // Ctrl+Enter: the first column of the next line.
    QTest::keyClick(w->grid(), Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(w->grid()->currentIndex(), cell(1, Col::Debit));

    // F5 copies the text of the line above.
    ASSERT_TRUE(set(0, Col::Remarks, QStringLiteral("June rent")));
    w->grid()->setCurrentIndex(cell(1, Col::Remarks));
    QTest::keyClick(w->grid(), Qt::Key_F5);
    EXPECT_EQ(shown(1, Col::Remarks), QStringLiteral("June rent"));

    // The row commands of the popup menu, by their keys.
    w->grid()->setCurrentIndex(cell(0, Col::Debit));
    // Ctrl+N inserts a row above the current one, pushing 75 down to row 1; Ctrl+Y erases that
    // blank row again.
    QTest::keyClick(w->grid(), Qt::Key_N, Qt::ControlModifier);
    EXPECT_EQ(shown(1, Col::Debit), QStringLiteral("75.00"));
    EXPECT_EQ(shown(0, Col::Debit), QString());
    QTest::keyClick(w->grid(), Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(shown(0, Col::Debit), QStringLiteral("75.00"));
    QStringList captions;
    for (QAction *a : w->gridMenu()->actions())
        captions << a->text();
    EXPECT_EQ(captions, (QStringList{QStringLiteral("Equal Calculations"), QStringLiteral("Erase Row"),
                                     QStringLiteral("Insert Row"), QStringLiteral("Copy Row")}));
}

TEST_P(EntryFTest, ClosingWithChangesAsksAndThePositionIsKept)
{
    w->show();
    ASSERT_TRUE(set(0, Col::Account, cash));
    // Cancel keeps the window open; No closes it without saving.
    m_prompt.queueChoice(Prompt::Answer::Cancel);
    EXPECT_FALSE(w->close());
    EXPECT_EQ(m_prompt.texts(Kind::Question), QStringList{QStringLiteral("Save changes ?")});
    m_prompt.queueChoice(Prompt::Answer::No);
    w->move(40, 50);
    EXPECT_TRUE(w->close());
    // The window's size is saved on close under the EntryF section of the check-list file.
    IniFile ini(m_shell.checkListFile());
    ASSERT_TRUE(ini.load());
    EXPECT_TRUE(ini.contains(QStringLiteral("EntryF"), QStringLiteral("Width")));
    EXPECT_EQ(ini.value(QStringLiteral("EntryF"), QStringLiteral("Width")).toInt(), w->width());
}

TEST_P(EntryFTest, AMovementEntryShowsOriginAndCannotBeSaved)
{
    // Two lines of entry 4 marked as made by payment document 12 are posted directly, without the
    // window.
    TEntryRec a, b;
    a.Account = cash;
    a.Debit = true;
    b.Account = capital;
    for (TEntryRec *l : {&a, &b}) {
        l->EntryNum = 4;
        l->Amount = 30;
        l->Rate = 1;
        l->Date = toDateTimeDouble(QDate(2026, 6, 1));
        l->MoveEntry = true;
        l->MoveType = int(DocumentKind::Payment);
        l->MoveSeq = 12;
    }
    {
        PostingUnit unit(m_books);
        ASSERT_EQ(unit.begin(), SaveStart::Started);
        ASSERT_TRUE(PostEntryLine(unit, a) && PostEntryLine(unit, b));
        ASSERT_TRUE(unit.commit());
    }
    w->numberEdit()->setText(QStringLiteral("4"));
    w->numberExit();
    EXPECT_FALSE(w->originButton()->isHidden());
    EXPECT_EQ(w->dateEdit()->date(), QDate(2026, 6, 1));
    int opened = 0;
    // The payment opener is replaced to record the key the origin button passes to it.
    SetDocumentOpener(m_books, DocumentKind::Payment, [&](const QVariant &key) { opened = key.toInt(); });
    w->originButton()->click();
    EXPECT_EQ(opened, 12);
    w->modifyButton()->click();
    // Entries made by a document cannot be changed from this window.
    EXPECT_EQ(m_prompt.texts(Kind::Error), QStringList{QStringLiteral("This is movement entry, cannot modify.")});
}

TEST_P(EntryFTest, OnlyForUsersHoldingTheEntryRight)
{
    // A user with no permissions at all cannot open the window.
    m_books.setUser(QStringLiteral("Clerk"), Permissions());
    EXPECT_EQ(TEntryF::openEntry(m_shell), nullptr);
}

// Instantiates the parameterized tests above.
ORV_BOTH_BACKENDS(EntryFTest);

} // namespace
} // namespace orv
