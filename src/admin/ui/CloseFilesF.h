#pragma once

#include "shell/ui/LangForm.h"

class QLabel;
class QLineEdit;
class QProgressBar;

namespace orv {

class TWorkBitBtn;

// "Close Files": the new books' folder (`NewDirE`, with a browse button;
// it starts as the selected folder and "New"), the red reminder to set the
// rates and gold prices first, OK (asks, then closes the year; while it
// runs it stops it) and Cancel.
class TCloseFilesF : public TDefForm {
    Q_OBJECT
public:
    explicit TCloseFilesF(Shell &shell, QWidget *parent = nullptr);
    // Needs the "Close Files" right.
    static TCloseFilesF *open(Shell &shell);

    void setFolder(const QString &folder);
    // OK.
    bool run();
    bool busy() const { return m_busy; }
    bool canClose() override { return !m_busy; }

private:
    void setBusy(bool busy);

    QLineEdit *m_newDirE = nullptr;
    QLabel *m_workingL = nullptr;
    QProgressBar *m_meter = nullptr;
    TWorkBitBtn *m_okB = nullptr;
    TWorkBitBtn *m_cancelB = nullptr;
    bool m_busy = false;
    bool m_stop = false;
};

} // namespace orv
