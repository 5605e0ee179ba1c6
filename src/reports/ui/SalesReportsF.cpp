/*
 * Builds four report criteria windows on TCashReportForm: product sales, gold sales, customer
 * products and gold buys. Each constructor lays out its form, adds the display bar and any
 * row-menu actions, and sets report().OnPrepare. OnPrepare fills the report from m_running, not
 * from the live widgets. The first showEvent applies the default dates, plus check lists or carat
 * where the window has them, once only, guarded by m_defaultsSet. display gathers the widgets into
 * a criteria struct through criteria(). It then passes that struct, the matching Refusal result,
 * the Declare function and &m_running to displayReport.
 */
#include "SalesReportsF.h"

#include "MovementReportsF.h"
#include "NordaRepF.h"
#include "accounts/ui/AccEdit.h"
#include "posting/OpenDocument.h"
#include "reports/ReportText.h"
#include "shell/ui/FormStyle.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace orv {

namespace {

// Partial accounts, inactive ones allowed; empty means all.
TAccEdit *partialAccountEdit(Shell &shell, QWidget *parent, const char *name)
{
    auto *e = new TAccEdit(shell, parent);
    e->setObjectName(QLatin1String(name));
    e->setAccType(TAccType(atPartial));
    e->setAllowInactive(true);
    return e;
}

int chosenAccount(const TAccEdit *e)
{
    // Any negative account() is turned into 0, so the criteria hold 0 or a positive account and
    // never a negative one.
    return std::max(e->account(), 0);
}

} // namespace

// ---- Product Sales Report -------------------------------------------------------

TProdSalesReportF::TProdSalesReportF(Shell &shell, QWidget *parent)
    : TCashReportForm(shell, parent)
{
    setObjectName(QStringLiteral("ProdSalesReportF"));
    setWindowTitle(QStringLiteral("Product Sales Report"));
    auto *root = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    root->addLayout(form);
    // The date editors start without the report's dates; showEvent fills them from
    // ProductSalesDefaults on the first show.
    m_dates = addDateRange(form, this);
    m_supplier = partialAccountEdit(shell, this, "SupplierE");
    form->addRow(new QLabel(QStringLiteral("Supplier :"), this), m_supplier);
    form->addRow(new QLabel(QStringLiteral("Weight :"), this),
                 stockui::rangeRow(this, "Weight", &m_weightOn, &m_weightFrom, &m_weightTo));
    m_type = productClassCombo(books(), this, "TypeC");
    form->addRow(new QLabel(QStringLiteral("Type :"), this), m_type);
    root->addStretch();
    addDisplayBar(root);

    addLineAction(kProductSalesMenu, QStringLiteral("Item Card"), [this](const QString &text) {
        // Cell 1 of the clicked line's text becomes the key of the product card.
        OpenDocument(books(), int(DocumentKind::ProductCard), reportCell(text, 1));
    });
    addLineAction(kProductSalesMenu, QStringLiteral("Item Movement"),
                  [this](const QString &text) { openProductMovement(this->shell(), reportCell(text, 1)); });
    addLineAction(kProductSalesMenu, QStringLiteral("Movement"), [this](const QString &text) {
        // A line for which ProductSalesRowInvoice gives 0 or less opens nothing.
        if (const int invoice = ProductSalesRowInvoice(text); invoice > 0)
            OpenDocument(books(), int(DocumentKind::Invoice), invoice);
    });
    report().OnPrepare = [this](TNordaRep &r) { FillProductSales(books(), m_running, &r); };
    applyLanguage();
    resize(440, 260);
}

TProdSalesReportF *TProdSalesReportF::open(Shell &shell)
{
    return openReportWindow<TProdSalesReportF>(shell, 96);
}

void TProdSalesReportF::showEvent(QShowEvent *event)
{
    TCashReportForm::showEvent(event);
    // Defaults apply only on the first show, so hiding and showing the window again keeps the
    // dates the user entered.
    if (m_defaultsSet)
        return;
    m_defaultsSet = true;
    ProductSalesCriteria c;
    ProductSalesDefaults(books(), &c);
    m_dates.set(c.begin, c.end);
}

ProductSalesCriteria TProdSalesReportF::criteria() const
{
    ProductSalesCriteria c;
    c.begin = m_dates.begin->date();
    c.end = m_dates.end->date();
    c.supplier = chosenAccount(m_supplier);
    c.byWeight = m_weightOn->isChecked();
    c.weightFrom = m_weightFrom->value();
    c.weightTo = m_weightTo->value();
    c.productClass = productClassChoice(m_type);
    return c;
}

