/*
 * Tests the audit-log window against books opened for the user "owner" that hold one gold card,
 * G21. SetUp stores the card and then stores it again under a new name, so the log should hold a
 * "modify" row for it. Each test opens the window through the shell and calls display() to fill
 * its report window. The tests then check the grid, the kind and date filters, the right that
 * guards opening, and the layout in each language. The pointer from the first reportWindow() is
 * kept and closed after each later display() in the same test.
 */
#include "support/ui/UiSupport.h"
#include "admin/ui/AuditLogF.h"
#include "posting/StockCardStore.h"
#include "products/ui/GoldCardF.h"
#include "products/ui/StockCardWindows.h"
#include "reports/ui/NordaRepF.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QLineEdit>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

namespace orv::test {
namespace {

class AuditLogFTest : public UiFixture {
protected:
    // SetUp returns early when the base fixture was skipped or failed, because the books and shell
    // it prepares would then be missing.
    void SetUp() override
    {
        UiFixture::SetUp();
        if (IsSkipped() || HasFailure())
            return;
        ASSERT_NO_FATAL_FAILURE(openBooksWithSettings(QStringLiteral("owner")));
        // Windows the log opens are looked up among m_main's children, so the shell's main window
        // is set before any window is registered or opened.
        m_main = std::make_unique<QWidget>();
        m_shell.mainWindow = m_main.get();
        registerStockCardWindows(m_shell);
        TGoldRec g;
        g.Code = QStringLiteral("G21");
        g.Name = QStringLiteral("Chain");
        g.Karat = 1;
        ASSERT_TRUE(StoreGoldCard(m_books, g, false));
        g.Name = QStringLiteral("Chain 21");
        // Storing the same code a second time with true and a new name gives the edit that the
        // first test expects to find as a "modify" row.
        ASSERT_TRUE(StoreGoldCard(m_books, g, true));
    }

    void TearDown() override
    {
        // The main window and its children are destroyed first, before the base fixture's teardown
        // runs.
        m_main.reset();
        UiFixture::TearDown();
    }

    // Scans row by row and column by column for a cell whose display text equals text exactly, and
    // returns the first such row. Returns -1 when no cell matches, which includes an empty model.
    static int rowWith(const QTableView *grid, const QString &text)
    {
        for (int r = 0; r < grid->model()->rowCount(); ++r)
            for (int c = 0; c < grid->model()->columnCount(); ++c)
                if (grid->model()->index(r, c).data().toString() == text)
                    return r;
        return -1;
    }

    std::unique_ptr<QWidget> m_main;
};

ORV_BOTH_BACKENDS(AuditLogFTest);

TEST_P(AuditLogFTest, TheLogShowsTheChangesFiltersThemAndOpensTheirCard)
{
    TAuditLogF *f = TAuditLogF::open(m_shell);
    ASSERT_NE(f, nullptr);
    // On failure the streamed text joins every prompt shown so far, which tells why display()
    // refused.
    ASSERT_TRUE(f->display()) << m_prompt.allTexts().join(u'|').toStdString();
    TNordaRepF *r = f->reportWindow();
    ASSERT_TRUE(r->isVisible());
    QTableView *grid = r->grid();
    // The row index found here is reused below as the report's CurrentLine.
    const int modified = rowWith(grid, QStringLiteral("modify"));
    ASSERT_GE(modified, 0);
    EXPECT_GE(rowWith(grid, QStringLiteral("G21")), 0);
    EXPECT_GE(rowWith(grid, QStringLiteral("owner")), 0);

    // The row popup opens the card the row names.
    f->report().CurrentLine = modified;
    // openCurrent() acts on the report's CurrentLine, so the line is set first. The card it opens
    // must appear under m_main and show the code G21.
    ASSERT_TRUE(f->openCurrent());
    auto *card = m_main->findChild<TGoldCardF *>();
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->findChild<QLineEdit *>(QStringLiteral("CodeE"))->text(), QStringLiteral("G21"));
    card->close();
    r->close();

