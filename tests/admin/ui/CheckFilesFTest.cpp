/*
 * Tests the file-check window, TCheckFilesF, and the close-files window, TCloseFilesF, over books
 * opened for "owner" with one gold card, G1. The gold table's stored weights are changed by raw
 * SQL, outside the program's posting. The check must then list each card whose stored value
 * differs from the rebuilt one, and a run with repair set must clear the difference. Other tests
 * cover the Ref button, which reads a code file from the data folder, the two languages, and a
 * close of the books that is declined.
 */
#include "support/ui/UiSupport.h"
#include "admin/ui/CheckFilesF.h"
#include "admin/ui/CloseFilesF.h"
#include "posting/StockCardStore.h"
#include "shell/Translator.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSqlQuery>
#include <QTest>

#include <gtest/gtest.h>

namespace orv::test {
namespace {

class CheckFilesFTest : public UiFixture {
protected:
    void SetUp() override
    {
        UiFixture::SetUp();
        if (IsSkipped() || HasFailure())
            return;
        ASSERT_NO_FATAL_FAILURE(openBooksWithSettings(QStringLiteral("owner")));
        m_main = std::make_unique<QWidget>();
        m_shell.mainWindow = m_main.get();
        TGoldRec g;
        g.Code = QStringLiteral("G1");
        g.Name = QStringLiteral("Chain");
        g.Karat = 1;
        ASSERT_TRUE(StoreGoldCard(m_books, g, false)) << m_prompt.allTexts().join(u'|').toStdString();
    }
    void TearDown() override
    {
        m_main.reset();
        UiFixture::TearDown();
    }
    // Replaces the program folder's dictionary with the one from the source tree. The old file is
    // removed first because QFile::copy does not overwrite.
    void useDictionary()
    {
        QFile::remove(programFolder() + QLatin1String(Translator::kFileName));
        ASSERT_TRUE(QFile::copy(QStringLiteral(ORVANEL_SOURCE_DIR "/data/FileLangs.ini"),
                                programFolder() + QLatin1String(Translator::kFileName)));
        m_translator.load(programFolder() + QLatin1String(Translator::kFileName));
    }

