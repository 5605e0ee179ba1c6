#pragma once

#include "NordaRep.h"

#include <functional>

namespace orv {

using TitleTranslator = std::function<QString(const QString &)>;

// A real .xlsx file: one sheet named "Report", the title lines centred
// across the visible columns, the heading row and every line of the visible
// columns in logical order (so an Arabic report reads the same), numeric
// columns as numbers, columns fitted. Written whole or not at all.
bool exportXlsx(const TNordaRep &rep, const QString &file, const TitleTranslator &tr, QString *error);

// The same rows as comma-separated text (UTF-8 with a byte-order mark, so
// spreadsheets read Arabic).
bool exportCsv(const TNordaRep &rep, const QString &file, const TitleTranslator &tr, QString *error);

// A plain table: one header row of the column titles, then one row per
// line; numbers of numeric columns without thousands separators.
bool exportCsvTable(const TNordaRep &rep, const QString &file, const TitleTranslator &tr, QString *error);

// The rows an export writes: titles first are not included; the heading
// row, then one row per line, each in logical column order.
QVector<QStringList> exportRows(const TNordaRep &rep, const TitleTranslator &tr);

// A cell of a numeric column read as a number ("1,234.50", "-7"); false
// when the text is not one.
bool parseReportNumber(const QString &text, double *out);

} // namespace orv
