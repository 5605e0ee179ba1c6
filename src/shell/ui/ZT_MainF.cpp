/*
 * Main window of the program. It builds one QAction per command from the mainCommands table and
 * shares those actions among the menus, the quick bar and the side bar's tool buttons, so
 * showCommands controls what all three show. After the first show it opens the chosen data folder,
 * logs in, and loads the settings and rights. Switching folders and restoring a backup follow the
 * same order: close other windows, close the books, clear the user, reopen, log in, then
 * afterLogin. The paths that leave no one logged in show only the commands open to all, and each
 * change of visibility rebuilds the side bar.
 */
#include "ZT_MainF.h"

#include "AboutF.h"
#include "FileListF.h"
#include "FormStyle.h"
#include "LangDicF.h"
#include "LoginF.h"
#include "UsersF.h"
#include "accounts/ui/AccCardF.h"
#include "products/ui/ProductCardF.h"
#include "admin/Backup.h"
#include "admin/ui/AuditLogF.h"
#include "admin/ui/BackupF.h"
#include "admin/ui/CheckFilesF.h"
#include "admin/ui/CloseFilesF.h"
#include "admin/ui/ExportF.h"
#include "admin/ui/UpdateF.h"
#include "reports/ui/AccStateF.h"
#include "reports/ui/TrialBalanceF.h"
#include "reports/ui/BalSheetF.h"
#include "products/ui/FixInventoryF.h"
#include "reports/ui/JournalReportsF.h"
#include "reports/ui/ListReportsF.h"
#include "accounts/ui/AccPostF.h"
#include "accounts/ui/PayKindF.h"
#include "accounts/ui/CashEntryF.h"
#include "accounts/ui/ChartOfAccF.h"
#include "accounts/ui/EntryF.h"
#include "CurInpF.h"
#include "OptionsF.h"
#include "shell/Users.h"
#include "products/ui/DiamondCardF.h"
#include "products/ui/GoldCardF.h"
#include "products/ui/StockCardWindows.h"
#include "invoices/ui/InvoiceF.h"
#include "invoices/ui/InvoicesReportF.h"
#include "invoices/ui/PrintInvoiceF.h"
#include "reports/ui/MovementReportsF.h"
#include "reports/ui/WorkshopReportsF.h"
#include "reports/ui/InventoryReportsF.h"
#include "reports/ui/SalesReportsF.h"
#include "reports/ui/CustReportF.h"

#include "workshop/ui/ChangeSizeF.h"
#include "workshop/ui/GHOutInfoF.h"
#include "workshop/ui/MergeProdF.h"
#include "workshop/ui/StonesOutF.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QLabel>
#include <QMenuBar>
#include <QSettings>
#include <QShortcut>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QToolBox>
#include <QToolButton>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace orv {

namespace {

// setAutoFillBackground is needed for the palette's Window colour to be painted at all.
void setPanelColour(QWidget *w, const QColor &c)
{
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, c);
    w->setPalette(pal);
    w->setAutoFillBackground(true);
}

} // namespace

