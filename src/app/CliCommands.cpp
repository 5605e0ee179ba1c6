#include "CliCommands.h"

#include <QTextStream>

namespace orv::cli {

int run(const QStringList &args)
{
    QTextStream err(stderr);
    err << "usage: orvanel-cli COMMAND ...\n";
    return args.size() > 1 ? 2 : 0;
}

} // namespace orv::cli
