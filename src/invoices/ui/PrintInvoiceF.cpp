/*
 * Prints one stored invoice, chosen by kind and number, in one of two ways. displayTable() saves
 * the check lists, the header text and the settings, copies the criteria into m_running and
 * executes the report window. The report's OnPrepare fills from m_running. displayPresentation()
 * reads an HTML template file, lets PresentationInvoiceHtml fill it for the chosen invoice, and
 * renders it through a print preview. Picking a kind in the combo proposes that kind's last used
 * number.
 */
#include "PrintInvoiceF.h"

#include "reports/ui/NordaRepF.h"
#include "shell/Rights.h"
#include "shell/ui/FormStyle.h"
#include "shell/ui/WorkBitBtn.h"
#include "store/ConstantsBlock.h"

#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QFontDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QTabWidget>
#include <QTextDocument>
#include <QVBoxLayout>

namespace orv {

TPrintInvoiceF::TPrintInvoiceF(Shell &shell, QWidget *parent)
    : TDefForm(shell, parent)
{
    setObjectName(QStringLiteral("PrintInvoiceF"));
    setWindowTitle(QStringLiteral("Print Invoice"));
    setAttribute(Qt::WA_DeleteOnClose);

    auto *root = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    m_kind = new QComboBox(this);
    m_kind->setObjectName(QStringLiteral("KindC"));
    // Each item's data is the kind, which setInvoice looks up with findData.
    for (int k = 0; k < kInvoiceKindCount; ++k)
        m_kind->addItem(InvoiceKindName(k), k);
    m_number = new QLineEdit(this);
    m_number->setObjectName(QStringLiteral("NumE"));
    m_number->setValidator(new QIntValidator(0, 999999999, m_number));
    style::setTag(m_number, style::kTagLeftToRight1);
    auto *kindL = new QLabel(QStringLiteral("&Kind :"), this);
    kindL->setBuddy(m_kind);
    auto *numL = new QLabel(QStringLiteral("N&um :"), this);
    numL->setBuddy(m_number);
    top->addWidget(kindL);
    top->addWidget(m_kind, 1);
    top->addWidget(numL);
    top->addWidget(m_number);
    root->addLayout(top);

    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("PagesPC"));
    auto *general = new QWidget(m_pages);
    auto *gl = new QVBoxLayout(general);
    auto *form = new QFormLayout;
    m_currency = new QComboBox(general);
    m_currency->setObjectName(QStringLiteral("CurrencyC"));
    style::setTag(m_currency, style::kTagUntranslatedItems);
    // Here "Invoice Currency" comes first, so it is the default selection; the folder's currencies
    // follow, up to the first empty name.
    m_currency->addItem(t(QStringLiteral("Invoice Currency")), kInvoiceCurrency);
    const ConstantsBlock &block = books().settings().block;
    for (int i = 0; i < ConstantsBlock::kCurrencyCount; ++i) {
        const QString name = block.currencyName(i);
        if (name.isEmpty())
            break;
        m_currency->addItem(name, i);
    }
    form->addRow(new QLabel(QStringLiteral("Currency :"), general), m_currency);
    m_otherPrice = new QComboBox(general);
    m_otherPrice->setObjectName(QStringLiteral("OtherPriceC"));
    // criteria() casts the current index to OtherPrice, so the captions must keep the enum's
    // order.
    m_otherPrice->addItems(otherPriceCaptions());
    form->addRow(new QLabel(QStringLiteral("Other Price :"), general), m_otherPrice);
    m_template = new QLineEdit(general);
    m_template->setObjectName(QStringLiteral("TemplateE"));
    m_template->setProperty("pathEdit", true);
    // The relative path is joined with no separator, so programFolder must end with one.
    m_template->setText(shell.programFolder + QStringLiteral("templates/presentation-invoice.html"));
    auto *browse = new TWorkBitBtn(TWorkBtnType::btCustom, general);
    browse->setObjectName(QStringLiteral("TemplateB"));
    browse->setText(QStringLiteral("..."));
    browse->setAutoDefault(false);
    auto *templateRow = new QHBoxLayout;
    templateRow->addWidget(m_template, 1);
    templateRow->addWidget(browse);
    form->addRow(new QLabel(QStringLiteral("Template :"), general), templateRow);
    gl->addLayout(form);
    m_options = new QListWidget(general);
    m_options->setObjectName(QStringLiteral("OptionsL"));
    m_options->setFlow(QListView::TopToBottom);
    m_options->setWrapping(true);
    m_options->setResizeMode(QListView::Adjust);
    for (const QString &text : invoicePrintOptionCaptions()) {
        auto *item = new QListWidgetItem(text, m_options);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
        item->setCheckState(Qt::Checked);
    }
    gl->addWidget(m_options, 1);
    m_pages->addTab(general, QStringLiteral("General"));

