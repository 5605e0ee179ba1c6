/*
 * The invoice window: a header panel, a tab of line grids (main, replace and a single-line page),
 * bottom tabs of totals and accounts, and a button bar. Every widget reads from and writes to one
 * InvoiceInput, m_input, which holds the invoice being edited. showInvoice refills the header,
 * rules and grids from it, and showTotals refills the amounts. The counter m_showing is raised
 * while widgets are being filled, so that their change signals do not write the shown values back
 * into the input. Each operation first calls commitGrid so that pending cell and field edits reach
 * the input, then acts and redisplays; openInvoice reuses a hidden window or creates a new one.
 */
#include "InvoiceF.h"
#include "InvoiceLinePage.h"
#include "PrintInvoiceF.h"

#include "accounts/ui/AccEdit.h"
#include "invoices/InvoiceLabels.h"
#include "invoices/InvoicePrint.h"
#include "invoices/ItemCertificate.h"
#include "products/Label.h"
#include "accounts/ui/ProdEdit.h"
#include "posting/AccountBalances.h"
#include "posting/Numbers.h"
#include "posting/OpenDocument.h"
#include "products/Packages.h"
#include "shell/Rights.h"
#include "shell/ui/FormStyle.h"
#include "shell/ui/WorkBitBtn.h"
#include "store/Codecs.h"

#include <QAbstractTableModel>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPageSize>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QTabWidget>
#include <QTextDocument>
#include <QVBoxLayout>

namespace orv {

namespace {

// Decimals of the rate box, used both by its validator in buildHeader and by the text showInvoice
// writes into it.
constexpr int kRateDecimals = 7;
// Count of visible invoice windows openInvoice accepts before it refuses to create another one.
constexpr int kMaxInvoiceWindows = 10;

// Fixed-point text with a negative decimal count treated as zero; for example fixed(3, 2) gives
// "3.00" and fixed(3, -1) gives "3".
QString fixed(double v, int decimals)
{
    return QString::number(v, 'f', std::max(decimals, 0));
}

// Right-aligned amount box, read-only by default. Read-only boxes also take no focus, so Tab and
// Enter pass over the computed totals and only the typed fields take part in the focus chain.
QLineEdit *amountBox(QWidget *parent, const char *name, bool readOnly = true)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setReadOnly(readOnly);
    e->setAlignment(Qt::AlignRight);
    e->setMaximumWidth(140);
    if (readOnly)
        e->setFocusPolicy(Qt::NoFocus);
    style::setTag(e, style::kTagLeftToRight1);
    return e;
}

} // namespace

// ---- the grids' model ------------------------------------------------------------------------

class InvoiceGridModel : public QAbstractTableModel {
public:
    // Table model over one side (main or returned) of the shared InvoiceInput. It keeps no lines
    // of its own: every read and write goes to m_input, so both grids and the single-line page
    // always show the same data.
    InvoiceGridModel(Shell &shell, InvoiceInput &input, InvSide side, QObject *parent)
        : QAbstractTableModel(parent)
        , m_shell(shell)
        , m_input(input)
        , m_side(side)
    {
    }

    // The row count is the input's fixed kLines whether or not the lines are filled; the table is
    // flat, so a valid parent has no children.
    int rowCount(const QModelIndex &parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : InvoiceInput::kLines;
    }
    int columnCount(const QModelIndex &parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : kInvColumns;
    }
    // Vertical captions are 1-based line numbers. Horizontal captions come from the input for this
    // side and are translated, so they follow the invoice's items type each time headerDataChanged
    // is emitted.
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (role != Qt::DisplayRole)
            return QAbstractTableModel::headerData(section, orientation, role);
        if (orientation == Qt::Vertical)
            return section + 1;
        return m_shell.tr(m_input.columnCaption(m_side, InvColumn(section)));
    }
    // The Code column skips the read-only test, so an item can still be picked on any line. Other
    // read-only cells are only selectable. WagePiece and Print become checkboxes and every other
    // column becomes an editor.
    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        if (!index.isValid())
            return Qt::NoItemFlags;
        const InvColumn c = InvColumn(index.column());
        Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        if (c != InvColumn::Code && m_input.isReadOnly(m_side, index.row(), c))
            return f;
        return c == InvColumn::WagePiece || c == InvColumn::Print ? f | Qt::ItemIsUserCheckable
                                                                  : f | Qt::ItemIsEditable;
    }
    // A line with ProdSeq 0 counts as empty: it shows no checkboxes and blank text. In the edit
    // role it still yields its values, so an editor opens on real numbers instead of blanks.
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid())
            return QVariant();
        const InvoiceLine &line = m_input.line(m_side, index.row());
        const TInvLineRec &l = line.rec;
        const InvColumn c = InvColumn(index.column());
        const bool empty = l.ProdSeq == 0;
        if (role == Qt::CheckStateRole) {
            if (empty)
                return QVariant();
            if (c == InvColumn::WagePiece)
                return l.WageType == int(WageType::PerPiece) ? Qt::Checked : Qt::Unchecked;
            if (c == InvColumn::Print)
                return line.Print ? Qt::Checked : Qt::Unchecked;
            return QVariant();
        }
        if (role != Qt::DisplayRole && role != Qt::EditRole)
            return QVariant();
        const bool edit = role == Qt::EditRole;
        // The Code column returns the raw ProdSeq in both roles, 0 for an empty line, for the
        // product delegate to show or edit.
        if (c == InvColumn::Code)
            return l.ProdSeq;
        if (empty && !edit)
            return QString();
        // Zero shows as blank text but edits as fixed text with the column's decimals; for
        // example, with 2 decimals a zero weight edits as "0.00".
        auto num = [&](double v) -> QVariant {
            if (v == 0 && !edit)
                return QString();
            return fixed(v, m_input.columnDecimals(c));
        };
        // Gold invoices show the stored CostWage in the wage column; other item types show the
        // line's own Wage.
        const bool goldItems = m_input.itemsTypeOf(m_side) == int(InvItemsType::Gold);
        switch (c) {
        // Stores are kept 0-based and shown 1-based, so store 0 shows "1"; a negative store means
        // none and shows blank.
        case InvColumn::Store: return l.Store >= 0 ? QVariant(l.Store + 1) : QVariant(QString());
        case InvColumn::ToStore: return l.ToStore >= 0 ? QVariant(l.ToStore + 1) : QVariant(QString());
        // The carat column shows the name the settings block gives for the stored carat index.
        case InvColumn::Carat: return m_shell.books.settings().block.carat(l.Carat).name;
        case InvColumn::GramPrice: return num(l.GramPrice);
        case InvColumn::Qty: return l.Qty;
        case InvColumn::Weight: return num(l.Weight);
        case InvColumn::Wage: return num(goldItems ? l.CostWage : line.Wage);
        case InvColumn::TotWage: return num(l.TotWage);
        case InvColumn::Diamonds: return num(l.DiamTotal);
        case InvColumn::Price: return num(l.Price);
        case InvColumn::Total: return num(l.Total);
        case InvColumn::Remarks: return l.Remarks;
        default: return QVariant();
        }
    }
    // A checkbox click arrives as a CheckState and is turned into a bool before it goes to
    // setCell. An edit equal to the current edit text is dropped, so opening and closing an editor
    // without typing changes nothing and fires no update.
    bool setData(const QModelIndex &index, const QVariant &value, int role) override
    {
        if (!index.isValid())
            return false;
        const InvColumn c = InvColumn(index.column());
        QVariant v = value;
        if (role == Qt::CheckStateRole)
            v = Qt::CheckState(value.toInt()) == Qt::Checked;
        else if (role != Qt::EditRole)
            return false;
        if (role == Qt::EditRole && value == data(index, Qt::EditRole))
            return false;
        // The whole row is announced, not just the edited cell, so every column that setCell
        // touched in that row is repainted.
        const bool ok = m_input.setCell(m_side, index.row(), c, v);
        emit dataChanged(this->index(index.row(), 0), this->index(index.row(), kInvColumns - 1));
        // The window's callback from buildGrid updates the totals and the single-line page; the
        // destructor clears it.
        if (changed)
            changed();
        return ok;
    }
    // A full reset, used after a different invoice or new rules are shown, so views drop open
    // editors and reread row and column state.
    void refreshAll()
    {
        beginResetModel();
        endResetModel();
    }
    // Repaints every row and caption without a reset, keeping the current cell. It is used after
    // lines change outside the grid (import, package, line page, chosen item), and it also runs
    // the callback so the totals follow.
    void refreshRows()
    {
        emit dataChanged(index(0, 0), index(InvoiceInput::kLines - 1, kInvColumns - 1));
        emit headerDataChanged(Qt::Horizontal, 0, kInvColumns - 1);
        if (changed)
            changed();
    }
    // Set by the window; empty during destruction. Both setData and refreshRows check it before
    // calling.
    std::function<void()> changed;

