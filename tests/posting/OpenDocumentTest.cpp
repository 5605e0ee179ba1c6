/*
 * Pins the numeric codes stored in the data and tests OpenDocument's dispatch. Windows register an
 * opener per DocumentKind with SetDocumentOpener, and OpenDocument(books, code, key) hands the
 * key, converted as the kind needs, to that opener. It returns false for an unknown or
 * unregistered code, for hand entries, or for a key that cannot be used. A merge is looked up by
 * Seq and opened by its Num, and openers stay registered across a close and reopen of the books.
 */
#include "posting/OpenDocument.h"
#include "posting/PostingFixture.h"
#include "store/Cursor.h"

namespace orv {
namespace {

// Stored codes: changing one breaks existing data folders.
TEST(PostingCodes, StoredValuesArePinned)
{
    EXPECT_EQ(int(AccountKind::Main), 0);
    EXPECT_EQ(int(AccountKind::Partial), 1);
    EXPECT_EQ(int(AccountType::General), 0);
    EXPECT_EQ(int(AccountType::Customer), 1);
    EXPECT_EQ(int(AccountType::Supplier), 2);
    EXPECT_EQ(int(AccountType::GoldWorker), 3);
    EXPECT_EQ(int(AccountType::Setter), 4);
    EXPECT_EQ(int(AccountType::Expenses), 5);
    EXPECT_EQ(int(AccountType::Employee), 6);
    EXPECT_EQ(int(PostTo::Trading), 0);
    EXPECT_EQ(int(PostTo::ProfitLoss), 1);
    EXPECT_EQ(int(PostTo::BalanceSheet), 2);
    EXPECT_EQ(int(PostTo::ProductCost), 3);
    // The document codes skip 7 and jump from 8 to the card and statement kinds at 101 and above.
    const std::pair<DocumentKind, int> kinds[] = {
        {DocumentKind::HandEntry, 0},   {DocumentKind::GoldHandOut, 1},  {DocumentKind::StonesOut, 2},
        {DocumentKind::Payment, 3},     {DocumentKind::Receipt, 4},      {DocumentKind::Invoice, 5},
        {DocumentKind::WorkshopRecord, 6}, {DocumentKind::Merge, 8},     {DocumentKind::AccountCard, 101},
        {DocumentKind::ProductCard, 102}, {DocumentKind::GoldCard, 103}, {DocumentKind::ItemCard, 104},
        {DocumentKind::AccountStatement, 105},
    };
    for (const auto &[kind, value] : kinds)
        EXPECT_EQ(int(kind), value);
    // The opening entry number and the gold currency index are stored values too.
    EXPECT_EQ(kOpeningEntry, 1);
    EXPECT_EQ(kGoldCurrency, 255);
}

class OpenDocumentTest : public test::PostingFixture {
protected:
    // Registers an opener that only appends the kind code and key to opened, so each dispatch can
    // be checked without any window.
    void record(DocumentKind kind)
    {
        SetDocumentOpener(books(), kind, [this, kind](const QVariant &key) { opened << qMakePair(int(kind), key); });
    }
    QVector<QPair<int, QVariant>> opened;
};

TEST_P(OpenDocumentTest, EachKindOpensWithItsKeyAndAnUnknownKindOpensNothing)
{
    // Payment is left unregistered on purpose, for the "a kind no window registered" case below.
    for (DocumentKind k : {DocumentKind::StonesOut, DocumentKind::Invoice, DocumentKind::AccountCard,
                           DocumentKind::AccountStatement, DocumentKind::Merge})
        record(k);
    EXPECT_TRUE(OpenDocument(books(), 2, QStringLiteral("P-100")));
    EXPECT_TRUE(OpenDocument(books(), 5, 42));
    EXPECT_TRUE(OpenDocument(books(), 101, QStringLiteral("110101")));
    // The statement's key "7" reaches the opener as the integer 7, while the StonesOut and account
    // card keys stay strings.
    EXPECT_TRUE(OpenDocument(books(), 105, QStringLiteral("7")));
    EXPECT_EQ(opened, (QVector<QPair<int, QVariant>>{{2, QStringLiteral("P-100")},
                                                      {5, 42},
                                                      {101, QStringLiteral("110101")},
                                                      {105, 7}}));
    opened.clear();
    // 7 is not a document code at all.
    EXPECT_FALSE(OpenDocument(books(), 7, 1)) << "no such kind";
    EXPECT_FALSE(OpenDocument(books(), 0, 2)) << "hand entries are opened by their caller";
    EXPECT_FALSE(OpenDocument(books(), 999, 1));
    EXPECT_FALSE(OpenDocument(books(), 3, 9)) << "a kind no window registered";
    // An invoice key must convert to a number, and an account card key must not be empty; both
    // fail without calling the opener.
    EXPECT_FALSE(OpenDocument(books(), 5, QStringLiteral("not a number")));
    EXPECT_FALSE(OpenDocument(books(), 101, QString()));
    // Not one failed call reached an opener.
    EXPECT_TRUE(opened.isEmpty());

    // Registering an empty function removes the invoice opener.
    SetDocumentOpener(books(), DocumentKind::Invoice, {});
    EXPECT_FALSE(OpenDocument(books(), 5, 42)) << "removed";
}

TEST_P(OpenDocumentTest, AMergeIsFoundBySeqAndOpenedByItsNumber)
{
    record(DocumentKind::Merge);
    Cursor merges(books().db(), QStringLiteral("FileMrge"));
    // Seq is taken after post, so the value read next is the one the store gave the new row.
    ASSERT_TRUE(merges.open() && merges.insert() && merges.setValue(QStringLiteral("Num"), 31) && merges.post());
    const int seq = merges.asInt(QStringLiteral("Seq"));
    // The merge row is found by Seq, and its Num, 31, is what the opener receives.
    EXPECT_TRUE(OpenDocument(books(), 8, seq));
    EXPECT_FALSE(OpenDocument(books(), 8, seq + 100)) << "missing";
    EXPECT_EQ(opened, (QVector<QPair<int, QVariant>>{{8, 31}}));

    // The windows' openers outlive a change of data folder.
    books().close();
    QString err;
    ASSERT_TRUE(books().open(folder(), &err)) << err.toStdString();
    opened.clear();
    EXPECT_TRUE(OpenDocument(books(), 8, seq));
    EXPECT_EQ(opened.size(), 1);
}

ORV_BOTH_BACKENDS(OpenDocumentTest);

} // namespace
} // namespace orv