bool TProdSalesReportF::display()
{
    const ProductSalesCriteria c = criteria();
    return displayReport(c, ProductSalesRefusal(books(), c), DeclareProductSales, &m_running);
}

// ---- Product Sales Report (Gold) ------------------------------------------------

TProdGoldSalesReportF::TProdGoldSalesReportF(Shell &shell, QWidget *parent)
    : TCashReportForm(shell, parent)
{
    setObjectName(QStringLiteral("ProdGoldSalesReportF"));
    setWindowTitle(QStringLiteral("Product Sales Report (Gold)"));
    auto *root = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    root->addLayout(form);
    m_dates = addDateRange(form, this);
    m_kind = new QComboBox(this);
    m_kind->setObjectName(QStringLiteral("KindC"));
    // Index 0 is "By Type" and index 1 is "By Supplier". criteria() depends on this order when it
    // sets bySupplier from index 1.
    m_kind->addItems({QStringLiteral("By Type"), QStringLiteral("By Supplier")});
    form->addRow(new QLabel(QStringLiteral("Kind :"), this), m_kind);
    root->addStretch();
    addDisplayBar(root);
    report().OnPrepare = [this](TNordaRep &r) { FillGoldSales(books(), m_running, &r); };
    applyLanguage();
    resize(380, 180);
}

TProdGoldSalesReportF *TProdGoldSalesReportF::open(Shell &shell)
{
    return openReportWindow<TProdGoldSalesReportF>(shell, 96);
}

void TProdGoldSalesReportF::showEvent(QShowEvent *event)
{
    TCashReportForm::showEvent(event);
    if (m_defaultsSet)
        return;
    m_defaultsSet = true;
    GoldSalesCriteria c;
    GoldSalesDefaults(books(), &c);
    m_dates.set(c.begin, c.end);
}

GoldSalesCriteria TProdGoldSalesReportF::criteria() const
{
    GoldSalesCriteria c;
    c.begin = m_dates.begin->date();
    c.end = m_dates.end->date();
    c.bySupplier = m_kind->currentIndex() == 1;
    return c;
}

bool TProdGoldSalesReportF::display()
{
    const GoldSalesCriteria c = criteria();
    return displayReport(c, GoldSalesRefusal(books(), c), DeclareGoldSales, &m_running);
}

// ---- Customer Products Report ---------------------------------------------------

TCustProdRepF::TCustProdRepF(Shell &shell, QWidget *parent)
    : TCashReportForm(shell, parent)
{
    setObjectName(QStringLiteral("CustProdRepF"));
    setWindowTitle(QStringLiteral("Customer Products Report"));
    auto *root = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    root->addLayout(top, 1);
    auto *form = new QFormLayout;
    top->addLayout(form, 2);
    m_customer = partialAccountEdit(shell, this, "CustomerE");
    form->addRow(new QLabel(QStringLiteral("Customer :"), this), m_customer);
    m_dateCheck = new QCheckBox(QStringLiteral("Date Check"), this);
    m_dateCheck->setObjectName(QStringLiteral("DateCheckC"));
    form->addRow(m_dateCheck);
    m_dates = addDateRange(form, this);
    // Both date boxes start disabled and follow the check box's toggled signal, so they are
    // editable only while Date Check is on. criteria() reads their dates either way, and dateCheck
    // tells the report whether to use them.
    for (QDateEdit *e : {m_dates.begin, m_dates.end}) {
        e->setEnabled(false);
        connect(m_dateCheck, &QCheckBox::toggled, e, &QWidget::setEnabled);
    }
    // readCheckList copies only as many states as c.fields can hold. If the caption list is
    // longer, the extra items are ignored.
    m_display = criteriaCheckList(this, "DisplayL", customerProductsFieldCaptions());
    top->addWidget(m_display, 1);
    addDisplayBar(root);

    addLineAction(kCustomerProductsMenu, QStringLiteral("Product Card"), [this](const QString &text) {
        OpenDocument(books(), int(DocumentKind::ProductCard), reportCell(text, 0));
    });
    // The Account Statement entry uses raStatement, and its account comes from rowData below.
    setRowActions(kCustomerProductsMenu, {{QStringLiteral("Account Statement"), raStatement}});
    report().OnPrepare = [this](TNordaRep &r) { FillCustomerProducts(books(), m_running, &r); };
    applyLanguage();
    resize(520, 300);
}

