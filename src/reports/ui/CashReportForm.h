#pragma once

#include "reports/NordaRep.h"
#include "shell/Rights.h"
#include "shell/ui/LangForm.h"

#include <functional>

class QBoxLayout;
class QMenu;

namespace orv {

class TNordaRepF;

// What the cash and list report windows share: the report and its window,
// the "&Display"/"Cancel" bar, and the row actions.
class TCashReportForm : public TDefForm {
    Q_OBJECT
public:
    TCashReportForm(Shell &shell, QWidget *parent = nullptr);
    ~TCashReportForm() override;

    // "&Display": false when refused (the message was shown).
    virtual bool display() = 0;

    TNordaRepF *reportWindow() const { return m_reportF; }
    TNordaRep &report() { return m_rep; }
    QMenu *rowMenu() const { return m_rowMenu; }

    enum RowAction { raEntry, raAccountCard, raStatement, raMovement, raPostAccount, raItemCard };
    // The row popup with these actions, for rows of menu id `menu`.
    void setRowActions(int menu, const QVector<QPair<QString, RowAction>> &actions);
    // What a double click on a row does.
    void setDoubleClick(RowAction what);
    // A popup action of the rows of menu `menu` that hands `act` the
    // selected line's text.
    void addLineAction(int menu, const QString &caption, const std::function<void(const QString &lineText)> &act);

protected:
    // The bar at the bottom of `root`.
    void addDisplayBar(QBoxLayout *root);
    // Shows the report; the caller declared its columns and titles.
    void execute();
    // "&Display" of criteria c: the refusal shown when there is one; else
    // the columns and titles declared, c kept for the fill, the report shown.
    template <class Criteria>
    bool displayReport(const Criteria &c, const QString &refusal,
                       void (*declare)(Books &, const Criteria &, TNordaRep *), Criteria *running)
    {
        if (!refusal.isEmpty()) {
            prompt().error(refusal);
            return false;
        }
        m_rep.Arabic = arabic();
        declare(books(), c, &m_rep);
        *running = c;
        execute();
        return true;
    }
    // The row's entry number, account, entry line Seq, payment Seq and item.
    struct RowData {
        int entryNum = 0;
        int account = 0;
        int lineSeq = 0;
        int paySeq = 0;
        int itemKind = 0;
        QString itemCode;
    };
    virtual RowData rowData(const QString &lineText) const = 0;

private:
    void rowAction(RowAction what);

    TNordaRep m_rep;
    TNordaRepF *m_reportF = nullptr;
    QMenu *m_rowMenu = nullptr;
};

// A new report window W(shell, args..., main window) shown, when the user
// has the right; nullptr otherwise.
template <class W, class... Args>
W *openReportWindow(Shell &shell, int right, Args... args)
{
    if (!requireRight(shell.books, right))
        return nullptr;
    auto *f = new W(shell, args..., shell.mainWindow);
    f->show();
    return f;
}

} // namespace orv
