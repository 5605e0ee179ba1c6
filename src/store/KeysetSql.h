#pragma once

#include "SqlDialect.h"

#include <QHash>
#include <QVariantList>

namespace orv {

// The statements of a cursor over one table in the order of one index:
// keyset reads (rows after or before a key, in growing batches) and the
// writes of one row by its row key. Names come from the dictionary, values
// are bound: nothing typed reaches the text.
class KeysetSql {
public:
    struct Where {
        QString sql;
        QVariantList binds;
        // Adds x with AND.
        Where &operator&=(const Where &x);
    };

    explicit KeysetSql(const TableDef &def)
        : m_def(def)
    {
    }

    // Orders by the index's keys; any index but a unique one is followed by
    // the row key, which the stored index carries too.
    void setIndex(const SqlDialect &dialect, const IndexDef &index);
    const QStringList &order() const { return m_order; }
    const QVector<int> &orderFields() const { return m_orderFields; }
    const QVector<int> &rowKeyFields() const { return m_rowKeyFields; }

    // (fields) op (values) for the leading fields that have a value; the
    // operator follows the index's direction. Empty when there is none.
    Where compare(const QVariantList &values, const QStringList &fields, const char *opAsc, const char *opDesc) const;
    // Each field equals its value.
    Where equal(const QVariantList &values, const QStringList &fields) const;
    Where rowKeyEquals(const QVariantList &rowKey) const;

    // Reads at most limit rows in index order, or backwards.
    QString select(const Where &where, bool backward, int limit) const;
    QString selectByRowKey() const;
    // Fields in the order given; the AutoInc key comes back as a row when
    // the backend returns keys from an insert.
    QString insert(const QVector<int> &fields) const;
    QString update(const QVector<int> &fields) const;
    QString remove() const;

private:
    QString columns(const QVector<int> &fields, const QString &suffix) const;

    const SqlDialect *m_dialect = &SqlDialect::of(Backend::SQLite);
    const TableDef &m_def;
    bool m_descending = false;
    QStringList m_order;
    QVector<int> m_orderFields;
    QVector<int> m_rowKeyFields;
    QString m_table;
    QString m_selectList;
    // Statements already written: a cursor that lives long (a posting
    // engine's) asks for the same few again and again.
    mutable QHash<QString, QString> m_selects;
    mutable QHash<QVector<int>, QString> m_inserts, m_updates;
};

} // namespace orv
