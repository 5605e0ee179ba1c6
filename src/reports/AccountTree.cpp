/*
 * Loads every row of the FileAcc table into a map keyed by Seq, reading rows ordered by Father
 * then Code and noting each account whose Father is 0 as a root. Main accounts also get their list
 * of sub-account numbers decoded from the Subs column. find looks an account up by Seq, and
 * ancestors counts the fathers above an account.
 */
#include "AccountTree.h"

#include "shell/Books.h"
#include "store/Codecs.h"
#include "store/Database.h"

#include <QSet>
#include <QSqlQuery>
#include <algorithm>

namespace orv {

AccountTree::AccountTree(Books &books)
{
    Database &db = books.db();
    // The order of these names sets the q.value indices below, so subCountAt must stay the index
    // of "SubCount", and the trimmed Subs column follows at subCountAt + 1.
    static const char *fields[] = {"Seq",       "Code",      "Num",       "Kind",         "Father",
                                   "Name",      "Name2",     "Cur",       "bbCash",       "cbCash",
                                   "cbCurCash", "CashTotDe", "CashTotCr", "bbGold",       "cbGold",
                                   "GoldCashOpen", "GoldCashBalance", "Private", "PostTo", "SubCount"};
    constexpr int subCountAt = 19;
    QStringList cols;
    for (const char *f : fields)
        cols << db.quote(QLatin1String(f));
    // Only the slots in use travel: a whole Subs block is 2,000 bytes.
    cols << QStringLiteral("substr(%1, 1, %2 * 2)")
                .arg(db.quote(QStringLiteral("Subs")), db.quote(QStringLiteral("SubCount")));
    QSqlQuery q(db.sql());
    q.setForwardOnly(true);
    // If the query fails, the tree is left empty.
    if (!q.exec(QStringLiteral("SELECT %1 FROM %2 ORDER BY %3, %4")
                    .arg(cols.join(QStringLiteral(", ")), db.quote(QStringLiteral("FileAcc")),
                         db.quote(QStringLiteral("Father")), db.quote(QStringLiteral("Code")))))
        return;
    while (q.next()) {
        TAccRec a;
        a.Seq = q.value(0).toInt();
        a.Code = q.value(1).toString();
        a.Num = q.value(2).toInt();
        a.Kind = q.value(3).toInt();
        a.Father = q.value(4).toInt();
        a.Name = q.value(5).toString();
        a.Name2 = q.value(6).toString();
        a.Cur = q.value(7).toInt();
        a.bbCash = q.value(8).toDouble();
        a.cbCash = q.value(9).toDouble();
        a.cbCurCash = q.value(10).toDouble();
        a.CashTotDe = q.value(11).toDouble();
        a.CashTotCr = q.value(12).toDouble();
        a.bbGold = q.value(13).toDouble();
        a.cbGold = q.value(14).toDouble();
        a.GoldCashOpen = q.value(15).toDouble();
        a.GoldCashBalance = q.value(16).toDouble();
        a.Private = q.value(17).toInt();
        a.PostTo = q.value(18).toInt();
        // Clamping keeps SubCount in the range 0 to kMaxSubs, so the Subs indexing below stays in
        // range.
        a.SubCount = std::clamp(q.value(subCountAt).toInt(), 0, kMaxSubs);
        if (a.isMain()) {
            const QByteArray subs = q.value(subCountAt + 1).toByteArray();
            // Stops at whichever is shorter, SubCount or the whole 2-byte slots present: SubCount
            // 3 with 5 bytes reads 2 slots.
            for (int i = 0; i < a.SubCount && (i + 1) * 2 <= subs.size(); ++i)
                a.Subs[size_t(i)] = readUInt16(subs, i * 2);
        }
        // Because rows arrive sorted, the roots end up in Code order.
        if (a.Father == 0)
            m_roots << a.Seq;
        m_accounts.insert(a.Seq, std::move(a));
    }
}

const TAccRec *AccountTree::find(int seq) const
{
    auto it = m_accounts.constFind(seq);
    return it == m_accounts.cend() ? nullptr : &*it;
}

int AccountTree::ancestors(const TAccRec &a) const
{
    int n = 0;
    // The seen set stops the count at a repeated father, so a Father cycle cannot loop forever.
    QSet<int> seen{a.Seq};
    for (int f = a.Father; f != 0 && !seen.contains(f); ++n) {
        seen.insert(f);
        const TAccRec *father = find(f);
        // A father missing from the table still counts as one level. For A→B→C with C missing, the
        // count is 2.
        if (!father)
            return n + 1;
        f = father->Father;
    }
    return n;
}

} // namespace orv
