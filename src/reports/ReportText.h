#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

namespace orv {

class Books;

// Texts every report writes the same way.

// An amount with its decimals and thousands separators ("1,234.50"); never
// "-0.00".
QString reportMoney(double value, int decimals);
// reportMoney's text appended to out, without a string of its own.
void appendReportMoney(QString &out, double value, int decimals);
// "dd-mm-yyyy".
QString reportDay(const QDate &day);
// The date line under a report's name: "Begin Date : d   End Date : d".
QString reportDateLine(Books &books, const QDate &begin, const QDate &end);
// The refusal of a date or number range that ends before it begins; empty
// when sound.
QString reportRangeRefusal(Books &books, bool byDate, const QDate &begin, const QDate &end, int beginNum, int endNum);
// The cells joined by tabs; hidden data (each value after a vertical tab)
// rides after the last cell.
QString reportRow(const QStringList &cells, const QStringList &hidden = {});
// A row's text written cell by cell into one buffer that keeps its room
// from row to row: a report of a million rows makes each text once.
class ReportRowText {
public:
    void clear();
    ReportRowText &cell(QStringView text = {});
    ReportRowText &money(double value, int decimals);
    ReportRowText &number(qint64 value);
    // A hidden value after the last cell.
    ReportRowText &hidden(qint64 value);
    // The row, in a string sized to it.
    QString text() const { return QString(m_text.constData(), m_text.size()); }

private:
    void nextCell();

    QString m_text;
    bool m_empty = true;
};
// The hidden values of a row, in order; empty when it carries none.
QStringList reportHidden(const QString &lineText);
// Cell f of a row (logical order), without the hidden values.
QString reportCell(const QString &lineText, int f);
// The carat list of the reports: factor (2 decimals), "-", name; at most
// 101, ending at the first carat without a name.
QStringList reportCaratItems(Books &books);

} // namespace orv
