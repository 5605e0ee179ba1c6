/*
 * Backs the Options window's save and the name lookups for shapes and product classes. The save
 * writes the edited constant tables and the settings copy in one guarded transaction. The lookups
 * read the name field that matches the books' language. Each lookup opens its own cursor, so it
 * reads what the store holds at the time of the call.
 */
#include "BooksTables.h"

#include "AuditTrail.h"

#include "Books.h"
#include "store/Cursor.h"
#include "store/Prompt.h"
#include "store/SaveGuard.h"
#include "store/Settings.h"

namespace orv {

namespace {

QString nameField(Books &books)
{
    return books.arabic() ? QStringLiteral("AName") : QStringLiteral("EName");
}

QString nameBySeq(Books &books, const QString &table, int seq)
{
    // A closed folder or Seq 0 gives an empty name without reading the store.
    if (!books.isOpen() || seq == 0)
        return QString();
    Cursor c(books.db(), table);
    if (!c.open() || !c.findKey({seq}))
        return QString();
    return c.asString(nameField(books));
}

} // namespace

bool SaveSettingsAndTables(Books &books, Settings &work, QVector<TableRows> &tables)
{
    Prompt &prompt = books.prompt();
    if (work.block.currencyName(0).isEmpty()) {
        prompt.error(books.tr(QStringLiteral("Please Check Defs")));
        return false;
    }
    QString err;
    // The tables are written first, then the audit record and the settings. A false from any step
    // ends the lambda, and nothing is written to the books after a failure.
    const bool ok = runSave(books.db(), prompt, [&] {
        for (TableRows &t : tables)
            if (!WriteTableRows(books.db(), t, &err))
                return false;
        return AuditSettings(books, work) && work.save(books.db(), books.dataPath(), &err);
    });
    if (!ok) {
        if (!err.isEmpty())
            qWarning("Cannot save the options: %s", qPrintable(err));
        return false;
    }
    // The books take the copy only after the store accepted it, so after a failed save the
    // settings in memory stay as they were.
    books.settings() = work;
    return true;
}

QString ShapeName(Books &books, int seq)
{
    return nameBySeq(books, QStringLiteral("FileDiamShape"), seq);
}

QString ProductClassName(Books &books, int seq)
{
    return nameBySeq(books, QStringLiteral("FileProdClass"), seq);
}

QHash<int, QString> ProductClassNames(Books &books)
{
    QHash<int, QString> names;
    if (!books.isOpen())
        return names;
    Cursor c(books.db(), QStringLiteral("FileProdClass"));
    if (!c.open())
        return names;
    const QString field = nameField(books);
    for (bool on = c.first(); on; on = c.next())
        names.insert(c.asInt(QStringLiteral("Seq")), c.asString(field));
    return names;
}

} // namespace orv
