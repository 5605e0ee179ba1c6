/*
 * Brackets a document save in a database transaction and reports failures through Prompt.
 * beginSave checks the database and opens the transaction, while abortSave and commitSave end it.
 * SaveUnit wraps those calls in an object whose destructor rolls back a save left active, and
 * runSave runs a body callback inside one SaveUnit. The order is begin, then exactly one of
 * commit, abort or cancel.
 */
#include "SaveGuard.h"

#include "Database.h"
#include "Prompt.h"

#include <exception>

namespace orv {

SaveStart beginSave(Database &db, Prompt &prompt)
{
    if (!db.isOpen())
        return SaveStart::NotOpen;
    // A transaction already open is rolled back only on the user's yes, and what it held is
    // discarded without further checks.
    if (db.inTransaction()) {
        if (!prompt.question(prompt.tr(QStringLiteral("There is another transaction, do you want to rollback ?")))) {
            prompt.warning(prompt.tr(QStringLiteral("Can not save record now.")) + QLatin1Char('\n')
                           + prompt.tr(QStringLiteral("Pls. Try agin later")));
            return SaveStart::Declined;
        }
        db.rollback();
    }
    // Checked after that rollback, so on a read-only database the stray transaction is still ended
    // once the user agreed.
    if (db.isReadOnly()) {
        prompt.error(prompt.tr(QLatin1String(Database::kReadOnlyMessage)));
        return SaveStart::Failed;
    }
    if (!db.startTransaction()) {
        prompt.error(prompt.tr(QStringLiteral("Error in save record")));
        return SaveStart::Failed;
    }
    return SaveStart::Started;
}

void abortSave(Database &db, Prompt &prompt)
{
    if (db.inTransaction())
        db.rollback();
    prompt.error(prompt.tr(QStringLiteral("Error in save record")));
}

bool commitSave(Database &db, Prompt &prompt)
{
    // commitSave rolls back and shows the message itself, so callers only read the result.
    if (!db.commit()) {
        abortSave(db, prompt);
        return false;
    }
    return true;
}

SaveUnit::SaveUnit(Database &db, Prompt &prompt)
    : m_db(db)
    , m_prompt(prompt)
{
}

// Runs abort, with its message, for a save begun but never committed, aborted or cancelled.
SaveUnit::~SaveUnit()
{
    if (m_active)
        abort();
}

SaveStart SaveUnit::begin()
{
    const SaveStart s = beginSave(m_db, m_prompt);
    // Only Started marks the unit active; otherwise commit returns false and the destructor does
    // nothing.
    m_active = s == SaveStart::Started;
    return s;
}

bool SaveUnit::commit()
{
    if (!m_active)
        return false;
    // Cleared before committing so a failed commit, already rolled back by commitSave, is not
    // aborted a second time by the destructor.
    m_active = false;
    return commitSave(m_db, m_prompt);
}

void SaveUnit::abort()
{
    m_active = false;
    abortSave(m_db, m_prompt);
}

void SaveUnit::cancel()
{
    m_active = false;
    if (m_db.inTransaction())
        m_db.rollback();
}

bool runSave(Database &db, Prompt &prompt, const std::function<bool()> &body)
{
    SaveUnit unit(db, prompt);
    if (unit.begin() != SaveStart::Started)
        return false;
    bool ok = false;
    // Only std::exception is caught and treated as false; any other exception passes on, and the
    // unit's destructor rolls back during unwinding.
    try {
        ok = body();
    } catch (const std::exception &) {
        ok = false;
    }
    if (!ok) {
        unit.abort();
        return false;
    }
    return unit.commit();
}

} // namespace orv