    // Another document kind shows none of them; a day without changes neither.
    f->findChild<QComboBox *>(QStringLiteral("KindC"))->setCurrentIndex(
        f->findChild<QComboBox *>(QStringLiteral("KindC"))->findData(QStringLiteral("Invoice")));
    // An empty result is not an error: display() still returns true, with zero lines.
    ASSERT_TRUE(f->display());
    EXPECT_EQ(f->report().lineCount(), 0);
    r->close();
    f->findChild<QComboBox *>(QStringLiteral("KindC"))->setCurrentIndex(0);
    // AllDatesC is unticked so that the From and To edits take effect for this run.
    f->findChild<QCheckBox *>(QStringLiteral("AllDatesC"))->setChecked(false);
    f->findChild<QDateEdit *>(QStringLiteral("FromE"))->setDate(QDate(2001, 1, 1));
    f->findChild<QDateEdit *>(QStringLiteral("ToE"))->setDate(QDate(2001, 1, 2));
    ASSERT_TRUE(f->display());
    // The test expects no stored changes in this two-day range, so the report has zero lines.
    EXPECT_EQ(f->report().lineCount(), 0);
    r->close();
    f->close();
}

// The user gets every right except right::Users, and that alone is enough for open() to return
// nullptr and show the no-permission prompt.
TEST_P(AuditLogFTest, OnlyTheUsersRightOpensTheLog)
{
    Permissions rights = fullPermissions();
    rights.set(right::Users, false);
    m_books.setUser(QStringLiteral("clerk"), rights);
    EXPECT_EQ(TAuditLogF::open(m_shell), nullptr);
    EXPECT_TRUE(m_prompt.allTexts().contains(QString::fromLatin1(kNoPermissionText)));
}

// With ORVANEL_SCREENSHOTS set, the criteria and the report are saved there
// in both languages.
TEST_P(AuditLogFTest, TheLogShowsInEnglishAndArabic)
{
    // Empty when the variable is unset, in which case no pictures are saved.
    const QString shots = qEnvironmentVariable("ORVANEL_SCREENSHOTS");
    // QFile::copy does not overwrite an existing file, so the old dictionary is removed before the
    // source-tree copy is put in its place.
    QFile::remove(programFolder() + QLatin1String(Translator::kFileName));
    ASSERT_TRUE(QFile::copy(QStringLiteral(ORVANEL_SOURCE_DIR "/data/FileLangs.ini"),
                            programFolder() + QLatin1String(Translator::kFileName)));
    m_translator.load(programFolder() + QLatin1String(Translator::kFileName));
    // Runs once in English and once in Arabic. setArabic() comes before open() so the window is
    // built in that language.
    for (bool arabic : {false, true}) {
        setArabic(arabic);
        TAuditLogF *f = TAuditLogF::open(m_shell);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->layoutDirection(), arabic ? Qt::RightToLeft : Qt::LeftToRight);
        const QString lang = arabic ? QStringLiteral("ar") : QStringLiteral("en");
        ASSERT_TRUE(QTest::qWaitForWindowExposed(f));
        if (!shots.isEmpty())
            f->grab().save(QStringLiteral("%1/audit-criteria-%2.png").arg(shots, lang));
        ASSERT_TRUE(f->display());
        TNordaRepF *r = f->reportWindow();
        r->resize(1100, 400);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(r));
        // Gives the resized report a short wait after it is exposed, before it is grabbed.
        QTest::qWait(300);
        // In Arabic the title only has to differ from the English one; the translated text itself
        // is not checked.
        if (arabic)
            EXPECT_NE(r->windowTitle(), QStringLiteral("Audit Log"));
        if (!shots.isEmpty())
            r->grab().save(QStringLiteral("%1/audit-log-%2.png").arg(shots, lang));
        r->close();
        f->close();
    }
}

} // namespace
} // namespace orv::test
