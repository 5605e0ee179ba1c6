/*
 * Writes a filled TNordaRep out as an xlsx workbook, as a CSV that starts with the report titles,
 * or as a bare CSV table. All three use the visible columns in logical order and each line's shown
 * text. exportRows builds the header and line rows that both CSV forms share, and
 * parseReportNumber turns grouped amount text back into numbers for numeric columns. The xlsx is
 * built in a temporary directory beside the target and renamed into place, and the CSV goes
 * through QSaveFile, so a failed write leaves no partial file under the target name.
 */
#include "ReportExport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryDir>

#include <xlsxwriter.h>

#include <charconv>

namespace orv {

namespace {

QString translated(const TitleTranslator &tr, const QString &s)
{
    // An empty translator leaves the text as it is.
    return tr ? tr(s) : s;
}

bool isNumericColumn(const TRepCol &c)
{
    // Column kinds 0 and 5 are text; every other kind is tried as a number.
    return c.ColKind != 0 && c.ColKind != 5;
}

} // namespace

bool parseReportNumber(const QString &text, double *out)
{
    // The common case, a grouped amount, without a string of its own.
    char digits[64];
    qsizetype size = 0;
    // The fast path copies characters into a 64-byte stack buffer, dropping commas, and gives up
    // on any character other than a digit, '.' or '-'. The length check keeps the copy inside the
    // buffer. Example: "1,234.50" becomes "1234.50" and parses to 1234.5.
    bool plain = text.size() < qsizetype(sizeof digits);
    for (qsizetype i = 0; plain && i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c == u',')
            continue;
        plain = (c >= u'0' && c <= u'9') || c == u'.' || c == u'-';
        digits[size++] = char(c);
    }
    if (plain && size > 0) {
        double v = 0;
        const auto r = std::from_chars(digits, digits + size, v);
        // from_chars must consume the whole buffer, so text such as "1-2" falls through to the
        // slower path instead of yielding 1.
        if (r.ec == std::errc() && r.ptr == digits + size) {
            *out = v;
            return true;
        }
    }
    QString t = text.trimmed();
    t.remove(QLatin1Char(','));
    if (t.isEmpty())
        return false;
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (ok)
        *out = v;
    return ok;
}

QVector<QStringList> exportRows(const TNordaRep &rep, const TitleTranslator &tr)
{
    const QVector<int> cols = rep.visibleColumnsLogical();
    QVector<QStringList> rows;
    QStringList head;
    // The first row holds the translated column titles; the report titles are not part of these
    // rows.
    for (int c : cols)
        head << translated(tr, rep.col(c).Title);
    rows << head;
    for (const TLine &line : rep.lines()) {
        QStringList row;
        // A band line puts its text in the first cell and is padded with empty cells to the column
        // count, so every row has the same width.
        if (line.Kind == lkBand) {
            row << line.Text;
            while (row.size() < cols.size())
                row << QString();
        } else {
            for (int c : cols)
                row << rep.shownCell(line, c);
        }
        rows << row;
    }
    return rows;
}

