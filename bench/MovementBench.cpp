// The gold movement of a gold card with 100,000 invoice lines, on each
// backend: gathering the rows in date order with the running balance.

#include "BenchSupport.h"
#include "posting/Posting.h"
#include "posting/StockCards.h"
#include "reports/ItemMovement.h"
#include "reports/NordaRep.h"
#include "store/Codecs.h"
#include "store/Database.h"

#include <QElapsedTimer>
#include <QVariantList>

namespace orv {
namespace {

constexpr int kLines = 100000;

// A gold card of its own, and its lines by one INSERT ... SELECT over
// generated numbers: purchases and sales alternating over 400 days, every
// line on one of two accounts. The report reads lines only, so they need
// no posting.
bool makeCard(Books &books, int *card, QString *error)
{
    // Only the gold card is saved inside the PostingUnit. The lines are added afterwards by a
    // single db.exec outside that unit, once the card's Seq is known.
    PostingUnit unit(books);
    if (unit.begin() != SaveStart::Started) {
        *error = QStringLiteral("cannot start a save");
        return false;
    }
    TGoldRec g;
    g.Code = QStringLiteral("BENCH");
    g.Name = QStringLiteral("Bench gold");
    g.Karat = 1;
    g.WeightBeg = 5000;
    if (!SaveGold(books, g, 0, false) || !unit.commit()) {
        *error = QStringLiteral("cannot save the gold card");
        return false;
    }
    *card = g.Seq;
    Database &db = books.db();
    QVariantList accounts;
    // Finds the lowest and highest Seq among FileAcc rows whose Kind is 1. The query fails, or
    // fewer than two values come back, returns false without setting error here.
    if (!db.queryRow(QStringLiteral("SELECT MIN(%1), MAX(%1) FROM %2 WHERE %3 = 1")
                         .arg(db.quote(QStringLiteral("Seq")), db.quote(QStringLiteral("FileAcc")),
                              db.quote(QStringLiteral("Kind"))),
                     {}, &accounts, error) ||
        accounts.size() < 2)
        return false;
    // These 16 columns line up one to one with the 16 comma-separated expressions in values:
    // InvSeq with n / 4 + 1, and so on through ToStore with -1.
    QStringList names{QStringLiteral("InvSeq"), QStringLiteral("Kind"),   QStringLiteral("Num"),
                      QStringLiteral("Date"),   QStringLiteral("AccSeq"), QStringLiteral("AType"),
                      QStringLiteral("ProdSeq"), QStringLiteral("Qty"),   QStringLiteral("Weight"),
                      QStringLiteral("Price"),  QStringLiteral("Cur"),    QStringLiteral("Rate"),
                      QStringLiteral("TotWage"), QStringLiteral("CostWage"), QStringLiteral("Store"),
                      QStringLiteral("ToStore")};
    // Each name goes through db.quote, so each backend gets its own identifier quoting.
    for (QString &n : names)
        n = db.quote(n);
    // The date is formatted with no decimals so it enters the SQL as a plain whole number.
    const double first = toDateTimeDouble(QDate(2025, 1, 1));
    // Worked example, with integer division on n. For n = 5: InvSeq 2, Kind 2, Num 3, date offset
    // 0, and since 5 % 3 is not 0 the highest account, weight 1 + 5 * 0.25 = 2.25, TotWage 5. For
    // n = 6: InvSeq 2, Kind 0, Num 4, the lowest account, weight 2.5, TotWage 6. Four lines share
    // each InvSeq, and the 250 lines in each block share a date offset, giving 400 offsets in all.
    const QString values = QStringLiteral("n / 4 + 1, 2 * (n %% 2), n / 2 + 1, %1 + (n / 250), "
                                          "CASE WHEN n %% 3 = 0 THEN %2 ELSE %3 END, 0, %4, 1, "
                                          "1 + (n %% 7) * 0.25, 60, 0, 1, 5 + (n %% 5), 4, 0, -1")
                               .arg(QString::number(first, 'f', 0))
                               .arg(accounts[0].toInt())
                               .arg(accounts[1].toInt())
                               .arg(*card)
                               .replace(QStringLiteral("%%"), QStringLiteral("%"));
    const QString cols = names.join(QStringLiteral(", "));
    QString sql;
    // Both forms produce n = 0 up to kLines - 1, that is 100,000 rows. generate_series includes
    // both bounds, and the recursive CTE stops once n reaches kLines - 1. The trailing arg fills
    // %4 because %1 to %3 were already used.
    if (db.backend() == Backend::PostgreSQL)
        sql = QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM generate_series(0, %4) AS g(n)")
                  .arg(db.quote(QStringLiteral("FileInvD")), cols, values)
                  .arg(kLines - 1);
    else
        sql = QStringLiteral("INSERT INTO %1 (%2) WITH RECURSIVE g(n) AS (SELECT 0 UNION ALL SELECT n + 1 FROM g "
                             "WHERE n < %4) SELECT %3 FROM g")
                  .arg(db.quote(QStringLiteral("FileInvD")), cols, values)
                  .arg(kLines - 1);
    // analyze runs only if the insert succeeded.
    return db.exec(sql, error) && db.analyze(error);
}

// Zero means the card has not been made yet for that backend. runBenchmarks' teardown lambda
// empties the map.
std::map<Backend, int> g_cards;

void BM_GoldMovement(benchmark::State &state, Backend backend)
{
    BenchFolder *f = booksFor(state, backend, 20, 10);
    if (!f)
        return;
    Books &books = f->books();
    // A reference into the map, so makeCard writes the card's Seq straight into the cache.
    int &card = g_cards[backend];
    if (card == 0) {
        QString err;
        if (!makeCard(books, &card, &err)) {
            skip(state, QStringLiteral("cannot write the lines: %1").arg(err));
            return;
        }
    }
    ItemMovementCriteria c;
    // Defaults are applied first and then overridden. The range starts on the same day as the
    // generated lines and runs two years, which covers all 400 date offsets.
    ItemMovementDefaults(books, &c);
    c.gold = true;
    c.item = card;
    c.begin = QDate(2025, 1, 1);
    c.end = QDate(2026, 12, 31);
    // Declared once outside the loop, so the report_lines counter reads what the last iteration
    // left in it.
    TNordaRep rep;
    std::vector<double> times;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        DeclareItemMovement(books, c, &rep);
        FillItemMovement(books, c, &rep);
        // Nanoseconds divided by 1000 gives microseconds, the same unit the other benchmarks pass
        // to latencyCounters.
        times.push_back(double(t.nsecsElapsed()) / 1000.0);
    }
    latencyCounters(state, times);
    state.counters["report_lines"] = double(rep.lineCount());
    state.counters["peak_rss_mb"] = peakRssMb();
}

void registerAll()
{
    // One benchmark per backend, five iterations each, timed on wall clock.
    for (Backend b : {Backend::SQLite, Backend::PostgreSQL})
        benchmark::RegisterBenchmark(("GoldMovement/" + std::string(backendName(b))).c_str(), BM_GoldMovement, b)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime()
            ->Iterations(5);
}

} // namespace
} // namespace orv

int main(int argc, char **argv)
{
    return orv::runBenchmarks(argc, argv, orv::registerAll, [] { orv::g_cards.clear(); });
}
