/*
 * Drives the Constants dialog TCurInpF against a synthetic books folder opened as Admin, and
 * checks what its buttons leave in the settings. Each test edits grid cells and controls through
 * the dialog's accessors, then clicks OK, Exit or Calc. It compares the settings reloaded from the
 * folder, the in-memory settings of m_books and the FileDefs row count. Other cases cover the
 * Users right on the closed-books date, leaving out the gold pages, opening through showConstants,
 * opening at startup after login, and showing the windows in Arabic.
 */
#include "accounts/ui/EntryF.h"
#include "synthetic/SyntheticBooks.h"
#include "shell/IniFile.h"
#include "shell/ui/OptionsF.h"
#include "shell/Rights.h"
#include "shell/Users.h"
#include "shell/ui/CurInpF.h"
#include "shell/ui/LangDicF.h"
#include "shell/ui/LoginF.h"
#include "shell/ui/WorkBitBtn.h"
#include "shell/ui/ZT_MainF.h"
#include "store/Cursor.h"
#include "support/ui/UiSupport.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QFile>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QStyledItemDelegate>
#include <QTest>

namespace orv {
namespace {

using Kind = ScriptedPrompt::Kind;
using Page = TCurInpF::Page;

class CurInpFTest : public test::UiFixture {
protected:
    // Returns early when the base fixture was skipped or already failed, so the books are never
    // opened on a broken fixture; a fatal failure while opening them stops the test.
    void SetUp() override
    {
        UiFixture::SetUp();
        if (IsSkipped() || HasFailure())
            return;
        ASSERT_NO_FATAL_FAILURE(openBooksWithSettings(QStringLiteral("Admin")));
    }
    // The settings as the folder holds them now.
    Settings stored()
    {
        // Loads a fresh Settings from the database and data path, so it shows what was saved
        // rather than the live copy; a failed load is reported but a default Settings is still
        // returned.
        Settings s;
        EXPECT_TRUE(s.load(m_books.db(), m_books.dataPath()));
        return s;
    }
    // Sets the value in the cell's EditRole as if the user had typed it. It creates the item when
    // the cell has none (for example row 3 of the currency grid for a new currency), and setItem
    // hands it to the grid.
    static void type(QTableWidget *g, int row, int col, const QVariant &v)
    {
        QTableWidgetItem *item = g->item(row, col);
        if (!item) {
            item = new QTableWidgetItem;
            g->setItem(row, col, item);
        }
        item->setData(Qt::EditRole, v);
    }
    // Each save by OK adds one FileDefs row, so the tests compare this count before and after to
    // tell whether anything was saved.
    int storedRecords() { return int(m_books.db().rowCount(QStringLiteral("FileDefs"))); }
};

TEST_P(CurInpFTest, ChangedConstantsAreSavedByOk)
{
    // The first checks pin the fixture's data (seven pages, Euro in row 1, 101 carat rows, Sales
    // in account row 10), so the edits below hit known cells.
    TCurInpF w(m_shell);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Constants"));
    EXPECT_EQ(w.pages()->count(), 7);
    EXPECT_EQ(w.currencyGrid()->item(1, 0)->text(), QStringLiteral("Euro"));
    EXPECT_EQ(w.caratGrid()->rowCount(), 101);
    EXPECT_EQ(w.accountGrid()->item(10, 0)->text(), QStringLiteral("Sales"));
    const int before = storedRecords();

    type(w.currencyGrid(), 1, 0, QStringLiteral("Euro zone"));
    type(w.currencyGrid(), 1, 1, 3.0);
    type(w.currencyGrid(), 3, 0, QStringLiteral("Riyal")); // a new currency
    type(w.currencyGrid(), 3, 3, 3.75);
    // Typing 2 into the main currency's rate column must still leave its beginRate at 1.0, as
    // checked below.
    type(w.currencyGrid(), 0, 3, 2.0); // the main currency keeps rate 1
    w.storesCount()->setValue(2);
    type(w.storeGrid(), 1, 0, QStringLiteral("Workshop"));
    w.optionBox(int(OptionFlag::HideSoldItemsOnQuery))->setChecked(true);
    w.findWith()->setCurrentIndex(1);
    w.showAtStartup()->setChecked(true);
    w.retailBox(0)->setValue(35);
    w.retailBox(6)->setValue(12.5);
    type(w.watchGrid(), 0, 0, QStringLiteral("Sport"));
    type(w.caratGrid(), 2, 4, 60.0); // sale price of carat 18
    w.okButton()->click();

    // No prompt may appear; on failure the message lists the texts that did.
    EXPECT_TRUE(m_prompt.entries().isEmpty()) << m_prompt.allTexts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(w.result(), QDialog::Accepted);
    EXPECT_EQ(storedRecords(), before + 1);
    // Both the reloaded and the live settings are checked, so the save must reach the folder and
    // also update the in-memory copy.
    for (const Settings &s : {stored(), m_books.settings()}) {
        EXPECT_EQ(s.block.currencyName(1), QStringLiteral("Euro zone"));
        EXPECT_EQ(s.block.currencyDecimals(1), 3);
        // Only the name and decimals of row 1 were typed, so its rate keeps its earlier value.
        EXPECT_EQ(s.block.currencyRate(1), 1.08); // the current rate stays
        EXPECT_EQ(s.block.currencyName(3), QStringLiteral("Riyal"));
        EXPECT_EQ(s.block.currencyRate(3), 3.75);
        EXPECT_EQ(s.block.currency(0).beginRate, 1.0);
        EXPECT_EQ(s.StoresCount, 2);
        EXPECT_EQ(s.block.storeName(1), QStringLiteral("Workshop"));
        EXPECT_TRUE(s.block.option(OptionFlag::HideSoldItemsOnQuery));
        EXPECT_EQ(s.FindWith, 1);
        EXPECT_TRUE(s.Locked);
        EXPECT_EQ(s.RetailP, 35);
        EXPECT_EQ(s.block.chainPrice(), 12.5);
        EXPECT_EQ(s.block.watchTypeName(0), QStringLiteral("Sport"));
        EXPECT_EQ(s.block.carat(2).salePrice, 60);
        // Editing carat 2's price leaves carat 1's factor at 875.
        EXPECT_EQ(s.block.carat(1).factor, 875);
    }
}

TEST_P(CurInpFTest, TheBooksAreClosedUpToADateOnlyByTheUsersRight)
{
    {
        // The inner scope destroys the first dialog before a second one is built for a user
        // without the Users right.
        TCurInpF w(m_shell);
        auto *closed = w.findChild<QCheckBox *>(QStringLiteral("ClosedC"));
        auto *date = w.findChild<QDateEdit *>(QStringLiteral("ClosedUpToE"));
        ASSERT_NE(closed, nullptr);
        ASSERT_NE(date, nullptr);
        EXPECT_FALSE(closed->isChecked());
        closed->setChecked(true);
        date->setDate(QDate(2026, 3, 31));
        w.okButton()->click();
    }
    EXPECT_EQ(Settings::readClosedUpTo(m_books.db()), QDate(2026, 3, 31));

    // Without the Users right the date shows but stays as it is.
    Permissions rights = fullPermissions();
    // All rights except Users.
    rights.set(right::Users, false);
    m_books.setUser(QStringLiteral("Clerk"), rights);
    TCurInpF w(m_shell);
    auto *closed = w.findChild<QCheckBox *>(QStringLiteral("ClosedC"));
    EXPECT_TRUE(closed->isChecked());
    EXPECT_FALSE(closed->isEnabled());
    EXPECT_FALSE(w.findChild<QDateEdit *>(QStringLiteral("ClosedUpToE"))->isEnabled());
    // The box is disabled, but setChecked still changes it from code; the stored date must stay
    // the same anyway, so OK does not save the closed date without the right.
    closed->setChecked(false);
    w.okButton()->click();
    EXPECT_EQ(Settings::readClosedUpTo(m_books.db()), QDate(2026, 3, 31));
}

TEST_P(CurInpFTest, ExitClosesWithoutSaving)
{
    const int before = storedRecords();
    TCurInpF w(m_shell);
    type(w.currencyGrid(), 1, 0, QStringLiteral("Changed"));
    // Exit leaves both the row count and the in-memory currency name unchanged.
    w.findChild<QPushButton *>(QStringLiteral("ExitB"))->click();
    EXPECT_EQ(storedRecords(), before);
    EXPECT_EQ(m_books.settings().block.currencyName(1), QStringLiteral("Euro"));
}

TEST_P(CurInpFTest, AMainCurrencyWithoutANameIsNotSaved)
{
    const int before = storedRecords();
    // The main currency is blanked in the live settings before the dialog reads them.
    m_books.settings().block.setCurrency(0, {});
    TCurInpF empty(m_shell);
    empty.okButton()->click();
    // Exactly one error prompt appears, nothing is saved and the dialog is not accepted.
    EXPECT_EQ(m_prompt.texts(Kind::Error), QStringList{QStringLiteral("Please Check Defs")});
    EXPECT_EQ(storedRecords(), before);
    EXPECT_NE(empty.result(), QDialog::Accepted);
}

TEST_P(CurInpFTest, CalcPricesPricesEveryCaratFromTheDefaultOne)
{
    TCurInpF w(m_shell);
    w.rounding()->setChecked(true);
    // With rounding on, Calc scales from row 1: row 2 has factor 750, so 70 / 875 * 750 = 60, and
    // row 0 comes to 79.99 and rounds to 80.
    type(w.caratGrid(), 1, 4, 70.0); // sale price of the default carat 21 (875)
    w.calcButton()->click();
    EXPECT_EQ(w.caratGrid()->item(2, 4)->data(Qt::EditRole).toDouble(), 60); // 70 / 875 * 750
    EXPECT_EQ(w.caratGrid()->item(0, 4)->data(Qt::EditRole).toDouble(), 80); // 79.99 rounded
    auto *price = static_cast<QStyledItemDelegate *>(w.caratGrid()->itemDelegateForColumn(4));
    // The price column's delegate shows two decimals, so 60 is displayed as 60.00.
    EXPECT_EQ(price->displayText(w.caratGrid()->item(2, 4)->data(Qt::EditRole), QLocale()), QStringLiteral("60.00"));

    // A zero default price gives the error, and the 55 typed into row 2 is left as it is; the
    // settings still hold 57.38 because Calc only fills the grid.
    type(w.caratGrid(), 1, 4, 0.0);
    type(w.caratGrid(), 2, 4, 55.0);
    w.calcButton()->click();
    EXPECT_EQ(m_prompt.texts(Kind::Error), QStringList{QStringLiteral("Please enter prices")});
    EXPECT_EQ(w.caratGrid()->item(2, 4)->data(Qt::EditRole).toDouble(), 55);
    EXPECT_EQ(m_books.settings().block.carat(2).salePrice, 57.38); // nothing saved by Calc
}

TEST_P(CurInpFTest, WithoutGoldAccountingTheGoldPagesAreLeftOutAndKept)
{
    // Without gold accounting the dialog has two pages fewer (5 instead of 7). OK must still keep
    // the carat data, stored price 66.94, that the hidden pages would have edited.
    m_books.settings().block.setDisableGoldAccounting(true);
    TCurInpF w(m_shell);
    EXPECT_EQ(w.pages()->count(), 5);
    EXPECT_EQ(w.page(Page::GoldCarats), nullptr);
    EXPECT_EQ(w.page(Page::RetailPrice), nullptr);
    w.okButton()->click();
    EXPECT_EQ(stored().block.carat(1), m_books.settings().block.carat(1));
    EXPECT_EQ(stored().block.carat(1).salePrice, 66.94);
}

TEST_P(CurInpFTest, OpeningNeedsTheRightAndBringsTheOpenWindowToTheFront)
{
    // A plain widget is used as the shell's main window so the dictionary window can be found
    // among its children.
    QWidget main;
    m_shell.mainWindow = &main;
    m_books.setUser(QStringLiteral("Clerk"), Permissions());
    // A user with empty Permissions gets nullptr and no window.
    EXPECT_EQ(TCurInpF::showConstants(m_shell, Page::GoldCarats), nullptr);
    m_books.setUser(QStringLiteral("Admin"), fullPermissions());
    TCurInpF *w = TCurInpF::showConstants(m_shell, Page::GoldCarats);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->pages()->currentWidget(), w->page(Page::GoldCarats));
    // A second call returns the window already open instead of building a new one.
    EXPECT_EQ(TCurInpF::showConstants(m_shell, Page::RetailPrice), w);
    w->dictionaryButton()->click();
    EXPECT_NE(main.findChild<TLangDicF *>(), nullptr);
    // Cleared before the local main widget is destroyed, so the shell is not left pointing at it.
    m_shell.mainWindow = nullptr;
}

TEST_P(CurInpFTest, ShowAtStartupOpensTheConstantsOnRetailPriceAfterLogin)
{
    // Locked is the flag the Show at startup box sets in the first test.
    m_books.settings().Locked = true;
    ASSERT_TRUE(m_books.saveSettings());
    ASSERT_TRUE(users::setUserPassword(m_books, QStringLiteral("Admin"), QStringLiteral("pw"), fullPermissions()));
    // The books are closed and the shell is pointed at the folder as database 1, so firstShow
    // opens them again through the login window, which the modal handler fills in.
    m_books.close();
    m_shell.database.number = 1;
    m_shell.database.entry.path = folder();
    TZT_MainF main(m_shell);
    test::whenModal<TLoginF>([](TLoginF *w) {
        w->nameEdit()->setText(QStringLiteral("Admin"));
        w->passwordEdit()->setText(QStringLiteral("pw"));
        w->okButton()->click();
    });
    // Answers the gold price input prompt with Cancel.
    m_prompt.queueCancel(); // the day's gold price
    ASSERT_TRUE(main.firstShow());
    auto *w = main.findChild<TCurInpF *>();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->pages()->currentWidget(), w->page(Page::RetailPrice));
    // The input prompt's title and text are checked as one string joined by a newline.
    EXPECT_TRUE(m_prompt.texts(Kind::Input).contains(QStringLiteral("Gold today price\nEnter gold price for carat 21")))
        << m_prompt.allTexts().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(main.action(MainCmd::Constants)->isEnabled());
    EXPECT_TRUE(main.action(MainCmd::Entry)->isEnabled());
}

