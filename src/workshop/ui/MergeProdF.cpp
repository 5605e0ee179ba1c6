/*
 * Runs the merge window, whose widgets mirror the fields of a TMrgeRec: gather reads them into a
 * record and showMerge writes a stored record back into them. Choosing a source or destination, or
 * leaving the weight field, recomputes the read-only destination weight and new weight, which is
 * the source weight plus the destination product's GoldWeight. Add, modify and delete pass the
 * record to SaveMerge or DeleteMerge and then reset or reload the form. m_loaded holds the merge
 * last read, with Seq 0 meaning none, and refreshButtons derives the button states from it.
 */
#include "MergeProdF.h"

#include "accounts/ui/AccEdit.h"
#include "accounts/ui/EntryF.h"
#include "accounts/ui/ProdEdit.h"
#include "posting/Numbers.h"
#include "posting/OpenDocument.h"
#include "posting/ProductCost.h"
#include "posting/StockCards.h"
#include "shell/Rights.h"
#include "shell/ui/WorkBitBtn.h"
#include "store/Codecs.h"
#include "store/ConstantsBlock.h"
#include "store/Prompt.h"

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
// Right number that open checks before any window is created.
constexpr int kMergeRight = 35;
}

TMergeProdF::TMergeProdF(Shell &shell, QWidget *parent)
    : TWorkshopForm(shell, parent)
{
    setObjectName(QStringLiteral("MergeProdF"));
    setWindowTitle(QStringLiteral("Merge..."));
    // The window frees itself when closed, so the pointer returned by open is only usable while
    // the window is open.
    setAttribute(Qt::WA_DeleteOnClose);
    Books &b = books();
    auto *root = new QVBoxLayout(this);
    auto *form = new QFormLayout();
    root->addLayout(form);
    m_num = numberRow(form, this);
    m_kind = new QComboBox(this);
    m_kind->setObjectName(QStringLiteral("KindC"));
    m_kind->addItems({QStringLiteral("Product + Product"), QStringLiteral("Gold + Product")});
    // The user cannot pick the kind; newMerge sets it to GoldProduct and showMerge to the stored
    // Kind. gather saves the index as Kind, so the item order must match the MergeKind values.
    m_kind->setEnabled(false);
    addRow(form, this, QStringLiteral("Merge Kind :"), m_kind);
    m_date = dateRow(form, this);
    m_currency = currencyList(b, this, "CurrencyC");
    addRow(form, this, QStringLiteral("Currency :"), m_currency);
    m_rate = numberBox(this, "RateE", 7);
    addRow(form, this, QStringLiteral("Rate :"), m_rate);
    auto *storeL = new QLabel(QStringLiteral("Store :"), this);
    m_store = storeList(b, this, "StoreC", storeL);
    form->addRow(storeL, m_store);
    m_source = new TProdEdit(shell, this);
    m_source->setObjectName(QStringLiteral("SourceE"));
    // The source is limited to gold items and the destination to diamond or gold products.
    m_source->setProdEditType(TProdEditType::petGold);
    addRow(form, this, QStringLiteral("Source :"), m_source);
    m_weight = numberBox(this, "WeightE", 3);
    addRow(form, this, QStringLiteral("Weight :"), m_weight);
    m_dest = new TProdEdit(shell, this);
    m_dest->setObjectName(QStringLiteral("DestinationE"));
    m_dest->setProdEditType(TProdEditType::petProduct);
    m_dest->setProdKind(TProdKinds(pkbDiamond) | pkbGold);
    addRow(form, this, QStringLiteral("Destination :"), m_dest);
    m_destWeight = numberBox(this, "DestWeightE", 3);
    // Destination weight and new weight are computed by destinationChanged and weightExit, or
    // loaded by showMerge, so they are not typed.
    m_destWeight->setReadOnly(true);
    addRow(form, this, QStringLiteral("Weight :"), m_destWeight);
    m_newWeight = numberBox(this, "NewWeightE", 3);
    m_newWeight->setReadOnly(true);
    addRow(form, this, QStringLiteral("New Weight :"), m_newWeight);
    m_wage = numberBox(this, "WageE", 2);
    addRow(form, this, QStringLiteral("Wage : "), m_wage);
    m_worker = accountEdit(shell, this, "WorkerE", TEditType::etGoldWorker);
    addRow(form, this, QStringLiteral("Worker Code :"), m_worker);
    m_remarks = remarksRow(form, this);

    root->addStretch(1);
    QHBoxLayout *buttons = nullptr;
    QFrame *bar = newButtonBar(&buttons);
    // This bar has no post action; its entry button opens the entry stored on the loaded merge.
    m_bar = commandBar(bar, buttons, true, false,
                       {.newDocument = [this] { newMerge(); },
                        .add = [this] { addMerge(); },
                        .modify = [this] { modifyMerge(); },
                        .remove = [this] { deleteMerge(); },
                        .post = {},
                        .entry = [this] { return m_loaded.Entry; }});
    root->addWidget(bar);

    connect(m_num, &QSpinBox::editingFinished, this, [this] { numberExit(); });
    connect(m_source, &TProdEdit::itemChanged, this, [this] { sourceChanged(); });
    connect(m_dest, &TProdEdit::itemChanged, this, [this] { destinationChanged(); });
    connect(m_weight, &QDoubleSpinBox::editingFinished, this, [this] { weightExit(); });
    // Currency 0 always gets rate 1; any other currency takes its rate from the settings block.
    // showMerge blocks this signal so a stored rate is not overwritten.
    connect(m_currency, &QComboBox::currentIndexChanged, this, [this] {
        const int cur = m_currency->currentData().toInt();
        m_rate->setValue(cur == 0 ? 1 : books().settings().block.currencyRate(cur));
    });

    applyLanguage();
    // Runs last because it fills every widget built above.
    newMerge();
    resize(500, 520);
}

