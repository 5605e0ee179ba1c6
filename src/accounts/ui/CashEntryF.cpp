/*
 * Drives the cash box window, a day book for one cash account on one date, where each grid row is
 * one movement keyed directly into the table. CashDayModel holds the loaded TCashDay together with
 * an untouched copy, and TCashEntryF owns the model, the header editors and the total boxes.
 * Changing the account, date or start-balance option calls refresh, which loads the day and resets
 * the model. Moving the grid's current row off a row calls leaveRow, which saves that row and then
 * either refreshes or puts back the stored row. The m_loading flag keeps refresh's own cursor
 * moves from saving anything.
 */
#include "CashEntryF.h"

#include "AccEdit.h"
#include "EntryF.h"
#include "PayKindF.h"
#include "accounts/Inquiry.h"
#include "posting/AccountBalances.h"
#include "posting/Numbers.h"
#include "reports/ReportText.h"
#include "shell/IniFile.h"
#include "shell/Rights.h"
#include "shell/ui/FormStyle.h"
#include "shell/ui/WorkBitBtn.h"
#include "store/Codecs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSettings>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>

namespace orv {

namespace {
constexpr int kHeadingColumn = 0;
// Grid column 0 is the row number, so grid column 3 (Account) maps to CashColumn 2.
CashColumn columnOf(int gridColumn)
{
    return CashColumn(gridColumn - 1);
}
constexpr const char *kStartBalanceSection = "TCashEntryU";
} // namespace

CashDayModel::CashDayModel(Books &books, QObject *parent)
    : QAbstractTableModel(parent)
    , m_books(books)
{
}

QStringList CashDayModel::columnTitles()
{
    return {QStringLiteral("[]"),          QStringLiteral("Inward"),  QStringLiteral("Outward"),
            QStringLiteral("Account"),     QStringLiteral("Voucher"), QStringLiteral("Description"),
            QStringLiteral("Remarks"),     QStringLiteral("Currency"), QStringLiteral("Rate")};
}

// The blank row is appended after m_stored is copied, so the stored day holds only loaded rows.
// The blank row is added only when an account is set and the day has fewer than kCashBoxMaxRows
// rows.
void CashDayModel::setDay(const TCashDay &day)
{
    beginResetModel();
    m_day = day;
    m_stored = day;
    if (m_day.Account != 0 && m_day.Rows.size() < kCashBoxMaxRows)
        m_day.Rows << NewCashRow(m_books, m_day);
    endResetModel();
}

// A row past the stored rows is the blank row; it is restored as a fresh NewCashRow. The whole row
// is signalled as changed, because one refused value can touch several cells.
void CashDayModel::restore(int r)
{
    if (r < 0 || r >= m_day.Rows.size())
        return;
    m_day.Rows[r] = r < m_stored.Rows.size() ? m_stored.Rows[r] : NewCashRow(m_books, m_day);
    emit dataChanged(index(r, 0), index(r, columnCount() - 1));
}

int CashDayModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_day.Rows.size());
}

int CashDayModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(columnTitles().size());
}

QVariant CashDayModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return m_books.tr(columnTitles().value(section));
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignCenter);
    return QVariant();
}

// The number column is never editable; every other cell asks CashCellEditable about its own row
// and column.
Qt::ItemFlags CashDayModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (index.column() != kHeadingColumn && CashCellEditable(m_day.Rows[index.row()], columnOf(index.column())))
        f |= Qt::ItemIsEditable;
    return f;
}

