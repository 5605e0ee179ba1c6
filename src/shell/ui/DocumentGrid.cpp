/*
 * A table view base for document line grids that routes Enter to the subclass's moveNext, whether
 * or not a cell editor is open, with Ctrl asking for the next line. commitEdit lets a caller take
 * an open editor's value before acting on the model.
 */
#include "DocumentGrid.h"

#include <QApplication>
#include <QKeyEvent>

namespace orv {

TDocumentGrid::TDocumentGrid(QWidget *parent)
    : QTableView(parent)
{
}

void TDocumentGrid::commitEdit()
{
    if (state() != EditingState)
        return;
    QWidget *editor = QApplication::focusWidget();
    // Focus may sit inside the editor, on one of its child widgets. Climbing to the viewport's
    // direct child finds the editor itself. If focus lies outside the grid, the loop ends with
    // null.
    while (editor && editor->parentWidget() != viewport())
        editor = editor->parentWidget();
    if (!editor)
        return;
    commitData(editor);
    closeEditor(editor, QAbstractItemDelegate::NoHint);
}

void TDocumentGrid::closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint)
{
    QTableView::closeEditor(editor, hint);
    // Enter in a cell editor: the cell is taken, then the next one is current.
    if (hint == QAbstractItemDelegate::SubmitModelCache)
        moveNext(QApplication::keyboardModifiers() & Qt::ControlModifier);
}

void TDocumentGrid::keyPressEvent(QKeyEvent *event)
{
    // While an editor is open, Enter goes to the editor, and closeEditor does the move.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && state() != EditingState) {
        moveNext(event->modifiers() & Qt::ControlModifier);
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

} // namespace orv
