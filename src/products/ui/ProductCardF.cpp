/*
 * Edits one product record through the ProductCard model m_card. build creates the header, the six
 * tab pages and their signal hookups, and fillLists fills the combo lists from the books'
 * constants and option tables. showCard and showFigures push the model into the widgets, and
 * takeFields pulls the widgets back into the model. Most edits follow one loop: takeFields, a
 * ProductCard setter, recalculate, then a redraw. m_filling is raised during every fill so that
 * change signals do not re-enter that loop. openProductCard reuses a hidden card or makes a new
 * one.
 */
#include "ProductCardF.h"

#include "accounts/Inquiry.h"
#include "accounts/ui/AccEdit.h"
#include "accounts/ui/ProdEdit.h"
#include "PicturePreviewF.h"
#include "products/Label.h"
#include "products/ProductCodes.h"
#include "products/ProductPictures.h"
#include "posting/Numbers.h"
#include "posting/OpenDocument.h"
#include "posting/StockCards.h"
#include "shell/Options.h"
#include "shell/Rights.h"
#include "shell/SaveChanges.h"
#include "shell/ui/FormStyle.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QFileDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace orv {

namespace {

// openProductCard refuses to make a new card once this many cards are visible; hidden cards are
// reused first and are not counted.
constexpr int kMaxVisibleCards = 10;

// The stone grid's columns, and the other grids'.
enum StoneCol { ScItem, ScName, ScQty, ScWeight, ScPrice, ScTotal, kStoneCols };
// Each enum's order matches the heading order passed to grid() in buildDiamondPage, and the
// trailing k…Cols entry equals the column count.
enum ExCol { EcName, EcAmount, EcRate, EcTotal, EcAccount, kExCols };
enum GoldCol { GcName, GcLoss, GcWeight, GcPrice, GcTotal, kGoldCols };

// A numeric box, right-aligned and tagged left-to-right. The read-only ones only show figures that
// the model computes.
QLineEdit *numberBox(QWidget *parent, bool readOnly = false)
{
    auto *e = new QLineEdit(parent);
    e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    e->setReadOnly(readOnly);
    style::setTag(e, style::kTagLeftToRight1);
    e->setMinimumWidth(90);
    return e;
}

// The 22-pixel row height is also assumed by buildDiamondPage when it fixes the expense and gold
// grids to a height that shows every row.
QTableWidget *grid(QWidget *parent, int rows, const QStringList &headings)
{
    auto *g = new QTableWidget(rows, int(headings.size()), parent);
    g->setHorizontalHeaderLabels(headings);
    g->verticalHeader()->setDefaultSectionSize(22);
    g->horizontalHeader()->setStretchLastSection(true);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    return g;
}

// Reuses the cell's item when it exists and creates one only for an empty cell. Column 0 is
// left-aligned and the number columns are right-aligned. Setting the text fires cellChanged, so
// showCard, showFigures and fillLists call this only while m_filling is raised.
void setCell(QTableWidget *g, int row, int col, const QString &text, bool editable = true)
{
    QTableWidgetItem *it = g->item(row, col);
    if (!it) {
        it = new QTableWidgetItem;
        g->setItem(row, col, it);
    }
    it->setText(text);
    it->setTextAlignment(col == 0 ? int(Qt::AlignLeft | Qt::AlignVCenter) : int(Qt::AlignRight | Qt::AlignVCenter));
    Qt::ItemFlags f = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
    if (editable)
        f |= Qt::ItemIsEditable;
    it->setFlags(f);
}

// Parses with the C locale after removing commas, so "1,234.5" gives 1234.5. A missing item or
// unparsable text gives 0.
double cellNumber(QTableWidget *g, int row, int col)
{
    const QTableWidgetItem *it = g->item(row, col);
    return it ? QLocale::c().toDouble(it->text().trimmed().remove(QLatin1Char(','))) : 0;
}

// Decimals are clamped to 0..10, so a negative decimal count prints a whole number and 12 prints
// ten places.
QString fmt(double v, int decimals) { return QString::number(v, 'f', qBound(0, decimals, 10)); }

// A stored day of 0 means no date: it gives an invalid QDate and empty text.
QDate dayOf(double v) { return v == 0 ? QDate() : fromDateTimeDouble(v).date(); }
QString dayText(double v) { return v == 0 ? QString() : dayOf(v).toString(QStringLiteral("dd-MM-yyyy")); }

} // namespace

// The order of steps matters. fillLists fills combos that build creates, and setDefaults calls
// showCard, which selects entries in those filled lists.
TProductCardF::TProductCardF(Shell &shell, QWidget *parent)
    : TCardForm(shell,
                // Cards are walked in stock first, then sold, finished pieces only.
                CardSpec{QStringLiteral("FilePrd"), QStringLiteral("Code"), QStringLiteral("CodeFileIdx"),
                         right::ProductCard, QStringLiteral("Please insert Code."),
                         QStringLiteral("This record already exists !!"), QStringLiteral("CardIdx"), {false}},
                parent)
    , m_card(shell.books)
{
    setObjectName(QStringLiteral("ProductCardF"));
    setWindowTitle(QStringLiteral("Product Card"));
    build();
    fillLists();
    applyLanguage();
    setDefaults();
}

TProductCardF::~TProductCardF() = default;

void TProductCardF::build()
{
    auto *outer = new QVBoxLayout(content());
    outer->setContentsMargins(6, 6, 6, 6);

    // ---- header ----
    auto *head = new QGridLayout;
    // The helper creates header labels as children of content(), so they live on the card's
    // content area.
    auto label = [this](const char *text) { return new QLabel(QString::fromUtf8(text), content()); };
    m_codeE = new QLineEdit(content());
    m_codeE->setObjectName(QStringLiteral("CodeE"));
    m_codeE->setMaxLength(9);
    style::setTag(m_codeE, style::kTagLeftToRight1);
    auto *autoCodeB = new QPushButton(QStringLiteral("Auto &Code"), content());
    autoCodeB->setObjectName(QStringLiteral("AutoCodeB"));
    autoCodeB->setToolTip(QStringLiteral("Generate Code"));
    m_kindC = new QComboBox(content());
    m_kindC->setObjectName(QStringLiteral("KindC"));
    m_kindC->addItems(prodKindNames());
    m_typeC = new QComboBox(content());
    m_typeC->setObjectName(QStringLiteral("TypeC"));
    style::setTag(m_typeC, style::kTagUntranslatedItems);
    m_brandC = new QComboBox(content());
    m_brandC->setObjectName(QStringLiteral("WatchBrandC"));
    style::setTag(m_brandC, style::kTagUntranslatedItems);
    m_nameE = new QLineEdit(content());
    m_nameE->setMaxLength(50);
    m_name2E = new QLineEdit(content());
    m_name2E->setMaxLength(50);
    // The second name is written right to left, and the kTagOwnAlignment tag keeps that direction
    // when the style is applied.
    m_name2E->setLayoutDirection(Qt::RightToLeft);
    style::setTag(m_name2E, style::kTagOwnAlignment);
    m_barCodeE = new QLineEdit(content());
    m_barCodeE->setObjectName(QStringLiteral("BarCodeE"));
    m_barCodeE->setMaxLength(25);
    style::setTag(m_barCodeE, style::kTagLeftToRight1);
    m_refE = new QLineEdit(content());
    m_refE->setMaxLength(25);
    style::setTag(m_refE, style::kTagLeftToRight1);
    m_refL = label("Reference :");
    m_snE = new QLineEdit(content());
    m_snE->setObjectName(QStringLiteral("SNE"));
    m_snE->setMaxLength(25);
    style::setTag(m_snE, style::kTagLeftToRight1);
    m_supplierE = new TAccEdit(shell(), content());
    m_supplierE->setObjectName(QStringLiteral("SupplierE"));
    // These red flags are shown or hidden by showCard. The event filter on Read Only lets a
    // double-click clear the lock (see eventFilter).
    m_soldL = label("Solded");
    m_soldL->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    m_readOnlyL = label("Read Only");
    m_readOnlyL->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    m_readOnlyL->installEventFilter(this);

    auto *codeRow = new QHBoxLayout;
    codeRow->addWidget(m_codeE, 1);
    codeRow->addWidget(autoCodeB);
    head->addWidget(label("Code :"), 0, 0);
    head->addLayout(codeRow, 0, 1);
    head->addWidget(label("Kind :"), 0, 2);
    head->addWidget(m_kindC, 0, 3);
    head->addWidget(label("Type :"), 0, 4);
    auto *typeRow = new QHBoxLayout;
    typeRow->addWidget(m_typeC, 1);
    typeRow->addWidget(m_brandC, 1);
    head->addLayout(typeRow, 0, 5);
    head->addWidget(label("Name :"), 1, 0);
    head->addWidget(m_nameE, 1, 1);
    head->addWidget(m_name2E, 1, 2, 1, 2);
    head->addWidget(label("Supplier :"), 1, 4);
    head->addWidget(m_supplierE, 1, 5);
    head->addWidget(label("Barcode :"), 2, 0);
    head->addWidget(m_barCodeE, 2, 1);
    head->addWidget(m_refL, 2, 2);
    head->addWidget(m_refE, 2, 3);
    head->addWidget(label("S/N :"), 2, 4);
    head->addWidget(m_snE, 2, 5);
    auto *flags = new QHBoxLayout;
    flags->addWidget(m_soldL);
    flags->addWidget(m_readOnlyL);
    flags->addStretch(1);
    // The flags row spans all six grid columns under the three field rows.
    head->addLayout(flags, 3, 0, 1, 6);
    outer->addLayout(head);

    m_pages = new QTabWidget(content());
    m_pages->setObjectName(QStringLiteral("PagesP"));
    m_mainPage = buildMainPage();
    m_diamondPage = buildDiamondPage();
    m_goldPage = buildGoldPage();
    m_infoPage = buildInfoPage();
    m_statePage = buildStatePage();
    m_barcodePage = buildBarcodePage();
    m_pages->addTab(m_mainPage, QStringLiteral("Ma&in"));
    // Both the diamond page and the gold page carry the caption "&General". showCard shows the
    // diamond page only for diamond or watch kinds and the gold page only for the gold kind, so at
    // most one of them appears.
    m_pages->addTab(m_diamondPage, QStringLiteral("&General"));
    m_pages->addTab(m_goldPage, QStringLiteral("&General"));
    m_pages->addTab(m_infoPage, QStringLiteral("Information"));
    m_pages->addTab(m_statePage, QStringLiteral("&State"));
    m_pages->addTab(m_barcodePage, QStringLiteral("Barcode"));
    outer->addWidget(m_pages, 1);

    addField(m_codeE);
    for (QWidget *w : {static_cast<QWidget *>(m_kindC), static_cast<QWidget *>(m_typeC),
                       static_cast<QWidget *>(m_nameE), static_cast<QWidget *>(m_name2E),
                       static_cast<QWidget *>(m_supplierE), static_cast<QWidget *>(m_barCodeE),
                       static_cast<QWidget *>(m_refE), static_cast<QWidget *>(m_snE)})
        addField(w);

    connect(autoCodeB, &QPushButton::clicked, this, [this] { autoCode(); });
    // The guard stops showCard's own setCurrentIndex on m_kindC from running kindChanged again.
    connect(m_kindC, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_filling)
            kindChanged();
    });
    // Leaving the code box looks the code up in codeLeft. It either loads the stored piece or
    // keeps the typed data on a new card.
    connect(m_codeE, &QLineEdit::editingFinished, this, [this] { codeLeft(); });
    resize(980, 700);
}

