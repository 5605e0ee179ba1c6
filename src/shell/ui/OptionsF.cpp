/*
 * Edits the program's option settings on four pages chosen from a side list: metals, products,
 * accounts and currencies. The constructor copies the books' settings into m_work and reads the
 * option tables into m_tables. It then builds each page's widgets from those copies and fills the
 * three grids. Nothing is written until OK: saveOptions copies the widgets back into m_work and
 * the tables, writes them with SaveOptions, refreshes the main window's rights, and closes. Each
 * grid keeps a trailing empty row where a new row is typed.
 */
#include "OptionsF.h"

#include "CurInpF.h"
#include "FormStyle.h"
#include "WorkBitBtn.h"
#include "shell/Rights.h"
#include "ZT_MainF.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSpinBox>
#include <QStackedWidget>
#include <QStyle>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace orv {

namespace {

// fillGrid adds this many rows after the stored ones.
constexpr int kSpareRows = 1; // the empty row where a new one is typed

// The itemChanged handler adds a row whenever non-blank text lands in the last row, so a fresh
// empty row is always ready. Text of only spaces adds nothing. fillGrid blocks signals, so filling
// the spare row never triggers this.
QTableWidget *makeGrid(QWidget *parent, const char *name, const QStringList &headings)
{
    QTableWidget *g = settingsGrid(parent, name, 0, headings);
    // Typing in the last row opens the next one.
    QObject::connect(g, &QTableWidget::itemChanged, g, [g](QTableWidgetItem *item) {
        if (item->row() == g->rowCount() - 1 && !item->text().trimmed().isEmpty())
            g->insertRow(g->rowCount());
    });
    return g;
}

// Only currencies with a non-empty name are listed, each with its index as data. If current is not
// listed, findData gives -1 and the first entry is chosen. Example: names at 0 and 2 only with
// current 1 select currency 0.
QComboBox *currencyCombo(QWidget *parent, const char *name, const ConstantsBlock &b, int current)
{
    auto *c = new QComboBox(parent);
    c->setObjectName(QString::fromLatin1(name));
    style::setTag(c, style::kTagUntranslatedItems);
    for (int i = 0; i < ConstantsBlock::kCurrencyCount; ++i)
        if (!b.currencyName(i).isEmpty())
            c->addItem(b.currencyName(i), i);
    c->setCurrentIndex(std::max(0, c->findData(current)));
    return c;
}

// The box allows 0 to 10 decimals and clamps the start value, so 12 shows as 10 and -1 as 0.
QSpinBox *decimalsBox(QWidget *parent, const char *name, int value)
{
    auto *s = new QSpinBox(parent);
    s->setObjectName(QString::fromLatin1(name));
    s->setRange(0, 10);
    s->setValue(std::clamp(value, 0, 10));
    return s;
}

// The box's object name comes from the flag's number, and its start state from the block.
QCheckBox *flagBox(QWidget *parent, OptionFlag f, const ConstantsBlock &b)
{
    auto *box = new QCheckBox(optionFlagOptionsCaption(f), parent);
    box->setObjectName(QStringLiteral("OptionC%1").arg(int(f)));
    box->setChecked(b.option(f));
    return box;
}

} // namespace

