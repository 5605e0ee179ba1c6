/*
 * Tests the account card functions (AddAccount, ModifyAccount, DeleteAccount, CheckFather) and the
 * number and father proposals on the chart fixture, for both backends. Alongside the FileAcc
 * records read through the fixture, it reads the FileAccHlp search copy directly and writes raw
 * fields with Cursor to set up states the card functions would not produce. Every refusal is
 * checked through the exact error or confirmation texts of the scripted prompt, and the stored
 * rows are checked to be unchanged by it.
 */
#include "accounts/AccountSave.h"
#include "posting/PostingFixture.h"
#include "store/Cursor.h"

#include <functional>

namespace orv {
namespace {

using test::Balances;
using Kind = ScriptedPrompt::Kind;

class AccountSaveTest : public test::ChartFixture {
protected:

    // Builds an unsaved card; the father is looked up by code only when a code is given, so a main
    // account can be built without one.
    TAccRec newAccount(const QString &code, int num, const QString &fatherCode, AccountKind kind = AccountKind::Partial)
    {
        TAccRec a;
        a.Code = code;
        a.Num = num;
        a.Kind = int(kind);
        a.Name = QStringLiteral("New ") + code;
        if (!fatherCode.isEmpty())
            a.Father = seqOf(fatherCode);
        return a;
    }

    QVariantMap searchCopy(int seq)
    {
        // Reads the search copy by account Seq through AccSeqIdx; the map stays empty when no row
        // exists, which is how deletion is checked.
        Cursor c(books().db(), QStringLiteral("FileAccHlp"), QStringLiteral("AccSeqIdx"));
        EXPECT_TRUE(c.open());
        QVariantMap m;
        if (c.findKey({seq}))
            for (const char *f : {"Code", "Num", "Name", "Name2", "Type", "Kind"})
                m[QLatin1String(f)] = c.value(QLatin1String(f));
        return m;
    }

