#pragma once

#include "posting/StockRecords.h"

#include <QString>
#include <QStringList>
#include <QVector>
#include <array>

namespace orv {

class Books;

// One stone line as the card shows it: the stored line, what the card reads
// of its item, and the line total (price x weight unless typed).
struct CardStone {
    TProdDmdRec line;
    int itemClass = 0; // ItemClass of the item card
    QString printName;
    QString grade; // clarity, and "  (colour)" when a colour is set
    double total = 0;
};

// A group of the stone summary: lines with the same item print name.
struct StoneGroup {
    QString printName;
    int qty = 0;
    double weight = 0;
    double price = 0; // per carat, of its first line
    QString grade;
};

// Rows of the expense grid and of the gold grid.
enum ExpenseRow { ExHandcraft, ExSetting, ExPolish, ExTax, ExOthers, kExpenseRows };
struct CardExpense {
    double amount = 0;
    double rate = 0;
    double total = 0;
    int account = 0; // rows ExHandcraft and ExSetting only
};
enum GoldRow { GoldMain, GoldSecond, GoldNet, kGoldRows };
struct CardGold {
    double loss = 1;
    double weight = 0;
    double price = 0;
    double total = 0;
};

// The gold product page: wages are shown per gram and per piece.
struct CardGoldPage {
    double weight = 0;
    double price = 0; // gram price
    double loss = 0;
    double gramWage = 0;
    double totalWage = 0;
    double others = 0;
    double retailWage = 0;
    double retailGramWage = 0;
    double goldRetail = 0;
    double percent = 0; // retail wage / total wage

    double chargedWeight() const { return weight * loss; }
};

// The product card's working copy of one product: the record, its stone
// lines, the grids and the figures computed from them and today's prices.
// The window edits these values and calls the operations below; every rule
// of the card lives here, so the command line and the tests see the same.
class ProductCard {
public:
    explicit ProductCard(Books &books);

    Books &books() { return m_books; }

    // New: a cleared record with the card's defaults. keepClass keeps the
    // chosen kind and class (the option "Clear product type after save" off).
    void startNew();
    // Load: the product priced as of today; false when there is none.
    bool load(int seq);
    bool hasLoaded() const { return m_loaded.Seq != 0; }
    const TProdRec &loaded() const { return m_loaded; }

    // What the window edits directly. After editing record fields that
    // enter a figure, call recalculate().
    TProdRec rec;
    QVector<CardStone> stones;
    std::array<CardExpense, kExpenseRows> expenses;
    std::array<CardGold, kGoldRows> gold;
    CardGoldPage goldPage;
    // Sale information: the price in the sale currency and in the main one.
    double soldPriceShown = 0;
    double soldPriceLocal = 0;

    // Figures.
    int diamondCount = 0;
    double diamondWeight = 0;
    double diamondCost = 0; // stored as DiamTotal
    double stonesCost = 0;  // solitaire lines
    double wholePrice = 0;
    double percent = 0;
    double localRetail = 0;

    // Recomputes the figures (nothing while no cost currency is chosen).
    void recalculate();
    // The retail price the main page shows.
    double mainRetail() const;
    // "Percent :" typed: retail = percent x cost.
    void setPercent(double value);

    // Edits with the card's arithmetic.
    // A stone line's item: its class and names; a line without a price takes
    // the item's carat price. False when the item cannot be read.
    bool setStoneItem(int row, int diamSeq);
    void setStoneWeight(int row, double weight);
    void setStonePrice(int row, double price);
    void setStoneQty(int row, int qty);
    // A typed total stays until the weight or price is typed again.
    void setStoneTotal(int row, double total);
    // Whether a stone line may be edited: not calculated by the workshop and
    // the piece in stock, not deleted and not unposted.
    bool stoneEditable(int row) const;
    bool stonesEditable() const;

    void setExpenseAmount(int row, double amount);
    void setExpenseRate(int row, double rate);
    // A typed total sets the rate from the amount.
    void setExpenseTotal(int row, double total);
    // Read-only rows: Handcraft once the goldsmith posting exists, Setting
    // once the stones out posting exists, Polish and Others while unposting
    // is offered.
    bool expenseEditable(int row) const;

    void setGoldWeight(int row, double weight);
    void setGoldPrice(int row, double price);
    // A typed total sets the gram price (whole number) and recomputes.
    void setGoldTotal(int row, double total);
    void setGoldLoss(int row, double loss);
    // A carat change prices the main gold line (or the gold page) anew.
    void setCarat(int carat);

    // Gold page edits.
    void setGramWage(double v);
    void setTotalWage(double v);
    void setRetailGramWage(double v);
    void setRetailWage(double v);

    // The cost currency of the three lists; with a product cost currency
    // other than the first it carries the wage currencies along.
    void setCostCurrency(int cur);

    // The groups of the stone summary (at most five).
    QVector<StoneGroup> summaryGroups() const;
    // Var0..Var18 of the label.
    QStringList labelTexts() const;

    // Whether "Unpost" is offered: a stones out posting and a single piece.
    bool unpostOffered() const;
    // "Check sold or deleted" for a piece both sold and deleted; otherwise
    // the postings are cleared and the piece is under construction again, in
    // the card (stored by the next Modify).
    bool unpost();

    // The fields the change check compares differ from the loaded product
    // (or from a new card's defaults).
    bool changed() const;

    // Add (modify false) or Modify: fills the record from the grids and
    // stores it with its stone lines through StoreProductCard. The card keeps
    // what was typed when the store fails.
    bool store(bool modify);

private:
    void fillFromRecord();
    void readStoneItem(CardStone &s);
    void lineTotal(CardStone &s) const;
    void goldRowTotal(int row);
    void fillRecord();
    double todaysCaratPrice(int carat) const;
    double rateToday(int cur) const;
    bool isDiamondOrWatch() const;
    bool isGold() const;

    Books &m_books;
    TProdRec m_loaded;
    TProdRec m_fresh; // a new card's record, for its change check
    bool m_started = false;
};

// The product with this serial number (SN), 0 when none.
int ProductBySerial(Books &books, const QString &serial);

// Var0..Var18 of the label of a stored product, as its card fills them.
QStringList ProductLabelTexts(Books &books, int productSeq);

// Delete of a product card: the Delete right, no workshop posting, no
// setting or size-change record and no invoice line referring to it, then
// "Are you sure Delete ?" and, in one transaction, its stone lines, search
// row, stock row, package slot and the product itself.
bool DeleteProductCard(Books &books, int seq);

} // namespace orv