private:
    Shell &m_shell;
    InvoiceInput &m_input;
    InvSide m_side;
};

// ---- the grid --------------------------------------------------------------------------------

TInvoiceGrid::TInvoiceGrid(QWidget *parent)
    : TDocumentGrid(parent)
{
}

// Moves the cursor after an edit. It goes to the next visible column, or to column 0 of the next
// row when asked, in fast mode, from the last visible column or past the end; on the last row it
// stays on that row. Print is left out of lastVisible, so with Remarks as the last visible column
// before it, leaving Remarks starts the next line.
void TInvoiceGrid::moveNext(bool nextLine)
{
    const QModelIndex at = currentIndex();
    if (!at.isValid() || !model())
        return;
    // The last visible column before "Print" ends the row.
    int lastVisible = 0;
    for (int c = 0; c < model()->columnCount(); ++c)
        if (!isColumnHidden(c) && c != int(InvColumn::Print))
            lastVisible = c;
    int col = at.column() + 1;
    while (col < model()->columnCount() && isColumnHidden(col))
        ++col;
    // The window sets fastInvoice to read the input's fast flag; if it is unset, the grid behaves
    // as in normal mode.
    const bool fast = fastInvoice && fastInvoice();
    if (nextLine || fast || at.column() >= lastVisible || col >= model()->columnCount()) {
        setCurrentIndex(model()->index(std::min(at.row() + 1, model()->rowCount() - 1), 0));
        return;
    }
    setCurrentIndex(model()->index(at.row(), col));
}

// ---- the window ------------------------------------------------------------------------------

TInvoiceF::TInvoiceF(Shell &shell, QWidget *parent)
    : TDefForm(shell, parent)
    , m_input(shell.books)
{
    // The window is built in order: header, the lines tabs, the bottom tabs, then the buttons. The
    // constructor finally starts an empty invoice and shows it, so every widget opens filled from
    // m_input.
    setObjectName(QStringLiteral("InvoiceF"));
    setWindowTitle(QStringLiteral("Invoice"));

    auto *header = new QFrame(this);
    header->setObjectName(QStringLiteral("HeadP"));
    buildHeader(header);

    // The tab order (0 main grid, 1 replace grid, 2 single-line page) is relied on by index in
    // applyRules and showInvoice.
    m_linesTabs = new QTabWidget(this);
    m_linesTabs->setObjectName(QStringLiteral("LinesPC"));
    m_grid = buildGrid(InvSide::Main, &m_model);
    m_backGrid = buildGrid(InvSide::Returned, &m_backModel);
    m_linesTabs->addTab(m_grid, QStringLiteral("Main"));
    m_linesTabs->addTab(m_backGrid, QStringLiteral("Replace"));
    m_linePage = new TInvoiceLinePage(shell, m_input, m_linesTabs);
    m_linesTabs->addTab(m_linePage, QStringLiteral("Single Line"));
    // Edits on the single-line page reach the main grid through refreshRows, which also runs the
    // model callback and so updates the totals.
    connect(m_linePage, &TInvoiceLinePage::lineChanged, this, [this] { m_model->refreshRows(); });

    QHBoxLayout *bar = nullptr;
    QFrame *bottomBar = newButtonBar(&bar);
    buildButtons(bar);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(header);
    layout->addWidget(m_linesTabs, 1);
    layout->addWidget(buildBottom());
    layout->addWidget(bottomBar);
    resize(1200, 720);

    applyLanguage();
    m_input.startNew();
    showInvoice();
}

// Line edits can emit editingFinished while the window's children are being destroyed and focus
// leaves them. Disconnecting them, and clearing both model callbacks, keeps those late signals
// away from the lambdas of a window that is already going away.
TInvoiceF::~TInvoiceF()
{
    for (QObject *o : findChildren<QLineEdit *>())
        o->disconnect(this);
    m_model->changed = nullptr;
    m_backModel->changed = nullptr;
}

