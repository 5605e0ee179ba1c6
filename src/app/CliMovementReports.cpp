/*
 * Defines the movement and list reports that the report command can run by name. Each report
 * function follows one pattern: fill the criteria with their defaults, override them from the
 * parsed options, ask for a refusal, then declare and fill the report. Every step returns -1 to go
 * on, or an exit code of 0 or above that the caller returns at once. movementReports pairs each
 * name with its option names and its function.
 */
#include "CliIo.h"
#include "CliReport.h"
#include "accounts/AccountSave.h"
#include "accounts/Inquiry.h"
#include "reports/ItemMovement.h"
#include "reports/NordaRep.h"
#include "reports/ProductMovement.h"
#include "reports/WorkshopReports.h"
#include "shell/Books.h"

namespace orv::cli {

namespace {

// The item of --code, as the item editor of its kind finds it.
int itemOption(Books &books, const QHash<QString, QString> &values, TProdEditType type, bool required, int *seq)
{
    // Without --code, -1 lets the report run over all items, unless the code is required; a
    // missing required code exits with 2.
    const QString code = values.value(QStringLiteral("--code"));
    if (code.isEmpty()) {
        if (required)
            return fail(QStringLiteral("--code is required"), 2);
        return -1;
    }
    ItemRef item;
    int package = 0;
    // A code that is not found, and an item whose UndCons is set, are both refused. The message
    // names the kind: gold item, item or product.
    if (lookupItemText(books, type, code, &item, &package) != ItemLookup::Found || item.UndCons)
        return fail(QStringLiteral("No %1 has the code %2")
                        .arg(type == TProdEditType::petGold      ? QStringLiteral("gold item")
                             : type == TProdEditType::petDiamond ? QStringLiteral("item")
                                                                 : QStringLiteral("product"),
                             code));
    *seq = item.Seq;
    return -1;
}

// --from and --to, each optional, over the books' dates.
int dates(const QHash<QString, QString> &values, QDate *from, QDate *to)
{
    // Each date stays as the defaults set it when its option is missing.
    if (const int code = reportDateOption(values, QStringLiteral("--from"), from); code >= 0)
        return code;
    if (const int code = reportDateOption(values, QStringLiteral("--to"), to); code >= 0)
        return code;
    return -1;
}

int itemMovement(Books &books, const QHash<QString, QString> &values, TNordaRep *rep, bool gold)
{
    ItemMovementCriteria c;
    c.gold = gold;
    // The defaults are set before the options, so each option given overrides one default.
    ItemMovementDefaults(books, &c);
    if (const int code = itemOption(books, values, gold ? TProdEditType::petGold : TProdEditType::petDiamond, true,
                                    &c.item);
        code >= 0)
        return code;
    if (const int code = dates(values, &c.begin, &c.end); code >= 0)
        return code;
    if (const int code = reportAccountOption(books, values, &c.account); code >= 0)
        return code;
    // A non-empty refusal text from the report's own checks stops it before anything is declared.
    if (const QString refusal = ItemMovementRefusal(books, c); !refusal.isEmpty())
        return fail(refusal);
    // The columns are declared before the rows are filled into the same report.
    DeclareItemMovement(books, c, rep);
    FillItemMovement(books, c, rep);
    return -1;
}

int productMovement(Books &books, const QHash<QString, QString> &values, TNordaRep *rep)
{
    ProductMovementCriteria c;
    ProductMovementDefaults(books, &c);
    // Here --code is optional: without it the product stays as the defaults set it.
    if (const int code = itemOption(books, values, TProdEditType::petProduct, false, &c.product); code >= 0)
        return code;
    if (const int code = dates(values, &c.begin, &c.end); code >= 0)
        return code;
    if (const int code = reportAccountOption(books, values, &c.account); code >= 0)
        return code;
    if (const QString refusal = ProductMovementRefusal(books, c); !refusal.isEmpty())
        return fail(refusal);
    DeclareProductMovement(books, c, rep);
    FillProductMovement(books, c, rep);
    return -1;
}

int newItems(Books &books, const QHash<QString, QString> &values, TNordaRep *rep)
{
    NewItemsCriteria c;
    NewItemsDefaults(books, &c);
    if (const int code = dates(values, &c.begin, &c.end); code >= 0)
        return code;
    // The worker is read from --worker through the same account option used for --account.
    if (const int code = reportAccountOption(books, values, &c.worker, QStringLiteral("--worker")); code >= 0)
        return code;
    if (const QString refusal = NewItemsRefusal(books, c); !refusal.isEmpty())
        return fail(refusal);
    DeclareNewItems(books, c, rep);
    FillNewItems(books, c, rep);
    return -1;
}

int stonesSet(Books &books, const QHash<QString, QString> &values, TNordaRep *rep)
{
    StonesReportCriteria c;
    StonesReportDefaults(books, &c);
    if (const int code = dates(values, &c.begin, &c.end); code >= 0)
        return code;
    // The setter comes from --setter the same way.
    if (const int code = reportAccountOption(books, values, &c.setter, QStringLiteral("--setter")); code >= 0)
        return code;
    if (const QString refusal = StonesReportRefusal(books, c); !refusal.isEmpty())
        return fail(refusal);
    DeclareStonesReport(books, c, rep);
    FillStonesReport(books, c, rep);
    return -1;
}

int products(Books &books, const QHash<QString, QString> &values, TNordaRep *rep)
{
    // This report has no defaults call and no dates; its criteria start as constructed.
    ProductListCriteria c;
    if (const int code = reportAccountOption(books, values, &c.supplier, QStringLiteral("--supplier")); code >= 0)
        return code;
    // Only the exact value "yes" sets the flag; any other value leaves it off.
    if (values.value(QStringLiteral("--not-available")) == QLatin1String("yes"))
        c.notAvailable = true;
    DeclareProductList(books, c, rep);
    FillProductList(books, c, rep);
    return -1;
}

} // namespace

const QVector<NamedReport> &movementReports()
{
    // These locals are used only the first time, when the static table is built.
    const QString code = QStringLiteral("--code"), from = QStringLiteral("--from"), to = QStringLiteral("--to"),
                  account = QStringLiteral("--account");
    // Gold and item movement share itemMovement and differ only in the gold flag, which also sets
    // the kind of item --code looks up.
    static const QVector<NamedReport> reports = {
        {"product-movement", {code, from, to, account}, productMovement},
        {"gold-movement", {code, from, to, account},
         [](Books &b, const QHash<QString, QString> &v, TNordaRep *r) { return itemMovement(b, v, r, true); }},
        {"item-movement", {code, from, to, account},
         [](Books &b, const QHash<QString, QString> &v, TNordaRep *r) { return itemMovement(b, v, r, false); }},
        {"new-items", {from, to, QStringLiteral("--worker")}, newItems},
        {"stones-set", {from, to, QStringLiteral("--setter")}, stonesSet},
        {"products", {QStringLiteral("--supplier"), QStringLiteral("--not-available")}, products},
    };
    return reports;
}

} // namespace orv::cli
