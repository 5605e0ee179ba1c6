/*
 * Implements the shared base of the report windows. The constructor builds one report window over
 * the report object m_rep and one row popup menu, and subclasses add row actions, the display bar
 * and their own display(). Every popup action and double click set through setRowActions or
 * setDoubleClick goes into rowAction. rowAction reads the report's current line, asks the
 * subclass's rowData to pull the entry number, account, sequences or item from that line's text,
 * and opens the matching card, statement or document. A subclass declares the report's columns and
 * titles before execute shows it.
 */
#include "CashReportForm.h"

#include "NordaRepF.h"
#include "ReportCriteria.h"
#include "accounts/ui/AccPostF.h"
#include "accounts/ui/EntryF.h"
#include "posting/Entries.h"
#include "posting/OpenDocument.h"
#include "posting/AccountBalances.h"
#include "reports/StatementDocument.h"

#include <QBoxLayout>
#include <QMenu>

namespace orv {

TCashReportForm::TCashReportForm(Shell &shell, QWidget *parent)
    : TDefForm(shell, parent)
{
    // The form is deleted when it closes, so a pointer returned by open() must not be used after
    // the user closes the window.
    setAttribute(Qt::WA_DeleteOnClose);
    m_reportF = new TNordaRepF(shell, m_rep, this);
    // Parented to the report window, so it is deleted with it; setRowActions and addLineAction
    // both add to this single menu.
    m_rowMenu = new QMenu(m_reportF);
    m_rowMenu->setObjectName(QStringLiteral("RowMenu"));
}

TCashReportForm::~TCashReportForm()
{
    // The report is stopped first; the OnPrepare and OnDblClick handlers that subclasses set
    // capture this form.
    m_rep.stop();
}

void TCashReportForm::setRowActions(int menu, const QVector<QPair<QString, RowAction>> &actions)
{
    for (const auto &[caption, what] : actions) {
        // Copied out of the structured binding so the lambda captures a plain value.
        const RowAction action = what;
        m_rowMenu->addAction(t(caption), this, [this, action] { rowAction(action); });
    }
    m_reportF->setLineMenu(menu, m_rowMenu);
}

void TCashReportForm::addLineAction(int menu, const QString &caption,
                                    const std::function<void(const QString &lineText)> &act)
{
    m_rowMenu->addAction(t(caption), this, [this, act] {
        // Read when the action fires, not when it is added, so it acts on the row selected at that
        // moment; an out-of-range line such as -1 does nothing.
        const int line = m_rep.CurrentLine;
        if (line >= 0 && line < m_rep.lineCount())
            act(m_rep.lines()[line].Text);
    });
    m_reportF->setLineMenu(menu, m_rowMenu);
}

void TCashReportForm::setDoubleClick(RowAction what)
{
    m_rep.OnDblClick = [this, what](TNordaRep &) { rowAction(what); };
}

void TCashReportForm::addDisplayBar(QBoxLayout *root)
{
    root->addWidget(newDisplayBar([this] { display(); }));
}

void TCashReportForm::execute()
{
    // The popup takes the form's layout direction, so a right-to-left form gets a right-to-left
    // popup.
    m_rowMenu->setLayoutDirection(layoutDirection());
    m_reportF->Execute(this);
}

void TCashReportForm::rowAction(RowAction what)
{
    const int line = m_rep.CurrentLine;
    if (line < 0 || line >= m_rep.lineCount())
        return;
    // Fields the subclass leaves at 0 or empty make the matching case below do nothing, except
    // raStatement, which passes the account on as it is.
    const RowData d = rowData(m_rep.lines()[line].Text);
    switch (what) {
    case raEntry:
        if (d.entryNum != 0)
            TEntryF::openEntry(shell(), d.entryNum);
        return;
    case raAccountCard: {
        TAccRec acc;
        if (d.account > 0 && ReadAccount(books(), d.account, &acc))
            openAccountCardByCode(shell(), acc.Code);
        return;
    }
    case raStatement:
        openAccountStatement(shell(), d.account);
        return;
    case raMovement: {
        // A payment Seq takes precedence: with both set, the payment document opens and the entry
        // line is never read.
        if (d.paySeq != 0) {
            OpenDocument(books(), int(DocumentKind::Payment), d.paySeq);
            return;
        }
        TEntryRec l;
        // Only entry lines flagged MoveEntry lead to a movement; a zero Seq or a failed read ends
        // here.
        if (d.lineSeq == 0 || !ReadEntryLine(books(), d.lineSeq, &l) || !l.MoveEntry)
            return;
        OpenStatementMovement(books(), {l.MoveType, l.MoveSeq, l.EntryNum, true});
        return;
    }
    case raPostAccount:
        if (d.account > 0)
            TAccPostF::open(shell(), d.account);
        return;
    case raItemCard:
        if (d.itemKind != 0 && !d.itemCode.isEmpty())
            OpenDocument(books(), d.itemKind, d.itemCode);
        return;
    }
}

} // namespace orv
