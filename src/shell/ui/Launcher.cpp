/*
 * Builds the start-up objects in a chain and picks the data folder before the main window exists.
 * Each initializer uses the member before it: options feed the translator, which feeds the window
 * prompt, then the books, then the shell. The declaration order in the class must therefore stay
 * as it is. The data list is loaded from the shell's list file. chooseDatabase then takes the
 * command line's number or shows the list, and createMainWindow makes the new window the prompt's
 * owner.
 */
#include "Launcher.h"

#include "FileListF.h"
#include "ZT_MainF.h"

#include <QDate>

namespace orv {

Launcher::Launcher(const QStringList &args, const QString &programFolder)
    : m_options(parseCommandLine(args))
    , m_translator(programFolder + QLatin1String(Translator::kFileName), m_options.language)
    , m_windowPrompt(m_translator)
    , m_books(m_windowPrompt)
    , m_shell(m_books, m_translator, programFolder)
{
    m_books.setLanguage(m_options.language);
    m_list.load(m_shell.dataListFile());
    // The first run registers the default data folder.
    if (m_list.fillDefault(programFolder, QDate::currentDate().year()))
        m_list.save(m_shell.dataListFile(), nullptr);
}

Launcher::~Launcher() = default;

void Launcher::setPrompt(Prompt &prompt)
{
    prompt.setTranslator(m_translator.function());
    m_books.setPrompt(prompt);
}

int Launcher::directChoice() const
{
    return orv::directChoice(m_options, m_list);
}

bool Launcher::chooseDatabase()
{
    // A positive number from the command line skips the list, and the entry comes straight from
    // the loaded data list.
    if (const int n = directChoice(); n > 0) {
        m_shell.database.number = n;
        m_shell.database.entry = m_list.entry(n);
        return true;
    }
    m_listShown = true;
    // The list opens on the command line's number when one is given, otherwise on record 1.
    TFileListF list(m_shell, TFileListF::Mode::StartUp, m_options.number > 0 ? m_options.number : 1);
    if (list.exec() != QDialog::Accepted)
        return false;
    m_shell.database = list.choice();
    return true;
}

std::unique_ptr<TZT_MainF> Launcher::createMainWindow()
{
    auto main = std::make_unique<TZT_MainF>(m_shell);
    // The window prompt is given the new main window as its owner.
    m_windowPrompt.setOwner(main.get());
    return main;
}

} // namespace orv
