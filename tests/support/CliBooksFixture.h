#pragma once

#include "posting/Posting.h"
#include "posting/StockCards.h"
#include "shell/Books.h"
#include "store/Prompt.h"
#include "support/CliRunner.h"
#include "support/StoreFixture.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace orv::test {

// A folder with the sample chart and settings, made by orvanel-cli init, and
// a gold card "G21" of the first carat written through the stock code; the
// documents go through orvanel-cli post and are read back with dump.
class CliBooksFixture : public StoreFixture {
protected:
    void SetUp() override
    {
        StoreFixture::SetUp();
        if (IsSkipped() || HasFailure())
            return;
        const CliRun init = runCli({QStringLiteral("init"), folder(), QStringLiteral("--samples")});
        ASSERT_EQ(init.exitCode, 0) << init.err.toStdString();
        ScriptedPrompt prompt;
        Books books(prompt);
        QString error;
        ASSERT_TRUE(books.open(folder(), &error)) << error.toStdString();
        ASSERT_TRUE(books.loadSettings(false, &error)) << error.toStdString();
        PostingUnit unit(books);
        ASSERT_EQ(unit.begin(), SaveStart::Started);
        TGoldRec g;
        g.Code = QStringLiteral("G21");
        g.Name = QStringLiteral("Chain");
        g.Karat = 0;
        ASSERT_TRUE(SaveGold(books, g, 0, false));
        ASSERT_TRUE(unit.commit());
        goldSeq = g.Seq;
    }

    CliRun post(const QByteArray &json) { return runCli({QStringLiteral("post"), folder(), QStringLiteral("-")}, json); }
    QJsonArray dump(const char *table)
    {
        const CliRun r = runCli({QStringLiteral("dump"), folder(), QLatin1String(table)});
        EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
        return QJsonDocument::fromJson(r.out.toUtf8()).array();
    }
    static QJsonObject result(const CliRun &r) { return QJsonDocument::fromJson(r.out.toUtf8()).object(); }
    // The gold card's stock in grams.
    double goldWeight() { return dump("FileGld").at(0).toObject().value(QStringLiteral("WeightCur")).toDouble(); }

    int goldSeq = 0;
};

} // namespace orv::test
