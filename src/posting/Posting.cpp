/*
 * Binds the shared save-transaction helpers to the books' database and prompt. PostingUnit carries
 * the Books so that unit-level posting code reaches it, and two message builders phrase the
 * numbering refusals.
 */
#include "Posting.h"

#include <limits>

#include "shell/Books.h"

namespace orv {

int BeginPosting(Books &books)
{
    return int(beginSave(books.db(), books.prompt()));
}

bool CommitPosting(Books &books)
{
    return commitSave(books.db(), books.prompt());
}

void AbortPosting(Books &books)
{
    abortSave(books.db(), books.prompt());
}

PostingUnit::PostingUnit(Books &books)
    : SaveUnit(books.db(), books.prompt())
    , m_books(books)
{
}

QString numberTakenText(Books &books, int wanted, int got)
{
    return books.tr(QStringLiteral("The number %1 was taken by another station: saved as number %2"))
        .arg(wanted)
        .arg(got);
}

QString numbersUsedUpText(Books &books, const QString &documents)
{
    return books.tr(QStringLiteral("No number is left for new %1: the largest number, %2, is taken"))
        .arg(books.tr(documents))
        .arg(std::numeric_limits<qint32>::max());
}

} // namespace orv
