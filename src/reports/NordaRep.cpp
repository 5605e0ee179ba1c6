/*
 * Holds a tabular report's columns, title lines and tab-separated lines, and tells a viewer about
 * new lines through OnLinesAdded. Columns are declared first: SetColTitles resets every column
 * record, so widths, kinds, visibility and alignments must follow it, and PrepareColumns comes
 * last because in Arabic it mirrors the column order. Lines stay in logical order, and gridCell
 * with fieldOfGridColumn mirrors the index when reading so the grid shows them right to left. New
 * lines are announced in batches through announce, with changedFrom telling the viewer where to
 * re-read.
 */
#include "NordaRep.h"

#include <QRegularExpression>

#include <algorithm>

namespace orv {

namespace {
// AddLine announces after every 200 lines added since the last announcement, so a long fill is
// shown and can be stopped while it runs.
constexpr int kAnnounceBatch = 200;
}

void TNordaRep::setColCount(int n)
{
    // Counts outside 0 to kMaxCols are clamped, e.g. 40 becomes 31.
    m_colCount = std::clamp(n, 0, kMaxCols);
}

void TNordaRep::SetColTitles(const QStringList &titles)
{
    m_cols.fill(TRepCol{});
    const int n = std::min<int>(titles.size(), kMaxCols);
    for (int i = 0; i < n; ++i)
        m_cols[size_t(i)].Title = titles[i];
    // The title count becomes the column count only when setColCount or AddColumn has not set one
    // already.
    if (m_colCount == 0)
        m_colCount = n;
}

void TNordaRep::SetColWidths(const QVector<int> &widths)
{
    for (int i = 0; i < widths.size() && i < kMaxCols; ++i)
        m_cols[size_t(i)].Width = widths[i];
}

void TNordaRep::SetColKinds(const QVector<int> &kinds)
{
    for (int i = 0; i < kinds.size() && i < kMaxCols; ++i)
        m_cols[size_t(i)].ColKind = kinds[i];
}

void TNordaRep::SetColVisible(const QVector<bool> &flags)
{
    for (int i = 0; i < flags.size() && i < kMaxCols; ++i)
        m_cols[size_t(i)].Visible = flags[i];
}

void TNordaRep::SetColAligns(const QVector<int> &aligns)
{
    for (int i = 0; i < aligns.size() && i < kMaxCols; ++i) {
        TRepCol &c = m_cols[size_t(i)];
        c.Align = aligns[i];
        // The Arabic flip tests ColKind, so SetColKinds must run before this for columns of a
        // non-zero kind to keep the alignment given.
        if (Arabic && c.Align == 0 && c.ColKind == 0)
            c.Align = 1;
    }
}

void TNordaRep::AddColumn(const QString &title, int width, int align, bool visible, int kind)
{
    // Once the table is full, further columns are ignored without notice.
    if (m_colCount >= kMaxCols)
        return;
    TRepCol c;
    c.Title = title;
    c.Width = width;
    c.Align = align;
    c.Visible = visible;
    c.ColKind = kind;
    m_cols[size_t(m_colCount++)] = c;
}

void TNordaRep::PrepareColumns()
{
    if (Arabic) {
        // Only the declared columns are reversed; with 13 columns the record at index 12 becomes
        // grid column 0, matching the mirror in fieldOfGridColumn.
        std::reverse(m_cols.begin(), m_cols.begin() + m_colCount);
        for (int i = 0; i < m_colCount; ++i)
            if (m_cols[size_t(i)].Align == 0)
                m_cols[size_t(i)].Align = 1;
    }
    m_titles.clear();
}

void TNordaRep::ClearLines()
{
    m_lines.clear();
    m_announced = 0;
    m_changedFrom = 0;
    // Resetting m_lastFound makes the next search start from the top; the handler is told with no
    // lines so a view can empty itself.
    m_lastFound = -1;
    CurrentLine = -1;
    if (OnLinesAdded)
        OnLinesAdded(*this);
}

void TNordaRep::AddLine(const QString &text, int kind, int menu, int color)
{
    m_lines.append(TLine{text, kind, color, menu});
    if (m_lines.size() - m_announced >= kAnnounceBatch)
        announce();
}

void TNordaRep::InsertLine(int index, const QString &text, int menu, int color, int kind)
{
    // Out-of-range indexes insert at the start or the end.
    index = std::clamp(index, 0, int(m_lines.size()));
    m_lines.insert(index, TLine{text, kind, color, menu});
    // Rows after the insertion moved: the view re-reads from there.
    m_announced = std::min(m_announced, index);
    announce();
}

// changedFrom becomes the first line not yet announced: with 50 lines announced, inserting at 10
// gives changedFrom 10 and then m_announced 51.
void TNordaRep::announce()
{
    m_changedFrom = m_announced;
    m_announced = int(m_lines.size());
    if (OnLinesAdded)
        OnLinesAdded(*this);
}

void TNordaRep::flushLines()
{
    if (m_announced != m_lines.size())
        announce();
}

void TNordaRep::prepare()
{
    m_stopped = false;
    if (OnPrepare)
        OnPrepare(*this);
    // Flushing after OnPrepare announces the last batch of fewer than 200 lines.
    flushLines();
}

QString isolateNumbers(const QString &text)
{
    // At least one separator is needed, so a bare run such as 12 is left as it is, while 1,250.75
    // or 3/4 is wrapped.
    static const QRegularExpression run(QStringLiteral(R"(\d+(?:[-/.:,]\d+)+)"));
    QString out;
    qsizetype at = 0;
    for (auto it = run.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        out += QStringView(text).mid(at, m.capturedStart() - at);
        out += QChar(0x2066) + m.captured() + QChar(0x2069); // LRI ... PDI
        at = m.capturedEnd();
    }
    // With no match, at stays 0 and the text comes back untouched.
    if (at == 0)
        return text;
    out += QStringView(text).mid(at);
    return out;
}

QString TNordaRep::field(const TLine &line, int f)
{
    if (f < 0)
        return QString();
    // Hidden data after the last column never shows as a field.
    int start = 0;
    // Skips f tabs: for "a\tb\tc" and f = 1, start becomes 2 and the tab at 3 ends the field,
    // giving b.
    for (int i = 0; i < f; ++i) {
        start = int(line.Text.indexOf(QLatin1Char('\t'), start));
        if (start < 0)
            return QString();
        ++start;
    }
    int end = int(line.Text.indexOf(QLatin1Char('\t'), start));
    if (end < 0)
        end = int(line.Text.size());
    return line.Text.mid(start, end - start);
}

QString TNordaRep::shownCell(const TLine &line, int gridCol) const
{
    const QString cell = gridCell(line, gridCol);
    const qsizetype cut = cell.indexOf(kHiddenDataSeparator);
    return cut < 0 ? cell : cell.left(cut);
}

int TNordaRep::fieldOfGridColumn(int gridCol) const
{
    // In Arabic the index is mirrored: with 13 columns grid column 0 reads field 12.
    return Arabic ? m_colCount - gridCol - 1 : gridCol;
}

QString TNordaRep::gridCell(const TLine &line, int gridCol) const
{
    if (line.Kind == lkBand)
        return gridCol == 0 ? line.Text : QString();
    return field(line, fieldOfGridColumn(gridCol));
}

QVector<int> TNordaRep::visibleGridColumns() const
{
    QVector<int> out;
    for (int i = 0; i < m_colCount; ++i)
        if (m_cols[size_t(i)].Visible)
            out << i;
    return out;
}

QVector<int> TNordaRep::visibleColumnsLogical() const
{
    QVector<int> out = visibleGridColumns();
    if (Arabic)
        std::reverse(out.begin(), out.end());
    return out;
}

int TNordaRep::searchNext(const QString &text)
{
    if (text.isEmpty())
        return -1;
    // Upper-casing both sides gives the case-blind match; a hit also moves CurrentLine.
    const QString needle = text.toUpper();
    for (int i = m_lastFound + 1; i < m_lines.size(); ++i) {
        if (m_lines[i].Text.toUpper().contains(needle)) {
            m_lastFound = i;
            CurrentLine = i;
            return i;
        }
    }
    m_lastFound = -1;
    return -1;
}

QVector<int> TNordaRep::fittedWidths(int gridWidth) const
{
    QVector<int> w(m_colCount, 0);
    QVector<int> visible;
    for (int i = 0; i < m_colCount; ++i) {
        if (m_cols[size_t(i)].Visible) {
            w[i] = std::max(0, m_cols[size_t(i)].Width);
            visible << i;
        }
    }
    auto sum = [&] {
        int s = 0;
        for (int i : std::as_const(visible))
            s += w[i];
        return s;
    };
    auto step = [&](int delta) {
        bool changed = false;
        for (int i : std::as_const(visible))
            if (w[i] > 1) {
                w[i] += delta;
                changed = true;
            }
        return changed;
    };
    // Shrinks while the sum is over gridWidth - 25, then grows while under gridWidth - 35, one
    // pixel per visible column wider than 1 each step; columns of width 0 or 1 never change, and
    // the loops end when none can. Example: three visible columns of 100 in a 400 grid grow by 3 a
    // step and stop at 366.
    while (sum() > gridWidth - 25 && step(-1)) {
    }
    while (sum() < gridWidth - 35 && step(+1)) {
    }
    return w;
}

} // namespace orv
