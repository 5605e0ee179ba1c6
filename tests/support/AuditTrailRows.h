#pragma once

#include "store/Cursor.h"
#include "store/DataFolder.h"

namespace orv::test {

// The audit trail keeps every change for good, and the record of its newest
// row ("AuditHead") moves with it: dumps that compare books before and after
// a change leave both out.
inline bool isAuditTrailTable(const QString &table)
{
    return table == QLatin1String(DataFolder::kAuditTable);
}
inline bool isAuditTrailRow(const QString &table, const Cursor &c)
{
    return table == QLatin1String("FileSecurity") && c.asString(QStringLiteral("Name")) == QLatin1String("AuditHead");
}

} // namespace orv::test
