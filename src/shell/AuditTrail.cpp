/*
 * Keeps a hash-chained audit trail. Each appended row takes the next Seq after the newest stored
 * row and that row's Hash as its PrevHash. Its own Hash is a SHA-256 over its length-prefixed
 * UTF-8 fields. The new row's "Seq Hash" is written into the FileSecurity AuditHead row in the
 * same transaction, and ReadAuditHead parses it back. AuditSummary builds the Summary text from
 * JSON values, reporting only the values that differ. AppendAudit requires an open transaction,
 * AuditOwnTransaction opens one when none is running, and AuditSettings compares the stored
 * settings with the new ones.
 */
#include "AuditTrail.h"

#include "Books.h"
#include "store/Codecs.h"
#include "store/Cursor.h"
#include "store/DataFolder.h"
#include "store/Database.h"
#include "store/Settings.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QJsonArray>
#include <QSqlError>
#include <QSqlQuery>
#include <QSysInfo>

namespace orv {

namespace {

// Indexed by the AuditAction number, so the order must match the enum: auditActionFromName turns
// an index straight back into an AuditAction.
const char *const kActionNames[kAuditActionCount] = {
    "save", "modify", "delete", "login", "failed login", "backup", "restore", "check", "repair", "close",
};

// Upper length of the Summary text; longer summaries are shortened by cut.
constexpr int kSummarySize = 2000;

QString table(Database &db) { return db.quote(QLatin1String(DataFolder::kAuditTable)); }

const QString kSecurityTable = QStringLiteral("FileSecurity");
constexpr const char *kHeadName = "AuditHead";

// Inside the append's transaction, so the head and the row commit together.
bool writeHead(Database &db, const AuditRow &r, QString *error)
{
    // A database without FileSecurity keeps no head, and the append still succeeds.
    if (!db.tableExists(kSecurityTable))
        return true;
    // For example, seq 12 with hash "ab12" is stored as "12 ab12". ReadAuditHead splits this value
    // on the single space, and a hex hash holds no spaces.
    const QString value = QStringLiteral("%1 %2").arg(r.seq).arg(r.hash);
    QSqlQuery *q = db.prepared(QStringLiteral("UPDATE %1 SET %2 = ? WHERE %3 = ?")
                                   .arg(db.quote(kSecurityTable), db.quote(QStringLiteral("Value")),
                                        db.quote(QStringLiteral("Name"))),
                               error);
    if (!q)
        return false;
    q->bindValue(0, value);
    q->bindValue(1, QLatin1String(kHeadName));
    if (!q->exec()) {
        if (error)
            *error = q->lastError().text();
        return false;
    }
    // The row count must be read before finish(). Zero means no AuditHead row exists yet, so the
    // code falls through and inserts one through a cursor.
    const int updated = q->numRowsAffected();
    q->finish();
    db.touch(kSecurityTable);
    if (updated > 0)
        return true;
    Cursor c(db, kSecurityTable, QStringLiteral("NameIdx"));
    if (c.open() && c.insert() && c.setValue(QStringLiteral("Name"), QLatin1String(kHeadName))
        && c.setValue(QStringLiteral("Value"), value) && c.post())
        return true;
    if (error)
        *error = c.lastError();
    return false;
}

} // namespace

// The order must match the ten values bound in AppendAudit's INSERT.
QString auditColumns(Database &db)
{
    QStringList c;
    for (const char *n : {"Seq", "Time", "Station", "UserName", "Action", "Kind", "Number", "Summary", "PrevHash",
                          "Hash"})
        c << db.quote(QLatin1String(n));
    return c.join(QLatin1String(", "));
}

namespace {

// The result never exceeds size. For example, a 70-character host name cut to 64 becomes its first
// 61 characters plus "...".
QString cut(const QString &text, int size)
{
    if (text.size() <= size)
        return text;
    return text.left(size - 3) + QStringLiteral("...");
}

} // namespace

QString auditActionName(AuditAction action)
{
    const int i = int(action);
    // A number outside the table is returned as its digits, for example 12 becomes "12".
    return i >= 0 && i < kAuditActionCount ? QLatin1String(kActionNames[i]) : QString::number(i);
}

bool auditActionFromName(const QString &name, AuditAction *out)
{
    // The match ignores case, so "Failed Login" finds FailedLogin. On no match *out is left
    // untouched.
    for (int i = 0; i < kAuditActionCount; ++i)
        if (name.compare(QLatin1String(kActionNames[i]), Qt::CaseInsensitive) == 0) {
            *out = AuditAction(i);
            return true;
        }
    return false;
}

// Each part is preceded by its length, so no text can pass for two.
void AuditRowHasher::add(QByteArrayView utf8)
{
    // "abc" is added as "3:abc". So "ab" then "c" gives "2:ab1:c", while "a" then "bc" gives
    // "1:a2:bc".
    m_data += QByteArray::number(utf8.size());
    m_data += ':';
    m_data += utf8;
}

QByteArray AuditRowHasher::hex()
{
    const QByteArray h = QCryptographicHash::hash(m_data, QCryptographicHash::Sha256).toHex();
    // Clearing the buffer lets one hasher be reused for the next row.
    m_data.clear();
    return h;
}

QString auditRowHash(const AuditRow &r)
{
    AuditRowHasher h;
    // Hash itself is not fed in, and the action goes in as its decimal number. This order must
    // stay as the header lists it, or stored hashes stop matching.
    for (const QString &s : {QString::number(r.seq), r.time, r.station, r.user, QString::number(r.action), r.kind,
                             r.number, r.summary, r.prevHash})
        h.add(s.toUtf8());
    return QString::fromLatin1(h.hex());
}

// ---- summaries ----------------------------------------------------------------------

QString AuditSummary::value(const QJsonValue &v)
{
    switch (v.type()) {
    case QJsonValue::Double: {
        const double d = v.toDouble();
        // Fifteen significant digits in 'g' form: 0.1 gives "0.1", 1e20 gives "1e+20".
        return QString::number(d, 'g', 15);
    }
    case QJsonValue::Bool: return v.toBool() ? QStringLiteral("yes") : QStringLiteral("no");
    case QJsonValue::String: return v.toString();
    case QJsonValue::Array: {
        QStringList parts;
        for (const QJsonValue &e : v.toArray())
            parts << value(e);
        return QLatin1Char('[') + parts.join(QLatin1Char(',')) + QLatin1Char(']');
    }
    case QJsonValue::Null:
    case QJsonValue::Undefined: return QString();
    // Objects fall here and are shown only as "...".
    default: return QStringLiteral("...");
    }
}

QString AuditSummary::day(double dayCount)
{
    // A zero day count stands for no date and gives an empty text.
    if (dayCount == 0)
        return QString();
    return fromDateTimeDouble(dayCount).date().toString(Qt::ISODate);
}

void AuditSummary::note(const QString &text)
{
    if (!text.isEmpty())
        m_parts << text;
}

void AuditSummary::set(const QString &name, const QJsonValue &v)
{
    m_parts << name + QLatin1Char(' ') + value(v);
}

void AuditSummary::change(const QString &name, const QJsonValue &before, const QJsonValue &after)
{
    // Equal values add nothing, so changes and changesJson record only differences.
    if (before == after)
        return;
    m_parts << name + QLatin1Char(' ') + value(before) + QStringLiteral(" -> ") + value(after);
}

void AuditSummary::changesJson(const QString &path, const QJsonValue &before, const QJsonValue &after)
{
    if (before == after)
        return;
    if (before.isObject() && after.isObject()) {
        const QJsonObject a = before.toObject(), b = after.toObject();
        // Takes the keys of before, then the keys found only in after. A key missing on one side
        // reads as Undefined, which value() renders empty.
        QStringList keys = a.keys();
        for (const QString &k : b.keys())
            if (!a.contains(k))
                keys << k;
        for (const QString &k : std::as_const(keys))
            changesJson(path.isEmpty() ? k : path + QLatin1Char('.') + k, a.value(k), b.value(k));
        return;
    }
    if (before.isArray() && after.isArray()) {
        const QJsonArray a = before.toArray(), b = after.toArray();
        // Runs to the longer array, and at() past the end gives Undefined. For example, path "a"
        // with [1,2] becoming [1,3,4] gives "a[1] 2 -> 3; a[2]  -> 4".
        for (qsizetype i = 0; i < std::max(a.size(), b.size()); ++i)
            changesJson(path + QStringLiteral("[%1]").arg(i), a.at(i), b.at(i));
        return;
    }
    // Scalars, and values whose types differ, are reported as one change.
    change(path, before, after);
}

QString AuditSummary::text() const
{
    return m_parts.join(QStringLiteral("; "));
}

// ---- writing ----------------------------------------------------------------------------

bool AppendAudit(Database &db, const QString &user, const AuditChange &change, QString *error)
{
    auto failed = [error](const QString &m) {
        if (error)
            *error = m;
        return false;
    };
    // Only the save lock keeps the chain single between stations.
    if (!db.inTransaction())
        return failed(QStringLiteral("An audit row is written only inside a save"));
    QVariantList last;
    QString err;
    // Reads the newest row by Seq; an empty result means the trail is empty.
    if (!db.queryRow(QStringLiteral("SELECT %1, %2 FROM %3 ORDER BY %1 DESC LIMIT 1")
                         .arg(db.quote(QStringLiteral("Seq")), db.quote(QStringLiteral("Hash")), table(db)),
                     {}, &last, &err))
        return failed(err);
    AuditRow r;
    // The first row gets Seq 1 and an empty PrevHash.
    r.seq = last.isEmpty() ? 1 : last[0].toInt() + 1;
    r.time = QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs);
    r.station = cut(QSysInfo::machineHostName(), 64);
    r.user = cut(user, 50);
    r.action = int(change.action);
    r.kind = cut(change.kind, 30);
    r.number = cut(change.number, 50);
    r.summary = cut(change.summary, kSummarySize);
    r.prevHash = last.isEmpty() ? QString() : last[1].toString();
    // Computed only after PrevHash and every other field has been set and cut, because cutting
    // changes what is hashed.
    r.hash = auditRowHash(r);
    // A null text would be bound as NULL.
    auto text = [](const QString &s) { return s.isNull() ? QStringLiteral("") : s; };
    // The Seq is given, not drawn: a sequence would leave gaps on a roll-back.
    if (!db.exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)").arg(table(db), auditColumns(db)),
                 &err,
                 {r.seq, r.time, text(r.station), text(r.user), r.action, text(r.kind), text(r.number),
                  text(r.summary), text(r.prevHash), r.hash}))
        return failed(err);
    db.touch(QLatin1String(DataFolder::kAuditTable));
    // If this fails, the row stays inserted but false is returned, and rolling back the
    // transaction is left to the caller.
    if (!writeHead(db, r, &err))
        return failed(err);
    return true;
}

