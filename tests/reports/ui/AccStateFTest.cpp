/*
 * Drives the statement-of-account criteria window TAccStateF and the TNordaRepF report window it
 * opens, over a box account that received 250, 100 and 7.5 and paid 40. display() builds the
 * report, shows it and hides the criteria window until the report is closed. The tests read the
 * grid's model, use the search box, export to xlsx, csv and pdf, and check the right-to-left
 * layout under the shipped dictionary. Refusals, either without an account or for a private
 * account, go through the prompt, whose last text is compared.
 */
#include "support/ui/AccountsUiFixture.h"
#include "accounts/ui/AccEdit.h"
#include "posting/Entries.h"
#include "posting/Posting.h"
#include "reports/ui/AccStateF.h"
#include "reports/ui/NordaRepF.h"
#include "store/Codecs.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPrinter>
#include <QTableView>

#include <gtest/gtest.h>

namespace orv::test {
namespace {

class AccStateFTest : public AccountsUiFixture {
protected:
    void SetUp() override
    {
        AccountsUiFixture::SetUp();
        if (IsSkipped() || HasFailure())
            return;
        // A fixed clock keeps the window's date defaults independent of the day the test runs.
        m_books.setClock([] { return QDate(2026, 6, 15); });
        // Three receipts into the box, one payment out of it.
        post(box, customer, 250, {2026, 2, 1});
        post(box, customer, 100, {2026, 3, 1});
        post(supplier, box, 40, {2026, 3, 2});
        post(box, customer, 7.5, {2026, 4, 9});
        // Dates are refreshed after posting, so the window's default range runs from the first
        // entry (1 Feb) to the last (9 Apr).
        RefreshBooksDates(m_books);
    }

    // Posts one balanced two-line entry in its own unit, both lines under one new entry number.
    // The debit line names the credit account as Tow and the credit line names the debit account.
    // A failed ASSERT returns from this helper and marks the test failed.
    void post(int debit, int credit, double amount, const QDate &date)
    {
        PostingUnit unit(m_books);
        ASSERT_EQ(unit.begin(), SaveStart::Started);
        const int number = NewEntryNumber(m_books);
        for (bool isDebit : {true, false}) {
            TEntryRec l;
            l.EntryNum = number;
            l.Date = toDateTimeDouble(date);
            l.Amount = amount;
            l.Debit = isDebit;
            l.Account = isDebit ? debit : credit;
            l.Tow = isDebit ? credit : debit;
            l.Rate = 1;
            // Every description begins with "Receipt", which the search in the display test
            // matches.
            l.Description = QStringLiteral("Receipt %1").arg(number);
            ASSERT_TRUE(PostEntryLine(unit, l));
        }
        ASSERT_TRUE(unit.commit());
    }

