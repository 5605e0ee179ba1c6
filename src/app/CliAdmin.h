#pragma once

#include <QStringList>

namespace orv::cli {

// check FOLDER [--repair] [--only ACTION] [--yes] | check FOLDER --ref FILE
int cmdCheck(const QStringList &args);
// close-year FOLDER --to NEWFOLDER [--schema NAME]
int cmdCloseYear(const QStringList &args);

} // namespace orv::cli
