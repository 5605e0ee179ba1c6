// The workshop documents on hand-worked cases, on both backends.

#include "WorkshopFixture.h"

#include "admin/FileCheck.h"
#include "posting/Numbers.h"

namespace orv {
namespace {

using test::TableDump;

// Adds helpers on top of the fixture that run the file check without changing anything and pick
// out what it reports for one record.
class WorkshopTest : public test::WorkshopFixture {
protected:
    // What a read-only run of the check finds on one record ("gold card
    // G21", "product G7").
    QStringList findingsOn(CheckAction action, const QString &record)
    {
        // The check runs with default options each time it is called, so each call sees the books
        // as the test has left them so far.
        FileCheckReport report;
        // A failed run is recorded as a test failure, but the method still goes on and returns
        // whatever findings the report holds.
        EXPECT_TRUE(RunFileCheck(books(), action, FileCheckOptions(), &report)) << report.summary().toStdString();
        QStringList out;
        // The findings are matched on the record label exactly, so a label such as "product G7"
        // has to be spelled the way the check writes it.
        for (const CheckFinding &f : report.findings)
            if (f.record == record)
                out << f.text();
        // An empty list means the check found nothing on that record.
        return out;
    }
    // How far a stored total is off what the check rebuilds from the
    // documents (0 when it finds nothing).
    double drift(CheckAction action, const QString &record, const QString &field)
    {
        FileCheckReport report;
        EXPECT_TRUE(RunFileCheck(books(), action, FileCheckOptions(), &report)) << report.summary().toStdString();
        // Only the first finding that matches both the record and the field counts; any later ones
        // are ignored.
        for (const CheckFinding &f : report.findings)
            if (f.record == record && f.field == field)
                return f.stored - f.rebuilt;
        return 0;
    }

