/*
 * Takes and restores backups of a data folder. WriteBackup reads each table's stored dictionary
 * and creates an index-free SQLite snapshot file in a temporary folder. It copies every row into
 * that file inside one read transaction, packs it into a zip with a JSON manifest (version,
 * backend, size, SHA-256, row counts) and adds an audit row. RestoreSource::open vets such a zip's
 * entries, manifest, free space, checksum and row counts, and keeps the extracted file;
 * restoreInto, which needs a successful open, replaces each known table's rows in one transaction
 * together with a restore audit row. Progress is split into percent ranges through Percent, and a
 * user's stop gets its own message.
 */
#include "Backup.h"

#include "Audit.h"
#include "BulkCopy.h"
#include "TableCopy.h"
#include "shell/StartUp.h"
#include "store/DataFolder.h"
#include "store/Database.h"
#include "store/Prompt.h"
#include "store/Schema.h"
#include "store/TableBuilder.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QStorageInfo>

namespace orv {

namespace {

// Schema name the snapshot file gets when it is attached to the source store's SQLite connection;
// kBackupSchema plays the same part for the restore target.
constexpr const char *kSnapshotSchema = "orv_snapshot";
constexpr const char *kBackupSchema = "orv_backup";
// Room left on the disk beyond the unpacked tables.
constexpr qint64 kSpareBytes = qint64(64) << 20;

// Always returns false, so callers can return its result. The detail, when given, goes on its own
// line under the translated text.
bool report(Prompt &prompt, const char *text, const QString &detail = QString())
{
    QString shown = prompt.tr(QLatin1String(text));
    if (!detail.isEmpty())
        shown += QLatin1Char('\n') + detail;
    prompt.error(shown);
    return false;
}

// False when the folder's connection details cannot be read or the open fails.
bool openStore(const QString &dataPath, Database &db, OpenMode mode, QString *error)
{
    ConnectionInfo info;
    return ConnectionInfo::forFolder(dataPath, &info, error) && db.open(info, mode, error);
}

// The snapshot file of a backup. Writable: a scratch file, nothing to
// recover after a crash, so no journal and no flushes.
bool openSnapshot(const QString &file, OpenMode mode, Database &db, QString *error)
{
    ConnectionInfo info;
    info.backend = Backend::SQLite;
    info.sqliteFile = file;
    if (!db.open(info, mode, error))
        return false;
    return mode == OpenMode::ReadOnly
           || (db.exec(QStringLiteral("PRAGMA journal_mode=OFF"), error)
               && db.exec(QStringLiteral("PRAGMA synchronous=OFF"), error));
}

// "1.150215" against "1.150300": the numbers one by one.
int compareVersions(const QString &a, const QString &b, bool *ok)
{
    // Parts are compared as whole numbers: "1.150215" against "1.150300" gives -1. A missing part
    // counts as 0, so "1.2" equals "1.2.0". Any part that is not a number sets *ok false and
    // returns 0.
    const QStringList x = a.split(QLatin1Char('.')), y = b.split(QLatin1Char('.'));
    *ok = true;
    for (int i = 0; i < qMax(x.size(), y.size()); ++i) {
        bool okA = true, okB = true;
        const qlonglong u = i < x.size() ? x[i].toLongLong(&okA) : 0;
        const qlonglong v = i < y.size() ? y[i].toLongLong(&okB) : 0;
        if (!okA || !okB) {
            *ok = false;
            return 0;
        }
        if (u != v)
            return u < v ? -1 : 1;
    }
    return 0;
}

QString sha256Of(const QString &file, QString *error)
{
    // Streams the file through the hash. An empty result means failure, with *error set.
    QFile f(file);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!f.open(QIODevice::ReadOnly) || !hash.addData(&f)) {
        *error = QStringLiteral("Cannot read %1: %2").arg(QDir::toNativeSeparators(file), f.errorString());
        return QString();
    }
    return QString::fromLatin1(hash.result().toHex());
}

// A transaction the store's own save transaction does not describe: a read
// that sees one moment of the books, whatever other stations commit.
class ReadTransaction {
public:
    explicit ReadTransaction(Database &db)
        : m_db(db)
    {
    }
    // A transaction that was begun and not committed is rolled back when the scope ends, on every
    // early return.
    ~ReadTransaction()
    {
        if (m_open)
            m_db.exec(QStringLiteral("ROLLBACK"));
    }
    bool begin(QString *error)
    {
        // On PostgreSQL, repeatable-read isolation is asked for explicitly and writes are refused;
        // other backends get a plain BEGIN.
        m_open = m_db.exec(m_db.backend() == Backend::PostgreSQL
                               ? QStringLiteral("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY")
                               : QStringLiteral("BEGIN"),
                           error);
        return m_open;
    }
    bool commit(QString *error)
    {
        // Cleared before COMMIT, so the destructor never follows a commit attempt with a ROLLBACK.
        m_open = false;
        return m_db.exec(QStringLiteral("COMMIT"), error);
    }

private:
    Database &m_db;
    bool m_open = false;
};

// The tables of a store that a backup holds, with their stored dictionaries.
bool readTables(Database &db, QVector<TableDef> *defs, QString *error)
{
    defs->clear();
    for (const QString &t : db.tables()) {
        // The pictures table is left out, whatever its letter case.
        if (t.compare(QLatin1String(backup::kPicturesTable), Qt::CaseInsensitive) == 0)
            continue;
        TableDef def;
        if (!db.readStoredDictionary(t, &def, error))
            return false;
        *defs << def;
    }
    // A store without tables is an error rather than an empty backup.
    if (defs->isEmpty()) {
        *error = QStringLiteral("The data folder holds no tables");
        return false;
    }
    return true;
}

// Empty tables of those dictionaries in a new SQLite file, without the
// indexes (rows go in faster), the dictionaries stored whole.
bool createSnapshotFile(const QString &file, const QVector<TableDef> &defs, QString *error)
{
    Database snap;
    if (!openSnapshot(file, OpenMode::Create, snap, error) || !snap.startTransaction(error))
        return false;
    for (const TableDef &def : defs) {
        // Only the copy loses its indexes. The dictionary stored below is the full one, so a
        // restore reads the indexes back.
        TableDef bare = def;
        bare.indexes.clear();
        // createTable reports success as 0. The UPDATE then puts the whole serialized dictionary
        // into the dictionary table's row for this table.
        if (snap.createTable(bare, error) != 0
            || !snap.exec(QStringLiteral("UPDATE %1 SET %2 = ? WHERE %3 = ?")
                              .arg(snap.quote(QLatin1String(Database::kDictionaryTable)),
                                   snap.quote(QStringLiteral("Dict")), snap.quote(QStringLiteral("TableName"))),
                          error, {def.serialize(), def.name})) {
            // All tables are created in one transaction, so a failure leaves no half-made set.
            snap.rollback();
            return false;
        }
    }
    return snap.commit(error);
}

// Maps a fraction of one phase onto a slice of the overall percent. With the range 0 to 50, a
// fraction of 0.5 reports 25; with 50 to 100, it reports 75. Once the callback returns false the
// object stays stopped and calls it no more. It holds a reference to the callback, which must
// outlive it, and an empty callback never stops the work.
class Percent {
public:
    Percent(const BackupProgress &progress, int from, int to)
        : m_progress(progress)
        , m_from(from)
        , m_to(to)
    {
    }
    // False once the user stopped the work.
    bool at(double fraction) const
    {
        if (m_progress && !m_stopped && !m_progress(m_from + int((m_to - m_from) * qBound(0.0, fraction, 1.0))))
            m_stopped = true;
        return !m_stopped;
    }
    bool stopped() const { return m_stopped; }

private:
    const BackupProgress &m_progress;
    int m_from, m_to;
    // Mutable, so a const Percent can record the stop from at().
    mutable bool m_stopped = false;
};

// Copies every table of `src` into the snapshot file inside one read
// transaction; on SQLite the file is attached and filled by SQLite itself.
bool fillSnapshot(Database &src, const QVector<TableDef> &defs, const QString &file, const Percent &percent,
                  QVector<BackupManifest::Table> *counts, QString *error)
{
    // The snapshot file is attached to the source connection only for a writable SQLite store;
    // otherwise it is opened as a second connection.
    const bool attach = src.backend() == Backend::SQLite && !src.isReadOnly();
    Database snap;
    if (attach) {
        const QString schema = QLatin1String(kSnapshotSchema);
        // Journal and sync are turned off on the attached schema as well. On any failure the
        // detach is attempted before returning.
        if (!src.exec(QStringLiteral("ATTACH DATABASE ? AS %1").arg(schema), error, {file})
            || !src.exec(QStringLiteral("PRAGMA %1.journal_mode=OFF").arg(schema), error)
            || !src.exec(QStringLiteral("PRAGMA %1.synchronous=OFF").arg(schema), error)) {
            src.exec(QStringLiteral("DETACH DATABASE %1").arg(schema));
            return false;
        }
    } else {
        if (!openSnapshot(file, OpenMode::Existing, snap, error))
            return false;
    }
    // Runs at the end whatever the outcome; it does nothing without the attach.
    auto detach = [&] {
        if (attach)
            src.exec(QStringLiteral("DETACH DATABASE %1").arg(QLatin1String(kSnapshotSchema)));
    };
    auto refuse = [error](const QString &why) {
        *error = why;
        return false;
    };
    bool ok = true;
    {
        // The block ends the read transaction, committed or rolled back, before the detach below.
        ReadTransaction read(src);
        ok = read.begin(error);
        qint64 total = 0;
        counts->clear();
        // Inside the transaction: the dictionaries the file was made from
        // still hold, and the counts are those of the rows copied.
        for (int i = 0; ok && i < defs.size(); ++i) {
            // Each table's dictionary is read again and compared with the one the snapshot file
            // was made from. A difference fails the backup rather than copying rows into a table
            // of another shape.
            TableDef now;
            ok = src.readStoredDictionary(defs[i].name, &now, error);
            if (ok && !(now == defs[i]))
                ok = refuse(QStringLiteral("The table %1 changed while the backup was written").arg(defs[i].name));
            // A count below zero means counting failed. The entry is still appended, but total
            // adds only counts of zero or more.
            const qint64 rows = ok ? src.rowCount(defs[i].name) : -1;
            if (ok && rows < 0)
                ok = refuse(QStringLiteral("Cannot count the rows of %1").arg(defs[i].name));
            counts->append({defs[i].name, rows});
            total += qMax<qint64>(rows, 0);
        }
        // Without the attach, the snapshot connection gets one write transaction for all tables.
        ok = ok && (attach || snap.startTransaction(error));
        qint64 done = 0;
        for (int i = 0; ok && i < defs.size(); ++i) {
            const TableDef &def = defs[i];
            if (attach) {
                // SQLite copies within one connection, so there is no progress inside the table,
                // only the check after it.
                ok = tablecopy::copyAttached(src, QStringLiteral("main"), def, QLatin1String(kSnapshotSchema), def, error);
            } else {
                qint64 rows = 0;
                // The fraction is of all rows. With 1000 in total, 400 done and 100 of this table
                // copied, it is 0.5, which the copying range turns into 25.
                const auto step = [&](qint64 n) { return percent.at(total ? double(done + n) / total : 1.0); };
                // PostgreSQL sources go through bulk copy from the server; others are copied row
                // by row.
                ok = src.backend() == Backend::PostgreSQL ? bulkcopy::fromServer(src, def, snap, step, &rows, error)
                                                          : tablecopy::copyRows(src, def, snap, def, step, &rows, error);
            }
            // Progress advances by the counted rows, not by the rows the copy reported.
            done += counts->at(i).rows;
            // Checked after every table, so a stop also ends an attached copy between tables.
            ok = ok && percent.at(total ? double(done) / total : 1.0);
        }
        // The snapshot is committed before the read transaction ends, so the rows written are all
        // from the one moment read.
        ok = ok && (attach || snap.commit(error));
        ok = ok && read.commit(error);
    }
    // Only the second connection can hold an open transaction here.
    if (!ok && snap.inTransaction())
        snap.rollback();
    detach();
    return ok;
}

// Any backend other than PostgreSQL is named SQLite.
QString backendName(Backend b)
{
    return b == Backend::PostgreSQL ? QStringLiteral("PostgreSQL") : QStringLiteral("SQLite");
}

} // namespace

