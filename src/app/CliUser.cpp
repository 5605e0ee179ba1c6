/*
 * Implements the command-line "user" command, which creates a user or sets a user's password in an
 * existing data folder. It checks the arguments, confirms that the folder is a data folder, and
 * reads the new password from standard input. It then opens the books in Existing mode, logs in
 * with useLogin and hands the change to users::setUserPassword. It returns 2 for a usage error, 1
 * for any other failure and 0 on success.
 */
#include "CliUser.h"
#include "CliLogin.h"

#include "shell/Books.h"
#include "shell/ConsolePrompt.h"
#include "shell/Rights.h"
#include "shell/Users.h"
#include "store/Database.h"

#include <QDir>
#include <QFileInfo>
#include <QTextStream>

namespace orv::cli {

namespace {

// Prints the message on standard error and returns the exit code: 1 by default, 2 for usage
// errors.
int userFail(const QString &message, int code = 1)
{
    QTextStream(stderr) << message << Qt::endl;
    return code;
}

const char *const kUserUsage = "usage: orvanel-cli user FOLDER NAME --password-stdin [--all-rights] [--user ADMIN]";

// Only an existing data folder: a mistyped path must not become a new one.
bool isDataFolder(const QString &folder, QString *error)
{
    if (!QFileInfo(folder).isDir()) {
        *error = QStringLiteral("%1 is not a folder").arg(QDir::toNativeSeparators(folder));
        return false;
    }
    ConnectionInfo info;
    return ConnectionInfo::forFolder(folder, &info, error);
}

} // namespace

int cmdUser(const QStringList &args)
{
    QStringList positional;
    bool fromStdin = false;
    bool allRights = false;
    for (const QString &a : args) {
        if (a == QLatin1String("--password-stdin"))
            fromStdin = true;
        else if (a == QLatin1String("--all-rights"))
            allRights = true;
        else if (a.startsWith(QLatin1String("--")))
            return userFail(QString::fromLatin1(kUserUsage), 2);
        else
            positional << a;
    }
    // Both FOLDER and NAME are required, and so is --password-stdin: "user data bob" without it
    // prints the usage and exits with 2.
    if (positional.size() != 2 || !fromStdin)
        return userFail(QString::fromLatin1(kUserUsage), 2);
    const QString folder = positional[0];
    const QString name = positional[1];

    QString error;
    // The folder is checked before standard input is read, so a bad path fails without consuming
    // the password line.
    if (!isDataFolder(folder, &error))
        return userFail(error);
    QString password;
    if (!readSecretLine(QStringLiteral("New password of %1: ").arg(name), &password))
        return userFail(QStringLiteral("No password on standard input"));

    ConsolePrompt prompt;
    Books books(prompt);
    DataFolder::Options options;
    options.mode = OpenMode::Existing;
    if (!books.open(folder, options, &error) || !useLogin(books, folder, &error))
        return userFail(error);
    // Whether the user existed is taken before the change, because afterwards it always exists; it
    // picks the "changed" or "created" message.
    const bool existed = users::findUser(books, name, nullptr);
    // Without --all-rights, nullopt is passed and setUserPassword is given no permissions to set.
    const std::optional<Permissions> rights = allRights ? std::optional<Permissions>(fullPermissions()) : std::nullopt;
    if (!users::setUserPassword(books, name, password, rights))
        return 1; // the prompt has said why
    QTextStream out(stdout);
    // The name is printed trimmed.
    out << (existed ? QStringLiteral("Password of %1 changed") : QStringLiteral("User %1 created")).arg(name.trimmed());
    if (allRights)
        out << QStringLiteral(", with all rights");
    out << Qt::endl;
    return 0;
}

} // namespace orv::cli
