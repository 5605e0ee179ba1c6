#pragma once

#include "shell/ui/LangForm.h"

class QLineEdit;
class QMenu;
class QTreeWidget;
class QTreeWidgetItem;

namespace orv {

// The chart of accounts ("Chart of Account"): every main account without
// father at the top, each account's children below it in the order of its
// Subs. Only one exists; closing hides it, opening rebuilds it.
class TChartOfAccF : public TDefForm {
    Q_OBJECT
public:
    explicit TChartOfAccF(Shell &shell, QWidget *parent = nullptr);
    ~TChartOfAccF() override;

    // Opening and F5. False when a top account lists itself as a child (the
    // build stops with "#Please check chart of account").
    bool buildTree();
    // From after the selected node, the first node whose text contains the
    // text (case-sensitive); none clears the selection.
    bool searchNext(const QString &text);

    // The selected node's code (its text up to the first space).
    QString selectedCode() const;
    void accountCardClick();
    void statementClick();
    void addAccountClick();
    QMenu *createPopup(QWidget *parent);

    QTreeWidget *tree() const { return m_tree; }
    QLineEdit *searchEdit() const { return m_searchE; }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    QTreeWidget *m_tree = nullptr;
    QLineEdit *m_searchE = nullptr;
};

// The one chart window: created on first use, rebuilt and brought forward
// afterwards; nullptr without right 17.
TChartOfAccF *showChartOfAccounts(Shell &shell);

} // namespace orv
