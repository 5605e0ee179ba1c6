#pragma once

#include "store/Codecs.h"
#include "store/DataFolder.h"
#include "store/Settings.h"

#include <QDate>
#include <functional>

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
    bool saveSettings();

    // ---- user and rights ----
    const QString &userName() const { return m_userName; }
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
    QDate today() const { return m_today ? m_today() : QDate::currentDate(); }
    void setClock(std::function<QDate()> today) { m_today = std::move(today); }

private:
    Prompt *m_prompt;
    DataFolder m_folder;
    Settings m_settings;
    QString m_userName;
    Permissions m_rights;
    Language m_language = Language::Arabic;
    std::function<QDate()> m_today;
};

} // namespace orv
