#pragma once

#include "reports/AccountStatement.h"
#include "reports/NordaRep.h"
#include "shell/ui/LangForm.h"

class QComboBox;
class QDateEdit;
class QListWidget;
class QMenu;
class QStackedWidget;

namespace orv {

class TAccEdit;
class TNordaRepF;

// "Statement Of Account": the criteria of one account's statement; "&Display"
// shows it in a report window.
class TAccStateF : public TDefForm {
    Q_OBJECT
public:
    TAccStateF(Shell &shell, QWidget *parent = nullptr);
    ~TAccStateF() override;

    // A new window each time, on the account when one is given; nullptr
    // without the right to open statements.
    static TAccStateF *open(Shell &shell, int account = 0);

    void setAccount(int seq);
    // The criteria as the controls hold them.
    StatementCriteria criteria() const;
    // "&Display": false when refused (the message was shown).
    bool display();

    TAccEdit *accountEdit() const { return m_account; }
    QComboBox *kindBox() const { return m_kind; }
    QComboBox *currencyBox() const { return m_currency; }
    QComboBox *currency2Box() const { return m_currency2; }
    QDateEdit *beginEdit() const { return m_begin; }
    QDateEdit *endEdit() const { return m_end; }
    QListWidget *optionsList() const { return m_options; }
    QListWidget *simpleList() const { return m_simple; }
    QListWidget *detailedList() const { return m_detailed; }
    TNordaRepF *reportWindow() const { return m_reportF; }
    TNordaRep &report() { return m_rep; }

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void followCurrency();
    void enableColumns();
    void rowAction(int what);

    TAccEdit *m_account = nullptr;
    QComboBox *m_kind = nullptr;
    QDateEdit *m_begin = nullptr;
    QDateEdit *m_end = nullptr;
    QComboBox *m_currency = nullptr;
    QComboBox *m_currency2 = nullptr;
    QListWidget *m_options = nullptr;
    QListWidget *m_simple = nullptr;
    QListWidget *m_detailed = nullptr;
    QStackedWidget *m_pages = nullptr;
    int m_currencyCount = 0;
    bool m_defaultsSet = false;

    TNordaRep m_rep;
    StatementCriteria m_running;
    TNordaRepF *m_reportF = nullptr;
    QMenu *m_rowMenu = nullptr;
};

// Lets the account editors, the chart and report rows open statements.
void registerStatementWindow(Shell &shell);

} // namespace orv
