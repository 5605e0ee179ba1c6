#pragma once

#include "accounts/Inquiry.h"
#include "shell/ui/Shell.h"

#include <QLineEdit>
#include <QStyledItemDelegate>

class QMenu;

namespace orv {

// The account lookup editor: the user types a code (or an account number),
// the editor finds the account, keeps its record and, while it does not
// have the focus, shows the code followed by the name. Text that finds
// nothing opens the search window. Account 0 is none; -1 is "Many Accounts".
class TAccEdit : public QLineEdit {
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
    bool ShowName() const { return m_showName; }
    void setShowName(bool on);
    bool AutoF2() const { return m_autoF2; }
    void setAutoF2(bool on) { m_autoF2 = on; }
    bool AllowInactive() const { return m_allowInactive; }
    void setAllowInactive(bool on) { m_allowInactive = on; }
    // Set by grid cells: the cell keeps only a Seq, so the typed text is
    // always resolved on leaving, with or without the name shown.
    bool inGrid() const { return m_inGrid; }
    void setInGrid(bool on) { m_inGrid = on; }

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
    void refreshText();

    // ---- what the keys and the popup do ----
    // The typed text as a code (ShowCode) or number; true when an account
    // has it, also when it was refused as inactive.
    bool lookupText();
    // The search window; startAtOnce when opened by a key or by leaving.
    bool search(const QString &codeText, const QString &nameText, bool startAtOnce);
    // F7: the next free code after the last one beginning with the text.
    void proposeNextCode();
    // F8: "This account does not exists" / "Do you want to add?."; Yes opens
    // the account card with the text as code.
    bool offerToAdd();
    void openAccountCard();
    void openStatement();

    // Leaving: resolves the text as the editor does when it loses the focus.
    // Cells of a grid call it before they take the value.
    void resolveOnLeave();
    bool busy() const { return m_busy; }

    // The popup menu, built on demand in the current language.
    QMenu *createPopup(QWidget *parent);

signals:
    // The account changed (0 cleared, -1 many accounts).
    void accountChanged(int seq);
    // The owner's exit event, after the editor resolved its text.
    void exited();

protected:
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    void take(const TAccRec &acc);
    InquiryCriteria criteria(const QString &codeText, const QString &nameText) const;
    QString t(const QString &text) const { return m_shell.tr(text); }

    Shell &m_shell;
    TEditType m_editType = TEditType::etAll;
    TAccType m_accType = TAccType(atMain) | atPartial;
    bool m_showCode = true;
    bool m_showName = true;
    bool m_autoF2 = true;
    bool m_allowInactive = false;
    bool m_inGrid = false;
    int m_seq = 0;
    TAccRec m_rec;
    bool m_busy = false;
    bool m_dirty = false; // text typed (or proposed) since the last resolve
};

// Grid cell of document grids whose value (Qt::EditRole) is an account
// Seq: painted as the account's display text, edited with a TAccEdit
// configured like `prototype()` (set its properties once). The editor
// resolves its text when it leaves the cell (Enter, Tab, a click
// elsewhere), and the cell takes the editor's account.
class TOvcTCAccNum : public QStyledItemDelegate {
    Q_OBJECT
public:
    TOvcTCAccNum(Shell &shell, QObject *parent = nullptr);

    // The settings every cell editor copies: ShowName, ShowCode, AccType,
    // AllowInactive, EditType, AutoF2.
    TAccEdit &prototype() { return *m_prototype; }

    QString displayText(const QVariant &value, const QLocale &locale) const override;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;
    void updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                              const QModelIndex &index) const override;

protected:
    bool eventFilter(QObject *object, QEvent *event) override;

private:
    Shell &m_shell;
    std::unique_ptr<TAccEdit> m_prototype;
};

} // namespace orv
