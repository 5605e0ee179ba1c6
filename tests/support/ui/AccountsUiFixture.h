/*
 * Builds on UiFixture: it opens the books with the synthetic settings as "tester", then adds a
 * small chart through AddAccount. Each account's Seq is kept in a field, so tests can pass it as a
 * father or read and change that account. read and change go through ReadAccount and
 * ModifyAccount. The prompt's texts are cleared after setup and after each change, so a test sees
 * only the messages its own steps cause.
 */
#pragma once

#include "UiSupport.h"
#include "accounts/AccountSave.h"
#include "posting/AccountBalances.h"
#include "posting/OpenDocument.h"
#include "synthetic/SyntheticBooks.h"
#include "shell/Rights.h"
#include "store/Cursor.h"

#include <QApplication>
#include <QTest>

namespace orv::test {

// A data folder with the synthetic settings and a small chart, every right,
// for the account windows: 1 Assets > 11 Cash > {1101 Main box, 1102 Bank};
// 2 Parties > {2101 Gold Supplier, 2102 Walk-in customer}; A19 under 2.
class AccountsUiFixture : public UiFixture {
protected:
    void SetUp() override
    {
        UiFixture::SetUp();
        if (IsSkipped() || HasFailure())
            return;
        ASSERT_NO_FATAL_FAILURE(openBooksWithSettings(QStringLiteral("tester")));
        // Parents are added before their children, because a child's Father is the Seq its parent
        // got; 0 means the account has no father.
        assets = account(QStringLiteral("1"), 1, AccountKind::Main, 0, QStringLiteral("Assets"));
        cash = account(QStringLiteral("11"), 11, AccountKind::Main, assets, QStringLiteral("Cash"));
        box = account(QStringLiteral("1101"), 1101, AccountKind::Partial, cash, QStringLiteral("Main box"));
        bank = account(QStringLiteral("1102"), 1102, AccountKind::Partial, cash, QStringLiteral("Bank"));
        parties = account(QStringLiteral("2"), 2, AccountKind::Main, 0, QStringLiteral("Parties"));
        supplier = account(QStringLiteral("2101"), 2101, AccountKind::Partial, parties, QStringLiteral("Gold Supplier"));
        customer = account(QStringLiteral("2102"), 2102, AccountKind::Partial, parties, QStringLiteral("Walk-in customer"));
        // Code and number need not match: A19 is stored with Num 219.
        a19 = account(QStringLiteral("A19"), 219, AccountKind::Partial, parties, QStringLiteral("Agent"));
        m_prompt.clear();
    }

    int account(const QString &code, int num, AccountKind kind, int father, const QString &name)
    {
        TAccRec a;
        a.Code = code;
        a.Num = num;
        a.Kind = int(kind);
        a.Father = father;
        a.Name = name;
        // A failure shows the code and every prompt text, which carry the refusal's reason.
        EXPECT_TRUE(AddAccount(m_books, a)) << code.toStdString() << m_prompt.allTexts().join(u'|').toStdString();
        return a.Seq;
    }

    TAccRec read(int seq)
    {
        TAccRec a;
        EXPECT_TRUE(ReadAccount(m_books, seq, &a));
        return a;
    }

    // Reads, edits and writes back the whole record, so fields the edit does not touch keep their
    // stored values.
    void change(int seq, const std::function<void(TAccRec &)> &edit)
    {
        TAccRec a = read(seq);
        edit(a);
        ASSERT_TRUE(ModifyAccount(m_books, a)) << m_prompt.allTexts().join(u'|').toStdString();
        m_prompt.clear();
    }

    // Focus that a window of the test can give and take.
    static void focus(QWidget *w)
    {
        // The window is made active first, so the widget actually takes focus; processEvents then
        // delivers the focus events before the test goes on.
        QApplication::setActiveWindow(w->window());
        w->setFocus(Qt::TabFocusReason);
        QCoreApplication::processEvents();
    }

    int assets = 0, cash = 0, box = 0, bank = 0, parties = 0, supplier = 0, customer = 0, a19 = 0;
};

} // namespace orv::test
