/*
 * Reads the documents the movement reports list: workshop records, merges and invoice lines, plus
 * a product's name. Each Cursor reader opens one table's index and walks a key range bounded by
 * the item, and by the days where the index carries a date, so only that item's records are read.
 * A table that fails to open gives an empty result. Invoice lines instead come through one
 * streamed ScanQuery that calls back per line. DayRange turns a pair of inclusive QDates into the
 * half-open span of day values that the date tests here use.
 */
#include "MovementSources.h"

#include "invoices/Invoice.h"
#include "shell/Books.h"
#include "store/Codecs.h"
#include "store/Cursor.h"
#include "store/RecordBinding.h"

namespace orv {

QStringList workshopRecordNames()
{
    return {QStringLiteral("Change Size"), QStringLiteral("Polish"), QStringLiteral("Expense"),
            QStringLiteral("Repair"), QStringLiteral("Priantage")};
}

QStringList paymentKindNames()
{
    return {QStringLiteral("Payment to"), QStringLiteral("Receipt from")};
}

// Adding one day to the end makes the end day inclusive under the half-open contains test: for
// begin = end, first is that day's value and last the next day's, so only times within that one
// day pass.
DayRange DayRange::of(const QDate &begin, const QDate &end)
{
    return {toDateTimeDouble(begin), toDateTimeDouble(end.addDays(1))};
}

namespace {

// Copies the FileSCh row at the cursor's position into a WorkshopMove, field by field; the cursor
// must already stand on a record.
WorkshopMove workshopFromCursor(const Cursor &c)
{
    WorkshopMove m;
    m.Seq = c.asInt(QStringLiteral("Seq"));
    m.AType = c.asInt(QStringLiteral("AType"));
    m.Num = c.asInt(QStringLiteral("Num"));
    m.Date = c.asDouble(QStringLiteral("Date"));
    m.BefChange = c.asDouble(QStringLiteral("BefChange"));
    m.AftChange = c.asDouble(QStringLiteral("AftChange"));
    m.Wage = c.asDouble(QStringLiteral("Wage"));
    m.ItemSeq = c.asInt(QStringLiteral("ItemSeq"));
    m.AccSeq = c.asInt(QStringLiteral("AccSeq"));
    m.Cur = c.asInt(QStringLiteral("Cur"));
    m.Rate = c.asDouble(QStringLiteral("Rate"));
    m.GoldSeq = c.asInt(QStringLiteral("GoldSeq"));
    m.Remarks = c.asString(QStringLiteral("Remarks"));
    return m;
}

} // namespace

QVector<WorkshopMove> workshopMovesOfProduct(Books &books, int type, int product)
{
    QVector<WorkshopMove> out;
    Cursor c(books.db(), QStringLiteral("FileSCh"), QStringLiteral("ProdIdx"));
    if (!c.open())
        return out;
    // Equal lower and upper keys select every record of this type and product; a false setRange
    // means none match, and next() ends the loop when the range is done.
    for (bool on = c.setRange({type, product}, {type, product}); on; on = c.next())
        out << workshopFromCursor(c);
    return out;
}

QVector<WorkshopMove> workshopMovesOfGold(Books &books, int gold, const DayRange &days)
{
    QVector<WorkshopMove> out;
    Cursor c(books.db(), QStringLiteral("FileSCh"), QStringLiteral("GoldIdx"));
    if (!c.open())
        return out;
    // The key range narrows the scan to the gold card and the days; contains then applies the
    // half-open DayRange, so a Date equal to days.last is dropped whatever the range returns at
    // its upper key.
    for (bool on = c.setRange({gold, days.first}, {gold, days.last}); on; on = c.next()) {
        WorkshopMove m = workshopFromCursor(c);
        if (days.contains(m.Date))
            out << m;
    }
    return out;
}

QVector<MergeMove> mergesFrom(Books &books, int kind, int source, const DayRange &days)
{
    QVector<MergeMove> out;
    Cursor c(books.db(), QStringLiteral("FileMrge"), QStringLiteral("Source1Idx"));
    if (!c.open())
        return out;
    // Same pattern as the gold scan: a key range on kind, source and date, then contains for the
    // half-open end.
    for (bool on = c.setRange({kind, source, days.first}, {kind, source, days.last}); on; on = c.next()) {
        MergeMove m;
        m.Seq = c.asInt(QStringLiteral("Seq"));
        m.Num = c.asInt(QStringLiteral("Num"));
        m.Kind = c.asInt(QStringLiteral("Kind"));
        m.Date = c.asDouble(QStringLiteral("Date"));
        m.Cur = c.asInt(QStringLiteral("Cur"));
        m.Rate = c.asDouble(QStringLiteral("Rate"));
        m.Source = c.asInt(QStringLiteral("Source"));
        m.SrcWeight = c.asDouble(QStringLiteral("SrcWeight"));
        m.Destination = c.asInt(QStringLiteral("Destination"));
        m.Wage = c.asDouble(QStringLiteral("Wage"));
        m.Remarks = c.asString(QStringLiteral("Remarks"));
        if (days.contains(m.Date))
            out << m;
    }
    return out;
}

void forEachItemLine(Books &books, int itemsType, int item, const DayRange &days,
                     const std::function<bool(const TInvLineRec &)> &f, const QStringList &fields)
{
    // One streamed query in the order of ProdIdx, only the fields asked for.
    const RecordBinding<TInvLineRec> &binding = bindingOf<TInvLineRec>();
    Database &db = books.db();
    ScanQuery q;
    q.table = QStringLiteral("FileInvD");
    q.index = QStringLiteral("ProdIdx");
    // An empty list reads every stored field; a named list leaves the other members at their
    // TInvLineRec() defaults.
    q.fields = fields.isEmpty() ? binding.storedNames() : fields;
    // The date bounds are half-open like DayRange::contains, so a line dated exactly days.last is
    // left out.
    q.where = QStringLiteral("%1 = ? AND %2 = ? AND %3 >= ? AND %3 < ?")
                  .arg(db.quote(QStringLiteral("AType")), db.quote(QStringLiteral("ProdSeq")),
                       db.quote(QStringLiteral("Date")));
    q.binds = {itemsType, item, days.first, days.last};
    QString error;
    // A false result with empty error text is not reported.
    if (!scanRecords<TInvLineRec>(db, binding, q, TInvLineRec(), f, &error) && !error.isEmpty())
        qWarning("Cannot read the invoice lines: %s", qPrintable(error));
}

ProductName productName(Books &books, int seq)
{
    ProductName n;
    Cursor c(books.db(), QStringLiteral("FilePrd"));
    // Seq 0, a table that does not open and a missing key all give the empty ProductName;
    // otherwise text is the code alone when the name is empty, else code, two blanks and name.
    if (seq == 0 || !c.open() || !c.findKey({seq}))
        return n;
    n.code = c.asString(QStringLiteral("Code"));
    const QString name = c.asString(QStringLiteral("Name"));
    n.text = name.isEmpty() ? n.code : n.code + QStringLiteral("  ") + name;
    n.setGemsDate = c.asDouble(QStringLiteral("SetGemsDate"));
    return n;
}

} // namespace orv