// ---- manifest ------------------------------------------------------------------------------

qint64 BackupManifest::rows() const
{
    qint64 n = 0;
    for (const Table &t : tables)
        n += t.rows;
    return n;
}

QJsonObject BackupManifest::toJson() const
{
    QJsonArray list;
    for (const Table &t : tables)
        list.append(QJsonObject{{QStringLiteral("name"), t.name}, {QStringLiteral("rows"), t.rows}});
    // The creation time is written in UTC with milliseconds. Content is added only when set, so
    // when the key is absent fromJson reads it back as empty.
    QJsonObject o{{QStringLiteral("program"), QLatin1String(backup::kProgram)},
                  {QStringLiteral("format"), format},
                  {QStringLiteral("version"), version},
                  {QStringLiteral("created"), created.toUTC().toString(Qt::ISODateWithMs)},
                  {QStringLiteral("backend"), backend},
                  {QStringLiteral("tablesEntry"), QLatin1String(backup::kTablesEntry)},
                  {QStringLiteral("tablesSize"), tablesSize},
                  {QStringLiteral("sha256"), sha256},
                  {QStringLiteral("tables"), list}};
    if (!content.isEmpty())
        o.insert(QStringLiteral("content"), content);
    return o;
}

// *out is written only on success. *newer is set when the manifest is readable but comes from a
// later format or program version, so the caller can say so instead of calling the file foreign.
bool BackupManifest::fromJson(const QJsonObject &o, BackupManifest *out, bool *newer, QString *why)
{
    *newer = false;
    auto refuse = [why](const QString &text) {
        *why = text;
        return false;
    };
    if (o.value(QStringLiteral("program")).toString() != QLatin1String(backup::kProgram))
        return refuse(QStringLiteral("the manifest does not come from this program"));
    BackupManifest m;
    const QJsonValue format = o.value(QStringLiteral("format"));
    // The format must be a whole number of at least 1; 2.5, 0 or a string are refused.
    if (!format.isDouble() || format.toDouble() < 1 || format.toDouble() != double(format.toInt()))
        return refuse(QStringLiteral("the manifest has no format number"));
    m.format = format.toInt();
    m.version = o.value(QStringLiteral("version")).toString();
    bool ok = false;
    // The version must parse part by part; it is then compared with this program's own.
    const int order = compareVersions(m.version, QLatin1String(kProgramVersion), &ok);
    if (!ok)
        return refuse(QStringLiteral("the manifest's version \"%1\" is not a version").arg(m.version));
    if (m.format > backup::kFormat || order > 0) {
        *newer = true;
        return refuse(QStringLiteral("version %1, format %2").arg(m.version).arg(m.format));
    }
    m.created = QDateTime::fromString(o.value(QStringLiteral("created")).toString(), Qt::ISODateWithMs);
    m.backend = o.value(QStringLiteral("backend")).toString();
    const QJsonValue size = o.value(QStringLiteral("tablesSize"));
    // A missing or non-numeric size becomes -1 and is refused below.
    m.tablesSize = qint64(size.toDouble(-1));
    m.sha256 = o.value(QStringLiteral("sha256")).toString();
    m.content = o.value(QStringLiteral("content")).toString();
    // The checksum must be 64 characters that decode to 32 bytes. fromHex skips characters that
    // are not hex, so any such character shortens the result and the manifest is refused.
    if (!size.isDouble() || m.tablesSize < 0 || m.sha256.size() != 64
        || QByteArray::fromHex(m.sha256.toLatin1()).size() != 32
        || o.value(QStringLiteral("tablesEntry")).toString() != QLatin1String(backup::kTablesEntry))
        return refuse(QStringLiteral("the manifest does not describe the tables"));
    const QJsonArray list = o.value(QStringLiteral("tables")).toArray();
    for (const QJsonValue &v : list) {
        const QJsonObject t = v.toObject();
        const QString name = t.value(QStringLiteral("name")).toString();
        // A missing count becomes -1 and is refused, as is a missing name.
        const double rows = t.value(QStringLiteral("rows")).toDouble(-1);
        if (name.isEmpty() || rows < 0)
            return refuse(QStringLiteral("the manifest's table list is damaged"));
        m.tables.append({name, qint64(rows)});
    }
    if (m.tables.isEmpty())
        return refuse(QStringLiteral("the manifest names no table"));
    *out = m;
    return true;
}

