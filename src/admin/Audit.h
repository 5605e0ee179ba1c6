#pragma once

#include "shell/AuditTrail.h"

#include <QDate>
#include <QString>

#include <functional>

namespace orv {

class Database;

// The walk of the chain in Seq order, a batch at a time.
struct AuditVerdict {
    bool intact = true;
    qint64 rows = 0;
    int badSeq = 0;   // the first row that does not hold
    QString problem;  // why, in words
};
bool VerifyAudit(Database &db, AuditVerdict *verdict, QString *error = nullptr);

// Rows in Seq order that pass the filters; empty filters pass everything.
struct AuditFilter {
    QDate from, to; // UTC days, inclusive
    QString user;
    QString kind;
};
bool ReadAudit(Database &db, const AuditFilter &filter, const std::function<bool(const AuditRow &)> &row,
               QString *error = nullptr);

} // namespace orv
