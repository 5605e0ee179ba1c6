#pragma once

#include <functional>

#include "Shell.h"

#include <QDialog>

class QFrame;
class QHBoxLayout;
class QListWidget;

namespace orv {

// Translates every caption, hint, list item, tab and heading under root
// through the dictionary, and in Arabic mirrors it: right-to-left, except
// date edits, path edits (property "pathEdit") and widgets with Tag 888,
// 991 or 992. A widget whose Tag is above 990 keeps its caption. Qt's own
// inner widgets ("qt_..." names) are left alone.
void applyLanguage(QWidget *root, Translator &translator);
// The same for one menu and its actions.
void translateActions(QWidget *root, Translator &translator);

// The translating window every window of the system derives from. A
// subclass builds its widgets in its constructor and calls applyLanguage()
// at its end; the first show does it otherwise.
class TLangForm : public QDialog {
    Q_OBJECT
public:
    explicit TLangForm(Shell &shell, QWidget *parent = nullptr);

    Shell &shell() const { return m_shell; }
    Books &books() const { return m_shell.books; }
    Prompt &prompt() const { return m_shell.books.prompt(); }
    bool arabic() const { return m_shell.arabic(); }
    // Translate(text).
    QString t(const QString &text) const { return m_shell.tr(text); }

    void applyLanguage();
    bool languageApplied() const { return m_applied; }

    // The class name used for the window's sections in "GoldW.ini".
    QString formClassName() const;

protected:
    void showEvent(QShowEvent *event) override;

private:
    Shell &m_shell;
    bool m_applied = false;
};

// Every window of the system: the window colours, hints, Esc closes, owned
// by the main window (above it, no task-bar entry, centred on it), and its
// check lists written to "GoldW.ini" when it closes.
class TDefForm : public TLangForm {
    Q_OBJECT
public:
    explicit TDefForm(Shell &shell, QWidget *parent = nullptr);

    // Check lists are list widgets with checkable items and a name.
    QList<QListWidget *> checkLists() const;
    void saveCheckLists();
    // Called by report windows when they are shown: each list not tagged 888
    // takes the remembered states (checked when none).
    void loadCheckLists();

    // Closing, by Esc, a button or the title bar, asks this first.
    virtual bool canClose() { return true; }

protected:
    // The dark bar of command buttons at the bottom ("BotP" panel, white
    // text); the buttons go into *buttons.
    QFrame *newButtonBar(QHBoxLayout **buttons);
    // The criteria windows' bar: "&Display" (the default button) runs
    // `display`, "Cancel" closes the window.
    QFrame *newDisplayBar(const std::function<void()> &display);

public slots:
    void done(int result) override;
};

// The one window of type W the main window holds, or a new one from make()
// that is freed when it closes; shown and brought to the front.
template <class W, class Make>
W *showSingleWindow(Shell &shell, Make make)
{
    W *w = shell.mainWindow ? shell.mainWindow->template findChild<W *>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
    if (!w) {
        w = make();
        w->setAttribute(Qt::WA_DeleteOnClose);
    }
    w->show();
    w->raise();
    w->activateWindow();
    return w;
}

} // namespace orv
