/*
 * Writes one invoice header and one line directly through cursors on FileInvH and FileInvD. The
 * line carries the header's Seq as InvSeq and repeats its kind, number, date, currency and rate.
 * Dates are stored as the double that toDateTimeDouble gives.
 */
#pragma once

#include "shell/Books.h"
#include "store/Codecs.h"
#include "store/Cursor.h"

#include <QDate>
#include <gtest/gtest.h>

namespace orv::test {

// A stored invoice (header and one line), as the invoice save leaves it;
// the line's Seq.
inline int storeInvoiceLine(Books &books, int number, int kind, int aType, int item, const QDate &date, double weight,
                            double price, int qty = 1, int cur = 0, double rate = 1, double totWage = 0)
{
    Cursor h(books.db(), QStringLiteral("FileInvH"));
    EXPECT_TRUE(h.open());
    EXPECT_TRUE(h.insert());
    h.setValue(QStringLiteral("Kind"), kind);
    h.setValue(QStringLiteral("Num"), number);
    h.setValue(QStringLiteral("Date"), toDateTimeDouble(date));
    h.setValue(QStringLiteral("Cur"), cur);
    h.setValue(QStringLiteral("Rate"), rate);
    EXPECT_TRUE(h.post()) << h.lastError().toStdString();
    // Read after post, when the stored header has its Seq, because the line must point at it.
    const int inv = h.asInt(QStringLiteral("Seq"));
    Cursor d(books.db(), QStringLiteral("FileInvD"));
    EXPECT_TRUE(d.open());
    EXPECT_TRUE(d.insert());
    d.setValue(QStringLiteral("InvSeq"), inv);
    d.setValue(QStringLiteral("Kind"), kind);
    d.setValue(QStringLiteral("Num"), number);
    d.setValue(QStringLiteral("Date"), toDateTimeDouble(date));
    d.setValue(QStringLiteral("AType"), aType);
    d.setValue(QStringLiteral("ProdSeq"), item);
    d.setValue(QStringLiteral("Qty"), qty);
    d.setValue(QStringLiteral("Weight"), weight);
    d.setValue(QStringLiteral("Price"), price);
    d.setValue(QStringLiteral("Cur"), cur);
    d.setValue(QStringLiteral("Rate"), rate);
    d.setValue(QStringLiteral("TotWage"), totWage);
    EXPECT_TRUE(d.post()) << d.lastError().toStdString();
    // The line's own Seq, for tests that refer to this line later.
    return d.asInt(QStringLiteral("Seq"));
}

} // namespace orv::test
