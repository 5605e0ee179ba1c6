/*
 * Builds the SQL text of a cursor over one table in one index's order. setIndex must run first: it
 * fixes the dialect, the direction, the ordering fields, the quoted table name and the column list
 * that the statement builders paste in, and it empties the kept statements. Conditions travel as
 * Where values, text with ? marks plus their binds in the same order, so key values never enter
 * the text; operator&= joins them. Each built statement is kept in a hash keyed by its shape, so
 * one shape is written once.
 */
#include "KeysetSql.h"

namespace orv {

namespace {
// Statements a cursor keeps written; searches that vary their conditions
// would otherwise grow it without end.
constexpr int kKeptStatements = 64;
} // namespace

KeysetSql::Where &KeysetSql::Where::operator&=(const Where &x)
{
    if (x.sql.isEmpty())
        return *this;
    sql = sql.isEmpty() ? x.sql : sql + QStringLiteral(" AND ") + x.sql;
    binds << x.binds;
    return *this;
}

void KeysetSql::setIndex(const SqlDialect &dialect, const IndexDef &index)
{
    m_dialect = &dialect;
    m_descending = index.descending;
    m_order = index.keys;
    const QStringList rowKey = m_def.rowKey();
    // A non-unique index can hold equal keys, so the row key fields it lacks are appended to give
    // every row its own place in the order; index (Name) with row key (Id) orders by Name, Id.
    if (!index.unique)
        for (const QString &k : rowKey)
            if (!m_order.contains(k, Qt::CaseInsensitive))
                m_order << k;
    m_orderFields.clear();
    for (const QString &f : std::as_const(m_order))
        m_orderFields << m_def.fieldIndex(f);
    m_rowKeyFields.clear();
    for (const QString &f : rowKey)
        m_rowKeyFields << m_def.fieldIndex(f);
    m_table = SqlDialect::quote(m_def.name);
    QVector<int> all(m_def.fields.size());
    for (int i = 0; i < all.size(); ++i)
        all[i] = i;
    m_selectList = columns(all, QString());
    m_selects.clear();
    m_inserts.clear();
    m_updates.clear();
}

QString KeysetSql::columns(const QVector<int> &fields, const QString &suffix) const
{
    QStringList cols;
    for (int fi : fields)
        cols << SqlDialect::quote(m_def.fields[fi].name) + suffix;
    return cols.join(QLatin1String(", "));
}

KeysetSql::Where KeysetSql::compare(const QVariantList &values, const QStringList &fields, const char *opAsc,
                                    const char *opDesc) const
{
    Where w;
    // Only the leading fields that have a value take part: values (5) against fields (A, B) with
    // opAsc ">" gives (A) > (?). The row-value form compares lexicographically, matching the ORDER
    // BY that select writes.
    const int n = std::min<int>(values.size(), fields.size());
    if (n == 0)
        return w;
    QStringList lhs, rhs;
    for (int i = 0; i < n; ++i) {
        const FieldDef *f = m_def.field(fields[i]);
        lhs << SqlDialect::quote(fields[i]);
        rhs << QStringLiteral("?");
        w.binds << (f ? m_dialect->toSql(*f, values[i]) : values[i]);
    }
    // After a key in a descending index means smaller values, so the direction picks the caller's
    // second operator.
    const QLatin1String op(m_descending ? opDesc : opAsc);
    w.sql = QStringLiteral("(%1) %2 (%3)").arg(lhs.join(QLatin1String(", ")), op, rhs.join(QLatin1String(", ")));
    return w;
}

KeysetSql::Where KeysetSql::equal(const QVariantList &values, const QStringList &fields) const
{
    Where w;
    for (int i = 0; i < values.size() && i < fields.size(); ++i)
        w &= compare({values[i]}, {fields[i]}, "=", "=");
    return w;
}

KeysetSql::Where KeysetSql::rowKeyEquals(const QVariantList &rowKey) const
{
    Where w;
    QStringList conds;
    // selectByRowKey, update and remove pass {} and use only the text; value(k) gives an invalid
    // variant for each key the list lacks.
    for (int k = 0; k < m_rowKeyFields.size(); ++k) {
        const FieldDef &f = m_def.fields[m_rowKeyFields[k]];
        conds << SqlDialect::quote(f.name) + QStringLiteral(" = ?");
        w.binds << m_dialect->toSql(f, rowKey.value(k));
    }
    w.sql = conds.join(QLatin1String(" AND "));
    return w;
}

QString KeysetSql::select(const Where &where, bool backward, int limit) const
{
    // Binds are left out of the key: they only fill ? marks, so one statement serves every key
    // value.
    const QString key = where.sql + QLatin1Char(backward ? '<' : '>') + QString::number(limit);
    if (auto it = m_selects.constFind(key); it != m_selects.constEnd())
        return it.value();
    // Backward through an ascending index, or forward through a descending one, sorts DESC; a
    // descending index read backward sorts ASC.
    const bool reverse = backward != m_descending;
    QString sql = QStringLiteral("SELECT %1 FROM %2").arg(m_selectList, m_table);
    if (!where.sql.isEmpty())
        sql += QStringLiteral(" WHERE ") + where.sql;
    QStringList order;
    for (const QString &f : m_order)
        order << SqlDialect::quote(f) + (reverse ? QLatin1String(" DESC") : QLatin1String(" ASC"));
    sql += QStringLiteral(" ORDER BY ") + order.join(QLatin1String(", "));
    sql += QStringLiteral(" LIMIT %1").arg(limit);
    // At the limit the whole set is emptied rather than pruned, so it never holds more than
    // kKeptStatements.
    if (m_selects.size() >= kKeptStatements)
        m_selects.clear();
    m_selects.insert(key, sql);
    return sql;
}

QString KeysetSql::selectByRowKey() const
{
    return QStringLiteral("SELECT %1 FROM %2 WHERE %3").arg(m_selectList, m_table, rowKeyEquals({}).sql);
}

QString KeysetSql::insert(const QVector<int> &fields) const
{
    if (auto it = m_inserts.constFind(fields); it != m_inserts.constEnd())
        return it.value();
    QStringList marks;
    for (int i = 0; i < fields.size(); ++i)
        marks << QStringLiteral("?");
    QString sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                      .arg(m_table, columns(fields, QString()), marks.join(QLatin1String(", ")));
    // With an AutoInc field and a dialect that returns keys, RETURNING makes the insert yield the
    // new key as a row.
    const int ai = m_def.autoIncField();
    if (ai >= 0 && m_dialect->insertReturnsKey())
        sql += QStringLiteral(" RETURNING ") + SqlDialect::quote(m_def.fields[ai].name);
    if (m_inserts.size() >= kKeptStatements)
        m_inserts.clear();
    m_inserts.insert(fields, sql);
    return sql;
}

QString KeysetSql::update(const QVector<int> &fields) const
{
    if (auto it = m_updates.constFind(fields); it != m_updates.constEnd())
        return it.value();
    const QString sql = QStringLiteral("UPDATE %1 SET %2 WHERE %3")
                            .arg(m_table, columns(fields, QStringLiteral(" = ?")), rowKeyEquals({}).sql);
    if (m_updates.size() >= kKeptStatements)
        m_updates.clear();
    m_updates.insert(fields, sql);
    return sql;
}

QString KeysetSql::remove() const
{
    return QStringLiteral("DELETE FROM %1 WHERE %2").arg(m_table, rowKeyEquals({}).sql);
}

} // namespace orv
