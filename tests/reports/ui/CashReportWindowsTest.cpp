/*
 * Opens the journal, list, movement and workshop report windows in English and Arabic over two
 * receipts into the box. Through showReport, each report must show the expected number of rows,
 * follow the language's direction and have no header starting with '*'. A criteria window that
 * stores its choices must show them again in a fresh window. Movement reports run on a gold card
 * and on a ring that went through a size change and a merge saved through the workshop functions.
 */
#include "support/ui/AccountsUiFixture.h"
#include "accounts/ui/AccEdit.h"
#include "accounts/ui/ProdEdit.h"
#include "posting/Entries.h"
#include "posting/Posting.h"
#include "reports/ui/JournalReportsF.h"
#include "reports/ui/ListReportsF.h"
#include "reports/ui/MovementReportsF.h"
#include "reports/ui/NordaRepF.h"
#include "reports/ui/WorkshopReportsF.h"
#include "posting/ProductCost.h"
#include "posting/StockCards.h"
#include "store/Codecs.h"
#include "store/ConstantsBlock.h"
#include "workshop/Workshop.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QAbstractButton>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QTableView>

#include <gtest/gtest.h>

namespace orv::test {
namespace {

// Two receipts into the box on 1 March.
class CashReportWindowsTest : public AccountsUiFixture {
protected:
    void SetUp() override
    {
        AccountsUiFixture::SetUp();
        if (IsSkipped() || HasFailure())
            return;
        // The clock matches the entries' date, so the date defaults fall on 1 March.
        m_books.setClock([] { return QDate(2026, 3, 1); });
        // Each amount is its own committed entry, with box debited and customer credited and each
        // line naming the other account as Tow.
        for (double amount : {250.0, 40.0}) {
            PostingUnit unit(m_books);
            ASSERT_EQ(unit.begin(), SaveStart::Started);
            const int number = NewEntryNumber(m_books);
            for (bool debit : {true, false}) {
                TEntryRec l;
                l.EntryNum = number;
                l.Date = toDateTimeDouble(QDate(2026, 3, 1));
                l.Amount = amount;
                l.Debit = debit;
                l.Account = debit ? box : customer;
                l.Tow = debit ? customer : box;
                l.Rate = 1;
                l.Description = QStringLiteral("Receipt");
                ASSERT_TRUE(PostEntryLine(unit, l));
            }
            ASSERT_TRUE(unit.commit());
        }
    }

    void useShippedDictionary()
    {
        // QFile::copy refuses to overwrite, so any dictionary already in the program folder is
        // removed first.
        const QString dictionary = programFolder() + QLatin1String(Translator::kFileName);
        QFile::remove(dictionary);
        ASSERT_TRUE(QFile::copy(QStringLiteral(ORVANEL_SOURCE_DIR "/data/FileLangs.ini"), dictionary));
        ASSERT_TRUE(m_translator.load(dictionary));
    }

    static void shoot(QWidget *w, const QString &name)
    {
        // A grab is saved only when ORVANEL_SCREENSHOTS names a folder.
        if (const QByteArray shots = qgetenv("ORVANEL_SCREENSHOTS"); !shots.isEmpty())
            w->grab().save(QString::fromLocal8Bit(shots) + QLatin1Char('/') + name + QStringLiteral(".png"));
    }

    // name labels the screenshots and failure messages, and rows is the grid row count expected.
    struct Window {
        QString name;
        TCashReportForm *form;
        int rows;
    };
    // Shows the criteria window and its report, translated and laid out in
    // the language's direction, with the rows expected.
    void showReport(const Window &w, bool ar)
    {
        const QString lang = ar ? QStringLiteral("ar") : QStringLiteral("en");
        // The forms live on the caller's stack, so they must not delete themselves on close.
        w.form->setAttribute(Qt::WA_DeleteOnClose, false);
        w.form->show();
        expectTranslated(w.form);
        shoot(w.form, w.name + QStringLiteral("-criteria-") + lang);
        ASSERT_TRUE(w.form->display()) << w.name.toStdString();
        TNordaRepF *r = w.form->reportWindow();
        r->resize(1000, 500);
        QAbstractItemModel *m = r->grid()->model();
        // Every row is dumped joined by '|', so a wrong count shows what was actually displayed.
        QString shown;
        for (int row = 0; row < m->rowCount(); ++row) {
            QStringList cells;
            for (int c = 0; c < m->columnCount(); ++c)
                cells << m->index(row, c).data().toString();
            shown += cells.join(QLatin1Char('|')) + QLatin1Char('\n');
        }
        EXPECT_EQ(m->rowCount(), w.rows) << w.name.toStdString() << " " << lang.toStdString() << "\n"
                                         << shown.toStdString();
        EXPECT_EQ(r->layoutDirection(), ar ? Qt::RightToLeft : Qt::LeftToRight);
        for (int c = 0; c < r->grid()->model()->columnCount(); ++c)
            EXPECT_FALSE(r->grid()->model()->headerData(c, Qt::Horizontal).toString().startsWith(QLatin1Char('*')))
                << w.name.toStdString() << " " << c;
        shoot(r, w.name + QLatin1Char('-') + lang);
        r->close();
    }

