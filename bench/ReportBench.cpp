// What a long account statement costs on each backend: filling it from the
// account's lines, printing it to PDF and exporting it to .xlsx.

#include "BenchSupport.h"
#include "reports/AccountStatement.h"
#include "reports/NordaRep.h"
#include "reports/ReportExport.h"
#include "reports/ReportPrinter.h"
#include "store/Database.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QVariantList>

namespace orv {
namespace {

// Two partial accounts take every generated line: the busier one ends with
// about 100,000 lines.
constexpr int kAccounts = 2;
// The same count keys g_folders in the benchmarks below, so the books they fill from are the ones
// statementFor queried.
constexpr int kEntries = 95000;

// Cached per backend: the busiest account, its line count from the query, and one report object
// that each benchmark of that backend declares, fills and prints again.
struct Statement {
    int account = 0;
    qint64 lines = 0;
    std::unique_ptr<TNordaRep> rep;
};
// One statement per backend; the callback given to runBenchmarks in main empties it.
std::map<Backend, Statement> g_statements;

// The account with the most lines, and its statement declared (not filled).
Statement *statementFor(benchmark::State &state, Backend backend)
{
    // When no books can be had, nullptr passes up and the callers return without entering the
    // timed loop.
    BenchFolder *f = booksFor(state, backend, kAccounts, kEntries);
    if (!f)
        return nullptr;
    Statement &s = g_statements[backend];
    // Only the first call per backend runs the query. Later calls return the cached account and
    // report as they stand.
    if (!s.rep) {
        Database &db = f->books().db();
        QVariantList row;
        QString err;
        // Lines are grouped by account and ordered by count, highest first, so the row read is the
        // busiest account. Both names go through db.quote to match the backend's identifier
        // quoting. An empty table gives no row, and the size check also skips that case.
        if (!db.queryRow(QStringLiteral("SELECT %1, COUNT(*) AS n FROM %2 GROUP BY %1 ORDER BY n DESC")
                             .arg(db.quote(QStringLiteral("Account")), db.quote(QStringLiteral("FileEnt"))),
                         {}, &row, &err) ||
            row.size() < 2) {
            skip(state, QStringLiteral("no lines: %1").arg(err));
            return nullptr;
        }
        s.account = row[0].toInt();
        s.lines = row[1].toLongLong();
        // The report starts empty; fill declares and fills it.
        s.rep = std::make_unique<TNordaRep>();
    }
    return &s;
}

// The defaults come first and only the account is set over them, so every other criterion is
// whatever StatementDefaults chooses.
StatementCriteria criteriaFor(Books &books, int account)
{
    StatementCriteria c;
    StatementDefaults(books, &c);
    c.account = account;
    return c;
}

// Declaring comes before filling on the same report, and each call repeats both, so a timed
// iteration always measures the whole statement.
void fill(Books &books, Statement &s)
{
    StatementCriteria c = criteriaFor(books, s.account);
    DeclareStatement(books, &c, s.rep.get());
    FillStatement(books, c, s.rep.get());
}

void BM_StatementFill(benchmark::State &state, Backend backend)
{
    Statement *s = statementFor(state, backend);
    if (!s)
        return;
    Books &books = g_folders[{backend, kEntries}]->books();
    for (auto _ : state)
        fill(books, *s);
    state.counters["account_lines"] = double(s->lines);
    state.counters["report_lines"] = double(s->rep->lineCount());
    state.counters["peak_rss_mb"] = peakRssMb();
    // Items are account lines, not report lines: 3 iterations on an account of 100,000 lines
    // report 300,000 items.
    state.SetItemsProcessed(state.iterations() * s->lines);
}

void BM_StatementPdf(benchmark::State &state, Backend backend)
{
    Statement *s = statementFor(state, backend);
    if (!s)
        return;
    Books &books = g_folders[{backend, kEntries}]->books();
    // If the fill benchmark was filtered out, the report is filled here, before the loop and so
    // untimed; an already filled report is printed as it is.
    if (s->rep->lineCount() == 0)
        fill(books, *s);
    // The temporary folder and its file go when this function returns, so the file size is read
    // before that, below.
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("statement.pdf"));
    // Titles are printed unchanged.
    const TitleTranslator tr = [](const QString &t) { return t; };
    for (auto _ : state) {
        QString err;
        if (!ReportPrinter::writePdf(*s->rep, file, tr, &err)) {
            skip(state, err);
            return;
        }
    }
    state.counters["report_lines"] = double(s->rep->lineCount());
    // Size of the file the last iteration wrote, in bytes divided by 1,048,576.
    state.counters["pdf_mb"] = double(QFileInfo(file).size()) / (1024.0 * 1024.0);
    state.counters["peak_rss_mb"] = peakRssMb();
}

void BM_StatementXlsx(benchmark::State &state, Backend backend)
{
    Statement *s = statementFor(state, backend);
    if (!s)
        return;
    Books &books = g_folders[{backend, kEntries}]->books();
    if (s->rep->lineCount() == 0)
        fill(books, *s);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("statement.xlsx"));
    const TitleTranslator tr = [](const QString &t) { return t; };
    for (auto _ : state) {
        QString err;
        if (!exportXlsx(*s->rep, file, tr, &err)) {
            skip(state, err);
            return;
        }
    }
    state.counters["report_lines"] = double(s->rep->lineCount());
    state.counters["xlsx_mb"] = double(QFileInfo(file).size()) / (1024.0 * 1024.0);
    state.counters["peak_rss_mb"] = peakRssMb();
}

void registerAll()
{
    // Fixed iteration counts keep each run short: three fills, and one PDF and one .xlsx per
    // backend.
    for (Backend b : {Backend::SQLite, Backend::PostgreSQL}) {
        const std::string name = backendName(b);
        benchmark::RegisterBenchmark(("StatementFill/" + name).c_str(), BM_StatementFill, b)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime()
            ->Iterations(3);
        benchmark::RegisterBenchmark(("StatementPdf/" + name).c_str(), BM_StatementPdf, b)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime()
            ->Iterations(1);
        benchmark::RegisterBenchmark(("StatementXlsx/" + name).c_str(), BM_StatementXlsx, b)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime()
            ->Iterations(1);
    }
}

} // namespace
} // namespace orv

int main(int argc, char **argv)
{
    // Printing lays out text, which takes fonts, not a screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The last argument empties g_statements and drops the cached reports.
    return orv::runBenchmarks<QGuiApplication>(argc, argv, orv::registerAll, [] { orv::g_statements.clear(); });
}
