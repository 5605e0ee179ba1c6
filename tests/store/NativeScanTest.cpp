/*
 * Tests scanRows, which runs a ScanQuery (table, index, field list, and an optional where clause
 * with ? binds and an order clause) and passes each row to a callback. The callback reads the row
 * as a ScanRow by column position and returns whether to go on. The fixture creates FileAcc and
 * FilePrdInv, and addAccount inserts through a Cursor. scanned and cursorRows render the same five
 * fields as pipe-separated text, so results from a scan and from a cursor compare as plain string
 * lists. The tests cover an empty table, agreement with the cursor on values and order across four
 * indexes, bound filters and ordering, whole fixed-size binary fields, a callback that stops
 * early, and unknown names.
 */
#include "store/Codecs.h"
#include "store/Cursor.h"
#include "store/NativeScan.h"
#include "support/StoreFixture.h"

namespace orv {
namespace {

class NativeScanTest : public test::StoreFixture {
protected:
    void SetUp() override
    {
        StoreFixture::SetUp();
        if (IsSkipped() || HasFailure())
            return;
        openDb();
        ASSERT_NO_FATAL_FAILURE(createTables({"FileAcc", "FilePrdInv"}));
    }

    // Void so ASSERT can end the test when an insert fails. A father of 0 leaves the account at
    // top level.
    void addAccount(const QString &code, int num, const QString &name, double cash, bool inactive, int father = 0)
    {
        Cursor c(m_db, QStringLiteral("FileAcc"));
        ASSERT_TRUE(c.open());
        ASSERT_TRUE(c.insert());
        c.setValue(QStringLiteral("Code"), code);
        c.setValue(QStringLiteral("Num"), num);
        c.setValue(QStringLiteral("Name"), name);
        c.setValue(QStringLiteral("bbCash"), cash);
        c.setValue(QStringLiteral("Inactive"), inactive);
        c.setValue(QStringLiteral("Father"), father);
        ASSERT_TRUE(c.post()) << c.lastError().toStdString();
    }

    // Code, Num, Name, bbCash and Inactive of each row, as text.
    QStringList scanned(const ScanQuery &q, bool *ok, QString *error)
    {
        // Column positions follow the field order set by accounts(): 0 Code, 1 Num, 2 Name, 3
        // bbCash, 4 Inactive.
        QStringList rows;
        *ok = scanRows(
            m_db, q,
            [&](const ScanRow &r) {
                // bbCash is printed with 17 significant digits so any change to the double shows.
                // For example, -0.1 prints as -0.10000000000000001.
                rows << QStringLiteral("%1|%2|%3|%4|%5")
                            .arg(r.text(0))
                            .arg(r.integer(1))
                            .arg(r.text(2))
                            .arg(r.number(3), 0, 'g', 17)
                            .arg(int(r.boolean(4)));
                // Returning true asks scanRows for the next row. A false return stops the scan, as
                // the stopped-scan test shows.
                return true;
            },
            error);
        return rows;
    }

    QStringList cursorRows(const QString &index)
    {
        QStringList rows;
        Cursor c(m_db, QStringLiteral("FileAcc"), index);
        EXPECT_TRUE(c.open());
        // Walks the named index from first to last, giving the order the scan has to match.
        for (bool on = c.first(); on; on = c.next())
            rows << QStringLiteral("%1|%2|%3|%4|%5")
                        .arg(c.asString(QStringLiteral("Code")))
                        .arg(c.asInt(QStringLiteral("Num")))
                        .arg(c.asString(QStringLiteral("Name")))
                        .arg(c.asDouble(QStringLiteral("bbCash")), 0, 'g', 17)
                        .arg(int(c.asBool(QStringLiteral("Inactive"))));
        return rows;
    }