TZT_MainF::TZT_MainF(Shell &shell, QWidget *parent)
    : QMainWindow(parent)
    , m_shell(shell)
{
    setObjectName(QStringLiteral("ZT_MainF"));
    // Registers this window in the shared Shell so other windows can reach it.
    m_shell.mainWindow = this;
    // Records the executable's path in the per-user settings on every start.
    QSettings(QStringLiteral("Norda"), QStringLiteral("Orvanel"))
        .setValue(QStringLiteral("Path"), QCoreApplication::applicationFilePath());
    setWindowTitle(QString::fromUtf8(kProgramTitle));
    setFont(style::systemFont());
    setLayoutDirection(m_shell.arabic() ? Qt::RightToLeft : Qt::LeftToRight);

    auto *central = new QWidget(this);
    central->setObjectName(QStringLiteral("MainPanel"));
    setPanelColour(central, style::kMainPanel);
    m_sideBar = new QToolBox(central);
    m_sideBar->setObjectName(QStringLiteral("SideBar"));
    m_sideBar->setFixedWidth(230);
    m_sideBar->setStyleSheet(style::sideBarStyleSheet());
    m_logo = new QLabel(central);
    m_logo->setObjectName(QStringLiteral("LogoL"));
    m_logo->setAlignment(Qt::AlignCenter);
    const QString logo = m_shell.programFolder + QStringLiteral("logo.jpg");
    // The logo is optional: with no logo.jpg in the program folder the label stays empty.
    if (QFileInfo::exists(logo))
        m_logo->setPixmap(QPixmap(logo));
    auto *panel = new QHBoxLayout(central);
    panel->setContentsMargins(0, 0, 0, 0);
    panel->setSpacing(0);
    panel->addWidget(m_sideBar);
    panel->addWidget(m_logo, 1);
    setCentralWidget(central);

    buildMenus();

    m_quickBar = new QToolBar(this);
    m_quickBar->setObjectName(QStringLiteral("QuickBar"));
    m_quickBar->setMovable(false);
    m_quickBar->setIconSize(QSize(style::kQuickBarIcon, style::kQuickBarIcon));
    m_quickBar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    setPanelColour(m_quickBar, style::kMainDarkPanel);
    // Commands with no action are skipped, so the quick bar list may name commands that have no
    // action.
    for (MainCmd id : quickBarCommands())
        if (QAction *a = action(id))
            m_quickBar->addAction(a);
    // The quick bar stands at the left, on the right when the window reads right-to-left.
    addToolBar(m_shell.arabic() ? Qt::RightToolBarArea : Qt::LeftToolBarArea, m_quickBar);

    // The fourth panel shows the progress of long work (backups).
    for (int i = 1; i <= 4; ++i) {
        auto *panel = new QLabel(this);
        panel->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
        // Only the fourth panel stretches (factor 1); the first three keep the width of their
        // text.
        statusBar()->addWidget(panel, i == 4 ? 1 : 0);
    }

    buildKeys();
    // Before any login, only the commands open to all are visible.
    showAlwaysOnly();
    registerAccountWindows(m_shell);
    registerProductWindows(m_shell);
    registerStatementWindow(m_shell);
    registerPaymentWindow(m_shell);
    registerStockCardWindows(m_shell);
    registerInvoiceWindows(m_shell);
    registerMovementWindows(m_shell);
    registerWorkshopWindows(m_shell);
    registerMergeWindow(m_shell);
    registerGHOutWindow(m_shell);
    registerStonesOutWindow(m_shell);

    // Not a child: it stands on the screen, not in the main window.
    m_splash = new TSplachF(m_shell);
    // The splash deletes itself when closed, and m_splash is a QPointer, so the pointer becomes
    // null once that happens.
    m_splash->setAttribute(Qt::WA_DeleteOnClose);
    resize(1100, 720);
}

TZT_MainF::~TZT_MainF()
{
    // If the splash is already gone, data() is null and this delete does nothing.
    delete m_splash.data();
}

bool TZT_MainF::isBuilt(MainCmd id)
{
    // buildMenus enables only the commands listed here. A command given a case in runCommand must
    // also be added here, or its action stays disabled.
    switch (id) {
    case MainCmd::Users:
    case MainCmd::Calculater:
    case MainCmd::SelectDatabase:
    case MainCmd::RepairFiles:
    case MainCmd::CloseFiles:
    case MainCmd::Exit:
    case MainCmd::About:
    case MainCmd::AccountCard:
    case MainCmd::AuditLog:
    case MainCmd::Backup:
    case MainCmd::Restore:
    case MainCmd::ProductCard:
    case MainCmd::ChartOfAccount:
    case MainCmd::Entry:
    case MainCmd::AccountStatement:
    case MainCmd::Constants:
    case MainCmd::GoldCard:
    case MainCmd::ItemCard:
    case MainCmd::TrialBalance:
    case MainCmd::DailyReport:
    case MainCmd::EntriesReport:
    case MainCmd::PaymentsReport:
    case MainCmd::AccountList:
    case MainCmd::AccountPosting:
    case MainCmd::ExchangeRatesEntry:
    case MainCmd::Payment:
    case MainCmd::CashBox:
    case MainCmd::NewInvoice:
    case MainCmd::PrintInvoice:
    case MainCmd::InvoicesList:
    case MainCmd::GoldMovement:
    case MainCmd::ItemMovement:
    case MainCmd::ProductMovement:
    case MainCmd::NewItemsGold:
    case MainCmd::NewItemsStones:
    case MainCmd::ProductListReport:
    case MainCmd::FinalAccounts:
    case MainCmd::Stock:
    case MainCmd::FixInventory:
    case MainCmd::ExportImport:
    case MainCmd::CheckUpdate:
    case MainCmd::ChangeSize:
    case MainCmd::Polish:
    case MainCmd::Expense:
    case MainCmd::Repair:
    case MainCmd::Merge:
    case MainCmd::MakeNewProduct:
    case MainCmd::StonesOut:
    case MainCmd::Inventory:
    case MainCmd::GoldInventory:
    case MainCmd::GoldList:
    case MainCmd::ItemsList:
    case MainCmd::ProductSales:
    case MainCmd::ProductSalesGold:
    case MainCmd::CustomerProducts:
    case MainCmd::GoldBuyReport:
    case MainCmd::AccountBalanceReport:
        return true;
    default:
        return false;
    }
}

