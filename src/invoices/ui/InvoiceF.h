#pragma once

#include "invoices/InvoiceInput.h"
#include "shell/ui/DocumentGrid.h"
#include "shell/ui/LangForm.h"

#include <QTableView>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QGridLayout;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPrinter;
class QTabWidget;

namespace orv {

class TAccEdit;
class TWorkBitBtn;
class TOvcTCProdEdit;
class TInvoiceLinePage;
class InvoiceGridModel;

// An invoice grid: Enter (also in a cell editor) moves to the next cell;
// from the next-to-last column, with "Fast Invoice" or with Ctrl, to the
// code of the next row.
class TInvoiceGrid : public TDocumentGrid {
    Q_OBJECT
public:
    explicit TInvoiceGrid(QWidget *parent = nullptr);
    void moveNext(bool nextLine) override;
    std::function<bool()> fastInvoice;
};

// "Invoice": the nine invoice kinds keyed, browsed, saved, modified and
// deleted over InvoiceInput. Made once and hidden on close, so a later
// opening reuses it.
class TInvoiceF : public TDefForm {
    Q_OBJECT
public:
    explicit TInvoiceF(Shell &shell, QWidget *parent = nullptr);
    ~TInvoiceF() override;

    InvoiceInput &input() { return m_input; }
    // Fills the main grid from a text file of "code<TAB>qty<TAB>price"
    // lines, as "Import" does once the file is chosen.
    bool importFile(const QString &file);
    TInvoiceGrid *grid(InvSide side) const { return side == InvSide::Main ? m_grid : m_backGrid; }
    static int gridColumn(InvColumn c) { return int(c); }
    QComboBox *kindCombo() const { return m_kind; }
    QComboBox *itemsCombo() const { return m_items; }
    QComboBox *payTypeCombo() const { return m_payType; }
    QLineEdit *numberEdit() const { return m_number; }
    QDateEdit *dateEdit() const { return m_date; }
    TAccEdit *customerEdit() const { return m_customer; }
    QLineEdit *discountEdit() const { return m_discount; }
    QLineEdit *amountEdit() const { return m_amount; }
    QLineEdit *netEdit() const { return m_net; }
    QLineEdit *returnedEdit() const { return m_returnedTotal; }
    QLineEdit *payAmountEdit() const { return m_payAmount; }
    QLineEdit *entryEdit() const { return m_entry; }
    QTabWidget *linesTabs() const { return m_linesTabs; }
    TInvoiceLinePage *linePage() const { return m_linePage; }
    QCheckBox *fastInvoiceCheck() const { return m_fast; }
    TWorkBitBtn *newButton() const { return m_new; }
    TWorkBitBtn *addButton() const { return m_add; }
    TWorkBitBtn *modifyButton() const { return m_modify; }
    TWorkBitBtn *deleteButton() const { return m_delete; }
    TWorkBitBtn *barcodeButton() const { return m_barcode; }
    TWorkBitBtn *printButton() const { return m_print; }

    // Starts a new invoice of the kind, or shows the invoice of that kind
    // and number; with the cash customer the customer is the first partial
    // account of the settings' "Cash" row and the grid has the focus.
    void openFor(int kind, int num, int itemsType, bool cashCustomer);
    bool showSeq(int seq);

    bool newInvoice();
    bool addInvoice();
    bool modifyInvoice();
    bool deleteInvoice();
    // Saves an invoice not saved yet (after asking), then shows it in "Print Invoice".
    bool displayInvoice();
    // "Print": saves as Display does, then the certificate of every piece
    // of the invoice from the HTML template (the shipped one when empty).
    bool printCertificates(const QString &templateFile = QString());
    // "BarCode" once the label template is chosen: asks "Label Start", then
    // prints the labels of the flagged metal and stone lines.
    bool printLabels(const QString &templateFile);
    // Ctrl+S asks for the keyword, Ctrl+L finds its next line; Ctrl+V
    // shows the current line's margin.
    bool findLine(bool next);
    void showMargin();

    // How a printout reaches the printer: by default a print preview.
    using PrintRun = std::function<void(QPrinter *printer, const std::function<void(QPrinter *)> &paint)>;
    void setPrintRun(PrintRun run) { m_printRun = std::move(run); }
    bool navigate(InvoiceInput::Move move);
    void numberExit();
    void storeExit();

    bool canClose() override;
    void showInvoice();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildHeader(QWidget *panel);
    TInvoiceGrid *buildGrid(InvSide side, InvoiceGridModel **model);
    QWidget *buildBottom();
    void buildButtons(QHBoxLayout *bar);
    void applyRules();
    void showTotals();
    void commitGrid();
    bool hasRight(int offset);
    QString amountText(double value, int decimals) const;
    void fillCurrencies();
    void addPackage(int packageSeq);
    // "Import": the message, the file dialog, then importFile.
    void importLines();
    // Saves an unsaved or changed invoice after "Do you want to add invoice?".
    bool savedForPrint(int *kind, int *num);
    void runPrint(QPrinter &printer, const QString &title, const std::function<void(QPrinter *)> &paint);


