#pragma once

#include "posting/InvoiceRecords.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace orv {

class Books;

// One invoice carried between data folders: its header and lines, the gold
// cards, item cards and products it moves, their stone lines and the
// accounts they name, as the seven tables of an SQLite file inside an
// archive of the backup's layout (manifest with checksum, then the tables),
// marked as an invoice so that neither is taken for the other. Records keep
// the exporting folder's Seq values.
namespace exchange {
constexpr const char *kContent = "invoice";
// One invoice with its items: far below this.
constexpr qint64 kMaxTablesBytes = qint64(256) << 20;
// The tables of the file, in the order they are written.
const QStringList &tables();
} // namespace exchange

constexpr const char *kExchangeDoneText = "Import Done.";
constexpr const char *kExportFailedText = "Error in export.";
constexpr const char *kImportFailedText = "Error in import.";
constexpr const char *kInvoiceNotExistText = "Invoice not exist";
constexpr const char *kExchangeRecordText = "Error in read record.";
constexpr const char *kExportArchiveText = "Error during export";
constexpr const char *kNotExchangeFileText = "The file is not an invoice exchange file.";
constexpr const char *kChooseFileText = "Please choose file.";

// The line being handled and the number of lines, for the window's caption.
using ExchangeProgress = std::function<void(int line, int lines)>;

// Writes the invoice of that kind and number into the archive `target`,
// replacing it only once the new archive is whole. Messages through the
// books' prompt; "Error in export." closes every failure.
bool ExportInvoice(Books &books, int kind, int num, const QString &target, const ExchangeProgress &progress = {});

// What the import makes of the file.
struct ImportChoice {
    int kind = -1;  // 0..8; -1 keeps the exported kind ("Original Kind")
    int accSeq = 0; // the invoice's account in this folder
    int cur = 0;    // the invoice's currency
};

// Reads an exchange file as a backup is read (known entries only, sizes
// and checksum checked) and stores it as a new invoice of the chosen kind
// with the next number, creating the gold cards, item cards and products
// missing here (matched by code), moving stock and posting the entry, all
// in one transaction. On success *stored holds the new header.
bool ImportInvoice(Books &books, const QString &archive, const ImportChoice &choice, TInvHeadRec *stored = nullptr,
                   const ExchangeProgress &progress = {});

} // namespace orv