bool ReadAuditHead(Database &db, AuditHead *head, QString *error)
{
    *head = AuditHead();
    if (!db.tableExists(kSecurityTable))
        return true;
    QVariantList row;
    if (!db.queryRow(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?")
                         .arg(db.quote(QStringLiteral("Value")), db.quote(kSecurityTable),
                              db.quote(QStringLiteral("Name"))),
                     {QLatin1String(kHeadName)}, &row, error))
        return false;
    if (row.isEmpty())
        return true;
    const QStringList parts = row[0].toString().split(QLatin1Char(' '));
    // "12 ab12" gives seq 12 and hash "ab12". A non-numeric Seq such as "x ab12" clears ok and
    // marks the head damaged.
    bool ok = parts.size() == 2;
    head->seq = ok ? parts[0].toInt(&ok) : 0;
    head->known = true;
    head->damaged = !ok;
    head->hash = parts[1];
    return true;
}

bool AppendAudit(Books &books, const AuditChange &change)
{
    QString err;
    if (AppendAudit(books.db(), books.userName(), change, &err))
        return true;
    // The error text is only logged here; the caller sees just false.
    qWarning("Cannot write the audit row: %s", qPrintable(err));
    return false;
}

bool AuditSettings(Database &db, const QString &user, const QString &dataPath, const Settings &after, QString *error,
                   const QString &note)
{
    // Reads the settings currently stored, so this must run before the new ones are written in the
    // same transaction.
    Settings before;
    if (!before.load(db, dataPath, error))
        return false;
    AuditSummary s;
    s.note(note);
    s.note(settingsChangeText(db, before, after));
    // Logged as a Modify of kind Settings with an empty number. Empty note or change texts are
    // skipped by note().
    return AppendAudit(db, user, {AuditAction::Modify, QLatin1String(audit::kSettings), QString(), s.text()}, error);
}

