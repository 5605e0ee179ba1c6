#pragma once

#include "support/AuditTrailRows.h"
#include "invoices/InvoiceFixture.h"
#include "posting/StockCards.h"
#include "workshop/Workshop.h"

namespace orv::test {

// The invoice books plus carat prices (21 carat: start 40, sale 50; 18
// carat: start 30), a goldsmith and a setter, a diamond item with 10 carats
// in the first store, an item for broken stones, and an 18-carat chain card.
class WorkshopFixture : public InvoiceFixture {
protected:
    void SetUp() override
    {
        InvoiceFixture::SetUp();
        if (IsSkipped() || HasFailure())
            return;
        ConstantsBlock &block = books().settings().block;
        CaratRecord c21 = block.carat(1);
        c21.startPrice = 40;
        c21.salePrice = 50;
        block.setCarat(1, c21);
        CaratRecord c18 = block.carat(2);
        c18.startPrice = 30;
        c18.salePrice = 35;
        block.setCarat(2, c18);
        block.setGoldLossForGoldItems(false);
        ASSERT_TRUE(books().saveSettings());
        // The pieces stored once more at these prices.
        for (const int seq : {pGold, pDiamond}) {
            TProdRec read;
            ASSERT_TRUE(ReadProduct(books(), &read, seq));
            ASSERT_TRUE(SaveProduct(books(), read, seq, true, false));
        }
        smith = account(QStringLiteral("2103"), AccountKind::Partial, QStringLiteral("21"));
        setter = account(QStringLiteral("2104"), AccountKind::Partial, QStringLiteral("21"));
        setter2 = account(QStringLiteral("2105"), AccountKind::Partial, QStringLiteral("21"));
        TDiamondRec d;
        d.Code = QStringLiteral("DS");
        d.Name = QStringLiteral("Stones");
        d.Price = 500;
        // The current cost a stock move works out for it.
        d.CostCur = 500;
        d.CurBal = 10;
        d.Inventory.set(0, 10);
        ASSERT_TRUE(SaveDiamond(books(), d, 0, false));
        stones = d.Seq;
        TDiamondRec b;
        b.Code = QStringLiteral("DB");
        b.Name = QStringLiteral("Broken");
        ASSERT_TRUE(SaveDiamond(books(), b, 0, false));
        broken = b.Seq;
        m_all.clear();
    }

    // A piece as the window fills it: In, no store, dated 1 March 2026.
    TProdRec piece(const QString &code, TProdKind kind, double weight, double loss, double wage, int carat = 1)
    {
        TProdRec p = NewWorkshopPiece(books());
        p.Code = code;
        p.Name = code;
        p.Kind = int(kind);
        p.Carat = carat;
        p.GoldWeight = weight;
        p.GHGoldLess = loss;
        p.Handcraft = wage;
        p.GHWorkerSeq = smith;
        p.GHDate = toDateTimeDouble(QDate(2026, 3, 1));
        return p;
    }

    int addPiece(TProdRec p)
    {
        EXPECT_TRUE(StoreWorkshopPiece(books(), p, false, TProdRec())) << errorsText();
        return p.Seq;
    }

    // Every row of every table but the audit trail, which keeps every change;
    // entry lines without their keys.
    TableDump fullDump()
    {
        TableDump out;
        for (const QString &table : books().db().tables()) {
            if (isAuditTrailTable(table))
                continue;
            TableDef def;
            if (!books().db().dictionary(table, &def) || def.indexes.isEmpty())
                continue;
            Cursor c(books().db(), table, def.indexes.first().name);
            if (!c.open())
                continue;
            // Entry lines written again take new keys.
            const int seq = table == QLatin1String("FileEnt") ? def.fieldIndex(QStringLiteral("Seq")) : -1;
            auto &rows = out[table];
            for (bool on = c.first(); on; on = c.next()) {
                if (isAuditTrailRow(table, c))
                    continue;
                QVector<QVariant> row = c.currentRow();
                if (seq >= 0)
                    row[seq] = QVariant();
                rows << row;
            }
        }
        return out;
    }

    std::string errorsText() const { return m_all.allTexts().join(QLatin1Char('|')).toStdString(); }
    QStringList errors() const { return m_all.texts(ScriptedPrompt::Kind::Error); }

    double cashOf(int seq) { return acc(seq).cbCash; }
    double goldOf(int seq) { return acc(seq).cbGold; }

    int smith = 0, setter = 0, setter2 = 0, stones = 0, broken = 0;
};

} // namespace orv::test
