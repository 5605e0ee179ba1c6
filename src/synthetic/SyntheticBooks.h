#pragma once

#include "SyntheticStock.h"

#include <QString>
#include <functional>

namespace orv {

class Books;

// Synthetic books for benchmarks and year-scale tests, written through the
// real account save and posting code: a four-level chart (five main roots,
// twenty main groups, main subgroups of up to twenty accounts, then the
// partial accounts, some in a second or third currency), an opening entry,
// then balanced entries spread over one year: cash lines in the main
// currency, lines in other currencies at a rate near the current one, and
// gold lines in three carats against cash.
struct GenerateOptions {
    int accounts = 1000; // partial accounts, 1 to 60,000
    int entries = 10000; // entries, the opening entry included
    quint32 seed = 1;
    int year = 0; // 0: the year of the books' today
    // Entries per save transaction: one document per transaction is what
    // stations do, several make generation fast. 0: 200 on SQLite, where
    // each commit waits for the disk; 20 on PostgreSQL, where a long
    // transaction leaves the fathers' rows with many versions to step over.
    int entriesPerSave = 0;
    // Stock documents after the entries; none when not enabled.
    GenerateStockOptions stock;
    // stage ("accounts", "entries" or "stock"), done, total
    std::function<void(const QString &, qint64, qint64)> progress;
};

struct GenerateResult {
    int mainAccounts = 0;
    int accounts = 0;
    int entries = 0;
    qint64 lines = 0;
    GenerateStockResult stock;
};

// The settings of synthetic books, given to a folder whose main currency has
// no name yet: currencies 0 "Dollar" (2 decimals), 1 "Euro" (2, rate 1.08),
// 2 "Dinar" (3, rate 3.26); carats 0 "24" (factor 999.9), 1 "21" (875, the
// default carat), 2 "18" (750). Saved as a new settings record.
bool InstallSyntheticSettings(Books &books, QString *error);

// Needs a folder without accounts and entries. A folder without settings
// first gets currencies ("Dollar", "Euro", "Dinar") and carats (24, 21, 18).
// False, with *error, when the folder is not empty or a save fails; what was
// committed before a failure stays.
bool GenerateBooks(Books &books, const GenerateOptions &options, GenerateResult *result, QString *error);

} // namespace orv