// Builds and places the header widgets and connects each one to its InvoiceInput setter. Most
// handlers do nothing while m_showing is raised.
void TInvoiceF::buildHeader(QWidget *panel)
{
    auto *g = new QGridLayout(panel);
    g->setContentsMargins(4, 4, 4, 4);
    auto label = [&](const char *text, int row, int col) {
        auto *l = new QLabel(QString::fromLatin1(text), panel);
        g->addWidget(l, row, col);
        return l;
    };
    auto combo = [&](const char *name) {
        auto *c = new QComboBox(panel);
        c->setObjectName(QString::fromLatin1(name));
        // Combos, the number box and the date box get the window's event filter, so Enter in them
        // moves the focus (see eventFilter).
        c->installEventFilter(this);
        return c;
    };
    m_kind = combo("KindC");
    m_number = new QLineEdit(panel);
    m_number->setObjectName(QStringLiteral("NumE"));
    // The number box accepts whole numbers from 0 to 999999999, all within int.
    m_number->setValidator(new QIntValidator(0, 999999999, m_number));
    m_number->setMaximumWidth(110);
    m_number->installEventFilter(this);
    m_date = new QDateEdit(panel);
    m_date->setObjectName(QStringLiteral("DateE"));
    m_date->setCalendarPopup(true);
    m_date->installEventFilter(this);
    m_customer = new TAccEdit(shell(), panel);
    m_customer->setObjectName(QStringLiteral("AccSeqE"));
    m_customer->setAccType(TAccType(atPartial));
    m_customer->setAllowInactive(false);
    m_customer->setShowName(true);
    m_customer->setMinimumWidth(240);
    m_accName = new QLineEdit(panel);
    m_accName->setObjectName(QStringLiteral("AccNameE"));
    m_accName->setMaxLength(50);
    m_remarks = new QLineEdit(panel);
    m_remarks->setObjectName(QStringLiteral("RemarksE"));
    m_remarks->setMaxLength(50);
    m_currency = combo("CurrencyC");
    style::setTag(m_currency, style::kTagUntranslatedItems);
    m_rate = amountBox(panel, "RateE", false);
    m_rate->setValidator(new QDoubleValidator(0, 1e12, kRateDecimals, m_rate));
    m_rate2 = amountBox(panel, "Rate2E", false);
    m_rate2->setValidator(new QDoubleValidator(0, 1e12, 3, m_rate2));
    m_payType = combo("PayTypeC");
    m_payType->addItems({QStringLiteral("Credit"), QStringLiteral("Cash"), QStringLiteral("Cheque")});
    m_price = combo("PriceGrpC");
    m_price->addItems({QStringLiteral("Cost"), QStringLiteral("Retail"), QStringLiteral("Whole")});
    m_items = combo("ItemsTypeC");
    m_items->addItems({QStringLiteral("Gold"), QStringLiteral("Diamond"), QStringLiteral("Product"),
                       QStringLiteral("Under Const.")});
    m_items2 = combo("ItemsType2C");
    m_items2->addItems({QStringLiteral("Gold"), QStringLiteral("Diamond"), QStringLiteral("Product"),
                        QStringLiteral("Under Const.")});
    m_store = combo("StoreC");
    style::setTag(m_store, style::kTagUntranslatedItems);
    m_toStore = combo("ToStoreC");
    style::setTag(m_toStore, style::kTagUntranslatedItems);
    m_fast = new QCheckBox(QStringLiteral("Fast Invoice"), panel);
    m_fast->setObjectName(QStringLiteral("FastInvoiceC"));
    m_import = new TWorkBitBtn(TWorkBtnType::btCustom, panel);
    m_import->setObjectName(QStringLiteral("ImportB"));
    m_import->setText(QStringLiteral("Import"));
    m_import->setIcon(style::icon("document-open"));
    m_import->setAutoDefault(false);
    connect(m_import, &QPushButton::clicked, this, &TInvoiceF::importLines);

    label("&Kind :", 0, 0)->setBuddy(m_kind);
    g->addWidget(m_kind, 0, 1);
    label("N&um :", 0, 2)->setBuddy(m_number);
    g->addWidget(m_number, 0, 3);
    label("Da&te :", 0, 4)->setBuddy(m_date);
    g->addWidget(m_date, 0, 5);
    label("Items :", 0, 6);
    g->addWidget(m_items, 0, 7);
    g->addWidget(m_items2, 0, 8);
    g->addWidget(m_fast, 0, 9);
    m_customerL = label("Cu&stomer :", 1, 0);
    m_customerL->setBuddy(m_customer);
    g->addWidget(m_customer, 1, 1, 1, 3);
    g->addWidget(m_accName, 1, 4, 1, 2);
    label("Remarks :", 1, 6);
    g->addWidget(m_remarks, 1, 7, 1, 2);
    g->addWidget(m_import, 1, 9);
    label("Currency :", 2, 0);
    g->addWidget(m_currency, 2, 1);
    label("Rate :", 2, 2);
    g->addWidget(m_rate, 2, 3);
    m_rate2L = label("Rate :", 2, 4);
    g->addWidget(m_rate2, 2, 5);
    m_payTypeL = label("Pay Type :", 2, 6);
    g->addWidget(m_payType, 2, 7);
    m_priceL = label("Price :", 2, 8);
    g->addWidget(m_price, 2, 9);
    m_storeL = label("Store :", 3, 0);
    g->addWidget(m_store, 3, 1);
    m_toStoreL = label("To Store :", 3, 2);
    g->addWidget(m_toStore, 3, 3);
    g->setColumnStretch(10, 1);

    // Before the kind changes, pending changes must be settled. If the user refuses, or the window
    // is being filled, showInvoice resets the combo to the current kind. Otherwise the new kind
    // gets a fresh invoice.
    connect(m_kind, qOverload<int>(&QComboBox::activated), this, [this] {
        if (m_showing || !m_input.checkPendingChanges()) {
            showInvoice();
            return;
        }
        m_input.setKind(m_kind->currentData().toInt());
        m_input.startNew();
        showInvoice();
    });
    // showInvoice disables both items combos for a loaded invoice, so the items type changes here
    // only on a new one.
    connect(m_items, qOverload<int>(&QComboBox::activated), this, [this](int i) {
        if (!m_showing) {
            m_input.setItemsType(i);
            showInvoice();
        }
    });
    connect(m_items2, qOverload<int>(&QComboBox::activated), this, [this](int i) {
        if (!m_showing) {
            m_input.setItemsType2(i);
            showInvoice();
        }
    });
    // dateChanged fires also on setDate inside showInvoice, so the guard keeps a redisplay from
    // rewriting the invoice date.
    connect(m_date, &QDateEdit::dateChanged, this, [this](const QDate &d) {
        if (!m_showing)
            m_input.setDate(d);
    });
    connect(m_customer, &TAccEdit::accountChanged, this, [this](int seq) {
        if (!m_showing) {
            m_input.setAccount(seq);
            showTotals();
        }
    });
    // textEdited fires only on typing, not on setText, so these two handlers need no m_showing
    // guard.
    connect(m_accName, &QLineEdit::textEdited, this, [this](const QString &s) { m_input.setAccName(s); });
    connect(m_remarks, &QLineEdit::textEdited, this, [this](const QString &s) { m_input.setRemarks(s); });
    connect(m_currency, qOverload<int>(&QComboBox::activated), this, [this] {
        if (!m_showing) {
            m_input.setCurrency(m_currency->currentData().toInt());
            showInvoice();
        }
    });
    connect(m_rate, &QLineEdit::editingFinished, this, [this] {
        if (!m_showing) {
            m_input.setRate(m_rate->text().toDouble());
            showInvoice();
        }
    });
    connect(m_payType, qOverload<int>(&QComboBox::activated), this, [this](int i) {
        if (!m_showing) {
            m_input.setPayType(i);
            showTotals();
        }
    });
    connect(m_price, qOverload<int>(&QComboBox::activated), this, [this](int i) {
        if (!m_showing)
            m_input.setPriceGroup(i);
    });
    // Store changes go through storeExit, which may ask whether every line should follow.
    connect(m_store, qOverload<int>(&QComboBox::activated), this, [this] { storeExit(); });
    // An invoice not yet loaded always moves every line to the new target store. A loaded one asks
    // first, and the answer becomes the all flag of setToStore.
    connect(m_toStore, qOverload<int>(&QComboBox::activated), this, [this](int i) {
        if (m_showing)
            return;
        const bool all = !m_input.isLoaded()
            || prompt().question(t(QStringLiteral("Do you want to change store in invoice?.")));
        m_input.setToStore(i, all);
        showInvoice();
    });
    // The checkbox is also set from showInvoice, so setFastInvoice receives the value already
    // held; F8 toggles it through the same signal.
    connect(m_fast, &QCheckBox::toggled, this, [this](bool on) { m_input.setFastInvoice(on); });
}

// Creates a grid and its model for one side, both bound to m_input, with the callback that updates
// totals and the single-line page. Only the main side reacts to chosen items and packages.
TInvoiceGrid *TInvoiceF::buildGrid(InvSide side, InvoiceGridModel **model)
{
    auto *grid = new TInvoiceGrid(this);
    grid->setObjectName(side == InvSide::Main ? QStringLiteral("InvTbl") : QStringLiteral("ReplaceTbl"));
    *model = new InvoiceGridModel(shell(), m_input, side, this);
    (*model)->changed = [this] {
        showTotals();
        if (m_linePage)
            m_linePage->refresh();
    };
    grid->setModel(*model);
    grid->fastInvoice = [this] { return m_input.fastInvoice(); };
    grid->verticalHeader()->setDefaultSectionSize(22);
    grid->setAlternatingRowColors(true);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked
                          | QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    grid->setTabKeyNavigation(true);
    auto *items = new TOvcTCProdEdit(shell(), grid);
    items->prototype().setShowName(true);
    items->prototype().setAllowInactive(false);
    grid->setItemDelegateForColumn(gridColumn(InvColumn::Code), items);
    (side == InvSide::Main ? m_itemCell : m_backItemCell) = items;
    if (side == InvSide::Main) {
        connect(items, &TOvcTCProdEdit::packageChosen, this, [this](int seq, bool package) {
            if (package)
                addPackage(seq);
        });
        // A chosen item goes into the next empty main row at or after the cursor. When no row is
        // empty, nothing is set, but the rows are still repainted.
        connect(items, &TOvcTCProdEdit::itemChosen, this, [this](int seq, bool package) {
            if (package) {
                addPackage(seq);
                return;
            }
            const int row = m_input.nextEmptyRow(InvSide::Main, m_grid->currentIndex().row());
            if (row >= 0)
                m_input.setCell(InvSide::Main, row, InvColumn::Code, seq);
            m_model->refreshRows();
        });
    }
    // Widths are listed by column index, in the same order as InvColumn.
    const int widths[kInvColumns] = {230, 50, 60, 60, 80, 45, 80, 80, 90, 80, 90, 100, 75, 160, 45};
    for (int c = 0; c < kInvColumns; ++c)
        grid->setColumnWidth(c, widths[c]);
    // Numeric columns get a right-aligned delegate.
    for (InvColumn c : {InvColumn::GramPrice, InvColumn::Weight, InvColumn::Wage, InvColumn::TotWage,
                        InvColumn::Diamonds, InvColumn::Price, InvColumn::Total, InvColumn::Qty})
        grid->setItemDelegateForColumn(gridColumn(c), new style::LeftToRightDelegate(grid, Qt::AlignRight));
    return grid;
}

void TInvoiceF::importLines()
{
    // The expected line layout is shown before the file dialog opens.
    prompt().information(QStringLiteral("[ProdCode],[Qty],[Price]"));
    const QString file = QFileDialog::getOpenFileName(this, t(QStringLiteral("Select invoice file")), QString(),
                                                      t(QStringLiteral("Text Files")) + QStringLiteral(" (*.txt)"));
    if (!file.isEmpty())
        importFile(file);
}