    auto *settings = new QWidget(m_pages);
    auto *sl = new QVBoxLayout(settings);
    m_header = new QPlainTextEdit(settings);
    m_header->setObjectName(QStringLiteral("HeaderM"));
    // Starts from the stored header; displayTable() writes the edited text back, cut to 254
    // characters.
    m_header->setPlainText(block.invoiceHeaderText());
    auto *font = new TWorkBitBtn(TWorkBtnType::btCustom, settings);
    font->setObjectName(QStringLiteral("FontB"));
    font->setText(QStringLiteral("Change Font"));
    sl->addWidget(new QLabel(QStringLiteral("Header :"), settings));
    sl->addWidget(m_header, 1);
    sl->addWidget(font, 0, Qt::AlignLeft);
    m_pages->addTab(settings, QStringLiteral("Settings"));
    root->addWidget(m_pages, 1);

    QHBoxLayout *buttons = nullptr;
    QFrame *bar = newButtonBar(&buttons);
    auto *tableB = new TWorkBitBtn(TWorkBtnType::btCustom, bar);
    tableB->setObjectName(QStringLiteral("DisplayB"));
    tableB->setText(QStringLiteral("&Display"));
    // Table display is the default button, so Enter runs displayTable().
    tableB->setDefault(true);
    auto *presentB = new TWorkBitBtn(TWorkBtnType::btCustom, bar);
    presentB->setObjectName(QStringLiteral("Display2B"));
    presentB->setText(QStringLiteral("&Display"));
    auto *cancelB = new TWorkBitBtn(TWorkBtnType::btCustom, bar);
    cancelB->setObjectName(QStringLiteral("CancelB"));
    cancelB->setText(QStringLiteral("Cancel"));
    buttons->addStretch(1);
    buttons->addWidget(tableB);
    buttons->addWidget(presentB);
    buttons->addWidget(cancelB);
    root->addWidget(bar);

    connect(tableB, &QPushButton::clicked, this, [this] { displayTable(); });
    connect(presentB, &QPushButton::clicked, this, [this] { displayPresentation(); });
    connect(cancelB, &QPushButton::clicked, this, &QDialog::close);
    // Changes only the editor's font; displayTable() saves the header text, not its font.
    connect(font, &QPushButton::clicked, this, [this] {
        bool ok = false;
        const QFont f = QFontDialog::getFont(&ok, m_header->font(), this);
        if (ok)
            m_header->setFont(f);
    });
    // A cancelled dialog returns an empty name, which leaves the path unchanged.
    connect(browse, &QPushButton::clicked, this, [this] {
        const QString file = QFileDialog::getOpenFileName(this, t(QStringLiteral("Template :")), m_template->text(),
                                                          QStringLiteral("HTML (*.html *.htm)"));
        if (!file.isEmpty())
            m_template->setText(file);
    });
    // activated fires only on a user choice. It proposes NextInvoiceNumber − 1, floored at 0: a
    // next number of 58 gives 57, and 1 gives 0.
    connect(m_kind, qOverload<int>(&QComboBox::activated), this, [this] {
        m_number->setText(QString::number(std::max(NextInvoiceNumber(books(), m_kind->currentData().toInt()) - 1, 0)));
    });

