/*
 * Drives the "Entry Input" window, where a journal entry is keyed by hand over an EntryInput:
 * header fields for number, date, currency and rate, a grid of lines shown through EntryGridModel,
 * debit and credit totals, and navigation and record buttons. Edits made in the widgets and in the
 * grid are written into m_input, and showEntry copies m_input back into every widget. While
 * showEntry runs, m_showing is raised so the signals it causes are not taken as the user's. After
 * each grid change, the model's m_changed callback runs showTotals. Each command calls commitGrid
 * first, so a pending cell edit or number reaches m_input before the command reads it.
 */
#include "EntryF.h"

#include "AccEdit.h"
#include "shell/IniFile.h"
#include "shell/Rights.h"
#include "shell/Translator.h"
#include "shell/ui/FormStyle.h"
#include "shell/ui/WorkBitBtn.h"

#include <QAbstractTableModel>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace orv {

namespace {

// Digits after the point, used both by the rate field's validator and by the text written back
// into that field.
constexpr int kRateDecimals = 7;
// Section of the check-list ini file that holds this window's saved geometry.
const QString kSection = QStringLiteral("EntryF");

// Grid column 0 is the row heading, so grid column n is EntryColumn n - 1; grid column 1 gives
// EntryColumn 0. The heading column would give -1, so callers test kHeadingColumn before calling.
EntryColumn columnOf(int gridColumn)
{
    return EntryColumn(gridColumn - 1);
}

// Names of the currency table that are in use, by index.
QVector<QPair<int, QString>> namedCurrencies(const Books &books)
{
    // All kCurrencyCount slots are scanned and empty names skipped, so each pair's first value is
    // the slot index, not the position in the list. If slot 1 is empty, the list can go 0, 2, 3.
    QVector<QPair<int, QString>> out;
    for (int i = 0; i < ConstantsBlock::kCurrencyCount; ++i) {
        const QString name = books.settings().block.currencyName(i);
        if (!name.isEmpty())
            out << qMakePair(i, name);
    }
    return out;
}

// The "Currency" cell: a list of the currency names; its value is the index.
class CurrencyDelegate : public QStyledItemDelegate {
public:
    // Cell delegate whose editor is a combo of the named currencies, each item carrying its slot
    // index as item data.
    CurrencyDelegate(Books &books, QObject *parent)
        : QStyledItemDelegate(parent)
        , m_books(books)
    {
    }
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &) const override
    {
        auto *combo = new QComboBox(parent);
        for (const auto &c : namedCurrencies(m_books))
            combo->addItem(c.second, c.first);
        return combo;
    }
    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        auto *combo = static_cast<QComboBox *>(editor);
        // findData gives -1 when the stored index is not a named currency, and the combo then
        // starts with nothing selected.
        combo->setCurrentIndex(combo->findData(index.data(Qt::EditRole).toInt()));
    }
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        auto *combo = static_cast<QComboBox *>(editor);
        // With no selection nothing is written, so the cell keeps its old currency.
        if (combo->currentIndex() >= 0)
            model->setData(index, combo->currentData(), Qt::EditRole);
    }

private:
    // Held by reference: the Books must outlive the delegate.
    Books &m_books;
};

} // namespace

// ---- the grid's model ---------------------------------------------------------------

