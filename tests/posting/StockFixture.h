/*
 * Builds on PostingFixture for stock tests. SetUp changes the books' settings, then saves and
 * reloads them so later posting reads the new values. A test that changes settings after SetUp
 * must call saveSettings in the same way. The helpers save gold cards, diamond cards and products
 * through the posting functions and return their Seq. rows and stockTables snapshot whole tables,
 * so a test can compare the stock before and after a change.
 */
#pragma once

#include "PostingFixture.h"
#include "posting/Stock.h"
#include "store/Cursor.h"
#include "support/StoredInvoices.h"

namespace orv::test {

// Posting books with three stores, weight decimals 3, a gold loss factor of
// 1.1, carat 21 selling at 50 a gram, and helpers to make cards, products
// and stored invoice lines.
class StockFixture : public PostingFixture {
protected:
    void SetUp() override
    {
        PostingFixture::SetUp();
        if (IsSkipped() || HasFailure())
            return;
        Settings &s = books().settings();
        s.StoresCount = 3;
        s.GoldLoss = 1.1;
        s.block.setWeightDecimals(3);
        // The carat is copied, its sale price changed, and it is written back with setCarat.
        CaratRecord c21 = s.block.carat(1);
        c21.salePrice = 50;
        s.block.setCarat(1, c21);
        saveSettings();
    }

    void saveSettings()
    {
        QString err;
        ASSERT_TRUE(books().settings().save(books().db(), books().dataPath(), &err)) << err.toStdString();
        // Reloading after the save makes books().settings() hold what was stored, not only what
        // was assigned in memory.
        ASSERT_TRUE(books().loadSettings(false, &err)) << err.toStdString();
    }

    int goldCard(const QString &code, double weight = 20, double wage = 100, int qty = 4)
    {
        TGoldRec g;
        g.Code = code;
        g.Karat = 1;
        g.Kind = int(GoldItemKind::ProductItem);
        g.WeightCur = weight;
        g.WageCur = wage;
        g.QtyCur = qty;
        // Each of stores 0..2 gets a quarter of the totals; with weight 20 each store holds 5, so
        // the stores sum to 15, not the card's 20. Quantity is 1 per store against a total of 4.
        for (int st = 0; st < 3; ++st) {
            g.WeightInvCur.set(st, weight / 4);
            g.WageInvCur.set(st, wage / 4);
            g.QtyInvCur.set(st, 1);
        }
        EXPECT_TRUE(SaveGold(books(), g, 0, false)) << allTexts();
        // Returns g.Seq as it stands after the save.
        return g.Seq;
    }

    int diamondCard(const QString &code, double balance = 10, double price = 100)
    {
        TDiamondRec d;
        d.Code = code;
        d.Price = price;
        d.CostCur = price;
        d.CurBal = balance;
        // Half the balance goes to store 0 and half to store 2; store 1 stays empty. A balance of
        // 10 gives 5 and 5.
        d.Inventory.set(0, balance / 2);
        d.Inventory.set(2, balance / 2);
        EXPECT_TRUE(SaveDiamond(books(), d, 0, false)) << allTexts();
        return d.Seq;
    }

    // Builds a carat-1 product with 10 grams of gold and one piece without saving it; product()
    // adjusts InvQty and saves it.
    TProdRec productRec(const QString &code, TProdKind kind)
    {
        TProdRec p;
        p.Code = code;
        p.Kind = int(kind);
        p.Carat = 1;
        p.GoldWeight = 10;
        p.GHGoldLess = 1;
        p.InvQty = 1;
        return p;
    }

    int product(const QString &code, TProdKind kind = TProdKind::pkGold, int qty = 1)
    {
        TProdRec p = productRec(code, kind);
        p.InvQty = qty;
        EXPECT_TRUE(SaveProduct(books(), p, 0, false, false)) << allTexts();
        return p.Seq;
    }

    // A stored invoice (header and one line), as the invoice save leaves it.
    int storeLine(int kind, int aType, int item, const QDate &date, double weight, double price, int qty = 1,
                  int cur = 0, double rate = 1, double totWage = 0)
    {
        // The pre-increment numbers stored invoices 1, 2, 3, and so on across one test.
        return storeInvoiceLine(books(), ++m_invoices, kind, aType, item, date, weight, price, qty, cur, rate, totWage);
    }

    // Every stored row of a table, in key order.
    QVector<Cursor::Row> rows(const char *table, const char *index = "SeqIdx")
    {
        QVector<Cursor::Row> out;
        Cursor c(books().db(), QLatin1String(table), QLatin1String(index));
        EXPECT_TRUE(c.open()) << table;
        for (bool on = c.first(); on; on = c.next())
            out << c.currentRow();
        return out;
    }

    QVector<QVector<Cursor::Row>> stockTables()
    {
        // FileGoldInv and FilePrdInv are read on their own item indexes; every other table uses
        // SeqIdx.
        return {rows("FileGld"), rows("FileGoldInv", "GoldIdx"), rows("FileDmd"), rows("FilePrd"),
                rows("FilePrdInv", "ProdIdx"), rows("FileProdHlp")};
    }

    // Joins every prompt message with '|' so failure output shows them on one line.
    std::string allTexts() const { return m_prompt.allTexts().join(QLatin1Char('|')).toStdString(); }

    int m_invoices = 0;
};

} // namespace orv::test
