/*
 * Exports one invoice into an archive and imports such an archive as a new invoice of these books.
 * The archive holds a SQLite file of seven exchange tables: the invoice, plus the gold cards,
 * items, products, stones and accounts its lines refer to. On export, ExchangeWriter writes each
 * record once per table, keyed by Seq, and pulls in the records that a line depends on. Import
 * reads and checks the whole file into ExchangeContent first. Then, inside one PostingUnit, it
 * writes the header, maps each line's item to a local Seq through ItemMatcher, saves the lines,
 * posts the entry and appends the audit row.
 */
#include "InvoiceExchange.h"

#include "Backup.h"
#include "invoices/Invoice.h"
#include "posting/AccountBalances.h"
#include "posting/Entries.h"
#include "posting/Posting.h"
#include "posting/PostingAudit.h"
#include "posting/ProductCost.h"
#include "posting/StockCardStore.h"
#include "posting/StockCards.h"
#include "shell/Books.h"
#include "shell/ClosedBooks.h"
#include "shell/Rights.h"
#include "shell/StartUp.h"
#include "store/Cursor.h"
#include "store/Database.h"
#include "store/Prompt.h"
#include "store/Schema.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QTemporaryDir>

#include <algorithm>
#include <map>

namespace orv {

namespace {

// The right that both ExportInvoice and ImportInvoice require before anything else is done.
constexpr int kExportImportRight = 118;

// Names of the exchange tables in the file; exchange::tables lists the same seven.
const QString kPrd = QStringLiteral("FilePrd");
const QString kDmd = QStringLiteral("FileDmd");
const QString kGld = QStringLiteral("FileGld");
const QString kPrdDmd = QStringLiteral("FilePrdDmd");
const QString kAcc = QStringLiteral("FileAcc");
const QString kInvH = QStringLiteral("FileInvH");
const QString kInvD = QStringLiteral("FileInvD");

// Builds a QStringList from C string literals so the field lists below can be written as plain
// brace lists.
QStringList names(std::initializer_list<const char *> list)
{
    QStringList out;
    for (const char *n : list)
        out << QLatin1String(n);
    return out;
}

// The fields each table of the file carries; the others stay empty.
const QStringList &headFields()
{
    static const QStringList f = names(
        {"Kind",     "Num",      "Date",        "AccSeq",      "AccName",   "Cur",       "Rate",       "PriceGrp",
         "PayType",  "Remarks",  "GoldEntry",   "ItemsType",   "ItemsType2", "Carat",    "Rate2",      "Store",
         "PayAmount", "RAmount", "Amount",      "Discount",    "Net",       "GDis_Amount", "WDis_Amount", "WageTotal",
         "GoldTotal", "Seq"});
    return f;
}
// Invoice line fields. ProdSeq carries the exported Seq of the gold card, item or product, which
// import maps to a local Seq.
const QStringList &lineFields()
{
    static const QStringList f =
        names({"Kind",     "Num",     "Date",   "AccSeq",    "InvAcc",  "Cur",   "Rate",     "InvSeq",
               "AType",    "ProdSeq", "Qty",    "Weight",    "Price",   "Remarks", "GramPrice", "TotWage",
               "WageType", "Store",   "ToStore", "CostWage", "Seq"});
    return f;
}
// Gold card fields. Supplier is an account Seq, so ExchangeWriter::gold also exports the
// supplier's account chain.
const QStringList &goldFields()
{
    static const QStringList f = names({"Code", "Karat", "Price", "Name", "Name2", "Remarks", "Inactive", "aType",
                                        "WageType", "GramCostWage", "GramSaleWage", "Supplier", "Seq"});
    return f;
}
// Item fields; stones refer to these records through DiamSeq.
const QStringList &itemFields()
{
    static const QStringList f =
        names({"Code", "Price", "SetPrice", "Name", "Name2", "Type", "Remarks", "Inactive", "Stone", "Seq"});
    return f;
}
// Product fields. The function-local static is built once, on first use, and shared by every
// export.
const QStringList &productFields()
{
    static const QStringList f = names(
        {"Seq",          "Code",          "Type",          "Kind",        "Name",        "Name2",       "Remarks",
         "SetterSeq",    "BarCode",       "Ref",           "SN",          "Weight",      "RealWeight",  "Price",
         "Carat",        "DiamTotal",     "OldProd",       "UndCons",     "Multi",       "WageType",    "Weight2",
         "GoldLoss2",    "GoldPrice2",    "CostCur",       "WatchBrand",  "Settings",    "Handcraft",   "Polish",
         "Others",       "Tax",           "Deleted",       "DelType",     "DeleteDate",  "DelName",     "Sold",
         "Cust",         "CustName",      "Date",          "SoldPrice",   "SoldLock",    "SoldCur",     "SoldRate",
         "StonePrice",   "SetGemsDate",   "SetGemsRemarks", "SetGemsPosted", "SetGemsEntry", "SetGemsCur",
         "SetGemsRate",  "SetGemsWeight", "SetGemsStore",  "GHOldWeight", "InputDate",   "GHDate",      "GHGoldLess",
         "GHRemarks",    "GHWorkerSeq",   "GHPosted",      "GHQty",       "GHCur",       "GHRate",      "GHEntry",
         "GHCrEntry",    "GHStore",       "PriceType",     "Cost",        "Retail",      "CostType",    "RCost",
         "ReadOnly",     "Inactive"});
    return f;
}
// Stone line fields. ProdSeq ties each stone to its product, and readContent groups stones by that
// value.
const QStringList &stoneFields()
{
    static const QStringList f =
        names({"ProdSeq", "DiamSeq", "SetPrice", "Price", "Cost", "Weight", "Qty", "OldWeight", "OldQty",
               "BrokWeight", "BrokQty", "BrokenWeight", "BrokenQty", "Setter", "Calc", "Posted", "Date", "Broken",
               "OldDiam", "Seq"});
    return f;
}
// Account fields. Father is followed by accountChain so that every parent of an exported account
// is exported too.
const QStringList &accountFields()
{
    static const QStringList f =
        names({"Seq",     "Code",  "Num", "Kind",    "Father",  "Name",     "Name2", "Type",  "PostTo", "Cur",  "Tel",
               "Tel2",    "Fax",   "Email", "Address", "Size",  "Remarks", "Inactive", "Carat", "Title", "Suffix"});
    return f;
}

// Shows the translated text, plus the detail after a space when one is given. It always returns
// false, so callers can write "return say(...)".
bool say(Books &books, const char *text, const QString &detail = QString())
{
    QString shown = books.tr(QLatin1String(text));
    if (!detail.isEmpty())
        shown += QLatin1Char(' ') + detail;
    books.prompt().error(shown);
    return false;
}

// Opens or creates a plain SQLite file with the given mode; both the exchange file and its
// read-back go through here.
bool openFile(Database &db, const QString &file, OpenMode mode, QString *error)
{
    ConnectionInfo info;
    info.backend = Backend::SQLite;
    info.sqliteFile = file;
    return db.open(info, mode, error);
}

// ---- export ----------------------------------------------------------------------------------

// The exchange tables being filled; each record once, by its Seq.
class ExchangeWriter {
public:
    ExchangeWriter(Books &books, Database &db)
        : m_books(books)
        , m_db(db)
    {
    }

