/*
 * Checks that an invoice exported from the fixture's books and imported into a second, card-less
 * folder moves the same stock, posts an entry with the same lines and brings its cards and stone
 * lines along. It also checks the same round trip through the command line, and that a missing
 * invoice, a damaged or foreign archive, or a whole backup is refused with nothing written. The
 * second folder is built lazily by `second()` through the fixture's own helpers, with the
 * fixture's books moved aside while it is built. Messages from the second folder go to
 * `m_secondPrompt`, kept apart from the fixture's `m_prompt`.
 */
#include "admin/Backup.h"
#include "admin/InvoiceExchange.h"
#include "admin/ZipArchive.h"
#include "invoices/InvoiceFixture.h"
#include "posting/ProductCost.h"
#include "posting/StockCardStore.h"
#include "support/CliRunner.h"

#include <QFile>

namespace orv {
namespace {

using test::InvoiceFixture;

// An invoice saved in the fixture's folder, exported, and imported into a
// second folder that holds the same chart and settings but no card.
class InvoiceExchangeTest : public InvoiceFixture {
protected:
    // The second books are released before the fixture's own teardown runs, so they are closed
    // while the fixture's state is still in place.
    void TearDown() override
    {
        m_second.reset();
        InvoiceFixture::TearDown();
    }

    // The second folder, made as the fixture makes its own up to the cards.
    void openSecond()
    {
        // The fixture helpers (`standardChart`, `account`) work on `m_books`, so the first books
        // are parked here and the second folder is built in their place.
        std::unique_ptr<Books> first = std::move(m_books);
        // Building the chart again overwrites these fixture members with the second folder's
        // account numbers; they are saved now and put back at the end.
        const int keep[] = {cash, euro, gold, supplier, customer, capital};
        m_books = std::make_unique<Books>(m_prompt);
        QString err;
        ASSERT_TRUE(m_books->open(makeFolder(), &err)) << err.toStdString();
        ASSERT_TRUE(InstallSyntheticSettings(*m_books, &err)) << err.toStdString();
        ASSERT_TRUE(m_books->loadSettings(false, &err)) << err.toStdString();
        m_books->setUser(QStringLiteral("tester"), fullPermissions());
        m_books->setClock([] { return QDate(2026, 6, 15); });
        standardChart();
        account(QStringLiteral("4"), AccountKind::Main);
        int code = 4101;
        // Each named default slot gets its own partial account under main account "4": slot 0 gets
        // 4101, slot 1 gets 4102, and so on.
        for (int slot = 0; slot < kNamedDefaultAccounts; ++slot)
            m_books->settings().block.setDefaultAccountAt(
                slot, account(QString::number(code++), AccountKind::Partial, QStringLiteral("4")));
        m_books->settings().block.setDefaultAccount(DefaultAccount::Cash, cash);
        m_books->settings().StoresCount = 3;
        m_books->settings().block.setWeightDecimals(3);
        ASSERT_TRUE(m_books->saveSettings());
        // From here on, the second folder's messages collect in `m_secondPrompt`, so a failing
        // import can be told apart from the first books' texts.
        m_books->setPrompt(m_secondPrompt);
        // Taken before `customer` is restored, so this is the second folder's own customer
        // account.
        secondCustomer = customer;
        m_second = std::move(m_books);
        m_books = std::move(first);
        // Puts back the first folder's account numbers, so later fixture calls still refer to the
        // first books.
        cash = keep[0], euro = keep[1], gold = keep[2], supplier = keep[3], customer = keep[4], capital = keep[5];
    }

    // Made on first use: a case that needs no second folder pays nothing for it.
    Books &second()
    {
        // `secondCustomer` stays 0 until this runs, which is why `choice()` calls `second()`
        // first.
        if (!m_second)
            openSecond();
        return *m_second;
    }
    QString file(const char *name) const { return m_dir->filePath(QLatin1String(name)); }