QIcon TZT_MainF::commandIcon(MainCmd id) const
{
    // The default icon for any command not listed below.
    const char *name = "view-list-details"; // reports and lists
    switch (id) {
    case MainCmd::Entry: name = "journal-new"; break;
    case MainCmd::Payment: name = "wallet-open"; break;
    case MainCmd::CashBox: name = "view-financial-account-cash"; break;
    case MainCmd::ExchangeRatesEntry: name = "view-currency-list"; break;
    case MainCmd::EntriesReport: name = "view-financial-list"; break;
    case MainCmd::PaymentsReport: name = "wallet-closed"; break;
    case MainCmd::AccountCard: name = "view-financial-account"; break;
    case MainCmd::AccountList: name = "view-list-text"; break;
    case MainCmd::ChartOfAccount: name = "view-financial-category"; break;
    case MainCmd::AccountPosting: name = "view-financial-transfer-reconciled"; break;
    case MainCmd::ProductCard: name = "tag"; break;
    case MainCmd::Repair: name = "tools"; break;
    case MainCmd::AccountStatement: name = "office-report"; break;
    case MainCmd::DailyReport: name = "view-calendar-day"; break;
    case MainCmd::AccountBalanceReport: name = "view-bank"; break;
    case MainCmd::TrialBalance: name = "office-chart-bar"; break;
    case MainCmd::FinalAccounts: name = "office-chart-pie"; break;
    case MainCmd::NewInvoice: name = "document-new"; break;
    case MainCmd::PrintInvoice: name = "document-print"; break;
    case MainCmd::ExportImport: name = "document-export"; break;
    case MainCmd::FixInventory: name = "view-barcode"; break;
    case MainCmd::MakeNewProduct: name = "tools-wizard"; break;
    case MainCmd::Merge: name = "merge"; break;
    case MainCmd::ChangeSize: name = "transform-scale"; break;
    case MainCmd::Polish: name = "draw-brush"; break;
    case MainCmd::Expense: name = "wallet-closed"; break;
    case MainCmd::StonesOut: name = "office-chart-ring"; break;
    case MainCmd::GoldCard: name = "games-highscores"; break;
    case MainCmd::ItemCard: name = "package"; break;
    case MainCmd::GoldMovement:
    case MainCmd::ItemMovement:
    case MainCmd::ProductMovement: name = "office-chart-line"; break;
    case MainCmd::Inventory:
    case MainCmd::GoldInventory:
    case MainCmd::Stock: name = "document-scan"; break;
    case MainCmd::ProductSales:
    case MainCmd::ProductSalesGold:
    case MainCmd::CustomerProducts:
    case MainCmd::GoldBuyReport: name = "view-statistics"; break;
    case MainCmd::Constants: name = "configure"; break;
    case MainCmd::Users: name = "system-users"; break;
    case MainCmd::AuditLog: name = "view-history"; break;
    case MainCmd::Calculater: name = "accessories-calculator"; break;
    case MainCmd::SelectDatabase: name = "server-database"; break;
    case MainCmd::RepairFiles: name = "view-refresh"; break;
    case MainCmd::CheckUpdate: name = "download"; break;
    case MainCmd::Backup: name = "backup"; break;
    case MainCmd::Restore: name = "document-revert"; break;
    case MainCmd::CloseFiles: name = "object-locked"; break;
    case MainCmd::Exit: name = "application-exit"; break;
    case MainCmd::About: name = "help-about"; break;
    default: break;
    }
    return style::icon(name);
}