    // Builds a query over FileAcc on the given index with no where clause, binds or order clause,
    // asking for the five fields that scanned renders.
    static ScanQuery accounts(const QString &index)
    {
        ScanQuery q;
        q.table = QStringLiteral("FileAcc");
        q.index = index;
        q.fields = {QStringLiteral("Code"), QStringLiteral("Num"), QStringLiteral("Name"), QStringLiteral("bbCash"),
                    QStringLiteral("Inactive")};
        return q;
    }
};

TEST_P(NativeScanTest, AnEmptyTableGivesNoRows)
{
    bool ok = false;
    QString error;
    // An empty table must produce no rows and still report success.
    EXPECT_TRUE(scanned(accounts(QStringLiteral("CodeIdx")), &ok, &error).isEmpty());
    EXPECT_TRUE(ok) << error.toStdString();
}

// Texts (Arabic, empty, mixed case in a case-insensitive index), fractions
// and booleans come as the cursor reads them, in the cursor's order on
// every index.
TEST_P(NativeScanTest, RowsAndOrderAreTheCursors)
{
    // The fathers 5, 5 and 2 and the codes mixing upper and lower case give FatherIdx and CodeIdx
    // orders that differ from insertion order.
    addAccount(QStringLiteral("b20"), 3, QStringLiteral("الصندوق"), 1234.5678901234, true, 5);
    addAccount(QStringLiteral("A10"), 7, QString(), -0.1, false, 5);
    addAccount(QStringLiteral("a30"), 4, QStringLiteral("Name with \"quotes\" and 'apostrophes'"), 1e-9, true, 2);
    for (const QString &index : {QStringLiteral("CodeIdx"), QStringLiteral("NumIdx"), QStringLiteral("SeqIdx"),
                                 QStringLiteral("FatherIdx")}) {
        bool ok = false;
        QString error;
        const QStringList rows = scanned(accounts(index), &ok, &error);
        EXPECT_TRUE(ok) << error.toStdString();
        EXPECT_EQ(rows, cursorRows(index)) << index.toStdString();
    }
    bool ok = false;
    QString error;
    const QStringList byCode = scanned(accounts(QStringLiteral("CodeIdx")), &ok, &error);
    ASSERT_EQ(byCode.size(), 3);
    // Under the case-insensitive CodeIdx, "A10" sorts before "a30", which sorts before "b20". The
    // empty Name shows as nothing between two pipes.
    EXPECT_EQ(byCode[0], QStringLiteral("A10|7||-0.10000000000000001|0"));
    EXPECT_TRUE(byCode[1].startsWith(QStringLiteral("a30|4|Name with \"quotes\" and 'apostrophes'|1.0000000000000001e-09|1")))
        << byCode[1].toStdString();
    EXPECT_TRUE(byCode[2].startsWith(QStringLiteral("b20|3|الصندوق|1234.5678901234"))) << byCode[2].toStdString();
}

TEST_P(NativeScanTest, BoundValuesChooseTheRows)
{
    addAccount(QStringLiteral("1"), 1, QStringLiteral("one"), 10, true);
    addAccount(QStringLiteral("2"), 2, QStringLiteral("two"), 20.25, false);
    addAccount(QStringLiteral("3"), 3, QStringLiteral("three"), 30, true);
    ScanQuery q = accounts(QStringLiteral("NumIdx"));
    // Column names go through m_db.quote, so the clause uses the quoting of whichever backend
    // runs.
    q.where = m_db.quote(QStringLiteral("Num")) + QStringLiteral(" >= ? AND ") + m_db.quote(QStringLiteral("bbCash")) +
              QStringLiteral(" < ? AND ") + m_db.quote(QStringLiteral("Inactive")) + QStringLiteral(" = ?");
    // Binds fill the ? marks in order. Num >= 2 drops row 1. Inactive = true drops row 2. Row 3
    // stays because 30 < 30.5.
    q.binds = {2, 30.5, true};
    bool ok = false;
    QString error;
    EXPECT_EQ(scanned(q, &ok, &error), QStringList{QStringLiteral("3|3|three|30|1")});
    EXPECT_TRUE(ok) << error.toStdString();
    // Clearing where and binds while setting orderBy shows that the order clause decides the order
    // over the index: bbCash descending puts 30 (row 3) first.
    q.orderBy = m_db.quote(QStringLiteral("bbCash")) + QStringLiteral(" DESC");
    q.where.clear();
    q.binds.clear();
    const QStringList byDebit = scanned(q, &ok, &error);
    ASSERT_EQ(byDebit.size(), 3);
    EXPECT_TRUE(byDebit[0].startsWith(QStringLiteral("3|")));
}

// A fixed-size binary field comes sized as the cursor reads it.
TEST_P(NativeScanTest, BinaryFieldsComeWhole)
{
    StoreArray qty;
    // Sets three slots of a StoreArray whose byte form is posted into the Qty field.
    qty.set(0, 2);
    qty.set(5, -1.5);
    qty.set(99, 7);
    Cursor c(m_db, QStringLiteral("FilePrdInv"), QStringLiteral("ProdIdx"));
    ASSERT_TRUE(c.open());
    ASSERT_TRUE(c.insert());
    c.setValue(QStringLiteral("ProdSeq"), 41);
    c.setValue(QStringLiteral("Qty"), qty.toBytes());
    ASSERT_TRUE(c.post()) << c.lastError().toStdString();
    ScanQuery q;
    q.table = QStringLiteral("FilePrdInv");
    q.index = QStringLiteral("ProdIdx");
    q.fields = {QStringLiteral("ProdSeq"), QStringLiteral("Qty"), QStringLiteral("Weight")};
    int rows = 0;
    QString error;
    EXPECT_TRUE(scanRows(
        m_db, q,
        [&](const ScanRow &r) {
            ++rows;
            EXPECT_EQ(r.integer(0), 41);
            EXPECT_EQ(StoreArray::fromBytes(r.bytes(1)), qty);
            // Weight was never set, yet it comes back at the full StoreArray::kBytes length and
            // equal to what the posting cursor reads for it.
            EXPECT_EQ(r.bytes(2).size(), StoreArray::kBytes);
            EXPECT_EQ(r.bytes(2), c.asBytes(QStringLiteral("Weight")));
            return true;
        },
        &error))
        << error.toStdString();
    // The callback must have run exactly once, for the one inserted row.
    EXPECT_EQ(rows, 1);
}

// A scan stopped half-way reports the stop, not a failure, and leaves the
// connection ready for the next statement, inside a transaction and out.
TEST_P(NativeScanTest, AStoppedScanLeavesTheConnectionReady)
{
    for (int i = 0; i < 300; ++i)
        addAccount(QStringLiteral("C%1").arg(i, 4, 10, QLatin1Char('0')), i, QStringLiteral("n"), i, false);
    for (bool inTransaction : {false, true}) {
        if (inTransaction)
            ASSERT_TRUE(m_db.startTransaction());
        int seen = 0;
        QString error = QStringLiteral("not cleared");
        EXPECT_FALSE(scanRows(
            m_db, accounts(QStringLiteral("CodeIdx")), [&](const ScanRow &) { return ++seen < 5; }, &error));
        EXPECT_EQ(seen, 5);
        // The error was preset to a non-empty text, so an empty error proves that scanRows cleared
        // it for a stop.
        EXPECT_TRUE(error.isEmpty()) << error.toStdString();
        Cursor c(m_db, QStringLiteral("FileAcc"), QStringLiteral("CodeIdx"));
        ASSERT_TRUE(c.open());
        // Finding the last code through a new cursor shows the connection runs another statement
        // after the stopped scan, and then a full scan still returns all 300 rows.
        EXPECT_TRUE(c.findKey({QStringLiteral("C0299")})) << c.lastError().toStdString();
        bool ok = false;
        EXPECT_EQ(scanned(accounts(QStringLiteral("CodeIdx")), &ok, &error).size(), 300);
        EXPECT_TRUE(ok) << error.toStdString();
        if (inTransaction)
            EXPECT_TRUE(m_db.commit());
    }
}

TEST_P(NativeScanTest, UnknownNamesAreErrors)
{
    ScanQuery q = accounts(QStringLiteral("CodeIdx"));
    q.fields << QStringLiteral("NoSuchField");
    // ok starts as true, so a false result must come from scanRows itself.
    bool ok = true;
    QString error;
    scanned(q, &ok, &error);
    EXPECT_FALSE(ok);
    // Both an unknown field and an unknown index fail the scan, with an error that names the
    // unknown item.
    EXPECT_TRUE(error.contains(QStringLiteral("NoSuchField"))) << error.toStdString();
    q = accounts(QStringLiteral("NoSuchIdx"));
    scanned(q, &ok, &error);
    EXPECT_FALSE(ok);
    EXPECT_TRUE(error.contains(QStringLiteral("NoSuchIdx"))) << error.toStdString();
}

} // namespace

ORV_BOTH_BACKENDS(NativeScanTest);

} // namespace orv
