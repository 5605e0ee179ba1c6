/*
 * Finds the folder for the program's own files. programFolder() uses the executable's folder when
 * it is a writable directory. Otherwise it creates the standard per-user application data folder
 * and fills it through copyShippedFiles() from the executable's folder; a failed copy does not
 * change the path returned. Either way the path comes back absolute, with a trailing slash.
 */
#include "ProgramFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QStandardPaths>

namespace orv {

bool copyShippedFiles(const QString &from, const QString &to, QString *error)
{
    const QDir src(from);
    QDirIterator it(from, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        const QString rel = src.relativeFilePath(file);
        // rel uses "/" separators, so "Data/" matches only a Data folder directly under `from`, at
        // any depth below it; the suffix test is case sensitive.
        if (rel.startsWith(QLatin1String("Data/")) || QFileInfo(file).suffix() == QLatin1String("fil"))
            continue; // the user's own files, never shipped
        const QString target = QDir(to).filePath(rel);
        // An existing file is kept as it is, so a file the user has edited survives later runs,
        // and only missing files are copied.
        if (QFileInfo::exists(target))
            continue;
        QDir().mkpath(QFileInfo(target).absolutePath());
        // The first failed copy ends the walk; the files copied before it stay in `to`.
        if (!QFile::copy(file, target)) {
            if (error)
                *error = QStringLiteral("Cannot copy %1 to %2").arg(file, target);
            return false;
        }
    }
    return true;
}

QString programFolder()
{
    const QString exeDir = QCoreApplication::applicationDirPath();
    const QFileInfo fi(exeDir);
    if (fi.isDir() && fi.isWritable())
        return QDir(exeDir).absolutePath() + QLatin1Char('/');
    const QString user = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    QDir().mkpath(user);
    copyShippedFiles(exeDir, user, nullptr);
    return QDir(user).absolutePath() + QLatin1Char('/');
}

} // namespace orv