class EntryGridModel : public QAbstractTableModel {
public:
    // Presents EntryInput's fixed lines as a table and writes edits back through setCell. It holds
    // references only and owns neither the shell nor the input.
    EntryGridModel(Shell &shell, EntryInput &input, QObject *parent)
        : QAbstractTableModel(parent)
        , m_shell(shell)
        , m_input(input)
    {
    }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override
    {
        // Flat table: always EntryInput::kLines rows, and no children under any index.
        return parent.isValid() ? 0 : EntryInput::kLines;
    }
    int columnCount(const QModelIndex &parent = QModelIndex()) const override
    {
        // One column per EntryColumn plus the heading column at 0.
        return parent.isValid() ? 0 : kEntryColumns + 1;
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
            return QAbstractTableModel::headerData(section, orientation, role);
        // The heading column's caption is "[]"; the other captions are translated.
        return section == TEntryF::kHeadingColumn ? QStringLiteral("[]")
                                                  : m_shell.tr(entryColumnCaption(columnOf(section)));
    }

    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        // The heading column, and any invalid index, can be neither selected nor edited.
        if (!index.isValid() || index.column() == TEntryF::kHeadingColumn)
            return Qt::ItemIsEnabled;
        const EntryColumn c = columnOf(index.column());
        Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        // A read-only cell stays selectable so the cursor can still pass through it.
        if (m_input.isReadOnly(index.row(), c))
            return f;
        // Gold is toggled through its check state, not an editor, which is why setData accepts
        // CheckStateRole only for that column.
        return c == EntryColumn::Gold ? f | Qt::ItemIsUserCheckable : f | Qt::ItemIsEditable;
    }

    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid())
            return QVariant();
        const int row = index.row();
        if (index.column() == TEntryF::kHeadingColumn)
            return role == Qt::DisplayRole ? QVariant(row + 1) : QVariant();
        const EntryLine &l = m_input.line(row);
        const EntryColumn c = columnOf(index.column());
        if (role == Qt::CheckStateRole)
            return c == EntryColumn::Gold ? QVariant(l.Gold ? Qt::Checked : Qt::Unchecked) : QVariant();
        if (role == Qt::TextAlignmentRole) {
            switch (c) {
            case EntryColumn::Debit:
            case EntryColumn::Credit:
            case EntryColumn::Rate:
            case EntryColumn::Carat: return int(Qt::AlignRight | Qt::AlignVCenter);
            default: return QVariant();
            }
        }
        if (role != Qt::DisplayRole && role != Qt::EditRole)
            return QVariant();
        const bool edit = role == Qt::EditRole;
        // In display a zero amount is blank, while the editor gets the number with the line's
        // decimals. With 2 decimals, 0 displays as "" and edits as "0.00", and 12.5 shows as
        // "12.50" in both.
        auto amount = [&](double v) -> QVariant {
            if (v == 0 && !edit)
                return QString();
            return QString::number(v, 'f', m_input.amountDecimals(row));
        };
        switch (c) {
        case EntryColumn::Debit: return amount(l.Debit);
        case EntryColumn::Credit: return amount(l.Credit);
        case EntryColumn::Account: return l.Account;
        case EntryColumn::Tow: return l.Tow;
        case EntryColumn::Voucher: return l.Voucher;
        case EntryColumn::Description: return l.Description;
        case EntryColumn::Remarks: return l.Remarks;
        case EntryColumn::Currency:
            // The editor gets the slot index for CurrencyDelegate; the display shows the slot's
            // name, or the translated "Gold" on a gold line whatever its index.
            if (edit)
                return l.Currency;
            return l.Gold ? m_shell.tr(QStringLiteral("Gold"))
                          : m_shell.books.settings().block.currencyName(l.Currency);
        // Up to 12 significant digits without padding, so a rate of 3.5 displays as "3.5".
        case EntryColumn::Rate: return QString::number(l.Rate, 'g', 12);
        case EntryColumn::Gold: return QVariant();
        // Carat has text only on gold lines, with 2 decimals.
        case EntryColumn::Carat: return l.Gold ? QVariant(QString::number(l.Carat, 'f', 2)) : QVariant(QString());
        }
        return QVariant();
    }

    bool setData(const QModelIndex &index, const QVariant &value, int role) override
    {
        if (!index.isValid() || index.column() == TEntryF::kHeadingColumn)
            return false;
        const EntryColumn c = columnOf(index.column());
        QVariant v = value;
        if (role == Qt::CheckStateRole) {
            if (c != EntryColumn::Gold)
                return false;
            // The check state becomes a bool before it reaches setCell.
            v = Qt::CheckState(value.toInt()) == Qt::Checked;
        } else if (role != Qt::EditRole) {
            return false;
        }
        // An unchanged cell runs no rules: leaving a cell must not ask
        // about its rate again.
        if (role == Qt::EditRole && c != EntryColumn::Gold && value == data(index, Qt::EditRole))
            return false;
        // setCell can refuse a value; the model then reports no change and runs no callback.
        if (!m_input.setCell(index.row(), c, v))
            return false;
        // The whole row, heading included, is reported changed rather than only the edited cell.
        emit dataChanged(this->index(index.row(), 0), this->index(index.row(), kEntryColumns));
        if (m_changed)
            m_changed();
        return true;
    }

    // A reset makes every view reread all rows and columns; used after another entry is loaded or
    // a new one started.
    void refreshAll()
    {
        beginResetModel();
        endResetModel();
    }
    // Marks every line from the given one to the last as changed and runs the callback. Callers
    // pass the first line their operation can affect.
    void refreshRows(int from)
    {
        emit dataChanged(index(from, 0), index(EntryInput::kLines - 1, kEntryColumns));
        if (m_changed)
            m_changed();
    }
    // Optional hook called after each change; the window sets it to showTotals and clears it in
    // its destructor.
    std::function<void()> m_changed;