QWidget *TProductCardF::buildMainPage()
{
    auto *page = new QWidget(m_pages);
    auto *lay = new QHBoxLayout(page);
    // The picture label gets a context menu (pictureMenu) and an event filter, so a double-click
    // opens the full-size preview of m_picture.
    m_pictureL = new QLabel(page);
    m_pictureL->setObjectName(QStringLiteral("PictureL"));
    m_pictureL->setMinimumSize(260, 220);
    m_pictureL->setAlignment(Qt::AlignCenter);
    m_pictureL->setFrameShape(QFrame::StyledPanel);
    m_pictureL->setContextMenuPolicy(Qt::CustomContextMenu);
    m_pictureL->installEventFilter(this);
    connect(m_pictureL, &QWidget::customContextMenuRequested, this, &TProductCardF::pictureMenu);
    lay->addWidget(m_pictureL);

    auto *right = new QVBoxLayout;
    auto *form = new QFormLayout;
    m_mainPriceE = numberBox(page, true);
    m_mainWeightE = numberBox(page, true);
    m_mainRetailE = numberBox(page, true);
    m_mainRetailL = new QLabel(QStringLiteral("Retail Price :"), page);
    // A click on this label toggles m_showRetail. showFigures then shows the retail figure even
    // when the books' option hides it.
    m_mainRetailL->installEventFilter(this);
    form->addRow(QStringLiteral("Gold Gram Price :"), m_mainPriceE);
    form->addRow(QStringLiteral("Gold Weight :"), m_mainWeightE);
    form->addRow(m_mainRetailL, m_mainRetailE);
    right->addLayout(form);

    m_summaryG = new QGroupBox(QStringLiteral("Diamonds"), page);
    auto *sl = new QVBoxLayout(m_summaryG);
    // Five fixed rows: showFigures fills up to five summary groups and blanks the rest. Any
    // further groups are not listed.
    m_summary = grid(m_summaryG, 5, {QStringLiteral("Name"), QStringLiteral("Count"), QStringLiteral("Weight"),
                                     QStringLiteral("Price"), QStringLiteral("Remarks")});
    m_summary->setEditTriggers(QAbstractItemView::NoEditTriggers);
    sl->addWidget(m_summary);
    auto *sf = new QFormLayout;
    m_countE = numberBox(m_summaryG, true);
    m_diamWeightE = numberBox(m_summaryG, true);
    sf->addRow(QStringLiteral("Count :"), m_countE);
    sf->addRow(QStringLiteral("Weight :"), m_diamWeightE);
    sl->addLayout(sf);
    right->addWidget(m_summaryG, 1);
    lay->addLayout(right, 1);
    return page;
}

// Holds the stone grid, the expense grid, the gold grid, the diamond totals and the price box.
// Each grid's cellChanged handler passes the edited value to a ProductCard setter and then redraws
// the card.
QWidget *TProductCardF::buildDiamondPage()
{
    auto *page = new QWidget(m_pages);
    auto *lay = new QHBoxLayout(page);
    auto *left = new QVBoxLayout;
    m_stoneGrid = grid(page, kMaxProductStones,
                       {QStringLiteral("Item"), QStringLiteral("Name"), QStringLiteral("Count"),
                        QStringLiteral("Weight"), QStringLiteral("Price"), QStringLiteral("Total")});
    m_stoneGrid->setObjectName(QStringLiteral("DiamGrid"));
    m_stoneGrid->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    left->addWidget(m_stoneGrid, 1);

    m_exGrid = grid(page, kExpenseRows,
                    {QStringLiteral("Name"), QStringLiteral("Amount"), QStringLiteral("Rate"), QStringLiteral("Total"),
                     QStringLiteral("Account")});
    m_exGrid->setObjectName(QStringLiteral("ExGrid"));
    m_goldGrid = grid(page, kGoldRows,
                      {QStringLiteral("Name"), QStringLiteral("Loss"), QStringLiteral("Weight"),
                       QStringLiteral("Price"), QStringLiteral("Total")});
    m_goldGrid->setObjectName(QStringLiteral("GoldGrid"));
    for (QTableWidget *g : {m_exGrid, m_goldGrid}) {
        // Every row shows: the grids do not scroll.
        g->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
        g->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        g->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // The height is rows × 22 + header height + 4. For example, a grid of 3 rows with a
        // 24-pixel header is fixed at 66 + 24 + 4 = 94 pixels.
        g->setFixedHeight(g->rowCount() * 22 + g->horizontalHeader()->sizeHint().height() + 4);
    }
    left->addWidget(m_exGrid);
    left->addWidget(m_goldGrid);
    lay->addLayout(left, 3);

    auto *side = new QVBoxLayout;
    auto *diamG = new QGroupBox(QStringLiteral("Diamonds"), page);
    auto *df = new QFormLayout(diamG);
    m_dCountE = numberBox(diamG, true);
    m_dWeightE = numberBox(diamG, true);
    m_dCostE = numberBox(diamG, true);
    m_stonesCostE = numberBox(diamG, true);
    df->addRow(QStringLiteral("Count :"), m_dCountE);
    df->addRow(QStringLiteral("Weight :"), m_dWeightE);
    df->addRow(QStringLiteral("Cost :"), m_dCostE);
    df->addRow(QStringLiteral("Stones Cost"), m_stonesCostE);
    side->addWidget(diamG);
    auto *priceG = new QGroupBox(QStringLiteral("&Price"), page);
    auto *pf = new QFormLayout(priceG);
    m_costE = numberBox(priceG);
    m_costE->setObjectName(QStringLiteral("CostE"));
    m_rCostE = numberBox(priceG);
    m_wholeE = numberBox(priceG, true);
    m_retailE = numberBox(priceG);
    m_retailE->setObjectName(QStringLiteral("RetailE"));
    m_percentE = numberBox(priceG);
    m_percentE->setObjectName(QStringLiteral("PercentE"));
    m_localRetailE = numberBox(priceG, true);
    m_costTypeC = new QComboBox(priceG);
    m_costTypeC->addItems({QStringLiteral("Calculated"), QStringLiteral("Fixed")});
    m_costCurC = new QComboBox(priceG);
    style::setTag(m_costCurC, style::kTagUntranslatedItems);
    m_priceTypeC = new QComboBox(priceG);
    m_priceTypeC->addItems({QStringLiteral("Calculated"), QStringLiteral("Fixed")});
    m_caratC = new QComboBox(priceG);
    m_caratC->setObjectName(QStringLiteral("CaratC"));
    style::setTag(m_caratC, style::kTagUntranslatedItems);
    pf->addRow(QStringLiteral("Cost Type :"), m_costTypeC);
    pf->addRow(QStringLiteral("Cost Currency :"), m_costCurC);
    pf->addRow(QStringLiteral("Price Type :"), m_priceTypeC);
    pf->addRow(QStringLiteral("Carat :"), m_caratC);
    pf->addRow(QStringLiteral("Cost :"), m_costE);
    pf->addRow(QStringLiteral("Real Cost :"), m_rCostE);
    pf->addRow(QStringLiteral("Whole Price :"), m_wholeE);
    pf->addRow(QStringLiteral("Retail Price :"), m_retailE);
    pf->addRow(QStringLiteral("Percent :"), m_percentE);
    pf->addRow(QString(), m_localRetailE);
    side->addWidget(priceG);
    side->addStretch(1);
    lay->addLayout(side, 2);

    connect(m_stoneGrid, &QTableWidget::cellChanged, this, &TProductCardF::stoneCellChanged);
    connect(m_exGrid, &QTableWidget::cellChanged, this, &TProductCardF::expenseCellChanged);
    connect(m_goldGrid, &QTableWidget::cellChanged, this, &TProductCardF::goldCellChanged);
    // Shared by the cost boxes and the cost and price type combos. It pulls all fields and
    // recomputes, but redraws only the figures, not the lists or the visibility.
    auto recalc = [this] {
        if (m_filling)
            return;
        takeFields();
        m_card.recalculate();
        showFigures();
    };
    connect(m_costE, &QLineEdit::editingFinished, this, recalc);
    connect(m_rCostE, &QLineEdit::editingFinished, this, recalc);
    // A typed retail price derives the percent instead of recomputing the card; see retailTyped.
    connect(m_retailE, &QLineEdit::editingFinished, this, [this] { retailTyped(m_retailE); });
    // The typed percent goes straight to setPercent without takeFields, and only the figures are
    // redrawn.
    connect(m_percentE, &QLineEdit::editingFinished, this, [this] {
        if (m_filling)
            return;
        m_card.setPercent(number(m_percentE));
        showFigures();
    });
    for (QComboBox *c : {m_costTypeC, m_priceTypeC})
        connect(c, &QComboBox::currentIndexChanged, this, recalc);
    // A currency change redraws the whole card, because the cost decimals follow CostCur through
    // costDecimals.
    connect(m_costCurC, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (m_filling)
            return;
        m_card.setCostCurrency(i);
        showCard();
    });
    // An index of -1 (no selection) never reaches setCarat. Fields are pulled first so the
    // recalculation sees the current entries.
    connect(m_caratC, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (m_filling || i < 0)
            return;
        takeFields();
        m_card.setCarat(i);
        m_card.recalculate();
        showCard();
    });
    return page;
}

