#include "invoices/ui/InvoiceUiFixture.h"

#include "shell/ui/WorkBitBtn.h"
#include "support/PdfText.h"

#include <QMenu>
#include <QPrinter>
#include <QTemporaryDir>

namespace orv {
namespace {

using Kind = ScriptedPrompt::Kind;
using test::InvoiceUiFixture;

// The invoice window's printouts and its search and margin keys.
class InvoiceFPrintTest : public InvoiceUiFixture {
protected:
    // Printouts go to a PDF file instead of the preview.
    static void printTo(TInvoiceF *w, const QString &pdf)
    {
        w->setPrintRun([pdf](QPrinter *p, const std::function<void(QPrinter *)> &paint) {
            p->setOutputFormat(QPrinter::PdfFormat);
            p->setOutputFileName(pdf);
            paint(p);
        });
    }
    int metalItem(const QString &code, double customerPrice)
    {
        PostingUnit unit(m_books);
        EXPECT_EQ(unit.begin(), SaveStart::Started);
        TDiamondRec d;
        d.Code = code;
        d.Name = QStringLiteral("Platinum band");
        d.CustomerPrice = customerPrice;
        EXPECT_TRUE(SaveDiamond(m_books, d, 0, false));
        EXPECT_TRUE(unit.commit());
        return d.Seq;
    }
    void key(TInvoiceF *w, Qt::Key k)
    {
        QTest::keyClick(w->grid(InvSide::Main), k, Qt::ControlModifier);
    }
    void showActive(TInvoiceF *w)
    {
        w->show();
        QApplication::setActiveWindow(w);
        ASSERT_TRUE(QTest::qWaitForWindowActive(w));
        w->grid(InvSide::Main)->setFocus();
    }
    int currentRow(TInvoiceF *w) const { return w->grid(InvSide::Main)->currentIndex().row(); }

