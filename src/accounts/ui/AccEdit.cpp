#include "AccEdit.h"

#include "InqueryF.h"
#include "accounts/AccountSave.h"
#include "posting/AccountBalances.h"
#include "posting/OpenDocument.h"
#include "shell/Rights.h"

#include <QAbstractItemView>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QPointer>
#include <QTimer>

namespace orv {

namespace {

// Focus that leaves because a window of ours (a message, the search) came
// up is not the user leaving the editor.
bool userLeaves(const QFocusEvent *e)
{
    return e->reason() != Qt::ActiveWindowFocusReason && e->reason() != Qt::PopupFocusReason;
}

} // namespace

TAccEdit::TAccEdit(Shell &shell, QWidget *parent)
    : QLineEdit(parent)
    , m_shell(shell)
{
    setObjectName(QStringLiteral("AccEdit"));
    setMaxLength(60);
    connect(this, &QLineEdit::textEdited, this, [this] { m_dirty = true; });
}

TAccEdit::~TAccEdit() = default;

void TAccEdit::setShowCode(bool on)
{
    m_showCode = on;
    refreshText();
}

void TAccEdit::setShowName(bool on)
{
    m_showName = on;
    refreshText();
}

QString TAccEdit::AccName() const
{
    return m_shell.arabic() && !m_rec.Name2.isEmpty() ? m_rec.Name2 : m_rec.Name;
}

void TAccEdit::clearAccount()
{
    const bool changed = m_seq != 0;
    m_seq = 0;
    m_rec = TAccRec();
    setText(QString());
    if (changed)
        emit accountChanged(0);
}

void TAccEdit::take(const TAccRec &acc)
{
    if (!m_accType.testFlag(acc.isMain() ? atMain : atPartial)) {
        m_shell.prompt().error(t(QStringLiteral("Cannot select this type of account")));
        clearAccount();
        return;
    }
    const bool changed = m_seq != acc.Seq;
    m_seq = acc.Seq;
    m_rec = acc;
    refreshText();
    if (changed)
        emit accountChanged(m_seq);
}

void TAccEdit::setAccount(int seq)
{
    if (seq == -1) {
        const bool changed = m_seq != -1;
        m_seq = -1;
        m_rec = TAccRec();
        refreshText();
        if (changed)
            emit accountChanged(-1);
        return;
    }
    TAccRec acc;
    if (seq > 0 && m_shell.books.isOpen() && ReadAccount(m_shell.books, seq, &acc)) {
        take(acc);
        return;
    }
    clearAccount();
}

void TAccEdit::refreshText()
{
    if (m_seq == -1) {
        setText(m_shell.tr(QStringLiteral("Many Accounts")));
        return;
    }
    if (m_seq == 0)
        return; // typed text stays as typed
    setText(accountDisplayText(m_rec, m_showName && !hasFocus(), !m_showCode));
}

bool TAccEdit::lookupText()
{
    TAccRec acc;
    if (!m_shell.books.isOpen() || !lookupAccountText(m_shell.books, text().trimmed(), m_showCode, &acc))
        return false;
    if (acc.Inactive && !m_allowInactive) {
        m_shell.prompt().error(t(QStringLiteral("This Account is an inactive")));
        refreshText(); // the previous account stays
        return true;
    }
    if (acc.Seq == m_seq)
        refreshText();
    else
        take(acc);
    return true;
}

InquiryCriteria TAccEdit::criteria(const QString &codeText, const QString &nameText) const
{
    InquiryCriteria c;
    c.source = InquirySource::Accounts;
    c.code = codeText;
    c.name = nameText;
    c.type = int(m_editType) - 1;
    c.kinds = m_accType;
    c.allowInactive = m_allowInactive;
    c.byNumber = !m_showCode;
    return c;
}

bool TAccEdit::search(const QString &codeText, const QString &nameText, bool startAtOnce)
{
    if (!m_shell.books.isOpen() || m_busy)
        return false;
    m_busy = true;
    QPointer<TAccEdit> alive(this);
    const QVector<InquiryRow> rows = TInqueryF::choose(m_shell, criteria(codeText, nameText), false, startAtOnce,
                                                       window());
    if (!alive)
        return false;
    m_busy = false;
    if (rows.isEmpty() || rows.first().seq <= 0)
        return false;
    TAccRec acc;
    if (!ReadAccount(m_shell.books, rows.first().seq, &acc))
        return false;
    if (acc.Inactive && !m_allowInactive) {
        m_shell.prompt().error(t(QStringLiteral("This account is an inactive")));
        return false;
    }
    take(acc);
    return true;
}

void TAccEdit::proposeNextCode()
{
    if (!m_showCode || !m_shell.books.isOpen())
        return;
    const CodeProposal p = proposeNextAccountCode(m_shell.books, text().trimmed());
    if (!p.found)
        return;
    const bool changed = m_seq != 0;
    m_seq = 0;
    m_rec = TAccRec();
    m_rec.Num = p.number;
    setText(p.code);
    m_dirty = true;
    if (changed)
        emit accountChanged(0);
}

bool TAccEdit::offerToAdd()
{
    const QString code = text().trimmed();
    if (code.isEmpty() || !m_shell.books.isOpen() || FindAccountByCode(m_shell.books, code, nullptr))
        return false;
    if (!HasDocumentOpener(m_shell.books, DocumentKind::AccountCard))
        return false;
    if (!m_shell.prompt().question(t(QStringLiteral("This account does not exists")) + QLatin1Char('\n') + t(QStringLiteral("Do you want to add?."))))
        return false;
    return OpenDocument(m_shell.books, int(DocumentKind::AccountCard), code);
}

void TAccEdit::openAccountCard()
{
    OpenDocument(m_shell.books, int(DocumentKind::AccountCard), m_seq > 0 ? m_rec.Code : text().trimmed());
}

void TAccEdit::openStatement()
{
    if (m_seq > 0)
        OpenDocument(m_shell.books, int(DocumentKind::AccountStatement), m_seq);
}

void TAccEdit::resolveOnLeave()
{
    if (m_busy)
        return;
    const QString typed = text().trimmed();
    const bool typedNow = m_dirty;
    m_dirty = false;
    if (typed.isEmpty()) {
        clearAccount();
    } else if ((m_showName || m_inGrid) && m_seq != -1 && typedNow) {
        if (!lookupText() && m_autoF2)
            search(QString(), typed, true);
    }
    refreshText();
}

void TAccEdit::focusInEvent(QFocusEvent *event)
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

void TAccEdit::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    if (m_busy || !userLeaves(event))
        return;
    resolveOnLeave();
    emit exited();
}

