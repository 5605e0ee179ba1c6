/*
 * Checks the year-end close on generated books: the old books keep their documents and are closed
 * up to the clock date, and the new folder opens with every carried balance and every nonzero
 * stock. The new books must also pass a full file check. `SetUp` generates the same books on every
 * run from a fixed seed; on PostgreSQL it also picks a fresh schema for the new books, which
 * `TearDown` drops. `close` runs `CloseYear` on the fixture's books into the folder `m_newFolder`.
 */
#include "admin/Audit.h"
#include "admin/FileCheck.h"
#include "admin/YearEndClose.h"
#include "invoices/Invoice.h"
#include "posting/Numbers.h"
#include "posting/PostingFixture.h"
#include "posting/StockCards.h"
#include "store/Cursor.h"
#include "store/Settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSet>
#include <QSqlQuery>

#include <map>

namespace orv {
namespace {

class YearEndCloseTest : public test::PostingFixture {
protected:
    void SetUp() override
    {
        PostingFixture::SetUp();
        // Nothing is generated when the base fixture was skipped or already failed.
        if (IsSkipped() || HasFailure())
            return;
        GenerateOptions o;
        o.accounts = 30;
        o.entries = 60;
        o.seed = 21;
        o.year = 2026;
        o.stock.goldCards = 4;
        o.stock.itemCards = 5;
        o.stock.products = 12;
        o.stock.documents = 80;
        GenerateResult r;
        QString err;
        ASSERT_TRUE(GenerateBooks(books(), o, &r, &err)) << err.toStdString();
        m_newFolder = m_dir->filePath(QStringLiteral("New"));
        // The schema name is built from the process id and a random number, so concurrent runs do
        // not share a schema.
        if (backend() == Backend::PostgreSQL)
            m_schema = QStringLiteral("close_%1_%2")
                           .arg(QCoreApplication::applicationPid())
                           .arg(QRandomGenerator::global()->bounded(1000000));
    }
    void TearDown() override
    {
        // The new schema lives in the same database as the old books, so it is dropped through
        // their connection while it is still open.
        if (!m_schema.isEmpty() && books().isOpen())
            books().db().exec(QStringLiteral("DROP SCHEMA IF EXISTS %1 CASCADE").arg(books().db().quote(m_schema)));
        PostingFixture::TearDown();
    }
    bool close(YearEndCloseResult *r = nullptr)
    {
        YearEndCloseOptions options;
        options.newFolder = m_newFolder;
        options.newSchema = m_schema;
        return CloseYear(books(), options, r);
    }
    static std::map<int, TAccRec> accounts(Books &b)
    {
        std::map<int, TAccRec> out;
        Cursor c(b.db(), QStringLiteral("FileAcc"));
        EXPECT_TRUE(c.open());
        for (bool on = c.first(); on; on = c.next()) {
            const TAccRec a = accountFromCursor(c);
            out[a.Seq] = a;
        }
        return out;
    }
    // Stock lines of the new books' opening invoices, by items type and card.
    static std::map<std::pair<int, int>, TInvLineRec> openingStock(Books &b)
    {
        std::map<std::pair<int, int>, TInvLineRec> out;
        Cursor c(b.db(), QStringLiteral("FileInvD"));
        EXPECT_TRUE(c.open());
        for (bool on = c.first(); on; on = c.next()) {
            const TInvLineRec l = invoiceLineFromCursor(c);
            // Every line in the new books is expected to belong to a stock invoice, the kind the
            // close writes for opening stock.
            EXPECT_EQ(l.Kind, int(InvoiceKind::StockInvoice));
            // Keyed by items type and card, so the stock checks below can look up one card at a
            // time.
            out[{l.AType, l.ProdSeq}] = l;
        }
        return out;
    }

