#pragma once

#include <QVariant>
#include <functional>
#include <memory>

namespace orv {

class Books;
class Cursor;

// One record of a card's table as the card window reads and fills it, field
// by stored name: the record shown, or the one a save is writing. The window
// sees fields, never the cursor behind them.
class CardRecord {
public:
    QVariant value(const QString &field) const;
    QString asString(const QString &field) const { return value(field).toString(); }
    int asInt(const QString &field) const { return value(field).toInt(); }
    double asDouble(const QString &field) const { return value(field).toDouble(); }
    bool asBool(const QString &field) const { return value(field).toBool(); }
    // False for a field the table does not have (or outside a save).
    bool setValue(const QString &field, const QVariant &value);
    // The whole record, through the core reader of the table's records.
    template <class Rec>
    Rec read(Rec (*reader)(const Cursor &)) const
    {
        return reader(m_cursor);
    }

private:
    friend class CardTable;
    explicit CardRecord(Cursor &cursor)
        : m_cursor(cursor)
    {
    }
    Cursor &m_cursor;
};

// The stored side of a card window: one table walked through its key index,
// each record kept apart by its Seq. Saves run under the save guard, so a
// failure shows "Error in save record" and leaves the table as it was.
class CardTable {
public:
    enum class Move { First, Prior, Next, Last };
    // Fills the fields of a new or changed record.
    using Writer = std::function<bool(CardRecord &)>;

    CardTable(Books &books, const QString &table, const QString &keyField, const QString &keyIndex);
    ~CardTable();

    // Before open(): the card walks another index than its key's, within the
    // range of its leading fields fixed by `range`. move() then takes the
    // rest of that index's key on screen as a list (the key alone when the
    // rest is the key field).
    void setNavigation(const QString &index, const QVariantList &range);
    // False (with *error) when the table or index is not there.
    bool open(QString *error = nullptr);
    const QString &table() const { return m_table; }
    const QString &keyField() const { return m_keyField; }

    // The record last found.
    CardRecord current() { return CardRecord(*m_cursor); }
    bool isEmpty();
    int currentSeq() const;

    // Positions at the key on screen, then moves; true when on a record.
    // Next and Prior step over the key on screen only when it is stored, so
    // a key that is not stored does not skip its neighbour.
    bool move(Move move, const QVariant &keyOnScreen);
    // Stands on the record with this key; false when none.
    bool find(const QVariant &key);
    bool findSeq(int seq);
    // The Seq of the record holding this key (compared as the index
    // compares), 0 when none.
    int seqOfKey(const QVariant &key);

    // Each runs under the save guard and reports through the books' prompt.
    bool add(const Writer &write, int *newSeq = nullptr);
    bool modify(int seq, const Writer &write);
    bool remove(int seq);

private:
    bool keyMatches(const QVariant &stored, const QVariant &screen) const;
    bool moveOn(Cursor &c, Move move, const QVariantList &key);

    Books &m_books;
    QString m_table;
    QString m_keyField;
    QString m_keyIndex;
    std::unique_ptr<Cursor> m_cursor;
    std::unique_ptr<Cursor> m_bySeq;
    std::unique_ptr<Cursor> m_nav; // the walking order, when not the key's
    QString m_navIndex;
    QVariantList m_navRange;
    bool m_caseInsensitive = true;
};

} // namespace orv
