#include "invoices/ui/InvoiceUiFixture.h"

#include "posting/AccountBalances.h"
#include "posting/Entries.h"
#include "shell/Translator.h"
#include "invoices/ui/InvoiceLinePage.h"
#include "shell/ui/WorkBitBtn.h"
#include "support/CliRunner.h"
#include "support/StoredEntries.h"

#include <QCheckBox>
#include <QFile>
#include <QTabWidget>

#include <algorithm>
#include <tuple>

namespace orv {
namespace {

using Kind = ScriptedPrompt::Kind;
using test::InvoiceUiFixture;

class InvoiceFTest : public InvoiceUiFixture {
protected:
    qint64 rows(const char *table) { return m_books.db().rowCount(QLatin1String(table)); }

    // The entry lines without their number and keys, in a stable order.
    using Line = std::tuple<int, int, bool, double, int, QString>;
    QVector<Line> entry(int number)
    {
        QVector<Line> out;
        for (const TEntryRec &e : test::entryLines(m_books.db(), number))
            out << Line{e.Account, e.Tow, e.Debit, e.Amount, e.Currency, e.Description};
        std::sort(out.begin(), out.end());
        return out;
    }
    double balance(int seq) { return read(seq).cbCash; }
};

// A sale keyed as at the counter: the piece scanned into the item cell, the
// retail price it brings, a discount, paid in cash; saved, shown again,
// modified and deleted; the books then hold what orvanel-cli post makes of
// the same invoice.
TEST_P(InvoiceFTest, ASaleWithAScannedBarcodeIsSavedReloadedModifiedDeletedAndPostsAsTheCommandLine)
{
    TInvoiceF *w = open();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Invoice"));
    EXPECT_EQ(w->kindCombo()->currentData().toInt(), int(InvoiceKind::Sales));
    EXPECT_EQ(w->numberEdit()->text(), QStringLiteral("1"));
    EXPECT_FALSE(w->modifyButton()->isEnabled());
    EXPECT_FALSE(w->linesTabs()->isTabVisible(1)); // no taken-back grid for a sale
    const int sales = m_books.settings().block.defaultAccount(DefaultAccount::Sales);
    const int salesDiscount = m_books.settings().block.defaultAccount(DefaultAccount::SalesDiscount);

    choose(w, "ItemsTypeC", int(InvItemsType::Product));
    choose(w, "PriceGrpC", int(PriceGroup::Retail));
    w->customerEdit()->setAccount(customer);
    ASSERT_NO_FATAL_FAILURE(scan(w, 0, QStringLiteral("6123450002")));
    EXPECT_EQ(w->input().line(InvSide::Main, 0).rec.ProdSeq, pDiamond);
    EXPECT_EQ(w->input().itemCode(InvSide::Main, 0), QStringLiteral("P2"));
    EXPECT_EQ(shown(w, InvSide::Main, 0, InvColumn::Price), QStringLiteral("2500"));
    EXPECT_EQ(shown(w, InvSide::Main, 0, InvColumn::Total), QStringLiteral("2500.00"));
    // Enter after the item went on to the next cell of the row.
    EXPECT_EQ(w->grid(InvSide::Main)->currentIndex().row(), 0);
    EXPECT_GT(w->grid(InvSide::Main)->currentIndex().column(), 0);
    EXPECT_EQ(w->amountEdit()->text(), QStringLiteral("2500.00"));
    type(w->discountEdit(), QStringLiteral("100"));
    choose(w, "PayTypeC", int(PayType::Cash));
    EXPECT_EQ(w->netEdit()->text(), QStringLiteral("2400.00"));
    EXPECT_EQ(w->payAmountEdit()->text(), QStringLiteral("2400.00"));

    m_prompt.queueAnswer(true); // "Do you want to Change Sold Information"
    ASSERT_TRUE(w->addInvoice()) << m_prompt.allTexts().join(u'|').toStdString();
    EXPECT_EQ(rows("FileInvH"), 1);
    EXPECT_EQ(w->numberEdit()->text(), QStringLiteral("2")); // a new invoice follows
    const int seq = FindInvoice(m_books, int(InvoiceKind::Sales), 1);
    TInvHeadRec saved;
    ASSERT_TRUE(ReadInvoiceHeader(m_books, seq, &saved));
    EXPECT_DOUBLE_EQ(saved.Net, 2400);
    EXPECT_DOUBLE_EQ(saved.PayAmount, 2400);
    EXPECT_FALSE(prod(pDiamond).Sold); // out of stock
    EXPECT_TRUE(IsEntryBalanced(m_books, saved.Entry));
    const QVector<Line> windowEntry = entry(saved.Entry);
    EXPECT_DOUBLE_EQ(balance(sales), -2500);
    EXPECT_DOUBLE_EQ(balance(salesDiscount), 100);
    EXPECT_DOUBLE_EQ(balance(box), 2400);
    EXPECT_DOUBLE_EQ(balance(customer), 0);

    // Shown again by its number, modified: a smaller discount.
    w->numberEdit()->setText(QStringLiteral("1"));
    w->numberExit();
    ASSERT_TRUE(w->input().isLoaded());
    EXPECT_TRUE(w->modifyButton()->isEnabled());
    EXPECT_EQ(w->input().line(InvSide::Main, 0).rec.ProdSeq, pDiamond);
    EXPECT_EQ(w->netEdit()->text(), QStringLiteral("2400.00"));
    EXPECT_EQ(w->entryEdit()->text(), QString::number(saved.Entry));
    EXPECT_FALSE(w->itemsCombo()->isEnabled());
    type(w->discountEdit(), QStringLiteral("50"));
    m_prompt.queueAnswer(true);
    ASSERT_TRUE(w->modifyInvoice()) << m_prompt.allTexts().join(u'|').toStdString();
    TInvHeadRec modified;
    ASSERT_TRUE(ReadInvoiceHeader(m_books, seq, &modified));
    EXPECT_DOUBLE_EQ(modified.Net, 2450);
    EXPECT_EQ(modified.Entry, saved.Entry);
    EXPECT_DOUBLE_EQ(balance(box), 2450);
    EXPECT_DOUBLE_EQ(balance(salesDiscount), 50);

    // Deleted after the confirmation: the books are back where they started.
    ASSERT_TRUE(w->showSeq(seq));
    m_prompt.queueAnswer(true); // "Are you sure Delete ?"
    ASSERT_TRUE(w->deleteInvoice()) << m_prompt.allTexts().join(u'|').toStdString();
    EXPECT_EQ(rows("FileInvH"), 0);
    EXPECT_EQ(rows("FileInvD"), 0);
    EXPECT_TRUE(prod(pDiamond).Sold);
    for (int acc : {sales, salesDiscount, box, customer})
        EXPECT_DOUBLE_EQ(balance(acc), 0);

    // The same invoice through the command line posts the same entry.
    const QByteArray json = QStringLiteral(R"({"document":"invoice","Kind":2,"Date":"2026-03-01","ItemsType":2,
        "AccSeq":%1,"PriceGrp":1,"PayType":1,"Discount":100,"lines":[{"ProdSeq":"P2","Price":2500}],
        "answers":["yes"]})")
                                .arg(customer)
                                .toUtf8();
    m_books.close();
    const test::CliRun r = test::runCli({QStringLiteral("post"), folder(), QStringLiteral("-")}, json);
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString() << r.out.toStdString();
    QString err;
    ASSERT_TRUE(m_books.open(folder(), &err)) << err.toStdString();
    ASSERT_TRUE(m_books.loadSettings(false, &err));
    TInvHeadRec cli;
    ASSERT_TRUE(ReadInvoiceHeader(m_books, FindInvoice(m_books, int(InvoiceKind::Sales), 1), &cli));
    EXPECT_EQ(entry(cli.Entry), windowEntry);
    EXPECT_DOUBLE_EQ(balance(sales), -2500);
    EXPECT_DOUBLE_EQ(balance(box), 2400);
}

// A replace invoice: a gold piece given out, gold of 21 carats taken back
// on the "Replace" grid; the net is what is given less what is taken back.
TEST_P(InvoiceFTest, AReplaceInvoiceTakesBackTheReturnedLines)
{
    TInvoiceF *w = open(int(InvoiceKind::Replace));
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->linesTabs()->isTabVisible(1));
    choose(w, "ItemsTypeC", int(InvItemsType::Product));
    choose(w, "ItemsType2C", int(InvItemsType::Gold));
    w->customerEdit()->setAccount(customer);
    ASSERT_TRUE(set(w, InvSide::Main, 0, InvColumn::Code, pGold));
    ASSERT_TRUE(set(w, InvSide::Main, 0, InvColumn::Price, QStringLiteral("900")));
    EXPECT_EQ(shown(w, InvSide::Main, 0, InvColumn::Total), QStringLiteral("900.00"));
    ASSERT_TRUE(set(w, InvSide::Returned, 0, InvColumn::Code, g21));
    ASSERT_TRUE(set(w, InvSide::Returned, 0, InvColumn::Weight, QStringLiteral("5")));
    ASSERT_TRUE(set(w, InvSide::Returned, 0, InvColumn::Price, QStringLiteral("60")));
    EXPECT_EQ(shown(w, InvSide::Returned, 0, InvColumn::Total), QStringLiteral("300.00"));
    EXPECT_EQ(w->returnedEdit()->text(), QStringLiteral("300.00"));
    EXPECT_EQ(w->netEdit()->text(), QStringLiteral("600.00"));

