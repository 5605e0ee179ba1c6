// The settings as the command line reads and writes them.

#include "Cursor.h"
#include "Schema.h"
#include "Settings.h"

#include <QJsonArray>

#include <cmath>
#include <limits>

namespace orv {

namespace {

// Member names that the reader and toJson handle themselves. Any other key in the object is
// treated as a FileDefs scalar field of the same name.
const QString kCurrencies = QStringLiteral("currencies");
const QString kCarats = QStringLiteral("carats");
const QString kStores = QStringLiteral("stores");
const QString kAccounts = QStringLiteral("accounts");
const QString kOptions = QStringLiteral("options");
const QString kClosedUpTo = QStringLiteral("closedUpTo");

// Scalar fields that hold an index into one of the block's tables.
struct Bound {
    // The scalar field's name, as in scalarNames().
    const char *field;
    // The largest value allowed; the smallest is always 0. StoresCount is a count rather than an
    // index, so it may reach kStoreCount itself. FindWith only takes 0 or 1.
    int max;
};
// In JsonReader::scalar these bounds take the place of the range that comes from the field's
// stored type. For example, "FindWith": 2 fails with "must be a whole number from 0 to 1".
const Bound kIndexBounds[] = {
    {"DefCarat", ConstantsBlock::kCaratCount - 1},
    {"DiamCur", ConstantsBlock::kCurrencyCount - 1},
    {"ProdCostCur", ConstantsBlock::kCurrencyCount - 1},
    {"StoresCount", ConstantsBlock::kStoreCount},
    {"FindWith", 1},
};

// Wraps user-given text in double quotes so error messages show where it starts and ends.
QString quoted(const QString &s) { return QLatin1Char('"') + s + QLatin1Char('"'); }

// Accepts only a JSON number with no fractional part that lies within [min, max], both ends
// included. For example, 3.0 passes as 3, while 2.5, "3" and true fail. An infinite value passes
// the floor test but fails the range test. *out is left untouched on failure.
bool wholeNumber(const QJsonValue &v, qint64 min, qint64 max, qint64 *out)
{
    if (!v.isDouble())
        return false;
    const double d = v.toDouble();
    if (std::floor(d) != d || d < double(min) || d > double(max))
        return false;
    *out = qint64(d);
    return true;
}

// Reads one JSON object into a Settings copy; the first error ends it.
class JsonReader {
public:
    // Both references must outlive the reader. applyJson passes a copy of the settings, so the
    // stored Settings is never touched by a failed read.
    JsonReader(Settings &s, Database &db)
        : m_s(s)
        , m_db(db)
    {
    }

    // Dispatches each member by its key. Members are applied one at a time, so when an error
    // occurs, the members handled before it have already changed the copy. applyJson discards that
    // copy. stores() checks for a "StoresCount" member up front, so an explicit count wins
    // whichever member is visited first.
    bool apply(const QJsonObject &json)
    {
        for (auto it = json.begin(); it != json.end(); ++it) {
            const QString &key = it.key();
            bool ok;
            if (key == kCurrencies)
                ok = currencies(it.value());
            else if (key == kCarats)
                ok = carats(it.value());
            else if (key == kStores)
                ok = stores(it.value(), json.contains(QStringLiteral("StoresCount")));
            else if (key == kAccounts)
                ok = accounts(it.value());
            else if (key == kOptions)
                ok = options(it.value());
            else if (key == kClosedUpTo)
                ok = closedUpTo(it.value());
            else
                ok = scalar(key, it.value());
            if (!ok)
                return false;
        }
        return true;
    }

    // The message of the first failure; empty while every member has succeeded.
    QString error;

private:
    // Always returns false, so each check can end with "return fail(...)" and still store its
    // message.
    bool fail(const QString &message)
    {
        error = message;
        return false;
    }

    // Whether the text fits is decided by ConstantsBlock::fitsText for the given width. The
    // message reports width - 1 as the character limit.
    bool text(const QString &where, const QJsonValue &v, int width, QString *out)
    {
        if (!v.isString())
            return fail(QStringLiteral("%1 must be a text").arg(where));
        if (!ConstantsBlock::fitsText(v.toString(), width))
            return fail(QStringLiteral("%1 %2 is too long: at most %3 characters (Arabic letters count as two)")
                            .arg(where, quoted(v.toString()))
                            .arg(width - 1));
        *out = v.toString();
        return true;
    }

