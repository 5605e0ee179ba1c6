#pragma once

#include <QStringList>

namespace orv::cli {

// user FOLDER NAME --password-stdin [--all-rights]: creates a user or resets
// a forgotten password. The password is read from the first line of
// standard input, never from the command line.
int cmdUser(const QStringList &args);

} // namespace orv::cli