void TZT_MainF::buildMenus()
{
    QMenuBar *bar = menuBar();
    bar->setObjectName(QStringLiteral("MainMenu"));
    for (const MainCommand &c : mainCommands()) {
        if (c.isMenu) {
            // A menu whose parent is itself goes on the menu bar; any other menu is nested in its
            // parent. The parent must come earlier in mainCommands, because m_menus.value returns
            // null for a menu not yet built.
            QMenu *menu = c.menu == c.id ? bar->addMenu(t(c.caption)) : m_menus.value(int(c.menu))->addMenu(t(c.caption));
            menu->setObjectName(c.caption);
            m_menus.insert(int(c.id), menu);
            m_actions.insert(int(c.id), menu->menuAction());
            continue;
        }
        QMenu *menu = m_menus.value(int(c.menu));
        QAction *a = c.isSeparator() ? menu->addSeparator() : menu->addAction(commandIcon(c.id), t(c.caption));
        if (!c.isSeparator()) {
            a->setObjectName(c.caption);
            if (!c.keys.isEmpty())
                a->setShortcut(QKeySequence(c.keys, QKeySequence::PortableText));
            // ApplicationShortcut lets the command keys work while one of the child windows is
            // active.
            a->setShortcutContext(Qt::ApplicationShortcut);
            a->setEnabled(isBuilt(c.id));
            const MainCmd id = c.id;
            // The id is captured by value because the command entry belongs to the loop.
            connect(a, &QAction::triggered, this, [this, id] { runCommand(id); });
        }
        m_actions.insert(int(c.id), a);
    }
}

void TZT_MainF::buildKeys()
{
    // F8: a sales invoice to the cash customer.
    auto *sales = new QAction(this);
    sales->setObjectName(QStringLiteral("SalesInvoiceKey"));
    sales->setShortcut(QKeySequence(QString::fromLatin1(mainkey::SalesInvoice), QKeySequence::PortableText));
    connect(sales, &QAction::triggered, this,
            [this] { openInvoice(m_shell, int(InvoiceKind::Sales), 0, -1, true); });
    addAction(sales);

    // QShortcut's default WindowShortcut context makes these three keys work only while the main
    // window itself is active, unlike the menu actions.
    auto key = [this](const char *keys, const std::function<void()> &run) {
        auto *sc = new QShortcut(QKeySequence(QString::fromLatin1(keys), QKeySequence::PortableText), this);
        sc->setObjectName(QString::fromLatin1(keys));
        connect(sc, &QShortcut::activated, this, run);
    };
    key(mainkey::ShowUsers, [this] { unlockUsers(); });
    key(mainkey::ShowRepairFiles, [this] { showRepairFiles(); });
    key(mainkey::DictionaryEditor, [this] { showDictionary(); });
}

void TZT_MainF::buildSideBar()
{
    // removeItem does not delete the page widget, so each page is deleted here before the side bar
    // is rebuilt.
    while (m_sideBar->count() > 0) {
        QWidget *page = m_sideBar->widget(0);
        m_sideBar->removeItem(0);
        delete page;
    }
    // The Gold group is dropped only when books are open and their settings disable gold
    // accounting.
    const bool noGold = m_shell.books.isOpen() && m_shell.books.settings().block.disableGoldAccounting();
    for (const QString &group : sideBarGroups()) {
        if (noGold && group == QLatin1String("Gold"))
            continue;
        QWidget *page = nullptr;
        QVBoxLayout *layout = nullptr;
        for (const MainCommand &c : mainCommands()) {
            // Only the visible commands of this group get buttons, so the side bar follows the
            // rights.
            if (c.group != group || c.isMenu || c.isSeparator() || !isShown(c.id))
                continue;
            if (!page) {
                page = new QWidget;
                page->setObjectName(group);
                setPanelColour(page, style::kMainPanel);
                layout = new QVBoxLayout(page);
                layout->setContentsMargins(4, 4, 4, 4);
                layout->setSpacing(2);
            }
            auto *button = new QToolButton(page);
            // The button takes its text and icon from the shared action, and clicking it triggers
            // that same action.
            button->setDefaultAction(action(c.id));
            // The untranslated caption as object name is what sideBarItems reports.
            button->setObjectName(c.caption);
            button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
            button->setAutoRaise(true);
            button->setIconSize(QSize(style::kSideBarIcon, style::kSideBarIcon));
            button->setMinimumHeight(style::kSideBarButtonHeight);
            button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
            layout->addWidget(button);
        }
        if (!page)
            continue; // a group without visible items is hidden
        layout->addStretch();
        // The page's object name keeps the untranslated group name for sideBarGroupsShown; only
        // the tab title is translated.
        m_sideBar->addItem(page, t(group));
    }
    if (m_sideBar->count() > 0)
        m_sideBar->setCurrentIndex(0);
}

