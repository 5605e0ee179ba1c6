#pragma once

#include "store/SaveGuard.h"

#include <QString>

namespace orv {

class Books;

// The transaction around every document save, on the open books.
// BeginPosting: 0 when the save's transaction started; non-zero (a SaveStart)
// when the document must not be saved: the database is closed, or another
// transaction was open and the user chose not to roll it back.
int BeginPosting(Books &books);
// Commits; a failed commit rolls back with "Error in save record".
bool CommitPosting(Books &books);
// Rolls back and shows "Error in save record".
void AbortPosting(Books &books);

// The same protocol as a unit of work: BeginPosting in begin(), and
// AbortPosting when it goes out of scope (early return or exception) before
// commit(). An exception passes on to the caller after the roll-back.
class PostingUnit : public SaveUnit {
public:
    explicit PostingUnit(Books &books);
    Books &books() const { return m_books; }

private:
    Books &m_books;
};

// The refusal of a modify whose document another station changed or
// deleted after it was loaded.
constexpr const char *kModifiedElsewhereText = "The record was modified from other station";
// Told when a new document's number was taken meanwhile by another station.
QString numberTakenText(Books &books, int wanted, int got);
// A new document's number cannot follow the largest one stored.
QString numbersUsedUpText(Books &books, const QString &documents);

} // namespace orv
