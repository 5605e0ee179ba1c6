#pragma once

#include <QString>
#include <QStringList>
#include <QVector>
#include <array>
#include <functional>

namespace orv {

// One column of a report.
struct TRepCol {
    QString FontName = QStringLiteral("Times New Roman");
    int FontSize = 14;
    int ColKind = 0; // 5: the cell holds a picture path; 0 text; others text marked numeric
    int Width = 0;
    QString Title;
    bool Visible = true;
    int Align = 0; // 0 left, 1 right, 2 centred
    bool operator==(const TRepCol &) const = default;
};

// A column whose cells hold the path of a picture file, and the height of a
// row that shows one (pixels on screen, printer units of 1/96 inch).
constexpr int kPictureColumn = 5;
constexpr int kPictureRowHeight = 150;

// Line kinds; the values are what report windows pass.
enum TLineKind : int {
    lkOrdinary = 1001,
    lkRuleAfter = 1002, // the next row is ruled off on top
    lkTotal = 1003,
    lkHighlight = 1004, // maroon background, white text
    lkBand = 1005,      // the whole text in the first column on the heading colour
};

// One row: the cells separated by tabs, in the logical column order; a
// line may carry hidden data after the last column.
struct TLine {
    QString Text;
    int Kind = lkOrdinary;
    int Color = 0;
    int Menu = 0; // popup menu of the row, as the window numbers them; 0 none
    bool operator==(const TLine &) const = default;
};

// Text as a right-to-left line shows it: each run of digits joined by
// "-", "/", ".", ":" or "," (a date, an amount) kept left to right, which
// the bidirectional algorithm alone turns around in an Arabic line.
QString isolateNumbers(const QString &text);

// The model of a tabular report: columns, title lines and lines. Windows,
// printing and export read it; a report's data code fills it without any
// window, so the same report prints from the command line.
class TNordaRep {
public:
    static constexpr int kMaxCols = 31;
    static constexpr int kMaxPrintCols = 30;
    static constexpr char16_t kHiddenDataSeparator = u'\v';

    enum class Orientation { Portrait, Landscape };

    bool Arabic = false;
    Orientation orientation = Orientation::Portrait;
    int RowSize = 0;
    // Fills the lines: when the report opens and on "&Refresh".
    std::function<void(TNordaRep &)> OnPrepare;
    std::function<void(TNordaRep &)> OnDblClick;
    // Told after lines were added, so a window can show them and let the
    // user stop; long fills call it in batches.
    std::function<void(TNordaRep &)> OnLinesAdded;

    // ---- columns ----
    int colCount() const { return m_colCount; }
    void setColCount(int n);
    const TRepCol &col(int i) const { return m_cols.at(size_t(i)); }
    TRepCol &col(int i) { return m_cols.at(size_t(i)); }
    // Clears every column record and stores the titles in column order.
    void SetColTitles(const QStringList &titles);
    void SetColWidths(const QVector<int> &widths);
    void SetColKinds(const QVector<int> &kinds);
    void SetColVisible(const QVector<bool> &flags);
    // In Arabic a left-aligned text column is aligned right.
    void SetColAligns(const QVector<int> &aligns);
    void AddColumn(const QString &title, int width, int align = 0, bool visible = true, int kind = 0);
    // In Arabic reverses the columns (the last becomes the first) and aligns
    // their left-aligned ones right; then empties the title lines.
    void PrepareColumns();

    // ---- titles ----
    const QStringList &titles() const { return m_titles; }
    void AddTitle(const QString &text) { m_titles << text; }
    void ClearTitles() { m_titles.clear(); }

    // ---- lines ----
    const QVector<TLine> &lines() const { return m_lines; }
    int lineCount() const { return int(m_lines.size()); }
    void ClearLines();
    void AddLine(const QString &text, int kind = lkOrdinary, int menu = 0, int color = 0);
    void InsertLine(int index, const QString &text, int menu = 0, int color = 0, int kind = lkOrdinary);
    // Lines added since the last call of OnLinesAdded are announced.
    void flushLines();
    // In OnLinesAdded: the first line that changed since the announcement
    // before (lines from there on are new or moved).
    int changedFrom() const { return m_changedFrom; }

    // Clears the stop flag and runs OnPrepare.
    void prepare();
    bool Stopped() const { return m_stopped; }
    void stop() { m_stopped = true; }
    int CurrentLine = -1;

    // ---- reading lines as the grid shows them ----
    // Field f of a line (logical order); empty when the line has fewer.
    static QString field(const TLine &line, int f);
    // The field shown in grid column i: mirrored in Arabic, and the whole
    // text in the first column for a band line.
    QString gridCell(const TLine &line, int gridCol) const;
    // What a grid cell shows, prints and exports: the cell without the
    // hidden data a line may carry after a vertical tab.
    QString shownCell(const TLine &line, int gridCol) const;
    // Logical field index of grid column i.
    int fieldOfGridColumn(int gridCol) const;
    // Grid columns that are visible, in grid order, and in logical order
    // (the order a sheet reads in).
    QVector<int> visibleGridColumns() const;
    QVector<int> visibleColumnsLogical() const;

    // ---- search box ----
    // From the line after the last match (from the top after a miss), the
    // first line containing text, case ignored; -1 when none.
    int searchNext(const QString &text);

    // ---- width fitting: declared widths brought to the grid width in
    // one-pixel steps over the visible columns; hidden ones get 0 ----
    QVector<int> fittedWidths(int gridWidth) const;

private:
    void announce();

    int m_colCount = 0;
    std::array<TRepCol, kMaxCols> m_cols{};
    QStringList m_titles;
    QVector<TLine> m_lines;
    bool m_stopped = false;
    int m_lastFound = -1;
    int m_announced = 0;
    int m_changedFrom = 0;
};

} // namespace orv
