#pragma once

#include "shell/Books.h"
#include "store/Prompt.h"
#include "shell/StartUp.h"
#include "shell/Translator.h"

#include <QPointer>
#include <QWidget>

namespace orv {

// What every window of the run reaches: the books (folder, settings, user,
// prompt), the dictionary, the program folder, the main window that owns the
// windows, and the data folder chosen from the list.
struct Shell {
    Shell(Books &b, Translator &t, const QString &folder)
        : books(b)
        , translator(t)
        , programFolder(folder)
    {
    }

    Books &books;
    Translator &translator;
    QString programFolder; // with a trailing separator
    QPointer<QWidget> mainWindow;
    DatabaseChoice database;

    bool arabic() const { return translator.arabic(); }
    QString tr(const QString &text) const { return translator.translate(text); }
    Prompt &prompt() const { return books.prompt(); }
    QString checkListFile() const { return programFolder + QLatin1String(kCheckListFileName); }
    QString dataListFile() const { return programFolder + QStringLiteral("DataList.fil"); }
};

} // namespace orv