    void setRaw(const char *table, const QString &index, int key, const char *field, const QVariant &value)
    {
        Cursor c(books().db(), QLatin1String(table), index);
        // All steps are chained in one assertion, so a missing row or a failed write stops the
        // test at once.
        ASSERT_TRUE(c.open() && c.findKey({key}) && c.edit() && c.setValue(QLatin1String(field), value) && c.post());
    }
};

TEST_P(AccountSaveTest, ChecksComeInTheCardsOrderWithItsMessages)
{
    // Each case changes one field of this otherwise valid card, and exactly one error is expected.
    // "empty code" also clears Num yet gets "Enter Code", and "no number" also clears Father yet
    // gets the number message, which pins down the order of the checks.
    const auto base = [&] { return newAccount(QStringLiteral("210301"), 210301, QStringLiteral("21")); };
    struct Case {
        const char *name;
        std::function<void(TAccRec &)> change;
        QString message;
    };
    // supplier is a partial account, so it cannot serve as a father.
    const int partialSeq = supplier;
    const Case cases[] = {
        {"empty code", [](TAccRec &a) { a.Code = QStringLiteral("  "); a.Num = 0; }, QStringLiteral("Enter Code")},
        {"no number", [](TAccRec &a) { a.Num = 0; a.Father = 0; }, QStringLiteral("Enter Account No.")},
        {"partial without father", [](TAccRec &a) { a.Father = 0; }, QStringLiteral("Enter Father Account")},
        {"code taken", [](TAccRec &a) { a.Code = QStringLiteral("2101"); a.Num = 2101; },
         QStringLiteral("Duplicated record !")},
        {"number taken", [](TAccRec &a) { a.Num = 2101; }, QStringLiteral("Check Account No ! is already exists")},
        {"partial father", [&](TAccRec &a) { a.Father = partialSeq; },
         QStringLiteral("The father account must be a main account.")},
        {"missing father", [](TAccRec &a) { a.Father = 9999; },
         QStringLiteral("The father account must be a main account.")},
    };
    const qint64 accounts = books().db().rowCount(QStringLiteral("FileAcc"));
    for (const Case &c : cases) {
        m_prompt.clear();
        TAccRec a = base();
        c.change(a);
        EXPECT_FALSE(AddAccount(books(), a)) << c.name;
        EXPECT_EQ(m_prompt.texts(Kind::Error), QStringList{c.message}) << c.name;
    }
    // No refused card left a row behind.
    EXPECT_EQ(books().db().rowCount(QStringLiteral("FileAcc")), accounts);

    m_prompt.clear();
    TAccRec main = newAccount(QStringLiteral("4"), 4, QString(), AccountKind::Main);
    EXPECT_TRUE(AddAccount(books(), main)) << "a main account needs no father";

    // Modify checks the number against other accounts only.
    TAccRec s = acc(supplier);
    s.Name = QStringLiteral("Golden Crown");
    // Keeping its own number is allowed on modify; taking the customer's number is not.
    EXPECT_TRUE(ModifyAccount(books(), s));
    s.Num = acc(customer).Num;
    EXPECT_FALSE(ModifyAccount(books(), s));
    EXPECT_EQ(m_prompt.texts(Kind::Error), QStringList{QStringLiteral("Check Account No ! is already exists")});
    TAccRec none;
    EXPECT_FALSE(ModifyAccount(books(), none)) << "a card without Seq";
}

TEST_P(AccountSaveTest, AddWritesTheSearchCopyTheFathersListAndTheFathersClass)
{
    // The father "21" is set to Trading so the new card's own BalanceSheet choice can be seen to
    // be overridden.
    setRaw("FileAcc", QStringLiteral("SeqIdx"), seqOf(QStringLiteral("21")), "PostTo", int(PostTo::Trading));
    TAccRec a = newAccount(QStringLiteral("2103"), 2103, QStringLiteral("21"));
    a.Name2 = QStringLiteral("مورد");
    a.Type = int(AccountType::Supplier);
    a.PostTo = int(PostTo::BalanceSheet);
    a.Private = 7;
    ASSERT_TRUE(AddAccount(books(), a));
    EXPECT_GT(a.Seq, 0);
    EXPECT_EQ(a.PostTo, int(PostTo::Trading)) << "the father's class";
    EXPECT_EQ(a.Private, 0) << "an unchosen level is Normal";
    // The new account is appended after the father's existing children.
    EXPECT_EQ(acc(seqOf(QStringLiteral("21"))).children(), (QVector<int>{supplier, customer, a.Seq}));
    const QVariantMap hlp = searchCopy(a.Seq);
    EXPECT_EQ(hlp.value(QStringLiteral("Code")).toString(), QStringLiteral("2103"));
    EXPECT_EQ(hlp.value(QStringLiteral("Num")).toInt(), 2103);
    EXPECT_EQ(hlp.value(QStringLiteral("Name2")).toString(), QStringLiteral("مورد"));
    // The search copy stores Type and Kind as their integer values.
    EXPECT_EQ(hlp.value(QStringLiteral("Type")).toInt(), 2);
    EXPECT_EQ(hlp.value(QStringLiteral("Kind")).toInt(), 1);

    a.Name = QStringLiteral("Renamed");
    ASSERT_TRUE(ModifyAccount(books(), a));
    EXPECT_EQ(searchCopy(a.Seq).value(QStringLiteral("Name")).toString(), QStringLiteral("Renamed"));
    // Equal row counts show one search copy row per account after add and modify.
    EXPECT_EQ(books().db().rowCount(QStringLiteral("FileAccHlp")), books().db().rowCount(QStringLiteral("FileAcc")));
}

TEST_P(AccountSaveTest, ModifyNeverWritesBalances)
{
    ASSERT_NE(post({line(cash, true, 75), line(capital, false, 75)}), 0);
    // The stale copy is read after 75, then 25 more is posted, so the stored cash balance is 100
    // while the card carries 75, changed to 1.
    TAccRec stale = acc(cash);
    ASSERT_NE(post({line(cash, true, 25), line(capital, false, 25)}), 0);
    stale.Name = QStringLiteral("Main till");
    stale.cbCash = 1;
    ASSERT_TRUE(ModifyAccount(books(), stale));
    EXPECT_EQ(acc(cash).cbCash, 100);
    // ModifyAccount also refreshes the passed record from storage.
    EXPECT_EQ(stale.cbCash, 100) << "the record comes back as stored";
    EXPECT_EQ(acc(cash).Name, QStringLiteral("Main till"));
}

TEST_P(AccountSaveTest, ChangingFatherMovesTheBalancesAndTheCommonAncestorKeepsItsOwn)
{
    // 1 > 11 > {1101 > {cash, euro, gold}, 1102 (new)}
    TAccRec other = newAccount(QStringLiteral("1102"), 1102, QStringLiteral("11"), AccountKind::Main);
    ASSERT_TRUE(AddAccount(books(), other));
    ASSERT_NE(post({line(cash, true, 10), line(capital, false, 10)}, kOpeningEntry), 0);
    // Cash gets 10 in the opening entry and 90 later, plus 2 g at 875 (1750 stored) whose cash
    // value is 120, so capital takes 90 + 120 = 210.
    ASSERT_NE(post({line(cash, true, 90), goldLine(cash, true, 2, 875, 60), line(capital, false, 210)}), 0);
    const int oldFather = seqOf(QStringLiteral("1101"));
    const Balances common = bal(seqOf(QStringLiteral("11")));
    const Balances top = bal(seqOf(QStringLiteral("1")));
    const Balances own = bal(cash);

    TAccRec moving = acc(cash);
    moving.Father = other.Seq;
    ASSERT_TRUE(ModifyAccount(books(), moving)) << m_prompt.allTexts().join(QLatin1Char('|')).toStdString();

    EXPECT_EQ(bal(cash), own) << "the account's own balances stay";
    const TAccRec from = acc(oldFather), to = acc(other.Seq);
    // The old father 1101 ends at zero in cash, gold and gold cash value; the new father 1102
    // takes cash's 100, 1750 and 120.
    EXPECT_EQ(from.cbCash, 0);
    EXPECT_EQ(from.cbGold, 0);
    EXPECT_EQ(from.GoldCashBalance, 0);
    EXPECT_EQ(from.children(), (QVector<int>{euro, gold}));
    EXPECT_EQ(to.cbCash, 100);
    // Moved balances arrive in the opening column, not as period debits.
    EXPECT_EQ(to.bbCash, 100) << "arrives as an opening amount";
    EXPECT_EQ(to.CashTotDe, 0);
    EXPECT_EQ(to.cbGold, 1750);
    EXPECT_EQ(to.bbGold, 1750);
    EXPECT_EQ(to.GoldCashBalance, 120);
    EXPECT_EQ(to.children(), QVector<int>{cash});
    // "11" and "1" are ancestors of both the old and the new father, so their totals must not
    // move.
    for (const auto &[code, before] : {std::pair{"11", common}, std::pair{"1", top}}) {
        const Balances now = bal(seqOf(QLatin1String(code)));
        EXPECT_EQ(now.cbCash, before.cbCash) << code;
        EXPECT_EQ(now.cbGold, before.cbGold) << code;
        EXPECT_EQ(now.GoldCashBalance, before.GoldCashBalance) << code;
    }
    EXPECT_EQ(acc(cash).Father, other.Seq);

    // Back again, and under its own subtree: refused.
    TAccRec up = acc(seqOf(QStringLiteral("11")));
    // 1102 now sits under 11, so placing 11 under 1102 would make a cycle.
    up.Father = other.Seq;
    m_prompt.clear();
    EXPECT_FALSE(ModifyAccount(books(), up));
    EXPECT_EQ(m_prompt.texts(Kind::Error),
              QStringList{QStringLiteral("An account cannot be placed under itself or one of its sub-accounts.")});
}

TEST_P(AccountSaveTest, AFullFatherIsTakenOffTheCard)
{
    const int father = seqOf(QStringLiteral("21"));
    // Setting SubCount to kMaxSubs fills the father without adding accounts.
    setRaw("FileAcc", QStringLiteral("SeqIdx"), father, "SubCount", kMaxSubs);
    TAccRec a = newAccount(QStringLiteral("2199"), 2199, QStringLiteral("21"));
    EXPECT_FALSE(CheckFather(books(), a));
    // A refused father is cleared from the card, not only reported.
    EXPECT_EQ(a.Father, 0);
    EXPECT_EQ(m_prompt.texts(Kind::Error), QStringList{QStringLiteral("This is account full of accounts!")});
    m_prompt.clear();
    TAccRec b = newAccount(QStringLiteral("2199"), 2199, QStringLiteral("2"), AccountKind::Main);
    // A main father with room passes without any prompt.
    EXPECT_TRUE(CheckFather(books(), b));
    EXPECT_TRUE(m_prompt.entries().isEmpty());
}

TEST_P(AccountSaveTest, DeleteRefusesAnAccountInUseAndCleansUpOtherwise)
{
    ASSERT_NE(post({line(cash, true, 5), line(capital, false, 5)}), 0);
    Cursor products(books().db(), QStringLiteral("FilePrd"));
    // The product row makes customer used by a product, apart from any entry.
    ASSERT_TRUE(products.open() && products.insert() && products.setValue(QStringLiteral("Code"), QStringLiteral("P1"))
                && products.setValue(QStringLiteral("SetterSeq"), customer) && products.post());
    // Three reasons to refuse, all with the same text: "21" has children, cash has an entry,
    // customer is named by the product.
    for (int seq : {seqOf(QStringLiteral("21")), cash, customer}) {
        m_prompt.clear();
        EXPECT_FALSE(DeleteAccount(books(), seq, false)) << seq;
        EXPECT_EQ(m_prompt.texts(Kind::Error), QStringList{QStringLiteral("Cannot delete movement account")}) << seq;
    }

    m_prompt.clear();
    // The queued answer declines the confirmation, so the first call deletes nothing; the second
    // is accepted.
    m_prompt.queueAnswer(false);
    EXPECT_FALSE(DeleteAccount(books(), euro, true));
    EXPECT_EQ(m_prompt.texts(Kind::Confirmation), QStringList{QStringLiteral("Are you sure Delete ?")});
    m_prompt.queueAnswer(true);
    EXPECT_TRUE(DeleteAccount(books(), euro, true));
    TAccRec gone;
    EXPECT_FALSE(ReadAccount(books(), euro, &gone));
    // Deletion removes the search copy and the account from its father's children.
    EXPECT_TRUE(searchCopy(euro).isEmpty());
    EXPECT_EQ(acc(seqOf(QStringLiteral("1101"))).children(), (QVector<int>{cash, gold}));

    books().setUser(QStringLiteral("clerk"), noPermissions());
    m_prompt.clear();
    EXPECT_FALSE(DeleteAccount(books(), gold, false));
    TAccRec a = newAccount(QStringLiteral("2105"), 2105, QStringLiteral("21"));
    EXPECT_FALSE(AddAccount(books(), a));
    // One permission error each, from the refused delete and the refused add.
    EXPECT_EQ(m_prompt.texts(Kind::Error),
              (QStringList{QStringLiteral("You don't have permission to do this operation."),
                           QStringLiteral("You don't have permission to do this operation.")}));
}

TEST_P(AccountSaveTest, ProposalsForNumberAndFather)
{
    // Gives capital code A0104 and number 777 as the base for the proposals.
    setRaw("FileAcc", QStringLiteral("SeqIdx"), capital, "Code", QStringLiteral("A0104"));
    setRaw("FileAcc", QStringLiteral("SeqIdx"), capital, "Num", 777);
    struct Case {
        const char *code;
        int expected;
    };
    const Case numbers[] = {
        {"1102", 1102}, {"A0105", 778}, {"a0105", 778}, {"A0107", 0}, {"B0105", 0}, {"A0104", 0} /* an account has it */,
        {"X", 0}, {"", 0},
    };
    for (const Case &c : numbers)
        EXPECT_EQ(ProposeAccountNumber(books(), QLatin1String(c.code)), c.expected) << c.code;

    // 110203: 11020, 1102, 110, 11, 1 in turn; only main accounts.
    EXPECT_EQ(ProposeFather(books(), 110203), seqOf(QStringLiteral("11")));
    EXPECT_EQ(ProposeFather(books(), 110104), seqOf(QStringLiteral("1101")));
    // The walk skips 2101 because it is partial and stops at 21.
    EXPECT_EQ(ProposeFather(books(), 210105), seqOf(QStringLiteral("21"))) << "2101 is partial";
    EXPECT_EQ(ProposeFather(books(), 9), 0);
    // Numbers with no main account among their prefixes, including 0, propose no father.
    EXPECT_EQ(ProposeFather(books(), 0), 0);
}

ORV_BOTH_BACKENDS(AccountSaveTest);

} // namespace
} // namespace orv
