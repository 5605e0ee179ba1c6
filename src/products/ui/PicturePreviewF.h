#pragma once

#include "shell/ui/LangForm.h"

#include <QImage>

class QLabel;
class QScrollArea;

namespace orv {

// "Preview F3 Zoom + F4 Zoom -": one picture, opened at its own size (within
// the screen), zoomed in and out by steps of a quarter.
class TPicturePreviewF : public TDefForm {
    Q_OBJECT
public:
    TPicturePreviewF(Shell &shell, const QImage &image, QWidget *parent = nullptr);

    double zoom() const { return m_zoom; }
    void setZoom(double zoom);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    QImage m_image;
    double m_zoom = 1;
    QLabel *m_picture = nullptr;
    QScrollArea *m_scroll = nullptr;
};

// Opens the preview of a picture (nothing for a null picture).
TPicturePreviewF *showPicturePreview(Shell &shell, const QImage &image, QWidget *parent = nullptr);

} // namespace orv