private:
    Shell &m_shell;
    EntryInput &m_input;
};

// ---- the grid ----------------------------------------------------------------------------

TEntryGrid::TEntryGrid(QWidget *parent)
    : TDocumentGrid(parent)
{
}

// From the last column, or when nextLine is set, the cursor goes to the Debit column of the
// following line. On the last line the row is clamped, so it stays on that line; otherwise the
// cursor moves one column to the right.
void TEntryGrid::moveNext(bool nextLine)
{
    const QModelIndex at = currentIndex();
    if (!at.isValid() || !model())
        return;
    const int last = model()->columnCount() - 1;
    const int first = TEntryF::gridColumn(EntryColumn::Debit);
    QModelIndex to;
    if (nextLine || at.column() >= last)
        to = model()->index(std::min(at.row() + 1, model()->rowCount() - 1), first);
    else
        to = model()->index(at.row(), at.column() + 1);
    setCurrentIndex(to);
}

// ---- the window -------------------------------------------------------------------------------

TEntryF::TEntryF(Shell &shell, QWidget *parent)
    : TDefForm(shell, parent)
    , m_input(shell.books)
{
    setObjectName(QStringLiteral("EntryF"));
    setWindowTitle(QStringLiteral("Entry Input"));
    // The window deletes itself when closed, so openEntry's caller does not own it.
    setAttribute(Qt::WA_DeleteOnClose);

    auto *header = new QFrame(this);
    header->setObjectName(QStringLiteral("HeadP"));
    buildHeader(header);
    buildGrid();

    auto *totals = new QHBoxLayout;
    // Read-only total boxes without focus, so Tab and Enter never stop on them.
    auto box = [this](const char *name) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        e->setReadOnly(true);
        e->setAlignment(Qt::AlignRight);
        e->setMaximumWidth(150);
        e->setFocusPolicy(Qt::NoFocus);
        style::setTag(e, style::kTagLeftToRight1);
        return e;
    };
    m_totalDebit = box("TotDebitE");
    m_totalCredit = box("TotCreditE");
    m_diffDebit = box("DiffDebitE");
    m_diffCredit = box("DiffCreditE");
    totals->addStretch();
    totals->addWidget(new QLabel(QStringLiteral("Total :"), this));
    totals->addWidget(m_totalDebit);
    totals->addWidget(m_totalCredit);
    totals->addSpacing(20);
    totals->addWidget(new QLabel(QStringLiteral("Difference :"), this));
    totals->addWidget(m_diffDebit);
    totals->addWidget(m_diffCredit);

    QHBoxLayout *bar = nullptr;
    // newButtonBar returns the bar's frame and hands back its layout through bar for buildButtons
    // to fill.
    QFrame *bottom = newButtonBar(&bar);
    buildButtons(bar);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(header);
    layout->addWidget(m_grid, 1);
    layout->addLayout(totals);
    layout->addWidget(bottom);
    resize(1100, 600);

    applyLanguage();
    // The saved geometry replaces the size set by resize above.
    restorePosition();
    // The window always opens on a new entry; openEntry may load a numbered one afterwards.
    m_input.startNew();
    showEntry();
}

