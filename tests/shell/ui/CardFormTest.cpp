/*
 * Drives TCardForm through TPackTestF, a small card over FilePack with Code and Description
 * fields, covering opening, adding, modifying and deleting, navigation in key-index order, the
 * save-changes question, per-operation rights and keyboard handling. TPackTestF supplies the hooks
 * the form calls: setDefaults for a new record, readRecord and writeRecord to move values between
 * the widgets and the CardRecord, and canDelete for a reference check fed from inUse. SetUp opens
 * Books with full rights for Clerk and builds a fresh card, which TearDown destroys before the
 * fixture. Answers are queued on m_prompt before the step that asks, and its entries are read back
 * to check the messages shown.
 */
#include "shell/Rights.h"
#include "shell/ui/CardForm.h"
#include "store/Cursor.h"
#include "support/ui/UiSupport.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QTest>

namespace orv {

// A small card over FilePack (Code, Description), as later cards configure
// the protocol.
class TPackTestF : public TCardForm {
    Q_OBJECT
public:
    // The view right; kRight + 1, + 2 and + 3 gate add, modify and delete, as
    // EachOperationNeedsItsRight shows.
    static constexpr int kRight = 72;

    // CardSpec gives the table, the key field, the key index, the view right, and the messages for
    // an empty key and for a key that is already taken.
    explicit TPackTestF(Shell &shell)
        : TCardForm(shell, CardSpec{QStringLiteral("FilePack"), QStringLiteral("Code"), QStringLiteral("CodeIdx"), kRight,
                                    QStringLiteral("Enter package code."), QStringLiteral("Package code exists.")})
    {
        code = new QLineEdit(content());
        description = new QLineEdit(content());
        auto *form = new QFormLayout(content());
        form->addRow(QStringLiteral("Code :"), code);
        form->addRow(QStringLiteral("Description :"), description);
        // Registration order is the Enter order: Enter moves from Code to Description, and
        // Shift+Enter goes back, wrapping from Code to Description.
        addField(code);
        addField(description);
        applyLanguage();
    }

    QLineEdit *code;
    QLineEdit *description;
    QStringList inUse; // codes other records refer to

protected:
    // A new record therefore shows "Box" as its description.
    void setDefaults() override { description->setText(QStringLiteral("Box")); }
    void readRecord(const CardRecord &r) override
    {
        code->setText(r.asString(QStringLiteral("Code")));
        description->setText(r.asString(QStringLiteral("Description")));
    }
    bool writeRecord(CardRecord &r) override
    {
        // && stops at the first failing setValue, so Description is not written when Code fails.
        return r.setValue(QStringLiteral("Code"), code->text()) && r.setValue(QStringLiteral("Description"), description->text());
    }
    bool canDelete() override
    {
        // A refusal here shows its own error before any delete confirmation is asked.
        if (!inUse.contains(code->text()))
            return true;
        prompt().error(t(QStringLiteral("Package is used.")));
        return false;
    }
};

namespace {

using Kind = ScriptedPrompt::Kind;
using Move = CardTable::Move;
// The refusal text; EachOperationNeedsItsRight counts how often it is shown.
const QString kRefusal = QString::fromLatin1(kNoPermissionText);

class CardFormTest : public test::UiFixture {
protected:
    void SetUp() override
    {
        UiFixture::SetUp();
        if (IsSkipped() || HasFailure())
            return;
        openBooks();
        m_books.setUser(QStringLiteral("Clerk"), fullPermissions());
        // The card is built after setUser, so it starts under full rights.
        m_card = std::make_unique<TPackTestF>(m_shell);
    }
    void TearDown() override
    {
        // The card is destroyed before the fixture it was built on is torn down.
        m_card.reset();
        UiFixture::TearDown();
    }

