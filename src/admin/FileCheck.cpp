/*
 * Checks the books' stored totals against values rebuilt from the documents they come from, and
 * optionally writes the rebuilt values back. Each action has a find function that reads the stored
 * values, rebuilds them in memory (mostly through streamed scanNumbers passes over whole tables)
 * and records every difference as a CheckFinding in the shared report, and a repair function that
 * writes only the records found to differ. runOne runs one action inside one PostingUnit: it finds
 * first, repairs only when the options ask for it, some finding can be repaired and repairAllowed
 * agrees, then writes an audit row, inside the unit when repairing or in its own transaction
 * otherwise. RunFileCheck refreshes the books' dates first and runs either one action or, for All,
 * the five balance checks in a fixed order.
 */
#include "FileCheck.h"

#include "invoices/Invoice.h"
#include "posting/AccountBalances.h"
#include "posting/Entries.h"
#include "posting/Ledger.h"
#include "posting/Numbers.h"
#include "posting/Payment.h"
#include "posting/Posting.h"
#include "posting/ProductCost.h"
#include "posting/Stock.h"
#include "posting/StockCards.h"
#include "posting/StockCursors.h"
#include "posting/StockRecords.h"
#include "shell/AuditTrail.h"
#include "shell/Books.h"
#include "shell/Rights.h"
#include "store/Codecs.h"
#include "store/Cursor.h"
#include "store/NativeScan.h"
#include "store/Prompt.h"
#include "store/Settings.h"

#include <QHash>

#include <cmath>
#include <map>
#include <vector>

namespace orv {

namespace {

// Name of the record number field that most scans order by and key on.
const QString kSeq = QStringLiteral("Seq");
// More messages than this say nothing more: the rest are counted.
constexpr int kMaxMessages = 500;

// Numbers in messages and findings are written with up to 15 significant digits.
QString number(double v)
{
    return QString::number(v, 'g', 15);
}

// Converts a value to whole units of the given decimals, rounded: 1.2346 at 3 decimals is 1235.
qint64 unitsOf(double value, int decimals)
{
    return std::llround(value * std::pow(10.0, decimals));
}

// With decimals of zero or more, two values differ only when their rounded units differ: at 3
// decimals 1.2344 and 1.2341 both give 1234 and are equal, while 1.2346 gives 1235. A negative
// decimals compares with a relative tolerance of 1e-12, at least 1e-12 in absolute terms for
// values below one.
bool differs(double stored, double rebuilt, int decimals)
{
    if (decimals < 0)
        return std::fabs(stored - rebuilt) > 1e-12 * std::max(1.0, std::fabs(rebuilt));
    return unitsOf(stored, decimals) != unitsOf(rebuilt, decimals);
}

// What one check found and how to write its rebuilt values.
struct CheckRun {
    // The run's books, options and report are references: every action appends to the same report.
    Books &books;
    const FileCheckOptions &options;
    FileCheckReport &report;
    // Index of this action's first finding in report.findings; counts, the repaired marks and the
    // audit summary start from here.
    int firstFinding = 0;
    // Messages past kMaxMessages, counted so runOne can report how many were left out.
    int droppedMessages = 0;

