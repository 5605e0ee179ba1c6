#pragma once

#include "store/Codecs.h"

#include <QString>
#include <QVector>

namespace orv {

class Books;

// ---- rights -------------------------------------------------------------

namespace right {
// Rights other code names directly; the full list is securityGroups().
constexpr int Entry = 0;
constexpr int Payment = 6;
constexpr int AccountCard = 12;
constexpr int StatementOfAccount = 19;
constexpr int NewInvoice = 24;
constexpr int PrintInvoice = 28;
constexpr int InvoicesList = 29;
constexpr int ProductCard = 68;
constexpr int GoldCard = 79;
constexpr int DiamondCard = 86;
constexpr int Constants = 98;
constexpr int Users = 99;
constexpr int Backup = 103;
constexpr int Restore = 104;
constexpr int CloseFiles = 106;
constexpr int CheckUpdate = 107;
constexpr int CashBox = 108;
constexpr int HideDiamondsOnInvoice = 113;
constexpr int HideCostOnProductCard = 114;
constexpr int HideDiamondsCostOnProductCard = 115;
constexpr int HideWholePriceOnProductCard = 116;
constexpr int HideCostPageOnProductCard = 129;
constexpr int Private = 130;
// Operation rights follow an item right v: v+1 Add, v+2 Modify, v+3 Delete.
constexpr int addOf(int item) { return item + 1; }
constexpr int modifyOf(int item) { return item + 2; }
constexpr int deleteOf(int item) { return item + 3; }
} // namespace right

// granted(i): false outside 0..999.
bool granted(const Permissions &rights, int right);
Permissions fullPermissions();
Permissions noPermissions();

// The refusal of an operation whose right is missing.
constexpr const char *kNoPermissionText = "You don't have permission to do this operation.";
// When the user holds `right`, true; else shows kNoPermissionText (error)
// through the books' prompt and returns false.
bool requireRight(Books &books, int right);

// ---- the "Security" window's groups ---------------------------------------

struct RightItem {
    QString caption; // English source text
    int right = -1;
    bool hasOperations = false; // Add, Modify, Delete at right+1..right+3
};

struct RightGroup {
    QString caption;
    int right = -1; // -1: the "Security" group, always shown checked, no right of its own
    QVector<RightItem> items;
};

// The twelve groups in the window's order.
const QVector<RightGroup> &securityGroups();
// Captions of the operation list, in order: "Add", "Modify", "Delete".
QStringList operationCaptions();
// The caption of the "Private" check box; it stands for right::Private.
constexpr const char *kPrivateCaption = "Private";

// The caption of a right as the "Security" window lists it: "Payment",
// "Payment: Delete"; the number when no window lists it.
QString rightCaption(int right);

// ---- orvanel-cli's commands -------------------------------------------------

// The rights a command of orvanel-cli needs before it runs, those its window
// would need. `object` tells commands apart where it decides: what `delete`
// deletes, which `report`, `generate` with "stock" when it makes stock
// documents; otherwise empty. The add or modify right of a posted document
// is checked by the document's own save, once it is known which it is.
struct CliCommandRights {
    const char *command;
    const char *object;
    QVector<int> rights;
};
const QVector<CliCommandRights> &cliCommandRights();
// The row of a command and object; nullptr when there is none.
const CliCommandRights *cliCommandRights(const QString &command, const QString &object);

// ---- the main window's commands -------------------------------------------

enum class MainCmd {
    // top menus (and the "Product Sales" submenu)
    MenuEntries,
    MenuAccounts,
    MenuProducts,
    MenuAccountingReports,
    MenuInvoices,
    MenuConstruction,
    MenuGold,
    MenuMetals,
    MenuProductReports,
    MenuProductSales,
    MenuOthers,
    MenuHelp,
    // Entries
    Entry,
    Payment,
    CashBox,
    ExchangeRatesEntry,
    SepEntriesReports,
    EntriesReport,
    PaymentsReport,
    // Accounts
    AccountCard,
    AccountList,
    ChartOfAccount,
    AccountPosting,
    // Products
    ProductCard,
    ProductListReport,
    Repair,
    // Accounting Reports
    AccountStatement,
    DailyReport,
    AccountBalanceReport,
    TrialBalance,
    FinalAccounts,
    // Invoices
    NewInvoice,
    PrintInvoice,
    InvoicesList,
    SepInvoicesExchange,
    ExportImport,
    FixInventory,
    // Construction
    MakeNewProduct,
    Merge,
    ChangeSize,
    Polish,
    Expense,
    StonesOut,
    // Gold
    GoldCard,
    GoldList,
    GoldMovement,
    GoldBuyReport,
    // Metals
    ItemCard,
    ItemsList,
    ItemMovement,
    // Product Reports
    NewItemsGold,
    NewItemsStones,
    ProductMovement,
    Inventory,
    GoldInventory,
    ProductSales, // in MenuProductSales
    ProductSalesGold, // in MenuProductSales
    CustomerProducts, // in MenuProductSales
    Stock,
    // Others
    Constants,
    Users,
    AuditLog,
    Calculater,
    SelectDatabase,
    RepairFiles,
    CheckUpdate,
    SepBackup,
    Backup,
    Restore,
    CloseFiles,
    SepExit,
    Exit,
    // Help
    About,
};

struct MainCommand {
    // How a command's visibility is decided.
    enum class Show {
        Right, // when the user holds `right`
        Always, // whatever the rights, also before a login
        AfterLogin, // after every successful login
        Separator, // when a visible entry stands on each side of it in its menu
    };

    MainCmd id;
    // The menu it sits in; for a top menu itself, its own id. The submenu
    // "Product Sales" sits in MenuProductReports.
    MainCmd menu;
    QString caption; // English source text; empty for a separator
    // Portable key text for QKeySequence ("Ctrl+F3"); empty when none.
    QString keys;
    // Side-bar group caption (the caption of a top menu); empty: not on the side bar.
    QString group;
    Show show = Show::Right;
    int right = -1; // for Show::Right
    bool isMenu = false;
    // A separator line; shown by Show::Separator, or after every login for
    // the two above "Backup..." and "E&xit".
    bool separator = false;
    bool isSeparator() const { return separator; }
};

// Every menu entry in menu order: each top menu followed by its entries.
const QVector<MainCommand> &mainCommands();
// nullptr for an id that is not in the table (none).
const MainCommand *mainCommand(MainCmd id);

// The entries shown, in menu order. Before a login (or after a failed one)
// only the always-present ones; after a successful login also those whose
// right `rights` holds, "Repair Files" and the separators above "Backup..."
// and "E&xit"; any other separator only when its menu shows a command on
// each side of it.
QVector<MainCmd> visibleCommands(const Permissions &rights, bool loggedIn);

// The side bar's ten groups, in order (captions of the top menus).
QStringList sideBarGroups();
// The quick bar, in order; the window shows those that are visible.
QVector<MainCmd> quickBarCommands();

// Keys of the main window that are not menu commands.
namespace mainkey {
constexpr const char *SalesInvoice = "F8"; // new invoice of kind 2 "Sales"
constexpr const char *ShowUsers = "Ctrl+Alt+Shift+P"; // after confirmAdministrator()
constexpr const char *ShowRepairFiles = "Ctrl+Alt+Shift+R";
constexpr const char *DictionaryEditor = "Shift+Alt+F10";
} // namespace mainkey

} // namespace orv
