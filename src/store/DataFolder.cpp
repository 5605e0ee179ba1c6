/*
 * Opens a data folder: it checks the path, runs an optional daily backup, connects the Database,
 * then opens each table in openingOrder() and links detail cursors to their masters once every
 * table is open. For each table, openTable either reads it as stored (read-only), or checks it
 * against its definition and restructures it, or creates it. In a new folder it first offers the
 * sample chart of accounts and settings inside one transaction. The standing cursors are owned by
 * m_cursors and looked up by name through m_byName. close() clears both maps and the database, and
 * any failed open step calls it.
 */
#include "DataFolder.h"

#include "Samples.h"
#include "Schema.h"
#include "Settings.h"
#include "Prompt.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

namespace orv {

namespace {

// The limit applies after withTrailingSeparator has added the slash. A folder given as 254
// characters without a slash becomes 255 and is refused.
constexpr int kMaxDataPath = 254;

// One standing cursor: a table, one of its indexes, and an optional fixed range. An empty start
// means no range is set on the cursor. When master is set, it names another entry in the form
// standingName builds.
struct Standing {
    const char *table;
    const char *index;
    const char *range; // name of a fixed range, or nullptr
    // Key values that bound the fixed range. Every entry with a range uses the same values for
    // both ends, so the cursor sees only rows with exactly those leading key values.
    QVariantList start, end;
    const char *master = nullptr; // "Table.Index[.Range]" of the master cursor
};

// The cursors the rest of the system finds open, with their fixed ranges.
const QVector<Standing> &standingList()
{
    // Built once on first use. Each entry's standingName is its key in m_byName, so two entries
    // with the same table, index and range would leave only the later cursor reachable. Entries
    // such as "FileInvH.SeqIdx.Master" carry a range name but no bounds, which gives a second
    // cursor on the same index its own name.
    static const QVector<Standing> list = {
        {"FileAcc", "SeqIdx", nullptr, {}, {}},
        {"FileAcc", "NumIdx", nullptr, {}, {}},
        {"FileAcc", "CodeIdx", nullptr, {}, {}},
        {"FileAcc", "TypeIdx", nullptr, {}, {}},
        {"FileAccHlp", "AccSeqIdx", nullptr, {}, {}},
        {"FileAccHlp", "NumIdx", nullptr, {}, {}},
        {"FileAccHlp", "CodeIdx", nullptr, {}, {}},
        {"FileAccHlp", "TypeIdx", nullptr, {}, {}},
        {"FileEnt", "SeqIdx", nullptr, {}, {}},
        {"FileEnt", "NumIdx", nullptr, {}, {}},
        {"FileEnt", "StatementIdx1", nullptr, {}, {}},
        {"FilePay", "SeqIdx", nullptr, {}, {}},
        {"FilePay", "NumIdx", nullptr, {}, {}},
        {"FilePay", "GoldIdx", nullptr, {}, {}},
        {"FileUsr", "SeqIdx", nullptr, {}, {}},
        {"FileUsr", "NameIdx", nullptr, {}, {}},
        {"FileCurMv", "CurIdx", nullptr, {}, {}},
        {"FileGoldMv", "DateIdx", nullptr, {}, {}},
        {"FileDefs", "SeqIdx", nullptr, {}, {}},
        {"FilePrd", "SeqIdx", nullptr, {}, {}},
        {"FilePrd", "CodeIdx", nullptr, {}, {}},
        {"FilePrd", "CodeIdx", "UndCons0", {false}, {false}},
        {"FilePrd", "CodeIdx", "UndCons1", {true}, {true}},
        {"FilePrd", "KindIdx1", "UndCons0Kind0", {false, 0}, {false, 0}},
        {"FilePrd", "KindIdx1", "UndCons1Kind0", {true, 0}, {true, 0}},
        {"FilePrd", "BarCodeIdx", nullptr, {}, {}},
        {"FilePrd", "QueryIdx", "UndCons0Sold1", {false, true}, {false, true}},
        {"FilePrd", "CardIdx", nullptr, {}, {}},
        {"FilePrd", "CodeFileIdx", nullptr, {}, {}},
        {"FileProdImg", "SeqIdx", nullptr, {}, {}},
        {"FileProdHlp", "ProdSeqIdx", nullptr, {}, {}},
        {"FileProdHlp", "CodeIdx", "UndCons0", {false}, {false}},
        {"FileProdHlp", "CodeIdx", "UndCons1", {true}, {true}},
        {"FileProdHlp", "QueryIdx", "UndCons0Sold1", {false, true}, {false, true}},
        {"FilePrdDmd", "SeqIdx", nullptr, {}, {}},
        {"FilePrdDmd", "LinkIdx", "Detail1", {}, {}, "FilePrd.SeqIdx"},
        {"FilePrdDmd", "LinkIdx", "Detail2", {}, {}, "FilePrd.SeqIdx"},
        {"FileGld", "SeqIdx", nullptr, {}, {}},
        {"FileGld", "CodeIdx", nullptr, {}, {}},
        {"FileGoldInv", "GoldIdx", nullptr, {}, {}},
        {"FileDmd", "SeqIdx", nullptr, {}, {}},
        {"FileDmd", "CodeIdx", nullptr, {}, {}},
        {"FileItemDetails", "LinkIdx", "Detail", {}, {}, "FileDmd.SeqIdx"},
        {"FileItemDetails", "BarIdx", nullptr, {}, {}},
        {"FilePrdInv", "ProdIdx", nullptr, {}, {}},
        {"FilePack", "SeqIdx", nullptr, {}, {}},
        {"FilePack", "CodeIdx", nullptr, {}, {}},
        {"FileInvH", "SeqIdx", nullptr, {}, {}},
        {"FileInvH", "NumIdx", nullptr, {}, {}},
        {"FileInvH", "SeqIdx", "Master", {}, {}},
        {"FileInvD", "SeqIdx", nullptr, {}, {}},
        {"FileInvD", "LinkIdx", "Detail", {}, {}, "FileInvH.SeqIdx.Master"},
        {"FileInvD", "ProdIdx", nullptr, {}, {}},
        {"FileSCh", "SeqIdx", nullptr, {}, {}},
        {"FileSCh", "NumIdx", "AType0", {0}, {0}},
        {"FileSCh", "NumIdx", "AType1", {1}, {1}},
        {"FileSCh", "NumIdx", "AType2", {2}, {2}},
        {"FileSCh", "NumIdx", "AType3", {3}, {3}},
        {"FileSCh", "NumIdx", "AType4", {4}, {4}},
        {"FileSCh", "GoldIdx", nullptr, {}, {}},
        {"FileMrge", "SeqIdx", nullptr, {}, {}},
        {"FileMrge", "NumIdx", nullptr, {}, {}},
        {"FileMrge", "Source1Idx", nullptr, {}, {}},
        {"FileCur", "SeqIdx", nullptr, {}, {}},
        {"FileDiamShape", "SeqIdx", nullptr, {}, {}},
        {"FileProdClass", "SeqIdx", nullptr, {}, {}},
        {"FileSecurity", "SeqIdx", nullptr, {}, {}},
        {"FileSecurity", "NameIdx", nullptr, {}, {}},
    };
    return list;
}

// Builds the lookup key, for example "FilePrd" + "CodeIdx" + "UndCons0" gives
// "FilePrd.CodeIdx.UndCons0", and an empty range gives "FilePrd.CodeIdx". The master fields in
// standingList use the same form.
QString standingName(const QString &table, const QString &index, const QString &range)
{
    QString n = table + QLatin1Char('.') + index;
    if (!range.isEmpty())
        n += QLatin1Char('.') + range;
    return n;
}

} // namespace

// Only a pointer to prompt is kept, so the Prompt must outlive this object or be replaced through
// setPrompt before it goes.
DataFolder::DataFolder(Prompt &prompt)
    : m_prompt(&prompt)
{
}

DataFolder::~DataFolder()
{
    close();
}

// FileDefs comes first, so the settings table already exists when creating FileAcc triggers the
// sample install, which counts its rows. Some details, such as FileItemDetails, open before their
// masters (FileDmd), which is why open() links masters only after the loop.
QStringList DataFolder::openingOrder()
{
    return {QStringLiteral("FileDefs"),      QStringLiteral("FileAcc"),       QStringLiteral("FileAccHlp"),
            QStringLiteral("FilePay"),       QStringLiteral("FileUsr"),       QStringLiteral("FileCurMv"),
            QStringLiteral("FilePrint"),     QStringLiteral("FilePrintH"),    QStringLiteral("FileCur"),
            QStringLiteral("FileItemDetails"), QStringLiteral("FileEnt"),     QStringLiteral("FilePrd"),
            QStringLiteral("FileProdImg"),   QStringLiteral("FileGld"),       QStringLiteral("FileSCh"),
            QStringLiteral("FileInvH"),      QStringLiteral("FileInvD"),      QStringLiteral("FileMrge"),
            QStringLiteral("FileProdHlp"),   QStringLiteral("FilePack"),      QStringLiteral("FilePrdInv"),
            QStringLiteral("FileGoldInv"),   QStringLiteral("FileProdClass"), QStringLiteral("FileGoldMv"),
            QStringLiteral("FileDmd"),       QStringLiteral("FilePrdDmd"),    QStringLiteral("FileDiamShape"),
            QStringLiteral("FileSecurity"),  QStringLiteral("FileAudit")};
}

// Trims the path, turns native separators into '/', and appends one '/' if none ends it. For
// example, " C:\Data " gives "C:/Data/". An empty or blank path stays empty, which open() reports
// as no folder given.
QString DataFolder::withTrailingSeparator(const QString &path)
{
    QString p = QDir::fromNativeSeparators(path.trimmed());
    if (!p.isEmpty() && !p.endsWith(QLatin1Char('/')))
        p += QLatin1Char('/');
    return p;
}

// m_byName holds raw pointers into m_cursors, so the map is emptied before the cursors are
// destroyed. The cursors in turn go before the database connection they read from.
void DataFolder::close()
{
    m_byName.clear();
    m_cursors.clear();
    m_db.close();
    m_open = false;
}

// Any earlier folder is closed first, so a failed open never leaves the previous folder open.
bool DataFolder::open(const QString &path, const Options &options, QString *error)
{
    close();
    // Every failure path goes through this, so cursors already opened for earlier tables are
    // dropped and the database is closed again.
    auto failOpen = [&](const QString &msg) {
        if (error)
            *error = msg;
        close();
        return false;
    };
    m_dataPath = withTrailingSeparator(path);
    if (m_dataPath.isEmpty())
        return failOpen(QStringLiteral("No data folder was given"));
    if (m_dataPath.size() > kMaxDataPath)
        return failOpen(QStringLiteral("The data folder path is longer than %1 characters").arg(kMaxDataPath));
    // QFileInfo is given the path without its trailing slash. The size check keeps a root "/"
    // intact instead of chopping it to an empty string.
    QString bare = m_dataPath;
    if (bare.size() > 1)
        bare.chop(1);
    const QFileInfo fi(bare);
    if (!fi.exists())
        return failOpen(QStringLiteral("The data folder %1 does not exist").arg(QDir::toNativeSeparators(m_dataPath)));
    if (!fi.isDir())
        return failOpen(QStringLiteral("%1 is not a folder").arg(QDir::toNativeSeparators(m_dataPath)));

    // The backup runs before the database is opened or anything is created or restructured. A
    // false return stops the open.
    if (options.dailyBackup && !options.dailyBackup(m_dataPath))
        return failOpen(QStringLiteral("The daily backup of %1 failed").arg(QDir::toNativeSeparators(m_dataPath)));

    ConnectionInfo info;
    QString err;
    if (!ConnectionInfo::forFolder(m_dataPath, &info, &err))
        return failOpen(err);
    if (!m_db.open(info, options.mode, &err))
        return failOpen(err);

    // Tables open one by one in the fixed order, and the first failure aborts the whole open.
    // processEvents runs between tables because a check or restructure may take long.
    for (const QString &table : openingOrder()) {
        if (!openTable(table, options, &err))
            return failOpen(err);
        if (options.processEvents)
            options.processEvents();
    }
    // Details follow masters opened later in the order above.
    for (const Standing &s : standingList()) {
        if (!s.master)
            continue;
        // Either cursor may be missing when a read-only table lacks the index, and the link is
        // then skipped silently. The master is looked up by its stored full name, which may
        // include a range such as ".Master".
        Cursor *detail = cursor(QLatin1String(s.table), QLatin1String(s.index), QLatin1String(s.range));
        Cursor *master = m_byName.value(QLatin1String(s.master));
        if (detail && master)
            detail->setMaster(master);
    }
    m_open = true;
    return true;
}

// Returns false with *error set for an unknown table or a failed check, create or sample install.
// A table that exists is never recreated.
bool DataFolder::openTable(const QString &table, const Options &options, QString *error)
{
    const TableDef *def = tableDef(table);
    if (!def) {
        *error = QStringLiteral("Unknown table %1").arg(table);
        return false;
    }
    // On a read-only store the table is not compared with its definition. A mismatch only shows up
    // as index cursors that fail to open.
    if (m_db.isReadOnly()) {
        // Read as stored: nothing is created or restructured. A folder from
        // before the audit table is read without one.
        if (!m_db.tableExists(table)) {
            if (table == QLatin1String(kAuditTable))
                return true;
            *error = QStringLiteral("The data folder is read-only and has no table %1").arg(table);
            return false;
        }
        openStandingCursors(table);
        return true;
    }
    // Samples are offered only when creating, and only while FileAcc does not yet exist, which in
    // practice means a new folder. A declined or unavailable offer still returns true and lets
    // creation go on.
    if (table == QLatin1String("FileAcc") && options.mode == OpenMode::Create && !m_db.tableExists(table)
        && !offerSamples(options, error))
        return false;
    // Existence is asked again after the samples. If they brought the table in, it is checked
    // rather than created, because tableExists does not remember a negative answer.
    if (m_db.tableExists(table)) {
        if (!checkTable(*def, error))
            return false;
    } else {
        QString err;
        // createTable reports success as 0. Any other value is treated as a failure, with err
        // carrying the text.
        if (m_db.createTable(*def, &err) != 0) {
            *error = QStringLiteral("Cannot create the table %1: %2").arg(table, err);
            return false;
        }
    }
    openStandingCursors(table);
    return true;
}

// Returns true without installing anything when no program folder is set, the samples folder has
// nothing usable, or the user declines. Only a failed install returns false.
bool DataFolder::offerSamples(const Options &options, QString *error)
{
    if (options.programFolder.isEmpty())
        return true;
    const QString dir = QDir(options.programFolder).filePath(QLatin1String(kSamplesFolder));
    if (!samplesAvailable(dir))
        return true;
    if (!m_prompt->question(m_prompt->tr(QStringLiteral("Do you want to get sample chart of account ?"))))
        return true;
    QStringList installed;
    QString err;
    // The samples come in whole or not at all.
    if (!m_db.startTransaction(&err)) {
        *error = QStringLiteral("Cannot install the samples: %1").arg(err);
        return false;
    }
    // Both the tables and the settings are undone together, so a failure in either leaves the new
    // folder as if no sample had been offered.
    if (!installSampleTables(m_db, dir, &installed, &err)) {
        m_db.rollback();
        *error = QStringLiteral("Cannot install the sample chart of accounts: %1").arg(err);
        return false;
    }
    if (!installSampleSettings(dir, &err)) {
        m_db.rollback();
        *error = QStringLiteral("Cannot install the sample settings: %1").arg(err);
        return false;
    }
    // No rollback is called here because Database::commit already rolls back when COMMIT fails.
    if (!m_db.commit(&err)) {
        *error = QStringLiteral("Cannot install the samples: %1").arg(err);
        return false;
    }
    return true;
}

// A new folder that takes the sample accounts also starts from settings that
// point at them, unless it has settings already.
bool DataFolder::installSampleSettings(const QString &samplesDir, QString *error)
{
    // Existing settings are never overwritten. rowCount returns -1 when the count fails, and that
    // also counts as "not empty", so the install is skipped.
    QFile file(sampleDefsFile(samplesDir));
    if (!file.exists() || m_db.rowCount(QStringLiteral("FileDefs")) != 0)
        return true;
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("%1: %2").arg(file.fileName(), file.errorString());
        return false;
    }
    QJsonParseError parse;
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &parse);
    // Rejects both unparsable text and a valid document whose top level is not an object.
    if (!doc.isObject()) {
        *error = QStringLiteral("%1: %2").arg(file.fileName(), parse.errorString());
        return false;
    }
    // The current settings are loaded first and the JSON is then applied over them. The && stops
    // at the first failure, leaving *error from the failing step.
    Settings settings;
    return settings.load(m_db, m_dataPath, error) && settings.applyJson(m_db, doc.object(), error);
}