    void message(const QString &text)
    {
        if (report.messages.size() < kMaxMessages)
            report.messages << text;
        else
            ++droppedMessages;
    }
    void find(const QString &record, const QString &field, double stored, double rebuilt, bool repairable = true)
    {
        CheckFinding f;
        f.record = record;
        f.field = field;
        f.stored = stored;
        f.rebuilt = rebuilt;
        f.repairable = repairable;
        report.findings << f;
    }
    // Findings added by this action alone.
    int found() const { return int(report.findings.size()) - firstFinding; }
    // A false answer from the caller's progress marks the report stopped and is passed on, so
    // every find or repair loop ends at once.
    bool progress(const QString &text)
    {
        if (options.progress && !options.progress(text)) {
            report.stopped = true;
            return false;
        }
        return true;
    }
    QString tr(const char *text) const { return books.tr(QLatin1String(text)); }
    // "Error in rec: " with the record: the run ends.
    bool failed(const char *what, int seq, const QString &code)
    {
        books.prompt().error(tr(what) + QString::number(seq) + QStringLiteral("  ") + code);
        return false;
    }
};

// ---- accounts -----------------------------------------------------------------

struct AccountCheck {
    // The balances as ComputeAccountBalances rebuilt them.
    std::vector<RebuiltAccount> rebuilt;
    std::vector<size_t> changed; // indexes into rebuilt
    QVector<int> rateLines;      // main-currency lines stored at rate 0
};

// Names an account by its code, or by its record number when it cannot be read.
QString accountName(Books &books, int seq)
{
    TAccRec a;
    return ReadAccount(books, seq, &a) ? QStringLiteral("account ") + a.Code : QStringLiteral("account #%1").arg(seq);
}

bool findAccounts(CheckRun &run, AccountCheck &out)
{
    Books &books = run.books;
    RebuildOptions options;
    // Main-currency lines stored at rate 0 are rebuilt as rate 1; those lines are also collected
    // and reported as repairable Rate findings.
    options.mainRateZeroAsOne = true;
    options.line = [&](const RebuildLine &l) {
        if (l.entryNum < kOpeningEntry)
            run.message(QStringLiteral("ERROR Entry number <> 1"));
        // A line in the main currency at rate 0 is the repairable case; any other line at rate 0,
        // or a foreign-currency line at rate 1, only gets a message.
        if (l.currency == 0 && l.rate == 0)
            out.rateLines << l.seq;
        else if (l.rate == 0 || (l.currency != 0 && l.rate == 1))
            run.message(QStringLiteral("Error in entry rate %1").arg(l.entryNum));
        if (l.currency == kGoldCurrency && l.entryNum != kOpeningEntry && l.moveCarat < 10)
            run.message(QStringLiteral("Error in Carat Entry num || %1").arg(l.entryNum));
    };
    options.progress = [&](qint64 lines) {
        return run.progress(run.tr("Entry Record : ") + QString::number(lines));
    };
    RebuildResult result;
    QString error;
    // A failure with an empty error is a stop by the progress callback, which shows nothing.
    if (!ComputeAccountBalances(books, options, &out.rebuilt, &result, &error)) {
        if (!error.isEmpty())
            books.prompt().error(books.tr(QStringLiteral("Error in Seq : ")) + error);
        return false;
    }
    if (result.orphanLines > 0)
        run.message(QStringLiteral("%1 entry lines name an account that does not exist").arg(result.orphanLines));
    for (int seq : std::as_const(out.rateLines))
        run.find(QStringLiteral("entry line %1").arg(seq), QStringLiteral("Rate"), 0, 1);

    // The stored balances, read the same way.
    QStringList fields = {kSeq};
    for (int f = 0; f < kBalanceFieldCount; ++f)
        fields << QLatin1String(balanceFieldName(f));
    // Named once the scan is over: no other statement may run on the
    // connection while the server streams rows.
    struct Differs {
        int seq;
        int field;
        double stored, rebuilt;
    };
    std::vector<Differs> differing;
    // Moves only forward through the rebuilt accounts, so the rebuild's order must be ascending by
    // record number, the order this scan's key gives the stored rows.
    size_t at = 0;
    const bool read = scanNumbers(
        books.db(), QStringLiteral("FileAcc"), fields, kSeq,
        [&](const double *v) {
            const int seq = int(v[0]);
            while (at < out.rebuilt.size() && out.rebuilt[at].seq < seq)
                ++at;
            if (at == out.rebuilt.size() || out.rebuilt[at].seq != seq)
                return true; // an account added since: not in the rebuild
            const RebuiltAccount &r = out.rebuilt[at];
            bool any = false;
            for (int f = 0; f < kBalanceFieldCount; ++f) {
                const double stored = v[f + 1], value = r.values[size_t(f)];
                // The decimals compared depend on the field and the account's currency.
                if (!differs(stored, value, balanceFieldDecimals(books, f, r.cur)))
                    continue;
                differing.push_back({seq, f, stored, value});
                any = true;
            }
            if (any)
                out.changed.push_back(at);
            return true;
        },
        &error);
    if (!read) {
        books.prompt().error(error);
        return false;
    }
    QString name;
    // The findings of one account are consecutive, so its name is read once per account.
    for (size_t i = 0; i < differing.size(); ++i) {
        const Differs &d = differing[i];
        if (i == 0 || differing[i - 1].seq != d.seq)
            name = accountName(books, d.seq);
        run.find(name, QLatin1String(balanceFieldName(d.field)), d.stored, d.rebuilt);
    }
    return true;
}

// Sets Rate to 1 on each collected entry line first, then writes the full rebuilt balances of
// every account with a difference; the first failure shows the record and ends the repair.
bool repairAccounts(CheckRun &run, const AccountCheck &check)
{
    QString error;
    for (int seq : check.rateLines) {
        FieldChange c;
        c.field = QStringLiteral("Rate");
        c.op = FieldChange::Op::Set;
        c.value = 1;
        if (!run.books.db().changeFields(QStringLiteral("FileEnt"), kSeq, seq, {c}, nullptr, QString(), &error))
            return run.failed("Error in Seq : ", seq, error);
    }
    for (size_t i : check.changed)
        if (!WriteAccountBalances(run.books, check.rebuilt[i], &error))
            return run.failed("Error in rec: ", check.rebuilt[i].seq, error);
    return true;
}

// ---- chart of accounts ---------------------------------------------------------

struct ChartCheck {
    // A copy of the stored accounts with the sub-account lists rebuilt from the Father links and
    // the other fields cleaned.
    QVector<TAccRec> accounts; // as they should be, in NumIdx order
    // Positions in accounts and in the stored list, which share the same order.
    QVector<int> changed;      // indexes
};

bool findChart(CheckRun &run, ChartCheck &out)
{
    Books &books = run.books;
    Cursor c(books.db(), QStringLiteral("FileAcc"), QStringLiteral("NumIdx"));
    if (!c.open())
        return run.failed("Error in rec: ", 0, c.lastError());
    QVector<TAccRec> stored;
    for (bool on = c.first(); on; on = c.next())
        stored << accountFromCursor(c);
    if (!c.lastError().isEmpty())
        return run.failed("Error in rec: ", 0, c.lastError());
    QHash<int, int> bySeq;
    for (int i = 0; i < stored.size(); ++i)
        bySeq.insert(stored[i].Seq, i);
    out.accounts = stored;
    // Every list of sub-accounts is cleared before being refilled; an account that is its own
    // father gets no father, and a negative PostDate, Cur or Carat becomes 0.
    for (TAccRec &a : out.accounts) {
        a.SubCount = 0;
        a.Subs.fill(0);
        if (a.Father == a.Seq)
            a.Father = 0;
        a.PostDate = std::max(a.PostDate, 0.0);
        a.Cur = std::max(a.Cur, 0);
        a.Carat = std::max(a.Carat, 0);
    }
    for (const TAccRec &a : std::as_const(out.accounts)) {
        // An account that is not a main one needs a father; one without a father only gets a
        // message and keeps no link.
        if (!a.isMain() && a.Father == 0) {
            run.message(QStringLiteral("Error in account ") + a.Code);
            continue;
        }
        const auto f = bySeq.constFind(a.Father);
        if (a.Father == 0)
            continue;
        // A father that does not exist, or a child whose record number does not fit the 16-bit
        // sub-account slot, is reported and not linked.
        if (f == bySeq.constEnd() || a.Seq > 0xFFFF) {
            run.message(QStringLiteral("Error in account ") + a.Code);
            continue;
        }
        TAccRec &father = out.accounts[f.value()];
        // Children are added in NumIdx order until the father's kMaxSubs slots are full; any child
        // past that is reported against the father.
        if (father.SubCount < kMaxSubs)
            father.Subs[size_t(father.SubCount++)] = quint16(a.Seq);
        else
            run.message(QStringLiteral("Error in account ") + father.Code);
    }
    for (int i = 0; i < stored.size(); ++i) {
        const TAccRec &was = stored[i], &now = out.accounts[i];
        const QString name = QStringLiteral("account ") + was.Code;
        const int before = int(run.report.findings.size());
        if (was.Father != now.Father)
            run.find(name, QStringLiteral("Father"), was.Father, now.Father);
        if (was.PostDate != now.PostDate)
            run.find(name, QStringLiteral("PostDate"), was.PostDate, now.PostDate);
        if (was.Cur != now.Cur)
            run.find(name, QStringLiteral("Cur"), was.Cur, now.Cur);
        if (was.Carat != now.Carat)
            run.find(name, QStringLiteral("Carat"), was.Carat, now.Carat);
        // With equal counts the child lists themselves are compared; that finding carries the
        // count in both values, as the lists do not fit a number.
        if (was.SubCount != now.SubCount)
            run.find(name, QStringLiteral("SubCount"), was.SubCount, now.SubCount);
        else if (was.children() != now.children())
            run.find(name, QStringLiteral("Subs"), was.SubCount, now.SubCount);
        if (run.report.findings.size() > before)
            out.changed << i;
    }
    return true;
}

bool repairChart(CheckRun &run, const ChartCheck &check)
{
    // Writes through the Ledger's own accounts cursor, so the change goes through the same path as
    // an edit of the account.
    Cursor &c = run.books.extension<Ledger>().accounts();
    for (int i : check.changed) {
        const TAccRec &a = check.accounts[i];
        const bool ok = c.findKey({a.Seq}) && c.edit() && c.setValue(QStringLiteral("Father"), a.Father)
            && c.setValue(QStringLiteral("PostDate"), a.PostDate) && c.setValue(QStringLiteral("Cur"), a.Cur)
            && c.setValue(QStringLiteral("Carat"), a.Carat) && accountSubsToCursor(a, c) && c.post();
        // A failed step cancels the cursor's edit and ends the repair; runOne then cancels the
        // posting unit.
        if (!ok) {
            c.cancel();
            return run.failed("Error in rec: ", a.Seq, a.Code);
        }
    }
    return true;
}

// ---- gold cards --------------------------------------------------------------------

const char *const kGoldFields[] = {"WageBeg", "WageCur", "WeightBeg", "WeightCur", "QtyBeg", "QtyCur"};
// Per-store arrays of a card's row in FileGoldInv, kept only when the books have more than one
// store.
const char *const kGoldStoreFields[] = {"WeightInvCur", "WageInvCur", "QtyInvCur"};
constexpr int kGoldFieldCount = int(std::size(kGoldFields));
constexpr int kGoldStoreFieldCount = int(std::size(kGoldStoreFields));

// One gold card: values follows kGoldFields and stores follows kGoldStoreFields, index for index.
struct GoldState {
    QString code;
    std::array<double, kGoldFieldCount> values{};
    bool hasStores = false;
    std::array<StoreArray, kGoldStoreFieldCount> stores{};
};

// Reads every card of FileGld keyed by record number, then attaches the store arrays of
// FileGoldInv rows; rows naming a card that does not exist are skipped. Cursor errors are checked
// once, after both reads.
bool readGoldState(Books &books, std::map<int, GoldState> *out)
{
    Cursor c(books.db(), QStringLiteral("FileGld"));
    if (!c.open())
        return false;
    for (bool on = c.first(); on; on = c.next()) {
        GoldState &g = (*out)[c.asInt(kSeq)];
        g.code = c.asString(QStringLiteral("Code"));
        for (int f = 0; f < kGoldFieldCount; ++f)
            g.values[size_t(f)] = c.asDouble(QLatin1String(kGoldFields[f]));
    }
    Cursor inv(books.db(), QStringLiteral("FileGoldInv"), QStringLiteral("GoldIdx"));
    if (!inv.open())
        return false;
    for (bool on = inv.first(); on; on = inv.next()) {
        const auto it = out->find(inv.asInt(QStringLiteral("GoldSeq")));
        if (it == out->end())
            continue;
        it->second.hasStores = true;
        for (int f = 0; f < kGoldStoreFieldCount; ++f)
            it->second.stores[size_t(f)] = StoreArray::fromBytes(inv.asBytes(QLatin1String(kGoldStoreFields[f])));
    }
    return c.lastError().isEmpty() && inv.lastError().isEmpty();
}

// The cards rebuilt from their documents in memory, one streamed pass per
// table; each document's effect is the one its posting writes.
class GoldRebuild {
public:
    // The rebuild starts every stored card at zero, keeping only its code and whether it has store
    // arrays, so each value is the sum of what the documents post.
    GoldRebuild(Books &books, const std::map<int, GoldState> &stored)
        : m_stores(books.settings().StoresCount > 1)
    {
        for (const auto &[seq, g] : stored) {
            GoldState &r = m_cards[seq];
            r.code = g.code;
            r.hasStores = g.hasStores;
        }
    }
    const std::map<int, GoldState> &cards() const { return m_cards; }
    // Null for a document naming a card that does not exist, so the scans skip it.
    GoldState *card(int seq)
    {
        const auto it = m_cards.find(seq);
        return it == m_cards.end() ? nullptr : &it->second;
    }
    // As ChangeStockFields writes them: an addition rounded in the statement.
    void apply(GoldState &g, const QVector<FieldChange> &changes)
    {
        for (const FieldChange &c : changes) {
            const int f = fieldIndex(c.field);
            if (f < 0)
                continue;
            double &v = g.values[size_t(f)];
            if (c.op == FieldChange::Op::Set)
                v = c.value;
            else
                v = c.decimals < 0 ? v + c.value : RoundTo(c.decimals, v + c.value);
        }
    }
    // As ChangeStoreArrays writes them, on cards that have store arrays.
    void apply(GoldState &g, const QVector<StoreDelta> &deltas)
    {
        // Store deltas are ignored with a single store or on a card without store arrays, as are
        // unknown fields and store numbers outside the array.
        if (!m_stores || !g.hasStores)
            return;
        for (const StoreDelta &d : deltas) {
            const int f = storeFieldIndex(QLatin1String(d.field));
            if (f < 0 || d.store < 0 || d.store >= StoreArray::kStores)
                continue;
            StoreArray &a = g.stores[size_t(f)];
            // Both the delta and the new total are rounded to kStockDecimals.
            a.set(d.store, RoundTo(kStockDecimals, a.at(d.store) + RoundTo(kStockDecimals, d.delta)));
        }
    }
    // ChangeGoldBalance.
    void changeBalance(GoldState &g, bool add, int store, double weight)
    {
        // add true puts the weight on the card and false takes it off; a negative store leaves the
        // store arrays untouched.
        const double w = add ? weight : -weight;
        apply(g, {StockDelta("WeightCur", w, kStockDecimals)});
        if (store >= 0)
            apply(g, {StoreDelta{"WeightInvCur", store, w}});
    }

private:
    static int fieldIndex(const QString &name)
    {
        for (int f = 0; f < kGoldFieldCount; ++f)
            if (name == QLatin1String(kGoldFields[f]))
                return f;
        return -1;
    }
    static int storeFieldIndex(QLatin1StringView name)
    {
        for (int f = 0; f < kGoldStoreFieldCount; ++f)
            if (name == QLatin1String(kGoldStoreFields[f]))
                return f;
        return -1;
    }

