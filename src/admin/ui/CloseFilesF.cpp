/*
 * Runs the year-end close into a new folder chosen by the user, after a two-part confirmation.
 * run() builds YearEndCloseOptions whose progress callback writes the translated step into the
 * working label, pumps events and returns !m_stop, so OK, which reads "Stop" while busy, cancels
 * the close. On success the user is told where the new books are and the form closes; on failure
 * it stays open.
 */
#include "CloseFilesF.h"

#include "admin/YearEndClose.h"
#include "shell/Rights.h"
#include "shell/ui/WorkBitBtn.h"

#include <QCoreApplication>
#include <QFrame>
#include <QDir>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace orv {

TCloseFilesF::TCloseFilesF(Shell &shell, QWidget *parent)
    : TDefForm(shell, parent)
{
    setObjectName(QStringLiteral("CloseFilesF"));
    setWindowTitle(QStringLiteral("Close Files"));
    auto *root = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    // The folder edit starts from a default derived from the current data path.
    m_newDirE = new QLineEdit(defaultCloseFolder(shell.books.dataPath()), this);
    m_newDirE->setObjectName(QStringLiteral("NewDirE"));
    m_newDirE->setMinimumWidth(360);
    m_newDirE->setProperty("pathEdit", true);
    auto *browseB = new QToolButton(this);
    browseB->setObjectName(QStringLiteral("BrowseB"));
    browseB->setText(QStringLiteral("..."));
    auto *row = new QHBoxLayout;
    row->addWidget(m_newDirE, 1);
    row->addWidget(browseB);
    form->addRow(new QLabel(QStringLiteral("Files Directory :"), this), row);
    root->addLayout(form);
    auto *attention = new QLabel(QLatin1String(kCloseAttentionText), this);
    attention->setObjectName(QStringLiteral("AttentionL"));
    attention->setAlignment(Qt::AlignCenter);
    attention->setWordWrap(true);
    attention->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    root->addWidget(attention);
    m_workingL = new QLabel(this);
    m_workingL->setObjectName(QStringLiteral("WorkingL"));
    root->addWidget(m_workingL);
    m_meter = new QProgressBar(this);
    m_meter->setObjectName(QStringLiteral("Meter"));
    // A 0–0 range makes the bar a busy indicator, since progress is reported only as step names.
    m_meter->setRange(0, 0);
    m_meter->setVisible(false);
    root->addWidget(m_meter);
    root->addStretch(1);

    QHBoxLayout *buttons = nullptr;
    QFrame *bar = newButtonBar(&buttons);
    m_okB = new TWorkBitBtn(TWorkBtnType::btCustom, bar);
    m_okB->setObjectName(QStringLiteral("OkB"));
    m_okB->setText(QStringLiteral("OK"));
    m_okB->setDefault(true);
    m_cancelB = new TWorkBitBtn(TWorkBtnType::btCustom, bar);
    m_cancelB->setObjectName(QStringLiteral("CancelB"));
    m_cancelB->setText(QStringLiteral("Cancel"));
    buttons->addStretch(1);
    buttons->addWidget(m_okB);
    buttons->addWidget(m_cancelB);
    root->addWidget(bar);
    connect(m_okB, &QPushButton::clicked, this, [this] { run(); });
    connect(m_cancelB, &QPushButton::clicked, this, &QDialog::close);
    connect(browseB, &QToolButton::clicked, this, [this] {
        const QString chosen = QFileDialog::getExistingDirectory(this, windowTitle(), m_newDirE->text());
        if (!chosen.isEmpty())
            m_newDirE->setText(QDir::toNativeSeparators(chosen));
    });
    applyLanguage();
    resize(520, 200);
}

// Needs open books and the Close Files right; the window is application-modal.
TCloseFilesF *TCloseFilesF::open(Shell &shell)
{
    if (!shell.books.isOpen() || !requireRight(shell.books, right::CloseFiles))
        return nullptr;
    auto *f = new TCloseFilesF(shell, shell.mainWindow);
    f->setWindowFlag(Qt::Window);
    f->setAttribute(Qt::WA_DeleteOnClose);
    f->setWindowModality(Qt::ApplicationModal);
    f->show();
    return f;
}

void TCloseFilesF::setFolder(const QString &folder)
{
    m_newDirE->setText(folder);
}

void TCloseFilesF::setBusy(bool busy)
{
    m_busy = busy;
    m_stop = false;
    m_meter->setVisible(busy);
    m_okB->setText(t(busy ? QStringLiteral("Stop") : QStringLiteral("OK")));
    m_cancelB->setEnabled(!busy);
    m_newDirE->setEnabled(!busy);
}

bool TCloseFilesF::run()
{
    if (m_busy) {
        m_stop = true;
        return false;
    }
    const QString folder = m_newDirE->text().trimmed();
    // An empty folder returns false without a message.
    if (folder.isEmpty())
        return false;
    // Both warning texts are shown in one confirmation, separated by a newline; declining does
    // nothing.
    if (!prompt().confirmation(t(QLatin1String(kCloseAskText1)) + QLatin1Char('\n') + t(QLatin1String(kCloseAskText2))))
        return false;
    YearEndCloseOptions options;
    // The library gets the path with '/' separators, while the edit and the final message keep the
    // native form.
    options.newFolder = QDir::fromNativeSeparators(folder);
    options.progress = [this](const QString &step) {
        m_workingL->setText(t(step));
        QCoreApplication::processEvents();
        return !m_stop;
    };
    setBusy(true);
    const bool ok = CloseYear(books(), options);
    setBusy(false);
    // The step label is cleared after the run, whether it succeeded, failed or was stopped.
    m_workingL->clear();
    if (ok) {
        prompt().information(t(QStringLiteral("New books are ready in %1.")).arg(folder));
        close();
    }
    return ok;
}

} // namespace orv
