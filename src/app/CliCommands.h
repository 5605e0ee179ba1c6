#pragma once

#include <QStringList>

namespace orv::cli {

// Runs one command line; returns the process exit code.
int run(const QStringList &args);

} // namespace orv::cli