// ---- backup --------------------------------------------------------------------------------

bool WriteBackup(Prompt &prompt, const QString &dataPath, const QString &target, const BackupOptions &options,
                 BackupManifest *manifestOut)
{
    // Every failure is shown through the prompt and returns false.
    auto failed = [&](const QString &detail) { return report(prompt, kBackupFailedText, detail); };
    // Copying reports the first half of the progress and packing the second.
    const Percent copying(options.progress, 0, 50), packing(options.progress, 50, 100);
    QString error;
    Database src;
    if (!openStore(dataPath, src, OpenMode::Existing, &error))
        return failed(error);
    QVector<TableDef> defs;
    if (!readTables(src, &defs, &error))
        return failed(error);

    // The scratch folder and the snapshot in it are removed when this function returns; the
    // archive is written before that.
    QTemporaryDir work;
    if (!work.isValid())
        return failed(work.errorString());
    const QString file = work.filePath(QLatin1String(backup::kTablesEntry));
    BackupManifest m;
    m.version = QLatin1String(kProgramVersion);
    m.created = QDateTime::currentDateTimeUtc();
    m.backend = backendName(src.backend());
    // When the user stopped the copy or the packing, the stop message is shown instead of the
    // error.
    if (!createSnapshotFile(file, defs, &error) || !fillSnapshot(src, defs, file, copying, &m.tables, &error))
        return copying.stopped() ? report(prompt, kBackupStoppedText) : failed(error);
    if (!WriteTablesArchive(file, target, m, options.password, [&](double done) { return packing.at(done); },
                            &error))
        return packing.stopped() ? report(prompt, kBackupStoppedText) : failed(error);

    // The trail says who took the books away, and where to.
    if (!src.isReadOnly() && src.tableExists(QLatin1String(DataFolder::kAuditTable))) {
        // For example "12 tables, 3400 rows to" followed by the archive's absolute path. ",
        // encrypted" is added when a password is set, and the note, such as "Daily backup", goes
        // in front.
        QString summary = QStringLiteral("%1 tables, %2 rows to %3")
                              .arg(m.tables.size())
                              .arg(m.rows())
                              .arg(QDir::toNativeSeparators(QFileInfo(target).absoluteFilePath()));
        if (!options.password.isEmpty())
            summary += QStringLiteral(", encrypted");
        if (!options.note.isEmpty())
            summary = options.note + QStringLiteral(": ") + summary;
        // Written in its own transaction after the archive exists. A failure here leaves a
        // complete archive but is still reported as a failure.
        if (!AuditOwnTransaction(src, options.user,
                                 {AuditAction::Backup, QString(), QFileInfo(target).fileName(), summary}, &error))
            return failed(QStringLiteral("The archive was written, but not its audit row: ") + error);
    }
    if (manifestOut)
        *manifestOut = m;
    return true;
}

