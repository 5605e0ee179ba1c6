#pragma once

namespace orv {

class Books;

// Whether a card has moves that keep it: a gold card named by an invoice
// line of the gold kind or by a payment; a metal card used by a product
// stone line or named by an invoice line of the item kind. Each is an
// indexed look-up (FileInvD ProdIdx, FilePay GoldIdx, FilePrdDmd CalcIdx).
bool GoldCardHasMoves(Books &books, int seq);
bool ItemCardHasMoves(Books &books, int seq);

// Delete on the gold and the metal card: the Delete right, "This card
// cannot be deleted. there are moves" for a card with moves, then "Are you
// sure Delete ?" and, in one transaction, the card with its per-store row
// (gold) or its details row (metal). The moves are looked at again inside
// the transaction, so a line another station posted meanwhile still keeps
// the card. False when nothing was deleted.
bool DeleteGoldCard(Books &books, int seq);
bool DeleteItemCard(Books &books, int seq);

} // namespace orv
