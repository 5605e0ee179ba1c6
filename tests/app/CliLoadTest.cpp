/*
 * Tests the command-line tool under concurrent use: several threads each start one tool process
 * after another, all posting to the same folder at once. Every run must succeed, none may show a
 * raw database refusal, and the stored documents must match, by number, what the runs reported.
 * Afterwards the account balances are rebuilt from the entry lines and compared with what was
 * stored, to show that the concurrent saves kept them in step. The number of documents per thread
 * comes from ORVANEL_LOAD_COUNT, 12 when unset.
 */
#include "posting/AccountBalances.h"
#include "shell/Books.h"
#include "store/Prompt.h"
#include "support/CliBooksFixture.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

#include <thread>

namespace orv {
namespace {

using test::CliRun;

// Several stations saving at the same moment, each a process of its own:
// every document reported saved is stored, under its own number, and no
// document is refused because another one was saved at the same time.
class CliLoadTest : public test::CliBooksFixture {
protected:
    // Each of `stations` streams posts `count` documents one after another.
    QVector<CliRun> postAtOnce(int stations, int count, const QByteArray &json)
    {
        // One slot per run, indexed s * count + i, so each thread writes only its own slots and
        // the vector is shared without a lock.
        QVector<CliRun> runs(stations * count);
        std::vector<std::thread> threads;
        // s is captured by value since the loop variable changes while the threads run; everything
        // else, including runs, is captured by reference and outlives the threads because they are
        // joined before returning.
        for (int s = 0; s < stations; ++s)
            threads.emplace_back([&, s] {
                for (int i = 0; i < count; ++i) {
                    QProcess p;
                    // The "-" argument makes the tool read the document from standard input.
                    p.start(QStringLiteral(ORVANEL_BIN_DIR "/orvanel-cli"),
                            {QStringLiteral("post"), folder(), QStringLiteral("-")});
                    p.waitForStarted();
                    p.write(json);
                    // Closing the write channel ends standard input, so the tool sees the whole
                    // document and stops reading.
                    p.closeWriteChannel();
                    p.waitForFinished(300000);
                    // A run that did not exit normally, such as a crash or a timeout, is recorded
                    // as exit code -1 so it fails the exit-code check.
                    runs[s * count + i] = {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
                                           QString::fromUtf8(p.readAllStandardOutput()),
                                           QString::fromUtf8(p.readAllStandardError())};
                }
            });
        for (std::thread &t : threads)
            t.join();
        return runs;
    }

    // The stored balances are what the lines add up to: rebuilding them
    // from the lines changes nothing.
    void expectBalancesMatchLines()
    {
        const QJsonArray before = dump("FileAcc");
        ScriptedPrompt prompt;
        Books books(prompt);
        QString error;
        ASSERT_TRUE(books.open(folder(), &error)) << error.toStdString();
        ASSERT_TRUE(books.loadSettings(false, &error)) << error.toStdString();
        RebuildResult result;
        ASSERT_TRUE(RebuildAccountBalances(books, &result, &error)) << error.toStdString();
        books.close();
        EXPECT_EQ(dump("FileAcc"), before);
    }

    // A positive ORVANEL_LOAD_COUNT sets the documents per thread; zero, unset or anything that
    // does not read as a number falls back to 12.
    static int count() { return qEnvironmentVariableIntValue("ORVANEL_LOAD_COUNT") > 0 ? qEnvironmentVariableIntValue("ORVANEL_LOAD_COUNT") : 12; }
};

// Every run must succeed, and its standard error must not carry any of these database failure
// texts, which would show two saves colliding instead of being ordered.
void expectNoRawRefusal(const QVector<CliRun> &runs)
{
    for (const CliRun &r : runs) {
        EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
        for (const char *raw : {"UNIQUE constraint", "duplicate key", "Error in save record", "database is locked"})
            EXPECT_FALSE(r.err.contains(QLatin1String(raw))) << r.err.toStdString();
    }
}

TEST_P(CliLoadTest, SalesSavedAtOnceAreEachStoredUnderTheirOwnNumber)
{
    QByteArray lines;
    for (int i = 0; i < 10; ++i)
        lines += QByteArray(i ? "," : "") + R"({"ProdSeq":"G21","Weight":1.5,"Price":60})";
    const QByteArray sale = R"({"document":"invoice","Kind":2,"Date":"2026-03-01","AccSeq":"110202","PayType":1,)"
                            R"("lines":[)" + lines + "]";
    const int n = count();
    QVector<CliRun> runs = postAtOnce(3, n, sale + "}");
    // The second batch carries an answer that none of these new sales asks for; each still has to
    // be added.
    runs += postAtOnce(3, n, sale + R"(,"answers":["yes"]})");
    expectNoRawRefusal(runs);

    QSet<int> reported;
    for (const CliRun &r : std::as_const(runs)) {
        const QJsonObject o = QJsonDocument::fromJson(r.out.toUtf8()).object();
        if (r.exitCode == 0) {
            EXPECT_EQ(o.value(QStringLiteral("action")).toString(), QStringLiteral("added"));
            reported << o.value(QStringLiteral("Num")).toInt();
        }
    }
    const QJsonArray heads = dump("FileInvH");
    QSet<int> stored;
    for (const QJsonValue &h : heads)
        stored << h.toObject().value(QStringLiteral("Num")).toInt();
    // With 3 threads and the default count of 12, each batch makes 36 runs, so 72 headers, 720
    // lines and a gold weight of -1080 g are expected.
    EXPECT_EQ(heads.size(), runs.size());
    EXPECT_EQ(stored, reported) << "each saved sale has its own number";
    EXPECT_EQ(dump("FileInvD").size(), 10 * runs.size());
    // Sums by the number of runs rather than a fixed figure, so the check holds for any
    // ORVANEL_LOAD_COUNT.
    const double sold = 15.0 * double(runs.size());
    EXPECT_NEAR(dump("FileGld").at(0).toObject().value(QStringLiteral("WeightCur")).toDouble(), -sold, 1e-6);
    // The rebuild runs only after every thread has joined, so no tool process is still writing.
    expectBalancesMatchLines();
}

TEST_P(CliLoadTest, PaymentsSavedAtOnceAreEachStoredUnderTheirOwnNumber)
{
    const int n = count();
    const QVector<CliRun> runs = postAtOnce(
        3, n, R"({"document":"payment","Date":"2026-03-01","Account":"110202","Amount":25,"Description":"load"})");
    expectNoRawRefusal(runs);
    QSet<int> reported;
    for (const CliRun &r : runs)
        reported << QJsonDocument::fromJson(r.out.toUtf8()).object().value(QStringLiteral("Num")).toInt();
    const QJsonArray payments = dump("FilePay");
    QSet<int> stored, entries;
    for (const QJsonValue &p : payments) {
        stored << p.toObject().value(QStringLiteral("Num")).toInt();
        entries << p.toObject().value(QStringLiteral("EntryNum")).toInt();
    }
    EXPECT_EQ(payments.size(), runs.size());
    EXPECT_EQ(stored, reported);
    // As many distinct entry numbers as runs means no two payments share an entry, and two entry
    // lines each gives twice the run count.
    EXPECT_EQ(entries.size(), runs.size()) << "each payment has its own entry";
    EXPECT_EQ(dump("FileEnt").size(), 2 * runs.size());
    expectBalancesMatchLines();
}

ORV_BOTH_BACKENDS(CliLoadTest);

} // namespace
} // namespace orv
