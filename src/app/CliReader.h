#pragma once

// The members of a JSON document as the command line reads them: each
// reader checks its type and range and keeps the first fault, worded
// with the document's place ("lines[2].Weight must be a number").

#include "accounts/AccountSave.h"
#include "posting/AccountBalances.h"
#include "posting/PostingRecords.h"
#include "shell/Books.h"
#include "store/RecordBinding.h"

#include <QDate>
#include <QJsonObject>
#include <QJsonValue>
#include <QStringList>

#include <cmath>
#include <limits>

namespace orv::cli {

class JsonReader {
public:
    JsonReader(Books &books, const QJsonObject &o, const QString &where)
        : m_books(books)
        , m_o(o)
        , m_where(where)
    {
    }

    bool ok() const { return m_error.isEmpty(); }
    const QString &error() const { return m_error; }
    bool has(const char *name) const { return m_o.contains(QLatin1String(name)); }

    void string(const char *name, QString *out, int maxChars = -1)
    {
        const QJsonValue v = value(name);
        if (v.isUndefined() || v.isNull())
            return;
        if (!v.isString())
            return bad(name, QStringLiteral("must be a text"));
        if (maxChars > 0 && v.toString().size() > maxChars)
            return bad(name, QStringLiteral("holds at most %1 characters").arg(maxChars));
        *out = v.toString();
    }
    void integer(const char *name, int *out, qint64 lo, qint64 hi)
    {
        const QJsonValue v = value(name);
        if (v.isUndefined() || v.isNull())
            return;
        const double d = v.toDouble(std::nan(""));
        if (!v.isDouble() || std::floor(d) != d || d < double(lo) || d > double(hi))
            return bad(name, QStringLiteral("must be a whole number from %1 to %2").arg(lo).arg(hi));
        *out = int(d);
    }
    void number(const char *name, double *out)
    {
        const QJsonValue v = value(name);
        if (v.isUndefined() || v.isNull())
            return;
        if (!v.isDouble() || !std::isfinite(v.toDouble()))
            return bad(name, QStringLiteral("must be a number"));
        *out = v.toDouble();
    }
    void boolean(const char *name, bool *out)
    {
        const QJsonValue v = value(name);
        if (v.isUndefined() || v.isNull())
            return;
        if (!v.isBool())
            return bad(name, QStringLiteral("must be true or false"));
        *out = v.toBool();
    }
    void date(const char *name, QDate *out)
    {
        const QJsonValue v = value(name);
        if (v.isUndefined() || v.isNull())
            return;
        const QDate d = QDate::fromString(v.toString(), QStringLiteral("yyyy-MM-dd"));
        if (!v.isString() || !d.isValid())
            return bad(name, QStringLiteral("must be a date written YYYY-MM-DD"));
        *out = d;
    }
    // An account by Seq (a number) or by code (a text); 0 or "": none;
    // absent: left as it is. Documents take partial accounts only.
    enum class Accounts { Any, PartialOnly };
    void account(const char *name, int *out, Accounts which = Accounts::Any)
    {
        const QJsonValue v = value(name);
        if (v.isUndefined() || v.isNull())
            return;
        TAccRec acc;
        if (v.isString()) {
            *out = 0;
            if (v.toString().isEmpty())
                return;
            if (!FindAccountByCode(m_books, v.toString(), &acc))
                return bad(name, QStringLiteral("names no account: no account has the code %1").arg(v.toString()));
        } else {
            int seq = 0;
            integer(name, &seq, 0, std::numeric_limits<qint32>::max());
            if (!ok())
                return;
            *out = seq;
            if (seq == 0)
                return;
            if (!ReadAccount(m_books, seq, &acc))
                return bad(name, QStringLiteral("names no account: no account has the Seq %1").arg(seq));
        }
        if (which == Accounts::PartialOnly && acc.isMain())
            return bad(name, QStringLiteral("names the main account %1: only partial accounts take documents")
                                 .arg(acc.Code));
        *out = acc.Seq;
    }
    // The same readers into the record member of that name, found through
    // the record's binding.
    template <typename R>
    void string(R &rec, const char *name, int maxChars = -1)
    {
        if (QString *p = field<QString>(rec, name))
            string(name, p, maxChars);
    }
    template <typename R>
    void integer(R &rec, const char *name, qint64 lo, qint64 hi)
    {
        if (int *p = field<int>(rec, name))
            integer(name, p, lo, hi);
    }
    template <typename R>
    void number(R &rec, const char *name)
    {
        if (double *p = field<double>(rec, name))
            number(name, p);
    }
    template <typename R>
    void boolean(R &rec, const char *name)
    {
        if (bool *p = field<bool>(rec, name))
            boolean(name, p);
    }
    // Every member must be one of `known`.
    void onlyKnown(const QStringList &known, const QStringList &refused = {})
    {
        for (auto it = m_o.constBegin(); it != m_o.constEnd(); ++it) {
            if (refused.contains(it.key()))
                bad(it.key(), QStringLiteral("cannot be given: the system keeps it"));
            else if (!known.contains(it.key()))
                bad(it.key(), QStringLiteral("is not a member of this document"));
        }
    }

    // Refuses a member that may not be given here.
    void refuse(const char *name, const QString &why)
    {
        if (has(name))
            bad(name, why);
    }

protected:
    QJsonValue value(const char *name) const { return m_o.value(QLatin1String(name)); }
    // The member a reader fills; a name the record does not bind with that
    // type is a fault of the reader's caller, reported as the first error.
    template <typename T, typename R>
    T *field(R &rec, const char *name)
    {
        T *p = bindingOf<R>().template member<T>(rec, QLatin1String(name));
        if (!p)
            bad(name, QStringLiteral("is not a member of the %1 record").arg(bindingOf<R>().table()));
        return p;
    }
    void bad(const QString &name, const QString &why)
    {
        if (m_error.isEmpty())
            m_error = QStringLiteral("%1%2 %3").arg(m_where, name, why);
    }
    void bad(const char *name, const QString &why) { bad(QLatin1String(name), why); }

    Books &m_books;
    const QJsonObject &m_o;
    QString m_where;
    QString m_error;
};

} // namespace orv::cli
