#pragma once

#include <QStringList>

namespace orv::cli {

// orvanel-cli report FOLDER final-accounts|stock|inventory|gold-inventory|
// gold-list|items-list|product-sales|gold-sales|customer-products|gold-buy ...
bool isStockReport(const QString &name);
int cmdStockReport(const QStringList &args);

} // namespace orv::cli
