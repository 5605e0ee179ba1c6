/*
 * Builds two small forms that post through the books. In "Account Posting" a change of account
 * runs loadAccount, which reads the posting balances for the current-gold carat and the account
 * record, shows the current cash and gold, and fills the new-balance boxes with them. post() then
 * turns the boxes and side choices into signed values in a TAccPostRec for PostAccountBalance and
 * closes on success; m_loaded names the account the boxes reflect and m_cbGold holds the stored
 * gold that carat changes convert. "Exchange Rates Entry" gathers account, currency, a rate that
 * follows today's rate for the currency and the fixed revaluation date into a TRevaluationRec for
 * PostRevaluation. Each form opens only after its right check.
 */
#include "AccPostF.h"

#include "AccEdit.h"
#include "accounts/AccountPosting.h"
#include "posting/AccountBalances.h"
#include "posting/Numbers.h"
#include "reports/ReportText.h"
#include "shell/Rights.h"
#include "shell/ui/FormStyle.h"
#include "shell/ui/WorkBitBtn.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <cmath>

namespace orv {

namespace {

// Index 0 is Debit and 1 is Credit; signedBy and every side setting rely on this order.
QComboBox *sideBox(QWidget *parent, const char *name)
{
    auto *c = new QComboBox(parent);
    c->setObjectName(QLatin1String(name));
    c->addItems({QStringLiteral("Debit"), QStringLiteral("Credit")});
    return c;
}

QComboBox *caratBox(Books &books, QWidget *parent, const char *name)
{
    auto *c = new QComboBox(parent);
    c->setObjectName(QLatin1String(name));
    const ConstantsBlock &block = books.settings().block;
    // Carats are added in order up to index 100 and stop at the first empty name, so a box index
    // is the carat number passed to CaratFactor.
    for (int i = 0; i <= 100; ++i) {
        const QString n = block.carat(i).name;
        if (n.isEmpty())
            break;
        c->addItem(n);
    }
    c->setCurrentIndex(books.settings().workDefCarat());
    style::setTag(c, style::kTagUntranslatedItems);
    return c;
}

QDoubleSpinBox *amountBox(QWidget *parent, const char *name, int decimals)
{
    auto *e = new QDoubleSpinBox(parent);
    e->setObjectName(QLatin1String(name));
    e->setDecimals(decimals);
    // The boxes hold magnitudes only, 0 to 1e13; the sign lives in the side box.
    e->setRange(0, 1e13);
    e->setGroupSeparatorShown(true);
    return e;
}

double signedBy(const QDoubleSpinBox *box, const QComboBox *side)
{
    // Credit negates: 250 with Credit gives -250, with Debit 250.
    return side->currentIndex() == 1 ? -box->value() : box->value();
}

QWidget *row(QWidget *parent, std::initializer_list<QWidget *> widgets)
{
    auto *w = new QWidget(parent);
    auto *l = new QHBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    for (QWidget *x : widgets)
        l->addWidget(x);
    return w;
}

} // namespace

TAccPostF::TAccPostF(Shell &shell, QWidget *parent)
    : TDefForm(shell, parent)
{
    setObjectName(QStringLiteral("AccPostF"));
    setWindowTitle(QStringLiteral("Account Posting"));
    setAttribute(Qt::WA_DeleteOnClose);
    // With gold accounting disabled the gold rows and gold posting account are hidden and the
    // window is made smaller.
    const bool noGold = books().settings().block.disableGoldAccounting();

    auto *root = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    root->addLayout(form);
    m_account = new TAccEdit(shell, this);
    m_account->setObjectName(QStringLiteral("AccountE"));
    // Only partial accounts can be posted, and inactive ones are refused.
    m_account->setAccType(TAccType(atPartial));
    m_account->setAllowInactive(false);
    m_account->setAutoF2(true);
    m_currencyL = new QLabel(this);
    m_currencyL->setObjectName(QStringLiteral("CurrencyL"));
    m_currencyL->setMinimumWidth(80);
    style::setTag(m_currencyL, style::kTagUntranslatedItems);
    form->addRow(new QLabel(QStringLiteral("Account :"), this), row(this, {m_account, m_currencyL}));

    m_curCash = new QLineEdit(this);
    m_curCash->setObjectName(QStringLiteral("CurCashE"));
    m_curCash->setReadOnly(true);
    m_curCashSide = sideBox(this, "CurCashSideC");
    // The current-balance side boxes are display only.
    m_curCashSide->setEnabled(false);
    form->addRow(new QLabel(QStringLiteral("Current Balance (Cash) :"), this), row(this, {m_curCash, m_curCashSide}));

    m_curGold = new QLineEdit(this);
    m_curGold->setObjectName(QStringLiteral("CurGoldE"));
    m_curGold->setReadOnly(true);
    m_curGoldCarat = caratBox(books(), this, "CurGoldCaratC");
    m_curGoldSide = sideBox(this, "CurGoldSideC");
    m_curGoldSide->setEnabled(false);
    auto *curGoldL = new QLabel(QStringLiteral("Current Balance (Gold) :"), this);
    QWidget *curGoldRow = row(this, {m_curGold, m_curGoldCarat, m_curGoldSide});
    form->addRow(curGoldL, curGoldRow);

    // New cash starts with currency 0's decimals; loadAccount switches to the account's own
    // currency.
    const int mainDecimals = CurrencyDecimals(books(), 0);
    m_newCash = amountBox(this, "NewCashE", mainDecimals);
    m_newCashSide = sideBox(this, "NewCashSideC");
    form->addRow(new QLabel(QStringLiteral("New Balance (Cash) :"), this), row(this, {m_newCash, m_newCashSide}));

    // Gold amounts use three decimals throughout.
    m_newGold = amountBox(this, "NewGoldE", 3);
    m_newGoldCarat = caratBox(books(), this, "NewGoldCaratC");
    m_newGoldSide = sideBox(this, "NewGoldSideC");
    auto *newGoldL = new QLabel(QStringLiteral("New Balance (Gold) :"), this);
    QWidget *newGoldRow = row(this, {m_newGold, m_newGoldCarat, m_newGoldSide});
    form->addRow(newGoldL, newGoldRow);

    m_cashPost = new TAccEdit(shell, this);
    m_cashPost->setObjectName(QStringLiteral("CashPostE"));
    m_cashPost->setAccType(TAccType(atPartial));
    form->addRow(new QLabel(QStringLiteral("Posting Account (Cash) :"), this), m_cashPost);
    m_goldPost = new TAccEdit(shell, this);
    m_goldPost->setObjectName(QStringLiteral("GoldPostE"));
    m_goldPost->setAccType(TAccType(atPartial));
    auto *goldPostL = new QLabel(QStringLiteral("Posting Account (Gold) :"), this);
    form->addRow(goldPostL, m_goldPost);
    if (noGold) {
        for (QWidget *w : {static_cast<QWidget *>(curGoldL), curGoldRow, static_cast<QWidget *>(newGoldL), newGoldRow,
                           static_cast<QWidget *>(goldPostL), static_cast<QWidget *>(m_goldPost)})
            w->hide();
    }

    root->addStretch(1);
    QHBoxLayout *buttons = nullptr;
    QFrame *bar = newButtonBar(&buttons);
    auto *postB = new TWorkBitBtn(TWorkBtnType::btCustom, bar);
    postB->setObjectName(QStringLiteral("PostB"));
    postB->setText(QStringLiteral("&Post"));
    auto *exitB = new TWorkBitBtn(TWorkBtnType::btCustom, bar);
    exitB->setObjectName(QStringLiteral("ExitB"));
    exitB->setText(QStringLiteral("&Exit"));
    buttons->addStretch(1);
    buttons->addWidget(postB);
    buttons->addWidget(exitB);
    root->addWidget(bar);

    connect(postB, &QPushButton::clicked, this, [this] { post(); });
    connect(exitB, &QPushButton::clicked, this, &QDialog::close);
    // Any change of the chosen account reloads the boxes.
    connect(m_account, &TAccEdit::accountChanged, this, [this] { loadAccount(); });
    // A new current carat redisplays the same stored gold in that carat.
    connect(m_curGoldCarat, &QComboBox::currentIndexChanged, this,
            [this](int carat) { showGold(m_curGold, m_curGoldSide, carat); });
    // A new carat for the new balance replaces the box with the stored gold converted to it,
    // dropping any typed amount; the sign picks the side.
    connect(m_newGoldCarat, &QComboBox::currentIndexChanged, this, [this](int carat) {
        const double grams = SafeDivide(CaratFactor(books(), carat), m_cbGold);
        m_newGold->setValue(std::abs(grams));
        m_newGoldSide->setCurrentIndex(grams > 0 ? 0 : 1);
    });

    applyLanguage();
    if (noGold)
        resize(520, 204);
    else
        resize(560, 320);
}

TAccPostF *TAccPostF::open(Shell &shell, int account)
{
    // A refused right returns nullptr and no window is made.
    if (!requireRight(shell.books, kAccountPostingRight))
        return nullptr;
    auto *f = new TAccPostF(shell, shell.mainWindow);
    f->show();
    // loadAccount is called directly too, so the boxes fill even when setAccount emits no change.
    if (account > 0) {
        f->m_account->setAccount(account);
        f->loadAccount();
    }
    return f;
}

void TAccPostF::showGold(QLineEdit *box, QComboBox *side, int carat)
{
    const double grams = SafeDivide(CaratFactor(books(), carat), m_cbGold);
    // Shows the magnitude to three places; the side follows the sign of the stored gold, so a
    // positive m_cbGold shows Debit.
    box->setText(reportMoney(std::abs(grams), 3));
    side->setCurrentIndex(m_cbGold > 0 ? 0 : 1);
}

void TAccPostF::loadAccount()
{
    const int seq = m_account->account();
    AccountPostingBalances b;
    TAccRec acc;
    // Any failed read leaves m_loaded at 0, which makes post() reload first.
    if (seq <= 0 || !ReadAccountPostingBalances(books(), seq, m_curGoldCarat->currentIndex(), &b) ||
        !ReadAccount(books(), seq, &acc)) {
        m_loaded = 0;
        return;
    }
    m_loaded = seq;
    // The stored gold from the account record is kept for every later carat conversion.
    m_cbGold = acc.cbGold;
    m_currencyL->setText(books().settings().block.currencyName(b.currency));
    const int decimals = CurrencyDecimals(books(), b.currency);
    m_curCash->setText(reportMoney(std::abs(b.cash), decimals));
    // Only a positive balance is Debit, so a zero balance shows Credit.
    m_curCashSide->setCurrentIndex(b.cash > 0 ? 0 : 1);
    showGold(m_curGold, m_curGoldSide, m_curGoldCarat->currentIndex());
    // Decimals are set before the value so it is not rounded to currency 0's places.
    m_newCash->setDecimals(decimals);
    m_newCash->setValue(std::abs(b.cash));
    m_newCashSide->setCurrentIndex(m_curCashSide->currentIndex());
    // Blocked so aligning the new carat does not run the conversion handler; the new gold box
    // takes b.gold directly.
    const QSignalBlocker block(m_newGoldCarat);
    m_newGoldCarat->setCurrentIndex(m_curGoldCarat->currentIndex());
    m_newGold->setValue(std::abs(b.gold));
    m_newGoldSide->setCurrentIndex(m_curGoldSide->currentIndex());
}

bool TAccPostF::post()
{
    // No account, or "Many Accounts", posts nothing.
    if (m_account->account() <= 0)
        return false;
    // If the boxes reflect another account or none, they are reloaded first, which resets the new
    // balances to the current ones.
    if (m_loaded != m_account->account())
        loadAccount();
    TAccPostRec rec;
    rec.Account = m_account->account();
    rec.NewCashBalance = signedBy(m_newCash, m_newCashSide);
    rec.NewGoldCarat = m_newGoldCarat->currentIndex();
    // An untouched gold box keeps the stored balance exactly, not its rounded display.
    const double shown = SafeDivide(CaratFactor(books(), rec.NewGoldCarat), m_cbGold);
    rec.NewGoldBalance = m_newGold->isHidden() ? shown : signedBy(m_newGold, m_newGoldSide);
    // Within half the third decimal the stored value wins: stored 12.34567 shows 12.346, and an
    // untouched 12.346 posts as 12.34567.
    if (std::abs(rec.NewGoldBalance - shown) < 0.0005)
        rec.NewGoldBalance = shown;
    // An empty or "Many Accounts" posting editor becomes 0.
    rec.CashPostingAccount = std::max(0, m_cashPost->account());
    rec.GoldPostingAccount = std::max(0, m_goldPost->account());
    // On failure the window stays open with its values.
    if (!PostAccountBalance(books(), rec))
        return false;
    close();
    return true;
}

TExchangeRatesEntryF::TExchangeRatesEntryF(Shell &shell, QWidget *parent)
    : TDefForm(shell, parent)
{
    setObjectName(QStringLiteral("ExchangeRatesEntryF"));
    setWindowTitle(QStringLiteral("Exchange Rates Entry"));
    setAttribute(Qt::WA_DeleteOnClose);
    auto *root = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    root->addLayout(form);
    m_account = new TAccEdit(shell, this);
    m_account->setObjectName(QStringLiteral("AccountE"));
    // Both main and partial accounts are accepted here.
    m_account->setAccType(TAccType(atMain | atPartial));
    form->addRow(new QLabel(QStringLiteral("Account :"), this), m_account);
    m_currency = new QComboBox(this);
    m_currency->setObjectName(QStringLiteral("CurrencyC"));
    const ConstantsBlock &block = books().settings().block;
    // Currencies stop at the first empty name; the item data keeps the index, so currentData stays
    // the currency number while the shown text is translated.
    for (int i = 0; i < ConstantsBlock::kCurrencyCount; ++i) {
        const QString name = block.currencyName(i);
        if (name.isEmpty())
            break;
        m_currency->addItem(t(name), i);
    }
    style::setTag(m_currency, style::kTagUntranslatedItems);
    form->addRow(new QLabel(QStringLiteral("Currency :"), this), m_currency);
    m_rate = amountBox(this, "RateE", 7);
    form->addRow(new QLabel(QStringLiteral("Rate :"), this), m_rate);
    // The date is fixed to the revaluation date and cannot be edited.
    m_date = new QDateEdit(RevaluationDate(books()), this);
    m_date->setObjectName(QStringLiteral("DateE"));
    m_date->setDisplayFormat(QStringLiteral("dd-MM-yyyy"));
    m_date->setEnabled(false);
    form->addRow(new QLabel(QStringLiteral("Date :"), this), m_date);

    QHBoxLayout *buttons = nullptr;
    QFrame *bar = newButtonBar(&buttons);
    auto *createB = new TWorkBitBtn(TWorkBtnType::btCustom, bar);
    createB->setObjectName(QStringLiteral("CreateB"));
    createB->setText(QStringLiteral("&Create"));
    createB->setDefault(true);
    auto *exitB = new TWorkBitBtn(TWorkBtnType::btCustom, bar);
    exitB->setObjectName(QStringLiteral("ExitB"));
    exitB->setText(QStringLiteral("&Exit"));
    buttons->addStretch(1);
    buttons->addWidget(createB);
    buttons->addWidget(exitB);
    root->addWidget(bar);
    connect(createB, &QPushButton::clicked, this, [this] { create(); });
    connect(exitB, &QPushButton::clicked, this, &QDialog::close);
    // Each currency change replaces the rate with today's rate for it; the call below fills the
    // first currency's rate.
    auto followRate = [this] {
        m_rate->setValue(RateAtDate(books(), m_currency->currentData().toInt(), books().today()));
    };
    connect(m_currency, &QComboBox::currentIndexChanged, this, followRate);
    followRate();
    applyLanguage();
    resize(460, 200);
}

TExchangeRatesEntryF *TExchangeRatesEntryF::open(Shell &shell)
{
    if (!requireRight(shell.books, kExchangeRatesRight))
        return nullptr;
    auto *f = new TExchangeRatesEntryF(shell, shell.mainWindow);
    f->show();
    return f;
}

bool TExchangeRatesEntryF::create()
{
    TRevaluationRec r;
    // An empty or "Many Accounts" editor becomes 0.
    r.Account = std::max(0, m_account->account());
    r.Currency = m_currency->currentData().toInt();
    r.Rate = m_rate->value();
    r.Date = m_date->date();
    // The window stays open whatever PostRevaluation returns.
    return PostRevaluation(books(), r);
}

} // namespace orv
