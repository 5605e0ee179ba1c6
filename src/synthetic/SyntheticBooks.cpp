/*
 * Fills an empty data folder with generated accounts and entries, using a random generator seeded
 * from the options. GenerateBooks checks the options and the folder, installs currency and carat
 * settings when none are set, and then runs Generator::accounts before Generator::entries. Entries
 * draw their accounts from the per-currency pools of leaf Seqs that accounts fills. Accounts are
 * stored in saves of up to 500, and entries in batches whose default size depends on the backend.
 * Counts go into a GenerateResult, and stock generation runs last when its options enable it.
 */
#include "SyntheticBooks.h"

#include "accounts/AccountSave.h"
#include "posting/Entries.h"
#include "posting/Numbers.h"
#include "posting/Posting.h"
#include "posting/PostingRecords.h"
#include "shell/Books.h"
#include "store/Codecs.h"

#include <QRandomGenerator>
#include <QVector>

namespace orv {

namespace {

// The upper bound on options.accounts, checked in GenerateBooks.
constexpr int kMaxAccounts = 60000;
constexpr int kLeavesPerSubgroup = 20;
constexpr int kAccountsPerSave = 500;
constexpr int kOpeningPairs = 50;

struct Root {
    const char *name;
    int postTo;
};
// Each root's postTo is copied down to every group, subgroup and leaf under it.
const Root kRoots[] = {{"Assets", 2}, {"Liabilities", 2}, {"Equity", 2}, {"Trading", 0}, {"Profit and Loss", 1}};
// Five roots with four groups each give 20 groups for the subgroups to be spread over.
constexpr int kGroupsPerRoot = 4;

struct Leaf {
    int seq = 0;
    int cur = 0;
};

class Generator {
public:
    Generator(Books &books, const GenerateOptions &o, GenerateResult &r)
        : m_books(books)
        , m_options(o)
        , m_result(r)
        , m_rng(o.seed)
    {
    }

    bool accounts(QString *error);
    bool entries(QString *error);

private:
    bool addAccount(TAccRec &acc, QString *error);
    bool flushAccounts(QString *error);
    // Example: cents(1, 10000) draws from [1, 10000) and rounds the result to 2 decimals.
    double cents(double from, double to) { return RoundTo(2, from + m_rng.generateDouble() * (to - from)); }
    // Lines go to accounts of their own currency, so no currency warning is shown.
    int anyLeaf(int cur)
    {
        // bounded needs a size above zero, so the pool must not be empty. Pool 0 always holds the
        // first two leaves. entryLines checks a foreign pool before drawing from it.
        const QVector<int> &pool = m_pools[cur];
        return pool[int(m_rng.bounded(quint32(pool.size())))];
    }
    QVector<TEntryRec> entryLines(int n);
    QVector<TEntryRec> openingLines();
    bool saveBatch(const QVector<QVector<TEntryRec>> &batch, const QVector<double> &dates, QString *error);
    void progress(const char *stage, qint64 done, qint64 total)
    {
        if (m_options.progress)
            m_options.progress(QLatin1String(stage), done, total);
    }

