/*
 * Turns a JSON document of `post` into a gold, item or product card and saves it.
 * postStockDocument picks the poster by the "document" member. Each poster reads Code and looks
 * the card up by that code in its table's code index. It starts from the stored record when one
 * exists, or from a fresh one otherwise. Members then checks that the document names only known,
 * writable members and copies each non-null one into the record, checking ranges and references.
 * The poster adds carat and currency checks, stores the card and prints a one-line JSON result.
 * Every check of the document runs before the store call, so a refused document writes nothing.
 */
#include "CliStock.h"
#include "CliIo.h"

#include "accounts/AccountSave.h"
#include "posting/AccountBalances.h"
#include "posting/Numbers.h"
#include "posting/ProductCost.h"
#include "posting/StockCardStore.h"
#include "posting/StockCards.h"
#include "shell/Books.h"
#include "store/ConstantsBlock.h"
#include "store/Cursor.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <cmath>
#include <limits>
#include <variant>

namespace orv::cli {

namespace {

// Bounds of a qint32 held as qint64, so Whole's comparisons and its message can carry the full int
// range. They are also Whole's default bounds, so a Whole given without bounds accepts any int.
constexpr qint64 kIntMin = std::numeric_limits<qint32>::min();
constexpr qint64 kIntMax = std::numeric_limits<qint32>::max();

// One member of a document and the record field it fills.
struct Text {
    QString *field;
    // A JSON string of at most maxChars characters, counted by QString::size in UTF-16 units.
    int maxChars;
};
struct Whole {
    int *field;
    // A JSON number with no fraction, from lo to hi inclusive, stored as int.
    qint64 lo = kIntMin, hi = kIntMax;
};
struct Number {
    // Any finite JSON number.
    double *field;
};
struct Flag {
    bool *field;
};
struct AccountRef { // an account by Seq (a number) or code (a text)
    // 0 or an empty code clears the field; a nonzero Seq or a non-empty code must name an existing
    // account.
    int *field;
};
struct PackageRef { // a package by Seq (a number) or code (a text)
    // As with accounts, 0 or an empty code means no package.
    int *field;
};
struct ItemRef { // a diamond, gem or metal card by Seq (a number) or code (a text)
    // Unlike the other references, a number must be at least 1 and a text has no clearing case, so
    // a line always names some item.
    int *field;
};
using Target = std::variant<Text, Whole, Number, Flag, AccountRef, PackageRef, ItemRef>;
// A document member's name paired with the field it fills; the alternative held by target picks
// which fill overload reads it.
struct Member {
    const char *name;
    Target target;
};

// Fills the record from the document; the first problem, or an empty text.
class Members {
public:
    // The document is held by reference, so a Members must not outlive the object given to it; the
    // books serve the account, package and item lookups.
    Members(Books &books, const QJsonObject &doc)
        : m_books(books)
        , m_doc(doc)
    {
    }