    // Any JSON number is taken, with no range check. Factors, prices and rates may therefore be
    // zero or negative here.
    bool number(const QString &where, const QJsonValue &v, double *out)
    {
        if (!v.isDouble())
            return fail(QStringLiteral("%1 must be a number").arg(where));
        *out = v.toDouble();
        return true;
    }

    bool boolean(const QString &where, const QJsonValue &v, bool *out)
    {
        if (!v.isBool())
            return fail(QStringLiteral("%1 must be true or false").arg(where));
        *out = v.toBool();
        return true;
    }

    // The entries of an array of objects, each with its "index" checked.
    template <typename Fn>
    bool indexedEntries(const QString &member, const QJsonValue &v, int count, Fn each)
    {
        if (!v.isArray())
            return fail(QStringLiteral("\"%1\" must be an array").arg(member));
        const QJsonArray arr = v.toArray();
        for (int n = 0; n < arr.size(); ++n) {
            const QString where = QStringLiteral("%1[%2]").arg(member).arg(n);
            if (!arr[n].isObject())
                return fail(QStringLiteral("%1 must be an object").arg(where));
            const QJsonObject o = arr[n].toObject();
            qint64 index = 0;
            if (!wholeNumber(o.value(QStringLiteral("index")), 0, count - 1, &index))
                return fail(QStringLiteral("%1: \"index\" must be a whole number from 0 to %2").arg(where).arg(count - 1));
            // The label names both the array position and the index, because the two can differ.
            if (!each(QStringLiteral("%1 (index %2)").arg(where).arg(index), int(index), o))
                return false;
        }
        return true;
    }

    bool currencies(const QJsonValue &v)
    {
        return indexedEntries(kCurrencies, v, ConstantsBlock::kCurrencyCount,
                              [this](const QString &where, int i, const QJsonObject &o) { return currency(where, i, o); });
    }

    // Starts from the currency as it stands, so fields the entry leaves out keep their current
    // values. "index" was already checked by indexedEntries. Any key that is not a currency field
    // fails the whole apply.
    bool currency(const QString &where, int i, const QJsonObject &o)
    {
        CurrencyRecord c = m_s.block.currency(i);
        for (auto it = o.begin(); it != o.end(); ++it) {
            const QString k = it.key();
            const QString at = where + QStringLiteral(": \"%1\"").arg(k);
            bool ok = true;
            if (k == QLatin1String("index"))
                continue;
            if (k == QLatin1String("name"))
                ok = text(at, *it, ConstantsBlock::kCurrencyNameWidth, &c.name);
            else if (k == QLatin1String("symbol"))
                ok = text(at, *it, ConstantsBlock::kCurrencySymbolWidth, &c.symbol);
            else if (k == QLatin1String("beginRate"))
                ok = number(at, *it, &c.beginRate);
            else if (k == QLatin1String("rate"))
                ok = number(at, *it, &c.rate);
            else if (k == QLatin1String("decimals"))
                ok = decimals(at, *it, &c.decimals);
            else
                ok = fail(QStringLiteral("%1 is not a currency field").arg(at));
            if (!ok)
                return false;
        }
        // Only named currencies are kept, as in the Constants window.
        if (c.name.isEmpty())
            return fail(QStringLiteral("%1: a currency needs a name").arg(where));
        m_s.block.setCurrency(i, c);
        return true;
    }

    // Limited to 0..kMaxCurrencyDecimals; the value goes into the CurrencyRecord's decimals.
    bool decimals(const QString &at, const QJsonValue &v, int *out)
    {
        qint64 d = 0;
        if (!wholeNumber(v, 0, ConstantsBlock::kMaxCurrencyDecimals, &d))
            return fail(
                QStringLiteral("%1 must be a whole number from 0 to %2").arg(at).arg(ConstantsBlock::kMaxCurrencyDecimals));
        *out = int(d);
        return true;
    }

    bool carats(const QJsonValue &v)
    {
        return indexedEntries(kCarats, v, ConstantsBlock::kCaratCount,
                              [this](const QString &where, int i, const QJsonObject &o) { return carat(where, i, o); });
    }

