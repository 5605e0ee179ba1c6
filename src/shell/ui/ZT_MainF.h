#pragma once

#include "Shell.h"
#include "shell/Rights.h"

#include <QHash>
#include <QMainWindow>
#include <QPointer>

#include <functional>

class QLabel;
class QMenu;
class QToolBar;
class QToolBox;

namespace orv {

class TSplachF;

// The main window: every command of the command table as a menu entry and
// a side-bar item, shown by the user's rights; the data folder's open,
// login and settings on the first show; "Select Database"; the keys.
class TZT_MainF : public QMainWindow {
    Q_OBJECT
public:
    explicit TZT_MainF(Shell &shell, QWidget *parent = nullptr);
    ~TZT_MainF() override;

    Shell &shell() const { return m_shell; }
    QAction *action(MainCmd id) const { return m_actions.value(int(id)); }
    // Visible in the menu (its own entry, not its menu's).
    bool isShown(MainCmd id) const;
    QToolBox *sideBar() const { return m_sideBar; }
    QToolBar *quickBar() const { return m_quickBar; }
    // The side bar's visible groups and their items' captions, in order.
    QStringList sideBarGroupsShown() const;
    QStringList sideBarItems(const QString &group) const;

    // Whether a command's window exists yet; the others stay disabled.
    static bool isBuilt(MainCmd id);

    // The first show: open the chosen folder, one login, the rights, the
    // settings with the daily prompts. False when it stopped, leaving only
    // the always-present commands.
    bool firstShow();
    // "Select Database": the list, then open, three logins, the rights.
    bool selectDatabase();
    void runCommand(MainCmd id);

    // Ctrl+Alt+Shift+P: an administrator's name and password (or a folder
    // without users) shows "Users" and grants its right for the run.
    bool unlockUsers();
    // Ctrl+Alt+Shift+R.
    void showRepairFiles();
    // "Repair Files": the maintenance password, then the repair.
    bool repairFiles();
    // Shift+Alt+F10: the dictionary editor, for users who may edit constants.
    bool showDictionary();

    // "Restore...": runs `restore` with the books closed and every other
    // window but `keep` closed, then reopens the folder (without the daily
    // backup) and asks for one login.
    bool restoreBooks(const std::function<bool()> &restore, QWidget *keep);

    // Command visibility from the books' user (after a login) or only the
    // always-present commands.
    void applyRights();
    void showAlwaysOnly();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void buildMenus();
    void showCommands(const QVector<MainCmd> &visible);
    void buildSideBar();
    void buildKeys();
    bool openDatabase(bool withDailyBackup = true);
    void afterLogin(bool withDailyPrompts = true);
    void closeOtherWindows(QWidget *keep = nullptr);
    void updateCaption();
    QIcon commandIcon(MainCmd id) const;
    QString t(const QString &text) const { return m_shell.tr(text); }

    Shell &m_shell;
    QHash<int, QAction *> m_actions;
    QHash<int, QMenu *> m_menus;
    QToolBox *m_sideBar = nullptr;
    QToolBar *m_quickBar = nullptr;
    QLabel *m_logo = nullptr;
    QPointer<TSplachF> m_splash;
    bool m_firstShown = false;
    bool m_usersUnlocked = false;
    bool m_repairShown = false;
    bool m_closing = false;
};

} // namespace orv
