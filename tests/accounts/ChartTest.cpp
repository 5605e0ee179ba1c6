/*
 * Checks `ReadChartOfAccounts` on the fixture chart. Nodes come as an indented tree where each top
 * account is followed by its subs, and `lines` renders them two spaces per depth level for
 * whole-list comparison. The tests cover the order of subs, the picture chosen from each account's
 * cash balance, and the hiding of private accounts and everything under them without the Private
 * right. They also check that a top account listing itself as its own sub stops the read with an
 * error. The `change` helper edits an account through `ModifyAccount`.
 */
#include "accounts/AccountSave.h"
#include "accounts/Chart.h"
#include "posting/PostingFixture.h"
#include "store/Cursor.h"

namespace orv {
namespace {

using Kind = ScriptedPrompt::Kind;
using Pic = ChartPicture;

class ChartTest : public test::ChartFixture {
protected:
    QVector<ChartNode> chart()
    {
        QVector<ChartNode> nodes;
        EXPECT_TRUE(ReadChartOfAccounts(books(), &nodes)) << m_prompt.allTexts().join(u'|').toStdString();
        return nodes;
    }
    // Indents by `depth * 2` spaces so one string list shows both order and nesting.
    static QStringList lines(const QVector<ChartNode> &nodes)
    {
        QStringList out;
        for (const ChartNode &n : nodes)
            out << QString(n.depth * 2, QLatin1Char(' ')) + n.text;
        return out;
    }
    // Reads the stored account, applies the edit and stores it back, failing the test on refusal.
    void change(int seq, const std::function<void(TAccRec &)> &edit)
    {
        TAccRec a = acc(seq);
        edit(a);
        ASSERT_TRUE(ModifyAccount(books(), a)) << m_prompt.allTexts().join(u'|').toStdString();
    }
};

TEST_P(ChartTest, NodesFollowTheSubsUnderTopsInNumberOrder)
{
    // Attached last, so shown last although its code sorts first.
    account(QStringLiteral("2100"), AccountKind::Partial, QStringLiteral("21"));
    // Every expected line still reads "Account ...", so `Name2` does not appear in a node's text.
    change(capital, [](TAccRec &a) { a.Name2 = QStringLiteral("Second"); });
    const QVector<ChartNode> nodes = chart();
    EXPECT_EQ(lines(nodes), (QStringList{
                                QStringLiteral("1  Account 1"),
                                QStringLiteral("  11  Account 11"),
                                QStringLiteral("    1101  Account 1101"),
                                QStringLiteral("      110101  Account 110101"),
                                QStringLiteral("      110102  Account 110102"),
                                QStringLiteral("      110103  Account 110103"),
                                QStringLiteral("2  Account 2"),
                                QStringLiteral("  21  Account 21"),
                                QStringLiteral("    2101  Account 2101"),
                                QStringLiteral("    2102  Account 2102"),
                                QStringLiteral("    2100  Account 2100"),
                                QStringLiteral("3  Account 3"),
                                QStringLiteral("  31  Account 31"),
                            }));
    // Node 3 is 110101, the cash box. Its parent 1101 is flagged `main` and it is not.
    EXPECT_EQ(nodes[3].seq, cash);
    EXPECT_TRUE(nodes[2].main);
    EXPECT_FALSE(nodes[3].main);
}

TEST_P(ChartTest, PartialAccountsArePicturedByTheirCashBalance)
{
    // Cash ends on a debit balance and supplier on a credit balance.
    ASSERT_NE(post({line(cash, true, 100), line(supplier, false, 100)}), 0);
    // Customer moves 40 in and 40 out, so it has movement but a zero balance.
    ASSERT_NE(post({line(customer, true, 40), line(capital, false, 40)}), 0);
    ASSERT_NE(post({line(customer, false, 40), line(capital, true, 40)}), 0);
    QHash<int, Pic> pictures;
    for (const ChartNode &n : chart())
        pictures.insert(n.seq, n.picture);
    EXPECT_EQ(pictures.value(seqOf(QStringLiteral("1101"))), Pic::Main);
    EXPECT_EQ(pictures.value(cash), Pic::Debit);
    EXPECT_EQ(pictures.value(supplier), Pic::Credit);
    EXPECT_EQ(pictures.value(customer), Pic::Nil) << "moved, back to nil";
    EXPECT_EQ(pictures.value(euro), Pic::Unused);
}

TEST_P(ChartTest, PrivateAccountsAndWhatLiesUnderThemNeedTheRight)
{
    change(seqOf(QStringLiteral("21")), [](TAccRec &a) { a.Private = 1; });
    change(capital, [](TAccRec &a) { a.Private = 1; });
    // All 12 accounts still show for a user with every right.
    EXPECT_EQ(chart().size(), 12);
    Permissions rights = fullPermissions();
    rights.set(right::Private, false);
    books().setUser(QStringLiteral("clerk"), rights);
    // The first six lines, under 1, are untouched; after that only the tops 2 and 3 remain.
    // Account 21 is gone with everything under it, and nothing under 3 is left either.
    EXPECT_EQ(lines(chart()).mid(6), (QStringList{QStringLiteral("2  Account 2"), QStringLiteral("3  Account 3")}));
}

TEST_P(ChartTest, ATopAccountListingItselfStopsTheChart)
{
    const int top = seqOf(QStringLiteral("2"));
    TAccRec a = acc(top);
    // Adds the top's own number to its sub list and writes it straight to `FileAcc` through a
    // `Cursor`.
    a.Subs[a.SubCount++] = quint16(top);
    Cursor c(books().db(), QStringLiteral("FileAcc"));
    ASSERT_TRUE(c.open() && c.findKey({top}) && c.edit() && accountSubsToCursor(a, c) && c.post());
    // Seeded with one node so the test shows the failed read leaves the vector empty.
    QVector<ChartNode> nodes{ChartNode()};
    EXPECT_FALSE(ReadChartOfAccounts(books(), &nodes));
    EXPECT_TRUE(nodes.isEmpty());
    // The first error names the account where the loop was found.
    EXPECT_EQ(m_prompt.texts(Kind::Error),
              (QStringList{QStringLiteral("Account 2"), QStringLiteral("Please check chart of account")}));
}

ORV_BOTH_BACKENDS(ChartTest);

} // namespace
} // namespace orv
