/*
 * Keeps the user table, login checks, the maintenance password and the station's calculator
 * setting for an open data folder. A stored password with the argon2id prefix is verified with
 * libsodium. Any other non-empty value is clear text, matched as typed and rehashed at the next
 * successful login. An unreadable user table refuses every login, an empty one admits anybody with
 * full rights, and only a filled one checks names and passwords. Each change from the Security
 * window runs as a Cursor callback inside runSave and ends by appending an audit line.
 */
#include "Users.h"

#include "AuditTrail.h"

#include "Books.h"
#include "store/Prompt.h"
#include "Rights.h"
#include "store/Cursor.h"
#include "store/DataFolder.h"
#include "store/SaveGuard.h"

#include <QProcess>
#include <QSettings>
#include <QStandardPaths>

#include <sodium.h>

namespace orv::users {

namespace {

const QString kUsr = QStringLiteral("FileUsr");
const QString kSecurity = QStringLiteral("FileSecurity");
const QString kNameIdx = QStringLiteral("NameIdx");
const QString kUserName = QStringLiteral("UserName");
const QString kPassword = QStringLiteral("Password");
const QString kPermissions = QStringLiteral("Permissions");
const QString kMaintenanceSetting = QStringLiteral("MaintenancePassword");
// Only values starting with this prefix are treated as hashes. Any other stored value is clear
// text.
const char *const kHashPrefix = "$argon2id$";

bool sodiumReady()
{
    // sodium_init runs once per process. It returns 0 on the first call and 1 when already done,
    // so both count as ready; only -1 does not.
    static const bool ready = sodium_init() >= 0;
    return ready;
}

void error(Books &books, const char *text)
{
    // Messages are passed through the translator before they are shown.
    books.prompt().error(books.tr(QString::fromLatin1(text)));
}

constexpr const char *kKeepAdministrator = "At least one user must keep the Users right.";
constexpr const char *kUserNotFound = "User not found.";

UserInfo readUser(const Cursor &c)
{
    UserInfo u;
    u.seq = c.asInt(QStringLiteral("Seq"));
    u.name = c.asString(kUserName);
    // Only whether a password is stored is copied. The stored value itself never leaves this
    // file's cursors.
    u.hasPassword = !c.asString(kPassword).isEmpty();
    u.rights = Permissions::fromBytes(c.asBytes(kPermissions));
    return u;
}

// Whether a user other than `seq` holds the Users right.
bool otherAdministrator(Books &books, int seq)
{
    // An unreadable table lists nobody, so the answer is then false.
    for (const UserInfo &u : listUsers(books))
        if (u.seq != seq && u.rights.has(right::Users))
            return true;
    return false;
}

bool checkName(Books &books, const QString &name)
{
    if (name.isEmpty()) {
        error(books, "Enter user name.");
        return false;
    }
    if (name.size() > kMaxNameLength) {
        error(books, "User name is too long.");
        return false;
    }
    return true;
}

// A hash for a typed password; false (with the message shown) when hashing
// failed, which happens only without memory.
bool hashFor(Books &books, const QString &password, QString *hash)
{
    *hash = hashPassword(password);
    // An empty password legitimately hashes to an empty string (no password). Only a non-empty
    // password with an empty hash means failure.
    if (!password.isEmpty() && hash->isEmpty()) {
        error(books, "The password could not be stored.");
        return false;
    }
    return true;
}

bool readSetting(Books &books, const QString &name, QString *value)
{
    Cursor c(books.db(), kSecurity, kNameIdx);
    // False both when the table cannot be opened and when the setting has no row.
    if (!c.open() || !c.findKey({name}))
        return false;
    *value = c.asString(QStringLiteral("Value"));
    return true;
}

bool writeSetting(Books &books, const QString &name, const QString &value)
{
    // The edit-or-insert runs as one callback handed to runSave and returns false at the first
    // step that fails.
    return runSave(books.db(), books.prompt(), [&] {
        Cursor c(books.db(), kSecurity, kNameIdx);
        if (!c.open())
            return false;
        // Updates an existing row; otherwise inserts one and sets its Name, so each setting keeps
        // a single row.
        if (c.findKey({name})) {
            if (!c.edit())
                return false;
        } else if (!c.insert() || !c.setValue(QStringLiteral("Name"), name)) {
            return false;
        }
        return c.setValue(QStringLiteral("Value"), value) && c.post();
    });
}

// Rights granted and taken away, runs joined: "Rights +12 +90..99 -15".
QString rightsChange(const Permissions &before, const Permissions &after)
{
    QStringList parts;
    // Walks the rights in ascending order and emits one part per run. For example, before {15} and
    // after {12, 90..99} gives "+12 -15 +90..99".
    for (int r = 0; r < Permissions::kRights;) {
        if (before.has(r) == after.has(r)) {
            ++r;
            continue;
        }
        const bool granted = after.has(r);
        int last = r;
        // A run ends where the next right is unchanged or changes the other way, so +3 followed by
        // -4 gives two parts.
        while (last + 1 < Permissions::kRights && before.has(last + 1) != after.has(last + 1)
               && after.has(last + 1) == granted)
            ++last;
        QString part = (granted ? QStringLiteral("+") : QStringLiteral("-")) + QString::number(r);
        if (last > r)
            part += QStringLiteral("..") + QString::number(last);
        parts << part;
        r = last + 1;
    }
    // Empty when nothing changed, which auditUser then leaves out.
    return parts.isEmpty() ? QString() : QStringLiteral("Rights ") + parts.join(QLatin1Char(' '));
}

bool auditUser(Books &books, AuditAction action, const QString &name, const QStringList &what)
{
    QStringList parts = what;
    // Empty parts, such as no rights change or a kept password, are removed so the join leaves no
    // stray "; ".
    parts.removeAll(QString());
    return AppendAudit(books, {action, QLatin1String(audit::kUser), name, parts.join(QStringLiteral("; "))});
}

} // namespace

// ---- passwords ----------------------------------------------------------------

bool isHashed(const QString &stored)
{
    return stored.startsWith(QLatin1String(kHashPrefix));
}

QString hashPassword(const QString &password)
{
    // An empty password, or a libsodium that failed to start, gives an empty string.
    if (password.isEmpty() || !sodiumReady())
        return QString();
    QByteArray typed = password.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    // The result carries its own salt and cost parameters, so verification needs nothing else. The
    // interactive limits keep the login delay short.
    const int rc = crypto_pwhash_str(out, typed.constData(), quint64(typed.size()), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                                     crypto_pwhash_MEMLIMIT_INTERACTIVE);
    // The UTF-8 copy of the typed password is overwritten before it goes out of scope.
    sodium_memzero(typed.data(), size_t(typed.size()));
    return rc == 0 ? QString::fromLatin1(out) : QString();
}

bool passwordMatches(const QString &stored, const QString &typed)
{
    // No stored password: only an empty typed password matches.
    if (stored.isEmpty())
        return typed.isEmpty();
    if (!isHashed(stored))
        return stored == typed; // clear text from before hashing
    // Without libsodium a hashed password can never match.
    if (!sodiumReady())
        return false;
    const QByteArray hash = stored.toLatin1();
    QByteArray text = typed.toUtf8();
    const bool ok = crypto_pwhash_str_verify(hash.constData(), text.constData(), quint64(text.size())) == 0;
    sodium_memzero(text.data(), size_t(text.size()));
    return ok;
}

// ---- login ------------------------------------------------------------------

namespace {

// A table that cannot be read is not an empty one: it must never open the
// folder to everybody.
enum class UserTable { Unreadable, Empty, HasUsers };

// Opening failure, not emptiness, is what marks the table unreadable.
UserTable userTable(Database &db)
{
    Cursor c(db, kUsr);
    if (!c.open())
        return UserTable::Unreadable;
    return c.isEmpty() ? UserTable::Empty : UserTable::HasUsers;
}

UserTable userTable(Books &books)
{
    // A closed folder counts as unreadable, so it never admits anybody.
    return books.isOpen() ? userTable(books.db()) : UserTable::Unreadable;
}

} // namespace

bool hasUsers(Books &books)
{
    // Unreadable counts as having users, so callers still ask for a login.
    return userTable(books) != UserTable::Empty;
}

bool hasUsers(Database &db)
{
    return userTable(db) != UserTable::Empty;
}

bool checkLogin(Database &db, Prompt &prompt, const QString &name, const QString &password, UserInfo *user)
{
    const UserTable table = userTable(db);
    if (table == UserTable::Unreadable)
        return false;
    // An empty table admits any name and password with full permissions and a default UserInfo.
    if (table == UserTable::Empty) {
        *user = UserInfo();
        user->rights = fullPermissions();
        return true;
    }
    Cursor c(db, kUsr, kNameIdx);
    // The name is trimmed but the password is matched exactly as typed.
    if (!c.open() || !c.findKey({name.trimmed()}))
        return false;
    const QString stored = c.asString(kPassword);
    if (!passwordMatches(stored, password))
        return false;
    *user = readUser(c);
    // A successful login with a clear-text password rewrites it as a hash. The save's result does
    // not affect the login.
    if (!stored.isEmpty() && !isHashed(stored)) {
        const QString hash = hashPassword(password);
        // The login stands even when the hash cannot be written: the clear
        // text then stays until the next login converts it.
        if (!hash.isEmpty()) {
            runSave(db, prompt, [&] {
                Cursor w(db, kUsr, kNameIdx);
                // Looks the row up again by the stored name read into user.
                return w.open() && w.findKey({user->name}) && w.edit() && w.setValue(kPassword, hash) && w.post();
            });
        }
    }
    return true;
}

bool login(Books &books, const QString &name, const QString &password)
{
    // Cleared first, so a failed or refused login leaves no earlier user signed in.
    books.clearUser();
    UserInfo user;
    if (!books.isOpen())
        return false;
    const bool ok = checkLoginRecorded(books.db(), books.prompt(), name, password, &user, QString());
    if (!ok)
        return false;
    books.setUser(user.name, user.rights);
    return true;
}

bool checkLoginRecorded(Database &db, Prompt &prompt, const QString &name, const QString &password, UserInfo *user,
                        const QString &via)
{
    const bool ok = checkLogin(db, prompt, name, password, user);
    // Logins are recorded only against a filled user table and an existing audit table, so open
    // access to an empty folder leaves no trail.
    if (userTable(db) != UserTable::HasUsers || !db.tableExists(QLatin1String(DataFolder::kAuditTable)))
        return ok;
    // A failed attempt is recorded under the typed name, trimmed and cut to kMaxNameLength.
    const QString who = ok ? user->name : name.trimmed().left(kMaxNameLength);
    const AuditChange change{ok ? AuditAction::Login : AuditAction::FailedLogin, QLatin1String(audit::kUser), who, via};
    QString err;
    bool recorded = false;
    // A read-only connection cannot write the audit line, so a second Database is opened on the
    // same info in Existing mode for it.
    if (!db.isReadOnly()) {
        recorded = AuditOwnTransaction(db, who, change, &err);
    } else {
        Database writer;
        recorded = writer.open(db.info(), OpenMode::Existing, &err) && AuditOwnTransaction(writer, who, change, &err);
    }
    // Failing to record only logs a warning. The login result is returned unchanged.
    if (!recorded)
        qWarning("Cannot record the login in the audit trail: %s", qPrintable(err));
    return ok;
}

QString lastUserName()
{
    // Read from the per-user QSettings store, not from the data folder.
    return QSettings(QStringLiteral("Norda"), QStringLiteral("Orvanel"))
        .value(QLatin1String(kLastUserNameKey))
        .toString();
}

void rememberUserName(const QString &name)
{
    QSettings(QStringLiteral("Norda"), QStringLiteral("Orvanel")).setValue(QLatin1String(kLastUserNameKey), name);
}

bool confirmAdministrator(Books &books, const QString &name, const QString &password)
{
    const UserTable table = userTable(books);
    if (table == UserTable::Unreadable)
        return false;
    // With a filled table the name must exist, hold the Users right and match the password. An
    // empty table grants the right without checking.
    if (table == UserTable::HasUsers) {
        UserInfo user;
        if (!findUser(books, name, &user) || !user.rights.has(right::Users))
            return false;
        // findUser's UserInfo holds no password, so the row is read again to match it.
        Cursor c(books.db(), kUsr, kNameIdx);
        if (!c.open() || !c.findKey({user.name}) || !passwordMatches(c.asString(kPassword), password))
            return false;
    }
    books.grantRight(right::Users);
    return true;
}

// ---- maintenance password ------------------------------------------------------

bool checkMaintenancePassword(Books &books, const QString &password)
{
    QString stored;
    // With no setting, or an empty one, only the default maintenance password is accepted.
    if (!readSetting(books, kMaintenanceSetting, &stored) || stored.isEmpty())
        return password == QLatin1String(kDefaultMaintenancePassword);
    // A stored value must be a hash. Unlike user passwords, clear text here never matches.
    return isHashed(stored) && passwordMatches(stored, password);
}

bool setMaintenancePassword(Books &books, const QString &password)
{
    if (password.isEmpty()) {
        error(books, "Enter the password.");
        return false;
    }
    QString hash;
    // The write happens only after hashing succeeds, so a failure changes nothing.
    return hashFor(books, password, &hash) && writeSetting(books, kMaintenanceSetting, hash);
}

// ---- calculator --------------------------------------------------------------

QString calculatorCommand()
{
    const QString station = QSettings(QStringLiteral("Norda"), QStringLiteral("Orvanel"))
                                .value(QLatin1String(kCalculatorKey))
                                .toString();
    // A station-level setting wins. Otherwise the first calculator found on the PATH from the list
    // is used, or empty when none is.
    if (!station.trimmed().isEmpty())
        return station;
    for (const char *program : {"gnome-calculator", "kcalc", "galculator", "xcalc"})
        if (!QStandardPaths::findExecutable(QString::fromLatin1(program)).isEmpty())
            return QString::fromLatin1(program);
    return QString();
}

bool setCalculatorCommand(const QString &command)
{
    QSettings station(QStringLiteral("Norda"), QStringLiteral("Orvanel"));
    // A blank command removes the key, so detection applies again.
    if (command.trimmed().isEmpty())
        station.remove(QLatin1String(kCalculatorKey));
    else
        station.setValue(QLatin1String(kCalculatorKey), command.trimmed());
    // sync forces the write, so status() reports a failure to store it.
    station.sync();
    return station.status() == QSettings::NoError;
}

bool startCalculator(Books &books, QString *errorText)
{
    const QString command = calculatorCommand();
    // splitCommand honours quoting. Its first word is the program and the rest are its arguments.
    QStringList args = QProcess::splitCommand(command);
    QString why;
    if (args.isEmpty()) {
        why = books.tr(QStringLiteral("No calculator program was found."));
    } else {
        const QString program = args.takeFirst();
        // The calculator is started detached and not waited for.
        if (QProcess::startDetached(program, args))
            return true;
        why = books.tr(QStringLiteral("Cannot start the calculator :")) + QLatin1Char(' ') + command;
    }
    books.prompt().error(why);
    if (errorText)
        *errorText = why;
    return false;
}

// ---- the "Security" window -------------------------------------------------------

QVector<UserInfo> listUsers(Books &books)
{
    QVector<UserInfo> out;
    Cursor c(books.db(), kUsr, kNameIdx);
    // Users come in NameIdx order. An unreadable table gives an empty list.
    if (!c.open())
        return out;
    for (bool ok = c.first(); ok; ok = c.next())
        out << readUser(c);
    return out;
}

bool findUser(Books &books, const QString &name, UserInfo *out)
{
    Cursor c(books.db(), kUsr, kNameIdx);
    if (!c.open() || !c.findKey({name.trimmed()}))
        return false;
    if (out)
        *out = readUser(c);
    return true;
}

bool newUser(Books &books, const QString &typedName)
{
    const QString name = typedName.trimmed();
    if (!checkName(books, name))
        return false;
    // A duplicate name is refused before any write.
    if (findUser(books, name, nullptr)) {
        error(books, "User already exists.");
        return false;
    }
    return runSave(books.db(), books.prompt(), [&] {
        Permissions rights;
        // The first user created gets the Users right, so a new table always starts with an
        // administrator. The check runs inside the save callback.
        if (userTable(books) == UserTable::Empty)
            rights.set(right::Users, true);
        Cursor c(books.db(), kUsr, kNameIdx);
        // A new user starts with no password and SecurityLevel 0.
        return c.open() && c.insert() && c.setValue(kUserName, name) && c.setValue(kPassword, QString())
               && c.setValue(kPermissions, rights.toBytes()) && c.setValue(QStringLiteral("SecurityLevel"), 0)
               && c.post() && auditUser(books, AuditAction::Save, name, {rightsChange(Permissions(), rights)});
    });
}

bool deleteUser(Books &books, const QString &name)
{
    UserInfo user;
    if (!findUser(books, name, &user)) {
        error(books, kUserNotFound);
        return false;
    }
    // Deleting an administrator is refused when other users remain and none of them holds Users.
    // Deleting the only user is allowed, which empties the table.
    if (user.rights.has(right::Users) && listUsers(books).size() > 1 && !otherAdministrator(books, user.seq)) {
        error(books, kKeepAdministrator);
        return false;
    }
    // Confirmation is asked only after every check has passed.
    if (!books.prompt().confirmation(books.tr(QStringLiteral("Are you sure Delete ?"))))
        return false;
    return runSave(books.db(), books.prompt(), [&] {
        Cursor c(books.db(), kUsr, kNameIdx);
        return c.open() && c.findKey({user.name}) && c.remove()
               && auditUser(books, AuditAction::Delete, user.name, {rightsChange(user.rights, Permissions())});
    });
}

bool saveUser(Books &books, const UserEdit &edit)
{
    UserInfo user;
    if (!findUser(books, edit.name, &user)) {
        error(books, kUserNotFound);
        return false;
    }
    // Both typed passwords must agree, even when the password is kept.
    if (edit.password1 != edit.password2) {
        error(books, "Password not correct.");
        return false;
    }
    Permissions rights = edit.rights;
    // The Private right follows the isPrivate flag, whatever edit.rights holds for it.
    rights.set(right::Private, edit.isPrivate);
    // If the saved user ends without Users, another user must hold it.
    if (!rights.has(right::Users) && !otherAdministrator(books, user.seq)) {
        error(books, kKeepAdministrator);
        return false;
    }
    const bool keepPassword = edit.keepPassword;
    QString hash;
    // Hashing runs before the save, so a failure shows its message with nothing written. An empty
    // password1 clears the password.
    if (!keepPassword && !hashFor(books, edit.password1, &hash))
        return false;
    return runSave(books.db(), books.prompt(), [&] {
        Cursor c(books.db(), kUsr, kNameIdx);
        if (!c.open() || !c.findKey({user.name}) || !c.edit() || !c.setValue(kPermissions, rights.toBytes()))
            return false;
        if (!keepPassword && !c.setValue(kPassword, hash))
            return false;
        return c.post()
               && auditUser(books, AuditAction::Modify, user.name,
                            {rightsChange(user.rights, rights),
                             keepPassword ? QString() : QStringLiteral("Password changed")});
    });
}

bool setUserPassword(Books &books, const QString &typedName, const QString &password,
                     const std::optional<Permissions> &rights)
{
    const QString name = typedName.trimmed();
    if (!checkName(books, name))
        return false;
    UserInfo existing;
    const bool exists = findUser(books, name, &existing);
    // Rights without Users need another administrator. A name not yet stored passes seq 0.
    if (rights && !rights->has(right::Users) && !otherAdministrator(books, exists ? existing.seq : 0)) {
        error(books, kKeepAdministrator);
        return false;
    }
    QString hash;
    if (!hashFor(books, password, &hash))
        return false;
    return runSave(books.db(), books.prompt(), [&] {
        // Whether this is the first user is decided inside the save callback.
        const bool first = userTable(books) == UserTable::Empty;
        Cursor c(books.db(), kUsr, kNameIdx);
        if (!c.open())
            return false;
        const bool found = c.findKey({name});
        const UserInfo stored = found ? readUser(c) : UserInfo();
        const Permissions before = stored.rights;
        Permissions after = before;
        if (found) {
            if (!c.edit())
                return false;
        } else {
            Permissions none;
            if (first)
                none.set(right::Users, true);
            // A new row gets Users only when it is the first user, then its rights are overridden
            // below if any were given.
            if (!c.insert() || !c.setValue(kUserName, name) || !c.setValue(kPermissions, none.toBytes())
                || !c.setValue(QStringLiteral("SecurityLevel"), 0))
                return false;
            after = none;
        }
        if (rights && !c.setValue(kPermissions, rights->toBytes()))
            return false;
        if (rights)
            after = *rights;
        // The password is always replaced, so the audit line always records a password change.
        return c.setValue(kPassword, hash) && c.post()
               && auditUser(books, found ? AuditAction::Modify : AuditAction::Save, found ? stored.name : name,
                            {rightsChange(before, after), QStringLiteral("Password changed")});
    });
}

} // namespace orv::users
