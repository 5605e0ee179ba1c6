#pragma once

#include "Database.h"
#include "KeysetSql.h"

#include <QSet>
#include <QSqlQuery>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <utility>

namespace orv {

// A cursor on one table through one named index: keyset queries in index
// order, fetched in growing batches, so finding one row reads one row and a
// range streams without a query per row. Writes go through the edit buffer
// (Edit/Insert, setValue, Post) and update only the fields that changed, so
// two stations editing different fields of one record keep both changes.
class Cursor {
public:
    enum class State { Inactive, Browse, Edit, Insert };
    using Row = QVector<QVariant>;
    using Bookmark = QVariantList; // the ordering key of a row
    using Filter = std::function<bool(const Row &)>; // row in field order

    Cursor(Database &db, const QString &table, const QString &index = QStringLiteral("SeqIdx"));
    ~Cursor();
    Cursor(const Cursor &) = delete;
    Cursor &operator=(const Cursor &) = delete;

    // Opens on the first record (or empty). False when the table or index
    // is not known or the table is missing.
    bool open();
    void close();
    bool isOpen() const { return m_state != State::Inactive; }
    State state() const { return m_state; }
    const QString &tableName() const { return m_def.name; }
    const QString &indexName() const { return m_index.name; }
    // Switches the index, keeping the current record.
    bool setIndexName(const QString &index);
    const TableDef &def() const { return m_def; }
    int fieldIndex(const QString &field) const { return m_def.fieldIndex(field); }
    Database &database() const { return m_db; }

    // Navigation. Each returns whether the cursor stands on a record.
    bool first();
    bool last();
    bool next(); // at the end: stays on the last record and sets eof
    bool prior(); // at the start: stays on the first record and sets bof
    int moveBy(int n); // records actually moved, signed
    bool eof() const
    {
        settle();
        return m_eof;
    }
    bool bof() const
    {
        settle();
        return m_bof;
    }
    bool isEmpty();
    bool hasRecord() const
    {
        settle();
        return m_pos >= 0 && m_pos < m_rows.size();
    }

    // Stands on the first record whose leading key fields equal values; when
    // none, stays where it was and returns false.
    bool findKey(const QVariantList &values);
    // Stands on the first record at or after values in index order; eof when
    // none.
    bool findNearest(const QVariantList &values);
    // Only keys within the inclusive bounds (in index order) are seen; the
    // cursor stands on the first.
    bool setRange(const QVariantList &start, const QVariantList &end);
    bool cancelRange();
    bool hasRange() const { return m_rangeActive; }
    // First record in index order, from the first, whose field equals value.
    bool locate(const QString &field, const QVariant &value);
    bool gotoCurrent(const Cursor &other);
    Bookmark bookmark() const;
    bool gotoBookmark(const Bookmark &mark);
    // Re-reads the current record and drops buffered ones.
    bool refresh();
    void setFilter(Filter f);

    // Master and detail: this cursor's leading index fields follow the
    // master's current values of masterFields.
    void setMaster(Cursor *master, const QStringList &masterFields = {QStringLiteral("Seq")});

    // Field access: the edit buffer while editing, else the current record.
    // A field the table does not have is an error ("Unknown field
    // FileAcc.Foo"): it is logged, becomes lastError(), reads as an invalid
    // value, and the next post() of this cursor fails with it, so a record
    // is never written from a misspelt read. Fields by number are positions
    // in def().fields.
    QVariant value(const QString &field) const;
    QVariant value(int field) const;
    int asInt(const QString &field) const { return value(field).toInt(); }
    double asDouble(const QString &field) const { return value(field).toDouble(); }
    bool asBool(const QString &field) const { return value(field).toBool(); }
    QString asString(const QString &field) const { return value(field).toString(); }
    QByteArray asBytes(const QString &field) const { return value(field).toByteArray(); }
    // Sets a field in the edit buffer; false outside Edit/Insert or for an
    // unknown field, and then the next post() fails too, so a write that
    // ignored the result cannot store half a record. Strings are cut to
    // their width, byte arrays sized.
    bool setValue(const QString &field, const QVariant &v);
    bool setValue(int field, const QVariant &v);
    Row currentRow() const;
    // The field numbers of `names`, looked up once per cursor and key: a
    // record binding passes itself and its names, so a save does not search
    // the dictionary by name for every field of every row. -1 where the
    // table has no such field.
    const QVector<int> &fieldNumbers(const void *key, const QStringList &names) const;

    bool edit();
    bool insert();
    bool append() { return insert(); }
    bool post();
    void cancel();
    bool remove(); // Delete: stands on the next record, or the prior at the end

    QString lastError() const { return m_error; }

private:
    using Where = KeysetSql::Where;
    enum class Dir { Forward, Backward };

    void resolveOrder();
    Where baseWhere() const;
    Where compareKey(const QVariantList &vals, const QStringList &fields, const char *opAsc, const char *opDesc) const
    {
        return m_sql.compare(vals, fields, opAsc, opDesc);
    }
    // *complete: the query ran out of rows, so nothing follows the batch.
    bool fetch(Dir dir, const Where &extra, int limit, QVector<Row> *out, bool *complete = nullptr);
    bool standFrom(Dir dir, const Where &extra); // replace buffer with the first batch
    Bookmark keyOf(const Row &row) const;
    QVariantList rowKeyOf(const Row &row) const;
    void afterMove();
    void syncWithMaster();
    bool ensureFresh();
    bool fail(const QString &message) const;
    // Fails this call and the next post().
    bool failUntilPost(const QString &message) const;
    bool unknownField(const QString &field) const;
    bool reposition(const Bookmark &mark, bool exactOnly);
    Row readByRowKey(const QVariantList &rowKey, bool *found);
    QSqlQuery *prepared(const QString &sql);
    // open() reads nothing: most cursors are opened to find one key, so the
    // first record is read only when something asks where the cursor stands.
    void settle() const
    {
        if (m_pendingFirst)
            const_cast<Cursor *>(this)->first();
    }
    void standOnSaved(const Row &saved);
    void markFresh();
    // The buffered rows are the stored ones: read under the current write
    // transaction, and this connection has not written the table since.
    bool current() const;
    bool run(QSqlQuery *q, const QVariantList &binds);
    bool insertRow();
    bool updateRow();

    Database &m_db;
    TableDef m_def;
    IndexDef m_index;
    KeysetSql m_sql{m_def};
    State m_state = State::Inactive;

    QVector<Row> m_rows; // buffered rows in index order
    int m_pos = -1;
    bool m_eof = true;
    bool m_bof = true;
    bool m_moreForward = false;
    bool m_moreBackward = false;
    int m_batch = 16;
    quint64 m_seenGeneration = 0;
    quint64 m_freshTransaction = 0; // the buffered rows were read under it
    bool m_pendingFirst = false;
    bool m_forwardComplete = false; // no row follows the buffer (while current())

    bool m_rangeActive = false;
    QVariantList m_rangeStart, m_rangeEnd;
    Filter m_filter;

    Cursor *m_master = nullptr;
    QStringList m_masterFields;
    QVariantList m_masterValues;
    bool m_masterEmpty = false;
    QVector<Cursor *> m_details;

    Row m_buffer; // edit buffer
    QVariantList m_editRowKey;
    Row m_editOriginal; // the row as edit() read it
    QSet<int> m_dirty;
    mutable QString m_error;
    mutable QString m_postError; // refuses the next post()
    mutable std::deque<std::pair<const void *, QVector<int>>> m_fieldNumbers; // stable references
};

} // namespace orv
