/*
 * Test fixture that opens books on a fresh copy of a data folder, installs the synthetic settings,
 * signs in a user with full rights and fixes the clock. It then offers helpers to add accounts,
 * build entry lines, and post or delete them in one save. SetUp's steps run in order and stop at
 * the first failure, so every helper may assume open books with loaded settings. Account helpers
 * go through the same Add and Read calls the account card uses. snapshot reads every FileAcc row,
 * so a test can compare all balances before and after a posting. ChartFixture adds the standard
 * chart and fills the cash, euro, gold, supplier, customer and capital Seq fields.
 */
#pragma once

#include "accounts/AccountSave.h"
#include "posting/AccountBalances.h"
#include "posting/Entries.h"
#include "posting/Posting.h"
#include "synthetic/SyntheticBooks.h"
#include "shell/Books.h"
#include "store/Prompt.h"
#include "shell/Rights.h"
#include "support/StoreFixture.h"
#include "support/StoredEntries.h"

#include <map>
#include <memory>

namespace orv::test {

// The twelve balance fields of an account.
struct Balances {
    double bbCash, CashTotDe, CashTotCr, cbCash, cbCurCash, bRate, bbGold, GoldTotDe, GoldTotCr, cbGold, GoldCashOpen,
        GoldCashBalance;
    // Copies the twelve fields in declaration order so the aggregate initialisation lines up with
    // the member list. A new field has to be added in both places.
    static Balances of(const TAccRec &a)
    {
        return {a.bbCash, a.CashTotDe, a.CashTotCr, a.cbCash,    a.cbCurCash,    a.bRate,
                a.bbGold, a.GoldTotDe, a.GoldTotCr, a.cbGold, a.GoldCashOpen, a.GoldCashBalance};
    }
    // Defaulted equality compares every double exactly, so two snapshots match only when each
    // value is the same bit for bit.
    bool operator==(const Balances &) const = default;
};

inline std::ostream &operator<<(std::ostream &os, const Balances &b)
{
    return os << "{bbCash " << b.bbCash << ", De " << b.CashTotDe << ", Cr " << b.CashTotCr << ", cbCash " << b.cbCash
              << ", cbCurCash " << b.cbCurCash << ", bRate " << b.bRate << ", bbGold " << b.bbGold << ", GDe "
              << b.GoldTotDe << ", GCr " << b.GoldTotCr << ", cbGold " << b.cbGold << ", GoldCashOpen "
              << b.GoldCashOpen << ", GoldCashBalance " << b.GoldCashBalance << "}";
}

// Books on a fresh data folder with the settings of synthetic books
// (currencies 0 Dollar with 2 decimals, 1 Euro with 2, 2 Dinar with 3; carats
// 24 (999.9), 21 (875), 18 (750), then one without a factor); every right;
// today is 15 June 2026.
class PostingFixture : public StoreFixture {
protected:
    void SetUp() override
    {
        StoreFixture::SetUp();
        // A skipped or failed base setup leaves no folder to open, so the rest is not attempted.
        if (IsSkipped() || HasFailure())
            return;
        ASSERT_NO_FATAL_FAILURE(copyNewFolder());
        m_books = std::make_unique<Books>(m_prompt);
        QString err;
        ASSERT_TRUE(m_books->open(folder(), &err)) << err.toStdString();
        ASSERT_TRUE(InstallSyntheticSettings(*m_books, &err)) << err.toStdString();
        // Settings are installed before they are loaded, so the loaded currencies and carats are
        // the synthetic ones.
        ASSERT_TRUE(m_books->loadSettings(false, &err)) << err.toStdString();
        m_books->setUser(QStringLiteral("tester"), fullPermissions());
        // A fixed today keeps date-dependent results the same on every run.
        m_books->setClock([] { return QDate(2026, 6, 15); });
    }

    void TearDown() override
    {
        // The books are destroyed before the base teardown runs, while what they were opened on is
        // still in place.
        m_books.reset();
        StoreFixture::TearDown();
    }

    Books &books() { return *m_books; }

    // Adds an account through the account card's Add; its Seq.
    int account(const QString &code, AccountKind kind, const QString &fatherCode = QString(), int cur = 0)
    {
        TAccRec a;
        a.Code = code;
        // Num is the code read as an integer; a code that is not a number gives 0.
        a.Num = code.toInt();
        a.Kind = int(kind);
        a.Cur = cur;
        a.Name = QStringLiteral("Account ") + code;
        TAccRec father;
        // An empty fatherCode makes a top-level account. A father that cannot be found fails the
        // test, but the account is still added with Father as TAccRec sets it.
        if (!fatherCode.isEmpty()) {
            EXPECT_TRUE(FindAccountByCode(books(), fatherCode, &father)) << fatherCode.toStdString();
            a.Father = father.Seq;
        }
        EXPECT_TRUE(AddAccount(books(), a)) << code.toStdString() << ": "
                                            << m_prompt.allTexts().join(QLatin1Char('|')).toStdString();
        // The Seq left in the record after AddAccount.
        return a.Seq;
    }

