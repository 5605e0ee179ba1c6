#pragma once

#include "store/ConstantTables.h"

#include <QHash>

namespace orv {

class Books;
class Settings;

// The Options window's OK: the settings copy and the edited tables in one
// save transaction ("Please Check Defs" for a main currency without a name,
// "Error in save record" on a failure). On success the books take the copy.
bool SaveSettingsAndTables(Books &books, Settings &work, QVector<TableRows> &tables);

// The shape or class name of a Seq: AName in Arabic, EName in English;
// empty when the Seq is not found.
QString ShapeName(Books &books, int seq);
QString ProductClassName(Books &books, int seq);
// Every product class's name (as ProductClassName gives it) by Seq, in one read.
QHash<int, QString> ProductClassNames(Books &books);

} // namespace orv
