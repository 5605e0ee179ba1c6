#pragma once

// One declaration per stored record: its table's field names, each with the
// member that holds it. Reading a row, writing a row, and the command line's
// JSON all go through it, so a field is spelt once; a name the table does
// not have is the cursor's "Unknown field" error, never a silent 0.

#include "Codecs.h"
#include "Cursor.h"
#include "NativeScan.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QStringList>
#include <QVariant>

#include <initializer_list>
#include <type_traits>
#include <variant>
#include <vector>

namespace orv {

// The groups a field takes part in: a write names the groups it stores, so
// a record whose rows are written in parts (an account's card and its
// balances) still declares all its fields in one place.
namespace bind {
// Only read: the AutoInc key, and fields that other writers keep.
constexpr unsigned kReadOnly = 0;
constexpr unsigned kMain = 1u << 0;
// A value derived on reading that the JSON form shows but no table stores.
constexpr unsigned kDerived = 1u << 31;
constexpr unsigned kAllStored = ~kDerived;
} // namespace bind

// A member that is not one of the plain types: its stored value in and out.
template <typename R>
struct CustomMember {
    QVariant (*get)(const R &);
    void (*set)(R &, const QVariant &);
};

template <typename R>
struct BoundField {
    using Member = std::variant<int R::*, double R::*, bool R::*, QString R::*, QByteArray R::*, StoreArray R::*,
                                CustomMember<R>>;
    const char *name;
    Member member;
    unsigned groups = bind::kMain;

    bool stored() const { return !(groups & bind::kDerived); }
};

template <typename R>
class RecordBinding {
public:
    using Field = BoundField<R>;

    RecordBinding(const char *table, std::initializer_list<Field> fields)
        : m_table(QLatin1String(table))
        , m_fields(fields)
    {
        for (const Field &f : m_fields)
            m_names << QLatin1String(f.name);
    }
    RecordBinding(const RecordBinding &) = delete;
    RecordBinding &operator=(const RecordBinding &) = delete;

    const QString &table() const { return m_table; }
    const std::vector<Field> &fields() const { return m_fields; }
    const QStringList &names() const { return m_names; }
    // The names of the fields in any of `groups`.
    QStringList names(unsigned groups) const
    {
        QStringList out;
        for (const Field &f : m_fields)
            if (f.groups & groups)
                out << QLatin1String(f.name);
        return out;
    }
    int indexOf(const QString &name) const { return int(m_names.indexOf(name)); }
    // Every stored field, the read-only ones too.
    QStringList storedNames() const
    {
        QStringList out;
        for (const Field &f : m_fields)
            if (f.stored())
                out << QLatin1String(f.name);
        return out;
    }

    // Every stored field of the current row into `r`; members not bound keep
    // their value.
    void read(const Cursor &c, R &r) const
    {
        const QVector<int> &numbers = c.fieldNumbers(this, m_names);
        for (size_t i = 0; i < m_fields.size(); ++i) {
            if (!m_fields[i].stored())
                continue;
            const int n = numbers[qsizetype(i)];
            assign(r, m_fields[i], n >= 0 ? c.value(n) : c.value(m_names[qsizetype(i)]));
        }
    }
    R read(const Cursor &c) const
    {
        R r;
        read(c, r);
        return r;
    }

    // The stored fields named, as a scanRows query reads them into this
    // record: their places in the binding; false when a name is not bound
    // here or its member is a custom one.
    bool scanPlaces(const QStringList &names, QVector<int> *places) const
    {
        places->clear();
        for (const QString &name : names) {
            const int i = indexOf(name);
            if (i < 0 || !m_fields[size_t(i)].stored())
                return false;
            const auto &m = m_fields[size_t(i)].member;
            if (std::holds_alternative<CustomMember<R>>(m))
                return false;
            *places << i;
        }
        return true;
    }
    // A scanned row into `r`: column i into the field at places[i], as the
    // cursor's read would set it; members not named keep their value.
    void read(const ScanRow &row, const QVector<int> &places, R &r) const
    {
        for (int col = 0; col < places.size(); ++col) {
            std::visit(
                [&](const auto &m) {
                    using M = std::decay_t<decltype(m)>;
                    if constexpr (std::is_same_v<M, int R::*>)
                        r.*m = row.integer(col);
                    else if constexpr (std::is_same_v<M, double R::*>)
                        r.*m = row.number(col);
                    else if constexpr (std::is_same_v<M, bool R::*>)
                        r.*m = row.boolean(col);
                    else if constexpr (std::is_same_v<M, QString R::*>)
                        r.*m = row.text(col);
                    else if constexpr (std::is_same_v<M, QByteArray R::*>)
                        r.*m = row.bytes(col);
                    else if constexpr (std::is_same_v<M, StoreArray R::*>)
                        r.*m = StoreArray::fromBytes(row.bytes(col));
                },
                m_fields[size_t(places[col])].member);
        }
    }

    // The fields of `groups` into the cursor's edit buffer; false at the
    // first field the cursor refuses (and its next post() fails too).
    bool write(const R &r, Cursor &c, unsigned groups = bind::kAllStored) const
    {
        return writeFields(r, nullptr, c, groups);
    }
    // The same, leaving alone every field whose value equals `before`'s, so
    // a stored value a reading rounded stays as it is unless it was changed.
    bool writeChanged(const R &r, const R &before, Cursor &c, unsigned groups = bind::kAllStored) const
    {
        return writeFields(r, &before, c, groups);
    }

