/*
 * Builds the program's own modal message box and single-line input box on top of QDialog. A
 * message box takes a bit set of buttons and adds the requested ones in a fixed order with
 * translated captions. Each button's click stores its flag and ends the dialog with that flag as
 * the result code. Esc and closing go through reject, which picks a cancel-like button. Both run
 * methods centre the dialog first. The input box sets a validator or echo mode per edit kind, and
 * its run copies the text out only on OK.
 */
#include "MessageForm.h"

#include "FormStyle.h"
#include "shell/StartUp.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

namespace orv {

namespace {

// Left-to-right order in which the requested buttons are added to the row.
constexpr MsgButton kOrder[] = {mbYes,   mbNo,  mbOK,      mbCancel,   mbAbort, mbRetry,
                                mbIgnore, mbAll, mbNoToAll, mbYesToAll, mbHelp};

QString translated(const TranslateFn &translate, const QString &text)
{
    // An empty translate function leaves the text unchanged.
    return translate ? translate(text) : text;
}

void centreOnScreen(QWidget *w)
{
    // Resizing first makes width and height final before the centre is worked out.
    w->adjustSize();
    // The dialog centres on its parent's screen, otherwise on the primary screen; with no screen
    // it stays where it is.
    QScreen *screen = w->parentWidget() ? w->parentWidget()->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    // Example: an available area centred at (960,520) and a 300x120 box put the top-left corner at
    // (810,460).
    w->move(area.center() - QPoint(w->width() / 2, w->height() / 2));
}

QIcon kindIcon(MsgKind kind, const QStyle *style)
{
    switch (kind) {
    case MsgKind::Warning: return style->standardIcon(QStyle::SP_MessageBoxWarning);
    case MsgKind::Error: return style->standardIcon(QStyle::SP_MessageBoxCritical);
    case MsgKind::Information: return style->standardIcon(QStyle::SP_MessageBoxInformation);
    case MsgKind::Confirmation: return style->standardIcon(QStyle::SP_MessageBoxQuestion);
    case MsgKind::Custom: break;
    }
    // Custom gets a null icon, so the constructor adds no icon label for it.
    return QIcon();
}

} // namespace

// ---- TMessageForm --------------------------------------------------------------------

TMessageForm::TMessageForm(const QString &text, MsgKind kind, MsgButtons buttons, const TranslateFn &translate,
                           bool arabic, QWidget *parent)
    : QDialog(parent)
    , m_all(buttons)
{
    setObjectName(QStringLiteral("MessageForm"));
    // A custom box takes the program title untranslated; every other kind takes its translated
    // kind title.
    setWindowTitle(kind == MsgKind::Custom ? QString::fromUtf8(kProgramTitle) : translated(translate, kindTitle(kind)));
    setWindowFlags((windowFlags() | Qt::MSWindowsFixedSizeDialogHint) & ~Qt::WindowContextHelpButtonHint);
    setModal(true);
    setFont(style::systemFont(8));
    setStyleSheet(style::messageStyleSheet());
    setLayoutDirection(arabic ? Qt::RightToLeft : Qt::LeftToRight);

    auto *top = new QHBoxLayout;
    const QIcon icon = kindIcon(kind, style());
    if (!icon.isNull()) {
        auto *pic = new QLabel;
        pic->setObjectName(QStringLiteral("icon"));
        pic->setPixmap(icon.pixmap(32, 32));
        pic->setAlignment(Qt::AlignTop);
        top->addWidget(pic);
    }
    m_message = new QLabel(text);
    m_message->setObjectName(QStringLiteral("message"));
    m_message->setFont(style::systemFont(8, true));
    m_message->setWordWrap(true);
    // Plain text keeps characters such as < and & in the message from being read as markup.
    m_message->setTextFormat(Qt::PlainText);
    m_message->setMinimumWidth(220);
    m_message->setMaximumWidth(480);
    top->addWidget(m_message, 1);

    auto *row = new QHBoxLayout;
    row->addStretch();
    // Example: Yes|No makes Yes the default, OK|Cancel makes OK the default, and Abort|Ignore has
    // no default.
    const MsgButton def = defaultButtonOf(buttons);
    for (MsgButton b : kOrder) {
        if (!(buttons & b))
            continue;
        auto *pb = new QPushButton(translated(translate, buttonCaption(b)));
        // The object name carries the bit value, so Cancel (1 << 3) becomes button8.
        pb->setObjectName(QStringLiteral("button%1").arg(int(b)));
        pb->setAutoDefault(true);
        pb->setDefault(b == def);
        // The flag doubles as exec's result code, and m_pressed keeps it for pressed() and run.
        connect(pb, &QPushButton::clicked, this, [this, b] {
            m_pressed = b;
            done(int(b));
        });
        m_buttons.insert(b, pb);
        m_order << pb;
        row->addWidget(pb);
    }
    row->addStretch();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(14, 14, 14, 10);
    layout->setSpacing(14);
    layout->addLayout(top);
    layout->addLayout(row);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // With no default button the map lookup gives null and no button takes the focus.
    if (QPushButton *d = m_buttons.value(def))
        d->setFocus();
}

QString TMessageForm::kindTitle(MsgKind kind)
{
    switch (kind) {
    case MsgKind::Warning: return QStringLiteral("Warning");
    case MsgKind::Error: return QStringLiteral("Error");
    case MsgKind::Information: return QStringLiteral("Information");
    case MsgKind::Confirmation: return QStringLiteral("Confirm");
    case MsgKind::Custom: break;
    }
    return QString();
}

QString TMessageForm::buttonCaption(MsgButton b)
{
    switch (b) {
    case mbYes: return QStringLiteral("&Yes");
    case mbNo: return QStringLiteral("&No");
    case mbOK: return QStringLiteral("OK");
    case mbCancel: return QStringLiteral("Cancel");
    case mbAbort: return QStringLiteral("&Abort");
    case mbRetry: return QStringLiteral("&Retry");
    case mbIgnore: return QStringLiteral("&Ignore");
    case mbAll: return QStringLiteral("&All");
    case mbNoToAll: return QStringLiteral("N&o to All");
    case mbYesToAll: return QStringLiteral("Yes to &All");
    case mbHelp: return QStringLiteral("&Help");
    case mbNone: break;
    }
    return QString();
}

MsgButton TMessageForm::defaultButtonOf(MsgButtons buttons)
{
    // Default priority is OK, then Yes, then Retry; a set with none of these gives mbNone.
    for (MsgButton b : {mbOK, mbYes, mbRetry})
        if (buttons & b)
            return b;
    return mbNone;
}

MsgButton TMessageForm::cancelButtonOf(MsgButtons buttons)
{
    // Cancel priority is Cancel, then No, then OK; Yes|YesToAll gives mbNone.
    for (MsgButton b : {mbCancel, mbNo, mbOK})
        if (buttons & b)
            return b;
    return mbNone;
}

QString TMessageForm::messageText() const
{
    return m_message->text();
}

void TMessageForm::reject()
{
    const MsgButton b = cancelButtonOf(m_all);
    // With no cancel-like button in the set, Esc still records mbCancel, even though no Cancel
    // button is shown.
    m_pressed = b == mbNone ? mbCancel : b;
    done(int(m_pressed));
}

MsgButton TMessageForm::run()
{
    centreOnScreen(this);
    exec();
    // If the dialog ended without a button click or reject, the cancel-like button of the set is
    // reported instead of mbNone.
    return m_pressed == mbNone ? cancelButtonOf(m_all) : m_pressed;
}

// ---- TInputForm -------------------------------------------------------------------------

TInputForm::TInputForm(const QString &title, const QString &prompt, const QString &value, EditKind kind,
                       const TranslateFn &translate, bool arabic, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("InputForm"));
    setWindowTitle(title);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    setModal(true);
    setFont(style::systemFont());
    setStyleSheet(style::messageStyleSheet());
    setLayoutDirection(arabic ? Qt::RightToLeft : Qt::LeftToRight);

