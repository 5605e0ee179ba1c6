#pragma once

#include "SqlDialect.h"
#include "TableDef.h"

#include <QHash>
#include <QSet>
#include <QPair>
#include <QSqlDatabase>
#include <QVariant>

#include <map>
#include <memory>

class QSqlQuery;

namespace orv {

// Where a data folder keeps its tables: the SQLite file in the folder, or a
// PostgreSQL schema named by the folder's connection file.
struct ConnectionInfo {
    Backend backend = Backend::SQLite;
    QString sqliteFile;
    QString host;
    int port = 5432;
    QString database;
    QString schema;
    QString user;

    static constexpr const char *kSqliteFileName = "Orvanel.db";
    static constexpr const char *kConnectionFileName = "connection.ini";

    // Reads the folder's connection file when it has one; a bad file is an error.
    static bool forFolder(const QString &folder, ConnectionInfo *out, QString *error);
    // Writes the folder's connection file (never a password).
    bool writeConnectionFile(const QString &folder, QString *error) const;
};

// How a data folder's store is opened. Only Create may make a new store;
// every check runs before the first write, so a store that turns out not to
// be ours is left exactly as it was.
enum class OpenMode {
    Create,   // a new or existing store of ours (init, the windows' new folder)
    Existing, // a store of ours that exists already; missing tables are added
    ReadOnly, // an existing store of ours, never written (listings, reports)
};

// One change of a numeric field, made in SQL against the stored value, so two
// sessions changing the same row never lose each other's update.
struct FieldChange {
    enum class Op { Add, Set };
    QString field;
    Op op = Op::Add;
    double value = 0;
    // Add: the new value is rounded to this many decimals (0..12) in the same
    // statement, so amounts kept to a fixed number of decimals come back
    // exactly when the same value is later taken off. -1: not rounded.
    int decimals = -1;
    // When set, only rows whose whenField equals whenValue change.
    QString whenField;
    QVariant whenValue;
};

// One open store of one data folder. Holds a QSqlDatabase connection of its
// own, so two folders can be open side by side.
class LiteStatements;

class Database {
public:
    Database();
    ~Database();
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    bool open(const ConnectionInfo &info, QString *error) { return open(info, OpenMode::Create, error); }
    bool open(const ConnectionInfo &info, OpenMode mode, QString *error);
    void close();
    bool isOpen() const { return m_open; }
    // Opened read-only: asked for, or the folder is on media that cannot be
    // written. Every save is refused with kReadOnlyMessage.
    bool isReadOnly() const { return m_readOnly; }
    // After a failed open: there was no store of ours to open (no file, an
    // empty file, no schema or no tables), as opposed to a damaged or
    // foreign one or a failed connection.
    bool missingStore() const { return m_missingStore; }
    static constexpr const char *kReadOnlyMessage = "The data folder is read-only: nothing can be saved";
    Backend backend() const { return m_info.backend; }
    const ConnectionInfo &info() const { return m_info; }
    QSqlDatabase &sql() { return m_db; }

    // One transaction for the whole database. Starting one also serializes
    // document saves per data folder across processes and stations.
    bool startTransaction(QString *error = nullptr);
    bool commit(QString *error = nullptr);
    bool rollback();
    bool inTransaction() const { return m_inTransaction; }
    // Counts the transactions started; rows read under the current one are
    // current as long as this connection did not write their table since.
    quint64 transactionSerial() const { return m_transactionSerial; }

    // Tables and their stored dictionaries.
    QStringList tables(); // our tables, by stored dictionary
    bool tableExists(const QString &table);
    bool readStoredDictionary(const QString &table, TableDef *out, QString *error = nullptr);
    // The stored dictionary, read once and kept; false when there is none.
    // Cursors use it, so a table whose upgrade was declined is used as stored.
    bool dictionary(const QString &table, TableDef *out);
    // 0 on success, else an error code (1 exists, 2 SQL failure).
    int createTable(const TableDef &def, QString *error = nullptr);
    // fieldMap: one "NewName=StoredName" line per kept field. Runs in its own
    // transaction (or the active one); a failure leaves the table as it was.
    bool restructureTable(const TableDef &def, const QStringList &fieldMap, QString *error = nullptr);
    bool dropTable(const QString &table, QString *error = nullptr);
    qint64 rowCount(const QString &table);
    // Refreshes the planner's statistics, after loading many rows.
    bool analyze(QString *error = nullptr);