    // Writes one record into the table, copying only the listed fields through the record's
    // binding. A Seq already written to that table returns true without writing again, so a gold
    // card used by five lines is stored once. The Seq is marked only after the post succeeds, and
    // any cursor error is kept for error().
    template <typename R>
    bool put(const QString &table, const R &rec, const QStringList &fields)
    {
        if (m_written[table].contains(rec.Seq))
            return true;
        Cursor c(m_db, table);
        if (!c.open() || !c.insert())
            return fail(c.lastError());
        const RecordBinding<R> &b = bindingOf<R>();
        for (const QString &f : fields)
            if (!c.setValue(f, b.value(rec, f)))
                return fail(c.lastError());
        if (!c.post())
            return fail(c.lastError());
        m_written[table].insert(rec.Seq);
        return true;
    }

    // An account and every father above it.
    bool accountChain(int seq)
    {
        // Walks up through Father until it reaches seq 0 or below, an account already written, or
        // 1000 steps. The last limit ends the loop even if the Father links form a cycle.
        for (int guard = 0; seq > 0 && !m_written[kAcc].contains(seq) && guard < 1000; ++guard) {
            TAccRec a;
            // An account that no longer exists is left out: the cards keep
            // its number as they do here.
            if (!ReadAccount(m_books, seq, &a))
                return true;
            if (!put(kAcc, a, accountFields()))
                return false;
            seq = a.Father;
        }
        return true;
    }

