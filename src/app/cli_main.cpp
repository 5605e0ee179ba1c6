/*
 * Starts the command-line tool. It tunes the allocator and builds a GUI application when the
 * arguments need one (switching to the offscreen platform unless one is already set), or a core
 * application otherwise. It then runs the command with the parsed arguments.
 */
#include "CliCommands.h"
#include "CliReport.h"
#include "store/Allocator.h"

#include <QCoreApplication>
#include <QGuiApplication>

#include <memory>

int main(int argc, char **argv)
{
    orv::tuneAllocator();
    // Reports lay out text, which takes fonts; no screen is needed for that.
    std::unique_ptr<QCoreApplication> app;
    if (orv::cli::needsGui(argc, argv)) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        app = std::make_unique<QGuiApplication>(argc, argv);
    } else {
        app = std::make_unique<QCoreApplication>(argc, argv);
    }
    QCoreApplication::setApplicationName(QStringLiteral("orvanel-cli"));
    return orv::cli::run(QCoreApplication::arguments());
}
