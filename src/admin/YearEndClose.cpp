/*
 * Closes a year by building new books in another folder and marking the old ones closed up to
 * today. CloseYear holds a posting unit on the old books throughout, prepares the folder (for
 * PostgreSQL also a schema and connection file) and values the stock. Then, in one posting unit on
 * the new books, it copies the carried tables and writes opening records: one stock invoice each
 * for products, gold cards and item cards, and opening entries for accounts and stock value. The
 * old books' closing date and audit row are saved only after that unit commits. CloseValues fixes
 * the date, gold price and cost currency once for every step.
 */
#include "YearEndClose.h"

#include "TableCopy.h"
#include "invoices/Invoice.h"
#include "posting/AccountBalances.h"
#include "posting/Entries.h"
#include "posting/Ledger.h"
#include "posting/Numbers.h"
#include "posting/PostingRecords.h"
#include "posting/StockRecords.h"
#include "posting/Posting.h"
#include "posting/ProductCost.h"
#include "posting/StockCards.h"
#include "posting/StockCursors.h"
#include "shell/AuditTrail.h"
#include "shell/Books.h"
#include "shell/Rights.h"
#include "store/Codecs.h"
#include "store/Cursor.h"
#include "store/Database.h"
#include "store/Prompt.h"
#include "store/Settings.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlQuery>

#include <cmath>
#include <tuple>