QVariant CashDayModel::data(const QModelIndex &index, int role) const
{
    const TCashRow &r = m_day.Rows[index.row()];
    const ConstantsBlock &block = m_books.settings().block;
    // Rows that cannot be edited, and rows spread over many accounts (Account -1), are drawn white
    // on the dark panel. Other rows show Inward in blue and Outward in red.
    if (role == Qt::ForegroundRole) {
        if (!r.Editable || r.Account == -1)
            return QColor(Qt::white);
        if (index.column() == 1)
            return QColor(Qt::blue);
        if (index.column() == 2)
            return QColor(Qt::red);
        return QVariant();
    }
    if (role == Qt::BackgroundRole && (!r.Editable || r.Account == -1))
        return QColor(style::kDarkPanel);
    if (role == Qt::TextAlignmentRole && index.column() == kHeadingColumn)
        return int(Qt::AlignCenter);
    const bool edit = role == Qt::EditRole;
    if (role != Qt::DisplayRole && !edit)
        return QVariant();
    // Editing formats with the row's own currency, while display uses the day's currency, so one
    // cell can round differently in the two roles.
    const int decimals = CurrencyDecimals(m_books, edit ? r.Currency : m_day.Currency);
    switch (index.column()) {
    case kHeadingColumn:
        return index.row() + 1;
    case 1:
        // The edit role gives the raw number. The display role leaves zero blank, so a row with
        // only Outward shows nothing in Inward.
        return edit ? QVariant(r.Inward) : QVariant(r.Inward == 0 ? QString() : reportMoney(r.Inward, decimals));
    case 2:
        return edit ? QVariant(r.Outward) : QVariant(r.Outward == 0 ? QString() : reportMoney(r.Outward, decimals));
    case 3:
        if (r.Account == -1)
            return m_books.tr(QStringLiteral("Many Accounts"));
        if (edit) {
            TAccRec a;
            // The editor gets the account code, which setData looks up again; a sequence of 0 or
            // an unreadable account gives empty text.
            return r.Account > 0 && ReadAccount(m_books, r.Account, &a) ? a.Code : QString();
        }
        return r.Account == 0 ? QString() : accountDisplayText(m_books, r.Account, true, false);
    case 4:
        return r.Voucher;
    case 5:
        return r.Description;
    case 6:
        return r.Remarks;
    case 7:
        return r.Gold ? m_books.tr(QStringLiteral("Gold")) : block.currencyName(r.Currency);
    case 8:
        return edit ? QVariant(r.Rate) : QVariant(QString::number(r.Rate, 'f', 7));
    default:
        return QVariant();
    }
}

// Every write is refused unless flags marks the cell editable, so F5 and Ctrl+1 in the form obey
// the same rules as typing.
bool CashDayModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable))
        return false;
    TCashRow &r = m_day.Rows[index.row()];
    switch (index.column()) {
    case 1:
        // Negative amounts become zero: keying -5 stores 0.
        r.Inward = std::max(0.0, value.toDouble());
        break;
    case 2:
        r.Outward = std::max(0.0, value.toDouble());
        break;
    case 3: {
        TAccRec a;
        const QString text = value.toString().trimmed();
        // Empty text clears the account. Otherwise the text must find an account that is neither a
        // main account nor inactive; anything else returns false and the row is left unchanged.
        if (text.isEmpty())
            r.Account = 0;
        else if (lookupAccountText(m_books, text, true, &a) && !a.isMain() && !a.Inactive)
            SetCashRowAccount(r, a.Seq, m_day);
        else
            return false;
        break;
    }
    case 4:
        // The limits are 9 characters for the voucher and 50 for description and remarks; longer
        // text is cut, not refused.
        r.Voucher = value.toString().left(9);
        break;
    case 5:
        r.Description = value.toString().left(50);
        break;
    case 6:
        r.Remarks = value.toString().left(50);
        break;
    case 7: {
        const ConstantsBlock &block = m_books.settings().block;
        // The currency list ends at the first empty name. A name not in the list leaves the row's
        // currency as it was.
        for (int i = 0; i < ConstantsBlock::kCurrencyCount && !block.currencyName(i).isEmpty(); ++i)
            if (block.currencyName(i) == value.toString()) {
                SetCashRowCurrency(m_books, r, i, m_day);
                break;
            }
        break;
    }
    case 8:
        r.Rate = value.toDouble();
        break;
    default:
        return false;
    }
    // The whole row is signalled, because setting the account or currency may change other cells
    // through SetCashRowAccount or SetCashRowCurrency.
    emit dataChanged(this->index(index.row(), 0), this->index(index.row(), columnCount() - 1));
    return true;
}

