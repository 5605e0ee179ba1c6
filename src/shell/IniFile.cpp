/*
 * Keeps an INI file as its list of lines, so a load and save pass comments, blank lines, a
 * byte-order mark and the line ending through unchanged. load sorts each line into a key, a
 * section header or other text. The readers scan that list. setValue builds raw bytes only for the
 * lines it writes, and remove deletes lines. Keys and values escape =, backslash, newline and
 * carriage return with a backslash.
 */
#include "IniFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSet>

namespace orv {

namespace {

// The UTF-8 byte-order mark, remembered by load and written back by save.
const QByteArray kBom("\xEF\xBB\xBF");

bool escapable(QChar c)
{
    return c == QLatin1Char('=') || c == QLatin1Char('\\') || c == QLatin1Char('n') || c == QLatin1Char('r');
}

QString escape(const QString &text, bool escapeEquals)
{
    QString out;
    out.reserve(text.size() + 4);
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char('\\')) {
            const bool atEnd = i + 1 == text.size();
            // A backslash is doubled only where it would otherwise read as an escape: before =, a
            // backslash, n or r, or at the end, where the = after a key follows it. So C:\new
            // becomes C:\\new, while C:\dir stays as it is.
            out += (atEnd || escapable(text[i + 1])) ? QStringLiteral("\\\\") : QStringLiteral("\\");
        } else if (c == QLatin1Char('=') && escapeEquals) {
            out += QStringLiteral("\\=");
        } else if (c == QLatin1Char('\n')) {
            out += QStringLiteral("\\n");
        } else if (c == QLatin1Char('\r')) {
            out += QStringLiteral("\\r");
        } else {
            out += c;
        }
    }
    return out;
}

// Reads from `from` up to an unescaped "=" (when stopAtEquals) or the end;
// returns where it stopped.
int unescape(const QString &line, int from, bool stopAtEquals, QString *out)
{
    int i = from;
    while (i < line.size()) {
        const QChar c = line[i];
        // A backslash before any other character, or last on the line, is kept as text.
        if (c == QLatin1Char('\\') && i + 1 < line.size() && escapable(line[i + 1])) {
            const QChar e = line[i + 1];
            *out += e == QLatin1Char('n') ? QChar(QLatin1Char('\n')) : e == QLatin1Char('r') ? QChar(QLatin1Char('\r')) : e;
            i += 2;
            continue;
        }
        if (c == QLatin1Char('=') && stopAtEquals)
            return i;
        *out += c;
        ++i;
    }
    return i;
}

} // namespace

QString IniFile::escapeKey(const QString &key)
{
    return escape(key, true);
}

QString IniFile::escapeValue(const QString &value)
{
    return escape(value, false);
}

bool IniFile::splitLine(const QString &line, QString *key, QString *value)
{
    QString k;
    // Only a line with an unescaped = is a key line; for any other line the caller decides between
    // a section and plain text.
    const int at = unescape(line, 0, true, &k);
    if (at >= line.size())
        return false;
    QString v;
    unescape(line, at + 1, false, &v);
    if (key)
        *key = k;
    if (value)
        *value = v;
    return true;
}

bool IniFile::load(QString *error)
{
    m_lines.clear();
    m_eol = "\n";
    m_bom = false;
    m_unreadable = false;
    const QFileInfo fi(m_path);
    // A missing file counts as empty and writable: load succeeds and save will create it.
    if (m_path.isEmpty() || !fi.exists())
        return true;
    QFile f(m_path);
    if (fi.isDir() || !f.open(QIODevice::ReadOnly)) {
        // Marks the file so that save refuses to overwrite content it never read.
        m_unreadable = true;
        if (error)
            *error = QStringLiteral("Cannot read %1: %2").arg(QDir::toNativeSeparators(m_path), f.errorString());
        return false;
    }
    QByteArray bytes = f.readAll();
    if (bytes.startsWith(kBom)) {
        m_bom = true;
        bytes.remove(0, kBom.size());
    }
    const int firstLf = int(bytes.indexOf('\n'));
    // Only the first line decides the line ending; if it ends in CRLF, the whole file is saved
    // with CRLF.
    if (firstLf > 0 && bytes[firstLf - 1] == '\r')
        m_eol = "\r\n";
    QList<QByteArray> raws = bytes.split('\n');
    if (!raws.isEmpty() && raws.last().isEmpty())
        raws.removeLast(); // the file's final line ending
    QString section;
    for (QByteArray &raw : raws) {
        if (raw.endsWith('\r'))
            raw.chop(1);
        Line line;
        line.raw = raw;
        const QString text = QString::fromUtf8(raw);
        const QString trimmed = text.trimmed();
        QString key, value;
        // Keys are tested before headers, so a line with an unescaped =, even inside brackets, is
        // a key. Keys that come before any header belong to the empty section.
        if (splitLine(text, &key, &value)) {
            line.kind = Line::Key;
            line.section = section;
            line.key = key;
            line.value = value;
        } else if (trimmed.startsWith(QLatin1Char('[')) && trimmed.endsWith(QLatin1Char(']'))) {
            // The brackets are stripped but inner spaces are kept: "[ Main ]" gives the section "
            // Main ".
            section = trimmed.mid(1, trimmed.size() - 2);
            line.kind = Line::Section;
            line.section = section;
        }
        m_lines << line;
    }
    return true;
}

