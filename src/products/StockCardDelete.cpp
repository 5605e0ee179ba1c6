#include "StockCardDelete.h"

#include "posting/InvoiceRecords.h"
#include "posting/Posting.h"
#include "posting/StockCursors.h"
#include "shell/Rights.h"
#include "store/Prompt.h"

namespace orv {

namespace {

// One probe of an index on its leading fields.
bool anyRow(Books &books, const char *table, const char *index, const QVariantList &key)
{
    Cursor c(books.db(), QLatin1String(table), QLatin1String(index));
    // A table that cannot be read keeps the card: nothing is deleted on a guess.
    if (!c.open())
        return true;
    return c.findKey(key);
}

bool invoiceLines(Books &books, InvItemsType type, int seq)
{
    return anyRow(books, "FileInvD", "ProdIdx", {int(type), seq});
}

void refuseWithMoves(Books &books)
{
    books.prompt().error(books.tr(QStringLiteral("This card cannot be deleted. there are moves")));
}

// Removes the row the cursor finds by key; a missing row is not an error.
bool removeIfThere(Cursor &c, int key)
{
    if (!c.isOpen())
        return false;
    return !c.findKey({key}) || c.remove();
}

bool removeCard(Books &books, int seq, int deleteRight, bool (*hasMoves)(Books &, int),
                bool (*removeRows)(StockCursors &, int))
{
    if (seq <= 0 || !requireRight(books, deleteRight))
        return false;
    if (hasMoves(books, seq)) {
        refuseWithMoves(books);
        return false;
    }
    if (!books.prompt().confirmation(books.tr(QStringLiteral("Are you sure Delete ?"))))
        return false;
    PostingUnit unit(books);
    if (unit.begin() != SaveStart::Started)
        return false;
    if (hasMoves(books, seq)) {
        unit.cancel();
        refuseWithMoves(books);
        return false;
    }
    if (!removeRows(books.extension<StockCursors>(), seq))
        return false;
    return unit.commit();
}

} // namespace

bool GoldCardHasMoves(Books &books, int seq)
{
    return invoiceLines(books, InvItemsType::Gold, seq) || anyRow(books, "FilePay", "GoldIdx", {seq});
}

bool ItemCardHasMoves(Books &books, int seq)
{
    // FilePrdDmd has no index on DiamSeq alone; CalcIdx leads with Calc, so
    // both of its values are probed.
    return anyRow(books, "FilePrdDmd", "CalcIdx", {false, seq}) || anyRow(books, "FilePrdDmd", "CalcIdx", {true, seq})
           || invoiceLines(books, InvItemsType::Diamond, seq);
}

bool DeleteGoldCard(Books &books, int seq)
{
    return removeCard(books, seq, right::deleteOf(right::GoldCard), GoldCardHasMoves, [](StockCursors &sc, int s) {
        Cursor &gold = sc.gold();
        return gold.isOpen() && gold.findKey({s}) && gold.remove() && removeIfThere(sc.goldInv(), s);
    });
}

bool DeleteItemCard(Books &books, int seq)
{
    // The details row goes with the card: left behind, its barcode would
    // still find the deleted item and refuse the barcode to every other one.
    return removeCard(books, seq, right::deleteOf(right::DiamondCard), ItemCardHasMoves, [](StockCursors &sc, int s) {
        Cursor &items = sc.diamonds();
        return items.isOpen() && items.findKey({s}) && items.remove() && removeIfThere(sc.details(), s);
    });
}

} // namespace orv
