#pragma once

#include "Books.h"
#include "IniFile.h"

#include <QString>
#include <QVector>
#include <functional>

namespace orv {

// The translation dictionary "FileLangs.ini": sections "English" and
// "Arabic", one line per source text. A source text missing from the
// dictionary is added to it (English: text=text; Arabic: text=*text*), so
// the dictionary grows with every caption the program shows.
//
// A missing file yields the source texts (English) or the starred ones
// (Arabic) and is created by the first addition. A file that exists but
// cannot be read behaves the same way but is never overwritten: additions
// then stay in memory for the run.
class Translator {
public:
    static constexpr const char *kFileName = "FileLangs.ini";
    static constexpr const char *kEnglish = "English";
    static constexpr const char *kArabic = "Arabic";

    explicit Translator(const QString &path = QString(), Books::Language language = Books::Language::Arabic);

    // Reads the file at path (again); false when it exists but cannot be read.
    bool load(const QString &path, QString *error = nullptr);
    bool reload(QString *error = nullptr) { return load(m_ini.path(), error); }
    const QString &path() const { return m_ini.path(); }

    Books::Language language() const { return m_language; }
    bool arabic() const { return m_language == Books::Language::Arabic; }
    void setLanguage(Books::Language language) { m_language = language; }

    // Translate(text): the display text for a source text, adding it to the
    // dictionary when missing. A text that starts with neither a Latin
    // letter, a digit nor "&" is returned as it is; so is "&" followed by
    // anything but a Latin letter ("&1"), and "-" in Arabic.
    QString translate(const QString &text);
    QString operator()(const QString &text) { return translate(text); }
    // For Prompt::setTranslator; the translator must outlive its user.
    std::function<QString(const QString &)> function();

    // True when the dictionary would add the text (the first-character rule).
    static bool addable(const QString &text);

    // ---- dictionary editor ----
    struct Entry {
        QString source;
        QString english; // empty when !inEnglish
        QString arabic; // empty when !inArabic
        bool inEnglish = false;
        bool inArabic = false;
        bool operator==(const Entry &o) const = default;
    };
    // Every source text of either section: those of "English" in file order,
    // then those found only in "Arabic".
    QVector<Entry> entries() const;
    // Sets both display texts of a source text and writes the file. An empty
    // source is refused. False (with *error) when the file cannot be written;
    // the change is then kept in memory.
    bool setEntry(const QString &source, const QString &english, const QString &arabic, QString *error = nullptr);
    // Removes the source text from both sections and writes the file.
    bool removeEntry(const QString &source, QString *error = nullptr);
    // The last failure to read or write the file, empty when none.
    const QString &lastError() const { return m_lastError; }

private:
    bool write(QString *error);
    // Another run may have written the file since it was read: changes start
    // from what is on disk so its additions are kept. False when not read.
    bool refreshFromDisk();

    IniFile m_ini;
    Books::Language m_language;
    QString m_lastError;
    bool m_keepOffDisk = false;
};

// The n-th field (from 0) of text split at sep; empty when there are fewer.
QString tabField(const QString &text, int n, QChar sep = QLatin1Char('\t'));

// ---- check-list memory ("GoldW.ini") -----------------------------------
// Section "windowClass\listName", keys "ItemsCount" and "Item0".."ItemN"
// with 1 for checked, 0 for not.

constexpr const char *kCheckListFileName = "GoldW.ini";

// Writes the states; other sections and lines of the file are kept.
bool saveCheckList(const QString &file, const QString &windowClass, const QString &listName,
                   const QVector<bool> &checked, QString *error = nullptr);
// The states of `count` items; an item the file does not hold (or holds as
// something other than a whole number) is checked.
QVector<bool> loadCheckList(const QString &file, const QString &windowClass, const QString &listName, int count);
// The same, an item the file does not hold taking its state in `defaults`.
QVector<bool> loadCheckList(const QString &file, const QString &windowClass, const QString &listName,
                            const QVector<bool> &defaults);

} // namespace orv