    // First pass: every key of the document, in QJsonObject's sorted key order, must be "document"
    // or a listed member, and none may be in kept, the fields that postings maintain. Second pass:
    // members are filled in list order. A missing or null member leaves the field as it was, so a
    // modified card keeps its stored value and a new one its default. The first failure stops the
    // read, with the member's name put before its message, e.g. "Qty must be a whole number from 0
    // to 10000000". Fields filled before that failure stay changed in the record.
    QString read(const QVector<Member> &members, const QStringList &kept)
    {
        for (auto it = m_doc.constBegin(); it != m_doc.constEnd(); ++it) {
            // The "document" member selects the poster and is never a record field.
            if (it.key() == QLatin1String("document"))
                continue;
            if (kept.contains(it.key()))
                return it.key() + QStringLiteral(" cannot be given: the system keeps it");
            const bool known = std::any_of(members.begin(), members.end(),
                                           [&](const Member &m) { return it.key() == QLatin1String(m.name); });
            if (!known)
                return it.key() + QStringLiteral(" is not a member of this document");
        }
        for (const Member &m : members) {
            const QJsonValue v = m_doc.value(QLatin1String(m.name));
            if (v.isUndefined() || v.isNull())
                continue;
            // std::visit calls the fill overload for the alternative held, e.g. the Whole one for
            // a Kind member.
            const QString problem = std::visit([&](auto &t) { return fill(v, t); }, m.target);
            if (!problem.isEmpty())
                return QLatin1String(m.name) + QLatin1Char(' ') + problem;
        }
        return QString();
    }

private:
    QString fill(const QJsonValue &v, const Text &t)
    {
        if (!v.isString())
            return QStringLiteral("must be a text");
        if (v.toString().size() > t.maxChars)
            return QStringLiteral("holds at most %1 characters").arg(t.maxChars);
        *t.field = v.toString();
        return QString();
    }
    QString fill(const QJsonValue &v, const Whole &t)
    {
        // A non-number gives NaN here, which fails every comparison, and isDouble is tested too.
        // Example: with lo 0 and hi 1, 1.0 becomes 1, 0.5 fails the floor test and 2 fails the
        // upper bound.
        const double d = v.toDouble(std::nan(""));
        if (!v.isDouble() || std::floor(d) != d || d < double(t.lo) || d > double(t.hi))
            return QStringLiteral("must be a whole number from %1 to %2").arg(t.lo).arg(t.hi);
        *t.field = int(d);
        return QString();
    }
    QString fill(const QJsonValue &v, const Number &t)
    {
        // Strings, booleans and non-finite values are all refused.
        if (!v.isDouble() || !std::isfinite(v.toDouble()))
            return QStringLiteral("must be a number");
        *t.field = v.toDouble();
        return QString();
    }
    QString fill(const QJsonValue &v, const Flag &t)
    {
        if (!v.isBool())
            return QStringLiteral("must be true or false");
        *t.field = v.toBool();
        return QString();
    }
    QString fill(const QJsonValue &v, const AccountRef &t)
    {
        TAccRec acc;
        // A text is an account code: an empty one clears the field to 0, any other must be found.
        if (v.isString()) {
            if (!v.toString().isEmpty() && !FindAccountByCode(m_books, v.toString(), &acc))
                return QStringLiteral("names no account: no account has the code %1").arg(v.toString());
            *t.field = v.toString().isEmpty() ? 0 : acc.Seq;
            return QString();
        }
        int seq = 0;
        // A number is a Seq, checked as a whole number from 0 up, so negative and fractional
        // values are refused; 0 means no account and skips the lookup.
        const QString problem = fill(v, Whole{&seq, 0, kIntMax});
        if (!problem.isEmpty())
            return problem;
        if (seq != 0 && !ReadAccount(m_books, seq, &acc))
            return QStringLiteral("names no account: no account has the Seq %1").arg(seq);
        *t.field = seq;
        return QString();
    }
    QString fill(const QJsonValue &v, const PackageRef &t)
    {
        // The cursor is opened on FilePack's CodeIdx for the code case. The Seq case uses locate
        // on the same cursor. If the table fails to open, the member is refused whatever its
        // value.
        Cursor packs(m_books.db(), QStringLiteral("FilePack"), QStringLiteral("CodeIdx"));
        if (!packs.open())
            return QStringLiteral("cannot be read");
        if (v.isString()) {
            if (v.toString().isEmpty()) {
                *t.field = 0;
                return QString();
            }
            if (!packs.findKey({v.toString()}))
                return QStringLiteral("names no package: no package has the code %1").arg(v.toString());
            *t.field = packs.asInt(QStringLiteral("Seq"));
            return QString();
        }
        int seq = 0;
        const QString problem = fill(v, Whole{&seq, 0, kIntMax});
        if (!problem.isEmpty())
            return problem;
        if (seq != 0 && !packs.locate(QStringLiteral("Seq"), seq))
            return QStringLiteral("names no package: no package has the Seq %1").arg(seq);
        *t.field = seq;
        return QString();
    }

    QString fill(const QJsonValue &v, const ItemRef &t)
    {
        Cursor items(m_books.db(), QStringLiteral("FileDmd"), QStringLiteral("CodeIdx"));
        if (!items.open())
            return QStringLiteral("cannot be read");
        if (v.isString()) {
            if (!items.findKey({v.toString()}))
                return QStringLiteral("names no item: no item has the code %1").arg(v.toString());
            *t.field = items.asInt(QStringLiteral("Seq"));
            return QString();
        }
        int seq = 0;
        // Lower bound 1: a Seq of 0 is refused rather than meaning no item, and the Seq must also
        // be readable as a diamond record.
        const QString problem = fill(v, Whole{&seq, 1, kIntMax});
        if (!problem.isEmpty())
            return problem;
        TDiamondRec item;
        if (!ReadDiamond(m_books, seq, &item))
            return QStringLiteral("names no item: no item has the Seq %1").arg(seq);
        *t.field = seq;
        return QString();
    }

