#pragma once

#include "TableDef.h"

namespace orv {

// The dictionary of every table of a data folder, as the program builds it.
const QVector<TableDef> &allTableDefs();
// nullptr for a name that is not one of ours.
const TableDef *tableDef(const QString &name);

} // namespace orv