TMergeProdF *TMergeProdF::open(Shell &shell, int num)
{
    if (!requireRight(shell.books, kMergeRight))
        return nullptr;
    auto *f = new TMergeProdF(shell, shell.mainWindow);
    f->show();
    // A merge number that is not found leaves the window on a fresh merge.
    if (num > 0) {
        if (const int seq = FindMerge(shell.books, num))
            f->showMerge(seq);
    }
    return f;
}

void TMergeProdF::refreshButtons()
{
    m_bar.entry->setVisible(m_loaded.Entry != 0);
    m_bar.modify->setEnabled(m_loaded.Seq != 0);
    m_bar.remove->setEnabled(m_loaded.Seq != 0);
    // Weight stays read-only until a source item is chosen.
    m_weight->setReadOnly(m_source->item() == 0);
}

void TMergeProdF::newMerge()
{
    // Cleared first so refreshButtons disables modify and remove.
    m_loaded = TMrgeRec();
    // Only the number of the new record is used, as the next merge number.
    const TMrgeRec m = NewMergeRecord(books());
    m_num->setValue(m.Num);
    m_date->setDate(books().today());
    m_kind->setCurrentIndex(int(MergeKind::GoldProduct));
    m_currency->setCurrentIndex(0);
    m_rate->setValue(1);
    m_store->setCurrentIndex(0);
    m_source->clearItem();
    m_dest->clearItem();
    m_weight->setValue(0);
    m_destWeight->setValue(0);
    m_newWeight->setValue(0);
    m_wage->setValue(0);
    m_worker->clearAccount();
    m_remarks->clear();
    refreshButtons();
}

// Runs destinationChanged so the carat check and new weight are redone against the new source.
void TMergeProdF::sourceChanged()
{
    refreshButtons();
    destinationChanged();
}

void TMergeProdF::weightExit()
{
    TGoldRec g;
    // Only warns, and only when the option is on, a source is chosen and its gold card reads; the
    // typed weight is kept.
    if (books().settings().block.option(OptionFlag::MessageWhenQuantityNotAvailable) && m_source->item() != 0
        && ReadGold(books(), m_source->item(), &g) && m_weight->value() > g.WeightCur)
        prompt().warning(t(QStringLiteral("Not enough weight")));
    // For example, a weight of 2.5 with a destination weight of 10 gives a new weight of 12.5.
    m_newWeight->setValue(m_weight->value() + m_destWeight->value());
}

void TMergeProdF::destinationChanged()
{
    if (m_dest->item() != 0 && m_source->item() != 0) {
        const QString m = CheckMergeCarats(books(), m_source->item(), m_dest->item());
        if (!m.isEmpty()) {
            prompt().error(m);
            // Signals are blocked so clearing the destination does not re-enter this method; the
            // destination weight below then falls to 0.
            const QSignalBlocker block(m_dest);
            m_dest->clearItem();
        }
    }
    TProdRec p;
    m_destWeight->setValue(m_dest->item() != 0 && ReadProduct(books(), &p, m_dest->item()) ? p.GoldWeight : 0);
    m_newWeight->setValue(m_weight->value() + m_destWeight->value());
}

