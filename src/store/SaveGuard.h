#pragma once

#include <functional>

namespace orv {

class Database;
class Prompt;

// The guard around every document save: a transaction left open is rolled
// back only when the user agrees; the save then runs in a transaction of its
// own, committed when body returns true and rolled back on false or on an
// exception, with "Error in save record" shown.
bool runSave(Database &db, Prompt &prompt, const std::function<bool()> &body);

} // namespace orv
