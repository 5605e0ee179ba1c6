/*
 * Keeps the translation dictionary held in an IniFile and adds the source texts it lacks as they
 * are asked for. Before each write it re-reads the file, so another run's additions survive. A
 * file that became unreadable sets m_keepOffDisk, which blocks every later write until the next
 * load. Also holds tabField and the check-list helpers, which keep per-window checkbox states as
 * "ItemN" keys in their own INI section and rewrite only that section.
 */
#include "Translator.h"

#include <QSet>

namespace orv {

namespace {

bool latinLetter(QChar c)
{
    // ASCII letters only: an accented or Arabic first character makes a text not addable.
    return (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || (c >= QLatin1Char('a') && c <= QLatin1Char('z'));
}

bool asciiDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

QString english() { return QString::fromLatin1(Translator::kEnglish); }
QString arabicSection() { return QString::fromLatin1(Translator::kArabic); }

} // namespace

Translator::Translator(const QString &path, Books::Language language)
    : m_language(language)
{
    load(path);
}

bool Translator::load(const QString &path, QString *error)
{
    m_ini.setPath(path);
    m_lastError.clear();
    // A fresh load lifts the write block set when a re-read failed.
    m_keepOffDisk = false;
    if (!m_ini.load(&m_lastError)) {
        if (error)
            *error = m_lastError;
        return false;
    }
    return true;
}

std::function<QString(const QString &)> Translator::function()
{
    // The lambda captures this, so every call after the Translator is destroyed is undefined.
    return [this](const QString &text) { return translate(text); };
}

bool Translator::addable(const QString &text)
{
    if (text.isEmpty())
        return false;
    const QChar c = text[0];
    // A menu mnemonic counts by the letter after it: "&File" is added, "&1" and a lone "&" are
    // not.
    if (c == QLatin1Char('&'))
        return text.size() > 1 && latinLetter(text[1]);
    return latinLetter(c) || asciiDigit(c);
}

QString Translator::translate(const QString &text)
{
    if (text.isEmpty())
        return text;
    // In Arabic "-" passes through unchanged, though as a non-letter it would not be added anyway.
    if (arabic() && text == QLatin1String("-"))
        return text;
    const QString section = arabic() ? arabicSection() : english();
    bool found = false;
    // The found flag tells a key stored with an empty value, which is returned as empty, from a
    // missing key.
    const QString v = m_ini.value(section, text, QString(), &found);
    if (found)
        return v;
    if (!addable(text))
        return text;
    // In Arabic a new entry is starred: "Save" becomes "*Save*" until someone translates it. In
    // English it maps to itself.
    const QString added = arabic() ? QLatin1Char('*') + text + QLatin1Char('*') : text;
    // Re-reading first lets a text another run already added win over a fresh default.
    if (refreshFromDisk()) {
        const QString onDisk = m_ini.value(section, text, QString(), &found);
        if (found)
            return onDisk;
    }
    m_ini.setValue(section, text, added);
    // A failed write is not reported here. The text is still returned and the error stays in
    // lastError.
    write(nullptr);
    return added;
}

bool Translator::refreshFromDisk()
{
    // A path-less or unreadable dictionary is not re-read. The in-memory copy stays as it is.
    if (m_ini.path().isEmpty() || m_ini.unreadable())
        return false;
    IniFile disk(m_ini.path());
    if (!disk.load()) {
        m_keepOffDisk = true; // became unreadable: never overwrite it
        return false;
    }
    // The in-memory dictionary is replaced wholesale by the file's content.
    m_ini = disk;
    return true;
}

bool Translator::write(QString *error)
{
    m_lastError.clear();
    // While writes are blocked the call fails with its own message, even though the file is left
    // untouched.
    if (m_keepOffDisk)
        m_lastError = QStringLiteral("The dictionary file could not be read, so it is not overwritten");
    else if (m_ini.save(&m_lastError))
        return true;
    if (error)
        *error = m_lastError;
    return false;
}

QVector<Translator::Entry> Translator::entries() const
{
    QVector<Entry> out;
    // A source present in both sections yields one entry, so seen skips the second visit.
    QSet<QString> seen;
    const QString en = english();
    const QString ar = arabicSection();
    auto add = [&](const QString &source) {
        if (seen.contains(source))
            return;
        seen.insert(source);
        Entry e;
        e.source = source;
        e.english = m_ini.value(en, source, QString(), &e.inEnglish);
        e.arabic = m_ini.value(ar, source, QString(), &e.inArabic);
        out << e;
    };
    for (const QString &k : m_ini.keys(en))
        add(k);
    for (const QString &k : m_ini.keys(ar))
        add(k);
    return out;
}

bool Translator::setEntry(const QString &source, const QString &englishText, const QString &arabicText, QString *error)
{
    if (source.isEmpty()) {
        m_lastError = QStringLiteral("A dictionary entry needs its source text");
        if (error)
            *error = m_lastError;
        return false;
    }
    // Whether the re-read worked or not, the change is applied and a write is attempted.
    refreshFromDisk();
    m_ini.setValue(english(), source, englishText);
    m_ini.setValue(arabicSection(), source, arabicText);
    return write(error);
}

bool Translator::removeEntry(const QString &source, QString *error)
{
    refreshFromDisk();
    m_ini.remove(english(), source);
    m_ini.remove(arabicSection(), source);
    return write(error);
}

QString tabField(const QString &text, int n, QChar sep)
{
    if (n < 0)
        return QString();
    // Empty fields are kept, so "a\t\tb" with n 1 gives "" and n 2 gives "b".
    const QStringList fields = text.split(sep);
    return n < fields.size() ? fields[n] : QString();
}

namespace {

QString checkListSection(const QString &windowClass, const QString &listName)
{
    return windowClass + QLatin1Char('\\') + listName;
}

QString itemKey(int i)
{
    return QStringLiteral("Item") + QString::number(i);
}

} // namespace

bool saveCheckList(const QString &file, const QString &windowClass, const QString &listName,
                   const QVector<bool> &checked, QString *error)
{
    IniFile ini(file);
    if (!ini.load(error))
        return false;
    const QString section = checkListSection(windowClass, listName);
    // A list that shrank leaves no stale items behind.
    for (const QString &key : ini.keys(section)) {
        bool isNumber = false;
        // Only keys of the form "Item<number>" count. "ItemsCount" fails the number test and is
        // kept. With 5 states, "Item7" is removed.
        const int i = key.startsWith(QLatin1String("Item")) ? key.mid(4).toInt(&isNumber) : -1;
        if (isNumber && (i < 0 || i >= checked.size()))
            ini.remove(section, key);
    }
    // Written after the stale items are removed, then one key per state, from Item0 on.
    ini.setValue(section, QStringLiteral("ItemsCount"), QString::number(checked.size()));
    for (int i = 0; i < checked.size(); ++i)
        ini.setValue(section, itemKey(i), checked[i] ? QStringLiteral("1") : QStringLiteral("0"));
    return ini.save(error);
}

QVector<bool> loadCheckList(const QString &file, const QString &windowClass, const QString &listName, int count)
{
    // A negative count gives an empty list, and every item defaults to checked.
    return loadCheckList(file, windowClass, listName, QVector<bool>(qMax(0, count), true));
}

QVector<bool> loadCheckList(const QString &file, const QString &windowClass, const QString &listName,
                            const QVector<bool> &defaults)
{
    QVector<bool> out = defaults;
    IniFile ini(file);
    // A missing or unreadable file leaves every item at its default.
    if (!ini.load())
        return out;
    const QString section = checkListSection(windowClass, listName);
    for (int i = 0; i < out.size(); ++i) {
        bool found = false;
        const QString v = ini.value(section, itemKey(i), QString(), &found);
        bool isNumber = false;
        // Any whole number counts: "2" checks, " 0 " unchecks, and "yes" keeps the default.
        const int n = v.trimmed().toInt(&isNumber);
        if (found && isNumber)
            out[i] = n != 0;
    }
    return out;
}

} // namespace orv
