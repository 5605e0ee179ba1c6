#pragma once

#include <QStringList>

namespace orv::cli {

// orvanel-cli audit FOLDER --verify | --out FILE [filters]
// --verify exits 3 when the chain does not hold.
int cmdAudit(const QStringList &args);

} // namespace orv::cli
