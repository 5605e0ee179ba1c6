#include "Posting.h"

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
{
}

} // namespace orv
