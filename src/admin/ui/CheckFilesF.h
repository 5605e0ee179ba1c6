#pragma once

#include "admin/FileCheck.h"
#include "shell/ui/LangForm.h"

class QButtonGroup;
class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QProgressBar;

namespace orv {

class TWorkBitBtn;

// "Check Files", after the maintenance password: the actions of the check
// (`SelectE`), "Repair what differs", OK (while an action runs it stops it)
// and "&Exit". Each action first lists what differs (record, field, stored
// and rebuilt value); it writes only when the repair is ticked. The caption
// shows the progress and keeps the last text. The window does not close
// while an action runs.
class TCheckFilesF : public TDefForm {
    Q_OBJECT
public:
    explicit TCheckFilesF(Shell &shell, QWidget *parent = nullptr);
    static TCheckFilesF *open(Shell &shell);

    void select(CheckAction action);
    void setRepair(bool repair);
    // OK: runs the selected action, or stops the one running.
    bool run();
    // "Ref": the references of ref.txt in the data folder, after the user
    // was told where to save it.
    bool importReferences();
    bool busy() const { return m_busy; }
    bool canClose() override { return !m_busy; }
    const FileCheckReport &report() const { return m_report; }

private:
    void setBusy(bool busy);
    bool showProgress(const QString &text);

    QButtonGroup *m_selectE = nullptr;
    QCheckBox *m_repairE = nullptr;
    QProgressBar *m_meter = nullptr;
    QLabel *m_workingL = nullptr;
    QPlainTextEdit *m_resultE = nullptr;
    TWorkBitBtn *m_okB = nullptr;
    TWorkBitBtn *m_exitB = nullptr;
    TWorkBitBtn *m_refB = nullptr;
    FileCheckReport m_report;
    bool m_busy = false;
    bool m_stop = false;
};

} // namespace orv
