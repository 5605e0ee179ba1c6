#pragma once

#include "store/Codecs.h"
#include "store/DataFolder.h"
#include "store/Settings.h"

#include <QDate>
#include <functional>
#include <memory>
#include <typeindex>
#include <unordered_map>

namespace orv {

class Prompt;

// Everything the system keeps for one run over one data folder: the open
// folder and its cursors, the settings in memory, the logged-in user and
// rights, the language and the prompt. Core code receives it; there are no
// globals, so two data folders can be open side by side.
class Books {
public:
    enum class Language { Arabic, English };

    explicit Books(Prompt &prompt);
    ~Books();
    Books(const Books &) = delete;
    Books &operator=(const Books &) = delete;

    Prompt &prompt() const { return *m_prompt; }
    void setPrompt(Prompt &prompt)
    {
        m_prompt = &prompt;
        m_folder.setPrompt(prompt);
    }
    QString tr(const QString &text) const;

    // ---- data folder ----
    bool open(const QString &path, const DataFolder::Options &options, QString *error);
    bool open(const QString &path, QString *error) { return open(path, DataFolder::Options(), error); }
    void close();
    bool isOpen() const { return m_folder.isOpen(); }
    DataFolder &folder() { return m_folder; }
    Database &db() { return m_folder.db(); }
    const QString &dataPath() const { return m_folder.dataPath(); }

    // ---- settings ----
    Settings &settings() { return m_settings; }
    const Settings &settings() const { return m_settings; }
    // Loads the settings of the open folder, with the daily price prompts
    // when asked for.
    bool loadSettings(bool withDailyPrompts, QString *error = nullptr);
    // Records a settings write of this user in the audit trail, for the
    // settings' own saves (daily prices, a confirmed rate).
    SettingsAudit settingsAudit();
    bool saveSettings();

    // ---- user and rights ----
    const QString &userName() const { return m_userName; }
    // True from a successful login (setUser) until clearUser().
    bool loggedIn() const { return m_loggedIn; }
    const Permissions &rights() const { return m_rights; }
    bool hasRight(int right) const { return m_rights.has(right); }
    void setUser(const QString &name, const Permissions &rights);
    void grantRight(int right) { m_rights.set(right, true); }
    void clearUser();

    // ---- language ----
    Language language() const { return m_language; }
    bool arabic() const { return m_language == Language::Arabic; }
    void setLanguage(Language l) { m_language = l; }

    // ---- clock: "today" is the computer's date unless a test sets one ----
    QDate today() const { return m_today ? m_today() : systemToday(); }
    void setClock(std::function<QDate()> today) { m_today = std::move(today); }
    // The computer's date, read again at most once a second: each reading
    // goes to the time-zone file, and one save asks many times.
    static QDate systemToday();

    // ---- date span of the books, kept by the posting engine as the
    // default span of reports ----
    QDate firstDate() const { return m_firstDate; }
    QDate lastDate() const { return m_lastDate; }
    void setBooksDates(const QDate &first, const QDate &last)
    {
        m_firstDate = first;
        m_lastDate = last;
    }

    // ---- working state that core routines keep over the open folder (their
    // own cursors), made on first use and dropped when the folder closes
    // unless it says to be kept (what the windows register for the run).
    // T is constructed from the Books.
    class Extension {
    public:
        virtual ~Extension() = default;
        virtual bool keepOnClose() const { return false; }
    };
    template <class T>
    T &extension()
    {
        std::unique_ptr<Extension> &slot = m_extensions[std::type_index(typeid(T))];
        if (!slot)
            slot = std::make_unique<T>(*this);
        return static_cast<T &>(*slot);
    }

private:
    Prompt *m_prompt;
    DataFolder m_folder;
    Settings m_settings;
    QString m_userName;
    Permissions m_rights;
    bool m_loggedIn = false;
    Language m_language = Language::Arabic;
    std::function<QDate()> m_today;
    QDate m_firstDate, m_lastDate;
    std::unordered_map<std::type_index, std::unique_ptr<Extension>> m_extensions;
};

} // namespace orv
