/*
 * Turns the command-line arguments into a language and a data-folder number, and builds the main
 * window caption and the error handler's text. The number is kept in 1..DataList::kCount. Any
 * other value becomes 0, which directChoice and DatabaseChoice read as "show the list".
 */
#include "StartUp.h"

#include "store/DataFolder.h"

namespace orv {

StartOptions parseCommandLine(const QStringList &args)
{
    StartOptions o;
    const QString lang = args.value(0);
    // A missing first argument or "A"/"a" selects Arabic; any other text, such as "E", selects
    // English.
    o.language = lang.isEmpty() || lang.compare(QLatin1String("A"), Qt::CaseInsensitive) == 0
                     ? Books::Language::Arabic
                     : Books::Language::English;
    if (args.size() < 2)
        return o;
    const QString number = args.at(1).trimmed();
    if (number == QLatin1String("0")) {
        o.listAsked = true;
        o.number = 0;
        return o;
    }
    // A non-numeric number falls back to record 1. For example, "x" gives 1, "250" gives 0 and "7"
    // gives 7.
    bool ok = false;
    const int n = number.toInt(&ok);
    if (!ok)
        o.number = 1;
    else if (n < 1 || n > DataList::kCount)
        o.number = 0; // the list holds 100 records: anything else shows it
    else
        o.number = n;
    return o;
}

int directChoice(const StartOptions &options, const DataList &list)
{
    if (options.listAsked || options.number < 1 || options.number > DataList::kCount)
        return 0;
    // Even a number in range shows the list when that record's entry is empty.
    return list.entry(options.number).isEmpty() ? 0 : options.number;
}

QString DatabaseChoice::dataPath() const
{
    return entry.path.isEmpty() ? QString() : DataFolder::withTrailingSeparator(entry.path);
}

QString mainCaption(const QString &title, const DataListEntry &entry)
{
    return title + QStringLiteral("   -   ") + entry.name.trimmed() + QStringLiteral("  ")
           + QString::number(entry.year);
}

bool isRawError(const QString &message)
{
    // A leading "#" marks a message meant for translation. Everything else is shown raw.
    return !message.startsWith(QLatin1Char('#'));
}

QString errorMessageText(const QString &message, const std::function<QString(const QString &)> &translate)
{
    if (!isRawError(message)) {
        // The "#" is dropped before translating. Without a translate function the stripped text is
        // shown as it is.
        const QString text = message.mid(1);
        return translate ? translate(text) : text;
    }
    return QStringLiteral("Error : ") + message;
}

} // namespace orv