// Holds the weight, price, loss, wage and retail fields used for gold-kind pieces. Each box feeds
// the model on editingFinished, and showCard redraws the whole card afterwards.
QWidget *TProductCardF::buildGoldPage()
{
    auto *page = new QWidget(m_pages);
    auto *grid2 = new QGridLayout(page);
    auto *left = new QFormLayout;
    auto *right = new QFormLayout;
    m_gWeightE = numberBox(page);
    m_gWeightE->setObjectName(QStringLiteral("GoldWeightE"));
    m_gPriceE = numberBox(page);
    m_gCaratC = new QComboBox(page);
    style::setTag(m_gCaratC, style::kTagUntranslatedItems);
    m_gGramWageE = numberBox(page);
    m_gGramWageE->setObjectName(QStringLiteral("GramWageE"));
    m_gTotalWageE = numberBox(page);
    m_gTotalWageE->setObjectName(QStringLiteral("TotalWageE"));
    m_gOthersE = numberBox(page);
    m_gRetailWageE = numberBox(page);
    m_gRetailGramWageE = numberBox(page);
    m_gRetailE = numberBox(page, true);
    m_gRetailE->setObjectName(QStringLiteral("GoldRetailE"));
    m_gPercentE = numberBox(page, true);
    m_gLossE = numberBox(page);
    m_gChargedE = numberBox(page, true);
    m_gLossL = new QLabel(QStringLiteral("Loss :"), page);
    m_gChargedL = new QLabel(QStringLiteral("Weight :"), page);
    m_workerE = new TAccEdit(shell(), page);
    m_gCostCurC = new QComboBox(page);
    style::setTag(m_gCostCurC, style::kTagUntranslatedItems);
    m_gPriceTypeC = new QComboBox(page);
    m_gPriceTypeC->addItems({QStringLiteral("Calculated"), QStringLiteral("Fixed")});
    m_wagePieceC = new QCheckBox(QStringLiteral("Wage on piece."), page);
    m_multiC = new QCheckBox(QStringLiteral("Multi-Qty"), page);
    left->addRow(QStringLiteral("Item Weight :"), m_gWeightE);
    left->addRow(QStringLiteral("Price :"), m_gPriceE);
    left->addRow(QStringLiteral("Carat :"), m_gCaratC);
    left->addRow(m_gLossL, m_gLossE);
    left->addRow(m_gChargedL, m_gChargedE);
    left->addRow(QStringLiteral("Gr. Wage :"), m_gGramWageE);
    left->addRow(QStringLiteral("Total Wage :"), m_gTotalWageE);
    left->addRow(QStringLiteral("Others :"), m_gOthersE);
    right->addRow(QStringLiteral("Retail Wage :"), m_gRetailWageE);
    right->addRow(QStringLiteral("Retail Gr.Wage :"), m_gRetailGramWageE);
    right->addRow(QStringLiteral("Retail Price :"), m_gRetailE);
    right->addRow(QStringLiteral("Percent :"), m_gPercentE);
    right->addRow(QStringLiteral("Worker Code :"), m_workerE);
    right->addRow(QStringLiteral("Cost Currency :"), m_gCostCurC);
    right->addRow(QStringLiteral("Price Type :"), m_gPriceTypeC);
    right->addRow(m_wagePieceC);
    right->addRow(m_multiC);
    grid2->addLayout(left, 0, 0);
    grid2->addLayout(right, 0, 1);
    grid2->setRowStretch(1, 1);

    // Makes one handler per wage box. takeFields does not read these four boxes, so each one
    // passes its number to its own ProductCard setter after the other fields are pulled. For
    // example, the first call makes a gram-wage edit run m_card.setGramWage(number(m_gGramWageE)),
    // then recalculate, then showCard.
    auto edited = [this](void (ProductCard::*set)(double), QLineEdit *e) {
        connect(e, &QLineEdit::editingFinished, this, [this, set, e] {
            if (m_filling)
                return;
            takeFields();
            (m_card.*set)(number(e));
            m_card.recalculate();
            showCard();
        });
    };
    edited(&ProductCard::setGramWage, m_gGramWageE);
    edited(&ProductCard::setTotalWage, m_gTotalWageE);
    edited(&ProductCard::setRetailGramWage, m_gRetailGramWageE);
    edited(&ProductCard::setRetailWage, m_gRetailWageE);
    // takeFields itself reads weight, price, others and loss, so refigure is enough for these four
    // boxes.
    for (QLineEdit *e : {m_gWeightE, m_gPriceE, m_gOthersE, m_gLossE})
        connect(e, &QLineEdit::editingFinished, this, [this] {
            if (m_filling)
                return;
            refigure();
        });
    connect(m_gCaratC, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (m_filling || i < 0)
            return;
        takeFields();
        m_card.setCarat(i);
        m_card.recalculate();
        showCard();
    });
    connect(m_gCostCurC, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (m_filling)
            return;
        takeFields();
        m_card.setCostCurrency(i);
        showCard();
    });
    // Multi-Qty changes which gold boxes are read-only and whether the sale box shows. So the
    // model takes the flag and the card is redrawn, without a recalculation.
    connect(m_multiC, &QCheckBox::toggled, this, [this] {
        if (!m_filling) {
            takeFields();
            showCard();
        }
    });
    connect(m_workerE, &TAccEdit::accountChanged, this, [this](int seq) {
        // Only a change made by the user reaches the expense row; fills under m_filling are
        // ignored.
        if (!m_filling)
            m_card.expenses[ExSetting].account = seq;
    });
    return page;
}

// Package, remarks, details, the inactive flag and Unpost, plus a second set of cost, retail and
// percent boxes. showFigures writes both this set and the diamond page's, so the two sets always
// show the same numbers.
QWidget *TProductCardF::buildInfoPage()
{
    auto *page = new QWidget(m_pages);
    auto *lay = new QHBoxLayout(page);
    auto *form = new QFormLayout;
    m_packE = new TProdEdit(shell(), page);
    m_packE->setProdEditType(TProdEditType::petPackage);
    m_packE->setObjectName(QStringLiteral("PackE"));
    m_remarksE = new QLineEdit(page);
    m_remarksE->setMaxLength(50);
    m_detailsE = new QPlainTextEdit(page);
    m_detailsE->setMaximumHeight(90);
    m_inactiveC = new QCheckBox(QStringLiteral("Inacti&ve"), page);
    m_unpostB = new QPushButton(QStringLiteral("Unpost"), page);
    m_unpostB->setObjectName(QStringLiteral("UnpostB"));
    form->addRow(QStringLiteral("Package :"), m_packE);
    form->addRow(QStringLiteral("Remarks :"), m_remarksE);
    form->addRow(QStringLiteral("Details :"), m_detailsE);
    form->addRow(m_inactiveC);
    form->addRow(m_unpostB);
    lay->addLayout(form, 1);
    auto *priceG = new QGroupBox(QStringLiteral("&Price"), page);
    auto *pf = new QFormLayout(priceG);
    m_iCostE = numberBox(priceG);
    m_iRetailE = numberBox(priceG);
    m_iPercentE = numberBox(priceG);
    m_iCostCurC = new QComboBox(priceG);
    style::setTag(m_iCostCurC, style::kTagUntranslatedItems);
    pf->addRow(QStringLiteral("Cost Currency :"), m_iCostCurC);
    pf->addRow(QStringLiteral("Cost :"), m_iCostE);
    pf->addRow(QStringLiteral("Retail Price :"), m_iRetailE);
    pf->addRow(QStringLiteral("Percent :"), m_iPercentE);
    lay->addWidget(priceG);
    connect(m_unpostB, &QPushButton::clicked, this, [this] { unpost(); });
    connect(m_iCostCurC, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (m_filling)
            return;
        takeFields();
        m_card.setCostCurrency(i);
        showCard();
    });
    connect(m_iPercentE, &QLineEdit::editingFinished, this, [this] {
        if (m_filling)
            return;
        m_card.setPercent(number(m_iPercentE));
        showFigures();
    });
    connect(m_iRetailE, &QLineEdit::editingFinished, this, [this] { retailTyped(m_iRetailE); });
    return page;
}

