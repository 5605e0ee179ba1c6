/*
 * Tests TBackupF, which opens in a Backup or Restore mode, over books holding one gold card, G1.
 * The main test walks a backup through its refusals to a written archive, then adds a second card
 * and restores that archive. Declining the restore question keeps both cards; accepting it brings
 * the count back to one. Prompts go to a scripted prompt: queued answers stand for the user's
 * replies, and the texts of each kind are compared after each step. Other tests check the rights
 * each mode needs and the captions and layout in both languages.
 */
#include "support/ui/UiSupport.h"
#include "admin/Backup.h"
#include "admin/ui/BackupF.h"
#include "posting/StockCardStore.h"

#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QTest>

#include <gtest/gtest.h>

namespace orv::test {
namespace {

using Kind = ScriptedPrompt::Kind;

class BackupFTest : public UiFixture {
protected:
    void SetUp() override
    {
        UiFixture::SetUp();
        if (IsSkipped() || HasFailure())
            return;
        ASSERT_NO_FATAL_FAILURE(openBooksWithSettings(QStringLiteral("owner")));
        m_main = std::make_unique<QWidget>();
        m_shell.mainWindow = m_main.get();
        ASSERT_NO_FATAL_FAILURE(addGoldCard("G1"));
    }
    void TearDown() override
    {
        m_main.reset();
        UiFixture::TearDown();
    }
    // A fatal assertion inside this void helper only returns from the helper, so callers wrap it
    // in ASSERT_NO_FATAL_FAILURE to stop the test too.
    void addGoldCard(const char *code)
    {
        TGoldRec g;
        g.Code = QLatin1String(code);
        g.Name = QStringLiteral("Chain");
        g.Karat = 1;
        ASSERT_TRUE(StoreGoldCard(m_books, g, false)) << m_prompt.allTexts().join(u'|').toStdString();
    }
    // Counts the rows of FileGld, which the tests use as the number of gold cards the books hold.
    qint64 goldCards() { return m_books.db().rowCount(QStringLiteral("FileGld")); }
    // Returns nullptr when w has no QLineEdit child with that object name.
    static QLineEdit *edit(QWidget *w, const char *name) { return w->findChild<QLineEdit *>(QLatin1String(name)); }