TMrgeRec TMergeProdF::gather() const
{
    // Starting from m_loaded keeps the fields this form does not write, such as Seq, Entry,
    // DestWeight and NewWeight.
    TMrgeRec m = m_loaded;
    m.Num = m_num->value();
    m.Kind = m_kind->currentIndex();
    m.Date = toDateTimeDouble(m_date->date());
    m.Cur = m_currency->currentData().toInt();
    m.Rate = m_rate->value();
    // Store is saved as the combo index, not as item data.
    m.Store = m_store->currentIndex();
    // Negative item or account ids are stored as 0.
    m.Source = std::max(0, m_source->item());
    m.SrcWeight = m_weight->value();
    m.Destination = std::max(0, m_dest->item());
    m.Wage = m_wage->value();
    m.WorkerCode = std::max(0, m_worker->account());
    m.Remarks = m_remarks->text();
    return m;
}

bool TMergeProdF::addMerge()
{
    TMrgeRec m = gather();
    // Seq is cleared so the saved record carries no loaded merge's key; on success the form resets
    // to a fresh merge.
    m.Seq = 0;
    if (!SaveMerge(books(), m, false))
        return false;
    newMerge();
    return true;
}

bool TMergeProdF::modifyMerge()
{
    if (m_loaded.Seq == 0)
        return false;
    TMrgeRec m = gather();
    if (!SaveMerge(books(), m, true))
        return false;
    // Reloads by Seq so the form shows the merge as stored.
    showMerge(m.Seq);
    return true;
}

bool TMergeProdF::deleteMerge()
{
    // On a failed delete the merge stays on screen.
    if (m_loaded.Seq == 0 || !DeleteMerge(books(), m_loaded.Seq, true))
        return false;
    newMerge();
    return true;
}

bool TMergeProdF::navigate(RecordMove move)
{
    // Moves from the number in the spin box rather than m_loaded, so it also works from a typed
    // number; 0 means no merge in that direction and the form is left as it is.
    const int seq = MoveMerge(books(), m_num->value(), move);
    if (seq == 0)
        return false;
    showMerge(seq);
    return true;
}

void TMergeProdF::numberExit()
{
    // Leaving the field with the loaded merge's number unchanged does not reload it, so edits are
    // kept; an unknown number also leaves the form alone.
    if (m_loaded.Seq != 0 && m_loaded.Num == m_num->value())
        return;
    if (const int seq = FindMerge(books(), m_num->value()))
        showMerge(seq);
}

void TMergeProdF::showMerge(int seq)
{
    TMrgeRec m;
    // An unreadable seq leaves both the form and m_loaded untouched.
    if (!ReadMerge(books(), seq, &m))
        return;
    m_loaded = m;
    m_num->setValue(m.Num);
    m_kind->setCurrentIndex(m.Kind);
    m_date->setDate(dateFromDouble(m.Date));
    {
        const QSignalBlocker block(m_currency);
        // An unknown currency shows the first item.
        m_currency->setCurrentIndex(std::max(0, m_currency->findData(m.Cur)));
    }
    m_rate->setValue(m.Rate);
    // The stored store is clamped into the list; for example, 5 with three stores shows index 2.
    m_store->setCurrentIndex(std::clamp(m.Store, 0, m_store->count() - 1));
    // These blockers last to the end of the method, so loading runs no carat check or weight
    // recompute and the stored weights are shown as they are.
    const QSignalBlocker blockSource(m_source);
    const QSignalBlocker blockDest(m_dest);
    m_source->setItem(m.Source);
    m_dest->setItem(m.Destination);
    m_weight->setValue(m.SrcWeight);
    m_destWeight->setValue(m.DestWeight);
    m_newWeight->setValue(m.NewWeight);
    m_wage->setValue(m.Wage);
    m_worker->setAccount(m.WorkerCode);
    m_remarks->setText(m.Remarks);
    refreshButtons();
}

void registerMergeWindow(Shell &shell)
{
    // The key is read as a merge number; a key that is not a number gives 0, which opens a fresh
    // merge. shell is captured by reference and must outlive the opener.
    SetDocumentOpener(shell.books, DocumentKind::Merge,
                      [&shell](const QVariant &key) { TMergeProdF::open(shell, key.toInt()); });
}

} // namespace orv
