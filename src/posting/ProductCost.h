#pragma once

#include "StockRecords.h"

#include <QDate>
#include <QStringList>

#include <functional>

namespace orv {

class Books;

// Reads a product and prices it: a piece in stock at today's gold price,
// rates and (with the options) stone costs; a sold piece keeps its stored
// prices. Computes the gold weight, ExtrasTotal, Cost, WholePrice, Retail and
// DiamRate, and fills Stones. False, with the record untouched, when there
// is no product with that Seq.
bool ReadProduct(Books &books, TProdRec *rec, int seq);
// Spans a write of one product's own rows (its FilePrd row, its stones) in a
// transaction, so ReadProduct keeps what it read of the other products.
// Writes of products without one of these make it read every product again.
class OneProductWrite {
public:
    OneProductWrite(Books &books, int seq);
    ~OneProductWrite();
    OneProductWrite(const OneProductWrite &) = delete;
    OneProductWrite &operator=(const OneProductWrite &) = delete;

private:
    Books &m_books;
    int m_seq;
    bool m_wasCurrent;
};
// Every product whose UndCons is `underConstruction`, in the order of the
// FilePrd index `index`, priced as ReadProduct prices it, from one streamed
// read of the products and one of their stones: only the fields pricing
// needs and `fields` are read (the others stay as a new record has them).
// wanted(stored) chooses the products to price and hand to f, before any
// pricing; f returns false to stop. Neither may read the database while
// the rows come. False when the products cannot be read or f stopped.
bool ForEachPricedProduct(Books &books, bool underConstruction, const QString &index, const QStringList &fields,
                          const std::function<bool(const TProdRec &)> &wanted,
                          const std::function<bool(const TProdRec &)> &f);
// The main gold of a product in grams, from its stored fields.
double ProductGoldWeight(const Books &books, const TProdRec &p);
// Stores a product (insert when modify is false, then rec.Seq is the new
// key), normalised, with its FileProdHlp row; with packages, moves it between
// the package lists of its old and new PackSeq. "Please choose Carat",
// "Please choose type", "Please insert Code." refuse it.
bool SaveProduct(Books &books, TProdRec &rec, int seq, bool modify, bool packages);
// Modify of a product whose weights or wages a document changed: stored with
// the cost and prices a read works them out to (as ReadProduct), so the
// stored cost follows the change; package membership untouched.
bool SaveProductCosted(Books &books, TProdRec &rec);
// The stone lines of a product in LinkIdx order (at most 50), as stored.
QVector<TProdDmdRec> ReadProductStones(Books &books, int prodSeq);

// Package lists: nothing to do for package 0; a full package does not take
// the product.
bool AddProductToPackage(Books &books, int prodSeq, int packSeq);
bool RemoveProductFromPackage(Books &books, int prodSeq, int packSeq);

// Moving weighted average cost per unit of a diamond/metal item at a date,
// in the diamond currency, from its invoice lines up to that date.
double ItemCostAt(Books &books, int item, const QDate &date);
// Average purchase cost of a product at a date, in currency cur.
double ProductCost(Books &books, int product, int cur, const QDate &date);
// The whole stock at a date: gold priced at goldPrice per gram of the
// reporting carat (factor), values multiplied by multiplier.
TStockValues StockValuation(Books &books, const QDate &date, double goldPrice, double factor, int cur,
                            double multiplier);

} // namespace orv
