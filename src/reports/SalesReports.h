#pragma once

#include <QDate>
#include <QStringList>
#include <array>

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
// The refusal of a period that ends before it begins; empty when sound.
QString GoldSalesRefusal(Books &books, const GoldSalesCriteria &c);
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
// With "Date Check", the refusal of a period that ends before it begins.
QString CustomerProductsRefusal(Books &books, const CustomerProductsCriteria &c);
void DeclareCustomerProducts(Books &books, const CustomerProductsCriteria &c, TNordaRep *rep);
void FillCustomerProducts(Books &books, const CustomerProductsCriteria &c, TNordaRep *rep);

} // namespace orv

namespace orv {

// Popup of the gold buy rows ("Movement": the entry behind the row).
constexpr int kGoldBuyMenu = 2;

// "Gold Buy Report": gold bought and sold through invoices and gold
// payments, with the net result per main carat.
struct GoldBuyCriteria {
    QDate begin, end;
    int carat = 0; // offered by the window, not used by the report
};
void GoldBuyDefaults(Books &books, GoldBuyCriteria *c);
QString GoldBuyRefusal(Books &books, const GoldBuyCriteria &c);
void DeclareGoldBuy(Books &books, const GoldBuyCriteria &c, TNordaRep *rep);
// The net fine gold and value over the rows.
struct GoldBuyTotals {
    double fine = 0, value = 0;
};
GoldBuyTotals FillGoldBuy(Books &books, const GoldBuyCriteria &c, TNordaRep *rep);
// The entry number a row carries (0 none).
int GoldBuyRowEntry(const QString &lineText);

} // namespace orv
