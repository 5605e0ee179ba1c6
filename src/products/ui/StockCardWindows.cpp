/*
 * Binds the GoldCard and ItemCard document kinds to openers that open the gold or diamond card,
 * reading the key as a code; the lambdas hold the shell by reference.
 */
#include "StockCardWindows.h"

#include "DiamondCardF.h"
#include "GoldCardF.h"
#include "posting/OpenDocument.h"

namespace orv {

void registerStockCardWindows(Shell &shell)
{
    SetDocumentOpener(shell.books, DocumentKind::GoldCard,
                      [&shell](const QVariant &key) { openGoldCard(shell, key.toString()); });
    SetDocumentOpener(shell.books, DocumentKind::ItemCard,
                      [&shell](const QVariant &key) { openDiamondCard(shell, key.toString()); });
}

} // namespace orv
