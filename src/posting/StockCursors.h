#pragma once

#include "shell/Books.h"
#include "store/Cursor.h"

#include <memory>

namespace orv {

// The stock engine's own cursors over the open folder, prepared once for the
// run and never shared with a window. Each routine positions the cursor it
// needs and leaves it in browse state, so routines may call each other.
class StockCursors : public Books::Extension {
public:
    explicit StockCursors(Books &books)
        : m_books(books)
    {
    }

    Cursor &gold() { return open(m_gold, "FileGld", "SeqIdx"); }
    Cursor &goldInv() { return open(m_goldInv, "FileGoldInv", "GoldIdx"); }
    Cursor &diamonds() { return open(m_diamonds, "FileDmd", "SeqIdx"); }
    Cursor &details() { return open(m_details, "FileItemDetails", "LinkIdx"); }
    Cursor &detailsByBarcode() { return open(m_barcodes, "FileItemDetails", "BarIdx"); }
    Cursor &products() { return open(m_products, "FilePrd", "SeqIdx"); }
    Cursor &productStock() { return open(m_prodInv, "FilePrdInv", "ProdIdx"); }
    Cursor &productHelp() { return open(m_prodHlp, "FileProdHlp", "ProdSeqIdx"); }
    Cursor &stones() { return open(m_stones, "FilePrdDmd", "LinkIdx"); }
    Cursor &packages() { return open(m_packs, "FilePack", "SeqIdx"); }

private:
    Cursor &open(std::unique_ptr<Cursor> &slot, const char *table, const char *index)
    {
        if (!slot || !slot->isOpen()) {
            slot = std::make_unique<Cursor>(m_books.db(), QLatin1String(table), QLatin1String(index));
            slot->open();
        }
        return *slot;
    }

    Books &m_books;
    std::unique_ptr<Cursor> m_gold, m_goldInv, m_diamonds, m_details, m_barcodes, m_products, m_prodInv, m_prodHlp,
        m_stones, m_packs;
};

// One numeric field of one row changed in SQL against its stored value (or
// set); false when there is no such row.
bool ChangeStockFields(Books &books, const QString &table, const QString &keyField, int key,
                       const QVector<FieldChange> &changes);
FieldChange StockDelta(const char *field, double delta, int decimals);
FieldChange StockSet(const char *field, double value);
// The row the cursor stands on, with store entries of per-store arrays moved
// by their deltas (entries outside 0..99 are left out).
struct StoreDelta {
    const char *field;
    int store;
    double delta;
};
bool ChangeStoreArrays(Cursor &c, const QVector<StoreDelta> &deltas);
// Posts the cursor's edit; on failure cancels it and logs why.
bool PostStockRow(Cursor &c);
// The same after a record was written into the edit buffer: a write the
// cursor refused cancels the edit, so the shared cursor is left browsing.
bool PostWrittenRow(Cursor &c, bool written);

// Whether a row of `table` has `key` at the start of `index`.
bool AnyRowInRange(Books &books, const char *table, const char *index, const QVariantList &key);
// Deletes every row whose first key field of `index` is `key`.
bool RemoveRowsInRange(Books &books, const char *table, const char *index, int key);

} // namespace orv
