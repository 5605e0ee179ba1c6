/*
 * Declares the payments report and account list windows. Both derive from TCashReportForm and
 * expose their criteria widgets through accessors. Only TAccListF keeps an m_running copy of its
 * last criteria, because TPayRepF captures its criteria in the fill callback it sets in each
 * display(). TAccListF offers no row data and returns an empty RowData for any line.
 */
#pragma once

#include "CashReportForm.h"
#include "reports/AccountList.h"
#include "reports/PaymentsReport.h"

class QComboBox;
class QDateEdit;
class QDoubleSpinBox;
class QListWidget;
class QSpinBox;
class QStackedWidget;

namespace orv {

class TAccEdit;
class TProdEdit;

// The payments list: payments and receipts with their filters.
class TPayRepF : public TCashReportForm {
    Q_OBJECT
public:
    TPayRepF(Shell &shell, QWidget *parent = nullptr);
    static TPayRepF *open(Shell &shell); // right 10

    PaymentsCriteria criteria() const;
    bool display() override;

    QComboBox *kindBox() const { return m_kind; }
    TAccEdit *accountEdit() const { return m_account; }
    QComboBox *currencyBox() const { return m_currency; }
    TProdEdit *goldItemEdit() const { return m_goldItem; }
    QComboBox *sortBox() const { return m_sort; }
    QDateEdit *beginEdit() const { return m_begin; }
    QDateEdit *endEdit() const { return m_end; }
    QDoubleSpinBox *amountFromEdit() const { return m_from; }
    QDoubleSpinBox *amountToEdit() const { return m_to; }
    QListWidget *fieldsList() const { return m_fields; }

protected:
    void showEvent(QShowEvent *event) override;
    RowData rowData(const QString &lineText) const override;

private:
    // The current index is cast to PaymentsKind.
    QComboBox *m_kind = nullptr;
    TAccEdit *m_account = nullptr;
    QComboBox *m_currency = nullptr;
    // Hidden when the books disable gold accounting.
    TProdEdit *m_goldItem = nullptr;
    QComboBox *m_sort = nullptr;
    QDateEdit *m_begin = nullptr;
    QDateEdit *m_end = nullptr;
    // The number range boxes have no accessors, unlike the date edits.
    QSpinBox *m_beginNum = nullptr;
    QSpinBox *m_endNum = nullptr;
    QDoubleSpinBox *m_from = nullptr;
    QDoubleSpinBox *m_to = nullptr;
    QListWidget *m_fields = nullptr;
    // Set on the first show so that the defaults and check lists load once.
    bool m_defaultsSet = false;
};

// "Account List": partial accounts with their balances and contact data.
class TAccListF : public TCashReportForm {
    Q_OBJECT
public:
    TAccListF(Shell &shell, QWidget *parent = nullptr);
    static TAccListF *open(Shell &shell); // right 16

    AccountListCriteria criteria() const;
    bool display() override;

    QComboBox *typeBox() const { return m_type; }
    QSpinBox *sizeEdit() const { return m_size; }
    TAccEdit *accountEdit() const { return m_account; }

protected:
    // Every line gives an empty RowData.
    RowData rowData(const QString &) const override { return {}; }

private:
    QComboBox *m_type = nullptr;
    QSpinBox *m_size = nullptr;
    TAccEdit *m_account = nullptr;
    // The criteria last declared, which the constructor's OnPrepare fill reads.
    AccountListCriteria m_running;
};

} // namespace orv
