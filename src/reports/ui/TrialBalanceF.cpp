/*
 * Builds and runs the Trial Balance criteria window. The constructor lays out the account, dates,
 * currency, level, carat, gold price and two check lists. It hides the gold controls when gold
 * accounting is disabled and ties each carat change to a fresh gold price. The first show loads
 * the remembered check lists and the defaults. display saves the lists, reads the widgets, and
 * either shows a refusal or declares the report, stores the criteria in m_running for OnPrepare
 * and executes it.
 */
#include "TrialBalanceF.h"

#include "NordaRepF.h"
#include "ReportCriteria.h"
#include "SalesReportsF.h"
#include "accounts/ui/AccEdit.h"
#include "posting/Numbers.h"
#include "reports/ReportText.h"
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
constexpr int kTrialBalanceRight = 21;
} // namespace

TTrialBalanceF::TTrialBalanceF(Shell &shell, QWidget *parent)
    : TCashReportForm(shell, parent)
{
    setObjectName(QStringLiteral("TrialBalanceF"));
    setWindowTitle(QStringLiteral("Trial Balance"));

    auto *root = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    root->addLayout(form);

    m_account = new TAccEdit(shell, this);
    m_account->setObjectName(QStringLiteral("AccountE"));
    m_account->setAllowInactive(false);
    m_account->setAccType(TAccType(atMain | atPartial));
    m_account->setAutoF2(true);
    form->addRow(new QLabel(QStringLiteral("Account :"), this), m_account);

    m_begin = criteriaDateEdit(this, "BeginD");
    m_end = criteriaDateEdit(this, "EndD");
    // The dates are set on the first show but stay disabled, so the period cannot be changed in
    // this window; criteria() still passes them on.
    m_begin->setEnabled(false);
    m_end->setEnabled(false);
    form->addRow(new QLabel(QStringLiteral("Begin Date :"), this), m_begin);
    form->addRow(new QLabel(QStringLiteral("End Date :"), this), m_end);

    const ConstantsBlock &block = books().settings().block;
    m_currency = new QComboBox(this);
    m_currency->setObjectName(QStringLiteral("CurrencyC"));
    // Only currency 0 is offered and the box is disabled, so it is display only.
    m_currency->addItem(block.currencyName(0));
    m_currency->setEnabled(false);
    style::setTag(m_currency, style::kTagUntranslatedItems);
    form->addRow(new QLabel(QStringLiteral("Currency :"), this), m_currency);

    m_level = new QSpinBox(this);
    m_level->setObjectName(QStringLiteral("LevelE"));
    // Any level from 0 to 1000 goes into the criteria unchanged.
    m_level->setRange(0, 1000);
    form->addRow(new QLabel(QStringLiteral("Level :"), this), m_level);

    m_carat = new QComboBox(this);
    m_carat->setObjectName(QStringLiteral("CaratC"));
    m_carat->addItems(reportCaratItems(books()));
    style::setTag(m_carat, style::kTagUntranslatedItems);
    auto *caratL = new QLabel(QStringLiteral("Carat :"), this);
    form->addRow(caratL, m_carat);

    m_goldPrice = new QDoubleSpinBox(this);
    m_goldPrice->setObjectName(QStringLiteral("GoldPriceE"));
    m_goldPrice->setDecimals(2);
    m_goldPrice->setRange(0, 1e12);
    auto *priceL = new QLabel(QStringLiteral("Gold Price :"), this);
    form->addRow(priceL, m_goldPrice);

    m_goldReport = new QCheckBox(QStringLiteral("Gold Report"), this);
    m_goldReport->setObjectName(QStringLiteral("GoldReportC"));
    form->addRow(QString(), m_goldReport);

    auto *lists = new QHBoxLayout;
    m_options = criteriaCheckList(this, "OptionsL", trialOptionCaptions());
    m_fields = criteriaCheckList(this, "FieldsL", trialFieldCaptions());
    lists->addWidget(m_options);
    lists->addWidget(m_fields);
    root->addLayout(lists, 1);

    // With gold accounting disabled, the carat and price rows and the Gold Report box are hidden.
    // The gold-balance field is unchecked, made not enabled and blanked, so it cannot be checked
    // from the list.
    if (block.disableGoldAccounting()) {
        for (QWidget *w : {static_cast<QWidget *>(caratL), static_cast<QWidget *>(m_carat),
                           static_cast<QWidget *>(priceL), static_cast<QWidget *>(m_goldPrice),
                           static_cast<QWidget *>(m_goldReport)})
            w->hide();
        QListWidgetItem *gold = m_fields->item(tfGoldBalance);
        gold->setCheckState(Qt::Unchecked);
        gold->setFlags(gold->flags() & ~Qt::ItemIsEnabled);
        gold->setText(QString());
    }

    addDisplayBar(root);
    // Each carat change sets the price from GoldPriceAt for today's date. showEvent blocks this
    // signal while it sets the default carat, so the default price is not overwritten.
    connect(m_carat, &QComboBox::currentIndexChanged, this, [this](int carat) {
        m_goldPrice->setValue(GoldPriceAt(books(), 2, carat, books().today()));
    });
    setRowActions(kTrialBalanceMenu, {{QStringLiteral("Account Card"), raAccountCard},
                                      {QStringLiteral("Account Statement"), raStatement},
                                      {QStringLiteral("Post Account"), raPostAccount}});
    addLineAction(kTrialBalanceMenu, QStringLiteral("Product List"), [this](const QString &text) {
        // Opens customer products for the line's account, only when that account is positive.
        if (const int seq = rowData(text).account; seq > 0)
            TCustProdRepF::open(this->shell(), seq);
    });
    report().OnPrepare = [this](TNordaRep &r) { FillTrialBalance(books(), m_running, &r); };
    // Double-click is bound to raStatement, the same action as the Account Statement entry.
    setDoubleClick(raStatement);

    applyLanguage();
    resize(520, 480);
    m_account->setFocus();
}