TCashEntryF::TCashEntryF(Shell &shell, QWidget *parent)
    : TDefForm(shell, parent)
{
    setObjectName(QStringLiteral("CashEntryF"));
    setWindowTitle(QStringLiteral("Cash Box"));
    // Deleting on close makes the destructor run when the window closes, so the column widths are
    // saved then.
    setAttribute(Qt::WA_DeleteOnClose);
    const ConstantsBlock &block = books().settings().block;
    auto *root = new QVBoxLayout(this);
    auto *head = new QHBoxLayout;
    root->addLayout(head);
    auto *form = new QFormLayout;
    head->addLayout(form, 1);
    m_account = new TAccEdit(shell, this);
    m_account->setObjectName(QStringLiteral("AccountE"));
    m_account->setAccType(TAccType(atPartial));
    m_account->setAllowInactive(false);
    m_account->setAutoF2(true);
    form->addRow(new QLabel(QStringLiteral("Account :"), this), m_account);
    m_date = new QDateEdit(this);
    m_date->setObjectName(QStringLiteral("DateE"));
    m_date->setDisplayFormat(QStringLiteral("dd-MM-yyyy"));
    m_date->setCalendarPopup(true);
    form->addRow(new QLabel(QStringLiteral("Date :"), this), m_date);
    m_currency = new QComboBox(this);
    m_currency->setObjectName(QStringLiteral("CurrencyC"));
    for (int i = 0; i < ConstantsBlock::kCurrencyCount && !block.currencyName(i).isEmpty(); ++i)
        m_currency->addItem(block.currencyName(i), i);
    style::setTag(m_currency, style::kTagUntranslatedItems);
    form->addRow(new QLabel(QStringLiteral("Currency :"), this), m_currency);
    auto *side = new QFormLayout;
    head->addLayout(side);
    m_autoSave = new QCheckBox(QStringLiteral("&Auto Save"), this);
    m_autoSave->setObjectName(QStringLiteral("AutoSaveC"));
    m_autoSave->setChecked(true);
    side->addRow(m_autoSave);
    m_start = new QCheckBox(QStringLiteral("Show start balance"), this);
    m_start->setObjectName(QStringLiteral("StartBalanceC"));
    side->addRow(m_start);
    // Each carat box is read-only and filled by refresh. It is shown only when gold accounting is
    // on; the second box also needs a nonzero factor for carat 1.
    auto caratBox = [&](int carat, const char *name) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QLatin1String(name));
        e->setReadOnly(true);
        auto *l = new QLabel(t(QStringLiteral("Carat")) + QLatin1Char(' ') + block.carat(carat).name +
                                 QStringLiteral(" :"),
                             this);
        style::setTag(l, style::kTagUntranslatedItems);
        side->addRow(l, e);
        const bool shown = !block.disableGoldAccounting() && (carat == 0 || block.caratFactor(1) != 0);
        l->setVisible(shown);
        e->setVisible(shown);
        return e;
    };
    m_carat0 = caratBox(0, "Carat0E");
    m_carat1 = caratBox(1, "Carat1E");

    m_model = new CashDayModel(books(), this);
    m_grid = new QTableView(this);
    m_grid->setObjectName(QStringLiteral("CashGrid"));
    m_grid->setModel(m_model);
    m_grid->verticalHeader()->hide();
    m_grid->setSelectionBehavior(QAbstractItemView::SelectItems);
    m_grid->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked |
                            QAbstractItemView::EditKeyPressed);
    // The filter catches grid keys (day stepping, F5 copy, Ctrl+1) before the view's editors see
    // them.
    m_grid->installEventFilter(this);
    root->addWidget(m_grid, 1);

    auto *bottom = new QHBoxLayout;
    root->addLayout(bottom);
    auto box = [&](const char *name) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QLatin1String(name));
        e->setReadOnly(true);
        return e;
    };
    m_entry = box("EntryE");
    m_in = box("InwardTotalE");
    m_out = box("OutwardTotalE");
    m_debit = box("DebitBalanceE");
    m_credit = box("CreditBalanceE");
    // The entry box is filtered so that a double click opens the entry it shows.
    m_entry->installEventFilter(this);
    bottom->addWidget(new QLabel(QStringLiteral("Entry"), this));
    bottom->addWidget(m_entry);
    bottom->addWidget(new QLabel(QStringLiteral("Total"), this));
    bottom->addWidget(m_in);
    bottom->addWidget(m_out);
    bottom->addWidget(m_debit);
    bottom->addWidget(m_credit);

    QHBoxLayout *buttons = nullptr;
    QFrame *bar = newButtonBar(&buttons);
    auto button = [&](const char *name, const QString &text) {
        auto *b = new TWorkBitBtn(TWorkBtnType::btCustom, bar);
        b->setObjectName(QLatin1String(name));
        b->setText(text);
        buttons->addWidget(b);
        return b;
    };
    TWorkBitBtn *priorB = button("PriorB", QStringLiteral("<"));
    TWorkBitBtn *nextB = button("NextB", QStringLiteral(">"));
    TWorkBitBtn *paymentB = button("PaymentB", QStringLiteral("Payment"));
    buttons->addStretch(1);
    TWorkBitBtn *deleteB = button("DeleteB", QStringLiteral("&Delete"));
    TWorkBitBtn *refreshB = button("RefreshB", QStringLiteral("Refresh"));
    TWorkBitBtn *exitB = button("ExitB", QStringLiteral("&Exit"));
    root->addWidget(bar);

    connect(priorB, &QPushButton::clicked, this, [this] { stepAccount(-1); });
    connect(nextB, &QPushButton::clicked, this, [this] { stepAccount(+1); });
    connect(paymentB, &QPushButton::clicked, this,
            [this] { TPayKindF::open(this->shell(), 0, m_model->day().Account, m_date->date()); });
    connect(deleteB, &QPushButton::clicked, this, [this] { deleteRow(); });
    connect(refreshB, &QPushButton::clicked, this, [this] { refresh(); });
    connect(exitB, &QPushButton::clicked, this, &QDialog::close);
    // Only a real change of account reloads. A non-positive sequence, or the account already
    // shown, is ignored.
    connect(m_account, &TAccEdit::accountChanged, this, [this](int seq) {
        if (seq > 0 && seq != m_model->day().Account)
            refresh();
    });
    connect(m_date, &QDateEdit::editingFinished, this, [this] {
        if (m_date->date() != m_model->day().Day)
            refresh();
    });
    // The option is written to the check-list file only when that file loads. The window reloads
    // either way.
    connect(m_start, &QCheckBox::toggled, this, [this] {
        IniFile ini(this->shell().checkListFile());
        if (ini.load()) {
            ini.setValue(QLatin1String(kStartBalanceSection), QStringLiteral("StartBalance"),
                         m_start->isChecked() ? QStringLiteral("True") : QStringLiteral("False"));
            ini.save();
        }
        refresh();
    });
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current, const QModelIndex &previous) {
                // Skipped while refresh moves the cursor, so a reload never saves a row or reloads
                // again.
                if (m_loading)
                    return;
                if (current.isValid()) {
                    const TCashRow &r = m_model->row(current.row());
                    m_entry->setText(r.EntryNum ? QString::number(r.EntryNum) : QString());
                }
                // Leaving a row saves it. A successful save reloads the model, which loses the
                // cursor, so the target row is selected again on the next event-loop turn. It is
                // clamped to the last row, since the reload may have fewer rows.
                if (previous.isValid() && previous.row() != current.row()) {
                    const int target = current.row();
                    if (leaveRow(previous.row()))
                        QTimer::singleShot(0, this, [this, target] {
                            m_grid->setCurrentIndex(m_model->index(std::min(target, m_model->rowCount() - 1), 1));
                        });
                }
            });
    applyLanguage();
    resize(900, 560);
}

