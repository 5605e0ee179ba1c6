/*
 * Builds books with `generate` in SetUp, picks an account from the FileAcc dump, and runs `report
 * ... statement` for it, writing CSV, PDF or XLSX according to the extension given to --out. One
 * test checks the CSV's title, column headings and closing balance, and the PDF and XLSX file
 * signatures. Another turns the first PDF page into text with pdftotext. It requires each date and
 * amount there to be whole and found among the cells of the CSV written with the same options, and
 * every heading word to be present. A third checks that refused requests write no file.
 */
#include "support/CliRunner.h"
#include "support/StoreFixture.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QLocale>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace orv {
namespace {

using test::CliRun;
using test::runCli;

// Generated books, and the statement of their busiest account rendered to
// files the way the window would show it.
class CliReportTest : public test::StoreFixture {
protected:
    void SetUp() override
    {
        StoreFixture::SetUp();
        if (IsSkipped() || HasFailure())
            return;
        // Three accounts and sixty entries; the account chosen below is the first in the dump with
        // Kind 1 and Cur 0, and its code and stored cbCash are kept for the tests.
        const CliRun gen = runCli({QStringLiteral("generate"), folder(), QStringLiteral("--accounts"),
                                   QStringLiteral("3"), QStringLiteral("--entries"), QStringLiteral("60")});
        ASSERT_EQ(gen.exitCode, 0) << gen.err.toStdString();
        const CliRun accounts = runCli({QStringLiteral("dump"), folder(), QStringLiteral("FileAcc")});
        ASSERT_EQ(accounts.exitCode, 0) << accounts.err.toStdString();
        for (const QJsonValue &v : QJsonDocument::fromJson(accounts.out.toUtf8()).array()) {
            const QJsonObject a = v.toObject();
            if (a.value(QStringLiteral("Kind")).toInt() == 1 && a.value(QStringLiteral("Cur")).toInt() == 0) {
                code = a.value(QStringLiteral("Code")).toString();
                balance = a.value(QStringLiteral("cbCash")).toDouble();
                break;
            }
        }
        // Stops the test when no account matched, since every report needs a code.
        ASSERT_FALSE(code.isEmpty());
    }

    // Extra options are appended after --out.
    CliRun report(const QString &out, QStringList more = {})
    {
        return runCli(QStringList{QStringLiteral("report"), folder(), QStringLiteral("statement"),
                                  QStringLiteral("--account"), code, QStringLiteral("--out"), out} +
                      more);
    }

