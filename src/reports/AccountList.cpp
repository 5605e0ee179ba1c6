/*
 * Builds the account list report. DeclareAccountList sets seven columns and titles, naming the
 * chosen account when it can be read. FillAccountList reads FileAcc through TypeIdx, limited to
 * the type, when a type is chosen. Otherwise it reads through FatherIdx, limited to the chosen
 * account when there is one. It lists each visible partial account that passes the size and father
 * filters, with its cash balance, its gold balance scaled by the work default carat's factor, and
 * its type, phone and fax.
 */
#include "AccountList.h"

#include "NordaRep.h"
#include "ReportText.h"
#include "accounts/Inquiry.h"
#include "posting/AccountBalances.h"
#include "posting/Numbers.h"
#include "shell/Books.h"
#include "store/Cursor.h"

namespace orv {

namespace {
QString nameOf(const TAccRec &a)
{
    return a.Name.isEmpty() ? a.Name2 : a.Name;
}
} // namespace

void DeclareAccountList(Books &books, const AccountListCriteria &c, TNordaRep *rep)
{
    rep->setColCount(7);
    rep->SetColTitles({QStringLiteral("Code"), QStringLiteral("Name"), QStringLiteral("Cash Balance"),
                       QStringLiteral("Gold Balance"), QStringLiteral("Type"), QStringLiteral("Tel"),
                       QStringLiteral("Fax")});
    rep->SetColWidths({25, 50, 25, 25, 25, 25, 25});
    rep->SetColKinds({0, 0, 2, 2, 0, 0, 0});
    rep->SetColVisible(QVector<bool>(7, true));
    rep->SetColAligns({0, 0, 1, 1, 0, 0, 0});
    rep->PrepareColumns();
    rep->AddTitle(books.tr(QStringLiteral("Account List")));
    TAccRec acc;
    if (c.account != 0 && ReadAccount(books, c.account, &acc))
        rep->AddTitle(books.tr(QStringLiteral("Account :")) + QLatin1Char(' ') + acc.Code + QStringLiteral("  ") +
                      nameOf(acc));
}

void FillAccountList(Books &books, const AccountListCriteria &c, TNordaRep *rep)
{
    rep->ClearLines();
    const bool byType = c.type != kAllAccountTypes;
    Cursor cur(books.db(), QStringLiteral("FileAcc"), byType ? QStringLiteral("TypeIdx") : QStringLiteral("FatherIdx"));
    bool ok = cur.open();
    // With a type chosen, the index range is the type, so the chosen account is enforced only by
    // the father test in the loop.
    if (ok && c.account != 0 && !byType)
        ok = cur.setRange({c.account}, {c.account});
    else if (ok && byType)
        ok = cur.setRange({c.type}, {c.type});
    const int decimals = CurrencyDecimals(books, 0);
    // Factor of the work default carat, used with SafeDivide to scale each gold balance to that
    // carat, shown with 2 decimals.
    const double factor = CaratFactor(books, books.settings().workDefCarat());
    const QStringList types = accountTypeNames();
    // The walk ends at the end of the range, at eof, or when the user stops the report.
    for (bool on = ok && cur.first(); on && !cur.eof() && !rep->Stopped(); on = cur.next()) {
        const TAccRec a = accountFromCursor(cur);
        // Main accounts are never listed; a size of 0 matches any size.
        if (a.isMain() || (c.size != 0 && a.Size != c.size) || (c.account != 0 && a.Father != c.account) ||
            !canSeeAccount(books, a))
            continue;
        const QStringList f{a.Code,
                            nameOf(a),
                            reportMoney(a.cbCash, decimals),
                            reportMoney(SafeDivide(factor, a.cbGold), 2),
                            books.tr(types.value(a.Type)),
                            a.Tel,
                            a.Fax};
        rep->AddLine(reportRow(f), lkOrdinary, 0, 1);
        if (rep->lineCount() % 500 == 0)
            rep->flushLines();
    }
    rep->flushLines();
}

} // namespace orv
