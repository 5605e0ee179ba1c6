#pragma once

#include <QDate>
#include <QStringList>
#include <array>

namespace orv {

class Books;
class TNordaRep;

// The gold movement (one gold card) and the diamond movement (one diamond,
// gem or metal card): the window "Gold Movement" / "Diamond Movement" in
// its two modes.

// The movement list by item index: "All Movements", the nine invoice kinds,
// then "Setting" (diamond) or "Payment" and "Merge" (gold).
enum ItemMoveOption { imAll = 0, imFirstKind = 1, imExtra = 10, imMerge = 11, imCount = 12 };
QStringList itemMovementCaptions(bool gold);
// The display list: "Cost", "Balance Movement" (kept with the criteria).
QStringList itemMovementDisplayCaptions();

// Popup menu of a row that opens its source document.
constexpr int kItemMovementMenu = 1;

struct ItemMovementCriteria {
    bool gold = true;
    int item = 0;    // FileGld or FileDmd Seq
    int account = 0; // 0 all accounts
    QDate begin, end;
    std::array<bool, imCount> moves{true, true, true, true, true, true, true, true, true, true, true, true};
    std::array<bool, 2> display{true, true};

    bool move(int option) const { return moves[size_t(imAll)] || moves[size_t(option)]; }
};

// The books' first and last dates.
void ItemMovementDefaults(Books &books, ItemMovementCriteria *c);
// "The end date is before the begin date."; empty when the report may run.
QString ItemMovementRefusal(Books &books, const ItemMovementCriteria &c);
void DeclareItemMovement(Books &books, const ItemMovementCriteria &c, TNordaRep *rep);
// Gathers the rows in date order with the running balance, then the closing rows.
void FillItemMovement(Books &books, const ItemMovementCriteria &c, TNordaRep *rep);

// The source of a row: the open-document kind and key; kind 0 for none.
struct MovementSource {
    int kind = 0;
    QString key;
};
MovementSource ItemMovementSourceOf(const QString &lineText);

} // namespace orv
