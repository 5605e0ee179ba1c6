#pragma once

#include <QDialog>
#include <QMap>
#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace orv {

using TranslateFn = std::function<QString(const QString &)>;

enum class MsgKind { Warning, Error, Information, Confirmation, Custom };

// The buttons of a message box; a box shows them in this order.
enum MsgButton : int {
    mbNone = 0,
    mbYes = 1 << 0,
    mbNo = 1 << 1,
    mbOK = 1 << 2,
    mbCancel = 1 << 3,
    mbAbort = 1 << 4,
    mbRetry = 1 << 5,
    mbIgnore = 1 << 6,
    mbAll = 1 << 7,
    mbNoToAll = 1 << 8,
    mbYesToAll = 1 << 9,
    mbHelp = 1 << 10,
};
using MsgButtons = int;

// The system's message box: the kind's title and icon, the message in white
// bold on the coloured panel, one button per requested button. The default
// is OK if present, else Yes, else Retry; Esc presses the cancel button:
// Cancel if present, else No, else OK. The result is the button pressed.
class TMessageForm : public QDialog {
    Q_OBJECT
public:
    // translate may be empty (texts shown as given); the text itself is
    // shown as given. A custom box takes the program's title.
    TMessageForm(const QString &text, MsgKind kind, MsgButtons buttons, const TranslateFn &translate, bool arabic,
                 QWidget *parent = nullptr);

    static QString kindTitle(MsgKind kind);
    static QString buttonCaption(MsgButton b);
    static MsgButton defaultButtonOf(MsgButtons buttons);
    static MsgButton cancelButtonOf(MsgButtons buttons);

    QPushButton *button(MsgButton b) const { return m_buttons.value(b); }
    // Buttons in the order shown.
    QList<QPushButton *> buttonsInOrder() const { return m_order; }
    QString messageText() const;
    MsgButton pressed() const { return m_pressed; }

    // Shows the box modally, centred on the screen.
    MsgButton run();

public slots:
    void reject() override;

private:
    QLabel *m_message = nullptr;
    QMap<int, QPushButton *> m_buttons;
    QList<QPushButton *> m_order;
    MsgButton m_pressed = mbNone;
    MsgButtons m_all = 0;
};

// The input box: the prompt, one edit of at most 255 characters, "OK"
// (default) and "Cancel".
class TInputForm : public QDialog {
    Q_OBJECT
public:
    enum class EditKind { Text, WholeNumber, Number2, Password };

    TInputForm(const QString &title, const QString &prompt, const QString &value, EditKind kind,
               const TranslateFn &translate, bool arabic, QWidget *parent = nullptr);

    QLineEdit *edit() const { return m_edit; }
    QPushButton *okButton() const { return m_ok; }
    QPushButton *cancelButton() const { return m_cancel; }
    QString value() const;

    // Modal; true with *value set on OK.
    bool run(QString *value);

private:
    QLineEdit *m_edit = nullptr;
    QPushButton *m_ok = nullptr;
    QPushButton *m_cancel = nullptr;
};

} // namespace orv