TEntryF::~TEntryF()
{
    // Children leaving focus while they are destroyed must not reach this
    // window any more.
    for (QObject *o : {static_cast<QObject *>(m_number), static_cast<QObject *>(m_rate),
                       static_cast<QObject *>(m_date), static_cast<QObject *>(m_currency)})
        o->disconnect(this);
    // The model is a child destroyed later by QObject; clearing the hook keeps a late change from
    // calling showTotals during teardown.
    m_model->m_changed = nullptr;
}

void TEntryF::buildHeader(QWidget *panel)
{
    m_number = new QLineEdit(panel);
    m_number->setObjectName(QStringLiteral("NumE"));
    // The validator and the 9-character limit keep the number within 0..999999999, which fits an
    // int for numberExit.
    m_number->setValidator(new QIntValidator(0, 999999999, m_number));
    m_number->setMaxLength(9);
    m_number->setMaximumWidth(110);
    m_date = new QDateEdit(panel);
    m_date->setObjectName(QStringLiteral("DateE"));
    m_date->setCalendarPopup(true);
    m_currency = new QComboBox(panel);
    m_currency->setObjectName(QStringLiteral("CurrencyE"));
    style::setTag(m_currency, style::kTagUntranslatedItems);
    m_currency->setMinimumWidth(140);
    m_rate = new QLineEdit(panel);
    m_rate->setObjectName(QStringLiteral("RateE"));
    // Rates from 0 to 1e12 with up to kRateDecimals decimals.
    m_rate->setValidator(new QDoubleValidator(0, 1e12, kRateDecimals, m_rate));
    style::setTag(m_rate, style::kTagLeftToRight1);
    m_rate->setMaximumWidth(130);

    auto *grid = new QHBoxLayout(panel);
    grid->addWidget(new QLabel(QStringLiteral("No :"), panel));
    grid->addWidget(m_number);
    grid->addWidget(new QLabel(QStringLiteral("Date : "), panel));
    grid->addWidget(m_date);
    grid->addWidget(new QLabel(QStringLiteral("Currency :"), panel));
    grid->addWidget(m_currency);
    grid->addWidget(new QLabel(QStringLiteral("Rate :"), panel));
    grid->addWidget(m_rate);
    grid->addStretch();

    // Every header field is filtered so that Enter moves between them (see eventFilter).
    for (QWidget *w : {static_cast<QWidget *>(m_number), static_cast<QWidget *>(m_date),
                       static_cast<QWidget *>(m_currency), static_cast<QWidget *>(m_rate)})
        w->installEventFilter(this);

    connect(m_number, &QLineEdit::editingFinished, this, &TEntryF::numberExit);
    // The date is taken from the user only; dates set by showEntry are skipped through m_showing.
    connect(m_date, &QDateEdit::dateChanged, this, [this](const QDate &d) {
        if (!m_showing)
            m_input.setDate(d);
    });
    // After a user's currency choice the whole entry is shown again from m_input.
    connect(m_currency, qOverload<int>(&QComboBox::activated), this, [this] {
        if (m_showing)
            return;
        m_input.setCurrency(m_currency->currentData().toInt());
        showEntry();
    });
    // Each keystroke that parses updates the rate and redraws every line. Text that does not
    // parse, such as an emptied field, is skipped until it does.
    connect(m_rate, &QLineEdit::textEdited, this, [this](const QString &text) {
        bool ok = false;
        const double r = text.toDouble(&ok);
        if (!ok)
            return;
        m_input.setRate(r);
        m_model->refreshRows(0);
    });
    connect(m_rate, &QLineEdit::editingFinished, this, &TEntryF::rateExit);
}

