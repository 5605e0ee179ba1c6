#pragma once

#include "posting/InvoiceRecords.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>

namespace orv {

class Books;

// The documents the movement reports gather, read through a key range of
// each table's own index so that only the item's documents are touched.

// A workshop record (FileSCh): size change, polish, expense, repair,
// priantage.
struct WorkshopMove {
    int Seq = 0;
    int AType = 0;
    int Num = 0;
    double Date = 0;
    double BefChange = 0;
    double AftChange = 0;
    double Wage = 0;
    int ItemSeq = 0;
    int AccSeq = 0;
    int Cur = 0;
    double Rate = 0;
    int GoldSeq = 0;
    QString Remarks;
};

// A merge (FileMrge).
struct MergeMove {
    int Seq = 0;
    int Num = 0;
    int Kind = 0; // 0 "Product + Product", 1 "Gold + Product"
    double Date = 0;
    int Cur = 0;
    double Rate = 0;
    int Source = 0;
    double SrcWeight = 0;
    int Destination = 0;
    double Wage = 0;
    QString Remarks;
};

// FileSCh.AType names: "Change Size", "Polish", "Expense", "Repair", "Priantage".
QStringList workshopRecordNames();
// FilePay.AType names: "Payment to", "Receipt from".
QStringList paymentKindNames();

// Day counts of a date range, inclusive of both days.
struct DayRange {
    double first = 0;
    double last = 0; // the start of the day after the end
    static DayRange of(const QDate &begin, const QDate &end);
    bool contains(double day) const { return day >= first && day < last; }
};

// The records of one type that name a product (ProdIdx), in stored order.
QVector<WorkshopMove> workshopMovesOfProduct(Books &books, int type, int product);
// The records that take their gold from a gold card, within the days (GoldIdx).
QVector<WorkshopMove> workshopMovesOfGold(Books &books, int gold, const DayRange &days);
// The merges of a kind whose source is `source`, within the days (Source1Idx).
QVector<MergeMove> mergesFrom(Books &books, int kind, int source, const DayRange &days);
// The invoice lines of one item (ProdIdx: items type and item) within the
// days, in date order, streamed in one query; stored fields only: `fields`
// when named (the others stay 0), else every one. f returns false to stop
// and must not read the database while the lines come.
void forEachItemLine(Books &books, int itemsType, int item, const DayRange &days,
                     const std::function<bool(const TInvLineRec &)> &f, const QStringList &fields = {});

// A product's code and name as a movement row names it.
struct ProductName {
    QString code;
    QString text; // code, two blanks, name
    double setGemsDate = 0;
};
ProductName productName(Books &books, int seq);

} // namespace orv