bool IniFile::save(QString *error) const
{
    auto fail = [&](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    if (m_path.isEmpty())
        return fail(QStringLiteral("No file name was given"));
    if (m_unreadable)
        return fail(QStringLiteral("%1 could not be read, so it is not overwritten").arg(QDir::toNativeSeparators(m_path)));
    const QFileInfo fi(m_path);
    if (!QDir().mkpath(fi.absolutePath()))
        return fail(QStringLiteral("Cannot create the folder %1").arg(QDir::toNativeSeparators(fi.absolutePath())));
    QByteArray bytes;
    if (m_bom)
        bytes += kBom;
    for (const Line &l : m_lines) {
        // Each line is written from its raw bytes, and every line, the last included, gets the
        // line ending.
        bytes += l.raw;
        bytes += m_eol;
    }
    QSaveFile f(m_path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit())
        return fail(QStringLiteral("Cannot write %1: %2").arg(QDir::toNativeSeparators(m_path), f.errorString()));
    return true;
}

int IniFile::findKey(const QString &section, const QString &key) const
{
    for (int i = 0; i < m_lines.size(); ++i) {
        const Line &l = m_lines[i];
        // Section and key names compare with case, and the first matching line wins.
        if (l.kind == Line::Key && l.section == section && l.key == key)
            return i;
    }
    return -1;
}

bool IniFile::contains(const QString &section, const QString &key) const
{
    return findKey(section, key) >= 0;
}

QString IniFile::value(const QString &section, const QString &key, const QString &fallback, bool *found) const
{
    const int i = findKey(section, key);
    if (found)
        *found = i >= 0;
    return i >= 0 ? m_lines[i].value : fallback;
}

void IniFile::setValue(const QString &section, const QString &key, const QString &value)
{
    Line line;
    line.kind = Line::Key;
    line.section = section;
    line.key = key;
    line.value = value;
    line.raw = (escapeKey(key) + QLatin1Char('=') + escapeValue(value)).toUtf8();

    const int existing = findKey(section, key);
    if (existing >= 0) {
        // Only the first match is replaced; later duplicates stay, and value() still reads the
        // first.
        m_lines[existing] = line;
        return;
    }
    int header = -1;
    for (int i = 0; i < m_lines.size() && header < 0; ++i)
        if (m_lines[i].kind == Line::Section && m_lines[i].section == section)
            header = i;
    if (header < 0) {
        Line head;
        head.kind = Line::Section;
        head.section = section;
        head.raw = (QLatin1Char('[') + section + QLatin1Char(']')).toUtf8();
        // A section that is missing is appended, with its header, at the end of the file.
        m_lines << head << line;
        return;
    }
    // After the section's last line that is not blank.
    int at = header;
    // For [A] holding a=1, then a blank line, then [B], the new key goes right after a=1, before
    // the blank line.
    for (int i = header + 1; i < m_lines.size() && m_lines[i].kind != Line::Section; ++i)
        if (!m_lines[i].raw.trimmed().isEmpty())
            at = i;
    m_lines.insert(at + 1, line);
}

bool IniFile::remove(const QString &section, const QString &key)
{
    bool removed = false;
    // Walks backwards so a removal does not shift the lines still to be checked; every duplicate
    // of the key goes.
    for (int i = int(m_lines.size()) - 1; i >= 0; --i) {
        const Line &l = m_lines[i];
        if (l.kind == Line::Key && l.section == section && l.key == key) {
            m_lines.remove(i);
            removed = true;
        }
    }
    return removed;
}

QStringList IniFile::keys(const QString &section) const
{
    QStringList out;
    QSet<QString> seen;
    for (const Line &l : m_lines) {
        // Each key is listed once, in the order of its first line.
        if (l.kind == Line::Key && l.section == section && !seen.contains(l.key)) {
            seen.insert(l.key);
            out << l.key;
        }
    }
    return out;
}

QStringList IniFile::sections() const
{
    QStringList out;
    // A section whose header appears twice is listed once.
    for (const Line &l : m_lines)
        if (l.kind == Line::Section && !out.contains(l.section))
            out << l.section;
    return out;
}

} // namespace orv
