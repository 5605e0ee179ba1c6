/*
 * Builds the books an invoice window works against and gives helpers that drive such a window the
 * way a user would. SetUp runs the account fixture first, then fixes the clock, adds the default
 * accounts and store settings, saves them, and saves the gold card and both pieces inside one
 * posting unit. Windows come from open(), which remembers them so TearDown can delete any still
 * alive. Cells are reached through the grid's model by side, row and InvColumn; combos, line edits
 * and the scanner path set a value and then raise the signal the window listens to.
 */
#pragma once

#include "invoices/Invoice.h"
#include "accounts/ui/AccEdit.h"
#include "accounts/ui/ProdEdit.h"
#include "invoices/ui/InvoiceF.h"
#include "posting/Posting.h"
#include "posting/Stock.h"
#include "store/ConstantsBlock.h"
#include "support/ui/AccountsUiFixture.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QTest>

namespace orv::test {

// The small chart of the account windows, the default accounts an invoice
// posts to (under main account 4, the cash row on the main box), one store,
// a gold card of 21 carats and two pieces in stock with barcodes: a gold
// piece and a diamond piece at a fixed retail price of 2500.
class InvoiceUiFixture : public AccountsUiFixture {
protected:
    void SetUp() override
    {
        AccountsUiFixture::SetUp();
        // The rest needs the chart and books built by the base SetUp, so nothing more is done once
        // it skipped or failed.
        if (IsSkipped() || HasFailure())
            return;
        // Every date the books take from the clock is this one, so invoice dates do not change
        // from run to run.
        m_books.setClock([] { return QDate(2026, 3, 1); });
        const int main = account(QStringLiteral("4"), 4, AccountKind::Main, 0, QStringLiteral("Invoices"));
        // One partial account per named default slot under main account 4: slot 0 gets code and
        // number 4101, slot 1 gets 4102, and each seq is stored in its slot.
        for (int slot = 0; slot < kNamedDefaultAccounts; ++slot) {
            const int seq = account(QString::number(4101 + slot), 4101 + slot, AccountKind::Partial, main,
                                    QStringLiteral("Default %1").arg(slot));
            m_books.settings().block.setDefaultAccountAt(slot, seq);
        }
        m_books.settings().block.setDefaultAccount(DefaultAccount::Cash, box);
        m_books.settings().StoresCount = 1;
        m_books.settings().block.setWeightDecimals(3);
        m_books.settings().block.setStoreName(0, QStringLiteral("Shop"));
        // Settings must reach the store before the pieces are saved; the test stops here
        // otherwise.
        ASSERT_TRUE(m_books.saveSettings());

        // The gold card and both products are written in one unit and only take effect at the
        // commit below.
        PostingUnit unit(m_books);
        ASSERT_EQ(unit.begin(), SaveStart::Started);
        TGoldRec g;
        g.Code = QStringLiteral("G21");
        g.Name = QStringLiteral("Chain 21");
        g.Karat = 1;
        ASSERT_TRUE(SaveGold(m_books, g, 0, false));
        // SaveGold fills in g.Seq, which is what the Code cells of gold lines take.
        g21 = g.Seq;
        pGold = product(QStringLiteral("P1"), QStringLiteral("6123450001"), TProdKind::pkGold, 10, 0);
        pDiamond = product(QStringLiteral("P2"), QStringLiteral("6123450002"), TProdKind::pkDiamond, 4, 2500);
        ASSERT_TRUE(unit.commit());
        // Prompts raised while building the books are dropped, so each test sees only its own.
        m_prompt.clear();
    }

    void TearDown() override
    {
        // A QPointer is null once its window has been destroyed elsewhere, and deleting null does
        // nothing.
        for (QPointer<TInvoiceF> &w : windows)
            delete w.data();
        AccountsUiFixture::TearDown();
    }

