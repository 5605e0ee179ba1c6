#pragma once

#include <QDate>
#include <QString>
#include <QVector>

namespace orv {

class Books;
class TNordaRep;

// One finished product as the count's snapshot took it.
struct CountSnapshotRow {
    int Seq = 0;
    QString Code;
    double Weight = 0;
    double Cost = 0;
    double Price = 0;
    int Qty = 0;
    int Kind = 0;
    int Type = 0;
    int Carat = 0;
    bool operator==(const CountSnapshotRow &) const = default;
};

// How often a code was scanned; Status 0 when that equals the snapshot.
struct CountRow {
    QString Code;
    int Qty = 0;
    int Status = 0;
    bool operator==(const CountRow &) const = default;
};

// A stock count: the snapshot and the counts, kept in the data folder so a
// count survives closing the window, or a crash, and goes on later. Every
// file is written whole to a temporary file renamed over the old one.
class StockCount {
public:
    static constexpr const char *kSnapshotFile = "FileTmpInventory.sav";
    static constexpr const char *kSnapshotXmlFile = "FileTmpInventory.xml";
    static constexpr const char *kCountsFile = "FileTmpInventoryRead.sav";

    explicit StockCount(const QString &dataFolder);

    // Loads the files that exist (showing the window); false with the error
    // when one cannot be read (a file that is not ours is never half-taken).
    bool loadFiles(QString *error);
    // "&Load": the snapshot of every finished product; the counts are
    // emptied when clearCounts.
    void takeSnapshot(Books &books, bool clearCounts);
    bool snapshotSaved() const;
    // "&Save": the snapshot, its XML copy and the counts.
    bool saveSnapshot(QString *error);
    // The counts alone (on every scan and on closing the window).
    bool saveCounts(QString *error);

    // A scanned code, case ignored: counted under the snapshot's spelling;
    // nullptr when the snapshot does not hold it ("Item not found.").
    const CountRow *scan(const QString &code);
    // The counted quantity of a code (case ignored); -1 when not counted.
    int countedQty(const QString &code) const;

    const QVector<CountSnapshotRow> &snapshot() const { return m_snapshot; }
    const QVector<CountRow> &counts() const { return m_counts; }

private:
    QString path(const char *name) const;
    int snapshotIndex(const QString &code) const;
    int countIndex(const QString &code) const;

    QString m_folder;
    QVector<CountSnapshotRow> m_snapshot;
    QVector<CountRow> m_counts;
};

// The difference report's criteria: -1 "All" for kind and carat, 0 no class.
struct CountReportCriteria {
    int kind = -1;
    int productClass = 0;
    int carat = -1;
    bool checkedOnly = false; // "Checked items difference only"
};
QStringList countOptionCaptions();

void DeclareCountReport(Books &books, TNordaRep *rep);
// False after "could not read product card" for a counted piece (the report
// stops there).
bool FillCountReport(Books &books, const StockCount &count, const CountReportCriteria &c, TNordaRep *rep);

} // namespace orv
