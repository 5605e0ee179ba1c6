/*
 * Generates synthetic books with stock and checks them against the documents that produced them.
 * smallStockBook fixes the sizes and seed. The consistency test compares counts with table rows
 * and rebuilds account balances to match the posted ones. It checks that every entry balances,
 * then recomputes each card's weight or quantity, in total and per store, from invoice lines, gold
 * payments, merges and set stones. Other tests regenerate in a second folder from the same seed
 * and compare table dumps, and confirm that default stock options write no stock.
 */
#include "invoices/Invoice.h"
#include "posting/Numbers.h"
#include "posting/Payment.h"
#include "posting/PostingFixture.h"
#include "posting/Stock.h"
#include "synthetic/SyntheticBooks.h"
#include "store/Cursor.h"

#include <map>
#include <set>

namespace orv {
namespace {

using test::Balances;

GenerateOptions smallStockBook(quint32 seed, int documents = 150)
{
    GenerateOptions o;
    o.accounts = 30;
    o.entries = 40;
    o.seed = seed;
    o.year = 2026;
    o.stock.goldCards = 6;
    o.stock.itemCards = 8;
    o.stock.products = 15;
    o.stock.documents = documents;
    return o;
}

bool incoming(int kind)
{
    return kind == int(InvoiceKind::Purchase) || kind == int(InvoiceKind::SalesReturn) || kind == int(InvoiceKind::In)
        || kind == int(InvoiceKind::StockInvoice);
}

// Each stored row of the tables a generation writes, in key order.
using Dump = std::map<QString, QVector<Cursor::Row>>;
// Tables without a dictionary or an index are skipped, so a backend lacking one still yields a
// dump; rows come in the order of each table's first index.
Dump dumpStock(Books &books)
{
    Dump out;
    for (const char *table : {"FileAcc", "FileEnt", "FileInvH", "FileInvD", "FilePay", "FileGld", "FileGoldInv",
                              "FileDmd", "FileItemDetails", "FilePrd", "FilePrdInv", "FilePrdDmd"}) {
        TableDef def;
        const QString name = QLatin1String(table);
        if (!books.db().dictionary(name, &def) || def.indexes.isEmpty())
            continue;
        Cursor c(books.db(), name, def.indexes.first().name);
        if (!c.open())
            continue;
        for (bool on = c.first(); on; on = c.next())
            out[name] << c.currentRow();
    }
    return out;
}

class SyntheticStockTest : public test::PostingFixture {
protected:
    GenerateResult generate(Books &books, const GenerateOptions &o)
    {
        GenerateResult r;
        QString err;
        EXPECT_TRUE(GenerateBooks(books, o, &r, &err)) << err.toStdString();
        return r;
    }

