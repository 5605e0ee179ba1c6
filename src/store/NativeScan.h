#pragma once

#include <QSqlDriver>
#include <QString>
#include <QStringList>

#include <QVariantList>

#include <functional>
#include <initializer_list>
#include <vector>

namespace orv {

class Database;

// The driver's own connection handle (sqlite3*, PGconn*), by the type name
// Qt registered it under; nullptr on another driver.
template <typename T>
T *nativeHandle(const QSqlDriver *driver, std::initializer_list<const char *> typeNames)
{
    const QVariant v = driver->handle();
    for (const char *name : typeNames)
        if (v.isValid() && qstrcmp(v.typeName(), name) == 0)
            return *static_cast<T *const *>(v.constData());
    return nullptr;
}

// Streams numeric fields (booleans as 0 and 1) of every row of a table in
// the order of `orderBy`, through the database's own library: SQLite's
// statement on the handle Qt's driver holds, a binary COPY on PostgreSQL's.
// Only the named fields travel, as doubles, without a variant per value.
// Runs on the caller's connection, inside its transaction when one is open.
// row(values) gets the fields in the order named and must not use the
// connection (the server is still streaming); false stops the scan
// (then the result is false with *error empty).
bool scanNumbers(Database &db, const QString &table, const QStringList &fields, const QString &orderBy,
                 const std::function<bool(const double *values)> &row, QString *error);

// One row of scanRows: the fields in the order the query named them.
// Numbers (booleans as 0 and 1, date-times as day counts), texts and
// bytes; a NULL reads as 0 or as empty, as the query layer reads it.
class ScanRow {
public:
    double number(int i) const { return m_cells[size_t(i)].number; }
    int integer(int i) const { return int(m_cells[size_t(i)].number); }
    bool boolean(int i) const { return m_cells[size_t(i)].number != 0; }
    QString text(int i) const
    {
        const Cell &c = m_cells[size_t(i)];
        return c.size > 0 ? QString::fromUtf8(c.text, c.size) : QString();
    }
    // A binary field's bytes, sized to the field as the cursor reads it.
    QByteArray bytes(int i) const
    {
        const Cell &c = m_cells[size_t(i)];
        QByteArray b(c.text, c.size);
        if (c.fixed > 0 && b.size() != c.fixed)
            b.resize(c.fixed, '\0');
        return b;
    }
    bool isNull(int i) const { return m_cells[size_t(i)].null; }

    // The scan's view of one value, valid until the next row.
    struct Cell {
        double number = 0;
        const char *text = nullptr;
        int size = 0;
        int fixed = 0; // the size of a fixed-size binary field
        bool null = false;
    };

private:
    friend struct ScanRowWriter;
    std::vector<Cell> m_cells;
};

// What scanRows reads: fields of one table, numbers, texts or bytes;
// the rows that meet `where` (an SQL condition on quoted fields with one ?
// for each value of `binds`, which are numbers and always bound, never
// written into the text); in the order of the dictionary index `index`, as
// a cursor on that index sees them, or of `orderBy` (quoted fields) when set.
struct ScanQuery {
    QString table;
    QStringList fields;
    QString where;
    QVariantList binds;
    QString index = QStringLiteral("SeqIdx");
    QString orderBy;
};

// Streams the rows of a query through the database's own library, as
// scanNumbers does, without a variant per value; each text is made only
// when the row asks for it. On PostgreSQL the rows come one at a time with
// binary values, after what the query layer left unread of its last
// statement is dropped (as any statement on the connection drops it).
// row(values) must not use the connection; false stops the scan (then the
// result is false with *error empty; on PostgreSQL the rest of the rows
// are still read and dropped, so the connection is ready afterwards).
bool scanRows(Database &db, const ScanQuery &query, const std::function<bool(const ScanRow &row)> &row,
              QString *error);

} // namespace orv
