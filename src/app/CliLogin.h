#pragma once

#include <QString>
#include <QStringList>

namespace orv {
class Books;
}

namespace orv::cli {

// The environment variable naming a file whose first line is the login
// password; without it the password is the first line of standard input.
constexpr const char *kPasswordFileVariable = "ORVANEL_PASSWORD_FILE";

// Before a command runs: on a data folder that has users, the login of
// `--user NAME` (taken out of *args) with the password from the file named by
// ORVANEL_PASSWORD_FILE or the first line of standard input, checked as the
// login window checks it; then the rights the command needs (the table in
// shell/Rights). A folder without users, or one that does not exist yet,
// keeps every right. Returns -1 when the command may run, else its exit code
// after saying why on standard error.
int logIn(const QString &command, QStringList *args);

// Gives the books the logged-in user and rights. False, with *error set,
// when `folder` is not the folder the login was checked on.
bool useLogin(Books &books, const QString &folder, QString *error);

// One line of standard input without its line ending; on a terminal `ask`
// is shown first and the typing is not echoed. False at the end of the input.
bool readSecretLine(const QString &ask, QString *line);

} // namespace orv::cli