bool WriteTablesArchive(const QString &tablesFile, const QString &target, BackupManifest &m,
                        const zip::Secret &password, const std::function<bool(double)> &progress, QString *error)
{
    // Size and checksum are taken from the finished snapshot file and stored in the caller's
    // manifest before it is serialized, so the manifest describes exactly the bytes packed.
    m.tablesSize = QFileInfo(tablesFile).size();
    m.sha256 = sha256Of(tablesFile, error);
    if (m.sha256.isEmpty())
        return false;
    const QByteArray manifest = QJsonDocument(m.toJson()).toJson(QJsonDocument::Indented);
    // The manifest is packed from memory and the tables straight from the file; the progress
    // callback may stop the write.
    const QVector<zip::NewEntry> entries = {{QLatin1String(backup::kManifestEntry), QString(), manifest},
                                            {QLatin1String(backup::kTablesEntry), tablesFile, QByteArray()}};
    return zip::write(target, entries, password, progress, error);
}

// ---- restore -------------------------------------------------------------------------------

RestoreSource::RestoreSource() = default;
RestoreSource::~RestoreSource() = default;

bool RestoreSource::open(Prompt &prompt, const QString &archive, const zip::Secret &password,
                         const BackupProgress &progress, const TablesArchiveKind &kind)
{
    // State is reset first, so after a failed open restoreInto finds no tables file and refuses.
    m_dir.reset();
    m_tablesFile.clear();
    m_manifest = BackupManifest();
    m_archiveName = QFileInfo(archive).fileName();
    // Maps each zip read error to its message; Damaged and None end at the damaged-backup text.
    auto readFailed = [&](zip::ReadError e, const QString &detail) {
        switch (e) {
        case zip::ReadError::NotZip:
            return report(prompt, kind.notOursText, detail);
        case zip::ReadError::NoPassword:
            return report(prompt, kBackupPasswordText);
        case zip::ReadError::WrongPassword:
            return report(prompt, kBackupWrongPasswordText);
        case zip::ReadError::TooLarge:
            return report(prompt, kTooLargeBackupText, detail);
        case zip::ReadError::Stopped:
            return report(prompt, kBackupStoppedText);
        case zip::ReadError::Io:
            return report(prompt, kRestoreFailedText, detail);
        case zip::ReadError::Damaged:
        case zip::ReadError::None:
            break;
        }
        return report(prompt, kDamagedBackupText, detail);
    };

    QString error;
    zip::Reader zip;
    if (!zip.open(archive, &error))
        return readFailed(zip.openError(), error);
    // Only the two entries of a backup, each once: anything else (a path,
    // "../x", a second copy) means the file is not one of ours.
    for (const zip::EntryInfo &e : zip.entries())
        if (e.name != QLatin1String(backup::kManifestEntry) && e.name != QLatin1String(backup::kTablesEntry))
            return report(prompt, kForeignEntryText, e.name);
    const int mi = zip.find(QLatin1String(backup::kManifestEntry));
    const int ti = zip.find(QLatin1String(backup::kTablesEntry));
    // A missing entry means the zip is not of the expected kind.
    if (mi < 0 || ti < 0)
        return report(prompt, kind.notOursText, QStringLiteral("It must hold %1 and %2 once each")
                                                  .arg(QLatin1String(backup::kManifestEntry),
                                                       QLatin1String(backup::kTablesEntry)));

    QByteArray bytes;
    // The manifest is read into memory only up to its size limit.
    zip::ReadError r = zip.read(mi, password, backup::kMaxManifestBytes, &bytes, &error);
    if (r != zip::ReadError::None)
        return readFailed(r, error);
    QJsonParseError parse;
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &parse);
    if (parse.error != QJsonParseError::NoError || !doc.isObject())
        return report(prompt, kind.notOursText, QStringLiteral("The manifest is not valid JSON"));
    bool newer = false;
    // A later version or format gets its own message; any other manifest fault names the file as
    // not of this kind.
    if (!BackupManifest::fromJson(doc.object(), &m_manifest, &newer, &error))
        return report(prompt, newer ? kNewerBackupText : kind.notOursText, error);
    // A backup is never taken for an invoice exchange file, nor the other way.
    if (m_manifest.content != kind.content)
        return report(prompt, kind.notOursText, m_manifest.content);

    const zip::EntryInfo &tables = zip.entries()[ti];
    // The size in the zip directory must match the manifest before anything is extracted.
    if (qint64(tables.size) != m_manifest.tablesSize)
        return report(prompt, kDamagedBackupText, QStringLiteral("The tables' size is not the manifest's"));
    // kind.maxTablesBytes caps what this kind of archive may unpack to.
    if (m_manifest.tablesSize > kind.maxTablesBytes)
        return report(prompt, kTooLargeBackupText);
    // Held by the object, so the extracted file lasts until the next open or the object's end.
    m_dir = std::make_unique<QTemporaryDir>();
    if (!m_dir->isValid())
        return report(prompt, kRestoreFailedText, m_dir->errorString());
    // A negative answer means the free space is unknown, and the check is skipped. For example,
    // 100 MB of tables needs 164 MB free, shown in whole MB.
    const qint64 free = QStorageInfo(m_dir->path()).bytesAvailable();
    if (free >= 0 && free < m_manifest.tablesSize + kSpareBytes)
        return report(prompt, kTooLargeBackupText,
                      QStringLiteral("It needs %1 MB of free disk space in %2")
                          .arg((m_manifest.tablesSize + kSpareBytes) >> 20)
                          .arg(QDir::toNativeSeparators(m_dir->path())));

    const QString file = m_dir->filePath(QLatin1String(backup::kTablesEntry));
    QCryptographicHash hash(QCryptographicHash::Sha256);
    const Percent percent(progress, 0, 100);
    // The checksum is built from the bytes as they are extracted, with no second read of the file.
    r = zip.extract(ti, password, file, [&](const char *data, qint64 n) { hash.addData(QByteArrayView(data, n)); },
                    [&](double done) { return percent.at(done); }, &error);
    if (r != zip::ReadError::None)
        return readFailed(r, error);
    // The manifest's checksum is compared in lower case, as toHex writes it.
    if (QString::fromLatin1(hash.result().toHex()) != m_manifest.sha256.toLower())
        return report(prompt, kDamagedBackupText, QStringLiteral("The tables do not match their checksum"));
    // Set before tablesToRestore, which opens this file, and cleared again if the check fails.
    m_tablesFile = file;
    QStringList restorable;
    if (!tablesToRestore(&restorable, &error)) {
        m_tablesFile.clear();
        return report(prompt, kDamagedBackupText, error);
    }
    return true;
}

