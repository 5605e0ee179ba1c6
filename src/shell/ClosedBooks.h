#pragma once

#include <QDate>

namespace orv {

class Books;

// The one check every document save, modify and delete makes before it
// writes: a document dated on or before the "Books closed up to" date is
// refused with "The books are closed up to DATE." True when `date` is open.
// Read from the store, so a date another station just set holds here too.
bool CheckBooksOpen(Books &books, const QDate &date);
// A day count from 30 Dec 1899, as documents store their dates.
bool CheckBooksOpen(Books &books, double dayCount);

} // namespace orv
