/*
 * Loads and saves the three small tables of the Options window. ReadOptionTables names each table
 * and the fields of its grid, then fills the rows through ReadTableRows. SaveOptions hands copies
 * of the rows, with the settings copy, to SaveSettingsAndTables.
 */
#include "Options.h"

#include "Books.h"
#include "BooksTables.h"

namespace orv {

namespace {

const QStringList kNameFields = {QStringLiteral("AName"), QStringLiteral("EName")};
const QStringList kCurFields = {QStringLiteral("EName"), QStringLiteral("AName"), QStringLiteral("Symbol"),
                                QStringLiteral("ORate"), QStringLiteral("Decimal"), QStringLiteral("Index")};

} // namespace

bool ReadOptionTables(Books &books, OptionTables *out, QString *error)
{
    // The table names and fields are set and the other members left empty before anything else, so
    // even the early return for a closed folder leaves three named, empty tables.
    out->shapes = {QStringLiteral("FileDiamShape"), kNameFields, {}, {}};
    out->classes = {QStringLiteral("FileProdClass"), kNameFields, {}, {}};
    out->currencies = {QStringLiteral("FileCur"), kCurFields, {}, {}};
    // No folder open: false, and *error is left as it is.
    if (!books.isOpen())
        return false;
    // Reads into a copy so that a failure part way, e.g. in FileCur after the two other tables
    // were read, leaves *out with the empty tables rather than a mix.
    OptionTables read = *out;
    for (TableRows *t : {&read.shapes, &read.classes, &read.currencies})
        if (!ReadTableRows(books.db(), t->table, t->fields, t, error))
            return false;
    *out = read;
    return true;
}

bool SaveOptions(Books &books, Settings &work, const OptionTables &tables)
{
    // Copies: new rows get their Seqs only here, so a refused save can be
    // tried again with the same rows.
    QVector<TableRows> copies{tables.shapes, tables.classes, tables.currencies};
    return SaveSettingsAndTables(books, work, copies);
}

} // namespace orv
