/*
 * Checks how OpenStatementMovement opens the document behind a statement row. Gold hand-outs and
 * stones-out rows carry a product Seq and open by that product's code. Invoices and payments open
 * by their Seq. SetUp stores product R19 and registers an opener for four kinds. Each opener only
 * records the kind and key it receives, so a test can see which opener ran and with what key. Each
 * case clears the record, calls OpenStatementMovement and compares its result and the recorded
 * call.
 */
#include "reports/StatementDocument.h"

#include "posting/OpenDocument.h"
#include "posting/PostingFixture.h"
#include "store/Cursor.h"

#include <gtest/gtest.h>

namespace orv::test {
namespace {

class StatementDocumentTest : public PostingFixture {
protected:
    void SetUp() override
    {
        PostingFixture::SetUp();
        if (IsSkipped() || HasFailure())
            return;
        Cursor prd(books().db(), QStringLiteral("FilePrd"));
        // The product row is stored with only its code. Its Seq is read back from the stored row.
        ASSERT_TRUE(prd.open() && prd.insert() && prd.setValue(QStringLiteral("Code"), QStringLiteral("R19")) && prd.post());
        Cursor stored(books().db(), QStringLiteral("FilePrd"));
        ASSERT_TRUE(stored.open() && stored.first());
        ring = stored.asInt(QStringLiteral("Seq"));
        ASSERT_GT(ring, 0);
        for (DocumentKind k : {DocumentKind::GoldHandOut, DocumentKind::StonesOut, DocumentKind::Invoice,
                               DocumentKind::Payment})
            SetDocumentOpener(books(), k, [this, k](const QVariant &key) { opened << qMakePair(int(k), key); });
    }

    static StatementRowSource source(DocumentKind kind, int seq)
    {
        StatementRowSource s;
        s.moveType = int(kind);
        s.moveSeq = seq;
        // entryNum is a fixed value that none of the cases checks.
        s.entryNum = 7;
        s.valid = true;
        return s;
    }

    int ring = 0;
    QVector<QPair<int, QVariant>> opened;
};

TEST_P(StatementDocumentTest, ProductDocumentsOpenByCodeOthersBySeq)
{
    const struct {
        DocumentKind kind;
        // A seq of -1 is replaced by the ring's Seq when the source is built.
        int seq; // -1: the ring
        bool opens;
        QVariant key;
    } cases[] = {
        {DocumentKind::GoldHandOut, -1, true, QStringLiteral("R19")},
        {DocumentKind::StonesOut, -1, true, QStringLiteral("R19")},
        {DocumentKind::GoldHandOut, 9999, false, {}}, // the product is gone
        {DocumentKind::Invoice, 42, true, 42},
        {DocumentKind::Payment, 3, true, 3},
        {DocumentKind::Receipt, 3, false, {}}, // nothing registered
        {DocumentKind::HandEntry, 7, false, {}}, // the entry window opens those
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(int(c.kind));
        opened.clear();
        // Kinds with no registered opener, and a product Seq with no product, return false and
        // call no opener.
        EXPECT_EQ(OpenStatementMovement(books(), source(c.kind, c.seq < 0 ? ring : c.seq)), c.opens);
        if (c.opens) {
            ASSERT_EQ(opened.size(), 1);
            EXPECT_EQ(opened[0].first, int(c.kind));
            EXPECT_EQ(opened[0].second.toString(), c.key.toString());
        } else {
            EXPECT_TRUE(opened.isEmpty());
        }
    }
    StatementRowSource none = source(DocumentKind::Invoice, 42);
    // A source marked not valid opens nothing, even for a kind that has an opener.
    none.valid = false;
    EXPECT_FALSE(OpenStatementMovement(books(), none));
    EXPECT_TRUE(opened.isEmpty());
}

// Runs each TEST_P once per storage backend.
ORV_BOTH_BACKENDS(StatementDocumentTest);

} // namespace
} // namespace orv::test
