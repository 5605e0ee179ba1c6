#pragma once

#include "posting/StockRecords.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVector>

namespace orv {

class Books;

// The certificate of a sold piece: its FilePrintH row and FilePrint rows
// under one print serial, then an HTML template filled from them.

// The printout's header (FilePrintH) and content rows (FilePrint).
struct CertificateHeader {
    int Serial = 0;
    QString ACustName, ECustName, AProdKind, EProdKind, ProdCode;
    double Price = 0, Discount = 0, NetPrice = 0, Sol_Price = 0, Set_Price = 0;
    QDate Date;
    QString ACur, ECur, Photo;
};
struct CertificateRow {
    QString AContent, EContent;
    int Count = 0;
    double Weight = 0;
    QString AUnit, EUnit, Notes;
};

struct CertificateOptions {
    bool english = true;    // class names untranslated
    bool mergeShape = false; // one group per shape, whatever the grade and price
    int serial = 1;          // the print job: earlier rows of it are replaced
};

// At most ten stone groups: lines that find neither a group nor a free one
// are left out.
constexpr int kCertificateGroups = 10;

// Builds and stores the printout of `prod` (as the caller prepared it: its
// sale currency, price and customer) in one transaction. A piece with a
// solitaire asks "Please enter stone price" (input "Stone Price"); a
// cancelled question stops (false). A stone line whose item cannot be read
// shows "Error in read record." and is left out.
bool BuildCertificate(Books &books, const TProdRec &prod, const CertificateOptions &options,
                      CertificateHeader *header = nullptr, QVector<CertificateRow> *rows = nullptr);
// The stored rows of a serial.
bool ReadCertificate(Books &books, int serial, CertificateHeader *header, QVector<CertificateRow> *rows);

// The certificate template filled with escaped values: {{dir}}, the header
// fields by their stored names ({{ProdCode}}, {{ECustName}}, {{Price}} ...),
// {{Photo}} (an image when the file exists), captions {{L:Caption}}, and
// the rows between <!--ROW--> and <!--/ROW--> with {{AContent}},
// {{EContent}}, {{Count}}, {{Weight}}, {{AUnit}}, {{EUnit}}, {{Notes}}.
QString CertificateHtml(Books &books, const CertificateHeader &header, const QVector<CertificateRow> &rows,
                        const QString &templateText);

// The sold pieces of an invoice, each product line's piece with its price
// converted into the invoice currency, as the invoice's "Print" prepares them.
QVector<TProdRec> InvoiceCertificatePieces(Books &books, int invoiceSeq);

// The certificates of every piece of the invoice, one a page, as one HTML
// text; empty with *error when there is no such invoice or no product, or
// a solitaire's price question was cancelled.
QString InvoiceCertificatesHtml(Books &books, int kind, int num, const QString &templateText, QString *error);

// Every piece of the invoice on its own page of one PDF; false with *error
// when the template cannot be read, the invoice has no product or the file
// cannot be written.
bool WriteInvoiceCertificatesPdf(Books &books, int kind, int num, const QString &templateFile,
                                 const QString &pdfFile, QString *error);

} // namespace orv
