/*
 * Implements the system's command button. applyKind maps the kind to an English caption, a tooltip
 * and a theme icon name, and runs again whenever the kind or the reading direction changes. Arrow
 * kinds swap their icons for right-to-left reading, are tinted light, and carry an "arrow"
 * property for the style sheet. A close button connects its window's close() at its first show.
 */
#include "WorkBitBtn.h"

#include "FormStyle.h"

#include <QPainter>
#include <QPixmap>
#include <QStyle>

namespace orv {

TWorkBitBtn::TWorkBitBtn(TWorkBtnType kind, QWidget *parent)
    : QPushButton(parent)
    , m_kind(kind)
{
    setFocusPolicy(Qt::StrongFocus);
    applyKind();
}

void TWorkBitBtn::setBtnKind(TWorkBtnType kind)
{
    m_kind = kind;
    applyKind();
}

void TWorkBitBtn::setArabic(bool arabic)
{
    m_arabic = arabic;
    applyKind();
}

namespace {

// An icon drawn in one colour, for the arrows on their dark buttons.
QIcon tinted(const QIcon &source, const QColor &colour)
{
    QIcon out;
    // Renders the icon at five sizes. SourceIn paints the colour only where the pixmap already has
    // alpha, so the shape is kept and only its colour changes.
    for (int size : {16, 22, 24, 32, 48}) {
        QPixmap pixmap = source.pixmap(size, size);
        QPainter p(&pixmap);
        p.setCompositionMode(QPainter::CompositionMode_SourceIn);
        p.fillRect(pixmap.rect(), colour);
        p.end();
        out.addPixmap(pixmap);
    }
    return out;
}

} // namespace

bool TWorkBitBtn::isArrow() const
{
    return m_kind == TWorkBtnType::btLeft || m_kind == TWorkBtnType::btRight || m_kind == TWorkBtnType::btUp
           || m_kind == TWorkBtnType::btDown;
}

QString TWorkBitBtn::kindCaption(TWorkBtnType kind)
{
    switch (kind) {
    case TWorkBtnType::btNew: return QStringLiteral("&New");
    case TWorkBtnType::btDelete: return QStringLiteral("&Delete");
    case TWorkBtnType::btModify: return QStringLiteral("&Modify");
    case TWorkBtnType::btAdd: return QStringLiteral("&Add");
    case TWorkBtnType::btClose: return QStringLiteral("&Exit");
    case TWorkBtnType::btOk: return QStringLiteral("OK");
    case TWorkBtnType::btCancel: return QStringLiteral("Cancel");
    case TWorkBtnType::btDisplay: return QStringLiteral("&Display");
    case TWorkBtnType::btSave: return QStringLiteral("&Save");
    case TWorkBtnType::btRetry: return QStringLiteral("&Retry");
    default: return QString();
    }
}

QString TWorkBitBtn::kindHint(TWorkBtnType kind)
{
    switch (kind) {
    case TWorkBtnType::btNew: return QStringLiteral("New");
    case TWorkBtnType::btDelete: return QStringLiteral("Delete");
    case TWorkBtnType::btModify: return QStringLiteral("Modify");
    case TWorkBtnType::btAdd: return QStringLiteral("Add");
    case TWorkBtnType::btClose: return QStringLiteral("Exit");
    case TWorkBtnType::btLeft: return QStringLiteral("Prior");
    case TWorkBtnType::btRight: return QStringLiteral("Next");
    case TWorkBtnType::btUp: return QStringLiteral("Last");
    case TWorkBtnType::btDown: return QStringLiteral("First");
    case TWorkBtnType::btOk: return QStringLiteral("Ok");
    case TWorkBtnType::btCancel: return QStringLiteral("Cancel");
    case TWorkBtnType::btDisplay: return QStringLiteral("Display");
    case TWorkBtnType::btSave: return QStringLiteral("Save");
    case TWorkBtnType::btRetry: return QStringLiteral("Retry");
    default: return QString();
    }
}

void TWorkBitBtn::applyKind()
{
    // Relies on the enum's declared order: every kind from btYes onward is treated as a
    // message-box kind. A new kind declared after btYes would be skipped here too.
    if (m_kind == TWorkBtnType::btCustom || m_kind >= TWorkBtnType::btYes)
        return; // as designed, or set by the message box
    const char *name = nullptr;
    switch (m_kind) {
    case TWorkBtnType::btNew: name = "document-new"; break;
    case TWorkBtnType::btDelete: name = "edit-delete"; break;
    case TWorkBtnType::btModify: name = "document-edit"; break;
    case TWorkBtnType::btAdd: name = "list-add"; break;
    case TWorkBtnType::btClose: name = "application-exit"; break;
    // Right-to-left reading reverses the direction, so "Left" (prior) points the other way; Up and
    // Down swap first and last in the same way.
    case TWorkBtnType::btLeft: name = m_arabic ? "go-next" : "go-previous"; break;
    case TWorkBtnType::btRight: name = m_arabic ? "go-previous" : "go-next"; break;
    case TWorkBtnType::btUp: name = m_arabic ? "go-first" : "go-last"; break;
    case TWorkBtnType::btDown: name = m_arabic ? "go-last" : "go-first"; break;
    case TWorkBtnType::btOk: name = "dialog-ok"; break;
    case TWorkBtnType::btCancel: name = "dialog-cancel"; break;
    case TWorkBtnType::btDisplay: name = "document-preview"; break;
    case TWorkBtnType::btSave: name = "document-save"; break;
    case TWorkBtnType::btRetry: name = "view-refresh"; break;
    default: break;
    }
    setText(kindCaption(m_kind));
    setToolTip(kindHint(m_kind));
    // The arrows stand on the dark arrow colour: drawn light.
    setIcon(!name ? QIcon() : isArrow() ? tinted(style::icon(name), style::kButton) : style::icon(name));
    // A dynamic property the style sheet can select on, to give arrow buttons their own look.
    setProperty("arrow", isArrow());
    setFlat(false);
}

void TWorkBitBtn::showEvent(QShowEvent *event)
{
    // Connected at the first show, after the window's own handlers, so the
    // window closes only once they ran.
    if (m_kind == TWorkBtnType::btClose && !m_closeConnected) {
        // The flag keeps repeated shows from adding the close connection again. Qt runs slots in
        // connection order, so handlers the window connected earlier, such as in its constructor,
        // run before the close.
        m_closeConnected = true;
        connect(this, &QPushButton::clicked, this, [this] {
            if (QWidget *w = window())
                w->close();
        });
    }
    QPushButton::showEvent(event);
}

} // namespace orv
