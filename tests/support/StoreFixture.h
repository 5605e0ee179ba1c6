#pragma once

#include "store/Database.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace orv::test {

// A fresh data folder per test, on SQLite or on a fresh schema of the
// PostgreSQL server that scripts/test starts (ORVANEL_PG_* variables).
class StoreFixture : public ::testing::TestWithParam<Backend> {
protected:
    void SetUp() override;
    void TearDown() override;

    Backend backend() const { return GetParam(); }
    // The data folder, with a trailing separator.
    QString folder() const;
    // A second, independent data folder on the same backend.
    QString makeFolder();
    ConnectionInfo info() const { return info(folder()); }
    ConnectionInfo info(const QString &folder) const;
    // Opens m_db on the fixture's folder.
    void openDb();
    // Creates the tables on m_db from their dictionaries.
    void createTables(const QStringList &tables);
    // Makes the fixture's folder a new data folder with every table, empty,
    // as opening an empty folder leaves it; copied from one that the program
    // made once, so cases about what comes after pay nothing for it. A
    // folder that holds tables already is left as it is.
    void copyNewFolder();

    std::unique_ptr<QTemporaryDir> m_dir;
    Database m_db;

private:
    QString prepareFolder(const QString &path);
    QStringList m_schemas;
    QStringList m_databases;
    int m_folders = 0;
};

std::string backendName(const ::testing::TestParamInfo<Backend> &info);

} // namespace orv::test

#define ORV_BOTH_BACKENDS(Suite)                                                                           \
    INSTANTIATE_TEST_SUITE_P(Backends, Suite,                                                              \
                             ::testing::Values(::orv::Backend::SQLite, ::orv::Backend::PostgreSQL),        \
                             ::orv::test::backendName)
