/*
 * Keeps, for each set of books, a table of window openers keyed by document kind, held in a Books
 * extension. SetDocumentOpener fills or clears the table and HasDocumentOpener queries it.
 * OpenDocument first checks that the kind is openable and has an opener. It then converts the key
 * to text or to a number as the kind takes it, and for merges turns the merge's Seq into its
 * number through FileMrge before calling the opener.
 */
#include "OpenDocument.h"

#include "shell/Books.h"
#include "store/Cursor.h"

#include <QHash>

namespace orv {

namespace {

// The opener table for one Books; keepOnClose returns true, so registrations outlive closing and
// reopening the books.
class DocumentOpeners : public Books::Extension {
public:
    explicit DocumentOpeners(Books &) {}
    bool keepOnClose() const override { return true; }
    QHash<int, DocumentOpener> openers;
};

bool takesText(DocumentKind kind)
{
    switch (kind) {
    case DocumentKind::GoldHandOut:
    case DocumentKind::StonesOut:
    case DocumentKind::AccountCard:
    case DocumentKind::ProductCard:
    case DocumentKind::GoldCard:
    case DocumentKind::ItemCard:
        return true;
    default:
        return false;
    }
}

// Covers every enumerator; an int that names no kind, such as 7, falls through to the final false.
bool isOpenable(int kind)
{
    switch (DocumentKind(kind)) {
    case DocumentKind::GoldHandOut:
    case DocumentKind::StonesOut:
    case DocumentKind::Payment:
    case DocumentKind::Receipt:
    case DocumentKind::Invoice:
    case DocumentKind::WorkshopRecord:
    case DocumentKind::Merge:
    case DocumentKind::AccountCard:
    case DocumentKind::ProductCard:
    case DocumentKind::GoldCard:
    case DocumentKind::ItemCard:
    case DocumentKind::AccountStatement:
        return true;
    case DocumentKind::HandEntry:
        return false;
    }
    return false;
}

} // namespace

void SetDocumentOpener(Books &books, DocumentKind kind, DocumentOpener opener)
{
    auto &openers = books.extension<DocumentOpeners>().openers;
    if (opener)
        openers.insert(int(kind), std::move(opener));
    else
        openers.remove(int(kind));
}

bool HasDocumentOpener(Books &books, DocumentKind kind)
{
    return books.extension<DocumentOpeners>().openers.contains(int(kind));
}

bool OpenDocument(Books &books, int kind, const QVariant &key)
{
    if (!isOpenable(kind))
        return false;
    const DocumentOpener opener = books.extension<DocumentOpeners>().openers.value(kind);
    if (!opener)
        return false;
    const DocumentKind k = DocumentKind(kind);
    // Text kinds refuse an empty key, so a null QVariant opens nothing.
    if (takesText(k)) {
        const QString text = key.toString();
        if (text.isEmpty())
            return false;
        opener(text);
        return true;
    }
    bool ok = false;
    const int number = key.toInt(&ok);
    if (!ok)
        return false;
    if (k != DocumentKind::Merge) {
        opener(number);
        return true;
    }
    // Only merges read the database, so only they need open books; key 42 finds the FileMrge row
    // whose Seq is 42 through SeqIdx, and the opener gets that row's Num.
    if (!books.isOpen())
        return false;
    Cursor merges(books.db(), QStringLiteral("FileMrge"), QStringLiteral("SeqIdx"));
    if (!merges.open() || !merges.findKey({number}))
        return false;
    opener(merges.asInt(QStringLiteral("Num")));
    return true;
}

} // namespace orv
