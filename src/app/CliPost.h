#pragma once

#include <QStringList>

namespace orv::cli {

// orvanel-cli post FOLDER FILE.json|-
int cmdPost(const QStringList &args);
// orvanel-cli delete FOLDER entry N [--yes] | delete FOLDER account CODE
int cmdDelete(const QStringList &args);
// orvanel-cli generate FOLDER --accounts N --entries M [--seed S]
int cmdGenerate(const QStringList &args);

} // namespace orv::cli