    // Exports an item; false when the item cannot be read or written.
    bool item(int seq)
    {
        TDiamondRec d;
        return ReadDiamond(m_books, seq, &d) && put(kDmd, d, itemFields());
    }

    // Exports a gold card and then its supplier's account chain. A failed read of the card stops
    // the export.
    bool gold(int seq)
    {
        TGoldRec g;
        return ReadGold(m_books, seq, &g) && put(kGld, g, goldFields()) && accountChain(g.Supplier);
    }

    // Exports a product, its accounts, its stones and the stones' items. Weight is stored the way
    // import reads it back. A diamond product with GoldWeight 10 and GHGoldLess 1.05 is written
    // with GHOldWeight 10 and Weight 10.5, and import takes GoldWeight from GHOldWeight (10). Any
    // other kind writes GoldWeight as Weight.
    bool product(int seq)
    {
        if (m_written[kPrd].contains(seq))
            return true;
        TProdRec p;
        if (!ReadProduct(m_books, &p, seq))
            return false;
        // Watches go out with Type 0.
        if (p.isKind(TProdKind::pkWatch))
            p.Type = 0;
        if (p.isKind(TProdKind::pkDiamond)) {
            p.GHOldWeight = p.GoldWeight;
            p.Weight = p.GoldWeight * p.GHGoldLess;
        } else {
            p.Weight = p.GoldWeight;
        }
        if (!put(kPrd, p, productFields()) || !accountChain(p.SetterSeq) || !accountChain(p.Cust)
            || !accountChain(p.GHWorkerSeq))
            return false;
        for (TProdDmdRec s : ReadProductStones(m_books, seq)) {
            // Only the record copy s is changed; Calc is written as the opposite of OldDiam.
            s.Calc = !s.OldDiam;
            if (!item(s.DiamSeq) || !put(kPrdDmd, s, stoneFields()) || !accountChain(s.Setter))
                return false;
        }
        return true;
    }

    // The cursor error of the last failed put, empty when none has failed.
    const QString &error() const { return m_error; }

private:
    bool fail(const QString &why)
    {
        m_error = why;
        return false;
    }