    // Unlike currencies, a carat has no required name, so any entry with a valid index and valid
    // fields is stored.
    bool carat(const QString &where, int i, const QJsonObject &o)
    {
        CaratRecord c = m_s.block.carat(i);
        for (auto it = o.begin(); it != o.end(); ++it) {
            const QString k = it.key();
            const QString at = where + QStringLiteral(": \"%1\"").arg(k);
            bool ok = true;
            if (k == QLatin1String("index"))
                continue;
            if (k == QLatin1String("name"))
                ok = text(at, *it, ConstantsBlock::kCaratNameWidth, &c.name);
            else if (k == QLatin1String("factor"))
                ok = number(at, *it, &c.factor);
            else if (k == QLatin1String("startPrice"))
                ok = number(at, *it, &c.startPrice);
            else if (k == QLatin1String("salePrice"))
                ok = number(at, *it, &c.salePrice);
            else if (k == QLatin1String("purchasePrice"))
                ok = number(at, *it, &c.purchasePrice);
            else if (k == QLatin1String("main"))
                ok = boolean(at, *it, &c.main);
            else
                ok = fail(QStringLiteral("%1 is not a carat field").arg(at));
            if (!ok)
                return false;
        }
        m_s.block.setCarat(i, c);
        return true;
    }

    // Names are written to slots 0 through size - 1. Slots past the array keep their old names,
    // but the count hides them. For example, ["A","B"] sets slots 0 and 1 and sets StoresCount to
    // 2, unless the object also has "StoresCount", which then sets the count itself.
    bool stores(const QJsonValue &v, bool countGiven)
    {
        if (!v.isArray())
            return fail(QStringLiteral("\"stores\" must be an array of names"));
        const QJsonArray arr = v.toArray();
        if (arr.size() > ConstantsBlock::kStoreCount)
            return fail(QStringLiteral("\"stores\" holds %1 names: at most %2")
                            .arg(arr.size())
                            .arg(ConstantsBlock::kStoreCount));
        for (int i = 0; i < arr.size(); ++i) {
            QString name;
            if (!text(QStringLiteral("stores[%1]").arg(i), arr[i], ConstantsBlock::kNameWidth, &name))
                return false;
            m_s.block.setStoreName(i, name);
        }
        if (!countGiven)
            m_s.StoresCount = int(arr.size());
        return true;
    }

    // Keys are default-account captions. A text value is an account code, looked up to find its
    // Seq, and an empty text sets Seq 0. A whole number is used as the Seq directly, without
    // checking that such an account exists. toJson leaves out every account whose Seq is 0.
    bool accounts(const QJsonValue &v)
    {
        if (!v.isObject())
            return fail(QStringLiteral("\"accounts\" must be an object of default accounts"));
        const QJsonObject o = v.toObject();
        for (auto it = o.begin(); it != o.end(); ++it) {
            DefaultAccount which;
            if (!defaultAccountFromCaption(it.key(), &which))
                return fail(QStringLiteral("accounts: unknown default account %1").arg(quoted(it.key())));
            const QString at = QStringLiteral("accounts: %1").arg(quoted(it.key()));
            int seq = 0;
            if (it->isString()) {
                const QString code = it->toString();
                if (!code.isEmpty() && !seqOfCode(at, code, &seq))
                    return false;
            } else {
                qint64 n = 0;
                if (!wholeNumber(*it, 0, std::numeric_limits<qint32>::max(), &n))
                    return fail(QStringLiteral("%1 must be an account code (text) or an account Seq (a whole number)")
                                    .arg(at));
                seq = int(n);
            }
            m_s.block.setDefaultAccount(which, seq);
        }
        return true;
    }

    bool seqOfCode(const QString &at, const QString &code, int *seq)
    {
        // Whether FileAcc cannot be opened or the code is not on CodeIdx, the same "no account has
        // the code" message is reported.
        Cursor acc(m_db, QStringLiteral("FileAcc"), QStringLiteral("CodeIdx"));
        if (!acc.open() || !acc.findKey({code}))
            return fail(QStringLiteral("%1: no account has the code %2").arg(at, quoted(code)));
        *seq = acc.asInt(QStringLiteral("Seq"));
        return true;
    }

