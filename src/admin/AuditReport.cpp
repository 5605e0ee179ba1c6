/*
 * Lays the audit trail out as a report. DeclareAuditReport sets the eight columns and the title.
 * FillAuditReport clears the lines and adds one tab-separated line for each row that ReadAudit
 * lets through the filter.
 */
#include "AuditReport.h"

#include "reports/NordaRep.h"

namespace orv {

void DeclareAuditReport(TNordaRep *rep)
{
    // The column count is reset first, so declaring again starts from no columns.
    rep->setColCount(0);
    rep->AddColumn(QStringLiteral("Seq"), 50, 1);
    rep->AddColumn(QStringLiteral("Time (UTC)"), 150);
    rep->AddColumn(QStringLiteral("Station"), 90);
    rep->AddColumn(QStringLiteral("User"), 80);
    rep->AddColumn(QStringLiteral("Action"), 70);
    rep->AddColumn(QStringLiteral("Document"), 70);
    rep->AddColumn(QStringLiteral("Number"), 80);
    rep->AddColumn(QStringLiteral("Summary"), 400);
    rep->PrepareColumns();
    rep->ClearTitles();
    rep->AddTitle(QStringLiteral("Audit Log"));
}

bool FillAuditReport(Database &db, const AuditFilter &filter, TNordaRep *rep, QString *error, int menu)
{
    DeclareAuditReport(rep);
    rep->ClearLines();
    // A tab would start another column.
    auto cell = [](QString s) { return s.replace(QLatin1Char('\t'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' ')); };
    return ReadAudit(db, filter,
                     [&](const AuditRow &r) {
                         const QStringList f = {QString::number(r.seq), r.time,  cell(r.station), cell(r.user),
                                                auditActionName(AuditAction(r.action)), cell(r.kind), cell(r.number),
                                                cell(r.summary)};
                         rep->AddLine(f.join(QLatin1Char('\t')), lkOrdinary, menu);
                         // Always true, so every row that passes the filter is added.
                         return true;
                     },
                     error);
}

} // namespace orv
