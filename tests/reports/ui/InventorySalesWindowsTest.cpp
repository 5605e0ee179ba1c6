/*
 * Checks that each inventory, stock list, sales, customer products, gold buy and account balance
 * window shows the same report as the core report functions given the criteria its fields stand
 * for. SetUp builds the shared books: three named stores, a stone shape, two product classes,
 * three gold pieces with per-store stock, a gold card and a diamond card, five stored invoice
 * lines and one balanced entry of 250. The tests then open windows through the shell, set their
 * fields, call display() and read the report window's grid. Other tests cover refused periods, the
 * all-stores fallback, how fields follow the chosen items and kind, permission checks and
 * screenshots in both languages.
 */
#include "support/ui/AccountsUiFixture.h"
#include "invoices/Invoice.h"
#include "posting/InvoiceRecords.h"
#include "posting/ProductCost.h"
#include "posting/StockCards.h"
#include "posting/Entries.h"
#include "posting/Posting.h"
#include "reports/ui/CustReportF.h"
#include "reports/ui/InventoryReportsF.h"
#include "reports/ui/NordaRepF.h"
#include "reports/ui/SalesReportsF.h"
#include "accounts/ui/AccEdit.h"
#include "accounts/ui/ProdEdit.h"
#include "shell/Translator.h"
#include "store/Codecs.h"
#include "support/StoredInvoices.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QFile>
#include <QListWidget>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

