/*
 * Checks the FileAudit trail: every saved, modified or deleted document, card, setting or user
 * writes exactly one row, logins are recorded, refused saves write none, and audit --verify finds
 * rows changed, removed, inserted or replaced. Changes go through the orvanel-cli command line
 * with runCli and post, while rows are read in process through SQL. Each row holds the hash of the
 * row before it and its own hash from auditRowHash, forming a chain. Tests edit the table directly
 * through sql and insertRow and expect verify to exit with 3 and name the first broken row. Cases
 * within a test depend on the state left by earlier ones.
 */
#include "admin/Audit.h"
#include "posting/Numbers.h"
#include "shell/Users.h"
#include "support/CliBooksFixture.h"

#include <QFile>
#include <QSqlQuery>

#include <thread>

namespace orv {
namespace {

using test::CliRun;
using test::runCli;

class AuditTest : public test::CliBooksFixture {
protected:
    // Read in process: once the folder has users, the command line asks for a login.
    QJsonArray rows()
    {
        // The database is opened lazily and stays open across calls; other helpers share the same
        // m_db.
        if (!m_db.isOpen())
            openDb();
        QJsonArray out;
        QSqlQuery q(m_db.sql());
        // Ordering by Seq makes index i the row with Seq i+1 while no rows are missing; the table
        // name is quoted by m_db for the backend in use.
        EXPECT_TRUE(q.exec(QStringLiteral("SELECT \"Seq\", \"Action\", \"Kind\", \"Number\", \"Summary\" FROM %1 "
                                          "ORDER BY \"Seq\"")
                               .arg(m_db.quote(QStringLiteral("FileAudit")))));
        while (q.next())
            out.append(QJsonObject{{QStringLiteral("Seq"), q.value(0).toInt()},
                                   {QStringLiteral("Action"), q.value(1).toInt()},
                                   {QStringLiteral("Kind"), q.value(2).toString()},
                                   {QStringLiteral("Number"), q.value(3).toString()},
                                   {QStringLiteral("Summary"), q.value(4).toString()}});
        return out;
    }
    QJsonObject lastRow()
    {
        const QJsonArray r = rows();
        // An empty trail yields an empty object, whose values then read as 0 or empty text.
        return r.isEmpty() ? QJsonObject() : r.last().toObject();
    }
    CliRun settings(const QByteArray &json)
    {
        // The dash makes the settings command read its JSON from standard input.
        return runCli({QStringLiteral("settings"), folder(), QStringLiteral("-")}, json);
    }
    CliRun verify() { return runCli({QStringLiteral("audit"), folder(), QStringLiteral("--verify")}); }
    CliRun remove(const QString &what, const QString &key)
    {
        // --yes answers the delete confirmation so the command runs unattended.
        return runCli({QStringLiteral("delete"), folder(), what, key, QStringLiteral("--yes")});
    }
    AuditRow storedRow(int seq)
    {
        if (!m_db.isOpen())
            openDb();
        AuditRow found;
        // The callback keeps the row with the wanted seq and returns false once that seq is
        // reached; if no row matches, found keeps its default seq and the check below reports it.
        EXPECT_TRUE(ReadAudit(m_db, {}, [&](const AuditRow &r) {
            if (r.seq == seq)
                found = r;
            return r.seq < seq;
        }));
        EXPECT_EQ(found.seq, seq) << "no audit row " << seq;
        return found;
    }
    void insertRow(const AuditRow &r)
    {
        // A null text would be bound as NULL.
        auto text = [](const QString &v) { return v.isNull() ? QStringLiteral("") : v; };
        // The first arg keeps %1 as a placeholder for sql to fill with the quoted table name, and
        // puts the column list in %2; the ten binds follow the order of auditColumns.
        sql(QStringLiteral("INSERT INTO %1 (%2) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)").arg(QStringLiteral("%1"), auditColumns(m_db)),
            {r.seq, r.time, text(r.station), text(r.user), r.action, text(r.kind), text(r.number), text(r.summary),
             text(r.prevHash), r.hash});
    }
    void sql(const QString &statement, const QVariantList &binds = {})
    {
        if (!m_db.isOpen())
            openDb();
        QString err;
        // arg fills the remaining %1 of the statement with the quoted FileAudit name.
        ASSERT_TRUE(m_db.exec(statement.arg(m_db.quote(QStringLiteral("FileAudit"))), &err, binds))
            << err.toStdString();
    }
};

// Each template holds %1 in place of the date, filled in by dated; the entry balances 75 against
// 75.
const QByteArray kEntry = R"({"document":"entry","Date":"%1","lines":[)"
                          R"({"Account":"110101","Debit":true,"Amount":75},)"
                          R"({"Account":"210101","Debit":false,"Amount":75}]})";
const QByteArray kPayment = R"({"document":"payment","Date":"%1","Account":"110202","Amount":25,"Description":"x"})";
const QByteArray kSale = R"({"document":"invoice","Kind":2,"Date":"%1","AccSeq":"110202","PayType":1,)"
                         R"("lines":[{"ProdSeq":"G21","Weight":10,"Price":60}]})";

// Works on a copy and replaces every %1, so a template can be reused with other dates.
QByteArray dated(const QByteArray &json, const char *date) { return QByteArray(json).replace("%1", date); }

TEST_P(AuditTest, EveryKindOfChangeWritesOneRowSayingWhatChanged)
{
    struct Case {
        const char *what;
        std::function<CliRun()> run;
        const char *action;
        const char *kind;
        const char *number;
        const char *summary; // a part the summary holds
    };
    int paymentSeq = 0, invoiceSeq = 0;
    auto seqOf = [](const CliRun &r) { return result(r).value(QStringLiteral("Seq")).toInt(); };
    // Cases run in order and lean on each other: entry delete removes entry 5 made by the first
    // case, payment modify targets Num 1, and both delete cases use the Seq captured by seqOf from
    // their save.
    const Case cases[] = {
        {"entry", [&] { return post(QByteArray(dated(kEntry, "2026-03-01")).replace("{\"document", "{\"EntryNum\":5,\"document")); },
         "save", "Entry", "5", "Date 2026-03-01; Lines"},
        {"entry delete", [&] { return remove(QStringLiteral("entry"), QStringLiteral("5")); }, "delete", "Entry", "5",
         "D 75"},
        {"payment", [&] { CliRun r = post(dated(kPayment, "2026-03-01")); paymentSeq = seqOf(r); return r; }, "save",
         "Payment", "Payment 1", "Amount 25"},
        {"payment modify",
         [&] { return post(R"({"document":"payment","Num":1,"Date":"2026-03-02","Amount":30})"); }, "modify",
         "Payment", "Payment 1", "Date 2026-03-01 -> 2026-03-02; Amount 25 -> 30"},
        {"payment delete", [&] { return remove(QStringLiteral("payment"), QString::number(paymentSeq)); }, "delete",
         "Payment", "Payment 1", "Amount 30"},
        {"invoice", [&] { CliRun r = post(dated(kSale, "2026-03-01")); invoiceSeq = seqOf(r); return r; }, "save",
         "Invoice", "Sales 1", "Lines 1 weight 10"},
        {"invoice delete", [&] { return remove(QStringLiteral("invoice"), QString::number(invoiceSeq)); }, "delete",
         "Invoice", "Sales 1", "Date 2026-03-01"},
        {"account", [&] { return post(R"({"document":"account","Code":"110104","Num":110104,"Father":"1101","Name":"Safe"})"); },
         "save", "Account", "110104", "Name Safe"},
        {"account modify", [&] { return post(R"({"document":"account","Code":"110104","Name":"Big safe"})"); },
         "modify", "Account", "110104", "Name Safe -> Big safe"},
        {"gold card", [&] { return post(R"({"document":"gold","Code":"G2","Karat":0,"Name":"Ring"})"); }, "save",
         "Gold", "G2", "Name Ring"},
        {"gold card modify", [&] { return post(R"({"document":"gold","Code":"G2","Name":"Rings"})"); }, "modify",
         "Gold", "G2", "Name Ring -> Rings"},
        {"item card", [&] { return post(R"({"document":"item","Code":"D1","Name":"Stone","Price":12})"); }, "save",
         "Item", "D1", "Price 12"},
        {"product card",
         [&] { return post(R"({"document":"product","Code":"P1","Kind":1,"Carat":0,"GoldWeight":5.5})"); }, "save",
         "Product", "P1", "Kind 1; Carat 0; Weight 5.5"},
        {"settings", [&] { return settings(R"({"CompanyName":"Gold Shop","closedUpTo":"2020-12-31"})"); }, "modify",
         "Settings", "", "CompanyName"},
        {"user", [&] { return runCli({QStringLiteral("user"), folder(), QStringLiteral("clerk"),
                                      QStringLiteral("--password-stdin"), QStringLiteral("--all-rights")},
                                     "secret\n"); },
         "save", "User", "clerk", "Password changed"},
    };
    // count rises by one per case, so a case that writes no row or two rows fails at once.
    int count = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const CliRun r = c.run();
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        const QJsonArray all = rows();
        ASSERT_EQ(all.size(), ++count) << "one row for each change";
        const QJsonObject row = all.last().toObject();
        EXPECT_EQ(auditActionName(AuditAction(row.value(QStringLiteral("Action")).toInt())), QLatin1String(c.action));
        EXPECT_EQ(row.value(QStringLiteral("Kind")).toString(), QLatin1String(c.kind));
        EXPECT_EQ(row.value(QStringLiteral("Number")).toString(), QLatin1String(c.number));
        // The summary is only required to contain the given part.
        EXPECT_TRUE(row.value(QStringLiteral("Summary")).toString().contains(QLatin1String(c.summary)))
            << row.value(QStringLiteral("Summary")).toString().toStdString();
    }
    // The row before last is the settings change; with no earlier closing date its summary shows
    // an empty old value before the arrow.
    EXPECT_TRUE(rows()[count - 2].toObject().value(QStringLiteral("Summary")).toString().contains(
        QStringLiteral("closedUpTo  -> 2020-12-31")));
    EXPECT_EQ(lastRow().value(QStringLiteral("Summary")).toString(), QStringLiteral("Rights +0..999; Password changed"));
    // Once a user exists the command line needs --user and the password on standard input, and
    // that login adds one row, hence count + 1.
    const CliRun v = runCli({QStringLiteral("audit"), folder(), QStringLiteral("--verify"), QStringLiteral("--user"),
                             QStringLiteral("clerk")},
                            "secret\n");
    EXPECT_EQ(v.exitCode, 0) << v.out.toStdString() << v.err.toStdString();
    // The command's own login is the newest row.
    EXPECT_TRUE(v.out.contains(QStringLiteral("intact: %1 rows").arg(count + 1))) << v.out.toStdString();
}

TEST_P(AuditTest, LoginsOfTheCommandLineAndTheDailyPricesAndRatesAreRecorded)
{
    // Creating clerk writes row 1; the wrong and the right password below add a failed login and a
    // login as rows 2 and 3, each naming the program and its command.
    ASSERT_EQ(runCli({QStringLiteral("user"), folder(), QStringLiteral("clerk"), QStringLiteral("--password-stdin"),
                      QStringLiteral("--all-rights")},
                     "secret\n")
                  .exitCode,
              0);
    auto asClerk = [&](const char *password) {
        return runCli({QStringLiteral("audit"), folder(), QStringLiteral("--verify"), QStringLiteral("--user"),
                       QStringLiteral("clerk")},
                      QByteArray(password) + "\n");
    };
    EXPECT_NE(asClerk("wrong").exitCode, 0);
    EXPECT_EQ(asClerk("secret").exitCode, 0);
    QJsonArray all = rows();
    ASSERT_EQ(all.size(), 3);
    for (int i : {1, 2}) {
        const QJsonObject row = all[i].toObject();
        EXPECT_EQ(row.value(QStringLiteral("Action")).toInt(), int(i == 1 ? AuditAction::FailedLogin : AuditAction::Login));
        EXPECT_EQ(row.value(QStringLiteral("Number")).toString(), QStringLiteral("clerk"));
        EXPECT_EQ(row.value(QStringLiteral("Summary")).toString(), QStringLiteral("orvanel-cli audit"));
    }

    // The day's prompts after a window login, and a rate confirmed on an entry.
    m_db.close();
    ScriptedPrompt prompt;
    // The queued input answers the day's gold price prompt during loadSettings, and the fallback
    // says yes to any other question.
    prompt.queueInput(QStringLiteral("2450"));
    prompt.setFallback(true);
    Books books(prompt);
    QString error;
    ASSERT_TRUE(books.open(folder(), &error)) << error.toStdString();
    ASSERT_TRUE(users::login(books, QStringLiteral("clerk"), QStringLiteral("secret")));
    ASSERT_TRUE(books.loadSettings(true, &error)) << error.toStdString();
    ASSERT_TRUE(ConfirmRateChange(books, 1, QDate(2026, 3, 1), 4.25)) << prompt.allTexts().join('|').toStdString();
    books.close();

    all = rows();
    // At least six rows are needed; the rate is taken as the last row since more prompts may add
    // rows before it.
    ASSERT_GE(all.size(), 6) << "login, gold price, rate";
    const QJsonObject login = all[3].toObject(), gold = all[4].toObject(), rate = all.last().toObject();
    EXPECT_EQ(login.value(QStringLiteral("Action")).toInt(), int(AuditAction::Login));
    EXPECT_EQ(login.value(QStringLiteral("Summary")).toString(), QString());
    for (const QJsonObject &row : {gold, rate}) {
        EXPECT_EQ(row.value(QStringLiteral("Kind")).toString(), QStringLiteral("Settings"));
        EXPECT_EQ(row.value(QStringLiteral("Action")).toInt(), int(AuditAction::Modify));
    }
    const QString goldText = gold.value(QStringLiteral("Summary")).toString();
    EXPECT_TRUE(goldText.startsWith(QStringLiteral("Gold price ")) && goldText.contains(QStringLiteral(": 2450")))
        << goldText.toStdString();
    const QString rateText = rate.value(QStringLiteral("Summary")).toString();
    EXPECT_TRUE(rateText.contains(QStringLiteral(" of 2026-03-01: 4.25"))) << rateText.toStdString();
    QSqlQuery who(m_db.sql());
    // Each row after the first three must name clerk, the user of the window login.
    ASSERT_TRUE(who.exec(QStringLiteral("SELECT DISTINCT \"UserName\" FROM %1 WHERE \"Seq\" > 3")
                             .arg(m_db.quote(QStringLiteral("FileAudit")))));
    ASSERT_TRUE(who.next());
    EXPECT_EQ(who.value(0).toString(), QStringLiteral("clerk"));
    EXPECT_FALSE(who.next());
    const CliRun v = asClerk("secret");
    EXPECT_EQ(v.exitCode, 0) << v.out.toStdString();
}

TEST_P(AuditTest, ARefusedOrFailedSaveLeavesNoRow)
{
    // Unbalanced, then a payment with no account, then a duplicate card.
    EXPECT_NE(post(R"({"document":"entry","Date":"2026-03-01","lines":[{"Account":"110101","Debit":true,"Amount":5},)"
                   R"({"Account":"210101","Debit":false,"Amount":4}]})")
                  .exitCode,
              0);
    EXPECT_NE(post(R"({"document":"payment","Date":"2026-03-01","Amount":25})").exitCode, 0);
    EXPECT_NE(post(R"({"document":"gold","Code":"G21","Karat":0,"Price":"x"})").exitCode, 0);
    EXPECT_EQ(rows().size(), 0);
}

TEST_P(AuditTest, VerifyNamesTheFirstRowChangedRemovedOrInsertedByHand)
{
    // Five payments leave rows 1 to 5 and an intact chain.
    for (int i = 0; i < 5; ++i)
        ASSERT_EQ(post(dated(kPayment, "2026-03-01")).exitCode, 0);
    ASSERT_EQ(verify().exitCode, 0);
    const QJsonObject third = rows()[2].toObject();
    auto expectBroken = [&](int seq, const char *why) {
        const CliRun v = verify();
        EXPECT_EQ(v.exitCode, 3) << v.out.toStdString() << v.err.toStdString();
        EXPECT_TRUE(v.out.contains(QStringLiteral("row %1 ").arg(seq))) << v.out.toStdString();
        EXPECT_TRUE(v.out.contains(QLatin1String(why))) << v.out.toStdString();
    };
    // Changed: an amount in a summary.
    sql(QStringLiteral("UPDATE %1 SET \"Summary\" = 'Amount 1' WHERE \"Seq\" = 3"));
    expectBroken(3, "changed");
    sql(QStringLiteral("UPDATE %1 SET \"Summary\" = ? WHERE \"Seq\" = 3"), {third.value(QStringLiteral("Summary")).toString()});
    ASSERT_EQ(verify().exitCode, 0) << "put back, it holds again";

    // Removed: the row after it no longer follows.
    sql(QStringLiteral("DELETE FROM %1 WHERE \"Seq\" = 3"));
    expectBroken(4, "removed");

    // The newest rows removed: the chain before them still holds, the head does not.
    sql(QStringLiteral("DELETE FROM %1 WHERE \"Seq\" > 2"));
    expectBroken(3, "removed");

    // Inserted: a row whose own hash is right but that follows nothing.
    AuditRow forged;
    forged.seq = 3;
    forged.time = QStringLiteral("2026-03-01T10:00:00.000Z");
    forged.user = QStringLiteral("nobody");
    forged.kind = QStringLiteral("Payment");
    forged.prevHash = QString(64, QLatin1Char('0'));
    forged.hash = auditRowHash(forged);
    insertRow(forged);
    expectBroken(3, "inserted");
}

TEST_P(AuditTest, VerifyFindsTheNewestRowRemovedOrAWellFormedRowAddedAfterIt)
{
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(post(dated(kPayment, "2026-03-01")).exitCode, 0);
    const int last = lastRow().value(QStringLiteral("Seq")).toInt();
    ASSERT_GE(last, 3);
    // A full copy of the newest row, hash included, lets it be reinserted exactly later.
    const AuditRow newest = storedRow(last);
    auto expectBroken = [&](int seq, const char *why) {
        const CliRun v = verify();
        EXPECT_EQ(v.exitCode, 3) << v.out.toStdString() << v.err.toStdString();
        EXPECT_TRUE(v.out.contains(QStringLiteral("row %1 ").arg(seq))) << v.out.toStdString();
        EXPECT_TRUE(v.out.contains(QLatin1String(why))) << v.out.toStdString();
    };

    sql(QStringLiteral("DELETE FROM %1 WHERE \"Seq\" = ?"), {last});
    // The chain up to the row before still holds, so only the head shows that the newest row is
    // gone.
    expectBroken(last, "was removed: it was the newest row written");
    insertRow(newest);
    ASSERT_EQ(verify().exitCode, 0) << "put back, it holds again";

    // Chained to the newest row with a right hash: only the head tells.
    AuditRow added;
    added.seq = last + 1;
    added.time = QStringLiteral("2026-03-02T10:00:00.000Z");
    added.user = QStringLiteral("nobody");
    added.kind = QStringLiteral("Payment");
    added.number = QStringLiteral("999");
    // Linking to the real newest hash makes the chain itself valid.
    added.prevHash = newest.hash;
    added.hash = auditRowHash(added);
    insertRow(added);
    expectBroken(last + 1, "was inserted");

    // The newest row swapped for another well-formed one in its place.
    sql(QStringLiteral("DELETE FROM %1 WHERE \"Seq\" >= ?"), {last});
    // Same seq and link with a recomputed hash: only the head shows the swap.
    AuditRow swapped = newest;
    swapped.summary = QStringLiteral("Amount 1");
    swapped.hash = auditRowHash(swapped);
    insertRow(swapped);
    expectBroken(last, "replaced");

    // The program's next save carries on from the trail as it stands, and
    // the head follows it.
    sql(QStringLiteral("DELETE FROM %1 WHERE \"Seq\" >= ?"), {last});
    // With the newest row restored, the next save chains onto it as Seq last + 1 and verify
    // passes, so the head moves with the program's own saves.
    insertRow(newest);
    ASSERT_EQ(post(dated(kPayment, "2026-03-03")).exitCode, 0);
    EXPECT_EQ(verify().exitCode, 0);
    EXPECT_EQ(lastRow().value(QStringLiteral("Seq")).toInt(), last + 1);
}

TEST_P(AuditTest, TwoStationsSavingAtOnceKeepOneChain)
{
    // Two threads each start six separate command-line processes, so the two stations save at the
    // same time; each thread writes only its own slots of codes, and -1 marks a run that never
    // finished.
    constexpr int kEach = 6;
    std::vector<std::thread> threads;
    QVector<int> codes(2 * kEach, -1);
    for (int s = 0; s < 2; ++s)
        threads.emplace_back([&, s] {
            for (int i = 0; i < kEach; ++i) {
                QProcess p;
                p.start(QStringLiteral(ORVANEL_BIN_DIR "/orvanel-cli"),
                        {QStringLiteral("post"), folder(), QStringLiteral("-")});
                p.waitForStarted();
                p.write(dated(kPayment, "2026-03-01"));
                p.closeWriteChannel();
                // Waits up to 300000 ms for each process.
                p.waitForFinished(300000);
                codes[s * kEach + i] = p.exitCode();
            }
        });
    for (std::thread &t : threads)
        t.join();
    for (int c : codes)
        EXPECT_EQ(c, 0);
    // Twelve rows and a passing verify show that concurrent saves kept one chain.
    EXPECT_EQ(rows().size(), 2 * kEach);
    const CliRun v = verify();
    EXPECT_EQ(v.exitCode, 0) << v.out.toStdString();

    const QString csv = m_dir->filePath(QStringLiteral("audit.csv"));
    // Saves made with no login are recorded under orvanel-cli, so all twelve payments pass both
    // filters and are counted by their Payment numbers in the CSV.
    const CliRun list = runCli({QStringLiteral("audit"), folder(), QStringLiteral("--out"), csv,
                                QStringLiteral("--document"), QStringLiteral("payment"), QStringLiteral("--by"),
                                QStringLiteral("orvanel-cli")});
    ASSERT_EQ(list.exitCode, 0) << list.err.toStdString();
    QFile file(csv);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    EXPECT_EQ(text.count(QStringLiteral("Payment ")), 2 * kEach) << text.toStdString();
    // An unknown user still exits 0 and reports 0 rows.
    const CliRun nobody = runCli({QStringLiteral("audit"), folder(), QStringLiteral("--out"), csv,
                                  QStringLiteral("--by"), QStringLiteral("someone")});
    ASSERT_EQ(nobody.exitCode, 0) << nobody.err.toStdString();
    EXPECT_TRUE(nobody.out.contains(QStringLiteral(": 0 rows"))) << nobody.out.toStdString();
}

TEST_P(AuditTest, NoDocumentDatedInAClosedPeriodIsSavedChangedOrDeleted)
{
    // This payment is saved before the period closes, on the day that becomes the closing date.
    const CliRun early = post(dated(kPayment, "2026-03-01"));
    ASSERT_EQ(early.exitCode, 0) << early.err.toStdString();
    ASSERT_EQ(settings(R"({"closedUpTo":"2026-03-01"})").exitCode, 0);
    EXPECT_EQ(result(runCli({QStringLiteral("settings"), folder()})).value(QStringLiteral("closedUpTo")).toString(),
              QStringLiteral("2026-03-01"));
    // The refusal prints the closing date day first.
    const QString refusal = QStringLiteral("The books are closed up to 01-03-2026.");
    struct Case {
        const char *what;
        QByteArray json;
        const char *table;
    };
    const Case cases[] = {
        {"entry", kEntry, "FileEnt"},
        {"payment", kPayment, "FilePay"},
        {"invoice", kSale, "FileInvH"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Row counts of the document table and of the trail are taken first; a document dated on
        // the closing day is refused with neither table growing, while one dated a day later is
        // saved with one audit row.
        const qsizetype stored = dump(c.table).size();
        const qsizetype audited = rows().size();
        const CliRun closed = post(dated(c.json, "2026-03-01"));
        EXPECT_NE(closed.exitCode, 0);
        EXPECT_TRUE(closed.err.contains(refusal) || closed.out.contains(refusal)) << closed.err.toStdString();
        EXPECT_EQ(dump(c.table).size(), stored) << "nothing written";
        EXPECT_EQ(rows().size(), audited);
        const CliRun open = post(dated(c.json, "2026-03-02"));
        EXPECT_EQ(open.exitCode, 0) << open.err.toStdString();
        EXPECT_GT(dump(c.table).size(), stored);
        EXPECT_EQ(rows().size(), audited + 1);
    }
    // The payment stored before the close can be neither changed nor deleted.
    const qsizetype before = rows().size();
    // A stored payment in the closed period cannot be moved to an open date, and it cannot be
    // deleted either.
    const CliRun modify = post(R"({"document":"payment","Num":1,"Date":"2026-03-05","Amount":30})");
    EXPECT_NE(modify.exitCode, 0);
    EXPECT_TRUE(modify.err.contains(refusal)) << modify.err.toStdString();
    const CliRun gone = remove(QStringLiteral("payment"),
                               QString::number(result(early).value(QStringLiteral("Seq")).toInt()));
    EXPECT_NE(gone.exitCode, 0);
    EXPECT_TRUE(gone.err.contains(refusal)) << gone.err.toStdString();
    EXPECT_EQ(rows().size(), before);
    // The payment keeps its original amount of 25.
    EXPECT_EQ(dump("FilePay").first().toObject().value(QStringLiteral("Amount")).toDouble(), 25);
}

ORV_BOTH_BACKENDS(AuditTest);

} // namespace
} // namespace orv
