#pragma once

#include <QStringList>

namespace orv::cli {

// orvanel-cli backup FOLDER --out FILE.zip [--password-stdin]
int cmdBackup(const QStringList &args);
// orvanel-cli restore FOLDER FILE.zip --yes [--password-stdin]
int cmdRestore(const QStringList &args);

} // namespace orv::cli
