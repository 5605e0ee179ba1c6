#pragma once

// Workshop records as the workshop documents store them, written straight
// into their tables for the reports' tests: one place to swap for the
// documents' own saves.

#include "store/Codecs.h"
#include "store/Cursor.h"

#include <QDate>
#include <QVariantMap>

namespace orv::test {

// One row of `table` with the given fields; its Seq, 0 when refused.
inline int insertRow(Database &db, const QString &table, const QVariantMap &fields)
{
    Cursor c(db, table);
    if (!c.open() || !c.insert())
        return 0;
    for (auto it = fields.cbegin(); it != fields.cend(); ++it)
        if (!c.setValue(it.key(), it.value()))
            return 0;
    return c.post() ? c.asInt(QStringLiteral("Seq")) : 0;
}

// Changes fields of the row `seq` of `table`, as a workshop save would.
inline bool updateRow(Database &db, const QString &table, int seq, const QVariantMap &fields)
{
    Cursor c(db, table);
    if (!c.open() || !c.findKey({seq}) || !c.edit())
        return false;
    for (auto it = fields.cbegin(); it != fields.cend(); ++it)
        if (!c.setValue(it.key(), it.value()))
            return false;
    return c.post();
}

inline double day(int y, int m, int d)
{
    return toDateTimeDouble(QDate(y, m, d));
}

// A FileSCh record: type 0 "Change Size" .. 4 "Priantage", on a product
// and/or taking its gold from a gold card.
struct WorkshopRecord {
    int type = 0;
    int num = 1;
    double date = 0;
    int product = 0;
    int worker = 0;
    int gold = 0;
    double before = 0, after = 0, wage = 0, rate = 1;
};
inline int addWorkshopRecord(Database &db, const WorkshopRecord &r)
{
    return insertRow(db, QStringLiteral("FileSCh"),
                     {{QStringLiteral("AType"), r.type},     {QStringLiteral("Num"), r.num},
                      {QStringLiteral("Date"), r.date},      {QStringLiteral("BefChange"), r.before},
                      {QStringLiteral("AftChange"), r.after}, {QStringLiteral("Wage"), r.wage},
                      {QStringLiteral("ItemSeq"), r.product}, {QStringLiteral("AccSeq"), r.worker},
                      {QStringLiteral("Cur"), 0},            {QStringLiteral("Rate"), r.rate},
                      {QStringLiteral("GoldSeq"), r.gold},   {QStringLiteral("ProdRate"), 1}});
}

// A FileMrge record: kind 1 "Gold + Product" takes `weight` from gold card
// `source` into product `destination`.
inline int addMerge(Database &db, int num, double date, int kind, int source, double weight, int destination,
                    double wage = 0)
{
    return insertRow(db, QStringLiteral("FileMrge"),
                     {{QStringLiteral("Num"), num},
                      {QStringLiteral("Kind"), kind},
                      {QStringLiteral("Date"), date},
                      {QStringLiteral("Rate"), 1},
                      {QStringLiteral("Source"), source},
                      {QStringLiteral("SrcWeight"), weight},
                      {QStringLiteral("Destination"), destination},
                      {QStringLiteral("Wage"), wage}});
}

// A stone line of a product's setting (FilePrdDmd), counted in the stock
// (Calc): given `oldWeight`, set `weight` once posted, `broken` of it into
// item `brokenItem`.
struct StoneLine {
    int product = 0;
    int item = 0;
    double date = 0;
    int setter = 0;
    double weight = 0, oldWeight = 0, price = 0;
    bool posted = false;
    double broken = 0;
    int brokenItem = 0;
};
inline int addStoneLine(Database &db, const StoneLine &l)
{
    return insertRow(db, QStringLiteral("FilePrdDmd"),
                     {{QStringLiteral("ProdSeq"), l.product},      {QStringLiteral("DiamSeq"), l.item},
                      {QStringLiteral("Date"), l.date},            {QStringLiteral("Setter"), l.setter},
                      {QStringLiteral("Weight"), l.weight},        {QStringLiteral("OldWeight"), l.oldWeight},
                      {QStringLiteral("Price"), l.price},          {QStringLiteral("Qty"), 1},
                      {QStringLiteral("OldQty"), 1},               {QStringLiteral("Calc"), true},
                      {QStringLiteral("Posted"), l.posted},        {QStringLiteral("BrokenWeight"), l.broken},
                      {QStringLiteral("BrokenItem"), l.brokenItem}});
}

} // namespace orv::test
