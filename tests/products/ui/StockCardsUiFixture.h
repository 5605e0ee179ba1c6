#pragma once

#include "posting/StockCards.h"
#include "shell/IniFile.h"
#include "shell/Rights.h"
#include "store/Cursor.h"
#include "support/ui/UiSupport.h"

#include <QApplication>
#include <QFile>
#include <QTest>

namespace orv::test {

// Books with the synthetic settings (currencies Dollar, Euro, Dinar; carats
// 24, 21, 18), weights to 3 decimals, every right, today 15 June 2026, for
// the stock card windows.
class StockCardsUiFixture : public UiFixture {
protected:
    void SetUp() override
    {
        UiFixture::SetUp();
        if (IsSkipped() || HasFailure())
            return;
        ASSERT_NO_FATAL_FAILURE(openBooksWithSettings(QStringLiteral("tester")));
        setArabic(false);
        m_books.setClock([] { return QDate(2026, 6, 15); });
        m_books.settings().block.setWeightDecimals(3);
        QString err;
        ASSERT_TRUE(m_books.settings().save(m_books.db(), m_books.dataPath(), &err)) << err.toStdString();
        ASSERT_TRUE(m_books.loadSettings(false, &err)) << err.toStdString();
        m_prompt.clear();
    }

    std::string allTexts() const { return m_prompt.allTexts().join(QLatin1Char('|')).toStdString(); }

    // Every stored row of a table, in key order.
    QVector<Cursor::Row> rows(const char *table, const char *index = "SeqIdx")
    {
        QVector<Cursor::Row> out;
        Cursor c(m_books.db(), QLatin1String(table), QLatin1String(index));
        EXPECT_TRUE(c.open()) << table;
        for (bool on = c.first(); on; on = c.next())
            out << c.currentRow();
        return out;
    }

    int seqOf(const char *table, const QString &code)
    {
        Cursor c(m_books.db(), QLatin1String(table), QStringLiteral("CodeIdx"));
        EXPECT_TRUE(c.open());
        return c.findKey({code}) ? c.asInt(QStringLiteral("Seq")) : 0;
    }

    // The shipped dictionary in the program folder, in Arabic.
    void shippedArabicDictionary()
    {
        const QString shipped = QStringLiteral(ORVANEL_SOURCE_DIR "/data/FileLangs.ini");
        ASSERT_TRUE(QFile::copy(shipped, programFolder() + QStringLiteral("FileLangs.ini")));
        m_translator.reload();
        setArabic(true);
    }

    // Texts the run added to the program folder's dictionary: captions the
    // shipped one lacks.
    QStringList addedToDictionary() const
    {
        IniFile now(programFolder() + QStringLiteral("FileLangs.ini"));
        IniFile shipped(QStringLiteral(ORVANEL_SOURCE_DIR "/data/FileLangs.ini"));
        if (!now.load() || !shipped.load())
            return {QStringLiteral("cannot read the dictionaries")};
        QStringList out;
        for (const QString &section : {QStringLiteral("Arabic"), QStringLiteral("English")})
            for (const QString &key : now.keys(section))
                if (!shipped.contains(section, key))
                    out << section + QStringLiteral(": ") + key;
        return out;
    }

    // Focus that a window of the test can give and take.
    static void focus(QWidget *w)
    {
        QApplication::setActiveWindow(w->window());
        w->setFocus(Qt::TabFocusReason);
        QCoreApplication::processEvents();
    }

    // Types into a field and leaves it for the next one, as the user does.
    static void type(QWidget *field, const QString &text, QWidget *next)
    {
        focus(field);
        QTest::keyClicks(field, text);
        focus(next);
    }
};

} // namespace orv::test