void TEntryF::buildGrid()
{
    m_grid = new TEntryGrid(this);
    m_grid->setObjectName(QStringLiteral("EntryTbl"));
    m_model = new EntryGridModel(shell(), m_input, this);
    // Every model change refreshes the totals.
    m_model->m_changed = [this] { showTotals(); };
    m_grid->setModel(m_model);
    m_grid->verticalHeader()->hide();
    m_grid->verticalHeader()->setDefaultSectionSize(22);
    m_grid->setAlternatingRowColors(true);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked
                            | QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    m_grid->setTabKeyNavigation(true);

    // One account delegate serves both the Account and the Tow columns; it accepts only partial,
    // active accounts and shows code and name.
    auto *accounts = new TOvcTCAccNum(shell(), m_grid);
    accounts->prototype().setAccType(TAccType(atPartial));
    accounts->prototype().setAllowInactive(false);
    accounts->prototype().setShowName(true);
    accounts->prototype().setShowCode(true);
    m_grid->setItemDelegateForColumn(gridColumn(EntryColumn::Account), accounts);
    m_grid->setItemDelegateForColumn(gridColumn(EntryColumn::Tow), accounts);
    m_grid->setItemDelegateForColumn(gridColumn(EntryColumn::Currency), new CurrencyDelegate(books(), m_grid));

    // One width per grid column, heading first; the loop reads kEntryColumns + 1 entries, so the
    // array must have at least that many.
    const int widths[] = {40, 95, 95, 220, 70, 170, 130, 90, 80, 200, 45, 60};
    for (int c = 0; c <= kEntryColumns; ++c)
        m_grid->setColumnWidth(c, widths[c]);
    // Amounts and rates read left to right at the right edge in both languages.
    for (EntryColumn c : {EntryColumn::Debit, EntryColumn::Credit, EntryColumn::Rate, EntryColumn::Carat})
        m_grid->setItemDelegateForColumn(gridColumn(c), new style::LeftToRightDelegate(m_grid, Qt::AlignRight));

    m_menu = new QMenu(m_grid);
    m_menu->setObjectName(QStringLiteral("GridMenu"));
    // Each command becomes an item of the context menu and also a grid shortcut.
    // WidgetWithChildrenShortcut makes the keys work only while the grid or its cell editor has
    // focus. The caption doubles as the action's object name.
    auto command = [this](const char *caption, const char *keys, void (TEntryF::*run)()) {
        QAction *a = m_menu->addAction(QString::fromLatin1(caption));
        a->setObjectName(QString::fromLatin1(caption));
        a->setShortcut(QKeySequence(QString::fromLatin1(keys), QKeySequence::PortableText));
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        m_grid->addAction(a);
        connect(a, &QAction::triggered, this, run);
    };
    command("Equal Calculations", "Alt+=", &TEntryF::equalCalculations);
    command("Erase Row", "Ctrl+Y", &TEntryF::eraseRow);
    command("Insert Row", "Ctrl+N", &TEntryF::insertRow);
    command("Copy Row", "Ctrl+C", &TEntryF::copyRow);
    // F5 runs copyDown like the commands above, but has no menu item.
    auto *f5 = new QAction(m_grid);
    f5->setShortcut(QKeySequence(Qt::Key_F5));
    f5->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    m_grid->addAction(f5);
    connect(f5, &QAction::triggered, this, &TEntryF::copyDown);
    m_grid->setContextMenuPolicy(Qt::CustomContextMenu);
    // The request's point is in viewport coordinates, so it is mapped from the viewport to place
    // the menu under the mouse.
    connect(m_grid, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &p) { m_menu->popup(m_grid->viewport()->mapToGlobal(p)); });
}