    void store(const QString &code, const QString &description)
    {
        Cursor c(m_books.db(), QStringLiteral("FilePack"));
        ASSERT_TRUE(c.open() && c.insert());
        c.setValue(QStringLiteral("Code"), code);
        c.setValue(QStringLiteral("Description"), description);
        ASSERT_TRUE(c.post()) << c.lastError().toStdString();
    }
    QString stored(const QString &code)
    {
        Cursor c(m_books.db(), QStringLiteral("FilePack"), QStringLiteral("CodeIdx"));
        if (!c.open() || !c.findKey({code}))
            return QStringLiteral("<none>");
        return c.asString(QStringLiteral("Description"));
    }
    qint64 count() { return m_books.db().rowCount(QStringLiteral("FilePack")); }
    // Sets the widgets only; nothing is saved until a card operation runs.
    void type(const QString &code, const QString &description)
    {
        m_card->code->setText(code);
        m_card->description->setText(description);
    }
    void withRights(const std::vector<int> &rights) { m_books.setUser(QStringLiteral("Clerk"), test::rightsOf(rights)); }

    std::unique_ptr<TPackTestF> m_card;
};

TEST_P(CardFormTest, AddStartsANewRecordAndNavigationWalksTheKeyIndex)
{
    ASSERT_TRUE(m_card->openCard());
    EXPECT_TRUE(m_card->isVisible());
    EXPECT_EQ(m_card->description->text(), QStringLiteral("Box")); // defaults
    EXPECT_FALSE(m_card->modifyButton()->isEnabled());
    EXPECT_FALSE(m_card->deleteButton()->isEnabled());
    // Added out of key order; after each add the card clears for the next record, which leaves
    // Code empty.
    for (const char *code : {"P3", "P1", "P2"}) {
        type(QString::fromLatin1(code), QStringLiteral("Pack ") + QLatin1String(code));
        m_card->addButton()->click();
        EXPECT_EQ(m_card->code->text(), QString()) << code;
    }
    EXPECT_EQ(count(), 3);
    EXPECT_TRUE(m_prompt.entries().isEmpty()) << m_prompt.allTexts().join(QLatin1Char('|')).toStdString();

    const struct {
        Move move;
        const char *code;
    } walk[] = {{Move::First, "P1"}, {Move::Next, "P2"}, {Move::Next, "P3"}, {Move::Next, "P3"},
                {Move::Prior, "P2"}, {Move::Prior, "P1"}, {Move::Prior, "P1"}, {Move::Last, "P3"}};
    for (const auto &step : walk) {
        m_card->navigate(step.move);
        EXPECT_EQ(m_card->code->text().toStdString(), step.code);
        EXPECT_EQ(m_card->description->text(), QStringLiteral("Pack ") + QLatin1String(step.code));
    }
    // With a record shown, Modify and Delete are enabled.
    EXPECT_TRUE(m_card->modifyButton()->isEnabled());
    EXPECT_TRUE(m_card->deleteButton()->isEnabled());
}

TEST_P(CardFormTest, AltArrowsAndArrowButtonsNavigate)
{
    store(QStringLiteral("A"), QStringLiteral("a"));
    store(QStringLiteral("B"), QStringLiteral("b"));
    store(QStringLiteral("C"), QStringLiteral("c"));
    ASSERT_TRUE(m_card->openCard(QStringLiteral("B")));
    EXPECT_EQ(m_card->description->text(), QStringLiteral("b"));
    const struct {
        Qt::Key key;
        const char *code;
    } keys[] = {{Qt::Key_Down, "A"}, {Qt::Key_Up, "C"}, {Qt::Key_Left, "B"}, {Qt::Key_Right, "C"}};
    for (const auto &k : keys) {
        QTest::keyClick(m_card->code, k.key, Qt::AltModifier);
        EXPECT_EQ(m_card->code->text().toStdString(), k.code);
    }
    m_card->firstButton()->click();
    EXPECT_EQ(m_card->code->text(), QStringLiteral("A"));
    m_card->lastButton()->click();
    EXPECT_EQ(m_card->code->text(), QStringLiteral("C"));
    m_card->priorButton()->click();
    EXPECT_EQ(m_card->code->text(), QStringLiteral("B"));
    m_card->nextButton()->click();
    EXPECT_EQ(m_card->code->text(), QStringLiteral("C"));
}

TEST_P(CardFormTest, OpeningWithAnUnknownKeyStartsANewRecord)
{
    store(QStringLiteral("A"), QStringLiteral("a"));
    ASSERT_TRUE(m_card->openCard(QStringLiteral("Z")));
    // A current sequence of 0 with an empty Code is how the tests recognise a new record that is
    // not yet saved.
    EXPECT_EQ(m_card->currentSeq(), 0);
    EXPECT_EQ(m_card->code->text(), QString());
}

TEST_P(CardFormTest, EmptyAndTakenKeysAreRefusedWithTheCardsMessages)
{
    store(QStringLiteral("P1"), QStringLiteral("one"));
    store(QStringLiteral("P2"), QStringLiteral("two"));
    ASSERT_TRUE(m_card->openCard());
    const struct {
        const char *code;
        const char *message;
    } cases[] = {{"", "Enter package code."}, {"  ", "Enter package code."}, {"P1", "Package code exists."},
                 {"p1", "Package code exists."}};
    for (const auto &c : cases) {
        m_prompt.clear();
        type(QString::fromLatin1(c.code), QStringLiteral("new"));
        EXPECT_FALSE(m_card->addRecord());
        EXPECT_EQ(m_prompt.texts(Kind::Error), QStringList{QString::fromLatin1(c.message)}) << c.code;
    }
    EXPECT_EQ(count(), 2);

    // Modify may keep its own key but not take another record's.
    m_prompt.queueChoice(Prompt::Answer::No);
    ASSERT_TRUE(m_card->navigate(Move::First));
    m_prompt.clear();
    m_card->code->setText(QStringLiteral("P2"));
    // Taking P2's key is refused with the duplicate message; keeping P1's own key is accepted.
    EXPECT_FALSE(m_card->modifyRecord());
    EXPECT_EQ(m_prompt.texts(Kind::Error), QStringList{QStringLiteral("Package code exists.")});
    m_card->code->setText(QStringLiteral("P1"));
    m_card->description->setText(QStringLiteral("first"));
    EXPECT_TRUE(m_card->modifyRecord());
    EXPECT_EQ(stored(QStringLiteral("P1")), QStringLiteral("first"));
    EXPECT_EQ(m_card->description->text(), QStringLiteral("first")); // the record stays shown
}

struct PendingCase {
    const char *name;
    Prompt::Answer answer;
    bool moved;
    const char *storedAfter;
};

TEST_P(CardFormTest, PendingChangesYesSavesNoDiscardsCancelStays)
{
    // Yes saves the edit and moves, No drops it and moves, Cancel stays on A with the edit still
    // shown.
    const PendingCase cases[] = {{"yes", Prompt::Answer::Yes, true, "edited"},
                                 {"no", Prompt::Answer::No, true, "a"},
                                 {"cancel", Prompt::Answer::Cancel, false, "a"}};
    store(QStringLiteral("A"), QStringLiteral("a"));
    store(QStringLiteral("B"), QStringLiteral("b"));
    for (const PendingCase &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(m_card->openCard(QStringLiteral("A")));
        m_card->description->setText(QStringLiteral("edited"));
        EXPECT_TRUE(m_card->isModified());
        m_prompt.clear();
        m_prompt.queueChoice(c.answer);
        EXPECT_EQ(m_card->navigate(Move::Next), c.moved);
        EXPECT_EQ(m_prompt.texts(Kind::Question), QStringList{QStringLiteral("Save changes ?")});
        EXPECT_EQ(m_card->code->text(), c.moved ? QStringLiteral("B") : QStringLiteral("A"));
        if (!c.moved)
            EXPECT_EQ(m_card->description->text(), QStringLiteral("edited"));
        EXPECT_EQ(stored(QStringLiteral("A")).toStdString(), c.storedAfter);
        // put A back for the next case
        m_card->navigate(Move::First);
        m_prompt.queueChoice(Prompt::Answer::No);
        m_card->newRecord();
        Cursor w(m_books.db(), QStringLiteral("FilePack"), QStringLiteral("CodeIdx"));
        ASSERT_TRUE(w.open() && w.findKey({QStringLiteral("A")}) && w.edit());
        w.setValue(QStringLiteral("Description"), QStringLiteral("a"));
        ASSERT_TRUE(w.post());
    }
}

TEST_P(CardFormTest, ClosingAsksForPendingChangesAndCancelKeepsTheWindow)
{
    store(QStringLiteral("A"), QStringLiteral("a"));
    ASSERT_TRUE(m_card->openCard(QStringLiteral("A")));
    m_card->description->setText(QStringLiteral("edited"));

    m_prompt.queueChoice(Prompt::Answer::Cancel);
    // Escape closes the card like the Close button, asking about pending changes first; Cancel
    // keeps it open.
    QTest::keyClick(m_card->description, Qt::Key_Escape);
    EXPECT_TRUE(m_card->isVisible());

    m_prompt.queueChoice(Prompt::Answer::Cancel);
    m_card->closeButton()->click();
    EXPECT_TRUE(m_card->isVisible());

    m_prompt.queueChoice(Prompt::Answer::No);
    EXPECT_TRUE(m_card->close());
    EXPECT_FALSE(m_card->isVisible());
    EXPECT_EQ(stored(QStringLiteral("A")), QStringLiteral("a"));
    // Three questions: one for each close attempt, Escape, Close and close().
    EXPECT_EQ(m_prompt.texts(Kind::Question).size(), 3);
}

TEST_P(CardFormTest, NewRecordOnATypedNewCardSavesItWithYes)
{
    ASSERT_TRUE(m_card->openCard());
    type(QStringLiteral("N1"), QStringLiteral("typed"));
    m_prompt.queueChoice(Prompt::Answer::Yes);
    // Yes saves the typed card before starting the new one, which clears Code and puts focus on
    // it.
    EXPECT_TRUE(m_card->newRecord());
    EXPECT_EQ(stored(QStringLiteral("N1")), QStringLiteral("typed"));
    EXPECT_EQ(m_card->code->text(), QString());
    EXPECT_EQ(m_card->focusWidget(), m_card->code);
}

struct RightCase {
    const char *name;
    std::vector<int> rights;
    bool add, modify, remove;
};

TEST_P(CardFormTest, EachOperationNeedsItsRight)
{
    const int v = TPackTestF::kRight;
    const RightCase cases[] = {
        {"view only", {v}, false, false, false},
        {"add", {v, v + 1}, true, false, false},
        {"modify", {v, v + 2}, false, true, false},
        {"delete", {v, v + 3}, false, false, true},
    };
    for (const RightCase &c : cases) {
        SCOPED_TRACE(c.name);
        m_card.reset();
        // FilePack is emptied with raw SQL, and touch is called on it before A is stored again.
        ASSERT_TRUE(m_books.db().exec(QStringLiteral("DELETE FROM %1").arg(m_books.db().quote(QStringLiteral("FilePack")))));
        m_books.db().touch(QStringLiteral("FilePack"));
        store(QStringLiteral("A"), QStringLiteral("a"));
        m_books.setUser(QStringLiteral("Clerk"), test::rightsOf(c.rights));
        // The card is rebuilt after the rights change, so nothing from the previous case's card
        // carries over.
        m_card = std::make_unique<TPackTestF>(m_shell);
        ASSERT_TRUE(m_card->openCard());

        m_prompt.clear();
        type(QStringLiteral("B"), QStringLiteral("b"));
        EXPECT_EQ(m_card->addRecord(), c.add);
        EXPECT_EQ(stored(QStringLiteral("B")), c.add ? QStringLiteral("b") : QStringLiteral("<none>"));

        // The refused add leaves B typed, so navigate asks to save it; No drops it.
        m_prompt.queueChoice(Prompt::Answer::No);
        m_card->navigate(Move::First);
        m_card->description->setText(QStringLiteral("changed"));
        EXPECT_EQ(m_card->modifyRecord(), c.modify);
        EXPECT_EQ(stored(QStringLiteral("A")), c.modify ? QStringLiteral("changed") : QStringLiteral("a"));

        // Description goes back to what is stored, so deleting is not preceded by a save question.
        m_card->description->setText(c.modify ? QStringLiteral("changed") : QStringLiteral("a"));
        m_prompt.queueAnswer(true);
        EXPECT_EQ(m_card->deleteRecord(), c.remove);
        EXPECT_EQ(stored(QStringLiteral("A")) == QStringLiteral("<none>"), c.remove);

        const int refusals = int(m_prompt.texts(Kind::Error).count(kRefusal));
        // Each refused operation shows the refusal once: view only gives three, and each granted
        // right takes one away.
        EXPECT_EQ(refusals, 3 - int(c.add) - int(c.modify) - int(c.remove));
    }
}

TEST_P(CardFormTest, WithoutTheViewRightTheCardDoesNotOpen)
{
    // Add, modify and delete without the view right: the card refuses to open and stays hidden.
    withRights({TPackTestF::kRight + 1, TPackTestF::kRight + 2, TPackTestF::kRight + 3});
    EXPECT_FALSE(m_card->openCard());
    EXPECT_FALSE(m_card->isVisible());
}

TEST_P(CardFormTest, DeleteAsksAndHonoursTheReferencesCheck)
{
    store(QStringLiteral("A"), QStringLiteral("a"));
    ASSERT_TRUE(m_card->openCard(QStringLiteral("A")));

    m_prompt.queueAnswer(false); // No
    EXPECT_FALSE(m_card->deleteRecord());
    EXPECT_EQ(m_prompt.texts(Kind::Confirmation), QStringList{QStringLiteral("Are you sure Delete ?")});
    EXPECT_EQ(stored(QStringLiteral("A")), QStringLiteral("a"));

    m_card->inUse << QStringLiteral("A");
    m_prompt.clear();
    // canDelete refuses before any confirmation is asked.
    EXPECT_FALSE(m_card->deleteRecord());
    EXPECT_EQ(m_prompt.texts(Kind::Error), QStringList{QStringLiteral("Package is used.")});
    EXPECT_TRUE(m_prompt.texts(Kind::Confirmation).isEmpty());

    m_card->inUse.clear();
    m_prompt.queueAnswer(true);
    EXPECT_TRUE(m_card->deleteRecord());
    EXPECT_EQ(count(), 0);
    // After the last record is deleted, the card is on a new record and Delete is disabled.
    EXPECT_EQ(m_card->currentSeq(), 0);
    EXPECT_FALSE(m_card->deleteButton()->isEnabled());
}

TEST_P(CardFormTest, EnterMovesToTheNextFieldAndShiftEnterBack)
{
    ASSERT_TRUE(m_card->openCard());
    m_card->code->setFocus();
    QTest::keyClick(m_card->code, Qt::Key_Return);
    EXPECT_EQ(m_card->focusWidget(), m_card->description);
    QTest::keyClick(m_card->description, Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(m_card->focusWidget(), m_card->code);
    // Shift+Enter from the first field wraps to the last.
    QTest::keyClick(m_card->code, Qt::Key_Enter, Qt::ShiftModifier); // wraps to the last field
    EXPECT_EQ(m_card->focusWidget(), m_card->description);
    EXPECT_EQ(count(), 0); // Enter never pressed a button
}

TEST_P(CardFormTest, AFailedSaveShowsTheSaveGuardsMessage)
{
    ASSERT_TRUE(m_card->openCard());
    // A transaction left open that the user does not roll back.
    ASSERT_TRUE(m_books.db().startTransaction());
    type(QStringLiteral("A"), QStringLiteral("a"));
    // The false answer declines the question the save guard asks, so the transaction stays open,
    // the save fails with a warning, and the typed values stay.
    m_prompt.queueAnswer(false);
    EXPECT_FALSE(m_card->addRecord());
    EXPECT_EQ(m_prompt.texts(Kind::Warning),
              QStringList{QStringLiteral("Can not save record now.\nPls. Try agin later")});
    EXPECT_EQ(m_card->code->text(), QStringLiteral("A")); // still on screen
    // Rolls back the transaction the test opened, so it does not reach teardown.
    m_books.db().rollback();
}

ORV_BOTH_BACKENDS(CardFormTest);

} // namespace
} // namespace orv

#include "CardFormTest.moc"
