#include "shell/ConsolePrompt.h"
#include "shell/DataList.h"
#include "shell/ProgramFolder.h"
#include "store/DataFolder.h"

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QTextStream>

// Until the windows exist the program opens the default data folder (the
// first record of the data-folder list, created on first run) and says so.
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Norda"));
    QApplication::setApplicationName(QStringLiteral("Orvanel"));
    QTextStream err(stderr);

    const QString folder = orv::programFolder();
    const QString listFile = folder + QStringLiteral("DataList.fil");
    orv::DataList list;
    list.load(listFile);
    list.fillDefault(folder, QDate::currentDate().year());
    QString error;
    if (!list.save(listFile, &error)) {
        err << error << Qt::endl;
        return 1;
    }
    const orv::DataListEntry entry = list.entry(1);
    QDir().mkpath(entry.path);

    orv::ConsolePrompt prompt;
    orv::DataFolder books(prompt);
    orv::DataFolder::Options options;
    options.programFolder = folder;
    if (!books.open(entry.path, options, &error)) {
        err << "Error in openning files: " << error << Qt::endl;
        return 1;
    }
    err << "Orvanel: the data folder " << QDir::toNativeSeparators(books.dataPath()) << " (" << entry.alias
        << ") is open with " << books.db().tables().size() << " tables." << Qt::endl;
    books.close();
    return 0;
}
