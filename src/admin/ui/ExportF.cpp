/*
 * Exports one invoice by kind and number, or imports an invoice file into a chosen account,
 * currency and kind; the tab in front decides which. Both tabs share the file row, and the browse
 * button offers a save dialog on the export tab and an open dialog on the import tab. start()
 * disables the Start button, calls ExportInvoice or ImportInvoice with a step callback that writes
 * "line of lines" in the caption, then restores the caption saved after translation.
 */
#include "ExportF.h"

#include "accounts/ui/AccEdit.h"
#include "admin/Backup.h"
#include "admin/InvoiceExchange.h"
#include "invoices/Invoice.h"
#include "shell/Rights.h"
#include "shell/ui/FormStyle.h"
#include "shell/ui/WorkBitBtn.h"
#include "store/ConstantsBlock.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <limits>

namespace orv {

namespace {

// The right that open() requires before showing the form.
constexpr int kExportImportRight = 118;
constexpr const char *kOriginalKindText = "Original Kind";

// Fills a combo with one item per invoice kind, with the kind index as data. With withOriginal, it
// appends an item with data -1 and selects it, so the import keeps the file's own kind by default.
QComboBox *kindList(QWidget *parent, const char *name, bool withOriginal)
{
    auto *c = new QComboBox(parent);
    c->setObjectName(QLatin1String(name));
    for (int k = 0; k < kInvoiceKindCount; ++k)
        c->addItem(InvoiceKindName(k), k);
    if (withOriginal) {
        c->addItem(QLatin1String(kOriginalKindText), -1);
        c->setCurrentIndex(c->count() - 1);
    }
    return c;
}

} // namespace

TExportF::TExportF(Shell &shell, QWidget *parent)
    : TDefForm(shell, parent)
{
    setObjectName(QStringLiteral("ExportF"));
    setWindowTitle(QStringLiteral("Export"));
    auto *root = new QVBoxLayout(this);
    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("PageControl1"));

    auto *exportPage = new QWidget(m_pages);
    exportPage->setObjectName(QStringLiteral("ExportP"));
    auto *ef = new QFormLayout(exportPage);
    m_kindE = kindList(exportPage, "KindE", false);
    m_numE = new QSpinBox(exportPage);
    m_numE->setObjectName(QStringLiteral("NumE"));
    // Invoice numbers start at 1; the spin box cannot go to zero or below.
    m_numE->setRange(1, std::numeric_limits<int>::max());
    ef->addRow(new QLabel(QStringLiteral("Kind :"), exportPage), m_kindE);
    ef->addRow(new QLabel(QStringLiteral("Num :"), exportPage), m_numE);
    m_pages->addTab(exportPage, QStringLiteral("Export"));

    auto *importPage = new QWidget(m_pages);
    importPage->setObjectName(QStringLiteral("ImportP"));
    auto *imf = new QFormLayout(importPage);
    m_accE = new TAccEdit(shell, importPage);
    m_accE->setObjectName(QStringLiteral("AccE"));
    m_accE->setAccType(TAccType(atPartial));
    m_accE->setShowName(true);
    m_accE->setMinimumWidth(260);
    m_curE = new QComboBox(importPage);
    m_curE->setObjectName(QStringLiteral("CurE"));
    style::setTag(m_curE, style::kTagUntranslatedItems);
    for (int i = 0; i < ConstantsBlock::kCurrencyCount; ++i) {
        const QString name = books().settings().block.currencyName(i);
        // Only currencies with a name are listed, but each item keeps its slot index as data; if
        // slot 1 is unnamed, the items carry 0, 2 and so on.
        if (!name.isEmpty())
            m_curE->addItem(name, i);
    }
    m_iKindE = kindList(importPage, "IKindE", true);
    imf->addRow(new QLabel(QStringLiteral("Account :"), importPage), m_accE);
    imf->addRow(new QLabel(QStringLiteral("Currency :"), importPage), m_curE);
    imf->addRow(new QLabel(QStringLiteral("Kind :"), importPage), m_iKindE);
    m_pages->addTab(importPage, QStringLiteral("Import"));
    root->addWidget(m_pages);

