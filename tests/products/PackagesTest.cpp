/*
 * Tests how packages keep their member products: WritePackage stores a TPackRec with its members
 * compacted into the leading slots, ReadPackage reads it back, and SaveProduct moves a product
 * between package lists when its PackSeq changes. The helpers build packages, store gold products
 * that name a package, and read the stored member list straight from the FilePack row. Every test
 * is a TEST_P instantiated at the end of the file.
 */
#include "posting/ProductCost.h"
#include "posting/StockFixture.h"
#include "products/Packages.h"

namespace orv {
namespace {

using Kind = ScriptedPrompt::Kind;

class PackagesTest : public test::StockFixture {
protected:
    // Slot i gets items[i] and, unless empty, quantity i + 1, so after compaction each quantity
    // still tells which slot its product came from; e.g. {0, 11, 0, 0, 12, 13, 0} gives quantities
    // 2, 5 and 6.
    TPackRec pack(const QString &code, const QVector<int> &items = {})
    {
        TPackRec p;
        p.Code = code;
        p.Description = QStringLiteral("Set ") + code;
        for (int i = 0; i < items.size(); ++i) {
            p.Items[i] = items[i];
            p.Qty[i] = items[i] == 0 ? 0 : i + 1;
        }
        return p;
    }

    // Written as new (sequence 0, not a modify) without rewriting members; WritePackage sets the
    // new sequence on p, which is returned.
    int addPack(TPackRec p)
    {
        EXPECT_TRUE(WritePackage(books(), p, 0, false, false)) << allTexts();
        return p.Seq;
    }

    TPackRec readPack(int seq)
    {
        TPackRec p;
        EXPECT_TRUE(ReadPackage(books(), seq, &p));
        return p;
    }

    // The list SaveProduct keeps, as the invoice window reads it.
    QVector<int> listed(int pack)
    {
        // Reads the raw Items and Qty blobs of the package row, so a test sees the stored list
        // itself and not what ReadPackage makes of it.
        Cursor c(books().db(), QStringLiteral("FilePack"));
        EXPECT_TRUE(c.open());
        EXPECT_TRUE(c.findKey({pack}));
        return PackList::decode(c.asBytes(QStringLiteral("Items")), c.asBytes(QStringLiteral("Qty"))).items;
    }

    TProdRec readProduct(int seq)
    {
        TProdRec p;
        EXPECT_TRUE(ReadProduct(books(), &p, seq));
        return p;
    }

    // A product stored with its package, as the product card stores it.
    int member(const QString &code, int pack)
    {
        TProdRec p = productRec(code, TProdKind::pkGold);
        p.PackSeq = pack;
        EXPECT_TRUE(SaveProduct(books(), p, 0, false, true)) << allTexts();
        return p.Seq;
    }

