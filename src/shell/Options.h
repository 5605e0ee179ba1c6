#pragma once

#include "store/ConstantTables.h"

namespace orv {

class Books;
class Settings;

// The small tables of the Options window, each with the fields its grid
// shows, in the grid's column order: stone shapes and product classes
// (AName, EName), the currency list (EName, AName, Symbol, ORate, Decimal,
// Index).
struct OptionTables {
    TableRows shapes;
    TableRows classes;
    TableRows currencies;
};

// Every row of the three tables in Seq order. Without an open folder, or
// when a table cannot be read (*error), the tables are empty.
bool ReadOptionTables(Books &books, OptionTables *out, QString *error = nullptr);

// "OK": the settings copy and the tables saved in one transaction, as
// SaveSettingsAndTables does; the tables given stay as they are.
bool SaveOptions(Books &books, Settings &work, const OptionTables &tables);

} // namespace orv
