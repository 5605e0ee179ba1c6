#pragma once

#include <QDate>
#include <QStringList>
#include <array>

namespace orv {

class Books;
class TNordaRep;

// "Products Movement": what happened to one product, or to every product
// that passes the filters: its hand-out, stones, workshop records, merges
// and invoice lines, with its totals, cost and profit.

// The "Instructions" list by item index.
enum ProductInstruction { piAll, piCreateGoldItem, piStones, piChangeSize, piPolish, piExpense, piMerge, piCount };
QStringList productInstructionCaptions();
// The "Movements" list: "All Movements", then the nine invoice kinds.
constexpr int kProductMoveCount = 10;
QStringList productMovementCaptions();
// The "Display Options" list.
enum ProductDisplay {
    pdVoucher, pdAccount, pdWeight, pdQuantity, pdRemarks, pdCurrency, pdRate, pdTotals, pdWage, pdDiamond, pdCost,
    pdProfit, pdStock, pdCount
};
QStringList productDisplayCaptions();
// "Yes", "No", "Both".
enum TriState { tsYes, tsNo, tsBoth };

// Popup menus: "Movement" on a document row, "Card" on a product heading.
constexpr int kProductMovementMenu = 1;
constexpr int kProductCardMenu = 2;
// "Kind :" past the five product kinds, and "Carat :" past the carats.
constexpr int kAllChoice = -1;

struct ProductMovementCriteria {
    int product = 0; // Seq of a finished product; 0 every product that passes
    int kind = kAllChoice;
    int type = kAllChoice; // product class; kAllChoice any
    int carat = kAllChoice;
    bool weightOn = false;
    double weightFrom = 0, weightTo = 0;
    int sold = tsBoth;
    int deleted = tsBoth;
    int account = 0;
    QDate begin, end;
    bool soldPriceOn = false;
    double soldPriceFrom = 0, soldPriceTo = 0;
    bool inputOn = false;
    QDate inputBegin, inputEnd;
    std::array<bool, piCount> instructions{true, true, true, true, true, true, true};
    std::array<bool, kProductMoveCount> moves{true, true, true, true, true, true, true, true, true, true};
    std::array<bool, pdCount> display{true, true, true, true, true, true, true, true, true, true, true, true, true};

    bool instruction(ProductInstruction i) const { return instructions[piAll] || instructions[size_t(i)]; }
    bool show(ProductDisplay d) const { return display[size_t(d)]; }
};

// The four dates from the books' first and last dates.
void ProductMovementDefaults(Books &books, ProductMovementCriteria *c);
QString ProductMovementRefusal(Books &books, const ProductMovementCriteria &c);
void DeclareProductMovement(Books &books, const ProductMovementCriteria &c, TNordaRep *rep);
void FillProductMovement(Books &books, const ProductMovementCriteria &c, TNordaRep *rep);

// The source of a row (the two fields after the thirteen columns), or of a
// heading row the product's code with kind 102.
struct ProductMovementSource {
    int kind = 0;
    QString key;
};
ProductMovementSource ProductMovementSourceOf(const QString &lineText, int lineKind);

} // namespace orv
