/*
 * Shows the first line of the main invoice grid as large fields, with the line's price and the
 * product picture. refresh() reads that line from InvoiceInput and fills every widget. While it
 * does so, m_showing is raised so the signals its own changes cause are ignored. A user edit goes
 * through edited() or the item editor's itemChanged handler. Each writes one cell back with
 * setCell, calls refresh() again and emits lineChanged. The picture is loaded again only when the
 * line's ProdSeq changes, and eventFilter opens it in a preview on a double-click.
 */
#include "InvoiceLinePage.h"

#include "accounts/ui/ProdEdit.h"
#include "products/ProductPictures.h"
#include "products/ui/PicturePreviewF.h"
#include "shell/Books.h"
#include "shell/ui/FormStyle.h"
#include "shell/ui/Shell.h"
#include "store/ConstantsBlock.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

namespace orv {

namespace {

// Every read and write on this page addresses row 0 of this side.
constexpr InvSide kMain = InvSide::Main;

} // namespace

// The three named items types get their own editor mode; any other value falls back to the product
// editor.
TProdEditType invoiceEditType(int itemsType)
{
    switch (InvItemsType(itemsType)) {
    case InvItemsType::Gold: return TProdEditType::petGold;
    case InvItemsType::Diamond: return TProdEditType::petDiamond;
    case InvItemsType::UnderConstruction: return TProdEditType::petProdUnd;
    default: return TProdEditType::petProduct;
    }
}

TInvoiceLinePage::TInvoiceLinePage(Shell &shell, InvoiceInput &input, QWidget *parent)
    : QWidget(parent)
    , m_shell(shell)
    , m_input(input)
{
    setObjectName(QStringLiteral("SingleP"));
    auto *g = new QGridLayout(this);
    QFont big = font();
    big.setPointSizeF(big.pointSizeF() * 1.4);
    // Read-only fields also lose focus so Tab skips them; refresh() later sets read-only state and
    // focus again for each line.
    auto edit = [&](const char *name, bool readOnly) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        e->setAlignment(Qt::AlignRight);
        e->setFont(big);
        e->setMaximumWidth(180);
        e->setReadOnly(readOnly);
        if (readOnly)
            e->setFocusPolicy(Qt::NoFocus);
        style::setTag(e, style::kTagLeftToRight1);
        return e;
    };
    m_item = new TProdEdit(shell, this);
    m_item->setObjectName(QStringLiteral("SItemE"));
    m_item->setShowName(true);
    m_item->setAllowInactive(false);
    m_item->setFont(big);
    m_item->setMinimumWidth(320);
    m_qty = edit("SQtyE", false);
    m_weight = edit("SWeightE", false);
    m_cost = edit("SCostE", false);
    m_wage = edit("SWageE", false);
    m_gramPrice = edit("SGramPriceE", false);
    m_gramWage = edit("SGramWageE", true);
    m_goldLoss = edit("SGoldLossE", true);
    m_total = edit("STotalE", false);
    m_carat = edit("SCaratE", true);
    m_price = new QLabel(this);
    m_price->setObjectName(QStringLiteral("SPriceL"));
    QFont huge = font();
    huge.setPointSizeF(huge.pointSizeF() * 3);
    huge.setBold(true);
    m_price->setFont(huge);
    m_price->setAlignment(Qt::AlignCenter);
    style::setTag(m_price, style::kTagLeftToRight1);
    m_pictureL = new QLabel(this);
    m_pictureL->setObjectName(QStringLiteral("SPictureL"));
    m_pictureL->setMinimumSize(220, 180);
    m_pictureL->setAlignment(Qt::AlignCenter);
    m_pictureL->setFrameShape(QFrame::StyledPanel);
    // Lets eventFilter see double-clicks on the picture label.
    m_pictureL->installEventFilter(this);

