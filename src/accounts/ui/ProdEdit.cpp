/*
 * Turns the text typed into an item editor into an item record of the editor's type, through a
 * direct lookup, the search window, a proposed next code or an offer to add a product card, and
 * builds the editor's popup of related documents. Every lookup reads records as readType(), which
 * depends on m_type and, for products, m_undCons. Any change of the held record goes through take
 * or clearItem, which emit itemChanged. The grid delegate makes each cell editor from a prototype
 * editor's settings and forwards its signals. The movement report opener is kept per Books as an
 * extension.
 */
#include "ProdEdit.h"

#include "posting/OpenDocument.h"

#include <QKeyEvent>
#include <QMenu>
#include <QPointer>

namespace orv {

namespace {

// Holder for the opener registered per Books, reached through books.extension<MovementOpener>();
// keepOnClose reports true.
class MovementOpener : public Books::Extension {
public:
    explicit MovementOpener(Books &) {}
    bool keepOnClose() const override { return true; }
    ItemMovementOpener opener;
};

} // namespace

void SetItemMovementOpener(Books &books, ItemMovementOpener opener)
{
    // Replaces any earlier opener; an empty function leaves "Item Movement" disabled, since
    // createPopup tests it before enabling.
    books.extension<MovementOpener>().opener = std::move(opener);
}

TProdEdit::TProdEdit(Shell &shell, QWidget *parent)
    : LookupEdit(shell, parent)
{
    setObjectName(QStringLiteral("ProdEdit"));
}

TProdEdit::~TProdEdit() = default;

// Only the two product types set m_undCons; other types leave it as it was. createEditor calls
// this before setUndCons, so the prototype's UndCons stands.
void TProdEdit::setProdEditType(TProdEditType t)
{
    m_type = t;
    if (t == TProdEditType::petProdUnd)
        m_undCons = true;
    else if (t == TProdEditType::petProduct)
        m_undCons = false;
}

bool TProdEdit::isProduct() const
{
    return m_type == TProdEditType::petProduct || m_type == TProdEditType::petProdUnd;
}

// A product reads by the flag: petProduct with m_undCons true reads as petProdUnd.
TProdEditType TProdEdit::readType() const
{
    if (!isProduct())
        return m_type;
    return m_undCons ? TProdEditType::petProdUnd : TProdEditType::petProduct;
}

QString TProdEdit::ProdName() const
{
    return localName(m_item.Name, m_item.Name2);
}

// Emits itemChanged(0) only when an item was held, so clearing an empty editor emits nothing.
void TProdEdit::clearItem()
{
    const bool changed = m_item.Seq != 0;
    m_item = ItemRef();
    setText(QString());
    if (changed)
        emit itemChanged(0);
}

// Same Seq: the record and text are still refreshed, but no signal is sent.
void TProdEdit::take(const ItemRef &item)
{
    const bool changed = m_item.Seq != item.Seq;
    m_item = item;
    refreshText();
    if (changed)
        emit itemChanged(item.Seq);
}

// A seq of 0 or below, closed books or a failed read all clear the editor.
void TProdEdit::setItem(int seq)
{
    ItemRef item;
    if (seq > 0 && m_shell.books.isOpen() && readItem(m_shell.books, readType(), seq, &item))
        take(item);
    else
        clearItem();
}

void TProdEdit::refreshText()
{
    // With no item held, the typed text is left untouched.
    if (m_item.Seq == 0)
        return;
    // The name is shown only when m_showName is on and the editor lacks focus; while editing, the
    // code shows.
    setText(itemDisplayText(m_item, m_showName && !hasFocus(), m_shell.arabic()));
}

void TProdEdit::warnInactive()
{
    if (m_item.Seq > 0 && m_item.Inactive && !m_allowInactive)
        m_shell.prompt().error(t(QStringLiteral("This Article is an inactive")));
}

// Closed books return false without clearing. A package is handed on and leaves the held item as
// it was. Not found clears and returns false.
bool TProdEdit::lookupText()
{
    if (!m_shell.books.isOpen())
        return false;
    ItemRef found;
    int package = 0;
    switch (lookupItemText(m_shell.books, readType(), text().trimmed(), &found, &package)) {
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

// A failed or empty choice returns false with the item unchanged. In multi-select, every row is
// emitted in order, then the last row is loaded unless it is a package. A single package returns
// true at once, skipping the inactive warning.
bool TProdEdit::search(const QString &codeText, const QString &nameText, bool startAtOnce)
{
    InquiryCriteria c;
    c.source = InquiryCriteria::sourceOf(m_type);
    c.code = codeText;
    c.name = nameText;
    c.allowInactive = m_allowInactive;
    c.stockFilter = m_stockFilter;
    c.undCons = m_undCons;
    QVector<InquiryRow> rows;
    if (!choose(c, m_multiSelect, startAtOnce, &rows))
        return false;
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
    // With multi-select ending on a package, this is true only if an item was already held.
    return m_item.Seq > 0;
}

// Only diamond items and products get a proposal. The held record is dropped and the proposed code
// becomes the text, marked dirty.
void TProdEdit::proposeNextCode()
{
    if ((m_type != TProdEditType::petDiamond && !isProduct()) || !m_shell.books.isOpen())
        return;
    const CodeProposal p = proposeNextItemCode(m_shell.books, readType(), text().trimmed());
    if (!p.found)
        return;
    const bool changed = m_item.Seq != 0;
    m_item = ItemRef();
    setText(p.code);
    setDirty(true);
    if (changed)
        emit itemChanged(0);
}

// Only for products shown with names. An exact case-insensitive code match stops the offer, but a
// lookup that found another code still leads to it.
bool TProdEdit::offerToAdd()
{
    const QString code = text().trimmed();
    if (!isProduct() || !m_showName || code.isEmpty() || !m_shell.books.isOpen())
        return false;
    ItemRef found;
    int package = 0;
    if (lookupItemText(m_shell.books, readType(), code, &found, &package) == ItemLookup::Found && found.Code.compare(code, Qt::CaseInsensitive) == 0)
        return false;
    if (!HasDocumentOpener(m_shell.books, DocumentKind::ProductCard))
        return false;
    if (!m_shell.prompt().question(t(QStringLiteral("This item does not exists")) + QLatin1Char('\n') + t(QStringLiteral("Do you want to add?."))))
        return false;
    return OpenDocument(m_shell.books, int(DocumentKind::ProductCard), code);
}

// Packages fall to the default and map to ProductCard, but callers skip packages.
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
    // The held item's code when there is one, else the typed text.
    OpenDocument(m_shell.books, int(cardKind()), m_item.Seq > 0 ? m_item.Code : text().trimmed());
}

void TProdEdit::openStockInvoice()
{
    // A result of 0 opens nothing.
    if (const int invoice = findStockInvoice(m_shell.books, m_type, m_item.Seq))
        OpenDocument(m_shell.books, int(DocumentKind::Invoice), invoice);
}

void TProdEdit::searchTyped(const QString &typed)
{
    // The search window may run while the editor is deleted; alive guards the second, name search.
    // That search runs only when the code search failed and no item is held.
    QPointer<TProdEdit> alive(this);
    if (!search(typed, QString(), true) && alive && m_item.Seq == 0)
        search(QString(), typed, true);
}

void TProdEdit::keyPressEvent(QKeyEvent *event)
{
    // The keypad modifier is masked so keypad Enter counts. The base handler runs after either
    // branch.
    const auto mods = event->modifiers() & ~Qt::KeypadModifier;
    if (mods == Qt::NoModifier && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && m_inGrid
        && m_autoF2) {
        setDirty(false);
        if (!lookupText())
            search(text().trimmed(), QString(), true);
    }
    LookupEdit::keyPressEvent(event);
}

QMenu *TProdEdit::createPopup(QWidget *parent)
{
    Books &books = m_shell.books;
    auto *menu = new QMenu(parent);
    menu->setObjectName(QStringLiteral("ProdEditPopup"));
    menu->setLayoutDirection(m_shell.arabic() ? Qt::RightToLeft : Qt::LeftToRight);
    // Actions are connected with the menu as context, so the connections end with the menu. A null
    // keys gives no shortcut.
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
    const ItemMovementOpener movement = books.extension<MovementOpener>().opener;
    // Disabled for packages, under-construction products and an empty editor.
    const bool movable = movement && m_item.Seq > 0 && m_type != TProdEditType::petPackage &&
                         !(isProduct() && m_item.UndCons);
    add(t(QStringLiteral("Item Movement")), "ItemMovementItem", "Ctrl+A", movable,
        [this, movement] { movement(readType(), m_item.Seq); });
    add(t(QStringLiteral("Search...")), "SearchItem", "F2", books.isOpen(), [this] { search(QString(), QString(), false); });
    add(t(QStringLiteral("Stock Invoice")), "StockInvoiceItem", nullptr,
        m_item.Seq > 0 && HasDocumentOpener(books, DocumentKind::Invoice), [this] { openStockInvoice(); });
    if (isProduct()) {
        add(t(QStringLiteral("Gold Info")), "GoldInfoItem", nullptr, m_item.Seq > 0 && HasDocumentOpener(books, DocumentKind::GoldHandOut),
            [this] { OpenDocument(m_shell.books, int(DocumentKind::GoldHandOut), m_item.Code); });
        // Setting info applies only to diamond and watch kinds.
        const bool stones = m_item.Kind == int(TProdKind::pkDiamond) || m_item.Kind == int(TProdKind::pkWatch);
        add(t(QStringLiteral("Setting Info")), "SettingInfoItem", nullptr,
            m_item.Seq > 0 && stones && HasDocumentOpener(books, DocumentKind::StonesOut),
            [this] { OpenDocument(m_shell.books, int(DocumentKind::StonesOut), m_item.Code); });
    }
    return menu;
}

// ---- grid cell --------------------------------------------------------------

TOvcTCProdEdit::TOvcTCProdEdit(Shell &shell, QObject *parent)
    : LookupCellDelegate(shell, parent)
    , m_prototype(std::make_unique<TProdEdit>(shell))
{
}

TOvcTCProdEdit::~TOvcTCProdEdit() = default;

QString TOvcTCProdEdit::displayText(const QVariant &value, const QLocale &) const
{
    // The cell value is an item Seq, shown as read under the prototype's read type.
    return itemDisplayText(m_shell.books, m_prototype->readType(), value.toInt(), m_prototype->ShowName());
}

QWidget *TOvcTCProdEdit::createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &) const
{
    // Copies the prototype's settings onto a new editor and forwards its package and multi-select
    // signals.
    auto *e = new TProdEdit(m_shell, parent);
    const TProdEdit &p = *m_prototype;
    e->setProdEditType(p.ProdEditType());
    e->setUndCons(p.UndCons());
    e->setMultiSelect(p.MultiSelect());
    e->setStockFilter(p.StockFilter());
    setUpCellEditor(e, p);
    connect(e, &TProdEdit::packageChosen, this, &TOvcTCProdEdit::packageChosen);
    connect(e, &TProdEdit::itemChosen, this, &TOvcTCProdEdit::itemChosen);
    return e;
}

bool TOvcTCProdEdit::resolveOnKey(LookupEdit *editor, QKeyEvent *key) const
{
    // Return or Enter goes straight to the editor, which resolves or searches, and true is
    // returned. Other keys return false.
    if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
        return false;
    // The editor resolves first (and may search), then the grid moves on.
    editor->event(key);
    return true;
}

} // namespace orv
