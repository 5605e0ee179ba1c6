/*
 * Runs one file check, chosen among radio buttons, or imports references from a text file in the
 * data folder. Both follow the same pattern: setBusy(true), a synchronous library call whose
 * progress callback goes through showProgress(), and setBusy(false). Meanwhile OK turns into
 * "Stop" and sets m_stop, which the callback returns as false. Afterwards the messages, findings
 * or missing codes and a summary are joined into the read-only result pane, and a short summary
 * goes to the working label.
 */
#include "CheckFilesF.h"

#include "admin/ReferenceImport.h"
#include "shell/Books.h"

#include "shell/ui/WorkBitBtn.h"

#include <QButtonGroup>
#include <QDir>
#include <QCheckBox>
#include <QCoreApplication>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QRadioButton>
#include <QVBoxLayout>

namespace orv {

TCheckFilesF::TCheckFilesF(Shell &shell, QWidget *parent)
    : TDefForm(shell, parent)
{
    setObjectName(QStringLiteral("CheckFilesF"));
    setWindowTitle(QStringLiteral("Check Files"));
    auto *root = new QVBoxLayout(this);
    auto *group = new QGroupBox(QStringLiteral("General"), this);
    group->setObjectName(QStringLiteral("GeneralP"));
    auto *radios = new QVBoxLayout(group);
    m_selectE = new QButtonGroup(this);
    m_selectE->setObjectName(QStringLiteral("SelectE"));
    // Each radio's id is its CheckAction value, so checkedId() in run() converts straight back.
    // With the first button checked and the group exclusive, an id is always selected.
    for (int i = 0; i < kCheckActionCount; ++i) {
        auto *b = new QRadioButton(checkActionCaption(CheckAction(i)), group);
        b->setObjectName(QStringLiteral("SelectE%1").arg(i));
        m_selectE->addButton(b, i);
        radios->addWidget(b);
    }
    m_selectE->button(0)->setChecked(true);
    root->addWidget(group);
    auto *refPage = new QGroupBox(this);
    refPage->setObjectName(QStringLiteral("RefP"));
    auto *refRow = new QHBoxLayout(refPage);
    m_refB = new TWorkBitBtn(TWorkBtnType::btCustom, refPage);
    m_refB->setObjectName(QStringLiteral("RefB"));
    m_refB->setText(QStringLiteral("Ref"));
    refRow->addWidget(m_refB);
    refRow->addStretch(1);
    root->addWidget(refPage);
    m_repairE = new QCheckBox(QStringLiteral("Repair what differs"), this);
    m_repairE->setObjectName(QStringLiteral("RepairE"));
    root->addWidget(m_repairE);
    m_workingL = new QLabel(this);
    m_workingL->setObjectName(QStringLiteral("WorkingL"));
    root->addWidget(m_workingL);
    m_meter = new QProgressBar(this);
    m_meter->setObjectName(QStringLiteral("Meter"));
    // A 0–0 range turns the bar into a busy indicator, since progress arrives only as text.
    m_meter->setRange(0, 0);
    m_meter->setVisible(false);
    root->addWidget(m_meter);
    m_resultE = new QPlainTextEdit(this);
    m_resultE->setObjectName(QStringLiteral("ResultE"));
    m_resultE->setReadOnly(true);
    m_resultE->setLineWrapMode(QPlainTextEdit::NoWrap);
    root->addWidget(m_resultE, 1);

    QHBoxLayout *buttons = nullptr;
    QFrame *bar = newButtonBar(&buttons);
    m_okB = new TWorkBitBtn(TWorkBtnType::btCustom, bar);
    m_okB->setObjectName(QStringLiteral("OkB"));
    m_okB->setText(QStringLiteral("OK"));
    m_okB->setDefault(true);
    m_exitB = new TWorkBitBtn(TWorkBtnType::btCustom, bar);
    m_exitB->setObjectName(QStringLiteral("ExitB"));
    m_exitB->setText(QStringLiteral("&Exit"));
    buttons->addStretch(1);
    buttons->addWidget(m_okB);
    buttons->addWidget(m_exitB);
    root->addWidget(bar);
    connect(m_okB, &QPushButton::clicked, this, [this] { run(); });
    connect(m_exitB, &QPushButton::clicked, this, &QDialog::close);
    connect(m_refB, &QPushButton::clicked, this, [this] { importReferences(); });
    applyLanguage();
    resize(560, 520);
}

// Needs only open books, with no right check here; the window is application-modal.
TCheckFilesF *TCheckFilesF::open(Shell &shell)
{
    if (!shell.books.isOpen())
        return nullptr;
    auto *f = new TCheckFilesF(shell, shell.mainWindow);
    f->setWindowFlag(Qt::Window);
    f->setAttribute(Qt::WA_DeleteOnClose);
    f->setWindowModality(Qt::ApplicationModal);
    f->show();
    return f;
}

void TCheckFilesF::select(CheckAction action)
{
    // button() gives null for an id with no button, and then nothing changes.
    if (QAbstractButton *b = m_selectE->button(int(action)))
        b->setChecked(true);
}

void TCheckFilesF::setRepair(bool repair)
{
    m_repairE->setChecked(repair);
}

void TCheckFilesF::setBusy(bool busy)
{
    m_busy = busy;
    m_stop = false;
    m_meter->setVisible(busy);
    m_okB->setText(t(busy ? QStringLiteral("Stop") : QStringLiteral("OK")));
    m_exitB->setEnabled(!busy);
    m_repairE->setEnabled(!busy);
    m_refB->setEnabled(!busy);
    // The choice of action is locked while one runs.
    for (QAbstractButton *b : m_selectE->buttons())
        b->setEnabled(!busy);
}

bool TCheckFilesF::showProgress(const QString &text)
{
    // The caption takes the progress text as well and keeps the last one after the run.
    setWindowTitle(text);
    m_workingL->setText(text);
    QCoreApplication::processEvents();
    return !m_stop;
}

bool TCheckFilesF::run()
{
    if (m_busy) {
        m_stop = true;
        return false;
    }
    const auto action = CheckAction(m_selectE->checkedId());
    FileCheckOptions options;
    options.repair = m_repairE->isChecked();
    options.progress = [this](const QString &text) { return showProgress(text); };
    // The report is reset before each run, so report() always describes the latest run only.
    m_report = FileCheckReport();
    m_resultE->clear();
    setBusy(true);
    const bool ok = RunFileCheck(books(), action, options, &m_report);
    setBusy(false);
    QStringList lines = m_report.messages;
    // Findings follow the library's messages, then the stop note if any, then the summary.
    for (const CheckFinding &f : std::as_const(m_report.findings))
        lines << f.text();
    if (m_report.stopped)
        lines << t(QStringLiteral("Stopped by the user."));
    // Composed with numbers and stored names: shown as composed.
    lines << m_report.summary();
    m_resultE->setPlainText(lines.join(QLatin1Char('\n')));
    m_workingL->setText(t(checkActionCaption(action)) + QStringLiteral(": ") + m_report.summary());
    return ok;
}

bool TCheckFilesF::importReferences()
{
    // Ignored while busy; the button is disabled then, but the method can also be called directly.
    if (m_busy)
        return false;
    const QString file = referenceFilePath(books());
    // The file's place is the data folder's, not a fixed drive.
    books().prompt().information(t(QStringLiteral("Save ItemNo+Ref in %1 and click Ok"))
                                     .arg(QDir::toNativeSeparators(file)));
    ReferenceImportReport refs;
    m_resultE->clear();
    setBusy(true);
    const bool ok = ImportReferences(books(), file, [this](const QString &text) { return showProgress(text); }, &refs);
    setBusy(false);
    QStringList lines = refs.messages;
    for (const QString &code : std::as_const(refs.notFound))
        lines << t(QStringLiteral("Not found: ")) + code;
    if (refs.stopped)
        lines << t(QStringLiteral("Stopped by the user."));
    // The summary is added only on success, and the working label is cleared on failure.
    if (ok)
        lines << refs.summary();
    m_resultE->setPlainText(lines.join(QLatin1Char('\n')));
    m_workingL->setText(ok ? QStringLiteral("Ref: ") + refs.summary() : QString());
    return ok;
}

} // namespace orv