TCashEntryF::~TCashEntryF()
{
    saveWidths();
}

TCashEntryF *TCashEntryF::open(Shell &shell)
{
    // Without the cash box right no window is made and nullptr is returned.
    if (!requireRight(shell.books, kCashBoxRight))
        return nullptr;
    auto *f = new TCashEntryF(shell, shell.mainWindow);
    f->show();
    f->m_grid->setFocus();
    return f;
}

void TCashEntryF::showEvent(QShowEvent *event)
{
    TDefForm::showEvent(event);
    // Settings, date and account are read on the first show only, so hiding and showing again
    // keeps the user's choices.
    if (m_shown)
        return;
    m_shown = true;
    IniFile ini(shell().checkListFile());
    ini.load();
    {
        // Blocking signals stops the toggled handler from writing the file back and reloading
        // before the date and account are set.
        const QSignalBlocker b(m_start);
        m_start->setChecked(ini.value(QLatin1String(kStartBalanceSection), QStringLiteral("StartBalance"),
                                      QStringLiteral("False")) == QLatin1String("True"));
    }
    QSettings settings(QStringLiteral("Norda"), QStringLiteral("Orvanel"));
    settings.beginGroup(QStringLiteral("CashEntry"));
    for (int c = 0; c < m_model->columnCount(); ++c) {
        const int w = settings.value(QStringLiteral("Col%1").arg(c), 0).toInt();
        // A width of 0 means nothing was saved for that column, so the view's default width stays.
        if (w > 0)
            m_grid->setColumnWidth(c, w);
    }
    m_date->setDate(books().today());
    // setAccount may emit accountChanged and reload early; the explicit refresh below still loads
    // with the final date.
    m_account->setAccount(CashBoxStartAccount(books()));
    refresh();
}