    Books &m_books;
    Database &m_db;
    // Seqs already written, per table name; put and accountChain both consult it.
    std::map<QString, QSet<int>> m_written;
    QString m_error;
};

// Creates every exchange table from its TableDef inside one transaction. A missing definition or a
// non-zero createTable result rolls back and returns false, leaving error as the callee set it.
bool createTables(Database &db, QString *error)
{
    if (!db.startTransaction(error))
        return false;
    for (const QString &t : exchange::tables()) {
        const TableDef *def = tableDef(t);
        if (!def || db.createTable(*def, error) != 0) {
            db.rollback();
            return false;
        }
    }
    return db.commit(error);
}

// ---- import ----------------------------------------------------------------------------------

// The records of an exchange file, by their exported Seq.
struct ExchangeContent {
    TInvHeadRec head;
    QVector<TInvLineRec> lines; // stored order
    QHash<int, TGoldRec> golds;
    QHash<int, TDiamondRec> items;
    QHash<int, TProdRec> products;
    // Stones keyed by the exported product Seq, each product's list in Seq order.
    QHash<int, QVector<TProdDmdRec>> stones; // by exported product
};

// Reads every row of the table through its binding and sorts by Seq. Invoice lines therefore keep
// their stored order, whatever order the cursor returns.
template <typename R>
bool readAll(Database &db, const QString &table, QVector<R> *out, QString *error)
{
    Cursor c(db, table);
    if (!c.open()) {
        *error = c.lastError();
        return false;
    }
    const RecordBinding<R> &b = bindingOf<R>();
    for (bool on = c.first(); on; on = c.next())
        out->append(b.read(c));
    std::sort(out->begin(), out->end(), [](const R &x, const R &y) { return x.Seq < y.Seq; });
    return true;
}

// Like readAll, but keyed by Seq; if Seqs repeat, the later row wins.
template <typename R>
bool readByKey(Database &db, const QString &table, QHash<int, R> *out, QString *error)
{
    QVector<R> all;
    if (!readAll(db, table, &all, error))
        return false;
    for (const R &r : all)
        out->insert(r.Seq, r);
    return true;
}

// Loads and checks an exchange file. All seven tables must exist, and the file must hold exactly
// one header whose Kind lies in 0 to kInvoiceKindCount - 1. There may be at most twice
// kMaxInvoiceLines lines, which leaves room for both sides of a replace invoice. Each failure sets
// error and returns false.
bool readContent(const QString &file, ExchangeContent *out, QString *error)
{
    Database db;
    if (!openFile(db, file, OpenMode::ReadOnly, error))
        return false;
    for (const QString &t : exchange::tables())
        if (!db.tableExists(t)) {
            *error = QStringLiteral("The table %1 is missing").arg(t);
            return false;
        }
    QVector<TInvHeadRec> heads;
    QVector<TProdDmdRec> stones;
    if (!readAll(db, kInvH, &heads, error) || !readAll(db, kInvD, &out->lines, error)
        || !readByKey(db, kGld, &out->golds, error) || !readByKey(db, kDmd, &out->items, error)
        || !readByKey(db, kPrd, &out->products, error) || !readAll(db, kPrdDmd, &stones, error))
        return false;
    if (heads.size() != 1) {
        *error = QStringLiteral("It holds %1 invoices, not one").arg(heads.size());
        return false;
    }
    out->head = heads.first();
    if (out->head.Kind < 0 || out->head.Kind >= kInvoiceKindCount || out->lines.size() > 2 * kMaxInvoiceLines) {
        *error = QStringLiteral("The invoice is not one this program writes");
        return false;
    }
    // Groups stones by product; since readAll sorted them, each group stays in Seq order.
    for (const TProdDmdRec &s : stones)
        out->stones[s.ProdSeq].append(s);
    return true;
}

// Finds or creates here the items of the file, by code; each once.
class ItemMatcher {
public:
    // The matcher keeps references to books and content, so both must outlive it.
    ItemMatcher(Books &books, const ExchangeContent &content)
        : m_books(books)
        , m_content(content)
    {
    }

    // The local Seq of the line's item; 0 when it cannot be found or made.
    int local(int aType, int exported)
    {
        // Product kinds share slot 2; gold and diamond use the slot given by aType. A found Seq is
        // cached so a repeated exported Seq resolves without a second search or a second created
        // record. A result of 0 is not cached.
        QHash<int, int> &done = m_done[isProductItems(aType) ? 2 : aType];
        if (const auto it = done.constFind(exported); it != done.constEnd())
            return it.value();
        int seq = 0;
        if (aType == int(InvItemsType::Gold))
            seq = gold(exported);
        else if (aType == int(InvItemsType::Diamond))
            seq = item(exported);
        else if (isProductItems(aType))
            seq = product(exported);
        if (seq != 0)
            done.insert(exported, seq);
        return seq;
    }

private:
    // Looks the key up through the CodeIdx index of the books' table and returns its Seq, or 0
    // when the table cannot be opened or the key is absent.
    int find(const QString &table, const QVariantList &key)
    {
        Cursor c(m_books.db(), table, QStringLiteral("CodeIdx"));
        return c.open() && c.findKey(key) ? c.asInt(QStringLiteral("Seq")) : 0;
    }

