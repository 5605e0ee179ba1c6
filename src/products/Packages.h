#pragma once

#include "store/Codecs.h"
#include "store/RecordBinding.h"

#include <QString>
#include <QVector>

namespace orv {

class Books;

// One package (FilePack): a named group of up to 100 products that invoices
// sell together. Its code shares the name space of product codes.
struct TPackRec {
    static constexpr int kSlots = PackList::kMaxItems;

    QString Code;
    QString Description;
    QString Remarks;
    bool Inactive = false;
    // Always kSlots slots: a product Seq, 0 for an empty slot; Qty stands
    // beside its product.
    QVector<int> Items = QVector<int>(kSlots, 0);
    QVector<int> Qty = QVector<int>(kSlots, 0);
    int Seq = 0;

    // The products in slot order, empty slots left out.
    QVector<int> members() const;
    bool operator==(const TPackRec &) const = default;
};

// FilePack; Seq is only read.
template <>
const RecordBinding<TPackRec> &bindingOf<TPackRec>();

// False when there is no package with that Seq.
bool ReadPackage(Books &books, int seq, TPackRec *out);

// Stores a package in its own transaction (insert when modify is false, then
// rec.Seq is the new key; else the package seq), its slots compacted first:
// empty slots removed, the order kept. "Please insert Code." for an empty
// code. With rewriteMembers every member product is then read, its PackSeq
// set to this package, and stored again through SaveProduct, each in a
// transaction of its own: a member that fails shows "Error in save record"
// and the next one is processed. False when the package was not stored or a
// member failed.
bool WritePackage(Books &books, TPackRec &rec, int seq, bool modify, bool rewriteMembers);

} // namespace orv