void TAccEdit::keyPressEvent(QKeyEvent *event)
{
    const auto mods = event->modifiers() & ~Qt::KeypadModifier;
    if (mods == Qt::NoModifier) {
        switch (event->key()) {
        case Qt::Key_F2: search(QString(), QString(), false); return;
        case Qt::Key_F3: search(text().trimmed(), QString(), true); return;
        case Qt::Key_F5: search(QString(), text().trimmed(), true); return;
        case Qt::Key_F7: proposeNextCode(); return;
        case Qt::Key_F8:
            if (m_showCode && m_showName)
                offerToAdd();
            return;
        default: break;
        }
    }
    if (mods == Qt::ControlModifier && event->key() == Qt::Key_F) {
        openAccountCard();
        return;
    }
    if (mods == Qt::ControlModifier && event->key() == Qt::Key_A) {
        openStatement();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

QMenu *TAccEdit::createPopup(QWidget *parent)
{
    auto *menu = new QMenu(parent);
    menu->setObjectName(QStringLiteral("AccEditPopup"));
    menu->setLayoutDirection(m_shell.arabic() ? Qt::RightToLeft : Qt::LeftToRight);
    QAction *card = menu->addAction(t(QStringLiteral("Account Card")), this, &TAccEdit::openAccountCard);
    card->setObjectName(QStringLiteral("AccountCardItem"));
    card->setShortcut(QKeySequence(QStringLiteral("Ctrl+F")));
    card->setEnabled(HasDocumentOpener(m_shell.books, DocumentKind::AccountCard));
    QAction *statement = menu->addAction(t(QStringLiteral("Account Statement")), this, &TAccEdit::openStatement);
    statement->setObjectName(QStringLiteral("AccountStatementItem"));
    statement->setShortcut(QKeySequence(QStringLiteral("Ctrl+A")));
    statement->setEnabled(m_seq > 0 && HasDocumentOpener(m_shell.books, DocumentKind::AccountStatement));
    QAction *find = menu->addAction(t(QStringLiteral("Search...")), this, [this] { search(QString(), QString(), false); });
    find->setObjectName(QStringLiteral("SearchItem"));
    find->setShortcut(QKeySequence(QStringLiteral("F2")));
    find->setEnabled(m_shell.books.isOpen());
    return menu;
}

void TAccEdit::contextMenuEvent(QContextMenuEvent *event)
{
    QMenu *menu = createPopup(this);
    menu->exec(event->globalPos());
    delete menu;
}

// ---- grid cell --------------------------------------------------------------

TOvcTCAccNum::TOvcTCAccNum(Shell &shell, QObject *parent)
    : QStyledItemDelegate(parent)
    , m_shell(shell)
    , m_prototype(std::make_unique<TAccEdit>(shell))
{
}

QString TOvcTCAccNum::displayText(const QVariant &value, const QLocale &) const
{
    return accountDisplayText(m_shell.books, value.toInt(), m_prototype->ShowName(), !m_prototype->ShowCode());
}

QWidget *TOvcTCAccNum::createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &) const
{
    auto *e = new TAccEdit(m_shell, parent);
    const TAccEdit &p = *m_prototype;
    e->setShowName(p.ShowName());
    e->setShowCode(p.ShowCode());
    e->setAccType(p.AccType());
    e->setAllowInactive(p.AllowInactive());
    e->setEditType(p.EditType());
    e->setAutoF2(p.AutoF2());
    e->setInGrid(true);
    e->setFrame(false);
    return e;
}

void TOvcTCAccNum::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    auto *e = static_cast<TAccEdit *>(editor);
    const int seq = index.data(Qt::EditRole).toInt();
    if (seq != 0)
        e->setAccount(seq);
    else
        e->clearAccount();
}

