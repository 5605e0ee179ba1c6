#pragma once

#include <QJsonObject>
#include <QString>

namespace orv {
class Books;
}

namespace orv::cli {

// The stock cards as documents of "orvanel-cli post": "gold" (gold card),
// "item" (metal and stone card) and "product". A card is found by its Code:
// modified when it exists, added otherwise. Members carry the record fields'
// names; what postings keep (balances, costs, sale state) cannot be given.
bool isStockDocument(const QString &document);
// The exit code: 0 saved, 1 refused (nothing written).
int postStockDocument(Books &books, const QJsonObject &doc);

} // namespace orv::cli
