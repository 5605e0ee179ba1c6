#pragma once

#include "Audit.h"

namespace orv {

class TNordaRep;

// The audit trail as a report: Seq, time (UTC), station, user, action,
// document, number, summary; rows that pass the filter, in Seq order.
// The columns and title alone, for a window to lay out before it fills.
void DeclareAuditReport(TNordaRep *rep);
// Declares, then adds the rows; each row carries the popup menu `menu`.
bool FillAuditReport(Database &db, const AuditFilter &filter, TNordaRep *rep, QString *error = nullptr,
                     int menu = 0);

} // namespace orv