    // An entry's lines as account code, side, amount and currency, sorted.
    static QStringList entryOf(Books &b, int number)
    {
        // Lines are keyed by account code rather than account number, because numbers differ
        // between the two folders. The list is sorted so the order in which the lines were written
        // does not matter.
        QStringList out;
        for (const TEntryRec &l : test::entryLines(b.db(), number)) {
            TAccRec a;
            EXPECT_TRUE(ReadAccount(b, l.Account, &a)) << l.Account;
            out << QStringLiteral("%1 %2 %3 %4")
                       .arg(a.Code, l.Debit ? QStringLiteral("D") : QStringLiteral("C"))
                       .arg(l.Amount, 0, 'f', 3)
                       .arg(l.Currency);
        }
        out.sort();
        return out;
    }
    static int rows(Books &b, const char *table) { return int(b.db().rowCount(QLatin1String(table))); }
    static int seqByCode(Books &b, const char *table, const QVariantList &key)
    {
        // Returns 0 when the table cannot be opened or no row has the key; the Read calls in
        // `stockOf` then fail and give 0.
        Cursor c(b.db(), QLatin1String(table), QStringLiteral("CodeIdx"));
        return c.open() && c.findKey(key) ? c.asInt(QStringLiteral("Seq")) : 0;
    }
    // The stock of an item: a gold card's weight, an item card's balance, a
    // product's quantity; 0 when the folder has no such item.
    static double stockOf(Books &b, int aType, const QString &code)
    {
        if (aType == int(InvItemsType::Gold)) {
            TGoldRec g;
            return ReadGold(b, seqByCode(b, "FileGld", {code}), &g) ? g.WeightCur : 0;
        }
        if (aType == int(InvItemsType::Diamond)) {
            TDiamondRec d;
            return ReadDiamond(b, seqByCode(b, "FileDmd", {code}), &d) ? d.CurBal : 0;
        }
        TProdRec p;
        return ReadProduct(b, &p, seqByCode(b, "FilePrd", {false, code})) ? p.InvQty : 0;
    }
    // With the default kind of -1, the import keeps the exported invoice's kind, as the first test
    // checks through `imported.Kind`.
    ImportChoice choice(int kind = -1)
    {
        // Makes sure the second folder exists, so `secondCustomer` is set before it is used.
        second();
        return ImportChoice{kind, secondCustomer, 0};
    }

    std::unique_ptr<Books> m_second;
    ScriptedPrompt m_secondPrompt;
    int secondCustomer = 0;
};

TEST_P(InvoiceExchangeTest, ImportedInvoiceMovesTheSameStockAndPostsTheSameEntry)
{
    // A stone line on the diamond product travels with it.
    {
        // The stone line is written inside its own posting unit and committed before any invoice
        // is saved.
        PostingUnit unit(books());
        ASSERT_EQ(unit.begin(), SaveStart::Started);
        TProdDmdRec s;
        s.DiamSeq = d1;
        s.Weight = 0.5;
        s.Qty = 2;
        s.Price = 400;
        QVector<TProdDmdRec> stones = {s};
        ASSERT_TRUE(WriteProductStones(books(), pDiamond, stones));
        ASSERT_TRUE(unit.commit());
    }
    struct Case {
        const char *name;
        InvoiceKind kind;
        InvItemsType items;
        QVector<int> lines; // items; the gold card twice writes it once
        QString code;       // the item whose stock is compared
    };
    const Case cases[] = {
        {"gold purchase", InvoiceKind::Purchase, InvItemsType::Gold, {g21, g21, g18}, QStringLiteral("G21")},
        {"item purchase", InvoiceKind::Purchase, InvItemsType::Diamond, {d1}, QStringLiteral("D1")},
        {"product sales", InvoiceKind::Sales, InvItemsType::Product, {pGold, pDiamond}, QStringLiteral("P2")},
    };
    // Each case saves an invoice in the first books and measures how far it moves one item's
    // stock. It then exports the invoice, imports it into the second folder and expects the same
    // movement and the same entry there.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const double before = stockOf(books(), int(c.items), c.code);
        TInvHeadRec h = head(c.kind, c.items);
        QVector<TInvLineRec> lines;
        for (int item : c.lines)
            lines << line(item, 2.5, 40, 1, 3);
        ASSERT_TRUE(save(h, lines)) << m_all.allTexts().join(QLatin1Char('|')).toStdString();
        const double moved = stockOf(books(), int(c.items), c.code) - before;
        // A zero movement would make the comparison on the second folder prove nothing.
        ASSERT_NE(moved, 0);

        const QString zipFile = file("exchange.zip");
        ASSERT_TRUE(ExportInvoice(books(), h.Kind, h.Num, zipFile)) << m_all.allTexts().join(QLatin1Char('|')).toStdString();
        // Measured before the import; on the first case this call also builds the second folder.
        const double there = stockOf(second(), int(c.items), c.code);
        TInvHeadRec imported;
        ASSERT_TRUE(ImportInvoice(second(), zipFile, choice(), &imported))
            << m_secondPrompt.allTexts().join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(imported.Kind, h.Kind);
        // The imported invoice takes the last number in use for its kind, one below the next free
        // number.
        EXPECT_EQ(imported.Num, NextInvoiceNumber(second(), h.Kind) - 1);
        EXPECT_NEAR(stockOf(second(), int(c.items), c.code) - there, moved, 1e-9);
        // Entries are compared by account code, side, amount and currency, since their account
        // numbers differ between folders.
        EXPECT_EQ(entryOf(second(), imported.Entry), entryOf(books(), h.Entry));
        EXPECT_EQ(ReadInvoiceLines(second(), imported).size(), lines.size());
    }
    // Cards made once, found by code afterwards; the stone line came along
    // on the item card of the same code.
    EXPECT_EQ(rows(second(), "FileGld"), 2);
    EXPECT_EQ(rows(second(), "FileDmd"), 1);
    // P2 arrived with the product-sales case; its stone must point at the second folder's own D1
    // card, not at the first folder's number.
    const int p2 = seqByCode(second(), "FilePrd", {false, QStringLiteral("P2")});
    const QVector<TProdDmdRec> stones = ReadProductStones(second(), p2);
    ASSERT_EQ(stones.size(), 1);
    EXPECT_EQ(stones[0].DiamSeq, seqByCode(second(), "FileDmd", {QStringLiteral("D1")}));
    EXPECT_DOUBLE_EQ(stones[0].Weight, 0.5);
    EXPECT_TRUE(stones[0].OldDiam);

