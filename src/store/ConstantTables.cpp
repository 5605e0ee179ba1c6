/*
 * Copies a small table into a TableRows and brings the table back in line with an edited one, each
 * through one Cursor on the named table. Reads keep each row's Seq beside its field values; writes
 * delete dropped rows first, then edit or insert the rest and copy back the posted Seqs.
 */
#include "ConstantTables.h"

#include "Cursor.h"

#include <QSet>

namespace orv {

namespace {

// Copies the cursor's last error into *error when one is given and always returns false, so
// callers can return its result directly.
bool failed(QString *error, const Cursor &c)
{
    if (error)
        *error = c.lastError();
    return false;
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
    // The loop also ends on a read failure, told apart from the normal end by a non-empty last
    // error; rows read before it stay in *out.
    return c.lastError().isEmpty() || failed(error, c);
}

bool WriteTableRows(Database &db, TableRows &rows, QString *error)
{
    Cursor c(db, rows.table);
    if (!c.open())
        return failed(error, c);
    // Only stored, non-blank rows are kept, so a stored row that was cleared is deleted here and
    // its Seq reset to 0 below.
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
        // Expects seqs and rows of equal length and one value per field in each row; a stored Seq
        // the table no longer has fails the call, and the deletions and writes done before it are
        // not undone here.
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

} // namespace orv
