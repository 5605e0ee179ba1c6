/*
 * Opens the document behind a statement row; invalid rows and hand entries open nothing.
 */
#include "StatementDocument.h"

#include "posting/OpenDocument.h"
#include "shell/Books.h"
#include "store/Cursor.h"

namespace orv {

bool OpenStatementMovement(Books &books, const StatementRowSource &source)
{
    if (!source.valid || source.moveType == int(DocumentKind::HandEntry))
        return false;
    // Gold hand-outs and stones out open by the product's code, found by its sequence; a missing
    // product opens nothing.
    if (source.moveType == int(DocumentKind::GoldHandOut) || source.moveType == int(DocumentKind::StonesOut)) {
        Cursor product(books.db(), QStringLiteral("FilePrd"), QStringLiteral("SeqIdx"));
        if (!product.open() || !product.findKey({source.moveSeq}))
            return false;
        return OpenDocument(books, source.moveType, product.asString(QStringLiteral("Code")));
    }
    return OpenDocument(books, source.moveType, source.moveSeq);
}

} // namespace orv
