/*
 * Holds the fixed tables that tie rights to the user interface: the groups and items of the
 * Security window, the rights each orvanel-cli command checks, and the main window's menu entries
 * with their keys and side-bar groups. Each table is a function-local static, built on the first
 * call and returned by reference. The lookups (rightCaption, cliCommandRights, mainCommand) scan a
 * table in order, and the first match wins. visibleCommands() combines the menu table with a
 * user's Permissions and decides the separators last, from their neighbours.
 */
#include "Rights.h"

#include "Books.h"
#include "store/Prompt.h"

namespace orv {

// Defers entirely to Permissions::has; any range rule lives there.
bool granted(const Permissions &rights, int right)
{
    return rights.has(right);
}

Permissions fullPermissions()
{
    Permissions p;
    p.setAll(true);
    return p;
}

Permissions noPermissions()
{
    // A default-constructed Permissions, which the callers take as holding no right.
    return Permissions();
}

bool requireRight(Books &books, int right)
{
    // The caller must stop the operation when this returns false.
    if (books.hasRight(right))
        return true;
    // The fixed text goes through books.tr before books.prompt() shows it as an error.
    books.prompt().error(books.tr(QString::fromLatin1(kNoPermissionText)));
    return false;
}

namespace {

// Captions are decoded as UTF-8; ops marks an item whose Add, Modify and Delete rights are right+1
// to right+3.
RightItem item(const char *caption, int right, bool ops = false)
{
    return RightItem{QString::fromUtf8(caption), right, ops};
}

// Named so that the third argument of item() reads as a word in the table below.
constexpr bool Ops = true;

} // namespace

const QVector<RightGroup> &securityGroups()
{
    // Numbers are laid out so that an Ops item's next three numbers hold nothing else. For
    // example, in Entries: Entry 0 with its operations 1 to 3, Entries Report 4, then the group's
    // own right 5. A new item numbered inside such a range would be captioned by rightCaption as
    // that item's operation.
    static const QVector<RightGroup> groups = {
        {QStringLiteral("Entries"), 5,
         {item("Entry", 0, Ops), item("Entries Report", 4), item("Cash Box", 108, Ops),
          item("Exchange Rates Entry", 124)}},
        {QStringLiteral("Payments"), 11, {item("Payment", 6, Ops), item("Payments Report", 10)}},
        {QStringLiteral("Accounts"), 18,
         {item("Account Card", 12, Ops), item("Account List", 16), item("Chart Of Account", 17),
          item("Account Posting", 112)}},
        {QStringLiteral("Accounting Reports"), 23,
         {item("Statement Of Account", 19), item("Daily Report", 20), item("Account Balance Report", 121),
          item("Trial Balance", 21), item("Final Accounts", 22)}},
        {QStringLiteral("Invoices"), 30,
         {item("New Invoice", 24, Ops), item("Print Invoice", 28), item("Invoices List", 29),
          item("Export-Import", 118), item("Fix Inventory", 125)}},
        {QStringLiteral("Construction"), 67,
         {item("Create Gold Item", 31, Ops), item("Merge", 35, Ops), item("Change Size", 39, Ops),
          item("Polish", 43, Ops), item("Expense", 47, Ops), item("Repair", 51, Ops), item("Priantage", 55, Ops),
          item("Break", 59, Ops), item("Stones Out", 63, Ops)}},
        {QStringLiteral("Products"), 78,
         {item("Product Card", 68, Ops), item("Package Card", 72), item("Product List", 76),
          item("Product List Report", 77)}},
        {QStringLiteral("Gold"), 85,
         {item("Gold Card", 79, Ops), item("Gold List", 83), item("Gold Movement", 84), item("Gold Buy Report", 117)}},
        {QStringLiteral("Diamonds"), 92,
         {item("Diamond Card", 86, Ops), item("Diamond List", 90), item("Diamond Movement", 91)}},
        {QStringLiteral("Product Reports"), 97,
         {item("New Items (Gold)", 93), item("New Items (Stones)", 94), item("Product Movement", 95),
          item("Product Sales", 96), item("Inventory", 119), item("Customer Products Report", 122),
          item("Stock Report", 123)}},
        {QStringLiteral("Others"), 105,
         {item("Constants", 98), item("Users", 99), item("Backup", 103), item("Restore", 104),
          item("Close Files", 106), item("Check Update", 107)}},
        {QStringLiteral("Security"), -1,
         {item("Hide diamonds on invoice", 113), item("Hide cost on product card", 114),
          item("Hide diamonds cost on product card", 115), item("Hide whole price on product card", 116),
          item("Hide cost page on product card", 129)}},
    };
    return groups;
}

QStringList operationCaptions()
{
    return {QStringLiteral("Add"), QStringLiteral("Modify"), QStringLiteral("Delete")};
}

QString rightCaption(int right)
{
    // Groups are scanned in table order, each group's own right before its items. Example: 9 is
    // not a group or item right but falls in Payment's range (6, Ops): 9 - 6 - 1 = 2 selects
    // "Delete", giving "Payment: Delete".
    for (const RightGroup &g : securityGroups()) {
        // The g.right >= 0 test keeps the Security group (-1) from matching a call made with -1.
        if (g.right >= 0 && g.right == right)
            return g.caption;
        for (const RightItem &it : g.items) {
            if (it.right == right)
                return it.caption;
            if (it.hasOperations && right > it.right && right <= it.right + 3)
                return it.caption + QStringLiteral(": ") + operationCaptions()[right - it.right - 1];
        }
    }
    // A right that no window lists, such as right::Private (130), comes back as its number, "130".
    return QString::number(right);
}

// ---- orvanel-cli ------------------------------------------------------------------

const QVector<CliCommandRights> &cliCommandRights()
{
    using namespace right;
    // The rights shared by plain "generate" and "generate stock": Account Card and Entry, each
    // with its Add right. Declared before `table`, which uses it, so it is built first on the
    // first call.
    static const QVector<int> books = {AccountCard, addOf(AccountCard), Entry, addOf(Entry)};
    // Rows match on command and object exactly, as written here; object is "" where it does not
    // decide. Rights without a name in right:: appear as bare numbers, e.g. 118 for Export-Import,
    // the same number the Security window gives it.
    static const QVector<CliCommandRights> table = {
        {"init", "", {}},
        {"tables", "", {}},
        // Every field of every table, as a backup copies them.
        {"dump", "", {Backup}},
        {"backup", "", {Backup}},
        {"restore", "", {Restore}},
        {"export", "", {118}},
        {"import", "", {118, NewInvoice, addOf(NewInvoice)}},
        {"settings", "", {Constants}},
        {"user", "", {Users}},
        {"post", "", {}},
        {"delete", "entry", {Entry, deleteOf(Entry)}},
        {"delete", "account", {AccountCard, deleteOf(AccountCard)}},
        {"delete", "invoice", {NewInvoice, deleteOf(NewInvoice)}},
        {"delete", "payment", {Payment, deleteOf(Payment)}},
        {"delete", "make", {31, deleteOf(31)}},
        {"delete", "change", {39, deleteOf(39)}},
        {"delete", "merge", {35, deleteOf(35)}},
        {"generate", "", books},
        {"generate", "stock",
         books + QVector<int>{NewInvoice, addOf(NewInvoice), Payment, addOf(Payment), GoldCard, addOf(GoldCard),
                              DiamondCard, addOf(DiamondCard), ProductCard, addOf(ProductCard),
                              // the workshop documents
                              31, addOf(31), 39, addOf(39), 35, addOf(35), 63, addOf(63)}},
        {"report", "statement", {StatementOfAccount}},
        {"report", "trial-balance", {21}},
        {"report", "daily", {20}},
        {"report", "entries", {4}},
        {"report", "payments", {10}},
        {"report", "accounts", {16}},
        {"report", "final-accounts", {22}},
        {"report", "stock", {123}},
        {"report", "inventory", {119}},
        {"report", "gold-inventory", {76}},
        {"report", "gold-list", {83}},
        {"report", "items-list", {90}},
        {"report", "product-sales", {96}},
        {"report", "gold-sales", {96}},
        {"report", "customer-products", {122}},
        {"report", "gold-buy", {117}},
        {"count", "", {125}},
        {"code", "", {ProductCard}},
        {"barcode", "", {ProductCard}},
        // The label printing of the product card.
        {"label", "", {ProductCard}},
        // Who changed what is for the administrator.
        {"audit", "", {Users}},
        // "Repair Files" stands behind the maintenance password, which
        // only the administrator should know.
        {"check", "", {Users}},
        {"close-year", "", {CloseFiles}},
    };
    return table;
}

const CliCommandRights *cliCommandRights(const QString &command, const QString &object)
{
    // QLatin1String wraps each row's C strings for the comparison. Example: "report" with an empty
    // object has no row and gives nullptr, as does an unknown command. The pointer returned points
    // into the static table, so it stays valid.
    for (const CliCommandRights &row : cliCommandRights())
        if (command == QLatin1String(row.command) && object == QLatin1String(row.object))
            return &row;
    return nullptr;
}

// ---- main window ------------------------------------------------------------

namespace {

using Show = MainCommand::Show;

// A top menu: its menu is its own id, which is how visibleCommands() finds the start of the next
// menu. isMenu is set, and it has no keys and no side-bar group.
MainCommand menu(MainCmd id, const char *caption, Show show, int right = -1)
{
    return MainCommand{id, id, QString::fromLatin1(caption), QString(), QString(), show, right, true, false};
}

// A nested menu: it sits in `in`, so the separator scan counts it as one entry of the parent; it
// is shown by its right.
MainCommand submenu(MainCmd id, MainCmd in, const char *caption, int right)
{
    return MainCommand{id, in, QString::fromLatin1(caption), QString(), QString(), Show::Right, right, true, false};
}

// An ordinary entry shown by `right`; an empty group keeps it off the side bar.
MainCommand cmd(MainCmd id, MainCmd in, const char *caption, const char *keys, const char *group, int right)
{
    return MainCommand{id, in, QString::fromLatin1(caption), QString::fromLatin1(keys), QString::fromLatin1(group),
                       Show::Right, right, false, false};
}

// An entry with no right (-1), shown whatever the rights, or with AfterLogin after any successful
// login.
MainCommand always(MainCmd id, MainCmd in, const char *caption, const char *keys, const char *group,
                   Show show = Show::Always)
{
    return MainCommand{id, in, QString::fromLatin1(caption), QString::fromLatin1(keys), QString::fromLatin1(group),
                       show, -1, false, false};
}

// No caption; the default Show::Separator leaves the choice to visibleCommands(), while AfterLogin
// shows the line after any login.
MainCommand separator(MainCmd id, MainCmd in, Show show = Show::Separator)
{
    return MainCommand{id, in, QString(), QString(), QString(), show, -1, false, true};
}

QVector<MainCommand> buildCommands()
{
    using M = MainCmd;
    // The same texts that sideBarGroups() returns, so a command's group names its side-bar group.
    const char *entries = "Entries";
    const char *accounts = "Accounts";
    const char *products = "Products";
    const char *accReports = "Accounting Reports";
    const char *invoices = "Invoices";
    const char *construction = "Construction";
    const char *gold = "Gold";
    const char *metals = "Metals";
    const char *prodReports = "Product Reports";
    const char *others = "Others";
    // The order is the menu order: each top menu directly followed by its entries, and the
    // submenu's entries right after the submenu. visibleCommands() depends on this, because a
    // separator's scan ends at the next top menu.
    return {
        menu(M::MenuEntries, entries, Show::Right, 5),
        cmd(M::Entry, M::MenuEntries, "Entry", "Ctrl+F3", entries, 0),
        cmd(M::Payment, M::MenuEntries, "Payment", "Ctrl+F12", entries, 6),
        cmd(M::CashBox, M::MenuEntries, "Cash Box", "Ctrl+F2", entries, 108),
        cmd(M::ExchangeRatesEntry, M::MenuEntries, "Exchange Rates Entry", "", "", 124),
        separator(M::SepEntriesReports, M::MenuEntries),
        cmd(M::EntriesReport, M::MenuEntries, "Entries Report", "Ctrl+Alt+F4", entries, 4),
        cmd(M::PaymentsReport, M::MenuEntries, "Payments Report", "Shift+F12", entries, 10),

        menu(M::MenuAccounts, accounts, Show::Right, 18),
        cmd(M::AccountCard, M::MenuAccounts, "Account Card", "Ctrl+F7", accounts, 12),
        cmd(M::AccountList, M::MenuAccounts, "Account List", "", accounts, 16),
        cmd(M::ChartOfAccount, M::MenuAccounts, "Chart Of Account", "Alt+F7", accounts, 17),
        cmd(M::AccountPosting, M::MenuAccounts, "Account Posting", "", "", 112),

        menu(M::MenuProducts, products, Show::Right, 78),
        cmd(M::ProductCard, M::MenuProducts, "Product Card", "Ctrl+F10", products, 68),
        cmd(M::ProductListReport, M::MenuProducts, "Product List Report", "Shift+F9", products, 77),
        cmd(M::Repair, M::MenuProducts, "Repair", "", products, 51),

        menu(M::MenuAccountingReports, accReports, Show::Right, 23),
        cmd(M::AccountStatement, M::MenuAccountingReports, "Account Statement", "Shift+F7", accReports, 19),
        cmd(M::DailyReport, M::MenuAccountingReports, "Daily Report", "", accReports, 20),
        cmd(M::AccountBalanceReport, M::MenuAccountingReports, "Account Balance Report", "", accReports, 121),
        cmd(M::TrialBalance, M::MenuAccountingReports, "Trial Balance", "Shift+F5", accReports, 21),
        cmd(M::FinalAccounts, M::MenuAccountingReports, "Final Accounts", "Ctrl+Alt+F5", accReports, 22),

        menu(M::MenuInvoices, invoices, Show::Right, 30),
        cmd(M::NewInvoice, M::MenuInvoices, "New Invoice...", "Ctrl+F8", invoices, 24),
        cmd(M::PrintInvoice, M::MenuInvoices, "Print Invoice", "Shift+F8", invoices, 28),
        cmd(M::InvoicesList, M::MenuInvoices, "Invoices List", "Shift+Alt+F8", invoices, 29),
        separator(M::SepInvoicesExchange, M::MenuInvoices),
        cmd(M::ExportImport, M::MenuInvoices, "Export-Import", "", invoices, 118),
        cmd(M::FixInventory, M::MenuInvoices, "Fix Inventory", "", "", 125),

        menu(M::MenuConstruction, construction, Show::Right, 67),
        cmd(M::MakeNewProduct, M::MenuConstruction, "Make new product", "Ctrl+F11", construction, 31),
        cmd(M::Merge, M::MenuConstruction, "Merge...", "", construction, 35),
        cmd(M::ChangeSize, M::MenuConstruction, "Change Size", "Alt+F11", construction, 39),
        cmd(M::Polish, M::MenuConstruction, "Polish", "Shift+F11", construction, 43),
        cmd(M::Expense, M::MenuConstruction, "Expense", "", construction, 47),
        cmd(M::StonesOut, M::MenuConstruction, "Stones Out", "Ctrl+F9", construction, 63),

        menu(M::MenuGold, gold, Show::Right, 85),
        cmd(M::GoldCard, M::MenuGold, "Gold Card", "", gold, 79),
        cmd(M::GoldList, M::MenuGold, "Gold List", "", gold, 83),
        cmd(M::GoldMovement, M::MenuGold, "Gold Movement", "", gold, 84),
        cmd(M::GoldBuyReport, M::MenuGold, "Gold Buy Report", "", gold, 117),

        menu(M::MenuMetals, metals, Show::Right, 92),
        cmd(M::ItemCard, M::MenuMetals, "Item Card", "", metals, 86),
        cmd(M::ItemsList, M::MenuMetals, "Items List", "", metals, 90),
        cmd(M::ItemMovement, M::MenuMetals, "Item Movement", "", metals, 91),

        menu(M::MenuProductReports, prodReports, Show::Right, 97),
        cmd(M::NewItemsGold, M::MenuProductReports, "New Items (Gold)", "", prodReports, 93),
        cmd(M::NewItemsStones, M::MenuProductReports, "New Items (Stones)", "", prodReports, 94),
        cmd(M::ProductMovement, M::MenuProductReports, "Product Movement", "Shift+F10", prodReports, 95),
        cmd(M::Inventory, M::MenuProductReports, "Inventory", "", prodReports, 119),
        cmd(M::GoldInventory, M::MenuProductReports, "Gold Inventory", "", "", 76),
        submenu(M::MenuProductSales, M::MenuProductReports, "Product Sales", 96),
        cmd(M::ProductSales, M::MenuProductSales, "Product Sales", "", "", 96),
        cmd(M::ProductSalesGold, M::MenuProductSales, "Product Sales (Gold)", "", "", 96),
        cmd(M::CustomerProducts, M::MenuProductSales, "Customer Products", "", "", 122),
        cmd(M::Stock, M::MenuProductReports, "Stock", "", "", 123),

        menu(M::MenuOthers, others, Show::Always),
        cmd(M::Constants, M::MenuOthers, "Constants...", "Alt+F8", others, 98),
        cmd(M::Users, M::MenuOthers, "Users", "", others, 99),
        cmd(M::AuditLog, M::MenuOthers, "Audit Log", "", others, 99),
        always(M::Calculater, M::MenuOthers, "Calculater", "F12", others),
        always(M::SelectDatabase, M::MenuOthers, "Select Database", "Ctrl+Shift+F12", others),
        always(M::RepairFiles, M::MenuOthers, "Repair Files", "", others, Show::AfterLogin),
        cmd(M::CheckUpdate, M::MenuOthers, "Check update...", "", others, 107),
        separator(M::SepBackup, M::MenuOthers, Show::AfterLogin),
        cmd(M::Backup, M::MenuOthers, "Backup...", "", others, 103),
        cmd(M::Restore, M::MenuOthers, "Restore...", "", others, 104),
        cmd(M::CloseFiles, M::MenuOthers, "Close Files...", "", "", 106),
        separator(M::SepExit, M::MenuOthers, Show::AfterLogin),
        always(M::Exit, M::MenuOthers, "E&xit", "Alt+X", ""),

        menu(M::MenuHelp, "Help", Show::Always),
        always(M::About, M::MenuHelp, "About", "", ""),
    };
}

} // namespace

const QVector<MainCommand> &mainCommands()
{
    // Built once, on the first call; pointers returned by mainCommand() stay valid afterwards.
    static const QVector<MainCommand> commands = buildCommands();
    return commands;
}

const MainCommand *mainCommand(MainCmd id)
{
    // Linear scan; the first entry with the id is returned.
    for (const MainCommand &c : mainCommands())
        if (c.id == id)
            return &c;
    return nullptr;
}

QVector<MainCmd> visibleCommands(const Permissions &rights, bool loggedIn)
{
    const QVector<MainCommand> &all = mainCommands();
    auto shown = [&](const MainCommand &c) {
        // Each entry, menu or command, is decided by its own show value alone. A menu header stays
        // when all its entries are hidden, and entries do not depend on their menu's right.
        switch (c.show) {
        case Show::Always:
            return true;
        case Show::AfterLogin:
            return loggedIn;
        case Show::Right:
            return loggedIn && rights.has(c.right);
        case Show::Separator:
            return false; // decided below, from its neighbours
        }
        // Reached only for a value outside the four Show enumerators.
        return false;
    };
    QVector<bool> visible(all.size());
    for (int i = 0; i < all.size(); ++i)
        visible[i] = shown(all[i]);
    // An ordinary separator stands between two visible entries of its own
    // menu (a submenu counts as one entry of its parent).
    auto visibleInMenu = [&](int from, int step, MainCmd inMenu) {
        // Walks from `from` by step (-1 backward, +1 forward) until either end of the table.
        for (int j = from; j >= 0 && j < all.size(); j += step) {
            const MainCommand &c = all[j];
            // Checked before the match below, because a top menu's menu equals its own id, which
            // is inMenu when scanning back from one of its separators; otherwise the header itself
            // would count as a visible entry.
            if (c.isMenu && c.menu == c.id)
                return false; // the next top menu: the menu ended
            // Entries of a submenu have the submenu as their menu and are skipped; the submenu
            // itself counts. Separators never count, whether visible or not.
            if (c.menu == inMenu && !c.isSeparator() && visible[j])
                return true;
        }
        return false;
    };
    // Only Show::Separator entries are decided here; the AfterLogin separators above Backup and
    // Exit were already set in the first pass. Example: a user holds Entry (0) but neither 4 nor
    // 10. Scanning forward from SepEntriesReports meets EntriesReport and PaymentsReport hidden,
    // then MenuAccounts, so the separator stays hidden.
    for (int i = 0; i < all.size(); ++i)
        if (all[i].show == Show::Separator)
            visible[i] = loggedIn && visibleInMenu(i - 1, -1, all[i].menu) && visibleInMenu(i + 1, 1, all[i].menu);

    QVector<MainCmd> out;
    for (int i = 0; i < all.size(); ++i)
        if (visible[i])
            out << all[i].id;
    return out;
}

QStringList sideBarGroups()
{
    // The same texts as the group fields set in buildCommands(), in menu order; Help has no group.
    return {QStringLiteral("Entries"),      QStringLiteral("Accounts"), QStringLiteral("Products"),
            QStringLiteral("Accounting Reports"), QStringLiteral("Invoices"), QStringLiteral("Construction"),
            QStringLiteral("Gold"),         QStringLiteral("Metals"),   QStringLiteral("Product Reports"),
            QStringLiteral("Others")};
}

QVector<MainCmd> quickBarCommands()
{
    // Nine commands in bar order; the window drops those that visibleCommands() does not return.
    return {MainCmd::Payment,          MainCmd::CashBox,       MainCmd::AccountCard,
            MainCmd::ProductCard,      MainCmd::AccountStatement, MainCmd::NewInvoice,
            MainCmd::MakeNewProduct,   MainCmd::StonesOut,     MainCmd::Polish};
}

} // namespace orv
