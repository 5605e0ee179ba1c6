/*
 * The metal card form, built on TStockCardForm over FileDmd rows keyed by Code. It lays out four
 * tabs, shows a TDiamondRec read by seq, gathers the widgets back into a record, saves through
 * StoreItemCard and deletes through DeleteItemCard. m_loaded holds the shared state: show sets it,
 * gather starts from it so fields the widgets do not write keep their read values, and clearFields
 * resets it. The widgets of the identification page are collected in m_notes; they are registered
 * as fields, cleared on every show and never gathered. The constructor runs build, then
 * applyLanguage, then fillLists.
 */
#include "DiamondCardF.h"

#include "accounts/Inquiry.h"
#include "posting/Numbers.h"
#include "posting/StockCardStore.h"
#include "posting/StockCards.h"
#include "products/StockCardDelete.h"
#include "products/StockCardRules.h"
#include "shell/Rights.h"
#include "shell/ui/FormStyle.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QVBoxLayout>

namespace orv {

namespace {

// Only the clarity, colour and certificate lists pass untranslated as true; their items are tagged
// with kTagUntranslatedItems.
QComboBox *listOf(QWidget *parent, const char *name, const QStringList &items, bool untranslated)
{
    auto *c = new QComboBox(parent);
    c->setObjectName(QString::fromLatin1(name));
    c->addItems(items);
    if (untranslated)
        style::setTag(c, style::kTagUntranslatedItems);
    return c;
}

// A drop-down of the user's own texts.
QComboBox *textList(QWidget *parent, const char *name)
{
    // NoInsert keeps Enter from adding the typed text as an item; remember adds it instead. Typed
    // text is limited to 50 characters.
    auto *c = new QComboBox(parent);
    c->setObjectName(QString::fromLatin1(name));
    c->setEditable(true);
    c->setInsertPolicy(QComboBox::NoInsert);
    c->lineEdit()->setMaxLength(50);
    return c;
}

// The trimmed text is added once, matched with exact case. addItem can replace the edit text of an
// empty list, so the text as typed is put back afterwards. For example, "  Italy " adds "Italy"
// and still shows "  Italy ". The items live only as long as the form.
void remember(QComboBox *c)
{
    const QString text = c->currentText().trimmed();
    if (!text.isEmpty() && c->findText(text, Qt::MatchFixedString | Qt::MatchCaseSensitive) < 0) {
        const QString shown = c->currentText();
        c->addItem(text);
        c->setEditText(shown);
    }
}

} // namespace

TDiamondCardF::TDiamondCardF(Shell &shell, QWidget *parent)
    : TStockCardForm(shell,
                     CardSpec{QStringLiteral("FileDmd"), QStringLiteral("Code"), QStringLiteral("CodeIdx"),
                              right::DiamondCard, QStringLiteral("Please fill code"),
                              QStringLiteral("Duplicated record !")},
                     parent)
{
    setObjectName(QStringLiteral("DiamondCardF"));
    setWindowTitle(QStringLiteral("Metal Card"));
    build();
    applyLanguage();
    // The shapes are the folder's own names: filled once the captions are translated.
    fillLists();
}

TDiamondCardF::~TDiamondCardF() = default;

void TDiamondCardF::build()
{
    m_pages = new QTabWidget(content());
    m_pages->setObjectName(QStringLiteral("PagesT"));
    auto *outer = new QVBoxLayout(content());
    outer->setContentsMargins(6, 6, 6, 6);
    outer->addWidget(m_pages);
    m_pages->addTab(buildMain(), QStringLiteral("Main"));
    m_pages->addTab(buildDescription(), QStringLiteral("Description"));
    m_pages->addTab(buildIdentification(), QStringLiteral("Diamond Identification"));
    m_commentE = new QPlainTextEdit(m_pages);
    m_commentE->setObjectName(QStringLiteral("CommentE"));
    m_pages->addTab(m_commentE, QStringLiteral("Comment"));

    // Registers the main and description fields with the base form. Clarity, colour and the print
    // shape come from buildIdentification, so this loop must run after the tabs are built.
    for (QWidget *w : std::initializer_list<QWidget *>{
             codeE(), m_nameE, m_name2E, m_shapeC, m_priceE, m_classC, m_printNameE, m_remarksE, m_curE, m_inactiveC,
             m_descE, m_sourceC, m_brandC, m_clearanceC, m_customerPriceE, m_printBrandC, m_barcodeE, m_clarityC,
             m_colorC, m_printTypeC})
        addField(w);
    setKeyWidget(codeE());
    // m_notes is filled only while buildIdentification runs, so these fields are registered after
    // the key widget and only once the pages exist.
    for (QWidget *w : std::as_const(m_notes))
        addField(w);

    // The total follows both the carat price and the current balance as either one changes.
    connect(m_priceE, &QDoubleSpinBox::valueChanged, this, &TDiamondCardF::showTotal);
    connect(m_curE, &QDoubleSpinBox::valueChanged, this, &TDiamondCardF::showTotal);
    for (QComboBox *c : {m_sourceC, m_brandC, m_clearanceC})
        connect(c->lineEdit(), &QLineEdit::editingFinished, this, [c] { remember(c); });
    resize(700, 430);
}

QWidget *TDiamondCardF::buildMain()
{
    auto *page = new QWidget(m_pages);
    page->setObjectName(QStringLiteral("MainP"));
    auto *grid = new QGridLayout(page);
    auto label = [page](const char *text) { return new QLabel(QString::fromLatin1(text), page); };

    QLineEdit *code = makeCodeEdit(page);
    m_nameE = new QLineEdit(page);
    m_nameE->setObjectName(QStringLiteral("NameE"));
    m_nameE->setMaxLength(50);
    m_name2E = new QLineEdit(page);
    m_name2E->setObjectName(QStringLiteral("Name2E"));
    m_name2E->setMaxLength(50);
    m_name2E->setLayoutDirection(Qt::RightToLeft);
    style::setTag(m_name2E, style::kTagOwnAlignment);
    m_shapeC = new QComboBox(page);
    m_shapeC->setObjectName(QStringLiteral("ShapeC"));
    // The carat price uses the decimals of the metal currency setting; the customer price further
    // down uses those of currency 0.
    m_priceE = numberBox(page, CurrencyDecimals(books(), books().settings().DiamCur));
    m_priceE->setObjectName(QStringLiteral("PriceE"));
    m_totalE = readOnlyNumber(page);
    m_totalE->setObjectName(QStringLiteral("TotalE"));
    m_classC = listOf(page, "ClassC", itemClassNames(), false);
    m_printNameE = new QLineEdit(page);
    m_printNameE->setObjectName(QStringLiteral("PrintNameE"));
    // The print name is limited to 9 characters.
    m_printNameE->setMaxLength(9);
    m_remarksE = new QLineEdit(page);
    m_remarksE->setObjectName(QStringLiteral("RemarksE"));
    m_remarksE->setMaxLength(254);
    m_inactiveC = new QCheckBox(QStringLiteral("Inacti&ve"), page);
    m_inactiveC->setObjectName(QStringLiteral("InactiveC"));

    auto *balanceG = new QGroupBox(QStringLiteral("Balance"), page);
    balanceG->setObjectName(QStringLiteral("BalanceG"));
    auto *bl = new QGridLayout(balanceG);
    m_begE = readOnlyNumber(balanceG);
    m_begE->setObjectName(QStringLiteral("BeginningE"));
    // A negative weight decimals setting is clamped to 0. The wide range lets the current balance
    // be negative.
    m_curE = numberBox(balanceG, std::max(0, books().settings().workWeightDecimals()));
    m_curE->setObjectName(QStringLiteral("CurrentE"));
    m_curE->setRange(-999999999, 999999999);
    bl->addWidget(new QLabel(QStringLiteral("Beginning :"), balanceG), 0, 0);
    bl->addWidget(m_begE, 0, 1);
    bl->addWidget(new QLabel(QStringLiteral("Current :"), balanceG), 1, 0);
    bl->addWidget(m_curE, 1, 1);

    int r = 0;
    grid->addWidget(label("Code :"), r, 0);
    grid->addWidget(code, r, 1);
    grid->addWidget(label("Class :"), r, 2);
    grid->addWidget(m_classC, r++, 3);
    grid->addWidget(label("Description :"), r, 0);
    grid->addWidget(m_nameE, r++, 1, 1, 3);
    grid->addWidget(m_name2E, r++, 1, 1, 3);
    grid->addWidget(label("Shape :"), r, 0);
    grid->addWidget(m_shapeC, r, 1);
    grid->addWidget(label("Print Name :"), r, 2);
    grid->addWidget(m_printNameE, r++, 3);
    grid->addWidget(label("Carat Price :"), r, 0);
    grid->addWidget(m_priceE, r, 1);
    grid->addWidget(label("Total :"), r, 2);
    grid->addWidget(m_totalE, r++, 3);
    grid->addWidget(label("Remarks :"), r, 0);
    grid->addWidget(m_remarksE, r++, 1, 1, 3);
    grid->addWidget(balanceG, r, 0, 1, 2);
    grid->addWidget(m_inactiveC, r++, 3, Qt::AlignTop);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    grid->setRowStretch(r, 1);
    return page;
}

QWidget *TDiamondCardF::buildDescription()
{
    auto *page = new QWidget(m_pages);
    page->setObjectName(QStringLiteral("DescriptionP"));
    auto *grid = new QGridLayout(page);
    auto label = [page](const char *text) { return new QLabel(QString::fromLatin1(text), page); };

    m_descE = new QPlainTextEdit(page);
    m_descE->setObjectName(QStringLiteral("DescriptionE"));
    m_descE->setMaximumHeight(70);
    m_sourceC = textList(page, "SourceC");
    m_brandC = textList(page, "BrandC");
    m_clearanceC = textList(page, "ClearanceC");
    m_lastPriceE = readOnlyNumber(page);
    m_lastPriceE->setObjectName(QStringLiteral("LastPriceE"));
    m_curNameE = new QLineEdit(page);
    m_curNameE->setObjectName(QStringLiteral("CurrencyE"));
    m_curNameE->setReadOnly(true);
    m_curNameE->setFocusPolicy(Qt::NoFocus);
    m_localPriceE = readOnlyNumber(page);
    m_localPriceE->setObjectName(QStringLiteral("LocalPriceE"));
    m_customerPriceE = numberBox(page, CurrencyDecimals(books(), 0));
    m_customerPriceE->setObjectName(QStringLiteral("CustomerPriceE"));
    m_printBrandC = new QCheckBox(QStringLiteral("Print Brand"), page);
    m_printBrandC->setObjectName(QStringLiteral("PrintBrandC"));
    m_barcodeE = new QLineEdit(page);
    m_barcodeE->setObjectName(QStringLiteral("BarcodeE"));
    // FileItemDetails keeps 25 characters: a longer one would be cut when stored.
    m_barcodeE->setMaxLength(25);
    style::setTag(m_barcodeE, style::kTagLeftToRight1);
    m_supplierE = new QLineEdit(page);
    m_supplierE->setObjectName(QStringLiteral("SupplierE"));
    m_supplierE->setReadOnly(true);
    m_supplierE->setFocusPolicy(Qt::NoFocus);

    auto *currencyBox = new QHBoxLayout;
    currencyBox->setSpacing(4);
    currencyBox->addWidget(m_curNameE, 1);
    currencyBox->addWidget(m_localPriceE, 1);

    int r = 0;
    QLabel *descL = label("Description :");
    grid->addWidget(descL, r, 0, Qt::AlignTop);
    grid->addWidget(m_descE, r++, 1, 1, 3);
    grid->addWidget(label("Source :"), r, 0);
    grid->addWidget(m_sourceC, r, 1);
    grid->addWidget(label("Brand :"), r, 2);
    grid->addWidget(m_brandC, r++, 3);
    grid->addWidget(label("Clearance Number :"), r, 0);
    grid->addWidget(m_clearanceC, r, 1);
    grid->addWidget(label("Barcode :"), r, 2);
    grid->addWidget(m_barcodeE, r++, 3);
    grid->addWidget(label("Last Purchase Price :"), r, 0);
    grid->addWidget(m_lastPriceE, r, 1);
    grid->addWidget(label("Currency :"), r, 2);
    grid->addLayout(currencyBox, r++, 3);
    grid->addWidget(label("Customer Price :"), r, 0);
    grid->addWidget(m_customerPriceE, r, 1);
    grid->addWidget(m_printBrandC, r++, 3);
    grid->addWidget(label("Supplier :"), r, 0);
    grid->addWidget(m_supplierE, r++, 1, 1, 3);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    grid->setRowStretch(r, 1);
    return page;
}

QWidget *TDiamondCardF::buildIdentification()
{
    auto *page = new QWidget(m_pages);
    page->setObjectName(QStringLiteral("IdentificationP"));
    auto *grid = new QGridLayout(page);
    auto label = [page](const char *text) { return new QLabel(QString::fromLatin1(text), page); };
    auto note = [this, page](const char *name) {
        auto *e = new QLineEdit(page);
        e->setObjectName(QString::fromLatin1(name));
        m_notes << e;
        return e;
    };
    auto measure = [this, page](const char *name) {
        // Every measurement box has 2 decimals.
        QDoubleSpinBox *s = numberBox(page, 2);
        s->setObjectName(QString::fromLatin1(name));
        m_notes << s;
        return s;
    };
    auto grades = [this, page](const char *name, const QStringList &items, bool untranslated) {
        QComboBox *c = listOf(page, name, items, untranslated);
        m_notes << c;
        return c;
    };

    m_clarityC = listOf(page, "ClarityC", clarityNames(), true);
    m_colorC = listOf(page, "ColorC", colourNames(), true);
    m_printTypeC = listOf(page, "PrintTypeC", itemShapeNames(), false);
    // Braced initialisers are evaluated in order, so m_notes receives WeightE, ProportionE,
    // DepthE, MeasurementsE, PolishC, CertificateC, SymmetryC and the rest in table order. The
    // three lists created above are stored fields, not notes.
    const struct {
        const char *left;
        QWidget *leftField;
        const char *right;
        QWidget *rightField;
    } rows[] = {
        {"Clarity :", m_clarityC, "Weight :", measure("WeightE")},
        {"Color :", m_colorC, "Proportion :", note("ProportionE")},
        {"Shape :", m_printTypeC, "Depth :", measure("DepthE")},
        {"Measurements :", note("MeasurementsE"), "Polish :", grades("PolishC", polishGradeNames(), false)},
        {"Certificate :", grades("CertificateC", certificateLabNames(), true), "Symmetry :",
         grades("SymmetryC", polishGradeNames(), false)},
        {"Fluorescence :", note("FluorescenceE"), "Girdle :", note("GirdleE")},
        {"Culet :", note("CuletE"), "Table :", measure("TableE")},
        {"Crown :", measure("CrownE"), "Price :", measure("IdPriceE")},
    };
    int r = 0;
    for (const auto &row : rows) {
        grid->addWidget(label(row.left), r, 0);
        grid->addWidget(row.leftField, r, 1);
        grid->addWidget(label(row.right), r, 2);
        grid->addWidget(row.rightField, r++, 3);
    }
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    grid->setRowStretch(r, 1);
    return page;
}

void TDiamondCardF::fillLists()
{
    // A blank first item with data 0 shows a record whose Type is 0, or whose Type is a shape no
    // longer in the table.
    m_shapeC->addItem(QString(), 0);
    for (const NamedChoice &c : ShapeChoices(books()))
        m_shapeC->addItem(c.Name, c.Seq);
}

void TDiamondCardF::clearNotes()
{
    for (QWidget *w : std::as_const(m_notes)) {
        // Lists whose first item is empty (certificate) go back to that item. Polish and symmetry,
        // whose first item is "Poor", go to no selection (-1) rather than to a grade.
        if (auto *c = qobject_cast<QComboBox *>(w))
            c->setCurrentIndex(c->itemText(0).isEmpty() ? 0 : -1);
        else
            clearField(w);
    }
}

void TDiamondCardF::clearFields()
{
    TStockCardForm::clearFields();
    m_commentE->clear();
    // Without this reset, a save after clearing would carry the hidden fields of the previously
    // shown record.
    m_loaded = TDiamondRec();
}

void TDiamondCardF::setDefaults()
{
    // Showing an empty record also resets m_loaded and recomputes the total; New then opens on the
    // Main page.
    show(TDiamondRec());
    m_pages->setCurrentIndex(0);
}

void TDiamondCardF::readRecord(const CardRecord &record)
{
    TDiamondRec d;
    // When the read fails, the widgets keep what they showed before.
    if (ReadDiamond(books(), record.asInt(QStringLiteral("Seq")), &d))
        show(d);
}

bool TDiamondCardF::writeRecord(CardRecord &)
{
    // Returning false declines the base form's own write; saving goes through storeShown.
    return false; // saves go through StoreItemCard
}

void TDiamondCardF::show(const TDiamondRec &d)
{
    m_loaded = d;
    const Settings &s = books().settings();
    const int wd = std::max(0, s.workWeightDecimals());
    codeE()->setText(d.Code);
    m_nameE->setText(d.Name);
    m_name2E->setText(d.Name2);
    // A shape seq that the list lacks gives -1 from findData, which is shown as the blank first
    // item.
    m_shapeC->setCurrentIndex(std::max(0, m_shapeC->findData(d.Type)));
    m_priceE->setValue(d.Price);
    // A class index outside the list shows the first class; pick below applies the same rule to
    // clarity, colour and print shape.
    m_classC->setCurrentIndex(d.Class >= 0 && d.Class < m_classC->count() ? d.Class : 0);
    m_printNameE->setText(d.PrintName);
    m_remarksE->setText(d.Remarks);
    m_inactiveC->setChecked(d.Inactive);
    m_begE->setText(number(d.BegBal, wd));
    m_curE->setValue(d.CurBal);
    m_descE->setPlainText(d.Description);
    m_sourceC->setEditText(d.Source);
    m_brandC->setEditText(d.Brand);
    m_clearanceC->setEditText(d.Clearance);
    m_lastPriceE->setText(number(d.LastPurchasePrice, CurrencyDecimals(books(), d.Cur)));
    m_curNameE->setText(s.block.currencyName(d.Cur));
    m_localPriceE->setText(number(LocalLastPurchasePrice(books(), d), CurrencyDecimals(books(), 0)));
    // The local price is shown only when the purchase currency is not currency 0.
    m_localPriceE->setVisible(d.Cur != 0);
    m_customerPriceE->setValue(d.CustomerPrice);
    m_printBrandC->setChecked(d.PrintBrand);
    m_barcodeE->setText(d.Barcode);
    // A supplier of 0 shows an empty field.
    m_supplierE->setText(d.Supplier != 0 ? accountDisplayText(books(), d.Supplier, true, false) : QString());
    auto pick = [](QComboBox *c, int i) { c->setCurrentIndex(i >= 0 && i < c->count() ? i : 0); };
    pick(m_clarityC, d.Clarity);
    pick(m_colorC, d.Color);
    pick(m_printTypeC, d.PrintType);
    // The notes belong to no field of TDiamondRec, so every record shows them empty.
    clearNotes();
    // Called directly because setValue emits no signal when the value does not change, and the
    // total would otherwise go stale.
    showTotal();
}

void TDiamondCardF::showTotal()
{
    // Carat price times current balance, with the price's decimals; for example, 250 × 4 shows
    // 1000.
    m_totalE->setText(number(m_priceE->value() * m_curE->value(), m_priceE->decimals()));
}

void TDiamondCardF::rememberTexts()
{
    for (QComboBox *c : {m_sourceC, m_brandC, m_clearanceC})
        remember(c);
}

TDiamondRec TDiamondCardF::gather() const
{
    // Fields not written below (BegBal, CurBal, LastPurchasePrice, Cur, Supplier) keep the values
    // show read.
    TDiamondRec d = m_loaded;
    d.Seq = currentSeq();
    d.Code = codeE()->text().trimmed();
    d.Name = m_nameE->text();
    d.Name2 = m_name2E->text();
    // A shape the list no longer holds stays as read.
    if (m_shapeC->currentIndex() > 0 || m_shapeC->findData(m_loaded.Type) >= 0)
        d.Type = m_shapeC->currentData().toInt();
    d.Price = typedOr(m_priceE, m_loaded.Price);
    d.Class = std::max(0, m_classC->currentIndex());
    d.PrintName = m_printNameE->text();
    d.Remarks = m_remarksE->text();
    d.Inactive = m_inactiveC->isChecked();
    // The description is cut to 254 characters.
    d.Description = m_descE->toPlainText().left(254);
    d.Source = m_sourceC->currentText();
    d.Brand = m_brandC->currentText();
    d.Clearance = m_clearanceC->currentText();
    d.CustomerPrice = typedOr(m_customerPriceE, m_loaded.CustomerPrice);
    d.PrintBrand = m_printBrandC->isChecked();
    d.Barcode = m_barcodeE->text();
    d.Clarity = std::max(0, m_clarityC->currentIndex());
    d.Color = std::max(0, m_colorC->currentIndex());
    d.PrintType = std::max(0, m_printTypeC->currentIndex());
    return d;
}

bool TDiamondCardF::storeShown(bool modify)
{
    // Runs before gather so the typed texts join their lists; gather reads currentText, which this
    // does not change.
    rememberTexts();
    TDiamondRec d = gather();
    return StoreItemCard(books(), d, modify);
}

bool TDiamondCardF::deleteStored(int seq)
{
    return DeleteItemCard(books(), seq);
}

bool TDiamondCardF::differsFromStored()
{
    TDiamondRec stored = m_loaded;
    // The stored record is read again, so a change another station saved is compared too. An
    // unsaved card (seq 0) is compared against m_loaded.
    if (currentSeq() != 0 && !ReadDiamond(books(), currentSeq(), &stored))
        return false; // gone meanwhile: nothing to keep it against
    return ItemCardChanged(gather(), stored);
}

// ---- opening -------------------------------------------------------------------

TDiamondCardF *openDiamondCard(Shell &shell, const QString &code)
{
    return openStockCard<TDiamondCardF>(shell, right::DiamondCard, code);
}

} // namespace orv
