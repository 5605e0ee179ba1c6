#pragma once

#include "admin/Backup.h"
#include "shell/ui/LangForm.h"

#include <functional>

class QLabel;
class QLineEdit;
class QProgressBar;

namespace orv {

class TWorkBitBtn;

// "Backup..." and "Restore...": the archive's file, an optional password,
// "Go" with the progress bar (pressed again while working, it stops) and
// "&Exit". A restore checks the archive, keeps the folder in the safety
// archive, asks, and then has the tables put back while the folder is
// closed; the user logs in again afterwards.
class TBackupF : public TDefForm {
    Q_OBJECT
public:
    enum class Mode { Backup, Restore };
    // Runs `restore` while the books are closed and no other window is
    // open, then reopens the folder and asks for a login; the main window
    // gives one. Without it the books are simply closed and reopened.
    using RestoreRunner = std::function<bool(const std::function<bool()> &restore)>;

    TBackupF(Shell &shell, Mode mode, QWidget *parent = nullptr);

    // A new modeless window; the backup checks its right here, the restore
    // through the command's visibility (and here again).
    static TBackupF *open(Shell &shell, Mode mode, const RestoreRunner &runner = {});

    Mode mode() const { return m_mode; }
    void setRestoreRunner(const RestoreRunner &runner) { m_runner = runner; }
    // "Go".
    bool go();
    bool busy() const { return m_busy; }
    bool canClose() override { return !m_busy; }

private:
    bool backup(const QString &file);
    bool restore(const QString &file);
    bool showProgress(int percent, const char *status);
    void setBusy(bool busy);

    Mode m_mode;
    RestoreRunner m_runner;
    QLabel *m_destL = nullptr;
    QLineEdit *m_fileE = nullptr;
    QLineEdit *m_passwordE = nullptr;
    QLineEdit *m_password2E = nullptr;
    QProgressBar *m_meter = nullptr;
    TWorkBitBtn *m_okB = nullptr;
    TWorkBitBtn *m_exitB = nullptr;
    bool m_busy = false;
    bool m_stop = false;
};

} // namespace orv