bool TInvoiceF::importFile(const QString &file)
{
    // Reads a text file of lines into the main side and repaints. Files that cannot be opened, or
    // are larger than 16 << 20 = 16,777,216 bytes, are refused with the native path and the file
    // error. The contents are decoded as UTF-8 and parsed by the input.
    QFile f(file);
    // A list of 3001 lines is far below this.
    constexpr qint64 kMaxBytes = qint64(16) << 20;
    if (!f.open(QIODevice::ReadOnly) || f.size() > kMaxBytes) {
        prompt().error(QDir::toNativeSeparators(file) + QLatin1Char('\n') + f.errorString());
        return false;
    }
    m_input.importLines(QString::fromUtf8(f.readAll()));
    m_model->refreshRows();
    showTotals();
    return true;
}

void TInvoiceF::addPackage(int packageSeq)
{
    // Spreads a package's slots over successive empty main rows, starting at the cursor. Slots
    // with item 0 are skipped, and the loop stops when no empty row is left. The quantity is set
    // only when the item was accepted and the quantity is positive. For example, items {5, 0, 9}
    // with quantities {2, 0, 0} put item 5 with quantity 2 on one row and item 9 with its default
    // quantity on the next empty row.
    TPackRec pack;
    if (!ReadPackage(books(), packageSeq, &pack))
        return;
    // With no current cell the row is -1, so the search starts at row 0.
    int row = std::max(m_grid->currentIndex().row(), 0);
    for (int i = 0; i < TPackRec::kSlots; ++i) {
        if (pack.Items[i] == 0)
            continue;
        row = m_input.nextEmptyRow(InvSide::Main, row);
        if (row < 0)
            break;
        if (m_input.setCell(InvSide::Main, row, InvColumn::Code, pack.Items[i]) && pack.Qty[i] > 0)
            m_input.setCell(InvSide::Main, row, InvColumn::Qty, pack.Qty[i]);
    }
    m_model->refreshRows();
}

QWidget *TInvoiceF::buildBottom()
{
    // The bottom tabs are General, Details and Gold Information; applyRules selects index 1
    // (Details) for gold-entry invoices.
    m_bottomTabs = new QTabWidget(this);
    m_bottomTabs->setObjectName(QStringLiteral("BottomPC"));
    m_bottomTabs->setMaximumHeight(190);
    // Account boxes limited to partial accounts, active only, with the name shown.
    auto acc = [this](QWidget *parent, const char *name) {
        auto *e = new TAccEdit(shell(), parent);
        e->setObjectName(QString::fromLatin1(name));
        e->setAccType(TAccType(atPartial));
        e->setAllowInactive(false);
        e->setShowName(true);
        e->setMinimumWidth(220);
        return e;
    };

    // General
    auto *general = new QWidget(m_bottomTabs);
    general->setObjectName(QStringLiteral("GeneralP"));
    auto *gl = new QHBoxLayout(general);
    m_accountsBox = new QWidget(general);
    auto *ag = new QGridLayout(m_accountsBox);
    ag->setContentsMargins(0, 0, 0, 0);
    // The caption set here is replaced in applyRules with the counter caption for the invoice
    // kind.
    m_counterL = new QLabel(QStringLiteral("Sales A&cc:"), m_accountsBox);
    style::setTag(m_counterL, style::kTagUntranslated + 1);
    m_counter = acc(m_accountsBox, "InvAccE");
    m_counterL->setBuddy(m_counter);
    m_disAcc = acc(m_accountsBox, "DisAccE");
    m_goldEntry = new QCheckBox(QStringLiteral("Gold Entry"), m_accountsBox);
    m_goldEntry->setObjectName(QStringLiteral("GoldEntryC"));
    ag->addWidget(m_counterL, 0, 0);
    ag->addWidget(m_counter, 0, 1);
    ag->addWidget(new QLabel(QStringLiteral("Discount Acc :"), m_accountsBox), 1, 0);
    ag->addWidget(m_disAcc, 1, 1);
    ag->addWidget(m_goldEntry, 2, 1);
    gl->addWidget(m_accountsBox);

    m_paymentBox = new QGroupBox(QStringLiteral("Payment :"), general);
    m_paymentBox->setObjectName(QStringLiteral("PaymentG"));
    auto *pg = new QGridLayout(m_paymentBox);
    m_payAmount = amountBox(m_paymentBox, "PayAmountE", false);
    m_cashAcc = acc(m_paymentBox, "CashAccE");
    pg->addWidget(m_payAmount, 0, 0, 1, 2);
    pg->addWidget(new QLabel(QStringLiteral("Cash Box Acc :"), m_paymentBox), 1, 0);
    pg->addWidget(m_cashAcc, 1, 1);
    gl->addWidget(m_paymentBox);

    m_totalBox = new QGroupBox(QStringLiteral("Total"), general);
    m_totalBox->setObjectName(QStringLiteral("TotalG"));
    auto *tg = new QGridLayout(m_totalBox);
    m_amount = amountBox(m_totalBox, "AmountE");
    m_discount = amountBox(m_totalBox, "DiscountE", false);
    m_net = amountBox(m_totalBox, "NetE");
    tg->addWidget(new QLabel(QStringLiteral("Amount :"), m_totalBox), 0, 0);
    tg->addWidget(m_amount, 0, 1);
    tg->addWidget(new QLabel(QStringLiteral("Discount :"), m_totalBox), 1, 0);
    tg->addWidget(m_discount, 1, 1);
    tg->addWidget(new QLabel(QStringLiteral("Total :"), m_totalBox), 2, 0);
    tg->addWidget(m_net, 2, 1);
    gl->addWidget(m_totalBox);

    m_replaceBox = new QGroupBox(QStringLiteral("Replace"), general);
    m_replaceBox->setObjectName(QStringLiteral("ReplaceG"));
    auto *rg = new QGridLayout(m_replaceBox);
    m_returnedTotal = amountBox(m_replaceBox, "RAmountE");
    rg->addWidget(new QLabel(QStringLiteral("Total :"), m_replaceBox), 0, 0);
    rg->addWidget(m_returnedTotal, 0, 1);
    gl->addWidget(m_replaceBox);
    gl->addStretch();

    // Details
    auto *details = new QWidget(m_bottomTabs);
    details->setObjectName(QStringLiteral("DetailsP"));
    auto *dl = new QHBoxLayout(details);
    // Builds an amount, discount and total trio named after name, for example "GoldAmountE". The
    // discount box is typed only when discountTyped is true, otherwise it is read-only.
    auto threeBox = [&](const char *title, const char *name, QLineEdit **a, QLineEdit **d, QLineEdit **t,
                        bool discountTyped) {
        auto *box = new QGroupBox(QString::fromLatin1(title), details);
        box->setObjectName(QString::fromLatin1(name));
        auto *bg = new QGridLayout(box);
        *a = amountBox(box, (std::string(name) + "AmountE").c_str());
        *d = amountBox(box, (std::string(name) + "DiscountE").c_str(), !discountTyped);
        *t = amountBox(box, (std::string(name) + "TotalE").c_str());
        bg->addWidget(new QLabel(QStringLiteral("Amount :"), box), 0, 0);
        bg->addWidget(*a, 0, 1);
        bg->addWidget(new QLabel(QStringLiteral("Discount :"), box), 1, 0);
        bg->addWidget(*d, 1, 1);
        bg->addWidget(new QLabel(QStringLiteral("Total :"), box), 2, 0);
        bg->addWidget(*t, 2, 1);
        dl->addWidget(box);
        return bg;
    };
    // The invoice carat box sits in a fourth row under the gold trio; the Total box repeats the
    // General tab's amount, discount and net.
    QGridLayout *goldGrid = threeBox("Gold", "Gold", &m_goldAmount, &m_goldDiscount, &m_goldTotal, true);
    m_invoiceCarat = amountBox(details, "InvCaratE");
    goldGrid->addWidget(m_invoiceCarat, 3, 1);
    threeBox("Wage", "Wage", &m_wageAmount, &m_wageDiscount, &m_wageTotal, true);
    threeBox("Total", "Detail", &m_detailAmount, &m_detailDiscount, &m_detailTotal, false);
    auto *dacc = new QGridLayout;
    m_gDisAcc = acc(details, "GDisAccE");
    m_wDisAcc = acc(details, "WDisAccE");
    dacc->addWidget(new QLabel(QStringLiteral("Gold Discount Acc :"), details), 0, 0);
    dacc->addWidget(m_gDisAcc, 0, 1);
    dacc->addWidget(new QLabel(QStringLiteral("Wage Discount Acc :"), details), 1, 0);
    dacc->addWidget(m_wDisAcc, 1, 1);
    dl->addLayout(dacc);
    dl->addStretch();

    // Gold Information
    auto *info = new QWidget(m_bottomTabs);
    info->setObjectName(QStringLiteral("GoldInfoP"));
    auto *il = new QGridLayout(info);
    m_gross = amountBox(info, "GrossE");
    m_pure = amountBox(info, "PureE");
    il->addWidget(new QLabel(QStringLiteral("Gross Weight :"), info), 0, 0);
    il->addWidget(m_gross, 0, 1);
    il->addWidget(new QLabel(QStringLiteral("Pure Weight :"), info), 1, 0);
    il->addWidget(m_pure, 1, 1);
    il->setColumnStretch(2, 1);
    il->setRowStretch(2, 1);

    m_bottomTabs->addTab(general, QStringLiteral("General"));
    m_bottomTabs->addTab(details, QStringLiteral("Details"));
    m_bottomTabs->addTab(info, QStringLiteral("Gold Information"));

    // Connects account boxes to InvoiceInput setters through member pointers, ignoring changes
    // made while the window is being filled.
    auto accountSetter = [this](TAccEdit *e, void (InvoiceInput::*set)(int)) {
        connect(e, &TAccEdit::accountChanged, this, [this, set](int seq) {
            if (!m_showing)
                (m_input.*set)(seq);
        });
    };
    accountSetter(m_counter, &InvoiceInput::setInvAcc);
    accountSetter(m_disAcc, &InvoiceInput::setDisAcc);
    accountSetter(m_cashAcc, &InvoiceInput::setCashAcc);
    accountSetter(m_gDisAcc, &InvoiceInput::setGDisAcc);
    accountSetter(m_wDisAcc, &InvoiceInput::setWDisAcc);
    // Typed amounts go to the input when editing ends, then the totals are redrawn, since a
    // discount or payment changes the net.
    auto amountSetter = [this](QLineEdit *e, void (InvoiceInput::*set)(double)) {
        connect(e, &QLineEdit::editingFinished, this, [this, e, set] {
            if (m_showing)
                return;
            (m_input.*set)(e->text().toDouble());
            showTotals();
        });
    };
    amountSetter(m_discount, &InvoiceInput::setDiscount);
    amountSetter(m_goldDiscount, &InvoiceInput::setGoldDiscount);
    amountSetter(m_wageDiscount, &InvoiceInput::setWageDiscount);
    amountSetter(m_payAmount, &InvoiceInput::setPayAmount);
    // Gold entry changes visibility and read-only rules, so it needs the full showInvoice, not
    // just the totals.
    connect(m_goldEntry, &QCheckBox::toggled, this, [this](bool on) {
        if (m_showing)
            return;
        m_input.setGoldEntry(on);
        showInvoice();
    });

    auto *bottom = new QWidget(this);
    auto *bl = new QVBoxLayout(bottom);
    bl->setContentsMargins(0, 0, 0, 0);
    bl->addWidget(m_bottomTabs);
    // The entry panel shows the invoice's entry number; applyRules hides it for kinds without an
    // entry.
    m_entryPanel = new QWidget(bottom);
    auto *el = new QHBoxLayout(m_entryPanel);
    el->setContentsMargins(4, 0, 4, 0);
    m_entry = amountBox(m_entryPanel, "EntryE");
    auto *entryL = new QLabel(QStringLiteral("Entr&y"), m_entryPanel);
    entryL->setBuddy(m_entry);
    el->addWidget(entryL);
    el->addWidget(m_entry);
    el->addStretch();
    bl->addWidget(m_entryPanel);
    return bottom;
}

