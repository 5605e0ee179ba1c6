#pragma once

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

struct InventoryCriteria {
    InventoryItems items = InventoryItems::Product;
    int item = 0;          // Seq of the one item to show; 0 every item
    bool allStores = true; // "All Stores"
    QVector<bool> stores;  // the checked stores, index 0 the first store
    std::array<bool, 3> prices{true, true, true};
    std::array<bool, ioCount> options{true, true, true, true, true, true, true, true};
};

// The store list of the window: the settings' stores in use.
QStringList inventoryStoreNames(Books &books);

void DeclareInventory(Books &books, const InventoryCriteria &c, TNordaRep *rep);

// The closing row's figures: pieces in stock and their value in the
// product cost currency (0 for gold and diamond items).
struct InventoryTotals {
    double quantity = 0;
    double value = 0;
};
InventoryTotals FillInventory(Books &books, const InventoryCriteria &c, TNordaRep *rep);

} // namespace orv
