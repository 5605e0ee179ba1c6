#pragma once

#include <QStringList>

namespace orv::cli {

// orvanel-cli label FOLDER CODE --template FILE.svg --out FILE.pdf|.png [--copies N]
int cmdLabel(const QStringList &args);

} // namespace orv::cli
