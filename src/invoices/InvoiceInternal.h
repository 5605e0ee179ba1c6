#pragma once

// What the invoice files share: table names, kind tests and the line range.

#include "Invoice.h"

#include "posting/StockRecords.h"
#include "store/Codecs.h"
#include "shell/Books.h"
#include "store/Cursor.h"

#include <initializer_list>
#include <limits>
#include <memory>

namespace orv::invoice_internal {

inline const QString kHeads = QStringLiteral("FileInvH");
inline const QString kLines = QStringLiteral("FileInvD");

// Cursors a save uses for each line, opened once for the open folder: a
// header read again and again costs no query while nothing wrote it.
class InvoiceCursors : public Books::Extension {
public:
    explicit InvoiceCursors(Books &books)
        : m_books(books)
    {
    }
    Cursor &heads() { return open(m_heads, kHeads); }
    Cursor &lines() { return open(m_lines, kLines); }

private:
    Cursor &open(std::unique_ptr<Cursor> &slot, const QString &table)
    {
        if (!slot || !slot->isOpen()) {
            slot = std::make_unique<Cursor>(m_books.db(), table);
            slot->open();
        }
        return *slot;
    }
    Books &m_books;
    std::unique_ptr<Cursor> m_heads, m_lines;
};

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
