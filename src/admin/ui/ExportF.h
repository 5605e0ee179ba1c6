#pragma once

#include "shell/ui/LangForm.h"

class QComboBox;
class QLineEdit;
class QSpinBox;
class QTabWidget;

namespace orv {

class TAccEdit;
class TWorkBitBtn;

// "Export-Import": one invoice into an exchange file (page "Export"), or an
// exchange file into this folder as a new invoice (page "Import"), through
// "&Start"; the caption shows the line being handled.
class TExportF : public TDefForm {
    Q_OBJECT
public:
    explicit TExportF(Shell &shell, QWidget *parent = nullptr);
    // A new modeless window when the user holds the command's right.
    static TExportF *open(Shell &shell);

    // "&Start" on the current page.
    bool start();

private:
    void progress(int line, int lines);

    QTabWidget *m_pages = nullptr;
    QComboBox *m_kindE = nullptr;
    QSpinBox *m_numE = nullptr;
    TAccEdit *m_accE = nullptr;
    QComboBox *m_curE = nullptr;
    QComboBox *m_iKindE = nullptr;
    QLineEdit *m_fileE = nullptr;
    TWorkBitBtn *m_startB = nullptr;
    QString m_caption;
};

} // namespace orv
