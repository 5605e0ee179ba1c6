#pragma once

#include <QString>

namespace orv {

// The folder that holds the program's own files (DataList.fil,
// FileLangs.ini, GoldW.ini, history.ini, logo.jpg, Samples, daily backups):
// the executable's folder when it is writable, else the per-user
// application data folder, into which the shipped files are copied the
// first time.
QString programFolder();

// Copies the shipped files of `from` into `to` where `to` lacks them.
bool copyShippedFiles(const QString &from, const QString &to, QString *error);

} // namespace orv
