/*
 * Holds a table's field and index dictionary: lookups by name, the row key, the byte lengths of
 * fields and keys, a line-based text form for storage, and the layout comparison used to check a
 * stored table. Field and index lookups ignore case, but type names must match exactly. The text
 * that serialize writes is what deserialize reads back, and differsFrom compares a dictionary
 * against one read that way.
 */
#include "TableDef.h"

namespace orv {

namespace {
// Listed in FieldType's numeric order: a type's value is its index in this array, and both name
// conversions rely on that.
const char *const kTypeNames[] = {"Boolean",  "Byte",       "Int32",      "AutoInc", "Double",     "DateTime",
                                  "ShortString", "ByteArray", "WideString", "BLOB",    "BLOBGraphic"};
constexpr int kTypeCount = sizeof(kTypeNames) / sizeof(kTypeNames[0]);
} // namespace

QString fieldTypeName(FieldType t)
{
    const int i = static_cast<int>(t);
    // A value outside the array gives an empty name.
    return i >= 0 && i < kTypeCount ? QString::fromLatin1(kTypeNames[i]) : QString();
}

bool fieldTypeFromName(const QString &name, FieldType *out)
{
    for (int i = 0; i < kTypeCount; ++i) {
        // The match is exact and case-sensitive. An unknown name leaves *out unchanged and returns
        // false.
        if (name == QLatin1String(kTypeNames[i])) {
            *out = static_cast<FieldType>(i);
            return true;
        }
    }
    return false;
}

int FieldDef::byteLength() const
{
    switch (type) {
    case FieldType::Boolean:
    case FieldType::Byte:
        return 1;
    case FieldType::Int32:
    case FieldType::AutoInc:
        return 4;
    case FieldType::Double:
    case FieldType::DateTime:
    case FieldType::Blob:
    case FieldType::BlobGraphic:
        return 8;
    // Example: a ShortString of size 30 takes 31 bytes, and a WideString of size 30 takes 2 * 31 =
    // 62 bytes.
    case FieldType::ShortString:
        return size + 1; // length byte
    case FieldType::ByteArray:
        return size;
    case FieldType::WideString:
        return 2 * (size + 1);
    }
    // Reached only for a value outside the enum.
    return 0;
}

int TableDef::fieldIndex(const QString &f) const
{
    for (int i = 0; i < fields.size(); ++i)
        if (fields[i].name.compare(f, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

const FieldDef *TableDef::field(const QString &f) const
{
    const int i = fieldIndex(f);
    return i < 0 ? nullptr : &fields[i];
}

const IndexDef *TableDef::index(const QString &idx) const
{
    for (const IndexDef &d : indexes)
        if (d.name.compare(idx, Qt::CaseInsensitive) == 0)
            return &d;
    return nullptr;
}

int TableDef::autoIncField() const
{
    for (int i = 0; i < fields.size(); ++i)
        if (fields[i].type == FieldType::AutoInc)
            return i;
    return -1;
}

QStringList TableDef::rowKey() const
{
    // The AutoInc field wins even when a unique index exists. With neither, the list is empty.
    const int a = autoIncField();
    if (a >= 0)
        return {fields[a].name};
    for (const IndexDef &d : indexes)
        if (d.unique)
            return d.keys;
    return {};
}

int TableDef::keyLength(const IndexDef &idx) const
{
    int n = 0;
    // Keys that name no field add nothing. Example: keys Name (ShortString 30) and Code (Int32)
    // give 31 + 4 = 35.
    for (const QString &k : idx.keys)
        if (const FieldDef *f = field(k))
            n += f->byteLength();
    return n;
}

bool TableDef::fieldIsCaseInsensitive(int fi) const
{
    // An index out of range or a non-string field is never reported as case-insensitive.
    if (fi < 0 || fi >= fields.size() || !fields[fi].isString())
        return false;
    for (const IndexDef &d : indexes)
        if (d.caseInsensitive && d.keys.contains(fields[fi].name, Qt::CaseInsensitive))
            return true;
    return false;
}

// Format: "F name type size" and "I name unique desc ci key1,key2" lines.
QString TableDef::serialize() const
{
    // Example lines: "F Name ShortString 30" and "I ByName 0 0 1 Name,Code". The flags are written
    // as 0 or 1.
    QStringList out;
    for (const FieldDef &f : fields)
        out << QStringLiteral("F %1 %2 %3").arg(f.name, fieldTypeName(f.type)).arg(f.size);
    for (const IndexDef &i : indexes)
        out << QStringLiteral("I %1 %2 %3 %4 %5")
                   .arg(i.name)
                   .arg(int(i.unique))
                   .arg(int(i.descending))
                   .arg(int(i.caseInsensitive))
                   .arg(i.keys.join(QLatin1Char(',')));
    return out.join(QLatin1Char('\n'));
}

bool TableDef::deserialize(const QString &name, const QString &text, TableDef *out)
{
    TableDef d;
    d.name = name;
    const QStringList lines = text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (const QString &line : lines) {
        const QStringList p = line.split(QLatin1Char(' '));
        if (p.size() == 4 && p[0] == QLatin1String("F")) {
            FieldDef f;
            f.name = p[1];
            bool ok = false;
            f.size = p[3].toInt(&ok);
            if (!ok || !fieldTypeFromName(p[2], &f.type))
                return false;
            d.fields << f;
        } else if (p.size() == 6 && p[0] == QLatin1String("I")) {
            IndexDef i;
            i.name = p[1];
            // Only "1" reads as true. An empty key field gives an index with no keys.
            i.unique = p[2] == QLatin1String("1");
            i.descending = p[3] == QLatin1String("1");
            i.caseInsensitive = p[4] == QLatin1String("1");
            i.keys = p[5].split(QLatin1Char(','), Qt::SkipEmptyParts);
            d.indexes << i;
        } else {
            return false;
        }
    }
    // A dictionary without fields is refused, and *out is written only on success.
    if (d.fields.isEmpty())
        return false;
    *out = d;
    return true;
}

bool TableDef::differsFrom(const TableDef &stored) const
{
    // Fields and indexes are compared by position, so reordering them counts as a difference.
    if (fields.size() != stored.fields.size() || indexes.size() != stored.indexes.size())
        return true;
    for (int i = 0; i < fields.size(); ++i) {
        const FieldDef &a = fields[i];
        const FieldDef &b = stored.fields[i];
        // Byte length is compared, not the size field. Example: Int32 and AutoInc are both 4 bytes
        // long but still differ by type.
        if (a.name.compare(b.name, Qt::CaseInsensitive) != 0 || a.type != b.type || a.byteLength() != b.byteLength())
            return true;
    }
    for (int i = 0; i < indexes.size(); ++i) {
        // Only the index name and the total key length are compared. Changing the unique,
        // descending or case flags, or swapping keys of equal length, passes as no difference.
        if (indexes[i].name.compare(stored.indexes[i].name, Qt::CaseInsensitive) != 0
            || keyLength(indexes[i]) != stored.keyLength(stored.indexes[i]))
            return true;
    }
    return false;
}

} // namespace orv
