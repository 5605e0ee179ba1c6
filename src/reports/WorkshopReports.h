#pragma once

#include "ProductMovement.h"

#include <QDate>
#include <QStringList>
#include <array>

namespace orv {

class Books;
class TNordaRep;

// The product list reports: "New Items (Gold)", "New Items (Stones)" and
// "Product List Report".

// Row popups.
constexpr int kNewItemsMenu = 1;    // "Gold Hand Out"
constexpr int kStonesMenu = 1;      // "Setting Info...", "Product Card", "Setter Card"
constexpr int kProductListMenu = 1; // "Product Card", "Product Movement"

struct NewItemsCriteria {
    int worker = 0; // 0 all workers
    QDate begin, end;
    int carat = kAllChoice;
    int kind = kAllChoice;
    bool weightOn = false;
    double weightFrom = 0, weightTo = 0;
    bool oldProducts = false;
    bool includeProducts = false;
};
void NewItemsDefaults(Books &books, NewItemsCriteria *c);
QString NewItemsRefusal(Books &books, const NewItemsCriteria &c);
void DeclareNewItems(Books &books, const NewItemsCriteria &c, TNordaRep *rep);
void FillNewItems(Books &books, const NewItemsCriteria &c, TNordaRep *rep);

// "Posted :" choices.
enum PostedChoice { postedNo, postedYes, postedBoth };
struct StonesReportCriteria {
    int setter = 0; // 0 all setters
    QDate begin, end;
    int carat = kAllChoice;
    int posted = postedBoth;
    bool weightOn = false;
    double weightFrom = 0, weightTo = 0;
    bool details = false; // "Stones Details"
    int typesCount = 0;   // "Types Count :"
};
void StonesReportDefaults(Books &books, StonesReportCriteria *c);
QString StonesReportRefusal(Books &books, const StonesReportCriteria &c);
void DeclareStonesReport(Books &books, const StonesReportCriteria &c, TNordaRep *rep);
void FillStonesReport(Books &books, const StonesReportCriteria &c, TNordaRep *rep);

// The display list of the product list, in column order after "Code".
enum ProductListColumn {
    plCode, plKind, plCarat, plType, plWeight, plCost, plWage, plRetail, plQty, plReference, plHandOut, plSetting,
    plPolish, plDiamonds, plDiamondsCost, plPicture, plColumns
};
// "Kind", "Carat", "Type", "Weight", "Cost", "Wage", "Retail", "Qty",
// "Reference", "Sort by code", "Gold Hand Out", "Setting", "Polish",
// "Diamonds", "Diamonds Cost", "Picture".
enum ProductListDisplay {
    ldKind, ldCarat, ldType, ldWeight, ldCost, ldWage, ldRetail, ldQty, ldReference, ldSortByCode, ldHandOut,
    ldSetting, ldPolish, ldDiamonds, ldDiamondsCost, ldPicture, ldCount
};
QStringList productListDisplayCaptions();

struct ProductListCriteria {
    int kind = kAllChoice;
    int type = kAllChoice; // product class
    int watchBrand = kAllChoice;
    int carat = kAllChoice;
    int setter = 0;
    int worker = 0;
    int supplier = 0;
    bool weightOn = false;
    double weightFrom = 0, weightTo = 0;
    bool priceOn = false;
    double priceFrom = 0, priceTo = 0;
    bool notAvailable = false; // "Not available items"
    bool minusQuantity = false;
    bool fixedCostOnly = false;
    std::array<bool, ldCount> display{true, true, true, true, true, true, true, true, true, true,
                                      true, true, true, true, true, true};
    bool show(ProductListDisplay d) const { return display[size_t(d)]; }
};
void DeclareProductList(Books &books, const ProductListCriteria &c, TNordaRep *rep);
void FillProductList(Books &books, const ProductListCriteria &c, TNordaRep *rep);

// The product code of a row of these reports (its first field); empty for
// a closing row.
QString ProductListCodeOf(const QString &lineText);

} // namespace orv
