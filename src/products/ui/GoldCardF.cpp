/*
 * Edits one gold item of FileGld. The constructor builds the page, translates the captions, then
 * fills the carat, currency and class lists from the books' settings and tables. show() copies a
 * record into the widgets and keeps it in m_loaded; gather() starts from m_loaded and overwrites
 * only what the card shows, so fields without a widget and entries the lists no longer hold keep
 * their stored values. Saves go through StoreGoldCard and deletes through DeleteGoldCard, while
 * differsFromStored rereads the stored row and compares it with gather(). The type, wage, supplier
 * and cost currency widgets are visible only for a product kind.
 */
#include "GoldCardF.h"

#include "accounts/ui/AccEdit.h"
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

namespace orv {

namespace {

// An index the list does not reach (a carat or currency removed from the
// settings since) is shown as the first entry and stays as read until
// another entry is chosen.
int shownIndex(const QComboBox *c, int loaded)
{
    const int i = c->currentIndex();
    const bool outside = loaded < 0 || loaded >= c->count();
    // Example: loaded 7 with five entries: show() picked entry 0, so 7 is returned, and picking
    // entry 2 returns 2. Picking the first entry itself also returns 7, since index 0 cannot be
    // told apart from the untouched display. A loaded value inside the list returns the current
    // index, with -1 raised to 0.
    return outside && i <= 0 ? loaded : std::max(0, i);
}

} // namespace

// The spec names the table, key field and index, the right, and the messages for a blank code and
// for a duplicate.
TGoldCardF::TGoldCardF(Shell &shell, QWidget *parent)
    : TStockCardForm(shell,
                     CardSpec{QStringLiteral("FileGld"), QStringLiteral("Code"), QStringLiteral("CodeIdx"),
                              right::GoldCard, QStringLiteral("Please fill code"),
                              QStringLiteral("Duplicated record !")},
                     parent)
{
    setObjectName(QStringLiteral("GoldCardF"));
    setWindowTitle(QStringLiteral("Gold Card"));
    build();
    applyLanguage();
    // Names from the folder's own tables are shown as stored, never looked up
    // in the dictionary: they are filled once the captions are translated.
    fillLists();
}

TGoldCardF::~TGoldCardF() = default;

void TGoldCardF::build()
{
    QWidget *page = content();
    auto *grid = new QGridLayout(page);
    grid->setContentsMargins(10, 10, 10, 10);
    grid->setHorizontalSpacing(8);
    auto label = [page](const char *text) { return new QLabel(QString::fromLatin1(text), page); };
    auto combo = [page](const char *name) {
        auto *c = new QComboBox(page);
        c->setObjectName(QString::fromLatin1(name));
        return c;
    };

    QLineEdit *codeE = makeCodeEdit(page);
    m_kindC = combo("KindC");
    m_kindC->addItems(goldKindNames());
    m_caratC = combo("CaratC");
    style::setTag(m_caratC, style::kTagUntranslatedItems);
    m_finenessE = readOnlyNumber(page);
    m_finenessE->setObjectName(QStringLiteral("FinenessE"));
    m_finenessE->setMinimumWidth(70);
    m_finenessE->setMaximumWidth(90);
    m_nameE = new QLineEdit(page);
    m_nameE->setObjectName(QStringLiteral("NameE"));
    m_nameE->setMaxLength(50);
    m_name2E = new QLineEdit(page);
    m_name2E->setObjectName(QStringLiteral("Name2E"));
    m_name2E->setMaxLength(50);
    // The second name is typed right to left.
    m_name2E->setLayoutDirection(Qt::RightToLeft);
    style::setTag(m_name2E, style::kTagOwnAlignment);
    m_remarksE = new QLineEdit(page);
    m_remarksE->setObjectName(QStringLiteral("RemarksE"));
    m_remarksE->setMaxLength(50);
    m_inactiveC = new QCheckBox(QStringLiteral("Inacti&ve"), page);
    m_inactiveC->setObjectName(QStringLiteral("InactiveC"));
    m_typeC = combo("TypeC");
    m_wageTypeC = combo("WageTypeC");
    m_wageTypeC->addItems(goldWageTypeNames());
    m_supplierE = new TAccEdit(shell(), page);
    m_supplierE->setObjectName(QStringLiteral("SupplierE"));
    m_supplierE->setEditType(TEditType::etGoldWorker);
    m_supplierE->setShowCode(true);
    m_supplierE->setShowName(true);
    m_supplierE->setAllowInactive(false);
    m_costCurC = combo("CostCurC");
    style::setTag(m_costCurC, style::kTagUntranslatedItems);

    auto *balanceG = new QGroupBox(QStringLiteral("Balance"), page);
    balanceG->setObjectName(QStringLiteral("BalanceG"));
    auto *bl = new QGridLayout(balanceG);
    m_begE = readOnlyNumber(balanceG);
    m_begE->setObjectName(QStringLiteral("BeginningE"));
    m_curE = readOnlyNumber(balanceG);
    m_curE->setObjectName(QStringLiteral("CurrentE"));
    bl->addWidget(new QLabel(QStringLiteral("Beginning :"), balanceG), 0, 0);
    bl->addWidget(m_begE, 0, 1);
    bl->addWidget(new QLabel(QStringLiteral("Current :"), balanceG), 1, 0);
    bl->addWidget(m_curE, 1, 1);

    m_wageG = new QGroupBox(QStringLiteral("Wage Price"), page);
    m_wageG->setObjectName(QStringLiteral("WagePriceG"));
    auto *wl = new QGridLayout(m_wageG);
    m_costWageE = readOnlyNumber(m_wageG);
    m_costWageE->setObjectName(QStringLiteral("CostWageE"));
    // The sale wage is the only editable number; the cost wage and both balances are read-only and
    // filled by show().
    m_saleWageE = numberBox(m_wageG, 3);
    m_saleWageE->setObjectName(QStringLiteral("SaleWageE"));
    wl->addWidget(new QLabel(QStringLiteral("Cost :"), m_wageG), 0, 0);
    wl->addWidget(m_costWageE, 0, 1);
    wl->addWidget(new QLabel(QStringLiteral("Sale :"), m_wageG), 1, 0);
    wl->addWidget(m_saleWageE, 1, 1);

    auto *caratBox = new QHBoxLayout;
    caratBox->setSpacing(4);
    caratBox->addWidget(m_caratC, 1);
    caratBox->addWidget(m_finenessE);

    QLabel *typeL = label("Type :");
    QLabel *wageTypeL = label("Wage Type :");
    QLabel *supplierL = label("Supplier :");
    QLabel *costCurL = label("Cost Currency :");
    int r = 0;
    grid->addWidget(label("Code :"), r, 0);
    grid->addWidget(codeE, r, 1);
    grid->addWidget(label("Kind :"), r, 2);
    grid->addWidget(m_kindC, r++, 3);
    grid->addWidget(label("Carat :"), r, 0);
    grid->addLayout(caratBox, r, 1);
    grid->addWidget(typeL, r, 2);
    grid->addWidget(m_typeC, r++, 3);
    grid->addWidget(label("Description :"), r, 0);
    grid->addWidget(m_nameE, r++, 1, 1, 3);
    grid->addWidget(m_name2E, r++, 1, 1, 3);
    grid->addWidget(label("Remarks :"), r, 0);
    grid->addWidget(m_remarksE, r++, 1, 1, 3);
    grid->addWidget(wageTypeL, r, 0);
    grid->addWidget(m_wageTypeC, r, 1);
    grid->addWidget(supplierL, r, 2);
    grid->addWidget(m_supplierE, r++, 3);
    grid->addWidget(costCurL, r, 0);
    grid->addWidget(m_costCurC, r, 1);
    grid->addWidget(m_inactiveC, r++, 3);
    grid->addWidget(balanceG, r, 0, 1, 2);
    grid->addWidget(m_wageG, r++, 2, 1, 2);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    grid->setRowStretch(r, 1);

    m_productOnly = {typeL, m_typeC, wageTypeL, m_wageTypeC, supplierL, m_supplierE, costCurL, m_costCurC, m_wageG};
    // The other fields keep their places whichever kind is shown.
    for (QWidget *w : std::as_const(m_productOnly)) {
        QSizePolicy p = w->sizePolicy();
        p.setRetainSizeWhenHidden(true);
        w->setSizePolicy(p);
    }

    // Only these widgets are passed to addField; the read-only fineness, balances and cost wage
    // are left out.
    for (QWidget *w : std::initializer_list<QWidget *>{codeE, m_kindC, m_caratC, m_typeC, m_nameE, m_name2E,
                                                       m_remarksE, m_wageTypeC, m_supplierE, m_costCurC, m_inactiveC,
                                                       m_saleWageE})
        addField(w);
    setKeyWidget(codeE);

    // Both handlers only refresh the display: the visibility of the product-only widgets and the
    // fineness beside the carat.
    connect(m_kindC, &QComboBox::currentIndexChanged, this, &TGoldCardF::kindChanged);
    connect(m_caratC, &QComboBox::currentIndexChanged, this, &TGoldCardF::caratChanged);
    resize(660, 400);
}

void TGoldCardF::fillLists()
{
    const Settings &s = books().settings();
    // At least one carat entry is added even when the settings count none, so index 0 always
    // exists.
    const int carats = std::max(1, s.block.caratCount());
    for (int i = 0; i < carats; ++i)
        m_caratC->addItem(s.block.carat(i).name);
    int lastCurrency = 0;
    // Currencies are listed up to the last named one, keeping blank gaps so each combo index
    // equals the currency number; e.g. names at 0, 1 and 3 give four entries with entry 2 blank.
    for (int i = 0; i < ConstantsBlock::kCurrencyCount; ++i)
        if (!s.block.currencyName(i).isEmpty())
            lastCurrency = i;
    for (int i = 0; i <= lastCurrency; ++i)
        m_costCurC->addItem(s.block.currencyName(i));
    // The blank first entry carries 0 and is what show() falls back to when a class is not found.
    m_typeC->addItem(QString(), 0);
    for (const NamedChoice &c : ProductClassChoices(books()))
        m_typeC->addItem(c.Name, c.Seq);
    // Called here so the visibility matches the kind already selected before any record is shown.
    kindChanged();
}

void TGoldCardF::kindChanged()
{
    // Only the ProductItem index shows the product-only widgets; every other kind hides them.
    const bool product = m_kindC->currentIndex() == int(GoldItemKind::ProductItem);
    for (QWidget *w : std::as_const(m_productOnly))
        w->setVisible(product);
}

void TGoldCardF::caratChanged()
{
    // An empty selection (-1) is read as carat 0.
    const double factor = books().settings().block.caratFactor(std::max(0, m_caratC->currentIndex()));
    m_finenessE->setText(QString::number(factor));
}

void TGoldCardF::clearFields()
{
    TStockCardForm::clearFields();
    m_supplierE->clearAccount();
    // m_loaded is reset so gather()'s fallbacks do not carry the previous item's values into the
    // next one.
    m_loaded = TGoldRec();
}

void TGoldCardF::setDefaults()
{
    // The new record also becomes m_loaded, so a new item keeps its defaults for fields the card
    // does not show.
    show(NewGoldCardRecord(books()));
}

void TGoldCardF::readRecord(const CardRecord &record)
{
    TGoldRec g;
    // A failed read leaves the fields as they were.
    if (ReadGold(books(), record.asInt(QStringLiteral("Seq")), &g))
        show(g);
}

bool TGoldCardF::writeRecord(CardRecord &)
{
    return false; // saves go through StoreGoldCard
}

void TGoldCardF::show(const TGoldRec &g)
{
    // Kept first: gather() and differsFromStored use it as the base for everything the card does
    // not edit.
    m_loaded = g;
    const int wd = books().settings().workWeightDecimals();
    codeE()->setText(g.Code);
    // Any kind other than ProductItem is shown as the first entry.
    m_kindC->setCurrentIndex(g.Kind == int(GoldItemKind::ProductItem) ? 1 : 0);
    // A carat outside the list shows the first entry; gather() still returns the stored index
    // through shownIndex.
    m_caratC->setCurrentIndex(g.Karat >= 0 && g.Karat < m_caratC->count() ? g.Karat : 0);
    // Called directly because setCurrentIndex emits no change signal when the index is already the
    // one shown, which would leave the previous item's fineness.
    caratChanged();
    m_nameE->setText(g.Name);
    m_name2E->setText(g.Name2);
    m_remarksE->setText(g.Remarks);
    m_inactiveC->setChecked(g.Inactive);
    // Both balances use the settings' work weight decimals.
    m_begE->setText(number(g.WeightBeg, wd));
    m_curE->setText(number(g.WeightCur, wd));
    // A class missing from the list shows the blank entry.
    m_typeC->setCurrentIndex(std::max(0, m_typeC->findData(g.aType)));
    m_wageTypeC->setCurrentIndex(g.WageType == int(GoldWageType::PerUnit) ? 1 : 0);
    // A supplier of zero or less shows no account.
    if (g.Supplier > 0)
        m_supplierE->setAccount(g.Supplier);
    else
        m_supplierE->clearAccount();
    m_costCurC->setCurrentIndex(g.CostCur >= 0 && g.CostCur < m_costCurC->count() ? g.CostCur : 0);
    // Shown with the sale wage's decimals so both wages line up.
    m_costWageE->setText(number(g.GramCostWage, m_saleWageE->decimals()));
    m_saleWageE->setValue(g.GramSaleWage);
    // Called directly for the same reason as caratChanged: the kind index may not have changed.
    kindChanged();
}

TGoldRec TGoldCardF::gather() const
{
    // Copying m_loaded keeps the balances, the cost wage and any value the card leaves alone.
    TGoldRec g = m_loaded;
    g.Seq = currentSeq();
    g.Code = codeE()->text().trimmed();
    g.Kind = std::max(0, m_kindC->currentIndex());
    g.Karat = shownIndex(m_caratC, m_loaded.Karat);
    g.Name = m_nameE->text();
    g.Name2 = m_name2E->text();
    g.Remarks = m_remarksE->text();
    g.Inactive = m_inactiveC->isChecked();
    // A class the list does not hold (its row deleted since) stays as read.
    if (m_typeC->currentIndex() > 0 || m_typeC->findData(m_loaded.aType) >= 0)
        g.aType = m_typeC->currentData().toInt();
    g.WageType = std::max(0, m_wageTypeC->currentIndex());
    // A negative account from the editor is stored as 0.
    g.Supplier = std::max(0, m_supplierE->account());
    g.CostCur = shownIndex(m_costCurC, m_loaded.CostCur);
    g.GramSaleWage = typedOr(m_saleWageE, m_loaded.GramSaleWage);
    // The gathered record always carries a price of 0.
    g.Price = 0;
    return g;
}

bool TGoldCardF::storeShown(bool modify)
{
    TGoldRec g = gather();
    return StoreGoldCard(books(), g, modify);
}

bool TGoldCardF::deleteStored(int seq)
{
    return DeleteGoldCard(books(), seq);
}

bool TGoldCardF::differsFromStored()
{
    TGoldRec stored = m_loaded;
    // A new item (seq 0) is compared with m_loaded, that is, the defaults or the cleared record.
    if (currentSeq() != 0 && !ReadGold(books(), currentSeq(), &stored))
        return false; // gone meanwhile: nothing to keep it against
    return GoldCardChanged(gather(), stored);
}

// ---- opening -------------------------------------------------------------------

TGoldCardF *openGoldCard(Shell &shell, const QString &code)
{
    // Opens through the shared stock card opener with the Gold Card right and the optional code.
    return openStockCard<TGoldCardF>(shell, right::GoldCard, code);
}

} // namespace orv