namespace orv::test {
namespace {

// Three stores; gold pieces P1 (a ring in store 1, from the supplier), P2
// (a chain: one in store 1, two in store 2) and P3 (a ring sold to the
// customer); a gold card G and a diamond card D; P1 and P2 sold in March, P1
// returned; G bought and sold in April.
class InventorySalesWindowsTest : public AccountsUiFixture {
protected:
    // Builds the same books for every test; each ASSERT ends SetUp early, and the tests then run
    // against whatever was stored so far.
    void SetUp() override
    {
        AccountsUiFixture::SetUp();
        // Nothing is built when the base fixture skipped or failed, so the test body sees that
        // outcome rather than a second failure.
        if (IsSkipped() || HasFailure())
            return;
        // A fixed today keeps the default dates and the "sale price today" lookups the same on
        // every run.
        m_books.setClock([] { return QDate(2026, 6, 15); });
        Settings &s = m_books.settings();
        s.StoresCount = 3;
        s.block.setStoreName(0, QStringLiteral("Shop"));
        s.block.setStoreName(1, QStringLiteral("Safe"));
        s.block.setStoreName(2, QStringLiteral("Workshop"));
        ASSERT_TRUE(m_books.saveSettings());
        {
            Cursor c(m_books.db(), QStringLiteral("FileDiamShape"));
            ASSERT_TRUE(c.open() && c.insert());
            c.setValue(QStringLiteral("EName"), QStringLiteral("Round"));
            c.setValue(QStringLiteral("AName"), QStringLiteral("Round"));
            ASSERT_TRUE(c.post()) << c.lastError().toStdString();
            // The new shape's Seq is kept for the items-list case that filters by stone shape.
            shape = c.asInt(QStringLiteral("Seq"));
        }
        rings = productClass(QStringLiteral("Rings"));
        chains = productClass(QStringLiteral("Chains"));
        // P1 holds one piece in the first store; InvQty sums the three stores, so P1 has 1, P2 has
        // 3 and P3 has 0.
        p1 = piece(QStringLiteral("P1"), rings, {1, 0, 0}, supplier);
        p2 = piece(QStringLiteral("P2"), chains, {1, 2, 0}, 0);
        p3 = piece(QStringLiteral("P3"), rings, {0, 0, 0}, 0);
        TProdRec sold;
        // P3 is read back and saved again with the customer, a March 12 date and a sold price of
        // 500. This makes it the ring sold to the customer that the customer products report picks
        // up.
        ASSERT_TRUE(ReadProduct(m_books, &sold, p3));
        sold.Cust = customer;
        sold.Date = toDateTimeDouble(QDate(2026, 3, 12));
        sold.SoldPrice = 500;
        // On failure the prompt texts are joined with '|' so the message shown by SaveProduct
        // appears in the test output.
        ASSERT_TRUE(SaveProduct(m_books, sold, p3, true, false)) << m_prompt.allTexts().join(u'|').toStdString();

        TGoldRec g;
        g.Code = QStringLiteral("G");
        g.Name = QStringLiteral("Scrap");
        g.Karat = 2;
        g.WeightCur = 20;
        g.QtyCur = 2;
        // The card's current weight of 20 is split as 12 in the first store and 8 in the second.
        g.WeightInvCur.set(0, 12);
        g.WeightInvCur.set(1, 8);
        ASSERT_TRUE(SaveGold(m_books, g, 0, false));
        gold = g.Seq;
        TDiamondRec d;
        d.Code = QStringLiteral("D");
        d.Name = QStringLiteral("Stones");
        d.CurBal = 0;
        ASSERT_TRUE(SaveDiamond(m_books, d, 0, false));

        const int sale = int(InvoiceKind::Sales), ret = int(InvoiceKind::SalesReturn);
        const int products = int(InvItemsType::Product);
        // Invoices 1 to 3 are product lines for March: P1 sold, P2 sold, then P1 returned.
        // Invoices 4 and 5 buy and sell the gold card in April.
        storeInvoiceLine(m_books, 1, sale, products, p1, QDate(2026, 3, 10), 10, 0, 1, 0, 1, 150);
        storeInvoiceLine(m_books, 2, sale, products, p2, QDate(2026, 3, 11), 10, 0, 1, 0, 1, 180);
        storeInvoiceLine(m_books, 3, ret, products, p1, QDate(2026, 3, 20), 10, 0, 1, 0, 1, 150);
        storeInvoiceLine(m_books, 4, int(InvoiceKind::Purchase), 0, gold, QDate(2026, 4, 10), 10, 100);
        storeInvoiceLine(m_books, 5, sale, 0, gold, QDate(2026, 4, 11), 4, 120);
        // The customer owes the supplier's 250.
        PostingUnit unit(m_books);
        // The entry lines are posted only inside a started unit and reach the books only on
        // commit.
        ASSERT_EQ(unit.begin(), SaveStart::Started);
        const int number = NewEntryNumber(m_books);
        // Two lines share one entry number, so debit and credit of 250 balance.
        for (bool debit : {true, false}) {
            TEntryRec l;
            l.EntryNum = number;
            l.Date = toDateTimeDouble(QDate(2026, 3, 1));
            l.Amount = 250;
            l.Debit = debit;
            l.Account = debit ? customer : supplier;
            l.Rate = 1;
            ASSERT_TRUE(PostEntryLine(unit, l));
        }
        ASSERT_TRUE(unit.commit());
        // Clears any prompts left from setup so the tests that expect no prompts at all start from
        // empty.
        m_prompt.clear();
    }

    // Inserts a product class with the same English and Arabic name and returns its Seq. EXPECT is
    // used instead of ASSERT because gtest's fatal assertions only compile in functions that
    // return void.
    int productClass(const QString &name)
    {
        Cursor c(m_books.db(), QStringLiteral("FileProdClass"));
        EXPECT_TRUE(c.open());
        EXPECT_TRUE(c.insert());
        c.setValue(QStringLiteral("EName"), name);
        c.setValue(QStringLiteral("AName"), name);
        EXPECT_TRUE(c.post()) << c.lastError().toStdString();
        return c.asInt(QStringLiteral("Seq"));
    }

