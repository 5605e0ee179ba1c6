/*
 * Tests the account code editor, a line edit that turns a typed code, number or name into a stored
 * account and shows it as code and name while it does not have the focus. Each test types into it
 * and moves the focus to a second line edit, because leaving the editor is what runs the lookup;
 * keys F7 and F8, the popup menu and the grid cell delegate are driven the same way. The product
 * editor, which shares the typing, leaving and F7 behaviour, is checked at the end, including the
 * packages and multi-selection it hands to signals. Accounts and prompts come from the shared
 * accounts fixture.
 */
#include "support/ui/AccountsUiFixture.h"
#include "accounts/ui/AccCardF.h"
#include "accounts/ui/AccEdit.h"
#include "accounts/ui/InqueryF.h"
#include "accounts/ui/ProdEdit.h"

#include <QMenu>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

namespace orv {
namespace {

using Kind = ScriptedPrompt::Kind;

// Hosts the editor next to a plain line edit in one shown window, so focus can move between two
// real widgets.
class AccEditTest : public test::AccountsUiFixture {
protected:
    void SetUp() override
    {
        AccountsUiFixture::SetUp();
        // A skipped or failed base setup leaves no books to build the editor on, so the window is
        // not made.
        if (IsSkipped() || HasFailure())
            return;
        m_window = std::make_unique<QWidget>();
        auto *l = new QVBoxLayout(m_window.get());
        edit = new TAccEdit(m_shell, m_window.get());
        other = new QLineEdit(m_window.get());
        l->addWidget(edit);
        l->addWidget(other);
        m_window->show();
    }
    void TearDown() override
    {
        // Destroys the window, and with it the editors built on m_shell, before the fixture's own
        // teardown runs.
        m_window.reset();
        AccountsUiFixture::TearDown();
    }

    // Types into the editor and leaves it as the user does.
    void typeAndLeave(const QString &text)
    {
        // Select-all makes the typed text replace the old one instead of adding to it.
        focus(edit);
        edit->selectAll();
        // keyClicks with an empty string types nothing, so Backspace is what erases the selection
        // and leaves the editor empty.
        if (text.isEmpty())
            QTest::keyClick(edit, Qt::Key_Backspace);
        QTest::keyClicks(edit, text);
        // Moving the focus away is the step that makes the editor look the text up.
        focus(other);
    }

