/*
 * Exercises the payment window TPayKindF, the account posting window TAccPostF and
 * TExchangeRatesEntryF against the books prepared by AccountsUiFixture. SetUp fixes the books'
 * clock and the default cash account, so every window proposes the same date and cash account. The
 * payment test walks through add, per-type numbering, loading by number, modify, opening from a
 * document and delete, and it checks stored records with FindPayment and ReadPayment and balances
 * with read. The Arabic test loads the shipped dictionary and checks the captions of each window.
 * Screenshots are written only when ORVANEL_SCREENSHOTS names a folder.
 */
#include "support/ui/AccountsUiFixture.h"
#include "accounts/ui/AccEdit.h"
#include "accounts/ui/AccPostF.h"
#include "accounts/ui/PayKindF.h"
#include "accounts/ui/ProdEdit.h"
#include "posting/Entries.h"
#include "posting/OpenDocument.h"
#include "posting/Payment.h"
#include "posting/Posting.h"
#include "shell/ui/WorkBitBtn.h"
#include "store/Codecs.h"
#include "store/ConstantsBlock.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QTest>

#include <gtest/gtest.h>

namespace orv::test {
namespace {

class PaymentWindowsTest : public AccountsUiFixture {
protected:
    void SetUp() override
    {
        AccountsUiFixture::SetUp();
        // The base SetUp can skip or fail, and a failed ASSERT only returns from that function, so
        // this check keeps the settings from being written to an unusable fixture.
        if (IsSkipped() || HasFailure())
            return;
        // A fixed clock keeps the dates that the windows propose the same on every run.
        m_books.setClock([] { return QDate(2026, 6, 15); });
        m_books.settings().block.setDefaultAccount(DefaultAccount::Cash, cash);
        ASSERT_TRUE(m_books.saveSettings());
    }

    void useShippedDictionary()
    {
        const QString dictionary = programFolder() + QLatin1String(Translator::kFileName);
        // QFile::copy does not overwrite an existing file, so any earlier dictionary is removed
        // first; the copy is then loaded into the fixture's translator.
        QFile::remove(dictionary);
        ASSERT_TRUE(QFile::copy(QStringLiteral(ORVANEL_SOURCE_DIR "/data/FileLangs.ini"), dictionary));
        ASSERT_TRUE(m_translator.load(dictionary));
    }

