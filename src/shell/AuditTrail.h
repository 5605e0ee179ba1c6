#pragma once

#include "store/RecordBinding.h"

#include <QDate>
#include <QJsonValue>
#include <QString>
#include <QStringList>

#include <functional>

namespace orv {

class Books;
class Database;
class Settings;

// What a row of the audit trail records. The numbers are stored: never
// renumber them.
enum class AuditAction : int {
    Save = 0,
    Modify = 1,
    Delete = 2,
    Login = 3,
    FailedLogin = 4,
    Backup = 5,
    Restore = 6,
    Check = 7,
    Repair = 8,
    Close = 9,
};
constexpr int kAuditActionCount = 10;
// "save", "modify", "delete", "login", "failed login", ...
QString auditActionName(AuditAction action);
bool auditActionFromName(const QString &name, AuditAction *out);

// The document kinds as the trail names them.
namespace audit {
constexpr const char *kEntry = "Entry";
constexpr const char *kPayment = "Payment";
constexpr const char *kInvoice = "Invoice";
constexpr const char *kGold = "Gold";
constexpr const char *kItem = "Item";
constexpr const char *kProduct = "Product";
constexpr const char *kAccount = "Account";
constexpr const char *kSettings = "Settings";
constexpr const char *kUser = "User";
} // namespace audit

// One change as its whole-document operation describes it.
struct AuditChange {
    AuditAction action = AuditAction::Save;
    QString kind;
    QString number; // document number or card code
    QString summary;
};

// A stored row of the trail.
struct AuditRow {
    int seq = 0;
    QString time; // UTC, yyyy-MM-ddTHH:mm:ss.zzzZ
    QString station;
    QString user;
    int action = 0;
    QString kind;
    QString number;
    QString summary;
    QString prevHash;
    QString hash;
};

// SHA-256 (hex) over the row's content and its PrevHash: what Hash must hold.
QString auditRowHash(const AuditRow &row);
// The same hash fed field by field as UTF-8 (Seq, Time, Station, UserName,
// Action, Kind, Number, Summary, PrevHash), for readers that hold bytes.
class AuditRowHasher {
public:
    void add(QByteArrayView utf8);
    QByteArray hex();

private:
    QByteArray m_data;
};

// Short, deterministic texts for a summary: "Name old -> new; ..." for a
// modify, "Name value, ..." for a save or delete.
class AuditSummary {
public:
    static QString value(const QJsonValue &v);
    static QString day(double dayCount);

    void note(const QString &text);
    void set(const QString &name, const QJsonValue &v);
    void change(const QString &name, const QJsonValue &before, const QJsonValue &after);
    // Every named field whose value differs; an empty list means every bound
    // field but `skip`.
    template <typename R>
    void changes(const RecordBinding<R> &b, const R &before, const R &after, const QStringList &names = {},
                 const QStringList &skip = {})
    {
        const QStringList all = names.isEmpty() ? b.names() : names;
        const QJsonObject was = b.toJson(before, all);
        const QJsonObject now = b.toJson(after, all);
        for (const QString &n : all)
            if (!skip.contains(n))
                change(n, was.value(n), now.value(n));
    }
    template <typename R>
    void fields(const RecordBinding<R> &b, const R &r, const QStringList &names)
    {
        const QJsonObject o = b.toJson(r, names);
        for (const QString &n : names)
            if (o.contains(n))
                set(n, o.value(n));
    }
    // Objects and arrays member by member: "carats[2].salePrice 100 -> 110".
    void changesJson(const QString &path, const QJsonValue &before, const QJsonValue &after);
    void setDay(const QString &name, double dayCount) { set(name, day(dayCount)); }
    void changeDay(const QString &name, double before, double after) { change(name, day(before), day(after)); }
    bool isEmpty() const { return m_parts.isEmpty(); }
    QString text() const;

private:
    QStringList m_parts;
};

// Appends one row inside the caller's open transaction, which holds the save
// lock (SQLite BEGIN IMMEDIATE, PostgreSQL's advisory lock), so stations
// append to one chain. Rows are never changed or removed.
bool AppendAudit(Database &db, const QString &user, const AuditChange &change, QString *error = nullptr);
// The same for the books' user; a failure shows "Error in save record"
// when the caller rolls back.
bool AppendAudit(Books &books, const AuditChange &change);
// The row of a settings save, inside its transaction and before the
// settings are written: every member that differs from the stored ones.
bool AuditSettings(Database &db, const QString &user, const QString &dataPath, const Settings &after,
                   QString *error = nullptr, const QString &note = {});
bool AuditSettings(Books &books, const Settings &after);
QString settingsChangeText(Database &db, const Settings &before, const Settings &after);
// The trail's columns in stored order, quoted for `db`.
QString auditColumns(Database &db);

// The newest row written, kept beside the trail (FileSecurity "AuditHead"):
// a chain vouches only for the rows before each row, so without it the newest
// rows could be removed, or a well-formed row added after them, unseen.
struct AuditHead {
    bool known = false; // false on trails written before the head was kept
    bool damaged = false; // present but not "Seq Hash"
    int seq = 0;
    QString hash;
};
bool ReadAuditHead(Database &db, AuditHead *head, QString *error = nullptr);

// A row in a small transaction of its own (logins): false when it could
// not be written.
bool AuditOwnTransaction(Database &db, const QString &user, const AuditChange &change, QString *error = nullptr);

} // namespace orv
