#pragma once

#include "shell/Books.h"
#include "shell/Rights.h"
#include "synthetic/SyntheticBooks.h"
#include "store/Prompt.h"
#include "shell/Translator.h"
#include "shell/ui/Shell.h"
#include "support/StoreFixture.h"

#include <QApplication>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>
#include <memory>
#include <vector>

#include <ostream>

// Readable strings in failure messages.
inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace orv::test {

// Runs `act` on the next modal window of type W once its exec() loop runs.
// Gives up after many polls, so a window that never comes fails the test
// instead of hanging it. Returns a token: setting it false stops the
// watch silently (for a window that must not come).
template <typename W>
std::shared_ptr<bool> whenModal(std::function<void(W *)> act, bool mustCome = true,
                                std::shared_ptr<bool> active = std::make_shared<bool>(true), int polls = 2000)
{
    QTimer::singleShot(0, [act, mustCome, active, polls] {
        if (!*active)
            return;
        if (auto *w = qobject_cast<W *>(QApplication::activeModalWidget())) {
            *active = false;
            act(w);
            return;
        }
        if (polls > 0)
            whenModal<W>(act, mustCome, active, polls - 1);
        else if (mustCome)
            ADD_FAILURE() << "no modal " << W::staticMetaObject.className() << " appeared";
    });
    return active;
}

inline Permissions rightsOf(const std::vector<int> &rights)
{
    Permissions p;
    for (int r : rights)
        p.set(r, true);
    return p;
}

// Registry values (QSettings("Norda", "Orvanel")) of this test only, in its
// own folder, so test programs running side by side do not share them.
inline void isolateSettings(const QString &folder)
{
    QStandardPaths::setTestModeEnabled(true);
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, folder);
}

// The button of a window whose text (translated caption) is `text`.
inline QPushButton *buttonByText(QWidget *w, const QString &text)
{
    const auto buttons = w->findChildren<QPushButton *>();
    for (QPushButton *b : buttons)
        if (b->text() == text)
            return b;
    return nullptr;
}

// A program folder of its own, a dictionary in it, the scripted prompt and
// books that are not open: for windows that need no data folder.
class ShellFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_program.isValid());
        isolateSettings(m_program.path());
        m_translator.load(programFolder() + QLatin1String(Translator::kFileName));
        m_prompt.setTranslator(m_translator.function());
    }
    QString programFolder() const { return m_program.path() + QLatin1Char('/'); }
    void setArabic(bool arabic)
    {
        const auto lang = arabic ? Books::Language::Arabic : Books::Language::English;
        m_translator.setLanguage(lang);
        m_books.setLanguage(lang);
    }

    QTemporaryDir m_program;
    ScriptedPrompt m_prompt;
    Books m_books{m_prompt};
    Translator m_translator{QString(), Books::Language::English};
    Shell m_shell{m_books, m_translator, m_program.path() + QLatin1Char('/')};
};

// A program folder of its own, a dictionary in it, the scripted prompt and
// the books of the fixture's data folder; registry values go to Qt's test
// area.
class UiFixture : public StoreFixture {
protected:
    void SetUp() override
    {
        StoreFixture::SetUp();
        if (IsSkipped() || HasFailure())
            return;
        ASSERT_TRUE(m_program.isValid());
        isolateSettings(m_program.path());
        m_translator.load(programFolder() + QLatin1String(Translator::kFileName));
        m_prompt.setTranslator(m_translator.function());
    }

    void TearDown() override
    {
        m_books.close();
        StoreFixture::TearDown();
    }

    QString programFolder() const { return m_program.path() + QLatin1Char('/'); }
    void setArabic(bool arabic)
    {
        const auto lang = arabic ? Books::Language::Arabic : Books::Language::English;
        m_translator.setLanguage(lang);
        m_books.setLanguage(lang);
    }
    void openBooks()
    {
        ASSERT_NO_FATAL_FAILURE(copyNewFolder());
        QString err;
        ASSERT_TRUE(m_books.open(folder(), &err)) << err.toStdString();
    }
    // Opens the books with the synthetic settings, logged in as `user` with
    // every right.
    void openBooksWithSettings(const QString &user)
    {
        ASSERT_NO_FATAL_FAILURE(openBooks());
        QString err;
        ASSERT_TRUE(InstallSyntheticSettings(m_books, &err)) << err.toStdString();
        ASSERT_TRUE(m_books.loadSettings(false, &err)) << err.toStdString();
        m_books.setUser(user, fullPermissions());
    }

    QTemporaryDir m_program;
    ScriptedPrompt m_prompt;
    Books m_books{m_prompt};
    Translator m_translator{QString(), Books::Language::English};
    Shell m_shell{m_books, m_translator, m_program.path() + QLatin1Char('/')};
};

} // namespace orv::test
