#pragma once

#include "ZipArchive.h"

#include <QDate>
#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <QTemporaryDir>
#include <QVector>

#include <functional>
#include <memory>

namespace orv {

class Prompt;

// A backup archive is a zip of two entries: "manifest.json" (what wrote it,
// when, the tables with their row counts, the checksum of the tables) and
// "tables.db", one consistent snapshot of every table but the pictures as an
// SQLite file, so a backup of either backend restores into either.
namespace backup {
constexpr const char *kManifestEntry = "manifest.json";
constexpr const char *kTablesEntry = "tables.db";
constexpr const char *kProgram = "Orvanel";
// Raised when the archive's layout changes; a reader refuses a larger one.
constexpr int kFormat = 1;
constexpr qint64 kMaxManifestBytes = 1 << 20;
constexpr qint64 kMaxTablesBytes = qint64(64) << 30;
// Pictures are never archived, and a restore leaves them as they are.
constexpr const char *kPicturesTable = "FileProdImg";
} // namespace backup

// The texts the backup and restore show.
constexpr const char *kBackupNoFileText = "Please choose file.";
constexpr const char *kBackupDoneText = "Backup created successfully";
constexpr const char *kRestoreAskText =
    "Are you sure ?, you want to restore backup. You will loose all data after backup";
constexpr const char *kBackupStatusText = "Backup files";
constexpr const char *kRestoreStatusText = "Restore files";
constexpr const char *kBackupFailedText = "The backup could not be written.";
constexpr const char *kRestoreFailedText = "The backup could not be restored.";
constexpr const char *kNotBackupText = "The file is not a backup of this program.";
constexpr const char *kDamagedBackupText = "The backup file is damaged.";
constexpr const char *kForeignEntryText = "The backup file holds files that are not part of a backup.";
constexpr const char *kTooLargeBackupText = "The backup file is too large to restore.";
constexpr const char *kNewerBackupText = "The backup was made by a newer version of the program.";
constexpr const char *kBackupPasswordText = "The backup file is protected by a password.";
constexpr const char *kBackupWrongPasswordText = "The password of the backup file is not correct.";
constexpr const char *kBackupStoppedText = "Stopped by the user.";

struct BackupManifest {
    struct Table {
        QString name;
        qint64 rows = 0;
    };
    int format = backup::kFormat;
    QString version;   // of the program that wrote it
    QDateTime created; // UTC
    QString backend;   // "SQLite" or "PostgreSQL": where the tables came from
    qint64 tablesSize = 0;
    QString sha256;    // of the tables entry, hex
    QVector<Table> tables;
    // Empty for a backup of a whole folder; names what other archives of
    // tables hold ("invoice"), so that neither is taken for the other.
    QString content;

    qint64 rows() const;
    QJsonObject toJson() const;
    // Refuses what is not a manifest of ours; *newer when it is one a later
    // program wrote (a larger format or version).
    static bool fromJson(const QJsonObject &o, BackupManifest *out, bool *newer, QString *why);
};

// Percent done (0..100); false stops the work, which then leaves everything
// as it was.
using BackupProgress = std::function<bool(int)>;

struct BackupOptions {
    QString user;          // for the audit row
    zip::Secret password;  // empty: the archive is not encrypted
    BackupProgress progress;
    QString note;          // the audit row's summary starts with it ("Daily backup")
};

// Writes the archive of the tables of the data folder at dataPath to
// target, replacing that file only once the new archive is whole. Other
// stations may go on saving: the snapshot is one read transaction. Failures
// are shown through the prompt. Writes one audit row in the folder.
bool WriteBackup(Prompt &prompt, const QString &dataPath, const QString &target, const BackupOptions &options,
                 BackupManifest *manifest = nullptr);

// Packs an SQLite file of tables into the archive `target` with its
// manifest `m`, whose size and checksum are set here.
bool WriteTablesArchive(const QString &tablesFile, const QString &target, BackupManifest &m,
                        const zip::Secret &password, const std::function<bool(double)> &progress, QString *error);

// What an archive opened by RestoreSource must be: a backup, or another
// archive of tables (its manifest's content) with its own size limit.
struct TablesArchiveKind {
    QString content;
    qint64 maxTablesBytes = backup::kMaxTablesBytes;
    const char *notOursText = kNotBackupText;
};

// An archive checked and unpacked, before anything of the folder is touched:
// only the two known entries are read (never as paths), sizes are bounded,
// the manifest must come from this program at this or an earlier version,
// and the tables must match the manifest's checksum.
class RestoreSource {
public:
    RestoreSource();
    ~RestoreSource();

    bool open(Prompt &prompt, const QString &archive, const zip::Secret &password,
              const BackupProgress &progress = {}, const TablesArchiveKind &kind = {});
    const BackupManifest &manifest() const { return m_manifest; }
    // The unpacked SQLite file of the tables, checked; empty before open().
    const QString &tablesFile() const { return m_tablesFile; }

    // Replaces the archive's tables in the data folder at dataPath in one
    // transaction, with its audit row; tables the archive does not hold
    // and the pictures stay as they are. A failure, a stop or a killed
    // process leaves the folder exactly as it was.
    bool restoreInto(Prompt &prompt, const QString &dataPath, const QString &user,
                     const BackupProgress &progress = {});

private:
    bool tablesToRestore(QStringList *out, QString *why);

    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_tablesFile;
    QString m_archiveName;
    BackupManifest m_manifest;
};

// "20240305O.zip": the daily archive of a day, in the program folder.
QString dailyBackupName(const QDate &day);
// "beforere20240305.zip": the archive written in the data folder before a restore.
QString safetyBackupName(const QDate &day);
// A file name as typed, without one double quote at each end.
QString unquotedName(const QString &typed);
// What the backup window writes for what was typed: one double quote
// dropped at each end, the extension made ".zip".
QString backupTargetName(const QString &typed);

// Writes the day's archive of the folder into programFolder unless it is
// there already (at most one a day); a folder without tables yet has
// nothing to back up. *written tells whether an archive was written.
bool DailyBackup(Prompt &prompt, const QString &programFolder, const QString &dataPath, const QDate &today,
                 bool *written = nullptr, const BackupProgress &progress = {});

// The archive of the folder as it is, written into the folder before a
// restore; replaced when a restore is repeated the same day.
bool WriteSafetyBackup(Prompt &prompt, const QString &dataPath, const QDate &today, const QString &user,
                       QString *file = nullptr);

} // namespace orv
