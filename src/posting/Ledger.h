#pragma once

#include "shell/Books.h"
#include "store/Cursor.h"

#include <memory>

namespace orv {

// The posting engine's own cursors over the open folder, kept for the run so
// that their statements are prepared once, and so that the engine never moves
// a cursor a window stands on. Reach it with books.extension<Ledger>().
class Ledger : public Books::Extension {
public:
    explicit Ledger(Books &books);

    Database &db() { return m_books.db(); }
    // Each is open when its table exists; check isOpen() where it may not.
    Cursor &accounts() { return open(m_accounts, "FileAcc", "SeqIdx"); }
    Cursor &linesBySeq() { return open(m_linesBySeq, "FileEnt", "SeqIdx"); }
    Cursor &linesByNum() { return open(m_linesByNum, "FileEnt", "NumIdx"); }

private:
    Cursor &open(std::unique_ptr<Cursor> &slot, const char *table, const char *index);

    Books &m_books;
    std::unique_ptr<Cursor> m_accounts, m_linesBySeq, m_linesByNum;
};

} // namespace orv