    // grab renders the widget to a pixmap saved as name.png in the folder from the environment; an
    // unset or empty variable saves nothing.
    static void shoot(QWidget *w, const QString &name)
    {
        if (const QByteArray shots = qgetenv("ORVANEL_SCREENSHOTS"); !shots.isEmpty())
            w->grab().save(QString::fromLocal8Bit(shots) + QLatin1Char('/') + name + QStringLiteral(".png"));
    }
};

ORV_BOTH_BACKENDS(PaymentWindowsTest);

TEST_P(PaymentWindowsTest, PaymentWindowAddsNumbersPerKindAndNavigatesWithinIt)
{
    TPayKindF f(m_shell);
    // The window lives on the stack, so delete-on-close is turned off to keep a close from
    // deleting it.
    f.setAttribute(Qt::WA_DeleteOnClose, false);
    f.show();
    EXPECT_EQ(f.cashAccountEdit()->account(), box) << "the settings' cash account, its first child";
    EXPECT_EQ(f.numberEdit()->value(), 1);
    EXPECT_TRUE(f.entryButton()->isHidden());
    EXPECT_FALSE(f.goldPanel()->isVisible());
    // Kind 1 shows the gold panel and hides the cash panel; kind 0 is restored for the cash
    // payments below.
    f.kindBox()->setCurrentIndex(1);
    EXPECT_TRUE(f.goldPanel()->isVisible());
    EXPECT_FALSE(f.cashPanel()->isVisible());
    f.kindBox()->setCurrentIndex(0);

    // Without an account nothing is saved and the account has the focus.
    EXPECT_FALSE(f.addPayment());
    f.accountEdit()->setAccount(supplier);
    f.amountEdit()->setValue(120);
    ASSERT_TRUE(f.addPayment()) << m_prompt.allTexts().join(u'|').toStdString();
    // Numbers run per type: after payment 1 the window proposes payment 2, and switching to type 1
    // proposes receipt 1.
    EXPECT_EQ(f.numberEdit()->value(), 2) << "New proposes the next number";
    f.typeBox()->setCurrentIndex(1);
    EXPECT_EQ(f.numberEdit()->value(), 1) << "the first receipt";
    f.accountEdit()->setAccount(customer);
    f.amountEdit()->setValue(30);
    ASSERT_TRUE(f.addPayment()) << m_prompt.allTexts().join(u'|').toStdString();

    f.typeBox()->setCurrentIndex(0);
    f.numberEdit()->setValue(1);
    // numberExit loads the record with the typed number for the current type, and only a loaded
    // record shows the entry button.
    f.numberExit();
    EXPECT_EQ(f.loaded().Num, 1);
    EXPECT_EQ(f.loaded().AType, 0);
    EXPECT_TRUE(f.entryButton()->isVisibleTo(&f));
    EXPECT_DOUBLE_EQ(f.amountEdit()->value(), 120);
    // Navigation stays within the loaded type, and payment 1 is the only one of type 0, so Next
    // fails and the loaded record is unchanged.
    EXPECT_FALSE(f.navigate(PaymentMove::Next)) << "no receipt is shown";
    EXPECT_EQ(f.loaded().AType, 0);

    // Modify keeps the entry number; the balances follow.
    const int entry = f.loaded().EntryNum;
    f.amountEdit()->setValue(100);
    ASSERT_TRUE(f.modifyPayment()) << m_prompt.allTexts().join(u'|').toStdString();
    TPayRec p;
    // FindPayment maps type 0 and number 1 to the stored Seq, which ReadPayment then reads back.
    ASSERT_TRUE(ReadPayment(m_books, FindPayment(m_books, 0, 1), &p));
    EXPECT_EQ(p.EntryNum, entry);
    // The supplier's cash balance is 100 after the modify, not 220, so the balances show the new
    // amount only.
    EXPECT_DOUBLE_EQ(read(supplier).cbCash, 100);

    // "Ori&gin" of the payment's entry, and report rows, open it in a window of its own.
    registerPaymentWindow(m_shell);
    ASSERT_TRUE(OpenDocument(m_books, int(DocumentKind::Payment), p.Seq));
    TPayKindF *opened = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *pf = qobject_cast<TPayKindF *>(w); pf && pf != &f && pf->isVisible())
            opened = pf;
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(opened->loaded().Seq, p.Seq);
    opened->close();

    // Ctrl+1 in the description appends the fixed text.
    f.descriptionEdit()->setText(QStringLiteral("x "));
    // Ctrl+1 appends the fixed text after what is already typed, ending with a space.
    QTest::keyClick(f.descriptionEdit(), Qt::Key_1, Qt::ControlModifier);
    EXPECT_EQ(f.descriptionEdit()->text(), QStringLiteral("x ترصيد حساب لتاريخه "));

