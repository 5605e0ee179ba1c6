#pragma once

#include <QStringList>

namespace orv::cli {

// orvanel-cli count FOLDER --start [--keep-counts] | --scan CODE...|- | --check CODE | --report FILE ...
int cmdCount(const QStringList &args);

} // namespace orv::cli
