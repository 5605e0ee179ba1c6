#pragma once

#include "Cursor.h"

#include <QMap>
#include <functional>
#include <memory>

namespace orv {

class Prompt;

// Opening a data folder: points the store at the folder, checks every table
// against its dictionary, creates what is missing (offering the sample chart
// of accounts in a new folder), restructures tables whose stored dictionary
// differs, and opens the standing cursors the rest of the system uses.
class DataFolder {
public:
    struct Options {
        // Where "Samples" lives; empty: no samples offered.
        QString programFolder;
        // Called before the tables open when the daily backup is wanted.
        std::function<bool(const QString &dataPath)> dailyBackup;
        // Called between steps of long work so a window stays responsive.
        std::function<void()> processEvents;
        // Only Create makes a new store; ReadOnly never writes, and a
        // folder on media that cannot be written opens read-only anyway.
        OpenMode mode = OpenMode::Create;
    };

    explicit DataFolder(Prompt &prompt);
    ~DataFolder();

    // True when every table is open. On failure the folder is closed and
    // *error says why; nothing that was there is overwritten.
    bool open(const QString &path, const Options &options, QString *error);
    bool open(const QString &path, QString *error) { return open(path, Options(), error); }
    // Closes every cursor and the database; errors while closing are ignored.
    void close();
    bool isOpen() const { return m_open; }

    // The folder with a trailing separator.
    const QString &dataPath() const { return m_dataPath; }
    Database &db() { return m_db; }
    Prompt &prompt() { return *m_prompt; }
    void setPrompt(Prompt &prompt) { m_prompt = &prompt; }

    // Compares the stored table with def and, when they differ and the user
    // agrees, restructures it keeping every same-named field. False only on
    // a failure; a declined upgrade leaves the table as stored.
    bool checkTable(const TableDef &def, QString *error);

    // A standing cursor by table and index; `range` names a fixed range of
    // it ("UndCons0", "Kind0" ...) as listed in standingCursorNames().
    Cursor *cursor(const QString &table, const QString &index, const QString &range = QString());
    QStringList standingCursorNames() const;

    // The tables in the order they are opened.
    static QStringList openingOrder();
    // Sample files shipped in the program folder's "Samples".
    static constexpr const char *kSamplesFolder = "Samples";
    static constexpr const char *kAuditTable = "FileAudit";

    static QString withTrailingSeparator(const QString &path);

private:
    bool openTable(const QString &table, const Options &options, QString *error);
    bool offerSamples(const Options &options, QString *error);
    bool installSampleSettings(const QString &samplesDir, QString *error);
    void openStandingCursors(const QString &table);

    Prompt *m_prompt;
    Database m_db;
    QString m_dataPath;
    bool m_open = false;
    std::vector<std::unique_ptr<Cursor>> m_cursors;
    QMap<QString, Cursor *> m_byName;
};

} // namespace orv