void TInvoiceF::buildButtons(QHBoxLayout *bar)
{
    // Buttons take the window's Arabic setting and are not auto-default, so Enter in a field moves
    // the focus instead of pressing a button.
    auto make = [this](TWorkBtnType kind, const char *name, const char *caption = nullptr) {
        auto *b = new TWorkBitBtn(kind, this);
        b->setObjectName(QString::fromLatin1(name));
        if (caption)
            b->setText(QString::fromLatin1(caption));
        b->setArabic(arabic());
        b->setAutoDefault(false);
        return b;
    };
    m_first = make(TWorkBtnType::btDown, "FirstB");
    m_prior = make(TWorkBtnType::btLeft, "PriorB");
    m_next = make(TWorkBtnType::btRight, "NextB");
    m_last = make(TWorkBtnType::btUp, "LastB");
    m_display = make(TWorkBtnType::btDisplay, "DisplayB");
    m_barcode = make(TWorkBtnType::btCustom, "BarCodeB", "BarCode");
    m_print = make(TWorkBtnType::btCustom, "PrintB", "Print");
    m_barcode->setIcon(style::icon("view-barcode"));
    m_print->setIcon(style::icon("document-print"));
    m_new = make(TWorkBtnType::btNew, "NewB");
    m_add = make(TWorkBtnType::btAdd, "AddB");
    m_modify = make(TWorkBtnType::btModify, "ModifyB");
    m_delete = make(TWorkBtnType::btDelete, "DeleteB");
    m_close = make(TWorkBtnType::btClose, "CloseB");
    bar->setContentsMargins(6, 6, 6, 6);
    for (TWorkBitBtn *b : {m_first, m_prior, m_next, m_last})
        bar->addWidget(b);
    bar->addStretch();
    for (TWorkBitBtn *b : {m_display, m_barcode, m_print, m_new, m_add, m_modify, m_delete, m_close})
        bar->addWidget(b);

    connect(m_first, &QPushButton::clicked, this, [this] { navigate(InvoiceInput::Move::First); });
    connect(m_prior, &QPushButton::clicked, this, [this] { navigate(InvoiceInput::Move::Prior); });
    connect(m_next, &QPushButton::clicked, this, [this] { navigate(InvoiceInput::Move::Next); });
    connect(m_last, &QPushButton::clicked, this, [this] { navigate(InvoiceInput::Move::Last); });
    connect(m_new, &QPushButton::clicked, this, &TInvoiceF::newInvoice);
    connect(m_add, &QPushButton::clicked, this, &TInvoiceF::addInvoice);
    connect(m_modify, &QPushButton::clicked, this, &TInvoiceF::modifyInvoice);
    connect(m_delete, &QPushButton::clicked, this, &TInvoiceF::deleteInvoice);
    connect(m_display, &QPushButton::clicked, this, &TInvoiceF::displayInvoice);
    connect(m_print, &QPushButton::clicked, this, [this] { printCertificates(); });
    connect(m_barcode, &QPushButton::clicked, this, [this] {
        // The label dialog opens at the last template used, or at the program's templates folder
        // when none has been saved.
        const QString last = books().settings().BarcodeTemplate;
        const QString file = QFileDialog::getOpenFileName(
            this, t(QStringLiteral("Select Label File")),
            last.isEmpty() ? shell().programFolder + QStringLiteral("templates") : last,
            t(QStringLiteral("Templates")) + QStringLiteral(" (*.svg)"));
        if (!file.isEmpty())
            printLabels(file);
    });

    // Window-wide shortcuts. Ctrl+Tab jumps into the lines, Ctrl+S asks for a keyword, Ctrl+L
    // finds the next match, and Ctrl+V shows the margin of the current row.
    auto key = [this](const char *keys, const std::function<void()> &run) {
        auto *a = new QAction(this);
        a->setShortcut(QKeySequence(QString::fromLatin1(keys), QKeySequence::PortableText));
        a->setShortcutContext(Qt::WindowShortcut);
        addAction(a);
        connect(a, &QAction::triggered, this, run);
    };
    key("Ctrl+Down", [this] { navigate(InvoiceInput::Move::First); });
    key("Ctrl+Left", [this] { navigate(InvoiceInput::Move::Prior); });
    key("Ctrl+Right", [this] { navigate(InvoiceInput::Move::Next); });
    key("Ctrl+Up", [this] { navigate(InvoiceInput::Move::Last); });
    key("F8", [this] { m_fast->toggle(); });
    key("Ctrl+Tab", [this] {
        if (m_linesTabs->currentWidget() == m_linePage)
            m_linePage->itemEdit()->setFocus();
        else
            m_grid->setFocus();
    });
    key("Ctrl+S", [this] { findLine(false); });
    key("Ctrl+L", [this] { findLine(true); });
    key("Ctrl+V", [this] { showMargin(); });
}