void TOvcTCAccNum::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    auto *e = static_cast<TAccEdit *>(editor);
    model->setData(index, e->account(), Qt::EditRole);
}

void TOvcTCAccNum::updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option, const QModelIndex &) const
{
    editor->setGeometry(option.rect);
}

bool TOvcTCAccNum::eventFilter(QObject *object, QEvent *event)
{
    auto *e = qobject_cast<TAccEdit *>(object);
    if (!e)
        return QStyledItemDelegate::eventFilter(object, event);
    // While the editor shows a message or the search, the cell stays open.
    if (e->busy() && (event->type() == QEvent::FocusOut || event->type() == QEvent::KeyPress))
        return false;
    if (event->type() == QEvent::FocusOut && !userLeaves(static_cast<QFocusEvent *>(event)))
        return false;
    if (event->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(event);
        const bool enter = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter || k->key() == Qt::Key_Tab
                           || k->key() == Qt::Key_Backtab;
        if (enter) {
            QPointer<TAccEdit> alive(e);
            e->resolveOnLeave();
            if (!alive)
                return true;
        }
        // Arrows leave the cell only from the matching end of the text.
        if ((k->key() == Qt::Key_Left && e->cursorPosition() > 0)
            || (k->key() == Qt::Key_Right && e->cursorPosition() < e->text().size()))
            return false;
        if (k->key() == Qt::Key_Left || k->key() == Qt::Key_Right || k->key() == Qt::Key_Up
            || k->key() == Qt::Key_Down) {
            e->resolveOnLeave();
            emit commitData(e);
            emit closeEditor(e, QAbstractItemDelegate::NoHint);
            return true;
        }
    }
    if (event->type() == QEvent::FocusOut) {
        QPointer<TAccEdit> alive(e);
        e->resolveOnLeave();
        if (!alive || e->busy())
            return false;
    }
    return QStyledItemDelegate::eventFilter(object, event);
}

} // namespace orv
