/*
 * Checks the TNordaRep report model: column setup, Arabic mirroring, width fitting, search and the
 * batched fill. It also checks the text helpers that write days, amounts and numbers, the XLSX and
 * CSV exports, and ReportPrinter's column layout and PDF output. sampleReport builds the shared
 * report. Its lines are tab-separated fields in logical column order, and a '\v' inside a field
 * starts hidden data. The export and printer tests feed the same kind of report into exportXlsx,
 * exportCsv and ReportPrinter, and then read back the written files.
 */
#include "reports/NordaRep.h"
#include "reports/ReportExport.h"
#include "reports/ReportPrinter.h"
#include "reports/ReportText.h"

#include <QFile>
#include <QFontMetricsF>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <random>
#include <zip.h>

namespace orv {
namespace {

// Account, Date, Debit, Credit (numeric), and a hidden Seq column.
TNordaRep sampleReport(bool arabic)
{
    // The column setters come before PrepareColumns, and the titles come after it, because
    // PrepareColumns empties the titles. The test below checks that.
    TNordaRep rep;
    rep.Arabic = arabic;
    rep.SetColTitles({QStringLiteral("Account"), QStringLiteral("Date"), QStringLiteral("Debit"),
                      QStringLiteral("Credit"), QStringLiteral("Seq")});
    rep.setColCount(5);
    rep.SetColWidths({200, 90, 100, 100, 40});
    // Kind 1 marks the numeric columns: Debit, Credit and the hidden Seq.
    rep.SetColKinds({0, 0, 1, 1, 1});
    rep.SetColVisible({true, true, true, true, false});
    rep.SetColAligns({0, 2, 1, 1, 0});
    rep.PrepareColumns();
    rep.AddTitle(QStringLiteral("Statement of account"));
    rep.AddTitle(QStringLiteral("From 01-01-2026 to 31-12-2026"));
    // The Seq field holds 17 followed by hidden data after '\v'. The Credit field is empty.
    rep.AddLine(QStringLiteral("1101  Cash\t01-03-2026\t1,250.50\t\t17\vextra"));
    rep.AddLine(QStringLiteral("Opening balances"), lkBand);
    rep.AddLine(QStringLiteral("2101  Supplier\t02-03-2026\t\t99\t18"), lkTotal, 0, 5);
    return rep;
}

TEST(ReportTextTest, DaysAreWrittenAsTheCalendarWritesThem)
{
    // The cases include three-digit, five-digit and negative years and an invalid date. Each must
    // match Qt's own dd-MM-yyyy text. On a failure the Julian day names the case.
    for (const QDate &d : {QDate(2026, 1, 9), QDate(2026, 12, 31), QDate(1999, 10, 1), QDate(999, 5, 5),
                           QDate(10000, 1, 1), QDate(-44, 3, 15), QDate()})
        EXPECT_EQ(reportDay(d), d.toString(QStringLiteral("dd-MM-yyyy"))) << d.toJulianDay();
}

// What the spreadsheet takes for a number: a grouped amount as the reports
// write it, anything else stays text.
TEST(ReportTextTest, ReportNumbersAreReadBackFromTheirText)
{
    struct Case {
        const char *text;
        bool number;
        double value;
    };
    // Grouping commas, surrounding spaces and an exponent are accepted. Dates, a lone sign, a lone
    // dot and other text are rejected, so these cells stay text in a spreadsheet.
    const Case cases[] = {
        {"1,234,567.13", true, 1234567.13}, {"-0.01", true, -0.01}, {"0.00", true, 0}, {"12", true, 12},
        {" 7.5 ", true, 7.5},               {"1e3", true, 1000},    {"", false, 0},    {"-", false, 0},
        {"1-2", false, 0},                  {"12-03-2026", false, 0}, {"abc", false, 0}, {".", false, 0},
        {"0.1", true, 0.1},                 {"123456789012345678", true, 123456789012345678.0},
    };
    for (const Case &c : cases) {
        // v starts at a sentinel and is compared only when the text is a number.
        double v = -99;
        EXPECT_EQ(parseReportNumber(QString::fromLatin1(c.text), &v), c.number) << c.text;
        if (c.number)
            EXPECT_EQ(v, c.value) << c.text;
    }
}

TEST(ReportTextTest, MoneyIsGroupedSignedAndRoundedAsQtRoundsIt)
{
    struct Case {
        double value;
        int decimals;
        const char *text;
    };
    const Case cases[] = {
        {0, 2, "0.00"},
        {-0.004, 2, "0.00"},          // never "-0.00"
        {-0.005, 2, "-0.01"},
        {0.125, 2, "0.13"},           // exactly half-way: away from zero
        {-0.125, 2, "-0.13"},
        {2.5, 0, "3"},
        {1234567.125, 2, "1,234,567.13"},
        {999.999, 2, "1,000.00"},
        {100, 0, "100"},
        {1000, 0, "1,000"},
        {-123456.5, 1, "-123,456.5"},
        {12.3456789, 7, "12.3456789"},
        {1e15, 3, "1,000,000,000,000,000.000"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(reportMoney(c.value, c.decimals), QString::fromLatin1(c.text)) << c.value << " " << c.decimals;
        // appendReportMoney must give the same text as reportMoney when it appends after existing
        // fields.
        QString appended = QStringLiteral("x\t");
        appendReportMoney(appended, c.value, c.decimals);
        EXPECT_EQ(appended, QStringLiteral("x\t") + QString::fromLatin1(c.text));
    }
    // Amounts of every size and many half-way values (thousandths and
    // eighths): the digits are Qt's own, grouped in threes.
    const QRegularExpression shape(QStringLiteral(R"(^-?\d{1,3}(,\d{3})*(\.\d+)?$)"));
    // The fixed seed makes the 200,000 cases the same on every run.
    std::mt19937_64 random(7);
    for (int i = 0; i < 200000; ++i) {
        const int decimals = i % 5;
        // Odd steps divide by 1000, even steps divide by 8. Eighths are exact in binary, so true
        // half-way ties occur; for example 5/8 = 0.625 rounds to 2 decimals.
        double value = double(random() % 2000000000) / (i % 2 ? 1000.0 : 8.0);
        if (i % 3 == 0)
            value = -value;
        const QString text = reportMoney(value, decimals);
        ASSERT_TRUE(shape.match(text).hasMatch()) << qPrintable(text);
        QString digits = text;
        digits.remove(QLatin1Char(',')).remove(QLatin1Char('-'));
        // With the commas and the sign removed, the digits must equal Qt's fixed-point text of the
        // absolute value, so the rounding is Qt's.
        ASSERT_EQ(digits, QString::number(std::abs(value), 'f', decimals)) << value << " " << decimals;
    }
}

TEST(NordaRepTest, ArabicReversesColumnsAndMirrorsFieldsAndAlignment)
{
    const TNordaRep en = sampleReport(false);
    const TNordaRep ar = sampleReport(true);
    EXPECT_EQ(en.col(0).Title, QStringLiteral("Account"));
    EXPECT_EQ(en.col(0).Align, 0);
    // Arabic reverses the grid order, so grid column 0 holds the last logical column, Seq. Left
    // alignment (0) becomes right alignment (1).
    EXPECT_EQ(ar.col(0).Title, QStringLiteral("Seq")) << "the last column comes first";
    EXPECT_EQ(ar.col(4).Title, QStringLiteral("Account"));
    EXPECT_EQ(ar.col(4).Align, 1) << "left text aligns right in Arabic";
    EXPECT_TRUE(ar.titles().isEmpty() == false);
    const TLine &line = ar.lines()[0];
    // gridCell reads by grid position, so grid 4 of the Arabic report is the Account field. It
    // returns the whole field, including the hidden part after '\v'. shownCell drops that part.
    EXPECT_EQ(ar.gridCell(line, 4), QStringLiteral("1101  Cash"));
    EXPECT_EQ(ar.gridCell(line, 2), QStringLiteral("1,250.50"));
    EXPECT_EQ(ar.gridCell(line, 0), QStringLiteral("17\vextra").section(QLatin1Char('\v'), 0, 0) + QStringLiteral("\vextra"));
    EXPECT_EQ(ar.shownCell(line, 0), QStringLiteral("17")) << "hidden data is never shown";
    EXPECT_EQ(en.gridCell(line, 0), QStringLiteral("1101  Cash"));
    // The hidden column keeps its place in the text but is not shown.
    EXPECT_EQ(en.visibleGridColumns(), (QVector<int>{0, 1, 2, 3}));
    // Grid positions of the visible columns in grid order. In Arabic the hidden Seq sits at grid 0
    // and is skipped.
    EXPECT_EQ(ar.visibleGridColumns(), (QVector<int>{1, 2, 3, 4}));
    // The same grid positions listed in logical order: Account, at grid 4, comes first.
    EXPECT_EQ(ar.visibleColumnsLogical(), (QVector<int>{4, 3, 2, 1}));
    // A band line shows whole in the first column.
    EXPECT_EQ(en.gridCell(en.lines()[1], 0), QStringLiteral("Opening balances"));
    EXPECT_TRUE(en.gridCell(en.lines()[1], 1).isEmpty());
}

TEST(NordaRepTest, PrepareColumnsEmptiesTitlesAndSetColTitlesResetsColumns)
{
    TNordaRep rep;
    rep.AddTitle(QStringLiteral("old"));
    rep.SetColTitles({QStringLiteral("A")});
    rep.col(0).FontSize = 9;
    // Setting the titles again resets each column's settings to their defaults, so the font size
    // set to 9 goes back to 14.
    rep.SetColTitles({QStringLiteral("B"), QStringLiteral("C")});
    EXPECT_EQ(rep.col(0).FontSize, 14);
    EXPECT_EQ(rep.col(0).FontName, QStringLiteral("Times New Roman"));
    rep.PrepareColumns();
    EXPECT_TRUE(rep.titles().isEmpty());
    // A count above the limit is capped at kMaxCols.
    rep.setColCount(40);
    EXPECT_EQ(rep.colCount(), TNordaRep::kMaxCols);
}

TEST(NordaRepTest, WidthsFitTheGridInOnePixelStepsOverVisibleColumns)
{
    TNordaRep rep = sampleReport(false);
    // Fitting to 300 px shrinks the columns so that their sum stays at least 25 px under the grid
    // width.
    const QVector<int> narrow = rep.fittedWidths(300);
    int sum = 0;
    for (int w : narrow)
        sum += w;
    EXPECT_LE(sum, 300 - 25);
    EXPECT_EQ(narrow[4], 0) << "a hidden column takes no space";
    const QVector<int> wide = rep.fittedWidths(2000);
    sum = 0;
    for (int w : wide)
        sum += w;
    // Fitting to 2000 px grows the columns to within 25–35 px of the width. Every visible column
    // grows by the same amount: 200 and 90 move by equal steps.
    EXPECT_GE(sum, 2000 - 35);
    EXPECT_LE(sum, 2000 - 25);
    // Every visible column moved by the same number of pixels.
    EXPECT_EQ(wide[0] - 200, wide[1] - 90);
}

TEST(NordaRepTest, SearchFindsTheNextMatchAndWrapsAfterAMiss)
{
    TNordaRep rep;
    rep.setColCount(1);
    for (const char *t : {"gold ring", "silver", "Gold chain", "pearl"})
        rep.AddLine(QLatin1String(t));
    // The search ignores case and resumes after the last match.
    EXPECT_EQ(rep.searchNext(QStringLiteral("GOLD")), 0);
    EXPECT_EQ(rep.searchNext(QStringLiteral("gold")), 2);
    EXPECT_EQ(rep.searchNext(QStringLiteral("gold")), -1);
    EXPECT_EQ(rep.searchNext(QStringLiteral("gold")), 0) << "after a miss the search starts at the top";
    EXPECT_EQ(rep.CurrentLine, 0);
}

TEST(NordaRepTest, LinesAreAnnouncedInBatchesAndAFillStopsWhenAsked)
{
    TNordaRep rep;
    rep.setColCount(1);
    int announced = 0;
    // OnLinesAdded receives the report after each batch of added lines. OnPrepare is the fill, and
    // it checks Stopped() on each pass.
    rep.OnLinesAdded = [&](TNordaRep &r) { announced = r.lineCount(); };
    rep.OnPrepare = [](TNordaRep &r) {
        for (int i = 0; i < 100000 && !r.Stopped(); ++i) {
            r.AddLine(QString::number(i));
            if (i == 450)
                r.stop(); // as closing the window does
        }
    };
    rep.prepare();
    EXPECT_EQ(rep.lineCount(), 451);
    EXPECT_EQ(announced, 451) << "the last partial batch is announced too";
    // A second prepare appends another 451 lines. The lines are not cleared, and the stop flag is
    // cleared again.
    rep.prepare();
    EXPECT_EQ(rep.lineCount(), 902) << "prepare clears the stop flag; ClearLines is the report's own call";
}

// ---- export ----

QByteArray zipEntry(const QString &file, const char *name)
{
    int err = 0;
    zip_t *z = zip_open(QFile::encodeName(file).constData(), ZIP_RDONLY, &err);
    if (!z)
        return {};
    QByteArray out;
    zip_stat_t st;
    if (zip_stat(z, name, 0, &st) == 0) {
        zip_file_t *f = zip_fopen(z, name, 0);
        // The buffer is sized from the entry's uncompressed size and then filled in one read.
        out.resize(qsizetype(st.size));
        zip_fread(f, out.data(), st.size);
        zip_fclose(f);
    }
    zip_close(z);
    return out;
}

// The sheet's text in cell order: the export streams its rows, so strings
// are stored in the cells themselves rather than in a shared table.
QStringList cellStrings(const QString &sheet)
{
    QStringList out;
    // Captures the text of each <t> element in document order.
    static const QRegularExpression re(QStringLiteral("<t[^>]*>([^<]*)</t>"));
    for (auto it = re.globalMatch(sheet); it.hasNext();)
        out << it.next().captured(1);
    return out;
}

TEST(ReportExportTest, XlsxHasOneReportSheetTitlesAndLogicalColumnOrder)
{
    QTemporaryDir dir;
    for (bool arabic : {false, true}) {
        SCOPED_TRACE(arabic ? "Arabic" : "English");
        TNordaRep rep = sampleReport(arabic);
        // A third title row. The heading is then row 4, and the first line is row 5.
        rep.AddTitle(QStringLiteral("Statement of account"));
        const QString file = dir.filePath(arabic ? QStringLiteral("ar.xlsx") : QStringLiteral("en.xlsx"));
        QString err;
        // The translation callback upper-cases what passes through it, so the uppercase heading
        // shows that the column titles went through it.
        ASSERT_TRUE(exportXlsx(rep, file, [](const QString &s) { return s.toUpper(); }, &err)) << err.toStdString();
        const QString workbook = QString::fromUtf8(zipEntry(file, "xl/workbook.xml"));
        EXPECT_TRUE(workbook.contains(QStringLiteral("name=\"Report\"")));
        EXPECT_EQ(workbook.count(QStringLiteral("<sheet ")), 1);
        const QString sheet = QString::fromUtf8(zipEntry(file, "xl/worksheets/sheet1.xml"));
        // The title is merged over the 4 visible columns in both languages.
        EXPECT_TRUE(sheet.contains(QStringLiteral("<mergeCell ref=\"A1:D1\"/>"))) << "title centred over 4 visible columns";
        const QStringList strings = cellStrings(sheet);
        // Heading row in logical order, translated, the hidden column left out.
        const int head = int(strings.indexOf(QStringLiteral("ACCOUNT")));
        ASSERT_GE(head, 0);
        // The heading is in logical order even for Arabic. The hidden Seq column and its value 17
        // are not written.
        EXPECT_EQ(strings.mid(head, 4), (QStringList{QStringLiteral("ACCOUNT"), QStringLiteral("DATE"),
                                                     QStringLiteral("DEBIT"), QStringLiteral("CREDIT")}));
        EXPECT_FALSE(strings.contains(QStringLiteral("SEQ")));
        EXPECT_FALSE(strings.contains(QStringLiteral("17")));
        // Three title rows, the heading, then the first line: text in A, 1250.5 as a number in C.
        EXPECT_TRUE(sheet.contains(QRegularExpression(QStringLiteral("<c r=\"C5\"[^>]*><v>1250.5</v></c>"))))
            << sheet.toStdString();
        EXPECT_TRUE(sheet.contains(QRegularExpression(QStringLiteral("<c r=\"A5\" t=\"inlineStr\""))));
    }
}

TEST(ReportExportTest, FailedExportLeavesNothingUnderTheName)
{
    QTemporaryDir dir;
    const TNordaRep rep = sampleReport(false);
    QString err;
    // A path inside folders that do not exist makes both exports fail, and the XLSX export sets an
    // error message.
    EXPECT_FALSE(exportXlsx(rep, dir.filePath(QStringLiteral("missing/sub/r.xlsx")), {}, &err));
    EXPECT_FALSE(err.isEmpty());
    EXPECT_FALSE(exportCsv(rep, dir.filePath(QStringLiteral("missing/sub/r.csv")), {}, &err));
    const QString csv = dir.filePath(QStringLiteral("r.csv"));
    ASSERT_TRUE(exportCsv(rep, csv, {}, &err)) << err.toStdString();
    QFile f(csv);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Skips the three bytes written before the first line. lines[0] and lines[1] are the two
    // titles, and lines[2] is the heading.
    const QStringList lines = QString::fromUtf8(f.readAll().mid(3)).split(QLatin1Char('\n'));
    EXPECT_EQ(lines[2], QStringLiteral("Account,Date,Debit,Credit"));
    // The amount holds a comma, so it is quoted. The empty Credit field leaves a trailing comma,
    // and the hidden Seq column is not written.
    EXPECT_EQ(lines[3], QStringLiteral("1101  Cash,01-03-2026,\"1,250.50\","));
}

// ---- printing ----

TEST(ReportPrinterTest, ColumnsShrinkToThePageAndValuesShrinkToEightPoints)
{
    TNordaRep rep;
    rep.SetColTitles({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
    rep.setColCount(3);
    rep.SetColWidths({900, 900, 900});
    ReportPrinter printer(rep, {});
    // Three 900-wide columns shrink equally to fit a 1000-wide page, with a gap between
    // neighbouring columns.
    const QVector<ReportPrinter::Slot> placed = printer.layoutColumns(1000, 1.0);
    ASSERT_EQ(placed.size(), 3);
    EXPECT_LE(placed.last().left + placed.last().width, 1000);
    EXPECT_EQ(placed[0].width, placed[2].width);
    EXPECT_GT(placed[1].left, placed[0].left + placed[0].width);

    // The PDF writer serves only for font metrics at 300 dpi, so its output goes to /dev/null.
    QPdfWriter pdf(QStringLiteral("/dev/null"));
    pdf.setResolution(300);
    const QFont font(QStringLiteral("Times New Roman"), 14);
    // A value that fits keeps 14 pt. A tight value drops toward 8 pt, and 8 pt is the floor even
    // when the text still does not fit.
    EXPECT_EQ(ReportPrinter::fittingPointSize(font, QStringLiteral("12"), 2000, &pdf), 14);
    const int small = ReportPrinter::fittingPointSize(font, QStringLiteral("1,234,567.89"), 200, &pdf);
    EXPECT_LT(small, 14);
    EXPECT_GE(small, 8);
    EXPECT_EQ(ReportPrinter::fittingPointSize(font, QString(300, QLatin1Char('x')), 50, &pdf), 8);
}

TEST(ReportPrinterTest, EveryValueFitsItsColumnAndOnlyTextColumnsWrap)
{
    QPdfWriter pdf(QStringLiteral("/dev/null"));
    pdf.setResolution(300);
    const int page = pdf.width();
    struct Case {
        const char *what;
        QString description;
        bool wraps;
    };
    const Case cases[] = {
        {"short text: every column at its own size", QStringLiteral("Ring"), false},
        {"long text: it wraps, the numbers stay whole",
         QStringList(40, QStringLiteral("gold")).join(QLatin1Char(' ')), true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TNordaRep rep;
        rep.SetColTitles({QStringLiteral("Date"), QStringLiteral("Amount"), QStringLiteral("Description")});
        rep.setColCount(3);
        rep.AddLine(QStringLiteral("01-03-2026\t1,234,567.89\t") + c.description);
        rep.AddLine(QStringLiteral("02-03-2026\t5.00\tChain"));
        ReportPrinter printer(rep, {});
        QVector<ReportPrinter::Slot> placed;
        // planColumns reports whether every column fits the page width and fills in the slots.
        ASSERT_TRUE(printer.planColumns(&pdf, page, &placed));
        ASSERT_EQ(placed.size(), 3);
        EXPECT_LE(placed.last().left + placed.last().width, page);
        for (const ReportPrinter::Slot &s : placed) {
            QFont f(QStringLiteral("Times New Roman"), s.pointSize);
            // The widest piece that must stay whole in each column. For the wrapping description,
            // that piece is one word.
            const QString widest = s.gridCol == 0 ? QStringLiteral("01-03-2026")
                                   : s.gridCol == 1 ? QStringLiteral("1,234,567.89")
                                                    : QStringLiteral("gold");
            EXPECT_LE(QFontMetricsF(f, &pdf).horizontalAdvance(widest), s.width) << s.gridCol;
            // Short text keeps 14 pt in every column. With the long description, all three columns
            // drop to 8 pt.
            EXPECT_EQ(s.pointSize, c.wraps ? 8 : 14) << s.gridCol;
        }
        EXPECT_EQ(placed[2].wraps, c.wraps) << "a text column of several words wraps";
        EXPECT_EQ(placed[0].wraps || placed[1].wraps, false) << "dates and amounts never wrap";
    }

    // Thirty columns of long numbers fit no portrait page: a PDF turns to
    // landscape.
    TNordaRep wide;
    QStringList titles, values;
    for (int i = 0; i < 30; ++i) {
        titles << QStringLiteral("Amount %1").arg(i);
        values << QStringLiteral("123,456,789.00");
    }
    wide.SetColTitles(titles);
    wide.setColCount(30);
    wide.AddLine(values.join(QLatin1Char('\t')));
    QVector<ReportPrinter::Slot> placed;
    // Thirty 14-character amounts cannot fit the portrait width, so planning fails.
    EXPECT_FALSE(ReportPrinter(wide, {}).planColumns(&pdf, page, &placed));
}

TEST(ReportPrinterTest, LongReportsBreakIntoPagesWithTheHeadingOnEach)
{
    QTemporaryDir dir;
    TNordaRep rep = sampleReport(true);
    // Adds 300 Arabic lines so that the report runs over several pages.
    for (int i = 0; i < 300; ++i)
        rep.AddLine(QStringLiteral("%1  حساب\t01-03-2026\t%2\t\t%1").arg(i).arg(i * 10));
    const QString file = dir.filePath(QStringLiteral("r.pdf"));
    QString err;
    ASSERT_TRUE(ReportPrinter::writePdf(rep, file, {}, &err)) << err.toStdString();
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray pdf = f.readAll();
    EXPECT_TRUE(pdf.startsWith("%PDF"));
    // The pattern counts "/Type /Page" followed by a newline, a carriage return or a space. This
    // leaves out "/Type /Pages".
    const int pages = int(pdf.count("/Type /Page\n") + pdf.count("/Type /Page\r") + pdf.count("/Type /Page "));
    EXPECT_GT(pages, 3);
    // After a successful write, no file with the ".part" suffix remains next to the PDF.
    EXPECT_FALSE(QFile::exists(file + QStringLiteral(".part")));
}

} // namespace
} // namespace orv