// Holds the make and setting dates, the deletion details and the sale details. The sale widgets
// are disabled or read-only until Ctrl+Alt+Shift+F12 unlocks them in keyPressEvent. Until then,
// takeFields does not read Sold, Deleted or the customer.
QWidget *TProductCardF::buildStatePage()
{
    auto *page = new QWidget(m_pages);
    auto *lay = new QGridLayout(page);
    auto *dates = new QFormLayout;
    m_makeDateE = new QDateEdit(page);
    m_makeDateE->setDisplayFormat(QStringLiteral("dd-MM-yyyy"));
    m_makeDateE->setCalendarPopup(true);
    m_setDateE = new QDateEdit(page);
    m_setDateE->setDisplayFormat(QStringLiteral("dd-MM-yyyy"));
    m_setDateE->setCalendarPopup(true);
    dates->addRow(QStringLiteral("Make date :"), m_makeDateE);
    dates->addRow(QStringLiteral("Setting date :"), m_setDateE);
    lay->addLayout(dates, 0, 0);

    auto *infoG = new QGroupBox(QStringLiteral("Product Info"), page);
    auto *inf = new QFormLayout(infoG);
    m_deletedC = new QComboBox(infoG);
    m_deletedC->addItems({QStringLiteral("Yes"), QStringLiteral("No")});
    m_delTypeC = new QComboBox(infoG);
    // Four entries, so DelType 0..3 maps straight to an index; showCard clamps the stored value to
    // that range.
    m_delTypeC->addItems({QStringLiteral("Broken"), QStringLiteral("-"), QStringLiteral("-"), QStringLiteral("Merge")});
    m_inputDateE = new QLineEdit(infoG);
    m_inputDateE->setReadOnly(true);
    m_deleteDateE = new QLineEdit(infoG);
    m_deleteDateE->setReadOnly(true);
    m_delNameE = new QLineEdit(infoG);
    m_delNameE->setReadOnly(true);
    inf->addRow(QStringLiteral("Deleted"), m_deletedC);
    inf->addRow(QStringLiteral("Type :"), m_delTypeC);
    inf->addRow(QStringLiteral("Date Of Input :"), m_inputDateE);
    inf->addRow(QStringLiteral("Date Of Delete :"), m_deleteDateE);
    inf->addRow(QStringLiteral("Name :"), m_delNameE);
    lay->addWidget(infoG, 1, 0);

    auto *soldBox = new QFormLayout;
    m_soldC = new QComboBox(page);
    m_soldC->addItems({QStringLiteral("Yes"), QStringLiteral("No")});
    m_soldC->setEnabled(false);
    soldBox->addRow(QStringLiteral("Sold"), m_soldC);
    lay->addLayout(soldBox, 0, 1);
    m_saleG = new QGroupBox(QStringLiteral("Sold Information"), page);
    auto *sf = new QFormLayout(m_saleG);
    m_custE = new TAccEdit(shell(), m_saleG);
    m_custE->setEnabled(false);
    m_custNameE = new QLineEdit(m_saleG);
    m_custNameE->setReadOnly(true);
    m_soldDateE = new QLineEdit(m_saleG);
    m_soldDateE->setReadOnly(true);
    m_soldPriceE = numberBox(m_saleG, true);
    m_soldCurC = new QComboBox(m_saleG);
    style::setTag(m_soldCurC, style::kTagUntranslatedItems);
    m_soldRateE = numberBox(m_saleG, true);
    m_soldLocalE = numberBox(m_saleG, true);
    m_stonePriceE = numberBox(m_saleG, true);
    m_printLangC = new QComboBox(m_saleG);
    m_printLangC->addItems({QStringLiteral("English"), QStringLiteral("Arabic")});
    sf->addRow(QStringLiteral("Customer :"), m_custE);
    sf->addRow(QStringLiteral("Name :"), m_custNameE);
    sf->addRow(QStringLiteral("Date :"), m_soldDateE);
    sf->addRow(QStringLiteral("Price :"), m_soldPriceE);
    sf->addRow(m_soldCurC, m_soldRateE);
    sf->addRow(QString(), m_soldLocalE);
    sf->addRow(QStringLiteral("Stone Price :"), m_stonePriceE);
    sf->addRow(QStringLiteral("Print :"), m_printLangC);
    lay->addWidget(m_saleG, 1, 1);
    lay->setRowStretch(2, 1);
    // Index 0 is what showCard selects when r.Sold is false, and the sale group shows only at that
    // index.
    connect(m_soldC, &QComboBox::currentIndexChanged, this,
            [this](int i) { m_saleG->setVisible(i == 0); });
    return page;
}

// Holds the template path, the 19 label variables and the print choices, all of which printLabel
// reads. Print starts checked, so the print dialog opens unless Display Print or an unchecked
// Print says otherwise.
QWidget *TProductCardF::buildBarcodePage()
{
    auto *page = new QWidget(m_pages);
    auto *lay = new QVBoxLayout(page);
    auto *row = new QHBoxLayout;
    m_templateE = new QLineEdit(page);
    m_templateE->setObjectName(QStringLiteral("TemplateE"));
    m_templateE->setProperty("pathEdit", true);
    auto *browse = new QPushButton(QStringLiteral("..."), page);
    style::setTag(browse, style::kTagUntranslated + 1);
    row->addWidget(new QLabel(QStringLiteral("Template :"), page));
    row->addWidget(m_templateE, 1);
    row->addWidget(browse);
    lay->addLayout(row);
    // The 19 rows match the 19 names in fillLists and the up to 19 values that showFigures takes
    // from labelTexts.
    m_varGrid = grid(page, 19, {QStringLiteral("Variable"), QStringLiteral("Name"), QStringLiteral("Value")});
    m_varGrid->setObjectName(QStringLiteral("VarGrid"));
    m_varGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lay->addWidget(m_varGrid, 1);
    auto *buttons = new QHBoxLayout;
    m_displayPrintC = new QCheckBox(QStringLiteral("Display Print"), page);
    m_printC = new QCheckBox(QStringLiteral("Print "), page);
    m_printC->setChecked(true);
    auto *printB = new QPushButton(QStringLiteral("Print Barcode"), page);
    printB->setObjectName(QStringLiteral("PrintBarcodeB"));
    buttons->addWidget(m_displayPrintC);
    buttons->addWidget(m_printC);
    buttons->addStretch(1);
    buttons->addWidget(printB);
    lay->addLayout(buttons);
    // Only SVG files are offered. A cancelled dialog returns an empty name and leaves the path
    // unchanged.
    connect(browse, &QPushButton::clicked, this, [this] {
        const QString f = QFileDialog::getOpenFileName(this, t(QStringLiteral("Template :")), m_templateE->text(),
                                                       t(QStringLiteral("Templates")) + QStringLiteral(" (*.svg)"));
        if (!f.isEmpty())
            m_templateE->setText(f);
    });
    connect(printB, &QPushButton::clicked, this, [this] { printLabel(); });
    return page;
}

void TProductCardF::fillLists()
{
    // Filling runs under m_filling, because clearing and adding items fires currentIndexChanged on
    // combos that are wired to model setters.
    m_filling = true;
    const ConstantsBlock &block = books().settings().block;
    for (QComboBox *c : {m_caratC, m_gCaratC}) {
        c->clear();
        for (int i = 0; i < block.caratCount(); ++i)
            c->addItem(block.carat(i).name.trimmed());
    }
    // A combo's index equals the currency number that CostCur and SoldCur store. The sold combo
    // lists names, the cost combos list symbols.
    for (QComboBox *c : {m_costCurC, m_gCostCurC, m_iCostCurC, m_soldCurC}) {
        c->clear();
        for (int i = 0; i < 160; ++i) {
            const CurrencyRecord cur = block.currency(i);
            // Slot 0 is always listed, and the scan stops at the first unnamed slot after it. For
            // example, names A, B and "" give two entries.
            if (cur.name.isEmpty() && i > 0)
                break;
            c->addItem(c == m_soldCurC ? cur.name : cur.symbol);
        }
    }
    m_brandC->clear();
    m_brandC->addItem(QString());
    // Empty brand slots are skipped, but each entry carries i+1 as data, so showCard finds a brand
    // by its stored number, not by its row. The leading blank entry has no data, so takeFields
    // reads it as 0. It is also the fallback when findData fails. For example, if only slot 3 is
    // named, the list is the blank entry plus one entry with data 4.
    for (int i = 0; i < 49; ++i) {
        const QString n = block.watchTypeName(i);
        if (!n.isEmpty())
            m_brandC->addItem(n, i + 1);
    }
    m_typeC->clear();
    OptionTables tables;
    // Class names come from the option tables, in Arabic when the interface is Arabic and an AName
    // column exists. Each entry's data is the class seq that TProdRec::Type stores. If the tables
    // cannot be read, the type list stays empty.
    if (ReadOptionTables(books(), &tables)) {
        const int en = int(tables.classes.fields.indexOf(QStringLiteral("EName")));
        const int ar = int(tables.classes.fields.indexOf(QStringLiteral("AName")));
        for (int r = 0; r < tables.classes.rows.size(); ++r) {
            const QVariantList &row = tables.classes.rows[r];
            const QString name = (arabic() && ar >= 0) ? row.value(ar).toString() : row.value(en).toString();
            m_typeC->addItem(name, tables.classes.seqs[r]);
        }
    }
    for (int r = 0; r < 19; ++r) {
        static const char *const names[] = {"Weight",   "Supplier",   "Wage",        "Product Code", "Barcode",
                                            "Diam Line1", "Diam Line2", "Diam Line3", "Price",        "Local Price",
                                            "Diamonds Weight", "CostX2", "Whole Price", "Carat",      "Remarks",
                                            "Diam Line4", "Diam Line5", "Sale Price / 100", ""};
        // Names go through t(), so the variable list follows the interface language; the VarN
        // labels stay as written.
        setCell(m_varGrid, r, 0, QStringLiteral("Var%1").arg(r), false);
        setCell(m_varGrid, r, 1, t(QString::fromLatin1(names[r])), false);
    }
    // The print language follows the interface language. The template starts from the path that
    // printLabel last saved.
    m_printLangC->setCurrentIndex(arabic() ? 1 : 0);
    m_templateE->setText(books().settings().BarcodeTemplate);
    m_filling = false;
}

