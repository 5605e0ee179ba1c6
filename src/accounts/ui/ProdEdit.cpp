#include "ProdEdit.h"

#include "InqueryF.h"
#include "posting/OpenDocument.h"

#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QPointer>
#include <QTimer>

namespace orv {

namespace {

bool userLeaves(const QFocusEvent *e)
{
    return e->reason() != Qt::ActiveWindowFocusReason && e->reason() != Qt::PopupFocusReason;
}

} // namespace

TProdEdit::TProdEdit(Shell &shell, QWidget *parent)
    : QLineEdit(parent)
    , m_shell(shell)
{
    setObjectName(QStringLiteral("ProdEdit"));
    connect(this, &QLineEdit::textEdited, this, [this] { m_dirty = true; });
}

TProdEdit::~TProdEdit() = default;

void TProdEdit::setProdEditType(TProdEditType t)
{
    m_type = t;
    if (t == TProdEditType::petProdUnd)
        m_undCons = true;
    else if (t == TProdEditType::petProduct)
        m_undCons = false;
}

void TProdEdit::setShowName(bool on)
{
    m_showName = on;
    refreshText();
}

bool TProdEdit::isProduct() const
{
    return m_type == TProdEditType::petProduct || m_type == TProdEditType::petProdUnd;
}

QString TProdEdit::ProdName() const
{
    return m_shell.arabic() && !m_item.Name2.isEmpty() ? m_item.Name2 : m_item.Name;
}

void TProdEdit::clearItem()
{
    const bool changed = m_item.Seq != 0;
    m_item = ItemRef();
    setText(QString());
    if (changed)
        emit itemChanged(0);
}

void TProdEdit::take(const ItemRef &item)
{
    const bool changed = m_item.Seq != item.Seq;
    m_item = item;
    refreshText();
    if (changed)
        emit itemChanged(item.Seq);
}

void TProdEdit::setItem(int seq)
{
    // The under-construction state of products follows the editor's.
    const TProdEditType type = isProduct() ? (m_undCons ? TProdEditType::petProdUnd : TProdEditType::petProduct) : m_type;
    ItemRef item;
    if (seq > 0 && m_shell.books.isOpen() && readItem(m_shell.books, type, seq, &item))
        take(item);
    else
        clearItem();
}

void TProdEdit::refreshText()
{
    if (m_item.Seq == 0)
        return;
    setText(itemDisplayText(m_item, m_showName && !hasFocus(), m_shell.arabic()));
}

void TProdEdit::warnInactive()
{
    if (m_item.Seq > 0 && m_item.Inactive && !m_allowInactive)
        m_shell.prompt().error(t(QStringLiteral("This Article is an inactive")));
}

bool TProdEdit::lookupText()
{
    if (!m_shell.books.isOpen())
        return false;
    const TProdEditType type = isProduct() ? (m_undCons ? TProdEditType::petProdUnd : TProdEditType::petProduct) : m_type;
    ItemRef found;
    int package = 0;
    switch (lookupItemText(m_shell.books, type, text().trimmed(), &found, &package)) {
    case ItemLookup::Found:
        if (found.Seq != m_item.Seq)
            take(found);
        else
            refreshText();
        return true;
    case ItemLookup::Package:
        emit packageChosen(package, true);
        return true;
    case ItemLookup::NotFound:
        break;
    }
    clearItem();
    return false;
}

bool TProdEdit::search(const QString &codeText, const QString &nameText, bool startAtOnce)
{
    if (!m_shell.books.isOpen() || m_busy)
        return false;
    InquiryCriteria c;
    c.source = InquiryCriteria::sourceOf(m_type);
    c.code = codeText;
    c.name = nameText;
    c.allowInactive = m_allowInactive;
    c.stockFilter = m_stockFilter;
    c.undCons = m_undCons;
    m_busy = true;
    QPointer<TProdEdit> alive(this);
    const QVector<InquiryRow> rows = TInqueryF::choose(m_shell, c, m_multiSelect, startAtOnce, window());
    if (!alive)
        return false;
    m_busy = false;
    if (rows.isEmpty())
        return false;
    if (m_multiSelect) {
        for (const InquiryRow &r : rows)
            emit itemChosen(r.seq, r.package);
        const InquiryRow &last = rows.last();
        if (!last.package)
            setItem(last.seq);
    } else if (rows.first().package) {
        emit packageChosen(rows.first().seq, true);
        return true;
    } else {
        setItem(rows.first().seq);
    }
    warnInactive();
    return m_item.Seq > 0;
}

void TProdEdit::proposeNextCode()
{
    if ((m_type != TProdEditType::petDiamond && !isProduct()) || !m_shell.books.isOpen())
        return;
    const TProdEditType type = isProduct() ? (m_undCons ? TProdEditType::petProdUnd : TProdEditType::petProduct) : m_type;
    const CodeProposal p = proposeNextItemCode(m_shell.books, type, text().trimmed());
    if (!p.found)
        return;
    const bool changed = m_item.Seq != 0;
    m_item = ItemRef();
    setText(p.code);
    m_dirty = true;
    if (changed)
        emit itemChanged(0);
}

bool TProdEdit::offerToAdd()
{
    const QString code = text().trimmed();
    if (!isProduct() || !m_showName || code.isEmpty() || !m_shell.books.isOpen())
        return false;
    ItemRef found;
    int package = 0;
    const TProdEditType type = m_undCons ? TProdEditType::petProdUnd : TProdEditType::petProduct;
    if (lookupItemText(m_shell.books, type, code, &found, &package) == ItemLookup::Found && found.Code.compare(code, Qt::CaseInsensitive) == 0)
        return false;
    if (!HasDocumentOpener(m_shell.books, DocumentKind::ProductCard))
        return false;
    if (!m_shell.prompt().question(t(QStringLiteral("This item does not exists")) + QLatin1Char('\n') + t(QStringLiteral("Do you want to add?."))))
        return false;
    return OpenDocument(m_shell.books, int(DocumentKind::ProductCard), code);
}

DocumentKind TProdEdit::cardKind() const
{
    switch (m_type) {
    case TProdEditType::petGold: return DocumentKind::GoldCard;
    case TProdEditType::petDiamond: return DocumentKind::ItemCard;
    default: return DocumentKind::ProductCard;
    }
}

void TProdEdit::openItemCard()
{
    if (m_type == TProdEditType::petPackage)
        return;
    OpenDocument(m_shell.books, int(cardKind()), m_item.Seq > 0 ? m_item.Code : text().trimmed());
}

void TProdEdit::openStockInvoice()
{
    if (const int invoice = findStockInvoice(m_shell.books, m_type, m_item.Seq))
        OpenDocument(m_shell.books, int(DocumentKind::Invoice), invoice);
}

void TProdEdit::resolveOnLeave()
{
    if (m_busy)
        return;
    const QString typed = text().trimmed();
    const bool typedNow = m_dirty;
    m_dirty = false;
    if (typed.isEmpty()) {
        clearItem();
        return;
    }
    if (m_showName && typedNow && !lookupText() && m_autoF2) {
        QPointer<TProdEdit> alive(this);
        if (!search(typed, QString(), true) && alive && m_item.Seq == 0)
            search(QString(), typed, true);
        if (!alive)
            return;
    }
    refreshText();
}

void TProdEdit::focusInEvent(QFocusEvent *event)
{
    QLineEdit::focusInEvent(event);
    if (m_busy)
        return;
    refreshText();
    QTimer::singleShot(0, this, [this] {
        if (hasFocus())
            selectAll();
    });
}

void TProdEdit::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    if (m_busy || !userLeaves(event))
        return;
    resolveOnLeave();
    emit exited();
}