    // Labels, buttons and list items of a criteria window are all checked for captions starting
    // with '*'.
    static void expectTranslated(QWidget *w)
    {
        for (QLabel *l : w->findChildren<QLabel *>())
            EXPECT_FALSE(l->text().startsWith(QLatin1Char('*'))) << l->text().toStdString();
        for (QAbstractButton *b : w->findChildren<QAbstractButton *>())
            EXPECT_FALSE(b->text().startsWith(QLatin1Char('*'))) << b->text().toStdString();
        for (QListWidget *list : w->findChildren<QListWidget *>())
            for (int i = 0; i < list->count(); ++i)
                EXPECT_FALSE(list->item(i)->text().startsWith(QLatin1Char('*'))) << list->item(i)->text().toStdString();
    }
};

ORV_BOTH_BACKENDS(CashReportWindowsTest);

TEST_P(CashReportWindowsTest, EachReportWindowShowsItsRowsInBothLanguages)
{
    useShippedDictionary();
    for (bool ar : {false, true}) {
        setArabic(ar);
        // The windows are built again for each language, after setArabic.
        TEntryRepF entries(m_shell);
        TDailyRepF daily(m_shell);
        TPayRepF payments(m_shell);
        TAccListF accounts(m_shell);
        const Window windows[] = {{QStringLiteral("entries"), &entries, 5},
                                  {QStringLiteral("daily"), &daily, 6},
                                  {QStringLiteral("payments"), &payments, 0},
                                  {QStringLiteral("accounts"), &accounts, 5}};
        for (const Window &w : windows)
            showReport(w, ar);
    }
}

TEST_P(CashReportWindowsTest, EntriesReportRemembersItsChoices)
{
    {
        // The first window lives only in this block and is destroyed before the second is built,
        // so the second window can get these choices only from what the first stored.
        TEntryRepF f(m_shell);
        f.setAttribute(Qt::WA_DeleteOnClose, false);
        f.show();
        EXPECT_EQ(f.beginEdit()->date(), QDate(2026, 3, 1));
        EXPECT_EQ(f.currencyBox()->currentText(), QStringLiteral("Entry Currency"));
        f.sortBox()->setCurrentIndex(1);
        f.accountNumberBox()->setChecked(true);
        f.fieldsList()->item(1)->setCheckState(Qt::Unchecked);
        ASSERT_TRUE(f.display());
        f.reportWindow()->close();
    }
    TEntryRepF again(m_shell);
    again.setAttribute(Qt::WA_DeleteOnClose, false);
    again.show();
    EXPECT_EQ(again.sortBox()->currentIndex(), 1);
    EXPECT_TRUE(again.accountNumberBox()->isChecked());
    EXPECT_EQ(again.fieldsList()->item(1)->checkState(), Qt::Unchecked);
    // Unchecking field list item 1 is expected to clear efRemarks in the criteria.
    EXPECT_FALSE(again.criteria().fields[efRemarks]);
}

// The movement and product list windows, on a gold card and a piece that
// went through the workshop.
TEST_P(CashReportWindowsTest, MovementAndProductListWindowsShowTheirRowsInBothLanguages)
{
    // The card and the product are saved in one posting unit, and each Seq is read after its save.
    int card = 0, piece = 0;
    {
        PostingUnit unit(m_books);
        ASSERT_EQ(unit.begin(), SaveStart::Started);
        TGoldRec g;
        g.Code = QStringLiteral("G21");
        g.Name = QStringLiteral("Gold 21");
        g.Karat = 1;
        g.WeightBeg = 50;
        ASSERT_TRUE(SaveGold(m_books, g, 0, false));
        card = g.Seq;
        TProdRec p;
        p.Code = QStringLiteral("R100");
        p.Name = QStringLiteral("Ring");
        p.Kind = int(TProdKind::pkGold);
        p.Carat = 1;
        p.Weight = 8;
        p.InvQty = 1;
        p.Handcraft = 40;
        ASSERT_TRUE(SaveProduct(m_books, p, 0, false, false));
        piece = p.Seq;
        ASSERT_TRUE(unit.commit());
    }
    // A size change taking its gold from the card, and a merge, as their
    // windows save them.
    m_books.settings().block.setDefaultAccount(DefaultAccount::MakingWage, bank);
    m_books.settings().block.setDefaultAccount(DefaultAccount::GoldCost, a19);
    ASSERT_TRUE(m_books.saveSettings());
    // The size change takes the ring from 8 to 8.5 g with gold from the card, a wage of 6, and
    // supplier as AccSeq.
    TSChRec size = NewWorkshopRecord(m_books, int(WorkshopOperation::ChangeSize));
    size.ItemSeq = piece;
    size.GoldSeq = card;
    size.AccSeq = supplier;
    size.BefChange = 8;
    size.AftChange = 8.5;
    size.Wage = 6;
    ASSERT_TRUE(SaveWorkshopRecord(m_books, size, false)) << m_prompt.allTexts().join(u'|').toStdString();
    // The merge moves 2 g from the card into the ring.
    TMrgeRec merge = NewMergeRecord(m_books);
    merge.Source = card;
    merge.SrcWeight = 2;
    merge.Destination = piece;
    ASSERT_TRUE(SaveMerge(m_books, merge, false)) << m_prompt.allTexts().join(u'|').toStdString();

    useShippedDictionary();
    for (bool ar : {false, true}) {
        setArabic(ar);
        // The movement windows get their card and product before display.
        TDiamMoveF gold(m_shell, true);
        gold.codeEdit()->setItem(card);
        TProdMoveRepF product(m_shell);
        product.productEdit()->setItem(piece);
        TGHOutRepF newItems(m_shell);
        TStonesRepF stones(m_shell);
        TProdRepF list(m_shell);
        // Gold: beginning, repair, merge, current balance. Product: the
        // change size, the blank row before the invoice lines (none here),
        // then its totals (blank, handcraft, change size, cost).
        const Window windows[] = {{QStringLiteral("gold-movement"), &gold, 4},
                                  {QStringLiteral("product-movement"), &product, 6},
                                  {QStringLiteral("new-items"), &newItems, 1},
                                  {QStringLiteral("stones-set"), &stones, 1},
                                  {QStringLiteral("products"), &list, 2}};
        for (const Window &w : windows)
            showReport(w, ar);
    }
}

} // namespace
} // namespace orv::test