    std::unique_ptr<QWidget> m_main;
};

ORV_BOTH_BACKENDS(CheckFilesFTest);

// The gold check lists the card whose weight was changed behind the
// program's back; ticked, the repair puts it back.
TEST_P(CheckFilesFTest, ListsWhatDiffersAndRepairsWhenTicked)
{
    // The raw UPDATE bypasses the program's posting, and touch() on the same table follows it
    // before any window reads the table.
    QSqlQuery q(m_books.db().sql());
    ASSERT_TRUE(q.exec(QStringLiteral("UPDATE \"FileGld\" SET \"WeightCur\" = 7")));
    m_books.db().touch(QStringLiteral("FileGld"));
    TCheckFilesF *f = TCheckFilesF::open(m_shell);
    ASSERT_NE(f, nullptr);
    // Only the gold check is selected, so only the gold cards are compared.
    f->select(CheckAction::Gold);
    EXPECT_TRUE(f->run());
    auto *result = f->findChild<QPlainTextEdit *>(QStringLiteral("ResultE"));
    // The expected line names the card, the field and both values, here stored 7 against rebuilt
    // 0.
    EXPECT_TRUE(result->toPlainText().contains(QStringLiteral("gold card G1 WeightCur: stored 7, rebuilt 0")))
        << result->toPlainText().toStdString();
    // Without repair, the single finding is still counted as remaining.
    EXPECT_EQ(f->report().remaining(), 1);
    EXPECT_TRUE(f->windowTitle().startsWith(QStringLiteral("Gold Record : "))) << f->windowTitle().toStdString();
    // With repair ticked, the same check repairs as it runs, so nothing remains. A third run then
    // finds no difference at all.
    f->setRepair(true);
    EXPECT_TRUE(f->run());
    EXPECT_EQ(f->report().remaining(), 0);
    EXPECT_TRUE(f->run());
    EXPECT_TRUE(f->report().findings.isEmpty());
    f->close();
}

// "Ref" tells where to save the file, in the data folder, and reads it from there.
TEST_P(CheckFilesFTest, RefTellsWhereTheFileGoesAndReadsIt)
{
    // The file holds one tab-separated line whose code, NOPE, matches no record.
    const QString file = QDir(m_books.dataPath()).filePath(QStringLiteral("ref.txt"));
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write("NOPE\tX\n");
    out.close();
    TCheckFilesF *f = TCheckFilesF::open(m_shell);
    ASSERT_NE(f, nullptr);
    // Clicking RefB shows a prompt naming the file's path with native separators, then reads the
    // file. One unknown code gives the counts 0, 0 and 1.
    QTest::mouseClick(f->findChild<QWidget *>(QStringLiteral("RefB")), Qt::LeftButton);
    EXPECT_TRUE(m_prompt.allTexts().join(u'|').contains(QDir::toNativeSeparators(file)))
        << m_prompt.allTexts().join(u'|').toStdString();
    const QString result = f->findChild<QPlainTextEdit *>(QStringLiteral("ResultE"))->toPlainText();
    EXPECT_TRUE(result.contains(QStringLiteral("Not found: NOPE"))) << result.toStdString();
    EXPECT_TRUE(result.contains(QStringLiteral("0 references set, 0 unchanged, 1 codes not found"))) << result.toStdString();
    f->close();
}

// With ORVANEL_SCREENSHOTS set, both windows are saved there in both languages.
TEST_P(CheckFilesFTest, TheWindowsShowInEnglishAndArabic)
{
    const QString shots = qEnvironmentVariable("ORVANEL_SCREENSHOTS");
    ASSERT_NO_FATAL_FAILURE(useDictionary());
    QSqlQuery q(m_books.db().sql());
    ASSERT_TRUE(q.exec(QStringLiteral("UPDATE \"FileGld\" SET \"WeightCur\" = 7")));
    m_books.db().touch(QStringLiteral("FileGld"));
    for (bool arabic : {false, true}) {
        setArabic(arabic);
        const QString lang = arabic ? QStringLiteral("ar") : QStringLiteral("en");
        TCheckFilesF *f = TCheckFilesF::open(m_shell);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->layoutDirection(), arabic ? Qt::RightToLeft : Qt::LeftToRight);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(f));
        EXPECT_TRUE(f->run());
        if (!shots.isEmpty())
            f->grab().save(QStringLiteral("%1/check-files-%2.png").arg(shots, lang));
        f->close();
        TCloseFilesF *c = TCloseFilesF::open(m_shell);
        ASSERT_NE(c, nullptr);
        // The folder that close-files suggests ends with "New".
        EXPECT_TRUE(c->findChild<QLineEdit *>(QStringLiteral("NewDirE"))->text().endsWith(QStringLiteral("New")));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(c));
        if (!shots.isEmpty())
            c->grab().save(QStringLiteral("%1/close-files-%2.png").arg(shots, lang));
        c->close();
    }
}

// The close asks first; No leaves everything as it was.
TEST_P(CheckFilesFTest, CloseFilesAsksFirst)
{
    TCloseFilesF *c = TCloseFilesF::open(m_shell);
    ASSERT_NE(c, nullptr);
    const QString target = m_dir->filePath(QStringLiteral("Next"));
    // The target lies inside the test's temporary folder m_dir.
    c->setFolder(target);
    // Any question without a queued answer now gets false, so the close question is declined.
    m_prompt.setFallback(false);
    EXPECT_FALSE(c->run());
    // Declining must leave the target folder uncreated.
    EXPECT_FALSE(QDir(target).exists());
    c->close();
}

} // namespace
} // namespace orv::test