    // Returns a default-built line when the entry has no lines, so a test that reads its fields
    // fails on the values instead of crashing.
    TEntryRec firstLine(int entry)
    {
        const QVector<TEntryRec> lines = entryLines(entry);
        return lines.isEmpty() ? TEntryRec() : lines.first();
    }
};

// 100 g handed in by a goldsmith with a 2 % loss and a wage of 500: he is
// credited the wage and 102 g of 21-carat gold (factor 875), "Making Wage"
// and "Gold Cost" take the other side; Post makes the piece ordinary stock
// costing the wage plus 100 g at the sale price of 50.
TEST_P(WorkshopTest, GoldPieceHandedInAndPosted)
{
    // The piece records 100 g with a loss factor of 1.02, so 102 g are owed; 102 × 875 gives the
    // 89250 checked on the goldsmith's gold balance below.
    const int seq = addPiece(piece(QStringLiteral("G100"), TProdKind::pkGold, 100, 1.02, 500));
    ASSERT_NE(seq, 0);
    TProdRec p = prod(seq);
    EXPECT_TRUE(p.UndCons);
    EXPECT_FALSE(p.GHPosted);
    EXPECT_EQ(p.GHQty, 1);
    ASSERT_NE(p.GHEntry, 0);
    // The wage and the gold are credited to the goldsmith, which is why both of his balances are
    // negative.
    EXPECT_DOUBLE_EQ(cashOf(smith), -500);
    EXPECT_DOUBLE_EQ(goldOf(smith), -89250);
    EXPECT_DOUBLE_EQ(cashOf(def(DefaultAccount::MakingWage)), 500);
    EXPECT_DOUBLE_EQ(goldOf(def(DefaultAccount::GoldCost)), 89250);
    const QVector<TEntryRec> lines = entryLines(p.GHEntry);
    // All four lines belong to the one hand-in entry and carry the piece's sequence and its code
    // as the voucher.
    ASSERT_EQ(lines.size(), 4);
    for (const TEntryRec &l : lines) {
        EXPECT_EQ(l.MoveType, int(DocumentKind::GoldHandOut));
        EXPECT_EQ(l.MoveSeq, seq);
        EXPECT_EQ(l.Voucher, QStringLiteral("G100"));
    }
    EXPECT_TRUE(lines[2].isGold());
    EXPECT_DOUBLE_EQ(lines[2].Amount, 102);
    // The gold line is valued at the 21-carat start price of 40 set in the fixture, not at the
    // sale price.
    EXPECT_DOUBLE_EQ(lines[2].Rate, 40);
    EXPECT_TRUE(IsEntryBalanced(books(), p.GHEntry));

    const int entry = p.GHEntry;
    // Posting asks a question first; the scripted prompt answers it Yes.
    m_all.queueChoice(Prompt::Answer::Yes);
    ASSERT_TRUE(PostWorkshopPiece(books(), p, prod(seq))) << errorsText();
    p = prod(seq);
    EXPECT_FALSE(p.UndCons);
    EXPECT_TRUE(p.GHPosted);
    // Posting keeps the hand-in entry and writes no new one, which is why the goldsmith's balances
    // below stay as they were.
    EXPECT_EQ(p.GHEntry, entry);
    // The cost is the wage plus the weight at the sale price: 500 + 100 × 50 = 5500.
    EXPECT_DOUBLE_EQ(p.Cost, 5500);
    EXPECT_DOUBLE_EQ(cashOf(smith), -500);
    EXPECT_DOUBLE_EQ(goldOf(smith), -89250);
    // A posted piece is no longer a piece under construction.
    m_all.queueAnswer(true);
    EXPECT_FALSE(DeleteWorkshopPiece(books(), seq));
}

TEST_P(WorkshopTest, PieceDeletedOrModifiedBackRestoresTheBooks)
{
    // Everything except the audit trail is taken before the Add, so the final delete has to undo
    // every write the piece caused.
    const TableDump before = fullDump();
    const int seq = addPiece(piece(QStringLiteral("G1"), TProdKind::pkGold, 10, 1.05, 30));
    ASSERT_NE(seq, 0);
    const TableDump added = fullDump();

    // Modified to other values and back: the books are as after the Add.
    TProdRec changed = prod(seq);
    changed.GoldWeight = 12;
    changed.Handcraft = 45;
    // The freshly read record is passed as the loaded copy; when it matches what is stored, the
    // check against changes from another station lets the store go through.
    ASSERT_TRUE(StoreWorkshopPiece(books(), changed, true, prod(seq))) << errorsText();
    EXPECT_DOUBLE_EQ(cashOf(smith), -45);
    EXPECT_DOUBLE_EQ(goldOf(smith), -11025); // 12 g x 1.05 x 875
    TProdRec back = prod(seq);
    back.GoldWeight = 10;
    back.Handcraft = 30;
    ASSERT_TRUE(StoreWorkshopPiece(books(), back, true, prod(seq))) << errorsText();
    const TableDump again = fullDump();
    // fullDump blanks the keys of entry lines, so lines that were written again still compare
    // equal.
    EXPECT_TRUE(added == again) << firstDifference(added, again);

    // Confirms the delete prompt ahead of the call.
    m_all.queueAnswer(true);
    ASSERT_TRUE(DeleteWorkshopPiece(books(), seq)) << errorsText();
    const TableDump after = fullDump();
    EXPECT_TRUE(before == after) << firstDifference(before, after);
}

TEST_P(WorkshopTest, PieceRefusalsWriteNothing)
{
    // This piece has 10 g and no wage, so it is stored with a gold entry; the snapshot is taken
    // after the Add.
    const int seq = addPiece(piece(QStringLiteral("G2"), TProdKind::pkGold, 10, 1, 0));
    const TableDump before = fullDump();

    // Another station changed the wage after this one loaded the piece.
    TProdRec loaded = prod(seq);
    loaded.Handcraft = 99;
    TProdRec rec = prod(seq);
    rec.GoldWeight = 11;
    // The loaded copy differs from the stored record, so the store is refused even though only the
    // weight was edited.
    EXPECT_FALSE(StoreWorkshopPiece(books(), rec, true, loaded));
    EXPECT_EQ(errors().value(0), QStringLiteral("The record was modified from other station"));

    m_all.clear();
    TProdRec out = piece(QStringLiteral("G3"), TProdKind::pkGold, 5, 1, 10);
    // An Out piece needs a customer; the refusal message ends with the piece's code.
    out.GHMoveKind = int(HandOutKind::Out);
    EXPECT_FALSE(StoreWorkshopPiece(books(), out, false, TProdRec()));
    EXPECT_EQ(errors().value(0), QStringLiteral("Please Choose Customer. G3"));

    m_all.clear();
    // G2 is already taken by the piece added above, so the new piece is refused.
    TProdRec dup = piece(QStringLiteral("G2"), TProdKind::pkGold, 5, 1, 10);
    EXPECT_FALSE(StoreWorkshopPiece(books(), dup, false, TProdRec()));
    EXPECT_EQ(errors().value(0), QStringLiteral("Duplicated Number"));
    const TableDump after = fullDump();
    // None of the three refused stores may leave a trace in any table.
    EXPECT_TRUE(before == after) << firstDifference(before, after);
}

// "Remove" only withdraws the piece from the workshop list: its entry, its
// stock and the balances stay; a read-only piece is refused.
TEST_P(WorkshopTest, RemovedPieceKeepsItsEntryAndStock)
{
    const int seq = addPiece(piece(QStringLiteral("G5"), TProdKind::pkGold, 10, 1, 30));
    const TProdRec before = prod(seq);
    // Removing only sets OldProd; the entry, the quantity and the goldsmith's wage credit of 30
    // all stay.
    ASSERT_TRUE(RemoveWorkshopPiece(books(), seq)) << errorsText();
    TProdRec after = prod(seq);
    EXPECT_TRUE(after.OldProd);
    EXPECT_EQ(after.GHEntry, before.GHEntry);
    EXPECT_EQ(after.InvQty, before.InvQty);
    EXPECT_DOUBLE_EQ(cashOf(smith), -30);
    // Clearing the one flag that changed lets a whole-record comparison prove that nothing else
    // moved.
    after.OldProd = false;
    EXPECT_TRUE(after == before) << "nothing else changed";

    TProdRec locked = prod(seq);
    locked.ReadOnly = true;
    // The read-only flag is set through a plain product save, so no workshop document is involved.
    ASSERT_TRUE(SaveProduct(books(), locked, seq, true, false));
    const TableDump kept = fullDump();
    m_all.clear();
    // The refusal must come before any write, which the two dumps around it confirm.
    EXPECT_FALSE(RemoveWorkshopPiece(books(), seq));
    EXPECT_EQ(errors().value(0), QStringLiteral("You don't have permission to do this operation."));
    const TableDump again = fullDump();
    EXPECT_TRUE(kept == again) << firstDifference(kept, again);
}

// A zero wage and zero weight store the piece without any entry.
TEST_P(WorkshopTest, EmptyPieceHasNoEntry)
{
    const int seq = addPiece(piece(QStringLiteral("G4"), TProdKind::pkGold, 0, 1, 0));
    // With a weight and a wage both at zero there is nothing to book, so no entry key is set on
    // the piece.
    EXPECT_EQ(prod(seq).GHEntry, 0);
    EXPECT_EQ(test::entryLines(books().db(), 2).size(), 0);
}

// 10 stones of 0.50 ct given: 2 returned (their weight worked out as 0.10),
// 1 broken of 0.05; 7 set weighing 0.35 at a fee of 10 each.
TEST_P(WorkshopTest, StonesOutWithReturnsAndBreakage)
{
    const int seq = addPiece(piece(QStringLiteral("D1W"), TProdKind::pkDiamond, 5, 1, 0));
    const TableDump before = fullDump();
    // 10 stones weighing 0.5 ct together make 0.05 ct a stone; 2 come back and 1 breaks.
    TProdDmdRec line;
    line.DiamSeq = stones;
    line.OldQty = 10;
    line.OldWeight = 0.5;
    line.BrokQty = 2;
    line.BrokenQty = 1;
    line.BrokenWeight = 0.05;
    line.SetPrice = 10;
    line.Price = 500;
    // Works out the returned weight as 2 × 0.05 = 0.1, the set count as 10 − 2 − 1 = 7 and the set
    // weight as 0.5 − 0.1 − 0.05 = 0.35.
    FillReturnWeight(books(), line);
    EXPECT_DOUBLE_EQ(line.BrokWeight, 0.1);
    EXPECT_EQ(line.Qty, 7);
    EXPECT_DOUBLE_EQ(line.Weight, 0.35);

    StonesOutHeader h;
    h.ProdSeq = seq;
    h.SetterSeq = setter;
    h.SetGemsDate = toDateTimeDouble(QDate(2026, 3, 2));
    h.BrokenDiams = broken;
    // The cards' opening stock is not a document the check replays: what
    // it finds may only stay as it was.
    const double stonesDrift = drift(CheckAction::Diamond, QStringLiteral("item card DS"), QStringLiteral("CurBal"));
    // Saving the same document twice must give the same balances, so a save has to undo what the
    // earlier save of that document did.
    for (int save = 0; save < 2; ++save) {
        SCOPED_TRACE(save);
        ASSERT_TRUE(SaveStonesOut(books(), h, {line}, false)) << errorsText();
        // Only the set and the broken stones leave the card: 10 − 0.35 − 0.05 = 9.6, all of it in
        // the first store.
        EXPECT_DOUBLE_EQ(diamondRec(stones).CurBal, 9.6);
        EXPECT_DOUBLE_EQ(diamondRec(stones).Inventory.at(0), 9.6);
        // The broken stones are booked to the broken-stones item named in the header.
        EXPECT_DOUBLE_EQ(diamondRec(broken).CurBal, 0.05);
        EXPECT_NEAR(drift(CheckAction::Diamond, QStringLiteral("item card DS"), QStringLiteral("CurBal")),
                    stonesDrift, 1e-9)
            << "the check takes the set and the broken stones out, as the save does";
        EXPECT_EQ(drift(CheckAction::Diamond, QStringLiteral("item card DB"), QStringLiteral("CurBal")), 0);
        // The setter is credited 7 set stones × a fee of 10 = 70, and the setting-wage account
        // takes the other side.
        EXPECT_DOUBLE_EQ(cashOf(setter), -70);
        EXPECT_DOUBLE_EQ(cashOf(def(DefaultAccount::SettingWage)), 70);
        const TProdRec p = prod(seq);
        EXPECT_DOUBLE_EQ(p.Settings, 70);
        EXPECT_TRUE(p.SetGemsPosted);
        // Saving without posting leaves the piece under construction.
        EXPECT_TRUE(p.UndCons);
        ASSERT_EQ(entryLines(p.SetGemsEntry).size(), 2);
        // The first line of the setting entry is booked to the header's setter.
        EXPECT_EQ(firstLine(p.SetGemsEntry).Tow, setter);
    }
    // Saved again without stones: every stock move and the fee go back.
    ASSERT_TRUE(SaveStonesOut(books(), h, {}, false)) << errorsText();
    EXPECT_DOUBLE_EQ(diamondRec(stones).CurBal, 10);
    EXPECT_DOUBLE_EQ(diamondRec(broken).CurBal, 0);
    EXPECT_DOUBLE_EQ(cashOf(setter), 0);
    EXPECT_EQ(prod(seq).SetGemsEntry, 0);
    const TableDump after = fullDump();
    // Only the account, entry and stone tables are compared against the snapshot from before the
    // first save.
    for (const char *table : {"FileAcc", "FileEnt", "FileDmd", "FilePrdDmd"})
        EXPECT_TRUE(before.at(QLatin1String(table)) == after.at(QLatin1String(table))) << table;
}

TEST_P(WorkshopTest, StonesOutTwoSettersAndPost)
{
    const int seq = addPiece(piece(QStringLiteral("D2W"), TProdKind::pkDiamond, 5, 1, 0));
    TProdDmdRec a;
    a.DiamSeq = stones;
    a.OldQty = 4;
    a.OldWeight = 0.2;
    a.SetPrice = 5;
    a.Price = 500;
    // b repeats a's stones but names its own setter at twice the fee, while a falls back to the
    // header's setter.
    TProdDmdRec b = a;
    b.Setter = setter2;
    b.SetPrice = 10;
    StonesOutHeader h;
    h.ProdSeq = seq;
    h.SetterSeq = setter;
    h.SetGemsDate = toDateTimeDouble(QDate(2026, 3, 2));
    // The last argument asks for posting as well, and posting asks a question, which is answered
    // Yes here.
    m_all.queueChoice(Prompt::Answer::Yes);
    ASSERT_TRUE(SaveStonesOut(books(), h, {a, b}, true)) << errorsText();
    const TProdRec p = prod(seq);
    EXPECT_FALSE(p.UndCons);
    EXPECT_TRUE(p.GHPosted);
    const QVector<TEntryRec> lines = entryLines(p.SetGemsEntry);
    // One line of 60 with no account on it (Tow 0), plus one credit line for each setter.
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0].Tow, 0);
    EXPECT_DOUBLE_EQ(lines[0].Amount, 60);
    // Each line has 4 stones, so a gives 4 × 5 = 20 and b gives 4 × 10 = 40.
    EXPECT_DOUBLE_EQ(cashOf(setter), -20);
    EXPECT_DOUBLE_EQ(cashOf(setter2), -40);
    // Each line sets 0.2 ct, so 10 − 0.2 − 0.2 = 9.6.
    EXPECT_DOUBLE_EQ(diamondRec(stones).CurBal, 9.6);

