#pragma once

#include "shell/AuditTrail.h"

#include <QVector>

namespace orv {

class PostingUnit;
struct TEntryRec;

// The audit row of a document, inside the unit's transaction.
bool AppendAudit(PostingUnit &unit, const AuditChange &change);

// An entry's date and lines as the trail shows them: "Date 2024-03-01;
// Lines 12 D 100, 15 C 100" (gold lines marked "g").
QString auditEntryText(const QVector<TEntryRec> &lines);

} // namespace orv
