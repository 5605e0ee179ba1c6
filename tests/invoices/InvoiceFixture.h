/*
 * Shared fixture for the invoice tests. On top of ChartFixture it adds default accounts under main
 * account 4, three named stores and a set of stock cards, all committed in one posting unit. A
 * test builds a header with head and lines with line, saves with save, and compares dump results
 * taken before and after. The memo list keeps fields that invoices leave behind out of those
 * comparisons. AllAnswersPrompt is installed as the books' prompt, so tests can queue answers to
 * "to all" questions and read which ones were asked.
 */
#pragma once

#include "support/AuditTrailRows.h"
#include "invoices/Invoice.h"
#include "posting/Numbers.h"
#include "posting/PostingFixture.h"
#include "posting/Stock.h"
#include "store/Cursor.h"

#include <map>

namespace orv::test {

// A prompt that answers the "to all" question from its own queue.
class AllAnswersPrompt : public ScriptedPrompt {
public:
    // Answers are handed out first in, first out. Once the queue is empty, the ScriptedPrompt base
    // answers instead.
    void queueAll(Prompt::AllAnswer a) { m_all << a; }
    AllAnswer choiceToAll(const QString &text) override
    {
        toAll << text;
        if (m_all.isEmpty())
            return ScriptedPrompt::choiceToAll(text);
        return m_all.takeFirst();
    }
    QStringList toAll; // every "to all" question asked

private:
    QVector<AllAnswer> m_all;
};

// Every row of every table, in index order, without the fields listed.
using TableDump = std::map<QString, QVector<QVector<QVariant>>>;

// The standard chart plus the default accounts an invoice posts to (under
// main account 4), three stores, gold cards of 21 and 18 carats, a diamond
// card and three single pieces (gold, diamond, watch), each in stock.
class InvoiceFixture : public ChartFixture {
protected:
    void SetUp() override
    {
        ChartFixture::SetUp();
        if (IsSkipped() || HasFailure())
            return;
        // The prompt is installed before the saves below, and m_all is cleared at the end of
        // SetUp.
        books().setPrompt(m_all);
        account(QStringLiteral("4"), AccountKind::Main);
        // One account is made per named slot with codes counting up from 4101 under main account
        // 4. For example, slot 0 gets 4101 and slot 2 gets 4103.
        int code = 4101;
        for (int slot = 0; slot < kNamedDefaultAccounts; ++slot) {
            const int seq = account(QString::number(code++), AccountKind::Partial, QStringLiteral("4"));
            books().settings().block.setDefaultAccountAt(slot, seq);
        }
        books().settings().block.setDefaultAccount(DefaultAccount::Cash, cash);
        books().settings().StoresCount = 3;
        books().settings().block.setWeightDecimals(3);
        for (int s = 0; s < 3; ++s)
            books().settings().block.setStoreName(s, QStringLiteral("Store %1").arg(s + 1));
        ASSERT_TRUE(books().saveSettings());

        // All cards are written inside one posting unit and committed together. A failed begin or
        // commit stops SetUp.
        PostingUnit unit(books());
        ASSERT_EQ(unit.begin(), SaveStart::Started);
        g21 = goldCard(QStringLiteral("G21"), 1);
        g18 = goldCard(QStringLiteral("G18"), 2);
        TDiamondRec d;
        d.Code = QStringLiteral("D1");
        d.Name = QStringLiteral("Diamond");
        d.Price = 500;
        ASSERT_TRUE(SaveDiamond(books(), d, 0, false));
        // SaveDiamond fills d.Seq, which is read right after.
        d1 = d.Seq;
        pGold = product(QStringLiteral("P1"), TProdKind::pkGold, 1, 10);
        pDiamond = product(QStringLiteral("P2"), TProdKind::pkDiamond, 2, 4);
        pWatch = product(QStringLiteral("P3"), TProdKind::pkWatch, 0, 0);
        ASSERT_TRUE(unit.commit());
        m_all.clear();
    }

    int goldCard(const QString &code, int karat)
    {
        TGoldRec g;
        g.Code = code;
        g.Name = code;
        g.Karat = karat;
        EXPECT_TRUE(SaveGold(books(), g, 0, false));
        return g.Seq;
    }

    // A piece in stock, stored once more as read so that later saves of
    // it only change what the postings change.
    int product(const QString &code, TProdKind kind, int carat, double weight)
    {
        TProdRec p;
        p.Code = code;
        p.Name = code;
        p.Kind = int(kind);
        p.Carat = carat;
        p.Weight = weight;
        p.GoldWeight = weight;
        p.InvQty = 1;
        p.Handcraft = 20;
        EXPECT_TRUE(SaveProduct(books(), p, 0, false, false));
        TProdRec read;
        EXPECT_TRUE(ReadProduct(books(), &read, p.Seq));
        EXPECT_TRUE(SaveProduct(books(), read, p.Seq, true, false));
        // Its per-store row, as the first stock movement would add it.
        EXPECT_TRUE(SaveProductStock(books(), p.Seq, TProdStock()));
        return p.Seq;
    }

    // Returns the Seq of the account stored for a default slot.
    int def(DefaultAccount a) const { return m_books->settings().block.defaultAccount(a); }

