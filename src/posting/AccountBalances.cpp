/*
 * Keeps stored account balances in step with posted lines, and can rebuild them all from the
 * stored lines. A single change runs through lineEffect, changesOf and applyToChain. The line
 * becomes rounded, signed amounts, and those become field deltas, some of which apply only to
 * accounts of the line's currency. One changeFields call then applies the deltas to the account
 * and its fathers, and the rows it returns are checked to reach the root. The rebuild reads
 * accounts and lines by Seq and reuses lineEffect for each line. It sums integer units along a
 * precomputed father chain and writes each account once.
 */
#include "AccountBalances.h"
#include "Bounds.h"

#include "Ledger.h"
#include "Numbers.h"
#include "shell/Books.h"
#include "store/NativeScan.h"
#include "store/Prompt.h"

#include <QHash>

#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>
#include <vector>

namespace orv {

namespace {

// These are the table and field names shared by the changeFields calls and the scans below;
// kFather names the field that changeFields follows upward when it applies a change to a chain.
const QString kFileAcc = QStringLiteral("FileAcc");
const QString kSeq = QStringLiteral("Seq");
const QString kFather = QStringLiteral("Father");
const QString kCur = QStringLiteral("Cur");

// What one line does to an account and to each of its fathers, rounded to
// the balances' decimals. Signs are debit-positive; s (add or take off) is
// already applied.
struct Effect {
    // cash picks which half of the struct is filled; the fields of the other half stay 0.
    bool cash = true;
    // opening sends amounts to the opening fields (bbCash, bbGold, GoldCashOpen) instead of the
    // debit and credit totals.
    bool opening = false;
    int currency = 0; // cbCurCash and bRate follow it on accounts of this currency
    double cashValue = 0; // main currency
    double cashDebit = 0; // on CashTotDe
    double cashCredit = 0; // on CashTotCr
    double curAmount = 0; // in the line's currency
    double rate = 0;
    double goldUnits = 0; // weight times carat factor
    double goldDebit = 0;
    double goldCredit = 0;
    double goldValue = 0; // main currency
};

// Each amount is rounded before it is signed, so a line that is added and later taken off gives
// exact opposites. Example: a debit of 100 at rate 3.75 with two main decimals gives cashValue
// 375, cashDebit 375 and curAmount 100; the same line with add false gives -375, -375 and -100.
Effect lineEffect(const Books &books, int currency, bool add, double caratFactor, bool opening, bool cash, bool debit,
                  double rate, double amount)
{
    const double s = add ? 1.0 : -1.0;
    const double d = debit ? 1.0 : -1.0;
    const int mainDecimals = CurrencyDecimals(books, 0);
    Effect e;
    e.cash = cash;
    e.opening = opening;
    e.currency = currency;
    if (cash) {
        const double v = RoundTo(mainDecimals, amount * rate);
        e.cashValue = s * d * v;
        if (!opening)
            (debit ? e.cashDebit : e.cashCredit) = s * v;
        e.curAmount = s * d * RoundTo(CurrencyDecimals(books, currency), amount);
        e.rate = rate;
    } else {
        // The units times the price of one unit (the gram price over the
        // factor): the line's weight times its gram price.
        const double g = RoundTo(kGoldUnitDecimals, amount);
        // The gold weight is kept to kGoldUnitDecimals, and its value in the main currency is
        // rounded separately; both are rounded before they are signed.
        const double m = RoundTo(mainDecimals, amount * SafeDivide(caratFactor, rate));
        e.goldUnits = s * d * g;
        if (!opening)
            (debit ? e.goldDebit : e.goldCredit) = s * g;
        e.goldValue = s * d * m;
    }
    return e;
}

// Builds one additive change of value on a field, with the decimals that field is kept to; -1 is
// passed for bRate, which is not rounded.
FieldChange delta(const char *field, double value, int decimals)
{
    FieldChange c;
    c.field = QLatin1String(field);
    c.value = value;
    c.decimals = decimals;
    return c;
}

// Makes the change conditional on the row's Cur, so cbCurCash and bRate move only on accounts kept
// in the line's currency; fathers of other currencies skip them.
FieldChange onCurrency(FieldChange c, int currency)
{
    c.whenField = kCur;
    c.whenValue = currency;
    return c;
}

// Chooses the fields for the four cases (cash or gold, opening or not). cbCash, or cbGold and
// GoldCashBalance, change in every case of their kind; for a movement line, one of the debit and
// credit deltas is 0.
QVector<FieldChange> changesOf(const Books &books, const Effect &e)
{
    const int d0 = CurrencyDecimals(books, 0);
    constexpr int g = kGoldUnitDecimals;
    if (e.cash) {
        QVector<FieldChange> out;
        if (e.opening)
            out << delta("bbCash", e.cashValue, d0);
        else
            out << delta("CashTotDe", e.cashDebit, d0) << delta("CashTotCr", e.cashCredit, d0);
        out << delta("cbCash", e.cashValue, d0)
            << onCurrency(delta("cbCurCash", e.curAmount, CurrencyDecimals(books, e.currency)), e.currency);
        if (e.opening) {
            // Opening cash lines also set the account's opening rate rather than adding to it;
            // with decimals -1 the rate is written unrounded.
            FieldChange rate = onCurrency(delta("bRate", e.rate, -1), e.currency);
            rate.op = FieldChange::Op::Set;
            out << rate;
        }
        return out;
    }
    if (e.opening)
        return {delta("bbGold", e.goldUnits, g), delta("cbGold", e.goldUnits, g), delta("GoldCashOpen", e.goldValue, d0),
                delta("GoldCashBalance", e.goldValue, d0)};
    return {delta("GoldTotDe", e.goldDebit, g), delta("GoldTotCr", e.goldCredit, g), delta("cbGold", e.goldUnits, g),
            delta("GoldCashBalance", e.goldValue, d0)};
}

// Applies the changes to the account and every father in one statement;
// false when the account, or a father on the way up, is missing, or when the
// fathers loop.
bool applyToChain(Books &books, int account, const QVector<FieldChange> &changes)
{
    // rows receives an (account, father) pair for each row the statement changed.
    QVector<QPair<int, int>> rows;
    QString err;
    if (!books.db().changeFields(kFileAcc, kSeq, account, changes, &rows, kFather, &err)) {
        qWarning("Cannot change the balances of account %d: %s", account, qPrintable(err));
        return false;
    }
    QHash<int, int> fatherOf;
    for (const auto &r : std::as_const(rows))
        fatherOf.insert(r.first, r.second);
    // Walks the returned pairs upward from the account. A father missing from the pairs means the
    // chain broke, and needing more steps than there are rows means the fathers loop. Example:
    // account 5 under 3 under the root gives (5,3) and (3,0); 5 leads to 3, and 3 to 0, so the
    // result is true.
    int at = account;
    for (int steps = 0; steps <= rows.size(); ++steps) {
        const auto it = fatherOf.constFind(at);
        if (it == fatherOf.constEnd())
            return false;
        if (it.value() == 0)
            return true;
        at = it.value();
    }
    return false;
}

bool writeSubs(Books &books, const TAccRec &father)
{
    Cursor &c = books.extension<Ledger>().accounts();
    // The steps short-circuit, so a failed find, edit, copy or post skips the rest; cancel then
    // drops any edit left open on the shared accounts cursor.
    const bool ok = c.findKey({father.Seq}) && c.edit() && accountSubsToCursor(father, c) && c.post();
    if (!ok) {
        c.cancel();
        books.prompt().error(books.tr(QStringLiteral("Error in save record")));
    }
    return ok;
}

} // namespace

bool ReadAccount(Books &books, int seq, TAccRec *out)
{
    Cursor &c = books.extension<Ledger>().accounts();
    // Seq 0 is refused without a lookup, because 0 stands for "no account" throughout this file,
    // as in a root's Father.
    if (seq == 0 || !c.isOpen() || !c.findKey({seq}))
        return false;
    *out = accountFromCursor(c);
    return true;
}

int FatherOf(Books &books, int seq)
{
    TAccRec a;
    return ReadAccount(books, seq, &a) ? a.Father : 0;
}

int FirstPartialAccount(Books &books, int seq)
{
    TAccRec acc;
    // Depth-bounded: a damaged chart whose fathers form a loop must not hang.
    for (int depth = 0; depth < 16 && seq != 0 && ReadAccount(books, seq, &acc); ++depth) {
        if (!acc.isMain())
            return seq;
        // Steps down to the first child of a main account; the first partial account met at any
        // level ends the search.
        seq = acc.children().value(0);
    }
    return 0;
}

bool ChangeAccountBalance(Books &books, int account, int currency, bool add, double caratFactor, bool opening,
                          bool cash, bool debit, double rate, double amount)
{
    // Account 0 means none, so there is nothing to change.
    if (account == 0)
        return false;
    // The last guard of the stored balances: the documents check their
    // values first, so this refuses only what slipped past them.
    if (!withinBounds(amount * (cash ? rate : 1.0), cash ? Measure::Amount : Measure::Weight)
        || !withinBounds(amount * rate, Measure::Amount)) {
        // A refused change leaves every balance untouched and returns false, the same as a broken
        // chain.
        qWarning("Refused a balance change of %g at rate %g on account %d", amount, rate, account);
        return false;
    }
    const Effect e = lineEffect(books, currency, add, caratFactor, opening, cash, debit, rate, amount);
    return applyToChain(books, account, changesOf(books, e));
}

bool MoveAccountBalances(Books &books, int father, const TAccRec &acc, bool add)
{
    // An account without a father has no chain to leave or join.
    if (father == 0)
        return true;
    const double s = add ? 1.0 : -1.0;
    const int d0 = CurrencyDecimals(books, 0);
    constexpr int g = kGoldUnitDecimals;
    // The opening and the movement parts arrive as opening amounts: cash in
    // currency 0 at rate 1, gold with the value it carries on the account.
    const double cash = RoundTo(d0, acc.cbCash);
    const double gold = RoundTo(g, acc.cbGold);
    const double goldValue = RoundTo(d0, acc.GoldCashBalance);
    // Nothing to carry (a new account): no opening amounts, no rate.
    if (cash == 0 && gold == 0 && goldValue == 0)
        return true;
    // Fathers of currency 0 get their opening rate set to 1, in step with cbCurCash, which carries
    // the main-currency cash on them; fathers of other currencies skip both. The rate is set
    // whether add is true or false.
    FieldChange rate = onCurrency(delta("bRate", 1.0, -1), 0);
    rate.op = FieldChange::Op::Set;
    // The same signed amount goes to both the opening field and the current field. Example: a
    // cbCash of 250 changes the old father's bbCash and cbCash by -250 each, and the new father's
    // by +250.
    const QVector<FieldChange> changes = {
        delta("bbCash", s * cash, d0),
        delta("cbCash", s * cash, d0),
        onCurrency(delta("cbCurCash", s * cash, d0), 0),
        rate,
        delta("bbGold", s * gold, g),
        delta("cbGold", s * gold, g),
        delta("GoldCashOpen", s * goldValue, d0),
        delta("GoldCashBalance", s * goldValue, d0),
    };
    return applyToChain(books, father, changes);
}

bool AddSubAccount(Books &books, int father, int child)
{
    if (father == child)
        return false;
    TAccRec f;
    if (!ReadAccount(books, father, &f))
        return false;
    // A child already listed counts as success and nothing is written. Only the first SubCount
    // slots are searched, and the count is capped at kMaxSubs so that a damaged count cannot read
    // past the array.
    for (int i = 0; i < std::min(f.SubCount, kMaxSubs); ++i)
        if (f.Subs[size_t(i)] == child)
            return true;
    if (f.SubCount >= kMaxSubs) {
        books.prompt().error(books.tr(QStringLiteral("This is account full of accounts!")));
        return false;
    }
    // Slots are 16-bit, so only Seq 1 to 65535 fits; a 0 would read as an empty slot when
    // RemoveSubAccount packs the list.
    if (child <= 0 || child > 0xFFFF) {
        books.prompt().error(books.tr(QStringLiteral("The account table is full: an account numbered above 65535 "
                                                     "cannot be listed under its father.")));
        return false;
    }
    // A negative stored SubCount is treated as 0, so the child lands in the first slot and the
    // count becomes 1.
    f.Subs[size_t(std::max(f.SubCount, 0))] = quint16(child);
    f.SubCount = std::max(f.SubCount, 0) + 1;
    return writeSubs(books, f);
}

bool RemoveSubAccount(Books &books, int father, int child)
{
    TAccRec f;
    if (!ReadAccount(books, father, &f))
        return false;
    // Only the first matching slot is cleared. A child that is not listed leaves every slot as it
    // was, yet the list is still packed and written.
    for (quint16 &slot : f.Subs) {
        if (slot == child) {
            slot = 0;
            break;
        }
    }
    std::array<quint16, kMaxSubs> packed{};
    int n = 0;
    // Packing keeps the remaining children in order and sets SubCount to the number of nonzero
    // slots. Example: removing 8 from 7, 8, 9 gives 7, 0, 9, which packs to 7, 9 with SubCount 2.
    for (quint16 slot : f.Subs)
        if (slot != 0)
            packed[size_t(n++)] = slot;
    f.Subs = packed;
    f.SubCount = n;
    return writeSubs(books, f);
}

bool ClearAccountBalances(Books &books, int seq)
{
    static const char *const kFields[] = {"CashTotCr", "CashTotDe", "GoldTotCr",       "GoldTotDe",
                                          "bbCash",    "cbCash",    "cbGold",          "bRate",
                                          "bbGold",    "cbCurCash", "GoldCashOpen", "GoldCashBalance"};
    QVector<FieldChange> changes;
    // Every field is set to 0 rather than changed by a delta, and no father field is passed, so
    // only this account is cleared and its fathers keep their sums.
    for (const char *f : kFields) {
        FieldChange c = delta(f, 0, -1);
        c.op = FieldChange::Op::Set;
        changes << c;
    }
    QVector<QPair<int, int>> rows;
    // An empty rows list means no account had that Seq, which counts as failure.
    return books.db().changeFields(kFileAcc, kSeq, seq, changes, &rows) && !rows.isEmpty();
}

// ---- rebuild ------------------------------------------------------------------

namespace {

// Balances of one account in whole units of their decimals, in the order of
// balanceFieldName; bRate apart.
enum Field { bbCash, CashTotDe, CashTotCr, cbCash, cbCurCash, bbGold, GoldTotDe, GoldTotCr, cbGold, GoldCashOpen,
             GoldCashBalance, bRate };
// kSummed is the index of bRate, so units holds the first eleven fields, which add up across
// lines; bRate is instead taken from an opening line.
constexpr int kSummed = bRate;

// The names must follow the order of the Field enum, because one index f picks both a field's name
// and its value.
const char *const kBalanceFields[kBalanceFieldCount] = {
    "bbCash", "CashTotDe", "CashTotCr", "cbCash", "cbCurCash", "bbGold", "GoldTotDe", "GoldTotCr", "cbGold",
    "GoldCashOpen", "GoldCashBalance", "bRate"};

// One account during the rebuild: its Seq, father and currency from FileAcc, and its sums as
// integer counts of each field's smallest unit.
struct Node {
    int seq = 0;
    int father = 0;
    int cur = 0;
    std::array<qint64, kSummed> units{};
    // rateSet records whether an opening line in the account's currency was seen, and the last one
    // seen supplies the rate; without one, bRate comes out as 0.
    bool rateSet = false;
    double rate = 0;
};

constexpr double kPow10[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12};

double pow10(int decimals)
{
    // Powers for 0 to 12 decimals come exactly from the table; any other count falls back to
    // std::pow.
    return decimals >= 0 && decimals < int(std::size(kPow10)) ? kPow10[decimals] : std::pow(10.0, decimals);
}

qint64 units(double value, double scale)
{
    // The values passed in are already rounded to the scale's decimals, so llround only removes
    // binary error. Example: 375.00 at scale 100 gives exactly 37500.
    return std::llround(value * scale);
}

} // namespace

const char *balanceFieldName(int field)
{
    return field >= 0 && field < kBalanceFieldCount ? kBalanceFields[field] : "";
}

int balanceFieldDecimals(const Books &books, int field, int cur)
{
    // Matches the rounding that lineEffect and changesOf use for each field: cbCurCash uses the
    // account's own currency, the gold weights use kGoldUnitDecimals, bRate is not rounded, and
    // every other field uses the main currency.
    switch (field) {
    case bRate:
        return -1;
    case cbCurCash:
        return CurrencyDecimals(books, cur);
    case bbGold:
    case GoldTotDe:
    case GoldTotCr:
    case cbGold:
        return kGoldUnitDecimals;
    default:
        return CurrencyDecimals(books, 0);
    }
}

bool ComputeAccountBalances(Books &books, const RebuildOptions &options, std::vector<RebuiltAccount> *out,
                            RebuildResult *result, QString *error)
{
    RebuildResult r;
    Database &db = books.db();
    std::vector<Node> nodes;
    QHash<int, int> bySeq;
    // Accounts are read in Seq order, and bySeq maps each Seq to its index in nodes.
    const bool accountsRead = scanNumbers(
        db, kFileAcc, {kSeq, kFather, kCur}, kSeq,
        [&](const double *v) {
            Node n;
            n.seq = int(v[0]);
            n.father = int(v[1]);
            n.cur = int(v[2]);
            bySeq.insert(n.seq, int(nodes.size()));
            nodes.push_back(n);
            return true;
        },
        error);
    if (!accountsRead)
        return false;
    // An account's chain of fathers, as node indexes, worked out once.
    std::vector<std::vector<int>> chains(nodes.size());
    for (size_t i = 0; i < nodes.size(); ++i) {
        int at = int(i);
        // Each chain starts with the account itself. The depth bound stops a loop of fathers, and
        // a missing father ends the chain there instead of failing as applyToChain does.
        for (size_t depth = 0; depth <= nodes.size(); ++depth) {
            chains[i].push_back(at);
            const Node &n = nodes[size_t(at)];
            const auto up = bySeq.constFind(n.father);
            if (n.father == 0 || up == bySeq.constEnd())
                break;
            at = up.value();
        }
    }

    const int d0 = CurrencyDecimals(books, 0);
    const double s0 = pow10(d0);
    const double sg = pow10(kGoldUnitDecimals);
    // Scales for currencies 0 to 255 are worked out once; a line whose currency lies outside that
    // range gets its scale computed per line.
    std::array<double, 256> curScale{};
    for (int c = 0; c < int(curScale.size()); ++c)
        curScale[size_t(c)] = pow10(CurrencyDecimals(books, c));
    // l is reused for every line and is handed to options.line before the line is checked against
    // the accounts.
    RebuildLine l;
    const bool linesRead = scanNumbers(
        db, QStringLiteral("FileEnt"),
        {kSeq, QStringLiteral("EntryNum"), QStringLiteral("Account"), QStringLiteral("Amount"), QStringLiteral("Debit"),
         QStringLiteral("Currency"), QStringLiteral("Rate"), QStringLiteral("MoveCarat")},
        kSeq,
        [&](const double *v) {
            l.seq = int(v[0]);
            l.entryNum = int(v[1]);
            l.account = int(v[2]);
            l.amount = v[3];
            l.debit = v[4] != 0;
            l.currency = int(v[5]);
            l.rate = v[6];
            l.moveCarat = v[7];
            if (options.line)
                options.line(l);
            ++r.lines;
            // A false from progress ends the scan, and the function then returns false.
            if (options.progress && r.lines % 10000 == 0 && !options.progress(r.lines))
                return false;
            const auto found = bySeq.constFind(l.account);
            // Lines whose account is not in FileAcc are counted and left out of every sum.
            if (found == bySeq.constEnd()) {
                ++r.orphanLines;
                return true;
            }
            // The line as PostEntryLine posts it.
            const bool gold = l.currency == kGoldCurrency;
            double rate = l.rate;
            if (options.mainRateZeroAsOne && l.currency == 0 && rate == 0)
                rate = 1;
            // A gold line passes currency 0, its MoveCarat as the carat factor and its weight
            // times MoveCarat as the amount, so it is rounded exactly as the posting rounds it;
            // entry kOpeningEntry is the opening.
            const Effect e = lineEffect(books, gold ? 0 : l.currency, true, gold ? l.moveCarat : 0,
                                        l.entryNum == kOpeningEntry, !gold, l.debit, rate,
                                        gold ? l.amount * l.moveCarat : l.amount);
            // The same split into fields as changesOf, but in integer units so that sums over many
            // lines stay exact. Example: a main-currency movement debit of 375.00 gives bbCash 0,
            // CashTotDe 37500, CashTotCr 0 and cbCash 37500.
            std::array<qint64, kSummed> u{};
            if (e.cash) {
                const qint64 value = units(e.cashValue, s0);
                u[bbCash] = e.opening ? value : 0;
                u[CashTotDe] = units(e.cashDebit, s0);
                u[CashTotCr] = units(e.cashCredit, s0);
                u[cbCash] = value;
            } else {
                const qint64 weight = units(e.goldUnits, sg), value = units(e.goldValue, s0);
                u[bbGold] = e.opening ? weight : 0;
                u[GoldTotDe] = units(e.goldDebit, sg);
                u[GoldTotCr] = units(e.goldCredit, sg);
                u[cbGold] = weight;
                u[GoldCashOpen] = e.opening ? value : 0;
                u[GoldCashBalance] = value;
            }
            // cbCurCash is scaled by the decimals of the line's currency, which equal the
            // account's own decimals only on the accounts where it is added below.
            const qint64 curUnits =
                e.cash ? units(e.curAmount, e.currency >= 0 && e.currency < int(curScale.size())
                                                ? curScale[size_t(e.currency)]
                                                : pow10(CurrencyDecimals(books, e.currency)))
                       : 0;
            // Adds the line to the account and to every father on its chain; cbCurCash and the
            // opening rate go only to nodes kept in the line's currency, as onCurrency does when
            // posting.
            for (int at : chains[size_t(found.value())]) {
                Node &n = nodes[size_t(at)];
                for (int i = 0; i < kSummed; ++i)
                    n.units[size_t(i)] += u[size_t(i)];
                if (e.cash && n.cur == e.currency) {
                    n.units[cbCurCash] += curUnits;
                    if (e.opening) {
                        n.rateSet = true;
                        n.rate = e.rate;
                    }
                }
            }
            return true;
        },
        error);
    if (!linesRead)
        return false;

    out->clear();
    out->reserve(nodes.size());
    for (const Node &n : nodes) {
        RebuiltAccount a;
        a.seq = n.seq;
        a.cur = n.cur;
        for (int f = 0; f < kSummed; ++f)
            a.values[size_t(f)] = double(n.units[size_t(f)]) / pow10(balanceFieldDecimals(books, f, n.cur));
        a.values[bRate] = n.rateSet ? n.rate : 0.0;
        out->push_back(a);
    }
    std::sort(out->begin(), out->end(), [](const RebuiltAccount &a, const RebuiltAccount &b) { return a.seq < b.seq; });
    // result is left unchanged when either scan fails.
    if (result)
        *result = r;
    return true;
}

bool WriteAccountBalances(Books &books, const RebuiltAccount &account, QString *error)
{
    QVector<FieldChange> changes;
    // Every field is set with no father field, so the stored values are replaced on this account
    // alone; its fathers get their own entries in the same rebuilt list.
    for (int f = 0; f < kBalanceFieldCount; ++f) {
        FieldChange c;
        c.field = QLatin1String(kBalanceFields[f]);
        c.op = FieldChange::Op::Set;
        c.value = account.values[size_t(f)];
        changes << c;
    }
    return books.db().changeFields(kFileAcc, kSeq, account.seq, changes, nullptr, QString(), error);
}

bool RebuildAccountBalances(Books &books, RebuildResult *result, QString *error,
                            const std::function<void(qint64)> &progress)
{
    RebuildOptions options;
    // The caller's progress cannot stop the rebuild, because the wrapper always returns true.
    if (progress)
        options.progress = [&](qint64 lines) {
            progress(lines);
            return true;
        };
    std::vector<RebuiltAccount> accounts;
    RebuildResult r;
    if (!ComputeAccountBalances(books, options, &accounts, &r, error))
        return false;
    // Accounts are written one by one; the first failure returns at once, with the earlier
    // accounts already written and result left unchanged.
    for (const RebuiltAccount &a : accounts) {
        if (!WriteAccountBalances(books, a, error))
            return false;
        ++r.accounts;
    }
    if (result)
        *result = r;
    return true;
}

} // namespace orv
