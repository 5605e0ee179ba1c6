#pragma once

#include "store/Prompt.h"

#include <QHash>

namespace orv {

// A prompt without windows: messages go to standard error; questions are
// answered from what the command line said (No otherwise), confirmations
// with OK, and input boxes are cancelled.
class ConsolePrompt : public Prompt {
public:
    void setAnswer(const QString &question, bool yes) { m_answers.insert(question, yes); }

    void error(const QString &text) override;
    void warning(const QString &text) override;
    void information(const QString &text) override;
    bool question(const QString &text) override;
    bool confirmation(const QString &text) override;
    bool input(const QString &title, const QString &prompt, QString *value) override;
    bool password(const QString &title, const QString &prompt, QString *value) override;

private:
    QHash<QString, bool> m_answers;
};

} // namespace orv