void TCashEntryF::saveWidths() const
{
    QSettings settings(QStringLiteral("Norda"), QStringLiteral("Orvanel"));
    settings.beginGroup(QStringLiteral("CashEntry"));
    for (int c = 0; c < m_model->columnCount(); ++c)
        settings.setValue(QStringLiteral("Col%1").arg(c), m_grid->columnWidth(c));
}

void TCashEntryF::refresh()
{
    // A negative account from the editor counts as none. With no account an empty day is loaded,
    // so the grid empties.
    const int account = std::max(0, m_account->account());
    TCashDay day;
    m_loading = true;
    if (account > 0)
        LoadCashDay(books(), account, m_date->date(), m_start->isChecked(), &day);
    m_model->setDay(day);
    m_loading = false;
    const int cur = m_currency->findData(day.Currency);
    if (cur >= 0)
        m_currency->setCurrentIndex(cur);
    TAccRec acc;
    const QString name = ReadAccount(books(), account, &acc) ? (acc.Name.isEmpty() ? acc.Name2 : acc.Name) : QString();
    // QDate::dayOfWeek gives 1 for Monday to 7 for Sunday, so subtracting 1 indexes this table.
    static const char *days[] = {"Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"};
    const QDate d = m_date->date();
    setWindowTitle(t(QStringLiteral("Cash Box")) + QStringLiteral(" \"") + name + QStringLiteral("\"  ") +
                   t(QLatin1String(days[d.dayOfWeek() - 1])) + QLatin1Char(' ') + reportDay(d));
    m_carat0->setText(reportMoney(GoldPriceAt(books(), 2, 0, d), CurrencyDecimals(books(), 0)));
    m_carat1->setText(reportMoney(GoldPriceAt(books(), 2, 1, d), CurrencyDecimals(books(), 0)));
    showTotals();
    if (m_model->rowCount() > 0) {
        m_loading = true;
        // The cursor goes to the last row, the blank row when one was added, in the Inward column.
        // The m_loading flag stops this move from saving.
        m_grid->setCurrentIndex(m_model->index(m_model->rowCount() - 1, 1));
        m_loading = false;
    }
    m_grid->setFocus();
}

void TCashEntryF::showTotals()
{
    const TCashDay &d = m_model->day();
    const int decimals = CurrencyDecimals(books(), d.Currency);
    m_in->setText(reportMoney(d.InwardTotal, decimals));
    m_out->setText(reportMoney(d.OutwardTotal, decimals));
    // Only one balance box is visible. A balance of -50 hides the debit box and shows 50 in the
    // credit box; a balance of exactly 0 also shows the credit box.
    const double balance = d.balance();
    m_debit->setVisible(balance > 0);
    m_credit->setVisible(balance <= 0);
    m_debit->setText(reportMoney(balance, decimals));
    m_credit->setText(reportMoney(std::abs(balance), decimals));
}