    // True when the store holds tables that are not ours (a file or schema
    // of some other program) and so must not be written.
    bool holdsForeignTables(QString *error);

    // SQL helpers for code that builds statements from dictionaries.
    const SqlDialect &dialect() const { return *m_dialect; }
    QString quote(const QString &ident) const { return SqlDialect::quote(ident); }
    QString columnType(const TableDef &def, int field) const
    {
        return m_dialect->columnType(def.fields[field], def.fieldIsCaseInsensitive(field));
    }
    QVariant toSql(const FieldDef &f, const QVariant &v) const { return m_dialect->toSql(f, v); }
    QVariant fromSql(const FieldDef &f, const QVariant &v) const { return SqlDialect::fromSql(f, v); }
    QVariant defaultValue(const FieldDef &f) const { return SqlDialect::defaultValue(f); }
    bool exec(const QString &sql, QString *error = nullptr, const QVariantList &binds = {});
    // A statement prepared once per connection and shape, then only bound:
    // preparing costs a round trip on the server. Callers read its result
    // to the end (or finish() it) before another caller can run it again.
    QSqlQuery *prepared(const QString &sql, QString *error = nullptr);
    // Every row of a read whose columns are `fields`, in order, each value
    // as fromSql gives it. On SQLite through the library's own statements
    // (a cursor's reads, run again and again); elsewhere through prepared().
    bool readRows(const QString &sql, const QVariantList &binds, const QVector<FieldDef> &fields,
                  QVector<QVector<QVariant>> *rows, QString *error);

    // The first row of a read-only statement, prepared once and bound; an
    // empty row when there is none. For positioned reads that would take a
    // cursor several statements.
    bool queryRow(const QString &sql, const QVariantList &binds, QVariantList *row, QString *error = nullptr);

    // Applies `changes` to the row of `table` whose keyField equals key, in
    // one parameterized UPDATE. With parentField, the same statement also
    // changes every row up the chain that field links (a row's parent is the
    // row whose keyField equals its parentField; 0 ends the chain, a row met
    // twice is changed once). Key and parent must be integer fields.
    // *changed receives each changed row's key and parent value (0 without
    // parentField). False, with *error, on an unknown field or an SQL error.
    bool changeFields(const QString &table, const QString &keyField, int key, const QVector<FieldChange> &changes,
                      QVector<QPair<int, int>> *changed = nullptr, const QString &parentField = QString(),
                      QString *error = nullptr);

    // Increases on every write to a table through this connection; cursors
    // re-read their buffered rows when it moved.
    quint64 generation(const QString &table) const { return m_generation.value(table.toLower()); }
    void touch(const QString &table) { ++m_generation[table.toLower()]; }

    static constexpr const char *kDictionaryTable = "OrvanelDictionary";

private:
    friend class TableBuilder;
    // After a table's structure changed: its statements and dictionary go.
    void forgetTable(const QString &table);
    // The prepared statement run with binds; nullptr, with *error, when it
    // failed (then it is finished).
    QSqlQuery *executed(const QString &sql, const QVariantList &binds, QString *error);

    ConnectionInfo m_info;
    const SqlDialect *m_dialect = &SqlDialect::of(Backend::SQLite);
    QSqlDatabase m_db;
    QString m_connectionName;
    bool m_open = false;
    bool m_readOnly = false;
    bool m_missingStore = false;
    bool m_inTransaction = false;
    quint64 m_transactionSerial = 0;
    QSet<QString> m_knownTables; // lower case; only tables seen to exist
    QHash<QString, quint64> m_generation;
    QHash<QString, TableDef> m_dictionaries;
    std::map<QString, std::unique_ptr<QSqlQuery>> m_prepared;
    std::unique_ptr<LiteStatements> m_lite;
    bool m_liteLooked = false;
};

} // namespace orv
