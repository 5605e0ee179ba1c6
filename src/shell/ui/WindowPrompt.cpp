/*
 * Implements Prompt with modal TMessageForm and TInputForm boxes. Each box is built on the stack,
 * run to completion, and parented to the window parentWindow finds. The typed calls map to a
 * message kind and a button set, and turn the pressed button into their return value.
 */
#include "WindowPrompt.h"

#include "shell/Translator.h"

#include <QApplication>

namespace orv {

WindowPrompt::WindowPrompt(Translator &translator)
    : m_translator(translator)
{
    setTranslator(translator.function());
}

QWidget *WindowPrompt::parentWindow() const
{
    // Prefers an open modal box, then the active window, then the owner. The owner is a QPointer,
    // so a deleted owner yields null.
    if (QWidget *w = QApplication::activeModalWidget())
        return w;
    if (QWidget *w = QApplication::activeWindow())
        return w;
    return m_owner.data();
}

MsgButton WindowPrompt::message(const QString &text, MsgKind kind, MsgButtons buttons)
{
    TMessageForm box(text, kind, buttons, m_translator.function(), m_translator.arabic(), parentWindow());
    return box.run();
}

bool WindowPrompt::inputBox(const QString &title, const QString &prompt, QString *value, TInputForm::EditKind kind)
{
    TInputForm box(title, prompt, value ? *value : QString(), kind, m_translator.function(), m_translator.arabic(),
                   parentWindow());
    return box.run(value);
}

void WindowPrompt::error(const QString &text)
{
    message(text, MsgKind::Error, mbOK);
}

void WindowPrompt::warning(const QString &text)
{
    message(text, MsgKind::Warning, mbOK);
}

void WindowPrompt::information(const QString &text)
{
    message(text, MsgKind::Information, mbOK);
}

bool WindowPrompt::question(const QString &text)
{
    return message(text, MsgKind::Confirmation, mbYes | mbNo) == mbYes;
}

bool WindowPrompt::confirmation(const QString &text)
{
    // True only for OK; No, or closing the box, gives false.
    return message(text, MsgKind::Warning, mbNo | mbOK) == mbOK;
}

Prompt::Answer WindowPrompt::choice(const QString &text)
{
    switch (message(text, MsgKind::Confirmation, mbYes | mbNo | mbCancel)) {
    case mbYes: return Answer::Yes;
    case mbNo: return Answer::No;
    // Any result other than Yes or No, including closing the box, counts as Cancel.
    default: return Answer::Cancel;
    }
}

bool WindowPrompt::input(const QString &title, const QString &prompt, QString *value)
{
    return inputBox(title, prompt, value, TInputForm::EditKind::Text);
}

bool WindowPrompt::password(const QString &title, const QString &prompt, QString *value)
{
    return inputBox(title, prompt, value, TInputForm::EditKind::Password);
}

} // namespace orv