bool RestoreSource::tablesToRestore(QStringList *out, QString *why)
{
    out->clear();
    Database snap;
    // The snapshot is opened read-only, so the check changes nothing.
    if (!openSnapshot(m_tablesFile, OpenMode::ReadOnly, snap, why))
        return false;
    const QStringList present = snap.tables();
    for (const BackupManifest::Table &t : m_manifest.tables) {
        // Every manifest table must be in the file with exactly its row count. One mismatch
        // rejects the whole archive, not just that table.
        if (!present.contains(t.name)) {
            *why = QStringLiteral("The table %1 is missing").arg(t.name);
            return false;
        }
        if (snap.rowCount(t.name) != t.rows) {
            *why = QStringLiteral("The table %1 does not hold %2 rows").arg(t.name).arg(t.rows);
            return false;
        }
        // A table this program does not know is left out, and so are pictures.
        if (tableDef(t.name) && t.name.compare(QLatin1String(backup::kPicturesTable), Qt::CaseInsensitive) != 0)
            *out << t.name;
    }
    return true;
}

bool RestoreSource::restoreInto(Prompt &prompt, const QString &dataPath, const QString &user,
                                const BackupProgress &progress)
{
    auto failed = [&](const QString &detail) { return report(prompt, kRestoreFailedText, detail); };
    // open must have succeeded first.
    if (m_tablesFile.isEmpty())
        return failed(QStringLiteral("No backup was opened"));
    QString error;
    QStringList tables;
    // The file is checked again, since it may have changed on disk after open.
    if (!tablesToRestore(&tables, &error))
        return report(prompt, kDamagedBackupText, error);
    Database snap, tgt;
    if (!openSnapshot(m_tablesFile, OpenMode::ReadOnly, snap, &error)
        || !openStore(dataPath, tgt, OpenMode::Existing, &error))
        return failed(error);
    // A read-only store is refused before anything is attached or changed.
    if (tgt.isReadOnly())
        return failed(QLatin1String(Database::kReadOnlyMessage));

    // On SQLite the backup file is attached to the target connection and copied by SQLite; other
    // targets read it through the separate snapshot connection.
    const bool attach = tgt.backend() == Backend::SQLite;
    if (attach && !tgt.exec(QStringLiteral("ATTACH DATABASE ? AS %1").arg(QLatin1String(kBackupSchema)), &error,
                            {m_tablesFile}))
        return failed(error);
    qint64 total = 0, done = 0;
    QHash<QString, qint64> rowsOf;
    for (const BackupManifest::Table &t : m_manifest.tables) {
        // total counts only the tables being restored; rowsOf keeps every manifest count for the
        // progress step after each table.
        rowsOf.insert(t.name, t.rows);
        if (tables.contains(t.name))
            total += t.rows;
    }
    const Percent percent(progress, 0, 100);
    // One transaction covers every table and the audit row, so a failure or a stop rolls
    // everything back.
    bool ok = tgt.startTransaction(&error);
    for (int i = 0; ok && i < tables.size(); ++i) {
        const QString &name = tables[i];
        TableDef from, to;
        // from describes the rows in the file and to the table they go into; the two may differ.
        ok = snap.readStoredDictionary(name, &from, &error);
        // A folder from before the table was added gets it now.
        if (ok && !tgt.tableExists(name))
            ok = tgt.createTable(*tableDef(name), &error) == 0;
        // Without its indexes the table empties and fills fast; they are
        // built again, sorted, once the rows are in.
        TableBuilder builder(tgt);
        // SQLite has no TRUNCATE, so there the table is emptied with DELETE; both run inside the
        // open transaction.
        ok = ok && tgt.dictionary(name, &to) && builder.dropIndexes(to, &error)
             && tgt.exec((attach ? QStringLiteral("DELETE FROM %1") : QStringLiteral("TRUNCATE TABLE %1"))
                             .arg(tgt.quote(name)),
                         &error);
        if (ok && attach) {
            ok = tablecopy::copyAttached(tgt, QLatin1String(kBackupSchema), from, QStringLiteral("main"), to, &error);
        } else if (ok) {
            qint64 rows = 0;
            const auto step = [&](qint64 n) { return percent.at(total ? double(done + n) / total : 1.0); };
            // The bulk path is taken only when the two dictionaries have the same types; otherwise
            // rows are copied one by one.
            ok = bulkcopy::sameTypes(from, to) ? bulkcopy::toServer(snap, from, tgt, to, step, &rows, &error)
                                               : tablecopy::copyRows(snap, from, tgt, to, step, &rows, &error);
            // For a table with an auto-increment field, the dialect's statement, if it has one, is
            // run with the table and field name once the rows are in.
            const int ai = to.autoIncField();
            const QString follow = ai >= 0 ? tgt.dialect().followKeys(tgt.quote(name), tgt.quote(to.fields[ai].name))
                                           : QString();
            if (ok && !follow.isEmpty())
                ok = tgt.exec(follow, &error, {tgt.quote(name), to.fields[ai].name});
        }
        // Indexes are built again after the rows, on the attached path too.
        ok = ok && builder.createIndexes(to, &error);
        // Progress counts the manifest's rows for the table, whatever the copy reported.
        done += rowsOf.value(name);
        ok = ok && percent.at(total ? double(done) / total : 1.0);
    }
    if (ok) {
        // For example "12 tables, 3400 rows from" followed by the archive name, the manifest's
        // creation time, its program version and its backend.
        const QString summary = QStringLiteral("%1 tables, %2 rows from %3, written %4 by version %5 (%6)")
                                    .arg(tables.size())
                                    .arg(total)
                                    .arg(m_archiveName, m_manifest.created.toString(Qt::ISODate), m_manifest.version,
                                         m_manifest.backend);
        // The restore's audit row is written in the same transaction, so it commits with the rows
        // or not at all.
        ok = AppendAudit(tgt, user, {AuditAction::Restore, QString(), m_archiveName, summary}, &error)
             && tgt.commit(&error);
    }
    if (!ok && tgt.inTransaction())
        tgt.rollback();
    // Detached only after the transaction has ended.
    if (attach)
        tgt.exec(QStringLiteral("DETACH DATABASE %1").arg(QLatin1String(kBackupSchema)));
    // A stop is reported as a stop, although ok is false.
    if (percent.stopped())
        return report(prompt, kBackupStoppedText);
    // True on success; otherwise the error is shown and false is returned.
    return ok || failed(error);
}

