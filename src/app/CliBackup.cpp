/*
 * Implements the backup and restore commands. Both check that the folder exists and log in through
 * useLogin to learn the user name. With --password-stdin, they then read a backup password from
 * the next line of standard input. backup writes a zip archive and reports its table and row
 * counts. restore opens and checks the whole archive and requires --yes. It then writes a safety
 * backup of the folder dated today and only then restores into the folder.
 */
#include "CliBackup.h"
#include "CliIo.h"
#include "CliLogin.h"

#include "admin/Backup.h"
#include "shell/Books.h"
#include "shell/ConsolePrompt.h"

#include <QDir>
#include <QFileInfo>

namespace orv::cli {

namespace {

int usage(const QString &why)
{
    return fail(why
                    + QStringLiteral("\nusage: orvanel-cli backup FOLDER --out FILE.zip [--password-stdin]\n"
                                     "       orvanel-cli restore FOLDER FILE.zip --yes [--password-stdin]\n"
                                     "--password-stdin reads the backup's password from the next line of standard "
                                     "input (after the login's)"),
                2);
}

// The backup's password, never echoed and never printed.
bool readBackupPassword(zip::Secret *out)
{
    QString line;
    // An empty line counts as no password and fails as well.
    if (!readSecretLine(QStringLiteral("Backup password: "), &line) || line.isEmpty()) {
        fail(QStringLiteral("--password-stdin: no password on standard input"));
        return false;
    }
    *out = zip::Secret(line);
    // After the Secret is built, the QString's characters are overwritten with zeros.
    line.fill(QChar(0));
    return true;
}

// The Books object lives only for this call, so only the name survives. A failed login returns an
// empty name and leaves the report to error, which the callers test.
QString userOf(Prompt &prompt, const QString &folder, QString *error)
{
    Books books(prompt);
    return useLogin(books, folder, error) ? books.userName() : QString();
}

} // namespace

int cmdBackup(const QStringList &args)
{
    if (args.isEmpty())
        return usage(QStringLiteral("backup needs a data folder"));
    QString target;
    bool withPassword = false;
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--out") && i + 1 < args.size())
            target = args[++i];
        else if (args[i] == QLatin1String("--password-stdin"))
            withPassword = true;
        else
            return usage(QStringLiteral("Unknown or incomplete option %1").arg(args[i]));
    }
    // The missing-file message comes from the shared kBackupNoFileText and exits 2.
    if (target.isEmpty())
        return usage(QString::fromLatin1(kBackupNoFileText));
    const QString &folder = args[0];
    if (!QFileInfo(folder).isDir())
        return fail(QStringLiteral("%1 is not a folder").arg(QDir::toNativeSeparators(folder)));
    ConsolePrompt prompt;
    QString error;
    BackupOptions options;
    // The login is read before the backup password, which matches the usage text: the password is
    // the line after the login's.
    options.user = userOf(prompt, folder, &error);
    if (!error.isEmpty())
        return fail(error);
    if (withPassword && !readBackupPassword(&options.password))
        return 1;
    // The target may be renamed here; the printed path is the renamed one.
    target = backupTargetName(target);
    BackupManifest m;
    if (!WriteBackup(prompt, folder, target, options, &m))
        return 1;
    out() << kBackupDoneText << ": " << QDir::toNativeSeparators(target) << ", " << m.tables.size() << " tables, "
          << m.rows() << " rows" << (options.password.isEmpty() ? "" : ", encrypted") << '\n';
    out().flush();
    return 0;
}

int cmdRestore(const QStringList &args)
{
    QStringList words;
    bool yes = false, withPassword = false;
    // Options may stand anywhere. Non-option words are positional, and any other word starting
    // with "--" exits 2.
    for (const QString &a : args) {
        if (a == QLatin1String("--yes"))
            yes = true;
        else if (a == QLatin1String("--password-stdin"))
            withPassword = true;
        else if (a.startsWith(QLatin1String("--")))
            return usage(QStringLiteral("Unknown option %1").arg(a));
        else
            words << a;
    }
    if (words.size() != 2)
        return usage(QStringLiteral("restore needs a data folder and an archive"));
    const QString &folder = words[0], &archive = words[1];
    if (!QFileInfo(folder).isDir())
        return fail(QStringLiteral("%1 is not a folder").arg(QDir::toNativeSeparators(folder)));
    ConsolePrompt prompt;
    QString error;
    const QString user = userOf(prompt, folder, &error);
    if (!error.isEmpty())
        return fail(error);
    zip::Secret password;
    if (withPassword && !readBackupPassword(&password))
        return 1;

    // The archive is checked whole before the folder is touched.
    RestoreSource source;
    if (!source.open(prompt, archive, password))
        return 1;
    // The confirmation check comes after the archive is opened, so a bad archive is reported
    // before --yes is asked for.
    if (!yes)
        return fail(QString::fromLatin1(kRestoreAskText) + QStringLiteral("\nGive --yes to restore."), 2);
    QString safety;
    // The safety backup must succeed before anything in the folder is replaced; on failure the
    // command returns 1 with the folder untouched.
    if (!WriteSafetyBackup(prompt, folder, QDate::currentDate(), user, &safety))
        return 1;
    out() << "Wrote " << QDir::toNativeSeparators(safety) << '\n';
    if (!source.restoreInto(prompt, folder, user))
        return 1;
    const BackupManifest &m = source.manifest();
    // The counts, creation date and version come from the archive's manifest, not from the
    // restored folder.
    out() << "Restored " << QDir::toNativeSeparators(archive) << ": " << m.tables.size() << " tables, " << m.rows()
          << " rows, written " << m.created.toString(Qt::ISODate) << " by version " << m.version << '\n';
    out().flush();
    return 0;
}

} // namespace orv::cli