    // Puts the caption in column c and the field in c + 1, so the two field columns sit in grid
    // columns 1 and 3.
    auto row = [&](int r, int c, const char *caption, QWidget *w) {
        auto *l = new QLabel(QString::fromLatin1(caption), this);
        l->setFont(big);
        l->setBuddy(w);
        g->addWidget(l, r, c);
        g->addWidget(w, r, c + 1);
    };
    auto *itemL = new QLabel(QStringLiteral("Item :"), this);
    itemL->setFont(big);
    g->addWidget(itemL, 0, 0);
    // The item editor spans columns 1 to 3, across both field columns.
    g->addWidget(m_item, 0, 1, 1, 3);
    row(1, 0, "Qty :", m_qty);
    row(2, 0, "Weight :", m_weight);
    row(3, 0, "Carat :", m_carat);
    row(4, 0, "Gram Price :", m_gramPrice);
    row(5, 0, "Gold Loss :", m_goldLoss);
    row(1, 2, "Cost :", m_cost);
    row(2, 2, "Wage :", m_wage);
    row(3, 2, "Gram Wage :", m_gramWage);
    row(4, 2, "Total :", m_total);
    // Price covers rows 1–2 and the picture rows 3–5 of column 4; the stretch on column 4 and row
    // 6 gives them the spare space.
    g->addWidget(m_price, 1, 4, 2, 1);
    g->addWidget(m_pictureL, 3, 4, 3, 1);
    g->setColumnStretch(4, 1);
    g->setRowStretch(6, 1);

    // The ProdSeq check stops refresh()'s own setItem call from writing the Code cell back and
    // refreshing again.
    connect(m_item, &TProdEdit::itemChanged, this, [this](int seq) {
        if (m_showing || seq == m_input.line(kMain, 0).rec.ProdSeq)
            return;
        m_input.setCell(kMain, 0, InvColumn::Code, seq);
        refresh();
        emit lineChanged();
    });
    // The init-captures copy each pair's column and field into its own lambda.
    for (auto [c, e] : {std::pair{InvColumn::Qty, m_qty}, std::pair{InvColumn::Weight, m_weight},
                        std::pair{InvColumn::GramPrice, m_gramPrice}, std::pair{InvColumn::Total, m_total}})
        connect(e, &QLineEdit::editingFinished, this, [this, c = c, e = e] { edited(c, e); });
    // The grid's wage column holds the cost wage of gold items and the wage of products.
    connect(m_cost, &QLineEdit::editingFinished, this, [this] { edited(InvColumn::Wage, m_cost); });
    // refresh() makes only one of cost and wage editable, by whether the items are gold, so only
    // one of them feeds the Wage column at a time.
    connect(m_wage, &QLineEdit::editingFinished, this, [this] { edited(InvColumn::Wage, m_wage); });
}

// Returns nullptr for any other column, including the Cost field, which is reached through
// costEdit().
QLineEdit *TInvoiceLinePage::field(InvColumn c) const
{
    switch (c) {
    case InvColumn::Qty: return m_qty;
    case InvColumn::Weight: return m_weight;
    case InvColumn::Wage: return m_wage;
    case InvColumn::GramPrice: return m_gramPrice;
    case InvColumn::Total: return m_total;
    default: return nullptr;
    }
}

// Zero shows as empty text and negative decimals count as 0. For example, (2.5, 3) gives "2.500"
// and (0, 3) gives "".
QString TInvoiceLinePage::number(double v, int decimals) const
{
    return v == 0 ? QString() : QString::number(v, 'f', std::max(decimals, 0));
}

void TInvoiceLinePage::edited(InvColumn c, QLineEdit *e)
{
    // Only what the user typed since the field was filled.
    if (m_showing || e->isReadOnly() || !e->isModified())
        return;
    // Clearing the flag keeps a later editingFinished without new typing, such as focus leaving
    // again, from writing the same value twice.
    e->setModified(false);
    // Nothing is written while no item is chosen.
    if (m_input.line(kMain, 0).rec.ProdSeq == 0)
        return;
    m_input.setCell(kMain, 0, c, e->text().trimmed());
    refresh();
    emit lineChanged();
}

