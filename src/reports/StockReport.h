#pragma once

#include "posting/StockRecords.h"

#include <QDate>

namespace orv {

class Books;
class TNordaRep;

struct StockReportCriteria {
    QDate begin, end; // end is the valuation date
    double goldPrice = 0; // one gram of the chosen carat
    double diamondRate = 0;
    int carat = 0;
    int currency = 0;
};

// The books' span, the default carat, today's sale price of carat 0 brought
// to it, the diamond rate at the end date and the product cost currency.
void StockReportDefaults(Books &books, StockReportCriteria *c);
// The gold price the window offers for a carat.
double StockReportGoldPrice(Books &books, int carat);

void DeclareStockReport(Books &books, const StockReportCriteria &c, TNordaRep *rep);
// The valuation, one row per kind of stock that has a value, and the
// totals row; the valuation is returned.
TStockValues FillStockReport(Books &books, const StockReportCriteria &c, TNordaRep *rep);

} // namespace orv
