/*
 * Holds the cursors behind one card window over a table. A key-index cursor holds the record
 * shown, a SeqIdx cursor finds and writes records by Seq, and an optional third cursor walks
 * another index. setNavigation must come before open, and open before the rest. Writes go through
 * the Seq cursor, and the other cursors are refreshed afterwards so they see the change.
 */
#include "CardTable.h"

#include "Books.h"
#include "store/Cursor.h"
#include "store/SaveGuard.h"

namespace orv {

namespace {
const QString kSeq = QStringLiteral("Seq");
}

QVariant CardRecord::value(const QString &field) const
{
    return m_cursor.value(field);
}

bool CardRecord::setValue(const QString &field, const QVariant &value)
{
    return m_cursor.setValue(field, value);
}

CardTable::CardTable(Books &books, const QString &table, const QString &keyField, const QString &keyIndex)
    : m_books(books)
    , m_table(table)
    , m_keyField(keyField)
    , m_keyIndex(keyIndex)
{
}

CardTable::~CardTable() = default;

void CardTable::setNavigation(const QString &index, const QVariantList &range)
{
    m_navIndex = index;
    m_navRange = range;
}

bool CardTable::open(QString *error)
{
    m_cursor = std::make_unique<Cursor>(m_books.db(), m_table, m_keyIndex);
    m_bySeq = std::make_unique<Cursor>(m_books.db(), m_table, QStringLiteral("SeqIdx"));
    if (!m_navIndex.isEmpty())
        m_nav = std::make_unique<Cursor>(m_books.db(), m_table, m_navIndex);
    // Without a walking index this is true. With one, that cursor must open, and a range that
    // cannot be set still passes when the cursor reports no error.
    const bool navOk = !m_nav || (m_nav->open() && (m_navRange.isEmpty() || m_nav->setRange(m_navRange, m_navRange) || m_nav->lastError().isEmpty()));
    if (!m_cursor->open() || !m_bySeq->open() || !navOk) {
        if (error)
            *error = !m_cursor->lastError().isEmpty() ? m_cursor->lastError()
                     : !m_bySeq->lastError().isEmpty() ? m_bySeq->lastError()
                                                       : m_nav->lastError();
        // All three cursors are dropped, so the calls that check m_cursor or m_bySeq treat the
        // card as not open.
        m_cursor.reset();
        m_bySeq.reset();
        m_nav.reset();
        return false;
    }
    const IndexDef *idx = m_cursor->def().index(m_keyIndex);
    // keyMatches follows the key index's case rule, and compares without case when the index has
    // no definition.
    m_caseInsensitive = idx ? idx->caseInsensitive : true;
    return true;
}

bool CardTable::isEmpty()
{
    if (m_nav)
        return m_nav->isEmpty();
    return !m_cursor || m_cursor->isEmpty();
}

int CardTable::currentSeq() const
{
    return m_cursor && m_cursor->hasRecord() ? m_cursor->asInt(kSeq) : 0;
}

bool CardTable::keyMatches(const QVariant &stored, const QVariant &screen) const
{
    // If either side is text, both are compared as text, so a stored 12 matches a typed "12".
    if (stored.typeId() == QMetaType::QString || screen.typeId() == QMetaType::QString)
        return stored.toString().compare(screen.toString(),
                                         m_caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive)
               == 0;
    return stored == screen;
}

bool CardTable::move(Move move, const QVariant &keyOnScreen)
{
    if (isEmpty())
        return false;
    if (!m_nav)
        return moveOn(*m_cursor, move, {keyOnScreen});
    // The rest of the walking index's key, after its fixed range.
    QVariantList key = m_navRange;
    // With a range of {3} and "A1" on screen, the walking key becomes {3, "A1"}.
    key += keyOnScreen.typeId() == QMetaType::QVariantList ? keyOnScreen.toList() : QVariantList{keyOnScreen};
    // The key cursor then moves to the walked record, so current() and currentSeq() show it.
    return moveOn(*m_nav, move, key) && m_cursor->gotoCurrent(*m_nav);
}

bool CardTable::moveOn(Cursor &c, Move move, const QVariantList &key)
{
    switch (move) {
    case Move::First:
        return c.first();
    case Move::Last:
        return c.last();
    case Move::Prior:
        // FindNearest stands at the key or after it: the record before is
        // the one before the key on screen either way.
        if (!c.findNearest(key) || c.eof())
            return c.last();
        c.prior();
        return c.hasRecord();
    case Move::Next:
        if (!c.findNearest(key) || c.eof())
            return c.last();
        // The cursor steps past the nearest record only when that record holds the typed key. A
        // key that is not stored already leaves the cursor on its successor.
        if (keyMatches(c.value(m_keyField), key.last()))
            c.next();
        return c.hasRecord();
    }
    return false;
}

bool CardTable::find(const QVariant &key)
{
    return m_cursor && m_cursor->findKey({key});
}

bool CardTable::findSeq(int seq)
{
    if (!m_bySeq || !m_bySeq->findKey({seq}))
        return false;
    return m_cursor->gotoCurrent(*m_bySeq);
}

int CardTable::seqOfKey(const QVariant &key)
{
    if (!m_cursor)
        return 0;
    // A separate cursor looks up the key, so the record shown stays where it is.
    Cursor probe(m_books.db(), m_table, m_keyIndex);
    if (!probe.open() || !probe.findKey({key}))
        return 0;
    return probe.asInt(kSeq);
}

bool CardTable::add(const Writer &write, int *newSeq)
{
    if (!m_cursor)
        return false;
    int seq = 0;
    const bool ok = runSave(m_books.db(), m_books.prompt(), [&] {
        if (!m_cursor->insert())
            return false;
        CardRecord record(*m_cursor);
        if (!write(record) || !m_cursor->post()) {
            // Cancelling keeps the key cursor from being left in insert state when the save fails.
            m_cursor->cancel();
            return false;
        }
        seq = m_cursor->asInt(kSeq);
        return true;
    });
    if (!ok) {
        // Refreshed so the cursor reflects the store after the failed insert.
        m_cursor->refresh();
        return false;
    }
    if (newSeq)
        *newSeq = seq;
    return true;
}

bool CardTable::modify(int seq, const Writer &write)
{
    if (!m_cursor)
        return false;
    const bool ok = runSave(m_books.db(), m_books.prompt(), [&] {
        // The edit runs through the Seq cursor, so the key field itself can change without losing
        // the record.
        if (!m_bySeq->findKey({seq}) || !m_bySeq->edit())
            return false;
        CardRecord record(*m_bySeq);
        if (!write(record) || !m_bySeq->post()) {
            m_bySeq->cancel();
            return false;
        }
        return true;
    });
    // Both reading cursors are refreshed even after a failure. Only a successful modify stands the
    // card back on the same Seq.
    m_cursor->refresh();
    if (m_nav)
        m_nav->refresh();
    if (ok)
        findSeq(seq);
    return ok;
}

bool CardTable::remove(int seq)
{
    if (!m_cursor)
        return false;
    const bool ok = runSave(m_books.db(), m_books.prompt(), [&] {
        return m_bySeq->findKey({seq}) && m_bySeq->remove();
    });
    // After a delete the cursors are refreshed but not positioned; the caller chooses which record
    // to show.
    m_cursor->refresh();
    if (m_nav)
        m_nav->refresh();
    return ok;
}

} // namespace orv
