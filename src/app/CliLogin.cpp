/*
 * Checks, before a command runs, who may run it on a data folder, and hands that login to the
 * books the command opens. logIn takes --user out of the arguments, reads the password from a file
 * or standard input, and checks it against the folder's users. It then checks the rights the
 * command needs and records the result in a process-wide Session. useLogin, called after logIn
 * when the books are opened, gives those rights to the books only for the same folder. Password
 * bytes are zeroed as soon as they have been used.
 */
#include "CliLogin.h"
#include "CliIo.h"

#include "shell/Books.h"
#include "shell/ConsolePrompt.h"
#include "shell/Rights.h"
#include "shell/Users.h"
#include "store/Database.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>
#include <cstdlib>
#include <sodium.h>
#include <termios.h>
#include <unistd.h>

namespace orv::cli {

namespace {

// One command runs per process: the login checked before it is the one its
// books get.
struct Session {
    // Set only when logIn reaches its end, so a refused or unchecked login never reaches useLogin.
    bool checked = false;
    QString folder;
    QString user;
    Permissions rights;
};

// One static Session per process; logIn resets it before each check.
Session &session()
{
    static Session s;
    return s;
}

// An absolute, cleaned path, so "data/", "./data" and the full path of the same folder compare
// equal.
QString folderKey(const QString &folder)
{
    return QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
}

void wipe(QByteArray &bytes)
{
    if (!bytes.isEmpty())
        sodium_memzero(bytes.data(), size_t(bytes.size()));
}

void wipe(QString &text)
{
    // Overwrites the characters with zeros before clearing, so the old text does not stay in the
    // string's buffer.
    text.fill(QChar(0));
    text.clear();
}

void chopLineEnd(QByteArray &line)
{
    // The newline goes first and then a carriage return, so both "\n" and "\r\n" endings are
    // removed.
    if (line.endsWith('\n'))
        line.chop(1);
    if (line.endsWith('\r'))
        line.chop(1);
}

bool readPasswordFile(const QString &path, QString *password, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("Cannot read the password file %1: %2")
                     .arg(QDir::toNativeSeparators(path), file.errorString());
        return false;
    }
    // Only the first line is used. A file whose first line is just a line ending gives an empty
    // password, not an error.
    QByteArray line = file.readLine();
    if (line.isEmpty()) {
        *error = QStringLiteral("The password file %1 is empty").arg(QDir::toNativeSeparators(path));
        return false;
    }
    chopLineEnd(line);
    *password = QString::fromUtf8(line);
    wipe(line);
    return true;
}

bool readLoginPassword(const QString &name, QString *password, QString *error)
{
    // The file named by the environment variable wins over standard input.
    const QString file = qEnvironmentVariable(kPasswordFileVariable);
    if (!file.isEmpty())
        return readPasswordFile(file, password, error);
    if (readSecretLine(QStringLiteral("Password of %1: ").arg(name), password))
        return true;
    *error = QStringLiteral("No password for the login of %1: give it on the first line of standard input or in "
                            "the file named by %2")
                 .arg(name, QLatin1String(kPasswordFileVariable));
    return false;
}

enum class Folder { New, Open, Failed };

// A folder that holds no data yet has no users either: the command creates
// it, or says why it cannot.
Folder openFolder(const QString &folder, Database &db, QString *error)
{
    // A path that is not yet a directory counts as new: it has no users to check.
    if (!QFileInfo(folder).isDir())
        return Folder::New;
    ConnectionInfo info;
    if (!ConnectionInfo::forFolder(folder, &info, error))
        return Folder::Failed;
    // Read-only: the login check never creates or changes a store.
    if (db.open(info, OpenMode::ReadOnly, error))
        return Folder::Open;
    // A folder without a store is also new; any other open failure stops the command.
    return db.missingStore() ? Folder::New : Folder::Failed;
}

// Option words are dropped but their values are kept, so "--stock 5" leaves "5" here.
QStringList positional(const QStringList &args)
{
    QStringList out;
    for (const QString &a : args)
        if (!a.startsWith(QLatin1String("--")))
            out << a;
    return out;
}

// What decides the rights of a command besides its name.
QString objectOf(const QString &command, const QStringList &args)
{
    // For delete and report, the word after the folder: "delete F entry 3" gives "entry".
    if (command == QLatin1String("delete") || command == QLatin1String("report"))
        return positional(args).value(1);
    if (command == QLatin1String("generate") && args.contains(QStringLiteral("--stock")))
        return QStringLiteral("stock");
    return QString();
}

int loginUsage(const QString &why)
{
    return fail(why + QStringLiteral("\nusage: orvanel-cli COMMAND FOLDER ... [--user NAME]"), 2);
}

} // namespace