    InvoiceInput m_input;
    InvoiceGridModel *m_model = nullptr;
    InvoiceGridModel *m_backModel = nullptr;
    TInvoiceGrid *m_grid = nullptr;
    TInvoiceGrid *m_backGrid = nullptr;
    TOvcTCProdEdit *m_itemCell = nullptr;
    TOvcTCProdEdit *m_backItemCell = nullptr;
    QTabWidget *m_linesTabs = nullptr;
    TInvoiceLinePage *m_linePage = nullptr;
    QTabWidget *m_bottomTabs = nullptr;

    QComboBox *m_kind = nullptr;
    QLineEdit *m_number = nullptr;
    QDateEdit *m_date = nullptr;
    QLabel *m_customerL = nullptr;
    TAccEdit *m_customer = nullptr;
    QLineEdit *m_accName = nullptr;
    QLineEdit *m_remarks = nullptr;
    QComboBox *m_currency = nullptr;
    QLineEdit *m_rate = nullptr;
    QLabel *m_rate2L = nullptr;
    QLineEdit *m_rate2 = nullptr;
    QLabel *m_payTypeL = nullptr;
    QComboBox *m_payType = nullptr;
    QLabel *m_priceL = nullptr;
    QComboBox *m_price = nullptr;
    QComboBox *m_items = nullptr;
    QComboBox *m_items2 = nullptr;
    QLabel *m_storeL = nullptr;
    QComboBox *m_store = nullptr;
    QLabel *m_toStoreL = nullptr;
    QComboBox *m_toStore = nullptr;
    QCheckBox *m_fast = nullptr;
    TWorkBitBtn *m_import = nullptr;

    QWidget *m_accountsBox = nullptr;
    QLabel *m_counterL = nullptr;
    TAccEdit *m_counter = nullptr;
    TAccEdit *m_disAcc = nullptr;
    QCheckBox *m_goldEntry = nullptr;
    QGroupBox *m_paymentBox = nullptr;
    QLineEdit *m_payAmount = nullptr;
    TAccEdit *m_cashAcc = nullptr;
    QGroupBox *m_totalBox = nullptr;
    QLineEdit *m_amount = nullptr;
    QLineEdit *m_discount = nullptr;
    QLineEdit *m_net = nullptr;
    QGroupBox *m_replaceBox = nullptr;
    QLineEdit *m_returnedTotal = nullptr;
    QLineEdit *m_goldAmount = nullptr;
    QLineEdit *m_goldDiscount = nullptr;
    QLineEdit *m_goldTotal = nullptr;
    QLineEdit *m_invoiceCarat = nullptr;
    QLineEdit *m_wageAmount = nullptr;
    QLineEdit *m_wageDiscount = nullptr;
    QLineEdit *m_wageTotal = nullptr;
    QLineEdit *m_detailAmount = nullptr;
    QLineEdit *m_detailDiscount = nullptr;
    QLineEdit *m_detailTotal = nullptr;
    TAccEdit *m_gDisAcc = nullptr;
    TAccEdit *m_wDisAcc = nullptr;
    QLineEdit *m_gross = nullptr;
    QLineEdit *m_pure = nullptr;
    QWidget *m_entryPanel = nullptr;
    QLineEdit *m_entry = nullptr;

    TWorkBitBtn *m_first = nullptr;
    TWorkBitBtn *m_prior = nullptr;
    TWorkBitBtn *m_next = nullptr;
    TWorkBitBtn *m_last = nullptr;
    TWorkBitBtn *m_display = nullptr;
    TWorkBitBtn *m_barcode = nullptr;
    TWorkBitBtn *m_print = nullptr;
    TWorkBitBtn *m_new = nullptr;
    TWorkBitBtn *m_add = nullptr;
    TWorkBitBtn *m_modify = nullptr;
    TWorkBitBtn *m_delete = nullptr;
    TWorkBitBtn *m_close = nullptr;
    int m_showing = 0;
    int m_shownSeq = 0;
    PrintRun m_printRun;
    QString m_keyword;
};

// Needs the "New Invoice" right: a hidden invoice window is reused, else a
// new one is made unless ten are open ("It's not allowed to open more than
// 10 invoices."). num 0 starts a new invoice.
TInvoiceF *openInvoice(Shell &shell, int kind, int num = 0, int itemsType = -1, bool cashCustomer = false);
// Registers the invoice window for the open-document operation (by Seq).
void registerInvoiceWindows(Shell &shell);

} // namespace orv