bool TZT_MainF::isShown(MainCmd id) const
{
    const QAction *a = action(id);
    return a && a->isVisible();
}

QStringList TZT_MainF::sideBarGroupsShown() const
{
    QStringList out;
    for (int i = 0; i < m_sideBar->count(); ++i)
        out << m_sideBar->widget(i)->objectName();
    return out;
}

QStringList TZT_MainF::sideBarItems(const QString &group) const
{
    QStringList out;
    for (int i = 0; i < m_sideBar->count(); ++i) {
        if (m_sideBar->widget(i)->objectName() != group)
            continue;
        const auto buttons = m_sideBar->widget(i)->findChildren<QToolButton *>();
        for (const QToolButton *b : buttons)
            out << b->objectName();
    }
    return out;
}

void TZT_MainF::showCommands(const QVector<MainCmd> &visible)
{
    for (const MainCommand &c : mainCommands()) {
        bool shown = visible.contains(c.id);
        // The keys Ctrl+Alt+Shift+P and R show these for the run.
        if ((c.id == MainCmd::Users && m_usersUnlocked) || (c.id == MainCmd::RepairFiles && m_repairShown))
            shown = true;
        if (QAction *a = action(c.id))
            a->setVisible(shown);
    }
    // Arabic reads the menu from the right.
    menuBar()->setLayoutDirection(m_shell.arabic() ? Qt::RightToLeft : Qt::LeftToRight);
    buildSideBar();
}

void TZT_MainF::applyRights()
{
    // Counts as logged in only while the books are also open.
    const bool loggedIn = m_shell.books.loggedIn() && m_shell.books.isOpen();
    showCommands(visibleCommands(m_shell.books.rights(), loggedIn));
}

void TZT_MainF::showAlwaysOnly()
{
    // An empty Permissions set with no login leaves only the commands visible to everyone.
    showCommands(visibleCommands(Permissions(), false));
}

void TZT_MainF::updateCaption()
{
    const QString title = QString::fromUtf8(kProgramTitle);
    // The folder's entry appears in the title only when the books are open, a user is logged in
    // and a valid folder is chosen.
    const bool working = m_shell.books.isOpen() && m_shell.books.loggedIn() && m_shell.database.isValid();
    setWindowTitle(working ? mainCaption(title, m_shell.database.entry) : title);
}

void TZT_MainF::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // Guards against later shows, such as restoring from minimized, repeating the start-up.
    if (m_firstShown)
        return;
    m_firstShown = true;
    // After the window is on screen, so the boxes of the first show stand above it.
    QTimer::singleShot(0, this, [this] {
        if (m_splash)
            m_splash->showSplash();
        firstShow();
    });
}