TOptionsF::TOptionsF(Shell &shell, QWidget *parent)
    : TDefForm(shell, parent)
    , m_work(shell.books.settings())
{
    setObjectName(QStringLiteral("OptionsF"));
    setWindowTitle(QStringLiteral("Options"));
    // The tables are read once here; fillPages shows them and saveOptions writes them back.
    ReadOptionTables(books(), &m_tables);

    m_side = new QListWidget(this);
    m_side->setObjectName(QStringLiteral("SideBar"));
    m_side->setFixedWidth(150);
    m_side->setStyleSheet(QStringLiteral("QListWidget { background: rgb(67, 43, 13); color: white; }"
                                         "QListWidget::item { padding: 10px; }"
                                         "QListWidget::item:selected { background: rgb(227, 211, 152); color: black; }"));
    m_stack = new QStackedWidget(this);
    // showPage and currentPage convert Page to and from the row and stack index, so this order has
    // to match Page.
    const char *captions[] = {"Metals", "Products", "Accounts", "Currencies"};
    QWidget *pages[] = {buildMetalsPage(), buildProductsPage(), buildAccountsPage(), buildCurrenciesPage()};
    for (int i = 0; i < 4; ++i) {
        m_side->addItem(QString::fromLatin1(captions[i]));
        m_stack->addWidget(pages[i]);
    }
    // Selecting a side row shows the stacked page with the same index.
    connect(m_side, &QListWidget::currentRowChanged, m_stack, &QStackedWidget::setCurrentIndex);

    QHBoxLayout *bar = nullptr;
    QFrame *bottom = newButtonBar(&bar);
    TWorkBitBtn *dictionary = nullptr;
    // addSettingsButtons sets m_ok through the out-pointer, so it must run before m_ok is
    // connected below.
    addSettingsButtons(this, bar, &m_ok, &dictionary);

    auto *body = new QHBoxLayout;
    body->addWidget(m_side);
    body->addWidget(m_stack, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(body, 1);
    layout->addWidget(bottom);
    resize(1000, 560);

    connect(m_ok, &QPushButton::clicked, this, &TOptionsF::saveOptions);

    // The grids are created by the page builders above, so they can only be filled now.
    fillPages();
    // Setting the side row emits currentRowChanged, which also moves the stack.
    showPage(Page::Metals);
    applyLanguage();
}

TOptionsF *TOptionsF::showOptions(Shell &shell)
{
    // Returns null without opening anything when the books are closed or the user lacks the
    // Constants right.
    if (!shell.books.isOpen() || !shell.books.hasRight(right::Constants))
        return nullptr;
    return showSingleWindow<TOptionsF>(shell, [&shell] { return new TOptionsF(shell); });
}

void TOptionsF::showPage(Page page)
{
    m_side->setCurrentRow(int(page));
}

TOptionsF::Page TOptionsF::currentPage() const
{
    return Page(m_stack->currentIndex());
}

// The trailing browse action opens a folder picker or a .lab file picker that starts at the
// current text. A cancelled picker returns an empty path and leaves the text as it was; a chosen
// path is stored with native separators.
QLineEdit *TOptionsF::fileEdit(QWidget *page, const char *name, bool folder)
{
    auto *e = new QLineEdit(page);
    e->setObjectName(QString::fromLatin1(name));
    e->setProperty("pathEdit", true);
    e->setMinimumWidth(280);
    QAction *browse = e->addAction(style()->standardIcon(folder ? QStyle::SP_DirOpenIcon : QStyle::SP_FileIcon),
                                   QLineEdit::TrailingPosition);
    browse->setObjectName(QString::fromLatin1(name) + QStringLiteral("B"));
    connect(browse, &QAction::triggered, this, [this, e, folder] {
        const QString chosen = folder ? QFileDialog::getExistingDirectory(this, QString(), e->text())
                                      : QFileDialog::getOpenFileName(this, QString(), e->text(),
                                                                     QStringLiteral("*.lab"));
        if (!chosen.isEmpty())
            e->setText(QDir::toNativeSeparators(chosen));
    });
    return e;
}

QWidget *TOptionsF::buildMetalsPage()
{
    auto *page = new QWidget;
    const ConstantsBlock &b = m_work.block;
    m_shapes = makeGrid(page, "ShapesTbl", {QStringLiteral("Arabic Name"), QStringLiteral("English Name")});
    m_shapes->setColumnWidth(0, 220);
    m_diamCur = currencyCombo(page, "DiamCurE", b, m_work.DiamCur);
    // Both decimal boxes start from the same weightDecimals value; saveOptions keeps only one of
    // them.
    m_metalDecimals = decimalsBox(page, "MetalDecimalE", b.weightDecimals());
    // Flag boxes are keyed by the flag's number, so saveOptions can write each back with
    // setOptionAt.
    m_flags.insert(int(OptionFlag::StonesNotAvailableMessage), flagBox(page, OptionFlag::StonesNotAvailableMessage, b));
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Diamond Currency :"), m_diamCur);
    form->addRow(QStringLiteral("Diamond Weight Decimal :"), m_metalDecimals);
    form->addRow(m_flags.value(int(OptionFlag::StonesNotAvailableMessage)));
    auto *l = new QVBoxLayout(page);
    l->addWidget(m_shapes, 1);
    l->addLayout(form);
    return page;
}

QWidget *TOptionsF::buildProductsPage()
{
    auto *page = new QWidget;
    const ConstantsBlock &b = m_work.block;
    m_costCur = currencyCombo(page, "CostCurE", b, m_work.ProdCostCur);
    m_goldLoss = new QDoubleSpinBox(page);
    m_goldLoss->setObjectName(QStringLiteral("GoldLossE"));
    m_goldLoss->setRange(0, 100);
    m_goldLoss->setDecimals(3);
    m_goldLoss->setValue(m_work.GoldLoss);
    m_diamTemplate = fileEdit(page, "DiamTemplateE", false);
    m_diamTemplate->setText(b.diamondProductLabel());
    m_goldTemplate = fileEdit(page, "GoldTemplateE", false);
    m_goldTemplate->setText(b.goldProductLabel());
    m_qtyDecimals = decimalsBox(page, "QtyDecimalE", b.weightDecimals());
    // The three product flags are created here and added to the form in the same order further
    // down.
    for (OptionFlag f : {OptionFlag::ReadDiamondCostFromCard, OptionFlag::RealCostForDiamondsInProducts,
                         OptionFlag::PrintBarcodeAfterSave})
        m_flags.insert(int(f), flagBox(page, f, b));
    m_goldLossItems = new QCheckBox(QStringLiteral("Gold Loss for Gold Items"), page);
    m_goldLossItems->setObjectName(QStringLiteral("GoldLossItemsC"));
    m_goldLossItems->setChecked(b.goldLossForGoldItems());

    auto *photos = new QGroupBox(QStringLiteral("Photos"), page);
    photos->setObjectName(QStringLiteral("PhotosG"));
    m_photoDir = fileEdit(photos, "PhotoDirE", true);
    m_photoDir->setText(m_work.ProdPicPath);
    m_photoExt = new QLineEdit(photos);
    m_photoExt->setObjectName(QStringLiteral("PhotoExtE"));
    // The photo extension is limited to four characters.
    m_photoExt->setMaxLength(4);
    m_photoExt->setMaximumWidth(70);
    m_photoExt->setText(m_work.Ext);
    style::setTag(m_photoExt, style::kTagLeftToRight1);
    auto *pf = new QFormLayout(photos);
    pf->addRow(QStringLiteral("Directory :"), m_photoDir);
    pf->addRow(QStringLiteral("Ext. :"), m_photoExt);

    m_classes = makeGrid(page, "ClassesTbl", {QStringLiteral("Arabic Name"), QStringLiteral("English Name")});
    m_classes->setColumnWidth(0, 160);
    m_classes->setMinimumWidth(330);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Cost Currency :"), m_costCur);
    form->addRow(QStringLiteral("Gold Loss % :"), m_goldLoss);
    form->addRow(QStringLiteral("Diamond Product Template :"), m_diamTemplate);
    form->addRow(QStringLiteral("Gold Product Template :"), m_goldTemplate);
    form->addRow(QStringLiteral("Qty Decimal :"), m_qtyDecimals);
    for (OptionFlag f : {OptionFlag::ReadDiamondCostFromCard, OptionFlag::RealCostForDiamondsInProducts,
                         OptionFlag::PrintBarcodeAfterSave})
        form->addRow(m_flags.value(int(f)));
    form->addRow(m_goldLossItems);
    auto *left = new QVBoxLayout;
    left->addLayout(form);
    left->addWidget(photos);
    left->addStretch();
    auto *l = new QHBoxLayout(page);
    l->addLayout(left, 3);
    l->addWidget(m_classes, 2);
    return page;
}

QWidget *TOptionsF::buildAccountsPage()
{
    auto *page = new QWidget;
    m_priceDecimal = decimalsBox(page, "PriceDecimalE", m_work.PriceDecimal);
    m_disableGold = new QCheckBox(QStringLiteral("Disable Gold Accounting"), page);
    m_disableGold->setObjectName(QStringLiteral("DisableGoldC"));
    m_disableGold->setChecked(m_work.block.disableGoldAccounting());
    auto *form = new QFormLayout(page);
    form->addRow(QStringLiteral("Price Decimal :"), m_priceDecimal);
    form->addRow(m_disableGold);
    return page;
}

QWidget *TOptionsF::buildCurrenciesPage()
{
    auto *page = new QWidget;
    m_curList = makeGrid(page, "CurrenciesTbl",
                         {QStringLiteral("English Name"), QStringLiteral("Arabic Name"), QStringLiteral("Symbol"),
                          QStringLiteral("Rate"), QStringLiteral("Decimal"), QStringLiteral("Index")});
    // Rate, Decimal and Index get number delegates, which fillGrid and readGrid check to keep
    // these cells as numbers rather than text.
    m_curList->setItemDelegateForColumn(3, new TNumberDelegate(7, m_curList, 0));
    m_curList->setItemDelegateForColumn(4, new TNumberDelegate(0, m_curList, 0, 10));
    m_curList->setItemDelegateForColumn(5, new TNumberDelegate(0, m_curList, 0, ConstantsBlock::kCurrencyCount - 1));
    m_curList->setColumnWidth(0, 160);
    m_curList->setColumnWidth(1, 160);
    (new QVBoxLayout(page))->addWidget(m_curList);
    return page;
}

void TOptionsF::fillGrid(QTableWidget *grid, const TableRows &rows)
{
    // Blocking signals stops the itemChanged handler from adding rows while the grid is filled.
    const QSignalBlocker block(grid);
    // Example: 3 stored rows give a grid of 4 rows, the last one empty.
    grid->setRowCount(int(rows.rows.size()) + kSpareRows);
    for (int r = 0; r < grid->rowCount(); ++r)
        for (int c = 0; c < grid->columnCount(); ++c) {
            auto *item = new QTableWidgetItem;
            // Cells of the spare row get an empty value, which shows blank in text columns and 0
            // in number columns.
            const QVariant v = r < rows.rows.size() ? rows.rows[r][c] : QVariant();
            // Number columns keep a double under EditRole for the delegate; other columns keep
            // plain text.
            if (qobject_cast<TNumberDelegate *>(grid->itemDelegateForColumn(c)))
                item->setData(Qt::EditRole, v.toDouble());
            else
                item->setText(v.toString());
            grid->setItem(r, c, item);
        }
}

void TOptionsF::readGrid(QTableWidget *grid, TableRows &rows)
{
    // Sequence numbers are matched by row position, and rows beyond the old count get 0. Every
    // grid row is read, including the trailing empty one. Example: seqs {5,9}, one typed row and
    // the spare row give seqs {5,9,0,0}.
    const QVector<int> seqs = rows.seqs;
    rows.seqs.clear();
    rows.rows.clear();
    for (int r = 0; r < grid->rowCount(); ++r) {
        QVariantList row;
        for (int c = 0; c < grid->columnCount(); ++c) {
            const QTableWidgetItem *item = grid->item(r, c);
            // A cell without an item reads as 0.0 in number columns and as an empty string
            // elsewhere.
            if (qobject_cast<TNumberDelegate *>(grid->itemDelegateForColumn(c)))
                row << (item ? item->data(Qt::EditRole).toDouble() : 0.0);
            else
                row << (item ? item->text().trimmed() : QString());
        }
        rows.seqs << (r < seqs.size() ? seqs[r] : 0);
        rows.rows << row;
    }
}

void TOptionsF::fillPages()
{
    fillGrid(m_shapes, m_tables.shapes);
    fillGrid(m_classes, m_tables.classes);
    fillGrid(m_curList, m_tables.currencies);
}

bool TOptionsF::saveOptions()
{
    ConstantsBlock &b = m_work.block;
    m_work.DiamCur = m_diamCur->currentData().toInt();
    // The weight decimals are shown twice: the page in view gives them.
    b.setWeightDecimals(currentPage() == Page::Metals ? m_metalDecimals->value() : m_qtyDecimals->value());
    m_work.ProdCostCur = m_costCur->currentData().toInt();
    m_work.GoldLoss = m_goldLoss->value();
    b.setDiamondProductLabel(m_diamTemplate->text());
    b.setGoldProductLabel(m_goldTemplate->text());
    // Each flag box writes its state back under its own flag number.
    for (auto it = m_flags.begin(); it != m_flags.end(); ++it)
        b.setOptionAt(it.key(), it.value()->isChecked());
    b.setGoldLossForGoldItems(m_goldLossItems->isChecked());
    m_work.ProdPicPath = m_photoDir->text();
    m_work.Ext = m_photoExt->text();
    m_work.PriceDecimal = m_priceDecimal->value();
    b.setDisableGoldAccounting(m_disableGold->isChecked());

    // If SaveOptions fails, the window stays open and m_work and the tables keep the edited
    // values.
    readGrid(m_shapes, m_tables.shapes);
    readGrid(m_classes, m_tables.classes);
    readGrid(m_curList, m_tables.currencies);
    if (!SaveOptions(books(), m_work, m_tables))
        return false;
    // With no main window set, or one of another type, the cast yields null and rights are not
    // refreshed.
    if (auto *main = qobject_cast<TZT_MainF *>(shell().mainWindow.data()))
        main->applyRights(); // the side bar follows "Disable Gold Accounting"
    // The window closes accepted only after the save has succeeded.
    accept();
    return true;
}

} // namespace orv
