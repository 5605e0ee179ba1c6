/*
 * Installs the built-in sample tables from JSON files in a samples folder. installSampleTables
 * walks the fixed list from sampleTables and skips tables the database already has. For each
 * remaining table, loadSample reads the file, checks its table name and passes each row to
 * parseRow, which maps every key to a field of the table's dictionary and uses convert to turn the
 * JSON value into what the cursor stores. Only after every wanted file has loaded does fillTable
 * create and fill each table, all inside one transaction, so one bad file stops the install before
 * anything is written.
 */
#include "Samples.h"

#include "Codecs.h"
#include "Cursor.h"
#include "Schema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>
#include <limits>

namespace orv {

namespace {

// Field names of FileAcc with special handling: Subs may be given as a JSON array, and SubCount is
// checked against, or derived from, its length.
const QString kSubs = QStringLiteral("Subs");
const QString kSubCount = QStringLiteral("SubCount");

// One parsed row as field name and value pairs, in the order the JSON object yields its keys, with
// a derived SubCount appended last.
struct SampleRow {
    QVector<std::pair<QString, QVariant>> values;
};

// A sample file read and checked in full; def points into the dictionary returned by tableDef and
// stays null only when that look-up fails.
struct LoadedSample {
    SampleTable sample;
    const TableDef *def = nullptr;
    QVector<SampleRow> rows;
};

// Accepts only a JSON number with no fraction inside lo..hi, both ends included: 3.0 passes, while
// 3.5 or the string "3" fails. *out is written only on success.
bool integral(const QJsonValue &v, qint64 lo, qint64 hi, qint64 *out)
{
    if (!v.isDouble())
        return false;
    const double d = v.toDouble();
    if (std::floor(d) != d || d < double(lo) || d > double(hi))
        return false;
    *out = qint64(d);
    return true;
}

// The JSON value as the cursor stores it, or false with *why.
bool convert(const FieldDef &f, const QJsonValue &v, QVariant *out, QString *why)
{
    switch (f.type) {
    case FieldType::Boolean:
        if (!v.isBool()) {
            *why = QStringLiteral("%1 must be true or false").arg(f.name);
            return false;
        }
        *out = v.toBool();
        return true;
    case FieldType::Byte:
    case FieldType::Int32:
    case FieldType::AutoInc: {
        // Byte allows 0..255, Int32 the whole qint32 range and AutoInc 0..qint32 max; all three
        // fit the int that is stored.
        const qint64 lo = f.type == FieldType::Int32 ? std::numeric_limits<qint32>::min() : 0;
        const qint64 hi = f.type == FieldType::Byte ? 255 : std::numeric_limits<qint32>::max();
        qint64 n = 0;
        if (!integral(v, lo, hi, &n)) {
            *why = QStringLiteral("%1 must be a whole number from %2 to %3").arg(f.name).arg(lo).arg(hi);
            return false;
        }
        *out = int(n);
        return true;
    }
    // DateTime is given as the same day-count double the cursor stores; any number, fractional or
    // negative, is accepted.
    case FieldType::Double:
    case FieldType::DateTime:
        if (!v.isDouble()) {
            *why = QStringLiteral("%1 must be a number").arg(f.name);
            return false;
        }
        *out = v.toDouble();
        return true;
    case FieldType::ShortString:
    case FieldType::WideString: {
        if (!v.isString()) {
            *why = QStringLiteral("%1 must be a text").arg(f.name);
            return false;
        }
        // Cutting would hide a clash of two codes that differ past the width.
        const QString s = v.toString();
        // A text of exactly f.size characters passes; one more fails the row.
        if (s.size() > f.size) {
            *why = QStringLiteral("%1 is longer than %2 characters").arg(f.name).arg(f.size);
            return false;
        }
        *out = s;
        return true;
    }
    case FieldType::ByteArray:
    case FieldType::Blob:
    case FieldType::BlobGraphic: {
        // Only a field named Subs takes the array form; a Subs given as a string falls through to
        // the base64 path below like any other blob.
        if (f.name == kSubs && v.isArray()) {
            QVector<int> subs;
            for (const QJsonValue &e : v.toArray()) {
                qint64 n = 0;
                // One entry outside 1..65535, or not whole, fails the whole row.
                if (!integral(e, 1, 65535, &n)) {
                    *why = QStringLiteral("Subs must list account Seqs from 1 to 65535");
                    return false;
                }
                subs << int(n);
            }
            QByteArray bytes;
            // encodeSubs packs the list into the stored bytes and fails when it lists more than
            // kMaxSubs entries.
            if (!encodeSubs(subs, &bytes)) {
                *why = QStringLiteral("Subs holds more than %1 accounts").arg(kMaxSubs);
                return false;
            }
            *out = bytes;
            return true;
        }
        if (!v.isString()) {
            *why = QStringLiteral("%1 must be base64 text").arg(f.name);
            return false;
        }
        // AbortOnBase64DecodingErrors makes a bad character fail the decode instead of being
        // skipped; the result tests false on failure.
        const auto decoded = QByteArray::fromBase64Encoding(v.toString().toLatin1(),
                                                            QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded) {
            *why = QStringLiteral("%1 is not valid base64").arg(f.name);
            return false;
        }
        // Only ByteArray has a fixed width checked against f.size; Blob and BlobGraphic take any
        // length.
        if (f.type == FieldType::ByteArray && decoded.decoded.size() > f.size) {
            *why = QStringLiteral("%1 is longer than %2 bytes").arg(f.name).arg(f.size);
            return false;
        }
        *out = decoded.decoded;
        return true;
    }
    }
    *why = QStringLiteral("%1 has a type that samples cannot hold").arg(f.name);
    return false;
}

bool parseRow(const TableDef &def, const QJsonObject &obj, SampleRow *row, QString *why)
{
    for (auto it = obj.begin(); it != obj.end(); ++it) {
        // An unknown key fails the row instead of being dropped, so a misspelt field in a sample
        // file is reported.
        const FieldDef *f = def.field(it.key());
        if (!f) {
            *why = QStringLiteral("%1 is not a field of %2").arg(it.key(), def.name);
            return false;
        }
        QVariant value;
        if (!convert(*f, it.value(), &value, why))
            return false;
        // Stored under the dictionary's spelling of the name, which is the one passed to the
        // cursor.
        row->values.append({f->name, value});
    }
    // SubCount follows the list it counts; a different one given by hand is a mistake.
    if (obj.contains(kSubs) && obj.value(kSubs).isArray() && def.field(kSubCount)) {
        const int count = int(obj.value(kSubs).toArray().size());
        if (obj.contains(kSubCount) && obj.value(kSubCount).toInt() != count) {
            *why = QStringLiteral("SubCount %1 does not match the %2 entries of Subs")
                       .arg(obj.value(kSubCount).toInt())
                       .arg(count);
            return false;
        }
        if (!obj.contains(kSubCount))
            row->values.append({kSubCount, count});
    }
    return true;
}

bool loadSample(const QString &samplesDir, const SampleTable &sample, LoadedSample *out, QString *error)
{
    out->sample = sample;
    out->def = tableDef(sample.table);
    if (!out->def) {
        *error = QStringLiteral("%1: %2 is not a table of this program").arg(sample.file, sample.table);
        return false;
    }
    QFile file(QDir(samplesDir).filePath(sample.file));
    if (!file.exists()) {
        *error = QStringLiteral("%1 is missing from %2").arg(sample.file, QDir::toNativeSeparators(samplesDir));
        return false;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("%1 cannot be read: %2").arg(sample.file, file.errorString());
        return false;
    }
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        *error = QStringLiteral("%1 is damaged: %2 at character %3")
                     .arg(sample.file, parseError.errorString())
                     .arg(parseError.offset);
        return false;
    }
    // doc.object() on a document that is not an object gives an empty object, so the isObject test
    // is what rejects a top-level array.
    const QJsonObject top = doc.object();
    if (!doc.isObject() || !top.value(QStringLiteral("rows")).isArray()) {
        *error = QStringLiteral("%1 is damaged: it must be an object with a \"table\" name and \"rows\"")
                     .arg(sample.file);
        return false;
    }
    // A missing or non-text table name reads as empty text and fails the comparison.
    const QString named = top.value(QStringLiteral("table")).toString();
    if (named != sample.table) {
        *error = QStringLiteral("%1 names the table \"%2\"; it must hold %3").arg(sample.file, named, sample.table);
        return false;
    }
    const QJsonArray rows = top.value(QStringLiteral("rows")).toArray();
    // Rows are parsed in file order and the first bad one stops the load; the message counts rows
    // from 1.
    for (qsizetype i = 0; i < rows.size(); ++i) {
        QString why;
        SampleRow row;
        if (!rows.at(i).isObject()) {
            why = QStringLiteral("a row must be an object");
        } else if (parseRow(*out->def, rows.at(i).toObject(), &row, &why)) {
            out->rows.append(row);
            continue;
        }
        *error = QStringLiteral("%1, row %2: %3").arg(sample.file).arg(i + 1).arg(why);
        return false;
    }
    return true;
}

bool fillTable(Database &db, const LoadedSample &sample, QString *error)
{
    QString err;
    // createTable reports success with 0 and otherwise leaves its message in err.
    if (db.createTable(*sample.def, &err) != 0) {
        *error = QStringLiteral("%1: cannot create %2: %3").arg(sample.sample.file, sample.def->name, err);
        return false;
    }
    Cursor cursor(db, sample.def->name);
    if (!cursor.open()) {
        *error = QStringLiteral("%1: cannot open %2: %3").arg(sample.sample.file, sample.def->name, cursor.lastError());
        return false;
    }
    for (qsizetype i = 0; i < sample.rows.size(); ++i) {
        // Each setValue runs only while every earlier step succeeded; fields the row leaves out
        // are never set.
        bool ok = cursor.insert();
        for (const auto &[field, value] : sample.rows[i].values)
            ok = ok && cursor.setValue(field, value);
        if (!ok || !cursor.post()) {
            *error = QStringLiteral("%1, row %2: %3").arg(sample.sample.file).arg(i + 1).arg(cursor.lastError());
            // Drops the half-built record; rows posted before it stay until the caller's rollback.
            cursor.cancel();
            return false;
        }
    }
    return true;
}

} // namespace

