/*
 * Looks up, displays and searches accounts and stock items (gold, diamond, products, packages)
 * through index cursors on the open books. The free functions turn a typed text or a Seq into a
 * record and a display text. For accounts they apply the Private right, and within FilePrd they
 * keep finished products apart from those under construction. The F7 proposal finds the last code
 * that matches what was typed and counts it on as a decimal counter. InquiryScan runs a search as
 * a list of phases with one cursor each and yields after every record, so runInquiry or a window
 * can stop it; sortInquiryRows then puts the results in list order.
 */
#include "Inquiry.h"

#include "posting/AccountBalances.h"
#include "shell/Books.h"
#include "shell/Rights.h"
#include "store/Cursor.h"

#include <QSqlQuery>
#include <algorithm>

namespace orv {

namespace {

const QString kSeq = QStringLiteral("Seq");
const QString kCode = QStringLiteral("Code");
const QString kName = QStringLiteral("Name");
const QString kName2 = QStringLiteral("Name2");
const QString kCodeIdx = QStringLiteral("CodeIdx");

// Maps an editor kind to its table. Both product kinds share FilePrd and are told apart by its
// UndCons field. A value outside the enum gives an empty table name.
QString tableOf(TProdEditType type)
{
    switch (type) {
    case TProdEditType::petGold: return QStringLiteral("FileGld");
    case TProdEditType::petDiamond: return QStringLiteral("FileDmd");
    case TProdEditType::petProduct:
    case TProdEditType::petProdUnd: return QStringLiteral("FilePrd");
    case TProdEditType::petPackage: return QStringLiteral("FilePack");
    }
    return QString();
}

bool isProduct(TProdEditType type)
{
    return type == TProdEditType::petProduct || type == TProdEditType::petProdUnd;
}

// A package keeps its name in Description and has no second name. UndCons and Kind are read only
// for products and keep their defaults otherwise.
ItemRef itemFromCursor(const Cursor &c, TProdEditType type)
{
    ItemRef r;
    r.Seq = c.asInt(kSeq);
    r.Code = c.asString(kCode);
    if (type == TProdEditType::petPackage) {
        r.Name = c.asString(QStringLiteral("Description"));
    } else {
        r.Name = c.asString(kName);
        r.Name2 = c.asString(kName2);
    }
    r.Inactive = c.asBool(QStringLiteral("Inactive"));
    if (isProduct(type)) {
        r.UndCons = c.asBool(QStringLiteral("UndCons"));
        r.Kind = c.asInt(QStringLiteral("Kind"));
    }
    return r;
}

QString cut(const QString &s)
{
    return s.left(kDisplayWidth);
}

// A flag of 1 marks a private record; any other value is visible to every user.
bool visible(const Books &books, int privateFlag)
{
    return privateFlag != 1 || books.hasRight(right::Private);
}

// The counting rule of the code proposal on any text.
bool isCountDigit(QChar c)
{
    // 9 is left out because it cannot be raised in place: a 9 has to carry into the character
    // before it, and incrementCode handles that carry.
    return c >= QLatin1Char('0') && c <= QLatin1Char('8');
}

} // namespace

QStringList accountTypeNames()
{
    return {QStringLiteral("General"),     QStringLiteral("Customer"), QStringLiteral("Supplier"),
            QStringLiteral("Gold Worker"), QStringLiteral("Setter"),   QStringLiteral("Expenses"),
            QStringLiteral("Employee")};
}

QStringList accountKindNames()
{
    return {QStringLiteral("Main"), QStringLiteral("Partial")};
}

QStringList prodKindNames()
{
    return {QStringLiteral("Diamond Product"), QStringLiteral("Gold Product"), QStringLiteral("Watch"),
            QStringLiteral("Template"), QStringLiteral("Product")};
}

// ---- display texts ----------------------------------------------------

QString accountDisplayText(const TAccRec &acc, bool withName, bool byNumber)
{
    // byNumber shows the numeric account number instead of the code; e.g. Num 1203 with name
    // "Cash" gives "1203  Cash".
    QString text = byNumber ? QString::number(acc.Num) : acc.Code;
    if (withName)
        text += QStringLiteral("  ") + (acc.Name.isEmpty() ? acc.Name2 : acc.Name);
    return cut(text);
}

QString accountDisplayText(Books &books, int seq, bool withName, bool byNumber)
{
    if (seq == 0)
        return QString();
    if (seq == -1)
        return books.tr(QStringLiteral("Many Accounts"));
    TAccRec acc;
    // Closed books and a failed read both show "Unknown".
    if (!books.isOpen() || !ReadAccount(books, seq, &acc))
        return books.tr(QStringLiteral("Unknown"));
    return accountDisplayText(acc, withName, byNumber);
}

bool canSeeAccount(const Books &books, const TAccRec &acc)
{
    return visible(books, acc.Private);
}

bool readItem(Books &books, TProdEditType type, int seq, ItemRef *out)
{
    if (seq <= 0 || !books.isOpen())
        return false;
    Cursor c(books.db(), tableOf(type), QStringLiteral("SeqIdx"));
    if (!c.open() || !c.findKey({seq}))
        return false;
    const ItemRef r = itemFromCursor(c, type);
    // petProduct and petProdUnd read the same table, so a Seq that belongs to the other kind
    // counts as missing.
    if (isProduct(type) && r.UndCons != (type == TProdEditType::petProdUnd))
        return false;
    if (out)
        *out = r;
    return true;
}

QString itemDisplayText(const ItemRef &item, bool withName, bool arabic)
{
    QString text = item.Code;
    const QString name = arabic && !item.Name2.isEmpty() ? item.Name2 : item.Name;
    if (withName && !name.isEmpty())
        text += QStringLiteral("  ") + name;
    return cut(text);
}

QString itemDisplayText(Books &books, TProdEditType type, int seq, bool withName)
{
    if (seq == 0)
        return QString();
    ItemRef item;
    if (!readItem(books, type, seq, &item))
        return books.tr(QStringLiteral("Unknown"));
    return itemDisplayText(item, withName, books.arabic());
}

ItemLookup lookupItemText(Books &books, TProdEditType type, const QString &text, ItemRef *out, int *packageSeq)
{
    if (text.isEmpty() || !books.isOpen())
        return ItemLookup::NotFound;
    const QString table = tableOf(type);
    if (isProduct(type)) {
        const bool und = type == TProdEditType::petProdUnd;
        // The product code index leads with UndCons, so the same code can exist once among
        // finished products and once among those under construction.
        Cursor byCode(books.db(), table, kCodeIdx);
        if (byCode.open() && byCode.findKey({und, text})) {
            *out = itemFromCursor(byCode, type);
            return ItemLookup::Found;
        }
        Cursor byBar(books.db(), table, QStringLiteral("BarCodeIdx"));
        if (byBar.open() && byBar.findKey({text})) {
            // A barcode names one piece; it must be of the editor's kind.
            ItemRef r = itemFromCursor(byBar, type);
            if (r.UndCons == und) {
                *out = r;
                return ItemLookup::Found;
            }
        }
        // A package code typed in a product editor is not an item: only its Seq goes to
        // *packageSeq, and *out is left untouched.
        Cursor pack(books.db(), QStringLiteral("FilePack"), kCodeIdx);
        if (pack.open() && pack.findKey({text})) {
            if (packageSeq)
                *packageSeq = pack.asInt(kSeq);
            return ItemLookup::Package;
        }
        return ItemLookup::NotFound;
    }
    Cursor byCode(books.db(), table, kCodeIdx);
    if (byCode.open() && byCode.findKey({text})) {
        *out = itemFromCursor(byCode, type);
        return ItemLookup::Found;
    }
    if (type == TProdEditType::petDiamond) {
        // Diamond barcodes live in FileItemDetails. A hit counts as Found only when readItem can
        // still read the ItemSeq it points at.
        Cursor bar(books.db(), QStringLiteral("FileItemDetails"), QStringLiteral("BarIdx"));
        if (bar.open() && bar.findKey({text})
            && readItem(books, type, bar.asInt(QStringLiteral("ItemSeq")), out))
            return ItemLookup::Found;
    }
    return ItemLookup::NotFound;
}

int findStockInvoice(Books &books, TProdEditType type, int seq)
{
    if (seq <= 0 || !books.isOpen() || type == TProdEditType::petPackage)
        return 0;
    const int itemsType = type == TProdEditType::petGold ? 0 : type == TProdEditType::petDiamond ? 1 : 2;
    Cursor lines(books.db(), QStringLiteral("FileInvD"), QStringLiteral("ProdIdx"));
    if (!lines.open())
        return 0;
    // The range covers only this item's invoice lines, and the first line of kind 6 in ProdIdx
    // order wins.
    for (bool on = lines.setRange({itemsType, seq}, {itemsType, seq}); on && !lines.eof(); on = lines.next())
        if (lines.asInt(QStringLiteral("Kind")) == 6)
            return lines.asInt(QStringLiteral("InvSeq"));
    return 0;
}

bool lookupAccountText(Books &books, const QString &text, bool byCode, TAccRec *out)
{
    if (text.isEmpty() || !books.isOpen())
        return false;
    // When looking up by number, the whole text must convert to an integer, so "12a" fails before
    // any lookup. When looking up by code, the text is used as typed.
    QVariant key = text;
    if (!byCode) {
        bool ok = false;
        key = text.toInt(&ok);
        if (!ok)
            return false;
    }
    Cursor c(books.db(), QStringLiteral("FileAcc"), byCode ? kCodeIdx : QStringLiteral("NumIdx"));
    if (!c.open() || !c.findKey({key}))
        return false;
    const TAccRec acc = accountFromCursor(c);
    // For a user without the right, a private account is reported as not found, the same as a
    // missing one.
    if (!canSeeAccount(books, acc))
        return false;
    if (out)
        *out = acc;
    return true;
}

// ---- next-code proposal ---------------------------------------------------

QString incrementCode(const QString &code, int places)
{
    QString s = code;
    const qsizetype n = s.size();
    // k trailing nines carry into the character before them.
    for (int k = 0; k < places && k < n; ++k) {
        bool nines = true;
        for (int j = 1; j <= k; ++j)
            nines = nines && s[n - j] == QLatin1Char('9');
        if (!nines)
            break;
        const QChar c = s[n - 1 - k];
        if (isCountDigit(c)) {
            s[n - 1 - k] = QChar(c.unicode() + 1);
            for (int j = 1; j <= k; ++j)
                s[n - j] = QLatin1Char('0');
            return s;
        }
    }
    // Reached when a tail that is not all nines blocks the carry, the characters run out, or
    // places is used up: "A999", "1999" (with places 3) and "A19X" all come back unchanged.
    return code;
}

namespace {

// The last code in the cursor's index that begins with typed, else the
// greatest below it. keyPrefix: leading (integer or boolean) index values
// before the code.
bool lastCodeFrom(Cursor &c, const QVariantList &keyPrefix, const QString &typed, QString *code)
{
    if (!c.open())
        return false;
    QVariantList key = keyPrefix;
    key << typed;
    // The search key is the prefix values followed by the typed text, so within one UndCons scope
    // the cursor is placed by where the typed code would sort.
    bool on = c.findNearest(key);
    const IndexDef *index = c.def().index(c.indexName());
    // A record is in scope only while it shares every leading key value, compared as integers, so
    // a boolean UndCons true matches 1. Without an index definition nothing is in scope.
    auto inScope = [&] {
        for (int i = 0; i < keyPrefix.size(); ++i)
            if (!index || c.value(index->keys.value(i)).toInt() != keyPrefix[i].toInt())
                return false;
        return true;
    };
    bool any = false;
    QString last;
    // Walks forward over the run of codes that begin with typed, ignoring case, and keeps the last
    // one. When typed is empty every code in scope matches, so the last code in the scope is
    // taken.
    while (on && inScope() && c.asString(kCode).startsWith(typed, Qt::CaseInsensitive)) {
        any = true;
        last = c.asString(kCode);
        if (!c.next() || c.eof())
            break;
    }
    if (!any) {
        // Nothing begins with it: the record before the typed position.
        if (on ? !c.prior() || c.bof() : !c.hasRecord())
            return false;
        if (!inScope())
            return false;
        last = c.asString(kCode);
    }
    *code = last;
    return true;
}

} // namespace

CodeProposal proposeNextAccountCode(Books &books, const QString &typed)
{
    CodeProposal p;
    p.code = typed;
    if (!books.isOpen())
        return p;
    Cursor c(books.db(), QStringLiteral("FileAcc"), kCodeIdx);
    QString code;
    // With no starting code the proposal keeps the typed text, found stays false and number stays
    // 0.
    if (!lastCodeFrom(c, {}, typed, &code))
        return p;
    p.found = true;
    p.code = incrementCode(code, 3);
    // The account number is counted on the same way over three places, from the Num at the
    // cursor's current record; e.g. 1209 becomes 1210.
    const QString num = QString::number(c.asInt(QStringLiteral("Num")));
    p.number = incrementCode(num, 3).toInt();
    return p;
}

CodeProposal proposeNextItemCode(Books &books, TProdEditType type, const QString &typed)
{
    CodeProposal p;
    p.code = typed;
    if (!books.isOpen())
        return p;
    QVariantList prefix;
    // Product codes are searched within their own UndCons scope, which matches the leading field
    // of FilePrd's CodeIdx.
    if (isProduct(type))
        prefix << QVariant(type == TProdEditType::petProdUnd);
    Cursor c(books.db(), tableOf(type), kCodeIdx);
    QString code;
    if (!lastCodeFrom(c, prefix, typed, &code))
        return p;
    p.found = true;
    // Products count on four places, so "P0999" becomes "P1000"; three places would leave it
    // unchanged.
    p.code = incrementCode(code, isProduct(type) ? 4 : 3);
    return p;
}

// ---- the search -----------------------------------------------------------

InquirySource InquiryCriteria::sourceOf(TProdEditType type)
{
    switch (type) {
    case TProdEditType::petGold: return InquirySource::Gold;
    case TProdEditType::petDiamond: return InquirySource::Diamond;
    case TProdEditType::petProduct:
    case TProdEditType::petProdUnd: return InquirySource::Products;
    case TProdEditType::petPackage: return InquirySource::Packages;
    }
    // Values outside the enum fall back to Gold.
    return InquirySource::Gold;
}

InquiryScan::InquiryScan(Books &books, InquiryCriteria criteria)
    : m_books(books)
    , m_c(std::move(criteria))
{
    // Trimmed once here, so every filter below compares against the same texts.
    m_c.code = m_c.code.trimmed();
    m_c.name = m_c.name.trimmed();
    // Phases run in the order they are added. With sets, a product search lists packages first and
    // then products, each phase with its own cursor.
    if (m_c.source == InquirySource::Products && m_c.sets)
        m_phases << InquirySource::Packages;
    m_phases << m_c.source;

    // readRow drops the Seqs collected here. Users with the Private right skip the query and see
    // every account.
    if (m_c.source == InquirySource::Accounts && books.isOpen() && !books.hasRight(right::Private)) {
        // The mirror table does not carry the flag: one bound query for the few private ones.
        Database &db = books.db();
        QSqlQuery q(db.sql());
        q.prepare(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?")
                      .arg(db.quote(kSeq), db.quote(QStringLiteral("FileAcc")), db.quote(QStringLiteral("Private"))));
        q.addBindValue(1);
        if (q.exec())
            while (q.next())
                m_privateSeqs.insert(q.value(0).toInt(), 1);
    }
    // Descriptions are loaded only when a name is searched for, because readRow uses them only as
    // a third name. The map is keyed by ItemSeq, and a later detail row for the same item replaces
    // an earlier one.
    if (m_c.source == InquirySource::Diamond && !m_c.name.isEmpty() && books.isOpen()) {
        Cursor d(books.db(), QStringLiteral("FileItemDetails"), QStringLiteral("LinkIdx"));
        for (bool on = d.open() && d.first(); on && !d.eof(); on = d.next())
            m_descriptions.insert(d.asInt(QStringLiteral("ItemSeq")), d.asString(QStringLiteral("Description")));
    }
}

InquiryScan::~InquiryScan() = default;

bool InquiryScan::startPhase()
{
    // Each call drops the previous phase's cursor and prefix, then moves on. A phase whose table
    // does not open or has no record is skipped, and false means no phase is left.
    m_cursor.reset();
    m_prefix.clear();
    while (++m_phase < m_phases.size()) {
        const InquirySource src = m_phases[m_phase];
        // Only Packages and Products use the code prefix, both to position the cursor and to end
        // early. The other sources scan their whole index and filter through codePasses.
        const bool beginCode = m_c.codeWay == FindWay::BeginWith && !m_c.code.isEmpty();
        std::unique_ptr<Cursor> c;
        bool on = false;
        switch (src) {
        case InquirySource::Accounts: {
            // A chosen account type narrows the cursor to that type's range on TypeIdx; otherwise
            // the list follows number or code order.
            const bool typed = m_c.type >= 0;
            c = std::make_unique<Cursor>(m_books.db(), QStringLiteral("FileAccHlp"),
                                         typed ? QStringLiteral("TypeIdx")
                                               : (m_c.byNumber ? QStringLiteral("NumIdx") : kCodeIdx));
            if (!c->open())
                break;
            on = typed ? c->setRange({m_c.type}, {m_c.type}) : c->first();
            break;
        }
        case InquirySource::Gold:
        case InquirySource::Diamond:
            c = std::make_unique<Cursor>(m_books.db(),
                                         src == InquirySource::Gold ? QStringLiteral("FileGld") : QStringLiteral("FileDmd"),
                                         kCodeIdx);
            on = c->open() && c->first();
            break;
        case InquirySource::Packages:
            c = std::make_unique<Cursor>(m_books.db(), QStringLiteral("FilePack"), kCodeIdx);
            if (!c->open())
                break;
            if (beginCode) {
                m_prefix = m_c.code;
                on = c->findNearest({m_c.code});
            } else {
                on = c->first();
            }
            break;
        case InquirySource::Products: {
            // With the hide-sold option, an in-stock search on finished products uses QueryIdx and
            // adds true as a second scope value. Otherwise the code index is scoped by UndCons
            // alone.
            const bool sales = !m_c.undCons && m_c.stockFilter == stockfilter::InStock
                               && m_books.settings().block.option(OptionFlag::HideSoldItemsOnQuery);
            c = std::make_unique<Cursor>(m_books.db(), QStringLiteral("FileProdHlp"),
                                         sales ? QStringLiteral("QueryIdx") : kCodeIdx);
            if (!c->open())
                break;
            QVariantList scope{m_c.undCons};
            if (sales)
                scope << QVariant(true);
            if (!c->setRange(scope, scope))
                break;
            if (beginCode) {
                m_prefix = m_c.code;
                on = c->findNearest(scope + QVariantList{m_c.code});
            } else {
                on = c->first();
            }
            break;
        }
        }
        // m_atStart makes the next step read the record the cursor is already on before moving.
        if (on && !c->eof()) {
            m_cursor = std::move(c);
            m_atStart = true;
            return true;
        }
    }
    return false;
}

bool InquiryScan::codePasses(const QString &key) const
{
    // An empty code lets every record pass. BeginWith tests the start of the key and Contain tests
    // any position, both ignoring case.
    if (m_c.code.isEmpty())
        return true;
    return m_c.codeWay == FindWay::BeginWith ? key.startsWith(m_c.code, Qt::CaseInsensitive)
                                             : key.contains(m_c.code, Qt::CaseInsensitive);
}

bool InquiryScan::namePasses(const QStringList &names, const QString &joined) const
{
    if (m_c.name.isEmpty())
        return true;
    // BeginWith needs one name to start with the text. Contain searches the joined names, so a
    // match may span two names; e.g. name "Gold" and name2 "Ring" contain "dRi".
    if (m_c.nameWay == FindWay::BeginWith)
        return std::any_of(names.begin(), names.end(),
                           [this](const QString &n) { return n.startsWith(m_c.name, Qt::CaseInsensitive); });
    return joined.contains(m_c.name, Qt::CaseInsensitive);
}

bool InquiryScan::readRow(InquiryRow *row)
{
    const Cursor &c = *m_cursor;
    const InquirySource src = m_phases[m_phase];
    switch (src) {
    case InquirySource::Accounts: {
        const int seq = c.asInt(QStringLiteral("AccSeq"));
        // Accounts collected as private by the constructor are dropped here. For users with the
        // Private right that list is empty.
        if (m_privateSeqs.contains(seq))
            return false;
        const int kind = c.asInt(QStringLiteral("Kind"));
        // Kind Main maps to atMain and every other kind to atPartial; that bit is then checked
        // against the chosen kinds.
        const TAccTypes bit = kind == int(AccountKind::Main) ? atMain : atPartial;
        if (!m_c.kinds.testFlag(bit))
            return false;
        if (m_c.type >= 0 && c.asInt(QStringLiteral("Type")) != m_c.type)
            return false;
        // When byNumber is set, the key that is shown and matched is the account number as text;
        // otherwise it is the code.
        const QString key = m_c.byNumber ? QString::number(c.asInt(QStringLiteral("Num"))) : c.asString(kCode);
        const QString name = c.asString(kName), name2 = c.asString(kName2);
        if (!codePasses(key) || !namePasses({name, name2}, name + name2))
            return false;
        *row = InquiryRow{key, name.isEmpty() ? name2 : name, seq, false};
        return true;
    }
    case InquirySource::Gold:
    case InquirySource::Diamond: {
        if (!m_c.allowInactive && c.asBool(QStringLiteral("Inactive")))
            return false;
        const QString code = c.asString(kCode), name = c.asString(kName), name2 = c.asString(kName2);
        const int seq = c.asInt(kSeq);
        QStringList names{name, name2};
        QString joined = name + name2;
        // Diamond items also match on their detail description. Unlike the other sources, the
        // names are joined with spaces.
        if (src == InquirySource::Diamond) {
            const QString third = m_descriptions.value(seq);
            names << third;
            joined = name + QLatin1Char(' ') + name2 + QLatin1Char(' ') + third;
        }
        if (!codePasses(code) || !namePasses(names, joined))
            return false;
        *row = InquiryRow{code, name.isEmpty() ? name2 : name, seq, false};
        return true;
    }
    case InquirySource::Packages: {
        if (!m_c.allowInactive && c.asBool(QStringLiteral("Inactive")))
            return false;
        const QString code = c.asString(kCode), name = c.asString(QStringLiteral("Description"));
        if (!codePasses(code) || !namePasses({name}, name))
            return false;
        *row = InquiryRow{code, name, c.asInt(kSeq), true};
        return true;
    }
    case InquirySource::Products: {
        const int kind = c.asInt(QStringLiteral("Kind"));
        // Kind k must be in 0..4 and its bit 1<<k must be chosen; e.g. kind 1 tests pkbGold, and a
        // kind of 5 or -1 is dropped.
        if (kind < 0 || kind >= kProdKindCount || !m_c.prodKinds.testFlag(TProdKindBit(1u << kind)))
            return false;
        const bool hideSold = m_books.settings().block.option(OptionFlag::HideSoldItemsOnQuery);
        const bool closedOnly = m_books.settings().block.option(OptionFlag::ShowOnlyClosedItemsInPurchase);
        const int qty = c.asInt(QStringLiteral("CurQty"));
        const bool sold = c.asBool(QStringLiteral("Sold"));
        // InStock with the hide-sold option drops quantities of 0 or less. NotSold drops sold
        // pieces. OutOfStock with the closed-only option keeps only pieces with quantity 0 that
        // are both sold and deleted.
        if (m_c.stockFilter == stockfilter::InStock && hideSold && qty <= 0)
            return false;
        if (m_c.stockFilter == stockfilter::NotSold && sold)
            return false;
        if (m_c.stockFilter == stockfilter::OutOfStock && closedOnly
            && !(qty == 0 && sold && c.asBool(QStringLiteral("Deleted"))))
            return false;
        if (!m_c.allowInactive && c.asBool(QStringLiteral("InActive")))
            return false;
        if (c.asBool(QStringLiteral("UndCons")) != m_c.undCons)
            return false;
        const QString code = c.asString(kCode), name = c.asString(kName), name2 = c.asString(kName2);
        if (!codePasses(code) || !namePasses({name, name2}, name + name2))
            return false;
        *row = InquiryRow{code, name.isEmpty() ? name2 : name, c.asInt(QStringLiteral("ProdSeq")), false};
        return true;
    }
    }
    return false;
}

InquiryScan::Step InquiryScan::step(InquiryRow *row)
{
    // Once the scan is stopped, or the books are closed, every further step ends it.
    if (m_stopped || !m_books.isOpen())
        return Step::End;
    for (;;) {
        // No cursor means the current phase is finished or not yet started, so startPhase moves to
        // the next one.
        if (!m_cursor) {
            if (m_phase >= m_phases.size() || !startPhase())
                return Step::End;
        } else if (!m_atStart) {
            // A finished phase drops its cursor, and the loop starts the next phase within the
            // same step.
            if (!m_cursor->next() || m_cursor->eof()) {
                m_cursor.reset();
                continue;
            }
        }
        m_atStart = false;
        // On an index positioned by prefix, the first code that no longer begins with the prefix
        // ends the phase, since every later code sorts after it.
        if (!m_prefix.isEmpty() && !m_cursor->asString(kCode).startsWith(m_prefix, Qt::CaseInsensitive)) {
            m_cursor.reset(); // past the prefix in code order
            continue;
        }
        // Counts every record read, including those readRow rejects.
        ++m_examined;
        InquiryRow r;
        if (readRow(&r)) {
            if (row)
                *row = r;
            return Step::Row;
        }
        // A rejected record still ends the step, so the caller gets control back after every
        // record.
        return Step::Skipped;
    }
}

QVector<InquiryRow> runInquiry(Books &books, const InquiryCriteria &criteria, const std::function<bool()> &keepGoing)
{
    QVector<InquiryRow> rows;
    InquiryScan scan(books, criteria);
    for (;;) {
        InquiryRow row;
        // End comes when the phases run out or after stop. keepGoing returning false stops the
        // scan, and the next step then returns End.
        const InquiryScan::Step s = scan.step(&row);
        if (s == InquiryScan::Step::End)
            break;
        if (s == InquiryScan::Step::Row)
            rows << row;
        if (keepGoing && !keepGoing())
            scan.stop();
    }
    return rows;
}

void sortInquiryRows(QVector<InquiryRow> &rows)
{
    // stable_sort keeps rows that compare equal in scan order.
    std::stable_sort(rows.begin(), rows.end(), [](const InquiryRow &a, const InquiryRow &b) {
        if (a.package != b.package)
            return a.package; // packages first, as the scan lists them
        bool na = false, nb = false;
        // Keys compare as numbers only when both parse as whole numbers, so "9" sorts before "10".
        // A mixed pair, or two equal numbers, falls through to the case-insensitive text compare
        // and then to the name.
        const qlonglong x = a.key.toLongLong(&na), y = b.key.toLongLong(&nb);
        if (na && nb && x != y)
            return x < y; // account numbers in number order
        const int k = QString::compare(a.key, b.key, Qt::CaseInsensitive);
        return k != 0 ? k < 0 : QString::compare(a.name, b.name, Qt::CaseInsensitive) < 0;
    });
}

} // namespace orv