TCustProdRepF *TCustProdRepF::open(Shell &shell, int customer)
{
    // f is checked before use, and only a positive customer is put into the edit; 0, the default,
    // leaves the edit empty.
    TCustProdRepF *f = openReportWindow<TCustProdRepF>(shell, 122);
    if (f && customer > 0)
        f->m_customer->setAccount(customer);
    return f;
}

void TCustProdRepF::showEvent(QShowEvent *event)
{
    TCashReportForm::showEvent(event);
    if (m_defaultsSet)
        return;
    m_defaultsSet = true;
    // Remembered check states are loaded once, on the first show, after criteriaCheckList built
    // the list with every item checked.
    loadCheckLists();
    CustomerProductsCriteria c;
    CustomerProductsDefaults(books(), &c);
    m_dates.set(c.begin, c.end);
}

CustomerProductsCriteria TCustProdRepF::criteria() const
{
    CustomerProductsCriteria c;
    c.customer = chosenAccount(m_customer);
    c.dateCheck = m_dateCheck->isChecked();
    c.begin = m_dates.begin->date();
    c.end = m_dates.end->date();
    readCheckList(m_display, &c.fields);
    c.programFolder = shell().programFolder;
    return c;
}

bool TCustProdRepF::display()
{
    // Check states are saved before the criteria are read, so they are kept even when the report
    // is then refused.
    saveCheckLists();
    const CustomerProductsCriteria c = criteria();
    return displayReport(c, CustomerProductsRefusal(books(), c), DeclareCustomerProducts, &m_running);
}

TCashReportForm::RowData TCustProdRepF::rowData(const QString &lineText) const
{
    RowData d;
    // The account is hidden value 0 of the line. value(0) on an empty list gives an empty
    // QVariant, whose toInt() is 0.
    d.account = reportHidden(lineText).value(0).toInt();
    return d;
}

// ---- Gold Buy Report ------------------------------------------------------------

TGoldBuyF::TGoldBuyF(Shell &shell, QWidget *parent)
    : TCashReportForm(shell, parent)
{
    setObjectName(QStringLiteral("GoldBuyF"));
    setWindowTitle(QStringLiteral("Gold Buy Report"));
    auto *root = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    root->addLayout(form);
    m_dates = addDateRange(form, this);
    m_carat = new QComboBox(this);
    m_carat->setObjectName(QStringLiteral("CaratC"));
    const ConstantsBlock &block = books().settings().block;
    // Carat names are read from index 0 until the first empty name, at most 101 of them (0..100).
    // For example, if carat(3) has an empty name, only 0, 1 and 2 are added, so a combo index
    // equals a carat index.
    for (int i = 0; i <= 100 && !block.carat(i).name.isEmpty(); ++i)
        m_carat->addItem(block.carat(i).name);
    style::setTag(m_carat, style::kTagUntranslatedItems);
    form->addRow(new QLabel(QStringLiteral("Carat :"), this), m_carat);
    root->addStretch();
    addDisplayBar(root);
    setRowActions(kGoldBuyMenu, {{QStringLiteral("Movement"), raEntry}});
    report().OnPrepare = [this](TNordaRep &r) { FillGoldBuy(books(), m_running, &r); };
    applyLanguage();
    resize(380, 180);
}

TGoldBuyF *TGoldBuyF::open(Shell &shell)
{
    return openReportWindow<TGoldBuyF>(shell, 117);
}

void TGoldBuyF::showEvent(QShowEvent *event)
{
    TCashReportForm::showEvent(event);
    if (m_defaultsSet)
        return;
    m_defaultsSet = true;
    GoldBuyCriteria c;
    GoldBuyDefaults(books(), &c);
    m_dates.set(c.begin, c.end);
    // The default carat is used directly as a combo index.
    m_carat->setCurrentIndex(c.carat);
}

GoldBuyCriteria TGoldBuyF::criteria() const
{
    GoldBuyCriteria c;
    c.begin = m_dates.begin->date();
    c.end = m_dates.end->date();
    // currentIndex() is -1 when nothing is selected or the combo is empty; max turns that into
    // carat 0.
    c.carat = std::max(m_carat->currentIndex(), 0);
    return c;
}

bool TGoldBuyF::display()
{
    const GoldBuyCriteria c = criteria();
    return displayReport(c, GoldBuyRefusal(books(), c), DeclareGoldBuy, &m_running);
}

TCashReportForm::RowData TGoldBuyF::rowData(const QString &lineText) const
{
    RowData d;
    // The Movement action, bound to raEntry, uses this entry number.
    d.entryNum = GoldBuyRowEntry(lineText);
    return d;
}

} // namespace orv