// ---- showing ---------------------------------------------------------------------------------

QString TInvoiceF::amountText(double value, int decimals) const
{
    // Thin wrapper over fixed, which clamps the decimal count at zero.
    return fixed(value, decimals);
}

void TInvoiceF::fillCurrencies()
{
    // Lists only currencies that have a name, each carrying its index as item data, so showInvoice
    // finds the invoice currency with findData. Stores always get at least one entry, and an
    // unnamed store shows its 1-based number: with StoresCount 0, the list holds "1" with data 0.
    m_currency->clear();
    for (int i = 0; i < ConstantsBlock::kCurrencyCount; ++i) {
        const QString name = books().settings().block.currencyName(i);
        if (!name.isEmpty())
            m_currency->addItem(name, i);
    }
    m_store->clear();
    m_toStore->clear();
    for (int s = 0; s < std::max(books().settings().StoresCount, 1); ++s) {
        const QString name = books().settings().block.storeName(s);
        m_store->addItem(name.isEmpty() ? QString::number(s + 1) : name, s);
        m_toStore->addItem(name.isEmpty() ? QString::number(s + 1) : name, s);
    }
}

void TInvoiceF::showInvoice()
{
    // The kind list is rebuilt from the input each time. A kind, currency or store missing from
    // its list gives findData -1 and leaves the combo blank. The counter is lowered before
    // showTotals, which raises it itself.
    ++m_showing;
    const TInvHeadRec &h = m_input.head();
    m_kind->clear();
    for (int k : m_input.kinds())
        m_kind->addItem(t(InvoiceKindName(k)), k);
    m_kind->setCurrentIndex(m_kind->findData(h.Kind));
    fillCurrencies();
    m_number->setText(QString::number(h.Num));
    m_date->setDate(dateFromDouble(h.Date));
    m_customer->setAccount(h.AccSeq);
    m_accName->setText(h.AccName);
    m_remarks->setText(h.Remarks);
    m_currency->setCurrentIndex(m_currency->findData(h.Cur));
    m_rate->setText(fixed(h.Rate, kRateDecimals));
    m_rate2->setText(fixed(h.Rate2, 3));
    m_payType->setCurrentIndex(h.PayType);
    m_price->setCurrentIndex(h.PriceGrp);
    m_items->setCurrentIndex(h.ItemsType);
    m_items2->setCurrentIndex(h.ItemsType2);
    m_store->setCurrentIndex(m_store->findData(h.Store));
    m_toStore->setCurrentIndex(m_toStore->findData(m_input.toStore()));
    m_counter->setAccount(h.InvAcc);
    m_disAcc->setAccount(h.DisAcc);
    m_cashAcc->setAccount(h.CashAcc);
    m_gDisAcc->setAccount(h.GDis_Acc);
    m_wDisAcc->setAccount(h.WDis_Acc);
    m_goldEntry->setChecked(h.GoldEntry);
    m_fast->setChecked(m_input.fastInvoice());
    m_entry->setText(h.Entry != 0 ? QString::number(h.Entry) : QString());
    // Rules come before the model resets, so hidden columns and delegate settings are in place
    // when the grids reread their data.
    applyRules();
    m_model->refreshAll();
    m_backModel->refreshAll();
    const bool loaded = m_input.isLoaded();
    // A loaded invoice keeps its items types; only Modify and Delete need a stored invoice.
    m_items->setEnabled(!loaded);
    m_items2->setEnabled(!loaded);
    m_modify->setEnabled(loaded);
    m_delete->setEnabled(loaded);
    m_linePage->refresh();
    // A loaded invoice of one line opens on the single-line page.
    if (loaded && h.Seq != m_shownSeq) {
        // The tab is chosen only when a different invoice appears, so redisplaying the same one
        // keeps the user's tab. More than one main record, or diamond items (whose single-line tab
        // applyRules hides), opens the grid; otherwise the single-line page opens.
        const bool grid = m_input.records(InvSide::Main).size() > 1 || h.ItemsType == int(InvItemsType::Diamond);
        m_linesTabs->setCurrentIndex(grid ? 0 : 2);
    }
    m_shownSeq = h.Seq;
    --m_showing;
    showTotals();
}

void TInvoiceF::applyRules()
{
    // Sets visibility, captions and read-only states from the invoice kind and items type. It also
    // sets each grid's hidden columns and its item delegate's edit type and filter.
    const TInvHeadRec &h = m_input.head();
    const bool accounts = m_input.hasAccounts();
    for (QWidget *w : {static_cast<QWidget *>(m_customer), static_cast<QWidget *>(m_accName),
                       static_cast<QWidget *>(m_customerL), static_cast<QWidget *>(m_payType),
                       static_cast<QWidget *>(m_payTypeL), static_cast<QWidget *>(m_price),
                       static_cast<QWidget *>(m_priceL), m_accountsBox})
        w->setVisible(accounts);
    m_customerL->setText(t(m_input.customerCaption()));
    // Purchase and purchase-return invoices use the counter caption with a space before the colon;
    // other kinds use it without.
    const QString counter = t(m_input.counterCaption()) + QLatin1Char(' ')
        + t(h.Kind == int(InvoiceKind::Purchase) || h.Kind == int(InvoiceKind::PurchaseReturn)
                ? QStringLiteral("A&cc :")
                : QStringLiteral("A&cc:"));
    m_counterL->setText(counter);
    m_paymentBox->setVisible(m_input.hasPayment());
    m_totalBox->setVisible(accounts && !h.GoldEntry);
    m_replaceBox->setVisible(m_input.isReplace());
    m_goldEntry->setVisible(m_input.showsGoldEntry());
    m_discount->setReadOnly(h.GoldEntry);
    // A cash invoice's paid amount is not typed, so its box is read-only.
    m_payAmount->setReadOnly(h.PayType == int(PayType::Cash));
    m_items2->setVisible(m_input.isReplace());
    m_linesTabs->setTabVisible(1, m_input.isReplace());
    m_linesTabs->setTabVisible(2, h.ItemsType != int(InvItemsType::Diamond));
    m_storeL->setVisible(m_input.hasStores());
    m_store->setVisible(m_input.hasStores());
    m_toStoreL->setVisible(m_input.isTransfer() && m_input.hasStores());
    m_toStore->setVisible(m_input.isTransfer() && m_input.hasStores());
    m_entryPanel->setVisible(InvoiceHasEntry(h.Kind));
    // Certificates are printed only for product item types; barcode labels are enabled only for
    // diamond items.
    m_print->setVisible(isProductItems(h.ItemsType));
    // Labels are of metal and stone items.
    m_barcode->setEnabled(h.ItemsType == int(InvItemsType::Diamond));
    // The second rate applies only when the invoice currency is not the product cost currency.
    const bool otherCost = h.Cur != books().settings().ProdCostCur;
    m_rate2L->setVisible(otherCost);
    m_rate2->setVisible(otherCost);
    if (h.GoldEntry)
        m_bottomTabs->setCurrentIndex(1);

    for (InvSide side : {InvSide::Main, InvSide::Returned}) {
        TInvoiceGrid *grid = this->grid(side);
        for (int c = 0; c < kInvColumns; ++c)
            grid->setColumnHidden(c, !m_input.columnVisible(side, InvColumn(c)));
        TOvcTCProdEdit *cell = side == InvSide::Main ? m_itemCell : m_backItemCell;
        cell->prototype().setProdEditType(invoiceEditType(m_input.itemsTypeOf(side)));
        cell->prototype().setUndCons(m_input.itemsTypeOf(side) == int(InvItemsType::UnderConstruction));
        // Only the main side filters the item choice by stock; the returned side lists every item.
        cell->prototype().setStockFilter(side == InvSide::Main ? m_input.stockFilter() : stockfilter::None);
    }
}