    // Earlier fees of 60 on an ordinary product, plus 50 more.
    TProdDmdRec c = a;
    c.SetPrice = 12.5;
    ASSERT_TRUE(SaveStonesOut(books(), h, {a, b, c}, false)) << errorsText();
    // c adds 4 × 12.5 = 50, and 60 + 50 gives 110.
    EXPECT_DOUBLE_EQ(prod(seq).Settings, 110);

    m_all.clear();
    h.SetterSeq = 0;
    // Without a setter in the header the save is refused, because line a names no setter of its
    // own.
    EXPECT_FALSE(SaveStonesOut(books(), h, {a}, false));
    EXPECT_EQ(errors().value(0), QStringLiteral("Please Select Setter"));
}

// The five operations on hand-worked cases, each deleted again.
TEST_P(WorkshopTest, FiveOperationsAndTheirDelete)
{
    // These are the default accounts the workshop entries balance against.
    const int gold = def(DefaultAccount::GoldCost);
    const int wage = def(DefaultAccount::MakingWage);
    const int fee = def(DefaultAccount::RepairingFee);
    struct Case {
        const char *name;
        WorkshopOperation op;
        int product;
        // before and after are the weights before and after the change; wage goes to the worker
        // and custWage is charged to the customer.
        double before, after, wage, custWage;
        // expected
        double weight, handcraft, others, polish, smithCash, smithGold, custCash;
    };
    // Products P1 (gold, 21 carat (875), 10 g, Handcraft 20) and P2
    // (diamond, 18 carat (750), 4 g, Handcraft 20).
    const Case cases[] = {
        {"size change of a diamond piece", WorkshopOperation::ChangeSize, pDiamond, 4, 4.5, 5, 0, 4.5, 20, 5, 0, -5,
         -0.5 * 750, 0},
        {"size change of a gold piece", WorkshopOperation::ChangeSize, pGold, 10, 10.5, 5, 0, 10.5, 25, 0, 0, -5,
         -0.5 * 875, 0},
        {"polish", WorkshopOperation::Polish, pDiamond, 0, 0, 7, 0, 4, 20, 0, 7, -7, 0, 0},
        {"expense", WorkshopOperation::Expense, pGold, 0, 0, 8, 0, 10, 28, 0, 0, -8, 0, 0},
        {"repair", WorkshopOperation::Repair, pGold, 10, 9.8, 6, 15, 10, 26, 0, 0, -6, 0.2 * 875, 15},
        {"priantage", WorkshopOperation::Priantage, 0, 3, 0, 0, 0, 0, 0, 0, 0, 0, 3 * 875, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        m_all.clear();
        const TableDump before = fullDump();
        TSChRec r = NewWorkshopRecord(books(), int(c.op));
        // Number 1 again each time, because each case deletes its record before the next one runs.
        EXPECT_EQ(r.Num, 1);
        r.Date = toDateTimeDouble(QDate(2026, 3, 3));
        r.ItemSeq = c.product;
        r.BefChange = c.before;
        r.AftChange = c.after;
        r.Wage = c.wage;
        r.AccSeq = smith;
        r.Carat = 1;
        // The customer is set only when there is a customer wage, so the other cases book nothing
        // to the customer.
        if (c.custWage != 0) {
            r.Cust = customer;
            r.CustWage = c.custWage;
        }
        ASSERT_TRUE(SaveWorkshopRecord(books(), r, false)) << errorsText();
        // Priantage has no product, so the product figures are skipped for it.
        if (c.product != 0) {
            const TProdRec p = prod(c.product);
            EXPECT_DOUBLE_EQ(p.GoldWeight, c.weight);
            EXPECT_DOUBLE_EQ(p.Handcraft, c.handcraft);
            EXPECT_DOUBLE_EQ(p.Others, c.others);
            EXPECT_DOUBLE_EQ(p.Polish, c.polish);
        }
        EXPECT_DOUBLE_EQ(cashOf(smith), c.smithCash);
        // Each default account mirrors the worker's or the customer's balance, because every entry
        // balances.
        EXPECT_DOUBLE_EQ(cashOf(wage), -c.smithCash);
        EXPECT_DOUBLE_EQ(goldOf(smith), c.smithGold);
        EXPECT_DOUBLE_EQ(goldOf(gold), -c.smithGold);
        EXPECT_DOUBLE_EQ(cashOf(customer), c.custCash);
        EXPECT_DOUBLE_EQ(cashOf(fee), -c.custCash);
        // The save writes the new entry key back into r, and the modify and delete below rely on
        // it.
        ASSERT_NE(r.Entry, 0);
        EXPECT_TRUE(IsEntryBalanced(books(), r.Entry));
        EXPECT_EQ(firstLine(r.Entry).MoveType, int(DocumentKind::WorkshopRecord));

        // Modified twice without changes: as after the first store.
        const TableDump saved = fullDump();
        // Two stores without changes must each undo the last one, not add to it.
        ASSERT_TRUE(SaveWorkshopRecord(books(), r, true)) << errorsText();
        ASSERT_TRUE(SaveWorkshopRecord(books(), r, true)) << errorsText();
        const TableDump again = fullDump();
        EXPECT_TRUE(saved == again) << firstDifference(saved, again);

        // The delete has to put back both the product figures and every balance.
        ASSERT_TRUE(DeleteWorkshopRecord(books(), r.Seq, false)) << errorsText();
        const TableDump after = fullDump();
        EXPECT_TRUE(before == after) << firstDifference(before, after);
    }
}

// Gold from a gold item: taken out of the card; an entry only for a wage.
TEST_P(WorkshopTest, SizeChangeFromAGoldItem)
{
    // Runs once with a wage and once without one, to show that the entry depends only on the wage.
    for (const double w : {5.0, 0.0}) {
        SCOPED_TRACE(w);
        const TableDump before = fullDump();
        TSChRec r = NewWorkshopRecord(books(), int(WorkshopOperation::ChangeSize));
        r.ItemSeq = pDiamond;
        r.BefChange = 4;
        r.AftChange = 4.5;
        r.Wage = w;
        r.AccSeq = smith;
        // Naming a gold item takes the 0.5 g from its card instead of from the worker's gold
        // balance.
        r.GoldSeq = g21;
        ASSERT_TRUE(SaveWorkshopRecord(books(), r, false)) << errorsText();
        // The card goes 0.5 g below zero, the difference between 4.5 and 4.
        EXPECT_DOUBLE_EQ(goldRec(g21).WeightCur, -0.5);
        EXPECT_DOUBLE_EQ(goldOf(smith), 0);
        // An entry exists only when there is a wage to book.
        EXPECT_EQ(r.Entry != 0, w != 0);
        EXPECT_DOUBLE_EQ(cashOf(smith), -w);
        ASSERT_TRUE(DeleteWorkshopRecord(books(), r.Seq, false)) << errorsText();
        const TableDump after = fullDump();
        EXPECT_TRUE(before == after) << firstDifference(before, after);
    }
}

// With three stores, the gold of a size change and of a merge leaves the
// card's second store; the check rebuilds it there, and modify and delete
// give it back to that store.
TEST_P(WorkshopTest, GoldFromTheSecondStoreGoesBackThere)
{
    // Store index 1 is used below, and the test needs more stores than that.
    ASSERT_GT(books().settings().StoresCount, 2);
    TProdRec p;
    p.Code = QStringLiteral("P18S");
    p.Name = p.Code;
    p.Kind = int(TProdKind::pkGold);
    p.Carat = 2;
    p.GoldWeight = p.Weight = 8;
    p.InvQty = 1;
    ASSERT_TRUE(SaveProduct(books(), p, 0, false, false));
    TProdRec read = prod(p.Seq);
    // The product is read back and saved once more, as the fixture does for its pieces.
    ASSERT_TRUE(SaveProduct(books(), read, p.Seq, true, false));
    const TableDump before = fullDump();

    TSChRec r = NewWorkshopRecord(books(), int(WorkshopOperation::ChangeSize));
    r.ItemSeq = pDiamond;
    r.BefChange = 4;
    r.AftChange = 4.5;
    r.AccSeq = smith;
    r.GoldSeq = g21;
    // Store 1 is the second store, since index 0 is the first.
    r.Store = 1;
    ASSERT_TRUE(SaveWorkshopRecord(books(), r, false)) << errorsText();
    TMrgeRec m = NewMergeRecord(books());
    m.Source = g18;
    m.Destination = p.Seq;
    m.SrcWeight = 3;
    m.Store = 1;
    ASSERT_TRUE(SaveMerge(books(), m, false)) << errorsText();

    TSChRec storedRecord;
    ASSERT_TRUE(ReadWorkshopRecord(books(), r.Seq, &storedRecord));
    EXPECT_EQ(storedRecord.Store, 1);
    TMrgeRec storedMerge;
    ASSERT_TRUE(ReadMerge(books(), m.Seq, &storedMerge));
    EXPECT_EQ(storedMerge.Store, 1);
    // The 0.5 g leaves only store 1; store 0 stays untouched.
    EXPECT_DOUBLE_EQ(goldRec(g21).WeightInvCur.at(1), -0.5);
    EXPECT_DOUBLE_EQ(goldRec(g21).WeightInvCur.at(0), 0);
    EXPECT_DOUBLE_EQ(goldRec(g18).WeightInvCur.at(1), -3);
    // The check rebuilds the same per-store figures from the documents, so it has nothing to
    // report on either card.
    EXPECT_EQ(findingsOn(CheckAction::Gold, QStringLiteral("gold card G21")), QStringList());
    EXPECT_EQ(findingsOn(CheckAction::Gold, QStringLiteral("gold card G18")), QStringList());

    // Modified as they are: the books stay as after the save.
    const TableDump saved = fullDump();
    // Stores of both documents without changes must give back gold to store 1 before taking it
    // again.
    ASSERT_TRUE(SaveWorkshopRecord(books(), r, true)) << errorsText();
    ASSERT_TRUE(SaveMerge(books(), m, true)) << errorsText();
    const TableDump again = fullDump();
    EXPECT_TRUE(saved == again) << firstDifference(saved, again);

    ASSERT_TRUE(DeleteWorkshopRecord(books(), r.Seq, false)) << errorsText();
    ASSERT_TRUE(DeleteMerge(books(), m.Seq, false)) << errorsText();
    const TableDump after = fullDump();
    // Deleting both documents returns the cards and the product to the state before them.
    EXPECT_TRUE(before == after) << firstDifference(before, after);
}

// A piece handed in counts in its hand-out store as the check rebuilds it,
// follows a change of store, and leaves no quantity behind when deleted.
TEST_P(WorkshopTest, HandedInPieceCountsInItsStore)
{
    ASSERT_GT(books().settings().StoresCount, 2);
    const TableDump before = fullDump();
    TProdRec in = piece(QStringLiteral("G7"), TProdKind::pkGold, 10, 1, 30);
    // Index 2 is the third store.
    in.GHStore = 2;
    const int seq = addPiece(in);
    ASSERT_NE(seq, 0);
    TProdStock stock;
    ASSERT_TRUE(ReadProductStock(books(), seq, &stock));
    // The handed-in piece counts as one in its hand-out store.
    EXPECT_DOUBLE_EQ(stock.Qty.at(2), 1);
    EXPECT_EQ(prod(seq).InvQty, 1);
    EXPECT_EQ(findingsOn(CheckAction::Product, QStringLiteral("product G7")), QStringList());

    TProdRec moved = prod(seq);
    moved.GHStore = 1;
    // Changing the store moves the quantity, leaving none behind in the old one.
    ASSERT_TRUE(StoreWorkshopPiece(books(), moved, true, prod(seq))) << errorsText();
    ASSERT_TRUE(ReadProductStock(books(), seq, &stock));
    EXPECT_DOUBLE_EQ(stock.Qty.at(2), 0);
    EXPECT_DOUBLE_EQ(stock.Qty.at(1), 1);
    EXPECT_EQ(findingsOn(CheckAction::Product, QStringLiteral("product G7")), QStringList());

    // Confirms the delete prompt ahead of the call.
    m_all.queueAnswer(true);
    ASSERT_TRUE(DeleteWorkshopPiece(books(), seq)) << errorsText();
    const TableDump after = fullDump();
    EXPECT_TRUE(before == after) << firstDifference(before, after);
}

TEST_P(WorkshopTest, OperationRefusals)
{
    const TableDump before = fullDump();
    struct Case {
        const char *name;
        WorkshopOperation op;
        // Each case takes a fresh record and changes only what is needed to trigger its one
        // refusal.
        std::function<void(TSChRec &)> change;
        QString message;
    };
    const Case cases[] = {
        {"wage without worker", WorkshopOperation::Expense, [](TSChRec &r) { r.Wage = 5; },
         QStringLiteral("Select Worker")},
        {"customer wage without customer", WorkshopOperation::Repair,
         [&](TSChRec &r) { r.AccSeq = smith; r.CustWage = 5; }, QStringLiteral("Select Customer")},
        {"empty new weight", WorkshopOperation::ChangeSize,
         [&](TSChRec &r) { r.AccSeq = smith; r.ItemSeq = pDiamond; r.BefChange = 4; },
         QStringLiteral("Weight cannot be empty.")},
        {"polish of a gold piece", WorkshopOperation::Polish,
         [&](TSChRec &r) { r.AccSeq = smith; r.ItemSeq = pGold; r.Wage = 1; },
         QStringLiteral("Gold Items not allowed here.")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        m_all.clear();
        TSChRec r = NewWorkshopRecord(books(), int(c.op));
        c.change(r);
        EXPECT_FALSE(SaveWorkshopRecord(books(), r, false));
        EXPECT_EQ(errors().value(0), c.message);
    }
    // A polish of a piece that has one already is asked about; No stops it.
    TSChRec r = NewWorkshopRecord(books(), int(WorkshopOperation::Polish));
    r.AccSeq = smith;
    r.ItemSeq = pDiamond;
    r.Wage = 3;
    // The first polish goes through, so the second one below finds a polish already on the piece.
    ASSERT_TRUE(SaveWorkshopRecord(books(), r, false)) << errorsText();
    const TableDump polished = fullDump();
    m_all.clear();
    // Answering No to the question about the earlier polish stops the save with a general save
    // error.
    m_all.queueAnswer(false);
    TSChRec second = NewWorkshopRecord(books(), int(WorkshopOperation::Polish));
    second.AccSeq = smith;
    second.ItemSeq = pDiamond;
    second.Wage = 3;
    EXPECT_FALSE(SaveWorkshopRecord(books(), second, false));
    EXPECT_EQ(errors().value(0), QStringLiteral("Error in save record"));
    const TableDump after = fullDump();
    // Nothing is written by the refused second polish.
    EXPECT_TRUE(polished == after) << firstDifference(polished, after);
    (void)before;
}

// 3 g of an 18-carat chain into an 18-carat piece; modified to 2 g; deleted.
TEST_P(WorkshopTest, MergeMovesGoldIntoWeight2)
{
    TProdRec p;
    p.Code = QStringLiteral("P18");
    p.Name = p.Code;
    p.Kind = int(TProdKind::pkGold);
    p.Carat = 2;
    p.GoldWeight = p.Weight = 8;
    p.InvQty = 1;
    ASSERT_TRUE(SaveProduct(books(), p, 0, false, false));
    TProdRec read = prod(p.Seq);
    // The product is saved a second time from what was read, the same as the fixture does for its
    // pieces.
    ASSERT_TRUE(SaveProduct(books(), read, p.Seq, true, false));
    const TableDump before = fullDump();

    TMrgeRec m = NewMergeRecord(books());
    EXPECT_EQ(m.Num, 1);
    m.Source = g18;
    m.Destination = p.Seq;
    m.SrcWeight = 3;
    // A merge without a wage books no entry; the 3 g go to Weight2 and leave the chain card.
    ASSERT_TRUE(SaveMerge(books(), m, false)) << errorsText();
    EXPECT_DOUBLE_EQ(prod(p.Seq).Weight2, 3);
    EXPECT_DOUBLE_EQ(goldRec(g18).WeightCur, -3);
    EXPECT_EQ(m.Entry, 0);
    // The new weight is the piece's 8 g plus the 3 g merged in.
    EXPECT_DOUBLE_EQ(m.NewWeight, 11);

    m.SrcWeight = 2;
    m.Wage = 12;
    m.WorkerCode = smith;
    // The modified merge first gives back the earlier 3 g, so the card ends at −2 and not −5; the
    // wage of 12 now makes an entry.
    ASSERT_TRUE(SaveMerge(books(), m, true)) << errorsText();
    EXPECT_DOUBLE_EQ(prod(p.Seq).Weight2, 2);
    EXPECT_DOUBLE_EQ(goldRec(g18).WeightCur, -2);
    ASSERT_NE(m.Entry, 0);
    EXPECT_EQ(firstLine(m.Entry).Description, QStringLiteral("Merge fees"));
    EXPECT_EQ(firstLine(m.Entry).MoveType, int(DocumentKind::Merge));
    EXPECT_DOUBLE_EQ(cashOf(smith), -12);

    ASSERT_TRUE(DeleteMerge(books(), m.Seq, false)) << errorsText();
    const TableDump after = fullDump();
    // Deleting the merge restores the product, the card and the goldsmith's balance.
    EXPECT_TRUE(before == after) << firstDifference(before, after);

    m_all.clear();
    TMrgeRec other = NewMergeRecord(books());
    other.Source = g21;
    other.Destination = p.Seq;
    other.SrcWeight = 1;
    // The source is 21 carat and the piece is 18 carat, so the merge is refused.
    EXPECT_FALSE(SaveMerge(books(), other, false));
    EXPECT_EQ(errors().value(0), QStringLiteral("Can't merge between two differnt carats"));
}

// Runs every parameterised test above once for each backend.
ORV_BOTH_BACKENDS(WorkshopTest);

} // namespace
} // namespace orv

