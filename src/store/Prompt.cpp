/*
 * Implements the scripted prompt. Every call appends an Entry of its kind to m_entries, and each
 * call that asks something takes the front of its own queue: yes/no answers for question and
 * confirmation, Answer values for choice, and Input entries for input and password. When a queue
 * is empty, the text is added to m_unanswered and a default is returned, so a test queues answers
 * in call order and afterwards checks which questions found none.
 */
#include "Prompt.h"

namespace orv {

void ScriptedPrompt::error(const QString &text) { m_entries << Entry{Kind::Error, text}; }
void ScriptedPrompt::warning(const QString &text) { m_entries << Entry{Kind::Warning, text}; }
void ScriptedPrompt::information(const QString &text) { m_entries << Entry{Kind::Information, text}; }

// Shared by question and confirmation, so both draw from the one m_answers queue in call order; an
// empty queue answers m_fallback, which starts as false.
bool ScriptedPrompt::nextAnswer(const QString &text)
{
    if (m_answers.isEmpty()) {
        m_unanswered << text;
        return m_fallback;
    }
    return m_answers.takeFirst();
}

bool ScriptedPrompt::question(const QString &text)
{
    m_entries << Entry{Kind::Question, text};
    return nextAnswer(text);
}

bool ScriptedPrompt::confirmation(const QString &text)
{
    m_entries << Entry{Kind::Confirmation, text};
    return nextAnswer(text);
}

// An empty queue answers Cancel here, whatever m_fallback is set to.
Prompt::Answer ScriptedPrompt::choice(const QString &text)
{
    m_entries << Entry{Kind::Question, text};
    if (m_choices.isEmpty()) {
        m_unanswered << text;
        return Answer::Cancel;
    }
    return m_choices.takeFirst();
}

// Input and password share m_inputs. An unanswered call records only prompt, not title, and a
// queued Cancel leaves *value as it was passed in.
bool ScriptedPrompt::input(const QString &title, const QString &prompt, QString *value)
{
    m_entries << Entry{Kind::Input, title + QLatin1Char('\n') + prompt};
    if (m_inputs.isEmpty()) {
        m_unanswered << prompt;
        return false;
    }
    const Input in = m_inputs.takeFirst();
    if (in.ok && value)
        *value = in.text;
    return in.ok;
}

bool ScriptedPrompt::password(const QString &title, const QString &prompt, QString *value)
{
    // The typed text is never recorded.
    m_entries << Entry{Kind::Password, title + QLatin1Char('\n') + prompt};
    if (m_inputs.isEmpty()) {
        m_unanswered << prompt;
        return false;
    }
    const Input in = m_inputs.takeFirst();
    if (in.ok && value)
        *value = in.text;
    return in.ok;
}

QStringList ScriptedPrompt::texts(Kind kind) const
{
    QStringList out;
    for (const Entry &e : m_entries)
        if (e.kind == kind)
            out << e.text;
    return out;
}

QStringList ScriptedPrompt::allTexts() const
{
    QStringList out;
    for (const Entry &e : m_entries)
        out << e.text;
    return out;
}

// Empties the record and every queue but keeps m_fallback.
void ScriptedPrompt::clear()
{
    m_entries.clear();
    m_answers.clear();
    m_choices.clear();
    m_inputs.clear();
    m_unanswered.clear();
}

} // namespace orv