void TEntryF::buildButtons(QHBoxLayout *bar)
{
    auto make = [this](TWorkBtnType kind, const char *name) {
        auto *b = new TWorkBitBtn(kind, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setArabic(arabic());
        // No button is auto-default, so Enter never presses one (see keyPressEvent).
        b->setAutoDefault(false);
        return b;
    };
    m_first = make(TWorkBtnType::btDown, "FirstB");
    m_prior = make(TWorkBtnType::btLeft, "PriorB");
    m_next = make(TWorkBtnType::btRight, "NextB");
    m_last = make(TWorkBtnType::btUp, "LastB");
    m_origin = make(TWorkBtnType::btCustom, "OriginB");
    m_origin->setText(QStringLiteral("Ori&gin"));
    m_new = make(TWorkBtnType::btNew, "NewB");
    m_add = make(TWorkBtnType::btAdd, "AddB");
    m_modify = make(TWorkBtnType::btModify, "ModifyB");
    m_delete = make(TWorkBtnType::btDelete, "DeleteB");
    m_close = make(TWorkBtnType::btClose, "CloseB");
    bar->setContentsMargins(6, 6, 6, 6);
    for (TWorkBitBtn *b : {m_first, m_prior, m_next, m_last})
        bar->addWidget(b);
    bar->addStretch();
    for (TWorkBitBtn *b : {m_origin, m_new, m_add, m_modify, m_delete, m_close})
        bar->addWidget(b);

    connect(m_first, &QPushButton::clicked, this, [this] { navigate(EntryInput::Move::First); });
    connect(m_prior, &QPushButton::clicked, this, [this] { navigate(EntryInput::Move::Prior); });
    connect(m_next, &QPushButton::clicked, this, [this] { navigate(EntryInput::Move::Next); });
    connect(m_last, &QPushButton::clicked, this, [this] { navigate(EntryInput::Move::Last); });
    connect(m_origin, &QPushButton::clicked, this, &TEntryF::showOrigin);
    connect(m_new, &QPushButton::clicked, this, &TEntryF::newEntry);
    connect(m_add, &QPushButton::clicked, this, &TEntryF::addEntry);
    connect(m_modify, &QPushButton::clicked, this, &TEntryF::modifyEntry);
    connect(m_delete, &QPushButton::clicked, this, &TEntryF::deleteEntry);

    // Window-wide Ctrl+arrow shortcuts that navigate like the four buttons.
    auto key = [this](const char *keys, EntryInput::Move move) {
        auto *a = new QAction(this);
        a->setShortcut(QKeySequence(QString::fromLatin1(keys), QKeySequence::PortableText));
        a->setShortcutContext(Qt::WindowShortcut);
        addAction(a);
        connect(a, &QAction::triggered, this, [this, move] { navigate(move); });
    };
    key("Ctrl+Down", EntryInput::Move::First);
    key("Ctrl+Left", EntryInput::Move::Prior);
    key("Ctrl+Right", EntryInput::Move::Next);
    key("Ctrl+Up", EntryInput::Move::Last);
}

TEntryF *TEntryF::openEntry(Shell &shell, int number)
{
    // Without open books or the Entry right, no window is made and null is returned.
    if (!shell.books.isOpen() || !shell.books.hasRight(right::Entry))
        return nullptr;
    auto *w = new TEntryF(shell);
    // Number 0, or a number that does not load, leaves the new entry the constructor started.
    if (number > 0 && w->m_input.load(number))
        w->showEntry();
    w->show();
    w->raise();
    w->activateWindow();
    return w;
}

// ---- showing ---------------------------------------------------------------------------------

QString TEntryF::amountText(double value, int decimals) const
{
    // A negative decimal count is treated as 0.
    return QString::number(value, 'f', std::max(decimals, 0));
}

void TEntryF::showEntry()
{
    // A counter rather than a flag, so nested calls keep the guard raised until the outermost one
    // ends.
    ++m_showing;
    m_number->setText(QString::number(m_input.number()));
    m_date->setDate(m_input.date());
    // The combo is rebuilt on each show, so changed currency names appear; its item data are slot
    // indexes.
    m_currency->clear();
    for (const auto &c : namedCurrencies(books()))
        m_currency->addItem(c.second, c.first);
    // -1 leaves the combo empty when the entry's currency has no name.
    m_currency->setCurrentIndex(m_currency->findData(m_input.currency()));
    m_rate->setText(QString::number(m_input.rate(), 'f', kRateDecimals));
    m_model->refreshAll();
    const bool loaded = m_input.isLoaded();
    m_delete->setEnabled(loaded);
    m_modify->setEnabled(loaded);
    // Origin is shown only for movement entries.
    m_origin->setVisible(m_input.isMovement());
    --m_showing;
    // Runs after the guard drops, from the freshly reset model.
    showTotals();
}

void TEntryF::showTotals()
{
    const int decimals = m_input.headerDecimals();
    m_totalDebit->setText(amountText(m_input.totalDebit(), decimals));
    m_totalCredit->setText(amountText(m_input.totalCredit(), decimals));
    // The imbalance is kept in the header currency; it is shown as it is.
    const double diff = m_input.imbalance();
    // Zero counts as the debit side. Only one difference box is visible at a time, and it shows
    // the size without sign: an imbalance of -25 with 2 decimals shows "25.00" in the credit box.
    const bool debitSide = diff >= 0;
    m_diffDebit->setVisible(debitSide);
    m_diffCredit->setVisible(!debitSide);
    (debitSide ? m_diffDebit : m_diffCredit)->setText(amountText(std::fabs(diff), decimals));
}

void TEntryF::commitGrid()
{
    // The cell being edited is taken before any command reads the lines.
    m_grid->commitEdit();
    // A header field left by a key or a button keeps its value.
    if (m_number->hasFocus())
        numberExit();
}

// ---- operations ------------------------------------------------------------------------------

bool TEntryF::newEntry()
{
    commitGrid();
    // When checkPendingChanges refuses, the current entry and screen stay as they are.
    if (!m_input.checkPendingChanges())
        return false;
    m_input.startNew();
    showEntry();
    m_grid->setCurrentIndex(m_model->index(0, gridColumn(EntryColumn::Debit)));
    return true;
}

bool TEntryF::addEntry()
{
    commitGrid();
    const bool ok = m_input.add();
    // The screen is redrawn from m_input whether or not the operation succeeded, so it shows what
    // m_input now holds.
    showEntry();
    return ok;
}

bool TEntryF::modifyEntry()
{
    commitGrid();
    const bool ok = m_input.modify();
    showEntry();
    return ok;
}

bool TEntryF::deleteEntry()
{
    commitGrid();
    const bool ok = m_input.remove();
    showEntry();
    return ok;
}

bool TEntryF::navigate(EntryInput::Move move)
{
    commitGrid();
    // Moving away first goes through checkPendingChanges, as newEntry does.
    if (!m_input.checkPendingChanges())
        return false;
    const bool ok = m_input.navigate(move);
    showEntry();
    return ok;
}

bool TEntryF::showOrigin()
{
    return m_input.openOrigin();
}

void TEntryF::numberExit()
{
    // Text set by showEntry is not the user's.
    if (m_showing)
        return;
    bool ok = false;
    const int n = m_number->text().toInt(&ok);
    // Text that is not a number changes nothing.
    if (!ok)
        return;
    // Leaving the number of the entry already shown does nothing, so it is not reloaded.
    if (m_input.isLoaded() && n == m_input.loadedNumber())
        return;
    // An existing entry is loaded and shown; any other number becomes the number of the entry on
    // screen.
    if (m_input.load(n))
        showEntry();
    else
        m_input.setNumber(n);
}

void TEntryF::rateExit()
{
    if (m_showing)
        return;
    bool ok = false;
    const double r = m_rate->text().toDouble(&ok);
    if (ok)
        m_input.setRate(r);
    // leaveRate runs whether or not the text parsed, after any new rate has been set.
    m_input.leaveRate();
    // The field is rewritten with kRateDecimals decimals under the guard: a rate of 3.5 shows
    // "3.5000000".
    ++m_showing;
    m_rate->setText(QString::number(m_input.rate(), 'f', kRateDecimals));
    --m_showing;
    m_model->refreshRows(0);
}

void TEntryF::equalCalculations()
{
    commitGrid();
    const QModelIndex at = m_grid->currentIndex();
    // The heading column carries no data, so the command does nothing there.
    if (!at.isValid() || at.column() == kHeadingColumn)
        return;
    m_input.equalCalculations(at.row(), columnOf(at.column()));
    m_model->refreshRows(at.row());
}

void TEntryF::eraseRow()
{
    commitGrid();
    // With no current cell the row is -1; it goes to m_input unchanged, while the refresh starts
    // at 0.
    const int row = m_grid->currentIndex().row();
    m_input.eraseRow(row);
    m_model->refreshRows(std::max(row, 0));
}

void TEntryF::insertRow()
{
    commitGrid();
    const int row = m_grid->currentIndex().row();
    m_input.insertRow(row);
    m_model->refreshRows(std::max(row, 0));
}

void TEntryF::copyRow()
{
    commitGrid();
    const int row = m_grid->currentIndex().row();
    m_input.copyRow(row);
    m_model->refreshRows(std::max(row, 0));
}

void TEntryF::copyDown()
{
    commitGrid();
    const QModelIndex at = m_grid->currentIndex();
    if (!at.isValid() || at.column() == kHeadingColumn)
        return;
    // Lines are redrawn only when copyDown reports a change.
    if (m_input.copyDown(at.row(), columnOf(at.column())))
        m_model->refreshRows(at.row());
}

bool TEntryF::canClose()
{
    commitGrid();
    if (!m_input.checkPendingChanges())
        return false;
    // The position is saved only once closing is allowed.
    savePosition();
    return true;
}

// ---- keys and position ----------------------------------------------------------------------

bool TEntryF::eventFilter(QObject *watched, QEvent *event)
{
    // Enter moves to the next header field, Shift+Enter to the previous one.
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            auto *w = qobject_cast<QWidget *>(watched);
            // The value is taken before focus moves, the same as when the field is left any other
            // way.
            if (w == m_number)
                numberExit();
            else if (w == m_rate)
                rateExit();
            focusNextPrevChild(!(key->modifiers() & Qt::ShiftModifier));
            // Consumed, so the header widgets never see Enter.
            return true;
        }
    }
    return TDefForm::eventFilter(watched, event);
}

