/*
 * Builds the chart of accounts as a flat list in display order, each node carrying its depth.
 * Every account is read once through the number index into a hash, and main accounts without a
 * father are noted as roots. The build is refused when a root lists itself as a child. Each root's
 * children are then walked depth first, appending one node per account with its text and picture.
 * Private accounts are skipped, together with everything under them, unless the user holds the
 * Private right.
 */
#include "Chart.h"

#include "posting/PostingRecords.h"
#include "shell/Books.h"
#include "shell/Rights.h"
#include "store/Cursor.h"
#include "store/Prompt.h"

#include <QHash>
#include <QSet>
#include <functional>

namespace orv {

namespace {

QString nodeText(const TAccRec &a)
{
    return a.Code + QStringLiteral("  ") + (a.Name.isEmpty() ? a.Name2 : a.Name);
}

ChartPicture pictureOf(const TAccRec &a)
{
    if (a.isMain())
        return ChartPicture::Main;
    if (a.cbCash > 0)
        return ChartPicture::Debit;
    if (a.cbCash < 0)
        return ChartPicture::Credit;
    // A partial account with a zero cash balance is Unused when its two cash totals sum to zero,
    // and Nil otherwise.
    return a.CashTotCr + a.CashTotDe == 0 ? ChartPicture::Unused : ChartPicture::Nil;
}

} // namespace

bool ReadChartOfAccounts(Books &books, QVector<ChartNode> *out)
{
    out->clear();
    if (!books.isOpen())
        return false;
    // One ordered read of the accounts; the tree is then built in memory.
    QHash<int, TAccRec> accounts;
    QVector<int> tops;
    Cursor c(books.db(), QStringLiteral("FileAcc"), QStringLiteral("NumIdx"));
    for (bool on = c.open() && c.first(); on && !c.eof(); on = c.next()) {
        TAccRec a = accountFromCursor(c);
        if (a.isMain() && a.Father == 0)
            tops << a.Seq;
        accounts.insert(a.Seq, std::move(a));
    }

    for (int top : std::as_const(tops)) {
        const TAccRec &a = accounts[top];
        // Only a top account naming its own number is caught here; deeper loops are stopped by the
        // placed set during the walk.
        if (a.children().contains(a.Seq)) {
            books.prompt().error(a.Name);
            QString text = books.tr(QStringLiteral("#Please check chart of account"));
            // A leading '#' that is still present in the returned text is removed before the
            // message is shown.
            if (text.startsWith(QLatin1Char('#')))
                text.remove(0, 1);
            books.prompt().error(text);
            return false;
        }
    }

    const bool seesPrivate = books.hasRight(right::Private);
    QSet<int> placed;
    const auto add = [&](const TAccRec &a, int depth) {
        placed.insert(a.Seq);
        out->append({a.Seq, depth, nodeText(a), a.isMain(), pictureOf(a)});
    };
    std::function<void(const TAccRec &, int)> addChildren = [&](const TAccRec &acc, int depth) {
        for (int child : acc.children()) {
            // A longer loop in the father lists cannot hang the build.
            if (placed.contains(child) || !accounts.contains(child))
                continue;
            const TAccRec &ch = accounts[child];
            if (ch.Private == 1 && !seesPrivate)
                continue;
            add(ch, depth);
            addChildren(ch, depth + 1);
        }
    };
    for (int top : std::as_const(tops)) {
        const TAccRec &a = accounts[top];
        if (a.Private == 1 && !seesPrivate)
            continue;
        add(a, 0);
        addChildren(a, 1);
    }
    return true;
}

} // namespace orv
