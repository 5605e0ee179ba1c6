/*
 * Implements the Create Gold Item window, which edits a product record (TProdRec) together with
 * the hand-out movement fields kept on it. Pieces are found by code or by moving through records,
 * loaded with showPiece, and written back through gather and the workshop piece core (store,
 * delete, post, remove), after which the form resets or reloads. The Product checkbox is passed
 * inverted to lookups and navigation, and a code lookup sets it to match what it found. m_loaded,
 * with Seq 0 for a new piece, decides which buttons are available. Weight, loss, required weight
 * and the two wages are recalculated together through HandOutFigures whenever one of their boxes
 * is left.
 */
#include "GHOutInfoF.h"

#include "accounts/ui/AccEdit.h"
#include "accounts/ui/EntryF.h"
#include "posting/Numbers.h"
#include "posting/OpenDocument.h"
#include "posting/ProductCost.h"
#include "shell/Options.h"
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
#include <QVBoxLayout>

namespace orv {

using namespace workshop_ui;

namespace {
// The right that open checks before creating the window.
constexpr int kCreateGoldItem = 31;
}

TGHOutInfoF::TGHOutInfoF(Shell &shell, QWidget *parent)
    : TWorkshopForm(shell, parent)
{
    setObjectName(QStringLiteral("GHOutInfoF"));
    setWindowTitle(QStringLiteral("Create Gold Item"));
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
    auto *codeL = new QHBoxLayout(codeRow);
    codeL->setContentsMargins(0, 0, 0, 0);
    m_code = new QLineEdit(codeRow);
    m_code->setObjectName(QStringLiteral("CodeE"));
    m_code->setMaxLength(25);
    m_product = new QCheckBox(QStringLiteral("Product"), codeRow);
    m_product->setObjectName(QStringLiteral("ProductC"));
    codeL->addWidget(m_code, 1);
    codeL->addWidget(m_product);
    codeRow->setObjectName(QStringLiteral("CodeP"));
    addRow(left, this, QStringLiteral("Code :"), codeRow);
    m_type = new QComboBox(this);
    m_type->setObjectName(QStringLiteral("TypeC"));
    // Item 0, with data 0, means no type. The other items come from the classes option table, each
    // row's AName as text and its Seq as data, so findData in showPiece maps a stored Type back to
    // its row. If the tables cannot be read, only the empty item exists.
    m_type->addItem(QString(), 0);
    OptionTables tables;
    if (ReadOptionTables(b, &tables)) {
        const int ar = int(tables.classes.fields.indexOf(QStringLiteral("AName")));
        for (int r = 0; r < tables.classes.rows.size(); ++r)
            m_type->addItem(tables.classes.rows[r].value(ar).toString(), tables.classes.seqs[r]);
    }
    addRow(left, this, QStringLiteral("Type :"), m_type);
    m_name = new QLineEdit(this);
    m_name->setObjectName(QStringLiteral("NameE"));
    m_name->setMaxLength(50);
    addRow(left, this, QStringLiteral("Description :"), m_name);
    m_kind = new QComboBox(this);
    m_kind->setObjectName(QStringLiteral("KindC"));
    // The position in this list is the stored Kind value: gather and showPiece use the combo index
    // directly, and applyVisibility compares it with TProdKind values. Reordering the list
    // therefore changes what is stored.
    m_kind->addItems({QStringLiteral("Diamond Product"), QStringLiteral("Gold Product"), QStringLiteral("Watch"),
                      QStringLiteral("Template"), QStringLiteral("Product")});
    addRow(left, this, QStringLiteral("Kind :"), m_kind);
    m_carat = caratList(b, this, "CaratC");
    m_caratL = addRow(left, this, QStringLiteral("Carat :"), m_carat);
    m_worker = accountEdit(shell, this, "WorkerE", TEditType::etGoldWorker, true);
    addRow(left, this, QStringLiteral("Worker Code :"), m_worker);
    m_date = dateRow(left, this);
    m_currency = currencyList(b, this, "CurrencyC");
    addRow(left, this, QStringLiteral("Currency :"), m_currency);
    m_rate = numberBox(this, "RateE", 7);
    addRow(left, this, QStringLiteral("Rate :"), m_rate);
    m_storeL = new QLabel(QStringLiteral("Store :"), this);
    m_store = storeList(b, this, "StoreC", m_storeL);
    left->addRow(m_storeL, m_store);

    m_moveKind = new QComboBox(this);
    m_moveKind->setObjectName(QStringLiteral("MoveKindC"));
    m_moveKind->addItems({QStringLiteral("In"), QStringLiteral("Out")});
    addRow(right, this, QStringLiteral("Move Kind :"), m_moveKind);
    m_customer = accountEdit(shell, this, "CustomerE", TEditType::etCustomer);
    m_customerL = addRow(right, this, QStringLiteral("Customer :"), m_customer);
    m_weight = numberBox(this, "WeightE", 3);
    addRow(right, this, QStringLiteral("Weight :"), m_weight);
    m_loss = numberBox(this, "GoldLossE", 4);
    m_loss->setSuffix(QStringLiteral(" %"));
    addRow(right, this, QStringLiteral("Gold Loss :"), m_loss);
    m_required = numberBox(this, "RequiredE", 3);
    addRow(right, this, QStringLiteral("Required Weight :"), m_required);
    m_totalWage = numberBox(this, "TotalWageE", 2);
    addRow(right, this, QStringLiteral("Total Wage :"), m_totalWage);
    m_gramWage = numberBox(this, "GramWageE", 4);
    addRow(right, this, QStringLiteral("Gram Wage :"), m_gramWage);
    m_remarks = remarksRow(right, this);
    m_createEntry = new QCheckBox(QStringLiteral("Create Entry"), this);
    m_createEntry->setObjectName(QStringLiteral("CreateEntryC"));
    // Turned off only after the unlock key.
    m_createEntry->setEnabled(false);
    right->addRow(m_createEntry);

    root->addStretch(1);
    QHBoxLayout *buttons = nullptr;
    QFrame *bar = newButtonBar(&buttons);
    m_autoCode = new TWorkBitBtn(TWorkBtnType::btCustom, bar);
    m_autoCode->setObjectName(QStringLiteral("AutoCodeB"));
    m_autoCode->setText(QStringLiteral("Auto Code"));
    m_autoCode->setToolTip(QStringLiteral("Generate Code"));
    buttons->addWidget(m_autoCode);
    m_removeB = new TWorkBitBtn(TWorkBtnType::btCustom, bar);
    m_removeB->setObjectName(QStringLiteral("RemoveB"));
    m_removeB->setText(QStringLiteral("Remove"));
    // Remove stays hidden until the key handled in keyPressEvent, and removePiece hides it again
    // after each use.
    m_removeB->hide();
    buttons->addWidget(m_removeB);
    // Unlike the operation window, this bar has a Post action. Entry reads GHEntry of the loaded
    // piece.
    m_bar = commandBar(bar, buttons, true, true,
                       {.newDocument = [this] { newPiece(); },
                        .add = [this] { addPiece(); },
                        .modify = [this] { modifyPiece(); },
                        .remove = [this] { deletePiece(); },
                        .post = [this] { postPiece(); },
                        .entry = [this] { return m_loaded.GHEntry; }});
    root->addWidget(bar);

    connect(m_autoCode, &QPushButton::clicked, this, [this] { autoCode(); });
    connect(m_removeB, &QPushButton::clicked, this, [this] { removePiece(); });
    connect(m_code, &QLineEdit::editingFinished, this, [this] { codeExit(); });
    connect(m_kind, &QComboBox::currentIndexChanged, this, [this] { applyVisibility(); });
    connect(m_moveKind, &QComboBox::currentIndexChanged, this, [this] { applyVisibility(); });
    // Here a currency change takes its rate from the settings' currency block rather than a dated
    // lookup. Code 0 always gives 1.
    connect(m_currency, &QComboBox::currentIndexChanged, this, [this] {
        const int cur = m_currency->currentData().toInt();
        m_rate->setValue(cur == 0 ? 1 : books().settings().block.currencyRate(cur));
    });
    recordRateOnExit(m_rate, m_currency, m_date);
    // Connects a box so that leaving it gathers the five current figures, applies the given
    // HandOutFigures member to them and shows all five again. Weight and loss share one member.
    auto figure = [this](QDoubleSpinBox *box, void (HandOutFigures::*left)()) {
        connect(box, &QDoubleSpinBox::editingFinished, this, [this, left] {
            HandOutFigures f = figures();
            (f.*left)();
            showFigures(f);
        });
    };
    figure(m_weight, &HandOutFigures::weightOrLossLeft);
    figure(m_loss, &HandOutFigures::weightOrLossLeft);
    figure(m_required, &HandOutFigures::requiredLeft);
    figure(m_gramWage, &HandOutFigures::gramWageLeft);
    // Total Wage needs its own handler because its member also takes the decimal count of currency
    // 0.
    connect(m_totalWage, &QDoubleSpinBox::editingFinished, this, [this] {
        HandOutFigures f = figures();
        f.totalWageLeft(CurrencyDecimals(books(), 0));
        showFigures(f);
    });

    applyLanguage();
    // newPiece runs after every connection exists, since it sets fields that applyVisibility and
    // the bar depend on.
    newPiece();
    resize(760, 520);
}

TGHOutInfoF *TGHOutInfoF::open(Shell &shell, const QString &code)
{
    if (!requireRight(shell.books, kCreateGoldItem))
        return nullptr;
    auto *f = new TGHOutInfoF(shell, shell.mainWindow);
    f->show();
    // A non-empty code is looked up through codeExit as if it had been typed. An unknown code
    // leaves a new piece with that code in the box.
    if (!code.isEmpty()) {
        f->m_code->setText(code);
        f->codeExit();
    }
    return f;
}

HandOutFigures TGHOutInfoF::figures() const
{
    HandOutFigures f;
    f.weight = m_weight->value();
    f.loss = m_loss->value();
    f.required = m_required->value();
    f.totalWage = m_totalWage->value();
    f.gramWage = m_gramWage->value();
    return f;
}

void TGHOutInfoF::showFigures(const HandOutFigures &f)
{
    m_weight->setValue(f.weight);
    m_loss->setValue(f.loss);
    m_required->setValue(f.required);
    m_totalWage->setValue(f.totalWage);
    m_gramWage->setValue(f.gramWage);
}

void TGHOutInfoF::applyVisibility()
{
    // Carat is hidden for watches, and Customer is shown only for Out moves.
    const bool watch = m_kind->currentIndex() == int(TProdKind::pkWatch);
    m_carat->setVisible(!watch);
    m_caratL->setVisible(!watch);
    const bool out = m_moveKind->currentIndex() == int(HandOutKind::Out);
    m_customer->setVisible(out);
    m_customerL->setVisible(out);
    // Post is offered only for a stored gold-kind piece that is not yet posted. Entry is shown
    // only when the piece asked for an entry and has one.
    m_bar.post->setVisible(m_loaded.Seq != 0 && !m_loaded.GHPosted && m_loaded.isKind(TProdKind::pkGold));
    m_bar.entry->setVisible(m_loaded.Seq != 0 && m_loaded.GHCrEntry && m_loaded.GHEntry != 0);
    m_bar.modify->setEnabled(m_loaded.Seq != 0);
    m_bar.remove->setEnabled(m_loaded.Seq != 0);
    m_removeB->setEnabled(m_loaded.Seq != 0);
}

// Takes the default carat, currency, rate and loss from NewWorkshopPiece, while m_loaded is
// cleared to Seq 0. The currency is set with signals blocked, so its handler does not swap the
// default rate for the settings rate.
void TGHOutInfoF::newPiece()
{
    const TProdRec p = NewWorkshopPiece(books());
    m_loaded = TProdRec();
    m_code->clear();
    m_type->setCurrentIndex(0);
    m_name->clear();
    m_kind->setCurrentIndex(int(TProdKind::pkGold));
    m_carat->setCurrentIndex(std::max(0, m_carat->findData(p.Carat)));
    m_worker->clearAccount();
    m_date->setDate(books().today());
    {
        const QSignalBlocker block(m_currency);
        m_currency->setCurrentIndex(std::max(0, m_currency->findData(p.GHCur)));
    }
    m_rate->setValue(p.GHRate);
    m_store->setCurrentIndex(0);
    m_moveKind->setCurrentIndex(0);
    m_customer->clearAccount();
    showFigures({0, p.GHGoldLess, 0, 0, 0});
    m_remarks->clear();
    // Create Entry starts checked for every new piece.
    m_createEntry->setChecked(true);
    applyVisibility();
    m_moveKind->setFocus();
}

// A stored piece starts from m_loaded and a new one from NewWorkshopPiece, so fields with no
// widget keep their stored or default values. Required weight and gram wage are not stored;
// showPiece derives them again.
TProdRec TGHOutInfoF::gather() const
{
    TProdRec p = m_loaded.Seq != 0 ? m_loaded : NewWorkshopPiece(books());
    p.Code = m_code->text().trimmed();
    p.Type = m_type->currentData().toInt();
    p.Name = m_name->text();
    p.Kind = m_kind->currentIndex();
    p.Carat = m_carat->currentData().toInt();
    p.GHWorkerSeq = std::max(0, m_worker->account());
    p.GHDate = toDateTimeDouble(m_date->date());
    p.GHCur = m_currency->currentData().toInt();
    p.GHRate = m_rate->value();
    p.GHStore = m_store->currentIndex();
    p.GHMoveKind = m_moveKind->currentIndex();
    // The customer is kept only for Out moves; any other move stores 0 even if the hidden edit
    // still holds an account.
    p.Cust = p.GHMoveKind == int(HandOutKind::Out) ? std::max(0, m_customer->account()) : 0;
    p.GoldWeight = m_weight->value();
    p.GHGoldLess = m_loss->value();
    p.Handcraft = m_totalWage->value();
    p.GHRemarks = m_remarks->text();
    p.GHCrEntry = m_createEntry->isChecked();
    return p;
}

bool TGHOutInfoF::addPiece()
{
    TProdRec p = gather();
    // A new piece has no previous state, so an empty TProdRec is passed in its place. On success
    // the form resets.
    if (!StoreWorkshopPiece(books(), p, false, TProdRec()))
        return false;
    newPiece();
    return true;
}

bool TGHOutInfoF::modifyPiece()
{
    if (m_loaded.Seq == 0)
        return false;
    TProdRec p = gather();
    // m_loaded is passed next to the edited piece as its previous state. Unlike the operation
    // window, the form resets to a new piece after saving.
    if (!StoreWorkshopPiece(books(), p, true, m_loaded))
        return false;
    newPiece();
    return true;
}

bool TGHOutInfoF::deletePiece()
{
    if (m_loaded.Seq == 0 || !DeleteWorkshopPiece(books(), m_loaded.Seq))
        return false;
    newPiece();
    return true;
}

bool TGHOutInfoF::postPiece()
{
    if (m_loaded.Seq == 0)
        return false;
    // Posts the current fields with m_loaded as the previous state. It then ticks Product with
    // signals blocked and reloads the piece, so later lookups and navigation run with the Product
    // flag on.
    TProdRec p = gather();
    if (!PostWorkshopPiece(books(), p, m_loaded))
        return false;
    const QSignalBlocker block(m_product);
    m_product->setChecked(true);
    showPiece(p.Seq);
    return true;
}

bool TGHOutInfoF::removePiece()
{
    if (m_loaded.Seq == 0)
        return false;
    const int seq = m_loaded.Seq;
    // The button is hidden whether or not removal succeeded, so each use needs the unlock key
    // again. On success the piece is reloaded by the same Seq.
    const bool removed = RemoveWorkshopPiece(books(), seq);
    m_removeB->hide();
    if (removed)
        showPiece(seq);
    return removed;
}

void TGHOutInfoF::autoCode()
{
    // Refuses only for a stored piece that already has a code; for a new piece any typed code is
    // replaced. The generated code depends on the chosen kind and type, and an empty result leaves
    // the box unchanged.
    if (m_loaded.Seq != 0 && !m_code->text().isEmpty()) {
        prompt().error(t(QStringLiteral("Product code should be empty.")));
        return;
    }
    const QString code = WorkshopAutoCode(books(), m_kind->currentIndex(), m_type->currentData().toInt());
    if (!code.isEmpty())
        m_code->setText(code);
}

bool TGHOutInfoF::navigate(RecordMove move)
{
    // Moves from the code in the box, with the Product flag passed inverted. A result of 0 leaves
    // the form as it is.
    const int seq = MoveWorkshopPiece(books(), !m_product->isChecked(), m_code->text(), int(move));
    if (seq == 0)
        return false;
    showPiece(seq);
    return true;
}

void TGHOutInfoF::codeExit()
{
    const QString code = m_code->text().trimmed();
    // Does nothing for an empty code, or for one that still matches the loaded piece, so leaving
    // the box does not discard edits.
    if (code.isEmpty() || (m_loaded.Seq != 0 && m_loaded.Code == code))
        return;
    bool under = true;
    // The lookup starts from the inverted Product flag and reports through under where the piece
    // was found. The checkbox is then set to match, with signals blocked.
    const int seq = FindWorkshopPiece(books(), code, !m_product->isChecked(), &under);
    if (seq == 0)
        return;
    const QSignalBlocker block(m_product);
    m_product->setChecked(!under);
    showPiece(seq);
}

void TGHOutInfoF::showPiece(int seq)
{
    TProdRec p;
    // A failed read leaves both the form and m_loaded unchanged.
    if (!ReadProduct(books(), &p, seq))
        return;
    m_loaded = p;
    m_code->setText(p.Code);
    m_type->setCurrentIndex(std::max(0, m_type->findData(p.Type)));
    m_name->setText(p.Name);
    m_kind->setCurrentIndex(p.Kind);
    m_carat->setCurrentIndex(std::max(0, m_carat->findData(p.Carat)));
    m_worker->setAccount(p.GHWorkerSeq);
    m_date->setDate(dateFromDouble(p.GHDate));
    {
        const QSignalBlocker block(m_currency);
        m_currency->setCurrentIndex(std::max(0, m_currency->findData(p.GHCur)));
    }
    m_rate->setValue(p.GHRate);
    m_store->setCurrentIndex(std::max(0, p.GHStore));
    m_moveKind->setCurrentIndex(p.GHMoveKind);
    m_customer->setAccount(p.Cust);
    // Required weight and gram wage are not stored, so they are recomputed here from the stored
    // weight, loss and handcraft.
    showFigures({p.GoldWeight, p.GHGoldLess, p.GoldWeight * p.GHGoldLess, p.Handcraft,
                 SafeDivide(p.GoldWeight, p.Handcraft)});
    m_remarks->setText(p.GHRemarks);
    m_createEntry->setChecked(p.GHCrEntry);
    applyVisibility();
}

void TGHOutInfoF::keyPressEvent(QKeyEvent *event)
{
    const auto mods = event->modifiers();
    // Ctrl+Alt+Shift+F12 enables Create Entry and shows Remove, and the key goes no further; every
    // other key passes to the base form. Each modifier is tested on its own, so an extra modifier
    // held with them still matches.
    if (event->key() == Qt::Key_F12 && (mods & Qt::ControlModifier) && (mods & Qt::AltModifier)
        && (mods & Qt::ShiftModifier)) {
        m_createEntry->setEnabled(true);
        m_removeB->show();
        return;
    }
    TWorkshopForm::keyPressEvent(event);
}

void registerGHOutWindow(Shell &shell)
{
    // Gold hand-out links carry the piece code as their key and open through open, which applies
    // the right check and the code lookup. The shell is captured by reference.
    SetDocumentOpener(shell.books, DocumentKind::GoldHandOut,
                      [&shell](const QVariant &key) { TGHOutInfoF::open(shell, key.toString()); });
}

} // namespace orv