    // The same file again as a sales invoice: the next sales number, no new
    // card, and the gold goes out again.
    TInvHeadRec gold = head(InvoiceKind::Purchase, InvItemsType::Gold);
    // A single G21 line of 1, so the sales import below should lower G21's stock by exactly 1.
    ASSERT_TRUE(save(gold, {line(g21, 1, 10)}));
    ASSERT_TRUE(ExportInvoice(books(), gold.Kind, gold.Num, file("gold.zip")));
    const double was = stockOf(second(), 0, QStringLiteral("G21"));
    // Read before the import; the import as a sale must take exactly this number.
    const int sales = NextInvoiceNumber(second(), int(InvoiceKind::Sales));
    TInvHeadRec asSale;
    ASSERT_TRUE(ImportInvoice(second(), file("gold.zip"), choice(int(InvoiceKind::Sales)), &asSale));
    EXPECT_EQ(asSale.Kind, int(InvoiceKind::Sales));
    EXPECT_EQ(asSale.Num, sales);
    // Still two gold cards: the existing G21 is found by its code instead of being made again.
    EXPECT_EQ(rows(second(), "FileGld"), 2);
    EXPECT_NEAR(stockOf(second(), 0, QStringLiteral("G21")), was - 1, 1e-9);
}

// The command line runs the same export and import.
TEST_P(InvoiceExchangeTest, CommandLineExportsAndImports)
{
    // Same round trip through the CLI. The test expects `--kind 4` to land as an In invoice
    // numbered 1, and `--account 2102` to name the second folder's customer.
    TInvHeadRec h = head(InvoiceKind::Purchase, InvItemsType::Gold);
    ASSERT_TRUE(save(h, {line(g21, 3, 20)}));
    const QString zipFile = file("cli.zip");
    const test::CliRun out = test::runCli({QStringLiteral("export"), books().dataPath(), QStringLiteral("--kind"),
                                           QStringLiteral("0"), QStringLiteral("--num"), QString::number(h.Num),
                                           QStringLiteral("--out"), zipFile});
    ASSERT_EQ(out.exitCode, 0) << out.err.toStdString();
    const test::CliRun in = test::runCli({QStringLiteral("import"), second().dataPath(), zipFile,
                                          QStringLiteral("--kind"), QStringLiteral("4"), QStringLiteral("--account"),
                                          QStringLiteral("2102")});
    ASSERT_EQ(in.exitCode, 0) << in.err.toStdString();
    EXPECT_TRUE(in.out.startsWith(QLatin1String(kExchangeDoneText))) << in.out.toStdString();
    const int seq = FindInvoice(second(), int(InvoiceKind::In), 1);
    ASSERT_NE(seq, 0);
    TInvHeadRec got;
    ASSERT_TRUE(ReadInvoiceHeader(second(), seq, &got));
    EXPECT_EQ(got.AccSeq, secondCustomer);
    // The second folder had no G21 before, so its stock is just the line's 3.
    EXPECT_NEAR(stockOf(second(), 0, QStringLiteral("G21")), 3, 1e-9);
    // No archive exists at this path. The run must exit with code 1 and report a failed import on
    // stderr.
    const test::CliRun bad = test::runCli({QStringLiteral("import"), second().dataPath(), file("missing.zip")});
    EXPECT_EQ(bad.exitCode, 1);
    EXPECT_TRUE(bad.err.contains(QLatin1String(kImportFailedText))) << bad.err.toStdString();
}

TEST_P(InvoiceExchangeTest, MissingInvoiceIsNotExported)
{
    // Number 99 was never saved. Exactly two messages are expected in this order, and no archive
    // file may be left behind.
    EXPECT_FALSE(ExportInvoice(books(), int(InvoiceKind::Sales), 99, file("none.zip")));
    EXPECT_EQ(m_all.allTexts(), QStringList({QLatin1String(kInvoiceNotExistText), QLatin1String(kExportFailedText)}));
    EXPECT_FALSE(QFile::exists(file("none.zip")));
}

// Each case feeds the import a bad archive. It must fail, end with the import-failed text and
// leave the invoice, gold-card and entry tables empty.
TEST_P(InvoiceExchangeTest, DamagedOrForeignFilesAreRefusedAndNothingIsWritten)
{
    TInvHeadRec h = head(InvoiceKind::Purchase, InvItemsType::Gold);
    ASSERT_TRUE(save(h, {line(g21, 2, 50)}));
    const QString good = file("good.zip");
    ASSERT_TRUE(ExportInvoice(books(), h.Kind, h.Num, good));
    QFile in(good);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    const QByteArray bytes = in.readAll();
    in.close();

    // Writes raw bytes under a name in the test folder and returns that file's path.
    auto writeBytes = [&](const char *name, const QByteArray &b) {
        QFile f(file(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly) && f.write(b) == b.size());
        return file(name);
    };
    // The good file's entries, with a change.
    auto rezip = [&](const char *name, const QString &extra, bool flipTables) {
        zip::Reader r;
        QString err;
        EXPECT_TRUE(r.open(good, &err)) << err.toStdString();
        QVector<zip::NewEntry> entries;
        for (int i = 0; i < r.entries().size(); ++i) {
            QByteArray data;
            // Entries are read with an empty secret and a limit of 1 << 26 bytes (64 MiB).
            EXPECT_EQ(r.read(i, zip::Secret(), 1 << 26, &data, &err), zip::ReadError::None);
            // XOR with 0x55 always changes the byte, so the tables entry no longer matches what
            // was written.
            if (flipTables && r.entries()[i].name == QLatin1String(backup::kTablesEntry))
                data[data.size() / 2] = char(data[data.size() / 2] ^ 0x55);
            entries.append({r.entries()[i].name, QString(), data});
        }
        if (!extra.isEmpty())
            entries.append({extra, QString(), QByteArray("x")});
        EXPECT_TRUE(zip::write(file(name), entries, zip::Secret(), {}, &err)) << err.toStdString();
        return file(name);
    };
    // The first half of a valid archive, so the reader sees a cut-off zip.
    QByteArray truncated = bytes.left(bytes.size() / 2);
    ScriptedPrompt backupPrompt;
    // A full backup of the first folder, used below to check that a real backup is not taken as an
    // exchange file.
    ASSERT_TRUE(WriteBackup(backupPrompt, books().dataPath(), file("backup.zip"), BackupOptions()));

    struct Case {
        const char *name;
        QString archive;
        const char *message;
    };
    const Case cases[] = {
        {"not a zip", writeBytes("text.zip", "[ProdCode],[Qty],[Price]\n"), kNotExchangeFileText},
        {"cut short", writeBytes("cut.zip", truncated), nullptr},
        {"path entry", rezip("up.zip", QStringLiteral("../x"), false), kForeignEntryText},
        {"absolute entry", rezip("abs.zip", QStringLiteral("/tmp/x"), false), kForeignEntryText},
        {"changed tables", rezip("flip.zip", QString(), true), kDamagedBackupText},
        {"a whole backup", file("backup.zip"), kNotExchangeFileText},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        m_secondPrompt.clear();
        EXPECT_FALSE(ImportInvoice(second(), c.archive, choice()));
        const QStringList said = m_secondPrompt.allTexts();
        ASSERT_FALSE(said.isEmpty());
        // The cut-short case has no expected first message; only the closing import-failed text is
        // checked for it.
        if (c.message)
            EXPECT_TRUE(said.first().startsWith(QLatin1String(c.message))) << said.join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(said.last(), QLatin1String(kImportFailedText));
        // No case has imported anything, so any row here would mean a refused archive still wrote
        // to the second folder.
        EXPECT_EQ(rows(second(), "FileInvH"), 0);
        EXPECT_EQ(rows(second(), "FileGld"), 0);
        EXPECT_EQ(rows(second(), "FileEnt"), 0);
    }

    // Nor is an exchange file ever restored over a folder.
    RestoreSource source;
    ScriptedPrompt restorePrompt;
    // An exchange archive must also be refused by the restore path, with the not-a-backup text as
    // the first message.
    EXPECT_FALSE(source.open(restorePrompt, good, zip::Secret()));
    ASSERT_FALSE(restorePrompt.allTexts().isEmpty());
    EXPECT_TRUE(restorePrompt.allTexts().first().startsWith(QLatin1String(kNotBackupText)));
}

ORV_BOTH_BACKENDS(InvoiceExchangeTest);

} // namespace
} // namespace orv