// ---- the daily and the safety archive ------------------------------------------------------

QString dailyBackupName(const QDate &day)
{
    // The day's eight digits followed by O.zip, so there is one name per day.
    return day.toString(QStringLiteral("yyyyMMdd")) + QStringLiteral("O.zip");
}

QString safetyBackupName(const QDate &day)
{
    return QStringLiteral("beforere") + day.toString(QStringLiteral("yyyyMMdd")) + QStringLiteral(".zip");
}

QString unquotedName(const QString &typed)
{
    // Strips one leading and one trailing double quote, each on its own; a lone quote leaves an
    // empty name.
    QString name = typed;
    if (name.startsWith(QLatin1Char('"')))
        name.remove(0, 1);
    if (name.endsWith(QLatin1Char('"')))
        name.chop(1);
    return name;
}

QString backupTargetName(const QString &typed)
{
    QString name = unquotedName(typed);
    // The extension is replaced only when the last dot comes after the last slash of either kind.
    // "c.tar" becomes "c.zip" and "a.b/c" becomes "a.b/c.zip". With neither dot nor slash, both
    // are -1 and .zip is just appended.
    const int slash = int(qMax(name.lastIndexOf(QLatin1Char('/')), name.lastIndexOf(QLatin1Char('\\'))));
    const int dot = int(name.lastIndexOf(QLatin1Char('.')));
    if (dot > slash)
        name.truncate(dot);
    return name + QStringLiteral(".zip");
}

