/*
 * Tests the inquiry layer: code incrementing, row ordering, next-code proposals, filtered account,
 * product and diamond searches, the privacy right, streaming scans, and lookups and display texts
 * from typed text. The first two tests call incrementCode and sortInquiryRows on their own. The
 * fixture tests run on the chart built by ChartFixture and reach the books only through its
 * helpers and the accounts API. keys() gathers result keys in order, insert() writes one raw row
 * through a Cursor, and product() writes a product row together with its helper row that holds the
 * stock quantity.
 */
#include "accounts/AccountSave.h"
#include "accounts/Inquiry.h"
#include "posting/PostingFixture.h"
#include "shell/Rights.h"
#include "store/Cursor.h"

namespace orv {
namespace {

// Each case gives a code, how many trailing places count as its number, and the expected result.
// The number goes up by one, as in "A19" to "A20" and "A199" to "A200". A carry that would need
// more room leaves the code unchanged: "A999" would become "A1000", and a single "9" would become
// "10". With four places "A0999" has room to become "A1000", but with three places it stays. Codes
// without digits and the empty code also stay unchanged.
TEST(IncrementCode, CountsTheLastPlacesAsDecimals)
{
    struct Case {
        const char *code;
        int places;
        const char *next;
    } const cases[] = {
        {"A19", 3, "A20"},     {"A199", 3, "A200"},   {"A999", 3, "A999"},   {"A1", 3, "A2"},
        {"A0999", 3, "A0999"}, {"A0999", 4, "A1000"}, {"A09999", 4, "A09999"}, {"1109", 3, "1110"},
        {"ABC", 3, "ABC"},     {"", 3, ""},           {"9", 3, "9"},         {"X8", 3, "X9"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(incrementCode(QString::fromLatin1(c.code), c.places), QString::fromLatin1(c.next)) << c.code;
}

// Each row is built as key, name, seq, package flag. The package row (seq 3) sorts first. The
// other keys compare as numbers, so "9" comes before "10" even though it would sort after it as
// text.
TEST(SortInquiryRows, PackagesFirstThenNumbersAsNumbers)
{
    QVector<InquiryRow> rows{{QStringLiteral("10"), QStringLiteral("b"), 1, false},
                             {QStringLiteral("9"), QStringLiteral("a"), 2, false},
                             {QStringLiteral("P1"), QStringLiteral("set"), 3, true}};
    sortInquiryRows(rows);
    EXPECT_EQ(rows[0].seq, 3);
    EXPECT_EQ(rows[1].key, QStringLiteral("9"));
    EXPECT_EQ(rows[2].key, QStringLiteral("10"));
}

class InquiryTest : public test::ChartFixture {
protected:
    // Keys come back in runInquiry's order, so list comparisons on the result also check the
    // order.
    QStringList keys(const InquiryCriteria &c)
    {
        QStringList out;
        for (const InquiryRow &r : runInquiry(books(), c))
            out << r.key;
        return out;
    }

    // Any failing step fails the test. Because ASSERT in a void helper only returns from the
    // helper, the calling test goes on to its next line.
    void insert(const char *table, const QVariantMap &fields)
    {
        Cursor c(books().db(), QLatin1String(table));
        ASSERT_TRUE(c.open() && c.insert());
        for (auto it = fields.begin(); it != fields.end(); ++it)
            ASSERT_TRUE(c.setValue(it.key(), it.value())) << it.key().toStdString();
        ASSERT_TRUE(c.post()) << c.lastError().toStdString();
    }

    // The FilePrd row and the FileProdHlp row share the code, kind, name ("Ring " plus the code),
    // UndCons and Sold. Only the helper row carries seq as ProdSeq and the quantity that the stock
    // filters test.
    void product(int seq, const QString &code, int kind, bool sold, int qty, bool undCons = false,
                 const QString &barcode = QString())
    {
        insert("FilePrd", {{QStringLiteral("Code"), code}, {QStringLiteral("Kind"), kind},
                           {QStringLiteral("Name"), QStringLiteral("Ring ") + code}, {QStringLiteral("UndCons"), undCons},
                           {QStringLiteral("Sold"), sold}, {QStringLiteral("BarCode"), barcode}});
        insert("FileProdHlp", {{QStringLiteral("ProdSeq"), seq}, {QStringLiteral("Code"), code},
                               {QStringLiteral("Kind"), kind}, {QStringLiteral("Name"), QStringLiteral("Ring ") + code},
                               {QStringLiteral("UndCons"), undCons}, {QStringLiteral("Sold"), sold},
                               {QStringLiteral("CurQty"), qty}, {QStringLiteral("Deleted"), true}});
    }
};

// Each case adds a main account "9" and a child with the existing code and number, and checks the
// proposal for lower-case typed text. It then deletes the child and then the father, so the next
// case sees only its own code. The number follows the code: 219 becomes 220. "A999" proposes
// itself and keeps 2999, just as incrementCode leaves "A999" unchanged.
TEST_P(InquiryTest, NextAccountCodeFollowsTheLastCodeBeginningWithTheText)
{
    const struct {
        const char *existing;
        int num;
        const char *typed;
        const char *next;
        int nextNum;
    } cases[] = {{"A19", 219, "a1", "A20", 220}, {"A199", 2199, "a1", "A200", 2200}, {"A999", 2999, "a9", "A999", 2999}};
    for (const auto &c : cases) {
        const int seq = account(QStringLiteral("9"), AccountKind::Main);
        TAccRec a;
        a.Code = QString::fromLatin1(c.existing);
        a.Num = c.num;
        a.Father = seq;
        ASSERT_TRUE(AddAccount(books(), a));
        const CodeProposal p = proposeNextAccountCode(books(), QString::fromLatin1(c.typed));
        EXPECT_TRUE(p.found) << c.existing;
        EXPECT_EQ(p.code, QString::fromLatin1(c.next)) << c.existing;
        EXPECT_EQ(p.number, c.nextNum) << c.existing;
        ASSERT_TRUE(DeleteAccount(books(), a.Seq, false));
        ASSERT_TRUE(DeleteAccount(books(), seq, false));
    }
    // Nothing begins with "ZZ": the greatest code below it is counted on.
    const CodeProposal below = proposeNextAccountCode(books(), QStringLiteral("ZZ"));
    EXPECT_TRUE(below.found);
    EXPECT_EQ(below.code, QStringLiteral("32"));
}

// The criteria in c build up from step to step. After kinds is set to atPartial it stays set, so
// the prefix "2" lists only the partial 2101 and 2102.
TEST_P(InquiryTest, AccountSearchFiltersByCodeNameKindTypeAndNumber)
{
    InquiryCriteria c;
    c.code = QStringLiteral("110");
    EXPECT_EQ(keys(c), (QStringList{QStringLiteral("1101"), QStringLiteral("110101"), QStringLiteral("110102"),
                                    QStringLiteral("110103")}));
    c.kinds = atPartial;
    // Limiting the search to partial accounts drops one of the four codes found for "110".
    EXPECT_EQ(keys(c).size(), 3);
    c.codeWay = FindWay::BeginWith;
    c.code = QStringLiteral("2");
    EXPECT_EQ(keys(c), (QStringList{QStringLiteral("2101"), QStringLiteral("2102")}));

    InquiryCriteria byName;
    // Names such as "Account 2102" match the upper-case text, so name matching ignores case. The
    // prefix "Account 21" also matches "Account 2101" and "Account 2102".
    byName.name = QStringLiteral("ACCOUNT 21");
    byName.nameWay = FindWay::BeginWith;
    EXPECT_EQ(keys(byName), (QStringList{QStringLiteral("21"), QStringLiteral("2101"), QStringLiteral("2102")}));

    TAccRec cust = acc(customer);
    cust.Type = int(AccountType::Customer);
    ASSERT_TRUE(ModifyAccount(books(), cust));
    InquiryCriteria typed;
    typed.type = int(AccountType::Customer);
    EXPECT_EQ(keys(typed), QStringList{QStringLiteral("2102")});

    // With byNumber the code text is matched against account numbers. Of the two hits, the account
    // coded "3" comes first.
    InquiryCriteria numbers;
    numbers.byNumber = true;
    numbers.code = QStringLiteral("3");
    numbers.codeWay = FindWay::BeginWith;
    const auto rows = runInquiry(books(), numbers);
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].seq, seqOf(QStringLiteral("3")));
}

// With full rights a private account is still listed and still found. Once the clerk lacks
// right::Private, runInquiry leaves it out and lookupAccountText fails for either value of its
// third argument.
TEST_P(InquiryTest, PrivateAccountsStayHiddenWithoutTheRight)
{
    TAccRec cust = acc(customer);
    cust.Private = 1;
    ASSERT_TRUE(ModifyAccount(books(), cust));
    InquiryCriteria c;
    c.code = QStringLiteral("210");
    EXPECT_EQ(keys(c).size(), 2);
    TAccRec found;
    EXPECT_TRUE(lookupAccountText(books(), QStringLiteral("2102"), true, &found));

    Permissions rights = fullPermissions();
    rights.set(right::Private, false);
    // setUser changes the rights that every later call on books() is checked against.
    books().setUser(QStringLiteral("clerk"), rights);
    EXPECT_EQ(keys(c), QStringList{QStringLiteral("2101")});
    EXPECT_FALSE(lookupAccountText(books(), QStringLiteral("2102"), true, &found));
    EXPECT_FALSE(lookupAccountText(books(), QStringLiteral("2102"), false, &found));
}

// A scan yields rows one step at a time and counts the records it has read. After stop() the next
// step reports End.
TEST_P(InquiryTest, ScanStreamsAndStops)
{
    InquiryScan scan(books(), InquiryCriteria{});
    InquiryRow row;
    ASSERT_EQ(scan.step(&row), InquiryScan::Step::Row);
    EXPECT_EQ(row.key, QStringLiteral("1"));
    EXPECT_EQ(scan.examined(), 1);
    scan.stop();
    EXPECT_EQ(scan.step(&row), InquiryScan::Step::End);

    int asked = 0;
    // The callback answers true on its first two calls and false on the third. Three rows come
    // back, so the row read before the false answer is kept.
    const auto some = runInquiry(books(), InquiryCriteria{}, [&] { return ++asked < 3; });
    EXPECT_EQ(some.size(), 3);
}

// Quotes and SQL words in typed text are matched as plain text. Nothing matches, nothing is found,
// and FileAcc still has rows.
TEST_P(InquiryTest, TypedTextIsOnlyEverData)
{
    InquiryCriteria c;
    c.code = QStringLiteral("1' OR '1'='1");
    EXPECT_TRUE(runInquiry(books(), c).isEmpty());
    TAccRec a;
    EXPECT_FALSE(lookupAccountText(books(), QStringLiteral("x'; DROP TABLE \"FileAcc\"; --"), true, &a));
    EXPECT_GT(books().db().rowCount(QStringLiteral("FileAcc")), 0);
}

// S200 is under construction, so the default product search lists only the other three. The
// InStock filter takes effect only once HideSoldItemsOnQuery is set. It then keeps R100, the sold
// product with quantity 1, while NotSold keeps R102, the only product not sold. The option stays
// set on books() for the rest of this test.
TEST_P(InquiryTest, ProductSearchWithTheStockFilters)
{
    product(1, QStringLiteral("R100"), int(TProdKind::pkGold), true, 1);
    product(2, QStringLiteral("R101"), int(TProdKind::pkGold), true, 0);
    product(3, QStringLiteral("R102"), int(TProdKind::pkDiamond), false, 0);
    product(4, QStringLiteral("S200"), int(TProdKind::pkGold), true, 1, true);

    InquiryCriteria c;
    c.source = InquirySource::Products;
    EXPECT_EQ(keys(c).size(), 3) << "finished products only";
    c.stockFilter = stockfilter::InStock;
    EXPECT_EQ(keys(c).size(), 3) << "without the setting no stock test";
    books().settings().block.setOption(OptionFlag::HideSoldItemsOnQuery, true);
    EXPECT_EQ(keys(c), QStringList{QStringLiteral("R100")});
    c.stockFilter = stockfilter::NotSold;
    EXPECT_EQ(keys(c), QStringList{QStringLiteral("R102")});

    InquiryCriteria kinds;
    kinds.source = InquirySource::Products;
    // prodKinds takes a kind mask, and pkbDiamond selects only the diamond product R102.
    kinds.prodKinds = pkbDiamond;
    EXPECT_EQ(keys(kinds), QStringList{QStringLiteral("R102")});

    InquiryCriteria under;
    under.source = InquirySource::Products;
    // With undCons set, the search covers products under construction instead. The prefix "s2"
    // finds "S200", so code matching ignores case too.
    under.undCons = true;
    under.code = QStringLiteral("s2");
    under.codeWay = FindWay::BeginWith;
    EXPECT_EQ(keys(under), QStringList{QStringLiteral("S200")});
}

// The set B9 is listed before the products B0 to B4. Six records examined means six rows and no
// record outside the "B" prefix counted.
TEST_P(InquiryTest, PrefixSearchStopsPastThePrefixAndListsSetsFirst)
{
    for (int i = 0; i < 5; ++i)
        product(i + 1, QStringLiteral("B%1").arg(i), int(TProdKind::pkGold), true, 1);
    product(10, QStringLiteral("C1"), int(TProdKind::pkGold), true, 1);
    insert("FilePack", {{QStringLiteral("Code"), QStringLiteral("B9")}, {QStringLiteral("Description"), QStringLiteral("Set")}});

    InquiryCriteria c;
    c.source = InquirySource::Products;
    c.code = QStringLiteral("B");
    c.codeWay = FindWay::BeginWith;
    c.sets = true;
    InquiryScan scan(books(), c);
    QVector<InquiryRow> rows;
    InquiryRow row;
    // step can return results other than Row and End, so only Row results are collected.
    for (auto s = scan.step(&row); s != InquiryScan::Step::End; s = scan.step(&row))
        if (s == InquiryScan::Step::Row)
            rows << row;
    ASSERT_EQ(rows.size(), 6);
    EXPECT_TRUE(rows[0].package);
    EXPECT_EQ(rows[0].key, QStringLiteral("B9"));
    EXPECT_EQ(scan.examined(), 6) << "C1 is never read";
}

// lookupItemText finds a product by its code in any case and by its barcode. A product lookup does
// not find it when asked for an item under construction. A package code gives Package and a
// positive package number.
TEST_P(InquiryTest, ItemTextFindsCodesBarcodesAndPackages)
{
    product(1, QStringLiteral("R100"), int(TProdKind::pkGold), true, 1, false, QStringLiteral("6001"));
    insert("FilePack", {{QStringLiteral("Code"), QStringLiteral("PK1")}, {QStringLiteral("Description"), QStringLiteral("Set")}});
    ItemRef item;
    int package = 0;
    EXPECT_EQ(lookupItemText(books(), TProdEditType::petProduct, QStringLiteral("r100"), &item, &package), ItemLookup::Found);
    EXPECT_EQ(item.Code, QStringLiteral("R100"));
    EXPECT_EQ(lookupItemText(books(), TProdEditType::petProduct, QStringLiteral("6001"), &item, &package), ItemLookup::Found);
    EXPECT_EQ(lookupItemText(books(), TProdEditType::petProdUnd, QStringLiteral("R100"), &item, &package),
              ItemLookup::NotFound);
    EXPECT_EQ(lookupItemText(books(), TProdEditType::petProduct, QStringLiteral("PK1"), &item, &package), ItemLookup::Package);
    EXPECT_GT(package, 0);
    // The display text is the code, two blanks, then the name.
    EXPECT_EQ(itemDisplayText(books(), TProdEditType::petProduct, item.Seq, true), QStringLiteral("R100  Ring R100"));

    insert("FileDmd", {{QStringLiteral("Code"), QStringLiteral("D1")}, {QStringLiteral("Name"), QStringLiteral("Ruby")},
                       {QStringLiteral("Name2"), QStringLiteral("Red")}});
    ItemRef dmd;
    ASSERT_EQ(lookupItemText(books(), TProdEditType::petDiamond, QStringLiteral("D1"), &dmd, &package), ItemLookup::Found);
    // The details row links barcode 777 to the diamond through ItemSeq, so a lookup by that
    // barcode returns the same Seq.
    insert("FileItemDetails", {{QStringLiteral("ItemSeq"), dmd.Seq}, {QStringLiteral("Barcode"), QStringLiteral("777")},
                               {QStringLiteral("Description"), QStringLiteral("pigeon blood")}});
    EXPECT_EQ(lookupItemText(books(), TProdEditType::petDiamond, QStringLiteral("777"), &item, &package), ItemLookup::Found);
    EXPECT_EQ(item.Seq, dmd.Seq);
    InquiryCriteria c;
    c.source = InquirySource::Diamond;
    c.name = QStringLiteral("red pigeon");
    // The text searched is "Ruby Red pigeon blood", which contains "red pigeon" when case is
    // ignored.
    EXPECT_EQ(keys(c), QStringList{QStringLiteral("D1")}) << "Contain runs over name, blank, second name, blank, text";
}

// With the first flag the text is the code, two blanks and the name. With only the second flag it
// is the code alone. An unknown seq gives "Unknown" and -1 gives "Many Accounts".
TEST_P(InquiryTest, DisplayTexts)
{
    EXPECT_EQ(accountDisplayText(books(), customer, true, false), QStringLiteral("2102  Account 2102"));
    EXPECT_EQ(accountDisplayText(books(), customer, false, true), QStringLiteral("2102"));
    EXPECT_EQ(accountDisplayText(books(), 9999, true, false), QStringLiteral("Unknown"));
    EXPECT_EQ(accountDisplayText(books(), -1, true, false), QStringLiteral("Many Accounts"));
    TAccRec a = acc(customer);
    a.Name.clear();
    a.Name2 = QString(60, QLatin1Char('x'));
    // A blank name with a 60-character second name still gives text exactly kDisplayWidth long.
    EXPECT_EQ(accountDisplayText(a, true, false).size(), kDisplayWidth);
}

ORV_BOTH_BACKENDS(InquiryTest);

} // namespace
} // namespace orv
