#pragma once

#include "Database.h"

namespace orv {

// Work that joins the transaction a caller already runs, else runs its own;
// its own one is rolled back unless committed.
class UnitOfWork {
public:
    explicit UnitOfWork(Database &db)
        : m_db(db)
        , m_own(!db.inTransaction())
    {
    }
    ~UnitOfWork()
    {
        if (m_own && !m_done && m_db.inTransaction())
            m_db.rollback();
    }
    UnitOfWork(const UnitOfWork &) = delete;
    UnitOfWork &operator=(const UnitOfWork &) = delete;

    bool begin(QString *error) { return !m_own || m_db.startTransaction(error); }
    bool commit(QString *error)
    {
        m_done = true;
        return !m_own || m_db.commit(error);
    }

private:
    Database &m_db;
    bool m_own;
    bool m_done = false;
};

} // namespace orv