    // A header as the window's New and kind rules leave it.
    TInvHeadRec head(InvoiceKind kind, InvItemsType items = InvItemsType::Gold)
    {
        TInvHeadRec h;
        h.Kind = int(kind);
        h.ItemsType = int(items);
        // The number comes from the books when the header is built, before anything is saved.
        h.Num = NextInvoiceNumber(books(), h.Kind);
        h.Date = toDateTimeDouble(QDate(2026, 3, 1));
        h.Rate = 1;
        h.Rate2 = 1;
        // Only kinds that make an entry get accounts. Other kinds keep the record's own values.
        if (InvoiceHasEntry(h.Kind)) {
            h.AccSeq = customer;
            h.InvAcc = DefaultInvoiceAccount(books(), h.Kind, h.ItemsType);
            h.CashAcc = cash;
            h.GDis_Acc = def(DefaultAccount::GoldDiscount);
            h.WDis_Acc = def(DefaultAccount::WageDiscount);
            // Kinds 0, 1 and 4 take the purchase discount account and every other kind takes the
            // sales one. For example, kind 2 gets SalesDiscount.
            h.DisAcc = h.Kind <= 1 || h.Kind == 4 ? def(DefaultAccount::PurchaseDiscount)
                                                  : def(DefaultAccount::SalesDiscount);
        }
        return h;
    }

    static TInvLineRec line(int item, double weight, double price, int qty = 1, double wage = 0, double gramPrice = 0)
    {
        TInvLineRec l;
        l.ProdSeq = item;
        l.Weight = weight;
        l.Price = price;
        l.Qty = qty;
        l.TotWage = wage;
        l.GramPrice = gramPrice;
        // Store 0 is the first of the three stores SetUp names.
        l.Store = 0;
        l.ToStore = -1;
        return l;
    }

    bool save(TInvHeadRec &h, const QVector<TInvLineRec> &lines, const QVector<TInvLineRec> &back = {},
              bool modify = false)
    {
        return SaveInvoice(books(), h, lines, back, modify);
    }

    // What the invoices remember of their items and do not take back when
    // deleted: last purchase price, supplier, sold-to information, cost and
    // the prices a product read reprices.
    TableDump dump()
    {
        // For each table, the fields blanked in every row before two dumps are compared.
        static const std::map<QString, QStringList> memo = {
            {QStringLiteral("FilePrd"),
             {QStringLiteral("Price"), QStringLiteral("Cost"), QStringLiteral("Retail"), QStringLiteral("CostType"),
              QStringLiteral("WageType"), QStringLiteral("OldProd"), QStringLiteral("Supplier"),
              QStringLiteral("Handcraft"), QStringLiteral("Cust"), QStringLiteral("CustName"),
              QStringLiteral("Date"), QStringLiteral("SoldPrice"), QStringLiteral("SoldCur"),
              QStringLiteral("SoldRate"), QStringLiteral("SoldLock"), QStringLiteral("DiamTotal"),
              QStringLiteral("WageSale"), QStringLiteral("RCost")}},
            {QStringLiteral("FileDmd"), {QStringLiteral("CostCur"), QStringLiteral("CostOpen")}},
            {QStringLiteral("FileItemDetails"), {QStringLiteral("LastPurchasePrice"), QStringLiteral("Cur")}},
            {QStringLiteral("FileGld"), {QStringLiteral("Price")}},
        };
        TableDump out;
        for (const QString &table : books().db().tables()) {
            // The audit trail keeps every change for good.
            if (isAuditTrailTable(table))
                continue;
            TableDef def;
            // A table with no dictionary entry or no index cannot be walked by index, so it is
            // left out.
            if (!books().db().dictionary(table, &def) || def.indexes.isEmpty())
                continue;
            // The first index fixes the row order, so two dumps line up row by row.
            Cursor c(books().db(), table, def.indexes.first().name);
            if (!c.open())
                continue;
            QVector<int> skip;
            if (auto it = memo.find(table); it != memo.end())
                for (const QString &f : it->second)
                    if (def.fieldIndex(f) >= 0)
                        skip << def.fieldIndex(f);
            auto &rows = out[table];
            for (bool on = c.first(); on; on = c.next()) {
                if (isAuditTrailRow(table, c))
                    continue;
                QVector<QVariant> row = c.currentRow();
                for (int f : skip)
                    row[f] = QVariant();
                rows << row;
            }
        }
        return out;
    }

    // The first difference between two dumps, for the failure message.
    static std::string firstDifference(const TableDump &a, const TableDump &b)
    {
        // Only a's tables are walked, so a table present only in b goes unreported. Rows are
        // compared in index order, field by field.
        for (const auto &[table, rows] : a) {
            auto it = b.find(table);
            if (it == b.end())
                return table.toStdString() + " missing";
            if (rows.size() != it->second.size())
                return table.toStdString() + ": " + std::to_string(rows.size()) + " rows, then "
                    + std::to_string(it->second.size());
            for (int r = 0; r < rows.size(); ++r)
                for (int f = 0; f < rows[r].size(); ++f)
                    if (rows[r][f] != it->second[r][f])
                        return table.toStdString() + " row " + std::to_string(r) + " field " + std::to_string(f)
                            + ": " + rows[r][f].toString().toStdString() + " then "
                            + it->second[r][f].toString().toStdString();
        }
        // Returned when no table, row count or field differs.
        return "same";
    }

    TProdRec prod(int seq)
    {
        TProdRec p;
        EXPECT_TRUE(ReadProduct(books(), &p, seq));
        return p;
    }
    TGoldRec goldRec(int seq)
    {
        TGoldRec g;
        EXPECT_TRUE(ReadGold(books(), seq, &g));
        return g;
    }
    TDiamondRec diamondRec(int seq)
    {
        TDiamondRec d;
        EXPECT_TRUE(ReadDiamond(books(), seq, &d));
        return d;
    }

    AllAnswersPrompt m_all;
    // Seqs of the cards made in SetUp. Each is 0 until SetUp assigns it.
    int g21 = 0, g18 = 0, d1 = 0, pGold = 0, pDiamond = 0, pWatch = 0;
};

} // namespace orv::test
