/*
 * Account card window over the FileAcc table, built on TCardForm. build creates a general page of
 * editable fields and a balances page of read-only totals, and fills the currency and carat lists
 * from the settings. showAccount puts a TAccRec on screen and keeps it in m_loaded. gather
 * rebuilds a record from the widgets on top of m_loaded, and saves call AddAccount or
 * ModifyAccount directly instead of writeRecord. Focus events on the number and father fields
 * propose values. openAccountCard and openSubAccountCard create windows that delete themselves on
 * close, and registerAccountWindows hooks the first into the document opener.
 */
#include "AccCardF.h"

#include "AccEdit.h"
#include "ChartOfAccF.h"
#include "accounts/AccountSave.h"
#include "accounts/Inquiry.h"
#include "posting/AccountBalances.h"
#include "posting/Numbers.h"
#include "posting/OpenDocument.h"
#include "shell/Rights.h"
#include "shell/SaveChanges.h"
#include "shell/ui/FormStyle.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

namespace orv {

namespace {

// Every balance figure goes into one of these boxes: read-only, right-aligned and tagged
// left-to-right so digits read in order.
QLineEdit *readOnlyBox(QWidget *parent)
{
    auto *e = new QLineEdit(parent);
    e->setReadOnly(true);
    e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    style::setTag(e, style::kTagLeftToRight1);
    e->setMinimumWidth(110);
    return e;
}

// Debit is index 0 and Credit index 1; showBalances and showGold rely on this when they pick index
// 0 for a positive value.
QComboBox *sideList(QWidget *parent)
{
    auto *c = new QComboBox(parent);
    c->addItems({QStringLiteral("Debit"), QStringLiteral("Credit")});
    return c;
}

} // namespace

// build runs before applyLanguage, so every label and widget it creates already exists when the
// language is applied.
TAccCardF::TAccCardF(Shell &shell, QWidget *parent)
    : TCardForm(shell,
                CardSpec{QStringLiteral("FileAcc"), QStringLiteral("Num"), QStringLiteral("NumIdx"), right::AccountCard,
                         QStringLiteral("Enter Code"), QStringLiteral("Duplicated record !")},
                parent)
{
    setObjectName(QStringLiteral("AccCardF"));
    setWindowTitle(QStringLiteral("Account Card"));
    build();
    applyLanguage();
}

TAccCardF::~TAccCardF() = default;

void TAccCardF::build()
{
    m_pages = new QTabWidget(content());
    auto *outer = new QVBoxLayout(content());
    outer->setContentsMargins(6, 6, 6, 6);
    outer->addWidget(m_pages);

    // ---- general page ----
    auto *general = new QWidget(m_pages);
    general->setObjectName(QStringLiteral("GeneralP"));
    auto *grid = new QGridLayout(general);
    auto label = [general](const char *text) { return new QLabel(QString::fromUtf8(text), general); };

    // The code box shows only the code, opens no automatic F2 list and accepts inactive accounts,
    // so an inactive account can still be found by its code.
    m_codeE = new TAccEdit(shell(), general);
    m_codeE->setObjectName(QStringLiteral("CodeE"));
    m_codeE->setShowCode(true);
    m_codeE->setShowName(false);
    m_codeE->setAutoF2(false);
    m_codeE->setAllowInactive(true);
    m_codeE->setMaxLength(9);
    style::setTag(m_codeE, style::kTagLeftToRight1);
    // This number is the card's key (see keyOnScreen); the range 0..999999999 fits nine digits,
    // and the arrows are hidden.
    m_numE = new QSpinBox(general);
    m_numE->setObjectName(QStringLiteral("NumE"));
    m_numE->setRange(0, 999999999);
    m_numE->setButtonSymbols(QAbstractSpinBox::NoButtons);
    m_kindC = new QComboBox(general);
    m_kindC->setObjectName(QStringLiteral("KindC"));
    m_kindC->addItems(accountKindNames());
    // The father box shows a name and offers only main accounts that are active.
    m_fatherE = new TAccEdit(shell(), general);
    m_fatherE->setObjectName(QStringLiteral("FatherE"));
    m_fatherE->setShowCode(false);
    m_fatherE->setShowName(true);
    m_fatherE->setAccType(atMain);
    m_fatherE->setAllowInactive(false);
    m_nameE = new QLineEdit(general);
    m_nameE->setObjectName(QStringLiteral("NameE"));
    m_nameE->setMaxLength(50);
    m_name2E = new QLineEdit(general);
    m_name2E->setObjectName(QStringLiteral("Name2E"));
    m_name2E->setMaxLength(50);
    m_name2E->setLayoutDirection(Qt::RightToLeft);
    style::setTag(m_name2E, style::kTagOwnAlignment);
    // Title and suffix are editable lists, so free text up to 10 characters is kept besides the
    // presets.
    m_titleC = new QComboBox(general);
    m_titleC->setObjectName(QStringLiteral("TitleC"));
    m_titleC->setEditable(true);
    m_titleC->addItems({QStringLiteral("Dr."), QStringLiteral("Miss"), QStringLiteral("Mr."), QStringLiteral("Mrs."),
                        QStringLiteral("Ms."), QStringLiteral("Prof.")});
    m_titleC->lineEdit()->setMaxLength(10);
    style::setTag(m_titleC, style::kTagUntranslatedItems);
    m_suffixC = new QComboBox(general);
    m_suffixC->setObjectName(QStringLiteral("SuffixC"));
    m_suffixC->setEditable(true);
    m_suffixC->addItems({QStringLiteral("المحترم"), QStringLiteral("المحترمة"), QStringLiteral("المحترمين")});
    m_suffixC->lineEdit()->setMaxLength(10);
    m_typeC = new QComboBox(general);
    m_typeC->setObjectName(QStringLiteral("TypeC"));
    m_typeC->addItems(accountTypeNames());
    // The item order matters: showAccount and gather use the stored PostTo directly as the index.
    m_postToC = new QComboBox(general);
    m_postToC->setObjectName(QStringLiteral("PostToC"));
    m_postToC->addItems({QStringLiteral("Trading"), QStringLiteral("Profit&Loss"), QStringLiteral("Balance Sheet"),
                         QStringLiteral("Product Cost")});
    // The currency and carat lists stay empty here and are filled from the settings near the end
    // of build.
    m_curC = new QComboBox(general);
    m_curC->setObjectName(QStringLiteral("CurC"));
    style::setTag(m_curC, style::kTagUntranslatedItems);
    m_privateC = new QComboBox(general);
    m_privateC->setObjectName(QStringLiteral("PrivateC"));
    m_privateC->addItems({QStringLiteral("Normal"), QStringLiteral("Private")});
    m_inactiveC = new QCheckBox(QStringLiteral("Inacti&ve"), general);
    m_inactiveC->setObjectName(QStringLiteral("InactiveC"));
    m_telE = new QLineEdit(general);
    m_telE->setMaxLength(25);
    m_tel2E = new QLineEdit(general);
    m_tel2E->setMaxLength(25);
    m_faxE = new QLineEdit(general);
    m_faxE->setMaxLength(25);
    m_addressE = new QLineEdit(general);
    m_addressE->setMaxLength(50);
    m_sizeE = new QSpinBox(general);
    m_sizeE->setRange(0, 999999999);
    m_sizeE->setButtonSymbols(QAbstractSpinBox::NoButtons);
    m_remarksE = new QPlainTextEdit(general);
    m_remarksE->setObjectName(QStringLiteral("RemarksE"));
    m_remarksE->setMaximumHeight(60);
    m_caratC = new QComboBox(general);
    m_caratC->setObjectName(QStringLiteral("CaratC"));
    style::setTag(m_caratC, style::kTagUntranslatedItems);

    // r is the current grid row; each r++ inside a call moves to the next row after the fourth
    // column is placed.
    int r = 0;
    grid->addWidget(label("Code :"), r, 0);
    grid->addWidget(m_codeE, r, 1);
    grid->addWidget(label("Account No :"), r, 2);
    grid->addWidget(m_numE, r++, 3);
    grid->addWidget(label("Kind :"), r, 0);
    grid->addWidget(m_kindC, r, 1);
    grid->addWidget(label("Father :"), r, 2);
    grid->addWidget(m_fatherE, r++, 3);
    grid->addWidget(label("Title :"), r, 0);
    grid->addWidget(m_titleC, r, 1);
    grid->addWidget(label("Suffix :"), r, 2);
    grid->addWidget(m_suffixC, r++, 3);
    grid->addWidget(label("Name :"), r, 0);
    grid->addWidget(m_nameE, r, 1, 1, 3);
    ++r;
    grid->addWidget(m_name2E, r, 1, 1, 3);
    ++r;
    grid->addWidget(label("Type :"), r, 0);
    grid->addWidget(m_typeC, r, 1);
    grid->addWidget(label("Post To :"), r, 2);
    grid->addWidget(m_postToC, r++, 3);
    grid->addWidget(label("Currency :"), r, 0);
    grid->addWidget(m_curC, r, 1);
    grid->addWidget(label("Security Level :"), r, 2);
    grid->addWidget(m_privateC, r++, 3);
    grid->addWidget(label("Tel :"), r, 0);
    grid->addWidget(m_telE, r, 1);
    grid->addWidget(label("Mobile :"), r, 2);
    grid->addWidget(m_tel2E, r++, 3);
    grid->addWidget(label("Fax :"), r, 0);
    grid->addWidget(m_faxE, r, 1);
    grid->addWidget(label("Size :"), r, 2);
    grid->addWidget(m_sizeE, r++, 3);
    grid->addWidget(label("Address :"), r, 0);
    grid->addWidget(m_addressE, r++, 1, 1, 3);
    QLabel *remarksL = label("&Remarks :");
    remarksL->setBuddy(m_remarksE); // the "&" is its key, not a letter to show
    grid->addWidget(remarksL, r, 0);
    grid->addWidget(m_remarksE, r++, 1, 1, 3);
    grid->addWidget(label("Default Carat :"), r, 0);
    grid->addWidget(m_caratC, r, 1);
    grid->addWidget(m_inactiveC, r++, 3);
    // Columns 1 and 3 take the spare width, and the empty row below the last field absorbs the
    // spare height, so the fields stay at the top.
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    grid->setRowStretch(r, 1);
    m_pages->addTab(general, QStringLiteral("General"));

    // ---- balances page ----
    auto *balances = new QWidget(m_pages);
    balances->setObjectName(QStringLiteral("BalancesP"));
    auto *bl = new QGridLayout(balances);
    // Each group gets its own grid layout, which row later fetches through layout() and casts
    // back.
    auto group = [balances](const char *title, const char *name) {
        auto *g = new QGroupBox(QString::fromLatin1(title), balances);
        g->setObjectName(QString::fromLatin1(name));
        new QGridLayout(g);
        return g;
    };
    // side is null for the total rows, which have no debit/credit indicator.
    auto row = [](QGroupBox *g, int at, const char *caption, QWidget *value, QWidget *side) {
        auto *l = static_cast<QGridLayout *>(g->layout());
        l->addWidget(new QLabel(QString::fromLatin1(caption), g), at, 0);
        l->addWidget(value, at, 1);
        if (side)
            l->addWidget(side, at, 2);
    };
    m_cashG = group("&Cash", "CashG");
    m_cashBegE = readOnlyBox(m_cashG);
    m_cashBegC = sideList(m_cashG);
    m_cashCurE = readOnlyBox(m_cashG);
    m_cashCurE->setObjectName(QStringLiteral("CashCurE"));
    m_cashCurW = new QLabel(m_cashG);
    m_cashCrE = readOnlyBox(m_cashG);
    m_cashDeE = readOnlyBox(m_cashG);
    row(m_cashG, 0, "Beginning :", m_cashBegE, m_cashBegC);
    row(m_cashG, 1, "Current :", m_cashCurE, m_cashCurW);
    row(m_cashG, 2, "Total Credit :", m_cashCrE, nullptr);
    row(m_cashG, 3, "Total Debit :", m_cashDeE, nullptr);

    m_curG = group("Cash in Currency", "CurG");
    m_curBegE = readOnlyBox(m_curG);
    m_curBegC = sideList(m_curG);
    m_curCurE = readOnlyBox(m_curG);
    m_curCurW = new QLabel(m_curG);
    row(m_curG, 0, "Beginning :", m_curBegE, m_curBegC);
    row(m_curG, 1, "Current :", m_curCurE, m_curCurW);

    m_goldG = group("&Gold", "GoldG");
    m_goldBegE = readOnlyBox(m_goldG);
    m_goldBegC = sideList(m_goldG);
    m_goldCurE = readOnlyBox(m_goldG);
    m_goldCurE->setObjectName(QStringLiteral("GoldCurE"));
    m_goldCurW = new QLabel(m_goldG);
    m_goldCrE = readOnlyBox(m_goldG);
    m_goldDeE = readOnlyBox(m_goldG);
    m_goldCashE = readOnlyBox(m_goldG);
    m_goldCashW = new QLabel(m_goldG);
    row(m_goldG, 0, "Beginning :", m_goldBegE, m_goldBegC);
    row(m_goldG, 1, "Current :", m_goldCurE, m_goldCurW);
    row(m_goldG, 2, "Total Credit :", m_goldCrE, nullptr);
    row(m_goldG, 3, "Total Debit :", m_goldDeE, nullptr);
    // The second "Current" row of the gold group shows the gold cash balance in the main
    // currency's decimals.
    row(m_goldG, 4, "Current :", m_goldCashE, m_goldCashW);
    // Balances are the posting engine's: the sides only show them.
    for (QComboBox *c : {m_cashBegC, m_curBegC, m_goldBegC})
        c->setFocusPolicy(Qt::NoFocus);
    // Only the gold side list stays enabled here; kindChanged then enables it for partial accounts
    // alone.
    for (QComboBox *c : {m_cashBegC, m_curBegC})
        c->setEnabled(false);

    bl->addWidget(m_cashG, 0, 0);
    bl->addWidget(m_goldG, 0, 1, 2, 1);
    bl->addWidget(m_curG, 1, 0);
    bl->setRowStretch(2, 1);
    m_pages->addTab(balances, QStringLiteral("Balances"));

    // The lists of the settings.
    const Settings &s = books().settings();
    int lastCurrency = 0;
    for (int i = 0; i < ConstantsBlock::kCurrencyCount; ++i)
        if (!s.block.currencyName(i).isEmpty())
            lastCurrency = i;
    for (int i = 0; i <= lastCurrency; ++i)
        m_curC->addItem(s.block.currencyName(i));
    // At least one carat item exists even when the settings define none, so index 0 is always
    // valid for showAccount.
    const int carats = std::max(1, s.block.caratCount());
    for (int i = 0; i < carats; ++i)
        m_caratC->addItem(s.block.carat(i).name);

    for (QWidget *w : std::initializer_list<QWidget *>{m_codeE, m_numE, m_kindC, m_fatherE, m_titleC, m_suffixC, m_nameE,
                                                       m_name2E, m_typeC, m_postToC, m_curC, m_privateC, m_telE,
                                                       m_tel2E, m_faxE, m_sizeE, m_addressE, m_remarksE, m_caratC,
                                                       m_inactiveC})
        addField(w);
    // The number and father fields propose values when they gain focus, and the PostTo list snaps
    // back to the father's when it loses focus; all three also pass Ctrl navigation keys through
    // eventFilter.
    m_numE->installEventFilter(this);
    m_fatherE->installEventFilter(this);
    m_postToC->installEventFilter(this);

    connect(m_codeE, &TAccEdit::exited, this, &TAccCardF::codeExit);
    connect(m_fatherE, &TAccEdit::exited, this, &TAccCardF::fatherExit);
    connect(m_kindC, &QComboBox::currentIndexChanged, this, &TAccCardF::kindChanged);
    connect(m_caratC, &QComboBox::currentIndexChanged, this, &TAccCardF::showGold);
    resize(720, 470);
}

// The code is handled as if the user had typed it and left the field, so a known code jumps to
// that account. An empty code leaves the blank card. The result is false only when openCard fails.
bool TAccCardF::openWithCode(const QString &code)
{
    if (!openCard())
        return false;
    if (!code.isEmpty()) {
        m_codeE->setText(code);
        codeExit();
    }
    return true;
}

// An unreadable father still opens the card, just without a preset. With children, the last
// child's code is set and then advanced by proposeNextCode.
bool TAccCardF::openForFather(int fatherSeq)
{
    if (!openCard())
        return false;
    TAccRec father;
    if (!ReadAccount(books(), fatherSeq, &father))
        return true;
    m_fatherE->setAccount(fatherSeq);
    const QVector<int> children = father.children();
    TAccRec last;
    // A father coded "12" with no children starts its first child at "1201".
    if (!children.isEmpty() && ReadAccount(books(), children.last(), &last)) {
        m_codeE->setText(last.Code);
        m_codeE->proposeNextCode();
    } else {
        // A father without children: its own code starts the numbering.
        m_codeE->setText(father.Code + QStringLiteral("01"));
    }
    m_codeE->setFocus();
    return true;
}

QVariant TAccCardF::keyOnScreen() const
{
    return m_numE->value();
}

// m_loaded is reset so that a later gather starts from an empty record instead of the previous
// account.
void TAccCardF::clearFields()
{
    TCardForm::clearFields();
    m_codeE->clearAccount();
    m_fatherE->clearAccount();
    m_loaded = TAccRec();
}

// A new account starts as a partial account posted to the balance sheet with the working default
// carat; going through showAccount also makes it the new m_loaded.
void TAccCardF::setDefaults()
{
    TAccRec fresh;
    fresh.Kind = int(AccountKind::Partial);
    fresh.PostTo = int(PostTo::BalanceSheet);
    fresh.Carat = books().settings().workDefCarat();
    showAccount(fresh);
    m_pages->setCurrentIndex(0);
}

void TAccCardF::readRecord(const CardRecord &record)
{
    showAccount(AccountOfCard(record));
}

bool TAccCardF::writeRecord(CardRecord &)
{
    return false; // saves go through AddAccount and ModifyAccount
}

// Any kind other than Main selects index 1. A currency or carat out of range falls back to 0. The
// carat signal is blocked so showGold does not run on a half-loaded card; showBalances draws the
// gold figures at the end anyway.
void TAccCardF::showAccount(const TAccRec &acc)
{
    m_loaded = acc;
    m_codeE->setText(acc.Code);
    m_numE->setValue(acc.Num);
    m_kindC->setCurrentIndex(acc.Kind == int(AccountKind::Main) ? 0 : 1);
    if (acc.Father != 0)
        m_fatherE->setAccount(acc.Father);
    else
        m_fatherE->clearAccount();
    m_nameE->setText(acc.Name);
    m_name2E->setText(acc.Name2);
    m_titleC->setEditText(acc.Title);
    m_suffixC->setEditText(acc.Suffix);
    m_typeC->setCurrentIndex(acc.Type);
    m_postToC->setCurrentIndex(acc.PostTo);
    m_curC->setCurrentIndex(acc.Cur < m_curC->count() ? acc.Cur : 0);
    m_privateC->setCurrentIndex(acc.Private == 1 ? 1 : 0);
    m_inactiveC->setChecked(acc.Inactive);
    m_telE->setText(acc.Tel);
    m_tel2E->setText(acc.Tel2);
    m_faxE->setText(acc.Fax);
    m_addressE->setText(acc.Address);
    m_sizeE->setValue(acc.Size);
    m_remarksE->setPlainText(acc.Remarks);
    {
        const QSignalBlocker block(m_caratC);
        m_caratC->setCurrentIndex(acc.Carat < m_caratC->count() ? acc.Carat : 0);
    }
    // The kind is locked while the account has sub-accounts.
    m_kindC->setEnabled(acc.SubCount == 0);
    // This is called directly because setting an unchanged index emits no currentIndexChanged.
    kindChanged();
    showBalances();
}

// The sign is dropped here, and the side word or side list carries it. For example, -1234.567 with
// 2 decimals is written from 1234.57 in English number format.
QString TAccCardF::money(double v, int decimals) const
{
    return QLocale(QLocale::English).toString(RoundTo(decimals, std::abs(v)), 'f', decimals);
}

// Zero counts as Credit, as does any negative value.
QString TAccCardF::sideWord(double v) const
{
    return t(v > 0 ? QStringLiteral("Debit") : QStringLiteral("Credit"));
}

void TAccCardF::showBalances()
{
    const TAccRec &a = m_loaded;
    const Settings &s = books().settings();
    // A private account seen without the Private right hides every balance group and the currency
    // list, and locks the security level so it cannot be changed.
    const bool hidden = a.Private == 1 && !books().hasRight(right::Private);
    m_cashG->setVisible(!hidden);
    // The gold group is also hidden when gold accounting is disabled, and the currency group
    // appears only for an account in a currency other than the main one (Cur > 0).
    m_goldG->setVisible(!hidden && !s.block.disableGoldAccounting());
    m_curG->setVisible(!hidden && a.Cur > 0);
    m_curC->setVisible(!hidden);
    m_privateC->setEnabled(!hidden);

    const int main = s.CurrencyDecimals(0);
    m_cashBegE->setText(money(a.bbCash, main));
    m_cashBegC->setCurrentIndex(a.bbCash > 0 ? 0 : 1);
    m_cashCurE->setText(money(a.cbCash, main));
    m_cashCurW->setText(sideWord(a.cbCash));
    m_cashCrE->setText(money(a.CashTotCr, main));
    m_cashDeE->setText(money(a.CashTotDe, main));

    const int cur = s.CurrencyDecimals(a.Cur);
    // The beginning in currency is derived from the beginning cash and its rate. For example, 1000
    // at rate 3.75 with 2 decimals gives 266.67. A rate of 0 gives 0.
    const double begCur = a.bRate == 0 ? 0 : RoundTo(cur, a.bbCash / a.bRate);
    m_curBegE->setText(money(begCur, cur));
    m_curBegC->setCurrentIndex(begCur > 0 ? 0 : 1);
    m_curCurE->setText(money(a.cbCurCash, cur));
    m_curCurW->setText(sideWord(a.cbCurCash));
    showGold();
}

// Gold figures are divided by the factor of the carat selected on screen, not the saved carat, so
// changing the list converts the display only. For example, 48 with factor 1.2 shows 40.00. A
// factor of 0 shows 0.
void TAccCardF::showGold()
{
    const TAccRec &a = m_loaded;
    const double factor = books().settings().block.caratFactor(m_caratC->currentIndex());
    auto inCarat = [factor](double v) { return factor == 0 ? 0.0 : v / factor; };
    m_goldBegE->setText(money(inCarat(a.bbGold), 2));
    m_goldBegC->setCurrentIndex(a.bbGold > 0 ? 0 : 1);
    m_goldCurE->setText(money(inCarat(a.cbGold), 2));
    m_goldCurW->setText(sideWord(a.cbGold));
    m_goldCrE->setText(money(inCarat(a.GoldTotCr), 2));
    m_goldDeE->setText(money(inCarat(a.GoldTotDe), 2));
    m_goldCashE->setText(money(a.GoldCashBalance, books().settings().CurrencyDecimals(0)));
    m_goldCashW->setText(sideWord(a.GoldCashBalance));
}

// Index 0 is a main account: it gets PostTo, while partial accounts get Type and the gold side
// instead.
void TAccCardF::kindChanged()
{
    const bool main = m_kindC->currentIndex() == 0;
    m_postToC->setEnabled(main);
    m_typeC->setEnabled(!main);
    m_goldBegC->setEnabled(!main);
}

TAccRec TAccCardF::gather() const
{
    // What the card does not show keeps its stored value.
    TAccRec acc = m_loaded;
    // The seq comes from the form's current record, so a new card gathers seq 0.
    acc.Seq = currentSeq();
    acc.Code = m_codeE->text().trimmed();
    acc.Num = m_numE->value();
    acc.Kind = m_kindC->currentIndex() == 0 ? int(AccountKind::Main) : int(AccountKind::Partial);
    // A father that is not positive is stored as 0.
    acc.Father = m_fatherE->account() > 0 ? m_fatherE->account() : 0;
    acc.Name = m_nameE->text();
    acc.Name2 = m_name2E->text();
    acc.Title = m_titleC->currentText();
    acc.Suffix = m_suffixC->currentText();
    // Unselected lists (index -1) are stored as 0.
    acc.Type = std::max(0, m_typeC->currentIndex());
    acc.PostTo = std::max(0, m_postToC->currentIndex());
    acc.Cur = std::max(0, m_curC->currentIndex());
    acc.Private = m_privateC->currentIndex() == 1 ? 1 : 0;
    acc.Inactive = m_inactiveC->isChecked();
    acc.Tel = m_telE->text();
    acc.Tel2 = m_tel2E->text();
    acc.Fax = m_faxE->text();
    acc.Address = m_addressE->text();
    acc.Size = m_sizeE->value();
    // Remarks are cut to 254 characters before saving.
    acc.Remarks = m_remarksE->toPlainText().left(254);
    acc.Carat = std::max(0, m_caratC->currentIndex());
    return acc;
}

// The window jumps only when the code belongs to a record other than the one shown, and it goes
// there by that record's number.
void TAccCardF::codeExit()
{
    const QString code = m_codeE->text().trimmed();
    if (code.isEmpty() || !books().isOpen())
        return;
    TAccRec acc;
    if (FindAccountByCode(books(), code, &acc)) {
        if (acc.Seq != currentSeq())
            showKey(acc.Num);
    }
    // Unknown: the code stays typed and the card describes a new account.
}

// A number is proposed only for a code not yet in the books; a proposal of 0 leaves the number as
// it is.
void TAccCardF::numberEnter()
{
    const QString code = m_codeE->text().trimmed();
    if (code.isEmpty() || !books().isOpen() || FindAccountByCode(books(), code, nullptr))
        return;
    if (const int n = ProposeAccountNumber(books(), code))
        m_numE->setValue(n);
}

// A father is proposed only on a new card whose father field is still empty, based on the number
// typed.
void TAccCardF::fatherEnter()
{
    if (m_fatherE->account() != 0 || !m_fatherE->text().trimmed().isEmpty() || currentSeq() != 0)
        return;
    if (const int father = ProposeFather(books(), m_numE->value()))
        m_fatherE->setAccount(father);
}

// The father is checked against the whole gathered record; a rejected father is cleared. An
// accepted one passes its PostTo to the card.
void TAccCardF::fatherExit()
{
    TAccRec acc = gather();
    if (!CheckFather(books(), acc)) {
        m_fatherE->clearAccount();
        return;
    }
    TAccRec father;
    if (acc.Father != 0 && ReadAccount(books(), acc.Father, &father))
        m_postToC->setCurrentIndex(father.PostTo);
}

// After a successful save, thenNew empties the card; otherwise the account is shown again by
// number, so the screen shows what was stored.
bool TAccCardF::save(bool adding, bool thenNew)
{
    TAccRec acc = gather();
    const bool ok = adding ? AddAccount(books(), acc) : ModifyAccount(books(), acc);
    if (!ok)
        return false;
    if (thenNew) {
        newRecord();
    } else {
        showKey(acc.Num);
    }
    return true;
}

bool TAccCardF::addRecord()
{
    return save(true, true);
}

bool TAccCardF::modifyRecord()
{
    // Modifying needs a loaded record; a new card returns false without saving.
    return currentSeq() != 0 && save(false, true);
}

bool TAccCardF::deleteRecord()
{
    if (currentSeq() == 0 || !DeleteAccount(books(), currentSeq()))
        return false;
    newRecord(); // the account is gone, so nothing is asked
    return true;
}

// There is nothing to ask when no record is loaded, the books are closed, the stored record cannot
// be read, or the compared fields match. Otherwise the user is asked, and saving modifies the
// account and keeps it on screen.
bool TAccCardF::checkPendingChanges()
{
    if (currentSeq() == 0 || !books().isOpen())
        return true;
    TAccRec stored;
    if (!ReadAccount(books(), currentSeq(), &stored))
        return true;
    const TAccRec a = gather();
    const bool same = a.Code == stored.Code && a.Num == stored.Num && a.Kind == stored.Kind
                      && a.Father == stored.Father && a.Name == stored.Name && a.Name2 == stored.Name2
                      && a.Type == stored.Type && a.PostTo == stored.PostTo && a.Cur == stored.Cur
                      && a.Tel == stored.Tel && a.Tel2 == stored.Tel2 && a.Fax == stored.Fax && a.Email == stored.Email
                      && a.Address == stored.Address && a.Size == stored.Size && a.Inactive == stored.Inactive
                      && a.Private == stored.Private && a.Remarks == stored.Remarks;
    if (same)
        return true;
    return AskSaveChanges(books(), [this] { return save(false, false); });
}

// Ctrl with the arrows walks the accounts, as Alt does.
void TAccCardF::keyPressEvent(QKeyEvent *event)
{
    if (!navigationKey(event, Qt::ControlModifier))
        TCardForm::keyPressEvent(event);
}

bool TAccCardF::eventFilter(QObject *watched, QEvent *event)
{
    // Ctrl navigation keys are consumed even inside the watched fields, before those fields see
    // them.
    if (event->type() == QEvent::KeyPress && navigationKey(static_cast<QKeyEvent *>(event), Qt::ControlModifier))
        return true;
    if (event->type() == QEvent::FocusIn) {
        if (watched == m_numE)
            numberEnter();
        else if (watched == m_fatherE)
            fatherEnter();
    }
    // Whenever a father is set, leaving the PostTo list resets it to the father's PostTo.
    if (event->type() == QEvent::FocusOut && watched == m_postToC) {
        TAccRec father;
        if (m_fatherE->account() > 0 && ReadAccount(books(), m_fatherE->account(), &father))
            m_postToC->setCurrentIndex(father.PostTo);
    }
    return TCardForm::eventFilter(watched, event);
}

// ---- opening -------------------------------------------------------------------

TAccCardF *openAccountCard(Shell &shell, const QString &code)
{
    // No window is made when the books are closed or the user lacks the AccountCard right.
    if (!shell.books.isOpen() || !shell.books.hasRight(right::AccountCard))
        return nullptr;
    auto *card = new TAccCardF(shell);
    // The window frees itself on close; a failed open deletes it here instead, since it was never
    // shown.
    card->setAttribute(Qt::WA_DeleteOnClose);
    if (!card->openWithCode(code)) {
        delete card;
        return nullptr;
    }
    return card;
}

TAccCardF *openSubAccountCard(Shell &shell, int fatherSeq)
{
    if (!shell.books.isOpen() || !shell.books.hasRight(right::AccountCard))
        return nullptr;
    auto *card = new TAccCardF(shell);
    card->setAttribute(Qt::WA_DeleteOnClose);
    if (!card->openForFather(fatherSeq)) {
        delete card;
        return nullptr;
    }
    return card;
}

void registerAccountWindows(Shell &shell)
{
    // The opener's key is read as an account code, and the window returned is not kept.
    SetDocumentOpener(shell.books, DocumentKind::AccountCard,
                      [&shell](const QVariant &key) { openAccountCard(shell, key.toString()); });
}

} // namespace orv