// ---- card <-> fields ------------------------------------------------------

int TProductCardF::costDecimals() const { return CurrencyDecimals(books(), m_card.rec.CostCur); }

void TProductCardF::setNumber(QLineEdit *e, double v, int decimals) { e->setText(fmt(v, decimals)); }

double TProductCardF::number(const QLineEdit *e) const
{
    // Same parsing as cellNumber: C locale with commas removed, so empty or bad text gives 0.
    return QLocale::c().toDouble(e->text().trimmed().remove(QLatin1Char(',')));
}

void TProductCardF::kindChanged()
{
    // Fields are pulled first so that a kind change keeps the other typed data.
    takeFields();
    const int kind = m_kindC->currentIndex();
    const ConstantsBlock &block = books().settings().block;
    const QString preset = kind == int(TProdKind::pkGold) ? block.goldProductLabel()
                           : kind == int(TProdKind::pkDiamond) || kind == int(TProdKind::pkWatch)
                               ? block.diamondProductLabel()
                               : QString();
    // Gold, diamond and watch kinds switch to their configured label template when one is set;
    // other kinds keep the current path.
    if (!preset.trimmed().isEmpty())
        m_templateE->setText(preset.trimmed());
    m_card.rec.Kind = kind;
    // A product item always gets the Fixed cost rule. This makes the cost box editable in showCard
    // and lets takeFields read the typed cost.
    if (kind == int(TProdKind::pkProduct))
        m_card.rec.CostType = int(CostRule::Fixed);
    m_card.recalculate();
    showCard();
}

void TProductCardF::showCard()
{
    // Redraws every widget from m_card with m_filling raised so that no change signal feeds back
    // into the model. It finishes with showFigures for the computed values. Which tabs and widgets
    // show depends on the kind and on the HideCostPageOnProductCard right.
    m_filling = true;
    const ProductCard &c = m_card;
    const TProdRec &r = c.rec;
    const int kind = r.Kind;
    const bool diamondOrWatch = kind == int(TProdKind::pkDiamond) || kind == int(TProdKind::pkWatch);
    const bool goldKind = kind == int(TProdKind::pkGold);
    const bool hideCost = books().hasRight(right::HideCostPageOnProductCard);
    const int wd = books().settings().workWeightDecimals();

    m_codeE->setText(r.Code);
    m_kindC->setCurrentIndex(qBound(0, kind, 4));
    // An unknown class makes findData return -1, so no type is selected, and takeFields then
    // stores -1.
    m_typeC->setCurrentIndex(m_typeC->findData(r.Type));
    // A brand that is not in the list falls back to the blank entry at index 0.
    m_brandC->setCurrentIndex(qMax(0, m_brandC->findData(r.WatchBrand)));
    m_typeC->setVisible(kind != int(TProdKind::pkWatch));
    m_brandC->setVisible(kind == int(TProdKind::pkWatch));
    m_nameE->setText(r.Name);
    m_name2E->setText(r.Name2);
    m_barCodeE->setText(r.BarCode);
    m_refE->setText(r.Ref);
    m_refL->setText(t(kind == int(TProdKind::pkTemplate) ? QStringLiteral("Templates Count :")
                                                          : QStringLiteral("Reference :")));
    m_snE->setText(r.SN);
    m_supplierE->setAccount(r.Supplier);
    m_soldL->setVisible(!r.Sold);
    m_readOnlyL->setVisible(r.ReadOnly);

    // Pages by kind.
    m_pages->setTabVisible(m_pages->indexOf(m_diamondPage), diamondOrWatch && !hideCost);
    m_pages->setTabVisible(m_pages->indexOf(m_goldPage), goldKind && !hideCost);
    // The state and barcode pages show only for kinds with m_kindC index 0 to 2, and never when
    // the cost pages are hidden.
    m_pages->setTabVisible(m_pages->indexOf(m_statePage), kind <= 2 && !hideCost);
    m_pages->setTabVisible(m_pages->indexOf(m_barcodePage), kind <= 2 && !hideCost);
    // Remarks, package, details and Unpost live here: the page keeps its
    // tab for every kind.
    m_pages->setTabVisible(m_pages->indexOf(m_infoPage), true);
    m_summaryG->setVisible(diamondOrWatch);
    m_goldGrid->setVisible(kind != int(TProdKind::pkWatch));

    // Stone lines.
    const bool stonesEditable = c.stonesEditable();
    // All kMaxProductStones rows are rewritten, so rows past the model's stones are blanked.
    // Quantity, weight, price and total stay empty for unused lines; the name column is never
    // editable.
    for (int row = 0; row < kMaxProductStones; ++row) {
        const bool has = row < c.stones.size();
        const CardStone *s = has ? &c.stones[row] : nullptr;
        const bool editable = c.stoneEditable(row);
        setCell(m_stoneGrid, row, ScItem, s ? s->itemCode : QString(), editable);
        setCell(m_stoneGrid, row, ScName, s ? s->printName : QString(), false);
        setCell(m_stoneGrid, row, ScQty, s && s->line.used() ? QString::number(s->line.Qty) : QString(), editable);
        setCell(m_stoneGrid, row, ScWeight, s && s->line.used() ? fmt(s->line.Weight, wd) : QString(), editable);
        setCell(m_stoneGrid, row, ScPrice, s && s->line.used() ? fmt(s->line.Price, 2) : QString(), editable);
        setCell(m_stoneGrid, row, ScTotal, s && s->line.used() ? fmt(s->total, 2) : QString(), editable);
    }
    m_stoneGrid->setEnabled(true);
    Q_UNUSED(stonesEditable);

    // Expenses.
    const QStringList exNames = {kind == int(TProdKind::pkWatch) ? QStringLiteral("Watch Cost")
                                                                 : QStringLiteral("Handcraft"),
                                 QStringLiteral("Setting"), QStringLiteral("Polish"), QStringLiteral("Tax"),
                                 QStringLiteral("Others")};
    const int cd = costDecimals();
    for (int row = 0; row < kExpenseRows; ++row) {
        const CardExpense &e = c.expenses[row];
        const bool editable = c.expenseEditable(row);
        setCell(m_exGrid, row, EcName, t(exNames[row]), false);
        setCell(m_exGrid, row, EcAmount, fmt(e.amount, cd), editable);
        setCell(m_exGrid, row, EcRate, fmt(e.rate, 4), editable);
        setCell(m_exGrid, row, EcTotal, fmt(e.total, cd), editable);
        QString acc;
        // Only rows up to ExSetting carry an account; later rows show none, and their account cell
        // is never editable.
        if (row <= ExSetting && e.account != 0)
            acc = accountDisplayText(books(), e.account, false, false);
        setCell(m_exGrid, row, EcAccount, acc, row <= ExSetting && editable);
    }

    // Gold lines.
    const QStringList goldNames = {t(QStringLiteral("Gold")),
                                   r.GoldName.isEmpty() ? t(QStringLiteral("Chain")) : r.GoldName,
                                   t(QStringLiteral("Net Weight"))};
    // The Net row takes only loss and weight: its loss is not editable and its price and total are
    // blank. The middle row shows the record's GoldName, or "Chain" when that is empty.
    for (int row = 0; row < kGoldRows; ++row) {
        const CardGold &g = c.gold[row];
        setCell(m_goldGrid, row, GcName, goldNames[row], false);
        setCell(m_goldGrid, row, GcLoss, fmt(g.loss, 2), row != GoldNet);
        setCell(m_goldGrid, row, GcWeight, fmt(g.weight, wd), true);
        setCell(m_goldGrid, row, GcPrice, row == GoldNet ? QString() : fmt(g.price, 2), row != GoldNet);
        setCell(m_goldGrid, row, GcTotal, row == GoldNet ? QString() : fmt(g.total, cd), row != GoldNet);
    }

    // Lists.
    m_costTypeC->setCurrentIndex(r.CostType);
    m_priceTypeC->setCurrentIndex(r.PriceType);
    m_gPriceTypeC->setCurrentIndex(r.PriceType);
    // The three cost-currency combos share r.CostCur, so they agree whichever page the user edits.
    for (QComboBox *cc : {m_costCurC, m_gCostCurC, m_iCostCurC})
        cc->setCurrentIndex(r.CostCur);
    m_caratC->setCurrentIndex(r.Carat);
    m_gCaratC->setCurrentIndex(r.Carat);
    // The cost and retail boxes accept typing only under the Fixed rule, which is also the only
    // case in which takeFields reads them.
    m_costE->setReadOnly(r.CostType != int(CostRule::Fixed));
    m_retailE->setReadOnly(r.PriceType != int(CostRule::Fixed));

    // Gold page.
    const CardGoldPage &gp = c.goldPage;
    setNumber(m_gWeightE, gp.weight, wd);
    setNumber(m_gPriceE, gp.price, 2);
    setNumber(m_gLossE, gp.loss, 2);
    setNumber(m_gChargedE, gp.chargedWeight(), wd);
    setNumber(m_gGramWageE, gp.gramWage, 4);
    setNumber(m_gTotalWageE, gp.totalWage, cd);
    setNumber(m_gOthersE, gp.others, cd);
    setNumber(m_gRetailWageE, gp.retailWage, cd);
    setNumber(m_gRetailGramWageE, gp.retailGramWage, 4);
    // The loss and charged-weight rows appear only when the books' constants enable gold loss for
    // gold items.
    const bool lossShown = books().settings().block.goldLossForGoldItems();
    for (QWidget *w : {static_cast<QWidget *>(m_gLossE), static_cast<QWidget *>(m_gChargedE),
                       static_cast<QWidget *>(m_gLossL), static_cast<QWidget *>(m_gChargedL)})
        w->setVisible(lossShown);
    m_workerE->setAccount(r.GHWorkerSeq);
    m_wagePieceC->setChecked(r.WageType == 1);
    m_multiC->setChecked(r.Multi);
    // A multi-qty piece locks the weight, wage and others boxes, so takeFields reads back the
    // values shown here.
    for (QLineEdit *e : {m_gWeightE, m_gGramWageE, m_gTotalWageE, m_gOthersE})
        e->setReadOnly(r.Multi);
    const bool retailFixed = r.PriceType == int(CostRule::Fixed);
    m_gRetailWageE->setReadOnly(!retailFixed);
    m_gRetailGramWageE->setReadOnly(!retailFixed);

    // Information.
    m_packE->setItem(r.PackSeq);
    m_remarksE->setText(r.Remarks);
    m_detailsE->setPlainText(r.Details);
    m_inactiveC->setChecked(r.Inactive);
    m_unpostB->setVisible(c.unpostOffered());

    // State.
    m_makeDateE->setDate(dayOf(r.GHDate).isValid() ? dayOf(r.GHDate) : books().today());
    m_makeDateE->setReadOnly(r.GHEntry != 0);
    m_setDateE->setDate(dayOf(r.SetGemsDate).isValid() ? dayOf(r.SetGemsDate) : books().today());
    m_setDateE->setReadOnly(r.SetGemsEntry != 0);
    m_deletedC->setCurrentIndex(r.Deleted ? 1 : 0);
    // Deleted is editable only while Sold is, that is, after the Ctrl+Alt+Shift+F12 unlock.
    m_deletedC->setEnabled(m_soldC->isEnabled());
    m_delTypeC->setCurrentIndex(qBound(0, r.DelType, 3));
    m_inputDateE->setText(dayText(r.InputDate));
    m_deleteDateE->setText(dayText(r.DeleteDate));
    m_delNameE->setText(r.DelName);
    m_delTypeC->setVisible(!r.Deleted);
    m_delNameE->setVisible(!r.Deleted);
    m_soldC->setCurrentIndex(r.Sold ? 1 : 0);
    m_saleG->setVisible(!r.Sold && !r.Multi);
    showPicture();
    m_custE->setAccount(r.Cust);
    m_custNameE->setText(r.CustName);
    m_soldDateE->setText(dayText(r.Date));
    m_soldCurC->setCurrentIndex(r.SoldCur);
    // The sold price uses the decimals of the sale currency, and the local figure uses those of
    // currency 0.
    setNumber(m_soldPriceE, c.soldPriceShown, CurrencyDecimals(books(), r.SoldCur));
    setNumber(m_soldRateE, r.SoldRate, 4);
    setNumber(m_soldLocalE, c.soldPriceLocal, CurrencyDecimals(books(), 0));
    setNumber(m_stonePriceE, r.StonePrice, CurrencyDecimals(books(), r.SoldCur));
    m_filling = false;
    showFigures();
}

