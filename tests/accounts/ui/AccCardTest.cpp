/*
 * Widget tests for the account card, driven the way a user would drive it. They cover creating a
 * main and a partial account by typing, validation messages, opening by code, keyboard navigation
 * with the unsaved-changes question, balances and hiding them for private accounts, deleting, and
 * the sub-account card. card() opens a card and makes it the active window so key clicks reach it.
 * type() fills a field and then moves focus, because the card proposes the number, father and
 * class when a field is left. Answers to prompts are queued on m_prompt before the action, and the
 * texts shown are read afterwards.
 */
#include "support/ui/AccountsUiFixture.h"
#include "accounts/ui/AccCardF.h"
#include "accounts/ui/AccEdit.h"
#include "posting/Entries.h"
#include "posting/Posting.h"
#include "store/SaveGuard.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>

namespace orv {
namespace {

using Kind = ScriptedPrompt::Kind;

class AccCardTest : public test::AccountsUiFixture {
protected:
    // An empty code opens a new card. A failed open is reported, but the card is still returned.
    std::unique_ptr<TAccCardF> card(const QString &code = QString())
    {
        auto c = std::make_unique<TAccCardF>(m_shell);
        EXPECT_TRUE(c->openWithCode(code));
        QApplication::setActiveWindow(c.get());
        return c;
    }
    // Types into a field and leaves it for the next one, as the user does.
    static void type(QWidget *field, const QString &text, QWidget *next)
    {
        focus(field);
        // Selecting first makes the typed text replace what the field held.
        if (auto *e = qobject_cast<QLineEdit *>(field))
            e->selectAll();
        QTest::keyClicks(field, text);
        focus(next);
    }
};

// A new card starts as a partial account on the balance sheet, with Delete disabled. A successful
// Add saves the account and clears the card.
TEST_P(AccCardTest, CreatesAMainAndAPartialAccount)
{
    auto c = card();
    EXPECT_EQ(c->windowTitle(), QStringLiteral("Account Card"));
    EXPECT_EQ(c->kindC()->currentIndex(), 1) << "a new account is partial";
    EXPECT_EQ(c->postToC()->currentIndex(), 2) << "on the balance sheet";
    EXPECT_FALSE(c->deleteButton()->isEnabled());

    type(c->codeE(), QStringLiteral("3"), c->numE());
    EXPECT_EQ(c->numE()->value(), 3) << "a numeric code proposes itself as number";
    c->kindC()->setCurrentIndex(0);
    c->postToC()->setCurrentIndex(1);
    c->nameE()->setText(QStringLiteral("Expenses"));
    ASSERT_TRUE(c->addRecord()) << m_prompt.allTexts().join(u'|').toStdString();
    TAccRec main;
    ASSERT_TRUE(FindAccountByCode(m_books, QStringLiteral("3"), &main));
    EXPECT_TRUE(main.isMain());
    EXPECT_EQ(main.PostTo, 1);
    EXPECT_TRUE(c->codeE()->text().isEmpty()) << "Add starts a new card";

    // Code 301 gives number 301. Shortened from the right to 30 and then 3, it leads to the main
    // account "3", which becomes the father. Leaving the father field copies its posting class,
    // index 1.
    type(c->codeE(), QStringLiteral("301"), c->numE());
    EXPECT_EQ(c->numE()->value(), 301);
    c->nameE()->setText(QStringLiteral("Rent"));
    focus(c->fatherE());
    EXPECT_EQ(c->fatherE()->account(), main.Seq) << "the number shortened from the right names the father";
    focus(c->nameE());
    EXPECT_EQ(c->postToC()->currentIndex(), 1) << "the father's class";
    ASSERT_TRUE(c->addRecord()) << m_prompt.allTexts().join(u'|').toStdString();
    TAccRec rent;
    ASSERT_TRUE(FindAccountByCode(m_books, QStringLiteral("301"), &rent));
    EXPECT_EQ(rent.Father, main.Seq);
    EXPECT_EQ(rent.PostTo, 1);
    EXPECT_EQ(read(main.Seq).children(), QVector<int>{rent.Seq});
}

// 2109 has no father, and 2101 is already used, so each gets its own message. Without the add
// right the only error shown is kNoPermissionText.
TEST_P(AccCardTest, ChecksComeWithTheirMessages)
{
    auto c = card();
    c->codeE()->setText(QStringLiteral("2109"));
    c->numE()->setValue(2109);
    EXPECT_FALSE(c->addRecord());
    EXPECT_EQ(m_prompt.texts(Kind::Error), QStringList{QStringLiteral("Enter Father Account")});
    m_prompt.clear();
    c->numE()->setValue(2101);
    c->fatherE()->setAccount(parties);
    EXPECT_FALSE(c->addRecord());
    EXPECT_EQ(m_prompt.texts(Kind::Error), QStringList{QStringLiteral("Check Account No ! is already exists")});

    m_prompt.clear();
    Permissions rights = fullPermissions();
    rights.set(right::addOf(right::AccountCard), false);
    m_books.setUser(QStringLiteral("clerk"), rights);
    c->numE()->setValue(2109);
    EXPECT_FALSE(c->addRecord());
    EXPECT_EQ(m_prompt.texts(Kind::Error), QStringList{QString::fromLatin1(kNoPermissionText)});
}

TEST_P(AccCardTest, AKnownCodeShowsItsAccountAndNavigationFollowsNumbers)
{
    auto c = card(QStringLiteral("1102"));
    EXPECT_EQ(c->currentSeq(), bank);
    EXPECT_EQ(c->nameE()->text(), QStringLiteral("Bank"));
    EXPECT_EQ(c->fatherE()->account(), cash);
    EXPECT_TRUE(c->modifyButton()->isEnabled());

    // Ctrl+Right moves from the bank to the next account number, the supplier. Ctrl+Down moves to
    // assets, which has children, so its kind cannot be changed.
    QTest::keyClick(c->nameE(), Qt::Key_Right, Qt::ControlModifier);
    EXPECT_EQ(c->currentSeq(), supplier) << "Ctrl+Right: the next account number";
    QTest::keyClick(c->nameE(), Qt::Key_Down, Qt::ControlModifier);
    EXPECT_EQ(c->currentSeq(), assets);
    EXPECT_FALSE(c->kindC()->isEnabled()) << "an account with children keeps its kind";

    // Unsaved changes are asked about; No moves on without saving.
    c->nameE()->setText(QStringLiteral("Everything"));
    // The answer must be queued before navigate, because the question is asked during the move.
    m_prompt.queueChoice(Prompt::Answer::No);
    ASSERT_TRUE(c->navigate(CardTable::Move::Next));
    EXPECT_EQ(m_prompt.texts(Kind::Question), QStringList{QStringLiteral("Save changes ?")});
    EXPECT_EQ(read(assets).Name, QStringLiteral("Assets"));
    // Yes saves as Modify does.
    c->nameE()->setText(QStringLiteral("Parties and people"));
    m_prompt.queueChoice(Prompt::Answer::Yes);
    ASSERT_TRUE(c->navigate(CardTable::Move::Last));
    EXPECT_EQ(read(parties).Name, QStringLiteral("Parties and people"));
}

TEST_P(AccCardTest, ShowsBalancesAndHidesThemForPrivateAccounts)
{
    {
        // One balanced entry of 1250.5 debits the box and credits the supplier. The block ends the
        // unit before any card reads the balances.
        PostingUnit unit(m_books);
        ASSERT_EQ(unit.begin(), SaveStart::Started);
        TEntryRec l;
        l.EntryNum = NewEntryNumber(m_books);
        l.Date = toDateTimeDouble(QDate(2026, 3, 1));
        l.Account = box;
        l.Debit = true;
        l.Amount = 1250.5;
        l.Rate = 1;
        ASSERT_TRUE(PostEntryLine(unit, l));
        l.Account = supplier;
        l.Debit = false;
        ASSERT_TRUE(PostEntryLine(unit, l));
        ASSERT_TRUE(unit.commit());
    }
    auto c = card(QStringLiteral("1101"));
    EXPECT_EQ(c->cashCurrentE()->text(), QStringLiteral("1,250.50"));
    EXPECT_EQ(c->cashCurrentWord()->text(), QStringLiteral("Debit"));
    auto s = card(QStringLiteral("2101"));
    EXPECT_EQ(s->cashCurrentWord()->text(), QStringLiteral("Credit"));
    EXPECT_EQ(s->cashCurrentE()->text(), QStringLiteral("1,250.50")) << "shown without its sign";

    change(supplier, [](TAccRec &a) { a.Private = 1; });
    Permissions rights = fullPermissions();
    rights.set(right::Private, false);
    m_books.setUser(QStringLiteral("clerk"), rights);
    // For a private account, a user without right::Private sees no balance groups or currency, and
    // cannot change the private flag.
    auto p = card(QStringLiteral("2101"));
    EXPECT_FALSE(p->cashG()->isVisibleTo(p.get()));
    EXPECT_FALSE(p->goldG()->isVisibleTo(p.get()));
    EXPECT_FALSE(p->curC()->isVisibleTo(p.get()));
    EXPECT_FALSE(p->privateC()->isEnabled());
}

TEST_P(AccCardTest, DeleteRefusesAccountsInUse)
{
    // Account "11" is refused with the message for accounts that have movements. A19 is deleted
    // once the confirmation is answered yes, and the card then has no current account.
    auto c = card(QStringLiteral("11"));
    EXPECT_FALSE(c->deleteRecord());
    EXPECT_EQ(m_prompt.texts(Kind::Error), QStringList{QStringLiteral("Cannot delete movement account")});
    m_prompt.clear();
    auto a = card(QStringLiteral("A19"));
    m_prompt.queueAnswer(true);
    ASSERT_TRUE(a->deleteRecord());
    EXPECT_EQ(m_prompt.texts(Kind::Confirmation), QStringList{QStringLiteral("Are you sure Delete ?")});
    EXPECT_FALSE(FindAccountByCode(m_books, QStringLiteral("A19"), nullptr));
    EXPECT_EQ(a->currentSeq(), 0);
}

TEST_P(AccCardTest, SubAccountCardProposesTheNextCode)
{
    // The proposed code follows the father's last child: A19 gives A20.
    auto *c = openSubAccountCard(m_shell, parties);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->fatherE()->account(), parties);
    EXPECT_EQ(c->codeE()->text(), QStringLiteral("A20")) << "after the last child, A19";
    c->close();
}

ORV_BOTH_BACKENDS(AccCardTest);

} // namespace
} // namespace orv