TEST_P(CurInpFTest, TheWindowsShowInArabicWithoutStarredCaptions)
{
    // A copy of the shipped dictionary goes in the program folder, so the translator reads and
    // writes the copy instead of the source file.
    const QString shipped = QStringLiteral(ORVANEL_SOURCE_DIR "/data/FileLangs.ini");
    const QString copy = programFolder() + QStringLiteral("FileLangs.ini");
    ASSERT_TRUE(QFile::copy(shipped, copy));
    m_translator.reload();
    setArabic(true);
    {
        TCurInpF constants(m_shell);
        TOptionsF options(m_shell);
        TEntryF entry(m_shell);
        for (QWidget *w : {static_cast<QWidget *>(&constants), static_cast<QWidget *>(&options),
                           static_cast<QWidget *>(&entry)}) {
            w->show();
            // Renders each window so its captions are fetched while the Arabic language is active.
            w->grab();
            EXPECT_EQ(w->layoutDirection(), Qt::RightToLeft);
        }
        EXPECT_EQ(constants.windowTitle(), QStringLiteral("الثوابت"));
        EXPECT_EQ(entry.grid()->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("مدين"));
        // Queued before the windows go out of scope, so a choice prompt raised while they close
        // gets No.
        m_prompt.queueChoice(Prompt::Answer::No);
    }
    // Any Arabic key in the copy that the shipped file lacks is a caption added while the windows
    // were shown.
    IniFile before(shipped), after(copy);
    ASSERT_TRUE(before.load());
    ASSERT_TRUE(after.load());
    QStringList added;
    for (const QString &key : after.keys(QStringLiteral("Arabic")))
        if (!before.contains(QStringLiteral("Arabic"), key))
            added << key;
    EXPECT_TRUE(added.isEmpty()) << added.join(QLatin1Char('\n')).toStdString();
}

ORV_BOTH_BACKENDS(CurInpFTest);

} // namespace
} // namespace orv
