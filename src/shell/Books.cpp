/*
 * Books holds the open data folder, its settings and the logged-in user and rights, along with any
 * extensions. open() always closes first. close() erases the extensions whose keepOnClose() is
 * false before closing the folder, then clears the dates and resets the settings. Settings are
 * loaded from the folder's database, and the optional daily prompts receive an audit callback so
 * their settings saves are logged.
 */
#include "Books.h"

#include "AuditTrail.h"

#include "Constants.h"

#include "store/Prompt.h"

#include <chrono>

namespace orv {

QDate Books::systemToday()
{
    using Clock = std::chrono::steady_clock;
    // Cached per thread and re-read at most once a second by a steady clock, so changes to the
    // wall clock do not affect how often it refreshes.
    thread_local QDate day;
    thread_local Clock::time_point readAt;
    const Clock::time_point now = Clock::now();
    // An invalid day on a thread's first call forces the first read.
    if (!day.isValid() || now - readAt >= std::chrono::seconds(1)) {
        day = QDate::currentDate();
        readAt = now;
    }
    return day;
}

Books::Books(Prompt &prompt)
    : m_prompt(&prompt)
    , m_folder(prompt)
{
}

Books::~Books()
{
    close();
}

QString Books::tr(const QString &text) const
{
    return m_prompt->tr(text);
}

bool Books::open(const QString &path, const DataFolder::Options &options, QString *error)
{
    close();
    return m_folder.open(path, options, error);
}

void Books::close()
{
    // Extensions hold cursors on the folder's connection.
    std::erase_if(m_extensions, [](const auto &e) { return !e.second->keepOnClose(); });
    m_firstDate = m_lastDate = QDate();
    // Runs only after the erase above, so the erased extensions are gone before the connection
    // closes.
    m_folder.close();
    m_settings = Settings();
}

bool Books::loadSettings(bool withDailyPrompts, QString *error)
{
    if (!m_settings.load(db(), dataPath(), error))
        return false;
    // Any settings the daily prompts save are audited through this callback.
    if (withDailyPrompts)
        m_settings.dailyPrompts(db(), *m_prompt, today(), settingsAudit());
    return true;
}

SettingsAudit Books::settingsAudit()
{
    // Captures this, so the callback must not outlive the Books. The user name is read when the
    // callback is called, not when it is made.
    return [this](Database &db, const Settings &after, const QString &note, QString *error) {
        return AuditSettings(db, userName(), dataPath(), after, error, note);
    };
}

bool Books::saveSettings()
{
    return SaveConstants(*this, m_settings);
}

void Books::setUser(const QString &name, const Permissions &rights)
{
    m_userName = name;
    m_rights = rights;
    m_loggedIn = true;
}

void Books::clearUser()
{
    m_userName.clear();
    m_rights = Permissions();
    m_loggedIn = false;
}

} // namespace orv
