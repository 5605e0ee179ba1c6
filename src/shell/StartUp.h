#pragma once

#include "Books.h"
#include "DataList.h"

#include <QString>
#include <QStringList>
#include <functional>

namespace orv {

constexpr const char *kProgramTitle = "Norda ZT ®";
constexpr const char *kProgramVersion = "1.150215";

// What the command line asks for: parameter 1 the language, parameter 2 the
// data-folder number.
struct StartOptions {
    Books::Language language = Books::Language::Arabic;
    // 1..100 when a number was given (or implied); 0 when the list was asked
    // for or the number lies outside the list.
    int number = 1;
    bool listAsked = false;
};

// args without the program's own name.
StartOptions parseCommandLine(const QStringList &args);

// The database chosen without the list: the record's number when its path is
// filled, else 0 (show the list).
int directChoice(const StartOptions &options, const DataList &list);

// The data folder chosen from the list or the command line.
struct DatabaseChoice {
    int number = 0; // 1..100, 0 when none
    DataListEntry entry;
    // The path with a trailing separator, as the open operation takes it.
    QString dataPath() const;
    bool isValid() const { return number > 0 && !entry.path.isEmpty(); }
};

// Title, "   -   ", the name without surrounding blanks, two blanks, the year.
QString mainCaption(const QString &title, const DataListEntry &entry);

// The text the application-wide error handler shows: a message starting with
// "#" translated without it; any other as "Error : " and the message as it is.
QString errorMessageText(const QString &message, const std::function<QString(const QString &)> &translate);
// Whether that text is shown untranslated ("Error : ..."), for the handler's box.
bool isRawError(const QString &message);

} // namespace orv
