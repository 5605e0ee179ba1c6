/*
 * Opens the posting engine's cursors on first use, reopening any that is missing or closed, and
 * reuses them otherwise.
 */
#include "Ledger.h"

namespace orv {

Ledger::Ledger(Books &books)
    : m_books(books)
{
}

Cursor &Ledger::open(std::unique_ptr<Cursor> &slot, const char *table, const char *index)
{
    if (!slot || !slot->isOpen()) {
        slot = std::make_unique<Cursor>(m_books.db(), QLatin1String(table), QLatin1String(index));
        slot->open();
    }
    return *slot;
}

} // namespace orv