const QVector<SampleTable> &sampleTables()
{
    // A function-local static built on the first call; its order is the install order.
    static const QVector<SampleTable> tables = {
        {QStringLiteral("SampleAcc.json"), QStringLiteral("FileAcc")},
        {QStringLiteral("SampleAccHlp.json"), QStringLiteral("FileAccHlp")},
        {QStringLiteral("SampleDiamShape.json"), QStringLiteral("FileDiamShape")},
        {QStringLiteral("SampleProdClass.json"), QStringLiteral("FileProdClass")},
    };
    return tables;
}

bool samplesAvailable(const QString &samplesDir)
{
    // Checks only the first list entry; the other files are looked for during the install.
    return QFileInfo(QDir(samplesDir).filePath(sampleTables().first().file)).isFile();
}

QString sampleDefsFile(const QString &samplesDir)
{
    return QDir(samplesDir).filePath(QStringLiteral("SampleDefs.json"));
}

bool installSampleTables(Database &db, const QString &samplesDir, QStringList *installed, QString *error)
{
    // A null error is allowed: messages then go to a local string.
    QString scratch;
    if (!error)
        error = &scratch;
    if (installed)
        installed->clear();

    // Every file is read and checked before anything is written.
    QVector<LoadedSample> wanted;
    for (const SampleTable &sample : sampleTables()) {
        // A table already present is skipped and is never compared with its file.
        if (db.tableExists(sample.table))
            continue;
        LoadedSample loaded;
        if (!loadSample(samplesDir, sample, &loaded, error))
            return false;
        wanted.append(std::move(loaded));
    }
    // Nothing left to install counts as success, with *installed left empty.
    if (wanted.isEmpty())
        return true;

    // With a caller's transaction already open, the tables are written inside it and rolling back
    // after a failure is left to the caller.
    const bool own = !db.inTransaction();
    if (own && !db.startTransaction(error))
        return false;
    for (const LoadedSample &sample : std::as_const(wanted)) {
        if (!fillTable(db, sample, error)) {
            if (own)
                db.rollback();
            return false;
        }
    }
    if (own && !db.commit(error))
        return false;
    // Filled only after a successful commit, in the order of sampleTables.
    if (installed)
        for (const LoadedSample &sample : std::as_const(wanted))
            *installed << sample.sample.table;
    return true;
}

} // namespace orv
