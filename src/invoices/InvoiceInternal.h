#pragma once

// What the invoice files share: table names, kind tests and the line range.

#include "Invoice.h"

#include "posting/StockRecords.h"
#include "store/Codecs.h"
#include "store/Cursor.h"

#include <initializer_list>
#include <limits>

namespace orv::invoice_internal {

inline const QString kHeads = QStringLiteral("FileInvH");
inline const QString kLines = QStringLiteral("FileInvD");

constexpr int kMinInt = std::numeric_limits<qint32>::min();
constexpr int kMaxInt = std::numeric_limits<qint32>::max();

inline bool isKind(int kind, std::initializer_list<InvoiceKind> kinds)
{
    for (InvoiceKind k : kinds)
        if (kind == int(k))
            return true;
    return false;
}

inline QDate dateOf(double days) { return dateFromDouble(days); }

// The stored lines of an invoice, in line order, as a range on LinkIdx.
inline bool openLines(Cursor &c, int invSeq)
{
    return c.open() && c.setRange({invSeq, kMinInt}, {invSeq, kMaxInt});
}

// Whether the taken-back side of a replace invoice holds this stored line.
inline bool isTakenBack(const TInvHeadRec &head, const TInvLineRec &line)
{
    return head.Kind == int(InvoiceKind::Replace) && line.Kind == int(InvoiceKind::Purchase);
}

} // namespace orv::invoice_internal
