/*
 * Reads journal lines from the FileEnt table for reports, and caches how accounts are displayed.
 * streamEntryLines takes one of two read paths. When no lookups are needed or the backend is
 * SQLite, it scans records through scanRecords; otherwise it runs a prepared QSqlQuery and fills
 * each TEntryRec by column index. readEntryLines gathers the streamed lines into a vector.
 * AccountTexts loads every FileAcc row in its constructor and builds each display text on first
 * request, caching it per account and numbering mode.
 */
#include "EntryLines.h"

#include "accounts/Inquiry.h"
#include "shell/Books.h"
#include "store/Database.h"
#include "store/RecordBinding.h"

#include <QSqlQuery>

namespace orv {

bool streamEntryLines(Books &books, const QString &where, const QVariantList &binds, const QString &orderBy,
                      const std::function<bool(const TEntryRec &)> &f, bool lookups)
{
    // The QSqlQuery path reads columns back by position in this order, so value(0) is EntryNum and
    // value(16) is Seq. Adding or moving a name means renumbering those reads.
    static const QStringList fields = {
        QStringLiteral("EntryNum"), QStringLiteral("Date"),        QStringLiteral("Amount"),
        QStringLiteral("Debit"),    QStringLiteral("Account"),     QStringLiteral("Tow"),
        QStringLiteral("Description"), QStringLiteral("Remarks"),  QStringLiteral("Voucher"),
        QStringLiteral("Currency"), QStringLiteral("Rate"),        QStringLiteral("MoveEntry"),
        QStringLiteral("MoveType"), QStringLiteral("MoveSeq"),     QStringLiteral("MoveCarat"),
        QStringLiteral("Simple"),   QStringLiteral("Seq")};
    Database &db = books.db();
    if (!lookups || db.backend() == Backend::SQLite) {
        // Streamed through the database's own library: SQLite lets other
        // statements run between the rows.
        ScanQuery q;
        q.table = QStringLiteral("FileEnt");
        q.fields = fields;
        q.where = where;
        q.binds = binds;
        q.orderBy = orderBy;
        QString error;
        const bool read = scanRecords<TEntryRec>(db, bindingOf<TEntryRec>(), q, TEntryRec(), f, &error);
        if (!error.isEmpty())
            qWarning("Cannot read the entry lines: %s", qPrintable(error));
        // A failed scan still counts as success when no error text came back, so only a reported
        // error makes the result false.
        return read || error.isEmpty();
    }
    // The server carries one result at a time: the lines arrive whole, so
    // that f may read other tables.
    QStringList cols;
    for (const QString &name : fields)
        cols << db.quote(name);
    QSqlQuery q(db.sql());
    // where and orderBy are pasted in as given, so the caller must quote field names itself (see
    // entryFields). The values are bound positionally in list order. A failed prepare or exec
    // returns false before any line reaches f.
    if (!q.prepare(QStringLiteral("SELECT %1 FROM %2 WHERE %3 ORDER BY %4")
                       .arg(cols.join(QStringLiteral(", ")), db.quote(QStringLiteral("FileEnt")), where, orderBy)))
        return false;
    for (const QVariant &b : binds)
        q.addBindValue(b);
    if (!q.exec())
        return false;
    // One record is reused for every row and handed to f by const reference, so a callback that
    // keeps lines must copy them.
    TEntryRec line;
    while (q.next()) {
        line.EntryNum = q.value(0).toInt();
        line.Date = q.value(1).toDouble();
        line.Amount = q.value(2).toDouble();
        line.Debit = q.value(3).toBool();
        line.Account = q.value(4).toInt();
        line.Tow = q.value(5).toInt();
        line.Description = q.value(6).toString();
        line.Remarks = q.value(7).toString();
        line.Voucher = q.value(8).toString();
        line.Currency = q.value(9).toInt();
        line.Rate = q.value(10).toDouble();
        line.MoveEntry = q.value(11).toBool();
        line.MoveType = q.value(12).toInt();
        line.MoveSeq = q.value(13).toInt();
        line.MoveCarat = q.value(14).toDouble();
        line.Simple = q.value(15).toBool();
        line.Seq = q.value(16).toInt();
        if (!f(line))
            break;
    }
    return true;
}

QVector<TEntryRec> readEntryLines(Books &books, const QString &where, const QVariantList &binds,
                                  const QString &orderBy)
{
    QVector<TEntryRec> lines;
    // lookups stays false, so this always takes the scan path. The stream's result is dropped, so
    // a failed read yields whatever lines arrived, possibly none.
    streamEntryLines(books, where, binds, orderBy, [&](const TEntryRec &l) {
        lines << l;
        return true;
    });
    return lines;
}

QString entryFields(Books &books, const QStringList &names)
{
    QStringList quoted;
    for (const QString &n : names)
        quoted << books.db().quote(n);
    return quoted.join(QStringLiteral(", "));
}

AccountTexts::AccountTexts(Books &books)
    : m_unknown(books.tr(QStringLiteral("Unknown")))
{
    Database &db = books.db();
    QSqlQuery q(db.sql());
    q.setForwardOnly(true);
    const QString sql = QStringLiteral("SELECT %1, %2, %3, %4, %5, %6, %7, %8, %9 FROM %10")
                            .arg(db.quote(QStringLiteral("Seq")), db.quote(QStringLiteral("Code")),
                                 db.quote(QStringLiteral("Num")), db.quote(QStringLiteral("Name")),
                                 db.quote(QStringLiteral("Name2")), db.quote(QStringLiteral("Type")),
                                 db.quote(QStringLiteral("Private")), db.quote(QStringLiteral("Cur")),
                                 db.quote(QStringLiteral("Kind")), db.quote(QStringLiteral("FileAcc")));
    // On a failed query the map stays empty, and every nonzero seq then reads as the unknown text.
    if (!q.exec(sql))
        return;
    while (q.next()) {
        TAccRec a;
        a.Seq = q.value(0).toInt();
        a.Code = q.value(1).toString();
        a.Num = q.value(2).toInt();
        a.Name = q.value(3).toString();
        a.Name2 = q.value(4).toString();
        a.Type = q.value(5).toInt();
        a.Private = q.value(6).toInt();
        a.Cur = q.value(7).toInt();
        a.Kind = q.value(8).toInt();
        m_accounts.insert(a.Seq, a);
    }
}

QString AccountTexts::text(int seq, bool byNumber) const
{
    if (seq == 0)
        return QString();
    // Both numbering modes share one cache: the seq is shifted left one bit and the low bit holds
    // byNumber. For example, seq 7 uses key 14 by code and key 15 by number.
    const qint64 key = (qint64(seq) << 1) | (byNumber ? 1 : 0);
    auto it = m_texts.constFind(key);
    if (it != m_texts.cend())
        return *it;
    const TAccRec *a = find(seq);
    // The unknown text is cached too, so a missing account is searched in m_accounts only once per
    // mode.
    return *m_texts.insert(key, a ? accountDisplayText(*a, true, byNumber) : m_unknown);
}

const TAccRec *AccountTexts::find(int seq) const
{
    auto it = m_accounts.constFind(seq);
    return it == m_accounts.cend() ? nullptr : &*it;
}

} // namespace orv
