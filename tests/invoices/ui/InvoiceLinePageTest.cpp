#include "invoices/ui/InvoiceUiFixture.h"

#include "invoices/ui/InvoiceLinePage.h"

#include <QLabel>
#include <QTabWidget>

namespace orv {
namespace {

using test::InvoiceUiFixture;

class InvoiceLinePageTest : public InvoiceUiFixture {
protected:
    static void typeIn(QLineEdit *e, const QString &text)
    {
        e->setText(text);
        e->setModified(true);
        emit e->editingFinished();
    }
};

// The single-line page keys line 1: the piece chosen there is the grid's
// first line with its price, a typed total changes the line and the totals;
// a saved invoice of one line opens on the page, one of two on the grid,
// and diamond items have no page.
TEST_P(InvoiceLinePageTest, ThePageKeysTheFirstLineAndOpensForOneLineInvoices)
{
    TInvoiceF *w = open();
    ASSERT_NE(w, nullptr);
    choose(w, "ItemsTypeC", int(InvItemsType::Product));
    choose(w, "PriceGrpC", int(PriceGroup::Retail));
    w->customerEdit()->setAccount(customer);
    TInvoiceLinePage *page = w->linePage();
    const int single = w->linesTabs()->indexOf(page);
    EXPECT_TRUE(w->linesTabs()->isTabVisible(single));
    w->linesTabs()->setCurrentIndex(single);

    page->itemEdit()->setItem(pDiamond);
    EXPECT_EQ(w->input().line(InvSide::Main, 0).rec.ProdSeq, pDiamond);
    EXPECT_EQ(page->priceLabel()->text(), shown(w, InvSide::Main, 0, InvColumn::Price));
    EXPECT_EQ(page->field(InvColumn::Total)->text(), QStringLiteral("2500.00"));
    EXPECT_EQ(w->amountEdit()->text(), QStringLiteral("2500.00"));
    typeIn(page->field(InvColumn::Total), QStringLiteral("2300"));
    EXPECT_DOUBLE_EQ(w->input().line(InvSide::Main, 0).rec.Total, 2300);
    EXPECT_EQ(shown(w, InvSide::Main, 0, InvColumn::Total), QStringLiteral("2300.00"));
    EXPECT_EQ(w->netEdit()->text(), QStringLiteral("2300.00"));
    // A change in the grid shows on the page.
    ASSERT_TRUE(set(w, InvSide::Main, 0, InvColumn::Total, QStringLiteral("2200")));
    EXPECT_EQ(page->field(InvColumn::Total)->text(), QStringLiteral("2200.00"));

    m_prompt.setFallback(true);
    ASSERT_TRUE(w->addInvoice()) << m_prompt.allTexts().join(u'|').toStdString();
    EXPECT_EQ(page->itemEdit()->item(), 0); // a new invoice clears the page
    const int oneLine = FindInvoice(m_books, int(InvoiceKind::Sales), 1);

    // Two lines of gold bought.
    choose(w, "KindC", int(InvoiceKind::Purchase));
    choose(w, "ItemsTypeC", int(InvItemsType::Gold));
    w->customerEdit()->setAccount(customer);
    for (int row : {0, 1}) {
        ASSERT_TRUE(set(w, InvSide::Main, row, InvColumn::Code, g21));
        ASSERT_TRUE(set(w, InvSide::Main, row, InvColumn::Weight, QStringLiteral("2")));
        ASSERT_TRUE(set(w, InvSide::Main, row, InvColumn::Price, QStringLiteral("50")));
    }
    ASSERT_TRUE(w->addInvoice()) << m_prompt.allTexts().join(u'|').toStdString();
    const int twoLines = FindInvoice(m_books, int(InvoiceKind::Purchase), 1);

    w->linesTabs()->setCurrentIndex(0);
    ASSERT_TRUE(w->showSeq(oneLine));
    EXPECT_EQ(w->linesTabs()->currentWidget(), page);
    EXPECT_EQ(page->itemEdit()->item(), pDiamond);
    ASSERT_TRUE(w->showSeq(twoLines));
    EXPECT_EQ(w->linesTabs()->currentIndex(), 0);

    w->newInvoice();
    choose(w, "ItemsTypeC", int(InvItemsType::Diamond));
    EXPECT_FALSE(w->linesTabs()->isTabVisible(single));
}

ORV_BOTH_BACKENDS(InvoiceLinePageTest);

} // namespace
} // namespace orv
