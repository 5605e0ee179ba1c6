#pragma once

#include <QDate>
#include <QString>

namespace orv {

class Books;

// The letter a product kind's codes begin with (TProdKind order): D, G, W, T,
// P; a null character for a value outside 0..4.
QChar ProductKindLetter(int kind);

// The code prefix of new products of a kind and class: the kind's letter and
// the class's (FileProdClass) Prefix in upper case. A class of 0 or less, or
// one that does not exist, adds nothing. Empty for a kind outside 0..4.
QString ProductCodePrefix(Books &books, int kind, int classSeq);

// What F7 in a product code field proposes for a prefix: the prefix followed
// by the number after the greatest number that follows the prefix in an
// existing FilePrd code (of finished products and those under
// construction alike, as codes are unique over both), in the same width:
// DR0007 and DR0012 give DR0013. Codes whose text after the prefix is not
// all digits belong to other prefixes (DRA0005 is not a DR code). Prefix and
// codes compare without case. prefix + "0001" when no code has the prefix.
// Empty when the books are closed or the code would not fit FilePrd.Code.
QString NextProductCode(Books &books, const QString &prefix);

// "Auto &Code" of the product card: with a loaded product (loadedSeq above
// 0) whose code field is not empty, refuses with "Product code should be
// empty."; otherwise *code becomes NextProductCode of the kind and class
// prefix. False when nothing was proposed.
bool AutoProductCode(Books &books, int kind, int classSeq, int loadedSeq, const QString &typedCode, QString *code);

// The barcode F7 proposes on a date: the year's last digit, the month and the
// day in two digits each, and a two-digit counter from 01, the first that no
// product's BarCode holds; past 99 the counter is 100, unchecked. Empty when
// the books are closed or the date is not valid.
QString NextBarcode(Books &books, const QDate &date);

} // namespace orv
