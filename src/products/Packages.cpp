/*
 * Reads and writes package records: a package's product slots go to and from storage as fixed-size
 * blocks of 32-bit integers, and the record binding maps the other columns directly. WritePackage
 * first compacts the slots so members sit at the front in their old order. It then stores the
 * package in one transaction, closed by the inner block before any member is touched. Only after
 * that commit, when asked, does it give each member product a transaction of its own to point its
 * PackSeq at the package.
 */
#include "Packages.h"

#include "posting/Posting.h"
#include "posting/ProductCost.h"
#include "posting/StockCursors.h"
#include "store/Prompt.h"

namespace orv {

namespace {

// Writes at most kSlots values, 4 bytes each at offsets 0, 4, 8 and so on, into a zero-filled
// buffer of PackList::kBytes. Any values past kSlots are ignored, and slots with no value stay
// zero.
QVariant slotsToBytes(const QVector<int> &values)
{
    QByteArray b(PackList::kBytes, '\0');
    for (int i = 0; i < qMin(int(values.size()), TPackRec::kSlots); ++i)
        writeInt32(b, i * 4, values[i]);
    return b;
}

// Always returns exactly kSlots values, one read at each 4-byte offset, whatever the stored size.
QVector<int> slotsFromBytes(const QVariant &v)
{
    const QByteArray b = v.toByteArray();
    QVector<int> values(TPackRec::kSlots, 0);
    for (int i = 0; i < TPackRec::kSlots; ++i)
        values[i] = readInt32(b, i * 4);
    return values;
}

// Empty slots out, order kept; a quantity stays beside its product.
void compact(TPackRec &rec)
{
    QVector<int> items, qty;
    for (int i = 0; i < rec.Items.size() && i < TPackRec::kSlots; ++i) {
        if (rec.Items[i] == 0)
            continue;
        items << rec.Items[i];
        qty << rec.Qty.value(i);
    }
    // Padding back to kSlots keeps the fixed slot count that slotsToBytes writes.
    items.resize(TPackRec::kSlots);
    qty.resize(TPackRec::kSlots);
    rec.Items = items;
    rec.Qty = qty;
}

} // namespace

QVector<int> TPackRec::members() const
{
    QVector<int> out;
    for (int seq : Items)
        if (seq != 0)
            out << seq;
    return out;
}

template <>
const RecordBinding<TPackRec> &bindingOf<TPackRec>()
{
    using R = TPackRec;
    // Built once on first use and shared by every call; Items and Qty go through the slot byte
    // codecs.
    static const RecordBinding<R> b("FilePack", {
        {"Seq", &R::Seq, bind::kReadOnly},
        {"Code", &R::Code},
        {"Description", &R::Description},
        {"Remarks", &R::Remarks},
        {"Inactive", &R::Inactive},
        {"Items", CustomMember<R>{[](const R &r) { return slotsToBytes(r.Items); },
                                  [](R &r, const QVariant &v) { r.Items = slotsFromBytes(v); }}},
        {"Qty", CustomMember<R>{[](const R &r) { return slotsToBytes(r.Qty); },
                                [](R &r, const QVariant &v) { r.Qty = slotsFromBytes(v); }}},
    });
    return b;
}

bool ReadPackage(Books &books, int seq, TPackRec *out)
{
    Cursor &c = books.extension<StockCursors>().packages();
    if (!c.isOpen() || !c.findKey({seq}))
        return false;
    *out = bindingOf<TPackRec>().read(c);
    return true;
}

bool WritePackage(Books &books, TPackRec &rec, int seq, bool modify, bool rewriteMembers)
{
    if (rec.Code.trimmed().isEmpty()) {
        books.prompt().error(books.tr(QStringLiteral("Please insert Code.")));
        return false;
    }
    // Compacting happens before the transaction, so rec is compacted even when the store below
    // fails.
    compact(rec);
    {
        PostingUnit unit(books);
        if (unit.begin() != SaveStart::Started)
            return false;
        Cursor &c = books.extension<StockCursors>().packages();
        if (!c.isOpen())
            return false;
        // Editing needs the row found by seq first; inserting makes a new row.
        if (modify ? !c.findKey({seq}) || !c.edit() : !c.insert())
            return false;
        if (!PostWrittenRow(c, bindingOf<TPackRec>().write(rec, c)))
            return false;
        // Read back from the cursor after the write, so an insert hands the new key to the caller
        // and to the member loop below.
        rec.Seq = c.asInt(QStringLiteral("Seq"));
        if (!unit.commit())
            return false;
    }
    if (!rewriteMembers)
        return true;
    bool all = true;
    for (int member : rec.members()) {
        // Out of scope before its commit, the unit rolls back with "Error
        // in save record", and the next member goes on.
        PostingUnit unit(books);
        if (unit.begin() != SaveStart::Started) {
            all = false;
            continue;
        }
        TProdRec p;
        if (!ReadProduct(books, &p, member)) {
            all = false;
            continue;
        }
        // A member already naming this package keeps its slot; one naming
        // another leaves that package's list (it is listed here already).
        const bool moves = p.PackSeq != rec.Seq;
        p.PackSeq = rec.Seq;
        if (!SaveProduct(books, p, member, true, moves) || !unit.commit())
            all = false;
    }
    return all;
}

} // namespace orv
