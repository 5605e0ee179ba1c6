/*
 * Checks that each record binding used by posting, products and settings matches its table's
 * dictionary and carries a full row to the store and back. check first rejects a binding that
 * names a stored field its table lacks, reporting every such name before it stops. It then creates
 * the table and fills a record through setValue with sample(). It writes the record through an
 * inserting cursor, re-reads the first row, and compares each stored value with normal() applied
 * to both sides. The fixture opens the database in SetUp before any check runs.
 */
#include "posting/InvoiceRecords.h"
#include "posting/Payment.h"
#include "posting/PostingRecords.h"
#include "posting/StockRecords.h"
#include "products/Packages.h"
#include "store/Cursor.h"
#include "store/RecordBinding.h"
#include "store/Schema.h"
#include "store/Settings.h"
#include "support/StoreFixture.h"

namespace orv {
namespace {

// A value of a field's stored type that no default equals, distinct per field.
QVariant sample(const FieldDef &f, int i)
{
    // Picks a value by the field's type and its index in the table, so two fields never share one;
    // e.g. an Int32 at index 3 gets 1003, and a Double at index 3 gets 3.25.
    switch (f.type) {
    case FieldType::Boolean: return true;
    case FieldType::Byte: return i + 1;
    case FieldType::Int32:
    case FieldType::AutoInc: return 1000 + i;
    case FieldType::Double:
    case FieldType::DateTime: return i + 0.25;
    case FieldType::ShortString:
    // left(f.size) keeps the text within the field's width; with size 2 and index 12 the value
    // "v12" is stored as "v1".
    case FieldType::WideString: return QStringLiteral("v%1").arg(i).left(f.size);
    case FieldType::ByteArray: {
        // A byte field exactly StoreArray::kBytes long is treated as a per-store array, so its
        // bytes must come from a real StoreArray; store s gets i + s*0.5.
        if (f.size == StoreArray::kBytes) {
            StoreArray a;
            for (int s = 0; s < StoreArray::kStores; ++s)
                a.set(s, i + s * 0.5);
            return a.toBytes();
        }
        QByteArray b(f.size, '\0');
        for (int k = 0; k < f.size; ++k)
            b[k] = char((i + k) % 251 + 1);
        return b;
    }
    case FieldType::Blob:
    case FieldType::BlobGraphic: return QByteArray("blob") + QByteArray::number(i);
    }
    return QVariant();
}

// Stored values compared as their field's type keeps them.
QVariant normal(const FieldDef &f, const QVariant &v)
{
    // Brings both sides to one comparable type, so a Byte read back as a different integer variant
    // still equals the sample.
    switch (f.type) {
    case FieldType::Boolean: return v.toBool();
    case FieldType::Byte:
    case FieldType::Int32:
    case FieldType::AutoInc: return v.toLongLong();
    case FieldType::Double:
    case FieldType::DateTime: return v.toDouble();
    case FieldType::ShortString:
    case FieldType::WideString: return v.toString();
    // ByteArray, Blob and BlobGraphic fields are compared as raw bytes.
    default: return v.toByteArray();
    }
}

class RecordBindingTest : public test::StoreFixture {
protected:
    void SetUp() override
    {
        StoreFixture::SetUp();
        // A skipped or failed base SetUp leaves no database to open.
        if (IsSkipped() || HasFailure())
            return;
        openDb();
    }

    // Every field a binding names must be a field of its table; then a row
    // written through the binding holds each value in its own field, of its
    // field's type, and reads back into the same members.
    template <typename R>
    void check(const RecordBinding<R> &b)
    {
        SCOPED_TRACE(b.table().toStdString());
        const TableDef *def = tableDef(b.table());
        ASSERT_NE(def, nullptr) << "a binding names the table " << b.table().toStdString()
                                << ", which has no dictionary";
        // known stays true only if every stored field resolves, so one run lists all unknown names
        // rather than only the first.
        bool known = true;
        for (const auto &f : b.fields()) {
            if (f.stored() && def->fieldIndex(QLatin1String(f.name)) < 0) {
                ADD_FAILURE() << "the binding of " << b.table().toStdString() << " names the field "
                              << b.table().toStdString() << "." << f.name << ", which the table does not have";
                known = false;
            }
        }
        if (!known)
            return;

        QString err;
        // createTable signals success with 0; err holds the reason otherwise.
        ASSERT_EQ(m_db.createTable(*def, &err), 0) << err.toStdString();
        R r{};
        for (const auto &f : b.fields()) {
            if (f.stored())
                b.setValue(r, QLatin1String(f.name), sample(*def->field(QLatin1String(f.name)),
                                                            def->fieldIndex(QLatin1String(f.name))));
        }
        // Opens on the table's first declared index; QVector::value(0) yields a
        // default-constructed entry when the table has none.
        Cursor c(m_db, b.table(), def->indexes.value(0).name);
        ASSERT_TRUE(c.open()) << c.lastError().toStdString();
        ASSERT_TRUE(c.insert());
        ASSERT_TRUE(b.write(r, c)) << c.lastError().toStdString();
        // Fields only read are kept by other writers: give them their values here.
        for (const auto &f : b.fields()) {
            const FieldDef *fd = def->field(QLatin1String(f.name));
            // Read-only fields are not written by b.write, so the test sets them on the cursor
            // directly; AutoInc is skipped because the store assigns it.
            if (f.stored() && f.groups == bind::kReadOnly && fd->type != FieldType::AutoInc)
                ASSERT_TRUE(c.setValue(fd->name, b.value(r, fd->name)));
        }
        ASSERT_TRUE(c.post()) << c.lastError().toStdString();

        Cursor back(m_db, b.table(), def->indexes.value(0).name);
        ASSERT_TRUE(back.open() && back.first()) << back.lastError().toStdString();
        const R read = b.read(back);
        for (const auto &f : b.fields()) {
            if (!f.stored())
                continue;
            const QString name = QLatin1String(f.name);
            const FieldDef &fd = *def->field(name);
            SCOPED_TRACE(name.toStdString());
            const QVariant stored = normal(fd, back.value(name));
            // An AutoInc value comes from the store, not the sample, so only its round trip into
            // the member is checked.
            if (fd.type != FieldType::AutoInc)
                EXPECT_EQ(stored, normal(fd, sample(fd, def->fieldIndex(name)))) << "the member holds another type";
            EXPECT_EQ(normal(fd, b.value(read, name)), stored) << "read back into another member";
        }
        EXPECT_TRUE(back.lastError().isEmpty()) << back.lastError().toStdString();
    }
};

TEST_P(RecordBindingTest, EveryBindingNamesFieldsOfItsTableAndRoundTrips)
{
    check(bindingOf<TEntryRec>());
    check(bindingOf<TAccRec>());
    check(accountSearchBinding());
    check(bindingOf<TPayRec>());
    check(bindingOf<TGoldRec>());
    check(goldStoresBinding());
    check(bindingOf<TDiamondRec>());
    check(diamondDetailsBinding());
    check(bindingOf<TProdDmdRec>());
    check(bindingOf<TProdRec>());
    check(productSearchBinding());
    check(bindingOf<TProdStock>());
    check(bindingOf<TPackRec>());
    check(bindingOf<TInvHeadRec>());
    check(bindingOf<TInvLineRec>());
    check(bindingOf<Settings>());
}

// Registers the parameterised suite through ORV_BOTH_BACKENDS.
ORV_BOTH_BACKENDS(RecordBindingTest);

} // namespace
} // namespace orv
