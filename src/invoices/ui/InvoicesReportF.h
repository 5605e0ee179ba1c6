#pragma once

#include "invoices/InvoiceList.h"
#include "reports/NordaRep.h"
#include "shell/ui/LangForm.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QListWidget;
class QRadioButton;

namespace orv {

class TAccEdit;
class TNordaRepF;

// "Invoices Report": stored invoices by date or by number, for one account
// or all, of the checked kinds; a double click opens the row's invoice.
class TInvoicesReportF : public TDefForm {
    Q_OBJECT
public:
    explicit TInvoicesReportF(Shell &shell, QWidget *parent = nullptr);
    ~TInvoicesReportF() override;

    // A new window each time; nullptr without the "Invoices List" right.
    static TInvoicesReportF *open(Shell &shell);

    InvoiceListCriteria criteria() const;
    bool display();
    // The double click: the invoice of the current row in the invoice window.
    void openRow();

    TAccEdit *accountEdit() const { return m_account; }
    QComboBox *currencyBox() const { return m_currency; }
    QRadioButton *byNumberButton() const { return m_byNum; }
    QDateEdit *beginEdit() const { return m_begin; }
    QDateEdit *endEdit() const { return m_end; }
    QLineEdit *beginNumEdit() const { return m_beginNum; }
    QLineEdit *endNumEdit() const { return m_endNum; }
    QListWidget *kindList() const { return m_kinds; }
    QCheckBox *showNameCheck() const { return m_showName; }
    QCheckBox *showRemarksCheck() const { return m_showRemarks; }
    TNordaRepF *reportWindow() const { return m_reportF; }
    TNordaRep &report() { return m_rep; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void followSort();

    TAccEdit *m_account = nullptr;
    QComboBox *m_currency = nullptr;
    QRadioButton *m_byDate = nullptr;
    QRadioButton *m_byNum = nullptr;
    QWidget *m_dates = nullptr;
    QWidget *m_numbers = nullptr;
    QDateEdit *m_begin = nullptr;
    QDateEdit *m_end = nullptr;
    QLineEdit *m_beginNum = nullptr;
    QLineEdit *m_endNum = nullptr;
    QListWidget *m_kinds = nullptr;
    QCheckBox *m_showName = nullptr;
    QCheckBox *m_showRemarks = nullptr;
    bool m_defaultsSet = false;

    TNordaRep m_rep;
    InvoiceListCriteria m_running;
    TNordaRepF *m_reportF = nullptr;
};

} // namespace orv
