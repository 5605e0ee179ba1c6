#pragma once

#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>

namespace orv {

// Where a routine shows a message or asks a question. Windows implement it
// with the system's message boxes; tests and the command line use
// ScriptedPrompt. Texts are shown as given: callers pass them through tr()
// piece by piece, so a composed message keeps each piece translatable.
class Prompt {
public:
    virtual ~Prompt() = default;

    virtual void error(const QString &text) = 0;
    virtual void warning(const QString &text) = 0;
    virtual void information(const QString &text) = 0;
    // Yes/No question; true for Yes.
    virtual bool question(const QString &text) = 0;
    // Warning box with No/OK; true for OK.
    virtual bool confirmation(const QString &text) = 0;
    // Yes/No/Cancel question. Prompts without a Cancel button answer it as
    // question() does.
    enum class Answer { Yes, No, Cancel };
    virtual Answer choice(const QString &text) { return question(text) ? Answer::Yes : Answer::No; }
    // Yes/No/Yes to all/No to all question. Prompts without the "to all"
    // buttons answer it as question() does.
    enum class AllAnswer { Yes, No, YesToAll, NoToAll };
    virtual AllAnswer choiceToAll(const QString &text) { return question(text) ? AllAnswer::Yes : AllAnswer::No; }
    // Input box; false when cancelled. *value holds the proposal on entry.
    virtual bool input(const QString &title, const QString &prompt, QString *value) = 0;
    // Password box (characters hidden); false when cancelled.
    virtual bool password(const QString &title, const QString &prompt, QString *value) = 0;

    QString tr(const QString &text) const { return m_translate ? m_translate(text) : text; }
    void setTranslator(std::function<QString(const QString &)> t) { m_translate = std::move(t); }

private:
    std::function<QString(const QString &)> m_translate;
};

// Records every message and answers from a queue. A question asked with no
// answer left is answered with the fallback (No / Cancel by default) and
// remembered, so a caller can refuse a save whose question went unanswered.
class ScriptedPrompt : public Prompt {
public:
    enum class Kind { Error, Warning, Information, Question, Confirmation, Input, Password };
    struct Entry {
        Kind kind;
        QString text;
    };

    void error(const QString &text) override;
    void warning(const QString &text) override;
    void information(const QString &text) override;
    bool question(const QString &text) override;
    bool confirmation(const QString &text) override;
    // Recorded as a question; answered from its own queue, else Cancel.
    Answer choice(const QString &text) override;
    bool input(const QString &title, const QString &prompt, QString *value) override;
    bool password(const QString &title, const QString &prompt, QString *value) override;

    // Answers for question/confirmation: true = Yes/OK.
    void queueAnswer(bool yes) { m_answers << yes; }
    void queueChoice(Answer a) { m_choices << a; }
    // Answers for input/password, in order; queueCancel() presses Cancel.
    void queueInput(const QString &text) { m_inputs << Input{true, text}; }
    void queueCancel() { m_inputs << Input{false, QString()}; }
    void setFallback(bool yes) { m_fallback = yes; }

    const QVector<Entry> &entries() const { return m_entries; }
    QStringList texts(Kind kind) const;
    QStringList allTexts() const;
    // Questions that found no queued answer.
    const QStringList &unanswered() const { return m_unanswered; }
    int pendingAnswers() const { return int(m_answers.size()); }
    void clear();

private:
    struct Input {
        bool ok;
        QString text;
    };
    bool nextAnswer(const QString &text);
    QVector<Entry> m_entries;
    QVector<bool> m_answers;
    QVector<Answer> m_choices;
    QVector<Input> m_inputs;
    QStringList m_unanswered;
    bool m_fallback = false;
};

} // namespace orv
