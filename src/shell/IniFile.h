#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>

namespace orv {

// A small INI file kept line by line, for "FileLangs.ini" and "GoldW.ini".
// QSettings rewrites keys ("=", "%", spaces, Arabic, "\" in section names),
// so these files are read and written here: lines we do not change are
// written back byte for byte, in their order, and new keys go after the last
// key of their section.
//
// Line format: a key, "=", a value; the first "=" that is not escaped ends
// the key. Escapes (in keys and values): "\=" is "=", "\\" is "\", "\n" is a
// line feed, "\r" a carriage return; a backslash before anything else is
// itself, so paths such as "Samples\SampleAcc.ffd" stay as typed. A written
// key escapes every "="; a backslash is escaped only where it would
// otherwise be read as the start of an escape (before "=", "\", "n", "r", or
// at the end). Section names and keys compare exactly (letter case counts);
// the first of two equal keys wins. Files are read as UTF-8 and new lines
// written in UTF-8, with the line ending the file already uses (LF in a new
// file).
class IniFile {
public:
    IniFile() = default;
    explicit IniFile(const QString &path) : m_path(path) {}

    const QString &path() const { return m_path; }
    void setPath(const QString &path) { m_path = path; }

    // Reads the file. A missing file gives an empty file and true; a file
    // that exists but cannot be read gives false, and save() then refuses
    // to overwrite it.
    bool load(QString *error = nullptr);
    // Writes through a temporary file, so a failure leaves the old file whole.
    bool save(QString *error = nullptr) const;
    bool unreadable() const { return m_unreadable; }

    bool contains(const QString &section, const QString &key) const;
    // *found (optional) tells an empty value from a missing key.
    QString value(const QString &section, const QString &key, const QString &fallback = QString(),
                  bool *found = nullptr) const;
    // Replaces the first line of the key in place, or adds one after the last
    // line of the section (the section is added at the end when missing).
    void setValue(const QString &section, const QString &key, const QString &value);
    // Removes every line of the key; true when there was one.
    bool remove(const QString &section, const QString &key);
    // The keys of a section in file order, each once.
    QStringList keys(const QString &section) const;
    QStringList sections() const;

    // The escaping rules above, for tests and callers that show raw lines.
    static QString escapeKey(const QString &key);
    static QString escapeValue(const QString &value);
    // Splits an unescaped line; false when it has no unescaped "=".
    static bool splitLine(const QString &line, QString *key, QString *value);

private:
    struct Line {
        QByteArray raw; // exactly as read, without the line ending
        QString section; // for a key line and a section header: its section
        QString key;
        QString value;
        enum Kind { Other, Section, Key } kind = Other;
    };
    int findKey(const QString &section, const QString &key) const;

    QString m_path;
    QVector<Line> m_lines;
    QByteArray m_eol = "\n";
    bool m_bom = false;
    bool m_unreadable = false;
};

} // namespace orv
