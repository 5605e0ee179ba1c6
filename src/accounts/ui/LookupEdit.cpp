/*
 * Implements the behaviour every lookup editor shares and the grid-cell delegate that hosts such
 * editors. Typing marks the text dirty. When the user really leaves the editor, the text is
 * resolved and exited is emitted: empty text clears the value, and newly typed text that finds no
 * record goes to searchTyped when AutoF2 is on. m_busy is set while the search window is up, so
 * focus and key events that arrive in that time do nothing. The delegate's event filter runs the
 * same resolve step before it commits the value and closes the cell, and it guards each call with
 * a QPointer because a search can destroy the editor.
 */
#include "LookupEdit.h"

#include "InqueryF.h"

#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QPointer>
#include <QTimer>

namespace orv {

LookupEdit::LookupEdit(Shell &shell, QWidget *parent)
    : QLineEdit(parent)
    , m_shell(shell)
{
    // Only user edits emit textEdited, so the setText calls made by refreshText or setValue never
    // count as typing.
    connect(this, &QLineEdit::textEdited, this, [this] { m_dirty = true; });
}

LookupEdit::~LookupEdit() = default;

bool LookupEdit::userLeaves(const QFocusEvent *event)
{
    // Focus taken by another active window, such as a message, or by a popup menu returns false
    // here, so the text is not resolved while that window is up.
    return event->reason() != Qt::ActiveWindowFocusReason && event->reason() != Qt::PopupFocusReason;
}

void LookupEdit::setShowName(bool on)
{
    m_showName = on;
    refreshText();
}

QString LookupEdit::localName(const QString &name, const QString &name2) const
{
    // Falls back to the first name when the second is empty, even in Arabic.
    return m_shell.arabic() && !name2.isEmpty() ? name2 : name;
}

bool LookupEdit::choose(const InquiryCriteria &criteria, bool multiSelect, bool startAtOnce, QVector<InquiryRow> *rows)
{
    // Refuses while the books are closed or a search is already open, so a focus event cannot
    // start a second search inside the first.
    if (!m_shell.books.isOpen() || m_busy)
        return false;
    m_busy = true;
    // The search window is modal and the editor can be destroyed while it is open. The QPointer
    // detects that, and then m_busy is left untouched because the object no longer exists.
    QPointer<LookupEdit> alive(this);
    *rows = TInqueryF::choose(m_shell, criteria, multiSelect, startAtOnce, window());
    if (!alive)
        return false;
    m_busy = false;
    return true;
}

void LookupEdit::resolveOnLeave()
{
    if (m_busy)
        return;
    const QString typed = text().trimmed();
    // The flag is read and then cleared, so leaving a second time without new typing does not
    // search again.
    const bool typedNow = m_dirty;
    m_dirty = false;
    if (typed.isEmpty()) {
        setValue(0);
    } else if (resolvesTyped() && typedNow && !lookupText() && m_autoF2) {
        QPointer<LookupEdit> alive(this);
        searchTyped(typed);
        if (!alive)
            return;
    }
    // Restores the display form (the code with the name) whether or not a search ran.
    refreshText();
}

void LookupEdit::focusInEvent(QFocusEvent *event)
{
    QLineEdit::focusInEvent(event);
    if (m_busy)
        return;
    refreshText();
    // After the click that brought the focus has placed the caret.
    QTimer::singleShot(0, this, [this] {
        if (hasFocus())
            selectAll();
    });
}

void LookupEdit::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    if (m_busy || !userLeaves(event))
        return;
    resolveOnLeave();
    emit exited();
}

void LookupEdit::keyPressEvent(QKeyEvent *event)
{
    // Keypad keys count as unmodified, so these function keys still match.
    const auto mods = event->modifiers() & ~Qt::KeypadModifier;
    if (mods == Qt::NoModifier) {
        switch (event->key()) {
        // F2 opens an empty search and waits for input; F3 fills in the code and F5 fills in the
        // name, and both start the scan at once.
        case Qt::Key_F2: search(QString(), QString(), false); return;
        case Qt::Key_F3: search(text().trimmed(), QString(), true); return;
        case Qt::Key_F5: search(QString(), text().trimmed(), true); return;
        case Qt::Key_F7: proposeNextCode(); return;
        case Qt::Key_F8: offerToAdd(); return;
        default: break;
        }
    }
    if (mods == Qt::ControlModifier && event->key() == Qt::Key_F) {
        openCard();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void LookupEdit::contextMenuEvent(QContextMenuEvent *event)
{
    // Built for each call so the captions follow the current language, and deleted once exec
    // returns.
    QMenu *menu = createPopup(this);
    menu->exec(event->globalPos());
    delete menu;
}

// ---- grid cell --------------------------------------------------------------

LookupCellDelegate::LookupCellDelegate(Shell &shell, QObject *parent)
    : QStyledItemDelegate(parent)
    , m_shell(shell)
{
}

void LookupCellDelegate::setUpCellEditor(LookupEdit *editor, const LookupEdit &prototype)
{
    editor->setShowName(prototype.ShowName());
    editor->setAllowInactive(prototype.AllowInactive());
    editor->setAutoF2(prototype.AutoF2());
    editor->setInGrid(true);
    editor->setFrame(false);
}

void LookupCellDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    // The cell's EditRole holds the Seq; setValue fills in the text that matches it.
    static_cast<LookupEdit *>(editor)->setValue(index.data(Qt::EditRole).toInt());
}

void LookupCellDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    model->setData(index, static_cast<LookupEdit *>(editor)->value(), Qt::EditRole);
}

void LookupCellDelegate::updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                                              const QModelIndex &) const
{
    editor->setGeometry(option.rect);
}

bool LookupCellDelegate::eventFilter(QObject *object, QEvent *event)
{
    auto *e = qobject_cast<LookupEdit *>(object);
    if (!e)
        return QStyledItemDelegate::eventFilter(object, event);
    // While the editor shows a message or the search, the cell stays open.
    if (e->busy() && (event->type() == QEvent::FocusOut || event->type() == QEvent::KeyPress))
        return false;
    if (event->type() == QEvent::FocusOut && !LookupEdit::userLeaves(static_cast<QFocusEvent *>(event)))
        return false;
    if (event->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(event);
        QPointer<LookupEdit> alive(e);
        // resolveOnKey can run a search that destroys the editor; if it did, the event is consumed
        // and e is not touched again.
        if (resolveOnKey(e, k) && !alive)
            return true;
        // Arrows leave the cell only from the matching end of the text.
        if ((k->key() == Qt::Key_Left && e->cursorPosition() > 0)
            || (k->key() == Qt::Key_Right && e->cursorPosition() < e->text().size()))
            return false;
        if (k->key() == Qt::Key_Left || k->key() == Qt::Key_Right || k->key() == Qt::Key_Up
            || k->key() == Qt::Key_Down) {
            // Resolving comes before commitData so that the model receives the resolved Seq.
            e->resolveOnLeave();
            emit commitData(e);
            emit closeEditor(e, QAbstractItemDelegate::NoHint);
            return true;
        }
    }
    if (event->type() == QEvent::FocusOut) {
        QPointer<LookupEdit> alive(e);
        e->resolveOnLeave();
        // If the editor is gone or a search is still open, the base filter must not commit or
        // close the cell.
        if (!alive || e->busy())
            return false;
    }
    return QStyledItemDelegate::eventFilter(object, event);
}

} // namespace orv