    // Owns the window; the editor and the other line edit are its children and are deleted with
    // it.
    std::unique_ptr<QWidget> m_window;
    TAccEdit *edit = nullptr;
    QLineEdit *other = nullptr;
};

TEST_P(AccEditTest, ACodeTypedAndLeftShowsTheAccountWithItsName)
{
    typeAndLeave(QStringLiteral("2101"));
    EXPECT_EQ(edit->account(), supplier);
    EXPECT_EQ(edit->text(), QStringLiteral("2101  Gold Supplier"));
    EXPECT_EQ(edit->Code(), QStringLiteral("2101"));
    EXPECT_EQ(edit->AccNum(), 2101);
    // Taking the focus back shows the bare code again, ready to be edited.
    focus(edit);
    EXPECT_EQ(edit->text(), QStringLiteral("2101")) << "the name only while it does not have the focus";
    focus(other);

    // With codes hidden, the same text is matched as an account number: 1102 finds the bank.
    edit->setShowCode(false);
    typeAndLeave(QStringLiteral("1102"));
    EXPECT_EQ(edit->account(), bank) << "by account number";
    typeAndLeave(QString());
    EXPECT_EQ(edit->account(), 0) << "leaving an empty editor clears it";
    EXPECT_TRUE(edit->text().isEmpty());
}

// A1 plus F7 gives A20 and number 220, yet no account holds that code, so account() stays 0 while
// text and number are filled in.
TEST_P(AccEditTest, F7ProposesTheNextCode)
{
    focus(edit);
    QTest::keyClicks(edit, QStringLiteral("A1"));
    QTest::keyClick(edit, Qt::Key_F7);
    EXPECT_EQ(edit->text(), QStringLiteral("A20"));
    EXPECT_EQ(edit->AccNum(), 220) << "the number follows the found account's";
    EXPECT_EQ(edit->account(), 0);
}

TEST_P(AccEditTest, RefusedAccountsKeepOrClearTheEditor)
{
    // The customer, code 2102, is made inactive before it is typed, so the editor refuses it with
    // an error.
    change(customer, [](TAccRec &a) { a.Inactive = true; });
    edit->setAccount(supplier);
    typeAndLeave(QStringLiteral("2102"));
    EXPECT_EQ(m_prompt.texts(Kind::Error), QStringList{QStringLiteral("This Account is an inactive")});
    EXPECT_EQ(edit->account(), supplier) << "the previous account stays";

    m_prompt.clear();
    // Limiting the editor to main accounts makes the bank, a partial one, unselectable; here the
    // editor clears to 0 instead of keeping the old account.
    edit->setAccType(atMain);
    edit->setAccount(bank);
    EXPECT_EQ(m_prompt.texts(Kind::Error), QStringList{QStringLiteral("Cannot select this type of account")});
    EXPECT_EQ(edit->account(), 0);

    // The value -1 stands for a choice of several accounts and is shown as the caption checked
    // below.
    edit->setAccount(-1);
    EXPECT_EQ(edit->text(), QStringLiteral("Many Accounts"));
}

TEST_P(AccEditTest, UnknownTextSearchesByNameAndTakesTheOnlyResult)
{
    // "Supplier" is no code: the search opens at once with it as name text,
    // finds one account and takes it without showing the list.
    typeAndLeave(QStringLiteral("Supplier"));
    EXPECT_EQ(edit->account(), supplier);
    EXPECT_EQ(edit->text(), QStringLiteral("2101  Gold Supplier"));

    // Nothing found: the window closes at once and the editor keeps its account.
    typeAndLeave(QStringLiteral("Nobody"));
    EXPECT_EQ(edit->account(), supplier);
    EXPECT_EQ(edit->text(), QStringLiteral("2101  Gold Supplier"));
    EXPECT_TRUE(m_prompt.texts(Kind::Error).isEmpty());
}

// F8 asks about a code that no account has; the queued yes opens the account card on a new record
// (seq 0) with that code already typed in.
TEST_P(AccEditTest, F8OffersTheAccountCardForAnUnknownCode)
{
    registerAccountWindows(m_shell);
    focus(edit);
    QTest::keyClicks(edit, QStringLiteral("2109"));
    m_prompt.queueAnswer(true);
    QTest::keyClick(edit, Qt::Key_F8);
    EXPECT_EQ(m_prompt.texts(Kind::Question),
              QStringList{QStringLiteral("This account does not exists\nDo you want to add?.")});
    TAccCardF *card = nullptr;
    // The card opens as its own top-level window, so it is found among the visible top-level
    // widgets.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *c = qobject_cast<TAccCardF *>(w); c && c->isVisible())
            card = c;
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->codeE()->text(), QStringLiteral("2109"));
    EXPECT_EQ(card->currentSeq(), 0);
    card->close();

