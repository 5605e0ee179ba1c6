#pragma once

#include "MessageForm.h"
#include "store/Prompt.h"

#include <QPointer>
#include <QWidget>

namespace orv {

class Translator;

// The prompt of the windows: the system's message and input boxes. Texts
// arrive translated (Prompt's rule); titles and button captions are
// translated here.
class WindowPrompt : public Prompt {
public:
    explicit WindowPrompt(Translator &translator);

    // The window the boxes stand above when no window is active.
    void setOwner(QWidget *owner) { m_owner = owner; }

    void error(const QString &text) override;
    void warning(const QString &text) override;
    void information(const QString &text) override;
    bool question(const QString &text) override;
    bool confirmation(const QString &text) override;
    Answer choice(const QString &text) override;
    bool input(const QString &title, const QString &prompt, QString *value) override;
    bool password(const QString &title, const QString &prompt, QString *value) override;

    // message(text, kind, buttons): the button pressed.
    MsgButton message(const QString &text, MsgKind kind, MsgButtons buttons);
    bool inputBox(const QString &title, const QString &prompt, QString *value, TInputForm::EditKind kind);

private:
    QWidget *parentWindow() const;
    Translator &m_translator;
    QPointer<QWidget> m_owner;
};

} // namespace orv