    // Delete asks first.
    f.numberEdit()->setValue(1);
    f.numberExit();
    // The queued answer says yes to the delete confirmation; afterwards FindPayment returns 0 and
    // the supplier's balance is back to 0.
    m_prompt.queueAnswer(true);
    ASSERT_TRUE(f.deletePayment());
    EXPECT_EQ(FindPayment(m_books, 0, 1), 0);
    EXPECT_DOUBLE_EQ(read(supplier).cbCash, 0);
    shoot(&f, QStringLiteral("payment-en"));
}

TEST_P(PaymentWindowsTest, AccountPostingWindowPostsAndClosesAndArabicCaptions)
{
    useShippedDictionary();
    setArabic(true);
    {
        // One balanced entry under a single entry number, with box debited and customer credited
        // 40 each, gives box a debit cash balance of 40.
        PostingUnit unit(m_books);
        ASSERT_EQ(unit.begin(), SaveStart::Started);
        const int number = NewEntryNumber(m_books);
        for (bool debit : {true, false}) {
            TEntryRec l;
            l.EntryNum = number;
            l.Date = toDateTimeDouble(QDate(2026, 6, 1));
            l.Amount = 40;
            l.Debit = debit;
            l.Account = debit ? box : customer;
            l.Rate = 1;
            ASSERT_TRUE(PostEntryLine(unit, l));
        }
        ASSERT_TRUE(unit.commit());
    }
    // open returns the posting window for box; the QPointer turns null when the window is deleted.
    TAccPostF *f = TAccPostF::open(m_shell, box);
    ASSERT_NE(f, nullptr);
    QPointer<TAccPostF> alive(f);
    // The current balance shows as 40.00 on side 0 for box's debit, and the new cash value starts
    // at the current one.
    EXPECT_EQ(f->currentCashEdit()->text(), QStringLiteral("40.00"));
    EXPECT_EQ(f->currentCashSide()->currentIndex(), 0);
    EXPECT_DOUBLE_EQ(f->newCashEdit()->value(), 40);
    // Every label of the Arabic window is checked, and any caption starting with an asterisk fails
    // the test.
    for (QLabel *l : f->findChildren<QLabel *>())
        EXPECT_FALSE(l->text().startsWith(QLatin1Char('*'))) << l->text().toStdString();
    shoot(f, QStringLiteral("account-posting-ar"));
    f->newCashEdit()->setValue(100);
    f->newCashSide()->setCurrentIndex(1);
    m_prompt.clear();
    // Without a posting account post fails and shows exactly two prompts.
    EXPECT_FALSE(f->post()) << "no posting account";
    EXPECT_EQ(m_prompt.allTexts().size(), 2);
    f->cashPostingEdit()->setAccount(supplier);
    ASSERT_TRUE(f->post()) << m_prompt.allTexts().join(u'|').toStdString();
    // Delivering the deferred deletes runs the window's deleteLater, so the QPointer can show that
    // the window closed.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(alive.isNull()) << "the window closes after posting";
    // The new value 100 on side 1 sets both box's cash balance and its posted cash balance to
    // -100.
    EXPECT_DOUBLE_EQ(read(box).cbCash, -100);
    EXPECT_DOUBLE_EQ(read(box).PostCashBalance, -100);

    TExchangeRatesEntryF x(m_shell);
    x.setAttribute(Qt::WA_DeleteOnClose, false);
    x.show();
    x.currencyBox()->setCurrentIndex(1);
    // Choosing currency 1 fills the rate from the settings' rate for that currency.
    EXPECT_DOUBLE_EQ(x.rateEdit()->value(), m_books.settings().block.currencyRate(1));
    shoot(&x, QStringLiteral("exchange-rates-ar"));
    x.accountEdit()->setAccount(supplier);
    // create succeeds even when supplier has no euro account and there is nothing to write.
    EXPECT_TRUE(x.create()) << "no account in euros: nothing to write";

    TPayKindF pay(m_shell);
    pay.setAttribute(Qt::WA_DeleteOnClose, false);
    pay.show();
    for (QLabel *l : pay.findChildren<QLabel *>())
        EXPECT_FALSE(l->text().startsWith(QLatin1Char('*'))) << l->text().toStdString();
    // The items of each combo box are checked as well as the labels.
    for (QComboBox *c : pay.findChildren<QComboBox *>())
        for (int i = 0; i < c->count(); ++i)
            EXPECT_FALSE(c->itemText(i).startsWith(QLatin1Char('*'))) << c->itemText(i).toStdString();
    shoot(&pay, QStringLiteral("payment-ar"));
}

} // namespace
} // namespace orv::test