    // A gold card with the same Code here is reused as it stands. Otherwise a new card is saved
    // with only the descriptive and price fields of the file, and its Seq comes from SaveGold.
    // Supplier is copied as the exported number.
    int gold(int exported)
    {
        const auto it = m_content.golds.constFind(exported);
        if (it == m_content.golds.constEnd())
            return 0;
        if (const int seq = find(kGld, {it->Code}))
            return seq;
        const TGoldRec &x = *it;
        TGoldRec g;
        g.Code = x.Code;
        g.aType = x.aType;
        g.WageType = x.WageType;
        g.Karat = x.Karat;
        g.Price = x.Price;
        g.Name = x.Name;
        g.Name2 = x.Name2;
        g.Remarks = x.Remarks;
        g.GramCostWage = x.GramCostWage;
        g.GramSaleWage = x.GramSaleWage;
        g.Supplier = x.Supplier;
        g.CostCur = x.CostCur;
        return SaveGold(m_books, g, 0, false) ? g.Seq : 0;
    }

    // Items are cached in m_done[1] here as well, because stones of several products can name the
    // same item before local() caches it.
    int item(int exported)
    {
        if (const auto done = m_done[1].constFind(exported); done != m_done[1].constEnd())
            return done.value();
        const auto it = m_content.items.constFind(exported);
        if (it == m_content.items.constEnd())
            return 0;
        int seq = find(kDmd, {it->Code});
        if (seq == 0) {
            const TDiamondRec &x = *it;
            TDiamondRec d;
            d.Code = x.Code;
            d.Price = x.Price;
            d.SetPrice = x.SetPrice;
            d.Name = x.Name;
            d.Name2 = x.Name2;
            d.Type = x.Type;
            d.Remarks = x.Remarks;
            d.Stone = x.Stone;
            if (SaveDiamond(m_books, d, 0, false))
                seq = d.Seq;
        }
        if (seq != 0)
            m_done[1].insert(exported, seq);
        return seq;
    }

    // A product is matched by the pair UndCons and Code. When it is not found, the file's record
    // is saved with its sale, package, workshop and customer fields cleared, and then its stones
    // are written with locally matched items.
    int product(int exported)
    {
        const auto it = m_content.products.constFind(exported);
        if (it == m_content.products.constEnd())
            return 0;
        const TProdRec &x = *it;
        if (const int seq = find(kPrd, {x.UndCons, x.Code}))
            return seq;
        TProdRec p = x;
        // What the product is here: no sale, no workshop entries, no
        // package, in stock and not deleted.
        p.GoldWeight = x.isKind(TProdKind::pkDiamond) ? x.GHOldWeight : x.Weight;
        p.SetterSeq = 0;
        p.PackSeq = 0;
        p.GHWorkerSeq = 0;
        p.SetGemsEntry = 0;
        p.SetGemsStore = 0;
        p.GHEntry = 0;
        p.GHCrEntry = false;
        p.Multi = false;
        p.Sold = true;
        p.Deleted = true;
        p.DelType = 0;
        p.DeleteDate = 0;
        p.DelName.clear();
        p.Cust = 0;
        p.CustName.clear();
        p.Date = 0;
        p.SoldPrice = 0;
        p.SoldLock = false;
        p.SoldCur = 0;
        p.SoldRate = 0;
        p.StonePrice = 0;
        p.InvQty = 0;
        p.Stones.clear();
        if (!SaveProduct(m_books, p, 0, false, false))
            return 0;
        // Stones come back with Calc false and OldDiam true, whatever the file says. If any
        // stone's item cannot be matched, the result is 0.
        QVector<TProdDmdRec> lines;
        for (const TProdDmdRec &s : m_content.stones.value(exported)) {
            TProdDmdRec l;
            if ((l.DiamSeq = item(s.DiamSeq)) == 0)
                return 0;
            l.SetPrice = s.SetPrice;
            l.Price = s.Price;
            l.Cost = s.Cost;
            l.Weight = s.Weight;
            l.Qty = s.Qty;
            l.OldWeight = s.OldWeight;
            l.OldQty = s.OldQty;
            l.BrokWeight = s.BrokWeight;
            l.BrokQty = s.BrokQty;
            l.BrokenWeight = s.BrokenWeight;
            l.BrokenQty = s.BrokenQty;
            l.Posted = s.Posted;
            l.Date = s.Date;
            l.Broken = s.Broken;
            l.Calc = false;
            l.OldDiam = true;
            lines << l;
        }
        return lines.isEmpty() || WriteProductStones(m_books, p.Seq, lines) ? p.Seq : 0;
    }

