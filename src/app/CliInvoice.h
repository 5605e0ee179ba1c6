#pragma once

#include <QJsonObject>
#include <QString>

namespace orv {
class Books;
}

namespace orv::cli {

// "invoice" and "payment" documents of orvanel-cli post, on open books. The
// document's "answers" list answers the questions the save asks, in order;
// a question with no answer left refuses the save with its text.
int postInvoice(Books &books, const QJsonObject &doc);
int postPayment(Books &books, const QJsonObject &doc);
// orvanel-cli delete FOLDER invoice|payment SEQ
int deleteInvoiceOrPayment(Books &books, const QString &what, const QString &seqText);

} // namespace orv::cli