    void moveTo(int product, int pack)
    {
        TProdRec p = readProduct(product);
        p.PackSeq = pack;
        ASSERT_TRUE(SaveProduct(books(), p, product, true, true)) << allTexts();
    }
};

TEST_P(PackagesTest, WritingCompactsTheSlotsInOrderAndKeepsEachQuantityBesideItsProduct)
{
    const int seq = addPack(pack(QStringLiteral("PK1"), {0, 11, 0, 0, 12, 13, 0}));
    const TPackRec stored = readPack(seq);
    EXPECT_EQ(stored.members(), (QVector<int>{11, 12, 13}));
    EXPECT_EQ(stored.Items.mid(0, 4), (QVector<int>{11, 12, 13, 0}));
    EXPECT_EQ(stored.Qty.mid(0, 4), (QVector<int>{2, 5, 6, 0}));
    EXPECT_EQ(stored.Items.size(), TPackRec::kSlots);
    EXPECT_EQ(stored.Code, QStringLiteral("PK1"));
    EXPECT_EQ(stored.Description, QStringLiteral("Set PK1"));
    EXPECT_EQ(listed(seq), (QVector<int>{11, 12, 13}));
}

TEST_P(PackagesTest, RemovingTheSecondOfThreeLeavesTheFirstAndTheThirdInOrder)
{
    const int seq = addPack(pack(QStringLiteral("PK1"), {21, 22, 23}));
    TPackRec p = readPack(seq);
    // Clearing a middle slot; the write moves 23 up together with its quantity 3.
    p.Items[1] = 0;
    ASSERT_TRUE(WritePackage(books(), p, seq, true, false)) << allTexts();
    EXPECT_EQ(readPack(seq).members(), (QVector<int>{21, 23}));
    EXPECT_EQ(readPack(seq).Qty.mid(0, 2), (QVector<int>{1, 3}));

    // The same through the product: its slot goes and the rest move up.
    const int other = addPack(pack(QStringLiteral("PK2")));
    QVector<int> products;
    for (int i = 0; i < 3; ++i)
        products << member(QStringLiteral("P%1").arg(i), other);
    // Package 0 takes the product out of every list and leaves it with no package.
    moveTo(products[1], 0);
    EXPECT_EQ(listed(other), (QVector<int>{products[0], products[2]}));
    EXPECT_EQ(readProduct(products[1]).PackSeq, 0);
}

TEST_P(PackagesTest, AnEmptyCodeIsRefusedAndNothingIsStored)
{
    // A code of spaces counts as empty.
    TPackRec p = pack(QStringLiteral("  "), {1});
    EXPECT_FALSE(WritePackage(books(), p, 0, false, false));
    EXPECT_EQ(m_prompt.texts(Kind::Error), QStringList{QStringLiteral("Please insert Code.")});
    EXPECT_TRUE(rows("FilePack").isEmpty());
}

TEST_P(PackagesTest, ModifyChangesTheStoredPackage)
{
    const int seq = addPack(pack(QStringLiteral("PK1"), {5}));
    TPackRec p = readPack(seq);
    p.Remarks = QStringLiteral("gift box");
    p.Inactive = true;
    ASSERT_TRUE(WritePackage(books(), p, seq, true, false)) << allTexts();
    // The whole record, Remarks and Inactive included, must read back equal, and the modify must
    // not add a row.
    EXPECT_EQ(readPack(seq), p);
    EXPECT_EQ(rows("FilePack").size(), 1);
    TPackRec missing;
    EXPECT_FALSE(ReadPackage(books(), seq + 1, &missing));
}

// Membership as SaveProduct applies it on every product store.
TEST_P(PackagesTest, AProductJoinsMovesBetweenAndIsRefusedByAFullPackage)
{
    const int first = addPack(pack(QStringLiteral("PK1")));
    const int second = addPack(pack(QStringLiteral("PK2")));
    const int a = member(QStringLiteral("A"), first);
    const int b = member(QStringLiteral("B"), first);
    EXPECT_EQ(listed(first), (QVector<int>{a, b}));

    // Stored again, it leaves its slot and takes the first free one.
    moveTo(a, first);
    EXPECT_EQ(listed(first), (QVector<int>{b, a}));

    moveTo(a, second);
    EXPECT_EQ(listed(first), QVector<int>{b});
    EXPECT_EQ(listed(second), QVector<int>{a});

    QVector<int> hundred;
    // One product for every slot, so the package is full.
    for (int i = 1; i <= TPackRec::kSlots; ++i)
        hundred << 5000 + i;
    const int full = addPack(pack(QStringLiteral("FULL"), hundred));
    // The product is stored with the full package as its PackSeq but finds no free slot and stays
    // off the list; it still leaves its old package.
    moveTo(b, full);
    EXPECT_EQ(readProduct(b).PackSeq, full) << "the product is stored";
    EXPECT_EQ(listed(full), hundred) << "the 101st is not listed";
    EXPECT_TRUE(listed(first).isEmpty());
}

TEST_P(PackagesTest, RewritingMembersSetsTheirPackageAndKeepsTheOrder)
{
    const int old = addPack(pack(QStringLiteral("OLD")));
    const int a = member(QStringLiteral("A"), 0);
    const int b = member(QStringLiteral("B"), old);
    const int c = member(QStringLiteral("C"), 0);
    // The gap in slot 1 is compacted away; the last argument makes WritePackage set each member's
    // PackSeq.
    TPackRec p = pack(QStringLiteral("NEW"), {a, 0, b, c});
    ASSERT_TRUE(WritePackage(books(), p, 0, false, true)) << allTexts();
    for (int seq : {a, b, c})
        EXPECT_EQ(readProduct(seq).PackSeq, p.Seq);
    EXPECT_EQ(listed(p.Seq), (QVector<int>{a, b, c}));
    EXPECT_TRUE(listed(old).isEmpty()) << "b left its old package";

    // Once more: every member already names it and keeps its slot.
    ASSERT_TRUE(WritePackage(books(), p, p.Seq, true, true)) << allTexts();
    EXPECT_EQ(listed(p.Seq), (QVector<int>{a, b, c}));
}

TEST_P(PackagesTest, AMemberThatCannotBeRewrittenIsToldAndTheNextOneGoesOn)
{
    const int a = member(QStringLiteral("A"), 0);
    const int c = member(QStringLiteral("C"), 0);
    // No product has this sequence, so its rewrite fails.
    const int missing = c + 100;
    TPackRec p = pack(QStringLiteral("PK1"), {a, missing, c});
    m_prompt.clear();
    // One failing member makes WritePackage return false with a single error, yet the members
    // before and after it are rewritten and the package is stored with all three.
    EXPECT_FALSE(WritePackage(books(), p, 0, false, true));
    EXPECT_EQ(m_prompt.texts(Kind::Error), QStringList{QStringLiteral("Error in save record")});
    EXPECT_EQ(readProduct(a).PackSeq, p.Seq);
    EXPECT_EQ(readProduct(c).PackSeq, p.Seq);
    EXPECT_EQ(readPack(p.Seq).members(), (QVector<int>{a, missing, c})) << "the package itself is stored";
}

// Instantiates the TEST_P cases above; without an instantiation gtest would not run them.
ORV_BOTH_BACKENDS(PackagesTest);

} // namespace
} // namespace orv
