#pragma once

#include <QStringList>

namespace orv {

class Books;
class TNordaRep;

// "Gold Inventory": the finished gold pieces in stock by carat.
struct GoldInventoryCriteria {
    int productClass = 0; // 0 every class
};
void DeclareGoldInventory(Books &books, const GoldInventoryCriteria &c, TNordaRep *rep);
// False after "Error in read record." for a piece (the groups so far shown).
bool FillGoldInventory(Books &books, const GoldInventoryCriteria &c, TNordaRep *rep);

// Popup menus of the list window's rows.
constexpr int kGoldListMenu = 1;
constexpr int kItemsListMenu = 2;

// "Gold List" and "Items List" (the list window in gold and in item mode).
struct StockListCriteria {
    bool notAvailable = true; // "Not available items"
    bool showProducts = true; // "Show Products" (gold mode)
    int shape = 0;            // "Type :" of the item mode: a stone shape's Seq; 0 any
};
QStringList goldListOptionCaptions();  // "Not available items", "Show Products"
QStringList itemsListOptionCaptions(); // "Not available items"
void DeclareGoldList(Books &books, TNordaRep *rep);
void FillGoldList(Books &books, const StockListCriteria &c, TNordaRep *rep);
void DeclareItemsList(Books &books, TNordaRep *rep);
void FillItemsList(Books &books, const StockListCriteria &c, TNordaRep *rep);

} // namespace orv
