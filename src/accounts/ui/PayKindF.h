#pragma once

#include "accounts/PaymentInput.h"
#include "shell/ui/LangForm.h"

class QComboBox;
class QDateEdit;
class QDoubleSpinBox;
class QLineEdit;
class QSpinBox;
class QWidget;

namespace orv {

class TAccEdit;
class TProdEdit;
class TWorkBitBtn;

// "Payment": payments and receipts, cash or gold, over the payment core
// (CheckPayment, SavePaymentDocument, DeletePaymentDocument).
class TPayKindF : public TDefForm {
    Q_OBJECT
public:
    TPayKindF(Shell &shell, QWidget *parent = nullptr);

    // Needs the Payment right: a new window on a new payment, with the cash
    // account and date preset when given, then on the payment `seq`.
    static TPayKindF *open(Shell &shell, int seq = 0, int cashAccount = 0, const QDate &date = QDate());

    // The buttons' operations.
    void newPayment();
    bool addPayment();
    bool modifyPayment();
    bool deletePayment();
    bool navigate(PaymentMove move);
    void showPayment(int seq);
    // Leaving "Reciept NO. :": the payment of that kind and number.
    void numberExit();
    // Leaving the gold boxes.
    void goldItemExit();
    void caratExit();
    void netWeightExit();
    void weightExit();
    void recWeightExit();
    void goldPriceExit();
    void rateExit();

    // The payment as the controls hold it.
    TPayRec gather() const;
    const TPayRec &loaded() const { return m_loaded; }

    QComboBox *typeBox() const { return m_type; }
    QComboBox *kindBox() const { return m_kind; }
    QSpinBox *numberEdit() const { return m_num; }
    QDateEdit *dateEdit() const { return m_date; }
    TAccEdit *accountEdit() const { return m_account; }
    QLineEdit *descriptionEdit() const { return m_description; }
    QLineEdit *remarksEdit() const { return m_remarks; }
    TAccEdit *cashAccountEdit() const { return m_cashAcc; }
    QComboBox *currencyBox() const { return m_currency; }
    QDoubleSpinBox *rateEdit() const { return m_rate; }
    QDoubleSpinBox *amountEdit() const { return m_amount; }
    QComboBox *cashKindBox() const { return m_cashKind; }
    QDoubleSpinBox *recWeightEdit() const { return m_recWeight; }
    QComboBox *caratList() const { return m_caratList; }
    QDoubleSpinBox *goldPriceEdit() const { return m_goldPrice; }
    TProdEdit *goldItemEdit() const { return m_goldItem; }
    QDoubleSpinBox *weightEdit() const { return m_weight; }
    QDoubleSpinBox *caratEdit() const { return m_carat; }
    QDoubleSpinBox *netWeightEdit() const { return m_net; }
    QComboBox *storeBox() const { return m_store; }
    QWidget *cashPanel() const { return m_cashPanel; }
    QWidget *goldPanel() const { return m_goldPanel; }
    TWorkBitBtn *entryButton() const { return m_entryB; }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void applyVisibility();
    void currencyChanged();
    double itemFactor() const;

    QComboBox *m_type = nullptr;
    QComboBox *m_kind = nullptr;
    QSpinBox *m_num = nullptr;
    QDateEdit *m_date = nullptr;
    TAccEdit *m_account = nullptr;
    QLineEdit *m_description = nullptr;
    QLineEdit *m_remarks = nullptr;
    QWidget *m_cashPanel = nullptr;
    TAccEdit *m_cashAcc = nullptr;
    QComboBox *m_currency = nullptr;
    QDoubleSpinBox *m_rate = nullptr;
    QDoubleSpinBox *m_amount = nullptr;
    QWidget *m_cashKindRow = nullptr;
    QComboBox *m_cashKind = nullptr;
    QWidget *m_settledPanel = nullptr;
    QDoubleSpinBox *m_recWeight = nullptr;
    QComboBox *m_caratList = nullptr;
    QDoubleSpinBox *m_goldPrice = nullptr;
    QWidget *m_goldPanel = nullptr;
    TProdEdit *m_goldItem = nullptr;
    QDoubleSpinBox *m_weight = nullptr;
    QDoubleSpinBox *m_carat = nullptr;
    QDoubleSpinBox *m_net = nullptr;
    QWidget *m_storeRow = nullptr;
    QComboBox *m_store = nullptr;
    QWidget *m_kindRow = nullptr;
    TWorkBitBtn *m_entryB = nullptr;
    TPayRec m_loaded; // Seq 0: a new payment
};

// Lets the entry window's "Ori&gin" and report rows open payments.
void registerPaymentWindow(Shell &shell);

} // namespace orv
