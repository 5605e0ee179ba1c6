#pragma once

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVector>

namespace orv {

class Database;

// The small tables the Options window edits in place: the stone shapes
// (FileDiamShape), the product classes (FileProdClass) and the currency
// list (FileCur). Rows carry their Seq; 0 is a row not stored yet.
struct TableRows {
    QString table;
    QStringList fields; // edited fields, Seq excluded
    QVector<int> seqs;
    QVector<QVariantList> rows; // values in the order of fields

    // A row whose texts are all empty and whose numbers are all 0.
    bool isBlank(int row) const;
};

// Every row of the table in SeqIdx order.
bool ReadTableRows(Database &db, const QString &table, const QStringList &fields, TableRows *out,
                   QString *error = nullptr);

// Brings the table to the rows given, inside the caller's transaction: a
// new row is inserted (a blank one is not), a changed row is written, a
// stored row that is now blank or left out is deleted. On success the new
// rows' Seqs are filled in.
bool WriteTableRows(Database &db, TableRows &rows, QString *error = nullptr);

} // namespace orv