    std::map<int, Balances> balances()
    {
        // Keyed by account Seq, so two reads compare account by account.
        std::map<int, Balances> out;
        Cursor c(books().db(), QStringLiteral("FileAcc"));
        EXPECT_TRUE(c.open());
        for (bool on = c.first(); on; on = c.next()) {
            const TAccRec a = accountFromCursor(c);
            out[a.Seq] = Balances::of(a);
        }
        return out;
    }
};

// Cards, balances and entries agree with the documents that made them.
TEST_P(SyntheticStockTest, GeneratedStockBookIsConsistent)
{
    const GenerateResult r = generate(books(), smallStockBook(3));
    const GenerateStockResult &st = r.stock;
    EXPECT_EQ(st.goldCards, 6);
    EXPECT_EQ(st.itemCards, 8);
    EXPECT_GT(st.products, 15) << "purchases add pieces";
    // One opening stock invoice each for gold, items and products.
    EXPECT_EQ(st.invoices[int(InvoiceKind::StockInvoice)], 3) << "gold, items and products opening";
    for (InvoiceKind k : {InvoiceKind::Purchase, InvoiceKind::PurchaseReturn, InvoiceKind::Sales,
                          InvoiceKind::SalesReturn, InvoiceKind::Transfer})
        EXPECT_GT(st.invoices[int(k)], 0) << InvoiceKindName(int(k)).toStdString();
    EXPECT_GT(st.payments, st.goldPayments);
    EXPECT_GT(st.goldPayments, 0);
    EXPECT_EQ(books().db().rowCount(QStringLiteral("FileInvH")), st.totalInvoices());
    EXPECT_EQ(books().db().rowCount(QStringLiteral("FileInvD")), st.invoiceLines);
    EXPECT_EQ(books().db().rowCount(QStringLiteral("FilePay")), st.payments);
    EXPECT_GT(st.workshopDocuments, 0);
    EXPECT_GT(books().db().rowCount(QStringLiteral("FileSCh")), 0);

    // Stored balances are what a rebuild from the lines gives.
    const auto posted = balances();
    RebuildResult rebuilt;
    QString err;
    {
        // The rebuild runs in a committed posting unit, so balances() afterwards reads the rebuilt
        // values from the store.
        PostingUnit unit(books());
        ASSERT_EQ(unit.begin(), SaveStart::Started);
        ASSERT_TRUE(RebuildAccountBalances(books(), &rebuilt, &err)) << err.toStdString();
        ASSERT_TRUE(unit.commit());
    }
    EXPECT_EQ(rebuilt.orphanLines, 0);
    EXPECT_EQ(balances(), posted);

    // Every entry balances: the generated ones, the invoices' and the payments'.
    std::set<int> numbers;
    {
        Cursor c(books().db(), QStringLiteral("FileEnt"));
        ASSERT_TRUE(c.open());
        for (bool on = c.first(); on; on = c.next())
            numbers.insert(c.asInt(QStringLiteral("EntryNum")));
    }
    // Invoices add entries of their own, so there are more entry numbers than generated entries
    // plus payments.
    EXPECT_GT(int(numbers.size()), r.entries + st.payments);
    for (int n : numbers)
        EXPECT_TRUE(IsEntryBalanced(books(), n)) << "entry " << n;

    // Stock on the cards is the sum of the lines' effects (and the gold
    // payments'), in total and per store.
    struct Expect {
        double total = 0;
        std::map<int, double> stores;
        // in adds the amount to both the total and the store; otherwise both are lowered.
        void move(bool in, int store, double amount)
        {
            total += in ? amount : -amount;
            stores[store] += in ? amount : -amount;
        }
    };
    std::map<int, Expect> gold, items, pieces;
    {
        Cursor c(books().db(), QStringLiteral("FileInvD"));
        ASSERT_TRUE(c.open());
        for (bool on = c.first(); on; on = c.next()) {
            const TInvLineRec l = invoiceLineFromCursor(c);
            // AType 0 goes to the gold cards and 1 to the items; every other type is counted as a
            // piece.
            std::map<int, Expect> &cards = l.AType == 0 ? gold : l.AType == 1 ? items : pieces;
            // Gold and items move by weight, pieces by quantity.
            const double amount = l.AType == 0 || l.AType == 1 ? l.Weight : l.Qty;
            if (l.Kind == int(InvoiceKind::Transfer)) {
                // A transfer moves the amount between stores and leaves the total alone.
                cards[l.ProdSeq].stores[l.Store] -= amount;
                cards[l.ProdSeq].stores[l.ToStore] += amount;
            } else {
                cards[l.ProdSeq].move(incoming(l.Kind), l.Store, amount);
            }
        }
        Cursor p(books().db(), QStringLiteral("FilePay"));
        ASSERT_TRUE(p.open());
        for (bool on = p.first(); on; on = p.next()) {
            const TPayRec pay = paymentFromCursor(p);
            // Only payments with a nonzero Kind move gold; a receipt adds the weight and any other
            // type removes it.
            if (pay.Kind)
                gold[pay.GoldSeq].move(pay.AType == int(PaymentType::ReceiptFrom), pay.Store, pay.Weight);
        }
        // The workshop: chains merged out of gold cards, stones set (and
        // broken) out of the item cards' first store.
        Cursor m(books().db(), QStringLiteral("FileMrge"));
        ASSERT_TRUE(m.open());
        for (bool on = m.first(); on; on = m.next())
            gold[m.asInt(QStringLiteral("Source"))].move(false, 0, m.asDouble(QStringLiteral("SrcWeight")));
        Cursor s(books().db(), QStringLiteral("FilePrdDmd"));
        ASSERT_TRUE(s.open());
        for (bool on = s.first(); on; on = s.next()) {
            const TProdDmdRec l = stoneFromCursor(s);
            // Only posted stones that are not old diamonds draw on the item card, by their weight
            // plus the broken weight.
            if (l.Posted && !l.OldDiam)
                items[l.DiamSeq].move(false, 0, l.Weight + l.BrokenWeight);
        }
    }
    // Each generated gold card must appear in at least one movement, or the counts would differ.
    ASSERT_EQ(int(gold.size()), st.goldCards);
    for (const auto &[seq, e] : gold) {
        TGoldRec g;
        ASSERT_TRUE(ReadGold(books(), seq, &g));
        // The total is compared after RoundTo(2), while the per-store values are compared
        // unrounded within 1e-6.
        EXPECT_NEAR(g.WeightCur, RoundTo(2, e.total), 1e-9) << g.Code.toStdString();
        for (const auto &[store, w] : e.stores)
            EXPECT_NEAR(g.WeightInvCur.at(store), w, 1e-6) << g.Code.toStdString() << " store " << store;
    }
    ASSERT_EQ(int(items.size()), st.itemCards);
    for (const auto &[seq, e] : items) {
        TDiamondRec d;
        ASSERT_TRUE(ReadDiamond(books(), seq, &d));
        EXPECT_NEAR(d.CurBal, RoundTo(2, e.total), 1e-9) << d.Code.toStdString();
        for (const auto &[store, w] : e.stores)
            EXPECT_NEAR(d.Inventory.at(store), w, 1e-6) << d.Code.toStdString() << " store " << store;
    }
    ASSERT_EQ(int(pieces.size()), st.products);
    int inStock = 0;
    for (const auto &[seq, e] : pieces) {
        TProdRec p;
        TProdStock stock;
        ASSERT_TRUE(ReadProduct(books(), &p, seq));
        ASSERT_TRUE(ReadProductStock(books(), seq, &stock));
        // A piece's stored quantity is its net invoice quantity, and it must be 0 or 1.
        EXPECT_EQ(p.InvQty, int(e.total)) << p.Code.toStdString();
        EXPECT_TRUE(p.InvQty == 0 || p.InvQty == 1) << p.Code.toStdString();
        EXPECT_EQ(p.inStock(), p.InvQty == 1) << p.Code.toStdString() << ": sold state follows the invoices";
        for (const auto &[store, q] : e.stores)
            EXPECT_EQ(stock.Qty.at(store), q) << p.Code.toStdString() << " store " << store;
        inStock += p.InvQty;
    }
    // Some pieces remain in stock and some are sold, so both states are exercised.
    EXPECT_GT(inStock, 0);
    EXPECT_LT(inStock, st.products);
    EXPECT_GT(books().db().rowCount(QStringLiteral("FilePrdDmd")), 0) << "diamond pieces carry stones";
}

TEST_P(SyntheticStockTest, SameSeedGivesTheSameBook)
{
    generate(books(), smallStockBook(5, 40));
    const Dump first = dumpStock(books());
    ASSERT_GT(first.at(QStringLiteral("FileInvD")).size(), 30);

    // Builds an independent book in a new folder with the same settings, user and fixed clock, so
    // only the seed can make its output differ.
    auto bookOn = [&](quint32 seed) {
        ScriptedPrompt prompt;
        Books other(prompt);
        QString err;
        EXPECT_TRUE(other.open(makeFolder(), &err)) << err.toStdString();
        EXPECT_TRUE(InstallSyntheticSettings(other, &err)) << err.toStdString();
        EXPECT_TRUE(other.loadSettings(false, &err)) << err.toStdString();
        other.setUser(QStringLiteral("tester"), fullPermissions());
        other.setClock([] { return QDate(2026, 6, 15); });
        generate(other, smallStockBook(seed, 40));
        return dumpStock(other);
    };
    const Dump same = bookOn(5);
    for (const auto &[table, rows] : first)
        EXPECT_TRUE(same.count(table) && same.at(table) == rows) << table.toStdString();
    // A different seed must give different invoice lines.
    EXPECT_NE(bookOn(6).at(QStringLiteral("FileInvD")), first.at(QStringLiteral("FileInvD")));
}

TEST_P(SyntheticStockTest, WithoutStockNothingOfTheStockIsWritten)
{
    GenerateOptions o = smallStockBook(3);
    // Default stock options ask for no stock at all.
    o.stock = GenerateStockOptions();
    const GenerateResult r = generate(books(), o);
    EXPECT_EQ(r.stock.totalInvoices(), 0);
    for (const char *table : {"FileInvH", "FileInvD", "FilePay", "FileGld", "FileDmd", "FilePrd"})
        EXPECT_EQ(books().db().rowCount(QLatin1String(table)), 0) << table;
    // Without stock, the Sales default account stays 0.
    EXPECT_EQ(books().settings().block.defaultAccount(DefaultAccount::Sales), 0);
}

ORV_BOTH_BACKENDS(SyntheticStockTest);

} // namespace
} // namespace orv
