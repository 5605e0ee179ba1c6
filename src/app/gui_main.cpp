/*
 * Starts the windowed program. The launcher reads the language and database arguments, the
 * application is given the launcher's shell, and Arabic turns the layout right-to-left. The main
 * window then runs until the event loop ends.
 */
#include "shell/ProgramFolder.h"
#include "shell/ui/Application.h"
#include "shell/ui/Launcher.h"
#include "shell/ui/ZT_MainF.h"
#include "store/Allocator.h"

// Command line: [language [database number]]; "A" or nothing is Arabic, any
// other language English; "0" shows the data-folder list.
int main(int argc, char **argv)
{
    orv::tuneAllocator();
    orv::TOrvApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Norda"));
    QApplication::setApplicationName(QStringLiteral("Orvanel"));

    QStringList args = QApplication::arguments();
    args.removeFirst();
    orv::Launcher launcher(args, orv::programFolder());
    app.setShell(&launcher.shell());
    if (launcher.translator().arabic())
        QApplication::setLayoutDirection(Qt::RightToLeft);

    if (!launcher.chooseDatabase())
        return 0;
    std::unique_ptr<orv::TZT_MainF> main = launcher.createMainWindow();
    main->showMaximized();
    const int rc = QApplication::exec();
    // The window is destroyed while the application still holds the launcher's shell; only after
    // that is the shell cleared.
    main.reset();
    app.setShell(nullptr);
    return rc;
}
