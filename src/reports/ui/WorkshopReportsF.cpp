/*
 * Builds three stock report criteria windows: new gold items by worker, stones by setter, and the
 * product list. Each one builds its form and row menu, sets OnPrepare to fill from m_running,
 * applies defaults on the first show, and in display passes criteria(), a refusal string and the
 * Declare function to displayReport. Row-menu entries here read the product code from the current
 * report line with ProductListCodeOf instead of from RowData. Each menu is attached to the report
 * window's line menu under that report's key. The product list window also swaps its Type and
 * Brand rows to match the chosen kind.
 */
#include "WorkshopReportsF.h"

#include "MovementReportsF.h"
#include "NordaRepF.h"
#include "ReportCriteria.h"
#include "accounts/ui/AccEdit.h"
#include "posting/OpenDocument.h"
#include "shell/Rights.h"
#include "shell/ui/FormStyle.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QSpinBox>
#include <QVBoxLayout>

namespace orv {

namespace {

// A row action that opens a document of `kind` for the selected row's product code.
void addCodeAction(TCashReportForm *f, const QString &caption, DocumentKind kind)
{
    // f is the connection's context object, so the slot is dropped when the form is destroyed.
    f->rowMenu()->addAction(f->t(caption), f, [f, kind] {
        const int line = f->report().CurrentLine;
        // Guards against both a negative CurrentLine and one past the last line before the line
        // text is read.
        if (line < 0 || line >= f->report().lineCount())
            return;
        const QString code = ProductListCodeOf(f->report().lines()[line].Text);
        // A line whose code comes back empty opens nothing.
        if (!code.isEmpty())
            OpenDocument(f->books(), int(kind), code);
    });
}

TAccEdit *accountEdit(Shell &shell, QWidget *parent, const char *name, bool partialOnly)
{
    auto *e = new TAccEdit(shell, parent);
    e->setObjectName(QLatin1String(name));
    // With partialOnly false, the edit keeps whatever account type TAccEdit starts with. Inactive
    // accounts are allowed in both cases.
    if (partialOnly)
        e->setAccType(TAccType(atPartial));
    e->setAllowInactive(true);
    return e;
}

} // namespace

// ---- New Items (Gold) -------------------------------------------------------

TGHOutRepF::TGHOutRepF(Shell &shell, QWidget *parent)
    : TCashReportForm(shell, parent)
{
    setObjectName(QStringLiteral("GHOutRepF"));
    setWindowTitle(QStringLiteral("New Items (Gold)"));
    auto *root = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    root->addLayout(form);
    // The worker accepts any account type, not only partial ones.
    m_worker = accountEdit(shell, this, "WorkerE", false);
    form->addRow(new QLabel(QStringLiteral("Worker :"), this), m_worker);
    m_begin = criteriaDateEdit(this, "BeginD");
    m_end = criteriaDateEdit(this, "EndD");
    form->addRow(new QLabel(QStringLiteral("Begin Date :"), this), m_begin);
    form->addRow(new QLabel(QStringLiteral("End Date :"), this), m_end);
    m_carat = stockui::caratCombo(books(), this, "CaratC");
    form->addRow(new QLabel(QStringLiteral("Carat :"), this), m_carat);
    m_kind = stockui::kindCombo(this, "KindC");
    form->addRow(new QLabel(QStringLiteral("Kind :"), this), m_kind);
    form->addRow(new QLabel(QStringLiteral("Weight"), this),
                 stockui::rangeRow(this, "Weight", &m_weightOn, &m_weightFrom, &m_weightTo));
    m_old = new QCheckBox(QStringLiteral("Old Products"), this);
    m_old->setObjectName(QStringLiteral("OldProductsC"));
    m_include = new QCheckBox(QStringLiteral("Include Products"), this);
    m_include->setObjectName(QStringLiteral("IncludeProductsC"));
    form->addRow(m_old);
    form->addRow(m_include);
    root->addStretch();
    addDisplayBar(root);
    addCodeAction(this, QStringLiteral("Gold Hand Out"), DocumentKind::GoldHandOut);
    reportWindow()->setLineMenu(kNewItemsMenu, rowMenu());
    report().OnPrepare = [this](TNordaRep &r) { FillNewItems(books(), m_running, &r); };
    applyLanguage();
    resize(460, 360);
}

TGHOutRepF *TGHOutRepF::open(Shell &shell)
{
    if (!requireRight(shell.books, 93))
        return nullptr;
    auto *f = new TGHOutRepF(shell, shell.mainWindow);
    f->show();
    return f;
}

void TGHOutRepF::showEvent(QShowEvent *event)
{
    TCashReportForm::showEvent(event);
    if (m_defaultsSet)
        return;
    m_defaultsSet = true;
    NewItemsCriteria c;
    NewItemsDefaults(books(), &c);
    // Defaults apply only on the first show, so reopening keeps the user's dates.
    m_begin->setDate(c.begin);
    m_end->setDate(c.end);
}

NewItemsCriteria TGHOutRepF::criteria() const
{
    NewItemsCriteria c;
    // A non-positive worker account is sent as 0.
    c.worker = m_worker->account() > 0 ? m_worker->account() : 0;
    c.begin = m_begin->date();
    c.end = m_end->date();
    c.carat = stockui::choice(m_carat);
    c.kind = stockui::choice(m_kind);
    c.weightOn = m_weightOn->isChecked();
    c.weightFrom = m_weightFrom->value();
    c.weightTo = m_weightTo->value();
    c.oldProducts = m_old->isChecked();
    c.includeProducts = m_include->isChecked();
    return c;
}

bool TGHOutRepF::display()
{
    const NewItemsCriteria c = criteria();
    return displayReport(c, NewItemsRefusal(books(), c), DeclareNewItems, &m_running);
}

// ---- New Items (Stones) -----------------------------------------------------

TStonesRepF::TStonesRepF(Shell &shell, QWidget *parent)
    : TCashReportForm(shell, parent)
{
    setObjectName(QStringLiteral("StonesRepF"));
    setWindowTitle(QStringLiteral("Stones Report"));
    auto *root = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    root->addLayout(form);
    m_setter = accountEdit(shell, this, "SetterE", false);
    form->addRow(new QLabel(QStringLiteral("Setter :"), this), m_setter);
    m_begin = criteriaDateEdit(this, "BeginD");
    m_end = criteriaDateEdit(this, "EndD");
    form->addRow(new QLabel(QStringLiteral("Begin Date :"), this), m_begin);
    form->addRow(new QLabel(QStringLiteral("End Date :"), this), m_end);
    m_carat = stockui::caratCombo(books(), this, "CaratC");
    form->addRow(new QLabel(QStringLiteral("Carat :"), this), m_carat);
    m_posted = new QComboBox(this);
    m_posted->setObjectName(QStringLiteral("PostedC"));
    m_posted->addItems({QStringLiteral("No"), QStringLiteral("Yes"), QStringLiteral("Both")});
    // postedBoth is used as a combo index, and criteria() sends currentIndex() as posted. The No,
    // Yes, Both order therefore gives the posted values 0, 1 and 2.
    m_posted->setCurrentIndex(postedBoth);
    form->addRow(new QLabel(QStringLiteral("Posted :"), this), m_posted);
    form->addRow(new QLabel(QStringLiteral("Weight"), this),
                 stockui::rangeRow(this, "Weight", &m_weightOn, &m_weightFrom, &m_weightTo));
    m_details = new QCheckBox(QStringLiteral("Stones Details"), this);
    m_details->setObjectName(QStringLiteral("StonesDetailsC"));
    form->addRow(m_details);
    m_types = new QSpinBox(this);
    m_types->setObjectName(QStringLiteral("TypesCountE"));
    // The number of stone types can be 0 to 26.
    m_types->setRange(0, 26);
    form->addRow(new QLabel(QStringLiteral("Types Count :"), this), m_types);
    root->addStretch();
    addDisplayBar(root);
    // Setting Info and Setter Card both open a StonesOut document for the line's product code, and
    // Product Card opens the product card.
    addCodeAction(this, QStringLiteral("Setting Info..."), DocumentKind::StonesOut);
    addCodeAction(this, QStringLiteral("Product Card"), DocumentKind::ProductCard);
    addCodeAction(this, QStringLiteral("Setter Card"), DocumentKind::StonesOut);
    reportWindow()->setLineMenu(kStonesMenu, rowMenu());
    report().OnPrepare = [this](TNordaRep &r) { FillStonesReport(books(), m_running, &r); };
    applyLanguage();
    resize(460, 380);
}

TStonesRepF *TStonesRepF::open(Shell &shell)
{
    if (!requireRight(shell.books, 94))
        return nullptr;
    auto *f = new TStonesRepF(shell, shell.mainWindow);
    f->show();
    return f;
}

void TStonesRepF::showEvent(QShowEvent *event)
{
    TCashReportForm::showEvent(event);
    if (m_defaultsSet)
        return;
    m_defaultsSet = true;
    StonesReportCriteria c;
    StonesReportDefaults(books(), &c);
    m_begin->setDate(c.begin);
    m_end->setDate(c.end);
}

StonesReportCriteria TStonesRepF::criteria() const
{
    StonesReportCriteria c;
    // A non-positive setter account is sent as 0.
    c.setter = m_setter->account() > 0 ? m_setter->account() : 0;
    c.begin = m_begin->date();
    c.end = m_end->date();
    c.carat = stockui::choice(m_carat);
    c.posted = m_posted->currentIndex();
    c.weightOn = m_weightOn->isChecked();
    c.weightFrom = m_weightFrom->value();
    c.weightTo = m_weightTo->value();
    c.details = m_details->isChecked();
    c.typesCount = m_types->value();
    return c;
}

bool TStonesRepF::display()
{
    const StonesReportCriteria c = criteria();
    return displayReport(c, StonesReportRefusal(books(), c), DeclareStonesReport, &m_running);
}

// ---- Product List Report ----------------------------------------------------

TProdRepF::TProdRepF(Shell &shell, QWidget *parent)
    : TCashReportForm(shell, parent)
{
    setObjectName(QStringLiteral("ProdRepF"));
    setWindowTitle(QStringLiteral("Product Report"));
    auto *root = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    root->addLayout(top, 1);
    auto *form = new QFormLayout;
    top->addLayout(form, 2);
    m_kind = stockui::kindCombo(this, "KindC");
    form->addRow(new QLabel(QStringLiteral("Kind :"), this), m_kind);
    m_type = stockui::typeCombo(books(), this, "TypeC");
    auto *typeL = new QLabel(QStringLiteral("Type :"), this);
    form->addRow(typeL, m_type);
    m_brand = new QComboBox(this);
    m_brand->setObjectName(QStringLiteral("BrandC"));
    // The brand list starts with an empty entry and ends with "All", both carrying kAllChoice. In
    // between, each non-empty watch type name among the first 49 carries its index. For example,
    // if only names 0 and 3 are set, the items are "", name0 (0), name3 (3) and All (kAllChoice).
    m_brand->addItem(QString(), kAllChoice);
    const ConstantsBlock &block = books().settings().block;
    for (int i = 0; i < 49; ++i)
        if (!block.watchTypeName(i).isEmpty())
            m_brand->addItem(block.watchTypeName(i), i);
    // Only "All" goes through t(); the tag set below marks the other items as untranslated. The
    // list starts on All.
    m_brand->addItem(t(QStringLiteral("All")), kAllChoice);
    m_brand->setCurrentIndex(m_brand->count() - 1);
    style::setTag(m_brand, style::kTagUntranslatedItems);
    auto *brandL = new QLabel(QStringLiteral("Brand :"), this);
    form->addRow(brandL, m_brand);
    m_carat = stockui::caratCombo(books(), this, "CaratC");
    form->addRow(new QLabel(QStringLiteral("Carat :"), this), m_carat);
    // Setter, worker and supplier edits accept only partial accounts.
    m_setter = accountEdit(shell, this, "SetterE", true);
    form->addRow(new QLabel(QStringLiteral("Setter Code :"), this), m_setter);
    m_worker = accountEdit(shell, this, "WorkerE", true);
    form->addRow(new QLabel(QStringLiteral("Worker Code :"), this), m_worker);
    m_supplier = accountEdit(shell, this, "SupplierE", true);
    form->addRow(new QLabel(QStringLiteral("Supplier :"), this), m_supplier);
    form->addRow(new QLabel(QStringLiteral("Weight :"), this),
                 stockui::rangeRow(this, "Weight", &m_weightOn, &m_weightFrom, &m_weightTo));
    form->addRow(new QLabel(QStringLiteral("Price :"), this),
                 stockui::rangeRow(this, "Price", &m_priceOn, &m_priceFrom, &m_priceTo));
    m_notAvailable = new QCheckBox(QStringLiteral("Not available items"), this);
    m_notAvailable->setObjectName(QStringLiteral("NotAvailableC"));
    m_minus = new QCheckBox(QStringLiteral("Minus Quantity"), this);
    m_minus->setObjectName(QStringLiteral("MinusQuantityC"));
    m_fixed = new QCheckBox(QStringLiteral("Fixed Cost Only"), this);
    m_fixed->setObjectName(QStringLiteral("FixedCostC"));
    form->addRow(m_notAvailable);
    form->addRow(m_minus);
    form->addRow(m_fixed);
    m_display = criteriaCheckList(this, "DisplayL", productListDisplayCaptions());
    top->addWidget(m_display, 1);
    addDisplayBar(root);

    // The watch kind shows Brand in place of Type. The template kind checks Not available items,
    // and changing away from template does not uncheck it.
    auto follow = [this, typeL, brandL] {
        const bool watch = stockui::choice(m_kind) == int(TProdKind::pkWatch);
        typeL->setVisible(!watch);
        m_type->setVisible(!watch);
        brandL->setVisible(watch);
        m_brand->setVisible(watch);
        if (stockui::choice(m_kind) == int(TProdKind::pkTemplate))
            m_notAvailable->setChecked(true);
    };
    connect(m_kind, &QComboBox::currentIndexChanged, this, follow);
    // Called once so the visible rows match the starting kind before any change signal arrives.
    follow();

    addCodeAction(this, QStringLiteral("Product Card"), DocumentKind::ProductCard);
    rowMenu()->addAction(t(QStringLiteral("Product Movement")), this, [this] {
        const int line = report().CurrentLine;
        if (line < 0 || line >= report().lineCount())
            return;
        ItemRef item;
        int package = 0;
        const QString code = ProductListCodeOf(report().lines()[line].Text);
        // The code is looked up as a product item, and the movement window opens only when the
        // lookup result is Found.
        if (lookupItemText(books(), TProdEditType::petProduct, code, &item, &package) == ItemLookup::Found)
            TProdMoveRepF::open(this->shell(), item.Seq);
    });
    reportWindow()->setLineMenu(kProductListMenu, rowMenu());
    report().OnDblClick = [this](TNordaRep &r) {
        // The bounds check skips the double-click when no line is current or the index is past the
        // end.
        if (r.CurrentLine >= 0 && r.CurrentLine < r.lineCount())
            OpenDocument(books(), int(DocumentKind::ProductCard), ProductListCodeOf(r.lines()[r.CurrentLine].Text));
    };
    report().OnPrepare = [this](TNordaRep &r) { FillProductList(books(), m_running, &r); };
    applyLanguage();
    resize(640, 520);
}

TProdRepF *TProdRepF::open(Shell &shell)
{
    if (!requireRight(shell.books, 77))
        return nullptr;
    auto *f = new TProdRepF(shell, shell.mainWindow);
    f->show();
    return f;
}

void TProdRepF::showEvent(QShowEvent *event)
{
    TCashReportForm::showEvent(event);
    if (m_defaultsSet)
        return;
    m_defaultsSet = true;
    // Only the check lists are restored on the first show; this window has no date defaults.
    loadCheckLists();
}

ProductListCriteria TProdRepF::criteria() const
{
    ProductListCriteria c;
    c.kind = stockui::choice(m_kind);
    // Type is sent only for non-watch kinds and Brand only for watches. The other one gets
    // kAllChoice, which matches the row that follow() shows.
    c.type = c.kind != int(TProdKind::pkWatch) ? stockui::choice(m_type) : kAllChoice;
    c.watchBrand = c.kind == int(TProdKind::pkWatch) ? stockui::choice(m_brand) : kAllChoice;
    c.carat = stockui::choice(m_carat);
    // Each non-positive account is sent as 0, meaning no filter on it.
    c.setter = m_setter->account() > 0 ? m_setter->account() : 0;
    c.worker = m_worker->account() > 0 ? m_worker->account() : 0;
    c.supplier = m_supplier->account() > 0 ? m_supplier->account() : 0;
    c.weightOn = m_weightOn->isChecked();
    c.weightFrom = m_weightFrom->value();
    c.weightTo = m_weightTo->value();
    c.priceOn = m_priceOn->isChecked();
    c.priceFrom = m_priceFrom->value();
    c.priceTo = m_priceTo->value();
    c.notAvailable = m_notAvailable->isChecked();
    c.minusQuantity = m_minus->isChecked();
    c.fixedCostOnly = m_fixed->isChecked();
    readCheckList(m_display, &c.display);
    return c;
}

bool TProdRepF::display()
{
    saveCheckLists();
    // Check states are saved first, as in the other list windows, and an empty string is passed as
    // the refusal.
    return displayReport(criteria(), QString(), DeclareProductList, &m_running);
}

} // namespace orv
