/*
 * Reads an entry's stored lines back through FileEnt's NumIdx index, over a range whose two ends
 * are both the entry number.
 */
#include "StoredEntries.h"

#include "store/Cursor.h"

#include <gtest/gtest.h>

namespace orv::test {

QVector<TEntryRec> entryLines(Database &db, int number)
{
    QVector<TEntryRec> out;
    Cursor c(db, QStringLiteral("FileEnt"), QStringLiteral("NumIdx"));
    EXPECT_TRUE(c.open());
    for (bool on = c.setRange({number}, {number}); on; on = c.next())
        out << entryFromCursor(c);
    return out;
}

} // namespace orv::test
