#include "WorkBitBtn.h"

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
    if (m_kind == TWorkBtnType::btCustom || m_kind >= TWorkBtnType::btYes)
        return; // as designed, or set by the message box
    const QStyle *st = style();
    QStyle::StandardPixmap pic = QStyle::SP_CustomBase;
    switch (m_kind) {
    case TWorkBtnType::btNew: pic = QStyle::SP_FileIcon; break;
    case TWorkBtnType::btDelete: pic = QStyle::SP_TrashIcon; break;
    case TWorkBtnType::btModify: pic = QStyle::SP_DialogApplyButton; break;
    case TWorkBtnType::btAdd: pic = QStyle::SP_FileDialogNewFolder; break;
    case TWorkBtnType::btClose: pic = QStyle::SP_DialogCloseButton; break;
    case TWorkBtnType::btLeft: pic = m_arabic ? QStyle::SP_ArrowRight : QStyle::SP_ArrowLeft; break;
    case TWorkBtnType::btRight: pic = m_arabic ? QStyle::SP_ArrowLeft : QStyle::SP_ArrowRight; break;
    case TWorkBtnType::btUp: pic = QStyle::SP_ArrowUp; break;
    case TWorkBtnType::btDown: pic = QStyle::SP_ArrowDown; break;
    case TWorkBtnType::btOk: pic = QStyle::SP_DialogOkButton; break;
    case TWorkBtnType::btCancel: pic = QStyle::SP_DialogCancelButton; break;
    case TWorkBtnType::btDisplay: pic = QStyle::SP_FileDialogContentsView; break;
    case TWorkBtnType::btSave: pic = QStyle::SP_DialogSaveButton; break;
    case TWorkBtnType::btRetry: pic = QStyle::SP_BrowserReload; break;
    default: break;
    }
    setText(kindCaption(m_kind));
    setToolTip(kindHint(m_kind));
    setIcon(pic == QStyle::SP_CustomBase ? QIcon() : st->standardIcon(pic));
    setProperty("arrow", isArrow());
    setFlat(false);
}

void TWorkBitBtn::showEvent(QShowEvent *event)
{
    // Connected at the first show, after the window's own handlers, so the
    // window closes only once they ran.
    if (m_kind == TWorkBtnType::btClose && !m_closeConnected) {
        m_closeConnected = true;
        connect(this, &QPushButton::clicked, this, [this] {
            if (QWidget *w = window())
                w->close();
        });
    }
    QPushButton::showEvent(event);
}

} // namespace orv
