#pragma once

#include "admin/Audit.h"
#include "reports/NordaRep.h"
#include "shell/ui/LangForm.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QMenu;

namespace orv {

class TNordaRepF;

// "Audit Log": who changed what, from the trail, by dates, user and
// document; "&Display" shows the rows in a report window whose row popup
// opens the document when it still exists.
class TAuditLogF : public TDefForm {
    Q_OBJECT
public:
    TAuditLogF(Shell &shell, QWidget *parent = nullptr);
    ~TAuditLogF() override;

    // Only for users with the Users right; a new window each time.
    static TAuditLogF *open(Shell &shell);

    AuditFilter filter() const;
    bool display();
    // The row popup's "Open": the document of the current row.
    bool openCurrent();

    TNordaRep &report() { return m_rep; }
    TNordaRepF *reportWindow() const { return m_reportF; }

private:
    QCheckBox *m_allDates = nullptr;
    QDateEdit *m_from = nullptr;
    QDateEdit *m_to = nullptr;
    QLineEdit *m_user = nullptr;
    QComboBox *m_kind = nullptr;
    TNordaRep m_rep;
    AuditFilter m_running;
    TNordaRepF *m_reportF = nullptr;
    QMenu *m_rowMenu = nullptr;
};

} // namespace orv