void TProductCardF::showFigures()
{
    // Writes only the computed figures, which is cheaper than showCard and leaves the lists and
    // visibility alone. It runs under m_filling because stone totals and label values go through
    // setCell.
    m_filling = true;
    const ProductCard &c = m_card;
    const TProdRec &r = c.rec;
    const int cd = costDecimals();
    const int wd = books().settings().workWeightDecimals();
    setNumber(m_dCountE, c.diamondCount, 0);
    setNumber(m_dWeightE, c.diamondWeight, wd);
    setNumber(m_dCostE, c.diamondCost, 3);
    setNumber(m_stonesCostE, c.stonesCost, 3);
    setNumber(m_costE, r.Cost, cd);
    setNumber(m_iCostE, r.Cost, cd);
    setNumber(m_rCostE, r.RCost, cd);
    setNumber(m_wholeE, c.wholePrice, cd);
    setNumber(m_retailE, r.Retail, cd);
    setNumber(m_iRetailE, r.Retail, cd);
    setNumber(m_percentE, c.percent, 2);
    setNumber(m_iPercentE, c.percent, 2);
    setNumber(m_localRetailE, c.localRetail, CurrencyDecimals(books(), 0));
    setNumber(m_gRetailE, c.goldPage.goldRetail, cd);
    setNumber(m_gPercentE, c.goldPage.percent, 2);
    setNumber(m_gRetailWageE, c.goldPage.retailWage, cd);
    setNumber(m_gRetailGramWageE, c.goldPage.retailGramWage, 4);
    const bool goldKind = r.isKind(TProdKind::pkGold);
    // A gold piece shows its gold-page price and weight on the main page; other kinds show the
    // main gold line's.
    setNumber(m_mainPriceE, goldKind ? c.goldPage.price : c.gold[GoldMain].price, 2);
    setNumber(m_mainWeightE, goldKind ? c.goldPage.weight : c.gold[GoldMain].weight, wd);
    // The retail price is blanked when the books' option hides it, unless a click on its label set
    // m_showRetail.
    const bool hideRetail = books().settings().block.option(OptionFlag::HideRetailPriceOnProductCard) && !m_showRetail;
    m_mainRetailE->setText(hideRetail ? QString() : fmt(c.mainRetail(), cd));
    // Only the totals of used stone lines are rewritten; the other cells keep what showCard put
    // there.
    for (int row = 0; row < kMaxProductStones && row < c.stones.size(); ++row)
        if (c.stones[row].line.used())
            setCell(m_stoneGrid, row, ScTotal, fmt(c.stones[row].total, 2), c.stoneEditable(row));

    // Groups beyond the fifth are not shown, and empty rows are blanked.
    const QVector<StoneGroup> groups = c.summaryGroups();
    for (int row = 0; row < 5; ++row) {
        const bool has = row < groups.size();
        setCell(m_summary, row, 0, has ? groups[row].printName : QString(), false);
        setCell(m_summary, row, 1, has ? QString::number(groups[row].qty) : QString(), false);
        setCell(m_summary, row, 2, has ? fmt(groups[row].weight, 2) : QString(), false);
        setCell(m_summary, row, 3, has ? fmt(groups[row].price, 2) : QString(), false);
        setCell(m_summary, row, 4, has ? groups[row].grade : QString(), false);
    }
    setNumber(m_countE, c.diamondCount, 0);
    setNumber(m_diamWeightE, c.diamondWeight, wd);
    const QStringList vars = c.labelTexts();
    // At most 19 values are written, one per variable row.
    for (int r2 = 0; r2 < 19 && r2 < vars.size(); ++r2)
        setCell(m_varGrid, r2, 2, vars[r2], false);
    m_filling = false;
}

void TProductCardF::takeFields()
{
    // Copies the editable widgets into m_card.rec and the gold page. A field tied to a rule is
    // read only when that rule lets the user type it: cost and retail under Fixed, dates while
    // unlocked, and sold, deleted and customer while the sold combo is enabled. Computed values
    // stay as the model has them.
    ProductCard &c = m_card;
    TProdRec &r = c.rec;
    r.Code = m_codeE->text().trimmed();
    r.Kind = m_kindC->currentIndex();
    // A watch stores Type 0 and uses WatchBrand instead; a type list with no selection gives -1.
    r.Type = r.Kind == int(TProdKind::pkWatch) ? 0 : (m_typeC->currentIndex() < 0 ? -1 : m_typeC->currentData().toInt());
    r.WatchBrand = m_brandC->currentData().toInt();
    r.Name = m_nameE->text();
    r.Name2 = m_name2E->text();
    r.BarCode = m_barCodeE->text().trimmed();
    r.Ref = m_refE->text();
    r.SN = m_snE->text();
    // A missing supplier account is stored as 0, and the same is done for the customer below.
    r.Supplier = qMax(0, m_supplierE->account());
    r.CostType = m_costTypeC->currentIndex();
    // A gold piece takes its price type and carat from the gold page's combos, other kinds from
    // the diamond page's. showCard sets both to the same value.
    r.PriceType = r.isKind(TProdKind::pkGold) ? m_gPriceTypeC->currentIndex() : m_priceTypeC->currentIndex();
    if (r.CostType == int(CostRule::Fixed))
        r.Cost = number(m_costE);
    if (r.PriceType == int(CostRule::Fixed))
        r.Retail = number(m_retailE);
    r.RCost = number(m_rCostE);
    r.Carat = r.isKind(TProdKind::pkGold) ? m_gCaratC->currentIndex() : m_caratC->currentIndex();
    CardGoldPage &gp = c.goldPage;
    gp.weight = number(m_gWeightE);
    gp.price = number(m_gPriceE);
    gp.loss = number(m_gLossE);
    gp.others = number(m_gOthersE);
    if (r.isKind(TProdKind::pkGold))
        c.expenses[ExHandcraft].account = qMax(0, m_workerE->account());
    r.WageType = m_wagePieceC->isChecked() ? 1 : 0;
    r.Multi = m_multiC->isChecked();
    r.PackSeq = m_packE->item();
    r.Remarks = m_remarksE->text();
    r.Details = m_detailsE->toPlainText();
    r.Inactive = m_inactiveC->isChecked();
    if (!m_makeDateE->isReadOnly())
        r.GHDate = toDateTimeDouble(m_makeDateE->date());
    if (!m_setDateE->isReadOnly())
        r.SetGemsDate = toDateTimeDouble(m_setDateE->date());
    if (m_soldC->isEnabled()) {
        r.Sold = m_soldC->currentIndex() == 1;
        r.Deleted = m_deletedC->currentIndex() == 1;
        r.Cust = qMax(0, m_custE->account());
    }
}

