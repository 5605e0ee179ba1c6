/*
 * Shows the chart of accounts as a tree built from ReadChartOfAccounts nodes, each item keeping
 * the account's sequence and main flag in item roles. Other parts work from the selected node's
 * code, the text before its first space: opening the account card, a statement, or a new
 * sub-account card. A search box moves the selection forward through the tree, and a context menu
 * enables each action by selection and rights. showChartOfAccounts keeps one window per main
 * window and rebuilds the tree each time it is shown.
 */
#include "ChartOfAccF.h"

#include "AccCardF.h"
#include "accounts/AccountSave.h"
#include "accounts/Chart.h"
#include "accounts/Inquiry.h"
#include "posting/OpenDocument.h"
#include "shell/Rights.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace orv {

namespace {

// Item data roles: SeqRole holds the account sequence, and MainRole holds whether the account is a
// main account, which the popup reads.
enum Role { SeqRole = Qt::UserRole, MainRole };

// A partial account's picture by its cash balance: debit, credit, nil with
// movement, never moved.
QIcon balanceIcon(const QColor &fill, const QColor &edge)
{
    // A 16×16 transparent pixmap with a filled ring, matching the tree's icon size.
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(edge, 1.5));
    p.setBrush(fill);
    p.drawEllipse(QRectF(3, 3, 10, 10));
    return QIcon(pm);
}

struct Pictures {
    QIcon main, debit, credit, nil, unused;

    const QIcon &of(ChartPicture p) const
    {
        // Main, and any value not listed, gets the folder icon.
        switch (p) {
        case ChartPicture::Debit: return debit;
        case ChartPicture::Credit: return credit;
        case ChartPicture::Nil: return nil;
        case ChartPicture::Unused: return unused;
        case ChartPicture::Main: break;
        }
        return main;
    }
};

const Pictures &pictures()
{
    // Built once on first use. It needs QApplication to exist then, because it reads the
    // application style.
    static const Pictures pics = [] {
        Pictures p;
        QStyle *s = QApplication::style();
        p.main.addPixmap(s->standardPixmap(QStyle::SP_DirClosedIcon), QIcon::Normal);
        p.main.addPixmap(s->standardPixmap(QStyle::SP_DirOpenIcon), QIcon::Selected);
        p.debit = balanceIcon(QColor(46, 139, 87), QColor(20, 80, 40));
        p.credit = balanceIcon(QColor(200, 50, 50), QColor(120, 20, 20));
        p.nil = balanceIcon(QColor(170, 170, 170), QColor(90, 90, 90));
        p.unused = balanceIcon(Qt::white, QColor(90, 90, 90));
        return p;
    }();
    return pics;
}

} // namespace

TChartOfAccF::TChartOfAccF(Shell &shell, QWidget *parent)
    : TDefForm(shell, parent)
{
    setObjectName(QStringLiteral("ChartOfAccF"));
    setWindowTitle(QStringLiteral("Chart of Account"));
    m_searchE = new QLineEdit(this);
    m_searchE->setObjectName(QStringLiteral("SearchE"));
    m_searchE->setPlaceholderText(QStringLiteral("Search Here..."));
    m_searchE->setClearButtonEnabled(true);
    m_tree = new QTreeWidget(this);
    m_tree->setObjectName(QStringLiteral("AccTree"));
    m_tree->setHeaderHidden(true);
    m_tree->setColumnCount(1);
    m_tree->setIconSize(QSize(16, 16));
    m_tree->setContextMenuPolicy(Qt::DefaultContextMenu);
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(6, 6, 6, 6);
    l->addWidget(m_searchE);
    l->addWidget(m_tree, 1);
    connect(m_searchE, &QLineEdit::textChanged, this, [this](const QString &text) { searchNext(text); });
    connect(m_searchE, &QLineEdit::returnPressed, this, [this] { searchNext(m_searchE->text()); });
    connect(m_tree, &QTreeWidget::itemDoubleClicked, this, [this] { accountCardClick(); });
    resize(420, 560);
    applyLanguage();
}

TChartOfAccF::~TChartOfAccF() = default;

bool TChartOfAccF::buildTree()
{
    m_tree->clear();
    QVector<ChartNode> nodes;
    if (!ReadChartOfAccounts(books(), &nodes))
        return false;
    const Pictures &pics = pictures();
    // The last node placed at each depth: the father of the next one deeper.
    QVector<QTreeWidgetItem *> fathers;
    for (const ChartNode &n : std::as_const(nodes)) {
        // Cutting the list to the node's depth leaves the latest node one level up as the father.
        // For depths 0, 1, 2, 1 the last node is attached to the first node, because the cut drops
        // the depth-1 and depth-2 entries.
        fathers.resize(n.depth);
        auto *item = n.depth == 0 ? new QTreeWidgetItem(m_tree, {n.text}) : new QTreeWidgetItem(fathers.last(), {n.text});
        item->setData(0, SeqRole, n.seq);
        item->setData(0, MainRole, n.main);
        item->setIcon(0, pics.of(n.picture));
        fathers << item;
    }
    // Every branch is expanded, so the whole chart is visible after each build.
    for (QTreeWidgetItemIterator it(m_tree); *it; ++it)
        if ((*it)->childCount() > 0)
            (*it)->setExpanded(true);
    if (m_tree->topLevelItemCount() > 0)
        m_tree->setCurrentItem(m_tree->topLevelItem(0));
    return true;
}