void TInvoiceF::showTotals()
{
    // Amounts use the invoice currency's decimals and weights use the work weight decimals. The
    // counter is raised so that setting the typed boxes does not send their text back as edits.
    const TInvHeadRec &h = m_input.head();
    const InvoiceTotals &s = m_input.totals();
    const int R = CurrencyDecimals(books(), h.Cur);
    const int w = books().settings().workWeightDecimals();
    ++m_showing;
    m_amount->setText(amountText(h.Amount, R));
    m_discount->setText(amountText(h.Discount, R));
    m_net->setText(amountText(h.Net, R));
    m_returnedTotal->setText(amountText(h.RAmount, R));
    m_payAmount->setText(amountText(h.PayAmount, R));
    m_goldAmount->setText(amountText(h.GoldTotal, R));
    m_goldDiscount->setText(amountText(h.GDis_Amount, R));
    m_goldTotal->setText(amountText(s.goldAfterDiscount, R));
    m_invoiceCarat->setText(books().settings().block.carat(h.Carat).name);
    m_wageAmount->setText(amountText(h.WageTotal, R));
    m_wageDiscount->setText(amountText(h.WDis_Amount, R));
    m_wageTotal->setText(amountText(s.wageAfterDiscount, R));
    m_detailAmount->setText(amountText(h.Amount, R));
    m_detailDiscount->setText(amountText(h.Discount, R));
    m_detailTotal->setText(amountText(h.Net, R));
    m_gross->setText(amountText(s.grossWeight, w));
    m_pure->setText(amountText(s.pureWeight, w));
    --m_showing;
}

void TInvoiceF::commitGrid()
{
    // Pending grid edits are written first. If the number box has focus, it is checked so that a
    // typed number can load its invoice. Any focused typed amount box runs its editingFinished
    // handler, so a value still being typed reaches the input before the operation reads it.
    m_grid->commitEdit();
    m_backGrid->commitEdit();
    if (m_number->hasFocus())
        numberExit();
    // A header field left by a button keeps its value.
    for (QLineEdit *e : {m_discount, m_payAmount, m_goldDiscount, m_wageDiscount, m_rate})
        if (e->hasFocus())
            emit e->editingFinished();
}

// ---- operations ------------------------------------------------------------------------------

bool TInvoiceF::hasRight(int offset)
{
    // Checks the right at NewInvoice plus offset; the callers pass 1 for add, 2 for modify and 3
    // for delete. A missing right shows one error and returns false.
    if (books().hasRight(right::NewInvoice + offset))
        return true;
    prompt().error(t(QStringLiteral("You don't have permission to do this operation.")));
    return false;
}

bool TInvoiceF::newInvoice()
{
    // When pending changes are refused, the current invoice is redisplayed and kept; otherwise an
    // empty one starts with the cursor on the first cell.
    commitGrid();
    if (!m_input.checkPendingChanges()) {
        showInvoice();
        return false;
    }
    m_input.startNew();
    showInvoice();
    m_grid->setCurrentIndex(m_model->index(0, 0));
    return true;
}

bool TInvoiceF::addInvoice()
{
    commitGrid();
    if (!hasRight(1))
        return false;
    // The window is redisplayed even when adding fails, so it always shows what the input holds.
    const bool ok = m_input.add();
    showInvoice();
    return ok;
}

bool TInvoiceF::modifyInvoice()
{
    commitGrid();
    if (!hasRight(2))
        return false;
    const bool ok = m_input.modify();
    showInvoice();
    return ok;
}

bool TInvoiceF::deleteInvoice()
{
    commitGrid();
    if (!hasRight(3))
        return false;
    const bool ok = m_input.remove();
    showInvoice();
    return ok;
}

bool TInvoiceF::savedForPrint(int *kind, int *num)
{
    // Printing needs a stored invoice. A new or modified one is saved after a question, and its
    // kind and number are then read from lastSaved. A stored, unchanged invoice gives its own kind
    // and number. A declined question or a failed save returns false.
    commitGrid();
    if (!m_input.isLoaded() || m_input.isModified()) {
        if (!prompt().question(t(QStringLiteral("Do you want to add invoice?"))))
            return false;
        const bool ok = m_input.isLoaded() ? m_input.modify() : m_input.add();
        showInvoice();
        if (!ok)
            return false;
        *kind = m_input.lastSaved().Kind;
        *num = m_input.lastSaved().Num;
        return true;
    }
    *kind = m_input.head().Kind;
    *num = m_input.head().Num;
    return true;
}

bool TInvoiceF::displayInvoice()
{
    int kind = 0, num = 0;
    // Displaying saves first if needed, then opens the printed form of the stored invoice.
    return savedForPrint(&kind, &num) && TPrintInvoiceF::PrintInvoice(shell(), kind, num) != nullptr;
}

void TInvoiceF::runPrint(QPrinter &printer, const QString &title, const std::function<void(QPrinter *)> &paint)
{
    // When m_printRun is set, it receives the printer and painter instead of the preview dialog.
    // Otherwise the modal preview calls paint on each paintRequested before exec returns, which
    // lets callers capture locals by reference.
    if (m_printRun) {
        m_printRun(&printer, paint);
        return;
    }
    QPrintPreviewDialog preview(&printer, this);
    preview.setWindowTitle(title);
    preview.setLayoutDirection(layoutDirection());
    connect(&preview, &QPrintPreviewDialog::paintRequested, this, paint);
    preview.exec();
}

bool TInvoiceF::printCertificates(const QString &templateFile)
{
    // Builds HTML certificates for every piece of the stored invoice from a template, by default
    // templates/item-certificate.html in the program folder, read as UTF-8. An empty result means
    // failure, and the error returned with it is shown.
    if (!isProductItems(m_input.head().ItemsType))
        return false;
    int kind = 0, num = 0;
    if (!savedForPrint(&kind, &num))
        return false;
    QFile file(templateFile.isEmpty() ? shell().programFolder + QStringLiteral("templates/item-certificate.html")
                                      : templateFile);
    if (!file.open(QIODevice::ReadOnly)) {
        prompt().error(t(QStringLiteral("Template file doesn't exist.")));
        return false;
    }
    QString error;
    const QString html = InvoiceCertificatesHtml(books(), kind, num, QString::fromUtf8(file.readAll()), &error);
    if (html.isEmpty()) {
        prompt().error(error);
        return false;
    }
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageSize(QPageSize(QPageSize::A4));
    // The ampersand mnemonic is stripped from the translated caption before it becomes the preview
    // title. Each paint request builds a fresh document from the same HTML and prints it on A4.
    runPrint(printer, t(QStringLiteral("Print")).remove(QLatin1Char('&')), [this, &html](QPrinter *p) {
        QTextDocument doc;
        PreparePresentationDocument(books(), html, &doc);
        doc.print(p);
    });
    return true;
}

bool TInvoiceF::printLabels(const QString &templateFile)
{
    // The template is loaded once to check it before anything else. It is remembered in the
    // settings only when it differs from the saved one.
    commitGrid();
    Label probe([this](const QString &text) { return t(text); });
    if (!probe.loadTemplate(templateFile)) {
        prompt().error(probe.error());
        return false;
    }
    if (books().settings().BarcodeTemplate != templateFile) {
        books().settings().BarcodeTemplate = templateFile;
        books().saveSettings();
    }
    QString start = QStringLiteral("0");
    if (!prompt().input(t(QStringLiteral("Label Start")), t(QStringLiteral("Enter Label Number :")), &start))
        return false;
    // A sheet never holds this many labels: a larger number is a slip.
    constexpr int kMaxBlanks = 1000;
    // Label Start is the number of blank labels to skip on the sheet, clamped to 0..1000; "abc"
    // gives 0 and "5000" gives 1000.
    const int blanks = std::clamp(start.trimmed().toInt(), 0, kMaxBlanks);
    const QVector<ItemLabel> labels =
        InvoiceItemLabels(books(), m_input.lines(InvSide::Main), m_input.head().ItemsType, blanks);
    // The returned list includes the skipped blanks, so a size equal to blanks means no line
    // produced a label and nothing is printed.
    if (labels.size() == blanks)
        return false;
    QPrinter printer(QPrinter::HighResolution);
    printer.setFullPage(true);
    QString error;
    bool ok = true;
    // One failed paint pass is enough to mark the run failed; its error is shown once, after the
    // preview closes.
    runPrint(printer, t(QStringLiteral("BarCode")), [&](QPrinter *p) {
        if (!PaintItemLabels(books(), templateFile, labels, p, &error))
            ok = false;
    });
    if (!ok)
        prompt().error(error);
    return ok;
}

