#pragma once

#include "InvoiceList.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>

class QTextDocument;

namespace orv {

class TNordaRep;

// The option list of "Print Invoice", by item index; a missing item counts
// as checked.
enum InvoicePrintOption {
    poCode, poDescription, poPurity, poGrossWeight, poPureWeight, poGramPrice, poQuantity, poGramWage,
    poTotalWage, poPrice, poTotal, poRemarks, poEntryNumber, poPaymentInfo, poDiscount, poCount
};
QStringList invoicePrintOptionCaptions();
// "Other Price :": "No", then the price groups.
enum class OtherPrice { No = 0, Cost = 1, Retail = 2, Whole = 3 };
QStringList otherPriceCaptions();

struct InvoicePrintCriteria {
    int kind = 2;
    int num = 0;
    int currency = kInvoiceCurrency; // decimals only: amounts are never converted
    OtherPrice otherPrice = OtherPrice::No;
    std::array<bool, poCount> options{true, true, true, true, true, true, true, true,
                                      true, true, true, true, true, true, true};
    bool option(InvoicePrintOption o) const { return options[size_t(o)]; }
};

// The invoice table: thirteen columns and the title lines from the header
// of that kind and number (mirrored when the caller set rep->Arabic).
void DeclareInvoiceTable(Books &books, const InvoicePrintCriteria &c, TNordaRep *rep);
// One row per line in line order, then the totals, discount and payment
// rows; "Invoice does not exist." and no rows when there is no such invoice.
void FillInvoiceTable(Books &books, const InvoicePrintCriteria &c, TNordaRep *rep);

// HTML templates (presentation invoice, certificate): {{Field}} takes its
// value (callers escape it), {{L:Caption}} the caption through the
// dictionary, and the part between <!--ROW--> and <!--/ROW--> is replaced
// by what `rows` makes of it.
QString FillTemplate(QString text, const QHash<QString, QString> &fields);
QString TranslateTemplateCaptions(Books &books, QString text);
QString ExpandTemplateRows(QString text, const std::function<QString(const QString &row)> &rows);

// The presentation invoice: the HTML template with its fields filled with
// escaped values, one row per invoice line. Empty (nothing to print) when
// the invoice or its account cannot be read.
//
// Fields: {{dir}} {{CompanyName}} {{CompanyAddress}} {{CustomerCompany}}
// {{CustomerName}} {{Address}} {{Phone}} {{Fax}} {{City}} {{Zip}}
// {{Country}} {{No}} {{Date}} {{Title}} {{AmountHeading}} {{Closing}}
// {{Sentence}} and the captions {{L:Caption}}; between <!--ROW--> and
// <!--/ROW--> the row template with {{Code}} {{Name}} {{Details}}
// {{Picture}} {{Amount}}.
QString PresentationInvoiceHtml(Books &books, int kind, int num, const QString &templateText,
                                const QString &pictureFolder = QString());
// The rich-text document of a filled template, right to left in Arabic.
void PreparePresentationDocument(Books &books, const QString &html, QTextDocument *doc);
// Renders it with the rich-text document to a PDF file; false with *error
// when the template cannot be read, the invoice cannot be printed or the
// file cannot be written.
bool WritePresentationPdf(Books &books, int kind, int num, const QString &templateFile, const QString &pdfFile,
                          QString *error);

} // namespace orv