    // Keys are option numbers written as text ("0", "1", ...). Each must be an integer within
    // 0..kOptionCount-1 and its value a boolean.
    bool options(const QJsonValue &v)
    {
        if (!v.isObject())
            return fail(QStringLiteral("\"options\" must be an object of flags by number"));
        const QJsonObject o = v.toObject();
        for (auto it = o.begin(); it != o.end(); ++it) {
            bool isNumber = false;
            const int slot = it.key().toInt(&isNumber);
            if (!isNumber || slot < 0 || slot >= ConstantsBlock::kOptionCount)
                return fail(QStringLiteral("options: %1 is not an option number from 0 to %2")
                                .arg(quoted(it.key()))
                                .arg(ConstantsBlock::kOptionCount - 1));
            bool on = false;
            if (!boolean(QStringLiteral("options: %1").arg(quoted(it.key())), *it, &on))
                return false;
            m_s.block.setOptionAt(slot, on);
        }
        return true;
    }

    // "YYYY-MM-DD", or "" (or null) to open the books again.
    bool closedUpTo(const QJsonValue &v)
    {
        // Null and "" both clear the date, reopening the books. Any other value must be a valid
        // ISO date string.
        if (v.isNull() || (v.isString() && v.toString().isEmpty())) {
            m_s.ClosedUpTo = QDate();
            return true;
        }
        const QDate d = v.isString() ? QDate::fromString(v.toString(), Qt::ISODate) : QDate();
        if (!d.isValid())
            return fail(QStringLiteral("%1 must be a date YYYY-MM-DD").arg(quoted(kClosedUpTo)));
        m_s.ClosedUpTo = d;
        return true;
    }

    // The name must be a FileDefs field and also one of scalarNames(). This rejects Seq and
    // Records even though they are FileDefs fields. The field's stored type then chooses the
    // check.
    bool scalar(const QString &name, const QJsonValue &v)
    {
        const TableDef *defs = tableDef(QStringLiteral("FileDefs"));
        const FieldDef *f = defs ? defs->field(name) : nullptr;
        if (!f || !Settings::scalarNames().contains(name))
            return fail(QStringLiteral("unknown settings member %1").arg(quoted(name)));
        const QString at = quoted(name);
        switch (f->type) {
        case FieldType::Boolean: {
            bool b = false;
            if (!boolean(at, v, &b))
                return false;
            m_s.setScalar(name, b);
            return true;
        }
        case FieldType::Double: {
            double d = 0;
            if (!number(at, v, &d))
                return false;
            m_s.setScalar(name, d);
            return true;
        }
        case FieldType::ShortString:
        case FieldType::WideString: {
            if (!v.isString())
                return fail(QStringLiteral("%1 must be a text").arg(at));
            // Length is counted in QString characters against the field's size, not through
            // fitsText, so Arabic letters count as one here.
            if (v.toString().size() > f->size)
                return fail(QStringLiteral("%1 is too long: at most %2 characters").arg(at).arg(f->size));
            // DataPath is still checked for type and length, so a bad value fails, but a valid one
            // is ignored.
            if (name != QLatin1String("DataPath")) // always the open folder
                m_s.setScalar(name, v.toString());
            return true;
        }
        default: {
            // Byte fields are limited to 0..255, and every other non-text, non-boolean, non-double
            // type to the 32-bit signed range, unless kIndexBounds narrows it below.
            qint64 min = f->type == FieldType::Byte ? 0 : std::numeric_limits<qint32>::min();
            qint64 max = f->type == FieldType::Byte ? 255 : std::numeric_limits<qint32>::max();
            for (const Bound &b : kIndexBounds) {
                if (name == QLatin1String(b.field)) {
                    min = 0;
                    max = b.max;
                }
            }
            qint64 n = 0;
            if (!wholeNumber(v, min, max, &n))
                return fail(QStringLiteral("%1 must be a whole number from %2 to %3").arg(at).arg(min).arg(max));
            m_s.setScalar(name, int(n));
            return true;
        }
        }
    }

    Settings &m_s;
    Database &m_db;
};

// Booleans, ints and doubles keep their JSON types; every other variant type, text included, is
// written as a string.
QJsonValue scalarJson(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Bool:
        return v.toBool();
    case QMetaType::Int:
        return v.toInt();
    case QMetaType::Double:
        return v.toDouble();
    default:
        return v.toString();
    }
}

} // namespace