    // Creates a gold product with fixed weight and handcraft values under the given class and
    // supplier, then stores its quantity per store. Returns the new Seq. A supplier of 0 leaves
    // the piece without one.
    int piece(const QString &code, int type, std::array<int, 3> stores, int from)
    {
        TProdRec p;
        p.Code = code;
        p.Name = QStringLiteral("Piece ") + code;
        p.Kind = int(TProdKind::pkGold);
        p.Type = type;
        p.Carat = 1;
        p.GoldWeight = 10;
        p.GHGoldLess = 1;
        p.Handcraft = 40;
        p.Supplier = from;
        p.InvQty = stores[0] + stores[1] + stores[2];
        // Sold is set from whether any stock exists, so P3, with no stock, is saved with Sold
        // false.
        p.Sold = p.InvQty > 0;
        EXPECT_TRUE(SaveProduct(m_books, p, 0, false, false)) << m_prompt.allTexts().join(u'|').toStdString();
        TProdStock st;
        for (int i = 0; i < 3; ++i)
            st.Qty.set(i, stores[size_t(i)]);
        // Stock per store is saved separately from the product, after SaveProduct has assigned
        // p.Seq.
        EXPECT_TRUE(SaveProductStock(m_books, p.Seq, st));
        return p.Seq;
    }

    // Reduces a report to the text of each line, so the window and core reports are compared line
    // by line as plain text.
    static QStringList texts(const TNordaRep &r)
    {
        QStringList out;
        for (const TLine &l : r.lines())
            out << l.Text;
        return out;
    }
    // Ticks or clears one row of a checkable list as a user would. It assumes the row exists.
    static void check(QListWidget *list, int row, bool on)
    {
        list->item(row)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
    }