bool readSecretLine(const QString &ask, QString *line)
{
    termios saved{};
    // Echo is turned off only when standard input is a terminal whose settings could be read;
    // piped input is read as it is.
    const bool quiet = isatty(STDIN_FILENO) && tcgetattr(STDIN_FILENO, &saved) == 0;
    if (quiet) {
        // The question goes to standard error, so standard output keeps only the command's output.
        std::fputs(ask.toLocal8Bit().constData(), stderr);
        termios noEcho = saved;
        noEcho.c_lflag &= ~tcflag_t(ECHO);
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &noEcho);
    }
    char *buffer = nullptr;
    size_t capacity = 0;
    const ssize_t read = getline(&buffer, &capacity, stdin);
    if (quiet) {
        // The terminal settings are restored before the result is looked at, even at the end of
        // the input.
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
        std::fputc('\n', stderr);
    }
    // getline returns -1 at the end of the input, which gives false.
    if (read <= 0) {
        std::free(buffer);
        return false;
    }
    QByteArray bytes(buffer, qsizetype(read));
    // The whole capacity is zeroed, not only the bytes read.
    sodium_memzero(buffer, capacity);
    std::free(buffer);
    chopLineEnd(bytes);
    *line = QString::fromUtf8(bytes);
    wipe(bytes);
    return true;
}

int logIn(const QString &command, QStringList *args)
{
    Session &s = session();
    s = Session();
    QString name;
    bool named = false;
    // i is advanced only when nothing was removed, so the word that moves into place i is read
    // next.
    for (qsizetype i = 0; i < args->size();) {
        const QString a = args->at(i);
        if (a == QLatin1String("--user") || a.startsWith(QLatin1String("--user="))) {
            const bool glued = a != QLatin1String("--user");
            // A second --user, or a bare --user with no word after it, is a usage error.
            if (named || (!glued && i + 1 >= args->size()))
                return loginUsage(QStringLiteral("--user takes one user name"));
            // mid(7) skips "--user=": "--user=ann" gives "ann".
            name = glued ? a.mid(7) : args->at(i + 1);
            named = true;
            args->remove(i, glued ? 1 : 2);
        } else {
            ++i;
        }
    }
    // The folder comes first; only delete's --yes and user's options may
    // stand before it.
    const QStringList words = positional(*args);
    if (words.isEmpty())
        return -1; // the command shows its usage; nothing is granted
    // delete's --yes may come before the folder, and the user command takes its own options; any
    // other command whose first argument is an option is refused.
    const bool optionsFirst = command == QLatin1String("delete") || command == QLatin1String("user");
    if (!optionsFirst && args->first() != words.first())
        return loginUsage(QStringLiteral("The data folder comes before the options"));
    const QString folder = words.first();

    QString password, error;
    // The password is asked for only when a user is named, even on folders that turn out to have
    // no users.
    if (named && !readLoginPassword(name, &password, &error))
        return fail(error);

    ConsolePrompt prompt;
    Database db;
    const Folder state = openFolder(folder, db, &error);
    if (state == Folder::Failed) {
        wipe(password);
        return fail(error);
    }
    // Users are checked only on an open store that has the FileUsr table and at least one user.
    if (state == Folder::Open && db.tableExists(QStringLiteral("FileUsr")) && users::hasUsers(db)) {
        if (!named)
            return fail(QStringLiteral("%1 has users: log in with --user NAME, the password on the first line of "
                                       "standard input or in the file named by %2")
                            .arg(QDir::toNativeSeparators(folder), QLatin1String(kPasswordFileVariable)));
        users::UserInfo user;
        const bool ok = users::checkLoginRecorded(db, prompt, name, password, &user,
                                                        QStringLiteral("orvanel-cli ") + command);
        wipe(password);
        if (!ok) {
            prompt.error(QString::fromLatin1(users::kWrongLoginText));
            return 1;
        }
        s.user = user.name;
        s.rights = user.rights;
    } else {
        wipe(password);
        s.user = QStringLiteral("orvanel-cli");
        s.rights = fullPermissions();
    }
    // The database opened for the check is closed here; the command opens the books again itself.
    db.close();

    if (const CliCommandRights *row = cliCommandRights(command, objectOf(command, *args))) {
        // The first right the user lacks stops the command; the message gives the right's number
        // and caption.
        for (int r : row->rights) {
            if (s.rights.has(r))
                continue;
            prompt.error(QString::fromLatin1(kNoPermissionText));
            const QString what = QString::fromLatin1(row->object).isEmpty()
                                     ? command
                                     : command + QLatin1Char(' ') + QLatin1String(row->object);
            return fail(QStringLiteral("%1 %2 needs right %3 \"%4\"")
                            .arg(QStringLiteral("orvanel-cli"), what)
                            .arg(r)
                            .arg(rightCaption(r)));
        }
    }
    s.checked = true;
    s.folder = folderKey(folder);
    return -1;
}

bool useLogin(Books &books, const QString &folder, QString *error)
{
    const Session &s = session();
    // A login checked for another folder, or not at all, gives the books nothing.
    if (!s.checked || s.folder != folderKey(folder)) {
        *error = QStringLiteral("%1 is not the folder the login was checked on").arg(QDir::toNativeSeparators(folder));
        return false;
    }
    books.setUser(s.user, s.rights);
    return true;
}

} // namespace orv::cli