// A counter rather than a flag, so m_showing stays raised until the outermost refresh returns.
void TInvoiceLinePage::refresh()
{
    ++m_showing;
    const int itemsType = m_input.itemsTypeOf(kMain);
    const bool gold = itemsType == int(InvItemsType::Gold);
    // The editor's mode and filters follow the current items type each time, since the type can
    // change between refreshes.
    m_item->setProdEditType(invoiceEditType(itemsType));
    m_item->setUndCons(itemsType == int(InvItemsType::UnderConstruction));
    m_item->setStockFilter(m_input.stockFilter());
    const InvoiceLine &line = m_input.line(kMain, 0);
    const TInvLineRec &l = line.rec;
    // setItem is only called when the item differs.
    if (m_item->item() != l.ProdSeq)
        m_item->setItem(l.ProdSeq);
    const bool empty = l.ProdSeq == 0;
    // On a line with no item, every field is cleared, made read-only and taken out of the focus
    // chain.
    auto show = [&](QLineEdit *e, const QString &text, bool editable) {
        e->setText(empty ? QString() : text);
        const bool readOnly = !editable || empty;
        e->setReadOnly(readOnly);
        e->setFocusPolicy(readOnly ? Qt::NoFocus : Qt::StrongFocus);
    };
    // A field is editable only if its cell is not read-only and its column is visible in the grid.
    auto editable = [&](InvColumn c) { return !m_input.isReadOnly(kMain, 0, c) && m_input.columnVisible(kMain, c); };
    const int wd = m_input.columnDecimals(InvColumn::Weight);
    show(m_qty, QString::number(l.Qty), editable(InvColumn::Qty));
    show(m_weight, number(l.Weight, wd), editable(InvColumn::Weight));
    // For gold, Cost edits CostWage while Wage shows TotWage read-only; for other items, Cost
    // stays read-only and Wage edits line.Wage.
    show(m_cost, number(l.CostWage, m_input.columnDecimals(InvColumn::Wage)), gold && editable(InvColumn::Wage));
    show(m_wage, number(gold ? l.TotWage : line.Wage, m_input.columnDecimals(InvColumn::Wage)),
         !gold && editable(InvColumn::Wage));
    show(m_gramPrice, number(l.GramPrice, m_input.columnDecimals(InvColumn::GramPrice)),
         editable(InvColumn::GramPrice));
    // Gram wage is TotWage / Weight, or 0 (shown empty) when the weight is 0; for example, TotWage
    // 150 and Weight 12.5 with 2 decimals gives "12.00".
    show(m_gramWage, number(l.Weight != 0 ? l.TotWage / l.Weight : 0, wd), false);
    show(m_goldLoss, number(l.GoldLoss, 4), false);
    show(m_total, number(l.Total, m_input.columnDecimals(InvColumn::Total)), editable(InvColumn::Total));
    show(m_carat, m_shell.books.settings().block.carat(l.Carat).name.trimmed(), false);
    m_price->setText(empty ? QString() : QString::number(l.Price, 'f', m_input.columnDecimals(InvColumn::Price)));
    // m_pictureSeq starts at -1, so the first refresh always sets the picture, and a line with no
    // item clears it.
    if (m_pictureSeq != l.ProdSeq) {
        m_pictureSeq = l.ProdSeq;
        m_picture = QImage();
        // Only product items whose code is a picture code load an image.
        if (!empty && isProductItems(itemsType)) {
            const QString code = m_input.itemCode(kMain, 0);
            if (ProductPictures::isPictureCode(code))
                m_picture = ProductPictures(m_shell.books, m_shell.programFolder).load(l.ProdSeq, code).image;
        }
        if (m_picture.isNull())
            m_pictureL->clear();
        else
            m_pictureL->setPixmap(QPixmap::fromImage(m_picture.scaled(m_pictureL->size() - QSize(4, 4),
                                                                      Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    }
    --m_showing;
}

bool TInvoiceLinePage::eventFilter(QObject *watched, QEvent *event)
{
    // The double-click is consumed only when there is a picture; otherwise normal handling runs.
    if (watched == m_pictureL && event->type() == QEvent::MouseButtonDblClick && !m_picture.isNull()) {
        showPicturePreview(m_shell, m_picture, window());
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace orv
