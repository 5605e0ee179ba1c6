#pragma once

#include "store/Database.h"

#include <QStringList>

namespace orv {
class Books;
}

namespace orv::cli {

// Opens a data folder (creating it with create) with every right: the
// command line is the administrator's tool. False with *error.
bool openBooks(Books &books, const QString &folder, OpenMode mode, QString *error);

// orvanel-cli post FOLDER FILE.json|-
int cmdPost(const QStringList &args);
// orvanel-cli delete FOLDER entry N [--yes] | delete FOLDER account CODE
int cmdDelete(const QStringList &args);
// orvanel-cli generate FOLDER --accounts N --entries M [--seed S]
int cmdGenerate(const QStringList &args);

} // namespace orv::cli
