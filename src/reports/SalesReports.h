#pragma once

#include <QDate>
#include <QStringList>

namespace orv {

class Books;
class TNordaRep;

// "Product Sales Report (Gold)": the sold gold pieces by class or supplier
// and by the first two carats.
struct GoldSalesCriteria {
    QDate begin, end;
    bool bySupplier = false; // "Kind :" "By Supplier"; else "By Type"
};
void GoldSalesDefaults(Books &books, GoldSalesCriteria *c);
void DeclareGoldSales(Books &books, const GoldSalesCriteria &c, TNordaRep *rep);
void FillGoldSales(Books &books, const GoldSalesCriteria &c, TNordaRep *rep);

// Popup of the customer products' rows ("Product Card", "Account Statement").
constexpr int kCustomerProductsMenu = 1;

// "Customer Products Report": the sold pieces of one customer or of all.
enum CustomerProductsField { cpKind, cpCarat, cpType, cpWeight, cpSoldPrice, cpDate, cpReference, cpCustomer, cpName,
                             cpPicture, cpCount };
QStringList customerProductsFieldCaptions();
struct CustomerProductsCriteria {
    int customer = 0; // Seq; 0 every customer
    bool dateCheck = false;
    QDate begin, end;
    std::array<bool, cpCount> fields{true, true, true, true, true, true, true, true, true, true};
    QString programFolder; // where the pictures' local copies live; empty the program's own
};
void CustomerProductsDefaults(Books &books, CustomerProductsCriteria *c);
void DeclareCustomerProducts(Books &books, const CustomerProductsCriteria &c, TNordaRep *rep);
void FillCustomerProducts(Books &books, const CustomerProductsCriteria &c, TNordaRep *rep);

} // namespace orv
