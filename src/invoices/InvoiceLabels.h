#pragma once

#include "InvoiceInput.h"

#include <QString>
#include <QStringList>
#include <QVector>

class QPagedPaintDevice;

namespace orv {

class Books;

// One price label of a metal or stone item; an empty Code is a blank label.
struct ItemLabel {
    QString Brand, Name, Description, Clearance, Source, Code, Barcode;
    double Price = 0;
    int Decimals = 2; // of the item's currency
    bool blank() const { return Code.isEmpty(); }
    bool operator==(const ItemLabel &) const = default;
};

// The labels of an invoice's lines, as "BarCode" prints them: for every
// line with its print flag, a weight (else a count) not 0 and an item that
// reads as a metal or stone card, as many labels as that weight rounded up,
// each put before the previous one (the last line's come first); then
// `blanks` empty labels before them all, so printing starts at that
// position of the sheet. Lines of other items types give no label.
QVector<ItemLabel> InvoiceItemLabels(Books &books, const QVector<InvoiceLine> &lines, int itemsType, int blanks);

// The texts an SVG label template receives, in the places the product
// labels use: Var1 source, Var3 and Var4 the code, Var5 name, Var6
// description, Var7 clearance, Var8 customer price, Var14 brand.
QStringList ItemLabelTexts(const ItemLabel &label);

// Every label on its own page of the template's size (a blank label an
// empty page) on `device`, which must not be painted on yet. False with
// *error (translated) when the template cannot be read or filled.
bool PaintItemLabels(Books &books, const QString &templateFile, const QVector<ItemLabel> &labels,
                     QPagedPaintDevice *device, QString *error);

// The labels of every metal and stone line of a stored invoice to a PDF.
bool WriteInvoiceLabelsPdf(Books &books, int kind, int num, const QString &templateFile, int blanks,
                           const QString &pdfFile, QString *error);

} // namespace orv
