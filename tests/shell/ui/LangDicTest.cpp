/*
 * Tests the dictionary editor window TLangDicF against a small dictionary that SetUp writes to
 * FileLangs.ini before each test. The tests cover three behaviours: the search box hiding grid
 * rows, saving edited translations to both the file and the live translator, and the question
 * asked when a window with unsaved edits is closed. SetUp fills both language sections, reloads
 * the translator and switches to Arabic. The two helpers read the grid by the source text held in
 * column 0.
 */
#include "shell/IniFile.h"
#include "shell/ui/LangDicF.h"
#include "support/ui/UiSupport.h"

#include <QLineEdit>
#include <QTableWidget>

namespace orv {
namespace {

using Kind = ScriptedPrompt::Kind;

class LangDicTest : public test::ShellFixture {
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        IniFile ini(programFolder() + QStringLiteral("FileLangs.ini"));
        // "Gold List" gets the starred form that a text missing from the dictionary shows in
        // Arabic, so the save test has something to replace.
        for (const auto &[source, arabic] : {std::pair{"Entries", "القيود"}, std::pair{"Gold Card", "بطاقة ذهب"},
                                             std::pair{"Gold List", "*Gold List*"}}) {
            ini.setValue(QStringLiteral("English"), QString::fromUtf8(source), QString::fromUtf8(source));
            ini.setValue(QStringLiteral("Arabic"), QString::fromUtf8(source), QString::fromUtf8(arabic));
        }
        ASSERT_TRUE(ini.save());
        // The translator has to re-read the file it just changed; otherwise the windows under test
        // would see the old dictionary.
        m_translator.reload();
        setArabic(true);
    }
    // Returns -1 when no row holds the source text, so callers must check before indexing.
    int rowOf(TLangDicF &w, const QString &source)
    {
        for (int r = 0; r < w.grid()->rowCount(); ++r)
            if (w.grid()->item(r, 0)->text() == source)
                return r;
        return -1;
    }
    // Rows the search filtered out are hidden rather than removed, so only the shown rows are
    // collected, in grid order.
    QStringList visibleSources(TLangDicF &w)
    {
        QStringList out;
        for (int r = 0; r < w.grid()->rowCount(); ++r)
            if (!w.grid()->isRowHidden(r))
                out << w.grid()->item(r, 0)->text();
        return out;
    }
};

TEST_F(LangDicTest, SearchHidesRowsWithoutTheText)
{
    TLangDicF w(m_shell);
    // The title is starred because "Dictionary" is not among the entries SetUp wrote.
    EXPECT_EQ(w.windowTitle(), QStringLiteral("*Dictionary*"));
    EXPECT_TRUE(visibleSources(w).contains(QStringLiteral("Entries")));
    w.searchEdit()->setText(QStringLiteral("gold"));
    // The search ignores case: "gold" matches both "Gold Card" and "Gold List", and no other row.
    EXPECT_EQ(visibleSources(w), (QStringList{QStringLiteral("Gold Card"), QStringLiteral("Gold List")}));
    w.searchEdit()->setText(QStringLiteral("القيود")); // the Arabic column is searched too
    EXPECT_EQ(visibleSources(w), QStringList{QStringLiteral("Entries")});
    // Emptying the search box shows every row again.
    w.searchEdit()->clear();
    EXPECT_TRUE(visibleSources(w).contains(QStringLiteral("Gold Card")));
}

TEST_F(LangDicTest, SaveWritesTheChangedTranslations)
{
    TLangDicF w(m_shell);
    w.show();
    const int row = rowOf(w, QStringLiteral("Gold List"));
    ASSERT_GE(row, 0);
    // Column 2 holds the Arabic text, since this edit is what changes the Arabic value that gets
    // saved.
    w.grid()->item(row, 2)->setText(QStringLiteral("قائمة الذهب"));
    EXPECT_TRUE(w.isModified());
    EXPECT_TRUE(w.save());
    EXPECT_FALSE(w.isModified());
    // Saving also updates the running translator, not only the file read back below.
    EXPECT_EQ(m_translator.translate(QStringLiteral("Gold List")), QStringLiteral("قائمة الذهب"));
    IniFile ini(programFolder() + QStringLiteral("FileLangs.ini"));
    ASSERT_TRUE(ini.load());
    EXPECT_EQ(ini.value(QStringLiteral("Arabic"), QStringLiteral("Gold List")), QStringLiteral("قائمة الذهب"));
}

TEST_F(LangDicTest, ClosingWithChangesAsks)
{
    TLangDicF w(m_shell);
    w.show();
    w.grid()->item(rowOf(w, QStringLiteral("Gold Card")), 2)->setText(QStringLiteral("بطاقة"));
    // Cancel aborts the close, so close() returns false and the window stays open.
    m_prompt.queueChoice(Prompt::Answer::Cancel);
    EXPECT_FALSE(w.close());
    EXPECT_TRUE(w.isVisible());
    // No closes without saving, so the translator still gives the value from SetUp.
    m_prompt.queueChoice(Prompt::Answer::No);
    EXPECT_TRUE(w.close());
    EXPECT_EQ(m_translator.translate(QStringLiteral("Gold Card")), QStringLiteral("بطاقة ذهب"));
    // Each of the two close attempts asked one question.
    EXPECT_EQ(m_prompt.texts(Kind::Question).size(), 2);
}

} // namespace
} // namespace orv
