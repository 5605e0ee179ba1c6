/*
 * Tests that item certificates are built from a product's stone lines and that the command-line
 * report writes each invoice printout, using the invoice fixture on both backends. The helpers
 * insert raw rows through a Cursor, save stone cards, and attach stone lines to a product.
 * contents flattens certificate rows into strings so a whole certificate can be compared at once.
 * The first test builds certificates with and without shape merging, then adds a solitaire whose
 * price is prompted. The second closes the books, runs each report subcommand, and checks the
 * output files and the refusal of a missing invoice.
 */
#include "invoices/InvoiceFixture.h"
#include "invoices/ItemCertificate.h"
#include "support/CliRunner.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace orv {
namespace {

using Kind = ScriptedPrompt::Kind;
using test::InvoiceFixture;

class ItemCertificateTest : public InvoiceFixture {
protected:
    // Opens a cursor on the table, starts an insert, sets each field, posts, and returns the row's
    // Seq. Each failure is only a non-fatal expectation, so the test carries on, and the failing
    // field name or cursor error goes into the message.
    int insert(const char *table, const QVector<QPair<const char *, QVariant>> &values)
    {
        Cursor c(books().db(), QLatin1String(table));
        EXPECT_TRUE(c.open() && c.insert());
        for (const auto &[f, v] : values)
            EXPECT_TRUE(c.setValue(QLatin1String(f), v)) << f;
        EXPECT_TRUE(c.post()) << c.lastError().toStdString();
        return c.asInt(QStringLiteral("Seq"));
    }
    // Uses the code as both code and name and returns the Seq that SaveDiamond fills in. The shape
    // is a FileDiamShape Seq, such as the one made by insert.
    int stoneCard(const QString &code, int shape, int itemClass, int clarity)
    {
        TDiamondRec d;
        d.Code = code;
        d.Name = code;
        d.Type = shape;
        d.Class = itemClass;
        d.Clarity = clarity;
        EXPECT_TRUE(SaveDiamond(books(), d, 0, false));
        return d.Seq;
    }
    // Adds one FilePrdDmd row that links product prod to stone card card.
    void stone(int prod, int card, int qty, double weight, double price)
    {
        insert("FilePrdDmd", {{"ProdSeq", prod}, {"DiamSeq", card}, {"Qty", qty}, {"Weight", weight}, {"Price", price}});
    }
    // The content rows as "content|count|weight|notes".
    static QStringList contents(const QVector<CertificateRow> &rows)
    {
        QStringList out;
        for (const CertificateRow &r : rows)
            out << QStringLiteral("%1|%2|%3|%4").arg(r.EContent).arg(r.Count).arg(r.Weight).arg(r.Notes);
        return out;
    }
};

// Stone lines of one shape make one group per grade and price, or one with
// "Merge Shape"; the gold row comes first, the chain row only with a second
// gold weight; a solitaire asks for its price and the setting is the rest.
TEST_P(ItemCertificateTest, GroupsStonesAndPricesTheSolitaire)
{
    const int round = insert("FileDiamShape", {{"EName", QStringLiteral("Round")}, {"AName", QStringLiteral("مدور")}});
    const int vs1 = stoneCard(QStringLiteral("R1"), round, int(ItemClass::Diamond), 5);
    const int si1 = stoneCard(QStringLiteral("R2"), round, int(ItemClass::Diamond), 7);
    // The two lines share a shape but have clarities 5 and 7, which show as VS1 and SI1 in the
    // notes. Unmerged, they stay two rows.
    stone(pDiamond, vs1, 10, 0.5, 800);
    stone(pDiamond, si1, 4, 0.2, 600);
    TProdRec p = prod(pDiamond);
    p.SoldPrice = 3000;
    CertificateHeader h;
    QVector<CertificateRow> rows;
    // The gold row leads with count 1 and weight 4. There is no chain row yet because Weight2 is
    // unset, and no price is asked because there is no solitaire.
    ASSERT_TRUE(BuildCertificate(books(), p, CertificateOptions(), &h, &rows));
    EXPECT_EQ(contents(rows),
              (QStringList{QStringLiteral("Gold|1|4|"), QStringLiteral("Round Diamond|10|0.5|VS1"),
                           QStringLiteral("Round Diamond|4|0.2|SI1")}));
    EXPECT_DOUBLE_EQ(h.NetPrice, 3000);
    EXPECT_TRUE(m_all.texts(Kind::Input).isEmpty());

    CertificateOptions merged;
    merged.mergeShape = true;
    // When merged, the two lines become one row: count 10 + 4 = 14 and weight 0.5 + 0.2 = 0.7. The
    // row keeps VS1, the first line's grade.
    ASSERT_TRUE(BuildCertificate(books(), p, merged, &h, &rows));
    EXPECT_EQ(contents(rows), (QStringList{QStringLiteral("Gold|1|4|"), QStringLiteral("Round Diamond|14|0.7|VS1")}));
    // The printout replaced the rows of its serial.
    CertificateHeader stored;
    QVector<CertificateRow> storedRows;
    // Serial 1 reads back only the rows of the latest build, so the second build replaced the
    // first one's rows rather than adding to them.
    ASSERT_TRUE(ReadCertificate(books(), 1, &stored, &storedRows));
    EXPECT_EQ(contents(storedRows), contents(rows));
    EXPECT_EQ(stored.ProdCode, QStringLiteral("P2"));

    // A solitaire and a chain.
    const int sol = stoneCard(QStringLiteral("S1"), round, int(ItemClass::Solitaire), 2);
    stone(pDiamond, sol, 1, 1.5, 1000);
    // A second gold weight adds the Chain row, which comes last. The queued 1200 answers the
    // stone-price prompt, leaving 3000 − 1200 = 1800 as the setting price.
    p.Weight2 = 2.5;
    m_all.queueInput(QStringLiteral("1200"));
    ASSERT_TRUE(BuildCertificate(books(), p, merged, &h, &rows));
    EXPECT_EQ(m_all.texts(Kind::Input), QStringList{QStringLiteral("Stone Price\nPlease enter stone price")});
    EXPECT_DOUBLE_EQ(h.Sol_Price, 1200);
    EXPECT_DOUBLE_EQ(h.Set_Price, 1800);
    EXPECT_EQ(rows.last().EContent, QStringLiteral("Chain"));
    // When the price prompt is cancelled, the build fails.
    m_all.queueCancel();
    EXPECT_FALSE(BuildCertificate(books(), p, merged, &h, &rows));
}

// orvanel-cli report: the invoice table, the presentation invoice, the list
// and the certificates, each written to its file.
TEST_P(ItemCertificateTest, TheCommandLineWritesEveryInvoicePrintout)
{
    m_all.setFallback(true);
    TInvHeadRec h = head(InvoiceKind::Sales, InvItemsType::Product);
    ASSERT_TRUE(save(h, {line(pDiamond, 4, 2500), line(pWatch, 0, 1800)}));
    // The books are closed before the command-line process opens the same folder.
    books().close();
    QTemporaryDir dir;
    struct Case {
        QStringList args;
        QString file;
    };
    const QString f = folder();
    // Each case gives the arguments that follow "report <folder>" and the file name that "--out"
    // receives inside the temporary folder.
    const Case cases[] = {
        {{QStringLiteral("invoice"), QStringLiteral("--kind"), QStringLiteral("2"), QStringLiteral("--num"),
          QStringLiteral("1")},
         QStringLiteral("table.xlsx")},
        {{QStringLiteral("invoice"), QStringLiteral("--kind"), QStringLiteral("2"), QStringLiteral("--num"),
          QStringLiteral("1"), QStringLiteral("--presentation"), QStringLiteral("--lang"), QStringLiteral("ar")},
         QStringLiteral("presentation.pdf")},
        {{QStringLiteral("invoices"), QStringLiteral("--from"), QStringLiteral("2026-03-01"), QStringLiteral("--to"),
          QStringLiteral("2026-03-31")},
         QStringLiteral("list.csv")},
        {{QStringLiteral("certificate"), QStringLiteral("--kind"), QStringLiteral("2"), QStringLiteral("--num"),
          QStringLiteral("1")},
         QStringLiteral("certificates.pdf")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        const QString out = dir.filePath(c.file);
        const test::CliRun r = test::runCli(QStringList{QStringLiteral("report"), f} + c.args
                                            + QStringList{QStringLiteral("--out"), out});
        EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
        // Only checks that each output file is non-empty; its content is not checked.
        EXPECT_GT(QFileInfo(out).size(), 0);
    }
    QFile csv(dir.filePath(QStringLiteral("list.csv")));
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    // The list total is 2500 + 1800 = 4,300.00 from the two saved lines.
    EXPECT_TRUE(QString::fromUtf8(csv.readAll()).contains(QStringLiteral("4,300.00")));
    const test::CliRun missing = test::runCli({QStringLiteral("report"), f, QStringLiteral("invoice"),
                                               QStringLiteral("--kind"), QStringLiteral("2"), QStringLiteral("--num"),
                                               QStringLiteral("7"), QStringLiteral("--out"),
                                               dir.filePath(QStringLiteral("x.pdf"))});
    // Invoice number 7 was never saved, so the command exits non-zero with that message.
    EXPECT_NE(missing.exitCode, 0);
    EXPECT_TRUE(missing.err.contains(QStringLiteral("Invoice does not exist."))) << missing.err.toStdString();
}

ORV_BOTH_BACKENDS(ItemCertificateTest);

} // namespace
} // namespace orv
