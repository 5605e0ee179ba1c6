/*
 * Checks the tool's general commands in separate runs: init and tables, dump in JSON and CSV, and
 * settings read from standard input. It also covers refusals for a folder that is not the tool's
 * and for an unknown command. Each test starts from the StoreFixture folder and looks only at the
 * exit code, standard output and standard error.
 */
#include "store/DataFolder.h"
#include "support/CliRunner.h"
#include "support/StoreFixture.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

namespace orv {
namespace {

using CliResult = test::CliRun;
using test::runCli;

class CliTest : public test::StoreFixture {};

TEST_P(CliTest, InitCreatesEveryTableAndTablesCountsRows)
{
    const CliResult init = runCli({QStringLiteral("init"), folder()});
    ASSERT_EQ(init.exitCode, 0) << init.err.toStdString();
    // openingOrder lists every table init must create. Each one has to appear with a tab and a row
    // count of 0.
    const QStringList tables = DataFolder::openingOrder();
    for (const QString &t : tables)
        EXPECT_TRUE(init.out.contains(t + QStringLiteral("\t0\n"))) << t.toStdString();

    const CliResult list = runCli({QStringLiteral("tables"), folder()});
    ASSERT_EQ(list.exitCode, 0) << list.err.toStdString();
    // tables prints one line per table, so the newline count must equal the table count.
    EXPECT_EQ(list.out.count(QLatin1Char('\n')), tables.size());
}

TEST_P(CliTest, DumpDecodesPackedFieldsAndKeepsFieldOrderInCsv)
{
    ASSERT_EQ(runCli({QStringLiteral("init"), folder(), QStringLiteral("--samples")}).exitCode, 0);
    const CliResult json = runCli({QStringLiteral("dump"), folder(), QStringLiteral("FileAcc")});
    ASSERT_EQ(json.exitCode, 0) << json.err.toStdString();
    const QJsonArray rows = QJsonDocument::fromJson(json.out.toUtf8()).array();
    // More than 50 rows shows the sample chart was loaded.
    ASSERT_GT(rows.size(), 50);
    int prevSeq = 0;
    for (const QJsonValue &v : rows) {
        const QJsonObject o = v.toObject();
        // Seq has to rise strictly from row to row, so dump walks the table in Seq order.
        EXPECT_GT(o.value(QStringLiteral("Seq")).toInt(), prevSeq) << "rows come in Seq order";
        prevSeq = o.value(QStringLiteral("Seq")).toInt();
        // Subs comes out as an array decoded from the row, and its length has to match the stored
        // SubCount.
        EXPECT_EQ(o.value(QStringLiteral("Subs")).toArray().size(), o.value(QStringLiteral("SubCount")).toInt());
    }
    // The first sample account has no PostDate, which dump writes as JSON null rather than a zero
    // date.
    EXPECT_TRUE(rows[0].toObject().value(QStringLiteral("PostDate")).isNull());

    const CliResult csv = runCli({QStringLiteral("dump"), folder(), QStringLiteral("FileGoldInv"),
                                  QStringLiteral("--format"), QStringLiteral("csv")});
    ASSERT_EQ(csv.exitCode, 0) << csv.err.toStdString();
    // FileGoldInv has no rows after init with samples, so the CSV is the header alone, naming the
    // fields in table order.
    EXPECT_EQ(csv.out, QStringLiteral("GoldSeq,WeightInvBeg,WeightInvCur,WageInvBeg,WageInvCur,QtyInvBeg,QtyInvCur\n"));

    const CliResult missing = runCli({QStringLiteral("dump"), folder(), QStringLiteral("FileNothing")});
    EXPECT_NE(missing.exitCode, 0);
    EXPECT_TRUE(missing.err.contains(QStringLiteral("No table FileNothing"))) << missing.err.toStdString();
}

TEST_P(CliTest, SettingsChangeWhatIsNamedAndRefuseBadInputWithoutWriting)
{
    ASSERT_EQ(runCli({QStringLiteral("init"), folder(), QStringLiteral("--samples")}).exitCode, 0);
    const CliResult change =
        runCli({QStringLiteral("settings"), folder(), QStringLiteral("-")},
               R"({"stores":["Main","Branch"],"StoresCount":2,"accounts":{"Sales":"110101"},"CompanyName":"Al Noor"})");
    ASSERT_EQ(change.exitCode, 0) << change.err.toStdString();
    const QJsonObject s = QJsonDocument::fromJson(change.out.toUtf8()).object();
    // The reply holds the settings as they stand after the change, not only the members sent.
    EXPECT_EQ(s.value(QStringLiteral("stores")).toArray(), (QJsonArray{QStringLiteral("Main"), QStringLiteral("Branch")}));
    EXPECT_EQ(s.value(QStringLiteral("accounts")).toObject().value(QStringLiteral("Sales")).toString(), QStringLiteral("110101"));
    EXPECT_EQ(s.value(QStringLiteral("CompanyName")).toString(), QStringLiteral("Al Noor"));
    EXPECT_EQ(s.value(QStringLiteral("currencies")).toArray().first().toObject().value(QStringLiteral("name")).toString(),
              QStringLiteral("Dollar")) << "members not given stay as they are";

    const CliResult before = runCli({QStringLiteral("dump"), folder(), QStringLiteral("FileDefs")});
    // Malformed JSON, an account code that names no account, a currency entry the tool refuses,
    // and an unknown member. Each must fail with a message.
    const QByteArray bad[] = {
        "{not json",
        R"({"accounts":{"Sales":"NO-SUCH"}})",
        R"({"currencies":[{"index":160,"name":"X"}]})",
        R"({"NoSuchSetting":1})",
    };
    for (const QByteArray &input : bad) {
        const CliResult r = runCli({QStringLiteral("settings"), folder(), QStringLiteral("-")}, input);
        EXPECT_NE(r.exitCode, 0) << input.toStdString();
        EXPECT_FALSE(r.err.trimmed().isEmpty()) << input.toStdString();
    }
    const CliResult after = runCli({QStringLiteral("dump"), folder(), QStringLiteral("FileDefs")});
    // Comparing whole FileDefs dumps shows that none of the refused inputs wrote anything.
    EXPECT_EQ(after.out, before.out) << "a refused change writes nothing";
}

TEST_P(CliTest, ReadingCommandsRefuseAFolderThatIsNotOurs)
{
    // A path inside the temporary dir that was never created.
    const CliResult r = runCli({QStringLiteral("tables"), m_dir->filePath(QStringLiteral("nowhere"))});
    EXPECT_NE(r.exitCode, 0);
    EXPECT_TRUE(r.err.contains(QStringLiteral("is not a folder"))) << r.err.toStdString();
    const CliResult usage = runCli({QStringLiteral("frobnicate")});
    // An unknown command is a usage error with exit code 2, separate from the nonzero code of a
    // refused folder.
    EXPECT_EQ(usage.exitCode, 2);
    EXPECT_TRUE(usage.err.contains(QStringLiteral("usage:")));
}

ORV_BOTH_BACKENDS(CliTest);

} // namespace
} // namespace orv
