#pragma once

#include <QStringList>

namespace orv::cli {

// orvanel-cli export FOLDER --kind K --num N --out FILE.zip
int cmdExport(const QStringList &args);
// orvanel-cli import FOLDER FILE.zip [--kind K|original] [--account CODE] [--cur N]
int cmdImport(const QStringList &args);

} // namespace orv::cli