void TProdEdit::keyPressEvent(QKeyEvent *event)
{
    const auto mods = event->modifiers() & ~Qt::KeypadModifier;
    if (mods == Qt::NoModifier) {
        switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if (m_inGrid && m_autoF2) {
                m_dirty = false;
                if (!lookupText())
                    search(text().trimmed(), QString(), true);
            }
            break;
        case Qt::Key_F2: search(QString(), QString(), false); return;
        case Qt::Key_F3: search(text().trimmed(), QString(), true); return;
        case Qt::Key_F5: search(QString(), text().trimmed(), true); return;
        case Qt::Key_F7: proposeNextCode(); return;
        case Qt::Key_F8: offerToAdd(); return;
        default: break;
        }
    }
    if (mods == Qt::ControlModifier && event->key() == Qt::Key_F) {
        openItemCard();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

QMenu *TProdEdit::createPopup(QWidget *parent)
{
    Books &books = m_shell.books;
    auto *menu = new QMenu(parent);
    menu->setObjectName(QStringLiteral("ProdEditPopup"));
    menu->setLayoutDirection(m_shell.arabic() ? Qt::RightToLeft : Qt::LeftToRight);
    auto add = [menu](const QString &text, const char *name, const char *keys, bool enabled, auto slot) {
        QAction *a = menu->addAction(text);
        a->setObjectName(QString::fromLatin1(name));
        if (keys)
            a->setShortcut(QKeySequence(QString::fromLatin1(keys)));
        a->setEnabled(enabled);
        QObject::connect(a, &QAction::triggered, menu, slot);
        return a;
    };
    const bool hasCard = m_type != TProdEditType::petPackage && HasDocumentOpener(books, cardKind());
    add(t(QStringLiteral("Item Card")), "ItemCardItem", "Ctrl+F", hasCard, [this] { openItemCard(); });
    // The movement reports come with the reports; nothing opens them yet.
    add(t(QStringLiteral("Item Movement")), "ItemMovementItem", "Ctrl+A", false, [] {});
    add(t(QStringLiteral("Search...")), "SearchItem", "F2", books.isOpen(), [this] { search(QString(), QString(), false); });
    add(t(QStringLiteral("Stock Invoice")), "StockInvoiceItem", nullptr,
        m_item.Seq > 0 && HasDocumentOpener(books, DocumentKind::Invoice), [this] { openStockInvoice(); });
    if (isProduct()) {
        add(t(QStringLiteral("Gold Info")), "GoldInfoItem", nullptr, m_item.Seq > 0 && HasDocumentOpener(books, DocumentKind::GoldHandOut),
            [this] { OpenDocument(m_shell.books, int(DocumentKind::GoldHandOut), m_item.Code); });
        const bool stones = m_item.Kind == int(TProdKind::pkDiamond) || m_item.Kind == int(TProdKind::pkWatch);
        add(t(QStringLiteral("Setting Info")), "SettingInfoItem", nullptr,
            m_item.Seq > 0 && stones && HasDocumentOpener(books, DocumentKind::StonesOut),
            [this] { OpenDocument(m_shell.books, int(DocumentKind::StonesOut), m_item.Code); });
    }
    return menu;
}

void TProdEdit::contextMenuEvent(QContextMenuEvent *event)
{
    QMenu *menu = createPopup(this);
    menu->exec(event->globalPos());
    delete menu;
}

// ---- grid cell --------------------------------------------------------------

TOvcTCProdEdit::TOvcTCProdEdit(Shell &shell, QObject *parent)
    : QStyledItemDelegate(parent)
    , m_shell(shell)
    , m_prototype(std::make_unique<TProdEdit>(shell))
{
}

QString TOvcTCProdEdit::displayText(const QVariant &value, const QLocale &) const
{
    const TProdEdit &p = *m_prototype;
    TProdEditType type = p.ProdEditType();
    if (type == TProdEditType::petProduct || type == TProdEditType::petProdUnd)
        type = p.UndCons() ? TProdEditType::petProdUnd : TProdEditType::petProduct;
    return itemDisplayText(m_shell.books, type, value.toInt(), p.ShowName());
}

QWidget *TOvcTCProdEdit::createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &) const
{
    auto *e = new TProdEdit(m_shell, parent);
    const TProdEdit &p = *m_prototype;
    e->setProdEditType(p.ProdEditType());
    e->setUndCons(p.UndCons());
    e->setShowName(p.ShowName());
    e->setMultiSelect(p.MultiSelect());
    e->setAllowInactive(p.AllowInactive());
    e->setStockFilter(p.StockFilter());
    e->setAutoF2(p.AutoF2());
    e->setInGrid(true);
    e->setFrame(false);
    connect(e, &TProdEdit::packageChosen, this, &TOvcTCProdEdit::packageChosen);
    connect(e, &TProdEdit::itemChosen, this, &TOvcTCProdEdit::itemChosen);
    return e;
}

