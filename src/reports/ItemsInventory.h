#pragma once

#include "ProductMovement.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVector>
#include <array>

namespace orv {

class Books;
class TNordaRep;

// "Items :" of "Items Inventory".
enum class InventoryItems { Gold = 0, Diamond = 1, Product = 2, UnderConstruction = 3 };
QStringList inventoryItemCaptions();
// The report options, by item index.
enum InventoryOption {
    ioDescription,
    ioStoresDetails,
    ioUnavailable,
    ioTotalOfItems,
    ioQuantities,
    ioReference,
    ioBarCode,
    ioType,
    ioCount
};
QStringList inventoryOptionCaptions();
// The price list: "Cost", "Whole Price", "Retail Price".
QStringList inventoryPriceCaptions();

// The filters other than the stores apply to products; the carat to gold
// items too.
struct InventoryCriteria {
    InventoryItems items = InventoryItems::Product;
    int item = 0;          // Seq of the one item to show; 0 every item
    bool allStores = true; // "All Stores"
    QVector<bool> stores;  // the checked stores, index 0 the first store
    std::array<bool, 3> prices{true, true, true};
    // "Unavailable Items" off: only what is in the chosen stores is listed.
    std::array<bool, ioCount> options{true, true, false, true, true, true, true, true};
    // Products entered into stock in the period. A piece entered before the
    // books begin counts as entered on their first day, one entered after
    // their last date on that last day: the books' span keeps every piece.
    QDate begin, end;     // invalid: open
    int currency = -1;    // the values' currency; -1 the settings' product cost currency
    int kind = kAllChoice; // TProdKind
    int productClass = 0;  // "Type :"; 0 any
    int watchBrand = kAllChoice; // with the kind "Watch"
    int carat = kAllChoice;
};

// The store list of the window: the settings' stores in use.
QStringList inventoryStoreNames(Books &books);

// The refusal of a period that ends before it begins; empty when sound.
QString InventoryRefusal(Books &books, const InventoryCriteria &c);
void DeclareInventory(Books &books, const InventoryCriteria &c, TNordaRep *rep);

// The closing row's figures: pieces in stock and their value in the
// product cost currency (0 for gold and diamond items).
struct InventoryTotals {
    double quantity = 0;
    double value = 0;
};
InventoryTotals FillInventory(Books &books, const InventoryCriteria &c, TNordaRep *rep);

} // namespace orv