bool TZT_MainF::openDatabase(bool withDailyBackup)
{
    DataFolder::Options options;
    options.programFolder = m_shell.programFolder;
    // Keeps the window painting while the folder opens.
    options.processEvents = [] { QCoreApplication::processEvents(); };
    if (withDailyBackup)
        options.dailyBackup = [this](const QString &path) {
            // Progress shows in the status panel found by the object name the constructor gave it.
            // For example, 45 reads as the translated backup text followed by " 45%". The panel is
            // cleared when the backup ends.
            auto *panel = statusBar()->findChild<QLabel *>(QStringLiteral("StatusPanel4"));
            const bool ok = DailyBackup(m_shell.prompt(), m_shell.programFolder, path, m_shell.books.today(), nullptr,
                                        [this, panel](int percent) {
                                            panel->setText(t(QLatin1String(kBackupStatusText)) + QLatin1Char(' ')
                                                           + QString::number(percent) + QLatin1Char('%'));
                                            QCoreApplication::processEvents();
                                            return true;
                                        });
            panel->clear();
            return ok;
        };
    QString error;
    // A folder that is not valid counts as a failure without trying to open it.
    if (!m_shell.database.isValid() || !m_shell.books.open(m_shell.database.dataPath(), options, &error)) {
        // The splash is closed before the error box so it cannot cover it.
        if (m_splash)
            m_splash->close();
        QString text = t(QStringLiteral("Error in openning files"));
        // Any detail from opening is added on its own line below the general message.
        if (!error.isEmpty())
            text += QLatin1Char('\n') + error;
        m_shell.prompt().error(text);
        return false;
    }
    return true;
}

void TZT_MainF::afterLogin(bool withDailyPrompts)
{
    QString error;
    // A load failure without a message is not reported, and start-up goes on.
    if (!m_shell.books.loadSettings(withDailyPrompts, &error) && !error.isEmpty())
        m_shell.prompt().error(error);
    applyRights(); // after the settings: the side bar follows "Disable Gold Accounting"
    updateCaption();
    // The product card is made in advance, for these books' lists.
    for (TProductCardF *card : findChildren<TProductCardF *>(QString(), Qt::FindDirectChildrenOnly))
        if (!card->isVisible())
            delete card;
    prepareProductCard(m_shell);
    // Locked settings send the user straight to the retail price page of the constants.
    if (m_shell.books.settings().Locked)
        TCurInpF::showConstants(m_shell, TCurInpF::Page::RetailPrice);
}

bool TZT_MainF::firstShow()
{
    // When books are already open, no login is asked for.
    if (m_shell.books.isOpen())
        return true;
    const bool opened = openDatabase();
    // The splash is closed whether or not opening succeeded.
    if (m_splash)
        m_splash->close();
    if (!opened) {
        showAlwaysOnly();
        return false;
    }
    if (!TLoginF::run(m_shell, 1)) {
        showAlwaysOnly();
        updateCaption();
        return false;
    }
    afterLogin();
    return true;
}

bool TZT_MainF::selectDatabase()
{
    TFileListF list(m_shell, TFileListF::Mode::Menu, m_shell.database.number, this);
    const bool chosen = list.exec() == QDialog::Accepted;
    // The current books are closed even when the list is cancelled, so cancelling leaves no folder
    // open. Only the Users unlock is reset; the Repair Files key stays in effect.
    m_usersUnlocked = false;
    closeOtherWindows();
    m_shell.books.close();
    m_shell.books.clearUser();
    if (!chosen) {
        showAlwaysOnly();
        updateCaption();
        return false;
    }
    m_shell.database = list.choice();
    if (!openDatabase()) {
        showAlwaysOnly();
        updateCaption();
        return false;
    }
    if (!TLoginF::run(m_shell, 3)) {
        // A failed login closes the books that were just opened.
        m_shell.books.close();
        showAlwaysOnly();
        updateCaption();
        return false;
    }
    afterLogin();
    return true;
}

// keep is a window left open while everything else closes; it closes after the restore. The return
// value is the restore's own result, not whether reopening worked.
bool TZT_MainF::restoreBooks(const std::function<bool()> &restore, QWidget *keep)
{
    m_usersUnlocked = false;
    closeOtherWindows(keep);
    m_shell.books.close();
    m_shell.books.clearUser();
    showAlwaysOnly();
    const bool restored = restore();
    if (keep)
        keep->close();
    // A failed restore left the folder as it was: it opens again either way.
    if (!openDatabase(false) || !TLoginF::run(m_shell, 1)) {
        showAlwaysOnly();
        updateCaption();
        return restored;
    }
    afterLogin(false);
    return restored;
}

