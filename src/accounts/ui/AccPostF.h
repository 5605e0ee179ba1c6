#pragma once

#include "shell/ui/LangForm.h"

class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;

namespace orv {

class TAccEdit;

// "Account Posting": sets one account's cash and gold balances to stated
// values through PostAccountBalance.
class TAccPostF : public TDefForm {
    Q_OBJECT
public:
    TAccPostF(Shell &shell, QWidget *parent = nullptr);

    // Needs right 112; loads the account when one is given.
    static TAccPostF *open(Shell &shell, int account = 0);

    // Leaving "Account :": the current balances, and the new ones set to them.
    void loadAccount();
    // "&Post": true when posted (the window then closes).
    bool post();

    TAccEdit *accountEdit() const { return m_account; }
    QLabel *currencyLabel() const { return m_currencyL; }
    QLineEdit *currentCashEdit() const { return m_curCash; }
    QComboBox *currentCashSide() const { return m_curCashSide; }
    QLineEdit *currentGoldEdit() const { return m_curGold; }
    QComboBox *currentGoldCarat() const { return m_curGoldCarat; }
    QComboBox *currentGoldSide() const { return m_curGoldSide; }
    QDoubleSpinBox *newCashEdit() const { return m_newCash; }
    QComboBox *newCashSide() const { return m_newCashSide; }
    QDoubleSpinBox *newGoldEdit() const { return m_newGold; }
    QComboBox *newGoldCarat() const { return m_newGoldCarat; }
    QComboBox *newGoldSide() const { return m_newGoldSide; }
    TAccEdit *cashPostingEdit() const { return m_cashPost; }
    TAccEdit *goldPostingEdit() const { return m_goldPost; }

private:
    void showGold(QLineEdit *box, QComboBox *side, int carat);

    TAccEdit *m_account = nullptr;
    QLabel *m_currencyL = nullptr;
    QLineEdit *m_curCash = nullptr;
    QComboBox *m_curCashSide = nullptr;
    QLineEdit *m_curGold = nullptr;
    QComboBox *m_curGoldCarat = nullptr;
    QComboBox *m_curGoldSide = nullptr;
    QDoubleSpinBox *m_newCash = nullptr;
    QComboBox *m_newCashSide = nullptr;
    QDoubleSpinBox *m_newGold = nullptr;
    QComboBox *m_newGoldCarat = nullptr;
    QComboBox *m_newGoldSide = nullptr;
    TAccEdit *m_cashPost = nullptr;
    TAccEdit *m_goldPost = nullptr;
    int m_loaded = 0;
    double m_cbGold = 0;
};

// "Exchange Rates Entry": revalues the accounts kept in one currency through
// PostRevaluation.
class TExchangeRatesEntryF : public TDefForm {
    Q_OBJECT
public:
    TExchangeRatesEntryF(Shell &shell, QWidget *parent = nullptr);

    // Needs right 124.
    static TExchangeRatesEntryF *open(Shell &shell);

    // "&Create": true when the entry was written (or nothing differed).
    bool create();

    TAccEdit *accountEdit() const { return m_account; }
    QComboBox *currencyBox() const { return m_currency; }
    QDoubleSpinBox *rateEdit() const { return m_rate; }

private:
    TAccEdit *m_account = nullptr;
    QComboBox *m_currency = nullptr;
    QDoubleSpinBox *m_rate = nullptr;
    class QDateEdit *m_date = nullptr;
};

} // namespace orv
