#pragma once

#include <QTableView>

namespace orv {

// The line grid of a document window: Enter, also in a cell editor, takes
// the cell and moves on as moveNext says; with Ctrl to the next line.
class TDocumentGrid : public QTableView {
    Q_OBJECT
public:
    explicit TDocumentGrid(QWidget *parent = nullptr);
    virtual void moveNext(bool nextLine) = 0;
    // Takes the value of the cell being edited and closes its editor.
    void commitEdit();

protected:
    void closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint) override;
    void keyPressEvent(QKeyEvent *event) override;
};

} // namespace orv
