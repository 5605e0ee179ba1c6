#pragma once

#include "store/Codecs.h"

#include <QString>
#include <QVector>
#include <optional>

namespace orv {

class Books;
class Database;
class Prompt;

// Users, login and the "Security" window's operations over FileUsr. The
// windows only collect input and call these; every message is shown through
// the books' prompt.
//
// Passwords are kept only as argon2id hashes ("$argon2id$..."). An empty
// Password means the user has none: only an empty typed password logs in. A
// Password that is neither (a folder from before hashing) is clear text: it
// is compared exactly and replaced by its hash at the first successful login.
//
// The folder always keeps an administrator: while users exist at least one
// of them holds the Users right (99). No user name is privileged.
namespace users {

// What a refused login shows, in the login window and in orvanel-cli.
constexpr const char *kWrongLoginText = "User name or password is not correct.";
// Registry value (QSettings("Norda", "Orvanel")) prefilling the login name.
constexpr const char *kLastUserNameKey = "LastUserName";
constexpr int kMaxNameLength = 50;

// ---- passwords -----------------------------------------------------------

// The argon2id hash string of a password (interactive limits); empty for an
// empty password; empty too when hashing fails (out of memory).
QString hashPassword(const QString &password);
// Whether `typed` matches a stored Password: hash, clear text or empty.
bool passwordMatches(const QString &stored, const QString &typed);
bool isHashed(const QString &stored);

// ---- login -----------------------------------------------------------------

// True when FileUsr holds a user, so the login window is needed; true too
// when it cannot be read (the login then fails).
bool hasUsers(Books &books);
bool hasUsers(Database &db);

// Login. With no users: every right, empty user name, true, nothing asked.
// A folder that is not open, or whose FileUsr cannot be read, fails.
// Otherwise the name is looked up with letter case ignored and the password
// compared with case counting; on success the user's name (as stored) and
// rights become the books' user, else the books hold no user and no rights
// and false is returned with nothing shown (the login window decides what
// to show). A clear-text Password is hashed on its first success.
bool login(Books &books, const QString &name, const QString &password);

struct UserInfo;
// The check login() makes, over a database with no books open on it
// (orvanel-cli checks a folder before its command opens it). On success
// *user is the user as stored; with no users, an empty name and every right.
bool checkLogin(Database &db, Prompt &prompt, const QString &name, const QString &password, UserInfo *user);
// checkLogin, and the login or failed login in the audit trail with `via`
// (the command that asked) as its summary. A read-only `db` is not written:
// the row goes through a connection of its own, opened only when the folder
// has a trail, so checking a login never upgrades a folder.
bool checkLoginRecorded(Database &db, Prompt &prompt, const QString &name, const QString &password, UserInfo *user,
                        const QString &via);

// "LastUserName" under QSettings("Norda", "Orvanel").
QString lastUserName();
void rememberUserName(const QString &name);

// Ctrl+Alt+Shift+P: true when the folder has no users, or when `name` is a
// user holding the Users right and `password` is theirs; then the books'
// user is granted the Users right for the run. False, with nothing granted
// and nothing shown, otherwise.
bool confirmAdministrator(Books &books, const QString &name, const QString &password);

// ---- "Repair Files" maintenance password ----------------------------------

// Compared with the folder's maintenance password ("58139" until set).
bool checkMaintenancePassword(Books &books, const QString &password);
// Stores the hash of a new maintenance password (save guard); an empty one
// is refused with a message.
bool setMaintenancePassword(Books &books, const QString &password);
constexpr const char *kDefaultMaintenancePassword = "58139";

// ---- "Calculater" --------------------------------------------------------

// The calculator is a setting of the station, never of the shared folder:
// whoever can write the database must not choose what every station runs.
// Registry value (QSettings("Norda", "Orvanel")) holding the command line.
constexpr const char *kCalculatorKey = "Calculator";

// The station's calculator command, else the first of gnome-calculator,
// kcalc, galculator, xcalc found on PATH, else empty.
QString calculatorCommand();
// Stores the station's command line (program and arguments, quoted as a
// shell would but never run through one); empty goes back to the default.
bool setCalculatorCommand(const QString &command);
// Starts the calculator detached, without a shell. On failure shows why
// through the prompt (error), sets *error to the same text, and returns false.
bool startCalculator(Books &books, QString *error = nullptr);

// ---- the "Security" window -------------------------------------------------

struct UserInfo {
    int seq = 0;
    QString name;
    bool hasPassword = false;
    Permissions rights;
    bool isPrivate() const { return rights.has(130); }
};

// Every user in name order (letter case ignored).
QVector<UserInfo> listUsers(Books &books);
// Looked up with letter case ignored; false when there is none.
bool findUser(Books &books, const QString &name, UserInfo *out);

// "&New": adds a user with no password and no rights, under the save guard.
// The name is trimmed; an empty name, a name over 50 characters and one that
// exists in any letter case are refused with a message. The first user of a
// folder gets the Users right, so the folder keeps an administrator.
bool newUser(Books &books, const QString &name);

// "&Delete": asks "Are you sure Delete ?" (confirmation) itself, then deletes
// under the save guard. Refuses a missing user, and the last user holding
// the Users right while other users remain.
bool deleteUser(Books &books, const QString &name);

// "&Save" of the window's fields.
struct UserEdit {
    QString name;
    Permissions rights; // the working copy of the check lists
    bool isPrivate = false; // the "Private" check box: sets or clears right 130
    QString password1;
    QString password2;
    bool keepPassword = false; // the boxes were left untouched
};
// Boxes that differ: "Password not correct." and nothing saved. With
// keepPassword the old password stays; otherwise the typed password (hashed;
// empty means none) replaces it, whatever its text. Refuses a missing user,
// and a save that would leave no user with the Users right. Under the save
// guard.
bool saveUser(Books &books, const UserEdit &edit);

// For `orvanel-cli user`: creates the user when missing (as newUser does),
// sets its password (hashed; no placeholder rule) and, when given, its
// rights, in one save.
bool setUserPassword(Books &books, const QString &name, const QString &password,
                     const std::optional<Permissions> &rights = std::nullopt);

} // namespace users
} // namespace orv