// ---- grid edits -------------------------------------------------------------

void TProductCardF::refigure()
{
    // The full cycle for edits that can change other fields or visibility: pull, recompute, then
    // redraw everything.
    takeFields();
    m_card.recalculate();
    showCard();
}

void TProductCardF::retailTyped(QLineEdit *field)
{
    if (m_filling)
        return;
    // The typed retail is stored and the percent is set to SafeDivide(Cost, Retail); cost 800 and
    // retail 1000 give 0.8. There is no takeFields and no recalculate, so only the figures are
    // redrawn.
    m_card.rec.Retail = number(field);
    m_card.setPercent(SafeDivide(m_card.rec.Cost, m_card.rec.Retail));
    showFigures();
}

void TProductCardF::stoneCellChanged(int row, int column)
{
    if (m_filling)
        return;
    ProductCard &c = m_card;
    if (column == ScItem) {
        // An item code is looked up as a diamond item. An unknown code shows an error and showCard
        // restores the cell from the model. An empty code passes seq 0 to setStoneItem.
        const QString code = m_stoneGrid->item(row, column)->text().trimmed();
        int seq = 0;
        if (!code.isEmpty()) {
            ItemRef found;
            int package = 0;
            if (lookupItemText(books(), TProdEditType::petDiamond, code, &found, &package) == ItemLookup::Found)
                seq = found.Seq;
        }
        if (seq == 0 && !code.isEmpty()) {
            prompt().error(t(QStringLiteral("Error in read record.")));
            showCard();
            return;
        }
        c.setStoneItem(row, seq);
    } else if (row < c.stones.size()) {
        const double v = cellNumber(m_stoneGrid, row, column);
        switch (column) {
        // The quantity is truncated, so 2.7 becomes 2.
        case ScQty: c.setStoneQty(row, int(v)); break;
        case ScWeight: c.setStoneWeight(row, v); break;
        case ScPrice: c.setStonePrice(row, v); break;
        case ScTotal: c.setStoneTotal(row, v); break;
        default: break;
        }
    }
    refigure();
}

void TProductCardF::expenseCellChanged(int row, int column)
{
    if (m_filling)
        return;
    const double v = cellNumber(m_exGrid, row, column);
    switch (column) {
    case EcAmount: m_card.setExpenseAmount(row, v); break;
    case EcRate: m_card.setExpenseRate(row, v); break;
    case EcTotal: m_card.setExpenseTotal(row, v); break;
    case EcAccount: {
        TAccRec acc;
        const QString text = m_exGrid->item(row, column)->text().trimmed();
        // Empty or unknown account text sets the account to 0 without an error, unlike an unknown
        // stone item code.
        m_card.expenses[row].account = text.isEmpty() || !lookupAccountText(books(), text, true, &acc) ? 0 : acc.Seq;
        break;
    }
    default: break;
    }
    refigure();
}

void TProductCardF::goldCellChanged(int row, int column)
{
    if (m_filling)
        return;
    const double v = cellNumber(m_goldGrid, row, column);
    switch (column) {
    case GcLoss: m_card.setGoldLoss(row, v); break;
    case GcWeight: m_card.setGoldWeight(row, v); break;
    case GcPrice: m_card.setGoldPrice(row, v); break;
    case GcTotal: m_card.setGoldTotal(row, v); break;
    default: break;
    }
    refigure();
}

// ---- the card protocol ------------------------------------------------------

QVariant TProductCardF::keyOnScreen() const { return m_codeE->text().trimmed(); }

QVariant TProductCardF::walkKey() const
{
    // CardIdx after UndCons: the shown piece's Sold, then its code.
    return QVariantList{m_card.rec.Sold, keyOnScreen()};
}

// Nothing is cleared here, because setDefaults starts a new card and showCard rewrites every
// widget.
void TProductCardF::clearFields() {}

void TProductCardF::setDefaults()
{
    if (!m_codeE->text().isNull())
        takeFields();
    // startNew resets the model, and showCard then rewrites every widget from it.
    m_card.startNew();
    showCard();
}

void TProductCardF::readRecord(const CardRecord &record)
{
    // The piece is loaded by the record's Seq through the model, not from the record's own fields.
    // On failure, the error is shown and the card is redrawn with whatever the model holds.
    if (!m_card.load(record.asInt(QStringLiteral("Seq"))))
        prompt().error(t(QStringLiteral("Error in read record.")));
    showCard();
}

bool TProductCardF::writeRecord(CardRecord &record)
{
    Q_UNUSED(record);
    return false; // stored through the card's own store
}

// Brings the card forward. An empty code starts a new record; otherwise codeLeft loads the code.
// With GeneralPageIsDefault, and only while the main page is current, it moves to the kind's page:
// the gold page for gold, information for template, main for product, and the diamond page
// otherwise, provided that tab is visible.
bool TProductCardF::showWithCode(const QString &code)
{
    show();
    raise();
    activateWindow();
    if (code.isEmpty()) {
        newRecord();
        return true;
    }
    m_codeE->setText(code);
    codeLeft();
    if (books().settings().block.option(OptionFlag::GeneralPageIsDefault) && m_pages->currentWidget() == m_mainPage) {
        const int kind = m_card.rec.Kind;
        QWidget *page = kind == int(TProdKind::pkGold)       ? m_goldPage
                        : kind == int(TProdKind::pkTemplate) ? m_infoPage
                        : kind == int(TProdKind::pkProduct)  ? m_mainPage
                                                             : m_diamondPage;
        if (m_pages->isTabVisible(m_pages->indexOf(page)))
            m_pages->setCurrentWidget(page);
    }
    return true;
}

void TProductCardF::codeLeft()
{
    const QString code = m_codeE->text().trimmed();
    if (code.isEmpty())
        return;
    // showKey loads a stored code through TCardForm. The rest handles a code that is not stored.
    if (showKey(code))
        return;
    // Not stored: keep the typed code on a new card, or keep the data.
    if (books().settings().block.option(OptionFlag::ClearProductCardOnUnavailableItem) && m_card.hasLoaded()) {
        m_card.startNew();
        m_card.rec.Code = code;
        showCard();
    } else if (m_card.hasLoaded()) {
        takeFields();
        const TProdRec kept = m_card.rec;
        m_card.startNew();
        m_card.rec = kept;
        m_card.rec.Seq = 0;
        showCard();
    }
}

bool TProductCardF::store(bool modify)
{
    takeFields();
    // Modify is refused while both the stored and the shown record are read-only. Double-clicking
    // the Read Only label clears the shown flag, and the next modify goes ahead.
    if (modify && m_card.loaded().ReadOnly && m_card.rec.ReadOnly) {
        prompt().error(t(QString::fromLatin1(kNoPermissionText)));
        return false;
    }
    // On failure, the card is redrawn from the model, which holds the pulled fields.
    if (!m_card.store(modify)) {
        showCard();
        return false;
    }
    if (books().settings().block.option(OptionFlag::PrintBarcodeAfterSave)
        && prompt().question(t(QStringLiteral("Do you want to print barcode?.")))) {
        // The piece is reloaded before printing so that labelTexts comes from the record as
        // stored.
        m_card.load(m_card.rec.Seq);
        printLabel();
    }
    // After every successful store the card starts new, with focus in the code box.
    m_card.startNew();
    showCard();
    m_codeE->setFocus();
    return true;
}

bool TProductCardF::addRecord() { return store(false); }

bool TProductCardF::modifyRecord()
{
    // Modify needs a loaded piece; otherwise nothing is stored and false is returned.
    if (!m_card.hasLoaded())
        return false;
    return store(true);
}

bool TProductCardF::deleteRecord()
{
    if (!m_card.hasLoaded())
        return false;
    // Deletion uses the loaded Seq, so a card that was never stored cannot be deleted.
    if (!DeleteProductCard(books(), m_card.loaded().Seq))
        return false;
    m_card.startNew();
    showCard();
    return true;
}

bool TProductCardF::checkPendingChanges()
{
    // No change lets the caller go on, and Cancel stops it. Yes stores the card (as a modify when
    // a piece is loaded) and goes on only if that succeeds. No reloads the stored piece, or keeps
    // the new card, and goes on.
    takeFields();
    if (!m_card.changed())
        return true;
    const Prompt::Answer a = prompt().choice(t(QStringLiteral("Are you sure you want to save changes")));
    if (a == Prompt::Answer::Cancel)
        return false;
    if (a == Prompt::Answer::Yes)
        return store(m_card.hasLoaded());
    if (m_card.hasLoaded())
        m_card.load(m_card.loaded().Seq);
    showCard();
    return true;
}

// ---- commands -----------------------------------------------------------------