    QString m_newFolder;
    QString m_schema;
};

// Every balance-sheet account opens with its closing balance, every card
// and product with its stock, and the new books check clean.
TEST_P(YearEndCloseTest, NewBooksCarryEveryBalance)
{
    const std::map<int, TAccRec> closing = accounts(books());
    const qint64 oldLines = books().db().rowCount(QStringLiteral("FileEnt"));
    std::map<int, TGoldRec> gold;
    std::map<int, TDiamondRec> items;
    std::map<int, int> pieces;
    {
        Cursor c(books().db(), QStringLiteral("FileGld"));
        for (bool on = c.open() && c.first(); on; on = c.next())
            ASSERT_TRUE(ReadGold(books(), c.asInt(QStringLiteral("Seq")), &gold[c.asInt(QStringLiteral("Seq"))]));
        Cursor d(books().db(), QStringLiteral("FileDmd"));
        for (bool on = d.open() && d.first(); on; on = d.next())
            ASSERT_TRUE(ReadDiamond(books(), d.asInt(QStringLiteral("Seq")), &items[d.asInt(QStringLiteral("Seq"))]));
        Cursor p(books().db(), QStringLiteral("FilePrd"));
        for (bool on = p.open() && p.first(); on; on = p.next())
            pieces[p.asInt(QStringLiteral("Seq"))] = p.asInt(QStringLiteral("InvQty"));
    }

    YearEndCloseResult r;
    ASSERT_TRUE(close(&r)) << m_prompt.allTexts().join(QLatin1Char('|')).toStdString();
    // One result per product of the old books, zero stock included.
    EXPECT_EQ(r.products, int(pieces.size()));
    EXPECT_GT(r.openingLines, 0);

    // The old books: nothing of their documents changed, closed up to today.
    EXPECT_EQ(books().db().rowCount(QStringLiteral("FileEnt")), oldLines);
    EXPECT_EQ(Settings::readClosedUpTo(books().db()), QDate(2026, 6, 15));

    ScriptedPrompt prompt;
    Books fresh(prompt);
    QString err;
    ASSERT_TRUE(fresh.open(m_newFolder, &err) && fresh.loadSettings(false, &err)) << err.toStdString();
    fresh.setUser(QStringLiteral("tester"), fullPermissions());
    fresh.setClock([] { return QDate(2026, 6, 15); });
    // Gold balances are compared to within 0.005 scaled by this factor for the default carat.
    const double f = CaratFactor(fresh, fresh.settings().DefCarat);
    const ConstantsBlock &block = fresh.settings().block;
    QSet<int> stockAccounts;
    for (DefaultAccount a : {DefaultAccount::GoldStock, DefaultAccount::ProductUnderConstructionStock,
                             DefaultAccount::ProductStock, DefaultAccount::DiamondStock})
        stockAccounts << block.defaultAccount(a);
    for (const auto &[seq, now] : accounts(fresh)) {
        const TAccRec &was = closing.at(seq);
        // Main accounts and the four stock default accounts are not compared here; only ordinary
        // accounts are checked against their closing balances.
        if (was.isMain() || stockAccounts.contains(seq))
            continue;
        const std::string code = was.Code.toStdString();
        // Accounts whose `PostTo` is not 2 must open at zero; the others carry their closing
        // balance.
        if (was.PostTo != 2) {
            EXPECT_EQ(now.cbCash, 0) << code;
            EXPECT_EQ(now.cbGold, 0) << code;
            continue;
        }
        // A local account (`Cur` 0) is compared on its local cash balance, others on their
        // currency balance.
        if (was.Cur == 0)
            EXPECT_NEAR(now.cbCash, was.cbCash, 0.005) << code;
        else
            EXPECT_NEAR(now.cbCurCash, was.cbCurCash, 0.005) << code;
        EXPECT_NEAR(now.cbGold, was.cbGold, 0.005 * f) << code << ": to the hundredth of a gram";
        EXPECT_EQ(now.bbCash, now.cbCash) << code << ": all of it opening";
        // The whole balance comes in as opening balance, so the new books hold no movement totals.
        EXPECT_EQ(now.CashTotDe + now.CashTotCr + now.GoldTotDe + now.GoldTotCr, 0) << code;
    }

    const auto stock = openingStock(fresh);
    for (const auto &[seq, g] : gold) {
        // Gold is looked up under items type 0, item cards under 1 and products under 2. A card
        // with no stock gets no opening line.
        const auto it = stock.find({0, seq});
        if (g.WeightCur == 0) {
            EXPECT_EQ(it, stock.end()) << g.Code.toStdString();
            continue;
        }
        ASSERT_NE(it, stock.end()) << g.Code.toStdString();
        EXPECT_EQ(it->second.Weight, g.WeightCur) << g.Code.toStdString();
    }
    for (const auto &[seq, d] : items) {
        const auto it = stock.find({1, seq});
        ASSERT_EQ(it != stock.end(), d.CurBal != 0) << d.Code.toStdString();
        if (it != stock.end())
            EXPECT_EQ(it->second.Weight, d.CurBal) << d.Code.toStdString();
    }
    for (const auto &[seq, qty] : pieces) {
        const auto it = stock.find({2, seq});
        ASSERT_EQ(it != stock.end(), qty != 0) << seq;
        if (it != stock.end())
            EXPECT_EQ(it->second.Qty, qty) << seq;
    }

    // The stored balances are what the new books' documents give.
    FileCheckReport report;
    EXPECT_TRUE(RunFileCheck(fresh, CheckAction::All, {}, &report));
    // Every finding counts as a failure, so the new books must check clean, not just report
    // success.
    for (const CheckFinding &finding : report.findings)
        ADD_FAILURE() << finding.text().toStdString();
    fresh.close();
}

// A folder that holds books already is refused and left alone; so is a
// user without the Close Files right.
TEST_P(YearEndCloseTest, RefusesAFolderWithBooksAndAUserWithoutTheRight)
{
    // A user with no permissions is refused before the new folder is even created.
    books().setUser(QStringLiteral("clerk"), Permissions());
    EXPECT_FALSE(close());
    EXPECT_FALSE(QFileInfo::exists(m_newFolder));
    books().setUser(QStringLiteral("tester"), fullPermissions());
    ASSERT_TRUE(close()) << m_prompt.allTexts().join(QLatin1Char('|')).toStdString();
    // After a successful close the folder holds books; a second close must refuse it with the
    // folder-used text and leave its files as they were.
    const QStringList before = QDir(m_newFolder).entryList(QDir::Files);
    EXPECT_FALSE(close());
    EXPECT_TRUE(m_prompt.allTexts().join(QLatin1Char('|')).contains(QLatin1String(kCloseFolderUsedText)));
    EXPECT_EQ(QDir(m_newFolder).entryList(QDir::Files), before);
}

ORV_BOTH_BACKENDS(YearEndCloseTest);

} // namespace
} // namespace orv
