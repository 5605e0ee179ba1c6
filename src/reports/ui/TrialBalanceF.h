#pragma once

#include "CashReportForm.h"
#include "reports/TrialBalance.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QDoubleSpinBox;
class QListWidget;
class QMenu;
class QSpinBox;

namespace orv {

class TAccEdit;

// "Trial Balance": the criteria of the trial balance; "&Display" shows it
// in a report window.
class TTrialBalanceF : public TCashReportForm {
    Q_OBJECT
public:
    TTrialBalanceF(Shell &shell, QWidget *parent = nullptr);

    // A new window each time; nullptr without the right.
    static TTrialBalanceF *open(Shell &shell);

    TrialBalanceCriteria criteria() const;
    // "&Display": false when refused (the message was shown).
    bool display() override;

    TAccEdit *accountEdit() const { return m_account; }
    QSpinBox *levelEdit() const { return m_level; }
    QComboBox *caratBox() const { return m_carat; }
    QDoubleSpinBox *goldPriceEdit() const { return m_goldPrice; }
    QCheckBox *goldReportBox() const { return m_goldReport; }
    QListWidget *optionsList() const { return m_options; }
    QListWidget *fieldsList() const { return m_fields; }

protected:
    void showEvent(QShowEvent *event) override;
    RowData rowData(const QString &lineText) const override;

private:
    TAccEdit *m_account = nullptr;
    QDateEdit *m_begin = nullptr;
    QDateEdit *m_end = nullptr;
    QComboBox *m_currency = nullptr;
    QSpinBox *m_level = nullptr;
    QComboBox *m_carat = nullptr;
    QDoubleSpinBox *m_goldPrice = nullptr;
    QCheckBox *m_goldReport = nullptr;
    QListWidget *m_options = nullptr;
    QListWidget *m_fields = nullptr;
    bool m_defaultsSet = false;

    TrialBalanceCriteria m_running;
};

} // namespace orv
