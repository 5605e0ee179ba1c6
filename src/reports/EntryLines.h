#pragma once

#include "posting/PostingRecords.h"

#include <QHash>
#include <QString>
#include <QVariantList>
#include <functional>

namespace orv {

class Books;

// Journal lines read for reports: one streamed query, the lines in the
// order asked, with no other query while they come (a PostgreSQL
// connection carries one result at a time), so the caller must have read
// what it looks up before.
// `where` is an SQL condition on quoted FileEnt fields with ? placeholders
// for `binds`; `orderBy` the quoted field list. f returns false to stop.
// With lookups, f may read other tables: on PostgreSQL the result then
// arrives whole first (SQLite streams either way).
bool streamEntryLines(Books &books, const QString &where, const QVariantList &binds, const QString &orderBy,
                      const std::function<bool(const TEntryRec &)> &f, bool lookups = false);
// The lines in one query, whole: `where` and `orderBy` as above.
QVector<TEntryRec> readEntryLines(Books &books, const QString &where, const QVariantList &binds,
                                  const QString &orderBy);
// Quoted FileEnt field names joined by ", " (for WHERE and ORDER BY).
QString entryFields(Books &books, const QStringList &names);

// Every account's display text, read in one query: code (or number) and
// name, as the reports show an account. Each text is made once.
class AccountTexts {
public:
    explicit AccountTexts(Books &books);
    // "Unknown" for an account that is not there; empty for 0.
    QString text(int seq, bool byNumber = false) const;
    const TAccRec *find(int seq) const;

private:
    QHash<int, TAccRec> m_accounts;
    mutable QHash<qint64, QString> m_texts;
    QString m_unknown;
};

} // namespace orv