    // 1 > 11 > 1101 > {110101 cash, 110102 in Euro, 110103 gold}; 2 > 21 >
    // {2101, 2102}; 3 > 31 (partial).
    void standardChart()
    {
        account(QStringLiteral("1"), AccountKind::Main);
        account(QStringLiteral("11"), AccountKind::Main, QStringLiteral("1"));
        account(QStringLiteral("1101"), AccountKind::Main, QStringLiteral("11"));
        cash = account(QStringLiteral("110101"), AccountKind::Partial, QStringLiteral("1101"));
        euro = account(QStringLiteral("110102"), AccountKind::Partial, QStringLiteral("1101"), 1);
        gold = account(QStringLiteral("110103"), AccountKind::Partial, QStringLiteral("1101"));
        account(QStringLiteral("2"), AccountKind::Main);
        account(QStringLiteral("21"), AccountKind::Main, QStringLiteral("2"));
        supplier = account(QStringLiteral("2101"), AccountKind::Partial, QStringLiteral("21"));
        customer = account(QStringLiteral("2102"), AccountKind::Partial, QStringLiteral("21"));
        account(QStringLiteral("3"), AccountKind::Main);
        capital = account(QStringLiteral("31"), AccountKind::Partial, QStringLiteral("3"));
        // Drops the prompts the adds raised, so tests see only their own messages.
        m_prompt.clear();
    }

    int seqOf(const QString &code)
    {
        TAccRec a;
        EXPECT_TRUE(FindAccountByCode(books(), code, &a)) << code.toStdString();
        return a.Seq;
    }

    TAccRec acc(int seq)
    {
        TAccRec a;
        EXPECT_TRUE(ReadAccount(books(), seq, &a)) << seq;
        return a;
    }
    // Reads the account again on each call, so the result reflects postings made since the last
    // call.
    Balances bal(int seq) { return Balances::of(acc(seq)); }

    static TEntryRec line(int account, bool debit, double amount, int currency = 0, double rate = 1)
    {
        TEntryRec l;
        l.Account = account;
        l.Debit = debit;
        l.Amount = amount;
        l.Currency = currency;
        l.Rate = rate;
        // Every line is dated 1 March 2026, before the fixture's today of 15 June.
        l.Date = toDateTimeDouble(QDate(2026, 3, 1));
        return l;
    }
    static TEntryRec goldLine(int account, bool debit, double weight, double factor, double rate)
    {
        // Gold lines use kGoldCurrency, with the weight as the amount and the carat factor in
        // MoveCarat.
        TEntryRec l = line(account, debit, weight, kGoldCurrency, rate);
        l.MoveCarat = factor;
        return l;
    }

    // Posts the lines as one entry in one save; its number (0 on failure).
    int post(QVector<TEntryRec> lines, int number = 0)
    {
        PostingUnit unit(books());
        if (unit.begin() != SaveStart::Started)
            return 0;
        // A number of 0 takes the next number from NewEntryNumber; any other number is used as
        // given.
        if (number == 0)
            number = NewEntryNumber(books());
        for (TEntryRec &l : lines) {
            l.EntryNum = number;
            // A failing line returns 0 without a commit, and the unit rolls back when it goes out
            // of scope.
            if (!PostEntryLine(unit, l))
                return 0;
        }
        return unit.commit() ? number : 0;
    }

    bool deleteEntry(int number, bool ask = false)
    {
        PostingUnit unit(books());
        if (unit.begin() != SaveStart::Started)
            return false;
        // A refused delete is cancelled explicitly, so no save error is added to the prompts.
        if (!DeleteEntry(unit, number, ask)) {
            unit.cancel();
            return false;
        }
        return unit.commit();
    }

    QVector<TEntryRec> entryLines(int number) { return test::entryLines(books().db(), number); }

    // Every account's balances by Seq.
    std::map<int, Balances> snapshot()
    {
        std::map<int, Balances> out;
        Cursor c(books().db(), QStringLiteral("FileAcc"));
        EXPECT_TRUE(c.open());
        // Keyed by Seq in a std::map, so two snapshots compare row for row in Seq order.
        for (bool on = c.first(); on; on = c.next())
            out[c.asInt(QStringLiteral("Seq"))] = Balances::of(accountFromCursor(c));
        return out;
    }

    ScriptedPrompt m_prompt;
    std::unique_ptr<Books> m_books;
    // Seqs of the standard chart's partial accounts; each stays 0 unless standardChart ran.
    int cash = 0, euro = 0, gold = 0, supplier = 0, customer = 0, capital = 0;
};

// The same with the standard chart in place.
class ChartFixture : public PostingFixture {
protected:
    void SetUp() override
    {
        PostingFixture::SetUp();
        if (IsSkipped() || HasFailure())
            return;
        standardChart();
    }
};

} // namespace orv::test
