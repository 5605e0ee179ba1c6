#include "AccountBalances.h"
#include "Bounds.h"

#include "Ledger.h"
#include "Numbers.h"
#include "shell/Books.h"
#include "store/Prompt.h"

#include <QHash>

#include <array>
#include <cmath>
#include <vector>

namespace orv {

namespace {

const QString kFileAcc = QStringLiteral("FileAcc");
const QString kSeq = QStringLiteral("Seq");
const QString kFather = QStringLiteral("Father");
const QString kCur = QStringLiteral("Cur");

// What one line does to an account and to each of its fathers, rounded to
// the balances' decimals. Signs are debit-positive; s (add or take off) is
// already applied.
struct Effect {
    bool cash = true;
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
        const double m = RoundTo(mainDecimals, amount * SafeDivide(caratFactor, rate));
        e.goldUnits = s * d * g;
        if (!opening)
            (debit ? e.goldDebit : e.goldCredit) = s * g;
        e.goldValue = s * d * m;
    }
    return e;
}

FieldChange delta(const char *field, double value, int decimals)
{
    FieldChange c;
    c.field = QLatin1String(field);
    c.value = value;
    c.decimals = decimals;
    return c;
}

FieldChange onCurrency(FieldChange c, int currency)
{
    c.whenField = kCur;
    c.whenValue = currency;
    return c;
}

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
    QVector<QPair<int, int>> rows;
    QString err;
    if (!books.db().changeFields(kFileAcc, kSeq, account, changes, &rows, kFather, &err)) {
        qWarning("Cannot change the balances of account %d: %s", account, qPrintable(err));
        return false;
    }
    QHash<int, int> fatherOf;
    for (const auto &r : std::as_const(rows))
        fatherOf.insert(r.first, r.second);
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
        seq = acc.children().value(0);
    }
    return 0;
}

bool ChangeAccountBalance(Books &books, int account, int currency, bool add, double caratFactor, bool opening,
                          bool cash, bool debit, double rate, double amount)
{
    if (account == 0)
        return false;
    // The last guard of the stored balances: the documents check their
    // values first, so this refuses only what slipped past them.
    if (!withinBounds(amount * (cash ? rate : 1.0), cash ? Measure::Amount : Measure::Weight)
        || !withinBounds(amount * rate, Measure::Amount)) {
        qWarning("Refused a balance change of %g at rate %g on account %d", amount, rate, account);
        return false;
    }
    const Effect e = lineEffect(books, currency, add, caratFactor, opening, cash, debit, rate, amount);
    return applyToChain(books, account, changesOf(books, e));
}

bool MoveAccountBalances(Books &books, int father, const TAccRec &acc, bool add)
{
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
    FieldChange rate = onCurrency(delta("bRate", 1.0, -1), 0);
    rate.op = FieldChange::Op::Set;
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
    for (int i = 0; i < std::min(f.SubCount, kMaxSubs); ++i)
        if (f.Subs[size_t(i)] == child)
            return true;
    if (f.SubCount >= kMaxSubs) {
        books.prompt().error(books.tr(QStringLiteral("This is account full of accounts!")));
        return false;
    }
    if (child <= 0 || child > 0xFFFF) {
        books.prompt().error(books.tr(QStringLiteral("The account table is full: an account numbered above 65535 "
                                                     "cannot be listed under its father.")));
        return false;
    }
    f.Subs[size_t(std::max(f.SubCount, 0))] = quint16(child);
    f.SubCount = std::max(f.SubCount, 0) + 1;
    return writeSubs(books, f);
}

bool RemoveSubAccount(Books &books, int father, int child)
{
    TAccRec f;
    if (!ReadAccount(books, father, &f))
        return false;
    for (quint16 &slot : f.Subs) {
        if (slot == child) {
            slot = 0;
            break;
        }
    }
    std::array<quint16, kMaxSubs> packed{};
    int n = 0;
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
    for (const char *f : kFields) {
        FieldChange c = delta(f, 0, -1);
        c.op = FieldChange::Op::Set;
        changes << c;
    }
    QVector<QPair<int, int>> rows;
    return books.db().changeFields(kFileAcc, kSeq, seq, changes, &rows) && !rows.isEmpty();
}

// ---- rebuild ------------------------------------------------------------------

namespace {

// Balances of one account in whole units of their decimals.
struct Totals {
    enum Field { bbCash, CashTotDe, CashTotCr, cbCash, cbCurCash, bbGold, GoldTotDe, GoldTotCr, cbGold,
                 GoldCashOpen, GoldCashBalance, Count };
    std::array<qint64, Count> units{};
    bool rateSet = false;
    double rate = 0;
};

struct Node {
    int seq = 0;
    int father = 0;
    int cur = 0;
    Totals totals;
};

qint64 units(double value, int decimals)
{
    return std::llround(value * std::pow(10.0, decimals));
}

} // namespace

