#pragma once

#include "store/Database.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <gtest/gtest.h>

namespace orv::test {

// What a data folder's store looks like from outside, to show that an
// operation changed nothing: for SQLite the folder's files and their bytes,
// for PostgreSQL whether the schema exists and its tables and collations.
inline QString storeSnapshot(const ConnectionInfo &c, const QString &dataFolder)
{
    QStringList parts;
    if (c.backend == Backend::SQLite) {
        const QDir dir(dataFolder);
        for (const QString &name : dir.entryList(QDir::Files, QDir::Name)) {
            // SQLite's shared-memory index changes on every read, and a
            // reader may leave an empty write-ahead log: neither holds data.
            if (name.endsWith(QLatin1String("-shm"))
                || (name.endsWith(QLatin1String("-wal")) && QFileInfo(dir.filePath(name)).size() == 0))
                continue;
            QFile f(dir.filePath(name));
            if (!f.open(QIODevice::ReadOnly)) {
                parts << name + QStringLiteral("=unreadable");
                continue;
            }
            parts << name + QLatin1Char('=')
                         + QString::fromLatin1(QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha1).toHex());
        }
        return parts.join(QLatin1Char(' '));
    }
    const QString connection = QStringLiteral("store-snapshot");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connection);
        db.setHostName(c.host);
        db.setPort(c.port);
        db.setUserName(c.user);
        db.setDatabaseName(c.database);
        EXPECT_TRUE(db.open());
        {
            QSqlQuery q(db);
            q.prepare(QStringLiteral("SELECT 'schema' FROM pg_namespace WHERE nspname = ? "
                                     "UNION ALL SELECT 'table ' || table_name FROM information_schema.tables "
                                     "WHERE table_schema = ? "
                                     "UNION ALL SELECT 'collation ' || c.collname FROM pg_collation c "
                                     "JOIN pg_namespace n ON n.oid = c.collnamespace WHERE n.nspname = ? ORDER BY 1"));
            for (int i = 0; i < 3; ++i)
                q.addBindValue(c.schema);
            EXPECT_TRUE(q.exec());
            while (q.next())
                parts << q.value(0).toString();
            q.finish();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(connection);
    return parts.join(QLatin1Char(' '));
}

} // namespace orv::test
