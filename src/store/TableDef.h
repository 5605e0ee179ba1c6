#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

namespace orv {

// Stored field types. The numeric values are written into the stored
// dictionary of every table: never renumber them.
enum class FieldType : int {
    Boolean = 0,
    Byte = 1,
    Int32 = 2,
    AutoInc = 3,
    Double = 4,
    DateTime = 5,
    ShortString = 6,
    ByteArray = 7,
    WideString = 8,
    Blob = 9,
    BlobGraphic = 10,
};

QString fieldTypeName(FieldType t);
bool fieldTypeFromName(const QString &name, FieldType *out);

struct FieldDef {
    QString name;
    FieldType type = FieldType::Int32;
    int size = 0; // characters for strings, bytes for ByteArray, 0 otherwise

    // Byte length in the record, as the table check compares it.
    int byteLength() const;
    bool isString() const { return type == FieldType::ShortString || type == FieldType::WideString; }
    bool isBinary() const
    {
        return type == FieldType::ByteArray || type == FieldType::Blob || type == FieldType::BlobGraphic;
    }
    bool operator==(const FieldDef &o) const = default;
};

struct IndexDef {
    QString name;
    QStringList keys;
    bool unique = false;
    bool descending = false;
    bool caseInsensitive = true;
    bool operator==(const IndexDef &o) const = default;
};

struct TableDef {
    QString name;
    QVector<FieldDef> fields;
    QVector<IndexDef> indexes;

    int fieldIndex(const QString &field) const; // -1 when absent
    const FieldDef *field(const QString &field) const;
    const IndexDef *index(const QString &index) const;
    // The AutoInc field, or -1.
    int autoIncField() const;
    // Fields that identify one row: the AutoInc field, else the keys of the
    // first unique index. Every table has one or the other.
    QStringList rowKey() const;
    // Sum of the key fields' byte lengths.
    int keyLength(const IndexDef &idx) const;
    // True when a string field takes part in a case-insensitive index.
    bool fieldIsCaseInsensitive(int field) const;

    // The stored form of a dictionary, one line per field and per index.
    QString serialize() const;
    static bool deserialize(const QString &name, const QString &text, TableDef *out);

    // The comparison the table check uses: field count, each field's name,
    // type and byte length at the same position, index count, each index's
    // name and key length at the same position.
    bool differsFrom(const TableDef &stored) const;
    bool operator==(const TableDef &o) const = default;
};

} // namespace orv
