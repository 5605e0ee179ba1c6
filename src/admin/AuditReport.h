#pragma once

#include "Audit.h"

namespace orv {

class TNordaRep;

// The audit trail as a report: Seq, time (UTC), station, user, action,
// document, number, summary; rows that pass the filter, in Seq order.
bool FillAuditReport(Database &db, const AuditFilter &filter, TNordaRep *rep, QString *error = nullptr);

} // namespace orv
