/*
 * Tests the rights tables behind security and menus. securityGroups lists the groups and items
 * used when granting rights, and granted reads a Permissions set. mainCommands with
 * visibleCommands decide which commands and separators appear for a login state and a set of
 * permissions. requireRight shows a refusal through the books' prompt. kCommandRights writes each
 * command's right out again, so a change to a command's right must be made in both places.
 */
#include "shell/Books.h"
#include "store/Prompt.h"
#include "shell/Rights.h"

#include <gtest/gtest.h>

#include <QSet>

namespace orv {
namespace {

// Starts from a default-constructed Permissions and sets each listed right.
Permissions only(std::initializer_list<int> rights)
{
    Permissions p;
    for (int r : rights)
        p.set(r, true);
    return p;
}

TEST(RightsTest, SecurityGroupsHoldEveryRightOnceWithOperationsAfterTheirItem)
{
    const QVector<RightGroup> &groups = securityGroups();
    ASSERT_EQ(groups.size(), 12);
    // There is one right per group. The last group, Security, has -1, meaning no group right, and
    // is kept out of the used set.
    const int groupRights[] = {5, 11, 18, 23, 30, 67, 78, 85, 92, 97, 105, -1};
    QSet<int> used;
    int items = 0;
    for (int g = 0; g < groups.size(); ++g) {
        EXPECT_EQ(groups[g].right, groupRights[g]) << groups[g].caption.toStdString();
        if (groups[g].right >= 0) {
            EXPECT_FALSE(used.contains(groups[g].right));
            used.insert(groups[g].right);
        }
        for (const RightItem &it : groups[g].items) {
            ++items;
            // An item with operations owns its own right and the three after it; Cash Box at 108,
            // for example, owns 108 to 111. None of these may appear anywhere else.
            for (int r = it.right; r <= it.right + (it.hasOperations ? 3 : 0); ++r) {
                EXPECT_FALSE(used.contains(r)) << it.caption.toStdString() << " " << r;
                used.insert(r);
            }
        }
    }
    // There are 58 items across the 12 groups.
    EXPECT_EQ(items, 58);
    EXPECT_FALSE(used.contains(right::Private)) << "Private is the check box, not a list item";
    EXPECT_EQ(groups.last().caption, QStringLiteral("Security"));

    // A few items pinned by caption, right and operations.
    auto find = [&](const QString &caption) -> const RightItem * {
        for (const RightGroup &g : groups)
            for (const RightItem &it : g.items)
                if (it.caption == caption)
                    return &it;
        return nullptr;
    };
    const struct {
        const char *caption;
        int right;
        bool ops;
    } pins[] = {{"Cash Box", 108, true},         {"Exchange Rates Entry", 124, false},
                {"Statement Of Account", 19, false}, {"Stones Out", 63, true},
                {"Package Card", 72, false},     {"Check Update", 107, false},
                {"Close Files", 106, false},     {"Hide cost page on product card", 129, false}};
    for (const auto &p : pins) {
        const RightItem *it = find(QString::fromLatin1(p.caption));
        ASSERT_NE(it, nullptr) << p.caption;
        EXPECT_EQ(it->right, p.right) << p.caption;
        EXPECT_EQ(it->hasOperations, p.ops) << p.caption;
    }
    EXPECT_EQ(operationCaptions(), (QStringList{QStringLiteral("Add"), QStringLiteral("Modify"), QStringLiteral("Delete")}));
}

TEST(RightsTest, GrantedIsFalseOutsideTheRange)
{
    // Valid rights run from 0 to 999: even full permissions grant nothing at -1 or 1000.
    const Permissions all = fullPermissions();
    EXPECT_TRUE(granted(all, 0));
    EXPECT_TRUE(granted(all, 999));
    EXPECT_FALSE(granted(all, -1));
    EXPECT_FALSE(granted(all, 1000));
    EXPECT_FALSE(granted(noPermissions(), 0));
}

// The right that shows each command, written out again here so a slip in
// the table is caught.
const std::pair<MainCmd, int> kCommandRights[] = {
    {MainCmd::MenuEntries, 5},         {MainCmd::Entry, 0},               {MainCmd::EntriesReport, 4},
    {MainCmd::CashBox, 108},           {MainCmd::ExchangeRatesEntry, 124}, {MainCmd::Payment, 6},
    {MainCmd::PaymentsReport, 10},     {MainCmd::MenuAccounts, 18},       {MainCmd::AccountCard, 12},
    {MainCmd::AccountList, 16},        {MainCmd::ChartOfAccount, 17},     {MainCmd::AccountPosting, 112},
    {MainCmd::MenuAccountingReports, 23}, {MainCmd::AccountStatement, 19}, {MainCmd::DailyReport, 20},
    {MainCmd::AccountBalanceReport, 121},
    {MainCmd::TrialBalance, 21},       {MainCmd::FinalAccounts, 22},      {MainCmd::MenuInvoices, 30},
    {MainCmd::NewInvoice, 24},         {MainCmd::PrintInvoice, 28},       {MainCmd::InvoicesList, 29},
    {MainCmd::ExportImport, 118},      {MainCmd::FixInventory, 125},      {MainCmd::MenuConstruction, 67},
    {MainCmd::MakeNewProduct, 31},     {MainCmd::Merge, 35},              {MainCmd::ChangeSize, 39},
    {MainCmd::Polish, 43},             {MainCmd::Expense, 47},            {MainCmd::Repair, 51},
    {MainCmd::StonesOut, 63},          {MainCmd::MenuProducts, 78},       {MainCmd::ProductCard, 68},
    {MainCmd::ProductListReport, 77},  {MainCmd::MenuGold, 85},           {MainCmd::GoldCard, 79},
    {MainCmd::GoldList, 83},           {MainCmd::GoldMovement, 84},       {MainCmd::GoldBuyReport, 117},
    {MainCmd::MenuMetals, 92},         {MainCmd::ItemCard, 86},           {MainCmd::ItemsList, 90},
    {MainCmd::ItemMovement, 91},       {MainCmd::MenuProductReports, 97}, {MainCmd::NewItemsGold, 93},
    {MainCmd::NewItemsStones, 94},     {MainCmd::ProductMovement, 95},    {MainCmd::Inventory, 119},
    {MainCmd::GoldInventory, 76},      {MainCmd::MenuProductSales, 96},   {MainCmd::ProductSales, 96},
    {MainCmd::ProductSalesGold, 96},   {MainCmd::CustomerProducts, 122},  {MainCmd::Stock, 123},
    {MainCmd::Constants, 98},          {MainCmd::Users, 99},              {MainCmd::AuditLog, 99},
    {MainCmd::Backup, 103},
    {MainCmd::Restore, 104},           {MainCmd::CloseFiles, 106},        {MainCmd::CheckUpdate, 107},
};

// Before login only these appear, whatever the permissions.
const QVector<MainCmd> kAlwaysPresent = {MainCmd::MenuOthers, MainCmd::Calculater, MainCmd::SelectDatabase,
                                         MainCmd::Exit, MainCmd::MenuHelp, MainCmd::About};
// After login with no rights, the same commands appear plus RepairFiles and the two separators
// near Backup and Exit. These are removed below before checking what a single right adds.
const QVector<MainCmd> kAfterLogin = {MainCmd::MenuOthers, MainCmd::Calculater, MainCmd::SelectDatabase,
                                      MainCmd::RepairFiles, MainCmd::SepBackup, MainCmd::SepExit,
                                      MainCmd::Exit, MainCmd::MenuHelp, MainCmd::About};

TEST(MainCommandsTest, EachCommandIsShownByItsOwnRight)
{
    int withRight = 0;
    for (const MainCommand &c : mainCommands())
        withRight += c.show == MainCommand::Show::Right;
    // Comparing the number of right-shown commands with the table's size catches a command missing
    // from the table. Rights may repeat: 96 shows three commands and 99 shows two.
    EXPECT_EQ(withRight, int(std::size(kCommandRights)));

    for (const auto &[id, r] : kCommandRights) {
        const MainCommand *c = mainCommand(id);
        ASSERT_NE(c, nullptr);
        SCOPED_TRACE(c->caption.toStdString());
        EXPECT_EQ(c->show, MainCommand::Show::Right);
        EXPECT_EQ(c->right, r);
        // With only r granted, whatever remains after removing the after-login commands must carry
        // right r.
        QVector<MainCmd> visible = visibleCommands(only({r}), true);
        EXPECT_TRUE(visible.contains(id));
        for (MainCmd base : kAfterLogin)
            visible.removeOne(base);
        for (MainCmd shown : visible)
            EXPECT_EQ(mainCommand(shown)->right, r) << "only commands of that right appear";
    }
}

TEST(MainCommandsTest, BeforeLoginOnlyTheAlwaysPresentCommandsShow)
{
    // Before login the permissions are ignored; after login with none, only the fixed commands
    // remain.
    EXPECT_EQ(visibleCommands(fullPermissions(), false), kAlwaysPresent);
    EXPECT_EQ(visibleCommands(noPermissions(), false), kAlwaysPresent);
    EXPECT_EQ(visibleCommands(noPermissions(), true), kAfterLogin);
}

TEST(MainCommandsTest, CloseFilesAndCheckUpdateFollowTheirOwnRights)
{
    const struct {
        std::initializer_list<int> rights;
        bool closeFiles;
        bool checkUpdate;
    } cases[] = {{{107}, false, true}, {{106}, true, false}, {{106, 107}, true, true}, {{105}, false, false}};
    for (const auto &c : cases) {
        const QVector<MainCmd> v = visibleCommands(only(c.rights), true);
        EXPECT_EQ(v.contains(MainCmd::CloseFiles), c.closeFiles);
        EXPECT_EQ(v.contains(MainCmd::CheckUpdate), c.checkUpdate);
    }
}

TEST(MainCommandsTest, OrdinarySeparatorsNeedAVisibleCommandOnEachSide)
{
    // {0, 4} shows SepEntriesReports while {0} alone or {4, 10} do not, so one visible command on
    // the same side is not enough. {124, 10} shows it as well. {24, 125} shows
    // SepInvoicesExchange, while 118 alone does not.
    const struct {
        std::initializer_list<int> rights;
        bool entriesSep;
        bool invoicesSep;
    } cases[] = {
        {{0, 4}, true, false},     {{0}, false, false},      {{4, 10}, false, false},
        {{124, 10}, true, false},  {{24, 125}, false, true}, {{118}, false, false},
    };
    for (const auto &c : cases) {
        const QVector<MainCmd> v = visibleCommands(only(c.rights), true);
        EXPECT_EQ(v.contains(MainCmd::SepEntriesReports), c.entriesSep);
        EXPECT_EQ(v.contains(MainCmd::SepInvoicesExchange), c.invoicesSep);
        // The backup and exit separators are not ordinary: they appear after login whatever is
        // granted.
        EXPECT_TRUE(v.contains(MainCmd::SepBackup) && v.contains(MainCmd::SepExit));
    }
    EXPECT_FALSE(visibleCommands(fullPermissions(), false).contains(MainCmd::SepEntriesReports));
}

TEST(MainCommandsTest, MenuOrderKeysGroupsAndQuickBar)
{
    const QVector<MainCommand> &all = mainCommands();
    // Every entry follows its menu, and every menu is a known entry.
    MainCmd topMenu = all.first().id;
    for (const MainCommand &c : all) {
        if (c.isMenu && c.menu == c.id) {
            topMenu = c.id;
            continue;
        }
        const MainCommand *m = mainCommand(c.menu);
        ASSERT_NE(m, nullptr);
        EXPECT_TRUE(m->isMenu);
        EXPECT_TRUE(c.menu == topMenu || m->menu == topMenu) << c.caption.toStdString();
        if (!c.group.isEmpty()) {
            EXPECT_EQ(c.group, mainCommand(topMenu)->caption) << "the side-bar group is named like the menu";
        }
    }
    // An empty keys string means no shortcut, and an empty group means the command is in no
    // side-bar group.
    const struct {
        MainCmd id;
        const char *caption;
        const char *keys;
        const char *group;
    } pins[] = {
        {MainCmd::Entry, "Entry", "Ctrl+F3", "Entries"},
        {MainCmd::ExchangeRatesEntry, "Exchange Rates Entry", "", ""},
        {MainCmd::EntriesReport, "Entries Report", "Ctrl+Alt+F4", "Entries"},
        {MainCmd::Repair, "Repair", "", "Products"},
        {MainCmd::InvoicesList, "Invoices List", "Shift+Alt+F8", "Invoices"},
        {MainCmd::ChangeSize, "Change Size", "Alt+F11", "Construction"},
        {MainCmd::Constants, "Constants...", "Alt+F8", "Others"},
        {MainCmd::Calculater, "Calculater", "F12", "Others"},
        {MainCmd::SelectDatabase, "Select Database", "Ctrl+Shift+F12", "Others"},
        {MainCmd::CloseFiles, "Close Files...", "", ""},
        {MainCmd::Exit, "E&xit", "Alt+X", ""},
    };
    for (const auto &p : pins) {
        const MainCommand *c = mainCommand(p.id);
        ASSERT_NE(c, nullptr) << p.caption;
        EXPECT_EQ(c->caption, QString::fromLatin1(p.caption));
        EXPECT_EQ(c->keys, QString::fromLatin1(p.keys)) << p.caption;
        EXPECT_EQ(c->group, QString::fromLatin1(p.group)) << p.caption;
    }
    // There are ten side-bar groups, and the quick bar holds exactly these nine commands in this
    // order.
    EXPECT_EQ(sideBarGroups().size(), 10);
    EXPECT_EQ(quickBarCommands(),
              (QVector<MainCmd>{MainCmd::Payment, MainCmd::CashBox, MainCmd::AccountCard, MainCmd::ProductCard,
                                MainCmd::AccountStatement, MainCmd::NewInvoice, MainCmd::MakeNewProduct,
                                MainCmd::StonesOut, MainCmd::Polish}));
}

TEST(RightsTest, RequireRightShowsTheRefusal)
{
    // Books reports through the ScriptedPrompt, which records each message. The user holds only
    // the Entry right, so Entry passes silently and the add operation of Entry shows the
    // permission error once.
    ScriptedPrompt prompt;
    Books books(prompt);
    books.setUser(QStringLiteral("a"), only({right::Entry}));
    EXPECT_TRUE(requireRight(books, right::Entry));
    EXPECT_TRUE(prompt.entries().isEmpty());
    EXPECT_FALSE(requireRight(books, right::addOf(right::Entry)));
    EXPECT_EQ(prompt.texts(ScriptedPrompt::Kind::Error),
              QStringList{QStringLiteral("You don't have permission to do this operation.")});
}

} // namespace
} // namespace orv