    m_reportF = new TNordaRepF(shell, m_rep, this);
    m_rep.OnPrepare = [this](TNordaRep &r) { FillInvoiceTable(books(), m_running, &r); };
    applyLanguage();
    // Opens on the sales kind with its last used number.
    setInvoice(int(InvoiceKind::Sales), std::max(NextInvoiceNumber(books(), int(InvoiceKind::Sales)) - 1, 0));
    resize(520, 460);
}

TPrintInvoiceF::~TPrintInvoiceF()
{
    m_rep.stop();
}

TPrintInvoiceF *TPrintInvoiceF::PrintInvoice(Shell &shell, int kind, int num)
{
    // Returns nullptr when the right is refused.
    if (!requireRight(shell.books, right::PrintInvoice))
        return nullptr;
    auto *f = new TPrintInvoiceF(shell, shell.mainWindow);
    f->show();
    // A negative kind only opens the form; any other kind selects the invoice and runs the table
    // display at once.
    if (kind >= 0) {
        f->setInvoice(kind, num);
        f->displayTable();
    }
    return f;
}

void TPrintInvoiceF::showEvent(QShowEvent *event)
{
    TDefForm::showEvent(event);
    // The check lists are loaded once; displayTable() also sets the flag, so a first show after a
    // display does not load them again.
    if (m_listsLoaded)
        return;
    m_listsLoaded = true;
    loadCheckLists();
}

void TPrintInvoiceF::setInvoice(int kind, int num)
{
    // For an unknown kind, findData gives -1 and the combo has no current item, so criteria()
    // reads the kind as 0.
    m_kind->setCurrentIndex(m_kind->findData(kind));
    m_number->setText(QString::number(num));
}

InvoicePrintCriteria TPrintInvoiceF::criteria() const
{
    InvoicePrintCriteria c;
    c.kind = m_kind->currentData().toInt();
    // Empty text reads as number 0.
    c.num = m_number->text().toInt();
    c.currency = m_currency->currentData().toInt();
    c.otherPrice = OtherPrice(m_otherPrice->currentIndex());
    for (int i = 0; i < m_options->count() && i < poCount; ++i)
        c.options[size_t(i)] = m_options->item(i)->checkState() == Qt::Checked;
    return c;
}

bool TPrintInvoiceF::displayTable()
{
    loadCheckLists();
    m_listsLoaded = true;
    saveCheckLists();
    // The header is cut to 254 characters, stored in the settings block and saved, so it is kept
    // across sessions.
    books().settings().block.setInvoiceHeaderText(m_header->toPlainText().left(254));
    books().saveSettings();
    // Set before the declare call so that OnPrepare fills with the same criteria the report was
    // declared with.
    m_running = criteria();
    m_rep.Arabic = arabic();
    DeclareInvoiceTable(books(), m_running, &m_rep);
    m_reportF->Execute(this);
    return true;
}

QString TPrintInvoiceF::presentationHtml() const
{
    // The whole template is read as UTF-8. If the file cannot be opened, an error is shown and an
    // empty string is returned, which displayPresentation() takes as a reason to stop.
    QFile file(m_template->text());
    if (!file.open(QIODevice::ReadOnly)) {
        prompt().error(t(QStringLiteral("Template file doesn't exist.")));
        return QString();
    }
    const InvoicePrintCriteria c = criteria();
    return PresentationInvoiceHtml(books(), c.kind, c.num, QString::fromUtf8(file.readAll()));
}

bool TPrintInvoiceF::displayPresentation()
{
    const QString html = presentationHtml();
    if (html.isEmpty())
        return false;
    // The preview runs modally inside this call, so the html captured by reference stays valid.
    // Each paint request builds a fresh document from it.
    QPrinter printer(QPrinter::HighResolution);
    QPrintPreviewDialog preview(&printer, this);
    preview.setWindowTitle(t(QStringLiteral("Print Invoice")));
    connect(&preview, &QPrintPreviewDialog::paintRequested, this, [this, &html](QPrinter *p) {
        QTextDocument doc;
        PreparePresentationDocument(books(), html, &doc);
        doc.print(p);
    });
    preview.exec();
    return true;
}

} // namespace orv