    QTemporaryDir dir;
};

// "BarCode": after "Label Start", the blank labels, then one label per unit
// of weight of each flagged metal line, the last line's first; only for
// metal and stone items, while "Print" shows for products only.
TEST_P(InvoiceFPrintTest, BarCodePrintsTheLabelsOfTheFlaggedItemLines)
{
    const int band = metalItem(QStringLiteral("PT1"), 120);
    const int other = metalItem(QStringLiteral("PT2"), 80);
    TInvoiceF *w = open(int(InvoiceKind::Purchase));
    ASSERT_NE(w, nullptr);
    choose(w, "ItemsTypeC", int(InvItemsType::Product));
    EXPECT_FALSE(w->printButton()->isHidden());
    EXPECT_FALSE(w->barcodeButton()->isEnabled());
    choose(w, "ItemsTypeC", int(InvItemsType::Diamond));
    EXPECT_TRUE(w->printButton()->isHidden());
    EXPECT_TRUE(w->barcodeButton()->isEnabled());

    ASSERT_TRUE(set(w, InvSide::Main, 0, InvColumn::Code, band));
    ASSERT_TRUE(set(w, InvSide::Main, 0, InvColumn::Weight, QStringLiteral("1.5")));
    QAbstractItemModel *model = w->grid(InvSide::Main)->model();
    ASSERT_TRUE(model->setData(cell(w, InvSide::Main, 0, InvColumn::Print), Qt::Checked, Qt::CheckStateRole));
    ASSERT_TRUE(set(w, InvSide::Main, 1, InvColumn::Code, other)); // not flagged
    ASSERT_TRUE(set(w, InvSide::Main, 1, InvColumn::Weight, QStringLiteral("3")));

    const QString templ = QStringLiteral(ORVANEL_SOURCE_DIR "/data/templates/jewellery-tag.svg");
    const QString pdf = dir.filePath(QStringLiteral("labels.pdf"));
    printTo(w, pdf);
    m_prompt.clear();
    m_prompt.queueInput(QStringLiteral("1"));
    ASSERT_TRUE(w->printLabels(templ)) << m_prompt.allTexts().join(u'|').toStdString();
    EXPECT_EQ(m_prompt.texts(Kind::Input), QStringList{QStringLiteral("Label Start\nEnter Label Number :")});
    EXPECT_EQ(m_books.settings().BarcodeTemplate, templ); // offered next time
    EXPECT_FALSE(w->input().isLoaded()); // labels need no save
    const QString pages = test::pdfInfo(pdf, QStringLiteral("Pages"));
    if (!pages.isEmpty()) {
        EXPECT_EQ(pages, QStringLiteral("3"));
        EXPECT_EQ(test::pdfPageInk(pdf, 1), 0); // "Label Start" 1: one blank label
        for (int page : {2, 3})
            EXPECT_GT(test::pdfPageInk(pdf, page), 100) << page;
    }

    // Cancelling "Label Start" prints nothing; a template that is not one is refused.
    QFile::remove(pdf);
    m_prompt.clear();
    m_prompt.queueCancel();
    EXPECT_FALSE(w->printLabels(templ));
    EXPECT_FALSE(QFile::exists(pdf));
    m_prompt.clear();
    EXPECT_FALSE(w->printLabels(dir.filePath(QStringLiteral("missing.svg"))));
    EXPECT_EQ(m_prompt.texts(Kind::Error).size(), 1);
    EXPECT_TRUE(m_prompt.texts(Kind::Input).isEmpty());
}

// "Print": an unsaved sale is added after "Do you want to add invoice?",
// then each piece's certificate is printed, kept in FilePrintH and FilePrint.
TEST_P(InvoiceFPrintTest, PrintSavesTheInvoiceThenPrintsTheCertificatesOfItsPieces)
{
    TInvoiceF *w = open();
    ASSERT_NE(w, nullptr);
    choose(w, "ItemsTypeC", int(InvItemsType::Product));
    choose(w, "PriceGrpC", int(PriceGroup::Retail));
    w->customerEdit()->setAccount(customer);
    ASSERT_TRUE(set(w, InvSide::Main, 0, InvColumn::Code, pDiamond));
    const QString pdf = dir.filePath(QStringLiteral("certificates.pdf"));
    printTo(w, pdf);
    const QString templ = QStringLiteral(ORVANEL_SOURCE_DIR "/data/templates/item-certificate.html");

    m_prompt.queueAnswer(false); // "Do you want to add invoice?"
    EXPECT_FALSE(w->printCertificates(templ));
    EXPECT_EQ(m_books.db().rowCount(QStringLiteral("FileInvH")), 0);
    EXPECT_FALSE(QFile::exists(pdf));

    m_prompt.clear();
    m_prompt.setFallback(true);
    ASSERT_TRUE(w->printCertificates(templ)) << m_prompt.allTexts().join(u'|').toStdString();
    EXPECT_EQ(m_prompt.texts(Kind::Question).value(0), QStringLiteral("Do you want to add invoice?"));
    EXPECT_EQ(m_books.db().rowCount(QStringLiteral("FileInvH")), 1);
    EXPECT_EQ(m_books.db().rowCount(QStringLiteral("FilePrintH")), 1);
    EXPECT_GE(m_books.db().rowCount(QStringLiteral("FilePrint")), 1);
    ASSERT_TRUE(QFile::exists(pdf));
    const QString text = test::pdfText(pdf);
    if (!text.isEmpty()) {
        EXPECT_TRUE(text.contains(QStringLiteral("P2")) && text.contains(QStringLiteral("2,500.00")))
            << text.toStdString();
    }

    // A stored, unchanged invoice prints without asking.
    ASSERT_TRUE(w->showSeq(FindInvoice(m_books, int(InvoiceKind::Sales), 1)));
    m_prompt.clear();
    QFile::remove(pdf);
    ASSERT_TRUE(w->printCertificates(templ));
    EXPECT_TRUE(m_prompt.texts(Kind::Question).isEmpty());
    EXPECT_TRUE(QFile::exists(pdf));
}

// Ctrl+S finds the first product line holding the keyword, Ctrl+L the next
// one; Ctrl+V shows the current line's margin over the product's cost.
TEST_P(InvoiceFPrintTest, SearchAndMarginKeysOfTheGrid)
{
    TInvoiceF *w = open();
    ASSERT_NE(w, nullptr);
    choose(w, "ItemsTypeC", int(InvItemsType::Product));
    choose(w, "PriceGrpC", int(PriceGroup::Retail));
    w->customerEdit()->setAccount(customer);
    ASSERT_TRUE(set(w, InvSide::Main, 0, InvColumn::Code, pGold));
    ASSERT_TRUE(set(w, InvSide::Main, 1, InvColumn::Code, pDiamond));
    ASSERT_NO_FATAL_FAILURE(showActive(w));

    m_prompt.queueInput(QStringLiteral("p2"));
    key(w, Qt::Key_S);
    EXPECT_EQ(m_prompt.texts(Kind::Input), QStringList{QStringLiteral("Search\nPlease enter keyword to find")});
    EXPECT_EQ(currentRow(w), 1);
    m_prompt.queueInput(QStringLiteral("PIECE"));
    key(w, Qt::Key_S);
    EXPECT_EQ(currentRow(w), 0);
    key(w, Qt::Key_L);
    EXPECT_EQ(currentRow(w), 1);
    key(w, Qt::Key_L); // no third line
    EXPECT_EQ(currentRow(w), 1);

    m_prompt.clear();
    key(w, Qt::Key_V);
    const double cost = prod(pDiamond).Cost;
    const double total = w->input().line(InvSide::Main, 1).rec.Total;
    if (cost != 0) {
        const QString expected = (cost > total ? QStringLiteral("-") : QString())
            + QString::number(total / cost * 100, 'f', 2) + QStringLiteral(" %");
        EXPECT_EQ(m_prompt.texts(Kind::Information), QStringList{expected});
    } else {
        EXPECT_TRUE(m_prompt.texts(Kind::Information).isEmpty());
    }
    // An empty row shows nothing.
    w->grid(InvSide::Main)->setCurrentIndex(cell(w, InvSide::Main, 5, InvColumn::Code));
    m_prompt.clear();
    key(w, Qt::Key_V);
    EXPECT_TRUE(m_prompt.texts(Kind::Information).isEmpty());
}

// The item editor's "Stock Invoice" walks the item's invoice lines past a
// sale to the stock invoice that holds it and shows that invoice.
TEST_P(InvoiceFPrintTest, TheItemEditorOpensTheStockInvoiceOfItsItem)
{
    QWidget owner;
    m_shell.mainWindow = &owner;
    m_prompt.setFallback(true);
    auto keep = [this](InvoiceKind kind, int item) {
        TInvoiceF *w = open(int(kind));
        ASSERT_NE(w, nullptr);
        choose(w, "ItemsTypeC", int(InvItemsType::Product));
        if (kind != InvoiceKind::StockInvoice)
            w->customerEdit()->setAccount(customer);
        ASSERT_TRUE(set(w, InvSide::Main, 0, InvColumn::Code, item));
        ASSERT_TRUE(set(w, InvSide::Main, 0, InvColumn::Price, QStringLiteral("700")));
        ASSERT_TRUE(w->addInvoice()) << m_prompt.allTexts().join(u'|').toStdString();
        w->close();
    };
    ASSERT_NO_FATAL_FAILURE(keep(InvoiceKind::Sales, pGold));
    ASSERT_NO_FATAL_FAILURE(keep(InvoiceKind::StockInvoice, pGold));
    ASSERT_NO_FATAL_FAILURE(keep(InvoiceKind::Sales, pDiamond));

    TProdEdit edit(m_shell);
    edit.setProdEditType(TProdEditType::petProduct);
    edit.setItem(pGold);
    std::unique_ptr<QMenu> before(edit.createPopup(nullptr));
    EXPECT_FALSE(before->findChild<QAction *>(QStringLiteral("StockInvoiceItem"))->isEnabled())
        << "nothing opens invoices yet";
    registerInvoiceWindows(m_shell);
    std::unique_ptr<QMenu> menu(edit.createPopup(nullptr));
    QAction *item = menu->findChild<QAction *>(QStringLiteral("StockInvoiceItem"));
    ASSERT_TRUE(item && item->isEnabled());
    item->trigger();
    TInvoiceF *shownW = nullptr;
    for (TInvoiceF *f : owner.findChildren<TInvoiceF *>())
        if (f->isVisible())
            shownW = f;
    ASSERT_NE(shownW, nullptr);
    EXPECT_EQ(shownW->input().head().Kind, int(InvoiceKind::StockInvoice));
    EXPECT_EQ(shownW->input().line(InvSide::Main, 0).rec.ProdSeq, pGold);
    shownW->close();

    // A piece on no stock invoice opens nothing.
    edit.setItem(pDiamond);
    menu.reset(edit.createPopup(nullptr));
    menu->findChild<QAction *>(QStringLiteral("StockInvoiceItem"))->trigger();
    for (TInvoiceF *f : owner.findChildren<TInvoiceF *>())
        EXPECT_FALSE(f->isVisible());
    for (QPointer<TInvoiceF> &w : windows)
        delete w.data();
    m_shell.mainWindow = nullptr;
}

ORV_BOTH_BACKENDS(InvoiceFPrintTest);

} // namespace
} // namespace orv
