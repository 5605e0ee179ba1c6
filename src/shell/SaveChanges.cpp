/*
 * Maps the Yes/No/Cancel answer to "Save changes ?" onto whether the pending action may go on,
 * saving first on Yes.
 */
#include "SaveChanges.h"

#include "Books.h"
#include "store/Prompt.h"

namespace orv {

bool AskSaveChanges(Books &books, const std::function<bool()> &save)
{
    switch (books.prompt().choice(books.tr(QStringLiteral("Save changes ?")))) {
    case Prompt::Answer::Yes: return save();
    case Prompt::Answer::No: return true;
    case Prompt::Answer::Cancel: return false;
    }
    return false;
}

} // namespace orv