    std::unique_ptr<QWidget> m_main;
};

ORV_BOTH_BACKENDS(BackupFTest);

TEST_P(BackupFTest, BackupWritesTheTypedNameAsZipAndRestorePutsTheBooksBackAfterTheQuestion)
{
    TBackupF *f = TBackupF::open(m_shell, TBackupF::Mode::Backup);
    ASSERT_NE(f, nullptr);
    // With FileE empty, go() refuses with exactly one warning and writes nothing.
    EXPECT_FALSE(f->go());
    EXPECT_EQ(m_prompt.texts(Kind::Warning), QStringList{QString::fromLatin1(kBackupNoFileText)});

    // The typed name is wrapped in double quotes and ends in .bak. The test expects the archive at
    // the same path without the quotes and with a .zip suffix.
    const QString typed = QStringLiteral("\"%1shop.bak\"").arg(programFolder());
    edit(f, "FileE")->setText(typed);
    edit(f, "PasswordE")->setText(QStringLiteral("a"));
    edit(f, "Password2E")->setText(QStringLiteral("b"));
    // Two passwords that differ give exactly one error, and go() returns false.
    EXPECT_FALSE(f->go());
    EXPECT_EQ(m_prompt.texts(Kind::Error), QStringList{QStringLiteral("The passwords do not match.")});
    edit(f, "PasswordE")->clear();
    edit(f, "Password2E")->clear();
    // Clearing the prompt here leaves only the texts of the successful run to compare below.
    m_prompt.clear();
    ASSERT_TRUE(f->go()) << m_prompt.allTexts().join(u'|').toStdString();
    const QString written = programFolder() + QStringLiteral("shop.zip");
    EXPECT_TRUE(QFileInfo::exists(written));
    EXPECT_EQ(m_prompt.texts(Kind::Information), QStringList{QString::fromLatin1(kBackupDoneText)});
    // A successful backup hides the window.
    EXPECT_FALSE(f->isVisible());

    // A second card after the backup makes the restore visible: the archive holds one card, while
    // the books hold two.
    ASSERT_NO_FATAL_FAILURE(addGoldCard("G2"));
    TBackupF *r = TBackupF::open(m_shell, TBackupF::Mode::Restore);
    ASSERT_NE(r, nullptr);
    edit(r, "FileE")->setText(written);
    m_prompt.clear();
    // The queued false answers the restore question with No.
    m_prompt.queueAnswer(false);
    EXPECT_FALSE(r->go());
    EXPECT_EQ(m_prompt.texts(Kind::Confirmation), QStringList{QString::fromLatin1(kRestoreAskText)});
    // The safety archive name comes from the books' today() and sits in the data folder. It must
    // exist even though the restore was declined, and both cards must stay.
    const QString safety = m_books.dataPath() + safetyBackupName(m_books.today());
    EXPECT_TRUE(QFileInfo::exists(safety)) << "the safety archive stays after a declined restore";
    EXPECT_EQ(goldCards(), 2);

    // With Yes, the books must be open again and hold only the archive's single card.
    m_prompt.queueAnswer(true);
    ASSERT_TRUE(r->go()) << m_prompt.allTexts().join(u'|').toStdString();
    ASSERT_TRUE(m_books.isOpen());
    EXPECT_EQ(goldCards(), 1);
    EXPECT_FALSE(r->isVisible());
}

TEST_P(BackupFTest, TheWindowsNeedTheirRights)
{
    Permissions rights = fullPermissions();
    rights.set(right::Backup, false);
    m_books.setUser(QStringLiteral("clerk"), rights);
    EXPECT_EQ(TBackupF::open(m_shell, TBackupF::Mode::Backup), nullptr);
    EXPECT_TRUE(m_prompt.allTexts().contains(QString::fromLatin1(kNoPermissionText)));
    // Restore is turned off only after the Backup refusal is checked, so the Restore refusal is
    // tested with both rights off.
    rights.set(right::Restore, false);
    m_books.setUser(QStringLiteral("clerk"), rights);
    EXPECT_EQ(TBackupF::open(m_shell, TBackupF::Mode::Restore), nullptr);
}

// With ORVANEL_SCREENSHOTS set, both windows are saved there in both languages.
TEST_P(BackupFTest, TheWindowsShowInEnglishAndArabic)
{
    const QString shots = qEnvironmentVariable("ORVANEL_SCREENSHOTS");
    QFile::remove(programFolder() + QLatin1String(Translator::kFileName));
    ASSERT_TRUE(QFile::copy(QStringLiteral(ORVANEL_SOURCE_DIR "/data/FileLangs.ini"),
                            programFolder() + QLatin1String(Translator::kFileName)));
    m_translator.load(programFolder() + QLatin1String(Translator::kFileName));
    for (bool arabic : {false, true}) {
        setArabic(arabic);
        for (TBackupF::Mode mode : {TBackupF::Mode::Backup, TBackupF::Mode::Restore}) {
            TBackupF *f = TBackupF::open(m_shell, mode);
            ASSERT_NE(f, nullptr);
            EXPECT_EQ(f->layoutDirection(), arabic ? Qt::RightToLeft : Qt::LeftToRight);
            const QString caption = mode == TBackupF::Mode::Backup ? QStringLiteral("Backup Files")
                                                                   : QStringLiteral("Restore Files");
            // The English caption must match exactly in English and must not match in Arabic.
            EXPECT_EQ(f->windowTitle() == caption, !arabic);
            // A sample path fills FileE so the saved pictures show one.
            edit(f, "FileE")->setText(QStringLiteral("C:\\Backups\\shop.zip"));
            ASSERT_TRUE(QTest::qWaitForWindowExposed(f));
            if (!shots.isEmpty())
                f->grab().save(QStringLiteral("%1/%2-%3.png")
                                   .arg(shots, mode == TBackupF::Mode::Backup ? QStringLiteral("backup")
                                                                              : QStringLiteral("restore"),
                                        arabic ? QStringLiteral("ar") : QStringLiteral("en")));
            f->close();
        }
    }
}

} // namespace
} // namespace orv::test
