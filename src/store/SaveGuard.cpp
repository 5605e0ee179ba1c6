#include "SaveGuard.h"

#include "Database.h"
#include "shell/Prompt.h"

#include <exception>

namespace orv {

bool runSave(Database &db, Prompt &prompt, const std::function<bool()> &body)
{
    if (db.inTransaction()) {
        if (!prompt.question(prompt.tr(QStringLiteral("There is another transaction, do you want to rollback ?")))) {
            prompt.warning(prompt.tr(QStringLiteral("Can not save record now.")) + QLatin1Char('\n')
                           + prompt.tr(QStringLiteral("Pls. Try agin later")));
            return false;
        }
        db.rollback();
    }
    auto failed = [&] {
        if (db.inTransaction())
            db.rollback();
        prompt.error(prompt.tr(QStringLiteral("Error in save record")));
        return false;
    };
    if (!db.startTransaction())
        return failed();
    bool ok = false;
    try {
        ok = body();
    } catch (const std::exception &) {
        ok = false;
    }
    if (!ok || !db.commit())
        return failed();
    return true;
}

} // namespace orv
