/*
 * Catches every exception thrown while an event is delivered, shows its text as an error and
 * returns false, so the program keeps running.
 */
#include "Application.h"

#include "Shell.h"

#include <QTextStream>
#include <exception>

namespace orv {

void reportError(Shell &shell, const QString &message)
{
    shell.prompt().error(errorMessageText(message, shell.translator.function()));
}

TOrvApplication::TOrvApplication(int &argc, char **argv)
    : QApplication(argc, argv)
{
}

bool TOrvApplication::notify(QObject *receiver, QEvent *event)
{
    QString message;
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception &e) {
        message = QString::fromUtf8(e.what());
    } catch (...) {
        message = QStringLiteral("Unknown error");
    }
    // Until setShell has been called there is no prompt to show the error, so it goes to standard
    // error.
    if (m_shell)
        reportError(*m_shell, message);
    else
        QTextStream(stderr) << "Error : " << message << Qt::endl;
    return false;
}

} // namespace orv
