#pragma once

#include "posting/PostingRecords.h"

#include <QVector>

namespace orv {
class Database;
}

namespace orv::test {

// The stored lines of entry `number`, in line order.
QVector<TEntryRec> entryLines(Database &db, int number);

} // namespace orv::test
