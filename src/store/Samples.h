#pragma once

#include "Database.h"

#include <QStringList>
#include <QVector>

namespace orv {

// The sample tables offered when a new data folder is created. Each file is
// JSON: {"table": "FileAcc", "rows": [{"Seq": 1, "Code": "1", ...}, ...]}.
// A row names fields of the table's dictionary; fields it leaves out take
// their empty value. FileAcc.Subs is written as an array of child Seqs and
// SubCount follows its length.
struct SampleTable {
    QString file;
    QString table;
};

// SampleAcc.json -> FileAcc, SampleAccHlp.json -> FileAccHlp,
// SampleDiamShape.json -> FileDiamShape, SampleProdClass.json -> FileProdClass.
const QVector<SampleTable> &sampleTables();

// True when samplesDir holds "SampleAcc.json".
bool samplesAvailable(const QString &samplesDir);

// Creates each sample table that the database does not hold yet and fills it
// with the file's rows, keeping their Seq values; a table that exists is left
// alone. All or nothing: a missing or damaged file, an unknown field, a wrong
// table name or a duplicate key fails the install with a message naming the
// file. Runs in its own transaction, or in the caller's when one is active
// (the caller then rolls back on failure). *installed lists the tables made.
bool installSampleTables(Database &db, const QString &samplesDir, QStringList *installed, QString *error);

// The starting settings record shipped beside the samples.
QString sampleDefsFile(const QString &samplesDir);

} // namespace orv