    auto *label = new QLabel(prompt);
    label->setObjectName(QStringLiteral("prompt"));
    // The prompt is drawn bold in the style's text colour.
    label->setStyleSheet(QStringLiteral("color: rgb(%1,%2,%3); font-weight: bold;")
                             .arg(style::kText.red())
                             .arg(style::kText.green())
                             .arg(style::kText.blue()));
    label->setWordWrap(true);
    m_edit = new QLineEdit(value);
    m_edit->setObjectName(QStringLiteral("edit"));
    m_edit->setMaxLength(255);
    m_edit->setMinimumWidth(260);
    switch (kind) {
    case EditKind::Text:
        break;
    // Whole numbers take an optional minus and digits, so "-12" is accepted and "1.5" refused.
    // Number edits stay left-to-right even in an Arabic layout.
    case EditKind::WholeNumber:
        m_edit->setValidator(
            new QRegularExpressionValidator(QRegularExpression(QStringLiteral("-?[0-9]*")), m_edit));
        m_edit->setLayoutDirection(Qt::LeftToRight);
        break;
    // At most two decimals: "3.25" is accepted and "3.255" is refused at the third digit.
    case EditKind::Number2:
        m_edit->setValidator(new QRegularExpressionValidator(
            QRegularExpression(QStringLiteral("-?[0-9]*([.][0-9]{0,2})?")), m_edit));
        m_edit->setLayoutDirection(Qt::LeftToRight);
        break;
    case EditKind::Password:
        m_edit->setEchoMode(QLineEdit::Password);
        break;
    }
    label->setBuddy(m_edit);

    m_ok = new QPushButton(translated(translate, QStringLiteral("OK")));
    m_ok->setObjectName(QStringLiteral("ok"));
    m_ok->setDefault(true);
    m_cancel = new QPushButton(translated(translate, QStringLiteral("Cancel")));
    m_cancel->setObjectName(QStringLiteral("cancel"));
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto *row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(m_ok);
    row->addWidget(m_cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(m_edit);
    layout->addLayout(row);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // The starting value is selected, so typing replaces it.
    m_edit->selectAll();
    m_edit->setFocus();
}

QString TInputForm::value() const
{
    return m_edit->text();
}

bool TInputForm::run(QString *value)
{
    centreOnScreen(this);
    if (exec() != QDialog::Accepted)
        return false;
    // value may be null; then only the OK or Cancel outcome is returned.
    if (value)
        *value = m_edit->text();
    return true;
}

} // namespace orv