void TZT_MainF::runCommand(MainCmd id)
{
    switch (id) {
    case MainCmd::Users: {
        // The Users window needs open books and the Users right, even when its command is visible.
        if (!m_shell.books.isOpen() || !m_shell.books.hasRight(right::Users))
            return;
        auto *w = new TUsersF(m_shell, this);
        w->setAttribute(Qt::WA_DeleteOnClose);
        w->show();
        return;
    }
    case MainCmd::Calculater:
        users::startCalculator(m_shell.books);
        return;
    case MainCmd::SelectDatabase:
        selectDatabase();
        return;
    case MainCmd::RepairFiles:
        repairFiles();
        return;
    case MainCmd::Exit:
        close();
        return;
    case MainCmd::AccountCard:
        openAccountCard(m_shell);
        return;
    case MainCmd::ChartOfAccount:
        showChartOfAccounts(m_shell);
        return;
    case MainCmd::ProductCard:
        openProductCard(m_shell);
        return;
    case MainCmd::AuditLog:
        TAuditLogF::open(m_shell);
        return;
    case MainCmd::CloseFiles:
        TCloseFilesF::open(m_shell);
        return;
    case MainCmd::Backup:
        TBackupF::open(m_shell, TBackupF::Mode::Backup);
        return;
    case MainCmd::ExportImport:
        TExportF::open(m_shell);
        return;
    case MainCmd::CheckUpdate:
        TUpdateF::showUpdate(m_shell);
        return;
    case MainCmd::Restore:
        if (TBackupF *w = TBackupF::open(m_shell, TBackupF::Mode::Restore))
            w->setRestoreRunner([this, w](const std::function<bool()> &restore) { return restoreBooks(restore, w); });
        return;
    case MainCmd::Entry:
        TEntryF::openEntry(m_shell);
        return;
    case MainCmd::Constants:
        // Constants opens two windows: the options, and the constants on the gold carats page.
        TOptionsF::showOptions(m_shell);
        TCurInpF::showConstants(m_shell, TCurInpF::Page::GoldCarats);
        return;
    case MainCmd::AccountStatement:
        TAccStateF::open(m_shell);
        return;
    case MainCmd::TrialBalance:
        TTrialBalanceF::open(m_shell);
        return;
    case MainCmd::DailyReport:
        TDailyRepF::open(m_shell);
        return;
    case MainCmd::EntriesReport:
        TEntryRepF::open(m_shell);
        return;
    case MainCmd::PaymentsReport:
        TPayRepF::open(m_shell);
        return;
    case MainCmd::AccountList:
        TAccListF::open(m_shell);
        return;
    case MainCmd::AccountPosting:
        TAccPostF::open(m_shell);
        return;
    case MainCmd::ExchangeRatesEntry:
        TExchangeRatesEntryF::open(m_shell);
        return;
    case MainCmd::Payment:
        TPayKindF::open(m_shell);
        return;
    case MainCmd::CashBox:
        TCashEntryF::open(m_shell);
        return;
    case MainCmd::GoldCard:
        openGoldCard(m_shell);
        return;
    case MainCmd::ItemCard:
        openDiamondCard(m_shell);
        return;
    case MainCmd::NewInvoice:
        openInvoice(m_shell, int(InvoiceKind::Sales));
        return;
    case MainCmd::PrintInvoice:
        TPrintInvoiceF::PrintInvoice(m_shell);
        return;
    case MainCmd::InvoicesList:
        TInvoicesReportF::open(m_shell);
        return;
    case MainCmd::GoldMovement:
        TDiamMoveF::open(m_shell, true);
        return;
    case MainCmd::ItemMovement:
        TDiamMoveF::open(m_shell, false);
        return;
    case MainCmd::ProductMovement:
        TProdMoveRepF::open(m_shell);
        return;
    case MainCmd::NewItemsGold:
        TGHOutRepF::open(m_shell);
        return;
    case MainCmd::NewItemsStones:
        TStonesRepF::open(m_shell);
        return;
    case MainCmd::ProductListReport:
        TProdRepF::open(m_shell);
        return;
    case MainCmd::FinalAccounts:
        TBalSheetF::open(m_shell);
        return;
    case MainCmd::Stock:
        TStockRepF::open(m_shell);
        return;
    case MainCmd::FixInventory:
        TFixInventoryF::open(m_shell);
        return;
    case MainCmd::ChangeSize:
        TChangeSizeF::open(m_shell, int(WorkshopOperation::ChangeSize));
        return;
    case MainCmd::Polish:
        TChangeSizeF::open(m_shell, int(WorkshopOperation::Polish));
        return;
    case MainCmd::Expense:
        TChangeSizeF::open(m_shell, int(WorkshopOperation::Expense));
        return;
    case MainCmd::Repair:
        TChangeSizeF::open(m_shell, int(WorkshopOperation::Repair));
        return;
    case MainCmd::Merge:
        TMergeProdF::open(m_shell);
        return;
    case MainCmd::MakeNewProduct:
        TGHOutInfoF::open(m_shell);
        return;
    case MainCmd::StonesOut:
        TStonesOutF::open(m_shell);
        return;
    case MainCmd::Inventory:
        TStoresReportF::open(m_shell);
        return;
    case MainCmd::GoldInventory:
        TGoldInventoryF::open(m_shell);
        return;
    case MainCmd::GoldList:
        TGoldListF::open(m_shell, true);
        return;
    case MainCmd::ItemsList:
        TGoldListF::open(m_shell, false);
        return;
    case MainCmd::ProductSales:
        TProdSalesReportF::open(m_shell);
        return;
    case MainCmd::ProductSalesGold:
        TProdGoldSalesReportF::open(m_shell);
        return;
    case MainCmd::CustomerProducts:
        TCustProdRepF::open(m_shell);
        return;
    case MainCmd::GoldBuyReport:
        TGoldBuyF::open(m_shell);
        return;
    case MainCmd::AccountBalanceReport:
        TCustReportF::open(m_shell);
        return;
    case MainCmd::About: {
        // About runs modal and is destroyed when closed.
        TAboutF about(m_shell, this);
        about.exec();
        return;
    }
    default:
        return; // its window is not built yet: the command stays disabled
    }
}