    // Returns the first row whose cell in column equals text, or -1.
    static int rowWith(const QTableView *grid, int column, const QString &text)
    {
        for (int r = 0; r < grid->model()->rowCount(); ++r)
            if (grid->model()->index(r, column).data().toString() == text)
                return r;
        return -1;
    }
};

ORV_BOTH_BACKENDS(AccStateFTest);

TEST_P(AccStateFTest, DisplayShowsTheStatementAndClosingReturnsToTheCriteria)
{
    // Delete-on-close is switched off because the window lives on the stack and must survive being
    // closed.
    TAccStateF f(m_shell);
    f.setAttribute(Qt::WA_DeleteOnClose, false);
    f.show();
    EXPECT_EQ(f.beginEdit()->date(), QDate(2026, 2, 1)) << "the books' first date";
    EXPECT_EQ(f.endEdit()->date(), QDate(2026, 4, 9));
    EXPECT_EQ(f.currencyBox()->currentText(), QStringLiteral("Account Currency"));
    EXPECT_FALSE(f.currency2Box()->isEnabled()) << "it follows the account currency";

    f.setAccount(box);
    // Starting on 1 March puts the 250 of 1 February into the starting balance line.
    f.beginEdit()->setDate(QDate(2026, 3, 1));
    f.optionsList()->item(soGoldMovements)->setCheckState(Qt::Unchecked);
    // If display() fails, the prompt's texts are printed with the failure.
    ASSERT_TRUE(f.display()) << m_prompt.allTexts().join(u'|').toStdString();
    TNordaRepF *r = f.reportWindow();
    ASSERT_TRUE(r->isVisible());
    EXPECT_FALSE(f.isVisible()) << "the criteria window hides behind its report";
    EXPECT_TRUE(r->titlePanel()->text().startsWith(QStringLiteral("Statement Of Account\n")));

    QTableView *grid = r->grid();
    // The grid shows one row for each report line.
    EXPECT_EQ(grid->model()->rowCount(), f.report().lineCount());
    // Debit is the third column; the starting balance comes first.
    EXPECT_EQ(grid->model()->headerData(2, Qt::Horizontal).toString(), QStringLiteral("Debit"));
    EXPECT_EQ(grid->model()->index(0, 4).data().toString(), QStringLiteral("Day starting balance"));
    EXPECT_EQ(grid->model()->index(0, 2).data().toString(), QStringLiteral("250.00"));
    // The account is in the main currency, so "Currency 2 :" follows to
    // "Entry Currency" and the currency columns show.
    EXPECT_EQ(f.currency2Box()->currentText(), QStringLiteral("Entry Currency"));
    EXPECT_FALSE(grid->isColumnHidden(0));
    EXPECT_TRUE(grid->isColumnHidden(13)) << "\"Include gold movements\" unchecked hides the weight";
    const int balance = rowWith(grid, 4, QStringLiteral("Debit Balance Main box"));
    ASSERT_GT(balance, 0);
    // The closing balance is 250 + 100 - 40 + 7.5 = 317.50.
    EXPECT_EQ(grid->model()->index(balance, 3).data().toString(), QStringLiteral("317.50"));
    // The hidden source data never shows.
    for (int c = 0; c < grid->model()->columnCount(); ++c)
        EXPECT_FALSE(grid->model()->index(1, c).data().toString().contains(QLatin1Char('\v')));

    // The search box finds the next line on each key, from the top after a miss.
    r->searchBox()->setText(QStringLiteral("receipt"));
    // findNext returns the row it found and makes it current; a second call lands further down.
    const int first = r->findNext(QStringLiteral("receipt"));
    ASSERT_GE(first, 0);
    EXPECT_EQ(grid->currentIndex().row(), first);
    EXPECT_GT(r->findNext(QStringLiteral("receipt")), first);

    // Screenshots are saved only when ORVANEL_SHOTS names a folder.
    if (const QByteArray shots = qgetenv("ORVANEL_SHOTS"); !shots.isEmpty())
        r->grab().save(QString::fromLocal8Bit(shots) + QStringLiteral("/statement-en.png"));
    r->close();
    // Closing the report brings the criteria window back and leaves it enabled.
    EXPECT_TRUE(f.isVisible());
    EXPECT_TRUE(f.isEnabled());
    if (const QByteArray shots = qgetenv("ORVANEL_SHOTS"); !shots.isEmpty())
        f.grab().save(QString::fromLocal8Bit(shots) + QStringLiteral("/criteria-en.png"));
}

TEST_P(AccStateFTest, RefusesWithoutAnAccountAndPrivateAccountsWithoutTheRight)
{
    TAccStateF f(m_shell);
    f.setAttribute(Qt::WA_DeleteOnClose, false);
    f.show();
    // With no account chosen, display() fails, prompts, and never shows the report.
    EXPECT_FALSE(f.display());
    EXPECT_EQ(m_prompt.allTexts().last(), QStringLiteral("Please Select Account."));
    EXPECT_FALSE(f.reportWindow()->isVisible());

    // Bank is made private, and a user lacking the Private right is set before the second try.
    TAccRec a = read(bank);
    a.Private = 1;
    ASSERT_TRUE(ModifyAccount(m_books, a));
    Permissions clerk = fullPermissions();
    clerk.set(right::Private, false);
    m_books.setUser(QStringLiteral("clerk"), clerk);
    f.setAccount(bank);
    EXPECT_FALSE(f.display());
    EXPECT_EQ(m_prompt.allTexts().last(), QStringLiteral("You are not allowed to do this operation."));
}

TEST_P(AccStateFTest, ExportsAndPrintsWhatTheGridShows)
{
    TAccStateF f(m_shell);
    f.setAttribute(Qt::WA_DeleteOnClose, false);
    f.show();
    f.setAccount(box);
    ASSERT_TRUE(f.display());
    TNordaRepF *r = f.reportWindow();
    // The exported files go to a temporary folder that is removed along with dir.
    QTemporaryDir dir;
    QString err;
    const QString xlsx = dir.filePath(QStringLiteral("s.xlsx"));
    ASSERT_TRUE(r->exportTo(xlsx, &err)) << err.toStdString();
    QFile x(xlsx);
    ASSERT_TRUE(x.open(QIODevice::ReadOnly));
    EXPECT_EQ(x.read(2), QByteArray("PK")) << "a zip container";
    const QString csv = dir.filePath(QStringLiteral("s.csv"));
    ASSERT_TRUE(r->exportTo(csv, &err)) << err.toStdString();
    QFile c(csv);
    ASSERT_TRUE(c.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(c.readAll());
    // The csv carries the text of the grid's closing balance line.
    EXPECT_TRUE(text.contains(QStringLiteral("Debit Balance Main box")));

    // A high-resolution printer writing PDF to a file lets printTo run without a physical device.
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    const QString pdf = dir.filePath(QStringLiteral("s.pdf"));
    printer.setOutputFileName(pdf);
    ASSERT_TRUE(r->printTo(&printer, &err)) << err.toStdString();
    QFile p(pdf);
    ASSERT_TRUE(p.open(QIODevice::ReadOnly));
    EXPECT_EQ(p.read(5), QByteArray("%PDF-"));
}

TEST_P(AccStateFTest, ArabicPutsTheFirstColumnAtTheRight)
{
    // The shipped dictionary, copied: every caption reads in Arabic.
    const QString dictionary = programFolder() + QLatin1String(Translator::kFileName);
    // Any earlier dictionary is removed first, since QFile::copy will not overwrite an existing
    // file.
    QFile::remove(dictionary);
    ASSERT_TRUE(QFile::copy(QStringLiteral(ORVANEL_SOURCE_DIR "/data/FileLangs.ini"), dictionary));
    ASSERT_TRUE(m_translator.load(dictionary));
    setArabic(true);
    TAccStateF f(m_shell);
    f.setAttribute(Qt::WA_DeleteOnClose, false);
    f.show();
    f.setAccount(box);
    ASSERT_TRUE(f.display());
    TNordaRepF *r = f.reportWindow();
    // A fixed size gives the columns room, so their viewport positions can be compared.
    r->resize(1000, 600);
    EXPECT_EQ(r->layoutDirection(), Qt::RightToLeft);
    QTableView *grid = r->grid();
    // In right to left, the model's last column is the logical first, so n - 3 is debit and n - 5
    // is the description.
    const int n = grid->model()->columnCount();
    // The logical first column is the grid's last.
    EXPECT_EQ(grid->model()->headerData(n - 1, Qt::Horizontal).toString(), m_translator.translate(QStringLiteral("Debit (Cur)")));
    EXPECT_FALSE(grid->isColumnHidden(n - 3));
    EXPECT_GT(grid->columnViewportPosition(n - 3), grid->columnViewportPosition(n - 5))
        << "debit stands right of the description";
    for (int c = 0; c < n; ++c)
        EXPECT_FALSE(grid->model()->headerData(c, Qt::Horizontal).toString().startsWith(QLatin1Char('*'))) << c;
    for (QPushButton *b : r->findChildren<QPushButton *>())
        EXPECT_FALSE(b->text().startsWith(QLatin1Char('*'))) << b->text().toStdString();
    // The exit button is found by its Arabic caption and must still be named ExitB.
    EXPECT_EQ(buttonByText(r, QStringLiteral("&خروج"))->objectName(), QStringLiteral("ExitB"));
    if (const QByteArray shots = qgetenv("ORVANEL_SHOTS"); !shots.isEmpty()) {
        r->grab().save(QString::fromLocal8Bit(shots) + QStringLiteral("/statement-ar.png"));
        // The report is closed first, so the criteria window is visible again for its screenshot.
        r->close();
        f.grab().save(QString::fromLocal8Bit(shots) + QStringLiteral("/criteria-ar.png"));
    }
}

} // namespace
} // namespace orv::test