    // Saves a piece with the fixed cost rule at the given retail price and an empty stock row,
    // with gold weight equal to weight; failures are recorded without stopping, so p.Seq is
    // returned either way.
    int product(const QString &code, const QString &barcode, TProdKind kind, double weight, double retail)
    {
        TProdRec p;
        p.Code = code;
        p.Name = QStringLiteral("Piece ") + code;
        p.BarCode = barcode;
        p.Kind = int(kind);
        p.Carat = 1;
        p.Weight = weight;
        p.GoldWeight = weight;
        p.InvQty = 1;
        p.Handcraft = 20;
        p.PriceType = int(CostRule::Fixed);
        p.Retail = retail;
        EXPECT_TRUE(SaveProduct(m_books, p, 0, false, false));
        EXPECT_TRUE(SaveProductStock(m_books, p.Seq, TProdStock()));
        return p.Seq;
    }

    // Reads a product back by seq; a failed read is recorded and the default record is returned.
    TProdRec prod(int seq)
    {
        TProdRec p;
        EXPECT_TRUE(ReadProduct(m_books, &p, seq));
        return p;
    }

    TInvoiceF *open(int kind = int(InvoiceKind::Sales), int num = 0)
    {
        // Only a window that actually opened is tracked for TearDown.
        TInvoiceF *w = openInvoice(m_shell, kind, num);
        if (w)
            windows << w;
        return w;
    }

    QModelIndex cell(TInvoiceF *w, InvSide side, int row, InvColumn c) const
    {
        // InvColumn is mapped to the grid's model column through TInvoiceF::gridColumn.
        return w->grid(side)->model()->index(row, TInvoiceF::gridColumn(c));
    }
    bool set(TInvoiceF *w, InvSide side, int row, InvColumn c, const QVariant &v)
    {
        // Goes through the model's setData with EditRole, the same path an edited cell takes, and
        // returns the model's answer.
        return w->grid(side)->model()->setData(cell(w, side, row, c), v, Qt::EditRole);
    }
    QString shown(TInvoiceF *w, InvSide side, int row, InvColumn c) const
    {
        // Returns the display text, the value as the grid formats it.
        return cell(w, side, row, c).data().toString();
    }
    static void choose(TInvoiceF *w, const char *name, int data)
    {
        auto *c = w->findChild<QComboBox *>(QLatin1String(name));
        ASSERT_NE(c, nullptr) << name;
        // Uses the item whose data equals the value; if none holds it, the value is taken as the
        // index itself, so data 2 with no match selects item 2.
        const int i = c->findData(data) >= 0 ? c->findData(data) : data;
        c->setCurrentIndex(i);
        // setCurrentIndex does not emit activated, which is the signal a user's pick raises, so it
        // is emitted here.
        emit c->activated(i);
    }
    static void type(QLineEdit *e, const QString &text)
    {
        // The edit is not marked modified before editingFinished is raised.
        e->setText(text);
        emit e->editingFinished();
    }

    // A scanner types the barcode into the item cell and ends with Enter.
    void scan(TInvoiceF *w, int row, const QString &barcode)
    {
        // Key events only reach the editor once the window is shown and active.
        w->show();
        QApplication::setActiveWindow(w);
        ASSERT_TRUE(QTest::qWaitForWindowActive(w));
        TInvoiceGrid *grid = w->grid(InvSide::Main);
        grid->setFocus();
        const QModelIndex at = cell(w, InvSide::Main, row, InvColumn::Code);
        grid->setCurrentIndex(at);
        grid->edit(at);
        // edit() opens the cell's editor and gives it focus, so the focus widget is the editor to
        // type into.
        QWidget *editor = QApplication::focusWidget();
        ASSERT_NE(editor, nullptr);
        QTest::keyClicks(editor, barcode);
        QTest::keyClick(editor, Qt::Key_Return);
        // The cell takes the editor's value in a queued call.
        QCoreApplication::processEvents();
    }

    QVector<QPointer<TInvoiceF>> windows;
    // Seqs of the saved gold card and pieces, filled in SetUp.
    int g21 = 0, pGold = 0, pDiamond = 0;
};

} // namespace orv::test
