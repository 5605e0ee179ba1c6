#pragma once

#include "Shell.h"
#include "WindowPrompt.h"
#include "shell/StartUp.h"
#include "shell/Translator.h"

#include <memory>

namespace orv {

class TZT_MainF;

// The program's start: the language and the data folder from the command
// line, the list when the command line does not name a filled record, then
// the main window.
class Launcher {
public:
    // args without the program's own name.
    Launcher(const QStringList &args, const QString &programFolder);
    ~Launcher();

    const StartOptions &options() const { return m_options; }
    Translator &translator() { return m_translator; }
    WindowPrompt &windowPrompt() { return m_windowPrompt; }
    Books &books() { return m_books; }
    Shell &shell() { return m_shell; }
    // Another prompt for every window of the run (tests: a scripted one).
    void setPrompt(Prompt &prompt);

    // The number the command line chooses without the list, 0 when the list
    // is needed.
    int directChoice() const;
    // Chooses the data folder, showing the list when needed; false when
    // none was chosen (the program ends).
    bool chooseDatabase();
    bool listShown() const { return m_listShown; }

    std::unique_ptr<TZT_MainF> createMainWindow();

private:
    StartOptions m_options;
    Translator m_translator;
    WindowPrompt m_windowPrompt;
    Books m_books;
    Shell m_shell;
    DataList m_list;
    bool m_listShown = false;
};

} // namespace orv
