#pragma once

#include "posting/InvoiceRecords.h"

#include <QString>
#include <functional>

namespace orv {

class Books;

// Stock for synthetic books, written through the card store functions, the
// invoice save and the payment save, one document per transaction: gold
// cards in the three carats, diamond and metal item cards, products (gold
// pieces, and diamond pieces with stones), the opening stock as stock
// invoices on the first day of the year, then purchases, sales, returns,
// transfers and payments spread over the year, then the workshop documents
// (one round of each per 25 documents). The same seed gives the same
// stock.
struct GenerateStockOptions {
    int goldCards = 0;
    int itemCards = 0;
    int products = 0;  // in the opening stock; purchases add more
    int documents = 0; // invoices and payments after the opening stock
    bool enabled() const { return goldCards > 0 || itemCards > 0 || products > 0 || documents > 0; }
};

struct GenerateStockResult {
    int accounts = 0; // customers, suppliers and the invoices' default accounts
    int goldCards = 0;
    int itemCards = 0;
    int products = 0;
    int invoices[kInvoiceKindCount] = {}; // by kind
    qint64 invoiceLines = 0;
    int payments = 0;
    int goldPayments = 0;
    // Pieces made, stones set, workshop operations and merges.
    int workshopDocuments = 0;
    int totalInvoices() const
    {
        int n = 0;
        for (int k : invoices)
            n += k;
        return n;
    }
};

// Needs books whose currencies and carats are set and whose default invoice
// accounts are free: adds its own accounts (under new main accounts 6 and 7)
// and sets them as the default accounts, uses three stores and weights to at
// least two decimals. The questions of the saves are answered by a prompt of
// its own ("Yes to all" for the sold information); a failed save stops it
// with that save's message. year: the year of the documents; progress gets
// the documents done and their total.
bool GenerateStock(Books &books, const GenerateStockOptions &options, quint32 seed, int year,
                   GenerateStockResult *result, QString *error,
                   const std::function<void(qint64, qint64)> &progress = {});

} // namespace orv
