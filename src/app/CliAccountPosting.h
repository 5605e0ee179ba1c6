#pragma once

#include <QJsonObject>

namespace orv {
class Books;
}

namespace orv::cli {

// {"document":"account-posting", ...}: the "Account Posting" window's fields.
int postAccountPosting(Books &books, const QJsonObject &doc);
// {"document":"revaluation", ...}: the "Exchange Rates Entry" window's fields.
int postRevaluation(Books &books, const QJsonObject &doc);

} // namespace orv::cli
