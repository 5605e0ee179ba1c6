#pragma once

#include <QStringList>

namespace orv::cli {

// orvanel-cli report FOLDER invoice|invoices|certificate ...
bool isInvoiceReport(const QString &name);
int cmdInvoiceReport(const QStringList &args);

} // namespace orv::cli
