#include "BooksTables.h"

#include "AuditTrail.h"

#include "Books.h"
#include "store/Cursor.h"
#include "store/Prompt.h"
#include "store/SaveGuard.h"
#include "store/Settings.h"

namespace orv {

namespace {

QString nameBySeq(Books &books, const QString &table, int seq)
{
    if (!books.isOpen() || seq == 0)
        return QString();
    Cursor c(books.db(), table);
    if (!c.open() || !c.findKey({seq}))
        return QString();
    return c.asString(books.arabic() ? QStringLiteral("AName") : QStringLiteral("EName"));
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

} // namespace orv
