#pragma once

#include "shell/ui/CardForm.h"
#include "posting/PostingRecords.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QSpinBox;
class QTabWidget;

namespace orv {

class TAccEdit;

// The account card ("Account Card"): one account of FileAcc, stepped
// through in account-number order. Saves and deletes go through the account
// save logic (AccountSave.h), which keeps the search copy, the fathers'
// Subs and balances in step; the card shows the balances posting keeps.
class TAccCardF : public TCardForm {
    Q_OBJECT
public:
    explicit TAccCardF(Shell &shell, QWidget *parent = nullptr);
    ~TAccCardF() override;

    // With a code: the code box takes it and leaves, so an existing code
    // shows its account and an unknown one stays typed for a new account.
    bool openWithCode(const QString &code);
    // A new sub-account of a main account: the father set, and the code
    // following the father's last child.
    bool openForFather(int fatherSeq);

    bool addRecord() override;
    bool modifyRecord() override;
    bool deleteRecord() override;
    // Compares the fields the card owns with the stored account; skipped for
    // a new account.
    bool checkPendingChanges() override;

    // The account as the card shows it.
    TAccRec gather() const;

    // ---- the steps the fields run (public for tests) ----
    void codeExit();
    void numberEnter();
    void fatherEnter();
    void fatherExit();
    void kindChanged();
    void showGold();

    TAccEdit *codeE() const { return m_codeE; }
    TAccEdit *fatherE() const { return m_fatherE; }
    QSpinBox *numE() const { return m_numE; }
    QComboBox *kindC() const { return m_kindC; }
    QLineEdit *nameE() const { return m_nameE; }
    QComboBox *postToC() const { return m_postToC; }
    QComboBox *typeC() const { return m_typeC; }
    QGroupBox *cashG() const { return m_cashG; }
    QGroupBox *goldG() const { return m_goldG; }
    QGroupBox *curG() const { return m_curG; }
    QComboBox *curC() const { return m_curC; }
    QComboBox *privateC() const { return m_privateC; }
    QLineEdit *cashCurrentE() const { return m_cashCurE; }
    QLabel *cashCurrentWord() const { return m_cashCurW; }
    QComboBox *caratC() const { return m_caratC; }
    QLineEdit *goldCurrentE() const { return m_goldCurE; }

protected:
    QVariant keyOnScreen() const override;
    void clearFields() override;
    void setDefaults() override;
    void readRecord(const CardRecord &record) override;
    bool writeRecord(CardRecord &record) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void build();
    void showAccount(const TAccRec &acc);
    void showBalances();
    bool save(bool adding, bool thenNew);
    QString money(double v, int decimals) const;
    QString sideWord(double v) const;

    TAccRec m_loaded; // as read; fields the card does not show keep their values
    QTabWidget *m_pages = nullptr;
    TAccEdit *m_codeE = nullptr;
    QSpinBox *m_numE = nullptr;
    QComboBox *m_kindC = nullptr;
    TAccEdit *m_fatherE = nullptr;
    QLineEdit *m_nameE = nullptr;
    QLineEdit *m_name2E = nullptr;
    QComboBox *m_titleC = nullptr;
    QComboBox *m_suffixC = nullptr;
    QComboBox *m_typeC = nullptr;
    QComboBox *m_postToC = nullptr;
    QComboBox *m_curC = nullptr;
    QComboBox *m_privateC = nullptr;
    QCheckBox *m_inactiveC = nullptr;
    QLineEdit *m_telE = nullptr;
    QLineEdit *m_tel2E = nullptr;
    QLineEdit *m_faxE = nullptr;
    QLineEdit *m_addressE = nullptr;
    QSpinBox *m_sizeE = nullptr;
    QPlainTextEdit *m_remarksE = nullptr;
    QComboBox *m_caratC = nullptr;

    QGroupBox *m_cashG = nullptr;
    QLineEdit *m_cashBegE = nullptr;
    QComboBox *m_cashBegC = nullptr;
    QLineEdit *m_cashCurE = nullptr;
    QLabel *m_cashCurW = nullptr;
    QLineEdit *m_cashCrE = nullptr;
    QLineEdit *m_cashDeE = nullptr;
    QGroupBox *m_curG = nullptr;
    QLineEdit *m_curBegE = nullptr;
    QComboBox *m_curBegC = nullptr;
    QLineEdit *m_curCurE = nullptr;
    QLabel *m_curCurW = nullptr;
    QGroupBox *m_goldG = nullptr;
    QLineEdit *m_goldBegE = nullptr;
    QComboBox *m_goldBegC = nullptr;
    QLineEdit *m_goldCurE = nullptr;
    QLabel *m_goldCurW = nullptr;
    QLineEdit *m_goldCrE = nullptr;
    QLineEdit *m_goldDeE = nullptr;
    QLineEdit *m_goldCashE = nullptr;
    QLabel *m_goldCashW = nullptr;
};

// Opens an account card (right 12), with an optional code; nullptr when
// the user may not.
TAccCardF *openAccountCard(Shell &shell, const QString &code = QString());
// The chart's "Add Account".
TAccCardF *openSubAccountCard(Shell &shell, int fatherSeq);
// Registers the account card for the open-document operation (kind 101),
// so lookup editors, reports and the chart can open it.
void registerAccountWindows(Shell &shell);

} // namespace orv