QString settingsChangeText(Database &db, const Settings &before, const Settings &after)
{
    QJsonObject was = before.toJson(db), now = after.toJson(db);
    // Always the open folder, whatever a record held.
    was.remove(QStringLiteral("DataPath"));
    now.remove(QStringLiteral("DataPath"));
    AuditSummary s;
    // An empty path leaves top-level keys bare, nested ones joined by "." and array items as
    // "[i]".
    s.changesJson(QString(), was, now);
    return s.text();
}

bool AuditSettings(Books &books, const Settings &after)
{
    QString err;
    if (AuditSettings(books.db(), books.userName(), books.dataPath(), after, &err))
        return true;
    qWarning("Cannot write the audit row: %s", qPrintable(err));
    return false;
}

bool AuditOwnTransaction(Database &db, const QString &user, const AuditChange &change, QString *error)
{
    // Returns false without setting *error when the database is read-only or has no trail table.
    if (db.isReadOnly() || !db.tableExists(QLatin1String(DataFolder::kAuditTable)))
        return false;
    // Joins the caller's transaction and leaves the commit to the caller.
    if (db.inTransaction())
        return AppendAudit(db, user, change, error);
    if (!db.startTransaction(error))
        return false;
    if (!AppendAudit(db, user, change, error)) {
        // Rolled back so that a partial row or head is not kept.
        db.rollback();
        return false;
    }
    return db.commit(error);
}

} // namespace orv