    m_prompt.setFallback(true);
    ASSERT_TRUE(w->addInvoice()) << m_prompt.allTexts().join(u'|').toStdString();
    TInvHeadRec h;
    ASSERT_TRUE(ReadInvoiceHeader(m_books, FindInvoice(m_books, int(InvoiceKind::Replace), 1), &h));
    EXPECT_DOUBLE_EQ(h.RAmount, 300);
    EXPECT_DOUBLE_EQ(h.Net, 600);
    EXPECT_TRUE(IsEntryBalanced(m_books, h.Entry));
    EXPECT_DOUBLE_EQ(balance(customer), 600);
    EXPECT_FALSE(prod(pGold).Sold);
    TGoldRec g;
    ASSERT_TRUE(ReadGold(m_books, g21, &g));
    EXPECT_DOUBLE_EQ(g.WeightCur, 5);

    // Shown again: the taken-back line is on its own grid.
    ASSERT_TRUE(w->showSeq(h.Seq));
    EXPECT_EQ(w->input().line(InvSide::Returned, 0).rec.ProdSeq, g21);
    EXPECT_EQ(w->input().line(InvSide::Main, 1).rec.ProdSeq, 0);
}

// What the window refuses, with the exact texts, and that a refused save
// leaves the window's values as they were.
TEST_P(InvoiceFTest, RefusalsShowTheirTextsAndKeepTheValues)
{
    TInvoiceF *w = open();
    ASSERT_NE(w, nullptr);
    choose(w, "ItemsTypeC", int(InvItemsType::Gold));
    struct Case {
        const char *name;
        std::function<void()> arrange;
        QString text;
    };
    const int cashRowAcc = box;
    const Case cases[] = {
        {"no line", [&] { w->customerEdit()->setAccount(customer); }, QStringLiteral("Empty invoice not allowed.")},
        {"no customer",
         [&] {
             w->customerEdit()->setAccount(0);
             set(w, InvSide::Main, 0, InvColumn::Code, g21);
             set(w, InvSide::Main, 0, InvColumn::Weight, QStringLiteral("2"));
         },
         QStringLiteral("Please select account.")},
        {"customer is the cash box",
         [&] {
             w->customerEdit()->setAccount(cashRowAcc);
             choose(w, "PayTypeC", int(PayType::Cash));
         },
         QStringLiteral("Second part should be different than Cash Acc.")},
        {"discount without its account",
         [&] {
             w->customerEdit()->setAccount(customer);
             choose(w, "PayTypeC", int(PayType::Credit));
             type(w->payAmountEdit(), QStringLiteral("0"));
             w->findChild<TAccEdit *>(QStringLiteral("DisAccE"))->setAccount(0);
             type(w->discountEdit(), QStringLiteral("5"));
         },
         QStringLiteral("Please select discount account.")},
        {"payment without cash account",
         [&] {
             type(w->discountEdit(), QStringLiteral("0"));
             w->findChild<TAccEdit *>(QStringLiteral("CashAccE"))->setAccount(0);
             type(w->payAmountEdit(), QStringLiteral("10"));
         },
         QStringLiteral("Please select cash account.")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        c.arrange();
        m_prompt.clear();
        const TInvHeadRec before = w->input().head();
        EXPECT_FALSE(w->addInvoice());
        EXPECT_EQ(m_prompt.texts(Kind::Error), QStringList{c.text});
        EXPECT_EQ(w->input().head(), before);
        EXPECT_EQ(rows("FileInvH"), 0);
    }

    // Without the add right.
    Permissions p = m_books.rights();
    p.set(right::addOf(right::NewInvoice), false);
    m_books.setUser(QStringLiteral("tester"), p);
    m_prompt.clear();
    EXPECT_FALSE(w->addInvoice());
    EXPECT_EQ(m_prompt.texts(Kind::Error),
              QStringList{QStringLiteral("You don't have permission to do this operation.")});

    // A sold piece going out is refused when the option is on, and the line is cleared.
    m_books.settings().block.setOption(OptionFlag::MessageWhenQuantityNotAvailable, true);
    TProdRec sold = prod(pGold);
    sold.Sold = false;
    ASSERT_TRUE(SaveProduct(m_books, sold, pGold, true, false));
    choose(w, "ItemsTypeC", int(InvItemsType::Product));
    m_prompt.clear();
    EXPECT_FALSE(set(w, InvSide::Main, 1, InvColumn::Code, pGold));
    EXPECT_EQ(m_prompt.texts(Kind::Error), QStringList{QStringLiteral("This article was sold.")});
    EXPECT_EQ(w->input().line(InvSide::Main, 1).rec.ProdSeq, 0);
}

// Ten invoice windows open at once; an eleventh is refused until one is
// hidden, which the next opening reuses.
TEST_P(InvoiceFTest, TenWindowsAreOpenAtMostAndAHiddenOneIsReused)
{
    QWidget owner;
    m_shell.mainWindow = &owner;
    for (int i = 0; i < 10; ++i)
        ASSERT_NE(open(), nullptr) << i;
    m_prompt.clear();
    EXPECT_EQ(open(), nullptr);
    EXPECT_EQ(m_prompt.texts(Kind::Error),
              QStringList{QStringLiteral("It's not allowed to open more than 10 invoices.")});
    TInvoiceF *third = windows[2];
    ASSERT_TRUE(third->close());
    EXPECT_FALSE(third->isVisible());
    m_prompt.clear();
    EXPECT_EQ(open(int(InvoiceKind::Purchase)), third);
    EXPECT_EQ(third->kindCombo()->currentData().toInt(), int(InvoiceKind::Purchase));
    EXPECT_TRUE(m_prompt.entries().isEmpty());
    for (QPointer<TInvoiceF> &w : windows)
        delete w.data();
    m_shell.mainWindow = nullptr;
}

// The window in both languages and for the kinds that change its layout;
// with ORVANEL_SCREENSHOTS set to a folder each is saved there for a look.
TEST_P(InvoiceFTest, KindsChangeTheLayoutInEnglishAndArabic)
{
    const QString shots = qEnvironmentVariable("ORVANEL_SCREENSHOTS");
    QFile::remove(programFolder() + QLatin1String(Translator::kFileName));
    ASSERT_TRUE(QFile::copy(QStringLiteral(ORVANEL_SOURCE_DIR "/data/FileLangs.ini"),
                            programFolder() + QLatin1String(Translator::kFileName)));
    m_translator.load(programFolder() + QLatin1String(Translator::kFileName));
    // One store: no "Transfer" and no store column.
    for (bool arabic : {false, true}) {
        setArabic(arabic);
        TInvoiceF w(m_shell);
        w.setWindowFlag(Qt::Window);
        EXPECT_EQ(w.layoutDirection(), arabic ? Qt::RightToLeft : Qt::LeftToRight);
        EXPECT_EQ(w.kindCombo()->count(), 8);
        EXPECT_TRUE(w.grid(InvSide::Main)->isColumnHidden(TInvoiceF::gridColumn(InvColumn::Store)));
        w.openFor(int(InvoiceKind::Sales), 0, int(InvItemsType::Product), true);
        EXPECT_EQ(w.customerEdit()->account(), box);
        set(&w, InvSide::Main, 0, InvColumn::Code, pGold);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
        if (arabic) {
            EXPECT_NE(w.windowTitle(), QStringLiteral("Invoice"));
        }
        if (!shots.isEmpty())
            w.grab().save(QStringLiteral("%1/invoice-%2-sales.png").arg(shots, arabic ? "ar" : "en"));
        // The single-line page of the same line.
        w.linesTabs()->setCurrentWidget(w.linePage());
        EXPECT_EQ(w.linePage()->itemEdit()->item(), pGold);
        EXPECT_EQ(w.linesTabs()->tabText(w.linesTabs()->currentIndex()),
                  arabic ? QStringLiteral("سطر واحد") : QStringLiteral("Single Line"));
        if (!shots.isEmpty())
            w.grab().save(QStringLiteral("%1/invoice-%2-single.png").arg(shots, arabic ? "ar" : "en"));
        w.linesTabs()->setCurrentIndex(0);
        m_prompt.queueChoice(Prompt::Answer::No); // drop the line when the kind changes
        choose(&w, "KindC", int(InvoiceKind::StockInvoice));
        EXPECT_FALSE(w.customerEdit()->isVisible());
        EXPECT_FALSE(w.entryEdit()->isVisible());
        choose(&w, "KindC", int(InvoiceKind::Replace));
        EXPECT_TRUE(w.returnedEdit()->isVisible());
        EXPECT_FALSE(w.findChild<QCheckBox *>(QStringLiteral("GoldEntryC"))->isVisible());
        if (!shots.isEmpty())
            w.grab().save(QStringLiteral("%1/invoice-%2-replace.png").arg(shots, arabic ? "ar" : "en"));
        m_prompt.queueChoice(Prompt::Answer::No);
        w.close();
    }
    setArabic(false);
}

// "Import": one text line per grid row, code, quantity and price by tabs;
// a code of no finished product leaves its row alone.
TEST_P(InvoiceFTest, ImportFillsTheGridFromATextFileOfCodesQuantitiesAndPrices)
{
    TInvoiceF *w = open();
    ASSERT_NE(w, nullptr);
    choose(w, "ItemsTypeC", int(InvItemsType::Product));
    EXPECT_TRUE(w->findChild<TWorkBitBtn *>(QStringLiteral("ImportB"))->isEnabled());
    const QString file = programFolder() + QStringLiteral("lines.txt");
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("P2\t2\t\"1,250.5\"\r\nNOPE\t1\t5\nP1\tx\tabc\n");
    }
    ASSERT_TRUE(w->importFile(file)) << m_prompt.allTexts().join(u'|').toStdString();
    const TInvLineRec &first = w->input().line(InvSide::Main, 0).rec;
    EXPECT_EQ(first.ProdSeq, pDiamond);
    EXPECT_EQ(first.Qty, 2);
    EXPECT_DOUBLE_EQ(first.Price, 1250.5);
    EXPECT_DOUBLE_EQ(first.Total, 2501);
    EXPECT_EQ(w->input().line(InvSide::Main, 1).rec.ProdSeq, 0);
    const TInvLineRec &third = w->input().line(InvSide::Main, 2).rec;
    EXPECT_EQ(third.ProdSeq, pGold);
    EXPECT_EQ(third.Qty, 1);
    EXPECT_DOUBLE_EQ(third.Price, 0);
}

ORV_BOTH_BACKENDS(InvoiceFTest);

} // namespace
} // namespace orv
