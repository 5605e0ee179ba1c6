/*
 * Formats an entry's lines as audit text, and sends a unit's audit row to the Books overload
 * inside the unit's transaction.
 */
#include "PostingAudit.h"

#include "Posting.h"
#include "PostingRecords.h"

namespace orv {

QString auditEntryText(const QVector<TEntryRec> &lines)
{
    AuditSummary s;
    // The date comes from the first line only; an empty list yields just an empty Lines note.
    if (!lines.isEmpty())
        s.setDay(QStringLiteral("Date"), lines.first().Date);
    QStringList parts;
    // Account 12 debited 100 gives "12 D 100", and a gold line adds "g".
    for (const TEntryRec &l : lines)
        parts << QStringLiteral("%1 %2 %3%4")
                     .arg(l.Account)
                     .arg(l.Debit ? QLatin1Char('D') : QLatin1Char('C'))
                     .arg(AuditSummary::value(l.Amount))
                     .arg(l.isGold() ? QStringLiteral("g") : QString());
    s.note(QStringLiteral("Lines ") + parts.join(QStringLiteral(", ")));
    return s.text();
}

bool AppendAudit(PostingUnit &unit, const AuditChange &change)
{
    return AppendAudit(unit.books(), change);
}

} // namespace orv
