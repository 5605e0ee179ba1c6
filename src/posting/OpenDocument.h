#pragma once

#include "PostingRecords.h"

#include <QVariant>
#include <functional>

namespace orv {

class Books;

// Opens the window of one source document or master card; the key comes as
// the kind takes it: text (a product, gold item, item or account code) for
// kinds 1, 2, 101 to 104, a number (a Seq, or the merge number for kind 8)
// for the others.
using DocumentOpener = std::function<void(const QVariant &key)>;

// The windows register what opens each kind, for the run of the program;
// registering again replaces, an empty opener removes.
void SetDocumentOpener(Books &books, DocumentKind kind, DocumentOpener opener);
// Whether a window registered for the kind: commands that would open it stay
// disabled otherwise.
bool HasDocumentOpener(Books &books, DocumentKind kind);

// The open-document operation of report rows and the entry window. Kind 8
// finds the merge by its Seq and opens it by its number. True when a window
// was asked to open; any other kind, a kind nobody registered, a key of the
// wrong form or a missing merge opens nothing. Hand entries (kind 0) are
// opened by the caller itself, by entry number.
bool OpenDocument(Books &books, int kind, const QVariant &key);

} // namespace orv
