/*
 * One form does both backup and restore; the Mode chosen at construction decides the labels, the
 * file dialog, the right needed and whether a confirm-password field exists. go() either requests
 * a stop or dispatches to backup() or restore(). setBusy() switches the controls and resets the
 * stop flag. showProgress() pumps events and returns !m_stop, so a second press of "Go" reaches
 * the running work through its progress callback. A restore runs in two halves on one meter:
 * checking the archive and writing the safety backup (0–50%), then, after a confirmation,
 * restoring the tables (50–100%).
 */
#include "BackupF.h"

#include "shell/Rights.h"
#include "shell/ui/WorkBitBtn.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QProgressBar>
#include <QStatusBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace orv {

namespace {

// Shown when the password and its confirmation differ.
constexpr const char *kPasswordsDifferText = "The passwords do not match.";

// The fourth panel of the main window's status bar, when there is one.
void setWorkStatus(Shell &shell, const QString &text)
{
    // mainWindow may be null or not a QMainWindow, in which case qobject_cast gives null and no
    // status is set; the panel is found by object name, and a missing panel is skipped.
    auto *main = qobject_cast<QMainWindow *>(shell.mainWindow.data());
    if (!main)
        return;
    if (auto *panel = main->statusBar()->findChild<QLabel *>(QStringLiteral("StatusPanel4")))
        panel->setText(text);
}

} // namespace

TBackupF::TBackupF(Shell &shell, Mode mode, QWidget *parent)
    : TDefForm(shell, parent)
    , m_mode(mode)
{
    // In restore mode m_password2E is never created and stays null, and later code checks for
    // that.
    const bool backing = mode == Mode::Backup;
    setObjectName(QStringLiteral("BackupF"));
    setWindowTitle(backing ? QStringLiteral("Backup Files") : QStringLiteral("Restore Files"));
    auto *root = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    m_destL = new QLabel(backing ? QStringLiteral("Destination :") : QStringLiteral("Source :"), this);
    m_destL->setObjectName(QStringLiteral("DestL"));
    m_fileE = new QLineEdit(this);
    m_fileE->setObjectName(QStringLiteral("FileE"));
    m_fileE->setMinimumWidth(320);
    // A path reads left to right in both languages.
    m_fileE->setProperty("pathEdit", true);
    auto *browseB = new QToolButton(this);
    browseB->setObjectName(QStringLiteral("BrowseB"));
    browseB->setText(QStringLiteral("..."));
    auto *fileRow = new QHBoxLayout;
    fileRow->addWidget(m_fileE, 1);
    fileRow->addWidget(browseB);
    form->addRow(m_destL, fileRow);

    m_passwordE = new QLineEdit(this);
    m_passwordE->setObjectName(QStringLiteral("PasswordE"));
    m_passwordE->setEchoMode(QLineEdit::Password);
    m_passwordE->setToolTip(QStringLiteral("Leave it empty for an archive without a password."));
    form->addRow(new QLabel(QStringLiteral("Password :"), this), m_passwordE);
    if (backing) {
        m_password2E = new QLineEdit(this);
        m_password2E->setObjectName(QStringLiteral("Password2E"));
        m_password2E->setEchoMode(QLineEdit::Password);
        form->addRow(new QLabel(QStringLiteral("Confirm password :"), this), m_password2E);
    }
    root->addLayout(form);
    m_meter = new QProgressBar(this);
    m_meter->setObjectName(QStringLiteral("Meter"));
    m_meter->setRange(0, 100);
    m_meter->setVisible(false);
    root->addWidget(m_meter);
    root->addStretch(1);

    QHBoxLayout *buttons = nullptr;
    QFrame *bar = newButtonBar(&buttons);
    m_okB = new TWorkBitBtn(TWorkBtnType::btCustom, bar);
    m_okB->setObjectName(QStringLiteral("OkB"));
    m_okB->setText(QStringLiteral("Go"));
    m_okB->setDefault(true);
    m_exitB = new TWorkBitBtn(TWorkBtnType::btCustom, bar);
    m_exitB->setObjectName(QStringLiteral("ExitB"));
    m_exitB->setText(QStringLiteral("&Exit"));
    buttons->addStretch(1);
    buttons->addWidget(m_okB);
    buttons->addWidget(m_exitB);
    root->addWidget(bar);

    connect(m_okB, &QPushButton::clicked, this, [this] { go(); });
    connect(m_exitB, &QPushButton::clicked, this, &QDialog::close);
    // Backup asks for a file to save, restore for a file to open; the dialog starts from the typed
    // name without quotes, and a cancelled dialog leaves the edit unchanged.
    connect(browseB, &QToolButton::clicked, this, [this, backing] {
        const QString filter = t(QStringLiteral("Norda backup files")) + QStringLiteral(" (*.zip)");
        const QString start = unquotedName(m_fileE->text().trimmed());
        const QString chosen = backing ? QFileDialog::getSaveFileName(this, windowTitle(), start, filter)
                                       : QFileDialog::getOpenFileName(this, windowTitle(), start, filter);
        if (!chosen.isEmpty())
            m_fileE->setText(QDir::toNativeSeparators(chosen));
    });
    applyLanguage();
    resize(480, 200);
}