TTrialBalanceF *TTrialBalanceF::open(Shell &shell)
{
    // Without the right, no window is built and nullptr is returned.
    if (!requireRight(shell.books, kTrialBalanceRight))
        return nullptr;
    auto *f = new TTrialBalanceF(shell, shell.mainWindow);
    f->show();
    return f;
}

void TTrialBalanceF::showEvent(QShowEvent *event)
{
    TCashReportForm::showEvent(event);
    if (m_defaultsSet)
        return;
    m_defaultsSet = true;
    loadCheckLists();
    // The remembered states are loaded first. The gold balance is then unchecked again when gold
    // accounting is disabled, so a remembered check on it does not come back.
    if (books().settings().block.disableGoldAccounting())
        m_fields->item(tfGoldBalance)->setCheckState(Qt::Unchecked);
    TrialBalanceCriteria c;
    TrialBalanceDefaults(books(), &c);
    m_begin->setDate(c.begin);
    m_end->setDate(c.end);
    // The blocker lasts to the end of the function. It covers setCurrentIndex, so the default
    // goldPrice set next stands.
    const QSignalBlocker block(m_carat);
    m_carat->setCurrentIndex(c.carat);
    m_goldPrice->setValue(c.goldPrice);
    m_account->setFocus();
}

TrialBalanceCriteria TTrialBalanceF::criteria() const
{
    TrialBalanceCriteria c;
    // A non-positive account() is sent as 0.
    c.account = m_account->account() > 0 ? m_account->account() : 0;
    c.begin = m_begin->date();
    c.end = m_end->date();
    c.level = m_level->value();
    c.carat = m_carat->currentIndex() < 0 ? 0 : m_carat->currentIndex();
    c.goldPrice = m_goldPrice->value();
    // A hidden Gold Report box counts as off even when it is checked, which covers the
    // disabled-gold case.
    c.goldReport = !m_goldReport->isHidden() && m_goldReport->isChecked();
    readCheckList(m_options, &c.options);
    readCheckList(m_fields, &c.fields);
    return c;
}

bool TTrialBalanceF::display()
{
    // Check states are saved before the refusal test, so they are kept even when the report is
    // refused.
    saveCheckLists();
    const TrialBalanceCriteria c = criteria();
    const QString refusal = TrialBalanceRefusal(books(), c);
    if (!refusal.isEmpty()) {
        prompt().error(refusal);
        m_account->setFocus();
        return false;
    }
    DeclareTrialBalance(books(), c, &report());
    // m_running changes only after a declaration that was not refused, so OnPrepare always works
    // from the last accepted criteria.
    m_running = c;
    execute();
    return true;
}

TCashReportForm::RowData TTrialBalanceF::rowData(const QString &lineText) const
{
    RowData d;
    d.account = TrialRowAccountOf(lineText).seq;
    return d;
}

} // namespace orv
