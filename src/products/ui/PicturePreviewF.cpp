/*
 * Shows one picture in its own window at a zoom that F3 raises and F4 lowers by a factor of 1.25.
 * The constructor wraps a label in a centring scroll area, sets the zoom to 1 and sizes the window
 * to the picture. setZoom always scales from the kept original image, never from the pixmap
 * already shown. showPicturePreview is the entry point: it returns nullptr for a null image, and
 * otherwise opens a free-standing window that deletes itself when closed.
 */
#include "PicturePreviewF.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPixmap>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>

namespace orv {

TPicturePreviewF::TPicturePreviewF(Shell &shell, const QImage &image, QWidget *parent)
    : TDefForm(shell, parent)
    , m_image(image)
{
    setObjectName(QStringLiteral("PicturePreviewF"));
    setWindowTitle(QStringLiteral("Preview F3 Zoom + F4 Zoom -"));
    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    m_scroll = new QScrollArea(this);
    m_scroll->setAlignment(Qt::AlignCenter);
    m_picture = new QLabel(m_scroll);
    m_picture->setObjectName(QStringLiteral("PictureL"));
    m_scroll->setWidget(m_picture);
    lay->addWidget(m_scroll);
    // setZoom draws into m_picture, so it must come after the label exists.
    setZoom(1);
    // Sized to the picture, within the screen.
    QSize size = m_image.size() + QSize(4, 4);
    // The 4 extra pixels leave room for the frame. A 3000×2000 image on a 1920×1080 available area
    // becomes 1728×972 (nine tenths), and anything smaller than 200×150 is grown to that size.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        size = size.boundedTo(screen->availableSize() * 9 / 10);
    resize(size.expandedTo(QSize(200, 150)));
    applyLanguage();
}

void TPicturePreviewF::setZoom(double zoom)
{
    // The zoom is clamped to 0.1..8. From 1, ten F3 presses would reach 1.25^10 ≈ 9.31 but stop at
    // 8.
    m_zoom = qBound(0.1, zoom, 8.0);
    if (m_image.isNull())
        return;
    const QSize size = (QSizeF(m_image.size()) * m_zoom).toSize();
    m_picture->setPixmap(QPixmap::fromImage(m_image.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    m_picture->resize(size);
}

void TPicturePreviewF::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F3) {
        setZoom(m_zoom * 1.25);
        return;
    }
    if (event->key() == Qt::Key_F4) {
        setZoom(m_zoom / 1.25);
        return;
    }
    TDefForm::keyPressEvent(event);
}

TPicturePreviewF *showPicturePreview(Shell &shell, const QImage &image, QWidget *parent)
{
    if (image.isNull())
        return nullptr;
    auto *w = new TPicturePreviewF(shell, image, parent);
    w->setWindowFlag(Qt::Window);
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->show();
    return w;
}

} // namespace orv
