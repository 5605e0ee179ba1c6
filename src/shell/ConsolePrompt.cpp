/*
 * A prompt for runs without windows: every message goes to standard error with a prefix that tells
 * its kind and, for questions, the answer given.
 */
#include "ConsolePrompt.h"

#include <QTextStream>

namespace orv {

namespace {
void say(const char *kind, const QString &text)
{
    QTextStream err(stderr);
    err << kind << text << Qt::endl;
}
} // namespace

void ConsolePrompt::error(const QString &text) { say("error: ", text); }
void ConsolePrompt::warning(const QString &text) { say("warning: ", text); }
void ConsolePrompt::information(const QString &text) { say("", text); }

bool ConsolePrompt::question(const QString &text)
{
    // A question not registered through setAnswer is answered No.
    const bool yes = m_answers.value(text, false);
    say(yes ? "yes: " : "no: ", text);
    return yes;
}

bool ConsolePrompt::confirmation(const QString &text)
{
    say("ok: ", text);
    return true;
}

// Input and password boxes are always cancelled, and *value is left untouched.
bool ConsolePrompt::input(const QString &title, const QString &, QString *)
{
    say("cancelled: ", title);
    return false;
}

bool ConsolePrompt::password(const QString &title, const QString &, QString *)
{
    say("cancelled: ", title);
    return false;
}

} // namespace orv
