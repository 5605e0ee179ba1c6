/*
 * Exercises Cursor on the store's tables: automatic Seq keys, lookups and walks in each index's
 * order, unique keys that ignore case, strings cut to their width, ranges, bookmarks, descending
 * indexes, master and detail cursors, edits seen by other cursors, delete positioning, filters and
 * rollback. SetUp creates every table these tests open, and addAccount inserts one account and
 * returns its Seq so tests can find it again by key. Several checks pin position rules: a failed
 * findKey does not move, next past the end stays on the last record with eof set, and remove
 * stands on the following record or, after the last one, on the prior record.
 */
#include "store/Cursor.h"
#include "store/Schema.h"
#include "support/StoreFixture.h"

namespace orv {
namespace {

class CursorTest : public test::StoreFixture {
protected:
    void SetUp() override
    {
        StoreFixture::SetUp();
        if (IsSkipped() || HasFailure())
            return;
        openDb();
        // Every table any test here opens is created up front.
        ASSERT_NO_FATAL_FAILURE(
            createTables({"FileAcc", "FilePrd", "FilePrdDmd", "FileCurMv", "FileUsr", "FileInvH", "FileInvD"}));
    }

    // Only insert and post are checked, with EXPECT, so a failure is reported but the helper still
    // returns the Seq of whatever record the cursor stands on. The name is built from the code,
    // e.g. "1101" gives "Account 1101"; father defaults to 0.
    int addAccount(Cursor &c, const QString &code, int num, int father = 0)
    {
        EXPECT_TRUE(c.insert());
        c.setValue(QStringLiteral("Code"), code);
        c.setValue(QStringLiteral("Num"), num);
        c.setValue(QStringLiteral("Father"), father);
        c.setValue(QStringLiteral("Name"), QStringLiteral("Account %1").arg(code));
        EXPECT_TRUE(c.post()) << c.lastError().toStdString();
        return c.asInt(QStringLiteral("Seq"));
    }
};

TEST_P(CursorTest, InsertAssignsSeqAndFindsByEveryIndex)
{
    Cursor acc(m_db, QStringLiteral("FileAcc"), QStringLiteral("SeqIdx"));
    ASSERT_TRUE(acc.open());
    EXPECT_TRUE(acc.isEmpty());
    EXPECT_TRUE(acc.eof());
    const int a = addAccount(acc, QStringLiteral("1101"), 3);
    const int b = addAccount(acc, QStringLiteral("1102"), 1);
    EXPECT_GT(a, 0);
    // Automatic Seq values go up by one per insert.
    EXPECT_EQ(b, a + 1);
    EXPECT_EQ(acc.asString(QStringLiteral("Code")), QStringLiteral("1102")); // stands on the new record

    Cursor byCode(m_db, QStringLiteral("FileAcc"), QStringLiteral("CodeIdx"));
    ASSERT_TRUE(byCode.open());
    ASSERT_TRUE(byCode.findKey({QStringLiteral("1101")}));
    EXPECT_EQ(byCode.asInt(QStringLiteral("Seq")), a);
    EXPECT_FALSE(byCode.findKey({QStringLiteral("9999")}));
    EXPECT_EQ(byCode.asInt(QStringLiteral("Seq")), a) << "a failed FindKey must not move";

    Cursor byNum(m_db, QStringLiteral("FileAcc"), QStringLiteral("NumIdx"));
    ASSERT_TRUE(byNum.open());
    // NumIdx orders by Num, so code 1102 with Num 1 comes first although it was inserted second.
    EXPECT_EQ(byNum.asInt(QStringLiteral("Num")), 1); // first in index order
    ASSERT_TRUE(byNum.next());
    EXPECT_EQ(byNum.asInt(QStringLiteral("Num")), 3);
    EXPECT_FALSE(byNum.next());
    EXPECT_TRUE(byNum.eof());
    EXPECT_EQ(byNum.asInt(QStringLiteral("Num")), 3) << "stays on the last record at the end";
}

TEST_P(CursorTest, UniqueCaseInsensitiveKeyRefusesCaseVariant)
{
    Cursor acc(m_db, QStringLiteral("FileAcc"));
    ASSERT_TRUE(acc.open());
    addAccount(acc, QStringLiteral("ab1"), 1);
    // "AB1" differs from the stored "ab1" only in case; the post is refused, cancel drops the
    // record and the row count stays at 1.
    ASSERT_TRUE(acc.insert());
    acc.setValue(QStringLiteral("Code"), QStringLiteral("AB1"));
    acc.setValue(QStringLiteral("Num"), 2);
    EXPECT_FALSE(acc.post());
    EXPECT_FALSE(acc.lastError().isEmpty());
    acc.cancel();
    EXPECT_EQ(m_db.rowCount(QStringLiteral("FileAcc")), 1);

    Cursor byCode(m_db, QStringLiteral("FileAcc"), QStringLiteral("CodeIdx"));
    ASSERT_TRUE(byCode.open());
    EXPECT_TRUE(byCode.findKey({QStringLiteral("AB1")})) << "keys compare without case";

    // The same rule is checked on FileUsr's NameIdx through UserName.
    Cursor usr(m_db, QStringLiteral("FileUsr"), QStringLiteral("NameIdx"));
    ASSERT_TRUE(usr.open());
    ASSERT_TRUE(usr.insert());
    usr.setValue(QStringLiteral("UserName"), QStringLiteral("Admin"));
    ASSERT_TRUE(usr.post());
    ASSERT_TRUE(usr.insert());
    usr.setValue(QStringLiteral("UserName"), QStringLiteral("ADMIN"));
    EXPECT_FALSE(usr.post());
}

TEST_P(CursorTest, StringsAreCutToTheirWidthAndByteArraysSized)
{
    Cursor acc(m_db, QStringLiteral("FileAcc"));
    ASSERT_TRUE(acc.open());
    ASSERT_TRUE(acc.insert());
    // The test expects Code cut to 9 characters ("1234567890ABC" becomes "123456789"), 60
    // non-ASCII characters in Name2 cut to 50 characters, and the 3 bytes of Subs zero-padded to
    // 2000.
    acc.setValue(QStringLiteral("Code"), QStringLiteral("1234567890ABC"));
    acc.setValue(QStringLiteral("Name2"), QString(60, QChar(0x0630)));
    acc.setValue(QStringLiteral("Subs"), QByteArray("\x01\x00\x02", 3));
    ASSERT_TRUE(acc.post()) << acc.lastError().toStdString();
    EXPECT_EQ(acc.asString(QStringLiteral("Code")), QStringLiteral("123456789"));
    EXPECT_EQ(acc.asString(QStringLiteral("Name2")), QString(50, QChar(0x0630)));
    const QByteArray subs = acc.asBytes(QStringLiteral("Subs"));
    ASSERT_EQ(subs.size(), 2000);
    EXPECT_EQ(subs.left(4), QByteArray("\x01\x00\x02\x00", 4));
}

TEST_P(CursorTest, WalksForwardAndBackAcrossBatchesAndHonoursRanges)
{
    Cursor acc(m_db, QStringLiteral("FileAcc"), QStringLiteral("FatherIdx"));
    ASSERT_TRUE(acc.open());
    ASSERT_TRUE(m_db.startTransaction());
    // Codes are zero-padded to four digits (7 gives "0007") so text order matches number order;
    // Father cycles 0, 1, 2, giving 100 accounts each, and Num is i + 1.
    for (int i = 0; i < 300; ++i)
        addAccount(acc, QStringLiteral("%1").arg(i, 4, 10, QLatin1Char('0')), i + 1, i % 3);
    ASSERT_TRUE(m_db.commit());

    int n = 0;
    QString prev;
    for (bool ok = acc.first(); ok; ok = acc.next()) {
        // FatherIdx orders by Father, then Code, so the "father/code" text must rise strictly,
        // e.g. "0/0297" before "1/0001"; this works because each father is one digit.
        const QString key = QStringLiteral("%1/%2").arg(acc.asInt(QStringLiteral("Father"))).arg(acc.asString(QStringLiteral("Code")));
        EXPECT_LT(prev, key);
        prev = key;
        ++n;
    }
    EXPECT_EQ(n, 300);
    n = 0;
    // Walking back from the last record also counts 300 and ends with bof set.
    for (bool ok = acc.last(); ok; ok = acc.prior())
        ++n;
    EXPECT_EQ(n, 300);
    EXPECT_TRUE(acc.bof());

    // The range on Father 1 keeps the 100 accounts with i % 3 == 1, i.e. codes 0001, 0004 … 0298.
    ASSERT_TRUE(acc.setRange({1}, {1}));
    n = 0;
    for (bool ok = acc.first(); ok; ok = acc.next()) {
        EXPECT_EQ(acc.asInt(QStringLiteral("Father")), 1);
        ++n;
    }
    EXPECT_EQ(n, 100);
    EXPECT_FALSE(acc.findKey({2})) << "FindKey stays within the range";
    ASSERT_TRUE(acc.last());
    // The last record in range is "0298"; moveBy(-5) passes 0295, 0292, 0289 and 0286 to land on
    // "0283", and it returns the number of steps actually moved.
    EXPECT_EQ(acc.asString(QStringLiteral("Code")), QStringLiteral("0298"));
    EXPECT_EQ(acc.moveBy(-5), -5);
    EXPECT_EQ(acc.asString(QStringLiteral("Code")), QStringLiteral("0283"));
    // The bookmark is taken while the range is set and still works after cancelRange and a jump to
    // first.
    const Cursor::Bookmark mark = acc.bookmark();
    acc.cancelRange();
    EXPECT_EQ(acc.asString(QStringLiteral("Code")), QStringLiteral("0283")) << "CancelRange keeps the record";
    acc.first();
    ASSERT_TRUE(acc.gotoBookmark(mark));
    EXPECT_EQ(acc.asString(QStringLiteral("Code")), QStringLiteral("0283"));

    // Father-2 codes are 0002, 0005 … 0149, 0152 …; the first key at or after {2, "0150"} is
    // "0152".
    ASSERT_TRUE(acc.findNearest({2, QStringLiteral("0150")}));
    EXPECT_EQ(acc.asString(QStringLiteral("Code")), QStringLiteral("0152"));
    // No father 3 exists, so the nearest position lies past the end: false, with eof set.
    EXPECT_FALSE(acc.findNearest({3}));
    EXPECT_TRUE(acc.eof());

    // locate searches a field outside the index; Num 42 belongs to i = 41, code "0041".
    ASSERT_TRUE(acc.locate(QStringLiteral("Num"), 42));
    EXPECT_EQ(acc.asString(QStringLiteral("Code")), QStringLiteral("0041"));
}

TEST_P(CursorTest, DescendingIndexReadsNewestFirst)
{
    Cursor mv(m_db, QStringLiteral("FileCurMv"), QStringLiteral("CurIdx"));
    ASSERT_TRUE(mv.open());
    for (const auto &[cur, date, price] : {std::tuple{1, 100.0, 3.0}, {1, 200.0, 3.5}, {2, 150.0, 7.0}}) {
        ASSERT_TRUE(mv.insert());
        mv.setValue(QStringLiteral("CurIdx"), cur);
        mv.setValue(QStringLiteral("Date"), date);
        mv.setValue(QStringLiteral("Price"), price);
        ASSERT_TRUE(mv.post()) << mv.lastError().toStdString();
    }
    // The test expects CurIdx to order currency and date from high to low: first lands on currency
    // 2, and currency 1 reads date 200 before 100.
    ASSERT_TRUE(mv.first());
    EXPECT_EQ(mv.asInt(QStringLiteral("CurIdx")), 2);
    ASSERT_TRUE(mv.findKey({1}));
    EXPECT_EQ(mv.asDouble(QStringLiteral("Date")), 200.0) << "the newest rate of currency 1";
    // The full key finds the exact record, currency 1 at date 100.
    ASSERT_TRUE(mv.findKey({1, 100.0}));
    EXPECT_EQ(mv.asDouble(QStringLiteral("Price")), 3.0);
    // A second rate for the same currency and date is refused.
    ASSERT_TRUE(mv.insert());
    mv.setValue(QStringLiteral("CurIdx"), 1);
    mv.setValue(QStringLiteral("Date"), 100.0);
    // The same currency and date as a stored record is refused.
    EXPECT_FALSE(mv.post());
    mv.cancel();
    // setRange leaves the cursor on the first record in range, the newest date.
    ASSERT_TRUE(mv.setRange({1}, {1}));
    EXPECT_EQ(mv.asDouble(QStringLiteral("Date")), 200.0);
    ASSERT_TRUE(mv.next());
    EXPECT_EQ(mv.asDouble(QStringLiteral("Date")), 100.0);
    EXPECT_FALSE(mv.next());
}

TEST_P(CursorTest, DetailFollowsMaster)
{
    Cursor head(m_db, QStringLiteral("FileInvH"), QStringLiteral("SeqIdx"));
    Cursor lines(m_db, QStringLiteral("FileInvD"), QStringLiteral("LinkIdx"));
    ASSERT_TRUE(head.open());
    ASSERT_TRUE(lines.open());
    // Once linked, lines shows only records whose InvSeq matches head's current Seq; head h gets h
    // + 1 lines, with InvSeq set by hand.
    lines.setMaster(&head);
    QVector<int> heads;
    for (int h = 0; h < 3; ++h) {
        ASSERT_TRUE(head.insert());
        head.setValue(QStringLiteral("Kind"), 2);
        head.setValue(QStringLiteral("Num"), h + 1);
        ASSERT_TRUE(head.post());
        heads << head.asInt(QStringLiteral("Seq"));
        for (int l = 0; l < h + 1; ++l) {
            ASSERT_TRUE(lines.insert());
            lines.setValue(QStringLiteral("InvSeq"), heads.last());
            lines.setValue(QStringLiteral("Qty"), l);
            ASSERT_TRUE(lines.post()) << lines.lastError().toStdString();
        }
    }
    for (int h = 0; h < 3; ++h) {
        ASSERT_TRUE(head.findKey({heads[h]}));
        int n = 0;
        for (bool ok = lines.first(); ok; ok = lines.next()) {
            EXPECT_EQ(lines.asInt(QStringLiteral("InvSeq")), heads[h]);
            ++n;
        }
        EXPECT_EQ(n, h + 1);
    }
    // Moving the master moves the detail without touching it.
    ASSERT_TRUE(head.first());
    // Moving head with first or next brings lines to the first line of the new head.
    EXPECT_EQ(lines.asInt(QStringLiteral("InvSeq")), heads[0]);
    ASSERT_TRUE(head.next());
    EXPECT_EQ(lines.asInt(QStringLiteral("InvSeq")), heads[1]);
}

TEST_P(CursorTest, EditWritesOnlyChangedFieldsAndOtherCursorsSeeIt)
{
    // The cursors stand on the same record through different indexes and change different fields;
    // both values survive only if each post writes just its own changed field and not the whole
    // record it read earlier.
    Cursor a(m_db, QStringLiteral("FileAcc"), QStringLiteral("SeqIdx"));
    Cursor b(m_db, QStringLiteral("FileAcc"), QStringLiteral("CodeIdx"));
    ASSERT_TRUE(a.open());
    ASSERT_TRUE(b.open());
    const int seq = addAccount(a, QStringLiteral("2101"), 1);
    ASSERT_TRUE(b.findKey({QStringLiteral("2101")}));
    ASSERT_TRUE(a.findKey({seq}));
    ASSERT_TRUE(a.edit());
    ASSERT_TRUE(b.edit());
    a.setValue(QStringLiteral("Tel"), QStringLiteral("555"));
    b.setValue(QStringLiteral("Email"), QStringLiteral("x@y"));
    ASSERT_TRUE(a.post());
    ASSERT_TRUE(b.post());
    ASSERT_TRUE(a.refresh());
    EXPECT_EQ(a.asString(QStringLiteral("Tel")), QStringLiteral("555"));
    EXPECT_EQ(a.asString(QStringLiteral("Email")), QStringLiteral("x@y"));

    // A record added through another cursor is seen by the next walk.
    addAccount(b, QStringLiteral("2102"), 2);
    // The account added through b is reached by a's next walk, right after seq in SeqIdx order.
    ASSERT_TRUE(a.findKey({seq}));
    ASSERT_TRUE(a.next());
    EXPECT_EQ(a.asString(QStringLiteral("Code")), QStringLiteral("2102"));
}

TEST_P(CursorTest, DeleteStandsOnTheFollowingRecord)
{
    Cursor acc(m_db, QStringLiteral("FileAcc"), QStringLiteral("CodeIdx"));
    ASSERT_TRUE(acc.open());
    for (int i = 1; i <= 3; ++i)
        addAccount(acc, QString::number(i), i);
    // In CodeIdx order "1", "2", "3": removing 2 lands on 3, removing 3 (the last) lands on 1,
    // removing 1 empties the table, and remove on an empty table fails.
    ASSERT_TRUE(acc.findKey({QStringLiteral("2")}));
    ASSERT_TRUE(acc.remove());
    EXPECT_EQ(acc.asString(QStringLiteral("Code")), QStringLiteral("3"));
    ASSERT_TRUE(acc.remove());
    EXPECT_EQ(acc.asString(QStringLiteral("Code")), QStringLiteral("1")) << "the last one deleted: stand on the prior";
    ASSERT_TRUE(acc.remove());
    EXPECT_TRUE(acc.isEmpty());
    EXPECT_FALSE(acc.remove());
}

TEST_P(CursorTest, FilterSkipsRowsAcrossBatches)
{
    Cursor acc(m_db, QStringLiteral("FileAcc"), QStringLiteral("NumIdx"));
    ASSERT_TRUE(acc.open());
    ASSERT_TRUE(m_db.startTransaction());
    for (int i = 1; i <= 100; ++i)
        addAccount(acc, QString::number(i), i);
    ASSERT_TRUE(m_db.commit());
    // The filter receives the raw row, so the field number is looked up once and captured; of Num
    // 1 to 100, only 40 and 80 pass.
    const int numField = acc.fieldIndex(QStringLiteral("Num"));
    acc.setFilter([numField](const Cursor::Row &r) { return r[numField].toInt() % 40 == 0; });
    QVector<int> seen;
    for (bool ok = acc.first(); ok; ok = acc.next())
        seen << acc.asInt(QStringLiteral("Num"));
    EXPECT_EQ(seen, (QVector<int>{40, 80}));
}

// The insert made inside the transaction is undone by rollback; the cursor opened beforehand then
// finds the table empty.
TEST_P(CursorTest, RollbackUndoesEverything)
{
    Cursor acc(m_db, QStringLiteral("FileAcc"));
    ASSERT_TRUE(acc.open());
    ASSERT_TRUE(m_db.startTransaction());
    EXPECT_TRUE(m_db.inTransaction());
    addAccount(acc, QStringLiteral("1"), 1);
    ASSERT_TRUE(m_db.rollback());
    EXPECT_FALSE(m_db.inTransaction());
    EXPECT_TRUE(acc.isEmpty());
    EXPECT_FALSE(acc.first());
}

TEST_P(CursorTest, KeysGivenByHandAreFollowedByAutomaticOnes)
{
    Cursor acc(m_db, QStringLiteral("FileAcc"));
    ASSERT_TRUE(acc.open());
    ASSERT_TRUE(acc.insert());
    // A Seq given by hand is kept, and the next automatic Seq follows it: 40, then 41.
    acc.setValue(QStringLiteral("Seq"), 40);
    acc.setValue(QStringLiteral("Code"), QStringLiteral("A"));
    acc.setValue(QStringLiteral("Num"), 1);
    ASSERT_TRUE(acc.post()) << acc.lastError().toStdString();
    EXPECT_EQ(acc.asInt(QStringLiteral("Seq")), 40);
    EXPECT_EQ(addAccount(acc, QStringLiteral("B"), 2), 41);
}

ORV_BOTH_BACKENDS(CursorTest);

} // namespace
} // namespace orv
