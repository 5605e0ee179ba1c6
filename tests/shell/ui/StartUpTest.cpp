/*
 * Tests how the program starts: how the command line picks language and database, the error and
 * caption text helpers, and the database list window TFileListF. StartUpCases writes a DataList
 * file into a temporary program folder, builds a Launcher on the arguments and, when the list is
 * expected, answers it through test::whenModal. FileListTest runs the window in Menu and StartUp
 * modes against the fixture's program folder, editing grid cells and the directory edit and
 * reading the stored DataList file back. A ScriptedPrompt records questions, errors and input
 * requests and answers them from a queue filled before the action that asks.
 */
#include "shell/DataList.h"
#include "shell/StartUp.h"
#include "shell/ui/FileListF.h"
#include "shell/ui/Launcher.h"
#include "support/ui/UiSupport.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QTableWidget>
#include <QTest>

namespace orv {
namespace {

using Kind = ScriptedPrompt::Kind;

// Builds a list entry from its four fields, for setting up lists and comparing against what is
// stored.
DataListEntry entry(const QString &alias, const QString &path, int year, const QString &name)
{
    DataListEntry e;
    e.alias = alias;
    e.path = path;
    e.year = year;
    e.name = name;
    return e;
}

struct StartCase {
    const char *name;
    QStringList args;
    QVector<int> filled; // records with a path
    bool english;
    bool list; // the list is shown
    int number; // the database chosen without the list, or the row preselected in it
};

class StartUpCases : public ::testing::TestWithParam<StartCase> {
protected:
    // Points settings at the temporary program folder so a run writes none elsewhere.
    void SetUp() override { test::isolateSettings(m_program.path()); }
    QTemporaryDir m_program;
};

TEST_P(StartUpCases, CommandLineChoosesLanguageAndDatabase)
{
    const StartCase c = GetParam();
    const QString folder = m_program.path() + QLatin1Char('/');
    DataList list;
    // Each filled record n gets alias Bn, path bn under the program folder, year 2024 and name
    // "Books n".
    for (int n : c.filled)
        list.setEntry(n, entry(QStringLiteral("B%1").arg(n), m_program.filePath(QStringLiteral("b%1").arg(n)), 2024,
                               QStringLiteral("Books %1").arg(n)));
    ASSERT_TRUE(list.save(folder + QStringLiteral("DataList.fil"), nullptr));

    Launcher launcher(c.args, folder);
    ScriptedPrompt prompt;
    launcher.setPrompt(prompt);
    EXPECT_EQ(launcher.translator().arabic(), !c.english);
    EXPECT_EQ(launcher.books().arabic(), !c.english);

    bool listShown = false;
    QString caption;
    int preselected = -1;
    // The handler, armed only when c.list is true, records the caption and the preselected row,
    // then opens row 0; the returned flag is cleared after the call so it cannot fire later.
    auto watch = test::whenModal<TFileListF>(
        [&](TFileListF *w) {
            listShown = true;
            caption = w->windowTitle();
            // currentRow is 0-based, so adding 1 gives the record number compared with c.number.
            preselected = w->grid()->currentRow() + 1;
            w->grid()->setCurrentCell(0, 0);
            w->openButton()->click();
        },
        c.list);
    const bool chosen = launcher.chooseDatabase();
    *watch = false;

    // Choosing must succeed in every case, with or without the list.
    EXPECT_TRUE(chosen);
    EXPECT_EQ(listShown, c.list);
    EXPECT_EQ(launcher.listShown(), c.list);
    if (c.list) {
        EXPECT_EQ(preselected, c.number);
        EXPECT_EQ(caption, c.english ? QStringLiteral("Select Database") : QStringLiteral("*Select Database*"));
        // The handler opened row 0, so the database is record 1.
        EXPECT_EQ(launcher.shell().database.number, 1);
    } else {
        EXPECT_EQ(launcher.shell().database.number, c.number);
        EXPECT_EQ(launcher.shell().database.entry.path, list.entry(c.number).path);
        EXPECT_TRUE(launcher.shell().database.dataPath().endsWith(QLatin1Char('/')));
    }
}

// No arguments opens record 1 directly; E, e or English chooses English, any other first argument
// Arabic. A number naming a filled record (3 with {1, 3}, 100 with {1, 100}) opens it without the
// list; 0, 150, -2 or an empty record 3 show the list, preselecting the named row when in range
// and row 1 otherwise; a non-numeric number opens record 1 directly. In Arabic with no language
// file the caption reads "*Select Database*".
INSTANTIATE_TEST_SUITE_P(
    CommandLine, StartUpCases,
    ::testing::Values(StartCase{"none", {}, {1}, false, false, 1},
                      StartCase{"E_0", {"E", "0"}, {1, 3}, true, true, 1},
                      StartCase{"A_3_empty", {"A", "3"}, {1}, false, true, 3},
                      StartCase{"a_3_filled", {"a", "3"}, {1, 3}, false, false, 3},
                      StartCase{"E_150", {"E", "150"}, {1, 3}, true, true, 1},
                      StartCase{"E_minus2", {"E", "-2"}, {1, 3}, true, true, 1},
                      StartCase{"E_text", {"E", "x"}, {1, 3}, true, false, 1},
                      StartCase{"lower_e", {"e"}, {1}, true, false, 1},
                      StartCase{"E_100", {"English", "100"}, {1, 100}, true, false, 100}),
    [](const ::testing::TestParamInfo<StartCase> &info) { return std::string(info.param.name); });

TEST(StartUp, LeavingTheListAtStartUpEndsTheProgram)
{
    QTemporaryDir program;
    test::isolateSettings(program.path());
    Launcher launcher({QStringLiteral("E"), QStringLiteral("0")}, program.path() + QLatin1Char('/'));
    ScriptedPrompt prompt;
    launcher.setPrompt(prompt);
    // Yes to the close question that Exit raises at start-up.
    prompt.queueAnswer(true);
    test::whenModal<TFileListF>([](TFileListF *w) { w->exitButton()->click(); });
    EXPECT_FALSE(launcher.chooseDatabase());
    EXPECT_EQ(prompt.texts(ScriptedPrompt::Kind::Question), QStringList{QStringLiteral("Close program ?")});
    EXPECT_FALSE(launcher.shell().database.isValid());
    // The list file is written even though no database was chosen.
    EXPECT_TRUE(QFileInfo::exists(program.filePath(QStringLiteral("DataList.fil"))));
}

TEST(StartUp, ErrorTextOfTheHandler)
{
    // Wraps translated text in angle brackets, so the result shows what passed through
    // translation.
    auto star = [](const QString &t) { return QLatin1Char('<') + t + QLatin1Char('>'); };
    // A leading # marks text to translate, without its #; any other text, even with a later #, is
    // prefixed with "Error : " unchanged.
    EXPECT_EQ(errorMessageText(QStringLiteral("#Save Error"), star), QStringLiteral("<Save Error>"));
    EXPECT_EQ(errorMessageText(QStringLiteral("disk full"), star), QStringLiteral("Error : disk full"));
    EXPECT_EQ(errorMessageText(QStringLiteral("Save #1"), star), QStringLiteral("Error : Save #1"));
}

TEST(StartUp, CaptionTrimsTheNameAndAddsTheYear)
{
    // The name is trimmed at both ends, joined to the title by three spaces, a dash and three
    // spaces, then followed by two spaces and the year.
    EXPECT_EQ(mainCaption(QStringLiteral("Norda ZT ®"), entry(QStringLiteral("A"), QStringLiteral("/x"), 2024,
                                                                     QStringLiteral("  Gold Shop "))),
              QStringLiteral("Norda ZT ®   -   Gold Shop  2024"));
}

// ---- the list window ----------------------------------------------------------------------

class FileListTest : public test::ShellFixture {
protected:
    // The list file in the fixture's program folder, whose path ends in a separator.
    QString listFile() const { return programFolder() + QStringLiteral("DataList.fil"); }
    DataList stored() const
    {
        DataList l;
        l.load(listFile());
        return l;
    }
};

TEST_F(FileListTest, AMissingListGetsTheDefaultEntryAndTheFileExistsAfterClosing)
{
    ASSERT_FALSE(QFileInfo::exists(listFile()));
    {
        // Menu mode with record 1 as the starting row.
        TFileListF w(m_shell, TFileListF::Mode::Menu, 1);
        // The default entry uses the current year as alias and year, and the program's Data folder
        // as path.
        const QString year = QString::number(QDate::currentDate().year());
        EXPECT_EQ(w.grid()->item(0, 0)->text(), year);
        EXPECT_EQ(QDir::cleanPath(w.grid()->item(0, 1)->text()), QDir::cleanPath(programFolder() + QStringLiteral("Data")));
        EXPECT_EQ(w.grid()->item(0, 2)->text(), year);
        EXPECT_EQ(w.grid()->item(1, 1)->text(), QString());
        // The grid has 50 rows; records beyond them live only in the file.
        EXPECT_EQ(w.grid()->rowCount(), 50);
        // The default Data folder is created as soon as the window is built.
        EXPECT_TRUE(QFileInfo(programFolder() + QStringLiteral("Data")).isDir());
        w.show();
        w.exitButton()->click();
    }
    // The file on disk has the fixed DataList size, however few records are filled.
    ASSERT_EQ(QFileInfo(listFile()).size(), DataList::kFileSize);
    EXPECT_EQ(stored().entry(1).year, QDate::currentDate().year());
    EXPECT_TRUE(stored().entry(2).isEmpty());
    EXPECT_TRUE(m_prompt.entries().isEmpty()); // from the menu, "&Exit" asks nothing
}

TEST_F(FileListTest, EditedRowsAreWrittenBackAndRecordsBeyondTheGridKept)
{
    DataList list;
    list.fillDefault(programFolder(), 2024);
    list.setEntry(77, entry(QStringLiteral("Old"), QStringLiteral("/old/books"), 2019, QStringLiteral("Far away")));
    ASSERT_TRUE(list.save(listFile(), nullptr));
    {
        // Starting at record 5 makes row 4 current.
        TFileListF w(m_shell, TFileListF::Mode::Menu, 5);
        EXPECT_EQ(w.grid()->currentRow(), 4);
        w.grid()->item(4, 0)->setText(QStringLiteral("Shop"));
        w.grid()->item(4, 1)->setText(QStringLiteral("/srv/shop"));
        w.grid()->item(4, 2)->setText(QStringLiteral("2025"));
        w.grid()->item(4, 3)->setText(QStringLiteral("Main shop"));
        w.show();
        // Esc on the grid closes the window, and closing writes the edited rows back.
        QTest::keyClick(w.grid(), Qt::Key_Escape);
        EXPECT_FALSE(w.isVisible());
    }
    const DataList after = stored();
    EXPECT_EQ(after.entry(5), entry(QStringLiteral("Shop"), QStringLiteral("/srv/shop"), 2025, QStringLiteral("Main shop")));
    // Record 77, beyond the 50 grid rows, is kept untouched.
    EXPECT_EQ(after.entry(77), list.entry(77));
    EXPECT_EQ(after.entry(1), list.entry(1));
}

TEST_F(FileListTest, OpenNeedsAPathAndGivesTheDataPathWithASeparator)
{
    TFileListF w(m_shell, TFileListF::Mode::StartUp, 2);
    w.show();
    // Record 2 has no path, so opening fails with an error and the window stays.
    EXPECT_FALSE(w.openSelected());
    EXPECT_EQ(m_prompt.texts(Kind::Error), QStringList{QStringLiteral("Select path.")});
    EXPECT_TRUE(w.isVisible());

    w.directoryEdit()->setText(QStringLiteral("/srv/books"));
    EXPECT_EQ(w.grid()->item(1, 1)->text(), QStringLiteral("/srv/books")); // the picker is the row's Path
    EXPECT_TRUE(w.openSelected());
    EXPECT_EQ(w.result(), QDialog::Accepted);
    EXPECT_EQ(w.choice().number, 2);
    EXPECT_EQ(w.choice().entry.path, QStringLiteral("/srv/books"));
    // dataPath adds the trailing separator to the stored path.
    EXPECT_EQ(w.choice().dataPath(), QStringLiteral("/srv/books/"));
    EXPECT_EQ(stored().entry(2).path, QStringLiteral("/srv/books"));
}

TEST_F(FileListTest, ExitAtStartUpAsksToCloseTheProgram)
{
    TFileListF w(m_shell, TFileListF::Mode::StartUp, 1);
    w.show();
    // No to the close question keeps the window open.
    m_prompt.queueAnswer(false);
    w.exitButton()->click();
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(m_prompt.texts(Kind::Question), QStringList{QStringLiteral("Close program ?")});
    m_prompt.queueAnswer(true);
    w.exitButton()->click();
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(w.result(), QDialog::Rejected);
    EXPECT_TRUE(QFileInfo::exists(listFile()));
}

TEST_F(FileListTest, DirectoryFollowsTheCurrentRowAndNewFolderGoesUnderIt)
{
    TFileListF w(m_shell, TFileListF::Mode::Menu, 1);
    w.show();
    const QString base = m_program.filePath(QStringLiteral("years"));
    QDir().mkpath(base);
    // Setting the directory edit writes into the current row's Path, so row 2 gets base.
    w.grid()->setCurrentCell(2, 0);
    w.directoryEdit()->setText(base);
    // Moving to row 0 loads that row's path into the edit; returning to row 2, even in another
    // column, loads base again.
    w.grid()->setCurrentCell(0, 0);
    EXPECT_EQ(QDir::cleanPath(w.directoryEdit()->text()), QDir::cleanPath(programFolder() + QStringLiteral("Data")));
    w.grid()->setCurrentCell(2, 3);
    EXPECT_EQ(w.directoryEdit()->text(), base);

    // The queued input is the new folder's name; the folder is created under the directory shown
    // and becomes row 2's path.
    m_prompt.queueInput(QStringLiteral("2026"));
    EXPECT_TRUE(w.newFolder());
    EXPECT_EQ(m_prompt.texts(Kind::Input), QStringList{QStringLiteral("New Folder...\nEnter new folder name : ")});
    EXPECT_TRUE(QFileInfo(base + QStringLiteral("/2026")).isDir());
    EXPECT_EQ(QDir::cleanPath(w.grid()->item(2, 1)->text()), QDir::cleanPath(base + QStringLiteral("/2026")));

    // A cancelled input creates nothing and leaves the path as it was.
    m_prompt.queueCancel();
    EXPECT_FALSE(w.newFolder());
    EXPECT_EQ(QDir::cleanPath(w.grid()->item(2, 1)->text()), QDir::cleanPath(base + QStringLiteral("/2026")));
}

TEST_F(FileListTest, EnterMovesAlongTheRowThenToTheNextRow)
{
    TFileListF w(m_shell, TFileListF::Mode::Menu, 1);
    w.show();
    // A current cell opens its editor; Enter there keeps what was typed and
    // moves exactly one cell, from the last column to the next row.
    const struct {
        int row, column, nextRow, nextColumn;
    } moves[] = {{3, 0, 3, 1}, {3, 1, 3, 2}, {3, 2, 3, 3}, {3, 3, 4, 0}};
    for (const auto &m : moves) {
        w.grid()->setCurrentCell(m.row, m.column);
        auto *editor = qobject_cast<QLineEdit *>(w.grid()->focusWidget());
        ASSERT_NE(editor, nullptr) << m.column;
        editor->setText(QStringLiteral("7"));
        QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::processEvents(); // the delegate closes its editor queued
        EXPECT_EQ(w.grid()->item(m.row, m.column)->text(), QStringLiteral("7"));
        EXPECT_EQ(w.grid()->currentRow(), m.nextRow) << m.column;
        EXPECT_EQ(w.grid()->currentColumn(), m.nextColumn) << m.column;
    }
    // With the editor left by Esc, Enter on the grid itself moves on too.
    auto *editor = qobject_cast<QLineEdit *>(w.grid()->focusWidget());
    ASSERT_NE(editor, nullptr);
    QTest::keyClick(editor, Qt::Key_Escape);
    QCoreApplication::processEvents();
    EXPECT_TRUE(w.isVisible()); // Esc in a cell does not close the window
    // Enter on the grid moves exactly one cell, to column 1.
    QTest::keyClick(w.grid(), Qt::Key_Return);
    EXPECT_EQ(w.grid()->currentRow(), 4);
    EXPECT_EQ(w.grid()->currentColumn(), 1);
}

} // namespace
} // namespace orv
