#pragma once

#include "accounts/Inquiry.h"
#include "shell/ui/Shell.h"

#include <QLineEdit>
#include <QStyledItemDelegate>

class QMenu;

namespace orv {

// What every lookup editor (accounts, items, products, gold) shares: the
// user types a code, the editor finds its record and, while it does not
// have the focus, shows the code with the name. Leaving with text that finds
// nothing opens the search window; F2, F3 and F5 open it by hand, F7
// proposes the next code, F8 offers to add the typed code, Ctrl+F opens the
// record's card and the popup menu lists the rest. The editor's value is a
// Seq, 0 for none.
class LookupEdit : public QLineEdit {
    Q_OBJECT
public:
    ~LookupEdit() override;

    bool ShowName() const { return m_showName; }
    void setShowName(bool on);
    bool AutoF2() const { return m_autoF2; }
    void setAutoF2(bool on) { m_autoF2 = on; }
    bool AllowInactive() const { return m_allowInactive; }
    void setAllowInactive(bool on) { m_allowInactive = on; }
    // Set by grid cells.
    bool inGrid() const { return m_inGrid; }
    void setInGrid(bool on) { m_inGrid = on; }

    // The Seq the editor holds; setValue(0) clears it.
    virtual int value() const = 0;
    virtual void setValue(int seq) = 0;
    virtual void refreshText() = 0;

    // True when the typed text found a record.
    virtual bool lookupText() = 0;
    // The search window; startAtOnce when opened by a key or by leaving.
    virtual bool search(const QString &codeText, const QString &nameText, bool startAtOnce) = 0;
    virtual void proposeNextCode() = 0;
    virtual bool offerToAdd() = 0;

    // Leaving: resolves the text as the editor does when it loses the focus.
    // Cells of a grid call it before they take the value.
    void resolveOnLeave();
    bool busy() const { return m_busy; }

    // The popup menu, built on demand in the current language.
    virtual QMenu *createPopup(QWidget *parent) = 0;

    // Focus that leaves because a window of ours (a message, the search)
    // came up is not the user leaving the editor.
    static bool userLeaves(const QFocusEvent *event);

signals:
    // The owner's exit event, after the editor resolved its text.
    void exited();

protected:
    LookupEdit(Shell &shell, QWidget *parent);

    // The search window over these criteria; false when it could not open,
    // or when the editor was closed while it was up.
    bool choose(const InquiryCriteria &criteria, bool multiSelect, bool startAtOnce, QVector<InquiryRow> *rows);
    // Typed text that found nothing, on leaving with AutoF2.
    virtual void searchTyped(const QString &typed) = 0;
    // Whether leaving resolves newly typed text.
    virtual bool resolvesTyped() const { return m_showName; }
    // Ctrl+F.
    virtual void openCard() = 0;
    // The name the editor shows: the second name in Arabic, else the first.
    QString localName(const QString &name, const QString &name2) const;
    // The caption of a menu item or a message, in the current language.
    QString t(const QString &text) const { return m_shell.tr(text); }
    // Text typed (or proposed) since the last resolve.
    void setDirty(bool on) { m_dirty = on; }

    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

    Shell &m_shell;
    bool m_showName = true;
    bool m_autoF2 = true;
    bool m_allowInactive = false;
    bool m_inGrid = false;

private:
    bool m_busy = false;
    bool m_dirty = false;
};

// Grid cell whose value (Qt::EditRole) is the Seq of a lookup editor:
// painted as the record's display text, edited with an editor configured
// like the cell's prototype. The editor resolves its text when it leaves the
// cell (Enter, a click elsewhere, an arrow from the end of the text), and the
// cell takes the editor's value.
class LookupCellDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;
    void updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                              const QModelIndex &index) const override;

protected:
    LookupCellDelegate(Shell &shell, QObject *parent);

    // The keys that leave the cell resolve the text first; true when this
    // key did.
    virtual bool resolveOnKey(LookupEdit *editor, QKeyEvent *key) const = 0;
    // Settings every cell editor takes.
    static void setUpCellEditor(LookupEdit *editor, const LookupEdit &prototype);

    bool eventFilter(QObject *object, QEvent *event) override;

    Shell &m_shell;
};

} // namespace orv