namespace orv {

namespace {

// Copied whole, in this order; every other table starts empty.
const char *const kCarriedTables[] = {"FileUsr", "FilePrd", "FileProdHlp", "FilePrdDmd", "FileDefs",
                                      "FileAcc", "FileAccHlp", "FileGld", "FileDmd"};

// The new books are opened without the questions a new folder asks (the
// sample chart): messages still reach the user.
class NewBooksPrompt : public Prompt {
public:
    explicit NewBooksPrompt(Prompt &user)
        : m_user(user)
    {
    }
    void error(const QString &text) override { m_user.error(text); }
    void warning(const QString &text) override { m_user.warning(text); }
    void information(const QString &text) override { m_user.information(text); }
    // Any question is answered no and any confirmation yes, and input or password requests fail,
    // so opening the new books never waits on the user for them.
    bool question(const QString &) override { return false; }
    bool confirmation(const QString &) override { return true; }
    bool input(const QString &, const QString &, QString *) override { return false; }
    bool password(const QString &, const QString &, QString *) override { return false; }

private:
    // Errors, warnings and information still go to the user's prompt, which must outlive this
    // object.
    Prompt &m_user;
};

// The values fixed at the start of the close.
struct CloseValues {
    // Set once from books.today(). day holds that date in the double form that headers and entries
    // store, and the new books' clock is pinned to the same date.
    QDate today;
    double day = 0;
    // carat is the settings' default carat. factor and price are that carat's factor and gram
    // price on the close day, and every gold opening line uses them.
    int carat = 0;      // d
    double factor = 0;  // f
    double price = 0;   // p
    // costCur is the product cost currency and costRate its rate on the close day. The stock
    // invoices and the cash value lines use both.
    int costCur = 0;    // c
    double costRate = 0; // r
};

bool schemaExists(Database &db, const QString &schema)
{
    QSqlQuery q(db.sql());
    // The schema name is bound rather than spliced into the SQL. A failed query counts as no such
    // schema.
    q.prepare(QStringLiteral("SELECT 1 FROM information_schema.schemata WHERE schema_name = ?"));
    q.addBindValue(schema);
    return q.exec() && q.next();
}

// Where the new books go: an SQLite file in the new folder, or a new schema
// beside the old one. False, with the message shown, when it holds books.
bool prepareFolder(Books &books, const YearEndCloseOptions &options, const CloseValues &v, QString *schema)
{
    Prompt &prompt = books.prompt();
    const QString folder = options.newFolder;
    // mkdir makes only the last level, so a folder whose parent is missing is refused.
    if (!QFileInfo(folder).isDir() && !QDir().mkdir(folder)) {
        prompt.error(books.tr(QLatin1String(kCloseNoFolderText)));
        return false;
    }
    const QDir dir(folder);
    // The old data folder itself is refused before anything is written, and so is a folder that
    // already holds an SQLite file or a connection file.
    if (QFileInfo(dir.absolutePath()) == QFileInfo(QDir(books.dataPath()).absolutePath())
        || dir.exists(QLatin1String(ConnectionInfo::kSqliteFileName))
        || dir.exists(QLatin1String(ConnectionInfo::kConnectionFileName))) {
        prompt.error(books.tr(QLatin1String(kCloseFolderUsedText)) + QLatin1Char('\n')
                     + books.tr(QLatin1String(kCloseCopyFailedText)));
        return false;
    }
    // For any backend other than PostgreSQL these checks are all. *schema stays empty, which
    // CloseYear reads as no schema to name in its summary.
    if (books.db().backend() != Backend::PostgreSQL)
        return true;
    ConnectionInfo info;
    QString error;
    if (!ConnectionInfo::forFolder(books.dataPath(), &info, &error)) {
        prompt.error(error + QLatin1Char('\n') + books.tr(QLatin1String(kCloseCopyFailedText)));
        return false;
    }
    // Without a chosen name, the new schema is the old schema's name, an underscore and the close
    // day as yyyyMMdd.
    info.schema = options.newSchema.isEmpty()
        ? info.schema + QStringLiteral("_") + v.today.toString(QStringLiteral("yyyyMMdd"))
        : options.newSchema;
    if (schemaExists(books.db(), info.schema)) {
        prompt.error(books.tr(QLatin1String(kCloseFolderUsedText)) + QLatin1Char('\n')
                     + books.tr(QLatin1String(kCloseCopyFailedText)));
        return false;
    }
    // The connection file written into the new folder names the new schema, and opening that
    // folder later reads it.
    if (!info.writeConnectionFile(folder, &error)) {
        prompt.error(error + QLatin1Char('\n') + books.tr(QLatin1String(kCloseCopyFailedText)));
        return false;
    }
    *schema = info.schema;
    return true;
}

bool copyTables(Database &from, Database &to, QString *error)
{
    for (const char *name : kCarriedTables) {
        const QString table = QLatin1String(name);
        TableDef fromDef, toDef;
        qint64 rows = 0;
        // Both stores must know the table. A missing dictionary names the table in the error.
        if (!from.dictionary(table, &fromDef) || !to.dictionary(table, &toDef)) {
            *error = QStringLiteral("No table %1").arg(table);
            return false;
        }
        // A new folder starts some tables with rows of its own (the settings).
        if (!to.exec(QStringLiteral("DELETE FROM %1").arg(to.quote(table)), error)
            || !tablecopy::copyRows(from, fromDef, to, toDef, {}, &rows, error))
            return false;
        // When the table has an auto-increment field, the dialect may give a statement that makes
        // the field's keys follow the copied rows. An empty statement means there is nothing to
        // run.
        const int ai = toDef.autoIncField();
        const QString follow =
            ai >= 0 ? to.dialect().followKeys(to.quote(table), to.quote(toDef.fields[ai].name)) : QString();
        if (!follow.isEmpty() && !to.exec(follow, error, {to.quote(table), toDef.fields[ai].name}))
            return false;
        to.touch(table);
    }
    return true;
}

TInvHeadRec stockHeader(Books &books, const CloseValues &v)
{
    TInvHeadRec h;
    h.Kind = int(InvoiceKind::StockInvoice);
    // Each carry step builds its header when it starts, which comes after the previous step's
    // invoice was written.
    h.Num = NextInvoiceNumber(books, h.Kind);
    h.Date = v.day;
    h.Cur = v.costCur;
    h.Rate = v.costRate;
    return h;
}

// Writes a header and its lines; lines move no stock and post nothing.
bool writeStockInvoice(PostingUnit &unit, TInvHeadRec head, QVector<TInvLineRec> &lines, int *written)
{
    Books &books = unit.books();
    int seq = 0;
    if (!WriteInvoiceHeader(unit, head, false, seq)) {
        books.prompt().error(books.tr(QStringLiteral("Error in save record")));
        return false;
    }
    // Each line takes the header's kind, number, date, currency, rate and Seq, plus the
    // opening-balance text cut to 50 characters. An empty line list still writes the header.
    const QString remark = books.tr(QLatin1String(kBeginingBalanceText)).left(50);
    for (TInvLineRec &l : lines) {
        l.Kind = head.Kind;
        l.Num = head.Num;
        l.Date = head.Date;
        l.Cur = head.Cur;
        l.Rate = head.Rate;
        l.InvSeq = seq;
        l.Remarks = remark;
        if (!SaveInvoiceLine(unit, l, seq, false)) {
            books.prompt().error(books.tr(QStringLiteral("Error in save record")));
            return false;
        }
        // The count adds up across calls, because all three stock invoices add to the same result
        // field.
        ++*written;
    }
    return true;
}

bool readFailed(Books &books)
{
    books.prompt().error(books.tr(QStringLiteral("Error in read record.")));
    return false;
}

bool carryProducts(PostingUnit &unit, const CloseValues &v, YearEndCloseResult &r)
{
    Books &books = unit.books();
    QVector<int> seqs;
    {
        Cursor c(books.db(), QStringLiteral("FilePrd"));
        for (bool on = c.open() && c.first(); on; on = c.next())
            seqs << c.asInt(QStringLiteral("Seq"));
    }
    const TInvHeadRec head = stockHeader(books, v);
    QVector<TInvLineRec> lines;
    const double goldRate = RateAtDate(books, v.costCur, v.today);
    const double stoneRate = RateAtDate(books, books.settings().DiamCur, v.today);
    for (int seq : std::as_const(seqs)) {
        TProdRec p;
        if (!ReadProduct(books, &p, seq))
            return readFailed(books);
        // The carried product is marked old, its entry links are cleared and its gold and stone
        // rates are set to the close day's rates. RCost takes the current cost.
        p.OldProd = true;
        p.SetGemsEntry = 0;
        p.GHEntry = 0;
        p.GHCrEntry = false;
        p.GHRate = goldRate;
        p.SetGemsRate = stoneRate;
        p.RCost = p.Cost;
        if (!SaveProduct(books, p, seq, true, false)) {
            books.prompt().error(books.tr(QStringLiteral("Error in save record")) + QStringLiteral(" Saving Product"));
            return false;
        }
        ++r.products;
        // The opening stock lies in the first store, as its lines say.
        TProdStock inStore;
        // Stock is reset to the inventory quantity in store 0 alone, whatever stores held it
        // before.
        inStore.Qty.set(0, p.InvQty);
        if (!SaveProductStock(books, seq, inStore)) {
            books.prompt().error(books.tr(QStringLiteral("Error in save record")) + QStringLiteral(" Saving Product"));
            return false;
        }
        // A product with no quantity keeps its card but gets no invoice line.
        if (p.InvQty == 0)
            continue;
        TInvLineRec l;
        l.AType = 2;
        l.ProdSeq = seq;
        l.Qty = p.InvQty;
        l.Weight = p.Weight;
        l.GramPrice = p.Price;
        l.Carat = p.Carat;
        if (p.isKind(TProdKind::pkGold)) {
            l.TotWage = l.CostWage = p.Handcraft;
            // Example: 10 g at a gram price of 50 with a handcraft of 30 gives a line price of 30
            // + 10·50 = 530. Products that are not gold carry their cost instead.
            l.Price = p.Handcraft + p.Weight * p.Price;
        } else {
            l.Price = p.Cost;
        }
        lines << l;
    }
    if (!writeStockInvoice(unit, head, lines, &r.stockLines))
        return false;
    // The stones are the old books' now: no workshop record of the new
    // books reposts them.
    const QString update = QStringLiteral("UPDATE %1 SET %2 = ?").arg(books.db().quote(QStringLiteral("FilePrdDmd")),
                                                                     books.db().quote(QStringLiteral("OldDiam")));
    QString error;
    if (!books.db().exec(update, &error, {true})) {
        books.prompt().error(books.tr(QStringLiteral("Error in save record")));
        return false;
    }
    books.db().touch(QStringLiteral("FilePrdDmd"));
    return true;
}

bool carryGold(PostingUnit &unit, const CloseValues &v, YearEndCloseResult &r)
{
    Books &books = unit.books();
    const TInvHeadRec head = stockHeader(books, v);
    QVector<TInvLineRec> lines;
    Cursor c(books.db(), QStringLiteral("FileGld"));
    for (bool on = c.open() && c.first(); on; on = c.next()) {
        TGoldRec g;
        if (!ReadGold(books, c.asInt(QStringLiteral("Seq")), &g))
            return readFailed(books);
        // The card opens with what its opening line brings, and nothing
        // when it has none.
        const bool carried = g.WeightCur != 0;
        QVector<FieldChange> opening;
        for (const auto &[beg, cur, value] : {std::tuple{"WeightBeg", "WeightCur", g.WeightCur},
                                              std::tuple{"WageBeg", "WageCur", g.WageCur},
                                              std::tuple{"QtyBeg", "QtyCur", double(g.QtyCur)}})
            opening << StockSet(beg, carried ? value : 0.0) << StockSet(cur, carried ? value : 0.0);
        if (!ChangeStockFields(books, QStringLiteral("FileGld"), QStringLiteral("Seq"), g.Seq, opening)) {
            books.prompt().error(books.tr(QStringLiteral("Error in save record")));
            return false;
        }
        if (!carried)
            continue;
        TInvLineRec l;
        l.AType = 0;
        l.ProdSeq = g.Seq;
        l.Qty = g.QtyCur;
        l.Weight = g.WeightCur;
        // The gram price is that of the card's karat on the close day. The line's quantity, weight
        // and wage are the card's current values.
        l.GramPrice = GoldPriceAt(books, 1, g.Karat, v.today);
        l.Carat = g.Karat;
        l.TotWage = l.CostWage = g.WageCur;
        // A price per gram that holds the wage.
        l.Price = SafeDivide(g.WeightCur, g.WageCur + g.WeightCur * l.GramPrice);
        lines << l;
    }
    return writeStockInvoice(unit, head, lines, &r.stockLines);
}

bool carryItems(PostingUnit &unit, const CloseValues &v, YearEndCloseResult &r)
{
    Books &books = unit.books();
    const TInvHeadRec head = stockHeader(books, v);
    QVector<TInvLineRec> lines;
    QVector<int> carriedItems;
    Cursor c(books.db(), QStringLiteral("FileDmd"));
    for (bool on = c.open() && c.first(); on; on = c.next()) {
        TDiamondRec d;
        if (!ReadDiamond(books, c.asInt(QStringLiteral("Seq")), &d))
            return readFailed(books);
        // The card opens with its line: the balance in the first store, and
        // the opening cost its line gives when it is in the stones' currency.
        StoreArray inStore;
        // Store 0 holds the whole current balance in the card's Inventory bytes, matching the line
        // written below.
        inStore.set(0, d.CurBal);
        Cursor &card = books.extension<StockCursors>().diamonds();
        // The field changes and the Inventory edit on the shared item cursor form one chain. Any
        // failure cancels a pending edit on that cursor before the error is shown.
        bool ok = ChangeStockFields(books, QStringLiteral("FileDmd"), QStringLiteral("Seq"), d.Seq,
                                    {StockSet("BegBal", d.CurBal),
                                     StockSet("CostOpen", v.costCur == books.settings().DiamCur ? d.CostCur : 0.0)})
            && card.findKey({d.Seq}) && card.edit() && card.setValue(QStringLiteral("Inventory"), inStore.toBytes())
            && PostStockRow(card);
        if (!ok) {
            card.cancel();
            books.prompt().error(books.tr(QStringLiteral("Error in save record")));
            return false;
        }
        carriedItems << d.Seq;
        // A card with zero balance still has its fields reset but gets no line.
        if (d.CurBal == 0)
            continue;
        TInvLineRec l;
        l.AType = 1;
        l.ProdSeq = d.Seq;
        l.Qty = 1;
        l.Weight = d.CurBal;
        l.Price = d.CostCur;
        lines << l;
    }
    if (!writeStockInvoice(unit, head, lines, &r.stockLines))
        return false;
    // CostCur is recomputed only after the invoice is written, so the lines above carry the cost
    // as it was read before.
    for (int seq : std::as_const(carriedItems))
        if (!ChangeStockFields(books, QStringLiteral("FileDmd"), QStringLiteral("Seq"), seq,
                               {StockSet("CostCur", ItemCostAt(books, seq, v.today))})) {
            books.prompt().error(books.tr(QStringLiteral("Error in save record")));
            return false;
        }
    return true;
}

bool postOpening(PostingUnit &unit, const CloseValues &v, int account, bool debit, int currency, double rate,
                 double caratFactor, double amount, YearEndCloseResult &r)
{
    Books &books = unit.books();
    // A zero amount or account 0 writes nothing and still succeeds, so callers pass every amount
    // without testing it.
    if (amount == 0 || account == 0)
        return true;
    TEntryRec l;
    // Every opening line shares the opening entry number and the close day. Debit and the positive
    // Amount together carry the sign.
    l.EntryNum = kOpeningEntry;
    l.Date = v.day;
    l.Description = books.tr(QLatin1String(kBeginingBalanceText)).left(50);
    l.Account = account;
    l.Debit = debit;
    l.Currency = currency;
    l.Rate = rate;
    l.MoveCarat = caratFactor;
    l.Amount = amount;
    if (!PostEntryLine(unit, l)) {
        books.prompt().error(books.tr(QStringLiteral("Error in save record")));
        return false;
    }
    ++r.openingLines;
    return true;
}

bool carryAccounts(PostingUnit &unit, const CloseValues &v, YearEndCloseResult &r)
{
    Books &books = unit.books();
    QVector<TAccRec> accounts;
    {
        Cursor c(books.db(), QStringLiteral("FileAcc"));
        for (bool on = c.open() && c.first(); on; on = c.next())
            accounts << accountFromCursor(c);
    }
    // Every account is cleared before the first opening line, so a father
    // cleared after its child cannot lose what the child brought it.
    for (const TAccRec &a : std::as_const(accounts))
        if (!ClearAccountBalances(books, a.Seq))
            return readFailed(books);
    for (const TAccRec &a : std::as_const(accounts)) {
        // Only partial accounts whose PostTo is 2 get opening lines; every other account just
        // starts cleared.
        if (a.Kind != int(AccountKind::Partial) || a.PostTo != 2)
            continue;
        // The gold line is debited when cbGold is positive. It is in the gold currency at the
        // close day's price with the carat factor, for the absolute grams rounded to 2 decimals.
        const double grams = RoundTo(2, SafeDivide(v.factor, a.cbGold));
        if (!postOpening(unit, v, a.Seq, a.cbGold > 0, kGoldCurrency, v.price, v.factor, std::fabs(grams), r))
            return false;
        // When the account has a currency, the cash line is in that currency for cbCurCash.
        // Otherwise it is in currency 0 at rate 1 for cbCash. Either line is debited when cbCash
        // is positive and rounded to its currency's decimals. Example: a cbCash of -1234.567 with
        // 2 decimals gives a credit of 1234.57.
        const bool ok = a.Cur != 0
            ? postOpening(unit, v, a.Seq, a.cbCash > 0, a.Cur, SafeDivide(a.cbCurCash, a.cbCash), 0,
                          std::fabs(RoundTo(CurrencyDecimals(books, a.Cur), a.cbCurCash)), r)
            : postOpening(unit, v, a.Seq, a.cbCash > 0, 0, 1, 0, std::fabs(RoundTo(CurrencyDecimals(books, 0), a.cbCash)),
                          r);
        if (!ok)
            return false;
    }
    return true;
}

bool carryStockValue(PostingUnit &unit, const CloseValues &v, const TStockValues &s, YearEndCloseResult &r)
{
    Books &books = unit.books();
    const ConstantsBlock &block = books.settings().block;
    // Default accounts come from the new books' constants block, which was loaded after the copy.
    const auto account = [&](DefaultAccount a) { return block.defaultAccount(a); };
    // Positive grams debit the account and negative grams credit it. A weight such as 0.004 g
    // rounds to 0 and writes no line.
    const auto gold = [&](DefaultAccount a, double grams) {
        return postOpening(unit, v, account(a), grams > 0, kGoldCurrency, v.price, v.factor,
                           std::fabs(RoundTo(2, grams)), r);
    };
    const int dc = CurrencyDecimals(books, v.costCur);
    const auto cash = [&](DefaultAccount a, double value) {
        return postOpening(unit, v, account(a), value > 0, v.costCur, v.costRate, 0, std::fabs(RoundTo(dc, value)), r);
    };
    // ProductStock takes item and ready gold in one gold line, and in cash the fixed cost, ready
    // cost and item gold wage together. The first failing line stops the rest.
    return gold(DefaultAccount::GoldStock, s.ScrapGoldWeight)
        && gold(DefaultAccount::ProductUnderConstructionStock, s.WorkGoldWeight)
        && gold(DefaultAccount::ProductStock, s.ItemGoldWeight + s.ReadyGoldWeight)
        && cash(DefaultAccount::ProductUnderConstructionStock, s.WorkWages + s.WorkStonesValue)
        && cash(DefaultAccount::DiamondStock, s.StonesValue)
        && cash(DefaultAccount::ProductStock, s.FixedCostValue + s.ReadyCost + s.ItemGoldWage);
}

bool step(const YearEndCloseOptions &options, const char *text)
{
    // Without a progress function every step goes on. A false answer stops the close at that step.
    return !options.progress || options.progress(QLatin1String(text));
}

} // namespace

QString defaultCloseFolder(const QString &dataPath)
{
    QString f = QDir::toNativeSeparators(dataPath);
    // A separator is added only when it is missing, so a path that already ends in one does not
    // get a second before New.
    if (!f.endsWith(QDir::separator()))
        f += QDir::separator();
    return f + QStringLiteral("New");
}

bool CloseYear(Books &books, const YearEndCloseOptions &options, YearEndCloseResult *result)
{
    // Without the close right nothing is read or written.
    if (!requireRight(books, right::CloseFiles))
        return false;
    Prompt &prompt = books.prompt();
    const Settings &settings = books.settings();
    CloseValues v;
    v.today = books.today();
    v.day = toDateTimeDouble(v.today);
    v.carat = settings.DefCarat;
    v.factor = CaratFactor(books, v.carat);
    v.price = GoldPriceAt(books, 1, v.carat, v.today);
    v.costCur = settings.ProdCostCur;
    v.costRate = RateAtDate(books, v.costCur, v.today);

    // The old books hold the save lock throughout: what is carried is one
    // state of them, and their closing date is set in the same run.
    PostingUnit old(books);
    if (old.begin() != SaveStart::Started)
        return false;
    QString schema;
    if (!prepareFolder(books, options, v, &schema))
        return false;
    // The stock is valued from the old books before the new ones open, at the close day's price
    // and carat factor.
    const TStockValues stock = StockValuation(books, v.today, v.price, v.factor, 0, 1);
    if (!step(options, "Copy files"))
        return false;

    NewBooksPrompt quiet(prompt);
    // The new books get the quiet prompt, so the questions a fresh folder asks while opening are
    // answered without the user.
    Books fresh(quiet);
    QString error;
    if (!fresh.open(options.newFolder, &error)) {
        prompt.error(error + QLatin1Char('\n') + books.tr(QLatin1String(kCloseOpenFailedText)));
        return false;
    }
    YearEndCloseResult r;
    bool ok = false;
    {
        PostingUnit unit(fresh);
        if (unit.begin() != SaveStart::Started)
            return false;
        if (!copyTables(books.db(), fresh.db(), &error)) {
            prompt.error(error + QLatin1Char('\n') + books.tr(QLatin1String(kCloseCopyFailedText)));
            return false;
        }
        // Settings are loaded only after the copy has replaced the new folder's own rows.
        if (!fresh.loadSettings(false, &error)) {
            prompt.error(error + QLatin1Char('\n') + books.tr(QLatin1String(kCloseOpenFailedText)));
            return false;
        }
        // The new books act as the closing user, with the same rights. Their clock returns the
        // close day, so anything they date by it matches v.today.
        fresh.setUser(books.userName(), books.rights());
        fresh.setClock([&] { return v.today; });
        // The steps run in this order and stop at the first false, whether it comes from a failed
        // step or from a stop asked through progress. The stock value lines come last and have no
        // progress step of their own.
        ok = step(options, "Products") && carryProducts(unit, v, r) && step(options, "Gold")
            && carryGold(unit, v, r) && step(options, "Items") && carryItems(unit, v, r)
            && step(options, "Accounts") && carryAccounts(unit, v, r) && carryStockValue(unit, v, stock, r);
        const QString summary = QStringLiteral("from %1: %2 products, %3 stock lines, %4 opening lines")
                                    .arg(QDir::toNativeSeparators(books.dataPath()))
                                    .arg(r.products)
                                    .arg(r.stockLines)
                                    .arg(r.openingLines);
        // The audit row is written inside the unit, so it is committed or cancelled together with
        // the opening records.
        ok = ok && AppendAudit(fresh, {AuditAction::Close, QString(), QStringLiteral("opening"), summary})
            && unit.commit();
        if (!ok) {
            // The new books' unit is cancelled here, while the old books' unit is still
            // uncommitted.
            unit.cancel();
            return false;
        }
    }
    // The new books are closed before the old ones are changed.
    fresh.close();

    // Nothing dated up to the close changes in the old books any more.
    Settings closed = books.settings();
    closed.ClosedUpTo = v.today;
    const QString summary = QStringLiteral("new books in %1%2, closed up to %3")
                                .arg(QDir::toNativeSeparators(options.newFolder),
                                     schema.isEmpty() ? QString() : QStringLiteral(" (schema %1)").arg(schema),
                                     v.today.toString(Qt::ISODate));
    // The settings save, the closing audit row and the old unit's commit form one chain, and the
    // first failure stops it.
    if (!closed.save(books.db(), books.dataPath(), &error, books.settingsAudit())
        || !AppendAudit(books, {AuditAction::Close, QString(), QStringLiteral("closing"), summary}) || !old.commit()) {
        prompt.error(books.tr(QStringLiteral("Error in save record")) + QLatin1Char('\n') + error);
        return false;
    }
    books.settings().ClosedUpTo = v.today;
    // result is written only on success, and it may be null.
    if (result)
        *result = r;
    return true;
}

} // namespace orv