    std::map<int, GoldState> m_cards;
    bool m_stores;
};

bool rebuildGold(CheckRun &run, GoldRebuild &gold)
{
    Books &books = run.books;
    // One streamed pass over a table; a stop leaves no message.
    auto scan = [&](const char *table, const QStringList &fields, const std::function<bool(const double *)> &row) {
        QString error;
        if (scanNumbers(books.db(), QLatin1String(table), fields, kSeq, row, &error))
            return true;
        return error.isEmpty() ? false : run.failed("Error in rec: ", 0, error);
    };
    // The passes, counted in cards for the caption.
    const int count = int(gold.cards().size());
    int pass = 0;
    // Five calls in all, one before the passes and one after each later stage: with 100 cards the
    // caption shows 0, 25, 50, 75 and 100.
    auto step = [&]() {
        return run.progress(run.tr("Gold Record : ") + QString::number(count * pass++ / 4) + run.tr(" From : ")
                            + QString::number(count));
    };
    if (!step())
        return false;
    // Workshop records take the change out of the card, in the store the
    // gold came from.
    if (!scan("FileSCh",
              {QStringLiteral("GoldSeq"), QStringLiteral("AftChange"), QStringLiteral("BefChange"),
               QStringLiteral("Store")},
            [&](const double *v) {
                if (GoldState *g = gold.card(int(v[0])))
                    gold.changeBalance(*g, false, int(v[3]), v[1] - v[2]);
                return true;
            }))
        return false;

    // Invoice lines take the header's second rate, as the invoice save derives it.
    QHash<int, double> rate2;
    if (!scan("FileInvH", {kSeq, QStringLiteral("Rate2")},
            [&](const double *v) {
                rate2.insert(int(v[0]), v[1]);
                return true;
            }))
        return false;
    if (!step())
        return false;
    // A card's opening values come from its last stock invoice in date order.
    std::map<int, std::pair<double, double>> opening; // card -> (date, line seq)
    const Settings &settings = books.settings();
    if (!scan("FileInvD", {QStringLiteral("AType"), QStringLiteral("ProdSeq"), QStringLiteral("InvSeq"), QStringLiteral("Kind"),
             QStringLiteral("Date"), kSeq, QStringLiteral("Weight"), QStringLiteral("Qty"), QStringLiteral("CostWage"),
             QStringLiteral("Cur"), QStringLiteral("Rate"), QStringLiteral("Store"), QStringLiteral("ToStore")},
            [&](const double *v) {
                // Only AType 0 lines name gold cards.
                if (int(v[0]) != 0)
                    return true;
                GoldState *g = gold.card(int(v[1]));
                if (!g)
                    return true;
                TInvLineRec line;
                line.AType = 0;
                line.ProdSeq = int(v[1]);
                line.InvSeq = int(v[2]);
                line.Kind = int(v[3]);
                line.Date = v[4];
                line.Weight = v[6];
                line.Qty = int(v[7]);
                line.CostWage = v[8];
                line.Cur = int(v[9]);
                line.Rate = v[10];
                line.Store = int(v[11]);
                line.ToStore = int(v[12]);
                // A header missing from the map gives a second rate of 0.
                line.Rate2 = rate2.value(line.InvSeq);
                GoldLineEffect e = GoldLineEffectOf(settings, line.Kind, line, false);
                if (line.Kind == int(InvoiceKind::StockInvoice)) {
                    // Stock invoice lines are ordered by date, then by record number; only the Set
                    // changes of the latest one are kept, so an earlier line seen later keeps its
                    // additions but not its opening values.
                    const std::pair<double, double> at{line.Date, v[5]};
                    const auto was = opening.find(line.ProdSeq);
                    if (was != opening.end() && at < was->second)
                        e.changes.removeIf([](const FieldChange &c) { return c.op == FieldChange::Op::Set; });
                    else
                        opening[line.ProdSeq] = at;
                }
                gold.apply(*g, e.changes);
                gold.apply(*g, e.stores);
                return true;
            }))
        return false;
    if (!step())
        return false;

    // Merges of gold into a product.
    if (!scan("FileMrge",
              {QStringLiteral("Kind"), QStringLiteral("Source"), QStringLiteral("SrcWeight"), QStringLiteral("Store")},
            [&](const double *v) {
                // Only merges of Kind 1 take gold from a card, from the store the merge names.
                if (int(v[0]) == 1)
                    if (GoldState *g = gold.card(int(v[1])))
                        gold.changeBalance(*g, false, int(v[3]), v[2]);
                return true;
            }))
        return false;
    if (!step())
        return false;

    // Gold payments and receipts, in their own store.
    if (!scan("FilePay", {QStringLiteral("Kind"), QStringLiteral("GoldSeq"), QStringLiteral("AType"), QStringLiteral("Store"),
             QStringLiteral("Weight")},
            [&](const double *v) {
                // A receipt adds the weight to the card; every other payment type takes it off.
                if (v[0] != 0)
                    if (GoldState *g = gold.card(int(v[1])))
                        gold.changeBalance(*g, int(v[2]) == int(PaymentType::ReceiptFrom), int(v[3]), v[4]);
                return true;
            }))
        return false;
    return step();
}

struct GoldCheck {
    std::map<int, GoldState> rebuilt;
    QVector<int> changed;
};

// Reads the stored cards, rebuilds them, then compares field by field and, when stores are used,
// store by store; each card with any difference is recorded for repair.
bool findGold(CheckRun &run, GoldCheck &out)
{
    Books &books = run.books;
    std::map<int, GoldState> stored;
    if (!readGoldState(books, &stored))
        return run.failed("Error in rec: ", 0, QString());
    GoldRebuild gold(books, stored);
    if (!rebuildGold(run, gold))
        return false;
    out.rebuilt = gold.cards();
    const bool stores = books.settings().StoresCount > 1;
    for (const auto &[seq, was] : stored) {
        // Every stored card exists in the rebuild, since the rebuild was created from the stored
        // list.
        const GoldState &now = out.rebuilt[seq];
        const int before = int(run.report.findings.size());
        const QString name = QStringLiteral("gold card ") + was.code;
        for (int f = 0; f < kGoldFieldCount; ++f)
            if (differs(was.values[size_t(f)], now.values[size_t(f)], f >= 4 ? 0 : kStockDecimals))
                run.find(name, QLatin1String(kGoldFields[f]), was.values[size_t(f)], now.values[size_t(f)]);
        if (stores && was.hasStores) {
            for (int f = 0; f < kGoldStoreFieldCount; ++f)
                for (int s = 0; s < StoreArray::kStores; ++s) {
                    const double a = was.stores[size_t(f)].at(s), b = now.stores[size_t(f)].at(s);
                    if (differs(a, b, kStockDecimals))
                        run.find(name, QStringLiteral("%1[%2]").arg(QLatin1String(kGoldStoreFields[f])).arg(s), a, b);
                }
        }
        if (int(run.report.findings.size()) > before)
            out.changed << seq;
    }
    return true;
}

// Writes all six values of each card that differs, then its store arrays when stores are used and
// the card has them; an edit that fails is cancelled before anything is posted.
bool repairGold(CheckRun &run, const GoldCheck &check)
{
    Books &books = run.books;
    const bool stores = books.settings().StoresCount > 1;
    Cursor &inv = books.extension<StockCursors>().goldInv();
    for (int seq : check.changed) {
        const GoldState &g = check.rebuilt.at(seq);
        QVector<FieldChange> set;
        for (int f = 0; f < kGoldFieldCount; ++f)
            set << StockSet(kGoldFields[f], g.values[size_t(f)]);
        bool ok = ChangeStockFields(books, QStringLiteral("FileGld"), kSeq, seq, set);
        if (ok && stores && g.hasStores) {
            ok = inv.findKey({seq}) && inv.edit();
            for (int f = 0; ok && f < kGoldStoreFieldCount; ++f)
                ok = inv.setValue(QLatin1String(kGoldStoreFields[f]), g.stores[size_t(f)].toBytes());
            if (!ok)
                inv.cancel();
            ok = ok && PostStockRow(inv);
        }
        if (!ok)
            return run.failed("Error in rec: ", seq, g.code);
    }
    return true;
}

// ---- item cards ----------------------------------------------------------------------

struct ItemState {
    QString code;
    double curBal = 0, begBal = 0, costOpen = 0, costCur = 0;
    // q and b are sums in whole stock units, so adding many weights does not collect rounding
    // errors.
    qint64 q = 0, b = 0; // rebuilt, in stock units
    // CostOpen as rebuilt: the price of the last stock invoice line in the diamond currency.
    double o = 0;
};

struct ItemCheck {
    std::map<int, ItemState> cards;
    QVector<int> changed;
};

bool findItems(CheckRun &run, ItemCheck &out)
{
    Books &books = run.books;
    {
        Cursor c(books.db(), QStringLiteral("FileDmd"));
        if (!c.open())
            return run.failed("Error in rec: ", 0, c.lastError());
        for (bool on = c.first(); on; on = c.next()) {
            ItemState &s = out.cards[c.asInt(kSeq)];
            s.code = c.asString(QStringLiteral("Code"));
            s.curBal = c.asDouble(QStringLiteral("CurBal"));
            s.begBal = c.asDouble(QStringLiteral("BegBal"));
            s.costOpen = c.asDouble(QStringLiteral("CostOpen"));
            s.costCur = c.asDouble(QStringLiteral("CostCur"));
        }
    }
    const int diamCur = books.settings().DiamCur;
    QString error;
    // Invoice lines of items: kinds 1, 2, 5 out; 0, 3, 4, 6 in; 7 and 8 leave the total.
    bool ok = scanNumbers(
        books.db(), QStringLiteral("FileInvD"),
        {QStringLiteral("AType"), QStringLiteral("ProdSeq"), QStringLiteral("Kind"), QStringLiteral("Weight"),
         QStringLiteral("Cur"), QStringLiteral("Price")},
        kSeq,
        [&](const double *v) {
            if (int(v[0]) != 1)
                return true;
            const auto it = out.cards.find(int(v[1]));
            if (it == out.cards.end())
                return true;
            ItemState &s = it->second;
            const int kind = int(v[2]);
            const qint64 w = unitsOf(v[3], kStockDecimals);
            if (kind == 1 || kind == 2 || kind == 5)
                s.q -= w;
            else if (kind == 0 || kind == 3 || kind == 4 || kind == 6)
                s.q += w;
            if (kind == int(InvoiceKind::StockInvoice)) {
                s.b += w;
                if (int(v[4]) == diamCur)
                    s.o = v[5];
            }
            return true;
        },
        &error);
    // Stones set into products, and stones broken out into a card.
    ok = ok
        && scanNumbers(
             books.db(), QStringLiteral("FilePrdDmd"),
             {QStringLiteral("Calc"), QStringLiteral("OldDiam"), QStringLiteral("Posted"), QStringLiteral("DiamSeq"),
              QStringLiteral("Weight"), QStringLiteral("OldWeight"), QStringLiteral("BrokenItem"),
              QStringLiteral("BrokenWeight")},
             kSeq,
             [&](const double *v) {
                 // Only calculated lines that are not old stones count.
                 if (v[0] == 0 || v[1] != 0)
                     return true;
                 const auto set = out.cards.find(int(v[3]));
                 // A set line's stones left the card set or broken, as the
                 // stones out takes them.
                 if (set != out.cards.end())
                     set->second.q -= unitsOf(v[2] != 0 ? v[4] + v[7] : v[5], kStockDecimals);
                 const auto broken = out.cards.find(int(v[6]));
                 if (broken != out.cards.end())
                     broken->second.q += unitsOf(v[7], kStockDecimals);
                 return true;
             },
             &error);
    if (!ok) {
        books.prompt().error(error);
        return false;
    }
    // Costs are valued at the books' last date, or today when there is none.
    const QDate last = books.lastDate().isValid() ? books.lastDate() : books.today();
    for (auto &[seq, s] : out.cards) {
        if (!run.progress(run.tr("Diam Record : ") + QString::number(seq) + run.tr(" From : ")
                          + QString::number(out.cards.size())))
            return false;
        const QString name = QStringLiteral("item card ") + s.code;
        const double q = double(s.q) / std::pow(10.0, kStockDecimals);
        const double b = double(s.b) / std::pow(10.0, kStockDecimals);
        const int before = int(run.report.findings.size());
        if (differs(s.curBal, q, kStockDecimals))
            run.find(name, QStringLiteral("CurBal"), s.curBal, q);
        if (differs(s.begBal, b, kStockDecimals))
            run.find(name, QStringLiteral("BegBal"), s.begBal, b);
        // Costs are compared with the relative tolerance, not at stock decimals.
        if (differs(s.costOpen, s.o, -1))
            run.find(name, QStringLiteral("CostOpen"), s.costOpen, s.o);
        const double cost = ItemCostAt(books, seq, last);
        if (differs(s.costCur, cost, -1))
            run.find(name, QStringLiteral("CostCur"), s.costCur, cost);
        if (run.report.findings.size() > before)
            out.changed << seq;
    }
    return true;
}

// Writes the rebuilt balances and opening cost, moves the change in balance into store 0, then
// sets CostCur from the cost as of the same date the check used.
bool repairItems(CheckRun &run, const ItemCheck &check)
{
    Books &books = run.books;
    const QDate last = books.lastDate().isValid() ? books.lastDate() : books.today();
    Cursor &c = books.extension<StockCursors>().diamonds();
    for (int seq : check.changed) {
        const ItemState &s = check.cards.at(seq);
        const double q = double(s.q) / std::pow(10.0, kStockDecimals);
        const double b = double(s.b) / std::pow(10.0, kStockDecimals);
        // The difference goes to the first store, as taking the whole
        // balance out and putting the rebuilt one in there does.
        bool ok = ChangeStockFields(books, QStringLiteral("FileDmd"), kSeq, seq,
                                    {StockSet("CurBal", q), StockSet("BegBal", b), StockSet("CostOpen", s.o)})
            && c.findKey({seq}) && ChangeStoreArrays(c, {{"Inventory", 0, q - s.curBal}});
        ok = ok
            && ChangeStockFields(books, QStringLiteral("FileDmd"), kSeq, seq,
                                 {StockSet("CostCur", ItemCostAt(books, seq, last))});
        if (!ok)
            return run.failed("Error in rec: ", seq, s.code);
    }
    return true;
}

// ---- products --------------------------------------------------------------------------

struct ProductState {
    int invQty = 0;
    int helpQty = 0;
    bool hasHelp = false;
    // Rebuilt quantity; starts from the product's opening quantity when it has one.
    qint64 n = 0;
    std::map<int, double> stores; // rebuilt Qty per store
    bool hasStock = false;
    // The stored Qty array from FilePrdInv, read only when stores are used.
    StoreArray storedQty;
};

struct ProductCheck {
    std::map<int, ProductState> products;
    QVector<int> changed;
};

QString productName(Books &books, int seq)
{
    Cursor &c = books.extension<StockCursors>().products();
    return QStringLiteral("product ")
        + (c.isOpen() && c.findKey({seq}) ? c.asString(QStringLiteral("Code")) : QStringLiteral("#%1").arg(seq));
}

bool findProducts(CheckRun &run, ProductCheck &out)
{
    Books &books = run.books;
    QString error;
    bool ok = scanNumbers(
        books.db(), QStringLiteral("FilePrd"),
        {kSeq, QStringLiteral("InvQty"), QStringLiteral("GHEntry"), QStringLiteral("GHMoveKind"),
         QStringLiteral("GHQty"), QStringLiteral("GHStore")},
        kSeq,
        [&](const double *v) {
            ProductState &p = out.products[int(v[0])];
            p.invQty = int(v[1]);
            // A product with an opening entry of move kind 0 starts from its opening quantity,
            // counted in its opening store.
            if (v[2] != 0 && v[3] == 0) {
                p.n = qint64(v[4]);
                p.stores[int(v[5])] += v[4];
            }
            return true;
        },
        &error);
    ok = ok
        && scanNumbers(
             books.db(), QStringLiteral("FileProdHlp"), {QStringLiteral("ProdSeq"), QStringLiteral("CurQty")},
             QStringLiteral("ProdSeq"),
             [&](const double *v) {
                 const auto it = out.products.find(int(v[0]));
                 if (it != out.products.end()) {
                     it->second.hasHelp = true;
                     it->second.helpQty = int(v[1]);
                 }
                 return true;
             },
             &error);
    // Lines of a kind the rebuild does not know; each gives one "Check" message.
    int odd = 0;
    ok = ok
        && scanNumbers(
             books.db(), QStringLiteral("FileInvD"),
             {QStringLiteral("AType"), QStringLiteral("ProdSeq"), QStringLiteral("Kind"), QStringLiteral("Qty"),
              QStringLiteral("Store"), QStringLiteral("ToStore")},
             kSeq,
             [&](const double *v) {
                 // Only AType 2 lines name products.
                 if (int(v[0]) != 2)
                     return true;
                 const auto it = out.products.find(int(v[1]));
                 if (it == out.products.end())
                     return true;
                 ProductState &p = it->second;
                 const int kind = int(v[2]);
                 const qint64 q = qint64(v[3]);
                 if (kind == 1 || kind == 2 || kind == 5) {
                     p.n -= q;
                     p.stores[int(v[4])] -= double(q);
                 } else if (kind == 0 || kind == 3 || kind == 4 || kind == 6) {
                     p.n += q;
                     p.stores[int(v[4])] += double(q);
                 } else if (kind == int(InvoiceKind::Transfer)) {
                     p.stores[int(v[4])] -= double(q);
                     p.stores[int(v[5])] += double(q);
                 } else {
                     ++odd;
                 }
                 return true;
             },
             &error);
    if (!ok) {
        books.prompt().error(error);
        return false;
    }
    for (int i = 0; i < odd; ++i)
        run.message(QStringLiteral("Check"));
    const bool stores = books.settings().StoresCount > 1;
    if (stores) {
        Cursor c(books.db(), QStringLiteral("FilePrdInv"), QStringLiteral("ProdIdx"));
        for (bool on = c.open() && c.first(); on; on = c.next()) {
            const auto it = out.products.find(c.asInt(QStringLiteral("ProdSeq")));
            if (it == out.products.end())
                continue;
            it->second.hasStock = true;
            it->second.storedQty = StoreArray::fromBytes(c.asBytes(QStringLiteral("Qty")));
        }
    }
    int done = 0;
    for (auto &[seq, p] : out.products) {
        // Progress is asked once every 1000 products.
        if (++done % 1000 == 0
            && !run.progress(run.tr("Prod Record : ") + QString::number(seq) + run.tr(" From : ")
                             + QString::number(out.products.size())))
            return false;
        const int before = int(run.report.findings.size());
        QString name;
        // The product's name is read only when it has a finding, and then only once.
        const auto named = [&]() -> const QString & {
            if (name.isEmpty())
                name = productName(books, seq);
            return name;
        };
        if (p.invQty != p.n)
            run.find(named(), QStringLiteral("InvQty"), p.invQty, double(p.n));
        if (p.hasHelp && p.helpQty != p.n)
            run.find(named(), QStringLiteral("CurQty"), p.helpQty, double(p.n));
        if (stores) {
            for (int s = 0; s < StoreArray::kStores; ++s) {
                const auto it = p.stores.find(s);
                // A store no document touched is rebuilt as 0.
                const double rebuilt = it == p.stores.end() ? 0.0 : it->second;
                if (differs(p.storedQty.at(s), rebuilt, kStockDecimals))
                    run.find(named(), QStringLiteral("Qty[%1]").arg(s), p.storedQty.at(s), rebuilt);
            }
        }
        if (run.report.findings.size() > before)
            out.changed << seq;
    }
    return true;
}

// Sets InvQty, the helper row's CurQty when there is one, and with stores the whole Qty array,
// stores without documents set to 0.
bool repairProducts(CheckRun &run, const ProductCheck &check)
{
    Books &books = run.books;
    const bool stores = books.settings().StoresCount > 1;
    for (int seq : check.changed) {
        const ProductState &p = check.products.at(seq);
        bool ok = ChangeStockFields(books, QStringLiteral("FilePrd"), kSeq, seq, {StockSet("InvQty", double(p.n))});
        if (ok && p.hasHelp)
            ok = ChangeStockFields(books, QStringLiteral("FileProdHlp"), QStringLiteral("ProdSeq"), seq,
                                   {StockSet("CurQty", double(p.n))});
        if (ok && stores) {
            TProdStock stock;
            ok = ReadProductStock(books, seq, &stock);
            for (int s = 0; ok && s < StoreArray::kStores; ++s) {
                const auto it = p.stores.find(s);
                stock.Qty.set(s, it == p.stores.end() ? 0.0 : it->second);
            }
            ok = ok && SaveProductStock(books, seq, stock);
        }
        if (!ok)
            return run.failed("Error in record: ", seq, productName(books, seq));
    }
    return true;
}

// ---- the two bulk product fixes ----------------------------------------------------------

struct ProductFlagCheck {
    QString field;
    double value = 0;
    QVector<int> changed;
};

// Products out of stock get the calculated cost; or every product is marked
// not deleted (both flags are stored inverted: Sold true is in stock,
// Deleted true is not deleted).
bool findProductFlags(CheckRun &run, CheckAction action, ProductFlagCheck &out)
{
    // The cost fix skips products in stock; either fix skips products already holding the target
    // value.
    const bool cost = action == CheckAction::ProductsCalculated;
    out.field = cost ? QStringLiteral("CostType") : QStringLiteral("Deleted");
    out.value = cost ? double(CostRule::Calculated) : 1.0;
    QString error;
    const bool ok = scanNumbers(
        run.books.db(), QStringLiteral("FilePrd"), {kSeq, QStringLiteral("Sold"), out.field}, kSeq,
        [&](const double *v) {
            if ((cost && v[1] != 0) || v[2] == out.value)
                return true;
            out.changed << int(v[0]);
            return true;
        },
        &error);
    if (!ok) {
        run.books.prompt().error(error);
        return false;
    }
    for (int seq : std::as_const(out.changed))
        run.find(productName(run.books, seq), out.field, cost ? 1 : 0, out.value);
    return true;
}

bool repairProductFlags(CheckRun &run, const ProductFlagCheck &check)
{
    const QByteArray field = check.field.toLatin1();
    int done = 0;
    for (int seq : check.changed) {
        // Progress shows the percentage done, asked once every 1000 products.
        if (++done % 1000 == 0
            && !run.progress(run.tr("Product : ") + QString::number(done * 100 / check.changed.size())
                             + QStringLiteral("%")))
            return false;
        if (!ChangeStockFields(run.books, QStringLiteral("FilePrd"), kSeq, seq, {StockSet(field.constData(), check.value)})) {
            run.books.prompt().error(run.tr("Error in save record"));
            return false;
        }
    }
    return true;
}

// ---- one action --------------------------------------------------------------------------

// A repair of books closed up to a date changes balances that hold the
// closed period: only a user with the Users right may confirm it.
bool repairAllowed(Books &books)
{
    // Books not closed up to any date can always be repaired.
    const QDate closed = Settings::readClosedUpTo(books.db());
    if (!closed.isValid())
        return true;
    const QString day = closed.toString(QStringLiteral("dd-MM-yyyy"));
    if (!books.hasRight(right::Users)) {
        books.prompt().error(books.tr(QStringLiteral("The books are closed up to %1.")).arg(day) + QLatin1Char(' ')
                             + books.tr(QStringLiteral("Only a user with the Users right may repair them.")));
        return false;
    }
    // A user with the Users right must still confirm the repair.
    return books.prompt().question(closedBooksRepairQuestion(books, closed));
}

// Sums up the findings from index `from`: 7 findings of which 3 were repaired give "7 differences,
// 3 repaired: " then the first five texts joined by "; " and a final "; ...".
QString auditSummary(const FileCheckReport &report, int from)
{
    QStringList parts;
    int found = 0, repaired = 0;
    for (int i = from; i < report.findings.size(); ++i) {
        ++found;
        repaired += report.findings[i].repaired ? 1 : 0;
        if (parts.size() < 5)
            parts << report.findings[i].text();
    }
    QString s = QStringLiteral("%1 differences, %2 repaired").arg(found).arg(repaired);
    if (!parts.isEmpty())
        s += QStringLiteral(": ") + parts.join(QStringLiteral("; "));
    if (found > parts.size())
        s += QStringLiteral("; ...");
    return s;
}

bool runOne(Books &books, CheckAction action, const FileCheckOptions &options, FileCheckReport &report)
{
    CheckRun run{books, options, report, int(report.findings.size())};
    // The find and the repair run in one posting unit, so a failure or stop cancels the unit.
    PostingUnit unit(books);
    if (unit.begin() != SaveStart::Started)
        return false;
    AccountCheck accounts;
    ChartCheck chart;
    GoldCheck gold;
    ItemCheck items;
    ProductCheck products;
    ProductFlagCheck flags;
    bool ok = false;
    switch (action) {
    case CheckAction::Account: ok = findAccounts(run, accounts); break;
    case CheckAction::Chart: ok = findChart(run, chart); break;
    case CheckAction::Gold: ok = findGold(run, gold); break;
    case CheckAction::Diamond: ok = findItems(run, items); break;
    case CheckAction::Product: ok = findProducts(run, products); break;
    case CheckAction::ProductsCalculated:
    case CheckAction::ProductsNotDeleted: ok = findProductFlags(run, action, flags); break;
    // All is only run through RunFileCheck; here it finds nothing and ok stays false.
    case CheckAction::All: break;
    }
    if (!ok) {
        unit.cancel();
        return false;
    }
    if (run.droppedMessages > 0)
        report.messages << QStringLiteral("... and %1 more").arg(run.droppedMessages);

    bool repairable = false;
    for (int i = run.firstFinding; i < report.findings.size(); ++i)
        repairable = repairable || report.findings[i].repairable;
    // Nothing is written unless repairs were asked for, some finding of this action can be
    // repaired and repairAllowed agrees.
    const bool write = options.repair && repairable && repairAllowed(books);
    if (write) {
        switch (action) {
        case CheckAction::Account: ok = repairAccounts(run, accounts); break;
        case CheckAction::Chart: ok = repairChart(run, chart); break;
        case CheckAction::Gold: ok = repairGold(run, gold); break;
        case CheckAction::Diamond: ok = repairItems(run, items); break;
        case CheckAction::Product: ok = repairProducts(run, products); break;
        case CheckAction::ProductsCalculated:
        case CheckAction::ProductsNotDeleted: ok = repairProductFlags(run, flags); break;
        case CheckAction::All: break;
        }
        if (!ok) {
            unit.cancel();
            return false;
        }
        // Every repairable finding of this action is marked repaired once the whole repair
        // succeeded.
        for (int i = run.firstFinding; i < report.findings.size(); ++i)
            report.findings[i].repaired = report.findings[i].repairable;
    }
    const AuditChange trail{write ? AuditAction::Repair : AuditAction::Check, QString(), checkActionCaption(action),
                            auditSummary(report, run.firstFinding)};
    // A repair commits its audit row with the changes, so both are kept or neither is.
    if (write)
        return AppendAudit(books, trail) && unit.commit();
    // A check without a repair writes nothing but its audit row, which then needs its own
    // transaction once the unit is cancelled.
    unit.cancel();
    QString error;
    if (!AuditOwnTransaction(books.db(), books.userName(), trail, &error)) {
        books.prompt().error(books.tr(QStringLiteral("Error in save record")));
        return false;
    }
    return true;
}

} // namespace

QString checkActionCaption(CheckAction action)
{
    // The captions are indexed by the action's enum value, so their order has to follow the
    // enum's.
    static const char *const captions[kCheckActionCount] = {
        "Check All",          "Check Chart Of Account", "Check Diamond Balance",
        "Check Gold Balance", "Check Product Balance",  "Check Account Balance",
        "Set all products cost / calculated", "Set all products not deleted"};
    const int i = int(action);
    return i >= 0 && i < kCheckActionCount ? QLatin1String(captions[i]) : QString();
}

// Only six names are known; the two product fixes have none, and an unknown name returns false and
// leaves *out unchanged.
bool checkActionFromName(const QString &name, CheckAction *out)
{
    static const struct {
        const char *name;
        CheckAction action;
    } names[] = {{"all", CheckAction::All},         {"chart", CheckAction::Chart},
                 {"diamond", CheckAction::Diamond}, {"gold", CheckAction::Gold},
                 {"product", CheckAction::Product}, {"account", CheckAction::Account}};
    for (const auto &n : names)
        if (name == QLatin1String(n.name)) {
            *out = n.action;
            return true;
        }
    return false;
}

QString closedBooksRepairQuestion(Books &books, const QDate &closed)
{
    return books.tr(QStringLiteral("The books are closed up to %1.")).arg(closed.toString(QStringLiteral("dd-MM-yyyy")))
        + QLatin1Char(' ') + books.tr(QStringLiteral("Repair them anyway?"));
}

// For example "account 1101 Father: stored 3, rebuilt 0 (repaired)".
QString CheckFinding::text() const
{
    return QStringLiteral("%1 %2: stored %3, rebuilt %4%5")
        .arg(record, field, number(stored), number(rebuilt),
             repaired       ? QStringLiteral(" (repaired)")
             : !repairable ? QStringLiteral(" (cannot be repaired)")
                           : QString());
}

// Findings not repaired, whether or not they could be.
int FileCheckReport::remaining() const
{
    int n = 0;
    for (const CheckFinding &f : findings)
        n += f.repaired ? 0 : 1;
    return n;
}

QString FileCheckReport::summary() const
{
    if (findings.isEmpty())
        return QStringLiteral("The books are consistent.");
    return QStringLiteral("%1 differences found, %2 repaired, %3 remain.")
        .arg(findings.size())
        .arg(findings.size() - remaining())
        .arg(remaining());
}

bool RunFileCheck(Books &books, CheckAction action, const FileCheckOptions &options, FileCheckReport *report)
{
    // The item card check values the stock as of the books' last date.
    RefreshBooksDates(books);
    if (action != CheckAction::All)
        return runOne(books, action, options, *report);
    // Each action runs in its own posting unit, so the ones before a failure or stop keep what
    // they wrote; a stop also makes the result false.
    for (CheckAction a : {CheckAction::Chart, CheckAction::Diamond, CheckAction::Gold, CheckAction::Product,
                          CheckAction::Account})
        if (!runOne(books, a, options, *report) || report->stopped)
            return false;
    return true;
}

} // namespace orv