    // The temporary directory and everything written into it are removed when the fixture is
    // destroyed.
    QTemporaryDir out;
    QString code;
    double balance = 0;
};

ORV_BOTH_BACKENDS(CliReportTest);

TEST_P(CliReportTest, WritesTheStatementAsCsvPdfAndXlsx)
{
    const QString csv = out.filePath(QStringLiteral("s.csv"));
    const CliRun r = report(csv);
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    QFile f(csv);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(f.readAll());
    EXPECT_TRUE(text.contains(QStringLiteral("Statement Of Account")));
    EXPECT_TRUE(text.contains(QStringLiteral("Debit,Credit,Description"))) << text.left(400).toStdString();
    // The closing balance row carries the stored balance.
    const QString label = balance >= 0 ? QStringLiteral("Debit Balance") : QStringLiteral("Credit Balance");
    EXPECT_TRUE(text.contains(label)) << text.right(400).toStdString();
    // English grouping with two decimals, so a balance of -1234.5 would be looked for as 1,234.50.
    const QString amount = QLocale(QLocale::English).toString(std::abs(balance), 'f', 2);
    EXPECT_TRUE(text.contains(amount)) << amount.toStdString();

    // Both binary formats are written with --lang ar and checked only by their first four bytes:
    // %PDF for PDF and the zip local-file header PK\x03\x04 for XLSX.
    for (const char *ext : {"pdf", "xlsx"}) {
        const QString file = out.filePath(QStringLiteral("s.") + QLatin1String(ext));
        const CliRun done = report(file, {QStringLiteral("--lang"), QStringLiteral("ar")});
        ASSERT_EQ(done.exitCode, 0) << ext << ": " << done.err.toStdString();
        QFile g(file);
        ASSERT_TRUE(g.open(QIODevice::ReadOnly));
        EXPECT_EQ(g.read(4), QByteArray(qstrcmp(ext, "pdf") == 0 ? "%PDF" : "PK\x03\x04")) << ext;
    }
}

// The first page of the printed statement, simple and detailed, in both
// languages: every date, amount and heading on it is whole.
TEST_P(CliReportTest, PrintedStatementKeepsEveryDateAmountAndHeadingWhole)
{
    // pdftotext prints only page 1, keeping the layout, to standard output; a wait longer than
    // sixty seconds fails the expectation.
    auto firstPage = [](const QString &pdf) {
        QProcess p;
        p.start(QStringLiteral("pdftotext"),
                {QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"),
                 QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        EXPECT_TRUE(p.waitForFinished(60000)) << "pdftotext";
        return QString::fromUtf8(p.readAllStandardOutput());
    };
    // Anything that looks like a piece of a date or of an amount.
    const QRegularExpression dateLike(QStringLiteral(R"((?<![\d.,-])\d{1,4}(?:-\d{1,4}){1,2}(?![\d-]))"));
    // Matches a number with a decimal point, optionally grouped with commas, that no digit, dot or
    // comma touches on either side; if an amount is cut, the piece after the cut is matched alone
    // and is not found among the CSV cells.
    const QRegularExpression amountLike(QStringLiteral(R"((?<![\d.,])\d[\d,]*\.\d+(?![\d.,]))"));
    // dateLike catches two or three hyphen-joined groups of up to four digits, so a cut date such
    // as a lone day and month still matches it but fails this dd-MM-yyyy form.
    const QRegularExpression fullDate(QStringLiteral(R"(^\d\d-\d\d-\d{4}$)"));
    // Four runs: simple and detailed, each in English and Arabic.
    for (const bool detailed : {false, true}) {
        for (const char *lang : {"en", "ar"}) {
            SCOPED_TRACE(std::string(detailed ? "detailed " : "simple ") + lang);
            QStringList more{QStringLiteral("--lang"), QLatin1String(lang)};
            if (detailed)
                more << QStringLiteral("--detailed");
            // The CSV is written with the same options as the PDF and serves as the list of values
            // the page may show.
            const QString csv = out.filePath(QStringLiteral("p.csv")), pdf = out.filePath(QStringLiteral("p.pdf"));
            ASSERT_EQ(report(csv, more).exitCode, 0);
            const CliRun printed = report(pdf, more);
            ASSERT_EQ(printed.exitCode, 0) << printed.err.toStdString();
            QFile f(csv);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            // Quoted cells hold commas: split on the commas between cells only.
            const QRegularExpression cellRe(QStringLiteral(R"((?:^|,)("(?:[^"]|"")*"|[^,\n]*))"));
            QSet<QString> values;
            QStringList headings;
            // The byte order mark is removed so that the first cell of the file compares equal.
            const QStringList rows = QString::fromUtf8(f.readAll()).remove(QChar(0xFEFF)).split(QLatin1Char('\n'));
            for (const QString &row : rows) {
                QStringList cells;
                // Each match's capture is one cell; a quoted cell loses its outer quotes and has
                // doubled quotes turned back into one.
                for (auto it = cellRe.globalMatch(row.trimmed()); it.hasNext();) {
                    QString c = it.next().captured(1);
                    if (c.startsWith(QLatin1Char('"')))
                        c = c.mid(1, c.size() - 2).replace(QStringLiteral("\"\""), QStringLiteral("\""));
                    cells << c.trimmed();
                }
                // The first row with more than five cells is taken as the column headings.
                if (headings.isEmpty() && cells.size() > 5)
                    headings = cells;
                // Title lines carry their dates among words.
                for (const QString &c : std::as_const(cells)) {
                    values.insert(c);
                    for (const QString &w : c.split(QLatin1Char(' '), Qt::SkipEmptyParts))
                        values.insert(w);
                }
            }
            values.insert(QDate::currentDate().toString(QStringLiteral("dd-MM-yyyy"))); // the footer
            // Arabic comes out in presentation forms, among direction marks.
            QString page = firstPage(pdf).normalized(QString::NormalizationForm_KC);
            // Removes the left-to-right and right-to-left marks, embeddings, overrides and
            // isolates that the extracted text carries around right-to-left runs.
            page.remove(QRegularExpression(QStringLiteral("[\\x{200E}\\x{200F}\\x{202A}-\\x{202E}\\x{2066}-\\x{2069}]")));
            ASSERT_FALSE(page.isEmpty());
            int dates = 0, amounts = 0;
            // Every date-like piece must be a full dd-MM-yyyy date and one of the collected
            // values.
            for (auto it = dateLike.globalMatch(page); it.hasNext();) {
                const QString d = it.next().captured(0);
                EXPECT_TRUE(fullDate.match(d).hasMatch()) << "a cut date: " << d.toStdString();
                EXPECT_TRUE(values.contains(d)) << "a date not in the statement: " << d.toStdString();
                ++dates;
            }
            for (auto it = amountLike.globalMatch(page); it.hasNext();) {
                const QString a = it.next().captured(0);
                EXPECT_TRUE(values.contains(a)) << "a cut amount: " << a.toStdString();
                ++amounts;
            }
            // At least ten dates and ten amounts must be found, so the checks above cannot pass on
            // a page that shows almost nothing.
            EXPECT_GE(dates, 10) << page.left(3000).toStdString();
            EXPECT_GE(amounts, 10);
            // Headings wrap between words; every word is there whole.
            ASSERT_FALSE(headings.isEmpty());
            // Arabic letters may come out spaced apart: there a word is
            // looked for in the page without its spaces.
            const QStringList words = page.split(QRegularExpression(QStringLiteral(R"(\s+)")), Qt::SkipEmptyParts);
            // Brackets are mirrored in a right-to-left line.
            const QRegularExpression brackets(QStringLiteral("[()]"));
            // For Arabic, the page is also joined without spaces or brackets, and a heading word
            // passes if it is found there with its own brackets removed.
            const QString joined = words.join(QString()).remove(brackets);
            for (const QString &h : std::as_const(headings))
                for (const QString &w : h.split(QLatin1Char(' '), Qt::SkipEmptyParts))
                    EXPECT_TRUE(words.contains(w)
                                || (QLatin1String(lang) == "ar" && joined.contains(QString(w).remove(brackets))))
                        << "heading word " << w.toStdString() << " of " << h.toStdString();
        }
    }
}

// Each case gives the arguments after `statement`, the expected exit code and a piece of the error
// text; usage errors exit 2, while an unknown account or a begin date after the end date exits 1.
TEST_P(CliReportTest, RefusesBadRequestsWithoutWritingAFile)
{
    struct Case {
        QStringList args;
        int exit;
        const char *says;
    };
    const QString file = out.filePath(QStringLiteral("x.csv"));
    const Case cases[] = {
        {{QStringLiteral("--account"), QStringLiteral("NOPE"), QStringLiteral("--out"), file}, 1, "No account has the code NOPE"},
        {{QStringLiteral("--account"), code, QStringLiteral("--out"), out.filePath(QStringLiteral("x.doc"))}, 2, ".pdf, .xlsx or .csv"},
        {{QStringLiteral("--account"), code, QStringLiteral("--out"), file, QStringLiteral("--from"), QStringLiteral("31-12-2026")}, 2, "is not a date"},
        {{QStringLiteral("--account"), code, QStringLiteral("--out"), file, QStringLiteral("--from"), QStringLiteral("2026-12-31"), QStringLiteral("--to"), QStringLiteral("2026-01-01")}, 1, "before the begin date"},
        {{QStringLiteral("--account"), code, QStringLiteral("--out"), file, QStringLiteral("--uncheck"), QStringLiteral("Colour")}, 2, "\"Colour\""},
        {{QStringLiteral("--out"), file}, 2, "--account is required"},
    };
    for (const Case &c : cases) {
        const CliRun r = runCli(QStringList{QStringLiteral("report"), folder(), QStringLiteral("statement")} + c.args);
        EXPECT_EQ(r.exitCode, c.exit) << c.args.join(QLatin1Char(' ')).toStdString();
        EXPECT_TRUE(r.err.contains(QLatin1String(c.says))) << r.err.toStdString();
        // Each refusal must come before x.csv is created.
        EXPECT_FALSE(QFile::exists(file));
    }
}

} // namespace
} // namespace orv