    // Seqs filled in by SetUp; they stay 0 if setup stopped early.
    int rings = 0, chains = 0, p1 = 0, p2 = 0, p3 = 0, gold = 0, shape = 0;
};

ORV_BOTH_BACKENDS(InventorySalesWindowsTest);

// Each window, its fields set, shows exactly the rows of the core report
// given the criteria those fields stand for; the row count shows the
// criteria took effect.
TEST_P(InventorySalesWindowsTest, EachWindowShowsTheCoreReportOfItsCriteria)
{
    // One window-versus-core comparison: the window opener sets the fields, and the core lambda
    // fills a fresh report from hand-built criteria that should match those fields.
    struct Case {
        const char *what;
        std::function<TCashReportForm *()> open; // the window shown, its fields set
        std::function<void(TNordaRep *)> core;   // the same report through the core
        // Expected line count of the core report; -1 skips the count and keeps only the comparison
        // with the window.
        int lines;
    };
    const Case cases[] = {
        {"inventory of store 2 only: P2 and the closing row",
         [&] {
             auto *f = TStoresReportF::open(m_shell);
             // Row 0 stands for all stores (see NoStoreCheckedMeansAllStores). Clearing it and
             // ticking row 2 selects the second store only, which matches stores {false, true,
             // false} in the core.
             check(f->storeList(), 0, false);
             check(f->storeList(), 2, true);
             return f;
         },
         [&](TNordaRep *r) {
             InventoryCriteria c;
             c.allStores = false;
             c.stores = {false, true, false};
             DeclareInventory(m_books, c, r);
             FillInventory(m_books, c, r);
         },
         2},
        {"inventory of one gold card without store details",
         [&] {
             auto *f = TStoresReportF::open(m_shell);
             f->itemsBox()->setCurrentIndex(int(InventoryItems::Gold));
             f->codeEdit()->setItem(gold);
             // Store details and the first price are switched off on both sides. With one gold
             // card the report has 4 lines.
             check(f->optionsList(), ioStoresDetails, false);
             check(f->priceList(), 0, false);
             return f;
         },
         [&](TNordaRep *r) {
             InventoryCriteria c;
             c.items = InventoryItems::Gold;
             c.item = gold;
             c.options[ioStoresDetails] = false;
             c.prices[0] = false;
             DeclareInventory(m_books, c, r);
             FillInventory(m_books, c, r);
         },
         4},
        {"inventory of the rings with the unavailable ones: P1, P3 and the closing row",
         [&] {
             auto *f = TStoresReportF::open(m_shell);
             f->typeBox()->setCurrentIndex(f->typeBox()->findData(rings));
             // Including unavailable pieces lets P3, with zero stock, appear beside P1 in the
             // rings class.
             check(f->optionsList(), ioUnavailable, true);
             check(f->optionsList(), ioStoresDetails, true);
             return f;
         },
         [&](TNordaRep *r) {
             InventoryCriteria c;
             c.productClass = rings;
             c.options[ioUnavailable] = true;
             DeclareInventory(m_books, c, r);
             FillInventory(m_books, c, r);
         },
         3},
        {"inventory of the gold pieces of another carat: the closing row",
         [&] {
             auto *f = TStoresReportF::open(m_shell);
             f->kindBox()->setCurrentIndex(f->kindBox()->findData(int(TProdKind::pkGold)));
             // Carat 2 matches no piece, since piece() gives every piece carat 1, so only the
             // closing row is left.
             f->caratBox()->setCurrentIndex(f->caratBox()->findData(2));
             check(f->optionsList(), ioUnavailable, false);
             return f;
         },
         [&](TNordaRep *r) {
             InventoryCriteria c;
             c.kind = int(TProdKind::pkGold);
             c.carat = 2;
             DeclareInventory(m_books, c, r);
             FillInventory(m_books, c, r);
         },
         1},
        {"inventory of pieces entered from April: none has a date, so they count from the books' first day",
         [&] {
             auto *f = TStoresReportF::open(m_shell);
             // The pieces have no entry date, so they count from the books' first day and fall
             // before April 1. Only the closing row remains.
             f->dates().begin->setDate(QDate(2026, 4, 1));
             check(f->optionsList(), ioUnavailable, false);
             return f;
         },
         [&](TNordaRep *r) {
             InventoryCriteria c;
             c.begin = QDate(2026, 4, 1);
             DeclareInventory(m_books, c, r);
             FillInventory(m_books, c, r);
         },
         1},
        {"items list of one stone shape: D has none; the closing row",
         [&] {
             auto *f = TGoldListF::open(m_shell, false);
             f->typeBox()->setCurrentIndex(f->typeBox()->findData(shape));
             return f;
         },
         [&](TNordaRep *r) {
             StockListCriteria c;
             c.shape = shape;
             // DeclareItemsList takes no criteria; only filling applies the shape filter.
             DeclareItemsList(m_books, r);
             FillItemsList(m_books, c, r);
         },
         1},
        {"gold inventory of the chains",
         [&] {
             auto *f = TGoldInventoryF::open(m_shell);
             f->typeBox()->setCurrentIndex(f->typeBox()->findData(chains));
             return f;
         },
         [&](TNordaRep *r) {
             GoldInventoryCriteria c;
             c.productClass = chains;
             DeclareGoldInventory(m_books, c, r);
             FillGoldInventory(m_books, c, r);
         },
         3},
        {"gold list without products",
         [&] {
             auto *f = TGoldListF::open(m_shell, true);
             // Option row 1 is cleared in the window and matched against showProducts false in the
             // core.
             check(f->optionsList(), 1, false);
             return f;
         },
         [&](TNordaRep *r) {
             StockListCriteria c;
             c.showProducts = false;
             DeclareGoldList(m_books, r);
             FillGoldList(m_books, c, r);
         },
         3},
        {"items list of the available items only: the closing row",
         [&] {
             auto *f = TGoldListF::open(m_shell, false);
             check(f->optionsList(), 0, false);
             return f;
         },
         [&](TNordaRep *r) {
             StockListCriteria c;
             c.notAvailable = false;
             DeclareItemsList(m_books, r);
             FillItemsList(m_books, c, r);
         },
         1},
        {"product sales of the rings from the supplier",
         [&] {
             auto *f = TProdSalesReportF::open(m_shell);
             f->typeBox()->setCurrentIndex(f->typeBox()->findData(rings));
             f->supplierEdit()->setAccount(supplier);
             return f;
         },
         [&](TNordaRep *r) {
             ProductSalesCriteria c;
             // Defaults are loaded first so only the class and supplier differ from the window's
             // untouched fields.
             ProductSalesDefaults(m_books, &c);
             c.productClass = rings;
             c.supplier = supplier;
             DeclareProductSales(m_books, c, r);
             FillProductSales(m_books, c, r);
         },
         3},
        {"product sales of March 11 only",
         [&] {
             auto *f = TProdSalesReportF::open(m_shell);
             f->dates().begin->setDate(QDate(2026, 3, 11));
             f->dates().end->setDate(QDate(2026, 3, 11));
             return f;
         },
         [&](TNordaRep *r) {
             ProductSalesCriteria c;
             // Only P2's sale falls on March 11, giving its line and the closing row.
             c.begin = c.end = QDate(2026, 3, 11);
             DeclareProductSales(m_books, c, r);
             FillProductSales(m_books, c, r);
         },
         2},
        {"gold sales by supplier: P1's sale and return cancel, P2 has no supplier; three closing rows",
         [&] {
             auto *f = TProdGoldSalesReportF::open(m_shell);
             // Index 1 of the window's kind box is the choice that matches bySupplier true in the
             // core.
             f->kindBox()->setCurrentIndex(1);
             return f;
         },
         [&](TNordaRep *r) {
             GoldSalesCriteria c;
             GoldSalesDefaults(m_books, &c);
             c.bySupplier = true;
             DeclareGoldSales(m_books, c, r);
             FillGoldSales(m_books, c, r);
         },
         4},
        {"customer products of the customer in March",
         [&] {
             auto *f = TCustProdRepF::open(m_shell, customer);
             f->dateCheckBox()->setChecked(true);
             f->dates().begin->setDate(QDate(2026, 3, 1));
             f->dates().end->setDate(QDate(2026, 3, 31));
             return f;
         },
         [&](TNordaRep *r) {
             CustomerProductsCriteria c;
             c.customer = customer;
             c.dateCheck = true;
             c.begin = QDate(2026, 3, 1);
             c.end = QDate(2026, 3, 31);
             // The core needs the program folder, which the window takes from the shell.
             c.programFolder = m_shell.programFolder;
             DeclareCustomerProducts(m_books, c, r);
             FillCustomerProducts(m_books, c, r);
         },
         2},
        {"debit balances under the parties: the customer",
         [&] {
             auto *f = TCustReportF::open(m_shell);
             f->accountEdit()->setAccount(parties);
             // The combo index is taken straight from the BalanceSide value, so the two enums must
             // stay in the same order.
             f->kindBox()->setCurrentIndex(int(BalanceSide::Debit));
             check(f->displayList(), abPaymentDate, false);
             return f;
         },
         [&](TNordaRep *r) {
             AccountBalanceCriteria c;
             AccountBalanceDefaults(m_books, &c);
             c.account = parties;
             c.side = BalanceSide::Debit;
             c.fields[abPaymentDate] = false;
             DeclareAccountBalances(m_books, c, r);
             FillAccountBalances(m_books, c, r);
         },
         2},
        {"gold buy of April 10 only",
         [&] {
             auto *f = TGoldBuyF::open(m_shell);
             f->dates().begin->setDate(QDate(2026, 4, 10));
             f->dates().end->setDate(QDate(2026, 4, 10));
             return f;
         },
         [&](TNordaRep *r) {
             GoldBuyCriteria c;
             c.begin = c.end = QDate(2026, 4, 10);
             DeclareGoldBuy(m_books, c, r);
             FillGoldBuy(m_books, c, r);
         },
         -1},
    };
    // For each case: open the window, display it, build the core report, compare line texts, line
    // count, grid rows and titles, then close the report window and the criteria window.
    for (const Case &k : cases) {
        TCashReportForm *f = k.open();
        // A null window means opening was refused, for example for lack of a right, which would
        // make the rest of the case meaningless.
        ASSERT_NE(f, nullptr) << k.what;
        ASSERT_TRUE(f->display()) << k.what;
        TNordaRep core;
        k.core(&core);
        EXPECT_EQ(texts(f->report()), texts(core)) << k.what;
        if (k.lines >= 0)
            EXPECT_EQ(core.lineCount(), k.lines) << k.what;
        // The grid must show every core line, not just matching texts in the window's own report.
        EXPECT_EQ(f->reportWindow()->grid()->model()->rowCount(), core.lineCount()) << k.what;
        EXPECT_EQ(f->report().titles(), core.titles()) << k.what;
        f->reportWindow()->close();
        f->close();
    }
    // No case may raise a prompt; any text shown fails the test and is printed.
    EXPECT_TRUE(m_prompt.allTexts().isEmpty()) << m_prompt.allTexts().join(u'|').toStdString();
}

TEST_P(InventorySalesWindowsTest, APeriodEndingBeforeItBeginsIsRefusedAsOnTheCommandLine)
{
    // The end date is set a month before the begin date.
    auto *f = TProdSalesReportF::open(m_shell);
    f->dates().begin->setDate(QDate(2026, 5, 1));
    f->dates().end->setDate(QDate(2026, 4, 1));
    // Display is refused before any report is built, and the report window is never shown.
    EXPECT_FALSE(f->display());
    EXPECT_EQ(m_prompt.allTexts(), QStringList{QStringLiteral("The end date is before the begin date.")});
    EXPECT_FALSE(f->reportWindow()->isVisible());
    f->close();
    // The balance list takes a main account only.
    auto *b = TCustReportF::open(m_shell);
    // With the default account type the editor refuses the customer, so the type is widened and
    // the account set again.
    b->accountEdit()->setAccount(customer); // the editor refuses it as it is no main account
    b->accountEdit()->setAccType(TAccType(atMain) | atPartial);
    b->accountEdit()->setAccount(customer);
    // Clears the prompts from the editor so only the message from display() is compared.
    m_prompt.clear();
    EXPECT_FALSE(b->display());
    EXPECT_EQ(m_prompt.allTexts(), QStringList{QStringLiteral("Please choose a main account.")});
    m_prompt.clear();
    b->close();
    // Without "Date Check" the customer products take no dates at all.
    auto *c = TCustProdRepF::open(m_shell);
    // The same reversed period is entered, but without Date Check the dates are disabled and
    // ignored, so display succeeds.
    c->dates().begin->setDate(QDate(2026, 5, 1));
    c->dates().end->setDate(QDate(2026, 4, 1));
    EXPECT_FALSE(c->dates().begin->isEnabled());
    EXPECT_TRUE(c->display());
    c->reportWindow()->close();
    c->close();
}

TEST_P(InventorySalesWindowsTest, NoStoreCheckedMeansAllStores)
{
    auto *f = TStoresReportF::open(m_shell);
    // Clearing the all-stores row with no store ticked leaves no selection; display ticks the row
    // again and reports all stores.
    check(f->storeList(), 0, false);
    ASSERT_TRUE(f->display());
    EXPECT_EQ(f->storeList()->item(0)->checkState(), Qt::Checked);
    EXPECT_TRUE(f->criteria().allStores);
    // P3 has no stock and unavailable pieces are off by default, leaving P1, P2 and the closing
    // row.
    EXPECT_EQ(f->report().lineCount(), 3) << "P1, P2 and the closing row";
    f->reportWindow()->close();
    f->close();
}

TEST_P(InventorySalesWindowsTest, FieldsFollowTheItemsAndTheKind)
{
    // A second currency is added so the currency box has an index 1 to choose.
    m_books.settings().block.setCurrency(1, {QStringLiteral("Euro"), 2, QStringLiteral("E"), 3.75, 3.75});
    ASSERT_TRUE(m_books.saveSettings());
    auto *f = TStoresReportF::open(m_shell);
    // What the fields hand the report before any is touched: no filter.
    QDate first, last;
    // The untouched date fields must equal the books' first and last dates as RefreshBooksDates
    // reports them.
    RefreshBooksDates(m_books, &first, &last);
    InventoryCriteria c = f->criteria();
    EXPECT_EQ(c.begin, first);
    EXPECT_EQ(c.end, last);
    EXPECT_EQ(c.currency, m_books.settings().ProdCostCur);
    EXPECT_EQ(c.kind, kAllChoice);
    EXPECT_EQ(c.productClass, 0);
    EXPECT_EQ(c.watchBrand, kAllChoice);
    EXPECT_EQ(c.carat, kAllChoice);
    EXPECT_FALSE(c.options[ioUnavailable]);
    EXPECT_TRUE(c.options[ioTotalOfItems]);
    // The empty brand is the watches without one, as the product card keeps them.
    f->brandBox()->setCurrentIndex(0);
    // Index 0 of the brand box gives brand 0, not kAllChoice, so choosing the empty entry filters
    // to watches without a brand.
    EXPECT_EQ(f->criteria().watchBrand, 0);
    f->currencyBox()->setCurrentIndex(1);
    EXPECT_EQ(f->criteria().currency, 1);
    EXPECT_EQ(f->itemsBox()->currentIndex(), int(InventoryItems::Product));
    EXPECT_EQ(f->codeEdit()->ProdEditType(), TProdEditType::petProduct);
    EXPECT_TRUE(f->kindBox()->isVisible());
    EXPECT_TRUE(f->typeBox()->isVisible());
    // Choosing watches hides the class box; the visibility checks rely on the window having been
    // shown.
    f->kindBox()->setCurrentIndex(int(TProdKind::pkWatch));
    EXPECT_FALSE(f->typeBox()->isVisible()) << "the watch brands stand in its place";
    // P1 is set as the item before switching to diamonds, to show that the product code does not
    // carry over.
    f->codeEdit()->setItem(p1);
    f->itemsBox()->setCurrentIndex(int(InventoryItems::Diamond));
    EXPECT_EQ(f->codeEdit()->ProdEditType(), TProdEditType::petDiamond);
    EXPECT_EQ(f->codeEdit()->item(), 0) << "a product is no diamond item";
    EXPECT_FALSE(f->caratBox()->isVisible());
    EXPECT_FALSE(f->kindBox()->isVisible());
    f->close();

    // Backspace empties the class choice.
    auto *g = TGoldInventoryF::open(m_shell);
    g->typeBox()->setCurrentIndex(g->typeBox()->findData(rings));
    // Backspace on the class box clears it, and the criteria go back to class 0.
    QTest::keyClick(g->typeBox(), Qt::Key_Backspace);
    EXPECT_EQ(g->criteria().productClass, 0);
    g->close();
}

TEST_P(InventorySalesWindowsTest, WithoutTheRightNoWindow)
{
    // A right number and the window it guards; the numbers are used as they stand.
    struct Case {
        int right;
        std::function<QWidget *()> open;
    };
    const Case cases[] = {
        {119, [&] { return TStoresReportF::open(m_shell); }},
        {76, [&] { return TGoldInventoryF::open(m_shell); }},
        {83, [&] { return TGoldListF::open(m_shell, true); }},
        {90, [&] { return TGoldListF::open(m_shell, false); }},
        {96, [&] { return TProdSalesReportF::open(m_shell); }},
        {96, [&] { return TProdGoldSalesReportF::open(m_shell); }},
        {122, [&] { return TCustProdRepF::open(m_shell); }},
        {117, [&] { return TGoldBuyF::open(m_shell); }},
        {121, [&] { return TCustReportF::open(m_shell); }},
    };
    for (const Case &k : cases) {
        // Each case starts from full permissions and removes only one right, so a refusal comes
        // from that right alone.
        Permissions rights = fullPermissions();
        rights.set(k.right, false);
        m_books.setUser(QStringLiteral("clerk"), rights);
        // Opening a window without its right returns null instead of a window.
        EXPECT_EQ(k.open(), nullptr) << k.right;
    }
}

// With ORVANEL_SCREENSHOTS set, each window and its report are saved there
// in both languages.
TEST_P(InventorySalesWindowsTest, WindowsShowInEnglishAndArabic)
{
    // An empty value turns off saving images; the display checks still run.
    const QString shots = qEnvironmentVariable("ORVANEL_SCREENSHOTS");
    // The dictionary in the program folder is replaced with the one from the source tree and
    // loaded, so Arabic captions come from known data.
    QFile::remove(programFolder() + QLatin1String(Translator::kFileName));
    ASSERT_TRUE(QFile::copy(QStringLiteral(ORVANEL_SOURCE_DIR "/data/FileLangs.ini"),
                            programFolder() + QLatin1String(Translator::kFileName)));
    m_translator.load(programFolder() + QLatin1String(Translator::kFileName));
    struct Window {
        const char *name;
        std::function<TCashReportForm *()> open;
    };
    const Window windows[] = {
        {"inventory", [&] { return TStoresReportF::open(m_shell); }},
        {"gold-inventory", [&] { return TGoldInventoryF::open(m_shell); }},
        {"gold-list", [&] { return TGoldListF::open(m_shell, true); }},
        {"items-list", [&] { return TGoldListF::open(m_shell, false); }},
        {"product-sales", [&] { return TProdSalesReportF::open(m_shell); }},
        {"gold-sales", [&] { return TProdGoldSalesReportF::open(m_shell); }},
        {"customer-products", [&] { return TCustProdRepF::open(m_shell); }},
        {"gold-buy", [&] { return TGoldBuyF::open(m_shell); }},
        {"account-balances", [&] { return TCustReportF::open(m_shell); }},
    };
    // English runs first and Arabic second, and every window is opened afresh in each language.
    for (bool arabic : {false, true}) {
        setArabic(arabic);
        const QString lang = arabic ? QStringLiteral("ar") : QStringLiteral("en");
        for (const Window &w : windows) {
            TCashReportForm *f = w.open();
            ASSERT_NE(f, nullptr) << w.name;
            // Layout direction follows the chosen language: right-to-left for Arabic.
            EXPECT_EQ(f->layoutDirection(), arabic ? Qt::RightToLeft : Qt::LeftToRight) << w.name;
            // Waits until the window is on screen so grab() and the visibility-dependent layout
            // are real.
            ASSERT_TRUE(QTest::qWaitForWindowExposed(f));
            if (!shots.isEmpty())
                f->grab().save(QStringLiteral("%1/%2-criteria-%3.png").arg(shots, QLatin1String(w.name), lang));
            ASSERT_TRUE(f->display()) << w.name;
            TNordaRepF *r = f->reportWindow();
            // The report gets a fixed size before it is exposed and grabbed.
            r->resize(1000, 400);
            ASSERT_TRUE(QTest::qWaitForWindowExposed(r));
            // Gives pending events 100 ms to run before the rows are counted and the image is
            // taken.
            QTest::qWait(100);
            // Every report has at least one row, the closing row, even with no data.
            EXPECT_GE(r->grid()->model()->rowCount(), 1) << w.name;
            if (!shots.isEmpty())
                r->grab().save(QStringLiteral("%1/%2-report-%3.png").arg(shots, QLatin1String(w.name), lang));
            r->close();
            f->close();
        }
    }
    EXPECT_TRUE(m_prompt.allTexts().isEmpty()) << m_prompt.allTexts().join(u'|').toStdString();
}

} // namespace
} // namespace orv::test
