#pragma once

#include "AccountStatement.h"

namespace orv {

class Books;

// "Movement" on a statement row: opens the row's source document through
// the registered openers, gold hand-outs and stones-out by their product's
// code, every other kind by its Seq. Hand entries open nothing here (the
// entry window opens them by number). True when a window was asked to open.
bool OpenStatementMovement(Books &books, const StatementRowSource &source);

} // namespace orv