void TOvcTCProdEdit::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    auto *e = static_cast<TProdEdit *>(editor);
    const int seq = index.data(Qt::EditRole).toInt();
    if (seq > 0)
        e->setItem(seq);
    else
        e->clearItem();
}

void TOvcTCProdEdit::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    model->setData(index, static_cast<TProdEdit *>(editor)->item(), Qt::EditRole);
}

void TOvcTCProdEdit::updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                                          const QModelIndex &) const
{
    editor->setGeometry(option.rect);
}

bool TOvcTCProdEdit::eventFilter(QObject *object, QEvent *event)
{
    auto *e = qobject_cast<TProdEdit *>(object);
    if (!e)
        return QStyledItemDelegate::eventFilter(object, event);
    if (e->busy() && (event->type() == QEvent::FocusOut || event->type() == QEvent::KeyPress))
        return false;
    if (event->type() == QEvent::FocusOut && !userLeaves(static_cast<QFocusEvent *>(event)))
        return false;
    if (event->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(event);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            // The editor resolves first (and may search), then the grid moves on.
            QPointer<TProdEdit> alive(e);
            e->event(event);
            if (!alive)
                return true;
        }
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
        QPointer<TProdEdit> alive(e);
        e->resolveOnLeave();
        if (!alive || e->busy())
            return false;
    }
    return QStyledItemDelegate::eventFilter(object, event);
}

} // namespace orv
