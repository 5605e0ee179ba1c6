#pragma once

#include <functional>

namespace orv {

class Database;
class Prompt;

// The start of every document save: refuses a closed database; a transaction
// left open is rolled back only when the user agrees ("There is another
// transaction, do you want to rollback ?"; No shows "Can not save record
// now." and "Pls. Try agin later"); then starts the save's transaction.
// 0 when it started; any other value means the document must not be saved.
enum class SaveStart : int { Started = 0, NotOpen = 1, Declined = 2, Failed = 3 };
SaveStart beginSave(Database &db, Prompt &prompt);
// Rolls the save back and shows "Error in save record".
void abortSave(Database &db, Prompt &prompt);
// Commits; a failed commit is rolled back with "Error in save record".
bool commitSave(Database &db, Prompt &prompt);

// A save as a unit of work: rolled back, with "Error in save record", when
// it goes out of scope (an early return or an exception) before commit().
class SaveUnit {
public:
    SaveUnit(Database &db, Prompt &prompt);
    ~SaveUnit();
    SaveUnit(const SaveUnit &) = delete;
    SaveUnit &operator=(const SaveUnit &) = delete;

    SaveStart begin();
    bool started() const { return m_active; }
    bool commit();
    // Rolls back with the message.
    void abort();
    // Rolls back without a message: for a save the user called off, after
    // the routine has said why.
    void cancel();

private:
    Database &m_db;
    Prompt &m_prompt;
    bool m_active = false;
};

// The guard around every document save on the unit above: committed when
// body returns true, rolled back on false or on an exception, with "Error in
// save record" shown.
bool runSave(Database &db, Prompt &prompt, const std::function<bool()> &body);

} // namespace orv