bool DailyBackup(Prompt &prompt, const QString &programFolder, const QString &dataPath, const QDate &today,
                 bool *written, const BackupProgress &progress)
{
    // *written stays false unless a new archive is written.
    if (written)
        *written = false;
    // The daily archive goes into the program folder, not the data folder.
    const QString target = QDir(programFolder).filePath(dailyBackupName(today));
    // Today's archive already exists, so there is nothing to do and the result is success.
    if (QFileInfo::exists(target))
        return true;
    {
        // A new folder has no tables yet: nothing to keep.
        Database probe;
        QString ignored;
        // Only a missing store ends here quietly; any other open failure goes on and is reported
        // by WriteBackup.
        if (!openStore(dataPath, probe, OpenMode::ReadOnly, &ignored) && probe.missingStore())
            return true;
    }
    BackupOptions options;
    options.note = QStringLiteral("Daily backup");
    options.progress = progress;
    if (!WriteBackup(prompt, dataPath, target, options))
        return false;
    if (written)
        *written = true;
    return true;
}

bool WriteSafetyBackup(Prompt &prompt, const QString &dataPath, const QDate &today, const QString &user,
                       QString *file)
{
    // The safety archive goes into the data folder itself, named for the day, and its audit row
    // names the user.
    const QString target = QDir(dataPath).filePath(safetyBackupName(today));
    BackupOptions options;
    options.user = user;
    options.note = QStringLiteral("Before a restore");
    if (!WriteBackup(prompt, dataPath, target, options))
        return false;
    // *file gets the path only on success.
    if (file)
        *file = target;
    return true;
}

} // namespace orv