void TProductCardF::autoCode()
{
    takeFields();
    QString code;
    // Kind, type, loaded Seq and current code go to AutoProductCode. The code box changes only
    // when it returns true.
    if (AutoProductCode(books(), m_card.rec.Kind, m_card.rec.Type, m_card.loaded().Seq, m_codeE->text().trimmed(),
                        &code)) {
        m_codeE->setText(code);
        m_card.rec.Code = code;
    }
}

void TProductCardF::nextBarcode()
{
    // Reached by F7 in the barcode or reference box: it fills in the next barcode for today and
    // moves focus there.
    m_barCodeE->setText(NextBarcode(books(), books().today()));
    m_barCodeE->setFocus();
}

void TProductCardF::findSerial()
{
    // Runs only on a new card. F3 in the S/N box loads the piece with that serial, and seq 0 means
    // none was found.
    if (m_card.hasLoaded())
        return;
    const int seq = ProductBySerial(books(), m_snE->text());
    if (seq != 0 && m_card.load(seq))
        showCard();
}

void TProductCardF::showPicture()
{
    // A loaded piece uses its stored code, a new card the typed code. m_picture keeps the full
    // image for the preview, while the label shows it scaled to its size less 4 pixels.
    const QString code = m_card.hasLoaded() ? m_card.loaded().Code : m_codeE->text().trimmed();
    ProductPictures pictures(books(), shell().programFolder);
    m_picture = code.isEmpty() ? QImage() : pictures.load(m_card.loaded().Seq, code).image;
    if (m_picture.isNull()) {
        m_pictureL->clear();
        return;
    }
    m_pictureL->setPixmap(QPixmap::fromImage(
        m_picture.scaled(m_pictureL->size() - QSize(4, 4), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

void TProductCardF::pictureMenu(const QPoint &at)
{
    QMenu menu(this);
    const QString code = m_codeE->text().trimmed();
    QAction *change = menu.addAction(t(QStringLiteral("Change Picture")));
    // Change needs a code and Delete needs a loaded piece. Refresh, Change and Delete all end by
    // showing the picture again, and closing the menu with no choice returns without redrawing.
    change->setEnabled(!code.isEmpty());
    QAction *refresh = menu.addAction(t(QStringLiteral("Refresh")));
    QAction *remove = menu.addAction(t(QStringLiteral("Delete Picture")));
    remove->setEnabled(m_card.hasLoaded());
    QAction *chosen = menu.exec(m_pictureL->mapToGlobal(at));
    ProductPictures pictures(books(), shell().programFolder);
    if (chosen == change) {
        const QString file = QFileDialog::getOpenFileName(this, t(QStringLiteral("Open Picture")), QString(),
                                                          t(QStringLiteral("JPEG Image File")) + QStringLiteral(" (*.jpg)"));
        if (!file.isEmpty())
            pictures.change(m_card.loaded().Seq, code, file);
    } else if (chosen == remove) {
        pictures.remove(m_card.loaded().Seq, m_card.loaded().Code);
    } else if (chosen != refresh) {
        return;
    }
    showPicture();
}

void TProductCardF::unpost()
{
    takeFields();
    // The card is redrawn only when the model reports that the unpost was done.
    if (m_card.unpost())
        showCard();
}

void TProductCardF::printLabel()
{
    // Needs a template path. A new path is saved to settings so the next card starts with it. The
    // label is filled from labelTexts and the barcode, and any failure shows the label's error.
    const QString file = m_templateE->text().trimmed();
    if (file.isEmpty()) {
        prompt().error(t(QStringLiteral("Please fill template file.")));
        return;
    }
    // The last template chosen is offered next time.
    Settings &settings = books().settings();
    if (settings.BarcodeTemplate != file) {
        settings.BarcodeTemplate = file;
        books().saveSettings();
    }
    Label label([this](const QString &text) { return t(text); });
    if (!label.loadTemplate(file) || !label.fill(m_card.labelTexts(), m_card.rec.BarCode)) {
        prompt().error(label.error());
        return;
    }
    QPrinter printer(QPrinter::HighResolution);
    const QSizeF size = label.sizeMm();
    printer.setPageSize(QPageSize(size, QPageSize::Millimeter));
    // The page takes the label's size in millimetres and is landscape when the label is wider than
    // tall or square. For example, 50×25 mm is landscape and 25×50 mm is portrait.
    printer.setPageOrientation(size.width() >= size.height() ? QPageLayout::Landscape : QPageLayout::Portrait);
    printer.setPageSize(QPageSize(size, QPageSize::Millimeter));
    printer.setFullPage(true);
    // Paints across the whole page, in device pixels at the printer's resolution, so the label
    // fills the page.
    auto paint = [&label](QPrinter *p) {
        QPainter painter(p);
        label.paint(painter, QRectF(QPointF(0, 0), p->pageLayout().fullRectPixels(p->resolution()).size()));
    };
    // Display Print shows a preview and stops there; otherwise an unchecked Print means nothing is
    // printed.
    if (m_displayPrintC->isChecked()) {
        QPrintPreviewDialog preview(&printer, this);
        connect(&preview, &QPrintPreviewDialog::paintRequested, this, paint);
        preview.exec();
        return;
    }
    if (!m_printC->isChecked())
        return;
    QPrintDialog dialog(&printer, this);
    if (dialog.exec() == QDialog::Accepted)
        paint(&printer);
}

void TProductCardF::keyPressEvent(QKeyEvent *event)
{
    // Ctrl navigation keys are handled first. F7 and F3 act only while their own boxes have focus;
    // otherwise the key passes on to TCardForm.
    if (navigationKey(event, Qt::ControlModifier))
        return;
    if (event->key() == Qt::Key_F9) {
        m_codeE->setFocus();
        m_codeE->selectAll();
        return;
    }
    if (event->key() == Qt::Key_F7 && (m_barCodeE->hasFocus() || m_refE->hasFocus())) {
        nextBarcode();
        return;
    }
    if (event->key() == Qt::Key_F3 && m_snE->hasFocus()) {
        findSerial();
        return;
    }
    // Ctrl+Alt+Shift+F12 unlocks the sale fields and the Deleted combo. takeFields then reads
    // Sold, Deleted and the customer, and Unpost is hidden.
    if (event->key() == Qt::Key_F12
        && event->modifiers() == (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier)) {
        m_soldC->setEnabled(true);
        m_deletedC->setEnabled(true);
        m_custE->setEnabled(true);
        m_custNameE->setReadOnly(false);
        m_soldDateE->setReadOnly(false);
        m_soldPriceE->setReadOnly(false);
        m_unpostB->hide();
        return;
    }
    TCardForm::keyPressEvent(event);
}

bool TProductCardF::eventFilter(QObject *watched, QEvent *event)
{
    // A double-click clears ReadOnly and SoldLock only in the model; they are stored by the next
    // modify.
    if (watched == m_readOnlyL && event->type() == QEvent::MouseButtonDblClick) {
        // Stored by the next Modify.
        m_card.rec.ReadOnly = false;
        m_card.rec.SoldLock = false;
        m_readOnlyL->hide();
        return true;
    }
    if (watched == m_pictureL && event->type() == QEvent::MouseButtonDblClick) {
        // A double-click opens the full image; for a null picture, showPicturePreview opens
        // nothing.
        showPicturePreview(shell(), m_picture, this);
        return true;
    }
    if (watched == m_mainRetailL && event->type() == QEvent::MouseButtonPress) {
        m_showRetail = !m_showRetail;
        showFigures();
        return true;
    }
    return TCardForm::eventFilter(watched, event);
}

void TProductCardF::closeEvent(QCloseEvent *event)
{
    // A cancelled save prompt keeps the window open. Otherwise the card is only hidden, so
    // openProductCard can reuse it.
    if (!checkPendingChanges()) {
        event->ignore();
        return;
    }
    event->accept();
    hide();
}

// ---- opening ---------------------------------------------------------------------

TProductCardF *openProductCard(Shell &shell, const QString &code)
{
    // Reuses the first hidden card among the main window's direct children. A new card is made
    // only while fewer than kMaxVisibleCards are visible. For example, with ten visible and none
    // hidden, the error is shown and nullptr is returned.
    if (!shell.books.isOpen() || !shell.books.hasRight(right::ProductCard))
        return nullptr;
    QWidget *owner = shell.mainWindow;
    TProductCardF *card = nullptr;
    int visible = 0;
    if (owner) {
        for (TProductCardF *c : owner->findChildren<TProductCardF *>(QString(), Qt::FindDirectChildrenOnly)) {
            if (c->isVisible())
                ++visible;
            else if (!card)
                card = c;
        }
    }
    if (!card) {
        if (visible >= kMaxVisibleCards) {
            shell.prompt().error(shell.tr(QStringLiteral("It's not allowed to open more than 10 product cards.")));
            return nullptr;
        }
        card = new TProductCardF(shell, owner);
        card->setWindowFlag(Qt::Window);
    }
    card->showWithCode(code);
    return card;
}

void prepareProductCard(Shell &shell)
{
    // Makes one hidden card ahead of time, only when the main window has none, so the first
    // openProductCard reuses it.
    if (!shell.mainWindow || !shell.books.isOpen() || !shell.books.hasRight(right::ProductCard))
        return;
    if (!shell.mainWindow->findChildren<TProductCardF *>(QString(), Qt::FindDirectChildrenOnly).isEmpty())
        return;
    auto *card = new TProductCardF(shell, shell.mainWindow);
    card->setWindowFlag(Qt::Window);
    card->hide();
}

void registerProductWindows(Shell &shell)
{
    // A product-card document opens a card using its key as the product code.
    SetDocumentOpener(shell.books, DocumentKind::ProductCard,
                      [&shell](const QVariant &key) { openProductCard(shell, key.toString()); });
}

} // namespace orv
