#pragma once

#include <functional>

namespace orv {

class Books;

// "Save changes ?" (Yes, No, Cancel) before an action that would drop what
// the user typed: Yes saves and goes on only when the save went through, No
// goes on without saving, Cancel stays. True when the action may go on.
bool AskSaveChanges(Books &books, const std::function<bool()> &save);

} // namespace orv
