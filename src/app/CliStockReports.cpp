/*
 * Runs the stock and final-account reports of `report FOLDER NAME`. cmdStockReport finds the
 * report in a static table and lets takeReportOutput remove --out and --lang. It sorts the
 * remaining options into flags and valued options by that report's lists. It then opens the books
 * read-only in the chosen language and hands the options to the report's run function. Each run
 * function parses its options into the report's criteria and asks for a refusal where one exists.
 * It then declares and fills the TNordaRep, which writeReportFile renders. Helpers return -1 to go
 * on or an exit code to stop, so calls are chained while the code stays below zero.
 */
#include "CliStockReports.h"

#include "CliIo.h"
#include "CliPost.h"
#include "CliReport.h"
#include "accounts/AccountSave.h"
#include "posting/PostingRecords.h"
#include "posting/StockRecords.h"
#include "reports/FinalAccounts.h"
#include "reports/ItemsInventory.h"
#include "reports/ProductSales.h"
#include "reports/NordaRep.h"
#include "reports/SalesReports.h"
#include "reports/StockLists.h"
#include "reports/StockReport.h"
#include "shell/Books.h"
#include "store/Cursor.h"

#include <QHash>
#include <functional>
#include <utility>

namespace orv::cli {

namespace {

// Shown after every usage error; it lists each report of this table with its options.
const char *const kUsage =
    "usage: orvanel-cli report FOLDER final-accounts [--section trading|profit-loss|balance-sheet|product-cost|opening]\n"
    "         [--level N] [--hide-partial] [--hide-closed] [--carat N] [--gold-price X] --out FILE\n"
    "       orvanel-cli report FOLDER stock [--to YYYY-MM-DD] [--carat N] [--gold-price X] [--currency N] --out FILE\n"
    "       orvanel-cli report FOLDER inventory [--items gold|diamond|product|under-construction] [--code CODE]\n"
    "         [--stores N[,N...]] [--check|--uncheck CAPTION[,CAPTION...]] [--from D] [--to D] [--currency N]\n"
    "         [--kind N] [--type SEQ] [--brand N] [--carat N] --out FILE\n"
    "       orvanel-cli report FOLDER product-sales [--from YYYY-MM-DD] [--to YYYY-MM-DD] [--supplier CODE]\n"
    "         [--weight FROM,TO] [--type SEQ] --out FILE\n"
    "       orvanel-cli report FOLDER gold-inventory [--type SEQ] --out FILE\n"
    "       orvanel-cli report FOLDER gold-list [--available-only] [--no-products] --out FILE\n"
    "       orvanel-cli report FOLDER items-list [--available-only] [--type SEQ] --out FILE\n"
    "       orvanel-cli report FOLDER gold-sales [--from D] [--to D] [--by-supplier] --out FILE\n"
    "       orvanel-cli report FOLDER customer-products [--customer CODE] [--from D --to D] --out FILE\n"
    "       orvanel-cli report FOLDER gold-buy [--from D] [--to D] --out FILE\n"
    "       (every report takes --out FILE.pdf|.xlsx|.csv and --lang en|ar)\n";

int usage(const QString &why)
{
    // Usage errors exit with 2, with the message followed by the full usage text.
    return fail(why + QLatin1Char('\n') + QString::fromLatin1(kUsage), 2);
}

// A report's options as the command line gave them: valued ones by name,
// flags by presence.
struct Given {
    QHash<QString, QString> values;
    QStringList flags;
    bool has(const char *flag) const { return flags.contains(QLatin1String(flag)); }
    bool contains(const char *name) const { return values.contains(QLatin1String(name)); }
    QString value(const char *name) const { return values.value(QLatin1String(name)); }
};

using Run = std::function<int(Books &, const Given &, TNordaRep *)>;

// A table row: the report's name as typed, the options that take a value, the options that stand
// alone, and the function that runs it.
struct StockReport {
    const char *name;
    QStringList valued;
    QStringList flags;
    Run run;
};

int number(const Given &g, const char *name, int low, int high, int *out)
{
    // An absent option gives -1 and leaves *out untouched, so the criteria's default stays. A
    // present one must parse as an int from low to high inclusive; e.g. --level 1001 is refused
    // with exit 2.
    if (!g.contains(name))
        return -1;
    bool ok = false;
    const int n = g.value(name).toInt(&ok);
    if (!ok || n < low || n > high)
        return usage(QStringLiteral("%1 is a whole number from %2 to %3").arg(QLatin1String(name)).arg(low).arg(high));
    *out = n;
    return -1;
}

int amount(const Given &g, const char *name, double *out)
{
    if (!g.contains(name))
        return -1;
    bool ok = false;
    const double x = g.value(name).toDouble(&ok);
    if (!ok)
        return usage(QStringLiteral("%1 is a number").arg(QLatin1String(name)));
    *out = x;
    return -1;
}

int date(const Given &g, const char *name, QDate *out)
{
    if (!g.contains(name))
        return -1;
    // The date reaches *out only through parseDate; a text that is not a date ends with usage.
    if (!parseDate(g.value(name), out))
        return usage(QStringLiteral("%1 %2 is not a date (YYYY-MM-DD)").arg(QLatin1String(name), g.value(name)));
    return -1;
}

int finalAccounts(Books &books, const Given &g, TNordaRep *rep)
{
    FinalAccountsCriteria c;
    FinalAccountsDefaults(books, &c);
    // --section maps by its position in this list onto FinalSection, with trading at 0.
    if (g.contains("--section")) {
        static const QStringList sections = {QStringLiteral("trading"), QStringLiteral("profit-loss"),
                                             QStringLiteral("balance-sheet"), QStringLiteral("product-cost"),
                                             QStringLiteral("opening")};
        const int i = int(sections.indexOf(g.value("--section")));
        if (i < 0)
            return usage(QStringLiteral("--section is one of %1").arg(sections.join(QLatin1Char('|'))));
        c.section = FinalSection(i);
    }
    int code = number(g, "--level", 0, 1000, &c.level);
    // --carat replaces the default gold price with the one FinalAccountsGoldPrice gives for that
    // carat. --gold-price is read afterwards, so giving both, e.g. --carat 21 --gold-price 300,
    // reports at 300.
    if (code < 0 && g.contains("--carat")) {
        code = number(g, "--carat", 0, 100, &c.carat);
        c.goldPrice = FinalAccountsGoldPrice(books, c.carat);
    }
    if (code < 0)
        code = amount(g, "--gold-price", &c.goldPrice);
    if (code >= 0)
        return code;
    // The flags hide rows, so the criteria's show values are their negations.
    c.partialAccounts = !g.has("--hide-partial");
    c.closedAccounts = !g.has("--hide-closed");
    DeclareFinalAccounts(books, c, rep);
    FillFinalAccounts(books, c, rep);
    return -1;
}

int stock(Books &books, const Given &g, TNordaRep *rep)
{
    StockReportCriteria c;
    StockReportDefaults(books, &c);
    // Uses the same carat and gold price order as finalAccounts; --currency takes 0 to 159.
    int code = date(g, "--to", &c.end);
    if (code < 0 && g.contains("--carat")) {
        code = number(g, "--carat", 0, 100, &c.carat);
        c.goldPrice = StockReportGoldPrice(books, c.carat);
    }
    if (code < 0)
        code = amount(g, "--gold-price", &c.goldPrice);
    if (code < 0)
        code = number(g, "--currency", 0, 159, &c.currency);
    if (code >= 0)
        return code;
    DeclareStockReport(books, c, rep);
    FillStockReport(books, c, rep);
    return -1;
}

// The item whose code is given, of the inventory's item type.
int itemByCode(Books &books, InventoryItems items, const QString &code, int *seq)
{
    // Indexed by InventoryItems in the order of inventory's --items list: gold, diamond, product,
    // under-construction. Both product kinds share FilePrd.
    static const char *tables[] = {"FileGld", "FileDmd", "FilePrd", "FilePrd"};
    Cursor c(books.db(), QLatin1String(tables[int(items)]), QStringLiteral("CodeIdx"));
    const bool products = items == InventoryItems::Product || items == InventoryItems::UnderConstruction;
    // Product codes are keyed with the under-construction state first, so --code finds a product
    // only in the kind --items chose. Other tables are keyed on the code alone.
    const QVariantList key = products ? QVariantList{items == InventoryItems::UnderConstruction, code} : QVariantList{code};
    if (!c.open() || !c.findKey(key))
        return fail(QStringLiteral("No item has the code %1").arg(code));
    *seq = c.asInt(QStringLiteral("Seq"));
    return -1;
}

int inventory(Books &books, const Given &g, TNordaRep *rep)
{
    InventoryCriteria c;
    if (g.contains("--items")) {
        static const QStringList items = {QStringLiteral("gold"), QStringLiteral("diamond"), QStringLiteral("product"),
                                          QStringLiteral("under-construction")};
        const int i = int(items.indexOf(g.value("--items")));
        if (i < 0)
            return usage(QStringLiteral("--items is one of %1").arg(items.join(QLatin1Char('|'))));
        c.items = InventoryItems(i);
    }
    // Read after --items whatever the command-line order, since all options were collected into
    // Given first.
    if (g.contains("--code"))
        if (const int code = itemByCode(books, c.items, g.value("--code"), &c.item); code >= 0)
            return code;
    // Stores are numbered from 1 to the count of store names. Giving --stores turns off all stores
    // and sets only those listed: e.g. 1,3 with four stores gives {true, false, true, false}.
    // Empty parts are skipped.
    if (g.contains("--stores")) {
        const int count = int(inventoryStoreNames(books).size());
        c.allStores = false;
        c.stores = QVector<bool>(count, false);
        for (const QString &n : g.value("--stores").split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            bool ok = false;
            const int store = n.toInt(&ok);
            if (!ok || store < 1 || store > count)
                return usage(QStringLiteral("--stores are store numbers from 1 to %1").arg(count));
            c.stores[store - 1] = true;
        }
    }
    // Each caption is looked up first among the report options, then among the prices. --check
    // sets it and --uncheck clears it. --check is applied first, so a caption given to both ends
    // cleared. An absent option splits to nothing.
    for (const auto &[flag, on] : {std::pair{"--check", true}, std::pair{"--uncheck", false}}) {
        for (const QString &caption : g.value(flag).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            const int option = int(inventoryOptionCaptions().indexOf(caption));
            const int price = int(inventoryPriceCaptions().indexOf(caption));
            if (option >= 0)
                c.options[size_t(option)] = on;
            else if (price >= 0)
                c.prices[size_t(price)] = on;
            else
                return usage(QStringLiteral("%1: no report option or price is called \"%2\"")
                                 .arg(QLatin1String(flag), caption));
        }
    }
    int code = date(g, "--from", &c.begin);
    if (code < 0)
        code = date(g, "--to", &c.end);
    if (code < 0)
        code = number(g, "--currency", 0, 159, &c.currency);
    if (code < 0)
        code = number(g, "--kind", 0, int(TProdKind::pkProduct), &c.kind);
    // --type takes a whole number from 0 up to 2^30.
    if (code < 0)
        code = number(g, "--type", 0, 1 << 30, &c.productClass);
    if (code < 0)
        code = number(g, "--brand", 0, 49, &c.watchBrand);
    if (code < 0)
        code = number(g, "--carat", 0, 100, &c.carat);
    if (code >= 0)
        return code;
    // InventoryRefusal judges the combined criteria; a non-empty text stops the report before
    // anything is declared.
    if (const QString refusal = InventoryRefusal(books, c); !refusal.isEmpty())
        return fail(refusal);
    DeclareInventory(books, c, rep);
    FillInventory(books, c, rep);
    return -1;
}

int accountByCode(Books &books, const QString &code, int *seq)
{
    // Resolves an account code to its Seq for --supplier and --customer; an unknown code fails
    // with its message.
    TAccRec acc;
    if (!FindAccountByCode(books, code, &acc))
        return fail(QStringLiteral("No account has the code %1").arg(code));
    *seq = acc.Seq;
    return -1;
}

int productSales(Books &books, const Given &g, TNordaRep *rep)
{
    ProductSalesCriteria c;
    ProductSalesDefaults(books, &c);
    int code = date(g, "--from", &c.begin);
    if (code < 0)
        code = date(g, "--to", &c.end);
    if (code < 0 && g.contains("--supplier"))
        code = accountByCode(books, g.value("--supplier"), &c.supplier);
    if (code < 0)
        code = number(g, "--type", 0, 1 << 30, &c.productClass);
    // --weight must be exactly two comma-separated numbers: e.g. 1.5,3 sets weightFrom 1.5 and
    // weightTo 3 and turns on byWeight. Anything else is a usage error.
    if (code < 0 && g.contains("--weight")) {
        const QStringList w = g.value("--weight").split(QLatin1Char(','));
        bool ok1 = false, ok2 = false;
        if (w.size() == 2) {
            c.weightFrom = w[0].toDouble(&ok1);
            c.weightTo = w[1].toDouble(&ok2);
        }
        if (!ok1 || !ok2)
            return usage(QStringLiteral("--weight is FROM,TO"));
        c.byWeight = true;
    }
    if (code >= 0)
        return code;
    if (const QString refusal = ProductSalesRefusal(books, c); !refusal.isEmpty())
        return fail(refusal);
    DeclareProductSales(books, c, rep);
    FillProductSales(books, c, rep);
    return -1;
}

int goldInventory(Books &books, const Given &g, TNordaRep *rep)
{
    GoldInventoryCriteria c;
    if (const int code = number(g, "--type", 0, 1 << 30, &c.productClass); code >= 0)
        return code;
    DeclareGoldInventory(books, c, rep);
    // Only this fill reports failure, and false becomes exit code 1.
    return FillGoldInventory(books, c, rep) ? -1 : 1;
}

StockListCriteria listCriteria(const Given &g)
{
    StockListCriteria c;
    // Both list flags remove rows: --available-only clears notAvailable and --no-products clears
    // showProducts.
    c.notAvailable = !g.has("--available-only");
    c.showProducts = !g.has("--no-products");
    return c;
}

int goldList(Books &books, const Given &g, TNordaRep *rep)
{
    DeclareGoldList(books, rep);
    FillGoldList(books, listCriteria(g), rep);
    return -1;
}

int itemsList(Books &books, const Given &g, TNordaRep *rep)
{
    StockListCriteria c = listCriteria(g);
    // Here --type sets the items' shape.
    if (const int code = number(g, "--type", 0, 1 << 30, &c.shape); code >= 0)
        return code;
    DeclareItemsList(books, rep);
    FillItemsList(books, c, rep);
    return -1;
}

int goldSales(Books &books, const Given &g, TNordaRep *rep)
{
    GoldSalesCriteria c;
    GoldSalesDefaults(books, &c);
    int code = date(g, "--from", &c.begin);
    if (code < 0)
        code = date(g, "--to", &c.end);
    if (code >= 0)
        return code;
    c.bySupplier = g.has("--by-supplier");
    if (const QString refusal = GoldSalesRefusal(books, c); !refusal.isEmpty())
        return fail(refusal);
    DeclareGoldSales(books, c, rep);
    FillGoldSales(books, c, rep);
    return -1;
}

int customerProducts(Books &books, const Given &g, TNordaRep *rep)
{
    CustomerProductsCriteria c;
    CustomerProductsDefaults(books, &c);
    int code = date(g, "--from", &c.begin);
    if (code < 0)
        code = date(g, "--to", &c.end);
    if (code < 0 && g.contains("--customer"))
        code = accountByCode(books, g.value("--customer"), &c.customer);
    if (code >= 0)
        return code;
    // dateCheck is on when either date was given; the date not given keeps its value from
    // CustomerProductsDefaults.
    c.dateCheck = g.contains("--from") || g.contains("--to");
    if (const QString refusal = CustomerProductsRefusal(books, c); !refusal.isEmpty())
        return fail(refusal);
    DeclareCustomerProducts(books, c, rep);
    FillCustomerProducts(books, c, rep);
    return -1;
}

int goldBuy(Books &books, const Given &g, TNordaRep *rep)
{
    GoldBuyCriteria c;
    GoldBuyDefaults(books, &c);
    int code = date(g, "--from", &c.begin);
    if (code < 0)
        code = date(g, "--to", &c.end);
    if (code >= 0)
        return code;
    if (const QString refusal = GoldBuyRefusal(books, c); !refusal.isEmpty())
        return fail(refusal);
    DeclareGoldBuy(books, c, rep);
    FillGoldBuy(books, c, rep);
    return -1;
}

const QVector<StockReport> &stockReports()
{
    // Built once. reportNamed returns pointers into this static vector, so they stay valid for the
    // rest of the run. Valued options take the next argument; flags take none.
    static const QVector<StockReport> reports = {
        {"final-accounts",
         {QStringLiteral("--section"), QStringLiteral("--level"), QStringLiteral("--carat"),
          QStringLiteral("--gold-price")},
         {QStringLiteral("--hide-partial"), QStringLiteral("--hide-closed")},
         finalAccounts},
        {"stock",
         {QStringLiteral("--to"), QStringLiteral("--carat"), QStringLiteral("--gold-price"),
          QStringLiteral("--currency")},
         {},
         stock},
        {"inventory",
         {QStringLiteral("--items"), QStringLiteral("--code"), QStringLiteral("--stores"), QStringLiteral("--check"),
          QStringLiteral("--uncheck"), QStringLiteral("--from"), QStringLiteral("--to"), QStringLiteral("--currency"),
          QStringLiteral("--kind"), QStringLiteral("--type"), QStringLiteral("--brand"), QStringLiteral("--carat")},
         {},
         inventory},
        {"product-sales",
         {QStringLiteral("--from"), QStringLiteral("--to"), QStringLiteral("--supplier"), QStringLiteral("--weight"),
          QStringLiteral("--type")},
         {},
         productSales},
        {"gold-sales", {QStringLiteral("--from"), QStringLiteral("--to")}, {QStringLiteral("--by-supplier")}, goldSales},
        {"customer-products",
         {QStringLiteral("--customer"), QStringLiteral("--from"), QStringLiteral("--to")},
         {},
         customerProducts},
        {"gold-buy", {QStringLiteral("--from"), QStringLiteral("--to")}, {}, goldBuy},
        {"gold-inventory", {QStringLiteral("--type")}, {}, goldInventory},
        {"gold-list", {}, {QStringLiteral("--available-only"), QStringLiteral("--no-products")}, goldList},
        {"items-list", {QStringLiteral("--type")}, {QStringLiteral("--available-only")}, itemsList},
    };
    return reports;
}

const StockReport *reportNamed(const QString &name)
{
    for (const StockReport &r : stockReports())
        if (name == QLatin1String(r.name))
            return &r;
    return nullptr;
}

} // namespace

bool isStockReport(const QString &name)
{
    return reportNamed(name) != nullptr;
}

int cmdStockReport(const QStringList &args)
{
    // args[0] is FOLDER and args[1] the report name; an unknown name is a usage error before the
    // output options are read.
    const StockReport *report = reportNamed(args.value(1));
    if (!report)
        return usage(QStringLiteral("Unknown report %1").arg(args.value(1)));
    QStringList rest = args;
    ReportOutput output;
    // Stock reports write CSV as a plain table.
    output.plainCsv = true;
    if (const int code = takeReportOutput(&rest, &output, kUsage); code >= 0)
        return code;
    Given given;
    // Options start after FOLDER and the report name. A valued option takes the next argument, so
    // one given last is refused as incomplete. A repeated valued option keeps its last value.
    for (qsizetype i = 2; i < rest.size(); ++i) {
        const QString &a = rest[i];
        if (report->flags.contains(a)) {
            given.flags << a;
        } else if (report->valued.contains(a) && i + 1 < rest.size()) {
            given.values.insert(a, rest[++i]);
        } else {
            return usage(QStringLiteral("Unknown or incomplete option %1").arg(a));
        }
    }

    ReportSession session(output.language);
    Books &books = *session.books;
    QString error;
    // The books open read-only from the folder named in args.
    if (!openBooks(books, args[0], OpenMode::ReadOnly, &error))
        return fail(error);
    TNordaRep rep;
    rep.Arabic = output.language == Books::Language::Arabic;
    // -1 means the report was declared and filled; any other code is returned without writing the
    // file.
    if (const int code = report->run(books, given, &rep); code >= 0)
        return code;
    return writeReportFile(books, rep, output);
}

} // namespace orv::cli
