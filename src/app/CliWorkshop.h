#pragma once

#include <QJsonObject>
#include <QString>

namespace orv {
class Books;
}

namespace orv::cli {

// The workshop documents of "orvanel-cli post": "make" (a piece under
// construction, members named as the product record and its GH* fields;
// "post": true also posts a gold piece), "stones-out" (the product's Code
// and "stones" lines as TProdDmdRec; "post": true posts the piece),
// "change" (members as the FileSCh record, AType 0..4) and "merge"
// (members as FileMrge). A record of that number (a piece of that code) is
// modified; otherwise one is added. "answers" answer the save's questions.
bool isWorkshopDocument(const QString &document);
int postWorkshopDocument(Books &books, const QJsonObject &doc);
// orvanel-cli delete FOLDER make CODE|SEQ, change SEQ, merge SEQ
bool isWorkshopDeletion(const QString &what);
int deleteWorkshopDocument(Books &books, const QString &what, const QString &id);

} // namespace orv::cli