namespace orv {
namespace {

TEST(HandOutFiguresTest, FieldsFollowEachOther)
{
    HandOutFigures f;
    f.weight = 10;
    f.loss = 1.05;
    // Fills the field that was left empty: 10 × 1.05 = 10.5 required.
    f.weightOrLossLeft();
    EXPECT_DOUBLE_EQ(f.required, 10.5);
    HandOutFigures back;
    back.loss = 1.05;
    back.required = 21;
    // Works the other way round: 21 / 1.05 = 20 g.
    back.weightOrLossLeft();
    EXPECT_DOUBLE_EQ(back.weight, 20);
    f.gramWage = 3;
    // The total wage is the gram wage times the weight: 3 × 10 = 30.
    f.gramWageLeft();
    EXPECT_DOUBLE_EQ(f.totalWage, 30);
    f.gramWage = 4;
    // Once a total wage is in place, a new gram wage does not overwrite it.
    f.gramWageLeft();
    EXPECT_DOUBLE_EQ(f.totalWage, 30) << "a wage typed already stays";
    f.totalWage = 25;
    // The gram wage is worked back from the total: 25 / 10 g = 2.5.
    f.totalWageLeft(2);
    EXPECT_DOUBLE_EQ(f.gramWage, 2.5);
}

} // namespace
} // namespace orv