// Currencies without a name are left out, so every one written passes applyJson's name check.
// Carats are written up to caratCount(), named or not. Stores are limited to StoresCount, clamped
// to 0..kStoreCount. The scalar fields are added last under their stored names, next to the
// lower-case members.
QJsonObject Settings::toJson(Database &db) const
{
    QJsonObject out;

    QJsonArray currencies;
    for (int i = 0; i < ConstantsBlock::kCurrencyCount; ++i) {
        const CurrencyRecord c = block.currency(i);
        if (c.name.isEmpty())
            continue;
        currencies.append(QJsonObject{{QStringLiteral("index"), i},
                                      {QStringLiteral("name"), c.name},
                                      {QStringLiteral("decimals"), c.decimals},
                                      {QStringLiteral("symbol"), c.symbol},
                                      {QStringLiteral("beginRate"), c.beginRate},
                                      {QStringLiteral("rate"), c.rate}});
    }
    out.insert(kCurrencies, currencies);

    QJsonArray carats;
    for (int i = 0, n = block.caratCount(); i < n; ++i) {
        const CaratRecord c = block.carat(i);
        carats.append(QJsonObject{{QStringLiteral("index"), i},
                                  {QStringLiteral("name"), c.name},
                                  {QStringLiteral("factor"), c.factor},
                                  {QStringLiteral("startPrice"), c.startPrice},
                                  {QStringLiteral("salePrice"), c.salePrice},
                                  {QStringLiteral("purchasePrice"), c.purchasePrice},
                                  {QStringLiteral("main"), c.main}});
    }
    out.insert(kCarats, carats);

    QJsonArray stores;
    for (int i = 0, n = qBound(0, StoresCount, ConstantsBlock::kStoreCount); i < n; ++i)
        stores.append(block.storeName(i));
    out.insert(kStores, stores);

    QJsonObject accounts;
    Cursor acc(db, QStringLiteral("FileAcc"), QStringLiteral("SeqIdx"));
    // When FileAcc cannot be opened, every default account is written as its Seq number instead of
    // its code.
    const bool haveAccounts = acc.open();
    for (int i = 0; i < kNamedDefaultAccounts; ++i) {
        const int seq = block.defaultAccountAt(i);
        if (seq == 0)
            continue;
        const QString caption = defaultAccountCaption(DefaultAccount(i));
        // An account whose Seq is not found on SeqIdx, or whose code is empty, is also written as
        // its Seq number.
        const QString code = haveAccounts && acc.findKey({seq}) ? acc.asString(QStringLiteral("Code")) : QString();
        accounts.insert(caption, code.isEmpty() ? QJsonValue(seq) : QJsonValue(code));
    }
    out.insert(kAccounts, accounts);

    QJsonObject options;
    // Only the first kNamedOptionFlags flags are written, keyed by their number as text.
    for (int i = 0; i < kNamedOptionFlags; ++i)
        options.insert(QString::number(i), block.optionAt(i));
    out.insert(kOptions, options);
    // An invalid date, meaning the books are open, is written as JSON null, which applyJson reads
    // back as "open".
    out.insert(kClosedUpTo, ClosedUpTo.isValid() ? QJsonValue(ClosedUpTo.toString(Qt::ISODate)) : QJsonValue());

    for (const QString &name : scalarNames())
        out.insert(name, scalarJson(scalar(name)));
    return out;
}

bool Settings::applyJson(Database &db, const QJsonObject &json, QString *error)
{
    // All changes go to a copy. *this changes only after the read and the save both succeed, which
    // keeps the promise that an error leaves the settings unchanged.
    Settings changed = *this;
    JsonReader reader(changed, db);
    if (!reader.apply(json)) {
        if (error)
            *error = reader.error;
        return false;
    }
    // As the Constants window's OK: the main currency is the unit of every rate.
    changed.block.setCurrencyBeginRate(0, 1.0);
    changed.block.setCurrencyRate(0, 1.0);
    // The record names this object's DataPath, never a value from the JSON. The error-reporting
    // save is used so no prompt is shown. On failure it reports through *error and the stored
    // history is as it was.
    if (!changed.save(db, DataPath, error))
        return false;
    *this = changed;
    return true;
}

} // namespace orv