    Books &m_books;
    const ExchangeContent &m_content;
    // Exported Seq to local Seq, per slot: 0 gold, 1 item, 2 product.
    QHash<int, int> m_done[3]; // gold, item, product: exported Seq -> local Seq
};

// The new header: what the file says, under this folder's kind, number,
// account, currency, entry and the kind's accounts of these settings.
TInvHeadRec importedHead(Books &books, const TInvHeadRec &x, const ImportChoice &choice)
{
    TInvHeadRec h;
    // A negative choice.kind keeps the file's kind. SetNewInvoiceDefaults runs once Kind, Date,
    // ItemsType and Cur are set, and the fields copied after it override whatever it filled.
    // ImportInvoice reads a Num of 0 afterwards as numbers used up.
    h.Kind = choice.kind < 0 ? x.Kind : choice.kind;
    h.Date = x.Date;
    h.ItemsType = x.ItemsType;
    h.Cur = choice.cur;
    SetNewInvoiceDefaults(books, h);
    h.AccName = x.AccName;
    h.PriceGrp = x.PriceGrp;
    h.PayType = x.PayType;
    h.Remarks = x.Remarks;
    h.GoldEntry = x.GoldEntry;
    h.ItemsType2 = x.ItemsType2;
    h.Carat = x.Carat;
    h.Rate2 = x.Rate2;
    h.Store = x.Store;
    h.RAmount = x.RAmount;
    h.Amount = x.Amount;
    h.Discount = x.Discount;
    h.Net = x.Net;
    h.GDis_Amount = x.GDis_Amount;
    h.WDis_Amount = x.WDis_Amount;
    h.WageTotal = x.WageTotal;
    h.GoldTotal = x.GoldTotal;
    // Account and currency always come from the choice. Currency 0 gets rate 1; any other keeps
    // the file's rate. Nothing counts as paid yet.
    h.AccSeq = choice.accSeq;
    h.Rate = choice.cur == 0 ? 1 : x.Rate;
    h.PayAmount = 0;
    return h;
}

// Maps one exported line to this invoice's kind and currency.
TInvLineRec importedLine(const TInvHeadRec &head, const TInvHeadRec &exportedHead, const TInvLineRec &x)
{
    TInvLineRec l;
    // A replace invoice keeps its taken-back side; its given lines are sales.
    const bool takenBack = exportedHead.Kind == int(InvoiceKind::Replace) && x.Kind == int(InvoiceKind::Purchase);
    // A replace header puts each line on one side: lines that were Purchase lines of an exported
    // replace stay Purchase, and all others become Sales. Any other header gives every line its
    // own kind.
    if (head.Kind == int(InvoiceKind::Replace))
        l.Kind = takenBack ? int(InvoiceKind::Purchase) : int(InvoiceKind::Sales);
    else
        l.Kind = head.Kind;
    l.AType = x.AType;
    l.Qty = x.Qty;
    l.Weight = x.Weight;
    l.Remarks = x.Remarks;
    l.WageType = x.WageType;
    l.Store = x.Store;
    l.ToStore = x.ToStore;
    // For currency 0, amounts are multiplied by the line's rate: price 100 at rate 3.75 becomes
    // 375. For any other currency they are copied unchanged.
    const double k = head.Cur == 0 ? x.Rate : 1;
    l.Price = x.Price * k;
    l.GramPrice = x.GramPrice * k;
    l.TotWage = x.TotWage * k;
    l.CostWage = x.CostWage * k;
    return l;
}

} // namespace

// Order used to create the tables, to check that they exist, and to list row counts in the
// manifest.
const QStringList &exchange::tables()
{
    static const QStringList t = {kPrd, kDmd, kGld, kPrdDmd, kAcc, kInvH, kInvD};
    return t;
}

// Export steps: check rights and target, read the invoice, build the tables file in a temporary
// directory in one transaction, then pack it with its manifest into the target archive. Every
// failure shows its message and then the export-failed text.
bool ExportInvoice(Books &books, int kind, int num, const QString &target, const ExchangeProgress &progress)
{
    // Shows text (when given) with its detail, then the general failure, and returns false.
    auto failed = [&](const char *text, const QString &detail = QString()) {
        if (text)
            say(books, text, detail);
        return say(books, kExportFailedText);
    };
    if (!requireRight(books, kExportImportRight))
        return false;
    if (target.trimmed().isEmpty())
        return say(books, kChooseFileText);
    const int seq = FindInvoice(books, kind, num);
    TInvHeadRec head;
    if (seq == 0 || !ReadInvoiceHeader(books, seq, &head))
        return failed(kInvoiceNotExistText);
    const QFileInfo targetInfo(target);
    if (!targetInfo.absoluteDir().exists())
        return failed(kExportArchiveText, QDir::toNativeSeparators(targetInfo.absolutePath()));

    // The temporary directory, with the tables file inside it, is removed when work goes out of
    // scope.
    QTemporaryDir work;
    QString error;
    if (!work.isValid())
        return failed(kExportArchiveText, work.errorString());
    const QString file = work.filePath(QLatin1String(backup::kTablesEntry));
    BackupManifest m;
    {
        Database db;
        if (!openFile(db, file, OpenMode::Create, &error) || !createTables(db, &error)
            || !db.startTransaction(&error))
            return failed(kExportArchiveText, error);
        ExchangeWriter w(books, db);
        if (!w.put(kInvH, head, headFields()))
            return failed(kExchangeRecordText, w.error());
        // Every stored line, the taken-back side of a replace included.
        const QVector<TInvLineRec> lines = ReadInvoiceLines(books, head);
        // Progress gets the 1-based line number and the total: for 4 lines, 1/4 through 4/4.
        for (int i = 0; i < lines.size(); ++i) {
            if (progress)
                progress(i + 1, int(lines.size()));
            const TInvLineRec &l = lines[i];
            bool ok = true;
            // Each line's item goes in before the line, so the file never holds a line whose item
            // is absent.
            if (l.AType == int(InvItemsType::Gold))
                ok = w.gold(l.ProdSeq);
            else if (l.AType == int(InvItemsType::Diamond))
                ok = w.item(l.ProdSeq);
            else if (isProductItems(l.AType))
                ok = w.product(l.ProdSeq);
            if (!ok || !w.put(kInvD, l, lineFields()))
                return failed(kExchangeRecordText, w.error());
        }
        if (!db.commit(&error))
            return failed(kExportArchiveText, error);
        // Row counts are read after commit, so the manifest lists what the file holds.
        for (const QString &t : exchange::tables())
            m.tables.append({t, db.rowCount(t)});
    }
    m.version = QLatin1String(kProgramVersion);
    m.created = QDateTime::currentDateTimeUtc();
    m.backend = books.db().backend() == Backend::PostgreSQL ? QStringLiteral("PostgreSQL") : QStringLiteral("SQLite");
    m.content = QLatin1String(exchange::kContent);
    if (!WriteTablesArchive(file, target, m, zip::Secret(), {}, &error))
        return failed(kExportArchiveText, error);
    return true;
}

// Import steps: check rights, the kind choice and the archive; read and check the whole file; then
// write everything through one PostingUnit and commit it together with the audit row. On success,
// stored receives the new header.
bool ImportInvoice(Books &books, const QString &archive, const ImportChoice &choice, TInvHeadRec *stored,
                   const ExchangeProgress &progress)
{
    auto failed = [&](const char *text, const QString &detail = QString()) {
        if (text)
            say(books, text, detail);
        return say(books, kImportFailedText);
    };
    if (!requireRight(books, kExportImportRight) || !requireRight(books, right::addOf(right::NewInvoice)))
        return false;
    if (archive.trimmed().isEmpty())
        return say(books, kChooseFileText);
    // -1 means keep the file's kind; anything else must be a valid kind.
    if (choice.kind < -1 || choice.kind >= kInvoiceKindCount)
        return failed(nullptr);

    // The file is checked whole before anything is written here.
    RestoreSource source;
    TablesArchiveKind kind;
    kind.content = QLatin1String(exchange::kContent);
    kind.maxTablesBytes = exchange::kMaxTablesBytes;
    kind.notOursText = kNotExchangeFileText;
    // source.open checks the archive against the exchange content name and the size limit; on
    // failure only the import-failed text follows.
    if (!source.open(books.prompt(), archive, zip::Secret(), {}, kind))
        return failed(nullptr);
    ExchangeContent content;
    QString error;
    if (!readContent(source.tablesFile(), &content, &error))
        return failed(kDamagedBackupText, error);

    PostingUnit unit(books);
    // If the unit cannot start, false is returned with no further message.
    if (unit.begin() != SaveStart::Started)
        return false;
    TInvHeadRec head = importedHead(books, content.head, choice);
    if (head.Num == 0) {
        books.prompt().error(numbersUsedUpText(books, QStringLiteral("Invoices")));
        return failed(nullptr);
    }
    if (!CheckBooksOpen(books, head.Date))
        return failed(nullptr);
    if (const QString problem = CheckInvoiceHeader(books, head); !problem.isEmpty()) {
        books.prompt().error(books.tr(problem));
        return failed(nullptr);
    }
    // Only kinds that carry an entry get a new entry number. A number of 0 means none could be
    // taken, and the import stops.
    if (InvoiceHasEntry(head.Kind) && (head.Entry = NewEntryNumber(books)) == 0)
        return failed(nullptr);
    int seq = 0;
    if (!WriteInvoiceHeader(unit, head, false, seq))
        return failed(kExchangeRecordText);
    // Lines are saved under the new header's Seq.
    head.Seq = seq;

    ItemMatcher items(books, content);
    for (int i = 0; i < content.lines.size(); ++i) {
        if (progress)
            progress(i + 1, int(content.lines.size()));
        const TInvLineRec &x = content.lines[i];
        TInvLineRec l = importedLine(head, content.head, x);
        // An item that cannot be matched or made leaves ProdSeq at 0, which ends the import with
        // the line number and exported Seq in the message.
        if ((l.ProdSeq = items.local(x.AType, x.ProdSeq)) != 0) {
            // Derived as the invoice save derives them; the gram price stays as given.
            const double gramPrice = l.GramPrice;
            DeriveInvoiceLine(books, head, l);
            l.GramPrice = gramPrice;
        }
        if (l.ProdSeq == 0 || !SaveInvoiceLine(unit, l, head.Seq, true))
            return failed(kExchangeRecordText, QStringLiteral("%1 %2").arg(i + 1).arg(x.ProdSeq));
    }
    // The entry is posted only after every line is saved, so it covers all of them.
    if (!PostInvoiceEntry(unit, head))
        return failed(nullptr);
    // The audit row records the new kind and number, with the archive's file name, the exported
    // kind and number, and the count of lines.
    const AuditChange trail{AuditAction::Save, QLatin1String(audit::kInvoice),
                            InvoiceKindName(head.Kind) + QLatin1Char(' ') + QString::number(head.Num),
                            QStringLiteral("Imported from %1: %2 %3, %4 lines")
                                .arg(QFileInfo(archive).fileName(), InvoiceKindName(content.head.Kind))
                                .arg(content.head.Num)
                                .arg(content.lines.size())};
    // The audit row and the commit are the last steps; stored is written only after the commit
    // succeeds.
    if (!AppendAudit(unit, trail) || !unit.commit())
        return false;
    if (stored)
        *stored = head;
    return true;
}

} // namespace orv
