#pragma once

#include <QStringList>

namespace orv::cli {

// orvanel-cli report FOLDER statement --account CODE ... --out FILE
int cmdReport(const QStringList &args);

// True when the command line renders pages (reports, labels) and so needs a
// GUI application.
bool needsGui(int argc, char **argv);

} // namespace orv::cli