    auto *fileRow = new QHBoxLayout;
    fileRow->addWidget(new QLabel(QStringLiteral("File Name :"), this));
    m_fileE = new QLineEdit(this);
    m_fileE->setObjectName(QStringLiteral("FileE"));
    m_fileE->setProperty("pathEdit", true);
    fileRow->addWidget(m_fileE, 1);
    auto *browseB = new QToolButton(this);
    browseB->setObjectName(QStringLiteral("BrowseB"));
    browseB->setText(QStringLiteral("..."));
    fileRow->addWidget(browseB);
    root->addLayout(fileRow);
    root->addStretch(1);

    QHBoxLayout *buttons = nullptr;
    QFrame *bar = newButtonBar(&buttons);
    m_startB = new TWorkBitBtn(TWorkBtnType::btCustom, bar);
    m_startB->setObjectName(QStringLiteral("StartB"));
    m_startB->setText(QStringLiteral("&Start"));
    m_startB->setDefault(true);
    auto *cancelB = new TWorkBitBtn(TWorkBtnType::btCustom, bar);
    cancelB->setObjectName(QStringLiteral("CancelB"));
    cancelB->setText(QStringLiteral("Cancel"));
    buttons->addStretch(1);
    buttons->addWidget(m_startB);
    buttons->addWidget(cancelB);
    root->addWidget(bar);

    connect(m_startB, &QPushButton::clicked, this, [this] { start(); });
    connect(cancelB, &QPushButton::clicked, this, &QDialog::close);
    connect(browseB, &QToolButton::clicked, this, [this] {
        const QString filter = t(QStringLiteral("Norda backup files")) + QStringLiteral(" (*.zip)");
        const QString start = unquotedName(m_fileE->text().trimmed());
        // Tab 0 is Export, so it asks for a file to save; the Import tab asks for one to open.
        const QString chosen = m_pages->currentIndex() == 0
            ? QFileDialog::getSaveFileName(this, windowTitle(), start, filter)
            : QFileDialog::getOpenFileName(this, windowTitle(), start, filter);
        if (!chosen.isEmpty())
            m_fileE->setText(QDir::toNativeSeparators(chosen));
    });
    applyLanguage();
    // Captured after applyLanguage(), so the translated title is what progress() overwrites and
    // start() puts back.
    m_caption = windowTitle();
    resize(460, 260);
}

TExportF *TExportF::open(Shell &shell)
{
    if (!shell.books.isOpen() || !requireRight(shell.books, kExportImportRight))
        return nullptr;
    auto *f = new TExportF(shell, shell.mainWindow);
    f->setWindowFlag(Qt::Window);
    f->setAttribute(Qt::WA_DeleteOnClose);
    f->show();
    return f;
}

void TExportF::progress(int line, int lines)
{
    // The caption reads, for example, "3 of 10", with "of" translated.
    setWindowTitle(QStringLiteral("%1 %2 %3").arg(line).arg(t(QStringLiteral("of"))).arg(lines));
    QCoreApplication::processEvents();
}

bool TExportF::start()
{
    const QString file = unquotedName(m_fileE->text().trimmed());
    if (file.isEmpty()) {
        prompt().warning(t(QLatin1String(kChooseFileText)));
        return false;
    }
    // Start is disabled during the work because progress() processes events, and a second click
    // would otherwise start another run.
    m_startB->setEnabled(false);
    const auto step = [this](int line, int lines) { progress(line, lines); };
    bool ok = false;
    if (m_pages->currentIndex() == 0) {
        ok = ExportInvoice(books(), m_kindE->currentData().toInt(), m_numE->value(), file, step);
    } else {
        ImportChoice choice;
        choice.kind = m_iKindE->currentData().toInt();
        choice.accSeq = m_accE->account();
        choice.cur = m_curE->currentData().toInt();
        ok = ImportInvoice(books(), file, choice, nullptr, step);
    }
    // The caption and the button are restored whatever the outcome; only success shows the done
    // message.
    setWindowTitle(m_caption);
    m_startB->setEnabled(true);
    if (ok)
        prompt().information(t(QLatin1String(kExchangeDoneText)));
    return ok;
}

} // namespace orv
