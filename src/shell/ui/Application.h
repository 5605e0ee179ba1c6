#pragma once

#include <QApplication>

namespace orv {

struct Shell;

// Shows an unexpected error: a text starting with "#" translated without
// it, any other as "Error : " and the text, untranslated.
void reportError(Shell &shell, const QString &message);

// The application with the one handler every unexpected exception of an
// event reaches; the program goes on.
class TOrvApplication : public QApplication {
    Q_OBJECT
public:
    TOrvApplication(int &argc, char **argv);
    void setShell(Shell *shell) { m_shell = shell; }
    bool notify(QObject *receiver, QEvent *event) override;

private:
    Shell *m_shell = nullptr;
};

} // namespace orv