bool TChartOfAccF::searchNext(const QString &text)
{
    // Empty text never searches, so clearing the box keeps the current selection.
    if (text.isEmpty())
        return false;
    QList<QTreeWidgetItem *> order;
    for (QTreeWidgetItemIterator it(m_tree); *it; ++it)
        order << *it;
    if (order.isEmpty())
        return false;
    QTreeWidgetItem *current = m_tree->currentItem();
    // The search starts just after the selected node. With no selection it starts at index 1, so
    // the first top node is never matched in that case.
    qsizetype start = current && current->isSelected() ? order.indexOf(current) + 1 : 1;
    // There is no wrap-around. A miss clears the selection, so the next search starts from the top
    // again.
    for (qsizetype i = start; i < order.size(); ++i) {
        if (order[i]->text(0).contains(text, Qt::CaseSensitive)) {
            m_tree->setCurrentItem(order[i]);
            m_tree->scrollToItem(order[i]);
            return true;
        }
    }
    m_tree->clearSelection();
    m_tree->setCurrentItem(nullptr);
    return false;
}

QString TChartOfAccF::selectedCode() const
{
    QTreeWidgetItem *item = m_tree->currentItem();
    if (!item || !item->isSelected())
        return QString();
    const QString text = item->text(0);
    const qsizetype space = text.indexOf(QLatin1Char(' '));
    // "1201 Cash" gives "1201"; text without a space is returned whole.
    return space < 0 ? text : text.left(space);
}

void TChartOfAccF::accountCardClick()
{
    const QString code = selectedCode();
    if (!code.isEmpty())
        openAccountCard(shell(), code);
}

void TChartOfAccF::statementClick()
{
    TAccRec acc;
    // Nothing opens when the code is empty or matches no account.
    if (FindAccountByCode(books(), selectedCode(), &acc))
        OpenDocument(books(), int(DocumentKind::AccountStatement), acc.Seq);
}

void TChartOfAccF::addAccountClick()
{
    TAccRec acc;
    // Sub-accounts can only be added under a main account.
    if (FindAccountByCode(books(), selectedCode(), &acc) && acc.isMain())
        openSubAccountCard(shell(), acc.Seq);
}

// The caller owns the returned menu. Each item is enabled only when a node is selected, and each
// also needs its own right or document opener.
QMenu *TChartOfAccF::createPopup(QWidget *parent)
{
    QTreeWidgetItem *item = m_tree->currentItem();
    const bool selected = item && item->isSelected();
    const bool cards = books().hasRight(right::AccountCard);
    auto *menu = new QMenu(parent);
    menu->setObjectName(QStringLiteral("ChartPopup"));
    menu->setLayoutDirection(arabic() ? Qt::RightToLeft : Qt::LeftToRight);
    QAction *card = menu->addAction(t(QStringLiteral("Account Card")), this, &TChartOfAccF::accountCardClick);
    card->setObjectName(QStringLiteral("AccountCardItem"));
    card->setEnabled(selected && cards);
    QAction *statement =
        menu->addAction(t(QStringLiteral("Statement of Account")), this, &TChartOfAccF::statementClick);
    statement->setObjectName(QStringLiteral("StatementItem"));
    statement->setEnabled(selected && HasDocumentOpener(books(), DocumentKind::AccountStatement));
    QAction *add = menu->addAction(t(QStringLiteral("Add Account")), this, &TChartOfAccF::addAccountClick);
    add->setObjectName(QStringLiteral("AddAccountItem"));
    // The main flag comes from the item's stored data, so no account is read just to build the
    // menu.
    add->setEnabled(selected && cards && item->data(0, MainRole).toBool());
    return menu;
}

void TChartOfAccF::contextMenuEvent(QContextMenuEvent *event)
{
    QMenu *menu = createPopup(this);
    menu->exec(event->globalPos());
    // The menu is deleted right after exec returns; exec blocks until the menu closes.
    delete menu;
}

void TChartOfAccF::keyPressEvent(QKeyEvent *event)
{
    // Only a plain F5 rebuilds; a modified F5 goes on to the base form.
    if (event->key() == Qt::Key_F5 && event->modifiers() == Qt::NoModifier) {
        buildTree();
        return;
    }
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && m_tree->hasFocus()) {
        accountCardClick();
        return;
    }
    TDefForm::keyPressEvent(event);
}

TChartOfAccF *showChartOfAccounts(Shell &shell)
{
    const MainCommand *cmd = mainCommand(MainCmd::ChartOfAccount);
    // No window is made without open books, a known command, or the right it names.
    if (!shell.books.isOpen() || !cmd || !shell.books.hasRight(cmd->right))
        return nullptr;
    // One per main window: it is hidden on close and shown again.
    QWidget *owner = shell.mainWindow.data();
    // Only direct children of the main window are searched, by object name, so the same window is
    // found again each time.
    TChartOfAccF *chart = owner ? owner->findChild<TChartOfAccF *>(QStringLiteral("ChartOfAccF"), Qt::FindDirectChildrenOnly)
                                : nullptr;
    if (!chart) {
        chart = new TChartOfAccF(shell, owner);
        if (!owner)
            chart->setAttribute(Qt::WA_DeleteOnClose); // nothing would free it
    }
    chart->buildTree();
    chart->show();
    chart->raise();
    chart->activateWindow();
    return chart;
}

} // namespace orv
