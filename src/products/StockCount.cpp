/*
 * Keeps a stock count in two JSON files in the data folder: a snapshot of the stored fields of the
 * products read from FilePrd in code order, and how often each code was scanned. takeSnapshot
 * fills the snapshot, scan counts codes against it, saveSnapshot and saveCounts write the files,
 * and loadFiles reads them back when the window opens again. Scans depend on a snapshot, because a
 * code the snapshot lacks is never counted. FillCountReport lists each piece whose count differs
 * from the snapshot, then adds weight and wage totals for factors 750 and 875 and a line for the
 * summed fine weight.
 */
#include "StockCount.h"

#include "posting/Numbers.h"
#include "posting/ProductCost.h"
#include "posting/StockRecords.h"
#include "reports/NordaRep.h"
#include "reports/ReportText.h"
#include "shell/Books.h"
#include "store/Cursor.h"
#include "store/Prompt.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QHash>
#include <QSaveFile>
#include <QXmlStreamWriter>

namespace orv {

namespace {

// The files carry a mark and a version, so a stranger file is refused
// rather than read as an empty count.
constexpr const char *kSnapshotMark = "Orvanel stock count snapshot";
constexpr const char *kCountsMark = "Orvanel stock count";
constexpr int kVersion = 1;

// QSaveFile renames its temporary file over the target only on commit, so a failed or short write
// leaves the previous file as it was.
bool writeWhole(const QString &file, const QByteArray &bytes, QString *error)
{
    QSaveFile f(file);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit()) {
        if (error)
            *error = QStringLiteral("Could not write %1: %2").arg(QDir::toNativeSeparators(file), f.errorString());
        return false;
    }
    return true;
}

// Produces compact JSON of the form {"file": mark, "rows": [...], "version": 1}, which readRows
// checks again.
QByteArray document(const char *mark, const QJsonArray &rows)
{
    QJsonObject o;
    o.insert(QStringLiteral("file"), QLatin1String(mark));
    o.insert(QStringLiteral("version"), kVersion);
    o.insert(QStringLiteral("rows"), rows);
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

// The rows of a file; false when it exists but is not a readable count file.
bool readRows(const QString &file, const char *mark, QJsonArray *rows, QString *error)
{
    // A missing file is not an error: rows is left untouched and true is returned, which loadFiles
    // takes as "keep what is in memory".
    QFile f(file);
    if (!f.exists())
        return true;
    // A file that cannot be opened or parsed gives an empty document with no mark, so it fails the
    // check below just like a file of another kind.
    QJsonParseError parse{};
    const QJsonDocument doc = f.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(f.readAll(), &parse)
                                                          : QJsonDocument();
    const QJsonObject o = doc.object();
    if (o.value(QStringLiteral("file")).toString() != QLatin1String(mark) ||
        o.value(QStringLiteral("version")).toInt() != kVersion) {
        if (error)
            *error = QStringLiteral("%1 is not a stock count file of this version").arg(QDir::toNativeSeparators(file));
        return false;
    }
    *rows = o.value(QStringLiteral("rows")).toArray();
    return true;
}

} // namespace

StockCount::StockCount(const QString &dataFolder) : m_folder(dataFolder) {}

QString StockCount::path(const char *name) const
{
    return QDir(m_folder).filePath(QLatin1String(name));
}

bool StockCount::loadFiles(QString *error)
{
    // Both files are checked before either is taken, so a bad counts file also leaves the snapshot
    // in memory unchanged.
    QJsonArray snap, counts;
    if (!readRows(path(kSnapshotFile), kSnapshotMark, &snap, error) ||
        !readRows(path(kCountsFile), kCountsMark, &counts, error))
        return false;
    // Only a file that exists replaces memory. With a counts file but no snapshot file, the counts
    // are replaced and the snapshot is kept.
    if (QFile::exists(path(kSnapshotFile))) {
        m_snapshot.clear();
        for (const QJsonValue &v : std::as_const(snap)) {
            const QJsonObject o = v.toObject();
            // A field missing from a row reads as 0 or as an empty text.
            m_snapshot << CountSnapshotRow{o.value(QStringLiteral("Seq")).toInt(),
                                           o.value(QStringLiteral("Code")).toString(),
                                           o.value(QStringLiteral("Weight")).toDouble(),
                                           o.value(QStringLiteral("Cost")).toDouble(),
                                           o.value(QStringLiteral("Price")).toDouble(),
                                           o.value(QStringLiteral("Qty")).toInt(),
                                           o.value(QStringLiteral("Kind")).toInt(),
                                           o.value(QStringLiteral("Type")).toInt(),
                                           o.value(QStringLiteral("Carat")).toInt()};
        }
    }
    if (QFile::exists(path(kCountsFile))) {
        m_counts.clear();
        for (const QJsonValue &v : std::as_const(counts)) {
            const QJsonObject o = v.toObject();
            m_counts << CountRow{o.value(QStringLiteral("Code")).toString(), o.value(QStringLiteral("Qty")).toInt(),
                                 o.value(QStringLiteral("Status")).toInt()};
        }
    }
    return true;
}

void StockCount::takeSnapshot(Books &books, bool clearCounts)
{
    m_snapshot.clear();
    // When clearCounts is false, counts from an earlier session stay and are matched against the
    // new snapshot by code.
    if (clearCounts)
        m_counts.clear();
    const Settings &st = books.settings();
    const int wd = st.workWeightDecimals(), cd = CurrencyDecimals(books, st.ProdCostCur);
    // Stored fields only: one ordered read of the finished products.
    Cursor prods(books.db(), QStringLiteral("FilePrd"), QStringLiteral("CodeIdx"));
    // The snapshot was cleared above, so when FilePrd cannot be opened it stays empty and every
    // later scan returns nullptr.
    if (!prods.open())
        return;
    // Walks CodeIdx in key order, over only the rows whose leading key field is false.
    for (bool on = prods.setRange({false}, {false}); on; on = prods.next()) {
        const TProdRec p = productFromCursor(prods);
        // Weight is rounded to the work weight decimals, and cost and retail price to the decimals
        // of the product cost currency.
        m_snapshot << CountSnapshotRow{p.Seq,  p.Code,         RoundTo(wd, ProductGoldWeight(books, p)),
                                       RoundTo(cd, p.Cost), RoundTo(cd, p.Retail), p.InvQty, p.Kind, p.Type, p.Carat};
    }
}

bool StockCount::snapshotSaved() const
{
    return QFile::exists(path(kSnapshotFile));
}

bool StockCount::saveSnapshot(QString *error)
{
    QJsonArray rows;
    QByteArray xml;
    // The XML copy is built in the same loop as the JSON rows, with one element per key of each
    // row.
    QXmlStreamWriter w(&xml);
    w.setAutoFormatting(true);
    w.writeStartDocument();
    w.writeStartElement(QStringLiteral("Inventory"));
    for (const CountSnapshotRow &r : std::as_const(m_snapshot)) {
        QJsonObject o;
        o.insert(QStringLiteral("Seq"), r.Seq);
        o.insert(QStringLiteral("Code"), r.Code);
        o.insert(QStringLiteral("Weight"), r.Weight);
        o.insert(QStringLiteral("Cost"), r.Cost);
        o.insert(QStringLiteral("Price"), r.Price);
        o.insert(QStringLiteral("Qty"), r.Qty);
        o.insert(QStringLiteral("Kind"), r.Kind);
        o.insert(QStringLiteral("Type"), r.Type);
        o.insert(QStringLiteral("Carat"), r.Carat);
        rows << o;
        w.writeStartElement(QStringLiteral("Row"));
        // QJsonObject keeps its keys sorted, so the elements come out alphabetically (Carat, Code,
        // Cost, ...). Numbers are written with 17 significant digits so doubles survive a round
        // trip; Qty 3 is written as "3".
        for (auto it = o.constBegin(); it != o.constEnd(); ++it)
            w.writeTextElement(it.key(), it.value().isString() ? it.value().toString()
                                                               : QString::number(it.value().toDouble(), 'g', 17));
        w.writeEndElement();
    }
    w.writeEndElement();
    w.writeEndDocument();
    // The JSON snapshot is written first, then the XML, then the counts. The && chain stops at the
    // first failure, so a failed XML write leaves the new JSON snapshot in place and the counts
    // unwritten.
    return writeWhole(path(kSnapshotFile), document(kSnapshotMark, rows), error) &&
           writeWhole(path(kSnapshotXmlFile), xml, error) && saveCounts(error);
}

bool StockCount::saveCounts(QString *error)
{
    QJsonArray rows;
    for (const CountRow &r : std::as_const(m_counts))
        rows << QJsonObject{{QStringLiteral("Code"), r.Code},
                            {QStringLiteral("Qty"), r.Qty},
                            {QStringLiteral("Status"), r.Status}};
    return writeWhole(path(kCountsFile), document(kCountsMark, rows), error);
}

int StockCount::snapshotIndex(const QString &code) const
{
    // A linear search that ignores case; when two codes differ only in case, the first one wins.
    for (qsizetype i = 0; i < m_snapshot.size(); ++i)
        if (m_snapshot[i].Code.compare(code, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

int StockCount::countIndex(const QString &code) const
{
    for (qsizetype i = 0; i < m_counts.size(); ++i)
        if (m_counts[i].Code.compare(code, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

const CountRow *StockCount::scan(const QString &code)
{
    // Only the scanned text is trimmed. The row is then looked up and stored under the snapshot's
    // spelling, so scanning "ab12" counts "AB12".
    const int s = snapshotIndex(code.trimmed());
    if (s < 0)
        return nullptr;
    const CountSnapshotRow &snap = m_snapshot[s];
    int c = countIndex(snap.Code);
    if (c < 0) {
        // The first scan of a code adds a row with Qty 0, which the increment below turns into 1.
        m_counts << CountRow{snap.Code, 0, 0};
        c = int(m_counts.size() - 1);
    }
    CountRow &row = m_counts[c];
    row.Code = snap.Code;
    row.Qty += 1;
    // With a snapshot Qty of 2, the first scan gives Qty 1 and Status 1, the second Qty 2 and
    // Status 0, and a third Qty 3 and Status 1.
    row.Status = row.Qty == snap.Qty ? 0 : 1;
    // The pointer points into m_counts, and a later scan that appends can reallocate it, so it is
    // good only until the next scan.
    return &row;
}

int StockCount::countedQty(const QString &code) const
{
    const int c = countIndex(code.trimmed());
    // -1 tells "never scanned" apart from a counted quantity, since scan never leaves a row at 0.
    return c < 0 ? -1 : m_counts[c].Qty;
}

QStringList countOptionCaptions()
{
    return {QStringLiteral("Checked items difference only")};
}

void DeclareCountReport(Books &books, TNordaRep *rep)
{
    rep->setColCount(7);
    rep->SetColTitles({QStringLiteral("Code"), QStringLiteral("Weight"), QStringLiteral("Carat"), QStringLiteral("Wage"),
                       QStringLiteral("Current Qty"), QStringLiteral("Available Qty"), QStringLiteral("Difference")});
    rep->SetColWidths({200, 50, 50, 50, 50, 50, 50});
    rep->SetColKinds({0, 2, 2, 2, 2, 2, 2});
    rep->SetColVisible(QVector<bool>(7, true));
    rep->SetColAligns({0, 1, 1, 1, 1, 1, 1});
    rep->PrepareColumns();
    rep->AddTitle(books.tr(QStringLiteral("Inventory Difference Report")));
    rep->AddTitle(books.tr(QStringLiteral("Date:")) + QLatin1Char(' ') + reportDay(books.today()));
}

bool FillCountReport(Books &books, const StockCount &count, const CountReportCriteria &c, TNordaRep *rep)
{
    rep->ClearLines();
    const int wd = books.settings().workWeightDecimals(), md = CurrencyDecimals(books, 0);
    const QDate today = books.today();
    double w18 = 0, v18 = 0, w21 = 0, v21 = 0, fine = 0;
    // An exact-spelling key works because scan stores every count under the snapshot's spelling of
    // the code.
    QHash<QString, int> counted; // exact spelling
    for (const CountRow &r : count.counts())
        counted.insert(r.Code, r.Qty);
    bool ok = true;
    // The snapshot was taken in code order.
    for (const CountSnapshotRow &s : count.snapshot()) {
        if (rep->Stopped())
            break;
        // A kind or carat of -1 and a product class of 0 let every piece through that filter.
        if ((c.kind >= 0 && s.Kind != c.kind) || (c.productClass != 0 && s.Type != c.productClass) ||
            (c.carat >= 0 && s.Carat != c.carat))
            continue;
        const auto found = counted.constFind(s.Code);
        const bool isCounted = found != counted.cend();
        // A piece counted exactly matches and is left out. An uncounted one is left out under
        // "Checked items difference only", and also when the snapshot holds none of it.
        if (isCounted && *found == s.Qty)
            continue;
        if (!isCounted && (c.checkedOnly || s.Qty == 0))
            continue;
        TProdRec p;
        // A card that cannot be read is skipped silently for an uncounted piece, but for a counted
        // piece the report stops with an error and returns false.
        if (!ReadProduct(books, &p, s.Seq)) {
            if (!isCounted)
                continue;
            books.prompt().error(books.tr(QStringLiteral("could not read product card")));
            ok = false;
            break;
        }
        const double factor = CaratFactor(books, s.Carat);
        // The wage is the product's extras total at today's rate of its cost currency, rounded to
        // the decimals of currency 0.
        const double wage = RoundTo(md, p.ExtrasTotal * RateAtDate(books, p.CostCur, today));
        const int available = isCounted ? *found : 0;
        rep->AddLine(reportRow({s.Code, reportMoney(s.Weight, wd), QString::number(factor, 'g', 10), reportMoney(wage, md),
                                QString::number(s.Qty), QString::number(available), QString::number(s.Qty - available)}),
                     lkOrdinary, 0, isCounted ? 1 : 2);
        // Weight goes into the 750 and 875 totals for every listed piece, but wage only for
        // counted ones.
        fine += factor * s.Weight;
        if (factor == 750) {
            w18 += s.Weight;
            v18 += isCounted ? wage : 0;
        } else if (factor == 875) {
            w21 += s.Weight;
            v21 += isCounted ? wage : 0;
        }
    }
    rep->AddLine(reportRow({QStringLiteral("18"), reportMoney(w18, wd), QString(), reportMoney(v18, md)}), lkHighlight,
                 0, 1);
    rep->AddLine(reportRow({QStringLiteral("21"), reportMoney(w21, wd), QString(), reportMoney(v21, md)}), lkHighlight,
                 0, 1);
    // The fine line divides the summed factor times weight by 995. For example, 10 g at 750 and 8
    // g at 875 give 7500 + 7000 = 14500, and 14500 / 995 ≈ 14.57.
    rep->AddLine(reportRow({QStringLiteral("995"), reportMoney(fine / 995, wd), QString(), reportMoney(v18 + v21, md)}),
                 lkHighlight, 0, 1);
    rep->flushLines();
    // A report stopped by the user still returns true; only a failed card read makes it false.
    return ok;
}

} // namespace orv
