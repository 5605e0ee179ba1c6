#pragma once

#include "invoices/InvoicePrint.h"
#include "reports/NordaRep.h"
#include "shell/ui/LangForm.h"

class QComboBox;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QTabWidget;

namespace orv {

class TNordaRepF;

// "Print Invoice": one stored invoice as the invoice table (report window:
// preview, print, PDF, .xlsx) or as the presentation invoice of an HTML
// template the user may copy and edit.
class TPrintInvoiceF : public TDefForm {
    Q_OBJECT
public:
    explicit TPrintInvoiceF(Shell &shell, QWidget *parent = nullptr);
    ~TPrintInvoiceF() override;

    // Needs the "Print Invoice" right. With a kind (not -1) the invoice of
    // that kind and number shows in the table at once.
    static TPrintInvoiceF *PrintInvoice(Shell &shell, int kind = -1, int num = 0);

    InvoicePrintCriteria criteria() const;
    void setInvoice(int kind, int num);
    // The first "&Display": the option list and the header text are kept,
    // then the table runs.
    bool displayTable();
    // The second "&Display": the presentation invoice in a print preview.
    bool displayPresentation();
    // The presentation invoice as the template gives it (empty when the
    // invoice or its account cannot be read).
    QString presentationHtml() const;

    QComboBox *kindBox() const { return m_kind; }
    QLineEdit *numberEdit() const { return m_number; }
    QComboBox *currencyBox() const { return m_currency; }
    QComboBox *otherPriceBox() const { return m_otherPrice; }
    QListWidget *optionList() const { return m_options; }
    QLineEdit *templateEdit() const { return m_template; }
    TNordaRepF *reportWindow() const { return m_reportF; }
    TNordaRep &report() { return m_rep; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    QComboBox *m_kind = nullptr;
    QLineEdit *m_number = nullptr;
    QComboBox *m_currency = nullptr;
    QComboBox *m_otherPrice = nullptr;
    QListWidget *m_options = nullptr;
    QPlainTextEdit *m_header = nullptr;
    QLineEdit *m_template = nullptr;
    QTabWidget *m_pages = nullptr;
    bool m_listsLoaded = false;

    TNordaRep m_rep;
    InvoicePrintCriteria m_running;
    TNordaRepF *m_reportF = nullptr;
};

} // namespace orv