    // A member as its stored value; invalid for a name not bound.
    QVariant value(const R &r, const QString &name) const
    {
        const int i = indexOf(name);
        return i < 0 ? QVariant() : valueOf(r, m_fields[size_t(i)]);
    }
    // False for a name not bound.
    bool setValue(R &r, const QString &name, const QVariant &v) const
    {
        const int i = indexOf(name);
        if (i < 0)
            return false;
        assign(r, m_fields[size_t(i)], v);
        return true;
    }
    // A plain member of type T by its name; nullptr when the record has no
    // such member of that type.
    template <typename T>
    T *member(R &r, const QString &name) const
    {
        const int i = indexOf(name);
        if (i < 0)
            return nullptr;
        if (auto *p = std::get_if<T R::*>(&m_fields[size_t(i)].member))
            return &(r.**p);
        return nullptr;
    }

    // The JSON form of the named members, as the command line prints them;
    // a name not bound is left out.
    QJsonObject toJson(const R &r, const QStringList &names) const
    {
        QJsonObject o;
        for (const QString &name : names)
            if (const int i = indexOf(name); i >= 0)
                o.insert(name, jsonOf(r, m_fields[size_t(i)]));
        return o;
    }

private:
    bool writeFields(const R &r, const R *before, Cursor &c, unsigned groups) const
    {
        const QVector<int> &numbers = c.fieldNumbers(this, m_names);
        for (size_t i = 0; i < m_fields.size(); ++i) {
            const Field &f = m_fields[i];
            if (!(f.groups & groups) || !f.stored())
                continue;
            const QVariant v = valueOf(r, f);
            if (before && v == valueOf(*before, f))
                continue;
            const int n = numbers[qsizetype(i)];
            if (!(n >= 0 ? c.setValue(n, v) : c.setValue(m_names[qsizetype(i)], v)))
                return false;
        }
        return true;
    }

    static QVariant valueOf(const R &r, const Field &f)
    {
        return std::visit(
            [&r](const auto &m) -> QVariant {
                using M = std::decay_t<decltype(m)>;
                if constexpr (std::is_same_v<M, CustomMember<R>>)
                    return m.get(r);
                else if constexpr (std::is_same_v<M, StoreArray R::*>)
                    return (r.*m).toBytes();
                else
                    return QVariant::fromValue(r.*m);
            },
            f.member);
    }

    static void assign(R &r, const Field &f, const QVariant &v)
    {
        std::visit(
            [&r, &v](const auto &m) {
                using M = std::decay_t<decltype(m)>;
                if constexpr (std::is_same_v<M, CustomMember<R>>)
                    m.set(r, v);
                else if constexpr (std::is_same_v<M, int R::*>)
                    r.*m = v.toInt();
                else if constexpr (std::is_same_v<M, double R::*>)
                    r.*m = v.toDouble();
                else if constexpr (std::is_same_v<M, bool R::*>)
                    r.*m = v.toBool();
                else if constexpr (std::is_same_v<M, QString R::*>)
                    r.*m = v.toString();
                else if constexpr (std::is_same_v<M, QByteArray R::*>)
                    r.*m = v.toByteArray();
                else
                    r.*m = StoreArray::fromBytes(v.toByteArray());
            },
            f.member);
    }

    static QJsonValue jsonOf(const R &r, const Field &f)
    {
        return std::visit(
            [&r](const auto &m) -> QJsonValue {
                using M = std::decay_t<decltype(m)>;
                if constexpr (std::is_same_v<M, CustomMember<R>>)
                    return QJsonValue::fromVariant(m.get(r));
                else if constexpr (std::is_same_v<M, QByteArray R::*>)
                    return QString::fromLatin1((r.*m).toBase64());
                else if constexpr (std::is_same_v<M, StoreArray R::*>) {
                    QJsonArray a;
                    for (int s = 0; s < StoreArray::kStores; ++s)
                        a.append((r.*m).at(s));
                    return a;
                } else
                    return QJsonValue(r.*m);
            },
            f.member);
    }

    QString m_table;
    std::vector<Field> m_fields;
    QStringList m_names;
};

// The binding of a record to its main table; each record's header declares
// its own.
template <typename R>
const RecordBinding<R> &bindingOf();

// The rows of a scanRows query as records: the query's fields are names of
// the binding; f gets each row in a copy of `base` with those fields set.
template <typename R>
bool scanRecords(Database &db, const RecordBinding<R> &binding, const ScanQuery &query, const R &base,
                 const std::function<bool(const R &)> &f, QString *error = nullptr)
{
    QVector<int> places;
    if (!binding.scanPlaces(query.fields, &places)) {
        if (error)
            *error = QStringLiteral("Fields of %1 that a scan cannot read: %2")
                         .arg(binding.table(), query.fields.join(QStringLiteral(", ")));
        return false;
    }
    R r = base;
    return scanRows(
        db, query,
        [&](const ScanRow &row) {
            binding.read(row, places, r);
            return f(r);
        },
        error);
}

} // namespace orv
