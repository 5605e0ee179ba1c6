/*
 * Handles payment and receipt documents in a single window. A header holds the type, kind, number,
 * date, account and texts; below it sits either a cash panel (cash account, currency, rate, amount
 * and an optional settlement in gold by weight and price) or a gold panel (item, weight, carat,
 * net weight, store). gather builds a TPayRec on top of m_loaded, and Add, Modify and Delete pass
 * it to the document functions and then reset the form through newPayment. Field exits keep the
 * linked values in step: rate against the rate at the document's date, carat against net weight,
 * and received weight against gold price. An m_loaded.Seq of 0 marks an unsaved document.
 */
#include "PayKindF.h"

#include "AccEdit.h"
#include "EntryF.h"
#include "ProdEdit.h"
#include "posting/Numbers.h"
#include "posting/OpenDocument.h"
#include "shell/Rights.h"
#include "shell/ui/FormStyle.h"
#include "shell/ui/WorkBitBtn.h"
#include "store/Codecs.h"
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

namespace orv {

namespace {

QDoubleSpinBox *numberBox(QWidget *parent, const char *name, int decimals)
{
    auto *e = new QDoubleSpinBox(parent);
    e->setObjectName(QLatin1String(name));
    e->setDecimals(decimals);
    // The range starts at 0, so negative amounts, weights and rates cannot be entered.
    e->setRange(0, 1e13);
    e->setGroupSeparatorShown(true);
    return e;
}

QComboBox *choice(QWidget *parent, const char *name, const QStringList &items)
{
    auto *c = new QComboBox(parent);
    c->setObjectName(QLatin1String(name));
    c->addItems(items);
    return c;
}

// Returns the panel and passes its form layout out through form; the zero margins let nested
// panels line up with the header rows.
QWidget *formPanel(QWidget *parent, const char *name, QFormLayout **form)
{
    auto *w = new QWidget(parent);
    w->setObjectName(QLatin1String(name));
    *form = new QFormLayout(w);
    (*form)->setContentsMargins(0, 0, 0, 0);
    return w;
}

} // namespace

TPayKindF::TPayKindF(Shell &shell, QWidget *parent)
    : TDefForm(shell, parent)
{
    setObjectName(QStringLiteral("PayKindF"));
    setWindowTitle(QStringLiteral("Payment"));
    setAttribute(Qt::WA_DeleteOnClose);
    const ConstantsBlock &block = books().settings().block;

    auto *root = new QVBoxLayout(this);
    QFormLayout *head = nullptr;
    root->addWidget(formPanel(this, "HeadP", &head));
    // The index is the AType that numbering, FindPayment and StepPayment receive: 0 for "Payment
    // to", 1 for "Receipt from".
    m_type = choice(this, "TypeC", {QStringLiteral("Payment to"), QStringLiteral("Receipt from")});
    head->addRow(new QLabel(QStringLiteral("Reciept Kind :"), this), m_type);
    // Index 1 means gold; gather stores Kind as index == 1.
    m_kind = choice(this, "KindC", {QStringLiteral("Cash"), QStringLiteral("Gold")});
    auto *kindL = new QLabel(QStringLiteral("Payment Kind :"), this);
    head->addRow(kindL, m_kind);
    m_kindRow = m_kind;
    m_num = new QSpinBox(this);
    m_num->setObjectName(QStringLiteral("NumE"));
    m_num->setRange(0, 2147483647);
    head->addRow(new QLabel(QStringLiteral("Reciept NO. :"), this), m_num);
    m_date = new QDateEdit(this);
    m_date->setObjectName(QStringLiteral("DateE"));
    m_date->setDisplayFormat(QStringLiteral("dd-MM-yyyy"));
    m_date->setCalendarPopup(true);
    head->addRow(new QLabel(QStringLiteral("Date :"), this), m_date);
    m_account = new TAccEdit(shell, this);
    m_account->setObjectName(QStringLiteral("AccountE"));
    m_account->setAccType(TAccType(atPartial));
    m_account->setAllowInactive(false);
    head->addRow(new QLabel(QStringLiteral("Account :"), this), m_account);
    m_description = new QLineEdit(this);
    m_description->setObjectName(QStringLiteral("DescriptionE"));
    m_description->setMaxLength(50);
    head->addRow(new QLabel(QStringLiteral("Description :"), this), m_description);
    m_remarks = new QLineEdit(this);
    m_remarks->setObjectName(QStringLiteral("RemarksE"));
    m_remarks->setMaxLength(50);
    head->addRow(new QLabel(QStringLiteral("Remarks :"), this), m_remarks);

    QFormLayout *cash = nullptr;
    m_cashPanel = formPanel(this, "CashP", &cash);
    root->addWidget(m_cashPanel);
    m_cashAcc = new TAccEdit(shell, m_cashPanel);
    m_cashAcc->setObjectName(QStringLiteral("CashAccE"));
    m_cashAcc->setAccType(TAccType(atPartial));
    m_cashAcc->setEditType(TEditType::etGeneral);
    m_cashAcc->setAllowInactive(false);
    cash->addRow(new QLabel(QStringLiteral("Cash Acc  :"), m_cashPanel), m_cashAcc);
    m_currency = new QComboBox(m_cashPanel);
    m_currency->setObjectName(QStringLiteral("CurrencyC"));
    // Currencies are listed up to the first empty name. Each item's data is its index in the
    // block, and currency 0 has its rate fixed at 1 by currencyChanged and rateExit.
    for (int i = 0; i < ConstantsBlock::kCurrencyCount; ++i) {
        const QString name = block.currencyName(i);
        if (name.isEmpty())
            break;
        m_currency->addItem(name, i);
    }
    style::setTag(m_currency, style::kTagUntranslatedItems);
    cash->addRow(new QLabel(QStringLiteral("Currency :"), m_cashPanel), m_currency);
    m_rate = numberBox(m_cashPanel, "RateE", 7);
    cash->addRow(new QLabel(QStringLiteral("Rate :"), m_cashPanel), m_rate);
    m_amount = numberBox(m_cashPanel, "AmountE", 2);
    cash->addRow(new QLabel(QStringLiteral("Amount :"), m_cashPanel), m_amount);
    m_cashKind = choice(m_cashPanel, "CashKindC", {QStringLiteral("Cash"), QStringLiteral("Gold")});
    m_cashKindRow = new QLabel(QStringLiteral(" Kind :"), m_cashPanel);
    cash->addRow(m_cashKindRow, m_cashKind);
    QFormLayout *settled = nullptr;
    m_settledPanel = formPanel(m_cashPanel, "SettledP", &settled);
    m_recWeight = numberBox(m_settledPanel, "RecWeightE", 3);
    m_caratList = new QComboBox(m_settledPanel);
    m_caratList->setObjectName(QStringLiteral("CaratListC"));
    // Carats are listed up to the first empty name, at most 101 of them. Item data is the factor,
    // which gather saves as Carat and showPayment finds again with findData.
    for (int i = 0; i <= 100; ++i) {
        const CaratRecord c = block.carat(i);
        if (c.name.isEmpty())
            break;
        m_caratList->addItem(c.name, c.factor);
    }
    style::setTag(m_caratList, style::kTagUntranslatedItems);
    auto *weightRow = new QWidget(m_settledPanel);
    auto *weightL = new QHBoxLayout(weightRow);
    weightL->setContentsMargins(0, 0, 0, 0);
    weightL->addWidget(m_recWeight);
    weightL->addWidget(m_caratList);
    settled->addRow(new QLabel(QStringLiteral("Weight :"), m_settledPanel), weightRow);
    m_goldPrice = numberBox(m_settledPanel, "GoldPriceE", 2);
    settled->addRow(new QLabel(QStringLiteral("Gold Price :"), m_settledPanel), m_goldPrice);
    // The settled panel is nested inside the cash panel, so hiding the cash panel hides it as
    // well.
    cash->addRow(m_settledPanel);

    QFormLayout *gold = nullptr;
    m_goldPanel = formPanel(this, "GoldP", &gold);
    root->addWidget(m_goldPanel);
    m_goldItem = new TProdEdit(shell, m_goldPanel);
    m_goldItem->setObjectName(QStringLiteral("GoldItemE"));
    m_goldItem->setProdEditType(TProdEditType::petGold);
    m_goldItem->setAllowInactive(false);
    gold->addRow(new QLabel(QStringLiteral("Gold Item :"), m_goldPanel), m_goldItem);
    m_weight = numberBox(m_goldPanel, "WeightE", 3);
    gold->addRow(new QLabel(QStringLiteral("Weight :"), m_goldPanel), m_weight);
    m_carat = numberBox(m_goldPanel, "CaratE", 2);
    gold->addRow(new QLabel(QStringLiteral("Carat"), m_goldPanel), m_carat);
    m_net = numberBox(m_goldPanel, "NetWeightE", 3);
    gold->addRow(new QLabel(QStringLiteral("Net. Weight :"), m_goldPanel), m_net);
    m_store = new QComboBox(m_goldPanel);
    m_store->setObjectName(QStringLiteral("StoreC"));
    // At least one store is listed even when StoresCount is 0 or negative. With only one store the
    // row is hidden and index 0 is saved.
    const int stores = std::max(1, books().settings().StoresCount);
    for (int i = 0; i < stores; ++i)
        m_store->addItem(block.storeName(i));
    style::setTag(m_store, style::kTagUntranslatedItems);
    auto *storeL = new QLabel(QStringLiteral("Store :"), m_goldPanel);
    gold->addRow(storeL, m_store);
    if (stores <= 1) {
        storeL->hide();
        m_store->hide();
    }
    m_storeRow = m_store;
    // With gold accounting disabled the kind row is hidden, and applyVisibility also keeps the
    // kind at cash.
    if (block.disableGoldAccounting()) {
        kindL->hide();
        m_kind->hide();
    }

    root->addStretch(1);
    QHBoxLayout *buttons = nullptr;
    QFrame *bar = newButtonBar(&buttons);
    auto button = [&](TWorkBtnType type, const char *name, const QString &text) {
        auto *b = new TWorkBitBtn(type, bar);
        b->setObjectName(QLatin1String(name));
        if (!text.isEmpty())
            b->setText(text);
        buttons->addWidget(b);
        return b;
    };
    TWorkBitBtn *first = button(TWorkBtnType::btCustom, "FirstB", QStringLiteral("|<"));
    TWorkBitBtn *prior = button(TWorkBtnType::btCustom, "PriorB", QStringLiteral("<"));
    TWorkBitBtn *next = button(TWorkBtnType::btCustom, "NextB", QStringLiteral(">"));
    TWorkBitBtn *last = button(TWorkBtnType::btCustom, "LastB", QStringLiteral(">|"));
    buttons->addStretch(1);
    m_entryB = button(TWorkBtnType::btCustom, "EntryB", QStringLiteral("Entr&y"));
    TWorkBitBtn *newB = button(TWorkBtnType::btNew, "NewB", QStringLiteral("&New"));
    TWorkBitBtn *addB = button(TWorkBtnType::btAdd, "AddB", QStringLiteral("&Add"));
    TWorkBitBtn *modifyB = button(TWorkBtnType::btModify, "ModifyB", QStringLiteral("&Modify"));
    TWorkBitBtn *deleteB = button(TWorkBtnType::btDelete, "DeleteB", QStringLiteral("&Delete"));
    TWorkBitBtn *exitB = button(TWorkBtnType::btCustom, "ExitB", QStringLiteral("&Exit"));
    root->addWidget(bar);

    connect(first, &QPushButton::clicked, this, [this] { navigate(PaymentMove::First); });
    connect(prior, &QPushButton::clicked, this, [this] { navigate(PaymentMove::Prior); });
    connect(next, &QPushButton::clicked, this, [this] { navigate(PaymentMove::Next); });
    connect(last, &QPushButton::clicked, this, [this] { navigate(PaymentMove::Last); });
    // Only a loaded document with a posted entry can open it; newPayment hides this button and
    // showPayment shows it only when EntryNum is non-zero.
    connect(m_entryB, &QPushButton::clicked, this, [this] {
        if (m_loaded.EntryNum != 0)
            TEntryF::openEntry(this->shell(), m_loaded.EntryNum);
    });
    connect(newB, &QPushButton::clicked, this, [this] { newPayment(); });
    connect(addB, &QPushButton::clicked, this, [this] { addPayment(); });
    connect(modifyB, &QPushButton::clicked, this, [this] { modifyPayment(); });
    connect(deleteB, &QPushButton::clicked, this, [this] { deletePayment(); });
    connect(exitB, &QPushButton::clicked, this, &QDialog::close);
    connect(m_kind, &QComboBox::currentIndexChanged, this, [this] { applyVisibility(); });
    connect(m_cashKind, &QComboBox::currentIndexChanged, this, [this] { applyVisibility(); });
    // Changing the type of an unsaved document renumbers it for the new type. A loaded document
    // keeps its number because its Seq is non-zero.
    connect(m_type, &QComboBox::currentIndexChanged, this, [this] {
        if (m_loaded.Seq == 0)
            m_num->setValue(NextPaymentNumber(books(), m_type->currentIndex()));
    });
    connect(m_currency, &QComboBox::currentIndexChanged, this, [this] { currencyChanged(); });
    // Typing a number and leaving the field loads the document with that number, through
    // numberExit.
    connect(m_num, &QSpinBox::editingFinished, this, [this] { numberExit(); });
    connect(m_goldItem, &TProdEdit::itemChanged, this, [this] { goldItemExit(); });
    connect(m_carat, &QDoubleSpinBox::editingFinished, this, [this] { caratExit(); });
    connect(m_net, &QDoubleSpinBox::editingFinished, this, [this] { netWeightExit(); });
    connect(m_weight, &QDoubleSpinBox::editingFinished, this, [this] { weightExit(); });
    connect(m_recWeight, &QDoubleSpinBox::editingFinished, this, [this] { recWeightExit(); });
    connect(m_goldPrice, &QDoubleSpinBox::editingFinished, this, [this] { goldPriceExit(); });
    connect(m_rate, &QDoubleSpinBox::editingFinished, this, [this] { rateExit(); });
    // The filter adds Ctrl+1 to these two fields.
    m_description->installEventFilter(this);
    m_remarks->installEventFilter(this);

    applyLanguage();
    // Starts the window on a new document with the panels already set for cash.
    newPayment();
    resize(520, 560);
}

TPayKindF *TPayKindF::open(Shell &shell, int seq, int cashAccount, const QDate &date)
{
    // Without the Payment right no window is created and null is returned.
    if (!requireRight(shell.books, right::Payment))
        return nullptr;
    auto *f = new TPayKindF(shell, shell.mainWindow);
    // A valid date and a positive cash account override the defaults that newPayment set in the
    // constructor. A positive seq then loads that document, replacing them.
    if (date.isValid())
        f->m_date->setDate(date);
    if (cashAccount > 0)
        f->m_cashAcc->setAccount(cashAccount);
    f->show();
    if (seq > 0)
        f->showPayment(seq);
    return f;
}

double TPayKindF::itemFactor() const
{
    return PaymentItemFactor(books(), m_goldItem->item());
}

void TPayKindF::applyVisibility()
{
    const bool noGold = books().settings().block.disableGoldAccounting();
    // The kind is forced before it is read, so gold is never chosen while gold accounting is
    // disabled.
    if (noGold)
        m_kind->setCurrentIndex(0);
    const bool gold = m_kind->currentIndex() == 1;
    if (gold)
        m_cashKind->setCurrentIndex(0);
    m_cashPanel->setVisible(!gold);
    m_goldPanel->setVisible(gold);
    m_cashKind->setVisible(!noGold);
    m_cashKindRow->setVisible(!noGold);
    // The gold settlement fields show only for a cash document whose cash kind is index 1.
    m_settledPanel->setVisible(!gold && m_cashKind->currentIndex() == 1);
}

void TPayKindF::currencyChanged()
{
    const int cur = m_currency->currentData().toInt();
    // Currency 0 takes rate 1 and the others take the block's rate; the decimals of the amount
    // follow the currency.
    m_rate->setValue(cur == 0 ? 1 : books().settings().block.currencyRate(cur));
    m_amount->setDecimals(CurrencyDecimals(books(), cur));
}

void TPayKindF::rateExit()
{
    const int cur = m_currency->currentData().toInt();
    if (cur == 0) {
        m_rate->setValue(1);
        return;
    }
    // Asks only when the rate differs from the one in force at the document's date.
    if (m_rate->value() != RateAtDate(books(), cur, m_date->date()))
        ConfirmRateChange(books(), cur, m_date->date(), m_rate->value());
}

void TPayKindF::newPayment()
{
    // With no selection (-1), type 0 is used.
    const int aType = m_type->currentIndex() < 0 ? 0 : m_type->currentIndex();
    // p supplies the next number and the default cash account for this type. m_loaded is reset so
    // that Seq 0 marks the document as new.
    const TPayRec p = NewPayment(books(), aType);
    m_loaded = TPayRec();
    m_loaded.AType = aType;
    m_kind->setCurrentIndex(0);
    m_num->setValue(p.Num);
    m_date->setDate(books().today());
    m_account->clearAccount();
    m_description->clear();
    m_remarks->clear();
    m_cashAcc->setAccount(p.CashAcc);
    m_currency->setCurrentIndex(0);
    // Called directly because setCurrentIndex(0) emits nothing when the index is already 0, which
    // would leave the previous currency's rate and decimals in place.
    currencyChanged();
    m_amount->setValue(0);
    m_cashKind->setCurrentIndex(0);
    m_recWeight->setValue(0);
    m_caratList->setCurrentIndex(books().settings().workDefCarat());
    m_goldPrice->setValue(0);
    m_goldItem->clearItem();
    m_weight->setValue(0);
    m_carat->setValue(0);
    m_net->setValue(0);
    m_store->setCurrentIndex(0);
    m_entryB->hide();
    applyVisibility();
    m_type->setFocus();
}

TPayRec TPayKindF::gather() const
{
    // Starting from m_loaded carries fields that are not on screen, such as Seq and EntryNum, into
    // the record.
    TPayRec p = m_loaded;
    p.AType = m_type->currentIndex();
    p.Kind = m_kind->currentIndex() == 1;
    p.Num = m_num->value();
    p.Date = toDateTimeDouble(m_date->date());
    // A negative account is clamped to 0, which Add and Modify treat as no account.
    p.Account = std::max(0, m_account->account());
    p.Description = m_description->text();
    p.Remarks = m_remarks->text();
    // The fields of the other kind are zeroed, so the record holds values for only one side.
    if (p.Kind) {
        p.GoldSeq = m_goldItem->item();
        p.Weight = m_weight->value();
        p.Carat = m_carat->value();
        p.Store = m_store->currentIndex();
        p.CashKind = false;
        p.CashAcc = 0;
        p.Amount = 0;
        p.RecWeight = 0;
        p.Rate = 0;
        p.Cur = 0;
    } else {
        p.CashAcc = std::max(0, m_cashAcc->account());
        p.Cur = m_currency->currentData().toInt();
        p.Rate = m_rate->value();
        p.Amount = m_amount->value();
        p.CashKind = m_cashKind->currentIndex() == 1;
        p.RecWeight = p.CashKind ? m_recWeight->value() : 0;
        // For cash settled in gold, Carat is the chosen carat's factor; otherwise it is 0.
        p.Carat = p.CashKind ? m_caratList->currentData().toDouble() : 0;
        p.GoldSeq = 0;
        p.Weight = 0;
        p.Store = 0;
    }
    return p;
}

void TPayKindF::showPayment(int seq)
{
    TPayRec p;
    // An unreadable seq leaves the form as it was.
    if (!ReadPayment(books(), seq, &p))
        return;
    m_loaded = p;
    {
        // Blocked so the type handler does not run while the loaded type is set.
        const QSignalBlocker b(m_type);
        m_type->setCurrentIndex(p.AType);
    }
    m_kind->setCurrentIndex(p.Kind ? 1 : 0);
    m_num->setValue(p.Num);
    m_date->setDate(dateFromDouble(p.Date));
    m_account->setAccount(p.Account);
    m_description->setText(p.Description);
    m_remarks->setText(p.Remarks);
    if (p.Kind) {
        m_goldItem->setItem(p.GoldSeq);
        m_weight->setValue(p.Weight);
        m_carat->setValue(p.Carat);
        // Net weight is not stored in the record; it is derived from carat, weight and the item's
        // factor.
        m_net->setValue(PaymentNetWeight(p.Carat, p.Weight, itemFactor()));
        m_store->setCurrentIndex(std::max(0, p.Store));
    } else {
        m_cashAcc->setAccount(p.CashAcc);
        // Blocked so currencyChanged does not replace the stored rate with the block's rate; the
        // decimals are set by hand instead. A currency that is not listed falls back to index 0.
        const QSignalBlocker b(m_currency);
        m_currency->setCurrentIndex(std::max(0, m_currency->findData(p.Cur)));
        m_amount->setDecimals(CurrencyDecimals(books(), p.Cur));
        m_rate->setValue(p.Rate);
        m_amount->setValue(p.Amount);
        m_cashKind->setCurrentIndex(p.CashKind ? 1 : 0);
        m_recWeight->setValue(p.RecWeight);
        // A saved carat that is not in the list leaves the current choice in place.
        const int carat = m_caratList->findData(p.Carat);
        if (carat >= 0)
            m_caratList->setCurrentIndex(carat);
        // The gold price is derived from the amount and the received weight.
        m_goldPrice->setValue(PaymentGoldPrice(p.Amount, p.RecWeight));
    }
    m_entryB->setVisible(p.EntryNum != 0);
    applyVisibility();
}

void TPayKindF::numberExit()
{
    const int seq = FindPayment(books(), m_type->currentIndex(), m_num->value());
    // No match (0), or the document already shown, leaves the form as it is.
    if (seq != 0 && seq != m_loaded.Seq)
        showPayment(seq);
}

bool TPayKindF::navigate(PaymentMove move)
{
    // Steps from the type and number on screen; 0 means there is no document in that direction.
    const int seq = StepPayment(books(), m_type->currentIndex(), m_num->value(), move);
    if (seq == 0)
        return false;
    showPayment(seq);
    return true;
}

void TPayKindF::goldItemExit()
{
    // The item's factor fills in the carat when it is empty or the document is new, so a loaded
    // carat survives a change of item.
    if (m_carat->value() == 0 || m_loaded.Seq == 0)
        m_carat->setValue(itemFactor());
}

void TPayKindF::caratExit()
{
    const double net = PaymentNetWeight(m_carat->value(), m_weight->value(), itemFactor());
    m_net->setValue(net);
    // With a weight of 0 the carat keeps its typed value, and only the net weight is updated.
    if (m_weight->value() != 0)
        m_carat->setValue(PaymentCaratOfNet(net, m_weight->value(), itemFactor()));
}

void TPayKindF::netWeightExit()
{
    if (m_weight->value() != 0)
        m_carat->setValue(PaymentCaratOfNet(m_net->value(), m_weight->value(), itemFactor()));
}

void TPayKindF::weightExit()
{
    // Only warns; nothing is blocked or changed.
    if (PaymentWeightShort(books(), gather()))
        prompt().warning(t(QStringLiteral("Not enough weight")));
}

void TPayKindF::recWeightExit()
{
    // The received weight and the gold price are linked through the amount, so editing one
    // recomputes the other.
    m_goldPrice->setValue(PaymentGoldPrice(m_amount->value(), m_recWeight->value()));
}

void TPayKindF::goldPriceExit()
{
    m_recWeight->setValue(PaymentRecWeight(m_amount->value(), m_goldPrice->value()));
}

bool TPayKindF::addPayment()
{
    if (!requireRight(books(), right::addOf(right::Payment)))
        return false;
    TPayRec p = gather();
    // A missing account, or a missing gold item for a gold document, moves the focus there and
    // saves nothing.
    if (p.Account == 0) {
        m_account->setFocus();
        return false;
    }
    if (p.Kind && p.GoldSeq == 0) {
        m_goldItem->setFocus();
        return false;
    }
    // Cleared so that saving inserts a new document even when a loaded one is on screen.
    p.Seq = 0;
    p.EntryNum = 0;
    // A document with the same type and number is refused.
    if (FindPayment(books(), p.AType, p.Num) != 0) {
        prompt().error(t(QStringLiteral("This record already exists !!")));
        return false;
    }
    // A null previous record makes the save an insert; on success the form resets to a new
    // document.
    if (!SavePaymentDocument(books(), p, nullptr))
        return false;
    newPayment();
    return true;
}

bool TPayKindF::modifyPayment()
{
    if (m_loaded.Seq == 0)
        return false;
    if (!requireRight(books(), right::modifyOf(right::Payment)))
        return false;
    TPayRec p = gather();
    if (p.Account == 0) {
        m_account->setFocus();
        return false;
    }
    if (p.Kind && p.GoldSeq == 0) {
        m_goldItem->setFocus();
        return false;
    }
    // The record as it was loaded is passed as the previous version for the save to replace.
    const TPayRec loaded = m_loaded;
    if (!SavePaymentDocument(books(), p, &loaded))
        return false;
    newPayment();
    return true;
}

bool TPayKindF::deletePayment()
{
    if (m_loaded.Seq == 0)
        return false;
    if (!requireRight(books(), right::deleteOf(right::Payment)))
        return false;
    if (!prompt().confirmation(t(QStringLiteral("Are you sure Delete ?"))))
        return false;
    if (!DeletePaymentDocument(books(), m_loaded.Seq))
        return false;
    newPayment();
    return true;
}

bool TPayKindF::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && (watched == m_description || watched == m_remarks)) {
        auto *k = static_cast<QKeyEvent *>(event);
        // Ctrl+1 in the description or remarks replaces the text with PaymentDescriptionShortcut
        // of it, cut to 50 characters to match the fields' max length, and moves the caret to the
        // end.
        if (k->key() == Qt::Key_1 && (k->modifiers() & Qt::ControlModifier)) {
            auto *e = static_cast<QLineEdit *>(watched);
            e->setText(PaymentDescriptionShortcut(e->text()).left(50));
            e->end(false);
            return true;
        }
    }
    return TDefForm::eventFilter(watched, event);
}

void TPayKindF::keyPressEvent(QKeyEvent *event)
{
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    if (ctrl) {
        switch (event->key()) {
        // Ctrl+Down goes to the first document and Ctrl+Up to the last, while Ctrl+Left and
        // Ctrl+Right step back and forward.
        case Qt::Key_Down: navigate(PaymentMove::First); return;
        case Qt::Key_Left: navigate(PaymentMove::Prior); return;
        case Qt::Key_Right: navigate(PaymentMove::Next); return;
        case Qt::Key_Up: navigate(PaymentMove::Last); return;
        default: break;
        }
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Enter moves the focus forward like Tab and Shift+Enter moves it back; neither reaches
        // the form's buttons.
        focusNextPrevChild(!(event->modifiers() & Qt::ShiftModifier));
        return;
    }
    TDefForm::keyPressEvent(event);
}

void registerPaymentWindow(Shell &shell)
{
    // Payment and Receipt documents both open here, keyed by Seq. The shell is captured by
    // reference and must outlive these openers.
    for (DocumentKind kind : {DocumentKind::Payment, DocumentKind::Receipt})
        SetDocumentOpener(shell.books, kind, [&shell](const QVariant &key) { TPayKindF::open(shell, key.toInt()); });
}

} // namespace orv
