/*
 * Refuses a document date that falls on or before the closing date read from the store, and shows
 * that closing date through the prompt.
 */
#include "ClosedBooks.h"

#include "Books.h"
#include "store/Codecs.h"
#include "store/Prompt.h"
#include "store/Settings.h"

namespace orv {

bool CheckBooksOpen(Books &books, const QDate &date)
{
    const QDate closed = Settings::readClosedUpTo(books.db());
    // No closing date, or an invalid document date, counts as open.
    if (!closed.isValid() || !date.isValid() || date > closed)
        return true;
    books.prompt().error(books.tr(QStringLiteral("The books are closed up to %1."))
                             .arg(closed.toString(QStringLiteral("dd-MM-yyyy"))));
    return false;
}

bool CheckBooksOpen(Books &books, double dayCount)
{
    return CheckBooksOpen(books, fromDateTimeDouble(dayCount).date());
}

} // namespace orv
