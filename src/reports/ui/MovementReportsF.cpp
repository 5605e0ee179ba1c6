/*
 * Builds the item movement windows: one form class for gold or diamond movement, chosen by a
 * constructor flag, and a product movement form, with widget builders in stockui that both use.
 * Each form follows the cycle of criteria() reading its widgets, display() passing the criteria,
 * their refusal text, the declare function and m_running to displayReport, and an OnPrepare fill
 * that reads m_running. Row popups parse the current report line into a document kind and key and
 * open that document. registerMovementWindows installs an opener in the books that picks the
 * window from an item type and sequence, and openProductMovement opens the product window from a
 * typed code.
 */
#include "MovementReportsF.h"

#include "NordaRepF.h"
#include "ReportCriteria.h"
#include "accounts/Inquiry.h"
#include "accounts/ui/AccEdit.h"
#include "accounts/ui/ProdEdit.h"
#include "posting/OpenDocument.h"
#include "reports/ReportText.h"
#include "shell/Rights.h"
#include "shell/ui/FormStyle.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QVBoxLayout>

namespace orv {

namespace stockui {

// Makes item 0 of a check list an "all" switch. While it is checked, every other item is disabled,
// and unchecking it enables them again.
void followAllItem(QListWidget *list)
{
    auto follow = [list] {
        // An empty list has no switch, so nothing changes.
        if (list->count() == 0)
            return;
        const bool all = list->item(0)->checkState() == Qt::Checked;
        for (int i = 1; i < list->count(); ++i) {
            QListWidgetItem *item = list->item(i);
            // Only ItemIsEnabled is toggled. The check states of the other items are kept, so
            // unchecking All brings back their earlier choices.
            const Qt::ItemFlags flags = all ? item->flags() & ~Qt::ItemIsEnabled : item->flags() | Qt::ItemIsEnabled;
            // Setting the flags announces a change of the item, which comes back here: only a real change is made.
            if (flags != item->flags())
                item->setFlags(flags);
        }
    };
    // The list is the connection's context, so the connection ends with the list.
    QObject::connect(list, &QListWidget::itemChanged, list, [follow](QListWidgetItem *) { follow(); });
    // Applied at once, so check states loaded before this call take effect without waiting for a
    // change.
    follow();
}

// Each item's data is its kind index. All comes last with kAllChoice and is selected.
QComboBox *kindCombo(QWidget *parent, const char *name)
{
    auto *box = new QComboBox(parent);
    box->setObjectName(QLatin1String(name));
    const QStringList kinds = prodKindNames();
    for (int i = 0; i < kinds.size(); ++i)
        box->addItem(kinds[i], i);
    box->addItem(QStringLiteral("All"), kAllChoice);
    box->setCurrentIndex(box->count() - 1);
    return box;
}

QComboBox *caratCombo(Books &books, QWidget *parent, const char *name)
{
    auto *box = new QComboBox(parent);
    box->setObjectName(QLatin1String(name));
    const ConstantsBlock &block = books.settings().block;
    // The loop stops at the first empty carat name, so at most 101 carats (indices 0 to 100) are
    // listed.
    for (int i = 0; i <= 100; ++i) {
        const QString n = block.carat(i).name;
        if (n.isEmpty())
            break;
        box->addItem(n, i);
    }
    // Unlike kindCombo, the All caption here goes through the books' translation.
    box->addItem(books.tr(QStringLiteral("All")), kAllChoice);
    box->setCurrentIndex(box->count() - 1);
    style::setTag(box, style::kTagUntranslatedItems);
    return box;
}

// The blank first item stands for all types and is current by default. Empty names are skipped
// rather than ending the loop, so names at indices 0 and 3 give items with data 0 and 3.
QComboBox *typeCombo(Books &books, QWidget *parent, const char *name)
{
    auto *box = new QComboBox(parent);
    box->setObjectName(QLatin1String(name));
    box->addItem(QString(), kAllChoice);
    const ConstantsBlock &block = books.settings().block;
    for (int i = 0; i < 50; ++i) {
        const QString n = block.productTypeName(i);
        if (!n.isEmpty())
            box->addItem(n, i);
    }
    style::setTag(box, style::kTagUntranslatedItems);
    return box;
}

// The spin box names come from the prefix: "Weight" gives WeightC, WeightFromE and WeightToE. The
// three widgets are returned through the out pointers.
QWidget *rangeRow(QWidget *parent, const char *name, QCheckBox **on, QDoubleSpinBox **from, QDoubleSpinBox **to)
{
    auto *w = new QWidget(parent);
    auto *l = new QHBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    *on = new QCheckBox(w);
    (*on)->setObjectName(QLatin1String(name) + QStringLiteral("C"));
    *from = new QDoubleSpinBox(w);
    (*from)->setObjectName(QLatin1String(name) + QStringLiteral("FromE"));
    *to = new QDoubleSpinBox(w);
    (*to)->setObjectName(QLatin1String(name) + QStringLiteral("ToE"));
    for (QDoubleSpinBox *b : {*from, *to}) {
        b->setRange(0, 999999999);
        b->setDecimals(2);
        // The boxes start disabled to match the unchecked box, and each toggle then enables or
        // disables both.
        b->setEnabled(false);
        QObject::connect(*on, &QCheckBox::toggled, b, &QWidget::setEnabled);
        l->addWidget(b);
    }
    // The checkbox is put in front of the spin boxes that were already added.
    l->insertWidget(0, *on);
    return w;
}

// An item without valid data counts as kAllChoice.
int choice(const QComboBox *box)
{
    return box->currentData().isValid() ? box->currentData().toInt() : kAllChoice;
}

// Index 0 is Yes, 1 is No and 2 is Both. criteria() sends the raw index on.
QComboBox *triCombo(QWidget *parent, const char *name)
{
    auto *box = new QComboBox(parent);
    box->setObjectName(QLatin1String(name));
    box->addItems({QStringLiteral("Yes"), QStringLiteral("No"), QStringLiteral("Both")});
    box->setCurrentIndex(tsBoth);
    return box;
}

} // namespace stockui

// Opens product movement only when the code is non-empty and the lookup finds it. Otherwise it
// does nothing, and the package result is not used.
void openProductMovement(Shell &shell, const QString &code)
{
    ItemRef item;
    int package = 0;
    if (!code.isEmpty() &&
        lookupItemText(shell.books, TProdEditType::petProduct, code, &item, &package) == ItemLookup::Found)
        TProdMoveRepF::open(shell, item.Seq);
}

// ---- gold and diamond movement ---------------------------------------------

TDiamMoveF::TDiamMoveF(Shell &shell, bool gold, QWidget *parent)
    : TCashReportForm(shell, parent)
    , m_gold(gold)
{
    // One class serves both metals: m_gold picks the title, the product edit type, the movement
    // captions and the right.
    setObjectName(QStringLiteral("DiamMoveF"));
    setWindowTitle(gold ? QStringLiteral("Gold Movement") : QStringLiteral("Diamond Movement"));
    auto *root = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    root->addLayout(form);
    m_code = new TProdEdit(shell, this);
    m_code->setObjectName(QStringLiteral("CodeE"));
    m_code->setProdEditType(gold ? TProdEditType::petGold : TProdEditType::petDiamond);
    // Inactive items can be chosen, so their past movements can still be reported.
    m_code->setAllowInactive(true);
    m_code->setMaxLength(9);
    form->addRow(new QLabel(QStringLiteral("Code :"), this), m_code);
    m_begin = criteriaDateEdit(this, "BeginD");
    m_end = criteriaDateEdit(this, "EndD");
    form->addRow(new QLabel(QStringLiteral("Begin Date :"), this), m_begin);
    form->addRow(new QLabel(QStringLiteral("End Date :"), this), m_end);
    m_account = new TAccEdit(shell, this);
    m_account->setObjectName(QStringLiteral("AccountE"));
    form->addRow(new QLabel(QStringLiteral("Account :"), this), m_account);
    auto *lists = new QHBoxLayout;
    m_moves = criteriaCheckList(this, gold ? "GoldMovesL" : "DiamondMovesL", itemMovementCaptions(gold));
    m_display = criteriaCheckList(this, "DisplayL", itemMovementDisplayCaptions());
    lists->addWidget(m_moves, 2);
    lists->addWidget(m_display, 1);
    root->addLayout(lists, 1);
    addDisplayBar(root);

    // The single popup action ignores a current line outside the report, and opens a document only
    // when the line parses to a nonzero kind.
    QMenu *menu = rowMenu();
    menu->addAction(t(QStringLiteral("Movement")), this, [this] {
        const int line = report().CurrentLine;
        if (line < 0 || line >= report().lineCount())
            return;
        const MovementSource s = ItemMovementSourceOf(report().lines()[line].Text);
        if (s.kind != 0)
            OpenDocument(books(), s.kind, s.key);
    });
    reportWindow()->setLineMenu(kItemMovementMenu, menu);
    report().OnPrepare = [this](TNordaRep &r) { FillItemMovement(books(), m_running, &r); };
    applyLanguage();
    resize(520, 520);
}

// Gold needs right 84 and diamond right 91. A positive item is preset before the form is shown.
TDiamMoveF *TDiamMoveF::open(Shell &shell, bool gold, int item)
{
    if (!requireRight(shell.books, gold ? 84 : 91))
        return nullptr;
    auto *f = new TDiamMoveF(shell, gold, shell.mainWindow);
    if (item > 0)
        f->m_code->setItem(item);
    f->show();
    return f;
}

// followAllItem sits inside the once guard, so its itemChanged connection is made only once.
void TDiamMoveF::showEvent(QShowEvent *event)
{
    TCashReportForm::showEvent(event);
    if (m_defaultsSet)
        return;
    m_defaultsSet = true;
    loadCheckLists();
    stockui::followAllItem(m_moves);
    ItemMovementCriteria c;
    ItemMovementDefaults(books(), &c);
    m_begin->setDate(c.begin);
    m_end->setDate(c.end);
}

ItemMovementCriteria TDiamMoveF::criteria() const
{
    ItemMovementCriteria c;
    c.gold = m_gold;
    c.item = m_code->item();
    // A non-positive account becomes 0.
    c.account = m_account->account() > 0 ? m_account->account() : 0;
    c.begin = m_begin->date();
    c.end = m_end->date();
    readCheckList(m_moves, &c.moves);
    // The diamond form forces imMerge off, whatever the list says.
    if (!m_gold)
        c.moves[imMerge] = false;
    readCheckList(m_display, &c.display);
    return c;
}

bool TDiamMoveF::display()
{
    saveCheckLists();
    const ItemMovementCriteria c = criteria();
    // Returns false without any message.
    if (c.item == 0)
        return false; // nothing is shown until an item is chosen
    return displayReport(c, ItemMovementRefusal(books(), c), DeclareItemMovement, &m_running);
}

TCashReportForm::RowData TDiamMoveF::rowData(const QString &) const
{
    return {};
}

// ---- product movement --------------------------------------------------------

TProdMoveRepF::TProdMoveRepF(Shell &shell, QWidget *parent)
    : TCashReportForm(shell, parent)
{
    setObjectName(QStringLiteral("ProdMoveRepF"));
    setWindowTitle(QStringLiteral("Products Movement"));
    auto *root = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    root->addLayout(top);
    auto *form = new QFormLayout;
    auto *form2 = new QFormLayout;
    top->addLayout(form);
    top->addLayout(form2);
    m_kind = stockui::kindCombo(this, "KindC");
    form->addRow(new QLabel(QStringLiteral("Kind :"), this), m_kind);
    m_type = stockui::typeCombo(books(), this, "TypeC");
    form->addRow(new QLabel(QStringLiteral("Type :"), this), m_type);
    m_carat = stockui::caratCombo(books(), this, "CaratC");
    form->addRow(new QLabel(QStringLiteral("Carat :"), this), m_carat);
    form->addRow(new QLabel(QStringLiteral("Weight :"), this),
                 stockui::rangeRow(this, "Weight", &m_weightOn, &m_weightFrom, &m_weightTo));
    m_sold = stockui::triCombo(this, "SoldC");
    form->addRow(new QLabel(QStringLiteral("Sold :"), this), m_sold);
    m_deleted = stockui::triCombo(this, "DeletedC");
    form->addRow(new QLabel(QStringLiteral("Deleted :"), this), m_deleted);
    m_account = new TAccEdit(shell, this);
    m_account->setObjectName(QStringLiteral("AccountE"));
    m_account->setAccType(TAccType(atPartial));
    m_account->setAllowInactive(true);
    form2->addRow(new QLabel(QStringLiteral("Account Code :"), this), m_account);
    m_product = new TProdEdit(shell, this);
    m_product->setObjectName(QStringLiteral("ProductE"));
    m_product->setProdEditType(TProdEditType::petProduct);
    // The product edit accepts only these five kinds.
    m_product->setProdKind(TProdKinds(pkbDiamond) | pkbGold | pkbWatch | pkbTemplate | pkbProduct);
    form2->addRow(new QLabel(QStringLiteral("Product Code :"), this), m_product);
    m_begin = criteriaDateEdit(this, "BeginD");
    m_end = criteriaDateEdit(this, "EndD");
    form2->addRow(new QLabel(QStringLiteral("Begin Date :"), this), m_begin);
    form2->addRow(new QLabel(QStringLiteral("End Date :"), this), m_end);
    form2->addRow(new QLabel(QStringLiteral("Sold Price :"), this),
                  stockui::rangeRow(this, "SoldPrice", &m_priceOn, &m_priceFrom, &m_priceTo));
    // The input dates stay disabled until the checkbox is ticked. criteria() still sends the dates
    // together with inputOn.
    auto *input = new QGroupBox(QStringLiteral("Input Date"), this);
    input->setObjectName(QStringLiteral("InputDateG"));
    auto *inputForm = new QFormLayout(input);
    m_inputOn = new QCheckBox(input);
    m_inputOn->setObjectName(QStringLiteral("InputDateC"));
    m_inputBegin = criteriaDateEdit(input, "InputBeginD");
    m_inputEnd = criteriaDateEdit(input, "InputEndD");
    inputForm->addRow(m_inputOn);
    inputForm->addRow(new QLabel(QStringLiteral("Begin Date :"), input), m_inputBegin);
    inputForm->addRow(new QLabel(QStringLiteral("End Date :"), input), m_inputEnd);
    for (QDateEdit *e : {m_inputBegin, m_inputEnd}) {
        e->setEnabled(false);
        connect(m_inputOn, &QCheckBox::toggled, e, &QWidget::setEnabled);
    }
    form2->addRow(input);

    auto *lists = new QHBoxLayout;
    m_instructions = criteriaCheckList(this, "InstructionsL", productInstructionCaptions());
    m_moves = criteriaCheckList(this, "MovementsL", productMovementCaptions());
    m_display = criteriaCheckList(this, "DisplayL", productDisplayCaptions());
    lists->addWidget(m_instructions);
    lists->addWidget(m_moves);
    lists->addWidget(m_display);
    root->addLayout(lists, 1);
    addDisplayBar(root);

    QMenu *menu = rowMenu();
    // Both popups open what the row names: its document, or the heading's card.
    auto openRow = [this] {
        // A current line outside the report is ignored.
        const int line = report().CurrentLine;
        if (line < 0 || line >= report().lineCount())
            return;
        const TLine &l = report().lines()[line];
        // The line's kind is passed along with its text, so heading lines and document lines can
        // resolve to different sources.
        const ProductMovementSource s = ProductMovementSourceOf(l.Text, l.Kind);
        if (s.kind != 0)
            OpenDocument(books(), s.kind, s.key);
    };
    menu->addAction(t(QStringLiteral("Movement")), this, openRow);
    reportWindow()->setLineMenu(kProductMovementMenu, menu);
    // A second popup for card lines runs the same handler under the caption Card.
    auto *card = new QMenu(reportWindow());
    card->setObjectName(QStringLiteral("CardMenu"));
    card->addAction(t(QStringLiteral("Card")), this, openRow);
    reportWindow()->setLineMenu(kProductCardMenu, card);
    report().OnPrepare = [this](TNordaRep &r) { FillProductMovement(books(), m_running, &r); };
    applyLanguage();
    resize(760, 600);
}

// Returns nullptr when right 95 is refused. A positive product is preset before the form is shown.
TProdMoveRepF *TProdMoveRepF::open(Shell &shell, int product)
{
    if (!requireRight(shell.books, 95))
        return nullptr;
    auto *f = new TProdMoveRepF(shell, shell.mainWindow);
    if (product > 0)
        f->m_product->setItem(product);
    f->show();
    return f;
}

// Both the instruction list and the movement list get an "all" switch after the saved states load.
void TProdMoveRepF::showEvent(QShowEvent *event)
{
    TCashReportForm::showEvent(event);
    if (m_defaultsSet)
        return;
    m_defaultsSet = true;
    loadCheckLists();
    stockui::followAllItem(m_instructions);
    stockui::followAllItem(m_moves);
    ProductMovementCriteria c;
    ProductMovementDefaults(books(), &c);
    m_begin->setDate(c.begin);
    m_end->setDate(c.end);
    m_inputBegin->setDate(c.inputBegin);
    m_inputEnd->setDate(c.inputEnd);
}

ProductMovementCriteria TProdMoveRepF::criteria() const
{
    ProductMovementCriteria c;
    c.product = m_product->item();
    // Each of the kind, type and carat choices gives kAllChoice when All is chosen.
    c.kind = stockui::choice(m_kind);
    c.type = stockui::choice(m_type);
    c.carat = stockui::choice(m_carat);
    c.weightOn = m_weightOn->isChecked();
    c.weightFrom = m_weightFrom->value();
    c.weightTo = m_weightTo->value();
    // The sold and deleted filters are raw indices, with 2 meaning both.
    c.sold = m_sold->currentIndex();
    c.deleted = m_deleted->currentIndex();
    // A non-positive account becomes 0.
    c.account = m_account->account() > 0 ? m_account->account() : 0;
    c.begin = m_begin->date();
    c.end = m_end->date();
    c.soldPriceOn = m_priceOn->isChecked();
    c.soldPriceFrom = m_priceFrom->value();
    c.soldPriceTo = m_priceTo->value();
    c.inputOn = m_inputOn->isChecked();
    c.inputBegin = m_inputBegin->date();
    c.inputEnd = m_inputEnd->date();
    readCheckList(m_instructions, &c.instructions);
    readCheckList(m_moves, &c.moves);
    readCheckList(m_display, &c.display);
    return c;
}

bool TProdMoveRepF::display()
{
    saveCheckLists();
    const ProductMovementCriteria c = criteria();
    return displayReport(c, ProductMovementRefusal(books(), c), DeclareProductMovement, &m_running);
}

TCashReportForm::RowData TProdMoveRepF::rowData(const QString &) const
{
    return {};
}

// The opener captures shell by reference, so the Shell has to outlive the books that hold it. Item
// types other than these three are ignored, and the opened form pointer is discarded.
void registerMovementWindows(Shell &shell)
{
    SetItemMovementOpener(shell.books, [&shell](TProdEditType type, int seq) {
        switch (type) {
        case TProdEditType::petGold: TDiamMoveF::open(shell, true, seq); return;
        case TProdEditType::petDiamond: TDiamMoveF::open(shell, false, seq); return;
        case TProdEditType::petProduct: TProdMoveRepF::open(shell, seq); return;
        default: return;
        }
    });
}

} // namespace orv
