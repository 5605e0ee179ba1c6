#pragma once

#include "Invoice.h"

#include <QDate>
#include <QStringList>
#include <array>

namespace orv {

class TNordaRep;

// The "Currency :" choice past the currencies.
constexpr int kInvoiceCurrency = -1; // "Invoice Currency"

// The kind list: "All Movements", then the nine kinds.
constexpr int kInvoiceListKinds = kInvoiceKindCount + 1;
QStringList invoiceListKindCaptions();

struct InvoiceListCriteria {
    int account = 0; // Seq; 0 all accounts
    int currency = kInvoiceCurrency;
    bool byNumber = false;
    QDate begin, end;
    int beginNum = 1;
    int endNum = 999999999;
    // [0] "All Movements", [k + 1] kind k.
    std::array<bool, kInvoiceListKinds> kinds{true};
    bool showName = false;
    bool showRemarks = false;

    bool listsKind(int kind) const { return kinds[0] || kinds[size_t(kind + 1)]; }
};

// The books' first and last dates.
void InvoiceListDefaults(Books &books, InvoiceListCriteria *c);

// "&Display" before the report runs: with no box of the kind list checked
// "All Movements" is checked; the columns and title lines are declared
// (mirrored when the caller set rep->Arabic).
void DeclareInvoiceList(Books &books, InvoiceListCriteria *c, TNordaRep *rep);

// Empties the lines and writes one row per invoice, kind by kind, in the
// order of the chosen index; stops early when the report is stopped.
void FillInvoiceList(Books &books, const InvoiceListCriteria &c, TNordaRep *rep);

// The invoice Seq a row carries after its vertical tab; 0 for none.
int InvoiceListRowSeq(const QString &lineText);

} // namespace orv