bool RebuildAccountBalances(Books &books, RebuildResult *result, QString *error,
                            const std::function<void(qint64)> &progress)
{
    RebuildResult r;
    Database &db = books.db();
    std::vector<Node> nodes;
    QHash<int, int> bySeq;
    {
        Cursor acc(db, kFileAcc, QStringLiteral("SeqIdx"));
        if (!acc.open()) {
            *error = acc.lastError();
            return false;
        }
        for (bool on = acc.first(); on; on = acc.next()) {
            Node n;
            n.seq = acc.asInt(kSeq);
            n.father = acc.asInt(kFather);
            n.cur = acc.asInt(kCur);
            bySeq.insert(n.seq, int(nodes.size()));
            nodes.push_back(n);
        }
        if (!acc.lastError().isEmpty()) {
            *error = acc.lastError();
            return false;
        }
    }

    const int d0 = CurrencyDecimals(books, 0);
    constexpr int g = kGoldUnitDecimals;
    Cursor lines(db, QStringLiteral("FileEnt"), QStringLiteral("SeqIdx"));
    if (!lines.open()) {
        *error = lines.lastError();
        return false;
    }
    const int fEntry = lines.fieldIndex(QStringLiteral("EntryNum"));
    const int fAccount = lines.fieldIndex(QStringLiteral("Account"));
    const int fAmount = lines.fieldIndex(QStringLiteral("Amount"));
    const int fDebit = lines.fieldIndex(QStringLiteral("Debit"));
    const int fCurrency = lines.fieldIndex(QStringLiteral("Currency"));
    const int fRate = lines.fieldIndex(QStringLiteral("Rate"));
    const int fCarat = lines.fieldIndex(QStringLiteral("MoveCarat"));
    for (bool on = lines.first(); on; on = lines.next()) {
        ++r.lines;
        if (progress && r.lines % 10000 == 0)
            progress(r.lines);
        const auto found = bySeq.constFind(lines.value(fAccount).toInt());
        if (found == bySeq.constEnd()) {
            ++r.orphanLines;
            continue;
        }
        // The line as PostEntryLine posts it.
        const int currency = lines.value(fCurrency).toInt();
        const bool gold = currency == kGoldCurrency;
        const double carat = lines.value(fCarat).toDouble();
        const double amount = lines.value(fAmount).toDouble();
        const Effect e = lineEffect(books, gold ? 0 : currency, true, gold ? carat : 0,
                                    lines.value(fEntry).toInt() == kOpeningEntry, !gold,
                                    lines.value(fDebit).toBool(), lines.value(fRate).toDouble(),
                                    gold ? amount * carat : amount);
        std::array<qint64, Totals::Count> u{};
        u[Totals::bbCash] = e.opening ? units(e.cashValue, d0) : 0;
        u[Totals::CashTotDe] = units(e.cashDebit, d0);
        u[Totals::CashTotCr] = units(e.cashCredit, d0);
        u[Totals::cbCash] = units(e.cashValue, d0);
        u[Totals::bbGold] = e.opening ? units(e.goldUnits, g) : 0;
        u[Totals::GoldTotDe] = units(e.goldDebit, g);
        u[Totals::GoldTotCr] = units(e.goldCredit, g);
        u[Totals::cbGold] = units(e.goldUnits, g);
        u[Totals::GoldCashOpen] = e.opening ? units(e.goldValue, d0) : 0;
        u[Totals::GoldCashBalance] = units(e.goldValue, d0);
        const qint64 curUnits = e.cash ? units(e.curAmount, CurrencyDecimals(books, e.currency)) : 0;
        int at = found.value();
        for (size_t depth = 0; depth <= nodes.size(); ++depth) {
            Node &n = nodes[size_t(at)];
            for (int i = 0; i < Totals::Count; ++i)
                n.totals.units[size_t(i)] += u[size_t(i)];
            if (e.cash && n.cur == e.currency) {
                n.totals.units[Totals::cbCurCash] += curUnits;
                if (e.opening) {
                    n.totals.rateSet = true;
                    n.totals.rate = e.rate;
                }
            }
            const auto up = bySeq.constFind(n.father);
            if (n.father == 0 || up == bySeq.constEnd())
                break;
            at = up.value();
        }
    }
    if (!lines.lastError().isEmpty()) {
        *error = lines.lastError();
        return false;
    }

    for (const Node &n : nodes) {
        const auto value = [&](Totals::Field f, int decimals) {
            FieldChange c;
            c.op = FieldChange::Op::Set;
            c.value = double(n.totals.units[size_t(f)]) / std::pow(10.0, decimals);
            return c;
        };
        const int dc = CurrencyDecimals(books, n.cur);
        const std::pair<const char *, FieldChange> fields[] = {
            {"bbCash", value(Totals::bbCash, d0)},
            {"CashTotDe", value(Totals::CashTotDe, d0)},
            {"CashTotCr", value(Totals::CashTotCr, d0)},
            {"cbCash", value(Totals::cbCash, d0)},
            {"cbCurCash", value(Totals::cbCurCash, dc)},
            {"bbGold", value(Totals::bbGold, g)},
            {"GoldTotDe", value(Totals::GoldTotDe, g)},
            {"GoldTotCr", value(Totals::GoldTotCr, g)},
            {"cbGold", value(Totals::cbGold, g)},
            {"GoldCashOpen", value(Totals::GoldCashOpen, d0)},
            {"GoldCashBalance", value(Totals::GoldCashBalance, d0)},
        };
        QVector<FieldChange> changes;
        for (const auto &[name, change] : fields) {
            FieldChange c = change;
            c.field = QLatin1String(name);
            changes << c;
        }
        FieldChange rate;
        rate.field = QStringLiteral("bRate");
        rate.op = FieldChange::Op::Set;
        rate.value = n.totals.rateSet ? n.totals.rate : 0.0;
        changes << rate;
        if (!db.changeFields(kFileAcc, kSeq, n.seq, changes, nullptr, QString(), error))
            return false;
        ++r.accounts;
    }
    if (result)
        *result = r;
    return true;
}

} // namespace orv
