#pragma once

#include "posting/StockRecords.h"

#include <QString>
#include <QStringList>
#include <QVector>

namespace orv {

class Books;

// What the gold card and the metal card share with the tests: their fixed
// lists (source texts, index = stored value), the record New starts from,
// and the fields their change check compares.

QStringList goldKindNames(); // "Stock Item", "Product Item"
QStringList goldWageTypeNames(); // "Per gram", "Per unit"
QStringList itemClassNames(); // "Diamond" .. "Sterling Silver"
// PrintType, Clarity and Color; index 0 is the empty text.
QStringList itemShapeNames();
QStringList clarityNames();
QStringList colourNames();
// Shown on the identification page only, never stored.
QStringList polishGradeNames();
QStringList certificateLabNames();

// A row of a small named table (stone shapes, product classes) as a list
// shows it: the Arabic name under the Arabic interface, else the English
// one, each falling back on the other when empty.
struct NamedChoice {
    int Seq = 0;
    QString Name;
};
QVector<NamedChoice> ShapeChoices(Books &books);
QVector<NamedChoice> ProductClassChoices(Books &books);

// New on the gold card: a cleared record in the product cost currency, on
// the first carat and wage type.
TGoldRec NewGoldCardRecord(Books &books);

// The change check before navigation and closing: code, class, wage type,
// supplier, carat, names, remarks, sale wage, cost currency and inactive flag.
bool GoldCardChanged(const TGoldRec &shown, const TGoldRec &stored);
// Code, carat price, names, shape, remarks and inactive flag.
bool ItemCardChanged(const TDiamondRec &shown, const TDiamondRec &stored);

// The last purchase price in the main currency at today's rate of its
// currency; the card shows it only when that currency is not the first.
double LocalLastPurchasePrice(Books &books, const TDiamondRec &rec);

} // namespace orv