bool TInvoiceF::findLine(bool next)
{
    // Ctrl+S asks for a keyword, which may be prefilled with the last one, and searches from row
    // 0. Ctrl+L repeats the last keyword from the row after the cursor; with no current cell that
    // is row 0. A hit switches to the main grid and selects the row.
    commitGrid();
    if (!next) {
        QString keyword = m_keyword;
        if (!prompt().input(t(QStringLiteral("Search")), t(QStringLiteral("Please enter keyword to find")), &keyword))
            return false;
        m_keyword = keyword.trimmed();
    }
    const int from = next ? m_grid->currentIndex().row() + 1 : 0;
    const int row = m_input.findLine(m_keyword, from);
    if (row < 0)
        return false;
    m_linesTabs->setCurrentWidget(m_grid);
    m_grid->setFocus();
    m_grid->setCurrentIndex(m_model->index(row, 0));
    return true;
}

void TInvoiceF::showMargin()
{
    commitGrid();
    // Shows the margin text of the current row, if the input gives any.
    const QString margin = m_input.marginText(m_grid->currentIndex().row());
    if (!margin.isEmpty())
        prompt().information(margin);
}

bool TInvoiceF::navigate(InvoiceInput::Move move)
{
    // Moving to another invoice first settles pending changes; a refusal redisplays the current
    // invoice and stays on it.
    commitGrid();
    if (!m_input.checkPendingChanges()) {
        showInvoice();
        return false;
    }
    const bool ok = m_input.navigate(move);
    showInvoice();
    return ok;
}

void TInvoiceF::numberExit()
{
    // Runs when the number box is left. Unparsable text, or the number already shown, does
    // nothing. A number belonging to another stored invoice of the same kind loads that invoice.
    // Otherwise, including when that load fails, the number is set on the current invoice.
    if (m_showing)
        return;
    bool ok = false;
    const int n = m_number->text().toInt(&ok);
    if (!ok || n == m_input.head().Num)
        return;
    const int seq = FindInvoice(books(), m_input.head().Kind, n);
    if (seq != 0 && seq != m_input.head().Seq && m_input.load(seq)) {
        showInvoice();
        return;
    }
    m_input.setNumber(n);
}

void TInvoiceF::storeExit()
{
    if (m_showing)
        return;
    // An invoice not yet loaded moves every line to the new store. A loaded one asks Yes, No or
    // Cancel, and Cancel redisplays the invoice to put the old store back in the combo.
    const int store = m_store->currentData().toInt();
    if (store == m_input.head().Store)
        return;
    bool all = true;
    if (m_input.isLoaded()) {
        switch (prompt().choice(t(QStringLiteral("Do you want to change store for all items ?")))) {
        case Prompt::Answer::Yes: all = true; break;
        case Prompt::Answer::No: all = false; break;
        case Prompt::Answer::Cancel: showInvoice(); return;
        }
    }
    m_input.setStore(store, all);
    showInvoice();
}

bool TInvoiceF::showSeq(int seq)
{
    // Loads a stored invoice by its seq. When pending changes are refused, it returns false
    // without redisplaying.
    commitGrid();
    if (!m_input.checkPendingChanges())
        return false;
    const bool ok = m_input.load(seq);
    showInvoice();
    return ok;
}

void TInvoiceF::openFor(int kind, int num, int itemsType, bool cashCustomer)
{
    // The kind is set only when it differs or nothing is loaded, so reopening a loaded invoice of
    // the same kind keeps the invoice. A negative itemsType keeps the current one. A positive num
    // loads that invoice; otherwise, or when the load fails, a new invoice starts.
    if (m_input.head().Kind != kind || !m_input.isLoaded())
        m_input.setKind(kind);
    if (itemsType >= 0)
        m_input.setItemsType(itemsType);
    if (num > 0 && m_input.loadNumber(kind, num)) {
        showInvoice();
    } else {
        m_input.startNew();
        if (cashCustomer) {
            // For a cash customer, the new invoice takes the first partial account found from the
            // default cash account, and the cursor goes to the first cell so lines can be typed at
            // once.
            const int cash = books().settings().block.defaultAccount(DefaultAccount::Cash);
            m_input.setAccount(FirstPartialAccount(books(), cash));
        }
        showInvoice();
    }
    show();
    raise();
    activateWindow();
    if (cashCustomer) {
        m_grid->setFocus();
        m_grid->setCurrentIndex(m_model->index(0, 0));
    }
}

bool TInvoiceF::canClose()
{
    // The window may close only after pending changes are settled; a refusal redisplays the
    // invoice and keeps the window open.
    commitGrid();
    if (!m_input.checkPendingChanges()) {
        showInvoice();
        return false;
    }
    return true;
}

// ---- keys ------------------------------------------------------------------------------------

bool TInvoiceF::eventFilter(QObject *watched, QEvent *event)
{
    // In the filtered header widgets, Enter works like Tab and Shift+Enter like Shift+Tab. The
    // number box is checked first, so a typed number can load its invoice before the focus moves.
    // Returning true keeps combos and the date box from handling Enter themselves.
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            if (watched == m_number)
                numberExit();
            focusNextPrevChild(!(key->modifiers() & Qt::ShiftModifier));
            return true;
        }
    }
    return TDefForm::eventFilter(watched, event);
}

void TInvoiceF::keyPressEvent(QKeyEvent *event)
{
    // Enter that reaches the window itself moves the focus the same way instead of going to the
    // base form.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        focusNextPrevChild(!(event->modifiers() & Qt::ShiftModifier));
        event->accept();
        return;
    }
    TDefForm::keyPressEvent(event);
}

// ---- opening ---------------------------------------------------------------------------------

TInvoiceF *openInvoice(Shell &shell, int kind, int num, int itemsType, bool cashCustomer)
{
    // Nothing opens without open books and the right to create invoices. The first hidden invoice
    // window owned by the main window is reused. The visible limit is checked only when a new one
    // must be created: with ten visible and none hidden the call is refused, but with ten visible
    // and one hidden that hidden one is reused.
    if (!shell.books.isOpen() || !shell.books.hasRight(right::NewInvoice))
        return nullptr;
    QWidget *owner = shell.mainWindow;
    TInvoiceF *w = nullptr;
    int visible = 0;
    if (owner) {
        for (TInvoiceF *f : owner->findChildren<TInvoiceF *>(QString(), Qt::FindDirectChildrenOnly)) {
            if (f->isVisible())
                ++visible;
            else if (!w)
                w = f;
        }
    }
    if (!w) {
        if (visible >= kMaxInvoiceWindows) {
            shell.prompt().error(shell.tr(QStringLiteral("It's not allowed to open more than 10 invoices.")));
            return nullptr;
        }
        w = new TInvoiceF(shell, owner);
        // The new window stays a child of the main window for the search above but shows as its
        // own top-level window.
        w->setWindowFlag(Qt::Window);
    }
    w->openFor(kind, num, itemsType, cashCustomer);
    return w;
}

void registerInvoiceWindows(Shell &shell)
{
    // Stored invoices open from their key, the header seq. The header gives the kind, number and
    // items type; an unreadable header opens nothing. The shell is captured by reference, so it
    // must outlive the books' opener.
    SetDocumentOpener(shell.books, DocumentKind::Invoice, [&shell](const QVariant &key) {
        TInvHeadRec h;
        if (!ReadInvoiceHeader(shell.books, key.toInt(), &h))
            return;
        openInvoice(shell, h.Kind, h.Num, h.ItemsType);
    });
}

} // namespace orv