// Returns true both when the table matches and when the user declines the upgrade. It returns
// false only when the stored dictionary cannot be read or the restructure fails.
bool DataFolder::checkTable(const TableDef &def, QString *error)
{
    TableDef stored;
    QString err;
    if (!m_db.readStoredDictionary(def.name, &stored, &err)) {
        *error = QStringLiteral("The table %1 is damaged: %2").arg(def.name, err);
        return false;
    }
    if (!def.differsFrom(stored))
        return true;
    if (!m_prompt->confirmation(m_prompt->tr(QStringLiteral("There is upgrade for database, Are you sure ?"))))
        return true; // used as stored
    // Builds "new=old" pairs for fields present in both definitions, for example "Code=Code". A
    // field only in def gets no pair, and a stored field absent from def is not carried over.
    QStringList map;
    for (const FieldDef &f : def.fields)
        if (const FieldDef *old = stored.field(f.name))
            map << f.name + QLatin1Char('=') + old->name;
    if (!m_db.restructureTable(def, map, &err)) {
        *error = QStringLiteral("Cannot upgrade the table %1: %2").arg(def.name, err);
        return false;
    }
    return true;
}

// Called once per table as it opens, so cursors exist only for tables opened so far. A table with
// no entry in standingList gets no cursor.
void DataFolder::openStandingCursors(const QString &table)
{
    for (const Standing &s : standingList()) {
        if (table != QLatin1String(s.table))
            continue;
        auto c = std::make_unique<Cursor>(m_db, table, QLatin1String(s.index));
        // The range is set before open() so the cursor starts inside its bounds.
        if (!s.start.isEmpty())
            c->setRange(s.start, s.end);
        if (!c->open())
            continue; // a table used as stored may lack the index
        // A cursor whose open failed is destroyed when c leaves scope, so its name never enters
        // m_byName and cursor() returns nullptr for it.
        m_byName.insert(standingName(table, QLatin1String(s.index), QLatin1String(s.range)), c.get());
        m_cursors.push_back(std::move(c));
    }
}

// Returns nullptr for any name that was never opened or after close(). The range must match the
// listed name exactly.
Cursor *DataFolder::cursor(const QString &table, const QString &index, const QString &range)
{
    return m_byName.value(standingName(table, index, range));
}

// QMap keys come back sorted, for example "FileAcc.CodeIdx" before "FileAcc.NumIdx".
QStringList DataFolder::standingCursorNames() const
{
    return m_byName.keys();
}

} // namespace orv