    Books &m_books;
    const QJsonObject &m_doc;
};

// The "stones" member of a product: each line names its item (DiamSeq, a Seq
// or a code) and what the card types for it. Lines the workshop has already
// calculated cannot be replaced from here.
QString readStones(Books &books, const QJsonValue &v, TProdRec *p)
{
    // Replaces the product's whole stone list with the lines given, so an empty list removes every
    // stone. The old list is only consulted to refuse the change when any old line has Calc set.
    if (!v.isArray())
        return QStringLiteral("stones must be a list of stone lines");
    const QJsonArray lines = v.toArray();
    if (lines.size() > kMaxProductStones)
        return QStringLiteral("stones holds at most %1 lines").arg(kMaxProductStones);
    for (const TProdDmdRec &old : std::as_const(p->Stones))
        if (old.Calc)
            return QStringLiteral("stones cannot be given: the workshop has set the stones of this product");
    QVector<TProdDmdRec> out;
    for (int i = 0; i < lines.size(); ++i) {
        if (!lines[i].isObject())
            return QStringLiteral("stones[%1] must be an object").arg(i);
        TProdDmdRec s;
        // Each new line is dated with the books' today before its members are read; Date is among
        // the kept members, so a document cannot change it.
        s.Date = toDateTimeDouble(books.today());
        const QJsonObject line = lines[i].toObject();
        // DiamSeq is required, and it is checked here because Members treats every member as
        // optional.
        if (!line.contains(QStringLiteral("DiamSeq")))
            return QStringLiteral("stones[%1] needs DiamSeq, the item of the line").arg(i);
        // Members reads the local line object, which outlives this call. Fields that postings or
        // the workshop maintain, such as the old and broken quantities, Calc and Posted, are kept.
        const QString problem = Members(books, line).read(
            {{"DiamSeq", ItemRef{&s.DiamSeq}},
             {"Qty", Whole{&s.Qty, 0, 10000000}},
             {"Weight", Number{&s.Weight}},
             {"Price", Number{&s.Price}},
             {"Cost", Number{&s.Cost}},
             {"SetPrice", Number{&s.SetPrice}},
             {"Setter", AccountRef{&s.Setter}}},
            {QStringLiteral("Seq"), QStringLiteral("ProdSeq"), QStringLiteral("OldWeight"), QStringLiteral("OldQty"),
             QStringLiteral("BrokWeight"), QStringLiteral("BrokQty"), QStringLiteral("BrokenWeight"),
             QStringLiteral("BrokenQty"), QStringLiteral("BrokenItem"), QStringLiteral("Calc"),
             QStringLiteral("Posted"), QStringLiteral("Date"), QStringLiteral("Broken"), QStringLiteral("OldDiam")});
        if (!problem.isEmpty())
            return QStringLiteral("stones[%1] ").arg(i) + problem;
        // With no Price member, the line takes the item card's Price. A Price that is given, even
        // as null, skips this step. An unreadable card leaves the line's default price.
        if (!line.contains(QStringLiteral("Price"))) {
            TDiamondRec item;
            if (ReadDiamond(books, s.DiamSeq, &item))
                s.Price = item.Price;
        }
        out << s;
    }
    // Assigned only after every line has passed, so a refused stones list leaves the product's
    // lines untouched.
    p->Stones = out;
    return QString();
}

// Writes the result as one compact JSON line to out(), flushes it and returns exit code 0. The
// four standard keys overwrite any same-named key in more. Example: an added gold card with Seq 7
// and Code G1 prints {"Code":"G1","Seq":7,"action":"added","document":"gold"}, with the keys in
// sorted order.
int report(const QString &document, bool modified, int seq, const QString &code, QJsonObject more = {})
{
    more.insert(QStringLiteral("document"), document);
    more.insert(QStringLiteral("action"), modified ? QStringLiteral("modified") : QStringLiteral("added"));
    more.insert(QStringLiteral("Seq"), seq);
    more.insert(QStringLiteral("Code"), code);
    out() << QString::fromUtf8(QJsonDocument(more).toJson(QJsonDocument::Compact)) << '\n';
    out().flush();
    return 0;
}

// A missing or null Code reads as an empty code, which seqByCode never finds, so the card is
// added. Only a non-text value or one longer than maxChars is refused.
QString codeOf(const QJsonObject &doc, int maxChars, QString *code)
{
    const QJsonValue v = doc.value(QStringLiteral("Code"));
    if (!v.isUndefined() && !v.isNull() && !v.isString())
        return QStringLiteral("Code must be a text");
    *code = v.toString();
    if (code->size() > maxChars)
        return QStringLiteral("Code holds at most %1 characters").arg(maxChars);
    return QString();
}

// Seq of the row whose code is `code`, 0 when none.
int seqByCode(Books &books, const char *table, const char *index, const QString &code)
{
    Cursor c(books.db(), QLatin1String(table), QLatin1String(index));
    // Short-circuits: an empty code returns 0 without opening the cursor. A table that fails to
    // open also gives 0, so the poster treats the card as new.
    return !code.isEmpty() && c.open() && c.findKey({code}) ? c.asInt(QStringLiteral("Seq")) : 0;
}

QString checkCurrency(Books &books, const char *member, int cur)
{
    // Currency 0 passes without a lookup; any other must have a name in the books' constants
    // block.
    if (cur != 0 && books.settings().block.currencyName(cur).isEmpty())
        return QStringLiteral("%1 %2 is not a currency of these books").arg(QLatin1String(member)).arg(cur);
    return QString();
}

QString checkCarat(Books &books, const char *member, int carat)
{
    // Negative carats pass unchecked, which the product's Carat range down to -1 relies on. Any
    // other carat must have a positive CaratFactor.
    if (carat >= 0 && CaratFactor(books, carat) <= 0)
        return QStringLiteral("%1 %2 is not a carat of these books").arg(QLatin1String(member)).arg(carat);
    return QString();
}

// The highest indexes the constants block allows, used as upper bounds for the CostCur, Karat and
// Carat members.
const qint64 kLastCurrency = ConstantsBlock::kCurrencyCount - 1;
const qint64 kLastCarat = ConstantsBlock::kCaratCount - 1;

int postGold(Books &books, const QJsonObject &doc)
{
    QString code;
    // Gold codes hold at most 9 characters. A code that is found but whose record cannot be read
    // is refused, not added again.
    QString problem = codeOf(doc, 9, &code);
    if (!problem.isEmpty())
        return fail(problem);
    TGoldRec g;
    const int seq = seqByCode(books, "FileGld", "CodeIdx", code);
    if (seq != 0 && !ReadGold(books, seq, &g))
        return fail(QStringLiteral("The gold card %1 cannot be read").arg(code));
    if (seq == 0) // what the card's New sets
        g.CostCur = books.settings().ProdCostCur;
    // The default CostCur above is set first, so a CostCur member still overrides it; the carat
    // and currency checks follow Members so they see the final values, given or stored.
    problem = Members(books, doc).read(
        {{"Code", Text{&g.Code, 9}},
         {"Kind", Whole{&g.Kind, 0, 1}},
         {"Karat", Whole{&g.Karat, 0, kLastCarat}},
         {"Name", Text{&g.Name, 50}},
         {"Name2", Text{&g.Name2, 50}},
         {"Remarks", Text{&g.Remarks, 50}},
         {"Inactive", Flag{&g.Inactive}},
         {"aType", Whole{&g.aType}},
         {"WageType", Whole{&g.WageType, 0, 1}},
         {"Supplier", AccountRef{&g.Supplier}},
         {"CostCur", Whole{&g.CostCur, 0, kLastCurrency}},
         {"GramSaleWage", Number{&g.GramSaleWage}}},
        {QStringLiteral("Seq"), QStringLiteral("Price"), QStringLiteral("GramCostWage"), QStringLiteral("WageBeg"),
         QStringLiteral("WageCur"), QStringLiteral("WeightBeg"), QStringLiteral("WeightCur"), QStringLiteral("QtyBeg"),
         QStringLiteral("QtyCur"), QStringLiteral("WeightInvBeg"), QStringLiteral("WeightInvCur"),
         QStringLiteral("WageInvBeg"), QStringLiteral("WageInvCur"), QStringLiteral("QtyInvBeg"),
         QStringLiteral("QtyInvCur")});
    if (problem.isEmpty())
        problem = checkCarat(books, "Karat", g.Karat);
    if (problem.isEmpty())
        problem = checkCurrency(books, "CostCur", g.CostCur);
    if (!problem.isEmpty())
        return fail(problem);
    // The third argument tells the store to modify the found card rather than add one. A failed
    // store returns 1 without a message of its own here.
    if (!StoreGoldCard(books, g, seq != 0))
        return 1;
    return report(QStringLiteral("gold"), seq != 0, g.Seq, g.Code);
}

int postItem(Books &books, const QJsonObject &doc)
{
    QString code;
    // Follows the same path as postGold, but for metal and stone cards and without the carat and
    // currency checks. Balances, costs, the last purchase price, Cur and Supplier are kept.
    QString problem = codeOf(doc, 9, &code);
    if (!problem.isEmpty())
        return fail(problem);
    TDiamondRec d;
    const int seq = seqByCode(books, "FileDmd", "CodeIdx", code);
    if (seq != 0 && !ReadDiamond(books, seq, &d))
        return fail(QStringLiteral("The item card %1 cannot be read").arg(code));
    problem = Members(books, doc).read(
        {{"Code", Text{&d.Code, 9}},
         {"Name", Text{&d.Name, 50}},
         {"Name2", Text{&d.Name2, 50}},
         {"PrintName", Text{&d.PrintName, 9}},
         {"PrintType", Whole{&d.PrintType, 0, 17}},
         {"Type", Whole{&d.Type, 0, 255}},
         {"Class", Whole{&d.Class, 0, 5}},
         {"Price", Number{&d.Price}},
         {"Remarks", Text{&d.Remarks, 254}},
         {"Inactive", Flag{&d.Inactive}},
         {"Clarity", Whole{&d.Clarity, 0, 11}},
         {"Color", Whole{&d.Color, 0, 14}},
         {"Description", Text{&d.Description, 254}},
         {"Source", Text{&d.Source, 50}},
         {"Brand", Text{&d.Brand, 50}},
         {"Clearance", Text{&d.Clearance, 50}},
         {"PrintBrand", Flag{&d.PrintBrand}},
         {"CustomerPrice", Number{&d.CustomerPrice}},
         {"Barcode", Text{&d.Barcode, 25}}},
        {QStringLiteral("Seq"), QStringLiteral("BegBal"), QStringLiteral("CurBal"), QStringLiteral("BInv"),
         QStringLiteral("Inventory"), QStringLiteral("CostOpen"), QStringLiteral("CostCur"), QStringLiteral("Stone"),
         QStringLiteral("SetPrice"), QStringLiteral("LastPurchasePrice"), QStringLiteral("Cur"),
         QStringLiteral("Supplier")});
    if (!problem.isEmpty())
        return fail(problem);
    if (!StoreItemCard(books, d, seq != 0))
        return 1;
    return report(QStringLiteral("item"), seq != 0, d.Seq, d.Code);
}

int postProduct(Books &books, const QJsonObject &doc)
{
    QString code;
    // Product codes take up to 25 characters and are looked up on CodeFileIdx. The record starts
    // from NewProductRecord's defaults and is overwritten by the stored product when the code
    // exists.
    QString problem = codeOf(doc, 25, &code);
    if (!problem.isEmpty())
        return fail(problem);
    const int seq = seqByCode(books, "FilePrd", "CodeFileIdx", code);
    TProdRec p = NewProductRecord(books);
    if (seq != 0 && !ReadProduct(books, &p, seq))
        return fail(QStringLiteral("The product %1 cannot be read").arg(code));
    // stones is taken out of a copy before Members reads it, because it is not in the member list
    // and would be refused as unknown. It is read first, so a bad stones list fails before any
    // other member is checked.
    QJsonObject fields = doc;
    const QJsonValue stones = fields.take(QStringLiteral("stones"));
    if (!stones.isUndefined() && !stones.isNull()) {
        problem = readStones(books, stones, &p);
        if (!problem.isEmpty())
            return fail(problem);
    }
    problem = Members(books, fields).read(
        {{"Code", Text{&p.Code, 25}},
         {"Kind", Whole{&p.Kind, 0, 4}},
         {"Type", Whole{&p.Type, -1, kIntMax}},
         {"Name", Text{&p.Name, 50}},
         {"Name2", Text{&p.Name2, 50}},
         {"Remarks", Text{&p.Remarks, 50}},
         {"Details", Text{&p.Details, 250}},
         {"BarCode", Text{&p.BarCode, 25}},
         {"Ref", Text{&p.Ref, 50}},
         {"SN", Text{&p.SN, 100}},
         {"Supplier", AccountRef{&p.Supplier}},
         {"WatchBrand", Whole{&p.WatchBrand, 0, 49}},
         {"PackSeq", PackageRef{&p.PackSeq}},
         {"Carat", Whole{&p.Carat, -1, kLastCarat}},
         {"GoldWeight", Number{&p.GoldWeight}},
         {"Weight", Number{&p.Weight}},
         {"GHGoldLess", Number{&p.GHGoldLess}},
         {"GoldName", Text{&p.GoldName, 25}},
         {"Weight2", Number{&p.Weight2}},
         {"GoldLoss2", Number{&p.GoldLoss2}},
         {"RealWeight", Number{&p.RealWeight}},
         {"Handcraft", Number{&p.Handcraft}},
         {"Settings", Number{&p.Settings}},
         {"Polish", Number{&p.Polish}},
         {"Tax", Number{&p.Tax}},
         {"Others", Number{&p.Others}},
         {"WageSale", Number{&p.WageSale}},
         {"WageType", Whole{&p.WageType, 0, 1}},
         {"Multi", Flag{&p.Multi}},
         {"CostCur", Whole{&p.CostCur, 0, kLastCurrency}},
         {"CostType", Whole{&p.CostType, 0, 1}},
         {"PriceType", Whole{&p.PriceType, 0, 1}},
         {"Cost", Number{&p.Cost}},
         {"RCost", Number{&p.RCost}},
         {"Retail", Number{&p.Retail}},
         {"Inactive", Flag{&p.Inactive}},
         {"ReadOnly", Flag{&p.ReadOnly}}},
        {QStringLiteral("Seq"), QStringLiteral("InvQty"), QStringLiteral("Sold"), QStringLiteral("Deleted"),
         QStringLiteral("UndCons"), QStringLiteral("Price"), QStringLiteral("GoldPrice2"), QStringLiteral("DiamTotal"),
         QStringLiteral("Cust"), QStringLiteral("CustName"), QStringLiteral("Date"), QStringLiteral("SoldPrice"),
         QStringLiteral("SoldCur"), QStringLiteral("SoldRate"), QStringLiteral("SoldLock"), QStringLiteral("OldProd"),
         QStringLiteral("GHQty"), QStringLiteral("GHEntry"), QStringLiteral("SetGemsEntry")});
    if (problem.isEmpty())
        problem = checkCarat(books, "Carat", p.Carat);
    if (problem.isEmpty())
        problem = checkCurrency(books, "CostCur", p.CostCur);
    if (!problem.isEmpty())
        return fail(problem);
    // After storing, the product is read back by Seq so the result reports Cost, Retail,
    // WholePrice and InvQty as the books hold them. If that read fails, the refusal comes after
    // the card is already stored.
    if (!StoreProductCard(books, p, seq != 0))
        return 1;
    TProdRec saved;
    if (!ReadProduct(books, &saved, p.Seq))
        return fail(QStringLiteral("The product %1 cannot be read").arg(p.Code));
    return report(QStringLiteral("product"), seq != 0, saved.Seq, saved.Code,
                  {{QStringLiteral("Cost"), saved.Cost},
                   {QStringLiteral("Retail"), saved.Retail},
                   {QStringLiteral("WholePrice"), saved.WholePrice},
                   {QStringLiteral("InvQty"), saved.InvQty}});
}

} // namespace

bool isStockDocument(const QString &document)
{
    // The document names that postStockDocument handles.
    return document == QLatin1String("gold") || document == QLatin1String("item")
           || document == QLatin1String("product");
}

int postStockDocument(Books &books, const QJsonObject &doc)
{
    // A missing or non-text document member gives an empty name, which ends in the final refusal.
    const QString document = doc.value(QStringLiteral("document")).toString();
    if (document == QLatin1String("gold"))
        return postGold(books, doc);
    if (document == QLatin1String("item"))
        return postItem(books, doc);
    if (document == QLatin1String("product"))
        return postProduct(books, doc);
    return fail(QStringLiteral("%1 is not a stock document").arg(document));
}

} // namespace orv::cli
