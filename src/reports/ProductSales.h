#pragma once

#include <QDate>
#include <QString>

namespace orv {

class Books;
class TNordaRep;

// Popup of every line ("Item Card", "Item Movement", "Movement").
constexpr int kProductSalesMenu = 1;

struct ProductSalesCriteria {
    QDate begin, end;
    int supplier = 0; // Seq; 0 every supplier
    bool byWeight = false;
    double weightFrom = 0, weightTo = 0;
    int productClass = 0; // 0 every class
};

void ProductSalesDefaults(Books &books, ProductSalesCriteria *c);
// The refusal of a period that ends before it begins; empty when sound.
QString ProductSalesRefusal(Books &books, const ProductSalesCriteria &c);
void DeclareProductSales(Books &books, const ProductSalesCriteria &c, TNordaRep *rep);

// The sums of the closing row: sales lines add, return lines subtract; in
// the product cost currency and in the main currency.
struct ProductSalesTotals {
    double quantity = 0, weight = 0, cost = 0, sale = 0, mainCost = 0, mainSale = 0;
};
ProductSalesTotals FillProductSales(Books &books, const ProductSalesCriteria &c, TNordaRep *rep);

// The invoice line a row stands for (its hidden InvSeq and product code).
int ProductSalesRowInvoice(const QString &lineText);

} // namespace orv
