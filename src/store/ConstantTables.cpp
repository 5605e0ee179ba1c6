#include "ConstantTables.h"

#include "Cursor.h"
#include "SaveGuard.h"
#include "Settings.h"
#include "shell/Books.h"
#include "store/Prompt.h"

#include <QSet>

namespace orv {

namespace {

bool failed(QString *error, const Cursor &c)
{
    if (error)
        *error = c.lastError();
    return false;
}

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

bool TableRows::isBlank(int row) const
{
    for (const QVariant &v : rows[row]) {
        if (v.userType() == QMetaType::QString) {
            if (!v.toString().trimmed().isEmpty())
                return false;
        } else if (v.toDouble() != 0) {
            return false;
        }
    }
    return true;
}

bool ReadTableRows(Database &db, const QString &table, const QStringList &fields, TableRows *out, QString *error)
{
    *out = TableRows{table, fields, {}, {}};
    Cursor c(db, table);
    if (!c.open())
        return failed(error, c);
    for (bool on = c.first(); on; on = c.next()) {
        out->seqs << c.asInt(QStringLiteral("Seq"));
        QVariantList row;
        for (const QString &f : fields)
            row << c.value(f);
        out->rows << row;
    }
    return c.lastError().isEmpty() || failed(error, c);
}

bool WriteTableRows(Database &db, TableRows &rows, QString *error)
{
    Cursor c(db, rows.table);
    if (!c.open())
        return failed(error, c);
    QSet<int> kept;
    for (int i = 0; i < rows.rows.size(); ++i)
        if (rows.seqs[i] != 0 && !rows.isBlank(i))
            kept << rows.seqs[i];
    // Stored rows that were left out or cleared go first.
    QVector<int> gone;
    for (bool on = c.first(); on; on = c.next())
        if (!kept.contains(c.asInt(QStringLiteral("Seq"))))
            gone << c.asInt(QStringLiteral("Seq"));
    for (int seq : gone)
        if (!c.findKey({seq}) || !c.remove())
            return failed(error, c);
    for (int i = 0; i < rows.rows.size(); ++i) {
        if (rows.isBlank(i)) {
            rows.seqs[i] = 0;
            continue;
        }
        const bool stored = rows.seqs[i] != 0;
        if (stored ? !(c.findKey({rows.seqs[i]}) && c.edit()) : !c.insert())
            return failed(error, c);
        for (int f = 0; f < rows.fields.size(); ++f)
            c.setValue(rows.fields[f], rows.rows[i][f]);
        if (!c.post())
            return failed(error, c);
        rows.seqs[i] = c.asInt(QStringLiteral("Seq"));
    }
    return true;
}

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
        return work.save(books.db(), books.dataPath(), &err);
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