bool TCashEntryF::leaveRow(int row)
{
    if (row < 0 || row >= m_model->rowCount())
        return false;
    // The save's outcome decides the grid: Saved or Reload reloads the day; Restored puts back the
    // stored row; any other outcome keeps the edited row as typed.
    switch (SaveCashRow(books(), m_model->row(row), m_autoSave->isChecked())) {
    case CashRowSave::Saved:
    case CashRowSave::Reload:
        refresh();
        return true;
    case CashRowSave::Restored:
        m_model->restore(row);
        return false;
    default:
        return false;
    }
}

bool TCashEntryF::deleteRow()
{
    const QModelIndex i = m_grid->currentIndex();
    // Needs a current cell. A refused or failed delete leaves the grid unchanged.
    if (!i.isValid() || !DeleteCashRow(books(), m_model->row(i.row())))
        return false;
    refresh();
    return true;
}

void TCashEntryF::stepAccount(int step)
{
    const int next = CashBoxStepAccount(books(), std::max(0, m_account->account()), step);
    // At the first or last account the step returns the same account, and nothing reloads.
    if (next == m_account->account())
        return;
    m_account->setAccount(next);
    refresh();
}

void TCashEntryF::stepDay(int days)
{
    m_date->setDate(m_date->date().addDays(days));
    refresh();
}

bool TCashEntryF::eventFilter(QObject *watched, QEvent *event)
{
    // The double click is consumed even when the box is empty or not a positive number.
    if (watched == m_entry && event->type() == QEvent::MouseButtonDblClick) {
        if (const int n = m_entry->text().toInt(); n > 0)
            TEntryF::openEntry(shell(), n);
        return true;
    }
    if (watched == m_grid && event->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(event);
        const bool ctrl = k->modifiers() & Qt::ControlModifier;
        const QModelIndex i = m_grid->currentIndex();
        if (ctrl && k->key() == Qt::Key_PageUp) {
            stepDay(-1);
            return true;
        }
        if (ctrl && k->key() == Qt::Key_PageDown) {
            stepDay(+1);
            return true;
        }
        // Ctrl+A is swallowed, so the grid never selects every cell.
        if (ctrl && k->key() == Qt::Key_A)
            return true;
        // Columns 4 to 6 are Voucher, Description and Remarks.
        const bool textColumn = i.isValid() && i.column() >= 4 && i.column() <= 6;
        // F5 copies the cell above into the current cell. It goes through setData, so the length
        // limits and the editable check still apply; on the first row nothing happens.
        if (k->key() == Qt::Key_F5 && textColumn && i.row() > 0) {
            m_model->setData(i, m_model->index(i.row() - 1, i.column()).data(Qt::EditRole), Qt::EditRole);
            return true;
        }
        if (ctrl && k->key() == Qt::Key_1 && i.isValid() && (i.column() == 5 || i.column() == 6)) {
            // Ctrl+1 appends a fixed phrase to the description or remarks, and the result is cut
            // to 50 characters.
            const QString text = i.data(Qt::EditRole).toString() + QLatin1Char(' ') +
                                 QStringLiteral("ترصيد حساب لتاريخه ");
            m_model->setData(i, text.left(50), Qt::EditRole);
            return true;
        }
    }
    return TDefForm::eventFilter(watched, event);
}

void TCashEntryF::keyPressEvent(QKeyEvent *event)
{
    // Ctrl+Tab always sends focus back to the grid.
    if (event->key() == Qt::Key_Tab && (event->modifiers() & Qt::ControlModifier)) {
        m_grid->setFocus();
        return;
    }
    // Outside the grid, Enter moves focus like Tab, and Shift+Enter moves it backwards. Inside the
    // grid, Enter is left to the view.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && !m_grid->hasFocus()) {
        focusNextPrevChild(!(event->modifiers() & Qt::ShiftModifier));
        return;
    }
    TDefForm::keyPressEvent(event);
}

} // namespace orv