TBackupF *TBackupF::open(Shell &shell, Mode mode, const RestoreRunner &runner)
{
    // The right checked depends on the mode.
    const int needed = mode == Mode::Backup ? right::Backup : right::Restore;
    if (!shell.books.isOpen() || !requireRight(shell.books, needed))
        return nullptr;
    auto *f = new TBackupF(shell, mode, shell.mainWindow);
    f->setWindowFlag(Qt::Window);
    f->setAttribute(Qt::WA_DeleteOnClose);
    f->setRestoreRunner(runner);
    f->show();
    return f;
}

void TBackupF::setBusy(bool busy)
{
    m_busy = busy;
    // m_stop is cleared both when work starts and when it ends, so a stop request never carries
    // over into the next run.
    m_stop = false;
    m_meter->setValue(0);
    m_meter->setVisible(busy);
    m_okB->setText(t(busy ? QStringLiteral("Stop") : QStringLiteral("Go")));
    m_exitB->setEnabled(!busy);
    // m_password2E is null in restore mode, hence the check.
    for (QLineEdit *e : {m_fileE, m_passwordE, m_password2E})
        if (e)
            e->setEnabled(!busy);
    if (!busy)
        setWorkStatus(shell(), QString());
}

bool TBackupF::showProgress(int percent, const char *status)
{
    m_meter->setValue(percent);
    // The status panel shows the translated status followed by the percent, for example "<status>
    // 40%".
    setWorkStatus(shell(), t(QLatin1String(status)) + QLatin1Char(' ') + QString::number(percent) + QLatin1Char('%'));
    // The work runs synchronously on the UI thread; processing events here is what lets a click on
    // "Stop" be handled at all.
    QCoreApplication::processEvents();
    return !m_stop;
}

bool TBackupF::go()
{
    // While busy the button only raises the flag; the work sees it at its next progress callback
    // and stops there.
    if (m_busy) {
        m_stop = true;
        return false;
    }
    const QString typed = m_fileE->text().trimmed();
    if (typed.isEmpty()) {
        prompt().warning(t(QLatin1String(kBackupNoFileText)));
        return false;
    }
    return m_mode == Mode::Backup ? backup(typed) : restore(typed);
}

bool TBackupF::backup(const QString &typed)
{
    // The name actually written is put back in the edit so the user sees it.
    const QString file = backupTargetName(typed);
    m_fileE->setText(file);
    // The form is in backup mode here, so m_password2E exists. Two empty fields match and give an
    // archive without a password.
    if (m_passwordE->text() != m_password2E->text()) {
        prompt().error(t(QLatin1String(kPasswordsDifferText)));
        return false;
    }
    BackupOptions options;
    options.user = books().userName();
    options.password = zip::Secret(m_passwordE->text());
    options.progress = [this](int p) { return showProgress(p, kBackupStatusText); };
    setBusy(true);
    const bool ok = WriteBackup(prompt(), books().dataPath(), file, options);
    // The controls are restored whether the backup succeeded or not; on failure the form stays
    // open so the user can retry.
    setBusy(false);
    if (!ok)
        return false;
    prompt().information(t(QLatin1String(kBackupDoneText)));
    close();
    return true;
}

bool TBackupF::restore(const QString &typed)
{
    const QString file = unquotedName(typed);
    m_fileE->setText(file);
    RestoreSource source;
    // The archive is checked whole, and the folder kept, before anything
    // of the folder is touched.
    setBusy(true);
    // The first half of the meter: p from 0 to 100 shows as 0 to 50. Because of the &&, the safety
    // backup is written only if the archive opened and checked.
    bool ok = source.open(prompt(), file, zip::Secret(m_passwordE->text()),
                          [this](int p) { return showProgress(p / 2, kRestoreStatusText); })
              && WriteSafetyBackup(prompt(), books().dataPath(), books().today(), books().userName());
    setBusy(false);
    // If the user declines here, the folder is untouched, although the safety backup has already
    // been written.
    if (!ok || !prompt().confirmation(t(QLatin1String(kRestoreAskText))))
        return false;

    const QString path = books().dataPath();
    const QString user = books().userName();
    setBusy(true);
    // run captures source, path and user by reference, so the runner must call it before restore()
    // returns.
    const auto run = [&] {
        // The second half of the meter: p = 60 shows as 50 + 30 = 80.
        return source.restoreInto(prompt(), path, user, [this](int p) { return showProgress(50 + p / 2, kRestoreStatusText); });
    };
    if (m_runner) {
        ok = m_runner(run);
    } else {
        // Without a runner, the books are closed around the restore and reopened at the same path.
        // A reopen error is shown, but the result reflects only the restore.
        books().close();
        ok = run();
        QString error;
        if (!books().open(path, &error))
            prompt().error(error);
    }
    setBusy(false);
    // The form closes after the restore whatever the outcome.
    close();
    return ok;
}

} // namespace orv
