#pragma once

#include <QStringList>

namespace orv::cli {

// user FOLDER NAME --password-stdin [--all-rights]: creates a user or resets
// a forgotten password. The password is the next line of standard input
// (the second when the login's password came first), never on the command
// line. On a folder that has users only a login with the Users right may.
int cmdUser(const QStringList &args);

} // namespace orv::cli
