/*
 * Implements one editing window shared by the five workshop operations, with m_aType fixing the
 * operation for the window's whole life. The constructor builds every row once, and
 * applyVisibility then shows, hides or locks rows from the operation, the chosen product, the
 * currency and the loaded record. Records go from screen to storage through gather, which lays the
 * fields over m_loaded, and come back through showRecord. Add, modify and delete go through the
 * workshop record core and then reset or reload the form. An m_loaded.Seq of 0 marks a new,
 * unsaved record, and it gates Modify, Delete and the number lookup.
 */
#include "ChangeSizeF.h"

#include "accounts/ui/AccEdit.h"
#include "accounts/ui/EntryF.h"
#include "accounts/ui/ProdEdit.h"
#include "posting/Numbers.h"
#include "posting/OpenDocument.h"
#include "posting/ProductCost.h"
#include "shell/Rights.h"
#include "shell/ui/WorkBitBtn.h"
#include "store/Codecs.h"
#include "store/Prompt.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>

namespace orv {

using namespace workshop_ui;

namespace {

// The open rights of "Change Size", "Polish", "Expense", "Repair", "Priantage".
constexpr int kOpenRight[kWorkshopOperationCount] = {39, 43, 47, 51, 55};

QString captionOf(int aType)
{
    // Repair gets its own caption with an ellipsis. Every other code goes through
    // WorkshopOperationName, so an out-of-range code gives an empty title.
    return aType == int(WorkshopOperation::Repair) ? QStringLiteral("Repair...") : WorkshopOperationName(aType);
}

bool is(int aType, WorkshopOperation op)
{
    return aType == int(op);
}

} // namespace

// Builds the rows for every operation up front and only hides them later, so gather and showRecord
// can touch every widget whatever m_aType is.
TChangeSizeF::TChangeSizeF(Shell &shell, int aType, QWidget *parent)
    : TWorkshopForm(shell, parent)
    , m_aType(aType)
{
    setObjectName(QStringLiteral("ChangeSizeF"));
    setWindowTitle(captionOf(aType));
    // Closing the window deletes it, so the pointer returned by open must not be used after the
    // user closes the window.
    setAttribute(Qt::WA_DeleteOnClose);
    Books &b = books();

    auto *root = new QVBoxLayout(this);
    auto *form = new QFormLayout();
    root->addLayout(form);
    m_num = numberRow(form, this);
    m_date = dateRow(form, this);

    auto *productRow = new QWidget(this);
    productRow->setObjectName(QStringLiteral("ProductP"));
    auto *productL = new QHBoxLayout(productRow);
    productL->setContentsMargins(0, 0, 0, 0);
    m_product = new TProdEdit(shell, productRow);
    m_product->setObjectName(QStringLiteral("CodeE"));
    m_product->setProdEditType(TProdEditType::petProduct);
    // The product edit offers only diamond and gold kinds.
    m_product->setProdKind(TProdKinds(pkbDiamond) | pkbGold);
    m_underConstruction = new QCheckBox(QStringLiteral("Under Construction"), productRow);
    m_underConstruction->setObjectName(QStringLiteral("UndConsC"));
    productL->addWidget(m_product, 1);
    productL->addWidget(m_underConstruction);
    m_productL = addRow(form, this, QStringLiteral("Code :"), productRow);

    m_before = numberBox(this, "BeforeE", 3, -1e10);
    m_beforeL = addRow(form, this, QStringLiteral("Before Modify :"), m_before);
    m_after = numberBox(this, "AfterE", 3, -1e10);
    m_afterL = addRow(form, this, QStringLiteral("After Modify :"), m_after);
    m_carat = caratList(b, this, "CaratC");
    m_caratL = addRow(form, this, QStringLiteral("Carat :"), m_carat);
    m_goldItem = new TProdEdit(shell, this);
    m_goldItem->setObjectName(QStringLiteral("GoldItemE"));
    m_goldItem->setProdEditType(TProdEditType::petGold);
    m_goldItemL = addRow(form, this, QStringLiteral("Gold Item :"), m_goldItem);
    m_storeL = new QLabel(QStringLiteral("Store :"), this);
    m_store = storeList(b, this, "StoreC", m_storeL);
    form->addRow(m_storeL, m_store);

    m_worker = accountEdit(shell, this, "AccountE", TEditType::etGoldWorker);
    addRow(form, this, QStringLiteral("Account :"), m_worker);
    m_wage = numberBox(this, "WageE", 2);
    addRow(form, this, QStringLiteral("Wage :"), m_wage);
    m_currency = currencyList(b, this, "CurrencyC");
    addRow(form, this, QStringLiteral("Currency :"), m_currency);
    m_rate = numberBox(this, "RateE", 7);
    addRow(form, this, QStringLiteral("Rate :"), m_rate);
    m_prodRate = numberBox(this, "ProdRateE", 7);
    // This second Rate row holds the rate of the product cost currency (ProdCostCur).
    // applyVisibility shows it only when the chosen currency differs from that one.
    m_prodRateL = addRow(form, this, QStringLiteral("Rate :"), m_prodRate);
    m_customer = accountEdit(shell, this, "CustomerE", TEditType::etCustomer);
    m_customerL = addRow(form, this, QStringLiteral("Customer :"), m_customer);
    m_custWage = numberBox(this, "CustWageE", 2);
    m_custWageL = addRow(form, this, QStringLiteral("Customer Wage :"), m_custWage);
    m_remarks = remarksRow(form, this);

    root->addStretch(1);
    QHBoxLayout *buttons = nullptr;
    QFrame *bar = newButtonBar(&buttons);
    // New, Add, Modify and Delete call this form; Post is left empty. The Entry button reads the
    // entry of the loaded record, so it follows m_loaded rather than the fields.
    m_bar = commandBar(bar, buttons, true, false,
                       {.newDocument = [this] { newRecord(); },
                        .add = [this] { addRecord(); },
                        .modify = [this] { modifyRecord(); },
                        .remove = [this] { deleteRecord(); },
                        .post = {},
                        .entry = [this] { return m_loaded.Entry; }});
    root->addWidget(bar);

    // Leaving the number box looks that number up and loads the record it finds (see numberExit).
    connect(m_num, &QSpinBox::editingFinished, this, [this] { numberExit(); });
    connect(m_currency, &QComboBox::currentIndexChanged, this, [this] { currencyChanged(); });
    connect(m_product, &TProdEdit::itemChanged, this, [this] { productChanged(); });
    // Toggling Under Construction switches the product edit between under-construction and
    // finished products and clears the chosen item, so no item picked from the other list stays
    // selected.
    connect(m_underConstruction, &QCheckBox::toggled, this, [this](bool on) {
        m_product->setProdEditType(on ? TProdEditType::petProdUnd : TProdEditType::petProduct);
        m_product->setUndCons(on);
        m_product->clearItem();
    });
    recordRateOnExit(m_rate, m_currency, m_date);

    applyLanguage();
    // newRecord runs after every widget and connection exists, because it reaches currencyChanged
    // and applyVisibility, which touch all rows and the bar buttons.
    newRecord();
    resize(520, 560);
}

TChangeSizeF *TChangeSizeF::open(Shell &shell, int aType, int num)
{
    // Returns null, creating no window, for an out-of-range operation code or when the user lacks
    // that operation's open right. The range test comes first, so kOpenRight is never indexed out
    // of bounds.
    if (aType < 0 || aType >= kWorkshopOperationCount || !requireRight(shell.books, kOpenRight[aType]))
        return nullptr;
    auto *f = new TChangeSizeF(shell, aType, shell.mainWindow);
    f->show();
    // A positive num that matches no record of this operation leaves the fresh new record showing.
    if (num > 0) {
        if (const int seq = FindWorkshopRecord(shell.books, aType, num))
            f->showRecord(seq);
    }
    return f;
}

// Derives each row's visibility from the operation. For example, Priantage shows the weight row
// relabelled "Weight" together with Carat, and hides the product, the after weight and the gold
// item. Polish and Expense show neither weight.
void TChangeSizeF::applyVisibility()
{
    const bool weights = is(m_aType, WorkshopOperation::ChangeSize) || is(m_aType, WorkshopOperation::Repair)
        || is(m_aType, WorkshopOperation::Priantage);
    const bool product = !is(m_aType, WorkshopOperation::Priantage);
    const bool goldItem = is(m_aType, WorkshopOperation::ChangeSize) || is(m_aType, WorkshopOperation::Repair);
    const bool repair = is(m_aType, WorkshopOperation::Repair);
    m_product->parentWidget()->setVisible(product);
    m_productL->setVisible(product);
    m_underConstruction->setVisible(is(m_aType, WorkshopOperation::ChangeSize));
    m_before->setVisible(weights);
    m_beforeL->setVisible(weights);
    const bool after = weights && !is(m_aType, WorkshopOperation::Priantage);
    m_after->setVisible(after);
    m_afterL->setVisible(after);
    m_beforeL->setText(t(is(m_aType, WorkshopOperation::Priantage) ? QStringLiteral("Weight")
                                                                   : QStringLiteral("Before Modify :")));
    // The weight before is the product's, typed only without a product.
    m_before->setReadOnly(is(m_aType, WorkshopOperation::ChangeSize) || (repair && m_product->item() != 0));
    // Carat is asked only where no product supplies it: always for Priantage, and for Repair
    // without a product.
    const bool carat = is(m_aType, WorkshopOperation::Priantage) || (repair && m_product->item() == 0);
    m_carat->setVisible(carat);
    m_caratL->setVisible(carat);
    m_goldItem->setVisible(goldItem);
    m_goldItemL->setVisible(goldItem);
    // The store list is shown only for operations that move a gold item's weight, and only when
    // the books keep more than one store.
    const bool stores = goldItem && books().settings().StoresCount > 1;
    m_store->setVisible(stores);
    m_storeL->setVisible(stores);
    m_customer->setVisible(repair);
    m_customerL->setVisible(repair);
    m_custWage->setVisible(repair);
    m_custWageL->setVisible(repair);
    // Compares the chosen currency's item data with ProdCostCur. When they are equal, the second
    // rate row is hidden.
    const bool prodRate = m_currency->currentData().toInt() != books().settings().ProdCostCur;
    m_prodRate->setVisible(prodRate);
    m_prodRateL->setVisible(prodRate);
    // Button states follow m_loaded, not the fields. Entry shows only once the stored record has
    // an entry, and Modify and Delete need a stored Seq.
    m_bar.entry->setVisible(m_loaded.Entry != 0);
    m_bar.modify->setEnabled(m_loaded.Seq != 0);
    m_bar.remove->setEnabled(m_loaded.Seq != 0);
}

// Refreshes both rates for the form's date. Code 0 always gets rate 1 without a lookup, and any
// other code takes RateAtDate. The product cost rate is recomputed too, although its currency did
// not change.
void TChangeSizeF::currencyChanged()
{
    const int cur = m_currency->currentData().toInt();
    m_rate->setValue(cur == 0 ? 1 : RateAtDate(books(), cur, m_date->date()));
    const int prodCur = books().settings().ProdCostCur;
    m_prodRate->setValue(prodCur == 0 ? 1 : RateAtDate(books(), prodCur, m_date->date()));
    applyVisibility();
}

// Copies the chosen product's gold weight and carat into the form. A cleared product or a failed
// read changes no field but still refreshes visibility, which for Repair unlocks Before and shows
// Carat.
void TChangeSizeF::productChanged()
{
    TProdRec p;
    if (m_product->item() != 0 && ReadProduct(books(), &p, m_product->item())) {
        // Polish refuses gold items: it reports an error, clears the product and returns before
        // any field changes.
        if (is(m_aType, WorkshopOperation::Polish) && p.isKind(TProdKind::pkGold)) {
            prompt().error(t(QStringLiteral("Gold Items not allowed here.")));
            m_product->clearItem();
            return;
        }
        m_before->setValue(p.GoldWeight);
        // After is seeded from the product only while it is 0, so a weight already typed survives.
        // For example, a 5.2 g product sets Before to 5.2, and sets After to 5.2 only if After was
        // 0.
        if (m_after->value() == 0)
            m_after->setValue(p.GoldWeight);
        // A carat that is missing from the list gives index -1, which leaves the combo box with no
        // selection.
        m_carat->setCurrentIndex(m_carat->findData(p.Carat));
    }
    applyVisibility();
}

// Resets the form to an unsaved record of this operation. m_loaded gets Seq 0, so Modify and
// Delete disable, and the number comes from NewWorkshopRecord.
void TChangeSizeF::newRecord()
{
    m_loaded = TSChRec();
    m_loaded.AType = m_aType;
    const TSChRec r = NewWorkshopRecord(books(), m_aType);
    m_num->setValue(r.Num);
    m_date->setDate(books().today());
    m_product->clearItem();
    m_before->setValue(0);
    m_after->setValue(0);
    m_wage->setValue(0);
    m_currency->setCurrentIndex(0);
    // Setting index 0 emits no change signal when the index was already 0, so currencyChanged is
    // called directly to reset both rates for today's date.
    currencyChanged();
    m_worker->clearAccount();
    m_customer->clearAccount();
    m_custWage->setValue(0);
    m_carat->setCurrentIndex(m_carat->findData(books().settings().workDefCarat()));
    m_goldItem->clearItem();
    m_store->setCurrentIndex(0);
    m_remarks->clear();
    applyVisibility();
}

// Starts from m_loaded, so fields with no widget, such as Seq and Entry, carry over into a modify.
// Hidden rows give 0 for After, the customer, the customer wage and the gold item, so a value left
// in a hidden box is not stored. Before, Carat and the product are read even when hidden.
TSChRec TChangeSizeF::gather() const
{
    TSChRec r = m_loaded;
    r.AType = m_aType;
    r.Num = m_num->value();
    r.Date = toDateTimeDouble(m_date->date());
    // std::max stores 0 in place of any negative item or account result from the edits.
    r.ItemSeq = std::max(0, m_product->item());
    r.BefChange = m_before->value();
    r.AftChange = m_after->isVisible() ? m_after->value() : 0;
    r.Wage = m_wage->value();
    r.Cur = m_currency->currentData().toInt();
    r.Rate = m_rate->value();
    r.ProdRate = m_prodRate->value();
    r.AccSeq = std::max(0, m_worker->account());
    r.Cust = m_customer->isVisible() ? std::max(0, m_customer->account()) : 0;
    r.CustWage = m_custWage->isVisible() ? m_custWage->value() : 0;
    r.Carat = m_carat->currentData().toInt();
    r.GoldSeq = m_goldItem->isVisible() ? std::max(0, m_goldItem->item()) : 0;
    // The store is saved as its list index, and showRecord reads it back the same way.
    r.Store = m_store->currentIndex();
    r.Remarks = m_remarks->text();
    return r;
}

// Saves the fields as a new record. On failure the fields stay for correction; on success the form
// resets.
bool TChangeSizeF::addRecord()
{
    TSChRec r = gather();
    // Zeroing Seq keeps a form that shows a stored record from passing that record's Seq to the
    // add.
    r.Seq = 0;
    // Focus moves to the account when there is a wage with neither a worker account nor a gold
    // item. The save still runs, and whether it accepts the record is left to SaveWorkshopRecord.
    if (r.Wage != 0 && r.AccSeq == 0 && r.GoldSeq == 0)
        m_worker->setFocus();
    if (!SaveWorkshopRecord(books(), r, false))
        return false;
    newRecord();
    return true;
}

// Works only on a stored record, and after saving reloads it by Seq so the form shows what storage
// now holds.
bool TChangeSizeF::modifyRecord()
{
    if (m_loaded.Seq == 0)
        return false;
    TSChRec r = gather();
    if (!SaveWorkshopRecord(books(), r, true))
        return false;
    showRecord(r.Seq);
    return true;
}

// Only a stored record can be deleted; after a successful delete the form starts a new record.
bool TChangeSizeF::deleteRecord()
{
    if (m_loaded.Seq == 0 || !DeleteWorkshopRecord(books(), m_loaded.Seq, true))
        return false;
    newRecord();
    return true;
}

bool TChangeSizeF::navigate(RecordMove move)
{
    // Navigation starts from the number in the box, not from m_loaded. A result of 0 means there
    // is no record that way and leaves the form untouched.
    const int seq = MoveWorkshopRecord(books(), m_aType, m_num->value(), move);
    if (seq == 0)
        return false;
    showRecord(seq);
    return true;
}

void TChangeSizeF::numberExit()
{
    // The lookup is skipped while the box still holds the loaded record's number, so leaving the
    // box does not reload the record and throw away edits. An unknown number leaves the fields as
    // they are.
    if (m_loaded.Seq != 0 && m_loaded.Num == m_num->value())
        return;
    if (const int seq = FindWorkshopRecord(books(), m_aType, m_num->value()))
        showRecord(seq);
}

void TChangeSizeF::showRecord(int seq)
{
    TSChRec r;
    // Rejects a Seq whose record belongs to another operation, so one window never shows a record
    // of a different type.
    if (!ReadWorkshopRecord(books(), seq, &r) || r.AType != m_aType)
        return;
    m_loaded = r;
    m_num->setValue(r.Num);
    m_date->setDate(dateFromDouble(r.Date));
    TProdRec p;
    // Under-construction state is not in the record; it is read from the product. The checkbox and
    // the product edit are switched with signals blocked, so the toggle handler does not clear the
    // item that is about to be set.
    const bool under = r.ItemSeq != 0 && ReadProduct(books(), &p, r.ItemSeq) && p.UndCons;
    {
        const QSignalBlocker block(m_underConstruction);
        m_underConstruction->setChecked(under);
        m_product->setProdEditType(under ? TProdEditType::petProdUnd : TProdEditType::petProduct);
        m_product->setUndCons(under);
    }
    {
        // Blocking m_product keeps productChanged from overwriting the stored weights and carat
        // with the product's current ones.
        const QSignalBlocker block(m_product);
        m_product->setItem(r.ItemSeq);
    }
    // This block lasts to the end of the method, so currencyChanged cannot replace the stored
    // rates with fresh lookups.
    const QSignalBlocker blockCur(m_currency);
    m_currency->setCurrentIndex(std::max(0, m_currency->findData(r.Cur)));
    m_before->setValue(r.BefChange);
    m_after->setValue(r.AftChange);
    m_wage->setValue(r.Wage);
    m_rate->setValue(r.Rate);
    m_prodRate->setValue(r.ProdRate);
    m_worker->setAccount(r.AccSeq);
    m_customer->setAccount(r.Cust);
    m_custWage->setValue(r.CustWage);
    m_carat->setCurrentIndex(m_carat->findData(r.Carat));
    m_goldItem->setItem(r.GoldSeq);
    // Clamps the stored store index into the list. For example, a record saved with Store 3, in
    // books that now list two stores, shows index 1.
    m_store->setCurrentIndex(std::clamp(r.Store, 0, m_store->count() - 1));
    m_remarks->setText(r.Remarks);
    applyVisibility();
}

// Registers the opener for workshop record links. The key is a Seq, which is read to learn the
// operation and number; open then applies the right check and finds the record by number. The
// shell is captured by reference, so it must outlive this registration.
void registerWorkshopWindows(Shell &shell)
{
    SetDocumentOpener(shell.books, DocumentKind::WorkshopRecord, [&shell](const QVariant &key) {
        TSChRec r;
        if (ReadWorkshopRecord(shell.books, key.toInt(), &r))
            TChangeSizeF::open(shell, r.AType, r.Num);
    });
}

} // namespace orv