void TEntryF::keyPressEvent(QKeyEvent *event)
{
    // Enter never presses a button of this window.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Accepted here so the key does not reach a default button or the parent.
        event->accept();
        return;
    }
    TDefForm::keyPressEvent(event);
}

void TEntryF::restorePosition()
{
    IniFile ini(shell().checkListFile());
    if (!ini.load())
        return;
    // All four values must parse and both sizes exceed 100, or the default geometry stays: a saved
    // width of 80 is ignored.
    bool ok[4] = {};
    const int left = ini.value(kSection, QStringLiteral("Left")).toInt(&ok[0]);
    const int top = ini.value(kSection, QStringLiteral("Top")).toInt(&ok[1]);
    const int width = ini.value(kSection, QStringLiteral("Width")).toInt(&ok[2]);
    const int height = ini.value(kSection, QStringLiteral("Height")).toInt(&ok[3]);
    if (ok[0] && ok[1] && ok[2] && ok[3] && width > 100 && height > 100)
        setGeometry(left, top, width, height);
}

void TEntryF::savePosition()
{
    IniFile ini(shell().checkListFile());
    // Nothing is saved when the ini file does not load.
    if (!ini.load())
        return;
    const QRect g = geometry();
    ini.setValue(kSection, QStringLiteral("Left"), QString::number(g.left()));
    ini.setValue(kSection, QStringLiteral("Top"), QString::number(g.top()));
    ini.setValue(kSection, QStringLiteral("Width"), QString::number(g.width()));
    ini.setValue(kSection, QStringLiteral("Height"), QString::number(g.height()));
    ini.save();
}

} // namespace orv