    Books &m_books;
    const GenerateOptions &m_options;
    GenerateResult &m_result;
    QRandomGenerator m_rng;
    QVector<Leaf> m_leaves;
    // Indexed by currency 0 to 2. Filled by accounts() and read by the entry builders.
    QVector<int> m_pools[3]; // account Seqs by currency
    std::unique_ptr<PostingUnit> m_unit;
    int m_unsaved = 0;
};

bool Generator::addAccount(TAccRec &acc, QString *error)
{
    // The save is opened lazily on the first account after a flush. A failure here, or in
    // StoreAccount below, drops the open save.
    if (!m_unit) {
        m_unit = std::make_unique<PostingUnit>(m_books);
        if (m_unit->begin() != SaveStart::Started) {
            m_unit.reset();
            *error = QStringLiteral("Cannot start a save");
            return false;
        }
    }
    // Codes are digit strings such as "11001001", and Num takes their numeric value.
    acc.Num = acc.Code.toInt();
    if (!StoreAccount(*m_unit, acc)) {
        m_unit.reset();
        *error = QStringLiteral("Cannot save the account %1").arg(acc.Code);
        return false;
    }
    // Every 500 accounts the save is committed, which keeps each save bounded.
    if (++m_unsaved >= kAccountsPerSave)
        return flushAccounts(error);
    return true;
}

bool Generator::flushAccounts(QString *error)
{
    m_unsaved = 0;
    if (!m_unit)
        return true;
    const bool ok = m_unit->commit();
    m_unit.reset();
    if (!ok)
        *error = QStringLiteral("Cannot commit the accounts");
    return ok;
}

bool Generator::accounts(QString *error)
{
    const int leaves = m_options.accounts;
    // Ceiling division: 45 leaves give 3 subgroups, holding 20, 20 and 5 leaves.
    const int subgroups = (leaves + kLeavesPerSubgroup - 1) / kLeavesPerSubgroup;
    QVector<TAccRec> groups;
    for (int r = 0; r < int(std::size(kRoots)); ++r) {
        TAccRec root;
        root.Code = QString::number(r + 1);
        root.Kind = int(AccountKind::Main);
        root.PostTo = kRoots[r].postTo;
        root.Name = QLatin1String(kRoots[r].name);
        if (!addAccount(root, error))
            return false;
        for (int g = 1; g <= kGroupsPerRoot; ++g) {
            TAccRec group;
            group.Code = root.Code + QString::number(g);
            group.Kind = int(AccountKind::Main);
            // root.Seq is read after addAccount has stored the root, so each group points to the
            // stored parent.
            group.Father = root.Seq;
            group.PostTo = root.PostTo;
            group.Name = QStringLiteral("%1 group %2").arg(root.Name).arg(g);
            if (!addAccount(group, error))
                return false;
            groups << group;
        }
    }
    // 5 roots times (1 root + 4 groups) gives 25 main accounts before any subgroup.
    m_result.mainAccounts = int(std::size(kRoots)) * (1 + kGroupsPerRoot);
    int made = 0;
    for (int sg = 0; sg < subgroups; ++sg) {
        // Subgroups go round-robin over the 20 groups. Example: sg = 21 lands in groups[1], whose
        // code is "12", with number 21 / 20 + 1 = 2, giving the code "12002".
        const TAccRec &group = groups[sg % groups.size()];
        TAccRec sub;
        sub.Code = group.Code + QStringLiteral("%1").arg(sg / groups.size() + 1, 3, 10, QLatin1Char('0'));
        sub.Kind = int(AccountKind::Main);
        sub.Father = group.Seq;
        sub.PostTo = group.PostTo;
        sub.Name = QStringLiteral("Subgroup %1").arg(sub.Code);
        if (!addAccount(sub, error))
            return false;
        ++m_result.mainAccounts;
        for (int l = 1; l <= kLeavesPerSubgroup && made < leaves; ++l, ++made) {
            TAccRec leaf;
            leaf.Code = sub.Code + QStringLiteral("%1").arg(l, 3, 10, QLatin1Char('0'));
            leaf.Kind = int(AccountKind::Partial);
            leaf.Father = sub.Seq;
            leaf.PostTo = sub.PostTo;
            // Type cycles through 0 to 6. A leaf whose made count ends in 7 takes currency 1, one
            // ending in 9 takes currency 2, and the other 8 in every 10 take currency 0.
            leaf.Type = made % 7;
            leaf.Cur = made % 10 == 7 ? 1 : made % 10 == 9 ? 2 : 0;
            leaf.Carat = 1;
            leaf.Name = QStringLiteral("Account %1").arg(leaf.Code);
            if (!addAccount(leaf, error))
                return false;
            m_leaves << Leaf{leaf.Seq, leaf.Cur};
            m_pools[leaf.Cur] << leaf.Seq;
            // Progress is reported every 1000 leaves and once more after the final flush.
            if (made % 1000 == 999)
                progress("accounts", made + 1, leaves);
        }
    }
    // Commits the last partial save. Without it, up to 499 accounts would stay in an open save.
    if (!flushAccounts(error))
        return false;
    m_result.accounts = int(m_leaves.size());
    progress("accounts", m_result.accounts, leaves);
    return true;
}

TEntryRec cashLine(int account, bool debit, double amount, int currency = 0, double rate = 1)
{
    TEntryRec l;
    l.Account = account;
    l.Debit = debit;
    l.Amount = amount;
    l.Currency = currency;
    l.Rate = rate;
    return l;
}

QVector<TEntryRec> Generator::openingLines()
{
    QVector<TEntryRec> lines;
    const QVector<int> &pool = m_pools[0];
    // Takes consecutive currency-0 leaves in pairs, at most 50 pairs, debiting the first account
    // of each pair and crediting the second.
    const int pairs = std::min<int>(kOpeningPairs, int(pool.size()) / 2);
    for (int i = 0; i < pairs; ++i) {
        const int a = pool[2 * i];
        const int b = pool[2 * i + 1];
        const double amount = cents(100, 100000);
        // Every fifth pair (i = 4, 9, ...) opens gold in carat 1 at its start price, against cash
        // equal to amount × rate rounded to 2 decimals.
        if (i % 5 == 4) {
            // Opening gold against cash.
            TEntryRec gold = cashLine(a, true, cents(10, 500), kGoldCurrency, 0);
            gold.MoveCarat = m_books.settings().block.caratFactor(1);
            gold.Rate = m_books.settings().block.carat(1).startPrice;
            lines << gold << cashLine(b, false, RoundTo(2, gold.Amount * gold.Rate));
        } else {
            lines << cashLine(a, true, amount) << cashLine(b, false, amount);
        }
    }
    return lines;
}

QVector<TEntryRec> Generator::entryLines(int n)
{
    const Settings &s = m_books.settings();
    // a and b are both currency-0 leaves and may be the same account.
    const int a = anyLeaf(0);
    const int b = anyLeaf(0);
    // kind picks the shape of the entry: below 15 a foreign-currency pair, below 30 gold, below 45
    // a three-line split, and otherwise a plain pair. When the chosen foreign pool is empty, kinds
    // below 15 take the gold branch.
    const quint32 kind = m_rng.bounded(100u);
    const int cur = 1 + int(m_rng.bounded(2u));
    QVector<TEntryRec> lines;
    if (kind < 15 && !m_pools[cur].isEmpty()) {
        // Another currency at a rate near the current one.
        const int dec = s.CurrencyDecimals(cur);
        const double amount = RoundTo(dec, 1 + m_rng.generateDouble() * 5000);
        // The rate stays within ±5% of the stored rate, at 4 decimals. Example: with 3 decimals,
        // an amount of 100.000 at a rate of 3.26 gives a credit of 326.00.
        const double rate = RoundTo(4, s.block.currencyRate(cur) * (0.95 + m_rng.generateDouble() * 0.1));
        const double value = RoundTo(2, RoundTo(dec, amount * rate));
        lines << cashLine(anyLeaf(cur), true, amount, cur, rate) << cashLine(b, false, value);
    } else if (kind < 30) {
        const int carat = int(m_rng.bounded(3u));
        // Even kinds debit the gold and credit cash, odd kinds do the reverse. The price is the
        // carat's sale price moved within ±2%.
        TEntryRec gold = cashLine(a, kind % 2 == 0, cents(0.5, 200), kGoldCurrency, 0);
        gold.MoveCarat = s.block.caratFactor(carat);
        gold.Rate = RoundTo(2, s.block.carat(carat).salePrice * (0.98 + m_rng.generateDouble() * 0.04));
        lines << gold << cashLine(b, !gold.Debit, RoundTo(2, gold.Amount * gold.Rate));
    } else {
        const double amount = cents(1, 10000);
        lines << cashLine(a, true, amount);
        // The 0.02 floor keeps both credit parts above zero: 0.02 splits into 0.01 and 0.01, while
        // 0.01 would give a third of zero. Example: 100.00 splits into 33.33 and 66.67, which add
        // back exactly.
        if (kind < 45 && amount >= 0.02) {
            const double part = RoundTo(2, amount / 3);
            lines << cashLine(b, false, part) << cashLine(anyLeaf(0), false, RoundTo(2, amount - part));
        } else {
            lines << cashLine(b, false, amount);
        }
    }
    for (TEntryRec &l : lines) {
        // Every line of entry n carries the same description, and n as its voucher.
        l.Description = QStringLiteral("Generated entry %1").arg(n);
        l.Voucher = QString::number(n);
    }
    return lines;
}

bool Generator::saveBatch(const QVector<QVector<TEntryRec>> &batch, const QVector<double> &dates, QString *error)
{
    PostingUnit unit(m_books);
    if (unit.begin() != SaveStart::Started) {
        *error = QStringLiteral("Cannot start a save");
        return false;
    }
    for (int i = 0; i < batch.size(); ++i) {
        // m_result.entries rises only after a commit, so only the first entry of the first batch
        // takes kOpeningEntry.
        const bool opening = m_result.entries == 0 && i == 0;
        const int number = opening ? kOpeningEntry : NewEntryNumber(m_books);
        // A number of 0 means NewEntryNumber could not give one, and the batch stops uncommitted.
        if (number == 0) {
            *error = QStringLiteral("No entry number could be taken");
            return false;
        }
        for (TEntryRec line : batch[i]) {
            line.EntryNum = number;
            line.Date = dates[i];
            // Simple marks two-line entries whose lines share a currency. Gold pairs and foreign
            // pairs mix currencies, so they are not simple.
            line.Simple = batch[i].size() == 2 && batch[i][0].Currency == batch[i][1].Currency;
            if (!PostEntryLine(unit, line)) {
                *error = QStringLiteral("Cannot post a line of entry %1").arg(number);
                return false;
            }
            ++m_result.lines;
        }
        // Each entry is checked right after its lines are posted, before the batch commits.
        if (!IsEntryBalanced(m_books, number)) {
            *error = QStringLiteral("Entry %1 does not balance").arg(number);
            return false;
        }
    }
    if (!unit.commit()) {
        *error = QStringLiteral("Cannot commit the entries");
        return false;
    }
    m_result.entries += int(batch.size());
    return true;
}

bool Generator::entries(QString *error)
{
    const int total = m_options.entries;
    // A year of 0 or less means the year of the books' current date.
    const int year = m_options.year > 0 ? m_options.year : m_books.today().year();
    const QDate start(year, 1, 1);
    const int days = start.daysInYear();
    // Default batch sizes are 20 entries per save on PostgreSQL and 200 otherwise.
    const int perSave = m_options.entriesPerSave > 0                        ? m_options.entriesPerSave
                        : m_books.db().backend() == Backend::PostgreSQL ? 20
                                                                        : 200;
    QVector<QVector<TEntryRec>> batch;
    QVector<double> dates;
    for (int i = 0; i < total; ++i) {
        batch << (i == 0 ? openingLines() : entryLines(i + 1));
        // Dates spread evenly over the year: entry i falls on day i * days / total, computed in 64
        // bits so large counts cannot overflow. Example: 730 entries in a 365-day year give two
        // entries per day.
        dates << toDateTimeDouble(start.addDays(qint64(i) * days / total));
        // The last entry also flushes a short batch. With zero entries the loop never runs and
        // nothing is saved.
        if (batch.size() == perSave || i + 1 == total) {
            if (!saveBatch(batch, dates, error))
                return false;
            batch.clear();
            dates.clear();
            progress("entries", m_result.entries, total);
        }
    }
    return true;
}

} // namespace

bool InstallSyntheticSettings(Books &books, QString *error)
{
    Settings &s = books.settings();
    // A folder whose first currency already has a name keeps its settings unchanged.
    if (!s.block.currencyName(0).isEmpty())
        return true;
    s.block.setCurrency(0, {QStringLiteral("Dollar"), 2, QStringLiteral("$"), 1, 1});
    s.block.setCurrency(1, {QStringLiteral("Euro"), 2, QStringLiteral("EUR"), 1.08, 1.08});
    s.block.setCurrency(2, {QStringLiteral("Dinar"), 3, QStringLiteral("KD"), 3.26, 3.26});
    s.block.setCarat(0, {999.9, QStringLiteral("24"), 75.0, 76.5, 74.0, false});
    s.block.setCarat(1, {875, QStringLiteral("21"), 65.63, 66.94, 64.76, true});
    s.block.setCarat(2, {750, QStringLiteral("18"), 56.26, 57.38, 55.51, false});
    s.DefCarat = 1;
    if (!s.save(books.db(), books.dataPath(), error)) {
        *error = QStringLiteral("Cannot save the settings: %1").arg(*error);
        return false;
    }
    return true;
}

bool GenerateBooks(Books &books, const GenerateOptions &options, GenerateResult *result, QString *error)
{
    GenerateResult r;
    if (options.accounts < 2 || options.accounts > kMaxAccounts) {
        *error = QStringLiteral("The number of accounts must be between 2 and %1").arg(kMaxAccounts);
        return false;
    }
    if (options.entries < 0) {
        *error = QStringLiteral("The number of entries cannot be negative");
        return false;
    }
    // Both the accounts and the entries tables must be empty. The generated codes start at "1",
    // and the first entry is numbered as the opening entry.
    if (books.db().rowCount(QStringLiteral("FileAcc")) != 0 || books.db().rowCount(QStringLiteral("FileEnt")) != 0) {
        *error = QStringLiteral("Synthetic books need a data folder without accounts and entries");
        return false;
    }
    if (!InstallSyntheticSettings(books, error))
        return false;
    Generator g(books, options, r);
    // entries draws on the pools that accounts fills, hence this order. The && stops at the first
    // failure.
    bool ok = g.accounts(error) && g.entries(error);
    if (ok && options.stock.enabled()) {
        std::function<void(qint64, qint64)> progress;
        if (options.progress)
            progress = [&](qint64 done, qint64 total) { options.progress(QStringLiteral("stock"), done, total); };
        ok = GenerateStock(books, options.stock, options.seed, options.year, &r.stock, error, progress);
    }
    // The counts are handed back even on failure, showing how far generation got.
    if (result)
        *result = r;
    return ok;
}

} // namespace orv
