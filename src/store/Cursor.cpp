/*
 * Implements a cursor over one table that reads rows in index order with keyset queries and
 * buffers them in m_rows, with m_pos marking the current row. open() only validates, and settle()
 * runs first() on the first question about position. Every read goes through fetch(), which ANDs
 * the master link and range from baseWhere() with a caller's condition and applies the optional
 * filter. next() and prior() step inside the buffer and query past its ends with growing batch
 * sizes, and every move ends in afterMove(), which makes each detail cursor re-read for the
 * master's new values. Writes fill m_buffer through edit()/insert() and setValue(); post() writes
 * it with insertRow() or updateRow() and bumps the table's generation, which ensureFresh()
 * compares to decide whether buffered rows must be re-read.
 */
#include "Cursor.h"

#include "Schema.h"

#include <QSqlError>
#include <QSqlQuery>

#include <utility>

namespace orv {

namespace {
// The first query of a fresh position reads 8 rows, and later batches grow fourfold up to
// kMaxBatch: 8, then 32, 128, 512, 1024, 1024.
constexpr int kFirstBatch = 8;
constexpr int kMaxBatch = 1024;
} // namespace

// The definition comes from the open database's dictionary, else from tableDef(), else holds only
// the name. With no fields or an unknown index, open() then fails, so a bad name surfaces there.
Cursor::Cursor(Database &db, const QString &table, const QString &index)
    : m_db(db)
{
    if (!db.isOpen() || !db.dictionary(table, &m_def)) {
        if (const TableDef *d = tableDef(table))
            m_def = *d;
        else
            m_def.name = table;
    }
    if (const IndexDef *i = m_def.index(index))
        m_index = *i;
    else
        m_index.name = index;
}

// Unlinks both directions so neither the master nor any detail keeps a pointer to a destroyed
// cursor.
Cursor::~Cursor()
{
    if (m_master)
        m_master->m_details.removeAll(this);
    for (Cursor *d : std::as_const(m_details))
        d->m_master = nullptr;
}

// Records the message as lastError() and returns false, so callers can write "return fail(...)";
// it is const because m_error is mutable.
bool Cursor::fail(const QString &message) const
{
    m_error = message;
    return false;
}

bool Cursor::failUntilPost(const QString &message) const
{
    m_postError = message;
    return fail(message);
}

// Logs the error and also arms m_postError, so the next post() refuses to write.
bool Cursor::unknownField(const QString &field) const
{
    const QString message = QStringLiteral("Unknown field %1.%2").arg(m_def.name, field);
    qCritical("%s", qPrintable(message));
    return failUntilPost(message);
}

// Must run whenever m_index changes and before any query, because keyOf(), the ORDER BY and every
// key comparison use the order it sets.
void Cursor::resolveOrder()
{
    m_sql.setIndex(m_db.dialect(), m_index);
}

// Reads no rows: m_pendingFirst makes the first call to hasRecord(), eof() or bof() run first()
// through settle().
bool Cursor::open()
{
    m_error.clear();
    if (m_def.fields.isEmpty())
        return fail(QStringLiteral("Unknown table %1").arg(m_def.name));
    if (!m_def.index(m_index.name))
        return fail(QStringLiteral("Unknown index %1 of %2").arg(m_index.name, m_def.name));
    if (!m_db.isOpen() || !m_db.tableExists(m_def.name))
        return fail(QStringLiteral("The table %1 is missing").arg(m_def.name));
    resolveOrder();
    m_state = State::Browse;
    m_rows.clear();
    m_pos = -1;
    m_eof = m_bof = true;
    m_pendingFirst = true;
    return true;
}

// The range, filter and master link are kept, so a later open() uses them again.
void Cursor::close()
{
    m_state = State::Inactive;
    m_pendingFirst = false;
    m_rows.clear();
    m_pos = -1;
    m_eof = m_bof = true;
}

// The row key is taken before m_index changes. The record is then read again by that key and stood
// on by its key in the new order, and first() is the fallback when there was no record or it is
// gone.
bool Cursor::setIndexName(const QString &index)
{
    const IndexDef *i = m_def.index(index);
    if (!i)
        return fail(QStringLiteral("Unknown index %1 of %2").arg(index, m_def.name));
    const bool had = isOpen() && hasRecord();
    const QVariantList rk = had ? rowKeyOf(m_rows[m_pos]) : QVariantList();
    m_index = *i;
    resolveOrder();
    if (!isOpen())
        return true;
    if (!had)
        return first();
    bool found = false;
    const Row row = readByRowKey(rk, &found);
    return found ? reposition(keyOf(row), false) : first();
}

// An empty master gives "1 = 0", so a detail of a master with no record sees no rows. Range bounds
// are inclusive at both ends.
Cursor::Where Cursor::baseWhere() const
{
    Where w;
    if (m_master) {
        if (m_masterEmpty)
            w.sql = QStringLiteral("1 = 0");
        else
            w &= m_sql.equal(m_masterValues, m_index.keys);
    }
    if (m_rangeActive) {
        w &= compareKey(m_rangeStart, m_sql.order(), ">=", "<=");
        w &= compareKey(m_rangeEnd, m_sql.order(), "<=", ">=");
    }
    return w;
}

// Loops only when the filter rejects a whole full batch. Example: with limit 8 and all 8 rejected,
// the next query starts strictly after the 8th row's key; a short batch ends the loop even if
// every row was rejected, giving an empty result with *complete true.
bool Cursor::fetch(Dir dir, const Where &extra, int limit, QVector<Row> *out, bool *complete)
{
    out->clear();
    Where cont; // after the last row of a batch that was filtered out whole
    for (;;) {
        Where where = baseWhere();
        where &= extra;
        where &= cont;
        // The statement is shared: read to the end before a filter can run
        // other queries.
        QVector<Row> rows;
        QString error;
        if (!m_db.readRows(m_sql.select(where, dir == Dir::Backward, limit), where.binds, m_def.fields, &rows, &error))
            return fail(error);
        const int raw = int(rows.size());
        // Reflects only the last query of the loop, which is the one that decides whether rows
        // follow.
        if (complete)
            *complete = raw < limit;
        if (!m_filter) {
            *out = std::move(rows);
            return true;
        }
        for (const Row &row : std::as_const(rows))
            if (m_filter(row))
                out->append(row);
        if (!out->isEmpty() || raw < limit)
            return true;
        // rows holds at least one row here: raw equals a positive limit, or the early return above
        // would have been taken.
        const Row last = rows.last();
        // Every row of a full batch was filtered out: go on after it.
        cont = compareKey(keyOf(last), m_sql.order(), dir == Dir::Forward ? ">" : "<", dir == Dir::Forward ? "<" : ">");
    }
}

// Returns false and leaves the buffer untouched when nothing matches or the read fails, so callers
// clear the position themselves.
bool Cursor::standFrom(Dir dir, const Where &extra)
{
    QVector<Row> batch;
    bool complete = false;
    if (!fetch(dir, extra, kFirstBatch, &batch, &complete) || batch.isEmpty())
        return false;
    m_batch = kFirstBatch * 4;
    // Backward reads here always have no extra condition and start from the last visible row, so
    // nothing follows the batch.
    m_forwardComplete = dir == Dir::Forward ? complete : true;
    // Rows come back in descending order, so they are reversed to keep m_rows in index order, and
    // the position goes to the last one.
    if (dir == Dir::Backward)
        std::reverse(batch.begin(), batch.end());
    m_rows = std::move(batch);
    m_pos = dir == Dir::Forward ? 0 : int(m_rows.size()) - 1;
    markFresh();
    m_eof = m_bof = false;
    return true;
}

// All three must hold: a transaction is open, it is the one the rows were read under, and the
// table's generation has not moved since.
bool Cursor::current() const
{
    return m_db.inTransaction() && m_freshTransaction == m_db.transactionSerial()
        && m_seenGeneration == m_db.generation(m_def.name);
}

void Cursor::markFresh()
{
    m_pendingFirst = false;
    m_seenGeneration = m_db.generation(m_def.name);
    // Outside a transaction the serial is 0, and current() is false anyway because it requires
    // inTransaction().
    m_freshTransaction = m_db.inTransaction() ? m_db.transactionSerial() : 0;
}

// Returns null after recording the error, so callers only need to test the pointer.
QSqlQuery *Cursor::prepared(const QString &sql)
{
    QString error;
    QSqlQuery *q = m_db.prepared(sql, &error);
    if (!q)
        fail(error);
    return q;
}

// Binds are positional, in the order the statement's placeholders expect; on failure the query is
// finished before the error is returned.
bool Cursor::run(QSqlQuery *q, const QVariantList &binds)
{
    for (int i = 0; i < binds.size(); ++i)
        q->bindValue(i, binds[i]);
    if (q->exec())
        return true;
    fail(q->lastError().text());
    q->finish();
    return false;
}

// The values that order the rows under the current index. Bookmarks, continuation conditions and
// reposition() all compare these.
Cursor::Bookmark Cursor::keyOf(const Row &row) const
{
    Bookmark k;
    for (int fi : m_sql.orderFields())
        k << row.value(fi);
    return k;
}

// Unlike keyOf(), these identify the row for update, delete and re-reading, independent of the
// index in use.
QVariantList Cursor::rowKeyOf(const Row &row) const
{
    QVariantList k;
    for (int fi : m_sql.rowKeyFields())
        k << row.value(fi);
    return k;
}

// A read error and a missing row both return an empty row with *found false; only lastError()
// tells them apart.
Cursor::Row Cursor::readByRowKey(const QVariantList &rowKey, bool *found)
{
    *found = false;
    QVector<Row> rows;
    QString error;
    if (!m_db.readRows(m_sql.selectByRowKey(), m_sql.rowKeyEquals(rowKey).binds, m_def.fields, &rows, &error)) {
        m_error = error;
        return {};
    }
    if (rows.isEmpty())
        return {};
    *found = true;
    return rows.first();
}

void Cursor::afterMove()
{
    for (Cursor *d : std::as_const(m_details))
        d->syncWithMaster();
}

// Does nothing when the master's emptiness and values are unchanged and rows are buffered, so
// repeated calls cost no query. Otherwise it stands on the first matching row with bof set, and
// its own afterMove() carries the change to its details.
void Cursor::syncWithMaster()
{
    if (!m_master || !isOpen())
        return;
    const bool empty = !m_master->hasRecord();
    QVariantList vals;
    if (!empty)
        for (const QString &f : std::as_const(m_masterFields))
            vals << m_master->value(f);
    if (empty == m_masterEmpty && vals == m_masterValues && !m_rows.isEmpty())
        return;
    m_masterEmpty = empty;
    m_masterValues = vals;
    m_pendingFirst = false;
    if (!standFrom(Dir::Forward, {})) {
        m_rows.clear();
        m_pos = -1;
        m_eof = m_bof = true;
    } else {
        m_bof = true;
    }
    afterMove();
}

// Settling first resolves a pending first(). After a write to the table the cursor re-stands on
// the same key, and the old eof/bof flags are restored only if that exact record is found again.
bool Cursor::ensureFresh()
{
    settle();
    syncWithMaster();
    if (m_db.generation(m_def.name) == m_seenGeneration || !hasRecord())
        return true;
    // Another cursor wrote to the table: buffered rows may be stale.
    const Bookmark mark = keyOf(m_rows[m_pos]);
    const bool eof = m_eof, bof = m_bof;
    reposition(mark, false);
    if (hasRecord() && keyOf(m_rows[m_pos]) == mark) {
        m_eof = eof;
        m_bof = bof;
    }
    return true;
}

// Stands on the first row at or after mark and returns whether it matched exactly. Example with
// keys 10, 20, 30: mark 25 stands on 30 and returns false, and mark 35 stands on 30 with eof set.
// With exactOnly a miss returns false without moving.
bool Cursor::reposition(const Bookmark &mark, bool exactOnly)
{
    QVector<Row> batch;
    const Where at = compareKey(mark, m_sql.order(), ">=", "<=");
    bool complete = false;
    if (!fetch(Dir::Forward, at, kFirstBatch, &batch, &complete))
        return false;
    const bool exact = !batch.isEmpty() && keyOf(batch.first()) == mark;
    if (exactOnly && !exact)
        return false;
    if (batch.isEmpty()) {
        // Nothing at or after: stand on the last record.
        if (!standFrom(Dir::Backward, {})) {
            m_rows.clear();
            m_pos = -1;
            m_eof = m_bof = true;
            afterMove();
            return false;
        }
        m_eof = true;
        afterMove();
        return false;
    }
    m_rows = std::move(batch);
    m_pos = 0;
    // Later forward batches start at 32 rows, as after standFrom().
    m_batch = kFirstBatch * 4;
    m_forwardComplete = complete;
    markFresh();
    m_eof = m_bof = false;
    afterMove();
    return exact;
}

// Reads the master's values here instead of calling syncWithMaster(), which would run its own
// query and then skip this one. With no rows, m_pos is -1 and eof and bof are both set.
bool Cursor::first()
{
    if (!isOpen())
        return fail(QStringLiteral("The cursor is not open"));
    m_pendingFirst = false;
    if (m_master) {
        const bool empty = !m_master->hasRecord();
        m_masterEmpty = empty;
        m_masterValues.clear();
        if (!empty)
            for (const QString &f : std::as_const(m_masterFields))
                m_masterValues << m_master->value(f);
    }
    const bool ok = standFrom(Dir::Forward, {});
    if (!ok) {
        m_rows.clear();
        m_pos = -1;
        m_eof = true;
    }
    m_bof = true;
    afterMove();
    return ok;
}

bool Cursor::last()
{
    if (!isOpen())
        return fail(QStringLiteral("The cursor is not open"));
    m_pendingFirst = false;
    // Brings the master link up to date before the backward read, which uses it through
    // baseWhere().
    syncWithMaster();
    const bool ok = standFrom(Dir::Backward, {});
    if (!ok) {
        m_rows.clear();
        m_pos = -1;
        m_bof = true;
    }
    m_eof = true;
    afterMove();
    return ok;
}

// Steps inside the buffer when possible. Past its end, a query reads rows strictly after the
// current key, and a failed or empty read leaves the cursor on its row with eof set.
bool Cursor::next()
{
    if (!isOpen())
        return false;
    ensureFresh();
    if (!hasRecord()) {
        m_eof = true;
        return false;
    }
    if (m_pos + 1 < m_rows.size()) {
        ++m_pos;
        m_bof = false;
        afterMove();
        return true;
    }
    if (m_forwardComplete && current()) {
        m_eof = true;
        return false;
    }
    QVector<Row> batch;
    bool complete = false;
    if (!fetch(Dir::Forward, compareKey(keyOf(m_rows[m_pos]), m_sql.order(), ">", "<"), m_batch, &batch, &complete)
        || batch.isEmpty()) {
        m_eof = true;
        return false;
    }
    // Each further batch is four times larger, capped at kMaxBatch.
    m_batch = std::min(m_batch * 4, kMaxBatch);
    m_rows = std::move(batch);
    m_forwardComplete = complete;
    m_pos = 0;
    m_bof = false;
    afterMove();
    return true;
}

// No backward counterpart of m_forwardComplete exists, so stepping before the buffer's first row
// always queries.
bool Cursor::prior()
{
    if (!isOpen())
        return false;
    ensureFresh();
    if (!hasRecord()) {
        m_bof = true;
        return false;
    }
    if (m_pos > 0) {
        --m_pos;
        m_eof = false;
        afterMove();
        return true;
    }
    QVector<Row> batch;
    if (!fetch(Dir::Backward, compareKey(keyOf(m_rows[m_pos]), m_sql.order(), "<", ">"), m_batch, &batch)
        || batch.isEmpty()) {
        m_bof = true;
        return false;
    }
    m_batch = std::min(m_batch * 4, kMaxBatch);
    std::reverse(batch.begin(), batch.end());
    m_rows = std::move(batch);
    // The old buffer's rows follow this batch, so rows are known to exist after it.
    m_forwardComplete = false;
    m_pos = int(m_rows.size()) - 1;
    m_eof = false;
    afterMove();
    return true;
}

// Stops at the first failed step. Example: n = 5 with 3 records ahead returns 3 and leaves eof
// set.
int Cursor::moveBy(int n)
{
    int moved = 0;
    while (n > 0 && next()) {
        --n;
        ++moved;
    }
    while (n < 0 && prior()) {
        ++n;
        --moved;
    }
    return moved;
}

// Without a record, a one-row probe decides, and a failed read counts as empty.
bool Cursor::isEmpty()
{
    if (!isOpen())
        return true;
    ensureFresh();
    if (hasRecord())
        return false;
    QVector<Row> batch;
    return !fetch(Dir::Forward, {}, 1, &batch) || batch.isEmpty();
}

// Types are compared directly when they match, else by string, so an int 7 matches "7". The
// shortcut needs a full key, no filter, and rows read under the current write transaction.
bool Cursor::findKey(const QVariantList &values)
{
    if (!isOpen() || values.isEmpty())
        return false;
    syncWithMaster();
    // Saves look up the row they have just read or written again and again:
    // a whole unique key naming the current, current row needs no query.
    if (m_state == State::Browse && !m_pendingFirst && m_pos >= 0 && m_pos < m_rows.size()
        && values.size() == m_sql.order().size() && !m_filter && current()) {
        const Bookmark here = keyOf(m_rows[m_pos]);
        bool same = true;
        for (int i = 0; same && i < values.size(); ++i)
            same = here[i].typeId() == values[i].typeId() ? here[i] == values[i]
                                                          : here[i].toString() == values[i].toString();
        if (same) {
            afterMove();
            return true;
        }
    }
    QVector<Row> batch;
    // The buffer holds only the found row and m_forwardComplete is false, so the next move queries
    // for its neighbours.
    if (!fetch(Dir::Forward, m_sql.equal(values, m_sql.order()), 1, &batch) || batch.isEmpty())
        return false;
    m_rows = std::move(batch);
    m_pos = 0;
    m_batch = kFirstBatch;
    m_forwardComplete = false;
    markFresh();
    m_eof = m_bof = false;
    afterMove();
    return true;
}

// When no row is at or after the values, it stands on the last row and sets eof.
bool Cursor::findNearest(const QVariantList &values)
{
    if (!isOpen())
        return false;
    syncWithMaster();
    if (!standFrom(Dir::Forward, compareKey(values, m_sql.order(), ">=", "<="))) {
        last();
        m_eof = true;
        return false;
    }
    afterMove();
    return true;
}

// Bounds are stored even on a closed cursor, which returns false; open() applies them on its lazy
// first().
bool Cursor::setRange(const QVariantList &start, const QVariantList &end)
{
    m_rangeActive = true;
    m_rangeStart = start;
    m_rangeEnd = end;
    return isOpen() ? first() : false;
}

bool Cursor::cancelRange()
{
    if (!isOpen()) {
        m_rangeActive = false;
        m_rangeStart.clear();
        m_rangeEnd.clear();
        return false;
    }
    ensureFresh();
    const bool had = hasRecord();
    m_rangeActive = false;
    m_rangeStart.clear();
    m_rangeEnd.clear();
    if (!had) {
        // Read when something asks where the cursor stands.
        m_rows.clear();
        m_pos = -1;
        m_eof = m_bof = true;
        m_pendingFirst = true;
        return false;
    }
    // Still on the same record; its neighbours outside the old range are read
    // when the cursor moves.
    m_rows = {m_rows[m_pos]};
    m_pos = 0;
    m_forwardComplete = false;
    m_eof = m_bof = false;
    return true;
}

// An unknown field is reported before the open check, so it also arms the post() refusal on a
// closed cursor.
bool Cursor::locate(const QString &field, const QVariant &value)
{
    if (m_def.fieldIndex(field) < 0)
        return unknownField(field);
    if (!isOpen())
        return false;
    syncWithMaster();
    const Where w = compareKey({value}, {field}, "=", "=");
    if (!standFrom(Dir::Forward, w))
        return false;
    // Later rows of the batch need not match: keep only the found one.
    m_rows.resize(1);
    m_forwardComplete = false;
    afterMove();
    return true;
}

// Table names match case-insensitively. The other cursor's current row, which is its edit buffer
// while editing, is keyed by this cursor's order, and only an exact match moves.
bool Cursor::gotoCurrent(const Cursor &other)
{
    if (!isOpen() || !other.hasRecord() || other.m_def.name.compare(m_def.name, Qt::CaseInsensitive) != 0)
        return false;
    return reposition(keyOf(other.currentRow()), true);
}

// Empty when there is no record, and gotoBookmark() rejects an empty bookmark.
Cursor::Bookmark Cursor::bookmark() const
{
    return hasRecord() ? keyOf(m_rows[m_pos]) : Bookmark();
}

bool Cursor::gotoBookmark(const Bookmark &mark)
{
    if (!isOpen() || mark.isEmpty())
        return false;
    return reposition(mark, false);
}

// Re-reading by key replaces the whole buffer with rows read now.
bool Cursor::refresh()
{
    if (!isOpen())
        return false;
    if (!hasRecord())
        return first();
    const Bookmark mark = keyOf(m_rows[m_pos]);
    return reposition(mark, false);
}

void Cursor::setFilter(Filter f)
{
    m_filter = std::move(f);
    if (isOpen())
        first();
}

// Cleared values make the next syncWithMaster() query even if the new master's values equal the
// old ones.
void Cursor::setMaster(Cursor *master, const QStringList &masterFields)
{
    if (m_master)
        m_master->m_details.removeAll(this);
    m_master = master;
    m_masterFields = masterFields;
    m_masterValues.clear();
    if (master)
        master->m_details << this;
    if (isOpen())
        first();
}

// Without a record, it reads the field's default from the database, so a read on an empty cursor
// gives a typed value.
QVariant Cursor::value(int fi) const
{
    if (fi < 0 || fi >= m_def.fields.size()) {
        unknownField(QStringLiteral("#%1").arg(fi));
        return QVariant();
    }
    if (m_state == State::Edit || m_state == State::Insert)
        return m_buffer.value(fi);
    if (!hasRecord())
        return m_db.defaultValue(m_def.fields[fi]);
    return m_rows[m_pos].value(fi);
}

QVariant Cursor::value(const QString &field) const
{
    const int fi = m_def.fieldIndex(field);
    if (fi < 0) {
        unknownField(field);
        return QVariant();
    }
    return value(fi);
}

// Entries are found by key pointer alone, so names passed later with the same key are ignored. The
// deque keeps returned references valid as entries are appended.
const QVector<int> &Cursor::fieldNumbers(const void *key, const QStringList &names) const
{
    for (const auto &[k, numbers] : m_fieldNumbers)
        if (k == key)
            return numbers;
    QVector<int> numbers;
    numbers.reserve(names.size());
    for (const QString &name : names)
        numbers << m_def.fieldIndex(name);
    m_fieldNumbers.emplace_back(key, std::move(numbers));
    return m_fieldNumbers.back().second;
}

Cursor::Row Cursor::currentRow() const
{
    if (m_state == State::Edit || m_state == State::Insert)
        return m_buffer;
    return hasRecord() ? m_rows[m_pos] : Row();
}

bool Cursor::setValue(const QString &field, const QVariant &v)
{
    const int fi = m_def.fieldIndex(field);
    return fi < 0 ? unknownField(field) : setValue(fi, v);
}

bool Cursor::setValue(int fi, const QVariant &v)
{
    if (fi < 0 || fi >= m_def.fields.size())
        return unknownField(QStringLiteral("#%1").arg(fi));
    if (m_state != State::Edit && m_state != State::Insert)
        return failUntilPost(QStringLiteral("%1 is not in edit or insert mode").arg(m_def.name));
    const FieldDef &f = m_def.fields[fi];
    // The round trip through the SQL form makes the buffer hold what would be stored, so
    // updateRow() can compare it with the value edit() read.
    m_buffer[fi] = m_db.fromSql(f, m_db.toSql(f, v));
    // Marked even when the value is unchanged; updateRow() leaves such fields out.
    m_dirty.insert(fi);
    return true;
}

bool Cursor::edit()
{
    if (m_state == State::Edit)
        return true;
    if (m_state != State::Browse || !hasRecord())
        return fail(QStringLiteral("No current record of %1 to edit").arg(m_def.name));
    // Inside a write transaction no other writer can commit (SQLite's write
    // lock, the server's per-folder lock): a row read under it, with no write
    // to its table since, is the stored row.
    const bool current = m_db.inTransaction() && m_freshTransaction == m_db.transactionSerial()
        && m_seenGeneration == m_db.generation(m_def.name);
    // Without this check's guarantee, the row is read again so the edit starts from the stored
    // values; a vanished row fails the edit.
    if (!current) {
        bool found = false;
        const Row fresh = readByRowKey(rowKeyOf(m_rows[m_pos]), &found);
        if (!found)
            return fail(QStringLiteral("The record of %1 was deleted by another user").arg(m_def.name));
        m_rows[m_pos] = fresh;
    }
    const Row &fresh = m_rows[m_pos];
    m_buffer = fresh;
    m_editOriginal = fresh;
    m_editRowKey = rowKeyOf(fresh);
    m_dirty.clear();
    m_state = State::Edit;
    return true;
}

bool Cursor::insert()
{
    if (m_state == State::Inactive)
        return fail(QStringLiteral("The cursor is not open"));
    // A pending edit or insert is dropped without being written.
    if (m_state != State::Browse)
        cancel();
    m_buffer = Row(m_def.fields.size());
    for (int i = 0; i < m_buffer.size(); ++i)
        m_buffer[i] = m_db.defaultValue(m_def.fields[i]);
    m_dirty.clear();
    m_state = State::Insert;
    return true;
}

// The position is unchanged, so the cursor is back on the row it stood on before the edit.
void Cursor::cancel()
{
    if (m_state == State::Edit || m_state == State::Insert)
        m_state = State::Browse;
    m_buffer.clear();
    m_dirty.clear();
}

bool Cursor::post()
{
    m_error.clear();
    // A refusal armed by setValue() or an unknown field wins even over a valid state, and is
    // cleared as it is reported.
    if (!m_postError.isEmpty()) {
        // Reported once: the cursor can be used again after this refusal.
        return fail(std::exchange(m_postError, QString()));
    }
    if (m_state != State::Edit && m_state != State::Insert)
        return fail(QStringLiteral("%1 is not in edit or insert mode").arg(m_def.name));
    if (m_state == State::Insert ? !insertRow() : !updateRow())
        return false;
    const Row saved = m_buffer;
    m_state = State::Browse;
    m_buffer.clear();
    m_dirty.clear();
    m_db.touch(m_def.name);
    // With a filter, range or master the saved row may be hidden, so it is searched by key instead
    // of being stood on directly.
    if (!m_filter && !m_rangeActive && !m_master)
        standOnSaved(saved);
    else
        reposition(keyOf(saved), false); // it may not be among the rows seen
    return true;
}

// The row just written is the stored row: stand on it without reading it
// back; the rows around it are read when the cursor moves.
void Cursor::standOnSaved(const Row &saved)
{
    m_rows = {saved};
    m_pos = 0;
    m_batch = kFirstBatch * 4;
    m_forwardComplete = false;
    markFresh();
    m_eof = m_bof = false;
    afterMove();
}

// An auto-increment value of 0 is left out so the database assigns it, which is read back either
// from lastInsertId() or from the statement's returned row, depending on the dialect. A non-zero
// value is written as given and then followKeys runs, if the dialect has one.
bool Cursor::insertRow()
{
    const int ai = m_def.autoIncField();
    const bool explicitKey = ai >= 0 && m_buffer[ai].toInt() != 0;
    QVector<int> fields;
    QVariantList binds;
    for (int i = 0; i < m_def.fields.size(); ++i) {
        if (i == ai && !explicitKey)
            continue;
        fields << i;
        binds << m_db.toSql(m_def.fields[i], m_buffer[i]);
    }
    QSqlQuery *q = prepared(m_sql.insert(fields));
    if (!q)
        return false;
    if (!run(q, binds))
        return fail(QStringLiteral("Cannot add the record to %1: %2").arg(m_def.name, m_error));
    if (ai >= 0) {
        if (!m_db.dialect().insertReturnsKey())
            m_buffer[ai] = q->lastInsertId().toInt();
        else if (q->next())
            m_buffer[ai] = q->value(0).toInt();
    }
    q->finish();
    if (explicitKey) {
        const QString table = m_db.quote(m_def.name);
        const QString follow = m_db.dialect().followKeys(table, m_db.quote(m_def.fields[ai].name));
        QString err;
        if (!follow.isEmpty() && !m_db.exec(follow, &err, {table, m_def.fields[ai].name}))
            return fail(QStringLiteral("Cannot add the record to %1: %2").arg(m_def.name, err));
    }
    return true;
}

// Sends only fields that were set and differ from the values edit() read. The row key binds go
// after the field values, and zero affected rows means the row was deleted.
bool Cursor::updateRow()
{
    if (m_dirty.isEmpty())
        return true;
    QVector<int> fields;
    QVariantList binds;
    for (int i = 0; i < m_def.fields.size(); ++i) {
        // A field set to the value it was read with is left out: a narrower
        // statement, and indexes over unchanged fields are not rewritten.
        if (!m_dirty.contains(i) || (i < m_editOriginal.size() && m_buffer[i] == m_editOriginal[i]))
            continue;
        fields << i;
        binds << m_db.toSql(m_def.fields[i], m_buffer[i]);
    }
    if (fields.isEmpty())
        return true;
    binds << m_sql.rowKeyEquals(m_editRowKey).binds;
    QSqlQuery *q = prepared(m_sql.update(fields));
    if (!q)
        return false;
    if (!run(q, binds))
        return fail(QStringLiteral("Cannot save the record of %1: %2").arg(m_def.name, m_error));
    const bool gone = q->numRowsAffected() == 0;
    q->finish();
    if (gone)
        return fail(QStringLiteral("The record of %1 was deleted by another user").arg(m_def.name));
    return true;
}

// After deleting, stands on the next row by key; at the end, last() stands on the new last row
// with eof set, or on nothing.
bool Cursor::remove()
{
    m_error.clear();
    if (m_state == State::Edit || m_state == State::Insert)
        cancel();
    if (m_state != State::Browse || !hasRecord())
        return fail(QStringLiteral("No current record of %1 to delete").arg(m_def.name));
    const Row row = m_rows[m_pos];
    const KeysetSql::Where key = m_sql.rowKeyEquals(rowKeyOf(row));
    QSqlQuery *q = prepared(m_sql.remove());
    if (!q || !run(q, key.binds))
        return fail(QStringLiteral("Cannot delete the record of %1: %2").arg(m_def.name, m_error));
    q->finish();
    m_db.touch(m_def.name);
    // Stand on the record that followed it.
    QVector<Row> batch;
    if (fetch(Dir::Forward, compareKey(keyOf(row), m_sql.order(), ">", "<"), kFirstBatch, &batch) && !batch.isEmpty()) {
        m_rows = std::move(batch);
        m_pos = 0;
        m_forwardComplete = false;
        markFresh();
        m_eof = false;
        afterMove();
    } else {
        last();
    }
    return true;
}

} // namespace orv
