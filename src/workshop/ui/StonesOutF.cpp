/*
 * Runs the setting window: a product or a piece under construction is found by code, its stone
 * lines are read into m_lines, and the grid shows one row per line. A cell edit changes the
 * matching line, rederives it and redraws the grid, while m_filling stops the redraw from feeding
 * back into cellEdited. header collects the date, setter, currency, rate, store and broken item,
 * and save or post hand it to SaveStonesOut with the lines before clearing the window. Posting is
 * only offered for pieces under construction, and showTotals recomputes the totals row and button
 * states after each change.
 */
#include "StonesOutF.h"

#include "accounts/AccountSave.h"
#include "accounts/ui/AccEdit.h"
#include "accounts/ui/EntryF.h"
#include "accounts/ui/ProdEdit.h"
#include "posting/AccountBalances.h"
#include "posting/Numbers.h"
#include "posting/OpenDocument.h"
#include "posting/ProductCost.h"
#include "posting/StockCards.h"
#include "shell/Rights.h"
#include "shell/ui/WorkBitBtn.h"
#include "store/Codecs.h"
#include "store/ConstantsBlock.h"
#include "store/Cursor.h"
#include "store/Prompt.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QVBoxLayout>

namespace orv {

using namespace workshop_ui;

namespace {

// Right number that open checks before any window is created.
constexpr int kStonesOutRight = 63;

int itemByCode(Books &books, const QString &code)
{
    Cursor c(books.db(), QStringLiteral("FileDmd"), QStringLiteral("CodeIdx"));
    // An empty code, a table that does not open or a code with no match gives 0.
    return !code.isEmpty() && c.open() && c.findKey({code}) ? c.asInt(QStringLiteral("Seq")) : 0;
}

QString itemCode(Books &books, int seq)
{
    TDiamondRec d;
    // Seq 0 or an unreadable item shows as an empty code.
    return seq != 0 && ReadDiamond(books, seq, &d) ? d.Code : QString();
}

QString accountCode(Books &books, int seq)
{
    TAccRec a;
    // Seq 0 or an unreadable account shows as an empty code.
    return seq != 0 && ReadAccount(books, seq, &a) ? a.Code : QString();
}

} // namespace

TStonesOutF::TStonesOutF(Shell &shell, QWidget *parent)
    : TWorkshopForm(shell, parent)
{
    setObjectName(QStringLiteral("StonesOutF"));
    setWindowTitle(QStringLiteral("Setting information"));
    setAttribute(Qt::WA_DeleteOnClose);
    Books &b = books();
    auto *root = new QVBoxLayout(this);
    auto *columns = new QHBoxLayout();
    root->addLayout(columns);
    auto *left = new QFormLayout();
    auto *right = new QFormLayout();
    columns->addLayout(left, 1);
    columns->addLayout(right, 1);

    auto *codeRow = new QWidget(this);
    codeRow->setObjectName(QStringLiteral("CodeP"));
    auto *codeL = new QHBoxLayout(codeRow);
    codeL->setContentsMargins(0, 0, 0, 0);
    m_code = new QLineEdit(codeRow);
    m_code->setObjectName(QStringLiteral("CodeE"));
    // Chooses whether codes are looked up among products or among pieces under construction, and
    // whether the setting fees row is shown.
    m_product = new QCheckBox(QStringLiteral("Produc&t"), codeRow);
    m_product->setObjectName(QStringLiteral("ProductC"));
    codeL->addWidget(m_code, 1);
    codeL->addWidget(m_product);
    addRow(left, this, QStringLiteral("Product Code :"), codeRow);
    m_weight = new QLineEdit(this);
    m_weight->setObjectName(QStringLiteral("WeightE"));
    // Shows the loaded product's GoldWeight and is not edited.
    m_weight->setReadOnly(true);
    addRow(left, this, QStringLiteral("Weight :"), m_weight);
    m_date = dateRow(left, this);
    m_remarks = remarksRow(left, this);
    m_setter = accountEdit(shell, this, "SetterE", TEditType::etSetter, true);
    addRow(right, this, QStringLiteral("Setter Code :"), m_setter);
    m_currency = currencyList(b, this, "CurrencyC");
    addRow(right, this, QStringLiteral("Setting Currency :"), m_currency);
    m_rate = numberBox(this, "RateE", 7);
    addRow(right, this, QStringLiteral("Rate :"), m_rate);
    auto *storeL = new QLabel(QStringLiteral("Store :"), this);
    m_store = storeList(b, this, "StoreC", storeL);
    right->addRow(storeL, m_store);
    m_broken = new TProdEdit(shell, this);
    m_broken->setObjectName(QStringLiteral("BrokenE"));
    m_broken->setProdEditType(TProdEditType::petDiamond);
    addRow(right, this, QStringLiteral("Broken Items :"), m_broken);
    m_fees = new QLabel(this);
    m_fees->setObjectName(QStringLiteral("FeesE"));
    m_feesL = addRow(right, this, QStringLiteral("Setting Fees :"), m_fees);

    // The grid always has kMaxProductStones rows, so only that many lines can be shown or edited.
    m_grid = new QTableWidget(kMaxProductStones, ColCount, this);
    m_grid->setObjectName(QStringLiteral("StonesTbl"));
    m_grid->setHorizontalHeaderLabels({QStringLiteral("Code"), QStringLiteral("Qty"), QStringLiteral("Weight"),
                                       QStringLiteral("Cost"), QStringLiteral("Return Qty"),
                                       QStringLiteral("Return Weight"), QStringLiteral("Broken Qty"),
                                       QStringLiteral("Broken Weight"), QStringLiteral("Set Fees"),
                                       QStringLiteral("Total"), QStringLiteral("Setter"), QStringLiteral("Old")});
    m_grid->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // The last column takes the rest of the width.
    m_grid->horizontalHeader()->setStretchLastSection(true);
    root->addWidget(m_grid, 1);

    auto *totalsRow = new QHBoxLayout();
    root->addLayout(totalsRow);
    // Adds a caption and value label pair with spacing to the totals row and returns the value
    // label.
    auto total = [&](const char *name, const QString &caption) {
        auto *l = new QLabel(this);
        l->setObjectName(QLatin1String(name));
        auto *c = new QLabel(caption, this);
        totalsRow->addWidget(c);
        totalsRow->addWidget(l);
        totalsRow->addSpacing(16);
        return l;
    };
    m_wageTotal = total("SettingWageL", QStringLiteral("Setting Wage :"));
    m_weightTotal = total("WeightTotalL", QStringLiteral("Weight :"));
    m_countTotal = total("CountL", QStringLiteral("Diamonds Count :"));
    m_brokenTotal = total("BrokenWeightL", QStringLiteral("Broken Weight :"));
    totalsRow->addStretch(1);

    QHBoxLayout *buttons = nullptr;
    QFrame *bar = newButtonBar(&buttons);
    // Only add and post act here; add saves without posting.
    m_bar = commandBar(bar, buttons, false, true,
                       {.newDocument = [this] { clearWindow(); },
                        .add = [this] { save(); },
                        .modify = {},
                        .remove = {},
                        .post = [this] { post(); },
                        .entry = [this] { return m_loaded.SetGemsEntry; }});
    root->addWidget(bar);
    connect(m_code, &QLineEdit::editingFinished, this, [this] { codeExit(); });
    // setItem in showLines also fires this signal, which cellEdited ignores while m_filling is
    // set.
    connect(m_grid, &QTableWidget::cellChanged, this, [this](int r, int c) { cellEdited(r, c); });
    connect(m_currency, &QComboBox::currentIndexChanged, this, [this] {
        const int cur = m_currency->currentData().toInt();
        // Uses the rate at the form's date; changing the date later does not refresh the rate.
        m_rate->setValue(cur == 0 ? 1 : RateAtDate(books(), cur, m_date->date()));
        showTotals();
    });
    connect(m_setter, &TAccEdit::accountChanged, this, [this] { showTotals(); });

    applyLanguage();
    clearWindow();
    resize(980, 620);
}

TStonesOutF *TStonesOutF::open(Shell &shell, const QString &code)
{
    if (!requireRight(shell.books, kStonesOutRight))
        return nullptr;
    auto *f = new TStonesOutF(shell, shell.mainWindow);
    f->show();
    if (!code.isEmpty()) {
        // Runs codeExit as if the user had typed the code and left the field.
        f->m_code->setText(code);
        f->codeExit();
    }
    return f;
}

void TStonesOutF::clearWindow()
{
    m_loaded = TProdRec();
    m_lines.clear();
    m_code->clear();
    m_weight->clear();
    m_date->setDate(books().today());
    m_remarks->clear();
    m_setter->clearAccount();
    const int cur = books().settings().ProdCostCur;
    {
        const QSignalBlocker block(m_currency);
        // Blocked, so the rate is set on the next line; with ProdCostCur 0 the rate is 1.
        m_currency->setCurrentIndex(std::max(0, m_currency->findData(cur)));
    }
    m_rate->setValue(cur == 0 ? 1 : RateAtDate(books(), cur, m_date->date()));
    m_store->setCurrentIndex(0);
    m_broken->clearItem();
    // Redraws the grid empty; with Seq 0 every cell is read-only.
    showLines();
}

void TStonesOutF::setCell(int row, int column, const QString &text, bool editable)
{
    auto *item = new QTableWidgetItem(text);
    // Read-only cells lose only the editable flag.
    if (!editable)
        item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    m_grid->setItem(row, column, item);
}

void TStonesOutF::showLines()
{
    // Set while the cells are rebuilt so the cellChanged signals they raise are ignored.
    m_filling = true;
    m_grid->clearContents();
    const int wd = books().settings().block.weightDecimals();
    for (int r = 0; r < kMaxProductStones; ++r) {
        const bool used = r < m_lines.size();
        const TProdDmdRec l = used ? m_lines[r] : TProdDmdRec();
        // Stones entered on the product card are listed, not edited.
        const bool editable = m_loaded.Seq != 0 && (!used || l.Calc || !l.used());
        auto number = [&](double v, int d) { return used ? QString::number(v, 'f', d) : QString(); };
        setCell(r, ColCode, used ? itemCode(books(), l.DiamSeq) : QString(), editable);
        setCell(r, ColQty, used ? QString::number(l.OldQty) : QString(), editable);
        setCell(r, ColWeight, number(l.OldWeight, wd), editable);
        setCell(r, ColCost, number(l.Price, 2), editable);
        setCell(r, ColReturnQty, used ? QString::number(l.BrokQty) : QString(), editable);
        setCell(r, ColReturnWeight, number(l.BrokWeight, wd), editable);
        setCell(r, ColBrokenQty, used ? QString::number(l.BrokenQty) : QString(), editable);
        setCell(r, ColBrokenWeight, number(l.BrokenWeight, wd), editable);
        setCell(r, ColSetFees, number(l.SetPrice, 2), editable);
        // For example, Qty 4 at SetPrice 2.5 shows 10.
        setCell(r, ColTotal, number(l.Qty * l.SetPrice, CurrencyDecimals(books(), 0)), editable);
        setCell(r, ColSetter, used ? accountCode(books(), l.Setter) : QString(), editable);
        // The Old column is always read-only.
        setCell(r, ColOld, used && l.OldDiam ? t(QStringLiteral("Yes")) : QString(), false);
    }
    m_filling = false;
    showTotals();
}

void TStonesOutF::showTotals()
{
    // Earlier fees count only for a loaded product that is not under construction; otherwise 0.
    const double earlier = m_loaded.Seq != 0 && !m_loaded.UndCons ? EarlierSettingFees(books(), m_loaded) : 0;
    const StonesOutTotals t = StonesOutTotalsOf(books(), m_lines, m_loaded.UndCons, m_loaded.CostCur, header(),
                                                earlier);
    m_wageTotal->setText(QString::number(t.settingWage, 'f', CurrencyDecimals(books(), 0)));
    m_weightTotal->setText(QString::number(t.setWeight, 'f', 3));
    m_countTotal->setText(QString::number(t.setCount));
    m_brokenTotal->setText(QString::number(t.brokenWeight, 'f', books().settings().block.weightDecimals()));
    m_fees->setText(QString::number(earlier, 'f', CurrencyDecimals(books(), m_loaded.CostCur)) + QLatin1Char(' ')
                    + books().settings().block.currencyName(m_loaded.CostCur));
    m_fees->setVisible(m_product->isChecked());
    m_feesL->setVisible(m_product->isChecked());
    m_bar.entry->setVisible(m_loaded.SetGemsEntry != 0);
    // Saving needs a loaded product; posting also needs it to be under construction.
    m_bar.add->setEnabled(m_loaded.Seq != 0);
    m_bar.post->setEnabled(m_loaded.Seq != 0 && m_loaded.UndCons);
}

void TStonesOutF::cellEdited(int row, int column)
{
    if (m_filling || m_loaded.Seq == 0)
        return;
    while (m_lines.size() <= row)
        m_lines << TProdDmdRec();
    TProdDmdRec &l = m_lines[row];
    const QString text = m_grid->item(row, column) ? m_grid->item(row, column)->text().trimmed() : QString();
    const double v = text.toDouble();
    switch (column) {
    case ColCode:
        // An unknown code gives item 0; Calc marks the line as entered here, which keeps it
        // editable.
        l.DiamSeq = itemByCode(books(), text);
        l.Calc = true;
        break;
    case ColQty: l.OldQty = int(v); break;
    case ColWeight: l.OldWeight = v; break;
    case ColCost: l.Price = v; break;
    case ColReturnQty:
        l.BrokQty = int(v);
        // A return quantity also fills the return weight.
        FillReturnWeight(books(), l);
        break;
    case ColReturnWeight: l.BrokWeight = v; break;
    case ColBrokenQty: l.BrokenQty = int(v); break;
    case ColBrokenWeight: l.BrokenWeight = v; break;
    case ColSetFees: l.SetPrice = v; break;
    case ColTotal:
        // Derived first so Qty is current before the set price is computed from it and the entered
        // total.
        DeriveStoneLine(l);
        l.SetPrice = SafeDivide(l.Qty, v);
        break;
    case ColSetter: {
        TAccRec a;
        // An empty or unknown setter code gives 0, which the header setter then fills.
        l.Setter = !text.isEmpty() && FindAccountByCode(books(), text, &a) ? a.Seq : 0;
        break;
    }
    default: break;
    }
    TDiamondRec item;
    // A zero cost is taken from the item card's Price.
    if (l.Price == 0 && l.DiamSeq != 0 && ReadDiamond(books(), l.DiamSeq, &item))
        l.Price = item.Price;
    const bool warn = books().settings().block.option(OptionFlag::StonesNotAvailableMessage);
    // Only warns, and only for the weight column with the option on, when the item's CurBal is
    // below the weight; the value is kept.
    if (warn && column == ColWeight && ReadDiamond(books(), l.DiamSeq, &item) && item.CurBal < l.OldWeight)
        prompt().warning(t(QStringLiteral("Not enough weight")));
    // Rederived after every change so the derived fields match the edited ones.
    DeriveStoneLine(l);
    // Lines with an item take the header setter and broken item when they have none.
    if (l.DiamSeq != 0 && l.Setter == 0)
        l.Setter = std::max(0, m_setter->account());
    if (l.DiamSeq != 0 && l.BrokenItem == 0)
        l.BrokenItem = std::max(0, m_broken->item());
    // showLines replaces every cell item, so the cursor is put back on the same cell.
    const int keep = m_grid->currentColumn();
    showLines();
    m_grid->setCurrentCell(row, keep);
}

StonesOutHeader TStonesOutF::header() const
{
    // Negative account and item ids become 0, and the store is the combo index.
    StonesOutHeader h;
    h.ProdSeq = m_loaded.Seq;
    h.SetGemsDate = toDateTimeDouble(m_date->date());
    h.SetGemsRemarks = m_remarks->text();
    h.SetterSeq = std::max(0, m_setter->account());
    h.SetGemsCur = m_currency->currentData().toInt();
    h.SetGemsRate = m_rate->value();
    h.SetGemsStore = m_store->currentIndex();
    h.BrokenDiams = std::max(0, m_broken->item());
    return h;
}

bool TStonesOutF::save()
{
    if (m_loaded.Seq == 0)
        return false;
    if (m_setter->account() <= 0) {
        m_setter->setFocus();
    }
    // false saves without posting; on success the window is cleared.
    if (!SaveStonesOut(books(), header(), m_lines, false))
        return false;
    clearWindow();
    return true;
}

bool TStonesOutF::post()
{
    // Only a loaded piece under construction is posted.
    if (m_loaded.Seq == 0 || !m_loaded.UndCons)
        return false;
    if (!SaveStonesOut(books(), header(), m_lines, true))
        return false;
    clearWindow();
    return true;
}

bool TStonesOutF::navigate(RecordMove move)
{
    // Moves among products or pieces depending on the checkbox, starting from the loaded Seq; 0
    // means none and the form is left as it is.
    const int seq = MoveStonesOutProduct(books(), !m_product->isChecked(), m_loaded.Seq, int(move));
    if (seq == 0)
        return false;
    showProduct(seq);
    return true;
}

void TStonesOutF::codeExit()
{
    const QString code = m_code->text().trimmed();
    // Leaving the field with the loaded code unchanged does not reload, so grid edits are kept.
    if (m_loaded.Seq != 0 && m_loaded.Code == code)
        return;
    bool under = true;
    // under reports whether the record found is under construction; the checkbox is set to match
    // with its signal blocked.
    const int seq = FindWorkshopPiece(books(), code, !m_product->isChecked(), &under);
    if (seq == 0) {
        clearWindow();
        // Not found: the window is cleared but the typed code is kept.
        m_code->setText(code);
        return;
    }
    const QSignalBlocker block(m_product);
    m_product->setChecked(!under);
    showProduct(seq);
}

void TStonesOutF::showProduct(int seq)
{
    TProdRec p;
    if (!ReadProduct(books(), &p, seq))
        return;
    m_loaded = p;
    // Lines are read again, so unsaved grid edits are dropped.
    m_lines = ReadProductStones(books(), seq);
    m_code->setText(p.Code);
    m_weight->setText(QString::number(p.GoldWeight, 'f', books().settings().block.weightDecimals()));
    // A product with no setting date keeps the date already shown.
    if (p.SetGemsDate != 0)
        m_date->setDate(dateFromDouble(p.SetGemsDate));
    m_remarks->setText(p.SetGemsRemarks);
    m_setter->setAccount(p.SetterSeq);
    {
        const QSignalBlocker block(m_currency);
        m_currency->setCurrentIndex(std::max(0, m_currency->findData(p.SetGemsCur)));
    }
    // Currency can be changed only when the settings name no production cost currency.
    m_currency->setEnabled(books().settings().ProdCostCur == 0);
    m_rate->setValue(p.SetGemsRate);
    // A negative store shows the first item.
    m_store->setCurrentIndex(std::max(0, p.SetGemsStore));
    m_broken->setItem(p.BrokenDiams);
    showLines();
}

bool TStonesOutF::enterMovesFocus() const
{
    // Enter moves focus between fields only while the grid does not have focus.
    return !m_grid->hasFocus();
}

void registerStonesOutWindow(Shell &shell)
{
    // The key is read as a product code.
    SetDocumentOpener(shell.books, DocumentKind::StonesOut,
                      [&shell](const QVariant &key) { TStonesOutF::open(shell, key.toString()); });
}

} // namespace orv