bool exportXlsx(const TNordaRep &rep, const QString &file, const TitleTranslator &tr, QString *error)
{
    const QVector<int> cols = rep.visibleColumnsLogical();
    // Written beside the target and renamed, so a failed export never
    // leaves half a file under the user's name.
    const QFileInfo target(file);
    // The temporary directory sits in the target's own directory, so the final rename stays within
    // one directory tree. The directory is removed with its contents when tmp goes out of scope.
    QTemporaryDir tmp(target.absolutePath() + QStringLiteral("/.orvanel-export-XXXXXX"));
    if (!tmp.isValid()) {
        if (error)
            *error = QStringLiteral("Cannot write in %1").arg(QDir::toNativeSeparators(target.absolutePath()));
        return false;
    }
    const QByteArray tmpName = QFile::encodeName(tmp.filePath(QStringLiteral("report.xlsx")));
    const QByteArray tmpDir = QFile::encodeName(tmp.path());
    // Constant memory: each row goes to a temporary file as it is written,
    // so a report of any length needs the memory of one row.
    lxw_workbook_options options = {};
    options.constant_memory = LXW_TRUE;
    options.tmpdir = const_cast<char *>(tmpDir.constData());
    lxw_workbook *wb = workbook_new_opt(tmpName.constData(), &options);
    if (!wb) {
        if (error)
            *error = QStringLiteral("Cannot create the spreadsheet");
        return false;
    }
    lxw_worksheet *ws = workbook_add_worksheet(wb, "Report");
    lxw_format *titleFmt = workbook_add_format(wb);
    format_set_align(titleFmt, LXW_ALIGN_CENTER);
    format_set_bold(titleFmt);
    lxw_format *headFmt = workbook_add_format(wb);
    format_set_bold(headFmt);
    format_set_align(headFmt, LXW_ALIGN_CENTER);
    if (rep.Arabic)
        worksheet_right_to_left(ws);

    // With no visible columns, width is 1 and the titles go into a single cell instead of a merged
    // range.
    const int width = std::max<int>(1, int(cols.size()));
    QVector<int> chars(width, 0);
    // Constant-memory mode needs rows in increasing order, which r keeps: the titles, the header
    // row, then one row per line.
    lxw_row_t r = 0;
    for (const QString &t : rep.titles()) {
        const QByteArray u = t.toUtf8();
        if (width > 1)
            worksheet_merge_range(ws, r, 0, r, lxw_col_t(width - 1), u.constData(), titleFmt);
        else
            worksheet_write_string(ws, r, 0, u.constData(), titleFmt);
        ++r;
    }
    QVector<bool> numeric(width, false);
    for (int c = 0; c < int(cols.size()); ++c) {
        const QByteArray u = translated(tr, rep.col(cols[c]).Title).toUtf8();
        if (!u.isEmpty())
            worksheet_write_string(ws, r, lxw_col_t(c), u.constData(), headFmt);
        // chars tracks the widest text in each column, starting from the header.
        chars[c] = int(QString::fromUtf8(u).size());
        numeric[c] = isNumericColumn(rep.col(cols[c]));
    }
    ++r;
    for (const TLine &line : rep.lines()) {
        // A band line writes its text only to the first column; an empty band still takes a row.
        if (line.Kind == lkBand) {
            if (!line.Text.isEmpty())
                worksheet_write_string(ws, r++, 0, line.Text.toUtf8().constData(), nullptr);
            else
                ++r;
            continue;
        }
        for (int c = 0; c < int(cols.size()); ++c) {
            const QString cell = rep.shownCell(line, cols[c]);
            if (cell.isEmpty())
                continue;
            chars[c] = std::max(chars[c], int(cell.size()));
            double num = 0;
            // A cell in a numeric column that does not parse, such as a label, is written as text.
            if (numeric[c] && parseReportNumber(cell, &num))
                worksheet_write_number(ws, r, lxw_col_t(c), num, nullptr);
            else
                worksheet_write_string(ws, r, lxw_col_t(c), cell.toUtf8().constData(), nullptr);
        }
        ++r;
    }
    for (int c = 0; c < width; ++c)
        worksheet_set_column(ws, lxw_col_t(c), lxw_col_t(c), std::clamp(chars[c] * 1.2 + 2, 6.0, 80.0), nullptr);
    // The workbook file is finished only here. If closing fails, the target file is never touched.
    const lxw_error rc = workbook_close(wb);
    if (rc != LXW_NO_ERROR) {
        if (error)
            *error = QStringLiteral("Cannot write the spreadsheet: %1").arg(QString::fromUtf8(lxw_strerror(rc)));
        return false;
    }
    // Any existing file is removed first, because QFile::rename does not overwrite.
    QFile::remove(file);
    if (!QFile::rename(tmp.filePath(QStringLiteral("report.xlsx")), file)) {
        if (error)
            *error = QStringLiteral("Cannot write %1").arg(QDir::toNativeSeparators(file));
        return false;
    }
    return true;
}

namespace {

QString csvCell(QString s)
{
    // Example: a"b becomes "a""b", and 1,200 becomes "1,200".
    if (s.contains(QLatin1Char(',')) || s.contains(QLatin1Char('"')) || s.contains(QLatin1Char('\n'))) {
        s.replace(QLatin1Char('"'), QLatin1String("\"\""));
        s = QLatin1Char('"') + s + QLatin1Char('"');
    }
    return s;
}

bool writeCsv(const QString &text, const QString &file, QString *error)
{
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly)) {
        if (error)
            *error = QStringLiteral("Cannot write %1: %2").arg(QDir::toNativeSeparators(file), out.errorString());
        return false;
    }
    // A UTF-8 byte order mark goes ahead of the text.
    out.write("\xEF\xBB\xBF");
    out.write(text.toUtf8());
    // QSaveFile replaces the target only on a successful commit, so a failed write leaves the old
    // file as it was.
    if (!out.commit()) {
        if (error)
            *error = QStringLiteral("Cannot write %1: %2").arg(QDir::toNativeSeparators(file), out.errorString());
        return false;
    }
    return true;
}

} // namespace

bool exportCsv(const TNordaRep &rep, const QString &file, const TitleTranslator &tr, QString *error)
{
    QString text;
    // Each title becomes its own line ahead of the table rows.
    for (const QString &t : rep.titles())
        text += csvCell(t) + QLatin1Char('\n');
    for (const QStringList &row : exportRows(rep, tr)) {
        QStringList cells;
        for (const QString &c : row)
            cells << csvCell(c);
        text += cells.join(QLatin1Char(',')) + QLatin1Char('\n');
    }
    return writeCsv(text, file, error);
}

bool exportCsvTable(const TNordaRep &rep, const QString &file, const TitleTranslator &tr, QString *error)
{
    const QVector<int> cols = rep.visibleColumnsLogical();
    QString text;
    const QVector<QStringList> rows = exportRows(rep, tr);
    for (qsizetype r = 0; r < rows.size(); ++r) {
        QStringList cells;
        for (qsizetype i = 0; i < rows[r].size(); ++i) {
            QString c = rows[r][i];
            const int kind = i < cols.size() ? rep.col(cols[i]).ColKind : 0;
            double v = 0;
            // Only data rows in columns of kind 2 or 3 that parse lose their grouping commas, so
            // 1,234.5 is written as 1234.5 without quotes. The header row and other columns keep
            // their commas and are quoted.
            if (r > 0 && (kind == 2 || kind == 3) && parseReportNumber(c, &v))
                c.remove(QLatin1Char(','));
            cells << csvCell(c);
        }
        text += cells.join(QLatin1Char(',')) + QLatin1Char('\n');
    }
    return writeCsv(text, file, error);
}

} // namespace orv
