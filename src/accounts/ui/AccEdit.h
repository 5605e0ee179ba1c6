#pragma once

#include "LookupEdit.h"

namespace orv {

// The account lookup editor: the user types a code (or an account number),
// the editor finds the account, keeps its record and, while it does not
// have the focus, shows the code followed by the name. Text that finds
// nothing opens the search window. Account 0 is none; -1 is "Many Accounts".
class TAccEdit : public LookupEdit {
    Q_OBJECT
public:
    explicit TAccEdit(Shell &shell, QWidget *parent = nullptr);
    ~TAccEdit() override;

    // ---- properties ----
    TEditType EditType() const { return m_editType; }
    void setEditType(TEditType t) { m_editType = t; }
    TAccType AccType() const { return m_accType; }
    void setAccType(TAccType t) { m_accType = t; }
    bool ShowCode() const { return m_showCode; }
    void setShowCode(bool on);

    QString Code() const { return m_rec.Code; }
    // The chosen account's number, or the number F7 proposed.
    int AccNum() const { return m_rec.Num; }
    // Second name in Arabic, else the first.
    QString AccName() const;

    // ---- the editor's account ----
    int account() const { return m_seq; }
    const TAccRec &record() const { return m_rec; }
    // -1 many accounts; an account whose kind AccType refuses shows "Cannot
    // select this type of account" and clears the editor.
    void setAccount(int seq);
    void clearAccount();
    int value() const override { return m_seq; }
    void setValue(int seq) override { setAccount(seq); }
    void refreshText() override;

    // ---- what the keys and the popup do ----
    // The typed text as a code (ShowCode) or number; true when an account
    // has it, also when it was refused as inactive.
    bool lookupText() override;
    bool search(const QString &codeText, const QString &nameText, bool startAtOnce) override;
    // F7: the next free code after the last one beginning with the text.
    void proposeNextCode() override;
    // F8: "This account does not exists" / "Do you want to add?."; Yes opens
    // the account card with the text as code.
    bool offerToAdd() override;
    void openAccountCard();
    void openStatement();

    QMenu *createPopup(QWidget *parent) override;

signals:
    // The account changed (0 cleared, -1 many accounts).
    void accountChanged(int seq);

protected:
    void searchTyped(const QString &typed) override;
    // A grid cell keeps only a Seq, so there the typed text is resolved on
    // leaving with or without the name shown.
    bool resolvesTyped() const override;
    void openCard() override { openAccountCard(); }
    void keyPressEvent(QKeyEvent *event) override;

private:
    void take(const TAccRec &acc);
    InquiryCriteria criteria(const QString &codeText, const QString &nameText) const;

    TEditType m_editType = TEditType::etAll;
    TAccType m_accType = TAccType(atMain) | atPartial;
    bool m_showCode = true;
    int m_seq = 0;
    TAccRec m_rec;
};

// Grid cell of document grids whose value (Qt::EditRole) is an account
// Seq: painted as the account's display text, edited with a TAccEdit
// configured like `prototype()` (set its properties once). Enter and Tab
// resolve the text before the grid moves on.
class TOvcTCAccNum : public LookupCellDelegate {
    Q_OBJECT
public:
    TOvcTCAccNum(Shell &shell, QObject *parent = nullptr);
    ~TOvcTCAccNum() override;

    // The settings every cell editor copies: ShowName, ShowCode, AccType,
    // AllowInactive, EditType, AutoF2.
    TAccEdit &prototype() { return *m_prototype; }

    QString displayText(const QVariant &value, const QLocale &locale) const override;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;

protected:
    bool resolveOnKey(LookupEdit *editor, QKeyEvent *key) const override;

private:
    std::unique_ptr<TAccEdit> m_prototype;
};

} // namespace orv