bool TZT_MainF::unlockUsers()
{
    if (!m_shell.books.isOpen())
        return false;
    bool ok = false;
    // A folder without users only needs the administrator confirmation; otherwise an administrator
    // must log in.
    if (!users::hasUsers(m_shell.books)) {
        ok = users::confirmAdministrator(m_shell.books, QString(), QString());
    } else {
        TLoginF admin(m_shell, TLoginF::Mode::Administrator, this);
        ok = admin.exec() == QDialog::Accepted;
    }
    if (!ok)
        return false;
    // The unlock lasts until another folder is selected or a backup is restored.
    m_usersUnlocked = true;
    applyRights();
    return true;
}

void TZT_MainF::showRepairFiles()
{
    // The Repair Files command stays visible for the rest of the run.
    m_repairShown = true;
    applyRights();
}

bool TZT_MainF::repairFiles()
{
    QString password;
    // A cancelled password prompt returns false without an error box.
    if (!m_shell.prompt().password(t(QStringLiteral("Password")), t(QStringLiteral("Password :")), &password))
        return false;
    if (!users::checkMaintenancePassword(m_shell.books, password)) {
        m_shell.prompt().error(t(QStringLiteral("Password not correct.")));
        return false;
    }
    // True when the check window opened.
    return TCheckFilesF::open(m_shell) != nullptr;
}

bool TZT_MainF::showDictionary()
{
    // With no books open anyone may open the dictionary; with books open it needs the Constants
    // right.
    if (m_shell.books.isOpen() && !m_shell.books.hasRight(right::Constants))
        return false;
    auto *w = new TLangDicF(m_shell, this);
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->show();
    return true;
}

void TZT_MainF::closeOtherWindows(QWidget *keep)
{
    // Only visible dialogs that are direct children of the main window are closed, apart from the
    // splash and keep.
    const auto windows = findChildren<QDialog *>(Qt::FindDirectChildrenOnly);
    for (QDialog *w : windows)
        if (w->isVisible() && w != m_splash && w != keep)
            w->close(); // a window that refuses stays; closing goes on
}

void TZT_MainF::closeEvent(QCloseEvent *event)
{
    // Once closing has been confirmed, later close events skip the question.
    if (!m_closing && !m_shell.prompt().question(t(QStringLiteral("Close program ?")))) {
        event->ignore();
        return;
    }
    m_closing = true;
    // Windows are closed before the books, so each can finish while the books are still open.
    closeOtherWindows();
    m_shell.books.close();
    event->accept();
}

} // namespace orv