    m_prompt.clear();
    edit->clear();
    QTest::keyClicks(edit, QStringLiteral("2101"));
    QTest::keyClick(edit, Qt::Key_F8);
    EXPECT_TRUE(m_prompt.texts(Kind::Question).isEmpty()) << "an existing code is not offered";
    // Resets the account card opener to empty after the test.
    SetDocumentOpener(m_books, DocumentKind::AccountCard, {});
}

// Menu items are found by object name; an item's enabled state is set when the menu is built, so
// the menu is built again after the windows are registered.
TEST_P(AccEditTest, PopupOffersOnlyWindowsThatExist)
{
    edit->setAccount(supplier);
    std::unique_ptr<QMenu> menu(edit->createPopup(nullptr));
    const auto item = [&](const char *name) { return menu->findChild<QAction *>(QLatin1String(name)); };
    ASSERT_TRUE(item("AccountCardItem") && item("AccountStatementItem") && item("SearchItem"));
    EXPECT_EQ(item("AccountCardItem")->text(), QStringLiteral("Account Card"));
    EXPECT_FALSE(item("AccountCardItem")->isEnabled()) << "no card registered";
    EXPECT_TRUE(item("SearchItem")->isEnabled());
    EXPECT_EQ(item("SearchItem")->shortcut(), QKeySequence(QStringLiteral("F2")));
    registerAccountWindows(m_shell);
    menu.reset(edit->createPopup(nullptr));
    EXPECT_TRUE(item("AccountCardItem")->isEnabled());
    SetDocumentOpener(m_books, DocumentKind::AccountCard, {});
}

// The account number delegate shows a stored seq as code and name, shows 0 as empty text, and
// edits through a TAccEdit it creates inside the view.
TEST_P(AccEditTest, GridCellShowsAndEditsASeq)
{
    QStandardItemModel model(2, 1);
    model.setData(model.index(0, 0), supplier, Qt::EditRole);
    QTableView view;
    TOvcTCAccNum cell(m_shell);
    view.setItemDelegateForColumn(0, &cell);
    view.setModel(&model);
    view.resize(400, 200);
    view.show();
    EXPECT_EQ(cell.displayText(supplier, QLocale()), QStringLiteral("2101  Gold Supplier"));
    EXPECT_EQ(cell.displayText(0, QLocale()), QString());
    cell.prototype().setShowName(false);
    EXPECT_EQ(cell.displayText(supplier, QLocale()), QStringLiteral("2101"));

    // The view must be the active window for the editor opened by edit() to take focus and keys.
    QApplication::setActiveWindow(&view);
    view.setCurrentIndex(model.index(1, 0));
    view.edit(model.index(1, 0));
    QCoreApplication::processEvents();
    auto *editor = view.findChild<TAccEdit *>();
    ASSERT_NE(editor, nullptr);
    editor->setFocus();
    QTest::keyClicks(editor, QStringLiteral("1102"));
    // Return commits the editor, and the chosen account's seq, not its code, is written to the
    // model's edit role.
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_EQ(editor->account(), bank);
    QCoreApplication::processEvents();
    EXPECT_EQ(model.data(model.index(1, 0), Qt::EditRole).toInt(), bank);
}

// Makes one package PK1 and one product R19 directly in their tables, so the product editor has
// one of each kind to find.
TEST_P(AccEditTest, ProductEditorHandsPackagesToItsWindow)
{
    Cursor pack(m_books.db(), QStringLiteral("FilePack"));
    ASSERT_TRUE(pack.open() && pack.insert() && pack.setValue(QStringLiteral("Code"), QStringLiteral("PK1")) && pack.post());
    Cursor prd(m_books.db(), QStringLiteral("FilePrd"));
    ASSERT_TRUE(prd.open() && prd.insert() && prd.setValue(QStringLiteral("Code"), QStringLiteral("R19"))
                && prd.setValue(QStringLiteral("Name"), QStringLiteral("Ring")) && prd.post());

    auto *item = new TProdEdit(m_shell, m_window.get());
    m_window->layout()->addWidget(item);
    QSignalSpy packages(item, &TProdEdit::packageChosen);
    focus(item);
    QTest::keyClicks(item, QStringLiteral("PK1"));
    focus(other);
    // A package code is passed on through packageChosen, emitted once with true as its second
    // argument, and never becomes the editor's item.
    ASSERT_EQ(packages.size(), 1);
    EXPECT_EQ(packages[0][1].toBool(), true);
    EXPECT_EQ(item->item(), 0) << "the editor does not take the package";

    focus(item);
    item->selectAll();
    // The lower-case r19 still finds R19, so code lookup here ignores case.
    QTest::keyClicks(item, QStringLiteral("r19"));
    focus(other);
    EXPECT_GT(item->item(), 0);
    EXPECT_EQ(item->text(), QStringLiteral("R19  Ring"));

    focus(item);
    item->selectAll();
    QTest::keyClicks(item, QStringLiteral("R1"));
    QTest::keyClick(item, Qt::Key_F7);
    EXPECT_EQ(item->text(), QStringLiteral("R20"));
}

// Three gold items share a name so the search returns every one of them; the editor is set to gold
// items and multiple selection.
TEST_P(AccEditTest, MultiSelectHandsEveryChosenRowToItsWindow)
{
    for (const char *code : {"G1", "G2", "G3"}) {
        Cursor gold(m_books.db(), QStringLiteral("FileGld"));
        ASSERT_TRUE(gold.open() && gold.insert() && gold.setValue(QStringLiteral("Code"), QLatin1String(code))
                    && gold.setValue(QStringLiteral("Name"), QStringLiteral("Bangle")) && gold.post());
    }
    auto *item = new TProdEdit(m_shell, m_window.get());
    item->setProdEditType(TProdEditType::petGold);
    item->setMultiSelect(true);
    m_window->layout()->addWidget(item);
    QSignalSpy chosen(item, &TProdEdit::itemChosen);
    // The search window is modal; this handler confirms the criteria, selects every result row and
    // confirms again, so search() returns without a user.
    auto watch = test::whenModal<TInqueryF>([](TInqueryF *f) {
        f->okClick(); // criteria: the scan
        f->selectAll();
        f->okClick(); // results: the choice
    });
    EXPECT_TRUE(item->search(QString(), QString(), false));
    // itemChosen fires once per chosen row, three times here.
    ASSERT_EQ(chosen.size(), 3);
    EXPECT_EQ(item->Code(), QStringLiteral("G3")) << "the editor takes the last one";
    EXPECT_EQ(item->text(), QStringLiteral("G3  Bangle"));
}

// Instantiates the parameterized tests above.
ORV_BOTH_BACKENDS(AccEditTest);

} // namespace
} // namespace orv
