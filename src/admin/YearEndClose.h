#pragma once

#include <QString>

#include <functional>

namespace orv {

class Books;

// The texts of the close.
constexpr const char *kCloseAskText1 = "Are you sure, you will close current files and";
constexpr const char *kCloseAskText2 = "open new files with openning balances";
constexpr const char *kCloseNoFolderText = "Error in creating directoy.";
constexpr const char *kCloseCopyFailedText = "Fail to copy files";
constexpr const char *kCloseOpenFailedText = "Fail to open new database.";
constexpr const char *kCloseAttentionText = "Please modify currency rate and gold price before proceed.";
constexpr const char *kCloseFolderUsedText = "The new folder holds books already.";
constexpr const char *kBeginingBalanceText = "Begining Balance";

struct YearEndCloseOptions {
    // The new data folder; made when missing, refused when it holds books.
    QString newFolder;
    // Books on a PostgreSQL server get a new schema of this name on the
    // same server (empty: the old schema's name and the day).
    QString newSchema;
    // Text of each step; false stops the close before it commits.
    std::function<bool(const QString &step)> progress;
};

struct YearEndCloseResult {
    int products = 0;     // products carried
    int stockLines = 0;   // lines of the three opening stock invoices
    int openingLines = 0; // lines of the opening entry
};

// "Close Files...": new books in options.newFolder holding the old folder's
// users, products with their stones, settings, accounts, gold and item
// cards; the stock restated as the opening stock invoices (numbers 1, 2 and
// 3 of kind 6), every account's balances cleared, and the opening entry 1
// carrying the balance-sheet accounts and the value of the stock. The new
// books are written in one transaction: a failure leaves no half-made
// books. The old folder keeps its documents; it is closed up to today
// (nothing dated on or before it can change there any more), with its audit
// row. Needs the "Close Files" right. Messages go through the prompt.
bool CloseYear(Books &books, const YearEndCloseOptions &options, YearEndCloseResult *result = nullptr);

// The folder the window proposes: the selected folder, a separator and "New".
QString defaultCloseFolder(const QString &dataPath);

} // namespace orv
